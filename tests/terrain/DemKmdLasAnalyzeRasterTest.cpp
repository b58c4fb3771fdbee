// The raster analysis on two small images made here with known counts, and
// its workbook read back by openpyxl.
#include <gtest/gtest.h>

#include <cmath>
#include <QImage>
#include <QStandardPaths>

#include "support/TestSupport.h"
#include "terrain/DemKmdLasAnalyzeRaster.h"
#include "terrain/KmdLas.h"
#include "terrain/XlsxReadBack.h"
#include "terrain/XlsxWorkbook.h"

using namespace DemKmdLasAnalyzeRaster;

namespace {

// Unpacks a class colour held with red in the lowest byte, then green, then blue. 0x0000FF becomes
// QColor(255, 0, 0), and the colour QColor(1, 2, 3) used below corresponds to 0x030201.
QColor ClassQColor(const TKmdLas& las, int i)
{
    const uint32_t c = las.ClassColors[size_t(i)];
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Map and model of 5 x 2 pixels, column by column (map class, model class).
struct TImages {
    TKmdLas Las{nullptr};
    QImage Map{5, 2, QImage::Format_RGB32}, Model{5, 2, QImage::Format_RGB32};
    TImages()
    {
        // Init has to come before the pixels are set, because ClassQColor reads the class colours
        // out of Las.
        Las.Init();
        // Both colours are written straight into the pictures, not taken from the class table.
        // Black is the map's no data mark, and (1, 2, 3) stands for a colour that belongs to no
        // class.
        const QColor black(0, 0, 0), unknown(1, 2, 3);
        const auto c = [this](int i) { return ClassQColor(Las, i); };
        // (x, y): map, model
        const QColor pairs[5][2][2] = {
            {{c(0), c(0)}, {c(0), c(1)}},           // forest as forest, forest as undergrowth slow
            {{c(1), c(1)}, {c(1), c(8)}},           // undergrowth as itself, as open rough (= open)
            {{c(9), c(0)}, {black, c(0)}},          // map no data red, map black: ignored
            {{c(3), c(6)}, {c(7), c(8)}},           // model building ignored; open as open rough
            {{c(8), c(7)}, {c(2), unknown}},        // map open rough (row not written); unknown model
        };
        // pairs is indexed column first, then row, then 0 for the map and 1 for the model.
        // Changing a pair shifts several expected counts at once, since both tests on the workbook
        // use the same ten pixels.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 2; ++y) {
                Map.setPixelColor(x, y, pairs[x][y][0]);
                Model.setPixelColor(x, y, pairs[x][y][1]);
            }
    }
};

}  // namespace

TEST(DemKmdLasAnalyzeRaster, CountsAndMatrixOfKnownImages)
{
    TImages im;
    TRasterAnalysis a;
    QString error;
    ASSERT_TRUE(Analyze(im.Las, im.Map, im.Model, a, error));
    // Index 9 is also what an unknown colour yields, as the next check shows, so the result alone
    // does not tell no data red from a colour that is missing from the table.
    EXPECT_EQ(ClassIndex(im.Las, 0x0000FF), 9) << "no data red";
    EXPECT_EQ(ClassIndex(im.Las, 0x030201), 9);
    // Map: no data red is a colour not found; the no data line counts black.
    EXPECT_EQ(a.MapCounts[0], 2);
    // The ten map pixels must all turn up again: 2 forest, 2 of class 1, one each of classes 2, 3,
    // 7 and 8, one black under 9 and one colour not found.
    EXPECT_EQ(a.MapCounts[1], 2);
    EXPECT_EQ(a.MapCounts[8], 1);
    EXPECT_EQ(a.MapCounts[9], 1);
    EXPECT_EQ(a.MapColorNotFound, 1);
    // Model: open rough counted as open, the unknown colour not found.
    EXPECT_EQ(a.ModelCounts[0], 3);
    // Class 7 gets one real open pixel and two open rough ones, which is why entry 8 stays at 0.
    // With 3 of class 0, 2 of class 1, 1 building and 1 unknown colour the model also adds up to
    // ten.
    EXPECT_EQ(a.ModelCounts[7], 3);
    EXPECT_EQ(a.ModelCounts[8], 0);
    EXPECT_EQ(a.ModelCounts[6], 1);
    EXPECT_EQ(a.ModelColorNotFound, 1);
    EXPECT_EQ(a.ModelBlack, 0);
    // Matrix: no data and black map pixels and building model pixels ignored.
    EXPECT_EQ(a.IgnoreCell, 3);
    // The first index is the map class, the second the model class. Seven pixels reach the matrix
    // and three are ignored, (2, 0), (2, 1) and (3, 0), which together make the ten of the
    // picture.
    EXPECT_EQ(a.Matrix[0][0], 1);
    EXPECT_EQ(a.Matrix[0][1], 1);
    EXPECT_EQ(a.Matrix[1][1], 1);
    // The model pixel here is open rough and lands in column 7. Folding applies to the model only:
    // a map pixel of class 8 keeps its own row, as [8][7] below shows.
    EXPECT_EQ(a.Matrix[1][7], 1);
    EXPECT_EQ(a.Matrix[7][7], 1);
    EXPECT_EQ(a.Matrix[8][7], 1);
    // An unknown model colour is still counted, in column 9, whereas an unknown map colour drops
    // the pixel from the matrix.
    EXPECT_EQ(a.Matrix[2][9], 1) << "the unknown model colour";
    // The pixel with map class 3 over a model building is among the ignored ones, so it leaves no
    // trace in its row.
    EXPECT_EQ(a.Matrix[3][6], 0);

    // Images of different sizes are refused.
    EXPECT_FALSE(Analyze(im.Las, im.Map, im.Model.copy(0, 0, 4, 2), a, error));
    EXPECT_TRUE(error.contains(QStringLiteral("differ in size")));

    // The last extension is replaced by the suffix, whether it is .kmd or .kmdLas, and the folder
    // is kept.
    EXPECT_EQ(MapImageFileName(QStringLiteral("/m/forest.kmd")), QStringLiteral("/m/forest_RuzadidazazoBaseMap.png"));
    EXPECT_EQ(ModelImageFileName(QStringLiteral("/l/tile.kmdLas")),
              QStringLiteral("/l/tile_RuzadidazazoBaseMap_Model.png"));
    EXPECT_EQ(OutputFileName(QStringLiteral("/m/forest.kmd")), QStringLiteral("/m/forest_RasterAnalysis.xlsx"));
}

TEST(DemKmdLasAnalyzeRaster, TheWorkbookOfLinesMatrixAndFormulas)
{
    TImages im;
    TRasterAnalysis a;
    QString error;
    ASSERT_TRUE(Analyze(im.Las, im.Map, im.Model, a, error));
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("forest_RasterAnalysis.xlsx"));
    ASSERT_TRUE(WriteWorkbook(im.Las, a, file, error));
    ASSERT_TRUE(WriteWorkbook(im.Las, a, file, error)) << "an existing file is replaced";
    // The check stands after the two writes, so writing is still tested on a machine without
    // openpyxl. Only reading back is skipped.
    if (!ZelkTest::CanReadXlsx())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QJsonArray book = ZelkTest::ReadXlsx(file);
    ASSERT_EQ(book.size(), 1);
    const QJsonObject s = ZelkTest::XlsxSheet(book, QStringLiteral("Raster Analysis"));
    // v gives just the value of a cell, cell gives the whole record with font, fill and type.
    const auto v = [&](const char* at) -> QJsonValue { return ZelkTest::XlsxCell(s, QString::fromLatin1(at))["v"]; };
    const auto cell = [&](const char* at) { return ZelkTest::XlsxCell(s, QString::fromLatin1(at)); };
    EXPECT_EQ(v("A1").toString(), QStringLiteral("Raster Analysis"));
    EXPECT_EQ(cell("A1")["size"].toDouble(), 16);
    EXPECT_EQ(s["rows"].toObject()["1"].toDouble(), 24);
    EXPECT_EQ(s["rows"].toObject()["2"].toDouble(), 30);
    EXPECT_EQ(v("C2").toString(), QStringLiteral("Forest"));
    EXPECT_EQ(v("I2").toString(), QStringLiteral("Open"));
    EXPECT_EQ(v("J2").toString(), QStringLiteral("Total Map"));
    EXPECT_EQ(v("K2").toString(), QStringLiteral("Correct Map %"));
    EXPECT_TRUE(cell("K2")["centre"].toBool() && cell("K2")["wrap"].toBool() && cell("K2")["bold"].toBool());
    EXPECT_EQ(v("B9").toString(), QStringLiteral("Open"));
    EXPECT_EQ(v("B11").toString(), QStringLiteral("Correct Model %"));
    EXPECT_TRUE(cell("B10")["bold"].toBool());
    // E5 lies on the diagonal, class 2 against class 2, and is bold. E4 is class 1 against class 2
    // and is not.
    EXPECT_TRUE(cell("E5")["bold"].toBool());
    EXPECT_FALSE(cell("E4")["bold"].toBool());
    // The lines of the three passes.
    EXPECT_EQ(v("A15").toString(), QStringLiteral("***RuzadidazazoBaseMap"));
    EXPECT_EQ(v("A16").toString(), QStringLiteral("RuzadidazazoBaseMapBmp.Height: 2"));
    EXPECT_EQ(v("A17").toString(), QStringLiteral("RuzadidazazoBaseMap.Width: 5"));
    // Class k of the map pass stands in row 18 + k, so no data (9) is in row 27 and the colours
    // not found follow in 28. The model pass runs the same way from row 33, which puts open (7) in
    // row 40.
    EXPECT_EQ(v("A18").toString(), QStringLiteral("Forest: 2"));
    EXPECT_EQ(v("A27").toString(), QStringLiteral("NoData: 1"));
    EXPECT_EQ(v("A28").toString(), QStringLiteral("ColorNotFound: 1"));
    EXPECT_EQ(v("A40").toString(), QStringLiteral("Open: 3"));
    EXPECT_EQ(v("A41").toString(), QStringLiteral("OpenRough: 0"));
    EXPECT_EQ(v("A43").toString(), QStringLiteral("ColorNotFound: 1"));
    EXPECT_EQ(v("A45").toString(), QStringLiteral("***Analayse"));
    EXPECT_EQ(v("A46").toString(), QStringLiteral("IgnoreCell: 3"));
    // The matrix as numbers; map open rough and model column 9 unwritten.
    EXPECT_EQ(v("C3").toDouble(), 1);
    EXPECT_EQ(v("D3").toDouble(), 1);
    EXPECT_EQ(v("I4").toDouble(), 1);
    EXPECT_EQ(v("I9").toDouble(), 1);
    EXPECT_EQ(v("E5").toDouble(), 0);
    EXPECT_EQ(cell("C3")["t"].toString(), QStringLiteral("n"));
    // Of the seven counted pixels, [8][7] has no row and [2][9] no column in the sheet, which
    // leaves five.
    double sum = 0;
    for (int r = 3; r <= 9; ++r)
        for (int c = 3; c <= 9; ++c)
            sum += ZelkTest::XlsxCell(s, Xlsx::ColumnName(c) + QString::number(r))["v"].toDouble();
    EXPECT_EQ(sum, 5) << "open rough's row and column 9 are not written";
    // Rows 4 and 5 with columns D and E form the undergrowth group, rows 6 to 8 with F to H the
    // vegetation group. Inside a group a mix-up counts as agreement. Here L5 is J4 + J5 = 2 + 0,
    // M5 is 1, and N5 becomes 50.
    const char* formulas[][2] = {
        {"J3", "=SUM(C3:I3)"},          {"J9", "=SUM(C9:I9)"},          {"K3", "=ROUND(C3/J3*100,1)"},
        {"K9", "=ROUND(I9/J9*100,1)"},  {"C10", "=SUM(C3:C9)"},         {"I10", "=SUM(I3:I9)"},
        {"C11", "=ROUND(C3/C10*100,1)"}, {"H11", "=ROUND(H8/H10*100,1)"}, {"L5", "=J4+J5"},
        {"M5", "=SUM(D4:E5)"},          {"N5", "=ROUND(M5/L5*100,1)"},  {"E13", "=D10+E10"},
        {"E14", "=SUM(D4:E5)"},         {"E15", "=ROUND(E14/E13*100,1)"}, {"L8", "=J6+J7+J8"},
        {"M8", "=SUM(F6:H8)"},          {"N8", "=ROUND(M8/L8*100,1)"},  {"H13", "=F10+G10+H10"},
        {"H14", "=SUM(F6:H8)"},         {"H15", "=ROUND(H14/H13*100,1)"},
    };
    for (const auto& f : formulas)
        EXPECT_EQ(v(f[0]).toString(), QString::fromLatin1(f[1])) << f[0];
    // Each group is coloured like its first class, 1 for undergrowth and 3 for vegetation. The
    // expected fill passes through the same colour conversion as the workbook, then through the
    // reader's notation.
    const QString undergrowth = ZelkTest::XlsxArgb(Xlsx::ColorToRgb(im.Las.ClassColors[1]));
    const QString vegetation = ZelkTest::XlsxArgb(Xlsx::ColorToRgb(im.Las.ClassColors[3]));
    for (const char* at : {"D4", "E5", "L5", "N5", "E13", "E15"})
        EXPECT_EQ(cell(at)["fill"].toString(), undergrowth) << at;
    for (const char* at : {"F6", "H8", "L8", "N8", "H13", "H15"})
        EXPECT_EQ(cell(at)["fill"].toString(), vegetation) << at;
    EXPECT_TRUE(cell("C3")["fill"].isNull());
}

TEST(DemKmdLasAnalyzeRaster, TheFormulasAsASpreadsheetComputesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "libreoffice-calc is not installed";
    TImages im;
    TRasterAnalysis a;
    QString error;
    ASSERT_TRUE(Analyze(im.Las, im.Map, im.Model, a, error));
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("forest_RasterAnalysis.xlsx"));
    ASSERT_TRUE(WriteWorkbook(im.Las, a, file, error));
    // The results stored with the formulas, as a reader that does not calculate shows them.
    const QList<QStringList> rows = ZelkTest::EvaluateXlsx(file, folder.Path(), false);
    // The lambda below indexes rows without a bounds check, and the last formulas stand in row 15,
    // so a shorter result has to stop the test here.
    ASSERT_GE(rows.size(), 15);
    // Row and column count from 1, as in the sheet. A cell past the end of its row gives -1, which
    // no total can equal, so a missing result fails the comparison.
    const auto at = [&](int row, int column) {
        const QStringList& r = rows[row - 1];
        return column <= r.size() ? r[column - 1].toDouble() : -1;
    };
    // Totals and agreement from the matrix, written row r, column c for map class m, model class k.
    const int written[] = {0, 1, 2, 3, 4, 5, 7};
    double modelTotal[7] = {};
    // The column sums grow across the outer loop and are complete only after its last row.
    // Therefore they are compared in a second loop.
    for (int r = 0; r < 7; ++r) {
        double total = 0;
        for (int c = 0; c < 7; ++c) {
            total += a.Matrix[size_t(written[r])][size_t(written[c])];
            modelTotal[c] += a.Matrix[size_t(written[r])][size_t(written[c])];
        }
        EXPECT_EQ(at(3 + r, 10), total) << "J" << 3 + r;
        // A class without map pixels in the sheet has total 0, and its percentage would divide by
        // zero. This is so for class 2, whose only pixel has an unknown model colour.
        if (total > 0) {
            // Multiplying by 1000, rounding and dividing by 10 gives a percentage with one
            // decimal: 1 of 3 becomes 333 and then 33.3.
            EXPECT_NEAR(at(3 + r, 11), std::round(a.Matrix[size_t(written[r])][size_t(written[r])] / total * 1000) / 10,
                        1e-9)
                << "K" << 3 + r;
        }
    }
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(at(10, 3 + c), modelTotal[c]);
        // Totals cover only the rows in the sheet. Open has 2 model pixels here, not the 3 of
        // ModelCounts, because map open rough is left out, and its agreement is 1 of 2, or 50.
        if (modelTotal[c] > 0) {
            EXPECT_NEAR(at(11, 3 + c),
                        std::round(a.Matrix[size_t(written[c])][size_t(written[c])] / modelTotal[c] * 1000) / 10, 1e-9);
        }
    }
    // The hits are the whole 2 x 2 square of classes 1 and 2, not just its diagonal, in line with
    // SUM(D4:E5).
    const double underMap = at(4, 10) + at(5, 10), underHits = a.Matrix[1][1] + a.Matrix[1][2] + a.Matrix[2][1] + a.Matrix[2][2];
    EXPECT_EQ(at(5, 12), underMap);
    EXPECT_EQ(at(5, 13), underHits);
    EXPECT_NEAR(at(5, 14), std::round(underHits / underMap * 1000) / 10, 1e-9);
    EXPECT_EQ(at(13, 5), modelTotal[1] + modelTotal[2]);
    EXPECT_EQ(at(14, 5), underHits);
}
