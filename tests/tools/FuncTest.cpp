// The Object menu's basic commands on a small map: copy and paste through the
// clipboard, delete, duplicate, reverse, remove duplicate vertices, and the
// menu's enabling queries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>

#include "shell/MenuState.h"
#include "document/CheckFixture.h"
#include "document/View.h"
#include "document/ObjectClipboard.h"
#include "document/Paste.h"
#include "render/GraphSys.h"
#include "symbols/Colors.h"
#include "languages/Strings.h"
#include "platform/PlatformShell.h"
#include "tools/DrawTool.h"
#include "tools/Func.h"
#include "tools/PasteDlg.h"
#include "tools/ToolTestObjects.h"
#include "support/TestSupport.h"

namespace {

using CheckTest::Mm;

// The tests select objects on a small map, call the Object menu's commands directly and check the
// map, the selection globals and the clipboard. Select also loads a single selected object into
// LMain, where the commands find the current object. Files that a command would open are only
// recorded by name in Opened. The clipboard, the open handler and the changed-object and hole
// state outlive a test, so TearDown clears them.
class FuncCommands : public CheckTest::TCheckFixture {
protected:
    void SetUp() override
    {
        TCheckFixture::SetUp();
        Func::Install();
        PasteCommands::Install();
        // The handler captures this, so TearDown has to remove it before the fixture is gone.
        // Returning true reports the file as opened.
        Platform::SetOpenHandler([this](const QString& name, QString&) {
            Opened << name;
            return true;
        });
    }
    void TearDown() override
    {
        Platform::SetOpenHandler({});
        PasteCommands::Uninstall();
        Func::Uninstall();
        if (QClipboard* c = QGuiApplication::clipboard())
            c->clear();
        ObjectChanged = false;
        ActHoleStart = 0;
        TCheckFixture::TearDown();
    }
    void Select(std::initializer_list<uint32_t> objects)
    {
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : objects)
            ObjectIteration::ToggleObjectSelection(l);
        // Toggling alone does not put the object into LMain here; a test that edits LMain after
        // Select depends on this load.
        if (SingleSelectedObject != 0)
            Kmd->GetObject(SingleSelectedObject, LMain, false);
    }
    uint32_t Live() { return ToolTests::LiveObjects(*Kmd); }
    // Two black lines 0.5 mm wide, at y 10 and 20 mm from x 10 to 30 mm.
    std::pair<uint32_t, uint32_t> AddTwoBlackLines()
    {
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        auto* line = static_cast<TLineSym*>(NewSymbolRecord(2));
        line->SymNum = 101000;
        // Line widths count hundredths of a millimetre, so 50 is 0.5 mm.
        line->LineWidth = 50;
        line->LineColor = 1;
        Symbols::CheckSymbol(line);
        Symbols::AppendSymbol(Kmd, line);
        return {AddObject(101000, otLine, {{10, 10}, {30, 10}}), AddObject(101000, otLine, {{10, 20}, {30, 20}})};
    }
    QStringList Opened;
};

TEST_F(FuncCommands, CopyAndPasteThroughTheClipboard)
{
    PBaseSym line = NewSymbolRecord(2);
    line->SymNum = 101000;
    Symbols::CheckSymbol(line);
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, line), 101000);
    const uint32_t a = AddObject(101000, otLine, {{10, 10}, {20, 10}});
    const uint32_t b = AddObject(101000, otLine, {{10, 20}, {20, 20}});
    Select({a, b});
    EXPECT_TRUE(Func::IsCopyEnabled());
    ASSERT_TRUE(Func::CopyFunc());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(Func::ObjectClipboardFormat));
    EXPECT_TRUE(mime->hasFormat(Func::SymbolClipboardFormat));
    // Both lines together span 10 to 20 mm in x and y. Pasting around (50, 50) therefore moves
    // them by 35 mm, and the vertex (10, 10) lands on (45, 45).
    Kmd->View->Offset = At(50, 50);
    PasteDlg().CommandOn(mime);
    // Two originals and two copies, so object 3 is the first copy.
    EXPECT_EQ(Kmd->nIndex, 4u);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, int32_t(wmSelectAndEditObjects));
    ASSERT_TRUE(Kmd->GetObject(3, LMain, false));
    // The copy's centre (15, 15) lands on the view centre.
    EXPECT_NEAR(LMain.Poly[0].x, At(45, 45).x, 256);
    EXPECT_NEAR(LMain.Poly[0].y, At(45, 45).y, 256);
}

// A program of the machine on the arguments; its exit code, -1 when it is missing.
int RunTool(const QString& program, const QStringList& arguments)
{
    // The program is looked up first so that a missing one, which callers may skip, differs from
    // one that fails.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return -1;
    QProcess p;
    p.start(exe, arguments);
    // -2 means not started or not finished in time, -3 a crash. Being negative, they stay apart
    // from the exit codes a program returns.
    if (!p.waitForFinished(ZelkTest::WaitMs))
        return -2;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

// Copy draws the objects twice: into symbol elements relative to the copy
// origin, which paste takes back, and into a 300 dpi picture for other programs.
TEST_F(FuncCommands, CopyDrawsSymbolElementsAndAPicture)
{
    Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    auto* line = static_cast<TLineSym*>(NewSymbolRecord(2));
    line->SymNum = 101000;
    line->LineWidth = 50;
    line->LineColor = 1;
    Symbols::CheckSymbol(line);
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, line), 101000);
    const uint32_t a = AddObject(101000, otLine, {{10, 10}, {30, 10}});
    const uint32_t b = AddObject(101000, otLine, {{10, 20}, {30, 20}});
    // Its symbol is missing: drawn into the elements all the same, as a placeholder.
    const uint32_t c = AddObject(999000, otLine, {{10, 15}, {20, 15}});
    // Copying draws with a zoom and an output device of its own; both must be back to the screen's
    // values afterwards.
    const double zoom = ZoomX;
    Select({a, b, c});
    // The data is not handed to the clipboard here, so the test owns it and must delete it.
    std::unique_ptr<QMimeData> mime(Func::CopyToMimeData());
    ASSERT_NE(mime, nullptr);
    // The screen's drawing state is as it was.
    EXPECT_EQ(ZoomX, zoom);
    EXPECT_EQ(GraphSys::OutputDevice, GraphSys::odScreen);

    Func::TCopyBlocks blocks;
    // Built a second time from the unchanged selection, only to learn the Origin and Extent that
    // the copy used.
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    const QByteArray elements = mime->data(Func::SymbolGraphicsClipboardFormat);
    std::vector<int32_t> units;
    ASSERT_TRUE(Func::CheckSymbolGraphicsBlock(elements, &units));
    ASSERT_EQ(units.size(), 3u);
    // Eight zero bytes end the block.
    EXPECT_EQ(elements.right(8), QByteArray(8, '\0'));
    int32_t wide = 0;
    for (const int32_t u : units) {
        TSymElt e;
        // The offsets count units of 8 bytes, hence the factor. The element is copied out because
        // the byte array promises no alignment for a TSymElt.
        std::memcpy(&e, elements.constData() + qsizetype(u) * 8, sizeof e);
        EXPECT_EQ(e.stType, seLine);
        EXPECT_EQ(e.stnPoly, 2);
        if (e.stLineWidth == 50) {
            ++wide;
            EXPECT_EQ(e.stColor, 1);
        }
    }
    // Three elements, but only those of a and b have the symbol's width of 50; the third is the
    // placeholder for c.
    EXPECT_EQ(wide, 2);
    // Pasting the elements gives graphic objects at the same places.
    const uint32_t before = Kmd->nIndex;
    ASSERT_TRUE(Paste::PasteSymbolGraphics(elements));
    ASSERT_EQ(Kmd->nIndex, before + 3);
    bool found = false;
    for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l) {
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        EXPECT_EQ(LMain.Sym, symGraphicObject);
        // The pasted objects are searched, so their order does not matter. The end point (30, 20)
        // belongs to b alone: a ends at (30, 10) and c at (20, 15). The elements are relative to
        // the copy origin, so it is subtracted here.
        if (LMain.Poly[1] == TPoint{At(30, 20).x - blocks.Origin.x, At(30, 20).y - blocks.Origin.y}) {
            found = true;
            EXPECT_EQ(LMain.LineWidth, 50);
            EXPECT_EQ(LMain.Col, 1);
            EXPECT_EQ(LMain.Poly[0], (TPoint{At(10, 20).x - blocks.Origin.x, At(10, 20).y - blocks.Origin.y}));
        }
    }
    EXPECT_TRUE(found);

    // The picture: well-formed SVG over the copy extent at 300 dpi, the lines drawn.
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("image/svg+xml")));
    const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
    const QString svgFile = Folder.File(QStringLiteral("copy.svg")), pngFile = Folder.File(QStringLiteral("copy.png"));
    QFile f(svgFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg);
    f.close();
    // An inch is 650240 map units, which is 25.4 mm at 25600 units each. At 300 dpi a length of 20
    // mm, or 512000 units, becomes 236 pixels.
    const int viewWidth = int(std::lround((blocks.Extent.x2 - blocks.Extent.x1) * 300.0 / 650240.0));
    const int viewHeight = int(std::lround((blocks.Extent.y2 - blocks.Extent.y1) * 300.0 / 650240.0));
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(viewWidth).arg(viewHeight).toLatin1()));
    const int xmllint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgFile});
    // Without xmllint on the machine this check is skipped and the test goes on.
    if (xmllint != -1) {
        EXPECT_EQ(xmllint, 0);
    }
    const int rsvg = RunTool(QStringLiteral("rsvg-convert"), {QStringLiteral("--background-color=white"),
                                                          QStringLiteral("-o"), pngFile, svgFile});
    // The pixel checks need the converted picture; without rsvg-convert the test ends here, with
    // the checks above already made.
    if (rsvg == -1)
        return;
    ASSERT_EQ(rsvg, 0);
    QImage png(pngFile);
    ASSERT_FALSE(png.isNull());
    // The converter may choose another pixel size than the view box, so positions are scaled by
    // the real size of the image.
    const double sx = double(png.width()) / viewWidth, sy = double(png.height()) / viewHeight;
    // The picture's pixel of a map point.
    auto at = [&](TPoint p) {
        // Map y grows upwards and picture rows grow downwards, so y is measured from the upper
        // edge of the extent, y2.
        return QPoint(int((p.x - blocks.Extent.x1) * 300.0 / 650240.0 * sx),
                      int((blocks.Extent.y2 - p.y) * 300.0 / 650240.0 * sy));
    };
    EXPECT_LT(qGray(png.pixel(at(At(20, 10)))), 128);
    EXPECT_LT(qGray(png.pixel(at(At(20, 20)))), 128);
    // Between the lines the paper stays white.
    EXPECT_GT(qGray(png.pixel(at(At(25, 15)))), 200);
}

// The picture is drawn when first asked for, not by the copy, and once; a
// request while a drawing runs gets nothing and leaves it for later.
TEST_F(FuncCommands, CopyDrawsThePictureOnlyWhenAskedFor)
{
    const auto [a, b] = AddTwoBlackLines();
    Select({a, b});
    // The counter keeps running over all copies, so only its difference from this value counts.
    const int32_t drawn = Func::CopyPictureDrawCount();
    std::unique_ptr<QMimeData> mime(Func::CopyToMimeData());
    ASSERT_NE(mime, nullptr);
    // The picture has to be announced before it exists, or other programs would not ask for it.
    // The unchanged counter below shows that announcing it draws nothing.
    EXPECT_TRUE(mime->hasFormat(Func::CopyPictureFormat));
    EXPECT_TRUE(mime->formats().contains(Func::CopyPictureFormat));
    EXPECT_EQ(Func::CopyPictureDrawCount(), drawn);
    {
        // For the life of this object a drawing counts as running; the braces end it before the
        // next request.
        const GraphSys::TDrawingRun run;
        EXPECT_TRUE(mime->data(Func::CopyPictureFormat).isEmpty());
    }
    EXPECT_EQ(Func::CopyPictureDrawCount(), drawn);
    // The empty answer must not have been kept as the picture, so this request draws it for real.
    const QByteArray svg = mime->data(Func::CopyPictureFormat);
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_EQ(Func::CopyPictureDrawCount(), drawn + 1);
    // The second answer comes from the stored picture: the same bytes and no further drawing.
    EXPECT_EQ(mime->data(Func::CopyPictureFormat), svg);
    EXPECT_EQ(Func::CopyPictureDrawCount(), drawn + 1);
}

// Asked for after the copied objects were moved and deleted, the picture
// still shows them where they were copied from.
TEST_F(FuncCommands, CopyPictureShowsWhatWasCopied)
{
    const auto [a, b] = AddTwoBlackLines();
    Select({a, b});
    std::unique_ptr<QMimeData> mime(Func::CopyToMimeData());
    ASSERT_NE(mime, nullptr);
    // Taken while the selection is still the copied one; after the changes below the extent would
    // be that of other objects.
    Func::TCopyBlocks blocks;
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    const LRect extent = blocks.Extent;

    Select({a});
    // Select has loaded a into LMain. Shift changes only that copy, and SaveObject writes it to
    // the map. The line moves from y 10 to y 15, the very place that must stay white in the
    // picture.
    LMain.Shift(0, At(0, 5).y, false);
    ASSERT_TRUE(Kmd->SaveObject(a, true, true));
    Select({b});
    Func::DeleteFunc();
    ASSERT_EQ(Live(), 1u);

    // The first request for the picture, made after the changes. If it were drawn from the map as
    // it is now, (20, 10) and (20, 20) would be white and (20, 15) dark.
    QSvgRenderer svg(mime->data(Func::CopyPictureFormat));
    ASSERT_TRUE(svg.isValid());
    const QSize size = svg.viewBox().size();
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the SVG may not cover them all, so the paper is
    // painted first.
    picture.fill(Qt::white);
    {
        // The painter must be finished before pixels are read from the picture, hence the inner
        // block.
        QPainter p(&picture);
        svg.render(&p);
    }
    auto grey = [&](double x, double y) {
        const TPoint m = At(x, y);
        // The image has exactly the view box's size, so no further scaling is needed.
        return qGray(picture.pixel(int((m.x - extent.x1) * 300.0 / 650240.0), int((extent.y2 - m.y) * 300.0 / 650240.0)));
    };
    EXPECT_LT(grey(20, 10), 128);
    EXPECT_LT(grey(20, 20), 128);
    EXPECT_GT(grey(20, 15), 200);
}

TEST_F(FuncCommands, CutCopiesAndDeletes)
{
    const uint32_t a = AddObject(-1, otLine, {{10, 10}, {20, 10}});
    Select({a});
    Func::CutFunc();
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(SingleSelectedObject, 0u);
    // The object is gone from the map by now, so the clipboard must hold data of its own.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(Func::ObjectClipboardFormat));
}

TEST_F(FuncCommands, DeleteHoleOneOrMany)
{
    // Vertices 0 to 3 are the closed outline, 4 to 6 the first hole and 7 to 9 the second.
    // Deleting the first leaves 7 of 10 vertices and moves the second hole's start from 7 to 4.
    const uint32_t area = AddObject(-1, otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {2, 2, 0, HoleFlag}, {3, 2}, {3, 3},
                                                  {6, 6, 0, HoleFlag}, {7, 6}, {7, 7}});
    const uint32_t c = AddObject(-1, otLine, {{10, 10}, {20, 10}});
    const uint32_t d = AddObject(-1, otLine, {{10, 20}, {20, 20}});
    // A selected hole goes alone; the area stays selected without a hole.
    Select({area});
    // The active hole is given by the index of its first vertex, and 0 means none, since vertex 0
    // belongs to the outline.
    ActHoleStart = 4;
    Func::DeleteFunc();
    ASSERT_TRUE(Kmd->GetObject(area, LMain, false));
    ASSERT_EQ(LMain.nItem, 7u);
    EXPECT_EQ(LMain.Poly[4], (TPoint{At(6, 6).x, At(6, 6).y | HoleFlag}));
    // This reset makes the next DeleteFunc take the whole area instead of another hole.
    EXPECT_EQ(ActHoleStart, 0);
    EXPECT_EQ(SingleSelectedObject, area);
    // The current object.
    Func::DeleteFunc();
    EXPECT_EQ(Live(), 2u);
    EXPECT_EQ(SingleSelectedObject, 0u);
    // Several.
    Select({c, d});
    EXPECT_TRUE(Func::IsDeleteEnabled());
    Func::DeleteFunc();
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(SelectedObjectCount, 0u);
}

TEST_F(FuncCommands, DuplicateShiftsThirtyPixelsAndSelectsTheCopies)
{
    // At 2/256 pixels per map unit, 30 pixels are 30 * 256 / 2 = 3840 units. The negative ZoomY
    // turns downwards on the screen into a smaller map y.
    ZoomX = 2.0 / 256;
    ZoomY = -2.0 / 256;
    const uint32_t a = AddObject(-1, otLine, {{10, 10}, {20, 10}});
    const uint32_t b = AddObject(-1, otLine, {{10, 20}, {20, 20}});
    Select({a});
    Func::Duplicate();
    ASSERT_EQ(Kmd->nIndex, 3u);
    EXPECT_EQ(SingleSelectedObject, 3u);
    ASSERT_TRUE(Kmd->GetObject(3, LMain, false));
    EXPECT_EQ(LMain.Poly[0], (TPoint{At(10, 10).x + 3840, At(10, 10).y - 3840}));
    // The originals are selected again, so the second run makes objects 4 and 5, and only these
    // two may be selected afterwards.
    Select({a, b});
    Func::Duplicate();
    EXPECT_EQ(Kmd->nIndex, 5u);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(4));
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(5));
}

TEST_F(FuncCommands, ReverseTheCurrentObjectOrTheSelection)
{
    const uint32_t a = AddObject(-1, otLine, {{10, 10}, {20, 10}, {30, 10}});
    const uint32_t p = AddObject(-1, otPoint, {{5, 5}});
    const uint32_t b = AddObject(-1, otArea, {{0, 0}, {10, 0}, {10, 10}});
    Select({a});
    EXPECT_TRUE(Func::IsReverseEnabled());
    Func::ReverseFunc();
    ASSERT_TRUE(Kmd->GetObject(a, LMain, false));
    EXPECT_EQ(LMain.Poly[0], At(30, 10));
    Select({p});
    EXPECT_FALSE(Func::IsReverseEnabled());
    // The second reversal turns a back to its first direction and makes b start at (10, 10). The
    // point has no direction to turn, but it must neither stop the command nor drop out of the
    // selection.
    Select({a, p, b});
    Func::ReverseFunc();
    ASSERT_TRUE(Kmd->GetObject(a, LMain, false));
    EXPECT_EQ(LMain.Poly[0], At(10, 10));
    ASSERT_TRUE(Kmd->GetObject(b, LMain, false));
    EXPECT_EQ(LMain.Poly[0], At(10, 10));
    EXPECT_EQ(SelectedObjectCount, 3u);
}

TEST_F(FuncCommands, RemoveDuplicateVerticesWritesAndOpensItsReport)
{
    // Two of the five vertices repeat their predecessor, so 2 are removed and 3 remain.
    const uint32_t a = AddObject(-1, otLine, {{10, 10}, {10, 10}, {20, 10}, {20, 10}, {30, 10}});
    const uint32_t p = AddObject(-1, otPoint, {{5, 5}});
    Select({a, p});
    Func::RemoveDuplicateVerticesFromSelectedObjects();
    ASSERT_TRUE(Kmd->GetObject(a, LMain, false));
    EXPECT_EQ(LMain.nItem, 3u);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], Func::DuplicateVerticesReportFileName());
    QFile f(Opened[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // A row starts on a new line with the object number, followed by the removed and the remaining
    // vertices, separated by tabs.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n%1\t2\t3").arg(a))) << text.toStdString();
    // Points remove nothing: the report holds its header only.
    Select({p});
    Func::RemoveDuplicateVerticesFromSelectedObjects();
    QFile g(Opened.last());
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(g.readAll()).contains(QLatin1Char('\t') + QString::number(p) + QLatin1Char('\t')));
}

TEST_F(FuncCommands, TheMenusAskTheCommands)
{
    const uint32_t a = AddObject(-1, otLine, {{10, 10}, {20, 10}});
    Select({a});
    // The facts are a snapshot of the document, so they have to be taken after the selection is
    // made; both menus below are worked out from them.
    const MenuState::TMenuFacts f = MenuState::DocumentFacts({});
    const MenuState::TMenuState s = MenuState::ObjectMenu(f);
    // Enabled is an optional, and an unset one equals neither true nor false, so the menu must
    // have given a definite answer.
    EXPECT_EQ(s.Of(QStringLiteral("ObjectDelete")).Enabled, std::optional<bool>(true));
    EXPECT_EQ(s.Of(QStringLiteral("ObjectReverseDirection")).Enabled, std::optional<bool>(true));
    EXPECT_EQ(s.Of(QStringLiteral("ObjectDuplicate")).Enabled, std::optional<bool>(true));
    const MenuState::TMenuState t = MenuState::TopologyMenu(f);
    EXPECT_EQ(t.Of(QStringLiteral("TopologyRemoveDuplicateVerticesFromSelectedObjectsMenuItem")).Enabled,
              std::optional<bool>(true));
    EXPECT_EQ(t.Of(QStringLiteral("TopologyCloseAreaObjectsMenuItem")).Enabled, std::optional<bool>(true));
    EXPECT_EQ(t.Of(QStringLiteral("TopologyCloseAreaObjectsMenuItem")).Visible, std::optional<bool>(true));
    // An empty map has nothing to close.
    ObjectIteration::DeselectAllObjects();
    const uint32_t objects = Kmd->nIndex;
    // The map only pretends to be empty while the facts are taken. The count is put back before
    // the check, so the teardown finds the real number of objects even if the check fails.
    Kmd->nIndex = 0;
    const MenuState::TMenuState empty = MenuState::TopologyMenu(MenuState::DocumentFacts({}));
    Kmd->nIndex = objects;
    EXPECT_EQ(empty.Of(QStringLiteral("TopologyCloseAreaObjectsMenuItem")).Enabled, std::optional<bool>(false));
}

}
