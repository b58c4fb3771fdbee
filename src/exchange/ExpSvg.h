// ExpSvg.h — the SVG export: one extent of the map as an SVG 1.0 document,
// optionally gzip-compressed (".svgz"). Objects become paths grouped by
// colour (with its opacity) and symbol, hatches and structures become
// patterns, and the rasterised parts one embedded GIF image.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

class TRenderDocument;
class TExport;

namespace ExpSvg {

struct TSvgJob {
    LRect Extent{};
    QString FileName;
    bool Compress = false;
    double MapScale = 15000;
    double OutputScale = 15000;
    // 0 process colours, 2 one spot colour in grey, 3 course only, 4 black only.
    int32_t RenderMode = 0;
    // The selected spot colour of mode 2.
    TExport* Export = nullptr;
    // The raster resolution at the export scale; 0: no raster image.
    double RasterDpi = 0;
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
