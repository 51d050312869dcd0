// The window that offers the calibration files found on removable drives and copies them into
// the instruments folder.
#pragma once

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QListWidget;
class QPushButton;

class TUsbDriveForm : public QDialog
{
    Q_OBJECT

public:
    explicit TUsbDriveForm(QWidget *parent = nullptr);

    QGroupBox *ConeFileGroupBox;
    // Full paths of the files offered.
    QListWidget *ConefileListBox;
    QPushButton *ImportButton;
    QPushButton *CloseButton;

    // Whether the main window offers the files of the next drive found.
    bool HandleUSBConnectForCalFile = false;

    QStringList CalibrationFiles() const;
    void SetCalibrationFiles(const QStringList &Files);

    // Copies every file offered into the instruments folder, replacing files of the same name;
    // the open instrument libraries refill themselves and the window closes.
    void ImportButtonClick();
    void CloseButtonClick();
};

extern TUsbDriveForm *UsbDriveForm;
