// Starting and stopping dissipation tests: questions, states, logger commands, the test's record
// and file names, the files' section starts and ends, and two tests in one push.
#include "shell/DissipationControl.h"

#include "links/LinkFixtures.h"
#include "platform/rtl/Exceptions.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"
#include "support/FakeResultFile.h"
#include "support/ScriptedDialogs.h"
#include "views/DissipationCharts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <utility>

namespace {

using vcl::TMsgDlgType;

// Both texts are handed to ScriptedDialogs as the question to expect, so start() fits the start
// question alone and stop() the stop question alone.
const QString StartQuestion = QStringLiteral("If you wish to do a dissipation test");
const QString StopQuestion = QStringLiteral("A dissipation test is currently in progress");

TEST(PPDGefFileName, TrailingGefOfTheNameGivesWayToTheTestNumber)
{
    // A row holds the sounding's file name, the test number and the name expected. The number is
    // padded to two digits, so 9 gives D09 and 10 gives D10. An ending in small letters is taken
    // off as well, and the new ending is in capitals whatever the old one was.
    const std::tuple<const char *, int, const char *> cases[] = {
        {"/d/P_1.GEF", 1, "/d/P_1.D01.GEF"},
        {"/d/P_1.GEF", 9, "/d/P_1.D09.GEF"},
        {"/d/P_1.GEF", 10, "/d/P_1.D10.GEF"},
        {"/d/P_1.gef", 2, "/d/P_1.D02.GEF"},
        {"/d/P_1", 1, "/d/P_1.D01.GEF"},
        // A ".GEF" in a folder or project name, or inside the name, stays.
        {"/d/X.GEF data/P_1.GEF", 1, "/d/X.GEF data/P_1.D01.GEF"},
        {"/d/X.GEF/P_1", 1, "/d/X.GEF/P_1.D01.GEF"},
        {"/d/A.GEF_1.GEF", 3, "/d/A.GEF_1.D03.GEF"},
        {"/d/.GEF", 1, "/d/.D01.GEF"},
    };
    for (const auto &[name, number, expected] : cases)
        EXPECT_EQ(PPDGefFileName(QString::fromUtf8(name), number), QString::fromUtf8(expected))
            << name << " " << number;
}

// The main window as the commands see it.
class RecordingHost : public TDissipationHost
{
public:
    // Null stands for a program without a measuring window; one test sets it to null half way.
    TDissipationWindow *window = nullptr;
    // Keeps the last state given to a command. The tests read it with at(), which throws for a
    // command that was never switched, so a forgotten switch fails the test instead of reading as
    // disabled.
    std::map<TDissCommand, bool> commands;
    // Must point to a list before WritePPDInToDayLog() runs, as it is used without a null check.
    // The fixture shares its own list here, so the host's calls and the result file's calls stand
    // in one order.
    QStringList *calls = nullptr;

    TDissipationWindow *MeasuringWindow() override { return window; }
    void SetCommandEnabled(TDissCommand Command, bool Enabled) override
    {
        commands[Command] = Enabled;
    }
    void WritePPDInToDayLog() override { *calls << QStringLiteral("Today.log"); }
};

// The window's peers hand the dissipation calls of the logger link to the page's helper.
class ForwardingPeers : public linktest::RecordingPeers
{
public:
    // Takes the page by reference and hands it to the helper, so the page has to be constructed
    // first. The three calls overridden below reach the real page; the rest of the peers' calls
    // keep the behaviour of the recording base.
    explicit ForwardingPeers(TDissipationPage &Page)
        : dissipation(Page)
    { }
    void PPDAddDigitiserLine(TPPDTest &APPD, const QString &Line) override
    {
        dissipation.PPDAddDigitiserLine(APPD, Line);
    }
    double UbeginValue() const override { return dissipation.UbeginValue(); }
    void SetValuePanelPPDStatusBar(int Index, const QString &Text) override
    {
        dissipation.SetValuePanelPPDStatusBar(Index, Text);
    }

private:
    TDissipationLinkPeers dissipation;
};

// A push in sdStarted on the in-memory logger, with a measuring window made of the dissipation
// page and recorded window parts, and the files' section writers recorded.
class DissipationControl : public ::testing::Test
{
protected:
    DissipationControl()
    {
        DigitiserHiddenForm = &link.form;
        host.calls = &calls;
        host.window = &window;
        SetDissipationHost(&host);
        page.ASounding = &link.cpt;
        window.OnSetPPDTabVisible = [this](bool Visible) { tabVisible = Visible; };
        window.OnSetActivePPD = [this](bool Active) { activePPD = Active; };
        window.OnShowPage = [this](int Index) { shownPage = Index; };
        window.OnBringToFront = [this] { ++broughtToFront; };
        // Gives the page for this fixture's form and null for another one, so a point drawn for a
        // foreign form finds no page. The comparison needs just the address.
        InstallPPDChartPoint([this](TChartFrm &Form) { return &Form == form() ? &page : nullptr; });

        FakeResultFile &file = AddFakeResultFile("Mervo log");
        file.onTestBegin = [this](TCpt &ACpt, TPPDTest &T) {
            EXPECT_EQ(&ACpt, &link.cpt);
            // The test is the sounding's current one, numbered, when its sections begin.
            EXPECT_EQ(MainRunState->CurrentPPD, &T);
            // Noted before the throw below, so a test whose beginning fails still leaves its line
            // in calls. The depth is a whole number held as a float and is printed without
            // decimals: 1234.0 becomes "1234".
            calls << QStringLiteral("test %1 begins at %2").arg(T.FNumber).arg(T.FDepth);
            if (failTestBegin)
                throw rtl::EInOutError(QStringLiteral("disk full"));
        };
        file.onTestEnd = [this](TCpt &ACpt, TPPDTest &T) {
            EXPECT_EQ(&ACpt, &link.cpt);
            calls << QStringLiteral("test %1 ends").arg(T.FNumber);
        };
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });

        // The channels settle which fields of a logger line matter to feed(): qc on ch1 reads the
        // first field, always 7, and u2 on ch3 reads the third, the pressure given.
        link.addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
        link.addRawSignal(TSignalIdent::u2, TSignalSource::ch3);
        // The dissipation file names are derived from this one: the first test of the sounding
        // gets Job 7_1.D01.GEF in the same folder.
        link.cpt.FFileName = QStringLiteral("/p/Job 7/CPT data/Job 7_1.GEF");
        link.cpt.F_ConeInformation.FConeFile = QStringLiteral("/i/C1234.con");
        link.cpt.FOutputFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon};
        currentCpt.F_JobNumber = QStringLiteral("Job 7");
        MainRunState->CurrentCPT = &currentCpt;
        link.form.Depth = 1234;
        link.setState(TSoundingStates::sdStarted);
        // sent() returns what went to the logger since the previous call. Calling it here throws
        // away what the set-up sent, so the first sent() in a test shows the commands of that test
        // alone.
        link.sent();
    }
    // No test reads a TChartFrm through this pointer; it serves as an identity to pass on and
    // compare.
    TChartFrm *form() { return reinterpret_cast<TChartFrm *>(&formMarker); }
    TSoundingStates state() const { return MainRunState->SoundingStates; }
    // The script lives as long as this call, so the question has to come while the command runs.
    // Starting is confirmed with OK and declined with Cancel, whereas stopping takes Yes or No.
    void start(int Answer = vcl::mrOk)
    {
        ScriptedDialogs dialogs;
        dialogs.expect(TMsgDlgType::mtConfirmation, StartQuestion, Answer);
        StartDissButtonClick();
    }
    void stop(int Answer = vcl::mrYes)
    {
        ScriptedDialogs dialogs;
        dialogs.expect(TMsgDlgType::mtConfirmation, StopQuestion, Answer);
        StopDissButtonClick();
    }
    // Lines every 250 ms with the pore pressure (field 3) and qc 7.
    void feed(std::initializer_list<long long> Pressures)
    {
        for (long long u : Pressures) {
            rtl::Clock::Advance(250);
            link.feedLine(recordtest::loggerLine({7, 2, u, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
        }
    }

    linktest::LinkHarness link;
    TCpt currentCpt;
    TDissipationPage page;
    // The order of these members matters: peers refers to page and installedPeers refers to peers,
    // so they are built in this order and taken down in reverse.
    ForwardingPeers peers {page};
    linktest::InstalledPeers installedPeers {peers};
    // Aligned as a window is, so that its address may stand for one.
    alignas(std::max_align_t) int formMarker = 0;
    TDissipationWindowLink window {page, form()};
    RecordingHost host;
    QStringList calls;
    QStringList reports;
    bool failTestBegin = false;
    bool tabVisible = false;
    bool activePPD = false;
    // Starts at a value that is no page, so that page 0 after a stop proves that a page was asked
    // for.
    int shownPage = -1;
    int broughtToFront = 0;
};

TEST_F(DissipationControl, StartMakesTheTestAndStartsEachFilesSection)
{
    start();
    // Starting goes in two steps: the button makes the test and leaves the state at sdStartPP, and
    // the next tick sends the sample command and moves on to sdPP.
    EXPECT_EQ(state(), TSoundingStates::sdStartPP);
    EXPECT_EQ(link.sent(), "Q");

    ASSERT_EQ(link.cpt.FPPDList.size(), 1U);
    TPPDTest &test = *link.cpt.FPPDList.front();
    EXPECT_EQ(MainRunState->CurrentPPD, &test);
    EXPECT_EQ(test.FNumber, 1);
    EXPECT_EQ(test.FDepth, 1234.0F); // centimetres
    EXPECT_EQ(test.FSounding, &link.cpt);
    EXPECT_EQ(test.FGraphForm, form());
    EXPECT_EQ(test.F_CPTFileName, link.cpt.FFileName);
    EXPECT_EQ(test.FPPDMRVFileName, QStringLiteral("/p/Job 7/CPT data/Job 7_1.D01.GEF"));
    // One list holds both calls, so this also checks the order: the result file begins its section
    // before the day log is written.
    EXPECT_EQ(calls, QStringList({"test 1 begins at 1234", "Today.log"}));

    EXPECT_TRUE(page.FirtsUValue);
    EXPECT_TRUE(activePPD);
    EXPECT_FALSE(tabVisible); // an electric cone without a module
    EXPECT_EQ(shownPage, 4);
    EXPECT_FALSE(host.commands.at(TDissCommand::StartPPDMenuItem));
    EXPECT_TRUE(host.commands.at(TDissCommand::StopPPDMenuItem));
    EXPECT_EQ(page.PPDStatusBar->PanelText(0), QStringLiteral("Cone: C1234.con"));
    EXPECT_EQ(page.PPDStatusBar->PanelText(1), QStringLiteral("PPD: 1"));
    EXPECT_EQ(page.PPDStatusBar->PanelText(2), QStringLiteral("Project number: Job 7"));
    EXPECT_EQ(page.PPDStatusBar->PanelText(3), QStringLiteral("CPT file: Job 7_1.GEF"));
    // The depth is kept in centimetres and shown in metres, so 1234 reads 12.34.
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(8), QStringLiteral("Depth: 12.34"));

    // The next tick: the logger samples every 250 ms.
    DissipationStartPPTick();
    EXPECT_EQ(state(), TSoundingStates::sdPP);
    EXPECT_EQ(link.sent(), "T025C");
}

TEST_F(DissipationControl, AFileThatCannotBeginTheTestIsToldOnceAndTheTestGoesOn)
{
    failTestBegin = true;
    start(); // no other box than the question
    EXPECT_EQ(state(), TSoundingStates::sdStartPP);
    ASSERT_EQ(link.cpt.FPPDList.size(), 1U);
    // The day log is written although the file before it threw, which shows that the failure did
    // not break off the start.
    EXPECT_EQ(calls, QStringList({"test 1 begins at 1234", "Today.log"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("Mervo log")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains("disk full")) << reports[0].toStdString();
    DissipationStartPPTick();
    EXPECT_EQ(state(), TSoundingStates::sdPP);
}

TEST_F(DissipationControl, DeclinedOrWithoutAWindowNothingHappens)
{
    start(vcl::mrCancel);
    EXPECT_EQ(state(), TSoundingStates::sdStarted);
    EXPECT_TRUE(link.cpt.FPPDList.empty());
    EXPECT_EQ(link.sent(), "");
    EXPECT_TRUE(calls.isEmpty());

    // A test has to be running before a stop can be declined. What this start sent and called is
    // cleared, so the checks below see the effect of the declined stop alone.
    start();
    DissipationStartPPTick();
    link.sent();
    calls.clear();
    stop(vcl::mrNo);
    EXPECT_EQ(state(), TSoundingStates::sdPP);
    EXPECT_EQ(link.sent(), "");

    // No measuring window: no question either (ScriptedDialogs fails an unexpected one).
    host.window = nullptr;
    {
        ScriptedDialogs none;
        StopDissButtonClick();
        StartDissButtonClick();
    }
    EXPECT_EQ(state(), TSoundingStates::sdPP);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DissipationControl, StopReturnsToPushingAtTheSampleInterval)
{
    // Both rounds use the same sounding, so the second one makes test 2. The sample setting is
    // changed before the start, and the state is put back to sdStarted as a new push would have
    // it.
    for (const bool highSpeed : {false, true}) {
        MainSettings->HighSpeedSampling = highSpeed;
        link.setState(TSoundingStates::sdStarted);
        start();
        DissipationStartPPTick();
        link.sent();
        calls.clear();
        stop();
        EXPECT_EQ(state(), TSoundingStates::sdStarted);
        // Stopping sends the command in one piece, with the interval of the setting: 005 for high
        // speed and 010 otherwise.
        EXPECT_EQ(link.sent(), highSpeed ? "QT005C" : "QT010C");
        EXPECT_EQ(shownPage, 0);
        EXPECT_GE(broughtToFront, 1);
        EXPECT_FALSE(tabVisible);
        EXPECT_TRUE(host.commands.at(TDissCommand::StartPPDMenuItem));
        EXPECT_FALSE(host.commands.at(TDissCommand::StopPPDMenuItem));
        EXPECT_TRUE(host.commands.at(TDissCommand::startdissToolButton));
        EXPECT_FALSE(host.commands.at(TDissCommand::stopdissToolButton));
        // The list grows by one test a round, so its size is the number of the test just ended: 1,
        // then 2.
        const int number = static_cast<int>(link.cpt.FPPDList.size());
        EXPECT_EQ(calls, QStringList({QStringLiteral("test %1 ends").arg(number)}));
        // The finished test stays current until the next start.
        EXPECT_EQ(MainRunState->CurrentPPD, link.cpt.FPPDList.back().get());
    }
}

TEST_F(DissipationControl, ASecondCommandWhileTheQuestionIsOpenIsIgnored)
{
    int questions = 0;
    // Makes a dialog handler that presses a command again before it answers. Answer and Command
    // are copied into it because it is called after this function has returned; the counter is
    // shared by reference, so it runs on over both questions.
    auto answerAfterSecondPress = [&](int Answer, void (*Command)()) {
        return [&questions, Answer, Command](const vcl::DialogRequest &) {
            ++questions;
            Command(); // key "D" or the button again, while the question waits
            return Answer;
        };
    };
    // The previous handler is kept and set again after the stop, since the handler is shared by
    // the whole program and this one refers to a local counter.
    const vcl::DialogHandler saved =
        vcl::SetDialogHandler(answerAfterSecondPress(vcl::mrOk, &StartDissButtonClick));
    // The handler calls the same command from inside the question. Were that second press not
    // ignored, it would open a question whose handler presses again, without end; one question
    // means that it was turned away.
    StartDissButtonClick();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(link.cpt.FPPDList.size(), 1U);
    EXPECT_EQ(calls.count(QStringLiteral("test 1 begins at 1234")), 1);
    // The mark has to be gone once the question is answered, or the stop below would be ignored
    // like a second press.
    EXPECT_FALSE(MainRunState->DissQuestionActive);

    DissipationStartPPTick();
    calls.clear();
    vcl::SetDialogHandler(answerAfterSecondPress(vcl::mrYes, &StopDissButtonClick));
    StopDissButtonClick();
    vcl::SetDialogHandler(saved);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(calls, QStringList({"test 1 ends"}));
    EXPECT_EQ(state(), TSoundingStates::sdStarted);
    EXPECT_FALSE(MainRunState->DissQuestionActive);
}

TEST_F(DissipationControl, TwoTestsInOneSoundingEachWithItsDecayOnThePage)
{
    start();
    DissipationStartPPTick();
    feed({3, 3, 3, 2, 2}); // stored at 0 and 1000 ms
    stop();
    feed({9}); // pushing again: not a dissipation line

    start();
    EXPECT_EQ(page.Series1->Count(), 0); // the chart starts afresh
    DissipationStartPPTick();
    // Nine lines cover 0 to 2000 ms. The first, fifth and ninth are stored, with the values 5, 4
    // and 3, which gives the count of 3 and the last value of 3 checked below.
    feed({5, 5, 4, 4, 4, 4, 4, 4, 3}); // stored at 0, 1000 and 2000 ms
    stop();

    ASSERT_EQ(link.cpt.FPPDList.size(), 2U);
    const TPPDTest &first = *link.cpt.FPPDList[0];
    const TPPDTest &second = *link.cpt.FPPDList[1];
    EXPECT_EQ(first.FNumber, 1);
    EXPECT_EQ(second.FNumber, 2);
    EXPECT_EQ(first.FPPDMRVFileName, QStringLiteral("/p/Job 7/CPT data/Job 7_1.D01.GEF"));
    EXPECT_EQ(second.FPPDMRVFileName, QStringLiteral("/p/Job 7/CPT data/Job 7_1.D02.GEF"));
    EXPECT_EQ(first.FSampleCount, 2U);
    EXPECT_EQ(second.FSampleCount, 3U);
    EXPECT_EQ(first.FPPDVarsList.back().F_Value, 2);
    EXPECT_EQ(second.FPPDVarsList.back().F_Value, 3);
    EXPECT_EQ(MainRunState->CurrentPPD, &second);
    EXPECT_EQ(page.PPDStatusBar->PanelText(1), QStringLiteral("PPD: 2"));

    // The page shows the second decay only, from its own start value.
    ASSERT_EQ(page.Series1->Count(), 9);
    // The chart gets a point for a line whether it is stored or not, hence nine points beside
    // three samples in the record. The first test began at 3, so a 5 here and in UbeginValue shows
    // that the start value was taken anew.
    EXPECT_EQ(page.Series1->YValue(0), 5);
    EXPECT_EQ(page.Series1->YValue(8), 3);
    EXPECT_EQ(page.UbeginValue, 5);
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(4), QStringLiteral("Umax: 5.000 MPa"));
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(3), QStringLiteral("Umin: 3.000 MPa"));
    EXPECT_EQ(calls.count(QStringLiteral("Today.log")), 2);
}

} // namespace
