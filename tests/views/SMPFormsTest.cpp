// The two SMP windows kept from start-up: the value window that only its button hides, and the
// stay-on-top table labelled with the module's values and parameters.

#include "views/SMPDataFrm.h"
#include "views/SMPValuesFrm.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// close() returns false when the widget refuses its close event, which is what the window frame's
// button would send. The form's own button must therefore hide it by another way.
TEST(SMPForms, TheValueWindowIsHiddenByItsButtonAndNotByItsFrame)
{
    TSMPValuesForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("SMP values"));
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.CloseButton->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(SMPForms, TheDataTableIsLabelledAtCreationAndStaysOnTop)
{
    TSMPDataForm form;
    const QTableWidget &grid = *form.SMPDataGrid;
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(grid.columnCount(), 6);
    ASSERT_EQ(grid.rowCount(), 22);
    // Gives empty text for a cell without an item, so labels and unfilled cells can be compared
    // alike.
    const auto label = [&](int Row, int Column) {
        const QTableWidgetItem *item = grid.item(Row, Column);
        return item ? item->text() : QString();
    };
    EXPECT_EQ(label(0, 0), QStringLiteral("A"));
    EXPECT_EQ(label(19, 0), QStringLiteral("TT"));
    EXPECT_EQ(label(21, 0), QStringLiteral("V"));
    EXPECT_EQ(label(0, 2), QStringLiteral("Gx"));
    EXPECT_EQ(label(10, 2), QStringLiteral("IonconcY"));
    // Row 10 filled and row 11 empty mark where the labels of column 2 end, well before the 22
    // rows do.
    EXPECT_EQ(label(11, 2), QString());
    EXPECT_EQ(label(9, 4), QStringLiteral("F_FOSC2"));
    EXPECT_EQ(label(18, 4), QStringLiteral("F_RSerieY"));
    // Column 1, beside the first labels, starts out empty.
    EXPECT_EQ(label(0, 1), QString());
}

} // namespace
