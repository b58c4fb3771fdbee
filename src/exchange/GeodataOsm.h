// GeodataOsm.h — the worldwide step of the geodata chain: OpenStreetMap data
// of the extent fetched tile by tile from the OpenStreetMap API and imported,
// layers converted to symbols, the extent in grid metres, contour lines from
// the web elevation service, duplicates removed; after the crop, the corners
// of the cropping rectangle taken out of the areas that cover it all.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "exchange/GeodataProcessingData.h"

namespace GeodataOsm {

struct TOsmApiSettings {
    // "https://host[:port]" of the OpenStreetMap API; a setting, empty until
    // the user names one (nothing is downloaded then).
    QString ApiServer;
};
TOsmApiSettings& Settings();

// Side of a tile in degrees, and the most attempts at one tile.
inline constexpr double TileDegrees = 0.01;
inline constexpr int MaxAttempts = 10;
// The wait before a further attempt at an empty or failed tile.
inline constexpr int32_t RetryWaitMs = 5000;

// Every wait of the step goes through here, so that tests need no clock of
// their own; empty: a real wait in which the program stays painted.
inline std::function<void(int32_t ms)> WaitHook;

// Tiles along one axis from lo to hi (at least one when hi > lo).
int32_t TileSteps(double lo, double hi);
// "minlon,minlat,maxlon,maxlat" with 4 decimals and ".".
QString BboxText(double minLon, double minLat, double maxLon, double maxLat);

// Fills the current document from the extent (x longitude, y latitude).
void Import(const TFPoint& upperRight, const TFPoint& lowerLeft, GeodataProcessingData::TNewMapSettings& s);
// After the crop: areas of more than five coordinates holding all four
// corners of CroppingRectangle lose those four.
void NextBtnClick(GeodataProcessingData::TNewMapSettings& s);

}  // namespace GeodataOsm
