// Move and mirror with copies on a map in memory: the coupling of an offset
// with its distance and angle, the real-world turn, copies selected (a row by
// duplicating twice), database links dropped or kept, the mirror line of the
// whole selection, areas kept counter-clockwise (shapely's LinearRing.is_ccw
// as the outside judge), and one Undo that gives every byte back.
#include <gtest/gtest.h>

#include <QProcess>

#include "coords/ScaleAndCooSystem.h"
#include "document/BuildingsFixture.h"
#include "document/MoveAndMirror.h"
#include "symbols/SymbolSys.h"
#include "support/TestSupport.h"

namespace {

using namespace ZelkTest;

class MoveAndMirrorTest : public TBuildingsFixture {
protected:
    void TearDown() override
    {
        if (Kmd && Kmd->ScaleCs) {
            Kmd->ScaleCs->IsRealWorldCord = false;
            Kmd->ScaleCs->RealWorldAngle = 0;
        }
        if (Kmd && Kmd->Symbols)
            Kmd->Symbols->SymEditor = false;
        TBuildingsFixture::TearDown();
    }
    // A square of side 10 mm at (x, y), counter-clockwise, with a clockwise hole.
    uint32_t Square(double x, double y)
    {
        std::vector<TPoint> p = {P(x, y), P(x + 10, y), P(x + 10, y + 10), P(x, y + 10), P(x, y),
                                 P(x + 2, y + 2), P(x + 2, y + 4), P(x + 4, y + 4), P(x + 4, y + 2), P(x + 2, y + 2)};
        p[5].y |= HoleFlag;
        return Add(otArea, p);
    }
    std::vector<uint32_t> Selected()
    {
        std::vector<uint32_t> out;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            out.push_back(MainObjectIndex.Index);
        return out;
    }
    // Entry, header, coordinates and strings: what Undo must give back.
    std::vector<QByteArray> AllBytes()
    {
        std::vector<QByteArray> out = Bytes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->Entry(l)->IsLive()) {
                const TZelkObject o = Stored(l);
                out[l - 1] += (o.Text + QChar(0) + o.DatabaseString + QChar(0) + o.ObjectString).toUtf8();
            }
        return out;
    }
};

TEST_F(MoveAndMirrorTest, AnOffsetAndItsDistanceAndAngleFollowEachOther)
{
    struct Case {
        double x, y, distance, angle;
    };
    // Angles run clockwise from the top.
    const Case cases[] = {
        {10, 0, 10, 90}, {0, 5, 5, 0}, {-3, -4, 5, 216.87}, {0, -2, 2, 180}, {-1, 0, 1, 270}, {0, 0, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const MoveAndMirror::TPolar p = MoveAndMirror::PaperOffsetToPolar({c.x, c.y});
        EXPECT_DOUBLE_EQ(p.Distance, c.distance);
        EXPECT_DOUBLE_EQ(p.Angle, c.angle);
        if (c.distance == 0)
            continue;
        const MoveAndMirror::TOffset o = MoveAndMirror::PolarToPaperOffset({c.distance, c.angle});
        EXPECT_NEAR(o.X, c.x, 0.011);
        EXPECT_NEAR(o.Y, c.y, 0.011);
    }
    // 5 mm at 0°: straight up, with no "-0.00".
    const MoveAndMirror::TOffset up = MoveAndMirror::PolarToPaperOffset({5, 0});
    EXPECT_EQ(up.X, 0);
    EXPECT_FALSE(std::signbit(up.X));
    EXPECT_EQ(up.Y, 5);

    // In the real world at 1:10,000 on a map turned by 2°: east is 2° off the paper's x.
    Kmd->ScaleCs->MapScale = 10000;
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->RealWorldAngle = 2;
    const std::optional<MoveAndMirror::TPolar> east = MoveAndMirror::RealWorldOffsetToPolar(*Kmd, {100, 0});
    ASSERT_TRUE(east);
    EXPECT_DOUBLE_EQ(east->Distance, 100);
    EXPECT_DOUBLE_EQ(east->Angle, 88);
    // And back: the same distance and angle give the same easting and northing.
    const std::optional<MoveAndMirror::TOffset> back = MoveAndMirror::PolarToRealWorldOffset(*Kmd, *east);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->X, 100);
    EXPECT_DOUBLE_EQ(back->Y, 0);
    EXPECT_FALSE(MoveAndMirror::RealWorldOffsetToPolar(*Kmd, {1e12, 0}));
    EXPECT_FALSE(MoveAndMirror::PaperShift({1e9, 0}));
}

TEST_F(MoveAndMirrorTest, ThePaperOffsetTurnsWithTheRealWorldAngle)
{
    Kmd->ScaleCs->MapScale = 10000;
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->RealWorldAngle = 2;
    const uint32_t l = Add(otLine, {P(0, 0), P(0, 10)});
    Select({l});
    const std::optional<MoveAndMirror::TOffset> s = MoveAndMirror::PaperShift({10, 0});
    ASSERT_TRUE(s);
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(int32_t(s->X), int32_t(s->Y), true), 1u);
    const std::vector<TPoint> p = PurePoints(l);
    const double a = 2 * M_PI / 180;
    // Within the one map step the cleared flag byte takes.
    EXPECT_NEAR(p[0].x, 10 * Mm * std::cos(a), 256);
    EXPECT_NEAR(p[0].y, 10 * Mm * std::sin(a), 256);
    // Whole map units: the flag byte stays free.
    EXPECT_EQ(p[0].x & 0xFF, 0);
}

TEST_F(MoveAndMirrorTest, DuplicatingTwiceMakesARowAndOneUndoTakesEachRunBack)
{
    const uint32_t a = Add(otLine, {P(0, 0), P(0, 10)});
    Kmd->GetObject(a, LMain, false);
    LMain.DatabaseString = QStringLiteral("db\tkey");
    ASSERT_TRUE(Kmd->SaveObject(a, false, false));
    const uint32_t b = Square(20, 0);
    Select({a, b});
    const std::vector<QByteArray> before = AllBytes();
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(5 * Mm, 0, false), 2u);
    const std::vector<uint32_t> first = Selected();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_GT(first[0], b);
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(5 * Mm, 0, false), 2u);
    const std::vector<uint32_t> second = Selected();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_GT(second[0], first[1]);
    // The copies of the copies stand another 5 mm on; a moved copy has no database link.
    EXPECT_EQ(PurePoints(first[0])[0], P(5, 0));
    EXPECT_EQ(PurePoints(second[0])[0], P(10, 0));
    EXPECT_EQ(PurePoints(second[1])[0], P(30, 0));
    EXPECT_TRUE(Stored(first[0]).DatabaseString.isEmpty());
    EXPECT_EQ(Stored(a).DatabaseString, QStringLiteral("db\tkey"));
    Undo::MakeUndo();
    Undo::MakeUndo();
    EXPECT_EQ(Live(), (std::vector<uint32_t>{a, b}));
    for (const uint32_t l : {a, b})
        EXPECT_EQ(AllBytes()[l - 1], before[l - 1]);
}

TEST_F(MoveAndMirrorTest, MovingGivesBackEveryByteAndLeavesWhatWouldLeaveTheDrawingArea)
{
    const uint32_t a = Add(otLine, {P(0, 0), P(0, 10)});
    const uint32_t edge = Add(otLine, {P(1990, 0), P(1995, 0)});
    const uint32_t b = Square(20, 0);
    Select({a, edge, b});
    const std::vector<QByteArray> before = AllBytes();
    uint32_t refused = 0;
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(20 * Mm, 0, true, &refused), 2u);
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(PurePoints(a)[0], P(20, 0));
    EXPECT_EQ(PurePoints(edge)[0], P(1990, 0));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{a, b}));
    const std::vector<QByteArray> after = AllBytes();
    Undo::MakeUndo();
    EXPECT_EQ(AllBytes(), before);
    Undo::MakeRedo();
    EXPECT_EQ(AllBytes(), after);

    // One object: its own undo step, the copy the current object.
    Select({a});
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(0, -3 * Mm, false), 1u);
    EXPECT_EQ(SingleSelectedObject, Kmd->nIndex);
    EXPECT_EQ(PurePoints(Kmd->nIndex)[0], P(20, -3));
    Undo::MakeUndo();
    std::vector<QByteArray> now = AllBytes();
    EXPECT_EQ(now.back(), QByteArray(1, 0)) << "the copy is gone";
    now.pop_back();
    EXPECT_EQ(now, after);

    // One object that cannot go: no undo step, and it stays the current object.
    Undo::ClearUndo();
    Select({edge});
    EXPECT_EQ(MoveAndMirror::MoveAndDuplicate(20 * Mm, 0, true, &refused), 0u);
    EXPECT_EQ(refused, 1u);
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_EQ(SingleSelectedObject, edge);
    EXPECT_EQ(PurePoints(edge)[0], P(1990, 0));
}

TEST_F(MoveAndMirrorTest, MirrorLineIsTheEdgeOfTheWholeSelection)
{
    const uint32_t a = Add(otLine, {P(-30, 5), P(-20, 8)});
    const uint32_t b = Add(otLine, {P(-15, -4), P(-12, 2)});
    Select({a, b});
    // Every right edge lies left of 0: the line is the selection's own, not 0.
    EXPECT_EQ(MoveAndMirror::MirrorLine(true), P(-12, 0).x);
    EXPECT_EQ(MoveAndMirror::MirrorLine(false), P(0, -4).y);
    Kmd->Symbols->SymEditor = true;
    EXPECT_EQ(MoveAndMirror::MirrorLine(true), 0);
    Kmd->Symbols->SymEditor = false;

    // Copies mirrored about the rightmost edge lie right of what they come from.
    const uint32_t point = Add(otPoint, {P(-25, 0)});
    Kmd->GetObject(point, LMain, false);
    LMain.Ang = 450;
    LMain.DatabaseString = QStringLiteral("db\t7");
    ASSERT_TRUE(Kmd->SaveObject(point, false, false));
    Select({a, b, point});
    const std::vector<QByteArray> before = AllBytes();
    EXPECT_EQ(MoveAndMirror::Mirror(true, true), 3u);
    const std::vector<uint32_t> copies = Selected();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(PurePoints(copies[0]), (std::vector<TPoint>{P(6, 5), P(-4, 8)}));
    EXPECT_EQ(PurePoints(copies[1]), (std::vector<TPoint>{P(-9, -4), P(-12, 2)}));
    // A mirrored point keeps its angle; a mirrored copy keeps its database link.
    EXPECT_EQ(PurePoints(copies[2])[0], P(1, 0));
    EXPECT_EQ(Stored(copies[2]).Ang, 450);
    EXPECT_EQ(Stored(copies[2]).DatabaseString, QStringLiteral("db\t7"));
    Undo::MakeUndo();
    EXPECT_EQ(Live(), (std::vector<uint32_t>{a, b, point}));
    for (const uint32_t l : Live())
        EXPECT_EQ(AllBytes()[l - 1], before[l - 1]);

    // In place, about the bottom edge; Undo gives every byte back.
    Select({a, b});
    const std::vector<QByteArray> kept = AllBytes();
    EXPECT_EQ(MoveAndMirror::Mirror(false, false), 2u);
    EXPECT_EQ(PurePoints(a), (std::vector<TPoint>{P(-30, -13), P(-20, -16)}));
    Undo::MakeUndo();
    EXPECT_EQ(AllBytes(), kept);
}

namespace {

QString MirrorOracleShapelyPython()
{
    for (const QString& p : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess q;
        q.start(p, {QStringLiteral("-c"), QStringLiteral("from shapely.geometry import LinearRing")});
        if (q.waitForFinished(ZelkTest::WaitMs) && q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0)
            return p;
    }
    return QString();
}

}

TEST_F(MoveAndMirrorTest, MirroredAreasKeepOuterRingsCounterClockwiseAsShapelyJudges)
{
    const QString python = MirrorOracleShapelyPython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with shapely is not installed";
    std::vector<uint32_t> areas;
    for (int k = 0; k < 6; ++k)
        areas.push_back(Square(15 * k, 3 * k));
    // An irregular one with a curve.
    std::vector<TPoint> odd = {P(0, 40), P(8, 41), P(9, 47, Bez1Flag), P(6, 50, Bez2Flag), P(3, 52), P(-2, 46), P(0, 40)};
    areas.push_back(Add(otArea, odd));
    for (const bool mirrorX : {true, false}) {
        SCOPED_TRACE(mirrorX ? "about x2" : "about y1");
        Select(areas);
        ASSERT_EQ(MoveAndMirror::Mirror(mirrorX, true), areas.size());
        // Each line: the outer ring, then the first hole if any, as x y pairs; "|" between.
        QString input;
        for (const uint32_t l : Selected()) {
            const TZelkObject o = Stored(l);
            QString line;
            for (uint32_t i = 0; i < o.nItem; ++i) {
                if (i > 0 && o.IsHoleFlag(i))
                    line += QStringLiteral(" |");
                line += QStringLiteral(" %1 %2").arg(o.Poly[i].x & CoordinateMask).arg(o.Poly[i].y & CoordinateMask);
            }
            input += line.trimmed() + QLatin1Char('\n');
        }
        const QString script = QStringLiteral(
            "import sys\n"
            "from shapely.geometry import LinearRing\n"
            "for line in sys.stdin:\n"
            "    rings = [r.split() for r in line.split('|')]\n"
            "    out = []\n"
            "    for r in rings:\n"
            "        pts = [(float(r[i]), float(r[i + 1])) for i in range(0, len(r), 2)]\n"
            "        out.append('1' if LinearRing(pts).is_ccw else '0')\n"
            "    print(' '.join(out))\n");
        QProcess q;
        q.start(python, {QStringLiteral("-c"), script});
        ASSERT_TRUE(q.waitForStarted(ZelkTest::WaitMs));
        q.write(input.toUtf8());
        q.closeWriteChannel();
        ASSERT_TRUE(q.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(q.exitCode(), 0) << q.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(q.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(size_t(lines.size()), areas.size());
        for (int k = 0; k < lines.size(); ++k) {
            const QStringList ccw = lines[k].split(QLatin1Char(' '));
            EXPECT_EQ(ccw.front(), QStringLiteral("1")) << "outer ring of area " << k;
            for (int h = 1; h < ccw.size(); ++h)
                EXPECT_EQ(ccw[h], QStringLiteral("0")) << "hole of area " << k;
        }
        Undo::MakeUndo();
    }
}

}
