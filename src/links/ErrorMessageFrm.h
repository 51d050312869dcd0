// The communication-error dialog: what to do when a device's serial port cannot be opened.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TErrorMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TErrorMessageForm(QWidget *parent = nullptr);

    QLabel *MessageLabel = nullptr;
    QPushButton *OKButton = nullptr;

    // The advice names the link of COM port ComNumber.
    void SetComPort(int ComNumber);
};

// Shows the dialog for COM port ComNumber modally and frees it.
void ShowCommunicationErrorForm(int ComNumber);
