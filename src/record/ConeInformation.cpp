/*
 * Holds the calibration of a cone and its channels and settles what a copy shares. Channel
 * calibrations are reached through shared pointers: copying a holder or a cone's information
 * passes on the same object, so a change made through one copy shows in the others.
 * TChannelCal::AssignTo copies the single values but still shares the coefficient and point lists.
 * For a new cone, fresh calibration objects are therefore made before the defaults are written
 * into them. Signals differ: copying a cone's information makes a new signal object for each.
 */
#include "record/ConeInformation.h"

#include "platform/rtl/Exceptions.h"
#include "record/Signal.h"

#include <QString>

namespace {

// The index check of the coefficient and point lists; the message names the index as the run-time
// library's lists do.
void checkListIndex(int Index, std::size_t Count)
{
    // Valid indexes run from 0 to Count - 1: with 10 entries 9 passes, while 10 and -1 raise. The
    // list accessors below call this before they touch an entry.
    if (Index < 0 || static_cast<std::size_t>(Index) >= Count)
        throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TChannelCal

double TChannelCal::GetPolynomeValues(int Index) const
{
    checkListIndex(Index, FPolynomeValuesList->size());
    return (*FPolynomeValuesList)[Index];
}

// Writes into a list that AssignTo may have shared, so calibrations copied from or to this one see
// the new coefficient too. The point setters below work the same way.
void TChannelCal::SetPolynomeValues(int Index, double PolVal)
{
    checkListIndex(Index, FPolynomeValuesList->size());
    (*FPolynomeValuesList)[Index] = PolVal;
}

double TChannelCal::GetCalValuesLoad(int Index) const
{
    checkListIndex(Index, FCalValuesList->size());
    return (*FCalValuesList)[Index].FLoad;
}

void TChannelCal::SetCalValuesLoad(int Index, double Load)
{
    checkListIndex(Index, FCalValuesList->size());
    (*FCalValuesList)[Index].FLoad = Load;
}

double TChannelCal::GetCalValuesOutput(int Index) const
{
    checkListIndex(Index, FCalValuesList->size());
    return (*FCalValuesList)[Index].FOutput;
}

void TChannelCal::SetCalValuesOutput(int Index, double Output)
{
    checkListIndex(Index, FCalValuesList->size());
    (*FCalValuesList)[Index].FOutput = Output;
}

// Afterwards the single values are Dest's own, so a later change of FZeroCalValue on one side does
// not reach the other, whereas a changed curve point does. Dest lets go of the lists it had. A
// field added to the class needs a line here, or Dest keeps its old value.
void TChannelCal::AssignTo(TChannelCal &Dest) const
{
    if (&Dest == this)
        return;
    Dest.FStore = FStore;
    Dest.FView = FView;
    Dest.FLoad = FLoad;
    Dest.FArea = FArea;
    Dest.FChannelType = FChannelType;
    Dest.FCalValue = FCalValue;
    Dest.FZeroCalValue = FZeroCalValue;
    Dest.FMaxValue = FMaxValue;
    Dest.FLastZeroValue = FLastZeroValue;
    Dest.FSingleCalValue = FSingleCalValue;
    Dest.FSlope0_or_Xmin20 = FSlope0_or_Xmin20;
    Dest.FSlope5_or_X0 = FSlope5_or_X0;
    Dest.FSlope10_or_X20 = FSlope10_or_X20;
    Dest.FSlope15_or_Ymin20 = FSlope15_or_Ymin20;
    Dest.FSlope20_or_Y0 = FSlope20_or_Y0;
    Dest.FSlope25_or_Y20 = FSlope25_or_Y20;
    Dest.FWCx0 = FWCx0;
    Dest.FWCx80 = FWCx80;
    Dest.FECx80 = FECx80;
    Dest.FWCy0 = FWCy0;
    Dest.FWCy80 = FWCy80;
    Dest.FECy80 = FECy80;
    // The curve data is shared, not copied: a calibration read once serves every copy.
    Dest.FPolynomeValuesList = FPolynomeValuesList;
    Dest.FCalValuesList = FCalValuesList;
}

// ---------------------------------------------------------------------------------------------
// Holders

std::unique_ptr<TCalHolder> TChanCal::clone() const
{
    // The clone is a second holder of the same channel calibration, not a second calibration:
    // AssignTo makes it refer to this holder's object in place of its own.
    auto copy = std::make_unique<TChanCal>();
    AssignTo(*copy);
    return copy;
}

void TChanCal::AssignTo(TCalHolder &Dest) const
{
    // A destination of another holder type gives a null cast and stays as it was, without an
    // error. The other AssignTo methods of holders below do the same.
    if (auto *dest = dynamic_cast<TChanCal *>(&Dest))
        dest->FChannelCal = FChannelCal;
}

std::unique_ptr<TCalHolder> TChanSubfsCal::clone() const
{
    auto copy = std::make_unique<TChanSubfsCal>();
    AssignTo(*copy);
    return copy;
}

void TChanSubfsCal::AssignTo(TCalHolder &Dest) const
{
    if (auto *dest = dynamic_cast<TChanSubfsCal *>(&Dest)) {
        dest->FChannel1Cal = FChannel1Cal;
        dest->FChannel2Cal = FChannel2Cal;
    }
}

std::unique_ptr<TCalHolder> TChanQtCal::clone() const
{
    auto copy = std::make_unique<TChanQtCal>();
    AssignTo(*copy);
    return copy;
}

std::unique_ptr<TCalHolder> TChanRfCal::clone() const
{
    auto copy = std::make_unique<TChanRfCal>();
    AssignTo(*copy);
    return copy;
}

void TChanRfCal::AssignTo(TCalHolder &Dest) const
{
    if (auto *dest = dynamic_cast<TChanRfCal *>(&Dest)) {
        dest->FChannel1Cal = FChannel1Cal;
        dest->FChannel2Cal = FChannel2Cal;
        dest->FConeType = FConeType;
    }
}

// ---------------------------------------------------------------------------------------------
// TConeInfoObject

TConeInfoObject::TConeInfoObject()
{
    // Must come before LoadDefaults, which writes through these pointers.
    makeChannelCals();
    F_ViewRf = true;
    F_ViewQt = true;
    LoadDefaults();
}

void TConeInfoObject::makeChannelCals()
{
    // Loops over the addresses of the members, so that the members themselves get the new objects;
    // a loop over copies of the pointers would leave them unchanged.
    for (TChannelCalPtr *cal : {&F_Channel1Cal, &F_Channel2Cal, &F_Channel3Cal, &F_Channel4Cal,
             &F_Channel5Cal, &F_Channel6Cal, &F_Channel7Cal, &F_Channel8Cal}) {
        *cal = std::make_shared<TChannelCal>();
        (*cal)->FStore = true;
        (*cal)->FView = true;
    }
}

void TConeInfoObject::ResetForNewCone()
{
    // The old calibrations may still serve the previous cone's signals (a copy in a window):
    // they are let go, never cleared in place.
    makeChannelCals();
    LoadDefaults();
}

TConeInfoObject::~TConeInfoObject()
{
    ClearSignalList();
}

// Writes zeros into the calibration objects in place, so whoever shares them sees the change;
// ResetForNewCone replaces them first for that reason. File names, serial numbers, view flags, the
// signal list and the calibrations of channels 6 to 8 are not touched here.
void TConeInfoObject::LoadDefaults()
{
    F_fs_offset_mm = 70;
    F_CalDate.clear();
    F_NumberOfChannels = 0;
    F_ConeType = TConeType::ctCompression;
    F_Channel3Type = TChannelType::chVoid;
    F_Channel5Type = TChannelType::chVoid;
    F_SMP = 0;
    F_PHRedox = 0;
    F_PPEC = 0;
    F_FFD = 0;
    F_ConeSignals = TMRVConeSignals::NoSignals;
    // Copies of the pointers are enough here, since it is the objects behind them that change.
    for (const TChannelCalPtr &cal : {F_Channel1Cal, F_Channel2Cal, F_Channel3Cal}) {
        cal->FChannelType = TChannelType::ch1PCalValue;
        cal->FLoad = 0;
        cal->FArea = 0;
        cal->FCalValue = 0;
        cal->FZeroCalValue = 0;
        cal->FMaxValue = 0;
        cal->FLastZeroValue = 0;
    }
    F_Channel4Type = TChannelType::chInclination;
    TChannelCal &ch4 = *F_Channel4Cal;
    ch4.FMaxValue = 0;
    ch4.FSlope0_or_Xmin20 = 0;
    ch4.FSlope5_or_X0 = 0;
    ch4.FSlope10_or_X20 = 0;
    ch4.FSlope15_or_Ymin20 = 0;
    ch4.FSlope20_or_Y0 = 0;
    ch4.FSlope25_or_Y20 = 0;
    ch4.FLoad = 0;
    ch4.FArea = 0;
    ch4.FCalValue = 0;
    ch4.FZeroCalValue = 0;
    TChannelCal &ch5 = *F_Channel5Cal;
    ch5.FLoad = 0;
    ch5.FArea = 0;
    ch5.FCalValue = 0;
    ch5.FZeroCalValue = 0;
    ch5.FMaxValue = 0;
    ch5.FLastZeroValue = 0;
    F_TotalMeters = 0;
    FInputDevices = TInputDevices {TInputDevice::idDigitiser};
    FCommunicationPorts = TCommunicationTypes {TCommunicationType::ctRS232};
}

// Channels count from 1. Any number outside 1 to 8 gives null, so a caller must test the result
// before using it. The returned pointer shares the calibration with this object.
TChannelCalPtr TConeInfoObject::ChannelCal(int Channel) const
{
    switch (Channel) {
    case 1:
        return F_Channel1Cal;
    case 2:
        return F_Channel2Cal;
    case 3:
        return F_Channel3Cal;
    case 4:
        return F_Channel4Cal;
    case 5:
        return F_Channel5Cal;
    case 6:
        return F_Channel6Cal;
    case 7:
        return F_Channel7Cal;
    case 8:
        return F_Channel8Cal;
    default:
        return nullptr;
    }
}

void TConeInfoObject::SetConeType(TConeType Value)
{
    if (F_ConeType != Value)
        F_ConeType = Value;
}

void TConeInfoObject::SetMRVConeTypeStr(const QString &Value)
{
    if (F_MRVConeTypeStr != Value)
        F_MRVConeTypeStr = Value;
}

void TConeInfoObject::SetConeSerialnr(const QString &Value)
{
    if (F_ConeSerialnr != Value)
        F_ConeSerialnr = Value;
}

void TConeInfoObject::SetCalDate(const QString &Value)
{
    F_CalDate = Value;
}

void TConeInfoObject::SetNumberOfChannels(int Value)
{
    F_NumberOfChannels = Value;
}

void TConeInfoObject::SetSMP(int Value)
{
    F_SMP = Value;
}

void TConeInfoObject::SetPHRedox(int Value)
{
    F_PHRedox = Value;
}

void TConeInfoObject::SetPPEC(int Value)
{
    F_PPEC = Value;
}

void TConeInfoObject::SetFFD(int Value)
{
    F_FFD = Value;
}

void TConeInfoObject::SetTotalMeters(int Value)
{
    F_TotalMeters = Value;
}

// Also sets the channel types that belong to the signal set, even when the value is unchanged.
// Channels the set does not mention keep their type: CFI after CFIPE sets channel 4 alone, and
// channels 3 and 5 stay chPP and chConductivity until LoadDefaults makes them chVoid.
void TConeInfoObject::SetConeSignals(TMRVConeSignals Value)
{
    if (F_ConeSignals != Value)
        F_ConeSignals = Value;

    using enum TMRVConeSignals;
    const TChannelType pp = TChannelType::chPP;
    const TChannelType incl = TChannelType::chInclination;
    switch (Value) {
    case CFI:
        F_Channel4Type = incl;
        break;
    case CFIP:
        F_Channel3Type = pp;
        F_Channel4Type = incl;
        break;
    case CFIPE:
        F_Channel3Type = pp;
        F_Channel4Type = incl;
        F_Channel5Type = TChannelType::chConductivity;
        break;
    case CFIPT:
        F_Channel3Type = pp;
        F_Channel4Type = incl;
        F_Channel5Type = TChannelType::chTemperature;
        break;
    case CFP:
        F_Channel3Type = pp;
        break;
    case CFIIP:
    case CFIIPT:
        F_Channel3Type = pp;
        F_Channel4Type = incl;
        F_Channel5Type = incl;
        break;
    case CFII:
    case CFIIT:
        F_Channel4Type = incl;
        F_Channel5Type = incl;
        break;
    default:
        break;
    }
}

// Stores the pointer as given, with no test for null or duplicates; AssignTo skips null entries
// when copying.
void TConeInfoObject::AddSignal(const TSignalPtr &ASignal)
{
    FSignalList.push_back(ASignal);
}

void TConeInfoObject::ClearSignalList()
{
    // Drops this list's references; a signal that is also held elsewhere lives on.
    FSignalList.clear();
}

// Signals are appended to those Dest already holds, so a caller who wants the list replaced clears
// it first. Input devices and communication ports are not copied: Dest keeps its own.
void TConeInfoObject::AssignTo(TConeInfoObject &Dest) const
{
    // Without this test the loop at the end would append to the very list it walks through.
    if (&Dest == this)
        return;
    Dest.FConeFile = FConeFile;
    Dest.FModulefile = FModulefile;
    Dest.SetCalDate(F_CalDate);
    Dest.F_CalModuleCalDate = F_CalModuleCalDate;
    Dest.SetNumberOfChannels(F_NumberOfChannels);
    Dest.SetConeType(F_ConeType);
    Dest.F_Channel3Type = F_Channel3Type;
    Dest.F_Channel4Type = F_Channel4Type;
    Dest.SetSMP(F_SMP);
    Dest.SetPHRedox(F_PHRedox);
    Dest.SetPPEC(F_PPEC);
    Dest.SetFFD(F_FFD);
    Dest.F_Channel5Type = F_Channel5Type;
    // Channels 1..5 carry the cone's calibration: the copy refers to the same objects.
    // Channels 6..8 stay the destination's own.
    Dest.F_Channel1Cal = F_Channel1Cal;
    Dest.F_Channel2Cal = F_Channel2Cal;
    Dest.F_Channel3Cal = F_Channel3Cal;
    Dest.F_Channel4Cal = F_Channel4Cal;
    Dest.F_Channel5Cal = F_Channel5Cal;
    Dest.F_ViewRf = F_ViewRf;
    Dest.F_ViewQt = F_ViewQt;
    Dest.SetTotalMeters(F_TotalMeters);
    Dest.SetMRVConeTypeStr(F_MRVConeTypeStr);
    Dest.SetConeSerialnr(F_ConeSerialnr);
    Dest.F_ModuleSerialnr = F_ModuleSerialnr;
    // Runs after the channel types were copied and sets them again from the signal set, so for
    // channels that the set names, the set decides.
    Dest.SetConeSignals(F_ConeSignals);
    Dest.FBidirectionalIncl = FBidirectionalIncl;
    Dest.F_fs_offset_mm = F_fs_offset_mm;
    for (const TSignalPtr &signal : FSignalList) {
        if (!signal)
            continue;
        auto copy = std::make_shared<TSignal>();
        signal->AssignTo(*copy);
        Dest.AddSignal(copy);
    }
}

QChar TConeInfoObject::GetConeTypeChar() const
{
    switch (F_ConeType) {
    case TConeType::ctSubtraction:
        return QLatin1Char('S');
    case TConeType::ctCompression:
        return QLatin1Char('C');
    case TConeType::ctMechanical:
        return QLatin1Char('M');
    case TConeType::ctDiscDouble:
        return QLatin1Char('D');
    case TConeType::ctDiscDoubleAuto:
        return QLatin1Char('A');
    case TConeType::ctDiscTriple:
        return QLatin1Char('T');
    case TConeType::ctDiscFrictionAuto:
        return QLatin1Char('F');
    // An unlisted type reads as compression, so C alone does not prove that the type is
    // ctCompression.
    default:
        return QLatin1Char('C');
    }
}
