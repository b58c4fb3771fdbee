// Recording map objects from real-time GPS positions on a map in UTM 32N:
// lines from the walked positions with pause and draft, points at the
// current or averaged position, continuing a selected line, and undo.
#include <gtest/gtest.h>

#include "devices/GpsImportFixture.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsRecording.h"
#include "document/Undo.h"
#include "settings/Settings.h"

using namespace GpsImportTest;
using GpsRealTime::RealTimeData;
using GpsRealTime::Recording;

namespace GpsRecordingTest {

// Recording works on program-wide state: the fix, the recording data, the edit object LMain, the
// selected index and the settings. Both SetUp and TearDown therefore reset or restore that state,
// so that neither a half-recorded line nor a rule reaches the next test.
class GpsRecording : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        GpsRealTime::ResetRealTimeData();
        GpsRealTime::Fix.GpsError = GpsOk;
        // The values are read before the lines below overwrite them, and they fill Saved by
        // position: Filter, Dgps, Sat, Hdop must keep the order of the struct's members.
        Saved = {Filter, GpsDgpsSetting, GpsMin4SatSetting, GpsHdopSetting};
        Filter = false;
        GpsDgpsSetting = GpsMin4SatSetting = GpsHdopSetting = 0;
        // The hook keeps the first vertex index passed with each draft drawing. It captures the
        // fixture, so TearDown has to replace the hooks before the fixture is destroyed.
        GpsRealTime::RecordingHooks().XorDraft = [this](uint32_t first) { Drafts.push_back(first); };
        ObjectIteration::DeselectAllObjects();
        LMain.nItem = 0;
        // With no selected index and an empty LMain, a start click begins a new line; the
        // continuation test fills both again on purpose.
        MainObjectIndex = TMainObjectIndex();
    }
    void TearDown() override {
        GpsRealTime::RecordingHooks() = GpsRealTime::TRecordingHooks();
        GpsRealTime::ResetRealTimeData();
        Filter = Saved.Filter;
        GpsDgpsSetting = Saved.Dgps;
        GpsMin4SatSetting = Saved.Sat;
        GpsHdopSetting = Saved.Hdop;
        LMain.nItem = 0;
        TGpsImportFixture::TearDown();
    }
    void Activate(int32_t sym) {
        TSymbols& s = *Kmd->Symbols;
        s.ActSym = s.FindSymbol(sym);
        ASSERT_NE(s.ActSym, nullptr);
        s.SymIndex = 0;
    }
    // The i-th position of a walk north-east: 10 m east and 5 m north a step
    // (the 0th lies on the map's origin).
    static TPoint Walk(int i) {
        RealTimeData().UpdateGpsMark(E0 + 10.0 * i, N0 + 5.0 * i, 400);
        return RealTimeData().GpsPoint;
    }
    // Only the first nItem entries of Poly are vertices, so the copy stops there and not at the
    // end of the vector.
    static std::vector<TPoint> Vertices(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }
    std::vector<uint32_t> Drafts;
    struct {
        bool Filter;
        int32_t Dgps, Sat, Hdop;
    } Saved{};
};

}

using namespace GpsRecordingTest;

TEST_F(GpsRecording, ALineFromThePositionBeforeStartWithAGapForThePause) {
    Activate(LineSym);
    // This position arrives before the start click and is still expected as the first vertex: the
    // start takes over the position that is current.
    const TPoint before = Walk(1);
    GpsRealTime::StartGpsMeasurementBtnClick();
    EXPECT_EQ(RealTimeData().GpsStatus, 18);
    const TPoint a = Walk(2), b = Walk(3);
    // Positions 4 and 5 arrive during the pause and are dropped. The line then runs straight from
    // position 3 to position 6, which gives the four vertices 1, 2, 3 and 6.
    GpsRealTime::PauseGpsMeasurementBtnClick(true);
    EXPECT_EQ(RealTimeData().GpsStatus, 22);
    Walk(4);
    Walk(5);
    GpsRealTime::PauseGpsMeasurementBtnClick(false);
    EXPECT_EQ(RealTimeData().GpsStatus, 18);
    const TPoint c = Walk(6);
    GpsRealTime::StopGpsMeasurementBtnClick();
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Sym, LineSym);
    EXPECT_EQ(made[0].Otp, otLine);
    EXPECT_EQ(Vertices(made[0]), (std::vector<TPoint>{before, a, b, c}));
    EXPECT_FALSE(Recording().IsLineOrAreaMeasured);
    EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects(), 1u);
    // One undo step takes it away again.
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
}

TEST_F(GpsRecording, UnderTwoVerticesNothingIsStoredAndRecordingEnds) {
    Activate(AreaSym);
    GpsRealTime::StartGpsMeasurementBtnClick();
    Walk(1);
    // SetUp cleared the current position, so the start click had nothing to take over and the
    // single vertex comes from Walk(1).
    ASSERT_EQ(LMain.nItem, 1u) << "no position before the start";
    GpsRealTime::StopGpsMeasurementBtnClick();
    EXPECT_TRUE(Made().empty());
    // A further position after the stop must leave the edit object empty, which shows that
    // recording has ended and not merely that nothing was stored.
    Walk(2);
    EXPECT_EQ(LMain.nItem, 0u);
}

TEST_F(GpsRecording, PositionsFailingTheSaveRuleAddNoVertex) {
    Activate(LineSym);
    GpsRealTime::StartGpsMeasurementBtnClick();
    Walk(1);
    // Three satellites fail the four-satellite rule, so Walk(2) is dropped. GpsnSat stays at 3 for
    // Walk(3), which is accepted because the rule is off again; positions 1 and 3 make the two
    // vertices.
    GpsMin4SatSetting = 1;
    GpsRealTime::Fix.GpsnSat = 3;
    Walk(2);
    GpsMin4SatSetting = 0;
    Walk(3);
    GpsRealTime::StopGpsMeasurementBtnClick();
    ASSERT_EQ(Made().size(), 1u);
    EXPECT_EQ(Made()[0].nItem, 2u);
}

TEST_F(GpsRecording, TheDraftShowsTheLastThousandVertices) {
    Activate(LineSym);
    GpsRealTime::StartGpsMeasurementBtnClick();
    for (int i = 1; i <= 1500; ++i)
        Walk(i);
    ASSERT_EQ(LMain.nItem, 1500u);
    ASSERT_FALSE(Drafts.empty());
    // The hook gets the index of the first vertex to draw: 1500 recorded less the 1000 shown is
    // 500. The limit concerns the drawing alone, as the stored line keeps all 1500 vertices.
    EXPECT_EQ(Drafts.back(), 500u);
    EXPECT_EQ(Drafts.back() + GpsRealTime::MaxDraftVertices, LMain.nItem);
    GpsRealTime::StopGpsMeasurementBtnClick();
    ASSERT_EQ(Made().size(), 1u);
    EXPECT_EQ(Made()[0].nItem, 1500u);
}

TEST_F(GpsRecording, CornerVerticesOnePerStartClickWhateverTheRules) {
    Activate(LineSym);
    // With this vertex type each start click adds the current position as a corner, so three
    // clicks give three vertices without any position update. Two satellites would fail the rule
    // switched on below, yet the clicks still count.
    Recording().VertexType = 1;
    GpsMin4SatSetting = 1;
    GpsRealTime::Fix.GpsnSat = 2;
    for (int i = 1; i <= 3; ++i) {
        RealTimeData().GpsPoint = TPoint{i * 25600, i * 12800};
        GpsRealTime::StartGpsMeasurementBtnClick();
    }
    ASSERT_EQ(LMain.nItem, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(LMain.IsCornerFlag(i));
    // The rule is lifted before the stop, so what is tested under it is the clicks and not the
    // storing.
    GpsMin4SatSetting = 0;
    GpsRealTime::StopGpsMeasurementBtnClick();
    EXPECT_EQ(Made().size(), 1u);
}

TEST_F(GpsRecording, APointAtTheMeanOfTheCollectedPositions) {
    Activate(PointSym);
    struct Case { const char* what; std::vector<int32_t> collected; int32_t current, expected; };
    // The mean of 100, 101 and 103 is 101.33, and the point lands on the whole step 101, that is
    // 101 * 256. The current position, 500, counts only when nothing was collected.
    const Case cases[] = {
        {"three positions", {100, 101, 103}, 500, 101},
        {"one position: that one", {100}, 500, 100},
        {"none: the current one", {}, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t x : c.collected) {
            RealTimeData().GpsPoint = TPoint{x * 256, 7 * 256};
            RealTimeData().GpsPointZ = x * 256;
            GpsRealTime::AddGpsPositionBtnClick();
        }
        RealTimeData().GpsPoint = TPoint{c.current * 256, 7 * 256};
        RealTimeData().GpsPointZ = 0;
        // The cases share one map, so the count is taken before each click and the new point is
        // the last object.
        const size_t before = Made().size();
        // For a point symbol the start click stores the object at once; no stop follows.
        GpsRealTime::StartGpsMeasurementBtnClick();
        const std::vector<TZelkObject> made = Made();
        ASSERT_EQ(made.size(), before + 1);
        EXPECT_EQ(made.back().Otp, otPoint);
        EXPECT_EQ(made.back().Poly[0].x, c.expected * 256);
        EXPECT_EQ(made.back().Poly[0].y, 7 * 256);
        // Heights are averaged as they are: 1/256 mm.
        int64_t z = 0;
        for (int32_t x : c.collected)
            z += x * 256;
        // Unlike x, the height isn't brought to a multiple of 256: 304 * 256 / 3 = 25941.33 gives
        // 25941. With nothing collected the current height, set to 0 above, is expected, and the
        // division by zero is avoided.
        EXPECT_EQ(made.back().Height, c.collected.empty() ? 0 : int32_t(std::llround(double(z) / double(c.collected.size()))));
        // The collected positions are used up by the click; otherwise they would enter the mean of
        // the next case.
        EXPECT_TRUE(Recording().AveragePositions.empty());
    }
}

TEST_F(GpsRecording, ASelectedLineOfTheSymbolIsContinued) {
    Activate(LineSym);
    GpsRealTime::StartGpsMeasurementBtnClick();
    Walk(1);
    Walk(2);
    GpsRealTime::StopGpsMeasurementBtnClick();
    ASSERT_EQ(Made().size(), 1u);
    const uint32_t l = Kmd->nIndex;
    // Selected and in the edit object, as the editing tools leave it.
    ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
    ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
    // Continuing relies on the three together: the line is selected, LMain holds its vertices, and
    // MainObjectIndex names the object to save over.
    MainObjectIndex.Index = l;
    GpsRealTime::StartGpsMeasurementBtnClick();
    EXPECT_TRUE(Recording().Continue);
    const TPoint c = Walk(3);
    GpsRealTime::StopGpsMeasurementBtnClick();
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u) << "saved over, not appended";
    // The current position at the second start is still that of Walk(2), the line's last vertex.
    // It isn't added twice, so two old vertices and one new one make three.
    ASSERT_EQ(made[0].nItem, 3u);
    EXPECT_EQ(made[0].Poly[2], c);
}
