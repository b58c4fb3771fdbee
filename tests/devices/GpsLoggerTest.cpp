// The NMEA log: what the reception of a receiver's stream writes, the
// thinning by time and position, one file per connection, and a missing folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "devices/GpsLogger.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsSys.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace GpsLogTest {

// The checksum is the XOR of the bytes between "$" and "*", written as two upper-case hex digits:
// a sum of 5 becomes "05". The cast to uchar keeps a byte above 127 from being sign-extended into
// the higher bits of the sum.
QByteArray LogNmea(const QByteArray& body) {
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// hhmmss of a second after 12:00:00.
QByteArray LogTime(int s) {
    // The decimal digits of one number serve as the time: 3661 gives 120000 + 10000 + 100 + 1 =
    // "130101.00", and 60 gives "120100.00". Seconds from 43200 on would pass 23:59:59.
    return QByteArray::number(120000 + (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60) + ".00";
}

// The minutes are appended straight to the degrees "47", so latMin needs two digits before its
// point: 17.5 gives "4717.5000", while 7.5 would give the malformed "477.5000".
QByteArray LogGga(int s, double latMin) {
    return LogNmea("GPGGA," + LogTime(s) + ",47" + QByteArray::number(latMin, 'f', 4) +
                ",N,00830.0000,E,1,08,0.9,410.0,M,47.0,M,,");
}
QByteArray LogRmc(int s, double latMin) {
    return LogNmea("GPRMC," + LogTime(s) + ",A,47" + QByteArray::number(latMin, 'f', 4) +
                ",N,00830.0000,E,0.5,54.7,191226,,");
}

class GpsNmeaLog : public testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        GpsRealTime::ResetRealTimeData();
        GpsLog = true;
        GpsLogFolder = Folder.Path();
        RealTime = true;
        // The file name holds date and minute, so a fixed clock makes it predictable and puts two
        // connections of one test into the same minute.
        TGpsLogger::NowHook = [] { return QDateTime(QDate(2026, 12, 19), QTime(14, 5)); };
    }
    void TearDown() override {
        // Folder is a member and outlives TearDown, so the log is closed while its folder still
        // exists.
        GpsLogger().Close();
        TGpsLogger::NowHook = nullptr;
        TGpsLogger::RelinkFolderHook = nullptr;
        GpsRealTime::ResetRealTimeData();
        ::GpsLog = Saved.Log;
        GpsLogFolder = Saved.Folder;
        RealTime = Saved.RealTime;
        ZelkTest::ResetBoxes();
    }
    static void Receive(const QByteArray& bytes) { GpsRealTime::RealTimeData().Receive(bytes); }
    // A file that cannot be opened and an empty one both give an empty list. "a\r\nb\r\n" splits
    // into "a\r", "b\r" and an empty piece, which is dropped; the "\r" stays on the lines.
    static QList<QByteArray> Lines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    ZelkTest::TTempFolder Folder;
    // The initialisers read the globals when the fixture is constructed, before SetUp changes
    // them. RealTime needs its "::", as the member of the same name would otherwise initialise
    // itself.
    struct {
        bool Log = ::GpsLog;
        QString Folder = GpsLogFolder;
        bool RealTime = ::RealTime;
    } Saved;
};

}

using namespace GpsLogTest;

TEST_F(GpsNmeaLog, OneLineASecondWhileMovingAndOneInFiveStandingStill) {
    // 10 s walking with GGA, RMC and GSA each second, then 20 s standing still.
    for (int s = 0; s < 30; ++s) {
        // The latitude grows by 0.001 minutes a second up to 17.009 and then stays there, which
        // ends the walk at second 9.
        const double lat = 17.0 + 0.001 * std::min(s, 9);
        Receive(LogGga(s, lat) + LogRmc(s, lat) + LogNmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    }
    const QString path = GpsLogger().FileName();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("gps_log_file_2026-12-19_14.05.nmea"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(Folder.Path()).absolutePath());
    const QList<QByteArray> lines = Lines(path);
    // 0..9 each second, then 14, 19, 24, 29.
    ASSERT_EQ(lines.size(), 14);
    // The RMC of a second repeats the time and position of the GGA just before it, so the thinning
    // holds it back and the log has GGA lines only.
    for (const QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        EXPECT_TRUE(l.startsWith("$GPGGA,")) << l.constData();
    }
    EXPECT_EQ(lines[0], LogGga(0, 17.0).chopped(1));
    // Index 10 is the first line written while standing still, five seconds after the last one of
    // the walk.
    EXPECT_TRUE(lines[10].startsWith("$GPGGA," + LogTime(14)));
    EXPECT_TRUE(lines[13].startsWith("$GPGGA," + LogTime(29)));
}

TEST_F(GpsNmeaLog, WhatIsNeverWritten) {
    struct Case { const char* what; QByteArray sentence; };
    const Case cases[] = {
        {"no time", LogNmea("GPGGA,,4717.0000,N,00830.0000,E,0,00,,,M,,M,,")},
        {"a satellite list", LogNmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")},
        {"another type", LogNmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K")},
        {"unreadable position", LogNmea("GPGGA,120000.00,47x,N,00830.0000,E,1,08,0.9,410.0,M,47.0,M,,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(c.sentence);
        EXPECT_TRUE(Lines(GpsLogger().FileName()).isEmpty());
    }
    // The log takes only what the reading of a whole line hands it.
    Receive(LogGga(1, 17.0).left(20));
    // The twenty bytes are "$GPGGA,120001.00,471": a time and the start of a latitude, but no line
    // end, so the piece waits in the reception buffer.
    EXPECT_TRUE(Lines(GpsLogger().FileName()).isEmpty());
}

TEST_F(GpsNmeaLog, TheThresholdsActOnTheRawFields) {
    double t = 0, lat = 0, lon = 0;
    ASSERT_TRUE(ReadLogLineTimeAndPosition(QString::fromLatin1(LogRmc(59, 17.5).trimmed()), QStringLiteral("RMC"), t, lat,
                                           lon));
    EXPECT_DOUBLE_EQ(t, 120059.0);
    EXPECT_DOUBLE_EQ(lat, 4717.5);
    EXPECT_DOUBLE_EQ(lon, 830.0);
    // 12:00:59 to 12:01:00 is 41 units of the time field: written although standing still.
    Receive(LogGga(59, 17.0));
    Receive(LogGga(60, 17.0));
    EXPECT_EQ(Lines(GpsLogger().FileName()).size(), 2);
}

TEST_F(GpsNmeaLog, EachConnectionItsOwnFileInTheFolder) {
    // The folder without a final separator: the files go inside it.
    GpsLogFolder = QDir(Folder.Path()).absolutePath();
    ASSERT_FALSE(GpsLogFolder.endsWith(QLatin1Char('/')));
    GpsLogger().GpsLogInit();
    Receive(LogGga(0, 17.0));
    // The name has to be fetched before Close, which empties it.
    const QString first = GpsLogger().FileName();
    GpsLogger().Close();
    EXPECT_TRUE(GpsLogger().FileName().isEmpty());
    GpsLogger().GpsLogInit();
    Receive(LogGga(1, 17.0));
    const QString second = GpsLogger().FileName();
    GpsLogger().Close();
    // Both connections start at 14:05 on the hooked clock, so the second name gets "_2" instead of
    // the first file being reused.
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("gps_log_file_2026-12-19_14.05_2.nmea"));
    EXPECT_EQ(Lines(first).size(), 1);
    EXPECT_EQ(Lines(second).size(), 1);
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files).size(), 2);
}

TEST_F(GpsNmeaLog, AMissingFolderTurnsTheLogOffUnlessAnotherIsChosen) {
    GpsLogFolder = Folder.File(QStringLiteral("gone"));
    // The answer is queued before the reception, because the question about the missing folder
    // comes up inside Receive.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    Receive(LogGga(0, 17.0));
    EXPECT_FALSE(::GpsLog);
    EXPECT_FALSE(GpsLogger().IsOpen);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    ::GpsLog = true;
    const QString other = Folder.File(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    // The hook stands in for the choice of a folder: it gets the old path, fills in the new one
    // and returns true for a choice made. GpsLogFolder still holds the old path while it runs.
    TGpsLogger::RelinkFolderHook = [&](const QString& old, QString& chosen) {
        EXPECT_EQ(old, GpsLogFolder);
        chosen = other;
        return true;
    };
    ZelkTest::QueueAnswers({Platform::IDOK});
    Receive(LogGga(1, 17.0));
    EXPECT_TRUE(::GpsLog);
    EXPECT_EQ(GpsLogFolder, other);
    // The fix that met the missing folder is not lost: it is the one line in the newly chosen
    // folder.
    EXPECT_EQ(Lines(GpsLogger().FileName()).size(), 1);
}

// GPSBabel reads the log as an NMEA file: every logged fix comes back (the
// date comes with the reading, as the second's RMC is thinned out).
TEST_F(GpsNmeaLog, GpsbabelReadsTheLog) {
    const QString babel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (babel.isEmpty())
        GTEST_SKIP() << "gpsbabel is not installed";
    // Each fix is 0.01 minutes further north, so all five GGA lines pass the thinning.
    for (int s = 0; s < 5; ++s)
        Receive(LogGga(s, 17.0 + 0.01 * s) + LogRmc(s, 17.0 + 0.01 * s));
    const QString log = GpsLogger().FileName();
    GpsLogger().Close();
    const QString csv = Folder.File(QStringLiteral("back.csv"));
    QProcess p;
    p.start(babel, {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("nmea,date=20261219"), QStringLiteral("-f"), log,
                    QStringLiteral("-o"), QStringLiteral("unicsv"), QStringLiteral("-F"), csv});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QList<QByteArray> rows = Lines(csv);
    ASSERT_EQ(rows.size(), 6) << "a header and five points";
    // Row 0 is the header, so fix n is in row n + 1: 47 + 17.00 / 60 = 47.283333 for the first, 47
    // + 17.04 / 60 = 47.284000 for the fifth.
    EXPECT_TRUE(rows[1].contains("47.283333")) << rows[1].constData();
    EXPECT_TRUE(rows[5].contains("47.284000")) << rows[5].constData();
}
