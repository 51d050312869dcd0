// Signal sets, cone designation, derived signals and the instrument library's texts.
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/SignalCalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {

using enum TMRVConeSignals;

constexpr TColor black = RGB(0, 0, 0);
constexpr TColor green = RGB(0, 128, 0);
constexpr TColor fuchsia = RGB(255, 0, 255);

// Presence means that the list holds a signal object of that identity. Samples are not looked at,
// so a signal without any still counts as measured.
bool has(const TCpt *ACpt, TSignalIdent Ident)
{
    return GetASignal(ACpt, Ident) != nullptr;
}

bool hasAny(const TCpt *ACpt, std::initializer_list<TSignalIdent> Idents)
{
    return std::any_of(
        Idents.begin(), Idents.end(), [ACpt](TSignalIdent id) { return has(ACpt, id); });
}

// Which quantities a sounding measures, as the signal-set rules name them.
struct Presence
{
    bool q = false;   // qc
    bool qa = false;  // qc_a
    bool qt = false;  // Qt_a or Qt
    bool fa = false;  // fs_a
    bool f = false;   // fs or fs_SubCone
    bool u = false;   // u1, u2 or u3
    bool T = false;   // Temperature
    bool qst = false; // Qst
    // As SetDispGraphPosAndCreateSecundarySignals reads it, this is an i_res that the calibration
    // file brought, because the snapshot is taken before AddIResSignal runs.
    bool ir = false;  // i_res
    bool ix = false;
    bool iy = false;
    bool mag = false;  // MagX
    bool mag2 = false; // MagX2
};

// Takes a snapshot: signals appended later do not change it. Callers that add signals while
// working from it keep deciding on what was there at the start.
Presence presenceOf(const TCpt &ACpt)
{
    using enum TSignalIdent;
    Presence p;
    p.q = has(&ACpt, qc);
    p.qa = has(&ACpt, qc_a);
    p.qt = hasAny(&ACpt, {Qt_a, Qt});
    p.fa = has(&ACpt, fs_a);
    p.f = hasAny(&ACpt, {fs, fs_SubCone});
    p.u = UPressent(&ACpt);
    p.T = has(&ACpt, Temperature);
    p.qst = has(&ACpt, Qst);
    p.ir = has(&ACpt, i_res);
    p.ix = has(&ACpt, i_x);
    p.iy = has(&ACpt, i_y);
    p.mag = has(&ACpt, MagX);
    p.mag2 = has(&ACpt, MagX2);
    return p;
}

// A column of the signal-set table: the quantity must be there, must be missing, or is not asked.
enum class Need : std::uint8_t { yes, no, any };

bool meets(Need need, bool present)
{
    // For Need::no and a missing quantity both sides of the comparison are false, so the column is
    // met; for Need::yes and a missing quantity they differ and it is not.
    return need == Need::any || (need == Need::yes) == present;
}

// One row of the table. It knows nothing of qc_a, fs_a, Qst, Qt or the magnetometer; those are
// judged by headSets and magnetometerSet, so a head with qc_a but no qc meets no row.
struct SetRule
{
    TMRVConeSignals result;
    Need q, f, ir, u, ix, iy, T;

    bool holds(const Presence &p) const
    {
        // All seven columns must be met. With qc, fs, u2, i_x and i_y but no temperature, CFII
        // fails on u and CFIIPT on T, while CFIIP holds whether or not i_res is there.
        return meets(q, p.q) && meets(f, p.f) && meets(ir, p.ir) && meets(u, p.u) &&
            meets(ix, p.ix) && meets(iy, p.iy) && meets(T, p.T);
    }
};

constexpr Need Y = Need::yes;
constexpr Need N = Need::no;
constexpr Need A = Need::any;

// The cone signal sets in the order GetConeType tries them; a later rule that holds wins.
// clang-format off
constexpr std::array<SetRule, 14> coneSetRules { {
    //        q  f  ir u  ix iy T
    {C,       Y, N, N, N, N, N, N},
    {CI,      Y, N, Y, N, N, N, N},
    {CF,      Y, Y, N, N, N, N, N},
    {CFI,     Y, Y, Y, N, N, N, N},
    {CFTemp,  Y, Y, N, N, N, N, Y},
    {CII,     Y, N, A, N, Y, Y, N},
    {CFII,    Y, Y, A, N, Y, Y, N},
    {CFIT,    Y, Y, Y, N, N, N, Y},
    {CFIIT,   Y, Y, A, N, Y, Y, Y},
    {CFIP,    Y, Y, Y, Y, N, N, N},
    {CFP,     Y, Y, N, Y, N, N, N},
    {CFIIP,   Y, Y, A, Y, Y, Y, N},
    {CFIPT,   Y, Y, Y, Y, N, N, Y},
    {CFIIPT,  Y, Y, A, Y, Y, Y, Y},
} };
// clang-format on

const SetRule &rule(TMRVConeSignals Set)
{
    // The result of the search is dereferenced without a test for the end, so Set must have a row
    // in coneSetRules. All entries of readerSetOrder have one; a set added there needs its row as
    // well.
    return *std::find_if(coneSetRules.begin(), coneSetRules.end(),
        [Set](const SetRule &r) { return r.result == Set; });
}

// The calibration-reading order: as the table but without CFTemp and with CFIIT last.
constexpr std::array<TMRVConeSignals, 13> readerSetOrder {
    C, CI, CF, CFI, CII, CFII, CFIT, CFIP, CFP, CFIIP, CFIPT, CFIIPT, CFIIT};

// The three module sets, which decide before any other rule.
std::optional<TMRVConeSignals> magnetometerSet(const Presence &p)
{
    // Both inclinometer axes and MagX are required. Without them there is no module set and the
    // caller goes on to the ordinary rules.
    if (!(p.ix && p.iy && p.mag))
        return std::nullopt;
    if (!p.q && !p.f && !p.u)
        return II_MAG;
    if (p.q && p.f && !p.u)
        return CFII_MAG;
    if (p.q && p.f && p.u)
        return CFIIP_MAG;
    // Mixed cases, such as qc without friction, belong to none of the three sets. GetConeType then
    // tries the table, but the set-up after reading a calibration file skips the table whenever
    // MagX is present.
    return std::nullopt;
}

// A head with qc_a and a total force is named CT_A only without Qst, while its derived signals
// are built as CT_A whatever else it measures.
enum class TotalForceRule : std::uint8_t { withoutQst, any };

// The sets of the automated heads and mechanical cones, in the order their rules apply.
std::vector<TMRVConeSignals> headSets(const Presence &p, TotalForceRule ctA)
{
    // Several rules may hold together and the last entry is the one that counts: GetConeType takes
    // the back, the set-up routine applies them one after another. Example: qc_a, Qt_a and fs_a
    // without Qst give M10C, CT_A, CFT_A, so the head ends as CFT_A.
    std::vector<TMRVConeSignals> sets;
    if (p.q && p.qst)
        sets.push_back(CT_C);
    if (p.qa && p.qst)
        sets.push_back(CT_C);
    if (p.qa && !p.qst)
        sets.push_back(M10C);
    // A CT_C head gets a derived Qt from AddQtSignal, so from then on it shows both qc_a and Qt.
    // Refusing CT_A when Qst is present keeps GetConeType answering CT_C for it.
    if (p.qa && p.qt && (ctA == TotalForceRule::any || !p.qst))
        sets.push_back(CT_A);
    if (p.fa && p.qa && p.qt)
        sets.push_back(CFT_A);
    return sets;
}

// A new signal with the settings every derived signal shares, holding a holder of its own.
TSignalPtr derivedSignal(TSignalIdent Ident, TSignalSource Source, TCalcMethod Method, bool Store,
    TFormatId Format, TColor Colour, const QString &UnitText)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = Method;
    signal->FStore = Store;
    signal->FFormatId = Format;
    signal->FColor = Colour;
    signal->FSignalUnitStr = UnitText;
    signal->FZeroCorValue1 = false;
    signal->FZeroCorValue2 = false;
    // The holder starts without values from any cone. AddRfsignal and AddQtSignal replace it by a
    // two-channel holder, and AddSampleTimeSignal drops it.
    signal->FCalDataPoint = std::make_unique<TChanCal>();
    return signal;
}

// The maximum comes before the minimum; swapped arguments would compile and turn the chart range
// round.
void setChartRange(TSignal &ASignal, float Max, float Min)
{
    ASignal.FMaxChart = Max;
    ASignal.FMinChart = Min;
}

void addMagnetometerDifference(TCpt &ACpt, TSignalIdent Ident, const char *UnitText)
{
    // The unit text holds a micro sign, so it is decoded as UTF-8. The signal is created with
    // FStore off.
    TSignalPtr signal = derivedSignal(Ident, TSignalSource::chNA, TCalcMethod::calcm1007, false,
        TFormatId::fi6_2, black, QString::fromUtf8(UnitText));
    setChartRange(*signal, 100, -100);
    ACpt.AddSignal(signal);
}

TCalibrationFileReader &calibrationFileReader()
{
    // A function-local static is built at first use, so it is ready whatever the order in which
    // other statics are initialised. Handing out a reference lets SetCalibrationFileReader replace
    // the reader in place.
    static TCalibrationFileReader reader;
    return reader;
}

// Appends to ACpt a copy of each signal of Idents that the calibration file holds; SetUp
// finishes each copy. The temporary record goes when done; the copies keep the channel
// calibrations they share with it.
template<typename Finish>
void copySignalsFromFile(
    TCpt &ACpt, const QString &FileName, std::initializer_list<TSignalIdent> Idents, Finish SetUp)
{
    const TCalibrationFileReader &reader = calibrationFileReader();
    TCpt source;
    TCalDevice device;
    // The sensor's file is read as a cone file.
    const bool read =
        reader ? reader(FileName, source) : ReadCalibrationFile(device, source, FileName);
    // An unreadable file leaves ACpt as it was, and the caller is not told. A file that is read
    // but lacks an identity likewise just yields no signal for it.
    if (!read)
        return;
    for (TSignalIdent ident : Idents) {
        const TSignal *found = GetASignal(&source, ident);
        if (!found)
            continue;
        // A new signal object is filled instead of moving the found one over, so the changes below
        // do not touch the signal in the temporary record.
        auto copy = std::make_shared<TSignal>();
        found->AssignTo(*copy);
        SetSignalColor(*copy);
        copy->FStore = true;
        copy->FZeroCorValue1 = false;
        copy->FZeroCorValue2 = false;
        copy->FFormatId = TFormatId::fi6_1;
        // Runs after the common settings, so a caller can override any of them, and before
        // AddSignal, so the list receives a finished signal.
        SetUp(*copy);
        ACpt.AddSignal(copy);
    }
}

// The channel calibration the texts of the instrument library use: a single channel's, or the
// first of two.
const TChannelCal *textChannel(const TSignal &ASignal)
{
    // The pointer returned is not owned by the caller and is valid only while the signal keeps its
    // calibration. A holder whose channel is empty gives null too, which the text routines turn
    // into an empty text.
    if (const TChanCal *holder = ASignal.ChanCal())
        return holder->FChannelCal.get();
    if (const auto *holder = dynamic_cast<const TChanSubfsCal *>(ASignal.FCalDataPoint.get()))
        return holder->FChannel1Cal.get();
    return nullptr;
}

// Quantities whose channel has one calibration value and zero.
bool hasPlainCalibration(TSignalIdent Ident)
{
    using enum TSignalIdent;
    // The inclinometer axes are left out on purpose of the lookup: they have three calibration
    // values, which the text routines handle in a switch of their own after this test fails.
    switch (Ident) {
    case qc:
    case qc_a:
    case Qt_a:
    case Qt_Hydr:
    case fs_a:
    case fs:
    case fs_SubCone:
    case u1:
    case u2:
    case u3:
    case Temperature:
    case Qst:
    case Qt:
    case MagX:
    case MagY:
    case MagZ:
        return true;
    default:
        return false;
    }
}

QString fixed(double Value, int Precision, int Digits)
{
    // The decimal separator follows the user's settings, so these texts are for display and must
    // not be parsed with a fixed separator.
    return rtl::FloatToStrF(
        Value, rtl::TFloatFormat::ffFixed, Precision, Digits, rtl::UserFormatSettings());
}

QString fixedList(std::initializer_list<double> Values)
{
    QStringList texts;
    for (double value : Values)
        texts << fixed(value, 4, 1);
    // A semicolon keeps the values apart even where the user's decimal separator is a comma: 12.3,
    // 5 and 0 then read "12,3; 5,0; 0,0".
    return texts.join(QStringLiteral("; "));
}

// The full scale of a single-channel signal by its conversion; raises where the conversion does.
double fullScale(const TSignal &S, const TChannelCal &C)
{
    const double K = CountsTo_mV;
    // The calibration value is multiplied by CountsTo_mV and then sent through the signal's own
    // conversion, so the full scale is what that conversion makes of a reading at the calibration
    // point.
    const double atCal = C.FCalValue * K;
    switch (S.FCalcMethod) {
    case TCalcMethod::calcm1:
        return CalcEngUnit1(S, atCal);
    case TCalcMethod::calcm9:
        return CalcEngUnit9(S, atCal);
    case TCalcMethod::calcm15:
        return CalcEngUnit15(S, atCal);
    case TCalcMethod::calcm16:
        return CalcEngUnit16(S, atCal);
    case TCalcMethod::calcm18:
        return CalcEngUnit18(S, atCal);
    case TCalcMethod::calcm101:
        return CalcEngUnit101(S, atCal);
    case TCalcMethod::calcm103:
        return CalcEngUnit103(S, atCal);
    case TCalcMethod::calcm109:
        return CalcEngUnit109(S, atCal);
    case TCalcMethod::calcm102:
        // This method has its full scale stored with the signal, so nothing is converted.
        return S.F_FullscaleValueEng;
    case TCalcMethod::calcm105:
        // A straight-line calibration is evaluated at its calibration value, a ten-point one at
        // the output of point 10. Other calibration types have no full scale here and give 0.
        switch (S.FCaltype) {
        case TCaltype::ctLine:
            return CalcEngUnit105(S, atCal);
        case TCaltype::ct10Points:
            return CalcEngUnit105(S, C.GetCalValuesOutput(10) * K);
        default:
            return 0;
        }
    case TCalcMethod::calcm106:
    case TCalcMethod::calcm107:
        return 40;
    case TCalcMethod::calcm1000:
    case TCalcMethod::calcm1007:
        // The load of the calibration is already the full scale, so it is returned without a
        // conversion.
        return C.FLoad;
    default:
        // Methods not listed, such as those of Rf, Qt, depth and sample time, have no full scale.
        // A new conversion method needs a case above or it will show 0.
        return 0;
    }
}

} // namespace

TChanCal *GetChanCal(const TCpt *ACpt, TSignalIdent SignalIdent)
{
    const TSignal *signal = GetASignal(ACpt, SignalIdent);
    // The holder still belongs to the signal, so the pointer must not outlive the signal's place
    // in the sounding unless something else shares the signal.
    return signal ? signal->ChanCal() : nullptr;
}

bool UPressent(const TCpt *ACpt)
{
    using enum TSignalIdent;
    return hasAny(ACpt, {u1, u2, u3});
}

bool UPressent_and_used(const TCpt *ACpt)
{
    // The setting is read only when a u signal is present, because the first test decides the
    // rest.
    return UPressent(ACpt) && MainSettings->Use_U_if_pressent;
}

bool Is_it_a_Magnetometer(const TCpt *ACpt)
{
    return has(ACpt, TSignalIdent::MagX);
}

bool Is_it_a_MRV_EC_meter(const TCpt *ACpt)
{
    return has(ACpt, TSignalIdent::EC_MRV_T);
}

bool Is_it_a_Gamma_meter(const TCpt *ACpt)
{
    return has(ACpt, TSignalIdent::Gamma_count);
}

bool ModuleUsed(const TCpt *ACpt)
{
    using enum TSignalIdent;
    return hasAny(ACpt, {MagX, EC_MRV_EC, Gamma_count});
}

bool OnlyModule(const TCpt *ACpt)
{
    using enum TSignalIdent;
    // This tests for absence alone, so a sounding without any signals gives true as well; combine
    // it with ModuleUsed where a module must really be there.
    return !hasAny(ACpt, {qc, qc_a});
}

bool RemoveASignal(TCpt *ACpt, TSignalIdent SignalIdent)
{
    // The answer depends on the current sounding of the run state, not on ACpt: once that one has
    // the signal the result is true, even if ACpt is null or had nothing to remove.
    if (!GetASignal(MainRunState->CurrentCPT, SignalIdent))
        return false;
    // The record of the next sounding is the only caller's ACpt: dropping the signal from ACpt's
    // list releases it. A signal that another record still holds lives on there.
    if (ACpt) {
        auto &list = ACpt->FSignalList;
        const auto found = std::find_if(list.begin(), list.end(),
            [SignalIdent](const TSignalPtr &s) { return s && s->FSignalIdent == SignalIdent; });
        if (found != list.end()) {
            // Holds a share of the signal during the removal. RemoveSignal takes a reference, and
            // erasing the list entry could otherwise destroy the signal while it is still being
            // used.
            const TSignalPtr keep = *found;
            ACpt->RemoveSignal(*keep);
        }
    }
    return true;
}

bool RemoveSigFromChartPos(TGeoChartPosition Pos, TCpt *ACpt)
{
    if (!ACpt)
        return false;
    for (const TSignalPtr &signal : ACpt->FSignalList) {
        if (signal && signal->FGeoChartPosition == Pos) {
            // Only the first match is changed, so clearing a position that several signals share
            // takes repeated calls until false. Such a loop must not be run for NoPos itself,
            // since the signal found would keep matching.
            signal->FGeoChartPosition = TGeoChartPosition::NoPos;
            return true;
        }
    }
    return false;
}

TMRVConeSignals GetConeType(const TCpt *ACpt)
{
    if (!ACpt)
        return NoSignals;
    const Presence p = presenceOf(*ACpt);
    // A magnetometer set ends the search; neither the table nor the head rules can change it.
    if (const auto module = magnetometerSet(p))
        return *module;
    TMRVConeSignals result = NoSignals;
    for (const SetRule &r : coneSetRules) {
        // As the rows stand, no two can hold together, so at most one sets the result. Adding
        // i_res to a sounding with both axes does not change the outcome either, because those
        // rows do not ask for it. Combinations without a row, such as qc with only u2, stay
        // NoSignals.
        if (r.holds(p))
            result = r.result;
    }
    const std::vector<TMRVConeSignals> heads = headSets(p, TotalForceRule::withoutQst);
    // A head set replaces what the table found: qc with Qst meets row C, yet the result is CT_C.
    if (!heads.empty())
        result = heads.back();
    return result;
}

QString GetVirtualConeTypeStrRout(const TCpt *ACpt)
{
    if (!ACpt)
        return QString();
    const TConeInfoObject &info = ACpt->F_ConeInformation;
    // Without a first channel calibration the area is written as 0 instead of being left out.
    const double area = info.F_Channel1Cal ? info.F_Channel1Cal->FArea : 0;
    const QString A = rtl::FloatToStr(area, rtl::UserFormatSettings());
    // The serial number is kept as text for the designation. For the test below it is read as an
    // integer, and one that is not a number counts as 0, which selects the older style.
    const QString serial = info.F_ConeSerialnr;
    // Cones from serial number 60000 on carry the newer electronics.
    const bool newStyle = rtl::StrToIntDef(serial, 0) >= 60000;
    const QString tail = QLatin1Char('.') + serial;
    const QString newStyleModule = QStringLiteral("-CFPTxy") + tail;
    const TMRVConeSignals set = GetConeType(ACpt);

    // With the MRV format forced, the cone type is not consulted. Area 10 and serial 60001 give
    // "P10-CFPTxy.60001"; an older serial gives "S10" plus its module set, or bare "S10" without
    // the serial when the set is none of the three.
    if (MainRunState->MAG_CPT_Force_MRV_format) {
        if (newStyle)
            return QStringLiteral("P") + A + newStyleModule;
        const QString prefix = QStringLiteral("S") + A;
        switch (set) {
        case CFII_MAG:
            return prefix + QStringLiteral("-CFII") + tail;
        case CFIIP_MAG:
            return prefix + QStringLiteral("-CFIIP") + tail;
        case II_MAG:
            return prefix + QStringLiteral("-II") + tail;
        default:
            return prefix;
        }
    }

    QString prefix;
    switch (info.F_ConeType) {
    case TConeType::ctSubtraction:
        // Among the cone types, only subtraction cones leave early with the fixed newer
        // designation: area 15 and serial 60001 give "DP15-CFPTxy.60001". A compression cone with
        // the same serial still gets "C15" and its own signal set.
        if (newStyle)
            return QStringLiteral("DP") + A + newStyleModule;
        prefix = QStringLiteral("S") + A;
        break;
    case TConeType::ctCompression:
        prefix = QStringLiteral("C") + A;
        break;
    case TConeType::ctMechanical:
        prefix = QStringLiteral("M") + A;
        break;
    case TConeType::ctDiscDouble:
    case TConeType::ctDiscTriple:
        prefix = QStringLiteral("D") + A;
        break;
    case TConeType::ctDiscDoubleAuto:
    case TConeType::ctDiscFrictionAuto:
        prefix = QStringLiteral("A") + A;
        break;
    case TConeType::ct_Magneto_module:
    case TConeType::ct_EC_Module:
    case TConeType::ct_Gamma_count_Module:
        // For a module the letter depends on the signal set and the serial. With any other set the
        // prefix stays empty, and the designation starts with the hyphen.
        if (set == CFIIT || set == CFIIPT || set == CFII_MAG || set == CFIIP_MAG)
            prefix = (newStyle ? QStringLiteral("P") : QStringLiteral("S")) + A;
        break;
    }
    return prefix + QLatin1Char('-') + GetConeTypeStr(set) + tail;
}

void SetDispGraphPosAndCreateSecundarySignals(TCpt &ACpt)
{
    TConeInfoObject &info = ACpt.F_ConeInformation;
    // Taken before anything is added, so the steps below judge what the calibration file supplied
    // and not the signals derived here.
    const Presence p = presenceOf(ACpt);

    // 1. The signal-set code: every rule that holds sets it again, in this order.
    if (const auto module = magnetometerSet(p))
        info.SetConeSignals(*module);
    // With MagX present only a module set may be assigned. If none of the three fits, the code
    // that the information already carries stays.
    if (!p.mag) {
        for (TMRVConeSignals set : readerSetOrder) {
            if (rule(set).holds(p))
                info.SetConeSignals(set);
        }
        // CT_A is allowed here beside Qst. A head that brings qc_a, Qst and its own Qt therefore
        // passes CT_C and ends on CT_A or later, so the CT_C test further down does not add a
        // second Qt.
        for (TMRVConeSignals set : headSets(p, TotalForceRule::any))
            info.SetConeSignals(set);
    }

    // 2. Inclination.
    if (p.ir)
        ACpt.f_Inlinometer = true;
    // One axis alone is not enough: the resultant and the depth are added only when both i_x and
    // i_y are present.
    if (p.ix && p.iy) {
        ACpt.f_Inlinometer = true;
        AddIResSignal(ACpt);
        AddDepthSignal(ACpt);
    }
    // 3. The automated friction-jacket cone works out its own friction.
    if (p.q && p.f && info.F_ConeType != TConeType::ctDiscFrictionAuto)
        AddRfsignal(ACpt);
    // 4. Sensors with calibration files of their own.
    if (MainSettings->UseTotalForce)
        AddTotalForceSignal(ACpt);
    if (MainSettings->UseFFD)
        AddFFDSignals(ACpt);
    // 5.-7. A derived signal needs the signals it is computed from: without them it would only
    // fill a column of zeros that looks like data (a mechanical cone has no qc_a for Qt).
    if (info.F_ConeSignals == CT_C && p.qa && p.qst)
        AddQtSignal(ACpt);
    AddSampleTimeSignal(ACpt);
    // MagX2 alone stands for the second magnetometer; the Y and Z differences are added on its
    // presence too.
    if (p.mag2) {
        AddMagX_Dif(ACpt);
        AddMagY_Dif(ACpt);
        AddMagZ_Dif(ACpt);
    }
    // 8. The conversions find their siblings through the list.
    for (const TSignalPtr &signal : ACpt.FSignalList) {
        // This has to come after the additions above, so that the derived and copied signals also
        // get the pointer. It points into ACpt itself, so it is valid only as long as this record
        // exists, and a signal added later needs it set separately.
        if (signal)
            signal->FSignalList = &ACpt.FSignalList;
    }
}

void AddIResSignal(TCpt &ACpt)
{
    const TSignal *iy = GetASignal(&ACpt, TSignalIdent::i_y);
    // The channel source and the maximum are borrowed from i_y; without that signal ch5 and 15 are
    // used.
    TSignalPtr signal = derivedSignal(TSignalIdent::i_res,
        iy ? iy->FSignalSource : TSignalSource::ch5, TCalcMethod::calcm108, false, TFormatId::fi6_1,
        fuchsia, _("Inclination") + QStringLiteral(" [°]"));
    setChartRange(*signal, 15, 0);
    signal->FMaxValue = iy ? iy->FMaxValue : 15;
    ACpt.AddSignal(signal);
}

void AddDepthSignal(TCpt &ACpt)
{
    TSignalPtr signal = derivedSignal(TSignalIdent::Depth_signal, TSignalSource::ss_Calulated_Ix_iy,
        TCalcMethod::calcm150, true, TFormatId::fi6_1, fuchsia,
        _("Depth") + QStringLiteral(" [m]"));
    // The depth is created with FStore on but given no place on the chart.
    signal->FGeoChartPosition = TGeoChartPosition::NoPos;
    ACpt.AddSignal(signal);
}

void AddSampleTimeSignal(TCpt &ACpt)
{
    TSignalPtr signal = derivedSignal(TSignalIdent::SampleTime, TSignalSource::timepos,
        TCalcMethod::calcm13, true, TFormatId::fi6_2, black, _("Sample time   [Sec]"));
    signal->FGeoChartPosition = TGeoChartPosition::NoPos;
    signal->FDispPos = TDispPos::dpna;
    // Time has no calibration, so the holder made by derivedSignal is dropped. Code that walks the
    // signals must expect a null FCalDataPoint here.
    signal->FCalDataPoint.reset();
    ACpt.AddSignal(signal);
}

void AddRfsignal(TCpt &ACpt)
{
    TSignalPtr signal = derivedSignal(TSignalIdent::Rf, TSignalSource::ch2, TCalcMethod::calcm104,
        false, TFormatId::fi6_2, black, QStringLiteral("Rf [%]"));
    setChartRange(*signal, 10, 0);
    // The offset settings are copied when the signal is created; changing them afterwards does not
    // reach an Rf signal that already exists.
    signal->FZeroCorValue1 = MainSettings->fs_OffsetEnabled;
    signal->FZeroCorValue2 = MainSettings->qc_OffsetEnabled;
    const TConeInfoObject &info = ACpt.F_ConeInformation;
    auto holder = std::make_unique<TChanRfCal>();
    // Rf is computed from two channels, so the holder takes both channel calibrations of the cone
    // information in place of the single-channel holder.
    holder->FChannel1Cal = info.F_Channel1Cal;
    holder->FChannel2Cal = info.F_Channel2Cal;
    // The holder distinguishes only two cases: every cone type other than subtraction is entered
    // as compression.
    holder->FConeType = info.F_ConeType == TConeType::ctSubtraction ? TConeType::ctSubtraction
                                                                    : TConeType::ctCompression;
    signal->FCalDataPoint = std::move(holder);
    ACpt.AddSignal(signal);
}

void AddQtSignal(TCpt &ACpt)
{
    TSignalPtr signal = derivedSignal(TSignalIdent::Qt, TSignalSource::ch2, TCalcMethod::calcm110,
        false, TFormatId::fi6_1, green, QStringLiteral("Qt Mech. [kN]"));
    setChartRange(*signal, 200, 0);
    signal->FZeroCorValue1 = MainSettings->fs_OffsetEnabled;
    signal->FZeroCorValue2 = MainSettings->fs_OffsetEnabled;
    const TSignal *qst = GetASignal(&ACpt, TSignalIdent::Qst);
    // The maximum follows the Qst signal, with 200, the same as the chart maximum, when there is
    // none.
    signal->FMaxValue = qst ? qst->FMaxValue : 200;
    auto holder = std::make_unique<TChanQtCal>();
    holder->FChannel1Cal = ACpt.F_ConeInformation.F_Channel1Cal;
    holder->FChannel2Cal = ACpt.F_ConeInformation.F_Channel2Cal;
    signal->FCalDataPoint = std::move(holder);
    ACpt.AddSignal(signal);
}

void AddTotalForceSignal(TCpt &ACpt)
{
    copySignalsFromFile(
        ACpt, MainSettings->TotalForceFileName, {TSignalIdent::Qt_Hydr}, [](TSignal &signal) {
            signal.FSignalUnitStr = QStringLiteral("Qt Hydr. [kN]");
            // The conversion method is imposed whatever the file gave, whereas the FFD signals
            // keep the method they were read with.
            signal.FCalcMethod = TCalcMethod::calcm105;
        });
}

void AddFFDSignals(TCpt &ACpt)
{
    copySignalsFromFile(ACpt, MainSettings->FFDFileName,
        {TSignalIdent::ffd_signal1, TSignalIdent::ffd_signal2}, [](TSignal &signal) {
            signal.FSignalUnitStr = signal.FSignalIdent == TSignalIdent::ffd_signal1
                ? QStringLiteral("FFD1 [mV]")
                : QStringLiteral("FFD2 [mV]");
        });
}

void AddMagX_Dif(TCpt &ACpt)
{
    addMagnetometerDifference(ACpt, TSignalIdent::MagX_dif, "Mag X dif. [µT]");
}

void AddMagY_Dif(TCpt &ACpt)
{
    addMagnetometerDifference(ACpt, TSignalIdent::MagY_dif, "Mag Y dif. [µT]");
}

void AddMagZ_Dif(TCpt &ACpt)
{
    addMagnetometerDifference(ACpt, TSignalIdent::MagZ_Dif, "Mag Z dif. [µT]");
}

TCalibrationFileReader SetCalibrationFileReader(TCalibrationFileReader Reader)
{
    // The old reader is moved out and returned, so a test can put it back by passing it in again.
    // Passing an empty function restores the normal calibration-file reader.
    return std::exchange(calibrationFileReader(), std::move(Reader));
}

double GetFullScaleValue(const TSignal *ASignal)
{
    const TChanCal *holder = ASignal ? ASignal->ChanCal() : nullptr;
    if (!holder || !holder->FChannelCal)
        return 0;
    try {
        const double value = fullScale(*ASignal, *holder->FChannelCal);
        // A conversion can yield infinity or not-a-number, for instance through a division by a
        // zero calibration span. That becomes 0, as do raised exceptions, so 0 also means that no
        // full scale could be found.
        return std::isfinite(value) ? value : 0;
    } catch (const rtl::Exception &) {
        return 0;
    }
}

QString GetFullScaleValue_mV(const TSignal *ASignal)
{
    const TChannelCal *C = ASignal ? textChannel(*ASignal) : nullptr;
    if (!C)
        return QString();
    if (hasPlainCalibration(ASignal->FSignalIdent))
        return fixed(C->FCalValue, 4, 1);
    switch (ASignal->FSignalIdent) {
    case TSignalIdent::i_x:
        // The three calibration values of the axis go from the +20 side through the zero position
        // to the -20 side, in one text.
        return fixedList({C->FSlope10_or_X20, C->FSlope5_or_X0, C->FSlope0_or_Xmin20});
    case TSignalIdent::i_y:
        return fixedList({C->FSlope25_or_Y20, C->FSlope20_or_Y0, C->FSlope15_or_Ymin20});
    default:
        return QString();
    }
}

QString GetZeroValue_mV(const TSignal *ASignal)
{
    const TChannelCal *C = ASignal ? textChannel(*ASignal) : nullptr;
    if (!C)
        return QString();
    if (hasPlainCalibration(ASignal->FSignalIdent))
        return fixed(C->FZeroCalValue, 4, 1);
    switch (ASignal->FSignalIdent) {
    case TSignalIdent::i_x:
        // The zero of an axis is its reading in the zero position, the same field that stands in
        // the middle of the GetFullScaleValue_mV list.
        return fixed(C->FSlope5_or_X0, 4, 1);
    case TSignalIdent::i_y:
        return fixed(C->FSlope20_or_Y0, 4, 1);
    default:
        return QString();
    }
}

QString GetArea(const TSignal *ASignal)
{
    // Only a single-channel holder is accepted, unlike the millivolt texts: friction kept in a
    // two-channel holder shows its calibration value but an empty area.
    const TChanCal *holder = ASignal ? ASignal->ChanCal() : nullptr;
    if (!holder || !holder->FChannelCal)
        return QString();
    using enum TSignalIdent;
    switch (ASignal->FSignalIdent) {
    case qc:
    case qc_a:
    case fs_a:
    case fs:
    case fs_SubCone:
        return fixed(holder->FChannelCal->FArea, 3, 0);
    default:
        return QString();
    }
}
