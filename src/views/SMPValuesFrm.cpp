/*
 * Lays out two framed value labels above a row with a small square and a Close button. The
 * constructor does all the building, valueGroup making each group box with its label, and
 * translates the captions last, once the children exist. After that the only behaviour is hiding
 * on the button and refusing close events.
 */
#include "views/SMPValuesFrm.h"

#include "platform/gettext/gnugettext.h"
#include "platform/vcl/Named.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vcl::named;

TSMPValuesForm *SMPValuesForm = nullptr;

namespace {

// Returns the box and hands back the label inside it through Values, so one call sets both members
// of the form.
QGroupBox *valueGroup(QWidget *Parent, const char *Name, const QString &Title, QLabel *&Values,
    const char *ValuesName)
{
    auto *box = named(new QGroupBox(Title, Parent), Name);
    Values = named(new QLabel(box), ValuesName);
    Values->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    (new QVBoxLayout(box))->addWidget(Values);
    return box;
}

} // namespace

TSMPValuesForm::TSMPValuesForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SMPValuesForm"));
    setWindowTitle(QStringLiteral("SMP values"));
    OneRingGroupBox = valueGroup(this, "OneRingGroupBox", QStringLiteral("One ring"),
        OneRingValuesPanel, "OneRingValuesPanel");
    TwoRingGroupBox = valueGroup(this, "TwoRingGroupBox", QStringLiteral("Two rings"),
        TwoRingValuesPanel, "TwoRingValuesPanel");
    CommShape = named(new QFrame(this), "CommShape");
    CommShape->setFrameShape(QFrame::Box);
    CommShape->setFixedSize(12, 12);
    CloseButton = named(new QPushButton(QStringLiteral("Close"), this), "CloseButton");
    // Hiding sends no close event, so the button works although closeEvent refuses them.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::hide);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CommShape);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(OneRingGroupBox);
    layout->addWidget(TwoRingGroupBox);
    layout->addLayout(bottom);
    gnugettext::TranslateComponent(this);
}

void TSMPValuesForm::closeEvent(QCloseEvent *Event)
{
    Event->ignore();
}
