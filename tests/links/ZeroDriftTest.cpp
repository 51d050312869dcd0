/*
 * Checks how far a signal's zero has moved from its calibration and during a test, and how that is
 * reported. The helpers build signals from a calibration holder and the zeros in millivolts before
 * and after the test. The first tests compute the drift as a percentage of the calibration output,
 * the next ones put such signals in a record and check which of them lead to a warning, and the
 * last ones convert a zero to text with its unit. The expected dialogs must be scripted before a
 * check runs, and the user format must be fixed first because the messages contain formatted
 * numbers.
 */
#include "links/ZeroDriftRoutines.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/RecordFixtures.h"
#include "support/ScopedUserFormat.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using recordtest::makeSignal;

// A single-channel holder: calibration zero and output, and point 10 of a ten-point curve.
std::unique_ptr<TChanCal> chanCal(double zeroCal, double calValue, double point10 = 1)
{
    // TChanCal brings its channel with it, so the fields can be set at once. The default of 1 for
    // point 10 is far from the usual output of 50: a straight line that wrongly used point 10
    // would give 150 % for 1.5 mV and not 3 %.
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FZeroCalValue = zeroCal;
    holder->FChannelCal->FCalValue = calValue;
    holder->FChannelCal->SetCalValuesOutput(10, point10);
    return holder;
}

// A subtraction holder whose second channel has this zero and output.
std::unique_ptr<TChanSubfsCal> subfsCal(double zeroCal, double calValue)
{
    // Both channels have to be created here before use. The first keeps its defaults, so a routine
    // that read it by mistake would miss the expected percentage.
    auto holder = std::make_unique<TChanSubfsCal>();
    holder->FChannel1Cal = std::make_shared<TChannelCal>();
    holder->FChannel2Cal = std::make_shared<TChannelCal>();
    holder->FChannel2Cal->FZeroCalValue = zeroCal;
    holder->FChannel2Cal->FCalValue = calValue;
    return holder;
}

// The signal takes over the holder. A null holder is allowed and stands for a signal without
// calibration.
TSignalPtr signalWith(TSignalIdent ident, std::unique_ptr<TCalHolder> holder, float start,
    float end = 0, TCaltype caltype = TCaltype::ctLine)
{
    TSignalPtr signal = makeSignal(ident, TSignalSource::ch1);
    signal->FCalDataPoint = std::move(holder);
    signal->FZeroValue1Start_mv = start;
    signal->FZeroValue1End_mv = end;
    signal->FCaltype = caltype;
    return signal;
}

} // namespace

// The start drift is the distance between the start zero and the calibration zero, divided by the
// output. A start of 1 mV against a zero of 2 mV and an output of 50 mV gives |1 - 2| / 50 = 2 %.
// Where no share can be computed the result is 100, so a signal without a usable calibration
// counts as far out of range and does not pass unnoticed.
TEST(ZeroDrift, StartDriftIsAShareOfTheCalibrationOutput)
{
    struct Case
    {
        const char *name;
        TSignalPtr signal;
        double percent;
    };
    const Case cases[] = {
        {"line, 1.5 of 50 mV", signalWith(TSignalIdent::qc, chanCal(0, 50), 1.5F), 3.0},
        {"line, 1 of 50 mV", signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F), 2.0},
        {"line, below the zero", signalWith(TSignalIdent::qc, chanCal(2, 50), 1.0F), 2.0},
        {"polynomial",
            signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F, 0, TCaltype::ctPolynomial), 2.0},
        {"ten points use point 10",
            signalWith(TSignalIdent::qc, chanCal(0, 50, 25), 1.0F, 0, TCaltype::ct10Points), 4.0},
        {"other curve", signalWith(TSignalIdent::qc, chanCal(0, 50), 0.0F, 0, TCaltype::ct3Points),
            100},
        {"calibration value 0", signalWith(TSignalIdent::qc, chanCal(0, 0), 1.0F), 100},
        {"0 of 0", signalWith(TSignalIdent::qc, chanCal(0, 0), 0.0F), 100},
        {"subtraction holder", signalWith(TSignalIdent::qc, subfsCal(0, 50), 1.0F), 100},
        {"no holder", signalWith(TSignalIdent::qc, nullptr, 1.0F), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs the rounding of the zeros, which are handed over as float.
        EXPECT_NEAR(CalPersentageDriftStart(*c.signal), c.percent, 1e-6);
    }
}

// During the test the drift is the distance between end and start zero, so the calibration zero
// plays no part: with a zero of 5 mV, |0.5 - 1| / 50 is still 1 %. A subtraction cone is measured
// against its second channel, 0.5 / 10 = 5 %. The cases without a usable output give 100 even when
// the zero did not move.
TEST(ZeroDrift, DriftDuringTheTestIsAShareOfTheOutputOfTheHoldersChannel)
{
    struct Case
    {
        const char *name;
        TSignalPtr signal;
        double percent;
    };
    const Case cases[] = {
        {"line", signalWith(TSignalIdent::qc, chanCal(5, 50), 1.0F, 0.5F), 1.0},
        {"end above start", signalWith(TSignalIdent::qc, chanCal(5, 50), 1.0F, 2.0F), 2.0},
        {"ten points",
            signalWith(TSignalIdent::qc, chanCal(0, 50, 25), 1.0F, 0.5F, TCaltype::ct10Points),
            2.0},
        {"second channel of a subtraction cone",
            signalWith(TSignalIdent::fs_SubCone, subfsCal(9, 10), 1.0F, 0.5F), 5.0},
        {"other curve",
            signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F, 1.0F, TCaltype::ct6Points), 100},
        {"no drift on a calibration of 0", signalWith(TSignalIdent::qc, chanCal(0, 0), 1.0F, 1.0F),
            100},
        {"friction-ratio holder",
            signalWith(TSignalIdent::Rf, std::make_unique<TChanRfCal>(), 1.0F, 1.0F), 100},
        {"no holder", signalWith(TSignalIdent::qc, nullptr, 1.0F, 1.0F), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CalPersentageDriftDuring(*c.signal), c.percent, 1e-6);
    }
}

TEST(ZeroDrift, StartCheckWarnsOverTwoPercentAndAbortStopsTheTest)
{
    // Fixes the number format for the duration of the test, because the expected text contains
    // "3.00" with a point.
    const ScopedUserFormat dots;
    TCpt cpt;
    cpt.AddSignal(signalWith(TSignalIdent::qc, chanCal(0, 50), 1.5F));
    // 1 / 50 is exactly the limit of 2 %. The check warns above the limit, so this signal must not
    // appear in the message.
    cpt.AddSignal(signalWith(TSignalIdent::fs, chanCal(0, 50), 1.0F)); // 2.00 %: not warned

    // The answer decides the result: Abort makes the check return false and Ignore true. Each pass
    // scripts its own dialog, so a leftover from the first cannot serve the second.
    for (const int answer : {vcl::mrAbort, vcl::mrIgnore}) {
        ScriptedDialogs dialogs;
        dialogs.expect(vcl::TMsgDlgType::mtWarning,
            "Zero drift too high for qc (E): 3.00 %\n"
            "Press <Abort> to stop the test or <Ignore> to proceed.",
            answer);
        EXPECT_EQ(CheckZeroDrift(&cpt), answer == vcl::mrIgnore);
        ASSERT_TRUE(dialogs.done());
        ASSERT_EQ(dialogs.shown().size(), 1U);
        EXPECT_EQ(dialogs.shown()[0].buttons,
            vcl::TMsgDlgButtons({vcl::TMsgDlgBtn::mbAbort, vcl::TMsgDlgBtn::mbIgnore}));
        EXPECT_FALSE(dialogs.shown()[0].text.contains(QLatin1String("fs")));
    }
}

TEST(ZeroDrift, StartCheckWithinTheLimitAsksNothing)
{
    TCpt cpt;
    // Again exactly 2 %, this time without a signal over the limit beside it, so no dialog may
    // open at all.
    cpt.AddSignal(signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F));
    cpt.AddSignal(signalWith(TSignalIdent::u2, chanCal(0, 50), -0.5F));
    const ScriptedDialogs dialogs; // any dialog fails the test
    EXPECT_TRUE(CheckZeroDrift(&cpt));
    // A missing record counts as nothing to warn about, so a caller without one may go on.
    EXPECT_TRUE(CheckZeroDrift(nullptr));
}

TEST(ZeroDrift, StartCheckListsEveryQuantityInOrderWithItsHolderRules)
{
    const ScopedUserFormat dots;
    TCpt cpt;
    // The start check looks at the pore pressure for this test type, which is why u appears in the
    // first message and not in the second.
    cpt.F_Test_type = QStringLiteral("TE2");
    // Listed out of order on purpose: the message follows the quantities' order.
    cpt.AddSignal(signalWith(TSignalIdent::u2, chanCal(0, 10), 1.0F));                 // 10 %
    // An output of 0 gives 100 %, so the signal is listed although no real share exists.
    cpt.AddSignal(signalWith(TSignalIdent::Qt_a, chanCal(0, 0), 1.0F));                // 100 %
    // The second channel counts here: (2 - 1) / 20 = 5 %.
    cpt.AddSignal(signalWith(TSignalIdent::fs_SubCone, subfsCal(1, 20), 2.0F));        // 5 %
    // A friction-ratio holder counts as no drift in the start check, whatever the zero is, so the
    // line for fs comes from the subtraction cone alone.
    cpt.AddSignal(signalWith(TSignalIdent::fs, std::make_unique<TChanRfCal>(), 9.0F)); // 0
    // The zero has not moved, but the start drift is not computed for a three-point curve and
    // counts as 100 %. This is the line for qc (M).
    cpt.AddSignal(signalWith(TSignalIdent::qc_a, chanCal(0, 50), 0.0F, 0, TCaltype::ct3Points));
    // A subtraction holder on qc is passed over by the start check, so there is no line for qc (E)
    // despite a zero of 9 mV on an output of 1 mV.
    cpt.AddSignal(signalWith(TSignalIdent::qc, subfsCal(0, 1), 9.0F)); // not a single channel

    ScriptedDialogs dialogs;
    dialogs.expect(vcl::TMsgDlgType::mtWarning,
        "Zero drift too high for qc (M): 100.00 %\n"
        "Zero drift too high for fs: 5.00 %\n"
        "Zero drift too high for Qt: 100.00 %\n"
        "Zero drift too high for u: 10.00 %\n"
        "Press <Abort>",
        vcl::mrIgnore);
    EXPECT_TRUE(CheckZeroDrift(&cpt));
    EXPECT_TRUE(dialogs.done());

    // Another test type leaves the pore pressure out of the start check.
    cpt.F_Test_type = QStringLiteral("TE1");
    ScriptedDialogs again;
    // Part of the message is enough for a match. As the line for Qt is followed directly by the
    // request to press a button, the text also shows that no line for u stands between them.
    again.expect(vcl::TMsgDlgType::mtWarning, "Qt: 100.00 %\nPress <Abort>", vcl::mrIgnore);
    EXPECT_TRUE(CheckZeroDrift(&cpt));
    EXPECT_TRUE(again.done());
    EXPECT_FALSE(again.shown()[0].text.contains(QLatin1String("for u:")));
}

// The end check has a lower limit than the start check and fewer exceptions: the friction-ratio
// holder is reported, and so is the pore pressure for a test type that the start check leaves out.
TEST(ZeroDrift, EndCheckReportsOverOnePercentForEveryHolderAndEveryTestType)
{
    const ScopedUserFormat dots;
    TCpt cpt;
    cpt.F_Test_type = QStringLiteral("TE1");
    // 0.5 / 50 is exactly 1 % and the limit itself is still accepted, so qc is missing from the
    // message.
    cpt.AddSignal(signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F, 0.5F));           // 1 %
    // |0.8 - 1| / 10 = 2 %, taken from the second channel.
    cpt.AddSignal(signalWith(TSignalIdent::fs_SubCone, subfsCal(0, 10), 1.0F, 0.8F));  // 2 %
    // Both zeros are 0, yet the holder has no output to compare with and the drift counts as 100
    // %.
    cpt.AddSignal(signalWith(TSignalIdent::Qt, std::make_unique<TChanRfCal>(), 0, 0)); // 100 %
    cpt.AddSignal(signalWith(TSignalIdent::u2, chanCal(0, 10), 0.0F, 0.5F));           // 5 %

    ScriptedDialogs dialogs;
    dialogs.expect(vcl::TMsgDlgType::mtWarning,
        "Zero drift too high during test for fs: 2.00 %\n"
        "Zero drift too high during test for Qt: 100.00 %\n"
        "Zero drift too high during test for u: 5.00 %\n"
        "Press <OK> to proceed.",
        vcl::mrOk);
    // The test is already over, so there is nothing to abort and the dialog has just an OK button.
    // The result is false because a drift was reported, not because of the answer.
    EXPECT_FALSE(CheckZeroDriftDuringTest(&cpt));
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown()[0].buttons, vcl::TMsgDlgButtons({vcl::TMsgDlgBtn::mbOK}));

    // A record whose one signal lies on the limit of 1 % returns true, and the empty script fails
    // the test if a dialog opens.
    TCpt steady;
    steady.AddSignal(signalWith(TSignalIdent::qc, chanCal(0, 50), 1.0F, 0.5F));
    const ScriptedDialogs none;
    EXPECT_TRUE(CheckZeroDriftDuringTest(&steady));
}

namespace {

// A signal whose zero converts as plain millivolts: the zero less the calibration zero of
// -0.125 mV before and after the test, the drift itself during it.
TSignalPtr millivoltSignal(TSignalIdent ident, TFormatId format, const char *unitStr = "")
{
    TSignalPtr signal = makeSignal(ident, TSignalSource::ch1, TCalcMethod::calcm16);
    // The calibration zero of -0.125 mV makes the two conversions differ: a zero of 0.125 mV
    // becomes 0.125 + 0.125 = 0.25, while a drift of 0.125 mV stays 0.125. Both numbers are exact
    // in binary, so the rounding in the expected texts is not disturbed by a representation error.
    signal->FCalDataPoint = chanCal(-0.125, 50);
    signal->FFormatId = format;
    signal->FUnitStr = QString::fromUtf8(unitStr);
    return signal;
}

} // namespace

TEST(ZeroText, NumberFollowsTheSignalsFormatAndTheUnitItsQuantity)
{
    const rtl::TFormatSettings &dots = rtl::InvariantFormatSettings();
    struct Case
    {
        TSignalIdent ident;
        TFormatId format;
        const char *unitStr;
        const char *before; // of 0.125 mV: 0.25
        const char *during; // of 0.125 mV: 0.125
    };
    // Halves are rounded up here, 0.125 to 0.13 and 0.25 to 0.3. The unit normally follows from
    // the quantity; the magnetic and auxiliary signals take it from the signal's own FUnitStr, and
    // fs_a shows none even when that is set. The formats fi6_5 and fi6_6 give no number, so just
    // the space and the unit remain.
    const Case cases[] = {
        {TSignalIdent::qc, TFormatId::fi6_2, "", "0.25 MPa", "0.13 MPa"},
        {TSignalIdent::fs_SubCone, TFormatId::fi6_4, "", "0.2500 MPa", "0.1250 MPa"},
        {TSignalIdent::u3, TFormatId::fi6_3, "", "0.250 MPa", "0.125 MPa"},
        {TSignalIdent::Qt_Hydr, TFormatId::fi6_1, "", "0.3 kN", "0.1 kN"},
        {TSignalIdent::Qst, TFormatId::fi6_0, "", "0 kN", "0 kN"},
        {TSignalIdent::Temperature, TFormatId::fi6_1, "", "0.3 °C", "0.1 °C"},
        {TSignalIdent::i_y, TFormatId::fi6_2, "", "0.25 °", "0.13 °"},
        {TSignalIdent::MagZ2, TFormatId::fi6_2, "µT", "0.25 µT", "0.13 µT"},
        {TSignalIdent::Aux1, TFormatId::fi6_2, "bar", "0.25 bar", "0.13 bar"},
        {TSignalIdent::ffd_signal2, TFormatId::fi6_2, "", "0.25 mV", "0.13 mV"},
        {TSignalIdent::fs_a, TFormatId::fi6_2, "MPa", "0.25", "0.13"},
        {TSignalIdent::qc, TFormatId::fi6_5, "", " MPa", " MPa"},
        {TSignalIdent::MagX, TFormatId::fi6_6, "µT", " µT", " µT"},
    };
    for (const Case &c : cases) {
        const TSignalPtr signal = millivoltSignal(c.ident, c.format, c.unitStr);
        SCOPED_TRACE(c.before);
        EXPECT_EQ(CalcSignalZeroBeforeTest(*signal, 0.125, dots), QString::fromUtf8(c.before));
        // The zero after the test converts exactly like the one before it; the drift alone leaves
        // out the calibration zero.
        EXPECT_EQ(CalcSignalZeroAfterTest(*signal, 0.125, dots), QString::fromUtf8(c.before));
        EXPECT_EQ(CalcSignalZeroDriftDuringTest(*signal, 0.125, dots), QString::fromUtf8(c.during));
    }
}

TEST(ZeroText, NumberUsesTheGivenDecimalSeparator)
{
    const TSignalPtr signal = millivoltSignal(TSignalIdent::qc, TFormatId::fi6_3);
    // A copy of the invariant settings with just the separator changed, so a comma in the text can
    // only come from the settings passed in.
    rtl::TFormatSettings comma = rtl::InvariantFormatSettings();
    comma.DecimalSeparator = QLatin1Char(',');
    // -1.5 less the calibration zero of -0.125 is -1.375. The drift keeps its -1.5 and is padded
    // to three decimals, and both keep their sign.
    EXPECT_EQ(CalcSignalZeroBeforeTest(*signal, -1.5, comma), QStringLiteral("-1,375 MPa"));
    EXPECT_EQ(CalcSignalZeroDriftDuringTest(*signal, -1.5, comma), QStringLiteral("-1,500 MPa"));
}
