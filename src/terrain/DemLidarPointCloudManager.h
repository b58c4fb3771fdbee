// DemLidarPointCloudManager.h — the point-cloud manager's settings without
// its window: the document's string of the vegetation base map's settings,
// the registry defaults, the texts of the edits and the class rows with
// their counts, so the DEM creation and scripts use them too.
#pragma once
#include <cstdint>
#include <QString>

#include "terrain/KmdLas.h"

namespace DemLidarPointCloudManager {

// The record's fields from a settings string (parameter string type 1085);
// every missing field takes its default, so an empty string gives them all.
void ReadParameterString(const QString& s, TCreateVegetationBaseMapParameter& p);
// The string of the record: first field empty, the fields in their order,
// reals with 2 decimals and ".", Booleans "1" or "0".
QString MakeParameterString(const TCreateVegetationBaseMapParameter& p);
// Settings into las.CreateVegetationBaseMapParameter: the document's string,
// or, when it is empty, the registry's defaults, else the defaults.
void LoadSettings(TKmdLas& las);
// The record into las.PointCloudParameterString and the document (type 1085).
void StoreSettings(TKmdLas& las);

// "0.30": the range and overlap edits.
QString RangeText(double v);
// The threshold edits: "-0.80", "+0.30", and "00.00" for zero.
QString ThresholdText(double v);
// An edit's number: "." or "," as decimal point, a "+" in front allowed (the
// threshold edits show one), empty as 0; throws on anything else.
double EditToFloat(const QString& text);
// A cell size as typed: a whole number, nothing else.
bool ParseCellSize(const QString& text, int32_t& cellSize);
// "Cellsize value '<text>' must be an integer!" after the handler's name.
QString CellSizeErrorText(const QString& text);

// The class list has 19 rows; row i is LAS class i, row 18 counts classes 18 to 31.
inline constexpr int ClassRows = 19;
uint64_t ClassRowCount(const TKmdLas& las, int row);
// "3 Low Vegetation (1,234)", the count with the locale's thousand separators.
QString ClassRowCaption(const TKmdLas& las, int row);

// A document is open and its point cloud is loaded.
bool IsFunctionEnabled();

}
