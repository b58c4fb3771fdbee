// The GPS serial port through the real serial-port path: a pseudo-terminal
// pair made here carries sentences the test writes.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "devices/GpsComPort.h"
#include "devices/GpsRealTime.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

// The checksum is the XOR of the bytes between "$" and "*", written as two upper-case hex digits.
// For "AB" it is 0x41 ^ 0x42 = 3, so the padding is needed to give "$AB*03" and not "*3".
QByteArray PtyNmea(const QByteArray& body) {
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Master plays the receiver: what a test writes there comes out of the terminal named SlaveName,
// which the port under test opens by its path. The Saved members copy the global settings while
// the fixture is constructed, before SetUp overwrites them, and TearDown puts them back.
class GpsComPortTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(Slave, &t);
        // A terminal in its default mode holds input back until a line end, turns CR into LF and
        // echoes. Raw mode lets part of a sentence through at once, with its bytes unchanged.
        cfmakeraw(&t);
        tcsetattr(Slave, TCSANOW, &t);
        SlaveName = QString::fromLocal8Bit(ttyname(Slave));
        GpsRealTime::ResetRealTimeData();
        // Fresh hooks go in before the port source is installed and before Position is set;
        // assigned later, they would wipe the test's own Position hook.
        GpsRealTime::Hooks() = GpsRealTime::THooks();
        InstallGpsComPortSource();
        // Only the latitude is kept, one entry for each position reported, so Lats.size() doubles
        // as the count that WaitForPositions watches.
        GpsRealTime::Hooks().Position = [this](double lat, double, const QString&) { Lats.push_back(lat); };
        GpsComPort().SaveSettingsHook = [this] { ++Saves; };
        PortName = SlaveName;
        Speed = 4800;
        RealTime = true;
        // Fixed values keep the outcome independent of what the settings held before the test.
        GpsDgpsSetting = GpsMin4SatSetting = GpsHdopSetting = 0;
    }
    void TearDown() override {
        UninstallGpsComPortSource();
        // The hooks capture the fixture or locals of a test body by reference, so none may stay
        // set once the test is over.
        GpsComPort().SaveSettingsHook = nullptr;
        GpsComPort().AskRetryHook = nullptr;
        GpsComPort().DocumentActiveHook = nullptr;
        GpsRealTime::Hooks() = GpsRealTime::THooks();
        GpsRealTime::ResetRealTimeData();
        PortName = SavedPortName;
        Speed = SavedSpeed;
        RealTime = SavedRealTime;
        GpsDgpsSetting = SavedDgps;
        GpsMin4SatSetting = SavedSat;
        GpsHdopSetting = SavedHdop;
        // A value of -1 means never opened or already closed by the test, which keeps a descriptor
        // from being closed twice.
        if (Master >= 0)
            ::close(Master);
        if (Slave >= 0)
            ::close(Slave);
    }
    // The assertion also catches a short write. It ends only this helper, so the test body runs on
    // and is marked as failed.
    void Write(const QByteArray& bytes) { ASSERT_EQ(::write(Master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    // Runs the event loop until the reader has seen n positions.
    bool WaitForPositions(size_t n) {
        QElapsedTimer t;
        t.start();
        // Reading needs a running event loop, so each turn processes events for up to 20 ms. The
        // loop ends early on success and at the latest after WaitMs.
        while (Lats.size() < n && t.elapsed() < ZelkTest::WaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Lats.size() >= n;
    }
    // Waits until the text still held for an unfinished sentence equals the given one. The
    // comparison is exact, so extra or missing characters run into the time limit and give false.
    bool WaitForBuffer(const QString& text) {
        QElapsedTimer t;
        t.start();
        while (GpsRealTime::RealTimeData().sGpsComm != text && t.elapsed() < ZelkTest::WaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return GpsRealTime::RealTimeData().sGpsComm == text;
    }

    int Master = -1, Slave = -1;
    QString SlaveName;
    std::vector<double> Lats;
    int Saves = 0;
    QString SavedPortName = PortName;
    int32_t SavedSpeed = Speed;
    bool SavedRealTime = RealTime;
    int32_t SavedDgps = GpsDgpsSetting, SavedSat = GpsMin4SatSetting, SavedHdop = GpsHdopSetting;
};

}

TEST_F(GpsComPortTest, SentencesArriveThroughThePort) {
    // Opening a port that works must not store the settings, hence the zero Saves below.
    ASSERT_TRUE(GpsComPort().OpenGpsComPort());
    EXPECT_TRUE(GpsComPort().IsGpsComPortOpen());
    EXPECT_EQ(Saves, 0);
    const QByteArray gga = PtyNmea("GPGGA,123519.00,4717.12345,N,00830.50000,E,1,08,0.9,400.0,M,47.0,M,,");
    const QByteArray rmc = PtyNmea("GPRMC,123520.00,A,4717.20000,N,00830.60000,E,0.5,54.7,181226,,,A");
    // One full sentence and the first nine bytes of the next, "$GPRMC,12", go out in a single
    // write, so the reader must split at the line end and keep the rest.
    Write(gga + rmc.left(9));
    ASSERT_TRUE(WaitForPositions(1));
    // The field is degrees and minutes run together: 4717.12345 is 47 degrees and 17.12345
    // minutes, about 47.28539.
    EXPECT_NEAR(Lats[0], 47 + 17.12345 / 60, 1e-12);
    ASSERT_TRUE(WaitForBuffer(QString::fromLatin1(rmc.left(9))));
    // The same port at the same speed stays open with its buffer.
    ASSERT_TRUE(GpsComPort().OpenGpsComPort());
    EXPECT_EQ(GpsRealTime::RealTimeData().sGpsComm, QString::fromLatin1(rmc.left(9)));
    // Another speed reopens it with an empty buffer.
    Speed = 9600;
    ASSERT_TRUE(GpsComPort().OpenGpsComPort());
    EXPECT_TRUE(GpsRealTime::RealTimeData().sGpsComm.isEmpty());
    // Bytes that are not Latin-1 text pass as characters of the same code.
    Write("\xB0\xFF\r\n" + PtyNmea("GPGGA,123521.00,4718.00000,N,00830.50000,E,1,08,0.9,400.0,M,47.0,M,,"));
    ASSERT_TRUE(WaitForPositions(2));
    // 4718.00000 is 47 degrees and 18 minutes, and 18 / 60 = 0.3.
    EXPECT_NEAR(Lats[1], 47.3, 1e-12);
    // Only the two-byte junk line counts. The unfinished "$GPRMC,12" went with the buffer at the
    // reopening and is not counted.
    EXPECT_EQ(GpsRealTime::RealTimeData().BadSentences, 1);
    GpsComPort().CloseGpsComPort();
    EXPECT_FALSE(GpsComPort().IsGpsComPortOpen());
}

TEST_F(GpsComPortTest, NothingIsReadWithoutADocumentWindow) {
    bool active = false;
    GpsComPort().DocumentActiveHook = [&] { return active; };
    ASSERT_TRUE(GpsComPort().OpenGpsComPort());
    Write(PtyNmea("GPGGA,123519.00,4717.12345,N,00830.50000,E,1,08,0.9,400.0,M,47.0,M,,"));
    QElapsedTimer t;
    t.start();
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed 200
    // ms to give a wrong read the time to show.
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Lats.empty());
    active = true;
    // The sentence written earlier is still waiting unread. This call delivers it directly,
    // without another turn of the event loop.
    GpsComPort().ReadWaiting();
    EXPECT_EQ(Lats.size(), 1u);
}

TEST_F(GpsComPortTest, AMissingPortOpensNothingAndAsksNothing) {
    int asked = 0;
    GpsComPort().AskRetryHook = [&](const QString&) { ++asked; return false; };
    // A name that does not exist, a relative path that climbs out of its folder, and an existing
    // path that is a regular file: all three count as no port, not as a port that refuses.
    for (const char* name : {"ttyNoSuchPort", "../tmp", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        PortName = QString::fromLatin1(name);
        EXPECT_FALSE(GpsComPort().OpenGpsComPort());
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Saves, 0);
    // Unlike after a refused port, real time stays on.
    EXPECT_TRUE(RealTime);
}

TEST_F(GpsComPortTest, ARefusedPortAsksToRetryAndNoLeavesRealTimeOff) {
    // A character device that is no terminal: the open is refused.
    PortName = QStringLiteral("null");
    std::vector<QString> messages;
    GpsComPort().AskRetryHook = [&](const QString& message) {
        messages.push_back(message);
        // Real time is already off while the question is shown, not just after the answer No.
        EXPECT_FALSE(RealTime);
        // The message is stored before the comparison: the first call sees size 1 and returns
        // true, the second sees 2 and returns false, which ends the retries.
        return messages.size() < 2;   // Yes once, then No
    };
    EXPECT_FALSE(GpsComPort().OpenGpsComPort());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The GPS receiver's port could not be opened.\r\nPort: null, speed: 4800")));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\r\nRetry?")));
    EXPECT_FALSE(RealTime);
    // The settings are stored once for the whole attempt, although the question came twice.
    EXPECT_EQ(Saves, 1);
    EXPECT_FALSE(GpsComPort().IsGpsComPortOpen());
}

// The receiver goes away while the panel reads (the far end of the pair
// closes): caption and panel say so, the port closes, and once a device is
// behind the typed path again the connection timer opens it and positions flow.
TEST_F(GpsComPortTest, AReceiverThatGoesAwayIsNoticedAndReconnected) {
    ZelkTest::TEnglishTexts english;
    ASSERT_TRUE(english.Loaded);
    ZelkTest::TTempFolder folder;
    // The port is addressed through a link, so that another terminal can later be put behind the
    // same path.
    const QString link = folder.File(QStringLiteral("gps-receiver"));
    ASSERT_TRUE(QFile::link(SlaveName, link));
    PortName = link;
    QStringList captions;
    GpsRealTime::Hooks().SetCaption = [&](const QString& c) { captions << c; };
    int64_t clock = 100000;
    // The test moves this clock by hand in milliseconds, so the connection timer can be stepped
    // without real waiting.
    GpsRealTime::ClockHook = [&] { return clock; };
    GpsRealTime::TGpsRealTime& d = GpsRealTime::RealTimeData();
    ASSERT_TRUE(d.InitGps());
    const QByteArray gga = PtyNmea("GPGGA,123519.00,4717.12345,N,00830.50000,E,1,08,0.9,400.0,M,47.0,M,,");
    Write(gga);
    ASSERT_TRUE(WaitForPositions(1));
    EXPECT_EQ(captions.last(), s_Gps + ": " + s_GpsStatus1 + "!");
    EXPECT_FALSE(d.Panel.X.isEmpty());

    ::close(Master);
    // Marks the descriptor as closed, so that TearDown leaves it alone.
    Master = -1;
    QElapsedTimer t;
    t.start();
    while (d.LinkStatus == 0 && t.elapsed() < ZelkTest::WaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(d.LinkStatus, 2);
    EXPECT_FALSE(GpsComPort().IsGpsComPortOpen());
    EXPECT_TRUE(d.Panel.X.isEmpty());
    EXPECT_FALSE(d.Panel.Link.isEmpty());
    EXPECT_EQ(captions.last(), s_Gps + ": " + s_GpsStatus2 + "!");
    EXPECT_EQ(d.Panel.Link, s_GpsStatus2 + "!");
    // Losing the receiver must not switch real time off, since the later polls are what bring the
    // connection back.
    EXPECT_TRUE(RealTime);

    // While nothing is behind the path, each second tries quietly.
    int asked = 0;
    GpsComPort().AskRetryHook = [&](const QString&) { ++asked; return false; };
    ::close(Slave);
    Slave = -1;
    // Each step of 1000 ms makes the next Poll due for another attempt. Two failed attempts in a
    // row show that neither asks a question nor turns real time off.
    clock += 1000;
    d.Poll();
    clock += 1000;
    d.Poll();
    EXPECT_FALSE(GpsComPort().IsGpsComPortOpen());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(RealTime);

    // A device comes back behind the same path.
    ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(Slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(Slave, TCSANOW, &raw);
    // The new pair may have another terminal name, so the link is made anew, while PortName stays
    // the same.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(ttyname(Slave)), link));
    clock += 1000;
    d.Poll();
    ASSERT_TRUE(GpsComPort().IsGpsComPortOpen());
    Write(PtyNmea("GPGGA,123521.00,4718.00000,N,00830.50000,E,1,08,0.9,400.0,M,47.0,M,,"));
    ASSERT_TRUE(WaitForPositions(2));
    EXPECT_EQ(d.LinkStatus, 0);
    EXPECT_TRUE(d.Panel.Link.isEmpty());
    EXPECT_EQ(captions.last(), s_Gps + ": " + s_GpsStatus1 + "!");
    // The hook refers to the local clock and must not outlive it.
    GpsRealTime::ClockHook = nullptr;
}

// The port list: real UART ports among ttyS*, USB and ACM devices, and the
// stable names of serial/by-id, from a laid-out folder pair.
TEST(GpsComPortList, SerialDevicesOfTheSystem) {
    ZelkTest::TTempFolder folder;
    const QString dev = folder.File(QStringLiteral("dev")), sys = folder.File(QStringLiteral("sys"));
    ASSERT_TRUE(QDir().mkpath(dev + "/serial/by-id"));
    // Links to /dev/null make entries that exist and lead to a character device, without any
    // serial hardware.
    const auto device = [&](const QString& name) {
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dev + "/" + name));
    };
    const auto sysType = [&](const QString& name, const QByteArray& type) {
        ASSERT_TRUE(QDir().mkpath(sys + "/" + name));
        QFile f(sys + "/" + name + "/type");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(type + "\n");
    };
    // ttyS2 gets no type file at all and must be left out like ttyS1 with its type 0. The USB and
    // ACM entries need no type file, and tty0 and null are not serial names.
    for (const char* n : {"ttyS0", "ttyS1", "ttyS2", "ttyUSB0", "ttyACM3", "tty0", "null"})
        device(QString::fromLatin1(n));
    sysType(QStringLiteral("ttyS0"), "4");
    sysType(QStringLiteral("ttyS1"), "0");   // no UART behind it
    device(QStringLiteral("serial/by-id/usb-u-blox_GNSS_receiver-if00"));
    QStringList got = TGpsComPort::SerialDevices(dev, sys);
    // Sorting makes the comparison independent of the order in which folders are listed. The by-id
    // entry is a full path and its "/" sorts before the bare names.
    got.sort();
    EXPECT_EQ(got, (QStringList{dev + "/serial/by-id/usb-u-blox_GNSS_receiver-if00", "ttyACM3", "ttyS0", "ttyUSB0"}));
}
