// CoursePrintBench.cpp — 20 courses printed on A3 at 600 dpi into PDF files
// through the course print loop, each course one page of its own job,
// against the plain map's page printed by the map print with the same
// settings. Reports the time per page of both, their ratio (the goal is at
// most 1.3) and the resident memory after the first and the last course page
// (the goal: flat).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <unistd.h>

#include "CourseBenchMap.h"
#include "course/CsPrint.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/Export.h"
#include "platform/PlatformPrinter.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "symbols/Colors.h"

namespace {

using namespace CourseBench;

constexpr int Courses = 20;

// The PDF-file printer on A3 landscape at 600 dpi.
class TA3Pdf : public Platform::TPdfFilePrinter {
public:
    bool DeviceMode(Platform::TDeviceMode& mode) override
    {
        mode.Layout = QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter);
        mode.Resolution = 600;
        return true;
    }
};

double RssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A map of 60,000 filler lines over 400 × 300 mm in black, 60 controls, and
// 20 courses of 15 controls whose lines and numbers print in purple.
TKmd* MakeCourseMap(const QString& folder)
{
    TKmd* kmd = MakeMap(folder + QStringLiteral("/courseprint.kmd"), 0, 60);
    if (!kmd)
        return nullptr;
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 2, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Purple"), 1, 0, 100, 0, 0, false, 100));
    AddSymbol(kmd, stLineSym, 102000, 0);
    kmd->BuildSymTable();
    auto line = [kmd](int32_t number, int16_t colour, int16_t width) {
        auto* l = reinterpret_cast<TLineSym*>(kmd->Symbols->FindSymbol(number));
        l->LineColor = colour;
        l->LineWidth = width;
        l->CsMode = number == 102000 ? 0 : l->CsMode;
    };
    line(102000, 2, 18);
    line(705000, 1, 35);
    reinterpret_cast<TTextSym*>(kmd->Symbols->FindSymbol(704000))->FontColor = 1;
    {
        TKmd::TObjectBatch batch(*kmd);
        for (uint32_t k = 0; k < 60000; ++k) {
            const int32_t x = int32_t(k % 400) * Mm, y = int32_t(k / 400) * 2 * Mm;
            LMain.Init(102000, 2, 0, 0);
            for (int i = 0; i < 8; ++i)
                LMain.AddPoint({x + i * 2560, y + (i % 3) * 2560});
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
    }
    TCs& cs = *kmd->Cs;
    for (int c = 0; c < Courses; ++c) {
        QString s = QStringLiteral("Course %1\tsS1").arg(c);
        for (int k = 0; k < 15; ++k)
            s += QStringLiteral("\tc%1").arg(31 + (c * 7 + k * 13) % 60);
        s += QStringLiteral("\tfF1");
        cs.CourseList.AddNum(s, kmd->AppendParString(s, 2, 0));
    }
    cs.LoadCourseSettingAndPreviewObjects(QString());
    return kmd;
}

struct TBench {
    QString Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_courseprint");
    TKmd* Kmd = nullptr;
    TBench()
    {
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        Kmd = MakeCourseMap(Folder);
        ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
        AntiAlias = false;
        PrinterSys::FreePrinters();
        PrinterSys::EnumPrintersHook = [] {
            std::vector<std::unique_ptr<Platform::TPrinter>> v;
            v.push_back(std::make_unique<TA3Pdf>());
            return v;
        };
        PrinterSys::GetPrinters();
        // One page at the map scale over the map's lower left 420 × 297 mm.
        Kmd->PrintPar = QStringLiteral("\tr2\ta10000\tL-10\tB-10\tR410\tT287");
        CsPrint::LoadPrintSettings(*Kmd);
        PrinterSys::GetPageDimensions(0, false);
        bool mark = false;
        CsPrint::UpdatePrintWindow(CsPrint::psOnePage, QStringLiteral("10000"), mark);
    }
    ~TBench()
    {
        if (Kmd)
            Close(Kmd);
        QDir(Folder).removeRecursively();
    }
};

TBench& Bench()
{
    static TBench bench;
    return bench;
}

// The plain map, no course on it, one page as the map print makes it.
void BM_PlainMapPage(benchmark::State& state)
{
    TBench& b = Bench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TKmdRenderDocument document(*b.Kmd);
    PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(*b.Kmd, document);
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.OnePage = true;
    PrinterSys::PdfFileName = b.Folder + QStringLiteral("/plain.pdf");
    bool ok = true;
    for (auto _ : state) {
        UserAbort = false;
        ok = PrintDlg::PrintAll(job, choice) && ok;
    }
    if (!ok)
        state.SkipWithError("print failed");
    state.counters["bands"] = PrintState().PrintProgressCount;
    state.counters["rss_MB"] = RssMb();
}

// Twenty courses, each a job and a PDF file of its own.
void BM_TwentyCoursePages(benchmark::State& state)
{
    TBench& b = Bench();
    if (!b.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    TCsListBox list;
    FillListBoxWithCoursesOrClasses(list, b.Kmd->Cs->CourseList, false, -1, -1);
    for (size_t i = 1; i < list.size(); ++i)
        list[i].Selected = true;
    CsPrint::TJobChoice choice;
    choice.PrinterIndex = 0;
    choice.PrintSize = CsPrint::psOnePage;
    choice.PdfFile = b.Folder + QStringLiteral("/courses.pdf");
    std::vector<double> rss;
    const LongWork::THooks saved = LongWork::Hooks();
    // Each map's progress ends after its page: the memory then.
    LongWork::Hooks().CloseProgress = [&rss] { rss.push_back(RssMb()); };
    bool ok = true;
    for (auto _ : state) {
        rss.clear();
        ok = CsPrint::PrintCourses(*b.Kmd, list, false, false, choice) && ok;
    }
    LongWork::Hooks() = saved;
    if (!ok || rss.size() != size_t(Courses)) {
        state.SkipWithError("print failed");
        return;
    }
    state.counters["pages"] = Courses;
    state.counters["rss_first_MB"] = rss.front();
    state.counters["rss_last_MB"] = rss.back();
}

}

BENCHMARK(BM_PlainMapPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_TwentyCoursePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
