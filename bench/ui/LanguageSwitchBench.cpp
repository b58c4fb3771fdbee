// LanguageSwitchBench.cpp — a switch of the interface language with the main
// window, its docked panels and the built non-modal windows made and shown:
// the file loaded beside the strings, checked, taken, and every window's
// texts loaded again.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "app/MainFm.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "languages/Language.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"
#include "print/ui/PrintDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/CropObjectsDlg.h"
#include "tools/MoveParallelWithDistanceDlg.h"
#include "window/ObjectInformationDlg.h"
#include "window/SaveSelectionDlg.h"
#include "window/SelectedObjectTableDlg.h"
#include "window/SelectionSearchDlgs.h"

namespace {

void SwitchWithEveryWindowMade(benchmark::State& state)
{
    // The switch writes the chosen language into the settings: not the user's.
    QTemporaryDir home;
    Platform::SetRegistryFile(home.filePath(QStringLiteral("registry.ini")));
    if (!GetStrings(QStringLiteral("English"))) {
        state.SkipWithError("no English file");
        return;
    }
    {
        TMainFm fm;
        PrintPanel();
        const std::vector<QWidget*> windows = {&SelectByPropertiesDlg(), &SelectedObjectTableDlg(),
                                               &ObjectInformationDlg(), &ReloadSelectionDlg(),
                                               &MoveDuplicateParallelBySpecifiedDistanceDlg(), &CropObjectsDlg()};
        for (QWidget* w : windows)
            w->show();
        for (auto _ : state) {
            if (SetUserInterfaceLanguage(QStringLiteral("English")) != Language::TSwitch::Switched) {
                state.SkipWithError("switch failed");
                break;
            }
        }
        state.counters["keys"] = Strings::LanguageKeyCount;
        for (QWidget* w : windows)
            w->hide();
    }
    Platform::SetRegistryFile(QString());
}
BENCHMARK(SwitchWithEveryWindowMade)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
