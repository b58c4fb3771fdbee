// RasterTransform.cpp — channel tables, the affine placement and the
// fixed-point resampler of raster background maps and layout images.
#include "render/RasterTransform.h"

#include <cmath>
#include <stdexcept>
#include <vector>
#include <QRgb>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"

namespace Redraw {

thread_local QString CurBackgroundMapPs;

namespace {

int32_t Round(double v) { return Calc::RoundToInt32(v); }

constexpr double DegToRad = M_PI / 180.0;

// Rotates (x, y) about the origin by angle (radians), counter-clockwise.
void Rotate(double& x, double& y, double angle) {
    const double s = std::sin(angle), c = std::cos(angle);
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

}

namespace {

void BuildRgbTables(const TRenderDocument& D, const TRaster& Raster, const QString& Ps, double Factor,
                    TChannelTables& T) {
    const bool sketch = GetBoolField(Ps, QLatin1Char('f'), false);
    const bool identity = Raster.BitCount == 24;
    auto dim = [Factor](int v) { return uint8_t(std::clamp(v + Round((255 - v) * (1 - Factor)), 0, 255)); };
    for (int i = 0; i < 256; ++i) {
        const int r = identity ? i : Raster.Red[i], g = identity ? i : Raster.Green[i],
                  b = identity ? i : Raster.Blue[i];
        if (sketch && i == 253) {
            // The untouched marker of a sketch image keeps its palette value.
            T.Red[i] = uint8_t(r);
            T.Green[i] = uint8_t(g);
            T.Blue[i] = uint8_t(b);
            continue;
        }
        T.Red[i] = dim(r);
        T.Green[i] = dim(g);
        T.Blue[i] = dim(b);
        if (sketch) {
            // 253 stays the marker of bytes nothing was drawn into.
            for (uint8_t* c : {&T.Red[i], &T.Green[i], &T.Blue[i]})
                if (*c == 253)
                    *c = 252;
        }
    }
    if (ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport)
        return;
    if (GetBoolField(Ps, QLatin1Char('q'), false)) {
        // Block-out: a mask, everything not white becomes black.
        for (int i = 0; i < 256; ++i)
            if (T.Red[i] != 255 || T.Green[i] != 255 || T.Blue[i] != 255)
                T.Red[i] = T.Green[i] = T.Blue[i] = 0;
        return;
    }
    const QString spot = GetStrField(Ps, QLatin1Char('p'));
    if (spot.isEmpty())
        return;
    for (int32_t s = 0; s < D.SpotColorCount(); ++s) {
        const QString sc = D.SpotColorString(s);
        if (GetFirstField(sc) != spot)
            continue;
        const int32_t rgb = Calc::CmykToRgb(GraphSys::CmykAsInt(GetCmykField(sc)), false);
        const int cr = rgb & 0xFF, cg = (rgb >> 8) & 0xFF, cb = (rgb >> 16) & 0xFF;
        // White stays white, black becomes the spot colour.
        auto tint = [](uint8_t out, int c) { return uint8_t(255 - Round((255 - out) / 255.0 * (255 - c))); };
        for (int i = 0; i < 256; ++i) {
            T.Red[i] = tint(T.Red[i], cr);
            T.Green[i] = tint(T.Green[i], cg);
            T.Blue[i] = tint(T.Blue[i], cb);
        }
        return;
    }
}

// A picture's colour in the raster inks; a sketch image's inks keep off its marker.
uint32_t InkPixel(const TChannelTables& T, uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t q = GraphSys::PictureQRgb(red, green, blue);
    if (!T.Sketch)
        return q;
    auto off = [](int v) { return v == 253 ? 252 : v; };
    return qRgb(off(qRed(q)), off(qGreen(q)), off(qBlue(q)));
}

}  // namespace

void BuildChannelTables(const TRenderDocument& D, const TRaster& Raster, const QString& Ps, double Factor,
                        TChannelTables& T) {
    BuildRgbTables(D, Raster, Ps, Factor, T);
    T.Sketch = GetBoolField(Ps, QLatin1Char('f'), false);
    T.Inks = false;
    if (!GraphSys::RasterInks())
        return;
    if (Raster.BitCount == 24) {
        T.Inks = true;
        return;
    }
    for (int i = 0; i < 256; ++i) {
        if (T.Sketch && i == 253)
            continue;   // the marker of bytes nothing was drawn into
        const uint32_t q = InkPixel(T, T.Red[i], T.Green[i], T.Blue[i]);
        T.Red[i] = uint8_t(qRed(q));
        T.Green[i] = uint8_t(qGreen(q));
        T.Blue[i] = uint8_t(qBlue(q));
    }
}

bool RasterPlacementFromString(const QString& Ps, const TOffsetShift* Shift, TRasterPlacement& P) {
    double x0 = Mm2Zelk(GetFloatField(Ps, QLatin1Char('x'), 0));
    double y0 = Mm2Zelk(GetFloatField(Ps, QLatin1Char('y'), 0));
    const double u = GetFloatField(Ps, QLatin1Char('u'), 0.1) * 25600;
    const double v = GetFloatField(Ps, QLatin1Char('v'), 0.1) * 25600;
    double a = GetFloatField(Ps, QLatin1Char('a'), 0) * DegToRad;
    double b = GetFloatField(Ps, QLatin1Char('b'), 0) * DegToRad;
    if (Shift) {
        const TOffsetShift& shift = *Shift;
        Rotate(x0, y0, -shift.RealWorldAngle * DegToRad);
        x0 += shift.X;
        y0 += shift.Y;
        Rotate(x0, y0, (shift.RealWorldAngle - shift.Angle) * DegToRad);
        // The image turns with its placement point: by the net turn of the
        // two rotations, which is minus the shift angle.
        a -= shift.Angle * DegToRad;
        b -= shift.Angle * DegToRad;
    }
    if (u == 0 || v == 0)
        return false;
    P.X0 = x0;
    P.Y0 = y0;
    P.M11 = u * std::cos(a);
    P.M12 = -v * std::sin(b);
    P.M21 = u * std::sin(a);
    P.M22 = v * std::cos(b);
    // Columns and rows (nearly) along one line: no area to resample.
    const double det = P.Det();
    return std::isfinite(det) && std::fabs(det) > 1e-9 * std::fabs(u * v);
}

LRect RasterPlacementExtent(const TRasterPlacement& P, int32_t Width, int32_t Height) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool first = true;
    for (int sk : {-1, 1})
        for (int sr : {-1, 1}) {
            // Column offset dk, row offset dr (rows run downwards).
            const double dk = sk * Width / 2.0, dr = sr * Height / 2.0;
            const double x = P.X0 + P.M11 * dk - P.M12 * dr;
            const double y = P.Y0 + P.M21 * dk - P.M22 * dr;
            if (first) {
                x1 = x2 = x;
                y1 = y2 = y;
                first = false;
            }
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    auto clamp = [](double v) { return int32_t(std::clamp(std::floor(v), -2147483648.0, 2147483647.0)); };
    return LRect{clamp(x1), clamp(y1), clamp(std::ceil(x2)), clamp(std::ceil(y2))};
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows [first, last] to the steps i at which Start + i * Step lies in [0, End).
void KeepInside(int64_t start, int64_t step, int64_t end, int64_t& first, int64_t& last) {
    if (step == 0) {
        if (start < 0 || start >= end)
            last = first - 1;
        return;
    }
    if (step > 0) {
        first = std::max(first, CeilDiv(-start, step));
        last = std::min(last, FloorDiv(end - 1 - start, step));
    } else {
        first = std::max(first, CeilDiv(start - end + 1, -step));
        last = std::min(last, FloorDiv(start, -step));
    }
}

// The walk in whole 16.16 positions: a pixel's source column is X >> 16,
// its row Y >> 16, exactly where stepping the fractions gets to. Calls
// Pixel(dest, col, row) for the pixels whose source lies inside the raster,
// without testing each; the others keep their bytes.
template <typename F>
void Walk(const TRaster& R, const TRowWalk& w, F pixel) {
    const int64_t n = (w.DestEnd - w.DestStart) / 4;
    const int64_t x0 = w.Col * 65536 + w.ColFraction, y0 = w.Row * 65536 + w.RowFraction;
    int64_t first = 0, last = n - 1;
    // A fraction not yet carried into its whole part counts from the next step on.
    if (n > 0 && (w.ColFraction < 0 || w.ColFraction > 65535 || w.RowFraction < 0 || w.RowFraction > 65535)) {
        if (w.Col >= 0 && w.Col < R.Width && w.Row >= 0 && w.Row < R.Height)
            pixel(w.DestStart, w.Col, w.Row);
        first = 1;
    }
    KeepInside(x0, w.ColStep, int64_t(R.Width) * 65536, first, last);
    KeepInside(y0, w.RowStep, int64_t(R.Height) * 65536, first, last);
    int64_t x = x0 + first * w.ColStep, y = y0 + first * w.RowStep;
    uint8_t* p = w.DestStart + 4 * first;
    // A turned raster is read across its rows, one cache line a pixel or
    // so: asking for the line a few pixels ahead keeps several misses in
    // flight instead of one.
    constexpr int64_t Ahead = 16;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(R.Bits.get());
    const int64_t aheadX = Ahead * w.ColStep, aheadY = Ahead * w.RowStep;
    const int64_t prefetchEnd = last - Ahead;
    int64_t i = first;
    for (; i <= prefetchEnd; ++i, p += 4, x += w.ColStep, y += w.RowStep) {
        __builtin_prefetch(reinterpret_cast<const void*>(
            bits + uintptr_t(((y + aheadY) >> 16) * w.SourceStride + ((((x + aheadX) >> 16) * R.BitCount) >> 3))));
        pixel(p, x >> 16, y >> 16);
    }
    for (; i <= last; ++i, p += 4, x += w.ColStep, y += w.RowStep)
        pixel(p, x >> 16, y >> 16);
}

// Walks the row; Value(rowBytes, col) gives the table index of a source pixel.
template <typename F>
bool WalkIndexed(const TRaster& R, const TChannelTables& T, const TRowWalk& w, F value) {
    const uint8_t* bits = R.Bits.get();
    Walk(R, w, [&](uint8_t* p, int64_t col, int64_t row) {
        const uint8_t v = value(bits + row * w.SourceStride, col);
        p[TRasterBuffer::Blue] = T.Blue[v];
        p[TRasterBuffer::Green] = T.Green[v];
        p[TRasterBuffer::Red] = T.Red[v];
    });
    return true;
}

}

bool Line1(const TRaster& R, const TChannelTables& T, TRowWalk W) {
    return WalkIndexed(R, T, W, [](const uint8_t* row, int64_t col) {
        return uint8_t((row[col >> 3] >> (7 - (col & 7))) & 1);   // most significant bit first
    });
}

bool Line4(const TRaster& R, const TChannelTables& T, TRowWalk W) {
    return WalkIndexed(R, T, W, [](const uint8_t* row, int64_t col) {
        const uint8_t b = row[col >> 1];
        return uint8_t((col & 1) ? b & 0x0F : b >> 4);   // high nibble first
    });
}

bool Line8(const TRaster& R, const TChannelTables& T, TRowWalk W) {
    return WalkIndexed(R, T, W, [](const uint8_t* row, int64_t col) { return row[col]; });
}

bool Line24(const TRaster& R, const TChannelTables& T, TRowWalk w) {
    const uint8_t* bits = R.Bits.get();
    // The last conversion to inks is kept: neighbours are mostly alike.
    uint32_t lastRgb = 0xFFFFFFFFu, lastInks = 0;
    Walk(R, w, [&](uint8_t* p, int64_t col, int64_t row) {
        const uint8_t* s = bits + row * w.SourceStride + 3 * col;
        const uint8_t b = T.Blue[s[0]], g = T.Green[s[1]], r = T.Red[s[2]];
        p[TRasterBuffer::Blue] = b;
        p[TRasterBuffer::Green] = g;
        p[TRasterBuffer::Red] = r;
        if (!T.Inks || (T.Sketch && r == 253 && g == 253 && b == 253))
            return;
        const uint32_t rgb = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
        if (rgb != lastRgb) {
            lastRgb = rgb;
            lastInks = InkPixel(T, r, g, b);
        }
        p[TRasterBuffer::Blue] = uint8_t(qBlue(lastInks));
        p[TRasterBuffer::Green] = uint8_t(qGreen(lastInks));
        p[TRasterBuffer::Red] = uint8_t(qRed(lastInks));
    });
    return true;
}

bool TransformRaster(const TRenderDocument& D, const TRaster& Raster, int32_t W, int32_t H, double Factor) {
    try {
        TChannelTables tables;
        BuildChannelTables(D, Raster, CurBackgroundMapPs, Factor, tables);
        TRasterPlacement p;
        const TOffsetShift shift = D.OffsetShift();
        if (!RasterPlacementFromString(CurBackgroundMapPs, D.IsNewKmdMapOffset() ? &shift : nullptr, p))
            throw std::runtime_error("degenerate placement");
        if (Raster.Width <= 0 || Raster.Height <= 0 || !Raster.Bits)
            throw std::runtime_error("empty raster");
        bool (*line)(const TRaster&, const TChannelTables&, TRowWalk) = nullptr;
        switch (Raster.BitCount) {
        case 1: line = Line1; break;
        case 4: line = Line4; break;
        case 8: line = Line8; break;
        case 24: line = Line24; break;
        default: return true;   // other formats draw nothing
        }
        TRasterBuffer* dest = CurRasterBuffer();
        if (!dest || dest->IsNull())
            throw std::runtime_error("no raster");
        W = std::min(W, dest->Width());
        H = std::min(H, dest->Height());
        const double det = p.Det();
        // Along a row only the map x changes, by 1 / ZoomX a pixel.
        const double colStep = p.M22 / det / ZoomX;
        const double rowStep = p.M21 / det / ZoomX;
        TRowWalk rowWalk;
        rowWalk.SourceStride = (int64_t(Raster.Width) * Raster.BitCount + 7) / 8;
        rowWalk.ColStep = std::llround(colStep * 65536);
        rowWalk.RowStep = std::llround(rowStep * 65536);
        const double b = (OffsetX - p.X0) + 0.5 / ZoomX;
        const int32_t first = std::max(0, BandRows.First), end = std::min(H, BandRows.End);
        // Each row's start: whole source positions and their 16.16 fractions.
        struct TStart {
            int64_t Col, ColFraction, Row, RowFraction;
        };
        std::vector<TStart> starts(size_t(std::max(0, end - first)));
        for (int32_t j = first; j < end; ++j) {
            const double hm = (OffsetY - p.Y0) + (j + 0.5) / ZoomY;
            const double k = Raster.Width / 2.0 + (p.M22 * b - p.M12 * hm) / det;
            const double r = Raster.Height / 2.0 - (p.M11 * hm - p.M21 * b) / det;
            if (!std::isfinite(k) || !std::isfinite(r) || std::fabs(k) > 4e12 || std::fabs(r) > 4e12)
                throw std::runtime_error("placement out of range");
            const double fk = std::floor(k), fr = std::floor(r);
            starts[size_t(j - first)] = TStart{int64_t(fk), std::llround((k - fk) * 65536), int64_t(fr),
                                               std::llround((r - fr) * 65536)};
        }
        // Tiles of the destination keep the source rows a tile reads few, so
        // a turned image is not read across thousands of rows per line. The
        // fixed-point walk is exact: a tile starts where the row's walk would
        // be, so tiles and the threads' runs of rows (64 at least, whatever
        // the tile) can go in any order.
        constexpr int32_t Tile = 256;
        uint8_t* destBits = dest->Row(0);
        const qsizetype destStride = dest->Image.bytesPerLine();
        RenderWorkers::ForRanges(first, end, 64, [&](int32_t top, int32_t bottom) {
            TRowWalk walk = rowWalk;   // each run of rows its own
            for (int32_t j0 = top; j0 < bottom; j0 += Tile)
                for (int32_t i0 = 0; i0 < W; i0 += Tile) {
                    const int32_t i1 = std::min(W, i0 + Tile);
                    for (int32_t j = j0; j < std::min(bottom, j0 + Tile); ++j) {
                        const TStart& s0 = starts[size_t(j - first)];
                        walk.Col = s0.Col;
                        walk.ColFraction = s0.ColFraction;
                        walk.Row = s0.Row;
                        walk.RowFraction = s0.RowFraction;
                        if (i0 > 0) {
                            const int64_t cf = s0.ColFraction + int64_t(i0) * walk.ColStep;
                            const int64_t rf = s0.RowFraction + int64_t(i0) * walk.RowStep;
                            walk.Col += cf >> 16;
                            walk.ColFraction = cf & 65535;
                            walk.Row += rf >> 16;
                            walk.RowFraction = rf & 65535;
                        }
                        uint8_t* row = destBits + j * destStride;
                        walk.DestStart = row + 4 * int64_t(i0);
                        walk.DestEnd = row + 4 * int64_t(i1);
                        line(Raster, tables, walk);
                    }
                }
        });
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Redraw.TransformRaster w=%1 h=%2").arg(W).arg(H),
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

}
