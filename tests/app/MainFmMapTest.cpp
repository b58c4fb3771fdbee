// The main window with a map of symbols open in it: it paints without
// breaking its paint, and the status bar follows the document.
#include <gtest/gtest.h>

#include <cstring>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/MainFm.h"
#include "app/Toolbar.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "print/PrintDlg.h"
#include "settings/Settings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "window/Work.h"

namespace {

constexpr int32_t Mm = 25600;   // map units in a millimetre

TPoint At(double x, double y) { return TPoint{int32_t(x * Mm) & ~0xFF, int32_t(y * Mm) & ~0xFF}; }

// A map of line, area and point symbols with icons
// and an object of each symbol; made and saved as the program does.
bool WriteMapWithSymbols(const QString& fileName) {
    const QString scratch = fileName + QStringLiteral(".new");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(scratch, false) || !OpenKmd(scratch, scratch, true, false, kmd, true))
        return false;
    TKmd* const before = CurrentKmd;
    SetCurrentKmd(kmd);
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
        LMain.AddPoint(At(i * 3 - 45, 0));
        if (objectType != 1) {
            LMain.AddPoint(At(i * 3 - 43, 10));
            LMain.AddPoint(At(i * 3 - 41, 0));
        }
        if (objectType == 3)
            LMain.AddPoint(At(i * 3 - 45, 0));
        ok = ok && kmd->AppendObject(0, 0, 1, false, false);
    }
    ok = ok && Symbols::SaveSymList(kmd, false) && kmd->SaveFileNameInHeader(fileName) && kmd->WorkFile.CopyTo(fileName);
    SetCurrentKmd(before);
    ReleaseMap(kmd);
    QFile::remove(scratch);
    return ok;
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

void Settle() {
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
        Settle();
    }
    void TearDown() override {
        if (CurrentKmd)
            CurrentKmd->FileChanged = false;
        for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
            w->close();
        Settle();
        Fm.reset();
        AutoBackup = KeptAutoBackup;
        ZelkTest::ResetBoxes();
    }
    bool Open() {
        if (!Files::GetFile(Path))
            return false;
        Settle();
        return MapIsOpen && CurrentKmd;
    }
    TWorkWin* Work() const { return Fm->findChild<TWorkWin*>(); }
    TStatusBarControls& Bar() const { return *StatusBarControls(); }

    ZelkTest::TTempFolder Folder;
    QString Path;
    std::unique_ptr<TMainFm> Fm;
    const bool KeptAutoBackup = AutoBackup;
};

// The symbol box paints its active cell in the same window as the status
// bar: the map opens and paints with no broken paint and no warning.
TEST_F(MainFmWithMap, AMapWithSymbolsOpensAndPaints) {
    TPainterWarnings warnings;
    ASSERT_TRUE(Open());
    ASSERT_NE(Work(), nullptr);
    Fm->repaint();
    Settle();
    const TSymbols& s = *CurrentKmd->Symbols;
    ASSERT_GE(s.SymIndex, 0);
    // The active cell named its symbol once its paint had ended.
    EXPECT_EQ(Bar().RightStatus->text(), s.SymList.GetSym(s.SymIndex)->GetNumberAndDescription());
    EXPECT_TRUE(TPainterWarnings::Seen().empty()) << TPainterWarnings::Seen().front().toStdString();
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
}

// The cursor's position, the zoom and the hide states come from the document.
TEST_F(MainFmWithMap, TheStatusBarShowsCursorZoomAndHideStates) {
    ASSERT_TRUE(Open());
    TWorkWin* work = Work();
    ASSERT_NE(work, nullptr);
    QTest::mouseMove(work, work->rect().center());
    Settle();
    const QStringList xy = Bar().CenterStatus->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(xy.size(), 2) << Bar().CenterStatus->text().toStdString();
    EXPECT_NEAR(xy[0].toDouble(), Zelk2Mm(CursorPosMap.x), 0.006);
    EXPECT_NEAR(xy[1].toDouble(), Zelk2Mm(CursorPosMap.y), 0.006);
    EXPECT_EQ(Bar().ZoomStatus->text(), Status::ZoomText(CurrentKmd->View->Zoom));
    // The map's symbols are all shown: the symbols cell says so.
    EXPECT_EQ(Status::HideStates()[4], 0);
    EXPECT_EQ(Status::HideStates()[1], 0);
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

}
