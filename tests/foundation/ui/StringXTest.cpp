/*
 * Tests that a table's visible cells become text, with tabs between columns and line breaks
 * between rows.
 */
#include <QTableWidget>
#include <gtest/gtest.h>

#include "foundation/ui/StringX.h"

TEST(StringGridToText, CopiesShownCellsOnly) {
    QTableWidget grid(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1%2").arg(r).arg(c)));
    EXPECT_EQ(StringGridToText(&grid), QStringLiteral("00\t01\t02\r\n10\t11\t12\r\n20\t21\t22"));
    grid.setColumnHidden(1, true);
    grid.setRowHidden(0, true);
    // takeItem hands over ownership, hence the delete; the cell without an item is copied as empty
    // text after its tab.
    delete grid.takeItem(2, 2);
    // Separators go before every shown row and column above the first.
    EXPECT_EQ(StringGridToText(&grid), QStringLiteral("\r\n10\t12\r\n20\t"));
    EXPECT_EQ(StringGridToText(nullptr), QString());
}
