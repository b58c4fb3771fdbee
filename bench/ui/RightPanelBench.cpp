// RightPanelBench.cpp — the right panel laid out anew as document windows
// take turns: a map with database links and real-time GPS (symbol, database
// and GPS boxes) and a course-setting project (symbol and course-setting
// boxes), at 96 and 192 dpi, with the paints each panel gets.
#include <benchmark/benchmark.h>

#include <map>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>

#include "app/MainFm.h"
#include "shell/RightBox.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "platform/ui/PlatformDocking.h"
#include "reports/Db.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// Counts the paints of the panels and of everything inside them.
class TPaintCounter : public QObject {
public:
    std::map<QObject*, int> Paints;
    QObject* PanelOf(QObject* o) const {
        for (; o; o = o->parent())
            if (Paints.count(o))
                return o;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (QObject* panel = PanelOf(watched); panel == watched)
                ++Paints[panel];
        return false;
    }
};

TKmd* RightPanelOpenMap(const QString& name) {
    TKmd* kmd = nullptr;
    QFile::remove(name);
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        qFatal("cannot create the benchmark map");
    return kmd;
}

void SetupRightPanelOnActivation(benchmark::State& state) {
    RightBox::PpiOverride = int(state.range(0));
    const bool realTime = RealTime;
    RealTime = true;
    {
        TMainFm fm;
        fm.resize(1400, 1000);
        fm.show();
        QApplication::processEvents();
        TKmd* plain = RightPanelOpenMap(QDir::tempPath() + QStringLiteral("/zelk_bench_right_db.kmd"));
        TKmd* course = RightPanelOpenMap(QDir::tempPath() + QStringLiteral("/zelk_bench_right_cs.kmd"));
        plain->Db->IsDatabase = true;
        course->Cs->IsCourseSetting = true;
        PBaseSym s = NewSymbolRecord(1);
        s->SymNum = 701000;
        s->CsMode = 1;
        course->Symbols->SymList.Add(s);
        MapIsOpen = true;

        TPaintCounter counter;
        Platform::TDockManager* m = fm.ZELKMainFMDockmanager;
        for (QDockWidget* p : m->AllPanels()) {
            counter.Paints[p] = 0;
            p->installEventFilter(&counter);
        }
        int layouts = 0;
        for (auto _ : state) {
            // As the document window's activation does.
            SetCurrentKmd(layouts % 2 ? course : plain);
            MapIsOpen = true;
            RightBox::SetupRightPanel(0);
            QApplication::processEvents();
            ++layouts;
        }
        int panelPaints = 0;
        for (const auto& [panel, n] : counter.Paints)
            panelPaints += n;
        // Each layout shows three panels.
        state.counters["paints_per_panel"] = layouts ? double(panelPaints) / (3.0 * layouts) : 0;
        state.counters["site_width"] = m->SiteWidth();
        for (QDockWidget* p : m->AllPanels())
            p->removeEventFilter(&counter);
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(plain);
        ReleaseMap(course);
    }
    RealTime = realTime;
    RightBox::PpiOverride = 0;
}
BENCHMARK(SetupRightPanelOnActivation)
    ->Arg(96)
    ->Arg(192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}
