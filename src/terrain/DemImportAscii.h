// DemImportAscii.h — text files of points (easting, northing, height a line):
// delimiter and decimal separator, the regular-grid test, reading into a point
// list with units and coordinates converted, and placing a regular grid.
#pragma once
#include <cstdint>
#include <QChar>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "terrain/DemImport.h"

class TDem;

namespace DemImportAscii {

// The options every elevation reader applies to the points it reads.
struct TReadOptions {
    bool FeetToMeters = false;
    bool MmToMeters = false;
    bool ShiftBelowSeaLevel = false;    // + 1,000 m
    bool Transform = false;             // from FromGridZone to the map's grid
    int32_t FromGridZone = 0;
    bool WithinExtent = false;
    LRect Extent{};                     // whole metres
    std::function<void(uint32_t points)> Progress;
};
TReadOptions ReadOptionsOf(const TDemCreateKmdDem& builder);

// Grid keys whose eastings carry a zone prefix in front of the millions.
bool HasZonePrefix(int32_t gridZone);

QChar GetDelimiter(const QString& fileName, QChar defaultDelimiter, QString& line);
QChar GetDecimalSeparator(QChar localeSeparator, const QString& line);
bool IsAsciiGridRegular(const QString& fileName);
bool CommandAnalyze(bool isRegularGrid, const QString& fileName, TDemAsciiData& data, const TReadOptions& options);
// The points of a regular grid into their cells; the later of two in one cell wins.
bool CommandImportGrid(bool isDtm, TDem& dem, const TDemAsciiData& data,
                       const std::function<void(int32_t)>& progress = {});

}
