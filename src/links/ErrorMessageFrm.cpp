/*
 * Builds the communication-error dialog in code, a word-wrapped text above a default OK button,
 * and runs it modally until it is closed.
 */
#include "links/ErrorMessageFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TErrorMessageForm::TErrorMessageForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorMessageForm"));
    setWindowTitle(QStringLiteral("communication error"));

    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setText(QStringLiteral(
        "The CPT logger cannot be reached.\n\n"
        "Install the USB driver of the logger's serial adapter, then choose the COM port of "
        "the logger in the hardware settings."));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel);
    layout->addWidget(OKButton, 0, Qt::AlignRight);

    // Comes last: the title, the advice and the button text must be set before they can be
    // translated.
    gnugettext::TranslateComponent(this);
}

void ShowCommunicationErrorForm()
{
    // The form sits on the stack without a parent; its label, button and layout are its children
    // and go with it.
    TErrorMessageForm form;
    vcl::ShowModal(&form);
}
