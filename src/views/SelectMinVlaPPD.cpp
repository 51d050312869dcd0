/*
 * Lets the user choose one entry from a list and echoes the clicked entry in a read-only edit
 * above it. Fill has to run before Execute for each new set of entries, as it is Fill that drops
 * an earlier selection; Execute clears only the edit. The buttons end the dialog with a modal
 * result, which Execute combines with the state of the list.
 */
#include "views/SelectMinVlaPPD.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TPPDsInCPTFileDlg *PPDsInCPTFileDlg = nullptr;

TPPDsInCPTFileDlg::TPPDsInCPTFileDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PPDsInCPTFileDlg"));
    setWindowTitle(QStringLiteral("PPD test selection"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    PPDTestEdit = new QLineEdit(Bevel1);
    PPDTestEdit->setObjectName(QStringLiteral("PPDTestEdit"));
    PPDTestEdit->setReadOnly(true);
    // Read-only, so it looks like the buttons' face rather than a field to type in.
    QPalette face = PPDTestEdit->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    PPDTestEdit->setPalette(face);
    PPDList = new QListWidget(Bevel1);
    PPDList->setObjectName(QStringLiteral("PPDList"));
    // The edit is for display only: Execute judges by the list, and a selection moved with the
    // keyboard does not pass through here.
    connect(PPDList, &QListWidget::itemClicked, this,
        [this](const QListWidgetItem *item) { PPDTestEdit->setText(item->text()); });
    auto *inner = new QVBoxLayout(Bevel1);
    inner->addWidget(PPDTestEdit);
    inner->addWidget(PPDList);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);

    gnugettext::TranslateComponent(this);
}

void TPPDsInCPTFileDlg::Fill(const QStringList &Entries)
{
    PPDList->clear();
    PPDList->addItems(Entries);
    PPDList->setCurrentRow(-1);
}

bool TPPDsInCPTFileDlg::Execute()
{
    // The dialog object is reused, so the edit may still hold the entry clicked last time.
    PPDTestEdit->clear();
    // In Qt an entry can be current without being selected, so OK alone is not enough and both are
    // tested.
    return vcl::ShowModal(this) == vcl::mrOk && PPDList->currentRow() >= 0 &&
        !PPDList->selectedItems().isEmpty();
}
