// The communication-error dialog: what to do when a device's serial port cannot be opened.
#pragma once

#include "links/LinkPeers.h"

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

    // The advice names the link of COM port ComNumber; What, when given, says above it which
    // device's port is missing.
    void SetComPort(int ComNumber, const QString &What = QString());
};

// Shows the dialog for COM port ComNumber modally and frees it.
void ShowCommunicationErrorForm(int ComNumber, const QString &What = QString());

// The link's general peers: the windows of its own that it shows whatever window is installed.
class TLinkGeneralWindows : public TLinkPeers
{
public:
    void ShowCommunicationError(int ComNumber, const QString &What) override
    {
        ShowCommunicationErrorForm(ComNumber, What);
    }
};
