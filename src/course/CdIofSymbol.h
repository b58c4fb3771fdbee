// CdIofSymbol.h — control-description sheets built from the description
// symbols as temporary map objects, the sheet metrics, and sheet heights.
#pragma once
#include <cstdint>

namespace CdIofSymbol {

// Sheet metrics in map units, set by InitControlDescriptionSize (cell size)
// and at the start of each sheet (period and rows).
inline int32_t CdCellSize = 153600;
inline int32_t CdExtraWidthB = 30720;
inline int32_t CdExtraWidthF = 46080;
inline int32_t CdThickLinePeriod = 3;
inline int32_t CdRowsPerColumn = 20;

// Cell size from sizeMm (2 to 10, else 6 mm); the description symbols are
// scaled by sizeMm / 6 from their stored records.
void InitControlDescriptionSize(double sizeMm);
// The sheet of CourseInfo's course with its top-left corner at (x, y).
bool MakeSymbolCd(int32_t leg, int32_t startNumber, int32_t part, int32_t x, int32_t y, bool makeObjects,
                  bool forPreview, bool multiColumn, int32_t& height);
// The sheet of the starts and controls of the object list from index on,
// while rows stay above yMin; index returns the first object not placed.
bool MakeAllSymbolCd(int32_t x, int32_t y, int32_t yMin, int32_t& index, bool background, bool multiColumn);
// Estimates of the resolved course's sheet and of the all-controls sheet.
int32_t GetSymbolCdHeight(int32_t& columns);
int32_t GetSymbolCdHeight();
int32_t GetAllSymbolCdHeight();

}
