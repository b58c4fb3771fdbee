// DemImportGml.h — elevation published as a GML grid coverage: corners in
// WGS84, the grid's rows and columns, the heights as a tuple list and the
// grid position of its first value, read as points in the map's grid.
#pragma once
#include <QString>

#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"

namespace DemImportGml {

// Appends the coverage's points to data. The document is read as a stream;
// one that declares a document type is refused, so no entity is expanded.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options);

}
