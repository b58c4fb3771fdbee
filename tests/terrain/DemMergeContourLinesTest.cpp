// Merging contour pieces by height: the values visited, which pieces join,
// the emptied undo ring, one wait for the disk for the whole run and the stop
// before the work file grows too big, the optimisations on the way and the
// stop by Escape.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"
#include "document/WorkState.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemMergeContourLines.h"

namespace {

TEST(ContourMergeSteps, FirstValueAndAlternatingSteps)
{
    struct Case {
        int32_t min, max, s;
        double e;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {10100, 11500, 500, 0, {10500, 11000, 11500}},
        {1000, 1050, 12, 12.5, {1000, 1012, 1025, 1038, 1050}},
        {10000, 10500, 250, 250, {10000, 10250, 10500}},
        {10000, 10500, 0, 0, {10000}},   // no step: the first value alone
        {10600, 10500, 100, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemMergeContourLines::ContourSteps(c.min, c.max, c.s, c.e), c.values) << c.min << " " << c.s;
}

uint32_t HugeMergeWorkFile(TKmd&) { return 3900000000u; }

class ContourMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("merge.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 1000;
        SavedAct = ::Act;
        UndoAct.FileLoaded = true;
        ::Act = &UndoAct;
    }
    void TearDown() override
    {
        DemMergeContourLines::WorkFileSizeHook = nullptr;
        DemContourHooks().PeekEscapeKey = nullptr;
        UserAbort = false;
        ::Act = SavedAct;
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // A line through the given real-world points (metres).
    uint32_t Piece(int32_t sym, double heightM, std::initializer_list<std::pair<double, double>> points)
    {
        LMain.Init(sym, otLine, 0, 0);
        for (const auto& [x, y] : points)
            LMain.AddPoint(RealWorld2Zelk(x, y));
        LMain.SetHeightMeter(heightM);
        EXPECT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
        return MainObjectIndex.Index;
    }
    uint32_t LiveLines(int32_t sym, double heightM)
    {
        uint32_t n = 0;
        TZelkObject o;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            const TObjectIndex* e = Kmd->Entry(l);
            if (e && e->IsLive() && e->Sym == sym && Kmd->GetObject(l, o, false) &&
                o.GetHeightCentiMeter() == int32_t(heightM * 100))
                ++n;
        }
        return n;
    }
    TDemMergeContourLines Merger(int32_t min, int32_t max, int32_t interval)
    {
        TDemMergeContourLines m;
        m.MinimalContour = min;
        m.MaximalContour = max;
        m.ContourInterval100 = interval;
        m.symbolNumberArray = {101000};
        return m;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TAct UndoAct;
    TAct* SavedAct = nullptr;
};

TEST_F(ContourMerge, JoinsPiecesOfEachValueOnly)
{
    const uint32_t before = Piece(101000, 105, {{0, 0}, {5, 0}});   // before the contours: left alone
    Piece(101000, 105, {{5, 0}, {10, 0}});
    Piece(101000, 105, {{10, 0}, {15, 0}});
    Piece(101000, 101, {{0, 10}, {5, 10}});     // 101 m is no 5 m value
    Piece(101000, 101, {{5, 10}, {10, 10}});
    Piece(101000, 110, {{0, 20}, {5, 20}});     // a value with one piece
    Piece(101000, 110, {{0, 30}, {5, 30}, {5, 35}, {0, 30}});   // closed pieces stay
    Piece(101000, 110, {{0, 30}, {-5, 30}});
    Piece(102000, 115, {{0, 40}, {5, 40}});     // another symbol
    Piece(102000, 115, {{5, 40}, {10, 40}});
    ASSERT_NE(UndoAct.LastUndo, 0);   // the appends were recorded
    TDemMergeContourLines m = Merger(101, 120, 500);
    m.nIndexBeforeCreatingContours = before;
    DemMergeContourLines::MergeContourLines(m);
    EXPECT_EQ(m.MinimalContour, 10100);   // centimetres once started
    EXPECT_EQ(LiveLines(101000, 105), 2u);   // the old piece and the two new ones joined
    EXPECT_EQ(LiveLines(101000, 101), 2u);
    EXPECT_EQ(LiveLines(101000, 110), 3u);
    EXPECT_EQ(LiveLines(102000, 115), 2u);
    EXPECT_EQ(UndoAct.LastUndo, 0);
    EXPECT_EQ(UndoAct.ActUndo, UndoAct.FirstUndo);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Every value merged ends with a flush of the work file; the disk is
// waited for once for the whole run, not once a value.
TEST_F(ContourMerge, WaitsForTheDiskOnceForAllValues)
{
    for (const double h : {105.0, 110.0, 115.0, 120.0}) {
        Piece(101000, h, {{0, h}, {5, h}});
        Piece(101000, h, {{5, h}, {10, h}});
    }
    const Platform::TFileHandle work = Kmd->WorkFile.File.iFileHandle;
    int syncs = 0;
    Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
        syncs += x.Op == Platform::TFileFaultOp::Flush && x.Handle == work;
        return -1;
    });
    {
        const auto unhook = qScopeGuard([] { Platform::SetFileFaultHook({}); });
        TDemMergeContourLines m = Merger(100, 120, 500);
        DemMergeContourLines::MergeContourLines(m);
    }
    for (const double h : {105.0, 110.0, 115.0, 120.0})
        EXPECT_EQ(LiveLines(101000, h), 1u) << h;
    EXPECT_EQ(syncs, 1);
}

TEST_F(ContourMerge, StopsBeforeTheWorkFileGrowsTooBig)
{
    Piece(101000, 105, {{5, 0}, {10, 0}});
    Piece(101000, 105, {{10, 0}, {15, 0}});
    DemMergeContourLines::WorkFileSizeHook = HugeMergeWorkFile;
    TDemMergeContourLines m = Merger(100, 110, 500);
    DemMergeContourLines::MergeContourLines(m);
    EXPECT_EQ(LiveLines(101000, 105), 2u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(QStringLiteral("File is too big"))) << text.toStdString();
    EXPECT_EQ(UndoAct.LastUndo, 0);
    EXPECT_EQ(UndoAct.ActUndo, UndoAct.FirstUndo);
}

// Sizes the merge reads from the work file, call by call (the last one
// repeats), and how many times it asked.
std::vector<uint32_t> MergeSizes;
size_t MergeSizeCalls = 0;
uint32_t ListedMergeWorkFile(TKmd&)
{
    const size_t i = std::min(MergeSizeCalls++, MergeSizes.size() - 1);
    return MergeSizes[i];
}

// Above the limit, the file is optimised only once more than the limit has
// been written since the merge began or the last optimisation: the size is
// read at the start, once per value and once more after each optimisation.
TEST_F(ContourMerge, OptimisesOnTheWayOnlyAfterTheLimitWasWrittenAgain)
{
    constexpr uint32_t big = 900000000u, limit = DemMergeContourLines::OptimizeOnTheWaySize;
    ASSERT_EQ(limit, 858993459u);
    const struct {
        uint32_t grown;
        size_t calls;
    } cases[] = {{limit, 6}, {limit + 1, 7}};
    for (const auto& c : cases) {
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->IsLive())
                Kmd->DeleteObject(l);
        for (const double h : {105.0, 110.0, 115.0})
            for (int i = 0; i < 102; ++i)
                Piece(101000, h, {{i * 5.0, h}, {i * 5.0 + 5, h}});
        // The start, 100 m, 105 m, 110 m (optimised when grown past the
        // limit: m > 100 were joined at 105 m), the read after it, 115 m and
        // 120 m.
        MergeSizes = {big, big, big, big + c.grown};
        MergeSizeCalls = 0;
        DemMergeContourLines::WorkFileSizeHook = ListedMergeWorkFile;
        TDemMergeContourLines m = Merger(100, 120, 500);
        m.OptimizeThisFileAfterMerging = true;
        DemMergeContourLines::MergeContourLines(m);
        DemMergeContourLines::WorkFileSizeHook = nullptr;
        EXPECT_EQ(MergeSizeCalls, c.calls) << c.grown;
        for (const double h : {105.0, 110.0, 115.0})
            EXPECT_EQ(LiveLines(101000, h), 1u) << h;
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Escape between two values: the values joined stay joined, the rest are
// left as they were, and the flag stays for the caller.
TEST_F(ContourMerge, EscapeStopsBetweenTwoValues)
{
    for (const double h : {105.0, 115.0}) {
        Piece(101000, h, {{0, h}, {5, h}});
        Piece(101000, h, {{5, h}, {10, h}});
    }
    int looks = 0;
    DemContourHooks().PeekEscapeKey = [&looks] {
        if (++looks == 3)   // at 110 m, after 105 m was joined
            UserAbort = true;
    };
    TDemMergeContourLines m = Merger(100, 120, 500);
    m.OptimizeThisFileAfterMerging = true;
    DemMergeContourLines::MergeContourLines(m);
    EXPECT_TRUE(UserAbort);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(LiveLines(101000, 105), 1u);
    EXPECT_EQ(LiveLines(101000, 115), 2u);
}

}
