/*
 * Checks when handlers attached to Qt widgets through the vcl layer run: when a value changes,
 * whether by code or by the user, and not when the same value is set again. A combo box differs,
 * as its index can be set in code without a signal. Each test counts handler runs and compares the
 * count step by step, so the steps build on one another and cannot be reordered freely. The radio
 * group tests share a fixture that fills a group with three items.
 */
#include "platform/vcl/EventRules.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(EventRules, AnEditsChangeHandlerRunsWhenItsTextChangesInCodeOrByTheUser)
{
    QLineEdit edit;
    int changes = 0;
    vcl::onChange(&edit, &edit, [&changes] { ++changes; });
    vcl::SetText(&edit, "12.5");
    EXPECT_EQ(changes, 1);
    vcl::SetText(&edit, "12.5"); // the same text: no change
    EXPECT_EQ(changes, 1);
    // The cursor stands at the end of the text, so the inserted 0 turns 12.5 into 12.50.
    edit.insert("0"); // as typing does
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit.text(), "12.50");
}

TEST(EventRules, ACheckBoxsClickHandlerRunsWhenCheckedChangesInCodeOrByAClick)
{
    QCheckBox box;
    int clicks = 0;
    vcl::onClick(&box, &box, [&clicks] { ++clicks; });
    vcl::SetChecked(&box, true);
    EXPECT_EQ(clicks, 1);
    vcl::SetChecked(&box, true);
    EXPECT_EQ(clicks, 1);
    vcl::SetChecked(&box, false);
    EXPECT_EQ(clicks, 2);
    // A click toggles the box, which the step before left unchecked, so it ends checked and counts
    // as the third change.
    box.click();
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(box.isChecked());
}

TEST(EventRules, AComboBoxIndexSetInCodeFiresNothingButTheUsersChoiceDoes)
{
    QComboBox combo;
    combo.addItems({"COM1", "COM2", "COM3"});
    int changes = 0;
    int anySignal = 0;
    vcl::onChange(&combo, &combo, [&changes] { ++changes; });
    // A second connection straight to Qt's signal: a setter that held back only the handler would
    // still raise this count.
    QObject::connect(
        &combo, &QComboBox::currentIndexChanged, &combo, [&anySignal] { ++anySignal; });

    vcl::SetComboIndexSilently(&combo, 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(anySignal, 0);

    // The user steps to the previous item with the keyboard.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&combo, &up);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(changes, 1);
}

namespace {

class RadioGroupTest : public ::testing::Test
{
protected:
    RadioGroupTest()
    {
        group.setObjectName("UnitsRadioGroup");
        group.SetItems({"kPa", "MPa", "kg/cm2"});
        group.OnClick = [this] { ++clicks; };
    }

    // Reads the buttons themselves, not ItemIndex, so a group whose index and buttons disagree is
    // noticed. It holds only while the group has three items.
    QList<bool> checked() const
    {
        QList<bool> states;
        for (int i = 0; i < 3; ++i)
            states << group.button(i)->isChecked();
        return states;
    }

    vcl::TRadioGroup group;
    int clicks = 0;
};

} // namespace

TEST_F(RadioGroupTest, ItemIndexSetInCodeClicksOnlyWhenItChanges)
{
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.Items(), QStringList({"kPa", "MPa", "kg/cm2"}));
    EXPECT_EQ(group.button(1)->objectName(), "UnitsRadioGroup_item1");

    group.SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(checked(), QList<bool>({false, true, false}));
    group.SetItemIndex(1);
    EXPECT_EQ(clicks, 1);

    group.SetItemIndex(-1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(checked(), QList<bool>({false, false, false}));
    group.SetItemIndex(7); // out of range means none, which it already is
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(group.ItemIndex(), -1);
}

TEST_F(RadioGroupTest, AUsersClickOnAnotherButtonClicksTheGroup)
{
    // Going from no choice to item 0 is the first click, so the user's click below makes two.
    group.SetItemIndex(0);
    group.button(2)->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(checked(), QList<bool>({false, false, true}));
    group.button(2)->click(); // the chosen one again: no change
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(group.button(2)->isChecked());
}

TEST_F(RadioGroupTest, NewItemsChooseNoneAndFlowDownTheColumns)
{
    group.SetItemIndex(2);
    group.SetColumns(2);
    group.SetItems({"a", "b", "c", "d", "e"});
    EXPECT_EQ(group.ItemIndex(), -1);
    // The one click is from SetItemIndex(2); dropping the choice with the old items adds none.
    EXPECT_EQ(clicks, 1);
    auto *grid = static_cast<QGridLayout *>(group.layout());
    int row, column, rowSpan, columnSpan;
    // Three to a column: a b c in the first, d e in the second.
    grid->getItemPosition(grid->indexOf(group.button(3)), &row, &column, &rowSpan, &columnSpan);
    // Five items in two columns need three rows, so index 3 falls in column 3 / 3 = 1, row 3 % 3 =
    // 0.
    EXPECT_EQ(std::pair(row, column), std::pair(0, 1));
    grid->getItemPosition(grid->indexOf(group.button(2)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::pair(row, column), std::pair(2, 0));
}
