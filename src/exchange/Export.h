// Export.h — export settings of a document.
#pragma once

#include "document/MatrixPolyRect.h"

// The map rectangle the running raster export draws; its writers set it
// before they write the world file.
inline LRect ExportExtentRect;

class TKmd;

class TExport {
public:
    explicit TExport(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // Builds the spot-colour table of the export from the document's spot colours.
    void InitSpotColorsArray() {}
};
