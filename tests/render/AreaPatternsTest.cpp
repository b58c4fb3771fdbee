// Tests of area patterns on the vector devices: the PostScript pattern
// procedure and its loops, and the named pattern fills of SVG and PDF.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "VectorFixture.h"
#include "render/AreaObjects.h"
#include "render/AreaPatterns.h"
#include "render/AreaStructures.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// The expected strings below spell this value out, as the final 5 of Pat1000005 and as c5 in the
// hatch names, so changing it means changing them too.
constexpr int16_t AreaPatternsColour = 5;

// Draws area objects with one symbol through the current vector device.
struct TPatternDraw {
    TMemoryRenderDocument Doc;
    TSymbolRecord Sym;
    // With no elements the symbol has nothing to repeat as a structure, which is what the pure
    // hatch tests use.
    explicit TPatternDraw(const std::vector<TElement>& elements = {}) : Sym(stAreaSym, elements) {
        ActColor = AreaPatternsColour;
    }
    ~TPatternDraw() { CurSymbol = nullptr; }
    TAreaSym& A() { return Sym.Area(); }
    // Fills the shared CurObject by hand and runs it through DrawAreaObject. The ring must already
    // be closed, since its points are copied as they stand.
    void Draw(const std::vector<TPoint>& ring, int16_t angle = 0) {
        // Rendered again on each call, so settings changed through A() between two draws take
        // effect in the second.
        const TRenderSymbol s = Sym.Render({AreaPatternsColour});
        CurObject.Header() = TZelkObjectHeader();
        // The pattern names in the tests are built from this symbol number: 1000 appears as H100.0
        // in a hatch name.
        CurObject.Sym = 1000;
        CurObject.Otp = otArea;
        CurObject.Ang = angle;
        CurObject.Poly.assign(ring.begin(), ring.end());
        CurObject.nItem = uint32_t(ring.size());
        CurSymbol = &s;
        DrawAreaObject(Doc, 0);
        // The symbol is a local of this call, so the global pointer must not outlive it.
        CurSymbol = nullptr;
    }
};

std::vector<TPoint> AreaPatternsSquare(double x1, double y1, double x2, double y2) {
    return {Xy(x1, y1), Xy(x2, y1), Xy(x2, y2), Xy(x1, y2), Xy(x1, y1)};
}

// Returns n + 1 points, because the first is repeated to close the ring.
std::vector<TPoint> Circle(int n) {
    std::vector<TPoint> ring;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n;
        ring.push_back(Xy(50 + 40 * std::cos(a), 50 + 40 * std::sin(a)));
    }
    ring.push_back(ring.front());
    return ring;
}

// Matches prefixes, for lines that go on with coordinates or names; QStringList::count with a
// string only finds whole lines.
int CountStarting(const QStringList& lines, const QString& start) {
    int n = 0;
    for (const QString& l : lines)
        n += l.startsWith(start);
    return n;
}

}

TEST(PostScriptPattern, DefinedOnceAndStampedForEachArea) {
    TVectorFile out(odPostScript);
    TPatternDraw d({{seDot, AreaPatternsColour, 0, 100, {TPoint{0, 0}}}});
    d.A().StructMode = AreaStructures::smRectangular;
    d.A().StructDraw = AreaStructures::sdClipped;
    d.A().StructWidth = d.A().StructHeight = 1000;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20));
    d.Draw(AreaPatternsSquare(30, 0, 50, 20));
    const QStringList lines = out.Lines();
    EXPECT_EQ(lines.count("/Pat1000005{"), 1);
    EXPECT_EQ(VectorExport::PatternNameList, QStringList{"1000005"});
    // The procedure's dot sits at the pattern origin.
    const qsizetype def = lines.indexOf("/Pat1000005{");
    // The radius 50 is half the 100 given to the dot element.
    EXPECT_EQ(lines[def + 1], "0 0 50 d");
    EXPECT_EQ(lines[def + 2], "}bind def");
    EXPECT_EQ(lines.count("0 0 0  rt"), 2);
    // Both squares span 0 to 20 in y, so their row loops are identical although they lie apart in
    // x.
    EXPECT_EQ(lines.count("-1000 1000.000 3000{"), 2);   // the rows of each square
    const qsizetype loop = lines.indexOf("-1000 1000.000 3000{");
    // The row value stays on the PostScript stack during the inner loop: "1 index" copies it above
    // the column value for translate, and the closing pop removes it once the row is done.
    EXPECT_EQ(lines[loop + 1], "-1000 1000.000 3000{gsave 1 index translate Pat1000005 grestore}for");
    EXPECT_EQ(lines[loop + 2], "pop}for");
    EXPECT_EQ(lines[loop + 3], "re");   // the pattern's frame
    EXPECT_EQ(lines[loop + 4], "re");   // and the clip
}

TEST(PostScriptPattern, OffsetRowsWriteTwoLoopPairsTheSecondHalfAWidthLeft) {
    TVectorFile out(odPostScript);
    TPatternDraw d({{seDot, AreaPatternsColour, 0, 100, {TPoint{0, 0}}}});
    d.A().StructMode = AreaStructures::smOffsetRows;
    d.A().StructDraw = AreaStructures::sdClipped;
    d.A().StructWidth = d.A().StructHeight = 1000;
    d.A().StructAngle = 300;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20), 150);
    const QStringList lines = out.Lines();
    // The symbol's structure angle and the object's own angle add up: 300 + 150 = 450.
    EXPECT_TRUE(lines.contains("450 0 0  rt"));
    QStringList loops;
    for (const QString& l : lines)
        if (!l.startsWith(QLatin1String("/Pat")) && (l.endsWith(QLatin1String("{")) || l.endsWith(QLatin1String("}for"))))
            loops << l.section(u'{', 0, 0);
    // Each loop pair gives three lines, the row header, the column loop and "pop}for", so entries
    // 0 to 2 belong to the even rows and 3 to 5 to the odd ones.
    ASSERT_EQ(loops.size(), 6);
    // Even rows from an even row on, odd rows from an odd one, both two rows a step.
    const QStringList even = loops[0].split(u' '), odd = loops[3].split(u' ');
    EXPECT_EQ(even[0].toInt() % 2000, 0);
    // The remainder of a negative start is negative in C++, so a start of -1000 would give -1000
    // without abs.
    EXPECT_EQ(std::abs(odd[0].toInt()) % 2000, 1000);
    EXPECT_EQ(even[1], "2000.000");
    EXPECT_EQ(odd[1], "2000.000");
    // Entries 1 and 4 are the column loops; 500 is half the structure width of 1000.
    EXPECT_EQ(loops[4].split(u' ')[0].toInt(), loops[1].split(u' ')[0].toInt() - 500);
    EXPECT_EQ(lines.count("pop}for"), 2);
}

TEST(VectorPatternFill, PdfNamesWrapAnglesAndMissingNamesWriteNothing) {
    TVectorFile out(odPdf);
    TPatternDraw d;
    d.A().HatchMode = 1;
    d.A().HatchColor = AreaPatternsColour;
    d.A().HatchLineWidth = 10;
    d.A().HatchDist = 100;
    d.A().HatchAngle1 = 1350;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20));
    EXPECT_TRUE(out.Lines().isEmpty());   // the export defined no pattern
    // Hatch lines look the same after half a turn, so 1350 - 1800 = -450 names the same pattern.
    EXPECT_EQ(AreaPatterns::WrapPdfAngle(1350), -450);
    const QString name = VectorExport::PatternName(true, 1000, AreaPatternsColour, -450, 0, 0);
    EXPECT_EQ(name, "H100.0c5ang-450dim0t0");
    // Registers the name by hand in place of the export. The draw that follows is unchanged, so
    // the list alone decides whether anything is written.
    VectorExport::PatternNameList << name;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20));
    const QStringList lines = out.Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "/Pattern cs /H100.0c5ang-450dim0t0 scn");
    EXPECT_EQ(lines.back(), "f*");
}

TEST(VectorPatternFill, SvgSecondHatchFollowsTheFirstWithoutItsOwnCheck) {
    TVectorFile out(odSvg);
    TPatternDraw d;
    d.A().HatchMode = 2;
    d.A().HatchColor = AreaPatternsColour;
    d.A().HatchLineWidth = 10;
    d.A().HatchDist = 100;
    d.A().HatchAngle1 = 450;
    d.A().HatchAngle2 = -450;
    // Only the first hatch is registered, under its angle plus the object's: 450 + 100 = 550. The
    // second, -450 + 100 = -350, is missing from the list and still expected in the output.
    VectorExport::PatternNameList << VectorExport::PatternName(true, 1000, AreaPatternsColour, 450 + 100, 0, 0);
    d.Draw(AreaPatternsSquare(0, 0, 20, 20), 100);
    const QStringList lines = out.Lines();
    EXPECT_EQ(lines.count("<g fill=\"url(#H100.0c5ang550dim0t0)\" >"), 1);
    EXPECT_EQ(lines.count("<g fill=\"url(#H100.0c5ang-350dim0t0)\" >"), 1);
    EXPECT_EQ(lines.count("<path "), 2);
}

TEST(VectorPatternFill, LargePiecesAreSplitBeforeAnyPatternIsWritten) {
    TVectorFile out(odPdf);
    TPatternDraw d;
    d.A().HatchMode = 1;
    d.A().HatchColor = AreaPatternsColour;
    d.A().HatchLineWidth = 10;
    d.A().HatchDist = 100;
    VectorExport::PatternNameList << VectorExport::PatternName(true, 1000, AreaPatternsColour, 0, 0, 0);
    std::vector<TPoint> ring = Circle(1499);
    TDPoly piece(ring.begin(), ring.end());
    // The closed ring has 1500 points, too many for one piece. The call must refuse before
    // writing, or the caller's split would follow a half-written fill.
    EXPECT_FALSE(AreaPatterns::DrawVectorAreaPart(d.A(), piece, int32_t(ring.size())));
    EXPECT_TRUE(out.Lines().isEmpty());
    d.Draw(ring);
    const QStringList lines = out.Lines();
    EXPECT_GE(lines.count("/Pattern cs /H100.0c5ang0dim0t0 scn"), 2);
    // Each piece's fill holds at most 1,024 points.
    int points = 0;
    // A "scn" line starts a new count and "f*" ends it. Whatever stands between counts as a point,
    // so the limit leaves room for one extra line.
    for (const QString& l : lines) {
        if (l.endsWith(QLatin1String(" scn"))) {
            points = 0;
        } else if (l == "f*") {
            EXPECT_LE(points, 1025);
        } else {
            ++points;
        }
    }
}

TEST(VectorPatternFill, IrregularStructuresWithoutHatchAreDrawnElementByElement) {
    TVectorFile out(odSvg);
    TPatternDraw d({{seDot, AreaPatternsColour, 0, 100, {TPoint{0, 0}}}});
    d.A().StructMode = AreaStructures::smRectangular;
    d.A().StructDraw = AreaStructures::sdCentreInside;
    d.A().StructWidth = d.A().StructHeight = 500;
    d.A().StructIrregularVarX = 50;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20));
    const QStringList lines = out.Lines();
    EXPECT_GT(CountStarting(lines, "<circle "), 4);
    EXPECT_EQ(CountStarting(lines, "<g fill=\"url("), 0);
    // With a hatch as well, the structure needs its pattern name.
    d.A().HatchMode = 1;
    d.A().HatchColor = AreaPatternsColour;
    d.A().HatchLineWidth = 10;
    d.A().HatchDist = 100;
    d.Draw(AreaPatternsSquare(0, 0, 20, 20));
    // The circles of the first draw were taken by the earlier Lines() call, so this sees the
    // second draw only. No name was registered, hence neither hatch nor structure appears.
    EXPECT_TRUE(out.Lines().isEmpty());
}
