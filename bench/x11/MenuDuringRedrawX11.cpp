// MenuDuringRedrawX11.cpp — a menu of the main window's menu bar clicked
// while the 269,500-object tiled map redraws (F5), timed from the click to
// the menu on the X server. scripts/bench-menu-during-redraw starts the X
// server (Xvfb) and runs it idle and under load.
//
// The real main window opens the map as the program does. Each run asks for
// the redraw, and a thread of our own, with a connection of its own, presses
// and releases the mouse button on the menu's title through the X server's
// test extension, as a user's click arrives, a set share into the time the
// redraw took on its own. It times the click until the server maps the
// menu's window and until the menu has painted; the menu is then closed and
// the redraw, cut short by the click, comes back whole. Medians of the runs
// whose click came while the window drew.
//
// Options: --runs=N (9), --zoom=TIMES (1), --menu=N (the menu bar's N-th
// menu, 0), --load=N (N busy processes of our own for the length of the runs,
// each a bounded loop), --verbose (each run's figures on stderr).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include "BusyLoad.h"
#include "BenchOptions.h"
#include "TiledForestMap.h"
#include "app/MainFm.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/View.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "render/KmdRenderDocument.h"
#include "render/RenderWorkers.h"
#include "shell/Config.h"
#include "support/OpenDocuments.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "wholemap/ModelHooks.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Largest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The window's drawings (PaintBandHook): one running now, those done, and
// those a click cut short.
std::atomic<bool> Drawing{false};
std::atomic<int> Drawings{0}, AbortedDrawings{0};

// Clicks on the X server from a connection of its own, and the windows the
// server maps meanwhile, with the time each was mapped.
class TClicker {
public:
    TClicker() {
        Connection = xcb_connect(nullptr, &ScreenNumber);
        if (!Connection || xcb_connection_has_error(Connection))
            qFatal("cannot connect to the X server");
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(Connection, &xcb_test_id);
        if (!test || !test->present)
            qFatal("the X server has no test extension (XTEST)");
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int i = 0; i < ScreenNumber; ++i)
            xcb_screen_next(&it);
        Root = it.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(Connection);
        Thread = std::thread([this] { Run(); });
    }
    ~TClicker() {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Stop = true;
        }
        Wake.notify_all();
        Thread.join();
        xcb_disconnect(Connection);
    }
    // A click at the point of the root window once `at` has come.
    void ClickAt(Clock::time_point at, int x, int y) {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Due = at;
            X = x;
            Y = y;
            Pending = true;
            Clicked = false;
            Mapped.clear();
        }
        Wake.notify_all();
    }
    bool ClickDone(Clock::time_point& at, bool& duringDrawing) {
        std::lock_guard<std::mutex> hold(Lock);
        at = ClickedAt;
        duringDrawing = ClickedDuringDrawing;
        return Clicked;
    }
    // When the server mapped the window since the last click, if it did.
    bool MappedAt(uint32_t window, Clock::time_point& at) {
        std::lock_guard<std::mutex> hold(Lock);
        const auto it = Mapped.find(window);
        if (it == Mapped.end())
            return false;
        at = it->second;
        return true;
    }

private:
    void Run() {
        for (;;) {
            ReadEvents();
            std::unique_lock<std::mutex> lock(Lock);
            if (Stop)
                return;
            if (Pending && Clock::now() >= Due) {
                Pending = false;
                const int x = X, y = Y;
                lock.unlock();
                Click(x, y);
                continue;
            }
            // Map events arrive on the connection: look at them every millisecond.
            Wake.wait_for(lock, std::chrono::milliseconds(1));
        }
    }
    void Click(int x, int y) {
        xcb_test_fake_input(Connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, int16_t(x), int16_t(y), 0);
        xcb_flush(Connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const bool drawing = Drawing;
        const Clock::time_point at = Clock::now();
        xcb_test_fake_input(Connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, Root, 0, 0, 0);
        xcb_test_fake_input(Connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, Root, 0, 0, 0);
        xcb_flush(Connection);
        std::lock_guard<std::mutex> hold(Lock);
        ClickedAt = at;
        ClickedDuringDrawing = drawing;
        Clicked = true;
    }
    void ReadEvents() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(Connection)) {
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
                const Clock::time_point at = Clock::now();
                std::lock_guard<std::mutex> hold(Lock);
                Mapped.emplace(m->window, at);
            }
            free(e);
        }
    }
    xcb_connection_t* Connection = nullptr;
    int ScreenNumber = 0;
    xcb_window_t Root = 0;
    std::thread Thread;
    std::mutex Lock;
    std::condition_variable Wake;
    bool Stop = false, Pending = false, Clicked = false, ClickedDuringDrawing = false;
    Clock::time_point Due, ClickedAt;
    int X = 0, Y = 0;
    std::map<uint32_t, Clock::time_point> Mapped;
};

// The first paint of a menu after each click, seen on the interface thread.
class TMenuPaints : public QObject {
public:
    QMenu* Menu = nullptr;
    bool Painted = false;
    Clock::time_point PaintedAt;
    void Reset() {
        Menu = nullptr;
        Painted = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Painted) {
            if (QMenu* menu = qobject_cast<QMenu*>(watched)) {
                Menu = menu;
                Painted = true;
                PaintedAt = Clock::now();
            }
        }
        return false;
    }
};

void Pump(double ms) {
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(int64_t(ms * 1000));
    while (Clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Pumps events until no paint of the window is running or waiting and
// `drawings` drawings have ended whole; false after limit ms.
bool WaitRedrawn(TMdiChild* child, int drawings, double limitMs) {
    const Clock::time_point start = Clock::now();
    while (Drawings - AbortedDrawings < drawings || child->PaintRunning() || child->Act.PaintPending) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Ms(Clock::now() - start) > limitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}

int main(int argc, char** argv) {
    using BenchOptions::Flag;
    using BenchOptions::Option;
    QApplication app(argc, argv);
    if (!BenchOptions::OnX11("scripts/bench-menu-during-redraw"))
        return 2;
    const int runs = Option(argc, argv, "runs", QStringLiteral("9")).toInt();
    const double zoom = Option(argc, argv, "zoom", QStringLiteral("1")).toDouble();
    const int menuIndex = Option(argc, argv, "menu", QStringLiteral("0")).toInt();
    const int load = Option(argc, argv, "load", QStringLiteral("0")).toInt();
    const bool verbose = Flag(argc, argv, "--verbose");
    InstallModelHooks();
    // A box or dialog nobody answers would stop the runs.
    Platform::AnswerBoxesOnStandardError();
    Undo::CreateUndoFile(Config::GetZelkTemporaryPath());
    // The menus with their texts, as the program shows them.
    LanguageName = QStringLiteral("English");
    if (!GetStrings(LanguageName))
        std::fprintf(stderr, "no interface strings found: the menus show no texts\n");
    const QString& name = BenchMaps::TiledForestMap();

    TMainFm frame;
    frame.move(0, 0);
    frame.resize(1500, 950);
    frame.show();
    Pump(300);
    if (!Files::GetFile(name))
        qFatal("cannot open the benchmark map");
    Pump(300);
    TMdiChild* child = CurrentKmd ? Work::FindChild(CurrentKmd) : nullptr;
    if (!child)
        qFatal("no document window");
    child->showMaximized();
    TView& view = *CurrentKmd->View;
    view.Zoom = std::min(double(child->WorkWin->width()) / BenchMaps::ForestMapW,
                         double(child->WorkWin->height()) / BenchMaps::ForestMapH) * 8192 * zoom;
    view.Offset = TPoint{BenchMaps::ForestMapW / 2, BenchMaps::ForestMapH / 2};
    Work::PaintBandHook = [](QImage& image, const QRect& band, double dpr) {
        auto hook = std::move(Work::PaintBandHook);
        Drawing = true;
        Work::PaintBand(image, band, dpr);
        Drawing = false;
        Work::PaintBandHook = std::move(hook);
        AbortedDrawings += UserAbort ? 1 : 0;
        ++Drawings;
    };
    View::RedrawScreen();
    if (!WaitRedrawn(child, 1, 60000))
        qFatal("the first paint did not end");

    const QList<QAction*> titles = frame.menuBar()->actions();
    QAction* const title = titles.value(menuIndex);
    if (!title || !title->menu())
        qFatal("the menu bar has no menu %d", menuIndex);
    const QPoint click =
        frame.menuBar()->mapToGlobal(frame.menuBar()->actionGeometry(title).center()) * frame.devicePixelRatio();
    TMenuPaints paints;
    app.installEventFilter(&paints);
    TClicker clicker;

    const std::vector<pid_t> busy = BenchLoad::StartBusy(load, 600);
    Pump(200);
    // The redraw alone, for the times to click at.
    std::vector<double> alone;
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point start = Clock::now();
        const int before = Drawings - AbortedDrawings;
        View::RedrawScreen();
        if (!WaitRedrawn(child, before + 1, 60000))
            qFatal("the redraw did not end");
        alone.push_back(Ms(Clock::now() - start));
    }
    const double redrawMs = Median(alone);

    // Into the redraw by a share of its time: the clicks fall early and late.
    const double shares[] = {0.2, 0.4, 0.6, 0.8};
    std::vector<double> mapped, painted, comeBack;
    int duringDrawing = 0, cutShort = 0, unseen = 0;
    for (int run = 0; run < runs; ++run) {
        paints.Reset();
        const int before = Drawings - AbortedDrawings, aborted = AbortedDrawings;
        const Clock::time_point start = Clock::now();
        View::RedrawScreen();
        clicker.ClickAt(start + std::chrono::microseconds(int64_t(redrawMs * shares[run % 4] * 1000)), click.x(),
                        click.y());
        Clock::time_point clickedAt;
        bool clickedDuring = false;
        const Clock::time_point limit = start + std::chrono::seconds(30);
        while (!(clicker.ClickDone(clickedAt, clickedDuring) && paints.Painted && QApplication::activePopupWidget()) &&
               Clock::now() < limit) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        QMenu* const shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        Clock::time_point mappedAt;
        bool isMapped = false;
        for (int i = 0; i < 200 && shown && !(isMapped = clicker.MappedAt(uint32_t(shown->winId()), mappedAt)); ++i)
            Pump(5);
        if (!shown || !paints.Painted || !isMapped) {
            ++unseen;
            std::fprintf(stderr, "run %d: no menu seen after the click\n", run);
        } else if (clickedDuring) {
            // Only clicks that came while the window drew count.
            mapped.push_back(Ms(mappedAt - clickedAt));
            painted.push_back(Ms(paints.PaintedAt - clickedAt));
        }
        duringDrawing += clickedDuring ? 1 : 0;
        cutShort += AbortedDrawings > aborted ? 1 : 0;
        Pump(100);
        // The menu closes; the redraw the click cut short comes back whole.
        const Clock::time_point closing = Clock::now();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (!WaitRedrawn(child, before + 1, 60000))
            std::fprintf(stderr, "run %d: the redraw did not come back\n", run);
        comeBack.push_back(Ms(Clock::now() - closing));
        if (verbose && isMapped && paints.Painted)
            std::fprintf(stderr, "run %d: click at %.0f ms (%s), menu mapped %.1f ms, painted %.1f ms after it; "
                                 "redrawn %.0f ms after the menu closed\n",
                         run, Ms(clickedAt - start), clickedDuring ? "drawing" : "not drawing",
                         Ms(mappedAt - clickedAt), Ms(paints.PaintedAt - clickedAt), comeBack.back());
        Pump(100);
    }
    BenchLoad::StopBusy(busy);

    std::printf("zoom=%.2f work_area=%dx%d load=%d threads=%d runs=%d menu=\"%s\"\n", zoom, child->WorkWin->width(),
                child->WorkWin->height(), load, RenderWorkers::ThreadCount(), runs,
                qPrintable(title->menu()->objectName()));
    std::printf("redraw_ms=%.0f clicks_during_redraw=%d/%d redraws_cut_short=%d menus_unseen=%d\n", redrawMs,
                duringDrawing, runs, cutShort, unseen);
    std::printf("of the clicks during a redraw: menu_mapped_ms=%.1f menu_painted_ms=%.1f (medians) "
                "largest_mapped_ms=%.1f largest_painted_ms=%.1f; redrawn_after_close_ms=%.0f\n",
                Median(mapped), Median(painted), Largest(mapped), Largest(painted), Median(comeBack));
    std::fflush(stdout);

    app.removeEventFilter(&paints);
    Work::PaintBandHook = nullptr;
    for (QMdiSubWindow* w : frame.MdiArea()->subWindowList())
        w->close();
    Pump(100);
    CloseOpenDocuments();
    Undo::DeleteUndoFile();
    return 0;
}
