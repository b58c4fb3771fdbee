#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "app/Commands.h"
#include "app/Cursors.h"
#include "app/MainFm.h"
#include "app/MainMenuTable.h"
#include "app/RegistryZelk.h"
#include "app/Strings.h"
#include "window/Work.h"

namespace {

TEST(MainFm, EveryMenuItemHasCaptionAndHandler) {
    TMainFm fm;
    ASSERT_FALSE(fm.MenuItems().empty());
    for (const MainMenu::TMenuRow& r : MainMenu::Rows()) {
        SCOPED_TRACE(r.Item);
        const QString name = QString::fromLatin1(r.Item);
        ASSERT_NE(fm.Action(name), nullptr);
        if (!fm.Menu(name)) {
            EXPECT_TRUE(bool(fm.Handler(name)));
        }
        if (*r.Button) {
            ASSERT_NE(fm.Action(QString::fromLatin1(r.Button)), nullptr);
            EXPECT_TRUE(bool(fm.Handler(QString::fromLatin1(r.Button))));
        }
    }
    EXPECT_EQ(fm.findChildren<QToolBar*>().size(), 8);
}

TEST(MainFm, MenuTextsFromStrings) {
    const QString oldNew = s_FileNew;
    s_FileNew = QStringLiteral("New");
    TMainFm fm;
    fm.Action(QStringLiteral("FileNew"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    fm.LoadMainMenuStrings();
    EXPECT_EQ(fm.Action(QStringLiteral("FileNew"))->text(), QStringLiteral("New..."));
    EXPECT_EQ(fm.Action(QStringLiteral("NewBtn"))->toolTip(), QStringLiteral("New (Ctrl+N)"));
    EXPECT_EQ(MenuText::HelpContext(fm.Action(QStringLiteral("NewBtn"))), 1105);
    s_FileNew = oldNew;
}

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
    Working = false;
    MapIsOpen = false;
}

TEST(Cursors, ColourFolderAndSize) {
    EXPECT_EQ(Cursors::ColourFolder(3), QStringLiteral("purple"));
    EXPECT_EQ(Cursors::ColourFolder(9), QStringLiteral("black"));
    EXPECT_EQ(Cursors::CursorSize(96, true), 48);
    EXPECT_EQ(Cursors::CursorSize(144, true), 72);
    EXPECT_EQ(Cursors::CursorSize(192, false), 64);
    EXPECT_FALSE(Cursors::HasPicture(45));
    ScaleCursorSize = false;
    Cursors::LoadColorizedCursors(1, nullptr);
    const QCursor c = Cursors::Cursor(16);
    EXPECT_EQ(c.hotSpot(), QPoint(16, 16));
    EXPECT_FALSE(Cursors::Picture(16, 32, 1).toImage().isNull());
}

}  // namespace
