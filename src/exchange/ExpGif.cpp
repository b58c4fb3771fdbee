/*
 * Turns a rendered map extent into a 256-colour GIF, and offers the palette part separately to
 * callers outside. Rendered pixels are counted in a coarse histogram of 32 steps per channel,
 * MedianCut divides the occupied colour space into boxes and averages them, and the histogram then
 * becomes a lookup table from colour to palette index. Histogram, boxes and entries are shared
 * file-level state, so one palette exists at a time and the order is fixed: ClearPalette,
 * counting, MedianCut, then PaletteIndex. ExpGifFile follows that order around its tile runs and
 * fills in the colour table of the file last.
 */
#include "exchange/ExpGif.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "exchange/ExpWorldFile.h"
#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "foundation/Lzw.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace ExpGif {

namespace {

// Counts per cell until MedianCut, palette indices after it. A counter stops
// at its maximum rather than wrapping, which a 65535 × 65535 image of one
// colour would do.
uint32_t Histogram[32][32][32];
// Slot i here and slot i of Entries belong together. Ranges are inclusive at both ends, and slots
// from BoxesInUse upward hold no result.
TBox Boxes[256];
int32_t BoxesInUse = 0;
TRgb Entries[256];

// Indices must be 0 to 31; nothing checks them. Callers shift channel values right by 3 or take
// them from box ranges.
uint32_t& Cell(int32_t r, int32_t g, int32_t b) { return Histogram[r][g][b]; }

enum TAxis { Red, Green, Blue };

// Pixels of the plane at v of an axis, within the box's ranges of the other two.
uint64_t PlaneCount(const TBox& x, TAxis axis, int32_t v) {
    // 64 bits, because a single cell can already hold the 32-bit maximum and a plane adds up to
    // 1024 cells.
    uint64_t sum = 0;
    switch (axis) {
    case Red:
        for (int32_t g = x.g0; g <= x.g1; ++g)
            for (int32_t b = x.b0; b <= x.b1; ++b)
                sum += Cell(v, g, b);
        break;
    case Green:
        for (int32_t r = x.r0; r <= x.r1; ++r)
            for (int32_t b = x.b0; b <= x.b1; ++b)
                sum += Cell(r, v, b);
        break;
    case Blue:
        for (int32_t r = x.r0; r <= x.r1; ++r)
            for (int32_t g = x.g0; g <= x.g1; ++g)
                sum += Cell(r, g, v);
        break;
    }
    return sum;
}

// Hands out pointers into the box itself, so ShrinkBox and SplitBox can move a limit without a
// separate branch for each axis.
void Bounds(TBox& x, TAxis axis, int32_t*& lo, int32_t*& hi) {
    lo = axis == Red ? &x.r0 : axis == Green ? &x.g0 : &x.b0;
    hi = axis == Red ? &x.r1 : axis == Green ? &x.g1 : &x.b1;
}

// Moves the limits inwards past planes without pixels. Each axis profits from the ranges already
// shrunk before it. A box without pixels collapses to its upper corner, volume 1, because lo stops
// at hi.
void ShrinkBox(TBox& x) {
    for (TAxis axis : {Red, Green, Blue}) {
        int32_t *lo, *hi;
        Bounds(x, axis, lo, hi);
        while (*lo < *hi && PlaneCount(x, axis, *lo) == 0)
            ++*lo;
        while (*hi > *lo && PlaneCount(x, axis, *hi) == 0)
            --*hi;
    }
}

void UpdateBox(TBox& x) {
    ShrinkBox(x);
    uint64_t count = 0;
    for (int32_t r = x.r0; r <= x.r1; ++r)
        for (int32_t g = x.g0; g <= x.g1; ++g)
            for (int32_t b = x.b0; b <= x.b1; ++b)
                count += Cell(r, g, b);
    x.count = count;
    x.volume = (x.r1 - x.r0 + 1) * (x.g1 - x.g0 + 1) * (x.b1 - x.b0 + 1);
}

// Picks the box with the most pixels among those that still span more than one cell; the lowest
// index wins a tie. -1 tells MedianCut that no box can be divided further.
int32_t FindBoxToSplit() {
    int32_t found = -1;
    uint64_t most = 0;
    for (int32_t i = 0; i < BoxesInUse; ++i)
        if (Boxes[i].volume > 1 && Boxes[i].count > 0 && (found < 0 || Boxes[i].count > most)) {
            found = i;
            most = Boxes[i].count;
        }
    return found;
}

void SplitBox(int32_t a) {
    TBox& x = Boxes[a];
    const int32_t dr = x.r1 - x.r0, dg = x.g1 - x.g0, db = x.b1 - x.b0;
    // Ties go to green before red and red before blue.
    const TAxis axis = dr > dg && dr >= db ? Red : dg >= dr && dg >= db ? Green : Blue;
    // The counts set here are provisional: both parts inherit half, and MedianCut corrects them by
    // calling UpdateBox on each.
    const uint64_t half = x.count / 2;
    x.count = half;
    int32_t *lo, *hi;
    Bounds(x, axis, lo, hi);
    int32_t p = *lo - 1;
    uint64_t sum = 0;
    do {
        ++p;
        sum += PlaneCount(x, axis, p);
    } while (sum < half && p < *hi);
    // The remainder must keep at least one plane. With plane counts 1, 0, 9 half is 5, the sum
    // reaches it only at the last plane, and stepping back gives planes 0 and 1 to the new box and
    // plane 2 to the old one.
    if (p == *hi)
        p = *hi - 1;
    TBox& n = Boxes[BoxesInUse++];
    n = x;
    int32_t *nlo, *nhi;
    Bounds(n, axis, nlo, nhi);
    *nhi = p;
    *lo = p + 1;
}

// Round half to even of num / den, both exact.
int32_t RoundedMean(uint64_t num, uint64_t den) {
    // 5 / 2 is a tie with even q = 2 and stays 2; 7 / 2 is a tie with odd q = 3 and becomes 4. den
    // must not be zero, which BuildPalette ensures by testing total.
    const uint64_t q = num / den, rem = num % den;
    if (2 * rem > den || (2 * rem == den && (q & 1)))
        return int32_t(q + 1);
    return int32_t(q);
}

void BuildPalette() {
    for (int32_t i = 0; i < BoxesInUse; ++i) {
        const TBox& x = Boxes[i];
        uint64_t sr = 0, sg = 0, sb = 0, total = 0;
        for (int32_t r = x.r0; r <= x.r1; ++r)
            for (int32_t g = x.g0; g <= x.g1; ++g)
                for (int32_t b = x.b0; b <= x.b1; ++b) {
                    const uint64_t c = Cell(r, g, b);
                    sr += c * uint64_t(r);
                    sg += c * uint64_t(g);
                    sb += c * uint64_t(b);
                    total += c;
                }
        int32_t m[3];
        if (total > 0) {
            m[0] = RoundedMean(sr, total);
            m[1] = RoundedMean(sg, total);
            m[2] = RoundedMean(sb, total);
        } else {
            // An empty box takes the middle of its ranges. abs matters for the inverted range that
            // splitting a single cell leaves: green 0 to -1 sums to -1 and must give 0.
            m[0] = std::abs(x.r0 + x.r1) / 2;
            m[1] = std::abs(x.g0 + x.g1) / 2;
            m[2] = std::abs(x.b0 + x.b1) / 2;
        }
        // An all-white image reaches this: splitting its single cell leaves box 1 with green 31 to
        // 30, whose middle is 30. Without the correction entry 1 would be 255, 240, 255 instead of
        // white.
        if (i == 1 && m[0] == 31 && m[1] == 30 && m[2] == 31)
            m[1] = 31;
        uint8_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = m[k] > 30 ? 255 : m[k] <= 0 ? 0 : uint8_t(m[k] * 8);
        Entries[i] = TRgb{c[0], c[1], c[2]};
    }
    // Runs after the loop above because the search compares against the finished entries. From
    // here on the cells hold indices, so no colour may be counted until ClearPalette has run
    // again.
    for (int32_t r = 0; r < 32; ++r)
        for (int32_t g = 0; g < 32; ++g)
            for (int32_t b = 0; b < 32; ++b)
                if (Cell(r, g, b) > 0)
                    Cell(r, g, b) = NearestPaletteIndex(r * 8, g * 8, b * 8);
}

}  // namespace

void ClearPalette() {
    std::memset(Histogram, 0, sizeof Histogram);
    std::fill(std::begin(Boxes), std::end(Boxes), TBox{});
    BoxesInUse = 0;
    std::fill(std::begin(Entries), std::end(Entries), TRgb{});
}

void CountColor(uint8_t R, uint8_t G, uint8_t B) {
    uint32_t& c = Cell(R >> 3, G >> 3, B >> 3);
    c += c != UINT32_MAX;
}

void CountTileColors(int32_t width, int32_t height) {
    if (RasterBuffers[0].IsNull())
        return;
    // Clipped to the buffer, so a tile size larger than raster 0 cannot read past its rows.
    height = std::min(height, RasterBuffers[0].Height());
    width = std::min(width, RasterBuffers[0].Width());
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = RasterBuffers[0].Row(y);
        // Pixels are four bytes with blue first, hence the reversed channel order.
        for (int32_t x = 0; x < width; ++x, p += 4)
            CountColor(p[2], p[1], p[0]);
    }
}

void MedianCut() {
    Boxes[0] = TBox{};
    BoxesInUse = 1;
    UpdateBox(Boxes[0]);
    int32_t a = 0;
    // The first pass splits box 0 without asking FindBoxToSplit, even when it is a single cell. A
    // one-colour image therefore ends with two boxes, the second one empty.
    while (BoxesInUse < 256 && a >= 0) {
        SplitBox(a);
        UpdateBox(Boxes[BoxesInUse - 1]);
        UpdateBox(Boxes[a]);
        a = FindBoxToSplit();
    }
    BuildPalette();
}

uint8_t PaletteIndex(uint8_t R, uint8_t G, uint8_t B) { return uint8_t(Cell(R >> 3, G >> 3, B >> 3)); }

uint8_t NearestPaletteIndex(int32_t R, int32_t G, int32_t B) {
    int32_t best = 0, least = INT32_MAX;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t d = std::abs(Entries[i].r - R) + std::abs(Entries[i].g - G) + std::abs(Entries[i].b - B);
        if (d < least) {
            least = d;
            best = i;
        }
    }
    return uint8_t(best);
}

const TRgb* Palette() { return Entries; }
int32_t BoxCount() { return BoxesInUse; }
const TBox& Box(int32_t i) { return Boxes[i]; }

namespace {

// Low byte first, as GIF stores its sizes: 1000 becomes E8 03. Values up to MaxGifSize fit.
void Put16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

// The encoder's byte sink: data sub-blocks of up to 255 bytes behind their length.
class TSubBlocks {
public:
    explicit TSubBlocks(ExpRaster::TRasterFile& file) : File(file) {}
    bool Put(uint8_t byte) {
        // Block[0] is kept free for the length, so data starts at index 1 and 255 bytes fill the
        // block.
        Block[++Length] = byte;
        if (Length < 255)
            return true;
        return Flush();
    }
    bool Flush() {
        // An empty block must not be written: a zero length byte ends the image data in GIF.
        if (Length == 0)
            return true;
        Block[0] = uint8_t(Length);
        // The encoder's callback reports by bool, so the exception is stored here as text and
        // error number; lzwFailed in ExpGifFile throws it again.
        try {
            File.Append(Block, size_t(Length) + 1);
        } catch (const EReplacementWriteFailed& e) {
            Error = QString::fromUtf8(e.what());
            WriteErrno = e.Error;
            return false;
        } catch (const std::exception& e) {
            Error = QString::fromUtf8(e.what());
            return false;
        }
        Length = 0;
        return true;
    }
    QString Error;
    int WriteErrno = 0;   // of a write that failed

private:
    ExpRaster::TRasterFile& File;
    uint8_t Block[256] = {};
    int32_t Length = 0;
};

}  // namespace

bool ExpGifFile(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
                bool ColourCorrection, bool ShowProgress) {
    const int32_t W = ExpRaster::ExportPixels(Extent.x2 - Extent.x1, Resolution);
    const int32_t H = ExpRaster::ExportPixels(Extent.y2 - Extent.y1, Resolution);
    if (!ExpRaster::CheckExportSize(W, H, MaxGifSize, 1138))
        return false;
    ExpGlobal::RenderMode = 0;
    ColorOutputMode = 0;
    ExpRaster::TDrawingStateScope state;
    // Declared outside the try block so that the handler can still abort the unfinished file.
    ExpRaster::TRasterFile file;
    try {
        Redraw::PrepareBackgroundMapSpotColors(SvgRasterPart);
        GraphSys::SetLineWidthAndIntensity(100, 100, ColourCorrection);
        GraphSys::OutputDevice = GraphSys::odBitmap;
        ExportExtentRect = Extent;
        ExpRaster::TProgressScope progress(ShowProgress, Resolution, true);
        ClearPalette();

        file.Begin(FileName);
        uint8_t head[13] = {'G', 'I', 'F', '8', '7', 'a'};
        Put16(head + 6, W);
        Put16(head + 8, H);
        // The high bit announces a global colour table, and the low three bits, 7, give it 2^(7+1)
        // = 256 entries, matching Entries.
        head[10] = 0xF7;
        file.Append(head, sizeof head);
        // The colours are unknown until MedianCut, so the cleared table only reserves its 768
        // bytes and is overwritten at this position at the end.
        const uint32_t tableAt = file.End();
        file.Append(Entries, sizeof Entries);
        uint8_t image[11] = {0x2C};
        Put16(image + 5, W);
        Put16(image + 7, H);
        image[10] = 8;   // LZW minimum code size
        file.Append(image, sizeof image);
        static_assert(sizeof Entries == 768);

        // Declared before the encoder, whose callback refers to it.
        TSubBlocks blocks(file);
        TLzwEncoder lzw;
        auto lzwFailed = [&blocks, &FileName] {
            if (blocks.WriteErrno != 0)
                throw ExpRaster::ERasterFileFailure(FileName, blocks.WriteErrno, false, blocks.Error);
            throw std::runtime_error(blocks.Error.isEmpty() ? std::string("the LZW coder failed")
                                                            : blocks.Error.toStdString());
        };
        if (!lzw.LzwEncodeInitGif(8, [&blocks](uint8_t b) { return blocks.Put(b); }, true))
            lzwFailed();
        ExpRaster::SetBitmapDrawingState(Extent, Resolution, ColourCorrection);

        const QSize buffer = ExpRaster::RasterBufferSize();
        const bool oneTile = W <= buffer.width() / 2 && H <= buffer.height() / 2;
        ExpRaster::TTileRun run = ExpRaster::FileTileRun(W, H, DoubleSize, ShowProgress);
        run.RowBytes = 3 * W;
        if (!oneTile) {
            // The palette must fit the whole image: a first pass only counts.
            run.Copy = false;
            run.TileDrawn = [](const QRect& tile) { CountTileColors(tile.width(), tile.height()); };
            if (ExpRaster::RunTiles(run, 1138) != ExpRaster::TRunEnd::Done) {
                file.Abort();
                return false;
            }
            MedianCut();
            run.Copy = true;
            // Counting during the second run would destroy the indices that the histogram now
            // holds.
            run.TileDrawn = nullptr;
        } else {
            // A single tile needs no counting pass: the palette is made once the tile is drawn,
            // before its strips reach StripDone.
            run.TileDrawn = [](const QRect& tile) {
                CountTileColors(tile.width(), tile.height());
                MedianCut();
            };
        }
        bool coded = true;
        run.StripDone = [&lzw, &coded, W](const ExpRaster::TStrip& s) {
            for (int32_t i = 0; i < s.Rows && coded; ++i) {
                const uint8_t* p = s.Row(i);
                for (int32_t x = 0; x < W && coded; ++x, p += 3)
                    coded = lzw.LzwEncodeByteGif(PaletteIndex(p[2], p[1], p[0]));
            }
            return coded;
        };
        const ExpRaster::TRunEnd end = ExpRaster::RunTiles(run, 1138);
        // Tested before the run's end state, since a coder failure also stops the run and would
        // otherwise pass silently as a cancelled export.
        if (!coded)
            lzwFailed();
        if (end != ExpRaster::TRunEnd::Done) {
            file.Abort();
            return false;
        }
        if (!lzw.LzwEncodeFinishGif() || !blocks.Flush())
            lzwFailed();
        // The zero ends the sub-blocks and 0x3B ends the GIF, so Flush must have written the last
        // data before them.
        const uint8_t tail[2] = {0, 0x3B};
        file.Append(tail, sizeof tail);
        file.WriteAt(tableAt, Entries, sizeof Entries);
        file.Commit();
    } catch (const std::exception& e) {
        // Reported, where the failure used to pass unseen.
        file.Abort();
        if (ExpRaster::ReportFileFailure(e, FileName, "ExpGif.ExpGifFile"))
            return false;
        InternalErrorMessage(QStringLiteral("ExpGif.ExpGifFile"), FileName + QStringLiteral("\r\n") +
                                                                      QString::fromUtf8(e.what()));
        return false;
    }
    // Written only beside a finished image; its outcome does not change the result.
    if (CurrentKmd && GetBoolField(CurrentKmd->ExportPar, QLatin1Char('w'), true))
        ExpWorldFile::WriteWorldFile(FileName, QStringLiteral(".gfw"));
    return true;
}

}
