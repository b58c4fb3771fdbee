// LaserDistanceMeter.h — the laser rangefinder (TruPulse 360/360B): its
// $PLTIT sentences read into one measurement record, the station and target
// of a measurement in map units, and the vertices a traverse makes of them.
// The drawing mode works on the panel's fields as text, so the interface only
// shows them.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

enum TLaserDistanceUnits : uint8_t { uYards = 0, uMeters = 1, uFeet = 2, uDegrees = 3, uPercent = 4 };

struct TLaserDistanceMeter {
    int32_t Device = 0;
    QString DataString;
    QString MessageType;
    double HorizontalDistance = 0;
    double HorizontalDistanceM = 0;
    TLaserDistanceUnits HorizontalDistanceUnit = uMeters;
    double Azimut = 0;
    TLaserDistanceUnits AzimutUnit = uDegrees;
    double Inclination = 0;
    TLaserDistanceUnits InclinationUnit = uDegrees;
    double SlopeDistance = 0;
    TLaserDistanceUnits SlopeDistanceUnit = uMeters;
    double HeightDifference = 0;
    double HeightDifferenceM = 0;
    double ObjectHeight = 0;
    double ObjectHeightM = 0;
    TLaserDistanceUnits ObjectHeightUnit = uMeters;
    TPoint ReferencePoint{};
    TPoint TargetPoint{};
};

// The program's one measurement record.
inline TLaserDistanceMeter LaserDistanceMeterData;

namespace LaserDistanceMeter {

// The receive buffer never grows past this while no line end comes.
constexpr qsizetype MaxDataLength = 64 * 1024;

// The complete $PLTIT sentences of the buffer ("$" put in front where it is
// missing), in order; the text after the last line end stays for the next reception.
QStringList TakeSentences(QString& buffer);
// One sentence into the record; false (record partly reset) when it is
// neither HV nor HT or a value is no number.
bool ReadLaserDistance(const QString& sentence, TLaserDistanceMeter& d);

// What the readings go to: the test dialog while it is visible, else the
// drawing panel (horizontal vectors only).
struct TLaserHooks {
    std::function<bool()> TestVisible;
    std::function<void(const QString& sentence, const TLaserDistanceMeter& d)> Test;
    std::function<void(const TLaserDistanceMeter& d)> Panel;
};
TLaserHooks& LaserHooks();
// Appends received bytes (as characters of the same code) and reads every complete sentence.
void Receive(const QByteArray& bytes);
void ReadComPortString();

// Why a point was refused: inside, X outside, Y outside the drawing area.
enum TAreaCheck { acInside = 0, acXOutside = 1, acYOutside = 2 };
TAreaCheck CheckDrawingArea(const TPoint& p);
// The station from the panel's fields: easting and northing on a map with
// real-world coordinates, else millimetres on paper.
TAreaCheck StationFromFields(double x, double y, TPoint& station);
// The target at the shown distance (metres) and azimuth (degrees) from the
// station, with backsight and the map's real-world angle as set.
TAreaCheck ComputeTargetPoint(const TPoint& station, double distanceM, double azimut, TPoint& target);

// The vertices of one object under measurement: a linear traverse starts at
// the station and moves it to each target; a radial one keeps the station and
// takes the targets alone.
struct TTraverse {
    int32_t LaserState = 0;   // 1 once the object has its first measurement
    TPoint Station{};
    std::vector<TPoint> Vertices;
    void Start(const TPoint& station, bool linear);
    void AddTarget(const TPoint& target, bool linear);
    // Backspace: the last vertex goes while at least two are left.
    bool DropLast();
};

// The drawing panel's fields as shown: the station and the last measurement.
struct TLaserFields {
    QString X, Y, Distance, Azimut, Inclination, HeightDifference;
    bool HasMeasurement() const { return !Distance.trimmed().isEmpty() && !Azimut.trimmed().isEmpty(); }
    void ClearMeasurement() { Distance.clear(), Azimut.clear(), Inclination.clear(), HeightDifference.clear(); }
};

// A number of a field: "," counts as the decimal point; false when it is no number.
bool FieldValue(const QString& text, double& value);
// A value as a field shows it, with the locale's decimal separator.
QString FieldText(double value, int decimals);
// The record's horizontal vector into the measurement fields (0.1 m, 0.1°).
void ShowMeasurement(const TLaserDistanceMeter& d, TLaserFields& f);
// The station's fields from a map point: easting and northing, or millimetres.
void WriteStation(const TPoint& p, TLaserFields& f);

// The object under measurement. Its vertices go to the edit object when the
// preview (a line of symbol -1) is saved and when the object is stored.
struct TLaserDrawing {
    TTraverse Traverse;
    uint32_t PreviewIndex = 0;   // 0: no preview in the document
    int32_t Sym = 0;
    uint8_t Otp = 0;
};
TLaserDrawing& Drawing();

struct TLaserDrawHooks {
    // A station or target outside the drawing area: the box, and the focus on the station field.
    std::function<void(TAreaCheck)> AreaError;
    std::function<void(const QString&)> Hint;
    std::function<void()> RedrawView;
    // A text object was stored and is the edit object: its text is typed next.
    std::function<void()> StartTyping;
};
TLaserDrawHooks& DrawHooks();

// The station follows the GPS receiver: the setting on a map with real-world coordinates.
bool AutomaticGpsStation();
// Document open, one active symbol, the rangefinder connected and its port open.
bool IsFunctionEnabled();
// A new object of the active symbol; false without one.
bool StartObject();
// The station and the shown measurement into vertices; false when a point
// lies outside the drawing area or on an error.
bool GetDataFromDialog(TLaserFields& f);
// Add: a point object is stored at once; a line gets its preview once it has
// a segment. The measurement fields are emptied.
bool Add(TLaserFields& f);
// Stores the object (a measurement still shown is added first) and starts over.
bool Finish(TLaserFields& f);
// Backspace: the preview loses its last vertex while it has two.
bool DropLastVertex();
// Ends the mode: an object under measurement is stored, the preview goes.
void Close(TLaserFields& f);

}

// The drawing panel: the interface installs its show and hide.
class TLaserDistanceMeterDlg {
public:
    static bool IsFunctionEnabled() { return LaserDistanceMeter::IsFunctionEnabled(); }
    static void SetVisible(bool visible) {
        if (SetVisibleHook)
            SetVisibleHook(visible);
    }
    static inline std::function<void(bool)> SetVisibleHook;
};
