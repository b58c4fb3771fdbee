// The main window with a map of symbols open in it: it paints without
// breaking its paint, and the status bar follows the document.
#include <gtest/gtest.h>

#include <cstring>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QUrl>
#include <QPushButton>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "app/MainFm.h"
#include "shell/RightBox.h"
#include "shell/Toolbar.h"
#include "coords/CooSys.h"
#include "exchange/ExportObjectsBySymbol.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "coords/CooSystem.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/NewFile.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "shell/Commands.h"
#include "forms/ZelkVcl.h"
#include "foundation/Help.h"
#include "platform/PlatformRegistry.h"
#include "print/PrintDlg.h"
#include "settings/Settings.h"
#include "symbols/ui/SymBoxDlg.h"
#include "terrain/Dem.h"
#include "terrain/DemLidarPointCloudMergeRasterMapTiles.h"
#include "terrain/ui/DemTilesAndWebDemDlgs.h"
#include "languages/Strings.h"
#include "shell/Config.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/SymBox.h"
#include "platform/PlatformModal.h"
#include "tools/EditSys.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"
#include "online/Homepage.h"
#include "online/Http.h"
#include "tools/DrNumeric.h"

namespace {

using ZelkTest::Mm;   // map units in a millimetre

TPoint MainFmMapAt(double x, double y) { return TPoint{int32_t(x * Mm) & ~0xFF, int32_t(y * Mm) & ~0xFF}; }

// A new map file filled by fill with the map current, made and saved as the
// program does.
bool WriteMapFile(const QString& fileName, const std::function<bool(TKmd&)>& fill) {
    const QString scratch = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(scratch, false) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return false;
    TKmd* const before = CurrentKmd;
    SetCurrentKmd(kmd);
    const bool ok = fill(*kmd) && kmd->SaveFileNameInHeader(fileName) && kmd->WorkFile.CopyTo(fileName);
    SetCurrentKmd(before);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    return ok;
}

// A map of line, area and point symbols with icons
// and an object of each symbol.
bool WriteMapWithSymbols(const QString& fileName) {
    return WriteMapFile(fileName, [](TKmd& map) {
        TKmd* const kmd = &map;
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Brown"), 2, 0, 56, 100, 18, false, 100));
        bool ok = true;
        for (int i = 1; i <= 30 && ok; ++i) {
            const uint8_t otp = i % 3 == 0 ? stAreaSym : i % 3 == 1 ? stLineSym : stPointSym;
            ZelkTest::TSymbolRecordBuilder b(otp, i * 1000);
            if (otp == stLineSym)
                b.Add(lgPrimary, ZelkTest::TSymbolElement{1, 2, 14, 0, {}});
            else if (otp == stPointSym)
                b.Add(ZelkTest::TSymbolElement{3, 1, 0, 50, ZelkTest::Hundredths({{0, 0}})});
            std::vector<uint8_t>& bytes = b.Finish();
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            Symbols::CheckSymbol(sm);
            std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(124));
            std::fill(sm->IconBits, sm->IconBits + 22 * 11, uint8_t(i));
            ok = Symbols::AppendSymbol(kmd, sm) == i * 1000;
            const uint8_t objectType = otp == stAreaSym ? 3 : otp == stLineSym ? 2 : 1;
            LMain.Init(i * 1000, objectType, 0, 0);
            LMain.AddPoint(MainFmMapAt(i * 3 - 45, 0));
            if (objectType != 1) {
                LMain.AddPoint(MainFmMapAt(i * 3 - 43, 10));
                LMain.AddPoint(MainFmMapAt(i * 3 - 41, 0));
            }
            if (objectType == 3)
                LMain.AddPoint(MainFmMapAt(i * 3 - 45, 0));
            ok = ok && kmd->AppendObject(0, 0, 1, false, false);
        }
        return ok && Symbols::SaveSymList(kmd, false);
    });
}

// Qt's warnings about painters and backing stores, recorded while a test runs.
class TPainterWarnings {
public:
    TPainterWarnings() {
        Seen().clear();
        Previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
            if (m.contains(QLatin1String("active painter")) || m.contains(QLatin1String("QBackingStore")) ||
                m.contains(QLatin1String("QPainter")))
                Seen().push_back(m);
            else if (Outer())
                Outer()(type, context, m);
        });
        Outer() = Previous;
    }
    ~TPainterWarnings() { qInstallMessageHandler(Previous); }
    static std::vector<QString>& Seen() {
        static std::vector<QString> seen;
        return seen;
    }

private:
    static QtMessageHandler& Outer() {
        static QtMessageHandler outer = nullptr;
        return outer;
    }
    QtMessageHandler Previous = nullptr;
};

void MainFmMapSettle() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

class MainFmWithMap : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        AutoBackup = false;
        Path = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteMapWithSymbols(Path));
        Fm = std::make_unique<TMainFm>();
        Fm->resize(1000, 700);
        Fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Fm.get()));
        MainFmMapSettle();
    }
    void TearDown() override {
        if (CurrentKmd)
            CurrentKmd->FileChanged = false;
        for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
            w->close();
        MainFmMapSettle();
        Fm.reset();
        AutoBackup = KeptAutoBackup;
        // A tool button a test clicks leaves its tool as the drawing tool of the symbols to come.
        WorkMode = KeptWorkMode;
        LineMode = KeptLineMode;
        ZelkTest::ResetBoxes();
    }
    bool Open() {
        if (!Files::GetFile(Path))
            return false;
        MainFmMapSettle();
        return MapIsOpen && CurrentKmd;
    }
    // The open map's drawing area (it has no meta-object of its own, so
    // findChild would take any widget for it).
    TWorkWin* Work() const {
        TMdiChild* child = CurrentKmd ? Work::FindChild(CurrentKmd) : nullptr;
        return child ? child->WorkWin : nullptr;
    }
    TStatusBarControls& Bar() const { return *StatusBarControls(); }

    ZelkTest::TTempFolder Folder;
    QString Path;
    std::unique_ptr<TMainFm> Fm;
    const bool KeptAutoBackup = AutoBackup;
    const int32_t KeptWorkMode = WorkMode, KeptLineMode = LineMode;
};

// The symbol box paints its active cell in the same window as the status
// bar: the map opens and paints with no broken paint and no warning.
TEST_F(MainFmWithMap, AMapWithSymbolsOpensAndPaints) {
    TPainterWarnings warnings;
    ASSERT_TRUE(Open());
    ASSERT_NE(Work(), nullptr);
    Fm->repaint();
    MainFmMapSettle();
    const TSymbols& s = *CurrentKmd->Symbols;
    ASSERT_GE(s.SymIndex, 0);
    // The active cell named its symbol once its paint had ended.
    EXPECT_EQ(Bar().RightStatus->text(), s.SymList.GetSym(s.SymIndex)->GetNumberAndDescription());
    EXPECT_TRUE(TPainterWarnings::Seen().empty()) << TPainterWarnings::Seen().front().toStdString();
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
}

// A second map opens in a window of its own: the first map's selection stays
// with the first window, neither marked nor selected in the new one, and each
// window keeps its own file's name.
TEST_F(MainFmWithMap, ASecondMapTakesNothingOfTheFirstMapsSelection) {
    struct TModeBack {
        int32_t Kept = WorkMode;
        ~TModeBack() { WorkMode = Kept; }
    } modeBack;
    WorkMode = 18;
    ASSERT_TRUE(Open());
    QMdiSubWindow* firstWindow = Fm->MdiArea()->activeSubWindow();
    ASSERT_NE(firstWindow, nullptr);
    Work::CloseWorkMode();
    ObjectIteration::SelectSingleObject(3);
    Work::InitWorkMode();
    ASSERT_TRUE(EditSys::ObjectMarked);
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    ASSERT_TRUE(QFile::copy(Path, second));
    ASSERT_TRUE(Files::GetFile(second));
    MainFmMapSettle();
    ASSERT_EQ(Fm->MdiArea()->subWindowList().size(), 2);
    QMdiSubWindow* secondWindow = Fm->MdiArea()->activeSubWindow();
    ASSERT_NE(secondWindow, firstWindow);
    EXPECT_EQ(CurrentKmd->FileName, second);
    EXPECT_FALSE(EditSys::ObjectMarked);
    EXPECT_EQ(SingleSelectedObject, 0u);
    EXPECT_EQ(SelectedObjectCount, 0u);
    EXPECT_TRUE(firstWindow->windowTitle().endsWith(QStringLiteral("forest.kmd"))) << firstWindow->windowTitle().toStdString();
    EXPECT_TRUE(secondWindow->windowTitle().endsWith(QStringLiteral("second.kmd"))) << secondWindow->windowTitle().toStdString();
}

// The Window menu lists the open document windows, the active one ticked;
// choosing one brings it to the front, and the list follows closed windows.
TEST_F(MainFmWithMap, TheWindowMenuListsTheOpenWindows) {
    ASSERT_TRUE(Open());
    QMdiSubWindow* first = Fm->MdiArea()->activeSubWindow();
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    ASSERT_TRUE(QFile::copy(Path, second));
    ASSERT_TRUE(Files::GetFile(second));
    MainFmMapSettle();
    QMenu* menu = Fm->findChild<QMenu*>(QStringLiteral("WindowMenu"));
    ASSERT_NE(menu, nullptr);
    const auto listed = [&] {
        Q_EMIT menu->aboutToShow();
        QList<QAction*> entries;
        for (QAction* a : menu->actions())
            if (a->property("zelkWindowList").toBool() && !a->isSeparator())
                entries << a;
        return entries;
    };
    QList<QAction*> entries = listed();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("forest.kmd"))) << entries[0]->text().toStdString();
    EXPECT_TRUE(entries[1]->text().endsWith(QStringLiteral("second.kmd"))) << entries[1]->text().toStdString();
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    MainFmMapSettle();
    EXPECT_EQ(Fm->MdiArea()->activeSubWindow(), first);
    EXPECT_TRUE(CurrentKmd->FileName.endsWith(QStringLiteral("forest.kmd")));
    CurrentKmd->FileChanged = false;
    first->close();
    MainFmMapSettle();
    entries = listed();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("second.kmd")));
    EXPECT_TRUE(entries[0]->isChecked());
}

// The symbol panel of the status bar follows the window in front: a new map
// without symbols shows none, not the symbol of the map before it, and the
// first map's window brings its own symbol back.
TEST_F(MainFmWithMap, TheSymbolPanelFollowsTheMapInFront) {
    ASSERT_TRUE(Open());
    QMdiSubWindow* first = Fm->MdiArea()->activeSubWindow();
    Fm->repaint();
    MainFmMapSettle();
    const TSymbols& s = *CurrentKmd->Symbols;
    ASSERT_GE(s.SymIndex, 0);
    const QString firstSymbol = s.SymList.GetSym(s.SymIndex)->GetNumberAndDescription();
    ASSERT_EQ(Bar().RightStatus->text(), firstSymbol);
    const QString empty = Folder.File(QStringLiteral("empty.kmd"));
    ASSERT_TRUE(WriteNewMapFile(empty, false));
    ASSERT_TRUE(Files::GetFile(empty));
    Fm->repaint();
    MainFmMapSettle();
    ASSERT_EQ(CurrentKmd->Symbols->SymList.Count(), 0);
    EXPECT_EQ(Bar().RightStatus->text(), QString());
    CurrentKmd->FileChanged = false;
    Fm->MdiArea()->setActiveSubWindow(first);
    Fm->repaint();
    MainFmMapSettle();
    EXPECT_EQ(Bar().RightStatus->text(), firstSymbol);
}

// Two maps whose active symbols sit at the same place of their boxes: the
// map brought to the front shows its own symbol, not the one left behind.
TEST_F(MainFmWithMap, TheSymbolPanelTellsMapsApartAtTheSameIndex) {
    ASSERT_TRUE(Open());
    QMdiSubWindow* first = Fm->MdiArea()->activeSubWindow();
    Fm->repaint();
    MainFmMapSettle();
    const TSymbols& s = *CurrentKmd->Symbols;
    ASSERT_EQ(s.SymIndex, 0);
    const QString firstSymbol = s.SymList.GetSym(0)->GetNumberAndDescription();
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    ASSERT_TRUE(QFile::copy(Path, second));
    ASSERT_TRUE(Files::GetFile(second));
    Fm->repaint();
    MainFmMapSettle();
    TSymbols& t = *CurrentKmd->Symbols;
    ASSERT_EQ(t.SymIndex, 0);
    t.SymList.GetSym(0)->SymNum += 1000;
    const QString secondSymbol = t.SymList.GetSym(0)->GetNumberAndDescription();
    ASSERT_NE(secondSymbol, firstSymbol);
    SymBox::SelectSymbolByNumber(t.SymList.GetSym(0)->SymNum);
    MainFmMapSettle();
    ASSERT_EQ(Bar().RightStatus->text(), secondSymbol);
    Fm->MdiArea()->setActiveSubWindow(first);
    Fm->repaint();
    MainFmMapSettle();
    ASSERT_TRUE(CurrentKmd->FileName.endsWith(QStringLiteral("forest.kmd")));
    EXPECT_EQ(Bar().RightStatus->text(), firstSymbol);
}

// Closing the last map leaves no panel of the status bar telling of it.
TEST_F(MainFmWithMap, ClosingTheMapClearsTheStatusBar) {
    ASSERT_TRUE(Open());
    Fm->repaint();
    MainFmMapSettle();
    ASSERT_FALSE(Bar().RightStatus->text().isEmpty());
    ASSERT_FALSE(Bar().ZoomStatus->text().isEmpty());
    CurrentKmd->FileChanged = false;
    for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
        w->close();
    MainFmMapSettle();
    ASSERT_FALSE(MapIsOpen);
    EXPECT_EQ(Bar().RightStatus->text(), QString());
    EXPECT_EQ(Bar().ZoomStatus->text(), QString());
    EXPECT_EQ(Bar().CenterStatus->text(), QString());
    EXPECT_FALSE(Bar().ViewStatusCb->isEnabled());
}

// Ctrl+W is File > Close's key alone: the document window's own system menu
// takes no key of the program's, or Qt refuses both as ambiguous.
TEST_F(MainFmWithMap, EveryKeyOfTheMenusBelongsToOneAction) {
    ASSERT_TRUE(Open());
    QMdiSubWindow* window = Fm->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    QList<QAction*> actions = Fm->findChildren<QAction*>();
    actions += window->findChildren<QAction*>();
    if (window->systemMenu())
        actions += window->systemMenu()->actions();
    for (const char* key : {"Ctrl+W", "Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+P", "Ctrl+E"}) {
        SCOPED_TRACE(key);
        QSet<QAction*> owners;
        for (QAction* a : actions)
            if (a->isEnabled() && a->shortcuts().contains(QKeySequence(QString::fromLatin1(key))))
                owners.insert(a);
        EXPECT_EQ(owners.size(), 1);
    }
}

// The keys View > Zoom lists set their zoom, as the menu's own items do: a
// smaller factor at once, a larger one at the click that places the frame.
TEST_F(MainFmWithMap, TheZoomKeysSetTheirZoom) {
    ASSERT_TRUE(Open());
    TWorkWin* work = Work();
    ASSERT_NE(work, nullptr);
    Fm->activateWindow();
    work->setFocus();
    MainFmMapSettle();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double zoom;
    };
    const Case cases[] = {
        {Qt::Key_F5, Qt::ShiftModifier, 0.25}, {Qt::Key_F6, Qt::ShiftModifier, 0.5},
        {Qt::Key_F7, Qt::ShiftModifier, 1},    {Qt::Key_F8, Qt::ShiftModifier, 2},
        {Qt::Key_F9, Qt::ShiftModifier, 4},    {Qt::Key_F10, Qt::ShiftModifier, 8},
        {Qt::Key_F11, Qt::ShiftModifier, 16},  {Qt::Key_F12, Qt::ShiftModifier, 32},
        {Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        View::SetZoomFactor(c.zoom * 2);
        MainFmMapSettle();
        QTest::keyClick(work, c.key, c.modifiers);
        MainFmMapSettle();
        EXPECT_DOUBLE_EQ(CurrentKmd->View->Zoom, c.zoom);
    }
    // Zooming in waits for the click that says where.
    View::SetZoomFactor(1);
    MainFmMapSettle();
    QTest::keyClick(work, Qt::Key_F8, Qt::ShiftModifier);
    MainFmMapSettle();
    EXPECT_DOUBLE_EQ(CurrentKmd->View->Zoom, 1);
    QTest::mouseClick(work, Qt::LeftButton, {}, work->rect().center());
    MainFmMapSettle();
    EXPECT_DOUBLE_EQ(CurrentKmd->View->Zoom, 2);
}

// Window > Cascade and Tile leave every document window of a usable size and
// painted anew, the one behind as the one in front.
TEST_F(MainFmWithMap, CascadedAndTiledWindowsAreLargeAndPainted) {
    ASSERT_TRUE(Open());
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    ASSERT_TRUE(QFile::copy(Path, second));
    ASSERT_TRUE(Files::GetFile(second));
    MainFmMapSettle();
    // The drawing lets the event loop turn, as a real map's does while its threads draw.
    Work::PaintBandHook = [](QImage& image, const QRect& band, double dpr) {
        auto hook = std::move(Work::PaintBandHook);
        Work::PaintBand(image, band, dpr);
        Work::PaintBandHook = std::move(hook);
        if (Work::PaintProgress)
            Work::PaintProgress(QRect());
    };
    const auto hookBack = qScopeGuard([] { Work::PaintBandHook = nullptr; });
    const QRect area = Fm->MdiArea()->viewport()->rect();
    for (const char* command : {"WindowCascade", "WindowTileVertically", "WindowCascade"}) {
        SCOPED_TRACE(command);
        Fm->Handler(QString::fromLatin1(command))();
        const std::vector<TMdiChild*> windows = Work::Children();
        ASSERT_EQ(windows.size(), 2u);
        for (TMdiChild* w : windows) {
            EXPECT_GE(w->width(), area.width() / 3);
            EXPECT_GE(w->height(), area.height() / 2);
            EXPECT_EQ(w->WorkWin->Image.size(), w->WorkWin->size() * w->WorkWin->devicePixelRatioF());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !windows[0]->Act.PaintPending && !windows[1]->Act.PaintPending && !Painting;
        }, ZelkTest::WaitMs));
    }
    for (TMdiChild* w : Work::Children())
        if (w->MdiKmd)
            w->MdiKmd->FileChanged = false;
}

// The cursor's position, the zoom and the hide states come from the document.
TEST_F(MainFmWithMap, TheStatusBarShowsCursorZoomAndHideStates) {
    ASSERT_TRUE(Open());
    TWorkWin* work = Work();
    ASSERT_NE(work, nullptr);
    // Nothing floats over the map: an earlier test may have left the symbol
    // box floating in the saved layout.
    SymBoxDlg().SymDockPanel->setFloating(false);
    Fm->activateWindow();
    MainFmMapSettle();
    // Moves apart in time, until the panel shows a position (at most ten): a
    // move onto the point the cursor already has on the map is thinned out,
    // one within the window's move throttle waits for its timer, and the
    // window system may still be handing moves to a grab an earlier test left.
    const QPoint centre = work->rect().center();
    // A button an earlier test's double click left pressed for the window
    // system is let go first: pressed, moves would go to the window that had it.
    QTest::mouseRelease(work, Qt::LeftButton, {}, centre + QPoint(30, 30));
    QTest::qWait(50);
    for (int k = 0; k < 10 && Bar().CenterStatus->text().isEmpty(); ++k) {
        QTest::mouseMove(work, centre + QPoint(9 + k, 7));
        QTest::qWait(150);
    }
    QTest::mouseMove(work, centre);
    QTest::qWait(200);
    MainFmMapSettle();
    const QStringList xy = Bar().CenterStatus->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(xy.size(), 2) << Bar().CenterStatus->text().toStdString();
    EXPECT_NEAR(xy[0].toDouble(), Zelk2Mm(CursorPosMap.x), 0.006);
    EXPECT_NEAR(xy[1].toDouble(), Zelk2Mm(CursorPosMap.y), 0.006);
    EXPECT_EQ(Bar().ZoomStatus->text(), Status::ZoomText(CurrentKmd->View->Zoom));
    // The map's symbols are all shown: the symbols cell says so.
    EXPECT_EQ(Status::HideStates()[4], 0);
    EXPECT_EQ(Status::HideStates()[1], 0);
}


// A second map shows its own zoom on the status bar, not the zoom of the
// window it was opened from.
// A map file with one line far from the origin, 300 to 340 mm east and 200
// to 230 mm south.
bool WriteMapAwayFromTheOrigin(const QString& fileName) {
    return WriteMapFile(fileName, [](TKmd& kmd) {
        LMain.Init(-1, 2, 0, 0);
        LMain.AddPoint(MainFmMapAt(300, -200));
        LMain.AddPoint(MainFmMapAt(340, -230));
        return kmd.AppendObject(0, 0, 1, false, false);
    });
}

// A new map shows no coordinates of the map the cursor was over, nor does the
// window gone back to; and an empty map over a map file drawn far from the
// origin shows that map whole, not a corner of a view reaching to the origin.
TEST_F(MainFmWithMap, AnotherWindowKeepsNoCoordinatesAndAnEmptyMapShowsItsBackground) {
    ASSERT_TRUE(Open());
    QMdiSubWindow* first = Fm->MdiArea()->activeSubWindow();
    RefreshCoordsOnStatusBar();
    ASSERT_FALSE(Bar().CenterStatus->text().isEmpty());
    const QString far = Folder.File(QStringLiteral("far.kmd"));
    ASSERT_TRUE(WriteMapAwayFromTheOrigin(far));
    const QString empty = Folder.File(QStringLiteral("empty.kmd"));
    ASSERT_TRUE(WriteNewMapFile(empty, false));
    ASSERT_TRUE(Files::GetFile(empty));
    MainFmMapSettle();
    ASSERT_EQ(CurrentKmd->FileName, empty);
    EXPECT_EQ(Bar().CenterStatus->text(), QString()) << "the first map's position";

    const QString record = QStringLiteral("far.kmd\ts1");
    CurrentKmd->Bm->BackgroundMapList.AddNum(record, CurrentKmd->AppendParString(record, 8, 0));
    Fm->Action(QStringLiteral("ViewShowEntireMap"))->trigger();
    MainFmMapSettle();
    // The line's middle: 320 mm east, 215 mm south.
    EXPECT_EQ(CurrentKmd->View->Offset, (TPoint{8192000, -5504000}));

    RefreshCoordsOnStatusBar();
    ASSERT_FALSE(Bar().CenterStatus->text().isEmpty());
    Fm->MdiArea()->setActiveSubWindow(first);
    MainFmMapSettle();
    ASSERT_EQ(CurrentKmd->FileName, Path);
    EXPECT_EQ(Bar().CenterStatus->text(), QString()) << "the second map's position";
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
}

// The course wizard shows the new project's map whole while the wizard is
// still the window in front, when the document area calls no window active
// (as it does while a window outside it is active): the document just opened
// is zoomed all the same.
TEST_F(MainFmWithMap, ANewFilesEntireMapIsShownWhenNoWindowIsActive) {
    ASSERT_TRUE(Open());
    TView& view = *CurrentKmd->View;
    view.Offset = TPoint{25600000, 25600000};
    view.Zoom = 1;
    Fm->MdiArea()->setActiveSubWindow(nullptr);
    ASSERT_EQ(Work::ActiveChild(), nullptr);
    ASSERT_NE(NewFile::Hooks().ShowEntireMap, nullptr);
    NewFile::Hooks().ShowEntireMap();
    MainFmMapSettle();
    EXPECT_NE(view.Offset, (TPoint{25600000, 25600000})) << "the map was not shown whole";
    EXPECT_NE(view.Zoom, 1);
}

TEST_F(MainFmWithMap, ASecondMapShowsItsOwnZoom) {
    ASSERT_TRUE(Open());
    const double first = CurrentKmd->View->Zoom;
    View::SetZoomFactor(first * 4);
    MainFmMapSettle();
    ASSERT_EQ(Bar().ZoomStatus->text(), Status::ZoomText(CurrentKmd->View->Zoom));
    const QString second = Folder.File(QStringLiteral("second.kmd"));
    ASSERT_TRUE(QFile::copy(Path, second));
    ASSERT_TRUE(Files::GetFile(second));
    MainFmMapSettle();
    ASSERT_EQ(CurrentKmd->FileName, second);
    ASSERT_NE(CurrentKmd->View->Zoom, first * 4);
    EXPECT_EQ(Bar().ZoomStatus->text(), Status::ZoomText(CurrentKmd->View->Zoom));
}
}

namespace {

// The toolbar's Print button runs File > Print, as Ctrl+P does: it is
// enabled while a map is open and grey without one.
TEST_F(MainFmWithMap, ThePrintButtonFollowsFilePrint) {
    QAction* print = Fm->Action(QStringLiteral("PrintBtn"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    ASSERT_TRUE(Open());
    Toolbar::UpdateToolBar();
    EXPECT_TRUE(PrintDlg::IsFunctionEnabled());
    EXPECT_TRUE(print->isEnabled());
}

// Once a map is open its buttons are enabled, whatever tool the user left
// on: no later click or tool change is needed to bring them up.
TEST_F(MainFmWithMap, TheButtonsAreUpOnceTheMapIsOpen) {
    const int32_t kept = WorkMode;
    for (int32_t mode : {17, 13}) {
        SCOPED_TRACE(mode);
        WorkMode = mode;
        ASSERT_TRUE(Open());
        for (const char* name : {"EditObjBtn", "PrintBtn", "ZoomInBtn"}) {
            const QAction* a = Fm->Action(QString::fromLatin1(name));
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->isEnabled()) << name;
        }
        CurrentKmd->FileChanged = false;
        for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
            w->close();
        MainFmMapSettle();
        ASSERT_FALSE(MapIsOpen);
    }
    WorkMode = kept;
}

}

namespace {

// A map whose elevation model asks where to place it while the map opens
// still gets its symbol box once the question is answered.
TEST_F(MainFmWithMap, AMapWhoseModelAsksForItsPlaceOpensWithItsSymbolBox) {
    ASSERT_TRUE(Open());
    TDem model(nullptr);
    ASSERT_TRUE(model.SetGrid(60050000, 20100000, 1000, 101, 61, std::vector<uint32_t>(101 * 61, 30000)));
    const QString dem = Folder.File(QStringLiteral("placed.kmdDem"));
    ASSERT_TRUE(model.SaveKmdDem(model, false, dem));
    QStringList asked;
    Platform::SetModalAnswerer([&](QDialog& d) {
        asked << d.objectName();
        return int(QDialog::Rejected);   // the map keeps no offsets: the next open asks again
    });
    const auto restore = qScopeGuard([] { ZelkTest::InstallRecordingAnswerers(); });
    CurrentKmd->Dem->Filename = dem;
    CurrentKmd->Dem->LoadKmdDem(false, true);
    ASSERT_TRUE(CurrentKmd->Dem->Loaded);
    ASSERT_TRUE(Files::SaveFileWithName(Path));
    CurrentKmd->FileChanged = false;
    for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
        w->close();
    MainFmMapSettle();
    ASSERT_FALSE(SymBoxDlg().SymDockPanel && SymBoxDlg().SymDockPanel->isVisible());
    asked.clear();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(asked.contains(QStringLiteral("DemGeoReferenceDlg"))) << asked.join(u',').toStdString();
    ASSERT_NE(SymBoxDlg().SymDockPanel, nullptr);
    EXPECT_TRUE(SymBoxDlg().SymDockPanel->isVisible());
}

// A floated symbol box keeps the place the user moved it to, and comes back
// there when a map opens again.
TEST_F(MainFmWithMap, AFloatingSymbolBoxKeepsItsPlace) {
    const bool keptFloating = SymBoxFloating;
    const TScreenRect keptPos = Cfg.SymBoxDlgPosition;
    ASSERT_TRUE(Open());
    QDockWidget* panel = SymBoxDlg().SymDockPanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->isFloating());
    // The float button of the panel's title, as the user clicks it.
    auto* floatButton = panel->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
    ASSERT_NE(floatButton, nullptr);
    ASSERT_TRUE(floatButton->isVisible());
    QTest::mouseClick(floatButton, Qt::LeftButton);
    MainFmMapSettle();
    EXPECT_TRUE(panel->isFloating());
    EXPECT_TRUE(SymBoxFloating);
    panel->setGeometry(QRect(300, 200, 180, 400));
    MainFmMapSettle();
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Left, 300);
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Top, 200);
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Width(), 180);
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Height(), 400);
    // The next map window lays the site out again: the box stays where it was.
    CurrentKmd->FileChanged = false;
    for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
        w->close();
    MainFmMapSettle();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(panel->isFloating());
    EXPECT_EQ(panel->geometry(), QRect(300, 200, 180, 400));
    // Docked again before the window goes: a floating box would lie over the
    // next test's map.
    panel->setFloating(false);
    MainFmMapSettle();
    SymBoxFloating = keptFloating;
    Cfg.SymBoxDlgPosition = keptPos;
}

}

namespace {

// Opening a map, floating its symbol box, moving it and laying the site out
// change nothing the user made: closing asks for no save.
TEST_F(MainFmWithMap, ArrangingThePanelsLeavesTheMapUnchanged) {
    const bool keptFloating = SymBoxFloating;
    const TScreenRect keptPos = Cfg.SymBoxDlgPosition;
    ASSERT_TRUE(Open());
    EXPECT_FALSE(CurrentKmd->FileChanged);
    QDockWidget* panel = SymBoxDlg().SymDockPanel;
    panel->setFloating(true);
    MainFmMapSettle();
    panel->move(250, 150);
    Fm->resize(900, 650);
    MainFmMapSettle();
    RightBox::SetupRightPanel(0);
    MainFmMapSettle();
    EXPECT_FALSE(CurrentKmd->FileChanged);
    ZelkTest::ResetBoxes();
    for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
        w->close();
    MainFmMapSettle();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(MapIsOpen);
    SymBoxFloating = keptFloating;
    Cfg.SymBoxDlgPosition = keptPos;
}

}

namespace {

// While the symbol box floats, the print and export panels float at its
// place, as tall as they ask but inside the screen, and no narrower than
// their contents.
TEST_F(MainFmWithMap, WorkPanelsFloatAtTheSymbolBoxInsideTheScreen) {
    const bool keptFloating = SymBoxFloating;
    const TScreenRect keptPos = Cfg.SymBoxDlgPosition;
    ASSERT_TRUE(Open());
    QDockWidget* box = SymBoxDlg().SymDockPanel;
    box->setFloating(true);
    MainFmMapSettle();
    box->setGeometry(QRect(120, 90, 160, 300));
    MainFmMapSettle();
    ASSERT_TRUE(SymBoxFloating);
    const QRect screen = Fm->screen()->availableGeometry();
    struct Case { const char* Item; const char* Panel; };
    for (const Case c : {Case{"FilePrint", "PrintDlg.PrintDockPanel"}, Case{"FileExport", "ExpGlobalDlg.ExportDockPanel"}}) {
        SCOPED_TRACE(c.Item);
        Fm->Action(QString::fromLatin1(c.Item))->trigger();
        MainFmMapSettle();
        QDockWidget* panel = RightBox::RegisteredPanel(QString::fromLatin1(c.Panel));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isFloating());
        const QRect r = panel->geometry();
        EXPECT_TRUE(screen.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GE(r.width(), panel->widget()->minimumSizeHint().width());
        EXPECT_EQ(r.left(), 120);
        EXPECT_EQ(r.top(), 90);
        if (QAbstractButton* close = panel->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton")))
            QTest::mouseClick(close, Qt::LeftButton);
        MainFmMapSettle();
        RightBox::ReloadCurrentDocks();
        MainFmMapSettle();
    }
    SymBoxFloating = keptFloating;
    Cfg.SymBoxDlgPosition = keptPos;
}

}

namespace {

// A double click on a symbol of the box opens that symbol's editor, whether
// the box is docked or floats.
TEST_F(MainFmWithMap, ADoubleClickInTheSymbolBoxOpensTheEditor) {
    const bool keptFloating = SymBoxFloating;
    const TScreenRect keptPos = Cfg.SymBoxDlgPosition;
    ASSERT_TRUE(Open());
    std::vector<QString> opened;
    Platform::SetModalAnswerer([&](QDialog& d) {
        opened.push_back(d.objectName());
        return int(QDialog::Rejected);
    });
    TSymBoxDlg& box = SymBoxDlg();
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating);
        box.SymDockPanel->setFloating(floating);
        MainFmMapSettle();
        opened.clear();
        const int index = floating ? 1 : 0;   // a line symbol, then a point symbol
        const QPoint cell = SymBox::GetSymbolsBRectBySymIndex(index).center();
        QTest::mouseDClick(box.SymbolsB, Qt::LeftButton, {}, cell);
        MainFmMapSettle();
        EXPECT_EQ(CurrentKmd->Symbols->SymIndex, index);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], floating ? QStringLiteral("PointSymDlg") : QStringLiteral("LineSymDlg"));
    }
    ZelkTest::InstallInterfaceAnswerers();
    box.SymDockPanel->setFloating(false);
    MainFmMapSettle();
    SymBoxFloating = keptFloating;
    Cfg.SymBoxDlgPosition = keptPos;
}

}

namespace {

// Docked, the export panel takes the site as wide as its contents need and
// scrolls them upright rather than stretching the window.
TEST_F(MainFmWithMap, TheDockedExportPanelShowsItsWholeWidthAndScrolls) {
    ASSERT_TRUE(Open());
    ASSERT_FALSE(SymBoxFloating);
    Fm->Action(QStringLiteral("FileExport"))->trigger();
    MainFmMapSettle();
    QDockWidget* panel = RightBox::RegisteredPanel(RightBox::ExportId);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isFloating());
    auto* scroll = qobject_cast<QScrollArea*>(panel->widget());
    ASSERT_NE(scroll, nullptr);
    QWidget* contents = scroll->widget();
    EXPECT_GE(contents->width(), contents->minimumSizeHint().width());
    EXPECT_LE(panel->height(), Fm->height());
    EXPECT_LE(Fm->height(), Fm->screen()->availableGeometry().height());
    if (QAbstractButton* close = panel->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton")))
        QTest::mouseClick(close, Qt::LeftButton);
    MainFmMapSettle();
    RightBox::ReloadCurrentDocks();
    MainFmMapSettle();
}

}

namespace {

// The right site is the panels' only dock: none docks at the top or bottom.
TEST_F(MainFmWithMap, PanelsDockOnlyAtTheRight) {
    ASSERT_TRUE(Open());
    Fm->Action(QStringLiteral("FilePrint"))->trigger();   // the print panel is made as it first opens
    MainFmMapSettle();
    for (const QString& id : {RightBox::SymBoxId, RightBox::ExportId, RightBox::PrintId}) {
        SCOPED_TRACE(id.toStdString());
        QDockWidget* panel = RightBox::RegisteredPanel(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->allowedAreas() & ~Qt::DockWidgetAreas(Qt::RightDockWidgetArea), Qt::NoDockWidgetArea);
    }
    if (QDockWidget* print = RightBox::RegisteredPanel(RightBox::PrintId))
        if (QAbstractButton* close = print->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton")))
            QTest::mouseClick(close, Qt::LeftButton);
    MainFmMapSettle();
    RightBox::ReloadCurrentDocks();
    MainFmMapSettle();
    // The site unlocked again: the boxes may dock back at the right.
    EXPECT_EQ(RightBox::RegisteredPanel(RightBox::SymBoxId)->allowedAreas(), Qt::RightDockWidgetArea);
}

}

namespace {

// A start with the box floating, as the settings keep it: it opens where it
// was left, not at the screen's corner.
void StartWithAFloatingSymbolBox(bool afterASavedToolbarState) {
    const bool keptFloating = SymBoxFloating, keptAutoBackup = AutoBackup;
    const TScreenRect keptPos = Cfg.SymBoxDlgPosition;
    AutoBackup = false;
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteMapWithSymbols(path));
    Platform::SetRegistryFile(folder.File(QStringLiteral("registry.ini")));
    if (afterASavedToolbarState) {
        // The last session saved the toolbars' places while the box floated
        // at the screen's corner.
        TMainFm fm;
        fm.resize(1000, 700);
        fm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
        MainFmMapSettle();
        ASSERT_TRUE(Files::GetFile(path));
        MainFmMapSettle();
        QDockWidget* panel = SymBoxDlg().SymDockPanel;
        panel->setFloating(true);
        panel->setGeometry(0, 0, 100, 480);
        MainFmMapSettle();
        fm.SaveToolbarPositions();
        CurrentKmd->FileChanged = false;
        for (QMdiSubWindow* w : fm.MdiArea()->subWindowList())
            w->close();
        MainFmMapSettle();
    }
    SymBoxFloating = true;
    Cfg.SymBoxDlgPosition = TScreenRect{300, 110, 450, 500};
    {
        TMainFm fm;
        fm.resize(1000, 700);
        fm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
        MainFmMapSettle();
        ASSERT_TRUE(Files::GetFile(path));
        MainFmMapSettle();
        QDockWidget* panel = SymBoxDlg().SymDockPanel;
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isFloating());
        EXPECT_EQ(panel->geometry(), QRect(300, 110, 150, 390));
        CurrentKmd->FileChanged = false;
        for (QMdiSubWindow* w : fm.MdiArea()->subWindowList())
            w->close();
        MainFmMapSettle();
    }
    Platform::SetRegistryFile(QString());
    SymBoxFloating = keptFloating;
    Cfg.SymBoxDlgPosition = keptPos;
    AutoBackup = keptAutoBackup;
}

TEST(MainFmStart, TheFloatingSymbolBoxOpensWhereItWasLeft) {
    StartWithAFloatingSymbolBox(false);
}

// The toolbars' saved state holds the dock panels too; restoring it leaves
// the box to the settings.
TEST(MainFmStart, TheSavedToolbarStateLeavesTheSymbolBoxWhereItWasLeft) {
    StartWithAFloatingSymbolBox(true);
}

}

// With a map open, no menu item or tool button is greyed for want of a
// command: every control of the window has something to run.
TEST_F(MainFmWithMap, NoItemIsGreyedForWantOfItsCommand) {
    ASSERT_TRUE(Open());
    for (const QString& n : Fm->UnbuiltItems())
        ADD_FAILURE() << n.toStdString();
}

namespace {

// Clicks the tool button of the action where the window shows it; its bar is
// shown first when it is not (and hidden again by the caller's guard).
bool MainFmClickButton(TMainFm& fm, const QString& name) {
    QAction* a = fm.Action(name);
    if (!a)
        return false;
    for (QToolBar* bar : fm.findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(a)) {
            bar->show();
            MainFmMapSettle();
            if (!button->isVisible() || !button->isEnabled()) {
                ADD_FAILURE() << name.toStdString() << " visible " << button->isVisible() << " enabled "
                              << button->isEnabled() << " action visible " << a->isVisible();
                return false;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            MainFmMapSettle();
            return true;
        }
    return false;
}

}

// Snapping, auto-join and the ruler guides: each button switches its state and
// shows it pressed while it is on; a second click switches it back.
TEST_F(MainFmWithMap, TheSwitchButtonsSwitchTheirState) {
    const bool keptSnapping = SnappingEnabled, keptAutoJoin = AutoJoin;
    const auto back = qScopeGuard([&] {
        SnappingEnabled = keptSnapping;
        AutoJoin = keptAutoJoin;
    });
    ASSERT_TRUE(Open());
    // Room for the whole edit functions toolbar on its row.
    Fm->resize(1900, 700);
    MainFmMapSettle();
    struct Case { const char* button; std::function<bool()> state; };
    const Case cases[] = {
        {"SnappingBtn", [] { return SnappingEnabled; }},
        {"AutoJoinBtn", [] { return AutoJoin; }},
        {"ShowRulerGuidesBtn", [] { return CurrentKmd->View->ShowRulerGuides; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString n = QString::fromLatin1(c.button);
        const bool before = c.state();
        ASSERT_TRUE(MainFmClickButton(*Fm, n));
        EXPECT_EQ(c.state(), !before);
        EXPECT_EQ(Fm->Action(n)->isChecked(), !before);
        ASSERT_TRUE(MainFmClickButton(*Fm, n));
        EXPECT_EQ(c.state(), before);
        EXPECT_EQ(Fm->Action(n)->isChecked(), before);
    }
}

// The drawing area's right-click menu: Zoom Out halves the zoom, Show Entire
// Map zooms to the map, Zoom in and Pan start their tools.
TEST_F(MainFmWithMap, TheDrawingAreasPopUpPansAndZooms) {
    const bool keptChange = ChangeBetweenDrawingAndEditing, keptMenu = ContextMenu;
    const auto back = qScopeGuard([&] {
        ChangeBetweenDrawingAndEditing = keptChange;
        ContextMenu = keptMenu;
        if (ActTool == 1)
            View::PanModeClose();
    });
    ChangeBetweenDrawingAndEditing = true;
    ContextMenu = true;
    ASSERT_TRUE(Open());
    TWorkWin* work = Work();
    ASSERT_NE(work, nullptr);
    QMenu* popup = Fm->findChild<QMenu*>(QStringLiteral("WorkPopUp"));
    ASSERT_NE(popup, nullptr);
    auto choose = [&](const char* item) {
        QTest::mousePress(work, Qt::RightButton, {}, work->rect().center());
        QTest::mouseRelease(work, Qt::RightButton, {}, work->rect().center());
        if (!QTest::qWaitFor([&] { return popup->isVisible(); }, ZelkTest::WaitMs))
            return false;
        QAction* a = Fm->Action(QString::fromLatin1(item));
        if (!a || !a->isEnabled())
            return false;
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
        MainFmMapSettle();
        return !popup->isVisible();
    };
    TView& view = *CurrentKmd->View;
    const double zoom = view.Zoom;
    ASSERT_TRUE(choose("WorkZoomOut"));
    EXPECT_DOUBLE_EQ(view.Zoom, zoom / 2);
    ASSERT_TRUE(choose("WorkEntire"));
    EXPECT_NE(view.Zoom, zoom / 2);
    ASSERT_TRUE(choose("WorkZoomIn"));
    EXPECT_EQ(ActTool, 1);
    EXPECT_EQ(View::ViewToolState, 2);
    ASSERT_TRUE(choose("WorkMove"));
    EXPECT_EQ(ActTool, 1);
    EXPECT_EQ(View::ViewToolState, 0);
}

// The numeric toolbar's unit and angle-sense buttons: one of each pair is down,
// the one clicked stays down as the numeric tool reads it.
TEST_F(MainFmWithMap, TheNumericToolbarsUnitAndAngleButtonsSwitch) {
    ASSERT_TRUE(Open());
    QToolBar* numeric = Fm->ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar"));
    ASSERT_NE(numeric, nullptr);
    const int32_t keptMode = WorkMode;
    const auto back = qScopeGuard([&] {
        Work::CloseWorkMode();
        WorkMode = keptMode;
        numeric->hide();
    });
    // A point symbol: its numeric entry shows the angle and its sense.
    SymBox::SelectSymbolByNumber(2000);
    ASSERT_TRUE(MainFmClickButton(*Fm, QStringLiteral("NumericBtn")));
    ASSERT_EQ(WorkMode, 6);
    const std::pair<const char*, const char*> pairs[] = {{"NumMBtn", "NumMMBtn"}, {"NumCWBtn", "NumCCWBtn"}};
    for (const auto& [one, other] : pairs) {
        SCOPED_TRACE(one);
        for (const char* clicked : {one, other, one}) {
            ASSERT_TRUE(MainFmClickButton(*Fm, QString::fromLatin1(clicked)));
            EXPECT_TRUE(Fm->Action(QString::fromLatin1(clicked))->isChecked());
            EXPECT_NE(Fm->Action(QString::fromLatin1(one))->isChecked(), Fm->Action(QString::fromLatin1(other))->isChecked());
        }
    }
}

// Help > ZELK Blog... opens the blog's page in the browser; a build without
// the maker's site says that there is no address.
TEST_F(MainFmWithMap, HelpBlogOpensTheBlogPage) {
    const QString keptSite = Online::MakerSite;
    std::vector<QString> opened;
    const auto back = qScopeGuard([&] {
        Online::MakerSite = keptSite;
        OpenUrlInBrowserHook = nullptr;
    });
    OpenUrlInBrowserHook = [&](const QString& address) { opened.push_back(address); };
    ASSERT_TRUE(Open());
    QAction* blog = Fm->Action(QStringLiteral("HelpZelkBlogMenuItem"));
    ASSERT_NE(blog, nullptr);
    QMenu* help = Fm->Menu(QStringLiteral("HelpMenu"));
    ASSERT_NE(help, nullptr);
    auto choose = [&] {
        help->popup(Fm->mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitFor([&] { return help->isVisible(); }, ZelkTest::WaitMs) || !blog->isEnabled())
            return false;
        QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(blog).center());
        MainFmMapSettle();
        return true;
    };
    Online::MakerSite = QStringLiteral("https://maker.example");
    ASSERT_TRUE(choose());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("https://maker.example/blog/"));
    ZelkTest::ResetBoxes();
    Online::MakerSite.clear();
    ASSERT_TRUE(choose());
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // No address in this build: said plainly, not blamed on the network.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("No blog address is set for this program."));
}

// The QR code and the marks-and-bleeds dialogs are made once: a second
// opening finds what was typed in the first; each has its Help button and topic.
TEST_F(MainFmWithMap, TheQrCodeAndMarksDialogsAreKeptAndHaveTheirHelp) {
    ASSERT_TRUE(Open());
    std::vector<QUrl> opened;
    Help::SetOpener([&](const QUrl& url) { opened.push_back(url); });
    const auto back = qScopeGuard([] {
        Help::SetOpener({});
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    struct Case { const char* command; int topic; };
    for (const Case& c : {Case{"GenerateQrCodeMenuItem", 1371}, Case{"LayoutAddMarksandBleeds", 1264}}) {
        SCOPED_TRACE(c.command);
        opened.clear();
        std::vector<QDialog*> seen;
        std::vector<QString> typed;
        Platform::SetModalAnswerer([&](QDialog& d) {
            seen.push_back(&d);
            auto* form = dynamic_cast<TOForm*>(&d);
            EXPECT_NE(form, nullptr);
            if (form) {
                EXPECT_EQ(form->HelpContext, c.topic);
            }
            auto* helpBtn = d.findChild<QPushButton*>(QStringLiteral("HelpBtn"));
            EXPECT_NE(helpBtn, nullptr);
            if (helpBtn && seen.size() == 1)
                helpBtn->click();
            // The first edit field of the dialog keeps what the first opening typed.
            if (auto* spin = d.findChild<QDoubleSpinBox*>()) {
                typed.push_back(QString::number(spin->value()));
                spin->setValue(12.5);
            } else if (auto* edit = d.findChild<QLineEdit*>()) {
                typed.push_back(edit->text());
                edit->setText(QStringLiteral("kept"));
            }
            return int(QDialog::Accepted);
        });
        for (int i = 0; i < 2; ++i)
            Commands::FeatureCommand(QString::fromLatin1(c.command));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(opened.size(), 1u);
        ASSERT_EQ(typed.size(), 2u);
        EXPECT_TRUE(typed[1] == QStringLiteral("kept") || typed[1] == QStringLiteral("12.5")) << typed[1].toStdString();
    }
}

// DEM > Merge Raster Map Tiles... and DEM > Create DEM from Web Elevation
// Service... are enabled on a georeferenced map and, clicked, hand what their
// dialog asked for to their work; a merge of a folder without images says so.
TEST_F(MainFmWithMap, TheDemMenuMergesRasterTilesAndAsksTheWebForAModel) {
    ASSERT_TRUE(Open());
    CurrentKmd->ScaleCs->IsRealWorldCord = true;
    CurrentKmd->ScaleCs->GridZone = 14001;   // Swiss grid CH1903 / LV03
    const QString input = Folder.File(QStringLiteral("tiles-in")), output = Folder.File(QStringLiteral("tiles-out"));
    ASSERT_TRUE(QDir().mkpath(input));
    std::vector<QString> merged;
    std::vector<std::vector<int32_t>> asked;
    const auto back = qScopeGuard([] {
        DemTilesAndWebDemHooks() = {};
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    DemTilesAndWebDemHooks().MergeRasterMapTiles = [&](const TMergeRasterMapTilesSettings& s) {
        merged.push_back(s.PngInputFolder + QLatin1Char('|') + s.PngOutputFolder + QLatin1Char('|') +
                         QString::number(s.TileSizeMeter));
        return true;
    };
    DemTilesAndWebDemHooks().WebElevationModel = [&](int32_t e1, int32_t e2, int32_t n1, int32_t n2, int32_t step) {
        asked.push_back({e1, e2, n1, n2, step});
        return true;
    };
    QStringList shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown << d.objectName();
        if (auto* in = d.findChild<QLineEdit*>(QStringLiteral("InputFolderE"))) {
            in->setText(input);
            d.findChild<QLineEdit*>(QStringLiteral("OutputFolderE"))->setText(output);
            d.findChild<QSpinBox*>(QStringLiteral("TileSizeE"))->setValue(5000);
        } else if (auto* e1 = d.findChild<QSpinBox*>(QStringLiteral("EastingMinE"))) {
            e1->setValue(600000);
            d.findChild<QSpinBox*>(QStringLiteral("EastingMaxE"))->setValue(601000);
            d.findChild<QSpinBox*>(QStringLiteral("NorthingMinE"))->setValue(200000);
            d.findChild<QSpinBox*>(QStringLiteral("NorthingMaxE"))->setValue(200500);
            d.findChild<QSpinBox*>(QStringLiteral("StepE"))->setValue(25);
        }
        d.accept();
        return d.result();
    });
    QMenu* menu = Fm->Menu(QStringLiteral("DemMenu"));
    ASSERT_NE(menu, nullptr);
    auto choose = [&](const char* item) {
        QAction* a = Fm->Action(QString::fromLatin1(item));
        if (!a)
            return false;
        menu->popup(Fm->mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, ZelkTest::WaitMs) || !a->isEnabled() || !a->isVisible())
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        MainFmMapSettle();
        return true;
    };
    ASSERT_TRUE(choose("DemMergeRasterMapTilesMenuItem"));
    ASSERT_TRUE(choose("DemWebElevationModelMenuItem"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("DemMergeRasterMapTilesDlg"), QStringLiteral("DemWebElevationModelDlg")}));
    EXPECT_EQ(merged, std::vector<QString>{input + QLatin1Char('|') + output + QStringLiteral("|5000")});
    EXPECT_TRUE(QFileInfo(output).isDir());
    EXPECT_EQ(asked, (std::vector<std::vector<int32_t>>{{600000, 601000, 200000, 200500, 25}}));

    // The real merge of a folder without images: a plain message, no tile.
    DemTilesAndWebDemHooks().MergeRasterMapTiles = nullptr;
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(choose("DemMergeRasterMapTilesMenuItem"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(s_NoRasterMapTilesMerged));
    EXPECT_TRUE(QDir(output).isEmpty());
}

// On a map without real-world coordinates the web model's item stays enabled
// and, chosen, says why and offers the coordinate system: a key chosen there
// lets the dialog go on, none leaves the service unasked.
TEST_F(MainFmWithMap, TheWebModelOnAMapWithoutCoordinatesOffersTheCoordinateSystem) {
    ASSERT_TRUE(Open());
    CurrentKmd->ScaleCs->IsRealWorldCord = false;
    CurrentKmd->ScaleCs->GridZone = GRID_KEY_UNDEFINED;
    int asked = 0, offered = 0;
    int32_t chosen = GRID_KEY_UNDEFINED;
    QStringList shown;
    const auto savedChooser = CooSystem::CommandHook;
    const auto back = qScopeGuard([savedChooser] {
        DemTilesAndWebDemHooks() = {};
        CooSystem::CommandHook = savedChooser;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    DemTilesAndWebDemHooks().WebElevationModel = [&](int32_t, int32_t, int32_t, int32_t, int32_t) {
        ++asked;
        return true;
    };
    CooSystem::CommandHook = [&](bool) {
        ++offered;
        CurrentKmd->ScaleCs->GridZone = chosen;
    };
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown << d.objectName();
        d.accept();
        return d.result();
    });
    QMenu* menu = Fm->Menu(QStringLiteral("DemMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* item = Fm->Action(QStringLiteral("DemWebElevationModelMenuItem"));
    ASSERT_NE(item, nullptr);
    for (const int32_t key : {GRID_KEY_UNDEFINED, int32_t(14001)}) {
        SCOPED_TRACE(key);
        chosen = key;
        ZelkTest::ResetBoxes();
        menu->popup(Fm->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, ZelkTest::WaitMs));
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        MainFmMapSettle();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoRealWorldCoordinateAndOrCoordinateSystemError);
    }
    EXPECT_EQ(offered, 2);
    // Only the key chosen the second time opened the dialog and asked the service.
    EXPECT_EQ(shown, QStringList{QStringLiteral("DemWebElevationModelDlg")});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CurrentKmd->ScaleCs->IsRealWorldCord);
}

// The two object exports, chosen from the Map menu (inside its working
// bracket), ask for their file: nothing silent.
TEST_F(MainFmWithMap, TheObjectExportsOfTheMapMenuAskForTheirFile) {
    ASSERT_TRUE(Open());
    QStringList asked;
    const auto saved = ExportObjectsBySymbol::SaveKmdFileDialogHook;
    const auto back = qScopeGuard([saved] { ExportObjectsBySymbol::SaveKmdFileDialogHook = saved; });
    ExportObjectsBySymbol::SaveKmdFileDialogHook = [&](const QString& title, QString&) {
        asked << title;
        return false;
    };
    Fm->Action(QStringLiteral("MapExportObjectBySymbols"))->trigger();
    MainFmMapSettle();
    EXPECT_EQ(asked, QStringList{s_MapExportObjectsBySelectedSymbols});
    EXPECT_FALSE(Main::IsBusy());
}

// Courses (KMZ) on a map without real-world coordinates says why at once and
// offers the coordinate system, as the KML export does; the panel stays shut
// while no grid was chosen.
TEST_F(MainFmWithMap, CoursesKmzWithoutCoordinatesSaysWhy) {
    ASSERT_TRUE(Open());
    CurrentKmd->ScaleCs->IsRealWorldCord = false;
    CurrentKmd->ScaleCs->GridZone = GRID_KEY_UNDEFINED;
    int offered = 0;
    const auto savedChooser = CooSystem::CommandHook;
    const auto back = qScopeGuard([savedChooser] { CooSystem::CommandHook = savedChooser; });
    CooSystem::CommandHook = [&](bool) { ++offered; };
    Commands::FeatureCommand(QStringLiteral("CourseExportKmz"));
    MainFmMapSettle();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoRealWorldCoordinateAndOrCoordinateSystemError);
    EXPECT_EQ(offered, 1);
    EXPECT_FALSE(ExpGlobalDlg::IsPanelVisible());
}

// The Transform items that need real-world coordinates stay enabled on a map
// without them and, chosen, say why and offer the coordinate system: a key
// chosen there opens the item's dialog, none leaves the map as it was.
TEST_F(MainFmWithMap, TransformItemsNeedingCoordinatesSayWhyAndOfferTheCoordinateSystem) {
    ASSERT_TRUE(Open());
    int offered = 0;
    int32_t chosen = GRID_KEY_UNDEFINED;
    QStringList shown;
    const auto savedChooser = CooSystem::CommandHook;
    const auto back = qScopeGuard([savedChooser] {
        CooSystem::CommandHook = savedChooser;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    CooSystem::CommandHook = [&](bool) {
        ++offered;
        CurrentKmd->ScaleCs->GridZone = chosen;
    };
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown << d.objectName();
        d.reject();
        return d.result();
    });
    QMenu* menu = Fm->Menu(QStringLiteral("MapMenu"));
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"MapTransformRotateMapToMagneticNorthMenuItem", "MapTransformChangeCoordinateSystem"}) {
        SCOPED_TRACE(name);
        QAction* item = Fm->Action(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        offered = 0;
        shown.clear();
        for (const int32_t key : {GRID_KEY_UNDEFINED, int32_t(14001)}) {
            SCOPED_TRACE(key);
            CurrentKmd->ScaleCs->IsRealWorldCord = false;
            CurrentKmd->ScaleCs->GridZone = GRID_KEY_UNDEFINED;
            chosen = key;
            ZelkTest::ResetBoxes();
            menu->popup(Fm->mapToGlobal(QPoint(20, 20)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, ZelkTest::WaitMs));
            EXPECT_TRUE(item->isEnabled());
            menu->hide();
            item->trigger();
            MainFmMapSettle();
            // The dialog itself may add a note (no web view here); the reason comes first.
            ASSERT_GE(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoRealWorldCoordinateAndOrCoordinateSystemError);
            EXPECT_EQ(CurrentKmd->ScaleCs->IsRealWorldCord, key != GRID_KEY_UNDEFINED);
        }
        EXPECT_EQ(offered, 2);
        // Only the key chosen the second time opened the item's dialog.
        EXPECT_EQ(shown.size(), 1);
    }
}
