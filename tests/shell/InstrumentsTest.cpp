// The instrument library from the tool bar, the calibration files offered from removable drives,
// the copy of a calibration file from any medium and the cone statistics from the menu.
#include "MainFormFixture.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/DeviceChangeWatcher.h"
#include "platform/system/UsbDriveFinder.h"
#include "record/AppStrings.h"
#include "record/CalDevice.h"
#include "support/ConeFiles.h"
#include "views/ConeStatisticsDlg.h"
#include "views/InstrumentsFrm.h"
#include "views/UsbDriveFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using S = TSoundingStates;

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main window with its drive window, the real drive search over the test's drive folders,
// and an instruments folder in the test's folder.
struct Instruments : shelltest::MainFormFixture
{
    TUsbDriveForm drives;
    TConeStatisticsDialogForm statistics;
    QString instruments = files.filePath(QStringLiteral("data/Instruments"));
    QString stick = files.filePath(QStringLiteral("stick"));
    // The drive search asks for this list through the volume source, so a test plugs or pulls a
    // drive by changing it and then calling mountChanged().
    QList<TMountedVolume> volumes;

    Instruments()
    {
        // The program reaches these windows through global pointers. They point to this fixture's
        // objects for the length of a test, and the destructor clears them.
        MainAppForm = form.get();
        UsbDriveForm = &drives;
        ConeStatisticsDialogForm = &statistics;
        form->Settings.InstrumentDirStr = instruments;
        form->Appstarted = true;
        QDir().mkpath(instruments);
        QDir().mkpath(stick);
        SoundingSteps().GetUSBLogicalDriveLetter = DefaultSoundingSteps().GetUSBLogicalDriveLetter;
        SoundingSteps().ReadCalFilesFromUSBDrive = DefaultSoundingSteps().ReadCalFilesFromUSBDrive;
        // The folder of the second volume is never made, so the searches below also meet a drive
        // that is listed but cannot be read.
        volumes = {{stick, "/dev/sdz1", "STICK", 1, 1},
            {files.filePath(QStringLiteral("pulled")), "/dev/sdz2", "PULLED", 1, 1}};
        USBDrive.SetVolumeSource([this] { return volumes; });
    }
    ~Instruments() override
    {
        // The source set in the constructor refers to this fixture, so it is taken away while
        // volumes still exists. The destructor's body runs before the members and the base with
        // the main window are destroyed.
        USBDrive.SetVolumeSource({});
        ConeStatisticsDialogForm = nullptr;
        UsbDriveForm = nullptr;
        MainAppForm = nullptr;
    }

    QString inInstruments(const QString &Name) const { return QDir(instruments).filePath(Name); }
    QString onStick(const QString &Name) const { return QDir(stick).filePath(Name); }
    // Sends the notifier's signal directly, so the tests need no real mount.
    void mountChanged() { emit form->MountChangeNotifier->MountsChanged(); }
};

TEST_F(Instruments, TheLibraryOpensFilledAndClosingMakesTheChosenConeTheCalibrationInUse)
{
    CalibrationFileSpec cone;
    cone.Signals = {{TSignalIdent::qc, TSignalSource::ch1}, {TSignalIdent::fs, TSignalSource::ch2},
        {TSignalIdent::u2, TSignalSource::ch3}};
    WriteCalibrationFile(inInstruments("cones/CONE1.cal"), cone);
    WriteCertifiedConeFile(inInstruments("OTHER.cal"));
    TChartFrm &window = startCpt();

    dialogs.expectForm("InstrumentsForm", [&](QDialog *Dialog) {
        auto *library = static_cast<TInstrumentsForm *>(Dialog);
        // One row is the heading and two are the files, one of which lies in a subfolder: the
        // library lists folders below the instruments folder as well.
        EXPECT_EQ(library->InstrumentsStringGrid->rowCount(), 3);
        library->InstrumentsStringGrid->findChild<QCheckBox *>("InstrCheckBox2")->click();
        // The space after the name is part of the text compared.
        EXPECT_EQ(window.InstrumentLabel->text(), "CONE1.cal ");
        EXPECT_TRUE(window.PPGroupBox->isVisibleTo(&window));
        library->Button1->click();
        return int(vcl::mrOk);
    });
    // click() does nothing on a disabled button, so the enabled states are brought up to date
    // first. The dialog runs inside the click, so it has to be expected before it.
    form->HandleEnabledItems();
    form->instrumentsToolButton->click();

    EXPECT_EQ(form->CurrentCPT()->F_ConeInformation.FConeFile, inInstruments("cones/CONE1.cal"));
    EXPECT_NE(form->CurrentCPT()->getSignal(TSignalIdent::u2), nullptr);
    EXPECT_EQ(form->RunState.ACalDevice->FFilename, inInstruments("cones/CONE1.cal"));
    // Read again from the settings file, which proves that the choice was saved and not just kept
    // in memory.
    const rtl::TIniFile saved(SettingsFileName());
    EXPECT_EQ(saved.ReadString("LastCpt", "ConeFile", {}), inInstruments("cones/CONE1.cal"));
}

// A cone damaged after the library listed it (no measured channel left) is chosen all the same:
// closing the library loads it as the calibration in use, and the box that it could not be loaded
// says on the line after which file it was and why.
TEST_F(Instruments, AChosenConeRefusedForAReasonIsReportedWithTheFileAndTheReason)
{
    const QString cone = WriteCalibrationFile(inInstruments("cones/CONE1.cal"), {});
    dialogs.expectForm("InstrumentsForm", [&](QDialog *Dialog) {
        auto *library = static_cast<TInstrumentsForm *>(Dialog);
        CalibrationFileSpec noChannel;
        noChannel.Signals.clear();
        // Rewritten while the library is open, so the list still shows the cone as it was when the
        // file had its channels.
        WriteCalibrationFile(cone, noChannel);
        library->InstrumentsStringGrid->findChild<QCheckBox *>("InstrCheckBox1")->click();
        library->Button1->click();
        return int(vcl::mrOk);
    });
    form->HandleEnabledItems();
    form->instrumentsToolButton->click();
    EXPECT_TRUE(form->CurrentCPT()->FSignalList.empty());

    // The box does not come from closing the library but from the next tick, so it is expected
    // only now. It is the second dialog shown, after the library at index 0.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "calibrationfile", vcl::mrOk);
    tick();
    ASSERT_EQ(dialogs.shown().size(), 2U);
    EXPECT_EQ(dialogs.shown()[1].text,
        "Could not load calibrationfile. Calibration file is damaged or file is missing.\n" + cone +
            ": it has no measured channel.");
}

TEST_F(Instruments, AModuleBoxSetsTheModuleAndTheConeStaysTheCone)
{
    CalibrationFileSpec cone;
    cone.Signals = {{TSignalIdent::qc, TSignalSource::ch1}, {TSignalIdent::fs, TSignalSource::ch2},
        {TSignalIdent::u2, TSignalSource::ch3}};
    const QString coneFile = WriteCalibrationFile(inInstruments("cones/CONE1.cal"), cone);
    CalibrationFileSpec module;
    module.Type = 10;
    module.SerialNumber = "MAG.0042";
    module.Signals = {{TSignalIdent::MagX, TSignalSource::ch5}};
    const QString moduleFile = WriteCalibrationFile(inInstruments("modules/MOD1.cal"), module);
    TChartFrm &window = startCpt();

    dialogs.expectForm("InstrumentsForm", [&](QDialog *Dialog) {
        auto *library = static_cast<TInstrumentsForm *>(Dialog);
        // The cone is chosen first, so that the checks after the module's click can show that the
        // module did not replace it.
        library->InstrumentsStringGrid->findChild<QCheckBox *>("InstrCheckBox1")->click();
        EXPECT_TRUE(window.PPGroupBox->isVisibleTo(&window));
        EXPECT_EQ(window.TestTypeRadioGroup->ItemIndex(), 1);

        auto *moduleBox = library->ModuleStringGrid->findChild<QCheckBox *>("ModuleCheckBox1");
        moduleBox->click();
        EXPECT_EQ(form->CurrentCPT()->F_ConeInformation.FModulefile, moduleFile);
        // The module's path is kept in this global as well as in the sounding's cone information,
        // and both have to agree.
        EXPECT_EQ(ModuleFileNamePath, moduleFile);
        EXPECT_EQ(library->SelectedModulePanel->text(), "Selected Module: MOD1.cal");
        EXPECT_EQ(window.InstrumentLabel->text(), "MOD1.cal");
        // The cone is still the cone: its pore pressure stays on the info page.
        EXPECT_TRUE(window.PPGroupBox->isVisibleTo(&window));
        EXPECT_EQ(window.TestTypeRadioGroup->ItemIndex(), 1);
        EXPECT_NE(form->CurrentCPT()->getSignal(TSignalIdent::u2), nullptr);
        EXPECT_EQ(form->CurrentCPT()->F_ConeInformation.FConeFile, coneFile);
        EXPECT_EQ(form->RunState.ACalDevice->FFilename, coneFile);
        EXPECT_EQ(form->RunState.ACalDevice->FModuleFilename, moduleFile);
        // A serial number comes from a file's contents, never from its name.
        EXPECT_EQ(form->RunState.ACalDevice->FModuleSerialNumber, "MAG.0042");

        // The chosen module's box drops the module, and the cone stays.
        moduleBox->click();
        EXPECT_TRUE(form->CurrentCPT()->F_ConeInformation.FModulefile.isEmpty());
        EXPECT_TRUE(library->SelectedModulePanel->text().isEmpty());
        EXPECT_TRUE(form->RunState.ACalDevice->FModuleFilename.isEmpty());
        EXPECT_EQ(form->RunState.ACalDevice->FFilename, coneFile);

        moduleBox->click();
        library->Button1->click();
        return int(vcl::mrOk);
    });
    form->HandleEnabledItems();
    form->instrumentsToolButton->click();

    // Closing reloads the cone with its module through the settings.
    EXPECT_NE(form->CurrentCPT()->getSignal(TSignalIdent::u2), nullptr);
    // MagX comes from the module's file and u2 from the cone's, so finding both means that closing
    // loaded the two files together.
    EXPECT_NE(form->CurrentCPT()->getSignal(TSignalIdent::MagX), nullptr);
    const rtl::TIniFile saved(SettingsFileName());
    EXPECT_EQ(saved.ReadString("LastCpt", "ConeFile", {}), coneFile);
    EXPECT_EQ(saved.ReadString("LastCpt", "ModuleFile", {}), moduleFile);
}

TEST_F(Instruments, AMountChangeOffersTheCalibrationFilesOfTheDrivesAndTheOfferGoesWithThem)
{
    WriteCertifiedConeFile(onStick("CONE1.cal"));
    // Written with just a calibration date and one further key, this file is still offered, while
    // NOTES.cal without a date is not. The changes stay in memory until UpdateFile() writes them.
    rtl::TMemIniFile older(onStick("OLDER.cal"));
    older.WriteString("General", "Extra", "1");
    older.WriteString("General", "Calibration_Date", "14-03-2024");
    older.UpdateFile();
    rtl::TMemIniFile neither(onStick("NOTES.cal"));
    neither.WriteString("General", "Remark", "spare");
    neither.UpdateFile();
    // A calibration file in a subfolder of the stick is missing from the list expected below:
    // unlike the library, the drive search stays in the top folder.
    WriteCalibrationFile(files.filePath("stick/deeper/DEEP.cal"), {});

    setState(S::sdIdle);
    mountChanged();
    EXPECT_EQ(
        drives.CalibrationFiles(), (QStringList {onStick("CONE1.cal"), onStick("OLDER.cal")}));
    // The mount change only sets this mark; the window itself opens at the next tick, which clears
    // the mark.
    EXPECT_TRUE(drives.HandleUSBConnectForCalFile);

    dialogs.expectForm("UsbDriveForm", [](QDialog *Dialog) {
        static_cast<TUsbDriveForm *>(Dialog)->CloseButton->click();
        return int(vcl::mrClose);
    });
    tick();
    EXPECT_FALSE(drives.HandleUSBConnectForCalFile);
    // With the mark cleared, a further tick must not open the window again. No dialog is scripted
    // for it, so a second offer would fail the test.
    tick();

    // Open when the stick is pulled: the offer closes at the next tick.
    drives.show();
    // The drive leaves the list first and the change is reported after it, so the new search finds
    // nothing and the file list becomes empty.
    volumes.clear();
    mountChanged();
    EXPECT_TRUE(drives.CalibrationFiles().isEmpty());
    tick();
    EXPECT_FALSE(drives.isVisible());
    EXPECT_EQ(drives.result(), vcl::mrClose);
}

TEST_F(Instruments, AMountChangeWhileMeasuringSearchesNothing)
{
    WriteCertifiedConeFile(onStick("CONE1.cal"));
    // During the push a drive is neither searched nor reported: it is no serial port.
    for (const S state : {S::sdStarted, S::sdZeroValues, S::sdPP}) {
        // The state is set before the change is reported, because it decides whether the drives
        // are searched at all.
        setState(state);
        mountChanged();
        EXPECT_TRUE(drives.CalibrationFiles().isEmpty());
        EXPECT_FALSE(drives.HandleUSBConnectForCalFile);
    }
    // The drives found at start-up are searched once, in sdInfo as well.
    setState(S::sdInfo);
    mountChanged();
    EXPECT_EQ(drives.CalibrationFiles(), QStringList {onStick("CONE1.cal")});
}

TEST_F(Instruments, ASerialAdapterBeforeThePushOffersNoStickTheCrewClosed)
{
    WriteCertifiedConeFile(onStick("CONE1.cal"));
    QTemporaryDir dev;
    // A temporary folder takes the place of the device folder, so making and removing a file there
    // acts as plugging and pulling an adapter.
    form->WatchDeviceFolder(dev.path());
    QSignalSpy events(form->DeviceChangeWatcher, &sys::TDeviceChangeWatcher::DeviceChange);
    const QString adapter = dev.filePath(QStringLiteral("ttyUSB0"));
    for (const S state : {S::sdIdle, S::sdInfo}) {
        setState(state);
        // The stick is offered and the crew closes the offer.
        mountChanged();
        dialogs.expectForm("UsbDriveForm", [](QDialog *Dialog) {
            static_cast<TUsbDriveForm *>(Dialog)->CloseButton->click();
            return int(vcl::mrClose);
        });
        tick();
        ASSERT_TRUE(dialogs.done());

        // A USB-serial adapter plugged in and pulled out again: no search, no second offer.
        const qsizetype before = events.count();
        QFile file(adapter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The watcher reports through the event loop, so the test waits for the event instead of
        // checking at once; the wait ends as soon as it arrives.
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.count() > before; }, 60000));
        EXPECT_FALSE(drives.HandleUSBConnectForCalFile);
        tick();
        ASSERT_TRUE(file.remove());
        // Pulling the adapter has to give an event of its own, so the count must go past the one
        // from plugging it in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.count() > before + 1; }, 60000));
        EXPECT_FALSE(drives.HandleUSBConnectForCalFile);
        tick();
    }
    // One offer in sdIdle and one in sdInfo, both from the stick; the adapter's four events added
    // none.
    EXPECT_EQ(dialogs.shown().size(), 2U);
}

TEST_F(Instruments, TheFirstTickSearchesTheDrivesAndOffersThemOnlyWhenAsked)
{
    WriteCertifiedConeFile(onStick("CONE1.cal"));
    // Asks for one search. The next tick carries it out and clears the mark, which is checked
    // separately from the mark that asks for the window.
    form->RunState.USBDriveCheckOneTime = true;
    setState(S::sdIdle);
    tick();
    EXPECT_EQ(drives.CalibrationFiles(), QStringList {onStick("CONE1.cal")});
    EXPECT_FALSE(form->RunState.USBDriveCheckOneTime);
    // Nobody asked for the offer: no window.
    tick();

    dialogs.expectForm("UsbDriveForm", [](QDialog *Dialog) {
        static_cast<TUsbDriveForm *>(Dialog)->ImportButton->click();
        return int(vcl::mrOk);
    });
    // Set by hand where a mount change would set it, so the next tick opens the window with the
    // files already found.
    drives.HandleUSBConnectForCalFile = true;
    tick();
    EXPECT_EQ(bytesOf(inInstruments("CONE1.cal")), bytesOf(onStick("CONE1.cal")));
    // The import asks for a new search of the drives, and does not offer the same files again.
    EXPECT_TRUE(form->RunState.USBDriveCheckOneTime);
    // The first of these ticks can do the search that the import asked for, and the second would
    // open the window if that search had asked for an offer.
    tick();
    tick();
}

TEST_F(Instruments, AFileFromAnyMediumIsCopiedIntoTheInstrumentsFolderMadeWhenMissing)
{
    // Neither this folder nor the two above it exist yet, so the copy has to make the whole path.
    form->Settings.InstrumentDirStr = files.filePath("new/deeper/Instruments");
    form->Settings.MediaDir = stick;
    const QString source = WriteCertifiedConeFile(onStick("CONE9.cal"));
    const QString target = files.filePath("new/deeper/Instruments/CONE9.cal");
    // Makes the callback that picks a file in the open dialog. Path is copied into it, because the
    // callback runs later, when the menu item opens the dialog.
    auto choose = [](const QString &Path) {
        return [Path](QDialog *Dialog) {
            static_cast<QFileDialog *>(Dialog)->selectFile(Path);
            return int(vcl::mrOk);
        };
    };
    dialogs.expectForm("ReadFloppyOpenDialog", choose(source))
        .expect(vcl::TMsgDlgType::mtInformation, "File is copied. (" + source + ")", vcl::mrOk);
    form->HandleEnabledItems();
    form->ReadFloppyMenuItem->trigger();
    EXPECT_EQ(bytesOf(target), bytesOf(source));

    // Chosen in the instruments folder itself: refused, and the file keeps its bytes.
    const QByteArray before = bytesOf(target);
    // Source and target are the same file here. Copying it onto itself could empty it, which is
    // why the bytes are compared once more after the refusal.
    dialogs.expectForm("ReadFloppyOpenDialog", choose(target))
        .expect(vcl::TMsgDlgType::mtError, "File not copied", vcl::mrOk);
    form->ReadFloppyMenuItem->trigger();
    EXPECT_EQ(bytesOf(target), before);
}

TEST_F(Instruments, TheConeStatisticsOfTheChosenFileAreShown)
{
    CalibrationFileSpec cone;
    // Both zero values end up as 13 mV: 12.5 is rounded up and 13.25 down. The metres are written
    // with a decimal comma, and 1234,6 is rounded to 1235.
    cone.SignalLines << "ZeroValue=12.5";
    cone.ExtraLines = {"[conestats]", "totalmeters=1234,6", "Last_qc_zero=13.25"};
    const QString file = WriteCalibrationFile(inInstruments("CONE1.cal"), cone);
    dialogs
        .expectForm("CalFileOpenDialog",
            [&](QDialog *Dialog) {
                auto *dialog = static_cast<QFileDialog *>(Dialog);
                EXPECT_EQ(dialog->windowTitle(), "Select a calibration file ");
                dialog->selectFile(file);
                return int(vcl::mrOk);
            })
        .expectForm("ConeStatisticsDialogForm", [](QDialog *Dialog) {
            auto *shown = static_cast<TConeStatisticsDialogForm *>(Dialog);
            EXPECT_EQ(shown->windowTitle(), "Cone Statistics (CONE1.cal)");
            EXPECT_EQ(shown->TotalCptMetersPanel->text(), "Total CPT meters: 1235");
            EXPECT_EQ(shown->Zero1Label->text(), "qc");
            EXPECT_EQ(shown->ActualZero1Panel->text(), "13 mV");
            EXPECT_EQ(shown->Zero1CalPanel->text(), "13 mV");
            return int(vcl::mrOk);
        });
    form->RunState.RootDir = files.filePath("data/");
    form->HandleEnabledItems();
    // The dialog belongs to the main window and outlives this use, so whatever the menu item does
    // with its filters must be undone by the time it returns.
    const QStringList ownFilters = form->CalFileOpenDialog->nameFilters();
    form->CalConeStatusMenuItem->trigger();
    EXPECT_EQ(form->CalFileOpenDialog->nameFilters(), ownFilters);
}

} // namespace
