// ExpKml.h — the selected points, lines and areas of the current document as
// placemarks of one KML 2.2 document for globe viewers, with a camera
// position and an optional logo overlay; optionally packed as a KMZ archive.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "document/ZelkObject.h"

class TKmd;

namespace ExpKml {

struct TKmlInfo {
    QString FolderName = QStringLiteral("Name");
    QString ScreenOverlayName = QStringLiteral("ZELK Logo");
    QString ScreenOverlayIconUrl;
    QString PlacemarkName = QStringLiteral("Placemark name");
    QString PlacemarkIconHref;
    QString AltitudeMode = QStringLiteral("clampToGround");
    int32_t Height = 0;        // metres
    int32_t LookAtRange = 3000;
    double LookAtLongitude = 0, LookAtLatitude = 0;
};
// The settings of the running export.
TKmlInfo& KmlInfo();
// The fields of a KML parameter string over the defaults; the camera stays.
void LoadKmlInfo(TKmlInfo& info, const QString& kmlExportPar);

// Where course-setting control icons are found: a web folder ending in
// "/GoogleMaps/"; a setting of the product.
inline QString CourseSymbolIconAddress = QStringLiteral("https://zelk.example.org/GoogleMaps/");

// What the placemarks of a course-setting map ask of its course setting; the
// course setting installs the answers. Until then no symbol is a course symbol.
struct TCourseSymbolHooks {
    // The map's course symbol numbers worked out afresh, before its placemarks.
    void (*Refresh)(TKmd&) = nullptr;
    // A course-setting symbol: its point placemark shows the course icon.
    bool (*IsCourseSymbol)(const TKmd&, int32_t sym) = nullptr;
    // The out-of-bounds or the dangerous area: drawn half transparent.
    bool (*IsRestrictedArea)(const TKmd&, int32_t sym) = nullptr;
};
inline TCourseSymbolHooks CourseSymbolHooks;

// Colour text aabbggrr of an object (upper-case hexadecimal).
QString PlacemarkColor(TKmd& kmd, const TZelkObject& object);
// The line width a placemark's style gets.
int32_t PlacemarkWidth(TKmd& kmd, const TZelkObject& object);

class TPlacemark {
public:
    explicit TPlacemark(TKmd& kmd) : Kmd(kmd) {}
    TZelkObject KmlObject;
    QStringList KmlExportFile;

    void Write();
    void WrPoint();
    void WrLine();
    void WrArea();

private:
    QString LonLat(const TPoint& p);
    TKmd& Kmd;
};

// The whole document into lines; the placemarks of the selection.
// checkGrid: a map without georeference is reported and the chooser offered
// (else the caller did that and such a map just gets no placemarks).
void PrintKmlXml(TKmd& kmd, QStringList& Lines, bool checkGrid = true);
// Appends one placemark per selected point, line or area.
void ExpKmd(TKmd& kmd, TPlacemark& placemark, bool checkGrid = true);
// The export entry; with Zip, FileName becomes a KMZ archive of one entry.
// LookAtFromView: the camera looks at the current view's centre.
bool PrintKml(const QString& FileName, bool Zip, bool LookAtFromView = false);
// WGS84 of the current view's centre.
bool GoogleCoords(TKmd& kmd, double& latitude, double& longitude);

void InstallKmlWriter();
void UninstallKmlWriter();

}
