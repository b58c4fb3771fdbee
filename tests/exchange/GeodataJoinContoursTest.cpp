// GeodataJoinContoursTest.cpp — contour pieces that end on kilometre lines
// between tiles, joined by one vertex on the partner's end; the whole of a
// synthetic tile set checked against shapely's linemerge of the same pieces
// snapped to the tolerance.
#include <gtest/gtest.h>

#include <map>
#include <QStringList>

#include "exchange/GeodataFixture.h"
#include "exchange/GeodataJoinContours.h"
#include "support/TestSupport.h"

using namespace GeodataJoinContours;

namespace {

// 1:10,000: a metre is 2,560 map units; a cell of 2 m.
constexpr int32_t GjcUnitsPerMetre = 2560;
// 5,120 map units. The joining limit of ten cells is thus 20 m, the number behind the cases below.
constexpr int32_t GjcCell = 2 * GjcUnitsPerMetre;

// Metres are simply map units divided by 2,560, with no offset or rotation. Kilometre lines
// therefore lie at multiples of 2,560,000 units, and the cases can be written in plain metres.
struct TGjcPlainGrid : TGrid {
    void ToMetres(const TPoint& p, double& e, double& n) const override
    {
        // The mask takes off the bits of a stored coordinate that do not belong to its value.
        e = double(p.x & CoordinateMask) / GjcUnitsPerMetre;
        n = double(p.y & CoordinateMask) / GjcUnitsPerMetre;
    }
};

// Rounds instead of cutting off, because a product such as 500.8 * 2560 may come out just below
// 1,282,048 as a double. The mask gives the value as it is stored, so that results can be compared
// exactly.
TPoint GjcAt(double e, double n) { return TPoint{int32_t(std::lround(e * GjcUnitsPerMetre)) & CoordinateMask,
                                             int32_t(std::lround(n * GjcUnitsPerMetre)) & CoordinateMask}; }

// Height and symbol have defaults because pieces join only if both agree; a case names them just
// where they are to differ.
TPiece GjcPiece(std::vector<TPoint> pts, int32_t height = 500, int32_t sym = 101000)
{
    TPiece p;
    p.Sym = sym;
    p.Height = height;
    p.Points = std::move(pts);
    return p;
}

// From -5000 m to 9000 m on both axes. The pieces of these tests lie between 0 and 4000 m, so with
// this extent the rule about its border never applies.
const LRect GjcFarBorder{GjcAt(-5000, -5000).x, GjcAt(-5000, -5000).y, GjcAt(9000, 9000).x, GjcAt(9000, 9000).y};

TEST(GeodataJoinContours, EndsOnTileBordersAreJoinedByTheRules) {
    const double gap = 0.4 * 2;   // 0.4 cells in metres
    struct Case {
        const char* what;
        std::vector<TPiece> pieces;
        LRect border;
        // One pair for each piece, in the order of the pieces; the checks below use the same index
        // for both.
        std::vector<std::pair<bool, bool>> added;   // per piece: at start, at end
    };
    // The western edge lies at 970 m, exactly where the first piece of its case begins. That piece
    // still gets a vertex at its other end, but the second piece gets none, so the join is
    // one-sided.
    const LRect borderAt990{GjcAt(970, -5000).x, GjcAt(-5000, -5000).y, GjcAt(9000, 9000).x, GjcAt(9000, 9000).y};
    // With cells of 2 m the limit is 20 m and is itself excluded: ends at 500 and 520 stay open,
    // 500 and 519.9 join. Of two candidates 0.6 m and 0.8 m away the nearer wins, and the third
    // piece goes without although it is in range. In the corner case the end at (1000, 1000) lies
    // on an easting and a northing line, while its partner at (1000.8, 1000) lies only on the
    // northing line, so the corner must be found there too.
    const std::vector<Case> cases = {
        {"0.4 cells apart: closed from both sides",
         {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500 + gap), GjcAt(1030, 500 + gap)})},
         GjcFarBorder, {{false, true}, {true, false}}},
        {"other height", {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500 + gap), GjcAt(1030, 500)}, 510)},
         GjcFarBorder, {{false, false}, {false, false}}},
        {"other symbol", {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500 + gap), GjcAt(1030, 500)}, 500, 102000)},
         GjcFarBorder, {{false, false}, {false, false}}},
        {"the first point on the extent's border gives no ends",
         {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500 + gap), GjcAt(1030, 500 + gap)})},
         borderAt990, {{false, true}, {false, false}}},
        {"ten cells or more stay open",
         {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 520), GjcAt(1030, 520)})},
         GjcFarBorder, {{false, false}, {false, false}}},
        {"just under ten cells joins",
         {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 519.9), GjcAt(1030, 519.9)})},
         GjcFarBorder, {{false, true}, {true, false}}},
        {"an end is used once, the nearer first",
         {GjcPiece({GjcAt(970, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500.6), GjcAt(1030, 500.6)}),
          GjcPiece({GjcAt(1000, 500.8), GjcAt(1030, 501)})},
         GjcFarBorder, {{false, true}, {true, false}, {false, false}}},
        {"a corner end counts on both lines",
         {GjcPiece({GjcAt(970, 990), GjcAt(1000, 1000)}), GjcPiece({GjcAt(1000.8, 1000), GjcAt(1030, 1010)})},
         GjcFarBorder, {{false, true}, {true, false}}},
        {"closed pieces are left", {GjcPiece({GjcAt(1000, 500), GjcAt(1030, 500), GjcAt(1000, 500)}), GjcPiece({GjcAt(1000, 500.5), GjcAt(970, 500)})},
         GjcFarBorder, {{false, false}, {false, false}}},
        {"off the kilometre lines nothing joins",
         {GjcPiece({GjcAt(970, 500), GjcAt(999, 500)}), GjcPiece({GjcAt(999, 500 + gap), GjcAt(1030, 500)})},
         GjcFarBorder, {{false, false}, {false, false}}},
    };
    // Taken by value, because JoinPieces changes the pieces in place and cases[0] is needed
    // unchanged after the loop.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TPiece> before = c.pieces;
        JoinPieces(c.pieces, c.border, GjcCell, TGjcPlainGrid());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.pieces[i].AddedAtStart, c.added[i].first);
            EXPECT_EQ(c.pieces[i].AddedAtEnd, c.added[i].second);
            // The flags add as 0 or 1: two points with a vertex added at the end make three. This
            // catches a flag set without its vertex, and a vertex without its flag.
            EXPECT_EQ(c.pieces[i].Points.size(),
                      before[i].Points.size() + c.added[i].first + c.added[i].second);
        }
    }
    // The new vertex is the partner's end, as stored.
    std::vector<TPiece> two = cases[0].pieces;
    JoinPieces(two, GjcFarBorder, GjcCell, TGjcPlainGrid());
    // Each side gets the other's original end: the first piece now ends at 500.8 m and the second
    // begins at 500 m. Had the second been given the first's end after it was extended, it would
    // have received its own point again.
    EXPECT_EQ(two[0].Points.back().y, GjcAt(1000, 500 + gap).y);
    EXPECT_EQ(two[1].Points.front().y, GjcAt(1000, 500).y);
}

// Pieces of several contours across a grid of 1 km tiles: each contour is cut
// at every tile border, the two ends 0.4 cells apart. Heights step by 10 m.
std::vector<TPiece> GjcTileSet(int tiles, int contoursPerTileRow)
{
    std::vector<TPiece> pieces;
    for (int row = 0; row < tiles; ++row)
        for (int c = 0; c < contoursPerTileRow; ++c) {
            // With six contours per row the step is 150 m, so they run from 50 m to 800 m above
            // the row's southern line. That keeps neighbours well over 20 m apart and all ends off
            // the northing lines; pieces can meet only at the easting lines.
            const double n = row * 1000 + 50 + c * (900.0 / contoursPerTileRow);
            // Each contour of the whole set has a height of its own, so pieces of different
            // contours can never be partners.
            const int32_t height = 100000 + (row * contoursPerTileRow + c) * 1000;
            for (int t = 0; t < tiles; ++t) {
                // Odd tiles lie 0.8 m further north, which puts the same gap at every border
                // between two tiles.
                const double shift = (t % 2) * 0.8;
                const double e0 = t * 1000, e1 = (t + 1) * 1000;
                pieces.push_back(GjcPiece({GjcAt(e0, n + shift), GjcAt(e0 + 500, n + 10 + shift), GjcAt(e1, n + shift)}, height));
            }
        }
    return pieces;
}

// Components of the joined pieces: a new vertex joins its piece to the piece
// whose original end it is.
size_t GjcComponents(const std::vector<TPiece>& before, const std::vector<TPiece>& after)
{
    // A union-find: each piece starts as its own root, and every new vertex merges two trees.
    std::vector<size_t> parent(before.size());
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    // Follows the parents to the root and on the way hangs each visited piece onto its
    // grandparent, which keeps the paths short.
    const auto find = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Looks up original ends by exact coordinates, which works because a new vertex is an
    // unchanged copy of the partner's end. The ends must all differ, as a later piece would
    // replace an earlier one under the same key; the shift in GjcTileSet sees to that.
    std::map<std::pair<int32_t, int32_t>, size_t> ends;
    for (size_t i = 0; i < before.size(); ++i) {
        ends[{before[i].Points.front().x, before[i].Points.front().y}] = i;
        ends[{before[i].Points.back().x, before[i].Points.back().y}] = i;
    }
    // A null pointer stands for an end without a new vertex. A new vertex that matches no original
    // end merges nothing, so the count stays too high and the test fails.
    for (size_t i = 0; i < after.size(); ++i)
        for (const TPoint* p : {after[i].AddedAtStart ? &after[i].Points.front() : nullptr,
                                after[i].AddedAtEnd ? &after[i].Points.back() : nullptr})
            if (p)
                if (auto it = ends.find({p->x, p->y}); it != ends.end())
                    parent[find(i)] = find(it->second);
    size_t n = 0;
    // Each component has exactly one piece that is its own root.
    for (size_t i = 0; i < parent.size(); ++i)
        n += find(i) == i;
    return n;
}

TEST(GeodataJoinContours, AgreesWithShapelyLinemergeOfTheSnappedPieces) {
    // Four rows of six contours make 24 lines, each cut into four pieces: 96 pieces with 72 gaps
    // to close. The outer ends at 0 and 4000 m also lie on kilometre lines but have no partner.
    const std::vector<TPiece> before = GjcTileSet(4, 6);
    std::vector<TPiece> after = before;
    JoinPieces(after, GjcFarBorder, GjcCell, TGjcPlainGrid());
    // The same pieces in metres, one line of "height x y x y ..." each.
    QStringList lines;
    // The height comes first because the script groups the lines by it before merging, which
    // matches the rule that only equal heights join.
    for (const TPiece& p : before) {
        QString l = QString::number(p.Height);
        for (const TPoint& q : p.Points)
            l += QStringLiteral(" %1 %2").arg(double(q.x) / GjcUnitsPerMetre, 0, 'f', 4).arg(double(q.y) / GjcUnitsPerMetre, 0, 'f', 4);
        lines << l;
    }
    QProcess p;
    // A separate run only tries the import, so that a missing module skips the test instead of
    // failing it.
    p.start(GeodataTest::Python(), {QStringLiteral("-c"), QStringLiteral("import shapely")});
    p.waitForFinished(ZelkTest::WaitMs);
    if (p.exitCode() != 0)
        GTEST_SKIP() << "python3-shapely is not installed";
    QProcess merge;
    // The script's tolerance of 1.0 m is just above the gap of 0.8 m. A group that merges
    // completely comes back as a single line without "geoms" and counts as 1.
    merge.start(GeodataTest::Python(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys\n"
                                "from shapely.geometry import LineString, MultiLineString, MultiPoint\n"
                                "from shapely.ops import linemerge, snap\n"
                                "groups = {}\n"
                                "for l in sys.stdin.read().split('\\n'):\n"
                                "    if not l.strip(): continue\n"
                                "    v = l.split()\n"
                                "    c = [float(x) for x in v[1:]]\n"
                                "    groups.setdefault(v[0], []).append(LineString(list(zip(c[0::2], c[1::2]))))\n"
                                "n = 0\n"
                                "for h, ls in groups.items():\n"
                                "    ends = MultiPoint([p for g in ls for p in (g.coords[0], g.coords[-1])])\n"
                                "    merged = linemerge(MultiLineString([snap(g, ends, 1.0) for g in ls]))\n"
                                "    n += len(merged.geoms) if hasattr(merged, 'geoms') else 1\n"
                                "print(n)\n")});
    merge.waitForStarted(ZelkTest::WaitMs);
    merge.write(lines.join(QLatin1Char('\n')).toUtf8());
    // The script reads its input to the end, so it would wait forever if the channel stayed open.
    merge.closeWriteChannel();
    ASSERT_TRUE(merge.waitForFinished(ZelkTest::WaitMs));
    const int shapely = QString::fromUtf8(merge.readAllStandardOutput()).trimmed().toInt();
    // The known number is checked first. A script that fails prints nothing, which toInt turns
    // into 0, and this line shows it.
    EXPECT_EQ(shapely, 4 * 6);
    EXPECT_EQ(GjcComponents(before, after), size_t(shapely));
}

// Needs a suite name of its own, since GoogleTest does not allow TEST and TEST_F in the same
// suite.
class GeodataJoinContoursDoc : public GeodataTest::TGeodataFixture {};

TEST_F(GeodataJoinContoursDoc, TheDocumentsPiecesGetTheirVertexInPlace) {
    // Map origin at 500,000 / 6,000,000: the kilometre line 501,000 lies 100 mm east.
    const auto add = [&](std::vector<TPoint> pts, int32_t sym) {
        LMain.Init(sym, otLine, 0, 0);
        for (const TPoint& p : pts)
            LMain.AddPoint(p);
        LMain.Height = 500;
        // ASSERT leaves only the lambda, not the test; a missing object is caught by the count of
        // objects further down.
        ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    };
    // The first two lines meet here 2048 units apart, which is 0.8 m at 1:10,000. The third begins
    // 1.6 m from the first, also close enough, but its symbol differs and so it keeps its two
    // points.
    const int32_t km = 100 * ZelkTest::Mm;
    add({TPoint{km - 10 * ZelkTest::Mm, 0}, TPoint{km, 0}}, 101000);
    add({TPoint{km, 2048}, TPoint{km + 10 * ZelkTest::Mm, 2048}}, 101000);
    add({TPoint{km, 4096}, TPoint{km + 10 * ZelkTest::Mm, 4096}}, 301000);
    const LRect extent{-200 * ZelkTest::Mm, -200 * ZelkTest::Mm, 300 * ZelkTest::Mm, 300 * ZelkTest::Mm};
    // Two objects get one vertex each, and the returned 2 agrees with that.
    EXPECT_EQ(Command(*Kmd, extent, 200), 2u);
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].Points.size(), 3u);
    EXPECT_EQ(objects[0].Points.back().y, 2048);
    EXPECT_EQ(objects[1].Points.size(), 3u);
    EXPECT_EQ(objects[1].Points.front().y, 0);
    EXPECT_EQ(objects[2].Points.size(), 2u);
}

}  // namespace
