// Export.h — export settings of a document.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MatrixPolyRect.h"

// The map rectangle the running raster export draws; its writers set it
// before they write the world file.
inline LRect ExportExtentRect;

class TKmd;

class TExport {
public:
    explicit TExport(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // The running export or print works in spot-colour separations.
    bool SpotColorsExport = false;
    // By spot-colour index: the spot colours a separation draws.
    std::vector<bool> SelectedSpotColors;
    int32_t SelectedSpotColorIndex = -1;
    // Sizes the flags to the document's spot colours and clears them.
    void InitSpotColorsArray();
};

// Makes every document's export settings; a changed spot colour table starts
// the export's choice anew (symbols/SpotColors.h).
void InstallExportPart();
