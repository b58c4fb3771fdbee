/*
 * Tests the control description behind its editor: reading the fields of a course object, choosing
 * symbols by column, switching the description colour, and painting grid and symbol box cells.
 * Objects are given as parameter strings whose tabs are written as bars and turned back by CdRows.
 * The painting tests draw into a QImage and look at single pixels, so they need no window. The
 * grid and the symbol selector are global objects that keep sizes from their last drawing, which
 * is why the fixture resets both after a test.
 */
#include <QFont>
#include <QImage>
#include <QPainter>

#include "course/CdSys.h"
#include "course/CsFixture.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolIcon.h"

using namespace CsTest;
using namespace CdSys;

namespace {

// Replaces all bars, so a test text cannot contain a bar of its own.
QString CdRows(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

class CdProject : public CsProject {
protected:
    void TearDown() override
    {
        ControlDescriptionGrid = TControlDescriptionGrid{};
        CdSymbolSelector = TCdSymbolSelector{};
        CsProject::TearDown();
    }
    // A description symbol; flags say which columns may take it.
    PBaseSym AddCd(int32_t number, uint8_t flags, int16_t color = 1)
    {
        // A single circle in the given colour is enough, because the tests look at the number, the
        // colour and the column flags, not at the shape.
        PBaseSym sm = AddSymbol(stPointSym, number, 2, 0, {{seCircle, color, 35, 500, ZelkTest::Hundredths({{0, 0}})}});
        sm->CsCdFlags = flags;
        return sm;
    }
};

TEST_F(CdProject, ReadsTheDescriptionFields)
{
    AddSymbol(stPointSym, 1003);
    struct Case {
        const char* dimensions;
        int32_t number;
        const char* description;
        const char* value1;
        const char* value2;
    };
    // The form of the dimension text decides the symbol of column F. A slash splits two heights on
    // a slope, a semicolon two separate heights, and both leave the description empty. An x makes
    // it a size and outweighs a slash, so 2x3/4 stays whole. Blanks are trimmed, and an empty text
    // gives symbol number 0.
    const Case cases[] = {
        {"2x3", cdSize, "2x3", "", ""},          {"2/3", cdHeightOnSlope, "", "2", "3"},
        {"1.5;20", cdTwoHeights, "", "1.5", "20"}, {"12.5/3", cdHeightOnSlope, "", "12.5", "3"},
        {" 3 ", cdHeight, "3", "", ""},          {"2x3/4", cdSize, "2x3/4", "", ""},
        {"", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimensions);
        TControlDescription cd;
        ASSERT_TRUE(cd.GetFromParameterString(CdRows("|Yc|a31|tby the stone|d1.003|e4.5|s") + QLatin1String(c.dimensions)));
        EXPECT_EQ(cd.TextDescription, QStringLiteral("by the stone"));
        EXPECT_EQ(cd.D.SymbolNumber, 1003);
        // A column value is read in thousandths: 4.5 becomes 4500. The number is kept although no
        // such symbol exists.
        EXPECT_EQ(cd.E.SymbolNumber, 4500);   // not in the set: no description
        EXPECT_EQ(cd.E.SymbolDescription, QString());
        EXPECT_EQ(cd.F.SymbolNumber, c.number);
        EXPECT_EQ(cd.F.SymbolDescription, QString::fromLatin1(c.description));
        EXPECT_EQ(cd.FDimensionsValue1, QString::fromLatin1(c.value1));
        EXPECT_EQ(cd.FDimensionsValue2, QString::fromLatin1(c.value2));
        EXPECT_FALSE(cd.IsEmpty());
    }
    // Unknown symbol numbers and empty dimensions are no errors, so no message may have appeared.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CdProject, EmptyBadAndOutsideCourseSetting)
{
    TControlDescription cd;
    ASSERT_TRUE(cd.GetFromParameterString(CdRows("|Yc|a31")));
    EXPECT_TRUE(cd.IsEmpty());

    TControlDescription bad;
    // Fields are taken in order and reading stops at the first bad one: the text before it is
    // kept, the number after it is not read, and exactly one message is shown.
    EXPECT_FALSE(bad.GetFromParameterString(CdRows("|Yc|tkept|cabc|d1.003")));
    EXPECT_EQ(bad.TextDescription, QStringLiteral("kept"));
    EXPECT_EQ(bad.D.SymbolNumber, 0);   // never reached
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    Cs->IsCourseSetting = false;
    TControlDescription outside;
    // Outside course setting the call fails before it changes a field, so a text set beforehand
    // has to survive.
    outside.TextDescription = QStringLiteral("untouched");
    EXPECT_FALSE(outside.GetFromParameterString(CdRows("|Yc|tnew")));
    EXPECT_EQ(outside.TextDescription, QStringLiteral("untouched"));
    outside.TextDescription.clear();
    // With every field blank, IsEmpty still answers false here, because the project is not in
    // course setting; a caller cannot take false as proof of content.
    EXPECT_FALSE(outside.IsEmpty());
    Cs->IsCourseSetting = true;
    MapIsOpen = false;
    EXPECT_FALSE(outside.GetFromParameterString(CdRows("|Yc")));
    // The flag outlives this test body, so it is set back before TearDown runs.
    MapIsOpen = true;
}

TEST_F(CdProject, SelectorCountsSymbolsByColumnBit)
{
    // Every second symbol may go into column E (bit 8), every third into F (bit 4).
    for (int i = 0; i < 30; ++i)
        AddCd(1000 + i, uint8_t((i % 2 ? 8 : 0) | (i % 3 ? 0 : 4) | 128));
    const TSymList& list = Kmd->Symbols->SymList;
    // Turns a list index into a symbol number, so the checks do not depend on where the symbols
    // stand in the list; -1 is passed through, as it must not be used as an index.
    auto numberAt = [&](int index) { return index < 0 ? -1 : list.GetSym(index)->SymNum; };
    EXPECT_EQ(CdSymbolSelector.GetSymbolCount(4), 15);
    EXPECT_EQ(CdSymbolSelector.GetSymbolCount(5), 10);
    EXPECT_EQ(CdSymbolSelector.GetSymbolCount(0), 30);
    // The box has eight cells in a row, so column 0 of row 1 is position 8, the ninth match. The
    // odd numbers from 1001 on reach 1017 there.
    EXPECT_EQ(numberAt(CdSymbolSelector.GetSymbolIndex(0, 1, 4)), 1017);   // the ninth of column E
    EXPECT_EQ(numberAt(CdSymbolSelector.GetSymbolIndex(1, 0, 5)), 1003);
    // Row 1, column 2 is the eleventh place, but column F has only ten symbols.
    EXPECT_EQ(CdSymbolSelector.GetSymbolIndex(2, 1, 5), -1);
    // Column A offers no symbol to pick, even though its bit is set in all 30.
    EXPECT_EQ(CdSymbolSelector.GetSymbolIndex(0, 0, 0), -1);
    EXPECT_EQ(ColumnBit(1), 64);
    EXPECT_EQ(ColumnBit(7), 1);
}

TEST_F(CdProject, ColourGoesTo56AfterColour54)
{
    // The table is built anew so that the places are known: colour 54 is at index 1, and the new
    // entry has to come at index 2, before 12.
    Kmd->ColorList.Clear();
    for (int n : {1, 54, 12})
        Kmd->ColorList.Add(MakeColorString(QStringLiteral("c%1").arg(n), n, 0, 0, 0, 100, false, 100));
    // Of the three symbols in colour 12, numbers 101 and 5000 change and 25000 does not; 6000
    // starts in colour 1 and shows that only colour 12 is replaced.
    AddCd(101, 0, 12);
    AddCd(5000, 0, 12);
    AddCd(25000, 0, 12);
    AddCd(6000, 0, 1);
    auto colorOf = [&](int32_t number) { return Kmd->Symbols->FindSymbol(number)->Colors[0]; };
    ChangeColorTo(false);
    ASSERT_EQ(Kmd->ColorList.Count(), 4);
    EXPECT_EQ(Kmd->ColorList.Strings(2), CdColorString(false));
    EXPECT_EQ(colorOf(101), 56);
    EXPECT_EQ(colorOf(5000), 56);
    EXPECT_EQ(colorOf(25000), 12);
    EXPECT_EQ(colorOf(6000), 1);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1356);

    // The second call finds colour 56 in place and rewrites that entry, so the table stays at four
    // instead of growing with each switch.
    ChangeColorTo(true);
    ASSERT_EQ(Kmd->ColorList.Count(), 4);
    EXPECT_EQ(Kmd->ColorList.Strings(2), CdColorString(true));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);

    // Reloaded from the file, the stored table and symbols say the same.
    TNumStringList stored;
    Kmd->LoadPStringList(stored, 9);
    ASSERT_EQ(stored.Count(), 4);
    EXPECT_EQ(stored.Strings(2), CdColorString(true));
}

TEST_F(CdProject, NothingChangesWithoutTheFirstDescriptionSymbol)
{
    // The fixture adds no description symbol by itself, so the call has nothing to recolour and
    // must leave the table alone without a message.
    const int colors = Kmd->ColorList.Count();
    ChangeColorTo(true);
    EXPECT_EQ(Kmd->ColorList.Count(), colors);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Cells A of a start, B, C and F of a control, side by side with a gap for the border.
QImage DrawStrip(int ppi)
{
    // Sizes are given for 96 dpi and scaled: at 144 the cell of 25 becomes 38 pixels and the gap
    // of 2 becomes 3.
    const int cell = SymBox::Scaled(25, ppi), gap = SymBox::Scaled(2, ppi);
    QImage image(4 * (cell + gap), cell, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(SymBox::Scaled(12, ppi));
    // Hinting would fit the letters to the pixel grid in a way that varies between systems and
    // shift the comparison with the stored picture.
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setBrush(Qt::white);
    const struct {
        int col;
        const char* ps;
    } cells[] = {{0, "|Ys|aS1"}, {1, "|Yc|a31"}, {2, "|Yc|a31"}, {5, "|Yc|a31|s2/3"}};
    for (int k = 0; k < 4; ++k)
        ControlDescriptionGrid.DrawCdCell(p, QRect(k * (cell + gap), 0, cell, cell), cells[k].col, 0, CdRows(cells[k].ps), ppi);
    return image;
}

// Antialiased edges are grey in varying degrees; a threshold in the middle reduces them to dark or
// light before pictures are compared.
bool CdDark(QRgb c) { return qGray(c) < 128; }

TEST_F(CdProject, GridCellsMatchTheirReferenceAtAnyDpi)
{
    for (int ppi : {96, 144}) {
        SCOPED_TRACE(ppi);
        const QImage image = DrawStrip(ppi);
        const QString reference = ZelkTest::FixturesFolder() + QStringLiteral("/course/cd-cells-%1.png").arg(ppi);
        // With this variable set the picture is written first and then compared with itself, so
        // such a run proves only the geometry checks below, not the likeness.
        if (qEnvironmentVariableIsSet("ZELK_WRITE_REFERENCES"))
            image.save(reference);
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        // Must hold before pixels are compared: a reference that could not be loaded has size 0 by
        // 0 and fails here.
        ASSERT_EQ(expected.size(), image.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += CdDark(image.pixel(x, y)) != CdDark(expected.pixel(x, y));
        // One pixel in a hundred may differ: at 96 dpi the strip has 108 * 25 = 2700 pixels, so
        // 27.
        EXPECT_LE(differing, image.width() * image.height() / 100);

        // Geometry, exact: the triangle's left side and tip, the borders.
        const int cell = SymBox::Scaled(25, ppi), gap = SymBox::Scaled(2, ppi), px3 = SymBox::Scaled(3, ppi);
        EXPECT_TRUE(CdDark(image.pixel(px3, cell / 2)));
        EXPECT_TRUE(CdDark(image.pixel(cell - SymBox::Scaled(4, ppi) - 1, cell / 2)));
        EXPECT_FALSE(CdDark(image.pixel(cell / 2, 1)));
        // The first pixel right of cells B and C, which lies in the gap: at 96 dpi B covers 27 to
        // 51 and its border is at 52. The border of C covers 79 and also 78.
        const int rightB = 2 * cell + gap, rightC = 3 * cell + 2 * gap;
        EXPECT_TRUE(CdDark(image.pixel(rightB, cell / 3)));
        EXPECT_FALSE(CdDark(image.pixel(rightB - 2 * SymBox::Scaled(1, ppi), cell / 3)));
        EXPECT_TRUE(CdDark(image.pixel(rightC, cell / 3)));   // doubled after C
        EXPECT_TRUE(CdDark(image.pixel(rightC - SymBox::Scaled(1, ppi), cell / 3)));
        // The code sits centred: its dark pixels balance about the cell's middle.
        int left = cell * 2, right = -1;
        for (int y = 0; y < cell; ++y)
            for (int x = cell + gap; x < 2 * cell + gap - 2 * gap; ++x)
                if (CdDark(image.pixel(x, y)))
                    left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left);
        EXPECT_NEAR((left + right) / 2.0, cell + gap + cell / 2.0, 2.0);
    }
    // MulDiv rounds halves away from zero, also below zero.
    const TControlDescriptionGrid& g = ControlDescriptionGrid;
    // These are the sizes left by the last pass at 144 dpi: 1 * 1.5 = 1.5 gives 2, 3 * 1.5 = 4.5
    // gives 5, and -13.5 gives -14.
    EXPECT_EQ(std::vector<int>({g.Px1, g.Px2, g.Px3, g.Px4, g.FontHeight, g.IconSize}),
              std::vector<int>({2, 3, 5, 6, -14, 33}));
}

TEST_F(CdProject, SymbolBoxCellsShowTheIconOrWhite)
{
    // Flag 64 is the bit of column 1, so this is the only symbol the box can offer there.
    PBaseSym sm = AddCd(1001, 64);
    // With all icon bits zero the whole icon has palette colour 0, so one pixel is enough to
    // recognise it.
    std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(0));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    CdSymbolSelector.CdSymbolBoxDrawCell(p, QRect(0, 0, 33, 33), 0, 0, 1, 144);
    // The second cell has no symbol left to show and must be painted white, not left in the red of
    // the image.
    CdSymbolSelector.CdSymbolBoxDrawCell(p, QRect(0, 34, 6, 6), 1, 0, 1, 144);
    p.end();
    EXPECT_EQ(CdSymbolSelector.IconSize, 33);
    EXPECT_EQ(image.pixel(32, 32), SymbolIcon::IndexToRgb(0));
    // Just right of the first cell, which ends at 32: the icon must not be painted beyond its
    // rectangle.
    EXPECT_EQ(image.pixel(35, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 37), qRgb(255, 255, 255));
}

TEST_F(CdProject, OtherObjectsAreOnlyFilled)
{
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QPainter p(&image);
    p.setBrush(Qt::white);
    // All eight columns are painted onto the same square, so a border or text drawn by any one of
    // them for a finish would darken it, unless a later fill covered it.
    for (int col = 0; col < 8; ++col)
        ControlDescriptionGrid.DrawCdCell(p, QRect(0, 0, 25, 25), col, 0, CdRows("|Yf|aF1"), 96);
    p.end();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(image.pixel(x, y), x < 25 && y < 25 ? qRgb(255, 255, 255) : qRgb(192, 192, 192)) << x << "," << y;
}

}
