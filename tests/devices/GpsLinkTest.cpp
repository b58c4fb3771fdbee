// The receiver's link: the serial component's DLE unstuffing and packet
// checks, the engine's fixed packets and record decoding, and whole
// transfers against a scripted receiver on a pseudo-terminal, with the
// silence timer on a stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "GpsImportFixture.h"
#include "devices/Comm.h"
#include "devices/GpsImportFromGps.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace GpsImportTest;
using GpsImportFromGps::AckPacket;
using GpsImportFromGps::DeviceTimeToText;
using GpsImportFromGps::DeviceVersionText;
using GpsImportFromGps::IsCommandAck;
using GpsImportFromGps::MakePacket;
using GpsImportFromGps::RequestPacket;
using GpsImportFromGps::SemicirclesToDegrees;
using GpsImportFromGps::TGpsLink;
using GpsImportFromGps::mtConnect;
using GpsImportFromGps::mtProduct;
using GpsImportFromGps::mtTracks;
using GpsImportFromGps::mtWayPoints;
using GpsImportFromGps::pidCommand;
using GpsImportFromGps::pidProductData;
using GpsImportFromGps::pidProductRequest;
using GpsImportFromGps::pidRecords;
using GpsImportFromGps::pidTrackHeader;
using GpsImportFromGps::pidTrackPoint;
using GpsImportFromGps::pidTransferComplete;
using GpsImportFromGps::pidWayPoint;

namespace {

// Takes ints because values such as 0xF4 don't fit a signed char and would be refused as narrowing
// inside braces. Zero bytes are kept, which a plain string literal would end at.
QByteArray Bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int c : b)
        out.append(char(c));
    return out;
}

TEST(GpsComm, PacketsOutOfTheStuffedStream) {
    struct Case {
        const char* what;
        // What Receive gets, one entry per call. The packets below are what OnLine has to hand
        // out: doubled DLEs reduced to one, but the frame and the checksum still in place.
        std::vector<QByteArray> ticks;
        std::vector<QByteArray> packets;
    };
    // The layout is DLE, id, size, data, checksum, DLE, ETX. The checksum brings the sum of id,
    // size and data to zero in one byte: 0x0A + 0x02 = 0x0C, and 0x100 - 0x0C = 0xF4.
    const QByteArray connect = Bytes({0x10, 0x0A, 0x02, 0x00, 0x00, 0xF4, 0x10, 0x03});
    const Case cases[] = {
        {"one packet in one tick", {connect}, {connect}},
        {"a stuffed DLE in the data", {Bytes({0x10, 0x22, 0x03, 0x10, 0x10, 0x01, 0x02, 0xC8, 0x10, 0x03})},
         {Bytes({0x10, 0x22, 0x03, 0x10, 0x01, 0x02, 0xC8, 0x10, 0x03})}},
        {"the pair split between ticks",
         {Bytes({0x10, 0x22, 0x03, 0x10}), Bytes({0x10, 0x01, 0x02, 0xC8, 0x10, 0x03})},
         {Bytes({0x10, 0x22, 0x03, 0x10, 0x01, 0x02, 0xC8, 0x10, 0x03})}},
        {"a stuffed checksum, then DLE ETX in the next tick",
         {Bytes({0x10, 0x06, 0x02, 0xE8, 0x00, 0x10, 0x10}), Bytes({0x10, 0x03})},
         {Bytes({0x10, 0x06, 0x02, 0xE8, 0x00, 0x10, 0x10, 0x03})}},
        {"garbage before the DLE", {Bytes({0x00, 0xFF}) + connect}, {connect}},
        {"two packets in one tick", {connect + AckPacket(0x1B)}, {connect, AckPacket(0x1B)}},
        {"a bad checksum is dropped, the next packet found",
         {Bytes({0x10, 0x0A, 0x02, 0x00, 0x00, 0xF5, 0x10, 0x03}) + connect}, {connect}},
        {"a wrong end is dropped", {Bytes({0x10, 0x0A, 0x02, 0x00, 0x00, 0xF4, 0x00, 0x03}) + connect}, {connect}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new component per case, so that no bytes left from one case reach the next. The port
        // isn't opened; the bytes go straight into Receive.
        TComm comm;
        // The last argument chooses how the stream is cut: 1 gives DLE packets as here, 0 gives
        // text lines as in the next test.
        comm.SetParams(QStringLiteral("ttyS0"), 9600, 8, 0, 1);
        std::vector<QByteArray> got;
        comm.OnLine = [&got](TComm&, const QByteArray& s) { got.push_back(s); };
        for (const QByteArray& t : c.ticks)
            comm.Receive(t);
        EXPECT_EQ(got, c.packets);
    }
}

TEST(GpsComm, TheLargestPacketAndTextLines) {
    // 255 data bytes, every sixth a DLE: 300 bytes on the wire.
    QByteArray data;
    // There are 43 multiples of six, and i = 16 is itself 0x10, which makes 44 bytes that are
    // doubled on the wire. With 255 data bytes and 6 of frame that is 255 + 6 + 44 = 305.
    for (int i = 0; i < 255; ++i)
        data.append(char(i % 6 == 0 ? 0x10 : i));
    const QByteArray wire = MakePacket(0x23, data);
    EXPECT_GE(wire.size(), 300);
    TComm comm;
    comm.SetParams(QStringLiteral("ttyS0"), 9600, 8, 0, 1);
    std::vector<QByteArray> got;
    comm.OnLine = [&got](TComm&, const QByteArray& s) { got.push_back(s); };
    // Pieces of 100 bytes mean four calls for one packet, so the component has to keep the
    // unfinished part between calls.
    for (qsizetype at = 0; at < wire.size(); at += 100)
        comm.Receive(wire.mid(at, 100));
    ASSERT_EQ(got.size(), 1u);
    // Three bytes before the data (DLE, id, size) and three after it (checksum, DLE, ETX): 3 + 255
    // + 3 = 261, with the stuffing removed.
    EXPECT_EQ(got[0].size(), 261);
    EXPECT_EQ(got[0].mid(3, 255), data);

    TComm lines;
    lines.SetParams(QStringLiteral("ttyS0"), 9600, 8, 0, 0);
    std::vector<QByteArray> text;
    lines.OnLine = [&text](TComm&, const QByteArray& s) { text.push_back(s); };
    lines.Receive("A,B\r\nC");
    // The line end is cut off, and the "C" after it isn't handed out because its own line end
    // hasn't come.
    EXPECT_EQ(text, std::vector<QByteArray>{"A,B"});
    EXPECT_FALSE(lines.Enabled());
    EXPECT_FALSE(lines.SetParams(QStringLiteral("ttyS0"), 4800, 8, 0, 0)) << "a closed port stays closed";
    lines.SendString("x");   // nothing, no fault
}

TEST(GpsLinkRecords, FixedPacketsAndValues) {
    // The requests for connecting, tracks and waypoints share the id 0x0A and differ in the
    // command number 0, 6 or 7 and so in the checksum. The product request has an id of its own
    // and no data.
    EXPECT_EQ(RequestPacket(mtConnect), Bytes({0x10, 0x0A, 0x02, 0x00, 0x00, 0xF4, 0x10, 0x03}));
    EXPECT_EQ(RequestPacket(mtTracks), Bytes({0x10, 0x0A, 0x02, 0x06, 0x00, 0xEE, 0x10, 0x03}));
    EXPECT_EQ(RequestPacket(mtWayPoints), Bytes({0x10, 0x0A, 0x02, 0x07, 0x00, 0xED, 0x10, 0x03}));
    EXPECT_EQ(RequestPacket(mtProduct), Bytes({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03}));
    EXPECT_EQ(AckPacket(0x1B), Bytes({0x10, 0x06, 0x02, 0x1B, 0x00, 0xDD, 0x10, 0x03}));
    EXPECT_EQ(AckPacket(0x22), Bytes({0x10, 0x06, 0x02, 0x22, 0x00, 0xD6, 0x10, 0x03}));
    EXPECT_EQ(AckPacket(0x23), Bytes({0x10, 0x06, 0x02, 0x23, 0x00, 0xD5, 0x10, 0x03}));
    EXPECT_EQ(AckPacket(0x63), Bytes({0x10, 0x06, 0x02, 0x63, 0x00, 0x95, 0x10, 0x03}));
    EXPECT_TRUE(IsCommandAck(Bytes({0x10, 0x06, 0x02, 0x0A, 0x00, 0xEE, 0x10, 0x03})));
    // The same packet without its final ETX must not count as an acknowledgement.
    EXPECT_FALSE(IsCommandAck(Bytes({0x10, 0x06, 0x02, 0x0A, 0x00, 0xEE, 0x10})));
    EXPECT_DOUBLE_EQ(SemicirclesToDegrees(0x40000000), 90);
    // The unsigned value is read as a signed 32-bit number, with 2^31 for 180 degrees. 0xC0000000
    // is -2^30 and gives -90, and 0xFFFFFFFF is -1, a tiny negative angle.
    EXPECT_DOUBLE_EQ(SemicirclesToDegrees(0xC0000000), -90);
    EXPECT_NEAR(SemicirclesToDegrees(0xFFFFFFFF), -0.0000000838, 1e-10);
    EXPECT_EQ(DeviceVersionText(370), QStringLiteral("3.70"));
    // The point goes after the first digit and two more digits follow, so the fourth digit of 1234
    // is dropped.
    EXPECT_EQ(DeviceVersionText(1234), QStringLiteral("1.23"));
    // Seconds count from 1990-01-01 00:00:00: 86400 is one day, and 3661 is one hour, one minute
    // and one second.
    EXPECT_EQ(DeviceTimeToText(86400 + 3661), QStringLiteral("1990-01-02 01:01:01"));
}

// A receiver at the far end of a pseudo-terminal, and the program's side
// opened on its slave.
class GpsLinkPeer : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(openpty(&Master, &slave, name, nullptr, nullptr), 0);
        // The test keeps its own descriptor of the slave open. Waiting() asks it for the number of
        // unread bytes, and the terminal stays up while the program's side is closed.
        Slave = slave;
        SlaveName = QString::fromLocal8Bit(name);
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
        // Time stands still unless a test adds to Clock, so the silence timer can't fire because
        // of a slow machine.
        GpsImportFromGps::ClockHook = [this] { return Clock; };
        // The parameters come before the opening; the result is false because the port is still
        // closed.
        ASSERT_FALSE(Comm.SetParams(SlaveName, 9600, 8, 0, 1));
        Comm.SetEnabled(true);
        ASSERT_TRUE(Comm.Enabled()) << SlaveName.toStdString();
        Link.Hooks.Identification = [this](const QString& id, const QString& version) { Id = id, Version = version; };
        Link.Hooks.StatusText = [this](const QString& s) { Status = s; };
        // Received packets are acknowledged only while this is set; a later test clears it to act
        // as the Cancel button.
        Link.GpsDataTransfer = true;
    }
    // The program's side closes before the descriptors under it. The clock hook holds a pointer to
    // this fixture and must be gone before the fixture is.
    void TearDown() override {
        Comm.SetEnabled(false);
        GpsImportFromGps::ClockHook = nullptr;
        ::close(Master);
        ::close(Slave);
        TGpsImportFixture::TearDown();
    }
    // What the program sent since the last call. The terminal hands bytes on
    // in its own time: where something is to come, its whole packets (the
    // last ends in DLE ETX), however long they take; then, or where nothing
    // is to come, whatever else arrives within a moment.
    QByteArray Sent(bool expectSome = true) {
        QByteArray out;
        char buf[1024];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZelkTest::WaitMs);
        for (;;) {
            // Waiting ends at a packet end or at the deadline. After the deadline the function
            // returns what it has, so a missing answer fails the caller's comparison and doesn't
            // hang the test.
            const bool waiting = expectSome && !out.endsWith("\x10\x03") && std::chrono::steady_clock::now() < until;
            pollfd in{Master, POLLIN, 0};
            // A silence of 50 ms ends the call once nothing more is awaited. That lets a second
            // packet right behind the first one still be collected.
            if (::poll(&in, 1, waiting ? 100 : 50) <= 0) {
                if (waiting)
                    continue;
                return out;
            }
            const ssize_t n = ::read(Master, buf, sizeof buf);
            if (n > 0)
                out.append(buf, qsizetype(n));
        }
    }
    // Bytes waiting at the program's side of the terminal.
    int Waiting() const {
        // Both descriptors of the slave share one input queue, so this counts what the program
        // hasn't read yet. A failed query counts as nothing waiting.
        int n = 0;
        return ::ioctl(Slave, FIONREAD, &n) == 0 ? n : 0;
    }
    // The receiver answers; the program polls until it has read the bytes,
    // once they have reached its side.
    void Answer(const QByteArray& bytes) {
        ASSERT_EQ(::write(Master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZelkTest::WaitMs);
        // Polling starts when the whole answer has arrived, or at the deadline, so that the link
        // doesn't normally see it in chance pieces.
        while (Waiting() < bytes.size() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (Waiting() > 0 && std::chrono::steady_clock::now() < until)
            Link.Poll();
        // An empty queue means the bytes were read, not that the packets in them were handled. The
        // extra polls give the link time for that, and with the clock standing still they can't
        // set off the silence timer.
        for (int i = 0; i < 20; ++i)
            Link.Poll();
    }
    // Copies the bytes in memory order, which on a little-endian machine puts the low byte first,
    // as the packets need it. The helpers for floats and record counts rely on the same.
    static QByteArray U32(uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
    static QByteArray F32(float v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
    static QByteArray Records(uint16_t n) { return MakePacket(pidRecords, QByteArray(reinterpret_cast<const char*>(&n), 2)); }
    // The factor is 2^31 / 180. Going through a signed 64-bit value lets negative degrees wrap to
    // two's complement: -90 becomes -1073741824 and then 0xC0000000.
    static uint32_t Semi(double degrees) { return uint32_t(int64_t(std::llround(degrees * 11930464.711111112))); }
    // Five fields of 4 bytes and the extra bytes: 20 + 8 = 28 bytes of data by default. The time
    // is fixed at 600 seconds, which a test expects as ten past midnight.
    static QByteArray TrackPoint(double lat, double lon, int extra = 8) {
        return MakePacket(pidTrackPoint, U32(Semi(lat)) + U32(Semi(lon)) + U32(600) + F32(420.5) + F32(0) +
                                             QByteArray(extra, '\0'));
    }
    // A waypoint record of 48 bytes before its identifier, padded to size.
    static QByteArray WayPoint(const QByteArray& ident, int packetSize) {
        // The symbol sits at offset 4, latitude at 24, longitude at 28 and altitude at 32. The
        // other bytes stay zero, and the identifier follows at 48.
        QByteArray d(48, '\0');
        const uint16_t sym = 18;
        std::memcpy(d.data() + 4, &sym, 2);
        const uint32_t lat = Semi(47.30), lon = Semi(8.51);
        std::memcpy(d.data() + 24, &lat, 4);
        std::memcpy(d.data() + 28, &lon, 4);
        const float alt = 431;
        std::memcpy(d.data() + 32, &alt, 4);
        d += ident + '\0';
        // The packet size includes 6 bytes of frame but no stuffing. For "GATE" and 60 the data
        // has to be 54 bytes: 48 + 5 with the closing zero, and 1 of padding. A size too small for
        // the identifier adds no padding.
        d += QByteArray(std::max(0, packetSize - 6 - int(d.size())), '\0');
        return MakePacket(pidWayPoint, d);
    }
    // Brings the link to the state the transfers need: connect request, its acknowledgement, then
    // the product request once 400 ms have passed on the stepped clock. The checks inside make a
    // failed connection show up here and not in the transfer.
    void Connect() {
        Link.RequestString(mtConnect);
        EXPECT_EQ(Sent(), RequestPacket(mtConnect));
        Answer(AckPacket(pidCommand));
        EXPECT_TRUE(Link.IsGpsConnected);
        Clock += 400;
        Link.Poll();
        EXPECT_EQ(Sent(), RequestPacket(mtProduct));
        QByteArray product;
        const uint16_t model = 130, version = 370;
        product.append(reinterpret_cast<const char*>(&model), 2).append(reinterpret_cast<const char*>(&version), 2);
        // The length is given because the text has zero bytes inside: 5 + 1 + 6 + 1 = 13. The link
        // is expected to turn the zeros between the parts into spaces.
        product.append("eTrex\0Summit\0", 13);
        Answer(AckPacket(pidProductRequest) + MakePacket(pidProductData, product));
        EXPECT_EQ(Id, QStringLiteral(" eTrex Summit"));
        EXPECT_TRUE(Version.endsWith(QStringLiteral("3.70"))) << Version.toStdString();
    }

    int Master = -1, Slave = -1;
    QString SlaveName;
    int64_t Clock = 1000;
    TComm Comm;
    // Has to stay below Comm: the link is built on it, and members are created in the order of
    // their declaration and destroyed in reverse.
    TGpsLink Link{Comm};
    QString Id, Version, Status;
};

TEST_F(GpsLinkPeer, ATrackTransfer) {
    Connect();
    ASSERT_TRUE(Link.GetTracks());
    EXPECT_EQ(Sent(), RequestPacket(mtTracks));
    QByteArray acks;
    // The count announces the data packets to come: one track header and two points.
    Answer(AckPacket(pidCommand) + Records(3));
    // The literal is split because "F" is a hex digit and would be taken into the escape "\x00".
    // The 13 bytes are the two in front, ten letters and the closing zero.
    acks += Sent();
    Answer(MakePacket(pidTrackHeader, QByteArray("\x01\x00" "Forest run\0", 13)));
    acks += Sent();
    Answer(TrackPoint(47.30, 8.51));
    acks += Sent();
    Answer(TrackPoint(47.31, 8.52));
    acks += Sent();
    // One acknowledgement per packet, carrying that packet's id: the record count, the header,
    // then two points.
    EXPECT_EQ(acks, AckPacket(0x1B) + AckPacket(0x63) + AckPacket(0x22) + AckPacket(0x22));
    // The data names the command that is now complete, 6 as in the request for tracks.
    Answer(MakePacket(pidTransferComplete, QByteArray("\x06\x00", 2)));
    EXPECT_EQ(Sent(false), QByteArray()) << "the end is not acknowledged";
    ASSERT_EQ(Link.DataLB.size(), 1u);
    const TTrack& t = *Link.DataLB[0].Track;
    EXPECT_EQ(t.Name, QStringLiteral("Forest run"));
    ASSERT_EQ(t.Points.size(), 2u);
    EXPECT_NEAR(t.Points[1].Lat, 47.31, 1e-7);
    EXPECT_EQ(t.Points[0].Time, QStringLiteral("1990-01-01 00:10:00"));
    EXPECT_EQ(Status, GetGpsStatus(7));
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(GpsLinkPeer, TracksAreListedAtTheNextHeaderAndAnEmptyTransferWarns) {
    Connect();
    ASSERT_TRUE(Link.GetTracks());
    Sent();
    // The three announced packets are used up by two headers and one point, so the second point
    // below is one too many.
    Answer(AckPacket(pidCommand) + Records(3));
    Sent();
    Answer(MakePacket(pidTrackHeader, QByteArray("\x01\x00" "A\0", 4)));
    Sent();
    Answer(MakePacket(pidTrackHeader, QByteArray("\x01\x00" "B\0", 4)));
    EXPECT_EQ(Sent(), AckPacket(0x63));
    ASSERT_EQ(Link.DataLB.size(), 1u) << "the first track, without points, is listed at the second header";
    EXPECT_EQ(Link.DataLB[0].Track->Name, QStringLiteral("A"));
    Answer(TrackPoint(47.30, 8.51));
    Sent();
    // One more data packet than announced: status 8, nothing acknowledged.
    Answer(TrackPoint(47.31, 8.51));
    EXPECT_EQ(Sent(false), QByteArray());
    EXPECT_EQ(Status, GetGpsStatus(8));
    ASSERT_EQ(Link.DataLB.size(), 2u) << "the track received so far is kept";
    EXPECT_EQ(Link.DataLB[1].Track->Points.size(), 1u);

    // The link can start another transfer after the failed one without connecting again.
    ASSERT_TRUE(Link.GetTracks());
    Sent();
    Answer(AckPacket(pidCommand) + Records(0));
    Sent();
    Answer(MakePacket(pidTransferComplete, QByteArray("\x06\x00", 2)));
    ASSERT_EQ(Boxes(), 1) << "a transfer without any track";
    EXPECT_EQ(BoxText(), s_GpsStatus13);
    // The empty transfer adds nothing and leaves the two tracks of the earlier one in the list.
    EXPECT_EQ(Link.DataLB.size(), 2u);
}

TEST_F(GpsLinkPeer, WayPointsShortRecordsAndSilence) {
    Connect();
    ASSERT_TRUE(Link.GetWaypoints());
    EXPECT_EQ(Sent(), RequestPacket(mtWayPoints));
    Answer(AckPacket(pidCommand) + Records(2));
    EXPECT_EQ(Sent(), AckPacket(0x1B));
    // One byte below the shortest size that is listed; the same kind of record with 60 bytes goes
    // into the list below.
    Answer(WayPoint("SH", 59));
    EXPECT_EQ(Sent(), AckPacket(0x23)) << "a 59-byte waypoint is acknowledged";
    EXPECT_TRUE(Link.DataLB.empty()) << "and not listed";
    Answer(WayPoint("GATE", 60));
    EXPECT_EQ(Sent(), AckPacket(0x23));
    ASSERT_EQ(Link.DataLB.size(), 1u);
    EXPECT_EQ(Link.DataLB[0].WayPoint->Ident, QStringLiteral("GATE"));
    // The record holds just the symbol number 18; the description is the name that belongs to it.
    EXPECT_EQ(Link.DataLB[0].WayPoint->Description, QStringLiteral("waypoint dot"));
    EXPECT_TRUE(Link.DataLB[0].Text.startsWith(QStringLiteral("W: GATE;  waypoint dot;    X: 462957")))
        << Link.DataLB[0].Text.toStdString();
    // The receiver falls silent after the acknowledgement: a reconnect.
    int reopened = 0;
    Link.Hooks.Reopen = [&reopened] { ++reopened; };
    // The limit is 400 ms: at 399 nothing may happen, and one more millisecond sets off the
    // reconnect. The clock has stood still since the last packet, so the sum is exact.
    Clock += 399;
    Link.Poll();
    EXPECT_EQ(Sent(false), QByteArray());
    Clock += 1;
    Link.Poll();
    EXPECT_EQ(Sent(), Bytes({0x10, 0x0A, 0x02, 0x00, 0x00, 0xF4, 0x10, 0x03}));
    EXPECT_EQ(reopened, 1);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(), GetGpsStatus(13));
    // The connect request has gone out again, but the link counts as unconnected until the
    // receiver acknowledges it.
    EXPECT_FALSE(Link.IsGpsConnected);
}

TEST_F(GpsLinkPeer, AShortTrackPointIsRefusedAndCancelStopsAcknowledging) {
    Connect();
    ASSERT_TRUE(Link.GetTracks());
    Sent();
    Answer(AckPacket(pidCommand) + Records(3));
    Sent();
    Answer(MakePacket(pidTrackHeader, QByteArray("\x01\x00" "T\0", 4)));
    EXPECT_EQ(Sent(), AckPacket(0x63));
    // The frame and checksum are correct, so the length alone makes the link refuse it: 21 bytes
    // of data and 6 of frame.
    Answer(MakePacket(pidTrackPoint, QByteArray(21, '\x01')));   // 27 bytes
    EXPECT_EQ(Sent(false), QByteArray());
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(), GetGpsStatus(10));

    ZelkTest::ResetBoxes();
    ASSERT_TRUE(Link.GetWaypoints());
    Sent();
    Answer(AckPacket(pidCommand) + Records(2));
    Sent();
    Link.SetGpsDataTransfer(false);   // Cancel in the progress window
    Answer(WayPoint("LATE", 60));
    EXPECT_EQ(Sent(false), QByteArray());
    // The track "T" has a header but no points, and was still put into the list when its transfer
    // broke off.
    ASSERT_EQ(Link.DataLB.size(), 1u) << "the refused transfer's track, no waypoint";
    EXPECT_TRUE(Link.DataLB[0].Track);
}

TEST_F(GpsLinkPeer, GetWithoutAConnectionIsRefused) {
    // Connect() isn't called here, so the link refuses at once, sends nothing and shows a message.
    EXPECT_FALSE(Link.GetTracks());
    EXPECT_EQ(Sent(false), QByteArray());
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(), GetGpsStatus(12));
    // No acknowledgement of the connect command within 400 ms.
    ZelkTest::ResetBoxes();
    Link.RequestString(mtConnect);
    // The receiver gives no answer at all; the next poll finds the 400 ms used up and gives up the
    // connection.
    Clock += 400;
    Link.Poll();
    EXPECT_FALSE(Link.IsGpsConnected);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(), GetGpsStatus(2));
}

TEST_F(GpsLinkPeer, ReceivedItemsBecomeMapObjects) {
    Connect();
    ASSERT_TRUE(Link.GetWaypoints());
    Sent();
    Answer(AckPacket(pidCommand) + Records(1));
    Sent();
    Answer(WayPoint("GATE", 60));
    Sent();
    // The 7 is the command number of the waypoint request, which ends this transfer.
    Answer(MakePacket(pidTransferComplete, QByteArray("\x07\x00", 2)));
    ASSERT_EQ(Link.DataLB.size(), 1u);
    // Start and end enclose the creation of the objects, so that the single undo below takes back
    // the point and its label together.
    GpsImportStart();
    Link.CreateZelkObjects(true);
    const std::vector<TZelkObject> made = Made();
    // One waypoint gives a point and a label; the label joins the identifier and the symbol's
    // name.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].Text, QStringLiteral("GATE waypoint dot"));
    GpsImportEnd();
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
}

}
