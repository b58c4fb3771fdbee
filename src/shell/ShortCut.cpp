/*
 * Converts keyboard shortcuts between the text kept in the registry, the text in the user's
 * language and the key sequence an action carries, and manages the keys of a fixed table of
 * commands. Loading walks the table, finds each command's action and puts its stored or default
 * key in a list; the list is then what gets changed, saved and assigned to the actions, so it must
 * be loaded first. Keys are compared as stored text, so the spelling matters: modifiers stand in
 * the order Shift, Ctrl, Alt. Cut, copy and paste stay outside the table.
 */
#include "shell/ShortCut.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <QAction>

#include "shell/ShellWindow.h"
#include "shell/RegistryZelk.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"

namespace ShortCut {

namespace {

// Ties a modifier's word in the stored text to its Qt flag. TextToShortCut and ShortCutToText
// share the table of these, so a word added there is both read and written.
struct TModifierWord {
    const char* Word;
    Qt::KeyboardModifier Modifier;
};
// The order the menu form writes them in.
const TModifierWord ModifierWords[] = {
    {"Shift", Qt::ShiftModifier}, {"Ctrl", Qt::ControlModifier}, {"Alt", Qt::AltModifier}};

// Does nothing while there is no main window. An empty text becomes an empty key sequence, which
// takes the item's shortcut away.
void Assign(const char* cut, const char* copy, const char* paste) {
    TShellWindow* fm = ShellWindow();
    if (!fm)
        return;
    const std::pair<const char*, const char*> items[] = {{"ObjectCut", cut}, {"ObjectCopy", copy},
                                                         {"ObjectPaste", paste}};
    for (const auto& [name, keys] : items)
        if (QAction* a = fm->Action(QString::fromLatin1(name)))
            a->setShortcut(TextToShortCut(QString::fromLatin1(keys)));
}

QString ReplaceFirst(QString text, const QString& what, const QString& by) {
    // indexOf finds an empty string at position 0, so without this test an empty language word
    // would put the replacement in front of the text.
    if (what.isEmpty())
        return text;
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), by);
    return text;
}

// One run of commands under the same menu and submenu. A menu comes back in several rows where a
// submenu stands between its plain items, because the rows give the table its order. Menu and
// Submenu point to the caption strings, so DisplayName reads them at the time of use; Submenu is
// nullptr for items directly in the menu.
struct TGroup {
    const QString* Menu;
    const QString* Submenu;
    const char* Names;   // comma separated, list order
};

std::vector<TCommand> BuildTable() {
    // The names are split at bare commas, and adjacent literals join without a separator: the
    // comma that ends "ViewAntiAlias," keeps it apart from "ViewRedraw" on the next line. Each
    // name is also the registry value name, so renaming one loses the key stored for it.
    const TGroup groups[] = {
        {&s_File, nullptr, "FileImport,FileExportEncryptedFile,FileSendFileByEmail,FileExecuteXmlScript,FileCreateBackup"},
        {&s_CourseSettingMenu, nullptr,
         "CsRenumberControls,CourseControlElevation,CourseCourses,CourseClasses,CsInsertCourseObjectToCourses,"
         "CsDeleteCourseObjectFromCourses,CsMoveControlNumberAllCourses,CsEditConnectionLineAllCourses,"
         "CsEditTextControlDescription,CourseAutoControlDescription,CoursePunchingUnitIds,CourseControlStatistic,"
         "CsConsistencyCheckReport,CsCompareFiles,CoursePrintCourses,CoursePrintCd,CourseOptions"},
        {&s_ViewMenu, nullptr,
         "ViewModeLoop,ViewNormal,ViewSpotColorMode,ViewDraftMode,ViewDraftModeFavorites,ViewHatchAreas,ViewAntiAlias,"
         "ViewRedraw,ViewPan,ViewMoveTo,ViewZoomIn,ViewZoomOut,ViewZoomOutPrevious,ViewZoomSelectedObjects,"
         "ViewShowEntireMap"},
        {&s_ViewMenu, &s_Zoom, "View01X,View025X,View05X,View1X,View2X,View4X,View8X,View16X,View32X,View64X"},
        {&s_ViewMenu, nullptr, "ViewZoomUserDefined"},
        {&s_ViewMenu, &s_ViewBookmarks, "ViewBookmarkCreate,ViewBookmarksManage"},
        {&s_ViewMenu, nullptr, "ViewShowScreenGrid,ViewShowRulers"},
        {&s_ViewMenu, &s_RulerGuides, "ViewRulerGuidesShow,ViewRulerGuidesManage"},
        {&s_SelectMenu, nullptr,
         "SelectAndEditObjects,SelectObjectAndEditVertex,SelectObjectsByLasso,SelectObjectsBySymbol,"
         "SelectObjectsByProperty,SelectDuplicateObjects,SelectSelfIntersectedObjects,SelectObjectsWithInvalidGeometry,"
         "SelectLineTextObjectsWithTooShortLine,SelectAll,SelectClearSelection,SelectInvertSelection,SelectNextObject,"
         "SelectSaveSelection,SelectEditSelection"},
        {&s_ObjectMenu, nullptr, "ObjectCopyWkt,ObjectDelete"},
        {&s_ObjectMenu, &s_ObjectRotateObject, "ObjectRotate,ObjectRotateEnterAngle"},
        {&s_ObjectMenu, &s_ObjectAlignObjects,
         "ObjectAlignObjectsHorizontalCoordinate,ObjectAlignObjectsHorizontalCoordinateCentered,"
         "ObjectAlignObjectsVerticalCoordinate"},
        {&s_ObjectMenu, &s_ObjectDistributeObjects,
         "ObjectDistributeObjectsHorizontalCoordinate,ObjectDistributeObjectsVerticalCoordinate"},
        {&s_ObjectMenu, nullptr, "ObjectIndicateDirection"},
        {&s_ObjectMenu, &s_ObjectCutObject, "ObjectCutHole,ObjectCutArea,ObjectCutLine"},
        {&s_ObjectMenu, nullptr,
         "ObjectCropObjects,ObjectMoveParallel,ObjectMoveParallelWithDistance,ObjectReshape,ObjectInterpolateObjects,"
         "ObjectDuplicate,ObjectMoveAndDuplicate,ObjectMirrorAndDuplicate,ObjectStretchOrShrink,"
         "ObjectFillMakeBorderDuplicateIdentically,ObjectMerge,ObjectReverseDirection,ObjectChangeToPolyline,"
         "ObjectChangeToBezierCurve,ObjectConvertToGraphicObject,ObjectConvertIntoImageObject,"
         "ObjectConvertToLayoutObject,ObjectCreateColorGradient"},
        {&s_ObjectMenu, &s_ObjectAddVertex, "ObjectNormalVertex,ObjectCornerVertex,ObjectDashVertex"},
        {&s_ObjectMenu, nullptr, "ObjectRemoveVertex"},
        {&s_ObjectMenu, &s_ObjectChangeVertexTypesTo,
         "ObjectChangeVertexTypeToNormalVertex,ObjectChangeVertexTypeToCornerVertex,ObjectChangeVertexTypeToDashVertex"},
        {&s_ObjectMenu, nullptr,
         "ObjectChangeSymbolSelectedObjects,ObjectChangeSymbolCorrespondingSymbol,ObjectMeasure,ObjectInformation"},
        {&s_DrawingMode, nullptr,
         "DrawingCurve,DrawingEllipse,DrawingCircle,DrawingRectline,DrawingStairway,DrawingRectangular,DrawingStraight,"
         "DrawingFreehand,DrawingMultiple,DrawingFillBoundedArea,DrawingNumeric,SketchPen,SketchEraser"},
        {&s_Topology, nullptr,
         "TopologyJoin,TopologySmooth,TopologyGeneralize,TopologyRectifyObjects,TopologyDirectAreaObjectsCcw,"
         "TopologyInsertIntersections,TopologyRemoveDuplicateVerticesFromSelectedObjects"},
        {&s_SymbolMenu, nullptr,
         "SymbolNew,SymbolEdit,SymbolIcon,SymbolEnlargeReduce,SymbolCopy,SymbolPaste,SymbolDelete,SymbolDuplicate"},
        {&s_SymbolMenu, &s_SymbolSortSymbolBox,
         "SymbolSortByNumber,SymbolSortByColor,SymbolSortBySymbolType,SymbolSortByStatus,SymbolSortByUsageFrequency"},
        {&s_SymbolMenu, &s_SymbolSelect,
         "SymbolSelectUsed,SymbolSelectUnused,SymbolSelectInvert,SymbolSelectAll,SymbolSelectBySymbolNumber,"
         "SymbolSelectBySymbolType,SymbolSelectByStatus,SymbolSelectByColor,SymbolSelectByFont"},
        {&s_SymbolMenu, &s_SymbolReplace, "SymbolReplaceFont,SymbolReplaceColor"},
        {&s_SymbolMenu, nullptr,
         "SymbolNormal,SymbolProtectObjects,SymbolHideObjects,SymbolShowUnsymbolizedObjects,SymbolShowGraphicObjects"},
        {&s_SymbolMenu, &s_ImageObjects, "SymbolImageObjectsProtected,SymbolImageObjectsHidden"},
        {&s_SymbolMenu, nullptr,
         "SymbolShowSymbolFavorites,SymbolAddToFavorites,SymbolRemoveFromFavorites,SymbolShowSymbolTree,"
         "SymbolRemoveFromSymbolTree,RemoveGroupDuplicatesFromSymbolTree"},
        {&s_MapMenu, nullptr, "MapOptimizeRepair,MapSetScaleAndCoordSystem,MapChangeScale,MapCreateMapGrid,MapHide"},
        {&s_MapMenu, &s_Transform,
         "MapTransformMove,MapTransformStretch,MapTransformMirror,MapTransformRotate,"
         "MapTransformRotateMapToMagneticNorth,MapTransformChangeCoordinateSystem,MapTransformAffine,"
         "MapTransformRubbersheeting,MapTransformLocal,MapTransformCenterMaptoDrawingArea"},
        {&s_MapMenu, nullptr,
         "MapConvertImportedtLayersToSymbol,MapExportObjectBySymbols,MapExportSelectedObjects,"
         "MapDeleteObjectsBySelectedSymbols,MapExportPartOfMap,MapColors,MapDefineSpotColors,MapLoadColorsFrom,"
         "MapLoadSymbolsAndColorsFrom,MapCompareSymbolsAndColors,MapLoadSymbolDescriptionsFromFile,"
         "MapSaveSymbolDescriptionsToFile,MapSymbolSetConversion,MapUpdateSymbolSet,MapRenumberSymbols,"
         "MapCheckLegibilityMenuItem,MapShowImpassableFeaturesMenuItem,MapMapInfo"},
        {&s_Layout, nullptr,
         "LayoutEdit,LayoutImport,LayoutSave,LayoutDelete,LayoutHide,LayoutAddNorthArrowOrScaleBar,LayoutAddLegend,"
         "LayoutAddMarksandBleeds,MapNameIndex,MapGraticuleNameIndex,GenerateQrCode"},
        {&s_SketchMenu, nullptr, "SketchHide,SketchImport,SketchManageFeatures,SketchOptions"},
        {&s_BackgroundMapMenu, nullptr,
         "BackgroundMapScan,BackgroundMapOpen,BackgroundMapAdjust,BackgroundMapHideAll,BackgroundMapManage,"
         "BackgroundMapWms"},
        {&s_DEM, nullptr,
         "DemImport,DemOpen,DemShowFrame,DemResize,DemInfo,DemClose,DemMerge,DemCalculateDifferenceBetween2Dems,"
         "DemCreateContourLines,DemCreateHypsometricMap,DemCreateHillShading,DemCalculateSlopeGradient,"
         "DemClassifyVegetationHeight,DemMergeContourLinesBySelectedSymbols,DemCalculateProfile,DemExport"},
        {&s_DEM, &s_KmdLasFile,
         "DemKmdLasFileOpenMenuItem,DemKmdLasFileShowFrameMenuItem,DemKmdLasFileInfoMenuItem,"
         "DemKmdLasFileCloseMenuItem,DemKmdLasFileManageMenuItem"},
        {&s_Gps, nullptr, "GpsStartGpsRealTime,GpsImportDataFromGpsDevice,GpsImportFromFile"},
        {&s_OptionsMenu, nullptr, "OptionsZelkPreferences,OptionsShortcuts,OptionsBackupAndRestoreOptions"},
        {&s_WindowMenu, &s_WindowTile, "WindowTileHorizontally,WindowTileVertically"},
        {&s_WindowMenu, nullptr, "WindowCascade"},
    };
    // No two commands share a default, which SetAllStandard relies on to leave each key with one
    // owner. A command not listed here, such as View01X, starts without a key.
    const std::map<QString, const char*> defaults = {
        {"SymbolNormal", "F2"},           {"SymbolProtectObjects", "F3"}, {"SymbolHideObjects", "F4"},
        {"ViewRedraw", "F5"},             {"ViewPan", "F6"},              {"ViewZoomIn", "F7"},
        {"ViewZoomOut", "F8"},            {"BackgroundMapAdjust", "F9"},  {"BackgroundMapHideAll", "F10"},
        {"ViewShowEntireMap", "F12"},     {"View025X", "Shift+F5"},       {"View05X", "Shift+F6"},
        {"View1X", "Shift+F7"},           {"View2X", "Shift+F8"},         {"View4X", "Shift+F9"},
        {"View8X", "Shift+F10"},          {"View16X", "Shift+F11"},       {"View32X", "Shift+F12"},
        {"View64X", "Shift+Ctrl+F12"}};
    std::vector<TCommand> table;
    for (const TGroup& g : groups)
        for (const QString& name : QString::fromLatin1(g.Names).split(QLatin1Char(','))) {
            auto d = defaults.find(name);
            table.push_back({name, g.Menu, g.Submenu, d == defaults.end() ? QString() : QString::fromLatin1(d->second)});
        }
    return table;
}

}  // namespace

// Reads stored text into one chord. Text it can't read in full gives an empty sequence, not a part
// of the key: "Foo+F5" assigns nothing instead of plain F5. Words in the user's language must go
// through LocalToSc first.
QKeySequence TextToShortCut(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(QLatin1Char('+'));
    // A key named "+" leaves an empty last part.
    if (text.endsWith(QLatin1String("++"))) {
        // "Ctrl++" splits into "Ctrl" and two empty parts; dropping one and writing "+" into the
        // other leaves "Ctrl" and "+".
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    if (parts.isEmpty() || parts.last().isEmpty())
        return {};
    const QString keyName = parts.takeLast();
    int modifiers = 0;
    // What is left must be modifier words. Case doesn't matter, but spaces do: "Ctrl + X" fails at
    // "Ctrl ".
    for (const QString& word : parts) {
        bool known = false;
        for (const TModifierWord& m : ModifierWords)
            if (word.compare(QLatin1String(m.Word), Qt::CaseInsensitive) == 0) {
                modifiers |= m.Modifier;
                known = true;
            }
        if (!known)
            return {};
    }
    const QKeySequence key = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    // Only one plain key may remain. Qt reads "K, C" as two chords, for example, and the result
    // holds a single one.
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::NoModifier || key[0].key() == Qt::Key_unknown)
        return {};
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), key[0].key()));
}

// The modifiers are written here and not by Qt, whose portable text puts Ctrl before Shift:
// "Ctrl+Shift+F12" would not match the table's "Shift+Ctrl+F12". Only the first chord of a
// sequence is written.
QString ShortCutToText(const QKeySequence& key) {
    if (key.isEmpty())
        return {};
    const QKeyCombination c = key[0];
    QString text;
    for (const TModifierWord& m : ModifierWords)
        if (c.keyboardModifiers() & m.Modifier)
            text += QLatin1String(m.Word) + QLatin1Char('+');
    return text + QKeySequence(c.key()).toString(QKeySequence::PortableText);
}

// If the language's word for Ctrl is "Strg", "Ctrl+F5" becomes "Strg+F5". On an exception the text
// comes back unchanged.
QString ScToLocal(const QString& text) {
    try {
        return ReplaceFirst(ReplaceFirst(text, QStringLiteral("Shift"), s_Shift), QStringLiteral("Ctrl"), s_Ctrl);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ShortCut.ScToLocal"), QString::fromUtf8(e.what()));
        return text;
    }
}

QString LocalToSc(const QString& text) {
    try {
        // The word for no key goes first, leaving the empty text that stands for no key in the
        // list and the registry; the later steps then find nothing to replace.
        QString s = ReplaceFirst(text, s_NoneShortcut, QString());
        s = ReplaceFirst(s, s_Shift, QStringLiteral("Shift"));
        s = ReplaceFirst(s, s_Ctrl, QStringLiteral("Ctrl"));
        // The offered Alt keys carry the language's word too; the store keeps "Alt".
        return ReplaceFirst(s, s_Alt, QStringLiteral("Alt"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ShortCut.LocalToSc"), QString::fromUtf8(e.what()));
        return text;
    }
}

// These keys are fixed: the three items are not in the command table, and OfferedShortCuts leaves
// out Ctrl+X, Ctrl+C and Ctrl+V.
void SetCutCopyPasteShortCuts() {
    try {
        Assign("Ctrl+X", "Ctrl+C", "Ctrl+V");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ShortCut.SetCutCopyPasteShortCuts"), QString::fromUtf8(e.what()));
    }
}

// Until SetCutCopyPasteShortCuts runs again, the three actions no longer take these key presses.
void DeleteCutCopyPasteShortCuts() {
    try {
        Assign("", "", "");
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ShortCut.DeleteCutCopyPasteShortCuts"), QString::fromUtf8(e.what()));
    }
}

const std::vector<TCommand>& CommandTable() {
    static const std::vector<TCommand> table = BuildTable();
    return table;
}

// Some actions are named differently from their command. Only those are listed: "ViewNormal" gives
// "ViewNormalMode", while "ViewPan" comes back as it is.
QString MenuItemName(const QString& command) {
    static const std::map<QString, QString> exceptions = [] {
        const char* const pairs[][2] = {
            {"ViewModeLoop", "ScViewModeLoop"},
            {"ViewNormal", "ViewNormalMode"},
            {"ViewAntiAlias", "ViewAntiAliasing"},
            {"ViewZoomOutPrevious", "ScZoomOutPrevious"},
            {"ViewZoomSelectedObjects", "ViewZoomtoSelectedObjects"},
            {"ViewBookmarkCreate", "ViewBookmarksCreate"},
            {"ObjectCopyWkt", "SmartCopyMenuItem"},
            {"ObjectConvertToGraphicObject", "ObjectConvertIntoGraphicObject"},
            {"ObjectConvertToLayoutObject", "ObjectConvertIntoLayoutObject"},
            {"ObjectNormalVertex", "ScAddNormalVertex"},
            {"ObjectCornerVertex", "ScAddCornerVertex"},
            {"ObjectDashVertex", "ScAddDashVertex"},
            {"ObjectRemoveVertex", "ScRemoveVertex"},
            {"SketchPen", "DrawingSketchPen"},
            {"SketchEraser", "DrawingSketchEraser"},
            {"TopologyGeneralize", "TopologyGeneralizeBuildingsMenuItem"},
            {"RemoveGroupDuplicatesFromSymbolTree", "SymbolRemoveGroupDuplicatesFromSymbolTreeMenuItem"},
            {"DemCalculateProfile", "DemCreateProfile"},
            {"DemKmdLasFileOpenMenuItem", "DemLidarPointCloudLoadMenuItem"},
            {"DemKmdLasFileShowFrameMenuItem", "DemLidarPointCloudShowFrameMenuItem"},
            {"DemKmdLasFileInfoMenuItem", "DemLidarPointCloudInfoMenuItem"},
            {"DemKmdLasFileCloseMenuItem", "DemLidarPointCloudCloseMenuItem"},
            {"DemKmdLasFileManageMenuItem", "DemLidarPointCloudManageMenuItem"},
            {"OptionsShortcuts", "OptionsShortCuts"},
            {"OptionsBackupAndRestoreOptions", "OptionsBackupandRestoreOptions"},
        };
        std::map<QString, QString> m;
        for (const auto& p : pairs)
            m[QString::fromLatin1(p[0])] = QString::fromLatin1(p[1]);
        return m;
    }();
    auto it = exceptions.find(command);
    return it == exceptions.end() ? command : it->second;
}

// One list shared by its callers, empty until it is loaded. The other functions take their list as
// a parameter, so they work on a different one too.
TShortCutList& ShortcutList() {
    static TShortCutList list;
    return list;
}

// Compares the stored text exactly: "Ctrl+Shift+A" does not find "Shift+Ctrl+A". An empty text is
// found as soon as one command has no key.
bool ShortCutExists(const TShortCutList& list, const QString& text) {
    for (const TEntry& e : list)
        if (e.v == text)
            return true;
    return false;
}

namespace {

QString ShortCutsKey(const QString& programKey) { return programKey + QStringLiteral("\\ShortCuts"); }

// The stored text of a command: the current key, else the older one.
std::optional<QString> StoredShortCut(const QString& name) {
    // The current key comes first, so what was saved there wins. A stored empty text also ends the
    // search: it is a value and means that the command has no key.
    for (const QString& key : {ShortCutsKey(RegistryZelk::ProgramKey()), ShortCutsKey(RegistryZelk::Zelk12Key())}) {
        Platform::TRegistry reg;
        if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name))
            continue;
        if (std::optional<QString> v = reg.ReadString(name))
            return v;
        // Another type counts as missing.
    }
    return std::nullopt;
}

// With the menu "View", the submenu "Zoom" and an item "&2x..." this gives "View - Zoom - 2x". The
// ampersand is Qt's mark for the mnemonic letter.
QString DisplayName(const TCommand& c, const QAction* item) {
    QString caption = item->text();
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        caption.remove(amp, 1);
    QString text = *c.Menu + QStringLiteral(" - ");
    if (c.Submenu)
        text += *c.Submenu + QStringLiteral(" - ");
    text += caption;
    return text.remove(QStringLiteral("..."));
}

}  // namespace

// Rebuilds the list in table order, so unsaved changes in it are lost. Commands without an action
// get no entry, and an empty itemOf leaves the list empty. Captions are copied, so after a change
// of language the list shows the new ones only once it is loaded again.
void LoadAllShortCutsFromRegistryInList(TShortCutList& list, const std::function<QAction*(const QString&)>& itemOf) {
    list.clear();
    for (const TCommand& c : CommandTable()) {
        QAction* item = itemOf ? itemOf(MenuItemName(c.Name)) : nullptr;
        // The second try starts from the table's name, not from MenuItemName: "ViewPan" is looked
        // up as it is, then as "ViewPanMenuItem".
        if (!item)
            item = itemOf ? itemOf(c.Name + QStringLiteral("MenuItem")) : nullptr;
        if (!item)
            continue;
        std::optional<QString> stored;
        // A failed read costs only this command, which is reported by name and left out. Having no
        // entry, it is not written by the next save either, so its stored value stays.
        try {
            stored = StoredShortCut(c.Name);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("LoadAllShortCutsFromRegistryInList.AddToList") + QStringLiteral("\r\n'") +
                                     c.Name + QLatin1Char('\''),
                                 QString::fromUtf8(e.what()));
            continue;
        }
        TEntry e;
        e.Name = c.Name;
        e.l = DisplayName(c, item);
        // A stored text is taken even when empty, or a key the user removed would come back as the
        // default. The default applies unless a command earlier in the table already has it: with
        // "F5" stored for ViewHatchAreas, an unstored ViewRedraw is loaded without a key.
        if (stored)
            e.v = *stored;
        else if (!ShortCutExists(list, c.Default))
            e.v = c.Default;
        e.d = c.Default;
        e.Item = item;
        list.push_back(std::move(e));
    }
}

// Writes the empty texts too, so a removed key stays removed and the older registry key is no
// longer consulted for these commands. If the key can't be opened, nothing is saved and no message
// appears.
void SaveAllShortCutsFromListInRegistry(const TShortCutList& list) {
    try {
        Platform::TRegistry reg;
        if (!reg.OpenKey(ShortCutsKey(RegistryZelk::ProgramKey()), true))
            return;
        for (const TEntry& e : list)
            reg.WriteString(e.Name, e.v);
        reg.CloseKey();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TShortCutDlg.SaveAllShortCutsFromListInRegistry"), QString::fromUtf8(e.what()));
    }
}

// Changes in the list reach the menus only here. An empty or unreadable text clears the action's
// shortcut.
void AssignShortcuts(const TShortCutList& list, const std::function<QAction*(const QString&)>& itemOf) {
    try {
        for (const TEntry& e : list)
            if (e.Item)
                e.Item->setShortcut(TextToShortCut(e.v));
        if (itemOf) {
            const char* const copies[][2] = {{"SymbolNormalMenuItem", "SymbolNormalPopUpMenuItem"},
                                             {"SymbolProtectObjectsMenuItem", "SymbolProtectObjectsPopUpMenuItem"},
                                             {"SymbolHideObjectsMenuItem", "SymbolHideObjectsPopUpMenuItem"}};
            // The pop-up items have no entry in the command table and take their key from the menu
            // item. This must follow the loop above, which sets the keys copied here.
            for (const auto& c : copies) {
                QAction* from = itemOf(QString::fromLatin1(c[0]));
                QAction* to = itemOf(QString::fromLatin1(c[1]));
                if (from && to)
                    to->setShortcut(from->shortcut());
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TShortCutDlg.AssignAllShortcutsToMenuItems"), QString::fromUtf8(e.what()));
    }
}

// Gives the choices for one command in the user's language, the word for no key first. The
// parameter current is the command's present key as stored text.
QStringList OfferedShortCuts(const TShortCutList& list, const QString& current) {
    QStringList candidates;
    for (int n = 2; n <= 12; ++n)
        candidates << QStringLiteral("F%1").arg(n);
    for (int n = 2; n <= 12; ++n)
        candidates << s_Shift + QStringLiteral("+F%1").arg(n);
    for (int n = 2; n <= 12; ++n)
        if (n != 4)   // Ctrl+F4 closes a document window
            candidates << s_Ctrl + QStringLiteral("+F%1").arg(n);
    for (int n = 0; n <= 9; ++n)
        candidates << s_Ctrl + QStringLiteral("+%1").arg(n);
    // Thirteen letters remain from A to U; V to Z are not offered with Ctrl alone.
    for (char c = 'A'; c <= 'U'; ++c)
        if (std::string_view("CEFMNOPS").find(c) == std::string_view::npos)
            candidates << s_Ctrl + QLatin1Char('+') + QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        candidates << s_Alt + QLatin1Char('+') + QLatin1Char(c);
    for (char c = 'A'; c <= 'Z'; ++c)
        candidates << s_Ctrl + QStringLiteral("+Alt+") + QLatin1Char(c);
    // Shift stands before Ctrl as in the stored text. LocalToSc keeps the order of the words, so
    // the other way round a taken key would not be recognised.
    for (char c = 'A'; c <= 'Z'; ++c)
        candidates << s_Shift + QLatin1Char('+') + s_Ctrl + QLatin1Char('+') + QLatin1Char(c);
    QStringList offered{s_NoneShortcut};
    for (const QString& c : candidates) {
        // The comparison needs stored text, while the offered entry keeps the language's words. A
        // command's own key stays in the choice although the list holds it: "F5" is offered to the
        // command that has it, not to the others.
        const QString sc = LocalToSc(c);
        if (!ShortCutExists(list, sc) || sc == current)
            offered << c;
    }
    return offered;
}

// Changes the list only; the actions wait for AssignShortcuts and the registry for the next save.
// If ViewHatchAreas had taken "F5", it loses it and ViewRedraw has it again.
void SetAllStandard(TShortCutList& list) {
    // Every command without a default gives its key up, so no user's key is
    // left on a second item beside its default owner: Qt fires neither.
    for (TEntry& e : list)
        e.v = e.d;
}

}  // namespace ShortCut
