// The borehole plan reached from the main window: "View" on the info page, the plan file loaded
// at the first show, the stored file of a measured position, and the position marked measured at
// the end of the sounding.
#include "MainFormFixture.h"
#include "platform/rtl/IniFiles.h"
#include "shell/Settings.h"
#include "views/BoreHoleView.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using S = TSoundingStates;
using vcl::TMsgDlgType;

// Drives the plan window that the main window owns and checks what reaches the main window, the
// measuring window, the settings and the plan file. loadPlan writes a plan of two positions and
// names it in the settings before the window is shown, because the show is what reads it.
// viewAndClick then plays the modal plan window, and the tests look at CurrentBorehole, the
// position the end of the sounding marks. The fixture's steps only record, so tests that need the
// plan file rewritten first put back the program's own SetBoreholeMeasured. A dialog is scripted
// before the action that opens it.
struct MainBorePlan : shelltest::MainFormFixture
{
    TBoreholeViewForm &plan() { return *form->BoreholeViewForm; }

    // A plan of positions 1 and 2 saved as the plan file, loaded the way start-up loads it.
    QString loadPlan()
    {
        TBorePlan p;
        // Position 1 is not measured and has no file, position 2 is measured and has one: a click
        // on the first marker asks to use it, a click on the second asks to open its file.
        p.Boreholes = {{TBoreHoleState::BH_not_measured, 0, 0, 155000.5, 463000.25, 1, {}},
            {TBoreHoleState::BH_measured, 2, 1, 155002.5, 463001.25, 2,
                QStringLiteral("/p/CPT data/P1_2.MVO")}};
        const QString file = files.filePath(QStringLiteral("site.xml"));
        // The save answers with a text, and an empty one stands for success.
        EXPECT_EQ(SaveBorePlanFile(file, p), QString());
        form->Settings.XMLBoreplanFile = file;
        form->show();
        EXPECT_EQ(plan().Boreholes().size(), 2);
        return file;
    }
    // "View" on the info page, with the marker Index clicked in the plan window and the question
    // it asks answered.
    void viewAndClick(TChartFrm &Window, int Index, const QString &Question)
    {
        // Scripted before the button is clicked, because click() returns only when the modal plan
        // window has been answered.
        dialogs.expectForm(
            QStringLiteral("TBoreholeViewForm"), [this, Index, Question](QDialog *d) {
                auto *f = static_cast<TBoreholeViewForm *>(d);
                // The same form object serves each showing, so a result left from before is wiped
                // and the value returned below can only come from this click.
                f->setResult(vcl::mrNone);
                // The question comes up while the plan window is still open, so it is scripted
                // inside the handler, just before the click that raises it.
                dialogs.expect(TMsgDlgType::mtConfirmation, Question, vcl::mrYes);
                QTest::mouseClick(f->Boreholes().at(Index), Qt::LeftButton);
                return f->result();
            });
        Window.ViewBoreholesButton->click();
    }
    void choosePosition1(TChartFrm &Window)
    {
        // Markers count from 0 and positions are numbered from 1, so marker 0 goes with "Use bore
        // hole: 1".
        viewAndClick(Window, 0, QStringLiteral("Use bore hole: 1"));
    }
};

TEST_F(MainBorePlan, ViewOnTheInfoPageTakesTheChosenPosition)
{
    loadPlan();
    TChartFrm &window = startCpt();
    choosePosition1(window);
    EXPECT_FALSE(plan().Viewmode);
    EXPECT_EQ(form->CurrentBorehole, plan().Boreholes().at(0));
    EXPECT_EQ(window.LocalGridXOffsetEdit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(window.TestNumberEdit->text(), QStringLiteral("1"));
    EXPECT_TRUE(window.BoreholeChosen);
    // Both coordinates end in binary fractions (.5 and .25) that a double holds exactly, so plain
    // equality will do.
    EXPECT_EQ(window.BoreholeUserX, 155000.5);
    EXPECT_EQ(window.BoreholeUserY, 463000.25);
}

TEST_F(MainBorePlan, APositionChosenForAnAbandonedSoundingIsNotMarked)
{
    loadPlan();
    TChartFrm &window = startCpt();
    choosePosition1(window);
    ASSERT_NE(form->CurrentBorehole, nullptr);
    // The crew stops on the info page and starts afresh.
    form->SetActiveChartForm(nullptr);
    // The state is set back by hand so that a new CPT can start; a choice that survived this would
    // have the next sounding marked at position 1.
    setState(S::sdIdle);
    form->StartCptButtonClick();
    EXPECT_EQ(form->CurrentBorehole, nullptr);
}

TEST_F(MainBorePlan, OpeningAMeasuredPositionsFileClosesTheMeasuringWindowAfterThePlan)
{
    loadPlan();
    QStringList read;
    // The comma notes the file name first and then answers true, which accepts the file.
    const auto mervoLog = [&read](TChartFrm &, const QString &File) { return read << File, true; };
    const auto other = [](TChartFrm &, const QString &) { return false; };
    // The first three readers refuse, so the file can only be opened through the fourth.
    form->StoredFileReaders = {other, other, other, mervoLog};
    // A QPointer turns null when its window is destroyed, which lets the test see the moment of
    // deletion.
    QPointer<TChartFrm> window = &startCpt();
    viewAndClick(*window, 1, QStringLiteral("Open CPT file?"));
    // The window that asked got no position and still exists when the modal call returns.
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->BoreholeChosen);
    EXPECT_TRUE(window->TestNumberEdit->text().isEmpty());
    EXPECT_EQ(form->CurrentBorehole, nullptr);
    // The asking window is still inside its own button's click while the plan is open, so its
    // closing waits for the event loop, which runs here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window);
    EXPECT_FALSE(form->ActiveChartForm);
    EXPECT_EQ(state(), S::sdIdle);
    // The position's stored file is open in a window of its own.
    EXPECT_EQ(read, QStringList(QStringLiteral("/p/CPT data/P1_2.MVO")));
    ASSERT_EQ(form->ChartFormList.size(), 1);
    EXPECT_EQ(form->ChartFormList[0]->windowTitle(), QStringLiteral("/p/CPT data/P1_2.MVO"));
}

TEST_F(MainBorePlan, DeletingThePlanForgetsTheChosenPosition)
{
    loadPlan();
    choosePosition1(startCpt());
    plan().DeleteBorePlanMenuItem->trigger();
    // CurrentBorehole points at a marker of the plan, so it may not outlast the plan.
    EXPECT_EQ(form->CurrentBorehole, nullptr);
}

// The plan file is a setting: a plan imported or opened, or the plan deleted, is in the settings
// file at once, so that the start after a crash shows the plan the crew chose last.
TEST_F(MainBorePlan, ThePlanFileChosenIsInTheSettingsFileAtOnce)
{
    const QString opened = loadPlan();
    // Opens the file anew on each call, so it sees what is on disk and not what the form holds.
    // The default "none" keeps a missing key apart from a key that is present but empty, which is
    // what deleting the plan must leave.
    const auto planFileSetting = [] {
        return rtl::TMemIniFile(SettingsFileName())
            .ReadString(QStringLiteral("General"), QStringLiteral("XMLBoreplanFile"),
                QStringLiteral("none"));
    };
    const auto choose = [this](const char *Dialog, const QString &File) {
        dialogs.expectForm(QString::fromLatin1(Dialog), [File](QDialog *d) {
            static_cast<QFileDialog *>(d)->selectFile(File);
            return int(vcl::mrOk);
        });
    };
    const QString csv = files.filePath(QStringLiteral("new.csv"));
    QFile source(csv);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("7;1;1\r\n8;2;2\r\n");
    source.close();
    choose("OpenExcel", csv);
    dialogs.expect(TMsgDlgType::mtInformation, QStringLiteral("Import finished."), vcl::mrOk);
    // With the file gone, the setting read below can only have been written by the import itself.
    QFile::remove(SettingsFileName());
    plan().ImportCSVMenuItem->trigger();
    // Only the tail is compared, since the full name is built from the CSV's name and the clock.
    EXPECT_TRUE(form->Settings.XMLBoreplanFile.endsWith(QStringLiteral("new.XML")));
    EXPECT_EQ(planFileSetting(), form->Settings.XMLBoreplanFile);

    choose("XMLBoreholeflpndlg1", opened);
    plan().OpenXMLMenuItem->trigger();
    EXPECT_EQ(planFileSetting(), opened);

    plan().DeleteBorePlanMenuItem->trigger();
    EXPECT_EQ(planFileSetting(), QString());
}

TEST_F(MainBorePlan, APlanFileThatIsNoPlanGivesAnEmptyPlanAndOneMessageAtStart)
{
    const QString junk = files.filePath(QStringLiteral("junk.xml"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a plan");
    file.close();
    form->Settings.XMLBoreplanFile = junk;
    // One box is scripted for two shows, and its expected text is the file's name: the second show
    // must not complain again.
    dialogs.expect(TMsgDlgType::mtError, junk, vcl::mrOk);
    form->show();
    form->hide();
    form->show();
    EXPECT_TRUE(plan().Boreholes().isEmpty());
}

TEST_F(MainBorePlan, TheEndOfTheSoundingMarksThePositionMeasuredInThePlanFile)
{
    SoundingSteps().SetBoreholeMeasured = DefaultSoundingSteps().SetBoreholeMeasured;
    const QString planFile = loadPlan();
    TChartFrm &window = startCpt();
    choosePosition1(window);
    // The position gets the sounding's name with the log's extension: P1_7.GEF here becomes
    // P1_7.MVO in the plan file.
    form->CurrentCPT()->FFileName = QStringLiteral("/p/CPT data/P1_7.GEF");
    setState(S::sdEnd);
    dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();

    // Read back from disk, so that a change made only to the marker on screen does not pass.
    const TBorePlanLoad saved = LoadBorePlanFile(planFile);
    ASSERT_TRUE(saved.Loaded);
    EXPECT_EQ(saved.Plan.Boreholes.at(0).f_BoreHoleState, TBoreHoleState::BH_measured);
    EXPECT_EQ(saved.Plan.Boreholes.at(0).f_Boreholefile, QStringLiteral("/p/CPT data/P1_7.MVO"));
    EXPECT_EQ(plan().Boreholes().at(0)->Color(), BoreHoleMeasuredColor);
}

TEST_F(MainBorePlan, AFailedImportThenASoundingKeepsEveryPositionOfThePlanFile)
{
    SoundingSteps().SetBoreholeMeasured = DefaultSoundingSteps().SetBoreholeMeasured;
    const QString planFile = loadPlan();
    // A CSV import whose plan file cannot be written beside it.
    const QString csv = files.filePath(QStringLiteral("new.csv"));
    QFile source(csv);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("7;1;1\r\n8;2;2\r\n");
    source.close();
    // A folder now stands where the import would write its plan file, so the write fails. The
    // fixture holds the clock, so the name made here is the one the import makes.
    ASSERT_TRUE(QDir().mkpath(BorePlanImportXMLName(csv, rtl::Clock::Now())));
    dialogs.expectForm(QStringLiteral("OpenExcel"), [csv](QDialog *d) {
        static_cast<QFileDialog *>(d)->selectFile(csv);
        return int(vcl::mrOk);
    });
    dialogs.expect(TMsgDlgType::mtError, QStringLiteral("new.XML"), vcl::mrOk);
    plan().ImportCSVMenuItem->trigger();
    ASSERT_TRUE(dialogs.done());
    EXPECT_EQ(form->Settings.XMLBoreplanFile, planFile);

    TChartFrm &window = startCpt();
    choosePosition1(window);
    form->CurrentCPT()->FFileName = QStringLiteral("/p/CPT data/P1_7.GEF");
    setState(S::sdEnd);
    dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();

    const TBorePlanLoad saved = LoadBorePlanFile(planFile);
    ASSERT_TRUE(saved.Loaded);
    ASSERT_EQ(saved.Plan.Boreholes.size(), 2U);
    // Numbers 1 and 2, not 7 and 8: the rows of the failed import did not take the place of the
    // loaded plan that is saved at the end.
    EXPECT_EQ(saved.Plan.Boreholes.at(0).f_BoreholeNumber, 1);
    EXPECT_EQ(saved.Plan.Boreholes.at(0).f_BoreHoleState, TBoreHoleState::BH_measured);
    EXPECT_EQ(saved.Plan.Boreholes.at(1).f_BoreholeNumber, 2);
    EXPECT_EQ(saved.Plan.Boreholes.at(1).f_Boreholefile, QStringLiteral("/p/CPT data/P1_2.MVO"));
}

TEST_F(MainBorePlan, APlanThatCannotBeSavedIsReportedOnceAndTheSoundingStillEnds)
{
    SoundingSteps().SetBoreholeMeasured = DefaultSoundingSteps().SetBoreholeMeasured;
    const QString planFile = loadPlan();
    // If the file cannot be read this gives an empty array, and the comparison at the end then
    // fails instead of passing by chance.
    const QByteArray before = [&] {
        QFile f(planFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    choosePosition1(startCpt());
    // Changed only after the plan is loaded, so the positions stay in the window while the save
    // goes to a folder that was never made.
    form->Settings.XMLBoreplanFile = files.filePath(QStringLiteral("gone/site.xml"));
    setState(S::sdEnd);
    dialogs.expect(TMsgDlgType::mtError, QStringLiteral("gone/site.xml"), vcl::mrOk)
        .expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdIdle);
    EXPECT_EQ(form->CurrentBorehole, nullptr);
    QFile f(planFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
