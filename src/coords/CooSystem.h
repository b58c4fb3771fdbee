// CooSystem.h — the model half of the coordinate-system chooser: the last
// geographic position converted or imported, and its grid coordinates, from
// which the chooser and the GPS offset dialog propose a zone or an offset;
// the chooser's lists, its EPSG search, the parameters of the user-defined
// grids (parameter string 1053) and the reader of ESRI projection files.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "coords/CooSys.h"
#include "coords/GpsPoint.h"

namespace CooSystem {

// X longitude, Y latitude in degrees, on the datum of the grid converted into.
extern TGpsPoint GpsRefPtWgs;
// X easting, Y northing in metres.
extern TGpsPoint GpsRefPtLocal;

// Both exactly 0 changes nothing; otherwise each value is kept only when it
// lies in its range, independently of the other.
void SetGpsRefPtGlobal(double Lat, double Long);
double GetGpsRefPtGlobalLat();
double GetGpsRefPtGlobalLong();
void SetGpsRefPtLocal(double X, double Y);
double GetGpsRefPtLocalX();
double GetGpsRefPtLocalY();

// The chooser's two entries; the chooser dialog installs the hooks, and
// without them nothing is chosen. Command edits the current document's key
// and stores it there on OK; CommandGetNewCoordinateSystem gives a key to
// the caller (1000 in: start from the default key), true on OK.
inline std::function<void(bool bUseGps)> CommandHook;
inline std::function<bool(int32_t& GridZone)> CommandGetNewCoordinateSystemHook;
void Command(bool bUseGps);
bool CommandGetNewCoordinateSystem(int32_t& GridZone);

// The key the chooser edits; it keeps the last key shown, also after Cancel.
inline int32_t GridZone = GRID_KEY_UNDEFINED;
// GridZone := the default key (the real-time GPS asks for it before it runs Command).
void SetDefaultGridZone();
// The default key, from the chooser's last key: the open map's key; when
// that is 1000, the UTM zone of the geographic reference point, or the Swiss
// grid inside its strict box.
int32_t DefaultGridZone(int32_t GridZone);

bool IsUserDefinedGridFamily(int32_t key);   // families 55 and 60
bool IsUtmGridFamily(int32_t key);           // families 2 and 63

// One list entry: its text and the number it stands for.
struct TListItem {
    QString Text;
    int32_t Object = 0;
};
struct TChoiceList {
    std::vector<TListItem> Items;
    int Selected = -1;
};

// The families in table order, the key's family selected.
TChoiceList LoadGrids(int32_t key);
// The rows of the key's family; ZoneVisible false for a family of one row.
TChoiceList LoadZones(int32_t key, bool& ZoneVisible);
// The datums from the table's fourth row on, and the ten offered
// projections, each sorted by text.
std::vector<TListItem> DatumList();
std::vector<TListItem> ProjectionList();

// The EPSG search of the chooser: the text trimmed must be an integer; the
// last row of the table with the code wins.
enum class TEpsgSearch { Found, Invalid, NotFound };
TEpsgSearch FindGridZoneByEpsgText(const QString& text, int32_t& GridZone);

// The public EPSG registry: base address and shown name are the settings
// "EpsgRegistry" and "EpsgRegistryName" under the program key's "Settings".
QString EpsgRegistryAddress();
QString EpsgRegistryName();
// The page of a code; empty for a text that is no code above 0.
QString EpsgPageAddress(const QString& code);

// The boxes of the user-defined grids as texts, with the chosen datum and
// projection numbers (0: none chosen).
struct TUserDefinedParameters {
    QString CentralMeridian, LongitudeOfOrigin, LatitudeOfOrigin, StandardParallel1, StandardParallel2;
    QString Location, Epsg;
    QString FalseEasting, FalseNorthing, ScaleFactor, Azimuth;
    int32_t DatumId = 0;
    int32_t ProjectionId = 0;
};
// From the current document's parameter string 1053.
TUserDefinedParameters LoadUserDefinedParameters();
// Writes the boxes into the current document's parameter string 1053 and
// refreshes the grid row of the key; a box that is no number raises EConvertError.
void SaveUserDefinedParameters(int32_t GridZone, const TUserDefinedParameters& p);

// What the last projection file gave; only the parameter fields are used.
extern TGridItem PrjGrid;
extern QString PrjEllipsoidName;
extern double PrjEllipsoidAxis;
extern double PrjEllipsoidFlattening;

// Reads a projection file into PrjGrid (each file from zeros) and its
// spheroid into the self-defined ellipsoid; warns about a file without a
// projection and reports faults as the chooser's. False when the file could
// not be read, and then nothing is to be shown.
bool LoadPrj2Zelk(const QString& fileName);
// The text form of the file reader, for the bytes of a file.
bool LoadPrjBytes(const QByteArray& bytes);
// The parameter boxes from PrjGrid; Location, datum and projection stay.
void PrjGridToParameters(TUserDefinedParameters& p);

}
