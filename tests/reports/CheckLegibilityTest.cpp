#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "reports/CheckLegibility.h"
#include "settings/Settings.h"
#include "symbols/IofSetBuilder.h"
#include "symbols/MapSymbolSemantics.h"

using namespace IofTest;
using namespace CheckLegibility;

namespace {

constexpr int32_t Mm = 25600;   // map units in 1 mm

// A set of the standard at the scale, made current; the rules' state reset.
class Legibility : public ::testing::Test {
protected:
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        MainObjectIndex = TMainObjectIndex{};
        LMain.Init(0, 0, 0, 0);
        ScaleFactor = 1;
        iActDimension = iActMinimumDimension = 0;
        CheckLegibilityMinimumDimensions = SavedSetting;
        Clock = [] { return QDateTime::currentDateTime(); };
        MapIsOpen = false;
    }
    TKmd* Open(Standard set, double scale, std::initializer_list<PBaseSym> symbols)
    {
        doc = maps.OpenSet(set, scale);
        for (PBaseSym sm : symbols)
            Add(doc, sm);
        doc->BuildSymTable();
        SetCurrentKmd(doc);
        MapIsOpen = true;
        ScaleFactor = MapSymbolSemantics::GetMinimumDimensionScaleFactor();
        return doc;
    }
    const TBaseSym* Sym(int32_t n) { return doc->Symbols->FindSymbol(n); }
    // An object in LMain through the points (mm).
    static void Make(int32_t sym, uint8_t otp, const std::vector<std::pair<double, double>>& mm)
    {
        LMain.Init(sym, otp, 0, 0);
        for (auto [x, y] : mm)
            LMain.AddPoint({int32_t(x * Mm), int32_t(y * Mm)});
    }
    uint32_t Append(int32_t sym, uint8_t otp, const std::vector<std::pair<double, double>>& mm)
    {
        Make(sym, otp, mm);
        EXPECT_TRUE(doc->AppendObject(0, 0, 1, false, false));
        return doc->nIndex;
    }
    // A square ring of side mm with its lower left corner at (x, y), holeFlag on its first point.
    static void Ring(double x, double y, double side, bool hole)
    {
        const std::pair<double, double> pts[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
        for (size_t i = 0; i < 5; ++i) {
            TPoint p{int32_t(pts[i].first * Mm), int32_t(pts[i].second * Mm)};
            if (hole && i == 0)
                p.y |= HoleFlag;
            LMain.AddPoint(p);
        }
    }

    Maps maps;
    TKmd* doc = nullptr;
    bool SavedSetting = CheckLegibilityMinimumDimensions;
};

TDrawnCounts Counts(int pieces, int symbols)
{
    return {[pieces] { return pieces; }, [symbols] { return symbols; }};
}

// The program folder the template is looked for in, put back at the end.
struct TDataFolder {
    explicit TDataFolder(const QString& path) { qputenv("ZELK_DATA_DIR", path.toUtf8()); }
    ~TDataFolder()
    {
        if (Saved.isNull())
            qunsetenv("ZELK_DATA_DIR");
        else
            qputenv("ZELK_DATA_DIR", Saved);
    }
    QByteArray Saved = qgetenv("ZELK_DATA_DIR");
};

PBaseSym FormLine() { return Line(103000, Brown, 10, [](TLineSym& l) { Dashes(l, 300, 25); }); }
PBaseSym RoundCapped(int32_t n, int16_t color, int16_t width)
{
    return Line(n, color, width, [](TLineSym& l) { l.LineStyle = 1; });
}

} // namespace

TEST_F(Legibility, LineRulesByClassScaleCapsAndCounts)
{
    struct Case {
        const char* what;
        double scale;      // ISOM 2017: 15,000 gives f = 1, 10,000 gives 1.5
        int32_t sym;
        bool closed, live;
        int pieces, symbols;
        bool has;
        int32_t minimum;
    };
    const Case cases[] = {
        {"closed form line, no cap correction", 15000, 103000, true, false, 0, 0, true, 225},
        {"closed form line at 1.5", 10000, 103000, true, false, 0, 0, true, 338},
        {"open form line, live", 15000, 103000, false, true, 0, 0, true, 231},
        {"open form line, three dashes", 15000, 103000, false, false, 3, 0, true, 231},
        {"open form line, two dashes", 15000, 103000, false, false, 2, 0, true, 281},
        {"open form line, one dash", 15000, 103000, false, false, 1, 0, true, 420},
        {"open form line, one dash at 1.5", 10000, 103000, false, false, 1, 0, true, 630},
        {"closed contour", 15000, 101000, true, false, 0, 0, true, 180},
        {"open contour has no rule", 15000, 101000, false, false, 0, 0, false, 0},
        {"earth bank with round caps", 15000, 104000, false, false, 0, 0, true, 35},
        {"earth bank with round caps at 1.5", 10000, 104000, false, false, 0, 0, true, 65},
        {"footpath, batch, two dashes: not scaled", 10000, 505000, false, false, 2, 0, true, 360},
        {"footpath, batch, one dash", 10000, 505000, false, false, 1, 0, true, 450},
        {"footpath, live, not scaled", 10000, 505000, false, true, 9, 0, true, 450},
        {"marked route, live", 15000, 707000, false, true, 0, 0, true, 450},
        {"marked route, batch: dash pattern", 10000, 707000, false, false, 0, 0, true, 2 * 400 + 100},
        {"course line has no rule", 15000, 705000, false, true, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Standard::Isom2017, c.scale,
             {FormLine(), RoundCapped(104000 + 1, Brown, 25), Line(505000, Black, 25, [](TLineSym& l) { Dashes(l, 200, 50); }),
              Line(707000, Purple, 35, [](TLineSym& l) { Dashes(l, 400, 100); })});
        // The set's own 104.000 gets the round caps.
        auto* bank = static_cast<TLineSym*>(doc->Symbols->FindSymbol(104000));
        bank->LineStyle = 1;
        const TRule r = LineRule(doc, Sym(c.sym), c.closed, c.live, Counts(c.pieces, c.symbols));
        EXPECT_EQ(r.Has, c.has);
        if (c.has) {
            EXPECT_EQ(r.Minimum, c.minimum);
        }
        SetCurrentKmd(nullptr);
    }
}

TEST_F(Legibility, LineRulesDifferBetweenSprintAndForestSets)
{
    // ISSprOM at 1:4,000 (f = 1): a cliff takes 1.10 mm; on ISOM one without round caps 0.60 mm.
    Open(Standard::Issprom2019_1, 4000, {});
    EXPECT_EQ(LineRule(doc, Sym(201000), false, true, {}).Minimum, 110);
    Open(Standard::Isom2017, 15000, {});
    EXPECT_EQ(LineRule(doc, Sym(201000), false, true, {}).Minimum, 60);
}

TEST_F(Legibility, WorkedLineCases)
{
    Open(Standard::Isom2017, 15000, {FormLine()});
    // A closed form line 2.0 mm round: too short for 2.25 mm.
    Make(103000, otLine, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}, {0, 0}});
    EXPECT_TRUE(IsShorterThanMinimumLineLength(doc, LMain, false, {}));
    EXPECT_EQ(iActMinimumDimension, 225);
    // Open, three dashes drawn: 2.30 mm is short, 2.31 is not.
    Make(103000, otLine, {{0, 0}, {2.30, 0}});
    EXPECT_TRUE(IsShorterThanMinimumLineLength(doc, LMain, false, Counts(3, 0)));
    Make(103000, otLine, {{0, 0}, {2.31, 0}});
    EXPECT_FALSE(IsShorterThanMinimumLineLength(doc, LMain, false, Counts(3, 0)));
    // Fifty points are never too short.
    LMain.Init(103000, otLine, 0, 0);
    for (int i = 0; i < 50; ++i)
        LMain.AddPoint({i * 10, 0});
    EXPECT_FALSE(IsShorterThanMinimumLineLength(doc, LMain, false, Counts(1, 0)));
    // A missing symbol is never reported.
    Make(999000, otLine, {{0, 0}, {0.1, 0}});
    EXPECT_FALSE(IsShorterThanMinimumLineLength(doc, LMain, false, {}));
}

TEST_F(Legibility, AreaRulesByClass)
{
    struct Case {
        const char* what;
        int32_t sym;
        int32_t minimum;
    };
    Open(Standard::Isom2017, 15000,
         {Area(410000, DarkGreen), Area(408000, Yellow), Area(409000, MiddleGreen), Area(501500, Black),
          Area(520000, LightGray), Area(302000, Blue), Area(709000, Purple, [](TAreaSym& a) { Hatched(a, Purple, 25, 50); }),
          Area(710900, Purple), Area(601000, Black), Area(210500, Black)});
    const Case cases[] = {
        {"dark green plain", 410000, 3025}, {"yellow plain", 408000, 3025}, {"middle green", 409000, 4900},
        {"black man-made", 501500, 2500}, {"light grey man-made", 520000, 3600}, {"hatched out-of-bounds", 709000, 90000},
        {"technical symbol", 601000, 10000}, {"black rock", 210500, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRule r = AreaRule(doc, Sym(c.sym), true);
        EXPECT_TRUE(r.Has);
        EXPECT_EQ(r.Minimum, c.minimum);
    }
    // Light green with a hatch of another group has no rule.
    Add(doc, Area(407500, LightGreen, [](TAreaSym& a) { Hatched(a, DarkGreen, 20, 60); }));
    doc->BuildSymTable();
    EXPECT_FALSE(AreaRule(doc, Sym(407500), true).Has);
    // Areas scale with f squared: 1:10,000 gives 2.25 times the size.
    Open(Standard::Isom2017, 10000, {Area(410000, DarkGreen)});
    EXPECT_EQ(AreaRule(doc, Sym(410000), true).Minimum, 6806);
}

TEST_F(Legibility, AreaHolesAndPointLimit)
{
    Open(Standard::Isom2017, 15000, {Area(410000, DarkGreen)});
    // 1 mm² is enough for dark green (0.3025 mm²) …
    LMain.Init(410000, otArea, 0, 0);
    Ring(0, 0, 1, false);
    EXPECT_FALSE(IsSmallerThanMinimumAreaSize(doc, LMain, false, {}));
    // … but a hole of 0.2 mm² in it is not.
    Ring(0.2, 0.2, std::sqrt(0.2), true);
    EXPECT_TRUE(IsSmallerThanMinimumAreaSize(doc, LMain, false, {}));
    // The live measure looks at the size alone.
    iActDimension = 8000;
    EXPECT_FALSE(IsSmallerThanMinimumAreaSize(doc, LMain, true, {}));
    // 0.5 mm² with a 0.2 mm² hole: too small.
    LMain.Init(410000, otArea, 0, 0);
    Ring(0, 0, std::sqrt(0.5), false);
    Ring(0.1, 0.1, std::sqrt(0.2), true);
    EXPECT_TRUE(IsSmallerThanMinimumAreaSize(doc, LMain, false, {}));
    // 200 points are never too small.
    LMain.Init(410000, otArea, 0, 0);
    for (int i = 0; i < 200; ++i)
        LMain.AddPoint({i, i % 2});
    EXPECT_FALSE(IsSmallerThanMinimumAreaSize(doc, LMain, false, {}));
}

TEST_F(Legibility, LiveModeColoursAndPercentage)
{
    Open(Standard::Isom2017, 15000,
         {Line(505000, Black, 25, [](TLineSym& l) { Dashes(l, 200, 50); }), RoundCapped(104001, Brown, 60)});
    auto* bank = static_cast<TLineSym*>(doc->Symbols->FindSymbol(104000));
    bank->LineStyle = 1;
    CheckLegibilityMinimumDimensions = true;
    Make(104000, otLine, {{0, 0}, {0.3, 0}});
    EXPECT_TRUE(IsMinimumDimensionSpecified());
    EXPECT_TRUE(MinimumDimensionCheckApplies());
    int factor = 100;
    EXPECT_FALSE(CheckMinimumDimensionLiveMode(30, factor));   // 0.60 - 0.25 mm needed
    EXPECT_EQ(factor, 86);
    EXPECT_TRUE(CheckMinimumDimensionLiveMode(35, factor));
    EXPECT_EQ(factor, 100);
    // A negative dimension measures the object: 0.30 mm.
    EXPECT_FALSE(CheckMinimumDimensionLiveMode(-1, factor));
    EXPECT_EQ(factor, 86);
    // Round caps as wide as the minimum: nothing to fall short of, no percentage.
    Make(104001, otLine, {{0, 0}, {0.01, 0}});
    factor = 42;
    EXPECT_TRUE(CheckMinimumDimensionLiveMode(1, factor));
    EXPECT_EQ(factor, 42);
    // No live mode on course lines or dashed 501-509 lines.
    Make(705000, otLine, {{0, 0}, {0.3, 0}});
    EXPECT_FALSE(IsMinimumDimensionSpecified());
    Make(505000, otLine, {{0, 0}, {0.3, 0}});
    EXPECT_FALSE(IsMinimumDimensionSpecified());
    // The preference off: the status bar keeps its colour.
    Make(104000, otLine, {{0, 0}, {0.3, 0}});
    CheckLegibilityMinimumDimensions = false;
    EXPECT_FALSE(MinimumDimensionCheckApplies());
}

TEST_F(Legibility, CountingDevicesCountDashesWithoutChangingTheMap)
{
    Open(Standard::Isom2017, 15000, {Line(505000, Black, 25, [](TLineSym& l) { Dashes(l, 200, 50); })});
    const uint32_t l = Append(505000, otLine, {{0, 0}, {10, 0}});
    const uint32_t before = doc->nIndex;
    const int pieces = CountDrawnLinePieces(*doc, l);
    EXPECT_GE(pieces, 3);
    EXPECT_LE(pieces, 5);
    EXPECT_EQ(CountDrawnSymbols(*doc, l), 0);
    EXPECT_EQ(doc->nIndex, before);
}

TEST_F(Legibility, RunSelectsSavesAndLeavesTheMapAsItWas)
{
    Open(Standard::Isom2017, 15000, {Area(410000, DarkGreen)});
    auto* bank = static_cast<TLineSym*>(doc->Symbols->FindSymbol(104000));
    bank->LineStyle = 0;
    const uint32_t shortBank = Append(104000, otLine, {{0, 0}, {0.3, 0}});
    const uint32_t otherShortBank = Append(104000, otLine, {{5, 0}, {5.2, 0}});
    Append(104000, otLine, {{0, 5}, {3, 5}});
    LMain.Init(410000, otArea, 0, 0);
    Ring(10, 10, 0.4, false);
    ASSERT_TRUE(doc->AppendObject(0, 0, 1, false, false));
    const uint32_t smallArea = doc->nIndex;
    LMain.Init(410000, otArea, 0, 0);
    Ring(20, 20, 3, false);
    ASSERT_TRUE(doc->AppendObject(0, 0, 1, false, false));
    // A marker object is never checked.
    Append(MarkerLineSym, otLine, {{30, 0}, {30.1, 0}});
    const uint32_t objects = doc->nIndex;
    Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };

    TOptions options;
    const TResult r = CheckLegibility::Run(options);
    EXPECT_EQ(r.ShortLines, 2u);
    EXPECT_EQ(r.SmallAreas, 1u);
    EXPECT_EQ(r.LineSelectionName, s_MinimumLineLengthConflict + QStringLiteral("_2026-03-04 05.06.07"));
    // One small area is a single selected object: saved as well.
    EXPECT_EQ(r.AreaSelectionName, s_minimumAreaSizeConflict + QStringLiteral("_2026-03-04 05.06.07"));
    ASSERT_EQ(doc->SelectionList.Count(), 2);
    const QString lines = doc->SelectionList.Strings(0);
    EXPECT_TRUE(lines.contains(QStringLiteral(";%1;%2;").arg(shortBank).arg(otherShortBank))) << lines.toStdString();
    EXPECT_TRUE(doc->SelectionList.Strings(1).contains(QStringLiteral(";%1;").arg(smallArea)));
    EXPECT_EQ(SelectedObjectCount, 0u);
    EXPECT_EQ(doc->nIndex, objects);

    // Only the selected symbols: none selected, nothing found.
    options.SelectedSymbolsOnly = true;
    const TResult none = CheckLegibility::Run(options);
    EXPECT_EQ(none.ShortLines + none.SmallAreas, 0u);
    EXPECT_EQ(doc->SelectionList.Count(), 2);
}

TEST_F(Legibility, AnAbortEndsThePassesThatFollow)
{
    Open(Standard::Isom2017, 15000, {Area(410000, DarkGreen)});
    Append(104000, otLine, {{0, 0}, {0.1, 0}});
    Append(104000, otLine, {{1, 0}, {1.1, 0}});
    LMain.Init(410000, otArea, 0, 0);
    Ring(10, 10, 0.2, false);
    ASSERT_TRUE(doc->AppendObject(0, 0, 1, false, false));
    // Escape after the first object.
    const auto saved = LongWork::Hooks().TestAbort;
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    const TResult r = CheckLegibility::Run({});
    LongWork::Hooks().TestAbort = saved;
    UserAbort = false;
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(r.ShortLines, 1u);
    EXPECT_EQ(r.SmallAreas, 0u);
    // What was found before the abort is still saved; the selection is cleared.
    EXPECT_FALSE(r.LineSelectionName.isEmpty());
    EXPECT_TRUE(r.AreaSelectionName.isEmpty());
    EXPECT_EQ(SelectedObjectCount, 0u);
}

TEST_F(Legibility, SprintSetsTakeTheirOwnValues)
{
    // ISSprOM 2019 at 1:4,000, f = 1.
    Open(Standard::Issprom2019_1, 4000,
         {Area(410000, DarkGreen), Area(408000, Yellow), Area(520000, LightGray)});
    EXPECT_EQ(AreaRule(doc, Sym(408000), true).Minimum, 5000);
    EXPECT_EQ(AreaRule(doc, Sym(520000), true).Minimum, 2500);
    EXPECT_EQ(AreaRule(doc, Sym(410000), true).Minimum, 3025);
    // 1:3,000 grows the sizes by (4/3)².
    Open(Standard::Issprom2019_1, 3000, {Area(410000, DarkGreen)});
    EXPECT_EQ(AreaRule(doc, Sym(410000), true).Minimum, 5378);
}

TEST_F(Legibility, DistancePassMarksConflictsAndSavesThem)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(998000, {Dot(Black, 30)}),
          Line(999000, Black, 10)});
    // Two 0.3 mm dots with a 0.10 mm gap, and a third 0.2 mm off them.
    Append(998000, otPoint, {{10, 10}});
    Append(998000, otPoint, {{10.4, 10}});
    Append(998000, otPoint, {{10.4, 12}});
    // Two 0.1 mm lines 0.2 mm apart over 5 mm: a 0.1 mm gap along the whole run.
    std::vector<std::pair<double, double>> lower, upper;
    for (int i = 0; i <= 10; ++i) {
        lower.push_back({i * 0.5, 0});
        upper.push_back({i * 0.5 + 0.25, 0.2});
    }
    Append(999000, otLine, lower);
    Append(999000, otLine, upper);
    // A line far from everything.
    Append(999000, otLine, {{30, 30}, {35, 30}});
    const uint32_t before = doc->nIndex;
    Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };

    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    options.MinDistanceMm = 0.15;
    const TResult r = CheckLegibility::Run(options);
    ASSERT_EQ(r.DistanceConflicts, 2u);
    EXPECT_EQ(r.DistanceSelectionName, s_MinimumDistanceConflict + QStringLiteral("_2026-03-04 05.06.07"));
    ASSERT_EQ(doc->nIndex, before + 2);
    int points = 0, lines = 0;
    for (uint32_t l = before + 1; l <= doc->nIndex; ++l) {
        TZelkObject o;
        ASSERT_TRUE(doc->GetObject(l, o, false));
        if (o.Otp == otPoint) {
            ++points;
            EXPECT_EQ(o.Sym, MarkerPointSym);
            // In the middle of the gap between the two dots.
            EXPECT_NEAR((o.Poly[0].x & CoordinateMask) / double(Mm), 10.2, 0.011);
            EXPECT_NEAR((o.Poly[0].y & CoordinateMask) / double(Mm), 10, 0.011);
        } else {
            ++lines;
            EXPECT_EQ(o.Sym, MarkerLineSym);
            EXPECT_GT(o.GetLineLength(), 100);
            for (uint32_t i = 0; i < o.nItem; ++i)
                EXPECT_NEAR((o.Poly[i].y & CoordinateMask) / double(Mm), 0.1, 0.02);
        }
    }
    EXPECT_EQ(points, 1);
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(doc->SelectionList.Count(), 1);
    EXPECT_TRUE(doc->SelectionList.Strings(0).contains(QStringLiteral(";%1;").arg(before + 1)));
    EXPECT_EQ(SelectedObjectCount, 0u);
    // The markers take the minimum distance as their width.
    EXPECT_EQ(static_cast<const TLineSym*>(Sym(MarkerLineSym))->LineWidth, 15);

    // A second run marks the same places again and never checks the markers themselves.
    // A window's undo ring for the second run.
    ZelkTest::TTempFolder undoFolder;
    auto ring = std::make_unique<TAct>();
    ring->FileLoaded = true;
    Act = ring.get();
    struct TRingBack {
        ~TRingBack()
        {
            Undo::ClearUndo();
            Undo::DeleteUndoFile();
            Act = nullptr;
        }
    } ringBack;
    ASSERT_TRUE(Undo::CreateUndoFile(undoFolder.Path()));
    Undo::ClearUndo();
    const TResult again = CheckLegibility::Run(options);
    EXPECT_EQ(again.DistanceConflicts, 2u);
    EXPECT_EQ(doc->nIndex, before + 4);
    // One undo step takes the new markers back.
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    uint32_t live = 0;
    for (uint32_t l = 1; l <= doc->nIndex; ++l)
        if (const TObjectIndex* e = doc->Entry(l); e && e->IsLive())
            ++live;
    EXPECT_EQ(live, before + 2);
}

TEST_F(Legibility, DistancePassWithoutMarkerSymbolsStopsWithAMessage)
{
    // A program folder without the template.
    ZelkTest::TTempFolder data;
    TDataFolder folder(data.Path());
    Open(Standard::Isom2017, 15000, {Point(998000, {Dot(Black, 30)})});
    Append(998000, otPoint, {{10, 10}});
    Append(998000, otPoint, {{10.4, 10}});
    Append(104000, otLine, {{0, 0}, {0.1, 0}});
    const uint32_t before = doc->nIndex;
    ZelkTest::ResetBoxes();
    TOptions options;
    options.CheckDistance = true;
    options.CheckAreaSize = false;
    const TResult r = CheckLegibility::Run(options);
    EXPECT_EQ(r.DistanceConflicts, 0u);
    EXPECT_EQ(doc->nIndex, before);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Template Check Legibility.kmd")));
    // The line pass still runs.
    EXPECT_EQ(r.ShortLines, 1u);
}

TEST_F(Legibility, DistancePassBringsItsMarkersFromTheTemplate)
{
    // The template: colour 1050 and the two marker symbols, written by our map writer.
    TKmd* tpl = maps.Open();
    tpl->Colors->InsertColor(0, MakeColorString(QStringLiteral("Marker"), 1050, 0, 100, 0, 0, false, 100));
    Add(tpl, Point(MarkerPointSym, {Dot(1050, 40)}));
    Add(tpl, Line(MarkerLineSym, 1050, 40));
    tpl->FlushWork();
    ASSERT_TRUE(tpl->SaveAllParameterStrings());
    ZelkTest::TTempFolder data;
    ASSERT_TRUE(QDir().mkpath(data.File(QStringLiteral("Templates"))));
    SetCurrentKmd(tpl);
    ASSERT_TRUE(Files::SaveFileWithName(data.File(QStringLiteral("Templates/Template Check Legibility.kmd"))));
    TDataFolder folder(data.Path());

    Open(Standard::Isom2017, 7500, {Point(998000, {Dot(Black, 30)})});
    Append(998000, otPoint, {{10, 10}});
    Append(998000, otPoint, {{10.5, 10}});
    const uint32_t before = doc->nIndex;
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    options.MinDistanceMm = 0.30;   // 0.15 mm at 1:7,500
    const TResult r = CheckLegibility::Run(options);

    EXPECT_EQ(r.DistanceConflicts, 1u);
    EXPECT_EQ(doc->nIndex, before + 1);
    ASSERT_NE(Sym(MarkerPointSym), nullptr);
    ASSERT_NE(Sym(MarkerLineSym), nullptr);
    EXPECT_EQ(static_cast<const TLineSym*>(Sym(MarkerLineSym))->LineWidth, 30);
    TOSym walk;
    ASSERT_TRUE(walk.FirstSymEltFromPointSymbol(const_cast<PBaseSym>(Sym(MarkerPointSym)), 1000));
    ASSERT_TRUE(walk.NextSymElt());
    EXPECT_EQ(walk.SymElt->stDiameter, 30);
}

// The markers and the symbols and colour the check brought for them go back
// with one Undo; Redo brings the symbols and the colour again.
TEST_F(Legibility, OneUndoTakesTheMarkersAndTheirSymbolsBack)
{
    TKmd* tpl = maps.Open();
    tpl->Colors->InsertColor(0, MakeColorString(QStringLiteral("Marker"), 1050, 0, 100, 0, 0, false, 100));
    Add(tpl, Point(MarkerPointSym, {Dot(1050, 40)}));
    Add(tpl, Line(MarkerLineSym, 1050, 40));
    tpl->FlushWork();
    ASSERT_TRUE(tpl->SaveAllParameterStrings());
    ZelkTest::TTempFolder data;
    ASSERT_TRUE(QDir().mkpath(data.File(QStringLiteral("Templates"))));
    SetCurrentKmd(tpl);
    ASSERT_TRUE(Files::SaveFileWithName(data.File(QStringLiteral("Templates/Template Check Legibility.kmd"))));
    TDataFolder folder(data.Path());

    Open(Standard::Isom2017, 15000, {Point(998000, {Dot(Black, 30)})});
    Append(998000, otPoint, {{10, 10}});
    Append(998000, otPoint, {{10.4, 10}});
    const uint32_t before = doc->nIndex;
    const int symbols = doc->Symbols->SymList.Count();
    const int colors = doc->ColorList.Count();
    ZelkTest::TTempFolder undoFolder;
    auto ring = std::make_unique<TAct>();
    ring->FileLoaded = true;
    Act = ring.get();
    struct TRingBack {
        ~TRingBack()
        {
            Undo::ClearUndo();
            Undo::DeleteUndoFile();
            Act = nullptr;
        }
    } ringBack;
    ASSERT_TRUE(Undo::CreateUndoFile(undoFolder.Path()));
    Undo::ClearUndo();
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    options.MinDistanceMm = 0.15;
    ASSERT_EQ(CheckLegibility::Run(options).DistanceConflicts, 1u);
    ASSERT_EQ(doc->nIndex, before + 1);
    ASSERT_EQ(doc->Symbols->SymList.Count(), symbols + 2);
    ASSERT_EQ(doc->ColorList.Count(), colors + 1);

    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    uint32_t live = 0;
    for (uint32_t l = 1; l <= doc->nIndex; ++l)
        if (const TObjectIndex* e = doc->Entry(l); e && e->IsLive())
            ++live;
    EXPECT_EQ(live, before);
    EXPECT_EQ(doc->Symbols->SymList.Count(), symbols);
    EXPECT_EQ(Sym(MarkerPointSym), nullptr);
    EXPECT_EQ(Sym(MarkerLineSym), nullptr);
    EXPECT_EQ(doc->ColorList.Count(), colors);
    EXPECT_FALSE(Undo::CanUndo()) << "the check was more than one undo step";
    // The table as stored in the file, not only in memory.
    TNumStringList stored;
    ASSERT_TRUE(doc->LoadPStringList(stored, ColorRecType));
    EXPECT_EQ(stored.Count(), colors);

    ASSERT_TRUE(Undo::CanRedo());
    Undo::MakeRedo();
    EXPECT_EQ(doc->Symbols->SymList.Count(), symbols + 2);
    EXPECT_EQ(doc->ColorList.Count(), colors + 1);
}

TEST_F(Legibility, DistancePassInTheCurrentViewAndAfterAnAbort)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(998000, {Dot(Black, 30)})});
    for (double at : {10.0, 40.0}) {
        Append(998000, otPoint, {{at, at}});
        Append(998000, otPoint, {{at + 0.4, at}});
    }
    Append(104000, otLine, {{0, 0}, {0.1, 0}});
    const uint32_t before = doc->nIndex;
    TOptions options;
    options.CheckDistance = true;
    options.CheckAreaSize = false;
    options.CurrentViewOnly = true;
    const LRect savedView = VisibleMapRect;
    VisibleMapRect = LRect{-Mm, -Mm, 20 * Mm, 20 * Mm};
    const TResult r = CheckLegibility::Run(options);
    VisibleMapRect = savedView;
    // Only the pair in view is marked.
    EXPECT_EQ(r.DistanceConflicts, 1u);
    ASSERT_EQ(doc->nIndex, before + 1);
    TZelkObject marker;
    ASSERT_TRUE(doc->GetObject(doc->nIndex, marker, false));
    EXPECT_LT((marker.Poly[0].x & CoordinateMask), 20 * Mm);
    EXPECT_EQ(r.ShortLines, 1u);

    // Escape in the distance pass ends the line pass too.
    options.CurrentViewOnly = false;
    const auto saved = LongWork::Hooks().TestAbort;
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    const TResult aborted = CheckLegibility::Run(options);
    LongWork::Hooks().TestAbort = saved;
    UserAbort = false;
    EXPECT_TRUE(aborted.Aborted);
    EXPECT_LE(aborted.DistanceConflicts, 1u);
    EXPECT_EQ(aborted.ShortLines, 0u);
    EXPECT_EQ(SelectedObjectCount, 0u);
}

// An Escape seen before the run (the one that ended a drawing or closed a
// menu) is forgotten: it must not stop the black image or the passes.
TEST_F(Legibility, AnEscapeFromBeforeTheRunDoesNotStopIt)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(998000, {Dot(Black, 30)})});
    for (double at : {10.0, 40.0}) {
        Append(998000, otPoint, {{at, at}});
        Append(998000, otPoint, {{at + 0.4, at}});
    }
    struct TRestore {
        LongWork::THooks Saved = LongWork::Hooks();
        bool SavedAbort = UserAbort;
        ~TRestore()
        {
            LongWork::Hooks() = Saved;
            UserAbort = SavedAbort;
        }
    } restore;
    static bool escapeSeen;
    escapeSeen = true;
    LongWork::Hooks().TestAbort = [] {
        if (escapeSeen)
            UserAbort = true;
    };
    LongWork::Hooks().ForgetAbort = [] {
        escapeSeen = false;
        UserAbort = false;
    };
    ZelkTest::ResetBoxes();
    TOptions options;
    options.CheckDistance = true;
    options.CheckAreaSize = false;
    const TResult r = CheckLegibility::Run(options);
    EXPECT_FALSE(r.Aborted);
    EXPECT_EQ(r.DistanceConflicts, 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
}

TEST_F(Legibility, DistancePassDropsBrownConflictsUnderBlackLineWork)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(997000, {Dot(Brown, 30)}),
          Line(999000, Black, 35)});
    // Two brown dot pairs 0.1 mm apart: one on a black line, one clear of it.
    Append(997000, otPoint, {{5, 5}});
    Append(997000, otPoint, {{5.4, 5}});
    Append(997000, otPoint, {{5, 15}});
    Append(997000, otPoint, {{5.4, 15}});
    Append(999000, otLine, {{0, 5}, {10, 5}});
    const uint32_t before = doc->nIndex;
    const QString exportPar = doc->ExportPar, tiffPar = doc->TiffPar;
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    const TResult r = CheckLegibility::Run(options);
    EXPECT_EQ(r.DistanceConflicts, 1u);
    ASSERT_EQ(doc->nIndex, before + 1);
    TZelkObject marker;
    ASSERT_TRUE(doc->GetObject(doc->nIndex, marker, false));
    EXPECT_NEAR((marker.Poly[0].y & CoordinateMask) / double(Mm), 15, 0.02);
    EXPECT_FALSE(BlackRaster.Loaded());
    // Drawing the black image leaves the map's export settings alone.
    EXPECT_EQ(doc->ExportPar, exportPar);
    EXPECT_EQ(doc->TiffPar, tiffPar);
}

TEST_F(Legibility, DistancePassMeasuresDashesAsDrawn)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(998000, {Dot(Black, 30)}),
          Line(999001, Black, 10, [](TLineSym& l) { Dashes(l, 300, 200); })});
    // Drawn as dashes 2-5.5 and 7.5-11 mm; one dot beside a dash, one beside
    // a gap, both 0.1 mm off the centre line's stroke.
    Append(999001, otLine, {{0, 0}, {13, 0}});
    Append(998000, otPoint, {{4, 0.3}});
    Append(998000, otPoint, {{6.5, 0.3}});
    const uint32_t before = doc->nIndex;
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    const TResult r = CheckLegibility::Run(options);
    ASSERT_EQ(r.DistanceConflicts, 1u);
    TZelkObject marker;
    ASSERT_TRUE(doc->GetObject(before + 1, marker, false));
    EXPECT_NEAR((marker.Poly[0].x & CoordinateMask) / double(Mm), 4, 0.05);
}

TEST_F(Legibility, DistancePassWorksOnACopyAndLeavesTheMapAsItWas)
{
    Open(Standard::Isom2017, 15000,
         {Point(MarkerPointSym, {Dot(1050, 40)}), Line(MarkerLineSym, Purple, 40), Point(998000, {Dot(Black, 30)}),
          Line(999000, Black, 10)});
    // A plain line of 61 points (one doubled), cut into pieces for the check:
    // dots near the segment after the first cut and near the end.
    std::vector<std::pair<double, double>> long_;
    for (int i = 0; i < 60; ++i) {
        long_.push_back({i * 0.2, 0});
        if (i == 10)
            long_.push_back({i * 0.2, 0});
    }
    Append(999000, otLine, long_);
    Append(998000, otPoint, {{5.1, 0.25}});
    Append(998000, otPoint, {{11.5, 0.25}});
    const uint32_t before = doc->nIndex;
    std::vector<TZelkObject> objects(before + 1);
    for (uint32_t l = 1; l <= before; ++l)
        ASSERT_TRUE(doc->GetObject(l, objects[l], false));
    // A copy left over from an earlier run is neither used nor removed.
    const QString leftOver = Platform::TempFolder() + QStringLiteral("/zelk_checktemp0000.~cd");
    {
        QFile f(leftOver);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    const TResult r = CheckLegibility::Run(options);
    QFile f(leftOver);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("left over"));
    f.close();
    QFile::remove(leftOver);
    EXPECT_FALSE(QFileInfo::exists(Platform::TempFolder() + QStringLiteral("/zelk_checktemp0001.~cd")));

    EXPECT_EQ(r.DistanceConflicts, 2u);
    ASSERT_EQ(doc->nIndex, before + 2);
    EXPECT_EQ(CurrentKmd, doc);
    EXPECT_TRUE(Undo::UndoEnabled);
    for (uint32_t l = 1; l <= before; ++l) {
        TZelkObject now;
        ASSERT_TRUE(doc->GetObject(l, now, false));
        EXPECT_TRUE(now.IsGeometryIdentical(objects[l])) << l;
        EXPECT_EQ(now.Sym, objects[l].Sym);
    }
    std::vector<double> xs;
    for (uint32_t l = before + 1; l <= doc->nIndex; ++l) {
        TZelkObject marker;
        ASSERT_TRUE(doc->GetObject(l, marker, false));
        xs.push_back((marker.Poly[0].x & CoordinateMask) / double(Mm));
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 5.1, 0.05);
    EXPECT_NEAR(xs[1], 11.5, 0.05);
}

TEST_F(Legibility, TheShippedTemplateBringsTheMarkers)
{
    ASSERT_TRUE(QFileInfo::exists(TemplateFileName())) << qPrintable(TemplateFileName());
    Open(Standard::Isom2017, 10000, {Point(998000, {Dot(Black, 30)})});
    Append(998000, otPoint, {{10, 10}});
    Append(998000, otPoint, {{10.4, 10}});
    TOptions options;
    options.CheckDistance = true;
    options.CheckLineLength = options.CheckAreaSize = false;
    EXPECT_EQ(CheckLegibility::Run(options).DistanceConflicts, 1u);
    const TBaseSym* marker = Sym(MarkerPointSym);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsPointSymbol());
    ASSERT_NE(Sym(MarkerLineSym), nullptr);
    TCmyk cmyk;
    EXPECT_TRUE(doc->GetColorInfo(1050, cmyk));
}
