/*
 * Builds the modal form that closes a sounding and moves its answers between the widgets, the
 * sounding record, the settings and the stop criterion kept for the result-file writers.
 * askAfterTest runs the full path: fillFrom loads the widgets, the modal loop lets the crew edit
 * them, storeIn writes them back and publishStopCriterion hands the criterion on. brokenOff sets
 * the criterion without showing the form. The criterion travels as a combo box index, so list
 * order, index constant and stored number must agree.
 */
#include "shell/InfoAfterTestFrm.h"

#include "formats/GefRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EventRules.h"
#include "platform/vcl/Named.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/MySysUtils.h"
#include "views/MySysUtilsWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

using vcl::named;

TInfoAfterTestForm *InfoAfterTestForm = nullptr;

namespace {

// Width the main loop gives the form each time it shows it.
constexpr int FormWidth = 347;

} // namespace

QStringList TInfoAfterTestForm::stopCriteriaItems()
{
    // The position of an entry is the number storeIn puts in FStopCriteria, so "Obstacle" is
    // stored as 6. Inserting or reordering entries changes what stored numbers mean, and "Other,
    // namely:" has to stay at 9 to match OtherStopCriterionIndex.
    return {QStringLiteral("End depth reached"), QStringLiteral("Max. penetration force"),
        QStringLiteral("Max. cone value"), QStringLiteral("Max. friction value"),
        QStringLiteral("Max.pore pressure value"), QStringLiteral("Max. inclination value"),
        QStringLiteral("Obstacle"), QStringLiteral("Danger of buckling"),
        QStringLiteral("Malfunction"), QStringLiteral("Other, namely:")};
}

TInfoAfterTestForm::TInfoAfterTestForm(QWidget *parent)
    : QDialog(parent,
          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) // no border icons
{
    setObjectName(QStringLiteral("InfoAfterTestForm"));
    setWindowTitle(QStringLiteral("Comments on this CPT test"));

    RemarksEndEdit = named(new QLineEdit(this), "RemarksEndEdit");

    CasingLRadioGroup = named(new vcl::TRadioGroup(this), "CasingLRadioGroup");
    CasingLRadioGroup->setTitle(QStringLiteral("Have casing tubes been placed?"));
    CasingLRadioGroup->SetColumns(2);
    CasingLRadioGroup->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
    // Index 1 is "No", so an untouched form stores FCasingUsed as false.
    CasingLRadioGroup->SetItemIndex(1);

    CasingLengtEdit = named(new QLineEdit(this), "CasingLengtEdit");

    // The crew does not meet this starting text through askAfterTest, because fillFrom clears the
    // edit before the form is shown.
    WaterLevelEdit = named(new QLineEdit(QStringLiteral("1.5"), this), "WaterLevelEdit");
    InstallFloatInputCheck(WaterLevelEdit);

    NoWaterCheckBox = named(new QCheckBox(QStringLiteral("No water"), this), "NoWaterCheckBox");
    CPT_hole_collapsedCheckBox = named(
        new QCheckBox(QStringLiteral("CPT hole collapsed"), this), "CPT_hole_collapsedCheckBox");

    auto *criterionGroup =
        new QGroupBox(QStringLiteral("Criterion why the CPT test has been stopped"), this);
    StopCriteriaComboBox = named(new QComboBox(criterionGroup), "StopCriteriaComboBox");
    StopCriteriaComboBox->addItems(stopCriteriaItems());
    StopCriteriaComboBox->setMaxVisibleItems(9);
    vcl::onChange(StopCriteriaComboBox, this, [this] { StopCriteriaComboBoxChange(); });
    OtherStopCriterionEdit = named(new QLineEdit(criterionGroup), "OtherStopCriterionEdit");
    // Hidden to match the first list entry, which is current once the items are added.
    OtherStopCriterionEdit->setVisible(false);
    auto *criterionLayout = new QVBoxLayout(criterionGroup);
    criterionLayout->addWidget(StopCriteriaComboBox);
    criterionLayout->addWidget(OtherStopCriterionEdit);

    OkButton = named(new QPushButton(QStringLiteral("Close"), this), "OkButton");
    OkButton->setDefault(true);
    // askAfterTest does not look at the modal result, so the answers are stored however the form
    // ends.
    connect(OkButton, &QPushButton::clicked, this, [this] { done(vcl::mrOk); });

    auto *measures = new QGridLayout;
    measures->addWidget(new QLabel(QStringLiteral("Casing length:"), this), 0, 0);
    measures->addWidget(CasingLengtEdit, 0, 1);
    measures->addWidget(new QLabel(QStringLiteral("[m]"), this), 0, 2);
    measures->addWidget(
        new QLabel(QStringLiteral("Water present at following depth:"), this), 1, 0);
    measures->addWidget(WaterLevelEdit, 1, 1);
    measures->addWidget(new QLabel(QStringLiteral("[m]"), this), 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Comments on this CPT test"), this));
    layout->addWidget(RemarksEndEdit);
    layout->addWidget(CasingLRadioGroup);
    layout->addLayout(measures);
    layout->addWidget(NoWaterCheckBox);
    layout->addWidget(CPT_hole_collapsedCheckBox);
    layout->addWidget(criterionGroup);
    layout->addWidget(OkButton);

    // Runs last, when the widgets, captions and list items set above exist.
    gnugettext::TranslateComponent(this);
}

// Reached from showEvent inside the modal call, so after fillFrom; a remark typed for the previous
// sounding does not carry over.
void TInfoAfterTestForm::FormShow()
{
    RemarksEndEdit->clear();
}

void TInfoAfterTestForm::StopCriteriaComboBoxChange()
{
    // The other criterion's text stays when the edit hides, for a later choice of "Other".
    OtherStopCriterionEdit->setVisible(
        StopCriteriaComboBox->currentIndex() == OtherStopCriterionIndex);
}

void TInfoAfterTestForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Clearing on those would wipe a remark the crew is still typing.
    if (!event->spontaneous())
        FormShow();
}

bool TInfoAfterTestForm::askAfterTest(TCpt &Record)
{
    // A nested call would refill the widgets under the crew's hands and discard what they had
    // entered so far.
    if (showingModally)
        return false;
    fillFrom(Record);
    showingModally = true;
    {
        // The guard lowers the flag even when the modal call throws; a flag left up would make
        // every later call return false.
        const auto release = qScopeGuard([this] { showingModally = false; });
        vcl::ShowModal(this);
    }
    storeIn(Record);
    publishStopCriterion();
    return true;
}

// Water level and both check boxes start blank for each sounding, while casing choice and casing
// length keep their last values.
void TInfoAfterTestForm::fillFrom(const TCpt &Record)
{
    vcl::SetComboIndexSilently(StopCriteriaComboBox, Record.FStopCriteria);
    // Setting the index from code runs no change handler; the edit must still match the
    // criterion, or a remembered "Other" would hide its own text.
    StopCriteriaComboBoxChange();
    WaterLevelEdit->clear();
    NoWaterCheckBox->setChecked(false);
    CPT_hole_collapsedCheckBox->setChecked(false);
    // The dialog layer opens it centred on the main window, widened to show its whole title.
    resize(FormWidth, sizeHint().height());
    OtherStopCriterionEdit->setText(MainSettings->OtherStopCriterion);
}

void TInfoAfterTestForm::storeIn(TCpt &Record) const
{
    // The text is kept even when another criterion is chosen, so fillFrom can offer it again at
    // the next sounding.
    MainSettings->OtherStopCriterion = OtherStopCriterionEdit->text();
    Record.FStopCriteria = StopCriteriaComboBox->currentIndex();
    Record.FRemarkEnd = RemarksEndEdit->text();
    Record.FWaterLevel = WaterLevelEdit->text();
    Record.FNoWaterFound = NoWaterCheckBox->isChecked();
    Record.FCPT_hole_collapsed = CPT_hole_collapsedCheckBox->isChecked();
    // An empty or unreadable length is stored as 0. The water level above stays text, so a blank
    // one remains blank.
    Record.FCasingLength = StrToFloatDef(CasingLengtEdit->text(), 0);
    Record.FCasingUsed = CasingLRadioGroup->ItemIndex() == 0;
}

void TInfoAfterTestForm::brokenOff(TCpt &Record)
{
    // The silent change runs no handler, so the next line updates the edit's visibility by hand.
    // The settings keep their own text, and the next fillFrom puts that back in place of the one
    // set here.
    vcl::SetComboIndexSilently(StopCriteriaComboBox, OtherStopCriterionIndex);
    StopCriteriaComboBoxChange();
    OtherStopCriterionEdit->setText(_("Sounding broken off"));
    Record.FStopCriteria = OtherStopCriterionIndex;
    publishStopCriterion();
}

// Reads the widgets and not the record, so they must hold the final answers before the call. The
// text is handed over whatever the index is.
void TInfoAfterTestForm::publishStopCriterion() const
{
    AfterTestStopCriterion->StopCriteriaItemIndex = StopCriteriaComboBox->currentIndex();
    AfterTestStopCriterion->OtherStopCriterionText = OtherStopCriterionEdit->text();
}
