/*
 * Shows the statistics of a cone, read from a file, in a read-only modal dialog. The constructor
 * builds the labels and panels once; each Execute has InitDialogBox read the file again and fill
 * them, and opens the dialog only if that worked. The texts are shown as the reader delivers them,
 * with no conversion here.
 */
#include "views/ConeStatisticsDlg.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"
#include "record/ConeStatistics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TConeStatisticsDialogForm *ConeStatisticsDialogForm = nullptr;

namespace {

// Creates a sunken text field owned by its parent widget. The layouts are set up later in the
// constructor, so the parent passed here decides which group box the field belongs to.
QLabel *panel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(90);
    return label;
}

} // namespace

TConeStatisticsDialogForm::TConeStatisticsDialogForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConeStatisticsDialogForm"));
    setWindowTitle(QStringLiteral("Cone Statistics"));
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    ZeroValuesGroupBox = new QGroupBox(QStringLiteral("Zero Values:"), this);
    ZeroValuesGroupBox->setObjectName(QStringLiteral("ZeroValuesGroupBox"));
    CalibratedGroupBox = new QGroupBox(QStringLiteral("Calibrated"), ZeroValuesGroupBox);
    CalibratedGroupBox->setObjectName(QStringLiteral("CalibratedGroupBox"));
    ActualGroupBox = new QGroupBox(QStringLiteral("Actual"), ZeroValuesGroupBox);
    ActualGroupBox->setObjectName(QStringLiteral("ActualGroupBox"));
    Zero1Label = panel(ZeroValuesGroupBox, "Zero1Label");
    Zero2Label = panel(ZeroValuesGroupBox, "Zero2Label");
    Zero3Label = panel(ZeroValuesGroupBox, "Zero3Label");
    // These three are captions, not values: they drop the frame but keep the minimum width that
    // panel gave them.
    for (QLabel *label : {Zero1Label, Zero2Label, Zero3Label})
        label->setFrameShape(QFrame::NoFrame);
    Zero1CalPanel = panel(CalibratedGroupBox, "Zero1CalPanel");
    Zero2CalPanel = panel(CalibratedGroupBox, "Zero2CalPanel");
    Zero3CalPanel = panel(CalibratedGroupBox, "Zero3CalPanel");
    ActualZero1Panel = panel(ActualGroupBox, "ActualZero1Panel");
    ActualZero2Panel = panel(ActualGroupBox, "ActualZero2Panel");
    ActualZero3Panel = panel(ActualGroupBox, "ActualZero3Panel");
    TotalCptMetersPanel = panel(this, "TotalCptMetersPanel");
    CalDatePanel = panel(this, "CalDatePanel");

    auto *calibrated = new QVBoxLayout(CalibratedGroupBox);
    auto *actual = new QVBoxLayout(ActualGroupBox);
    // Created without a parent; the row layout takes ownership when it is added there.
    auto *labels = new QVBoxLayout;
    for (QLabel *label : {Zero1Label, Zero2Label, Zero3Label})
        labels->addWidget(label);
    // The three columns are filled in the same order, 1 to 3 from the top, so a caption and its
    // two values belong to the same zero. A changed order in one column would pair values with the
    // wrong caption.
    for (QLabel *label : {Zero1CalPanel, Zero2CalPanel, Zero3CalPanel})
        calibrated->addWidget(label);
    for (QLabel *label : {ActualZero1Panel, ActualZero2Panel, ActualZero3Panel})
        actual->addWidget(label);
    auto *zeros = new QHBoxLayout(ZeroValuesGroupBox);
    zeros->addLayout(labels);
    zeros->addWidget(CalibratedGroupBox);
    zeros->addWidget(ActualGroupBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZeroValuesGroupBox);
    layout->addWidget(TotalCptMetersPanel);
    layout->addWidget(CalDatePanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);

    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Runs last, when the buttons, group boxes and labels with their captions have been created.
    gnugettext::TranslateComponent(this);
}

bool TConeStatisticsDialogForm::InitDialogBox()
{
    TConeStatistics stats;
    // Reading goes into a local record first. On failure the method leaves before any label is
    // touched, so the widgets keep their earlier texts.
    if (!ReadConeStatisticsFile(FileName, stats))
        return false;
    TotalCptMetersPanel->setText(stats.TotalCptMeters);
    CalDatePanel->setText(stats.CalDate);
    // The first index is the statistics row, the second the column: caption, calibrated, actual.
    // For i = 1 the loop fills Zero2Label, Zero2CalPanel and ActualZero2Panel from stats.Rows[1].
    // A further row needs both this table and the loop bound extended.
    QLabel *const rows[3][3] {{Zero1Label, Zero1CalPanel, ActualZero1Panel},
        {Zero2Label, Zero2CalPanel, ActualZero2Panel},
        {Zero3Label, Zero3CalPanel, ActualZero3Panel}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TConeStatistics::Row &row = stats.Rows[i];
        rows[i][0]->setText(row.Label);
        rows[i][1]->setText(row.Calibrated);
        rows[i][2]->setText(row.Actual);
    }
    return true;
}

// The result tells whether the dialog was shown, not how it was closed; false means the statistics
// could not be read, and telling the user is left to the caller.
bool TConeStatisticsDialogForm::Execute()
{
    if (!InitDialogBox())
        return false;
    // The modal result is dropped because the dialog changes nothing that would have to be stored
    // or undone.
    vcl::ShowModal(this);
    return true;
}
