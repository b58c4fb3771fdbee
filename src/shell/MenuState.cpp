// MenuState.cpp — the rules of the menus' states on opening.
#include "shell/MenuState.h"

#include <exception>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpVector.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"

namespace MenuState {

namespace {

// Collects a menu's item states as a list of entries. An item may be named several times, for
// instance once by Enable and once by Show, and TMenuState::Of merges its entries, so a rule can
// set a default first and refine it later.
class TBuilder {
public:
    TMenuState S;
    // Always appends, even when the name is already listed. Finish with the returned reference
    // before the next call, because appending may move the entries.
    TItemState& Item(const char* name) {
        S.Items.emplace_back(QString::fromLatin1(name), TItemState());
        return S.Items.back().second;
    }
    void Enable(const char* name, bool on) { Item(name).Enabled = on; }
    void Check(const char* name, bool on) { Item(name).Checked = on; }
    void Show(const char* name, bool on) { Item(name).Visible = on; }
};

// A name that is not in the map counts as false, so a misspelt or unfilled query leaves its item
// disabled without any error.
bool Query(const TMenuFacts& f, const char* name) {
    const auto it = f.Queries.find(QString::fromLatin1(name));
    return it != f.Queries.end() && it->second;
}

// The same lookup for tool buttons: a menu item that shares its command with a button follows that
// button's state, and an unknown button counts as off.
bool Button(const TMenuFacts& f, const char* name) {
    const auto it = f.Buttons.find(QString::fromLatin1(name));
    return it != f.Buttons.end() && it->second;
}

// These helpers ask for MapOpen as well because DocumentFacts fills SymEditor, EditLayout,
// CourseSetting and Preview from any current document, even one for which MapOpen is false.
bool SymbolEditor(const TMenuFacts& f) { return f.MapOpen && f.SymEditor; }
bool LayoutEditing(const TMenuFacts& f) { return f.MapOpen && f.EditLayout; }
bool CourseSetting(const TMenuFacts& f) { return f.MapOpen && f.CourseSetting; }
bool Preview(const TMenuFacts& f) { return f.MapOpen && f.Preview; }
bool MapAndNotSymEditor(const TMenuFacts& f) { return f.MapOpen && !f.SymEditor; }

}

// Merges every entry for the item field by field, the later one winning. For
// "FileExportZelkInternetMap", FileMenu adds one entry with Enabled and one with Visible false,
// and the result carries both. A name without entries gives a state with nothing set.
TItemState TMenuState::Of(const QString& item) const {
    TItemState r;
    for (const auto& [name, s] : Items) {
        if (name != item)
            continue;
        // The tests ask whether a field is set, not whether it is true, so a later false does
        // replace an earlier true.
        if (s.Enabled) r.Enabled = s.Enabled;
        if (s.Checked) r.Checked = s.Checked;
        if (s.Visible) r.Visible = s.Visible;
        if (s.Caption) r.Caption = s.Caption;
        if (s.Tag) r.Tag = s.Tag;
        if (s.Image) r.Image = s.Image;
    }
    return r;
}

// A single selected object shows up as a nonzero EditObjectIndex, so the count only has to cover
// selections of two or more.
bool ObjectSelected(const TMenuFacts& f) { return f.EditObjectIndex != 0 || f.SelectionCount >= 2; }

// Also true when no map is open, unlike MapAndNotSymEditor. That is why "FileNew" is available
// without a map while "FileSave" is not.
bool NotInSymbolEditor(const TMenuFacts& f) { return !SymbolEditor(f); }

QString ZoomUserDefinedCaption(int32_t factor) {
    return s_ZoomUserDefined + QStringLiteral(" (") + QString::number(factor) + QStringLiteral("x)");
}

// For name "Roads" and count 3 this gives "Roads", two spaces, then "(3 " followed by the
// translated word and the closing parenthesis.
QString SavedSelectionCaption(const QString& name, uint32_t count) {
    return name + QStringLiteral("  (") + QString::number(count) + QLatin1Char(' ') + s_Objects + QLatin1Char(')');
}

QString RecentFileCaption(int number, const QString& fileName) {
    // Without a slash this is -1, and mid(slash + 1) then starts at 0 and keeps the whole name.
    const int slash = int(fileName.lastIndexOf(QLatin1Char('/')));
    // A name of 64 characters is shown in full; from 65 on only the part after the last slash
    // remains, so number 2 and a long path ending in "/forest.map" read "2 .../forest.map".
    const QString shown = fileName.size() > 64 ? QStringLiteral(".../") + fileName.mid(slash + 1) : fileName;
    return QString::number(number) + QLatin1Char(' ') + shown;
}

// Returns one state for each of the RecentSlotCount slots, however short the list is, so that
// slots without a file are hidden explicitly rather than keeping an old caption on display.
std::vector<TItemState> RecentFiles(const QStringList& histFile, const std::function<bool(const QString&)>& exists) {
    std::vector<TItemState> items(RecentSlotCount);
    for (int i = 0; i < RecentSlotCount; ++i) {
        TItemState& it = items[size_t(i)];
        // value(i) gives an empty string past the end of the list, so a short list needs no length
        // check.
        const QString name = histFile.value(i);
        it.Visible = !name.isEmpty();
        if (name.isEmpty())
            continue;
        it.Caption = RecentFileCaption(i + 1, name);
        // Tags here count from 1, like the number in the caption. An empty entry in the middle
        // hides its slot but does not renumber the ones after it.
        it.Tag = i + 1;
        // No drives here: an entry is usable when its file is there.
        it.Enabled = exists(name);
    }
    return items;
}

// Lists the documents from the end of the list backwards. With three documents, slots 0, 1 and 2
// show entries 2, 1 and 0, and slot 3 computes -1 and is hidden. When there are more documents
// than slots, the oldest are left out.
std::vector<TItemState> RecentDocs(const QStringList& docs, const std::function<bool(const QString&)>& exists) {
    std::vector<TItemState> items(RecentSlotCount);
    const int c = int(docs.size());
    for (int k = 0; k < RecentSlotCount; ++k) {
        TItemState& it = items[size_t(k)];
        // The last entry is the newest and comes first.
        const int entry = c - 1 - k;
        it.Visible = entry >= 0;
        if (entry < 0)
            continue;
        it.Caption = docs[entry];
        // The tag is the index into docs counted from 0, not the slot number, so the reversed
        // order does not matter to whoever looks the document up.
        it.Tag = entry;
        it.Enabled = exists(docs[entry]);
    }
    return items;
}

TMenuState FileMenu(const TMenuFacts& f) {
    TBuilder b;
    // The two conditions differ only without a map: notSym is then true and mapNotSym false.
    // Commands that start or open something use the first, commands that act on the current map
    // the second.
    const bool notSym = NotInSymbolEditor(f);
    const bool mapNotSym = MapAndNotSymEditor(f);
    for (const char* n : {"FileNew", "FileNewMapWizardMenuItem", "FileNewCourseSettingProjectWizardMenuItem"})
        b.Enable(n, notSym);
    b.Enable("FileOpen", notSym);
    b.Enable("FileOpenSampleMap", notSym);
    b.Enable("FileClose", f.MapOpen);
    b.Enable("FileSave", mapNotSym);
    b.Enable("FileSaveAs", mapNotSym);
    b.Enable("FilePrint", mapNotSym && f.AllowPrintExport);
    b.Enable("FileUndo", f.MapOpen && f.UndoAvailable);
    b.Enable("FileRedo", f.MapOpen && f.RedoAvailable);
    // Import is refused only when course setting and preview hold together; either one alone
    // leaves it enabled.
    b.Enable("FileImport", mapNotSym && !(CourseSetting(f) && Preview(f)));
    // Without a map the export asks nothing of a document.
    const bool exportAllowed = !f.MapOpen || f.AllowPrintExport;
    b.Enable("FileExport", exportAllowed);
    b.Enable("FileExportZelkInternetMap", exportAllowed);
    // Adds a second entry that hides the item in every state; the Enabled value from the line
    // before still reaches the merged result.
    b.Show("FileExportZelkInternetMap", false);
    // Unlike the plain export, this one needs an open map, and it is not offered while setting
    // courses.
    b.Enable("FileExportEncryptedFile", mapNotSym && !CourseSetting(f) && f.AllowPrintExport);
    b.Enable("FileZelkSketchAppDataTransfer", f.MapOpen);
    b.Enable("FileSendFileByEmail", mapNotSym);
    b.Enable("FileExecuteXmlScript", true);
    b.Enable("FileCreateBackup", mapNotSym);
    b.Enable("FileOpenRecentlyExportedDocuments", f.MapOpen && f.RecentDocs);
    // Only the first history entry is looked at, so the submenu depends on that one being filled.
    b.Enable("FileOpenRecentlyUsedZelkFiles", f.HistFileFirst && notSym);
    return b.S;
}

// Without a map only DisableDirectItems is raised, for the code that applies the state, and no
// single item is enabled or checked. The zoom caption and the hidden key line item at the end are
// set in both cases.
TMenuState ViewMenu(const TMenuFacts& f) {
    TBuilder b;
    if (!f.MapOpen) {
        b.S.DisableDirectItems = true;
    } else {
        b.S.ViewMode = f.ViewMode;   // checks one view mode, shows the slider in 2 and 3
        // Enables the whole list first. The entries added further down for the spot color mode,
        // hatching, finding, zooming to the selection and bookmarks come later and therefore win
        // in Of, so this loop has to stay ahead of them.
        for (const char* n : {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites",
                              "ViewKeyLine", "ViewHatchAreas", "ViewAntiAliasing", "ViewLineObjectsPrecisionZELK10",
                              "ViewRedraw", "ViewPan", "ViewMoveTo", "ViewFindSelectedObjects", "ViewZoomIn",
                              "ViewZoomOut", "ViewZoomtoSelectedObjects", "ViewShowEntireMap", "ViewZoom",
                              "ViewZoomUserDefined", "ViewBookmarks", "ViewShowScreenGrid", "ViewShowRulers",
                              "ViewRulerGuides"})
            b.Enable(n, true);
        b.Enable("ViewSpotColorMode", f.SpotColors);
        // The position in this array is the ViewMode number: mode 2 checks "ViewDraftMode" and
        // unchecks the other three. A mode outside 0 to 3 leaves all four unchecked.
        const char* modes[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"};
        for (int i = 0; i < 4; ++i)
            b.Check(modes[i], i == f.ViewMode);
        b.Check("ViewHatchAreas", f.HatchAreas);
        b.Check("ViewKeyLine", f.KeyLine);
        b.Check("ViewLineObjectsPrecisionZELK10", f.PrecisionZelk10);
        // While setting courses the hatching item is hidden, so the user could not turn hatching
        // off there; SwitchOffHatching passes that request on with the state.
        if (f.CourseSetting) {
            b.Show("ViewHatchAreas", false);
            b.S.SwitchOffHatching = true;
        } else {
            // Mode 1 is the spot color mode in the array above, and hatching is not available in
            // it.
            b.Enable("ViewHatchAreas", f.ViewMode != 1);
            b.Show("ViewHatchAreas", true);
        }
        b.Check("ViewAntiAliasing", f.AntiAlias);
        b.Enable("ViewFindSelectedObjects", ObjectSelected(f));
        b.Enable("ViewZoomtoSelectedObjects", f.MapOpen && ObjectSelected(f));
        b.Enable("ViewBookmarks", !f.SymEditor);
        // A new bookmark is allowed only while a menu slot is free. A document that already fills
        // or exceeds the slots keeps its bookmarks, but the item is disabled.
        b.Enable("ViewBookmarksCreate", f.Bookmarks.size() < BookmarkSlotCount);
        b.Enable("ViewBookmarksManage", !f.Bookmarks.isEmpty());
        // Every slot is first reset to a disabled, hidden state with an empty caption, so
        // bookmarks of a document shown earlier disappear. The values are given by position and
        // depend on the order of the fields in TItemState.
        b.S.BookmarkSlots.assign(BookmarkSlotCount, TItemState{false, std::nullopt, false, QString(), std::nullopt,
                                                              std::nullopt});
        // A document may hold more bookmarks than the menu has slots: the
        // first 64 are listed.
        for (int i = 0; i < f.Bookmarks.size() && i < BookmarkSlotCount; ++i)
            b.S.BookmarkSlots[size_t(i)] = TItemState{true, std::nullopt, true, f.Bookmarks[i], i, std::nullopt};
        // Stored factors compare exactly: 2.0000001 is no preset.
        b.Check("ViewZoomUserDefined", f.Zoom == double(f.ViewZoomUserDefined));
        // These checks are independent of the user-defined one: if that factor is 8 and the zoom
        // is 8, both "ViewZoomUserDefined" and "View8X" are checked. A zoom such as 3 that matches
        // nothing leaves them all unchecked.
        const std::pair<const char*, double> presets[] = {{"View01X", 0.1}, {"View025X", 0.25}, {"View05X", 0.5},
                                                          {"View1X", 1},    {"View2X", 2},      {"View4X", 4},
                                                          {"View8X", 8},    {"View16X", 16},    {"View32X", 32},
                                                          {"View64X", 64}};
        for (const auto& [n, factor] : presets)
            b.Check(n, f.Zoom == factor);
        b.Check("ViewShowRulers", f.ShowRulers);
        b.Check("ViewRulerGuidesShow", f.ShowRulerGuides);
        b.Show("ViewSpotColorMode", !f.ThematicMap);
    }
    // Set outside the branch, so the caption shows the stored factor even when no map is open.
    b.Item("ViewZoomUserDefined").Caption = ZoomUserDefinedCaption(f.ViewZoomUserDefined);
    b.Show("ViewKeyLine", false);
    return b.S;
}

// Most items here take their state from a tool button or from a named query in the facts; little
// is decided on the spot. The hiding at the end applies with and without a map.
TMenuState SelectMenu(const TMenuFacts& f) {
    TBuilder b;
    if (!f.MapOpen) {
        b.S.DisableDirectItems = true;
    } else {
        b.Enable("SelectAndEditObjects", Button(f, "EditObjBtn"));
        b.Enable("SelectObjectAndEditVertex", Button(f, "EditPointBtn"));
        b.Enable("SelectObjectsByLasso", Button(f, "SelectObjectsByLassoBtn"));
        b.Enable("SelectObjectsBySymbol", Query(f, "TBySymbolDlg.IsFunctionSelectObjectsBySymbolEnabled"));
        b.Enable("SelectObjectsByProperty", Query(f, "TSelectByPropertiesDlg.IsFunctionEnabled"));
        b.Enable("SelectObjectsbyDateMenuItem", Query(f, "TSelectObjectsbyDateDlg.IsFunctionEnabled"));
        b.Enable("SelectObjectbyObjectIndexMenuItem", Query(f, "SelectObjectByObjectIndex.IsFunctionEnabled"));
        b.Enable("SelectDuplicateObjectsMenuItem", Query(f, "SelectDuplicateObjects.IsFunctionEnabled"));
        b.Enable("SelectSelfIntersectedObjectsMenuItem", Query(f, "SelectSelfIntersectedObjects.IsFunctionEnabled"));
        b.Enable("SelectLineTextObjectsWithTooShortLineMenuItem", Query(f, "HasEditableMapObjects"));
        std::vector<TEntry> groups;
        for (const auto& [name, number] : f.Groups)
            groups.push_back({name, number});
        // Rebuilt holds the complete new list for a submenu, keyed by the submenu's name. An empty
        // list is stored as well, which is how a document without groups differs from a menu that
        // was not rebuilt.
        b.S.Rebuilt[QStringLiteral("SelectGroup")] = groups;
        b.Enable("SelectGroup", Query(f, "TGroupDlg.IsSelectGroupFunctionEnable"));
        const bool whole = !SymbolEditor(f) && !LayoutEditing(f) && !Preview(f);
        for (const char* n : {"SelectAll", "SelectClearSelection", "SelectInvertSelection"})
            b.Enable(n, whole);
        b.Enable("SelectNextObject", Query(f, "Selection.IsNextObjectEnabled"));
        b.Enable("SelectSaveSelection", Query(f, "TSaveSelectionDlg.IsFunctionEnabled"));
        // Saved selections whose objects are all gone get no entry.
        std::vector<TEntry> reloads;
        // Each entry carries the selection's own number, not its position, so skipping an empty
        // selection does not shift the entries that follow.
        for (const TMenuFacts::TSavedSelection& s : f.Selections)
            if (s.Objects > 0)
                reloads.push_back({SavedSelectionCaption(s.Name, s.Objects), s.Number});
        b.S.Rebuilt[QStringLiteral("SelectReloadSelection")] = reloads;
        b.Enable("SelectReloadSelection", Query(f, "TReloadSelectionDlg.IsFunctionEnabled"));
        b.Enable("SelectEditSelection", Query(f, "TEditSelectionDlg.IsFunctionEnabled"));
    }
    // Hidden in every state. The enabled values set above stay in the result, since Of merges the
    // two fields separately.
    for (const char* n : {"SelectObjectbyObjectIndexMenuItem", "SelectObjectsWithInvalidGeometryMenuItem",
                          "SelectLineTextObjectsWithTooShortLineMenuItem", "SelectGroup"})
        b.Show(n, false);
    return b.S;
}

// Needs only the facts: selection, button states and query results. Without a map the menu carries
// nothing but the DisableDirectItems flag.
TMenuState ObjectMenu(const TMenuFacts& f) {
    TBuilder b;
    if (!f.MapOpen) {
        b.S.DisableDirectItems = true;
    } else {
        // Cut, copy, information and the change of creation date all share this test, so they
        // accept a single object as well as a selection of several.
        const bool o = ObjectSelected(f);
        b.Enable("ObjectFindReplaceText", true);
        // The strings passed to Query are keys that must match, letter for letter, those stored by
        // DocumentFacts, AddSelectionQueries or FeatureQueries.
        b.Enable("ObjectInsertGlyphs", Query(f, "TInsertGlyphsDlg.IsFunctionEnabled"));
        b.Enable("ObjectCut", o);
        b.Enable("ObjectCopy", o);
        b.Enable("ObjectPaste", Query(f, "TPasteDlg.IsFunctionEnabled"));
        b.Enable("ObjectDelete", Query(f, "Func.IsDeleteEnabled"));
        b.Enable("ObjectInformation", o);
        b.Enable("ObjectChangeCreationDateMenuItem", o);
        b.Enable("ObjectChangeVertexTypesTo", Query(f, "TChangeVertexTypeDlg.IsFunctionEnabled"));
        b.Enable("ObjectIndicateDirection", Button(f, "DirectionBtn"));
        b.Enable("ObjectRotateObject", Button(f, "RotateBtn"));
        b.Enable("ObjectRotateEnterAngle", Query(f, "TRotateObjectsByAngleDlg.IsFunctionEnabled"));
        b.Enable("ObjectAlign", Query(f, "AlignObjects.IsAlignEnabled"));
        b.Enable("ObjectDistribute", Query(f, "AlignObjects.IsDistributeEnabled"));
        // The three cutting tools are read once, because the parent "ObjectCutObjects" has to be
        // enabled as soon as one of them is and disabled when none is.
        const bool hole = Button(f, "CutHoleBtn"), area = Button(f, "CutAreaBtn"), line = Button(f, "CutLineBtn");
        b.Enable("ObjectCutHole", hole);
        b.Enable("ObjectCutArea", area);
        b.Enable("ObjectCutLine", line);
        b.Enable("ObjectCutObjects", hole || area || line);
        b.Enable("ObjectCropObjects", Query(f, "TCropObjectsDlg.IsFunctionEnabled"));
        b.Enable("ObjectMoveParallel", Button(f, "MoveParallelBtn"));
        b.Enable("ObjectMoveParallelWithDistance",
                 Query(f, "TMoveDuplicateParallelBySpecifiedDistanceDlg.IsFunctionEnabled"));
        b.Enable("ObjectReshape", Button(f, "ReshapeBtn"));
        b.Enable("ObjectInterpolateObjects", Button(f, "InterpolateObjectsBtn"));
        b.Enable("ObjectDuplicate", Query(f, "Func.IsDuplicateEnabled"));
        b.Enable("ObjectChangeSymbolSelectedObjects", Query(f, "ChangeSymbolSelectedObjects.IsFunctionEnabled"));
        b.Enable("ObjectChangeSymbolCorrespondingSymbol", Query(f, "TChangeSymbolsDlg.IsFunctionEnabled"));
        b.Enable("ObjectReverseDirection", Query(f, "Func.IsReverseEnabled"));
        b.Enable("ObjectMoveAndDuplicate", Query(f, "TMoveAndDuplicateObjectDlg.IsFunctionEnabled"));
        b.Enable("ObjectMirrorAndDuplicate", Query(f, "TMirrorAndDuplicateObjectDlg.IsFunctionEnabled"));
        b.Enable("ObjectStretchOrShrink", Query(f, "TStretchOrShrinkObjectsDlg.IsFunctionEnabled"));
        b.Enable("ObjectFillMakeBorderDuplicateIdentically", Query(f, "Fill.IsFunctionEnabled"));
        b.Enable("ObjectMerge", Query(f, "Merge.IsFunctionEnabled"));
        b.Enable("ObjectChangeToPolyline", Query(f, "BezierToPolyline.IsFunctionEnabled"));
        b.Enable("ObjectChangeToBezierCurve", Query(f, "IsPolylineToCurveEnabled"));
        b.Enable("ObjectConvertIntoGraphicObject", Query(f, "ConvertIntoGraphicObject.IsFunctionEnabled"));
        b.Enable("ObjectConvertIntoImageObjectMenuItem", Query(f, "ConvertIntoImageObject.IsFunctionEnabled"));
        b.Enable("ObjectConvertIntoLayoutObject", Query(f, "ConvertIntoLayoutObject.IsFunctionEnabled"));
        // The symbol editor rules measuring out here, whatever the query answers.
        b.Enable("ObjectMeasure", !f.SymEditor && Query(f, "Measure.IsFunctionEnabled"));
        b.Enable("ObjectCreateColorGradient", Query(f, "TCreateColorGradientDlg.IsFunctionEnabled"));
        b.Enable("ObjectGroup", Query(f, "TGroupDlg.IsGroupFunctionEnable"));
        b.Enable("ObjectUngroup", Query(f, "TGroupDlg.IsUnGroupFunctionEnable"));
    }
    return b.S;
}

TMenuState TopologyMenu(const TMenuFacts& f) {
    TBuilder b;
    if (!f.MapOpen) {
        b.S.DisableDirectItems = true;
    } else {
        // Joining starts from exactly one selected object, so a selection of several, which leaves
        // EditObjectIndex at 0, does not enable it.
        b.Enable("TopologyJoinMenuItem", f.EditObjectIndex != 0 && f.EditObjectType == 2);
        b.Enable("TopologySmoothMenuItem", Query(f, "TSmoothObjectsDlg.IsFunctionEnabled"));
        b.Enable("TopologyGeneralizeBuildingsMenuItem", Query(f, "TGeneralizeBuildingsDlg.IsFunctionEnabled"));
        b.Enable("TopologyRectifyObjectsMenuItem", Query(f, "TRectifyObjectsDlg.IsFunctionEnabled"));
        b.Enable("TopologyCloseAreaObjectsMenuItem", Query(f, "TCloseAreaObjectsDlg.IsFunctionEnabled"));
        b.Enable("TopologyDirectAreaObjectsCcwMenuItem", Query(f, "TDirectAreaObjectsCcwDlg.IsFunctionEnabled"));
        b.Enable("TopologyLengthenLineTextObjectsMenuItem", false);
        // The count is tested here in addition to the query, so one selected object is never
        // enough.
        b.Enable("TopologyRemoveOvershootsAndUndershootsMenuItem",
                 f.SelectionCount > 1 && Query(f, "CheckOvershootSelection"));
        b.Enable("TopologyInsertIntersectionsMenuItem", Query(f, "TIntersectionDlg.IsFunctionEnabled"));
        b.Enable("TopologyRemoveDuplicateVerticesFromSelectedObjectsMenuItem",
                 Query(f, "Func.IsRemoveDuplicateVerticesEnabled"));
    }
    // Shown, and disabled in every state: the lengthening is not made yet.
    b.Show("TopologyLengthenLineTextObjectsMenuItem", true);
    // Closing area objects is built: its item shows, enabled by its dialog's query.
    b.Show("TopologyCloseAreaObjectsMenuItem", true);
    return b.S;
}

// Describes the drawing entry and the two edit entries of the popup. It may also correct the line
// mode, which it reports through S.LineMode instead of changing anything itself.
TMenuState WorkPopUp(const TMenuFacts& f) {
    TBuilder b;
    // Both ends of the range count: modes 17 and 49 offer drawing, 16 and 50 do not. Outside the
    // symbol editor exactly one symbol must be selected too.
    const bool offered = f.WorkMode >= 17 && f.WorkMode <= 49 && (f.SymEditor || f.OneSymbolSelected);
    if (!offered) {
        b.Show("WorkDraw", false);
    } else {
        TItemState& draw = b.Item("WorkDraw");
        draw.Image = -1;
        draw.Visible = true;
        const int32_t t = f.ActSymOtp;
        // Works on a copy, which falls back to 13 when the mode does not suit the symbol type.
        // Mode 14 with type 2 becomes 13, mode 16 with type 2 stays, and mode 52 stays for types 2
        // and 3 only.
        int32_t lineMode = f.LineMode;
        // The drawing method that fits the active symbol; it stays so.
        if ((lineMode == 52 && t != 2 && t != 3) || (lineMode == 16 && t != 2) || (lineMode == 14 && t != 1))
            lineMode = 13;
        // LineMode is filled in only when it was corrected; left unset, it means the current mode
        // stands.
        if (lineMode != f.LineMode)
            b.S.LineMode = lineMode;
        struct TLook {
            int32_t Image;
            const QString* Caption;
        };
        // The order of the tests matters. Modes 50 and 51 win over the symbol type, types 1, 4 and
        // 7 win over the remaining modes, and only other types reach the switch. Type 4 with mode
        // 13 therefore gives image 13, not 6.
        std::optional<TLook> look;
        if (lineMode == 50) look = TLook{125, &s_SketchPenHint};
        else if (lineMode == 51) look = TLook{126, &s_SketchEraserHint};
        else if (t == 1) look = TLook{12, &s_PointObject};
        else if (t == 4) look = TLook{13, &s_Text};
        else if (t == 7) look = TLook{14, &s_Rectangle};
        else {
            switch (lineMode) {
            case 6: look = TLook{28, &s_NumericHint}; break;
            case 7: look = TLook{11, &s_FreehandHint}; break;
            case 8: look = TLook{10, &s_StraightHint}; break;
            case 9: look = TLook{27, &s_RectanglarLineHint}; break;
            case 10: look = TLook{9, &s_RectangularHint}; break;
            case 11: look = TLook{8, &s_CircleHint}; break;
            case 12: look = TLook{7, &s_EllipseHint}; break;
            case 13: look = TLook{6, &s_CurveHint}; break;
            case 14: look = TLook{69, &s_DrMultipleHint}; break;
            case 15: look = TLook{91, &s_DrLaserLaserRangefinderHint}; break;
            case 16: look = TLook{92, &s_StairwayMode}; break;
            case 52: look = TLook{130, &s_DrFillBoundedAreaHint}; break;
            default: break;
            }
        }
        // A second entry for the same item. Merged by Of, its image replaces the -1 set above
        // while Visible still comes from the first entry.
        TItemState& shown = b.Item("WorkDraw");
        if (look) {
            shown.Image = look->Image;
            shown.Caption = *look->Caption;
        } else {
            shown.Image = -1;   // the caption stays as it was
        }
    }
    // The mode that is already active is not offered again: 17 hides "WorkEditPoint" and 18 hides
    // "WorkEditObj". This runs whether or not drawing is offered.
    b.Show("WorkEditPoint", f.WorkMode != 17);
    b.Show("WorkEditObj", f.WorkMode != 18);
    return b.S;
}

// Answers the selection queries from facts alone. MapOpen, ObjectCount, SelectionCount,
// EditObjectIndex and Selections must be filled before the call. Each answer requires an open map,
// so without one they are all false.
void AddSelectionQueries(TMenuFacts& f) {
    const bool m = f.MapOpen;
    const bool n = f.ObjectCount != 0;
    auto& q = f.Queries;
    q[QStringLiteral("Selection.IsNextObjectEnabled")] = m && !f.Preview && !f.EditLayout && f.EditObjectIndex != 0;
    q[QStringLiteral("SelectObjectByObjectIndex.IsFunctionEnabled")] =
        m && !f.Preview && !f.SymEditor && !f.EditLayout && n;
    q[QStringLiteral("SelectSelfIntersectedObjects.IsFunctionEnabled")] = m && !f.SymEditor && !f.CourseSetting && n;
    q[QStringLiteral("HasEditableMapObjects")] = m && !f.SymEditor && !f.CourseSetting && n;
    q[QStringLiteral("TBySymbolDlg.IsFunctionSelectObjectsBySymbolEnabled")] =
        m && !f.Preview && !f.SymEditor && f.SymbolListNotEmpty && !f.EditLayout && n;
    q[QStringLiteral("TSelectByPropertiesDlg.IsFunctionEnabled")] = m && !f.Preview && !f.SymEditor && !f.EditLayout && n;
    q[QStringLiteral("TSelectObjectsbyDateDlg.IsFunctionEnabled")] = m && !f.Preview && !f.SymEditor && n;
    // Looking for duplicates takes at least two objects, hence the stricter count than the plain
    // nonzero test used by the others.
    q[QStringLiteral("SelectDuplicateObjects.IsFunctionEnabled")] =
        m && !f.SymEditor && !f.CourseSetting && f.ObjectCount > 1;
    q[QStringLiteral("TSaveSelectionDlg.IsFunctionEnabled")] = m && !f.SymEditor && !f.EditLayout && ObjectSelected(f);
    // Reloading and editing share one condition: some selection has been saved, whatever is
    // selected at the moment.
    const bool saved = m && !f.SymEditor && !f.EditLayout && !f.Selections.empty();
    q[QStringLiteral("TReloadSelectionDlg.IsFunctionEnabled")] = saved;
    q[QStringLiteral("TEditSelectionDlg.IsFunctionEnabled")] = saved;
}

// Takes a snapshot of the program's state, so the menu rules above work on plain values. The order
// matters: document fields first, then the selection, then the queries derived from them.
TMenuFacts DocumentFacts(const std::map<QString, bool>& buttons) {
    TMenuFacts f;
    f.Buttons = buttons;
    f.AntiAlias = AntiAlias;
    f.ViewZoomUserDefined = ViewZoomUserDefined;
    f.WorkMode = WorkMode;
    f.LineMode = LineMode;
    f.HistFileFirst = !Cfg.HistFile[0].isEmpty();
    TKmd* kmd = CurrentKmd;
    // MapOpen needs both the flag and a document. The block below tests only kmd, so other facts
    // can be filled while MapOpen is false, and the rules have to check it themselves.
    f.MapOpen = MapIsOpen && kmd;
    if (kmd) {
        // Symbols, Cs and View may each be null; the facts that depend on them then keep the
        // defaults of TMenuFacts.
        f.SymEditor = kmd->Symbols && kmd->Symbols->SymEditor;
        f.EditLayout = kmd->EditLayout;
        if (kmd->Cs) {
            f.CourseSetting = kmd->Cs->IsCourseSetting;
            f.Preview = kmd->Cs->IsPreview;
        }
        if (kmd->Symbols) {
            f.SymbolListNotEmpty = kmd->Symbols->SymList.IsNotEmpty();
            f.OneSymbolSelected = kmd->Symbols->IsOneSymbolSelected();
            f.ActSymOtp = kmd->Symbols->GetActSymOtp();
        }
        f.AllowPrintExport = ExpVector::AllowPrintExport(kmd);
        f.ObjectCount = kmd->nIndex;
        f.RecentDocs = kmd->RecentDocsList.IsNotEmpty();
        f.SpotColors = kmd->SpotColorList.IsNotEmpty();
        f.ThematicMap = kmd->IsThematicMap;
        if (kmd->View) {
            const TView& v = *kmd->View;
            f.ViewMode = v.ViewMode;
            f.Zoom = v.Zoom;
            f.HatchAreas = v.HatchAreas;
            f.KeyLine = v.KeyLine;
            f.PrecisionZelk10 = v.PrecisionZelk10;
            f.ShowRulers = v.ShowRulers;
            f.ShowRulerGuides = v.ShowRulerGuides;
            for (int i = 0; i < v.BookmarkList.Count(); ++i)
                f.Bookmarks << GetFirstField(v.BookmarkList.Strings(i));
        }
        for (int i = 0; i < kmd->GroupList.Count(); ++i) {
            const QString& s = kmd->GroupList.Strings(i);
            f.Groups.emplace_back(GetFirstField(s), GetIntField(s, QLatin1Char('n'), 0));
        }
        // The numbers are gathered first so that one call counts the objects of all saved
        // selections. The loop after it relies on numbers, counts and SelectionList having the
        // same order and length.
        std::vector<int32_t> numbers;
        for (int i = 0; i < kmd->SelectionList.Count(); ++i)
            numbers.push_back(GetIntField(kmd->SelectionList.Strings(i), QLatin1Char('n'), 0));
        const std::vector<uint32_t> counts = SelectionSys::GetNumberOfObjectsOfEach(numbers);
        for (int i = 0; i < kmd->SelectionList.Count(); ++i)
            f.Selections.push_back({GetFirstField(kmd->SelectionList.Strings(i)), numbers[size_t(i)], counts[size_t(i)]});
    }
    // The selection is kept in globals rather than in the document, so without an open map it is
    // forced to 0 here. SelectionCount below gets the same treatment.
    f.EditObjectIndex = f.MapOpen ? int32_t(SingleSelectedObject) : 0;
    f.EditObjectType = f.EditObjectIndex != 0 ? LMain.Otp : 0;
    // Glyphs go into a text of a real symbol or of the special text symbol.
    const bool text = f.EditObjectType == otUnformattedText || f.EditObjectType == otFormattedText ||
                      f.EditObjectType == otLineText;
    f.Queries[QStringLiteral("TInsertGlyphsDlg.IsFunctionEnabled")] = text && (LMain.Sym > 0 || LMain.Sym == -4);
    f.SelectionCount = f.MapOpen ? int32_t(SelectedObjectCount) : 0;
    // Undo is asked only when a map is open; the && stops before the call otherwise.
    f.UndoAvailable = f.MapOpen && Undo::CanUndo();
    f.RedoAvailable = f.MapOpen && Undo::CanRedo();
    AddSelectionQueries(f);
    // Runs last, so a feature query replaces an answer already stored under the same name. An
    // empty function counts as false. Without a map no query runs, and the missing names read as
    // false in Query.
    if (f.MapOpen)
        for (const auto& [name, query] : FeatureQueries())
            f.Queries[name] = query && query();
    return f;
}

}
