// What the File, View, Select, Object and Topology menus and the work pop-up
// show when they open, and the count of a saved selection's objects.
#include <gtest/gtest.h>

#include <cstring>

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QGroupBox>
#include <QDialog>
#include <QToolBar>
#include <QToolButton>
#include <QFile>

#include "shell/Commands.h"
#include "app/MainFm.h"
#include "shell/MenuState.h"
#include "shell/Toolbar.h"
#include "app/ui/ToolbarCustomizeDlg.h"
#include "course/Cs.h"
#include "document/ViewBookmarks.h"
#include "platform/PlatformModal.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "support/SymbolRecordBuilder.h"
#include "document/View.h"
#include "foundation/StringX.h"
#include "render/GraphSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace {

using MenuState::TMenuFacts;
using MenuState::TMenuState;

// The base for tests that need an open map: ten objects and a filled symbol list, with the other
// facts at the defaults of TMenuFacts. A test then changes just the facts it examines, so a new
// fact that an open map needs belongs here.
TMenuFacts MenuStateOpenMap()
{
    TMenuFacts f;
    f.MapOpen = true;
    f.ObjectCount = 10;
    f.SymbolListNotEmpty = true;
    return f;
}

// Returns the optional itself, not a plain bool. An item the menu function left undecided gives
// nullopt, which equals neither true nor false, so comparing with false also proves that the item
// was decided.
std::optional<bool> Enabled(const TMenuState& s, const char* item) { return s.Of(QString::fromLatin1(item)).Enabled; }

TEST(MenuStateFile, WhatIsEnabledWithoutAMapAndInTheSymbolEditor)
{
    struct Case {
        const char* what;
        bool mapOpen, symEditor, hist;
        std::vector<const char*> enabled;
    };
    // The names stand in the order in which the menu function lists its items, because the test
    // compares the two lists as sequences. An added item therefore has to go in at its place, not
    // at the end.
    const Case cases[] = {
        {"no map", false, false, true,
         {"FileNew", "FileNewMapWizardMenuItem", "FileNewCourseSettingProjectWizardMenuItem", "FileOpen",
          "FileOpenSampleMap", "FileExport", "FileExportZelkInternetMap", "FileExecuteXmlScript",
          "FileOpenRecentlyUsedZelkFiles"}},
        {"no map, no recent file", false, false, false,
         {"FileNew", "FileNewMapWizardMenuItem", "FileNewCourseSettingProjectWizardMenuItem", "FileOpen",
          "FileOpenSampleMap", "FileExport", "FileExportZelkInternetMap", "FileExecuteXmlScript"}},
        {"symbol editor", true, true, true,
         {"FileClose", "FileExport", "FileExportZelkInternetMap", "FileZelkSketchAppDataTransfer",
          "FileExecuteXmlScript"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMenuFacts f;
        f.MapOpen = c.mapOpen;
        f.SymEditor = c.symEditor;
        f.HistFileFirst = c.hist;
        const TMenuState s = MenuState::FileMenu(f);
        EXPECT_FALSE(s.DisableDirectItems);
        // Collects the enabled names in the order of their first appearance in Items. A name may
        // occur there more than once, so the state is asked through Of and a name already
        // collected is skipped. An item that is enabled unexpectedly fails the comparison just as
        // a missing one does.
        std::vector<QString> on, expected;
        for (const auto& [name, st] : s.Items)
            if (s.Of(name).Enabled.value_or(false) && std::find(on.begin(), on.end(), name) == on.end())
                on.push_back(name);
        for (const char* n : c.enabled)
            expected.push_back(QString::fromLatin1(n));
        EXPECT_EQ(on, expected);
        // Hidden although it is in the enabled list of the three cases: the two properties are
        // decided separately.
        EXPECT_EQ(s.Of(QStringLiteral("FileExportZelkInternetMap")).Visible, false);
        // No value means that the File menu leaves the enabled state of Exit as it finds it, with
        // or without a map.
        EXPECT_FALSE(s.Of(QStringLiteral("FileExitZelk")).Enabled.has_value());
    }
}

TEST(MenuStateView, BookmarksZoomChecksAndTheUserFactor)
{
    // create, manage, userChecked, twoChecked and shown are the expected results; bookmarks and
    // zoom are the input.
    struct Case {
        const char* what;
        int bookmarks;
        double zoom;
        bool create, manage, userChecked, twoChecked;
        int shown;
    };
    // With 64 bookmarks Create goes off while Manage stays on. With 70 the slots still end at 64,
    // so the last six bookmarks are not shown. The factor 2.0000001 is not equal to 2 and checks
    // neither of the two zoom items tested here.
    const Case cases[] = {
        {"no bookmarks", 0, 1, true, false, false, false, 0},
        {"64 bookmarks", 64, 10, false, true, true, false, 64},
        {"more than the menu holds", 70, 2, false, true, false, true, 64},
        {"a factor a hair off a preset checks none", 1, 2.0000001, true, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMenuFacts f = MenuStateOpenMap();
        // The number in the name is the index in the list, so the loop over the slots can work out
        // the caption it expects from i alone.
        for (int i = 0; i < c.bookmarks; ++i)
            f.Bookmarks << QStringLiteral("Mark %1").arg(i);
        f.Zoom = c.zoom;
        // This is the factor the user item offers, not the one in use. The two meet in the second
        // case, where the zoom is 10 as well and the item is checked.
        f.ViewZoomUserDefined = 10;
        const TMenuState s = MenuState::ViewMenu(f);
        EXPECT_EQ(Enabled(s, "ViewBookmarksCreate"), c.create);
        EXPECT_EQ(Enabled(s, "ViewBookmarksManage"), c.manage);
        EXPECT_EQ(s.Of(QStringLiteral("ViewZoomUserDefined")).Checked, c.userChecked);
        EXPECT_EQ(s.Of(QStringLiteral("View2X")).Checked, c.twoChecked);
        // The vector has its full length whatever the number of bookmarks; spare slots are hidden,
        // not left out. The check is fatal because the loop below relies on that size.
        ASSERT_EQ(s.BookmarkSlots.size(), size_t(MenuState::BookmarkSlotCount));
        int shown = 0;
        for (size_t i = 0; i < s.BookmarkSlots.size(); ++i) {
            const MenuState::TItemState& slot = s.BookmarkSlots[i];
            // A spare slot must also have an empty caption and be disabled, so that nothing of an
            // earlier bookmark stays in the item when the list gets shorter.
            if (!slot.Visible.value_or(false)) {
                EXPECT_EQ(slot.Caption, QString());
                EXPECT_EQ(slot.Enabled, false);
                continue;
            }
            ++shown;
            EXPECT_EQ(slot.Caption, QStringLiteral("Mark %1").arg(i));
            // The tag counts from zero, as the bookmark list does. The recent file slots further
            // down count from one.
            EXPECT_EQ(slot.Tag, int32_t(i));
        }
        EXPECT_EQ(shown, c.shown);
        // The caption names the user's factor of 10 in the four cases, though the current zoom
        // differs between them.
        EXPECT_EQ(s.Of(QStringLiteral("ViewZoomUserDefined")).Caption, s_ZoomUserDefined + QStringLiteral(" (10x)"));
        EXPECT_EQ(s.Of(QStringLiteral("ViewKeyLine")).Visible, false);
    }
}

// The facts are changed step by step on one object, so a later step still has what an earlier one
// set: the spot colours stay on until the end, and the course setting applies to the thematic map
// too.
TEST(MenuStateView, ModesHatchingAndWithoutAMap)
{
    TMenuFacts f = MenuStateOpenMap();
    f.ViewMode = 1;
    f.SpotColors = true;
    TMenuState s = MenuState::ViewMenu(f);
    EXPECT_EQ(s.ViewMode, 1);
    EXPECT_EQ(s.Of(QStringLiteral("ViewSpotColorMode")).Checked, true);
    EXPECT_EQ(Enabled(s, "ViewHatchAreas"), false);   // no hatching in the spot-colour view
    EXPECT_FALSE(s.SwitchOffHatching);

    // In a course setting project the item is hidden, and the result also asks the caller to
    // switch hatching off. In the spot-colour step above the item was just disabled and no such
    // request came.
    f.CourseSetting = true;
    f.ViewMode = 0;
    s = MenuState::ViewMenu(f);
    EXPECT_EQ(s.Of(QStringLiteral("ViewHatchAreas")).Visible, false);
    EXPECT_TRUE(s.SwitchOffHatching);

    f.ThematicMap = true;
    EXPECT_EQ(MenuState::ViewMenu(f).Of(QStringLiteral("ViewSpotColorMode")).Visible, false);

    // Without a map the result asks for the direct items to be disabled as a whole and gives no
    // view mode, but the caption with the user's factor is filled in all the same.
    TMenuFacts none;
    none.ViewZoomUserDefined = 10;
    s = MenuState::ViewMenu(none);
    EXPECT_TRUE(s.DisableDirectItems);
    EXPECT_FALSE(s.ViewMode.has_value());
    EXPECT_EQ(s.Of(QStringLiteral("ViewZoomUserDefined")).Caption, s_ZoomUserDefined + QStringLiteral(" (10x)"));
}

TEST(MenuStateSelect, ItemsFollowTheirButtonsAndQueries)
{
    // whole, next and save are the expected states: whole for Select All and Invert Selection
    // together, next for Select Next Object, save for Save Selection.
    struct Case {
        const char* what;
        bool symEditor, layout, preview;
        int32_t editObject, selected;
        bool whole, next, save;
    };
    // Next depends on an object being edited, not on the size of the selection: three selected
    // objects with edit index 0 leave it off. Save needs a selection and goes off in the symbol
    // editor and in layout editing, yet stays on in the course preview, where the other two are
    // off.
    const Case cases[] = {
        {"nothing selected", false, false, false, 0, 0, true, false, false},
        {"one object", false, false, false, 4, 1, true, true, true},
        {"three objects", false, false, false, 0, 3, true, false, true},
        {"symbol editor", true, false, false, 4, 1, false, true, false},
        {"layout editing", false, true, false, 4, 1, false, false, false},
        {"course preview", false, false, true, 4, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMenuFacts f = MenuStateOpenMap();
        f.SymEditor = c.symEditor;
        f.EditLayout = c.layout;
        f.Preview = c.preview;
        f.EditObjectIndex = c.editObject;
        f.SelectionCount = c.selected;
        // Just this one button is entered. Select and Edit Objects follows it and is on, while
        // Select Object and Edit Vertex, whose button has no entry in the facts, comes out as
        // false rather than undecided.
        f.Buttons[QStringLiteral("EditObjBtn")] = true;
        // This works on the facts, so it has to come after they are set and before SelectMenu
        // reads them.
        MenuState::AddSelectionQueries(f);
        const TMenuState s = MenuState::SelectMenu(f);
        EXPECT_EQ(Enabled(s, "SelectAll"), c.whole);
        EXPECT_EQ(Enabled(s, "SelectInvertSelection"), c.whole);
        EXPECT_EQ(Enabled(s, "SelectNextObject"), c.next);
        EXPECT_EQ(Enabled(s, "SelectSaveSelection"), c.save);
        EXPECT_EQ(Enabled(s, "SelectAndEditObjects"), true);
        EXPECT_EQ(Enabled(s, "SelectObjectAndEditVertex"), false);
        // These four stay hidden in each case. SelectGroup is among them because no groups are
        // given here.
        for (const char* hidden : {"SelectObjectbyObjectIndexMenuItem", "SelectObjectsWithInvalidGeometryMenuItem",
                                   "SelectLineTextObjectsWithTooShortLineMenuItem", "SelectGroup"})
            EXPECT_EQ(s.Of(QString::fromLatin1(hidden)).Visible, false) << hidden;
    }
}

TEST(MenuStateSelect, SavedSelectionsAndGroupsAreListed)
{
    TMenuFacts f = MenuStateOpenMap();
    // An entry holds the name, the number and the count of objects that exist. The one with count
    // 0 is dropped from the list, so Paths becomes the first and sole entry.
    f.Selections = {{QStringLiteral("Gone"), 1, 0}, {QStringLiteral("Paths"), 2, 3}};
    f.Groups = {{QStringLiteral("Houses"), 7}};
    MenuState::AddSelectionQueries(f);
    const TMenuState s = MenuState::SelectMenu(f);
    // Two spaces stand between name and count. The value 2 is the number of the saved selection,
    // not its place in the submenu, where it is first.
    const std::vector<MenuState::TEntry> reloads = {
        {QStringLiteral("Paths  (3 ") + s_Objects + QStringLiteral(")"), 2}};
    EXPECT_EQ(s.Rebuilt.at(QStringLiteral("SelectReloadSelection")), reloads);
    // A group is listed by its bare name, without a count, and keeps its own number 7 as the
    // value.
    EXPECT_EQ(s.Rebuilt.at(QStringLiteral("SelectGroup")), (std::vector<MenuState::TEntry>{{QStringLiteral("Houses"), 7}}));
    EXPECT_EQ(Enabled(s, "SelectReloadSelection"), true);
    EXPECT_EQ(Enabled(s, "SelectEditSelection"), true);

    // With no map open nothing is handed over for rebuilding, not even an empty list.
    TMenuFacts none;
    const TMenuState closed = MenuState::SelectMenu(none);
    EXPECT_TRUE(closed.DisableDirectItems);
    EXPECT_TRUE(closed.Rebuilt.empty());
}

TEST(MenuStateObject, CutObjectsFollowsItsThreeButtons)
{
    // cut is the expected state of Cut Objects, which is on as soon as one of the buttons is.
    struct Case {
        bool hole, area, line, cut;
    };
    const Case cases[] = {{false, false, false, false}, {true, false, false, true}, {false, false, true, true}};
    for (const Case& c : cases) {
        TMenuFacts f = MenuStateOpenMap();
        f.Buttons[QStringLiteral("CutHoleBtn")] = c.hole;
        f.Buttons[QStringLiteral("CutAreaBtn")] = c.area;
        f.Buttons[QStringLiteral("CutLineBtn")] = c.line;
        // Measure takes its state from this query. In the symbol editor it is off even though the
        // query still says true, as the second check of the loop shows.
        f.Queries[QStringLiteral("Measure.IsFunctionEnabled")] = true;
        const TMenuState s = MenuState::ObjectMenu(f);
        EXPECT_EQ(Enabled(s, "ObjectCutObjects"), c.cut);
        EXPECT_EQ(Enabled(s, "ObjectMeasure"), true);
        f.SymEditor = true;
        EXPECT_EQ(Enabled(MenuState::ObjectMenu(f), "ObjectMeasure"), false);
    }
    // Fresh facts have no selection, so Cut is off; two selected objects turn it on without any
    // button being involved.
    TMenuFacts f = MenuStateOpenMap();
    EXPECT_EQ(Enabled(MenuState::ObjectMenu(f), "ObjectCut"), false);
    f.SelectionCount = 2;
    EXPECT_EQ(Enabled(MenuState::ObjectMenu(f), "ObjectCut"), true);
    // Find and Replace Text is on whenever a map is open; Lengthen shows, always off.
    EXPECT_TRUE(MenuState::ObjectMenu(f).Of(QStringLiteral("ObjectFindReplaceText")).Visible.value_or(true));
    EXPECT_EQ(Enabled(MenuState::ObjectMenu(f), "ObjectFindReplaceText"), true);
    EXPECT_EQ(MenuState::TopologyMenu(f).Of(QStringLiteral("TopologyLengthenLineTextObjectsMenuItem")).Visible, true);
    EXPECT_EQ(Enabled(MenuState::TopologyMenu(f), "TopologyLengthenLineTextObjectsMenuItem"), false);
    // Join looks at the type of the edited object: with type 2 it is on, with type 3 it is off,
    // for the same object index.
    f.EditObjectIndex = 3;
    f.EditObjectType = 2;
    EXPECT_EQ(Enabled(MenuState::TopologyMenu(f), "TopologyJoinMenuItem"), true);
    f.EditObjectType = 3;
    EXPECT_EQ(Enabled(MenuState::TopologyMenu(f), "TopologyJoinMenuItem"), false);
    EXPECT_TRUE(MenuState::TopologyMenu(TMenuFacts()).DisableDirectItems);
}

TEST(MenuStateWorkPopUp, DrawItemFitsTheActiveSymbol)
{
    // lineModeAfter is nullopt where the pop-up asks for no change of the drawing method. caption
    // points at the language string itself and is null where no draw item is expected.
    struct Case {
        const char* what;
        int32_t workMode, lineMode, otp;
        bool drawShown;
        std::optional<int32_t> lineModeAfter;
        int32_t image;
        const QString* caption;
        bool editPoint, editObj;
    };
    // Method 14 fits the point symbol and stays; for the line symbol the result asks for 13
    // instead. Method 16 with an area symbol also turns into 13, but 52 is kept there. Work mode
    // 17 hides Edit Point, 18 hides Edit Object, and 13 shows both and hides the draw item.
    const Case cases[] = {
        {"point symbol keeps the multiple method", 17, 14, 1, true, std::nullopt, 12, &s_PointObject, false, true},
        {"line symbol turns multiple into the curve", 17, 14, 2, true, 13, 6, &s_CurveHint, false, true},
        {"area symbol and the stairway", 18, 16, 3, true, 13, 6, &s_CurveHint, true, false},
        {"fill bounded area fits an area", 18, 52, 3, true, std::nullopt, 130, &s_DrFillBoundedAreaHint, true, false},
        {"a drawing tool runs", 13, 13, 2, false, std::nullopt, 0, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMenuFacts f = MenuStateOpenMap();
        f.WorkMode = c.workMode;
        f.LineMode = c.lineMode;
        f.ActSymOtp = c.otp;
        f.OneSymbolSelected = true;
        const TMenuState s = MenuState::WorkPopUp(f);
        const MenuState::TItemState draw = s.Of(QStringLiteral("WorkDraw"));
        EXPECT_EQ(draw.Visible, c.drawShown);
        EXPECT_EQ(s.LineMode, c.lineModeAfter);
        // Caption and image are compared just for a shown item; in the last case the caption
        // pointer is null and must not be followed.
        if (c.drawShown) {
            EXPECT_EQ(draw.Image, c.image);
            EXPECT_EQ(draw.Caption, *c.caption);
        }
        EXPECT_EQ(s.Of(QStringLiteral("WorkEditPoint")).Visible, c.editPoint);
        EXPECT_EQ(s.Of(QStringLiteral("WorkEditObj")).Visible, c.editObj);
    }
}

TEST(MenuStateRecent, RecentFilesAndExportedDocuments)
{
    const QString folder = QStringLiteral("/maps/");
    // The limit for a full caption is tried from both sides. The folder has 6 characters and the
    // ending 4, so 54 letters give a path of 64 and 55 letters one of 65.
    const QString at64 = folder + QString(64 - folder.size() - 4, QLatin1Char('a')) + QStringLiteral(".kmd");
    const QString at65 = folder + QString(65 - folder.size() - 4, QLatin1Char('b')) + QStringLiteral(".kmd");
    ASSERT_EQ(at64.size(), 64);
    ASSERT_EQ(at65.size(), 65);
    // The empty entry stands before the missing file on purpose: slot 3 must keep its place and
    // not move up into the gap.
    const QStringList hist = {at64, at65, QString(), QStringLiteral("/gone.kmd")};
    // The test for existence is passed in, so these made-up paths need no files on the disk.
    auto exists = [](const QString& f) { return f != QLatin1String("/gone.kmd"); };
    const auto files = MenuState::RecentFiles(hist, exists);
    ASSERT_EQ(files.size(), size_t(MenuState::RecentSlotCount));
    // A path of 64 characters is shown whole behind its number. One character more and the folder
    // is replaced by dots, leaving the file name.
    EXPECT_EQ(files[0].Caption, QStringLiteral("1 ") + at64);
    EXPECT_EQ(files[1].Caption, QStringLiteral("2 .../") + at65.mid(folder.size()));
    // The tag is the number shown in the caption, counted from one.
    EXPECT_EQ(files[1].Tag, 2);
    // An empty entry hides its slot, while an entry whose file does not exist stays visible and is
    // disabled.
    EXPECT_EQ(files[2].Visible, false);
    EXPECT_EQ(files[3].Visible, true);
    EXPECT_EQ(files[3].Enabled, false);
    EXPECT_EQ(files[0].Enabled, true);
    for (size_t i = 4; i < files.size(); ++i)
        EXPECT_EQ(files[i].Visible, false) << i;

    // Three exported documents, oldest first in the list, newest first in the menu.
    const QStringList docs = {QStringLiteral("/a.pdf"), QStringLiteral("/gone.kmd"), QStringLiteral("/c.png")};
    // The list is turned round: /c.png, added last, comes first. These captions carry no number,
    // and the missing document keeps its place, disabled.
    const auto items = MenuState::RecentDocs(docs, exists);
    ASSERT_EQ(items.size(), size_t(MenuState::RecentSlotCount));
    EXPECT_EQ(items[0].Caption, QStringLiteral("/c.png"));
    EXPECT_EQ(items[1].Caption, QStringLiteral("/gone.kmd"));
    EXPECT_EQ(items[1].Enabled, false);
    EXPECT_EQ(items[2].Caption, QStringLiteral("/a.pdf"));
    for (size_t i = 3; i < items.size(); ++i)
        EXPECT_EQ(items[i].Visible, false) << i;
}

// --- On the main window, with a map made by the document code ---

class MenuWindow : public ::testing::Test {
protected:
    // AutoBackup is a setting of the whole process, so the old value is kept for TearDown. It is
    // turned off before the window is made, so that the window never runs with it on in these
    // tests.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedAutoBackup = AutoBackup;
        AutoBackup = false;
        Fm = std::make_unique<TMainFm>();
    }
    // The hook goes first, because it may refer to a local of the test body that has already
    // ended. The maps are closed while the window still exists, and AutoBackup comes back after
    // both are gone.
    void TearDown() override
    {
        MenuState::ReloadSelectionHook = nullptr;
        CloseMaps();
        Fm.reset();
        AutoBackup = SavedAutoBackup;
        ZelkTest::ResetBoxes();
    }
    void CloseMaps()
    {
        if (CurrentKmd)
            ObjectIteration::DeselectAllObjects();
        // The maps go with their windows, unsaved changes dropped.
        for (int guard = 0; guard < 10 && !Fm->MdiArea()->subWindowList().isEmpty(); ++guard) {
            // Cleared in each round, since another map can be the current one once a window has
            // closed. The loop stops after ten rounds, so a window that refuses to close cannot
            // hang the test.
            if (CurrentKmd)
                CurrentKmd->FileChanged = false;
            Fm->MdiArea()->subWindowList().front()->close();
            // Lets queued events run before the list of windows is read again.
            QCoreApplication::processEvents();
        }
    }
    // Goes the way of a real file: the map is written, opened through the document code and then
    // filled. It must end with MapIsOpen set, which the tests that call it build on.
    void Open()
    {
        const QString path = Folder.File(QStringLiteral("menus.kmd"));
        ASSERT_TRUE(WriteNewMapFile(path, false));
        ASSERT_TRUE(Files::GetFile(path));
        ASSERT_TRUE(MapIsOpen);
        // Makes four upright lines at x = 0, 25600, 51200 and 76800. The tests address them as
        // objects 1 to 4. LMain is a shared working object, so Init has to reset it before the
        // points of the next line are added.
        for (int i = 0; i < 4; ++i) {
            LMain.Init(symGraphicObject, otLine, 0, 0);
            LMain.AddPoint(TPoint{i * 25600, 0});
            LMain.AddPoint(TPoint{i * 25600, 25600});
            LMain.Col = 1;
            ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        }
    }
    // Sends the signal that Qt sends before it shows a menu, so the state is worked out and
    // applied to the items without anything appearing on the screen. A fatal check cannot be used
    // in a function that returns a value, hence the test for null; an unknown name yields nullptr.
    QMenu* Opened(const char* menu)
    {
        QMenu* m = Fm->Menu(QString::fromLatin1(menu));
        EXPECT_NE(m, nullptr);
        if (m)
            Q_EMIT m->aboutToShow();
        return m;
    }
    QAction* Item(const char* name) { return Fm->Action(QString::fromLatin1(name)); }

    // TearDown empties this. Members are destroyed in reverse order, so without that the folder
    // would go before the window.
    std::unique_ptr<TMainFm> Fm;
    ZelkTest::TTempFolder Folder;
    bool SavedAutoBackup = false;
};

TEST_F(MenuWindow, WithoutAMapEveryDirectItemIsDisabled)
{
    // The state is read from the real items after each opening, which covers the step from the
    // computed menu state to the actions.
    for (const char* menu : {"ViewMenu", "SelectMenu", "ObjectMenu", "TopologyMenu"}) {
        SCOPED_TRACE(menu);
        QMenu* m = Opened(menu);
        ASSERT_NE(m, nullptr);
        for (QAction* a : m->actions()) {
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
            }
        }
    }
    EXPECT_FALSE(Item("SelectGroup")->isVisible());
    EXPECT_TRUE(Item("ObjectFindReplaceText")->isVisible());
    // The File menu is not disabled as a whole: Save is off, but Open has to work without a map.
    Opened("FileMenu");
    EXPECT_FALSE(Item("FileSave")->isEnabled());
    EXPECT_TRUE(Item("FileOpen")->isEnabled());
    // Its feature is not built: its rule would enable it, it stays disabled.
    if (!Commands::FeatureCommands().count(QStringLiteral("FileExecuteXmlScript"))) {
        EXPECT_FALSE(Item("FileExecuteXmlScript")->isEnabled());
    }
}

TEST_F(MenuWindow, SelectMenuOfAnOpenMap)
{
    Open();
    // A record has three parts separated by tabs: the name, n with the number, and o with the
    // objects between semicolons. The map has four objects, so number 900 finds none and this
    // selection must not be listed.
    CurrentKmd->SelectionList.Add(QStringLiteral("Gone\tn1\to;900;"));
    // Objects 1, 3 and 4 exist, 77 lies beyond the last one and x is no number, which leaves the 3
    // seen in the caption below.
    CurrentKmd->SelectionList.Add(QStringLiteral("Three\tn2\to;1;3;4;77;x;"));
    Opened("SelectMenu");
    EXPECT_TRUE(Item("SelectAll")->isEnabled());
    EXPECT_TRUE(Item("SelectClearSelection")->isEnabled());
    EXPECT_FALSE(Item("SelectNextObject")->isEnabled());
    QAction* reload = Item("SelectReloadSelection");
    ASSERT_NE(reload->menu(), nullptr);
    // Fatal, because the next lines take the first entry of the list without looking again.
    ASSERT_EQ(reload->menu()->actions().size(), 1);
    EXPECT_EQ(reload->menu()->actions()[0]->text(), QStringLiteral("Three  (3 ") + s_Objects + QStringLiteral(")"));
    EXPECT_EQ(reload->menu()->actions()[0]->data().toInt(), 2);
    // The reload window is installed: the entries can be chosen.
    EXPECT_TRUE(reload->isEnabled());
    EXPECT_TRUE(reload->menu()->actions()[0]->isEnabled());

    // A second opening rebuilds, it does not add.
    std::vector<int32_t> reloaded;
    // Replaces the window that would open, so that the chosen number can be seen. TearDown takes
    // the hook away again.
    MenuState::ReloadSelectionHook = [&reloaded](int32_t n) { reloaded.push_back(n); };
    Opened("SelectMenu");
    ASSERT_EQ(reload->menu()->actions().size(), 1);
    reload->menu()->actions()[0]->trigger();
    EXPECT_EQ(reloaded, std::vector<int32_t>{2});

    // One selected object is enough to turn on Select Next Object, which was off at the first
    // opening.
    ObjectIteration::SelectSingleObject(2);
    Opened("SelectMenu");
    EXPECT_TRUE(Item("SelectNextObject")->isEnabled());
    EXPECT_FALSE(Item("SelectObjectbyObjectIndexMenuItem")->isVisible());
}

TEST_F(MenuWindow, ViewSwitchesToggleAndTheirStateIsShownAndStored)
{
    Open();
    // These two settings belong to the process and would reach later tests. The rulers and guides
    // belong to the view of this test's map and need no restoring.
    const bool antiAlias = AntiAlias, grid = ScreenGrid;
    const auto restore = qScopeGuard([=] {
        AntiAlias = antiAlias;
        ScreenGrid = grid;
    });
    Toolbar::UpdateToolBar();   // the commands registered after the window
    TView& view = *CurrentKmd->View;
    // state reads the switch at the moment of the call, through a function, because it changes
    // during the case. checked names the action that carries the check, which for the screen grid
    // is the toolbar button and not the menu item itself.
    struct Case {
        const char* item;
        std::function<bool()> state;
        const char* checked;
    };
    const Case cases[] = {
        {"ViewShowRulers", [&view] { return view.ShowRulers; }, "ViewShowRulers"},
        {"ViewRulerGuidesShow", [&view] { return view.ShowRulerGuides; }, "ViewRulerGuidesShow"},
        {"ViewAntiAliasing", [] { return AntiAlias; }, "ViewAntiAliasing"},
        {"ViewShowScreenGrid", [] { return ScreenGrid; }, "ShowScreenGridBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Starts from whatever the switch is at present. The first trigger must reverse it and the
        // second must bring it back, so the case does not depend on the defaults.
        const bool before = c.state();
        ASSERT_TRUE(Item(c.item)->isEnabled());
        Item(c.item)->trigger();
        EXPECT_EQ(c.state(), !before);
        // The check is read after an opening, when the computed state has been applied to the
        // items.
        Opened("ViewMenu");
        EXPECT_EQ(Item(c.checked)->isChecked(), !before);
        Item(c.item)->trigger();
        EXPECT_EQ(c.state(), before);
    }
    // The shown states travel with the map.
    view.ShowRulers = false;
    Item("ViewShowRulers")->trigger();
    // The last argument is the opposite of the expected value here and in the check below, so a
    // field that was not written cannot pass by its default.
    EXPECT_EQ(GetIntField(view.RulersPs, QLatin1Char('s'), 0), 1);
    // The toolbar button has to follow at once; no menu is opened in between.
    EXPECT_TRUE(Item("ShowRulersBtn")->isChecked());
    Item("ViewShowRulers")->trigger();
    EXPECT_EQ(GetIntField(view.RulersPs, QLatin1Char('s'), 1), 0);
    EXPECT_FALSE(Item("ShowRulersBtn")->isChecked());
}

TEST_F(MenuWindow, MobileToolbarLatchesAndSendsKeys)
{
    Open();
    Toolbar::UpdateToolBar();
    // Holds a key and true for a press or false for a release, in the order of sending.
    std::vector<std::pair<int, bool>> sent;
    // Stands in for the posting of input, so the events are recorded here and not delivered.
    // Events other than key presses and releases are ignored.
    Work::PostInputHook = [&sent](QWidget*, QEvent* e) {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            sent.emplace_back(static_cast<QKeyEvent*>(e)->key(), e->type() == QEvent::KeyPress);
    };
    // Declared after the list it protects and so run before the list is destroyed; the hook cannot
    // write into a dead vector. The three toggles are global and are cleared as well.
    const auto restore = qScopeGuard([] {
        Work::PostInputHook = nullptr;
        ShiftToggle = CtrlToggle = AltToggle = false;
    });
    ASSERT_TRUE(Item("MobileShiftBtn")->isEnabled());
    Item("MobileShiftBtn")->trigger();
    EXPECT_TRUE(ShiftToggle);
    EXPECT_TRUE(Toolbar::MobileShiftLatched);
    Item("MobileCtrlBtn")->trigger();
    EXPECT_TRUE(CtrlToggle);
    // The modifiers were pressed by their own buttons. F5 adds its press and release and then lets
    // go of the modifiers in the reverse order, Control before Shift. The comparison comes before
    // the buttons are clicked again, so both releases belong to the F5 click.
    Item("MobileF5Btn")->trigger();
    const std::vector<std::pair<int, bool>> expected = {{Qt::Key_Shift, true},   {Qt::Key_Control, true},
                                                        {Qt::Key_F5, true},      {Qt::Key_F5, false},
                                                        {Qt::Key_Control, false}, {Qt::Key_Shift, false}};
    EXPECT_EQ(sent, expected);
    Item("MobileShiftBtn")->trigger();
    Item("MobileCtrlBtn")->trigger();
    EXPECT_FALSE(ShiftToggle);
    EXPECT_FALSE(CtrlToggle);
    // Drops what the last clicks may have sent, so that the next check sees the Enter button
    // alone.
    sent.clear();
    Item("MobileEnterBtn")->trigger();
    // With no modifier latched there is one press and one release. The key is Key_Return, which Qt
    // keeps apart from Key_Enter of the keypad.
    EXPECT_EQ(sent, (std::vector<std::pair<int, bool>>{{Qt::Key_Return, true}, {Qt::Key_Return, false}}));
    Item("MobileAltBtn")->trigger();
    EXPECT_TRUE(AltToggle);
    Item("MobileAltBtn")->trigger();
    EXPECT_FALSE(AltToggle);
}

// What the menus show as they open, read from the items of the window.
TEST_F(MenuWindow, OpeningShowsTheStateOfTheDocument)
{
    Open();
    Toolbar::UpdateToolBar();
    TView& view = *CurrentKmd->View;
    const int32_t userZoom = ViewZoomUserDefined;
    // The editor flag is taken back even when a fatal check leaves the test early, so TearDown
    // closes the map with the flag off.
    const auto restore = qScopeGuard([userZoom] {
        ViewZoomUserDefined = userZoom;
        if (CurrentKmd)
            CurrentKmd->Symbols->SymEditor = false;
    });

    // The symbol editor leaves only what works on its object.
    CurrentKmd->Symbols->SymEditor = true;
    Opened("FileMenu");
    for (const char* n : {"FileNew", "FileOpen", "FileOpenSampleMap", "FileSave", "FileSaveAs", "FilePrint",
                          "FileImport", "FileCreateBackup", "FileSendFileByEmail", "FileExportEncryptedFile",
                          "FileOpenRecentlyUsedZelkFiles"})
        EXPECT_FALSE(Item(n)->isEnabled()) << n;
    EXPECT_TRUE(Item("FileClose")->isEnabled());
    Opened("ViewMenu");
    EXPECT_FALSE(Item("ViewBookmarks")->isEnabled());
    Opened("ObjectMenu");
    EXPECT_FALSE(Item("ObjectMeasure")->isEnabled());
    CurrentKmd->Symbols->SymEditor = false;

    // Bookmarks: none, then the 64 the menu holds, each listed once.
    QMenu* marks = Fm->Menu(QStringLiteral("ViewBookmarks"));
    ASSERT_NE(marks, nullptr);
    // Counts the visible entries of the submenu and takes off the two fixed commands, so hidden
    // spare slots do not count.
    auto shownEntries = [marks] {
        int shown = 0;
        for (QAction* a : marks->actions())
            shown += !a->isSeparator() && a->isVisible();
        return shown - 2;   // Create and Manage
    };
    Opened("ViewMenu");
    EXPECT_TRUE(Item("ViewBookmarksCreate")->isEnabled());
    EXPECT_FALSE(Item("ViewBookmarksManage")->isEnabled());
    EXPECT_EQ(shownEntries(), 0);
    // Fills the list to its limit. That switches Create off and uses the last slot.
    for (int i = 0; i < ViewBookmarks::MaxBookmarks; ++i)
        ASSERT_TRUE(ViewBookmarks::AddBookmarkToList(*CurrentKmd, QStringLiteral("Mark %1").arg(i), QString()));
    Opened("ViewMenu");
    EXPECT_FALSE(Item("ViewBookmarksCreate")->isEnabled());
    EXPECT_TRUE(Item("ViewBookmarksManage")->isEnabled());
    EXPECT_EQ(shownEntries(), 64);
    // Item names count from one and the marks from zero, so item 64 shows Mark 63. For the same
    // reason item 3 hands index 2 to the hook below.
    EXPECT_EQ(Item("ViewBookmark64")->text(), QStringLiteral("Mark 63"));
    // The installed hook is kept and put back right after the click, so the recorder is in place
    // for one action.
    const auto jump = MenuState::ViewBookmarkHook;
    std::vector<int32_t> jumped;
    MenuState::ViewBookmarkHook = [&jumped](int32_t index) { jumped.push_back(index); };
    Item("ViewBookmark3")->trigger();
    MenuState::ViewBookmarkHook = jump;
    EXPECT_EQ(jumped, std::vector<int32_t>{2});

    // Zoom checks compare the stored factor exactly.
    struct Zoom {
        double zoom;
        const char* checked;   // nullptr: none
    };
    // The factor is written straight into the view, so no zoom command can round it. 10 checks the
    // user's item because the user's factor is set to 10 below, and 2.0000001 must leave the
    // eleven items without a check.
    const Zoom zooms[] = {{10, "ViewZoomUserDefined"}, {2.0000001, nullptr}, {2, "View2X"}, {0.25, "View025X"}};
    ViewZoomUserDefined = 10;
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.zoom);
        view.Zoom = z.zoom;
        Opened("ViewMenu");
        // Goes through the whole list for each factor, which also proves that the check of the
        // factor before has been taken away.
        for (const char* n : {"ViewZoomUserDefined", "View01X", "View025X", "View05X", "View1X", "View2X", "View4X",
                              "View8X", "View16X", "View32X", "View64X"})
            EXPECT_EQ(Item(n)->isChecked(), z.checked && QLatin1String(z.checked) == QLatin1String(n)) << n;
    }
    EXPECT_EQ(Item("ViewZoomUserDefined")->text(), s_ZoomUserDefined + QStringLiteral(" (10x)"));

    // Cut Objects follows its three buttons as the toolbar left them.
    struct Cut {
        bool hole, area, line;
    };
    // The buttons are set by hand, without a toolbar update in between. In the last row Cut
    // Objects is on because of the first two buttons, while Cut Line, which follows its own button
    // alone, is off.
    for (const Cut& c : {Cut{false, false, false}, Cut{false, false, true}, Cut{true, true, false}}) {
        Item("CutHoleBtn")->setEnabled(c.hole);
        Item("CutAreaBtn")->setEnabled(c.area);
        Item("CutLineBtn")->setEnabled(c.line);
        Opened("ObjectMenu");
        EXPECT_EQ(Item("ObjectCutObjects")->isEnabled(), c.hole || c.area || c.line);
        EXPECT_EQ(Item("ObjectCutLine")->isEnabled(), c.line);
    }
}

TEST_F(MenuWindow, WorkPopUpOffersToDrawWithTheActiveSymbol)
{
    Open();
    // A point and a line symbol of the map's own.
    for (const auto& [otp, number] : {std::pair<uint8_t, int32_t>{otPoint, 101000}, {otLine, 201000}}) {
        // The record is built in memory, copied into a block of exactly its size from AllocSym,
        // checked and then added to the map. A return value equal to the symbol number shows that
        // it was taken.
        ZelkTest::TSymbolRecordBuilder b(otp, number);
        std::vector<uint8_t>& bytes = b.Finish();
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(CurrentKmd, sm), number);
    }
    TSymbols& symbols = *CurrentKmd->Symbols;
    auto* popup = Fm->findChild<QMenu*>(QStringLiteral("WorkPopUp"));
    ASSERT_NE(popup, nullptr);
    // Both are global and are changed by the cases and by the pop-up itself, so they are kept for
    // the guard. The guard also clears the active symbol, so that none is left chosen when the map
    // is closed.
    const int32_t mode = WorkMode, line = LineMode;
    const auto restore = qScopeGuard([mode, line, &symbols] {
        WorkMode = mode;
        LineMode = line;
        symbols.ActSym = nullptr;
        symbols.SymIndex = -1;
    });
    struct Case {
        const char* what;
        int32_t symbol;   // 0 none chosen
        int32_t workMode, lineMode;
        bool draw;
        const QString* caption;
        int32_t image, lineModeAfter;
        bool editPoint, editObj;
    };
    // The first two cases differ in the symbol alone: with the point symbol method 14 stays, with
    // the line symbol the opening turns it into 13. Without a symbol there is nothing to draw and
    // the item is hidden.
    const Case cases[] = {
        {"point symbol keeps the multiple method", 101000, 17, 14, true, &s_PointObject, 12, 14, false, true},
        {"line symbol turns it into the curve", 201000, 17, 14, true, &s_CurveHint, 6, 13, false, true},
        {"a drawing tool runs", 201000, 13, 13, false, nullptr, 0, 13, true, true},
        {"no symbol chosen", 0, 18, 13, false, nullptr, 0, 13, true, false},
    };
    // Captions that tell the cases apart, whatever language is loaded.
    const QString point = s_PointObject, curve = s_CurveHint;
    const auto strings = qScopeGuard([point, curve] {
        s_PointObject = point;
        s_CurveHint = curve;
    });
    // The cases hold pointers to these strings, so they see the new texts although the table was
    // set up before.
    s_PointObject = QStringLiteral("Point object");
    s_CurveHint = QStringLiteral("Curve");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The active symbol and its index have to agree. The index follows the order in which the
        // two symbols were added: 0 for the point, 1 for the line, and -1 when none is chosen.
        symbols.ActSym = c.symbol ? symbols.FindSymbol(c.symbol) : nullptr;
        symbols.SymIndex = c.symbol ? (c.symbol == 101000 ? 0 : 1) : -1;
        WorkMode = c.workMode;
        LineMode = c.lineMode;
        // The pop-up is not opened through the helper, since it was found as a child of the
        // window, so its signal is sent here.
        Q_EMIT popup->aboutToShow();
        EXPECT_EQ(Item("WorkDraw")->isVisible(), c.draw);
        if (c.draw) {
            EXPECT_EQ(Item("WorkDraw")->text(), *c.caption);
            EXPECT_EQ(Item("WorkDraw")->property("ImageIndex").toInt(), c.image);
        }
        // Here the global itself is read: opening the pop-up must carry out the change that the
        // computed state asks for.
        EXPECT_EQ(LineMode, c.lineModeAfter);
        EXPECT_EQ(Item("WorkEditPoint")->isVisible(), c.editPoint);
        EXPECT_EQ(Item("WorkEditObj")->isVisible(), c.editObj);
    }
}

TEST_F(MenuWindow, RecentFilesAndExportedDocumentsInTheirSubmenus)
{
    // A copy of the whole history, since the test empties and refills the user's list.
    QString kept[MenuState::RecentSlotCount];
    std::copy(std::begin(Cfg.HistFile), std::end(Cfg.HistFile), kept);
    // Closing the map lists it again: the list comes back after that.
    const auto restore = qScopeGuard([this, &kept] {
        CloseMaps();
        std::copy(std::begin(kept), std::end(kept), Cfg.HistFile);
    });
    const QString map = Folder.File(QStringLiteral("recent.kmd"));
    ASSERT_TRUE(WriteNewMapFile(map, false));
    // Leaves three kinds of entry to try: an existing file in slot 0, an empty slot 1 and a
    // missing file in slot 2.
    std::fill(std::begin(Cfg.HistFile), std::end(Cfg.HistFile), QString());
    Cfg.HistFile[0] = map;
    Cfg.HistFile[2] = Folder.File(QStringLiteral("gone.kmd"));
    Opened("FileMenu");
    ASSERT_TRUE(Item("FileOpenRecentlyUsedZelkFiles")->isEnabled());
    QMenu* recent = Item("FileOpenRecentlyUsedZelkFiles")->menu();
    ASSERT_NE(recent, nullptr);
    // The submenu gets its entries by its own signal; opening the File menu decides whether it can
    // be reached.
    Q_EMIT recent->aboutToShow();
    const QList<QAction*> files = recent->actions();
    // The number of entries is fixed. Empty ones are present but hidden, so the index in the list
    // is the index in the history.
    ASSERT_EQ(files.size(), MenuState::RecentSlotCount);
    EXPECT_EQ(files[0]->text(), MenuState::RecentFileCaption(1, map));
    EXPECT_TRUE(files[0]->isVisible());
    EXPECT_TRUE(files[0]->isEnabled());
    EXPECT_FALSE(files[1]->isVisible());
    EXPECT_TRUE(files[2]->isVisible());
    EXPECT_FALSE(files[2]->isEnabled());
    // Really opens the map. The second half needs that, since the list of exported documents
    // belongs to the current map.
    files[0]->trigger();
    ASSERT_TRUE(MapIsOpen);
    EXPECT_EQ(CurrentKmd->FileName, map);

    // Three exported documents, newest first below Delete List and the separator.
    const QString a = Folder.File(QStringLiteral("a.pdf")), b = Folder.File(QStringLiteral("b.png")),
                  c = Folder.File(QStringLiteral("c.tif"));
    // Creates the first and the last document but not b, which must then be shown disabled between
    // the two.
    for (const QString& f : {a, c}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CurrentKmd->RecentDocsList.Add(a);
    CurrentKmd->RecentDocsList.Add(b);
    CurrentKmd->RecentDocsList.Add(c);
    Opened("FileMenu");
    EXPECT_TRUE(Item("FileOpenRecentlyExportedDocuments")->isEnabled());
    QMenu* docs = Fm->Menu(QStringLiteral("FileOpenRecentlyExportedDocuments"));
    ASSERT_NE(docs, nullptr);
    Q_EMIT docs->aboutToShow();
    const QList<QAction*> items = docs->actions();
    // The two fixed entries come first, so the documents start at index 2, with c, the last one
    // added.
    ASSERT_EQ(items.size(), 2 + MenuState::RecentSlotCount);
    EXPECT_EQ(items[2]->text(), c);
    EXPECT_EQ(items[3]->text(), b);
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_EQ(items[4]->text(), a);
    EXPECT_TRUE(items[4]->isEnabled());
    for (qsizetype i = 5; i < items.size(); ++i)
        EXPECT_FALSE(items[i]->isVisible()) << i;
    // Catches the path so that no document is opened by another program, and is put back after the
    // one click.
    const auto open = MenuState::OpenRecentDocHook;
    QStringList opened;
    MenuState::OpenRecentDocHook = [&opened](const QString& f) { opened << f; };
    items[2]->trigger();
    MenuState::OpenRecentDocHook = open;
    EXPECT_EQ(opened, QStringList{c});
    CurrentKmd->RecentDocsList.Clear();
}

// A dispatcher that counts the frame's steps and passes them on.
class TCountingDispatcher : public TToolDispatcher {
public:
    explicit TCountingDispatcher(TToolDispatcher& inner) : Inner(inner) {}
    void CloseWorkMode() override { ++Closed, Inner.CloseWorkMode(); }
    void InitWorkMode() override { ++Started, Inner.InitWorkMode(); }
    void SetWorking() override { ++Brackets, Inner.SetWorking(); }
    void ReleaseWorking() override { Inner.ReleaseWorking(); }
    void DeselectAllObjects() override { Inner.DeselectAllObjects(); }
    TToolDispatcher& Inner;
    int Closed = 0, Started = 0, Brackets = 0;
};

TEST_F(MenuWindow, CommandsRunInTheirFrames)
{
    Open();
    Toolbar::UpdateToolBar();
    // What the checks at the end of the test expect: one bracket and no closing call for C,
    // neither for V, and no bracket but at least one closing call for T.
    enum class TFrame { C, V, T };
    struct Case {
        const char* item;
        const char* feature;   // the fake put in its place; nullptr: the item's own action
        TFrame frame;
        bool shift;
        int32_t workModeAfter;   // -1: unchanged
    };
    // The button and its feature can have different names, as for ZoomOutBtn. Rows without a
    // feature run the item's own action and are judged by the counters and the work mode. The two
    // rows for FillBtn differ in Shift alone, which must end in wmMoveParallel.
    const Case cases[] = {
        {"FileSave", "FileSave", TFrame::C, false, -1},
        {"SelectAll", "SelectAll", TFrame::C, false, -1},
        {"SelectObjectsWithInvalidGeometryMenuItem", nullptr, TFrame::C, false, -1},
        {"TopologyLengthenLineTextObjectsMenuItem", nullptr, TFrame::C, false, -1},
        {"ViewKeyLine", "ViewKeyLine", TFrame::V, false, -1},
        {"ViewZoomIn", "ViewZoomIn", TFrame::V, false, -1},
        {"ZoomOutBtn", "ViewZoomOut", TFrame::V, false, -1},
        {"ScZoomNext", "ScZoomNext", TFrame::V, false, -1},
        {"ObjectInsertGlyphs", nullptr, TFrame::V, false, -1},
        {"ObjectFindReplaceText", nullptr, TFrame::T, false, wmSelectObjectAndEditVertex},
        {"FillBtn", "ObjectFillMakeBorderDuplicateIdentically", TFrame::C, false, -1},
        {"FillBtn", "ObjectFillMakeBorderDuplicateIdentically", TFrame::C, true, wmMoveParallel},
    };
    // A reference to the table the window's commands use, so fakes entered here take effect at
    // once. The copy below brings the whole table back, including entries the test adds.
    auto& features = Commands::FeatureCommands();
    const auto keptFeatures = features;
    TToolDispatcher& inner = Dispatcher();
    const int32_t mode = WorkMode;
    const bool shift = ShiftDown;
    const auto restore = qScopeGuard([&] {
        features = keptFeatures;
        SetDispatcher(&inner);
        Painting = false;
        WorkMode = mode;
        ShiftDown = shift;
    });
    // Clipboard items go to the text being typed, outside any bracket.
    {
        int cut = 0;
        features[QStringLiteral("ObjectCut")] = [&cut] { ++cut; };
        TCountingDispatcher counting(inner);
        SetDispatcher(&counting);
        // While text is being typed, Cut must reach neither the feature nor the dispatcher. The
        // same handler called again with the flag off runs the fake once.
        WrTextActive = true;
        Fm->Handler(QStringLiteral("ObjectCut"))();
        WrTextActive = false;
        SetDispatcher(&inner);
        EXPECT_EQ(cut, 0);
        EXPECT_EQ(counting.Brackets, 0);
        Fm->Handler(QStringLiteral("ObjectCut"))();
        EXPECT_EQ(cut, 1);
    }
    // Exit waits for the running command to end.
    Painting = true;
    Fm->Handler(QStringLiteral("FileExitZelk"))();
    Painting = false;
    EXPECT_TRUE(MapIsOpen);
    EXPECT_FALSE(Fm->MdiArea()->subWindowList().isEmpty());

    ObjectIteration::SelectSingleObject(2);
    // The whole table runs twice: first with nothing going on, then with Painting set, when no
    // command may start.
    for (const bool busy : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (busy ? " busy" : "") + (c.shift ? " shift" : ""));
            int ran = 0;
            bool workingInside = false;
            if (c.feature)
                features[QString::fromLatin1(c.feature)] = [&] {
                    ++ran;
                    // Read inside the command, because the bracket is closed again by the time the
                    // handler returns.
                    workingInside = Working;
                };
            // Set anew for each row, as some rows change the work mode and the next would start
            // from the wrong one.
            WorkMode = wmSelectAndEditObjects;
            ShiftDown = c.shift;
            TCountingDispatcher counting(inner);
            SetDispatcher(&counting);
            Painting = busy;
            Fm->Handler(QString::fromLatin1(c.item))();
            Painting = false;
            SetDispatcher(&inner);
            if (busy) {
                // A refused command leaves no trace: the fake has not run, the dispatcher has
                // counted nothing and the mode is the same, even for the rows that change it
                // otherwise.
                EXPECT_EQ(ran, 0);
                EXPECT_EQ(counting.Brackets + counting.Closed + counting.Started, 0);
                EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
                continue;
            }
            if (c.feature) {
                EXPECT_EQ(ran, 1);
            }
            // A row without a fake cannot look inside, so the flag stays false there and the check
            // expects just that.
            EXPECT_EQ(workingInside, c.feature && c.frame == TFrame::C);
            // Frame C ends the running tool in its bracket, a tool frame itself; a view frame leaves it running.
            EXPECT_EQ(counting.Brackets, c.frame == TFrame::C ? 1 : 0);
            EXPECT_EQ(counting.Closed > 0, c.frame == TFrame::T);
            // A row with -1 must end in the mode it began with.
            EXPECT_EQ(WorkMode, c.workModeAfter < 0 ? wmSelectAndEditObjects : c.workModeAfter);
        }
    }
}

// A zoom item at the zoom the map has, and Pan, start the pan tool on top of the running one.
TEST_F(MenuWindow, ZoomToTheCurrentFactorStartsPanning)
{
    Open();
    TView& view = *CurrentKmd->View;
    for (const char* item : {"View2X", "ViewPan", "PanBtn"}) {
        SCOPED_TRACE(item);
        // Makes View2X ask for the factor the map already has. The two Pan items are not tied to
        // the factor.
        view.Zoom = 2;
        const int32_t running = ActTool;
        // Tool 1 is the pan tool, so a start from it would prove nothing.
        ASSERT_NE(running, 1);
        Fm->Handler(QString::fromLatin1(item))();
        EXPECT_EQ(view.Zoom, 2);
        EXPECT_EQ(ActTool, 1);
        EXPECT_EQ(View::ViewToolState, 0);
        // The running tool is remembered while panning. Closing the pan mode must bring it back,
        // which also gives the next item the same start.
        EXPECT_EQ(View::ViewToolPreviousTool, running);
        View::PanModeClose();
        EXPECT_EQ(ActTool, running);
    }
}

TEST_F(MenuWindow, ShortcutItemsLiveInAHiddenMenuAndReachTheirKeys)
{
    QMenu* shortcuts = Fm->Menu(QStringLiteral("ShortcutMenu"));
    ASSERT_NE(shortcuts, nullptr);
    // A menu is hidden through its action; its items keep their own visibility.
    EXPECT_FALSE(shortcuts->menuAction()->isVisible());
    for (QAction* a : Fm->Menu(QStringLiteral("HelpMenu"))->actions())
        EXPECT_FALSE(a->objectName().startsWith(QLatin1String("Sc")) ||
                     a->objectName().startsWith(QLatin1String("Drawing")))
            << a->objectName().toStdString();
    // Names and order are compared as a whole, so an item that is added, missing or moved fails.
    QMenu* course = Fm->Menu(QStringLiteral("DrawingAddCsObject"));
    ASSERT_NE(course, nullptr);
    QStringList names;
    for (QAction* a : course->actions())
        names << a->objectName();
    EXPECT_EQ(names, QString::fromLatin1("DrawingAddStart,DrawingAddControl,DrawingAddFinish,DrawingAddMapIssuePoint,"
                                         "DrawingAddMarkedRoute,DrawingAddOutOfBoundsArea,DrawingAddOutOfBoundsBoundary,"
                                         "DrawingAddCrossingPoint,DrawingAddForbiddenRoute,DrawingAddFirstAid,"
                                         "DrawingAddRefreshmentPoint,DrawingAddControlDescription,DrawingAddCourseTitle")
                         .split(QLatin1Char(',')));
    // The window carries them, so their keys work while the menu stays hidden.
    for (const char* n : {"ScPanLocked", "DrawingCurve", "DrawingAddCourseTitle", "SmartCopyMenuItem"})
        EXPECT_TRUE(Fm->actions().contains(Item(n))) << n;

    // The two out-of-bounds items carry the captions their names say.
    const QString area = s_AddOutOfBoundsAreaHint, boundary = s_AddOutOfBoundsBoundaryHint;
    const auto strings = qScopeGuard([area, boundary] {
        s_AddOutOfBoundsAreaHint = area;
        s_AddOutOfBoundsBoundaryHint = boundary;
    });
    // Two texts that cannot be mixed up replace the loaded ones. LoadMainMenuStrings then writes
    // them to the items, so swapped captions would show in any language.
    s_AddOutOfBoundsAreaHint = QStringLiteral("Area of it");
    s_AddOutOfBoundsBoundaryHint = QStringLiteral("Boundary of it");
    Fm->LoadMainMenuStrings();
    EXPECT_EQ(Item("DrawingAddOutOfBoundsArea")->text(), QStringLiteral("Area of it"));
    EXPECT_EQ(Item("DrawingAddOutOfBoundsBoundary")->text(), QStringLiteral("Boundary of it"));

    // Each course-object item picks the symbol of its own name.
    Open();
    const auto select = Commands::SelectSymbolByNumberHook;
    const int32_t mode = WorkMode, line = LineMode;
    const auto hooks = qScopeGuard([select, mode, line] {
        Commands::SelectSymbolByNumberHook = select;
        WorkMode = mode;
        LineMode = line;
    });
    std::vector<int32_t> picked;
    // Records the number in place of selecting a symbol, so the map needs no symbols with these
    // numbers.
    Commands::SelectSymbolByNumberHook = [&picked](int32_t n) { picked.push_back(n); };
    Fm->Handler(QStringLiteral("DrawingAddOutOfBoundsArea"))();
    Fm->Handler(QStringLiteral("DrawingAddOutOfBoundsBoundary"))();
    Fm->Handler(QStringLiteral("DrawingAddCourseTitle"))();
    const TCsSymbolNumbers& numbers = CurrentKmd->Cs->SymbolNumbers;
    // The expected numbers are read from the open map and not written out, so the check holds for
    // whatever numbers it uses.
    EXPECT_EQ(picked, (std::vector<int32_t>{numbers.OutOfBoundsArea, numbers.OutOfBoundsBoundary, numbers.CourseTitle}));
    // Were the two numbers equal, the check above could not tell swapped items apart.
    EXPECT_NE(numbers.OutOfBoundsArea, numbers.OutOfBoundsBoundary);
}

TEST_F(MenuWindow, ButtonsReadShiftAtThePressAndToolbarsOfferTheirChoice)
{
    Open();
    const bool shift = ShiftDown;
    // The answerer set further down refers to a local of the loop, so the usual ones are installed
    // again before the test ends.
    const auto restore = qScopeGuard([shift] {
        ShiftDown = shift;
        ZelkTest::InstallInterfaceAnswerers();
    });
    // Finds the first toolbar that shows the button and sends it a press without a release. The
    // click is never completed, so what changes ShiftDown is the press itself. Returns false when
    // no toolbar has the button.
    auto press = [this](const char* button, Qt::KeyboardModifiers modifiers) {
        for (QToolBar* bar : Fm->findChildren<QToolBar*>())
            if (auto* w = qobject_cast<QToolButton*>(bar->widgetForAction(Item(button)))) {
                QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                              Qt::LeftButton, modifiers);
                QCoreApplication::sendEvent(w, &e);
                return true;
            }
        return false;
    };
    // The second press goes without Shift, so a button that merely sets the flag and never clears
    // it fails.
    for (const char* n : {"FindBtn", "ToCurveBtn", "SmoothBtn"}) {
        SCOPED_TRACE(n);
        ShiftDown = false;
        ASSERT_TRUE(press(n, Qt::ShiftModifier));
        EXPECT_TRUE(ShiftDown);
        press(n, Qt::NoModifier);
        EXPECT_FALSE(ShiftDown);
    }
    // This button does not read Shift: the flag stays false although the key is held.
    ShiftDown = false;
    press("ZoomInBtn", Qt::ShiftModifier);
    EXPECT_FALSE(ShiftDown);

    // Customize... opens the choice of buttons of that toolbar alone.
    const std::pair<const char*, const char*> bars[] = {{"Zelk2018StandardToolBar", "StandardToolbarGroup"},
                                                        {"Zelk2018MobileToolbar", "MobileToolbarGroup"},
                                                        {"Zelk2018NumericKeypadToolbar", ""},
                                                        {"Zelk2018NumericToolbar", nullptr},
                                                        {"ZELK2018SketchLayerToolbar", nullptr}};
    for (const auto& [name, group] : bars) {
        SCOPED_TRACE(name);
        QToolBar* bar = Fm->ToolBarNamed(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr);
        // The menu is made for each call and belongs to the caller, who deletes it here through
        // the pointer.
        std::unique_ptr<QMenu> menu(Fm->ToolbarContextMenu(bar));
        QAction* customize = menu->findChild<QAction*>(QStringLiteral("ToolbarCustomize"));
        ASSERT_EQ(customize != nullptr, group != nullptr);
        if (!customize)
            continue;
        EXPECT_EQ(customize->text(), s_Customize + QStringLiteral("..."));
        QStringList shown;
        // Answers the dialog while it is running and notes the groups on offer. isHidden is asked
        // because isVisible is false for a box whose dialog is not on the screen. Rejected closes
        // the dialog without accepting a choice.
        Platform::SetModalAnswerer([&shown](QDialog& d) {
            for (const auto& [n, box] : static_cast<TToolbarCustomizeDlg&>(d).Groups)
                if (!box->isHidden())
                    shown << n;
            return int(QDialog::Rejected);
        });
        customize->trigger();
        EXPECT_EQ(shown.size(), *group ? 1 : 5);
        if (*group) {
            EXPECT_EQ(shown.value(0), QString::fromLatin1(group));
        }
    }
}

TEST(SavedSelectionCount, CountsTheObjectsThatStillExist)
{
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("count.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    // The map is opened without a main window; the counting needs the document alone, made current
    // by hand.
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(path, path, false, false, kmd, true));
    SetCurrentKmd(kmd);
    // The map stops being the current one before it is released, so CurrentKmd never points at a
    // map that is gone.
    const auto close = qScopeGuard([kmd]() mutable {
        SetCurrentKmd(nullptr);
        kmd->Usage = 1;
        ReleaseMap(kmd);
    });
    for (int i = 0; i < 5; ++i) {
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.AddPoint(TPoint{0, 0});
        LMain.AddPoint(TPoint{25600, i * 25600});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
    }
    // The states are written directly: object 3 is hidden and object 5 is deleted but kept for
    // undo. They decide the second case, where 3 counts and 5 does not.
    kmd->Entry(3)->Status = isHidden;
    kmd->Entry(5)->Status = isDeletedForUndo;
    struct Case {
        const char* what;
        const char* list;
        uint32_t count;
    };
    // Valid numbers run from 1 to 5. In the third case 0 and 6 lie just outside, 4294967295 is the
    // largest 32-bit value, 99999999999 does not fit into 32 bits and x is no number; none may be
    // counted or wrap round to an object.
    const Case cases[] = {
        {"plain", ";1;2;", 2},
        {"hidden counts, deleted does not", ";3;5;", 1},
        {"past the last object, zero and words", ";0;6;4294967295;99999999999;x;", 0},
        {"empty pieces", ";;1;;", 1},
        {"no list", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is built anew for each case. Selection 1 stays the same and gives 4, since
        // object 3 is hidden and still counts.
        kmd->SelectionList.Clear();
        kmd->SelectionList.Add(QStringLiteral("Other\tn1\to;1;2;3;4;"));
        kmd->SelectionList.Add(QStringLiteral("Mine\tn2\to") + QString::fromLatin1(c.list));
        // A second selection of the same number is never counted.
        kmd->SelectionList.Add(QStringLiteral("Mine again\tn2\to;1;"));
        // The first selection with the number decides, even when its list is empty: the last case
        // gives 0 although the second record of that number holds an object.
        EXPECT_EQ(SelectionSys::GetNumberOfObjects(2), c.count);
        // The menu's count of all at once reads the objects through a table of its own.
        const std::vector<uint32_t> all{4, c.count, 0, c.count};
        // The answers come in the order of the question. Selection 3 does not exist and gives 0,
        // and 2, asked twice, is answered twice.
        EXPECT_EQ(SelectionSys::GetNumberOfObjectsOfEach({1, 2, 3, 2}), all);
    }
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(3), 0u);
    kmd->SelectionList.Clear();
}

TEST(SavedSelectionCount, CountsOfAllAtOnceAgreeAtWordAndBlockEdges)
{
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("counts.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(path, path, false, false, kmd, true));
    SetCurrentKmd(kmd);
    // The selections are cleared and the map is no longer current when it is released.
    const auto close = qScopeGuard([kmd]() mutable {
        kmd->SelectionList.Clear();
        SetCurrentKmd(nullptr);
        kmd->Usage = 1;
        ReleaseMap(kmd);
    });
    // 300 objects are enough to reach past number 256, where the edges tried below lie.
    for (int i = 0; i < 300; ++i) {
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.AddPoint(TPoint{0, 0});
        LMain.AddPoint(TPoint{25600, i * 256});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
    }
    // Objects at the edges of 64-bit words and of the first index block.
    for (const uint32_t l : {63u, 64u, 128u, 256u, 257u})
        kmd->Entry(l)->Status = isDeletedForUndo;
    // Hidden objects count, so 65 stays in while its neighbours 63 and 64, deleted above, drop
    // out.
    kmd->Entry(65)->Status = isHidden;
    // Of the 13 numbers, 63, 64, 128, 256 and 257 are deleted and 301 is past the end. That leaves
    // 1, 65, 127, 129, 255, 258 and 300, the 7 expected below.
    kmd->SelectionList.Add(QStringLiteral("Edges\tn1\to;1;63;64;65;127;128;129;255;256;257;258;300;301;"));
    // Names the objects 1 to 300 once each. Less the five deleted ones that makes 295.
    kmd->SelectionList.Add(QStringLiteral("All\tn2\to;") + [] {
        QString o;
        for (int l = 1; l <= 300; ++l)
            o += QString::number(l) + QLatin1Char(';');
        return o;
    }());
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(1), 7u);
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(2), 295u);
    const std::vector<uint32_t> all{7, 295, 0};
    // The count of several selections at once must agree with the single counts above; the unknown
    // number 7 gives 0.
    EXPECT_EQ(SelectionSys::GetNumberOfObjectsOfEach({1, 2, 7}), all);
}

}
