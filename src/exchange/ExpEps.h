// ExpEps.h — the EPS export: one extent of the map as an Encapsulated
// PostScript file for prepress programs. A fixed header and prolog, then the
// rasterised parts as runs of pixels, the objects colour by colour and the
// layout objects, all drawn by the drawing layer's PostScript device.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

class TRenderDocument;
class TExport;

namespace ExpEps {

// One export's inputs beside the document.
struct TEpsJob {
    LRect Extent{};
    QString FileName;
    double MapScale = 15000;
    // 0 means the map's scale.
    double OutputScale = 15000;
    // 0 process colours, 2 one spot colour in grey, 3 course only, 4 black only.
    int32_t RenderMode = 0;
    // The document's spot-colour selection: the plate of mode 2, and no layout
    // objects while spot colours are exported.
    TExport* Export = nullptr;
    // The raster resolution at the export scale for rasterised parts (0: 150).
    double RasterDpi = 0;
};

// The lines of the document into the drawing layer's current output file;
// true unless Escape stopped it. With grid the print grid follows the map.
bool MakeEps(TRenderDocument& document, const TEpsJob& job, const QString& title, bool withGrid);

// Writes the job's extent of the document. The file is written beside the
// target and renamed over it when complete; a failure or Escape leaves an
// old target as it was. False when no file was written.
bool ExpEpsDocument(TRenderDocument& document, const TEpsJob& job);

// The current document's extent at the export scale, as File > Export calls it.
bool ExpEpsFile(const LRect& Extent, const QString& FileName);

// Puts the EPS writer into the export dispatcher's table (and takes it out).
void InstallEpsWriter();
void UninstallEpsWriter();

}
