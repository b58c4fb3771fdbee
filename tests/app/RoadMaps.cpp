/*
 * Fills one scratch map with colours, symbols, a grid of objects and the playground, then writes
 * it out in the current and older versions and as a damaged copy. Maps() runs Make() once and
 * hands the same result to each caller. Objects are built one at a time in the global LMain and
 * then appended to the map, so a new object must be started before points are added. All content
 * is computed from symbol and object indexes by remainders, which makes each run the same and lets
 * CellCentre() and SymbolOfObject() tell tests what lies where. The order in Make() matters:
 * objects name symbols, symbols name colours, and area symbols name line symbols.
 */
#include "app/RoadMaps.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert9.h"
#include "document/Files.h"
#include "document/OlderVersionWriter.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapCoordinate.h"
#include "document/OldMapWriter8.h"
#include "document/View.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace RoadMaps {

namespace {

constexpr int SymbolsPerType = 48;            // 7 types: 336 symbols
constexpr uint32_t Objects = 21000;
// The grid is 150 columns by 140 rows of 4 mm cells, 600 by 560 mm, so this origin centres it on
// zero. A change to Objects, Columns or CellMm moves that centre.
constexpr int32_t OriginX = -300 * Mm, OriginY = -280 * Mm;
constexpr int32_t U = 256;                   // map units in 0.01 mm

struct TColorRow { const char* Name; int C, M, Y, K; };
const TColorRow ColorRows[] = {
    {"Black", 0, 0, 0, 100},      {"Brown", 0, 56, 100, 18},  {"Blue", 100, 0, 0, 0},
    {"Green 100%", 76, 0, 91, 0}, {"Green 60%", 46, 0, 55, 0}, {"Green 30%", 23, 0, 27, 0},
    {"Yellow", 0, 27, 79, 0},     {"Yellow 50%", 0, 14, 40, 0}, {"Light blue", 30, 0, 0, 0},
    {"Grey", 0, 0, 0, 50},        {"Purple", 35, 85, 0, 0},    {"White", 0, 0, 0, 0},
};
constexpr int ColorCount = int(std::size(ColorRows));

// Numbers stay distinct between types while n is below 100. Type 2 with n = 4 gives 205 * 1000 + 1
// = 205001.
int32_t SymbolNumber(int type, int n) { return (100 * type + n + 1) * 1000 + (n % 3) * 1; }

// A 22 × 22 icon: a shape of the symbol's type in one of the icon colours
// on white, so no two neighbouring icons look alike.
void PaintIcon(TBaseSym* sm, int type, int n)
{
    std::memset(sm->IconBits, 255, sizeof sm->IconBits);
    const uint8_t ink = uint8_t((type * 17 + n * 5) % 120);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            // Offsets are taken from pixel 11, 11. For the dot, the squared radius grows from 16
            // to 32 over five symbols and then starts again.
            const int dx = x - 11, dy = y - 11;
            bool on = false;
            switch (type) {
            case stPointSym: on = dx * dx + dy * dy <= 16 + n % 5 * 4; break;
            case stLineSym: on = std::abs(dy - dx / 2) <= 1 + n % 2; break;
            // Even n gives a solid block; odd n leaves out the pixels whose x + y divides by
            // three, which makes a diagonal pattern.
            case stAreaSym: on = std::abs(dx) < 9 && std::abs(dy) < 7 && (n % 2 == 0 || (x + y) % 3); break;
            case stRectSym: on = (std::abs(dx) == 8 && std::abs(dy) <= 6) || (std::abs(dy) == 6 && std::abs(dx) <= 8); break;
            default: on = (y == 6 || y == 15) ? x > 3 && x < 18 : (x == 10 || x == 11) && y > 6 && y < 16; break;
            }
            if (on)
                sm->IconBits[y * 22 + x] = ink;
        }
}

using ZelkTest::TSymbolElement;
using ZelkTest::TSymbolRecordBuilder;

// Both coordinates are multiples of 256, so their low bytes are zero. P(60, -40) is 0.6 mm right
// and 0.4 mm down from the symbol's origin.
TPoint P(int32_t xHundredths, int32_t yHundredths) { return TPoint{xHundredths * U, yHundredths * U}; }

// Point symbols: dots, circles, lines and areas in turn, some rotating with the map.
std::vector<uint8_t> PointRecord(int n, int32_t number)
{
    TSymbolRecordBuilder b(stPointSym, number);
    // Colour numbers start at 1 and match the c + 1 that Make() gives the rows of ColorRows, so n
    // = 12 comes back to colour 1.
    const int16_t col = int16_t(1 + n % ColorCount);
    switch (n % 5) {
    case 0: b.Add({seDot, col, 0, int16_t(60 + 10 * (n % 7)), {P(0, 0)}}); break;
    case 1: b.Add({seCircle, col, int16_t(12 + n % 4 * 3), int16_t(80 + 5 * (n % 9)), {P(0, 0)}}); break;
    case 2: b.Add({seLine, col, 18, 0, {P(-60, -40), P(0, 60), P(60, -40)}}); break;
    case 3: b.Add({seArea, col, 0, 0, {P(-50, -50), P(50, -50), P(50, 50), P(-50, 50)}}); break;
    default:
        b.Add({seArea, int16_t(1 + (n + 3) % ColorCount), 0, 0, {P(-40, -40), P(40, -40), P(0, 50)}});
        b.Add({seCircle, col, 10, 120, {P(0, 0)}});
        b.Add({seLine, 1, 8, 0, {P(-60, 0), P(60, 0)}, 0});
        break;
    }
    // This refers to the builder's own bytes. Returning by value copies them out before the
    // builder is destroyed, so the return type must not become a reference.
    std::vector<uint8_t>& bytes = b.Finish();
    if (n % 3 == 0)
        reinterpret_cast<TBaseSym*>(bytes.data())->Flags |= 1;   // rotates with the map
    return bytes;
}

// Line symbols: solid, dashed, with secondary gaps, double lines of each
// mode, decorated with the five element groups, framed, ends in every style.
std::vector<uint8_t> LineRecord(int n, int32_t number)
{
    TSymbolRecordBuilder b(stLineSym, number);
    // Eight variants over 48 symbols give six of each. Colour, width and style repeat at other
    // periods, so the symbols of one variant still differ.
    const int v = n % 8;
    if (v == 5 || v == 6) {
        b.Add(lgPrimary, {seDot, 1, 0, 50, {P(0, 0)}});
        b.Add(lgSecondary, {seLine, 2, 10, 0, {P(0, -30), P(0, 30)}});
        b.Add(lgCorner, {seCircle, 3, 8, 60, {P(0, 0)}});
        b.Add(lgStart, {seArea, 4, 0, 0, {P(-30, -30), P(30, -30), P(0, 40)}});
        b.Add(lgEnd, {seDot, 1, 0, 80, {P(0, 0)}});
    }
    // The elements have to be added before Finish(). After it, the line's own fields are written
    // in place through a pointer into the finished bytes.
    std::vector<uint8_t>& bytes = b.Finish();
    auto* l = reinterpret_cast<TLineSym*>(bytes.data());
    l->LineColor = int16_t(1 + n % ColorCount);
    l->LineWidth = int16_t(v == 4 ? 0 : 10 + 5 * (n % 9));
    l->LineStyle = int16_t(n % 3);
    switch (v) {
    case 1: l->MainLength = 200; l->EndLength = 100; l->MainGap = 40; break;
    case 2: l->MainLength = 300; l->EndLength = 150; l->MainGap = 50; l->SecGap = 25; break;
    // Dividing by 8 steps the mode from one symbol of this variant to the next: n = 3, 11, 19 and
    // 27 get modes 1, 2, 3 and 4, and n = 35 starts again at 1.
    case 3: l->DblMode = uint16_t(1 + n / 8 % 4); l->DblFlags = 1; l->DblWidth = 60; l->DblFillColor = 7;
            l->DblLeftColor = 1; l->DblRightColor = 1; l->DblLeftWidth = 12; l->DblRightWidth = 12;
            l->DblLength = 200; l->DblGap = 40; break;
    case 4: l->DblMode = 1; l->DblLeftWidth = 15; l->DblLeftColor = 2; break;   // left side only
    case 5: l->nPrimSym = 1; l->MainLength = 400; l->EndLength = 200; l->UseSymbolFlags = 15; break;
    // The decoration mode steps the same way: n = 6, 14 and 22 get 0, 1 and 2.
    case 6: l->nPrimSym = 2; l->PrimSymDist = 60; l->MainLength = 500; l->EndLength = 250; l->MainGap = 30;
            l->UseSymbolFlags = uint8_t(8 | (n & 7)); l->DecMode = uint16_t(n / 8 % 3); break;
    case 7: l->FrColor = 12; l->FrWidth = l->LineWidth + 20; l->FrStyle = 1; break;
    default: break;
    }
    return bytes;
}

// Area symbols: fills, single and crossed hatches, structures (aligned,
// shifted, irregular), with and without a border line.
std::vector<uint8_t> AreaRecord(int n, int32_t number, int32_t borderNumber)
{
    TSymbolRecordBuilder b(stAreaSym, number);
    // The remainder by 6 has the same parity as n, so choices made by n % 2 below are fixed for
    // each variant. Variant 3 has a dot with structure mode 2, variant 4 a circle with mode 1 and
    // the irregular distances.
    const int v = n % 6;
    if (v == 3 || v == 4)
        b.Add({n % 2 ? seDot : seCircle, int16_t(1 + n % ColorCount), 8, 40, {P(0, 0)}});
    std::vector<uint8_t>& bytes = b.Finish();
    auto* a = reinterpret_cast<TAreaSym*>(bytes.data());
    a->FillOn = v != 2 ? 1 : 0;
    a->FillColor = int16_t(1 + (n + 4) % ColorCount);
    // Variant 1 is hatch mode 2 over a fill, variant 2 is hatch mode 1 with the fill turned off,
    // so hatches are covered both on a fill and alone.
    if (v == 1 || v == 2) {
        a->HatchMode = int16_t(1 + n % 2);
        a->HatchColor = int16_t(1 + n % ColorCount);
        a->HatchLineWidth = 15;
        a->HatchDist = 60;
        a->HatchAngle1 = int16_t(450 + 100 * (n % 4));
        a->HatchAngle2 = -450;
    }
    if (v == 3 || v == 4) {
        a->StructMode = uint8_t(1 + n % 2);
        a->StructDraw = uint8_t(n % 2);
        a->StructWidth = 120;
        a->StructHeight = 100;
        a->StructAngle = int16_t(n % 3 * 150);
        if (v == 4) {
            a->StructIrregularVarX = 20;
            a->StructIrregularVarY = 15;
            a->StructIrregularMinDist = 40;
        }
    }
    // The second condition spreads borders over the other variants: n = 7 is a hatched area with a
    // border, n = 28 a structured one. The number refers to a line symbol that must already be in
    // the map when Store() runs.
    if (v == 5 || n % 7 == 0) {
        a->BorderOn = 1;
        a->BorderSym = borderNumber;
    }
    return bytes;
}

// Text and layout text symbols: fonts, sizes, weights, alignments, tabs,
// lines below, every framing mode.
std::vector<uint8_t> TextRecord(int type, int n, int32_t number)
{
    TSymbolRecordBuilder b(uint8_t(type), number);
    std::vector<uint8_t>& bytes = b.Finish();
    auto* t = reinterpret_cast<TTextSym*>(bytes.data());
    static const char* const fonts[] = {"Arial", "Liberation Sans", "Liberation Serif", "DejaVu Sans"};
    TextToShortString(t->FontName, 32, QString::fromLatin1(fonts[n % 4]));
    t->FontColor = int16_t(1 + n % ColorCount);
    t->FontSize = int16_t(60 + 10 * (n % 12));
    t->Weight = n % 3 == 0 ? 700 : 400;
    t->Italic = n % 4 == 1 ? 1 : 0;
    t->CharSpace = int16_t(n % 5);
    t->WordSpace = 100;
    // Runs through 0 to 11: the first part steps with each symbol, the second with every fourth.
    // For n = 6 it is 2 + 4 = 6, and n = 12 starts again at 0.
    t->Alignment = int16_t(n % 4 + (n / 4 % 3) * 4);
    t->LineSpace = 120;
    t->ParaSpace = int16_t(n % 2 * 50);
    t->IndentFirst = int16_t(n % 3 * 20);
    t->nTabs = int16_t(n % 3);
    // Only the first nTabs entries are set. With n = 2 there are two tabs, at 1000 and 2000.
    for (int i = 0; i < t->nTabs; ++i)
        t->Tabs[i] = 1000 * (i + 1);
    if (n % 5 == 2) {
        t->LBOn = 1;
        t->LBColor = 2;
        t->LBWidth = 10;
        t->LBDist = 20;
    }
    // Mode 0 leaves the frame fields as the builder made them; the other three modes share one set
    // of sizes.
    t->FrMode = uint8_t(n % 4);
    if (t->FrMode) {
        t->FrColor = int16_t(1 + (n + 6) % ColorCount);
        t->FrWidth = 20;
        t->FrLeft = t->FrRight = t->FrTop = t->FrBottom = 30;
        t->FrOfX = t->FrOfY = 15;
    }
    return bytes;
}

std::vector<uint8_t> LineTextRecord(int n, int32_t number)
{
    TSymbolRecordBuilder b(stLineTextSym, number);
    std::vector<uint8_t>& bytes = b.Finish();
    auto* t = reinterpret_cast<TLTextSym*>(bytes.data());
    // Font and weight both follow the parity of n, so each of the two fonts appears in one weight
    // here, while italic follows n % 3 and varies within both.
    TextToShortString(t->FontName, 32, n % 2 ? QStringLiteral("Liberation Sans") : QStringLiteral("Arial"));
    t->FontColor = int16_t(1 + n % ColorCount);
    t->FontSize = int16_t(70 + 10 * (n % 8));
    t->Weight = n % 2 ? 700 : 400;
    t->Italic = n % 3 == 0 ? 1 : 0;
    t->WordSpace = 100;
    t->CharSpace = int16_t(n % 4 * 5);
    t->Alignment = int16_t(n % 4);
    t->FrMode = uint8_t(n % 3);
    if (t->FrMode) {
        t->FrColor = 12;
        t->FrWidth = 25;
        t->FrOfX = t->FrOfY = 10;
    }
    return bytes;
}

std::vector<uint8_t> RectRecord(int n, int32_t number)
{
    TSymbolRecordBuilder b(stRectSym, number);
    std::vector<uint8_t>& bytes = b.Finish();
    auto* r = reinterpret_cast<TRectSym*>(bytes.data());
    r->LineColor = int16_t(1 + n % ColorCount);
    r->LineWidth = int16_t(10 + 5 * (n % 6));
    r->Radius = int16_t(n % 3 * 50);
    r->LineStyle = int16_t(n % 2);
    // Half the frames get a grid. Remainder 2 gives flags 3 and font size 120, remainder 3 gives
    // flags 7 and font size 0.
    if (n % 4 >= 2) {
        r->GridFlags = uint16_t(1 | (n % 4 == 3 ? 6 : 2));
        r->CellWidth = 500;
        r->CellHeight = 400;
        r->UnNumCells = int16_t(n % 3);
        r->FontSize = int16_t(n % 2 ? 0 : 120);
    }
    return bytes;
}

// Stores one record: icon, description, tree groups, status and favourites.
bool Store(TKmd* kmd, std::vector<uint8_t> bytes, int type, int n)
{
    PBaseSym sm = SymFromBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    if (!sm)
        return false;
    // Indexed by the type constant, so the words must stand in the order of those constants, with
    // a filler at 0.
    static const char* const kinds[] = {"", "Point", "Line", "Area", "Text", "Layout text", "Line text", "Frame"};
    sm->SetDescription(QStringLiteral("%1 symbol %2").arg(QLatin1String(kinds[type])).arg(n + 1));
    PaintIcon(sm, type, n);
    sm->SymbolTreeGroup[0] = uint16_t(type);
    if (n % 6 == 5)
        sm->SymbolTreeGroup[1] = uint16_t(10 + n % 4);
    // Picks n = 4, 15, 26 and 37, so four symbols of each type become favourites.
    if (n % 11 == 4)
        sm->AddToSymbolFavorites();
    // The last symbols of each type protected and hidden: their objects lie
    // at the far end of the map, away from the clicks of the road test.
    if (n == SymbolsPerType - 2)
        sm->Status = 1;
    if (n == SymbolsPerType - 1)
        sm->Status = 2;
    sm->PreferredDrawingTool = uint8_t(n % 4);
    // A symbol that fails the check has not been handed to the map, so it is freed here.
    if (!Symbols::CheckSymbol(sm)) {
        FreeSym(sm);
        return false;
    }
    // The border is looked up in the map by its number. This is why the line symbols go in first,
    // and why the call stands before the append.
    Symbols::CopyBorderLineInfoToAreaSymbol(kmd, sm);
    return Symbols::AppendSymbol(kmd, sm) != 0;
}

bool AddSymbols(TKmd* kmd)
{
    // Line symbols first: area symbols name some of them as their border.
    const int order[] = {stLineSym, stPointSym, stAreaSym, stTextSym, stMultiTextSym, stLineTextSym, stRectSym};
    for (int type : order)
        for (int n = 0; n < SymbolsPerType; ++n) {
            const int32_t number = SymbolNumber(type, n);
            std::vector<uint8_t> bytes;
            switch (type) {
            case stPointSym: bytes = PointRecord(n, number); break;
            case stLineSym: bytes = LineRecord(n, number); break;
            // The remainder by 8 picks one of the first eight line symbols, which are the eight
            // variants of LineRecord(). Area symbol 11 is bordered by line symbol 3, a double
            // line.
            case stAreaSym: bytes = AreaRecord(n, number, SymbolNumber(stLineSym, n % 8)); break;
            case stTextSym:
            case stMultiTextSym: bytes = TextRecord(type, n, number); break;
            case stLineTextSym: bytes = LineTextRecord(n, number); break;
            default: bytes = RectRecord(n, number); break;
            }
            if (!Store(kmd, std::move(bytes), type, n))
                return false;
        }
    return true;
}

// The n-th usable symbol of a type for object k: the protected and hidden
// ones only in the last rows.
int SymbolIndexFor(uint32_t k)
{
    const bool lastRows = k >= Objects - 2 * TRoadMaps::Columns;
    return lastRows ? int(k / 10 % SymbolsPerType) : int(k / 10 % (SymbolsPerType - 2));
}

// Offsets are in hundredths of a millimetre from the cell's centre. A cell reaches 200 each way,
// so the offsets used below, at most 150, stay inside it. Clearing the low byte leaves room for
// the point flags that are combined into x or y later.
TPoint RoadMapsAt(uint32_t k, int32_t dxHundredths, int32_t dyHundredths)
{
    const TPointMm c = CellCentre(k);
    return TPoint{(c.x + dxHundredths * U) & ~0xFF, (c.y + dyHundredths * U) & ~0xFF};
}

// The last digit of k chooses the kind of object. The table in SymbolOfObject() repeats this
// choice, so a change to the cases has to be made there too.
bool AppendObject(TKmd* kmd, uint32_t k)
{
    const int n = SymbolIndexFor(k);
    const int kind = int(k % 10);
    static const QString names[] = {QStringLiteral("Hill"), QStringLiteral("Brook"), QStringLiteral("Old mill"),
                                    QStringLiteral("Birch\tmoor"), QStringLiteral("Stone ridge")};
    const QString& name = names[k % 5];
    switch (kind) {
    case 0:
        // The angle starts at -1800 and rises by 100 with k % 36, so object 10 gets 1000 - 1800 =
        // -800.
        LMain.Init(SymbolNumber(stPointSym, n), otPoint, 0, int16_t((k % 36) * 100 - 1800));
        LMain.AddPoint(RoadMapsAt(k, 0, 0));
        break;
    case 1:
    case 8:
        LMain.Init(SymbolNumber(stLineSym, n), otLine, 0, 0);
        // Seven points zigzag from -140 to 130 in steps of 45. The term with k % 7 lifts the whole
        // line by up to 30, so neighbouring lines are not alike.
        for (int i = 0; i < 7; ++i)
            LMain.AddPoint(RoadMapsAt(k, -140 + 45 * i, (i % 2 ? 60 : -60) + int32_t(k % 7) * 5));
        // Kind 8 is the same zigzag with points 1 and 2 turned into the control points of a curve
        // from point 0 to point 3, then a corner at 4 and a dash point at 5. The curve flags
        // belong in x, the other two in y.
        if (kind == 8) {
            LMain.Poly[1].x |= Bez1Flag;
            LMain.Poly[2].x |= Bez2Flag;
            LMain.Poly[4].y |= CornerFlag;
            LMain.Poly[5].y |= DashFlag;
        }
        break;
    case 2:
    case 9:
        LMain.Init(SymbolNumber(stAreaSym, n), otArea, 0, 0);
        // The first corner is repeated at the end to close the ring.
        for (TPoint p : {RoadMapsAt(k, -150, -130), RoadMapsAt(k, 150, -130), RoadMapsAt(k, 150, 130), RoadMapsAt(k, -150, 130), RoadMapsAt(k, -150, -130)})
            LMain.AddPoint(p);
        if (kind == 9) {
            // A hole has no object of its own: its points follow the outer ring in the same list,
            // and the flag on its first point marks where it begins. It is closed by repeating
            // that corner, this time without the flag.
            TPoint h = RoadMapsAt(k, -50, -50);
            h.y |= HoleFlag;
            LMain.AddPoint(h);
            for (TPoint p : {RoadMapsAt(k, 50, -50), RoadMapsAt(k, 50, 50), RoadMapsAt(k, -50, 50), RoadMapsAt(k, -50, -50)})
                LMain.AddPoint(p);
        }
        break;
    case 3:
        LMain.NewTextObject(SymbolNumber(stTextSym, n), RoadMapsAt(k, -120, 0), name);
        break;
    case 4:
        // Formatted text goes on a text symbol, as the program makes it: on a
        // layout text symbol it would draw in the colour of a wrong symbol.
        LMain.Init(SymbolNumber(stTextSym, n), otFormattedText, 0, 0);
        for (TPoint p : {RoadMapsAt(k, -150, -120), RoadMapsAt(k, 150, -120), RoadMapsAt(k, 150, 120), RoadMapsAt(k, -150, 120)})
            LMain.AddPoint(p);
        LMain.Text = name + QStringLiteral("\r\nsecond line");
        break;
    case 5:
        LMain.Init(SymbolNumber(stLineTextSym, n), otLineText, 0, 0);
        for (TPoint p : {RoadMapsAt(k, -150, -40), RoadMapsAt(k, 0, 30), RoadMapsAt(k, 150, -40)})
            LMain.AddPoint(p);
        LMain.Text = name;
        break;
    case 6:
        LMain.Init(SymbolNumber(stRectSym, n), otRectangle, 0, 0);
        for (TPoint p : {RoadMapsAt(k, -150, -120), RoadMapsAt(k, 150, -120), RoadMapsAt(k, 150, 120), RoadMapsAt(k, -150, 120)})
            LMain.AddPoint(p);
        break;
    default: {
        // Graphic objects of the four kinds, and now and then a layout object.
        const int g = int(k / 10 % 5);
        // 490 is a multiple of 10, so objects 7, 497, 987 and so on all fall in this case. The
        // value of g differs between them (0, 4, 3), so layout objects also come in several
        // shapes.
        const bool layout = k % 490 == 7;
        static const uint8_t kinds[] = {otLine, otArea, otCircle, otDot, otLine};
        LMain.Init(layout ? symLayoutObject : symGraphicObject, kinds[g], 0, 0);
        if (kinds[g] == otLine)
            for (TPoint p : {RoadMapsAt(k, -140, 0), RoadMapsAt(k, -40, 90), RoadMapsAt(k, 60, -90), RoadMapsAt(k, 140, 0)})
                LMain.AddPoint(p);
        else if (kinds[g] == otArea)
            for (TPoint p : {RoadMapsAt(k, -120, -120), RoadMapsAt(k, 120, -120), RoadMapsAt(k, 0, 120), RoadMapsAt(k, -120, -120)})
                LMain.AddPoint(p);
        else
            LMain.AddPoint(RoadMapsAt(k, 0, 0));
        LMain.Col = 1 + int32_t(k % ColorCount);
        LMain.LineWidth = int16_t(10 + k % 5 * 10);
        LMain.DiamFlags = int16_t(100 + k % 4 * 50);
        break;
    }
    }
    // Gives a string with a tab in it to objects 3, 100, 197 and so on. As 97 shares no factor
    // with 10, these fall on all ten kinds.
    if (k % 97 == 3)
        LMain.ObjectString = QStringLiteral("note\tn%1").arg(k);
    // Stores what LMain holds now, so the object must be complete by this point.
    return kmd->AppendObject(0, 0, 1, false, false);
}

TPoint AtMm(int32_t x, int32_t y) { return TPoint{x * Mm, y * Mm}; }

// The playground's objects, on symbols that draw plainly: a filled area, a
// solid line, a dot and a text of the first symbols of their types.
bool AppendPlayground(TKmd* kmd, TPlayground& g)
{
    // The westernmost playground object starts at 340 mm, and the grid ends at 300 mm, so clicks
    // here meet no grid object.
    constexpr int32_t X = TPlayground::CentreXMm, Y = TPlayground::CentreYMm;
    // Stores LMain and notes the new object's number, which is the map's object count right after
    // the append. After a failure the ok && before each later call skips it, and the remaining
    // numbers stay 0.
    auto append = [&](uint32_t& index) {
        if (!kmd->AppendObject(0, 0, 1, false, false))
            return false;
        index = kmd->nIndex;
        return true;
    };
    LMain.Init(SymbolNumber(stAreaSym, 0), otArea, 0, 0);
    for (TPoint p : {AtMm(X - 30, Y + 10), AtMm(X - 20, Y + 10), AtMm(X - 20, Y + 20), AtMm(X - 30, Y + 20),
                     AtMm(X - 30, Y + 10)})
        LMain.AddPoint(p);
    bool ok = append(g.Area);
    LMain.Init(SymbolNumber(stLineSym, 0), otLine, 0, 0);
    LMain.AddPoint(AtMm(X - 12, Y + 15));
    LMain.AddPoint(AtMm(X + 8, Y + 15));
    ok = ok && append(g.Line);
    LMain.Init(SymbolNumber(stPointSym, 0), otPoint, 0, 0);
    LMain.AddPoint(AtMm(X + 18, Y + 15));
    ok = ok && append(g.Point);
    LMain.NewTextObject(SymbolNumber(stTextSym, 1), AtMm(X + 28, Y + 15), QStringLiteral("Crag"));
    ok = ok && append(g.Text);
    // Three dots 5 mm apart, at 345, 350 and 355 mm, lie 30 mm below the other objects, so a
    // rectangle can take them in alone. Point symbol 5 is a dot again, as 5 % 5 is 0.
    for (int i = 0; i < 3; ++i) {
        LMain.Init(SymbolNumber(stPointSym, 5), otPoint, 0, 0);
        LMain.AddPoint(AtMm(X - 25 + 5 * i, Y - 15));
        ok = ok && append(g.Row[i]);
    }
    return ok;
}

bool WriteCurrent(TKmd* kmd, const QString& fileName)
{
    // The copy is taken from the work file, so pending changes have to be flushed and the new name
    // put in the header before it is made.
    kmd->FlushWork();
    QFile::remove(fileName);
    return kmd->SaveFileNameInHeader(fileName) && kmd->WorkFile.CopyTo(fileName);
}

// Versions 8 and 6 have no writer in the program: the readers' byte-level
// writer gives them colours, point and text symbols and a few hundred
// objects of each old kind.
bool WriteVersion8(int version, const QString& fileName)
{
    using namespace ZelkTest;
    TOldMapWriter8 w(version);
    for (int c = 0; c < 6; ++c) {
        TColor8 col;
        col.Number = int16_t(c + 1);
        // Percentages are doubled for the old format: brown's 56, 100 and 18 become 112, 200 and
        // 36. The largest value, 200, still fits in a byte.
        col.Cyan = uint8_t(ColorRows[c].C * 2);
        col.Magenta = uint8_t(ColorRows[c].M * 2);
        col.Yellow = uint8_t(ColorRows[c].Y * 2);
        col.Black = uint8_t(ColorRows[c].K * 2);
        col.Name = QByteArray(ColorRows[c].Name);
        w.Colors.push_back(col);
    }
    for (int s = 0; s < 20; ++s) {
        TOldSymbol8 point(1, int16_t(1010 + 10 * s), 376);
        point.Put16(TOldSymbol8::Part(796), 3);
        point.Put16(TOldSymbol8::Part(800), 4);
        // Stays within the six colours written above.
        point.Put16(TOldSymbol8::Part(804), int16_t(1 + s % 6));
        point.Put16(TOldSymbol8::Part(808), int16_t(60 + 5 * s));
        point.Put16(TOldSymbol8::Part(810), 1);
        point.SetDescription("Point " + QByteArray::number(s));
        point.SetIconBytes(uint8_t(s * 5));
        w.Symbols.push_back(point.B);
    }
    TOldSymbol8 text(4, 4010, 588);
    text.PutShortString(TOldSymbol8::Part(796), "Arial");
    text.Put16(TOldSymbol8::Part(830), 100);
    text.SetDescription("Name");
    w.Symbols.push_back(text.B);
    for (int k = 0; k < 600; ++k) {
        TObject8 o;
        // Thirty columns and twenty rows, 4 mm apart: object 31 lies at 4, 4 mm.
        const int32_t x = (k % 30) * 4 * Mm, y = (k / 30) * 4 * Mm;
        switch (k % 4) {
        // The symbol must be one of the twenty numbers written above, 1010 to 1200 in steps of 10.
        // Object 44 gives 11 and so symbol 1120. Lines and areas have no symbols in these maps and
        // carry -2 in its place.
        case 0: o.Sym = int16_t(1010 + 10 * (k / 4 % 20)); o.Otp = 1; o.Coords = {{x, y}}; o.Ang = int16_t(k % 36 * 10); break;
        case 1: o.Sym = -2; o.Otp = 2; o.Coords = {{x, y}, {x + Mm, y + 2 * Mm}, {x + 3 * Mm, y}}; break;
        case 2: o.Sym = -2; o.Otp = 3; o.Coords = {{x, y}, {x + 3 * Mm, y}, {x + 3 * Mm, y + 3 * Mm}, {x, y}}; break;
        default: o.Sym = 4010; o.Otp = 4; o.Coords = {{x, y}}; o.Text8 = "Marsh " + QByteArray::number(k); break;
        }
        w.Objects.push_back(o);
    }
    return w.WriteTo(fileName);
}

// Bytes of the map overwritten in its middle and its last tenth cut.
bool WriteDamaged(const QString& source, const QString& fileName)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    // The middle is measured before the cut. A map of 1,000,000 bytes is overwritten from 500,000
    // to 504,095 and then shortened to 900,000. The second loop condition keeps the writing inside
    // a very small file.
    const qsizetype middle = bytes.size() / 2;
    for (qsizetype i = 0; i < 4096 && middle + i < bytes.size(); ++i)
        bytes[middle + i] = char(0xA5 ^ (i * 31));
    bytes.truncate(bytes.size() * 9 / 10);
    QFile out(fileName);
    // Comparing the count catches a partial write, such as on a full disk.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// The step that failed, for the report.
QString& Failure()
{
    static QString step;
    return step;
}

// Passes ok through and keeps the name of the first failed step only, since later failures may
// just follow from it.
bool Step(bool ok, const char* what)
{
    if (!ok && Failure().isEmpty())
        Failure() = QString::fromLatin1(what);
    return ok;
}

TRoadMaps Make()
{
    TRoadMaps maps;
    // Static, so that the folder outlives this call: QTemporaryDir deletes its files when it is
    // destroyed, and the tests open them later.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/roadmaps-XXXXXX"));
    if (!folder.isValid())
        return maps;
    maps.Folder = folder.path();
    const QString scratch = folder.filePath(QStringLiteral("scratch.kmd"));
    TKmd* kmd = nullptr;
    // The early returns leave All empty, which is how Maps() recognises a failure.
    if (!WriteNewMapFile(scratch, false) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return maps;
    // The converters below are given no map, only a version and a file name, so the scratch map
    // has to be the current one while they run. The caller's map is put back at the end.
    TKmd* const before = CurrentKmd;
    SetCurrentKmd(kmd);
    bool ok = true;
    for (int c = 0; c < ColorCount; ++c) {
        int32_t number = c + 1;
        const TColorRow& r = ColorRows[c];
        ok = ok && kmd->AddColorTop(QStringLiteral("%1\tn%2\tc%3\tm%4\ty%5\tk%6")
                                        .arg(QLatin1String(r.Name)).arg(c + 1).arg(r.C).arg(r.M).arg(r.Y).arg(r.K),
                                    number);
    }
    kmd->ScaleCs->MapScale = 10000;
    kmd->ScaleCs->SaveDataInParameterStrings();
    ok = Step(ok, "colours") && Step(AddSymbols(kmd), "symbols");
    // Stops at the first object that fails.
    for (uint32_t k = 0; ok && k < Objects; ++k)
        ok = Step(AppendObject(kmd, k), "objects");
    ok = ok && Step(AppendPlayground(kmd, maps.Playground), "playground");
    // It opens on the playground, with the tenth symbol active.
    kmd->View->Offset = AtMm(TPlayground::CentreXMm, TPlayground::CentreYMm);
    kmd->View->Zoom = 2;
    kmd->Symbols->SymIndex = 9;
    const bool open = MapIsOpen;
    MapIsOpen = true;   // the view is stored of an open map only
    ok = ok && Step(kmd->SaveViewInParameterStrings(), "view");
    MapIsOpen = open;
    // Appended before WriteCurrent(), so the note is in the current file and in the damaged copy
    // made from it.
    kmd->AppendParString(QStringLiteral("Road map\nA map of every symbol type and object kind."), 1061, 0);
    maps.Current = folder.filePath(QStringLiteral("forest.kmd"));
    ok = ok && Step(WriteCurrent(kmd, maps.Current), "current version");
    // Both counts are read while the map is still open, and they include the playground.
    maps.SymbolCount = kmd->Symbols->SymList.Count();
    maps.ObjectCount = kmd->nIndex;
    maps.All.push_back({QStringLiteral("current"), maps.Current, 0});
    // The older versions the program writes itself; what they cannot hold
    // they report in a form nobody reads here.
    auto& form = Convert12::MessageFormHook();
    const auto keptForm = form;
    form = [](const QString&, const QString&, int) {};
    for (int version : {12, 11, 10, 9}) {
        const QString file = folder.filePath(QStringLiteral("forest-v%1.kmd").arg(version));
        const bool written = version == 12   ? Convert12::MakeZelk12File(12, file)
                             : version == 11 ? Convert11::MakeZelk11File(11, file)
                                             : Convert9::MakeZelk9_10File(uint8_t(version), file);
        ok = ok && Step(written, "older version");
        maps.All.push_back({QString::number(version), file, version});
    }
    form = keptForm;
    for (int version : {8, 6}) {
        const QString file = folder.filePath(QStringLiteral("old-v%1.kmd").arg(version));
        ok = ok && Step(WriteVersion8(version, file), "version 8 or 6");
        maps.All.push_back({QString::number(version), file, version});
    }
    maps.Damaged = folder.filePath(QStringLiteral("damaged.kmd"));
    ok = ok && Step(WriteDamaged(maps.Current, maps.Damaged), "damaged copy");
    maps.All.push_back({QStringLiteral("damaged"), maps.Damaged, 0});
    // The current map is switched back before the scratch map is released, so the current pointer
    // does not refer to a released map.
    SetCurrentKmd(before);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    // One failed step discards the whole list, so tests do not run on half a set of maps.
    if (!ok)
        maps.All.clear();
    return maps;
}

}  // namespace

// Cells fill a row from the west, then go on to the next row north. Object 151 is in column 1 of
// row 1, so its centre is at -300 + 4 + 2 = -294 mm and -280 + 4 + 2 = -274 mm.
TPointMm CellCentre(uint32_t k)
{
    const int32_t cell = TRoadMaps::CellMm * Mm;
    return {OriginX + int32_t(k % TRoadMaps::Columns) * cell + cell / 2,
            OriginY + int32_t(k / TRoadMaps::Columns) * cell + cell / 2};
}

int32_t SymbolOfObject(uint32_t k)
{
    // One entry for each case of AppendObject(), in the same order. Text stands twice because
    // formatted text also uses text symbols, and 0 marks the kind without a numbered symbol.
    // Object 12 gives the area symbol of index 1.
    static const int types[] = {stPointSym, stLineSym, stAreaSym, stTextSym, stTextSym,
                                stLineTextSym, stRectSym, 0, stLineSym, stAreaSym};
    const int type = types[k % 10];
    return type ? SymbolNumber(type, SymbolIndexFor(k)) : symGraphicObject;
}

const TRoadMaps& Maps()
{
    // The static is initialised on the first call only, and a failed attempt is kept as well, so
    // the maps are not tried again.
    static const TRoadMaps maps = [] {
        // Made once, with no box of the test before it counted.
        const size_t shown = ZelkTest::ShownBoxes().size();
        TRoadMaps m = Make();
        // What the program said goes with a failure (a full disk says so).
        if (m.All.empty())
            for (size_t k = shown; k < ZelkTest::ShownBoxes().size(); ++k)
                Failure() += QStringLiteral("\n  box: ") + ZelkTest::ShownBoxes()[k].Request.Text;
        ZelkTest::ShownBoxes().resize(shown);
        return m;
    }();
    // Stands outside the initialiser so that each test that calls this fails, not only the first.
    // The check does not end the test, so the caller goes on with an empty list.
    EXPECT_FALSE(maps.All.empty()) << "the road maps could not be written: " << Failure().toStdString();
    return maps;
}

}
