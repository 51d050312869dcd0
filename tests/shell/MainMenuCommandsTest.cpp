// The main window's menu commands: zoom, chart settings, language, the logger's settings view
// and the about box, each reached through the window's own menu items and buttons.
#include "MainFormFixture.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/BluetoothAdapter.h"
#include "record/RecordFixtures.h"
#include "shell/Settings.h"
#include "shell/SplashFrm.h"
#include "support/SMPFiles.h"
#include "views/ChartScaleDlg.h"
#include "views/ChartScaleVars.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using S = TSoundingStates;

// The program's one chart scale dialog.
struct MainMenuCommands : shelltest::MainFormFixture
{
    // The base class part, with the main form, is built before this member and destroyed after it.
    // The program's dialog pointer therefore refers to a live object from the constructor below
    // until the destructor body clears it.
    TCPTChartScaleDlg dialog;

    MainMenuCommands() { CPTChartScaleDlg = &dialog; }
    // The main window goes after the dialog: it must not reach the dialog on its way out.
    ~MainMenuCommands() override { CPTChartScaleDlg = nullptr; }

    // The lookup goes by object name through the whole child tree and gives null when nothing
    // matches. Tests that call trigger() straight on the result rely on the name being right.
    QAction *item(const char *Name) { return form->findChild<QAction *>(QLatin1String(Name)); }

    // A sounding window whose record holds qc and qc_a.
    TChartFrm &windowWithQcSignals()
    {
        TChartFrm &window = startCpt();
        // The order matters: qc becomes row 1 of the dialog's grid and qc_a row 2, with the titles
        // in row 0. Both rows edit the same pair of scales, FS_qc_var and MS_qc_var.
        for (TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::qc_a}) {
            auto signal = recordtest::makeSignal(ident, TSignalSource::ch1);
            // This text is what the grid shows in column 0, so it has to match the titles the
            // first test expects.
            signal->FSignalUnitStr = ident == TSignalIdent::qc ? "qc [MPa]" : "qc_a [MPa]";
            window.ASounding->AddSignal(signal);
        }
        return window;
    }

    // Scripts the dialog: the cells given are typed, then Button is pressed.
    void expectDialog(std::vector<std::tuple<int, int, QString>> Cells, bool Ok)
    {
        // Cells and Ok are captured by value because the script runs when the dialog opens, after
        // this method has returned. The cells are typed in the order given, which decides the
        // outcome when two rows of one group are edited.
        dialogs.expectForm("CPTChartScaleDlg", [Cells, Ok](QDialog *form) {
            auto *dlg = static_cast<TCPTChartScaleDlg *>(form);
            for (const auto &[row, col, text] : Cells)
                dlg->SignalStringGrid->item(row, col)->setText(text);
            (Ok ? dlg->OKButton : dlg->CancelButton)->click();
            // The clicked button sets the result and the script passes it on, so OK and Cancel
            // take the dialog's own path.
            return dlg->result();
        });
    }
};

TEST_F(MainMenuCommands, ChartSettingsOnTheActiveWindowStoresTheTypedScaleAndSavesIt)
{
    TChartFrm &window = windowWithQcSignals();
    // A script of its own instead of expectDialog, because the grid must be checked as loaded
    // before anything is typed.
    dialogs.expectForm("CPTChartScaleDlg", [](QDialog *form) {
        auto *dlg = static_cast<TCPTChartScaleDlg *>(form);
        QTableWidget &grid = *dlg->SignalStringGrid;
        // The titles, then one row per charted signal, each carrying its own scales.
        EXPECT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(grid.item(0, 0)->text(), "Signals");
        EXPECT_EQ(grid.item(1, 0)->text(), "qc [MPa]");
        EXPECT_EQ(grid.item(2, 0)->text(), "qc_a [MPa]");
        EXPECT_EQ(grid.item(1, 3)->text(), "Yes");
        // Column 2 holds the FS scale. A decimal comma is accepted: "1,5" is stored as 1.5 and
        // later written to the settings file as "1.5", with a point.
        grid.item(1, 2)->setText("1,5");
        dlg->OKButton->click();
        return dlg->result();
    });
    item("ChartSettingsMenuItem")->trigger();
    EXPECT_DOUBLE_EQ(FS_qc_var, 1.5);
    EXPECT_TRUE(window.ASounding->FSignalList.front()->FView);

    form->SaveSettingsFile();
    rtl::TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("CptChart"), QStringLiteral("FS_qc_var"), QString()),
        QStringLiteral("1.5"));
}

TEST_F(MainMenuCommands, OfTwoRowsOfOneGroupTheLastEditedDecides)
{
    windowWithQcSignals();
    // Row 1 gets 7, then row 2 gets 9, so 9 is stored for the group. The "No" typed last in row 1
    // changes that signal's view and does not bring its 7 back.
    expectDialog({{1, 2, "7"}, {2, 2, "9"}, {1, 3, "No"}}, true);
    form->ChartSettingsMenuItemClick();
    EXPECT_DOUBLE_EQ(FS_qc_var, 9);
    EXPECT_FALSE(form->ActiveChartForm->ASounding->FSignalList.front()->FView);
    // The upper row typed last wins over the lower one.
    expectDialog({{2, 2, "11"}, {1, 2, "12"}}, true);
    form->ChartSettingsMenuItemClick();
    EXPECT_DOUBLE_EQ(FS_qc_var, 12);
}

TEST_F(MainMenuCommands, CancelAndUnreadableScalesChangeNothing)
{
    windowWithQcSignals();
    // The scale lives outside the form, so its value is read here instead of assumed.
    const double before = FS_qc_var;
    form->Settings.AutoScale = true;
    dialogs.expectForm("CPTChartScaleDlg", [](QDialog *form) {
        auto *dlg = static_cast<TCPTChartScaleDlg *>(form);
        // The box shows the setting as it is now.
        EXPECT_TRUE(dlg->AutoScaleCheckBox->isChecked());
        // Both the box and a scale are changed, so that Cancel has something of each kind to throw
        // away.
        dlg->AutoScaleCheckBox->setChecked(false);
        dlg->SignalStringGrid->item(1, 2)->setText("3");
        dlg->CancelButton->click();
        return dlg->result();
    });
    form->ChartSettingsMenuItemClick();
    EXPECT_DOUBLE_EQ(FS_qc_var, before);
    EXPECT_TRUE(form->Settings.AutoScale);

    // Three ways to be unreadable: a number too large for a double, a word that some parsers take
    // as a number, and plain text. Both rows get it, since a good value in either row could decide
    // the group's scale.
    for (const char *text : {"1e999", "nan", "abc"}) {
        expectDialog({{1, 2, text}, {2, 2, text}}, true);
        form->ChartSettingsMenuItemClick();
        EXPECT_DOUBLE_EQ(FS_qc_var, before) << text;
    }
}

TEST_F(MainMenuCommands, AutoScalingIsLoadedEachTimeSoOkNeverStoresAStaleBox)
{
    windowWithQcSignals();
    form->Settings.AutoScale = false;
    expectDialog({}, true);
    form->ChartSettingsMenuItemClick();
    EXPECT_FALSE(form->Settings.AutoScale);
    // The same dialog object serves both openings, and its box was left unchecked by the first. If
    // opening did not load the setting again, this OK would store false over true.
    form->Settings.AutoScale = true;
    expectDialog({}, true);
    form->ChartSettingsMenuItemClick();
    EXPECT_TRUE(form->Settings.AutoScale);
}

TEST_F(MainMenuCommands, ThePopUpItemOpensTheDialogForItsOwnWindow)
{
    TChartFrm &window = windowWithQcSignals();
    // An assertion, not an expectation, because the handler is called two lines further on.
    ASSERT_TRUE(window.OnChartSettings);
    // Column 1 holds the MS scale, beside the FS scale in column 2, so typing 2 here must reach
    // MS_qc_var.
    expectDialog({{1, 1, "2"}}, true);
    window.OnChartSettings();
    EXPECT_DOUBLE_EQ(MS_qc_var, 2);
}

TEST_F(MainMenuCommands, WithoutASoundingWindowChartSettingsAndFitDoNothing)
{
    // No sounding has been started in this test, so there is no active chart window. No dialog is
    // scripted either, and the list of shown dialogs must stay empty.
    item("ChartSettingsMenuItem")->trigger();
    item("ZoomFitMenuItem")->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MainMenuCommands, ZoomItemsSetTheDepthWindowOfEveryListedWindow)
{
    TChartFrm &first = startCpt();
    // A second window, as a stored sounding opens beside the measuring one.
    auto *second = new TChartFrm(form->MdiArea);
    form->MdiArea->addSubWindow(second);
    // Adding the window to the MDI area only displays it; the zoom items go by this list. The MDI
    // area is its parent and deletes it.
    form->ChartFormList.append(second);

    // The last step goes from 5 back to 50, so widening the depth window is tested as well as
    // narrowing it.
    for (auto [name, metres] : {std::pair {"Zoom50mMenuItem", 50}, {"Zoom25mMenuItem", 25},
             {"Zoom5mMenuItem", 5}, {"Zoom50mMenuItem", 50}}) {
        item(name)->trigger();
        EXPECT_EQ(first.DepthInterval(), metres) << name;
        EXPECT_EQ(second->DepthInterval(), metres) << name;
    }
}

TEST_F(MainMenuCommands, GermanRetranslatesTheWindowAndItsTextsAndIsKept)
{
    form->RunState.MoveSoundingState(S::sdIdle);
    QAction *german = item("DeutschMenuItem");
    ASSERT_NE(german, nullptr);
    EXPECT_TRUE(item("EnglishMenuItem")->isChecked());
    german->trigger();

    // This is a text held by the form, not a caption on a widget, so it has to be fetched again
    // when the language changes.
    EXPECT_EQ(form->ErrorReadMRVFileStr, QStringLiteral("Unbekannter Dateityp."));
    EXPECT_EQ(form->SoundingMenu->title(), QStringLiteral("&Drucksondierung"));
    EXPECT_EQ(form->LanguageMenu->title(), QStringLiteral("&Sprache"));
    EXPECT_EQ(form->ExtraMenu->title(), QStringLiteral("&Einstellungen"));
    EXPECT_TRUE(german->isChecked());
    EXPECT_FALSE(item("EnglishMenuItem")->isChecked());
    EXPECT_FALSE(item("NederlandsMenuItem")->isChecked());

    form->SaveSettingsFile();
    // Back to English before the second main window is built, so that its German texts can only
    // come from the saved settings.
    gnugettext::UseLanguage(QStringLiteral("en"));
    TMainAppForm next;
    EXPECT_EQ(next.Settings.LanguageGlobal, TLanguage::de);
    EXPECT_EQ(next.ErrorReadMRVFileStr, QStringLiteral("Unbekannter Dateityp."));
    EXPECT_TRUE(next.findChild<QAction *>(QStringLiteral("DeutschMenuItem"))->isChecked());
    EXPECT_FALSE(next.findChild<QAction *>(QStringLiteral("EnglishMenuItem"))->isChecked());
}

// A setting the crew changes outside the settings dialog is in the settings file at once, so that
// the program ending without warning (a crash, the power) loses none of it.
TEST_F(MainMenuCommands, ASettingChangedFromAMenuIsInTheSettingsFileAtOnce)
{
    struct Case
    {
        const char *name;
        // The changes run later, in the loop below, and capture by reference; the window and the
        // file name they use outlive that loop.
        std::function<void()> change;
        const char *section;
        const char *key;
        QString value;
    };
    TChartFrm &window = windowWithQcSignals();
    const QString smpFile = files.filePath(QStringLiteral("SMP.cal"));
    smptest::WriteSMPCalibrationFile(smpFile);
    // Cleared so that the path found in the settings file must come from the file chosen in the
    // dialog.
    form->Settings.SMPFileName.clear();
    // The cases run in this order on one form. The two zoom cases use different depths, 25 and
    // then 50, so the second cannot pass on what the first left behind.
    const Case cases[] = {
        {"language", [&] { item("DeutschMenuItem")->trigger(); }, "General", "LanguageStrIndex",
            "3"},
        {"zoom", [&] { item("Zoom25mMenuItem")->trigger(); }, "CptChart", "DepthInterval", "25"},
        {"window's own zoom", [&] { window.DepthCharts->Interval50mMenuItem->trigger(); },
            "CptChart", "DepthInterval", "50"},
        {"chart settings",
            [&] {
                expectDialog({{1, 2, "7"}}, true);
                item("ChartSettingsMenuItem")->trigger();
            },
            "CptChart", "FS_qc_var", "7"},
        {"SMP calibration file",
            [&] {
                dialogs.expectForm("CalFileOpenDialog", [&](QDialog *Dialog) {
                    static_cast<QFileDialog *>(Dialog)->selectFile(smpFile);
                    return int(vcl::mrOk);
                });
                form->SMPViewSMPCommunication1->trigger();
            },
            "General", "SMPFileName", smpFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the file, a value found afterwards must have been written by this change and not
        // by an earlier case. If nothing is written, the read gives the empty default and the
        // comparison fails.
        QFile::remove(SettingsFileName());
        c.change();
        const rtl::TMemIniFile ini(SettingsFileName());
        EXPECT_EQ(
            ini.ReadString(QLatin1String(c.section), QLatin1String(c.key), QString()), c.value);
    }
    // The first case switched the language to German, and that choice is not held by the form
    // alone.
    gnugettext::UseLanguage(QStringLiteral("en"));
}

TEST_F(MainMenuCommands, ALanguageWithoutCatalogueShowsEnglish)
{
    // The test's own folder holds no catalogue, so the lookup finds no translation and the texts
    // stay as they are in the source, in English.
    gnugettext::SetCatalogueRoot(files.path());
    item("DeutschMenuItem")->trigger();
    gnugettext::SetCatalogueRoot(QString());
    EXPECT_EQ(form->ErrorReadMRVFileStr, QStringLiteral("Unknown file type."));
    EXPECT_EQ(form->ExtraMenu->title(), QStringLiteral("&Settings"));
}

TEST_F(MainMenuCommands, ViewSettingsStartsAndStopsTheLoggerAndEndsIdle)
{
    // Reading the sent bytes also empties them, so the next call returns just what the menu item
    // sent.
    sent();
    form->Settings.HighSpeedSampling = false;
    item("ViewSettingsMenuItem")->trigger();
    // The sampling setting picks the interval command: T010 without high speed, T005 with it. The
    // closing "Q" is the same byte the stop button sends.
    EXPECT_EQ(sent(), QByteArray("T010GQ"));
    EXPECT_EQ(state(), S::sdIdle);

    form->Settings.HighSpeedSampling = true;
    item("ViewSettingsMenuItem")->trigger();
    EXPECT_EQ(sent(), QByteArray("T005GQ"));

    // A closed port: nothing is sent and nothing is said.
    form->ApdDigitizerPort.SetOpen(false);
    item("ViewSettingsMenuItem")->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(state(), S::sdIdle);
}

TEST_F(MainMenuCommands, InformationAndAboutShowTheStartUpScreenWithItsCloseButton)
{
    // One script for each way in, the tool button and the menu item; both must open the same
    // screen.
    for (int i = 0; i < 2; ++i)
        dialogs.expectForm("StartupScreen", [this](QDialog *dialog) {
            auto *screen = static_cast<TStartupScreen *>(dialog);
            EXPECT_EQ(screen->parentWidget(), form.get());
            // isHidden() asks whether the button itself was hidden, so the answer does not depend
            // on the screen being visible at this moment.
            EXPECT_FALSE(screen->CloseButton->isHidden());
            EXPECT_FALSE(screen->SplashTimer->Enabled());
            return int(vcl::mrOk);
        });
    form->InformationToolButton->click();
    item("AboutMenuItem")->trigger();
}

TEST_F(MainMenuCommands, TheHiddenDiagnosticControlsClearStopAndReportBluetooth)
{
    // The panel is hidden, but click() still works on its buttons, as it needs them enabled and
    // not visible.
    EXPECT_TRUE(form->DiagnosticsPanel->isHidden());
    form->CommMemo->setPlainText(QStringLiteral("|1|2|3|"));
    form->ClearButton->click();
    EXPECT_TRUE(form->CommMemo->toPlainText().isEmpty());

    // Empties the record of sent bytes, so that the "Q" below can be put down to the stop button.
    sent();
    form->StopCommButton->click();
    EXPECT_EQ(sent(), QByteArray("Q"));

    // Whatever this machine's adapter says, the box says the same in a plain message.
    const QString expected = IsBluetoothLEAdapterEnabled()
        ? QStringLiteral("Bluetooth is enabled.")
        : QStringLiteral("Bluetooth is disabled.");
    dialogs.expect(vcl::TMsgDlgType::mtCustom, expected, vcl::mrOk);
    form->BluetoothButton->click();
}

TEST_F(MainMenuCommands, ViewValuesOnlyTogglesItsCheckMark)
{
    QAction *viewValues = item("ViewValuesMenuItem");
    ASSERT_NE(viewValues, nullptr);
    EXPECT_FALSE(viewValues->isChecked());
    // Triggered twice, to show that the mark goes on and comes off again, and that neither step
    // opens a dialog.
    viewValues->trigger();
    EXPECT_TRUE(viewValues->isChecked());
    viewValues->trigger();
    EXPECT_FALSE(viewValues->isChecked());
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
