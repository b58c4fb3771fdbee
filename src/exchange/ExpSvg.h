// ExpSvg.h — the SVG export: one extent of the map as an SVG 1.0 document,
// optionally gzip-compressed (".svgz"). Objects become paths grouped by
// colour (with its opacity) and symbol, hatches and structures become
// patterns, and the rasterised parts one embedded GIF image.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "exchange/VectorExport.h"

class TRenderDocument;
class TExport;

namespace ExpSvg {

// One export's inputs beside the document (the raster resolution 0: no raster image).
struct TSvgJob : VectorExport::TVectorJob {
    bool Compress = false;
};

// Writes the job's extent of the document beside the target and renames it
// when complete (compressed: the ".svgz" file instead). A failure or Escape
// leaves an old target as it was. False when no file was written.
bool ExpSvgDocument(TRenderDocument& document, const TSvgJob& job);

// The current document's extent at the export scale, as File > Export calls it.
bool ExpSvgFile(const LRect& Extent, const QString& FileName, bool Compress);

// Standard Base64 with a CR LF after every 72 characters.
QByteArray EncodeBase64(const QByteArray& data);

void InstallSvgWriter();
void UninstallSvgWriter();

}
