// ImpDxfTest.cpp — DXF drawings written pair by pair in the test: what each
// entity becomes, curves, blocks, layers and the layer table, placement,
// texts, the offset proposal and malformed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "coords/Scale.h"

#include "document/LongWork.h"
#include "exchange/ImportMapFixture.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace ImportTest;

namespace {

// Pairs as a writer lays them out: the code right-aligned, CR LF.
struct TDxf {
    // The bytes so far. A finished section can be appended to it directly, and so can broken pairs
    // that the methods would not write.
    QByteArray B;
    TDxf& operator()(int code, const QByteArray& v) {
        // Codes are padded to three places: 10 is written with one blank before it, 210 with none.
        // Tests that compare line numbers rely on a pair taking exactly two lines.
        B += QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + v + "\r\n";
        return *this;
    }
    TDxf& operator()(int code, const char* v) { return (*this)(code, QByteArray(v)); }
    // Fifteen digits keep 600100000 free of an exponent, while 1e20 becomes 1e+20. A literal 0 as
    // value would fit this overload and the pointer one equally well and not compile, which is why
    // the tests write 0.0.
    TDxf& operator()(int code, double v) { return (*this)(code, QByteArray::number(v, 'g', 15)); }
    // The y code of a point is its x code plus 10: 10 with 20, 11 with 21, and 210 with 220 for an
    // extrusion.
    TDxf& Xy(double x, double y, int at = 10) { return (*this)(at, x)(at + 10, y); }
    TDxf& Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
        return (*this)(0, "LINE")(8, layer).Xy(x1, y1).Xy(x2, y2, 11);
    }
    TDxf& Begin(const char* section) { return (*this)(0, "SECTION")(2, section); }
    TDxf& End() { return (*this)(0, "ENDSEC"); }
    // Leaves B as it is, so a test can take the whole file and afterwards still cut or extend the
    // pairs without the end mark.
    QByteArray Done() { return B + "  0\r\nEOF\r\n"; }
};

// A drawing with only an entities section.
template <class F>
QByteArray DxfEntities(F&& f, const QByteArray& header = QByteArray()) {
    // The header comes as a finished section in bytes and must stand before the entities. An empty
    // one leaves the file without any header, which the code page and offset tests tell apart from
    // a header without a given value.
    TDxf d;
    if (!header.isEmpty())
        d.B += header;
    d.Begin("ENTITIES");
    f(d);
    d.End();
    return d.Done();
}

// Without a code page the variable is not written at all, rather than written empty. The section
// is returned without the end mark, because the entities are still to follow.
QByteArray DxfHeader(const char* version, const char* codePage = nullptr) {
    TDxf d;
    d.Begin("HEADER")(9, "$ACADVER")(1, version);
    if (codePage)
        d(9, "$DWGCODEPAGE")(3, codePage);
    d.End();
    return d.B;
}

double DxfDist(const TObj& o, size_t a, size_t b) {
    return std::hypot(o.X(a) - o.X(b), o.Y(a) - o.Y(b));
}

// Runs the import with a hook in place of its dialog. A test sets Answer, Crt or Accept first,
// calls Import, and then looks at the returned objects, at Imported, and at the message boxes.
class DxfImport : public TImportMapFixture {
protected:
    void SetUp() override {
        TImportMapFixture::SetUp();
        // With one millimetre to the unit and an offset of zero, the coordinates of a drawing are
        // also its map millimetres, so most tests can compare numbers directly.
        Answer.Units = ImpDxf::TUnits::Other;
        Answer.MmPerUnit = 1;
        Answer.NewOffset = true;
        Answer.OffsetX = Answer.OffsetY = QStringLiteral("0");
        Answer.MapScale = 10000;
        ImpDxf::DialogHook = [this](const ImpDxf::TPrepared& p, ImpDxf::TSettings& s) {
            // What the import has found out about the file is kept even when the dialog is then
            // refused. A return of false stands for Cancel.
            Prepared = p;
            if (!Accept)
                return false;
            s = Answer;
            // The table is put in from within the command, as a user would load it in the dialog.
            // Count and table have to change together. With Crt empty the shared table is left
            // alone and layers get no symbol from here.
            if (!Crt.empty()) {
                CrtFile::CrtLayerTable = Crt;
                CrtFile::CrtLayerCount = int32_t(Crt.size());
            }
            return true;
        };
    }
    std::vector<TObj> Import(const QByteArray& bytes, const char* name = "drawing.dxf") {
        // Without this, the objects of an earlier call would be returned with the new ones.
        // Message boxes are not cleared here: a test that imports more than once and counts boxes
        // resets them itself.
        DeleteAll();
        const QString file = Folder.File(QString::fromLatin1(name));
        WriteImportFile(file, bytes);
        Imported = ImpDxf::Command({file});
        return Objects();
    }

    ImpDxf::TSettings Answer;
    ImpDxf::TPrepared Prepared;
    std::vector<CrtFile::TCrtLayer> Crt;
    bool Accept = true;
    bool Imported = false;
};

}  // namespace

TEST_F(DxfImport, EachEntityBecomesItsObject) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d.Line(1, 2, 3, 4, "Roads");
        // A trace gives its corners as 1, 2, 4, 3 of the ring.
        d(0, "TRACE")(8, "T").Xy(0, 0).Xy(10, 0, 11).Xy(0, 5, 12).Xy(10, 5, 13);
        // Code 38 gives the height in metres. Code 50 is in degrees while objects hold tenths, so
        // 45 becomes 450 and the 30 of the text below becomes 300.
        d(0, "POINT")(8, "P").Xy(5, 6)(38, 12.5)(50, 45.0);
        d(0, "TEXT")(8, "Names").Xy(1, 1)(40, 2.0)(1, "Hill")(50, 30.0);
        // A long text is split: its first part comes under code 3 and its last under code 1. The
        // formatting group opens in the one and closes in the other, so the parts must be joined
        // before the codes are stripped.
        d(0, "MTEXT")(8, "Names").Xy(2, 2)(3, "{\\fArial|b0|i0;Main")(1, "\\PStreet}");
        // A pair of a code the reader does not take is passed over.
        d(0, "LINE")(8, "Roads")(10, 7.0)(120, "ignored")(20, 8.0).Xy(9, 8, 11);
    }));
    // Objects come in the order of the file, which lets the checks below go by index.
    ASSERT_EQ(objs.size(), 6u);
    EXPECT_EQ(objs[0].Otp, otLine);
    EXPECT_EQ(objs[0].Sym, -1);
    EXPECT_EQ(LayerName(objs[0].Layer), "Roads");
    ASSERT_EQ(objs[0].Points.size(), 2u);
    EXPECT_NEAR(objs[0].X(0), 1, 1e-6);
    EXPECT_NEAR(objs[0].Y(1), 4, 1e-6);

    EXPECT_EQ(objs[1].Otp, otArea);
    ASSERT_EQ(objs[1].Points.size(), 4u);
    // The corners in order round the edge. The file gives (0, 5) before (10, 5); without the swap
    // of the last two the area would cross itself like a bow tie.
    const double ring[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(objs[1].X(i), ring[i][0], 1e-6) << i;
        EXPECT_NEAR(objs[1].Y(i), ring[i][1], 1e-6) << i;
    }

    EXPECT_EQ(objs[2].Otp, otPoint);
    EXPECT_EQ(objs[2].Ang, 450);
    EXPECT_NEAR(objs[2].HeightM, 12.5, 1e-3);

    EXPECT_EQ(objs[3].Otp, otUnformattedText);
    EXPECT_EQ(objs[3].Text, "Hill");
    EXPECT_EQ(objs[3].Ang, 300);
    EXPECT_NEAR(objs[3].X(0), 1, 1e-6);
    EXPECT_EQ(objs[4].Text, "Main\r\nStreet");

    EXPECT_NEAR(objs[5].X(0), 7, 1e-6);
    EXPECT_NEAR(objs[5].Y(0), 8, 1e-6);
}

TEST_F(DxfImport, ArcsCirclesAndBulgesBecomeBezierSegments) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d(0, "ARC").Xy(0, 0)(40, 10.0)(50, 0.0)(51, 90.0);
        d(0, "ARC").Xy(0, 0)(40, 10.0)(50, 0.0)(51, 180.0);
        // From 270 to 90 degrees counter-clockwise passes 0, so the sweep is 180 degrees, although
        // the end angle is the smaller number.
        d(0, "ARC").Xy(0, 0)(40, 10.0)(50, 270.0)(51, 90.0);
        d(0, "CIRCLE").Xy(50, 50)(40, 5.0);
        d(0, "LWPOLYLINE")(90, 2.0)(70, 0.0).Xy(0, 0)(42, 1.0).Xy(10, 0);
        d(0, "LWPOLYLINE")(90, 2.0)(70, 0.0).Xy(0, 0)(42, 2.0).Xy(10, 0);
    }));
    ASSERT_EQ(objs.size(), 6u);
    // A quarter of radius 10 mm: control points 4/3 tan(22.5°) × 10 mm from the ends.
    const TObj& q = objs[0];
    // A curve of n segments has 3n + 1 points, since neighbours share an end: 4 for one segment,
    // 10 for three, 13 for four.
    ASSERT_EQ(q.Points.size(), 4u);
    EXPECT_NEAR(q.X(0), 10, 1e-3);
    EXPECT_NEAR(q.Y(3), 10, 1e-3);
    // Map coordinates hold 0.01 mm.
    EXPECT_NEAR(DxfDist(q, 0, 1), 5.523, 0.01);
    EXPECT_NEAR(DxfDist(q, 3, 2), 5.523, 0.01);
    EXPECT_EQ(q.XFlags(1), Bez1Flag);
    EXPECT_EQ(q.XFlags(2), Bez2Flag);
    EXPECT_EQ(q.XFlags(3), 0);
    // Half circles in three segments of 60 degrees, also across 0 degrees.
    EXPECT_EQ(objs[1].Points.size(), 10u);
    // Point 3 ends the first segment, at 60 degrees: 10 × cos 60 is 5 and 10 × sin 60 is 8.660.
    EXPECT_NEAR(objs[1].X(3), 5, 1e-3);
    EXPECT_NEAR(objs[1].Y(3), 8.660, 1e-3);
    ASSERT_EQ(objs[2].Points.size(), 10u);
    EXPECT_NEAR(objs[2].X(0), 0, 1e-3);
    EXPECT_NEAR(objs[2].Y(0), -10, 1e-3);
    // The second half circle starts at 270 degrees, so its first segment ends at 330: x is 8.660
    // and y is -5.
    EXPECT_NEAR(objs[2].X(3), 8.660, 1e-3);
    EXPECT_NEAR(objs[2].Y(3), -5, 1e-3);
    EXPECT_NEAR(objs[2].Y(9), 10, 1e-3);
    // A circle: four segments, closed.
    ASSERT_EQ(objs[3].Points.size(), 13u);
    // Equal, not merely near: the closing point must repeat the first one exactly for the line to
    // count as closed.
    EXPECT_EQ(objs[3].Points.front(), objs[3].Points.back());
    EXPECT_NEAR(objs[3].X(0), 55, 1e-3);
    // Bulge 1: a half circle counter-clockwise in two segments; bulge 2 in four.
    ASSERT_EQ(objs[4].Points.size(), 7u);
    // The chord from (0, 0) to (10, 0) is the diameter, the centre is (5, 0) and the radius 5.
    // Counter-clockwise from the left end leads through the bottom, so the middle point has a y of
    // -5.
    EXPECT_NEAR(objs[4].X(3), 5, 1e-3);
    EXPECT_NEAR(objs[4].Y(3), -5, 1e-3);
    EXPECT_NEAR(objs[4].X(6), 10, 1e-6);
    // A bulge is the tangent of a quarter of the angle: 4 × atan 2 is about 254 degrees, more than
    // a half circle, and takes four segments.
    EXPECT_EQ(objs[5].Points.size(), 13u);
    EXPECT_NEAR(objs[5].X(12), 10, 1e-6);
}

TEST_F(DxfImport, SplinesFollowTheirKnotsAndClosedOnesKeepEveryControlPoint) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d(0, "SPLINE")(70, 8.0);
        // A cubic needs as many knots as control points plus 4, here 7 + 4 = 11. The inner knot 1
        // stands three times, so the curve falls into two Bezier segments that meet in point 3.
        for (double k : {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2})
            d(40, k);
        for (int i = 0; i < 7; ++i)
            d.Xy(i * 10, i % 2 * 10);
        // The next spline has no knots: its points stay as they are.
        d(0, "SPLINE")(70, 8.0);
        for (int i = 0; i < 7; ++i)
            d.Xy(i * 10, i % 2 * 10);
        // Three control points without knots are taken as a quadratic and raised to a cubic. Its
        // first control point lies two thirds of the way from (0, 0) to (10, 10), at 6.667.
        d(0, "SPLINE")(70, 8.0).Xy(0, 0).Xy(10, 10).Xy(20, 0);
        // Three control points, the last on the first: a polygon.
        d(0, "SPLINE")(70, 11.0).Xy(0, 0).Xy(10, 10).Xy(0, 0);
        d(0, "SPLINE")(70, 11.0);
        // The angle ends at 699 × 0.00897 = 6.27, just short of a full turn of 6.283. The last
        // point therefore misses the first, and the closing point has to be added by the import.
        for (int i = 0; i < 700; ++i)
            d.Xy(100 * std::cos(i * 0.00897), 100 * std::sin(i * 0.00897));
    }));
    ASSERT_EQ(objs.size(), 5u);
    // The two inner points of each segment carry the flags; the ends, 0, 3 and 6, are plain points
    // on the curve.
    const int32_t flags[7] = {0, Bez1Flag, Bez2Flag, 0, Bez1Flag, Bez2Flag, 0};
    ASSERT_EQ(objs[0].Points.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(objs[0].XFlags(i), flags[i]) << i;
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(objs[1].XFlags(i), 0) << i;
    // The quadratic case: one cubic of four points.
    ASSERT_EQ(objs[2].Points.size(), 4u);
    EXPECT_EQ(objs[2].XFlags(1), Bez1Flag);
    EXPECT_NEAR(objs[2].X(1), 20.0 / 3, 0.01);
    EXPECT_NEAR(objs[2].Y(1), 20.0 / 3, 0.01);
    EXPECT_NEAR(objs[2].X(3), 20, 1e-6);
    EXPECT_EQ(objs[3].Points.size(), 3u);
    // 700 control points and the closing one: 3 × 701 − 2 points, closed.
    ASSERT_EQ(objs[4].Points.size(), 2101u);
    EXPECT_EQ(objs[4].Points.front(), objs[4].Points.back());
    EXPECT_EQ(objs[4].XFlags(1), Bez1Flag);
    EXPECT_EQ(objs[4].XFlags(2), Bez2Flag);
}

TEST_F(DxfImport, PolylinesPolyfacesAndHatches) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        // The 1 in code 70 closes the polyline, so its three vertices become four points.
        d(0, "POLYLINE")(8, "P")(66, 1.0)(70, 1.0);
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}})
            d(0, "VERTEX")(8, "P").Xy(x, y);
        d(0, "SEQEND");
        // A polyface face 1, 2, -3, 4: the lines 1-2-3 and 4-1.
        d(0, "POLYLINE")(8, "F")(70, 64.0);
        // A flag of 192 marks a corner position of the mesh. The vertex with 128 below is a face,
        // and its codes 71 to 74 count those corners from 1.
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            d(0, "VERTEX").Xy(x, y)(70, 192.0);
        // A minus hides the edge that begins at that corner, here the one from 3 to 4. The outline
        // breaks there: one line ends in corner 3, and a second one runs from 4 back to 1.
        d(0, "VERTEX").Xy(0, 0)(70, 128.0)(71, 1.0)(72, 2.0)(73, -3.0)(74, 4.0);
        d(0, "SEQEND");
        // Spline-fit: only the frame's control points count.
        d(0, "POLYLINE")(70, 4.0);
        // The 16 marks a point of the control frame, the 8 below a point computed on the curve.
        // Taking in the latter would leave five points, which make no cubic.
        for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {20, 10}, {30, 0}})
            d(0, "VERTEX").Xy(x, y)(70, 16.0);
        d(0, "VERTEX").Xy(15, 8)(70, 8.0);
        d(0, "SEQEND");
        // A hatch of two rings: the second starts a hole.
        d(0, "HATCH")(8, "H").Xy(0, 0)(70, 1.0)(91, 2.0)(92, 2.0)(72, 0.0)(73, 1.0)(93, 4.0);
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            d.Xy(x, y);
        d(92, 2.0)(72, 0.0)(73, 1.0)(93, 3.0);
        for (auto [x, y] : {std::pair{2, 2}, {4, 2}, {4, 4}})
            d.Xy(x, y);
        // The point after code 98 is a seed for the filling. It uses codes 10 and 20 like the
        // corners, so only the corner count keeps it out of the second ring.
        d(75, 0.0)(76, 1.0)(98, 1.0).Xy(5, 5);
    }));
    // One polyline, two lines from the polyface, one curve and one hatch.
    ASSERT_EQ(objs.size(), 5u);
    ASSERT_EQ(objs[0].Points.size(), 4u);
    EXPECT_EQ(objs[0].Points.front(), objs[0].Points.back());
    ASSERT_EQ(objs[1].Points.size(), 3u);
    EXPECT_NEAR(objs[1].X(2), 10, 1e-6);
    EXPECT_NEAR(objs[1].Y(2), 10, 1e-6);
    ASSERT_EQ(objs[2].Points.size(), 2u);
    EXPECT_NEAR(objs[2].Y(0), 10, 1e-6);
    EXPECT_NEAR(objs[2].X(1), 0, 1e-6);
    ASSERT_EQ(objs[3].Points.size(), 4u);
    EXPECT_EQ(objs[3].XFlags(1), Bez1Flag);
    EXPECT_EQ(objs[3].XFlags(2), Bez2Flag);
    EXPECT_EQ(objs[4].Otp, otArea);
    ASSERT_EQ(objs[4].Points.size(), 7u);
    // The first ring has four corners, 0 to 3, so the hole flag belongs on point 4. Unlike other
    // closed shapes here, the rings do not repeat their first corner.
    EXPECT_NE(objs[4].Points[4].y & HoleFlag, 0);
    EXPECT_EQ(objs[4].Points[3].y & HoleFlag, 0);
}

TEST_F(DxfImport, BlocksAreInsertedAtTheirPlaceAndNeverIntoThemselves) {
    TDxf d;
    d.Begin("BLOCKS");
    // The base point (10, 10) is what lands on the insert's position. For an insert at (100, 50)
    // the line's end (20, 10) is thus moved to (110, 50).
    d(0, "BLOCK")(8, "0")(2, "B")(70, 0.0).Xy(10, 10);
    d.Line(10, 10, 20, 10);
    d(0, "ENDBLK")(8, "0");
    d(0, "BLOCK")(8, "0")(2, "S")(70, 0.0).Xy(0, 0);
    d.Line(0, 0, 1, 1);
    // The block inserts itself. Followed blindly, this would never end; the test expects the line
    // of S once and nothing from the inner insert.
    d(0, "INSERT")(2, "S").Xy(5, 5);
    d(0, "ENDBLK")(8, "0");
    d.End();
    d.Begin("ENTITIES");
    d(0, "INSERT")(8, "0")(2, "B").Xy(100, 50);
    d(0, "INSERT")(8, "0")(2, "S").Xy(0, 0);
    d(0, "INSERT")(8, "0")(2, "Missing").Xy(0, 0);
    d.End();
    const QByteArray bytes = d.Done();
    auto objs = Import(bytes);
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_NEAR(objs[0].X(0), 100, 1e-6);
    EXPECT_NEAR(objs[0].Y(0), 50, 1e-6);
    EXPECT_NEAR(objs[0].X(1), 110, 1e-6);
    EXPECT_NEAR(objs[0].Y(1), 50, 1e-6);
    EXPECT_NEAR(objs[1].X(1), 1, 1e-6);

    Answer.InsertAsPoint = true;
    objs = Import(bytes);
    // With inserts as points a block is not looked into, so the unknown name gives a point as
    // well: three inserts, three objects.
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[0].Otp, otPoint);
    EXPECT_NEAR(objs[0].X(0), 100, 1e-6);
}

TEST_F(DxfImport, InsertsScaleTurnAndLayerTheirBlocksAlsoNested) {
    TDxf d;
    d.Begin("BLOCKS");
    d(0, "BLOCK")(8, "0")(2, "B")(70, 0.0).Xy(10, 10);
    // Lines on layer 0 of a block take the layer of the insert, while the line on Own keeps its
    // layer through any nesting tested here.
    d.Line(10, 10, 20, 10);
    d.Line(10, 10, 10, 12, "Own");
    d(0, "ENDBLK")(8, "0");
    // An outer block holding B scaled by 2 and turned by 90 degrees at (1, 0).
    d(0, "BLOCK")(8, "0")(2, "Outer")(70, 0.0).Xy(0, 0);
    d(0, "INSERT")(8, "0")(2, "B").Xy(1, 0)(41, 2.0)(42, 2.0)(50, 90.0);
    d(0, "ENDBLK")(8, "0");
    d.End();
    d.Begin("ENTITIES");
    // The steps are: subtract the base point, scale, turn, then move. For the line on Own, (0, 2)
    // shrinks to (0, 1), turns to (-1, 0) and lands on (99, 50).
    d(0, "INSERT")(8, "Roads")(2, "B").Xy(100, 50)(41, 3.0)(42, 0.5)(50, 90.0);
    // The inner insert acts first. From the base point, (10, 0) doubles to (20, 0), turns to (0,
    // 20) and moves to (1, 20); the outer mirror makes it (1, -20), and the move by 200 gives
    // (201, -20).
    d(0, "INSERT")(8, "Paths")(2, "Outer").Xy(200, 0)(41, 1.0)(42, -1.0);
    d.End();
    const auto objs = Import(d.Done());
    ASSERT_EQ(objs.size(), 4u);
    struct Case { double x0, y0, x1, y1; const char* layer; };
    const Case cases[] = {
        // x scaled by 3 then turned: (10, 0) from the base point goes to (0, 30).
        {100, 50, 100, 80, "Roads"},
        {100, 50, 99, 50, "Own"},
        // Inner: base to (1, 0), x axis turned to y and doubled, then y mirrored.
        {201, 0, 201, -20, "Paths"},
        {201, 0, 197, 0, "Own"},
    };
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        ASSERT_EQ(objs[k].Points.size(), 2u);
        // The tolerance is one step of the map's grid, 0.01 mm, with a little room for rounding.
        EXPECT_NEAR(objs[k].X(0), c.x0, 0.011);
        EXPECT_NEAR(objs[k].Y(0), c.y0, 0.011);
        EXPECT_NEAR(objs[k].X(1), c.x1, 0.011);
        EXPECT_NEAR(objs[k].Y(1), c.y1, 0.011);
        EXPECT_EQ(LayerName(objs[k].Layer), QString::fromLatin1(c.layer));
    }
}

TEST_F(DxfImport, SplinesComeInAsTheirCurveOrThroughTheirFitPoints) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        // A clamped quadratic of three control points is one parabola: its cubic
        // has the control points 2/3 of the way to the middle one.
        d(0, "SPLINE")(70, 8.0)(71, 2.0);
        // Degree 2 with three control points takes 3 + 2 + 1 = 6 knots. Two thirds from (0, 0) to
        // (30, 30) is (20, 20), and the second control point is (40, 20).
        for (double k : {0, 0, 0, 1, 1, 1})
            d(40, k);
        d.Xy(0, 0).Xy(30, 30).Xy(60, 0);
        // A spline by fit points alone passes through each of them.
        d(0, "SPLINE")(70, 8.0)(71, 3.0)(74, 4.0);
        for (auto [x, y] : {std::pair{0, 100}, {10, 110}, {25, 105}, {40, 120}})
            d.Xy(x, y, 11);
        // A degree of 1: the control polygon.
        d(0, "SPLINE")(70, 8.0)(71, 1.0);
        for (double k : {0, 0, 1, 2, 2})
            d(40, k);
        d.Xy(0, 0).Xy(5, 5).Xy(10, 0);
    }));
    ASSERT_EQ(objs.size(), 3u);
    ASSERT_EQ(objs[0].Points.size(), 4u);
    EXPECT_NEAR(objs[0].X(1), 20, 0.011);
    EXPECT_NEAR(objs[0].Y(1), 20, 0.011);
    EXPECT_NEAR(objs[0].X(2), 40, 0.011);
    EXPECT_EQ(objs[0].XFlags(1), Bez1Flag);
    EXPECT_EQ(objs[0].XFlags(2), Bez2Flag);
    const TObj& fit = objs[1];
    // Four fit points are joined by three segments, so 3 × 3 + 1 points, and each third one is a
    // fit point without a flag.
    ASSERT_EQ(fit.Points.size(), 10u);
    const double through[4][2] = {{0, 100}, {10, 110}, {25, 105}, {40, 120}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(fit.X(3 * i), through[i][0], 0.011) << i;
        EXPECT_NEAR(fit.Y(3 * i), through[i][1], 0.011) << i;
        EXPECT_EQ(fit.XFlags(3 * i), 0);
    }
    ASSERT_EQ(objs[2].Points.size(), 3u);
    EXPECT_NEAR(objs[2].Y(1), 5, 0.011);
    EXPECT_EQ(objs[2].XFlags(1), 0);
}

TEST_F(DxfImport, EveryDamagedFileEndsInObjectsOrInAMessage) {
    TDxf whole;
    whole.Begin("HEADER")(9, "$ACADVER")(1, "AC1015").End();
    whole.Begin("ENTITIES");
    for (int k = 0; k < 20; ++k)
        whole.Line(k, 0, k, 10);
    whole(0, "ARC").Xy(0, 0)(40, 10.0)(50, 0.0)(51, 90.0);
    whole.End();
    const QByteArray bytes = whole.Done();
    QByteArray flipped = bytes;
    std::reverse(flipped.begin(), flipped.end());
    struct Case { std::string what; QByteArray bytes; };
    // The last case stops 5 bytes before the section name. That is the length of the name's code
    // line with its CR LF, so the file ends after the pair that opens a section, and the name is
    // missing.
    std::vector<Case> cases = {{"empty", QByteArray()}, {"flipped", flipped}, {"one blank line", "\r\n"},
                               {"only a header", whole.B.left(bytes.indexOf("ENTITIES") - 5)}};
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", bytes.left(bytes.size() * tenth / 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        const auto objs = Import(c.bytes);
        const QStringList boxes = BoxTexts();
        EXPECT_TRUE(!objs.empty() || !boxes.isEmpty());
        // One damaged file may not raise a chain of messages, even if some of its objects came in.
        EXPECT_LE(boxes.size(), 1);
        for (const QString& b : boxes) {
            EXPECT_TRUE(b.contains(QLatin1String("drawing.dxf"))) << b.toStdString();
            EXPECT_FALSE(b.contains(QLatin1String("ImpDxf")) || b.contains(QLatin1String("Internal"))) << b.toStdString();
        }
    }
}

TEST_F(DxfImport, LayersTakeTheirSymbolFromTheTableAndALayerWithoutOneIsLeftOut) {
    // A row holds the symbol, the object type and the layer name. The type of the table wins over
    // the entity: the line on Fields becomes an area. A symbol of -1 drops the layer, here a line
    // and a point, so four of six entities remain.
    Crt = {{101000, otLine, QStringLiteral("Roads")},
           {-1, 0, QStringLiteral("Drop")},
           {402000, otArea, QStringLiteral("Fields")}};
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d.Line(0, 0, 1, 1, "Roads");
        d.Line(0, 0, 1, 1, "Drop");
        d(0, "POINT")(8, "Drop").Xy(3, 3);
        d.Line(0, 0, 1, 1, "Fields");
        d.Line(0, 0, 1, 1, "roads");
        // Without a layer: the last one named.
        d(0, "LINE").Xy(0, 0).Xy(2, 2, 11);
    }));
    ASSERT_EQ(objs.size(), 4u);
    EXPECT_EQ(objs[0].Sym, 101000);
    EXPECT_EQ(objs[0].Otp, otLine);
    EXPECT_EQ(objs[1].Sym, 402000);
    EXPECT_EQ(objs[1].Otp, otArea);
    // Names are compared with their case: roads is not the Roads of the table, so it gets no
    // symbol, yet it is imported on a layer of its own.
    EXPECT_EQ(objs[2].Sym, -1);
    EXPECT_EQ(LayerName(objs[2].Layer), "roads");
    EXPECT_EQ(LayerName(objs[3].Layer), "roads");
    // The table lives for one command.
    EXPECT_EQ(CrtFile::CrtLayerCount, 0);
}

TEST_F(DxfImport, UnitsOffsetAndAnglePlaceTheDrawing) {
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    // GIS metres at 1:10,000: 100 m east and 50 m north are 10 mm and 5 mm.
    Answer.Units = ImpDxf::TUnits::GisM;
    Answer.OffsetX = QStringLiteral("600000");
    Answer.OffsetY = QStringLiteral("200000");
    auto objs = Import(DxfEntities([](TDxf& d) { d(0, "POINT").Xy(600100, 200050); }));
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_NEAR(objs[0].X(0), 10, 1e-6);
    EXPECT_NEAR(objs[0].Y(0), 5, 1e-6);
    EXPECT_TRUE(cs.IsRealWorldCord);
    EXPECT_EQ(cs.RealWorldOfsX, 600000);
    EXPECT_EQ(cs.RealWorldOfsY, 200000);

    // GIS millimetres: the same map, the map's offset in metres.
    cs.RealWorldOfsX = cs.RealWorldOfsY = 0;
    Answer.Units = ImpDxf::TUnits::GisMm;
    // The dialog's offset is in the unit of the drawing, the map's in metres: 600000000 mm are
    // stored as 600000.
    Answer.OffsetX = QStringLiteral("600000000");
    Answer.OffsetY = QStringLiteral("200000000");
    objs = Import(DxfEntities([](TDxf& d) { d(0, "POINT").Xy(600100000, 200050000); }));
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_NEAR(objs[0].X(0), 10, 1e-6);
    EXPECT_NEAR(objs[0].Y(0), 5, 1e-6);
    EXPECT_EQ(cs.RealWorldOfsX, 600000);
    EXPECT_EQ(cs.RealWorldOfsY, 200000);

    // A free factor leaves the georeference alone; the angle turns points and texts.
    cs.RealWorldOfsX = 1234;
    cs.IsRealWorldCord = false;
    Answer.Units = ImpDxf::TUnits::Other;
    Answer.MmPerUnit = 2;
    Answer.OffsetX = Answer.OffsetY = QStringLiteral("0");
    Answer.Angle = 90;
    // The end (10, 0) is scaled by 2 to (20, 0) and turned by 90 degrees to (0, 20).
    objs = Import(DxfEntities([](TDxf& d) { d.Line(5, 0, 10, 0); }));
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_NEAR(objs[0].X(1), 0, 1e-3);
    EXPECT_NEAR(objs[0].Y(1), 20, 1e-3);
    EXPECT_EQ(cs.RealWorldOfsX, 1234);
    EXPECT_FALSE(cs.IsRealWorldCord);

    struct Case { double drawing, text; int16_t expected; };
    // Angles add up: 15 + 30 gives 450 tenths, and 350 + 20 passes a full turn, so 3600 comes off
    // and 100 remains. A text angle of 370 is itself out of range and gives 0, without the
    // drawing's 15 degrees.
    for (const Case& c : {Case{15, 30, 450}, Case{15, 370, 0}, Case{350, 20, 3700 - 3600}}) {
        SCOPED_TRACE(c.text);
        Answer.Angle = c.drawing;
        objs = Import(DxfEntities([&](TDxf& d) { d(0, "TEXT").Xy(0, 0)(1, "a")(50, c.text); }));
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_EQ(objs[0].Ang, c.expected);
    }
}

TEST_F(DxfImport, TheHeaderAndTheEntitiesProposeTheOffset) {
    // Reads only the extent, as the import does before its dialog, and creates no objects.
    auto prepare = [this](const QByteArray& bytes) {
        const QString file = Folder.File(QStringLiteral("extent.dxf"));
        WriteImportFile(file, bytes);
        ImpDxf::TPrepared p;
        EXPECT_TRUE(ImpDxf::GetDxfExtent(file, p));
        return p;
    };
    // The smallest x is passed as text because the spelling matters: programs write the same unset
    // value with a long or a short mantissa, and both must be recognised.
    auto header = [](const char* minX, double minY, double maxX, double maxY) {
        TDxf d;
        d.Begin("HEADER")(9, "$DWGCODEPAGE")(3, "ANSI_1252")(9, "$EXTMIN")(10, minX)(20, minY)(30, 0.0);
        d(9, "$EXTMAX").Xy(maxX, maxY)(30, 0.0);
        d.End();
        return d.B;
    };
    ImpDxf::TPrepared p = prepare(DxfEntities([](TDxf& d) { d.Line(600100, 200100, 600200, 200200); },
                                              header("600000", 200000, 601000, 201000)));
    EXPECT_TRUE(p.ExtentKnown);
    EXPECT_EQ(p.CodePage, "ANSI_1252");
    // The proposal is the middle of the header's extent, (600000 + 601000) / 2, and not that of
    // the single line in it.
    EXPECT_EQ(p.OffsetX, 600500);
    EXPECT_EQ(p.OffsetY, 200500);

    p = prepare(DxfEntities([](TDxf& d) { d.Line(1, 1, 2, 2); },
                            header("1.000000000000000E+20", 1e20, -1e20, -1e20)));
    // An unset header extent, in either spelling: that of the entities.
    EXPECT_TRUE(p.ExtentKnown);
    EXPECT_EQ(p.MinX, 1);
    EXPECT_EQ(p.MaxY, 2);
    // The entities lie close to the origin, so no shift is proposed, although their middle is at
    // 1.5.
    EXPECT_EQ(p.OffsetX, 0);
    p = prepare(DxfEntities([](TDxf& d) { d.Line(-5, 3, 7, 9); }, header("1e+20", 1e20, -1e20, -1e20)));
    EXPECT_TRUE(p.ExtentKnown);
    EXPECT_EQ(p.MinX, -5);
    EXPECT_EQ(p.MaxX, 7);
    EXPECT_EQ(p.MinY, 3);
    EXPECT_EQ(p.MaxY, 9);
    // With an unset header and no entities there is nothing to take an extent from, and the result
    // has to say so.
    p = prepare(DxfEntities([](TDxf&) {}, header("1e+20", 1e20, -1e20, -1e20)));
    EXPECT_FALSE(p.ExtentKnown);

    // A header around the origin while the entities lie far out: their last
    // point (codes 10 and 20) wins.
    p = prepare(DxfEntities([](TDxf& d) { d.Line(2500000, 1200000, 2500010, 1200010).Line(2500020, 1200020, 0, 0); },
                            header("-10", -10, 10, 10)));
    EXPECT_TRUE(p.ExtentKnown);
    // The second line starts at 2500020 and ends at 0, 0. Its end stands under codes 11 and 21, so
    // it does not count as the last point and cannot pull the offset back to the origin.
    EXPECT_EQ(p.OffsetX, 2500020);
    EXPECT_EQ(p.OffsetY, 1200020);
}

TEST_F(DxfImport, TextsAreDecodedByVersionCodePageOrSetting) {
    struct Case { const char* what; QByteArray header; QByteArray text; bool oem; };
    const QString zurich = QStringLiteral("Z\u00FCrich");
    // The same name in different bytes: the ü is C3 BC in UTF-8, FC in code page 1252 and 81 in
    // 850. In these literals a hex escape takes in as many hex digits as follow, and ends here
    // because r is none.
    const Case cases[] = {
        {"UTF-8 from AC1021 on", DxfHeader("AC1021"), "Z\xC3\xBCrich", false},
        {"the named code page", DxfHeader("AC1015", "ANSI_1252"), "Z\xFCrich", false},
        {"an escape", DxfHeader("AC1015", "ANSI_1252"), "Z\\U+00FCrich", false},
        {"no header, UTF-8 bytes", QByteArray(), "Z\xC3\xBCrich", false},
        {"no header, 8-bit bytes: the setting", QByteArray(), "Z\xFCrich", false},
        {"OEM code page 850", DxfHeader("AC1009"), "Z\x81rich", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, since only the last one may be read as OEM; left on, it would change
        // how the other 8-bit texts come out.
        Answer.OemToAnsi = c.oem;
        const auto objs = Import(DxfEntities([&](TDxf& d) { d(0, "TEXT")(8, "0").Xy(0, 0)(1, c.text); }, c.header));
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_EQ(objs[0].Text, zurich);
    }
}

TEST_F(DxfImport, MalformedPairsEndTheirEntityAndATruncatedFileIsReported) {
    auto objs = Import(DxfEntities([](TDxf& d) {
        d(0, "LINE")(10, "abc")(20, 1.0).Xy(2, 2, 11);
        d(0, "LINE")(10, 1e300)(20, 1.0).Xy(2, 2, 11);
        d(0, "CIRCLE").Xy(0, 0)(40, 1e300);
        d(0, "ARC").Xy(0, 0)(40, 1.0)(50, 0.0)(51, 1e200);
        d(0, "LWPOLYLINE").Xy(0, 0)(42, 1e-300).Xy(5, 0);
        // A code line that is no number, followed by its value. The reader must stay in step with
        // the pairs, or the good line after it would be lost.
        d.B += "junk\r\nvalue\r\n";
        d.Line(1, 1, 2, 2);
    }));
    // The straight segment of a bulge too small to bend stays; the last line is read.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Points.size(), 2u);
    EXPECT_NEAR(objs[1].X(1), 2, 1e-6);
    // Out of the drawing area is counted once, what is no number has a report of its own.
    ASSERT_EQ(BoxTexts().size(), 2) << BoxTexts().join('|').toStdString();
    EXPECT_TRUE(BoxTexts()[0].endsWith(QLatin1String("drawing.dxf\", one entity lies beyond the map's drawing area "
                                                     "and was not imported.")))
        << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[1].contains(QLatin1String("1 values are no numbers"))) << BoxTexts()[1].toStdString();
    EXPECT_TRUE(BoxTexts()[1].contains(QLatin1String("line 8")));
    EXPECT_TRUE(BoxTexts()[1].contains(QLatin1String("drawing.dxf")));
    ZelkTest::ResetBoxes();

    TDxf d;
    d.Begin("ENTITIES").Line(1, 1, 2, 2);
    d.B += " 10\r\n";
    objs = Import(d.B, "cut.dxf");
    ASSERT_EQ(objs.size(), 1u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("line 17"))) << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("cut.dxf")));
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("the one object read before it was kept")));
    // The search minds the case: dxf in the file name passes, while a name from the code such as
    // ImpDxf would be caught.
    EXPECT_FALSE(BoxTexts()[0].contains(QLatin1String("Dxf")));

    // With the dialog refused, the command must return false and leave the map empty.
    Accept = false;
    objs = Import(DxfEntities([](TDxf& t) { t.Line(1, 1, 2, 2); }));
    EXPECT_FALSE(Imported);
    EXPECT_TRUE(objs.empty());
}

TEST_F(DxfImport, EscapeStopsTheImportWithItsMessageAndKeepsWhatWasStored) {
    const auto saved = LongWork::Hooks().TestAbort;
    // Acts as if Escape were pressed at the first moment the import asks. That comes after 1000 of
    // the 1001 lines, so exactly those are kept.
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    QByteArray bytes = DxfEntities([](TDxf& d) {
        // The key is looked for every thousand entities.
        for (int k = 0; k < 1001; ++k)
            d.Line(k, 0, k, 1);
    });
    const auto objs = Import(bytes);
    // The hook is shared by the whole program; left in place, it would abort the long work of
    // later tests.
    LongWork::Hooks().TestAbort = saved;
    EXPECT_EQ(objs.size(), 1000u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], s_ImportAborted);
}

TEST(DxfCheck, WantsTheExtensionAndGroupCodePairs) {
    ZelkTest::TTempFolder folder;
    struct Case { const char* what; const char* name; QByteArray bytes; bool expected; };
    const QByteArray good = DxfEntities([](TDxf& d) { d.Line(0, 0, 1, 1); });
    const Case cases[] = {
        {"a drawing", "a.DXF", good, true},
        {"another extension", "a.txt", good, false},
        {"ten lines only", "b.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n1\nx\n", false},
        {"line 3 no number", "c.dxf", "0\nSECTION\nx\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF\n1\nx\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString f = folder.File(QString::fromLatin1(c.name));
        WriteImportFile(f, c.bytes);
        EXPECT_EQ(ImpDxf::CheckDxf(f), c.expected);
    }
}

TEST(DxfText, FormattingCodesAreStripped) {
    struct Case { const char* in; const char* out; };
    // Codes such as the font, the colour and the height run up to their semicolon and go with it,
    // while the underline code has no argument and only its two characters go. Braces vanish, and
    // the paragraph code becomes CR LF.
    const Case cases[] = {
        {"{\\fArial|b0|i0;Main\\PStreet}", "Main\r\nStreet"},
        {"{\\C1;red} plain", "red plain"},
        {"\\pxqc;{\\H2.5x;Big}", "Big"},
        {"{\\LUnder}", "Under"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImpDxf::GetTextFromFormattedString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

namespace {

// The reference drawing and its flattened entities, written by ezdxf (the
// Debian package python3-ezdxf), one "E type" or "T text" line per entity.
const char* const DxfOracleScript = R"PY(
import sys, math, ezdxf
from ezdxf import path
def drawing(version, out):
  doc = ezdxf.new(version)
  msp = doc.modelspace()
  blk = doc.blocks.new('B', base_point=(10, 10))
  blk.add_line((10, 10), (20, 10))
  blk.add_arc((10, 10), 5, 0, 90)
  msp.add_line((1, 2), (30, 4))
  msp.add_arc((0, 0), 10, 0, 90)
  msp.add_arc((50, 0), 10, 270, 90)
  msp.add_circle((0, 50), 5)
  if version == 'R12':
      msp.add_polyline2d([(0, 0, 0, 0, 1), (10, 0, 0, 0, 2), (20, 0, 0, 0, 0)], format='xyseb')
  else:
      msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0, 0, 0, 2), (20, 0, 0, 0, 0)], format='xyseb')
      s = msp.add_spline()
      s.dxf.degree = 3
      s.control_points = [(0, 0), (10, 10), (20, -5), (30, 5), (40, 20), (50, 0), (60, 10)]
      s.knots = [0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2]
  msp.add_blockref('B', (100, 50))
  msp.add_text('Z\u00fcrich', dxfattribs={'insert': (5, 5), 'height': 2})
  # Inserts scaled, turned, mirrored and nested.
  nested = doc.blocks.new('N', base_point=(1, 1))
  nested.add_line((1, 1), (4, 1))
  nested.add_circle((2, 2), 1)
  nested.add_blockref('B', (3, 3), dxfattribs={'xscale': 0.5, 'yscale': 0.5, 'rotation': 30})
  msp.add_blockref('N', (200, 100), dxfattribs={'xscale': 1.5, 'yscale': 1.5, 'rotation': 20, 'layer': 'L'})
  msp.add_blockref('B', (300, 50), dxfattribs={'xscale': 2, 'yscale': 3, 'rotation': 45})
  msp.add_blockref('B', (-50, -50), dxfattribs={'xscale': -1, 'rotation': 90})
  if version != 'R12':
      cps = [(i * 10, 300 + ((i * 7) % 5) * 6) for i in range(8)]
      for deg in (2, 3, 4, 5):
          msp.add_open_spline(cps, degree=deg)
      s = msp.add_spline()
      s.dxf.degree = 3
      s.control_points = cps[:7]
      s.knots = [0, 0, 0, 0, 0.5, 1.5, 3, 4, 4, 4, 4]
      msp.add_rational_spline(cps[:5], [1, 3, 0.5, 2, 1], degree=3)
      msp.add_spline([(0, 400), (10, 410), (25, 405), (40, 420), (55, 400)])
      msp.add_spline([(0, 450), (20, 470), (35, 455)], degree=2)
  doc.saveas(out)
  # The reference: every entity flattened, inserts by their virtual entities.
  def emit(e):
      if e.dxftype() == 'TEXT':
          print('T', e.dxf.text)
          return
      if e.dxftype() == 'INSERT':
          for v in e.virtual_entities():
              emit(v)
          return
      p = path.make_path(e)
      kind = e.dxftype()
      if kind == 'SPLINE' and e.control_point_count() == 0:
          kind = 'FITSPLINE'
      print('E', kind)
      for v in p.flattening(0.0005, segments=64):
          print('%.6f %.6f' % (v.x, v.y))
  for e in ezdxf.readfile(out).modelspace():
      emit(e)
for k in range(1, len(sys.argv), 2):
    print('V', sys.argv[k])
    drawing(sys.argv[k], sys.argv[k + 1])
)PY";

// Finds a Python that can import ezdxf. The system's own comes first, since the Debian package
// installs for that one; another python3 may stand earlier in the path without it. An empty result
// makes the calling tests skip.
QString DxfOraclePython() {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        QProcess probe;
        probe.start(QString::fromLatin1(p), {"-c", "import ezdxf"});
        // The exit code means something only after a normal exit, so both are checked. A program
        // that cannot be started makes the wait fail, and the next one is tried.
        if (probe.waitForFinished(ZelkTest::WaitMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString::fromLatin1(p);
    }
    return QString();
}

// For a text, Kind is T and Text holds the words. For other entities, Kind is the type that picks
// the tolerance, and Points is the outline from ezdxf.
struct TDxfReference {
    QString Kind, Text;
    std::vector<TFPoint> Points;
};

// Our curves as a polyline: 64 steps a Bezier segment.
std::vector<TFPoint> DxfFlatten(const TObj& o) {
    std::vector<TFPoint> out;
    for (size_t i = 0; i < o.Points.size(); ++i) {
        const TFPoint p0{o.X(i), o.Y(i)};
        out.push_back(p0);
        // A flag on the next point means that a segment starts here and takes this point and three
        // more. The length is checked first, so that a flag near the end does not read past the
        // points.
        if (i + 3 < o.Points.size() && o.XFlags(i + 1) == Bez1Flag) {
            const TFPoint p1{o.X(i + 1), o.Y(i + 1)}, p2{o.X(i + 2), o.Y(i + 2)}, p3{o.X(i + 3), o.Y(i + 3)};
            // Runs from 1 to 63: the start has been added above, and the segment's end is added
            // when the loop comes to it as a point of its own.
            for (int k = 1; k < 64; ++k) {
                const double t = k / 64.0, u = 1 - t;
                out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                               u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
            }
            // Together with the loop's own step this moves on by 3, to the end of the segment,
            // which may also start the next one.
            i += 2;
        }
    }
    return out;
}

// The smallest distance from a point to the polyline's pieces, not just to its corners. For (5, 3)
// and the piece from (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3.
double DxfDistanceToPolyline(const TFPoint& p, const std::vector<TFPoint>& l) {
    double best = 1e300;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        const double dx = l[i + 1].x - l[i].x, dy = l[i + 1].y - l[i].y, len = dx * dx + dy * dy;
        // The clamp keeps the foot of the perpendicular on the piece; beyond an end, that end
        // counts. Here len is the squared length, and a piece of length zero takes t as 0 instead
        // of dividing by it.
        const double t = len > 0 ? std::clamp(((p.x - l[i].x) * dx + (p.y - l[i].y) * dy) / len, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(p.x - l[i].x - t * dx, p.y - l[i].y - t * dy));
    }
    // A single point has no pieces and is measured directly. An empty line gives 1e300, so a
    // comparison with it fails instead of passing unnoticed.
    return l.size() == 1 ? std::hypot(p.x - l[0].x, p.y - l[0].y) : best;
}

}  // namespace

TEST_F(DxfImport, CurvesAgreeWithEzdxfAndOgrinfoInR12AndR2018) {
    const QString python = DxfOraclePython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const QString script = Folder.File(QStringLiteral("oracle.py"));
    WriteImportFile(script, DxfOracleScript);
    // Tolerances: 0.01 mm on straight parts (the map's grid, doubled where a
    // block's insert rounds once more); arcs and circles keep within 0.03 % of
    // their radius (at most 10 mm) on top; splines by control points and knots
    // within 0.05 mm for any degree, weights and knots, and so splines by fit
    // points, their end tangents estimated as ezdxf does.
    const std::map<QString, double> tolerance = {{"LINE", 0.015},       {"ARC", 0.02},     {"CIRCLE", 0.02},
                                                 {"ELLIPSE", 0.02},     {"LWPOLYLINE", 0.02}, {"POLYLINE", 0.02},
                                                 {"SPLINE", 0.05},      {"FITSPLINE", 0.05}};
    // One run of the script writes both versions: ezdxf is slow to start.
    const QStringList versions = {"R12", "R2018"};
    // The script takes pairs of a version and the file to write, and it prints the parts in the
    // same order.
    QStringList args{script};
    for (const QString& v : versions)
        args << v << Folder.File(QStringLiteral("oracle-%1.dxf").arg(v));
    QProcess p;
    p.start(python, args);
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Each part starts after its V mark, so its first line is the bare version name, which the
    // loop below drops with mid(1).
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("V "), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), versions.size());
    for (qsizetype n = 0; n < versions.size(); ++n) {
        SCOPED_TRACE(versions[n].toStdString());
        const QString file = Folder.File(QStringLiteral("oracle-%1.dxf").arg(versions[n]));
        std::vector<TDxfReference> refs;
        for (const QString& line : parts[n].split('\n', Qt::SkipEmptyParts).mid(1)) {
            if (line.startsWith("E ") || line.startsWith("T ")) {
                // Both kinds of line open a new entry; coordinate lines then go to the last one
                // opened. For an E line, the type replaces the letter as Kind.
                refs.push_back({line.left(1), line.mid(2).trimmed(), {}});
                if (line.startsWith("E "))
                    refs.back().Kind = line.mid(2).trimmed();
            } else if (!refs.empty()) {
                const QStringList v = line.split(' ');
                refs.back().Points.push_back({v.value(0).toDouble(), v.value(1).toDouble()});
            }
        }
        DeleteAll();
        Imported = ImpDxf::Command({file});
        const auto objs = Objects();
        // The script prints the entities of an insert in place of the insert, and the import
        // stores them in the same order. Hence entry k belongs to object k, and a difference in
        // number would shift the rest.
        ASSERT_EQ(objs.size(), refs.size());
        for (size_t k = 0; k < refs.size(); ++k) {
            SCOPED_TRACE(refs[k].Kind.toStdString() + " " + std::to_string(k));
            if (refs[k].Kind == "T") {
                EXPECT_EQ(objs[k].Text, refs[k].Text);
                continue;
            }
            // A type missing from the table throws and so fails the test, rather than being passed
            // without a tolerance.
            const double tol = tolerance.at(refs[k].Kind);
            const std::vector<TFPoint> ours = DxfFlatten(objs[k]);
            // Measured both ways. Reference against ours shows parts that we lack; ours against
            // the reference shows parts that we have too much. An arc drawn only half would pass
            // the second check alone.
            double worst = 0, worstBack = 0;
            for (const TFPoint& q : refs[k].Points)
                worst = std::max(worst, DxfDistanceToPolyline(q, ours));
            for (const TFPoint& q : ours)
                worstBack = std::max(worstBack, DxfDistanceToPolyline(q, refs[k].Points));
            EXPECT_LE(worst, tol);
            EXPECT_LE(worstBack, tol);
        }
        // GDAL's DXF driver, where it is installed, as a second opinion on the vertices.
        QProcess ogr;
        ogr.start(QStringLiteral("ogrinfo"), {"-al", "-q", "-geom=YES", file});
        // This program is optional, unlike ezdxf. If it is missing or fails, the version has still
        // been checked above, and the loop goes on.
        if (!ogr.waitForFinished(ZelkTest::WaitMs) || ogr.exitStatus() != QProcess::NormalExit || ogr.exitCode() != 0)
            continue;
        std::vector<std::vector<TFPoint>> pieces;
        // Every innermost parenthesis of a geometry is one piece: an insert comes as one
        // feature of all its block's entities.
        static const QRegularExpression innermost(QStringLiteral("\\(([^()]*)\\)"));
        // The pattern takes only brackets without others inside, so a geometry with two lines in
        // nested brackets gives two pieces, as our import gives two objects.
        for (const QString& line : QString::fromUtf8(ogr.readAllStandardOutput()).split('\n')) {
            const QString t = line.trimmed();
            if (!t.startsWith("LINESTRING") && !t.startsWith("MULTILINESTRING") && !t.startsWith("POINT")
                && !t.startsWith("GEOMETRYCOLLECTION"))
                continue;
            for (auto m = innermost.globalMatch(t); m.hasNext();) {
                pieces.emplace_back();
                for (const QString& tuple : m.next().captured(1).split(',')) {
                    // A third number in the tuple, the height, is left aside.
                    const QStringList v = tuple.simplified().split(' ');
                    pieces.back().push_back({v.value(0).toDouble(), v.value(1).toDouble()});
                }
            }
        }
        // GDAL 3.6 reads no spline given by fit points alone.
        const auto fitOnly = std::count_if(refs.begin(), refs.end(), [](const TDxfReference& r) { return r.Kind == "FITSPLINE"; });
        // Compared by number only, with the splines by fit points added back. Pieces are not
        // paired by index below, but looked up by position.
        ASSERT_EQ(pieces.size() + size_t(fitOnly), objs.size());
        // Each piece lies on one of our objects; GDAL bends a bulge above 1 to the
        // chord's other side (ezdxf and we agree), so polylines are left to ezdxf.
        for (size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE("ogrinfo " + std::to_string(k));
            const double tol = pieces[k].size() <= 2 ? 0.015 : 0.2;
            double best = 1e300;
            for (size_t j = 0; j < objs.size(); ++j) {
                if (refs[j].Kind.endsWith(QLatin1String("POLYLINE")))
                    continue;
                const std::vector<TFPoint> ours = DxfFlatten(objs[j]);
                // A text comes as a single position in the other output, so only our first point
                // may be compared with it.
                const std::vector<TFPoint> on = objs[j].Otp == otUnformattedText ? std::vector<TFPoint>{ours[0]} : ours;
                double worst = 0;
                for (const TFPoint& q : pieces[k])
                    worst = std::max(worst, DxfDistanceToPolyline(q, on));
                // The farthest point of a piece decides for an object, and the nearest object
                // decides for the piece. A piece thus has to lie wholly on one object, not partly
                // on several.
                best = std::min(best, worst);
            }
            if (best > tol && pieces[k].size() > 2 && std::hypot(pieces[k][0].x, pieces[k][0].y) < 1e-9)
                continue;   // the bulged polyline, starting at the origin
            EXPECT_LE(best, tol);
        }
    }
}

namespace {

// Drawings of what CAD programs write beyond plain entities, by ezdxf: arcs
// and a circle seen from below (extrusion 0,0,-1) with their flattened
// reference, what the import leaves out, and a drawing to cut.
const char* const DxfMoreScript = R"PY(
import sys, ezdxf
from ezdxf import path
out = sys.argv[1]
doc = ezdxf.new('R2018')
msp = doc.modelspace()
for c, r, s, e in [((10, 20), 5, 30, 120), ((-40, 5), 8, 300, 45)]:
    msp.add_arc(c, r, s, e, dxfattribs={'extrusion': (0, 0, -1)})
msp.add_circle((25, -10), 3, dxfattribs={'extrusion': (0, 0, -1)})
msp.add_arc((0, 0), 4, 0, 90)
msp.add_lwpolyline([(5, 5, 0, 0, 0.5), (15, 5, 0, 0, 0), (15, 12, 0, 0, 0)], format='xyseb',
                   dxfattribs={'extrusion': (0, 0, -1)})
doc.saveas(out + '/mirror.dxf')
for e in ezdxf.readfile(out + '/mirror.dxf').modelspace():
    print('E', e.dxftype())
    for v in path.make_path(e).flattening(0.0005, segments=64):
        print('%.6f %.6f' % (v.x, v.y))
doc = ezdxf.new('R2018')
msp = doc.modelspace()
blk = doc.blocks.new('B')
blk.add_line((0, 0), (5, 0))
msp.add_line((0, 0), (10, 10))
msp.add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5)
msp.add_ellipse((30, 0), major_axis=(0, 4), ratio=0.25, start_param=0, end_param=3)
for k in range(3):
    msp.add_blockref('B', (k * 100, 0), dxfattribs={'row_count': 2, 'column_count': 3, 'row_spacing': 10,
                                                    'column_spacing': 10})
doc.saveas(out + '/leftout.dxf')
doc = ezdxf.new('R2018')
doc.modelspace().add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5)
doc.saveas(out + '/ellipse.dxf')
doc = ezdxf.new('R12')
msp = doc.modelspace()
for k in range(220):
    msp.add_line((k, 0), (k, 10))
doc.saveas(out + '/whole.dxf')
)PY";

// An unreadable file gives empty bytes, so the import that follows finds no objects and its checks
// fail there.
QByteArray ReadImportFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the script into the folder; its output, empty without python3-ezdxf.
QString DxfRunMore(const QString& folder) {
    // The folder is the script's only argument. The drawings mirror, leftout, ellipse and whole
    // are written there for the test to read, while the output describes only the first.
    const QString python = DxfOraclePython();
    if (python.isEmpty())
        return QString();
    const QString script = folder + QStringLiteral("/more.py");
    WriteImportFile(script, DxfMoreScript);
    QProcess p;
    p.start(python, {script, folder});
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Arcs drawn looking from below lie where ezdxf places them; what the import
// does not bring in is named by kind; a file of only such entities says so;
// a file without its end says it was cut short and what was kept.
TEST_F(DxfImport, EveryEntityIsPlacedOrAccountedFor) {
    // Has to run first, as the later parts import the files it writes. Only the mirrored drawing
    // has a printed reference.
    const QString reference = DxfRunMore(Folder.Path());
    if (reference.isEmpty())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    {
        SCOPED_TRACE("mirrored arcs");
        std::vector<std::vector<TFPoint>> refs;
        for (const QString& line : reference.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("E "))
                refs.emplace_back();
            else if (!refs.empty())
                refs.back().push_back({line.section(' ', 0, 0).toDouble(), line.section(' ', 1, 1).toDouble()});
        }
        // Two mirrored arcs, a mirrored circle, a plain arc as a control and a mirrored polyline
        // with a bulge.
        ASSERT_EQ(refs.size(), 5u);
        DeleteAll();
        ImpDxf::Command({Folder.File("mirror.dxf")});
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), refs.size());
        for (size_t k = 0; k < refs.size(); ++k) {
            SCOPED_TRACE(k);
            const std::vector<TFPoint> ours = DxfFlatten(objs[k]);
            double worst = 0, back = 0;
            for (const TFPoint& q : refs[k])
                worst = std::max(worst, DxfDistanceToPolyline(q, ours));
            for (const TFPoint& q : ours)
                back = std::max(back, DxfDistanceToPolyline(q, refs[k]));
            EXPECT_LE(worst, 0.02);
            EXPECT_LE(back, 0.02);
        }
        // Mirrored entities are placed and not left out, so there is nothing to report.
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();
    }
    {
        SCOPED_TRACE("left out by kind");
        ZelkTest::ResetBoxes();
        // The file is read into memory before Import writes the same bytes back under the same
        // name.
        const auto objs = Import(ReadImportFile(Folder.File("leftout.dxf")), "leftout.dxf");
        // The line and the first copy of each of the three inserts' rows and columns.
        EXPECT_EQ(objs.size(), 4u);
        // Each insert asks for 2 rows of 3 columns, 6 copies. The first is kept and 5 are left
        // out, which makes 15 for the three inserts, besides the two ellipses.
        ASSERT_EQ(BoxTexts().size(), 1);
        EXPECT_TRUE(BoxTexts()[0].endsWith(
            "leftout.dxf\", 2 ellipses and 15 copies of MINSERT rows and columns were not imported."))
            << BoxTexts()[0].toStdString();
    }
    {
        SCOPED_TRACE("only what is left out");
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(Import(ReadImportFile(Folder.File("ellipse.dxf")), "ellipse.dxf").empty());
        ASSERT_EQ(BoxTexts().size(), 1);
        EXPECT_TRUE(BoxTexts()[0].endsWith(
            "ellipse.dxf\" holds only entities the import does not bring in: 1 ellipse was not imported."))
            << BoxTexts()[0].toStdString();
    }
    // Cut at every tenth: each cut is reported, with the objects kept, and
    // the whole file is not.
    const QByteArray whole = ReadImportFile(Folder.File("whole.dxf"));
    for (int tenth = 1; tenth <= 10; ++tenth) {
        SCOPED_TRACE(tenth);
        ZelkTest::ResetBoxes();
        const auto objs = Import(whole.left(whole.size() * tenth / 10), "cut.dxf");
        // The tenth step is the whole file: it must give the 220 lines and no message, which shows
        // that the reports below come from the cuts.
        if (tenth == 10) {
            EXPECT_EQ(objs.size(), 220u);
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(BoxTexts().size(), 1) << objs.size();
        const QString box = BoxTexts()[0];
        // Cut in the header, before the entities: nothing is read, and the
        // file is no drawing to read.
        if (!whole.left(whole.size() * tenth / 10).contains("ENTITIES")) {
            EXPECT_TRUE(objs.empty());
            EXPECT_TRUE(box.contains("cut.dxf\" cannot be read as a drawing: it is empty, cut short")) << box.toStdString();
            continue;
        }
        EXPECT_TRUE(box.contains("cut.dxf\" is damaged: ")) << box.toStdString();
        // A cut can fall between two lines or within one, and which of the two happens depends on
        // the length of the file, so either wording is accepted.
        EXPECT_TRUE(box.contains("was cut short at line") || box.contains("ends in the middle of a value"))
            << box.toStdString();
        // The wording follows the number of objects, so the message is checked against what was
        // really kept.
        const QString kept = objs.size() > 1    ? QStringLiteral("the %1 objects read before it were kept").arg(objs.size())
                             : objs.size() == 1 ? QStringLiteral("the one object read before it was kept")
                                                : QStringLiteral("no object could be read");
        EXPECT_TRUE(box.contains(kept)) << box.toStdString();
    }
    // Everything but the end mark: every object, and the word that the end is missing.
    ZelkTest::ResetBoxes();
    const qsizetype eof = whole.lastIndexOf("EOF");
    ASSERT_GT(eof, 0);
    // The inner search finds the end of the code line before EOF, the outer one the end of the
    // line before that. Cutting behind it removes both lines of the end mark and leaves ENDSEC
    // complete.
    const QByteArray noEnd = whole.left(whole.lastIndexOf('\n', whole.lastIndexOf('\n', eof) - 1) + 1);
    ASSERT_TRUE(noEnd.endsWith("ENDSEC\r\n") || noEnd.endsWith("ENDSEC\n")) << noEnd.right(20).toStdString();
    EXPECT_EQ(Import(noEnd, "cut.dxf").size(), 220u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains("was cut short at line")) << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains("the 220 objects read before it were kept")) << BoxTexts()[0].toStdString();
}

// An entity read whole that lies beyond the drawing area is counted and said
// once, whatever its kind; a polyline seen from below lies mirrored.
TEST_F(DxfImport, EntitiesBeyondTheDrawingAreaAreCounted) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d.Line(0, 0, 10, 10);
        // Three entities of different kinds lie out of reach, to the right and to the left; one
        // message has to count them together.
        d.Line(5e7, 0, 5e7, 10);
        d(0, "ARC")(8, "0").Xy(-5e7, 0)(40, 5.0)(50, 0.0)(51, 90.0);
        d(0, "LWPOLYLINE")(8, "0")(90, "2").Xy(5e7, 0).Xy(5e7, 5);
        // Seen from below: x runs the other way, so it lands at -20 .. -30.
        d(0, "LWPOLYLINE")(8, "0")(90, "2").Xy(20, 0).Xy(30, 0)(210, 0.0)(220, 0.0)(230, -1.0);
    }));
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_NEAR(objs[1].X(0), -20, 0.01);
    EXPECT_NEAR(objs[1].X(1), -30, 0.01);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].endsWith("drawing.dxf\", 3 entities lie beyond the map's drawing area and were not "
                                       "imported."))
        << BoxTexts()[0].toStdString();
}

// Curve points round to the nearest 0.01 mm, on both sides of zero: an arc's
// first point 10.4 or 10.6 hundredths from its centre.
TEST_F(DxfImport, ArcPointsRoundToTheNearestStep) {
    struct Case { double radius, start; int hundredths; };
    // Radii just above and below the half step. Cutting off the fraction would turn 10.6 into 10,
    // and adding a half before the cut would fail on the negative side, where -10.6 must become
    // -11.
    const Case cases[] = {{0.106, 0, 11}, {0.104, 0, 10}, {0.104, 180, -10}, {0.106, 180, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " at " << c.start);
        const auto objs = Import(DxfEntities([&](TDxf& d) { d(0, "ARC").Xy(0, 0)(40, c.radius)(50, c.start)(51, c.start + 90); }));
        ASSERT_EQ(objs.size(), 1u);
        // A stored x counts 256 to the hundredth of a millimetre, since its low byte holds the
        // flags. These are masked off first, and 11 hundredths then compare as 2816.
        EXPECT_EQ(objs[0].Points[0].x & CoordinateMask, c.hundredths * 256);
    }
}

// The open-spline flag walk by itself, as the evaluator of valid splines runs
// before it: the example of 7 control points and knots 0,0,0,0,1,1,1,2,2,2,2
// makes two Bezier segments (points 1, 2 and 4, 5 their control points); an
// inner knot of multiplicity 2 takes two plain points, one of 3 a segment.
TEST(DxfSplineFlags, OpenSplinesWalkTheirKnotMultiplicities) {
    struct Case {
        const char* what;
        std::vector<double> knots;
        std::vector<int32_t> flags;   // per control point
    };
    // Knots are four more than control points, 11 for 7 and 10 for 6. In the second case the knot
    // of multiplicity 2 makes points 4 and 5 plain, after the one segment from 0 to 3.
    const Case cases[] = {
        {"the example", {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, Bez1Flag, Bez2Flag, 0, Bez1Flag, Bez2Flag, 0}},
        {"inner knot twice", {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, {0, Bez1Flag, Bez2Flag, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o{TZelkObject::TGrowOnDemand{16}};
        o.Init(-1, otLine, 0, 0);
        o.nItem = uint32_t(c.flags.size());
        o.Poly.resize(o.nItem + 1);
        // The points go in with both flags set, so the walk must also clear them on plain points
        // and not only set them on control points. The x values are multiples of 256 and leave the
        // flag byte free.
        for (uint32_t i = 0; i < o.nItem; ++i)
            o.Poly[i] = TPoint{int32_t(i * 2560) | Bez2Flag | Bez1Flag, int32_t(i * 256)};
        // The knots are counted in one at a time and in rising order, so that equal neighbours add
        // to one multiplicity. The walk needs the finished table.
        ImpDxf::TKnotTable knots;
        for (const double k : c.knots)
            ImpDxf::CountKnot(knots, k);
        ImpDxf::SetOpenSplineFlags(o, knots);
        for (uint32_t i = 0; i < o.nItem; ++i) {
            // Flags and coordinate share one number, so both halves are checked: the walk may
            // change the low byte but must not move the point.
            EXPECT_EQ(o.Poly[i].x & FlagByteMask, c.flags[i]) << "point " << i;
            EXPECT_EQ(o.Poly[i].x & CoordinateMask, int32_t(i * 2560));
        }
    }
}
