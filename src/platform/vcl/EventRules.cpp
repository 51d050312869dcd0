/*
 * Ties handlers to Qt signals so that they run under fixed rules, and builds a radio group that
 * follows the same idea. The connect functions drop the signal's argument, so a handler reads the
 * new value from its control. In the radio group, clicks and index changes from code both end in
 * one private step that stores the index, updates the buttons and then runs OnClick. That works
 * because button ids equal item positions.
 */
#include "platform/vcl/EventRules.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace vcl {

QMetaObject::Connection onChange(QLineEdit *edit, QObject *context, std::function<void()> handler)
{
    // The connection ends when context is destroyed, so a handler may use context's members.
    return QObject::connect(
        edit, &QLineEdit::textChanged, context, [handler = std::move(handler)] { handler(); });
}

QMetaObject::Connection onClick(QCheckBox *box, QObject *context, std::function<void()> handler)
{
    return QObject::connect(
        box, &QCheckBox::toggled, context, [handler = std::move(handler)] { handler(); });
}

QMetaObject::Connection onChange(QComboBox *combo, QObject *context, std::function<void()> handler)
{
    // Qt also emits activated when the user picks the item that is already current, so the handler
    // can run without a change of index.
    return QObject::connect(
        combo, &QComboBox::activated, context, [handler = std::move(handler)] { handler(); });
}

void SetText(QLineEdit *edit, const QString &text)
{
    // QLineEdit emits textChanged only for a different text, which is the rule.
    edit->setText(text);
}

void SetChecked(QCheckBox *box, bool checked)
{
    // QAbstractButton emits toggled only when the state changes, which is the rule.
    box->setChecked(checked);
}

void SetComboIndexSilently(QComboBox *combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

TRadioGroup::TRadioGroup(QWidget *parent)
    : QGroupBox(parent)
{
    // Exclusive, as radio buttons are; choosing none lifts that for a moment.
    group.setExclusive(true);
    // Qt has already checked the button by now, but itemIndex still holds the old choice, so
    // clicking the chosen button again runs nothing.
    connect(&group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != itemIndex)
            choose(id);
    });
    setLayout(new QGridLayout);
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < group.buttons().size(); ++i)
        items << group.button(i)->text();
    return items;
}

void TRadioGroup::SetItems(const QStringList &items)
{
    // buttons() returns a copy of the list, so removing entries does not disturb the loop.
    for (QAbstractButton *b : group.buttons()) {
        group.removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // The prefix is taken at this moment: the group needs its own object name before its items
        // are set.
        b->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
        group.addButton(b, i);
    }
    itemIndex = -1;
    arrange();
}

void TRadioGroup::SetItemIndex(int index)
{
    // With three items, index 3 counts as -1 and clears the choice.
    if (index < -1 || index >= group.buttons().size())
        index = -1;
    if (index != itemIndex)
        choose(index);
}

void TRadioGroup::SetColumns(int value)
{
    columns = std::max(1, value);
    arrange();
}

QAbstractButton *TRadioGroup::button(int index) const
{
    return group.button(index);
}

void TRadioGroup::choose(int index)
{
    // Stored before OnClick runs, so the handler already reads the new index.
    itemIndex = index;
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button.
        group.setExclusive(false);
        for (QAbstractButton *b : group.buttons())
            b->setChecked(false);
        group.setExclusive(true);
    } else {
        group.button(index)->setChecked(true);
    }
    if (OnClick)
        OnClick();
}

void TRadioGroup::arrange()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int count = int(group.buttons().size());
    // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 per column, so item 4 lands in row 1,
    // column 1.
    const int perColumn = std::max(1, (count + columns - 1) / columns);
    for (int i = 0; i < count; ++i) {
        grid->removeWidget(group.button(i));
        grid->addWidget(group.button(i), i % perColumn, i / perColumn);
    }
}

} // namespace vcl
