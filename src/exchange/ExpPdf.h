// ExpPdf.h — the PDF export: one extent of the map as a single-page PDF file
// a print shop can separate. Every colour of every map document becomes a
// form XObject drawn by the drawing layer (output device 9); the page places
// the forms in "Layer" sequences. Process colours with overprint, one or all
// selected spot colours as Separation spaces, hatches and structures as
// tiling patterns, rasterised parts as images and a geospatial viewport.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QSizeF>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "exchange/VectorExport.h"
#include "foundation/StringX.h"

class TRenderDocument;
class TExport;
class TScaleAndCooSystem;

namespace ExpPdf {

// Content lines while no PDF export runs (the drawing layer's own tests and
// benchmarks collect the page content here).
extern QByteArray PageContent;

// One line of content, ended by CR LF: into the stream the running export is
// writing, else into PageContent.
void WriteContentLine(const QString& text);
// The same for a line of ASCII bytes.
void WriteContentBytes(const char* data, size_t size);

// One export's inputs beside the document (the raster resolution 0: 300).
// Its Export's SpotColorsExport switches the Separation spaces on; none:
// process colours.
struct TPdfJob : VectorExport::TVectorJob {
    bool Compress = true;
    // The map's coordinate system: the page gets a viewport when it is georeferenced.
    const TScaleAndCooSystem* CooSystem = nullptr;
};

// Writes the job's extent of the document. The file is written beside the
// target and renamed over it when complete; a failure or Escape leaves an
// old target as it was and no temporary file. False when no file was written.
bool PrintPdfDocument(TRenderDocument& document, const TPdfJob& job);

// One printed page of a PDF file: its paper, where the job's extent lies on
// it, its clip and the part of the map it shows.
struct TPdfPrintPage {
    QSizeF PaperPt;
    // Points from the extent's lower left corner to the paper's: a b c d e f.
    double Matrix[6] = {1, 0, 0, 1, 0, 0};
    // On the paper, points from its lower left corner.
    double ClipX = 0, ClipY = 0, ClipWidth = 0, ClipHeight = 0;
    // The objects that reach it are drawn.
    LRect MapRect{};
};

// Printed pages as one PDF file, drawn as the export draws the job's extent
// (which covers every page): patterns and rasterised parts are written once,
// each page gets forms of the objects it shows. Begin, the pages, End; a
// failure or Escape leaves no file and an old one as it was.
class TPdfPrint {
public:
    TPdfPrint();
    ~TPdfPrint();
    TPdfPrint(const TPdfPrint&) = delete;
    TPdfPrint& operator=(const TPdfPrint&) = delete;
    // The line width and intensity percentages of the print; a job without
    // pages ends as one blank page of blankPaperPt.
    bool Begin(TRenderDocument& document, const TPdfJob& job, const QString& title, int32_t lineWidthPercent,
               int32_t intensityPercent, const QSizeF& blankPaperPt);
    // overlay draws over the page's map through the drawing layer, in the
    // extent's coordinates.
    bool AddPage(const TPdfPrintPage& page, const std::function<void()>& overlay = {});
    // Completes the file; false (and no file) when it failed or was stopped.
    bool End();
    void Abort();

private:
    struct TState;
    std::unique_ptr<TState> S;
};

// The current document's extent at the export scale, as File > Export calls it.
bool PrintPdf(const LRect& Extent, const QString& FileName, bool Compress);

// Puts the PDF writer into the export dispatcher's table (and takes it out).
void InstallPdfWriter();
void UninstallPdfWriter();

// Name and literal-string forms of a text in the ANSI code page: a name
// escapes every byte outside "!".."~" and the delimiters as "#" and two hex
// digits; a literal string turns "(", ")" and "\" into "_" and other bytes
// outside " ".."~" into "\" and three octal digits.
QByteArray PdfName(const QString& text);
QByteArray PdfLiteral(const QString& text);
// Four CMYK bytes as "c m y k " (whole percent / 100, three decimals each).
QByteArray CmykToPdfColor(const TCmyk& c);

}
