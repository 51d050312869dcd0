/*
 * Checks the questions asked when a sounding ends, first on the bare form and then through
 * askAfterTest(). That call fills the form from the sounding's record and MainSettings, runs it as
 * a dialog, and stores the answers in the record, in MainSettings and in AfterTestStopCriterion.
 * ScriptedDialogs takes the place of the modal run: its callback looks at the filled form, enters
 * what the crew would and returns the result, so the expectation has to be set before
 * askAfterTest() is called.
 */
#include "shell/InfoAfterTestFrm.h"

#include "formats/GefRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "platform/vcl/EventRules.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "shell/AppStartUp.h"
#include "shell/mainform.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The form is a member, so a test starts with a newly made one and sees nothing that another test
// entered in it.
class InfoAfterTest : public ::testing::Test
{
protected:
    // The user picks item index in the drop-down list.
    void choose(int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for a choice by
        // the user. The signal is therefore sent by hand after the index is set, so that its
        // handler finds the new choice.
        form.StopCriteriaComboBox->setCurrentIndex(index);
        emit form.StopCriteriaComboBox->activated(index);
    }

    TInfoAfterTestForm form;
};

TEST_F(InfoAfterTest, FreshFormHasTheGivenControlsAndDefaults)
{
    // The controls are looked up by object name, so renaming one breaks this test even if its
    // member stays the same.
    for (const char *name : {"RemarksEndEdit", "CasingLRadioGroup", "CasingLengtEdit",
             "WaterLevelEdit", "NoWaterCheckBox", "CPT_hole_collapsedCheckBox",
             "StopCriteriaComboBox", "OtherStopCriterionEdit", "OkButton"})
        EXPECT_NE(form.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(form.objectName(), "InfoAfterTestForm");
    EXPECT_EQ(form.windowTitle(), "Comments on this CPT test");

    QStringList items;
    for (int i = 0; i < form.StopCriteriaComboBox->count(); ++i)
        items << form.StopCriteriaComboBox->itemText(i);
    // The index is stored in the result files, so the order is part of the contract.
    EXPECT_EQ(items,
        QStringList({"End depth reached", "Max. penetration force", "Max. cone value",
            "Max. friction value", "Max.pore pressure value", "Max. inclination value", "Obstacle",
            "Danger of buckling", "Malfunction", "Other, namely:"}));
    // There are ten criteria and nine rows, so the list has to be scrolled to see all of them.
    EXPECT_EQ(form.StopCriteriaComboBox->maxVisibleItems(), 9);

    EXPECT_EQ(form.CasingLRadioGroup->Items(), QStringList({"Yes", "No"}));
    // Index 1 is "No": a fresh form says that no casing was used.
    EXPECT_EQ(form.CasingLRadioGroup->ItemIndex(), 1);
    EXPECT_EQ(form.CasingLRadioGroup->Columns(), 2);
    EXPECT_EQ(form.WaterLevelEdit->text(), "1.5");
    EXPECT_EQ(form.NoWaterCheckBox->text(), "No water");
    EXPECT_EQ(form.CPT_hole_collapsedCheckBox->text(), "CPT hole collapsed");
    EXPECT_EQ(form.OkButton->text(), "Close");
    // The form has not been shown, so isVisible() would be false for all its controls. isHidden()
    // tells whether this edit itself was hidden.
    EXPECT_TRUE(form.OtherStopCriterionEdit->isHidden());
}

TEST_F(InfoAfterTest, OtherCriterionEditFollowsTheChoiceAndKeepsItsText)
{
    choose(TInfoAfterTestForm::OtherStopCriterionIndex);
    EXPECT_FALSE(form.OtherStopCriterionEdit->isHidden());
    form.OtherStopCriterionEdit->setText("Rig sank");

    // Index 6 is "Obstacle", a criterion that needs no text of its own.
    choose(6);
    EXPECT_TRUE(form.OtherStopCriterionEdit->isHidden());
    EXPECT_EQ(form.OtherStopCriterionEdit->text(), "Rig sank");

    choose(TInfoAfterTestForm::OtherStopCriterionIndex);
    EXPECT_FALSE(form.OtherStopCriterionEdit->isHidden());
    EXPECT_EQ(form.OtherStopCriterionEdit->text(), "Rig sank");
}

TEST_F(InfoAfterTest, EveryShowClearsTheCommentAndKeepsTheRest)
{
    form.RemarksEndEdit->setText("old comment");
    // The second round shows the form with the comment typed in the first, so clearing it just
    // once would not pass.
    for (int round = 0; round < 2; ++round) {
        form.show();
        EXPECT_EQ(form.RemarksEndEdit->text(), "") << round;
        form.RemarksEndEdit->setText("Clay at 3 m");
        form.CasingLengtEdit->setText("4");
        form.NoWaterCheckBox->setChecked(true);
        form.CasingLRadioGroup->SetItemIndex(0);
        // A form that is still up gets no new show event, so it has to be hidden before the next
        // round can show it again.
        form.hide();
        EXPECT_EQ(form.CasingLengtEdit->text(), "4");
        EXPECT_TRUE(form.NoWaterCheckBox->isChecked());
        EXPECT_EQ(form.CasingLRadioGroup->ItemIndex(), 0);
    }
}

// The form has one way out, "Close": Escape and closing the window take it too, and keep what
// the crew entered.
TEST_F(InfoAfterTest, EscapeAndClosingTheWindowEndTheFormAsCloseDoes)
{
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(form.OkButton, Qt::LeftButton); },
        [this] { QTest::keyClick(form.RemarksEndEdit, Qt::Key_Escape); },
        [this] { form.close(); },
    };
    for (const auto &end : ways) {
        form.show();
        form.RemarksEndEdit->setFocus();
        // Typed after show(), because showing the form clears the comment.
        form.RemarksEndEdit->setText("Clay at 3 m");
        // The result is reset so that the mrOk of the previous round cannot pass for this one. A
        // plain QDialog would end as rejected on Escape or close(), so mrOk has to come from the
        // form itself.
        form.setResult(vcl::mrNone);
        end();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), vcl::mrOk);
        EXPECT_EQ(form.RemarksEndEdit->text(), "Clay at 3 m");
    }
}

TEST_F(InfoAfterTest, WaterLevelTakesOnlyNumberKeys)
{
    form.WaterLevelEdit->clear();
    // The two letters are dropped one by one and the digits around them stay, so "1x2a" leaves
    // "12".
    QTest::keyClicks(form.WaterLevelEdit, "1x2a");
    EXPECT_EQ(form.WaterLevelEdit->text(), "12");
}

TEST_F(InfoAfterTest, EndOfSoundingFillsTheFormAndStoresTheAnswers)
{
    TCpt record;
    record.FStopCriteria = TInfoAfterTestForm::OtherStopCriterionIndex;
    // This value and the 3.5 left in the form differ on purpose: the field is expected to be empty
    // when the dialog opens, so neither of them may be carried over.
    record.FWaterLevel = "2.0";
    MainSettings->OtherStopCriterion = "Boulder";
    // What the last sounding left in the form.
    form.WaterLevelEdit->setText("3.5");
    form.NoWaterCheckBox->setChecked(true);
    form.CPT_hole_collapsedCheckBox->setChecked(true);

    ScriptedDialogs dialogs;
    dialogs.expectForm("InfoAfterTestForm", [](QDialog *dialog) {
        auto *f = static_cast<TInfoAfterTestForm *>(dialog);
        // Filled from the record and the settings, the rest cleared.
        EXPECT_EQ(f->StopCriteriaComboBox->currentIndex(), 9);
        EXPECT_FALSE(f->OtherStopCriterionEdit->isHidden());
        EXPECT_EQ(f->OtherStopCriterionEdit->text(), "Boulder");
        EXPECT_EQ(f->WaterLevelEdit->text(), "");
        EXPECT_FALSE(f->NoWaterCheckBox->isChecked());
        EXPECT_FALSE(f->CPT_hole_collapsedCheckBox->isChecked());
        EXPECT_EQ(f->width(), 347);
        // The crew's answers.
        f->OtherStopCriterionEdit->setText("Boulder at the tip");
        f->WaterLevelEdit->setText("1.2");
        f->CPT_hole_collapsedCheckBox->setChecked(true);
        f->CasingLRadioGroup->SetItemIndex(0);
        // A decimal comma is accepted: "2,5" is stored as 2.5.
        f->CasingLengtEdit->setText("2,5");
        f->RemarksEndEdit->setText("Stopped on gravel");
        return int(vcl::mrOk);
    });
    EXPECT_TRUE(form.askAfterTest(record));
    EXPECT_TRUE(dialogs.done());

    EXPECT_EQ(record.FStopCriteria, 9);
    EXPECT_EQ(record.FWaterLevel, "1.2");
    EXPECT_FALSE(record.FNoWaterFound);
    EXPECT_TRUE(record.FCPT_hole_collapsed);
    EXPECT_DOUBLE_EQ(record.FCasingLength, 2.5);
    // Item 0 of the group is "Yes", so choosing it is stored as casing used.
    EXPECT_TRUE(record.FCasingUsed);
    // The result files' operator comments.
    EXPECT_EQ(record.FRemarkEnd, "Stopped on gravel");
    EXPECT_EQ(MainSettings->OtherStopCriterion, "Boulder at the tip");
    // The GEF writer reads the criterion from here.
    EXPECT_EQ(AfterTestStopCriterion->StopCriteriaItemIndex, 9);
    EXPECT_EQ(AfterTestStopCriterion->OtherStopCriterionText, "Boulder at the tip");
}

TEST_F(InfoAfterTest, StoredAnswersCoverNoCasingAndABadCasingLength)
{
    TCpt record;
    record.FStopCriteria = 3;
    // Set to true beforehand, so that the false expected below must have been written from the
    // form, where the group still stands at "No".
    record.FCasingUsed = true;
    ScriptedDialogs dialogs;
    dialogs.expectForm("InfoAfterTestForm", [](QDialog *dialog) {
        auto *f = static_cast<TInfoAfterTestForm *>(dialog);
        EXPECT_TRUE(f->OtherStopCriterionEdit->isHidden());
        f->NoWaterCheckBox->setChecked(true);
        // Text that is no number is stored as a casing length of 0, and the form still ends
        // normally.
        f->CasingLengtEdit->setText("two");
        return int(vcl::mrOk);
    });
    EXPECT_TRUE(form.askAfterTest(record));

    EXPECT_EQ(record.FStopCriteria, 3);
    EXPECT_EQ(record.FWaterLevel, "");
    EXPECT_TRUE(record.FNoWaterFound);
    EXPECT_DOUBLE_EQ(record.FCasingLength, 0);
    EXPECT_FALSE(record.FCasingUsed);
    EXPECT_EQ(AfterTestStopCriterion->StopCriteriaItemIndex, 3);
}

TEST_F(InfoAfterTest, ATickInsideTheModalLoopDoesNotShowItAgain)
{
    TCpt record;
    TCpt other;
    other.FStopCriteria = 5;
    // Starts as true, so the false checked afterwards can only come from the inner call.
    bool reentered = true;
    ScriptedDialogs dialogs;
    dialogs.expectForm("InfoAfterTestForm", [&](QDialog *) {
        EXPECT_TRUE(form.isShowingModally());
        // The main tick runs in the nested loop and finds the form up: no second dialog, and
        // the other record stays as it was.
        reentered = form.askAfterTest(other);
        // Changed after the inner call, to show that the outer run still stores its own answers: 2
        // goes to record, while other keeps its 5.
        form.StopCriteriaComboBox->setCurrentIndex(2);
        return int(vcl::mrOk);
    });
    EXPECT_TRUE(form.askAfterTest(record));
    EXPECT_FALSE(reentered);
    EXPECT_FALSE(form.isShowingModally());
    EXPECT_EQ(record.FStopCriteria, 2);
    EXPECT_EQ(other.FStopCriteria, 5);
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

// The form is made once at start-up: chosen in the language menu later, the language shows on
// it the next time a sounding ends.
TEST(InfoAfterTestLanguage, ShownAfterTheLanguageMenuTheFormSpeaksTheChosenLanguage)
{
    struct Case
    {
        const char *menuItem;
        QString caption;
        QString casing;
        QString firstCriterion;
    };
    const Case cases[] = {
        {"NederlandsMenuItem", QStringLiteral("Opmerkingen bij deze sondering"),
            QStringLiteral("Is er casing geplaatst?"), QStringLiteral("Einddiepte bereikt")},
        {"DeutschMenuItem", QStringLiteral("Bemerkungen zu dieser Drucksondierung"),
            QStringLiteral("Wurden Verrohrungen eingebaut?"), QStringLiteral("Endtiefe erreicht")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menuItem);
        // The language is set before the forms are made, so they start in English in both rounds
        // and the menu has something to change.
        gnugettext::UseLanguage(QStringLiteral("en"));
        // Made anew for a round and gone at its end, so the German round does not start from the
        // form that was turned Dutch.
        TLongLivedForms forms;
        forms.mainForm().findChild<QAction *>(QLatin1String(c.menuItem))->trigger();

        ScriptedDialogs dialogs;
        dialogs.expectForm("InfoAfterTestForm", [&](QDialog *Dialog) {
            auto *shown = static_cast<TInfoAfterTestForm *>(Dialog);
            EXPECT_EQ(shown->windowTitle(), c.caption);
            EXPECT_EQ(shown->CasingLRadioGroup->title(), c.casing);
            EXPECT_EQ(shown->StopCriteriaComboBox->itemText(0), c.firstCriterion);
            return int(vcl::mrOk);
        });
        TCpt record;
        // Uses the program's long-lived form through its global pointer, since a form made here
        // after the menu choice would not show whether an existing one is translated.
        EXPECT_TRUE(InfoAfterTestForm->askAfterTest(record));
        EXPECT_TRUE(dialogs.done());
    }
    // The language is set for the whole program, so it is put back for the tests that follow.
    gnugettext::UseLanguage(QStringLiteral("en"));
}

} // namespace
