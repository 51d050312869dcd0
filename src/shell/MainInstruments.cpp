// The main window's side of the instrument library, of the calibration files that arrive on
// removable drives and other media, and of the cone statistics.
#include "platform/gettext/gnugettext.h"
#include "platform/system/FileCopy.h"
#include "platform/system/UsbDriveFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/InstrumentLibrary.h"
#include "shell/EndChainSteps.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ConeStatisticsDlg.h"
#include "views/InstrumentsFrm.h"
#include "views/UsbDriveFrm.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Lets the instrument library save and read settings and show the chosen instrument through the
// main window. It holds only a reference to the form, which must outlive it.
class TMainAppForm::InstrumentHost : public TInstrumentLibraryHost
{
public:
    explicit InstrumentHost(TMainAppForm &Form)
        : form(Form)
    { }
    InstrumentHost(const InstrumentHost &) = delete;
    InstrumentHost &operator=(const InstrumentHost &) = delete;

    void LoadInstrumentsForm(TInstrumentsForm &AInstrumentsForm) override
    {
        form.LoadInstrumentsForm(AInstrumentsForm);
    }
    void SaveSettings() override { form.SaveSettingsFile(); }
    void ReadSettings() override
    {
        ::ReadSettings(form.Settings, *form.CurrentCPT(), form.RunState, form.Ports());
    }
    // With no measuring window open there is nothing to update, and the call simply returns.
    void ShowInstrumentInSoundingWindow(const QString &Caption, bool Details) override
    {
        TChartFrm *window = form.ActiveChartForm.data();
        if (!window)
            return;
        window->InstrumentLabel->setText(Caption);
        window->ZeroValuesGroupBox->setTitle(Caption);
        if (Details)
            showConeStandards(*window, *form.CurrentCPT());
    }

private:
    // The info page offers the standards of the chosen cone's kind.
    static void showConeStandards(TChartFrm &Window, const TCpt &Record)
    {
        const bool porePressure = UPressent(&Record);
        Window.PPGroupBox->setVisible(porePressure);
        const bool mechanical = Record.F_ConeInformation.F_ConeType == TConeType::ctMechanical;
        Window.MechStandardRadioGroup->setVisible(mechanical);
        Window.ElecStandardRadioGroup->setVisible(!mechanical);
        Window.TestTypeRadioGroup->setVisible(!mechanical);
        // Each branch hides the other kind's free-text edit, which may still be visible from a
        // cone chosen earlier. The click handler is called directly because no click takes place
        // here.
        if (mechanical) {
            Window.OtherElectricalEdit->setVisible(false);
            Window.MechStandardRadioGroupClick();
            Window.ApplicationClassRadioGroup->SetItemIndex(7);
            Window.FrictionReducerRadioGroup->SetItemIndex(1);
        } else {
            Window.OtherMechanicalEdit->setVisible(false);
            Window.ElecStandardRadioGroupClick();
            // A cone with pore pressure selects entry 1, one without selects entry 0.
            Window.TestTypeRadioGroup->SetItemIndex(porePressure ? 1 : 0);
            // The class value is used directly as the item index, so the enum and the radio items
            // must keep the same order.
            Window.ApplicationClassRadioGroup->SetItemIndex(int(Record.F_Application_class));
        }
    }

    TMainAppForm &form;
};

void TMainAppForm::createInstrumentLibrary()
{
    instrumentHost = std::make_unique<InstrumentHost>(*this);
    MountChangeNotifier = new TMountChangeNotifier(this);
    MountChangeNotifier->setObjectName(QStringLiteral("MountChangeNotifier"));
    connect(MountChangeNotifier, &TMountChangeNotifier::MountsChanged, this,
        &TMainAppForm::MountsChanged);

    ReadFloppyOpenDialog = new QFileDialog(this);
    ReadFloppyOpenDialog->setObjectName(QStringLiteral("ReadFloppyOpenDialog"));
    CalFileOpenDialog = new QFileDialog(this);
    CalFileOpenDialog->setObjectName(QStringLiteral("CalFileOpenDialog"));
    // Both dialogs accept one existing file, which is why their users read just the first selected
    // name.
    for (QFileDialog *dialog : {ReadFloppyOpenDialog, CalFileOpenDialog}) {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    // This is the resting filter; CalConeStatusMenuItemClick swaps it for a while and then puts it
    // back.
    CalFileOpenDialog->setNameFilter(
        QStringLiteral("Calibration file (C1* S1* M10C* D10C* A10* F10*);;All Files (*)"));

    connect(
        instrumentsToolButton, &QToolButton::clicked, this, &TMainAppForm::InstrumentsButtonClick);
    connect(ReadFloppyMenuItem, &QAction::triggered, this, &TMainAppForm::ReadFloppyMenuItemClick);
    connect(CalConeStatusMenuItem, &QAction::triggered, this,
        &TMainAppForm::CalConeStatusMenuItemClick);
}

void TMainAppForm::InstrumentsButtonClick()
{
    // The library window lives on the stack and is gone when this method returns. It is filled
    // before it starts watching the folder, so it opens with its contents in place.
    TInstrumentsForm library(this);
    LoadInstrumentsForm(library);
    library.WatchFolder(Settings.InstrumentDirStr);
    vcl::ShowModal(&library);
}

void TMainAppForm::LoadInstrumentsForm(TInstrumentsForm &AInstrumentsForm)
{
    AInstrumentsForm.FillFromFolder(Settings.InstrumentDirStr, currentCpt->F_ConeInformation);
}

void TMainAppForm::ReadCalFilesFromUSBDrive(const QStringList &Strings)
{
    // Without the drive form there is nowhere to put the result, so the drives are not searched
    // either.
    if (UsbDriveForm)
        UsbDriveForm->SetCalibrationFiles(FindCalFilesOnDrives(Strings));
}

void TMainAppForm::WMRefreshUSBDriveList()
{
    using S = TSoundingStates;
    // Drives are searched only after start-up and while the state is idle or info.
    if (!Appstarted ||
        (RunState.SoundingStates != S::sdIdle && RunState.SoundingStates != S::sdInfo))
        return;
    // The list is kept in the window and then passed on through the replaceable steps. By default
    // that step leads back to this window's own ReadCalFilesFromUSBDrive; calling the member
    // directly would bypass a replaced step.
    USBDriveList = GetUSBLogicalDriveLetter();
    ::ReadCalFilesFromUSBDrive(USBDriveList);
}

void TMainAppForm::MountsChanged()
{
    using S = TSoundingStates;
    // While a sounding runs, a stick plugged in waits for the next sounding.
    if (RunState.SoundingStates != S::sdIdle && RunState.SoundingStates != S::sdInfo)
        return;
    // Set before the refresh, so the flag is already up when the drive form receives the files
    // that were found.
    if (UsbDriveForm)
        UsbDriveForm->HandleUSBConnectForCalFile = true;
    WMRefreshUSBDriveList();
}

void TMainAppForm::ReadFloppyMenuItemClick()
{
    const QString folder = Settings.InstrumentDirStr;
    ForceSettingsFolder(folder);
    ReadFloppyOpenDialog->setDirectory(Settings.MediaDir);
    ReadFloppyOpenDialog->setWindowTitle(_("Select the calibration file on the media"));
    if (vcl::ShowModal(ReadFloppyOpenDialog) != vcl::mrOk ||
        ReadFloppyOpenDialog->selectedFiles().isEmpty())
        return;
    const QString file = ReadFloppyOpenDialog->selectedFiles().constFirst();
    // The copy keeps its file name and changes only the folder: a file C1234 chosen on a stick
    // becomes C1234 in the instrument folder.
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    // Success is reported only when the copy returned true and the target can be seen on disk.
    if (sys::CopyFileOver(file, target) && QFileInfo::exists(target))
        vcl::MessageDlg(_("File is copied.") + QStringLiteral(" (") + file + QLatin1Char(')'),
            vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
    else
        vcl::MessageDlg(_("File not copied"), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
}

void TMainAppForm::CalConeStatusMenuItemClick()
{
    // Saved because the dialog is shared; the filters go back before the early return below, so
    // cancelling restores them too.
    const QStringList ownFilters = CalFileOpenDialog->nameFilters();
    // The translated filter names its files "description|mask".
    const QStringList filter = _("Calibration file |*.*").split(QLatin1Char('|'));
    // Untranslated, the text splits into "Calibration file " and "*.*", and the dialog gets
    // "Calibration file (*)". As a plain wildcard "*.*" asks for a dot in the name, while "*" also
    // matches names without an extension. value() yields an empty string when a translation has no
    // bar, where plain indexing would run past the list.
    const QString mask =
        filter.value(1) == QLatin1String("*.*") ? QStringLiteral("*") : filter.value(1);
    CalFileOpenDialog->setNameFilter(
        filter.value(0).trimmed() + QStringLiteral(" (") + mask + QLatin1Char(')'));
    // RootDir already ends in a separator, so the folder name is simply appended.
    CalFileOpenDialog->setDirectory(RunState.RootDir + QStringLiteral("Instruments"));
    CalFileOpenDialog->setWindowTitle(_("Select a calibration file "));
    const bool chosen = vcl::ShowModal(CalFileOpenDialog) == vcl::mrOk &&
        !CalFileOpenDialog->selectedFiles().isEmpty();
    const QString file = chosen ? CalFileOpenDialog->selectedFiles().constFirst() : QString();
    CalFileOpenDialog->setNameFilters(ownFilters);
    if (!chosen || !ConeStatisticsDialogForm)
        return;
    // File name and title are set before Execute, so the dialog starts with the chosen file.
    ConeStatisticsDialogForm->FileName = file;
    ConeStatisticsDialogForm->setWindowTitle(
        _("Cone Statistics (") + QFileInfo(file).fileName() + QLatin1Char(')'));
    ConeStatisticsDialogForm->Execute();
}
