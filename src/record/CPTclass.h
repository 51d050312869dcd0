// A sounding (one CPT test): its header, its signals, its dissipation tests, its cone
// information, the files it writes and its running penetration length.
#pragma once

#include "platform/rtl/DateTime.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/PPDTest.h"
#include "record/Signal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Lines of a per-step file that failed writes left out (see CptStepWriters.h): in the order of
// their steps, encoded as the file holds them, and how the file takes them.
struct TWaitingStepLines
{
    QByteArray Lines;
    // The lines begin the file anew: its header is among them.
    bool Begin = false;
    std::function<void(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written)>
        Write;
    // A write of them failed: the crew hears when they are all in.
    bool Failed = false;
    // Where each step's lines begin among Lines, with the penetration length of the step.
    std::vector<std::pair<qsizetype, double>> Steps;
};

class TCpt
{
public:
    TCpt();
    ~TCpt();
    // Signals point back at the record's list, so a record never moves.
    TCpt(const TCpt &) = delete;
    TCpt &operator=(const TCpt &) = delete;

    TSignalList FSignalList;
    float FDepthInterval_cm = 1.0F;
    float FVirtualDepthInterval_cm = 0;
    std::uint32_t FSampleCount = 0;
    QString F_ClientName;
    QString F_JobNumber;
    QString F_SoundingNr;
    rtl::TDateTime F_StartTimeDate = 0;
    rtl::TDateTime F_StartTime = 0;
    rtl::TDateTime F_StartDate = 0;
    QString F_Operator;
    QString F_Location;
    float F_GroundLevel = 0;
    float F_PreDrill = 0;
    TConeInfoObject F_ConeInformation;
    rtl::TDateTime F_EndDepthTimeData = 0;
    double F_PenetrationLength = 0;
    QString FProjectName;
    QString FFileName;
    bool Fqc_zero_correction = false;
    bool FQst_zero_correction = false;
    bool Ffs_zero_correction = false;
    bool Fu_zero_correction = false;
    rtl::TDateTime F_EndOfTestTime = 0;
    std::vector<std::unique_ptr<TPPDTest>> FPPDList;
    bool FValidGroundLevel = true;
    TDepthStart FDepthStart = TDepthStart::dsGroundLevel;
    TCPTFileTypeSet FOutputFileTypeSet;
    QString FWaterLevel;
    int FStopCriteria = 0;
    // The push was broken off before its end zero reading: the end zeros were never measured.
    bool FEndZerosMissing = false;
    QString FRemarkEnd;
    int FSub_section_no = 0;
    QString F_ClientTestNumber;
    QString F_CPT_Unit_name;
    TUnit_type F_Unit_type = TUnit_type::ut_Crawler_based;
    QString F_Manufacturer_unit;
    QString F_Company_executing;
    QString F_Client_representative;
    QString F_Start_depth_relative_to_ground_surface;
    QString F_Saturation_fluit;
    QString F_Coor_N_S;
    QString F_Coor_E_W;
    QString F_Coor_N_S_master_GPS_antenna;
    QString F_Coor_E_W_master_GPS_antenna;
    QString F_NortSouthStr;
    QString F_EastWestStr;
    QString F_Coor_system;
    QString F_Own_coor;
    QString F_GPS_GGA_str;
    QString F_GPS_HDT_str;
    QString F_Ref_level;
    QString F_Own_ref_level;
    QString F_Standard;
    QString F_Deviations_from_standard;
    QString F_Test_type;
    TApplicationclass F_Application_class = TApplicationclass::Application_class_1_plus;
    QString F_Software_version;
    QString F_Sounding_operator_comments;
    QString F_Stop_criteria;
    QString f_CPTNumberClient;
    QStringList f_DescriptionCPT;
    QStringList f_RemarksBeforehand;
    int f_CapacityTest = 0;
    int f_CapacityOfTheRig = 0;
    bool f_FrictionReducerUsed = false;
    TFillingHole f_BackfillingType = TFillingHole::fh_Hole_not_filled;
    QString f_BackfillingText;
    TPredrilling f_PredrillingType = TPredrilling::pt_No_pilot_hole;
    QString f_PredrillingText;
    bool F_UseXYCoor = false;
    double f_depth = 0;
    bool f_Inlinometer = false;
    int f_reaction_force_itemindex = 0;
    QString f_reaction_force_other;
    QString f_OtherTypeOfRig;
    double FCasingLength = 0;
    bool FCasingUsed = false;
    bool FCPT_hole_collapsed = false;
    bool FNoWaterFound = false;
    bool FDoes_the_cone_comply_to_dimensions_and_seals = false;
    int f_IyPos = -1;
    QString F_LocalGrid_X_Offset;
    QString F_LocalGrid_Y_Offset;
    QString F_User_X_coordinate;
    QString F_User_Y_coordinate;

    // Setters that assign only when the value differs.
    void SetJobNumber(const QString &Value);
    void SetSoundingNr(const QString &Value);
    void SetOperator(const QString &Value);
    void SetClientName(const QString &Value);
    void SetLocation(const QString &Value);
    void SetGroundLevel(float Value);
    void SetPreDrill(float Value);
    void SetDepthInterval(float Value);
    float GetDepthInterval() const { return FDepthInterval_cm; }
    void SetPenetrationLength(double Value);
    void SetStartTimeDate(rtl::TDateTime Value);
    void SetStartTime(rtl::TDateTime Value);
    void SetStartDate(rtl::TDateTime Value);
    void SetEndDepthTimeData(rtl::TDateTime Value);

    // Appends the signal and points it at this record's list.
    void AddSignal(const TSignalPtr &ASignal);
    // Removes (the list drops its share of) the first signal of the same identity.
    void RemoveSignal(const TSignal &ASignal);
    void ClearSignalList();
    // Drops from the device's list every signal that this record also holds.
    void RemoveSignalsfromCalDevice(TSignalList &ACalDeviceSignals) const;

    TSignal *getSignal(TSignalIdent ASignalIdent) const;
    TSignal *GetSignalOnSignalSource(TSignalSource SignalSource) const;
    float GetZeroValueStart(TSignalSource SignalSource) const;
    float GetZeroValueEnd(TSignalSource SignalSource) const;
    void StoreZeroValuesSeabedStart();
    void StoreZeroValuesSeabedEnd();
    double GetCptLength_cm() const;
    int GetIyPos() const;
    void Filter(int ffactor);

    // One depth step from a logger line: advance the length, store a sample per signal and
    // append the step to the files of the selected formats.
    bool AddDigitiserLine(const QString &Line, const QString &RawDigString, bool StoreInFile,
        bool ZeroCor, bool ValueAtZeroDepth, int SepperatorCharCount);

    int GetNumberMRVOfChannels() const;
    double GetR1_MRV() const;
    double GetR2_MRV() const;
    double GetR3_MRV() const;
    double GetR5_MRV() const;
    double GetIRes_zero_cal_Value() const;
    double GetIx_zero_cal_Value() const;
    double GetIy_zero_cal_Value() const;
    // The inclination calibration for the MRV header: a copy of ch4's with ch5's Y slopes.
    TChannelCal GeTChannelCal() const;

    // The names of the sounding's other files, made from its file name (the GEF output name) by
    // replacing its last three characters: the Mervo log, the MRV header file, the MRV data file.
    static QString GetMERVOName(const QString &FileName);
    static QString GetMRVzeroFileName(const QString &FileName);
    static QString GetMRVOneFileName(const QString &FileName);
    // The file of zero rows up to the predrill depth: the first of the last three characters
    // becomes "1".
    static QString GetZeroRowsFileName(const QString &FileName);
    // The zero rows that stand for a predrilled hole of PreDrill metres: one a centimetre, none
    // for a depth below 0 or no number, and at most MaxPreDrillRows.
    static int PreDrillZeroRows(double PreDrill);
    // No hole is predrilled deeper than a sounding goes: 1000 m.
    static constexpr int MaxPreDrillRows = 100'000;

    // Deep copy of header, signals and tests (appended after Dest's own).
    void AssignTo(TCpt &Dest) const;

    // File writes of this push that failed; the first one is reported to the operator.
    int FStepWriteFailures = 0;
    // The lines of the per-step files still to be written, by file.
    std::map<QString, TWaitingStepLines> FWaitingStepLines;
    // The files whose catching up after a failed write the crew has been told of.
    std::set<QString> FCaughtUpFiles;
};
