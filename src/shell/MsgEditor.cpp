/*
 * Shows a mail message for editing, sends it and reports the outcome. The caller fills IdMessage1
 * before the dialog is shown; FormShow copies body, subject and recipients into the fields, and
 * SendButtonClick copies the fields back into the same message before handing it to IdSMTP1. From
 * then on the signals of IdSMTP1 drive the dialog: progress goes to the status bar and the end of
 * the send to sendFinished, which closes the window.
 */
#include "shell/MsgEditor.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"
#include "record/MainAppFields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QLineEdit *namedEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

} // namespace

TfrmMessageEditor::TfrmMessageEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageEditor"));
    setWindowTitle(QStringLiteral("Message Editor"));
    edtTo = namedEdit(this, "edtTo");
    edtSubject = namedEdit(this, "edtSubject");
    AttachEdit = namedEdit(this, "AttachEdit");
    AttachEdit->setReadOnly(true);
    MessageBodyMemo = new QPlainTextEdit(this);
    MessageBodyMemo->setObjectName(QStringLiteral("MessageBodyMemo"));
    edtCC = namedEdit(this, "edtCC");
    edtBCC = namedEdit(this, "edtBCC");
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    SendButton = new QPushButton(QStringLiteral("Sen&d"), this);
    SendButton->setObjectName(QStringLiteral("SendButton"));
    // Enter in one of the line edits presses Send; in the body it only starts a new line.
    SendButton->setDefault(true);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    IdSMTP1 = new mail::TSmtpSend(this);
    IdSMTP1->setObjectName(QStringLiteral("IdSMTP1"));

    auto *top = new QFormLayout;
    const auto label = [this](const char *Name, const char *Text) {
        auto *l = new QLabel(QString::fromUtf8(Text), this);
        l->setObjectName(QLatin1String(Name));
        return l;
    };
    top->addRow(label("ToLabel", "To"), edtTo);
    top->addRow(label("SubjectLabel", "Subject"), edtSubject);
    top->addRow(label("AttachLabel", "Attachment"), AttachEdit);
    auto *copies = new QFormLayout;
    copies->addRow(label("CCLabel", "CC"), edtCC);
    copies->addRow(label("BCCLabel", "BCC"), edtBCC);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addWidget(SendButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MessageBodyMemo, 1);
    layout->addLayout(copies);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);
    resize(560, 420);

    connect(SendButton, &QPushButton::clicked, this, &TfrmMessageEditor::SendButtonClick);
    // The connection reaches the override of reject, so Cancel behaves like Escape: during a send
    // it aborts instead of closing.
    connect(CancelButton, &QPushButton::clicked, this, &TfrmMessageEditor::reject);
    connect(IdSMTP1, &mail::TSmtpSend::Status, this,
        [this](const QString &Text) { StatusBar->showMessage(Text); });
    connect(IdSMTP1, &mail::TSmtpSend::WorkBegin, this,
        [this](qint64 Total) { StatusBar->showMessage(_("WorkBegin ") + QString::number(Total)); });
    connect(IdSMTP1, &mail::TSmtpSend::Work, this,
        [this](qint64 Done) { StatusBar->showMessage(_("Work ") + QString::number(Done)); });
    connect(IdSMTP1, &mail::TSmtpSend::TlsStatus, this, &TfrmMessageEditor::setWindowTitle);
    connect(IdSMTP1, &mail::TSmtpSend::Finished, this, &TfrmMessageEditor::sendFinished);
    // Comes last, when the title, labels and buttons already have their texts.
    gnugettext::TranslateComponent(this);
}

void TfrmMessageEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Filling the form again then would throw away what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmMessageEditor::FormShow()
{
    MessageBodyMemo->setPlainText(IdMessage1.Body);
    edtSubject->setText(IdMessage1.Subject);
    edtTo->setText(IdMessage1.To.join(QStringLiteral(", ")));
    SendResult = false;
}

void TfrmMessageEditor::SendButtonClick()
{
    // SendButtonClick is public, so the disabled button alone would not keep a second send from
    // starting during the first.
    if (IdSMTP1->Running())
        return;
    const TMainSettings &s = *MainSettings;
    mail::TMailMessage &m = IdMessage1;
    m.Body = MessageBodyMemo->toPlainText();
    m.FromAddress = s.EMail_FromAddress.trimmed();
    m.ReplyTo = mail::SplitAddresses(s.EMail_FromAddress);
    m.To = mail::SplitAddresses(edtTo->text());
    m.Subject = edtSubject->text();
    m.CC = mail::SplitAddresses(edtCC->text());
    m.BCC = mail::SplitAddresses(edtBCC->text());
    // Copies the trimmed sender address, so it has to follow the assignment of FromAddress.
    m.ReceiptTo = m.FromAddress;
    m.FromName = s.EMail_Name;
    // Disabled before Start, so that sendFinished, which enables it again, has the last word
    // however soon it is called.
    SendButton->setEnabled(false);
    IdSMTP1->Start({s.EMail_SMPT, s.EMail_AccountName, s.EMail_PassWord}, m);
}

void TfrmMessageEditor::reject()
{
    // With a send running this only aborts and leaves the window open; closing it is then up to
    // sendFinished.
    if (IdSMTP1->Running())
        IdSMTP1->Abort();
    else
        QDialog::reject();
}

void TfrmMessageEditor::sendFinished(bool Sent, const QString &Error)
{
    SendButton->setEnabled(true);
    SendResult = Sent;
    // The window closes either way: the crew is told which it was first.
    if (Sent)
        vcl::MessageDlg(this, _("The mail has been sent."), vcl::TMsgDlgType::mtInformation,
            {vcl::TMsgDlgBtn::mbOK});
    else
        vcl::MessageDlg(this, Error, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    // Calls done directly, past the override of reject, and so ends the dialog with mrOk or
    // mrCancel as its result.
    done(Sent ? vcl::mrOk : vcl::mrCancel);
}
