/*
 * Holds the record of one sounding: its header fields, its signals and its dissipation tests, and
 * feeds every depth step into them. AddDigitiserLine moves the penetration length on, cuts a
 * logger line into fields, gives each signal its sample and then passes the step to the result
 * files. Signals are shared pointers that other lists may hold too, so each carries a back pointer
 * to the list it belongs to, which adding, removing and clearing keep in step. The list may
 * contain null entries, and loops over it skip them. The header figures are worked out on request
 * from the calibrations attached to the signals, with neutral values where there is none.
 */
#include "record/CPTclass.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/DigitiserLine.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/RecordLog.h"
#include "record/ResultFiles.h"

#include <algorithm>
#include <exception>

// The standard's name is translated when the record is built, so it keeps the language in force at
// that moment.
TCpt::TCpt()
{
    F_Company_executing = QStringLiteral("CPT Bakvelt B.V. default");
    F_Standard = _("ISO 22476-1");
}

TCpt::~TCpt()
{
    // Signals may outlive the record in the calibration device's list: they must not keep
    // pointing at a list that is gone.
    ClearSignalList();
}

// ---------------------------------------------------------------------------------------------
// Setters

namespace {

// Shared by the setters below: an equal value leaves the field untouched. A floating-point value
// that is not a number compares as different even from itself, so it is stored each time.
template<typename T> void assignIfDifferent(T &Field, const T &Value)
{
    if (Field != Value)
        Field = Value;
}

} // namespace

void TCpt::SetJobNumber(const QString &Value)
{
    assignIfDifferent(F_JobNumber, Value);
}

void TCpt::SetSoundingNr(const QString &Value)
{
    assignIfDifferent(F_SoundingNr, Value);
}

void TCpt::SetOperator(const QString &Value)
{
    assignIfDifferent(F_Operator, Value);
}

void TCpt::SetClientName(const QString &Value)
{
    assignIfDifferent(F_ClientName, Value);
}

void TCpt::SetLocation(const QString &Value)
{
    assignIfDifferent(F_Location, Value);
}

void TCpt::SetGroundLevel(float Value)
{
    assignIfDifferent(F_GroundLevel, Value);
}

// Gives one row per centimetre of pre-drilling, from a depth in metres: 1.5 gives 150 rows. Zero,
// a negative depth and a value that is not a number all fail the test rows > 0 and give 0.
int TCpt::PreDrillZeroRows(double PreDrill)
{
    const double rows = PreDrill * 100;
    // The cap comes before the rounding, so a huge or infinite depth ends at MaxPreDrillRows
    // instead of overflowing the conversion to int.
    return rows > 0 ? int(rtl::Round(std::min(rows, double(MaxPreDrillRows)))) : 0;
}

void TCpt::SetPreDrill(float Value)
{
    assignIfDifferent(F_PreDrill, Value);
}

void TCpt::SetDepthInterval(float Value)
{
    assignIfDifferent(FDepthInterval_cm, Value);
}

void TCpt::SetPenetrationLength(double Value)
{
    assignIfDifferent(F_PenetrationLength, Value);
}

void TCpt::SetStartTimeDate(rtl::TDateTime Value)
{
    assignIfDifferent(F_StartTimeDate, Value);
}

void TCpt::SetStartTime(rtl::TDateTime Value)
{
    assignIfDifferent(F_StartTime, Value);
}

void TCpt::SetStartDate(rtl::TDateTime Value)
{
    assignIfDifferent(F_StartDate, Value);
}

void TCpt::SetEndDepthTimeData(rtl::TDateTime Value)
{
    assignIfDifferent(F_EndDepthTimeData, Value);
}

// ---------------------------------------------------------------------------------------------
// The signal list

void TCpt::AddSignal(const TSignalPtr &ASignal)
{
    // The back pointer goes to the list of the record that added the signal last. A null signal is
    // still stored, which is why the other methods test each entry.
    if (ASignal)
        ASignal->FSignalList = &FSignalList;
    FSignalList.push_back(ASignal);
}

// Matches on the identification, not on the object: the first signal in the list with the same
// FSignalIdent goes, even when ASignal is another instance. Without a match nothing changes.
void TCpt::RemoveSignal(const TSignal &ASignal)
{
    const auto found = std::find_if(FSignalList.begin(), FSignalList.end(),
        [&](const auto &s) { return s && s->FSignalIdent == ASignal.FSignalIdent; });
    if (found == FSignalList.end())
        return;
    // The signal may have been added to another record since, and then its back pointer belongs to
    // that list and must stay. This has to happen before the erase, which may free the signal.
    if ((*found)->FSignalList == &FSignalList)
        (*found)->FSignalList = nullptr;
    FSignalList.erase(found);
}

// Detaches each signal that still points at this list and then drops the shared pointers. A signal
// held elsewhere lives on with a null back pointer; the others are freed here.
void TCpt::ClearSignalList()
{
    for (const TSignalPtr &signal : FSignalList)
        if (signal && signal->FSignalList == &FSignalList)
            signal->FSignalList = nullptr;
    FSignalList.clear();
}

void TCpt::RemoveSignalsfromCalDevice(TSignalList &ACalDeviceSignals) const
{
    // Compares the pointers themselves, so only the very objects this record holds leave the
    // device's list. A copy made by AssignTo is another object and stays, as do null entries. The
    // record's own list and the back pointers are not changed.
    std::erase_if(ACalDeviceSignals, [this](const TSignalPtr &entry) {
        return entry &&
            std::find(FSignalList.begin(), FSignalList.end(), entry) != FSignalList.end();
    });
}

// Returns the first match in list order, or null. The pointer is borrowed: it is good only as long
// as some list still holds the signal.
TSignal *TCpt::getSignal(TSignalIdent ASignalIdent) const
{
    for (const TSignalPtr &signal : FSignalList)
        if (signal && signal->FSignalIdent == ASignalIdent)
            return signal.get();
    return nullptr;
}

// As getSignal, but by logger source. When several signals share a source, the one added first is
// found.
TSignal *TCpt::GetSignalOnSignalSource(TSignalSource SignalSource) const
{
    for (const TSignalPtr &signal : FSignalList)
        if (signal && signal->FSignalSource == SignalSource)
            return signal.get();
    return nullptr;
}

// A result of 0 can be a real reading of 0 mV as well as a source without a signal; a caller that
// must tell them apart has to look up the signal itself.
float TCpt::GetZeroValueStart(TSignalSource SignalSource) const
{
    const TSignal *signal = GetSignalOnSignalSource(SignalSource);
    return signal ? signal->FZeroValue1Start_mv : 0;
}

float TCpt::GetZeroValueEnd(TSignalSource SignalSource) const
{
    const TSignal *signal = GetSignalOnSignalSource(SignalSource);
    return signal ? signal->FZeroValue1End_mv : 0;
}

namespace {

// A zero reading of a line field in millivolts; without a counts factor there is none.
double zeroValue_mV(int Position)
{
    // Tested here because the reading is divided by this factor below.
    if (CountsTo_mV == 0)
        return 0;
    return DigitiserLine->GetZeroValue(Position) / CountsTo_mV;
}

} // namespace

// Takes the zeros from the shared DigitiserLine object, so that must hold the wanted reading
// before the call. Each signal gets the zero of its own field and that of the field just before
// it, the same pair of positions that AddDigitiserLine uses for samples of ordinary channels.
void TCpt::StoreZeroValuesSeabedStart()
{
    for (const TSignalPtr &signal : FSignalList) {
        if (!signal)
            continue;
        const int p = ChannelIDToDataStringPos(signal->FSignalSource);
        signal->FZeroValue1StartSeabed_mv = zeroValue_mV(p);
        signal->FZeroValue2StartSeabed_mv = zeroValue_mV(p - 1);
    }
}

// The counterpart for the end of the test; the start zeros stay as they are, so both can be
// compared afterwards.
void TCpt::StoreZeroValuesSeabedEnd()
{
    for (const TSignalPtr &signal : FSignalList) {
        if (!signal)
            continue;
        const int p = ChannelIDToDataStringPos(signal->FSignalSource);
        signal->FZeroValue1EndSeabed_mv = zeroValue_mV(p);
        signal->FZeroValue2EndSeabed_mv = zeroValue_mV(p - 1);
    }
}

// Counts the samples of the first signal that has any and takes each as one depth interval: 500
// samples at 2 cm give 1000 cm. It does not look at the lengths stored in the samples, and gives 0
// when no signal has samples.
double TCpt::GetCptLength_cm() const
{
    for (const TSignalPtr &signal : FSignalList)
        if (signal && !signal->FValueList.empty())
            return FDepthInterval_cm * static_cast<double>(signal->FValueList.size());
    return 0;
}

// The field position is the number of the signal source plus one; -1 means that there is no i_y
// signal.
int TCpt::GetIyPos() const
{
    const TSignal *iy = getSignal(TSignalIdent::i_y);
    return iy ? static_cast<int>(iy->FSignalSource) + 1 : -1;
}

// Only these four kinds are filtered, and for each kind only the first signal that getSignal
// finds; kinds the record lacks are passed over.
void TCpt::Filter(int ffactor)
{
    for (TSignalIdent ident :
        {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::fs_SubCone, TSignalIdent::u2})
        if (TSignal *signal = getSignal(ident))
            signal->Filter(ffactor);
}

// ---------------------------------------------------------------------------------------------
// One depth step

bool TCpt::AddDigitiserLine(const QString &Line, const QString &RawDigString, bool StoreInFile,
    bool ZeroCor, bool ValueAtZeroDepth, int SepperatorCharCount)
{
    // Turns false when any part of the step fails, but the rest of the step is still carried out.
    bool allOk = true;

    // The interval is in centimetres and the length in metres: 2 cm adds 0.02. A line at zero
    // depth then overwrites the sum with the starting length, so a pre-drill of 1.5 m starts at
    // 1.5 when the depth counts from the pre-drilled level and at 0 otherwise.
    F_PenetrationLength += static_cast<double>(FDepthInterval_cm) / 100;
    if (ValueAtZeroDepth)
        F_PenetrationLength =
            FDepthStart == TDepthStart::dsPreDrillDepth ? static_cast<double>(F_PreDrill) : 0.0;

    try {
        // Reading the local time is far dearer than storing a sample: once per step.
        const rtl::TDateTime now = rtl::Now();
        // The time fields follow the line's own layout, also for stored lines read back.
        const auto separators = static_cast<int>(Line.count(QLatin1Char('|')));
        for (const TSignalPtr &signal : FSignalList) {
            if (!signal)
                continue;
            int p;
            // A signal without a logger channel takes its position from the caller's separator
            // count, not from the count made on the line itself.
            if (signal->FSignalSource == TSignalSource::chNA) {
                p = SepperatorCharCount;
            } else if (signal->FSignalSource == TSignalSource::ss_Calulated_Ix_iy) {
                // The position is looked up once and then kept for later steps. While it is
                // negative, because no i_y signal has been found, each step searches again.
                if (f_IyPos < 0)
                    f_IyPos = GetIyPos();
                p = f_IyPos;
            } else {
                // The same channel can sit at another position in another line layout, so the
                // separator count of this line takes part in the choice.
                p = SignalFieldPos(signal->FSignalSource, separators);
            }
            // The second value comes from the field just before the signal's own, for signals that
            // are calculated from two channels.
            const auto value1 = static_cast<double>(GetValueFromDigitiserLine(Line, p));
            const auto value2 = static_cast<double>(GetValueFromDigitiserLine(Line, p - 1));
            // All samples of this step get the same length, time and f_depth. A refused sample
            // only marks the step as incomplete; the signals after it still get theirs.
            if (!signal->AddSignalValue(value1, value2, F_PenetrationLength, f_depth, ZeroCor, now))
                allOk = false;
        }
        // Done after the loop because the depth is read from the signals themselves. The samples
        // above therefore carry the f_depth of the step before, while the result files below get
        // the new one.
        f_depth = GetDepthFromDepthSignal(this);
    } catch (const std::exception &) {
        // Out of memory for a sample: the step is incomplete, but the intake goes on.
        qCCritical(lcRecord).noquote()
            << "A depth step lost samples:" << rtl::CaughtExceptionText();
        // An exception leaves the loop at once, so signals later in the list have no sample for
        // this step, and f_depth keeps its former value.
        allOk = false;
    }

    // The operator &= does not short-circuit, so the result files get the step even when samples
    // were lost; writing && here would skip them.
    allOk &= StepResultFiles(*this, {Line, RawDigString, f_depth, StoreInFile, ValueAtZeroDepth});
    return allOk;
}

// ---------------------------------------------------------------------------------------------
// Figures of the MRV header

namespace {

// The channels that the MRV header counts.
constexpr TSignalIdent MrvChannels[] = {
    TSignalIdent::qc,
    TSignalIdent::qc_a,
    TSignalIdent::Qt_a,
    TSignalIdent::fs,
    TSignalIdent::fs_SubCone,
    TSignalIdent::u1,
    TSignalIdent::u2,
    TSignalIdent::u3,
    TSignalIdent::Temperature,
    TSignalIdent::Qst,
    TSignalIdent::conducUp,
    TSignalIdent::conducLo,
    TSignalIdent::ffd_signal1,
    TSignalIdent::ffd_signal2,
};

} // namespace

// Counts signals, not kinds: two signals with the same identification count as two.
int TCpt::GetNumberMRVOfChannels() const
{
    return static_cast<int>(
        std::count_if(FSignalList.begin(), FSignalList.end(), [](const auto &s) {
            return s && std::ranges::find(MrvChannels, s->FSignalIdent) != std::end(MrvChannels);
        }));
}

namespace {

// The channel calibration of the signal on a logger source when its holder is a single-channel
// one; null otherwise.
const TChannelCal *singleChannelCal(const TCpt &ACpt, TSignalSource Source)
{
    // The result is null in three cases: no signal on the source, a holder of another type, or a
    // holder without a calibration. The calibration stays owned by its holder.
    const TSignal *signal = ACpt.GetSignalOnSignalSource(Source);
    const TChanCal *holder = signal ? signal->ChanCal() : nullptr;
    return holder ? holder->FChannelCal.get() : nullptr;
}

// The same lookup by identification, for signals whose logger channel is not fixed.
const TChannelCal *singleChannelCalOf(const TCpt &ACpt, TSignalIdent Ident)
{
    const TSignal *signal = ACpt.getSignal(Ident);
    const TChanCal *holder = signal ? signal->ChanCal() : nullptr;
    return holder ? holder->FChannelCal.get() : nullptr;
}

// A calibration factor: any failure of the arithmetic gives the neutral factor 1.
template<typename Compute> double factorOr1(Compute &&compute)
{
    try {
        return compute();
    } catch (const std::exception &) {
        qCWarning(lcRecord).noquote()
            << "A calibration factor failed, 1 is used:" << rtl::CaughtExceptionText();
        return 1;
    }
}

} // namespace

// The factor for channel 1. With a load of 100, an area of 10, a calibration value of 5 and 100
// counts per mV it is 1000 / (100 * 10 * 5) = 0.2. A single calibration value is returned as it
// stands, without area or counts factor.
double TCpt::GetR1_MRV() const
{
    return factorOr1([this] {
        const TChannelCal *c = singleChannelCal(*this, TSignalSource::ch1);
        if (!c)
            return 1.0;
        switch (c->FChannelType) {
        case TChannelType::ch1PCalValue:
            return rtl::Divide(c->FLoad * 10, CountsTo_mV * c->FArea * c->FCalValue);
        case TChannelType::chSingleCalvalue:
            return c->FSingleCalValue;
        default:
            return 1.0;
        }
    });
}

// The factor for channel 2. It does not use singleChannelCal, because this channel may also hang
// on a two-channel holder, where its calibration is the second one.
double TCpt::GetR2_MRV() const
{
    return factorOr1([this] {
        const TSignal *signal = GetSignalOnSignalSource(TSignalSource::ch2);
        if (!signal || !signal->FCalDataPoint)
            return 1.0;
        const TCalHolder *holder = signal->FCalDataPoint.get();
        // Stays null for a holder of any other type and for a holder without this calibration;
        // both end in the factor 1.
        const TChannelCal *c = nullptr;
        if (const auto *one = dynamic_cast<const TChanCal *>(holder))
            c = one->FChannelCal.get();
        else if (const auto *two = dynamic_cast<const TChanSubfsCal *>(holder))
            c = two->FChannel2Cal.get();
        else if (const auto *rf = dynamic_cast<const TChanRfCal *>(holder))
            c = rf->FChannel2Cal.get();
        if (!c)
            return 1.0;
        // A sleeve without an area counts as the standard 10 cm²; the calibration itself stays
        // as read, so the conversions are not changed by writing a header.
        const double area = c->FArea == 0 ? 10.0 : c->FArea;
        switch (c->FChannelType) {
        case TChannelType::ch1PCalValue:
            return rtl::Divide(c->FLoad * 10, CountsTo_mV * area * c->FCalValue);
        case TChannelType::chSingleCalvalue:
            return c->FSingleCalValue;
        default:
            return 1.0;
        }
    });
}

// The factor for channel 3. Unlike channels 1 and 2 it uses neither the area nor the factor 10: a
// load of 20 with a calibration value of 4 and 100 counts per mV gives 20 / 400 = 0.05.
double TCpt::GetR3_MRV() const
{
    return factorOr1([this] {
        const TSignal *signal = GetSignalOnSignalSource(TSignalSource::ch3);
        const TChannelCal *c = singleChannelCal(*this, TSignalSource::ch3);
        if (!c)
            return 1.0;
        double result = 1.0;
        switch (c->FChannelType) {
        case TChannelType::ch1PCalValue:
            result = rtl::Divide(c->FLoad, CountsTo_mV * c->FCalValue);
            break;
        case TChannelType::chSingleCalvalue:
            result = c->FSingleCalValue;
            break;
        default:
            break;
        }
        // A ten-point calibration replaces the result of the switch, whatever the channel type, by
        // load over output at entry 9. The signal needs no null test here: a calibration was found
        // through the same lookup, so the signal exists.
        if (signal->FCaltype == TCaltype::ct10Points)
            result = rtl::Divide(c->GetCalValuesLoad(9), c->GetCalValuesOutput(9) * CountsTo_mV);
        return result;
    });
}

// The factor for channel 5, with the factor 10 but without an area.
double TCpt::GetR5_MRV() const
{
    return factorOr1([this] {
        const TChannelCal *c = singleChannelCal(*this, TSignalSource::ch5);
        if (!c)
            return 1.0;
        switch (c->FChannelType) {
        // A void channel gives 0 here, while the factors of channels 1 to 3 fall back to 1 for
        // that type.
        case TChannelType::chVoid:
            return 0.0;
        case TChannelType::ch1PCalValue:
            return rtl::Divide(c->FLoad * 10, CountsTo_mV * c->FCalValue);
        case TChannelType::chSingleCalvalue:
            return c->FSingleCalValue;
        default:
            return 1.0;
        }
    });
}

// This and the two methods below each read a different field, since one calibration type serves
// several curves and its fields have a double use. A result of 0 also stands for a missing signal
// or calibration.
double TCpt::GetIRes_zero_cal_Value() const
{
    const TChannelCal *c = singleChannelCalOf(*this, TSignalIdent::i_res);
    return c ? c->FSlope0_or_Xmin20 : 0;
}

double TCpt::GetIx_zero_cal_Value() const
{
    const TChannelCal *c = singleChannelCalOf(*this, TSignalIdent::i_x);
    return c ? c->FSlope5_or_X0 : 0;
}

double TCpt::GetIy_zero_cal_Value() const
{
    const TChannelCal *c = singleChannelCalOf(*this, TSignalIdent::i_y);
    return c ? c->FSlope20_or_Y0 : 0;
}

// Builds one calibration for both axes: the whole of channel 4, with the three Y fields taken from
// channel 5 when that carries i_y. It works on a copy, so neither stored calibration changes.
// Without a channel 4 calibration the other fields keep their defaults.
TChannelCal TCpt::GeTChannelCal() const
{
    TChannelCal result;
    if (const TChannelCal *ch4 = singleChannelCal(*this, TSignalSource::ch4))
        result = *ch4;
    const TSignal *ch5Signal = GetSignalOnSignalSource(TSignalSource::ch5);
    if (ch5Signal && ch5Signal->FSignalIdent == TSignalIdent::i_y) {
        if (const TChannelCal *ch5 = singleChannelCal(*this, TSignalSource::ch5)) {
            result.FSlope15_or_Ymin20 = ch5->FSlope15_or_Ymin20;
            result.FSlope20_or_Y0 = ch5->FSlope20_or_Y0;
            result.FSlope25_or_Y20 = ch5->FSlope25_or_Y20;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Deep copy

void TCpt::AssignTo(TCpt &Dest) const
{
    // Needed for more than speed: copying onto itself would add signals to the very list that the
    // loop below walks through, which can invalidate its iterators.
    if (&Dest == this)
        return;
    Dest.SetPreDrill(F_PreDrill);
    Dest.SetGroundLevel(F_GroundLevel);
    Dest.FWaterLevel = FWaterLevel;
    Dest.SetJobNumber(F_JobNumber);
    Dest.SetSoundingNr(F_SoundingNr);
    Dest.SetLocation(F_Location);
    Dest.SetClientName(F_ClientName);
    Dest.F_ClientTestNumber = F_ClientTestNumber;
    Dest.FProjectName = FProjectName;
    F_ConeInformation.AssignTo(Dest.F_ConeInformation);
    Dest.FFileName = FFileName;
    Dest.SetOperator(F_Operator);
    Dest.FOutputFileTypeSet = FOutputFileTypeSet;
    Dest.SetPenetrationLength(F_PenetrationLength);
    Dest.FStopCriteria = FStopCriteria;
    Dest.FEndZerosMissing = FEndZerosMissing;
    Dest.F_CPT_Unit_name = F_CPT_Unit_name;
    Dest.F_Unit_type = F_Unit_type;
    Dest.F_Manufacturer_unit = F_Manufacturer_unit;
    Dest.F_Company_executing = F_Company_executing;
    Dest.F_Client_representative = F_Client_representative;
    Dest.F_Start_depth_relative_to_ground_surface = F_Start_depth_relative_to_ground_surface;
    Dest.F_Saturation_fluit = F_Saturation_fluit;
    Dest.F_UseXYCoor = F_UseXYCoor;
    Dest.F_Coor_N_S = F_Coor_N_S;
    Dest.F_Coor_E_W = F_Coor_E_W;
    Dest.F_Coor_N_S_master_GPS_antenna = F_Coor_N_S_master_GPS_antenna;
    Dest.F_Coor_E_W_master_GPS_antenna = F_Coor_E_W_master_GPS_antenna;
    Dest.F_NortSouthStr = F_NortSouthStr;
    Dest.F_EastWestStr = F_EastWestStr;
    Dest.F_Coor_system = F_Coor_system;
    Dest.F_Own_coor = F_Own_coor;
    Dest.F_GPS_GGA_str = F_GPS_GGA_str;
    Dest.F_GPS_HDT_str = F_GPS_HDT_str;
    Dest.F_LocalGrid_X_Offset = F_LocalGrid_X_Offset;
    Dest.F_LocalGrid_Y_Offset = F_LocalGrid_Y_Offset;
    Dest.F_User_X_coordinate = F_User_X_coordinate;
    Dest.F_User_Y_coordinate = F_User_Y_coordinate;
    Dest.F_Ref_level = F_Ref_level;
    Dest.F_Own_ref_level = F_Own_ref_level;
    Dest.F_Standard = F_Standard;
    Dest.F_Deviations_from_standard = F_Deviations_from_standard;
    Dest.F_Test_type = F_Test_type;
    Dest.F_Application_class = F_Application_class;
    Dest.F_Software_version = F_Software_version;
    Dest.F_Sounding_operator_comments = F_Sounding_operator_comments;
    Dest.F_Stop_criteria = F_Stop_criteria;
    Dest.f_reaction_force_itemindex = f_reaction_force_itemindex;
    Dest.f_reaction_force_other = f_reaction_force_other;
    Dest.f_OtherTypeOfRig = f_OtherTypeOfRig;
    Dest.FDoes_the_cone_comply_to_dimensions_and_seals =
        FDoes_the_cone_comply_to_dimensions_and_seals;
    Dest.FCasingLength = FCasingLength;
    Dest.FCasingUsed = FCasingUsed;
    Dest.FCPT_hole_collapsed = FCPT_hole_collapsed;
    Dest.FNoWaterFound = FNoWaterFound;

    // Each signal is copied into an object of its own, so later changes to one record's samples do
    // not reach the other. The copies go behind the signals Dest already has; a caller that wants
    // an exact copy starts with an empty Dest.
    for (const TSignalPtr &signal : FSignalList) {
        if (!signal)
            continue;
        auto copy = std::make_shared<TSignal>();
        signal->AssignTo(*copy);
        Dest.AddSignal(copy); // points the copy at Dest's list
    }
    // The tests are owned by one record alone, hence the unique pointer that is moved into Dest.
    // As with the signals, they are appended and null entries are left out.
    for (const auto &test : FPPDList) {
        if (!test)
            continue;
        auto copy = std::make_unique<TPPDTest>();
        test->AssignTo(*copy);
        // A test of this record belongs, as a copy, to the record that holds the copy.
        if (copy->FSounding == this)
            copy->FSounding = &Dest;
        Dest.FPPDList.push_back(std::move(copy));
    }

    Dest.f_CPTNumberClient = f_CPTNumberClient;
    Dest.f_DescriptionCPT = f_DescriptionCPT;
    Dest.f_RemarksBeforehand = f_RemarksBeforehand;
    Dest.f_CapacityTest = f_CapacityTest;
    Dest.f_CapacityOfTheRig = f_CapacityOfTheRig;
    Dest.f_FrictionReducerUsed = f_FrictionReducerUsed;
    Dest.f_BackfillingType = f_BackfillingType;
    Dest.f_BackfillingText = f_BackfillingText;
    Dest.f_PredrillingType = f_PredrillingType;
    Dest.f_PredrillingText = f_PredrillingText;
    Dest.SetStartDate(F_StartDate);
    Dest.SetStartTimeDate(F_StartTimeDate);
    Dest.SetStartTime(F_StartTime);
    Dest.SetEndDepthTimeData(F_EndDepthTimeData);
    Dest.F_EndOfTestTime = F_EndOfTestTime;
}
