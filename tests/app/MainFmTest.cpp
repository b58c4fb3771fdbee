/*
 * Drives the main window from the outside: most tests build a real TMainFm, then trigger its
 * actions, call its handlers or send it Qt events, and read back the result. Much of what they
 * read is global, such as the command registries, MapIsOpen, WorkMode, CurrentKmd and the stored
 * settings. That state outlives the window, so tests put values back by hand and the order of
 * setup, window and restore matters. Where the window's end is under test, an inner block makes
 * the destructor run before the last checks. Qt needs its application object to exist before a
 * TMainFm is built.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>

#include "shell/Commands.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "shell/MenuState.h"
#include "background/BackgroundMapSys.h"
#include "background/RasterTemplate.h"
#include "shell/Config.h"
#include "document/Kmd.h"
#include "platform/PlatformFolders.h"
#include "document/View.h"
#include "support/TestSupport.h"
#include "shell/ShortCut.h"
#include "shell/Toolbar.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "platform/PlatformRegistry.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "tools/MarkPens.h"
#include "app/MainFm.h"
#include "app/DragAndDropFiles.h"
#include "exchange/ConvertLayers.h"
#include "exchange/ImpShape.h"
#include "shell/FeatureMenus.h"
#include "platform/ui/PlatformDocking.h"
#include "shell/MainMenuTable.h"
#include "shell/RegistryZelk.h"
#include "languages/Strings.h"
#include "document/WorkState.h"

namespace {

// Loaded rasters are shared by all open maps and live as long as the main
// window: it frees both caches with every raster still in them.
TEST(MainFm, TheRasterCachesEndWithTheWindow) {
    {
        TMainFm fm;
        // The keys are only names here; no raster is read from disk. The map entry owns the raster
        // through its unique_ptr, so an empty map afterwards means the raster is freed too.
        LoadedRasterList()[QStringLiteral("/maps/base.bmp")] = std::make_unique<TRaster>();
        RasterTemplate::LoadedRasterTemplateList()[QStringLiteral("/maps/template.tif")] = std::make_unique<TRaster>();
    }
    EXPECT_TRUE(LoadedRasterList().empty());
    EXPECT_TRUE(RasterTemplate::LoadedRasterTemplateList().empty());
}

// Walks the menu table row by row and compares it with the actions the window built from it.
// SCOPED_TRACE adds the item's name to a failure, since the loop's own lines look the same for
// each row.
TEST(MainFm, EveryMenuItemHasCaptionAndHandler) {
    TMainFm fm;
    ASSERT_FALSE(fm.MenuItems().empty());
    for (const MainMenu::TMenuRow& r : MainMenu::Rows()) {
        SCOPED_TRACE(r.Item);
        const QString name = QString::fromLatin1(r.Item);
        ASSERT_NE(fm.Action(name), nullptr);
        // A row that opens a submenu has nothing to run, so a handler is demanded only from the
        // rows without one.
        if (!fm.Menu(name)) {
            EXPECT_TRUE(bool(fm.Handler(name)));
        }
        // An empty Button string marks a row without a tool button; the test reads its first
        // character, so the pointer itself must not be null.
        if (*r.Button) {
            ASSERT_NE(fm.Action(QString::fromLatin1(r.Button)), nullptr);
            EXPECT_TRUE(bool(fm.Handler(QString::fromLatin1(r.Button))));
        }
    }
    EXPECT_EQ(fm.findChildren<QToolBar*>().size(), 8);
}

// An item whose feature has not registered its command shows disabled, with
// its tool button; it comes alive once the feature is there.
TEST(MainFm, ItemsOfFeaturesNotBuiltShowDisabled) {
    // These are references to the live registries, so the erasing below acts on what the window
    // uses. The two copies taken next are by value and hold the state to return to.
    auto& features = Commands::FeatureCommands();
    auto& own = Commands::OwnFrameCommands();
    const auto kept = features;
    const auto keptOwn = own;
    {
        TMainFm fm;
        // File > New and Help > ZELK Blog are built and install themselves:
        // taken away again here.
        features.erase(QStringLiteral("FileNew"));
        features.erase(QStringLiteral("HelpZelkBlogMenuItem"));
        // This item has an entry in both registries, so it must leave both before it counts as not
        // built.
        own.erase(QStringLiteral("HelpZelkBlogMenuItem"));
        // The enabled states are read only after this call, which is repeated after each change to
        // the registries.
        Toolbar::UpdateToolBar();
        EXPECT_FALSE(fm.Action(QStringLiteral("FileNew"))->isEnabled());
        EXPECT_FALSE(fm.Action(QStringLiteral("NewBtn"))->isEnabled());
        EXPECT_FALSE(fm.Action(QStringLiteral("HelpZelkBlogMenuItem"))->isEnabled());
        EXPECT_TRUE(fm.Action(QStringLiteral("FileExitZelk"))->isEnabled());

        int opened = 0;
        features[QStringLiteral("FileNew")] = [&opened] { ++opened; };
        Toolbar::UpdateToolBar();
        EXPECT_TRUE(fm.Action(QStringLiteral("FileNew"))->isEnabled());
        EXPECT_TRUE(fm.Action(QStringLiteral("NewBtn"))->isEnabled());
        EXPECT_FALSE(fm.Action(QStringLiteral("HelpZelkBlogMenuItem"))->isEnabled());
        // Qt ignores trigger() on a disabled action, so the count of 1 confirms both that the item
        // is enabled and that the newly registered command is the one that runs.
        fm.Action(QStringLiteral("FileNew"))->trigger();
        EXPECT_EQ(opened, 1);
    }
    // Restored after the window is gone, so that changes made by its teardown are overwritten as
    // well. This also drops the FileNew lambda, which refers to a local counter that no longer
    // exists.
    features = kept;
    own = keptOwn;
}

// A key reaches an item without its menu opening: the item's state is set
// first, so a command the menu shows greyed does not run by its key.
TEST(MainFm, AKeyRunsOnlyWhatTheMenuWouldAllow) {
    auto& features = Commands::FeatureCommands();
    const auto kept = features;
    {
        TMainFm fm;
        ASSERT_FALSE(MapIsOpen);
        int saved = 0, made = 0;
        features[QStringLiteral("FileSave")] = [&saved] { ++saved; };
        features[QStringLiteral("FileNew")] = [&made] { ++made; };
        Toolbar::UpdateToolBar();
        // The action is still enabled although no map is open, because its state has not been
        // worked out yet. The trigger must first work it out: save is not called, and the action
        // is left disabled.
        QAction* save = fm.Action(QStringLiteral("FileSave"));
        ASSERT_TRUE(save->isEnabled());   // as left before any menu opened
        save->trigger();
        EXPECT_EQ(saved, 0);
        EXPECT_FALSE(save->isEnabled());
        // The counterpart: New is allowed without a map, so the same check lets it through and
        // made becomes 1.
        fm.Action(QStringLiteral("FileNew"))->trigger();
        EXPECT_EQ(made, 1);
    }
    features = kept;
}

// The building and outline commands are there once the window stands, with
// their tool buttons and the queries that enable them.
TEST(MainFm, TheBuildingCommandsAreInstalled) {
    TMainFm fm;
    // Menu items and tool buttons are separate keys in the same registry, so both names are looked
    // up.
    for (const char* item : {"TopologyRectifyObjectsMenuItem", "TopologyGeneralizeBuildingsMenuItem",
                             "GeneralizeBuildingsBtn", "TopologySmoothMenuItem", "SmoothBtn", "ObjectChangeToPolyline",
                             "ToPolylineBtn", "TopologyDirectAreaObjectsCcwMenuItem"})
        EXPECT_TRUE(Commands::FeatureCommands().count(QString::fromLatin1(item))) << item;
    // The queries live in a registry of their own, keyed by dialog and function name. A command
    // could be registered while its query is absent, hence the second loop.
    for (const char* query : {"TRectifyObjectsDlg.IsFunctionEnabled", "TGeneralizeBuildingsDlg.IsFunctionEnabled",
                              "TSmoothObjectsDlg.IsFunctionEnabled", "BezierToPolyline.IsFunctionEnabled",
                              "TDirectAreaObjectsCcwDlg.IsFunctionEnabled"})
        EXPECT_TRUE(MenuState::FeatureQueries().count(QString::fromLatin1(query))) << query;
}

// File > ZELK Sketch App Data Exchange, and the define-extent tool's way back to it.
TEST(MainFm, TheSketchAppExchangeIsInstalled) {
    TMainFm fm;
    EXPECT_TRUE(Commands::FeatureCommands().count(QStringLiteral("FileZelkSketchAppDataTransfer")));
    // Tests only that the hook is set. It is not called, as that would reopen the exchange.
    EXPECT_TRUE(bool(DefineExtent::Hooks().ReopenSketchAppDataTransfer));
}

// File > Import, the Shapefile drop and the layer conversion are there
// once the window stands, and gone with it.
TEST(MainFm, TheImportCommandsAreInstalled) {
    {
        TMainFm fm;
        EXPECT_TRUE(Commands::FeatureCommands().count(QStringLiteral("FileImport")));
        // The enabled state counts only while a map is open; without one this line passes whatever
        // the state is.
        EXPECT_TRUE(fm.Action(QStringLiteral("FileImport"))->isEnabled() || !MapIsOpen);
        EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TConvertLayerDlg.Command")));
        EXPECT_TRUE(bool(DragAndDropFiles::Targets().ImportShape));
        EXPECT_TRUE(bool(ImpShape::DialogHook));
        EXPECT_TRUE(bool(ConvertLayer::DialogHook));
    }
    // The hooks are globals that outlast the window, so its end has to empty them or a later
    // caller would find them still set.
    EXPECT_FALSE(bool(DragAndDropFiles::Targets().ImportShape));
    EXPECT_FALSE(bool(ImpShape::DialogHook));
}

// The caption is changed before the window is built and the texts are then loaded explicitly. From
// "New" the menu item gets "New..." and its button the tip "New (Ctrl+N)": the ellipsis and the
// key are added on loading and are not part of the string.
TEST(MainFm, MenuTextsFromStrings) {
    const QString oldNew = s_FileNew;
    s_FileNew = QStringLiteral("New");
    TMainFm fm;
    fm.LoadMainMenuStrings();
    EXPECT_EQ(fm.Action(QStringLiteral("FileNew"))->text(), QStringLiteral("New..."));
    EXPECT_EQ(fm.Action(QStringLiteral("NewBtn"))->toolTip(), QStringLiteral("New (Ctrl+N)"));
    EXPECT_EQ(MenuText::HelpContext(fm.Action(QStringLiteral("NewBtn"))), 1105);
    // A tool of the hidden shortcut menu: no key, no parentheses, until it gets one.
    QAction* curve = fm.Action(QStringLiteral("CurveBtn"));
    EXPECT_FALSE(curve->toolTip().contains(QLatin1Char('(')));
    // The key is set on the menu item, not on the button. The button's tip takes it over from its
    // item when the texts are loaded again.
    fm.Action(QStringLiteral("DrawingCurve"))->setShortcut(QKeySequence(QStringLiteral("F2")));
    fm.LoadMainMenuStrings();
    EXPECT_TRUE(curve->toolTip().endsWith(QStringLiteral(" (F2)")));
    s_FileNew = oldNew;
}

// Starts from mode 17 so that the change to 18 can only come from the click. The checked states
// are tested along with WorkMode because Qt flips a checkable action by itself when it is
// triggered: a refused click must leave both buttons looking as they did before.
TEST(MainFm, ToolButtonStartsToolAndPressesIt) {
    TMainFm fm;
    MapIsOpen = true;
    WorkMode = 17;
    fm.Action(QStringLiteral("EditObjBtn"))->trigger();
    EXPECT_EQ(WorkMode, 18);
    EXPECT_TRUE(fm.Action(QStringLiteral("EditObjBtn"))->isChecked());
    EXPECT_FALSE(fm.Action(QStringLiteral("EditPointBtn"))->isChecked());
    // While busy a click changes nothing.
    Working = true;
    fm.Action(QStringLiteral("EditPointBtn"))->trigger();
    EXPECT_EQ(WorkMode, 18);
    EXPECT_FALSE(fm.Action(QStringLiteral("EditPointBtn"))->isChecked());
    EXPECT_TRUE(fm.Action(QStringLiteral("EditObjBtn"))->isChecked());
    Working = false;
    MapIsOpen = false;
}

// ButtonWidth96 is static, so no window is needed. The table pairs near neighbours to show that
// the width follows the button: F10 gets 26 but F9 only 20, and NumMMBtn gets 26 but NumMBtn 18.
TEST(MainFm, ButtonWidthsAtDesignDensity) {
    struct Case { const char* Button; const char* Bar; bool Caption; int Width; };
    const Case cases[] = {
        {"CurveBtn", "Zelk2018EditAndDrawingToolbar", false, 24},
        {"MobileShiftBtn", "Zelk2018MobileToolbar", true, 32},
        {"MobileBackspaceBtn", "Zelk2018MobileToolbar", true, 60},
        {"MobileF10Btn", "Zelk2018MobileToolbar", true, 26},
        {"MobileF9Btn", "Zelk2018MobileToolbar", true, 20},
        {"NumMMBtn", "Zelk2018NumericToolbar", true, 26},   // names compare without case
        {"NumMBtn", "Zelk2018NumericToolbar", true, 18},
        {"NumKeypad7Btn", "Zelk2018NumericKeypadToolbar", true, 15},
        {"NumNextBtn", "Zelk2018NumericToolbar", true, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        EXPECT_EQ(TMainFm::ButtonWidth96(QString::fromLatin1(c.Button), QString::fromLatin1(c.Bar), c.Caption), c.Width);
    }
}

// A bar that is still on the desktop keeps its place; the others are stacked from a common start.
// That start is x = 40 + 100 = 140 and y = 20 + 60 + 200 = 280, and the next lost bar lands 32
// lower, at 312. The bar that stays between them in the list takes no slot in the stack. For the
// last bar 1890 + 20 = 1910 is still less than 1920, so it is not moved.
TEST(MainFm, FloatingToolbarsOffTheDesktopComeBackOneBelowTheOther) {
    const QRect desktop(0, 0, 1920, 1080);
    const std::vector<QRect> bars = {
        QRect(2500, 300, 200, 30),   // on a screen that is gone
        QRect(100, 100, 200, 30),    // on the desktop: stays
        QRect(-900, 50, 200, 30),    // gone too
        QRect(1890, 10, 200, 30),    // its left corner, moved in by 20, is still inside
    };
    const auto places = TMainFm::FloatingToolbarPlaces(desktop, QPoint(40, 20), 60, bars, 16, 20, 100, 200);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], QPoint(140, 280));
    EXPECT_EQ(places[1], QPoint(100, 100));
    EXPECT_EQ(places[2], QPoint(140, 312));
    EXPECT_EQ(places[3], QPoint(1890, 10));
}

TEST(MainFm, ShownWindowSizesItsButtonsAndOpensStartupFilesOnce) {
    int startups = 0;
    // The hook counts instead of opening files. It holds a reference to a local, so it has to be
    // cleared before the test ends.
    Commands::InitFilesHook = [&startups] { ++startups; };
    Config::GetVersionCaption();   // as the start-up does
    TMainFm fm;
    fm.show();
    EXPECT_TRUE(fm.windowTitle().startsWith(QStringLiteral("ZELK ") + VersionText));
    // The same version as the title of every message box.
    EXPECT_TRUE(fm.windowTitle().contains(GetZelkVersion())) << fm.windowTitle().toStdString();
    EXPECT_TRUE(GetProgramTitle().contains(GetZelkVersion()));
    // No map: the right site holds nothing and is hidden.
    EXPECT_FALSE(fm.ZELKMainFMDockmanager->SiteShowing());
    EXPECT_EQ(fm.ZELKMainFMDockmanager->SitePanelCount(), 0);
    // Several rounds of painting and event handling give the start-up step the chance to run
    // again; the count must still be 1 after them.
    for (int i = 0; i < 5; ++i) {
        fm.repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(startups, 1);
    Commands::InitFilesHook = nullptr;

    // A toolbar docked at the left turns its wide buttons upright.
    QToolBar* mobile = fm.ToolBarNamed(QStringLiteral("Zelk2018MobileToolbar"));
    fm.addToolBar(Qt::LeftToolBarArea, mobile);
    mobile->show();
    // The sizes are worked out by this call from the area the bar is docked in, so it is repeated
    // after each move. The shift button's width of 32 becomes its height at the left, giving 24 x
    // 32, and turns back to 32 x 24 at the top.
    fm.UpdateToolbarControlsByDpiAndState(mobile);
    const QWidget* shift = mobile->widgetForAction(fm.Action(QStringLiteral("MobileShiftBtn")));
    EXPECT_EQ(shift->size(), QSize(24, 32));
    fm.addToolBar(Qt::TopToolBarArea, mobile);
    fm.UpdateToolbarControlsByDpiAndState(mobile);
    EXPECT_EQ(shift->size(), QSize(32, 24));
    QToolBar* drawing = fm.ToolBarNamed(QStringLiteral("Zelk2018EditAndDrawingToolbar"));
    EXPECT_EQ(drawing->widgetForAction(fm.Action(QStringLiteral("CurveBtn")))->size(), QSize(24, 24));
    fm.hide();
}

TEST(MainFm, ViewModesOfTheCurrentDocument) {
    TMainFm fm;
    TKmd kmd;
    // The handlers find the document through this global, which here points to a local. It must be
    // cleared before the test ends: kmd is declared after fm and so is destroyed first, while the
    // window still exists.
    CurrentKmd = &kmd;
    MapIsOpen = true;
    TView& view = *kmd.View;
    // Calls the handler directly instead of triggering the action, so a refusal below comes from
    // the handler and not from Qt skipping a disabled action.
    auto run = [&fm](const char* handler) { fm.Handler(QString::fromLatin1(handler))(); };

    // Without spot colours the spot-colour mode is refused.
    run("ViewSpotColorMode");
    EXPECT_EQ(view.ViewMode, 0);
    // A refused switch must not mark the document as changed; the successful switches further down
    // do.
    EXPECT_FALSE(kmd.FileChanged);

    // Spot colours hide the hatching; back in normal mode it returns.
    kmd.SpotColorList.Add(QStringLiteral("Purple"));
    // Set to true first, so that the later return to normal mode has a value to bring back. The
    // handler has to remember it while spot colours are shown.
    view.HatchAreas = true;
    run("ViewSpotColorMode");
    EXPECT_EQ(view.ViewMode, 1);
    EXPECT_FALSE(view.HatchAreas);
    EXPECT_TRUE(fm.Action(QStringLiteral("ViewSpotColorMode"))->isChecked());
    run("ViewNormalMode");
    EXPECT_EQ(view.ViewMode, 0);
    EXPECT_TRUE(view.HatchAreas);
    EXPECT_TRUE(kmd.FileChanged);

    // Draft modes show the slider; the loop goes round through the modes it holds.
    run("ViewDraftModeFavorites");
    EXPECT_EQ(view.ViewMode, 3);
    EXPECT_TRUE(fm.Action(QStringLiteral("DraftSliderB"))->isVisible());
    // With 15 the step from mode 3 goes round to mode 0, which also hides the slider. With 1 the
    // step from mode 0 ends at mode 0 again.
    ViewModeLoop = 15;
    run("ScViewModeLoop");
    EXPECT_EQ(view.ViewMode, 0);
    EXPECT_FALSE(fm.Action(QStringLiteral("DraftSliderB"))->isVisible());
    ViewModeLoop = 1;
    run("ScViewModeLoop");
    EXPECT_EQ(view.ViewMode, 0);

    // While a command runs nothing switches.
    Working = true;
    run("ViewDraftMode");
    EXPECT_EQ(view.ViewMode, 0);
    Working = false;
    ViewModeLoop = 15;
    CurrentKmd = nullptr;
    MapIsOpen = false;
}

TEST(MainFm, RefusesSizesBelowTheToolbarsAndDock) {
    TMainFm fm;
    // With the right site hidden, its width cannot raise the minimum. Each refused size is too
    // small in one direction only, 79 wide or 119 high, so the two limits are tested apart from
    // each other.
    fm.ZELKMainFMDockmanager->SetSiteShowing(false);
    EXPECT_TRUE(fm.FormCanResize(800, 600));
    EXPECT_FALSE(fm.FormCanResize(79, 600));
    EXPECT_FALSE(fm.FormCanResize(800, 119));
}

TEST(MainFm, HelpKeyOpensTheTopicOfBoxButtonOrWindow) {
    std::vector<QUrl> opened;
    // Replaces the opener, so that help requests are collected here and no page is opened. The
    // lambda refers to the local list, which is why the opener is reset at the end.
    Help::SetOpener([&opened](const QUrl& u) { opened.push_back(u); });
    TMainFm fm;
    fm.SetHelpContext(0);
    EXPECT_EQ(fm.HelpRequest(), 0);
    fm.SetHelpContext(1174);
    EXPECT_EQ(fm.HelpRequest(), 1174);
    // Hovering a button makes its topic the window's.
    fm.LoadMainMenuStrings();
    fm.Action(QStringLiteral("NewBtn"))->hover();
    EXPECT_EQ(fm.HelpContext(), 1105);
    // Entering a keypad button or the mobile toolbar gives their topics; other buttons give their own.
    QEvent enter(QEvent::Enter);
    QToolBar* keypad = fm.ToolBarNamed(QStringLiteral("Zelk2018NumericKeypadToolbar"));
    QCoreApplication::sendEvent(keypad->widgetForAction(fm.Action(QStringLiteral("NumKeypad7Btn"))), &enter);
    EXPECT_EQ(fm.HelpContext(), 1014);
    QToolBar* standard = fm.ToolBarNamed(QStringLiteral("Zelk2018StandardToolBar"));
    // Goes back from the keypad's 1014 to the button's own 1105, which shows that entering
    // replaces the topic left by the previous button.
    QCoreApplication::sendEvent(standard->widgetForAction(fm.Action(QStringLiteral("NewBtn"))), &enter);
    EXPECT_EQ(fm.HelpContext(), 1105);
    QCoreApplication::sendEvent(fm.ToolBarNamed(QStringLiteral("Zelk2018MobileToolbar")), &enter);
    EXPECT_EQ(fm.HelpContext(), 1015);
    // An open message box with a topic goes first.
    MessageBoxHelpContext = 1333;
    EXPECT_EQ(fm.HelpRequest(), 1333);
    MessageBoxHelpContext = 0;
    Help::SetOpener(nullptr);
}

TEST(MainFm, CutCopyPasteKeysComeAndGo) {
    TMainFm fm;
    // The call takes no window; it reaches the actions of the one that exists, so fm must be built
    // first. Setting the keys again after deleting them must work too.
    ShortCut::SetCutCopyPasteShortCuts();
    EXPECT_EQ(fm.Action(QStringLiteral("ObjectCopy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    ShortCut::DeleteCutCopyPasteShortCuts();
    EXPECT_TRUE(fm.Action(QStringLiteral("ObjectPaste"))->shortcut().isEmpty());
    ShortCut::SetCutCopyPasteShortCuts();
    EXPECT_EQ(fm.Action(QStringLiteral("ObjectCut"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
}

TEST(MainFm, ClosingStoresSettingsAndToolbarPositions) {
    {
        TMainFm fm;
        fm.addToolBar(Qt::BottomToolBarArea, fm.ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")));
        AutoJoin = !AutoJoin;
        // The event is sent directly, so the close handling runs without the window ever having
        // been shown.
        QCloseEvent close;
        QCoreApplication::sendEvent(&fm, &close);
    }
    const bool stored = AutoJoin;
    // Flipped once more so that memory and stored settings differ. If AutoJoin began as false,
    // true is stored and memory goes back to false; finding true after the next window is built
    // proves that it was read from the settings.
    AutoJoin = !AutoJoin;
    TMainFm again;
    EXPECT_EQ(AutoJoin, stored);
    EXPECT_EQ(again.toolBarArea(again.ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar"))), Qt::BottomToolBarArea);

    // Forgotten positions are forgotten also after the next close.
    Toolbar::ResetToolbarPositions(false);
    // Closing normally writes the toolbar positions, as the first half of the test relies on.
    // After a reset this close must leave the key absent.
    QCloseEvent close;
    QCoreApplication::sendEvent(&again, &close);
    Platform::TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(Toolbar::ToolbarPositionsKey()));
    // The flag is global, so it is cleared to keep this reset from carrying over into later tests.
    Toolbar::ToolbarPositionsReset = false;
}

TEST(MainFm, CreationTakesTheColourOfObjectsWithoutSymbol) {
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryZelk::ProgramKey() + QStringLiteral("\\Preferences"), true));
        // The colour is packed into one integer with cyan in the lowest byte (0xFF = 255) and
        // black in the highest (0x40 = 64). It has to be stored before the window is built,
        // because creation is what reads it.
        reg.WriteInteger(QStringLiteral("ColorUnsymbolizedObjects"), 0x400000FF);   // cyan 255, black 64
    }
    {
        TMainFm fm;
        EXPECT_EQ(GraphSys::InvalidSymbolColor.cyan, 255);
        EXPECT_EQ(GraphSys::InvalidSymbolColor.magenta, 0);
        EXPECT_EQ(GraphSys::InvalidSymbolColor.black, 64);
    }
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegistryZelk::ProgramKey() + QStringLiteral("\\Preferences"), false));
    // Both the stored value and the colour in memory outlive the window, so each is put back
    // separately.
    reg.DeleteValue(QStringLiteral("ColorUnsymbolizedObjects"));
    RegistryZelk::ResetSettingsToDefaults();
    GraphSys::InvalidSymbolColor = TCmyk{0, 255, 255, 0};
}

// Closing deletes the work files of the open documents but no map; the end
// frees the documents and fonts and deletes the program's scratch files.
TEST(MainFm, ClosingDeletesTheTemporaryWorkFilesButNoMap) {
    ZelkTest::TTempFolder folder;
    const QString mapName = folder.File(QStringLiteral("forest.kmd"));
    // ASSERT_TRUE returns from the function it stands in, so a failure here leaves the lambda but
    // not the test. The file is closed when f goes out of scope.
    auto touch = [](const QString& name) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(mapName);
    const QDir temp(Platform::TempFolder());
    ASSERT_TRUE(temp.mkpath(QStringLiteral("ZELK_Update")));
    const QStringList scratch = {QStringLiteral("zelkundo.tmp"), QStringLiteral("track.gpx"),
                                 QStringLiteral("ZELK_Update/setup.exe"), QStringLiteral("ZelkRouting0000.gpx"),
                                 QStringLiteral("ZelkRouting0001.gpx")};
    // These resemble the scratch files on purpose: one shares the .tmp ending, the other the
    // update folder. Deleting by extension or clearing the whole folder would take them too.
    const QStringList kept = {QStringLiteral("notes.tmp"), QStringLiteral("ZELK_Update/readme.txt")};
    for (const QString& name : scratch + kept)
        touch(temp.filePath(name));
    // Created with plain new and never deleted here: once they are in OpenDocumentList, the
    // window's end frees them.
    auto* first = new TKmd;
    auto* second = new TKmd;
    auto* inPlace = new TKmd;
    ASSERT_TRUE(CreateWorkFile(first->WorkFile));
    ASSERT_TRUE(CreateWorkFile(second->WorkFile));
    // This document has no temporary copy; its work file is the map itself, opened read-only.
    // Closing must tell it apart from the other two, or it would delete the user's map.
    ASSERT_TRUE(inPlace->WorkFile.OpenReadOnly(mapName));
    inPlace->FileName = mapName;
    const QString work1 = first->WorkFile.FileName(), work2 = second->WorkFile.FileName();
    OpenDocumentList() = {{QStringLiteral("a"), first}, {QStringLiteral("b"), second}, {QStringLiteral("c"), inPlace}};
    SetCurrentKmd(second);
    {
        TMainFm fm;
        QCloseEvent close;
        QCoreApplication::sendEvent(&fm, &close);
        EXPECT_FALSE(QFileInfo::exists(work1));
        EXPECT_FALSE(QFileInfo::exists(work2));
        EXPECT_TRUE(QFileInfo::exists(mapName));
        // The close event deletes the work files but leaves all three documents in the list; they
        // go only with the window itself, at the end of this block.
        EXPECT_EQ(OpenDocumentList().size(), 3u);
        // Fills the font list, as otherwise finding it empty after the window's end would prove
        // nothing.
        GraphSys::InitFonts();
        ASSERT_FALSE(GraphSys::FontList.isEmpty());
    }
    EXPECT_TRUE(OpenDocumentList().empty());
    EXPECT_EQ(CurrentKmd, nullptr);
    EXPECT_TRUE(GraphSys::FontList.isEmpty());
    for (const QString& name : scratch)
        EXPECT_FALSE(QFileInfo::exists(temp.filePath(name))) << name.toStdString();
    for (const QString& name : kept) {
        EXPECT_TRUE(QFileInfo::exists(temp.filePath(name))) << name.toStdString();
        // The files that are meant to survive lie in the program's temporary folder, so the test
        // removes them itself.
        QFile::remove(temp.filePath(name));
    }
}

// Each of the three pixel widths passed in yields one pen width: an odd number is kept, an even
// one is lowered by one. So 34 and 10 become 33 and 9, while 17 and 5 stay. The outline widths are
// checked too, as they must agree with the pens.
TEST(MarkPens, WidthsFollowTheScreenAndStayOdd) {
    struct Case { int Px1, Px17, Px5; int White, Dark, Grey; };
    const Case cases[] = {
        {1, 17, 5, 1, 17, 5},
        {2, 26, 8, 1, 25, 7},   // 150 %: even widths are lowered
        {1, 16, 4, 1, 15, 3},
        {3, 34, 10, 3, 33, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Px17);
        MarkPens::CreateDpiMarkPens(c.Px1, c.Px17, c.Px5);
        EXPECT_EQ(MarkPens::Pens().White.width(), c.White);
        EXPECT_EQ(MarkPens::Pens().Dark.width(), c.Dark);
        EXPECT_EQ(MarkPens::OutlineDarkWidth, c.Dark);
        EXPECT_EQ(MarkPens::OutlineGreyWidth, c.Grey);
    }
    // The solid pens take the inverse of the given colour, channel by channel: 255 - 0 = 255, 255
    // - 255 = 0 and 255 - 10 = 245.
    MarkPens::CreateMarkPens(QColor(0, 255, 10));
    EXPECT_EQ(MarkPens::Pens().Solid[8].color(), QColor(255, 0, 245));
    EXPECT_EQ(MarkPens::Pens().Solid[8].width(), 9);
}

}  // namespace
