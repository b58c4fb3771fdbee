// ExpEps.h — the EPS export: one extent of the map as an Encapsulated
// PostScript file for prepress programs. A fixed header and prolog, then the
// rasterised parts as runs of pixels, the objects colour by colour and the
// layout objects, all drawn by the drawing layer's PostScript device.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "exchange/VectorExport.h"

class TRenderDocument;
class TExport;

namespace ExpEps {

// One export's inputs beside the document (the raster resolution 0: 150).
struct TEpsJob : VectorExport::TVectorJob {};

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
