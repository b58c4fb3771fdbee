// ImpassableFeaturesTest.cpp — which symbols count as impassable, the plain
// records they are drawn with, and the black-and-white image of small maps
// made by our own code, read back as a 1-bit TIFF with its world file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <tiffio.h>

#include "background/RasterTemplate.h"
#include "background/GeorefRaster.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "background/BackgroundMapSys.h"
#include "course/CsFixture.h"
#include "document/Files.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteAnalyzer.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "symbols/MapSymbolSemantics.h"
#include "support/TestSupport.h"

namespace {

using namespace CsTest;
namespace ImpFeatIF = ImpassableFeatures;

// Gives the standard output of a tool, or nothing when the tool is missing, runs too long or exits
// with an error. Callers take an empty answer as a reason to leave out their checks, so these
// tools are optional.
QByteArray ImpFeatRun(const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Without legibility, the widths above 1:5000 fit 24 at 1:15000 growing as the scale number falls:
// 24 * 15000 / 10000 = 36, and at 5001 it rounds to 72. From 5000 down the value is a flat 32, so
// the cases 5000 and 5001 hold the two sides of the step.
TEST(ImpassableFeatures, LineWidthLimitsFollowTheScale)
{
    struct TCase {
        double scale;
        bool legibility;
        int32_t width;
    } const cases[] = {{15000, false, 24}, {15000, true, 16}, {10000, false, 36}, {4000, false, 32},
                       {4000, true, 18},   {5000, false, 32}, {5001, false, 72}};
    for (const TCase& c : cases)
        EXPECT_EQ(ImpFeatIF::GetImpassableLineMinWidth(c.scale, c.legibility), c.width) << c.scale << " " << c.legibility;
}

// The image code reads global hooks and flags, so each test gets its own values and the old ones
// return afterwards. The helpers take millimetres, with y growing to the north, and draw on a map
// at 1:15000 where colour 1 is black and colour 2 is yellow.
class ImpassableImage : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        // The globals are saved before the first of them is replaced below. Saving later would put
        // the test's own hooks back in TearDown.
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpFeatIF::TemporaryPathHook;
        // A fixed area makes the result independent of the real screen. The images of 400 and 1000
        // pixels a side in later tests are larger than this area.
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        UserAbort = false;
        // Temporary images go into the test's own folder. The lambda holds this fixture, so it
        // must not stay installed after the test ends.
        ImpFeatIF::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Yellow\tn2\tc0\tm27\ty79\tk0"), 0);
    }
    void TearDown() override
    {
        // The hooks are put back before the base class takes its project down, so none of them
        // still points to this fixture while that happens.
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        Redraw::AnalysisHooks = SavedHooks;
        ImpFeatIF::TemporaryPathHook = SavedTemp;
        CsProject::TearDown();
    }
    PBaseSym Append(ZelkTest::TSymbolRecordBuilder& b) { return CsTest::AppendBuiltSymbol(Kmd, b); }
    PBaseSym Line(int32_t number, int16_t width, int16_t colour)
    {
        return CsTest::AppendPlainLine(Kmd, number, width, colour);
    }
    PBaseSym Area(int32_t number, int16_t colour) { return CsTest::AppendPlainArea(Kmd, number, colour); }
    // LMain is the shared buffer for the object being built: Init starts it, the points follow,
    // and AppendObject then stores it in the map. A failed ASSERT leaves only this helper; the
    // calling test runs on.
    void AddObject(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // The corner given is the south-west one. The first point is repeated at the end to close the
    // outline.
    void Square(int32_t sym, double x, double y, double size)
    {
        AddObject(sym, otArea, {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)});
    }
    // The image of the rectangle (0, 0) – (20, 20) mm at 0.1 mm a pixel.
    bool Image(Calc::TBooleanImageArray& black, QString& file, double cell = 0.1)
    {
        const LRect rc{0, 0, 20 * ZelkTest::Mm, 20 * ZelkTest::Mm};
        if (!ImpFeatIF::PrepareImpassableFeaturesMapImage(Kmd, rc, cell, file))
            return false;
        // An empty array counts as a failure, so a test that asserts this result may look up
        // pixels afterwards.
        return ImpFeatIF::ReadRasterFileBlackPixels(file, black) && !black.empty();
    }
    // The pixel of the map point (mm), row 0 at the north edge.
    static bool At(const Calc::TBooleanImageArray& black, double x, double y, double cell = 0.1)
    {
        // Rows count down from the north edge: the point (7, 13) lies in row 70, column 70. The
        // division is cut, not rounded, so a point on a cell border can land one cell off; the
        // tests ask for points well inside a shape. y = 0 would give row 200, where at() throws.
        const size_t row = size_t((20 - y) / cell), col = size_t(x / cell);
        return black.at(row).at(col);
    }

    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
};

// The limit itself is not wide enough. At 1:15000 it is 24, so 25 is listed and 24 is not; at
// 1:4000 it is 32, so 33 is listed and 32 is not.
TEST_F(ImpassableImage, OnlyLinesWideEnoughForTheScaleAreListed)
{
    AddCourseSymbols();
    const PBaseSym wide = Line(516000, 25, 1), narrow = Line(516001, 24, 1);
    const PBaseSym course = Kmd->Symbols->FindSymbol(707000);
    EXPECT_TRUE(ImpFeatIF::IsImpassableFeatureSymbolOfMap(Kmd, wide));
    EXPECT_FALSE(ImpFeatIF::IsImpassableFeatureSymbolOfMap(Kmd, narrow));
    EXPECT_FALSE(ImpFeatIF::IsImpassableFeatureSymbolOfMap(Kmd, course));   // the marked route is course setting's
    Kmd->ScaleCs->MapScale = 4000;
    EXPECT_FALSE(ImpFeatIF::IsImpassableFeatureSymbolOfMap(Kmd, Line(516002, 32, 1)));
    EXPECT_TRUE(ImpFeatIF::IsImpassableFeatureSymbolOfMap(Kmd, Line(516003, 33, 1)));
}

TEST_F(ImpassableImage, EveryRewriteStartsFromAZeroedRecord)
{
    ZelkTest::TSymbolRecordBuilder dashed(stLineSym, 505000);
    TLineSym& d = dashed.As<TLineSym>();
    d.LineWidth = 50;
    d.LineColor = 1;
    d.MainLength = 400;
    d.MainGap = 100;
    d.DblMode = 1;
    d.DblWidth = 100;
    d.DblFlags = 1;
    d.DblFillColor = 2;
    d.DblLeftWidth = 20;
    d.DblRightWidth = 30;
    // A filled double line becomes one plain line in the fill colour. Its width is the gap plus
    // the inner or outer half of each side line: 20 / 2 + 100 + 30 / 2 = 125. Dashes and double
    // mode are gone.
    const TLineSym* r = ImpFeatIF::SetLineSymbol(Kmd, d);
    EXPECT_EQ(r->LineWidth, 10 + 100 + 15);
    EXPECT_EQ(r->LineColor, 2);
    EXPECT_EQ(r->DblMode, 0);
    EXPECT_EQ(r->MainLength, 0);
    EXPECT_EQ(r->MainGap, 0);

    // A one-sided double line keeps its one side; nothing of the symbol before.
    ZelkTest::TSymbolRecordBuilder side(stLineSym, 506000);
    TLineSym& s = side.As<TLineSym>();
    s.DblMode = 1;
    s.DblLeftWidth = 40;
    s.DblLeftColor = 1;
    // This line has no fill, so it stays a double line with only its left side, and the colour of
    // that side is also entered as the first of the record's colours.
    r = ImpFeatIF::SetLineSymbol(Kmd, s);
    EXPECT_EQ(r->DblMode, 1);
    EXPECT_EQ(r->DblLeftWidth, 40);
    EXPECT_EQ(r->DblLeftColor, 1);
    EXPECT_EQ(r->Colors[0], 1);
    // The rewrite before this one gave width 125 and colour 2. Zero here shows that none of it was
    // carried over.
    EXPECT_EQ(r->LineWidth, 0);
    EXPECT_EQ(r->DblFillColor, 0);

    // A thin foot-O line is not drawn.
    ZelkTest::TSymbolRecordBuilder thin(stLineSym, 507000);
    thin.As<TLineSym>().LineWidth = 14;
    thin.As<TLineSym>().LineColor = 1;
    // Both the plain width and the double mode are 0, so the record has neither kind of line left
    // to draw.
    r = ImpFeatIF::SetLineSymbol(Kmd, thin.As<TLineSym>());
    EXPECT_EQ(r->LineWidth, 0);
    EXPECT_EQ(r->DblMode, 0);

    ZelkTest::TSymbolRecordBuilder hatched(stAreaSym, 412000);
    TAreaSym& h = hatched.As<TAreaSym>();
    h.HatchMode = 1;
    h.HatchColor = 2;
    h.StructMode = 1;
    // An area marked only by hatching becomes a solid fill in the hatch colour. Left hatched, the
    // ground between its strokes would stay white in the image and look passable.
    const TAreaSym* a = ImpFeatIF::SetAreaSymbol(h);
    EXPECT_EQ(a->FillOn, 1);
    EXPECT_EQ(a->FillColor, 2);
    EXPECT_EQ(a->HatchMode, 0);
    EXPECT_EQ(a->StructMode, 0);
}

TEST_F(ImpassableImage, APassableFeatureDrawnAboveAnImpassableOneOpensIt)
{
    AddCourseSymbols();
    const PBaseSym building = Area(521000, 1);
    const PBaseSym road = Line(502000, 60, 1);
    // Both facts are needed before drawing: if the two symbols were classed alike, the white gap
    // checked below would prove nothing.
    ASSERT_TRUE(MapSymbolSemantics::IsImpassableFeature(Kmd, building));
    ASSERT_FALSE(MapSymbolSemantics::IsImpassableFeature(Kmd, road));
    // The building covers 5 to 15 mm both ways and the road crosses it at y = 10. The points (7,
    // 7) and (13, 13) lie on either side of the road, and (10, 10) lies on it.
    Square(521000, 5, 5, 10);
    AddObject(502000, otLine, {Xy(0, 10), Xy(20, 10)});
    Calc::TBooleanImageArray black;
    QString file;
    ASSERT_TRUE(Image(black, file));
    EXPECT_EQ(black.size(), 200u);
    EXPECT_TRUE(At(black, 7, 7));
    EXPECT_TRUE(At(black, 13, 13));
    EXPECT_FALSE(At(black, 10, 10));   // the road, drawn above the building
    EXPECT_FALSE(At(black, 2, 2));
    EXPECT_FALSE(At(black, 2, 10));    // the road on open ground
    // Everything is put back.
    EXPECT_EQ(ColorOutputMode, comNormal);
    EXPECT_EQ(CurrentKmd, Kmd);
    EXPECT_FALSE(Kmd->ExportPar.contains(QStringLiteral("\ti")));
    EXPECT_TRUE(file.startsWith(Folder.Path() + QStringLiteral("/tmp/_impassableFeatures_")));
}

TEST_F(ImpassableImage, TheLegibilityVariantMarksEveryBlackFeature)
{
    AddCourseSymbols();
    Line(502000, 20, 1);   // a thin black road: passable, too narrow to list on foot
    Area(401000, 2);
    AddObject(502000, otLine, {Xy(0, 10), Xy(20, 10)});
    Square(401000, 2, 2, 4);
    Calc::TBooleanImageArray black;
    QString file;
    ASSERT_TRUE(Image(black, file));
    EXPECT_FALSE(At(black, 10, 10));
    const LRect rc{0, 0, 20 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    QString legible;
    // The same map is drawn a second time. The road's width of 20 lies above the legibility limit
    // of 16 at this scale, and being passable does not keep it out here.
    ASSERT_TRUE(ImpFeatIF::PrepareImpassableFeaturesMapImageForLegibility(Kmd, rc, 0.1, legible));
    // The mode is a global, so it must be off again after the call or the next normal image would
    // be drawn by the legibility rules.
    EXPECT_FALSE(ImpFeatIF::ImpassableLegibilityMode);
    ASSERT_TRUE(ImpFeatIF::ReadRasterFileBlackPixels(legible, black));
    EXPECT_TRUE(At(black, 10, 10));
    EXPECT_FALSE(At(black, 4, 4));   // yellow open land is no black feature
}

// Map → background → its background: every level brings its own symbols,
// each file once, though the deepest shows the middle one again (a cycle) and
// the main map lists the middle one twice. A hidden entry is not walked.
TEST_F(ImpassableImage, MapFilesShownAsBackgroundMapsBringTheirOwnSymbolsAtEveryLevel)
{
    AddCourseSymbols();
    const QString middle = Folder.File(QStringLiteral("middle.kmd")), deep = Folder.File(QStringLiteral("deep.kmd")),
                  hidden = Folder.File(QStringLiteral("hidden.kmd"));
    // Each map has its building at another place: the deepest at (12, 12), the middle one at (2,
    // 12), the hidden one at (12, 2). The points checked below lie 2 mm inside these corners, so
    // each tells which map was drawn.
    CsTest::WriteBackgroundMap(deep, 526000, 12, 12, {middle});
    CsTest::WriteBackgroundMap(middle, 521000, 2, 12, {deep});
    CsTest::WriteBackgroundMap(hidden, 527000, 12, 2, {});
    // The main map must not know these symbols itself. Only then does a black pixel show that a
    // background map was drawn with its own.
    ASSERT_FALSE(Kmd->IsAreaSymbol(521000));
    ASSERT_FALSE(Kmd->IsAreaSymbol(526000));
    // The field s1 marks a shown map and s0 a hidden one. The middle map is entered twice on
    // purpose.
    for (const QString& record : {middle + QStringLiteral("\ts1"), middle + QStringLiteral("\ts1"), hidden + QStringLiteral("\ts0")})
        Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));

    Calc::TBooleanImageArray pixels;
    QString file;
    ASSERT_TRUE(Image(pixels, file));
    // A map is listed after the maps it shows, so the deepest comes first and the main map last.
    // Each name stands once in spite of the cycle and the double entry, and the hidden map is
    // absent.
    EXPECT_EQ(ImpFeatIF::AssignedSpecFileList(), (QStringList{deep, middle, Kmd->FileName}));
    EXPECT_TRUE(At(pixels, 4, 14)) << "the middle map's building";
    EXPECT_TRUE(At(pixels, 14, 14)) << "the deepest map's building";
    EXPECT_FALSE(At(pixels, 14, 4)) << "a hidden background map";
    EXPECT_FALSE(At(pixels, 8, 8));

    // In the symbol editor no background map is opened.
    Kmd->Symbols->SymEditor = true;
    // The guard resets the flag even when the ASSERT below leaves the test early.
    const auto restore = qScopeGuard([this] { Kmd->Symbols->SymEditor = false; });
    ASSERT_TRUE(Image(pixels, file));
    EXPECT_EQ(ImpFeatIF::AssignedSpecFileList(), QStringList{Kmd->FileName});
}

TEST_F(ImpassableImage, ASkiMapStartsAllImpassable)
{
    AddCourseSymbols();
    AddSymbol(stPointSym, 715000);
    // The symbol added above is what turns the course into a ski one. Without this check a foot
    // map would fail below for a reason that is hard to see.
    ASSERT_TRUE(Cs->IsIofSpecificationIsSkiOM());
    Line(801000, 40, 1);
    AddObject(801000, otLine, {Xy(0, 10), Xy(20, 10)});
    Calc::TBooleanImageArray black;
    QString file;
    ASSERT_TRUE(Image(black, file));
    // No object lies at (2, 2). On the foot map the same point is white, as an earlier test
    // checks.
    EXPECT_TRUE(At(black, 2, 2));
}

TEST_F(ImpassableImage, AForeignSymbolSetGivesTheMessageAndNoImage)
{
    Calc::TBooleanImageArray black;
    QString file;
    ZelkTest::ResetBoxes();
    // The course symbols are left out on purpose, so the map fits no IOF specification. The
    // failure must reach the caller as false together with one message box.
    EXPECT_FALSE(Image(black, file));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(QStringLiteral("could not be assigned to a IOF specification")));
    EXPECT_TRUE(text.contains(QStringLiteral("- ") + Kmd->FileName));
    EXPECT_TRUE(text.contains(QStringLiteral("ISSOM 2007")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(ColorOutputMode, comNormal);
    // The route analysis asks for every leg: the same maps are told once.
    {
        // The inner block ends the collecting state before the window's own command is tried
        // below, and the guard does so even if a check leaves early.
        const bool saved = RouteAnalyzerUnit::IsCollectingImpassableVertices;
        RouteAnalyzerUnit::IsCollectingImpassableVertices = true;
        const auto restore = qScopeGuard([saved] { RouteAnalyzerUnit::IsCollectingImpassableVertices = saved; });
        ZelkTest::ResetBoxes();
        // The box shown earlier, outside the collecting state, does not count as told: the first
        // call here shows it again and only the second stays silent.
        EXPECT_FALSE(Image(black, file));
        EXPECT_FALSE(Image(black, file));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
    // The window's own command tells every time.
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(Image(black, file));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    // The legibility variant needs only the black line work: no box, an image.
    Line(502000, 20, 1);
    AddObject(502000, otLine, {Xy(0, 10), Xy(20, 10)});
    ZelkTest::ResetBoxes();
    const LRect rc{0, 0, 20 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    QString legible;
    // The map still fits no specification, yet this call succeeds: the road is picked by its black
    // colour and width, not by its place in a symbol set.
    ASSERT_TRUE(ImpFeatIF::PrepareImpassableFeaturesMapImageForLegibility(Kmd, rc, 0.1, legible));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    ASSERT_TRUE(ImpFeatIF::ReadRasterFileBlackPixels(legible, black));
    EXPECT_TRUE(At(black, 10, 10));
    EXPECT_FALSE(At(black, 4, 4));
    EXPECT_EQ(ColorOutputMode, comNormal);
}

// One pixel of 0.05 mm gives the numbers below: 25.4 / 0.05 = 508 pixels an inch, 20 / 0.05 = 400
// pixels a side, and 0.05 mm * 15000 = 0.75 m on the ground.
TEST_F(ImpassableImage, TheFileIsOneBitWithItsWorldFileAndReadsBackPlaced)
{
    AddCourseSymbols();
    Area(521000, 1);
    Square(521000, 5, 5, 10);
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 600000;
    cs.RealWorldOfsY = 200000;
    cs.RealWorldAngle = 0;
    const LRect rc{0, 0, 20 * ZelkTest::Mm, 20 * ZelkTest::Mm};
    QString file = Folder.File(QStringLiteral("imp.tiff"));
    ASSERT_TRUE(ImpFeatIF::PrepareImpassableFeaturesMapImage(Kmd, rc, 0.05, file));
    const QString info = QString::fromLatin1(ImpFeatRun(QStringLiteral("tiffinfo"), {file}));
    TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r");
    ASSERT_TRUE(tif);
    uint16_t bits = 0;
    // When the tag is absent the library reports the TIFF default, which is also 1, so a file that
    // leaves it out passes as well.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFClose(tif);
    EXPECT_EQ(bits, 1);
    if (!info.isEmpty()) {
        EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 508, 508 pixels/inch"))) << info.toStdString();
    }
    const QString gdal = QString::fromLatin1(ImpFeatRun(QStringLiteral("gdalinfo"), {file}));
    if (!gdal.isEmpty()) {
        // The origin is the outer corner of the first pixel, at the north-west: the smallest x
        // with the largest y. Rows run south from there, so the pixel height reported is negative.
        const TFPoint corner = Zelk2RealWorld(TPoint{rc.x1, rc.y2});
        const QRegularExpressionMatch origin =
            QRegularExpression(QStringLiteral("Origin = \\(([-0-9.]+),([-0-9.]+)\\)")).match(gdal);
        const QRegularExpressionMatch pixel =
            QRegularExpression(QStringLiteral("Pixel Size = \\(([-0-9.]+),([-0-9.]+)\\)")).match(gdal);
        ASSERT_TRUE(origin.hasMatch() && pixel.hasMatch()) << gdal.toStdString();
        EXPECT_NEAR(origin.captured(1).toDouble(), corner.x, 1e-3);
        EXPECT_NEAR(origin.captured(2).toDouble(), corner.y, 1e-3);
        EXPECT_NEAR(pixel.captured(1).toDouble(), 0.75, 1e-9);
        EXPECT_NEAR(pixel.captured(2).toDouble(), -0.75, 1e-9);
    }
    // Read straight into an array, placed where the image was drawn.
    Calc::TBooleanImageArray black;
    QString position;
    ASSERT_TRUE(ImpFeatIF::CreateTempArrayFromRasterFile(file, position, black, false));
    ASSERT_EQ(black.size(), 400u);
    const TPoint centre = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(position, 400, 400, 200, 200);
    EXPECT_NEAR(centre.x, 10 * ZelkTest::Mm, 1280);
    EXPECT_NEAR(centre.y, 10 * ZelkTest::Mm, 1280);
    EXPECT_TRUE(black[200][200]);
    // This must be checked before the raster-template loader runs below, since that one does add
    // an entry.
    EXPECT_EQ(Kmd->RasterTemplateList.Count(), 0);   // the document gains no raster template
    Calc::TByteImageArray bytes;
    // The byte version turns the meaning round: black is 0 and white is 255, while in the boolean
    // array true stands for black.
    ASSERT_TRUE(ImpFeatIF::CreateTempArrayFromRasterFile(file, position, bytes));
    EXPECT_EQ(bytes[200][200], 0);
    EXPECT_EQ(bytes[10][10], 255);

    // The raster-template loader places the same file the same way.
    const auto savedPath = GeorefRaster::RouteAnalyzerTmpPathHook;
    // The guard is set up before the hook is replaced, so no early exit can leave the hook with a
    // lambda that holds this fixture. It also frees the template loaded below.
    const auto back = qScopeGuard([savedPath] {
        GeorefRaster::RouteAnalyzerTmpPathHook = savedPath;
        RasterTemplate::FreeLoadedRasterTemplates();
    });
    GeorefRaster::RouteAnalyzerTmpPathHook = [this] { return Folder.Path(); };
    ASSERT_TRUE(RasterTemplate::NewRasterTemplate(*Kmd, file));
    const QString loaded = Kmd->RasterTemplateList.Strings(0);
    // The two defaults differ, -1 and -2, so a field missing from both strings fails instead of
    // comparing equal.
    for (const QChar field : {u'x', u'y', u'u', u'v'})
        EXPECT_NEAR(GetFloatField(position, field, -1), GetFloatField(loaded, field, -2), 1e-6)
            << QString(field).toStdString() << " " << loaded.toStdString() << " / " << position.toStdString();
    // Here both defaults are 0: a string without an angle means the same as an angle of zero.
    EXPECT_NEAR(GetFloatField(position, u'a', 0), GetFloatField(loaded, u'a', 0), 1e-9);
}

}

namespace {

// The image of a georeferenced map read back where its objects lie: with a
// grid angle the world file's rotation terms move the raster's centre unless
// all six are read (at 0.37° and 100 mm square, 0.32 mm).
class ImpassableImagePlacement : public ImpassableImage, public ::testing::WithParamInterface<double> {};

// Checks both directions. First each black cell must lie under a building, which finds shifted or
// turned images; then each building must have a black centre, which finds one that was not drawn.
TEST_P(ImpassableImagePlacement, EveryBlackCellLiesUnderItsBuilding)
{
    AddCourseSymbols();
    Area(521000, 1);
    // The buildings lie away from the centre, on different sides and in three sizes. A mirrored or
    // shifted image cannot cover them by chance, and a wrong rotation moves outlying points the
    // most.
    struct TBuilding {
        double x, y, size;
    } const buildings[] = {{110, 110, 4}, {180, 150, 4}, {150, 185, 3}, {104, 192, 2}};
    for (const TBuilding& b : buildings)
        Square(521000, b.x, b.y, b.size);
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.MapScale = 4000;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 696647;
    cs.RealWorldOfsY = 5347839;
    cs.RealWorldAngle = GetParam();
    const LRect rc{100 * ZelkTest::Mm, 100 * ZelkTest::Mm, 200 * ZelkTest::Mm, 200 * ZelkTest::Mm};
    QString file = Folder.File(QStringLiteral("placed.tiff"));
    ASSERT_TRUE(ImpFeatIF::PrepareImpassableFeaturesMapImage(Kmd, rc, 0.1, file));
    Calc::TBooleanImageArray black;
    QString position;
    ASSERT_TRUE(ImpFeatIF::CreateTempArrayFromRasterFile(file, position, black, false));
    const int32_t rows = int32_t(black.size()), cols = int32_t(black[0].size());
    ASSERT_EQ(rows, 1000);
    ASSERT_EQ(cols, 1000);
    // Half a cell of 0.1 mm. A cell on the border of a building may have its reference point just
    // outside the outline.
    const double half = 0.05 * ZelkTest::Mm;
    const auto under = [&](const TPoint& p, const TBuilding& b) {
        return p.x >= b.x * ZelkTest::Mm - half && p.x <= (b.x + b.size) * ZelkTest::Mm + half
            && p.y >= b.y * ZelkTest::Mm - half && p.y <= (b.y + b.size) * ZelkTest::Mm + half;
    };
    int32_t blackCells = 0, astray = 0;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (!black[size_t(r)][size_t(c)])
                continue;
            ++blackCells;
            const TPoint p = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(position, rows, cols, r, c);
            if (std::none_of(std::begin(buildings), std::end(buildings), [&](const TBuilding& b) { return under(p, b); }))
                ++astray;
        }
    // 16 + 16 + 9 + 4 mm² at 100 cells a mm².
    EXPECT_NEAR(blackCells, 4500, 300);
    EXPECT_EQ(astray, 0) << "of " << blackCells << " black cells";
    // The centre of each building is black where the read-back position puts it.
    const double u = GetFloatField(position, u'u', 0) * ZelkTest::Mm, v = GetFloatField(position, u'v', 0) * ZelkTest::Mm;
    const TPoint origin = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(position, rows, cols, 0, 0);
    for (const TBuilding& b : buildings) {
        // The inverse of the read-back, with x giving only the column and y only the row. That
        // holds because the raster stays parallel to the map axes whatever the grid angle. The
        // first building's centre at x = 112 mm lies 12 mm from the west edge, about column 120.
        const int32_t c = int32_t(std::lround(((b.x + b.size / 2) * ZelkTest::Mm - origin.x) / u));
        // Rows grow to the south, so the subtraction is the other way round: y = 112 mm lies 88 mm
        // below the north edge, about row 880.
        const int32_t r = int32_t(std::lround((origin.y - (b.y + b.size / 2) * ZelkTest::Mm) / v));
        EXPECT_TRUE(black.at(size_t(r)).at(size_t(c))) << b.x << " " << b.y;
    }
}

INSTANTIATE_TEST_SUITE_P(GridAngles, ImpassableImagePlacement, ::testing::Values(0.0, 0.37, 10.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the decimal point is removed by counting in hundredths:
                             // 10.0 becomes Angle1000. Two angles that agree in whole hundredths
                             // would get the same name, which it refuses.
                             return i.param == 0 ? std::string("NoAngle")
                                                 : std::string("Angle") + std::to_string(int(i.param * 100));
                         });

}
