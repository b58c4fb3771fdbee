// The paint's pass over the objects the colour passes leave out (undefined
// and missing symbols), and the structure repetitions of an edited area symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <QScopeGuard>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Config.h"
#include "window/Work.h"

namespace {

using ZelkTest::Mm;

class WorkObjectsPass : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        Missing = AddWithSymbol(kmd, 555000, 10 * Mm);
        Undefined = AddWithSymbol(kmd, -1, -10 * Mm);
        Graphic = AddLine(kmd, {-30 * Mm, 0}, {30 * Mm, 0});
    }
    static uint32_t AddWithSymbol(TKmd* kmd, int32_t sym, int32_t y)
    {
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint(TPoint{-30 * Mm, y});
        LMain.AddPoint(TPoint{30 * Mm, y});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        return kmd->nIndex;
    }
    void TearDown() override
    {
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        Work::EditedAreaSymbolHook = nullptr;
        if (CurrentKmd) {
            CurrentKmd->HideMap = false;
            CurrentKmd->DisplayPar.clear();
            if (CurrentKmd->Symbols)
                CurrentKmd->Symbols->SymEditor = false;
        }
        GraphSys::ActColor = 0;
        TWorkWindowFixture::TearDown();
    }
    // Red is the colour of objects without a usable symbol.
    static bool IsInvalidColour(QRgb c) { return qRed(c) > 180 && qGreen(c) < 100 && qBlue(c) < 100; }
    // Any pixel of the invalid colour in the rows about a map height, across the middle.
    bool InvalidAt(int32_t y)
    {
        const QImage shot = Child->WorkWin->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint p = Pixel(0, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int x = p.x() - 20; x <= p.x() + 20; ++x)
                if (shot.rect().contains(x, p.y() + dy) && IsInvalidColour(shot.pixel(x, p.y() + dy)))
                    return true;
        return false;
    }
    void RepaintAll()
    {
        Child->WorkWinWmPaint(Child->WorkWin->rect());
        Settle();
    }
    // The lines the pass hands to the line drawer, in order.
    std::vector<uint32_t> RecordPass()
    {
        std::vector<uint32_t> drawn;
        Redraw::ObjectDrawers.DrawLineObject = [&drawn](TRenderDocument&) {
            drawn.push_back(Redraw::CurrentObjectIndex);
        };
        TKmdRenderDocument doc(*CurrentKmd);
        GraphSys::ViewRect = LRect{-50 * Mm, -50 * Mm, 50 * Mm, 50 * Mm};
        GraphSys::ActColor = -2;
        Work::DrawObjects(*CurrentKmd, doc);
        return drawn;
    }

    uint32_t Missing = 0, Undefined = 0, Graphic = 0;
};

TEST_F(WorkObjectsPass, ObjectsWithoutAUsableSymbolShowOnScreen)
{
    // The colour passes leave both out; the window's own pass draws them.
    EXPECT_TRUE(InvalidAt(10 * Mm));
    EXPECT_TRUE(InvalidAt(-10 * Mm));
    EXPECT_FALSE(InvalidAt(20 * Mm));

    // The display string's field "i" hides them.
    CurrentKmd->DisplayPar = QStringLiteral("\ti1");
    RepaintAll();
    EXPECT_FALSE(InvalidAt(10 * Mm));
    EXPECT_FALSE(InvalidAt(-10 * Mm));
    CurrentKmd->DisplayPar.clear();
    RepaintAll();
    EXPECT_TRUE(InvalidAt(10 * Mm));
}

TEST_F(WorkObjectsPass, PiecesAndTheWholeGiveTheSamePixels)
{
    // The lines cross the edges of the pieces: a seam or a piece drawn
    // twice shows as a difference.
    Child->WorkWin->Image.fill(qRgb(0, 255, 0));
    RepaintAll();
    const QImage whole = Child->WorkWin->Image.convertToFormat(QImage::Format_RGB32);
    Child->WorkWin->Image.fill(qRgb(0, 255, 0));
    const int w = Child->WorkWin->width(), h = Child->WorkWin->height();
    for (int x = 0; x < w; x += 38) {
        Child->WorkWinWmPaint(QRect(x, 0, 38, h));
        Settle();
    }
    EXPECT_EQ(Child->WorkWin->Image.convertToFormat(QImage::Format_RGB32), whole);
    EXPECT_TRUE(InvalidAt(10 * Mm));
}

TEST_F(WorkObjectsPass, PiecesOfRowsAboutTheCopysShareGiveTheWholesPixels)
{
    // The drawn picture goes into the window's image in shares of 64 rows
    // at least: pieces of one share, just over one, one row, one pixel.
    Child->WorkWin->Image.fill(qRgb(0, 255, 0));
    RepaintAll();
    const QImage whole = Child->WorkWin->Image.convertToFormat(QImage::Format_RGB32);
    const int w = Child->WorkWin->width(), h = Child->WorkWin->height();
    ASSERT_GE(h, 130);
    const QRect pieces[] = {{0, 0, w, 64}, {0, 0, w, 65}, {0, 64, w, 65}, {0, h - 1, w, 1}, {w - 2, h - 2, 1, 1}};
    for (const QRect& piece : pieces) {
        SCOPED_TRACE(testing::Message() << piece.x() << "," << piece.y() << " " << piece.width() << "x" << piece.height());
        Child->WorkWin->Image.fill(qRgb(0, 255, 0));
        Child->WorkWinWmPaint(piece);
        Settle();
        const QImage image = Child->WorkWin->Image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.copy(piece), whole.copy(piece));
        // The rows and the column just past the piece keep what they had.
        const QRect below(0, piece.bottom() + 1, w, std::min(2, h - piece.bottom() - 1));
        if (!below.isEmpty()) {
            QImage green(below.size(), QImage::Format_RGB32);
            green.fill(qRgb(0, 255, 0));
            EXPECT_EQ(image.copy(below), green);
        }
        if (piece.right() + 1 < w) {
            EXPECT_EQ(image.pixel(piece.right() + 1, piece.top()), qRgb(0, 255, 0));
        }
    }
}

TEST_F(WorkObjectsPass, PassTakesWhatItsFilterSelects)
{
    struct Case {
        const char* what;
        bool hideMap, symEditor, abort;
        std::vector<uint32_t> drawn;
    };
    const Case cases[] = {
        // Graphic objects are drawn by their colours' passes, not again on top.
        {"missing and undefined", false, false, false, {Missing, Undefined}},
        {"in the symbol editor", false, true, false, {Missing, Undefined}},
        {"a hidden map draws nothing", true, false, false, {}},
        {"an abort ends the pass", false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentKmd->HideMap = c.hideMap;
        CurrentKmd->Symbols->SymEditor = c.symEditor;
        Work::ResetUserAbort();
        UserAbort = c.abort;
        EXPECT_EQ(RecordPass(), c.drawn);
        UserAbort = false;
    }
}

TEST_F(WorkObjectsPass, TheSymbolsGatheredWhileTheBandsDrawGiveTheIndexsAnswer)
{
    // Views about the three lines (missing symbol above, graphic in the
    // middle, undefined below), each just touching or just missing one.
    const LRect m = CurrentKmd->Entry(Missing)->rc, g = CurrentKmd->Entry(Graphic)->rc,
                u = CurrentKmd->Entry(Undefined)->rc;
    ASSERT_LT(g.y2 + 1, m.y1 - 1);
    ASSERT_LT(u.y2 + 1, g.y1 - 1);
    struct Case {
        const char* what;
        LRect view;
        std::vector<int32_t> symbols;
        bool secondPass;
    };
    const Case cases[] = {
        {"touching the missing symbol's line", {m.x1, m.y2, m.x2, m.y2 + 1000}, {555000}, true},
        {"a unit beyond it", {m.x1, m.y2 + 1, m.x2, m.y2 + 1000}, {}, false},
        {"touching the graphic line only", {g.x1, g.y2, g.x2, m.y1 - 1}, {symGraphicObject}, false},
        {"between the graphic and the missing line", {g.x1, g.y2 + 1, g.x2, m.y1 - 1}, {}, false},
        {"touching the undefined line from below", {u.x1, u.y1 - 1000, u.x2, u.y1}, {-1}, true},
        {"a unit below it", {u.x1, u.y1 - 1000, u.x2, u.y1 - 1}, {}, false},
        {"all three", {-50 * Mm, -50 * Mm, 50 * Mm, 50 * Mm}, {-2, -1, 555000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> symbols = Work::SymbolsInView(*CurrentKmd, c.view);
        EXPECT_EQ(symbols, c.symbols);
        EXPECT_EQ(Work::HasObjectsForSecondPass(*CurrentKmd, c.view, nullptr), c.secondPass);
        EXPECT_EQ(Work::HasObjectsForSecondPass(*CurrentKmd, c.view, &symbols), c.secondPass);
    }
    // A hidden map has none, the symbol element editor draws in any view.
    const LRect beyond{m.x1, m.y2 + 1, m.x2, m.y2 + 1000}, touching{m.x1, m.y2, m.x2, m.y2 + 1000};
    const std::vector<int32_t> none, missing{555000};
    CurrentKmd->HideMap = true;
    EXPECT_FALSE(Work::HasObjectsForSecondPass(*CurrentKmd, touching, nullptr));
    EXPECT_FALSE(Work::HasObjectsForSecondPass(*CurrentKmd, touching, &missing));
    CurrentKmd->HideMap = false;
    CurrentKmd->Symbols->SymEditor = true;
    EXPECT_TRUE(Work::HasObjectsForSecondPass(*CurrentKmd, beyond, nullptr));
    EXPECT_TRUE(Work::HasObjectsForSecondPass(*CurrentKmd, beyond, &none));
}

TEST_F(WorkObjectsPass, StructureRepetitionShifts)
{
    using Shifts = std::vector<QPoint>;
    struct Case {
        const char* what;
        int32_t w, h, mode;
        Shifts shifts;
    };
    const Case cases[] = {
        {"rows in a grid", 100, 60, 1,
         {{-100, -60}, {-100, 60}, {0, -60}, {0, 60}, {100, -60}, {100, 60}, {-100, 0}, {100, 0}}},
        {"offset rows, odd width truncated towards zero", 101, 60, 2,
         {{-50, -60}, {50, -60}, {-50, 60}, {50, 60}, {-101, 0}, {101, 0}}},
        {"no width", 0, 60, 1, {}},
        {"no height", 100, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Work::StructureRepetitionShifts(c.w, c.h, c.mode), c.shifts);
    }
}

TEST_F(WorkObjectsPass, ShadowDrawShiftsByTheStructureAngleAndPutsTheOffsetsBack)
{
    TAreaSym a{};
    a.Otp = stAreaSym;
    a.StructWidth = 100;
    a.StructHeight = 100;
    a.StructAngle = 900;   // 90 degrees
    Work::EditedAreaSymbolHook = [&a] { return &a; };
    std::vector<std::pair<int32_t, int32_t>> seen;
    Redraw::ObjectDrawers.DrawLineObject = [&seen](TRenderDocument&) { seen.emplace_back(OffsetX, OffsetY); };
    TKmdRenderDocument doc(*CurrentKmd);
    GraphSys::ViewRect = LRect{-50 * Mm, -50 * Mm, 50 * Mm, 50 * Mm};
    const int32_t x = OffsetX, y = OffsetY;
    Painting = true;
    const auto painting = qScopeGuard([] { Painting = false; });
    Work::ShadowDraw(doc, 10, 0);
    EXPECT_EQ(OffsetX, x);
    EXPECT_EQ(OffsetY, y);
    // The one graphic object of colour 1, drawn in its colour's turn.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().first, x);
    EXPECT_EQ(seen.front().second, y + 10 * 256);
    // Without a symbol being edited nothing is drawn.
    seen.clear();
    Work::EditedAreaSymbolHook = nullptr;
    Work::ShadowDraw(doc, 10, 0);
    EXPECT_TRUE(seen.empty());
}

}
