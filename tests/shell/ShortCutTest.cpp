/*
 * Follows keyboard shortcuts from the registry through ShortcutList to the actions of a TMainFm,
 * and back through the editing dialog. Bringing up the form fills the list and writes the store,
 * so a test must seed its stored values before it creates the form. Key texts have a stored form
 * with English modifier names and a displayed form that uses the language strings; ScToLocal and
 * LocalToSc convert between them. The fixture sets those strings to the English words, so both
 * forms look alike unless a test changes them.
 */
#include <array>
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>

#include "shell/Commands.h"
#include "app/MainFm.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "shell/RegistryZelk.h"
#include "shell/ShortCut.h"
#include "app/ui/ShortCutDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

namespace {

// Each test keeps its own store and puts the settings back.
class ShortCuts : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // The English words, whatever language the strings hold.
        for (auto [text, word] : Words)
            *text = QString::fromLatin1(word);
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
    }
    void TearDown() override {
        // Words and Kept are paired by index, so their entries must stay in the same order.
        for (size_t i = 0; i < Words.size(); ++i)
            *Words[i].first = Kept[i];
        // The dialog test sets a modal answerer that captures its locals by reference. Those are
        // gone by now, so it must not stay installed.
        ZelkTest::InstallInterfaceAnswerers();
        // The entries hold Item pointers to actions of a form that went out of scope with the test
        // body, so the list must not carry over to the next test.
        ShortCut::ShortcutList().clear();
        Platform::SetRegistryFile(QString());
        RegistryZelk::ResetSettingsToDefaults();
    }
    static QString Key() { return RegistryZelk::ProgramKey() + QStringLiteral("\\ShortCuts"); }
    // ASSERT_TRUE requires a void function and leaves only Store when it fails; the calling test
    // carries on.
    static void Store(const QString& key, const QString& name, const QString& value) {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }
    // Returns a pointer into the global list, valid only until that list is refilled or cleared,
    // or null for an unknown name.
    static const ShortCut::TEntry* Entry(const QString& name) {
        for (const ShortCut::TEntry& e : ShortCut::ShortcutList())
            if (e.Name == name)
                return &e;
        return nullptr;
    }
    // The marker text separates a missing action from one that exists without a key, which gives
    // an empty text.
    static QString KeyOf(TMainFm& fm, const char* item) {
        QAction* a = fm.Action(QString::fromLatin1(item));
        return a ? ShortCut::ShortCutToText(a->shortcut()) : QStringLiteral("<no item>");
    }
    ZelkTest::TTempFolder Folder;
    const std::array<std::pair<QString*, const char*>, 4> Words{
        {{&s_Shift, "Shift"}, {&s_Ctrl, "Ctrl"}, {&s_Alt, "Alt"}, {&s_NoneShortcut, "(None)"}}};
    // Initialised when the fixture is constructed, which is before SetUp overwrites the strings.
    // That is how the original words are still available to TearDown.
    const std::array<QString, 4> Kept{s_Shift, s_Ctrl, s_Alt, s_NoneShortcut};
};

TEST_F(ShortCuts, FirstStartGivesTheDefaultsAndStoresEveryCommand) {
    TMainFm fm;
    fm.show();
    // Every command of the table found its menu item.
    ASSERT_EQ(ShortCut::ShortcutList().size(), 252u);
    EXPECT_EQ(ShortCut::CommandTable().size(), 252u);
    EXPECT_EQ(KeyOf(fm, "ViewRedraw"), QStringLiteral("F5"));
    EXPECT_EQ(KeyOf(fm, "SymbolNormalMenuItem"), QStringLiteral("F2"));
    // A command without a default key gives an empty text, not the "<no item>" marker, so its
    // action does exist.
    EXPECT_EQ(KeyOf(fm, "ScViewModeLoop"), QString());
    EXPECT_EQ(ShortCut::ShortCutToText(Entry(QStringLiteral("View64X"))->Item->shortcut()),
              QStringLiteral("Shift+Ctrl+F12"));
    // Outside the list the design keys stay.
    EXPECT_EQ(KeyOf(fm, "FileSave"), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(KeyOf(fm, "ObjectCut"), QStringLiteral("Ctrl+X"));

    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key()));
    const QStringList names = reg.GetValueNames();
    // Commands without a key are stored too, as empty texts, so the number of values equals the
    // number of commands.
    EXPECT_EQ(names.size(), 252);
    int empty = 0;
    // Counts the values stored as empty text; one that cannot be read becomes "?" and is not
    // counted. With 233 empty out of 252, 19 commands start with a key.
    for (const QString& n : names)
        empty += reg.ReadString(n).value_or(QStringLiteral("?")).isEmpty();
    EXPECT_EQ(empty, 233);
    // The button's hint repeats the key in the stored form.
    EXPECT_TRUE(fm.Action(QStringLiteral("ZoomEntireBtn"))->toolTip().endsWith(QStringLiteral("(F12)")));
}

TEST_F(ShortCuts, StoredValuesWinAndTakenDefaultsAreWithheld) {
    // F5 is the default of ViewRedraw. Giving it to FileImport forces the conflict that the cases
    // below check.
    Store(Key(), QStringLiteral("FileImport"), QStringLiteral("F5"));
    Store(Key(), QStringLiteral("SymbolNormal"), QString());
    Store(Key(), QStringLiteral("BackgroundMapManage"), QStringLiteral("F11"));
    // The older generation's key serves what the current one lacks.
    Store(RegistryZelk::Zelk12Key() + QStringLiteral("\\ShortCuts"), QStringLiteral("ViewPan"),
          QStringLiteral("Ctrl+Alt+P"));
    // FileImport is now in both generations, with F5 in the current key and F9 in the older one.
    // The current key must win.
    Store(RegistryZelk::Zelk12Key() + QStringLiteral("\\ShortCuts"), QStringLiteral("FileImport"), QStringLiteral("F9"));
    TMainFm fm;
    fm.show();
    // The command name and the name of its menu item can differ, as with SymbolNormal and
    // SymbolNormalMenuItem, so a case carries both.
    struct Case { const char* command; const char* item; const char* key; };
    const Case cases[] = {
        {"FileImport", "FileImport", "F5"},
        {"ViewRedraw", "ViewRedraw", ""},              // its default is held by an earlier entry
        {"SymbolNormal", "SymbolNormalMenuItem", ""},  // a stored empty value is none
        {"ViewPan", "ViewPan", "Ctrl+Alt+P"},
        {"BackgroundMapManage", "BackgroundMapManage", "F11"},
        {"ViewZoomIn", "ViewZoomIn", "F7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(Entry(QString::fromLatin1(c.command)), nullptr);
        // The text in the entry and the key on the action are held separately, so both are
        // compared.
        EXPECT_EQ(Entry(QString::fromLatin1(c.command))->v, QString::fromLatin1(c.key));
        EXPECT_EQ(KeyOf(fm, c.item), QString::fromLatin1(c.key));
    }
}

TEST_F(ShortCuts, TextKeepsTheMenuOrderOfModifiers) {
    struct Case { const char* text; const char* back; };
    // Modifiers are accepted in either order but written back with Shift before Ctrl:
    // "Ctrl+Shift+F12" returns as "Shift+Ctrl+F12". An unknown modifier, a missing key or two keys
    // make the whole text invalid, which yields no shortcut instead of a partial one.
    const Case cases[] = {
        {"Shift+Ctrl+F12", "Shift+Ctrl+F12"}, {"Ctrl+Shift+F12", "Shift+Ctrl+F12"}, {"F5", "F5"},
        {"Ctrl+Alt+Q", "Ctrl+Alt+Q"},         {"Alt+Z", "Alt+Z"},                    {"Ctrl+0", "Ctrl+0"},
        {"Shift+Ctrl+A", "Shift+Ctrl+A"},     {"", ""},                              {"Bogus+F5", ""},
        {"Ctrl+", ""},                        {"F5+F6", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCut::ShortCutToText(ShortCut::TextToShortCut(QString::fromLatin1(c.text))),
                  QString::fromLatin1(c.back));
    }
    // The round trip alone would miss an error that both directions share, so one parsed result is
    // compared with Qt's own key sequence.
    EXPECT_EQ(ShortCut::TextToShortCut(QStringLiteral("Shift+Ctrl+F12")),
              QKeySequence(Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_F12));
}

TEST_F(ShortCuts, DisplayWordsOfTheLanguage) {
    const QString shift = s_Shift, ctrl = s_Ctrl, alt = s_Alt, none = s_NoneShortcut;
    s_Shift = QStringLiteral("Umschalt");
    s_Ctrl = QStringLiteral("Strg");
    s_Alt = QStringLiteral("Aalt");
    s_NoneShortcut = QStringLiteral("(Keine)");
    // Only the modifier words are translated; the key name F12 passes through unchanged.
    EXPECT_EQ(ShortCut::ScToLocal(QStringLiteral("Shift+Ctrl+F12")), QStringLiteral("Umschalt+Strg+F12"));
    EXPECT_EQ(ShortCut::ScToLocal(QStringLiteral("Alt+A")), QStringLiteral("Alt+A"));
    EXPECT_EQ(ShortCut::LocalToSc(QStringLiteral("Umschalt+Strg+F12")), QStringLiteral("Shift+Ctrl+F12"));
    EXPECT_EQ(ShortCut::LocalToSc(QStringLiteral("Aalt+K")), QStringLiteral("Alt+K"));
    // The word shown for no shortcut maps to an empty text, which is how a command without a key
    // is stored.
    EXPECT_EQ(ShortCut::LocalToSc(QStringLiteral("(Keine)")), QString());
    s_Shift = shift;
    s_Ctrl = ctrl;
    s_Alt = alt;
    s_NoneShortcut = none;
}

TEST_F(ShortCuts, OfferedKeysInOrderWithoutThoseOthersHold) {
    // Only the key texts are filled in. The offer is computed from them, so no form or menu item
    // is needed here.
    ShortCut::TShortCutList list(3);
    list[0].v = QStringLiteral("F2");
    list[1].v = QStringLiteral("Shift+F5");
    list[2].v = QStringLiteral("Ctrl+Alt+B");
    const QStringList free = ShortCut::OfferedShortCuts({}, QString());
    // None, F2-F12, Shift+F2-F12, Ctrl+F2-F12 without F4, Ctrl+digits,
    // 13 Ctrl letters, then Alt, Ctrl+Alt and Shift+Ctrl letters.
    EXPECT_EQ(free.size(), 1 + 11 + 11 + 10 + 10 + 13 + 26 + 26 + 26);
    EXPECT_EQ(free.first(), s_NoneShortcut);
    EXPECT_EQ(free[1], QStringLiteral("F2"));
    EXPECT_EQ(free.last(), s_Shift + QStringLiteral("+") + s_Ctrl + QStringLiteral("+Z"));
    // The offer holds displayed words, so each stored text is converted before the search.
    for (const char* never : {"Ctrl+F4", "Ctrl+C", "Ctrl+V", "Ctrl+S", "Shift+Ctrl+F12", "F1"})
        EXPECT_FALSE(free.contains(ShortCut::ScToLocal(QString::fromLatin1(never)))) << never;
    EXPECT_TRUE(free.contains(ShortCut::ScToLocal(QStringLiteral("Ctrl+U"))));

    // The second argument is the key of the command being edited, in stored form. It is exempt
    // from the removal of keys already held.
    const QStringList taken = ShortCut::OfferedShortCuts(list, QStringLiteral("Shift+F5"));
    EXPECT_FALSE(taken.contains(QStringLiteral("F2")));
    EXPECT_FALSE(taken.contains(ShortCut::ScToLocal(QStringLiteral("Ctrl+Alt+B"))));
    // The command's own key stays on offer.
    EXPECT_TRUE(taken.contains(ShortCut::ScToLocal(QStringLiteral("Shift+F5"))));
    // The full offer has 134 entries. F2 and Ctrl+Alt+B drop out, Shift+F5 stays as the command's
    // own key, and 132 remain.
    EXPECT_EQ(taken.size(), free.size() - 2);
}

TEST_F(ShortCuts, KeysReachTheirItems) {
    // An item whose feature is not built yet is disabled and takes no key.
    Store(Key(), QStringLiteral("WindowCascade"), QStringLiteral("Shift+Ctrl+K"));
    TMainFm fm;
    fm.show();
    fm.activateWindow();
    // Qt delivers shortcuts only to an active window, so key clicks sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fm));
    // A map is open: the View menu's items take their keys (greyed without one).
    TKmd kmd;
    // The captures copy the old values here, before they are replaced below. Since the guard is
    // declared after kmd, it runs first on leaving, and CurrentKmd never points at a destroyed
    // map.
    const auto closed = qScopeGuard([kept = CurrentKmd, open = MapIsOpen] {
        CurrentKmd = kept;
        MapIsOpen = open;
    });
    CurrentKmd = &kmd;
    MapIsOpen = true;
    int redraws = 0, cascades = 0, zooms = 0;
    QObject::connect(fm.Action(QStringLiteral("ViewRedraw")), &QAction::triggered, [&] { ++redraws; });
    QObject::connect(fm.Action(QStringLiteral("WindowCascade")), &QAction::triggered, [&] { ++cascades; });
    QObject::connect(Entry(QStringLiteral("View64X"))->Item, &QAction::triggered, [&] { ++zooms; });
    // The three clicks cover a plain default key, a key taken from the store and a default with
    // two modifiers.
    QTest::keyClick(&fm, Qt::Key_F5);
    QTest::keyClick(&fm, Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(&fm, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(cascades, 1);
    EXPECT_EQ(zooms, 1);
}

TEST_F(ShortCuts, DialogRefusesDuplicatesAndAllStandardTakesDefaultsBack) {
    Store(Key(), QStringLiteral("FileImport"), QStringLiteral("F5"));
    TMainFm fm;
    fm.show();
    // FileImport holds F5 from the store, so ViewRedraw starts without its default.
    ASSERT_EQ(KeyOf(fm, "ViewRedraw"), QString());
    int checks = 0;
    // Called in place of a user when the dialog opens modally; the returned number is the dialog's
    // result.
    Platform::SetModalAnswerer([&](QDialog& d) {
        // The cast is unchecked and relies on TShortCutDlg being the only dialog that opens while
        // this answerer is set.
        auto& dlg = static_cast<TShortCutDlg&>(d);
        ShortCut::TShortCutList& list = ShortCut::ShortcutList();
        // The index found in ShortcutList also serves as the row in CommandB, so both must have
        // the same order. An unknown name gives -1.
        auto row = [&](const char* name) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].Name == QLatin1String(name))
                    return int(i);
            return -1;
        };
        EXPECT_EQ(dlg.CommandB->count(), 252);
        // View64X's key is not among the offered ones: nothing is selected.
        dlg.CommandB->setCurrentRow(row("View64X"));
        EXPECT_EQ(dlg.ShortCutB->currentIndex(), -1);
        // F7 belongs to Zoom In: refused for Pan.
        dlg.CommandB->setCurrentRow(row("ViewPan"));
        EXPECT_EQ(dlg.ShortCutB->currentText(), QStringLiteral("F6"));
        // F7 is held by another command and therefore not offered. It is added by hand so that the
        // check in ShortCutBChange is reached.
        dlg.ShortCutB->addItem(QStringLiteral("F7"));
        dlg.ShortCutB->setCurrentIndex(dlg.ShortCutB->count() - 1);
        dlg.ShortCutBChange();
        EXPECT_EQ(list[size_t(row("ViewPan"))].v, QStringLiteral("F6"));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // None removes the key.
        dlg.ShortCutB->setCurrentIndex(0);
        dlg.ShortCutBChange();
        EXPECT_EQ(list[size_t(row("ViewPan"))].v, QString());
        // Restoring the defaults also resolves the conflict: ViewRedraw gets F5 back, and
        // FileImport, which has no default, loses it.
        dlg.AllStandardBtnClick();
        EXPECT_EQ(list[size_t(row("ViewRedraw"))].v, QStringLiteral("F5"));
        EXPECT_EQ(list[size_t(row("FileImport"))].v, QString());
        EXPECT_EQ(list[size_t(row("ViewPan"))].v, QStringLiteral("F6"));
        ++checks;
        // The close box applies like the Close button.
        return int(QDialog::Rejected);
    });
    ShortCutDlg().Command();
    // Shows that the answerer ran to its end. Without this, a dialog that never opened would skip
    // all the checks inside it unnoticed.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(KeyOf(fm, "ViewRedraw"), QStringLiteral("F5"));
    EXPECT_EQ(KeyOf(fm, "FileImport"), QString());
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key()));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ViewRedraw")), QStringLiteral("F5"));
    // The value must be present and empty: an optional without a value does not compare equal to
    // an empty string.
    EXPECT_EQ(reg.ReadString(QStringLiteral("FileImport")), QString());
}

TEST_F(ShortCuts, CutCopyPasteLeaveWhileTextIsTyped) {
    TMainFm fm;
    fm.show();
    // One of the three keys is removed beforehand, so the delete meets an action that has none.
    fm.Action(QStringLiteral("ObjectCopy"))->setShortcut(QKeySequence());
    ShortCut::DeleteCutCopyPasteShortCuts();
    for (const char* n : {"ObjectCut", "ObjectCopy", "ObjectPaste"})
        EXPECT_EQ(KeyOf(fm, n), QString()) << n;
    // The standard keys are assigned, not the ones found before the delete: ObjectCopy had no key
    // then and still ends up with Ctrl+C.
    ShortCut::SetCutCopyPasteShortCuts();
    EXPECT_EQ(KeyOf(fm, "ObjectCut"), QStringLiteral("Ctrl+X"));
    EXPECT_EQ(KeyOf(fm, "ObjectCopy"), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(KeyOf(fm, "ObjectPaste"), QStringLiteral("Ctrl+V"));
}

}  // namespace
