// The main window's menus on opening: the computed states written into the
// items, the Select submenus and the bookmark entries rebuilt.
#include "app/MainFm.h"

#include <exception>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "shell/Commands.h"
#include "shell/MenuItemLooks.h"
#include "shell/MenuState.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "settings/Settings.h"

namespace {

// The submenu an item carries, made when the item has none yet.
QMenu* SubmenuOf(QAction* a, QWidget* parent) {
    // An action does not own the menu set on it, so the parent has to. The menu takes the action's
    // object name, and later calls return the same menu, which lets MenuOpening refill it.
    if (!a->menu()) {
        auto* m = new QMenu(parent);
        m->setObjectName(a->objectName());
        a->setMenu(m);
    }
    return a->menu();
}

}

// Runs once to connect the menus; the content is worked out each time a menu opens. The five main
// menus and the work pop-up go through MenuOpening, while the recent files, the open windows and
// the exported documents fill themselves in handlers of their own.
void TMainFm::ConnectMenuStates() {
    // A menu that does not exist is passed over. The name is copied into the lambda because
    // MenuOpening chooses its rules by it.
    for (const char* n : {"FileMenu", "ViewMenu", "SelectMenu", "ObjectMenu", "TopologyMenu"})
        if (QMenu* m = Menu(QString::fromLatin1(n))) {
            const QString name = QString::fromLatin1(n);
            QObject::connect(m, &QMenu::aboutToShow, this, [this, name] { MenuOpening(name); });
        }
    if (WorkPopUp)
        QObject::connect(WorkPopUp, &QMenu::aboutToShow, this, [this] { MenuOpening(QStringLiteral("WorkPopUp")); });

    // Select Group and Reload Selection are submenus made as the Select menu
    // opens, their entries running the group and selection dialogs.
    for (const char* n : {"SelectGroup", "SelectReloadSelection"}) {
        const QString name = QString::fromLatin1(n);
        // Off FeatureItems, the item no longer stands for a feature command. It is enabled again
        // only if it was in UnbuiltDisabled, so an item greyed for another reason stays grey.
        FeatureItems.erase(name);
        if (UnbuiltDisabled.erase(name))
            if (QAction* a = Action(name))
                a->setEnabled(true);
    }
    // The recent files: 50 entries made once, filled as the submenu opens.
    if (QAction* recent = Action(QStringLiteral("FileOpenRecentlyUsedZelkFiles"))) {
        // A submenu now, not a command waiting for its feature.
        FeatureItems.erase(recent->objectName());
        if (UnbuiltDisabled.erase(recent->objectName()))
            recent->setEnabled(true);
        QMenu* sub = SubmenuOf(recent, this);
        for (int i = 0; i < MenuState::RecentSlotCount; ++i) {
            QAction* a = sub->addAction(QString());
            // The slot stays hidden until the submenu's first opening gives it a caption and a
            // tag.
            a->setVisible(false);
            QObject::connect(a, &QAction::triggered, this, [a] {
                // Slots are reused, so the tag is read when clicked and not when connected. An
                // unused slot has tag 0 and does nothing.
                const int tag = a->data().toInt();
                if (tag > 0)
                    Commands::RunCommand(QStringLiteral("TMainFm.FileOpenRecentlyUsedZelkFilesSubmenuClick"),
                                         [tag] { Files::OpenHistFile(tag); });
            });
        }
        QObject::connect(sub, &QMenu::aboutToShow, this, [sub] {
            try {
                QStringList hist;
                for (const QString& name : Cfg.HistFile)
                    hist << name;
                // The rules get the file test as a function, so they need not touch the disk
                // themselves.
                const auto items = MenuState::RecentFiles(hist, [](const QString& f) { return QFileInfo::exists(f); });
                const QList<QAction*> actions = sub->actions();
                // Stops at the shorter of the two lists, so neither is read past its end.
                for (int i = 0; i < actions.size() && size_t(i) < items.size(); ++i) {
                    const MenuState::TItemState& st = items[size_t(i)];
                    // A value the rules leave out counts as hidden, blank, 0 or disabled. This
                    // wipes what the slot showed at the last opening when the list has become
                    // shorter.
                    actions[i]->setVisible(st.Visible.value_or(false));
                    actions[i]->setText(st.Caption.value_or(QString()));
                    actions[i]->setData(st.Tag.value_or(0));
                    actions[i]->setEnabled(st.Enabled.value_or(false));
                }
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("TMainFm.FileOpenRecentlyUsedZelkFilesClick"),
                                     QString::fromUtf8(e.what()));
            }
        });
    }
    // The open document windows below the Window menu's own items, the
    // active one ticked; choosing one brings it to the front.
    if (QMenu* windows = Menu(QStringLiteral("WindowMenu")))
        QObject::connect(windows, &QMenu::aboutToShow, this, [this, windows] {
            // actions() returns a list of its own, so deleting an action, which also takes it out
            // of the menu, does not upset the loop. The property marks the entries made here,
            // separator included, and spares the menu's fixed items. This comes before the early
            // returns, so the old entries also go once the last window is closed.
            for (QAction* a : windows->actions())
                if (a->property("zelkWindowList").toBool())
                    delete a;
            if (!Mdi)
                return;
            const QList<QMdiSubWindow*> list = Mdi->subWindowList();
            if (list.isEmpty())
                return;
            windows->addSeparator()->setProperty("zelkWindowList", true);
            for (int i = 0; i < list.size(); ++i) {
                // A guarded pointer: it turns null if the window is destroyed before its entry is
                // chosen, and the click then does nothing.
                QPointer<QMdiSubWindow> w = list[i];
                QString title = w->windowTitle();
                // Qt takes a single & as the mark of a shortcut letter, so a title such as "R&D"
                // becomes "R&&D" and shows as written.
                title.replace(QLatin1Char('&'), QStringLiteral("&&"));
                // The first nine windows get a digit as shortcut: index 0 becomes "&1 title" and
                // index 8 "&9 title". From the tenth on the title stands alone, since a shortcut
                // is one character.
                QAction* a = windows->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title) : title);
                a->setProperty("zelkWindowList", true);
                a->setCheckable(true);
                a->setChecked(w == Mdi->activeSubWindow());
                QObject::connect(a, &QAction::triggered, this, [this, w] {
                    if (w && Mdi)
                        Mdi->setActiveSubWindow(w);
                });
            }
        });
    // The exported documents, newest first below Delete List.
    if (QMenu* docs = Menu(QStringLiteral("FileOpenRecentlyExportedDocuments"))) {
        docs->addSeparator();
        for (int i = 0; i < MenuState::RecentSlotCount; ++i) {
            QAction* a = docs->addAction(QString());
            a->setObjectName(QStringLiteral("OptionsRecentDoc") + QString::number(i));
            a->setVisible(false);
            QObject::connect(a, &QAction::triggered, this, [a] {
                // The name is copied before the command runs, so refilling the slots meanwhile
                // cannot change which document is opened.
                const QString name = a->text();
                if (MenuState::OpenRecentDocHook)
                    Commands::RunCommand(QStringLiteral("TMainFm.OptionsRecentDoc0Click"),
                                         [name] { MenuState::OpenRecentDocHook(name); });
            });
            // Entered in Items so that the opening handler below finds the slot by name. ItemOrder
            // is left as it is, so MenuItems() does not list these slots.
            Items[a->objectName()] = a;
        }
        QObject::connect(docs, &QMenu::aboutToShow, this, [this] {
            try {
                // Without an open document the list is empty, and the slots are still gone
                // through, which clears the previous document's names.
                const QStringList list = MapIsOpen && CurrentKmd ? [] {
                    QStringList l;
                    for (int i = 0; i < CurrentKmd->RecentDocsList.Count(); ++i)
                        l << CurrentKmd->RecentDocsList.Strings(i);
                    return l;
                }() : QStringList();
                const auto items = MenuState::RecentDocs(list, [](const QString& f) { return QFileInfo::exists(f); });
                for (int i = 0; i < MenuState::RecentSlotCount; ++i) {
                    QAction* a = Action(QStringLiteral("OptionsRecentDoc") + QString::number(i));
                    if (!a)
                        continue;
                    // Indexed by slot, so RecentDocs has to return a state for each of the
                    // RecentSlotCount slots, even for an empty list.
                    const MenuState::TItemState& st = items[size_t(i)];
                    a->setVisible(st.Visible.value_or(false));
                    a->setText(st.Caption.value_or(QString()));
                    // Nothing opens an exported document yet: listed, not chosen.
                    a->setEnabled(st.Enabled.value_or(false) && bool(MenuState::OpenRecentDocHook));
                }
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("TMainFm.FileOpenRecentlyExportedDocumentsClick"),
                                     QString::fromUtf8(e.what()));
            }
        });
    }
}

// Gathers the facts about the document, has MenuState work out a state from them, and writes that
// state into the actions. The order of writing counts: the blanket disabling comes first, then the
// single items, then the rebuilt submenus and the bookmarks, each able to override what went
// before. An unknown menu name changes nothing.
void TMainFm::MenuOpening(const QString& menu) {
    // The rules see which tool buttons are enabled at this moment, so a menu item can follow its
    // button.
    std::map<QString, bool> buttons;
    for (const auto& [n, a] : Buttons)
        buttons[n] = a->isEnabled();
    // A failure keeps what was set so far.
    const bool file = menu == QLatin1String("FileMenu"), popup = menu == QLatin1String("WorkPopUp");
    try {
        const MenuState::TMenuFacts facts = MenuState::DocumentFacts(buttons);
        MenuState::TMenuState s;
        if (file) s = MenuState::FileMenu(facts);
        else if (menu == QLatin1String("ViewMenu")) s = MenuState::ViewMenu(facts);
        else if (menu == QLatin1String("SelectMenu")) s = MenuState::SelectMenu(facts);
        else if (menu == QLatin1String("ObjectMenu")) s = MenuState::ObjectMenu(facts);
        else if (menu == QLatin1String("TopologyMenu")) s = MenuState::TopologyMenu(facts);
        else if (popup) s = MenuState::WorkPopUp(facts);
        else return;

        // The pop-up has a member of its own, so it is not looked up by name.
        QMenu* m = popup ? WorkPopUp : Menu(menu);
        if (!m)
            return;
        // An item whose feature is not built stays disabled, whatever its rule says.
        auto enable = [this](QAction* a, bool on) { a->setEnabled(on && !UnbuiltDisabled.count(a->objectName())); };
        // Reaches only the menu's own entries, not those inside its submenus. It must precede the
        // loop over s.Items, which enables again the items whose state says so.
        if (s.DisableDirectItems)
            for (QAction* a : m->actions())
                if (!a->isSeparator())
                    a->setEnabled(false);
        // SetViewMode, the hatching and LineMode reach beyond the menu: opening it can change how
        // the document is shown or edited. Each is applied only when the rules set it.
        if (s.ViewMode)
            SetViewMode(*s.ViewMode);
        if (s.SwitchOffHatching && CurrentKmd && CurrentKmd->View)
            CurrentKmd->View->HatchAreas = false;
        if (s.LineMode)
            LineMode = *s.LineMode;
        for (const auto& [name, st] : s.Items) {
            const auto it = Items.find(name);
            if (it == Items.end())
                continue;   // an item this menu does not carry
            QAction* a = it->second;
            // An unset Enabled leaves the item as it was, so after the blanket disabling such an
            // item stays grey.
            if (st.Enabled)
                enable(a, *st.Enabled);
            MenuState::ApplyItemLooks(*a, st);
            if (st.Image)
                a->setProperty("ImageIndex", *st.Image);
        }
        for (const auto& [name, entries] : s.Rebuilt) {
            const auto it = Items.find(name);
            if (it == Items.end())
                continue;
            QMenu* sub = SubmenuOf(it->second, this);
            // clear() deletes the entries of the last opening together with their connections, so
            // entries do not pile up and an old one cannot fire.
            sub->clear();
            const bool groups = name == QLatin1String("SelectGroup");
            // One loop serves both submenus. The hook is what runs an entry, so without it the
            // entries are listed but grey.
            const auto& hook = groups ? MenuState::SelectGroupHook : MenuState::ReloadSelectionHook;
            for (const MenuState::TEntry& e : entries) {
                QAction* entry = sub->addAction(e.Caption);
                entry->setData(e.Tag);
                entry->setEnabled(bool(hook));
                const int32_t tag = e.Tag;
                QObject::connect(entry, &QAction::triggered, this, [groups, tag] {
                    // The hook is looked up again on the click, since it may have changed after
                    // the menu was filled. A click while the program is busy is dropped.
                    const auto& h = groups ? MenuState::SelectGroupHook : MenuState::ReloadSelectionHook;
                    if (Main::IsBusy() || !h)
                        return;
                    Commands::RunCommand(groups ? QStringLiteral("TMainFm.SelectGroupClick")
                                                : QStringLiteral("TMainFm.ReloadSelectionClick"),
                                         [&h, tag] { h(tag); });
                });
            }
            // Nothing behind the entries yet: the submenu cannot claim to reload.
            if (hook) {
                // While the name was in UnbuiltDisabled, the loop over s.Items could not enable
                // this item. It is taken out now that a hook exists, and the computed state has to
                // be applied once more.
                UnbuiltDisabled.erase(name);
                it->second->setEnabled(s.Of(name).Enabled.value_or(false));
            } else {
                it->second->setEnabled(false);
            }
        }
        if (!s.BookmarkSlots.empty())
            if (QMenu* marks = Menu(QStringLiteral("ViewBookmarks"))) {
                std::vector<QAction*> slots;
                for (int i = 1; i <= MenuState::BookmarkSlotCount; ++i) {
                    const QString n = QStringLiteral("ViewBookmark") + QString::number(i);
                    auto it = Items.find(n);
                    // A slot is made the first time it is needed and found in Items from then on,
                    // so later openings only refill it. The separator comes with slot 1 and is
                    // therefore added once.
                    if (it == Items.end()) {
                        if (i == 1)
                            marks->addSeparator();
                        QAction* a = marks->addAction(QString());
                        a->setObjectName(n);
                        QObject::connect(a, &QAction::triggered, this, [a] {
                            if (Main::IsBusy() || !MenuState::ViewBookmarkHook)
                                return;
                            // The index is read on the click, because later openings may give the
                            // same action another tag.
                            const int32_t index = a->data().toInt();
                            Commands::RunCommand(QStringLiteral("TMainFm.ViewBookmark1Click"),
                                                 [index] { MenuState::ViewBookmarkHook(index); });
                        });
                        it = Items.emplace(n, a).first;
                    }
                    slots.push_back(it->second);
                }
                // Slots count from 1 in their names but from 0 here: ViewBookmark1 takes
                // BookmarkSlots[0]. The shorter list ends the loop.
                for (size_t i = 0; i < slots.size() && i < s.BookmarkSlots.size(); ++i) {
                    const MenuState::TItemState& st = s.BookmarkSlots[i];
                    slots[i]->setText(st.Caption.value_or(QString()));
                    slots[i]->setVisible(st.Visible.value_or(false));
                    slots[i]->setEnabled(st.Enabled.value_or(false) && bool(MenuState::ViewBookmarkHook));
                    // Without a new tag the slot keeps the one it had.
                    if (st.Tag)
                        slots[i]->setData(*st.Tag);
                }
            }
    } catch (const std::exception& e) {
        // Qt carries no exception through its event loop: the menus without
        // a frame of their own report under their handler's name.
        const QString where = file    ? QStringLiteral("FileMenuClick")
                              : popup ? QStringLiteral("WorkPopUp (2)")
                                      : QStringLiteral("TMainFm.") + menu + QStringLiteral("Click");
        // States written before the failure remain, and the menu still opens. The place is built
        // from the menu's name, so SelectMenu reports as TMainFm.SelectMenuClick, while the File
        // menu and the pop-up have fixed names.
        InternalErrorMessage(where, QString::fromUtf8(e.what()));
    }
}
