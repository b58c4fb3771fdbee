// GeorefRaster.h — placing a raster background that carries its own
// georeference (a world file or GeoTIFF tags) on the map: reading world
// files, deciding whether to ask, and writing the background map's position
// fields, directly or transformed from the raster's grid into the map's.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

class TKmd;
class TScaleAndCooSystem;

namespace GeorefRaster {

// What the raster loaders hand over, in the raster's grid.
struct TGeoreference {
    int32_t GridZoneBackgroundMap = 0;   // the raster's grid for a transformation; 0 none
    double XCord = 0, YCord = 0;         // centre of the whole raster
    double XPixelSize = 0, YPixelSize = 0;   // grid units per pixel; 0 = not georeferenced
    double CordAngle = 0;                // radians, clockwise: rows turned from grid east
    int32_t Width = 0, Height = 0;       // pixels of the raster being loaded, set by its loader
};
extern TGeoreference Georef;

// The world file a raster loader reads: the first that exists of the names
// for the raster's kind (".tfw" then ".tifw" for TIFF, ".jgw" then ".jpgw"
// for JPEG, ".bpw" then ".bmpw", ".gfw", ".pgw" then ".pngw"), each on the
// name without extension; empty when there is none.
QString FindWorldFile(const QString& rasterFileName);

// Reads a world file into Georef. A short file or a line that is no number
// stops silently; pixel sizes below 0.0005 (degrees, most likely) are refused
// with a message and set to 0.
void ReadWorldFile(const QString& sFile);

// What the dialog proposes when it is shown.
struct TProposal {
    bool ExistingOffset = false;   // preselected: the map already has an easting offset
    QString EastingOffset, NorthingOffset;   // the raster centre to the whole kilometre
    QString Angle;                 // CordAngle in degrees
    double MapScale = 0;
    QString ExistingOffsetText;    // "(x / y / angle)"
    bool TransformEnabled = false; // the map has real-world coordinates and a grid
};
TProposal Proposals();

enum class TChoice { NewOffset, ExistingOffset, Transform };
struct TAnswer {
    TChoice Choice = TChoice::ExistingOffset;
    QString EastingOffset, NorthingOffset, Angle, MapScale;   // texts of the new offset
    int32_t GridZoneBackgroundMap = 0;                        // with Transform
};
// The new offset of an answer into the settings: a text that is no number
// leaves its setting; the angle is brought into -360..360, a grid distance of
// 0 becomes 1,000. The caller switches real-world coordinates on and saves.
void ApplyNewOffset(TScaleAndCooSystem& cs, const TAnswer& a);
// The dialog installs this: shows itself with the proposals and answers;
// false on Cancel. Without it nothing can be asked and loading stops.
inline std::function<bool(const TProposal& proposal, TAnswer& answer)> GeorefRasterDlgHook;

// The program's own temporary rasters, placed without asking; each tool that
// has such a folder installs its hook.
inline std::function<QString(const TKmd* kmd)> FillBoundedAreaTemporaryImagePathHook;
inline std::function<QString()> RouteAnalyzerTmpPathHook;
inline std::function<QString()> TmpRunnabilityPathHook;

// Places the background map of the parameter string (updated in place);
// wmsLayerX, wmsLayerY propose a centre, 0 for none. False when the user
// cancelled or the transformation failed: nothing is written then.
bool Command(QString& BackgroundMapParameterString, int32_t wmsLayerX, int32_t wmsLayerY);
// The raster's grid taken as the map's.
void PrepareBackgroundMapParameterString(QString& ps);
// From Georef.GridZoneBackgroundMap into the document's grid, fitted on the
// four corners. On failure it reports and writes nothing.
bool PrepareBackgroundMapParameterStringTransformation(QString& ps);

}
