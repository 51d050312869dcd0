// The settings dialog over the main window: its port lists and their conflicts, the key filter,
// the "other" edits, the pickers, and the store on every way out.
#include "shell/SettingsHambForm.h"

#include "MainFormFixture.h"
#include "platform/rtl/IniFiles.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/vcl/EventRules.h"
#include "support/LogMessages.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <tuple>
#include <vector>

namespace {

// Puts the settings dialog over a main window with fake ports, on a machine whose COM1 and COM4
// are links to files in a temporary folder. Most tests change the settings, call FormShow to fill
// the controls, act on them, and call FormClose to store the values and open the ports again.
// Others run the dialog's own event loop through answerForReal and leave it as the crew would. The
// two global form pointers are set for the life of each test.
struct SettingsDialogForm : shelltest::MainFormFixture
{
    QTemporaryDir devices;
    TSettingsHambForm dialog;

    SettingsDialogForm()
    {
        // The forms reach each other through these globals, so they are set before a test shows
        // the dialog.
        MainAppForm = form.get();
        SettingsHambForm = &dialog;
        // This machine has COM1 and COM4 only.
        QDir().mkpath(serial::ComPortLinkFolder());
        for (const int number : {1, 4})
            link(number);
    }
    ~SettingsDialogForm() override
    {
        // This body runs before the dialog and the base's main window are destroyed, so the
        // globals never point at a dead form.
        SettingsHambForm = nullptr;
        MainAppForm = nullptr;
    }

    QString device(int number) const
    {
        return devices.filePath(QStringLiteral("tty%1").arg(number));
    }
    void link(int number)
    {
        // Opening for writing creates the empty file that the link needs as its target: number 4
        // gives tty4, reached through com4.
        QFile file(device(number));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(
            device(number), serial::ComPortLinkFolder() + QStringLiteral("/com%1").arg(number)));
    }
    // The crew picks an entry of a list.
    static void choose(QComboBox *combo, const QString &text)
    {
        // findText gives -1 for an unknown text. The assertion then leaves this helper only, and
        // the test goes on.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand to run the dialog's handler.
        emit combo->activated(index);
    }
    // The dialog's answer when it runs for real: the crew's actions, then how they close it.
    void answerForReal(std::function<void()> actions, std::function<void()> closing)
    {
        // The callback runs after this function has returned, so it holds its own copies of both
        // actions.
        dialogs.expectForm(QStringLiteral("SettingsHambForm"), [=, this](QDialog *shown) {
            EXPECT_EQ(shown, &dialog);
            // The timer is queued before exec and fires once exec's event loop runs. The actions
            // thus meet a dialog that is really open, and closing it lets exec return.
            QTimer::singleShot(0, &dialog, [=] {
                actions();
                closing();
            });
            return dialog.exec();
        });
    }
};

// Puts the depth sensor on COM1 beside the logger on COM4, both open, so the lists have to offer
// ports that the program itself is using.
TEST_F(SettingsDialogForm, EveryPortListOffersThePresentPortsWithoutOpeningThem)
{
    form->DepthSensorApdComPort.SetComNumber(1);
    form->DepthSensorApdComPort.SetOpen(true);
    form->Settings.DepthSensor_port = 1;
    ASSERT_TRUE(form->ApdDigitizerPort.Open());
    // If filling the lists opened a device to see whether it exists, this count would rise.
    const int opensBefore = fakes.devices().size();

    dialog.FormShow();

    for (QComboBox *combo : {dialog.ComPortLoggerComboBox, dialog.ComPortSMPComboBox,
             dialog.ComPortGPSComboBox, dialog.DepthSensorComboBox}) {
        // At least three, not exactly: a list may carry one entry more for a set port that is
        // absent, as COM2 is for the SMP module.
        ASSERT_GE(combo->count(), 3) << combo->objectName().toStdString();
        EXPECT_EQ(combo->itemText(0), "");
        EXPECT_EQ(combo->itemText(1), "COM1");
        EXPECT_EQ(combo->itemText(2), "COM4");
        EXPECT_EQ(combo->itemData(2, Qt::ToolTipRole).toString(), device(4));
    }
    // The ports in use are closed while the dialog is up, and still offered and chosen.
    for (serial::TApdComPort *port : {&form->ApdDigitizerPort, &form->SMPPort, &form->ApdGPSComPort,
             &form->DepthSensorApdComPort})
        EXPECT_FALSE(port->Open()) << port->objectName().toStdString();
    EXPECT_EQ(dialog.ComPortLoggerComboBox->currentText(), "COM4");
    EXPECT_EQ(dialog.DepthSensorComboBox->currentText(), "COM1");
    // The SMP module's COM2 is not on this machine: it is kept. No GPS port is set.
    EXPECT_EQ(dialog.ComPortSMPComboBox->currentText(), "COM2");
    EXPECT_EQ(dialog.ComPortGPSComboBox->currentText(), "");
    EXPECT_EQ(int(fakes.devices().size()), opensBefore);
    for (const auto &fake : fakes.devices()) {
        // An entry can be empty, so it is tested before use.
        if (fake) {
            EXPECT_FALSE(fake->isOpen());
        }
    }

    dialog.FormClose();
    EXPECT_TRUE(form->ApdDigitizerPort.Open());
    EXPECT_EQ(form->ApdDigitizerPort.ComNumber(), 4);
    EXPECT_TRUE(form->DepthSensorApdComPort.Open());
    EXPECT_EQ(form->Settings.DepthSensor_port, 1);
}

TEST_F(SettingsDialogForm, APortWhoseAdapterIsOutKeepsItsNumberMarkedAbsent)
{
    // This machine has COM1 and COM4; the adapters of COM3, 5, 6 and 7 are out.
    form->ApdDigitizerPort.SetComNumber(3);
    // Each device gets a different absent number, so a mix-up between the four lists would show.
    form->Settings.SMP_Port = 5;
    form->Settings.GPS_port = 6;
    form->Settings.DepthSensor_port = 7;
    dialog.FormShow();
    const std::vector<std::pair<QComboBox *, QString>> shown {
        {dialog.ComPortLoggerComboBox, "COM3"}, {dialog.ComPortSMPComboBox, "COM5"},
        {dialog.ComPortGPSComboBox, "COM6"}, {dialog.DepthSensorComboBox, "COM7"}};
    for (const auto &[combo, text] : shown) {
        EXPECT_EQ(combo->currentText(), text) << combo->objectName().toStdString();
        EXPECT_EQ(
            combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString(), "Not present now")
            << combo->objectName().toStdString();
        // The present ports are offered as before, without the mark.
        EXPECT_EQ(combo->itemText(1), "COM1");
        EXPECT_EQ(combo->itemData(1, Qt::ToolTipRole).toString(), device(1));
    }

    // Closing without a change must read the numbers back from the entries: "COM5" has to become 5
    // again, not 0.
    dialog.FormClose();
    EXPECT_EQ(form->ApdDigitizerPort.ComNumber(), 3);
    EXPECT_EQ(form->Settings.SMP_Port, 5);
    EXPECT_EQ(form->SMPPort.ComNumber(), 5);
    EXPECT_EQ(form->Settings.GPS_port, 6);
    EXPECT_EQ(form->ApdGPSComPort.ComNumber(), 6);
    EXPECT_EQ(form->Settings.DepthSensor_port, 7);
    EXPECT_EQ(form->DepthSensorApdComPort.ComNumber(), 7);
    // An absent port is marked in its list only; it brings no message box.
    EXPECT_TRUE(dialogs.shown().empty());
}

// The conflict check has to come at the end of the typing, whether that is Enter or the closing of
// the dialog. The logger holds COM1 throughout, so only COM1, in either case of letters,
// conflicts.
TEST_F(SettingsDialogForm, APortTypedByHandIsCheckedForConflictsAsAChosenOne)
{
    const QString smpMessage = "SMP COM port can not be the same as the CPT logger AD";
    struct Case
    {
        const char *name;
        QString typed;
        // How the typing ends: Enter, or closing the dialog at once.
        bool enter;
        bool conflict;
    };
    const std::vector<Case> cases {{"closed at once", "COM1", false, true},
        {"Enter", "COM1", true, true}, {"lower case", "com1", false, true},
        {"a free port", "COM9", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The close at the end of a round stores its values, so each round starts again from a
        // logger on COM1 and no SMP port.
        form->ApdDigitizerPort.SetComNumber(1);
        form->Settings.SMP_Port = 0;
        dialog.FormShow();
        ASSERT_EQ(dialog.ComPortLoggerComboBox->currentText(), "COM1");
        QLineEdit *typing = dialog.ComPortSMPComboBox->lineEdit();
        // With port 0 the edit starts blank, so the keys make up its whole text.
        QTest::keyClicks(typing, c.typed);
        // Announced after the keys and before Enter or the close: a message that came while typing
        // would not have been expected yet.
        if (c.conflict)
            dialogs.expect(vcl::TMsgDlgType::mtInformation, smpMessage, vcl::mrOk);
        if (c.enter)
            QTest::keyClick(typing, Qt::Key_Return);
        dialog.FormClose();
        EXPECT_TRUE(dialogs.done());
        // A refused port is stored as 0, meaning none, while the free COM9 is stored as 9.
        EXPECT_EQ(form->Settings.SMP_Port, c.conflict ? 0 : 9);
        EXPECT_EQ(form->ApdDigitizerPort.ComNumber(), 1);
        // A conflict starts this timer, and it must not run on into the next round.
        dialog.ComportSMPTimer.SetEnabled(false);
    }
    EXPECT_EQ(dialogs.shown().size(), 3U);
}

TEST_F(SettingsDialogForm, APortTakenByAnotherDeviceIsClearedWithItsMessageAndAgainByItsTimer)
{
    struct Case
    {
        // Pointers to members let the table name controls without a dialog at hand; dialog.*
        // applies them in the loop.
        QComboBox *TSettingsHambForm::*changed;
        QComboBox *TSettingsHambForm::*other;
        vcl::TTimer TSettingsHambForm::*timer;
        QString message;
    };
    using F = TSettingsHambForm;
    const QString loggerMessage = "CPT logger AD COM port can not be the same as GPS COM port the "
                                  "or the conductivity module";
    const QString smpMessage = "SMP COM port can not be the same as the CPT logger AD";
    const QString gpsMessage =
        "GPS COM port can not be the same as the CPT logger AD or the conductivity module";
    const QString depthMessage = "Depth sensor COM port can not be the same as the CPT logger "
                                 "AD, the conductivity module or the GPS COM port";
    // In each row the second list already holds COM1 when it is chosen in the first. The later
    // choice is the one cleared, with the message and timer of its own list.
    const std::vector<Case> cases {
        {&F::ComPortLoggerComboBox, &F::ComPortSMPComboBox, &F::ComportLoggerTimer, loggerMessage},
        {&F::ComPortLoggerComboBox, &F::ComPortGPSComboBox, &F::ComportLoggerTimer, loggerMessage},
        {&F::ComPortSMPComboBox, &F::ComPortLoggerComboBox, &F::ComportSMPTimer, smpMessage},
        {&F::ComPortGPSComboBox, &F::ComPortLoggerComboBox, &F::ComportGPSTimer, gpsMessage},
        {&F::ComPortGPSComboBox, &F::ComPortSMPComboBox, &F::ComportGPSTimer, gpsMessage},
        {&F::DepthSensorComboBox, &F::ComPortLoggerComboBox, &F::DepthSensorComportTimer,
            depthMessage},
        {&F::DepthSensorComboBox, &F::ComPortSMPComboBox, &F::DepthSensorComportTimer,
            depthMessage},
        {&F::DepthSensorComboBox, &F::ComPortGPSComboBox, &F::DepthSensorComportTimer,
            depthMessage},
    };
    for (const Case &c : cases) {
        dialog.FormShow();
        QComboBox *changed = dialog.*c.changed;
        vcl::TTimer &timer = dialog.*c.timer;
        // The lists are blanked first, so that only the pair of this row can conflict. No message
        // is expected for these steps.
        for (QComboBox *combo : {dialog.ComPortLoggerComboBox, dialog.ComPortSMPComboBox,
                 dialog.ComPortGPSComboBox, dialog.DepthSensorComboBox})
            vcl::SetComboIndexSilently(combo, 0);
        // Index 0 is the blank entry and index 1 is COM1.
        vcl::SetComboIndexSilently(dialog.*c.other, 1);

        dialogs.expect(vcl::TMsgDlgType::mtInformation, c.message, vcl::mrOk);
        choose(changed, "COM1");
        EXPECT_TRUE(dialogs.done()) << changed->objectName().toStdString();
        EXPECT_EQ(changed->currentText(), "");
        ASSERT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), 300);

        // The list's own choice comes back after the message; the timer clears it again.
        vcl::SetComboIndexSilently(changed, 1);
        // Fired by hand, so the test does not wait the 300 ms. The timer has to switch itself off
        // after this one run.
        timer.Fire();
        EXPECT_EQ(changed->currentText(), "");
        EXPECT_FALSE(timer.Enabled());
    }
}

// The opposite of the conflict test: COM1 is free while the logger is on COM4, so the choice
// stays, without message or timer.
TEST_F(SettingsDialogForm, ADepthSensorPortCanBeChosenBesideTheLoggerAlone)
{
    dialog.FormShow();
    ASSERT_EQ(dialog.ComPortLoggerComboBox->currentText(), "COM4");
    choose(dialog.DepthSensorComboBox, "COM1");
    EXPECT_EQ(dialog.DepthSensorComboBox->currentText(), "COM1");
    EXPECT_FALSE(dialog.DepthSensorComportTimer.Enabled());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SettingsDialogForm, TheNumberEditsTakeNoLetters)
{
    dialog.FormShow();
    for (QLineEdit *edit : {dialog.P_per_CmEdit, dialog.CapacityOffTheRigEdit,
             dialog.SMPCalfileEdit, dialog.UseTotalFSensorEdit}) {
        edit->clear();
        // The letters and the minus are dropped one key at a time, and "1a2,5-x" leaves "12,5".
        QTest::keyClicks(edit, "1a2,5-x");
        EXPECT_EQ(edit->text(), "12,5") << edit->objectName().toStdString();
        // The filter sees Backspace as a key too, and has to let it through or the crew could not
        // correct a number.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "12,") << edit->objectName().toStdString();
    }
    dialog.P_per_CmEdit->setText("12,5");
    dialog.FormClose();
    // The comma is read as the decimal separator, so "12,5" is stored as 12.5.
    EXPECT_EQ(form->Settings.puls_per_cm, 12.5);
}

TEST_F(SettingsDialogForm, FastSamplingIsOffAndCannotBeTickedWithTheSlowLogger)
{
    // The first showing proves that the tick follows the setting; otherwise an empty box further
    // on would say nothing about the slow logger.
    form->Settings.HighSpeedSampling = true;
    dialog.FormShow();
    EXPECT_TRUE(dialog.HighSpeedSamplingCheckBox->isChecked());
    EXPECT_TRUE(dialog.HighSpeedSamplingCheckBox->isEnabled());

    // The scale of 3 means the slow logger here. The setting itself is still on when the dialog
    // shows again, so the box must be cleared because of the logger.
    CountsTo_mV = 3;
    dialog.FormShow();
    EXPECT_FALSE(dialog.HighSpeedSamplingCheckBox->isChecked());
    EXPECT_FALSE(dialog.HighSpeedSamplingCheckBox->isEnabled());
    EXPECT_EQ(dialog.FullScaleCountsRadioGroup->ItemIndex(), 0);
    dialog.FormClose();
    // The setting changes only on closing, when the cleared box is stored and the port gets the
    // speed of the slow logger.
    EXPECT_FALSE(form->Settings.HighSpeedSampling);
    EXPECT_EQ(form->ApdDigitizerPort.Baud(), 9600);
}

TEST_F(SettingsDialogForm, TheOtherEditsShowWithTheirListsLastEntry)
{
    // One list starts on its last entry and two do not, so both states are seen at the first
    // showing.
    form->Settings.Unit_type = TUnit_type::ut_OtherTypeOfRig;
    form->Settings.Reaction_force_itemindex = 0;
    form->Settings.CoorSystem = 3;
    dialog.FormShow();
    EXPECT_FALSE(dialog.OtherTypeOfRigEdit->isHidden());
    EXPECT_TRUE(dialog.ReactionForceOtherEdit->isHidden());
    EXPECT_TRUE(dialog.OtherCoorSysEdit->isHidden());

    // Now the reverse: the rig type leaves its last entry, while the other two go to theirs, at
    // index 2 and 8.
    choose(dialog.Type_CPT_rigComboBox, dialog.Type_CPT_rigComboBox->itemText(0));
    choose(dialog.ReactionForceComboBox, dialog.ReactionForceComboBox->itemText(2));
    choose(dialog.CoorSysComboBox, dialog.CoorSysComboBox->itemText(8));
    EXPECT_TRUE(dialog.OtherTypeOfRigEdit->isHidden());
    EXPECT_FALSE(dialog.ReactionForceOtherEdit->isHidden());
    EXPECT_FALSE(dialog.OtherCoorSysEdit->isHidden());
}

TEST_F(SettingsDialogForm, AChosenFolderOrFileGoesIntoTheSettingsAtOnce)
{
    const QString projects = devices.filePath("projects");
    ASSERT_TRUE(QDir().mkpath(projects));
    form->Settings.ProjectDirStr = projects;
    dialog.FormShow();

    const QString chosen = devices.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The callback may capture by reference because it runs during the click below, while these
    // locals exist.
    dialogs.expectForm("ProjectDirDialog", [&](QDialog *shown) {
        auto *picker = static_cast<QFileDialog *>(shown);
        // The picker has to start in the folder now set. Folders are compared as QDir, so a
        // different spelling of the same path does not matter.
        EXPECT_EQ(QDir(picker->directory()), QDir(projects));
        picker->setDirectory(devices.path());
        picker->selectFile(chosen);
        return int(vcl::mrOk);
    });
    dialog.ProjectDirButton->click();
    EXPECT_EQ(QDir(form->Settings.ProjectDirStr), QDir(chosen));
    EXPECT_EQ(dialog.ProjectDirEdit->text(), form->Settings.ProjectDirStr);

    // An existing file is enough here, as choosing it in this dialog does not depend on what is in
    // it.
    const QString smpFile = device(4);
    dialogs.expectForm("SMPCalFileDialog", [&](QDialog *shown) {
        static_cast<QFileDialog *>(shown)->selectFile(smpFile);
        return int(vcl::mrOk);
    });
    dialog.OpenSMPCalFileButton->click();
    EXPECT_EQ(form->Settings.SMPFileName, smpFile);
    // The edit shows the file's name alone; the full path is kept in the settings.
    EXPECT_EQ(dialog.SMPCalfileEdit->text(), "tty4");

    // Cancelled: nothing changes.
    dialogs.expectForm("LogDirDialog", [](QDialog *) { return int(vcl::mrCancel); });
    const QString logDir = form->Settings.LogDir;
    dialog.LogDirButton->click();
    EXPECT_EQ(form->Settings.LogDir, logDir);
}

// Covers both ways to a colour outside the list: one already set when the dialog opens, and one
// picked through the colour dialog.
TEST_F(SettingsDialogForm, TheColourListsKeepACustomColour)
{
    form->Settings.BackgroundColor = 0x123456;
    dialog.FormShow();
    EXPECT_EQ(dialog.BackgroundColorBox->Selected(), 0x123456);
    EXPECT_EQ(dialog.GridColorBox->Selected(), 12632256);

    dialogs.expectForm("ColorDialog", [](QDialog *shown) {
        static_cast<QColorDialog *>(shown)->setCurrentColor(QColor(0x10, 0x20, 0x30));
        return int(vcl::mrOk);
    });
    // The last entry is the one that opens the colour dialog.
    const int custom = dialog.GridColorBox->count() - 1;
    dialog.GridColorBox->setCurrentIndex(custom);
    emit dialog.GridColorBox->activated(custom);
    dialog.FormClose();
    // Red is kept in the lowest byte: red 0x10, green 0x20 and blue 0x30 become 0x302010.
    EXPECT_EQ(form->Settings.GridColor, 0x302010);
    EXPECT_EQ(form->Settings.BackgroundColor, 0x123456);
}

TEST_F(SettingsDialogForm, EveryWayOutStoresTheValuesAndSavesTheFile)
{
    const std::vector<std::pair<const char *, std::function<void()>>> ways {
        {"Close", [this] { dialog.CloseButton->click(); }},
        {"Escape", [this] { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box", [this] { dialog.close(); }},
    };
    for (const auto &[way, closing] : ways) {
        // Removed each time, so the name read at the end can only have been saved by this way out.
        QFile::remove(SettingsFileName());
        // The name differs for each way, so a value left by the round before cannot pass for a new
        // one.
        const QString name = QStringLiteral("Rig closed by ") + QLatin1String(way);
        answerForReal([this, name] { dialog.CPTUnitNameEdit->setText(name); }, closing);
        // The trigger returns only after the dialog has closed, so the checks can follow directly.
        form->SettingsDlgMenuItem->trigger();
        EXPECT_TRUE(dialogs.done()) << way;
        EXPECT_FALSE(dialog.isVisible()) << way;
        EXPECT_EQ(form->Settings.CPT_Unit_name, name) << way;
        EXPECT_EQ(form->CurrentCPT()->F_CPT_Unit_name, name) << way;
        EXPECT_EQ(
            rtl::TIniFile(SettingsFileName()).ReadString("General", "CPT_Unit_name", {}), name)
            << way;
    }
}

TEST_F(SettingsDialogForm, APortTypedByHandIsTakenByItsNumberElseAsOne)
{
    // COM9 has no link here and goes to a system device counted from 0, hence ttyS8. "logger"
    // holds no number and becomes 1, whose link leads to the file for COM1.
    const std::vector<std::tuple<QString, int, QString>> cases {
        {"COM9", 9, "/dev/ttyS8"}, {"logger", 1, device(1)}};
    for (const auto &[typed, number, path] : cases) {
        dialog.FormShow();
        dialog.ComPortLoggerComboBox->setEditText(typed);
        dialog.FormClose();
        EXPECT_EQ(form->ApdDigitizerPort.ComNumber(), number) << typed.toStdString();
        EXPECT_TRUE(form->ApdDigitizerPort.Open()) << typed.toStdString();
        EXPECT_EQ(loggerDevice.path(), path) << typed.toStdString();
    }
    // No text: no port.
    dialog.FormShow();
    dialog.ComPortLoggerComboBox->setEditText(QString());
    dialog.FormClose();
    EXPECT_EQ(form->ApdDigitizerPort.ComNumber(), 0);
    EXPECT_FALSE(form->ApdDigitizerPort.Open());
}

TEST_F(SettingsDialogForm, ASettingsFileThatCannotBeWrittenStillLetsTheDialogClose)
{
    // A folder where the file should be: no save can replace it.
    QFile::remove(SettingsFileName());
    // mkpath makes a folder with the file's own name, which blocks the save whatever rights the
    // user running the test has.
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));
    answerForReal([this] { dialog.CPTUnitNameEdit->setText("Rig 3"); }, [this] { dialog.close(); });
    {
        // The crew is not interrupted; the log keeps the lost change.
        const ExpectCritical notSaved;
        form->SettingsToolButton->click();
    }
    EXPECT_TRUE(dialogs.done());
    EXPECT_FALSE(dialog.isVisible());
    // The new name still holds in memory, so the running program uses it although the file was not
    // written.
    EXPECT_EQ(form->Settings.CPT_Unit_name, "Rig 3");
    EXPECT_TRUE(QFileInfo(SettingsFileName()).isDir());
    // The one dialog counted is the settings dialog itself; a message box about the failed save
    // would make it two.
    EXPECT_EQ(dialogs.shown().size(), 1U);
    // The main window saves again as it closes, at the fixture's end.
    QDir(SettingsFileName()).removeRecursively();
}

} // namespace
