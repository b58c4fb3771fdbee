/*
 * Lets the user give each menu command a key and refuses a single choice that another command
 * already holds. The edits go straight into the shared list ShortCut::ShortcutList(); the rows on
 * screen are only a picture of it, with row i standing for entry i, and are rebuilt after each
 * change. FormShow fills the list from the store, and Command puts it on the menu and back into
 * the store once the dialog has closed. The static steps also work without an open dialog, and the
 * backup dialog uses two of them after a restore.
 */
#include "app/ui/ShortCutDlg.h"

#include <exception>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "app/MainFm.h"
#include "forms/FormLoading.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// The lookup from command name to action that loading and assigning both use. The result is null
// while there is no main window or when no action has the name.
QAction* MenuItemOf(const QString& name) {
    TMainFm* fm = MainFm();
    if (!fm)
        return nullptr;
    if (QAction* a = fm->Action(name))
        return a;
    // The symbol box's pop-up items are not main-menu items.
    return fm->findChild<QAction*>(name);
}

}  // namespace

TShortCutDlg::TShortCutDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("ShortCutDlg"));
    CommandB = new QListWidget(this);
    CommandB->setObjectName(QStringLiteral("CommandB"));
    ShortCutL = new QLabel(this);
    ShortCutB = new QComboBox(this);
    ShortCutB->setObjectName(QStringLiteral("ShortCutB"));
    ShortCutB->setEditable(false);
    StandardBtn = new QPushButton(this);
    AllStandardBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(ShortCutL);
    keyRow->addWidget(ShortCutB, 1);
    keyRow->addWidget(StandardBtn);
    keyRow->addWidget(AllStandardBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(CommandB, 1);
    all->addLayout(keyRow);
    all->addLayout(buttons);
    resize(640, 480);
    // Clearing and refilling the rows also changes the current row; Filling keeps those changes
    // from being taken for the user's.
    QObject::connect(CommandB, &QListWidget::currentRowChanged, this, [this] {
        if (!Filling)
            CommandBClick();
    });
    // The activated signal comes only from a choice by the user, so filling the box or setting its
    // index in code never runs ShortCutBChange.
    QObject::connect(ShortCutB, &QComboBox::activated, this, [this] { ShortCutBChange(); });
    QObject::connect(StandardBtn, &QPushButton::clicked, this, [this] { StandardBtnClick(); });
    QObject::connect(AllStandardBtn, &QPushButton::clicked, this, [this] { AllStandardBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoading::Use(this, FormLoader1, [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TShortCutDlg::FormLoader1LoadStrings(TFormLoader*) {
    SetFormFontByLanguage(this);
    setWindowTitle(s_Shortcuts);
    ShortCutL->setText(s_Shortcut + QLatin1Char(':'));
    StandardBtn->setText(s_Standard);
    AllStandardBtn->setText(s_AllStandard);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    HelpContext = 1330;
}

// Loading clears the old rows of the shared dialog, so the refill finds no earlier selection and
// starts on the first command.
void TShortCutDlg::FormShow() {
    LoadAllShortCutsFromRegistryInList();
    LoadListInComboBox();
}

void TShortCutDlg::Command() {
    // An exception while the dialog is shown is reported, and the two steps after it still run.
    try {
        ShowModal();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    // There is no cancel: every way of closing keeps the choice.
    AssignAllShortcutsToMenuItems();
    SaveAllShortCutsFromListInRegistry();
}

void TShortCutDlg::LoadAllShortCutsFromRegistryInList() {
    // The rows would no longer match the list once it is reloaded. A dialog that does not exist
    // yet is not needed: the backup dialog can call this before the shortcut dialog was ever
    // opened.
    if (TShortCutDlg* dlg = MessageDialogs::Existing<TShortCutDlg>())
        dlg->CommandB->clear();
    try {
        ShortCut::LoadAllShortCutsFromRegistryInList(ShortCut::ShortcutList(), MenuItemOf);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("ShortCutDlg"), QStringLiteral("LoadAllShortCutsFromRegistryInList"),
                                 QString::fromUtf8(e.what()));
    }
}

// Works from the list in memory, not from the store. After the store has changed,
// LoadAllShortCutsFromRegistryInList must run first.
void TShortCutDlg::AssignAllShortcutsToMenuItems() {
    ShortCut::AssignShortcuts(ShortCut::ShortcutList(), MenuItemOf);
    // The buttons' hints repeat the keys; also after a failure above.
    if (TMainFm* fm = MainFm())
        fm->LoadMainMenuStrings();
}

void TShortCutDlg::SaveAllShortCutsFromListInRegistry() {
    ShortCut::SaveAllShortCutsFromListInRegistry(ShortCut::ShortcutList());
}

// The row number serves as the index into the list, which holds because LoadListInComboBox adds
// the rows in list order. The check covers row -1 (no selection) and rows past the end. Writing
// through the pointer changes the shared list itself.
ShortCut::TEntry* TShortCutDlg::Selected() {
    ShortCut::TShortCutList& list = ShortCut::ShortcutList();
    const int row = CommandB->currentRow();
    return row >= 0 && size_t(row) < list.size() ? &list[size_t(row)] : nullptr;
}

// Entries are compared by address, so the selected one never conflicts with itself. With Ctrl+O on
// the selected entry and Ctrl+P on another, Ctrl+P gives true and Ctrl+O false. An empty key would
// match any other entry without one, so callers test for that first.
bool TShortCutDlg::HeldByOther(const QString& key) {
    const ShortCut::TEntry* selected = Selected();
    for (const ShortCut::TEntry& e : ShortCut::ShortcutList())
        if (&e != selected && e.v == key)
            return true;
    return false;
}

// Fills the list of commands, not the key box, and keeps the selected row and the scroll position
// across the rebuild.
void TShortCutDlg::LoadListInComboBox() {
    try {
        // Both positions must be read before clear() loses them.
        const int selected = CommandB->currentRow();
        const int top = CommandB->count() > 0 ? CommandB->row(CommandB->itemAt(0, 0)) : 0;
        Filling = true;
        CommandB->clear();
        for (const ShortCut::TEntry& e : ShortCut::ShortcutList())
            CommandB->addItem(e.l + QLatin1Char('\t') + ShortCut::ScToLocal(e.v));
        Filling = false;
        // The old row is selected again without running CommandBClick, so a caller that needs the
        // key box refreshed must do that itself.
        if (selected >= 0 && selected < CommandB->count()) {
            Filling = true;
            CommandB->setCurrentRow(selected);
            Filling = false;
        } else if (CommandB->count() > 0) {
            // On a first filling, or when the old row is gone, the key box still has to follow the
            // new selection. The signal is held back here, hence the direct call.
            Filling = true;
            CommandB->setCurrentRow(0);
            Filling = false;
            CommandBClick();
        }
        // Comes after the selection, since setting the current row can scroll the list by itself.
        if (top >= 0 && top < CommandB->count())
            CommandB->scrollToItem(CommandB->item(top), QAbstractItemView::PositionAtTop);
        CommandB->setFocus();
    } catch (const std::exception& e) {
        // If the flag stayed set after an exception, later clicks on rows would be ignored.
        Filling = false;
        FormInternalErrorMessage(this, QStringLiteral("LoadListInComboBox"), QString::fromUtf8(e.what()));
    }
}

void TShortCutDlg::CommandBClick() {
    try {
        // The box must hold the keys offered for this entry before the entry's own key is searched
        // in it. A key that is not among them gives index -1, and the box then shows no choice.
        ShortCutBDropDown();
        const ShortCut::TEntry* e = Selected();
        if (e && !e->v.isEmpty())
            ShortCutB->setCurrentIndex(ShortCutB->findText(ShortCut::ScToLocal(e->v)));
        else
            ShortCutB->setCurrentIndex(0);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("CommandBClick"), QString::fromUtf8(e.what()));
    }
}

// The offer depends on the whole list and on the selected entry's key, so it is rebuilt for each
// selection.
void TShortCutDlg::ShortCutBDropDown() {
    try {
        const ShortCut::TEntry* e = Selected();
        ShortCutB->clear();
        ShortCutB->addItems(ShortCut::OfferedShortCuts(ShortCut::ShortcutList(), e ? e->v : QString()));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ShortCutBDropDown"), QString::fromUtf8(e.what()));
    }
}

void TShortCutDlg::ShortCutBChange() {
    try {
        ShortCut::TEntry* e = Selected();
        if (!e)
            return;
        const QString key = ShortCut::LocalToSc(ShortCutB->currentText());
        // An empty key means no shortcut, which any number of commands may have, so only real keys
        // are tested for a second holder.
        if (!key.isEmpty() && HeldByOther(key)) {
            ErrorMessage(s_ShortcutExists, key, 0);
            return;
        }
        e->v = key;
        // The key box already shows the chosen text, so only the rows are rebuilt.
        LoadListInComboBox();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ShortCutBChange"), QString::fromUtf8(e.what()));
    }
}

void TShortCutDlg::StandardBtnClick() {
    try {
        ShortCut::TEntry* e = Selected();
        if (!e)
            return;
        // The default is converted in the same way as the text of the key box, so that it can be
        // compared with the keys in the list.
        const QString key = ShortCut::LocalToSc(e->d);
        if (!key.isEmpty() && HeldByOther(key)) {
            ErrorMessage(s_ShortcutExists, key, 0);
            return;
        }
        e->v = key;
        LoadListInComboBox();
        // Needed because the rebuild restores the row silently, and the key box would go on
        // showing the former key.
        CommandBClick();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("StandardBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TShortCutDlg::AllStandardBtnClick() {
    try {
        // All entries change together, so the test against other holders that a single change
        // makes is not done here.
        ShortCut::SetAllStandard(ShortCut::ShortcutList());
        LoadListInComboBox();
        CommandBClick();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("AllStandardBtnClick"), QString::fromUtf8(e.what()));
    }
}

void TShortCutDlg::Install() {
    // The dialog is looked up when the command runs, not when it is installed.
    Commands::FeatureCommands()[QStringLiteral("OptionsShortCuts")] = [] { ShortCutDlg().Command(); };
}

void TShortCutDlg::Uninstall() { Commands::FeatureCommands().erase(QStringLiteral("OptionsShortCuts")); }

TShortCutDlg& ShortCutDlg() { return MessageDialogs::Instance<TShortCutDlg>(); }
