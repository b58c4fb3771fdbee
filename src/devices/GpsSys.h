// GpsSys.h — small pieces the GPS parts share: the error state of a reading,
// a position record, the NMEA degree fields, the drawing-area test for real
// map coordinates, texts for degrees, times and status codes, and the serial
// devices a receiver may sit on.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>

#include "coords/GpsPoint.h"

// The error state of the last GPS reading.
enum TGpsError : uint8_t { GpsOk = 0, GpsNoFix = 1, GpsNot4Sat = 2, GpsNoDgps = 3 };

// The GPS items of both imports. Symbol is the receiver's symbol number, the
// map symbol number (number × 1000) of a ruzadidazazo field-app file, else 0.
struct TWayPoint {
    int32_t Symbol = 0;
    double Lat = 0, Long = 0;    // WGS84 degrees
    double Height = 0;           // metres
    double X = 0, Y = 0;         // easting and northing in the map's grid
    QString Ident;
    QString Description;
};

struct TTrackPoint {
    double Lat = 0, Long = 0;
    double X = 0, Y = 0;
    double Height = 0;
    QString Time;                // the device's time as text
};

// A track; routes of GPX files are tracks too.
struct TTrack {
    int32_t Symbol = 0;
    QString Name;
    QString Description;
    std::vector<TTrackPoint> Points;
};

// 6 (the status "no grid") when the current map has no grid (key 1000), else 0.
int32_t GetNoGridGpsStatus();

// The axis letters of the current map's grid: "X", "Y", swapped when the
// grid's azimuth flag is set.
void GetGridAxisLabels(QString& first, QString& second);

// An NMEA latitude (ddmm.mmmm) or longitude (dddmm.mmmm) field to decimal
// degrees. The point must be the fifth or sixth character; degrees and
// minutes are plain digits, minutes below 60. A value above 90 (latitude) or
// 180 (longitude) is logged; every failure gives false.
bool Wgs84ToDegDec(const QString& text, double& degrees);

// Both real map coordinates within the drawing area, bounds included; NaN is outside.
bool CheckFPointInsideDrawingArea(double x, double y);

// Degrees, minutes and seconds with the given decimals of the seconds (locale
// decimal separator): wide "47°  30'  0.00"", else "47°30'0.00"". A negative
// value gives negative parts.
QString DegToDegMinSecText(double degrees, int decimals, bool wide);

// "hhmmss" as "hhh mmmin sssec".
QString UtcTimeText(const QString& hhmmss);

// The text of a status code: codes 0 to 22 the interface string with "!",
// 23 to 29 the location sensor's state; any other code is taken as 0.
QString GetGpsStatus(int32_t code);

// The device path of a serial port name: a relative name lies in /dev
// ("ttyUSB0", "serial/by-id/usb-...", without "." or ".." or empty steps), an
// absolute path stands as typed, cleaned. Empty when the name is refused.
QString GpsPortDevicePath(const QString& name);
// Whether the name is a character device that exists (a pseudo-terminal passes).
bool CheckComPort(const QString& name);
