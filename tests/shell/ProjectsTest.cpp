// The projects pop-up and its commands: which readers a stored file goes to, the windows that
// stay or go, the stored sounding's window, the preview, arranging and closing the windows.
#include "MainFormFixture.h"
#include "formats/StoredFileReading.h"
#include "platform/gettext/gnugettext.h"
#include "record/CPTclass.h"
#include "support/ConditionWait.h"
#include "support/ScopedUserFormat.h"
#include "views/BoreHoleView.h"
#include "views/ChartFrm.h"
#include "views/DepthCharts.h"
#include "views/DissipationCharts.h"
#include "views/SelectMinVlaPPD.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

using vcl::TMsgDlgType;
using I = TSignalIdent;
using Src = TSignalSource;

// Readers that note each call as "<reader> <file name>" and recognise the files given to each.
struct ReaderLog
{
    // Entries stand in the order of the calls. They pile up over the commands of one test, so a
    // test that looks at a second command clears the list first.
    QStringList calls;
    // Keyed by the reader's name. A reader with no entry gets an empty set on the first lookup and
    // so recognises nothing, which is the state every test starts from.
    std::map<QString, std::set<QString>> accepts;
    // Bare name of the one file that makes whichever reader is asked for it throw, even if the
    // same name stands in accepts.
    QString damaged;
    // What a recognised file puts in the record.
    std::function<void(TCpt &)> fill;

    // The readers keep a pointer to this log, not a copy. Tests can therefore change accepts,
    // damaged and fill after handing the readers over, but the log has to stay at the same address
    // for as long as a reader may be called.
    TStoredFileReaders readers()
    {
        auto reader = [this](const QString &Name) {
            return [this, Name](TChartFrm &Window, const QString &FileName) {
                // The folder is dropped so that expected calls do not depend on the test's
                // temporary folder; "dir.GEF/a" is noted as "a".
                const QString file = QFileInfo(FileName).fileName();
                calls << Name + QLatin1Char(' ') + file;
                // Tested after the call is noted and before accepts, so a damaged file still shows
                // in the log but leaves by exception, never by a return value.
                if (file == damaged)
                    RaiseDamagedLine(FileName, 7);
                if (!accepts[Name].contains(file))
                    return false;
                // Calling an empty std::function throws, and most tests need no content in the
                // record.
                if (fill)
                    fill(*Window.ASounding);
                return true;
            };
        };
        // Filled in by position, so this order must match the order of the members of
        // TStoredFileReaders; swapping two would log calls under the wrong name.
        return {reader("GEF"), reader("MRV"), reader("Quillon"), reader("MervoLog")};
    }
};

// Fixture for the commands that open stored files: the form is real, but its readers are the
// logging ones, so a file needs no content or even existence to be "recognised". A test sets
// accepts, damaged or fill, queues the dialogs it expects and then triggers the command.
struct Projects : shelltest::MainFormFixture
{
    ReaderLog log;

    // Done before the test body runs. Tests that need real parsing put
    // TStoredFileReaders::Program() back themselves.
    Projects() { form->StoredFileReaders = log.readers(); }

    QString path(const QString &Name) const { return files.filePath(Name); }
    // The next file dialog of that name is confirmed with Names chosen in the test's folder.
    void choose(const char *Dialog, const QStringList &Names)
    {
        // Names is captured by value because the callback runs later, when the triggered command
        // shows the dialog. Queue it before the trigger.
        dialogs.expectForm(QLatin1String(Dialog), [this, Names](QDialog *d) {
            auto *dialog = static_cast<QFileDialog *>(d);
            dialog->setDirectory(files.path());
            QStringList quoted;
            for (const QString &name : Names)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            // One file goes in as a full path. Several are written the way the dialog's name box
            // takes them, each in quotes and parted by blanks: A.GEF and B.GEF become "A.GEF"
            // "B.GEF", found in the folder set above. The order of Names is kept, and tests rely
            // on it.
            dialog->selectFile(Names.size() == 1 ? path(Names.constFirst()) : quoted.join(' '));
            return int(vcl::mrOk);
        });
    }
    // Every sounding window there is, in the work area or not.
    static int chartWindows()
    {
        // Goes through all widgets of the application instead of the form's own lists, so a window
        // that was created for a failed file and then forgotten is counted too.
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<TChartFrm *>(widget) != nullptr;
        return count;
    }
    // In order of creation, the default of subWindowList, so index 0 is the window opened first
    // whichever is active.
    QList<QMdiSubWindow *> frames() const { return form->MdiArea->subWindowList(); }
    // The frame must hold a TChartFrm; the result of the cast is used without a test for null.
    TChartFrm &windowOf(QMdiSubWindow *Frame) const
    {
        return *qobject_cast<TChartFrm *>(Frame->widget());
    }
    // Queued after the file dialog, since the box comes once the chosen file has been refused.
    void expectUnknown() { dialogs.expect(TMsgDlgType::mtError, "Unknown file type.", vcl::mrOk); }
};

TEST(StoredFileDispatch, AGefNameGoesToTheGefReaderAnyOtherToTheOthersInTurn)
{
    ReaderLog log;
    const TStoredFileReaders readers = log.readers();
    TChartFrm window;
    // With accepts empty every reader refuses, so calls shows the whole chain for a name. The rows
    // fix the rule: the ending counts in any case, a trailing blank makes it a different ending, a
    // name "gef" without a dot has none, and an ending on the folder does not count. Without
    // withMervoLog the chain stops after Quillon.
    const struct
    {
        QString file;
        bool withMervoLog;
        QStringList calls;
    } cases[] = {
        {"a.gef", true, {"GEF a.gef"}},
        {"a.GEF", true, {"GEF a.GEF"}},
        {"a.GeF", false, {"GEF a.GeF"}},
        {"a.GEF ", true, {"MRV a.GEF ", "Quillon a.GEF ", "MervoLog a.GEF "}},
        {"a.000", false, {"MRV a.000", "Quillon a.000"}},
        {"gef", true, {"MRV gef", "Quillon gef", "MervoLog gef"}},
        {"dir.GEF/a", true, {"MRV a", "Quillon a", "MervoLog a"}},
    };
    for (const auto &c : cases) {
        log.calls.clear();
        // A GEF name is not passed on when the GEF reader refuses it: the result is false after
        // that single call.
        EXPECT_FALSE(ReadStoredSoundingFile(readers, window, c.file, c.withMervoLog));
        EXPECT_EQ(log.calls, c.calls) << c.file.toStdString();
    }
    // The first that recognises the file wins.
    log.calls.clear();
    // MRV is asked first and refuses, Quillon accepts, and MervoLog is not asked although the last
    // argument allows it.
    log.accepts["Quillon"] = {"x_RAW.QLX"};
    EXPECT_TRUE(ReadStoredSoundingFile(readers, window, "x_RAW.QLX", true));
    EXPECT_EQ(log.calls, QStringList({"MRV x_RAW.QLX", "Quillon x_RAW.QLX"}));
}

// The same file goes through two commands that differ in whether the MervoLog reader takes part.
// The reader would accept the file, so the failure of the first command shows that it was not
// asked.
TEST_F(Projects, AMervoLogFailsThroughOpenAndOpensThroughOpenCpt)
{
    log.accepts["MervoLog"] = {"X.MVO"};
    choose("CptOpenDialog", {"X.MVO"});
    expectUnknown();
    form->OpenAction->trigger();
    EXPECT_EQ(log.calls, QStringList({"MRV X.MVO", "Quillon X.MVO"}));
    // Checked straight after the trigger without running events: the window made for the refused
    // file must already be gone when the command returns.
    EXPECT_EQ(chartWindows(), 0);

    log.calls.clear();
    choose("ProjectFileOpenDialog", {"X.MVO"});
    form->OpencptPopupmenuitem->trigger();
    EXPECT_EQ(log.calls, QStringList({"MRV X.MVO", "Quillon X.MVO", "MervoLog X.MVO"}));
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(windowOf(frames()[0]).windowTitle(), path("X.MVO"));
    EXPECT_EQ(form->ChartFormList.size(), 1);
}

TEST_F(Projects, OfThreeFilesWhereTheSecondFailsTheFirstStaysAndTheThirdIsNotTried)
{
    log.accepts["GEF"] = {"A.GEF", "C.GEF"};
    // A.GEF is recognised, B.GEF is not, and C.GEF would be. Only two calls in the log therefore
    // prove that the loop stopped at the failure instead of skipping it.
    choose("ProjectFileOpenDialog", {"A.GEF", "B.GEF", "C.GEF"});
    expectUnknown();
    form->OpencptPopupmenuitem->trigger();
    EXPECT_EQ(log.calls, QStringList({"GEF A.GEF", "GEF B.GEF"}));
    EXPECT_EQ(chartWindows(), 1);
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(windowOf(frames()[0]).windowTitle(), path("A.GEF"));
    ASSERT_EQ(form->ChartFormList.size(), 1);
    EXPECT_EQ(form->ChartFormList[0]->windowTitle(), path("A.GEF"));

    // "Open" tries the same way and stops at the same file.
    log.calls.clear();
    // The names are given in reverse to show that files are read in the order chosen: C.GEF opens,
    // B.GEF fails, A.GEF is left out. With the A.GEF window from the first command that makes two
    // windows.
    choose("CptOpenDialog", {"C.GEF", "B.GEF", "A.GEF"});
    expectUnknown();
    form->OpenCptChartAction->trigger();
    EXPECT_EQ(log.calls, QStringList({"GEF C.GEF", "GEF B.GEF"}));
    EXPECT_EQ(chartWindows(), 2);
    EXPECT_EQ(form->ChartFormList.size(), 2);
}

TEST_F(Projects, ADamagedFileGivesTheReadersMessageInEveryOpenCommandAndLeavesNoWindow)
{
    // Each of the four ways to open meets the same throwing reader. The exception must end as one
    // message box in every one of them and must not reach the caller.
    log.damaged = QStringLiteral("D.GEF");
    const QString message = QStringLiteral("line 7 is damaged");
    choose("ProjectFileOpenDialog", {"D.GEF"});
    dialogs.expect(TMsgDlgType::mtError, message, vcl::mrOk);
    form->OpencptPopupmenuitem->trigger();
    choose("CptOpenDialog", {"D.GEF"});
    dialogs.expect(TMsgDlgType::mtError, message, vcl::mrOk);
    form->OpenAction->trigger();
    choose("CptOpenDialog", {"D.GEF"});
    dialogs.expect(TMsgDlgType::mtError, message, vcl::mrOk);
    form->PlotCptAction->trigger();
    dialogs.expect(TMsgDlgType::mtError, message, vcl::mrOk);
    // Called directly, so no file dialog is queued, only the box. A damaged file is reported to
    // the caller as false, like an unknown one.
    EXPECT_FALSE(form->OpenCptFile(path("D.GEF")));
    EXPECT_EQ(chartWindows(), 0);
    EXPECT_TRUE(form->ChartFormList.isEmpty());
}

TEST_F(Projects, ThePreviewReadsTheFileFreesTheWindowAndPutsTheFilterBack)
{
    // Taken before the first run. The preview changes the filter, mode and title of a dialog it
    // shares with the open commands, so the values have to be compared after the runs.
    const QStringList filters = form->CptOpenDialog->nameFilters();
    ASSERT_TRUE(filters.first().contains("*.MVO *.0** *.gef *.QLX"));

    // Cancel: nothing read, nothing changed.
    dialogs.expectForm("CptOpenDialog", [](QDialog *) { return int(vcl::mrCancel); });
    form->PlotCptAction->trigger();
    EXPECT_TRUE(log.calls.isEmpty());

    // A readable file: read, and no window stays.
    log.accepts["MRV"] = {"X.000"};
    dialogs.expectForm("CptOpenDialog", [this](QDialog *d) {
        auto *dialog = static_cast<QFileDialog *>(d);
        // These have to be checked inside the callback, because the preview's own settings are
        // only in force while the dialog is up.
        EXPECT_EQ(dialog->nameFilters(), QStringList("Any file(*.*)"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->windowTitle(), "Open a CPT file in print preview");
        dialog->selectFile(path("X.000"));
        return int(vcl::mrOk);
    });
    form->PlotCptAction->trigger();
    EXPECT_EQ(log.calls, QStringList("MRV X.000"));

    // An unknown file and a reader that throws: the message, no window.
    log.calls.clear();
    choose("CptOpenDialog", {"notes.txt"});
    expectUnknown();
    form->PlotCptAction->trigger();
    // The preview leaves the MervoLog reader out, as "Open" does.
    EXPECT_EQ(log.calls, QStringList({"MRV notes.txt", "Quillon notes.txt"}));
    log.damaged = QStringLiteral("bad.000");
    choose("CptOpenDialog", {"bad.000"});
    dialogs.expect(TMsgDlgType::mtError, "damaged", vcl::mrOk);
    form->PlotCptAction->trigger();

    EXPECT_EQ(chartWindows(), 0);
    // By now the command has ended in four ways: cancelled, read, unknown and by exception. The
    // last is the one where code placed after the reading would be skipped, so it stands directly
    // before this check.
    EXPECT_EQ(form->CptOpenDialog->nameFilters(), filters);
    EXPECT_EQ(form->CptOpenDialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(frames().isEmpty());
}

TEST_F(Projects, TheOpenActionPutsTheDialogsFilterBackWhateverTheReadersDo)
{
    // Both values are noted first and compared after a reader has thrown, which fails if the
    // command puts them back only on its normal way out.
    const QStringList filters = form->CptOpenDialog->nameFilters();
    const QString title = form->CptOpenDialog->windowTitle();
    log.damaged = QStringLiteral("bad.000");
    choose("CptOpenDialog", {"bad.000"});
    dialogs.expect(TMsgDlgType::mtError, "damaged", vcl::mrOk);
    form->OpenAction->trigger();
    EXPECT_EQ(form->CptOpenDialog->nameFilters(), filters);
    EXPECT_EQ(form->CptOpenDialog->windowTitle(), title);
}

// A cone sounding with the signals of every chart of the Cone page.
void fillConeSounding(TCpt &Cpt)
{
    // One signal for each of the five charts that the captions test goes through; Rf and i_res
    // share a channel.
    for (auto [ident, source] :
        {std::pair {I::qc, Src::ch1}, std::pair {I::fs, Src::ch2}, std::pair {I::u2, Src::ch3},
            std::pair {I::Rf, Src::ch8}, std::pair {I::i_res, Src::ch8}})
        Cpt.AddSignal(recordtest::makeSignal(ident, source));
    Cpt.SetJobNumber(QStringLiteral("P1"));
    // With no project name the first row of the information grid falls back to the client, "Client
    // B". The module test sets a name and gets "Harbour" in the same cell.
    Cpt.FProjectName.clear();
    Cpt.F_ClientName = QStringLiteral("Client B");
    Cpt.F_Location = QStringLiteral("Dyke");
    Cpt.SetSoundingNr(QStringLiteral("6"));
    Cpt.F_ConeInformation.F_ConeType = TConeType::ctCompression;
    Cpt.F_ConeInformation.F_MRVConeTypeStr = QStringLiteral("C10-CFIP");
    Cpt.F_ConeInformation.F_ConeSerialnr = QStringLiteral("123");
    // The grid joins the two files without folders, and only the cone file loses its ".cal": this
    // one and the module file below give "C10-CFIP.123, M10C.7.cal".
    Cpt.F_ConeInformation.FConeFile = QStringLiteral("/i/C10-CFIP.123.cal");
    Cpt.F_ConeInformation.FModulefile = QStringLiteral("/i/M10C.7.cal");
    Cpt.F_ConeInformation.F_CalDate = QStringLiteral("01-02-2026");
}

TEST_F(Projects, AStoredSoundingsWindowShowsItsCaptionsGridsAndA25MetreWindow)
{
    // Starts at a value other than 25, so that the 25 found after opening is proved to come from
    // the opening. The setting itself changes, not just the axes of this window.
    form->Settings.DepthInterval = 5;
    log.accepts["GEF"] = {"P1_6.GEF"};
    log.fill = fillConeSounding;
    ASSERT_TRUE(form->OpenCptFile(path("P1_6.GEF")));
    ASSERT_EQ(form->ChartFormList.size(), 1);
    TChartFrm &w = *form->ChartFormList[0];
    EXPECT_EQ(w.windowTitle(), path("P1_6.GEF"));
    EXPECT_EQ(form->Settings.DepthInterval, 25);
    EXPECT_TRUE(w.DepthCharts->Interval25mMenuItem->isChecked());
    for (QAction *other : {w.DepthCharts->Interval1mMenuItem, w.DepthCharts->Interval5mMenuItem,
             w.DepthCharts->Interval50mMenuItem, w.DepthCharts->FitMenuItem})
        EXPECT_FALSE(other->isChecked());
    // The depth axis must follow the interval on every chart, not only on those of the Cone page.
    for (chart::TChart *chart : w.DepthCharts->AllCharts()) {
        EXPECT_EQ(chart->LeftAxis().Minimum(), 0);
        EXPECT_EQ(chart->LeftAxis().Maximum(), 25);
    }
    // Opening never decides the next sounding's MRV output.
    EXPECT_FALSE(form->RunState.MAG_CPT_Force_MRV_format);

    // The caption and the top axis of a chart both come from its signal, so they are checked in
    // pairs; a mix-up between charts shows as the wrong text or the wrong maximum.
    const TConePage &cone = *w.ConePage;
    const struct
    {
        const QLabel *caption;
        chart::TChart *chart;
        QString text;
        double maximum;
    } charts[] = {
        {cone.QcStrPanel, cone.qcChart, "Tip resistance MPa", 40},
        {cone.FsStrPanel, cone.fsChart, "Local sleeve friction MPa", 0.5},
        {cone.UStrPanel, cone.UChart, "Pore pressure  MPa", 2},
        {cone.RfStrPanel, cone.RfChart, "Friction ratio (Rf) %", 10},
        {cone.IResStrPanel, cone.IResChart, "Inclination °", 15},
    };
    for (const auto &c : charts) {
        EXPECT_EQ(c.caption->text(), c.text);
        EXPECT_EQ(c.chart->TopAxis().Minimum(), 0) << c.text.toStdString();
        EXPECT_EQ(c.chart->TopAxis().Maximum(), c.maximum) << c.text.toStdString();
    }
    EXPECT_EQ(cone.QcValuePanel->text(), "P1_6.GEF");
    // Asks whether the panel would be seen if the window were shown, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(w.BottomPanel->isVisibleTo(&w));
    EXPECT_EQ(w.CPTLengthPanel->Caption(), " Project number: P1");

    // A missing cell gives an empty text, so a row that was not filled fails its comparison
    // instead of crashing the test.
    const auto cell = [](QTableWidget *Grid, int Row) {
        return Grid->item(Row, 1) ? Grid->item(Row, 1)->text() : QString();
    };
    EXPECT_EQ(cell(w.CPTInfo1StringGrid, 0), "Client B");
    EXPECT_EQ(cell(w.CPTInfo1StringGrid, 1), "Dyke");
    EXPECT_EQ(cell(w.CPTInfo1StringGrid, 2), "6");
    // The blank after the number matters: without it "ISO 22476-12", the standard for a mechanical
    // cone, would pass as well.
    EXPECT_TRUE(cell(w.CPTInfo1StringGrid, 3).startsWith("ISO 22476-1 "));
    EXPECT_EQ(cell(w.CPTInfo2StringGrid, 0), "C10-CFIP.123, M10C.7.cal");
    EXPECT_EQ(cell(w.CPTInfo2StringGrid, 1), "01-02-2026");
}

// A stored sounding opens as the measuring window does, over the whole work area, and no
// pop-up of the command (the dialog's list of file names, a menu) stays over it.
TEST_F(Projects, AStoredSoundingOpensMaximisedAndNoPopUpOfTheCommandStays)
{
    log.accepts["GEF"] = {"P1_6.GEF", "P1_7.GEF"};
    log.fill = fillConeSounding;
    // The menu belongs to the dialog and may be deleted with it. The guarded pointer turns null in
    // that case, so the later check accepts either a deleted menu or a hidden one.
    QPointer<QMenu> names;
    dialogs.expectForm("ProjectFileOpenDialog", [&](QDialog *d) {
        auto *dialog = static_cast<QFileDialog *>(d);
        dialog->setDirectory(files.path());
        dialog->selectFile(path("P1_6.GEF"));
        // The crew typed a name: the dialog's list of matching names is up as the dialog closes.
        names = new QMenu(dialog);
        names->addAction(QStringLiteral("P1_6.GEF"));
        // popup returns at once where exec would wait, so the callback can confirm the dialog
        // while the menu is still up.
        names->popup(dialog->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(names->isVisible());
        return int(vcl::mrOk);
    });
    form->OpencptPopupmenuitem->trigger();
    ASSERT_EQ(frames().size(), 1);
    EXPECT_TRUE(frames()[0]->isMaximized());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(names.isNull() || !names->isVisible());

    // From the borehole plan too.
    ASSERT_TRUE(form->OpenCptFile(path("P1_7.GEF")));
    ASSERT_EQ(frames().size(), 2);
    // Goes over both frames: opening the second window must not bring the first one back to its
    // normal size.
    for (QMdiSubWindow *frame : frames())
        EXPECT_TRUE(frame->isMaximized());
}

// A GEF file that is no sounding gives one box: the reader's reason, not also "Unknown file
// type.".
TEST_F(Projects, AGefFileThatIsNoSoundingGivesOneBoxWithTheReadersReason)
{
    // The reason in the box comes from the real GEF reader, so the logging readers of the fixture
    // are replaced.
    form->StoredFileReaders = TStoredFileReaders::Program();
    QFile diss(path("P1_6.D01.GEF"));
    ASSERT_TRUE(diss.open(QIODevice::WriteOnly));
    // A complete little GEF file with two columns and one scan. Only its report code names it a
    // dissipation test, so it is refused for its kind and not for being unreadable.
    diss.write("#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n#COLUMNINFO= 1, s, Time, 12\r\n"
               "#COLUMNINFO= 2, MPa, Pore pressure u2, 6\r\n"
               "#REPORTCODE= GEF-DISS-Report, 1, 0, 0\r\n#LASTSCAN= 1\r\n#EOH=\r\n1 0.1\r\n");
    // Closing writes the buffered text out; the reader opens the file by name and would otherwise
    // find it empty.
    diss.close();
    dialogs.expect(TMsgDlgType::mtError, "dissipation test, not a CPT", vcl::mrOk);
    EXPECT_FALSE(form->OpenCptFile(path("P1_6.D01.GEF")));
    EXPECT_TRUE(dialogs.done());
    // done tells that the expected box came, this count that no second one followed it.
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(chartWindows(), 0);
}

TEST_F(Projects, TheStandardFollowsTheConeTypeAndAModuleSoundingGetsItsOwnCaptions)
{
    log.accepts["MRV"] = {"M.000", "E.000"};
    // Starts from the full cone sounding and changes only what the test is about, so a difference
    // in the grids comes from these lines. It runs after the reader has recognised the file.
    log.fill = [](TCpt &Cpt) {
        fillConeSounding(Cpt);
        Cpt.F_ConeInformation.F_ConeType = TConeType::ctMechanical;
        // Without a cone file the grid shows the module file alone, with no comma in front:
        // "M10C.7.cal".
        Cpt.F_ConeInformation.FConeFile.clear();
        Cpt.FProjectName = QStringLiteral("Harbour");
        // Together with the EC signal below, this gives the page its conductivity and temperature
        // captions and the tab its name. No signal is added for Z, which keeps its magnetic
        // caption and a scale that starts at -10.
        Cpt.AddSignal(recordtest::makeSignal(I::MagX, Src::ch4));
        Cpt.AddSignal(recordtest::makeSignal(I::EC_MRV_EC, Src::ch5));
    };
    choose("ProjectFileOpenDialog", {"M.000"});
    form->OpencptPopupmenuitem->trigger();
    ASSERT_EQ(form->ChartFormList.size(), 1);
    TChartFrm &w = *form->ChartFormList[0];
    EXPECT_EQ(w.CPTInfo1StringGrid->item(0, 1)->text(), "Harbour");
    EXPECT_TRUE(w.CPTInfo1StringGrid->item(3, 1)->text().startsWith("ISO 22476-12 "));
    EXPECT_EQ(w.CPTInfo2StringGrid->item(0, 1)->text(), "M10C.7.cal");
    EXPECT_EQ(
        w.CPTInfo2PageMagStringGrid->item(2, 1)->text(), w.CPTInfo2StringGrid->item(2, 1)->text());
    const TMagnetometerPage &mag = *w.MagnetometerPage;
    EXPECT_EQ(mag.MagXStrPanel->text(), "Conductivity [S/m]");
    EXPECT_EQ(mag.MagYStrPanel->text(), "Temperature [°C]");
    EXPECT_EQ(mag.MagZStrPanel->text(), "Magnetic field Z");
    EXPECT_EQ(mag.MagXChart->TopAxis().Maximum(), 0.05);
    EXPECT_EQ(mag.MagZChart->TopAxis().Minimum(), -10);
    EXPECT_EQ(w.PageControl->tabText(TChartFrm::MagnetometerPageIndex), "Conductivity");
    // A stored sounding gets no new values, so the timer of the magnetometer charts must not be
    // running in its window.
    EXPECT_FALSE(w.MagCentring->MagChartTimer.Enabled());
    EXPECT_FALSE(form->RunState.MAG_CPT_Force_MRV_format);
}

TEST_F(Projects, ThePopUpDropsBelowTheButtonOnClickAndHoverAndClosesWhenThePointerLeaves)
{
    // The form has to be on screen, because the test maps button positions to global ones and
    // looks at the visibility of the pop-up.
    form->show();
    QToolButton *button = form->projectsToolButton;
    ASSERT_TRUE(button->isEnabled());
    // Separators carry no text, so they are written as "-" to make their places part of the
    // comparison.
    QStringList captions;
    for (QAction *action : form->ProjectsPopupMenu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions,
        QStringList({"Open cpt", "Open diss", "View drilling plan", "Email", "-", "Cascade",
            "Tile Vertical", "Tile Horizontal", "-", "Close all", "Close"}));
    EXPECT_EQ(form->EmailMenuItem->actions(), QList<QAction *>({form->EmailFileMenuItem}));

    button->click();
    QMenu *menu = form->ProjectsPopupMenu;
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), button->mapToGlobal(button->rect().bottomLeft()));
    menu->close();

    // The real pointer is moved before each event is sent, because the events alone do not say
    // where it went: the same leave event keeps the pop-up open when the pointer lies on it and
    // closes it when the pointer is 200 pixels away.
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    ASSERT_TRUE(menu->isVisible());
    // Onto the pop-up: it stays; away from both: it closes.
    QCursor::setPos(menu->geometry().center());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    // Lets anything the leave event put in the queue run first, so that a delayed close would be
    // seen here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    QCursor::setPos(menu->geometry().bottomRight() + QPoint(200, 200));
    QApplication::sendEvent(menu, &leave);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());

    // The pop-up holding the pointer sees it move away.
    button->click();
    ASSERT_TRUE(menu->isVisible());
    // An open pop-up grabs the mouse, so moves outside its area still reach it as move events.
    // This is a second way to notice that the pointer has left, beside the leave event used above.
    QTest::mouseMove(menu, menu->rect().center());
    EXPECT_TRUE(menu->isVisible());
    QCursor::setPos(menu->geometry().bottomRight() + QPoint(200, 200));
    QTest::mouseMove(menu, menu->rect().bottomRight() + QPoint(200, 200));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(Projects, TheSoundingMenusFileCommandsAreEnabledWithTheProjectsButton)
{
    for (QAction *action : {form->OpenAction, form->OpenCptChartAction, form->PlotCptAction}) {
        EXPECT_EQ(form->SoundingMenu->actions().contains(action), true);
        EXPECT_TRUE(action->isEnabled());
    }
    startCpt();
    // Works out the enabled state again now that a sounding is going on; the button and the three
    // file commands have to change together.
    form->HandleEnabledItems();
    ASSERT_FALSE(form->projectsToolButton->isEnabled());
    for (QAction *action : {form->OpenAction, form->OpenCptChartAction, form->PlotCptAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // A disabled button drops nothing down.
    form->projectsToolButtonMouseMove();
    EXPECT_FALSE(form->ProjectsPopupMenu->isVisible());
}

// Adds three open stored windows to the fixture, created in the order A, B, C, in a form of fixed
// size so that there is real room to arrange them in.
struct ProjectsWindows : Projects
{
    ProjectsWindows()
    {
        log.accepts["GEF"] = {"A.GEF", "B.GEF", "C.GEF"};
        form->resize(900, 700);
        form->show();
        for (const char *name : {"A.GEF", "B.GEF", "C.GEF"})
            form->OpenCptFile(path(QLatin1String(name)));
    }
    // Asks for the order of creation explicitly: arranging or activating windows can change their
    // stacking, and the tests compare index 0, 1 and 2 with A, B and C.
    QList<QRect> places() const
    {
        QList<QRect> rects;
        for (QMdiSubWindow *frame : form->MdiArea->subWindowList(QMdiArea::CreationOrder))
            rects << frame->geometry();
        return rects;
    }
};

TEST_F(ProjectsWindows, TheArrangementsStackPlaceSideBySideAndCascadeFromEveryMenu)
{
    const QRect area = form->MdiArea->viewport()->rect();
    // Checks that the windows fill the area in one line without gap or overlap. QRect's right and
    // bottom are the last pixel inside, hence the + 1: in an area 600 high, places of 200 run 0 to
    // 199, 200 to 399 and 400 to 599, and next ends at 600. The other side of each window must
    // span the whole area.
    const auto expectInLine = [&](bool SideBySide) {
        const QList<QRect> r = places();
        ASSERT_EQ(r.size(), 3);
        int next = 0;
        for (const QRect &place : r) {
            EXPECT_EQ(SideBySide ? place.left() : place.top(), next);
            EXPECT_EQ(SideBySide ? place.height() : place.width(),
                SideBySide ? area.height() : area.width());
            next = (SideBySide ? place.right() : place.bottom()) + 1;
        }
        // Pixels left over when the length does not divide by three must also be handed out, or
        // the last window would end short of the edge.
        EXPECT_EQ(next, SideBySide ? area.width() : area.height());
    };
    // Tiling horizontally puts the windows one below the other, each over the full width, so the
    // check runs along the height; tiling vertically puts them side by side.
    form->findChild<QAction *>("TileHorizontallyMenuItem")->trigger();
    EXPECT_EQ(form->WindowShowState, TWindowShowState::wstTileHori);
    expectInLine(false);
    form->TileVerticalPopupMenuItem->trigger();
    EXPECT_EQ(form->WindowShowState, TWindowShowState::wstTileVert);
    expectInLine(true);
    // The sounding window's own menu reaches the same commands.
    form->ChartFormList[0]->TilehorizontalMenuItem->trigger();
    expectInLine(false);
    form->ChartFormList[1]->TileverticalMenuItem->trigger();
    expectInLine(true);
    form->findChild<QAction *>("CascadeMenuItem")->trigger();
    EXPECT_EQ(form->WindowShowState, TWindowShowState::wstCascade);
    const QList<QRect> r = places();
    EXPECT_LT(r[0].top(), r[1].top());
    EXPECT_LT(r[0].left(), r[1].left());
    EXPECT_LT(r[1].top(), r[2].top());
}

TEST_F(ProjectsWindows, CloseClosesTheActiveWindowAndCloseAllTheRestButAMeasuringOne)
{
    form->MdiArea->setActiveSubWindow(frames()[1]);
    // Turns null when the window is destroyed, which tells a closed window from one that is merely
    // hidden.
    QPointer<TChartFrm> b = &windowOf(frames()[1]);
    form->ClosePopUpMenuitem->trigger();
    // Gives a deletion left to the event loop the chance to happen before the pointer and the
    // count are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(b);
    EXPECT_EQ(frames().size(), 2);

    TChartFrm &measuring = startCpt();
    // The state of the sounding decides what "Close all" spares: once it has started, the
    // measuring window stays while the stored ones go.
    form->RunState.MoveSoundingState(TSoundingStates::sdStarted);
    // Given from the menu of a window that is itself closed by the command, so the command must
    // survive the end of the window it was called from.
    form->ChartFormList[0]->CloseAllMenuItem->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(&windowOf(frames()[0]), &measuring);
    EXPECT_EQ(form->ChartFormList.size(), 1);

    // Back to idle, the same window is no longer spared, and the last entry of the window menu
    // empties the work area.
    form->RunState.MoveSoundingState(TSoundingStates::sdIdle);
    form->findChild<QMenu *>("WindowMenu")->actions().last()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frames().isEmpty());
}

TEST_F(ProjectsWindows, CloseAllClosesTheLastWindowFirst)
{
    QStringList closed;
    // The title is taken now, because the sounding window inside the frame can no longer be asked
    // when destroyed is sent. The list is captured by reference, so all frames have to go before
    // it does, which the comparison at the end also requires.
    for (QMdiSubWindow *frame : frames())
        QObject::connect(
            frame, &QObject::destroyed, frame, [&closed, title = windowOf(frame).windowTitle()] {
                closed << QFileInfo(title).fileName();
            });
    form->CloseAllMenuItem->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, QStringList({"C.GEF", "B.GEF", "A.GEF"}));
}

TEST_F(Projects, ViewDrillingPlanShowsThePlanInViewMode)
{
    // Set to the opposite first, so that the true seen in the dialog is the doing of the command.
    form->BoreholeViewForm->Viewmode = false;
    dialogs.expectForm("TBoreholeViewForm", [](QDialog *d) {
        EXPECT_TRUE(static_cast<TBoreholeViewForm *>(d)->Viewmode);
        return int(vcl::mrCancel);
    });
    form->ViewBoorplanMenuItem->trigger();
}

TEST_F(Projects, OpenDissOnAFileOfNoDissipationTestEndsSilently)
{
    QFile notes(path("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Text without any mark of a known format. No message box is queued here: the command has to
    // end without one.
    notes.write("just notes\r\n");
    notes.close();
    const QStringList filters = form->CptOpenDialog->nameFilters();
    dialogs.expectForm("PPD_Vista_FileOpenDialog", [this](QDialog *d) {
        auto *dialog = static_cast<QFileDialog *>(d);
        // The dialog starts in the project folder from the settings, not in the test's folder, so
        // the file is then chosen by its full path.
        EXPECT_EQ(
            dialog->directory().absolutePath(), QDir(form->Settings.ProjectDirStr).absolutePath());
        EXPECT_EQ(dialog->windowTitle(), "Open PPD file(s) in chart");
        dialog->selectFile(path("notes.txt"));
        return int(vcl::mrOk);
    });
    form->ChartPpdOpenMenuItem->trigger();
    EXPECT_EQ(chartWindows(), 0);
    EXPECT_EQ(form->CptOpenDialog->nameFilters(), filters);
}

// "Open diss" on a log whose tests are numbered 1 and 3: the crew picks from those two, and the
// second entry opens test 3.
TEST_F(Projects, OpenDissOnALogOpensTheTestChosenByItsOwnNumber)
{
    // This local file hides the fixture's log of reader calls for the rest of the test.
    QFile log(path("P1_12.MVO"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // Count says 3, but only sections 1 and 3 exist. Position and number therefore differ from the
    // second entry on, which catches code that takes the row in the list for the number of the
    // test.
    log.write("[General]\r\nSoftware_version=Sondara V0.86\r\n[Instrument]\r\n"
              "SerialNumber=C10-CFIP.123\r\n[PPDT]\r\nCount=3\r\n"
              "[PPDT1]\r\nLength=0.25\r\nSamples=1\r\nS1T=2\r\nS1U=0.5\r\nS1qc=4\r\n"
              "[PPDT3]\r\nLength=0.45\r\nSamples=1\r\nS1T=2\r\nS1U=0.7\r\nS1qc=6\r\n");
    log.close();
    ScopedUserFormat dot;
    TPPDsInCPTFileDlg list;
    // The command reaches the selection dialog through this global pointer, so it has to be set
    // before the trigger. The dialog lives on the stack of the test.
    PPDsInCPTFileDlg = &list;
    choose("PPD_Vista_FileOpenDialog", {"P1_12.MVO"});
    QStringList offered;
    dialogs.expectForm("PPDsInCPTFileDlg", [&offered](QDialog *) {
        for (int row = 0; row < PPDsInCPTFileDlg->PPDList->count(); ++row)
            offered << PPDsInCPTFileDlg->PPDList->item(row)->text();
        // Row 1 is the second entry, test 3. Its pressure of 0.7 at the end tells it from test 1,
        // which holds 0.5.
        PPDsInCPTFileDlg->PPDList->setCurrentRow(1);
        return int(vcl::mrOk);
    });
    form->ChartPpdOpenMenuItem->trigger();
    EXPECT_EQ(offered, (QStringList {"1 At depth 0.25", "3 At depth 0.45"}));
    ASSERT_EQ(frames().size(), 1);
    const TDissipationPage &page = *windowOf(frames().front()).PPDPage;
    EXPECT_TRUE(page.PPDStatusBar->PanelText(1).endsWith(" 3"))
        << page.PPDStatusBar->PanelText(1).toStdString();
    // Stops the test when there is no sample, since the next line reads the value at index 0.
    ASSERT_EQ(page.Series1->Count(), 1);
    EXPECT_DOUBLE_EQ(page.Series1->YValue(0), 0.7);
}

TEST_F(Projects, OpenDissOnATestWhoseTimesNoTestCanHaveSaysTheFileIsDamaged)
{
    // The second sample lies 1.1e19 seconds before the first.
    QFile quillon(path("far_RAW.QLX"));
    ASSERT_TRUE(quillon.open(QIODevice::WriteOnly));
    quillon.write("[TEST]\r\njob number=J9\r\n[SCALING FACTORS]\r\n<TIP>= 12.000\r\n[DATA]\r\n"
                  "*D:0.01#1:1.0!\r\n[DISSIPATION TEST=1 DEPTH=0.01]\r\n"
                  "*A:11000000000000000000#4:10.0!\r\n*A:0#4:20.0!\r\n[DISSIPATION TEST END]\r\n");
    quillon.close();
    TPPDsInCPTFileDlg selection;
    PPDsInCPTFileDlg = &selection;
    choose("PPD_Vista_FileOpenDialog", {"far_RAW.QLX"});
    // The test is still offered in the list; the damage is reported only after it has been picked,
    // so the selection is queued before the box.
    dialogs.expectForm("PPDsInCPTFileDlg", [](QDialog *) {
        PPDsInCPTFileDlg->PPDList->setCurrentRow(0);
        return int(vcl::mrOk);
    });
    dialogs.expect(TMsgDlgType::mtError,
        "The file " + path("far_RAW.QLX") + " cannot be opened: line 9 is damaged.", vcl::mrOk);
    form->ChartPpdOpenMenuItem->trigger();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(chartWindows(), 0);
}

TEST_F(Projects, VanishedFoldersAndUnreadableFilesGiveAMessageAndNoWindow)
{
    // The program's own readers on what the crew may pick.
    form->StoredFileReaders = TStoredFileReaders::Program();
    // A folder whose name ends like a sounding file: it exists, so a test for existence alone
    // would let it through, but it cannot be read as a file.
    QDir(files.path()).mkdir(QStringLiteral("folder.GEF"));
    QFile locked(path("locked.000"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write("[TEST]\r\n");
    locked.close();
    // Taken away only after the text is written and the file closed, so the file exists with
    // content but grants nobody access.
    locked.setPermissions(QFileDevice::Permissions());
    const QString longName = path(QString(200, QLatin1Char('x')) + QStringLiteral(".MVO"));
    // Five ways to fail: two missing files that go to different readers, a folder, a file without
    // permissions and a missing file with a name of 204 characters. Each gives a box and false,
    // and none may leave a window behind.
    for (const QString &file :
        {path("gone.GEF"), path("gone.000"), path("folder.GEF"), path("locked.000"), longName}) {
        dialogs.expect(TMsgDlgType::mtError, QString(), vcl::mrOk);
        EXPECT_FALSE(form->OpenCptFile(file)) << file.toStdString();
    }
    EXPECT_EQ(chartWindows(), 0);
    EXPECT_TRUE(form->ChartFormList.isEmpty());
}

// Uses no fixture, because the settings file has to be written before the form is built; the form
// reads it while it is being constructed.
TEST(ProjectsStartUp, TheProjectsFolderIsMadeAndTheOpenDialogStartsInIt)
{
    QTemporaryDir home;
    const QString projects = home.filePath(QStringLiteral("Jobs"));
    // Settings left by an earlier run would otherwise mix with the one value written below.
    QFile::remove(SettingsFileName());
    {
        // The inner block ends the life of the ini object before the form opens the same file.
        rtl::TIniFile ini(SettingsFileName());
        ini.WriteString(QStringLiteral("General"), QStringLiteral("ProjectDirStr"), projects);
    }
    TMainAppForm form;
    EXPECT_EQ(form.Settings.ProjectDirStr, projects);
    // Only the temporary folder existed before; "Jobs" inside it must have been made by the form.
    EXPECT_TRUE(QFileInfo(projects).isDir());
    EXPECT_EQ(form.CptOpenDialog->directory().absolutePath(), projects);
    // Removed again so that a later test does not start with a project folder that is deleted
    // along with home.
    QFile::remove(SettingsFileName());
}

} // namespace

namespace {

// The names the dialog lists in its folder once it has read it.
QStringList listedNames(QFileDialog &Dialog, int Expected)
{
    // This is the object name of the list inside Qt's own file dialog. A native dialog has no such
    // child, and the result is then an empty list.
    auto *view = Dialog.findChild<QListView *>(QStringLiteral("listView"));
    if (!view)
        return {};
    // Reads the rows below the view's root, which is the dialog's current folder, so the names are
    // those left after the filter. Called again and again while waiting, as the model fills in
    // steps.
    const auto names = [view] {
        QStringList listed;
        const QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            listed << model->index(row, 0, root).data().toString();
        // Sorted by the text itself, so the result does not depend on the order in which the
        // dialog shows or receives the files.
        listed.sort();
        return listed;
    };
    // The folder is read in the background; a short list shows in the caller's check.
    [[maybe_unused]] const bool complete =
        QTest::qWaitFor([&] { return names().size() >= Expected; }, ConditionWaitMs);
    return names();
}

} // namespace

TEST_F(Projects, TheSoundingFilterListsEveryFormatWhateverTheCase)
{
    // Nine empty files, since the dialog goes by names alone. Seven should be listed: "c.0EF" fits
    // the pattern of a 0 and two more characters, while "d.100" starts with another digit and
    // "h.txt" belongs to no format.
    for (const char *name :
        {"a.GEF", "b.gef", "c.000", "c.0EF", "d.100", "e.MVO", "f.mvo", "g_RAW.QLX", "h.txt"}) {
        QFile file(path(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFileDialog &dialog = *form->ProjectFileOpenDialog;
    // listedNames needs the list inside Qt's own dialog, so the native one is switched off first.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(files.path());
    dialog.selectNameFilter(dialog.nameFilters().constFirst());
    EXPECT_EQ(listedNames(dialog, 7),
        QStringList({"a.GEF", "b.gef", "c.000", "c.0EF", "e.MVO", "f.mvo", "g_RAW.QLX"}));
}
