// The symbol box driven by QTest presses and drags on a map of 30 symbols:
// selection, reordering with what is saved, locked positions, the group
// filter, cell pictures, and the icon editor's OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include "shell/Commands.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "foundation/Html.h"
#include "foundation/StringX.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolIconDlg.h"
#include "window/WorkModes.h"

namespace {

// Opens a map of 30 line symbols numbered 1000 to 30000, shows the symbol box at a fixed size and
// sends it Qt mouse and wheel events. At the start list index i holds symbol i + 1. SymIndex is
// the active symbol, or -1 when several are chosen and the Selected flags count. A test presses
// cells through At, lets Settle finish layout and posted work, then compares the list in memory
// and, through StoredOrder, the saved one. The work modes, tools and current map are globals, so
// SetUp saves or sets them and TearDown puts them in order again.
class SymbolBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // The modes are saved before ResetTools and the tests can change them.
        Saved = {WorkMode, LineMode};
        SavedFlags = {LockSymbolPositions, SelectedSymbolBlink, ChangeToDrawingModeWhenSelectingASymbol};
        // A blinking selection would make the grabbed pictures depend on the moment.
        SelectedSymbolBlink = false;
        Work::ResetTools();
        const QString name = Folder.File(QStringLiteral("box.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        for (int i = 1; i <= 30; ++i) {
            ZelkTest::TSymbolRecordBuilder b(stLineSym, i * 1000);
            std::vector<uint8_t>& bytes = b.Finish();
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            // The raw bytes pass through CheckSymbol before the symbol joins the list.
            Symbols::CheckSymbol(sm);
            // Icon: index i on white, so every cell tells its symbol.
            std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(124));
            // Icon rows are stored from the bottom up, so the first 11 of 22 rows are the lower
            // half of the picture.
            std::fill(sm->IconBits, sm->IconBits + 22 * 11, uint8_t(i));
            // The returned number has to be the one asked for; the tests rely on the symbols not
            // being renumbered.
            ASSERT_EQ(Symbols::AppendSymbol(kmd, sm), i * 1000);
        }
        kmd->Symbols->SymIndex = -1;
        InstallSymBox(nullptr);
        Box = &SymBoxDlg();
        // A fixed 96 dpi makes cell sizes and pixel positions the same on any screen.
        Box->PpiOverride = 96;
        // Room for five columns of 22 pixels with a grid line each, plus 3: 118 pixels.
        Box->resize(5 * 23 + 3, 400);
        Box->show();
        // The hook notes where the menu was asked for and from which grid, for the tests to
        // compare.
        SymBox::PopupHook = [this](QPoint pos, bool favorites) {
            Popups.push_back(pos);
            PopupFromFavorites = favorites;
        };
        SymBox::RefreshSymbolBox();
        Settle();
    }
    void TearDown() override
    {
        Work::CloseWorkMode();
        UninstallSymBox();
        Box = nullptr;
        // The tuples are restored in the order in which SetUp filled them; a new member has to be
        // added in both places.
        std::tie(WorkMode, LineMode) = Saved;
        std::tie(LockSymbolPositions, SelectedSymbolBlink, ChangeToDrawingModeWhenSelectingASymbol) = SavedFlags;
        ShiftToggle = CtrlToggle = false;
        ActTool = 0;
        Work::ResetTools();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        // The loop ends when the list is empty, so each pass has to take a map out of it. Setting
        // Usage to 1 makes this release the last one.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
    }
    static void Settle()
    {
        // Several rounds, because handling one event can post another, as a resize does when it
        // brings a scroll bar.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    TSymbols& S() { return *CurrentKmd->Symbols; }
    // The centre of the cell that shows list index i.
    QPoint At(int i) { return SymBox::GetSymbolsBRectBySymIndex(i).center(); }
    void Press(int i, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(Box->SymbolsB, button, keys, At(i));
    }
    void Release(int i, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(Box->SymbolsB, button, keys, At(i));
    }
    void Click(int i, Qt::KeyboardModifiers keys = {})
    {
        Press(i, keys);
        Release(i, keys);
        Settle();
    }
    // Presses, moves and releases like a user. The moves are built by hand so that they carry the
    // held left button, and the first stays on the starting cell before the second goes to the
    // target.
    void Drag(int from, int to)
    {
        Press(from);
        for (int i : {from, to}) {
            QMouseEvent move(QEvent::MouseMove, At(i), Box->SymbolsB->mapToGlobal(At(i)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(Box->SymbolsB, &move);
        }
        Release(to);
        Settle();
    }
    // Collects the Selected flags by list index; a single active symbol is found in SymIndex
    // instead.
    std::set<int> Selected()
    {
        std::set<int> s;
        for (int i = 0; i < S().SymList.Count(); ++i)
            if (S().SymList.GetSym(i)->Selected)
                s.insert(i);
        return s;
    }
    // Gives the symbol numbers divided by 1000 in list order, so an untouched list reads 1 to 30.
    std::vector<int> Order()
    {
        std::vector<int> v;
        for (int i = 0; i < S().SymList.Count(); ++i)
            v.push_back(S().SymList.GetSym(i)->SymNum / 1000);
        return v;
    }
    // The order the map file holds, read back from the work file.
    std::vector<int> StoredOrder()
    {
        // Loading replaces the list in memory, so the table is rebuilt and the active index and
        // pointer, which belong to the old list, are cleared. Symbol pointers taken before this
        // call must not be used after it, and no symbol is active.
        EXPECT_TRUE(Symbols::LoadSymbols(CurrentKmd));
        S().BuildSymTable();
        S().SymIndex = -1;
        S().ActSym = nullptr;
        SymBox::RefreshSymbolBox();
        return Order();
    }
    // Works out the order after a drop, where the symbol lands before the one at the target.
    // Taking it out shifts later ones down by one, hence to - 1: from 4 to 12, symbol 5 is put in
    // at 11, just before 13. A drop onto the next symbol therefore changes nothing.
    static std::vector<int> Moved(std::vector<int> order, int from, int to)
    {
        const int v = order[size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + (to < from ? to : to - 1), v);
        return order;
    }
    static std::vector<int> Straight()
    {
        std::vector<int> v;
        for (int i = 1; i <= 30; ++i)
            v.push_back(i);
        return v;
    }

    TSymBoxDlg* Box = nullptr;
    ZelkTest::TTempFolder Folder;
    std::vector<QPoint> Popups;
    // Starts as true, so that a false in a test shows that the hook has run.
    bool PopupFromFavorites = true;
    std::tuple<int32_t, int32_t> Saved;
    std::tuple<bool, bool, bool> SavedFlags;
};

TEST_F(SymbolBox, LaysOutTheGridForThePanel)
{
    // 30 symbols in five columns fill six rows, 0 to 5.
    EXPECT_EQ(Box->nColumn, 5);
    EXPECT_EQ(Box->SymbolsB->RowCount, 6);
    EXPECT_FALSE(Box->FavorB->isVisible());
    // Column 2 of row 1 is 1 * 5 + 2 = 7. Cells past the last symbol or outside the grid give -1.
    EXPECT_EQ(SymBox::GetSymbolIndex(2, 1), 7);
    EXPECT_EQ(SymBox::GetSymbolIndex(0, 6), -1);
    EXPECT_EQ(SymBox::GetSymbolIndex(-1, 0), -1);
    // Too short for all rows: the scroll bar comes and takes a column.
    Box->resize(5 * 23 + 3, 100);
    Settle();
    EXPECT_TRUE(Box->SymbolsB->VScroll()->isVisible());
    // The width of the scroll bar depends on the style, so the test asks for a range and not an
    // exact number of columns.
    EXPECT_LT(Box->nColumn, 5);
    EXPECT_GE(Box->nColumn, 1);
    // The wheel scrolls a row only while the mouse is over the grid.
    auto wheel = [&](int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, Box->SymbolsB->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(Box->SymbolsB, &e);
    };
    // The flag is set by hand, because the sent wheel events do not move the real mouse over the
    // grid.
    Box->isMouseInsideSymbolBox = false;
    wheel(-120);
    EXPECT_EQ(Box->SymbolsB->TopRow(), 0);
    Box->isMouseInsideSymbolBox = true;
    wheel(-120);
    EXPECT_EQ(Box->SymbolsB->TopRow(), 1);
    // Two notches up from row 1 have to stop at row 0.
    wheel(120);
    wheel(120);
    EXPECT_EQ(Box->SymbolsB->TopRow(), 0);
    // Choosing a symbol out of view scrolls it in.
    SymBox::SelectSymbolByNumber(30000);
    EXPECT_GT(Box->SymbolsB->TopRow(), 0);
    Box->isMouseInsideSymbolBox = false;
}

TEST_F(SymbolBox, SelectionByPresses)
{
    struct Step { int index; Qt::KeyboardModifiers keys; };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int active;
        std::set<int> selected;
    };
    // Taking the Ctrl case: the click on 3 makes it active, and Ctrl on 5 then flags both and
    // leaves no active symbol, so the index is -1 and the set {3, 5}.
    const Case cases[] = {
        {"plain press", {{3, {}}}, 3, {}},
        {"Shift range", {{3, {}}, {6, Qt::ShiftModifier}}, -1, {3, 4, 5, 6}},
        {"Shift range backwards", {{6, {}}, {2, Qt::ShiftModifier}}, -1, {2, 3, 4, 5, 6}},
        {"Ctrl adds the active symbol and the other", {{3, {}}, {5, Qt::ControlModifier}}, -1, {3, 5}},
        {"Ctrl toggles back out", {{3, {}}, {5, Qt::ControlModifier}, {3, Qt::ControlModifier}}, -1, {5}},
        {"Ctrl on the active symbol changes nothing", {{3, {}}, {3, Qt::ControlModifier}}, 3, {}},
        {"a plain press after a multi-selection", {{3, {}}, {5, Qt::ControlModifier}, {9, {}}}, 9, {}},
        {"a press on a member leaves it single", {{3, {}}, {5, Qt::ControlModifier}, {5, {}}}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags and index are cleared so that no case starts from the selection of the one before.
        for (int i = 0; i < S().SymList.Count(); ++i)
            S().SymList.GetSym(i)->Selected = 0;
        S().SymIndex = -1;
        for (const Step& s : c.steps)
            Click(s.index, s.keys);
        EXPECT_EQ(S().SymIndex, c.active);
        if (c.active >= 0) {
            EXPECT_EQ(S().ActSym, S().SymList.GetSym(c.active));
        } else {
            EXPECT_EQ(Selected(), c.selected);
        }
        // Pressing and releasing on the same cell must not count as a drag, even with a selection
        // of several.
        EXPECT_EQ(Order(), Straight());
    }
}

TEST_F(SymbolBox, RightPressMakesActiveAndOpensThePopup)
{
    Click(2);
    // The press makes the symbol active and sets mbRightNoFocus until the release. The pop-up is
    // counted after the release and has come exactly once.
    Press(7, {}, Qt::RightButton);
    EXPECT_EQ(S().SymIndex, 7);
    EXPECT_TRUE(Box->mbRightNoFocus);
    Release(7, {}, Qt::RightButton);
    ASSERT_EQ(Popups.size(), 1u);
    EXPECT_EQ(Popups[0], Box->SymbolsB->mapToGlobal(At(7)));
    EXPECT_FALSE(PopupFromFavorites);
    EXPECT_FALSE(Box->mbRightNoFocus);
    // An empty cell: the menu opens, the selection stays.
    const QPoint empty = Box->SymbolsB->CellRect(0, 6).center();   // below the last row
    QTest::mousePress(Box->SymbolsB, Qt::RightButton, {}, empty);
    QTest::mouseRelease(Box->SymbolsB, Qt::RightButton, {}, empty);
    EXPECT_EQ(Popups.size(), 2u);
    EXPECT_EQ(S().SymIndex, 7);
}

TEST_F(SymbolBox, DraggingTheActiveSymbol)
{
    struct Case { const char* what; int from, to; bool moves; };
    const Case cases[] = {
        {"before an earlier symbol", 12, 4, true},
        {"before a later symbol", 4, 12, true},
        {"onto itself saves nothing", 6, 6, false},
        {"onto the next saves nothing", 6, 7, false},
        {"to index 0", 9, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order carries over from one case to the next, so the expected result is worked out
        // from the present list and not from 1 to 30.
        const std::vector<int> before = Order();
        Drag(c.from, c.to);
        const std::vector<int> want = c.moves ? Moved(before, c.from, c.to) : before;
        EXPECT_EQ(Order(), want);
        // The active index has to follow the dragged symbol to its new place. This has to be
        // checked before StoredOrder, which clears the index.
        EXPECT_EQ(S().SymList.GetSym(S().SymIndex)->SymNum / 1000, before[size_t(c.from)]);
        EXPECT_EQ(StoredOrder(), want);
    }
}

TEST_F(SymbolBox, DraggingAMultiSelectionGathersIt)
{
    Click(2);
    Click(3, Qt::ControlModifier);
    Click(10, Qt::ControlModifier);
    Click(20, Qt::ControlModifier);
    ASSERT_EQ(Selected(), (std::set<int>{2, 3, 10, 20}));
    // The drag starts on a member, so its press must not break up the selection. Index 15 is
    // symbol 16, the one the block lands before.
    Drag(10, 15);
    // Indices 2, 3, 10 and 20 are symbols 3, 4, 11 and 21. The parts are the 12 others below 16,
    // the block of 4 and the 14 others from 16 on, 30 in all. The -1 put in for 16 is taken out
    // again, since 16 comes with the last part.
    std::vector<int> want;
    for (int n : Straight())
        if (n != 3 && n != 4 && n != 11 && n != 21 && n < 16)
            want.push_back(n);
    for (int n : {3, 4, 11, 16, 21})
        want.push_back(n == 16 ? -1 : n);
    // 1 2 5..10 12..15 | 3 4 11 21 | 16 ... 30 (the symbol at the drop place, 16, follows the block)
    want.erase(std::remove(want.begin(), want.end(), -1), want.end());
    for (int n = 16; n <= 30; ++n)
        if (n != 21)
            want.push_back(n);
    EXPECT_EQ(Order(), want);
    EXPECT_EQ(StoredOrder(), want);
}

TEST_F(SymbolBox, LockedPositions)
{
    LockSymbolPositions = true;
    // With the lock on, neither the list nor the file may change, for one symbol as for a group.
    Drag(12, 4);
    EXPECT_EQ(Order(), Straight());
    EXPECT_EQ(StoredOrder(), Straight());
    Click(2);
    Click(6, Qt::ControlModifier);
    Drag(6, 20);
    EXPECT_EQ(Order(), Straight());
    // A plain click on a member of the multi-selection makes it the one active symbol.
    Click(2);
    Click(6, Qt::ControlModifier);
    Click(6);
    EXPECT_EQ(S().SymIndex, 6);
}

TEST_F(SymbolBox, GroupFilter)
{
    for (int i : {1, 4, 7, 10, 13})
        S().SymList.GetSym(i)->AddSymbolTreeGroup(3);
    // The filter needs both the tree flag and a group number.
    SetBoolField(CurrentKmd->DisplayPar, QLatin1Char('t'), true);
    S().SymTreeGroup = 3;
    SymBox::RefreshSymbolBox();
    Settle();
    // The cells now run through indices 1, 4, 7, 10 and 13, so column 2 shows 7 and the second row
    // is empty. Grid functions still take and return list indices, not places in the view.
    EXPECT_EQ(SymBox::GetSymbolIndex(0, 0), 1);
    EXPECT_EQ(SymBox::GetSymbolIndex(2, 0), 7);
    EXPECT_EQ(SymBox::GetSymbolIndex(0, 1), -1);
    EXPECT_TRUE(SymBox::GetSymbolsBRectBySymIndex(2).isNull());
    // Shift selects only the symbols of the view between the two.
    Click(1);
    Click(10, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<int>{1, 4, 7, 10}));
    // With the tree flag off the layout shows every symbol again.
    SetBoolField(CurrentKmd->DisplayPar, QLatin1Char('t'), false);
    SymBox::RefreshSymbolBox();
    // The refresh itself clears the group once the flag is off.
    EXPECT_EQ(S().SymTreeGroup, -1);
    EXPECT_EQ(SymBox::GetSymbolIndex(2, 0), 2);
}

TEST_F(SymbolBox, FavouritesGrid)
{
    SetBoolField(CurrentKmd->DisplayPar, QLatin1Char('f'), true);
    SymBox::RefreshSymbolBox();
    Settle();
    ASSERT_TRUE(Box->FavorB->isVisible());
    // Without favourites the grid is still shown, as a single column as wide as the panel allows.
    EXPECT_EQ(Box->FavorB->ColCount, 1);
    EXPECT_EQ(Box->FavorB->DefaultColWidth, Box->width() - 3);
    for (int i : {5, 8})
        S().SymList.GetSym(i)->AddToSymbolFavorites();
    SymBox::RefreshSymbolBox();
    Settle();
    // Favourites fill the cells in list order: 5 in column 0, 8 in column 1.
    EXPECT_EQ(SymBox::GetFavorSymbolIndex(1, 0), 8);
    const QPoint cell = SymBox::GetFavorBRectBySymIndex(8).center();
    QTest::mouseClick(Box->FavorB, Qt::LeftButton, {}, cell);
    EXPECT_EQ(S().SymIndex, 8);
}

TEST_F(SymbolBox, CellPictures)
{
    S().SymList.GetSym(4)->Status = 1;   // protected
    S().SymList.GetSym(5)->Status = 2;   // hidden
    Click(3);
    Box->SymbolsB->repaint();
    const QImage grid = Box->SymbolsB->grab().toImage();
    auto pixel = [&](int i, int x, int y) {
        // The mask drops the alpha byte, so colours alone are compared.
        return grid.pixel(SymBox::GetSymbolsBRectBySymIndex(i).topLeft() + QPoint(x, y)) & 0xFFFFFF;
    };
    const QRgb ink0 = SymbolIcon::IndexToRgb(1) & 0xFFFFFF;
    // A plain cell: its icon, ink in the lower half, white above.
    EXPECT_EQ(pixel(0, 10, 16), ink0);
    EXPECT_EQ(pixel(0, 10, 4), 0xFFFFFFu);
    // The active cell's frames invert the icon where they run.
    EXPECT_EQ(pixel(3, 0, 5), 0x000000u);
    // Row 10 is still in the white half and lies inside the frames, so it keeps its colour; the
    // point at the left edge turns from white to black.
    EXPECT_EQ(pixel(3, 10, 10), 0xFFFFFFu);
    // Protected: one grey diagonal; hidden: both.
    EXPECT_EQ(pixel(4, 10, 10), 0x7F7F7Fu);
    // The protected cell is white here, so its line is the rising diagonal; the hidden cell has
    // the falling one too.
    EXPECT_EQ(pixel(4, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 4, 4), 0x7F7F7Fu);
    // Twice the pixel density draws the icon at twice the size.
    Box->PpiOverride = 192;
    // Changing the override is not enough: the sizes are worked out again here, and the refresh
    // then lays out the grid with them.
    Box->SetPixelByDpi();
    SymBox::RefreshSymbolBox();
    Box->SymbolsB->repaint();
    EXPECT_EQ(Box->SymbolsB->DefaultColWidth, 44);
    const QImage big = Box->SymbolsB->grab().toImage();
    const QRect cell0 = SymBox::GetSymbolsBRectBySymIndex(0);
    // The same places as at 96 dpi, doubled: (20, 40) is in the inked half, (20, 8) in the white
    // one.
    EXPECT_EQ(big.pixel(cell0.topLeft() + QPoint(20, 40)) & 0xFFFFFF, ink0);
    EXPECT_EQ(big.pixel(cell0.topLeft() + QPoint(20, 8)) & 0xFFFFFF, 0xFFFFFFu);
}

// The active cell names its symbol on the status bar once the cell's paint
// has ended: the bar is a widget of the same window, and repainting it inside
// the paint broke the window's paint.
TEST_F(SymbolBox, TheActiveCellNamesItsSymbolAfterThePaint)
{
    auto* bar = new QStatusBar(Box);
    bar->setGeometry(0, Box->height() - 24, Box->width(), 24);
    bar->show();
    TStatusBarControls controls(bar);
    SetStatusBarControls(&controls);
    S().SymIndex = 4;
    S().ActSym = nullptr;
    // No list index has this value, so the next paint has to see the active symbol as a new one.
    SymBox::LastStatusIndex = -999;
    Box->SymbolsB->repaint();
    EXPECT_EQ(S().ActSym, S().SymList.GetSym(4));
    // repaint() paints before it returns, so an empty text here shows that the paint itself did
    // not write to the bar.
    EXPECT_EQ(controls.RightStatus->text(), QString());
    // The text is set by work posted to the event loop, which runs here. It is compared in its
    // XML-escaped form.
    Settle();
    EXPECT_EQ(controls.RightStatus->text(), EncodeStringForXML(S().SymList.GetSym(4)->GetNumberAndDescription()));
    // Later paints of the same cell leave the bar alone.
    controls.RightStatus->setText(QStringLiteral("other"));
    Box->SymbolsB->repaint();
    Settle();
    EXPECT_EQ(controls.RightStatus->text(), QStringLiteral("other"));
    // The global pointer is cleared while controls and bar still exist.
    SetStatusBarControls(nullptr);
    delete bar;
}

TEST_F(SymbolBox, ChoosingSetsTheDrawingMethod)
{
    S().SymList.GetSym(2)->PreferredDrawingTool = 6;   // straight line
    S().SymList.GetSym(3)->PreferredDrawingTool = 0;
    // The work mode the choice leaves, and with the preference on the one the release starts.
    struct Case { int index; int32_t workMode, lineMode; bool change; int32_t wantLine, afterPress, afterRelease; };
    // In the first row the press turns LineMode from 13 to 8, for preferred tool 6, but WorkMode
    // stays 17 until the release moves it to 8. Without the preference it stays 17. In the fourth
    // row WorkMode is already a drawing mode, so the press itself changes it. A wanted -1 leaves
    // the mode after the release unchecked.
    const Case cases[] = {
        {2, 17, 13, true, 8, 17, 8},
        {2, 17, 13, false, 8, 17, 17},
        {2, 22, 13, false, 8, 22, -1},
        {2, 13, 13, false, 8, 8, 8},
        {3, 13, 50, false, 9, 9, 9},   // preferred tool 0 in a sketch mode: back to the mode before sketching
    };
    LineModeBeforeSketch = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " in " << c.workMode);
        Work::CloseWorkMode();
        ActTool = 0;
        ChangeToDrawingModeWhenSelectingASymbol = c.change;
        WorkMode = c.workMode;
        LineMode = c.lineMode;
        // With no active symbol, each press is a new choice, even of the same symbol as in the
        // case before.
        S().SymIndex = -1;
        Press(c.index);
        EXPECT_EQ(LineMode, c.wantLine);
        EXPECT_EQ(WorkMode, c.afterPress);
        Release(c.index);
        if (c.afterRelease >= 0) {
            EXPECT_EQ(WorkMode, c.afterRelease);
        }
    }
    // This global is not among the saved ones, so the test puts it back itself.
    LineModeBeforeSketch = 0;
    // SelectSymbolByNumber and UpdateSelection.
    SymBox::SelectSymbolByNumber(20000);
    EXPECT_EQ(S().SymIndex, 19);
    // A number that no symbol has leaves the choice as it was.
    SymBox::SelectSymbolByNumber(999000);
    EXPECT_EQ(S().SymIndex, 19);
    // One flagged symbol becomes the active one; with a second flagged there is none, and the
    // index is -1.
    S().SymList.GetSym(25)->Selected = 1;
    SymBox::UpdateSelection();
    EXPECT_EQ(S().SymIndex, 25);
    S().SymList.GetSym(26)->Selected = 1;
    SymBox::UpdateSelection();
    EXPECT_EQ(S().SymIndex, -1);
}

class IconEditor : public SymbolBox {
protected:
    void TearDown() override
    {
        // The dialog object and its draw colour outlive a test, so the colour goes back to black
        // for the next one.
        SymbolIconDlg().DrawColor = qRgb(0, 0, 0);
        SymbolBox::TearDown();
    }
};

TEST_F(IconEditor, CancelLeavesTheIconAndOkSnapsWhatWasDrawn)
{
    PBaseSym sm = S().SymList.GetSym(0);
    // An icon has 22 * 22 = 484 bytes, one palette index per cell.
    uint8_t before[484];
    std::memcpy(before, sm->IconBits, 484);
    TSymbolIconDlg& dlg = SymbolIconDlg();
    bool wasOpen = false;
    auto draw = [&](QDialog& d, int result) {
        auto& e = static_cast<TSymbolIconDlg&>(d);
        // Read while the dialog is being answered, since the flag is down again once Command
        // returns.
        wasOpen = SymbolIcon::IconEditorOpen;
        // This colour is not in the icon palette, so storing it has to pick a near entry.
        e.DrawColor = qRgb(250, 130, 10);
        e.SelectTool(SymbolIcon::dtLine);
        const int s = e.iScale;
        // A cell covers iScale pixels each way; the + 1 puts the point inside the cell and not on
        // its edge.
        e.EnlargedBMouseDown(QPoint(2 * s + 1, 20 * s + 1));
        e.EnlargedBMouseMove(QPoint(5 * s + 1, 20 * s + 1));
        e.EnlargedBMouseUp(QPoint(5 * s + 1, 20 * s + 1));
        // A turn to the left and one to the right have to cancel out, so the line ends up where it
        // was drawn.
        e.RotCCWBtnClick();
        e.RotCWBtnClick();
        if (result == QDialog::Accepted)
            e.accept();
        else
            e.reject();
        return result;
    };
    Platform::SetModalAnswerer([&](QDialog& d) { return draw(d, QDialog::Rejected); });
    EXPECT_FALSE(dlg.Command(sm, true));
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(SymbolIcon::IconEditorOpen);
    // The drawing went to the editor's own picture, so Cancel leaves all 484 bytes as they were.
    EXPECT_EQ(std::memcmp(before, sm->IconBits, 484), 0);

    Platform::SetModalAnswerer([&](QDialog& d) { return draw(d, QDialog::Accepted); });
    EXPECT_TRUE(dlg.Command(sm, true));
    // Picture line 20 is stored row 1; cells 2..5 take the snapped orange.
    for (int x = 0; x < 22; ++x)
        EXPECT_EQ(sm->IconBits[22 + x], x >= 2 && x <= 5 ? 110 : before[22 + x]) << x;
    // The draw colour stays for the next opening.
    EXPECT_EQ(dlg.DrawColor, qRgb(250, 130, 10));
}

TEST_F(IconEditor, TheBoxKeepsEverySymbolsIconWhileTheEditorIsOpen)
{
    QImage seen;
    // The answerer runs while the editor is open, so the picture shows the box at that very
    // moment.
    Platform::SetModalAnswerer([&](QDialog&) {
        Box->SymbolsB->repaint();
        seen = Box->SymbolsB->grab().toImage();
        return int(QDialog::Rejected);
    });
    SymbolIconDlg().Command(S().SymList.GetSym(0), true);
    ASSERT_FALSE(seen.isNull());
    // Five pixels below the centre lies in the lower half, where each icon carries its own index.
    const QRgb a = seen.pixel(At(0) + QPoint(0, 5)) & 0xFFFFFF, b = seen.pixel(At(1) + QPoint(0, 5)) & 0xFFFFFF;
    EXPECT_EQ(a, SymbolIcon::IndexToRgb(1) & 0xFFFFFF);
    EXPECT_EQ(b, SymbolIcon::IndexToRgb(2) & 0xFFFFFF);
}

TEST_F(IconEditor, SelectionsMoveAndPastesKeepTheIconUnderThem)
{
    PBaseSym sm = S().SymList.GetSym(0);
    // Index 0 is black, so whatever the move leaves behind stands out in white.
    std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(0));
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& e = static_cast<TSymbolIconDlg&>(d);
        const int s = e.iScale;
        auto cell = [s](int x, int y) { return QPoint(x * s + 1, y * s + 1); };
        e.SelectTool(SymbolIcon::dtSelect);
        e.EnlargedBMouseDown(cell(0, 0));
        e.EnlargedBMouseMove(cell(1, 1));
        e.EnlargedBMouseUp(cell(1, 1));
        EXPECT_TRUE(e.SelExists);
        // Both corner cells belong to the selection: from (0, 0) to (1, 1) makes 2 by 2 cells.
        EXPECT_EQ(e.SelRect, QRect(0, 0, 2, 2));
        // Move it by (10, 10): white stays where it was.
        e.EnlargedBMouseDown(cell(0, 0));
        e.EnlargedBMouseMove(cell(10, 10));
        e.EnlargedBMouseUp(cell(10, 10));
        EXPECT_EQ(e.Surface.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(e.Surface.pixel(11, 11), qRgb(0, 0, 0));
        e.accept();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(SymbolIconDlg().Command(sm, true));
    // Picture line 0 is stored row 21.
    EXPECT_EQ(sm->IconBits[21 * 22 + 0], 124);
    // Cell 5 of the top line was outside the selection and keeps its index.
    EXPECT_EQ(sm->IconBits[21 * 22 + 5], 0);
}

}
