// VectorExport.h — what the vector exports share: their job, the walk over a
// map and its background map files, the parts drawn on several threads (the
// state shared with the drawing layer is in render/VectorOutput.h).
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "render/VectorOutput.h"

class TFileClass;
class TExport;
class TKmd;
class TNumStringList;
class TRenderDocument;

namespace VectorExport {

// What a vector export is given beside the document; each writer's job adds its own.
struct TVectorJob {
    LRect Extent{};
    QString FileName;
    double MapScale = 15000;
    // 0 means the map's scale.
    double OutputScale = 15000;
    // 0 process colours, 2 one spot colour, 3 course only, 4 black only,
    // 5 the selected spot colours combined (PDF).
    int32_t RenderMode = 0;
    // The document's spot-colour selection: the plate of mode 2; no layout
    // objects while spot colours are exported.
    TExport* Export = nullptr;
    // The raster resolution at the export scale for rasterised parts (0: the writer's own).
    double RasterDpi = 0;
};
// The job as File > Export runs it on a map: its scale, the export scale,
// render mode and raster resolution of the export globals.
void FillJobFromMap(TVectorJob& job, TKmd& kmd, const LRect& extent, const QString& fileName);
// File > Export on the current map: job filled from it, then run on the map
// as a render document; false, an internal fault under where, without a map.
bool ExportCurrentMap(TVectorJob& job, const LRect& extent, const QString& fileName, const QString& where,
                      const std::function<bool(TRenderDocument& document)>& run);

}

class TRenderDocument;

namespace VectorExport {

// Ends the document's concurrent reads, begun for the parts' drawing, when
// that drawing ends, also by an exception; nothing when they were not begun.
class TConcurrentReads {
public:
    TConcurrentReads(TRenderDocument& document, bool begun) : Document(document), Begun(begun) {}
    TConcurrentReads(const TConcurrentReads&) = delete;
    TConcurrentReads& operator=(const TConcurrentReads&) = delete;
    ~TConcurrentReads();

private:
    TRenderDocument& Document;
    bool Begun;
};

// Texts are laid out with the fonts of the thread that draws them, so the
// writers draw them on the export's own thread.
inline bool IsText(const TZelkObject& o) {
    return o.Otp == otUnformattedText || o.Otp == otFormattedText || o.Otp == otLineText;
}

// One map document of a vector export's walk: the exported document (depth
// 0) or a map file used as background map, with its place in its parent's
// background-map list and the dim percentage it is drawn with.
struct TWalkDocument {
    TRenderDocument* Document = nullptr;
    int32_t Depth = 0;
    int32_t NumberInBackgroundMapList = 0;
    int32_t Dim = 0;
    int32_t Visit = 0;       // counts the documents of one walk from 0
};
using TPassCallback = std::function<void(const TWalkDocument& d, bool secondPass)>;

// Every document after its own shown map-file background maps (last in the
// list first), the exported document last. A file already in the chain (a
// map that lists a map back) is not entered again. BackgroundMapDim and
// BackgroundMapDepth hold the document's values while it is passed.
void WalkBackgroundMapFiles(TRenderDocument& document, bool secondPass, const TPassCallback& callback);
// The two passes with the spot-colour rasters (between) after the first.
void RunVectorExportPasses(TRenderDocument& document, const TPassCallback& callback,
                           const std::function<void()>& between);

// Lightened by the dim percentage (1..100), then by the drawing intensity.
TCmyk DimCmyk(const TCmyk& cmyk, int32_t dimPercent);

}

namespace VectorExport {

// Why parts of a vector export must be rasterised, for the raster-resolution
// dialog: each reason text once, and whether layout images are shown.
struct TRasterReasons {
    QStringList Reasons;
    bool LayoutImagesExist = false;
    bool Any() const { return !Reasons.isEmpty(); }
};
// device: 4 EPS, 6 SVG, 9 PDF; spotChoice: the panel's spot-colour choice.
// Walks the document's shown background maps, map files recursively.
TRasterReasons RasterModeExists(TRenderDocument& document, int32_t device, bool spotChoice);
// Pixels per map inch that give rasterDpi on the exported scale; 0 while none.
double RasterDpiForExpScale(int32_t rasterDpi, double mapScale, double outputScale);
// PDF 9, EPS 4, SVG 6, BMP 2, DXF 20, else 0.
int32_t ExportFormatToDevice(int32_t format);

}

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ExpRaster.h"
#include "foundation/DeferredMessages.h"
#include "platform/PlatformFile.h"

namespace VectorExport {

// The drawing state a vector export changes, put back however it ends.
struct TExportDrawingState {
    TExportDrawingState();
    ~TExportDrawingState();
    TExportDrawingState(const TExportDrawingState&) = delete;
    TExportDrawingState& operator=(const TExportDrawingState&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> S;
};

// The text file of an EPS, SVG or DXF export: written beside its target as
// OutputFile (through GraphWriteLn) and renamed over it only when complete,
// so a failure or Escape leaves an old target as it was.
class TVectorTextFile {
public:
    TVectorTextFile() = default;
    ~TVectorTextFile();
    TVectorTextFile(const TVectorTextFile&) = delete;
    TVectorTextFile& operator=(const TVectorTextFile&) = delete;
    // A target that cannot be replaced, a failed write or rename: the box
    // names the target and the reason, then EFileError is thrown.
    void Begin(const QString& target);
    // Flushes the gathered lines, then renames.
    void Commit();
    // The lines gathered so far into the temporary file.
    void Flush();
    QString TempName() const { return Out.TempName(); }
    // Drops the new file (also when the object goes uncommitted).
    void Abort();
    // Runs write, which begins the file and gives true once it has committed
    // it. A fault of the file has been told in its own box; any other is
    // reported under where. The file is dropped unless committed.
    bool Write(const QString& where, const std::function<bool()>& write);

private:
    void Detach();
    Platform::TReplacement Out;
    std::unique_ptr<TFileClass> File;
    QString Target;
};

// The objects of one document by colour, grouped by symbol: graphic objects
// first, then the symbols by number; objects of one symbol keep their index
// order. Image objects apart.
struct TEntry {
    uint32_t Index;
    int32_t Sym;
};
using TEntries = std::vector<TEntry>;
struct TDocumentObjects {
    std::vector<TEntries> ByColour;   // by colour index
    TEntries Images;
    int64_t Count = 0;
};
// The visible objects in the view rectangle.
void CollectObjects(TRenderDocument& D, TDocumentObjects& out);
// What the exports ask of a document's print layout; the print part installs
// the answers. Until then a document is exported without its layout.
struct TLayoutHooks {
    // The layout's entry list while the layout is shown; null when it is
    // hidden or the document has none.
    const TNumStringList* (*ShownEntries)(const TRenderDocument&) = nullptr;
    // The map extent of a layout image entry, at the size of the raster loaded last.
    bool (*ImageExtent)(const QString& entry, LRect& extent) = nullptr;
};
inline TLayoutHooks LayoutHooks;

// The shown layout entries of a document, from the last list entry to the
// first: (list position, object index of a vector object or 0 for an image).
std::vector<std::pair<int32_t, uint32_t>> LayoutEntries(TRenderDocument& D);
// The map extent of the layout image at that list position; false when
// it has none.
bool LayoutImageExtent(TRenderDocument& D, int32_t position, LRect& extent);

// One part of an export's objects, drawn on a thread of its own: its lines,
// the boxes it raised and what it threw, for the export's own thread.
struct TPart {
    std::string Lines;
    std::vector<TDeferredMessage> Messages;
    std::exception_ptr Error;
    // Set by Make on a drawing thread: the part is drawn again, from its
    // start, on the export's own thread when it is taken.
    bool OnOwnThread = false;
};
// Whether the objects of D can be drawn in parts on several threads (the
// drawers and the document allow it, and there are threads for it).
bool PartsShareable(TRenderDocument& D);
// Make(k, part) for k = 0 .. Count - 1, its lines gathered into its part:
// with Shared on the drawing threads, each with the calling thread's drawing
// state, a few parts ahead of the one taken (Serial parts, and every part
// without Shared, on the calling thread when taken). On the calling thread,
// in order, each part's boxes are shown, what it threw is thrown, and
// Take(k, part) adds its lines to the file. After a throw no more is taken.
// MostThreads above 0 caps the drawing threads.
void DrawPartsInOrder(int32_t Count, bool Shared, const std::function<bool(int32_t)>& Serial,
                      const std::function<void(int32_t, TPart&)>& Make,
                      const std::function<void(int32_t, TPart&)>& Take, int32_t MostThreads = 0);

// What drawing a run of a colour's objects found: an object was drawn, the
// rest of the run is left out, the objects drawn.
struct TRunDrawn {
    bool Opened = false, Broken = false;
    int32_t Drawn = 0;
};
// Draws the objects first .. last with their symbols for one part. On a
// drawing thread a text stops the part, which goes on on the export's own
// thread (out.OnOwnThread). An object of a shifted document that cannot be
// placed ends the run with shiftError in error; one that cannot be drawn ends
// it too. image holds the run's image objects: before and after go around
// each one's drawing (its colour, its group).
void DrawRun(TRenderDocument& D, const TEntry* first, const TEntry* last, bool shifted, bool image,
             const QString& shiftError, TRunDrawn& drawn, QString& error, TPart& out,
             const std::function<void(const TEntry&)>& before, const std::function<void()>& after);

// The visible objects of D into objects, their count added to total and the
// progress shown in steps; the offset shift of a map file used as a
// background map is set. Whether D is so shifted.
bool BeginDocumentObjects(TRenderDocument& D, TDocumentObjects& objects, int64_t& total, int32_t step);
// The name of the spot colour a job of render mode 2 exports; empty else.
QString SelectedSpotName(TRenderDocument& D, const TVectorJob& job);
// The drawing layer set for the job on device: its extent, scales, render
// mode, document and a zoom of one unit per 256 map units; no Escape yet.
void StartOutput(TRenderDocument& D, const TVectorJob& job, int32_t device);

// The colour of map colour k in the render mode (the share of the selected
// spot colour perc, in half percent, where inSpot), before any dimming.
TCmyk RenderModeColour(int32_t mode, const TCmyk& k, bool inSpot, int32_t perc);
// The share (half percent) of spot colour spotName in colour c of doc; false
// when there is no such spot colour or none of it in c.
bool SpotShare(const QString& spotName, TRenderDocument& doc, int32_t c, int32_t& perc);
// Colour c of the table as an export meets it: its number, its CMYK and its
// share in the selected spot colour (SpotShare).
struct TTableColour {
    int32_t Number = 0;
    TCmyk Cmyk{};
    int32_t Perc = 0;
    bool InSpot = false;
};
TTableColour TableColour(const QString& spotName, TRenderDocument& doc, int32_t c);
// One more object drawn: the abort is looked at every 256 objects, the
// progress shown every step.
void CountDrawn(int64_t& drawn, int32_t step);

// Renders the extent at dpi (pixels per map inch) in bitmap tiles and hands
// each row over, top first, in the pixels asked for (blue-green-red, or the
// map's inks as C, M, Y, K); the drawing state of the vector output comes
// back afterwards.
ExpRaster::TRunEnd RenderRasterRows(const LRect& extent, double dpi, int32_t& W, int32_t& H,
                                    const std::function<void(const uint8_t* pixels, int32_t width)>& row,
                                    const ExpRaster::TDrawTile& draw = nullptr,
                                    ExpRaster::TTilePixels pixels = ExpRaster::TTilePixels::Rgb);

// The drawing state of a vector output (zoom, offsets, tolerances, view,
// window, colour, export extent), taken when made; Restore puts it back
// after a raster drawn in between, with device as the output device.
struct TStateAroundRaster {
    TStateAroundRaster();
    void Restore(int32_t device) const;

    double ZoomX, ZoomY;
    int32_t OffsetX, OffsetY, Flatten, Bezier;
    LRect View, Window, ExportRect;
    int32_t Act;
};

}

#include "render/AreaStructures.h"

struct TAreaSym;

namespace VectorExport {

// Every visible area object of the document in the view rectangle whose
// symbol has a hatch or a structure: its symbol and the object's angle
// (after the shift of a map file used as background map).
void ForEachAreaPattern(TRenderDocument& D, const std::function<void(const TAreaSym& a, int32_t objectAngle)>& f);

// The tile of a structure pattern: the grid cell doubled until it is at
// least 7.5 mm each way, the rows and columns of elements that reach it and
// the elements turned by the structure's angle.
struct TStructureTile {
    int32_t TileW = 0, TileH = 0;     // map units
    int64_t Row0 = 0, Row1 = 0, Col0 = 0, Col1 = 0, OddCol0 = 0, OddCol1 = 0;
    AreaStructures::TStructElements Elements;
    // False when the symbol has no regular structure to tile.
    bool Make(const TAreaSym& a);
    // Draws the elements at every grid place with the origin at the tile's corner.
    void Draw(const TAreaSym& a, int32_t colourNumber) const;
};

}
