// RasterTemplate.h — georeferenced TIFF rasters a document keeps for
// computations rather than for display: their records (type 56, written
// whenever one is added, never read back) and their own program-wide cache,
// apart from the background maps' so that one file may be both.
//
// A computation holds a template like this:
//     RasterTemplate::NewRasterTemplate(kmd, file);      // CurrentRaster is its raster
//     ... read CurrentRaster's pixels ...
//     RasterTemplate::UnloadRasterTemplate(kmd, record);
#pragma once
#include <QString>

#include "background/BackgroundMapSys.h"

class TKmd;

namespace RasterTemplate {

// The templates' cache: the same kind as the background maps', a second instance.
TLoadedRasterList& LoadedRasterTemplateList();
// Frees every cached template raster (the main window at its end; tests).
void FreeLoadedRasterTemplates();

// The position of the record whose first field names fileName (the bare name
// for a file in the document's folder, else the full name); -1 when none.
int GetRasterTemplateListIndex(const TKmd& kmd, const QString& fileName);
bool IsFileInRasterTemplateList(const TKmd& kmd, const QString& fileName, int& index);
bool IsRasterTemplateFileLoaded(const TKmd& kmd, const QString& fileName);

// The record of a new template: the name, then s1 and r1, ending in a tab.
QString MakeRecord(const TKmd& kmd, const QString& fileName);

// Adds a TIFF file at the top of the list and loads it (mode 1); a file that
// does not load is not added. False then.
bool NewRasterTemplate(TKmd& kmd, const QString& fileName);
// Loads the template's raster or shares the cached one (mode 1 reads it
// again into the shared raster); each success counts a use and makes it
// CurrentRaster. TIFF files only.
bool LoadRasterTemplate(TKmd& kmd, QString& record, int mode);
// Gives back one use; the last frees the raster. Clears CurrentRaster.
void UnloadRasterTemplate(TKmd& kmd, const QString& record);

}
