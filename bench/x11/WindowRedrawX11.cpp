// WindowRedrawX11.cpp — the redraw (F5) of the tiled forest map (269,500
// symbolised objects) in a real document window on an X server, timed until
// the window's pixels on the server stop changing, beside the renderer alone
// drawing the same view in a process of its own, at the curve tolerance
// print and export draw with. scripts/bench-window-redraw starts the X server
// (Xvfb) and runs it idle and under load.
//
// Each run blanks the window, asks for the redraw (what the Redraw command
// does) and watches the window's pixels on the server from a thread of its
// own with its own connection (not while the drawing runs, whose rows the
// window shows meanwhile): the settle time is the time of the last change.
// Then the reference process (this program with --reference, started once,
// its map open before the runs) draws the same view into an image and hands
// its picture, time and CPU back. Medians of the runs and the worst run's
// ratio; the window's CPU is the process's (all threads), less the watching
// thread's; the reference's is its own process's.
//
// Options: --runs=N (7), --zoom=TIMES (1), --size=WxH (1400x870 work area),
// --load=N (N busy processes of our own for the length of the runs, each a
// bounded loop), --abort (also time an Escape pressed during a redraw),
// --curves (the same map with its areas and lines as curves),
// --map=FILE (that map instead, framed whole as the program's whole-map
// view frames it: its objects' extent; "sprint" the suite's 1:4,000 sprint
// map, written through its header the first time; the output names curves
// when an object of the map holds one),
// --renderer-only (no window: the renderer's own memory for the same view),
// window_peak_rss_mb: the peak after the window alone redrew ten times;
// peak_rss_mb: at the end; reference_peak_rss_mb: the reference process's;
// window_rss_file_mb / window_rss_anon_mb: the memory then, as pages of
// files (the map's work copy is mapped for the drawing threads' reads, page
// cache the kernel can take back) and as the program's own;
// --verbose (each run's figures on stderr).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTimer>

#include "BenchOptions.h"
#include "BusyLoad.h"
#include "TiledForestMap.h"
#include "TiledSprintMap.h"
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"
#include "support/OpenDocuments.h"
#include "window/Work.h"
#include "wholemap/ModelHooks.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A size of /proc/self/status in MB: VmHWM (the peak) or VmRSS (now).
double StatusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
double PeakRssMb() { return StatusMb("VmHWM:"); }

// While the window's drawing runs (its pixels can only change until it
// ends and its picture is on the server): the watch does not grab, so that
// its copies of the window do not take the drawing threads' cores.
std::atomic<bool> WindowDrawing{false};

// Watches an area of a window on the X server: grabs it about every
// millisecond, except while the window draws, and keeps the time of the
// last change (when the grab that saw it was asked for).
class TPixelWatch {
public:
    TPixelWatch(uint32_t window, QRect area) : Window(window), Area(area) {
        Connection = xcb_connect(nullptr, nullptr);
        if (!Connection || xcb_connection_has_error(Connection))
            qFatal("cannot connect to the X server");
        Thread = std::thread([this] { Run(); });
    }
    ~TPixelWatch() {
        Stop = true;
        Thread.join();
        xcb_disconnect(Connection);
    }
    // Forgets what was seen: the next grab counts as the first.
    void Reset() {
        std::lock_guard<std::mutex> hold(Lock);
        LastChange = Clock::now();
        Changes = 0;
        Seen.clear();
    }
    Clock::time_point LastChangeAt() {
        std::lock_guard<std::mutex> hold(Lock);
        return LastChange;
    }
    int Changed() {
        std::lock_guard<std::mutex> hold(Lock);
        return Changes;
    }
    QImage Picture() {
        std::lock_guard<std::mutex> hold(Lock);
        if (Seen.size() != size_t(Area.width()) * Area.height() * 4)
            return QImage();
        return QImage(Seen.data(), Area.width(), Area.height(), QImage::Format_RGB32).copy();
    }
    double CpuMsUsed() const { return Cpu.load(); }

private:
    void Run() {
        while (!Stop) {
            if (WindowDrawing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const double before = CpuMs(CLOCK_THREAD_CPUTIME_ID);
            // The server read the pixels after the request went out: a change
            // seen by it came before this moment (the reply, a grab's time
            // later, would add the grab to every settle).
            const Clock::time_point at = Clock::now();
            xcb_get_image_cookie_t cookie = xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window,
                                                          int16_t(Area.x()), int16_t(Area.y()), uint16_t(Area.width()),
                                                          uint16_t(Area.height()), ~0u);
            xcb_get_image_reply_t* reply = xcb_get_image_reply(Connection, cookie, nullptr);
            if (reply) {
                const uint8_t* data = xcb_get_image_data(reply);
                const size_t length = size_t(xcb_get_image_data_length(reply));
                std::lock_guard<std::mutex> hold(Lock);
                if (length != Seen.size() || std::memcmp(data, Seen.data(), length) != 0) {
                    Seen.assign(data, data + length);
                    LastChange = at;
                    ++Changes;
                }
                free(reply);
            }
            Cpu = Cpu.load() + CpuMs(CLOCK_THREAD_CPUTIME_ID) - before;
            // Grabs follow one another closely: the watch only runs once the
            // drawing has ended, and its CPU is not counted as the window's.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    xcb_connection_t* Connection = nullptr;
    uint32_t Window;
    QRect Area;
    std::thread Thread;
    std::atomic<bool> Stop{false};
    std::atomic<double> Cpu{0};
    std::mutex Lock;
    std::vector<uint8_t> Seen;
    Clock::time_point LastChange = Clock::now();
    int Changes = 0;
};

// Pumps events until the window's paint (when one is expected) has begun and
// ended and its pixels on the server have not changed for quiet ms since.
// Returns the CPU (ms) the process had used when the paint ended, less what
// the watch had used by then.
// The window's drawings so far, and when the last one ended (PaintBandHook).
int Drawings = 0, AbortedDrawings = 0;
Clock::time_point DrawnAt;

// drawingsBefore: the count of drawings before the paint was asked for; -1
// when none is expected.
double WaitSettled(TMdiChild* child, TPixelWatch& watch, int drawingsBefore, double quietMs, double limitMs) {
    const Clock::time_point start = Clock::now();
    Clock::time_point busyUntil = start;
    const bool expectPaint = drawingsBefore >= 0;
    double cpuAtEnd = -1;
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const Clock::time_point now = Clock::now();
        const bool painting = child->PaintRunning() || child->Act.PaintPending;
        // A paint may begin and end within one turn of the loop.
        const bool began = !expectPaint || Drawings > drawingsBefore;
        if (painting) {
            busyUntil = now;
            cpuAtEnd = -1;
        } else if (began && cpuAtEnd < 0) {
            busyUntil = std::max(busyUntil, DrawnAt);
            cpuAtEnd = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - watch.CpuMsUsed();
        }
        if (began && !painting && Ms(now - std::max(watch.LastChangeAt(), busyUntil)) > quietMs)
            break;
        if (Ms(now - start) > limitMs) {
            std::fprintf(stderr, "no settling within %.0f ms: paint %s, pending %d, %d drawings, last change %.0f ms ago\n",
                         limitMs, child->PaintRunning() ? "running" : "none", int(child->Act.PaintPending),
                         Drawings - drawingsBefore, Ms(now - watch.LastChangeAt()));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return cpuAtEnd;
}

// What the benchmark frames: the forest map's own 1000 × 800 mm, or (with
// --map) the extent of the objects of the map given.
LRect Framed = {0, 0, BenchMaps::ForestMapW, BenchMaps::ForestMapH};

// The objects' extent grown by a hundredth of its longer side in the work
// area, as the program's whole-map view frames a map.
LRect WholeMapFrame(TKmd* kmd, int w, int h) {
    LRect r{};
    kmd->MapExtent(r, true);
    const double dx = double(r.x2) - r.x1, dy = double(r.y2) - r.y1;
    const int32_t g = dx / std::max(1, w) > dy / std::max(1, h) ? int32_t(std::nearbyint(dx * 0.01))
                                                                 : int32_t(std::nearbyint(dy * 0.01)) & CoordinateMask;
    return LRect{r.x1 - g, r.y1 - g, r.x2 + g, r.y2 + g};
}

// The view the benchmark draws: the framed rectangle in the work area, times zoom.
void SetBenchView(TView& v, int w, int h, double zoom) {
    const double fw = std::max(1.0, double(Framed.x2) - Framed.x1), fh = std::max(1.0, double(Framed.y2) - Framed.y1);
    v.Zoom = std::min(w / fw, h / fh) / MonitorScalingFactor * 8192 * zoom;
    v.Offset = TPoint{int32_t((int64_t(Framed.x1) + Framed.x2) / 2) & CoordinateMask,
                      int32_t((int64_t(Framed.y1) + Framed.y2) / 2) & CoordinateMask};
}

// True when an object of the map holds a curve point.
bool HoldsCurves(TKmd* kmd) {
    TZelkObject object;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        if (kmd->GetObject(l, object, false) && object.IsBezier())
            return true;
    return false;
}

// The renderer alone draws the current view of kmd into image as the window
// draws it (the screen's device, colours and line widths), its tolerances
// set from the zoom as print and export set them.
void DrawReference(TKmd* kmd, TView& view, QImage& image) {
    SetCurrentKmd(kmd);
    ScaleWork(view, TWorkArea{image.width(), image.height(), 3, 3, nullptr});
    image.fill(Qt::white);
    // The rasters the window's paint has: of the image's size, not the monitor's.
    const auto savedArea = ::ScreenAreaHook;
    ::ScreenAreaHook = [size = image.size()] { return TScreenArea{size, size}; };
    using namespace GraphSys;
    Platform::TDeviceContext dc(&image);
    Platform::TDeviceContext* savedDC = OutputDC;
    OutputDevice = odScreen;
    OutputDC = &dc;
    SetZoomTolerances();
    SetLineWidthAndIntensity(100, 100, true);
    Redraw::DrawMap(image.rect(), AntiAlias, true, 1, nullptr, nullptr, false, -1);
    dc.SelectImage(nullptr);
    OutputDC = savedDC;
    ::ScreenAreaHook = savedArea;
}

// The reference process: reads "draw FILE" lines on standard input, draws
// the view, writes the picture's pixels to FILE and answers "MS CPU_MS";
// at the end of its input it answers with its peak memory.
int RunReference(TKmd* kmd, int w, int h, double zoom) {
    TKmdRenderDocument doc(*kmd);
    CurrentRenderDocument = &doc;
    TView& view = *kmd->View;
    QImage image(w, h, QImage::Format_RGB32);
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "draw ", 5) != 0)
            break;
        QString file = QString::fromLocal8Bit(line + 5).trimmed();
        SetBenchView(view, w, h, zoom);
        const Clock::time_point start = Clock::now();
        const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        DrawReference(kmd, view, image);
        const double ms = Ms(Clock::now() - start), cpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        out.close();
        std::printf("%.3f %.3f\n", ms, cpuMs);
        std::fflush(stdout);
    }
    std::printf("peak %.1f\n", PeakRssMb());
    std::fflush(stdout);
    CurrentRenderDocument = nullptr;
    CloseOpenDocuments();
    return 0;
}

// This program started with --reference in a process of its own, on the
// same cores, through two pipes.
class TReference {
public:
    TReference(const char* program, int w, int h, double zoom, bool curves, const QString& map) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            qFatal("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string size = "--size=" + std::to_string(w) + "x" + std::to_string(h);
        const std::string zoomArg = "--zoom=" + std::to_string(zoom);
        std::vector<char*> args{const_cast<char*>(program), const_cast<char*>("--reference"),
                                const_cast<char*>(size.c_str()), const_cast<char*>(zoomArg.c_str())};
        const std::string mapArg = "--map=" + map.toStdString();
        if (curves)
            args.push_back(const_cast<char*>("--curves"));
        if (!map.isEmpty())
            args.push_back(const_cast<char*>(mapArg.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&Pid, program, &actions, nullptr, args.data(), environ) != 0)
            qFatal("cannot start the reference process");
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        To = fdopen(in[1], "w");
        From = fdopen(out[0], "r");
        File = QDir::temp().filePath(QStringLiteral("window-redraw-reference-%1.raw").arg(getpid()));
        Size = QSize(w, h);
    }
    ~TReference() {
        if (To)
            std::fclose(To);
        if (From)
            std::fclose(From);
        waitpid(Pid, nullptr, 0);
        QFile::remove(File);
    }
    // One drawing: its picture, wall and CPU ms.
    QImage Draw(double& ms, double& cpuMs) {
        std::fprintf(To, "draw %s\n", File.toLocal8Bit().constData());
        std::fflush(To);
        char line[256];
        if (!std::fgets(line, sizeof line, From) || std::sscanf(line, "%lf %lf", &ms, &cpuMs) != 2)
            qFatal("the reference process did not draw");
        QFile in(File);
        QImage image(Size, QImage::Format_RGB32);
        if (!in.open(QIODevice::ReadOnly) ||
            in.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) != image.sizeInBytes())
            return QImage();
        return image;
    }
    // Ends the process; its peak memory in MB.
    double Finish() {
        std::fclose(To);
        To = nullptr;
        char line[256];
        double peak = 0;
        if (std::fgets(line, sizeof line, From))
            std::sscanf(line, "peak %lf", &peak);
        return peak;
    }

private:
    pid_t Pid = 0;
    FILE* To = nullptr;
    FILE* From = nullptr;
    QString File;
    QSize Size;
};

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += (p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF);
    }
    return n;
}

}

int main(int argc, char** argv) {
    using BenchOptions::Flag;
    using BenchOptions::Option;
    // As the program starts: no OpenGL until a web page opens.
    QApplication app(argc, argv);
    if (!BenchOptions::OnX11("scripts/bench-window-redraw"))
        return 2;
    const int runs = Option(argc, argv, "runs", QStringLiteral("7")).toInt();
    const double zoom = Option(argc, argv, "zoom", QStringLiteral("1")).toDouble();
    const QStringList size = Option(argc, argv, "size", QStringLiteral("1400x870")).split(QLatin1Char('x'));
    const int load = Option(argc, argv, "load", QStringLiteral("0")).toInt();
    const bool abortRuns = Flag(argc, argv, "--abort");
    const bool verbose = Flag(argc, argv, "--verbose");
    const int viewW = size.value(0).toInt(), viewH = size.value(1).toInt();
    InstallModelHooks();
    const bool curves = Flag(argc, argv, "--curves");
    const QString mapOption = Option(argc, argv, "map", QString());
    const QString name = mapOption == QLatin1String("sprint") ? BenchMaps::TiledSprintMap()
                         : !mapOption.isEmpty()                ? mapOption
                         : curves                              ? BenchMaps::TiledCurvedForestMap()
                                                               : BenchMaps::TiledForestMap();
    const double startMb = StatusMb("VmRSS:");

    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true))
        qFatal("cannot open the benchmark map");
    if (!mapOption.isEmpty())
        Framed = WholeMapFrame(kmd, viewW, viewH);
    AntiAlias = true;
    const double openedMb = StatusMb("VmRSS:");
    if (Flag(argc, argv, "--reference"))
        return RunReference(kmd, viewW, viewH, zoom);
    if (Flag(argc, argv, "--renderer-only")) {
        // The memory of the renderer alone: the same view drawn ten times
        // into an image, no window.
        TKmdRenderDocument doc(*kmd);
        SetCurrentKmd(kmd);
        CurrentRenderDocument = &doc;
        TView& v = *kmd->View;
        SetBenchView(v, viewW, viewH, zoom);
        QImage image(viewW, viewH, QImage::Format_RGB32);
        for (int i = 0; i < 10; ++i)
            DrawReference(kmd, v, image);
        CurrentRenderDocument = nullptr;
        std::printf("renderer alone, ten drawings: peak_rss_mb=%.0f rss_start_mb=%.0f rss_map_open_mb=%.0f rss_end_mb=%.0f "
                    "rss_file_mb=%.0f rss_anon_mb=%.0f\n",
                    PeakRssMb(), startMb, openedMb, StatusMb("VmRSS:"), StatusMb("RssFile:"), StatusMb("RssAnon:"));
        CloseOpenDocuments();
        return 0;
    }

    QMdiArea area;
    Work::MdiAreaHook = [&area] { return &area; };
    SetCurrentKmd(kmd);
    area.resize(viewW + 60, viewH + 60);
    area.show();
    TMdiChild* child = nullptr;
    if (!Work::CreateNewChild(kmd->FileName, child))
        qFatal("no window");
    child->Act.FileLoaded = true;
    child->FormActivate();
    child->showMaximized();
    QApplication::processEvents();
    area.resize(area.width() + viewW - child->WorkWin->width(), area.height() + viewH - child->WorkWin->height());
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TView& view = *kmd->View;
    SetBenchView(view, viewW, viewH, zoom);
    Work::RedrawActiveWindow();
    child->FinishPaint();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    const double paintedMb = StatusMb("VmRSS:");
    // The window's own memory: ten more redraws before this benchmark makes
    // its buffers (the watch's grabs, the renderer's picture and document).
    for (int i = 0; i < 10; ++i) {
        Work::RedrawActiveWindow();
        child->FinishPaint();
        for (int k = 0; k < 10; ++k)
            QApplication::processEvents();
    }
    const double windowPeakMb = PeakRssMb();
    const double windowFileMb = StatusMb("RssFile:"), windowAnonMb = StatusMb("RssAnon:");
    Work::PaintBandHook = [](QImage& image, const QRect& band, double dpr) {
        auto hook = std::move(Work::PaintBandHook);
        WindowDrawing = true;
        Work::PaintBand(image, band, dpr);
        WindowDrawing = false;
        Work::PaintBandHook = std::move(hook);
        ++Drawings;
        AbortedDrawings += UserAbort ? 1 : 0;
        DrawnAt = Clock::now();
    };
    const double dpr = child->WorkWin->devicePixelRatioF();
    const QPoint at = child->WorkWin->mapTo(child->WorkWin->window(), QPoint(0, 0));
    const QRect grabbed(int(at.x() * dpr), int(at.y() * dpr), child->WorkWin->Image.width(),
                        child->WorkWin->Image.height());
    TPixelWatch watch(uint32_t(child->WorkWin->window()->winId()), grabbed);

    // The reference's map is open before the runs begin (its view the
    // window's: the window's work area at the same zoom).
    const int workW = child->Act.WorkWidth, workH = child->Act.WorkHeight;
    if (child->WorkWin->Image.size() != QSize(workW, workH))
        qFatal("the window's picture is not of its work area's size");
    TReference referenceProcess(argv[0], workW, workH, zoom, curves, mapOption);
    {
        double ms = 0, cpuMs = 0;
        (void)referenceProcess.Draw(ms, cpuMs);
    }
    const std::vector<pid_t> loadPids = BenchLoad::StartBusy(load, 600);
    std::vector<double> settle, windowCpu, alone, aloneCpu, abortSettle, pairRatio, pairCpuRatio;
    int worstDiff = 0, worstAbortDiff = 0, changes = 0, abortedRuns = 0;
    QImage reference;
    const auto blank = [&] {
        child->WorkWin->Image.fill(Qt::white);
        child->WorkWin->Present(child->WorkWin->rect());
        WaitSettled(child, watch, -1, 150, 5000);
    };
    const auto rendererAlone = [&] {
        double ms = 0, cpuMs = 0;
        reference = referenceProcess.Draw(ms, cpuMs);
        alone.push_back(ms);
        aloneCpu.push_back(cpuMs);
        pairRatio.push_back(ms > 0 ? settle.back() / ms : 0);
        pairCpuRatio.push_back(cpuMs > 0 ? windowCpu.back() / cpuMs : 0);
    };
    // One window redraw and one reference drawing beside the load before
    // the runs: the first pictures after the busy processes start meet the
    // scheduler still placing them.
    {
        blank();
        const int drawings = Drawings;
        Work::RedrawActiveWindow();
        WaitSettled(child, watch, drawings, 400, 60000);
        double ms = 0, cpuMs = 0;
        (void)referenceProcess.Draw(ms, cpuMs);
    }
    for (int run = 0; run < runs; ++run) {
        blank();
        watch.Reset();
        const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - watch.CpuMsUsed();
        const Clock::time_point start = Clock::now();
        const int drawings = Drawings;
        Work::RedrawActiveWindow();
        const double cpuAtEnd = WaitSettled(child, watch, drawings, 400, 60000);
        settle.push_back(Ms(watch.LastChangeAt() - start));
        windowCpu.push_back(cpuAtEnd - cpu);
        changes = std::max(changes, watch.Changed());
        const int grabbedChanges = watch.Changed();
        rendererAlone();
        const int diff = DifferentPixels(watch.Picture(), reference);
        worstDiff = std::max(worstDiff, diff);
        if (verbose && diff > 0) {
            watch.Picture().save(QStringLiteral("%1/redraw-run%2-server.png").arg(QDir::tempPath()).arg(run));
            child->WorkWin->Image.save(QStringLiteral("%1/redraw-run%2-window.png").arg(QDir::tempPath()).arg(run));
        }
        if (verbose)
            std::fprintf(stderr, "run %d: settled %.0f ms, cpu %.0f ms, %d changes seen, %d pixels differ; "
                                 "renderer %.0f ms\n",
                         run, settle.back(), windowCpu.back(), grabbedChanges, diff, alone.back());
        if (abortRuns) {
            // Escape when the renderer alone would be a third done: the redraw
            // stops, and the window must still end with one whole picture.
            blank();
            watch.Reset();
            const Clock::time_point begin = Clock::now();
            const int drawings = Drawings, aborted = AbortedDrawings;
            // A timer: the drawing's poll runs it, as it would take a key.
            QTimer::singleShot(int(Median(alone) / 3), child->WorkWin, [child] {
                QApplication::postEvent(child->WorkWin,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QApplication::postEvent(child->WorkWin,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            });
            Work::RedrawActiveWindow();
            WaitSettled(child, watch, drawings, 400, 60000);
            abortSettle.push_back(Ms(watch.LastChangeAt() - begin));
            abortedRuns += AbortedDrawings > aborted ? 1 : 0;
            worstAbortDiff = std::max(worstAbortDiff, DifferentPixels(watch.Picture(), reference));
        }
    }
    BenchLoad::StopBusy(loadPids);
    const double peak = PeakRssMb(), endMb = StatusMb("VmRSS:");
    const double referencePeak = referenceProcess.Finish();
    // Read after every figure is taken: the reading touches the whole map.
    const bool curved = mapOption.isEmpty() ? curves : HoldsCurves(kmd);

    const double s = Median(settle), c = Median(windowCpu), r = Median(alone), rc = Median(aloneCpu);
    const QString mapName = mapOption.isEmpty() ? QStringLiteral("forest") : QFileInfo(name).fileName();
    std::printf("zoom=%.2f view=%dx%d load=%d threads=%d bands=%d runs=%d map=%s objects=%s\n", zoom, viewW, viewH,
                load, RenderWorkers::ThreadCount(), Redraw::LastBandCount, runs, mapName.toLocal8Bit().constData(),
                curved ? "curves" : "vertices");
    std::printf("window_settle_ms=%.0f window_cpu_ms=%.0f renderer_ms=%.0f renderer_cpu_ms=%.0f "
                "ratio=%.2f cpu_ratio=%.2f\n",
                s, c, r, rc, r > 0 ? s / r : 0, rc > 0 ? c / rc : 0);
    std::printf("worst_run_ratio=%.2f worst_run_cpu_ratio=%.2f runs_ratio=",
                pairRatio.empty() ? 0 : *std::max_element(pairRatio.begin(), pairRatio.end()),
                pairCpuRatio.empty() ? 0 : *std::max_element(pairCpuRatio.begin(), pairCpuRatio.end()));
    for (size_t i = 0; i < pairRatio.size(); ++i)
        std::printf("%s%.2f", i ? "," : "", pairRatio[i]);
    std::printf("\n");
    std::printf("pixels_differing=%d most_changes_seen=%d\n", worstDiff, changes);
    std::printf("window_peak_rss_mb=%.0f peak_rss_mb=%.0f reference_peak_rss_mb=%.0f rss_start_mb=%.0f "
                "rss_map_open_mb=%.0f rss_first_paint_mb=%.0f rss_end_mb=%.0f window_rss_file_mb=%.0f "
                "window_rss_anon_mb=%.0f\n",
                windowPeakMb, peak, referencePeak, startMb, openedMb, paintedMb, endMb, windowFileMb, windowAnonMb);
    if (abortRuns)
        std::printf("abort_settle_ms=%.0f abort_pixels_differing=%d aborted_drawings_in=%d/%d_runs\n",
                    Median(abortSettle), worstAbortDiff, abortedRuns, runs);
    std::fflush(stdout);

    Work::PaintBandHook = nullptr;
    delete child;
    Work::MdiAreaHook = nullptr;
    ::Act = nullptr;
    CloseOpenDocuments();
    return 0;
}
