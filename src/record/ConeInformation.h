// Cone information: the enumerations of cones and channel calibrations, the calibration of each
// channel, the calibration holders of the signals and the cone as a whole.
#pragma once

#include "platform/Set.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

enum class TConeType : std::uint8_t {
    ctSubtraction,
    ctCompression,
    ctMechanical,
    ctDiscDouble,
    ctDiscDoubleAuto,
    ctDiscTriple,
    ctDiscFrictionAuto,
    ct_Magneto_module,
    ct_EC_Module,
    ct_Gamma_count_Module,
};

// The kind of a channel calibration.
enum class TChannelType : std::uint8_t {
    chVoid,
    ch1PCalValue,
    chSingleCalvalue,
    ch10PCalValues,
    chPP,
    chC,
    chCPT7Inclination,
    chInclination,
    chConductivity,
    chFFD,
    chTemperature,
    chGeneralUse,
    chTotalForce,
};

// The signal-set code of a cone: which quantities it measures.
enum class TMRVConeSignals : std::uint8_t {
    NoSignals,
    P,
    C,
    CT_C,
    CT_D,
    M10C,
    CT_A,
    CFT_A,
    CF,
    CFT_D,
    CFTemp,
    CFIT,
    CII,
    CI,
    CFI,
    CFIP,
    CFIPE,
    CFIPS,
    CFIPT,
    CP,
    CFP,
    FF,
    CFIE,
    CFIIP,
    CFII,
    CFIIT,
    CFD,
    CFIPF,
    CFIIPT,
    CFII_MAG,
    CFIIP_MAG,
    II_MAG,
};
inline constexpr int MRVConeSignalsCount = 32;

enum class TInputDevice : std::uint8_t { idDigitiser, idInterfaceBox, idSMPChipImagDLO };
using TInputDevices = platform::Set<TInputDevice, 3>;

enum class TCommunicationType : std::uint8_t { ctRS232, ctUSB, ctFireWire, BlueTooth };
using TCommunicationTypes = platform::Set<TCommunicationType, 4>;

// ---------------------------------------------------------------------------------------------
// Calibration data of the channels and of the cone as a whole.
//
// A channel calibration, and the point and coefficient lists inside it, can be shared by a
// sounding record and its copy in the measuring window: a change made through one is seen by all,
// and the object lives as long as anything refers to it. Hence the shared pointers.

class TSignal;
using TSignalPtr = std::shared_ptr<TSignal>;
using TSignalList = std::vector<TSignalPtr>;

// One calibration point: the logger output (millivolts) at a load.
struct TCalPoint
{
    double FLoad = 0;
    double FOutput = 1.0;
};

inline constexpr int PolynomeValueCount = 10;
inline constexpr int CalPointCount = 11;

using TPolynomeValuesList = std::vector<double>;
using TCalValuesList = std::vector<TCalPoint>;

// The calibration of one logger channel.
class TChannelCal
{
public:
    double FLoad = 0;
    double FArea = 0;
    double FCalValue = 0;
    double FZeroCalValue = 0;
    double FMaxValue = 0;
    double FLastZeroValue = 0;
    TChannelType FChannelType = TChannelType::chVoid;
    bool FStore = false;
    bool FView = false;
    std::shared_ptr<TPolynomeValuesList> FPolynomeValuesList =
        std::make_shared<TPolynomeValuesList>(PolynomeValueCount, 0.0);
    std::shared_ptr<TCalValuesList> FCalValuesList =
        std::make_shared<TCalValuesList>(CalPointCount, TCalPoint {});
    double FSingleCalValue = 0;
    double FSlope0_or_Xmin20 = 0;
    double FSlope5_or_X0 = 0;
    double FSlope10_or_X20 = 0;
    double FSlope15_or_Ymin20 = 0;
    double FSlope20_or_Y0 = 0;
    double FSlope25_or_Y20 = 0;
    double FWCx0 = 0;
    double FWCx80 = 0;
    double FECx80 = 0;
    double FWCy0 = 0;
    double FWCy80 = 0;
    double FECy80 = 0;

    // Coefficient 0..9 and point 0..10; an index outside raises rtl::EListError.
    double GetPolynomeValues(int Index) const;
    void SetPolynomeValues(int Index, double PolVal);
    double GetCalValuesLoad(int Index) const;
    void SetCalValuesLoad(int Index, double Load);
    double GetCalValuesOutput(int Index) const;
    void SetCalValuesOutput(int Index, double Output);

    // Copies the values; the point and coefficient lists become shared with this one.
    void AssignTo(TChannelCal &Dest) const;
};
using TChannelCalPtr = std::shared_ptr<TChannelCal>;

// The calibration holder of a signal: how its conversion reaches the channel data.
class TCalHolder
{
public:
    virtual ~TCalHolder() = default;
    // A new holder of the same class, referring to the same channel calibrations.
    virtual std::unique_ptr<TCalHolder> clone() const = 0;
};

// Holder of a signal measured on one channel; creates its own channel calibration.
class TChanCal : public TCalHolder
{
public:
    TChannelCalPtr FChannelCal = std::make_shared<TChannelCal>();

    std::unique_ptr<TCalHolder> clone() const override;
    // A destination of the same class refers to this holder's channel calibration afterwards.
    void AssignTo(TCalHolder &Dest) const;
};

// Holder of a quantity computed from two channels (sleeve friction of a subtraction cone).
// Its channel calibrations belong to the cone information; they start empty.
class TChanSubfsCal : public TCalHolder
{
public:
    TChannelCalPtr FChannel1Cal;
    TChannelCalPtr FChannel2Cal;

    std::unique_ptr<TCalHolder> clone() const override;
    void AssignTo(TCalHolder &Dest) const;
};

// Holder of the total force: two channels, as the subtraction holder.
class TChanQtCal : public TChanSubfsCal
{
public:
    std::unique_ptr<TCalHolder> clone() const override;
};

// Holder of the friction ratio: two channels and the cone type.
class TChanRfCal : public TCalHolder
{
public:
    TChannelCalPtr FChannel1Cal;
    TChannelCalPtr FChannel2Cal;
    TConeType FConeType = TConeType::ctSubtraction;

    std::unique_ptr<TCalHolder> clone() const override;
    void AssignTo(TCalHolder &Dest) const;
};

// The cone and module calibration of a sounding.
class TConeInfoObject
{
public:
    TConeInfoObject();
    ~TConeInfoObject();
    TConeInfoObject(const TConeInfoObject &) = delete;
    TConeInfoObject &operator=(const TConeInfoObject &) = delete;

    QString F_CalDate;
    QString F_CalModuleCalDate;
    int F_NumberOfChannels = 0;
    TConeType F_ConeType = TConeType::ctCompression;
    TChannelType F_Channel3Type = TChannelType::chVoid;
    TChannelType F_Channel4Type = TChannelType::chInclination;
    TChannelType F_Channel5Type = TChannelType::chVoid;
    int F_SMP = 0;
    int F_PHRedox = 0;
    int F_PPEC = 0;
    int F_FFD = 0;
    TChannelCalPtr F_Channel1Cal;
    TChannelCalPtr F_Channel2Cal;
    TChannelCalPtr F_Channel3Cal;
    TChannelCalPtr F_Channel4Cal;
    TChannelCalPtr F_Channel5Cal;
    TChannelCalPtr F_Channel6Cal;
    TChannelCalPtr F_Channel7Cal;
    TChannelCalPtr F_Channel8Cal;
    int F_TotalMeters = 0;
    TMRVConeSignals F_ConeSignals = TMRVConeSignals::NoSignals;
    QString F_ConeSerialnr;
    QString F_ModuleSerialnr;
    QString F_MRVConeTypeStr;
    QString FConeFile;
    QString FModulefile;
    bool FBidirectionalIncl = false;
    bool F_ViewRf = true;
    bool F_ViewQt = true;
    TInputDevices FInputDevices {TInputDevice::idDigitiser};
    TCommunicationTypes FCommunicationPorts {TCommunicationType::ctRS232};
    TSignalList FSignalList;
    double F_a_factor = 0;
    double F_b_factor = 0;
    int F_fs_offset_mm = 70;

    void LoadDefaults();
    // Before another cone's calibration is read: fresh channel calibrations and the defaults, so
    // nothing of the previous cone (its type, channel kinds, signal set) is left behind.
    void ResetForNewCone();
    // Channel 1..8; any other number gives null.
    TChannelCalPtr ChannelCal(int Channel) const;

    void SetConeType(TConeType Value);
    void SetMRVConeTypeStr(const QString &Value);
    void SetConeSerialnr(const QString &Value);
    void SetCalDate(const QString &Value);
    void SetNumberOfChannels(int Value);
    void SetSMP(int Value);
    void SetPHRedox(int Value);
    void SetPPEC(int Value);
    void SetFFD(int Value);
    void SetTotalMeters(int Value);
    // Stores the signal-set code and the channel kinds it implies.
    void SetConeSignals(TMRVConeSignals Value);
    void AddSignal(const TSignalPtr &ASignal);
    void ClearSignalList();

    // Channel calibrations 1..5 become shared with this object; signals are deep-copied.
    void AssignTo(TConeInfoObject &Dest) const;
    // The cone-type letter of the MRV header file.
    QChar GetConeTypeChar() const;

private:
    void makeChannelCals();
};
