/*
 * Builds the signal list of a sounding in two ways. FillSignalListFromConeInfo replaces the whole
 * list: the cone's signal set selects a table, and each entry is combined with a template that
 * supplies source channel, calculation, calibration and zero correction. The Create functions
 * append one display signal at a time through createDisplay, which asks GetChartPos for the chart
 * slot. Both ways read F_ConeSignals from the cone information, so that has to be filled first.
 * MainSettings is read while a signal from a set is built, so later changes of the settings do not
 * reach existing signals.
 */
#include "formats/ImportSignals.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/MainAppFields.h"

#include <initializer_list>
#include <memory>
#include <optional>

namespace {

using S = TSignalIdent;
using P = TGeoChartPosition;
using D = TDispPos;
using M = TMRVConeSignals;

// The cone files give colours as blue-green-red numbers ($FF0000 is blue); the chart layer takes
// red-green-blue.
constexpr TColor fromBgr(std::uint32_t bgr)
{
    // The lowest byte is red and the highest blue: 0xFF0000 gives RGB(0, 0, 255), and 0x0000FF
    // gives RGB(255, 0, 0).
    return RGB(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Expects a text marked with N_ and translates only the word; the unit is added afterwards, so it
// is the same in each language.
QString degreeCaption(const char *text)
{
    return _(text) + QString::fromUtf8(" [°]");
}

// ---------------------------------------------------------------------------------------------
// The cone signal sets.

enum class Tpl : std::uint8_t {
    // These are templates, not identities, and several give the same identity from another
    // channel: Qt_a and Qt_a5 give Qt_a, ires and ires2 give i_res, T3 and T5 give Temperature.
    qc,
    qc_a,
    fs,
    Rf,
    u2,
    Qst,
    Qt,
    Qt_a,
    Qt_a5,
    fs_a,
    ires,
    ix,
    iy,
    ires2,
    T3,
    T5,
    ffd1,
    ffd2,
    time,
    speed
};

// Where a signal goes when the SMP module takes chart room.
enum class SmpRule : std::uint8_t { None, NoPosWithSmp, Top3WithSmp };

// One signal of a set: the template and what differs from set to set. The entries are filled by
// position, so one that needs an SMP rule must spell out store as well.
struct SetEntry
{
    Tpl tpl;
    P pos;
    D disp;
    bool store = true;
    SmpRule smp = SmpRule::None;
};

// Names the setting that switches a zero correction on; zeroEnabled looks up its value when the
// signal is built.
enum class Zero : std::uint8_t { None, Qc, Fs, Qst, Qt, U };

// None gives false, so inclination, temperature and time are never zero-corrected through the
// settings.
bool zeroEnabled(Zero flag)
{
    const TMainSettings &s = *MainSettings;
    switch (flag) {
    case Zero::Qc:
        return s.qc_OffsetEnabled;
    case Zero::Fs:
        return s.fs_OffsetEnabled;
    case Zero::Qst:
        return s.Qst_OffsetEnabled;
    case Zero::Qt:
        return s.Qt_OffsetEnabled;
    case Zero::U:
        return s.u_OffsetEnabled;
    case Zero::None:
        break;
    }
    return false;
}

// A missing channel leaves the holder with the calibration it was constructed with, instead of
// overwriting that with null.
std::unique_ptr<TCalHolder> chanCal(const TChannelCalPtr &channel)
{
    auto holder = std::make_unique<TChanCal>();
    if (channel)
        holder->FChannelCal = channel;
    return holder;
}

// For calculations that need the calibrations of channels 1 and 2 together. Unlike chanCal it
// passes on a null channel as null.
template<class Holder> std::unique_ptr<TCalHolder> twoChannels(const TConeInfoObject &cone)
{
    auto holder = std::make_unique<Holder>();
    holder->FChannel1Cal = cone.F_Channel1Cal;
    holder->FChannel2Cal = cone.F_Channel2Cal;
    return holder;
}

// Everything of a template but the placement, which the set gives.
struct TemplateValues
{
    // templateValues fills this struct by position, so a field moved or inserted here shifts the
    // values in its return statements.
    S ident;
    TSignalSource source;
    TCalcMethod method;
    Zero zero1 = Zero::None;
    Zero zero2 = Zero::None;
    int maxFrom = 0; // channel whose full scale is the alarm limit; 0 for none
    TFormatId format;
    // Without a value the signal keeps the colour it was constructed with, as time and speed do.
    std::optional<TColor> colour;
    QString caption;
    std::unique_ptr<TCalHolder> holder;
};

// Turns a template into values without touching the sounding. The set is passed along because a
// few templates depend on it: CFIIP selects other inclination calculations, CT_A another colour
// for Qt_a, and CFIPT another source text for the inclination caption.
TemplateValues templateValues(Tpl tpl, const TCpt &ACpt, M set)
{
    using C = TCalcMethod;
    using Src = TSignalSource;
    using F = TFormatId;
    const TConeInfoObject &cone = ACpt.F_ConeInformation;
    const bool subtraction = cone.F_ConeType == TConeType::ctSubtraction;
    const bool twoAxisU = set == M::CFIIP;
    switch (tpl) {
    case Tpl::qc:
    case Tpl::qc_a:
        return {tpl == Tpl::qc ? S::qc : S::qc_a, Src::ch1, C::calcm1, Zero::Qc, Zero::Qc, 1,
            F::fi6_2, fromBgr(0xFF0000), QStringLiteral("qc   [MPa]"), chanCal(cone.F_Channel1Cal)};
    case Tpl::fs:
        // Calculation and holder depend on the same condition and must change together: calcm2
        // goes with the two-channel TChanSubfsCal, calcm1 with the single calibration of channel
        // 2.
        return {S::fs, Src::ch2, subtraction ? C::calcm2 : C::calcm1, Zero::Fs, Zero::Fs, 2,
            F::fi6_3, fromBgr(0x0000FF), QStringLiteral("fs   [MPa]"),
            subtraction ? twoChannels<TChanSubfsCal>(cone) : chanCal(cone.F_Channel2Cal)};
    case Tpl::Rf: {
        // The ratio needs both channels, and the cone type tells the calculation how channel 2 is
        // to be read. Types other than subtraction are passed as compression. The first zero
        // correction follows the fs setting and the second the qc setting.
        auto holder = std::make_unique<TChanRfCal>();
        holder->FChannel1Cal = cone.F_Channel1Cal;
        holder->FChannel2Cal = cone.F_Channel2Cal;
        holder->FConeType = subtraction ? TConeType::ctSubtraction : TConeType::ctCompression;
        return {S::Rf, Src::ch2, C::calcm4, Zero::Fs, Zero::Qc, 0, F::fi6_2, fromBgr(0),
            QStringLiteral("Rf [%]"), std::move(holder)};
    }
    case Tpl::u2:
        return {S::u2, Src::ch3, C::calcm9, Zero::U, Zero::U, 3, F::fi6_3, fromBgr(0x008000),
            QStringLiteral("u    [MPa]"), chanCal(cone.F_Channel3Cal)};
    case Tpl::Qst:
        return {S::Qst, Src::ch2, C::calcm1, Zero::Qst, Zero::Qst, 2, F::fi6_1, fromBgr(0x0000FF),
            QStringLiteral("Qst   [kN]"), chanCal(cone.F_Channel2Cal)};
    case Tpl::Qt:
        return {S::Qt, Src::ch2, C::calcm5, Zero::Fs, Zero::Fs, 2, F::fi6_1, fromBgr(0x008000),
            QStringLiteral("Qt Mech. [kN]"), twoChannels<TChanQtCal>(cone)};
    // Red in CT_A and green elsewhere, as in CFT_A, where fs_a is already red.
    case Tpl::Qt_a:
        return {S::Qt_a, Src::ch2, C::calcm18, Zero::Qst, Zero::Qst, 2, F::fi6_1,
            fromBgr(set == M::CT_A ? 0x0000FF : 0x008000), QStringLiteral("Qt Mech. [kN]"),
            chanCal(cone.F_Channel2Cal)};
    case Tpl::Qt_a5:
        return {S::Qt_a, Src::ch5, C::calcm15, Zero::Qt, Zero::Qt, 5, F::fi6_2, fromBgr(0x00FF00),
            QStringLiteral("Qt Mech. [kN]"), chanCal(cone.F_Channel5Cal)};
    case Tpl::fs_a:
        return {S::fs_a, Src::ch1, C::calcm17, Zero::Qst, Zero::Qst, 2, F::fi6_3, fromBgr(0x0000FF),
            QStringLiteral("fs   [MPa]"), chanCal(cone.F_Channel1Cal)};
    case Tpl::ires:
        return {S::i_res, Src::ch4, C::calcm3, Zero::None, Zero::None, 4, F::fi6_1,
            fromBgr(0xFF00FF),
            set == M::CFIPT ? _("Inclination [°]") : degreeCaption(N_("Inclination")),
            chanCal(cone.F_Channel4Cal)};
    case Tpl::ix:
        return {S::i_x, Src::ch4, twoAxisU ? C::calcm66 : C::calcm6, Zero::None, Zero::None, 4,
            F::fi6_1, fromBgr(0x808000), degreeCaption(N_("Inclination X")),
            chanCal(cone.F_Channel4Cal)};
    // Reads channel 5 but takes calibration and limit from channel 4, as ix does; ires2 follows
    // the same pattern, so the axes and their resultant share one calibration.
    case Tpl::iy:
        return {S::i_y, Src::ch5, twoAxisU ? C::calcm77 : C::calcm7, Zero::None, Zero::None, 4,
            F::fi6_1, fromBgr(0x800080), degreeCaption(N_("Inclination Y")),
            chanCal(cone.F_Channel4Cal)};
    case Tpl::ires2:
        return {S::i_res, Src::ch5, twoAxisU ? C::calcm88 : C::calcm8, Zero::None, Zero::None, 4,
            F::fi6_1, fromBgr(0xFF00FF), degreeCaption(N_("Inclination")),
            chanCal(cone.F_Channel4Cal)};
    // For the set in which channel 3 carries the temperature, CFIT. In CFIPT that channel holds
    // u2, so T5 reads channel 5 instead; T5 also names no channel for the limit, so the default
    // maximum stays.
    case Tpl::T3:
        return {S::Temperature, Src::ch3, C::calcm15, Zero::None, Zero::None, 3, F::fi6_3,
            fromBgr(0x008000), _("Temp. [°C]"), chanCal(cone.F_Channel3Cal)};
    case Tpl::T5:
        return {S::Temperature, Src::ch5, C::calcm15, Zero::None, Zero::None, 0, F::fi6_1,
            fromBgr(0x008000), _("Temp. [°C]"), chanCal(cone.F_Channel5Cal)};
    case Tpl::ffd1:
        return {S::ffd_signal1, Src::ch3, C::calcm16, Zero::None, Zero::None, 2, F::fi6_2,
            fromBgr(0x008000), QStringLiteral("FFD1  [mV]"), chanCal(cone.F_Channel3Cal)};
    case Tpl::ffd2:
        return {S::ffd_signal2, Src::ch5, C::calcm16, Zero::None, Zero::None, 2, F::fi6_2,
            fromBgr(0x00FF00), QStringLiteral("FFD2  [mV]"), chanCal(cone.F_Channel5Cal)};
    // Time and speed come from the time and position source, not from a cone channel, so they have
    // no calibration holder, limit or colour.
    case Tpl::time:
        return {S::SampleTime, Src::timepos, C::calcm13, Zero::None, Zero::None, 0, F::fi6_2,
            std::nullopt, _("Sample time   [Sec]"), nullptr};
    case Tpl::speed:
        return {S::SoudingSpeed, Src::timepos, C::calcm14, Zero::None, Zero::None, 0, F::fi6_2,
            std::nullopt, _("Speed   [cm/s]"), nullptr};
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return {};
}

// Gives the chart position, which two of the rules change while UseSMP is on. The inclination of
// CFI moves from Bottom2 to Top3, which is free there because Rf sits on Top2. In CFIP Rf holds
// Top3, so the inclination gets no chart.
P placement(const SetEntry &entry)
{
    switch (entry.smp) {
    case SmpRule::NoPosWithSmp:
        return MainSettings->UseSMP ? P::NoPos : entry.pos;
    case SmpRule::Top3WithSmp:
        return MainSettings->UseSMP ? P::Top3 : entry.pos;
    case SmpRule::None:
        break;
    }
    return entry.pos;
}

// Joins the three inputs of a signal: the template's values, the set's placement and the current
// settings. The signal is added last, so the sounding receives it complete.
void addFromTemplate(TCpt &ACpt, const SetEntry &entry, M set)
{
    TemplateValues v = templateValues(entry.tpl, ACpt, set);
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = v.ident;
    signal->FStore = entry.store;
    signal->FSignalSource = v.source;
    // Two-axis inclination never has a chart of its own: the resultant has.
    signal->FGeoChartPosition =
        (entry.tpl == Tpl::ix || entry.tpl == Tpl::iy) ? P::NoPos : placement(entry);
    signal->FCalcMethod = v.method;
    signal->FZeroCorValue1 = zeroEnabled(v.zero1);
    signal->FZeroCorValue2 = zeroEnabled(v.zero2);
    // Without a calibration for that channel the signal keeps its default maximum, which is also
    // passed to SingleOr as the fallback.
    if (const TChannelCalPtr channel = ACpt.F_ConeInformation.ChannelCal(v.maxFrom))
        signal->FMaxValue = rtl::SingleOr(channel->FMaxValue, signal->FMaxValue);
    signal->FFormatId = v.format;
    if (v.colour)
        signal->FColor = *v.colour;
    signal->FDispPos = entry.disp;
    signal->FSignalUnitStr = v.caption;
    // Hands the holder over to the signal; v.holder is empty from here on.
    signal->FCalDataPoint = std::move(v.holder);
    ACpt.AddSignal(signal);
}

// Selects the table of a set. An initializer_list does not own its elements, so the tables must
// stay static: a local one would lose its array on return and the caller would loop over dead
// memory. The order of the entries becomes the order in which the signals are added.
std::initializer_list<SetEntry> setEntries(M set)
{
    using T = Tpl;
    // Marks signals that are shown but not stored: Rf, the resultant of two axes, the speed, and
    // Qt in the CT_C set. GetColCount counts only stored signals, so changing this flag changes
    // the columns of a file.
    constexpr auto noStore = false;
    constexpr auto smpNoPos = SmpRule::NoPosWithSmp;
    constexpr auto smpTop3 = SmpRule::Top3WithSmp;
    static const std::initializer_list<SetEntry> none {};
    static const std::initializer_list<SetEntry> c {{T::qc, P::Top1, D::dp3},
        {T::time, P::NoPos, D::dpna}, {T::speed, P::NoPos, D::dpna, noStore}};
    static const std::initializer_list<SetEntry> ct_c {{T::qc_a, P::Top1, D::dp3},
        {T::Qst, P::Bottom1, D::dp4}, {T::Qt, P::Bottom2, D::dp5, noStore},
        {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> m10c {
        {T::qc_a, P::Top1, D::dp3}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> ct_a {
        {T::qc_a, P::Top1, D::dp3}, {T::Qt_a, P::Bottom1, D::dp4}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cft_a {{T::qc_a, P::Top1, D::dp3},
        {T::Qt_a, P::Bottom1, D::dp4}, {T::fs_a, P::Top2, D::dp3}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cf {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::Rf, P::Top2, D::dp5, noStore},
        {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfit {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ires, P::Bottom2, D::dp6, true, smpNoPos},
        {T::T3, P::Top2, D::dp5}, {T::Rf, P::Top3, D::dp7, noStore}, {T::time, P::NoPos, D::dpna}};
    // With two axes, x and y are stored without a chart, while the resultant is charted but not
    // stored. The same holds for cfiip and cfii.
    static const std::initializer_list<SetEntry> cii {{T::qc, P::Top1, D::dp3},
        {T::ix, P::NoPos, D::dp5}, {T::iy, P::NoPos, D::dp6},
        {T::ires2, P::Bottom1, D::dp7, noStore}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> ci {
        {T::qc, P::Top1, D::dp3}, {T::ires, P::Bottom1, D::dp5}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfi {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ires, P::Bottom2, D::dp5, true, smpTop3},
        {T::Rf, P::Top2, D::dp6, noStore}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfip {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ires, P::Bottom2, D::dp6, true, smpNoPos},
        {T::u2, P::Top2, D::dp5}, {T::Rf, P::Top3, D::dp7, noStore}, {T::time, P::NoPos, D::dpna}};
    // With the SMP module both the inclination and the temperature give up their charts on the
    // bottom row; their values are still stored.
    static const std::initializer_list<SetEntry> cfipt {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ires, P::Bottom2, D::dp6, true, smpNoPos},
        {T::u2, P::Top2, D::dp5}, {T::T5, P::Bottom3, D::dp8, true, smpNoPos},
        {T::Rf, P::Top3, D::dp7, noStore}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfp {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::u2, P::Top2, D::dp5}, {T::Rf, P::Top3, D::dp6, noStore},
        {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfiip {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ix, P::NoPos, D::dp6}, {T::iy, P::NoPos, D::dp7},
        {T::ires2, P::Bottom2, D::dp8, noStore, smpNoPos}, {T::u2, P::Top2, D::dp5},
        {T::Rf, P::Top3, D::dpna, noStore}, {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfii {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ix, P::NoPos, D::dp5}, {T::iy, P::NoPos, D::dp6},
        {T::ires2, P::Bottom2, D::dp7, noStore, smpTop3}, {T::Rf, P::Top2, D::dp8, noStore},
        {T::time, P::NoPos, D::dpna}};
    static const std::initializer_list<SetEntry> cfd {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::Rf, P::Top2, D::dp6, noStore},
        {T::time, P::NoPos, D::dpna}, {T::ffd1, P::Top3, D::dp7}, {T::ffd2, P::Bottom2, D::dp8}};
    // Channel 3 is taken by u2, so the total force comes from channel 5 through Qt_a5.
    static const std::initializer_list<SetEntry> cfipf {{T::qc, P::Top1, D::dp3},
        {T::fs, P::Bottom1, D::dp4}, {T::ires, P::Bottom2, D::dp6, true, smpNoPos},
        {T::Rf, P::Top3, D::dp7, noStore}, {T::time, P::NoPos, D::dpna}, {T::u2, P::Top2, D::dp5},
        {T::Qt_a5, P::Bottom3, D::dp8, true, smpNoPos}};
    switch (set) {
    case M::C:
        return c;
    case M::CT_C:
        return ct_c;
    case M::M10C:
        return m10c;
    case M::CT_A:
        return ct_a;
    case M::CFT_A:
        return cft_a;
    case M::CF:
        return cf;
    case M::CFIT:
        return cfit;
    case M::CII:
        return cii;
    case M::CI:
        return ci;
    case M::CFI:
        return cfi;
    case M::CFIP:
        return cfip;
    case M::CFIPT:
        return cfipt;
    case M::CFP:
        return cfp;
    case M::CFIIP:
        return cfiip;
    case M::CFII:
    case M::CFIIT:
        return cfii;
    case M::CFD:
        return cfd;
    case M::CFIPF:
        return cfipf;
    // A set without a table yields no entries, which leaves the sounding with an empty signal
    // list.
    default:
        return none;
    }
}

// ---------------------------------------------------------------------------------------------
// Chart slots of the display-only signals.

struct Slot
{
    // The lists in a slot refer to temporary arrays. They live as long as the call to slotOf, so
    // pass a table directly as the argument and do not keep a Slot for later.
    std::initializer_list<S> idents;
    P pos;
};

// The first slot that lists the identity wins. An identity that is not listed gets NoPos and so no
// chart. Whether another signal already occupies the slot is not checked.
P slotOf(S ident, std::initializer_list<Slot> table)
{
    for (const Slot &slot : table)
        for (S candidate : slot.idents)
            if (candidate == ident)
                return slot.pos;
    return P::NoPos;
}

// The display-only signal every member of the family starts from.
struct Display
{
    // What a Create function specifies. An empty source or display position leaves the default of
    // TSignal in place.
    S ident;
    QString caption;
    std::optional<TColor> colour; // none: the catalogue's colour
    TFormatId format;
    std::optional<TSignalSource> source;
    std::optional<TDispPos> disp;
};

// The common path of the Create functions. It sets neither a calibration holder nor zero
// corrections, and FStore keeps its default. The returned pointer does not own the signal: use it
// only while the sounding still holds that signal in its list.
TSignal *createDisplay(TCpt &ACpt, const Display &d)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = d.ident;
    // The identity has to be set before this line, because GetChartPos looks up the slot by it;
    // SetSignalColor below also receives the signal to choose a colour.
    signal->FGeoChartPosition = GetChartPos(ACpt, *signal);
    signal->FSignalUnitStr = d.caption;
    // Display signals all get calcm10 instead of the channel calculations that the set templates
    // use.
    signal->FCalcMethod = TCalcMethod::calcm10;
    if (d.colour)
        signal->FColor = *d.colour;
    else
        SetSignalColor(*signal);
    signal->FFormatId = d.format;
    if (d.source)
        signal->FSignalSource = *d.source;
    if (d.disp)
        signal->FDispPos = *d.disp;
    ACpt.AddSignal(signal);
    return signal.get();
}

// Red and blue are equal here, so the byte order makes no difference.
constexpr TColor Purple = fromBgr(0x800080);

// The three pore pressures differ only in identity. GetChartPos also puts them in one slot, Top2,
// so two of them in one sounding share a chart position.
TSignal *createPorePressure(TCpt &ACpt, S ident)
{
    return createDisplay(ACpt,
        {ident, QStringLiteral("u    [MPa]"), fromBgr(0x008000), TFormatId::fi6_3,
            TSignalSource::ch3, D::dp5});
}

// For signals whose caption comes from the catalogue. Source and display position stay at their
// defaults; passing no colour selects the catalogue's.
TSignal *createFromCatalogue(TCpt &ACpt, S ident, std::optional<TColor> colour, TFormatId format)
{
    return createDisplay(ACpt, {ident, GetSignalUnitString(ident), colour, format, {}, {}});
}

} // namespace

// Removes the existing signals first, so pointers returned earlier by Create functions must not be
// used after this call. Calling it again does not add duplicates.
void FillSignalListFromConeInfo(TCpt &ACpt)
{
    ACpt.ClearSignalList();
    const M set = ACpt.F_ConeInformation.F_ConeSignals;
    for (const SetEntry &entry : setEntries(set))
        addFromTemplate(ACpt, entry, set);
}

// Uses only the signal's identity and the cone's set. It does not look at UseSMP, so unlike
// placement it never moves a signal for the module. It also has slots for identities that no set
// table contains, such as Qt_Hydr.
TGeoChartPosition GetChartPos(const TCpt &ACpt, const TSignal &ASignal)
{
    const S id = ASignal.FSignalIdent;
    switch (ACpt.F_ConeInformation.F_ConeSignals) {
    case M::C:
        return slotOf(id,
            {{{S::qc, S::qc_a}, P::Top1}, {{S::Qt_Hydr}, P::Bottom1}, {{S::ffd_signal1}, P::Top2},
                {{S::ffd_signal2}, P::Bottom2}});
    case M::CT_C:
        return slotOf(
            id, {{{S::qc, S::qc_a}, P::Top1}, {{S::Qst}, P::Bottom1}, {{S::Qt}, P::Bottom2}});
    case M::M10C:
        return slotOf(id, {{{S::qc_a}, P::Top1}});
    case M::CT_A:
        return slotOf(id, {{{S::qc, S::qc_a}, P::Top1}, {{S::Qt_a, S::Qt}, P::Bottom1}});
    // Rf stays on Top2 as in the set table, which leaves Bottom2 for Qt_Hydr and the third pair
    // for the FFD signals.
    case M::CF:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs, S::fs_SubCone}, P::Bottom1}, {{S::Rf}, P::Top2},
                {{S::Qt_Hydr}, P::Bottom2}, {{S::ffd_signal1}, P::Top3},
                {{S::ffd_signal2}, P::Bottom3}});
    case M::CII:
    case M::CI:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::i_res}, P::Bottom1}, {{S::Qt_Hydr}, P::Bottom2},
                {{S::ffd_signal1}, P::Top2}, {{S::ffd_signal2}, P::Top3}});
    // ffd_signal1 and Aux1 share Bottom3, so a sounding with both has two signals on one position.
    case M::CFI:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::i_res}, P::Bottom2},
                {{S::Rf}, P::Top2}, {{S::Qt_Hydr}, P::Top3},
                {{S::ffd_signal1, S::Aux1}, P::Bottom3}});
    case M::CFIP:
    case M::CFIIP:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::u1, S::u2, S::u3}, P::Top2},
                {{S::i_res}, P::Bottom2}, {{S::Rf}, P::Top3}, {{S::ffd_signal1}, P::Bottom3}});
    // Differs from CFIP in the last slot only: Bottom3 holds the temperature instead of
    // ffd_signal1.
    case M::CFIPT:
    case M::CFIIPT:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::u1, S::u2, S::u3}, P::Top2},
                {{S::i_res}, P::Bottom2}, {{S::Rf}, P::Top3}, {{S::Temperature}, P::Bottom3}});
    case M::CFP:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::u1, S::u2, S::u3}, P::Top2},
                {{S::Rf}, P::Top3}});
    case M::CFII:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::i_res}, P::Bottom2},
                {{S::Rf}, P::Top2}, {{S::Qt_Hydr}, P::Top3}, {{S::ffd_signal1}, P::Bottom3}});
    // Rf sits on Top3 here, against Top2 in CFII, and Top2 stays free.
    case M::CFIIT:
        return slotOf(id,
            {{{S::qc}, P::Top1}, {{S::fs}, P::Bottom1}, {{S::i_res}, P::Bottom2},
                {{S::Rf}, P::Top3}, {{S::Temperature}, P::Bottom3}});
    // In a set without a case, each identity gets NoPos.
    default:
        return P::NoPos;
    }
}

// Same channel, colour and format as the set template for qc, but without its calibration and zero
// correction.
TSignal *Create_qc(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::qc, QStringLiteral("qc   [MPa]"), fromBgr(0xFF0000), TFormatId::fi6_2,
            TSignalSource::ch1, {}});
}

TSignal *Create_fs(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::fs, QStringLiteral("fs   [MPa]"), fromBgr(0x0000FF), TFormatId::fi6_3,
            TSignalSource::ch2, {}});
}

TSignal *Create_Qst(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::Qst, QStringLiteral("Qst   [kN]"), fromBgr(0x0000FF), TFormatId::fi6_3,
            TSignalSource::ch2, {}});
}

TSignal *Create_Qt(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::Qt, QStringLiteral("Qt Mech. [kN]"), fromBgr(0x008000), TFormatId::fi6_3,
            TSignalSource::ch2, {}});
}

// Makes a Qt_Hydr signal. GetChartPos has a slot for it in C, CF, CII, CI, CFI and CFII; in other
// sets it has no chart.
TSignal *Create_Qtsens(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::Qt_Hydr, QStringLiteral("Qt Hydr.[kN]"), fromBgr(0x008000), TFormatId::fi6_3,
            TSignalSource::ch8, {}});
}

// An example of a mixed colour: 0xF0CAA6 is red 166, green 202 and blue 240.
TSignal *Create_ffd1(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::ffd_signal1, QStringLiteral("ffd1 [mV]"), fromBgr(0xF0CAA6), TFormatId::fi6_3,
            TSignalSource::ch7, {}});
}

TSignal *Create_ffd2(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::ffd_signal2, QStringLiteral("ffd2 [mV]"), fromBgr(0x00FF00), TFormatId::fi6_3,
            TSignalSource::ch8, {}});
}

// Names no source, whereas the set template for Rf reads channel 2; the signal keeps its default.
TSignal *Create_rf(TCpt &ACpt)
{
    return createDisplay(
        ACpt, {S::Rf, QStringLiteral("Rf [%]"), fromBgr(0), TFormatId::fi6_2, {}, {}});
}

TSignal *Create_u1(TCpt &ACpt)
{
    return createPorePressure(ACpt, S::u1);
}

TSignal *Create_u2(TCpt &ACpt)
{
    return createPorePressure(ACpt, S::u2);
}

TSignal *Create_u3(TCpt &ACpt)
{
    return createPorePressure(ACpt, S::u3);
}

// The caption is not translated here, unlike that of the set templates, and the colour is dark red
// instead of green.
TSignal *Create_Temp(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::Temperature, QString::fromUtf8("Temp. [°C]"), fromBgr(0x000080), TFormatId::fi6_3,
            TSignalSource::ch6, D::dp5});
}

// No case of GetChartPos lists Temperature_EC, so this signal starts without a chart. A caller
// that wants one has to set the position through the returned pointer.
TSignal *Create_Temp_EC(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::Temperature_EC, QString::fromUtf8("Temp. EC [°C]"), fromBgr(0x000080), TFormatId::fi6_3,
            TSignalSource::CH10, D::dp5});
}

TSignal *Create_inc_res(TCpt &ACpt)
{
    return createDisplay(
        ACpt, {S::i_res, _("Inclination [°]"), fromBgr(0xFF00FF), TFormatId::fi6_1, {}, {}});
}

// The x and y inclinations have no slot in GetChartPos, so both get NoPos, the same result that
// addFromTemplate forces for the axes of a set.
TSignal *Create_inc_x(TCpt &ACpt)
{
    return createDisplay(ACpt,
        {S::i_x, _("Inclination X [°]"), fromBgr(0x808000), TFormatId::fi6_1, TSignalSource::ch4,
            {}});
}

TSignal *Create_inc_y(TCpt &ACpt)
{
    return createDisplay(
        ACpt, {S::i_y, _("Inclination Y [°]"), Purple, TFormatId::fi6_1, TSignalSource::ch5, {}});
}

// SampleTime has no slot in GetChartPos either, so the signal is present in the list but not on a
// chart.
TSignal *Create_time(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::SampleTime, Purple, TFormatId::fi6_3);
}

TSignal *Create_Er_up(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::Er_up, Purple, TFormatId::fi6_2);
}

TSignal *Create_Er_lo(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::Er_lo, Purple, TFormatId::fi6_2);
}

// Passes no colour, so SetSignalColor decides; the upper and lower sensors are both purple. The
// conductivity functions below make the same distinction.
TSignal *Create_Er_ave(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::Er_ave, std::nullopt, TFormatId::fi6_2);
}

TSignal *Create_CondAve(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::conducave, std::nullopt, TFormatId::fi6_3);
}

TSignal *Create_CondUp(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::conducUp, Purple, TFormatId::fi6_3);
}

TSignal *Create_CondLo(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::conducLo, Purple, TFormatId::fi6_3);
}

// The caption set here is also the column name that the GEF table gives to Aux1. The column's unit
// is read from FUnitStr, which this path does not set. Only CFI has a chart slot for it, Bottom3.
TSignal *Create_Aux1(TCpt &ACpt)
{
    return createFromCatalogue(ACpt, S::Aux1, Purple, TFormatId::fi6_1);
}

// The general form for any identity: caption, colour and number format all follow from Ident,
// where the functions above fix the format themselves.
TSignal *CreateCatalogueSignal(TCpt &ACpt, TSignalIdent Ident)
{
    return createFromCatalogue(ACpt, Ident, std::nullopt, GetFormatID(Ident));
}
