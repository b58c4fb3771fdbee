// The Symbol, Map, Layout, Course Setting, Database, Background Map, DEM,
// GPS and Window menus as they open, and the commands of the feature menus
// in their frames.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <stdexcept>

#include "shell/Commands.h"
#include "shell/FeatureMenuState.h"
#include "shell/FeatureMenus.h"
#include "app/MainFm.h"
#include "background/BackgroundMapSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/ImageObjects.h"
#include "terrain/Dem.h"

namespace {

using FeatureMenuState::TFeatureFacts;
using MenuState::TMenuState;

// The common starting point for the rule tests: a map with objects and symbols, and the other
// facts at their defaults. Each test switches on just what it looks at, so a new fact should
// default to the state of a plain map.
TFeatureFacts FeatureMenusOpenMap()
{
    TFeatureFacts f;
    f.MapOpen = true;
    f.ObjectCount = 10;
    f.SymbolListNotEmpty = true;
    return f;
}

// An item with no Enabled value in the state counts as disabled, so EXPECT_FALSE holds both for an
// item switched off and for one the rules leave unset.
bool On(const TMenuState& s, const QString& item) { return s.Of(item).Enabled.value_or(false); }
bool On(const TMenuState& s, const char* item) { return On(s, QString::fromLatin1(item)); }

// The direct items of a menu that its state leaves enabled.
QStringList EnabledDirect(const TMenuState& s, const char* menu)
{
    // The list keeps the order of DirectItems, and comparing it compares the order too: expected
    // names must be written in menu order.
    QStringList on;
    for (const QString& item : FeatureMenuState::DirectItems(menu))
        if (On(s, item))
            on << item;
    return on;
}

TEST(FeatureMenuState, NoMapDisablesTheFeatureMenus)
{
    const TFeatureFacts f;
    for (const char* menu : {"SymbolMenu", "MapMenu", "BackgroundMapMenu", "DemMenu", "GpsMenu", "WindowMenu",
                             "LayoutMenu", "DatabaseMenu"}) {
        SCOPED_TRACE(menu);
        const TMenuState s = FeatureMenuState::ForMenu(QString::fromLatin1(menu), f);
        // Without this check an empty item list, for instance from a misspelt menu name, would
        // make the next comparison pass with nothing tested.
        ASSERT_FALSE(FeatureMenuState::DirectItems(menu).isEmpty());
        EXPECT_EQ(EnabledDirect(s, menu), QStringList());
    }
    const TMenuState cs = FeatureMenuState::CourseSettingMenu(f);
    EXPECT_EQ(EnabledDirect(cs, "CourseSettingMenu"), QStringList{QStringLiteral("CsCompareFiles")});
    EXPECT_TRUE(On(cs, "CoursePrintCourses"));
    // The internal map items stay hidden without a map too.
    const TMenuState map = FeatureMenuState::MapMenu(f);
    EXPECT_EQ(map.Of(QStringLiteral("MapRoutingMenuItem")).Visible, false);
    EXPECT_EQ(FeatureMenuState::GpsMenu(f).Of(QStringLiteral("LaserConnectToLaserRangefinder")).Visible, true);
}

TEST(FeatureMenuState, CoursePreviewKeepsOnlyWhatAPreviewAllows)
{
    TFeatureFacts f = FeatureMenusOpenMap();
    f.CourseSetting = true;
    f.Preview = true;
    f.BmShown = true;
    f.BmShownWithoutMapFiles = true;
    EXPECT_EQ(EnabledDirect(FeatureMenuState::SymbolMenu(f), "SymbolMenu"), QStringList());
    EXPECT_EQ(EnabledDirect(FeatureMenuState::MapMenu(f), "MapMenu"), QStringList());
    const TMenuState bm = FeatureMenuState::BackgroundMapMenu(f);
    for (const char* n : {"BackgroundMapScan", "BackgroundMapOpen", "BackgroundMapAdjust"})
        EXPECT_FALSE(On(bm, n)) << n;
    EXPECT_TRUE(On(bm, "BackgroundMapHideAll"));
    EXPECT_TRUE(On(bm, "BackgroundMapManage"));
    // Preview is no editing: the course commands that need it are there.
    f.EditObjectIndex = 3;
    f.EditObjectType = 4;
    f.SelectedCourseIndex = 0;
    const TMenuState cs = FeatureMenuState::CourseSettingMenu(f);
    EXPECT_TRUE(On(cs, "CsMoveControlNumberAllCourses"));
    EXPECT_FALSE(On(cs, "CsEditConnectionLineAllCourses"));
    EXPECT_FALSE(On(cs, "CsCompareFiles"));
}

TEST(FeatureMenuState, MapMenuRulesAfterEitherBranch)
{
    // Apart from the grid, each row turns on at most one condition, so its list shows what that
    // condition takes away: encryption adds MapOptimizeRepair, and the open colour table adds the
    // two items that load colours.
    struct Case {
        const char* what;
        bool encrypted, colorsDlg, courseSetting;
        std::vector<const char*> off;   // direct items disabled; every other is enabled
    };
    const Case cases[] = {
        {"plain map", false, false, false, {"MapExportSelectedObjects",
                                            "MapUpdateSymbolSetMenuItem", "MapRenumberSymbolsMenuItem",
                                            "MapShowImpassableFeaturesMenuItem", "MapRoutingMenuItem"}},
        {"encrypted", true, false, false, {"MapOptimizeRepair", "MapExportSelectedObjects", "MapUpdateSymbolSetMenuItem",
                                           "MapRenumberSymbolsMenuItem", "MapShowImpassableFeaturesMenuItem"}},
        {"colour table shown", false, true, false, {"MapExportSelectedObjects", "MapLoadColorsFrom",
                                                    "MapLoadSymbolsAndColorsFrom", "MapUpdateSymbolSetMenuItem",
                                                    "MapRenumberSymbolsMenuItem", "MapShowImpassableFeaturesMenuItem"}},
        {"course setting", false, false, true, {"MapExportSelectedObjects", "MapExportPartOfMap",
                                                "MapSymbolSetConversionMenuItem", "MapUpdateSymbolSetMenuItem",
                                                "MapRenumberSymbolsMenuItem", "MapCheckLegibilityMenuItem",
                                                "MapShowImpassableFeaturesMenuItem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFeatureFacts f = FeatureMenusOpenMap();
        // The plain map has no real-world grid and the other rows do, which is why
        // MapRoutingMenuItem is disabled in the first row and not in the others. It stays hidden
        // in each of them, as the list of hidden items below checks. Going through std::string
        // compares the text, not the two pointers.
        f.RealWorldGrid = c.what == std::string("plain map") ? false : true;
        f.Encrypted = c.encrypted;
        f.ColorsDlgVisible = c.colorsDlg;
        f.CourseSetting = c.courseSetting;
        f.HideMap = true;
        const TMenuState s = FeatureMenuState::MapMenu(f);
        QStringList off;
        for (const QString& item : FeatureMenuState::DirectItems("MapMenu"))
            if (!On(s, item))
                off << item;
        QStringList expected;
        for (const char* n : c.off)
            expected << QString::fromLatin1(n);
        EXPECT_EQ(off, expected);
        // They need real-world coordinates but stay enabled: chosen without them, they say why.
        EXPECT_TRUE(On(s, "MapTransformRotateMapToMagneticNorthMenuItem"));
        EXPECT_TRUE(On(s, "MapTransformChangeCoordinateSystem"));
        EXPECT_EQ(s.Of(QStringLiteral("MapHide")).Checked, true);
        for (const char* hidden : {"MapCreateWgs84Grid", "MapConvertAreaOrLineObjectsToPointObjects",
                                   "MapConvertTextToPointObjects", "MapConvertTextObjectsFromOemToUnicode",
                                   "MapDeleteObjectsBySelectedSymbols", "MapRenumberSymbolsMenuItem",
                                   "MapRoutingMenuItem"})
            EXPECT_EQ(s.Of(QString::fromLatin1(hidden)).Visible, false) << hidden;
    }
}

TEST(FeatureMenuState, SymbolMenuTreeFavouritesOutputPanelAndPaste)
{
    // The tree count has its threshold between 25 and 26: removing duplicates is offered from 26
    // entries up. With favourites shown, adding needs a selection that is not all favourites and
    // removing needs at least one favourite in it, so a mixed selection allows both.
    struct Case {
        const char* what;
        int tree;
        const char* display;
        bool all, some, output, clipboard;
        bool removeDuplicates, add, remove, paste, newSymbol;
    };
    const Case cases[] = {
        {"tree of 25", 25, "", false, false, false, false, false, false, false, false, true},
        {"tree of 26", 26, "", false, false, false, false, true, false, false, false, true},
        {"favourites shown, none selected is one", 0, "\tf1", false, false, false, true, false, true, false, true, true},
        {"favourites shown, some selected are", 0, "\tf1", false, true, false, true, false, true, true, true, true},
        {"favourites shown, all selected are", 0, "\tf1", true, true, false, false, false, false, true, false, true},
        {"favourites not shown", 0, "\tf0", false, true, false, true, false, false, false, true, true},
        {"output panel open", 30, "\tf1", false, true, true, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFeatureFacts f = FeatureMenusOpenMap();
        f.SymTreeEntries = c.tree;
        // DisplayPar is a string of tab-led fields, each a letter and its value: "\tf1" means that
        // field f is 1, so the favourites are shown.
        f.DisplayPar = QString::fromLatin1(c.display);
        f.AllSelectedFavorites = c.all;
        f.SomeSelectedFavorite = c.some;
        f.OutputPanelOpen = c.output;
        f.ClipboardSymbols = c.clipboard;
        const TMenuState s = FeatureMenuState::SymbolMenu(f);
        EXPECT_EQ(On(s, "SymbolRemoveGroupDuplicatesFromSymbolTreeMenuItem"), c.removeDuplicates);
        EXPECT_EQ(On(s, "SymbolAddToFavorites"), c.add);
        EXPECT_EQ(On(s, "SymbolRemoveFromFavorites"), c.remove);
        EXPECT_EQ(On(s, "SymbolPaste"), c.paste);
        // SymbolNew and the twelve items that follow it share its state.
        for (const char* n : {"SymbolNew", "SymbolEdit", "SymbolIcon", "SymbolEnlargeReduce", "SymbolCopy",
                              "SymbolDelete", "SymbolDuplicate", "SymbolSortSymbolBox", "SymbolSelect", "SymbolReplace",
                              "SymbolNormalMenuItem", "SymbolProtectObjectsMenuItem", "SymbolHideObjectsMenuItem"})
            EXPECT_EQ(On(s, n), c.newSymbol) << n;
        EXPECT_TRUE(On(s, "SymbolStatusManagerMenuItem"));
    }
    // The display fields check their items; a missing field counts as shown.
    TFeatureFacts f = FeatureMenusOpenMap();
    // Field j is given as 2, which is switched off; field i is missing and counts as shown. Status
    // 2 of the image objects is the hidden bit without the protected bit, which has the value 1.
    f.DisplayPar = QStringLiteral("\tj2");
    f.ImageObjectsStatus = 2;
    const TMenuState s = FeatureMenuState::SymbolMenu(f);
    EXPECT_EQ(s.Of(QStringLiteral("SymbolShowUnsymbolizedObjects")).Checked, true);
    EXPECT_EQ(s.Of(QStringLiteral("SymbolShowGraphicObjects")).Checked, false);
    EXPECT_EQ(s.Of(QStringLiteral("SymbolImageObjectsProtectedMenuItem")).Checked, false);
    EXPECT_EQ(s.Of(QStringLiteral("SymbolImageObjectsHiddenMenuItem")).Checked, true);
    EXPECT_FALSE(On(s, "SymbolReplaceFont"));   // no text symbol
    f.TextSymbols = true;
    EXPECT_TRUE(On(FeatureMenuState::SymbolMenu(f), "SymbolReplaceFont"));
}

// The menu is tried with no layout, then with one that is not being edited, then with the output
// panel open, then during editing. LayoutEdit is enabled in the second of these states alone, and
// LayoutSave must be there during editing.
TEST(FeatureMenuState, LayoutDisablesFirstAndHidesTheIndexItemsLast)
{
    TFeatureFacts f = FeatureMenusOpenMap();
    EXPECT_EQ(EnabledDirect(FeatureMenuState::LayoutMenu(f), "LayoutMenu"), QStringList());   // no layout
    f.HasLayout = true;
    f.LayoutHide = true;
    TMenuState s = FeatureMenuState::LayoutMenu(f);
    EXPECT_EQ(EnabledDirect(s, "LayoutMenu"),
              (QStringList{QStringLiteral("LayoutEdit"), QStringLiteral("LayoutHide"), QStringLiteral("LayoutAddLegend"),
                           QStringLiteral("LayoutAddMarksandBleeds"), QStringLiteral("MapNameIndex"),
                           QStringLiteral("GenerateQrCodeMenuItem")}));
    EXPECT_EQ(s.Of(QStringLiteral("LayoutHide")).Checked, true);
    // MapNameIndex is enabled in the list above and still hidden, since the two properties are set
    // apart. Its entry stands last in Items, so no other rule follows it.
    EXPECT_EQ(s.Items.back().first, QStringLiteral("MapNameIndex"));
    EXPECT_EQ(s.Items.back().second.Visible, false);
    EXPECT_EQ(s.Of(QStringLiteral("MapGraticuleNameIndex")).Visible, false);
    f.OutputPanelOpen = true;
    EXPECT_FALSE(On(FeatureMenuState::LayoutMenu(f), "LayoutEdit"));
    f.OutputPanelOpen = false;
    f.EditLayout = true;
    f.LayoutObjects = true;
    s = FeatureMenuState::LayoutMenu(f);
    EXPECT_FALSE(On(s, "LayoutEdit"));
    EXPECT_TRUE(On(s, "LayoutSave"));
    EXPECT_TRUE(On(s, "LayoutAddNorthArrowOrScaleBar"));
}

TEST(FeatureMenuState, CourseSettingPrintersDatabaseAndGps)
{
    TFeatureFacts f = FeatureMenusOpenMap();
    f.CourseSetting = true;
    EXPECT_FALSE(On(FeatureMenuState::CourseSettingMenu(f), "CoursePrint"));
    f.Printers = 1;
    TMenuState cs = FeatureMenuState::CourseSettingMenu(f);
    EXPECT_TRUE(On(cs, "CoursePrint"));
    EXPECT_FALSE(On(cs, "CsInsertCourseObjectToCourses"));
    EXPECT_FALSE(On(cs, "CourseExportXmlIofVersion3"));
    EXPECT_EQ(cs.Of(QStringLiteral("CsUploadToLiveloxMenuItem")).Visible, true);
    f.CsObjects = true;
    cs = FeatureMenuState::CourseSettingMenu(f);
    EXPECT_TRUE(On(cs, "CsInsertCourseObjectToCourses"));
    EXPECT_TRUE(On(cs, "CoursePunchingUnitIds"));
    f.SymEditor = true;
    EXPECT_FALSE(On(FeatureMenuState::CourseSettingMenu(f), "CourseCourses"));
    EXPECT_TRUE(On(FeatureMenuState::CourseSettingMenu(f), "CsCanvasesMenuItem"));

    TFeatureFacts plain = FeatureMenusOpenMap();
    EXPECT_EQ(EnabledDirect(FeatureMenuState::DatabaseMenu(plain), "DatabaseMenu"),
              QStringList{QStringLiteral("DbManageDatabaseConnectionMenuItem")});
    plain.Datasets = 1;
    // Comparing sizes is enough: EnabledDirect picks from DirectItems, so equal counts mean that
    // no item was left out.
    EXPECT_EQ(EnabledDirect(FeatureMenuState::DatabaseMenu(plain), "DatabaseMenu").size(),
              FeatureMenuState::DirectItems("DatabaseMenu").size());
    EXPECT_FALSE(FeatureMenuState::GpsMenu(plain).Items.empty());
    EXPECT_EQ(EnabledDirect(FeatureMenuState::GpsMenu(plain), "GpsMenu"), FeatureMenuState::DirectItems("GpsMenu"));
    plain.OutputPanelOpen = true;
    EXPECT_EQ(EnabledDirect(FeatureMenuState::GpsMenu(plain), "GpsMenu"), QStringList());
    EXPECT_EQ(EnabledDirect(FeatureMenuState::DatabaseMenu(plain), "DatabaseMenu"), QStringList());
}

TEST(FeatureMenuState, DemMenuFromTheModelsState)
{
    // The on list holds the direct items expected to be enabled, in menu order. frameChecked
    // stands apart from it because the check mark follows the shown frame, not whether
    // DemShowFrame can be chosen: the second row has the item enabled and unchecked.
    struct Case {
        const char* what;
        bool courseSetting, loaded, frame, embedded, line, georeferenced;
        std::vector<const char*> on;
        bool frameChecked;
    };
    const Case cases[] = {
        {"nothing loaded", false, false, false, false, false, false,
         {"DemImport", "DemWebElevationModelMenuItem", "DemOpen", "DemMerge", "DemMergeRasterMapTilesMenuItem",
          "DemCalculateDifferenceBetween2Dems", "DemOptimizeForCourseSetting", "DemLidarPointCloudMenuItem"},
         false},
        // A profile can be made: the frame's check still tells the frame.
        {"loaded, a line selected, frame not shown, georeferenced", false, true, false, false, true, true,
         {"DemImport", "DemWebElevationModelMenuItem", "DemOpen", "DemShowFrame", "DemResize", "DemInfo", "DemClose",
          "DemMerge", "DemMergeRasterMapTilesMenuItem", "DemCalculateDifferenceBetween2Dems", "DemCreateContourLines", "DemCreateHypsometricMap",
          "DemCreateHillShading", "DemCalculateSlopeGradient", "DemClassifyVegetationHeight",
          "DemMergeContourLinesBySelectedSymbolsMenuItem", "DemCreateProfile", "DemOptimizeForCourseSetting",
          "DemExport", "DemLidarPointCloudMenuItem"},
         false},
        {"embedded in a course project", true, true, true, true, false, true,
         {"DemShowFrame", "DemInfo", "DemCreateHillShading", "DemCalculateSlopeGradient", "DemRemoveEmbedded",
          "DemExport", "DemLidarPointCloudMenuItem"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFeatureFacts f = FeatureMenusOpenMap();
        f.CourseSetting = c.courseSetting;
        f.DemLoaded = c.loaded;
        f.DemShowingFrame = c.frame;
        f.DemEmbedded = c.embedded;
        f.DemCsLoaded = c.embedded;
        f.DemEmbeddedOrBackgroundMapLoaded = c.embedded;
        // Index 2 with type 2 stands for a selected line; index 0 means no selection, and
        // DemCreateProfile is then missing from the expected list.
        f.EditObjectIndex = c.line ? 2 : 0;
        f.EditObjectType = c.line ? 2 : 0;
        f.RealWorldGrid = c.georeferenced;
        const TMenuState s = FeatureMenuState::DemMenu(f);
        QStringList expected;
        for (const char* n : c.on)
            expected << QString::fromLatin1(n);
        EXPECT_EQ(EnabledDirect(s, "DemMenu"), expected);
        EXPECT_EQ(s.Of(QStringLiteral("DemShowFrame")).Checked, c.frameChecked);
    }
    TFeatureFacts f = FeatureMenusOpenMap();
    // The point cloud has facts of its own: with no elevation model loaded, its frame and close
    // items are still enabled. Editing the layout then disables the direct items of the whole
    // menu.
    f.LasLoaded = true;
    f.LasShowingFrame = true;
    TMenuState s = FeatureMenuState::DemMenu(f);
    EXPECT_TRUE(On(s, "DemLidarPointCloudShowFrameMenuItem"));
    EXPECT_EQ(s.Of(QStringLiteral("DemLidarPointCloudShowFrameMenuItem")).Checked, true);
    EXPECT_TRUE(On(s, "DemLidarPointCloudCloseMenuItem"));
    f.EditLayout = true;
    EXPECT_EQ(EnabledDirect(FeatureMenuState::DemMenu(f), "DemMenu"), QStringList());
}

// --- On the main window, with a map made by the document code ---

struct TCall {
    QString Routine;
    QVariantList Args;
    // Working and SavedWorkMode are copied at the call, since both may have changed again by the
    // time the handler returns.
    bool Working;
    int32_t SavedWorkMode;
};

// Runs the menus on a real TMainFm. Globals that the window and its commands change are kept in
// SetUp and put back in TearDown, because they outlive the test and the next one in the same
// process would start from them. SetUp opens no map: a test that needs one calls Open, and one
// that wants to see which routine a command reaches calls FakeRoutines before running it.
class FeatureMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedAutoBackup = AutoBackup;
        AutoBackup = false;
        SavedWork = WorkMode;
        SavedSaved = SavedWorkMode;
        Fm = std::make_unique<TMainFm>();
    }
    void TearDown() override
    {
        for (const QString& r : Faked)
            FeatureMenus::Routines().erase(r);
        if (CurrentKmd)
            ObjectIteration::DeselectAllObjects();
        // A window may refuse to close, so the loop is limited to ten rounds and cannot go on for
        // ever. FileChanged is cleared before each close, as the current map may be another one
        // after a window has gone, and unsaved changes could bring up a question.
        for (int guard = 0; guard < 10 && !Fm->MdiArea()->subWindowList().isEmpty(); ++guard) {
            if (CurrentKmd)
                CurrentKmd->FileChanged = false;
            Fm->MdiArea()->subWindowList().front()->close();
            QCoreApplication::processEvents();
        }
        // The window goes while Folder still exists. Left to the destructor the order would turn
        // round: members are destroyed in reverse order of declaration, and Folder is declared
        // after Fm.
        Fm.reset();
        WorkMode = SavedWork;
        SavedWorkMode = SavedSaved;
        ShiftDown = false;
        Working = false;
        AutoBackup = SavedAutoBackup;
        ZelkTest::ResetBoxes();
    }
    // Writes a new map into the test's own folder and opens it through Files::GetFile, so that
    // CurrentKmd and the menus have a real document. Path is kept for tests that save or copy the
    // file.
    void Open()
    {
        Path = Folder.File(QStringLiteral("features.kmd"));
        ASSERT_TRUE(WriteNewMapFile(Path, false));
        ASSERT_TRUE(Files::GetFile(Path));
        ASSERT_TRUE(MapIsOpen);
    }
    // Every routine of the command table records its calls.
    void FakeRoutines()
    {
        for (const FeatureMenus::TCommandRow& row : FeatureMenus::CommandRows())
            if (row.Routine)
                Fake(QString::fromLatin1(row.Routine));
        // ExportBtnClick is the second step of CourseExportStat, and the two preview routines are
        // called by the popup's reset, so they are faked by name.
        for (const char* r : {"TCsStatDlg.ExportBtnClick", "SymbolListReport.Command", "TCs.ResetSelectedPreviewObjects",
                              "UpdateCsPreview", "BackgroundMapOptions.OpenBackgroundMap"})
            Fake(QString::fromLatin1(r));
    }
    void Fake(const QString& routine)
    {
        if (!FeatureMenus::Routines().count(routine))
            Faked << routine;
        // The recorder keeps a copy of the name, as the parameter may be gone when the call comes,
        // and does none of the routine's work: no dialog opens, and a set FileChanged flag can
        // come only from the handler.
        FeatureMenus::Routines()[routine] = [this, routine](const QVariantList& args) {
            Calls.push_back({routine, args, Working, SavedWorkMode});
        };
    }
    QMenu* Opened(const char* menu)
    {
        // The menu is not put on the screen: sending aboutToShow is what makes the window work out
        // its items, so a test calls this again after a change of state it wants to see. A missing
        // menu is reported here and returned as null.
        QMenu* m = Fm->Menu(QString::fromLatin1(menu));
        EXPECT_NE(m, nullptr);
        if (m)
            Q_EMIT m->aboutToShow();
        return m;
    }
    QAction* Item(const char* name) { return Fm->Action(QString::fromLatin1(name)); }

    std::unique_ptr<TMainFm> Fm;
    ZelkTest::TTempFolder Folder;
    QString Path;
    QStringList Faked;
    std::vector<TCall> Calls;
    bool SavedAutoBackup = false;
    int32_t SavedWork = 0, SavedSaved = 0;
};

TEST_F(FeatureMenuWindow, OpeningSetsTheItemsAndUnbuiltFeaturesStayDisabled)
{
    // No map is open yet, so the items are disabled whatever routines are registered. Separators
    // are left out because they are actions too.
    for (const char* menu : {"SymbolMenu", "MapMenu", "BackgroundMapMenu", "DemMenu", "GpsMenu"}) {
        SCOPED_TRACE(menu);
        QMenu* m = Opened(menu);
        ASSERT_NE(m, nullptr);
        for (QAction* a : m->actions()) {
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
            }
        }
    }
    // An item whose routine is missing stays disabled until one is there.
    const QString compare = QStringLiteral("TCsCompareFilesDlg.Command");
    auto& routines = FeatureMenus::Routines();
    const auto kept = routines.find(compare) != routines.end() ? routines[compare] : FeatureMenus::TRoutine();
    routines.erase(compare);
    const auto putBack = qScopeGuard([&routines, compare, kept] {
        if (kept)
            routines[compare] = kept;
    });
    // With no map this is the one direct Course Setting item that the rules enable, which leaves
    // the missing routine as the sole reason for it being disabled.
    Opened("CourseSettingMenu");
    EXPECT_FALSE(Item("CsCompareFiles")->isEnabled());
    // An enabled item needs both: the rules must allow it and its routine must be registered. The
    // menu opens again afterwards because that is when the two are looked at.
    Fake(compare);
    Opened("CourseSettingMenu");
    EXPECT_TRUE(Item("CsCompareFiles")->isEnabled());

    Open();
    // A feature whose routine is not registered waits.
    auto newSymbol = FeatureMenus::Routines().extract(QStringLiteral("TNewSymDlg.Command"));
    auto byFont = FeatureMenus::Routines().extract(QStringLiteral("TByFontDlg.SelectByFont"));
    Opened("SymbolMenu");
    EXPECT_FALSE(Item("SymbolNew")->isEnabled());
    EXPECT_TRUE(Item("SymbolShowUnsymbolizedObjects")->isEnabled());
    EXPECT_TRUE(Item("SymbolShowUnsymbolizedObjects")->isChecked());
    EXPECT_TRUE(Item("SymbolSortSymbolBox")->isEnabled());
    // In the submenus the built commands are there, the others wait.
    EXPECT_TRUE(Item("SymbolSortByNumber")->isEnabled());
    EXPECT_TRUE(Item("SymbolSelectAll")->isEnabled());
    EXPECT_TRUE(Item("SymbolSortByColor")->isEnabled());
    EXPECT_FALSE(Item("SymbolSelectByFont")->isEnabled());
    if (!newSymbol.empty())
        FeatureMenus::Routines().insert(std::move(newSymbol));
    if (!byFont.empty())
        FeatureMenus::Routines().insert(std::move(byFont));
    Opened("SymbolMenu");
    EXPECT_TRUE(Item("SymbolNew")->isEnabled());
    EXPECT_TRUE(Item("SymbolSelectByFont")->isEnabled());
    FakeRoutines();
    Opened("SymbolMenu");
    EXPECT_TRUE(Item("SymbolNew")->isEnabled());
    // Paste wants our symbols, not objects, on the clipboard.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is shared by the whole process and may be shared by the desktop, so it is
    // emptied on each way out of the test, a failed ASSERT included.
    const auto clear = qScopeGuard([clipboard] { clipboard->clear(); });
    // setMimeData takes over the object, which is why it is not deleted here and why the second
    // setting below makes a new one instead of adding a format to the first.
    auto* data = new QMimeData;
    data->setData(Func::SymbolClipboardFormat, QByteArray(4, '\0'));
    clipboard->setMimeData(data);
    Opened("SymbolMenu");
    EXPECT_TRUE(Item("SymbolPaste")->isEnabled());
    data = new QMimeData;
    data->setData(Func::SymbolClipboardFormat, QByteArray(4, '\0'));
    data->setData(Func::ObjectClipboardFormat, QByteArray(4, '\0'));
    clipboard->setMimeData(data);
    Opened("SymbolMenu");
    EXPECT_FALSE(Item("SymbolPaste")->isEnabled());

    Opened("GpsMenu");
    EXPECT_TRUE(Item("GpsStartGpsRealTime")->isEnabled());
    EXPECT_TRUE(Item("LaserConnectToLaserRangefinder")->isVisible());
    Opened("WindowMenu");
    EXPECT_TRUE(Item("WindowTile")->isEnabled());
    // A map that is no course project: the Course Setting items wait for one.
    Opened("CourseSettingMenu");
    EXPECT_FALSE(Item("CourseCourses")->isEnabled());
    // Without a map this item was enabled above; the open map that is no course project is what
    // now disables it, as its routine is still registered.
    EXPECT_FALSE(Item("CsCompareFiles")->isEnabled());
}

TEST_F(FeatureMenuWindow, ShowFrameIsTickedOnlyWhileAFrameIsDrawn)
{
    Open();
    ASSERT_TRUE(CurrentKmd->Dem);
    ASSERT_FALSE(CurrentKmd->Dem->Loaded);
    // The flag is set by hand with no model loaded, a state in which flag and screen disagree. The
    // menu has to combine it with Loaded, or it would show a tick for a frame that is not there.
    CurrentKmd->Dem->IsShowingFrame = true;
    Opened("DemMenu");
    EXPECT_FALSE(Item("DemShowFrame")->isChecked());
    EXPECT_FALSE(Item("DemShowFrame")->isEnabled());
}

TEST_F(FeatureMenuWindow, EachItemReachesItsRoutineInItsFrame)
{
    Open();
    FakeRoutines();
    CurrentKmd->Cs->IsCourseSetting = true;
    // What is expected of one item: the routine it ends in, the exact arguments and the state at
    // the call. The handlers are run directly, so whether the menu would enable the item plays no
    // part.
    struct Case {
        const char* item;
        const char* routine;
        QVariantList args;
        bool working;        // inside the working bracket
        bool savesWorkMode;  // the tool's return mode is kept first
    };
    // Some items share a routine and differ by their arguments: stretch passes true and mirror
    // false to the same dialog, and the terrain wizard gets 0 for the import and 3 to 7 for the
    // calculations. A wrong number would still reach the right routine, so it takes the comparison
    // of arguments to find it.
    const Case cases[] = {
        {"SymbolNew", "TNewSymDlg.Command", {}, true, false},
        {"SymbolReplaceFont", "TSymbolReplaceFontDlg.Command", {false}, true, false},
        {"SymbolSortByStatus", "SymBox.SortSymbolBySymbolStatus", {}, true, false},
        {"MapTransformStretch", "TStretchOrShrinkMapDlg.Command", {true}, true, false},
        {"MapTransformMirror", "TStretchOrShrinkMapDlg.Command", {false}, true, false},
        {"MapTransformAffine", "TransformMap.StartAffine", {}, true, true},
        {"MapTransformRubbersheeting", "TMapRubbersheetingDlg.Command", {}, true, true},
        {"MapTransformLocal", "TMapLocalTransformationDlg.Command", {}, true, true},
        {"MapTransformCenterMaptoDrawingArea", "TCenterMapToDrawingAreaDlg.Command", {true}, true, false},
        {"MapConvertImportedtLayersToSymbol", "TConvertLayerDlg.Command", {QString(), 1, 10}, true, false},
        {"MapCheckLegibilityMenuItem", "TCheckLegibilityDlg.Command", {}, false, false},
        {"MapSymbolSetReportMenuItem", "SymbolListReport.Command", {}, false, false},
        {"BackgroundMapAdjust", "TBackgroundMapAdjustDlg.Command", {}, true, true},
        {"BackgroundMapOpen", "BackgroundMapOptions.OpenBackgroundMap", {true}, true, false},
        {"OnlineMapServicesMenuItem", "TOnlineMapServicesDlg.Command", {}, true, false},
        {"CourseCourses", "TCsCoursesDlg.Command", {false, QString()}, true, false},
        {"CourseControlStatistic", "TCsStatDlg.Command", {true}, true, false},
        {"CourseExportKmz", "TExpGlobalDlg.Command", {false, true}, true, false},
        {"DemImport", "TDemWizardDlg.Command", {QStringList(), 0}, true, false},
        {"DemCreateContourLines", "TDemWizardDlg.Command", {QStringList(), 3}, true, false},
        {"DemCreateHypsometricMap", "TDemWizardDlg.Command", {QStringList(), 4}, true, false},
        {"DemCreateHillShading", "TDemWizardDlg.Command", {QStringList(), 5}, true, false},
        {"DemCalculateSlopeGradient", "TDemWizardDlg.Command", {QStringList(), 6}, true, false},
        {"DemClassifyVegetationHeight", "TDemWizardDlg.Command", {QStringList(), 7}, true, false},
        {"DemLidarPointCloudLoadMenuItem", "TKmdLas.Open", {}, true, false},
        {"GpsImportFromFile", "TGPSImportFromFileDlg.CommandOpenFileDialog", {}, true, false},
        {"LaserConnectToLaserRangefinder", "TLaserDistanceMeterSettingsDlg.Command", {}, true, false},
    };
    // A shifted key click of an earlier test leaves Qt's modifier state at
    // Shift; a plain key event sets it back, as the user's releasing it would.
    QTest::keyRelease(Fm.get(), Qt::Key_Shift);
    ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Calls.clear();
        // 23 is a marker: the handler either copies WorkMode to SavedWorkMode before the routine
        // runs, giving 23, or leaves the 0 set next to it. The value is read from the recorded
        // call, so saving too late counts as not saved.
        WorkMode = 23;
        SavedWorkMode = 0;
        Fm->Handler(QString::fromLatin1(c.item))();
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Routine, QString::fromLatin1(c.routine));
        EXPECT_EQ(Calls[0].Args, c.args);
        EXPECT_EQ(Calls[0].Working, c.working);
        EXPECT_EQ(Calls[0].SavedWorkMode, c.savesWorkMode ? 23 : 0);
        EXPECT_FALSE(Working);
        EXPECT_FALSE(CurrentKmd->FileChanged);
        // While a command runs, a click does nothing.
        Calls.clear();
        // The same handler with Working set. This also covers the two items that run outside the
        // bracket: they do not set Working but must respect it.
        Working = true;
        Fm->Handler(QString::fromLatin1(c.item))();
        Working = false;
        EXPECT_TRUE(Calls.empty());
    }
    // Shift at the click opens the background maps hidden.
    Calls.clear();
    ShiftDown = true;
    Fm->Handler(QStringLiteral("BackgroundMapOpen"))();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Args, QVariantList{false});
    // The statistics export computes without its dialog, then exports.
    Calls.clear();
    Fm->Handler(QStringLiteral("CourseExportStat"))();
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Routine, QStringLiteral("TCsStatDlg.Command"));
    EXPECT_EQ(Calls[0].Args, QVariantList{false});
    EXPECT_EQ(Calls[1].Routine, QStringLiteral("TCsStatDlg.ExportBtnClick"));
    // The items whose body is empty change nothing.
    Calls.clear();
    for (const char* n : {"MapRenumberSymbolsMenuItem", "MapConvertAreaOrLineObjectsToPointObjects",
                          "MapConvertTextToPointObjects", "MapConvertTextObjectsFromOemToUnicode", "MapRoutingMenuItem"})
        Fm->Handler(QString::fromLatin1(n))();
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(CurrentKmd->FileChanged);
}

TEST_F(FeatureMenuWindow, AFeatureMayRegisterTheItemsCommandItself)
{
    // Registered before the window, as the features do at start-up.
    Fm.reset();
    int ran = 0;
    // FeatureCommands is keyed by item name, not by routine name, and belongs to the process: it
    // outlives the windows, so the guard removes the entry in the end.
    Commands::FeatureCommands()[QStringLiteral("GpsImportFromFile")] = [&ran] { ++ran; };
    const auto restore = qScopeGuard([] { Commands::FeatureCommands().erase(QStringLiteral("GpsImportFromFile")); });
    Fm = std::make_unique<TMainFm>();
    Open();
    // Its neighbour's feature is left out for the test: that item stays disabled.
    const QString neighbour = QStringLiteral("TGPSImportFromGpsDlg.Command");
    auto& routines = FeatureMenus::Routines();
    // kept is an empty function if the neighbour had no routine, and the guard then puts nothing
    // back. An entry holding an empty function would still be found by its name.
    const auto kept = routines.find(neighbour) != routines.end() ? routines[neighbour] : FeatureMenus::TRoutine();
    routines.erase(neighbour);
    const auto putBack = qScopeGuard([&routines, neighbour, kept] {
        if (kept)
            routines[neighbour] = kept;
    });
    Opened("GpsMenu");
    EXPECT_TRUE(Item("GpsImportFromFile")->isEnabled());
    EXPECT_FALSE(Item("GpsImportDataFromGpsDevice")->isEnabled());
    // trigger goes through the action, so this also proves that the window connected the item to
    // the registered command and that one click runs it once.
    Item("GpsImportFromFile")->trigger();
    EXPECT_EQ(ran, 1);
    // Its own command stays when the window goes.
    for (int guard = 0; guard < 10 && !Fm->MdiArea()->subWindowList().isEmpty(); ++guard) {
        CurrentKmd->FileChanged = false;
        Fm->MdiArea()->subWindowList().front()->close();
        QCoreApplication::processEvents();
    }
    Fm.reset();
    EXPECT_TRUE(Commands::FeatureCommands().count(QStringLiteral("GpsImportFromFile")));
    // TearDown works on Fm, so a window must exist again when the test ends.
    Fm = std::make_unique<TMainFm>();
}

TEST_F(FeatureMenuWindow, ItemsWhoseFeatureIsNotThereChangeNothing)
{
    Open();
    CurrentKmd->FileChanged = false;
    const QString display = CurrentKmd->DisplayPar;
    int tried = 0;
    for (const FeatureMenus::TCommandRow& row : FeatureMenus::CommandRows()) {
        // Rows that have a routine are passed over, since running them here could open real
        // dialogs. Which rows are left depends on the features registered in the test program.
        if (!row.Routine || FeatureMenus::HasRoutine(QString::fromLatin1(row.Routine)))
            continue;
        SCOPED_TRACE(row.Item);
        ++tried;
        // The handler is called directly, as a click could not reach a disabled item. It must
        // return without a message, with the bracket closed and the map's state as it was.
        Fm->Handler(QString::fromLatin1(row.Item))();
        EXPECT_FALSE(Working);
        EXPECT_FALSE(CurrentKmd->FileChanged);
        EXPECT_EQ(CurrentKmd->DisplayPar, display);
    }
    // Fewer items are left as their features land; the loop must still try one.
    EXPECT_GT(tried, 0);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FeatureMenuWindow, DisplayFieldsAreStoredAndTheMapKeepsThem)
{
    Open();
    TKmd& kmd = *CurrentKmd;
    kmd.DisplayPar = QStringLiteral("Display");
    struct Case {
        const char* item;
        QChar field;
        const char* stored;
    };
    // Fields i and j count as shown when missing, so the first click switches them off and stores
    // 2; f and t start switched off and store 1.
    const Case cases[] = {
        {"SymbolShowUnsymbolizedObjects", QLatin1Char('i'), "2"},
        {"SymbolShowGraphicObjects", QLatin1Char('j'), "2"},
        // A missing field counts as false: the first click shows.
        {"SymbolShowSymbolFavorites", QLatin1Char('f'), "1"},
        {"SymbolShowSymbolTree", QLatin1Char('t'), "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Fm->Handler(QString::fromLatin1(c.item))();
        EXPECT_EQ(GetStrField(kmd.DisplayPar, c.field), QString::fromLatin1(c.stored));
    }
    Opened("SymbolMenu");
    EXPECT_FALSE(Item("SymbolShowUnsymbolizedObjects")->isChecked());
    EXPECT_FALSE(Item("SymbolShowGraphicObjects")->isChecked());
    // The second click on field j takes the stored 2 to 0, not to 1: its values differ from those
    // of f and t, so one rule for all fields would not do.
    Fm->Handler(QStringLiteral("SymbolShowGraphicObjects"))();
    EXPECT_EQ(GetStrField(kmd.DisplayPar, QLatin1Char('j')), QStringLiteral("0"));

    ASSERT_TRUE(Files::SaveFileWithName(Path));
    TKmd* reopened = nullptr;
    TKmd* const current = CurrentKmd;
    // The second copy is read on its own; the window's map stays current.
    const auto release = qScopeGuard([&reopened, current] {
        if (reopened) {
            reopened->Usage = 1;
            ReleaseMap(reopened);
        }
        SetCurrentKmd(current);
    });
    // A copy, so that the open map is not handed back.
    const QString copy = Folder.File(QStringLiteral("copy.kmd"));
    ASSERT_TRUE(QFile::copy(Path, copy));
    ASSERT_TRUE(OpenKmd(copy, copy, false, false, reopened, true));
    EXPECT_EQ(GetStrField(reopened->DisplayPar, QLatin1Char('i')), QStringLiteral("2"));
    EXPECT_EQ(GetStrField(reopened->DisplayPar, QLatin1Char('f')), QStringLiteral("1"));
}

TEST_F(FeatureMenuWindow, ViewSwitchesOfImagesMapAndBackgroundMaps)
{
    Open();
    TKmd& kmd = *CurrentKmd;
    // Status is a pair of bits, 1 for protected and 2 for hidden. The two clicks give 1 + 2 = 3,
    // and the later click on the first item takes away 1 and leaves 2.
    Fm->Handler(QStringLiteral("SymbolImageObjectsProtectedMenuItem"))();
    Fm->Handler(QStringLiteral("SymbolImageObjectsHiddenMenuItem"))();
    EXPECT_EQ(kmd.ImageObjects->Status, 3);
    Opened("SymbolMenu");
    EXPECT_TRUE(Item("SymbolImageObjectsProtectedMenuItem")->isChecked());
    EXPECT_TRUE(Item("SymbolImageObjectsHiddenMenuItem")->isChecked());
    Fm->Handler(QStringLiteral("SymbolImageObjectsProtectedMenuItem"))();
    EXPECT_EQ(kmd.ImageObjects->Status, 2);
    // No menu was opened since the click, so the handler itself has renewed the check mark.
    EXPECT_FALSE(Item("SymbolImageObjectsProtectedMenuItem")->isChecked());
    // The image objects' status is kept in the map.
    EXPECT_TRUE(kmd.FileChanged);

    // Cleared before the switch so that a set flag proves what this switch did and is not left
    // over from the one before.
    kmd.FileChanged = false;
    Fm->Handler(QStringLiteral("MapHide"))();
    EXPECT_TRUE(kmd.HideMap);
    EXPECT_TRUE(kmd.FileChanged);
    Opened("MapMenu");
    EXPECT_TRUE(Item("MapHide")->isChecked());
    kmd.FileChanged = false;
    Fm->Handler(QStringLiteral("BackgroundMapHideAll"))();
    EXPECT_TRUE(kmd.Bm->Hide);
    EXPECT_TRUE(kmd.FileChanged);
    Opened("BackgroundMapMenu");
    EXPECT_TRUE(Item("BackgroundMapHideAll")->isChecked());
    EXPECT_TRUE(Item("BackgroundMapHideAll")->isEnabled());   // hidden maps can be shown again
    // Busy: the view switches wait.
    Working = true;
    // A click that got through would turn HideMap off and take bit 2 from the status, so the
    // unchanged values below show that both were refused.
    Fm->Handler(QStringLiteral("MapHide"))();
    Fm->Handler(QStringLiteral("SymbolImageObjectsHiddenMenuItem"))();
    Working = false;
    EXPECT_TRUE(kmd.HideMap);
    EXPECT_EQ(kmd.ImageObjects->Status, 2);
}

TEST_F(FeatureMenuWindow, CoursePreviewResetOnlyInAPreviewAndReportsFailures)
{
    Open();
    FakeRoutines();
    QMenu* popup = FeatureMenus::CsPreviewPopUp();
    ASSERT_NE(popup, nullptr);
    Q_EMIT popup->aboutToShow();
    QAction* reset = popup->actions().value(0);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), s_Reset);
    TCs& cs = *CurrentKmd->Cs;
    struct Case {
        bool courseSetting, preview;
        size_t calls;
    };
    // Both flags are needed: with either one alone the reset calls nothing, and with both it calls
    // two routines inside the bracket. The case that makes calls stands last because the order of
    // those calls is checked after the loop.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 2}}) {
        SCOPED_TRACE(c.calls);
        cs.IsCourseSetting = c.courseSetting;
        cs.IsPreview = c.preview;
        Calls.clear();
        reset->trigger();
        ASSERT_EQ(Calls.size(), c.calls);
        for (const TCall& call : Calls)
            EXPECT_TRUE(call.Working);
    }
    EXPECT_EQ(Calls[0].Routine, QStringLiteral("TCs.ResetSelectedPreviewObjects"));
    EXPECT_EQ(Calls[1].Routine, QStringLiteral("UpdateCsPreview"));
    // The second step now fails, after the first one has run. The exception must stay inside the
    // click: the bracket closes and a single box names the command.
    FeatureMenus::Routines()[QStringLiteral("UpdateCsPreview")] = [](const QVariantList&) {
        throw std::runtime_error("no preview");
    };
    ZelkTest::ResetBoxes();
    reset->trigger();
    EXPECT_FALSE(Working);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("MainFm.CsPreviewResetClick")));
    cs.IsCourseSetting = cs.IsPreview = false;
}

}
