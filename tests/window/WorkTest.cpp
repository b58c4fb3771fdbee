// The document window: its pending rectangle, its paint in bands through the
// renderer, the abort of a paint, scrolling, the close query, the tool
// dispatch and the XOR surface of the tools.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <utility>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTest>
#include <QTimer>

#include "shell/Commands.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkFile.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "render/AreaObjects.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RasterBuffers.h"
#include "render/RenderWorkers.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymBox.h"
#include "window/FinishedRows.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

constexpr int32_t WorkMmUnits = 25600;

TEST(WorkPending, RequestsMergeIntoOnePendingRectangle) {
    struct Case {
        const char* what;
        bool pending;
        LRect before, asked;
        bool merged;
        LRect after;
    };
    const Case cases[] = {
        {"first request", false, {}, {10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {"disjoint areas give their bounding rectangle", true, {10, 10, 20, 20}, {50, 40, 60, 45}, true,
         {10, 10, 60, 45}},
        {"an area that contains the pending one replaces it", true, {10, 10, 20, 20}, {0, 0, 30, 30}, true,
         {0, 0, 30, 30}},
        {"an area inside the pending one leaves it", true, {0, 0, 30, 30}, {5, 5, 6, 6}, true, {0, 0, 30, 30}},
        {"clipped to the work area", false, {}, {-5, -5, 500, 500}, true, {0, 0, 100, 80}},
        {"an area outside asks for nothing", true, {10, 10, 20, 20}, {100, 0, 120, 10}, false, {10, 10, 20, 20}},
        {"a pending rectangle clipped to nothing is dropped", true, {200, 200, 300, 300}, {1, 2, 3, 4}, true,
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAct act;
        act.WorkWidth = 100;
        act.WorkHeight = 80;
        act.PaintPending = c.pending;
        act.rcPaintPending = c.before;
        EXPECT_EQ(Work::MergePaintRequest(act, c.asked), c.merged);
        EXPECT_TRUE(act.PaintPending);
        EXPECT_EQ(act.rcPaintPending.x1, c.after.x1);
        EXPECT_EQ(act.rcPaintPending.y1, c.after.y1);
        EXPECT_EQ(act.rcPaintPending.x2, c.after.x2);
        EXPECT_EQ(act.rcPaintPending.y2, c.after.y2);
    }
}

// The bands of a drawing finish in any order; the window shows their rows
// only as one run from the top, so the new view never lies between rows of
// the old picture. A halved row waits for both its raster rows.
TEST(WorkFinishedRows, RowsAreShownInOrderFromTheTop) {
    using Run = std::pair<int32_t, int32_t>;
    struct Step {
        int32_t top, bottom;   // a band's raster rows, finished
        std::vector<Run> shown;
    };
    struct Case {
        const char* what;
        int32_t rasterRows;
        bool halved;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"bands in order", 30, false, {{0, 10, {{0, 10}}}, {10, 20, {{10, 20}}}, {20, 30, {{20, 30}}}}},
        {"a lower band first waits for those above", 30, false,
         {{20, 30, {}}, {10, 20, {}}, {0, 10, {{0, 30}}}}},
        {"the middle band last", 30, false, {{0, 10, {{0, 10}}}, {20, 30, {}}, {10, 20, {{10, 30}}}}},
        {"a halved row across two bands waits for the second", 40, true,
         {{0, 11, {{0, 5}}}, {21, 40, {}}, {11, 21, {{5, 20}}}}},
        {"the last halved row waits for its second raster row", 40, true,
         {{0, 39, {{0, 19}}}, {39, 40, {{19, 20}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work::TFinishedRows rows(c.rasterRows, c.halved);
        for (const Step& s : c.steps) {
            rows.Add(s.top, s.bottom);
            EXPECT_EQ(rows.TakeWhole(), s.shown) << "after rows " << s.top << "-" << s.bottom;
        }
        EXPECT_TRUE(rows.TakeWhole().empty()) << "nothing shown twice";
    }
}

TEST(WorkCaption, LongFoldersAreShortenedToRootAndFileName) {
    struct Case {
        const char* name;
        int limit;
        const char* caption;
    };
    const Case cases[] = {
        {"/home/ann/maps/forest.kmd", 80, "/home/ann/maps/forest.kmd"},
        {"/home/ann/maps/forest.kmd", 14, "/home/ann/maps/forest.kmd"},
        {"/home/ann/maps/forest.kmd", 13, "/.../forest.kmd"},
        {"forest.kmd", 0, "forest.kmd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Work::ShortenedCaption(QString::fromUtf8(c.name), c.limit), QString::fromUtf8(c.caption))
            << c.name << " " << c.limit;
    // An untitled document is named as its window was opened, never blank.
    const QString saved = s_Untitled;
    const auto restore = qScopeGuard([&] { s_Untitled = saved; });
    s_Untitled = QStringLiteral("Untitled");
    EXPECT_EQ(Work::ShortenedCaption(QString(), 80), QStringLiteral("Untitled"));
}

TEST(WorkModes, EachWorkModeStartsItsTool) {
    struct Case {
        const char* what;
        int32_t workMode, lineMode, objectType;
        uint32_t selected, count;
        uint8_t selectedType;
        int32_t tool, purpose;
        bool flag;
        int32_t workModeAfter;
    };
    const Case cases[] = {
        {"edit point", 17, 13, 0, 0, 0, 0, 13, 0, false, 17},
        {"edit object", 18, 13, 2, 0, 0, 0, 13, 0, false, 18},
        {"line button with a point symbol starts the point tool", 8, 8, 1, 0, 0, 0, 2, 0, false, 8},
        {"line button with a text symbol starts the text tool", 8, 8, 4, 0, 0, 0, 10, 0, false, 8},
        {"line button without a symbol starts nothing", 8, 8, 0, 0, 0, 0, 0, 0, false, 8},
        {"straight line", 8, 8, 2, 0, 0, 0, 3, 0, true, 8},
        {"freehand", 7, 7, 3, 0, 0, 0, 3, 0, false, 7},
        {"rectangular", 10, 10, 2, 0, 0, 0, 5, 0, true, 10},
        {"curve", 13, 13, 2, 0, 0, 0, 8, 0, false, 13},
        {"stairway with a line symbol", 16, 16, 2, 0, 0, 0, 32, 0, false, 16},
        {"stairway with an area symbol becomes the rectangle line", 16, 16, 3, 0, 0, 0, 5, 0, false, 9},
        {"multiple with a point symbol", 14, 14, 1, 0, 0, 0, 26, 0, false, 14},
        {"multiple with a line symbol starts nothing", 14, 14, 2, 0, 0, 0, 0, 0, false, 14},
        {"rectangle symbol", 8, 8, 7, 0, 0, 0, 11, 0, false, 8},
        {"cut line of a point object cuts a circle", 19, 13, 0, 5, 1, 1, 17, 0, false, 19},
        {"cut line", 19, 13, 0, 5, 1, 2, 16, 0, false, 19},
        {"cut area without a selection starts nothing", 20, 13, 0, 0, 0, 0, 0, 0, false, 20},
        {"cut area with the curve", 20, 13, 0, 5, 1, 3, 8, 1, false, 20},
        {"cut hole with the ellipse", 21, 12, 0, 5, 1, 3, 7, 2, false, 21},
        {"cut hole with the multiple method starts nothing", 21, 14, 0, 5, 1, 3, 0, 0, false, 21},
        {"rotate a multiple selection", 22, 13, 0, 0, 3, 0, 14, 0, false, 22},
        {"add corner vertex", 25, 13, 0, 5, 1, 2, 15, 2, false, 25},
        {"vertex tool without a selection starts nothing", 24, 13, 0, 0, 0, 0, 0, 0, false, 24},
        {"reshape", 45, 7, 0, 5, 1, 2, 3, 3, false, 45},
        {"course print window", 35, 13, 0, 0, 0, 0, 21, 1, false, 35},
        {"vertical ruler guide", 43, 13, 0, 0, 0, 0, 29, 0, false, 43},
        {"lasso", 46, 13, 0, 0, 0, 0, 33, 0, false, 46},
        {"work mode 30 starts nothing", 30, 13, 0, 0, 0, 0, 0, 0, false, 30},
        {"numeric", 6, 13, 2, 0, 0, 0, 12, 0, false, 6},
        {"sketch eraser", 51, 13, 0, 0, 0, 0, 51, 0, false, 51},
        {"fill bounded area with a point symbol starts nothing", 52, 13, 1, 0, 0, 0, 0, 0, false, 52},
        {"GPS drawing", 5, 13, 2, 0, 0, 0, 9, 0, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work::TWorkModeContext ctx;
        ctx.WorkMode = c.workMode;
        ctx.LineMode = c.lineMode;
        ctx.ObjectType = c.objectType;
        ctx.SelectedObject = c.selected;
        ctx.SelectedCount = c.count;
        ctx.SelectedObjectType = c.selectedType;
        const Work::TToolStart s = Work::ToolForWorkMode(ctx);
        EXPECT_EQ(s.Tool, c.tool);
        EXPECT_EQ(s.Purpose, c.purpose);
        EXPECT_EQ(s.Flag, c.flag);
        EXPECT_EQ(s.WorkMode, c.workModeAfter);
    }
    Work::TWorkModeContext add;
    add.WorkMode = 4;
    add.LineMode = 7;
    add.ObjectType = 2;
    add.PreferredDrawingTool = 5;   // the straight line
    const Work::TToolStart s = Work::ToolForWorkMode(add);
    EXPECT_EQ(s.Tool, 3);
    EXPECT_TRUE(s.Flag);
    EXPECT_EQ(s.LineMode, 8);
}

// The program-wide state the window tests touch, put back after each.
class WorkState : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = {WorkMode, LineMode};
        Work::ResetTools();
    }
    void TearDown() override {
        ActTool = 0;
        Working = false;
        Painting = false;
        MapIsOpen = false;
        MouseReleased = true;
        UserAbort = false;
        WorkMode = Saved.first;
        LineMode = Saved.second;
        SingleSelectedObject = 0;
        SelectedObjectCount = 0;
        Work::ResetTools();
        Work::FillWorkModeContextHook = nullptr;
        Work::UpdateToolBarHook = nullptr;
    }
    std::pair<int32_t, int32_t> Saved;
};

// A tool that writes down what reached it.
struct TWorkRecordingTool {
    std::vector<std::string> Calls;
    void Install(int32_t n) {
        Work::TTool& t = Work::Tools()[size_t(n)];
        t.Init = [this, n](int32_t purpose, bool flag) {
            Calls.push_back("Init " + std::to_string(purpose) + (flag ? " true" : " false"));
            ActTool = n;
        };
        t.Close = [this, n] {
            Calls.push_back("Close");
            if (ActTool == n)
                ActTool = 0;
        };
        t.LDown = [this] { Calls.push_back("LDown"); };
        t.Move1 = [this] { Calls.push_back("Move1"); };
        t.Move2 = [this] { Calls.push_back("Move2"); };
        t.LUp = [this] { Calls.push_back("LUp"); };
        t.Char = [this](uint16_t ch) { Calls.push_back("Char " + std::to_string(ch)); };
    }
};

TEST_F(WorkState, DispatchReachesTheRunningToolAndFallsBackToTheEditTool) {
    TWorkRecordingTool freehand, edit;
    freehand.Install(3);
    edit.Install(13);
    MapIsOpen = true;
    WorkMode = 8;
    LineMode = 8;
    Work::FillWorkModeContextHook = [](Work::TWorkModeContext& c) { c.ObjectType = 2; };
    Work::InitWorkMode();
    Work::InitWorkMode();   // a tool runs: the second call does nothing
    EXPECT_EQ(ActTool, 3);
    Work::WorkLDown();
    Work::WorkMove1();
    Work::WorkMove2();
    Work::WorkLUp();
    Work::WorkChar('a', false);   // only with the text condition
    Work::WorkChar('b', true);
    Work::CloseWorkMode();
    EXPECT_EQ(ActTool, 0);
    EXPECT_EQ(freehand.Calls, (std::vector<std::string>{"Init 0 true", "LDown", "Move1", "Move2", "LUp",
                                                         "Char 98", "Close"}));

    // Multiple with a line symbol has no tool: work mode 17 and the edit tool.
    WorkMode = 14;
    Work::InitWorkMode();
    EXPECT_EQ(WorkMode, 17);
    EXPECT_EQ(ActTool, 13);
    EXPECT_EQ(edit.Calls, (std::vector<std::string>{"Init 0 false"}));

    // A command closes the tool and starts it again afterwards.
    Work::SetWorking();
    EXPECT_TRUE(Working);
    EXPECT_EQ(ActTool, 0);
    Work::InitWorkMode();   // not while a command works
    EXPECT_EQ(ActTool, 0);
    Work::ReleaseWorking();
    EXPECT_FALSE(Working);
    EXPECT_EQ(ActTool, 13);
}

TEST_F(WorkState, TheWorkingScopeReleasesAfterAFailure) {
    MapIsOpen = false;
    try {
        Work::TWorkingScope busy;
        EXPECT_TRUE(Working);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(Working);
}

TEST_F(WorkState, AbortTestsReadTheKeysTheFilterSaw) {
    Work::WatchInput();
    QWidget target;
    struct Case {
        const char* what;
        int key;
        bool click;
        bool escapeTest, actionTest;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, false, true, true},
        {"a letter", Qt::Key_A, false, false, true},
        {"Shift", Qt::Key_Shift, false, false, false},
        {"space", Qt::Key_Space, false, false, false},
        {"Tab", Qt::Key_Tab, false, false, false},
        {"a click", 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int test = 0; test < 2; ++test) {
            Work::ResetUserAbort();
            if (c.click) {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&target, &press);
            } else {
                QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
                QApplication::sendEvent(&target, &key);
            }
            if (test == 0)
                Work::PeekEscapeKey();
            else
                Work::TestActionForUserAbort();
            EXPECT_EQ(UserAbort.load(), test == 0 ? c.escapeTest : c.actionTest) << test;
        }
    }
    Work::ResetUserAbort();
    EXPECT_FALSE(UserAbort);
    EXPECT_FALSE(Work::IsEscapePressed());
}

// An Escape that closed a menu, and the click on the menu item, come before
// the command: its long work must not stop on them. An Escape during the work
// still stops it, also across a working bracket opened inside.
TEST_F(WorkState, ACommandStartsWithoutTheKeysAndClicksBeforeIt) {
    Work::WatchInput();
    QWidget target;
    auto escape = [&target] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&target, &key);
    };
    Work::ResetUserAbort();
    escape();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    Work::SetWorking();
    Work::TestAbort();
    EXPECT_FALSE(UserAbort);
    Work::TestActionForUserAbort();
    EXPECT_FALSE(UserAbort);

    escape();
    Work::SetWorking();
    Work::TestAbort();
    EXPECT_TRUE(UserAbort);
    Work::ReleaseWorking();
    Work::ResetUserAbort();
}

// --- The window on a map made by the document code ---

// Blue and black, a thick blue graphic line across the view centre and a
// black one below it.
class WorkWindow : public WorkState {
protected:
    void SetUp() override {
        WorkState::SetUp();
        ZelkTest::ResetBoxes();
        SavedAntiAlias = AntiAlias;
        AntiAlias = false;
        Area.resize(420, 320);
        Work::MdiAreaHook = [this] { return &Area; };
        Area.show();
        const QString name = Folder.File("window.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Blue"), 2, 100, 0, 0, 0, false, 100));
        AddLine(kmd, 2, 0, 500);
        AddLine(kmd, 1, -8 * WorkMmUnits, 200);
        kmd->View->Zoom = 1;
        kmd->View->Offset = TPoint{0, 0};
        TMdiChild* child = nullptr;
        ASSERT_TRUE(Work::CreateNewChild(name, child));
        Child = child;
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        Settle();
    }
    void TearDown() override {
        Work::PaintBandHook = nullptr;
        Work::PaintOverlays() = Work::TPaintOverlays();
        Platform::SetMessageBoxAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (Child) {
            Child->FormClose();
            delete Child.data();
        }
        SetDispatcher(nullptr);
        Work::MdiAreaHook = nullptr;
        ActiveWorkAreaHook = nullptr;
        AntiAlias = SavedAntiAlias;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        WorkState::TearDown();
        SetCurrentKmd(nullptr);
        ::Act = nullptr;
    }
    static void AddLine(TKmd* kmd, int32_t colour, int32_t y, int16_t width) {
        TZelkObject o;
        o.Init(symGraphicObject, otLine, 0, 0);
        o.AddPoint(TPoint{-40 * WorkMmUnits, y});
        o.AddPoint(TPoint{40 * WorkMmUnits, y});
        o.Col = colour;
        o.LineWidth = width;
        LMain.CopyFrom(o);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
    }
    // Lets the window system deliver what is queued and every paint finish.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            if (Child)
                Child->FinishPaint();
        }
    }
    QImage Grab() { return Child->WorkWin->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The same view drawn in one piece.
    QImage OnePiece(QImage::Format format = QImage::Format_RGB32) {
        QImage image(Child->WorkWin->Image.size(), format);
        image.fill(Qt::white);
        SetCurrentKmd(Child->MdiKmd);
        ScaleWork(*Child->MdiKmd->View, TWorkArea{Child->Act.WorkWidth, Child->Act.WorkHeight, 3, 3, nullptr});
        TKmdRenderDocument doc(*Child->MdiKmd);
        CurrentRenderDocument = &doc;
        Work::PaintBand(image, image.rect(), 1);
        CurrentRenderDocument = nullptr;
        return image;
    }
    // The renderer alone, the window's view into an image of its size, as
    // an export or the benchmark draws it: its curve tolerances set from the
    // zoom as print and export set them (Tolerance: set to that instead), on
    // the screen's device or another.
    QImage RendererAlone(int32_t Device = GraphSys::odScreen, int32_t Tolerance = -1) {
        QImage image(Child->WorkWin->Image.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        SetCurrentKmd(Child->MdiKmd);
        ScaleWork(*Child->MdiKmd->View, TWorkArea{Child->Act.WorkWidth, Child->Act.WorkHeight, 3, 3, nullptr});
        TKmdRenderDocument doc(*Child->MdiKmd);
        CurrentRenderDocument = &doc;
        {
            using namespace GraphSys;
            const int32_t savedBezier = BezierTolerance, savedFlatten = MinFlattenTolerance;
            SetZoomTolerances();
            if (Tolerance >= 0)
                BezierTolerance = MinFlattenTolerance = Tolerance;
            Platform::TDeviceContext dc(&image);
            Platform::TDeviceContext* savedDC = OutputDC;
            OutputDevice = Device;
            OutputDC = &dc;
            SetLineWidthAndIntensity(100, 100, true);
            Redraw::DrawMap(image.rect(), AntiAlias, true, 1, nullptr, nullptr, false, -1);
            dc.SelectImage(nullptr);
            OutputDC = savedDC;
            OutputDevice = odScreen;
            BezierTolerance = savedBezier;
            MinFlattenTolerance = savedFlatten;
        }
        CurrentRenderDocument = nullptr;
        return image;
    }
    // Blue circles of a few millimetres above the lines, each of four curves:
    // small enough that the tolerance decides how many pieces they are cut in.
    static void AddCircles(TKmd* kmd) {
        const int32_t r = 3 * WorkMmUnits, k = int32_t(0.5523 * r) & ~0xFF;
        for (int32_t cx : {-20, -10, 10, 20}) {
            const int32_t x = cx * WorkMmUnits, y = 12 * WorkMmUnits;
            TZelkObject o;
            o.Init(symGraphicObject, otArea, 0, 0);
            const TPoint points[] = {
                {x + r, y}, {(x + r) | Bez1Flag, y + k}, {(x + k) | Bez2Flag, y + r}, {x, y + r},
                {(x - k) | Bez1Flag, y + r}, {(x - r) | Bez2Flag, y + k}, {x - r, y},
                {(x - r) | Bez1Flag, y - k}, {(x - k) | Bez2Flag, y - r}, {x, y - r},
                {(x + k) | Bez1Flag, y - r}, {(x + r) | Bez2Flag, y - k}, {x + r, y},
            };
            for (const TPoint& p : points)
                o.AddPoint(p);
            o.Col = 2;
            LMain.CopyFrom(o);
            ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        }
    }
    // A paint hook that draws as the window does and then lets the event loop
    // turn as the drawing's poll does, with Between run just before that.
    static void DrawThenPoll(QImage& image, const QRect& band, double dpr, const std::function<void()>& Between) {
        auto hook = std::move(Work::PaintBandHook);
        Work::PaintBand(image, band, dpr);
        Work::PaintBandHook = std::move(hook);
        if (Between)
            Between();
        if (Work::PaintProgress)
            Work::PaintProgress(QRect());
    }
    QMdiArea Area;
    ZelkTest::TTempFolder Folder;
    QPointer<TMdiChild> Child;
    bool SavedAntiAlias = true;
};

}

namespace {

const QRgb White = qRgb(255, 255, 255);

// Empty when both images hold the same pixels; else the count and the first that differs.
std::string PixelDiff(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    std::string first;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r) && count++ == 0)
                first = "at " + std::to_string(c) + "," + std::to_string(r) + ": " +
                        QString::number(x.pixel(c, r), 16).toStdString() + " vs " +
                        QString::number(y.pixel(c, r), 16).toStdString();
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, first " + first;
}

bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80; }
bool IsBlack(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }

TEST_F(WorkWindow, AnOpenedMapShowsInItsWindow) {
    ASSERT_TRUE(Child->isVisible());
    EXPECT_EQ(::Act, &Child->Act);
    EXPECT_TRUE(MapIsOpen);
    EXPECT_FALSE(Child->Act.PaintPending);
    EXPECT_FALSE(Painting);
    const QImage shot = Grab();
    const int w = Child->Act.WorkWidth, h = Child->Act.WorkHeight;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    EXPECT_TRUE(IsBlue(shot.pixel(w / 2, h / 2)));
    // 8 mm below the centre at 0.32 mm a pixel.
    EXPECT_TRUE(IsBlack(shot.pixel(w / 2, h / 2 + 25)));
    EXPECT_EQ(shot.pixel(w / 2, 3), White);
    EXPECT_EQ(shot.pixel(w / 2, h - 3), White);
    EXPECT_EQ(shot.pixel(2, h / 2), White);   // the lines end 40 mm from the centre
}

// One redraw is one drawing of the whole area, whatever the number of the
// renderer's threads, and the window then shows the renderer's own picture.
TEST_F(WorkWindow, ARedrawIsOneDrawingAndShowsTheRenderersPicture) {
    const int32_t savedThreads = RenderThreads;
    const auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    for (bool antiAlias : {true, false})
        for (int32_t threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "anti-alias " << antiAlias << ", " << threads << " threads");
            AntiAlias = antiAlias;
            RenderThreads = threads;
            std::vector<QRect> bands;
            Work::PaintBandHook = [&bands](QImage& image, const QRect& band, double dpr) {
                bands.push_back(band);
                DrawThenPoll(image, band, dpr, nullptr);
            };
            Child->WorkWin->Image.fill(qRgb(255, 0, 0));
            Child->WorkWinWmPaint(Child->WorkWin->rect());
            Settle();
            Work::PaintBandHook = nullptr;
            ASSERT_EQ(bands.size(), 1u);
            EXPECT_EQ(bands[0], Child->WorkWin->rect());
            EXPECT_FALSE(Child->Act.PaintPending);
            const QImage alone = RendererAlone();
            EXPECT_EQ(PixelDiff(Child->WorkWin->Image, alone), "");
            EXPECT_EQ(PixelDiff(Grab(), alone), "") << "on the screen";
        }
}

// The drawing threads give the work file's mapped pages back as they read
// (here after every record): the window's picture is the one the renderer
// alone draws with every page kept.
TEST_F(WorkWindow, APaintGivingItsReadPagesBackShowsTheRenderersPicture) {
    AddCircles(Child->MdiKmd);
    const int32_t savedThreads = RenderThreads;
    const uint32_t savedSpan = TWorkFile::SharedReadSpan;
    const auto restore = qScopeGuard([&] {
        RenderThreads = savedThreads;
        TWorkFile::SharedReadSpan = savedSpan;
    });
    for (int32_t threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        RenderThreads = threads;
        TWorkFile::SharedReadSpan = UINT32_MAX;
        const QImage kept = RendererAlone();
        TWorkFile::SharedReadSpan = 0;
        Child->WorkWin->Image.fill(qRgb(255, 0, 0));
        Child->WorkWinWmPaint(Child->WorkWin->rect());
        Settle();
        EXPECT_EQ(PixelDiff(Child->WorkWin->Image, kept), "");
        EXPECT_EQ(PixelDiff(RendererAlone(), kept), "") << "the renderer alone";
    }
}

// A paint of the window cuts its curves at the tolerance print and export
// use at its zoom (the renderer's threads take it too), and gives the pixels
// of the renderer alone drawing the same view at that tolerance. The circles
// are curves the tolerance changes: at 0 they come out otherwise.
TEST_F(WorkWindow, APaintCutsCurvesAtTheToleranceOfPrintAndGivesTheRenderersPixels) {
    AddCircles(Child->MdiKmd);
    const int32_t savedThreads = RenderThreads;
    const auto savedArea = Redraw::ObjectDrawers.DrawAreaObject;
    const auto restore = qScopeGuard([&] {
        RenderThreads = savedThreads;
        Redraw::ObjectDrawers.DrawAreaObject = savedArea;
    });
    // The tolerances each area is drawn with in the window's paint.
    std::set<std::pair<int32_t, int32_t>> seen;
    Redraw::ObjectDrawers.DrawAreaObject = [&seen](TRenderDocument& d, int32_t pass) {
        seen.emplace(BezierTolerance, GraphSys::MinFlattenTolerance);
        ::DrawAreaObject(d, pass);
    };
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    Settle();
    Redraw::ObjectDrawers.DrawAreaObject = savedArea;
    SetCurrentKmd(Child->MdiKmd);
    ScaleWork(*Child->MdiKmd->View, TWorkArea{Child->Act.WorkWidth, Child->Act.WorkHeight, 3, 3, nullptr});
    // 4 pixels of 0.32 mm in hundredths of a millimetre.
    EXPECT_EQ(seen, (std::set<std::pair<int32_t, int32_t>>{{128, 128}}));
    const int w = Child->Act.WorkWidth, h = Child->Act.WorkHeight;
    // 12 mm above the centre and 10 mm right of it, at 0.32 mm a pixel.
    EXPECT_TRUE(IsBlue(Grab().pixel(w / 2 + 31, h / 2 - 37)));

    for (bool antiAlias : {true, false}) {
        SCOPED_TRACE(testing::Message() << "anti-alias " << antiAlias);
        AntiAlias = antiAlias;
        EXPECT_NE(PixelDiff(RendererAlone(GraphSys::odBitmap), RendererAlone(GraphSys::odBitmap, 0)), "")
            << "the circles do not show the tolerance";
        for (int32_t threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            RenderThreads = threads;
            Child->WorkWin->Image.fill(qRgb(255, 0, 0));
            Child->WorkWinWmPaint(Child->WorkWin->rect());
            Settle();
            EXPECT_EQ(PixelDiff(Child->WorkWin->Image, RendererAlone()), "");
        }
    }
}

TEST_F(WorkWindow, NothingIsPaintedWhileBusyOrDragging) {
    struct Case {
        const char* what;
        bool* flag;
        bool busyValue;
    };
    const Case cases[] = {{"working", &Working, true}, {"dragging", &MouseReleased, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Child->WorkWin->Image.fill(qRgb(255, 0, 0));
        *c.flag = c.busyValue;
        Child->WorkWinWmPaint(QRect(0, 0, 20, 20));
        Child->WorkWinWmPaint(QRect(100, 50, 10, 10));
        Settle();
        EXPECT_TRUE(Child->Act.PaintPending);
        EXPECT_EQ(Child->Act.rcPaintPending.x2, 110);
        EXPECT_EQ(Child->Act.rcPaintPending.y2, 60);
        EXPECT_EQ(Child->WorkWin->Image.pixel(5, 5), qRgb(255, 0, 0));
        *c.flag = !c.busyValue;
        if (c.flag == &Working)
            Work::ReleaseWorking();
        else
            Child->InvalidatePending();
        Settle();
        EXPECT_FALSE(Child->Act.PaintPending);
        EXPECT_EQ(Child->WorkWin->Image.pixel(5, 5), White);
        EXPECT_EQ(Child->WorkWin->Image.pixel(105, 55), White);
        EXPECT_EQ(Child->WorkWin->Image.pixel(200, 150), qRgb(255, 0, 0));   // never asked for
    }
}

// A command's dialog that waits for the user paints the map behind it in its
// own loop's idle time; the command's Working flag holds back every other paint.
TEST_F(WorkWindow, ADialogWaitingForTheUserPaintsTheMapBehindIt) {
    const auto waitInALoop = [] {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    };
    Child->WorkWin->Image.fill(qRgb(255, 0, 0));
    Work::SetWorking();
    Child->WorkWinWmPaint(QRect(0, 0, 20, 20));
    waitInALoop();
    EXPECT_TRUE(Child->Act.PaintPending) << "no dialog that lets it: held back";
    {
        Work::TPaintWhileDialogWaits paint;
        // A loop nested in the dialog's (a handler's wait) does not paint.
        // Each step once the dialog's idle time has painted what was asked.
        QEventLoop dialog;
        int step = 0;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, &dialog, [&] {
            if (Child->Act.PaintPending || Child->PaintRunning())
                return;
            if (step++ > 0) {
                dialog.quit();
                return;
            }
            EXPECT_EQ(Child->WorkWin->Image.pixel(5, 5), White) << "painted when the dialog's loop was idle";
            Child->WorkWin->Image.fill(qRgb(255, 0, 0));
            Child->WorkWinWmPaint(QRect(100, 50, 10, 10));
            waitInALoop();
            EXPECT_TRUE(Child->Act.PaintPending);
            EXPECT_EQ(Child->WorkWin->Image.pixel(105, 55), qRgb(255, 0, 0));
        });
        steps.start(10);
        QTimer::singleShot(ZelkTest::WaitMs, &dialog, &QEventLoop::quit);
        dialog.exec();
        EXPECT_EQ(step, 2);
        EXPECT_FALSE(Child->Act.PaintPending);
        EXPECT_EQ(Child->WorkWin->Image.pixel(105, 55), White);
        EXPECT_TRUE(Working);
    }
    // Gone with the dialog.
    Child->WorkWin->Image.fill(qRgb(255, 0, 0));
    Child->WorkWinWmPaint(QRect(100, 50, 10, 10));
    waitInALoop();
    EXPECT_TRUE(Child->Act.PaintPending);
    EXPECT_EQ(Child->WorkWin->Image.pixel(105, 55), qRgb(255, 0, 0));
    Work::ReleaseWorking();
    Settle();
    EXPECT_EQ(Child->WorkWin->Image.pixel(105, 55), White);
}

// A key that ends the paint reaches the window after it, and the area is
// then painted again whole: no rows stay of the drawing it cut short.
TEST_F(WorkWindow, AKeyEndsThePaintIsHandledAfterItAndThePaintFinishes) {
    struct TKeys : QObject {
        std::vector<bool> PaintingWhenSeen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                PaintingWhenSeen.push_back(Painting);
            return false;
        }
    } keys;
    struct Case {
        int key;
        bool aborts;
    };
    for (const Case& c : {Case{Qt::Key_Escape, true}, Case{Qt::Key_A, true}, Case{Qt::Key_Shift, false}}) {
        SCOPED_TRACE(c.key);
        keys.PaintingWhenSeen.clear();
        int32_t drawings = 0;
        std::vector<bool> abortedAfter;
        Work::PaintBandHook = [&](QImage& image, const QRect& band, double dpr) {
            const bool first = drawings++ == 0;
            DrawThenPoll(image, band, dpr, [&] {
                if (first) {
                    // Rows of another picture, as a drawing cut short after
                    // a zoom shows, and then the key.
                    if (c.aborts)
                        image.fill(qRgb(0, 255, 0));
                    QApplication::postEvent(Child->WorkWin, new QKeyEvent(QEvent::KeyPress, c.key, Qt::NoModifier));
                }
            });
            abortedAfter.push_back(UserAbort);
        };
        Child->WorkWin->installEventFilter(&keys);
        Child->WorkWinWmPaint(Child->WorkWin->rect());
        ASSERT_TRUE(Child->PaintRunning());
        QElapsedTimer clock;
        clock.start();
        while ((Child->PaintRunning() || Child->Act.PaintPending) && clock.elapsed() < ZelkTest::WaitMs)
            QApplication::processEvents();
        QApplication::processEvents();
        Child->WorkWin->removeEventFilter(&keys);
        Work::PaintBandHook = nullptr;
        ASSERT_FALSE(Child->PaintRunning());
        ASSERT_FALSE(abortedAfter.empty());
        EXPECT_EQ(abortedAfter[0], c.aborts);
        // Aborted, the area was painted once more; not aborted, only once.
        EXPECT_EQ(drawings, c.aborts ? 2 : 1);
        EXPECT_FALSE(Child->Act.PaintPending);
        if (c.aborts) {
            EXPECT_EQ(PixelDiff(Child->WorkWin->Image, RendererAlone()), "");
        }
        // The key reached the window, after the paint it ended.
        ASSERT_EQ(keys.PaintingWhenSeen.size(), 1u);
        EXPECT_FALSE(keys.PaintingWhenSeen[0]);
        Settle();
    }
}

// An aborted paint that is asked for again before its repaint (a zoom's
// command asks for the whole area) ends with one picture: the new view's.
TEST_F(WorkWindow, APaintCutShortByAZoomEndsWithTheNewViewOnly) {
    int32_t drawings = 0;
    Work::PaintBandHook = [&](QImage& image, const QRect& band, double dpr) {
        const bool first = drawings++ == 0;
        DrawThenPoll(image, band, dpr, [&] {
            if (first)
                QApplication::postEvent(Child->WorkWin, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        if (first) {
            // What the held key's command does once the paint is over.
            QTimer::singleShot(0, Child, [this] {
                Child->MdiKmd->View->Zoom *= 2;
                Child->WorkWinWmPaint(QRect(0, 0, 40, 40));
                Child->WorkWinWmPaint(Child->WorkWin->rect());
            });
        }
    };
    Child->WorkWinWmPaint(QRect(0, 0, 120, 80));
    QElapsedTimer clock;
    clock.start();
    while ((Child->PaintRunning() || Child->Act.PaintPending || drawings < 2) && clock.elapsed() < ZelkTest::WaitMs)
        QApplication::processEvents();
    Settle();
    Work::PaintBandHook = nullptr;
    EXPECT_GE(drawings, 2);
    EXPECT_FALSE(Child->Act.PaintPending);
    EXPECT_EQ(PixelDiff(Child->WorkWin->Image, RendererAlone()), "");
}

// A paint holds the input until it ends: one asked for while a menu is open
// (after a click on the menu bar cut a paint short) waits for the menu to close.
TEST_F(WorkWindow, APaintWaitsWhileAMenuIsOpen) {
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(Child->WorkWin->mapToGlobal(QPoint(10, 10)));
    if (QApplication::activePopupWidget() != &menu)
        GTEST_SKIP() << "no pop-up menu on this platform";
    Child->WorkWin->Image.fill(qRgb(255, 0, 0));
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    QTest::qWait(150);
    EXPECT_FALSE(Child->PaintRunning());
    EXPECT_TRUE(Child->Act.PaintPending);
    EXPECT_EQ(Child->WorkWin->Image.pixel(5, 5), qRgb(255, 0, 0));
    menu.close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Child->Act.PaintPending && !Child->PaintRunning(); }, ZelkTest::WaitMs));
    EXPECT_EQ(PixelDiff(Child->WorkWin->Image, RendererAlone()), "");
}

// A paint lets the event loop run while it draws; a document another window
// makes current meanwhile stays current when the paint ends, and the drawing
// and its overlays keep the window's own.
TEST_F(WorkWindow, ADocumentMadeCurrentDuringAPaintStaysCurrent) {
    const QString name = Folder.File("other.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, other, true));
    TAct otherAct;
    auto release = qScopeGuard([&] {
        Work::PaintBandHook = nullptr;
        Work::PaintOverlays().ScreenGrid = nullptr;
        Child->FinishPaint();
        SetCurrentKmd(Child->MdiKmd);
        ::Act = &Child->Act;
        ReleaseMap(other);
    });
    std::vector<TKmd*> drawnWith, afterPoll;
    TKmd* overlaysWith = nullptr;
    Work::PaintOverlays().ScreenGrid = [&overlaysWith] { overlaysWith = CurrentKmd; };
    Work::PaintBandHook = [&](QImage& image, const QRect& band, double dpr) {
        drawnWith.push_back(CurrentKmd);
        DrawThenPoll(image, band, dpr, [&] {
            QTimer::singleShot(0, [&] {
                SetCurrentKmd(other);
                ::Act = &otherAct;
            });
        });
        afterPoll.push_back(CurrentKmd);
    };
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    ASSERT_TRUE(Child->PaintRunning());
    EXPECT_EQ(CurrentKmd, Child->MdiKmd);   // before the drawing: the state before the paint
    QElapsedTimer clock;
    clock.start();
    while (Child->PaintRunning() && clock.elapsed() < ZelkTest::WaitMs)
        QApplication::processEvents();
    ASSERT_FALSE(Child->PaintRunning());
    ASSERT_EQ(drawnWith.size(), 1u);
    EXPECT_EQ(drawnWith[0], Child->MdiKmd);
    ASSERT_EQ(afterPoll.size(), 1u);
    EXPECT_EQ(afterPoll[0], Child->MdiKmd) << "the drawing goes on with its own document";
    EXPECT_EQ(overlaysWith, Child->MdiKmd);
    EXPECT_EQ(CurrentKmd, other);
    EXPECT_EQ(::Act, &otherAct);
}

// A window behind the active one paints its document: the abort poll of its
// bands lets other widgets paint meanwhile with that document current, so its
// end has the symbol box show the active document's symbols again.
TEST_F(WorkWindow, APaintBehindTheActiveWindowEndsWithTheSymbolBoxRefreshed) {
    const QString name = Folder.File("front.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* front = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, front, true));
    TAct frontAct;
    const auto keptHook = SymBox::RefreshSymbolBoxHook;
    std::vector<TKmd*> refreshedWith;
    SymBox::RefreshSymbolBoxHook = [&refreshedWith] { refreshedWith.push_back(CurrentKmd); };
    auto release = qScopeGuard([&] {
        SymBox::RefreshSymbolBoxHook = keptHook;
        Child->FinishPaint();
        SetCurrentKmd(Child->MdiKmd);
        ::Act = &Child->Act;
        ReleaseMap(front);
    });
    // The window's own document current: nothing to put back.
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    Child->FinishPaint();
    EXPECT_TRUE(refreshedWith.empty());

    SetCurrentKmd(front);
    ::Act = &frontAct;
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    Child->FinishPaint();
    ASSERT_FALSE(refreshedWith.empty());
    EXPECT_EQ(refreshedWith.back(), front);
    EXPECT_EQ(CurrentKmd, front);
}

TEST_F(WorkWindow, AScrollPaintsOnlyTheUncoveredStripAndEqualsAFullRepaint) {
    // Even steps: the renderer rounds half to even, so a view moved by an odd
    // number of pixels may differ at exact half pixels, drawn whole or not.
    for (QPoint d : {QPoint(0, 30), QPoint(-26, 0), QPoint(0, -12)}) {
        SCOPED_TRACE(d.x() * 1000 + d.y());
        std::vector<QRect> bands;
        Work::PaintBandHook = [&bands](QImage& image, const QRect& band, double dpr) {
            bands.push_back(band);
            auto hook = std::move(Work::PaintBandHook);
            Work::PaintBand(image, band, dpr);
            Work::PaintBandHook = std::move(hook);
        };
        // The view moves against the pixels: d is the shift of the image.
        Child->ScrollWork(-d.x(), -d.y());
        Settle();
        Work::PaintBandHook = nullptr;
        const int w = Child->Act.WorkWidth, h = Child->Act.WorkHeight;
        const QRect strip = d.y() > 0 ? QRect(0, 0, w, d.y())
                            : d.y() < 0 ? QRect(0, h + d.y(), w, -d.y())
                            : d.x() > 0 ? QRect(0, 0, d.x(), h)
                                        : QRect(w + d.x(), 0, -d.x(), h);
        ASSERT_FALSE(bands.empty());
        // A band may start one pixel early, on an even edge.
        for (const QRect& b : bands)
            EXPECT_TRUE(strip.adjusted(-1, -1, 0, 0).contains(b));
        EXPECT_EQ(PixelDiff(Child->WorkWin->Image, OnePiece()), "");
    }
}

TEST_F(WorkWindow, TheCloseQueryAsksAboutUnsavedChanges) {
    struct Case {
        int answer;
        bool closes;
    };
    for (const Case& c : {Case{Platform::IDCANCEL, false}, Case{Platform::IDNO, true}}) {
        SCOPED_TRACE(c.answer);
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({c.answer});
        Child->MdiKmd->FileChanged = true;
        EXPECT_EQ(Child->FormCloseQuery(), c.closes);
        EXPECT_FALSE(Working);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1103);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Style & 0xF, Platform::MB_YESNOCANCEL);
    }
    // Yes saves the map of this window, also when the window closed before it
    // (the program closes one window after another) left no map open.
    {
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({Platform::IDYES});
        Child->MdiKmd->FileChanged = true;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        bool savedThisMap = false;
        auto hook = std::move(Work::SaveFileHook);
        auto restore = qScopeGuard([&] { Work::SaveFileHook = std::move(hook); });
        Work::SaveFileHook = [&] {
            savedThisMap = MapIsOpen && CurrentKmd == Child->MdiKmd;
            return false;
        };
        EXPECT_FALSE(Child->FormCloseQuery());   // a failed save keeps the window
        EXPECT_TRUE(savedThisMap);
        EXPECT_TRUE(Child->MdiKmd->FileChanged);
    }
    // Busy: no question, the window stays.
    ZelkTest::ResetBoxes();
    Working = true;
    EXPECT_FALSE(Child->FormCloseQuery());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    Working = false;
    // Nothing to save: no question.
    Child->MdiKmd->FileChanged = false;
    EXPECT_TRUE(Child->FormCloseQuery());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// XOR marks, unmarks and repaints of parts in random order: the window then
// shows a clean paint with the marks still flagged drawn on it once.
TEST_F(WorkWindow, APictureWithAlphaTakesTheSamePixels) {
    // The window's image has none; another image takes the picture by the
    // painter's copy, with the same colours.
    const QImage plain = OnePiece();
    const QImage alpha = OnePiece(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(alpha.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(PixelDiff(alpha.convertToFormat(QImage::Format_RGB32), plain), "");
}

// Counts the paints of a widget, and what a pixel of its image held at the last.
class TPaintWatch : public QObject {
public:
    TPaintWatch(TWorkWin* win, QPoint at) : Win(win), At(at) { win->installEventFilter(this); }
    ~TPaintWatch() override { Win->removeEventFilter(this); }
    int Paints = 0, NestedPaints = 0;
    QRgb Seen = 0;
    std::function<void()> During;   // once, in the next paint

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Win && event->type() == QEvent::Paint) {
            ++Paints;
            NestedPaints += Inside ? 1 : 0;
            Seen = Win->Image.pixel(At);
            if (During) {
                Inside = true;
                std::exchange(During, nullptr)();
                Inside = false;
            }
        }
        return false;
    }

private:
    TWorkWin* Win;
    QPoint At;
    bool Inside = false;
};

TEST_F(WorkWindow, AFinishedPaintIsOnTheScreenWithItsOverlaysBeforeTheLoopTurns) {
    // A mark in white map, drawn with the overlays when the paint ends.
    const QRect mark(10, 10, 6, 6);
    const QPoint at(12, 12);
    Work::PaintOverlays().Frames = [&mark] {
        if (Platform::TDeviceContext* dc = Work::EditDC()) {
            dc->SetPen(qRgb(255, 255, 0), 0, Platform::TPenShape::Round);
            dc->SetSolidBrush(qRgb(0, 255, 255));
            dc->Rectangle(mark);
        }
    };
    Settle();
    TPaintWatch watch(Child->WorkWin, at);
    Child->WorkWin->Image.fill(Qt::white);
    Child->WorkWinWmPaint(Child->WorkWin->rect());
    ASSERT_TRUE(Child->PaintRunning());
    Child->FinishPaint();
    // No turn of the event loop since: the paint showed the picture itself.
    EXPECT_FALSE(Child->PaintRunning());
    ASSERT_GE(watch.Paints, 1);
    EXPECT_NE(watch.Seen, qRgb(255, 255, 255)) << "the overlays were not on the image when it was shown";
    EXPECT_EQ(watch.Seen, Child->WorkWin->Image.pixel(at));
    Work::PaintOverlays() = Work::TPaintOverlays();

    // Asked within its own paint event, the surface shows at the next turn
    // instead of painting inside the paint.
    Settle();
    watch.Paints = 0;
    watch.During = [this] { Child->WorkWin->PresentNow(Child->WorkWin->rect()); };
    Child->WorkWin->Present(Child->WorkWin->rect());
    Settle();
    EXPECT_EQ(watch.NestedPaints, 0);
    EXPECT_EQ(watch.Paints, 2);
}

TEST_F(WorkWindow, MarksSurviveRepaintsOfParts) {
    const int w = Child->Act.WorkWidth, h = Child->Act.WorkHeight;
    std::mt19937 random(7);
    std::vector<QRect> marks;
    for (int i = 0; i < 12; ++i) {
        const int x = int(random() % uint32_t(w - 40)), y = int(random() % uint32_t(h - 30));
        marks.push_back(QRect(x, y, 10 + int(random() % 30), 8 + int(random() % 20)));
    }
    std::vector<bool> flagged(marks.size(), false);
    auto draw = [&](size_t i) {
        if (Platform::TDeviceContext* dc = Work::EditDC()) {
            dc->SetPen(qRgb(255, 255, 0), 0, Platform::TPenShape::Round);
            dc->SetSolidBrush(qRgb(0, 255, 255));
            dc->Rectangle(marks[i]);
        }
    };
    Work::PaintOverlays().Mark = [&] {
        for (size_t i = 0; i < marks.size(); ++i)
            if (flagged[i])
                draw(i);
    };
    for (int step = 0; step < 40; ++step) {
        if (random() % 3 == 0) {
            const int x = int(random() % uint32_t(w)), y = int(random() % uint32_t(h));
            Child->WorkWinWmPaint(QRect(x, y, 1 + int(random() % 120), 1 + int(random() % 90)));
            Settle();
        } else {
            const size_t i = random() % marks.size();
            draw(i);
            flagged[i] = !flagged[i];
            Work::ReleaseEditDC();
        }
    }
    Settle();
    QImage expected = OnePiece();
    {
        Platform::TDeviceContext dc(&expected);
        dc.SetPen(qRgb(255, 255, 0), 0, Platform::TPenShape::Round);
        dc.SetSolidBrush(qRgb(0, 255, 255));
        dc.SetXorMode(true);
        for (size_t i = 0; i < marks.size(); ++i)
            if (flagged[i])
                dc.Rectangle(marks[i]);
    }
    EXPECT_EQ(PixelDiff(Grab(), expected), "");
}

// The rows a paint shows while its bands draw are those of its finished
// picture, colour curves of the screen included, in device pixels at each
// ratio (an odd width among them), halved or drawn at size. The band that
// reads a green line waits until rows above it are shown, so that some are.
TEST_F(WorkWindow, TheRowsShownWhileAPaintDrawsAreThoseOfTheFinishedPicture) {
    struct TGatedDocument : TKmdRenderDocument {
        using TKmdRenderDocument::TKmdRenderDocument;
        bool GetObject(uint32_t l, TZelkObject& object) const override {
            const bool read = TKmdRenderDocument::GetObject(l, object);
            if (read && object.Col == 3 && RenderWorkers::OnWorkerThread()) {
                std::unique_lock<std::mutex> hold(Lock);
                // Bounded only so that a fault fails the test instead of hanging it.
                ShownChanged.wait_for(hold, std::chrono::seconds(20), [this] { return RowsShown; });
            }
            return read;
        }
        mutable std::mutex Lock;
        mutable std::condition_variable ShownChanged;
        bool RowsShown = false;
    };
    TKmd* kmd = Child->MdiKmd;
    kmd->Colors->InsertColor(2, MakeColorString(QStringLiteral("Green"), 3, 100, 0, 100, 0, false, 100));
    // 13 mm below the window's centre, near the foot of the area painted.
    AddLine(kmd, 3, -13 * WorkMmUnits, 100);
    const int32_t savedThreads = RenderThreads;
    const auto restore = qScopeGuard([&] {
        RenderThreads = savedThreads;
        Work::PaintProgress = nullptr;
        CurrentRenderDocument = nullptr;
    });
    RenderThreads = 4;
    SetCurrentKmd(kmd);
    ScaleWork(*kmd->View, TWorkArea{Child->Act.WorkWidth, Child->Act.WorkHeight, 3, 3, nullptr});
    TGatedDocument doc(*kmd);
    CurrentRenderDocument = &doc;
    const QRgb fill = qRgb(255, 0, 0);
    const QSize logical(301, 215);
    for (double dpr : {1.0, 1.5, 2.0})
        for (bool antiAlias : {true, false}) {
            SCOPED_TRACE(testing::Message() << "ratio " << dpr << (antiAlias ? ", halved" : ", at size"));
            AntiAlias = antiAlias;
            QImage image(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)),
                         QImage::Format_RGB32);
            image.fill(fill);
            image.setDevicePixelRatio(dpr);
            doc.RowsShown = false;
            QImage during;
            Work::PaintProgress = [&](const QRect& shown) {
                if (shown.isEmpty() || !during.isNull())
                    return;
                during = image.copy();
                const std::lock_guard<std::mutex> hold(doc.Lock);
                doc.RowsShown = true;
                doc.ShownChanged.notify_all();
            };
            Work::PaintBand(image, QRect(QPoint(0, 0), logical), dpr);
            Work::PaintProgress = nullptr;
            ASSERT_FALSE(during.isNull()) << "no rows were shown before the paint ended";
            ASSERT_EQ(during.size(), image.size());
            int shownRows = 0;
            for (int y = 0; y < image.height(); ++y) {
                if (during.pixel(0, y) == fill)
                    continue;
                ++shownRows;
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(during.pixel(x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            }
            EXPECT_GT(shownRows, 0);
            EXPECT_LT(shownRows, image.height()) << "the green line's rows were shown before they were drawn";
        }
}

// While a tool holds the edit DC (the image tagged at a ratio of 1 for it)
// the surface still shows the image at the ratio it was made for: on a
// high-density screen the window showed its top-left part enlarged. The
// image here stands for one of a screen of ratio 2 and 1.5: device pixels
// at the surface's right half are blue, the others red.
TEST_F(WorkWindow, TheSurfaceShowsItsImageAtItsRatioWhileTheEditDCHoldsIt) {
    TWorkWin* win = Child->WorkWin;
    const QImage saved = win->Image;
    const auto restore = qScopeGuard([&] {
        Work::ReleaseEditDC();
        win->Image = saved;
    });
    const int w = win->width(), h = win->height();
    for (double ratio : {2.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        QImage image(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, x >= int(w / 2 * ratio) ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        image.setDevicePixelRatio(ratio);
        win->Image = image;
        ASSERT_EQ(Grab().pixel(3 * w / 4, h / 2), qRgb(0, 0, 255)) << "before the edit DC";
        ASSERT_NE(Work::EditDC(), nullptr);
        ASSERT_EQ(Work::EditDCWindow(), win);
        EXPECT_EQ(win->Image.devicePixelRatio(), 1.0);
        const QImage shown = Grab();
        EXPECT_EQ(shown.pixel(3 * w / 4, h / 2), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(w / 2 + 2, h - 3), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(w / 2 - 3, 2), qRgb(255, 0, 0));
        Work::ReleaseEditDC();
    }
}

}
