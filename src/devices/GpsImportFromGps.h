// GpsImportFromGps.h — what both GPS imports share when they turn waypoints
// and tracks into map objects: the symbol and import layer from the
// cross-reference table, a waypoint as a point object with its label, the
// items' list lines, and the bracket that makes all created objects one
// undo step.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>

#include "devices/GpsSys.h"

// The import layer of that name (made when missing) for the current object,
// and the symbol of the last cross-reference entry of that name whose type
// fits the object's (the same, or an area symbol for a line): LMain's symbol
// and type then become the entry's, else its symbol is -1. Returns the layer.
int32_t AssignSymbolFromCrt(const QString& name);

// A waypoint as a point object of the current map, selected, and a label when
// asked or when it got no symbol. A waypoint outside the drawing area only
// counts in outside. With AssignSymbol, Sym is used when it is a point symbol
// of the map.
void WayPointToZelkObject(const TWayPoint& w, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t Sym);

// The list lines of recomputed items: a file waypoint, and a track of either
// import (with its first point, or that it has none).
QString GpsFileWayPointLine(const TWayPoint& w);
QString GpsTrackLine(const TTrack& t);
// Easting and northing as the lines show them: 6 decimals without grid, else none.
QString GpsListCoordinate(double value);

// The bracket of an import. Start: nothing selected, undo recording off, no
// current object entry; each object made afterwards is selected. End: undo on
// and every selected object (all that were made) one step, the work mode
// back to editing, the buttons and the map redrawn.
void GpsImportStart();
void GpsImportEnd();

class TComm;

// The link to a handheld receiver: DLE-framed packets with an id, a size and
// a checksum, each acknowledged; the connect, identify, waypoint and track
// transfers; 400 ms of silence reconnects. Time comes from an injectable clock.
namespace GpsImportFromGps {

// Packet ids.
enum : uint8_t {
    pidAck = 0x06, pidCommand = 0x0A, pidTransferComplete = 0x0C, pidRecords = 0x1B, pidTrackPoint = 0x22,
    pidWayPoint = 0x23, pidTrackHeader = 0x63, pidProductRequest = 0xFE, pidProductData = 0xFF,
};
// The requests (MsgTypeL): connect, tracks, waypoints, product.
enum : uint16_t { mtConnect = 10, mtTracks = 34, mtWayPoints = 35, mtProduct = 255 };

// A packet as sent: DLE, id, size, data, checksum, DLE, ETX, every DLE of
// size, data and checksum doubled.
QByteArray MakePacket(uint8_t id, const QByteArray& data);
// The fixed request packet of a message type; empty for an unknown one.
QByteArray RequestPacket(uint16_t msgType);
QByteArray AckPacket(uint8_t id);
bool IsCommandAck(const QByteArray& packet);
double SemicirclesToDegrees(uint32_t u);
// Seconds from 1990-01-01 00:00 as a date and time, without a zone.
QString DeviceTimeToText(uint32_t seconds);
// The software version as shown: 370 → "3.70".
QString DeviceVersionText(int32_t version);

inline std::function<int64_t()> ClockHook;
int64_t Now();

// One received item and its line.
struct TDeviceLine {
    QString Text;
    bool Selected = true;
    std::unique_ptr<TWayPoint> WayPoint;
    std::unique_ptr<TTrack> Track;
};

// What the engine needs of its dialog; each may stay empty.
struct TLinkHooks {
    std::function<void(const QString& text)> StatusText;
    std::function<void(int min, int max)> ProgressRange;
    std::function<void(int position, const QString& text)> Progress;
    std::function<void()> ProgressClose;
    std::function<void(bool enabled)> EnableDialog;
    // The port settings applied again and the port opened (the reconnect).
    std::function<void()> Reopen;
    std::function<void(const QString& line)> Log;
    std::function<void(const QString& id, const QString& version)> Identification;
    std::function<void()> ListChanged;
};

class TGpsLink {
public:
    explicit TGpsLink(TComm& comm);

    TLinkHooks Hooks;
    std::vector<TDeviceLine> DataLB;

    bool GpsDataTransfer = false;
    bool IsGpsConnected = false;
    int32_t IsWaitingForData = 0;
    uint16_t MsgTypeL = 0;
    int32_t ExpectedPackets = 0;
    int32_t ReceivedPackets = 0;
    bool IsFirstPacket = true;
    QByteArray FirstPacket, SecondPacket;
    int32_t RecordCount = 0;
    int32_t PacketCounter = 0;
    int32_t TrackCount = 0;
    std::unique_ptr<TTrack> CurrentTrack;
    // Timers' deadlines on the clock, -1 when off.
    int64_t TimerGpsConnectionDue = -1, TimerDataDue = -1;
    static constexpr int64_t TimerInterval = 400;

    void RequestString(uint16_t msgType);
    void CommLine(const QByteArray& s);
    // The port's tick and the timers that are due.
    void Poll();
    void OnTimerConnect();
    void OnTimerData();
    void SetGpsDataTransfer(bool on) { GpsDataTransfer = on; }
    // Status i into the status label; with Msg also a box of MsgInfo (or the status).
    void ShowStatus(int32_t i, bool Msg, const QString& MsgInfo = {});
    // Get waypoints and Get tracks: refused with status 12 while not connected.
    bool GetWaypoints();
    bool GetTracks();
    // Every listed item for the current grid, its line rewritten.
    void CalculateObjectWithNewGrid();
    // Create: the selected items as map objects without symbol assignment.
    void CreateZelkObjects(bool setLabels);
    void ClearList() { DataLB.clear(); CurrentTrack.reset(); }
    // The track being received into the list (a transfer's end, Cancel).
    void ListCurrentTrack();

    bool ReadWayPoint(const QByteArray& packet);
    bool ReadTrackName(TTrack& track, const QByteArray& packet);
    bool ReadTrackPoint(TTrack& track, const QByteArray& packet);
    bool ReadIdentificationData(const QByteArray& packet);

private:
    void SendRequest(const QByteArray& packet);
    void Send(const QByteArray& packet);
    void Acknowledge(uint8_t id);
    void ProcessReply(const QByteArray& first, const QByteArray& second);
    void WayPointStep(uint8_t id);
    void TrackStep(uint8_t id);
    void EndTransfer();
    bool TestInOfBoundsL();

    TComm& Comm;
};

}
