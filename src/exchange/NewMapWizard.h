// NewMapWizard.h — the rules of the new-map wizard that need no window: the
// map types with their templates, tables and grids, the template list, the
// web map's start address, the position and extent read from the web map's
// address, the georeference of the new map and the extent for the chain.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "exchange/GeodataProcessingData.h"

class TKmd;
class TScaleAndCooSystem;

namespace NewMapWizard {

// One map type of page 0: its country (list index), template and table.
struct TMapTypeEntry {
    int32_t MapType;
    int32_t Country;
    const char* Template;
    const char* Crt;   // empty: no table, "Use Crt file" cleared
};
// nullptr for an unknown type.
const TMapTypeEntry* MapTypeEntry(int32_t mapType);
// The grid key the new map gets; 0 keeps the template's.
int32_t GridKeyOfMapType(int32_t mapType);

// Templates that are no base for geodata, never listed.
const QStringList& ExcludedTemplateNames();
// The names of the templates in folder (map files of the current version,
// file type 0), in the folder's order; onError is told an unreadable one
// and the walk ends there.
QStringList ListTemplates(const QString& folder, const std::function<void(const QString& fileName)>& onError = {});
// The entry of list equal to name ignoring case; empty when none.
QString FindIgnoringCase(const QStringList& list, const QString& name);
// The template and table preselected for the map type among the lists.
QString PreselectedTemplate(int32_t mapType, const QStringList& templates);
QString PreselectedCrt(int32_t mapType, const QStringList& crts);
// The program's table folder, "crt" found ignoring case, ending with "/";
// empty when there is none.
QString CrtFolder();
// The names of every "*.*crt" file of folder, ignoring case, sorted.
QStringList ListCrtFiles(const QString& folder);

// What follows the web map site's address at the start of page 2; r is the
// monitor's scaling factor rounded.
QString StartAddressPart(int32_t mapType, int r, const QString& swedishPosition, const QString& swissPlace);

// The web map's view and the page's options, as the wizard has them.
struct TPositionInput {
    int BrowserWidth = 0, BrowserHeight = 0;   // with the 62 hidden pixels at the top
    double ScalingFactor = 1;
    bool UserChangedCoordinateSystem = false;
    bool Rotate = false;
    QString AngleText;
    // Ask the declination service for the angle at the centre.
    bool AskDeclination = true;
};
struct TPosition {
    double WgsLatitude = 0, WgsLongitude = 0;
    int32_t ZoomLevel = 0;
};
struct TPositionResult {
    QString CoordinateSystemText;
    bool HasExtent = false;
    qint64 MinimumEasting = 0, MaximumEasting = 0, MinimumNorthing = 0, MaximumNorthing = 0;
    bool HasAngle = false;
    QString AngleText;
};
constexpr int HiddenBrowserTop = 62;

// The web map's address gives the centre, zoom, grid (a UTM zone unless
// fixed), the extent and the declination; nothing without an open map.
TPositionResult UpdatePositionFromUrl(const QString& url, TPosition& position, const TPositionInput& input);

// Page 2's Next: the map's offset to the whole kilometre, scale and angle.
enum class TGeoreference { NoPosition, InvalidExtent, GridNotSupported, Saved };
struct TGeoreferenceInput {
    QString MinimumEasting, MaximumEasting, MinimumNorthing, MaximumNorthing;
    QString ScaleText;
    bool Rotate = false;
    QString AngleText;
};
TGeoreference Georeference(TKmd& kmd, const TPosition& position, int32_t mapType, const TGeoreferenceInput& input);
// The Spanish service knows UTM zones 28 to 31 north on WGS 84 or ETRS89.
bool IsSpanishGrid(int32_t gridZone);

// The chain's extent and corners, in metres and WGS84, from the four edits.
void FillExtent(GeodataProcessingData::TNewMapSettings& s, const TGeoreferenceInput& input, int32_t gridZone);

}  // namespace NewMapWizard
