// Table of texts with a selection, and the selection as copied text.

#include <gtest/gtest.h>

#include "records/text_table.h"

using namespace absorbix;

TEST(TextTable, SelectionText) {
    TextTable t(4, 5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) t.SetCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    t.SetCell(2, 2, QString());

    t.SetSelection(1, 1, 2, 3);  // two rows by three columns
    EXPECT_EQ(GridSelectionText(t), QStringLiteral("r1c1\tr1c2\tr1c3\r\nr2c1\t\tr2c3\r\n"));

    t.SetSelection(3, 4, 3, 4);
    EXPECT_EQ(GridSelectionText(t), QStringLiteral("r3c4\r\n"));

    t.SetSelection(2, 3, -5, 99);  // reversed and beyond the table: kept inside
    EXPECT_EQ(t.Selection().Top, 0);
    EXPECT_EQ(t.Selection().Bottom, 2);
    EXPECT_EQ(t.Selection().Left, 3);
    EXPECT_EQ(t.Selection().Right, 4);

    t.Resize(2, 2);  // shrinking keeps the cells that remain and the selection inside
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("r1c1"));
    EXPECT_TRUE(t.Cell(2, 0).isEmpty());
    EXPECT_TRUE(t.Selection().IsEmpty());
    EXPECT_TRUE(GridSelectionText(t).isEmpty());

    TextTable empty;
    empty.SelectAll();
    EXPECT_TRUE(GridSelectionText(empty).isEmpty());
}
