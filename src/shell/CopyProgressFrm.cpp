/*
 * Builds a dialog that does no copying itself: the bar and the flag are public members for other
 * code to drive and read.
 */
#include "shell/CopyProgressFrm.h"

#include "platform/gettext/gnugettext.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TCopyProgessDlg *CopyProgessDlg = nullptr;

TCopyProgessDlg::TCopyProgessDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyProgessDlg"));
    setWindowTitle(QStringLiteral("Copy progress"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumWidth(300);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    // A click just raises the flag: the dialog stays open, and nothing here lowers the flag again.
    connect(CancelButton, &QPushButton::clicked, this, [this] { Cancel = true; });
    gnugettext::TranslateComponent(this);
}
