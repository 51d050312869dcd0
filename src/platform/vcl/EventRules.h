// When a form's change and click handlers run: the rules the program's handlers rely on, and the
// signal each kind of control connects its handler to so that Qt keeps them.
//
//  - Edit: the change handler runs when the text changes, by the user or in code, and not when
//    code sets the same text again. Connect it with onChange (QLineEdit::textChanged; textEdited
//    would miss changes made in code).
//  - Check box: the click handler runs when Checked changes, by a click or in code, and not when
//    code sets the value it has. Connect it with onClick (QCheckBox::toggled; clicked would miss
//    changes made in code).
//  - Radio group: OnClick runs when ItemIndex changes, by a click or in code, and only then.
//  - Combo box: the change handler runs on the user's choice only; an index set in code fires
//    nothing. Connect it with onChange (QComboBox::activated) and set indexes with
//    SetComboIndexSilently.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>

namespace vcl {

QMetaObject::Connection onChange(QLineEdit *edit, QObject *context, std::function<void()> handler);
QMetaObject::Connection onClick(QCheckBox *box, QObject *context, std::function<void()> handler);
QMetaObject::Connection onChange(QComboBox *combo, QObject *context, std::function<void()> handler);

// Sets an edit's text from code; the change handler runs when the text differs.
void SetText(QLineEdit *edit, const QString &text);
// Sets a check box from code; the click handler runs when the value differs.
void SetChecked(QCheckBox *box, bool checked);
// Selects a combo box item from code without running any handler.
void SetComboIndexSilently(QComboBox *combo, int index);

// A group box of radio buttons, one per item, of which at most one is chosen (ItemIndex, -1 for
// none). Items flow down the columns.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    // The items' texts as the buttons show them.
    QStringList Items() const;
    // Replaces the items; the choice goes back to none without running OnClick.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return itemIndex; }
    // Chooses item index (-1 for none); runs OnClick when that changes the choice.
    void SetItemIndex(int index);
    int Columns() const { return columns; }
    void SetColumns(int value);

    // The radio button of item index, or nothing (tests click it like a user).
    QAbstractButton *button(int index) const;

    std::function<void()> OnClick;

private:
    void choose(int index);
    void arrange();

    QButtonGroup group;
    int itemIndex = -1;
    int columns = 1;
};

} // namespace vcl
