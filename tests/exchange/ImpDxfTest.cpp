// ImpDxfTest.cpp — DXF drawings written pair by pair in the test: what each
// entity becomes, curves, blocks, layers and the layer table, placement,
// texts, the offset proposal and malformed files.
#include <gtest/gtest.h>

#include <cmath>
#include <QFileInfo>

#include "exchange/ImportMapFixture.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

using namespace ImportTest;

namespace {

// Pairs as a writer lays them out: the code right-aligned, CR LF.
struct TDxf {
    QByteArray B;
    TDxf& operator()(int code, const QByteArray& v) {
        B += QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + v + "\r\n";
        return *this;
    }
    TDxf& operator()(int code, const char* v) { return (*this)(code, QByteArray(v)); }
    TDxf& operator()(int code, double v) { return (*this)(code, QByteArray::number(v, 'g', 15)); }
    TDxf& Xy(double x, double y, int at = 10) { return (*this)(at, x)(at + 10, y); }
    TDxf& Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
        return (*this)(0, "LINE")(8, layer).Xy(x1, y1).Xy(x2, y2, 11);
    }
    TDxf& Begin(const char* section) { return (*this)(0, "SECTION")(2, section); }
    TDxf& End() { return (*this)(0, "ENDSEC"); }
    QByteArray Done() { return B + "  0\r\nEOF\r\n"; }
};

// A drawing with only an entities section.
template <class F>
QByteArray DxfEntities(F&& f, const QByteArray& header = QByteArray()) {
    TDxf d;
    if (!header.isEmpty())
        d.B += header;
    d.Begin("ENTITIES");
    f(d);
    d.End();
    return d.Done();
}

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

class DxfImport : public TImportMapFixture {
protected:
    void SetUp() override {
        TImportMapFixture::SetUp();
        Answer.Units = ImpDxf::TUnits::Other;
        Answer.MmPerUnit = 1;
        Answer.NewOffset = true;
        Answer.OffsetX = Answer.OffsetY = QStringLiteral("0");
        Answer.MapScale = 10000;
        ImpDxf::DialogHook = [this](const ImpDxf::TPrepared& p, ImpDxf::TSettings& s) {
            Prepared = p;
            if (!Accept)
                return false;
            s = Answer;
            if (!Crt.empty()) {
                CrtFile::CrtLayerTable = Crt;
                CrtFile::CrtLayerCount = int32_t(Crt.size());
            }
            return true;
        };
    }
    std::vector<TObj> Import(const QByteArray& bytes, const char* name = "drawing.dxf") {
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
        d(0, "POINT")(8, "P").Xy(5, 6)(38, 12.5)(50, 45.0);
        d(0, "TEXT")(8, "Names").Xy(1, 1)(40, 2.0)(1, "Hill")(50, 30.0);
        d(0, "MTEXT")(8, "Names").Xy(2, 2)(3, "{\\fArial|b0|i0;Main")(1, "\\PStreet}");
        // A pair of a code the reader does not take is passed over.
        d(0, "LINE")(8, "Roads")(10, 7.0)(120, "ignored")(20, 8.0).Xy(9, 8, 11);
    }));
    ASSERT_EQ(objs.size(), 6u);
    EXPECT_EQ(objs[0].Otp, otLine);
    EXPECT_EQ(objs[0].Sym, -1);
    EXPECT_EQ(LayerName(objs[0].Layer), "Roads");
    ASSERT_EQ(objs[0].Points.size(), 2u);
    EXPECT_NEAR(objs[0].X(0), 1, 1e-6);
    EXPECT_NEAR(objs[0].Y(1), 4, 1e-6);

    EXPECT_EQ(objs[1].Otp, otArea);
    ASSERT_EQ(objs[1].Points.size(), 4u);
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
        d(0, "ARC").Xy(0, 0)(40, 10.0)(50, 270.0)(51, 90.0);
        d(0, "CIRCLE").Xy(50, 50)(40, 5.0);
        d(0, "LWPOLYLINE")(90, 2.0)(70, 0.0).Xy(0, 0)(42, 1.0).Xy(10, 0);
        d(0, "LWPOLYLINE")(90, 2.0)(70, 0.0).Xy(0, 0)(42, 2.0).Xy(10, 0);
    }));
    ASSERT_EQ(objs.size(), 6u);
    // A quarter of radius 10 mm: control points 0.4 × 14.142 mm from the ends.
    const TObj& q = objs[0];
    ASSERT_EQ(q.Points.size(), 4u);
    EXPECT_NEAR(q.X(0), 10, 1e-3);
    EXPECT_NEAR(q.Y(3), 10, 1e-3);
    // Map coordinates hold 0.01 mm.
    EXPECT_NEAR(DxfDist(q, 0, 1), 5.657, 0.01);
    EXPECT_NEAR(DxfDist(q, 3, 2), 5.657, 0.01);
    EXPECT_EQ(q.XFlags(1), Bez1Flag);
    EXPECT_EQ(q.XFlags(2), Bez2Flag);
    EXPECT_EQ(q.XFlags(3), 0);
    // Half circles in three segments of 60 degrees, also across 0 degrees.
    EXPECT_EQ(objs[1].Points.size(), 10u);
    EXPECT_NEAR(objs[1].X(3), 5, 1e-3);
    EXPECT_NEAR(objs[1].Y(3), 8.660, 1e-3);
    ASSERT_EQ(objs[2].Points.size(), 10u);
    EXPECT_NEAR(objs[2].X(0), 0, 1e-3);
    EXPECT_NEAR(objs[2].Y(0), -10, 1e-3);
    EXPECT_NEAR(objs[2].X(3), 8.660, 1e-3);
    EXPECT_NEAR(objs[2].Y(3), -5, 1e-3);
    EXPECT_NEAR(objs[2].Y(9), 10, 1e-3);
    // A circle: four segments, closed.
    ASSERT_EQ(objs[3].Points.size(), 13u);
    EXPECT_EQ(objs[3].Points.front(), objs[3].Points.back());
    EXPECT_NEAR(objs[3].X(0), 55, 1e-3);
    // Bulge 1: a half circle counter-clockwise in two segments; bulge 2 in four.
    ASSERT_EQ(objs[4].Points.size(), 7u);
    EXPECT_NEAR(objs[4].X(3), 5, 1e-3);
    EXPECT_NEAR(objs[4].Y(3), -5, 1e-3);
    EXPECT_NEAR(objs[4].X(6), 10, 1e-6);
    EXPECT_EQ(objs[5].Points.size(), 13u);
    EXPECT_NEAR(objs[5].X(12), 10, 1e-6);
}

TEST_F(DxfImport, SplinesFollowTheirKnotsAndClosedOnesKeepEveryControlPoint) {
    const auto objs = Import(DxfEntities([](TDxf& d) {
        d(0, "SPLINE")(70, 8.0);
        for (double k : {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2})
            d(40, k);
        for (int i = 0; i < 7; ++i)
            d.Xy(i * 10, i % 2 * 10);
        // The next spline has no knots: its points stay as they are.
        d(0, "SPLINE")(70, 8.0);
        for (int i = 0; i < 7; ++i)
            d.Xy(i * 10, i % 2 * 10);
        d(0, "SPLINE")(70, 8.0).Xy(0, 0).Xy(10, 10).Xy(20, 0);
        // Three control points, the last on the first: a polygon.
        d(0, "SPLINE")(70, 11.0).Xy(0, 0).Xy(10, 10).Xy(0, 0);
        d(0, "SPLINE")(70, 11.0);
        for (int i = 0; i < 700; ++i)
            d.Xy(100 * std::cos(i * 0.00897), 100 * std::sin(i * 0.00897));
    }));
    ASSERT_EQ(objs.size(), 5u);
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
        d(0, "POLYLINE")(8, "P")(66, 1.0)(70, 1.0);
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}})
            d(0, "VERTEX")(8, "P").Xy(x, y);
        d(0, "SEQEND");
        // A polyface face 1, 2, -3, 4: the lines 1-2-3 and 4-1.
        d(0, "POLYLINE")(8, "F")(70, 64.0);
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            d(0, "VERTEX").Xy(x, y)(70, 192.0);
        d(0, "VERTEX").Xy(0, 0)(70, 128.0)(71, 1.0)(72, 2.0)(73, -3.0)(74, 4.0);
        d(0, "SEQEND");
        // Spline-fit: only the frame's control points count.
        d(0, "POLYLINE")(70, 4.0);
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
        d(75, 0.0)(76, 1.0)(98, 1.0).Xy(5, 5);
    }));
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
    EXPECT_NE(objs[4].Points[4].y & HoleFlag, 0);
    EXPECT_EQ(objs[4].Points[3].y & HoleFlag, 0);
}

TEST_F(DxfImport, BlocksAreInsertedAtTheirPlaceAndNeverIntoThemselves) {
    TDxf d;
    d.Begin("BLOCKS");
    d(0, "BLOCK")(8, "0")(2, "B")(70, 0.0).Xy(10, 10);
    d.Line(10, 10, 20, 10);
    d(0, "ENDBLK")(8, "0");
    d(0, "BLOCK")(8, "0")(2, "S")(70, 0.0).Xy(0, 0);
    d.Line(0, 0, 1, 1);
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
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[0].Otp, otPoint);
    EXPECT_NEAR(objs[0].X(0), 100, 1e-6);
}

TEST_F(DxfImport, LayersTakeTheirSymbolFromTheTableAndALayerWithoutOneIsLeftOut) {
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
    objs = Import(DxfEntities([](TDxf& d) { d.Line(5, 0, 10, 0); }));
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_NEAR(objs[0].X(1), 0, 1e-3);
    EXPECT_NEAR(objs[0].Y(1), 20, 1e-3);
    EXPECT_EQ(cs.RealWorldOfsX, 1234);
    EXPECT_FALSE(cs.IsRealWorldCord);

    struct Case { double drawing, text; int16_t expected; };
    for (const Case& c : {Case{15, 30, 450}, Case{15, 370, 0}, Case{350, 20, 3700 - 3600}}) {
        SCOPED_TRACE(c.text);
        Answer.Angle = c.drawing;
        objs = Import(DxfEntities([&](TDxf& d) { d(0, "TEXT").Xy(0, 0)(1, "a")(50, c.text); }));
        ASSERT_EQ(objs.size(), 1u);
        EXPECT_EQ(objs[0].Ang, c.expected);
    }
}

TEST_F(DxfImport, TheHeaderAndTheEntitiesProposeTheOffset) {
    auto prepare = [this](const QByteArray& bytes) {
        const QString file = Folder.File(QStringLiteral("extent.dxf"));
        WriteImportFile(file, bytes);
        ImpDxf::TPrepared p;
        EXPECT_TRUE(ImpDxf::GetDxfExtent(file, p));
        return p;
    };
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
    EXPECT_EQ(p.OffsetX, 600500);
    EXPECT_EQ(p.OffsetY, 200500);

    p = prepare(DxfEntities([](TDxf& d) { d.Line(1, 1, 2, 2); },
                            header("1.000000000000000E+20", 1e20, -1e20, -1e20)));
    EXPECT_FALSE(p.ExtentKnown);

    // A header around the origin while the entities lie far out: their last
    // point (codes 10 and 20) wins.
    p = prepare(DxfEntities([](TDxf& d) { d.Line(2500000, 1200000, 2500010, 1200010).Line(2500020, 1200020, 0, 0); },
                            header("-10", -10, 10, 10)));
    EXPECT_TRUE(p.ExtentKnown);
    EXPECT_EQ(p.OffsetX, 2500020);
    EXPECT_EQ(p.OffsetY, 1200020);
}

TEST_F(DxfImport, TextsAreDecodedByVersionCodePageOrSetting) {
    struct Case { const char* what; QByteArray header; QByteArray text; bool oem; };
    const QString zurich = QStringLiteral("Z\u00FCrich");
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
        d.B += "junk\r\nvalue\r\n";
        d.Line(1, 1, 2, 2);
    }));
    // The straight segment of a bulge too small to bend stays; the last line is read.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Points.size(), 2u);
    EXPECT_NEAR(objs[1].X(1), 2, 1e-6);
    EXPECT_TRUE(BoxTexts().isEmpty());

    TDxf d;
    d.Begin("ENTITIES").Line(1, 1, 2, 2);
    d.B += " 10\r\n";
    objs = Import(d.B, "cut.dxf");
    ASSERT_EQ(objs.size(), 1u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("(Line:17)"))) << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("cut.dxf")));

    Accept = false;
    objs = Import(DxfEntities([](TDxf& t) { t.Line(1, 1, 2, 2); }));
    EXPECT_FALSE(Imported);
    EXPECT_TRUE(objs.empty());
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
    const Case cases[] = {
        {"{\\fArial|b0|i0;Main\\PStreet}", "Main\r\nStreet"},
        {"{\\C1;red} plain", "red plain"},
        {"\\pxqc;{\\H2.5x;Big}", "Big"},
        {"{\\LUnder}", "Under"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImpDxf::GetTextFromFormattedString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}
