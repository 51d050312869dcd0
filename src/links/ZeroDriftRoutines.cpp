/*
 * Works out how far a cone's zero readings have drifted, as a share of the channel's calibration
 * output, and formats zero values as text. The percentage helpers turn whatever can't be computed
 * into a value over both limits, so a gap in the calibration raises a warning instead of passing
 * unnoticed. CheckZeroDrift and CheckZeroDriftDuringTest gather one message line per signal over
 * its limit and show a dialog only when there is at least one. The text routines at the end are
 * separate from the checks: they join a converted number and a unit.
 */
#include "links/ZeroDriftRoutines.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"

#include <cmath>
#include <optional>

namespace {

// Must stay above ZeroDriftLimitStart (2) and ZeroDriftLimitDuring (1), because appendWhenOver
// reports this value only by comparing it with the limit.
constexpr double CannotCompute = 100.0;

// A percentage that could not be computed (a division by zero, a missing point) fails the check.
double percentOrFail(double percent)
{
    // Dividing by a zero output gives infinity or NaN; both become 100 here, so the message shows
    // an ordinary number.
    return std::isfinite(percent) ? percent : CannotCompute;
}

// The calibration output a drift is a share of, by calibration type; none for the other types.
std::optional<double> calibrationOutput(TCaltype Caltype, const TChannelCal &C)
{
    switch (Caltype) {
    case TCaltype::ctLine:
    case TCaltype::ctPolynomial:
        return C.FCalValue;
    case TCaltype::ct10Points:
        return C.GetCalValuesOutput(10);
    default:
        // No output means percentOfOutput answers 100, so a signal with another calibration type
        // is reported, not skipped.
        return std::nullopt;
    }
}

// |millivolts x 100 / output| for the signal's calibration type, 100 when it cannot be computed.
double percentOfOutput(double millivolts, TCaltype Caltype, const TChannelCal *C)
{
    if (!C)
        return CannotCompute;
    try {
        // The lookup stays inside the try block: an rtl::Exception raised here ends as 100 percent
        // and does not break off the whole check.
        const std::optional<double> output = calibrationOutput(Caltype, *C);
        if (!output)
            return CannotCompute;
        // The sign is dropped, so drift in either direction counts. With an output of 10, a shift
        // of -0.3 mV gives |-0.3 x 100 / 10| = 3 percent, over the start limit of 2.
        return percentOrFail(std::abs(millivolts * 100.0 / *output));
    } catch (const rtl::Exception &) {
        return CannotCompute;
    }
}

const TChanCal *chanCal(const TSignal &ASignal)
{
    // Null both for a signal without calibration data and for one with another kind of holder;
    // callers use that to choose their path.
    return dynamic_cast<const TChanCal *>(ASignal.FCalDataPoint.get());
}

const TChanSubfsCal *subfsCal(const TSignal &ASignal)
{
    return dynamic_cast<const TChanSubfsCal *>(ASignal.FCalDataPoint.get());
}

// The start drift of a friction signal: a subtraction cone's friction comes from its second
// channel; other holders are not checked.
double fsDriftStart(const TSignal &ASignal)
{
    if (chanCal(ASignal))
        return CalPersentageDriftStart(ASignal);
    // The second channel's own zero and FCalValue are used here whatever FCaltype says, unlike
    // CalPersentageDriftDuring, which picks the output by type for this holder too.
    if (const TChanSubfsCal *holder = subfsCal(ASignal)) {
        const TChannelCal *C2 = holder->FChannel2Cal.get();
        if (!C2)
            return CannotCompute;
        return percentOrFail(
            std::abs((ASignal.FZeroValue1Start_mv - C2->FZeroCalValue) * 100.0 / C2->FCalValue));
    }
    return 0;
}

// Appends the line of one signal when its drift is over the limit.
void appendWhenOver(QString &message, double percent, double limit, const char *label)
{
    // The limit itself still passes: exactly 2.00 at the start gives no line. NaN needs its own
    // test because every ordering comparison with it is false. The label arrives untranslated,
    // marked with N_ for the translation catalogue, and is translated here.
    if (percent > limit || std::isnan(percent))
        message += _(label) +
            rtl::FloatToStrF(percent, rtl::TFloatFormat::ffFixed, 5, 2, rtl::UserFormatSettings()) +
            QStringLiteral(" %\n");
}

} // namespace

double CalPersentageDriftStart(const TSignal &ASignal)
{
    // A subtraction holder has no place here and gives 100; friction signals of that kind go
    // through fsDriftStart instead.
    const TChanCal *holder = chanCal(ASignal);
    if (!holder || !holder->FChannelCal)
        return CannotCompute;
    const TChannelCal &C = *holder->FChannelCal;
    return percentOfOutput(ASignal.FZeroValue1Start_mv - C.FZeroCalValue, ASignal.FCaltype, &C);
}

double CalPersentageDriftDuring(const TSignal &ASignal)
{
    // The cast makes the subtraction run in double. Only the two readings of this test matter
    // here; the calibration's zero plays no part, just its output as the divisor.
    const double drift = double(ASignal.FZeroValue1Start_mv) - ASignal.FZeroValue1End_mv;
    if (const TChanCal *holder = chanCal(ASignal))
        return percentOfOutput(drift, ASignal.FCaltype, holder->FChannelCal.get());
    if (const TChanSubfsCal *holder = subfsCal(ASignal))
        return percentOfOutput(drift, ASignal.FCaltype, holder->FChannel2Cal.get());
    // A signal with neither holder counts as over the limit here, whereas fsDriftStart returns 0
    // for it.
    return CannotCompute;
}

bool CheckZeroDrift(const TCpt *ACpt)
{
    QString message;
    const auto checkChanCal = [&](TSignalIdent ident, const char *label) {
        const TSignal *signal = GetASignal(ACpt, ident);
        // Signals that are absent or have no single-channel holder are skipped without a line, so
        // CalPersentageDriftStart answers 100 here only for a holder whose calibration is missing
        // or unusable.
        if (signal && chanCal(*signal))
            appendWhenOver(message, CalPersentageDriftStart(*signal), ZeroDriftLimitStart, label);
    };
    const auto checkFriction = [&](TSignalIdent ident) {
        if (const TSignal *signal = GetASignal(ACpt, ident))
            appendWhenOver(message, fsDriftStart(*signal), ZeroDriftLimitStart,
                N_("Zero drift too high for fs: "));
    };

    checkChanCal(TSignalIdent::qc, N_("Zero drift too high for qc (E): "));
    checkChanCal(TSignalIdent::qc_a, N_("Zero drift too high for qc (M): "));
    checkFriction(TSignalIdent::fs);
    checkFriction(TSignalIdent::fs_SubCone);
    checkChanCal(TSignalIdent::Qt, N_("Zero drift too high for Qt: "));
    checkChanCal(TSignalIdent::Qt_a, N_("Zero drift too high for Qt: "));
    // The pore pressure only counts for the test type that asks for it.
    if (ACpt && ACpt->F_Test_type == QLatin1String("TE2"))
        checkChanCal(TSignalIdent::u2, N_("Zero drift too high for u: "));

    if (message.isEmpty())
        return true;
    message += _("Press <Abort> to stop the test or <Ignore> to proceed.");
    const int answer = vcl::MessageDlg(message, vcl::TMsgDlgType::mtWarning,
        {vcl::TMsgDlgBtn::mbAbort, vcl::TMsgDlgBtn::mbIgnore});
    // Only Abort stops the test; any other answer from the dialog counts as going on.
    return answer != vcl::mrAbort;
}

bool CheckZeroDriftDuringTest(const TCpt *ACpt)
{
    QString message;
    const auto checkSignal = [&](TSignalIdent ident, const char *label) {
        if (const TSignal *signal = GetASignal(ACpt, ident))
            appendWhenOver(message, CalPersentageDriftDuring(*signal), ZeroDriftLimitDuring, label);
    };

    // Every signal found is checked, whatever its holder, and u2 counts for all test types, not
    // just TE2 as at the start.
    checkSignal(TSignalIdent::qc, N_("Zero drift too high during test for qc (E): "));
    checkSignal(TSignalIdent::qc_a, N_("Zero drift too high during test for qc (M): "));
    checkSignal(TSignalIdent::fs, N_("Zero drift too high during test for fs: "));
    checkSignal(TSignalIdent::fs_SubCone, N_("Zero drift too high during test for fs: "));
    checkSignal(TSignalIdent::Qt, N_("Zero drift too high during test for Qt: "));
    checkSignal(TSignalIdent::Qt_a, N_("Zero drift too high during test for Qt: "));
    checkSignal(TSignalIdent::u2, N_("Zero drift too high during test for u: "));

    if (message.isEmpty())
        return true;
    message += _("Press <OK> to proceed.");
    vcl::MessageDlg(message, vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
    // The false result only tells the caller that a drift was reported; the dialog offers no
    // choice.
    return false;
}

namespace {

// The unit after a zero text, by quantity.
QString zeroUnit(const TSignal &ASignal)
{
    using enum TSignalIdent;
    switch (ASignal.FSignalIdent) {
    case qc:
    case qc_a:
    case fs:
    case fs_SubCone:
    case u1:
    case u2:
    case u3:
        return QStringLiteral(" MPa");
    case Qt_a:
    case Qt_Hydr:
    case Qst:
    case Qt:
        return QStringLiteral(" kN");
    case Temperature:
        return QStringLiteral(" °C");
    case i_res:
    case i_x:
    case i_y:
        return QStringLiteral(" °");
    case Aux1:
    case Aux2:
    case MagX:
    case MagY:
    case MagZ:
    case MagX2:
    case MagY2:
    case MagZ2:
        return QLatin1Char(' ') + ASignal.FUnitStr;
    case ffd_signal1:
    case ffd_signal2:
        return QStringLiteral(" mV");
    default:
        // Other quantities get no unit, so their text is the number alone.
        return {};
    }
}

// Six significant digits with the signal's decimals; the two finest formats show no number.
QString zeroNumber(const TSignal &ASignal, double engValue, const rtl::TFormatSettings &Settings)
{
    // The format's ordinal is used directly as the number of decimals: ordinal 3 shows 1.23456 as
    // 1.235. Reordering that enumeration would change these texts. From ordinal 5 the number is
    // empty and only the unit remains.
    const int decimals = static_cast<int>(ASignal.FFormatId);
    if (decimals > 4)
        return {};
    return rtl::FloatToStrF(engValue, rtl::TFloatFormat::ffFixed, 6, decimals, Settings);
}

} // namespace

QString CalcSignalZeroBeforeTest(
    const TSignal &ASignal, double Value, const rtl::TFormatSettings &Settings)
{
    return zeroNumber(ASignal, GetDifZeroToCalVal(&ASignal, Value), Settings) + zeroUnit(ASignal);
}

QString CalcSignalZeroAfterTest(
    const TSignal &ASignal, double Value, const rtl::TFormatSettings &Settings)
{
    // Both zeros go through the same conversion, so the texts before and after the test can be
    // compared directly.
    return CalcSignalZeroBeforeTest(ASignal, Value, Settings);
}

QString CalcSignalZeroDriftDuringTest(
    const TSignal &ASignal, double Value, const rtl::TFormatSettings &Settings)
{
    // A drift is a difference between readings, so it has its own conversion,
    // GetDriftDuringTestVal, in place of the one used for a single zero.
    return zeroNumber(ASignal, GetDriftDuringTestVal(&ASignal, Value), Settings) +
        zeroUnit(ASignal);
}
