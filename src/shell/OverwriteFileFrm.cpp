/*
 * Asks whether an existing file may be overwritten and returns the answer as the dialog's result.
 * Both buttons end the dialog through done, with mrYes or mrNo, and reject is turned into mrNo, so
 * a caller has just these two results to tell apart.
 */
#include "shell/OverwriteFileFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TOverwriteFileDlg *OverwriteFileDlg = nullptr;

TOverwriteFileDlg::TOverwriteFileDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OverwriteFileDlg"));
    setWindowTitle(QStringLiteral("Warning"));

    WarningImage = new QLabel(this);
    WarningImage->setObjectName(QStringLiteral("WarningImage"));
    // Takes the icon size from the current style, so the warning sign matches the size used in the
    // platform's message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    WarningImage->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));

    MessageLabel =
        new QLabel(QStringLiteral("The file already exists. Overwrite this file?"), this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);

    YesButton = new QPushButton(QStringLiteral("&Yes"), this);
    YesButton->setObjectName(QStringLiteral("YesButton"));
    // Holds while no other push button has the focus; a focused one takes Enter itself.
    YesButton->setDefault(true);
    connect(YesButton, &QPushButton::clicked, this, [this] { done(vcl::mrYes); });
    NoButton = new QPushButton(QStringLiteral("&No"), this);
    NoButton->setObjectName(QStringLiteral("NoButton"));
    connect(NoButton, &QPushButton::clicked, this, [this] { done(vcl::mrNo); });
    // Focus starts on No, so a hasty key press keeps the file.
    NoButton->setFocus();

    auto *message = new QHBoxLayout;
    message->addWidget(WarningImage, 0, Qt::AlignTop);
    message->addWidget(MessageLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);

    gnugettext::TranslateComponent(this);
}

void TOverwriteFileDlg::reject()
{
    // Without this, Escape or the close box would end with QDialog's own Rejected code instead of
    // mrNo.
    done(vcl::mrNo);
}
