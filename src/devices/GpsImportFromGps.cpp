/*
 * Downloads waypoints and tracks from a GPS receiver over a packet link and turns list items into
 * map objects. A request sets MsgTypeL and the number of packets to expect; CommLine collects them
 * and passes them to ProcessReply, whose step functions decode a record and acknowledge it, so
 * that the next one comes. Poll drives the link and checks two deadlines, one for the connection
 * and one for missing data. Decoded items gather in DataLB until CreateZelkObjects converts the
 * selected ones. Conversion works through the shared object LMain, so the order in which its type,
 * symbol and points are set matters.
 */
#include "devices/GpsImportFromGps.h"

#include <cmath>
#include <cstring>
#include <QDateTime>
#include <QElapsedTimer>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "devices/Comm.h"
#include "devices/GpsImportFromGpsTrack.h"
#include "devices/GpsReferenceOfSelection.h"
#include "devices/GpsSymbols.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"

namespace {

// Appends LMain on the layer and selects it.
bool GpsAppendSelected(TKmd& kmd, int32_t layer) {
    // The toggle below relies on MainObjectIndex.Index naming the object just appended, so a
    // failed append must return before it.
    if (!kmd.AppendObject(0, int16_t(layer), isNormal, true, true))
        return false;
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    return true;
}

}

// Returns the layer for the name and, as a side effect, sets LMain.Sym and perhaps LMain.Otp from
// the CRT table. LMain.Otp must be set beforehand because entries are matched on it; without a
// match Sym stays -1. The search runs to the end, so the last fitting entry wins. A line that
// meets an area entry of its name becomes an area, and from then on only area entries fit.
int32_t AssignSymbolFromCrt(const QString& name) {
    LMain.Sym = -1;
    const int32_t layer = GetImpLayerNumber(name, true);
    for (int32_t i = 0; i < CrtFile::CrtLayerCount && i < int32_t(CrtFile::CrtLayerTable.size()); ++i) {
        const CrtFile::TCrtLayer& e = CrtFile::CrtLayerTable[size_t(i)];
        const bool fits = e.Otp == LMain.Otp || (LMain.Otp == otLine && e.Otp == otArea);
        if (fits && e.Name == name) {
            LMain.Sym = e.Sym;
            LMain.Otp = uint8_t(e.Otp);
        }
    }
    return layer;
}

// Makes a point object and, if wanted, a text object at the same place. A position that cannot be
// converted or lies outside the drawing area only raises the count in outside, which the caller
// reports once for all items. With AssignSymbol false, Sym is ignored and the symbol found in the
// CRT table stays.
void WayPointToZelkObject(const TWayPoint& w, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t Sym) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        LMain.Otp = otPoint;
        TPoint p;
        if (!TryRealWorld2Zelk(CurrentScaleCs(), w.X, w.Y, p) || !CheckPointInsideDrawingArea(p)) {
            ++outside;
            return;
        }
        int32_t layer = AssignSymbolFromCrt(w.Description);
        LMain.Init(LMain.Sym, LMain.Otp, 1, 0);
        LMain.CheckSize();
        bool withoutSymbol = false;
        if (AssignSymbol) {
            // A number that is no point symbol of this map becomes -1 and forces the label: Sym 0
            // with SetLabels false still yields a text, so the point without a symbol can be found
            // on the map.
            if (!(Sym > 0 && kmd->IsPointSymbol(Sym))) {
                Sym = -1;
                withoutSymbol = true;
            }
            LMain.Sym = Sym;
        }
        LMain.Poly[0] = p;
        LMain.SetHeightMeter(w.Height);
        GpsAppendSelected(*kmd, layer);
        if (SetLabels || withoutSymbol) {
            const QString text = w.Symbol == 0 ? w.Ident : w.Ident + QLatin1Char(' ') + w.Description;
            // A label without text would be an invisible object.
            if (text.trimmed().isEmpty())
                return;
            LMain.Otp = otUnformattedText;
            // The lookup is repeated because it matches on LMain.Otp, which is now the text type;
            // the result for the point does not apply to it.
            layer = AssignSymbolFromCrt(w.Description);
            LMain.NewTextObject(-1, p, text);
            for (uint32_t k = 1; k < 5; ++k)
                LMain.Poly[k] = TPoint{0, 0};
            GpsAppendSelected(*kmd, layer);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("psImportFromGps.WayPointToZelkObject"), ExceptionText(e));
    }
}

// Six decimals while no grid zone is set, whole units otherwise. The waypoint and track lines all
// format through here, so the list keeps one precision.
QString GpsListCoordinate(double value) {
    return FloatToFixedStr(value, CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED ? 6 : 0);
}

QString GpsFileWayPointLine(const TWayPoint& w) {
    QString a, b;
    GetGridAxisLabels(a, b);
    return QStringLiteral("Waypoint: ") + w.Ident + QStringLiteral(";    ") + a + QLatin1Char(':') +
           GpsListCoordinate(w.X) + QStringLiteral("  ") + b + QLatin1Char(':') + GpsListCoordinate(w.Y) +
           QStringLiteral("  H:") + FloatToFixedStr(w.Height, 0);
}

QString GpsTrackLine(const TTrack& t) {
    if (t.Points.empty())
        return QStringLiteral("T: ") + t.Name + QStringLiteral(": ") + s_NoTrackPoints;
    QString a, b;
    GetGridAxisLabels(a, b);
    const TTrackPoint& p = t.Points.front();
    return QStringLiteral("T: ") + t.Name + QStringLiteral(":  ") + s_StartPoint + QStringLiteral(";   ") + a +
           QLatin1Char(':') + GpsListCoordinate(p.X) + QStringLiteral("  ") + b + QStringLiteral(": ") +
           GpsListCoordinate(p.Y) + QStringLiteral("  H: ") + FloatToFixedStr(p.Height, 0);
}

// Opens the import bracket. Deselecting everything matters for the end: each appended object is
// selected, so GpsImportEnd can take the selection as the set of imported objects.
// CreateZelkObjects does not open or close the bracket itself.
void GpsImportStart() {
    ObjectIteration::DeselectAllObjects();
    Undo::UndoEnabled = false;
    MainObjectIndex = TMainObjectIndex();
}

void GpsImportEnd() {
    WorkMode = wmSelectAndEditObjects;
    Undo::UndoEnabled = true;
    // Nothing made, no step: an empty one would make Undo do nothing.
    if (ObjectIteration::GetNumOfSelectedObjects() == 0)
        return;
    // Copied by value before the undo entries are stored and the hooks run, so the redraw gets the
    // extent as it was at this point.
    const LRect r = SelectionExtent;
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    if (Undo::UpdateRectHook)
        Undo::UpdateRectHook(r);
}

// ---- The receiver's link --------------------------------------------------

namespace GpsImportFromGps {

namespace {

// Reads four bytes, lowest first: 01 02 00 00 gives 513. There is no length check here or in the
// two readers below; the caller must have tested the size of the data.
uint32_t LinkU32(const QByteArray& d, qsizetype at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(d[at + i]);
    return v;
}

uint16_t LinkU16(const QByteArray& d, qsizetype at) { return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8)); }

float LinkFloat(const QByteArray& d, qsizetype at) {
    const uint32_t u = LinkU32(d, at);
    float f = 0;
    // The bit pattern is copied rather than read through a cast pointer, which would break the
    // aliasing rules. The result can be NaN or infinite, so callers have to test it.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The data field of a whole packet.
QByteArray LinkData(const QByteArray& packet) {
    // Six bytes are framing: DLE, id and length in front, checksum, DLE and ETX behind. The
    // offsets hold for a packet whose doubled DLE bytes have already been reduced to one.
    if (packet.size() < 6)
        return {};
    // The length byte is limited by what really arrived: a declared 20 in a packet of 16 bytes
    // yields 10 data bytes.
    return packet.mid(3, std::min<qsizetype>(uint8_t(packet[2]), packet.size() - 6));
}

// Text ends at the first zero byte; if there is none, the rest of the data is taken.
QString LinkText(const QByteArray& d, qsizetype at) {
    const qsizetype end = d.indexOf('\0', at);
    return QString::fromLatin1(d.mid(at, end < 0 ? -1 : end - at));
}

QString LinkHex(const QByteArray& packet) {
    QString s;
    for (char c : packet)
        s += QStringLiteral("%1  ").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QString DeviceWayPointLine(const TWayPoint& w) {
    QString a, b;
    GetGridAxisLabels(a, b);
    return QStringLiteral("W: ") + w.Ident + QStringLiteral(";  ") + w.Description + QStringLiteral(";    ") + a +
           QStringLiteral(": ") + GpsListCoordinate(w.X) + QStringLiteral("  ") + b + QLatin1Char(':') +
           GpsListCoordinate(w.Y) + QStringLiteral("  H:") + FloatToFixedStr(w.Height, 0);
}

}

// Frames data as DLE, id, length, data, checksum, DLE, ETX. The checksum makes id, length, data
// and itself add up to 0 modulo 256: id 10 with data 06 00 sums to 10 + 2 + 6 = 18, so the
// checksum is 238. The length is a single byte, so data may hold at most 255 bytes.
QByteArray MakePacket(uint8_t id, const QByteArray& data) {
    QByteArray body;
    body.append(char(data.size()));
    body.append(data);
    uint8_t sum = uint8_t(id + uint8_t(data.size()));
    for (char c : data)
        sum = uint8_t(sum + uint8_t(c));
    body.append(char(uint8_t(-sum)));
    QByteArray out;
    out.append(CommDle);
    out.append(char(id));
    // A DLE inside length, data or checksum is doubled, so that it cannot be mistaken for the DLE
    // that starts the closing pair. The checksum was formed before this and does not count the
    // doubles.
    for (char c : body) {
        out.append(c);
        if (c == CommDle)
            out.append(c);
    }
    out.append(CommDle);
    out.append(CommEtx);
    return out;
}

// The length 2 is given explicitly because the data contains zero bytes, at which a plain C string
// would end. An unknown type gives an empty array.
QByteArray RequestPacket(uint16_t msgType) {
    switch (msgType) {
    case mtConnect: return MakePacket(pidCommand, QByteArray("\x00\x00", 2));
    case mtTracks: return MakePacket(pidCommand, QByteArray("\x06\x00", 2));
    case mtWayPoints: return MakePacket(pidCommand, QByteArray("\x07\x00", 2));
    case mtProduct: return MakePacket(pidProductRequest, QByteArray());
    default: return {};
    }
}

QByteArray AckPacket(uint8_t id) { return MakePacket(pidAck, QByteArray(1, char(id)) + QByteArray(1, '\0')); }

// Compares the whole packet, checksum and framing included, so any deviation counts as no
// acknowledgement.
bool IsCommandAck(const QByteArray& packet) { return packet == AckPacket(pidCommand); }

// A full circle is 2^32 units, hence the divisor 2^32 / 360. The value is read unsigned, so the
// negative half appears above 180 and is folded back: 0xC0000000 gives 270 and then -90.
double SemicirclesToDegrees(uint32_t u) {
    const double d = u / 11930464.711111112;
    return d > 180 ? d - 360 : d;
}

// Counts from the start of 1990 in UTC: 86400 gives 1990-01-02 00:00:00.
QString DeviceTimeToText(uint32_t seconds) {
    const QDateTime t = QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC).addSecs(seconds);
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The version comes as hundredths: 350 becomes 3.50.
QString DeviceVersionText(int32_t version) {
    const QString v = QString::number(version);
    return v.left(1) + QLatin1Char('.') + v.mid(1, 2);
}

// Milliseconds since the first call, unless ClockHook supplies the time. Both deadlines are set
// and tested on this clock, and a negative deadline means that none is running.
int64_t Now() {
    if (ClockHook)
        return ClockHook();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

TGpsLink::TGpsLink(TComm& comm) : Comm(comm) {
    // The handler captures this, so the link must stay at its address for as long as Comm can
    // deliver packets.
    Comm.OnLine = [this](TComm&, const QByteArray& s) { CommLine(s); };
}

// MsgInfo replaces the text in the message box only; the status line shows the text for i in
// either case.
void TGpsLink::ShowStatus(int32_t i, bool Msg, const QString& MsgInfo) {
    const QString text = GetGpsStatus(i);
    if (Hooks.StatusText)
        Hooks.StatusText(text);
    if (Msg)
        InfoMessage(MsgInfo.isEmpty() ? text : MsgInfo, QString(), 0);
}

void TGpsLink::Send(const QByteArray& packet) {
    Comm.SendString(packet);
    if (Hooks.Log)
        Hooks.Log(QStringLiteral("PC >> GPS:  ") + LinkHex(packet));
}

// The two deadlines work differently. The connection one is meant to run out: OnTimerConnect then
// looks at whether the acknowledgement came. The data one is a timeout that CommLine cancels with
// each packet received.
void TGpsLink::SendRequest(const QByteArray& packet) {
    if (MsgTypeL == mtConnect)
        TimerGpsConnectionDue = Now() + TimerInterval;
    else {
        IsWaitingForData = 1;
        TimerDataDue = Now() + TimerInterval;
    }
    Send(packet);
}

void TGpsLink::RequestString(uint16_t msgType) {
    IsFirstPacket = true;
    ReceivedPackets = 0;
    PacketCounter = 1;
    FirstPacket.clear();
    SecondPacket.clear();
    MsgTypeL = msgType;
    // A connection request is answered by its acknowledgement alone. The others bring an
    // acknowledgement and then a packet with content, so both are collected before anything is
    // decoded.
    ExpectedPackets = msgType == mtConnect ? 1 : 2;
    SendRequest(RequestPacket(msgType));
}

// From here on one packet completes a reply, so each record arrives in FirstPacket, while the
// record count that follows a request arrives in SecondPacket.
void TGpsLink::Acknowledge(uint8_t id) {
    ExpectedPackets = 1;
    ReceivedPackets = 0;
    SendRequest(AckPacket(id));
}

void TGpsLink::CommLine(const QByteArray& s) {
    IsWaitingForData = 0;
    TimerDataDue = -1;
    if (Hooks.Log)
        Hooks.Log(QStringLiteral("GPS >> PC:  ") + LinkHex(s));
    if (IsFirstPacket) {
        FirstPacket = s;
        IsFirstPacket = false;
    } else {
        SecondPacket = s;
    }
    // The test is for equality, so packets beyond the expected number are stored but not processed
    // until a new request or acknowledgement resets the counter.
    if (++ReceivedPackets == ExpectedPackets) {
        // Must precede ProcessReply, which may send the next acknowledgement; the packet answering
        // it belongs in FirstPacket again.
        IsFirstPacket = true;
        ProcessReply(FirstPacket, SecondPacket);
    }
}

void TGpsLink::ProcessReply(const QByteArray& first, const QByteArray& second) {
    if (!GpsDataTransfer)
        return;
    const QByteArray& reply = ExpectedPackets == 1 ? first : second;
    // The id of the last expected packet decides the step; a packet too short to have one counts
    // as id 0.
    const uint8_t id = reply.size() > 1 ? uint8_t(reply[1]) : 0;
    switch (MsgTypeL) {
    case mtConnect:
        // Only the flag is set here. OnTimerConnect acts on it once the interval is over.
        IsGpsConnected = IsCommandAck(first);
        break;
    case mtTracks:
        TrackStep(id);
        break;
    case mtWayPoints:
        WayPointStep(id);
        break;
    case mtProduct:
        if (id == pidProductData && ReadIdentificationData(second))
            break;
        if (id == 0x14 || id == 0x16 || id == 0x17 || id == 0x19 || id == 0x27 || id == 0x28 || id == 0x29)
            ShowStatus(9, true, QString::number(id));
        else
            ShowStatus(10, true, QString::number(id));
        break;
    default:
        break;
    }
}

void TGpsLink::EndTransfer() {
    // A transfer that stops early keeps the track it was receiving.
    ListCurrentTrack();
    if (Hooks.ProgressClose)
        Hooks.ProgressClose();
    if (Hooks.EnableDialog)
        Hooks.EnableDialog(true);
}

// Called first with the record count, then once per waypoint, and at last with the completion
// packet. The result of ReadWayPoint is not used: an unreadable waypoint is left out and the
// transfer goes on.
void TGpsLink::WayPointStep(uint8_t id) {
    ShowStatus(3, false);
    if (id == pidRecords && IsCommandAck(FirstPacket)) {
        const QByteArray d = LinkData(SecondPacket);
        RecordCount = d.size() >= 2 ? LinkU16(d, 0) : 0;
    } else if (id == pidWayPoint) {
        ReadWayPoint(FirstPacket);
    }
    // Tested before the count, so that a completion ends with status 7 and not with the message
    // for a count of zero.
    if (id == pidTransferComplete) {
        EndTransfer();
        ShowStatus(7, false);
        return;
    }
    if (RecordCount <= 0) {
        EndTransfer();
        ShowStatus(11, true);
        return;
    }
    // One reply more than RecordCount is acknowledged, because the count packet needs its own.
    // With 2 records PacketCounter is 1 for the count, then 2 and 3 for the waypoints, and the
    // last acknowledgement lets the completion packet come.
    if (RecordCount + 1 < PacketCounter)
        return;
    if (Hooks.ProgressRange)
        Hooks.ProgressRange(0, RecordCount);
    if (Hooks.Progress)
        Hooks.Progress(PacketCounter, s_Record + QStringLiteral(": %1 / %2").arg(PacketCounter).arg(RecordCount));
    ++PacketCounter;
    MsgTypeL = mtWayPoints;
    Acknowledge(id);
}

// Moving the track into the list leaves CurrentTrack null, so a second call does nothing.
// TrackStep and EndTransfer can therefore both call it without listing a track twice. The text has
// to be made before the move.
void TGpsLink::ListCurrentTrack() {
    if (!CurrentTrack)
        return;
    TDeviceLine l;
    l.Text = GpsTrackLine(*CurrentTrack);
    l.Track = std::move(CurrentTrack);
    DataLB.push_back(std::move(l));
    if (Hooks.ListChanged)
        Hooks.ListChanged();
}

void TGpsLink::TrackStep(uint8_t id) {
    ShowStatus(4, false);
    if (id == pidRecords && IsCommandAck(FirstPacket)) {
        const QByteArray d = LinkData(SecondPacket);
        RecordCount = d.size() >= 2 ? LinkU16(d, 0) : 0;
        if (Hooks.ProgressRange)
            Hooks.ProgressRange(0, RecordCount);
        MsgTypeL = mtTracks;
        // PacketCounter stays at 1 here, unlike in WayPointStep, so it numbers the track records
        // themselves.
        Acknowledge(pidRecords);
        return;
    }
    if (id == pidTrackHeader || id == pidTrackPoint) {
        // Headers and points both count as records. With RecordCount 3 the records 1 to 3 are
        // read; a fourth finds PacketCounter at 4 and ends the transfer.
        if (RecordCount < PacketCounter) {
            EndTransfer();
            ShowStatus(8, false);
            return;
        }
        if (Hooks.Progress)
            Hooks.Progress(PacketCounter, s_Record + QStringLiteral(": %1 / %2").arg(PacketCounter).arg(RecordCount));
        bool ok = false;
        if (id == pidTrackHeader) {
            // A header is the only sign that the previous track is complete, so that one is listed
            // before the new one replaces it.
            if (TrackCount > 0)
                ListCurrentTrack();
            CurrentTrack = std::make_unique<TTrack>();
            ++TrackCount;
            ok = ReadTrackName(*CurrentTrack, FirstPacket);
        } else if (CurrentTrack) {
            ok = ReadTrackPoint(*CurrentTrack, FirstPacket);
        }
        // Covers an unreadable record as well as a point that arrives before any header. The
        // transfer stops without an acknowledgement, and EndTransfer still lists the points
        // received so far.
        if (!ok) {
            EndTransfer();
            return;
        }
        MsgTypeL = mtTracks;
        ++PacketCounter;
        Acknowledge(id);
        return;
    }
    if (id == pidTransferComplete) {
        if (CurrentTrack)
            ListCurrentTrack();
        else if (TrackCount == 0)
            WarningMessage(s_GpsStatus13, QString(), 0);
        EndTransfer();
        ShowStatus(7, false);
    }
}

bool TGpsLink::ReadWayPoint(const QByteArray& packet) {
    if (packet.size() < 60)
        return false;
    try {
        const QByteArray d = LinkData(packet);
        // The identifier starts at offset 48, so 49 bytes are the least that hold the fixed fields
        // and one byte of text.
        if (d.size() < 49)
            return false;
        auto w = std::make_unique<TWayPoint>();
        w->Symbol = LinkU16(d, 4);
        w->Description = GpsSymbolName(w->Symbol);
        w->Lat = SemicirclesToDegrees(LinkU32(d, 24));
        w->Long = SemicirclesToDegrees(LinkU32(d, 28));
        w->Height = LinkFloat(d, 32);
        // NaN or infinity would otherwise spread into the coordinate conversion and the list text.
        if (!std::isfinite(w->Height))
            w->Height = 0;
        w->Ident = LinkText(d, 48);
        // Lat and Long stay as received, while X and Y are derived for the current grid;
        // CalculateObjectWithNewGrid can so repeat the step for another grid.
        TheCooTransformation().CalculateCoo(w->Lat, w->Long, w->Height, w->X, w->Y, w->Height,
                                            CurrentScaleCs().GridZone, false);
        TDeviceLine l;
        l.Text = DeviceWayPointLine(*w);
        l.WayPoint = std::move(w);
        DataLB.push_back(std::move(l));
        if (Hooks.ListChanged)
            Hooks.ListChanged();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGps.ReadWayPoint"), ExceptionText(e));
        return false;
    }
}

bool TGpsLink::ReadIdentificationData(const QByteArray& packet) {
    const QByteArray d = LinkData(packet);
    if (d.size() < 4) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGps.ReadIdentificationData"));
        if (Hooks.Identification)
            Hooks.Identification(QString(), QString());
        return false;
    }
    const int32_t model = LinkU16(d, 0);
    const int32_t version = int16_t(LinkU16(d, 2));
    QString id;
    qsizetype at = 4;
    // Up to three zero-terminated texts follow the numbers, each joined with a leading space. A
    // last text without its terminator is dropped.
    for (int i = 0; i < 3 && at < d.size(); ++i) {
        const qsizetype end = d.indexOf('\0', at);
        if (end < 0)
            break;
        id += QLatin1Char(' ') + QString::fromLatin1(d.mid(at, end - at));
        at = end + 1;
    }
    if (Hooks.Identification)
        Hooks.Identification(id, s_GpsId + QStringLiteral(": ") + QString::number(model) + QStringLiteral("  ") +
                                     s_Version + QStringLiteral(": ") + DeviceVersionText(version));
    return true;
}

// Runs one interval after a connection request. If another request has been sent meanwhile,
// MsgTypeL differs and the result no longer matters. A successful connection leads straight on to
// the product request.
void TGpsLink::OnTimerConnect() {
    TimerGpsConnectionDue = -1;
    if (MsgTypeL != mtConnect)
        return;
    if (IsGpsConnected) {
        ShowStatus(1, false);
        RequestString(mtProduct);
    } else {
        ShowStatus(2, true);
        if (Hooks.Progress)
            Hooks.Progress(0, QString());
    }
    if (Hooks.EnableDialog)
        Hooks.EnableDialog(true);
}

// Recovers from a silent receiver: the transfer is closed, which keeps a track in progress, then
// the port is reopened and the connection made anew. GpsDataTransfer must be true for this, since
// ProcessReply drops replies without it.
void TGpsLink::OnTimerData() {
    TimerDataDue = -1;
    if (IsWaitingForData != 1)
        return;
    ShowStatus(13, true);
    EndTransfer();
    if (Hooks.Reopen)
        Hooks.Reopen();
    GpsDataTransfer = true;
    IsGpsConnected = false;
    RequestString(mtConnect);
}

void TGpsLink::Poll() {
    // Comes before the deadlines are tested, so that a packet delivered now cancels the data
    // timeout instead of being overtaken by it.
    Comm.Poll();
    const int64_t now = Now();
    try {
        if (TimerGpsConnectionDue >= 0 && now >= TimerGpsConnectionDue)
            OnTimerConnect();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("OnTimerConnect: ") + ExceptionText(e));
    }
    // The deadlines have separate handlers, so an exception in the connection step does not keep
    // the data timeout from being tested.
    try {
        if (TimerDataDue >= 0 && now >= TimerDataDue)
            OnTimerData();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("OnTimerData: ") + ExceptionText(e));
    }
}

// Lines from earlier transfers stay in the list but are deselected. Without a connection nothing
// is sent and the result is false; otherwise true means only that the request went out, and the
// records arrive later through Poll.
bool TGpsLink::GetWaypoints() {
    for (TDeviceLine& l : DataLB)
        l.Selected = false;
    PacketCounter = 1;
    GpsDataTransfer = true;
    if (!IsGpsConnected) {
        ShowStatus(12, true);
        return false;
    }
    RequestString(mtWayPoints);
    return true;
}

bool TGpsLink::GetTracks() {
    for (TDeviceLine& l : DataLB)
        l.Selected = false;
    TrackCount = 0;
    // A track left from an earlier transfer must go, or EndTransfer would list it among the new
    // ones.
    CurrentTrack.reset();
    PacketCounter = 1;
    GpsDataTransfer = true;
    if (!IsGpsConnected) {
        ShowStatus(12, true);
        return false;
    }
    RequestString(mtTracks);
    return true;
}

void TGpsLink::CalculateObjectWithNewGrid() {
    try {
        const int32_t grid = CurrentScaleCs().GridZone;
        for (TDeviceLine& l : DataLB) {
            if (l.WayPoint) {
                TWayPoint& w = *l.WayPoint;
                TheCooTransformation().CalculateCoo(w.Lat, w.Long, w.Height, w.X, w.Y, w.Height, grid, false);
                QString a, b;
                GetGridAxisLabels(a, b);
                l.Text = QStringLiteral("W: ") + w.Ident + QStringLiteral(";  ") + GpsSymbolName(w.Symbol) +
                         QStringLiteral(";    ") + a + QLatin1Char(':') + GpsListCoordinate(w.X) + QStringLiteral("  ") +
                         b + QLatin1Char(':') + GpsListCoordinate(w.Y) + QStringLiteral("  H:") +
                         FloatToFixedStr(w.Height, 0);
            } else if (l.Track) {
                TTrack& t = *l.Track;
                // GpsTrackLine prints only the first point, so only that one is recomputed. Code
                // that needs the other points in the new grid cannot rely on their X and Y after
                // this call.
                if (!t.Points.empty()) {
                    TTrackPoint& p = t.Points.front();
                    TheCooTransformation().CalculateCoo(p.Lat, p.Long, p.Height, p.X, p.Y, p.Height, grid,
                                                        t.Name.endsWith(QLatin1String(".nmea")));
                }
                l.Text = GpsTrackLine(t);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromGps.CalculateObjectWithNewGrid: ") + ExceptionText(e));
    }
}

// True also means that there is nothing to test or that the test failed with an exception; in
// those cases CreateZelkObjects goes on without the offset dialog.
bool TGpsLink::TestInOfBoundsL() {
    try {
        // Nothing to place: nothing is out of bounds.
        double x = 0, y = 0;
        if (!GpsReferenceOfSelection::FromFirstSelected(DataLB, x, y))
            return true;
        TPoint p;
        return TryRealWorld2Zelk(CurrentScaleCs(), x, y, p) && CheckPointInsideDrawingArea(p);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TestInOfBoundsL"), ExceptionText(e));
        return true;
    }
}

// The order matters: the grid is settled first, because the bounds test uses X and Y in that grid,
// and the offset is offered only when the test fails. Items are converted last, with the
// coordinates these steps leave behind.
void TGpsLink::CreateZelkObjects(bool setLabels) {
    const int32_t before = CurrentScaleCs().GridZone;
    if (before == GRID_KEY_UNDEFINED) {
        CooSystem::Command(true);
        if (CurrentScaleCs().GridZone != before)
            CalculateObjectWithNewGrid();
    }
    // Cleared before the test because the offset dialog may not run at all, and a cancel from an
    // earlier import would then stop this one.
    GpsOffset::IsGpsOffsetCancel = false;
    if (!TestInOfBoundsL()) {
        GpsOffset::Command();
        if (CurrentScaleCs().GridZone != before)
            CalculateObjectWithNewGrid();
    }
    if (GpsOffset::IsGpsOffsetCancel)
        return;
    int32_t outside = 0;
    bool any = false;
    for (TDeviceLine& l : DataLB) {
        if (!l.Selected)
            continue;
        any = true;
        // Symbol assignment is off for receiver items, so -1 is a mere placeholder and the symbols
        // come from the CRT table.
        if (l.WayPoint)
            WayPointToZelkObject(*l.WayPoint, outside, setLabels, false, -1);
        else if (l.Track)
            Track2ZelkObject(*l.Track, outside, setLabels, false, -1);
    }
    if (!any) {
        InfoMessage(GetGpsStatus(14), QString(), 0);
        return;
    }
    if (Undo::UpdateRectHook && ObjectIteration::GetNumOfSelectedObjects() > 0)
        Undo::UpdateRectHook(SelectionExtent);
    // One warning for the whole import, since both conversions add to the same count.
    if (outside > 0)
        WarningMessage(MergeMessageParts(s_ObjectsOutOfMapSize, QString::number(outside)), QString(), 0);
}

}
