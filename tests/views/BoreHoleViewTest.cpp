// The borehole plan window as the crew uses it: imports and plan files through the File menu,
// markers clicked with the questions answered, dragging, and marking a position measured.
#include "views/BoreHoleView.h"

#include "links/LinkFixtures.h"
#include "platform/gettext/gnugettext.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"
#include "support/DataFolders.h"
#include "support/ScriptedDialogs.h"
#include "support/Workbooks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vcl::TMsgDlgType;

// Fields are number, X and Y, split at semicolons, with a point as decimal sign. The heading line
// gives no position; the later tests import rows without one. Position 2 lies 1.5 and 2.5 units
// from position 1, and the pixel numbers below follow from that.
const QByteArray CsvExample = "Nr;X;Y\r\n1;10.5;20\r\n2;12;22.5\r\n";

// Members are built in this order and destroyed in reverse, so the clock, the folder and the
// scripted dialogs exist before the form and outlive it.
struct BoreHoleViewTest : ::testing::Test
{
    linktest::ManualClock clock;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TBoreholeViewForm form;

    // The body runs while all members still exist. It catches a test that queued a dialog the form
    // did not open, which the other checks could miss.
    ~BoreHoleViewTest() override { EXPECT_TRUE(dialogs.done()) << "an expected dialog never came"; }

    // Opening with WriteOnly empties an existing file, so a test can reuse a name for new
    // contents. The bytes are flushed when the QFile goes out of scope at the return. The check is
    // an EXPECT because ASSERT needs a function that returns void.
    QString write(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // A file that cannot be opened gives an empty array, so a check for some text in it then fails
    // instead of stopping the test.
    QByteArray read(const QString &Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Queues an answer for a later file dialog with the given object name. Path is captured by
    // value because the lambda runs after this function has returned. The cast relies on that name
    // belonging to a QFileDialog.
    void expectFile(const char *Dialog, const QString &Path)
    {
        dialogs.expectForm(QString::fromLatin1(Dialog), [Path](QDialog *d) {
            static_cast<QFileDialog *>(d)->selectFile(Path);
            return int(vcl::mrOk);
        });
    }
    // Both dialogs are queued first because trigger() runs the whole import before it returns.
    // Afterwards the plan shows two markers and MainSettings->XMLBoreplanFile names the plan file
    // written beside plan.csv.
    void importCsv()
    {
        expectFile("OpenExcel", write(QStringLiteral("plan.csv"), CsvExample));
        dialogs.expect(TMsgDlgType::mtInformation, QStringLiteral("Import finished."), vcl::mrOk);
        form.ImportCSVMenuItem->trigger();
    }
    // The index follows the order of the rows in the imported file, so in the CSV example
    // marker(0) is bore hole 1. The list must hold that index, which is why tests check its size
    // first where it is in question.
    TBoreHole &marker(int Index) { return *form.Boreholes().at(Index); }
    void click(TBoreHole &Hole) { QTest::mouseClick(&Hole, Qt::LeftButton); }
    // Sets the fields directly, with no change of colour and no plan file written.
    // SetBoreholeMeasured is the call that does both, and it has its own test.
    void measure(TBoreHole &Hole, const QString &File)
    {
        Hole.f_BoreHoleState = TBoreHoleState::BH_measured;
        Hole.f_Boreholefile = File;
    }
};

TEST_F(BoreHoleViewTest, ACsvImportPlacesTheMarkersAndBecomesThePlanFile)
{
    importCsv();
    ASSERT_EQ(form.Boreholes().size(), 2);
    // The markers are 38 and 62 pixels apart for 1.5 and 2.5 units, which fits 25 pixels a unit
    // with halves rounded to even: 37.5 gives 38 and 62.5 gives 62. Adding 50 to each gives the
    // panel, 88 by 112.
    EXPECT_EQ(form.BoreholePanel->geometry(), QRect(0, 0, 88, 112));
    // Y grows upwards on the plan and downwards on the screen, so the lowest position sits at the
    // bottom: 112 - 30 = 82. Position 2 is 62 pixels higher, at 20.
    EXPECT_EQ(marker(0).geometry(), QRect(0, 82, 30, 30));
    EXPECT_EQ(marker(1).geometry(), QRect(38, 20, 30, 30));
    EXPECT_EQ(marker(0).Color(), BoreHoleNotMeasuredColor);

    // The clock stands at 15 March 2023 12:00.
    const QString xml = dir.filePath(QStringLiteral("2023-3-15_120plan.XML"));
    // Hour and minute go into the name without leading zeros, so 12:00 reads "120". The name of
    // the imported file follows, with XML as its extension.
    EXPECT_EQ(MainSettings->XMLBoreplanFile, xml);
    // A second form has nothing in memory from the import, so equal positions and equal pixels
    // show that the file alone carries the plan.
    TBoreholeViewForm other;
    ASSERT_TRUE(other.LoadBoreholeXMLfile(xml));
    EXPECT_EQ(other.Plan().Boreholes, form.Plan().Boreholes);
    EXPECT_EQ(other.BoreholePanel->size(), QSize(88, 112));
    EXPECT_EQ(other.Boreholes().at(1)->pos(), QPoint(38, 20));
}

// Without a plan the window says how to get one where the plan would be, with the import and
// open commands at hand; once a plan is there, the plan shows instead.
TEST_F(BoreHoleViewTest, WithoutAPlanThePlansAreaSaysHowToGetOne)
{
    // The form has not been shown, so isVisible() would be false for every label.
    // isVisibleTo(&form) tells whether a label would appear once the form does.
    const auto shownTexts = [this] {
        QStringList texts;
        for (const QLabel *label : form.ScrollbarPanel->findChildren<QLabel *>())
            if (label->isVisibleTo(&form) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    };
    const auto shownButtons = [this] {
        QList<QPushButton *> buttons;
        for (QPushButton *button : form.ScrollbarPanel->findChildren<QPushButton *>())
            if (button->isVisibleTo(&form))
                buttons << button;
        return buttons;
    };
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("No drilling plan")));
    EXPECT_FALSE(form.BoreholePanel->isVisibleTo(&form));
    QStringList captions;
    for (QPushButton *button : shownButtons())
        captions << button->text();
    // The order counts as well as the captions: the click below takes the last button to be "Open
    // XML".
    EXPECT_EQ(captions,
        QStringList({QStringLiteral("Import Excel bore hole..."),
            QStringLiteral("Import CSV bore hole..."), QStringLiteral("Open XML")}));

    // Each button is its menu command: "Open XML" asks for a plan file.
    dialogs.expectForm(
        QStringLiteral("XMLBoreholeflpndlg1"), [](QDialog *) { return int(vcl::mrCancel); });
    // The dialog is cancelled, so there is still no plan when the import below starts.
    shownButtons().last()->click();
    EXPECT_TRUE(dialogs.done());

    importCsv();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(shownButtons().isEmpty());
    EXPECT_TRUE(form.BoreholePanel->isVisibleTo(&form));
    // Deleting the plan must bring back the text and all three buttons, not just hide the panel.
    form.DeleteBorePlanMenuItem->trigger();
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownButtons().size(), 3);
}

// Answers No first and Yes second on the same marker, so the refusal is shown to leave nothing
// behind that would stop a later choice.
TEST_F(BoreHoleViewTest, ChoosingAFreePositionFillsTheFormAndEndsWithOk)
{
    importCsv();
    dialogs.expect(
        TMsgDlgType::mtConfirmation, QStringLiteral("Use bore hole: 2 to start a CPT?"), vcl::mrNo);
    click(marker(1));
    EXPECT_EQ(form.ChosenBorehole, nullptr);
    EXPECT_EQ(marker(1).Color(), BoreHoleNotMeasuredColor);

    dialogs.expect(TMsgDlgType::mtConfirmation, QStringLiteral("Use bore hole: 2 to start a CPT?"),
        vcl::mrYes);
    click(marker(1));
    EXPECT_EQ(form.result(), vcl::mrOk);
    EXPECT_EQ(form.ChosenBorehole, &marker(1));
    EXPECT_EQ(marker(1).Color(), BoreHoleChosenColor);
    EXPECT_EQ(form.BoreholeNumber, 2);
    // The offsets count from position 1: 12 - 10.5 = 1.5 and 22.5 - 20 = 2.5. The user coordinates
    // below keep the values of the file.
    EXPECT_EQ(form.X_Offset, 1.5);
    EXPECT_EQ(form.Y_Offset, 2.5);
    EXPECT_EQ(form.User_X_coordinate, 12);
    EXPECT_EQ(form.User_Y_coordinate, 22.5);
}

// A measured position asks up to two questions: open its file, and after a No, redo the sounding.
// Only the redo chooses the position and ends the form with OK.
TEST_F(BoreHoleViewTest, AMeasuredPositionOpensItsFileWithoutOkOrIsRedoneWithItsOwnCoordinates)
{
    importCsv();
    measure(marker(0), QStringLiteral("/p/CPT data/P_1.MVO"));
    QStringList opened;
    // The callback holds a reference to a local list, while the form outlives the test body, so
    // nothing may open a CPT file after the body ends.
    form.OnOpenCptFile = [&opened](const QString &File) { opened << File; };

    // Clears the result first, so the check after the click speaks about this click alone.
    form.setResult(vcl::mrNone);
    dialogs.expect(TMsgDlgType::mtConfirmation, QStringLiteral("Open CPT file?"), vcl::mrYes);
    click(marker(0));
    EXPECT_EQ(opened, QStringList {QStringLiteral("/p/CPT data/P_1.MVO")});
    EXPECT_NE(form.result(), vcl::mrOk);
    EXPECT_EQ(form.ChosenBorehole, nullptr);

    // A position chosen before: its user coordinates must not reach the redone one.
    form.User_X_coordinate = 99;
    form.User_Y_coordinate = 98;
    // The answers are used in this order: No to opening leads to the redo question, which names
    // the bore hole number.
    dialogs.expect(TMsgDlgType::mtConfirmation, QStringLiteral("Open CPT file?"), vcl::mrNo)
        .expect(TMsgDlgType::mtConfirmation, QStringLiteral("Redo CPT? 1"), vcl::mrYes);
    click(marker(0));
    EXPECT_EQ(form.result(), vcl::mrOk);
    EXPECT_EQ(form.ChosenBorehole, &marker(0));
    EXPECT_EQ(form.User_X_coordinate, 10.5);
    EXPECT_EQ(form.User_Y_coordinate, 20);
    // Still the one file from the first click: redoing a position does not open its old file.
    EXPECT_EQ(opened.size(), 1);
}

// The form must not let a position be chosen in this mode, neither a free one nor a measured one.
TEST_F(BoreHoleViewTest, InViewModeOnlyAMeasuredPositionReacts)
{
    importCsv();
    measure(marker(1), QStringLiteral("/p/P_2.MVO"));
    form.Viewmode = true;
    QStringList opened;
    form.OnOpenCptFile = [&opened](const QString &File) { opened << File; };
    // No question for a free position: a dialog nobody expected fails the test.
    click(marker(0));
    EXPECT_EQ(form.ChosenBorehole, nullptr);

    // In view mode a No ends the matter. The redo question is not queued here, so if it came the
    // test would fail.
    dialogs.expect(TMsgDlgType::mtConfirmation, QStringLiteral("Open CPT file?"), vcl::mrNo);
    click(marker(1));
    EXPECT_TRUE(opened.isEmpty());
    dialogs.expect(TMsgDlgType::mtConfirmation, QStringLiteral("Open CPT file?"), vcl::mrYes);
    click(marker(1));
    EXPECT_EQ(opened, QStringList {QStringLiteral("/p/P_2.MVO")});
}

TEST_F(BoreHoleViewTest, AFileThatIsNotAPlanIsNamedAndThePlanShownStays)
{
    importCsv();
    const QString plan = MainSettings->XMLBoreplanFile;
    // Well-formed XML with a foreign root element, so the refusal comes from the content and not
    // from a parse error.
    const QString junk = write(QStringLiteral("junk.xml"), "<?xml version=\"1.0\"?><Other/>");
    expectFile("XMLBoreholeflpndlg1", junk);
    // The error must name the chosen file, and the plan, the panel and the setting must stay as
    // they were.
    dialogs.expect(TMsgDlgType::mtError, junk, vcl::mrOk);
    form.OpenXMLMenuItem->trigger();
    EXPECT_EQ(form.Boreholes().size(), 2);
    EXPECT_EQ(form.BoreholePanel->size(), QSize(88, 112));
    EXPECT_EQ(MainSettings->XMLBoreplanFile, plan) << "the end of a sounding would overwrite it";

    // Emptied so that the next check can only pass if opening a good plan sets it again.
    MainSettings->XMLBoreplanFile.clear();
    expectFile("XMLBoreholeflpndlg1", plan);
    form.OpenXMLMenuItem->trigger();
    EXPECT_EQ(MainSettings->XMLBoreplanFile, plan);
    // Two markers and not four: the opened plan replaces the one shown instead of adding to it.
    EXPECT_EQ(form.Boreholes().size(), 2);
}

// The window lives as long as the program: its file dialog names the plan files in the language
// chosen since it was made.
TEST_F(BoreHoleViewTest, TheOpenDialogNamesPlanFilesInTheLanguageInUse)
{
    // The form was already built by the fixture, so a filter text fixed at construction would
    // still be in the earlier language.
    gnugettext::UseLanguage(QStringLiteral("nl"));
    dialogs.expectForm(QStringLiteral("XMLBoreholeflpndlg1"), [](QDialog *d) {
        EXPECT_EQ(static_cast<QFileDialog *>(d)->nameFilters(),
            QStringList {QStringLiteral("XML-boorplanbestand (*.xml *.XML)")});
        return int(vcl::mrCancel);
    });
    form.OpenXMLMenuItem->trigger();
}

TEST_F(BoreHoleViewTest, DeletingThePlanRemovesTheMarkersButNoFile)
{
    importCsv();
    // A copy of the path, taken now because deleting the plan empties the setting and the file is
    // looked up at the end.
    const QString plan = MainSettings->XMLBoreplanFile;
    QSignalSpy removed(&form, &TBoreholeViewForm::boreholesRemoved);
    form.DeleteBorePlanMenuItem->trigger();
    EXPECT_TRUE(form.Boreholes().isEmpty());
    // One signal for the whole plan, not one for each of the two markers.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(MainSettings->XMLBoreplanFile.isEmpty());
    // Without markers the panel returns to a fixed 100 by 100 at the origin, which also undoes any
    // size taken from the plan.
    EXPECT_EQ(form.BoreholePanel->geometry(), QRect(0, 0, 100, 100));
    EXPECT_TRUE(QFile::exists(plan));
}

TEST_F(BoreHoleViewTest, TheHiddenSaveWritesTestXmlIntoTheProjectsFolder)
{
    importCsv();
    const QString projects = dir.filePath(QStringLiteral("projects"));
    ASSERT_TRUE(QDir().mkpath(projects));
    MainSettings->ProjectDirStr = projects;
    // The menu does not show this item, yet triggering its action still runs the save.
    EXPECT_FALSE(form.SaveXMLMenuItem->isVisible());
    form.SaveXMLMenuItem->trigger();
    const TBorePlanLoad saved =
        LoadBorePlanFile(QDir(projects).filePath(QStringLiteral("Test.xml")));
    ASSERT_TRUE(saved.Loaded);
    EXPECT_EQ(saved.Plan.Boreholes, form.Plan().Boreholes);
}

// The returned string is the result: empty when the plan was saved, otherwise a message that names
// the file.
TEST_F(BoreHoleViewTest, MarkingAPositionMeasuredSavesThePlan)
{
    importCsv();
    const QString plan = dir.filePath(QStringLiteral("site.xml"));
    // The sounding is passed as a GEF file, but the plan records the MVO file of the same name,
    // which the text of the saved file shows below.
    EXPECT_EQ(form.SetBoreholeMeasured(
                  marker(1), QStringLiteral("/p/CPT data/P_2.GEF"), BoreHoleMeasuredColor, plan),
        QString());
    EXPECT_EQ(marker(1).Color(), BoreHoleMeasuredColor);
    const QByteArray text = read(plan);
    EXPECT_TRUE(text.contains("<BoreholeState>Measured</BoreholeState>"));
    EXPECT_TRUE(text.contains("<Boreholefile>/p/CPT data/P_2.MVO</Boreholefile>"));

    // A save that fails says so and leaves the file it had.
    const QString folderAsFile = dir.filePath(QStringLiteral("busy"));
    // A folder with the name of the target makes the write fail on every platform, without
    // touching file permissions.
    QDir(dir.path()).mkdir(QStringLiteral("busy"));
    EXPECT_TRUE(form.SetBoreholeMeasured(marker(0), QStringLiteral("/p/P_1.GEF"),
                        BoreHoleMeasuredColor, folderAsFile)
                    .contains(folderAsFile));
    EXPECT_EQ(read(plan), text);
}

TEST_F(BoreHoleViewTest, DraggingMovesThePlanAndAResizeKeepsTheMarkersOnIt)
{
    importCsv();
    // Mouse positions are relative to the panel, which itself moves. From (50, 50) to (60, 45)
    // shifts it by (10, -5). The same screen point is then (50, 50) on the moved panel, which is
    // why the release uses that.
    QTest::mousePress(form.BoreholePanel, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(form.BoreholePanel, QPoint(60, 45));
    QTest::mouseRelease(form.BoreholePanel, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(form.BoreholePanel->pos(), QPoint(10, -5));
    EXPECT_FALSE(form.FDragging);

    // Qt holds back the resize event of a hidden widget until it is shown, and the markers are
    // placed again in answer to that event.
    form.show();
    form.BoreholePanel->resize(88, 212);
    // The markers keep their distance to the bottom edge: 212 - 30 = 182 for the first, and 62
    // higher, at 120, for the second. Their x does not change.
    EXPECT_EQ(marker(0).pos(), QPoint(0, 182));
    EXPECT_EQ(marker(1).pos(), QPoint(38, 120));
}

TEST_F(BoreHoleViewTest, TheHintOfAMarkerIsSetWhenTheMouseEntersIt)
{
    linktest::ScopedUserFormat userFormat;
    importCsv();
    // The event is sent straight to the marker, so the test does not depend on where the real
    // mouse pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&marker(1), &enter);
    EXPECT_EQ(marker(1).toolTip(),
        QStringLiteral("Bore hole : 2 x Offset = 1.5 y Offset = 2.5 (X = 12 Y= 22.5 )"));
}

// Columns are X, Y and number. The first number is text, an index into the shared strings that
// gives "11"; the second is the plain number 12. Row 3 has no number and ends the reading, so row
// 4 is left out although it has one.
TEST_F(BoreHoleViewTest, AnXlsxImportReadsRowsUpToTheFirstEmptyNumber)
{
    // Offsets in site coordinates; the number as the cell shows it, text or number.
    const QString book = write(QStringLiteral("site.xlsx"),
        workbooktest::zipParts(workbooktest::workbookParts(
            "<row r=\"1\"><c r=\"A1\"><v>155000</v></c><c r=\"B1\"><v>463000</v></c>"
            "<c r=\"C1\" t=\"s\"><v>0</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>155001.5</v></c><c r=\"B2\"><v>463002.5</v></c>"
            "<c r=\"C2\"><v>12</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>"
            "<row r=\"4\"><c r=\"C4\"><v>4</v></c></row>",
            {QStringLiteral("11")})));
    expectFile("OpenExcel", book);
    dialogs.expect(TMsgDlgType::mtInformation, QStringLiteral("Import finished."), vcl::mrOk);
    form.ImportExcelMenuItem->trigger();
    EXPECT_EQ(form.ExcelFilename, book);
    ASSERT_EQ(form.Boreholes().size(), 2);
    EXPECT_EQ(marker(0).f_BoreholeNumber, 11);
    EXPECT_EQ(marker(1).f_BoreholeNumber, 12);
    // The offset is stored as the cell gives it, not reduced by the first row as a CSV import
    // would suggest from its 1.5.
    EXPECT_EQ(marker(1).f_X_Offset, 155001.5);
    // The plan file keeps the offsets; the panel holds the markers from its smallest ones.
    EXPECT_EQ(form.BoreholePanel->size(), QSize(88, 112));
    // The differences are again 1.5 and 2.5, so large site coordinates give the same pixels as the
    // CSV example.
    EXPECT_EQ(marker(0).pos(), QPoint(0, 82));
    EXPECT_EQ(MainSettings->XMLBoreplanFile, dir.filePath(QStringLiteral("2023-3-15_120site.XML")));
    EXPECT_TRUE(read(MainSettings->XMLBoreplanFile).contains("<X-Offset>155001.500000</X-Offset>"));
}

// Runs each way an import can fail here against one good plan, and checks the markers, the panel,
// the setting, the plan file and the folder after each.
TEST_F(BoreHoleViewTest, AFailedImportLeavesThePlanShownAndItsFileAsTheyWere)
{
    struct Case
    {
        const char *name;
        QString file;
        // What the error names.
        QString error;
    };
    // Copied into the temporary folder because a plan file is written beside its source, and the
    // folder listing at the end of the loop has to see it.
    const QString badXls = dir.filePath(QStringLiteral("bad.xls"));
    ASSERT_TRUE(
        QFile::copy(TestDataFolder() + QStringLiteral("/boreplan/plan-bad-number.xls"), badXls));
    // Two good rows, then a position number that is no whole number.
    const QString badXlsx = write(QStringLiteral("bad.xlsx"),
        workbooktest::zipParts(workbooktest::workbookParts(
            "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c>"
            "<c r=\"C1\"><v>7</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c>"
            "<c r=\"C2\"><v>8</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>5</v></c><c r=\"C3\" t=\"s\"><v>0</v></c></row>",
            {QStringLiteral("9a")})));
    // A plan file that cannot be written: a folder stands where it would go (the clock stands
    // at 15 March 2023 12:00).
    const QString blocked = write(QStringLiteral("blocked.csv"), "5;1;1\r\n6;2;2\r\n");
    // The name is what the import of blocked.csv would choose at this clock time. The rows
    // themselves are good, so only the writing can fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("2023-3-15_120blocked.XML")));
    // Decimal commas: every line splits at its comma and none holds a position.
    const QString commas = write(QStringLiteral("commas.csv"), "1;10,5;20\r\n2;12,5;22\r\n");
    // One position more than a plan holds.
    QByteArray positions;
    // Runs one past the limit, up to 10001, so the last row is the first that does not fit. The
    // remainder keeps X between 0 and 99.
    for (int n = 1; n <= MaxPlanBoreholes + 1; ++n)
        positions += QByteArray::number(n) + ";" + QByteArray::number(n % 100) + ";1\r\n";
    const QString tooMany = write(QStringLiteral("many.csv"), positions);
    const Case cases[] = {
        {"xls row", badXls, QStringLiteral("7a")},
        {"xlsx row", badXlsx, QStringLiteral("9a")},
        {"plan file", blocked, QStringLiteral("2023-3-15_120blocked.XML")},
        {"no position", commas, QStringLiteral("No test position was found in the file:")},
        {"too many", tooMany,
            QStringLiteral("A borehole plan holds at most 10000 test positions; this file holds "
                           "more: ") +
                tooMany},
    };

    importCsv();
    const QString planFile = MainSettings->XMLBoreplanFile;
    const QByteArray planOnDisk = read(planFile);
    // A copy, not a reference, so it still holds the first plan if a failed import changes the one
    // in the form.
    const TBorePlan shown = form.Plan();
    ASSERT_EQ(shown.Boreholes.size(), 2U);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectFile("OpenExcel", c.file);
        dialogs.expect(TMsgDlgType::mtError, c.error, vcl::mrOk);
        (c.file.endsWith(QStringLiteral(".csv")) ? form.ImportCSVMenuItem
                                                 : form.ImportExcelMenuItem)
            ->trigger();
        // Checked within the loop as well, so a missing dialog is reported under the name of its
        // case and is not left over for the next one.
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(form.Plan().Boreholes, shown.Boreholes);
        EXPECT_EQ(form.BoreholePanel->size(), QSize(88, 112));
        EXPECT_EQ(MainSettings->XMLBoreplanFile, planFile);
        EXPECT_EQ(read(planFile), planOnDisk);
        // No plan file of the failed import.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.XML")}, QDir::Files),
            QStringList {QFileInfo(planFile).fileName()});
    }
}

// Two imports of one day whose times read alike (01:15 and 11:05 both give "115") never share a
// plan file: the morning's plan, with the positions measured since, stays as it was.
TEST_F(BoreHoleViewTest, AnImportNeverSavesOverAnEarlierPlanFile)
{
    // Writes to the same site.csv each time, so the names of the plan files can differ only
    // through the date, the time and the added number.
    const auto importAt = [this](int Hour, int Minute, const QByteArray &Csv) {
        rtl::Clock::SetManual(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(Hour, Minute, 0, 0));
        expectFile("OpenExcel", write(QStringLiteral("site.csv"), Csv));
        dialogs.expect(TMsgDlgType::mtInformation, QStringLiteral("Import finished."), vcl::mrOk);
        form.ImportCSVMenuItem->trigger();
        EXPECT_TRUE(dialogs.done());
        return MainSettings->XMLBoreplanFile;
    };
    const QString morning = importAt(1, 15, CsvExample);
    EXPECT_EQ(morning, dir.filePath(QStringLiteral("2024-3-5_115site.XML")));
    // The measured mark makes the morning file differ from a fresh import, so a later import that
    // replaced it would show in the bytes compared below.
    ASSERT_EQ(form.SetBoreholeMeasured(
                  marker(0), QStringLiteral("/p/P_1.GEF"), BoreHoleMeasuredColor, morning),
        QString());
    const QByteArray measured = read(morning);

    const QString later = importAt(11, 5, "1;0;0\r\n2;1;1\r\n3;2;2\r\n");
    EXPECT_EQ(later, dir.filePath(QStringLiteral("2024-3-5_115site (2).XML")));
    // The same minute as the import before: "(2)" is now taken as well, so the count goes on to
    // "(3)".
    const QString third = importAt(11, 5, "4;0;0\r\n");
    EXPECT_EQ(third, dir.filePath(QStringLiteral("2024-3-5_115site (3).XML")));

    EXPECT_EQ(read(morning), measured);
    const TBorePlanLoad second = LoadBorePlanFile(later);
    ASSERT_EQ(second.Plan.Boreholes.size(), 3U);
    EXPECT_EQ(second.Plan.Boreholes[2].f_BoreholeNumber, 3);
    // The form shows the last import, while the two earlier plan files keep their own contents.
    EXPECT_EQ(form.Plan().Boreholes, LoadBorePlanFile(third).Plan.Boreholes);
}

TEST_F(BoreHoleViewTest, AnXlsPlanIsReadUpToTheFirstEmptyNumber)
{
    // Called directly instead of through the menu, so no file dialog and no closing message have
    // to be queued.
    ASSERT_TRUE(
        form.LoadBoreholeExcelfile(TestDataFolder() + QStringLiteral("/boreplan/plan.xls")));
    ASSERT_EQ(form.Boreholes().size(), 3);
    EXPECT_EQ(marker(1).f_BoreholeNumber, 2);
    EXPECT_EQ(marker(1).f_Y_Offset, 463010.25);
    EXPECT_EQ(marker(2).f_BoreholeNumber, 3);
}

TEST_F(BoreHoleViewTest, AnXlsThatUpsetsTheReadingLibraryGivesTheMessageAndKeepsThePlan)
{
    // The library reads far past a buffer of its own on this workbook: in the program's own
    // process that could crash the program.
    importCsv();
    // Taken before the import so that the last check can tell whether the setting still points at
    // the plan shown.
    const QString plan = MainSettings->XMLBoreplanFile;
    const QString book = TestDataFolder() + QStringLiteral("/boreplan/plan-upsets-reader.xls");
    expectFile("OpenExcel", book);
    // The failure must reach the user as an ordinary error dialog, after which the form still
    // works with its two markers.
    dialogs.expect(TMsgDlgType::mtError, QStringLiteral("The workbook cannot be read"), vcl::mrOk);
    form.ImportExcelMenuItem->trigger();
    EXPECT_EQ(form.Boreholes().size(), 2);
    EXPECT_EQ(MainSettings->XMLBoreplanFile, plan);
}

TEST_F(BoreHoleViewTest, AWorkbookThatCannotBeReadLeavesThePlanShown)
{
    importCsv();
    const QString plan = MainSettings->XMLBoreplanFile;
    // The bytes begin with the ZIP signature that an xlsx file has, but no archive follows, so
    // neither the extension nor the first bytes give the damage away.
    const QString broken = write(QStringLiteral("broken.xlsx"), "PK\x03\x04 not a workbook");
    expectFile("OpenExcel", broken);
    dialogs.expect(TMsgDlgType::mtError, QStringLiteral("damaged"), vcl::mrOk);
    form.ImportExcelMenuItem->trigger();
    EXPECT_EQ(form.Boreholes().size(), 2);
    EXPECT_EQ(MainSettings->XMLBoreplanFile, plan);
}

} // namespace
