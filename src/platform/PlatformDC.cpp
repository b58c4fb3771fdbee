// PlatformDC.cpp — device contexts over QPainter on QImage rasters.
#include "platform/PlatformDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QGlyphRun>
#include <QRawFont>

namespace Platform {

// The gathered output's storage outlives each context on its thread, so a
// drawing does not grow and fault in megabytes anew for every view.
struct TPendingStore {
    std::vector<TDeviceContext::TPiece> Pieces;
    std::vector<TDeviceContext::TDisc> Discs;
    std::vector<TDeviceContext::TPendingLine> Lines;
    std::vector<QPoint> PolygonPoints;
    std::vector<TDeviceContext::TPendingPolygon> Polygons;
    ~TPendingStore();
};

namespace {
// A context that ends after its thread's store (a static one at exit) keeps its own.
thread_local bool SpareStoreGone = false;
thread_local TPendingStore SpareStore;
}

TPendingStore::~TPendingStore() { SpareStoreGone = true; }

TDeviceContext::~TDeviceContext() {
    FlushPending();
    EndWholePainter();
    if (Painter.isActive())
        Painter.end();
    if (SpareStoreGone)
        return;
    if (PendingPieces.capacity() > SpareStore.Pieces.capacity())
        SpareStore.Pieces.swap(PendingPieces);
    if (PendingDiscs.capacity() > SpareStore.Discs.capacity())
        SpareStore.Discs.swap(PendingDiscs);
    if (PendingLines.capacity() > SpareStore.Lines.capacity())
        SpareStore.Lines.swap(PendingLines);
    if (PendingPolygonPoints.capacity() > SpareStore.PolygonPoints.capacity())
        SpareStore.PolygonPoints.swap(PendingPolygonPoints);
    if (PendingPolygons.capacity() > SpareStore.Polygons.capacity())
        SpareStore.Polygons.swap(PendingPolygons);
}

QImage* TDeviceContext::SelectImage(QImage* image) {
    QImage* previous = Target;
    FlushPending();
    EndWholePainter();
    Route.Valid = false;
    if (Painter.isActive())
        Painter.end();
    Target = image;
    Device = nullptr;
    if (Target && !Target->isNull())
        Begin();
    return previous;
}

void TDeviceContext::SelectDevice(QPaintDevice* device, const QRect& area) {
    FlushPending();
    EndWholePainter();
    Route.Valid = false;
    if (Painter.isActive())
        Painter.end();
    Target = nullptr;
    Device = device;
    DeviceArea = area;
    if (!Device)
        return;
    Painter.begin(Device);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    ApplyState();
}

void TDeviceContext::Begin() {
    Painter.begin(Target);
    BrushOrigin = QPoint();   // a painter begins with its own
    if (ImageTop != 0)
        Painter.translate(0, -ImageTop);
    // Pixels as GDI sets them: no smoothing here, the renderer's halving does it.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    ApplyState();
}

void TDeviceContext::ApplyState() {
    if (!Painter.isActive())
        return;
    PainterPenStale = true;
    SyncPainterPen();
    Painter.setBrush(Brush);
    Painter.setCompositionMode(Xor ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
    // The painter takes the clip when it next draws (ClippedPainter): a clip
    // replaced before that, or under which only the painter on the whole
    // picture draws, is never built for it.
    ++ClipSerial;
}

QPainter& TDeviceContext::ClippedPainter() {
    if (PainterClipSerial == ClipSerial || !Painter.isActive())
        return Painter;
    if (ClipOn)
        Painter.setClipPath(Clip);
    else
        Painter.setClipping(false);
    // A band that is the image's own rows cuts nothing the image does not.
    if (BandOn && !(Target && Band == ImageRect()))
        Painter.setClipRect(Band, ClipOn ? Qt::IntersectClip : Qt::ReplaceClip);
    PainterClipSerial = ClipSerial;
    return Painter;
}

void TDeviceContext::SetBand(const QRect* rows) {
    FlushPending();
    BandOn = rows != nullptr;
    Band = rows ? *rows : QRect();
    Route.Valid = false;
    ApplyState();
}

QPainter& TDeviceContext::StrokePainter() { return PenOn && Pen.isCosmetic() ? PictureStatePainter() : ClippedPainter(); }

QPainter& TDeviceContext::PictureStatePainter() {
    if ((ImageTop == 0 && PictureHeight == 0) || !Target || !Painter.isActive() ||
        PictureHeight < ImageTop + Target->height())
        return ClippedPainter();
    if (!WholePainter.isActive()) {
        // The band's image lies inside the picture's raster, ImageTop rows from its start.
        uchar* bits = Target->bits() - qsizetype(ImageTop) * Target->bytesPerLine();
        WholeImage = QImage(bits, Target->width(), PictureHeight, Target->bytesPerLine(), Target->format());
        WholePainter.begin(&WholeImage);
        WholePainter.setRenderHint(QPainter::Antialiasing, false);
        WholeClipSerial = -1;
    }
    if (WholeClipSerial != ClipSerial) {
        // As ApplyState sets it.
        if (ClipOn)
            WholePainter.setClipPath(Clip);
        else
            WholePainter.setClipping(false);
        // A clip inside the band's rows (a pixel's rounding to spare) is cut
        // by them to itself: the painter would build it a second time.
        if (BandOn && !(ClipOn && Band.adjusted(1, 1, -1, -1).contains(Clip.controlPointRect().toAlignedRect())))
            WholePainter.setClipRect(Band, ClipOn ? Qt::IntersectClip : Qt::ReplaceClip);
        WholeClipSerial = ClipSerial;
    }
    WholePainter.setPen(PenOn ? Pen : QPen(Qt::NoPen));
    WholePainter.setBrush(Brush);
    WholePainter.setBrushOrigin(BrushOrigin);
    WholePainter.setCompositionMode(Xor ? QPainter::RasterOp_SourceXorDestination
                                        : QPainter::CompositionMode_SourceOver);
    return WholePainter;
}

void TDeviceContext::EndWholePainter() {
    if (WholePainter.isActive())
        WholePainter.end();
    WholeImage = QImage();
}

void TDeviceContext::SetImageRows(int32_t first, int32_t height) {
    FlushPending();
    EndWholePainter();
    Route.Valid = false;
    ImageTop = first;
    PictureHeight = height;
    if (Painter.isActive()) {
        Painter.end();
        Begin();
    }
}

void TDeviceContext::SetPen(QRgb color, int32_t width, TPenShape shape) {
    if (Recording) {
        RecordSetting(TDrawingRecord::TOp::Pen, color, width, shape);
        RecordedPenOn = true;
        RecordedPenWidth = width;
        return;
    }
    // Fills switch the pen off and on again around every polygon: the pen
    // made last is kept, and the painter takes it only when it draws (a pen
    // copied into a painter touches shared counts, slow on many threads).
    if (KeptPenValid && KeptPenColor == color && KeptPenWidth == width && KeptPenShape == shape) {
        if (!PenOn) {
            PenOn = true;
            PainterPenStale = true;
        }
        return;
    }
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(width <= 1 ? 0 : width);
    switch (shape) {
    case TPenShape::Round:
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case TPenShape::MiterFlat:
        pen.setCapStyle(Qt::FlatCap);
        // Beyond its limit a GDI mitre becomes a bevel, as the SVG mitre does.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(10);
        break;
    case TPenShape::BevelFlat:
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    Pen = pen;
    PenOn = true;
    PainterPenStale = true;
    Route.Valid = false;
    KeptPenValid = true;
    KeptPenColor = color;
    KeptPenWidth = width;
    KeptPenShape = shape;
}

void TDeviceContext::SetNullPen() {
    if (Recording) {
        RecordSetting(TDrawingRecord::TOp::NullPen);
        RecordedPenOn = false;
        RecordedPenWidth = std::max(RecordedPenWidth, 0);
        return;
    }
    if (PenOn)
        PainterPenStale = true;
    PenOn = false;
}

void TDeviceContext::SyncPainterPen() {
    if (!PainterPenStale || !Painter.isActive())
        return;
    if (!NullPen)
        NullPen = QPen(QBrush(QColor(Qt::black)), 0, Qt::NoPen);   // a pen of this context's own
    Painter.setPen(PenOn ? Pen : *NullPen);
    PainterPenStale = false;
}

void TDeviceContext::SetSolidBrush(QRgb color) {
    if (Recording) {
        RecordSetting(TDrawingRecord::TOp::SolidBrush, color);
        return;
    }
    Brush = QBrush(QColor::fromRgb(color));
    if (Painter.isActive())
        Painter.setBrush(Brush);
}

void TDeviceContext::SetHatchBrush(QRgb color, THatch style, QPoint origin) {
    if (RecordFails())
        return;
    static constexpr Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern};
    Brush = QBrush(QColor::fromRgb(color), styles[int(style) & 3]);
    if (Painter.isActive()) {
        Painter.setBrush(Brush);
        Painter.setBrushOrigin(origin);
        BrushOrigin = origin;
    }
}

void TDeviceContext::SetNullBrush() {
    if (Recording) {
        RecordSetting(TDrawingRecord::TOp::NullBrush);
        return;
    }
    Brush = QBrush(Qt::NoBrush);
    if (Painter.isActive())
        Painter.setBrush(Brush);
}

void TDeviceContext::SetPenStyle(int32_t gdiStyle) {
    if (Recording) {
        RecordSetting(TDrawingRecord::TOp::PenStyle, 0, gdiStyle);
        return;
    }
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen};
    const Qt::PenStyle style = gdiStyle >= 0 && gdiStyle <= 5 ? styles[gdiStyle] : Qt::SolidLine;
    if (Pen.style() == style)
        return;
    FlushPending();
    Pen.setStyle(style);
    Route.Valid = false;
    KeptPenValid = style == Qt::SolidLine && KeptPenValid;
    PainterPenStale = true;
}

void TDeviceContext::SetXorMode(bool on) {
    if (RecordFails())
        return;
    FlushPending();
    Route.Valid = false;
    Xor = on;
    ApplyState();
}

namespace {

// Enough gathered output to draw it, few enough to stay small.
constexpr size_t MaxPendingItems = 1 << 12;

}

void TDeviceContext::StartPending(QRgb colour) {
    if (PendingPieces.capacity() == 0 && PendingPolygons.capacity() == 0 && PendingPolygonPoints.capacity() == 0 &&
        PendingDiscs.capacity() == 0 && PendingLines.capacity() == 0 && !SpareStoreGone) {
        PendingPieces.swap(SpareStore.Pieces);
        PendingDiscs.swap(SpareStore.Discs);
        PendingLines.swap(SpareStore.Lines);
        PendingPolygonPoints.swap(SpareStore.PolygonPoints);
        PendingPolygons.swap(SpareStore.Polygons);
    }
    if (HasPending() && (colour != PendingColor ||
                         PendingPieces.size() + PendingDiscs.size() + PendingLines.size() + PendingPolygons.size() >
                             MaxPendingItems))
        FlushPending();
    PendingColor = colour;
}

void TDeviceContext::FlushPending() {
    if (!HasPending())
        return;
    if (Painter.isActive()) {
        const QBrush brush(QColor::fromRgb(PendingColor));
        // Under a clip, a band over its own rows fills through the painter
        // of the whole picture: through its own, translated by its first
        // row, the clipped fills set some edge rows otherwise than one
        // thread does.
        const auto painter = [this]() -> QPainter& { return ClipOn ? PictureStatePainter() : ClippedPainter(); };
        // Under a clip each piece is filled on its own: the same pixels as one
        // winding fill of them all (the colour is opaque), without the cost of
        // the general path filler, which made thin clipped lines (hatching) the
        // slowest part of a view.
        if (!PendingPieces.empty() && !FillPiecesDirectly()) {
            QPainter& p = painter();
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            for (const TPiece& piece : PendingPieces)
                p.drawConvexPolygon(piece.P, piece.N);
            p.restore();
        }
        if (!PendingDiscs.empty() && !FillDiscsDirectly()) {
            // Only gathered where they can be set directly; drawn anyway should that change.
            QPainter& p = painter();
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            for (const TDisc& d : PendingDiscs)
                p.drawEllipse(d.Centre, d.Radius, d.Radius);
            p.restore();
        }
        if (!PendingLines.empty() && !FillLinesDirectly()) {
            QPainter& p = painter();
            p.save();
            p.setPen(QPen(QColor::fromRgb(PendingColor), 0));
            for (const TPendingLine& line : PendingLines)
                p.drawLine(line.A, line.B);
            p.restore();
        }
        if (!PendingPolygons.empty() && !FillPolygonsDirectly()) {
            QPainter& p = painter();
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            for (const TPendingPolygon& g : PendingPolygons)
                p.drawPolygon(&PendingPolygonPoints[size_t(g.First)], g.Count, Qt::OddEvenFill);
            p.restore();
        }
    }
    PendingPieces.clear();
    PendingDiscs.clear();
    PendingLines.clear();
    PendingPolygons.clear();
    PendingPolygonPoints.clear();
}

namespace {

// Pixels from..to (to excluded) of a row width pixels wide, cut to the row.
inline void FillSpan(uint32_t* row, int64_t from, int64_t to, int32_t width, uint32_t colour) {
    const int64_t x0 = std::max<int64_t>(from, 0);
    const int64_t x1 = std::min<int64_t>(to, width);
    if (x0 < x1)
        std::fill(row + x0, row + x1, colour);
}

// One edge of a piece as the raster engine scans it: 26.6 fixed-point ends,
// rows whose centres it spans, x at its first row and its step per row in
// 16.16.
struct TScanEdge {
    int32_t Top, Bottom;
    int64_t X, Slope;
    int32_t Winding;
};

bool ScanEdge(QPointF a, QPointF b, int32_t height, TScanEdge& e) {
    int32_t ax = qRound(a.x() * 64), ay = qRound(a.y() * 64), bx = qRound(b.x() * 64), by = qRound(b.y() * 64);
    e.Winding = 1;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        e.Winding = -1;
    }
    e.Top = std::max(0, (ay + 32) >> 6);
    e.Bottom = std::min(height - 1, (by - 32) >> 6);
    if (e.Top > e.Bottom)
        return false;
    const int64_t aFP = 32768 + (int64_t(ax) << 10);
    if (bx == ax) {
        e.X = aFP;
        e.Slope = 0;
        return true;
    }
    e.Slope = int64_t((bx - ax) / double(by - ay) * 65536.);
    e.X = aFP + ((e.Slope * ((int64_t(e.Top) << 16) + 32768 - (int64_t(ay) << 10))) >> 16);
    return true;
}

}

// The pieces of thin lines, each filled on its own with the rule the raster
// engine fills paths by without smoothing (pixel centres, 26.6 ends, 16.16
// steps), straight into the raster: the same pixels at a fraction of the
// cost of the general path filler. A pixel is set when any piece covers it.
bool TDeviceContext::WritesPixelsDirectly() const {
    // Only where a pixel of the path is a pixel of the raster.
    return !ClipOn && !Xor && Target && Target->devicePixelRatio() == 1.0 &&
           (Target->format() == QImage::Format_RGB32 || Target->format() == QImage::Format_ARGB32);
}

std::optional<TDeviceContext::TDirectRaster> TDeviceContext::DirectRaster() const {
    if (!WritesPixelsDirectly())
        return std::nullopt;
    // A band keeps to its rows; each row is filled as it would be without it.
    const int32_t height = ImageTop + Target->height();
    return TDirectRaster{reinterpret_cast<uint32_t*>(Target->bits()),
                         Target->bytesPerLine() / 4,
                         Target->width(),
                         height,
                         BandOn ? std::max(ImageTop, Band.top()) : ImageTop,
                         BandOn ? std::min(height - 1, Band.bottom()) : height - 1,
                         ImageTop,
                         0xFF000000u | PendingColor};
}

bool TDeviceContext::FillPiecesDirectly() {
    const std::optional<TDirectRaster> raster = DirectRaster();
    if (!raster)
        return false;
    const int32_t width = raster->Width, height = raster->Height;
    const int32_t firstRow = raster->FirstRow, lastRow = raster->LastRow;
    const uint32_t colour = raster->Colour;
    TScanEdge edges[4];
    for (const TPiece& piece : PendingPieces) {
        // The rows whose centres the piece can cover, as its edges round
        // them: a piece outside the band's rows (or between two centres)
        // takes no edge set-up.
        int32_t y64min = qRound(piece.P[0].y() * 64), y64max = y64min;
        for (int32_t i = 1; i < piece.N; ++i) {
            const int32_t y64 = qRound(piece.P[i].y() * 64);
            y64min = std::min(y64min, y64);
            y64max = std::max(y64max, y64);
        }
        if (((y64min + 32) >> 6) > std::min(lastRow, (y64max - 32) >> 6) || ((y64max - 32) >> 6) < firstRow)
            continue;
        int32_t n = 0, top = height, bottom = -1;
        for (int32_t i = 0; i < piece.N; ++i)
            if (ScanEdge(piece.P[i], piece.P[(i + 1) % piece.N], height, edges[n])) {
                top = std::min(top, edges[n].Top);
                bottom = std::max(bottom, edges[n].Bottom);
                ++n;
            }
        for (int32_t y = std::max(top, firstRow); y <= std::min(bottom, lastRow); ++y) {
            int64_t xs[4];
            int32_t ws[4], m = 0;
            for (int32_t i = 0; i < n; ++i) {
                const TScanEdge& e = edges[i];
                if (y < e.Top || y > e.Bottom)
                    continue;
                const int64_t x = e.X + (y - e.Top) * e.Slope;
                int32_t j = m++;
                for (; j > 0 && xs[j - 1] > x; --j) {
                    xs[j] = xs[j - 1];
                    ws[j] = ws[j - 1];
                }
                xs[j] = x;
                ws[j] = e.Winding;
            }
            uint32_t* row = raster->Row(y);
            int32_t winding = 0;
            for (int32_t i = 0; i + 1 < m; ++i) {
                winding += ws[i];
                if (winding != 0)
                    FillSpan(row, xs[i] >> 16, xs[i + 1] >> 16, width, colour);
            }
        }
    }
    return true;
}

// The gathered polygons, each filled on its own by the same rule with the
// even-odd test, scan line by scan line over the edges that cross it.
bool TDeviceContext::FillPolygonsDirectly() {
    const std::optional<TDirectRaster> raster = DirectRaster();
    if (!raster)
        return false;
    const int32_t width = raster->Width, height = raster->Height;
    const int32_t firstRow = raster->FirstRow, lastRow = raster->LastRow;
    const uint32_t colour = raster->Colour;
    thread_local std::vector<TScanEdge> keptEdges;
    std::vector<TScanEdge>& edges = keptEdges;   // the thread's, looked up once
    for (const TPendingPolygon& g : PendingPolygons) {
        const QPoint* p = &PendingPolygonPoints[size_t(g.First)];
        edges.clear();
        for (int32_t i = 0; i < g.Count; ++i) {
            TScanEdge e;
            if (ScanEdge(p[i], p[(i + 1) % g.Count], height, e) && e.Bottom >= firstRow && e.Top <= lastRow)
                edges.push_back(e);
        }
        if (edges.empty())
            continue;
        std::sort(edges.begin(), edges.end(), [](const TScanEdge& a, const TScanEdge& b) { return a.Top < b.Top; });
        // The edges crossing the scan line, and their crossings sorted.
        constexpr size_t Few = 64;
        int32_t activeFew[Few];
        int64_t xsFew[Few];
        std::vector<int32_t> activeMany;
        std::vector<int64_t> xsMany;
        int32_t* active = activeFew;
        int64_t* xs = xsFew;
        if (edges.size() > Few) {
            activeMany.resize(edges.size());
            xsMany.resize(edges.size());
            active = activeMany.data();
            xs = xsMany.data();
        }
        size_t count = 0, next = 0;
        for (int32_t y = std::max(edges[0].Top, firstRow); y <= lastRow; ++y) {
            while (next < edges.size() && edges[next].Top <= y)
                active[count++] = int32_t(next++);
            size_t kept = 0;
            for (size_t k = 0; k < count; ++k)
                if (edges[size_t(active[k])].Bottom >= y)
                    active[kept++] = active[k];
            count = kept;
            if (count == 0) {
                if (next == edges.size())
                    break;
                y = std::max(y, edges[next].Top) - 1;
                continue;
            }
            for (size_t k = 0; k < count; ++k) {
                const TScanEdge& e = edges[size_t(active[k])];
                const int64_t x = e.X + (y - e.Top) * e.Slope;
                size_t j = k;
                for (; j > 0 && xs[j - 1] > x; --j)
                    xs[j] = xs[j - 1];
                xs[j] = x;
            }
            uint32_t* row = raster->Row(y);
            // Even-odd: inside between the first and second crossing, the third and fourth ...
            for (size_t k = 0; k + 1 < count; k += 2)
                FillSpan(row, xs[k] >> 16, xs[k + 1] >> 16, width, colour);
        }
    }
    return true;
}

// The discs of round joins and ends: a pixel is set when its centre lies
// inside, the row's span rounded as the polygon fill rounds its edges.
bool TDeviceContext::FillDiscsDirectly() {
    const std::optional<TDirectRaster> raster = DirectRaster();
    if (!raster)
        return false;
    const int32_t width = raster->Width, firstRow = raster->FirstRow, lastRow = raster->LastRow;
    const uint32_t colour = raster->Colour;
    for (const TDisc& d : PendingDiscs) {
        const double cx = d.Centre.x(), cy = d.Centre.y(), r = d.Radius, r2 = r * r;
        const int32_t top = std::max(firstRow, int32_t(std::ceil(cy - r - 0.5)));
        const int32_t bottom = std::min(lastRow, int32_t(std::floor(cy + r - 0.5)));
        for (int32_t y = top; y <= bottom; ++y) {
            const double dy = y + 0.5 - cy, left = r2 - dy * dy;
            if (left <= 0)
                continue;
            const double s = std::sqrt(left);
            FillSpan(raster->Row(y), int64_t(std::floor(cx - s + 0.5)), int64_t(std::floor(cx + s + 0.5)), width,
                     colour);
        }
    }
    return true;
}

QImage* TDeviceContext::PixelsForDirectDrawing(QRect& rows) {
    if (RecordFails())
        return nullptr;
    // Its callers address the image's own rows.
    if (!Painter.isActive() || !WritesPixelsDirectly() || ImageTop != 0)
        return nullptr;
    FlushPending();
    rows = BandOn ? Band & Target->rect() : Target->rect();
    return Target;
}

namespace {

// The pixels from a to b's corner, both included, whichever way round they
// are (QRect's normalized() leaves out both ends of a reversed pair).
QRect PixelBox(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// A horizontal or vertical one-pixel line XORed into a 32-bit raster inside
// area; both ends included, as the painter's one-pixel pen draws them. The
// raster's first row is row top.
void XorStraightLine(QImage& target, int32_t top, const QRect& area, QPoint a, QPoint b, uint32_t colour) {
    const QRect line = PixelBox(a, b) & area;
    if (line.isEmpty())
        return;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int32_t y = line.top(); y <= line.bottom(); ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(bits + qsizetype(y - top) * stride);
        for (int32_t x = line.left(); x <= line.right(); ++x)
            d[x] ^= colour;
    }
}

}

bool TDeviceContext::XorsPixelsDirectly(bool dashes) const {
    const Qt::PenStyle style = Pen.style();
    const bool pattern = style == Qt::SolidLine ||
                         (dashes && (style == Qt::DashLine || style == Qt::DotLine || style == Qt::DashDotLine ||
                                     style == Qt::DashDotDotLine));
    return Painter.isActive() && Xor && PenOn && Pen.width() <= 1 && pattern &&
           (!ClipOn || ClipIsRect) && Target && Target->isDetached() && Target->devicePixelRatio() == 1.0 &&
           (Target->format() == QImage::Format_RGB32 || Target->format() == QImage::Format_ARGB32 ||
            Target->format() == QImage::Format_ARGB32_Premultiplied);
}

QRect TDeviceContext::DirectArea() const {
    QRect area = ImageRect();
    if (ClipOn)
        area &= ClipRect;
    if (BandOn)
        area &= Band;
    return area;
}

namespace {

// Walks the pixels of a one-pixel line from a to b, both ends included,
// inside area: along the longer axis, step k puts the other coordinate at
// round(k * shorter / longer), halves up, counted from the lower end so that
// the pixels are the same either way round. Only the steps whose longer-axis
// coordinate lies inside the area are walked; Visit(k, index, inside) gets
// each of them in turn with the pixel's index in rows of rowPixels from row
// firstRow and whether the pixel lies inside the area.
template <typename F>
void WalkLinePixels(QPoint a, QPoint b, const QRect& area, qsizetype rowPixels, int32_t firstRow, F&& Visit) {
    if (!PixelBox(a, b).intersects(area))
        return;
    const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    if ((xMajor && a.x() > b.x()) || (!xMajor && a.y() > b.y()))
        std::swap(a, b);
    const int32_t major0 = xMajor ? a.x() : a.y(), major1 = xMajor ? b.x() : b.y();
    const int32_t minor0 = xMajor ? a.y() : a.x(), minor1 = xMajor ? b.y() : b.x();
    const int32_t lo = xMajor ? area.left() : area.top(), hi = xMajor ? area.right() : area.bottom();
    const int32_t minorLo = xMajor ? area.top() : area.left(), minorHi = xMajor ? area.bottom() : area.right();
    const int64_t longer = int64_t(major1) - major0, shorter = std::abs(int64_t(minor1) - minor0);
    if (longer == 0) {
        Visit(int64_t(0), qsizetype(a.y() - firstRow) * rowPixels + a.x(), true);   // inside: the boxes met
        return;
    }
    const int32_t minorStep = minor1 > minor0 ? 1 : -1;
    // The steps whose major coordinate lies inside the area.
    const int64_t k0 = std::max<int64_t>(int64_t(lo) - major0, 0);
    const int64_t k1 = std::min<int64_t>(int64_t(hi) - major0, longer);
    if (k0 > k1)
        return;
    // minor offset = q, with remainder r of (2 k shorter + longer) / (2 longer).
    const int64_t den = 2 * longer, inc = 2 * shorter;
    const int64_t num = k0 * inc + longer;
    int64_t r = num % den;
    const int32_t major = major0 + int32_t(k0);
    int32_t minor = minor0 + int32_t(num / den) * minorStep;
    // Pixel indices move by whole rows along y; the other coordinate grows by
    // at most one a step.
    const qsizetype majorDelta = xMajor ? 1 : rowPixels, minorDelta = xMajor ? rowPixels * minorStep : minorStep;
    qsizetype at = xMajor ? qsizetype(minor - firstRow) * rowPixels + major
                          : qsizetype(major - firstRow) * rowPixels + minor;
    for (int64_t k = k0; k <= k1; ++k) {
        Visit(k, at, minor >= minorLo && minor <= minorHi);
        at += majorDelta;
        r += inc;
        if (r >= den) {
            r -= den;
            minor += minorStep;
            at += minorDelta;
        }
    }
}

}

void TDeviceContext::XorLine(QPoint a, QPoint b) {
    if (RecordFails())
        return;
    const bool solid = Pen.style() == Qt::SolidLine;
    if (!XorsPixelsDirectly(true) || (solid && (a.x() == b.x() || a.y() == b.y()))) {
        const QPoint points[2] = {a, b};
        Polyline(points, 2);
        return;
    }
    FlushPending();
    // The pen's dashes as runs of pixels along the longer axis, on first.
    int32_t runs[8] = {1};
    int32_t runCount = 1, period = 1;
    if (!solid) {
        const QList<qreal> dashes = Pen.dashPattern();
        runCount = int32_t(std::min<qsizetype>(dashes.size(), 8));
        period = 0;
        if (runCount == 0)
            return;
        for (int32_t i = 0; i < runCount; ++i)
            period += runs[i] = std::max(1, int32_t(std::lround(dashes[i])));
    }
    const uint32_t colour = Pen.color().rgb() & 0xFFFFFFu;
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(Target->bits());
    // Where the walk is in the dash pattern; set at its first step.
    int32_t run = 0, left = 0;
    bool started = false;
    WalkLinePixels(a, b, DirectArea(), Target->bytesPerLine() / 4, ImageTop, [&](int64_t k, qsizetype at, bool inside) {
        bool on = true;
        if (!solid) {
            if (!started) {
                started = true;
                int64_t into = k % period;
                left = runs[0];
                while (into >= left) {
                    into -= left;
                    run = (run + 1) % runCount;
                    left = runs[run];
                }
                left -= int32_t(into);
            }
            on = run % 2 == 0;
            if (--left == 0) {
                run = (run + 1) % runCount;
                left = runs[run];
            }
        }
        if (on && inside)
            pixels[at] ^= colour;
    });
}

// One-pixel lines of the pen, each set on its own: both ends and every step
// between as the walk above places them.
bool TDeviceContext::FillLinesDirectly() {
    const std::optional<TDirectRaster> raster = DirectRaster();
    if (!raster)
        return false;
    const QRect area(0, raster->FirstRow, raster->Width, raster->LastRow - raster->FirstRow + 1);
    uint32_t* const pixels = raster->Pixels;
    const uint32_t colour = raster->Colour;
    for (const TPendingLine& line : PendingLines)
        WalkLinePixels(line.A, line.B, area, raster->RowPixels, raster->Top,
                       [pixels, colour](int64_t, qsizetype at, bool inside) {
                           if (inside)
                               pixels[at] = colour;
                       });
    return true;
}

void TDeviceContext::Polyline(const QPoint* points, int32_t count) {
    if (Recording) {
        RecordShape(TDrawingRecord::TOp::Polyline, points, count, RecordedPenReach());
        return;
    }
    // Without a pen a line draws nothing.
    if (!Painter.isActive() || count < 2 || !PenOn)
        return;
    const TLineRoute& route = LineRoute();
    const int w = route.Width;
    // Straight one-pixel lines under XOR (grids, guides, rubber bands) go
    // straight into the raster, as XorImage does: the painter's raster
    // operations take the general blender, far slower.
    if (count == 2 && (points[0].x() == points[1].x() || points[0].y() == points[1].y()) && XorsPixelsDirectly(false)) {
        FlushPending();
        XorStraightLine(*Target, ImageTop, DirectArea(), points[0], points[1], Pen.color().rgb() & 0xFFFFFFu);
        return;
    }
    // The one-pixel pen, set straight into the raster: the painter's line
    // drawing costs more than the rest of a view of small lines.
    if (w <= 1 && route.Gather && route.Direct) {
        StartPending(route.Colour);
        for (int32_t i = 0; i + 1 < count; ++i)
            PendingLines.push_back(TPendingLine{points[i], points[i + 1]});
        return;
    }
    if (w >= 4 && route.Gather && (!route.Round || route.Direct)) {
        StartPending(route.Colour);
        AddLinePieces(points, count, w / 2.0, Pen.joinStyle(), Pen.capStyle() == Qt::RoundCap);
        return;
    }
    if (w < 2 || w > 3 || Xor || !Target) {
        FlushPending();
        SyncPainterPen();
        StrokePainter().drawPolyline(points, count);
        return;
    }
    // Thin geometric pens: each segment a band of the pen's width, the joint
    // wedges filled, all in one winding fill. The result is that of the pen
    // without the cost of the general stroker, which dominates maps of thin
    // lines.
    StartPending(route.Colour);
    AddLinePieces(points, count, w / 2.0, Qt::BevelJoin, false);
}

const TDeviceContext::TLineRoute& TDeviceContext::LineRoute() {
    if (Route.Valid)
        return Route;
    Route.Valid = true;
    Route.Gather = !Xor && Target && Pen.style() == Qt::SolidLine && Pen.brush().style() == Qt::SolidPattern &&
                   Pen.color().alpha() == 255;
    Route.Direct = WritesPixelsDirectly();
    Route.Round = Pen.joinStyle() == Qt::RoundJoin;
    Route.Width = Pen.width();
    Route.Colour = Pen.color().rgb();
    return Route;
}

void TDeviceContext::AddPiece(const QPointF* p, int32_t n) {
    // A piece wholly above or below a band's rows covers none of their
    // pixels (nor changes the winding there): a band drawing an object that
    // crosses it keeps only its own pieces.
    if (BandOn) {
        double top = p[0].y(), bottom = top;
        for (int32_t i = 1; i < n; ++i) {
            top = std::min(top, p[i].y());
            bottom = std::max(bottom, p[i].y());
        }
        if (bottom < Band.top() - 1 || top > Band.bottom() + 2)
            return;
    }
    KeepPiece(p, n);
}

void TDeviceContext::KeepPiece(const QPointF* p, int32_t n) {
    // Turned counter-clockwise, so that overlapping pieces add up.
    double area = 0;
    for (int32_t i = 0; i + 1 < n; ++i)
        area += p[i].x() * p[i + 1].y() - p[i + 1].x() * p[i].y();
    area += p[n - 1].x() * p[0].y() - p[0].x() * p[n - 1].y();
    TPiece& piece = PendingPieces.emplace_back();
    piece.N = n;
    if (area >= 0)
        std::copy(p, p + n, piece.P);
    else
        std::reverse_copy(p, p + n, piece.P);
}

void TDeviceContext::AddLinePieces(const QPoint* points, int32_t count, double h, Qt::PenJoinStyle join,
                                   bool roundEnds) {
    const bool roundJoins = join == Qt::RoundJoin;
    const bool mitre = join == Qt::MiterJoin || join == Qt::SvgMiterJoin;
    // A mitre is kept while it is at most the limit times the width long, as a
    // GDI pen keeps it (from the inner to the outer corner); a bevel else.
    const double limit = Pen.miterLimit();
    // In a band, a segment with both ends this far above or below its rows
    // gives no piece, join or disc AddPiece or the fills would keep: a
    // mitre tip lies at most the limit times h from its point, all else h.
    const double reach = h * (mitre ? std::max(1.0, limit) : 1.0) + 1;
    const double above = BandOn ? Band.top() - 1 - reach : 0, below = BandOn ? Band.bottom() + 2 + reach : 0;
    QPointF prevN;
    double prevL = 0;
    bool havePrev = false;
    // The last segment with a length, while its normal is not worked out yet.
    int32_t unworked = -1;
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (BandOn) {
            const int32_t y0 = points[i].y(), y1 = points[i + 1].y();
            if ((y0 < above && y1 < above) || (y0 > below && y1 > below)) {
                if (points[i] != points[i + 1]) {
                    unworked = i;
                    havePrev = true;
                }
                continue;
            }
            if (unworked >= 0 && points[i] != points[i + 1]) {
                const QPointF a = points[unworked], b = points[unworked + 1];
                const double dx = b.x() - a.x(), dy = b.y() - a.y();
                prevL = std::sqrt(dx * dx + dy * dy);
                prevN = QPointF(-dy / prevL * h, dx / prevL * h);
                unworked = -1;
            }
        }
        const QPointF p = points[i], q = points[i + 1];
        const double dx = q.x() - p.x(), dy = q.y() - p.y(), L = std::sqrt(dx * dx + dy * dy);
        if (L == 0)
            continue;
        const QPointF n(-dy / L * h, dx / L * h);
        // A piece through p, as the segment's and every join's at p are,
        // keeps rows of a band AddPiece keeps when p lies in them.
        const bool reaches = !BandOn || (points[i].y() >= Band.top() - 1 && points[i].y() <= Band.bottom() + 2);
        const auto add = [this, reaches](const QPointF* piece, int32_t corners) {
            if (reaches)
                KeepPiece(piece, corners);
            else
                AddPiece(piece, corners);
        };
        const QPointF band[4] = {p + n, q + n, q - n, p - n};
        add(band, 4);
        if (!havePrev) {
            if (roundEnds)
                PendingDiscs.push_back(TDisc{p, h});
        } else if (roundJoins) {
            PendingDiscs.push_back(TDisc{p, h});
        } else {
            // The wedges between the bands: the line turns away from the
            // outer one; the inner one lies inside a band that is at least
            // h sin(turn) long (|cross| = h² sin(turn)), a hair more for the
            // rounding, and is only needed where both bands are shorter.
            // Along a straight run both are flat.
            const double cross = prevN.x() * n.y() - prevN.y() * n.x();
            if (cross != 0) {
                const QPointF one[3] = {p, p + prevN, p + n}, other[3] = {p, p - prevN, p - n};
                add(cross > 0 ? other : one, 3);
                if (std::max(prevL, L) < std::fabs(cross) / h + 1.0 / 16)
                    add(cross > 0 ? one : other, 3);
            }
            if (mitre && cross != 0) {
                const QPointF o1 = cross > 0 ? -prevN : prevN, o2 = cross > 0 ? -n : n;
                const QPointF sum = o1 + o2;
                const double s2 = sum.x() * sum.x() + sum.y() * sum.y();
                // Mitre length over width is 2h / |o1 + o2|.
                if (s2 > 0 && 4 * h * h <= limit * limit * s2) {
                    const QPointF tip = p + sum * (2 * h * h / s2);
                    const QPointF kite[4] = {p, p + o1, tip, p + o2};
                    add(kite, 4);
                }
            }
        }
        prevN = n;
        prevL = L;
        havePrev = true;
    }
    // Points after the last segment with a length lie on its end.
    if (havePrev && roundEnds)
        PendingDiscs.push_back(TDisc{QPointF(points[count - 1]), h});
}

bool TDeviceContext::Polygon(const QPoint* points, int32_t count) {
    if (Recording) {
        if (count < 2)
            return false;
        RecordShape(TDrawingRecord::TOp::Polygon, points, count, RecordedPenReach());
        return true;
    }
    if (!Painter.isActive() || count < 2)
        return false;
    // Plain fills of an opaque colour join the gathered output of that colour.
    if (!PenOn && !Xor && Target && Brush.style() == Qt::SolidPattern && Brush.color().alpha() == 255) {
        StartPending(Brush.color().rgb());
        PendingPolygons.push_back(TPendingPolygon{int32_t(PendingPolygonPoints.size()), count});
        PendingPolygonPoints.insert(PendingPolygonPoints.end(), points, points + count);
        return true;
    }
    FlushPending();
    SyncPainterPen();
    StrokePainter().drawPolygon(points, count, Qt::OddEvenFill);
    return true;
}

void TDeviceContext::StrokePath(const QPoint* points, int32_t count) {
    if (Recording) {
        RecordShape(TDrawingRecord::TOp::StrokePath, points, count, RecordedPenReach());
        return;
    }
    if (!Painter.isActive() || count < 2 || !PenOn)
        return;
    // Our own pieces in place of the general stroker, which takes most of
    // the time of a close view of wide lines. Round ones only where their
    // discs can be set straight into the raster.
    const TLineRoute& route = LineRoute();
    if (route.Width >= 2 && route.Gather && (!route.Round || route.Direct)) {
        StartPending(route.Colour);
        AddLinePieces(points, count, route.Width / 2.0, Pen.joinStyle(), Pen.capStyle() == Qt::RoundCap);
        return;
    }
    FlushPending();
    QPainterPath path;
    path.moveTo(points[0]);
    for (int32_t i = 1; i < count; ++i)
        path.lineTo(points[i]);
    PictureStatePainter().strokePath(path, Pen);
}

void TDeviceContext::Ellipse(const QRect& box) {
    if (Recording) {
        RecordBox(TDrawingRecord::TOp::Ellipse, box);
        return;
    }
    if (!Painter.isActive())
        return;
    const int w = PenOn ? std::max(1, Pen.width()) : 0;
    // It keeps inside its box, but for a box given upside down, which the
    // pen's inside frame grows by the pen's width: beyond that (and a pixel
    // of smoothing) it draws nothing in a band's rows.
    const QRect n = box.normalized();
    const int reach = w + 3;
    if (BandOn && (n.bottom() + reach < Band.top() || n.top() - reach > Band.bottom()))
        return;
    FlushPending();
    SyncPainterPen();
    if (!PenOn) {
        PictureStatePainter().drawEllipse(QRectF(box));
        return;
    }
    // Inside frame: the pen's outer edge touches the box.
    const double h = w / 2.0;
    PictureStatePainter().drawEllipse(QRectF(box).adjusted(h, h, -h, -h));
}

void TDeviceContext::Rectangle(const QRect& box) {
    if (Recording) {
        RecordBox(TDrawingRecord::TOp::Rectangle, box);
        return;
    }
    FlushPending();
    SyncPainterPen();
    if (Painter.isActive())
        StrokePainter().drawRect(box.normalized());
}

void TDeviceContext::SetPixel(int32_t x, int32_t y, QRgb color) {
    if (Recording) {
        const QPoint at(x, y);
        RecordShape(TDrawingRecord::TOp::Pixel, &at, 1, 0);
        TDrawingRecord::TCall& call = Recording->Calls.back();
        call.Colour = color;
        call.Top = y - 1;
        call.Bottom = y + 1;
        return;
    }
    const QRect area = Target ? ImageRect() : DeviceArea;
    if ((!Target && !Device) || !area.contains(x, y))
        return;
    if (BandOn && !Band.contains(x, y))
        return;
    FlushPending();
    if (ClipOn && !Clip.contains(QPointF(x + 0.5, y + 0.5)))
        return;
    if (Painter.isActive()) {
        // Through the painter, so it stays in order with the other output.
        ClippedPainter().save();
        Painter.setPen(QColor::fromRgb(color));
        Painter.drawPoint(x, y);
        Painter.restore();
    }
}

void TDeviceContext::XorImage(const QImage& image, QPoint at) {
    if (RecordFails())
        return;
    if (!Painter.isActive() || image.isNull())
        return;
    FlushPending();
    // Straight into the raster where it is the painter's own and the clip a
    // rectangle: the painter's raster operations on images go pixel by pixel
    // through its general blender, a hundred times slower.
    QRect area;
    if (image.format() == QImage::Format_RGB32 && DirectXorArea(at, image.size(), area)) {
        if (area.isEmpty())
            return;
        for (int32_t y = area.top(); y <= area.bottom(); ++y) {
            uint32_t* d = reinterpret_cast<uint32_t*>(RowBits(y)) + area.left();
            const uint32_t* s = reinterpret_cast<const uint32_t*>(image.constScanLine(y - at.y())) + (area.left() - at.x());
            for (int32_t x = 0, n = area.width(); x < n; ++x)
                d[x] ^= s[x] & 0xFFFFFFu;
        }
        return;
    }
    ClippedPainter().save();
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.drawImage(at, image);
    Painter.restore();
}

bool TDeviceContext::DirectXorArea(QPoint at, QSize size, QRect& area) const {
    const bool rgb = Target && (Target->format() == QImage::Format_RGB32 || Target->format() == QImage::Format_ARGB32 ||
                                Target->format() == QImage::Format_ARGB32_Premultiplied);
    if (!rgb || !Target->isDetached() || (ClipOn && !ClipIsRect))
        return false;
    area = QRect(at, size) & ImageRect();
    if (ClipOn)
        area &= ClipRect;
    if (BandOn)
        area &= Band;
    return true;
}

void TDeviceContext::XorMask(const QImage& mask, QPoint at, QRgb colour) {
    if (RecordFails())
        return;
    if (!Painter.isActive() || mask.isNull() || mask.format() != QImage::Format_Grayscale8)
        return;
    FlushPending();
    const uint32_t c = colour & 0xFFFFFFu;
    QRect area;
    if (DirectXorArea(at, mask.size(), area)) {
        if (area.isEmpty() || c == 0)
            return;
        for (int32_t y = area.top(); y <= area.bottom(); ++y) {
            uint32_t* d = reinterpret_cast<uint32_t*>(RowBits(y)) + area.left();
            const uchar* s = mask.constScanLine(y - at.y()) + (area.left() - at.x());
            const int32_t n = area.width();
            int32_t x = 0;
            // A mark's mask is mostly empty: eight bytes at a time are passed by.
            for (; x + 8 <= n; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, s + x, 8);
                if (eight == 0)
                    continue;
                for (int32_t k = x; k < x + 8; ++k)
                    if (s[k] != 0)
                        d[k] ^= c;
            }
            for (; x < n; ++x)
                if (s[x] != 0)
                    d[x] ^= c;
        }
        return;
    }
    // Through the painter, as the image it stands for.
    QImage image(mask.size(), QImage::Format_RGB32);
    for (int32_t y = 0; y < mask.height(); ++y) {
        const uchar* s = mask.constScanLine(y);
        uint32_t* d = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < mask.width(); ++x)
            d[x] = 0xFF000000u | (s[x] != 0 ? c : 0u);
    }
    XorImage(image, at);
}

bool TDeviceContext::IntersectClipPolygon(const QPoint* points, int32_t count) {
    if (RecordFails())
        return false;
    if ((!Target && !Device) || count < 3)
        return false;
    FlushPending();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points, points + count))));
    path.closeSubpath();
    if (!ClipOn) {
        QPainterPath whole;
        whole.addRect(QRectF(Target ? PictureRect() : DeviceArea));
        Clip = whole.intersected(path);
    } else {
        Clip = Clip.intersected(path);
    }
    ClipOn = true;
    ClipIsRect = false;
    Route.Valid = false;
    ApplyState();
    return !Clip.isEmpty();
}

void TDeviceContext::SetClipRect(const QRect* rect) {
    if (RecordFails())
        return;
    FlushPending();
    if (rect) {
        Clip = QPainterPath();
        Clip.addRect(QRectF(*rect));
        ClipOn = true;
        ClipIsRect = true;
        ClipRect = *rect;
    } else {
        Clip = QPainterPath();
        ClipOn = false;
        ClipIsRect = false;
    }
    Route.Valid = false;
    ApplyState();
}

void TDeviceContext::CopyTo(TDeviceContext& target, const QRect& targetRect, const QRect& sourceRect) {
    if (RecordFails() || target.RecordFails())
        return;
    if (!Target || !target.Painter.isActive())
        return;
    FlushPending();
    target.FlushPending();
    target.ClippedPainter().save();
    target.Painter.setCompositionMode(QPainter::CompositionMode_Source);
    target.Painter.drawImage(targetRect, *Target, sourceRect.translated(0, -ImageTop));
    target.Painter.restore();
}

void TDeviceContext::DrawGlyph(const QRawFont& font, uint32_t glyph, QPointF origin, double angle, QRgb color,
                               bool smooth, const QPainterPath* outline) {
    if (RecordFails())
        return;
    if (!Painter.isActive() || !font.isValid())
        return;
    if (BandOn && !GlyphReachesBand(font, glyph, origin, angle))
        return;
    FlushPending();
    QPainter& painter = PictureStatePainter();
    if (outline) {
        FillGlyphOutline(painter, *outline, origin, angle, color, smooth);
        PainterPenStale = true;
        return;
    }
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    QGlyphRun run;
    run.setRawFont(font);
    const quint32 index = glyph;
    const QPointF at(0, 0);
    run.setRawData(&index, &at, 1);
    painter.setPen(QColor::fromRgb(color));
    if (angle == 0) {
        painter.drawGlyphRun(origin, run);
    } else {
        painter.save();
        painter.translate(origin);
        painter.rotate(-angle);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }
    PainterPenStale = true;
}


void TDeviceContext::FillGlyphOutline(QPainter& painter, const QPainterPath& outline, QPointF origin, double angle,
                                      QRgb color, bool smooth) {
    // As the painter fills a glyph too large for its glyph images: placed
    // at the origin on the picture cut to 64ths of a pixel (towards zero),
    // and that point taken back through the turn, cut again.
    const auto sixtyFourths = [](QPointF p) {
        return QPointF(std::trunc(p.x() * 64) / 64, std::trunc(p.y() * 64) / 64);
    };
    painter.save();
    QPointF at = sixtyFourths(painter.transform().map(origin));
    if (angle != 0) {
        painter.translate(origin);
        painter.rotate(-angle);
    }
    at = sixtyFourths(painter.transform().inverted().map(at));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(color));
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.drawPath(outline.translated(at));
    painter.restore();
}

bool TDeviceContext::GlyphReachesBand(const QRawFont& font, uint32_t glyph, QPointF origin, double angle) const {
    // The glyph's box, turned about the origin (as far as its farthest corner
    // each way), and pixels more for the hinting and the smoothed edge.
    constexpr double Slack = 4;
    const QRectF box = font.boundingRect(glyph);
    double top = origin.y() + box.top(), bottom = origin.y() + box.bottom();
    if (angle != 0) {
        double r2 = 0;
        for (const QPointF& c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            r2 = std::max(r2, c.x() * c.x() + c.y() * c.y());
        top = origin.y() - std::sqrt(r2);
        bottom = origin.y() + std::sqrt(r2);
    }
    return bottom + Slack >= Band.top() && top - Slack <= Band.bottom() + 1;
}

void TDeviceContext::Record(TDrawingRecord* record) {
    if (record && !Recording)
        SelectImage(nullptr);
    Recording = record;
    RecordedPenOn = false;
    RecordedPenWidth = -1;
}

bool TDeviceContext::RecordFails() {
    if (!Recording)
        return false;
    Recording->Failed = true;
    return true;
}

void TDeviceContext::RecordSetting(TDrawingRecord::TOp op, QRgb colour, int32_t value, TPenShape shape) {
    TDrawingRecord::TCall call;
    call.Op = op;
    call.Colour = colour;
    call.Value = value;
    call.Shape = shape;
    Recording->Calls.push_back(call);
}

// How far past its points a shape drawn with the recorded pen can reach:
// half the width and a mitre of the limit times the width, two rows more for
// the rounding; every row while the pen is not known.
int32_t TDeviceContext::RecordedPenReach() const {
    if (RecordedPenWidth < 0)
        return INT32_MAX / 4;
    return RecordedPenOn ? 12 * std::max(RecordedPenWidth, 1) + 4 : 2;
}

void TDeviceContext::RecordShape(TDrawingRecord::TOp op, const QPoint* points, int32_t count, int32_t reach) {
    std::vector<QPoint>& kept = Recording->Points;
    TDrawingRecord::TCall& call = Recording->Calls.emplace_back();
    call.Op = op;
    call.First = int32_t(kept.size());
    call.Count = count;
    // Most shapes are a few points (dashes, short strokes): copied one by
    // one, with the rows they span, they cost less than a range insert.
    int64_t top = INT32_MAX, bottom = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        kept.push_back(points[i]);
        top = std::min<int64_t>(top, points[i].y());
        bottom = std::max<int64_t>(bottom, points[i].y());
    }
    call.Top = int32_t(std::max<int64_t>(top - reach, INT32_MIN / 2));
    call.Bottom = int32_t(std::min<int64_t>(bottom + reach, INT32_MAX / 2));
}

void TDeviceContext::RecordBox(TDrawingRecord::TOp op, const QRect& box) {
    const QPoint corners[2] = {box.topLeft(), box.bottomRight()};
    RecordShape(op, corners, 2, 0);
    TDrawingRecord::TCall& call = Recording->Calls.back();
    const QRect n = box.normalized();
    call.Top = n.top() - RecordedPenReach();
    call.Bottom = n.bottom() + RecordedPenReach();
}

void TDeviceContext::Play(const TDrawingRecord& record) {
    using TOp = TDrawingRecord::TOp;
    const QPoint* points = record.Points.data();
    for (const TDrawingRecord::TCall& c : record.Calls) {
        const bool shape = c.Op >= TOp::Polyline;
        if (shape && BandOn && (c.Bottom < Band.top() || c.Top > Band.bottom()))
            continue;
        switch (c.Op) {
        case TOp::Pen: SetPen(c.Colour, c.Value, c.Shape); break;
        case TOp::NullPen: SetNullPen(); break;
        case TOp::PenStyle: SetPenStyle(c.Value); break;
        case TOp::SolidBrush: SetSolidBrush(c.Colour); break;
        case TOp::NullBrush: SetNullBrush(); break;
        case TOp::Polyline:
        case TOp::StrokePath: {
            const QPoint* p = points + c.First;
            int32_t n = c.Count;
            if (BandOn && n > 3 && GathersLine(c.Op == TOp::StrokePath))
                TrimToBand(p, n);
            if (c.Op == TOp::Polyline)
                Polyline(p, n);
            else
                StrokePath(p, n);
            break;
        }
        case TOp::Polygon: Polygon(points + c.First, c.Count); break;
        case TOp::Ellipse: Ellipse(QRect(points[c.First], points[c.First + 1])); break;
        case TOp::Rectangle: Rectangle(QRect(points[c.First], points[c.First + 1])); break;
        case TOp::Pixel: SetPixel(points[c.First].x(), points[c.First].y(), c.Colour); break;
        }
    }
}


bool TDeviceContext::GathersLine(bool stroke) {
    if (!Painter.isActive() || !PenOn)
        return false;
    const TLineRoute& route = LineRoute();
    const int w = route.Width;
    if (stroke || w >= 4)
        return w >= 2 && route.Gather && (!route.Round || route.Direct);
    if (w <= 1)
        return route.Gather && route.Direct;
    return !Xor && Target;
}

void TDeviceContext::TrimToBand(const QPoint*& points, int32_t& count) {
    // As far as a piece, a join, a mitre or a disc of the pen reaches, and
    // the rows AddPiece keeps.
    const int64_t reach = 12 * int64_t(std::max(1, LineRoute().Width)) + 4;
    const int64_t top = int64_t(Band.top()) - 1 - reach, bottom = int64_t(Band.bottom()) + 2 + reach;
    auto meets = [&](int32_t s) {
        const int64_t a = points[s].y(), b = points[s + 1].y();
        return std::max(a, b) >= top && std::min(a, b) <= bottom;
    };
    const int32_t segments = count - 1;
    int32_t first = 0;
    while (first < segments && !meets(first))
        ++first;
    if (first == segments) {
        count = 0;
        return;
    }
    int32_t last = segments - 1;
    while (!meets(last))
        --last;
    int32_t from = first - 1;
    while (from >= 0 && points[from] == points[from + 1])
        --from;
    int32_t to = last + 1;
    while (to < segments && points[to] == points[to + 1])
        ++to;
    const int32_t start = std::max(from, 0), end = std::min(to + 1, count - 1);
    points += start;
    count = end - start + 1;
}

}
