// The GPS file readers: GPX items and their lines, NMEA positions of any
// talker with the no-fix and checksum mends, sketch-app logs and their
// track rule, and hostile files: one report naming the file, what came
// before kept.
#include <gtest/gtest.h>

#include <cmath>
#include <sqlite3.h>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>

#include "GpsImportFixture.h"
#include "devices/GpsRealTime.h"
#include "support/TestSupport.h"

using namespace GpsImportTest;
using GpsImportFromFile::TListLine;

namespace {

// Takes the body without "$" and "*" and adds the right checksum and line end. Tests that need a
// damaged sentence cut the result with left() or chopped(), or write the sentence out by hand.
QByteArray SentenceOf(const QByteArray& body) {
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Adds to the map fixture a writer for SQLite logs and a short way to a listed track. The readers
// append to the one global list, which the tests then inspect through List(), Lines() and
// TrackAt().
class GpsFileReaders : public TGpsImportFixture {
protected:
    // A sketch-app log: rows of (trackId or nothing, latitude, longitude).
    QString Log(const QString& name, const char* table, const char* columns,
                const std::vector<std::vector<QString>>& rows) {
        const QString file = Folder.File(name);
        sqlite3* db = nullptr;
        // sqlite3_open creates the file if it is missing. The name must be new for each log, since
        // creating the same table twice fails.
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        auto exec = [db](const QByteArray& sql) {
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
            // Freeing null is allowed, so the call needs no check after a success.
            sqlite3_free(error);
        };
        // Without a journal and without waiting for the disk the small logs are written quickly
        // and no journal file is left beside them.
        exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
        // The additional speed column is one the log reader has to pass over, so it has to find
        // its columns by name.
        exec(QByteArray("CREATE TABLE ") + table + " (" + columns + ", speed REAL)");
        for (const auto& row : rows) {
            QByteArray values;
            // Values are quoted but not escaped, so they must not contain an apostrophe. A row 1,
            // 47.280000, 8.5 becomes ('1','47.280000','8.5', 1.5), and an INTEGER column turns the
            // quoted 1 into a number.
            for (const QString& v : row)
                values += (values.isEmpty() ? "'" : ",'") + v.toUtf8() + "'";
            exec(QByteArray("INSERT INTO ") + table + " VALUES (" + values + ", 1.5)");
        }
        // Closing comes before the return, so the reader gets a finished file that nobody else
        // holds open.
        sqlite3_close(db);
        return file;
    }
    // The index must be that of a track or route line, because the Track pointer is followed
    // unchecked.
    const TTrack& TrackAt(int i) { return *List().DataLB.at(size_t(i)).Track; }
};

TEST_F(GpsFileReaders, GpxItemsAndTheirLines) {
    // The sample mixes good items with ones to be dropped: a latitude that is no number, a height
    // that is no number, a route point without longitude, and a waypoint inside extensions.
    const QString file = Write(QStringLiteral("walk.gpx"), R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="some logger" xmlns="http://www.topografix.com/GPX/1/1">
  <metadata><name>ISOM 2017</name></metadata>
  <wpt lat="47.29" lon="8.51"/>
  <wpt lat="47.30" lon="8.52"><name> Gate
 east </name><sym>Waypoint</sym><ele>412.5</ele></wpt>
  <wpt lat="47.31" lon="8.53"><name>Spring</name><sym>Flag, Blue</sym><cmt>x</cmt><desc>not read</desc></wpt>
  <wpt lat="forty" lon="8.53"><name>Bad</name></wpt>
  <wpt lat="47.31" lon="8.53"><name>Bad height</name><ele>high</ele></wpt>
  <rte><name>Loop</name><rtept lat="-33.9" lon="18.4"/><rtept lat="0" lon="0"/><rtept lat="47.3"/></rte>
  <trk><name>Run</name><sym>101.0</sym>
    <trkseg><trkpt lat="47.28" lon="8.50"/><trkpt lat="47.281" lon="8.50"/><trkpt lat="47.282" lon="8.50"/></trkseg>
    <trkseg><trkpt lat="47.283" lon="8.50"><ele>9</ele></trkpt><trkpt lat="47.284" lon="8.50"/><trkpt lat="47.285" lon="8.50"/></trkseg>
  </trk>
  <trk><trkseg/></trk>
  <extensions><wpt lat="1" lon="1"/></extensions>
</gpx>)");
    List().LoadGpxFile(file);
    // Single items with bad values are dropped silently; they are no reason for a report.
    EXPECT_EQ(Boxes(), 0);
    // An item without a name falls back on the file's name for a waypoint and on "GPS track" for a
    // track. The symbol name "Waypoint" is not shown while "Flag, Blue" is, and a track without
    // points is still listed.
    const QStringList expected = {
        QStringLiteral("GPS waypoint: walk.gpx"),
        QStringLiteral("GPS waypoint: Gate\r\n east "),
        QStringLiteral("GPS waypoint: Spring Flag, Blue   x"),
        QStringLiteral("GPS route: Loop "),
        QStringLiteral("GPS track: Run "),
        QStringLiteral("GPS track: GPS track "),
    };
    EXPECT_EQ(Lines(), expected);
    const auto& l = List().DataLB;
    ASSERT_EQ(l.size(), expected.size());
    for (const TListLine& line : l)
        EXPECT_TRUE(line.Selected);
    EXPECT_EQ(List().Creator, QStringLiteral("some logger"));
    EXPECT_TRUE(List().OribookletIofSpecification.isEmpty()) << "the metadata is read for the field app only";
    EXPECT_DOUBLE_EQ(l[1].WayPoint->Height, 412.5);
    EXPECT_TRUE(l[1].WayPoint->Description.isEmpty());
    // Blanks around the name are trimmed, but those inside stay, and the single line feed becomes
    // CR LF.
    EXPECT_EQ(l[1].WayPoint->Ident, QStringLiteral("Gate\r\n east"));
    ASSERT_EQ(l[3].Track->Points.size(), 1u) << "(0, 0) and a point without lon are dropped";
    EXPECT_DOUBLE_EQ(l[3].Track->Points[0].Lat, -33.9);
    // The two segments hold three points each, and 3 + 3 = 6.
    EXPECT_EQ(l[4].Track->Points.size(), 6u) << "both segments in one track";
    EXPECT_EQ(l[4].Track->Symbol, 0) << "sym of a track is the field app's only";
    EXPECT_FALSE(List().IsOribookletCreatorWithSymNode());
    // The grid position is there from the start.
    EXPECT_NEAR(l[0].WayPoint->X, 462949.5, 0.1);
    // X and Y are grid metres, not map units: the waypoint lies 149.5 m east and 508 m north of
    // the origin E0, N0.
    EXPECT_NEAR(l[0].WayPoint->Y, 5237508.0, 0.1);
}

// The creator attribute decides how the rest is read. With this one, sym is taken as a symbol
// number, and desc and the metadata name are kept, all of which the reader ignores in the previous
// test's file.
TEST_F(GpsFileReaders, TheFieldAppsFileCarriesSymbolNumbers) {
    const QString file = Write(QStringLiteral("booklet.gpx"), R"(<gpx creator="OriBOOKLET">
  <metadata><name>ISOM 2017-2</name></metadata>
  <wpt lat="47.29" lon="8.51"><name>Boulder</name><sym>101.0</sym><desc>big</desc></wpt>
  <trk><name>Path</name><sym>505.1</sym><desc>small</desc><trkseg><trkpt lat="47.28" lon="8.50"/></trkseg></trk>
</gpx>)");
    List().LoadGpxFile(file);
    ASSERT_EQ(List().DataLB.size(), 2u);
    EXPECT_EQ(List().DataLB[0].WayPoint->Symbol, 101000);
    EXPECT_EQ(List().DataLB[0].WayPoint->Description, QStringLiteral("big"));
    // The number is turned into thousandths: 505.1 becomes 505100.
    EXPECT_EQ(List().DataLB[1].Track->Symbol, 505100);
    EXPECT_EQ(List().DataLB[1].Track->Description, QStringLiteral("small"));
    EXPECT_EQ(List().OribookletIofSpecification, QStringLiteral("ISOM 2017-2"));
    EXPECT_TRUE(List().IsOribookletCreatorWithSymNode());
}

TEST_F(GpsFileReaders, NmeaPositionsOfAnyTalkerWithAFix) {
    // The log starts with a UTF-8 byte order mark, which must not spoil the first sentence. GN in
    // place of GP shows that the talker does not matter.
    QByteArray log = "\xEF\xBB\xBF" + SentenceOf("GNRMC,081836,A,4807.038,N,01131.000,E,0.0,0.0,181226,,,A");
    log += SentenceOf("GPGGA,081837,4717.112,N,00830.500,E,1,08,0.9,400.0,M,47.0,M,,");
    log += SentenceOf("GPGGA,081838,4717.112,N,00830.500,E,0,00,,,M,,M,,");      // no fix
    log += SentenceOf("GPGGA,081839,,,,,1,08,0.9,400.0,M,47.0,M,,");              // empty fields
    log += SentenceOf("GPRMC,081840,V,4717.112,N,00830.500,E,0.0,0.0,181226,,,N"); // void
    log += "$GPGGA,081841,4717.112,N,00830.500,E,1,08,0.9,400.0,M,47.0,M,,*00\r\n";   // wrong checksum
    // A sound sentence of a kind that carries no position is passed over and not counted as
    // skipped.
    log += SentenceOf("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00");
    log += SentenceOf("GPGGA,081842,3354.000,S,01824.000,W,2,08,0.9,10.0,M,47.0,M,,");
    log += "not a sentence at all\n";
    log += SentenceOf("GPGGA,081844,14717.112,N,00830.500,E,1,08,0.9,4.0,M,47.0,M,,");  // 147 degrees north
    log += SentenceOf("GNRMC,081845,A,4807.038,S,18100.000,W,0.0,0.0,181226,,,A");      // 181 degrees west
    log += "$GPGGA,081846,4717.112,N,008\r\n";                                         // cut short
    // The first 30 characters of a sentence run straight into the next one, so both form a single
    // line and count as one skipped line.
    log += SentenceOf("GPGGA,081847,4717.112,N,00830.500,E,1,08,0.9,400.0,M,47.0,M,,").left(30) +
           SentenceOf("GPGSV,3,2,11,07,03,111,00");                                  // line end lost
    // chopped(2) takes off CR LF, so the last sentence ends with the file and must still be read.
    log += SentenceOf("GPRMC,081843,A,4717.112,N,00830.500,E,0.0,0.0,181226,,,A").chopped(2);   // no line end
    const QString file = Write(QStringLiteral("ride.NMEA"), log);
    List().LoadNmeaFile(file);
    // Wrong checksum, junk, two positions that cannot be, two sentences cut short: told once.
    EXPECT_EQ(List().SkippedSentences, 6);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(BoxText().contains(QStringLiteral("6 lines were skipped"))) << BoxText().toStdString();
    EXPECT_TRUE(BoxText().contains(QStringLiteral("ride.NMEA")));
    ASSERT_EQ(Lines(), QStringList{QStringLiteral("nmea log track: ride.NMEA")});
    const TTrack& t = TrackAt(0);
    EXPECT_EQ(t.Name, QStringLiteral("ride.NMEA"));
    // The four points are those timed 081836, 081837, 081842 and 081843, in file order.
    ASSERT_EQ(t.Points.size(), 4u);
    // 4807.038 is 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173.
    EXPECT_NEAR(t.Points[0].Lat, 48.1173, 1e-9);
    EXPECT_NEAR(t.Points[0].Long, 11.516667, 1e-6);
    EXPECT_NEAR(t.Points[1].Lat, 47.2852, 1e-9);
    // 3354.000 is 33 degrees and 54 minutes, so 33.9, and S makes it negative. W does the same for
    // the longitude.
    EXPECT_DOUBLE_EQ(t.Points[2].Lat, -33.9);
    EXPECT_DOUBLE_EQ(t.Points[2].Long, -18.4);
    // The sentence says 400.0 m, yet the height stays 0: the altitude is not taken over from the
    // log.
    EXPECT_DOUBLE_EQ(t.Points[1].Height, 0);
}

// An empty log, and one whose fixes are all void, are still listed, and say
// why no position came in.
TEST_F(GpsFileReaders, AnEmptyLogIsStillListed) {
    const QByteArray voids = SentenceOf("GPRMC,081840,V,4717.112,N,00830.500,E,0.0,0.0,181226,,,N") +
                             SentenceOf("GPGGA,081838,4717.112,N,00830.500,E,0,00,,,M,,M,,") +
                             SentenceOf("GPRMC,081841,V,,,,,0.0,0.0,181226,,,N");
    struct Case { const char* name; QByteArray bytes; const char* says; };
    const Case cases[] = {{"empty.nmea", QByteArray(), "is empty"},
                          {"void.nmea", voids, "None of its 3 lines gives a position"}};
    // The list is not cleared between the cases, so each load must add exactly one line, and the
    // newest track is at listed - 1.
    size_t listed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelkTest::ResetBoxes();
        List().LoadNmeaFile(Write(QString::fromLatin1(c.name), c.bytes));
        ASSERT_EQ(List().DataLB.size(), ++listed);
        EXPECT_TRUE(TrackAt(int(listed - 1)).Points.empty());
        ASSERT_EQ(Boxes(), 1);
        EXPECT_TRUE(BoxText().contains(QLatin1String(c.says)) && BoxText().contains(QLatin1String(c.name)))
            << BoxText().toStdString();
    }
}

// The grid positions agree with PROJ's (WGS84 to UTM 32N), local offset included.
TEST_F(GpsFileReaders, PositionsAgreeWithProj) {
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    // The converter is an outside program, so the test is skipped where it is missing and does not
    // fail.
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs is not installed";
    // Two different offsets, one of them negative, would reveal swapped axes or a wrong sign. The
    // program knows nothing of them, so they are added to its results below.
    Kmd->ScaleCs->RealWorldLocalOfsX = 100;
    Kmd->ScaleCs->RealWorldLocalOfsY = -200;
    List().LoadNmeaFile(Write(QStringLiteral("p.nmea"),
                              SentenceOf("GPGGA,1,4717.112,N,00830.500,E,1,08,0.9,4.0,M,47.0,M,,") +
                                  SentenceOf("GPGGA,2,4810.000,N,01100.000,E,1,08,0.9,4.0,M,47.0,M,,")));
    ASSERT_EQ(TrackAt(0).Points.size(), 2u);
    QProcess p;
    // EPSG:4326 has latitude first, which is why the points are written as latitude, then
    // longitude. The output comes as easting, then northing.
    p.start(cs2cs, {QStringLiteral("EPSG:4326"), QStringLiteral("EPSG:32632"), QStringLiteral("-f"), QStringLiteral("%.4f")});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    for (const TTrackPoint& q : TrackAt(0).Points)
        p.write(QByteArray::number(q.Lat, 'f', 10) + " " + QByteArray::number(q.Long, 'f', 10) + "\n");
    // The program reads until its input ends. Without closing the channel it would keep waiting,
    // and so would the next line, up to its time limit.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(out.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // simplified() turns tabs and repeated blanks into single blanks. There may be a third
        // value, the height, so at least two are asked for.
        const QList<QByteArray> v = out[i].simplified().split(' ');
        ASSERT_GE(v.size(), 2);
        EXPECT_NEAR(TrackAt(0).Points[size_t(i)].X, v[0].toDouble() + 100, 0.01);
        EXPECT_NEAR(TrackAt(0).Points[size_t(i)].Y, v[1].toDouble() - 200, 0.01);
    }
}

// GPSBabel writes a track of CSV rows as GPX and as NMEA: the readers give
// back the rows' positions; a row without a fix becomes sentences without
// one (RMC "V", GGA quality 0), which the NMEA reader leaves out.
TEST_F(GpsFileReaders, WhatGpsbabelWritesReadsBack) {
    const QString babel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (babel.isEmpty())
        GTEST_SKIP() << "gpsbabel is not installed";
    struct Row { double lat, lon; bool fix; };
    const Row rows[] = {{47.2900, 8.5100, true}, {47.2913, 8.5117, true}, {47.2925, 8.5120, false},
                        {-33.9000, -18.4000, true}};
    // The header names the columns for the converter. The rows are one second apart, from 08:00:10
    // on, so each has its own time.
    QByteArray csv = "lat,lon,alt,date,time,fix,sat,hdop\n";
    int second = 0;
    for (const Row& r : rows)
        csv += QByteArray::number(r.lat, 'f', 4) + "," + QByteArray::number(r.lon, 'f', 4) + ",410,2026/12/19,08:00:" +
               QByteArray::number(10 + second++) + "," + (r.fix ? "3d,8,0.9" : "none,0,0") + "\n";
    const QString source = Write(QStringLiteral("track.csv"), csv);
    for (const char* format : {"gpx", "nmea"}) {
        QProcess p;
        p.start(babel, {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("unicsv"), QStringLiteral("-f"), source,
                        QStringLiteral("-o"), QString::fromLatin1(format), QStringLiteral("-F"),
                        Folder.File(QStringLiteral("track.") + QString::fromLatin1(format))});
        // Both formats are made from the same rows, and a failed conversion stops the test with
        // the program's own error text.
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    List().LoadGpxFile(Folder.File(QStringLiteral("track.gpx")));
    List().LoadNmeaFile(Folder.File(QStringLiteral("track.nmea")));
    EXPECT_EQ(Boxes(), 0);
    ASSERT_EQ(List().DataLB.size(), 2u);
    const TTrack& gpx = TrackAt(0);
    // All four rows come back from the GPX file, the one without a fix included, as that reader
    // does not leave it out.
    ASSERT_EQ(gpx.Points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(gpx.Points[i].Lat, rows[i].lat, 1e-9);
        EXPECT_NEAR(gpx.Points[i].Long, rows[i].lon, 1e-9);
    }
    const TTrack& nmea = TrackAt(1);
    // Three of the four rows have a fix, so the NMEA track should hold 2 * 3 = 6 points.
    std::vector<const Row*> fixed;
    for (const Row& r : rows)
        if (r.fix)
            fixed.push_back(&r);
    ASSERT_EQ(nmea.Points.size(), 2 * fixed.size()) << "an RMC and a GGA for each row with a fix";
    for (size_t i = 0; i < nmea.Points.size(); ++i) {
        // Minutes with three decimals: within 1e-5 degrees.
        EXPECT_NEAR(nmea.Points[i].Lat, fixed[i / 2]->lat, 1e-5);
        // Each row gives two neighbouring points, so i / 2 finds it: points 0 and 1 belong to the
        // first row, 2 and 3 to the second. Rounding to 0.001 minutes is off by at most 0.0005 /
        // 60, about 0.0000083 degrees, which fits the tolerance.
        EXPECT_NEAR(nmea.Points[i].Long, fixed[i / 2]->lon, 1e-5);
    }
}

TEST_F(GpsFileReaders, SketchAppLogsAndTheirTracks) {
    struct Case {
        const char* what;
        const char* columns;
        std::vector<std::vector<QString>> rows;
        QStringList lines;
        // The expected number of points for each listed track, in the same order as lines.
        std::vector<size_t> points;
    };
    // Only the latitude moves, given as a distance from 47.28: row("2", 0.003) lies at 47.283000,
    // 8.5.
    auto row = [](const char* id, double dLat) {
        return std::vector<QString>{QString::fromLatin1(id), QString::number(47.28 + dLat, 'f', 6), QStringLiteral("8.5")};
    };
    // A new track begins when the id grows, so the ids 2, 2, 1 give one track of three points
    // named after 2. A place repeated at once counts once, and column names match in either case.
    // In the last case "47,28" is read with a decimal comma, while "north" and 95 are dropped,
    // which leaves two points.
    const Case cases[] = {
        {"tracks grow with the id", "trackId INTEGER, latitude TEXT, longitude TEXT",
         {row("1", 0), row("1", 0.001), row("2", 0.002), row("2", 0.003), row("2", 0.004)},
         {QStringLiteral("ZELK App positions log - track 1"), QStringLiteral("ZELK App positions log - track 2")},
         {2, 3}},
        {"a smaller id stays in the track", "trackId INTEGER, latitude TEXT, longitude TEXT",
         {row("2", 0), row("2", 0.001), row("1", 0.002)},
         {QStringLiteral("ZELK App positions log - track 2")}, {3}},
        {"a track of one point is not listed", "trackId INTEGER, latitude TEXT, longitude TEXT",
         {row("1", 0), row("2", 0.001), row("2", 0.002)},
         {QStringLiteral("ZELK App positions log - track 2")}, {2}},
        {"the same place twice", "TRACKID INTEGER, Latitude TEXT, LONGITUDE TEXT",
         {row("1", 0), row("1", 0), row("1", 0.001)},
         {QStringLiteral("ZELK App positions log - track 1")}, {2}},
        {"no trackId: one track", "latitude TEXT, longitude TEXT",
         {{QStringLiteral("47,28"), QStringLiteral("8.5")}, {QStringLiteral("47.281"), QStringLiteral("8.5")},
          {QStringLiteral("north"), QStringLiteral("8.5")}, {QStringLiteral("95"), QStringLiteral("8.5")}},
         {QStringLiteral("ZELK App positions log - track 1")}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List().ClearList();
        ZelkTest::ResetBoxes();
        // The counter gives each case a file of its own, since the table can be created only once
        // in a file.
        static int n = 0;
        const QString file = Log(QStringLiteral("log%1.db").arg(++n), "Positions", c.columns, c.rows);
        List().LoadZelkAppGpsFile(file);
        EXPECT_EQ(Boxes(), 0);
        EXPECT_EQ(Lines(), c.lines);
        // A wrong number of lines does not stop the test above, so the loop is also bounded by the
        // list itself to keep TrackAt from throwing.
        for (size_t i = 0; i < c.points.size() && i < List().DataLB.size(); ++i) {
            EXPECT_EQ(TrackAt(int(i)).Points.size(), c.points[i]);
            // The track's name is that of the file; the track number appears only in the list
            // line.
            EXPECT_TRUE(TrackAt(int(i)).Name.endsWith(QLatin1String(".db")));
        }
    }
}

// Hostile and damaged files: one box that names the file (and the line where
// it is known), no internal error, and nothing listed.
TEST_F(GpsFileReaders, DamagedFilesAreReportedOnce) {
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const QByteArray bomb = R"(<?xml version="1.0"?>
<!DOCTYPE gpx [<!ENTITY a "aaaaaaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<gpx><wpt lat="1" lon="1"><name>&c;</name></wpt></gpx>)";
    // The last column is a piece of the expected report: a line number for text files, the missing
    // table or the file's name for databases. The SQLite header is given with its length of 16
    // because its closing zero byte belongs to it.
    const Case cases[] = {
        {"entity bomb", "bomb.gpx", bomb, "Line 2"},
        {"external entity", "ext.gpx",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<gpx><wpt lat=\"1\" lon=\"1\"><name>&x;</name></wpt></gpx>",
         "Line 2"},
        {"wrong root", "kml.gpx", "<kml><wpt lat=\"1\" lon=\"1\"/></kml>", "no GPX file"},
        {"nested 100,000 deep", "deep.gpx",
         "<gpx>" + QByteArray("<wpt>").repeated(100000) + QByteArray("</wpt>").repeated(100000) + "</gpx>",
         "deeper than 256 levels"},
        {"not XML", "zero.xml", QByteArray(64, '\0'), "Line 1"},
        {"empty", "empty.gpx", "", "Line 1"},
        {"broken SQLite", "broken.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'), "broken.db"},
        {"no positions table", "other.db", QByteArray(), "Table 'positions' missing"},
        {"endless line", "endless.nmea", "$GPGGA," + QByteArray(100000, '7'), "Line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List().ClearList();
        ZelkTest::ResetBoxes();
        QString file;
        // This case needs a valid database that merely lacks the table, so it is built by Log()
        // and its bytes stay unused.
        if (QByteArray(c.name) == "other.db")
            file = Log(QStringLiteral("other.db"), "tracks", "latitude TEXT, longitude TEXT", {});
        else
            file = Write(QString::fromLatin1(c.name), c.bytes);
        // ReadFiles returns true even though nothing could be read from the file; the failure
        // shows only in the box and the empty list.
        ASSERT_TRUE(GpsImportFromFile::ReadFiles({file}));
        EXPECT_TRUE(List().DataLB.empty());
        ASSERT_EQ(Boxes(), 1);
        EXPECT_TRUE(BoxText().contains(QString::fromLatin1(c.name))) << BoxText().toStdString();
        EXPECT_TRUE(BoxText().contains(QString::fromLatin1(c.says))) << BoxText().toStdString();
        EXPECT_FALSE(BoxText().contains(QStringLiteral("Internal error"))) << BoxText().toStdString();
    }
}

TEST_F(GpsFileReaders, WhatCameBeforeADamageStays) {
    const QString gpx = Write(QStringLiteral("cut.gpx"),
                              "<gpx>\n<wpt lat=\"47.29\" lon=\"8.51\"><name>A</name></wpt>\n<wpt lat=\"47.3\" lon=\"8.5\"><name>B</nam");
    const QByteArray good = SentenceOf("GPGGA,1,4717.112,N,00830.500,E,1,08,0.9,4.0,M,47.0,M,,");
    // The third line is 5000 characters long without a break. Unlike a short junk line, which is
    // skipped and counted, it ends the reading: the good sentence after it adds no point, so two
    // remain.
    const QString nmea = Write(QStringLiteral("cut.nmea"), good + good + QByteArray(5000, 'x') + "\r\n" + good);
    ASSERT_TRUE(GpsImportFromFile::ReadFiles({gpx, nmea}));
    ASSERT_EQ(Lines(), (QStringList{QStringLiteral("GPS waypoint: A "), QStringLiteral("nmea log track: cut.nmea")}));
    EXPECT_EQ(TrackAt(1).Points.size(), 2u);
    // One box for each file, in reading order: the damage in the first file does not keep the
    // second from being read.
    ASSERT_EQ(Boxes(), 2);
    EXPECT_TRUE(BoxText(0).contains(QStringLiteral("cut.gpx")) && BoxText(0).contains(QStringLiteral("Line 3")))
        << BoxText(0).toStdString();
    EXPECT_TRUE(BoxText(1).contains(QStringLiteral("cut.nmea")) && BoxText(1).contains(QStringLiteral("Line 3")))
        << BoxText(1).toStdString();
}

TEST_F(GpsFileReaders, FilesAreReadByTheirExtension) {
    const QByteArray gpx = "<gpx><wpt lat=\"47.29\" lon=\"8.51\"><name>A</name></wpt></gpx>";
    // The extension alone decides, in upper or lower case. The .txt and .kml files hold the same
    // valid GPX text as b.XML and still give no line.
    const QStringList files = {Write(QStringLiteral("a.NMEA"), ""), Write(QStringLiteral("b.XML"), gpx),
                               Write(QStringLiteral("c.txt"), gpx), Write(QStringLiteral("d.kml"), gpx)};
    EXPECT_TRUE(GpsImportFromFile::IsNmeaFirst(files));
    // Only the first name in the list counts, so the same XML file that stood second before now
    // gives false.
    EXPECT_FALSE(GpsImportFromFile::IsNmeaFirst({files[1]}));
    ASSERT_TRUE(GpsImportFromFile::ReadFiles(files));
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("nmea log track: a.NMEA"), QStringLiteral("GPS waypoint: A ")}));
    EXPECT_FALSE(Undo::UndoEnabled) << "the import bracket is open";
    // The empty a.NMEA has already caused a report, so the boxes are cleared before the next one
    // is counted.
    ZelkTest::ResetBoxes();
    // An empty selection is the case where ReadFiles returns false, and it tells the user so with
    // one box.
    EXPECT_FALSE(GpsImportFromFile::ReadFiles({}));
    EXPECT_EQ(Boxes(), 1);
}

}
