// WorkWindowFixture.h — a map with a colour in its own temporary folder, shown
// in a work window of a test's own MDI area at zoom 1, with the selection
// tools, the feedback and snapping put in; mouse and key helpers; and every
// setting, hook and global the window and the tools touch put back.
#pragma once
#include <gtest/gtest.h>

#include <tuple>
#include <vector>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include "shell/Commands.h"
#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "render/EditObjectFeedback.h"
#include "render/RasterBuffers.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/EditSys.h"
#include "tools/Snapping.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace ZelkTest {

// A derived test shapes the start by overriding the two virtual methods, which SetUp calls at
// fixed points before the window exists. The tools keep their state in globals, so TearDown resets
// them one by one; a global that new tool code brings in needs its line there too.
class TWorkWindowFixture : public ::testing::Test {
protected:
    // The work mode the window starts in, and whether the undo file is made.
    virtual int32_t StartWorkMode() const { return 17; }
    // Objects to store before the window opens.
    virtual void AddObjects(TKmd*) {}

    // Each step builds on those before: hooks and tools, the map file, the current map and its
    // objects, the undo file, then the window. A failed ASSERT leaves SetUp at once, but
    // GoogleTest still runs TearDown, which must therefore cope with a missing window or map.
    void SetUp() override
    {
        ResetBoxes();
        // The order must match the std::tie lists in TearDown. The values have the same type, so a
        // swap would compile and put settings back into the wrong globals.
        Saved = {WorkMode, LineMode, SelectMode, CurveMode, SnappingTolerance};
        SavedFlags = {ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects, CurveModeChangeToStraightLineMode,
                      AntiAlias, RedrawBackground, SnappingEnabled, LetLineAndAreaObjectsClosedWhenEditing,
                      MoveSegment, MoveMultipleObjectsWarning, ObjectStretch};
        // Changed only after its old value was saved above.
        AntiAlias = false;
        Work::ResetTools();
        SelectionCommands::Install();
        EditSys::InstallFeedback();
        Snapping::Install();
        Area.resize(420, 320);
        // The hook holds this fixture's address, so TearDown must clear it before the fixture is
        // gone.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.show();
        const QString name = Folder.File("work.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        // Gives the map a colour numbered 1, the one AddObject uses for its lines and areas.
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        AddObjects(kmd);
        // A fixed zoom and offset make Pixel and Map give the same results in every test.
        kmd->View->Zoom = 1;
        kmd->View->Offset = TPoint{0, 0};
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.Path()));
        WorkMode = StartWorkMode();
        TMdiChild* child = nullptr;
        ASSERT_TRUE(Work::CreateNewChild(name, child));
        // A QPointer turns null by itself when the window is deleted, so TearDown cannot delete it
        // a second time.
        Child = child;
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        // Lets the first paint end before selection and marks are cleared, so that each test
        // begins with nothing selected.
        Settle();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
    }
    void TearDown() override
    {
        // The work mode is closed while its window and map still exist.
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        if (Child) {
            // Closing comes before deleting; should closing already have deleted the window,
            // data() is null and the delete does nothing.
            Child->FormClose();
            delete Child.data();
        }
        // Both are checked because SetUp may have stopped before there was a map.
        if (CurrentKmd && CurrentKmd->Symbols)
            CurrentKmd->Symbols->ActSym = nullptr;
        Undo::DeleteUndoFile();
        Undo::UndoEnabled = true;
        Snapping::Uninstall();
        EditSys::UninstallFeedback();
        SelectionCommands::Uninstall();
        SelectionChangedHook = nullptr;
        SetDispatcher(nullptr);
        Work::MdiAreaHook = nullptr;
        ActiveWorkAreaHook = nullptr;
        Work::EditVertexAnchorHook = nullptr;
        EditSys::EditCommands() = {};
        Edit::ClockHook = nullptr;
        Edit::Entries() = {};
        Edit::EditStatus = 0;
        Redraw::SnappingCandidates.clear();
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        ActTool = 0;
        ObjectFinished = true;
        DraftMarked = false;
        DoubleClicked = false;
        FirstDrawIdx = 0;
        ObjectChanged = false;
        ObjectChangePrepared = false;
        HitHoleIndex = 0;
        HitVertexIndex = -1;
        // Mouse, key and paint states are set to rest, so a test that ended in the middle of a
        // drag does not leave the next one with a button held down.
        Working = Painting = false;
        MapIsOpen = false;
        MouseReleased = true;
        LeftButtonDown = false;
        UserAbort = false;
        ShiftDown = CtrlDown = AltDown = false;
        ShiftToggle = CtrlToggle = AltToggle = false;
        CtrlSpaceDown = false;
        TabSnapping = false;
        // The mouse helpers move the cursor: the next window's first move must
        // not look like no move at all.
        CursorPosMap = OldCursorPosMap = TPoint{};
        std::tie(WorkMode, LineMode, SelectMode, CurveMode, SnappingTolerance) = Saved;
        std::tie(ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects, CurveModeChangeToStraightLineMode,
                 AntiAlias, RedrawBackground, SnappingEnabled, LetLineAndAreaObjectsClosedWhenEditing, MoveSegment,
                 MoveMultipleObjectsWarning, ObjectStretch) = SavedFlags;
        SingleSelectedObject = 0;
        SelectedObjectCount = 0;
        LassoObject.reset();
        Work::ResetTools();
        Work::UpdateToolBarHook = nullptr;
        // Comes late because steps above still use the current map.
        SetCurrentKmd(nullptr);
        ::Act = nullptr;
    }

    void Settle()
    {
        // One round may not be enough, as finishing a paint can bring new events; twenty bound the
        // wait without a timer. The window is asked for in each round because handling events may
        // delete it.
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            if (Child)
                Child->FinishPaint();
        }
    }
    static QPoint Pixel(int32_t x, int32_t y) { return Zelk2ScreenPoint(TPoint{x, y}); }
    static QPoint Pixel(TPoint p) { return Zelk2ScreenPoint(p); }
    static TPoint Map(QPoint p) { return Screen2Zelk(p); }

    // Sends the event directly, so it is handled before the method returns, and lets it carry
    // modifier keys. The held button follows MouseReleased: after a Press that the program took,
    // the move counts as a drag. A move itself is caused by no button, hence NoButton.
    void Move(QPoint p, Qt::KeyboardModifiers keys = {})
    {
        QWidget* w = Child->WorkWin;
        const Qt::MouseButtons held = MouseReleased ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, keys);
        QApplication::sendEvent(w, &move);
    }
    void Press(QPoint p, Qt::KeyboardModifiers keys = {}) { QTest::mousePress(Child->WorkWin, Qt::LeftButton, keys, p); }
    void Release(QPoint p, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseRelease(Child->WorkWin, Qt::LeftButton, keys, p);
    }
    // A press, the moves through the points, and the release at the last.
    void Drag(std::vector<QPoint> points, Qt::KeyboardModifiers keys = {})
    {
        // The list must not be empty. A single point gives a press and a release at the same
        // place, without a move.
        Press(points.front(), keys);
        for (size_t i = 1; i < points.size(); ++i)
            Move(points[i], keys);
        Release(points.back(), keys);
        Settle();
    }
    void Key(int key, Qt::KeyboardModifiers keys = {})
    {
        QTest::keyClick(Child->WorkWin, Qt::Key(key), keys);
        Settle();
    }

    // A line or area without symbol through the points.
    static uint32_t AddObject(TKmd* kmd, uint8_t otp, const std::vector<TPoint>& points)
    {
        // The object is built in the global LMain, whose earlier content is lost. After a failed
        // append the test goes on, and the returned index is then not that of a new object.
        LMain.Init(symGraphicObject, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        LMain.Col = 1;
        LMain.LineWidth = 50;
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        return kmd->nIndex;
    }
    static uint32_t AddLine(TKmd* kmd, TPoint a, TPoint b) { return AddObject(kmd, otLine, {a, b}); }

    std::vector<uint32_t> Selected()
    {
        // The iteration keeps its place in globals, so this must not be called inside another loop
        // over selected objects.
        std::vector<uint32_t> list;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            list.push_back(MainObjectIndex.Index);
        return list;
    }
    TZelkObject Stored(uint32_t l)
    {
        TZelkObject o;
        // EXPECT and not ASSERT, as a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(CurrentKmd->GetObject(l, o, false));
        return o;
    }
    // Selects one object as a click on it would, its marks on.
    void SelectOne(uint32_t l)
    {
        // The old mode ends before the selection changes, and InitWorkMode then starts the tool
        // that fits the new selection. The assertions at the end leave only this helper; the
        // calling test runs on.
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        ObjectIteration::SelectSingleObject(l);
        Work::InitWorkMode();
        ASSERT_EQ(ActTool, 13);
        ASSERT_TRUE(EditSys::ObjectMarked);
    }

    QMdiArea Area;
    // The folder goes with the fixture, after TearDown has closed the map and undo files in it.
    TTempFolder Folder;
    QPointer<TMdiChild> Child;
    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t> Saved;
    std::tuple<bool, bool, bool, bool, bool, bool, bool, bool, bool> SavedFlags;
};

}
