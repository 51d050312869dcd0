/*
 * Checks the bytes the logger link writes to its port, when its watchdog repeats a command, and
 * which boxes the crew sees as the port goes and comes back. A test gives the form a command or
 * moves the manual clock with Advance, which fires the form's timers, then compares sent() with
 * the expected bytes. sent() hands over what went out since the previous call, so a bare call
 * throws away bytes the test does not care about. Boxes are scripted before the step that opens
 * them, and done() and shown() then tell whether the script was used up and how many boxes
 * appeared.
 */
#include "LinkFixtures.h"
#include "platform/serial/ComPortDevice.h"
#include "support/ScriptedDialogs.h"
#include "views/ErrorMessageFrm.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace linktest;

namespace {

// GoogleTest builds a new fixture object for every test, so form, port, fake and peers start fresh
// and no test depends on the order of the others.
class LoggerCommands : public ::testing::Test, public LinkHarness
{ };

} // namespace

TEST_F(LoggerCommands, IntervalIsSentInTensOfMilliseconds)
{
    // The number sent is ms / 10 in three digits, with halves going to the even neighbour: 5 gives
    // 0.5 and T000, 15 gives 1.5 and T002, 25 gives 2.5 and also T002. Three digits end at 999, so
    // 12000 is sent as T999 instead of growing to a fifth byte.
    const std::pair<int, QByteArray> cases[] = {{100, "T010"}, {50, "T005"}, {250, "T025"},
        {5, "T000"}, {15, "T002"}, {25, "T002"}, {9990, "T999"}, {12000, "T999"}};
    for (const auto &[ms, command] : cases) {
        form.SetTimeBasedVar(ms);
        EXPECT_EQ(sent(), command) << ms << " ms";
        // The form keeps the interval as asked for, not as sent: after 12000 it holds 12000
        // although the logger was told T999.
        EXPECT_EQ(form.FTimeBasedVar, ms);
    }
}

TEST_F(LoggerCommands, CommandsGoOutAsTheLoggerExpectsThem)
{
    struct Case
    {
        const char *name;
        bool highSpeed;
        // Holds a pointer to a member function; calling it with the form as argument runs that
        // method on the form.
        std::function<void(TDigitiserHiddenForm &)> command;
        QByteArray bytes;
    };
    // Order matters within the longer commands. The interval goes before the G or C that sets the
    // logger sending, and a valve command stops the logger first: Q, then X1 or X0, then the
    // interval, then C to go on or G to start anew.
    const Case cases[] = {
        {"start", false, &TDigitiserHiddenForm::DigitiserStart, "G"},
        {"continue", false, &TDigitiserHiddenForm::DigitiserContinue, "C"},
        {"stop", false, &TDigitiserHiddenForm::StopCommunication, "Q"},
        {"start 100 ms", false, &TDigitiserHiddenForm::DigitiserStart100or50ms, "T010G"},
        {"start 50 ms", true, &TDigitiserHiddenForm::DigitiserStart100or50ms, "T005G"},
        {"valve on", false, &TDigitiserHiddenForm::SetAlarmValve, "QX1T010C"},
        {"valve on fast", true, &TDigitiserHiddenForm::SetAlarmValve, "QX1T005C"},
        {"valve off", false, &TDigitiserHiddenForm::ResetAlarmValve, "QX0T010C"},
        {"valve off, counter restarts", false, &TDigitiserHiddenForm::ResetAlarmValveResetCounter,
            "QX0T010G"},
    };
    for (const Case &c : cases) {
        // Set for every row, so that a fast row does not carry its 50 ms over into the next one.
        MainSettings->HighSpeedSampling = c.highSpeed;
        c.command(form);
        EXPECT_EQ(sent(), c.bytes) << c.name;
    }
}

TEST_F(LoggerCommands, StartAndStopSwitchTheWatchdog)
{
    form.DigitiserStart();
    EXPECT_TRUE(form.CommunicationTimer.Enabled());
    // The flag stays false until data has come in; a watchdog tick that finds it false sends the
    // retry.
    EXPECT_FALSE(form.CommunicationActive);
    form.StopCommunication();
    EXPECT_FALSE(form.CommunicationTimer.Enabled());
    form.DigitiserContinue();
    EXPECT_TRUE(form.CommunicationTimer.Enabled());
}

TEST_F(LoggerCommands, ZeroReadingStartsFromNothingInItsState)
{
    // Leftovers of an earlier reading, put in so that the reset shows: samples still counted here
    // would end up in the new zero value.
    form.SamplesForCal = 7;
    form.CalibrationOK = true;
    form.StartCalibrationBefore();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdZeroCal);
    EXPECT_EQ(form.SamplesForCal, 0);
    EXPECT_FALSE(form.CalibrationOK);
    EXPECT_EQ(sent(), "T010G");

    // The end reading has its own state but clears the sample count in the same way. The interval
    // is taken from the setting at the moment of the start, hence T005 now.
    MainSettings->HighSpeedSampling = true;
    form.SamplesForCal = 10;
    form.StartCalibrationAfter();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdZeroValuesEnd);
    EXPECT_EQ(form.SamplesForCal, 0);
    EXPECT_EQ(sent(), "T005G");
}

TEST_F(LoggerCommands, ClosedPortIsOpenedForACommand)
{
    // Here the port is merely closed and its device is still present, so sending opens it first
    // and the command that found it closed is not lost.
    port.SetOpen(false);
    SendString(QStringLiteral("G"));
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(sent(), "G");
}

// One outage is told once, however many commands find the port missing; the command that opens
// the port again says so, once; a later outage is told again.
TEST_F(LoggerCommands, AMissingPortIsToldOncePerOutageAndItsReturnOnce)
{
    port.SetOpen(false);
    // Every attempt to open the port fails from here on, until an empty text takes the failure
    // away again.
    fake.setOpenFailure(QStringLiteral("No such file or directory"));
    {
        ScriptedDialogs dialogs;
        // The callback runs while the box is up, and the value it returns is the button that
        // closes it.
        dialogs.expectForm(QStringLiteral("ErrorMessageForm"), [](QDialog *form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("communication error"));
            EXPECT_TRUE(static_cast<TErrorMessageForm *>(form)->MessageLabel->text().startsWith(
                QStringLiteral("Can not find the selected com port for CPT-Logger\n\nCOM")));
            return int(vcl::mrOk);
        });
        // Each of these three tries to open the port and fails; the first brings up the box and
        // the other two pass without a word.
        form.DigitiserStart();
        form.StopCommunication();
        form.SetTimeBasedVar(100);
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.shown().size(), 1U);
        EXPECT_FALSE(port.Open());
        // Commands that find no port are dropped, not kept for later: after the return below, just
        // the two new ones, G and Q, go out.
        EXPECT_EQ(sent(), "");
    }
    fake.setOpenFailure({});
    {
        ScriptedDialogs dialogs;
        dialogs.expect(vcl::TMsgDlgType::mtInformation, QStringLiteral("CPT-Logger"), vcl::mrOk);
        form.DigitiserStart();
        form.StopCommunication();
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.shown().size(), 1U);
        EXPECT_EQ(sent(), "GQ");
    }
    // The reported return ended the first outage, so this one counts as new and gets its own box,
    // again for the first of two commands.
    port.SetOpen(false);
    fake.setOpenFailure(QStringLiteral("No such file or directory"));
    ScriptedDialogs dialogs;
    dialogs.expectForm(
        QStringLiteral("ErrorMessageForm"), [](QDialog *) { return int(vcl::mrOk); });
    form.DigitiserStart();
    form.DigitiserStart();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

// A command sent while the outage's box is up (its event loop runs the program's timers) that
// finds the port back goes out without a box over the open one; the first command after the box
// tells that the port is back.
TEST_F(LoggerCommands, APortBackWhileItsBoxIsOpenIsToldOnceTheBoxIsClosed)
{
    port.SetOpen(false);
    fake.setOpenFailure(QStringLiteral("No such device"));
    ScriptedDialogs dialogs;
    // Filled in while the box is still open; looking at the count afterwards could not tell when a
    // second box had come.
    std::size_t boxesWhileOpen = 0;
    dialogs.expectForm(QStringLiteral("ErrorMessageForm"), [&](QDialog *) {
        fake.setOpenFailure({});
        // This command runs inside the DigitiserStart below, which is still waiting for its box to
        // close. It opens the port and sends its bytes at once.
        form.SetAlarmValve();
        boxesWhileOpen = dialogs.shown().size();
        return int(vcl::mrOk);
    });
    form.DigitiserStart();
    EXPECT_EQ(boxesWhileOpen, 1U);
    // The G whose failure opened the box is not sent again after the box closes; the valve command
    // is all that went out.
    EXPECT_EQ(sent(), "QX1T010C");

    // The news was held back while the error box was up, so the first continue brings it and the
    // second is silent. Both still send their C, and the count of two includes the error box.
    dialogs.expect(vcl::TMsgDlgType::mtInformation,
        QStringLiteral("The com port for CPT-Logger is there again."), vcl::mrOk);
    form.DigitiserContinue();
    form.DigitiserContinue();
    EXPECT_EQ(sent(), "CC");
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size(), 2U);
}

// The communication-error window is the link's own: a measuring window's peers, installed for a
// sounding, do not take it away.
TEST_F(LoggerCommands, TheCommunicationErrorWindowShowsWhateverPeersAreInstalled)
{
    // Hides the harness's own peers within this test. It is declared before the object that
    // installs it and therefore outlives it, as locals are destroyed in reverse order.
    RecordingPeers peers;
    const InstalledPeers installed(peers);
    port.SetOpen(false);
    fake.setOpenFailure(QStringLiteral("No such file or directory"));
    ScriptedDialogs dialogs;
    dialogs.expectForm(
        QStringLiteral("ErrorMessageForm"), [](QDialog *) { return int(vcl::mrOk); });
    form.DigitiserStart();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

// The dialog says where the program looks for the logger's adapter on this machine, and is as
// large as its text.
TEST_F(LoggerCommands, TheCommunicationDialogNamesThePortsLinkAndFitsItsText)
{
    // The dialog on its own, hiding the harness's link form of the same name; its text needs a
    // port number but no port.
    TErrorMessageForm form;
    form.SetComPort(7);
    const QString link = serial::ComPortLinkFolder() + QStringLiteral("/com7");
    EXPECT_TRUE(form.MessageLabel->text().contains(link))
        << form.MessageLabel->text().toStdString();
    EXPECT_TRUE(form.MessageLabel->text().contains(QStringLiteral("COM7")));
    EXPECT_FALSE(form.MessageLabel->text().contains(QStringLiteral("driver")));
    form.show();
    // Lets the pending show and layout events run, since the sizes read below are not final before
    // that.
    QApplication::processEvents();
    EXPECT_EQ(form.size(), form.sizeHint());
    // Lower bound: at the width the label really got, its wrapped text must fit without being cut
    // off.
    EXPECT_GE(
        form.MessageLabel->height(), form.MessageLabel->heightForWidth(form.MessageLabel->width()));
    // No more room than the text needs: at most a few lines' height beside it.
    const int lineHeight = form.MessageLabel->fontMetrics().lineSpacing();
    EXPECT_LE(form.height(),
        form.MessageLabel->heightForWidth(form.MessageLabel->width()) +
            form.OKButton->sizeHint().height() + 4 * lineHeight);
    form.hide();
}

TEST_F(LoggerCommands, CommandWithoutRoomInTheOutputIsDroppedSilently)
{
    fake.setWritesStalled(true);
    // With writes stalled, bytes stay in the output buffer, so this filler leaves exactly three
    // free places.
    const QString filler(serial::TApdComPort::OutputCapacity - 3, QLatin1Char('x'));
    SendString(filler);
    ASSERT_EQ(port.OutBuffFree(), 3);
    form.SetTimeBasedVar(100); // four bytes: no room
    form.DigitiserStart();     // one byte: fits
    fake.setWritesStalled(false);
    // T010 is dropped whole, not cut to the three bytes that would fit; half a command would make
    // the logger misread what follows. The G after it still finds its place.
    EXPECT_EQ(sent(), filler.toLatin1() + "G");
}

TEST_F(LoggerCommands, UnpluggedAdapterLosesCommandsWithoutACrash)
{
    // A measuring state, in which the watchdog goes on retrying for as long as the logger is
    // silent.
    setState(TSoundingStates::sdStarted);
    form.DigitiserStart();
    sent();
    // Set before the adapter is pulled, so that the first attempt to open the port again already
    // fails.
    fake.setOpenFailure(QStringLiteral("No such device"));
    fake.unplug();
    EXPECT_FALSE(port.Open());

    // The watchdog's retry finds the port gone and says so, once: its interval and "C" are two
    // commands, and the retries after it go on without a word.
    {
        ScriptedDialogs dialogs;
        dialogs.expectForm(
            QStringLiteral("ErrorMessageForm"), [](QDialog *) { return int(vcl::mrOk); });
        // Five intervals give five retries of two commands, so ten commands fail on one box.
        for (int i = 0; i < 5; ++i)
            rtl::Clock::Advance(2000);
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.shown().size(), 1U);
        EXPECT_EQ(sent(), "");
    }

    // Plugged in again, the next retry reaches the logger, and the crew hears it once.
    fake.setOpenFailure({});
    ScriptedDialogs dialogs;
    // Scripted once for two retries: the first one opens the port and tells it, the second just
    // sends.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, QStringLiteral("CPT-Logger"), vcl::mrOk);
    rtl::Clock::Advance(2000);
    EXPECT_EQ(sent(), "T010C");
    rtl::Clock::Advance(2000);
    EXPECT_EQ(sent(), "T010C");
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

// ---------------------------------------------------------------------------------------------
// Watchdog

TEST_F(LoggerCommands, SilentLoggerIsToldToContinueEveryTwoSecondsWhileMeasuring)
{
    setState(TSoundingStates::sdStarted);
    form.DigitiserStart();
    EXPECT_EQ(sent(), "G");

    // Bytes keep the watchdog quiet, however long the push goes on.
    for (int i = 0; i < 5; ++i) {
        // Each line restarts the two seconds, so 1500 ms five times over, 7.5 s in all, brings no
        // retry.
        rtl::Clock::Advance(1500);
        feedLine(line12(0));
    }
    rtl::Clock::Advance(1999);
    EXPECT_EQ(sent(), "");

    // Completes 2000 ms since the last line, not since the start. The retry is a continue and not
    // a G, so the logger is not started anew in the middle of a push.
    rtl::Clock::Advance(1);
    EXPECT_EQ(sent(), "T010C");
    rtl::Clock::Advance(2000);
    EXPECT_EQ(sent(), "T010C");
    // The retry reads the setting each time, so a change during the silence takes effect with the
    // next one.
    MainSettings->HighSpeedSampling = true;
    rtl::Clock::Advance(2000);
    EXPECT_EQ(sent(), "T005C");
}

// A logger that stops sending moves no cone: the gauge and the speed panel fall to nothing when
// the watchdog finds it silent, before any box about its port, and follow its lines again.
TEST_F(LoggerCommands, ASilentLoggerShowsNoSpeedUntilItsLinesComeBack)
{
    setState(TSoundingStates::sdStarted);
    form.DigitiserStart();
    for (int line = 0; line <= 30; ++line)
        feedLine(line12(10 * line, 1 + line * 0.1));
    // Lines come 0.1 s apart with 10 pulses each, which is 1 cm at 10 pulses per centimetre, hence
    // 10 cm/s.
    ASSERT_NEAR(peers.meters[TLinkMeter::VelocityAnalogMeter], 10.0, 1e-3);

    fake.setOpenFailure(QStringLiteral("No such device"));
    fake.unplug();
    // A value no meter shows, so the check for 0.0 below fails if the box never ran its callback.
    double shownAtTheBox = -1;
    ScriptedDialogs dialogs;
    dialogs.expectForm(QStringLiteral("ErrorMessageForm"), [&](QDialog *) {
        shownAtTheBox = peers.meters[TLinkMeter::VelocityAnalogMeter];
        return int(vcl::mrOk);
    });
    rtl::Clock::Advance(2000);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(shownAtTheBox, 0.0);
    EXPECT_EQ(peers.meters[TLinkMeter::VelocityAnalogMeter], 0.0);
    EXPECT_EQ(peers.panels[TLinkPanel::VelocityPanel], QStringLiteral("Velocity: 0.00 cm/s"));

    fake.setOpenFailure({});
    dialogs.expect(vcl::TMsgDlgType::mtInformation, QStringLiteral("CPT-Logger"), vcl::mrOk);
    rtl::Clock::Advance(2000);
    // The last line before the silence had 300 pulses at 4.0 s; this one has 20 more, 0.2 s later,
    // so there is movement to show again.
    feedLine(line12(320, 4.2));
    EXPECT_GT(peers.meters[TLinkMeter::VelocityAnalogMeter], 0.0);
}

TEST_F(LoggerCommands, OutsideMeasuringDataAfterAStartKeepsTheWatchdogSilent)
{
    setState(TSoundingStates::sdIdle);
    form.DigitiserStart();
    sent();
    rtl::Clock::Advance(500);
    feedLine(line12(0));
    // Spans five intervals. The first tick finds that data has arrived and switches the timer off,
    // so no later silence can bring a retry.
    rtl::Clock::Advance(10000);
    EXPECT_EQ(sent(), "");
    EXPECT_FALSE(form.CommunicationTimer.Enabled());
}

TEST_F(LoggerCommands, OutsideMeasuringASilentStartOrContinueGetsExactlyOneRetry)
{
    const std::pair<TSoundingStates, void (TDigitiserHiddenForm::*)()> cases[] = {
        {TSoundingStates::sdIdle, &TDigitiserHiddenForm::DigitiserStart},
        {TSoundingStates::sdInfo, &TDigitiserHiddenForm::DigitiserContinue},
        {TSoundingStates::sdLowering_offshore, &TDigitiserHiddenForm::DigitiserContinue},
    };
    // All rows use the same form; the check at the end that the timer is off also means the next
    // row starts from a stopped watchdog.
    for (const auto &[state, command] : cases) {
        SCOPED_TRACE(static_cast<int>(state));
        setState(state);
        (form.*command)();
        sent();
        rtl::Clock::Advance(1999);
        EXPECT_EQ(sent(), "");
        // The retry is T010C for the start as well: it asks the logger to continue, whichever
        // command went unanswered.
        rtl::Clock::Advance(1);
        EXPECT_EQ(sent(), "T010C");
        // After the retry the link waits for a command, however long the logger stays silent.
        rtl::Clock::Advance(60000);
        EXPECT_EQ(sent(), "");
        EXPECT_FALSE(form.CommunicationTimer.Enabled());
    }
}

TEST_F(LoggerCommands, OutsideMeasuringAnUnpluggedAdapterIsReportedOnce)
{
    setState(TSoundingStates::sdInfo);
    form.DigitiserStart();
    sent();
    fake.setOpenFailure(QStringLiteral("No such device"));
    fake.unplug();

    // Any box beyond the retry's one would fail the script while the crew types on.
    ScriptedDialogs dialogs;
    dialogs.expectForm(
        QStringLiteral("ErrorMessageForm"), [](QDialog *) { return int(vcl::mrOk); });
    // Twenty seconds in steps of half a second, ten intervals in all. The single retry falls on
    // the fourth step and the rest must stay quiet.
    for (int i = 0; i < 40; ++i)
        rtl::Clock::Advance(500);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_FALSE(form.CommunicationTimer.Enabled());
}

TEST_F(LoggerCommands, WatchdogDoesNotReenterItself)
{
    form.CommunicationTimer.SetEnabled(true);
    form.CommunicationActive = false;
    // Set by hand to stand for a watchdog call that is still waiting in its box while the timer
    // fires again.
    form.NoCommMessageActive = true;
    form.CommunicationTimerTimer();
    EXPECT_EQ(sent(), "");
    // The inner call sends nothing and stops the timer, but leaves the flag set, because releasing
    // it belongs to the outer call.
    EXPECT_FALSE(form.CommunicationTimer.Enabled());
    EXPECT_TRUE(form.NoCommMessageActive);

    // Released after its own retry, also when the retry's command is lost.
    form.NoCommMessageActive = false;
    form.CommunicationTimerTimer();
    EXPECT_EQ(sent(), "T010C");
    EXPECT_FALSE(form.NoCommMessageActive);
}

TEST_F(LoggerCommands, OtherTimersOfTheForm)
{
    EXPECT_TRUE(form.CheckCableProblemTimer.Enabled());
    EXPECT_EQ(form.CheckCableProblemTimer.Interval(), 1000);
    EXPECT_FALSE(form.CheckCableProblemTimerFlag);
    rtl::Clock::Advance(1000);
    // One tick raises the flag; nothing else in this test touches it.
    EXPECT_TRUE(form.CheckCableProblemTimerFlag);

    EXPECT_FALSE(form.DiscStatesTimer.Enabled());
    EXPECT_EQ(form.DiscStatesTimer.Interval(), 3000);
    // Works once per switching on: its own tick turns it off again after three seconds.
    form.DiscStatesTimer.SetEnabled(true);
    rtl::Clock::Advance(3000);
    EXPECT_FALSE(form.DiscStatesTimer.Enabled());
}

TEST(DigitiserHiddenForm, IsTheLoggerLinkOfTheDataCodeWhileItLives)
{
    // Whatever is installed now has to be back at the end, so the test holds with or without
    // another link.
    TDigitiserLine *before = DigitiserLine;
    {
        TDigitiserHiddenForm form;
        // Constructing the form does not make it the link; that takes the InstallHooks call below.
        EXPECT_EQ(DigitiserLine, before);
        form.InstallHooks();
        EXPECT_EQ(DigitiserLine, &form);
        EXPECT_FALSE(form.isVisible());
        // The timer can be found by name as a child of the form, and it is the member itself, not
        // a second timer.
        EXPECT_EQ(form.findChild<vcl::TTimer *>(QStringLiteral("CommunicationTimer")),
            &form.CommunicationTimer);
        EXPECT_EQ(form.CommunicationTimer.Interval(), 2000);
        EXPECT_FALSE(form.CommunicationTimer.Enabled());
        EXPECT_EQ(form.FTimeBasedVar, 100);
        EXPECT_EQ(form.ReceiverStates, TReceiverStates::recDIGData);
        EXPECT_FALSE(form.SimulationMode);
    }
    // Destroying the form puts the earlier link back, so the global pointer is not left on a dead
    // object.
    EXPECT_EQ(DigitiserLine, before);
}
