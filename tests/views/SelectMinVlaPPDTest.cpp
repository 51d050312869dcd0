/*
 * Tests the dialog that lets the user pick one dissipation test from a list. Each test fills the
 * list, scripts with answer() what happens when the dialog opens, and then calls Execute(), whose
 * result tells whether an entry was accepted. The script has to be set before Execute(), because
 * the dialog is answered while that call is running.
 */
#include "views/SelectMinVlaPPD.h"

#include "platform/vcl/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ppdselectiontest {

class PPDSelectionDialogTest : public ::testing::Test
{
protected:
    // The next opening clicks entry Row (none for -1), notes the edit as it opened, and closes
    // with Button.
    void answer(int Row, QPushButton *TPPDsInCPTFileDlg::*Button)
    {
        // The lambda runs later, during Execute(), so Row and Button are captured by value;
        // references to them would be dead by then.
        dialogs.expectForm("PPDsInCPTFileDlg", [this, Row, Button](QDialog *) {
            editAtOpening = dlg.PPDTestEdit->text();
            if (Row >= 0) {
                QListWidgetItem *item = dlg.PPDList->item(Row);
                const QRect rect = dlg.PPDList->visualItemRect(item);
                dlg.show();
                // Item rectangles are in viewport coordinates, so the click goes to the viewport
                // and not to the list.
                QTest::mouseClick(dlg.PPDList->viewport(), Qt::LeftButton, {}, rect.center());
            }
            (dlg.*Button)->click();
            return dlg.result();
        });
    }

    ScriptedDialogs dialogs;
    TPPDsInCPTFileDlg dlg;
    // The starting text tells a dialog that never opened from one that opened with an empty edit.
    QString editAtOpening = "not opened";
};

TEST_F(PPDSelectionDialogTest, OkWithAnEntryGivesTrueAndTheClickCopiesIt)
{
    dlg.Fill({"Test 1 at 3.50 m", "Test 2 at 7.25 m"});
    // Text from an earlier use must be gone on opening; the edit then gets its text from the
    // click.
    dlg.PPDTestEdit->setText("left over");
    answer(1, &TPPDsInCPTFileDlg::OKBtn);
    EXPECT_TRUE(dlg.Execute());
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(editAtOpening, "");
    EXPECT_EQ(dlg.PPDTestEdit->text(), "Test 2 at 7.25 m");
    EXPECT_EQ(dlg.PPDList->currentRow(), 1);
}

TEST_F(PPDSelectionDialogTest, OkWithoutASelectionAndCancelGiveFalse)
{
    dlg.Fill({"Test 1"});
    answer(-1, &TPPDsInCPTFileDlg::OKBtn);
    EXPECT_FALSE(dlg.Execute());
    // An entry is selected this time, so the false comes from Cancel and not from an empty
    // selection.
    answer(0, &TPPDsInCPTFileDlg::CancelBtn);
    EXPECT_FALSE(dlg.Execute());
    EXPECT_TRUE(dialogs.done());
}

TEST_F(PPDSelectionDialogTest, EachFillReplacesTheEntriesAndClearsTheSelection)
{
    dlg.Fill({"Test 1", "Test 2"});
    // Row 1 no longer exists after the second fill, so a selection kept by index would point past
    // the single entry.
    dlg.PPDList->setCurrentRow(1);
    dlg.Fill({"Test 3"});
    ASSERT_EQ(dlg.PPDList->count(), 1);
    EXPECT_EQ(dlg.PPDList->item(0)->text(), "Test 3");
    EXPECT_TRUE(dlg.PPDList->selectedItems().isEmpty());
    answer(-1, &TPPDsInCPTFileDlg::OKBtn);
    EXPECT_FALSE(dlg.Execute());
}

} // namespace ppdselectiontest
