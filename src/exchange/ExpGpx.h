// ExpGpx.h — the selected objects of the current document as a GPX 1.1 file
// for GPS devices: points and texts become waypoints, lines and line texts
// routes or tracks. TGpx writes one object at a time into lines, so the
// course-data export can write its own files with it.
#pragma once
#include <cstdint>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"

class TKmd;

namespace ExpGpx {

// The metadata link; build settings of the product.
inline QString VendorAddress = QStringLiteral("https://zelk.example.org");
inline QString VendorName = QStringLiteral("ZELK");

class TGpx {
public:
    explicit TGpx(TKmd& kmd) : Kmd(kmd) {}

    QStringList waypointsBuffer, tracksBuffer, routesBuffer;
    TZelkObject GpxObject;
    int32_t GpxObjectCount = 0;
    // Line objects become routes, else tracks.
    bool Routes = true;

    // Walks the selected objects and writes each exportable one.
    void ExpKmd();
    void Write();
    void WriteWaypoint(QStringList& Lines, const QString& Name, const QString& Comment);
    void WriteRoute(QStringList& Lines, const QString& Name, const QString& Comment);
    void WriteTrack(QStringList& Lines, const QString& Name, const QString& Comment);
    void WriteTrackPoint(QStringList& Lines, uint32_t Index, const QString& Name);
    // Eight decimals each; empty texts when the conversion failed.
    void Zelk2Wgs84Coords(const TPoint& Point, QString& Latitude, QString& Longitude);
    void ZelkRect2Wgs84Coords(const LRect& Rect, QString& MaxLat, QString& MaxLon, QString& MinLat,
                              QString& MinLon);
    void AddElevationLine(QStringList& Lines, const TPoint& Point, int Indent);

private:
    TKmd& Kmd;
};

// The whole document for the current document's selection; TimeUtc is the
// export time. False (with the message shown) when nothing may be written.
bool GpxDocument(TKmd& kmd, const QString& FileName, const QDateTime& TimeUtc, QStringList& lines);
// The export entry: writes FileName (UTF-8 without byte-order mark, CR LF),
// replacing an old file only with a complete one.
bool ExpGpxFile(const QString& FileName);

// The Export panel's writer of the format.
void InstallGpxWriter();
void UninstallGpxWriter();

}
