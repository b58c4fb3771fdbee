// Neighbouring tiles' shared borders become the mean of the values that meet
// there, halves to even; cells without height neither count nor stay empty.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "terrain/DemMatchingKmdDemTiles.h"
#include "DemTileFixture.h"

namespace {

using ZelkTest::FileBytes;
using ZelkTest::ReadDemTile;
using ZelkTest::WriteDemTile;

// 11 x 11 nodes at 1 m, north-west node at (west, north) metres.
bool MatchTile(const QString& path, double west, double north, uint32_t inside, uint32_t border)
{
    return WriteDemTile(path, west, north, 1, 11, 11, [&](int32_t r, int32_t c) {
        return r == 0 || c == 0 || r == 10 || c == 10 ? border : inside;
    });
}

uint32_t MatchedAt(const QString& path, int32_t r, int32_t c)
{
    TDem dem;
    return ReadDemTile(path, dem) ? dem.At(r, c) : 0xFFFFFFFFu;
}

class DemMatchTiles : public ZelkTest::DemTileTest {};

TEST_F(DemMatchTiles, SharedColumnsTakeTheMeanRoundedHalfToEven)
{
    struct Case {
        uint32_t west, east, expected;
    };
    const Case cases[] = {{100000, 101000, 100500}, {100000, 100001, 100000}, {100001, 100002, 100002},
                          {0, 100700, 100700}, {100300, 0, 100300}};
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    const QString a = in + QStringLiteral("/a.kmdDem"), b = in + QStringLiteral("/b.kmdDem");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.west << " and " << c.east);
        ASSERT_TRUE(MatchTile(a, 600000, 200010, 90000, c.west));
        ASSERT_TRUE(MatchTile(b, 600010, 200010, 90000, c.east));
        const QByteArray before = FileBytes(a) + FileBytes(b);
        ASSERT_TRUE(DemMatchingKmdDemTiles::Command(in, out));
        // Each tile read the unmatched inputs, which stay as they were.
        EXPECT_EQ(FileBytes(a) + FileBytes(b), before);
        EXPECT_EQ(MatchedAt(out + QStringLiteral("/a.kmdDem"), 5, 10), c.expected);
        EXPECT_EQ(MatchedAt(out + QStringLiteral("/b.kmdDem"), 5, 0), c.expected);
        // Away from the shared column nothing changes.
        EXPECT_EQ(MatchedAt(out + QStringLiteral("/a.kmdDem"), 5, 0), c.west);
        EXPECT_EQ(MatchedAt(out + QStringLiteral("/a.kmdDem"), 5, 5), 90000u);
    }
}

TEST_F(DemMatchTiles, ACornerOfAGridOfTilesIsTheMeanOfFour)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    // North-west, north-east, south-west, south-east; borders 1,000 .. 1,003 m.
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/nw.kmdDem"), 600000, 200020, 90000, 100000));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/ne.kmdDem"), 600010, 200020, 90000, 100100));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/sw.kmdDem"), 600000, 200010, 90000, 100200));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/se.kmdDem"), 600010, 200010, 90000, 100300));
    ASSERT_TRUE(DemMatchingKmdDemTiles::Command(in + QLatin1Char('/'), out));
    // (1000 + 1001 + 1002 + 1003) / 4 = 1001.5 m: halves to even.
    EXPECT_EQ(MatchedAt(out + QStringLiteral("/se.kmdDem"), 0, 0), 100150u);
    EXPECT_EQ(MatchedAt(out + QStringLiteral("/nw.kmdDem"), 10, 10), 100150u);
    // An edge cell between two tiles only.
    EXPECT_EQ(MatchedAt(out + QStringLiteral("/se.kmdDem"), 0, 5), 100200u);
    EXPECT_EQ(MatchedAt(out + QStringLiteral("/se.kmdDem"), 5, 0), 100250u);
}

TEST_F(DemMatchTiles, InPlaceLaterTilesSeeTheBordersMatchedBefore)
{
    const QString in = Sub(QStringLiteral("in"));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/a.kmdDem"), 600000, 200010, 90000, 100000));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/b.kmdDem"), 600010, 200010, 90000, 101000));
    ASSERT_TRUE(DemMatchingKmdDemTiles::Command(in, QString()));
    EXPECT_EQ(MatchedAt(in + QStringLiteral("/a.kmdDem"), 5, 10), 100500u);
    // b meets a's matched 1,005 m, not its 1,000 m.
    EXPECT_EQ(MatchedAt(in + QStringLiteral("/b.kmdDem"), 5, 0), 100750u);
}

TEST_F(DemMatchTiles, ANeighbourCutShortIsNotReadAndTheRunFails)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    const QString a = in + QStringLiteral("/a.kmdDem"), b = in + QStringLiteral("/b.kmdDem");
    ASSERT_TRUE(MatchTile(a, 600000, 200010, 90000, 100000));
    ASSERT_TRUE(MatchTile(b, 600010, 200010, 90000, 101000));
    TKmdDemIndexArray index;
    ASSERT_TRUE(Dem::CreateKmdDemIndexList({a, b}, index));
    QFile cut(b);
    ASSERT_TRUE(cut.resize(52 + 4 * 11 * 5));
    EXPECT_FALSE(DemMatchingKmdDemTiles::MatchDemFiles(index, out));
    EXPECT_EQ(MatchedAt(out + QStringLiteral("/a.kmdDem"), 5, 10), 100000u);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/b.kmdDem")));
    ZelkTest::ResetBoxes();

    // A folder without version-12 models writes nothing.
    const QString empty = Sub(QStringLiteral("none")), none = Sub(QStringLiteral("none-out"));
    QFile junk(empty + QStringLiteral("/x.kmdDem"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(60, 'x'));
    junk.close();
    EXPECT_TRUE(DemMatchingKmdDemTiles::Command(empty, none));
    EXPECT_TRUE(QDir(none).isEmpty());
}

}  // namespace

namespace {

// A neighbour shifted along the edge meets only the rows they share; tiles
// cut from one raster to different sizes are all brought to the largest.
TEST_F(DemMatchTiles, ShiftedNeighboursMeetOnTheirSharedRowsAndSmallerCutsAreResized)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/a.kmdDem"), 600000, 200010, 90000, 100000));
    // 5 m further north: its rows 5 .. 10 lie beside a's rows 0 .. 5.
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/b.kmdDem"), 600010, 200015, 90000, 101000));
    ASSERT_TRUE(DemMatchingKmdDemTiles::Command(in, out));
    const QString a = out + QStringLiteral("/a.kmdDem"), b = out + QStringLiteral("/b.kmdDem");
    EXPECT_EQ(MatchedAt(a, 0, 10), 100500u);
    EXPECT_EQ(MatchedAt(a, 5, 10), 100500u);
    EXPECT_EQ(MatchedAt(a, 6, 10), 100000u);
    EXPECT_EQ(MatchedAt(b, 4, 0), 101000u);
    EXPECT_EQ(MatchedAt(b, 5, 0), 100500u);
    EXPECT_EQ(MatchedAt(b, 10, 0), 100500u);

    const QString cuts = Sub(QStringLiteral("cuts")), resized = Sub(QStringLiteral("resized"));
    ASSERT_TRUE(MatchTile(cuts + QStringLiteral("/a.kmdDem"), 600000, 200010, 90000, 100000));
    ASSERT_TRUE(WriteDemTile(cuts + QStringLiteral("/b.kmdDem"), 600000, 200010, 1, 6, 11,
                             [](int32_t, int32_t) { return 80000u; }));
    ASSERT_TRUE(DemMatchingKmdDemTiles::Command(cuts, resized));
    TDem r;
    ASSERT_TRUE(ReadDemTile(resized + QStringLiteral("/b.kmdDem"), r));
    EXPECT_EQ(r.Columns(), 11);
    EXPECT_EQ(r.Rows(), 11);
    EXPECT_EQ(r.Header.EastingMin100, 60000000);
    EXPECT_EQ(r.At(3, 5), 80000u);
    EXPECT_EQ(r.At(3, 6), 0u);
}

}  // namespace

// A matched tile the disk refuses (a folder stands where it goes; a full disk
// acts alike) is named with the system's reason in an ordinary box.
TEST_F(DemMatchTiles, ATileTheDiskRefusesIsNamedWithItsReason)
{
    const QString in = Sub(QStringLiteral("in")), out = Sub(QStringLiteral("out"));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/a.kmdDem"), 600000, 200010, 90000, 100000));
    ASSERT_TRUE(MatchTile(in + QStringLiteral("/b.kmdDem"), 600010, 200010, 90000, 101000));
    const QString taken = out + QStringLiteral("/a.kmdDem");
    ASSERT_TRUE(QDir().mkpath(taken));
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(DemMatchingKmdDemTiles::Command(in, out));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_FALSE(text.contains(QLatin1String("Internal error"))) << text.toStdString();
    EXPECT_TRUE(text.contains(taken)) << text.toStdString();
    EXPECT_FALSE(text.section(taken, 1).section(QStringLiteral("\r\n"), 1).trimmed().isEmpty()) << text.toStdString();
}
