// GpsRealTime.h — real-time GPS without its window: the NMEA reading of a
// serial receiver's stream, the fix state and requirement rules, the position
// pipeline (throttle, conversion to the map's grid, panel values), the
// moving-average filter, the mark position, the tail and auto scroll, and the
// no-data and reconnection timers. Time comes from an injectable clock; the
// document window and the panel come in through hooks the interface installs.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QPoint>
#include <QSize>
#include <QString>

#include "devices/GpsSys.h"
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace GpsRealTime {

// The fix state of the receiver, one for the whole program.
struct TFixState {
    TGpsError GpsError = GpsOk;
    uint8_t DgpsCode = 0;        // 0 plain GPS, 2 DGPS, 4 RTK, 5 float RTK
    int32_t GpsnSat = 0;
    double Hdop = 0;             // -1 when unreadable
    double AgeOfDgpsData = 0;    // seconds
    int32_t RmcWithoutGgaCount = 0;
};
inline TFixState Fix;

// Bounds of what the receiver may send: one sentence, the text waiting for a
// line end, and the tail points kept since the start.
constexpr qsizetype MaxSentenceLength = 256;
constexpr qsizetype MaxBufferLength = 64 * 1024;
constexpr size_t MaxTailLogPoints = 200000;
// Tail points closer than this (map units, 0.2 mm) are not stored.
constexpr int32_t MinTailStep = 5120;

// Status codes the panel sets itself, which a reading leaves.
inline bool IsOwnStatus(int32_t s) { return s == 17 || s == 18 || s == 22; }

// The requirement rules over the settings and the fix state: a position that
// fails the save rule is not recorded, one that fails the show rule not shown.
bool IsGpsPositionSaveAllowed();
bool IsGpsPositionShowAllowed();

// The fields of one GGA sentence (without line end).
struct TGgaData {
    double Lat = 0, Lon = 0;
    bool CoordinatesRead = false;   // both fields were readable
    QString Utc;
    int32_t Quality = 0;
    double Altitude = 0;
    QString AltitudeUnit;
    double Separation = 0;
    QString SeparationUnit;
    int32_t StationId = 0;
};
// Reads a GGA sentence into data and the fix state.
void ReadGGAData(const QString& sentence, TGgaData& data);

// The fields of one RMC sentence the connection test shows.
struct TRmcData {
    double Lat = 0, Lon = 0;
    QString Utc, Date;
    QChar Status = QLatin1Char('A');   // the status letter when "A" or "V", else "A"
    double SpeedOverGround = 0, CourseOverGround = 0, MagneticVariation = 0;
};

// The connection test dialog: while it is visible, the stream is read even
// when real-time GPS is off, and every reading goes to it.
struct TTestHooks {
    std::function<bool()> Visible;
    std::function<void(const TGgaData& d, const QString& sentence)> Gga;
    std::function<void(const TRmcData& d, const QString& sentence)> Rmc;
    // Text without a line end and without "$" (a wrong speed); the first line end clears it.
    std::function<void(const QString& buffer)> InvalidData;
    std::function<void()> ResetInvalidData;
};
TTestHooks& TestHooks();
bool IsTestVisible();
// The satellite count of a GNS sentence, when it has one.
void SplitGnsString(const QString& sentence);

// Whether the piece is a sentence worth reading: starts with "$" and holds no
// other, bounded in length, and where it carries "*" the two hex digits after
// it match the XOR of the characters between "$" and "*"; a GGA or RMC
// without "*" must have all its fields (else it was cut short).
bool IsSoundSentence(const QString& piece);

// The values the panel shows, as texts, with what colours them.
struct TPanelValues {
    QString X, Y, Height, Satellites, Hdop;
    QString XCaption, YCaption;
    // What the panel says of the connection when no data comes; empty while it does.
    QString Link;
    uint8_t DgpsCode = 0;
    bool DotShown = false;       // the fix dot is painted
    int SatellitesColour = 0;    // 0 window text, 1 green, 2 red
    int HdopColour = 0;
};

// The clock: a monotonic time in milliseconds. Tests put their own in.
inline std::function<int64_t()> ClockHook;
int64_t Now();

// What the model asks of the program; each one stays empty in tests that do not need it.
struct THooks {
    // A document window is active (positions reach the map only then).
    std::function<bool()> DocumentActive;
    // The sketch eraser is being dragged.
    std::function<bool()> EraserDragging;
    // The serial port: open it ("Port"/"PortName" at "Speed"), whether it is open, close it.
    // ReopenPort tries again after a loss: quietly, "RealTime" stays on.
    std::function<bool()> OpenPort;
    std::function<bool()> ReopenPort;
    std::function<bool()> PortOpen;
    std::function<void()> ClosePort;
    // The panel: its values changed; its caption.
    std::function<void()> PanelChanged;
    std::function<void(const QString& caption)> SetCaption;
    // The view: the screen point of a map point and the work window's size;
    // false without a view.
    std::function<bool(const TPoint& p, QPoint& screen, QSize& work)> ScreenPoint;
    std::function<void(const TPoint& centre)> CentreView;
    std::function<void()> RedrawView;
    // The mark: off before a position is taken, on at GpsPoint.
    std::function<void()> Unmark;
    std::function<void()> Mark;
    // Ends the GPS tool: a line or area under recording is stored.
    std::function<void()> CloseGpsTool;
    // The tail: its last segment drawn at once; a map rectangle repainted.
    std::function<void()> DrawTailSegment;
    std::function<void(const LRect& r)> UpdateRect;
    // Every position that enters the pipeline, before the throttle.
    std::function<void(double lat, double lon, const QString& source)> Position;
    // The laser rangefinder's reference point follows the position.
    std::function<void(double easting, double northing)> LaserReference;
};
THooks& Hooks();

// The real-time state: one for the program.
class TGpsRealTime {
public:
    // --- Reading ---
    // The receive buffer: received bytes as characters of the same code.
    QString sGpsComm;
    // Appends received bytes and reads them.
    void Receive(const QByteArray& bytes);
    // Processes the buffer after a reception.
    void ReadComPortString();
    void ReadGGA(const QString& gga, const QString& gns);
    void ReadRMC(const QString& rmc, const QString& gns);
    void ReadRMM(const QString& rmm);
    bool IsNewPanelPosition(double lat, double lon);
    void SetGpsStatusFromError();
    // Sentences dropped for a bad checksum, an overlong or truncated line or a missing "$".
    int64_t BadSentences = 0;

    // --- Connection ---
    // 0 while data comes; else the status the caption shows instead of the
    // reading's: 2 the device went away, 13 it sends nothing, 12 disconnected.
    int32_t LinkStatus = 0;
    // The device went away (hang-up, read error): the port closes, caption and
    // panel say so, and the connection timer reopens it once the device is back.
    void ConnectionLost();

    // --- Panel ---
    int32_t GpsStatus = 0;
    int32_t OldGpsStatus = 0;
    double LastGpsPanelPosLat = 0, LastGpsPanelPosLon = 0;
    TPanelValues Panel;
    // The caption: "GPS: " and the status text, and the count of dropped sentences.
    QString Caption() const;
    void ShowGpsStatus();
    // Starts the source: fix state and filter reset, the port opened.
    bool InitGps();
    // The panel is shown: values cleared, state reset, the source started.
    void PanelShown();
    // Stops the source: mark off, port closed, the tail and the values gone.
    void CloseInterface();
    // The position pipeline.
    void UpdateGpsRealTimeData(double lat, double lon, double height, const QString& source, double hdop,
                               int32_t satellites);
    void UpdateGpsRealPanel(double easting, double northing, double height, const QString& source, double hdop,
                            int32_t satellites);
    // Clears the values (no data).
    void ClearPanel();

    // --- Timers (deadlines on the clock, -1 when stopped) ---
    int64_t GpsTimerDue = -1;            // no data for 4 s
    int64_t GpsConnectionTimerDue = -1;  // reopen the port every second
    int64_t PanelWatch = -1, TailWatch = -1;
    // Runs the timers that are due; the interface calls it often.
    void Poll();
    void GpsTimerTimer();
    void GpsConnectionTimerTimer();

    // --- Mark, filter, tail, scroll ---
    TPoint GpsPoint{};
    int32_t GpsPointZ = 0;               // height in mm << 8
    int32_t FilterCount = 0;
    std::vector<TPoint> TailLog;         // every tail point gathered, oldest dropped past the bound
    std::vector<TPoint> Tail;            // the tail shown, cut by length
    const void* TailDocument = nullptr;  // the document the tail was gathered on; shown on it alone
    size_t TailRefreshIndex = 0;
    void AutoScrollToGpsPosition(double e, double n);
    void UpdateGpsMark(double e, double n, double h);
    void ApplyGpsFilter(double e, double n, double h, double& oe, double& on, double& oh);
    void UpdateGpsTail(double e, double n);
    void UpdateGpsTailOnScreen();
    void UpdateGpsTailObject();
    void CutTail();
    double TailLength() const;
    // The mark shows: a position arrived and lies in the drawing area.
    bool HasMark() const;
    // The tail is drawn on the current document: real-time GPS runs and the tail is its own.
    bool ShowsTail() const;
    void ClearTail();
};

TGpsRealTime& RealTimeData();
// Back to a fresh state (tests).
void ResetRealTimeData();

}
