// MenuState.h — what the File, View, Select, Object and Topology menus and
// the work pop-up show when they open: each item's enabled, checked and
// visible state, captions, and the entries of the rebuilt submenus, computed
// from the facts of the current document so that a table can test them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <QString>
#include <QStringList>

namespace MenuState {

// What the menus read of the program and the current document. A field that
// nobody fills stays at its default.
struct TMenuFacts {
    bool MapOpen = false;
    bool SymEditor = false;
    bool EditLayout = false;
    bool CourseSetting = false;
    bool Preview = false;
    int32_t EditObjectIndex = 0;     // the single selected object
    int32_t EditObjectType = 0;      // its object type
    int32_t SelectionCount = 0;
    uint32_t ObjectCount = 0;        // index entries of the document
    bool SymbolListNotEmpty = false;
    bool UndoAvailable = false;
    bool RedoAvailable = false;
    bool AllowPrintExport = true;    // the document allows printing and exporting
    bool HistFileFirst = false;      // the first recent file is set
    bool RecentDocs = false;         // the document lists exported documents
    bool SpotColors = false;
    bool ThematicMap = false;
    int32_t ViewMode = 0;
    double Zoom = 1;
    bool HatchAreas = false, KeyLine = false, PrecisionZelk10 = false;
    bool ShowRulers = false, ShowRulerGuides = false;
    QStringList Bookmarks;           // the bookmarks' names
    int32_t ViewZoomUserDefined = 10;
    bool AntiAlias = true;
    int32_t WorkMode = 0;
    int32_t LineMode = 0;
    bool OneSymbolSelected = false;
    int32_t ActSymOtp = 0;
    // Object groups (name, group number) and saved selections (name,
    // selection number, its objects that still exist).
    std::vector<std::pair<QString, int32_t>> Groups;
    struct TSavedSelection {
        QString Name;
        int32_t Number = 0;
        uint32_t Objects = 0;
    };
    std::vector<TSavedSelection> Selections;
    // Tool buttons as the toolbar update left them (absent: disabled).
    std::map<QString, bool> Buttons;
    // Answers of the features' own enabling queries by query name; a
    // feature not built yet is absent and answers false.
    std::map<QString, bool> Queries;
};

struct TItemState {
    std::optional<bool> Enabled, Checked, Visible;
    std::optional<QString> Caption;
    std::optional<int32_t> Tag, Image;
};

// An entry of a rebuilt submenu.
struct TEntry {
    QString Caption;
    int32_t Tag = 0;
    bool operator==(const TEntry&) const = default;
};

struct TMenuState {
    // The base condition failed: every direct item of the menu is disabled
    // before Items (then only the steps that always run) are applied.
    bool DisableDirectItems = false;
    // Applied in order; an item set twice takes the later setting.
    std::vector<std::pair<QString, TItemState>> Items;
    // Submenu name → its new entries, all old ones removed first.
    std::map<QString, std::vector<TEntry>> Rebuilt;
    // The 64 bookmark slots: caption, shown, tag (only when set).
    std::vector<TItemState> BookmarkSlots;
    // Corrections the opening makes to the program's state.
    std::optional<int32_t> LineMode;
    std::optional<int32_t> ViewMode;   // SetViewMode with this mode
    bool SwitchOffHatching = false;    // a course-setting document hides hatching

    // The last state set for an item (tests).
    TItemState Of(const QString& item) const;
};

// The predicates the rules are written in.
bool ObjectSelected(const TMenuFacts& f);
bool NotInSymbolEditor(const TMenuFacts& f);

TMenuState FileMenu(const TMenuFacts& f);
TMenuState ViewMenu(const TMenuFacts& f);
TMenuState SelectMenu(const TMenuFacts& f);
TMenuState ObjectMenu(const TMenuFacts& f);
TMenuState TopologyMenu(const TMenuFacts& f);
TMenuState WorkPopUp(const TMenuFacts& f);

// The queries of the selection and view units as their menus read them,
// from the facts alone.
void AddSelectionQueries(TMenuFacts& f);

// The facts of the program and the current document; buttons from their
// enabled state, given by the caller.
TMenuFacts DocumentFacts(const std::map<QString, bool>& buttons);

// The strings s_ZoomUserDefined, s_Objects and the work pop-up captions are
// read through these, so that a table can run without a language.
QString ZoomUserDefinedCaption(int32_t factor);
QString SavedSelectionCaption(const QString& name, uint32_t count);

// The number of bookmark entries the View menu has.
constexpr int BookmarkSlotCount = 64;

// The recent-files submenu and the recently-exported-documents submenu
// have this many entries.
constexpr int RecentSlotCount = 50;
// Caption of a recent file: its number, a blank and the name, a name over
// 64 characters shortened to ".../" and the file name.
QString RecentFileCaption(int number, const QString& fileName);
// The recent files' entries (HistFile, newest first): an empty name hides
// its entry; the others show, tagged with their number, enabled when the
// file exists.
std::vector<TItemState> RecentFiles(const QStringList& histFile, const std::function<bool(const QString&)>& exists);
// The exported documents (oldest first in the list) newest first: the
// entries, enabled when the file exists, tagged with their list index; the
// rest hidden.
std::vector<TItemState> RecentDocs(const QStringList& docs, const std::function<bool(const QString&)>& exists);

}

#include <functional>

namespace MenuState {

// The features behind the rebuilt entries put their commands here: select
// the group with that number, reload the saved selection with that number,
// move the view to the bookmark at that list index. Until they do, the
// entries are listed but stay disabled.
inline std::function<void(int32_t group)> SelectGroupHook;
inline std::function<void(int32_t selection)> ReloadSelectionHook;
inline std::function<void(int32_t index)> ViewBookmarkHook;
// Opens an exported document (a map in the program, another file with the
// program the desktop gives it).
inline std::function<void(const QString& fileName)> OpenRecentDocHook;
// The features' own enabling queries by name; DocumentFacts asks each.
inline std::map<QString, std::function<bool()>>& FeatureQueries()
{
    static std::map<QString, std::function<bool()>> queries;
    return queries;
}

}
