// The rubbersheeting pair and perimeter files.
#include "wholemap/MapRubbersheetingFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

#include "coords/ScaleAndCooSystem.h"
#include "document/ZelkObject.h"
#include "support/TestSupport.h"

namespace {

using MapRubbersheeting::TMapRubbersheeting;
using MapRubbersheeting::TMapRubbersheetPoint;
using MapRubbersheetingFiles::TReadFault;
using ZelkTest::Mm;

// Needs no map, only a coordinate system at 1:10,000 with offsets 600,000 / 5,200,000. Texts go
// from bytes through DecodeLines into the readers, which fill a pair list or a perimeter and
// report a fault with its line. Whether numbers are metres or millimetres is decided by the text's
// own header, not by the system.
class RubbersheetingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Cs.MapScale = 10000;
        Cs.IsRealWorldCord = true;
        Cs.RealWorldOfsX = 600000;
        Cs.RealWorldOfsY = 5200000;
        Cs.GridZone = 1000;
    }
    static TMapRubbersheetPoint Pair(TPoint a, TPoint b, bool used)
    {
        TMapRubbersheetPoint p;
        p.mapPoint = a;
        p.refPoint = b;
        p.used = used;
        return p;
    }
    // The lines of a text in millimetres: header, then the given lines.
    static QStringList MmLines(const QStringList& data)
    {
        return QStringList{QStringLiteral("No coordinate system"), QStringLiteral("mm"), QStringLiteral("1")} + data;
    }
    TScaleAndCooSystem Cs;
};

TEST_F(RubbersheetingFiles, PairsComeBackAllUsedInMetresAndMillimetres)
{
    for (const bool metres : {true, false}) {
        Cs.IsRealWorldCord = metres;
        TMapRubbersheeting rs;
        // The odd 256 and 512 units are 0.01 and 0.02 mm. That is the finest step two decimals can
        // carry in millimetres, so equality after reading back can be exact.
        rs.RefPointList = {Pair({12 * Mm, -7 * Mm}, {13 * Mm + 256, -6 * Mm}, true),
                           Pair({-150 * Mm, 80 * Mm - 512}, {-149 * Mm, 81 * Mm}, false)};
        const QByteArray text = MapRubbersheetingFiles::PointsText(Cs, rs);
        const QStringList lines = MapRubbersheetingFiles::DecodeLines(text);
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[1], metres ? QStringLiteral("m") : QStringLiteral("mm"));
        EXPECT_EQ(lines[2], QStringLiteral("1"));
        EXPECT_TRUE(text.endsWith("\r\n"));
        // Five line ends for five lines: the last one is terminated too, and DecodeLines makes no
        // empty sixth line of it.
        EXPECT_EQ(text.count("\r\n"), 5);
        if (!metres) {
            // 80 mm less 512 units is 79.98. The 0 says the pair is not used. The last field is
            // the distance between the two points: 1 mm by 1.02 mm gives 1.43.
            EXPECT_EQ(lines[4], QStringLiteral("-150.00;79.98;-149.00;81.00;0;1.43"));
        }
        TMapRubbersheeting back;
        back.RefPointList.push_back(Pair({1, 1}, {2, 2}, false));   // reading appends
        EXPECT_FALSE(MapRubbersheetingFiles::ReadPointLines(Cs, lines, back).Failed);
        ASSERT_EQ(back.RefPointList.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            // Index i + 1, because the pair put in beforehand keeps its place at the front.
            EXPECT_EQ(back.RefPointList[i + 1].mapPoint, rs.RefPointList[i].mapPoint) << metres;
            EXPECT_EQ(back.RefPointList[i + 1].refPoint, rs.RefPointList[i].refPoint) << metres;
            // The written mark is not taken over: the second pair was saved as unused and comes
            // back used.
            EXPECT_TRUE(back.RefPointList[i + 1].used);
        }
    }
}

TEST_F(RubbersheetingFiles, SeparatorsAndDecimalMarks)
{
    // A comma can be a decimal mark or a separator. With semicolons between the fields it is the
    // decimal mark, and in a line that also has points it separates. "100,200,300,400" alone gives
    // no pair, yet the same line gives one when a line with points comes before it. Lines that
    // give no pair are not a fault.
    const struct {
        QStringList Lines;
        size_t Pairs;
        double FirstX;   // mm
    } rows[] = {
        {{QStringLiteral("1,50;2,50;3,50;4,50")}, 1, 1.5},
        {{QStringLiteral("1.50,2.50,3.50,4.50")}, 1, 1.5},
        {{QStringLiteral("1.5\t2.5\t3.5\t4.5")}, 1, 1.5},
        {{QStringLiteral("100,200,300,400")}, 0, 0},
        {{QStringLiteral("1.50,2.50,3.50,4.50"), QStringLiteral("100,200,300,400")}, 2, 1.5},
        {{QStringLiteral("1;2;3;4")}, 0, 0},                        // ten characters or fewer
        {{QStringLiteral("1.00;;2.00;3.00;4.00")}, 1, 1},           // empty pieces dropped
        {{QStringLiteral("1.00;2.00;3.00;")}, 1, 1},                // the empty piece after the last separator is 0
    };
    for (const auto& r : rows) {
        TMapRubbersheeting rs;
        EXPECT_FALSE(MapRubbersheetingFiles::ReadPointLines(Cs, MmLines(r.Lines), rs).Failed);
        // Stops the test on a wrong count, since the next step reads the first pair.
        ASSERT_EQ(rs.RefPointList.size(), r.Pairs) << r.Lines.join(QLatin1Char('|')).toStdString();
        if (r.Pairs) {
            EXPECT_EQ(rs.RefPointList[0].mapPoint.x, int32_t(r.FirstX * Mm));
        }
    }
}

TEST_F(RubbersheetingFiles, FactorAfterTheMmLineAndMetresWithoutIt)
{
    TMapRubbersheeting rs;
    // The unit is recognised in capitals as well, and the factor multiplies each number: 1.00
    // becomes 2 mm.
    const QStringList lines{QStringLiteral("grid"), QStringLiteral("MM"), QStringLiteral("2"),
                            QStringLiteral("1.00;2.00;3.00;4.00")};
    EXPECT_FALSE(MapRubbersheetingFiles::ReadPointLines(Cs, lines, rs).Failed);
    ASSERT_EQ(rs.RefPointList.size(), 1u);
    EXPECT_EQ(rs.RefPointList[0].mapPoint, (TPoint{2 * Mm, 4 * Mm}));
    EXPECT_EQ(rs.RefPointList[0].refPoint, (TPoint{6 * Mm, 8 * Mm}));
    // Without the unit line the numbers are metres in the world: 10 m at 1:10,000 is 1 mm.
    TMapRubbersheeting world;
    // 600,010 less the offset 600,000 is 10 m, and 5,200,020 less 5,200,000 is 20 m, so the map
    // point is at 1 and 2 mm.
    const QStringList metres{QStringLiteral("600010.00;5200020.00;600000.00;5200000.00")};
    EXPECT_FALSE(MapRubbersheetingFiles::ReadPointLines(Cs, metres, world).Failed);
    ASSERT_EQ(world.RefPointList.size(), 1u);
    EXPECT_EQ(world.RefPointList[0].mapPoint, (TPoint{1 * Mm, 2 * Mm}));
}

TEST_F(RubbersheetingFiles, PerimeterLinesReadSkippedOrRefused)
{
    TMapRubbersheeting rs;
    // Nine characters are a vertex, three are skipped, three fields stop the reading.
    const QStringList lines = MmLines({QStringLiteral("12.00;13.00"), QStringLiteral("1;2"), QStringLiteral("4.00;5.00"),
                                       QStringLiteral("1.00;2.00;3.00"), QStringLiteral("16.00;17.00")});
    const TReadFault fault = MapRubbersheetingFiles::ReadPerimeterLines(Cs, lines, rs);
    EXPECT_TRUE(fault.Failed);
    EXPECT_TRUE(fault.FieldCount);
    // Three header lines and the fourth data line. The skipped "1;2" counts, so the number fits
    // what a text editor shows.
    EXPECT_EQ(fault.Line, 7);
    EXPECT_EQ(fault.Text, QStringLiteral("1.00;2.00;3.00"));
    // Vertices read before the fault are kept, and the good line after it is not read.
    ASSERT_EQ(rs.PerimeterCount(), 2u);
    EXPECT_EQ(rs.Perimeter().Poly[0], (TPoint{12 * Mm, 13 * Mm}));
    EXPECT_EQ(rs.Perimeter().Poly[1], (TPoint{4 * Mm, 5 * Mm}));
    // Written and read back.
    Cs.IsRealWorldCord = false;
    TMapRubbersheeting back;
    // Written in millimetres this time, a full pass from perimeter to text to lines and back.
    EXPECT_FALSE(MapRubbersheetingFiles::ReadPerimeterLines(
                     Cs, MapRubbersheetingFiles::DecodeLines(MapRubbersheetingFiles::PerimeterText(Cs, rs)), back)
                     .Failed);
    ASSERT_EQ(back.PerimeterCount(), 2u);
    EXPECT_EQ(back.Perimeter().Poly[1], rs.Perimeter().Poly[1]);
}

TEST_F(RubbersheetingFiles, ABadNumberStopsTheReadingAndKeepsWhatCameBefore)
{
    TMapRubbersheeting rs;
    const TReadFault fault = MapRubbersheetingFiles::ReadPointLines(
        Cs, MmLines({QStringLiteral("1.00;2.00;3.00;4.00"), QStringLiteral("5.00;x7;8.00;9.00"),
                     QStringLiteral("1.00;2.00;3.00;4.00")}),
        rs);
    EXPECT_TRUE(fault.Failed);
    // Separates the two kinds of fault: here the number of fields is right and one piece cannot be
    // read, which Piece then names.
    EXPECT_FALSE(fault.FieldCount);
    EXPECT_EQ(fault.Line, 5);
    EXPECT_EQ(fault.Piece, QStringLiteral("x7"));
    EXPECT_EQ(rs.RefPointList.size(), 1u);   // no half pair
    const TReadFault factor = MapRubbersheetingFiles::ReadPointLines(
        Cs, {QStringLiteral("g"), QStringLiteral("mm"), QStringLiteral("two")}, rs);
    EXPECT_TRUE(factor.Failed);
    EXPECT_EQ(factor.Line, 3);
    // A point beyond the drawing area, in millimetres or in metres, is refused too.
    for (const QStringList& lines :
         {MmLines({QStringLiteral("1.00;2.00;2000.01;4.00")}), QStringList{QStringLiteral("1e30;2.00;3.00;4.00")}}) {
        // 2000.01 mm is just past the limit of 2,000 mm. 1e30 has no header and counts as metres;
        // it would not fit a 32-bit coordinate, so it has to be refused, not wrapped into some
        // valid point.
        TMapRubbersheeting far;
        const TReadFault out = MapRubbersheetingFiles::ReadPointLines(Cs, lines, far);
        EXPECT_TRUE(out.OutOfArea);
        EXPECT_TRUE(far.RefPointList.empty());
    }
    TMapRubbersheeting perimeter;
    // The limit holds on the negative side and for the perimeter too, and the refused vertex is
    // not added.
    EXPECT_TRUE(MapRubbersheetingFiles::ReadPerimeterLines(Cs, MmLines({QStringLiteral("-2500.00;0.00")}), perimeter)
                    .OutOfArea);
    EXPECT_EQ(perimeter.PerimeterCount(), 0u);
}

TEST_F(RubbersheetingFiles, EncodingsByByteOrderMarkUtf8AndLatin1)
{
    const QString name = QStringLiteral("Z\u00fcrich  1903");
    // With this flag the encoder puts the byte order mark in front of the first text it converts.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // Without a mark the bytes have to tell the encoding. In Latin-1 the u with umlaut is the
    // single byte FC, which can't occur in UTF-8, so the first row is recognised by failing as
    // UTF-8. The second row also has bare line feeds and no line end after its last line.
    const struct {
        QByteArray Bytes;
    } rows[] = {
        {name.toLatin1() + "\r\nmm\r\n1\r\n1.00;2.00;3.00;4.00\r\n"},
        {name.toUtf8() + "\nmm\n1\n1.00;2.00;3.00;4.00"},
        {"\xEF\xBB\xBF" + name.toUtf8() + "\r\nmm\r\n1\r\n1.00;2.00;3.00;4.00\r\n"},
        {QByteArray(utf16(name + QStringLiteral("\r\nmm\r\n1\r\n1.00;2.00;3.00;4.00\r\n")))},
    };
    for (const auto& r : rows) {
        const QStringList lines = MapRubbersheetingFiles::DecodeLines(r.Bytes);
        ASSERT_EQ(lines.size(), 4);
        // The name must match exactly: no byte order mark left in front, and both spaces kept.
        EXPECT_EQ(lines[0], name);
        TMapRubbersheeting rs;
        EXPECT_FALSE(MapRubbersheetingFiles::ReadPointLines(Cs, lines, rs).Failed);
        EXPECT_EQ(rs.RefPointList.size(), 1u);
    }
}

TEST_F(RubbersheetingFiles, NoDocumentReadsAndWritesNothing)
{
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("pairs.txt"));
    TMapRubbersheeting rs;
    EXPECT_FALSE(MapRubbersheetingFiles::SaveRubbersheetingPoints(nullptr, rs, file));
    // A refused save must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(MapRubbersheetingFiles::LoadRubbersheetingPoints(nullptr, rs, file));
    EXPECT_FALSE(MapRubbersheetingFiles::LoadRubbersheetingPerimeter(nullptr, rs, file));
}

}
