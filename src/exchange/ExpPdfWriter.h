// ExpPdfWriter.h — the running PDF export's file, objects and lists, shared
// by the units that write its fixed objects, forms, patterns and images.
// One export runs at a time; Running names it while it does.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "exchange/ExpPdf.h"
#include "foundation/StringX.h"
#include "platform/PlatformFile.h"

class TRenderDocument;

namespace ExpPdf {

// An image XObject of the page.
struct TPdfImageList {
    QString Name;
    QString Address;
    LRect Extent{};
    bool Transparent = false;
    QString SpotColor;
};

// One map document of the walk: its place in the nesting and its form names.
struct TPdfDocumentRef {
    TRenderDocument* Document = nullptr;
    int32_t Depth = 0;
    int32_t NumberInBackgroundMapList = 0;
    int32_t Dim = 0;
    QString Prefix;      // the form-name prefix, unique in the file
    QString Page;        // before the prefix in form names: the printed page the forms are drawn for
    QString FormPrefix() const { return Page + Prefix; }
};

class TPdfWriter {
public:
    TPdfWriter(const TPdfJob& job, TRenderDocument& document);
    ~TPdfWriter();
    TPdfWriter(const TPdfWriter&) = delete;
    TPdfWriter& operator=(const TPdfWriter&) = delete;

    // ---- The file ----
    // Throws std::runtime_error when the target cannot be replaced.
    void Begin();
    void Commit();
    void Abort();
    // Position of the next byte (64-bit: files beyond 4 GiB).
    uint64_t Position() const { return Written + Buffer.size(); }
    // A line ending in CR LF, or bytes as they are, outside a stream.
    void Line(const QByteArray& text);
    void Line(const char* text) { Line(QByteArray(text)); }
    void Raw(const char* data, size_t count);
    // Stream content: deflated as it arrives when compressing.
    void Content(const char* data, size_t count);
    void ContentLine(const QByteArray& text);
    void ContentLine(const char* text) { ContentLine(QByteArray(text)); }

    // ---- Objects ----
    // Starts object n: its offset, then "n 0 obj".
    int32_t BeginObject();
    // "stream" and the stream's start (the dictionary is written by the caller).
    void OpenStream();
    // Ends the stream, "endstream", "endobj" and the length object.
    void EndStream();
    // A whole object holding one number (lengths, widths, heights).
    void NumberObject(uint64_t value);
    void BeginContentStream();
    void BeginForm(const QString& formName);

    // ---- State ----
    TPdfJob Job;
    TRenderDocument& Document;
    bool SpotColors = false;           // Separation spaces are written
    int32_t CurrentObjectNum = 0;
    std::vector<uint64_t> ObjectOffsetList;
    QStringList ExtGStateNames;
    std::vector<int32_t> ExtGStateNumbers;
    QStringList FormNames;
    std::vector<int32_t> FormNumbers;
    QStringList PatternRefs;
    std::vector<QByteArray> SeparationRefs;   // by spot index, empty when not selected
    std::vector<TPdfImageList> LayoutImageList;
    std::vector<TPdfImageList> BackgroundImageList;
    int32_t ColorSpaceDict = 0, Group = 0, PageContentNum = 0, Outlines = 0, Pages = 0, Catalog = 0, Info = 0,
            PatternDict = 0;
    double PdfScale = 1;                       // points per map inch
    double WidthPt = 0, HeightPt = 0;          // the extent in points
    // The document walk's documents in order of their first pass.
    std::vector<TPdfDocumentRef> Documents;
    // The spot colour the colour operators write (index into the exported
    // document's spot colours), -1 none.
    int32_t SelectedSpot = -1;
    // The layout images written, by document prefix and layout position.
    std::map<std::pair<QString, int32_t>, int32_t> LayoutImageOf;
    // Escape was already reported (by the raster tiles).
    bool AbortShown = false;
    // A print shows its own progress by pages: the forms show none.
    bool QuietProgress = false;
    // From now on each compressed stream is deflated on other threads while
    // the caller goes on writing (a print's many forms): a small one whole,
    // a large one in chunks as it comes; the file takes every byte in order
    // all the same.
    void DeferStreams();
    // Writes everything deferred (before the cross-reference table).
    void Settle();

    // Points of a map length, with 8 decimals.
    QByteArray Pt(double mapUnits) const;

private:
    // Deferred bytes: a run of the file, then a stream being deflated (when
    // valid), whole or, when large, in chunks on all cores.
    struct TDeferredRun {
        std::vector<char> Bytes;
        std::vector<std::pair<size_t, size_t>> Objects;   // as BufferObjects
        std::future<std::vector<char>> Stream;
        std::vector<std::future<std::vector<char>>> Chunks;   // raw deflate, in order
        uint32_t Adler = 1;                                    // of the chunks' whole content
        size_t LengthObject = 0;                          // index in ObjectOffsetList
        int32_t LengthNumber = 0;
        bool HasStream() const { return Stream.valid() || !Chunks.empty(); }
        bool StreamReady() const;
    };
    void Flush();
    // Bytes to the file, in order.
    void WriteOut(const char* data, size_t count);
    void Drain(bool all);
    void WriteDeferredRun(TDeferredRun& run);
    void EndDeferredStream();
    void DeferChunk();
    void StreamBytes(const char* data, size_t count);
    void DeflateInput(int flush);
    void WriteDeflated(const std::vector<char>& out, uint32_t adler, size_t size);

    Platform::TReplacement Out;
    bool Open = false;
    std::vector<char> Buffer;
    uint64_t Written = 0;
    uint64_t WriteBackFrom = 0;   // the bytes after it are not yet handed to the disk
    // The stream being written.
    bool InStream = false;
    uint64_t StreamStart = 0;
    uint64_t StreamLength = 0;
    std::vector<char> Pending;                 // content not yet deflated
    struct TDeflate;
    std::unique_ptr<TDeflate> Z;
    bool Deferred = false;
    // The chunks of the deferred stream being written, handed out so far.
    std::vector<std::future<std::vector<char>>> DeferredChunks;
    uint32_t DeferredAdler = 1;
    std::vector<char> DeferredWindow;   // its last 32 KB
    // The objects begun in Buffer while deferring: index and offset in it.
    std::vector<std::pair<size_t, size_t>> BufferObjects;
    std::deque<TDeferredRun> DeferredRuns;
    size_t PendingStreams = 0;
    // The deferred runs' bytes in order, handed to the file a buffer at a time.
    std::vector<char> Outgoing;
    void PutOutgoing(const char* data, size_t count);
    void FlushOutgoing();
};

// The running export; none between exports.
extern TPdfWriter* Running;

// Fixed-decimal number text with "." (the dictionaries' and content's format).
QByteArray Fixed(double v, int decimals);

// ---- Page content, forms and colours ----
void WriteSeparations(TPdfWriter& w);
void WriteColorSpaceDictionary(TPdfWriter& w);
// All forms of one document (its second pass).
void PdfRedraw(TPdfWriter& w, const TPdfDocumentRef& d);
// The page-content placements of one document.
void WriteLayers(TPdfWriter& w, const TPdfDocumentRef& d);
// "q", the extent as a rectangle, "W n".
void WriteClipRect(TPdfWriter& w);
// The fill and stroke colour operators of the render mode.
void WriteColorOperators(TPdfWriter& w, const TCmyk& cmyk, bool overprint, int32_t colourIndex,
                         TRenderDocument& doc);
// The spot colour's name as written in names.
QByteArray SpotName(TPdfWriter& w, int32_t spotIndex);

// ---- Patterns, images and georeference ----
// The first pass of one document: every tiling pattern its visible areas need.
void WriteAreaPatterns(TPdfWriter& w, const TPdfDocumentRef& d);
// The rasterised background (Kind 0) of the exported document over the extent.
void WriteBackgroundImage(TPdfWriter& w);
// One layout image of a document over its extent; its index in LayoutImageList.
int32_t WriteLayoutImage(TPdfWriter& w, TRenderDocument& document, int32_t position, const LRect& extent);
void WriteLayoutImageLayer(TPdfWriter& w, int32_t index);
// Between the passes (modes 2 and 5): for each selected spot colour with a
// raster background map of its own, that raster screened into an image mask.
bool SpotColorHasRasterBackground(TRenderDocument& document, int32_t spot);
void WriteSpotColorRasters(TPdfWriter& w);
void WriteSpotColorRasterMask(TPdfWriter& w, const QString& spotName, double dpi);
// Placements of the background images at the start of the page content.
void WriteRasterImageLayers(TPdfWriter& w);
// The viewport lines of the page dictionary; nothing unless georeferenced.
void WritePageGeoreferencingEpsg(TPdfWriter& w);

}
