// DemAnalyzeFiles.h — the elevation input files classified and read into the
// point lists; the model's extent, height range and proposed cell size.
#pragma once
#include <cstdint>
#include <QStringList>

#include "terrain/DemImport.h"

namespace DemAnalyzeFiles {

bool AnalyzeDemFiles(TDemCreateKmdDem& builder, const QStringList& dtmFiles, const QStringList& dsmFiles);
// The cell size (cm) for a mean point spacing (m), at least 0.05 mm on the map.
int32_t CellSizeForSpacing(double spacingMetres, double mapScale);

}
