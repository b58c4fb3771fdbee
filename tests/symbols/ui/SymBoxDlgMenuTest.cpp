// The symbol box's pop-up menu as it opens, and the stored place of the
// floating panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>

#include "document/ObjectClipboard.h"
#include "foundation/StringX.h"
#include "settings/Settings.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymBoxDlgMenu.h"
#include "symbols/ui/SymbolDlgFixture.h"

namespace {

// Checks the placing of the floating panel on plain numbers, then opens the pop-up menu and docks
// the panel on a map with two point symbols. The state of the menu items is worked out when
// SymPopUpPopup runs, so each change of selection, favourites or clipboard has to come before that
// call. The floating flag, the stored place and the clipboard are shared with the rest of the
// program, so the fixture saves or clears them around each test.
TEST(SymBoxFloatingPos, KeepsTheWholePanelOnTheDesktop)
{
    struct Case {
        const char* what;
        QPoint origin;
        int ppi;
        TScreenRect want;
    };
    // The edges in the cases are left, top, right and bottom, the last two exclusive: this desktop
    // ends at 1920 and 1040, though QRect::right() gives 1919.
    const QRect desktop(0, 0, 1920, 1040);
    // A panel that sticks out is moved, not shrunk: 1850 + 200 passes 1920, so its left edge
    // becomes 1720. Just the size is scaled by the dpi; an origin of 1900 halved to 950 would fit
    // without a move.
    const Case cases[] = {
        {"inside", {100, 50}, 96, {100, 50, 300, 450}},
        {"past the right and bottom edges", {1850, 900}, 96, {1720, 640, 1920, 1040}},
        {"before the left and top edges", {-40, -10}, 96, {0, 0, 200, 400}},
        // At 192 dpi the panel of 200 × 400 screen pixels is 100 × 200 at 96 dpi.
        {"sizes at 96 dpi", {1900, 1000}, 192, {1820, 840, 1920, 1040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SymBoxMenu::FloatingBoxPos(c.origin, QSize(200, 400), c.ppi, desktop), c.want);
    }
}

class SymBoxPopUp : public ZelkTest::TSymbolDlgFixture {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        for (int32_t n : {1000, 2000}) {
            const QByteArray b = SymTest::PointSymbol(n, {});
            AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
        }
        // Saved before the box is installed, so that nothing it does can reach the saved copies.
        SavedFloating = SymBoxFloating;
        SavedPos = Cfg.SymBoxDlgPosition;
        InstallSymBox(&Window);
        // An empty clipboard is what makes the paste item start disabled.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The box goes first, then the globals are put back, and the base closes the map last.
        UninstallSymBox();
        SymBoxFloating = SavedFloating;
        Cfg.SymBoxDlgPosition = SavedPos;
        QApplication::clipboard()->clear();
        TSymbolDlgFixture::TearDown();
    }
    QAction* Item(const char* name)
    {
        QAction* a = SymBoxMenu::SymPopUpItem(name);
        EXPECT_NE(a, nullptr) << name;
        // A wrong name fails the expectation in Item and yields a dummy action, so the caller's
        // arrow does not follow a null pointer.
        return a ? a : &Missing;
    }
    // This sets the flag alone; the menu takes it up at the next SymPopUpPopup.
    void Show(QChar field, bool on) { SetBoolField(Kmd->DisplayPar, field, on); }

    QMainWindow Window;
    QAction Missing;
    bool SavedFloating = false;
    TScreenRect SavedPos;
};

TEST_F(SymBoxPopUp, FavouriteAndClipboardItemsFollowTheSelection)
{
    ASSERT_NE(SymBoxMenu::SymPopUp(), nullptr);
    TSymList& list = Kmd->Symbols->SymList;
    // With no active symbol the menu goes by the Selected flags set below.
    Kmd->Symbols->SymIndex = -1;
    list.GetSym(0)->Selected = list.GetSym(1)->Selected = 1;
    list.GetSym(0)->AddToSymbolFavorites();
    // Favourites hidden: neither item, whatever is selected.
    Show(QLatin1Char('f'), false);
    SymBoxMenu::SymPopUpPopup(false);
    EXPECT_FALSE(Item("AddToFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_FALSE(Item("RemoveFromFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_FALSE(Item("SymbolPastePopUpMenuItem")->isEnabled());
    EXPECT_FALSE(Item("ShowSymbolFavoritesPopUpMenuItem")->isChecked());
    // Shown, one of two a favourite: both; all favourites: only remove.
    Show(QLatin1Char('f'), true);
    SymBoxMenu::SymPopUpPopup(false);
    EXPECT_TRUE(Item("AddToFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_TRUE(Item("RemoveFromFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_TRUE(Item("ShowSymbolFavoritesPopUpMenuItem")->isChecked());
    list.GetSym(1)->AddToSymbolFavorites();
    auto* data = new QMimeData;
    data->setData(Func::SymbolClipboardFormat, QByteArray("x"));
    // The clipboard takes ownership of the data. The paste item goes by the format, so a single
    // byte is enough.
    QApplication::clipboard()->setMimeData(data);
    SymBoxMenu::SymPopUpPopup(false);
    EXPECT_FALSE(Item("AddToFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_TRUE(Item("RemoveFromFavoritesPopUpMenuItem")->isEnabled());
    EXPECT_TRUE(Item("SymbolPastePopUpMenuItem")->isEnabled());
    EXPECT_TRUE(Item("AddToFavoritesPopUpMenuItem")->isVisible());
    // From the favourites grid the two grid items are not offered.
    SymBoxMenu::SymPopUpPopup(true);
    EXPECT_FALSE(Item("AddToFavoritesPopUpMenuItem")->isVisible());
    EXPECT_FALSE(Item("RemoveFromSymbolTreePopUpMenuItem")->isVisible());
    // The status items carry their codes and keys.
    EXPECT_EQ(Item("SymbolNormalPopUpMenuItem")->data().toInt(), 0);
    EXPECT_EQ(Item("SymbolNormalPopUpMenuItem")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(Item("SymbolHideObjectsPopUpMenuItem")->shortcut(), QKeySequence(Qt::Key_F4));
}

TEST_F(SymBoxPopUp, FloatingStoresTheStateAndAPlaceOnTheScreen)
{
    QDockWidget* panel = SymBoxDlg().SymDockPanel;
    ASSERT_NE(panel, nullptr);
    Window.addDockWidget(Qt::RightDockWidgetArea, panel);
    Window.show();
    panel->show();
    // Cleared first, so that the expectation below proves the handler set it.
    SymBoxFloating = false;
    panel->setFloating(true);
    // Far outside any screen, so the stored place has to be corrected.
    panel->move(100000, 100000);
    SymBoxMenu::SymDockPanelEndDock();
    EXPECT_TRUE(SymBoxFloating);
    const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const TScreenRect& p = Cfg.SymBoxDlgPosition;
    // QRect::right() is the last pixel inside, while the stored edge is one past it, hence the +
    // 1.
    EXPECT_LE(p.Right, screen.right() + 1);
    EXPECT_LE(p.Bottom, screen.bottom() + 1);
    EXPECT_GE(p.Left, screen.left());
    panel->setFloating(false);
    EXPECT_FALSE(SymBoxFloating);   // the change of state runs the same handler
}

}
