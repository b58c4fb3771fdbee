// DemContourLinesXml.h — contour maps of a script: one map per elevation
// tile of a folder, each started from a template, cropped to the tile's
// grid square and optimised; a tile that leaves the map empty leaves no file.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

class QDomElement;
struct TDemHeader;

namespace DemContourLinesXml {

// A model's extent in whole metres snapped to multiples of tileSize (halves
// to even); Valid only when it keeps a width and a height.
struct TTileCrop {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    bool Valid = false;
};
TTileCrop TileCrop(const TDemHeader& h, int32_t tileSize);
// The name a tile's map has until it is complete.
QString PartialMapName(const QString& mapName);
// The temporary files of the smoothed contours beside a model file.
QStringList TpiTemporaryFiles(const QString& demFile);

// How a finished map's window closes; installed by the program.
struct TDemContourLinesXmlHooks {
    std::function<void()> CloseDocument;
};
TDemContourLinesXmlHooks& DemContourLinesXmlHooks();

// Every tile of InputFolder into OutputFolder; false when a folder or the
// template is unusable or a tile fails (earlier maps stay).
bool Command(const QDomElement& node);

}  // namespace DemContourLinesXml
