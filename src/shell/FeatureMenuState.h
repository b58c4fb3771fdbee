// FeatureMenuState.h — what the Symbol, Map, Layout, Course Setting,
// Database, Background Map, DEM, GPS and Window menus show when they open,
// computed from the facts of the current document so that a table can test
// them. The main window writes the states into its items (FeatureMenus).
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "shell/MenuState.h"

namespace FeatureMenuState {

// The facts the menus of the File, View and Select menus read, and these.
struct TFeatureFacts : MenuState::TMenuFacts {
    bool OutputPanelOpen = false;
    // Symbol menu.
    QString DisplayPar;                 // fields i, j shown at 0; f, t shown at 1
    int32_t ImageObjectsStatus = 0;     // bit 0 protected, bit 1 hidden
    bool FavoritesVisible = false;      // the symbol box's favourites grid
    bool SymTreeVisible = false;
    bool AllSelectedFavorites = false;  // every selected symbol is a favourite
    bool SomeSelectedFavorite = false;  // at least one is
    bool SelectedInSymbolTree = false;
    int32_t SymTreeEntries = 0;
    bool TextSymbols = false;           // a text or line-text symbol exists
    bool ClipboardSymbols = false;      // our symbols, and no objects, on the clipboard
    // Map menu.
    bool HideMap = false;
    bool Encrypted = false;
    bool ColorsDlgVisible = false;
    bool RealWorldGrid = false;         // real-world coordinates with a defined grid
    bool UpdatableSymbolSet = false;    // a symbol set the update knows
    bool RunnabilitySymbolSet = false;  // a ruzadidazazo or course-setting symbol set
    // Layout menu.
    bool HasLayout = false;
    bool LayoutHide = false;
    bool LayoutObjects = false;
    // Course Setting menu.
    bool CsObjects = false;
    int32_t SelectedCourseIndex = -1;
    int32_t Printers = 0;
    // Database menu.
    int32_t Datasets = 0;
    bool DeleteRecordWhenDeletingObject = false;
    bool CreateRecordCuttingObject = false;
    // Background Map menu.
    bool BmHide = false;
    bool BmShown = false;               // a background map is shown, map files counted
    bool BmShownWithoutMapFiles = false;
    // DEM menu.
    bool DemLoaded = false;
    bool DemShowingFrame = false;
    bool DemEmbedded = false;
    bool DemBackgroundMapEmbedded = false;
    bool DemCsLoaded = false;
    bool DemEmbeddedOrBackgroundMapLoaded = false;
    bool LasLoaded = false;
    bool LasShowingFrame = false;
};

using MenuState::TMenuState;

TMenuState SymbolMenu(const TFeatureFacts& f);
TMenuState MapMenu(const TFeatureFacts& f);
TMenuState LayoutMenu(const TFeatureFacts& f);
TMenuState CourseSettingMenu(const TFeatureFacts& f);
TMenuState DatabaseMenu(const TFeatureFacts& f);
TMenuState BackgroundMapMenu(const TFeatureFacts& f);
TMenuState DemMenu(const TFeatureFacts& f);
TMenuState GpsMenu(const TFeatureFacts& f);
TMenuState WindowMenu(const TFeatureFacts& f);
// The course-preview pop-up: the caption of its one item.
TMenuState CsPreviewPopUp();
// The menu's rules by its name; an empty state for a menu that sets nothing.
TMenuState ForMenu(const QString& menu, const TFeatureFacts& f);

// The items of a menu of the main menu, in menu order (not those of its submenus).
QStringList DirectItems(const char* menu);

// The facts of the program and the current document a menu reads.
TFeatureFacts DocumentFacts(const QString& menu);

// What the colour table and the symbol box show, told by the main window,
// which knows those windows (the shell knows no dialog). Without it the
// facts say nothing is shown.
struct TSymbolWindowFacts {
    bool ColorsDlgVisible = false;
    bool FavoritesVisible = false;
    bool SymTreeVisible = false;
};
extern std::function<TSymbolWindowFacts()> SymbolWindowFactsHook;
// What the model does not hold yet (the course setting's objects and chosen
// course, the database's switches) its owner adds here.
inline std::function<void(TFeatureFacts&)> MoreFactsHook;

}
