// FeatureMenuState.cpp — the rules of the feature menus' states on opening.
#include "shell/FeatureMenuState.h"


#include "shell/MainMenuTable.h"
#include "shell/RightBox.h"
#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "print/PrinterSys.h"
#include "reports/Db.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "terrain/KmdLas.h"

namespace FeatureMenuState {

namespace {

using MenuState::TItemState;

// Collects what one menu's rule decides. Each call appends a new entry instead of searching for an
// earlier one, so a name can stand in the list several times. The window applies the entries in
// list order and the later one wins, so a rule can set a whole menu first and correct single items
// afterwards.
class TBuilder {
public:
    TMenuState S;
    // The reference is for immediate use: it points at the entry just appended, and asking again
    // for the same name gives another new entry, not this one.
    TItemState& Item(const QString& name) {
        S.Items.emplace_back(name, TItemState());
        return S.Items.back().second;
    }
    TItemState& Item(const char* name) { return Item(QString::fromLatin1(name)); }
    void Enable(const char* name, bool on) { Item(name).Enabled = on; }
    void Check(const char* name, bool on) { Item(name).Checked = on; }
    void Show(const char* name, bool on) { Item(name).Visible = on; }
    // Reaches the items directly below the menu and no deeper. Submenu commands get no entry from
    // it; unless a rule names them, MenuOpening decides them by whether their feature is there.
    void EnableAll(const char* menu, bool on) {
        for (const QString& n : DirectItems(menu))
            Item(n).Enabled = on;
    }
    bool Enabled(const char* name) const { return S.Of(QString::fromLatin1(name)).Enabled.value_or(false); }
};

bool SymbolEditor(const TFeatureFacts& f) { return f.MapOpen && f.SymEditor; }
bool LayoutEditing(const TFeatureFacts& f) { return f.MapOpen && f.EditLayout; }
bool CourseSetting(const TFeatureFacts& f) { return f.MapOpen && f.CourseSetting; }
// Stricter than CourseSetting: the symbol editor opened over a course project turns this off while
// CourseSetting stays true. The Course Setting menu uses both, so choose deliberately when adding
// an item.
bool CourseSettingActive(const TFeatureFacts& f) { return CourseSetting(f) && !f.SymEditor; }

}

// Reads the flat menu table, where a level 0 row heads a menu and the deeper rows after it belong
// to that menu. With levels 0, 1, 2, 2, 1, 0 the first heading yields the two level 1 rows; the
// level 2 rows are left to the submenu code.
QStringList DirectItems(const char* menu) {
    QStringList items;
    const auto& rows = MainMenu::Rows();
    size_t i = 0;
    while (i < rows.size() && !(rows[i].Level == 0 && QLatin1String(rows[i].Item) == QLatin1String(menu)))
        ++i;
    // The first step passes over the heading itself. For a name not found, i already equals the
    // row count, so the loop does not start and the list stays empty.
    for (++i; i < rows.size() && rows[i].Level > 0; ++i)
        if (rows[i].Level == 1)
            items << QString::fromLatin1(rows[i].Item);
    return items;
}

TMenuState SymbolMenu(const TFeatureFacts& f) {
    TBuilder b;
    // In these states every direct item is greyed and the rule stops, so the state carries no
    // check marks or captions.
    if (!f.MapOpen || f.SymEditor || f.Preview) {
        b.EnableAll("SymbolMenu", false);
        return b.S;
    }
    b.EnableAll("SymbolMenu", true);
    // Replacing a font makes sense only if a selected list exists and the set holds a text symbol,
    // which DocumentFacts finds by walking the symbols.
    const bool fonts = f.SymbolListNotEmpty && f.TextSymbols;
    b.Enable("SymbolReplaceFont", fonts);
    b.Enable("SymbolReplaceColor", f.SymbolListNotEmpty);
    // The status items' captions, checks and tags come from the symbol set
    // itself as the menu opens (the symbol status unit).
    const bool editable = !f.OutputPanelOpen;
    // These overwrite the general switch-on above: while the print or export panel is open, the
    // commands that edit or select symbols are grey, but display switches such as the favourites
    // stay usable.
    for (const char* n : {"SymbolNew", "SymbolEdit", "SymbolIcon", "SymbolEnlargeReduce", "SymbolCopy", "SymbolPaste",
                          "SymbolDelete", "SymbolDuplicate", "SymbolSortSymbolBox", "SymbolSelect", "SymbolReplace",
                          "SymbolNormalMenuItem", "SymbolProtectObjectsMenuItem", "SymbolHideObjectsMenuItem"})
        b.Enable(n, editable);
    // Paste also needs symbols to paste: ours, not objects, on the clipboard.
    b.Enable("SymbolPaste", editable && f.ClipboardSymbols);
    b.Enable("SymbolStatusManagerMenuItem", f.SymbolListNotEmpty);
    // An absent field reads as 0 and so counts as shown. ShowObjects writes 0 or 2 here: a value
    // of 2 gives an unchecked item.
    b.Check("SymbolShowUnsymbolizedObjects", GetIntField(f.DisplayPar, QLatin1Char('i'), 0) == 0);
    b.Check("SymbolShowGraphicObjects", GetIntField(f.DisplayPar, QLatin1Char('j'), 0) == 0);
    // The two bits are independent, so a status of 3 checks both items and 0 checks neither.
    b.Check("SymbolImageObjectsProtectedMenuItem", (f.ImageObjectsStatus & 1) != 0);
    b.Check("SymbolImageObjectsHiddenMenuItem", (f.ImageObjectsStatus & 2) != 0);
    b.Check("SymbolShowSymbolFavorites", f.FavoritesVisible);
    // The two favourites commands need the field to read exactly "1"; any other text counts as
    // switched off.
    const bool favorites = GetStrField(f.DisplayPar, QLatin1Char('f')) == QLatin1String("1");
    // Adding is refused only when nothing would be added, and removing needs one hit. With one
    // favourite and one other symbol selected, both commands are on.
    b.Enable("SymbolAddToFavorites", favorites && !f.AllSelectedFavorites);
    b.Enable("SymbolRemoveFromFavorites", favorites && f.SomeSelectedFavorite);
    b.Check("SymbolShowSymbolTree", f.SymTreeVisible);
    b.Enable("SymbolRemoveFromSymbolTree", f.SymTreeVisible && f.SelectedInSymbolTree);
    // The limit is exclusive: 25 entries leave the command grey, 26 enable it.
    b.Enable("SymbolRemoveGroupDuplicatesFromSymbolTreeMenuItem", f.SymTreeEntries > 25);
    return b.S;
}

TMenuState MapMenu(const TFeatureFacts& f) {
    TBuilder b;
    if (!f.MapOpen || f.SymEditor || f.Preview) {
        b.EnableAll("MapMenu", false);
    } else {
        b.EnableAll("MapMenu", true);
        b.Check("MapHide", f.HideMap);
        b.Enable("MapExportPartOfMap", !f.CourseSetting);
        if (f.CourseSetting)
            b.Enable("MapNameIndex", false);
        b.Show("MapCreateWgs84Grid", false);
        // These two need real-world coordinates and say so when chosen: grey would not tell why.
        b.Enable("MapTransformRotateMapToMagneticNorthMenuItem", true);
        b.Enable("MapTransformChangeCoordinateSystem", true);
        // Either the object being edited or a selection will do; an index of 0 means no object is
        // being edited.
        b.Enable("MapExportSelectedObjects", f.EditObjectIndex != 0 || f.SelectionCount >= 1);
        b.Enable("MapSymbolSetConversionMenuItem", !f.CourseSetting);
        // Two conditions are needed: no course project, and a set whose standard is one of those
        // DocumentFacts accepts for updating.
        b.Enable("MapUpdateSymbolSetMenuItem", !f.CourseSetting && f.UpdatableSymbolSet);
        b.Enable("MapRenumberSymbolsMenuItem", false);
        b.Show("MapRenumberSymbolsMenuItem", false);
        b.Enable("MapCheckLegibilityMenuItem", !f.SymEditor && !f.CourseSetting && f.ObjectCount != 0);
        b.Enable("MapShowImpassableFeaturesMenuItem", f.RunnabilitySymbolSet);
        b.Enable("MapRoutingMenuItem", f.RealWorldGrid);
        b.Show("MapRoutingMenuItem", false);
        b.Show("MapConvertAreaOrLineObjectsToPointObjects", false);
    }
    // Must follow the general switch-on, since it takes back one item that the branch above
    // enabled.
    if (f.MapOpen && f.Encrypted)
        b.Enable("MapOptimizeRepair", false);
    // While the colour table is open, the two commands that load colours from another file stay
    // grey. This also comes late so that it overrides the earlier entries.
    if (f.ColorsDlgVisible) {
        b.Enable("MapLoadSymbolsAndColorsFrom", false);
        b.Enable("MapLoadColorsFrom", false);
    }
    // Runs in both branches, so these items are hidden without an open map as well. Entries that
    // enabled one of them earlier have no visible effect.
    for (const char* n : {"MapCreateWgs84Grid", "MapConvertAreaOrLineObjectsToPointObjects", "MapConvertTextToPointObjects",
                          "MapConvertTextObjectsFromOemToUnicode", "MapDeleteObjectsBySelectedSymbols",
                          "MapRenumberSymbolsMenuItem", "MapRoutingMenuItem"})
        b.Show(n, false);
    return b.S;
}

// Works the other way round from the Symbol and Map rules: everything starts grey and the block
// below turns on what applies, so an item the block does not name stays grey.
TMenuState LayoutMenu(const TFeatureFacts& f) {
    TBuilder b;
    b.EnableAll("LayoutMenu", false);
    if (f.MapOpen && !f.SymEditor && !f.Preview && f.HasLayout) {
        const bool editing = f.EditLayout;
        // Starting the editor and working in it exclude each other. While editing, this item is
        // grey and Import is on; outside editing it is the reverse, and an open output panel greys
        // the start too.
        b.Enable("LayoutEdit", !f.OutputPanelOpen && !editing);
        b.Enable("LayoutImport", editing);
        // Saving and deleting need the editor and at least one layout object, so an empty layout
        // offers neither.
        b.Enable("LayoutSave", editing && f.LayoutObjects);
        b.Enable("LayoutDelete", editing && f.LayoutObjects);
        b.Enable("LayoutHide", true);
        b.Check("LayoutHide", f.LayoutHide);
        b.Enable("LayoutAddNorthArrowOrScaleBar", editing);
        b.Enable("LayoutAddLegend", !f.SymEditor && !f.CourseSetting);
        b.Enable("LayoutAddMarksandBleeds", true);
        // The values are still computed although both index items are hidden at the end of the
        // rule for any state of the document.
        const bool index = !f.SymEditor && !f.CourseSetting && !editing;
        b.Enable("MapGraticuleNameIndex", index && f.RealWorldGrid);
        b.Enable("MapNameIndex", index);
        b.Enable("GenerateQrCodeMenuItem", true);
    }
    b.Show("MapGraticuleNameIndex", false);
    b.Show("MapNameIndex", false);
    return b.S;
}

// Names its items one by one instead of setting the whole menu, so an item not mentioned here gets
// no entry and keeps the state it had, unless it is a submenu command that MenuOpening judges.
TMenuState CourseSettingMenu(const TFeatureFacts& f) {
    TBuilder b;
    const bool active = CourseSettingActive(f);
    const bool objects = active && f.CsObjects;
    for (const char* n : {"CsControls", "CsRenumberControls", "CourseCourses", "CourseClasses"})
        b.Enable(n, active);
    b.Enable("CsInsertCourseObjectToCourses", objects);
    b.Enable("CsDeleteCourseObjectFromCourses", objects);
    const bool preview = active && f.Preview;
    // Needs a selected course as well as an edited object of type 4. Course numbers start at 0 and
    // the default of -1 means none, hence the test for 0 or more.
    b.Enable("CsMoveControlNumberAllCourses",
             preview && f.EditObjectIndex != 0 && f.EditObjectType == 4 && f.SelectedCourseIndex >= 0);
    // The connection line is an object of type 2 and, unlike the control number, does not depend
    // on a selected course.
    b.Enable("CsEditConnectionLineAllCourses", preview && f.EditObjectIndex != 0 && f.EditObjectType == 2);
    b.Enable("CourseControlElevation", active);
    b.Enable("CoursePunchingUnitIds", objects);
    b.Enable("CourseControlStatistic", active);
    b.Enable("CsConsistencyCheckReport", active);
    // The reverse of its neighbours: the comparison is offered only while no map is open.
    b.Enable("CsCompareFiles", !f.MapOpen);
    b.Enable("CsEditTextControlDescription", active);
    b.Enable("CourseAutoControlDescription", active);
    // The printer count is filled in only when DocumentFacts is asked for this very menu; with
    // facts gathered for another menu it is 0 and the item would be grey.
    b.Enable("CoursePrint", active && f.Printers > 0);
    // Can be used without a map. With a map open, the document's permission to print decides,
    // whether or not it is a course project.
    b.Enable("CoursePrintCourses", !f.MapOpen || f.AllowPrintExport);
    for (const char* n : {"CsImport", "CsImportIofXml", "CsImportCoursesCsv", "CourseExport"})
        b.Enable(n, active);
    b.Enable("CourseExportXmlIofVersion2", objects);
    b.Enable("CourseExportXmlIofVersion3", objects);
    // Uses the wider test, as the two upload items do, so these stay on in the symbol editor where
    // the others go grey.
    b.Enable("CsCanvasesMenuItem", CourseSetting(f));
    b.Enable("CourseOptions", active);
    b.Enable("CsUploadToSPORTidentCenterMenuItem", CourseSetting(f));
    b.Show("CsUploadToLiveloxMenuItem", true);
    b.Enable("CsUploadToLiveloxMenuItem", CourseSetting(f));
    return b.S;
}

TMenuState DatabaseMenu(const TFeatureFacts& f) {
    TBuilder b;
    const bool base = f.MapOpen && !f.CourseSetting && !f.EditLayout && !f.OutputPanelOpen;
    const QStringList items = DirectItems("DatabaseMenu");
    // The first direct item needs no dataset, since it stands for the step before there is one;
    // the rest do. The rule goes by position, so reordering the menu table changes which item is
    // exempt.
    for (int p = 0; p < items.size(); ++p)
        b.Item(items[p]).Enabled = base && (p == 0 || f.Datasets > 0);
    if (!base)
        return b.S;
    b.Enable("DatabaseSelectLinkedObjectsWithRecordMenuItem", f.Datasets > 0);
    b.Enable("DbDeleteRecordWhenDeletingObjectMenuItem", f.DeleteRecordWhenDeletingObject);
    b.Check("DbDeleteRecordWhenDeletingObjectMenuItem", f.DeleteRecordWhenDeletingObject);
    b.Enable("DbCreateRecordWhenCuttingObjectMenuItem", f.CreateRecordCuttingObject);
    b.Check("DbCreateRecordWhenCuttingObjectMenuItem", f.CreateRecordCuttingObject);
    return b.S;
}

TMenuState BackgroundMapMenu(const TFeatureFacts& f) {
    TBuilder b;
    b.EnableAll("BackgroundMapMenu", f.MapOpen);
    if (f.MapOpen) {
        b.Enable("BackgroundMapScan", !f.Preview);
        b.Enable("BackgroundMapOpen", !f.Preview);
        // Asks for a background map that is not a map file: with only map files shown, the item
        // stays grey.
        b.Enable("BackgroundMapAdjust", !f.Preview && f.BmShownWithoutMapFiles);
        b.Check("BackgroundMapHideAll", f.BmHide);
        // Being hidden is enough by itself, otherwise the item that hides the maps could go grey
        // and could not bring them back.
        b.Enable("BackgroundMapHideAll", f.BmShown || f.BmHide);
        b.Enable("OnlineMapServicesMenuItem", !f.CourseSetting);
    }
    // Bulk export is not offered in this system.
    b.Show("BackgroundMapBulkExportMenuItem", false);
    return b.S;
}

TMenuState DemMenu(const TFeatureFacts& f) {
    TBuilder b;
    const bool base = f.MapOpen && !f.SymEditor && !f.Preview && !f.EditLayout;
    b.EnableAll("DemMenu", base);
    if (!base)
        return b.S;
    const bool cs = f.CourseSetting;
    const bool loaded = f.DemLoaded;
    // For commands that build new content from an ordinary opened model. In a course project, or
    // with a model that came embedded, this is false even though a model is loaded; hill shading
    // and slope gradient ask only for a loaded one.
    const bool usable = loaded && !cs && !f.DemCsLoaded && !f.DemEmbeddedOrBackgroundMapLoaded;
    b.Enable("DemImport", !cs);
    // Opening is barred only when a course project already carries an embedded model; a course
    // project without one may still open a file.
    b.Enable("DemOpen", !(cs && (f.DemEmbedded || f.DemBackgroundMapEmbedded)));
    b.Enable("DemShowFrame", loaded || f.DemShowingFrame);
    b.Enable("DemResize", loaded && !f.DemCsLoaded && !f.DemEmbeddedOrBackgroundMapLoaded);
    // An embedded model can be described even before it is loaded, so being loaded is not required
    // here.
    b.Enable("DemInfo", loaded || f.DemEmbedded);
    b.Enable("DemClose", loaded && !f.DemEmbeddedOrBackgroundMapLoaded);
    b.Enable("DemMerge", !cs);
    b.Enable("DemMergeRasterMapTilesMenuItem", !cs);
    // Needs real-world coordinates, and says so when chosen: grey would not tell why.
    b.Enable("DemWebElevationModelMenuItem", !cs);
    b.Enable("DemCalculateDifferenceBetween2Dems", !cs);
    b.Enable("DemCreateContourLines", usable);
    b.Enable("DemCreateHypsometricMap", usable);
    b.Enable("DemCreateHillShading", loaded);
    b.Enable("DemCalculateSlopeGradient", loaded);
    b.Enable("DemClassifyVegetationHeight", usable);
    b.Enable("DemMergeContourLinesBySelectedSymbolsMenuItem", usable);
    b.Enable("DemCreateProfile", loaded && f.EditObjectIndex != 0 && f.EditObjectType == 2);
    // The check shows the frame as it is: a profile that can be made shows no frame.
    b.Check("DemShowFrame", f.DemShowingFrame);
    b.Enable("DemExport", loaded);
    // This and the next item are opposites: embedding is offered while nothing is embedded,
    // removing once something is.
    b.Enable("DemOptimizeForCourseSetting", !f.DemEmbedded);
    b.Enable("DemRemoveEmbedded", f.DemEmbedded);
    // The check mark is set apart from the enabling, so in a course project the item can be grey
    // and still show that the frame is on.
    b.Enable("DemLidarPointCloudShowFrameMenuItem", f.LasLoaded && !cs);
    b.Check("DemLidarPointCloudShowFrameMenuItem", f.LasShowingFrame);
    for (const char* n : {"DemLidarPointCloudInfoMenuItem", "DemLidarPointCloudCloseMenuItem",
                          "DemLidarPointCloudManageMenuItem"})
        b.Enable(n, f.LasLoaded);
    return b.S;
}

TMenuState GpsMenu(const TFeatureFacts& f) {
    TBuilder b;
    b.EnableAll("GpsMenu", f.MapOpen && !SymbolEditor(f) && !LayoutEditing(f) && !f.OutputPanelOpen);
    b.Show("LaserConnectToLaserRangefinder", true);
    return b.S;
}

TMenuState WindowMenu(const TFeatureFacts& f) {
    TBuilder b;
    b.EnableAll("WindowMenu", f.MapOpen);
    return b.S;
}

// Needs no facts. The enabled state stays unset on purpose of the rule's result: Apply then leaves
// the action's enabling alone and only the caption is written.
TMenuState CsPreviewPopUp() {
    TBuilder b;
    b.Item("CsPreviewReset").Caption = s_Reset;
    return b.S;
}

TMenuState ForMenu(const QString& menu, const TFeatureFacts& f) {
    using Rule = TMenuState (*)(const TFeatureFacts&);
    // The pop-up is not in this table because its function takes no facts and so does not fit the
    // Rule type; it is compared separately below.
    static const std::pair<const char*, Rule> rules[] = {
        {"SymbolMenu", SymbolMenu},     {"MapMenu", MapMenu},
        {"LayoutMenu", LayoutMenu},     {"CourseSettingMenu", CourseSettingMenu},
        {"DatabaseMenu", DatabaseMenu}, {"BackgroundMapMenu", BackgroundMapMenu},
        {"DemMenu", DemMenu},           {"GpsMenu", GpsMenu},
        {"WindowMenu", WindowMenu}};
    for (const auto& [name, rule] : rules)
        if (menu == QLatin1String(name))
            return rule(f);
    if (menu == QLatin1String("CsPreviewPopUp"))
        return CsPreviewPopUp();
    // With no entries, Apply has nothing to write and the menu stays as it is.
    return TMenuState();
}

// Empty until it is assigned. DocumentFacts tests it first because calling an empty std::function
// throws.
std::function<TSymbolWindowFacts()> SymbolWindowFactsHook;

TFeatureFacts DocumentFacts(const QString& menu) {
    TFeatureFacts f;
    // Assigns only the inherited part of the facts; the fields added by TFeatureFacts keep their
    // defaults until they are filled below.
    static_cast<MenuState::TMenuFacts&>(f) = MenuState::DocumentFacts({});
    f.OutputPanelOpen = RightBox::IsPrintOrExportPanelVisible();
    if (SymbolWindowFactsHook) {
        const TSymbolWindowFacts w = SymbolWindowFactsHook();
        f.ColorsDlgVisible = w.ColorsDlgVisible;
        f.FavoritesVisible = w.FavoritesVisible;
        f.SymTreeVisible = w.SymTreeVisible;
    }
    // Only the Course Setting menu asks for printers; the list is read once,
    // as the print panel reads it.
    if (menu == QLatin1String("CourseSettingMenu")) {
        QStringList printers;
        int32_t selected = -1;
        PrinterSys::UpdatePrinters(printers, selected);
        f.Printers = int32_t(printers.size());
    }
    // Tied to the map being open, so that CurrentKmd is not read without one. With a null document
    // the defaults stand and the rules see nothing loaded, shown or selected.
    TKmd* kmd = f.MapOpen ? CurrentKmd : nullptr;
    if (kmd) {
        f.DisplayPar = kmd->DisplayPar;
        f.HideMap = kmd->HideMap;
        f.Encrypted = kmd->CryptInfo && kmd->CryptInfo->Info.IsEncoded;
        if (kmd->ImageObjects)
            f.ImageObjectsStatus = kmd->ImageObjects->Status;
        if (TSymbols* s = kmd->Symbols.get()) {
            f.SymTreeEntries = s->SymTreeList.Count();
            // The condition ends the walk at the first text symbol, since only the existence of
            // one matters.
            for (int i = 0; i < s->SymList.Count() && !f.TextSymbols; ++i) {
                const TBaseSym* sm = s->SymList.GetSym(i);
                f.TextSymbols = sm->IsTextOrMultiTextSymbol() || sm->IsLineTextSymbol();
            }
            const TIofSpecification standard = s->GetIofSpecification(false);
            // A set no rule recognises is judged as the closest standard: its features can be shown.
            f.RunnabilitySymbolSet = standard != spUndefined || s->GetIofSpecificationOrClosest() != spUndefined ||
                                     (kmd->Cs && kmd->Cs->IsNotExportedCourseMap());
            // Goes by the recognised standard alone. The closest match that is good enough for the
            // runnability features does not make a set updatable.
            f.UpdatableSymbolSet = standard == spISOM2017 || standard == spISSprOM2019 || standard == spISSprOM2019_2 ||
                                   standard == spISMTBOM2010 || standard == spISMTBOM2022;
            f.AllSelectedFavorites = kmd->IsSymbolInSymbolFavorites(true);
            f.SomeSelectedFavorite = kmd->IsSymbolInSymbolFavorites(false);
            f.SelectedInSymbolTree = kmd->IsSelectedSymbolInSymbolTree();
        }
        f.RealWorldGrid = kmd->ScaleCs && kmd->ScaleCs->IsRealWorldAndGridDefined();
        // A layout counts as present once the object exists, even with no objects in it; whether
        // it holds something is a separate fact that only some items need.
        if (kmd->Layout) {
            f.HasLayout = true;
            f.LayoutHide = kmd->Layout->Hide;
            f.LayoutObjects = kmd->Layout->ObjectsList.Count() > 0;
        }
        if (kmd->Db)
            f.Datasets = kmd->Db->DatasetList.Count();
        if (kmd->Bm) {
            f.BmHide = kmd->Bm->Hide;
            f.BmShown = kmd->Bm->IsBackgroundMapShown(true);
            f.BmShownWithoutMapFiles = kmd->Bm->IsBackgroundMapShown(false);
        }
        if (const TDem* dem = kmd->Dem.get()) {
            f.DemLoaded = dem->Loaded;
            // The frame is drawn only around a loaded model.
            f.DemShowingFrame = dem->Loaded && dem->IsShowingFrame;
            f.DemEmbedded = dem->IsEmbeddedDem();
            f.DemBackgroundMapEmbedded = dem->IsBackgroundMapEmbeddedDem;
            f.DemCsLoaded = dem->IsCsDemLoaded();
            f.DemEmbeddedOrBackgroundMapLoaded = dem->IsEmbeddedOrBackgroundMapDemLoaded();
        }
        if (const TKmdLas* las = kmd->Las.get()) {
            f.LasLoaded = las->Loaded;
            f.LasShowingFrame = las->Loaded && las->IsShowingFrame;
        }
    }
    // Runs last, so it may rely on the facts above and may overwrite them. The clipboard fact is
    // not set in this function; MenuOpening adds it for the Symbol menu.
    if (MoreFactsHook)
        MoreFactsHook(f);
    return f;
}

}
