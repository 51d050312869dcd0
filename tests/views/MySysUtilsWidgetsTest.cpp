/*
 * Checks two helpers for Qt widgets: the key filter that keeps an edit box to number input, and
 * the functions that find and unselect check boxes by name. The first two tests install the filter
 * on a line edit, send real key events and compare the text with the change in the global beep
 * count. The last builds a parent with named boxes and looks at each one after the call.
 */
#include "views/MySysUtilsWidgets.h"

#include "platform/system/Beep.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FloatInputCheckWidget, TypedKeysAreFilteredAndRefusalsBeep)
{
    QLineEdit edit;
    InstallFloatInputCheck(&edit);
    // The counter is shared by the whole program, so the tests compare differences and not totals.
    const int beepsBefore = sys::BeepCount();

    QTest::keyClicks(&edit, QStringLiteral("-12a.5x"));

    EXPECT_EQ(edit.text(), QStringLiteral("-12.5"));
    // Seven keys are typed and five kept; the letters a and x are refused with one beep each.
    EXPECT_EQ(sys::BeepCount() - beepsBefore, 2);
}

TEST(FloatInputCheckWidget, EditingKeysStayWithTheEditBox)
{
    QLineEdit edit;
    InstallFloatInputCheck(&edit);
    QTest::keyClicks(&edit, QStringLiteral("123"));
    const int beepsBefore = sys::BeepCount();

    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    // From 123, Backspace leaves 12, Home goes to the front and Delete takes the 1, which leaves
    // 2.
    QTest::keyClick(&edit, Qt::Key_Delete);

    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    EXPECT_EQ(sys::BeepCount(), beepsBefore);
}

TEST(InstrumentCheckBoxes, OnlyTheNamedOneStaysCheckedAndAllCaptionsBlank)
{
    QWidget owner;
    const QStringList names = {QStringLiteral("Cone1InstrCheckBox"),
        QStringLiteral("Cone2InstrCheckBox"), QStringLiteral("Smp1ModuleCheckBox"),
        QStringLiteral("ShowAllCheckBox")};
    for (const QString &name : names) {
        auto *box = new QCheckBox(name, &owner);
        box->setObjectName(name);
        box->setChecked(true);
    }

    // The name decides who takes part: cone and module boxes are both cleared except for the one
    // named, and the named one's caption is blanked too.
    UnselectOthenCheckboxes(QStringLiteral("Cone2InstrCheckBox"), &owner);

    const auto box = [&](const QString &name) { return GetCheckBoxOnName(name, &owner); };
    EXPECT_FALSE(box(names[0])->isChecked());
    EXPECT_TRUE(box(names[1])->isChecked());
    EXPECT_FALSE(box(names[2])->isChecked());
    EXPECT_TRUE(box(names[3])->isChecked()); // not an instrument box: untouched
    EXPECT_EQ(box(names[3])->text(), names[3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(box(names[i])->text().trimmed().isEmpty());

    EXPECT_TRUE(CheckBoxExistsOnName(names[0], &owner));
    EXPECT_FALSE(CheckBoxExistsOnName(QStringLiteral("NoSuchCheckBox"), &owner));
    EXPECT_EQ(GetCheckBoxOnName(QStringLiteral("NoSuchCheckBox"), &owner), nullptr);
}
