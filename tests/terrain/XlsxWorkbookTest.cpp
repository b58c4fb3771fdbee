// The workbook writer's cell addresses and the results it stores with formulas.
#include <gtest/gtest.h>

#include "terrain/XlsxWorkbook.h"

using namespace Xlsx;

// The parser hands back the row before the column, both counted from 1, through reference
// arguments. Column letters work as a base-26 number without a zero, so Z is 26 and AA is 26 * 1 +
// 1 = 27. Lower-case letters, row 0 and a range whose first column lies after its last are
// refused.
TEST(XlsxWorkbook, CellsRangesAndColumnNames)
{
    int r = 0, c = 0, r2 = 0, c2 = 0;
    EXPECT_TRUE(ParseCell(QStringLiteral("K8"), r, c));
    EXPECT_EQ(r, 8);
    EXPECT_EQ(c, 11);
    EXPECT_TRUE(ParseRange(QStringLiteral("A2:AA2"), r, c, r2, c2));
    EXPECT_EQ(c2, 27);
    EXPECT_FALSE(ParseRange(QStringLiteral("B2:A2"), r, c, r2, c2));
    EXPECT_FALSE(ParseCell(QStringLiteral("A0"), r, c));
    EXPECT_FALSE(ParseCell(QStringLiteral("a1"), r, c));
    EXPECT_EQ(ColumnName(1), QStringLiteral("A"));
    EXPECT_EQ(ColumnName(26), QStringLiteral("Z"));
    EXPECT_EQ(ColumnName(27), QStringLiteral("AA"));
    // The lowest byte of the colour value becomes the highest of the result and the middle byte
    // stays: 0x0A, 0x0B, 0x0C turn into 0x0C, 0x0B, 0x0A.
    EXPECT_EQ(ColorToRgb(0x0A0B0C), 0x0C0B0A);
}

TEST(XlsxWorkbook, FormulaResultsAndErrors)
{
    TWorkbook book;
    TSheet& data = book.AddSheet(QStringLiteral("All Data"));
    TSheet& s = book.AddSheet(QStringLiteral("Sheet"));
    data.Number(3, 8, -0.5);
    data.Number(4, 8, -0.75);
    data.Text(5, 8, QStringLiteral("text"));
    // The text in row 5 does not count, so the average is (-0.5 - 0.75) / 2 = -0.625, which rounds
    // away from zero to -0.63.
    data.Formula(6, 8, QStringLiteral("=ROUND(AVERAGE(H3:H5),2)"));
    s.Number(1, 1, 2);
    s.Number(1, 2, 3);
    s.Number(2, 1, 0);
    // B2 is empty and adds nothing to the SUM. STDEV divides by n - 1: 0.25 / sqrt(2) = 0.177
    // gives 0.18, where dividing by n would give 0.13. MEDIAN fails although both of its cells
    // hold numbers.
    struct TCase {
        const char* Formula;
        bool Ok;
        double Result;
    } cases[] = {
        {"=SUM(A1:B2)", true, 5},
        {"=A1+B1*2-(B1-A1)/4", true, 7.75},
        {"=ROUND(B1/A1*100,1)", true, 150},
        {"=ROUND(2.675,2)", true, 2.68},
        {"=ROUND(-2.5,0)", true, -3},
        {"=COUNT('All Data'!H3:H5)", true, 2},
        {"='All Data'!H6", true, -0.63},
        {"=ROUND(STDEV('All Data'!H3:H4),2)", true, 0.18},
        {"=B1/A2", false, 0},            // division by zero
        {"=STDEV(A1:A1)", false, 0},     // one value
        {"=AVERAGE(C1:C2)", false, 0},   // no number
        {"=MEDIAN(A1:B1)", false, 0},
        {"='Missing'!A1", false, 0},
        {"=A1+", false, 0},
    };
    int row = 10;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        // The formulas go into rows 10 and below, clear of the operands in rows 1 and 2, so no
        // case reads its own cell.
        s.Formula(row, 1, QString::fromLatin1(c.Formula));
        double result = 0;
        EXPECT_EQ(book.Evaluate(s, row, 1, result), c.Ok);
        if (c.Ok) {
            EXPECT_NEAR(result, c.Result, 1e-12);
        }
        ++row;
    }
    // A formula that reads itself has no result.
    s.Formula(30, 1, QStringLiteral("=A30+1"));
    double result = 0;
    EXPECT_FALSE(book.Evaluate(s, 30, 1, result));
}
