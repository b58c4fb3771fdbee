// Crop objects: each object type against a rectangle, a chosen line or area
// and a hole; pieces against shapely; one undo for the whole crop; objects
// left whole keep their index; a piece that cannot be stored loses nothing;
// the window's presets, enabling and work modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "document/CropObjects.h"
#include "exchange/ExpGlobal.h"
#include "geometry/AreaCalc.h"
#include "languages/Strings.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/CropObjectsDlg.h"
#include "tools/PythonOracle.h"

namespace {

using ZelkTest::Mm;

// After rounding, the mask clears the flag bits. Without it a rounded x could carry a bit that
// reads as a curve flag, and comparing with a stored point would fail.
TPoint CropObjectsP(double x, double y)
{
    return {int32_t(std::lround(x * Mm)) & CoordinateMask, int32_t(std::lround(y * Mm)) & CoordinateMask};
}
TPoint CropObjectsPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// With x1 < x2 and y1 < y2 the ring runs counter-clockwise, and the first corner is repeated at
// the end, as the stored areas in these tests have it. Five points come back.
std::vector<TPoint> CropObjectsSquare(double x1, double y1, double x2, double y2)
{
    return {CropObjectsP(x1, y1), CropObjectsP(x2, y1), CropObjectsP(x2, y2), CropObjectsP(x1, y2), CropObjectsP(x1, y1)};
}

// A crop reads its input from globals: the map rectangle, the list of chosen objects and the index
// of the cutting object. The tests set these, call Run and tell the outcome from object indexes,
// because pieces are appended as new objects while an object left whole keeps its own index.
class Crop : public ZelkTest::TWorkWindowFixture {
protected:
    // The rectangle and the settings are saved before they are replaced. Tests that say nothing
    // else crop against the square from 0 to 20 mm, with no object chosen and no cutting object.
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedRect = ExpGlobal::PartOfMapRectangle;
        SavedSettings = CropObjects::Settings;
        Work::CloseWorkMode();
        CropObjects::Settings = {};
        CropObjects::objectsToCropList.clear();
        CropObjects::cuttingObjectIndex = 0;
        ExpGlobal::PartOfMapRectangle = {0, 0, 20 * Mm, 20 * Mm};
    }
    // The window is hidden and the hooks are cleared before the globals they work with are put
    // back. The ReadOnly flag is reset here too, in case a test that sets it ends early, and the
    // fixture closes down last.
    void TearDown() override
    {
        CropObjectsDlg().hide();
        CropObjects::CropFinishedHook = nullptr;
        CropObjects::ProcessMessagesHook = nullptr;
        CropObjectsDialog::PartOfMapSetupHook = nullptr;
        CropObjects::Settings = SavedSettings;
        CropObjects::objectsToCropList.clear();
        CropObjects::cuttingObjectIndex = 0;
        ExpGlobal::PartOfMapRectangle = SavedRect;
        if (CurrentKmd)
            CurrentKmd->WorkFile.File.ReadOnly = false;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // An index without an entry counts as not alive, so callers may pass any number.
    bool Alive(uint32_t l) const
    {
        const TObjectIndex* e = CurrentKmd->Entry(l);
        return e && e->IsLive();
    }
    // New objects get indexes behind the former nIndex. A caller reads nIndex just before a crop
    // and passes it here to get the pieces; passing 0 gives every live object.
    std::vector<uint32_t> LiveAbove(uint32_t first) const
    {
        std::vector<uint32_t> out;
        for (uint32_t l = first + 1; l <= CurrentKmd->nIndex; ++l)
            if (Alive(l))
                out.push_back(l);
        return out;
    }
    // LMain is the shared work object that AppendObject stores, so it is filled from Init onwards
    // before the call. The new object is the last one, and nIndex is its index.
    static uint32_t AddText(TPoint anchor)
    {
        LMain.Init(symGraphicObject, otUnformattedText, 0, 0);
        LMain.AddPoint(anchor);
        LMain.Text = QStringLiteral("T");
        LMain.Col = 1;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
        return CurrentKmd->nIndex;
    }
    // GetAreaSize counts in squares of 0.01 mm, and 100 × 100 of them make 1 mm².
    double AreaMm2(uint32_t l) { return Stored(l).GetAreaSize() / 10000; }
    // The area and the number of the pieces a crop left: of ids those still
    // there, and every object made after before (each also handed to eachNew).
    std::pair<double, int> Pieces(const std::vector<uint32_t>& ids, uint32_t before,
                                  const std::function<void(uint32_t)>& eachNew = {})
    {
        // Objects left whole are counted by their old index and new pieces by their index above
        // before, so none is counted twice as long as the ids are not above before.
        double area = 0;
        int pieces = 0;
        for (const uint32_t l : ids)
            if (Alive(l)) {
                area += AreaMm2(l);
                ++pieces;
            }
        for (const uint32_t l : LiveAbove(before)) {
            area += AreaMm2(l);
            ++pieces;
            if (eachNew)
                eachNew(l);
        }
        return {area, pieces};
    }
    // Used between two passes of a test, so that objects of the first pass are not cropped in the
    // second.
    void DeleteLiveObjects()
    {
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (Alive(l))
                CurrentKmd->DeleteObject(l);
    }
    // Without an argument the crop runs with default settings, which take all objects against
    // PartOfMapRectangle.
    CropObjects::TCropResult Run(CropObjects::TCropSettings s = {}) { return CropObjects::Crop(s); }

    LRect SavedRect{};
    CropObjects::TCropSettings SavedSettings;
};

TEST_F(Crop, EachObjectTypeAgainstTheRectangle)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        bool keepsIndex;      // stays under its own index, unchanged
        int pieces;           // new objects made of it
        double pieceArea;     // mm², areas only
    };
    // The numbers follow from the square 0 to 20. The bent line leaves at y = 20 on its way up and
    // comes back at x = 15, which makes two pieces. The square from 10 to 30 keeps 10 × 10 = 100
    // mm², and the strip keeps 20 × 3 = 60 mm². Points and rectangle objects are never cut: one
    // corner inside is enough to keep the rectangle whole.
    const std::vector<Case> cases = {
        {"line across", otLine, {CropObjectsP(-10, 10), CropObjectsP(30, 10)}, false, 1, 0},
        {"line with a bend out and back", otLine, {CropObjectsP(5, 5), CropObjectsP(5, 30), CropObjectsP(15, 30), CropObjectsP(15, 5)}, false, 2, 0},
        {"line inside", otLine, {CropObjectsP(5, 5), CropObjectsP(15, 15)}, true, 0, 0},
        {"line outside", otLine, {CropObjectsP(30, 30), CropObjectsP(40, 40)}, false, 0, 0},
        {"area over a corner", otArea, CropObjectsSquare(10, 10, 30, 30), false, 1, 100},
        {"area over two sides", otArea, CropObjectsSquare(-5, 5, 25, 8), false, 1, 60},
        {"area inside", otArea, CropObjectsSquare(2, 2, 8, 8), true, 0, 0},
        {"area outside", otArea, CropObjectsSquare(30, 0, 40, 10), false, 0, 0},
        {"point inside", otPoint, {CropObjectsP(5, 5)}, true, 0, 0},
        {"point outside", otPoint, {CropObjectsP(25, 5)}, false, 0, 0},
        {"rectangle with one corner inside", otRectangle, {CropObjectsP(15, 15), CropObjectsP(25, 15), CropObjectsP(25, 25), CropObjectsP(15, 25)}, true, 0, 0},
        {"rectangle outside", otRectangle, {CropObjectsP(30, 0), CropObjectsP(40, 0), CropObjectsP(40, 10), CropObjectsP(30, 10)}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = AddObject(CurrentKmd, c.otp, c.points);
        // nIndex is read after the object is added, so the object itself is not taken for one of
        // its pieces.
        const uint32_t before = CurrentKmd->nIndex;
        const CropObjects::TCropResult r = Run();
        EXPECT_TRUE(r.Walked);
        EXPECT_EQ(Alive(l), c.keepsIndex);
        if (c.keepsIndex) {
            // Being alive is not enough here: an object that was not cut must have the same points
            // in the same order.
            const TZelkObject o = Stored(l);
            ASSERT_EQ(o.nItem, c.points.size());
            for (size_t k = 0; k < c.points.size(); ++k)
                EXPECT_EQ(CropObjectsPure(o.Poly[k]), c.points[k]);
        }
        const std::vector<uint32_t> pieces = LiveAbove(before);
        ASSERT_EQ(int(pieces.size()), c.pieces);
        for (const uint32_t p : pieces) {
            const TZelkObject o = Stored(p);
            EXPECT_EQ(o.Otp, c.otp);
            LRect e{};
            o.GetCoordinatesExtent(e, 0);
            // Cut points lie on the sides within a coordinate step.
            EXPECT_TRUE(LRectContains(LRect{-256, -256, 20 * Mm + 256, 20 * Mm + 256}, e));
            if (c.otp == otArea) {
                EXPECT_NEAR(AreaMm2(p), c.pieceArea, 0.01);
            }
        }
        EXPECT_TRUE(Selected().empty());
        EXPECT_TRUE(Undo::UndoEnabled);
        EXPECT_FALSE(Working);
        // The case's objects are removed before the next one, which expects to count its own
        // pieces alone.
        for (const uint32_t p : pieces)
            CurrentKmd->DeleteObject(p);
        if (Alive(l))
            CurrentKmd->DeleteObject(l);
    }
    // A text is kept whole by its anchor.
    const uint32_t in = AddText(CropObjectsP(19, 19)), out = AddText(CropObjectsP(21, 5));
    // The anchor at (19, 19) lies inside, so that text stays; the other one, at x = 21, lies just
    // outside and goes.
    Run();
    EXPECT_TRUE(Alive(in));
    EXPECT_FALSE(Alive(out));
}

TEST_F(Crop, OneUndoGivesBackEveryObjectAndIndexEntry)
{
    std::vector<uint32_t> ids = {
        AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 10), CropObjectsP(30, 10)}), AddObject(CurrentKmd, otArea, CropObjectsSquare(10, 10, 30, 30)),
        AddObject(CurrentKmd, otArea, CropObjectsSquare(30, 0, 40, 10)),   AddObject(CurrentKmd, otPoint, {CropObjectsP(25, 5)}),
        AddObject(CurrentKmd, otLine, {CropObjectsP(5, 5), CropObjectsP(15, 15)}),
    };
    // GetObjectIndex loads the entry into MainObjectIndex, where it is changed, and
    // SaveObjectIndex writes it back. This happens before the entries are copied, so the undo has
    // to bring back the hidden status as well.
    CurrentKmd->GetObjectIndex(ids[2], false);
    MainObjectIndex.Status = isHidden;
    CurrentKmd->SaveObjectIndex(ids[2]);
    std::vector<TObjectIndex> entries;
    std::vector<TZelkObject> objects;
    // Entries and objects are copied by value, since the crop changes the map's own entries.
    for (const uint32_t l : ids) {
        entries.push_back(*CurrentKmd->Entry(l));
        objects.push_back(Stored(l));
    }
    const uint32_t before = CurrentKmd->nIndex;
    const CropObjects::TCropResult r = Run();
    // The line across and the area over the corner leave one piece each. These two are deleted
    // together with the hidden area and the point outside, which makes four, and the line inside
    // is kept whole.
    EXPECT_EQ(r.Appended, 2u);
    EXPECT_EQ(r.Deleted, 4u);   // the hidden area is cropped too
    EXPECT_EQ(r.KeptWhole, 1u);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    for (size_t k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(k);
        const TObjectIndex& e = *CurrentKmd->Entry(ids[k]);
        // The entry's fields are compared one by one, and then the raw points including their
        // flags, so that a lost flag is noticed too.
        EXPECT_EQ(e.Status, entries[k].Status);
        EXPECT_EQ(e.rc, entries[k].rc);
        EXPECT_EQ(e.Sym, entries[k].Sym);
        EXPECT_EQ(e.ObjType, entries[k].ObjType);
        const TZelkObject o = Stored(ids[k]);
        ASSERT_EQ(o.nItem, objects[k].nItem);
        for (uint32_t i = 0; i < o.nItem; ++i)
            EXPECT_EQ(o.Poly[i], objects[k].Poly[i]);
    }
    EXPECT_TRUE(LiveAbove(before).empty());
    // Redo crops again.
    Undo::MakeRedo();
    // The redo must delete the line across again, keep the inner line and bring back both pieces.
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[4]));
    EXPECT_EQ(LiveAbove(before).size(), 2u);
}

TEST_F(Crop, ALineAsCroppingObjectActsAsItsClosedAreaAndIsDeletedOnlyWhenAsked)
{
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt);
        // An open triangle of a line: its closing side counts.
        const uint32_t cutter = AddObject(CurrentKmd, otLine, {CropObjectsP(0, 0), CropObjectsP(40, 0), CropObjectsP(0, 40)});
        // The area covers the whole triangle, so its piece is the triangle itself: 40 × 40 / 2 =
        // 800 mm². A line that was not closed would have no such area.
        const uint32_t area = AddObject(CurrentKmd, otArea, CropObjectsSquare(-5, -5, 45, 45));
        const uint32_t before = CurrentKmd->nIndex;
        CropObjects::cuttingObjectIndex = cutter;
        CropObjects::TCropSettings s;
        s.UseCroppingRectangle = false;
        s.DeleteCroppingObject = deleteIt;
        Run(s);
        EXPECT_FALSE(Alive(area));
        const std::vector<uint32_t> pieces = LiveAbove(before);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_NEAR(AreaMm2(pieces[0]), 800, 0.5);
        EXPECT_EQ(Alive(cutter), !deleteIt);
        // The closing side is used for the cut alone. A cutter that stays must still have its
        // three points.
        if (!deleteIt) {
            EXPECT_EQ(Stored(cutter).nItem, 3u);
        }
        // With the rectangle the flag means nothing: the object is one like any other.
        const uint32_t again = CurrentKmd->nIndex;
        CropObjects::cuttingObjectIndex = cutter;
        s.UseCroppingRectangle = true;
        // This rectangle holds every object of the test, so the second crop has nothing to cut or
        // to remove.
        ExpGlobal::PartOfMapRectangle = {-100 * Mm, -100 * Mm, 100 * Mm, 100 * Mm};
        Run(s);
        // The small rectangle is set again for the next pass of the loop. After a crop,
        // cuttingObjectIndex must be back at 0, so that an old choice is not used by the next one.
        ExpGlobal::PartOfMapRectangle = {0, 0, 20 * Mm, 20 * Mm};
        EXPECT_EQ(CropObjects::cuttingObjectIndex, 0u);
        EXPECT_EQ(Alive(cutter), !deleteIt);
        EXPECT_GT(CurrentKmd->nIndex, again - 1);
        for (const uint32_t l : LiveAbove(0))
            CurrentKmd->DeleteObject(l);
    }
}

TEST_F(Crop, AnInvalidCroppingObjectChangesNothing)
{
    const uint32_t line = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 10), CropObjectsP(30, 10)});
    const uint32_t gone = AddObject(CurrentKmd, otArea, CropObjectsSquare(0, 0, 5, 5));
    CurrentKmd->DeleteObject(gone);
    CropObjects::TCropSettings s;
    s.UseCroppingRectangle = false;
    // Index 0 stands for no chosen object, and gone is a real index whose object has been deleted.
    // The line crosses the default rectangle, so it would be cut if the crop fell back to that
    // rectangle.
    for (const uint32_t cutter : {0u, gone}) {
        // The boxes are reset in each pass because exactly one message is expected per crop.
        ZelkTest::ResetBoxes();
        CropObjects::cuttingObjectIndex = cutter;
        const CropObjects::TCropResult r = Run(s);
        EXPECT_FALSE(r.Walked);
        EXPECT_TRUE(Alive(line));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("GetObjectIndex")));
    }
}

TEST_F(Crop, CutAHoleKeepsWhatLiesOutside)
{
    // The hole is the square from 10 to 20. Objects wholly within it go, those wholly outside keep
    // their index, and those that cross it are replaced by their outer pieces.
    ExpGlobal::PartOfMapRectangle = {10 * Mm, 10 * Mm, 20 * Mm, 20 * Mm};
    const uint32_t area = AddObject(CurrentKmd, otArea, CropObjectsSquare(0, 0, 30, 30));
    const uint32_t line = AddObject(CurrentKmd, otLine, {CropObjectsP(0, 15), CropObjectsP(30, 15)});
    const uint32_t pointIn = AddObject(CurrentKmd, otPoint, {CropObjectsP(15, 15)});
    const uint32_t pointOut = AddObject(CurrentKmd, otPoint, {CropObjectsP(5, 5)});
    const uint32_t far = AddObject(CurrentKmd, otArea, CropObjectsSquare(50, 50, 60, 60));
    const uint32_t inside = AddObject(CurrentKmd, otArea, CropObjectsSquare(12, 12, 14, 14));
    // A hidden object beyond the normal objects' extent is not touched.
    const uint32_t hidden = AddObject(CurrentKmd, otLine, {CropObjectsP(500, 500), CropObjectsP(510, 500)});
    CurrentKmd->GetObjectIndex(hidden, false);
    MainObjectIndex.Status = isHidden;
    CurrentKmd->SaveObjectIndex(hidden);
    const uint32_t before = CurrentKmd->nIndex;
    CropObjects::TCropSettings s;
    s.CutAHole = true;
    Run(s);
    EXPECT_FALSE(Alive(area));
    EXPECT_FALSE(Alive(line));
    EXPECT_FALSE(Alive(pointIn));
    EXPECT_FALSE(Alive(inside));
    EXPECT_TRUE(Alive(pointOut));
    EXPECT_TRUE(Alive(far));
    EXPECT_TRUE(Alive(hidden));
    int areas = 0, lines = 0;
    for (const uint32_t p : LiveAbove(before)) {
        const TZelkObject o = Stored(p);
        if (o.Otp == otArea) {
            ++areas;
            // The area of 30 × 30 loses the hole of 10 × 10, so 800 mm² remain in one object whose
            // hole is stored with it.
            EXPECT_NEAR(AreaMm2(p), 900 - 100, 0.01);
            uint32_t hole = 0;
            EXPECT_TRUE(o.HasHoles(hole));
        } else {
            ++lines;
            // The line from 0 to 30 falls into 0 to 10 and 20 to 30, two pieces of 10 mm. The
            // length comes in steps of 0.01 mm, hence the division by 100.
            EXPECT_NEAR(o.GetLineLength() / 100, 10, 0.01);
        }
    }
    EXPECT_EQ(areas, 1);
    EXPECT_EQ(lines, 2);
}

TEST_F(Crop, PiecesSliversAndRingDirection)
{
    // A U cut across its arms: two pieces; a sliver of 0.005 mm² goes.
    const std::vector<TPoint> u = {CropObjectsP(2, 10), CropObjectsP(8, 10), CropObjectsP(8, 30), CropObjectsP(12, 30), CropObjectsP(12, 10), CropObjectsP(18, 10),
                                   CropObjectsP(18, 40), CropObjectsP(2, 40), CropObjectsP(2, 10)};
    const uint32_t l = AddObject(CurrentKmd, otArea, u);
    // Above y = 19.99 just 0.01 mm of this area lies inside the rectangle: 0.5 × 0.01 = 0.005 mm².
    // The object is deleted although no piece is stored for it.
    const uint32_t sliver = AddObject(CurrentKmd, otArea, CropObjectsSquare(5, 19.99, 5.5, 25));
    // Clockwise: its piece too.
    std::vector<TPoint> cw = CropObjectsSquare(10, 15, 30, 18);
    std::reverse(cw.begin(), cw.end());
    const uint32_t clockwise = AddObject(CurrentKmd, otArea, cw);
    const uint32_t before = CurrentKmd->nIndex;
    Run();
    EXPECT_FALSE(Alive(l));
    EXPECT_FALSE(Alive(sliver));
    EXPECT_FALSE(Alive(clockwise));
    const std::vector<uint32_t> pieces = LiveAbove(before);
    // Two arms and the clockwise strip make three pieces. A fourth would be the sliver.
    ASSERT_EQ(pieces.size(), 3u);
    int arms = 0;
    for (const uint32_t p : pieces) {
        const TZelkObject o = Stored(p);
        const bool ccw = AreaCalc::IsRingCcw(o.Poly, int32_t(o.nItem), 0);
        // The pieces are told apart by size, since their order is not fixed by the test. Each arm
        // is 6 × 10 = 60 mm² and the strip is 10 × 3 = 30 mm². A piece must run in the direction
        // of the area it came from.
        if (std::fabs(AreaMm2(p) - 60) < 0.01) {
            ++arms;
            EXPECT_TRUE(ccw);
        } else {
            EXPECT_NEAR(AreaMm2(p), 30, 0.01);
            EXPECT_FALSE(ccw);
        }
    }
    EXPECT_EQ(arms, 2);
}

TEST_F(Crop, OnlyTheChosenObjectsAndHiddenOnes)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 5), CropObjectsP(30, 5)});
    const uint32_t b = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 10), CropObjectsP(30, 10)});
    const uint32_t c = AddObject(CurrentKmd, otPoint, {CropObjectsP(50, 50)});
    EXPECT_TRUE(CropObjects::AddToCropList(b));
    // Adding an object a second time is refused with false, so the list does not hold it twice and
    // the crop meets it once.
    EXPECT_FALSE(CropObjects::AddToCropList(b));
    EXPECT_TRUE(CropObjects::AddToCropList(c));
    CropObjects::TCropSettings s;
    s.ObjectSet = CropObjects::osOnlyChosenObjects;
    const CropObjects::TCropResult r = Run(s);
    // Line a crosses the rectangle just as b does, but it was not chosen and must stay. Of the two
    // chosen objects, b leaves one piece and the far point leaves none.
    EXPECT_TRUE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_FALSE(Alive(c));
    EXPECT_EQ(r.Appended, 1u);
}

TEST_F(Crop, TheSelectedSymbolsComeDownToTheCurrentOne)
{
    for (const int32_t num : {101000, 102000}) {
        auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        line->SymNum = num;
        line->LineColor = 1;
        line->LineWidth = 25;
        Symbols::CheckSymbol(line);
        ASSERT_EQ(Symbols::AppendSymbol(CurrentKmd, line), num);
    }
    TSymList& list = CurrentKmd->Symbols->SymList;
    const int first = list.GetSymbolIndexBySymbolNumber(101000), second = list.GetSymbolIndexBySymbolNumber(102000);
    list.GetSym(first)->Selected = 1;
    list.GetSym(second)->Selected = 1;
    // Both symbols are selected, and the first is also the current one. The crop is expected to
    // take the current symbol alone and to clear the mark on the second.
    CurrentKmd->Symbols->SymIndex = first;
    // AddObject gives the object no symbol of these two, so the stored object is loaded into
    // LMain, given its symbol number and saved under the same index.
    auto line = [](int32_t sym, double y) {
        const uint32_t l = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, y), CropObjectsP(30, y)});
        CurrentKmd->GetObject(l, LMain, false);
        LMain.Sym = sym;
        CurrentKmd->SaveObject(l, false, false);
        return l;
    };
    const uint32_t a = line(101000, 5), b = line(102000, 10), graphic = AddObject(CurrentKmd, otPoint, {CropObjectsP(50, 50)});
    CropObjects::TCropSettings s;
    s.ObjectSet = CropObjects::osAllObjectsFromSelectedSymbols;
    const CropObjects::TCropResult r = Run(s);
    // Both lines cross the rectangle, so the difference between them comes from the symbol. The
    // point lies outside but belongs to neither symbol, and so it stays.
    EXPECT_FALSE(Alive(a));
    EXPECT_TRUE(Alive(b));
    EXPECT_TRUE(Alive(graphic));
    EXPECT_EQ(r.Appended, 1u);
    EXPECT_TRUE(list.GetSym(first)->Selected);
    EXPECT_FALSE(list.GetSym(second)->Selected);

    // An axis-parallel area of a line symbol crops along its sides, a turned one by its outline.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        const uint32_t cutter = AddObject(CurrentKmd, otArea,
                                          turned ? std::vector<TPoint>{CropObjectsP(10, 0), CropObjectsP(20, 10), CropObjectsP(10, 20), CropObjectsP(0, 10), CropObjectsP(10, 0)}
                                                 : CropObjectsSquare(0, 0, 20, 20));
        CurrentKmd->GetObject(cutter, LMain, false);
        LMain.Sym = 101000;
        CurrentKmd->SaveObject(cutter, false, false);
        const uint32_t area = AddObject(CurrentKmd, otArea, CropObjectsSquare(10, 10, 30, 30));
        const uint32_t before = CurrentKmd->nIndex;
        CropObjects::cuttingObjectIndex = cutter;
        CropObjects::TCropSettings chosen;
        chosen.UseCroppingRectangle = false;
        chosen.ObjectSet = CropObjects::osOnlyChosenObjects;
        // The list holds the area alone. The cutter is not in it and must survive the crop.
        CropObjects::objectsToCropList = {area};
        Run(chosen);
        const std::vector<uint32_t> pieces = LiveAbove(before);
        ASSERT_EQ(pieces.size(), 1u);
        // Both cutters share the same extent, 0 to 20. The square keeps 10 × 10 = 100 mm² of the
        // area, while the turned one has its side on x + y = 30 and keeps the triangle of 10 × 10
        // / 2 = 50 mm².
        EXPECT_NEAR(AreaMm2(pieces[0]), turned ? 50 : 100, 0.01);
        EXPECT_TRUE(Alive(cutter));
    }
}

TEST_F(Crop, ARectangleObjectTurnedWithTheMapCutsByItsOutline)
{
    auto* rect = static_cast<PRectSym>(NewSymbolRecord(stRectSym));
    rect->SymNum = 701000;
    rect->Radius = 0;
    rect->Flags = 1;   // turns with the map
    Symbols::CheckSymbol(rect);
    ASSERT_EQ(Symbols::AppendSymbol(CurrentKmd, rect), 701000);
    struct Case {
        const char* what;
        int16_t angle;
        std::vector<TPoint> corners;
        double pieceArea;
    };
    const Case cases[] = {
        {"upright", 0, {CropObjectsP(0, 0), CropObjectsP(20, 0), CropObjectsP(20, 20), CropObjectsP(0, 20)}, 100},
        // The corners turned by 45°: cut along its extent it would keep 100 mm².
        {"turned", 450, {CropObjectsP(10, 0), CropObjectsP(20, 10), CropObjectsP(10, 20), CropObjectsP(0, 10)}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The angle is in tenths of a degree, so 450 is 45°. The object gets four corners without
        // a closing point, which the crop has to close itself.
        LMain.Init(701000, otRectangle, 0, c.angle);
        for (const TPoint p : c.corners)
            LMain.AddPoint(p);
        ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
        const uint32_t cutter = CurrentKmd->nIndex;
        const uint32_t area = AddObject(CurrentKmd, otArea, CropObjectsSquare(10, 10, 30, 30));
        const uint32_t before = CurrentKmd->nIndex;
        CropObjects::cuttingObjectIndex = cutter;
        CropObjects::objectsToCropList = {area};
        CropObjects::TCropSettings s;
        s.UseCroppingRectangle = false;
        s.ObjectSet = CropObjects::osOnlyChosenObjects;
        Run(s);
        const std::vector<uint32_t> pieces = LiveAbove(before);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_NEAR(AreaMm2(pieces[0]), c.pieceArea, 0.01);
        EXPECT_TRUE(Alive(cutter));
        // The cutter, the piece and anything else alive are deleted, so that the second case
        // starts with an empty map.
        for (const uint32_t l : LiveAbove(0))
            CurrentKmd->DeleteObject(l);
    }
}

TEST_F(Crop, AnObjectWhosePiecesCannotBeStoredStaysAndIsReported)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 5), CropObjectsP(30, 5)});
    const uint32_t b = AddObject(CurrentKmd, otArea, CropObjectsSquare(10, 10, 30, 30));
    const TZelkObject before = Stored(b);
    ZelkTest::ResetBoxes();
    // A read-only work file makes the storing of pieces fail. An object may be deleted only once
    // its pieces are stored, so both originals must stay and be counted as failed.
    CurrentKmd->WorkFile.File.ReadOnly = true;
    const CropObjects::TCropResult r = Run();
    // Writing is allowed again straight after the crop, before anything else uses the map.
    CurrentKmd->WorkFile.File.ReadOnly = false;
    EXPECT_EQ(r.FailedObjects, 2u);
    EXPECT_EQ(r.Deleted, 0u);
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(Stored(b).nItem, before.nItem);
    bool reported = false;
    // Other messages may be shown as well, so the boxes are searched for the one with the crop's
    // title and the count of two objects.
    for (const ZelkTest::TShownBox& box : ZelkTest::ShownBoxes())
        reported = reported || (box.Request.Text.startsWith(s_ObjectCropObjects)
                                && box.Request.Text.contains(s_Objects + QStringLiteral(": 2")));
    EXPECT_TRUE(reported);
}

// Shapely's intersection (or difference) of each polygon with the cutter:
// the summed area (mm²) and the piece count; NaN without shapely.
std::pair<double, int> ShapelyCrop(const std::vector<std::vector<TPoint>>& polys, const std::vector<TPoint>& cutter,
                                   bool hole)
{
    // Points are sent in mm and without their flag bits, so Shapely measures in the unit that
    // AreaMm2 gives.
    auto ring = [](const std::vector<TPoint>& r) {
        QJsonArray a;
        for (const TPoint& p : r)
            a.append(QJsonArray{(p.x & CoordinateMask) / double(Mm), (p.y & CoordinateMask) / double(Mm)});
        return a;
    };
    QJsonArray all;
    for (const auto& p : polys)
        all.append(ring(p));
    const QJsonObject job{{QStringLiteral("polys"), all}, {QStringLiteral("cutter"), ring(cutter)},
                          {QStringLiteral("hole"), hole}};
    // A cut can give one polygon, several, or lines and points where shapes just touch. The script
    // looks through the parts, takes polygons and drops those under 0.01 mm², because the crop
    // leaves out slivers too; otherwise the piece counts would differ.
    const char* script = R"(
import sys, json
from shapely.geometry import Polygon
job = json.loads(sys.stdin.read())
cutter = Polygon(job["cutter"])
area, pieces = 0.0, 0
for r in job["polys"]:
    p = Polygon(r)
    g = p.difference(cutter) if job["hole"] else p.intersection(cutter)
    parts = [x for x in getattr(g, "geoms", [g]) if x.geom_type == "Polygon" and x.area >= 0.01]
    area += sum(x.area for x in parts)
    pieces += len(parts)
print(area, pieces)
)";
    const std::optional<QString> answer = ToolTests::RunPythonOracle(script, QJsonDocument(job).toJson(QJsonDocument::Compact));
    if (!answer)
        return {std::nan(""), 0};
    // The script prints the area and the count with a space between them. A missing part reads as
    // 0, which then fails the comparison.
    const QStringList out = answer->split(QLatin1Char(' '));
    return {out.value(0).toDouble(), out.value(1).toInt()};
}

TEST_F(Crop, PiecesMatchShapely)
{
    // Stars, some clockwise, over a star-shaped cutter, cropped and punched.
    std::vector<std::vector<TPoint>> polys;
    // The six centres lie in three columns, x = 8, 17 and 26, and two rows, y = 8 and 20. Corners
    // alternate between radii 8 and 3, and each star is turned 0.2 radians further than the one
    // before, so that the crossings differ.
    for (int s = 0; s < 6; ++s) {
        std::vector<TPoint> star;
        const double cx = 8 + 9 * (s % 3), cy = 8 + 12 * (s / 3);
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 ? 3 : 8, a = k * M_PI / 5 + 0.2 * s;
            star.push_back(CropObjectsP(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        // Every second star is reversed before it is closed, so that the repeated point is still
        // its first one.
        if (s % 2)
            std::reverse(star.begin(), star.end());
        star.push_back(star.front());
        polys.push_back(star);
    }
    std::vector<TPoint> cutter;
    for (int k = 0; k < 14; ++k) {
        const double r = k % 2 ? 7 : 16, a = k * M_PI / 7;
        cutter.push_back(CropObjectsP(17 + r * std::cos(a), 14 + r * std::sin(a)));
    }
    cutter.push_back(cutter.front());
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole);
        const auto [want, wantPieces] = ShapelyCrop(polys, cutter, hole);
        if (std::isnan(want))
            GTEST_SKIP() << "python3 with shapely is missing";
        std::vector<uint32_t> ids;
        for (const auto& poly : polys)
            ids.push_back(AddObject(CurrentKmd, otArea, poly));
        // The cutter is neither in ids nor above before, so Pieces does not count it.
        const uint32_t cut = AddObject(CurrentKmd, otArea, cutter);
        const uint32_t before = CurrentKmd->nIndex;
        CropObjects::cuttingObjectIndex = cut;
        CropObjects::TCropSettings s;
        s.UseCroppingRectangle = false;
        s.CutAHole = hole;
        s.DeleteCroppingObject = true;
        Run(s);
        const auto [got, pieces] = Pieces(ids, before);
        // Our crossings are rounded to the 0.01 mm coordinate step.
        EXPECT_NEAR(got, want, want * 5e-4);
        EXPECT_EQ(pieces, wantPieces);
        DeleteLiveObjects();
    }
}

// A circle of four cubic arcs, counter-clockwise from its east point.
std::vector<TPoint> Circle(double cx, double cy, double r)
{
    // A control point at 0.5523 of the radius gives a cubic that follows a quarter circle closely.
    // For a radius of 8 mm that is about 4.42 mm along the tangent. Four arcs of three points and
    // the closing point make 13.
    const double k = 0.5523 * r;
    auto c1 = [](TPoint p) { return TPoint{p.x | Bez1Flag, p.y}; };
    auto c2 = [](TPoint p) { return TPoint{p.x | Bez2Flag, p.y}; };
    return {CropObjectsP(cx + r, cy),         c1(CropObjectsP(cx + r, cy + k)), c2(CropObjectsP(cx + k, cy + r)), CropObjectsP(cx, cy + r),
            c1(CropObjectsP(cx - k, cy + r)), c2(CropObjectsP(cx - r, cy + k)), CropObjectsP(cx - r, cy),         c1(CropObjectsP(cx - r, cy - k)),
            c2(CropObjectsP(cx - k, cy - r)), CropObjectsP(cx, cy - r),         c1(CropObjectsP(cx + k, cy - r)), c2(CropObjectsP(cx + r, cy - k)),
            CropObjectsP(cx + r, cy)};
}

// The outline with every cubic segment replaced by 64 chords.
std::vector<TPoint> Flattened(const std::vector<TPoint>& poly)
{
    std::vector<TPoint> out;
    for (size_t i = 0; i < poly.size();) {
        // A segment needs its start, two control points and its end, so three more points must
        // follow. The flag on the next point tells a curve from a straight side.
        if (i + 3 < poly.size() && (poly[i + 1].x & Bez1Flag)) {
            const TPoint a = CropObjectsPure(poly[i]), b = CropObjectsPure(poly[i + 1]), c = CropObjectsPure(poly[i + 2]), d = CropObjectsPure(poly[i + 3]);
            // The steps run from 0 to 63 and leave out the end of the curve, which is the start of
            // the next segment. Moving on by three lands on it, and the last point is added by the
            // other branch. A circle gives 4 × 64 + 1 = 257 points.
            for (int k = 0; k < 64; ++k) {
                const double t = k / 64.0, u = 1 - t;
                const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
                const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
                out.push_back(CropObjectsP(x / Mm, y / Mm));
            }
            i += 3;
        } else {
            out.push_back(CropObjectsPure(poly[i]));
            ++i;
        }
    }
    return out;
}

TEST_F(Crop, CurvedAreasAgainstTheRectangleMatchShapely)
{
    // Over a corner, over the left side, over the bottom, inside and outside;
    // cut along the sides, or punched out by the general cut.
    const std::vector<std::vector<TPoint>> circles = {Circle(20, 20, 8), Circle(0, 10, 6), Circle(10, -3, 5),
                                                      Circle(10, 10, 4), Circle(28, 10, 4)};
    std::vector<std::vector<TPoint>> flat;
    for (const auto& c : circles)
        flat.push_back(Flattened(c));
    // This must be the same square that SetUp puts into PartOfMapRectangle, because the crop uses
    // that one and Shapely uses this.
    const std::vector<TPoint> rectangle = CropObjectsSquare(0, 0, 20, 20);
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole);
        const auto [want, wantPieces] = ShapelyCrop(flat, rectangle, hole);
        if (std::isnan(want))
            GTEST_SKIP() << "python3 with shapely is missing";
        std::vector<uint32_t> ids;
        for (const auto& c : circles)
            ids.push_back(AddObject(CurrentKmd, otArea, c));
        const uint32_t before = CurrentKmd->nIndex;
        CropObjects::TCropSettings s;
        s.CutAHole = hole;
        Run(s);
        // The callback sees new pieces only. The circle around (10, 10) is kept whole when
        // cropping, so it is counted without being checked for curves.
        const auto [got, pieces] = Pieces(ids, before, [&](uint32_t l) {
            // The axis cuts split the curves and keep them.
            const TZelkObject o = Stored(l);
            bool curved = false;
            for (uint32_t k = 0; k < o.nItem; ++k)
                curved = curved || (o.Poly[k].x & Bez1Flag);
            // A crop along the sides must leave a curve in each new piece. With a hole the general
            // cut is used, and curves are not asked for.
            EXPECT_TRUE(curved || hole) << "piece " << l;
        });
        // Shapely measures chords while the pieces may still hold curves, so the tolerance is four
        // times that of the star test.
        EXPECT_NEAR(got, want, want * 2e-3);
        EXPECT_EQ(pieces, wantPieces);
        DeleteLiveObjects();
    }
}

// ---- the window

class CropWindow : public Crop {
protected:
    // The menu entries are removed by hand, and erasing one that was never added does nothing, so
    // this also serves the test that does not call Install. The base class then hides the window
    // and resets the globals.
    void TearDown() override
    {
        Commands::FeatureCommands().erase(QStringLiteral("ObjectCropObjects"));
        MenuState::FeatureQueries().erase(QStringLiteral("TCropObjectsDlg.IsFunctionEnabled"));
        Crop::TearDown();
    }
};

TEST_F(CropWindow, PresetsEnablingAndTheWorkModeItGivesBack)
{
    const uint32_t cutter = AddObject(CurrentKmd, otArea, CropObjectsSquare(0, 0, 20, 20));
    const uint32_t line = AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 5), CropObjectsP(30, 5)});
    CropObjectsDialog::Install();
    TCropObjectsDlg& dlg = CropObjectsDlg();
    // One current object: all objects against the chosen object, which must be chosen first.
    SelectOne(cutter);
    // The work mode is set before the window opens, so that the test can tell whether it is kept
    // or given back.
    WorkMode = wmSelectAndEditObjects;
    dlg.Command();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.windowFlags() & Qt::Tool);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg.isModal());
    EXPECT_TRUE(dlg.AllObjectRb->isChecked());
    EXPECT_TRUE(dlg.ChoosenLineOrAreaObjectRb->isChecked());
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    // The object to crop with is preset as a way of working but not yet chosen, so Crop stays
    // disabled until the button has put its index into cuttingObjectIndex.
    EXPECT_FALSE(dlg.CropBtn->isEnabled());
    EXPECT_TRUE(dlg.ChooseSelectedCropObjecttBtn->isEnabled());
    EXPECT_FALSE(dlg.PartOfMapSetupBtn->isEnabled());
    dlg.ChooseSelectedCropObjecttBtn->click();
    EXPECT_EQ(CropObjects::cuttingObjectIndex, cutter);
    EXPECT_TRUE(dlg.CropBtn->isEnabled());
    const uint32_t before = CurrentKmd->nIndex;
    dlg.CropBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(Alive(line));
    EXPECT_TRUE(Alive(cutter));
    // The line from -10 to 30 leaves one piece within the chosen area, and the area itself stays
    // because deleting it was not asked for.
    EXPECT_EQ(LiveAbove(before).size(), 1u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);

    // Several selected: only the chosen ones against the rectangle, in work mode 36.
    ObjectIteration::DeselectAllObjects();
    // The first crop made one piece. With the cutter added to the selection, two objects are
    // selected, which is what leads to the other presets.
    const std::vector<uint32_t> added = LiveAbove(before);
    for (const uint32_t l : added)
        ObjectIteration::ToggleObjectSelection(l);
    ObjectIteration::ToggleObjectSelection(cutter);
    WorkMode = wmSelectObjectAndEditVertex;
    dlg.Command();
    EXPECT_TRUE(dlg.OnlyChosenObjectsGb->isChecked());
    EXPECT_TRUE(dlg.UseCroppingRectangleRb->isChecked());
    EXPECT_EQ(WorkMode, wmPartOfMapRectangle);
    // The rectangle is ready but the list is still empty, so there is nothing to crop. Adding the
    // selection fills the list with two objects, clears the selection and enables the button.
    EXPECT_FALSE(dlg.CropBtn->isEnabled());
    dlg.AddSelectedObjectsBtn->click();
    EXPECT_EQ(CropObjects::objectsToCropList.size(), 2u);
    EXPECT_EQ(SelectedObjectCount, 0u);
    EXPECT_TRUE(dlg.CropBtn->isEnabled());
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    // Cancel has to empty the global list, or the next showing would start with old objects. It
    // also gives back the work mode that was set before the window opened.
    EXPECT_TRUE(CropObjects::objectsToCropList.empty());
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
}

TEST_F(CropWindow, TheHintButtonShowsTheCropPicture)
{
    ZelkTest::TTempFolder folder;
    const QString images = folder.File(QStringLiteral("HelpImages"));
    ASSERT_TRUE(QDir().mkpath(images));
    // A 1 × 1 GIF.
    const QByteArray gif = QByteArray::fromHex("474946383961010001008000000000" "00ffffff21f90401000000002c0000"
                                               "0000010001000002024401003b");
    QFile f(images + QStringLiteral("/11-CropObjects.gif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gif);
    // The file is closed before the button is clicked, so that the whole picture is on disk when
    // the hint window opens it.
    f.close();
    AddObject(CurrentKmd, otLine, {CropObjectsP(-10, 5), CropObjectsP(30, 5)});
    TCropObjectsDlg& dlg = CropObjectsDlg();
    dlg.Command();
    ASSERT_TRUE(dlg.isVisible());
    ASSERT_TRUE(dlg.DuplicateHintBtn->isEnabled());
    // The data folder points to the temporary one just for the click and is unset at once, so that
    // no other test looks for its data there.
    qputenv("ZELK_DATA_DIR", QFile::encodeName(folder.Path()));
    dlg.DuplicateHintBtn->click();
    qunsetenv("ZELK_DATA_DIR");
    EXPECT_TRUE(HintFm().isVisible());
    EXPECT_TRUE(HintFm().ShownFile().endsWith(QStringLiteral("/11-CropObjects.gif")));
    HintFm().hide();
}

}

// The objects the crop deletes leave the index and its blocks in the file as
// deleting them one by one does, across an index block's end and with a
// grouped object among them.
TEST_F(Crop, DeletedObjectsLeaveTheIndexAsDeletingEachDoes)
{
    for (int i = 0; i < 300; ++i) {
        // Indexes 2, 5, 8 and so on lie at x = 5, 100 objects within the rectangle. The other 200
        // lie at x from 40 to 46. Since y runs from 5 to 15, no object crosses a side, and the
        // crop either keeps it or deletes it whole.
        const double x = i % 3 == 2 ? 5 : 40 + i % 7;   // a third inside, the rest outside
        AddObject(CurrentKmd, i % 2 ? otLine : otPoint, {CropObjectsP(x, 5 + i % 10), CropObjectsP(x + 1, 6 + i % 10)});
    }
    // Object 8 is made with i = 7 and lies at x = 40, so the grouped object is among those the
    // crop deletes.
    ASSERT_TRUE(CurrentKmd->GetObjectIndex(8, false));
    MainObjectIndex.Group = 3;
    ASSERT_TRUE(CurrentKmd->SaveObjectIndex(8));
    // Pending changes are written out before the file is copied, so that the copy starts with the
    // same objects and index.
    CurrentKmd->FlushWork();
    const QString copyName = Folder.File("copy.kmd");
    ASSERT_TRUE(CurrentKmd->WorkFile.CopyTo(copyName));
    TKmd* copy = nullptr;
    ASSERT_TRUE(OpenKmd(copyName, copyName, true, false, copy, true));
    const uint32_t before = CurrentKmd->nIndex;
    const CropObjects::TCropResult r = Run();
    EXPECT_EQ(r.Deleted, 200u);
    // Undo is off while the copy is changed, so that these deletions are not recorded. It is on
    // again below.
    Undo::UndoEnabled = false;
    copy->BeginObjectBatch();
    // The crop's result decides what is deleted: each index that is no longer alive in the cropped
    // map is deleted in the copy by the ordinary call. The batch is ended before anything is
    // compared.
    for (uint32_t l = 1; l <= before; ++l)
        if (!Alive(l))
            copy->DeleteObject(l);
    EXPECT_TRUE(copy->EndObjectBatch());
    Undo::UndoEnabled = true;
    // Entries are compared byte by byte, so a difference in any field shows, not just in the
    // status.
    for (uint32_t l = 1; l <= before; ++l)
        EXPECT_EQ(std::memcmp(copy->Entry(l), CurrentKmd->Entry(l), sizeof(TObjectIndex)), 0) << "entry " << l;
    for (uint32_t k = 0; k < copy->GetNumberOfObjectIndexLists(); ++k) {
        const TObjectIndexBlock& a = *copy->Block(k);
        const TObjectIndexBlock& b = *CurrentKmd->Block(k);
        EXPECT_EQ(a.nBlockObj, b.nBlockObj);
        // The same stretch of 10240 bytes is read from the file at each block's position. This
        // checks what was written and not just the entries in memory. The two maps may keep a
        // block at different places, so each uses its own BlockFilePos.
        std::vector<char> inA(256 * 40), inB(256 * 40);
        ASSERT_TRUE(copy->WorkFile.ReadAt(a.BlockFilePos, inA.data(), uint32_t(inA.size())));
        ASSERT_TRUE(CurrentKmd->WorkFile.ReadAt(b.BlockFilePos, inB.data(), uint32_t(inB.size())));
        EXPECT_TRUE(inA == inB) << "block " << k;
    }
    // The copy was opened by this test and is released by it; the fixture looks after CurrentKmd.
    ReleaseMap(copy);
}
