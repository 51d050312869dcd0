/*
 * Offers a list of calibration files and imports them all at once. The list box is the only store:
 * SetCalibrationFiles writes the paths as item texts, and ImportButtonClick gets them back through
 * CalibrationFiles. Both button handlers clear HandleUSBConnectForCalFile before they end the
 * dialog, with mrOk after an import and mrClose otherwise.
 */
#include "views/UsbDriveFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"
#include "record/InstrumentLibrary.h"
#include "views/InstrumentsFrm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TUsbDriveForm *UsbDriveForm = nullptr;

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
    // The item texts are used as file paths, so they must stay free of any decoration.
    for (int i = 0; i < ConefileListBox->count(); ++i)
        files << ConefileListBox->item(i)->text();
    return files;
}

void TUsbDriveForm::SetCalibrationFiles(const QStringList &Files)
{
    ConefileListBox->clear();
    ConefileListBox->addItems(Files);
}

void TUsbDriveForm::ImportButtonClick()
{
    const QStringList failed = ImportCalibrationFiles(CalibrationFiles());
    HandleUSBConnectForCalFile = false;
    // Failures are gathered in one message, such as "File not copied (a, b)", and do not stop the
    // rest: the libraries are still refilled and the window still closes.
    if (!failed.isEmpty())
        vcl::MessageDlg(_("File not copied") + QStringLiteral(" (") +
                failed.join(QStringLiteral(", ")) + QLatin1Char(')'),
            vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    // The host may be null, and then nothing is refilled. Hidden library windows are passed over,
    // so only those on screen are loaded again.
    if (InstrumentLibraryHost)
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *library = qobject_cast<TInstrumentsForm *>(widget);
                library && library->isVisible())
                InstrumentLibraryHost->LoadInstrumentsForm(*library);
    done(vcl::mrOk);
}

void TUsbDriveForm::CloseButtonClick()
{
    HandleUSBConnectForCalFile = false;
    done(vcl::mrClose);
}
