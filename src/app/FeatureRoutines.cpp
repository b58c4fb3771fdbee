/*
 * Fills the tables and hooks through which the menus reach the feature windows. WindowRoutines
 * builds the list of routine names with their functions; installing copies it into the shared
 * table of FeatureMenus, and uninstalling builds it again to know which names to erase. The
 * terrain and script modules are installed before that list is added. Three hooks let the menu
 * code resize the symbol box, report a change of map visibility and ask which symbol windows are
 * showing.
 */
#include "app/FeatureRoutines.h"

#include <map>
#include <QApplication>
#include <QTreeWidget>
#include <QWidget>

#include "app/DemScriptEntries.h"

#include "exchange/ui/ExpGlobalDlg.h"
#include "shell/FeatureMenuState.h"
#include "shell/FeatureMenus.h"
#include "symbols/SymBoxCommands.h"
#include "symbols/ui/ColorsDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolSetConversionDlg.h"
#include "symbols/ui/UpdateSymbolSetDlg.h"
#include "terrain/ui/CsDemDlgs.h"
#include "terrain/ui/DemCalculateDifferenceDlg.h"
#include "terrain/ui/DemHillShadingDlg.h"
#include "terrain/ui/DemHypsometricMapDlg.h"
#include "terrain/ui/DemImagePreviewDlg.h"
#include "terrain/ui/DemVegetationHeightDlg.h"
#include "terrain/ui/DemMergeContourLinesBySelectedSymbolsDlg.h"
#include "terrain/ui/DemMergeDlg.h"
#include "terrain/ui/DemResizeDlg.h"
#include "terrain/ui/DemTilesAndWebDemDlgs.h"
#include "terrain/ui/DemUi.h"
#include "terrain/ui/DemKmdLasInfoDlg.h"
#include "terrain/ui/DemLidarPointCloudManagerDlg.h"
#include "terrain/ui/KmdLasUi.h"
#include "app/LasScriptEntries.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpWeb.h"

namespace {

// Built afresh on each call and used by both install and uninstall, so a routine added here is
// also removed without a second list to maintain. Creating it opens no window; the dialogs are
// reached only when a routine runs.
std::map<QString, FeatureMenus::TRoutine> WindowRoutines() {
    // Wraps a function without parameters to fit the table's signature and ignores the menu's
    // arguments. The DemUi and KmdLasUi functions are entered directly, without this wrapper.
    auto plain = [](void (*routine)()) { return [routine](const QVariantList&) { routine(); }; };
    return {
        // Course KMZ: the export panel, closed first when it is open, for the courses.
        // The courses are placed by the map's grid: without one the command
        // says why at once, as the KML export does, and offers the coordinate
        // system before the panel opens.
        {QStringLiteral("TExpGlobalDlg.Command"),
         [](const QVariantList& args) {
             // value(1) yields an invalid QVariant when the list is shorter, and that converts to
             // false. A call without a second argument is therefore the ordinary export and skips
             // the grid check.
             const bool courses = args.value(1).toBool();
             if (courses && MapIsOpen && CurrentKmd && !ExpWeb::EnsureRealWorldGrid(*CurrentKmd))
                 return;
             // With no panel instance the command does nothing.
             if (TExpGlobalDlg* panel = ExpGlobalDlgInstance())
                 panel->Command(courses);
         }},
        {QStringLiteral("TSymbolSetConversionDlg.Command"), [](const QVariantList&) { SymbolSetConversionDlg().Command(); }},
        {QStringLiteral("TUpdateSymbolSetDlg.Command"), [](const QVariantList&) { UpdateSymbolSetDlg().Command(); }},
        {QStringLiteral("SymBox.SortSymbolsByNumber"), plain(SymBox::SortSymbolsByNumber)},
        {QStringLiteral("SymBox.SortSymbolsByColor"), plain(SymBox::SortSymbolsByColor)},
        {QStringLiteral("SymBox.SortSymbolsBySymbolType"), plain(SymBox::SortSymbolsBySymbolType)},
        {QStringLiteral("SymBox.SortSymbolBySymbolStatus"), plain(SymBox::SortSymbolBySymbolStatus)},
        {QStringLiteral("SymBox.SortSymbolsByUsageFrequency"), plain(SymBox::SortSymbolsByUsageFrequency)},
        {QStringLiteral("SymBox.SelectUsedSymbols"), plain(SymBox::SelectUsedSymbols)},
        {QStringLiteral("SymBox.SelectUnusedSymbols"), plain(SymBox::SelectUnusedSymbols)},
        {QStringLiteral("SymBox.InvertSymbolSelection"), plain(SymBox::InvertSymbolSelection)},
        {QStringLiteral("SymBox.SelectAllSymbols"), plain(SymBox::SelectAllSymbols)},
        {QStringLiteral("TDem.CommandOpen"), DemUi::CommandOpen},
        {QStringLiteral("TDem.ToggleShowFrame"), DemUi::ToggleShowFrame},
        {QStringLiteral("TDem.CommandClose"), DemUi::CommandClose},
        {QStringLiteral("TDemExportDlg.Command"), DemUi::ExportCommand},
        {QStringLiteral("TDemCalculateDifferenceDlg.Command"), [](const QVariantList&) { TDemCalculateDifferenceDlg::Command(); }},
        {QStringLiteral("TDemHypsometricMapDlg.Command"), [](const QVariantList&) { TDemHypsometricMapDlg::Command(); }},
        {QStringLiteral("TDemHillShadingDlg.Command"), [](const QVariantList&) { TDemHillShadingDlg::Command(); }},
        {QStringLiteral("TDemVegetationHeightDlg.Command"), [](const QVariantList&) { TDemVegetationHeightDlg::Command(); }},
        {QStringLiteral("TDemMergeContourLinesBySelectedSymbolsDlg.Command"),
         [](const QVariantList&) { TDemMergeContourLinesBySelectedSymbolsDlg::Command(); }},
        {QStringLiteral("TDemResizeDlg.Command"), [](const QVariantList&) { TDemResizeDlg::Command(); }},
        {QStringLiteral("TDemMergeDlg.Command"), [](const QVariantList&) { TDemMergeDlg::Command(); }},
        {QStringLiteral("TDemMergeRasterMapTilesDlg.Command"),
         [](const QVariantList&) { TDemMergeRasterMapTilesDlg::Command(); }},
        {QStringLiteral("TDemWebElevationModelDlg.Command"),
         [](const QVariantList&) { TDemWebElevationModelDlg::Command(); }},
        {QStringLiteral("TKmdLas.Open"), KmdLasUi::Open},
        {QStringLiteral("TKmdLas.ToggleShowFrame"), KmdLasUi::ToggleShowFrame},
        {QStringLiteral("TKmdLas.Close"), KmdLasUi::Close},
        {QStringLiteral("TDemKmdLasInfoDlg.Command"), [](const QVariantList&) { TDemKmdLasInfoDlg::Command(); }},
    };
}

}  // namespace

// Because names already in the table win over the list below, a name registered by one of these
// modules would keep that module's routine. The three hooks are overwritten without such a test,
// so a hook set earlier is lost.
void InstallFeatureRoutines() {
    DemUi::Install();
    KmdLasUi::Install();
    InstallDemLidarPointCloudManagerDlg();
    InstallCsDemDlgs();
    InstallDemScriptEntries();
    InstallLasScriptEntries();
    // A routine a test has put in first keeps its place.
    for (auto& [name, routine] : WindowRoutines())
        FeatureMenus::Routines().try_emplace(name, routine);
    // The existence test comes first, so that a resize without a symbol box does nothing instead
    // of asking for the dialog.
    FeatureMenus::ResizeSymbolBoxHook = [] {
        if (SymBoxDlgExists())
            SymBoxDlg().ResizeSymbolBox();
    };
    FeatureMenus::MapVisibilityChangedHook = ExpGlobalDlg::ViewStateChanged;
    // Gathers the facts at each call and keeps no copy, so the menus see the windows as they are
    // at that moment.
    FeatureMenuState::SymbolWindowFactsHook = [] {
        FeatureMenuState::TSymbolWindowFacts w;
        // Searches the open top-level windows for the colour dialog, so asking about it cannot
        // create one. A dialog that exists but is hidden does not count.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<TColorsDlg*>(top) && top->isVisible())
                w.ColorsDlgVisible = true;
        // Without a symbol box, both facts keep the values the struct starts with.
        if (SymBoxDlgExists()) {
            const TSymBoxDlg& box = SymBoxDlg();
            // isHidden tells only whether the widget itself was hidden, whereas isVisible would
            // also be false while the surrounding box is not shown. The menu thus reflects the
            // user's choice for the panel even then. The pointer is tested first, as the panel may
            // not have been made.
            w.FavoritesVisible = box.FavorB && !box.FavorB->isHidden();
            w.SymTreeVisible = box.SymTree && !box.SymTree->isHidden();
        }
        return w;
    };
}

// Undoes InstallFeatureRoutines and also deletes the image preview dialog, for which the install
// has no matching step.
void UninstallFeatureRoutines() {
    DemUi::Uninstall();
    UninstallDemLidarPointCloudManagerDlg();
    KmdLasUi::Uninstall();
    UninstallCsDemDlgs();
    DeleteDemImagePreviewDlg();
    UninstallDemScriptEntries();
    UninstallLasScriptEntries();
    // Erases by name, so a routine that was in the table before the install is removed too. Only
    // the names matter here; the functions built along with them are discarded.
    for (const auto& [name, routine] : WindowRoutines())
        FeatureMenus::Routines().erase(name);
    // Cleared so that the menu code no longer calls into the symbol and export windows after the
    // uninstall.
    FeatureMenus::ResizeSymbolBoxHook = nullptr;
    FeatureMenus::MapVisibilityChangedHook = nullptr;
    FeatureMenuState::SymbolWindowFactsHook = nullptr;
}
