// IofSetBuilder.h — small symbol sets of the IOF standards, built record by
// record in a map of their own, with a palette that gives every colour group.
#pragma once
#include <functional>
#include <vector>

#include "SymbolBuilder.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Symbols.h"

namespace IofTest {

// Colour numbers; each falls into the group it is named after.
enum Col : int16_t {
    Black = 1, Brown, Blue, LightBlue, DarkGreen, MiddleGreen, LightGreen, Yellow, LightYellow, White, Purple,
    DarkGreenBlack, MiddleBrown, LightBrown, LightGray, DarkGray, Olive,
};

inline void AddPalette(TKmd* kmd)
{
    struct C { Col n; double c, m, y, k; };
    const C palette[] = {
        {Black, 0, 0, 0, 100}, {Brown, 0, 56, 100, 18}, {Blue, 100, 0, 0, 0}, {LightBlue, 40, 0, 0, 0},
        {DarkGreen, 76, 0, 91, 0}, {MiddleGreen, 50, 0, 70, 0}, {LightGreen, 20, 0, 40, 0}, {Yellow, 0, 27, 79, 0},
        {LightYellow, 0, 10, 40, 0}, {White, 0, 0, 0, 0}, {Purple, 0, 100, 0, 0}, {DarkGreenBlack, 76, 0, 91, 40},
        {MiddleBrown, 0, 30, 50, 10}, {LightBrown, 0, 20, 30, 10}, {LightGray, 0, 0, 0, 30}, {DarkGray, 0, 0, 0, 60},
        {Olive, 30, 20, 60, 0},
    };
    for (const C& c : palette)
        kmd->Colors->InsertColor(kmd->ColorList.Count(),
                                 MakeColorString(QStringLiteral("c%1").arg(int(c.n)), c.n, c.c, c.m, c.y, c.k, false, 100));
}

using SymTest::Elt;
inline const Elt Dot(int16_t color, int16_t diameter = 30) { return {seDot, color, 0, diameter, {{0, 0}}}; }
inline const Elt Stroke(int16_t color, int vertices = 2)
{
    Elt e{seLine, color, 10, 0, {}};
    for (int i = 0; i < vertices; ++i)
        e.points.push_back({i * 50, (i % 2) * 50});
    return e;
}
inline const Elt Patch(int16_t color) { return {seArea, color, 0, 0, {{0, 0}, {50, 0}, {50, 50}}}; }

// A line record; tweak sets the fields the builder leaves 0.
inline PBaseSym Line(int32_t n, int16_t color, int16_t width, const std::function<void(TLineSym&)>& tweak = {},
                     const std::vector<std::vector<Elt>>& groups = {}, int16_t nPrimSym = 1)
{
    PBaseSym sm = SymTest::Make(SymTest::LineSymbol(n, color, width, groups, nPrimSym));
    if (tweak)
        tweak(*static_cast<PLineSym>(sm));
    return sm;
}
inline void Dashes(TLineSym& l, int16_t length, int16_t gap, int16_t secGap = 0)
{
    l.MainLength = length;
    l.MainGap = gap;
    l.SecGap = secGap;
}
inline PBaseSym Point(int32_t n, const std::vector<Elt>& elts) { return SymTest::Make(SymTest::PointSymbol(n, elts)); }
// An area record filled with fill (-1 unfilled).
inline PBaseSym Area(int32_t n, int16_t fill, const std::function<void(TAreaSym&)>& tweak = {},
                     const std::vector<Elt>& structure = {})
{
    PBaseSym sm = SymTest::Make(SymTest::AreaSymbol(n, structure));
    auto* a = static_cast<PAreaSym>(sm);
    if (fill >= 0) {
        a->FillOn = 1;
        a->FillColor = fill;
    }
    if (!structure.empty()) {
        a->StructMode = 1;
        a->StructWidth = a->StructWidth ? a->StructWidth : 100;
        a->StructHeight = 100;
    }
    if (tweak)
        tweak(*a);
    return sm;
}
inline void Hatched(TAreaSym& a, int16_t color, int16_t width, int16_t dist)
{
    a.HatchMode = 1;
    a.HatchColor = color;
    a.HatchLineWidth = width;
    a.HatchDist = dist;
}

inline void Add(TKmd* kmd, PBaseSym sm)
{
    Symbols::CheckSymbol(sm);
    ASSERT_NE(Symbols::AppendSymbol(kmd, sm), 0);
}

enum class Standard { Isom2000, Isom2017, Issom2007, Issprom2019_1, Issprom2019_2, SkiO, Mtbo2010, Mtbo2022, Other };

inline void DoubleLine(TLineSym& l)
{
    l.DblMode = 1;
    l.DblFlags = 1;
    l.DblWidth = 40;
    l.DblFillColor = MiddleBrown;
    l.DblLeftWidth = l.DblRightWidth = 10;
    l.DblLeftColor = l.DblRightColor = Black;
}

// About a dozen symbols that make a set of the standard; the scale the
// standard needs is the caller's.
inline void AddStandardSet(TKmd* kmd, Standard s)
{
    if (s != Standard::Other)
        Add(kmd, Line(101000, Brown, 14));
    Add(kmd, Line(102000, Brown, 25));
    Add(kmd, Line(201000, Black, 35));
    Add(kmd, Area(301500, Blue));
    Add(kmd, Area(405000, White));
    Add(kmd, Area(406000, LightGreen));
    switch (s) {
    case Standard::Isom2017:
        Add(kmd, Line(104000, Brown, 25));
        Add(kmd, Line(503000, Black, 35));
        break;
    case Standard::Isom2000:
        Add(kmd, Point(104000, {Stroke(Brown)}));
        Add(kmd, Line(503000, Black, 35));
        break;
    case Standard::Issom2007:
        Add(kmd, Line(506001, Black, 0, DoubleLine));
        Add(kmd, Line(513000, Black, 35));
        break;
    case Standard::Issprom2019_1:
    case Standard::Issprom2019_2:
        Add(kmd, Line(506001, Black, 0, DoubleLine));
        Add(kmd, Line(513000, Black, 35, {}, {{Patch(Black)}}));
        if (s == Standard::Issprom2019_2)
            Add(kmd, Area(512300, LightBrown));
        break;
    case Standard::SkiO:
        Add(kmd, Line(801000, DarkGreen, 30));
        Add(kmd, Line(802000, DarkGreen, 60));
        break;
    case Standard::Mtbo2010:
        Add(kmd, Line(831000, Black, 30));
        break;
    case Standard::Mtbo2022:
        Add(kmd, Line(815000, Black, 30));
        break;
    case Standard::Other:
        break;
    }
    Add(kmd, Line(705000, Purple, 35));
    Add(kmd, Point(301001, {Dot(Blue)}));
}

// Opens new maps in a folder of their own and frees them after the test.
class Maps {
public:
    ~Maps()
    {
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        for (TKmd*& kmd : Opened)
            ReleaseMap(kmd);
    }
    TKmd* Open(double scale = 15000)
    {
        const QString file = folder.File(QStringLiteral("m%1.kmd").arg(Opened.size()));
        EXPECT_TRUE(WriteNewMapFile(file, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, false, false, kmd, true));
        Opened.push_back(kmd);
        AddPalette(kmd);
        kmd->ScaleCs->MapScale = scale;
        return kmd;
    }
    TKmd* OpenSet(Standard s, double scale = 15000)
    {
        TKmd* kmd = Open(scale);
        AddStandardSet(kmd, s);
        return kmd;
    }
    ZelkTest::TTempFolder folder;
    std::vector<TKmd*> Opened;
};

}
