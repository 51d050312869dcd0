#include "views/ErrorMessageFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/vcl/Dialogs.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide enough for the link's path on one line, narrow enough to read.
constexpr int MessageWidth = 520;

} // namespace

TErrorMessageForm::TErrorMessageForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorMessageForm"));
    setWindowTitle(QStringLiteral("communication error"));

    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MessageLabel->setFixedWidth(MessageWidth);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel);
    layout->addWidget(OKButton, 0, Qt::AlignRight);
    // The window is as large as its text and button, never larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    gnugettext::TranslateComponent(this);
    // After the walk: the advice names this machine's folder, so it is the program's own text.
    SetComPort(1);
}

void TErrorMessageForm::SetComPort(int ComNumber, const QString &What)
{
    const QString link =
        serial::ComPortLinkFolder() + QStringLiteral("/com") + QString::number(ComNumber);
    MessageLabel->setText((What.isEmpty() ? QString() : What + QStringLiteral("\n\n")) +
        _("COM%1 cannot be opened: the device behind it is missing.\n\n"
          "Check that the serial adapter (USB) is plugged in. The program finds COM%1 through the "
          "link %2, which must point at the adapter's device, for example:\n\n"
          "ln -sf /dev/ttyUSB0 %2\n\n"
          "Then choose COM%1 in the hardware settings.")
            .arg(QString::number(ComNumber), link));
}

void ShowCommunicationErrorForm(int ComNumber, const QString &What)
{
    TErrorMessageForm form;
    form.SetComPort(ComNumber, What);
    vcl::ShowModal(&form);
}
