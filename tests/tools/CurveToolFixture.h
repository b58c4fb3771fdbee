// CurveToolFixture.h — a document window with the curve tool (tool 8)
// running on a new map, every setting and hook it touches put back after.
#pragma once
#include <gtest/gtest.h>

#include <tuple>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "render/RasterBuffers.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolSys.h"
#include "tools/DrCurve.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Follow.h"
#include "tools/ToolTestObjects.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

// Keeps the globals it changes, installs the hooks, opens a new map in an MDI child and starts
// tool slot 8 on it. Tests then call UseSymbol to choose a symbol and Drag or Move to send mouse
// events to the child's WorkWin, and read the result through Stored and LiveObjects. Nearly all
// the state is global (CurrentKmd, ActTool, WorkMode, the hooks), so TearDown has to undo it for
// the next test in the process. Derived fixtures join in through Configure, InstallTools and
// UninstallTools.
class TCurveToolFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // Kept before the first ASSERT: GoogleTest runs TearDown even when SetUp stops early, and
        // TearDown writes these values back.
        Saved = {WorkMode, LineMode, CurveMode};
        SavedStraight = CurveModeChangeToStraightLineMode;
        SavedAntiAlias = AntiAlias;
        SavedRedraw = RedrawBackground;
        SavedAutoJoin = AutoJoin;
        AntiAlias = false;
        RedrawBackground = false;
        // Runs after the two assignments above, so a derived fixture can turn AntiAlias or
        // RedrawBackground on again.
        Configure();
        Work::ResetTools();
        SelectionCommands::Install();
        DrCurve::Install();
        EditSys::InstallFeedback();
        InstallTools();
        Area.resize(420, 320);
        // The hook captures this and hands out a member, so TearDown must clear it before the
        // fixture dies.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.show();
        const QString name = Folder.File("curve.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        kmd->View->Zoom = 1;
        kmd->View->Offset = TPoint{0, 0};
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.Path()));
        WorkMode = 13;
        LineMode = 13;
        TMdiChild* child = nullptr;
        ASSERT_TRUE(Work::CreateNewChild(name, child));
        Child = child;
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        Settle();
        // Ends the work mode first, because slot 8 is started directly here and not through a work
        // mode.
        Work::CloseWorkMode();
        Work::Tools()[8].Init(0, false);
        ASSERT_EQ(ActTool, 8);
    }
    void TearDown() override
    {
        // A test may have changed tools, or SetUp may have stopped before the tool started.
        if (ActTool == 8)
            DrCurve::DrCurveClose();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        // The QPointer becomes null when the window is destroyed elsewhere, which prevents a
        // second delete.
        if (Child) {
            Child->FormClose();
            delete Child.data();
        }
        // UseSymbol points ActSym at a member of this fixture; the pointer must not outlive it.
        if (CurrentKmd && CurrentKmd->Symbols)
            CurrentKmd->Symbols->ActSym = nullptr;
        Undo::DeleteUndoFile();
        UninstallTools();
        EditSys::UninstallFeedback();
        SelectionCommands::Uninstall();
        SetDispatcher(nullptr);
        Work::MdiAreaHook = nullptr;
        ActiveWorkAreaHook = nullptr;
        AntiAlias = SavedAntiAlias;
        RedrawBackground = SavedRedraw;
        AutoJoin = SavedAutoJoin;
        Follow::Reset();
        DrawServices::Hooks() = {};
        IsAppending = AppendReversed = false;
        ObjectChanged = false;
        ActHoleStart = 0;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        ActTool = 0;
        DrCurve::CurveStatus = DrCurve::st_Idle;
        ObjectFinished = true;
        DraftMarked = false;
        DoubleClicked = false;
        FirstDrawIdx = 0;
        ActObjIndex = 0;
        Working = Painting = false;
        MapIsOpen = false;
        MouseReleased = true;
        UserAbort = false;
        ShiftDown = CtrlDown = AltDown = false;
        std::tie(WorkMode, LineMode, CurveMode) = Saved;
        CurveModeChangeToStraightLineMode = SavedStraight;
        SingleSelectedObject = 0;
        SelectedObjectCount = 0;
        Work::ResetTools();
        Work::UpdateToolBarHook = nullptr;
        SetCurrentKmd(nullptr);
        ::Act = nullptr;
    }
    // Runs a fixed twenty rounds and does not wait for an idle state. Child is tested in each
    // round because handling events can destroy the window.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            if (Child)
                Child->FinishPaint();
        }
    }
    // Stores the symbol before the restart, so the tool's Init already finds it. An area gets
    // number 401000, any other type 201000.
    void UseSymbol(uint8_t otp)
    {
        Sym = TBaseSym{};
        Sym.SymNum = otp == otArea ? 401000 : 201000;
        Sym.Otp = otp;
        CurrentKmd->Symbols->ActSym = &Sym;
        Restart(DrawTool::pDraw);
    }
    void Restart(int32_t purpose)
    {
        Work::Tools()[8].Close();
        Work::Tools()[8].Init(purpose, false);
    }
    // The held button follows MouseReleased, so a move between press and release counts as a drag.
    // sendEvent returns after the handler has run.
    void Move(QPoint p)
    {
        QWidget* w = Child->WorkWin;
        const Qt::MouseButtons held = MouseReleased ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, {});
        QApplication::sendEvent(w, &move);
    }
    // Press at a, drag to b (a click when equal), release.
    void Drag(QPoint a, QPoint b)
    {
        Move(a);
        QTest::mousePress(Child->WorkWin, Qt::LeftButton, {}, a);
        // A drag sends two moves: from (100,100) to (140,120) the first goes to (120,110).
        if (a != b) {
            Move((a + b) / 2);
            Move(b);
        }
        QTest::mouseRelease(Child->WorkWin, Qt::LeftButton, {}, b);
    }
    static TPoint Map(QPoint p) { return Screen2Zelk(p); }
    // The live objects of the document.
    uint32_t LiveObjects() { return ToolTests::LiveObjects(*CurrentKmd); }
    // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed read
    // the test goes on.
    TZelkObject Stored(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(CurrentKmd->GetObject(l, o, false));
        return o;
    }

protected:
    // Settings of the derived fixture, made after the saved ones are kept.
    virtual void Configure() {}
    // Tools the derived fixture adds to the curve tool, and takes away again.
    virtual void InstallTools() {}
    virtual void UninstallTools() {}

public:
    QMdiArea Area;
    ZelkTest::TTempFolder Folder;
    QPointer<TMdiChild> Child;
    TBaseSym Sym{};
    // In the order WorkMode, LineMode, CurveMode, which the std::tie in TearDown relies on.
    std::tuple<int32_t, int32_t, int32_t> Saved;
    bool SavedStraight = false, SavedAntiAlias = true, SavedRedraw = false, SavedAutoJoin = false;
};
