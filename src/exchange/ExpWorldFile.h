// ExpWorldFile.h — the world files of exports: the world file of the export
// rectangle, beside the world-file routines every raster writer uses.
#pragma once
#include <QString>

#include "background/WorldFile.h"

namespace ExpWorldFile {

using WorldFile::CopyWorldFile;
using WorldFile::GetRasterWorldFileExtension;
using WorldFile::MoveWorldFile;
using WorldFile::WorldFileName;
using WorldFile::WorldFileText;
using WorldFile::WriteWorldFile;

// The world file of the current document's export rectangle (ExportExtentRect):
// pixel size from the export settings, turned by the map angle.
bool WriteWorldFile(const QString& rasterFileName, const QString& worldFileExtension);

}
