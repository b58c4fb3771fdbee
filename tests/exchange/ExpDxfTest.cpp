// The DXF export on maps made in memory, read back by ezdxf (readfile and
// audit) and ogrinfo: both file forms entity by entity, unit factors, layer
// names, colour indices, text escapes, the cross-reference file, Escape and
// the dispatcher.
#include <gtest/gtest.h>

#include "geometry/CalcColors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ExportFixture.h"
#include "VectorExportFixture.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/XmlScriptLog.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpDxfResources.h"
#include "symbols/CrtFile.h"

using namespace VectorExportTest;

namespace {

// Reads the file with ezdxf, audits it (a repair counts as an error) and
// lists the model-space entities.
const char* const EzdxfScript = R"(
import sys, json, ezdxf
def read(name):
    doc = ezdxf.readfile(name)
    a = doc.audit()
    out = {"errors": [str(e.message) for e in a.errors] + ["fix: " + str(f.message) for f in a.fixes], "entities": [],
           "layers": [l.dxf.name for l in doc.layers],
           "layer_colours": {l.dxf.name: l.dxf.color for l in doc.layers}, "version": doc.dxfversion}
    for e in doc.modelspace():
        d = {"type": e.dxftype(), "layer": e.dxf.layer, "colour": e.dxf.color}
        t = e.dxftype()
        if t == "SPLINE":
            d["degree"] = e.dxf.degree
            d["knots"] = list(e.knots)
            d["points"] = [list(p)[:2] for p in e.control_points]
        elif t == "LWPOLYLINE":
            d["points"] = [list(p)[:2] for p in e.get_points("xy")]
            d["closed"] = e.closed
        elif t == "HATCH":
            d["paths"] = len(e.paths)
        elif t in ("MTEXT", "TEXT"):
            d["text"] = e.dxf.text if t == "TEXT" else e.text
            d["height"] = e.dxf.char_height if t == "MTEXT" else e.dxf.height
        elif t == "POLYLINE":
            d["points"] = [list(v.dxf.location)[:2] for v in e.vertices]
        elif t == "POINT":
            d["points"] = [list(e.dxf.location)[:2]]
        out["entities"].append(d)
    return out
print(json.dumps([read(name) for name in sys.argv[1:]]))
)";

constexpr const char* Python = "/usr/bin/python3";

bool HaveEzdxf() {
    static const bool have = [] {
        int code = 0;
        RunProgram(QLatin1String(Python), {QStringLiteral("-c"), QStringLiteral("import ezdxf")}, &code);
        return code == 0;
    }();
    return have;
}

// One run of Python for all files: it takes most of a test's time.
std::vector<QJsonObject> Ezdxf(const QStringList& files) {
    int code = 0;
    const QByteArray out =
        RunProgram(QLatin1String(Python), QStringList{QStringLiteral("-c"), QLatin1String(EzdxfScript)} + files, &code, false);
    EXPECT_EQ(code, 0) << out.constData();
    std::vector<QJsonObject> r;
    for (const QJsonValue& v : QJsonDocument::fromJson(out).array())
        r.push_back(v.toObject());
    r.resize(size_t(files.size()));
    return r;
}
int ErrorCount(const QJsonObject& r) { return int(r.value(QStringLiteral("errors")).toArray().size()); }

std::vector<double> Doubles(const QJsonValue& v) {
    std::vector<double> d;
    for (const QJsonValue& x : v.toArray())
        d.push_back(x.toDouble());
    return d;
}

// A symbol record the test owns; its bytes stay put.
struct TRecord {
    TRecord(uint8_t otp, int32_t number) : Builder(otp, number) {}
    ZelkTest::TSymbolRecordBuilder Builder;
    std::vector<uint8_t> Bytes;
};

class DxfExportTest : public TVectorExportFixture {
protected:
    void SetUp() override {
        TVectorExportFixture::SetUp();
        File = Folder.File(QStringLiteral("map.dxf"));
        Job.Extent = LRect{0, 0, 100 * Mm, 50 * Mm};
        Job.FileName = File;
        Job.MapScale = Job.OutputScale = 10000;
        Job.Options.Init();
        Job.Options.IsExportingOnlySelectedSymbole = false;
        SavedLMain.CopyFrom(LMain);
    }
    void TearDown() override {
        LMain.CopyFrom(SavedLMain);
        CrtFile::ClearCrtArray();
        TVectorExportFixture::TearDown();
    }
    // A symbol of the type, number × 1000, in colour 1 (Black).
    TBaseSym& Symbol(uint8_t otp, int32_t number, const char* description = "",
                     std::initializer_list<ZelkTest::TSymbolElement> elements = {}) {
        auto r = std::make_unique<TRecord>(otp, number);
        for (const auto& e : elements)
            r->Builder.Add(e);
        TBaseSym& base = r->Builder.As<TBaseSym>();
        base.SetDescription(QString::fromUtf8(description));
        if (otp == stTextSym) {
            TTextSym& t = r->Builder.As<TTextSym>();
            TextToShortString(t.FontName, 32, "Arial");
            t.FontColor = 1;
            t.FontSize = 100;
            t.Weight = 400;
            t.WordSpace = 100;
            t.LineSpace = 100;
        } else if (otp == stLineTextSym) {
            TLTextSym& t = r->Builder.As<TLTextSym>();
            TextToShortString(t.FontName, 32, "Arial");
            t.FontColor = 1;
            t.FontSize = 100;
            t.Weight = 400;
            t.WordSpace = 100;
        }
        r->Bytes = r->Builder.Finish();
        auto* record = reinterpret_cast<TBaseSym*>(r->Bytes.data());
        TRenderSymbol s;
        s.SymNum = number;
        s.Otp = otp;
        s.nColors = 1;
        s.Colors = {1};
        s.Record = record;
        Doc.Symbols[number] = s;
        Records.push_back(std::move(r));
        return *record;
    }
    void Object(int32_t sym, uint8_t otp, std::vector<TPoint> points, const char* text = "", int32_t height = 0) {
        TZelkObject o;
        o.Sym = sym;
        o.Otp = otp;
        o.Height = height;
        o.Poly.assign(points.begin(), points.end());
        o.nItem = uint32_t(points.size());
        o.Text = QString::fromUtf8(text);
        Doc.AddObject(o);
    }
    // Deleted objects are not written.
    void ClearObjects() {
        for (uint32_t l = 1; l <= Doc.ObjectCount(); ++l)
            Doc.SetStatus(l, 3);
    }
    bool Export() { return ExpDxf::ExpDxfDocument(Doc, Job); }
    QStringList Lines() { return QString::fromLatin1(ReadAll(File)).split(QStringLiteral("\r\n")); }
    // Both forms of the file, each audited without error.
    // Files exported before go to the same run of the reader; their results come back.
    template <class F> std::vector<QJsonObject> BothForms(F check, const QStringList& before = {}) {
        const QString target = File;
        const QStringList files{Folder.File(QStringLiteral("spline.dxf")), Folder.File(QStringLiteral("plain.dxf"))};
        for (int i = 0; i < 2; ++i) {
            Job.FileName = files[i];
            Job.Options.ExportAsSplines = i == 0;
            if (!Export()) {
                ADD_FAILURE() << "the export failed";
                return {};
            }
        }
        std::vector<QJsonObject> r = Ezdxf(files + before);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "spline form" : "plain form");
            EXPECT_EQ(ErrorCount(r[size_t(i)]), 0)
                << QJsonDocument(r[size_t(i)].value(QStringLiteral("errors")).toArray()).toJson().constData();
            File = files[i];
            check(r[size_t(i)], i == 0);
        }
        File = Job.FileName = target;
        return std::vector<QJsonObject>(r.begin() + 2, r.end());
    }

    QString File;
    ExpDxf::TDxfJob Job;
    std::vector<std::unique_ptr<TRecord>> Records;
    TZelkObject SavedLMain;
};

QJsonArray Entities(const QJsonObject& r) { return r.value(QStringLiteral("entities")).toArray(); }
QJsonObject Entity(const QJsonObject& r, int i) { return Entities(r).at(i).toObject(); }
QString Type(const QJsonObject& e) { return e.value(QStringLiteral("type")).toString(); }
QJsonArray Points(const QJsonObject& e) { return e.value(QStringLiteral("points")).toArray(); }
QPointF At(const QJsonArray& points, int i) {
    const QJsonArray p = points.at(i).toArray();
    return QPointF(p.at(0).toDouble(), p.at(1).toDouble());
}

}  // namespace

// A map without objects: header, tables, an empty entity section and the
// end; the spline form carries every template line in order.
TEST_F(DxfExportTest, EmptyMapInBothForms) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    BothForms([this](const QJsonObject& r, bool splines) {
        EXPECT_TRUE(Entities(r).isEmpty());
        const QByteArray bytes = ReadAll(File);
        EXPECT_TRUE(bytes.contains("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n"));
        EXPECT_EQ(r.value(QStringLiteral("version")).toString(), QStringLiteral("AC1015"));
        if (!splines) {
            EXPECT_TRUE(bytes.startsWith("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  9\r\n$HANDSEED\r\n  5\r\n"));
            EXPECT_TRUE(bytes.contains("\r\n  9\r\n$EXTNAMES\r\n290\r\n     1\r\n"));
            EXPECT_TRUE(bytes.endsWith("  0\r\nEOF\r\n"));
            return;
        }
        EXPECT_TRUE(bytes.startsWith("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n"));
        EXPECT_TRUE(bytes.contains(ExpDxfResources::DxfBeginMemo().toLatin1()));
        EXPECT_TRUE(bytes.endsWith(ExpDxfResources::DxfEndMemo().toLatin1()));
        EXPECT_TRUE(bytes.contains("  3\r\ntxt\r\n  4\r\n\r\n  0\r\nENDTAB\r\n"));
        EXPECT_TRUE(bytes.contains("350\r\n 14\r\n 3\r\nACAD_MLINESTYLE\r\n"));
    });
}

// Units: the factor shows in the decimals, the paper rule and the real-world rule.
TEST_F(DxfExportTest, UnitFactorsAndCoordinates) {
    TScaleAndCooSystem cs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 440000;
    cs.RealWorldOfsY = 5260000;
    Job.CooSystem = &cs;
    Symbol(stPointSym, 1000);
    Object(1000, otPoint, {Xy(10, 20)}, "", 256 * 1500);
    struct TCase {
        bool realWorld;
        double scale, output;
        const char* x;
        const char* y;
        const char* z;   // empty: no " 30"
    };
    for (const TCase& c : {TCase{true, 10000, 10000, "440100.00", "5260200.00", "1.500"},
                           TCase{true, 500, 500, "440005.0000", "5260010.0000", "1.500"},
                           TCase{true, 5, 5, "440000.05000000", "5260000.10000000", "1.500"},
                           TCase{false, 10000, 10000, "10.000", "20.000", ""},
                           TCase{false, 10000, 5000, "20.000", "40.000", ""}}) {
        SCOPED_TRACE(c.scale);
        cs.MapScale = c.scale;
        Job.MapScale = c.scale;
        Job.OutputScale = c.output;
        Job.Options.IsRealWorld = c.realWorld;
        ASSERT_TRUE(Export());
        const QStringList l = Lines();
        const int point = int(l.indexOf(QStringLiteral("POINT")));
        ASSERT_GT(point, 0);
        const int x = int(l.indexOf(QStringLiteral(" 10"), point));
        EXPECT_EQ(l[x + 1], QLatin1String(c.x));
        EXPECT_EQ(l[x + 2], QStringLiteral(" 20"));
        EXPECT_EQ(l[x + 3], QLatin1String(c.y));
        if (*c.z) {
            EXPECT_EQ(l[x + 4], QStringLiteral(" 30"));
            EXPECT_EQ(l[x + 5], QLatin1String(c.z));
        } else {
            EXPECT_EQ(l[x + 4], QStringLiteral(" 50"));
        }
    }
}

// Paper millimetres at the map's own scale, as points, polyline vertices
// and hatch vertices: either side of a digit more before the point, zero,
// negatives, five digits before the point and flag bits, which the
// division toward zero drops (toward zero for negatives too).
TEST_F(DxfExportTest, PaperCoordinatesAtTheMapScale) {
    struct TCase {
        int32_t v;   // raw map coordinate
        const char* text;
    };
    const TCase cases[] = {
        {0, "0.000"},
        {256 * 1, "0.010"},
        {256 * 99, "0.990"},
        {256 * 100, "1.000"},
        {256 * 101, "1.010"},
        {256 * 99999, "999.990"},
        {256 * 100000, "1000.000"},
        {-256 * 1, "-0.010"},
        {-256 * 100, "-1.000"},
        {256 * 4194303, "41943.030"},
        {-256 * 4194303, "-41943.030"},
        {256 * 5 + LeftSidelineGapFlag, "0.050"},
        {-256 * 5 + LeftSidelineGapFlag, "-0.040"},
    };
    Symbol(stPointSym, 1000);
    Symbol(stLineSym, 2000);
    Symbol(stAreaSym, 3000);
    std::vector<TPoint> points;
    QStringList expected;
    for (const TCase& c : cases) {
        // y carries flag bits too, but none that starts a ring.
        points.push_back(TPoint{c.v, c.v | (c.v % 256 != 0 ? DashFlag : 0)});
        expected << QLatin1String(c.text);
    }
    for (const TPoint& p : points)
        Object(1000, otPoint, {p});
    Object(2000, otLine, points);
    Object(3000, otArea, points);
    for (bool splines : {false, true}) {
        SCOPED_TRACE(splines);
        Job.Options.ExportAsSplines = splines;
        ASSERT_TRUE(Export());
        const QStringList l = Lines();
        int at = int(l.indexOf(QStringLiteral("ENTITIES")));
        ASSERT_GT(at, 0);
        // The points, then the line's vertices, then the area's (after the
        // hatch's own elevation point in the plain form).
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            if (round == 2 && !splines)
                at = int(l.indexOf(QStringLiteral(" 93"), at));
            for (const QString& want : expected) {
                at = int(l.indexOf(QStringLiteral(" 10"), at + 1));
                ASSERT_GT(at, 0);
                EXPECT_EQ(l[at + 1], want);
                EXPECT_EQ(l[at + 2], QStringLiteral(" 20"));
                EXPECT_EQ(l[at + 3], want);
            }
        }
    }
}

// Real-world metres with heights: every kind of object in both forms reads
// back without error, the heights as z or elevation, the extents in metres.
TEST_F(DxfExportTest, RealWorldWithHeights) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    TScaleAndCooSystem cs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 440000;
    cs.RealWorldOfsY = 5260000;
    Job.CooSystem = &cs;
    Job.Options.IsRealWorld = true;
    for (auto [otp, number] : {std::pair{stPointSym, 1000}, {stLineSym, 2000}, {stAreaSym, 3000}, {stTextSym, 4000},
                               {stLineTextSym, 6000}, {stRectSym, 7000}})
        Symbol(otp, number);
    const int32_t h = 256 * 1500;
    const TPoint c1{Xy(10, 10).x | Bez1Flag, Xy(10, 10).y}, c2{Xy(20, 10).x | Bez2Flag, Xy(20, 10).y};
    TPoint hole = Xy(5, 5);
    hole.y |= HoleFlag;
    Object(1000, otPoint, {Xy(1, 1)}, "", h);
    Object(2000, otLine, {Xy(0, 0), Xy(5, 0), c1, c2, Xy(25, 0), Xy(30, 5)}, "", h);
    Object(3000, otArea, {Xy(0, 0), Xy(20, 0), Xy(20, 20), Xy(0, 0), hole, Xy(10, 5), Xy(10, 10), Xy(5, 5)}, "", h);
    Object(4000, otUnformattedText, {Xy(10, 10)}, "Hill", h);
    Object(6000, otLineText, {Xy(0, 30), Xy(30, 30)}, "River", h);
    Object(7000, otRectangle, {Xy(30, 0), Xy(40, 0), Xy(40, 10), Xy(30, 10)}, "", h);
    BothForms([this](const QJsonObject& r, bool splines) {
        EXPECT_EQ(Entities(r).size(), splines ? 9 : 6);
        const QStringList l = Lines();
        const int min = int(l.indexOf(QStringLiteral("$EXTMIN")));
        ASSERT_GT(min, 0);
        EXPECT_EQ(l.mid(min + 1, 4), (QStringList{QStringLiteral(" 10"), QStringLiteral("440000.00"),
                                                  QStringLiteral(" 20"), QStringLiteral("5260000.00")}));
        EXPECT_TRUE(l.contains(QStringLiteral("1.500")));
        EXPECT_EQ(At(Points(Entity(r, 0)), 0), QPointF(440010, 5260010));
    });
}

// A four-point curve is a cubic spline; straight-curve-straight gives three
// entities that share their junctions; the plain form flattens into one polyline.
TEST_F(DxfExportTest, LineRunsAsSplinesAndPolylines) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Symbol(stLineSym, 2000);
    const TPoint c1{Xy(10, 10).x | Bez1Flag, Xy(10, 10).y}, c2{Xy(20, 10).x | Bez2Flag, Xy(20, 10).y};
    // Two curves in a row: one spline of seven control points.
    const TPoint c3{Xy(26, 1).x | Bez1Flag, Xy(26, 1).y}, c4{Xy(27, 1).x | Bez2Flag, Xy(27, 1).y};
    Object(2000, otLine, {Xy(0, 0), c1, c2, Xy(25, 0), c3, c4, Xy(30, 5)});
    const QString twoCurves = Folder.File(QStringLiteral("two.dxf"));
    Job.FileName = twoCurves;
    Job.Options.ExportAsSplines = true;
    ASSERT_TRUE(Export());
    ClearObjects();
    Object(2000, otLine, {Xy(0, 0), Xy(5, 0), c1, c2, Xy(25, 0), Xy(30, 5)});
    const std::vector<QJsonObject> two = BothForms([](const QJsonObject& r, bool splines) {
        if (!splines) {
            ASSERT_EQ(Entities(r).size(), 1);
            EXPECT_EQ(Type(Entity(r, 0)), QStringLiteral("POLYLINE"));
            const QJsonArray p = Points(Entity(r, 0));
            EXPECT_GT(p.size(), 6);
            EXPECT_EQ(At(p, 0), QPointF(0, 0));
            EXPECT_EQ(At(p, p.size() - 1), QPointF(30, 5));
            return;
        }
        ASSERT_EQ(Entities(r).size(), 3);
        const QJsonObject a = Entity(r, 0), s = Entity(r, 1), b = Entity(r, 2);
        EXPECT_EQ(Type(a), QStringLiteral("LWPOLYLINE"));
        EXPECT_EQ(Type(s), QStringLiteral("SPLINE"));
        EXPECT_EQ(Type(b), QStringLiteral("LWPOLYLINE"));
        EXPECT_EQ(s.value(QStringLiteral("degree")).toInt(), 3);
        EXPECT_EQ(Doubles(s.value(QStringLiteral("knots"))), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
        EXPECT_EQ(At(Points(a), 1), At(Points(s), 0));
        EXPECT_EQ(At(Points(s), 3), At(Points(b), 0));
        EXPECT_EQ(At(Points(s), 3), QPointF(25, 0));
        EXPECT_EQ(Entity(r, 0).value(QStringLiteral("layer")).toString(), QStringLiteral("2000"));
    }, {twoCurves});
    ASSERT_EQ(Entities(two[0]).size(), 1);
    EXPECT_EQ(Doubles(Entity(two[0], 0).value(QStringLiteral("knots"))),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
}

// An area with one hole: a hatch of two paths in plain form, two closed
// polylines whose counts equal their vertices in spline form; a rectangle
// is one closed four-corner polyline or five vertices.
TEST_F(DxfExportTest, AreasAndRectangles) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Symbol(stAreaSym, 3000);
    Symbol(stRectSym, 7000);
    // A ring of curves only is one closed spline through point 0 three more times.
    const TPoint c1{Xy(10, 0).x | Bez1Flag, Xy(10, 0).y}, c2{Xy(10, 10).x | Bez2Flag, Xy(10, 10).y};
    const TPoint c3{Xy(-10, 10).x | Bez1Flag, Xy(-10, 10).y}, c4{Xy(-10, 0).x | Bez2Flag, Xy(-10, 0).y};
    Object(3000, otArea, {Xy(0, 0), c1, c2, Xy(0, 10), c3, c4, Xy(0, 0)});
    const QString curved = Folder.File(QStringLiteral("curved.dxf"));
    Job.FileName = curved;
    Job.Options.ExportAsSplines = true;
    ASSERT_TRUE(Export());
    ClearObjects();
    TPoint hole = Xy(5, 5);
    hole.y |= HoleFlag;
    Object(3000, otArea, {Xy(0, 0), Xy(20, 0), Xy(20, 20), Xy(0, 20), Xy(0, 0), hole, Xy(10, 5), Xy(10, 10), Xy(5, 5)});
    Object(7000, otRectangle, {Xy(30, 0), Xy(40, 0), Xy(40, 10), Xy(30, 10)});
    const std::vector<QJsonObject> r = BothForms([](const QJsonObject& r, bool splines) {
        if (!splines) {
            ASSERT_EQ(Entities(r).size(), 2);
            EXPECT_EQ(Type(Entity(r, 0)), QStringLiteral("HATCH"));
            EXPECT_EQ(Entity(r, 0).value(QStringLiteral("paths")).toInt(), 2);
            EXPECT_EQ(Type(Entity(r, 1)), QStringLiteral("POLYLINE"));
            EXPECT_EQ(Points(Entity(r, 1)).size(), 5);
            return;
        }
        ASSERT_EQ(Entities(r).size(), 3);
        EXPECT_EQ(Points(Entity(r, 0)).size(), 5);
        EXPECT_EQ(Points(Entity(r, 1)).size(), 4);
        EXPECT_EQ(At(Points(Entity(r, 1)), 0), QPointF(5, 5));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Entity(r, i).value(QStringLiteral("closed")).toBool());
        EXPECT_EQ(Points(Entity(r, 2)).size(), 4);
    }, {curved});
    ASSERT_EQ(Entities(r[0]).size(), 1);
    EXPECT_EQ(Type(Entity(r[0], 0)), QStringLiteral("SPLINE"));
    EXPECT_EQ(Points(Entity(r[0], 0)).size(), 10);
}

// Texts: one MTEXT per line with increasing handles, height from the font
// size, trimmed values; escapes on request; a line text is one MTEXT or TEXT.
TEST_F(DxfExportTest, TextLinesAndLineTexts) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Symbol(stTextSym, 4000);
    Symbol(stLineTextSym, 6000);
    Object(4000, otUnformattedText, {Xy(10, 10)}, "North\r\n  Zürich \r\nSouth");
    Object(6000, otLineText, {Xy(0, 30), Xy(30, 30)}, "River");
    BothForms([this](const QJsonObject& r, bool splines) {
        ASSERT_EQ(Entities(r).size(), 4);
        QStringList texts;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Type(Entity(r, i)), QStringLiteral("MTEXT"));
            texts << Entity(r, i).value(QStringLiteral("text")).toString();
            // 10 pt at 1:10,000 on paper at 1:10,000: 3.528 mm. The plain
            // form has no version, so readers take it for R12, which knows no MTEXT.
            if (splines) {
                EXPECT_NEAR(Entity(r, i).value(QStringLiteral("height")).toDouble(), 3.528, 0.0005);
            }
        }
        EXPECT_EQ(texts, (QStringList{QStringLiteral("North"), QStringLiteral("Zürich"), QStringLiteral("South")}));
        EXPECT_EQ(Type(Entity(r, 3)), splines ? QStringLiteral("MTEXT") : QStringLiteral("TEXT"));
        EXPECT_EQ(Entity(r, 3).value(QStringLiteral("text")).toString(), QStringLiteral("River"));
        // Each line lower than the one before; handles rise.
        const QStringList l = Lines();
        QStringList handles;
        for (int i = 0; i + 1 < l.size(); ++i)
            if (l[i] == QStringLiteral("MTEXT"))
                handles << l[i + 2];
        ASSERT_GE(handles.size(), 3);
        EXPECT_LT(handles[0].toInt(nullptr, 16), handles[1].toInt(nullptr, 16));
        EXPECT_LT(handles[1].toInt(nullptr, 16), handles[2].toInt(nullptr, 16));
    });
    Job.Options.ConvertOemToUnicode = true;
    Job.Options.ExportAsSplines = true;
    ASSERT_TRUE(Export());
    EXPECT_TRUE(Lines().contains(QStringLiteral("  Z\\U+00FCrich ")));
}

// The point symbol of a text symbol comes from the drawing layer, in the
// text object's colour: a dot of the brown point symbol on a cyan text.
TEST_F(DxfExportTest, TextPointSymbolInObjectColour) {
    Doc.Colors << QStringLiteral("Cyan\tn3\tc100\tm0\ty0\tk0");
    Symbol(stPointSym, 9000, "", {ZelkTest::TSymbolElement{4, 2, 0, 100, {TPoint{0, 0}}}});
    auto& text = static_cast<TTextSym&>(Symbol(stTextSym, 4000));
    text.PointSymOn = 1;
    text.PointSymNumber = 9000;
    Doc.Symbols[4000].Colors = {3};
    Object(4000, otUnformattedText, {Xy(10, 10)}, "Hut");
    Job.Options.ExportAsSplines = true;
    ASSERT_TRUE(Export());
    const QStringList l = Lines();
    const int hatch = int(l.indexOf(QStringLiteral("HATCH")));
    ASSERT_GT(hatch, 0);
    EXPECT_EQ(l[hatch + 6], QStringLiteral("4000"));
    EXPECT_EQ(l[hatch + 7], QStringLiteral(" 62"));
    EXPECT_EQ(l[hatch + 8], QStringLiteral("    4"));
    EXPECT_GT(l.indexOf(QStringLiteral("MTEXT")), 0);
    if (!HaveEzdxf())
        return;
    const QJsonObject r = Ezdxf({File})[0];
    EXPECT_EQ(ErrorCount(r), 0) << QJsonDocument(r.value(QStringLiteral("errors")).toArray()).toJson().constData();
    ASSERT_EQ(Entities(r).size(), 2);
    EXPECT_EQ(Type(Entity(r, 1)), QStringLiteral("HATCH"));
}

// Layer names: the number, with the description on request (characters a
// layer name cannot hold as "_"), a cross-reference entry before both; every
// layer declared in both forms; only the selected symbol's objects on request.
TEST_F(DxfExportTest, LayerNamesAndSelection) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    TBaseSym& contour = Symbol(stLineSym, 101000, "Contour");
    Symbol(stLineSym, 102000, "Index/contour: 5 m");
    Object(101000, otLine, {Xy(0, 0), Xy(10, 0)});
    Object(102000, otLine, {Xy(0, 5), Xy(10, 5)});
    auto layers = [](const QJsonObject& r) {
        QStringList l;
        for (const QJsonValue& e : Entities(r))
            l << e.toObject().value(QStringLiteral("layer")).toString();
        return l;
    };
    const QStringList files{Folder.File(QStringLiteral("a.dxf")), Folder.File(QStringLiteral("b.dxf")),
                            Folder.File(QStringLiteral("c.dxf"))};
    Job.Options.AddSymbolDescription = true;
    Job.FileName = files[0];
    ASSERT_TRUE(Export());
    CrtFile::CrtLayerTable = {CrtFile::TCrtLayer{101000, 2, QStringLiteral("HOEHENLINIE")}};
    CrtFile::CrtLayerCount = 1;
    Job.FileName = files[1];
    ASSERT_TRUE(Export());
    contour.Selected = 1;
    Job.Options.IsExportingOnlySelectedSymbole = true;
    Job.FileName = files[2];
    ASSERT_TRUE(Export());
    contour.Selected = 0;
    Job.Options.Init();
    Job.Options.IsExportingOnlySelectedSymbole = false;
    CrtFile::ClearCrtArray();
    Job.FileName = File;
    const std::vector<QJsonObject> r = BothForms([&layers](const QJsonObject& r, bool) {
        const QJsonArray declared = r.value(QStringLiteral("layers")).toArray();
        EXPECT_TRUE(declared.contains(QStringLiteral("101000")));
        EXPECT_TRUE(declared.contains(QStringLiteral("102000")));
        EXPECT_EQ(layers(r), (QStringList{QStringLiteral("101000"), QStringLiteral("102000")}));
    }, files);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(layers(r[0]), (QStringList{QStringLiteral("101000 Contour"), QStringLiteral("102000 Index_contour_ 5 m")}));
    EXPECT_EQ(layers(r[1]), (QStringList{QStringLiteral("HOEHENLINIE"), QStringLiteral("102000 Index_contour_ 5 m")}));
    EXPECT_EQ(layers(r[2]), QStringList{QStringLiteral("HOEHENLINIE")});
    EXPECT_TRUE(r[1].value(QStringLiteral("layers")).toArray().contains(QStringLiteral("HOEHENLINIE")));
    for (const QJsonObject& x : r)
        EXPECT_EQ(ErrorCount(x), 0);
}

// Each layer takes the nearest colour index of its symbol's first colour and
// its entities follow it (BYLAYER, 256); a graphic object carries its own.
// ogrinfo shows the layer's colour in the features' style.
TEST_F(DxfExportTest, LayersCarryTheColoursOfTheirSymbols) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Doc.Colors << QStringLiteral("Green\tn3\tc100\tm0\ty100\tk0");
    Symbol(stLineSym, 2000);
    Doc.Symbols[2000].Colors = {2};   // brown
    Symbol(stAreaSym, 3000);
    Doc.Symbols[3000].Colors = {3};   // green
    Symbol(stLineSym, 4000);          // black
    Object(2000, otLine, {Xy(0, 0), Xy(10, 0)});
    Object(3000, otArea, {Xy(0, 20), Xy(10, 20), Xy(10, 30), Xy(0, 20)});
    Object(4000, otLine, {Xy(0, 5), Xy(10, 5)});
    Graphic(otLine, 3, {Xy(0, 40), Xy(10, 40)}, 50);
    auto aci = [](const TCmyk& c) {
        const int32_t rgb = Calc::CmykToRgb(GraphSys::CmykAsInt(c), false);
        return ExpDxf::GetNearestAciColor(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16));
    };
    const int32_t brown = aci(TCmyk{0, 143, 255, 46}), green = aci(TCmyk{255, 0, 255, 0});
    ASSERT_NE(brown, green);
    BothForms([&](const QJsonObject& r, bool) {
        const QJsonObject colours = r.value(QStringLiteral("layer_colours")).toObject();
        EXPECT_EQ(colours.value(QStringLiteral("2000")).toInt(), brown);
        EXPECT_EQ(colours.value(QStringLiteral("3000")).toInt(), green);
        EXPECT_EQ(colours.value(QStringLiteral("4000")).toInt(), 7);
        int graphic = 0;
        for (const QJsonValue& v : Entities(r)) {
            const QJsonObject e = v.toObject();
            if (e.value(QStringLiteral("layer")).toString() == QString::number(symGraphicObject)) {
                ++graphic;
                EXPECT_EQ(e.value(QStringLiteral("colour")).toInt(), green);
            } else {
                EXPECT_EQ(e.value(QStringLiteral("colour")).toInt(), 256) << Type(e).toStdString();
            }
        }
        EXPECT_EQ(graphic, 1);
    });
    if (!Have("ogrinfo"))
        return;
    Job.Options.ExportAsSplines = false;
    ASSERT_TRUE(Export());
    int code = 0;
    const QByteArray out = RunProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), File}, &code);
    EXPECT_EQ(code, 0) << out.constData();
    EXPECT_FALSE(out.contains("PEN(c:#ffffff")) << out.constData();
    EXPECT_TRUE(out.contains("#00ff00")) << out.constData();
}

// The colour index table and its nearest-colour search.
TEST(DxfColours, NearestIndex) {
    struct TCase {
        uint8_t r, g, b;
        int32_t index;
    };
    for (const TCase& c : {TCase{0, 0, 0, 7}, TCase{255, 255, 255, 255}, TCase{128, 128, 128, 251},
                           TCase{0, 128, 0, 94}, TCase{255, 0, 0, 1}, TCase{255, 63, 0, 20},
                           TCase{255, 127, 127, 11}, TCase{165, 103, 82, 23}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ExpDxf::GetNearestAciColor(c.r, c.g, c.b), c.index);
    }
    EXPECT_EQ(ExpDxf::AttachmentPoint(0), 7);
    EXPECT_EQ(ExpDxf::AttachmentPoint(5), 5);
    EXPECT_EQ(ExpDxf::AttachmentPoint(11), 1);
    EXPECT_EQ(ExpDxf::AttachmentPoint(12), 7);
}

// Handles are unique and the seed lies above the last in both forms;
// ogrinfo reads the plain file's geometry.
TEST_F(DxfExportTest, HandlesUniqueAndOgrReadsPlainFile) {
    Symbol(stLineSym, 2000);
    Symbol(stAreaSym, 3000);
    for (int i = 0; i < 5; ++i) {
        Object(2000, otLine, {Xy(i, 0), Xy(i, 10)});
        Object(3000, otArea, {Xy(i, 20), Xy(i + 1, 20), Xy(i + 1, 21), Xy(i, 20)});
    }
    for (bool splines : {true, false}) {
        Job.Options.ExportAsSplines = splines;
        ASSERT_TRUE(Export());
        const QStringList l = Lines();
        QSet<int> handles;
        int last = 0;
        for (int i = 0; i + 1 < l.size(); ++i)
            if (l[i] == QStringLiteral(" 5") || (l[i] == QStringLiteral("  5") && i > 0 && l[i - 1] == QStringLiteral("LAYER") && !splines)) {
                const int h = l[i + 1].trimmed().toInt(nullptr, 16);
                EXPECT_FALSE(handles.contains(h)) << h;
                handles.insert(h);
                last = std::max(last, h);
            }
        EXPECT_GE(handles.size(), splines ? 10 : 7);
        const int seed = int(l.indexOf(QStringLiteral("$HANDSEED")));
        ASSERT_GT(seed, 0);
        EXPECT_GT(l[seed + 2].toInt(nullptr, 16), last);
    }
    if (!Have("ogrinfo"))
        GTEST_SKIP() << "ogrinfo is not installed";
    Job.Options.ExportAsSplines = false;
    ASSERT_TRUE(Export());
    int code = 0;
    const QByteArray out = RunProgram(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), File}, &code);
    EXPECT_EQ(code, 0) << out.constData();
    EXPECT_TRUE(out.contains("Feature Count: 10")) << out.constData();
    EXPECT_TRUE(out.contains("LINESTRING (0 0,0 10)")) << out.constData();
    EXPECT_TRUE(out.contains("POLYGON ((0 20,1 20,1 21,0 20))")) << out.constData();
}

// Entities without handles come before the first hatch: a reader that
// numbers them from the seed must not reach a handle written later, or it
// loses entities.
TEST_F(DxfExportTest, ManyEntitiesReadBackWhole) {
    if (!HaveEzdxf())
        GTEST_SKIP() << "ezdxf is not installed";
    Symbol(stLineSym, 2000);
    Symbol(stAreaSym, 3000);
    for (int i = 0; i < 40; ++i)
        Object(2000, otLine, {Xy(i, 0), Xy(i, 5), Xy(i, 10)});
    for (int i = 0; i < 10; ++i)
        Object(3000, otArea, {Xy(i, 20), Xy(i + 1, 20), Xy(i + 1, 21), Xy(i, 20)});
    BothForms([](const QJsonObject& r, bool) { EXPECT_EQ(Entities(r).size(), 50); });
}

// Escape: the message, the old file as it was and no temporary file.
TEST_F(DxfExportTest, EscapeKeepsOldFile) {
    Symbol(stLineSym, 2000);
    for (int i = 0; i < 50; ++i)
        Object(2000, otLine, {Xy(1, 1), Xy(19, 19)});
    WriteOld(File);
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    EXPECT_FALSE(Export());
    EXPECT_EQ(ReadAll(File), QByteArray("old"));
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.dxf")});
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, s_ExportAborted);
}

// A full disk at any block: one box, the old file kept.
TEST_F(DxfExportTest, AFullDiskKeepsOldFileAndSaysWhy) {
    ExpectFullDiskKeepsOldFile(20000, [this] { return Export(); }, File);
}

// A sync behind the growing file that fails: one box, the old file kept.
TEST_F(DxfExportTest, AFailedSyncBehindTheWriterKeepsOldFileAndSaysWhy) {
    ExpectFailedSyncBehindKeepsOldFile(80000, [this] { return Export(); }, File);
}

namespace {

class DxfDispatchTest : public ExportTest::TExportFixture {};

}

// File > Export: the panel's options reach the writer, which writes the
// current map and, with the second CRT option, the symbols' table beside it.
TEST_F(DxfDispatchTest, ExportPanelWritesDxfAndCrtFile) {
    ExpDxf::InstallDxfWriter();
    ExpGlobal::TExpPanelValues v = Values(ExpGlobal::efDxf);
    v.DxfExportCurves = true;
    v.SelSym = false;
    v.CrtIndex = 1;
    v.DxfAddSymbolDescription = true;
    ExpGlobal::TExpRun run;
    ASSERT_TRUE(ExpGlobal::Check(*Kmd, v, run, false, true));
    QString file = Folder.File(QStringLiteral("forest.dxf"));
    ASSERT_TRUE(ExpGlobal::DoUsualExport(*Kmd, v, run, file, false, 0));
    const QByteArray dxf = ReadAll(file);
    EXPECT_TRUE(dxf.contains("$ACADVER\r\n  1\r\nAC1015\r\n"));
    EXPECT_TRUE(dxf.endsWith("  0\r\nEOF\r\n"));
    EXPECT_TRUE(RecentNames().contains(file));
    const QByteArray crt = ReadAll(Folder.File(QStringLiteral("forest.kmdCrt")));
    EXPECT_TRUE(crt.startsWith("\xEF\xBB\xBF"));
}

// A fresh record: selected symbols only, plain form, paper, no descriptions, no CRT file.
TEST(DxfOptions, InitValues) {
    ExpDxf::TExportDxfRecord r;
    r.Filename = QStringLiteral("x");
    r.ExportAsSplines = r.IsRealWorld = true;
    r.Init();
    EXPECT_TRUE(r.Filename.isEmpty());
    EXPECT_TRUE(r.IsExportingOnlySelectedSymbole);
    EXPECT_FALSE(r.ExportAsSplines || r.IsRealWorld || r.AddSymbolDescription || r.ConvertOemToUnicode);
    EXPECT_EQ(r.CrtOption, 0);
}

// The cross-reference table: "-1" lines and symbols the map has are read,
// others skipped; the option -1 writes no table beside the file.
TEST_F(DxfDispatchTest, CrossReferenceTable) {
    const QString crt = Folder.File(QStringLiteral("layers.crt"));
    {
        QFile f(crt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF-1 Rest of it\r\n999.000 NOSUCH\r\nnonsense\r\n  -1\tTabbed  \r\n");
    }
    QString name = crt;
    ASSERT_TRUE(CrtFile::LoadCrtFileText(name));
    ASSERT_EQ(CrtFile::CrtLayerCount, 2);
    EXPECT_EQ(CrtFile::CrtLayerTable[0].Name, QStringLiteral("Rest of it"));
    EXPECT_EQ(CrtFile::CrtLayerTable[1].Name, QStringLiteral("Tabbed"));
    EXPECT_EQ(CrtFile::CrtLayerTable[1].Sym, -1);
    // A missing file with no one to ask: reported, the table empty.
    XmlScriptRunning = true;
    name = Folder.File(QStringLiteral("missing.crt"));
    EXPECT_FALSE(CrtFile::LoadCrtFileText(name));
    XmlScriptRunning = false;
    EXPECT_EQ(CrtFile::CrtLayerCount, 0);
    ExpDxf::InstallDxfWriter();
    ExpGlobal::TExpPanelValues v = Values(ExpGlobal::efDxf);
    v.CrtIndex = -1;
    ExpGlobal::TExpRun run;
    ASSERT_TRUE(ExpGlobal::Check(*Kmd, v, run, false, true));
    QString file = Folder.File(QStringLiteral("forest.dxf"));
    ASSERT_TRUE(ExpGlobal::DoUsualExport(*Kmd, v, run, file, false, 0));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("forest.kmdCrt"))));
    CrtFile::ClearCrtArray();
}
