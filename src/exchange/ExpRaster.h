// ExpRaster.h — what every raster export shares: the pixel size of an extent,
// the drawing state for bitmap output, the tiles and strips the renderer draws
// the extent in (never the whole image at once), progress and Escape, and the
// file the image is written into beside its target. The BMP, PNG, GIF, JPEG
// and TIFF writers are built on these.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <QRect>
#include <QString>

#include "document/BufferedReplacement.h"
#include "document/MatrixPolyRect.h"

class TKmdRenderDocument;
class TRenderDocument;

namespace ExpRaster {

// Image size of a map length: cut to whole hundredths of a millimetre, then
// scaled and rounded half to even.
int32_t ExportPixels(int32_t mapUnits, double resolution);
// Progress total of a raster export: tiles of the raster buffer that cover
// ExportExtentRect at the resolution (or the vector exports' raster resolution).
int32_t RasterTileCount(double resolution);
// The raster resolution of vector exports at the export scale, 0 while no
// vector export has set it.
inline std::function<double()> RasterDpiForExpScaleHook;

// The raster buffer's size (BW × BH), created when needed; tiles are half of it.
QSize RasterBufferSize();

// The renderer's drawing of one tile (image pixels, left and top from the
// extent's north-west corner) into raster 0, whose top-left pixel becomes the
// tile's. DrawMap unless a test puts a double in; an empty function restores it.
using TDrawTile = std::function<void(const QRect& tile, bool doubleSize)>;
void SetDrawTile(TDrawTile draw);
void DrawTile(const QRect& tile, bool doubleSize);

// Saves the view transform and device a raster export changes and puts them
// back when it ends, so the windows' next paint finds its own. ExportExtentRect
// stays set: the world file and the tile counter read it afterwards.
// Meanwhile the renderer draws the current map, whichever window painted
// last (or none yet).
class TDrawingStateScope {
public:
    TDrawingStateScope();
    ~TDrawingStateScope();
    TDrawingStateScope(const TDrawingStateScope&) = delete;
    TDrawingStateScope& operator=(const TDrawingStateScope&) = delete;

private:
    double ZoomX, ZoomY;
    int32_t OffsetX, OffsetY, MinFlatten, Bezier, Device;
    TRenderDocument* Document;
    std::unique_ptr<TKmdRenderDocument> Own;
};
// Bitmap output: ExportExtentRect, device 2, scale, origin at the north-west
// corner, minimum stroke, line width and intensity with the colour correction.
void SetBitmapDrawingState(const LRect& extent, double resolution, bool colourCorrection);

// The size check of a writer: false with the message shown when W or H is
// above limit or below one pixel.
bool CheckExportSize(int32_t W, int32_t H, int32_t limit, int helpContext);

// What a run's strips hold a pixel.
enum class TTilePixels {
    Rgb,    // three bytes: blue, green, red
    Cmyk,   // four bytes: cyan, magenta, yellow, black (0 no ink)
    Ink,    // one byte: the run's one ink (0 none)
};

// Pixels of one strip, rows top first, as the run's Pixels say. RowBytes may
// exceed W pixels (padding). The bytes are the run's own until the next
// strip: a writer may convert them in place.
struct TStrip {
    uint8_t* Bits = nullptr;
    int32_t RowBytes = 0;
    int32_t Top = 0;       // image row of the strip's first row
    int32_t Rows = 0;
    const uint8_t* Row(int32_t i) const { return Bits + size_t(i) * size_t(RowBytes); }
};

// What ends a run of the tiles.
enum class TRunEnd { Done, Aborted, Failed };

// One export's walk over the tiles.
struct TTileRun {
    int32_t W = 0, H = 0;
    bool DoubleSize = false;
    bool ShowProgress = false;
    bool BottomUp = false;          // strips from the bottom of the image (BMP)
    int32_t RowBytes = 0;           // strip-buffer row; at least W pixels
    // Cmyk and Ink draw every tile in the map's own inks (raster inks):
    // Cmyk twice (cyan, magenta and yellow at once, then black), Ink once.
    // An RGB picture in the drawing is converted from its RGB.
    TTilePixels Pixels = TTilePixels::Rgb;
    int32_t Ink = 0;                // of Ink: 0 cyan, 1 magenta, 2 yellow, 3 black
    // Draws one tile in place of DrawTile (the vector exports' layout images).
    TDrawTile Draw;
    // Called after each tile is drawn (pixels in raster 0 from its top-left).
    std::function<void(const QRect& tile)> TileDrawn;
    // False: the tiles are drawn and not copied (the GIF counting pass).
    bool Copy = true;
    // Each finished strip; false stops the run as a failure.
    std::function<bool(const TStrip& strip)> StripDone;
    int32_t TilesDrawn = 0;         // drawings of tiles, counted on over several passes (progress)
    // Set by RunTiles before the first tile: the rows of every strip but the
    // last. Each run measures the raster buffer anew, so passes may differ.
    int32_t StripRows = 0;
};
// The run of a raster file's W x H pixels with the export's double-size
// and progress choices; the rest as a TTileRun starts.
TTileRun FileTileRun(int32_t W, int32_t H, bool doubleSize, bool showProgress);
// Allocates the strip buffer (s_ExpMemory with helpContext when it cannot),
// draws every tile and hands over every strip. Escape shows s_ExportAborted.
TRunEnd RunTiles(TTileRun& run, int helpContext);

// The progress display of one export, closed on every way out; with hint,
// the status bar also says "Exporting..." meanwhile (GIF, JPEG and TIFF).
// passes: how often the extent is drawn (TIFF plates, counting passes, the
// two drawings of a CMYK run).
class TProgressScope {
public:
    TProgressScope(bool show, double resolution, bool hint = false, int32_t passes = 1);
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    bool Shown, Hint;
};

// The output file, written beside its target and renamed over it only when
// complete: an export that fails or is stopped leaves an old file as it was.
// Failures throw std::runtime_error.
// A raster file that could not be created, written or put in place: which
// file and the system's error number, for a message in the user's words.
class ERasterFileFailure : public std::runtime_error {
public:
    ERasterFileFailure(const QString& file, int error, bool create, const QString& text)
        : std::runtime_error(text.toStdString()), File(file), Error(error), Create(create) {}
    QString File;
    int Error;
    bool Create;
};

// A failed create, write or rename of fileName (ERasterFileFailure, or a
// write of the buffered file that failed) told in the user's words, the
// details logged; false for any other failure, which the caller reports.
bool ReportFileFailure(const std::exception& e, const QString& fileName, const char* where);

class TRasterFile {
public:
    TRasterFile();
    // Throws ERasterFileFailure when the target cannot be replaced (Commit too).
    void Begin(const QString& fileName);
    void Append(const void* data, size_t count) { Out.Append(data, count); }
    void WriteAt(uint32_t pos, const void* data, size_t count) { Out.WriteAt(pos, data, count); }
    uint32_t End() const { return Out.End(); }
    void Commit();
    // Drops the new file (also when the object goes while not committed).
    void Abort();

private:
    TBufferedReplacement Out;
    QString Name;
    bool Open = false;
};

}
