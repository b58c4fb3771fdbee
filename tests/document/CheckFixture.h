// CheckFixture.h — a small map for the hit tests and selection: symbols and
// objects made by our own code, a fixed zoom of 0.1 mm per pixel, and every
// program-wide value the tests touch put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CheckTest {

using ZelkTest::Mm;
// 0.1 mm per pixel; 3 pixels of select tolerance and mark size.
constexpr int32_t UnitsPerPixel = 2560;
// 3 × 2560 + 128 = 7808 units, a little over 0.3 mm. The extra 128 units keep a point at exactly
// three pixels clearly inside.
constexpr int32_t Tolerance = 3 * UnitsPerPixel + 128;

// A test writes a plain point as {x, y}; the flags are 0 unless given, and AddObject puts them
// into the coordinate.
struct TVertex {
    double x, y;          // millimetres
    int32_t xFlags = 0;
    int32_t yFlags = 0;
};

class TCheckFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // Taken before anything is changed and before the first ASSERT, since TearDown restores
        // these values even when SetUp fails.
        Saved.Take();
        const QString name = Folder.File(QStringLiteral("check.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        // Pixels per map unit. ZoomY is negative because y grows upward on the map and downward on
        // the screen.
        ZoomX = 1.0 / UnitsPerPixel;
        ZoomY = -1.0 / UnitsPerPixel;
        OffsetX = -100 * Mm;
        OffsetY = 100 * Mm;
        SelectToleranceZelk = Tolerance;
        MarkSizeZelk = Tolerance;
        ObjectIteration::DeselectAllObjects();
    }
    void TearDown() override
    {
        // Deselecting comes first, while the map is still current, and the hooks are cleared
        // before the map is released. The saved values come last, because the steps before may
        // change some of them.
        ObjectIteration::DeselectAllObjects();
        Check::Feedback() = {};
        Selection::Hooks() = {};
        SelectionChangedHook = nullptr;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        Saved.Restore();
    }

    // A symbol record of the type, numbered n × 1000, with its extent in 0.01 mm.
    template <typename T>
    T* AddSymbol(int otp, int32_t n, int32_t extent)
    {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = n * 1000;
        s->Extent = extent;
        s->nColors = 1;
        s->Colors[0] = 1;
        Kmd->Symbols->SymList.Add(s);
        // The list alone is not enough: symbols are looked up by number in this table, so it is
        // rebuilt after each addition.
        Kmd->BuildSymTable();
        // T must be the record type that belongs to otp; the cast does not check it.
        return static_cast<T*>(s);
    }
    // Appends an object; returns its index.
    uint32_t AddObject(int32_t sym, uint8_t otp, std::initializer_list<TVertex> vertices, int16_t lineWidth = 0)
    {
        LMain.Init(sym, otp, 0, 0);
        LMain.LineWidth = lineWidth;
        for (const TVertex& v : vertices)
            LMain.AddPoint({int32_t(v.x * Mm) | v.xFlags, int32_t(v.y * Mm) | v.yFlags});
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        // The object just appended is the last one.
        return Kmd->nIndex;
    }
    // Brings an object into LMain and its symbol into EditSym, so that the two always belong
    // together for the code under test. A failed ASSERT leaves only this method; the test goes on.
    void Read(uint32_t l)
    {
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        const TBaseSym* sym = nullptr;
        Kmd->GetSymInfo(LMain.Sym, sym);
        Kmd->Symbols->EditSym = const_cast<PBaseSym>(sym);
    }
    static TPoint At(double x, double y) { return {int32_t(x * Mm), int32_t(y * Mm)}; }
    // Walks the selection with the program's own iteration, which loads each entry into
    // MainObjectIndex. A test that still needs the entry there must load it again.
    std::vector<uint32_t> Selected()
    {
        std::vector<uint32_t> list;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            list.push_back(MainObjectIndex.Index);
        return list;
    }

    // The program-wide values a test may change.
    struct TSaved {
        double zoomX, zoomY;
        int32_t offsetX, offsetY, select, mark, selectMode, workMode, hole;
        bool open, autoSelect, change, alt, shift, objectMarked, multiMarked, stretchMarked, vertexMarked;
        uint32_t pickStart;
        TPoint cursor, lastPick;
        // Take and Restore must name the same values: one that is added here but not below would
        // leak into the next test.
        void Take()
        {
            zoomX = ZoomX; zoomY = ZoomY; offsetX = OffsetX; offsetY = OffsetY;
            select = SelectToleranceZelk; mark = MarkSizeZelk; selectMode = SelectMode; workMode = WorkMode;
            hole = HitHoleIndex; open = MapIsOpen; autoSelect = AutoSelectSym;
            change = ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects;
            alt = AltDown; shift = ShiftDown; objectMarked = EditSys::ObjectMarked;
            multiMarked = EditSys::MultiMarked; stretchMarked = EditSys::StretchMarked;
            vertexMarked = EditSys::VertexMarked; pickStart = PickStartIndex; cursor = CursorPosMap;
            lastPick = LastPickPoint;
        }
        void Restore() const
        {
            ZoomX = zoomX; ZoomY = zoomY; OffsetX = offsetX; OffsetY = offsetY;
            SelectToleranceZelk = select; MarkSizeZelk = mark; SelectMode = selectMode; WorkMode = workMode;
            HitHoleIndex = hole; AutoSelectSym = autoSelect;
            ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects = change;
            AltDown = alt; ShiftDown = shift; EditSys::ObjectMarked = objectMarked;
            EditSys::MultiMarked = multiMarked; EditSys::StretchMarked = stretchMarked;
            EditSys::VertexMarked = vertexMarked; PickStartIndex = pickStart; CursorPosMap = cursor;
            LastPickPoint = lastPick;
            MapIsOpen = open;
            // These two are not saved but set to their resting state, so a test that stopped a run
            // or drew a lasso leaves nothing behind.
            UserAbort = false;
            LassoObject.reset();
        }
    } Saved{};

    ZelkTest::TTempFolder Folder;
    // Belongs to the program's list of open maps and is given back with ReleaseMap.
    TKmd* Kmd = nullptr;
};

}
