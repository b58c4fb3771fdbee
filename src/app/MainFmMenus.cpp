// The main window's menus: building them, their handlers and texts, the view modes.
#include "app/MainFm.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include "shell/Commands.h"
#include "app/FileCommands.h"
#include "shell/Config.h"
#include "shell/Cursors.h"
#include "app/DragAndDropFiles.h"
#include "shell/FormSaver.h"
#include "shell/MainMenuTable.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"
#include "shell/ShortCut.h"
#include "app/Splash.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "app/Style.h"
#include "shell/Toolbar.h"
#include "coords/ui/GeorefRasterDlg.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/Icons.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "forms/Status.h"
#include "online/Http.h"
#include "platform/PlatformRegistry.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/Snapping.h"
#include "tools/MarkPens.h"
#include "sketch/SketchLayer.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/DraftSlider.h"
#include "document/View.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "document/WorkState.h"
#include "tools/WrText.h"


// Builds the menu bar and the drawing area's pop-up from a flat table, then ties names to
// handlers, view modes and translated texts. Names are the link: actions are filed under their
// object name, and a triggered action runs the function held for that name. The order of filling
// that map matters, since general fallbacks skip names already taken while later steps copy or
// replace entries. A second map notes which feature a name depends on, so that items without a
// command are greyed. The menus must be built before handlers are connected or texts loaded,
// because both work on these actions.
void TMainFm::BuildMenus() {
    const auto& rows = MainMenu::Rows();
    std::vector<QMenu*> parents;   // the open menu of each level
    for (size_t i = 0; i < rows.size(); ++i) {
        const MainMenu::TMenuRow& r = rows[i];
        const QString name = QString::fromLatin1(r.Item);
        // The table has no explicit submenu mark: a row is a menu when the next row lies deeper.
        // With levels 0, 1, 2, 1 the second row becomes a submenu, while the third and fourth are
        // plain items.
        const bool hasChildren = i + 1 < rows.size() && rows[i + 1].Level > r.Level;
        // Cuts the stack back to the ancestors of this row, so its last entry is the direct
        // parent. Going from level 2 back to level 1 leaves one entry, the menu of the bar. This
        // relies on the table never going down more than one level at a time.
        parents.resize(size_t(r.Level));
        QAction* action = nullptr;
        if (hasChildren || r.Level == 0) {
            QMenu* m = r.Level == 0 ? menuBar()->addMenu(name) : parents.back()->addMenu(name);
            m->setObjectName(name);
            Menus[name] = m;
            action = m->menuAction();
            parents.push_back(m);
        } else {
            action = parents.back()->addAction(name);
            // Only plain items enter this list, in table order. Menus are left out, so they get no
            // command from it later.
            ItemOrder.push_back(action);
        }
        action->setObjectName(name);
        if (r.Level > 0)
            action->setIcon(Icons::MenuPicture(name, QString::fromLatin1(r.Button)));
        // Menu actions are filed here as well as items, which is why later loops over this map
        // have to leave out the names found in Menus.
        Items[name] = action;
    }
    // Menus that exist to carry shortcuts or serve inside are not shown.
    for (const char* hidden : {"ShortcutMenu", "CourseSettingMenu"})
        if (QMenu* m = Menu(QString::fromLatin1(hidden)))
            m->menuAction()->setVisible(false);
    // The hidden menu's items, those of its submenu too, answer their keys
    // through the window itself.
    if (QMenu* shortcuts = Menu(QStringLiteral("ShortcutMenu")))
        for (QAction* a : shortcuts->actions()) {
            // A shortcut works only through a widget that is shown, and this menu is hidden.
            // Adding the action to the window keeps its key alive.
            addAction(a);
            if (a->menu())
                addActions(a->menu()->actions());
        }
    // The keys the menu's design gives; the user cannot change these.
    const std::pair<const char*, const char*> designKeys[] = {
        {"FileNew", "Ctrl+N"},        {"FileOpen", "Ctrl+O"},   {"FileClose", "Ctrl+W"},
        {"FileSave", "Ctrl+S"},       {"FileSaveAs", "Shift+Ctrl+S"}, {"FileUndo", "Ctrl+Z"},
        {"FileRedo", "Ctrl+Y"},       {"FilePrint", "Ctrl+P"},  {"FileExport", "Ctrl+E"},
        {"FileExitZelk", "Alt+F4"},   {"ViewFindSelectedObjects", "Ctrl+F"}, {"ObjectCut", "Ctrl+X"},
        {"ObjectCopy", "Ctrl+C"},     {"ObjectPaste", "Ctrl+V"}};
    // The keys must be set before the texts are loaded, as the text loader reads the shortcut back
    // from the action to show it.
    for (const auto& [item, keys] : designKeys)
        if (QAction* a = Action(QString::fromLatin1(item)))
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));

    WorkPopUp = new QMenu(this);
    WorkPopUp->setObjectName(QStringLiteral("WorkPopUp"));
    // These entries do not come from the table. They go into Items but not into ItemOrder, so the
    // second fallback loop in ConnectHandlers is the one that covers them.
    for (const char* n : {"WorkDraw", "WorkEditObj", "WorkEditPoint", "WorkMove", "WorkZoomIn", "WorkZoomOut",
                          "WorkEntire"}) {
        QAction* a = WorkPopUp->addAction(QString::fromLatin1(n));
        a->setObjectName(QString::fromLatin1(n));
        a->setIcon(Icons::MenuPicture(a->objectName(), Icons::WorkPopUpButton(a->objectName())));
        Items[QString::fromLatin1(n)] = a;
    }
    // Checkable so that SetViewMode can tick the mode in force.
    for (const char* n : {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"})
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setCheckable(true);
}

// Fills the name-to-handler map from the special cases to the general ones, then connects the
// actions. The blocks depend on their order: the fallbacks test whether a name is taken, the
// typing wrappers need the finished object handlers, and the buttons copy what their items hold by
// then.
void TMainFm::ConnectHandlers() {
    // Tool buttons and the items that serve the same tool.
    for (const Commands::TToolRow& row : Commands::ToolRows()) {
        // One row may serve several items: "A,B" gives two names, and an empty text gives none, so
        // a row can also stand for a button alone.
        QStringList names = QString::fromLatin1(row.Items).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (*row.Button)
            names << QString::fromLatin1(row.Button);
        // The handlers keep this pointer for as long as they live, so the tool table must stay in
        // place and not be rebuilt.
        const Commands::TToolRow* r = &row;
        for (const QString& n : names)
            Handlers[n] = [this, r, n] {
                // A course-object or compose button acts only while it is shown.
                const bool course = r->Kind == Commands::TToolKind::CourseObject ||
                                    r->Kind == Commands::TToolKind::ComposeCourse;
                // Only the button is held back while hidden. A menu item of the same row still
                // starts the tool.
                if (course && n == QLatin1String(r->Button))
                    if (QAction* a = Action(n); a && !a->isVisible())
                        return;
                Commands::StartTool(*r);
            };
    }
    // These three register their own handlers first, so that the fallback loops below find those
    // names taken and leave them alone.
    ConnectViewModes();
    ConnectNumericToolbar();
    ConnectMobileToolbar();
    Handlers[QStringLiteral("FileExitZelk")] = [this] {
        // Not while a command runs: it would lose its map under it.
        if (Main::IsBusy())
            return;
        Dispatcher().ReleaseWorking();
        close();
    };

    // Every other item runs its feature's command inside the working bracket.
    auto command = [](const QString& n) {
        // The command is looked up at each click rather than here, so one registered after the
        // window was built is still found. A command in the own-frame table is called directly,
        // without the working bracket.
        return [n] {
            const auto& own = Commands::OwnFrameCommands();
            if (auto it = own.find(n); it != own.end() && it->second)
                it->second();
            else
                Commands::RunCommand(QStringLiteral("TMainFm.") + n, [n] { Commands::FeatureCommand(n); });
        };
    };
    for (QAction* a : ItemOrder)
        if (!Handlers.count(a->objectName())) {
            // The item's own name serves as the feature name. Noting it in FeatureItems as well
            // lets DisableUnbuiltItems grey the item when no such command exists.
            Handlers[a->objectName()] = command(a->objectName());
            FeatureItems[a->objectName()] = a->objectName();
        }
    // Catches the items outside ItemOrder, such as the pop-up's entries. Menus are skipped because
    // their actions open a list and run no command.
    for (const auto& [n, a] : Items)
        if (!Menus.count(n) && !Handlers.count(n)) {
            Handlers[n] = command(n);
            FeatureItems[n] = n;
        }
    // While a text is typed, the object menu's clipboard items act on the
    // typed text; the working bracket would end the typing first.
    const std::pair<const char*, void (*)()> typing[] = {{"ObjectCut", WrText::WrTextCut},
                                                         {"ObjectCopy", WrText::WrTextCopy},
                                                         {"ObjectPaste", WrText::WrTextPaste},
                                                         {"ObjectDelete", WrText::WrTextDelete}};
    for (const auto& entry : typing) {
        const QString n = QString::fromLatin1(entry.first);
        void (*typed)() = entry.second;
        // Takes a copy of the handler set above before the name is overwritten. Calling through
        // the map inside the new handler would make it call itself.
        const std::function<void()> objects = Handlers.count(n) ? Handlers[n] : std::function<void()>();
        Handlers[n] = [objects, typed] {
            if (WrTextActive && !Main::IsBusy())
                typed();
            else if (objects)
                objects();
        };
    }
    // Runs after the typing wrappers, so a button tied to one of those four items gets the wrapped
    // handler and also acts on typed text.
    for (const auto& [n, a] : Buttons) {
        // The sketch toolbar's paint boxes handle their own clicks.
        if (Handlers.count(n) || a->isSeparator() || n.endsWith(QLatin1Char('L')) || n == QLatin1String("DraftSliderB") ||
            a->property("PaintBox").toBool() ||
            (n.startsWith(QLatin1String("Num")) && n.endsWith(QLatin1Char('B'))))
            continue;
        // A button shares its menu item's command.
        QString item;
        // There is no break, so if several rows name the same button, the last one decides its
        // item.
        for (const MainMenu::TMenuRow& r : MainMenu::Rows())
            if (n == QLatin1String(r.Button))
                item = QString::fromLatin1(r.Item);
        if (!item.isEmpty() && Handlers.count(item)) {
            // This copies the function as it stands now. A handler replaced later for the item
            // does not reach the button by itself.
            Handlers[n] = Handlers[item];
            if (auto it = FeatureItems.find(item); it != FeatureItems.end())
                FeatureItems[n] = it->second;
        } else {
            // A button without a menu item runs the feature of its own name. One whose item has no
            // handler runs the item's feature.
            Handlers[n] = command(item.isEmpty() ? n : item);
            FeatureItems[n] = item.isEmpty() ? n : item;
        }
    }

    // The drawing area's pop-up pans and zooms as the View menu does, and the
    // ruler-guides button shows and hides the guides as View > Ruler Guides > Show.
    for (const auto& [own, item] : {std::pair{"WorkMove", "ViewPan"}, std::pair{"WorkZoomIn", "ViewZoomIn"},
                                    std::pair{"WorkZoomOut", "ViewZoomOut"},
                                    std::pair{"WorkEntire", "ViewShowEntireMap"},
                                    std::pair{"ShowRulerGuidesBtn", "ViewRulerGuidesShow"}}) {
        const QString n = QString::fromLatin1(own);
        const QString shared = QString::fromLatin1(item);
        if (!Handlers.count(shared))
            continue;
        // Replaces the handler the fallback may have given under the pop-up's own name, so both
        // places run the same function.
        Handlers[n] = Handlers[shared];
        // The dependency has to follow the handler. When the shared item needs no feature, the old
        // entry is removed, or DisableUnbuiltItems would look for a feature under the pop-up's own
        // name and grey a working entry.
        if (auto it = FeatureItems.find(shared); it != FeatureItems.end())
            FeatureItems[n] = it->second;
        else
            FeatureItems.erase(n);
    }
    // Snapping and auto-join are program settings the two buttons switch; the
    // running tool goes on.
    Handlers[QStringLiteral("SnappingBtn")] = [this] {
        // Snapping is reset before the switch is turned, and the object list is built only when
        // snapping has just been switched on.
        Commands::RunView([this] {
            Snapping::ResetSnapping();
            SnappingEnabled = !SnappingEnabled;
            // The button is set from the program's setting, so it shows the real state whatever
            // the click did to its look.
            if (QAction* a = Action(QStringLiteral("SnappingBtn")))
                a->setChecked(SnappingEnabled);
            if (SnappingEnabled)
                Snapping::BuildSnappingObjectList(0);
        });
    };
    Handlers[QStringLiteral("AutoJoinBtn")] = [this] {
        Commands::RunView([this] {
            AutoJoin = !AutoJoin;
            if (QAction* a = Action(QStringLiteral("AutoJoinBtn")))
                a->setChecked(AutoJoin);
        });
    };
    // Both buttons are served here and need no feature command. If the button loop noted them as
    // feature items, leaving the entries would get them greyed.
    FeatureItems.erase(QStringLiteral("SnappingBtn"));
    FeatureItems.erase(QStringLiteral("AutoJoinBtn"));

    // Fill from its button with Shift held goes on to move the edge parallel.
    Handlers[QStringLiteral("FillBtn")] = [] {
        const QString fill = QStringLiteral("ObjectFillMakeBorderDuplicateIdentically");
        // When the feature has an own-frame command, that command does the whole job and the Shift
        // step below is not reached.
        if (auto it = Commands::OwnFrameCommands().find(fill); it != Commands::OwnFrameCommands().end() && it->second)
            return it->second();
        Commands::RunCommand(QStringLiteral("TMainFm.FillBtnClick"), [fill] {
            Commands::FeatureCommand(fill);
            // Shift is tested after the fill has run, and the move starts only if an object is
            // then being edited.
            if (ShiftDown && EditObjectIndex != 0)
                WorkMode = wmMoveParallel;
        });
    };
    auto connectAll = [this](const std::map<QString, QAction*>& actions, bool items) {
        for (const auto& entry : actions) {
            // A named copy: structured bindings cannot be captured by every compiler.
            const QString n = entry.first;
            QAction* a = entry.second;
            if (!Handlers.count(n))
                continue;
            // The window is the context object, so the connection ends with it. Buttons pass false
            // for items and skip the menu check.
            QObject::connect(a, &QAction::triggered, this, [this, n, a, items] {
                // States are set as a menu opens; a key reaches the item without
                // that, so its menu's state is set first and a greyed item refuses.
                if (items && !RefreshMenuOf(a))
                    return;
                Handler(n)();
                // A refused click must not leave a button pressed.
                Toolbar::UpdateToolBar();
            });
        }
    };
    // Connecting comes after all handlers are set, since a name without a handler at this point is
    // passed over and its action stays unconnected.
    connectAll(Items, true);
    connectAll(Buttons, false);
    DisableUnbuiltItems();
    ConnectMenuStates();
}

// Brings the states of an item's menu up to date as if the menu had been opened, and returns
// whether the item is then enabled. ConnectHandlers calls it before running an item's handler.
bool TMainFm::RefreshMenuOf(QAction* a) {
    // The menu bar's menu that holds the item, through its submenus.
    QMenu* top = nullptr;
    // Climbs from the action to the menu holding it, then to that menu's own action, and so on. An
    // item in a submenu passes the submenu and then the bar's menu; there no further QMenu holds
    // the action, so the loop ends with top at the outermost one.
    for (QAction* at = a; at;) {
        QAction* up = nullptr;
        for (QObject* o : at->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) {
                top = m;
                up = m->menuAction();
                break;
            }
        at = up;
    }
    // A menu already on screen had its states set when it opened. An action that lies in no menu
    // skips this and is judged by its present state.
    if (top && !top->isVisible())
        Q_EMIT top->aboutToShow();
    return a->isEnabled();
}

// Greys the items and buttons whose feature has no command in either table. It may be run again
// after more features are registered, and then gives back the ones that have become available.
void TMainFm::DisableUnbuiltItems() {
    const auto& built = Commands::FeatureCommands();
    for (const auto& [n, feature] : FeatureItems) {
        QAction* a = Action(n);
        if (!a)
            continue;
        if (!built.count(feature) && !Commands::OwnFrameCommands().count(feature)) {
            a->setEnabled(false);
            // Records that the greying was done here. The erase below succeeds only for such
            // names, so an action disabled for another reason is not switched on by mistake.
            UnbuiltDisabled.insert(n);
        } else if (UnbuiltDisabled.erase(n)) {
            a->setEnabled(true);   // its feature came after the window
        }
    }
}

// Modes go by number: 0 normal, 1 spot color, 2 draft, 3 draft for favorites.
// IsHatchedAreaViewModeUsed carries the hatching setting across a stay in spot color mode, so the
// order of saving, switching and restoring matters in these handlers.
void TMainFm::ConnectViewModes() {
    auto redraw = [] { View::RedrawScreen(); };
    auto viewMode = [this, redraw](int mode) {
        return [this, mode, redraw] {
            Commands::RunView([this, mode, redraw] {
                if (!MapIsOpen)
                    return;
                SetViewMode(mode);
                // Must follow SetViewMode, which writes its own hatching value into the view and
                // would overwrite the restored one.
                if (IsHatchedAreaViewModeUsed && CurrentKmd && CurrentKmd->View)
                    CurrentKmd->View->HatchAreas = true;
                // The remembered hatching is used up by one switch, so a later change of mode does
                // not bring it back again.
                IsHatchedAreaViewModeUsed = false;
                redraw();
            });
        };
    };
    Handlers[QStringLiteral("ViewNormalMode")] = viewMode(0);
    Handlers[QStringLiteral("ViewDraftMode")] = viewMode(2);
    Handlers[QStringLiteral("ViewDraftModeFavorites")] = viewMode(3);
    Handlers[QStringLiteral("ViewSpotColorMode")] = [this, redraw] {
        Commands::RunView([this, redraw] {
            if (!MapIsOpen || !CurrentKmd)
                return;
            // A map without spot colors keeps its present mode and is only redrawn.
            if (CurrentKmd->SpotColorList.IsNotEmpty()) {
                // Read before the switch, because SetViewMode may leave another hatching value in
                // the view.
                IsHatchedAreaViewModeUsed = CurrentKmd->View && CurrentKmd->View->HatchAreas;
                SetViewMode(1);
            }
            redraw();
        });
    };
    Handlers[QStringLiteral("ViewHatchAreas")] = [this, redraw] {
        Commands::RunView([this, redraw] {
            if (!MapIsOpen || !CurrentKmd || !CurrentKmd->View)
                return;
            CurrentKmd->View->HatchAreas = !CurrentKmd->View->HatchAreas;
            // The remembered value follows the user's choice, so the next switch to a normal or
            // draft mode keeps hatching that was just turned on.
            IsHatchedAreaViewModeUsed = CurrentKmd->View->HatchAreas;
            redraw();
        });
    };
    // Steps to the next mode of the loop. It does not go through RunView, so it tests for a
    // running command itself.
    Handlers[QStringLiteral("ScViewModeLoop")] = [this, redraw] {
        if (!MapIsOpen || Main::IsBusy() || !CurrentKmd || !CurrentKmd->View)
            return;
        TView& view = *CurrentKmd->View;
        // Mode and hatching are noted first, since SetViewMode changes both in the view.
        const int old = view.ViewMode;
        const bool hatched = view.HatchAreas;
        const int next = Commands::NextLoopViewMode(old, ViewModeLoop, CurrentKmd->SpotColorList.IsNotEmpty());
        // Entering spot color saves the hatching and leaving it restores it. Going from 0 to 1
        // with hatching on stores true, and going on from 1 to 2 puts true back into the view.
        if (next == 1)
            IsHatchedAreaViewModeUsed = hatched;
        SetViewMode(next);
        if (old == 1 && next != 1)
            view.HatchAreas = IsHatchedAreaViewModeUsed;
        redraw();
    };
}

// Applies a mode to the open map's view, or to the program's own state when there is no view, and
// brings menu ticks, draft slider and status bar into line. The redraw of the map is left to the
// caller.
void TMainFm::SetViewMode(int mode) {
    Commands::TViewModeState local;
    TView* view = MapIsOpen && CurrentKmd ? CurrentKmd->View.get() : nullptr;
    // With a view, the work is done on a local copy that is written back below. Without one, the
    // reference is to the shared state itself, so the call changes that directly.
    Commands::TViewModeState& v = view ? local : Commands::CurrentViewMode();
    if (view) {
        v.Mode = view->ViewMode;
        v.HatchAreas = view->HatchAreas;
        v.DraftSliderVisible = DraftSliderB && Buttons[QStringLiteral("DraftSliderB")]->isVisible();
        // Starts as false so that a true value afterwards can only come from this change of mode.
        v.FileChanged = false;
    }
    const int old = v.Mode;
    const bool sliderChanged = Commands::SetViewMode(v, mode);
    const char* items[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"};
    // The index is the mode number, so the order of the names must stay 0 to 3. The tick follows
    // the mode in the state after the call, not the one asked for.
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(items[i])))
            a->setChecked(i == v.Mode);
    if (view) {
        view->ViewMode = v.Mode;
        view->HatchAreas = v.HatchAreas;
        // The two draft modes keep separate percentages in the view, so the slider is loaded with
        // the pair that belongs to the mode now in force.
        if (v.Mode == 2) {
            DraftSlider::SetMapPercent(view->DraftPercMap);
            DraftSlider::SetBackgroundMapPercent(view->DraftPercBackgroundMap);
        } else if (v.Mode == 3) {
            DraftSlider::SetMapPercent(view->DraftPercMapOnlyFavorites);
            DraftSlider::SetBackgroundMapPercent(view->DraftPercBackgroundMapOnlyFavorites);
        }
        // The flag is only ever raised here. Clearing it would hide earlier unsaved changes of the
        // map.
        if (v.FileChanged)
            CurrentKmd->FileChanged = true;
    }
    if (QAction* slider = Action(QStringLiteral("DraftSliderB")))
        slider->setVisible(v.DraftSliderVisible);
    if (old != v.Mode)
        ExpGlobalDlg::ViewStateChanged();
    if (sliderChanged)
        RepaintToolbar(ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")));
    ShowViewModeOnStatusBar();
}

// Puts the texts of the current language on the existing menus, buttons and labels. It creates
// nothing, so it can run again after the strings have changed.
void TMainFm::LoadMainMenuStrings() {
    SetFormFontByLanguage(this);
    // Menus are windows of their own: each takes the language's font itself.
    for (const auto& [n, m] : Menus)
        SetFormFontByLanguage(m);
    // The pop-up is not in Menus, so the loop above does not reach it.
    SetFormFontByLanguage(WorkPopUp);
    auto shortcutText = [](QAction* a) { return ShortCut::ShortCutToText(a->shortcut()); };
    for (const MainMenu::TMenuRow& r : MainMenu::Rows()) {
        QAction* item = Action(QString::fromLatin1(r.Item));
        if (!r.Caption || !item)
            continue;
        // The table holds a pointer to the text, so the string is read afresh on each run. A row
        // marked with dots turns "Export" into "Export...".
        QString caption = *r.Caption;
        if (r.Dots)
            caption += QStringLiteral("...");
        MenuText::SetMenuItemText(item, caption, *r.Button ? Action(QString::fromLatin1(r.Button)) : nullptr,
                                  MenuText::JoinHint(r.Hint, r.Hint2), r.Help, shortcutText);
    }
    // Must come after the loop, which may have set this item's plain caption. In other languages
    // the English word is added, so that someone who cannot read the present language still finds
    // the item.
    if (QAction* lang = Action(QStringLiteral("OptionsLanguage")))
        lang->setText(s_UsedLanguage.contains(QLatin1String("English")) ? s_Language
                                                                         : s_Language + QStringLiteral(" (Language)"));
    // These buttons have no menu item, so the item is null and the caption empty, and only hint
    // and help are given.
    for (const MainMenu::TButtonRow& r : MainMenu::ButtonsWithoutItem())
        MenuText::SetMenuItemText(nullptr, QString(), Action(QString::fromLatin1(r.Button)), *r.Hint, r.Help,
                                  shortcutText);
    const std::pair<const char*, const QString*> paintBoxes[] = {{"SketchCurrentColorB", &s_SketchCurrentColorHint},
                                                                 {"SketchColorB", &s_SketchColorHint},
                                                                 {"SketchPenWidthB", &s_SketchPenWidthHint}};
    for (const auto& [n, hint] : paintBoxes)
        if (QAction* a = Action(QString::fromLatin1(n))) {
            a->setToolTip(*hint);
            a->setProperty("HelpContext", 1260);
        }
    const std::pair<const char*, const QString*> bars[] = {
        {"Zelk2018StandardToolBar", &s_StandardToolbar},       {"Zelk2018EditFunctionsToolbar", &s_EditFunctionsToolbar},
        {"Zelk2018EditAndDrawingToolbar", &s_EditAndDrawingToolbar}, {"Zelk2018NumericToolbar", &s_NumericToolbar},
        {"Zelk2018ViewToolbar", &s_ViewToolbar},               {"Zelk2018NumericKeypadToolbar", &s_NumericKeypadToolbar},
        {"Zelk2018MobileToolbar", &s_MobileToolbar},           {"ZELK2018SketchLayerToolbar", &s_SketchToolbar}};
    for (const auto& [n, caption] : bars)
        if (QToolBar* bar = ToolBarNamed(QString::fromLatin1(n)))
            bar->setWindowTitle(*caption);
    const std::pair<const char*, const QString*> labels[] = {{"NumXL", &s_Easting},   {"NumYL", &s_Northing},
                                                             {"NumLenL", &s_Length},  {"NumWidthL", &s_Width},
                                                             {"NumHeightL", &s_Height}, {"NumAngleL", &s_Angle}};
    // The spaces pad the text inside the toolbar: "Length" is shown as "  Length:  ". A label that
    // is not found is skipped.
    for (const auto& [n, text] : labels)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(n)))
            label->setText(QStringLiteral("  ") + *text + QStringLiteral(":  "));
    const std::pair<const char*, const QString*> numHints[] = {{"NumMMBtn", &s_PaperCord},
                                                               {"NumMBtn", &s_RealWorldCord},
                                                               {"NumPosBtn", &s_EnterPositions},
                                                               {"NumVectorBtn", &s_EnterLenAngle},
                                                               {"NumEntireBtn", &s_FrameEntireMap},
                                                               {"NumCCWBtn", &s_Counterclockwise},
                                                               {"NumCWBtn", &s_Clockwise}};
    for (const auto& [n, hint] : numHints)
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setToolTip(*hint);
    if (QAction* a = Action(QStringLiteral("NumNextBtn")))
        a->setText(s_NextBtn);
    if (QAction* a = Action(QStringLiteral("NumFinishBtn")))
        a->setText(s_End);
    UpdateViewstatusComboBox();
    // The pop-up's entries are built outside the menu table, so the table loop gives them no
    // caption. Until this runs they show their internal names.
    const std::pair<const char*, const QString*> popup[] = {
        {"WorkEditObj", &s_SelectEndEditObjects}, {"WorkEditPoint", &s_SelectObjectAndEditVertex},
        {"WorkMove", &s_ViewPan},                 {"WorkZoomIn", &s_ViewZoomIn},
        {"WorkZoomOut", &s_ViewZoomOut},          {"WorkEntire", &s_ViewShowEntireMap}};
    for (const auto& [n, caption] : popup)
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setText(*caption);
}

