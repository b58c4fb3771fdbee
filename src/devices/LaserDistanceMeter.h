// LaserDistanceMeter.h — the laser rangefinder (TruPulse 360/360B): its
// $PLTIT sentences read into one measurement record, the station and target
// of a measurement in map units, and the vertices a traverse makes of them.
// The drawing panel and its tool are not built: the panel never shows and the
// tool cannot start.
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

}

class TLaserDistanceMeterDlg {
public:
    static bool IsFunctionEnabled() { return false; }
    static void SetVisible(bool /*visible*/) {}
};
