/*
 * Draws an extent of the map in tiles and writes it as one TIFF, or as four grey files with one
 * per printing ink. Strips flow from the tile run in ExpRaster into a callback, are converted to
 * the mode's packed rows and go to libtiff, which reaches the disk through the small client procs
 * over a replacement file. A finished file waits until the whole set is done, and only then do the
 * targets change. Pixel conversion, strip sizes and tags must agree on the mode's bit depth and
 * polarity. Colour mode, extent and palette are globals shared with the renderer, so the order of
 * the setup steps matters.
 */
#include "exchange/ExpTiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>
#include <numbers>
#include <QFile>
#include <QFileInfo>

#include "background/Tiff.h"
#include "coords/CooSys.h"
#include "exchange/ExpWorldFile.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/ExpGif.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "exchange/HalftoneScreen.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "render/BackgroundMapDrawing.h"
#include "render/Redraw.h"

namespace ExpTiff {

namespace {

constexpr double MapUnitsPerInch = 650240;   // 2540 hundredths of a millimetre × 256
constexpr int HelpContext = 1147;
// libtiff has no built-in definition of these GeoTIFF tags; Begin registers them before any
// SetGeoTiffTags call.
constexpr ttag_t TagModelPixelScale = 33550, TagModelTiepoint = 33922, TagModelTransformation = 34264,
                 TagGeoKeyDirectory = 34735;
const char* const PlateNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};

// ---- libtiff over the new file beside its target ------------------------------------

struct TClient {
    Platform::TReplacement Out;
    // First failure text, from a write or from libtiff. Later ones do not overwrite it, and a
    // non-empty text alone makes Finish fail.
    QString Error;
    int WriteErrno = 0;   // of the first write that failed
};

TClient& ClientOf(thandle_t h) { return *static_cast<TClient*>(h); }

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size) {
    const int64_t n = Platform::FileRead(ClientOf(h).Out.Handle(), buf, size_t(size));
    return tmsize_t(n);
}
tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t size) {
    TClient& c = ClientOf(h);
    const int64_t n = Platform::FileWrite(c.Out.Handle(), buf, size_t(size));
    // A short write counts as a failure too. The error code is fetched at once, before another
    // file call can change it.
    if (n != int64_t(size) && c.Error.isEmpty()) {
        c.WriteErrno = Platform::LastFileError();
        c.Error = Platform::FileErrorText(c.WriteErrno);
    }
    return tmsize_t(n);
}
// toff_t is unsigned, so a step back arrives wrapped: -8 comes in as 2^64 - 8 and the cast to
// int64_t makes it -8 again. A position before the start of the file is refused.
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    const Platform::TFileHandle f = ClientOf(h).Out.Handle();
    int64_t pos = int64_t(off);
    if (whence == SEEK_CUR)
        pos += Platform::FilePosition(f);
    else if (whence == SEEK_END)
        pos += Platform::FileSize(f);
    if (pos < 0)
        return toff_t(-1);
    const int64_t at = Platform::FileSeek(f, pos);
    return at < 0 ? toff_t(-1) : toff_t(at);
}
// Leaves the handle open: it belongs to the TReplacement, which still has to commit or abort after
// TIFFClose.
int CloseProc(thandle_t) { return 0; }
// A failed size query gives 0; cast to the unsigned toff_t, a negative value would look like an
// enormous file.
toff_t SizeProc(thandle_t h) {
    const int64_t n = Platform::FileSize(ClientOf(h).Out.Handle());
    return n < 0 ? 0 : toff_t(n);
}
// 0 means "not mapped", so libtiff uses ReadProc instead.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message, cut to 511 characters, for Fail to throw later; throwing from here
// would unwind through libtiff's C code. The result 1 tells libtiff that the message is dealt
// with, so its global handler stays quiet.
int ErrorProc(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    TClient& c = *static_cast<TClient*>(user);
    if (c.Error.isEmpty())
        c.Error = QString::fromUtf8(module ? module : "") + QStringLiteral(": ") + QString::fromUtf8(text);
    return 1;
}
int WarningProc(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// One output file: libtiff writes it into the replacement, which is renamed
// over the target only after every file of the export is complete.
class TTiffFile {
public:
    TTiffFile() = default;
    ~TTiffFile() { Abort(); }
    TTiffFile(const TTiffFile&) = delete;
    TTiffFile& operator=(const TTiffFile&) = delete;

    // Opens the replacement first, then libtiff over it. The name given to libtiff serves its
    // messages only, since all access goes through the procs. Mode "w" creates, "8" selects
    // BigTIFF and "l" little-endian order. When this throws, the destructor discards the
    // replacement.
    void Begin(const QString& fileName, bool big) {
        Name = fileName;
        if (!Client.Out.Begin(fileName))
            throw ExpRaster::ERasterFileFailure(
                fileName, Client.Out.ReasonCode(), true,
                QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, Client.Out.Reason()));
        // Has to come before the open: libtiff sets up the tags a handle knows while opening it,
        // and TIFFSetField refuses the others.
        Tiff::InstallGeoTiffTags();
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorProc, &Client);
        TIFFOpenOptionsSetWarningHandlerExtR(options, WarningProc, &Client);
        const QByteArray n = fileName.toUtf8();
        Tif = TIFFClientOpenExt(n.constData(), big ? "w8l" : "wl", &Client, ReadProc, WriteProc, SeekProc, CloseProc,
                                SizeProc, MapProc, UnmapProc, options);
        TIFFOpenOptionsFree(options);
        if (!Tif)
            Fail();
    }
    TIFF* Handle() const { return Tif; }
    // Writes the directory and closes the file; it waits for Commit.
    void Finish() {
        // The error text is checked twice because TIFFClose can still write but returns no result.
        // If the first check throws, Tif is still set and Abort closes it; by the second it is
        // null, so it is not closed twice.
        if (!TIFFWriteDirectory(Tif) || !Client.Error.isEmpty())
            Fail();
        TIFFClose(Tif);
        Tif = nullptr;
        if (!Client.Error.isEmpty())
            Fail();
    }
    void Commit() {
        if (!Client.Out.Commit())
            throw ExpRaster::ERasterFileFailure(Name, Client.Out.ReasonCode(), false,
                                                QStringLiteral("%1\r\n%2").arg(Name, Client.Out.Reason()));
        Committed = true;
    }
    bool IsCommitted() const { return Committed; }
    const QString& FileName() const { return Name; }
    // Closes libtiff first, as TIFFClose may still write through the procs into Client.Out. Can be
    // called repeatedly; the destructor calls it even after a Commit.
    void Abort() {
        if (Tif)
            TIFFClose(Tif);
        Tif = nullptr;
        Client.Out.Abort();
    }
    [[noreturn]] void Fail() const {
        // A failed write is thrown with its system code, so that the caller can report it as a
        // file failure; other libtiff errors become a plain runtime_error.
        if (Client.WriteErrno != 0)
            throw ExpRaster::ERasterFileFailure(Name, Client.WriteErrno, false, Client.Error);
        throw std::runtime_error(
            QStringLiteral("%1\r\n%2")
                .arg(Name, Client.Error.isEmpty() ? QStringLiteral("libtiff could not write the file") : Client.Error)
                .toStdString());
    }

private:
    // libtiff holds the address of this member, so the object must not move while the file is
    // open. That is why copying is deleted and ExpTiffFile keeps the files behind unique_ptr.
    TClient Client;
    TIFF* Tif = nullptr;
    QString Name;
    bool Committed = false;
};

// ---- Pixels -------------------------------------------------------------------------

// Round(0.3 R + 0.59 G + 0.11 B) in integers, so halves go to the even neighbour exactly.
inline uint8_t Grey(uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 100, so white gives exactly 255. Red 5 alone gives n = 150: q = 1 is
    // odd and goes up to 2. Red 1 with blue 20 gives n = 250, and q = 2 stays.
    const uint32_t n = 30 * r + 59 * g + 11 * b;
    uint32_t q = n / 100;
    const uint32_t rest = n % 100;
    if (rest > 50 || (rest == 50 && (q & 1)))
        ++q;
    return uint8_t(std::min<uint32_t>(q, 255));
}

// CMYK of an RGB pixel, the last one remembered: most neighbours are alike.
class TRgbToCmyk {
public:
    uint32_t Of(uint8_t r, uint8_t g, uint8_t b) {
        const int32_t rgb = int32_t(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
        if (rgb != Last) {
            Last = rgb;
            Value = uint32_t(Calc::RgbToCmyk(rgb, false));
        }
        return Value;
    }

private:
    // Packed colours lie in 0..0xFFFFFF, so -1 matches none and the first pixel is always
    // converted.
    int32_t Last = -1;
    uint32_t Value = 0;
};

// Converts a strip of rows of W pixels into the mode's packed rows, one
// after the other from the strip's start. Drawn in inks (CMYK, plates) the
// rows are the inks already: a plate only turns them into its greys. Else
// they are blue-green-red (mode 0: converted into cmyk).
void ConvertTiffStrip(int32_t mode, int32_t plate, bool inks, uint8_t* strip, int32_t W, int32_t rows,
                      int32_t firstRow, uint8_t* cmyk, TRgbToCmyk& cache) {
    if (inks) {
        // Plates are tagged with 0 as black, so full ink 255 must become 0. There is one byte per
        // pixel here; CMYK rows need no change at all.
        if (mode == tmCmykPlates)
            for (size_t i = 0, n = size_t(W) * size_t(rows); i < n; ++i)
                strip[i] = uint8_t(255 - strip[i]);
        return;
    }
    // Up to 24 bits a packed row is no longer than its source row, so writing into the same strip
    // never overtakes the reading. CMYK needs 4 bytes for every 3 and therefore its own buffer.
    const size_t in = size_t(3) * size_t(W);
    // Must run while the strip is still blue-green-red; the 1-bit packing below then reads the
    // screened pixels.
    if (mode == tmHalftone)
        HalftoneScreen::ApplyHalftoneScreen(strip, W, rows, firstRow);
    const int32_t bits = BitsOfMode(mode);
    // Rows end on a whole byte: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
    const size_t out = (size_t(bits) * size_t(W) + 7) / 8;
    for (int32_t i = 0; i < rows; ++i) {
        const uint8_t* p = strip + size_t(i) * in;
        switch (bits) {
        case 32: {
            uint8_t* o = cmyk + size_t(i) * out;
            for (int32_t x = 0; x < W; ++x, p += 3, o += 4) {
                // Pixels are stored blue first, hence p[2] as red. The lowest byte of the value is
                // written first, in the ink order cyan, magenta, yellow, black.
                const uint32_t v = cache.Of(p[2], p[1], p[0]);
                o[0] = uint8_t(v);
                o[1] = uint8_t(v >> 8);
                o[2] = uint8_t(v >> 16);
                o[3] = uint8_t(v >> 24);
            }
            break;
        }
        case 24: {
            uint8_t* o = strip + size_t(i) * out;   // out == in: blue and red change places
            for (int32_t x = 0; x < W; ++x, o += 3)
                std::swap(o[0], o[2]);
            break;
        }
        case 8: {
            uint8_t* o = strip + size_t(i) * out;
            if (mode == tm256) {
                for (int32_t x = 0; x < W; ++x, p += 3)
                    o[x] = ExpGif::PaletteIndex(p[2], p[1], p[0]);
            } else if (mode == tmGray) {
                for (int32_t x = 0; x < W; ++x, p += 3)
                    o[x] = Grey(p[2], p[1], p[0]);
            } else {
                // Plate 3 shifts by 16 and so takes the third byte, yellow. Ink 200 is stored as
                // 55, since 0 is black in a plate.
                const int shift = 8 * (plate - 1);
                for (int32_t x = 0; x < W; ++x, p += 3)
                    o[x] = uint8_t(255 - uint8_t(cache.Of(p[2], p[1], p[0]) >> shift));
            }
            break;
        }
        default: {
            // Eight pixels a byte, the first in the highest bit; 1 is black.
            uint8_t* o = strip + size_t(i) * out;
            uint8_t acc = 0;
            int32_t n = 0;
            for (int32_t x = 0; x < W; ++x, p += 3) {
                // One channel below 128 is enough for black: pure yellow has blue 0 and prints
                // black. Only pixels light in all three channels stay white.
                acc = uint8_t((acc << 1) | (p[0] < 128 || p[1] < 128 || p[2] < 128 ? 1 : 0));
                if (++n == 8) {
                    *o++ = acc;
                    acc = 0;
                    n = 0;
                }
            }
            // Moves the leftover pixels to the high bits. With W = 10 two remain and shift by 6;
            // the six padding bits are 0, white.
            if (n > 0)
                *o = uint8_t(acc << (8 - n));
            break;
        }
        }
    }
}

// ---- GeoTIFF ----------------------------------------------------------------------------

struct TGeoTiff {
    // Selects the form that is filled in: Matrix when true, PixelScale with Tiepoint when false.
    bool Rotated = false;
    double Matrix[16] = {};
    double PixelScale[3] = {};
    // The first three values stay 0, the raster's upper left corner; the next three are its map
    // position.
    double Tiepoint[6] = {};
    std::vector<uint16_t> Keys;
};

// The georeference of the extent the export draws; none without real-world coordinates.
bool GeoTiffValues(TGeoTiff& g) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    if (!cs.IsRealWorldCord)
        return false;
    // The pixel size comes from the document's export settings and not from ExpTiffFile's
    // Resolution, so the two have to agree. At 300 dpi and scale 1:10000 it is 0.0254 / 300 *
    // 10000 = 0.847 m, or 2.78 on a grid in feet of 0.3048 m.
    const QString ep = CurrentKmd ? CurrentKmd->ExportPar : QString();
    // Ground metres a pixel, in the grid's unit (feet on the feet grids).
    const double s = (GetBoolField(ep, QLatin1Char('g'), false)
                          ? GetFloatField(ep, QLatin1Char('i'), 1)
                          : 0.0254 / GetFloatField(ep, QLatin1Char('r'), 300) * cs.MapScale)
        / CooSys::GetGridUnitLength(cs.GridZone);
    // Upper left corner of the image, as y2 is the top edge. Reads the global extent, which
    // ExpTiffFile must have set before.
    const TFPoint corner = Zelk2RealWorld(TPoint{ExportExtentRect.x1, ExportExtentRect.y2});
    const double a = cs.RealWorldAngle;
    g.Rotated = a != 0;
    if (g.Rotated) {
        const double r = a / 180 * std::numbers::pi, c = std::cos(r), n = std::sin(r);
        // Row by row, X = c*s*column - n*s*row + corner.x and Y = -n*s*column - c*s*row +
        // corner.y. Image rows run downwards, hence the minus before c*s. With an angle near 0 and
        // s = 2, column 10 and row 20 lie 20 to the right of the corner and 40 below it.
        const double m[16] = {c * s, -n * s, 0, corner.x, -n * s, -c * s, 0, corner.y, 0, 0, 0, 0, 0, 0, 0, 1};
        std::copy(std::begin(m), std::end(m), g.Matrix);
    } else {
        g.PixelScale[0] = g.PixelScale[1] = s;
        g.Tiepoint[3] = corner.x;
        g.Tiepoint[4] = corner.y;
    }
    // Projected, pixels as areas; the coordinate system only when its grid has
    // an EPSG code a GeoKey can hold.
    g.Keys = {1, 1, 0, 2, 1024, 0, 1, 1, 1025, 0, 1, 1};
    int32_t epsg = 0;
    if (CooSys::GetGridEpsgCode(cs.GridZone, epsg) && epsg > 0 && epsg <= 65535) {
        // The fourth number of the header counts the entries after it and must grow with them.
        // Entries have to stand in ascending key order, so 3072 can simply follow 1025. Code 25832
        // adds {3072, 0, 1, 25832}.
        g.Keys[3] = 3;
        g.Keys.insert(g.Keys.end(), {3072, 0, 1, uint16_t(epsg)});
    }
    return true;
}

void SetTags(TIFF* tif, int32_t mode, int32_t W, int32_t H, int32_t compression, double resolution) {
    const int32_t bits = BitsOfMode(mode);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(W));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(H));
    // One-bit modes rely on the TIFF defaults of 1 bit and 1 sample.
    if (bits > 1)
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    if (bits >= 24) {
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, bits / 8);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);   // libtiff needs it for several samples
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PhotometricOfMode(mode));
    // Rounds the resolution to a multiple of 1/3000: 254.12345 becomes 762370 / 3000 = 254.12333,
    // while 300 stays exact.
    const double r = double(Calc::RoundEven(3000 * resolution)) / 3000;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, r);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, r);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

// Call it after MedianCut, which settles the palette, and after SetTags, because libtiff derives
// the length of 256 per channel from the bits per sample. libtiff copies the arrays, so the local
// vector may go.
void SetColorMap(TIFF* tif) {
    std::vector<uint16_t> map(768);
    const ExpGif::TRgb* palette = ExpGif::Palette();
    for (int i = 0; i < 256; ++i) {
        map[size_t(i)] = ColorMapValue(palette[i].r);
        map[size_t(256 + i)] = ColorMapValue(palette[i].g);
        map[size_t(512 + i)] = ColorMapValue(palette[i].b);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
}

void SetGeoTiffTags(TIFF* tif, TGeoTiff& g) {
    if (g.Rotated) {
        TIFFSetField(tif, TagModelTransformation, 16, g.Matrix);
    } else {
        TIFFSetField(tif, TagModelPixelScale, 3, g.PixelScale);
        TIFFSetField(tif, TagModelTiepoint, 6, g.Tiepoint);
    }
    // The count travels as a variable argument and must be an int; a size_t there would have the
    // wrong width.
    TIFFSetField(tif, TagGeoKeyDirectory, int(g.Keys.size()), g.Keys.data());
}

// The renderer's colour mode for the run: a separation of the export when one
// is set, else the caller's own; the caller's comes back afterwards.
class TColourModeScope {
public:
    TColourModeScope() : Saved(ColorOutputMode) {
        if (ExpGlobal::RenderMode != 0)
            ColorOutputMode = ExpGlobal::RenderMode;
    }
    ~TColourModeScope() { ColorOutputMode = Saved; }
    TColourModeScope(const TColourModeScope&) = delete;
    TColourModeScope& operator=(const TColourModeScope&) = delete;

private:
    int32_t Saved;
};

// The halftone screen of the spot colour the separation draws.
void SetSpotColourScreen(double resolution) {
    // Without a document, an export or a valid selected index the screen stays as it is.
    if (!CurrentKmd || !CurrentKmd->Export)
        return;
    const int32_t i = CurrentKmd->Export->SelectedSpotColorIndex;
    if (i < 0 || i >= CurrentKmd->SpotColorList.Count())
        return;
    const QString spot = CurrentKmd->SpotColorList.Strings(i);
    const double frequency = HalftoneScreen::ScreenFrequencyLpi(GetFloatField(spot, QLatin1Char('f'), 0));
    // The first argument is the screen's cell size in pixels: 1200 dpi at 60 lines per inch gives
    // 20. The angle is 45 unless the spot colour has its own.
    HalftoneScreen::SetHalftoneScreen(resolution / frequency, GetFloatField(spot, QLatin1Char('a'), 45));
}

}  // namespace

// Bits per pixel in one file, so a plate counts 8 and not 32. Unlisted modes are 24-bit RGB. Row
// sizes, tags and the branches of ConvertTiffStrip all depend on this value.
int32_t BitsOfMode(int32_t mode) {
    switch (mode) {
    case tmCmyk32: return 32;
    case tm256:
    case tmGray:
    case tmCmykPlates: return 8;
    case tmBW1:
    case tmHalftone: return 1;
    default: return 24;
    }
}

// Must match the polarity ConvertTiffStrip writes: 1 is black in the 1-bit modes, 0 is black in
// greys and plates.
int32_t PhotometricOfMode(int32_t mode) {
    switch (mode) {
    case tmCmyk32: return PHOTOMETRIC_SEPARATED;
    case tm256: return PHOTOMETRIC_PALETTE;
    case tmGray:
    case tmCmykPlates: return PHOTOMETRIC_MINISBLACK;
    case tmBW1:
    case tmHalftone: return PHOTOMETRIC_MINISWHITE;
    default: return PHOTOMETRIC_RGB;
    }
}

// Turns the stored setting into a scheme that fits the depth. The CCITT schemes encode 1-bit
// images only, so CCITTFAX4 with 24 bits falls back to none, as does an unknown value.
int32_t TiffCompression(int32_t c, int32_t bits) {
    if (c == COMPRESSION_LZW)
        return COMPRESSION_LZW;
    if (bits == 1 && (c == COMPRESSION_CCITTRLE || c == COMPRESSION_CCITTFAX4))
        return c;
    return COMPRESSION_NONE;
}

// Widens a channel to 16 bits with both ends exact: 128 gives 32769, but 255 would give only 65281
// and is set to 65535.
uint16_t ColorMapValue(uint8_t v) {
    if (v == 0)
        return 0;
    if (v == 255)
        return 65535;
    return uint16_t(v * 256 + 1);
}

// Puts the ink's name before the extension: "a.b/map.tif" with plate 1 becomes "a.b/map.Cyan.tif".
// The dot is sought in the file name only, so "a.b/map" becomes "a.b/map.Cyan".
QString PlateFileName(const QString& fileName, int32_t plate) {
    const QString file = QFileInfo(fileName).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype cut = dot < 0 ? fileName.size() : fileName.size() - (file.size() - dot);
    const QString name = QString::fromLatin1(PlateNames[std::clamp(plate, 1, 4) - 1]);
    return fileName.left(cut) + QLatin1Char('.') + name + fileName.mid(cut);
}

bool NeedsBigTiff(int64_t W, int64_t H, int32_t bits, int32_t compression, int64_t rowsPerStrip) {
    const double row = double((int64_t(bits) * W + 7) / 8);
    double data = row * double(H);
    switch (compression) {
    case COMPRESSION_LZW: data *= 1.5; break;          // 12-bit codes for single bytes at worst
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX4: data = data * 9 + 4.0 * double(H); break;   // a change at every pixel
    default: break;
    }
    const double strips = rowsPerStrip > 0 ? std::ceil(double(H) / double(rowsPerStrip)) : 1;
    // Eight bytes a strip cover its 4-byte offset and 4-byte count; the 65536 leave room for the
    // header and the other tags.
    const double total = data + strips * 8 + 65536;
    return total >= 4294967295.0;
}

bool ExpTiffFile(const LRect& Extent, double Resolution, int32_t Mode, const QString& FileName, bool ShowProgress,
                 bool DoubleSize, bool ColourCorrection) {
    // An extent 6502400 units wide is 10 inches, so 300 dpi gives 3000 pixels. The subtraction is
    // done in double, as the difference of two int32 coordinates could overflow.
    const int32_t W = Calc::RoundToInt32(Resolution * (double(Extent.x2) - Extent.x1) / MapUnitsPerInch);
    const int32_t H = Calc::RoundToInt32(Resolution * (double(Extent.y2) - Extent.y1) / MapUnitsPerInch);
    if (!ExpRaster::CheckExportSize(W, H, INT32_MAX, HelpContext))
        return false;
    // No size limit, but a strip's row must stay addressable.
    if (int64_t(W) * 4 > INT32_MAX) {
        ErrorMessage(s_ExpMemory, QString(), HelpContext);
        return false;
    }
    const int32_t bits = BitsOfMode(Mode);
    const int32_t compression =
        TiffCompression(CurrentKmd ? GetIntField(CurrentKmd->TiffPar, QLatin1Char('c'), 0) : 0, bits);
    const int32_t plates = Mode == tmCmykPlates ? 4 : 1;
    // Strips of BH div 2 rows; the run measures the raster buffer again when it starts.
    const int32_t RS = std::max(1, ExpRaster::RasterBufferSize().height() / 2);
    const size_t packedRow = (size_t(bits) * size_t(W) + 7) / 8;
    const bool big = NeedsBigTiff(W, H, bits, compression, RS);

    // Has to precede the choice of inks below, which reads the colour mode this sets. Every return
    // restores the caller's mode.
    TColourModeScope colourMode;
    ExpRaster::TDrawingStateScope state;
    std::vector<std::unique_ptr<TTiffFile>> files;
    // Committed files are passed over, since they already stand in place of their targets.
    auto abortAll = [&files] {
        for (auto& f : files)
            if (!f->IsCommitted())
                f->Abort();
    };
    try {
        Redraw::PrepareBackgroundMapSpotColors(false);
        // GeoTiffValues reads this global later for the corner of the image.
        ExportExtentRect = Extent;
        // The map's colours in their own inks; a separation's drawing is converted from its RGB.
        const bool inks = (bits == 32 || Mode == tmCmykPlates) && ColorOutputMode == comNormal;
        std::vector<uint8_t> cmyk;
        // Only RGB rows turned into CMYK outgrow the strip and need this buffer. Running out of
        // memory here gets its own message instead of the internal error below.
        if (bits == 32 && !inks) {
            try {
                cmyk.assign(size_t(RS) * packedRow, 0);
            } catch (const std::bad_alloc&) {
                ErrorMessage(s_ExpMemory, QString(), HelpContext);
                return false;
            }
        }
        // The last argument weighs the work: 4 for the plates, 2 for tm256, which runs over the
        // tiles twice, and 2 for CMYK drawn in inks.
        ExpRaster::TProgressScope progress(ShowProgress, Resolution, true,
                                           plates * (Mode == tm256 || (bits == 32 && inks) ? 2 : 1));
        ExpRaster::TTileRun run = ExpRaster::FileTileRun(W, H, DoubleSize, ShowProgress);
        // Cannot overflow, as W * 4 was checked above.
        run.RowBytes = 3 * W;
        if (inks) {
            run.Pixels = bits == 32 ? ExpRaster::TTilePixels::Cmyk : ExpRaster::TTilePixels::Ink;
            run.RowBytes = int32_t(packedRow);
        }
        // Shared by the plates: the conversion yields all four inks, whichever plate asks.
        TRgbToCmyk cache;
        // The map is drawn anew for each plate, and the finished files wait in the list.
        for (int32_t p = 1; p <= plates; ++p) {
            files.push_back(std::make_unique<TTiffFile>());
            TTiffFile& file = *files.back();
            file.Begin(plates == 4 ? PlateFileName(FileName, p) : FileName, big);
            TIFF* tif = file.Handle();
            SetTags(tif, Mode, W, H, compression, Resolution);
            ExpRaster::SetBitmapDrawingState(Extent, Resolution, ColourCorrection);
            if (Mode == tm256) {
                // The palette must fit the whole image: a first pass only counts.
                ExpGif::ClearPalette();
                // StripDone is not set yet, so this pass sends nothing to the file. Afterwards
                // TileDrawn is cleared, or the second pass would go on counting.
                run.Copy = false;
                run.TileDrawn = [](const QRect& tile) { ExpGif::CountTileColors(tile.width(), tile.height()); };
                if (ExpRaster::RunTiles(run, HelpContext) != ExpRaster::TRunEnd::Done) {
                    abortAll();
                    return false;
                }
                ExpGif::MedianCut();
                SetColorMap(tif);
                run.Copy = true;
                run.TileDrawn = nullptr;
            }
            if (Mode == tmHalftone)
                SetSpotColourScreen(Resolution);
            // Inks count from 0 and plates from 1: plate 4, black, is ink 3.
            run.Ink = p - 1;
            // Holds references to this round's file, tif and p, so it is replaced before the next
            // plate runs.
            run.StripDone = [&](const ExpRaster::TStrip& s) {
                // The strips are those of this run's raster buffer.
                const int32_t rs = run.StripRows;
                // libtiff needs the strip height before the first strip is written, and it is
                // known only once the run has measured its buffer.
                if (s.Top == 0 && !TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rs)))
                    file.Fail();
                // The strip number is derived from Top, so strips must lie on the grid. With H =
                // 1000 and rs = 300 they start at 0, 300, 600 and 900, and the last has 100 rows.
                if (rs <= 0 || s.Top % rs != 0 || s.Rows != std::min(rs, H - s.Top))
                    throw std::runtime_error("a strip does not match the rows per strip");
                const uint32_t strip = uint32_t(s.Top / rs);
                // The buffer was sized with the earlier estimate RS; the run's strips may be
                // taller.
                if (bits == 32 && !inks && cmyk.size() < packedRow * size_t(s.Rows))
                    cmyk.resize(packedRow * size_t(s.Rows));
                uint8_t* bytes = s.Bits;
                ConvertTiffStrip(Mode, p, inks, bytes, W, s.Rows, s.Top, cmyk.data(), cache);
                const uint8_t* data = bits == 32 && !inks ? cmyk.data() : bytes;
                const tmsize_t size = tmsize_t(packedRow * size_t(s.Rows));
                if (TIFFWriteEncodedStrip(tif, strip, const_cast<uint8_t*>(data), size) != size)
                    file.Fail();
                return true;
            };
            if (ExpRaster::RunTiles(run, HelpContext) != ExpRaster::TRunEnd::Done) {
                abortAll();
                return false;
            }
            // The tags can still follow the pixels, because the directory is written only in
            // Finish.
            TGeoTiff geo;
            if (GeoTiffValues(geo))
                SetGeoTiffTags(tif, geo);
            file.Finish();
        }
        // Only a complete set replaces the old files.
        for (auto& f : files)
            f->Commit();
    } catch (const std::exception& e) {
        // If the third of four plates fails to commit, this drops the third and fourth, and the
        // loop below removes the first two, which were already renamed.
        abortAll();
        // A set that could only partly replace its old files is no set: the new ones go too.
        for (auto& f : files)
            if (f->IsCommitted())
                QFile::remove(f->FileName());
        if (!ExpRaster::ReportFileFailure(e, FileName, "ExpTiff.ExpTiffFile"))
            InternalErrorMessage(QStringLiteral("ExpTiff.ExpTiffFile"), FileName + QStringLiteral("\r\n") +
                                                                            QString::fromUtf8(e.what()));
        return false;
    }
    // Written unless the document's setting turns it off; a set of plates gets a single one, named
    // after FileName.
    if (CurrentKmd && GetBoolField(CurrentKmd->ExportPar, QLatin1Char('w'), true))
        ExpWorldFile::WriteWorldFile(FileName, QStringLiteral(".tfw"));
    return true;
}

}
