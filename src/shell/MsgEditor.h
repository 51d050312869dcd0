// The message editor: the crew checks the recipients, subject and text of a mail of result files,
// then sends it; the exchange with the mail server shows in the status bar.
#pragma once

#include "platform/mail/SmtpSend.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TfrmMessageEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMessageEditor(QWidget *parent = nullptr);

    // The message as InitEmail filled it; the form shows it and sends it as edited.
    mail::TMailMessage IdMessage1;
    // Whether the mail went out.
    bool SendResult = false;

    QLineEdit *edtTo = nullptr;
    QLineEdit *edtSubject = nullptr;
    QLineEdit *AttachEdit = nullptr;
    QPlainTextEdit *MessageBodyMemo = nullptr;
    QLineEdit *edtCC = nullptr;
    QLineEdit *edtBCC = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *SendButton = nullptr;
    QStatusBar *StatusBar = nullptr;
    mail::TSmtpSend *IdSMTP1 = nullptr;

    void FormShow();
    // Sends the message as edited with the mail settings' account; the form closes when the
    // server is done, after a box that says the mail was sent, or why not.
    void SendButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Closing while the mail goes out ends the send first.
    void reject() override;

private:
    void sendFinished(bool Sent, const QString &Error);
};
