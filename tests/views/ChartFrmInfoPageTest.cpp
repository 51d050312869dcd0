// The CPT info page driven as a crew fills it: "Next" with its checks, the record and settings it
// stores, the output file name and the start of the logger detection, and "Stop".
#include "ChartFrmFixture.h"
#include "platform/rtl/AnsiText.h"
#include "platform/system/Beep.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using chartfrmtest::ChartFrmFixture;
using vcl::TMsgDlgType;

// Fills the CPT info page through its own edits, presses its buttons and checks what reaches the
// sounding's record, the main settings and the run state. The usual path is to fill in a valid
// page, queue the answers to the dialogs that will come and then press "Next", which checks, asks
// about the cone, stores and starts the logger detection. Dialogs must be queued before the press,
// and the fixture fails a test whose expected dialog did not come. Record, settings and run state
// are shared with the form, so a test sets the values it depends on before pressing.
struct InfoPageTest : ChartFrmFixture
{
    // Types by key press, so the edits react as they do for a crew, including the file name that
    // follows project and test number. Keys add to what is already there, so call it on an empty
    // page. Levels, depths and coordinates are left alone for the tests that need them.
    void fillValid(const QString &Project = QStringLiteral("P-17"),
        const QString &Test = QStringLiteral("CPT01"))
    {
        QTest::keyClicks(frm->ProjectNumberEdit, Project);
        QTest::keyClicks(frm->TestNumberEdit, Test);
        QTest::keyClicks(frm->ProjectNameEdit, QStringLiteral("Harbour quay"));
        QTest::keyClicks(frm->LocationJobEdit, QStringLiteral("Quay 4"));
        QTest::keyClicks(frm->OperatorNameEdit, QStringLiteral("J. Smit"));
        QTest::keyClicks(frm->ClientEdit, QStringLiteral("Port authority"));
    }
    // Queues the answer to the one question a valid page leads to. Tests where a check refuses the
    // page first must not call it, since the question would then be left over.
    void expectComply(int Answer = vcl::mrYes)
    {
        dialogs.expect(TMsgDlgType::mtConfirmation,
            QStringLiteral("Does the cone comply as to dimensions and seals?"), Answer);
    }
    void pressNext() { frm->NextAfterInfoButton->click(); }
    // Expects the project as it appears in the folder name, with forbidden characters already
    // replaced: for the project "A/B" pass "A_B". The result ends in a slash, ready for a file
    // name.
    QString cptData(const QString &Project) const
    {
        return projects.path() + QLatin1Char('/') + Project + QStringLiteral("/CPT data/");
    }
};

TEST_F(InfoPageTest, NextStoresThePageFixesTheFileAndStartsDetection)
{
    fillValid();
    // The chosen entries differ from the first one where they can, so that a stored value can be
    // traced to its control. For the mechanical standard, index 2 is the "other" entry, which is
    // why its text is typed as well.
    frm->SatFluidComboBox->setCurrentIndex(1);
    frm->PositionPPFilterRadioGroup->SetItemIndex(2);
    frm->MechStandardRadioGroup->SetItemIndex(2);
    QTest::keyClicks(frm->OtherMechanicalEdit, QStringLiteral("NEN 5140"));
    frm->AnchoringRadioGroup->SetItemIndex(0);
    frm->TestTypeRadioGroup->SetItemIndex(1);
    link.sent();
    expectComply();

    pressNext();

    // A reference, so the checks below read the record as "Next" left it.
    const TCpt &cpt = link.cpt;
    EXPECT_EQ(frm->FileNameEdit->text(), QStringLiteral("P-17_CPT01.GEF"));
    EXPECT_EQ(cpt.FFileName, cptData(QStringLiteral("P-17")) + QStringLiteral("P-17_CPT01.GEF"));
    EXPECT_TRUE(QDir(cptData(QStringLiteral("P-17"))).exists());
    EXPECT_EQ(cpt.F_JobNumber, QStringLiteral("P-17"));
    EXPECT_EQ(cpt.F_SoundingNr, QStringLiteral("CPT01"));
    EXPECT_EQ(cpt.FProjectName, QStringLiteral("Harbour quay"));
    EXPECT_EQ(cpt.F_Location, QStringLiteral("Quay 4"));
    EXPECT_EQ(cpt.F_Operator, QStringLiteral("J. Smit"));
    EXPECT_EQ(cpt.F_ClientName, QStringLiteral("Port authority"));
    // Index 1 of the test type is stored as the text TE2, not as a number.
    EXPECT_EQ(cpt.F_Test_type, QStringLiteral("TE2"));
    // The test touches neither the application class nor the backfilling, so these two values are
    // what an untouched page leaves in the record.
    EXPECT_EQ(cpt.F_Application_class, TApplicationclass::Application_class_2);
    EXPECT_EQ(cpt.f_BackfillingType, TFillingHole::fh_Grout);
    EXPECT_EQ(cpt.F_ConeInformation.FConeFile, QStringLiteral("/instruments/C10CFIIP.CON"));
    EXPECT_TRUE(cpt.FDoes_the_cone_comply_to_dimensions_and_seals);
    EXPECT_EQ(MainSettings->Saturation_fluid, TSaturation_fluid::sf_Silicone_oil);
    EXPECT_EQ(MainSettings->PositionPPfilter, TPositionPPfilter::pf_U3);
    EXPECT_EQ(MainSettings->Standard_MCPT, TStandard_MCPT::Other_Standard_MCPT);
    EXPECT_EQ(MainSettings->Standard_MCPT_Other, QStringLiteral("NEN 5140"));
    EXPECT_EQ(MainSettings->CPTOperator, QStringLiteral("J. Smit"));
    // The first entry of the anchoring group means yes, so index 0 gives true.
    EXPECT_TRUE(MainSettings->AnchoringUsed);

    // Detection starts: the logger is stopped and the delay runs.
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdCheckIfThereIsDataNow);
    EXPECT_TRUE(frm->StopCommDelayTimer.Enabled());
    EXPECT_EQ(frm->StopCommDelayTimer.Interval(), 15000);
    EXPECT_TRUE(link.sent().contains("Q"));
    EXPECT_FALSE(link.form.DataReceived);
    // The start time is kept in seconds while the tick count is in milliseconds.
    EXPECT_DOUBLE_EQ(MainRunState->StartTijdstip_offshore_cpt, rtl::GetTickCount() / 1000.0);
    // Fired by hand so the test need not wait 15 seconds. The timer must switch itself off,
    // otherwise the delay would run again.
    frm->StopCommDelayTimer.Fire();
    EXPECT_FALSE(frm->StopCommDelayTimer.Enabled());
}

TEST_F(InfoPageTest, ConfirmingAnOffshoreSoundingStartsItsLogAfresh)
{
    MainSettings->OffshoreMode = true;
    // The previous sounding's last line could not be written: its folder had gone.
    link.cpt.FFileName = projects.filePath(QStringLiteral("gone/P-16_CPT09.GEF"));
    // In this state the fed line is meant for the old sounding's log. Its folder does not exist,
    // so the line stays in the buffer, which the size of 1 confirms before the new sounding
    // begins.
    link.setState(TSoundingStates::sdInfoAfter);
    const QString previous = linktest::line12(990);
    link.feedLine(previous);
    ASSERT_EQ(link.form.buffer_CPT_log_File.size(), 1);
    link.setState(TSoundingStates::sdInfo);

    fillValid();
    expectComply();
    // These 7 seconds pass before the confirmation and must not count. If the clock were not
    // restarted by "Next", the time below would be 8.500.
    rtl::Clock::Advance(7000);
    pressNext();

    // The first line of this sounding opens its log alone, timed from the confirmation.
    link.setState(TSoundingStates::sdStartZeroValuesBeforeTest);
    rtl::Clock::Advance(1500);
    const QString first = linktest::line12(0);
    link.feedLine(first);
    const QString log = cptData(QStringLiteral("P-17")) + QStringLiteral("P-17_CPT01.CPT_log.log");
    // A single line proves two things: the line left over from the previous sounding was dropped,
    // and the added time is the 1.5 seconds since "Next" was pressed.
    EXPECT_EQ(rtl::ReadAnsiLines(log), QStringList {first + QStringLiteral("1.500")});
}

TEST_F(InfoPageTest, FileNameFollowsProjectAndTestNumberWithForbiddenCharactersReplaced)
{
    QTest::keyClicks(frm->ProjectNumberEdit, QStringLiteral("A/B"));
    QTest::keyClicks(frm->TestNumberEdit, QStringLiteral("1:2"));
    // The name is made from project, underscore and test number, and it is already right while the
    // page is being typed in, without "Next".
    EXPECT_EQ(frm->FileNameEdit->text(), QStringLiteral("A_B_1_2.GEF"));
    frm->ProjectNumberEdit->setText(QStringLiteral("x\\y?*\"<>|"));
    // The backslash becomes one underscore and the six characters after the y become six more. The
    // seventh in that row is the separator before the test number.
    EXPECT_EQ(frm->FileNameEdit->text(), QStringLiteral("x_y_______1_2.GEF"));
}

TEST_F(InfoPageTest, WrittenNameIsThePathCheckedAndAlwaysEndsInGef)
{
    fillValid(QStringLiteral("A/B"), QStringLiteral("7"));
    // The crew typed a folder and no extension into the file-name edit.
    frm->FileNameEdit->setText(QStringLiteral("elsewhere/odd_name"));
    expectComply();
    pressNext();
    // Just the last part of the typed path is used, placed in the project's own folder, and the
    // missing extension is added. The crew can thus rename the file but not move it.
    EXPECT_EQ(link.cpt.FFileName, cptData(QStringLiteral("A_B")) + QStringLiteral("odd_name.GEF"));
    // Asking for the path again must give the stored one, or the existence check and the writing
    // could concern different files.
    EXPECT_EQ(frm->OutputFilePath(), link.cpt.FFileName);
    frm->FileNameEdit->setText(QStringLiteral("lower.gef"));
    // An extension in small letters is replaced by the capital form and not followed by a second
    // one.
    EXPECT_TRUE(frm->OutputFilePath().endsWith(QStringLiteral("/CPT data/lower.GEF")));
}

TEST_F(InfoPageTest, ChecksRefuseWithTheirMessageAndLeaveThePage)
{
    struct Case
    {
        const char *name;
        QString project, test;
        bool instrument;
        QString message;
    };
    // The cases have one thing wrong at a time. No answer to the cone question is queued, because
    // these checks must refuse before it is asked.
    const Case cases[] = {
        {"empty project", {}, QStringLiteral("1"), true, QStringLiteral("Enter a project number.")},
        {"empty test", QStringLiteral("P"), {}, true, QStringLiteral("Enter a cpt test no.")},
        {"no instrument", QStringLiteral("P"), QStringLiteral("1"), false,
            QStringLiteral("Select an instrument.")},
    };
    frm->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frm->ProjectNumberEdit->setText(c.project);
        frm->TestNumberEdit->setText(c.test);
        // The instrument in use is a global, so it has to be set again for each case. The fixture
        // puts the old value back at the end.
        ConeFileNamePath = c.instrument ? QStringLiteral("/instruments/C10.CON") : QString();
        dialogs.expect(TMsgDlgType::mtError, c.message, vcl::mrOk);
        pressNext();
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.shown().back().text, c.message);
        EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdInfo);
        // A refusal must not leave the detection half started: state, timer and page are all as
        // they were before the press.
        EXPECT_FALSE(frm->StopCommDelayTimer.Enabled());
        EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
    }
}

TEST_F(InfoPageTest, ExistingSoundingOrZeroFileRefusesTheTestNumber)
{
    // The sounding file is not the only one that claims a test number. A file with the same base
    // name and extension 000 or MVO does so too, even when no GEF exists.
    for (const char *existing : {"P_5.GEF", "P_5.000", "P_5.MVO"}) {
        SCOPED_TRACE(existing);
        // The folder normally comes into being with "Next", so it is made here to hold the earlier
        // file.
        QDir().mkpath(cptData(QStringLiteral("P")));
        QFile file(cptData(QStringLiteral("P")) + QString::fromLatin1(existing));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        frm->ProjectNumberEdit->setText(QStringLiteral("P"));
        frm->TestNumberEdit->setText(QStringLiteral("5"));
        dialogs.expect(TMsgDlgType::mtError,
            QStringLiteral(
                "CPT test number already  exits for this project. Choose another number!"),
            vcl::mrOk);
        pressNext();
        EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdInfo);
        // Removed before the next turn, since a file left behind would cause the next refusal by
        // itself and hide an extension that is not checked.
        file.remove();
    }
    // Another number of the same project passes.
    frm->TestNumberEdit->setText(QStringLiteral("6"));
    expectComply();
    pressNext();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdCheckIfThereIsDataNow);
}

TEST_F(InfoPageTest, ProjectFolderThatCannotBeMadeIsReportedOnThePage)
{
    // The projects "folder" is a file: nothing can be made below it.
    QFile blocker(projects.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainSettings->ProjectDirStr = blocker.fileName();
    fillValid();
    pressNext();
    // The folder is tried before the cone question, so no dialog has come up at all; the report
    // stands in a label on the page.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(frm->InfoErrorLabel->text().contains(QStringLiteral("project folder")));
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdInfo);
    // With a usable folder the next press goes on and the report goes.
    MainSettings->ProjectDirStr = projects.path();
    expectComply();
    pressNext();
    EXPECT_TRUE(frm->InfoErrorLabel->text().isEmpty());
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdCheckIfThereIsDataNow);
}

TEST_F(InfoPageTest, NumbersTakeCommaOrPointAndDefaults)
{
    frm->show();
    fillValid();
    QTest::keyClicks(frm->GroundLevelEdit, QStringLiteral("-1,5"));
    QTest::keyClicks(frm->PreDrillDepthEdit, QStringLiteral("2.25"));
    // The numeric edits refuse letters, with a beep.
    const int beepsBefore = sys::BeepCount();
    QTest::keyClicks(frm->DepthReEdit, QStringLiteral("0x5"));
    EXPECT_EQ(frm->DepthReEdit->text(), QStringLiteral("05"));
    EXPECT_EQ(sys::BeepCount() - beepsBefore, 1);
    QTest::keyClicks(frm->CapacityTestEdit, QStringLiteral("12,5"));
    QTest::keyClicks(frm->LocalGridXOffsetEdit, QStringLiteral("12,3456"));
    QTest::keyClicks(frm->LocalGridYOffsetEdit, QStringLiteral("1234567"));
    expectComply();
    pressNext();
    const TCpt &cpt = link.cpt;
    EXPECT_FLOAT_EQ(cpt.F_GroundLevel, -1.5F);
    EXPECT_FLOAT_EQ(cpt.F_PreDrill, 2.25F);
    // The start depth is kept as the text that was typed, leading zero included, while ground
    // level and predrill become numbers.
    EXPECT_EQ(cpt.F_Start_depth_relative_to_ground_surface, QStringLiteral("05"));
    EXPECT_EQ(cpt.f_CapacityTest, 12); // a half goes to the even neighbour
    // Grid offsets are stored as text with a point and two decimals: "12,3456" is rounded to
    // 12.35, and a whole number gets ".00".
    EXPECT_EQ(cpt.F_LocalGrid_X_Offset, QStringLiteral("12.35"));
    EXPECT_EQ(cpt.F_LocalGrid_Y_Offset, QStringLiteral("1234567.00"));
    // No borehole was chosen: the plan's coordinates stay out of the record.
    EXPECT_TRUE(cpt.F_User_X_coordinate.isEmpty());

    frm->CapacityTestEdit->clear();
    // The arguments are the two offsets, the borehole's name and its site coordinates. The offsets
    // and name go into the edits; the site coordinates reach the record when the page is stored.
    frm->SetChosenBorehole(3.14159, -2, QStringLiteral("B12"), 155000.5, 463000);
    EXPECT_EQ(frm->LocalGridXOffsetEdit->text(), QStringLiteral("3.14"));
    EXPECT_EQ(frm->TestNumberEdit->text(), QStringLiteral("B12"));
    // Stores the page directly, without the checks, the cone question or the start of the
    // detection that "Next" adds.
    frm->SetNewCurrentCptInfo();
    EXPECT_EQ(cpt.F_LocalGrid_Y_Offset, QStringLiteral("-2.00"));
    // An empty capacity is not an error and does not keep the earlier 12; it is stored as 100.
    EXPECT_EQ(cpt.f_CapacityTest, 100);
    // Unlike the offsets, the site coordinates get no fixed number of decimals: 155000.5 keeps one
    // and 463000 none.
    EXPECT_EQ(cpt.F_User_X_coordinate, QStringLiteral("155000.5"));
    EXPECT_EQ(cpt.F_User_Y_coordinate, QStringLiteral("463000"));
}

TEST_F(InfoPageTest, NumberOutsideItsRangeIsRefusedNamingTheFieldAndThePageStays)
{
    struct Case
    {
        const char *name;
        // A pointer to a member, so that the table can name the edit before the form is known. It
        // is applied to the form in the loop.
        QLineEdit *TChartFrm::*edit;
        QString text;
        QString field;
    };
    const Case cases[] = {
        // A negative predrill would make the record start before its first sample.
        {"negative predrill", &TChartFrm::PreDrillDepthEdit, QStringLiteral("-1.5"),
            QStringLiteral("Pre drilling depth:")},
        // Too large for any number the record keeps: raised out of "Next" before.
        {"capacity of 20 digits", &TChartFrm::CapacityTestEdit,
            QStringLiteral("99999999999999999999"), QStringLiteral("Capacity of the test:")},
        // Between 2^31 and 2^63: wrapped to a negative capacity before.
        {"capacity past a whole number", &TChartFrm::CapacityTestEdit, QStringLiteral("3000000000"),
            QStringLiteral("Capacity of the test:")},
        {"capacity that is no number", &TChartFrm::CapacityTestEdit, QStringLiteral("200 kN"),
            QStringLiteral("Capacity of the test:")},
        {"ground level", &TChartFrm::GroundLevelEdit, QStringLiteral("123456"),
            QStringLiteral("Ground level:")},
        {"start depth", &TChartFrm::DepthReEdit, QStringLiteral("-5000"),
            QStringLiteral("Depth at the start of the CPT test")},
        {"coordinate", &TChartFrm::CoordinateEastWestEdit, QStringLiteral("1e300"),
            QStringLiteral("Coordinate East-West:")},
        {"grid offset", &TChartFrm::LocalGridYOffsetEdit, QStringLiteral("-1e9"),
            QStringLiteral("Y-offset")},
    };
    frm->show();
    fillValid();
    // Known values that are not on the page. If the page were stored before the checking was
    // finished, a case that fails on a later field would already have overwritten them.
    link.cpt.SetPreDrill(0.5F);
    link.cpt.f_CapacityTest = 150;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit *edit = frm->*(c.edit);
        const QString before = edit->text();
        // Setting the text skips the key filter, so entries such as "200 kN" reach the check
        // behind "Next" as well.
        edit->setText(c.text);
        // The script is given just the field's label; that the message begins with it is tested
        // after the press.
        dialogs.expect(TMsgDlgType::mtError, c.field, vcl::mrOk);
        pressNext();
        ASSERT_TRUE(dialogs.done());
        EXPECT_TRUE(dialogs.shown().back().text.startsWith(c.field));
        EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdInfo);
        EXPECT_FALSE(frm->StopCommDelayTimer.Enabled());
        EXPECT_EQ(frm->PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
        // The cursor is put in the refused field, so the crew can correct it at once.
        EXPECT_EQ(frm->focusWidget(), edit);
        // Nothing of the page was stored.
        EXPECT_FLOAT_EQ(link.cpt.F_PreDrill, 0.5F);
        EXPECT_EQ(link.cpt.f_CapacityTest, 150);
        // Put back so that the next case has one bad field again; otherwise the first refusal
        // would hide the others.
        edit->setText(before);
    }
    // One message is compared in full, to show that it gives the permitted range and the unit as
    // well as the field.
    EXPECT_EQ(dialogs.shown().front().text,
        QStringLiteral("Pre drilling depth: enter a number from 0 to 1000 [m]."));

    // The ends of the ranges pass.
    frm->PreDrillDepthEdit->setText(QStringLiteral("0"));
    frm->CapacityTestEdit->setText(QStringLiteral("10000"));
    frm->GroundLevelEdit->setText(QStringLiteral("-10000"));
    expectComply();
    pressNext();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdCheckIfThereIsDataNow);
    EXPECT_EQ(link.cpt.f_CapacityTest, 10000);
    EXPECT_FLOAT_EQ(link.cpt.F_GroundLevel, -10000.0F);
}

TEST_F(InfoPageTest, ALongProjectNumberNeverCutsTheComposedFileName)
{
    const QString project(50, QLatin1Char('P'));
    frm->ProjectNumberEdit->setText(project);
    frm->TestNumberEdit->setText(QStringLiteral("CPT-0001"));
    const QString first = frm->FileNameEdit->text();
    // 50 letters and the 13 characters of "_CPT-0001.GEF" make 63, past the typing limit of 56.
    // Cut at 56, both test numbers would end in "_CPT-0" and give the same file name.
    EXPECT_EQ(first, project + QStringLiteral("_CPT-0001.GEF"));
    frm->TestNumberEdit->setText(QStringLiteral("CPT-0002"));
    EXPECT_EQ(frm->FileNameEdit->text(), project + QStringLiteral("_CPT-0002.GEF"));
    EXPECT_TRUE(frm->OutputFilePath().endsWith(
        QStringLiteral("/CPT data/") + project + QStringLiteral("_CPT-0002.GEF")));

    // The crew's own typing never makes a name longer than 56 characters, nor longer than the
    // composed name being edited.
    QTest::keyClick(frm->FileNameEdit, Qt::Key_End);
    QTest::keyClicks(frm->FileNameEdit, QStringLiteral("x"));
    EXPECT_EQ(frm->FileNameEdit->text(), project + QStringLiteral("_CPT-0002.GEF"));
    QTest::keyClick(frm->FileNameEdit, Qt::Key_Backspace);
    QTest::keyClicks(frm->FileNameEdit, QStringLiteral("XY"));
    // Backspace takes the F off and leaves 62 characters. The X fills the place up to 63 and the Y
    // finds no room.
    EXPECT_EQ(frm->FileNameEdit->text(), project + QStringLiteral("_CPT-0002.GEX"));
    frm->FileNameEdit->clear();
    QTest::keyClicks(frm->FileNameEdit, QString(70, QLatin1Char('n')));
    // Once the long composed name is gone, its extra room is gone too, and typing stops at 56.
    EXPECT_EQ(frm->FileNameEdit->text(), QString(56, QLatin1Char('n')));
}

TEST_F(InfoPageTest, ChosenBoreholeOffsetsKeepTwoDecimalsWithAPoint)
{
    // The user's decimal sign is a comma here, while both the edit and the record must keep a
    // point.
    const ScopedUserFormat comma(u',');
    const struct
    {
        double value;
        QString text;
    } cases[] = {{123456.78, QStringLiteral("123456.78")}, {-98765.43, QStringLiteral("-98765.43")},
        {3.14159, QStringLiteral("3.14")}, {-2, QStringLiteral("-2.00")}};
    // The large values have eight and seven digits, so a conversion limited to six significant
    // digits would fail on them. Storing the page reads the edit's text again and must arrive at
    // the same text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        frm->SetChosenBorehole(c.value, c.value, QStringLiteral("B12"), 0, 0);
        EXPECT_EQ(frm->LocalGridXOffsetEdit->text(), c.text);
        EXPECT_EQ(frm->LocalGridYOffsetEdit->text(), c.text);
        frm->SetNewCurrentCptInfo();
        EXPECT_EQ(link.cpt.F_LocalGrid_X_Offset, c.text);
    }
}

TEST_F(InfoPageTest, EnumerationCombosAreFixedListsAndNoSelectionIsTheFirstValue)
{
    for (QComboBox *combo : {frm->SatFluidComboBox, frm->PredrillingComboBox,
             frm->BackfillingComboBox, frm->ReferenceLevelComboBox, frm->CoordinateSysComboBox})
        EXPECT_FALSE(combo->isEditable()) << combo->objectName().toStdString();
    // This list starts without a selection, so the case below happens whenever the crew leaves it
    // alone.
    EXPECT_EQ(frm->PredrillingComboBox->currentIndex(), -1);
    frm->SatFluidComboBox->setCurrentIndex(-1);
    // Set to another value first, so that the result shows the record being overwritten and not
    // merely left at its default.
    link.cpt.f_PredrillingType = TPredrilling::pt_Trenching;
    frm->SetNewCurrentCptInfo();
    EXPECT_EQ(link.cpt.f_PredrillingType, TPredrilling::pt_No_pilot_hole);
    EXPECT_EQ(MainSettings->Saturation_fluid, TSaturation_fluid::sf_Glycerin);

    // "Other, namely:" takes the text of its edit.
    frm->PredrillingComboBox->setCurrentIndex(4);
    frm->PredrillingEdit->setText(QStringLiteral("hand auger"));
    frm->SetNewCurrentCptInfo();
    EXPECT_EQ(link.cpt.f_PredrillingType, TPredrilling::pt_Other_namely);
    EXPECT_EQ(link.cpt.f_PredrillingText, QStringLiteral("hand auger"));
}

TEST_F(InfoPageTest, ApplicationClassAboveFourLeavesTheRecordsClass)
{
    // Class 3 is set directly in the record, not on the page, so it survives just when storing
    // skips the field. Indexes 5 to 7 have no class to store.
    link.cpt.F_Application_class = TApplicationclass::Application_class_3;
    for (int index : {5, 6, 7}) {
        frm->ApplicationClassRadioGroup->SetItemIndex(index);
        frm->SetNewCurrentCptInfo();
        EXPECT_EQ(link.cpt.F_Application_class, TApplicationclass::Application_class_3);
    }
    frm->ApplicationClassRadioGroup->SetItemIndex(0);
    frm->SetNewCurrentCptInfo();
    // The first entry is class 1+, so the index is not the class number itself.
    EXPECT_EQ(link.cpt.F_Application_class, TApplicationclass::Application_class_1_plus);
}

TEST_F(InfoPageTest, TestTypeAndPorePressureFollowTheCrewsClicksOnly)
{
    frm->show();
    // Sets up test type 1 with the pore pressure on, a pair that agrees, before the clicks begin.
    frm->UsePorePressureToggleSwitch->SetOn(true);
    frm->TestTypeRadioGroup->SetItemIndex(1);

    // Choosing the first test type by hand switches the pore pressure off, and switching it on by
    // hand moves the type to index 1. The two controls follow each other in both directions.
    frm->TestTypeRadioGroup->button(0)->click();
    EXPECT_FALSE(frm->UsePorePressureToggleSwitch->IsOn());
    frm->UsePorePressureToggleSwitch->click();
    EXPECT_EQ(frm->TestTypeRadioGroup->ItemIndex(), 1);

    // Code that sets one leaves the other as it is.
    frm->TestTypeRadioGroup->SetItemIndex(0);
    EXPECT_TRUE(frm->UsePorePressureToggleSwitch->IsOn());
    frm->UsePorePressureToggleSwitch->SetOn(false);
    EXPECT_EQ(frm->TestTypeRadioGroup->ItemIndex(), 0);
}

TEST_F(InfoPageTest, PorePressureSwitchStoresAndViewsTheUSignals)
{
    // The signal belongs to the record, and the reference lets the test watch its flags through
    // both passes.
    TSignal &u2 = addCalibrated(TSignalIdent::u2, TSignalSource::ch3, 0, 100);
    frm->UsePorePressureToggleSwitch->SetOn(false);
    frm->SetNewCurrentCptInfo();
    // The switch is kept in the settings, and the flags on the u signal follow it: off means
    // neither stored nor shown, on means both.
    EXPECT_FALSE(MainSettings->Use_U_if_pressent);
    EXPECT_FALSE(u2.FStore);
    EXPECT_FALSE(u2.FView);
    frm->UsePorePressureToggleSwitch->SetOn(true);
    frm->SetNewCurrentCptInfo();
    EXPECT_TRUE(u2.FStore);
    EXPECT_TRUE(u2.FView);
}

TEST_F(InfoPageTest, SensorsNotFittedLeaveTheRecordAndTheCalibrationList)
{
    auto device = std::make_shared<TCalDevice>();
    // The calibration device has a signal list of its own, separate from the record's, and both
    // must lose the sensors that are not fitted.
    MainRunState->ACalDevice = device;
    for (TSignalIdent id :
        {TSignalIdent::ffd_signal1, TSignalIdent::ffd_signal2, TSignalIdent::Qt_Hydr}) {
        TSignal &s = addCalibrated(id, TSignalSource::ch7, 0, 100);
        // The helper returns a reference, but the list needs the owning pointer. It is found in
        // the record by address, so both lists hold the same signal.
        device->FSignalList.push_back(*std::find_if(link.cpt.FSignalList.begin(),
            link.cpt.FSignalList.end(), [&s](const TSignalPtr &p) { return p.get() == &s; }));
    }
    // The cone resistance is the control: it must stay in the device's list, which shows that the
    // list is filtered and not emptied.
    addCalibrated(TSignalIdent::qc, TSignalSource::ch1, 0, 100);
    device->FSignalList.push_back(link.cpt.FSignalList.back());
    fillValid();
    expectComply();
    pressNext();
    for (TSignalIdent id :
        {TSignalIdent::ffd_signal1, TSignalIdent::ffd_signal2, TSignalIdent::Qt_Hydr}) {
        // The fixture has total force and FFD switched off, so these three signals go from both
        // lists. The references from the loop above must not be used after "Next".
        EXPECT_EQ(GetASignal(&link.cpt, id), nullptr);
        EXPECT_EQ(GetSignalFromList(id, &device->FSignalList), nullptr);
    }
    EXPECT_NE(GetSignalFromList(TSignalIdent::qc, &device->FSignalList), nullptr);
}

TEST_F(InfoPageTest, AbortAtTheConeQuestionStopsTheSounding)
{
    fillValid();
    expectComply(vcl::mrAbort);
    pressNext();
    // The window is deleted later through the event loop, so the pending deletions have to be
    // carried out before the pointer can be seen to be null.
    flushDeletes();
    EXPECT_TRUE(frm.isNull());
    // Abort ends the sounding as "Stop" does: the state is idle and the run state no longer refers
    // to the window.
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdIdle);
    EXPECT_TRUE(MainRunState->ActiveChartForm.isNull());
    EXPECT_TRUE(MainRunState->ChartFormList.isEmpty());
    // The links stay registered after the window has gone.
    EXPECT_NE(LinkPeers, nullptr);
}

TEST_F(InfoPageTest, FastMagneticCycleAsksNothing)
{
    // In this mode the cone question is left out, so no answer is queued and "Next" goes straight
    // on to the detection.
    MainSettings->FastMagCycle = true;
    fillValid();
    pressNext();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdCheckIfThereIsDataNow);
}

TEST_F(InfoPageTest, LoggerPortThatWillNotOpenIsReportedAndNothingStarts)
{
    // The port is closed and then made to fail on opening, so "Next" has to try to open it and
    // meets the failure.
    link.port.SetOpen(false);
    link.fake.setOpenFailure(QStringLiteral("busy"));
    fillValid();
    // The order of the two expectations is the order on screen: the cone question is answered
    // first, and the port is tried after that.
    expectComply();
    dialogs.expect(TMsgDlgType::mtError,
        QStringLiteral("The selected COM port: COM3 ís not available"), vcl::mrOk);
    pressNext();
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdInfo);
    // Without a port there is nothing to wait for, so the delay must not run, and the state stays
    // at the info page for another try.
    EXPECT_FALSE(frm->StopCommDelayTimer.Enabled());
}

TEST_F(InfoPageTest, CoordinateControls)
{
    // A child widget counts as visible just when its window is shown, so the visibility checks
    // below need this.
    frm->show();
    // Picks a system by its text, because the position in the list is not fixed here, and then
    // calls the change handler itself so that the labels are brought up to date for a choice made
    // by code.
    auto choose = [this](const QString &Text) {
        frm->CoordinateSysComboBox->setCurrentIndex(frm->CoordinateSysComboBox->findText(Text));
        frm->CoordinateSysComboBoxChange();
    };
    choose(CoorRDStr);
    EXPECT_EQ(frm->CoordinateEastWestLabel->text(), QStringLiteral("X:"));
    EXPECT_EQ(frm->CoordinateNorthSouthLabel->text(), QStringLiteral("Y:"));
    EXPECT_FALSE(frm->OtherCoordinateSystemEdit->isVisible());
    // For the crew's own system the axes get general names and an edit appears in which to name
    // it; the system chosen before has fixed axis names and needs none.
    choose(CoorOwnCoorStr);
    EXPECT_EQ(frm->CoordinateEastWestLabel->text(), QStringLiteral("Coordinate East-West:"));
    EXPECT_TRUE(frm->OtherCoordinateSystemEdit->isVisible());

    // Switching the system off hides the local grid and the coordinate edits together.
    frm->UseCoorSysCheckBox->setChecked(false);
    EXPECT_FALSE(frm->LocalGridGroupBox->isVisible());
    EXPECT_FALSE(frm->CoordinateEastWestEdit->isVisible());
    // Typing a coordinate turns the system on again, here and in the settings and the record.
    frm->UseCoorSysCheckBox->setChecked(true);
    frm->UseCoorSysCheckBox->setChecked(false);
    // The setting is cleared by hand first, so that true afterwards can only come from the key
    // press.
    MainSettings->UseXYCoor = false;
    // A single character is enough. Check box, setting and record have to change together, or a
    // coordinate could be typed that is not used.
    QTest::keyClicks(frm->CoordinateEastWestEdit, QStringLiteral("1"));
    EXPECT_TRUE(frm->UseCoorSysCheckBox->isChecked());
    EXPECT_TRUE(MainSettings->UseXYCoor);
    EXPECT_TRUE(link.cpt.F_UseXYCoor);
}

TEST_F(InfoPageTest, StopAbandonsTheSoundingAndFreesTheWindow)
{
    // No fields are filled in and no dialog is queued: "Stop" does not check the page and asks
    // nothing.
    frm->StopInfoButton->click();
    // The button belongs to the window it closes, so the deletion is put off until its click has
    // been handled and is carried out here.
    flushDeletes();
    EXPECT_TRUE(frm.isNull());
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdIdle);
    EXPECT_TRUE(MainRunState->ActiveChartForm.isNull());
}

} // namespace
