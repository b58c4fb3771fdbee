// FeatureMenus.cpp — the feature menus' commands and their states on opening.
#include "shell/FeatureMenus.h"

#include <exception>
#include <set>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "shell/Commands.h"
#include "shell/FeatureMenuState.h"
#include "shell/ShellWindow.h"
#include "shell/MainMenuTable.h"
#include "shell/MenuItemLooks.h"
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "reports/Db.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/ImageObjects.h"

namespace FeatureMenus {

namespace {

using F = TFrame;

// Borrowed, not owned: Install sets it and Uninstall clears it. SetChecked does nothing while it
// is null, so actions that run without a window still change the document.
TShellWindow* Window = nullptr;
// A child of the window, which deletes it. Apply uses it to reach the reset item when the window
// itself does not list that action.
QMenu* PreviewPopUp = nullptr;
// Holds the links to the main menus' opening signals so that Uninstall can cut them while the
// window lives on. The pop-up's own links are not kept here and end with the objects they join.
std::vector<QMetaObject::Connection> Connections;
// The feature commands this unit registered (not those of the features).
std::set<QString> Registered;
// Shift at the click of Background Map > Open.
bool OpenShift = false;
// One key for both sides: BuiltRoutines registers the function under it and the Open action calls
// it, so the two cannot drift apart.
const QString OpenRoutine = QStringLiteral("BackgroundMapOptions.OpenBackgroundMap");
// The routines this unit put in the table (the built ones it calls).
std::set<QString> OwnRoutines;

// The routines that exist in the tree, by their names.
std::map<QString, TRoutine> BuiltRoutines() {
    // A missing argument reads as an invalid QVariant and becomes false, so a call without
    // arguments opens the maps as if Shift were held.
    return {
        {OpenRoutine, [](const QVariantList& args) { BackgroundMapOptions::OpenBackgroundMap(args.value(0).toBool()); }},
    };
}

// The type number under which DisplayPar is saved. Every writer of that string in this unit has to
// pass the same number.
constexpr int32_t DisplayParType = 1024;

// The gate for the menu's own actions: it gives null without an open map, even if CurrentKmd still
// points somewhere, and callers must test the result.
TKmd* Document() { return MapIsOpen ? CurrentKmd : nullptr; }

void Report(const QString& where, const std::exception& e) { InternalErrorMessage(where, QString::fromUtf8(e.what())); }

void ResizeSymbolBox() {
    if (ResizeSymbolBoxHook)
        ResizeSymbolBoxHook();
}

// Makes the action checkable first, because Qt shows a check mark only on a checkable action.
// Setting the mark does not emit triggered, so it does not start the item's command. An item the
// window lacks is passed over.
void SetChecked(const char* item, bool on) {
    if (!Window)
        return;
    if (QAction* a = Window->Action(QString::fromLatin1(item))) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

// Show Unsymbolized or Graphic Objects: the field holds 0 shown, 2 hidden.
void ShowObjects(QChar field, const char* item) {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    // Computes the new state from the old: anything but 0 means hidden now and so shown next. A
    // field of 2 becomes 0 with the item checked; an absent field reads as 0 and becomes 2 with
    // the item unchecked.
    const bool show = GetIntField(kmd->DisplayPar, field, 0) != 0;
    SetChecked(item, show);
    SetIntField(kmd->DisplayPar, field, show ? 0 : 2);
    // Changing the field alters only the text in memory; this call hands the changed string to the
    // document. Redrawing is left to the callers, because one of them must do it after its command
    // has ended.
    kmd->SavePStringType(kmd->DisplayPar, DisplayParType);
    ShowHideStatusOnStatusBar();
}

// Show Symbol Favorites or Tree: the field is a Boolean, absent false.
void ToggleBoxPart(QChar field) {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    // Absent counts as false, so the first click on a document without the field switches the part
    // on.
    SetBoolField(kmd->DisplayPar, field, !GetBoolField(kmd->DisplayPar, field, false));
    kmd->SavePStringType(kmd->DisplayPar, DisplayParType);
    // Comes after the field has its new value, so the symbol box is laid out with the part shown
    // or gone.
    ResizeSymbolBox();
}

// Protected and Hidden of the image objects: the clicked one toggles, the
// status follows from both.
void ImageObjectsStatus(int32_t bit) {
    TKmd* kmd = Document();
    if (!kmd || !kmd->ImageObjects)
        return;
    TImageObjects& images = *kmd->ImageObjects;
    // The exclusive or flips just the clicked bit. From status 1, a click on Hidden (bit 2) gives
    // 3 and both items are checked; a click on Protected then gives 2 and only Hidden remains
    // checked.
    const int32_t status = images.Status ^ bit;
    SetChecked("SymbolImageObjectsProtectedMenuItem", (status & 1) != 0);
    SetChecked("SymbolImageObjectsHiddenMenuItem", (status & 2) != 0);
    // Receives the complete new status, not the clicked bit, so the other setting is carried over
    // unchanged.
    images.ChangeStatus(status);
}

// Takes the document's method as a member pointer, so that the four favourites and tree commands
// share the check for an open map and the resizing afterwards.
void FavoritesAndTree(void (TKmd::*change)()) {
    if (TKmd* kmd = Document()) {
        (kmd->*change)();
        ResizeSymbolBox();
    }
}

void HideMap() {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    // The flag changes before anything else, so that the check mark, the hook, the status bar and
    // the redraw below all run with the new value.
    kmd->HideMap = !kmd->HideMap;
    SetChecked("MapHide", kmd->HideMap);
    // Refreshes the export panel's formats and pages when it is shown.
    if (MapVisibilityChangedHook)
        MapVisibilityChangedHook();
    ShowHideStatusOnStatusBar();
    ::RedrawScreen();
    // Hiding the map is a change to the document, so it is marked for saving. The switches kept in
    // DisplayPar go through SavePStringType instead.
    kmd->FileChanged = true;
}

void HideAllBackgroundMaps() {
    TKmd* kmd = Document();
    if (!kmd || !kmd->Bm)
        return;
    // Flips first for the same reason as in HideMap: the warning, the status bar and the redraw
    // follow with the new value in place.
    kmd->Bm->Hide = !kmd->Bm->Hide;
    SetChecked("BackgroundMapHideAll", kmd->Bm->Hide);
    kmd->Bm->BackgroundMapWarningInSpotColorView();
    ShowHideStatusOnStatusBar();
    ::RedrawScreen();
    kmd->FileChanged = true;
}

void ResetCoursePreview() {
    // Tests for a busy program itself, because the pop-up calls this function directly and not
    // through a frame from Handler.
    if (Main::IsBusy() || !MapIsOpen || !CurrentKmd || !CurrentKmd->Cs)
        return;
    const TCs& cs = *CurrentKmd->Cs;
    // The reset has a meaning only in a course project that is showing its preview; elsewhere the
    // click is ignored.
    if (!cs.IsCourseSetting || !cs.IsPreview)
        return;
    try {
        // Opens a working bracket that must be closed on both ways out: once after the two calls
        // and once in the handler for exceptions.
        Dispatcher().SetWorking();
        // The selected objects are reset before the preview is rebuilt, so that the rebuild shows
        // the result. A routine that no feature has registered is passed over without a message.
        CallRoutine(QStringLiteral("TCs.ResetSelectedPreviewObjects"));
        CallRoutine(QStringLiteral("UpdateCsPreview"));
        Dispatcher().ReleaseWorking();
    } catch (const std::exception& e) {
        // A failure must not leave the program busy.
        Dispatcher().ReleaseWorking();
        Report(QStringLiteral("MainFm.CsPreviewResetClick"), e);
    }
}

void SymbolSetReport() {
    if (Main::IsBusy())
        return;
    // Ends the current tool before the report starts. InitWorkMode below stands after the catch
    // block, so the tool is started again even when the report has failed.
    Dispatcher().CloseWorkMode();
    try {
        CallRoutine(QStringLiteral("SymbolListReport.Command"));
    } catch (const std::exception& e) {
        Report(QStringLiteral("TMainFm.MapSymbolSetReportMenuItemClick"), e);
    }
    Dispatcher().InitWorkMode();
}

// The actions of the rows whose routine is the menu's own.
const std::map<QString, std::function<void()>>& OwnActions() {
    // Built once, on the first call. The entries capture nothing and look up the document when
    // they run, so they stay valid when another map is opened. A row without a routine and without
    // an entry here does nothing.
    static const std::map<QString, std::function<void()>> actions = {
        {QStringLiteral("SymbolShowUnsymbolizedObjects"),
         [] {
             // This row's frame is Own, which adds nothing around the action, so the busy test and
             // the command bracket have to be made here.
             if (Main::IsBusy())
                 return;
             // Only the switch itself runs inside the bracket. The redraw follows after RunCommand
             // has returned, which is the reason this item does not use the ordinary Command
             // frame.
             Commands::RunCommand(QStringLiteral("TMainFm.SymbolShowUnsymbolizedObjectsClick"),
                                  [] { ShowObjects(QLatin1Char('i'), "SymbolShowUnsymbolizedObjects"); });
             // Unsymbolized objects are redrawn once the tool runs again.
             if (Document())
                 ::RedrawScreen();
         }},
        {QStringLiteral("SymbolShowGraphicObjects"),
         [] {
             // Needs no busy test or bracket of its own, since its row has the Command frame and
             // Handler supplies both.
             ShowObjects(QLatin1Char('j'), "SymbolShowGraphicObjects");
             if (Document())
                 ::RedrawScreen();
         }},
        {QStringLiteral("SymbolImageObjectsProtectedMenuItem"), [] { ImageObjectsStatus(1); }},
        {QStringLiteral("SymbolImageObjectsHiddenMenuItem"), [] { ImageObjectsStatus(2); }},
        {QStringLiteral("SymbolShowSymbolFavorites"), [] { ToggleBoxPart(QLatin1Char('f')); }},
        {QStringLiteral("SymbolShowSymbolTree"), [] { ToggleBoxPart(QLatin1Char('t')); }},
        {QStringLiteral("SymbolAddToFavorites"), [] { FavoritesAndTree(&TKmd::AddToSymbolFavorites); }},
        {QStringLiteral("SymbolRemoveFromFavorites"), [] { FavoritesAndTree(&TKmd::RemoveFromSymbolFavorites); }},
        {QStringLiteral("SymbolRemoveFromSymbolTree"), [] { FavoritesAndTree(&TKmd::RemoveFromSymbolTree); }},
        {QStringLiteral("SymbolRemoveGroupDuplicatesFromSymbolTreeMenuItem"),
         [] { FavoritesAndTree(&TKmd::RemoveGroupDuplicatesFromSymbolTree); }},
        {QStringLiteral("MapHide"), HideMap},
        {QStringLiteral("BackgroundMapOpen"),
         [] {
             // Shift held opens the maps hidden.
             if (Document())
                 CallRoutine(OpenRoutine, {!OpenShift});
         }},
        {QStringLiteral("BackgroundMapHideAll"), HideAllBackgroundMaps},
        {QStringLiteral("CourseExportStat"),
         [] {
             // The order matters: the dialog's command is called with false, where the statistics
             // item passes true, and then its export button is pressed by code.
             CallRoutine(QStringLiteral("TCsStatDlg.Command"), {false});
             CallRoutine(QStringLiteral("TCsStatDlg.ExportBtnClick"));
         }},
        {QStringLiteral("MapSymbolSetReportMenuItem"), SymbolSetReport},
        {QStringLiteral("CsPreviewReset"), ResetCoursePreview},
    };
    return actions;
}

// The action of a row: its routine with its arguments, or the menu's own.
std::function<void()> RowAction(const TCommandRow& row) {
    // Routine and arguments are copied into the closure, and the routine is looked up by name at
    // the click. A feature may therefore register it after the menus have been installed.
    if (row.Routine) {
        const QString routine = QString::fromLatin1(row.Routine);
        const QVariantList args = row.Args;
        return [routine, args] { CallRoutine(routine, args); };
    }
    // An empty function is the answer for a row with neither a routine nor an action. Install must
    // replace it before it is stored, because calling an empty std::function throws.
    const auto it = OwnActions().find(QString::fromLatin1(row.Item));
    return it == OwnActions().end() ? std::function<void()>() : it->second;
}

// The handler of a row: the action in the row's frame.
std::function<void()> Handler(const TCommandRow& row) {
    // Only builds the function to attach; nothing runs yet. The frame decides what surrounds the
    // action, and the text made from the item names the place in messages: MapHide gives
    // "TMainFm.MapHideClick".
    const QString item = QString::fromLatin1(row.Item);
    const QString where = QStringLiteral("TMainFm.") + item + QStringLiteral("Click");
    // The feature's own command when it registered one, else the row's action.
    auto action = [item] { Commands::FeatureCommand(item); };
    switch (row.Frame) {
    case F::Command: return [where, action] { Commands::RunCommand(where, action); };
    case F::SavedCommand:
        return [where, action] {
            // Must come before the next assignment: a click that is refused because the program is
            // busy would otherwise overwrite the mode remembered for a tool still at work.
            if (Main::IsBusy())
                return;
            // The transformation and adjustment tools return to this mode.
            SavedWorkMode = WorkMode;
            // Called after the mode has been saved, so that SavedWorkMode holds the mode at the
            // click even if the command changes it.
            Commands::RunCommand(where, action);
        };
    case F::ShiftCommand:
        return [where, action] {
            if (Main::IsBusy())
                return;
            // Commands take no arguments, so the key state travels through OpenShift to the Open
            // action. Either source is enough: the program's own flag or the keyboard as it is at
            // this moment.
            OpenShift = ShiftDown || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            Commands::RunCommand(where, action);
        };
    case F::View: return [action] { Commands::RunView(action); };
    case F::ViewMapOpen:
        // Without a map the click has no effect at all, not even the view frame, because the test
        // is outside RunView.
        return [action] {
            if (MapIsOpen)
                Commands::RunView(action);
        };
    case F::Direct: return action;
    // Goes straight to the row's action and past the registered commands, so a feature that
    // registers a command for such an item does not change what its click does. Such a row needs
    // an entry in OwnActions.
    case F::Own: return RowAction(row);
    case F::None: return [] {};
    }
    // Reached only with a value outside the enumeration; every frame returns above. It still gives
    // a function that can be called.
    return [] {};
}

// An item can be used when its feature is there: a submenu, a row whose
// routine is registered or that acts itself, or a registered command.
bool Built(TShellWindow& fm, const QString& item) {
    // Submenus count as there without looking inside, so their entry can be opened and the items
    // within show their own state.
    if (fm.Menu(item))
        return true;
    // Install registers a command for a row even when its routine is missing, so finding a command
    // proves nothing by itself. It counts only if this unit did not put it there, hence the look
    // into Registered.
    if (const TCommandRow* row = FindRow(item)) {
        // A feature may also register the item's command itself.
        if (row->Routine)
            return HasRoutine(QString::fromLatin1(row->Routine)) ||
                   (Commands::FeatureCommands().count(item) && !Registered.count(item));
        // Rows without a routine act by themselves and always pass, including those whose command
        // is deliberately empty.
        return true;
    }
    return Commands::FeatureCommands().count(item) != 0;
}

// The items of the submenus of a main-menu menu, in menu order.
QStringList SubmenuItems(const QString& menu) {
    // The counterpart of DirectItems: the same walk through the table, but keeping level 2 and
    // deeper. Together they cover every row below the heading once. An unknown menu gives an empty
    // list.
    QStringList items;
    const auto& rows = MainMenu::Rows();
    size_t i = 0;
    while (i < rows.size() && !(rows[i].Level == 0 && menu == QLatin1String(rows[i].Item)))
        ++i;
    for (++i; i < rows.size() && rows[i].Level > 0; ++i)
        if (rows[i].Level > 1)
            items << QString::fromLatin1(rows[i].Item);
    return items;
}

void Apply(TShellWindow& fm, const MenuState::TMenuState& s) {
    // Entries are applied in list order, which is what lets a rule enable a whole menu and then
    // correct an item: for a name listed twice, the later enabled state is the one that stays.
    for (const auto& [name, st] : s.Items) {
        QAction* a = fm.Action(name);
        // The reset item belongs to the pop-up and not to the main menu. Taking value(0) gives
        // null for an empty list instead of failing.
        if (!a && PreviewPopUp && name == QLatin1String("CsPreviewReset"))
            a = PreviewPopUp->actions().value(0);
        if (!a)
            continue;   // an item this window does not carry
        // A rule can only allow an item; the feature must be there as well. With the rule's value
        // unset the action keeps its state, as the pop-up's caption entry needs.
        if (st.Enabled)
            a->setEnabled(*st.Enabled && Built(fm, name));
        MenuState::ApplyItemLooks(*a, st);
    }
}

bool SymbolsOnClipboard() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Both formats together mean that objects were copied along with their symbols, and then the
    // symbols alone must not be offered for pasting. No clipboard or no data gives false.
    return data && data->hasFormat(Func::SymbolClipboardFormat) && !data->hasFormat(Func::ObjectClipboardFormat);
}

// The DEM menu's commands that work on an open model: greyed for want of
// one, their tip says how to open one.
void TellWhyDemItemsAreGrey(TShellWindow& fm, bool demLoaded) {
    // Has to match the items that DemMenu greys for want of a model. An item missing from the list
    // still goes grey but does not explain itself.
    static const char* const needModel[] = {
        "DemShowFrame",          "DemResize",                "DemInfo",
        "DemClose",              "DemCreateContourLines",    "DemCreateHypsometricMap",
        "DemCreateHillShading",  "DemCalculateSlopeGradient", "DemClassifyVegetationHeight",
        "DemMergeContourLinesBySelectedSymbolsMenuItem",     "DemCreateProfile",
        "DemExport"};
    // Works on a copy of the text, so removing the mnemonic sign leaves the menu's own caption
    // untouched. An item the window lacks gives an empty string.
    auto caption = [&fm](const char* item) {
        QAction* a = fm.Action(QString::fromLatin1(item));
        return a ? a->text().remove(QLatin1Char('&')) : QString();
    };
    QMenu* m = fm.Menu(QStringLiteral("DemMenu"));
    if (!m)
        return;
    // QMenu does not show the tool tips of its actions unless told to, so without this the texts
    // set below would never appear.
    m->setToolTipsVisible(true);
    // The multi-argument form of arg replaces all places in one pass, so a percent sign in a
    // translated caption is not taken for another place. The menu title is used twice, through %1.
    const QString tip = QStringLiteral("No DEM is open: %1 > %2 or %1 > %3 opens one.")
                            .arg(m->title().remove(QLatin1Char('&')), caption("DemOpen"), caption("DemImport"));
    // Reads the enabled state, so it must run after Apply. With a model loaded, or on a usable
    // item, the tip is cleared, which also removes one left from an earlier opening.
    for (const char* n : needModel)
        if (QAction* a = fm.Action(QString::fromLatin1(n)))
            a->setToolTip(!demLoaded && !a->isEnabled() ? tip : QString());
}

// The menus whose opening is watched. A name must also be in the table of ForMenu, otherwise its
// opening gives an empty state; the pop-up is connected separately in Install.
const char* const FeatureMenuNames[] = {"SymbolMenu", "MapMenu",           "LayoutMenu", "CourseSettingMenu",
                                        "DatabaseMenu", "BackgroundMapMenu", "DemMenu",    "GpsMenu",
                                        "WindowMenu"};

}

// A local static is created on first use, so features may register their routines from anywhere
// without depending on the order in which units are initialised.
std::map<QString, TRoutine>& Routines() {
    static std::map<QString, TRoutine> routines;
    return routines;
}

// An entry that holds an empty function counts as missing, the same test that CallRoutine makes,
// so an item shown as usable really has something to call.
bool HasRoutine(const QString& routine) {
    const auto it = Routines().find(routine);
    return it != Routines().end() && it->second;
}

// An unknown or empty routine is ignored without a message. The menus prevent such clicks by
// greying the item through Built, but other callers get no sign that nothing ran.
void CallRoutine(const QString& routine, const QVariantList& args) {
    const auto it = Routines().find(routine);
    if (it != Routines().end() && it->second)
        it->second(args);
}

// The single source for handlers, registered commands and greying. Each row gives the item, the
// frame, the routine and its fixed arguments. Several items may share a routine and differ by
// argument: Stretch passes true and Mirror false to the same dialog. A null routine sends the
// lookup to OwnActions. Item names should be unique, since FindRow stops at the first match.
const std::vector<TCommandRow>& CommandRows() {
    static const std::vector<TCommandRow> rows = {
        // Symbol menu.
        {"SymbolNew", F::Command, "TNewSymDlg.Command", {}},
        {"SymbolEnlargeReduce", F::Command, "TEnlargeSymDlg.Command", {}},
        {"SymbolSortByNumber", F::Command, "SymBox.SortSymbolsByNumber", {}},
        {"SymbolSortByColor", F::Command, "SymBox.SortSymbolsByColor", {}},
        {"SymbolSortBySymbolType", F::Command, "SymBox.SortSymbolsBySymbolType", {}},
        {"SymbolSortByStatus", F::Command, "SymBox.SortSymbolBySymbolStatus", {}},
        {"SymbolSortByUsageFrequency", F::Command, "SymBox.SortSymbolsByUsageFrequency", {}},
        {"SymbolSelectUsed", F::Command, "SymBox.SelectUsedSymbols", {}},
        {"SymbolSelectUnused", F::Command, "SymBox.SelectUnusedSymbols", {}},
        {"SymbolSelectInvert", F::Command, "SymBox.InvertSymbolSelection", {}},
        {"SymbolSelectAll", F::Command, "SymBox.SelectAllSymbols", {}},
        {"SymbolSelectBySymbolNumber", F::Command, "TSelectSymbolBySymbolNumberDlg.Command", {}},
        {"SymbolSelectBySymbolType", F::Command, "TSelectSymbolBySymbolTypeDlg.Command", {}},
        {"SymbolSelectByStatus", F::Command, "TSelectSymbolByStatusDlg.Command", {}},
        {"SymbolSelectByColor", F::Command, "TByColorDlg.Command", {}},
        {"SymbolSelectByFont", F::Command, "TByFontDlg.SelectByFont", {}},
        {"SymbolReplaceFont", F::Command, "TSymbolReplaceFontDlg.Command", {false}},
        {"SymbolReplaceColor", F::Command, "TSymbolReplaceColorDlg.Command", {false}},
        {"SymbolStatusManagerMenuItem", F::Command, "TSymbolStatusManagerDlg.Command", {}},
        {"SymbolShowUnsymbolizedObjects", F::Own, nullptr, {}},
        {"SymbolShowGraphicObjects", F::Command, nullptr, {}},
        {"SymbolImageObjectsProtectedMenuItem", F::ViewMapOpen, nullptr, {}},
        {"SymbolImageObjectsHiddenMenuItem", F::ViewMapOpen, nullptr, {}},
        {"SymbolShowSymbolFavorites", F::Command, nullptr, {}},
        {"SymbolAddToFavorites", F::Command, nullptr, {}},
        {"SymbolRemoveFromFavorites", F::Command, nullptr, {}},
        {"SymbolShowSymbolTree", F::Command, nullptr, {}},
        {"SymbolRemoveFromSymbolTree", F::Command, nullptr, {}},
        {"SymbolRemoveGroupDuplicatesFromSymbolTreeMenuItem", F::Command, nullptr, {}},
        // Map menu.
        {"MapSetScaleAndCoordSystem", F::Command, "TScalesDlg.Command", {}},
        {"MapChangeScale", F::Command, "TChangeScaleDlg.Command", {}},
        {"MapCreateMapGrid", F::Command, "TCreateMapGridDlg.Command", {}},
        {"MapHide", F::View, nullptr, {}},
        {"MapTransformMove", F::Command, "TMoveMapDlg.Command", {}},
        {"MapTransformStretch", F::Command, "TStretchOrShrinkMapDlg.Command", {true}},
        {"MapTransformMirror", F::Command, "TStretchOrShrinkMapDlg.Command", {false}},
        {"MapTransformRotate", F::Command, "TRotateMapDlg.Command", {}},
        {"MapTransformRotateMapToMagneticNorthMenuItem", F::Command, "TRotateMapToMagneticNorthDlg.Command", {}},
        {"MapTransformChangeCoordinateSystem", F::Command, "TChangeCoordinateSystemDlg.Command", {}},
        {"MapTransformAffine", F::SavedCommand, "TransformMap.StartAffine", {}},
        {"MapTransformRubbersheeting", F::SavedCommand, "TMapRubbersheetingDlg.Command", {}},
        {"MapTransformLocal", F::SavedCommand, "TMapLocalTransformationDlg.Command", {}},
        {"MapTransformCenterMaptoDrawingArea", F::Command, "TCenterMapToDrawingAreaDlg.Command", {true}},
        {"MapConvertImportedtLayersToSymbol", F::Command, "TConvertLayerDlg.Command", {QString(), 1, 10}},
        // The Part's bodies of these are empty: their frame runs, nothing else.
        {"MapConvertAreaOrLineObjectsToPointObjects", F::Command, nullptr, {}},
        {"MapConvertTextToPointObjects", F::Command, nullptr, {}},
        {"MapConvertTextObjectsFromOemToUnicode", F::Command, nullptr, {}},
        {"MapRoutingMenuItem", F::Command, nullptr, {}},
        {"MapRenumberSymbolsMenuItem", F::None, nullptr, {}},
        {"MapLoadColorsFrom", F::Command, "TLoadColorsFromDlg.Command", {}},
        {"MapLoadSymbolsAndColorsFrom", F::Command, "TLoadColorsAndSymbolsFromDlg.Command", {}},
        {"MapCompareSymbolsAndColors", F::Command, "TCompareSymDlg.Command", {}},
        {"MapLoadSymbolDescriptionsFromFile", F::Direct, nullptr, {}},
        {"MapSaveSymbolDescriptionsToFile", F::Direct, nullptr, {}},
        {"MapSymbolSetReportMenuItem", F::Own, nullptr, {}},
        {"MapSymbolSetConversionMenuItem", F::Command, "TSymbolSetConversionDlg.Command", {}},
        {"MapUpdateSymbolSetMenuItem", F::Command, "TUpdateSymbolSetDlg.Command", {}},
        {"MapCheckLegibilityMenuItem", F::View, "TCheckLegibilityDlg.Command", {}},
        {"MapShowImpassableFeaturesMenuItem", F::Command, "TMapImpassableFeaturesDlg.Command", {}},
        {"MapMapInfo", F::Command, "TMapInfoDlg.Command", {}},
        // Background Map menu.
        {"BackgroundMapScan", F::Command, "Scan.Command", {}},
        {"BackgroundMapOpen", F::ShiftCommand, nullptr, {}},
        {"BackgroundMapAdjust", F::SavedCommand, "TBackgroundMapAdjustDlg.Command", {}},
        {"BackgroundMapHideAll", F::View, nullptr, {}},
        {"BackgroundMapManage", F::Command, "TBackgroundMapOptionsDlg.Command", {}},
        {"BackgroundMapWms", F::Command, "TWmsDlg.Command", {}},
        {"OnlineMapServicesMenuItem", F::Command, "TOnlineMapServicesDlg.Command", {}},
        // Course Setting menu and the course-preview pop-up.
        {"CsRenumberControls", F::Command, "TCsRenumberControlsDlg.Command", {}},
        {"CourseControlElevation", F::Command, "TCsControlElevationDlg.Command", {}},
        {"CourseCourses", F::Command, "TCsCoursesDlg.Command", {false, QString()}},
        {"CourseClasses", F::Command, "TCsClassesDlg.Command", {}},
        {"CsInsertCourseObjectToCourses", F::Command, "TCsInsertCourseObjectToCoursesDlg.Command", {}},
        {"CsDeleteCourseObjectFromCourses", F::Command, "TCsDeleteCourseObjectFromCoursesDlg.Command", {}},
        {"CsMoveControlNumberAllCourses", F::Command, "CsPreview.CsMoveNumberForAllCourses", {}},
        {"CsEditConnectionLineAllCourses", F::Command, "CsPreview.CsEditConnectionLineForAllCourses", {}},
        {"CsEditTextControlDescription", F::Command, "TCsEditTextControlDescriptionDlg.Command", {}},
        {"CourseAutoControlDescription", F::Command, "TCsAutoCdDlg.Command", {}},
        {"CoursePunchingUnitIds", F::Command, "TCsPunchingUnitIDsDlg.Command", {}},
        {"CourseControlStatistic", F::Command, "TCsStatDlg.Command", {true}},
        {"CsConsistencyCheckReport", F::Command, "TCsEventConsistencyCheckReportDlg.Command", {}},
        {"CsCompareFiles", F::Command, "TCsCompareFilesDlg.Command", {}},
        {"CoursePrintCourses", F::Command, "TCsPrintDlg.Command", {}},
        {"CoursePrintCd", F::Command, "TCdPrintDlg.Command", {}},
        {"CsImportIofXml", F::Command, "TCsImportIofXmlDlg.Command", {}},
        {"CsImportCoursesCsv", F::Command, "TCsImportCoursesDlg.Command", {}},
        {"CourseExportXmlIofVersion2", F::Command, "CsExportXmlIof2.Command", {}},
        {"CourseExportXmlIofVersion3", F::Command, "CsExportXmlIof3.Command", {}},
        {"CourseExportText", F::Command, "TCsExpTextDlg.Command", {}},
        {"CourseExportVersion8Text", F::Command, "CsExpTextVersion8.Command", {}},
        {"CourseExportGPX", F::Command, "CsExpGpx.Command", {}},
        {"CourseExportKmlMenuItem", F::Command, "CsExportKml.Command", {}},
        {"CourseExportKmz", F::Command, "TExpGlobalDlg.Command", {false, true}},
        {"CourseExportStat", F::Command, nullptr, {}},
        {"CourseExportMaps", F::Command, "TCourseSelectDlg.ExportCsMapsCommand", {}},
        {"CourseExportControlDescriptions", F::Command, "TCourseSelectDlg.ExportCsControlDescriptionsCommand", {}},
        {"CourseExportCdText", F::Command, "TCsExpCdTextDlg.Command", {}},
        {"CourseExportScheme", F::Command, "TCourseSelectDlg.ExportCourseSchemeCommand", {}},
        {"CsExportRelayVariations", F::Command, "CsExpRelayVariations.Command", {}},
        {"CsUploadToSPORTidentCenterMenuItem", F::Command, "TUploadToSportIdentCenterDlg.Command", {}},
        {"CsUploadToLiveloxMenuItem", F::Command, "TUploadToLiveloxDlg.Command", {}},
        {"CsCanvasesMenuItem", F::Command, "TCsCanvasDlg.Command", {}},
        {"CourseOptions", F::Command, "TCsOptionsDlg.Command", {}},
        {"CsPreviewReset", F::Own, nullptr, {}},
        // DEM menu and its point clouds.
        {"DemImport", F::Command, "TDemWizardDlg.Command", {QStringList(), 0}},
        {"DemWebElevationModelMenuItem", F::Command, "TDemWebElevationModelDlg.Command", {}},
        {"DemOpen", F::Command, "TDem.CommandOpen", {}},
        {"DemShowFrame", F::Command, "TDem.ToggleShowFrame", {}},
        {"DemResize", F::Command, "TDemResizeDlg.Command", {}},
        {"DemInfo", F::Command, "TDemInfoDlg.Command", {}},
        {"DemClose", F::Command, "TDem.CommandClose", {}},
        {"DemMerge", F::Command, "TDemMergeDlg.Command", {}},
        {"DemMergeRasterMapTilesMenuItem", F::Command, "TDemMergeRasterMapTilesDlg.Command", {}},
        {"DemCalculateDifferenceBetween2Dems", F::Command, "TDemCalculateDifferenceDlg.Command", {}},
        {"DemCreateContourLines", F::Command, "TDemWizardDlg.Command", {QStringList(), 3}},
        {"DemCreateHypsometricMap", F::Command, "TDemWizardDlg.Command", {QStringList(), 4}},
        {"DemCreateHillShading", F::Command, "TDemWizardDlg.Command", {QStringList(), 5}},
        {"DemCalculateSlopeGradient", F::Command, "TDemWizardDlg.Command", {QStringList(), 6}},
        {"DemClassifyVegetationHeight", F::Command, "TDemWizardDlg.Command", {QStringList(), 7}},
        {"DemMergeContourLinesBySelectedSymbolsMenuItem", F::Command,
         "TDemMergeContourLinesBySelectedSymbolsDlg.Command", {}},
        {"DemCreateProfile", F::Command, "TDemProfileDlg.Command", {}},
        {"DemOptimizeForCourseSetting", F::Command, "TDemOptimizeAndEmbedDlg.Command", {}},
        {"DemRemoveEmbedded", F::Command, "TDem.RemoveEmbeddedBinaryDemFromKmdFile", {}},
        {"DemExport", F::Command, "TDemExportDlg.Command", {}},
        {"DemLidarPointCloudLoadMenuItem", F::Command, "TKmdLas.Open", {}},
        {"DemLidarPointCloudInfoMenuItem", F::Command, "TDemKmdLasInfoDlg.Command", {}},
        {"DemLidarPointCloudShowFrameMenuItem", F::Command, "TKmdLas.ToggleShowFrame", {}},
        {"DemLidarPointCloudCloseMenuItem", F::Command, "TKmdLas.Close", {}},
        {"DemLidarPointCloudManageMenuItem", F::Command, "TDemLidarPointCloudManagerDlg.Command", {}},
        // GPS menu.
        {"GpsStartGpsRealTime", F::Command, "TGpsRealTimeSettingsDlg.Command", {}},
        {"GpsImportDataFromGpsDevice", F::Command, "TGPSImportFromGpsDlg.Command", {}},
        {"GpsImportFromFile", F::Command, "TGPSImportFromFileDlg.CommandOpenFileDialog", {}},
        {"LaserConnectToLaserRangefinder", F::Command, "TLaserDistanceMeterSettingsDlg.Command", {}},
    };
    return rows;
}

// The pointer leads into a static table that is not changed after it is built, so it stays valid.
// Null means that the item has no row, which callers have to test.
const TCommandRow* FindRow(const QString& item) {
    for (const TCommandRow& r : CommandRows())
        if (item == QLatin1String(r.Item))
            return &r;
    return nullptr;
}

void MenuOpening(TShellWindow& fm, const QString& menu) {
    // A failure keeps what was set so far.
    try {
        // Gathered anew at each opening, so the states follow the document without any notice when
        // it changes.
        FeatureMenuState::TFeatureFacts facts = FeatureMenuState::DocumentFacts(menu);
        // Added here because the facts about the document do not look at the clipboard; only the
        // Symbol menu has a rule that asks for it.
        if (menu == QLatin1String("SymbolMenu"))
            facts.ClipboardSymbols = SymbolsOnClipboard();
        const MenuState::TMenuState state = FeatureMenuState::ForMenu(menu, facts);
        // Comes before the submenu pass below, which handles only items for which the state holds
        // no enabled value and so does not undo a rule.
        Apply(fm, state);
        // The submenus' commands the rules leave alone show whether their feature is there.
        for (const QString& item : SubmenuItems(menu))
            if (!state.Of(item).Enabled && FindRow(item))
                if (QAction* a = fm.Action(item))
                    a->setEnabled(Built(fm, item));
        // Last, because the tips depend on which items ended up grey.
        if (menu == QLatin1String("DemMenu"))
            TellWhyDemItemsAreGrey(fm, facts.DemLoaded);
    } catch (const std::exception& e) {
        // The messages name the place in different ways for the pop-up and the Background Map
        // menu, and the latter also passes the window to the message. The exception is not thrown
        // on, so the menu still opens.
        if (menu == QLatin1String("BackgroundMapMenu"))
            FormInternalErrorMessage(&fm, QStringLiteral("MainFm.BackgroundMapMenuClick"), QString::fromUtf8(e.what()));
        else if (menu == QLatin1String("CsPreviewPopUp"))
            Report(QStringLiteral("MainFm.CsPreviewPopUpPopup"), e);
        else
            Report(QStringLiteral("TMainFm.") + menu + QStringLiteral("Click"), e);
    }
}

// Null before Install and after Uninstall, so callers must test it before showing the menu.
QMenu* CsPreviewPopUp() { return PreviewPopUp; }

// Ties the table to one window: registers commands, attaches handlers, adds the built routines,
// watches the menus and creates the pop-up. Features that bring their own commands should register
// them beforehand, because a name already taken is respected here.
void Install(TShellWindow& fm) {
    Window = &fm;
    auto& commands = Commands::FeatureCommands();
    for (const TCommandRow& row : CommandRows()) {
        const QString item = QString::fromLatin1(row.Item);
        // A feature that registered its own command keeps it; an empty
        // action marks a command whose body is empty as there.
        if (!commands.count(item)) {
            std::function<void()> action = RowAction(row);
            // Stores a function that does nothing in place of an empty one, so that the entry can
            // be called like any other.
            commands[item] = action ? action : [] {};
            // Remembers the item for two uses: Uninstall removes exactly these, and Built knows
            // that such a command does not prove a feature is there.
            Registered.insert(item);
        }
        if (item == QLatin1String("CsPreviewReset"))
            continue;
        // The menu's own actions of these two replace the features' older
        // ones, which refuse to run inside a working bracket.
        if (item == QLatin1String("BackgroundMapOpen") || item == QLatin1String("BackgroundMapHideAll")) {
            // Replaces even a command that a feature had registered. The name then counts as this
            // unit's, so Uninstall erases it and the earlier command does not return.
            commands[item] = RowAction(row);
            Registered.insert(item);
        }
        // A row whose item is not in this window keeps its registered command but gets no handler.
        if (fm.Action(item))
            fm.SetHandler(item, Handler(row));
    }
    for (auto& [name, routine] : BuiltRoutines())
        if (!HasRoutine(name)) {
            // A routine that a feature registered earlier has priority. Adding these after the
            // handlers is no problem, since names are resolved at the click.
            Routines()[name] = routine;
            OwnRoutines.insert(name);
        }
    // Checked in the menus' design, until their first opening.
    for (const char* n : {"SymbolShowUnsymbolizedObjects", "SymbolShowGraphicObjects", "DemShowFrame",
                          "DemLidarPointCloudShowFrameMenuItem"})
        SetChecked(n, true);
    for (const char* name : FeatureMenuNames)
        if (QMenu* m = fm.Menu(QString::fromLatin1(name))) {
            const QString menu = QString::fromLatin1(name);
            // Passing the window as context ends the link when the window is destroyed. The menu
            // name is captured by value, so it is still valid when the signal arrives later.
            Connections.push_back(QObject::connect(m, &QMenu::aboutToShow, &fm, [&fm, menu] { MenuOpening(fm, menu); }));
        }
    // The internal menu empties itself when opened; it is never shown.
    if (QMenu* internal = fm.Menu(QStringLiteral("ZELKTESTMenu")))
        Connections.push_back(QObject::connect(internal, &QMenu::aboutToShow, internal, [internal] { internal->clear(); }));
    // The course setting's objects and chosen course, and the database's switches.
    FeatureMenuState::MoreFactsHook = [](FeatureMenuState::TFeatureFacts& f) {
        // Called at the end of DocumentFacts, so the open-map fact is already set. Without a map,
        // or without the course or database object, the defaults remain: no course chosen and both
        // switches off.
        TKmd* kmd = f.MapOpen ? CurrentKmd : nullptr;
        if (!kmd)
            return;
        if (kmd->Cs) {
            f.CsObjects = kmd->Cs->ObjectList.Count() > 0;
            f.SelectedCourseIndex = kmd->Cs->SelectedCourseIndex;
        }
        if (kmd->Db) {
            f.DeleteRecordWhenDeletingObject = kmd->Db->DeleteRecordWhenDeletingObject;
            f.CreateRecordCuttingObject = kmd->Db->CreateRecordCuttingObject;
        }
    };
    // The window as parent owns and deletes it, which is why Uninstall only forgets the pointer.
    PreviewPopUp = new QMenu(&fm);
    PreviewPopUp->setObjectName(QStringLiteral("CsPreviewPopUp"));
    // Starts without a caption; the opening signal fills it in through MenuOpening before the menu
    // appears.
    QAction* reset = PreviewPopUp->addAction(QString());
    reset->setObjectName(QStringLiteral("CsPreviewReset"));
    // Linked directly, because the loop above skips this item when it attaches handlers.
    // ResetCoursePreview therefore does its own checks and error reporting.
    QObject::connect(reset, &QAction::triggered, &fm, [] { ResetCoursePreview(); });
    QObject::connect(PreviewPopUp, &QMenu::aboutToShow, &fm,
                     [&fm] { MenuOpening(fm, QStringLiteral("CsPreviewPopUp")); });
}

// Takes back what Install put into the shared tables, and only that: commands and routines that
// features registered themselves remain, apart from the two Background Map commands that were
// replaced.
void Uninstall() {
    for (const QMetaObject::Connection& c : Connections)
        QObject::disconnect(c);
    // Emptied after disconnecting, so that a second call or a later Install does not meet old
    // links.
    Connections.clear();
    for (const QString& item : Registered)
        Commands::FeatureCommands().erase(item);
    Registered.clear();
    for (const QString& name : OwnRoutines)
        Routines().erase(name);
    OwnRoutines.clear();
    // The facts then fall back to their defaults for courses and the database; DocumentFacts tests
    // the hook before calling it.
    FeatureMenuState::MoreFactsHook = nullptr;
    PreviewPopUp = nullptr;   // the window owns it
    Window = nullptr;
    // Reset so that a Shift click from before does not carry over to a later installation.
    OpenShift = false;
}

}
