// TextTypingBench.cpp — typing into a text of 32,000 characters in a 1920 ×
// 1080 document window: a burst of 50 keys applied to the working text, then
// the idle step that stores the text and shows it, with RedrawBackground on
// (the window repaints the text's rectangle) and off (the text is erased and
// drawn straight into the window), each with and without the window's
// repaint. Goal: under 16 ms a burst.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "support/ui/BenchWorkWindow.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/WrText.h"
#include "window/Work.h"

namespace {

void TypingBurst(benchmark::State& state)
{
    const bool redraw = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_text_typing.kmd");
    TKmd* kmd = BenchWork::NewMap(name);
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    // 400 lines of 78 characters and a line break: 32,000 characters.
    QString text;
    for (int line = 0; line < 400; ++line)
        text += QString(78, QChar(u'a' + line % 26)) + QStringLiteral("\r\n");
    LMain.Init(symGraphicObject, otUnformattedText, 5, 0);
    for (uint32_t i = 0; i < 5; ++i)
        LMain.Poly[i] = TPoint{BenchWork::MapW / 4, BenchWork::MapH * 3 / 4};
    LMain.Text = text;
    if (!kmd->AppendObject(0, 0, 1, true, true))
        qFatal("append failed");
    const uint32_t l = kmd->nIndex;
    BenchWork::FitView(kmd, 1);
    BenchWork::TWorkWindow w(kmd);
    EditSys::InstallFeedback();
    const bool savedRedraw = RedrawBackground;
    RedrawBackground = redraw;
    ObjectIteration::SelectSingleObject(l);
    kmd->GetObject(l, LMain, false);
    PrepareObjectChange(l, 0);
    WrText::WrTextInit();
    // The caret in the middle of line 200.
    WrText::CaretPos() = WrText::AnchorPos() = 200 * 80 + 40;
    for (auto _ : state) {
        for (int k = 0; k < 50; ++k)
            WrText::WrTextAddChar(uint16_t(u'A' + k % 26));
        WrText::ProcessTextEntry();
        if (paint)
            w.Repaint(1);
        state.PauseTiming();
        for (int k = 0; k < 50; ++k)
            WrText::WrTextAddChar(8);
        WrText::ProcessTextEntry();
        w.Repaint(1);
        state.ResumeTiming();
    }
    state.counters["characters"] = double(WrText::TextBuf.size());
    WrText::WrTextClose();
    RedrawBackground = savedRedraw;
    EditSys::UninstallFeedback();
    WrText::Reset();
}
// The second argument: the window's repaint of what the burst invalidated is
// timed too (with RedrawBackground off the text is drawn in the burst itself).
BENCHMARK(TypingBurst)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"RedrawBackground", "Repaint"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}
