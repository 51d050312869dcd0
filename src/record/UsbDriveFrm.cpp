/*
 * Searches drives for calibration files and copies the ones found into the instrument folder. The
 * search keeps only files whose contents look like a calibration, and the dialog holds the
 * resulting paths as the texts of its list, which the import reads back as its sources. Both
 * buttons clear the shared flag HandleUSBConnectForCalFile before they end the dialog.
 */
#include "record/UsbDriveFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/FileCopy.h"
#include "platform/system/FileFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/CalibrationFiles.h"
#include "record/InstrumentsFrm.h"
#include "record/MainAppFields.h"
#include "record/RecordLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TUsbDriveForm *UsbDriveForm = nullptr;

namespace {

// Either key with a text is enough: a file with an empty CalDate but a filled Extra is still
// offered.
bool offersCalibration(const QString &Path)
{
    // The size is checked before parsing, so a huge file that merely has the right extension is
    // never loaded.
    const QFileInfo info(Path);
    if (!info.isFile() || info.size() > MaxCalibrationFileSize)
        return false;
    try {
        const rtl::TMemIniFile ini(Path);
        return !ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("CalDate"), {})
                    .isEmpty() ||
            !ini.ReadString(QStringLiteral("General"), QStringLiteral("Extra"), {}).isEmpty();
    } catch (const std::exception &) {
        // An unreadable file is logged and left out, so the search goes on with the others.
        qCWarning(lcRecord).noquote()
            << "Calibration file" << Path << "not read:" << rtl::CaughtExceptionText();
        return false;
    }
}

} // namespace

QStringList FindCalFilesOnDrives(const QStringList &Drives)
{
    QStringList files;
    for (const QString &drive : Drives) {
        // A drive pulled since it was found has no folder any more.
        if (!QFileInfo(drive).isDir())
            continue;
        for (const QString &path :
            TBWFileFinder::SearchForFiles(drive, QStringLiteral("*.cal"), false))
            if (offersCalibration(path))
                files << path;
    }
    return files;
}

// The widgets are freed through their Qt parents. Translation comes last, when every caption is
// set and every child exists.
TUsbDriveForm::TUsbDriveForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UsbDriveForm"));
    setWindowTitle(QStringLiteral("USB Stick / Hard disk"));
    ConeFileGroupBox =
        new QGroupBox(QStringLiteral("Cone calibration files on USB Stick / Hard disk"), this);
    ConeFileGroupBox->setObjectName(QStringLiteral("ConeFileGroupBox"));
    ConefileListBox = new QListWidget(ConeFileGroupBox);
    ConefileListBox->setObjectName(QStringLiteral("ConefileListBox"));
    ImportButton = new QPushButton(QStringLiteral("Import calibration file(s)"), ConeFileGroupBox);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *groupLayout = new QVBoxLayout(ConeFileGroupBox);
    groupLayout->addWidget(ConefileListBox);
    groupLayout->addWidget(ImportButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ConeFileGroupBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(600, 300);

    connect(ImportButton, &QPushButton::clicked, this, &TUsbDriveForm::ImportButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TUsbDriveForm::CloseButtonClick);
    gnugettext::TranslateComponent(this);
}

QStringList TUsbDriveForm::CalibrationFiles() const
{
    QStringList files;
    for (int i = 0; i < ConefileListBox->count(); ++i)
        files << ConefileListBox->item(i)->text();
    return files;
}

// Replaces the whole list. Each text must be a usable path, since the import opens it as it
// stands.
void TUsbDriveForm::SetCalibrationFiles(const QStringList &Files)
{
    ConefileListBox->clear();
    ConefileListBox->addItems(Files);
}

void TUsbDriveForm::ImportButtonClick()
{
    const QString folder = MainSettings->InstrumentDirStr;
    QStringList failed;
    bool copied = false;
    for (const QString &file : CalibrationFiles()) {
        const QString name = QFileInfo(file).fileName();
        if (sys::CopyFileOver(file, QDir(folder).filePath(name)))
            copied = true;
        else
            failed << name;
    }
    // The drive is searched again; the files just copied are not offered a second time.
    if (copied)
        MainRunState->USBDriveCheckOneTime = true;
    HandleUSBConnectForCalFile = false;
    if (!failed.isEmpty())
        vcl::MessageDlg(_("File not copied") + QStringLiteral(" (") +
                failed.join(QStringLiteral(", ")) + QLatin1Char(')'),
            vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    // Instrument windows already open would still show the old folder contents, so each visible
    // one is loaded again. Without a host there is nothing to load them.
    if (InstrumentLibraryHost)
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *library = qobject_cast<TInstrumentsForm *>(widget);
                library && library->isVisible())
                InstrumentLibraryHost->LoadInstrumentsForm(*library);
    // The result is mrOk even when copies failed; the caller cannot tell from it.
    done(vcl::mrOk);
}

void TUsbDriveForm::CloseButtonClick()
{
    HandleUSBConnectForCalFile = false;
    done(vcl::mrClose);
}
