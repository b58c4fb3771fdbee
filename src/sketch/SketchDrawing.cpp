// SketchDrawing.cpp — sketch strokes: batches of one colour, parts split at
// their start flags, pieces of at most 256 points that share their ends.
#include "sketch/SketchDrawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QPoint>

#include "coords/Scale.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"
#include "render/StrokeRaster.h"
#include "sketch/SketchLayer.h"

using namespace GraphSys;

namespace Redraw {

std::function<void(const QPoint* points, int32_t count)> SketchPolylineWatch;

namespace {

constexpr int32_t PieceSize = 256;
constexpr uint32_t DefaultSketchColor = 4342338;   // RGB 66, 66, 66

// Moves a stroke of a map drawn as background map into the current map; false
// when a point leaves the drawing area.
bool AdjustToForegroundMapOffset(const TOffsetShift& s, TSketchFeature& f) {
    const double a1 = -s.RealWorldAngle * M_PI / 180, a2 = (s.RealWorldAngle - s.Angle) * M_PI / 180;
    const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
    bool first = true;
    for (TPoint& p : f.sketchpoints) {
        const int32_t flags = p.x & ~CoordinateMask;
        double x = p.x & CoordinateMask, y = p.y & CoordinateMask;
        double nx = x * c1 - y * s1, ny = x * s1 + y * c1;
        nx += s.X;
        ny += s.Y;
        x = nx * c2 - ny * s2;
        y = nx * s2 + ny * c2;
        if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax)
            return false;
        p.x = (int32_t(std::lround(x)) & CoordinateMask) | flags;
        p.y = int32_t(std::lround(y)) & CoordinateMask;
        const LRect r{p.x & CoordinateMask, p.y, p.x & CoordinateMask, p.y};
        if (first) {
            f.rc = r;
            first = false;
        } else {
            f.rc.x1 = std::min(f.rc.x1, r.x1);
            f.rc.y1 = std::min(f.rc.y1, r.y1);
            f.rc.x2 = std::max(f.rc.x2, r.x2);
            f.rc.y2 = std::max(f.rc.y2, r.y2);
        }
    }
    return true;
}

// One piece of a stroke as the pen draws it: its device points and pen.
struct TPiece {
    size_t First = 0;
    int32_t Count = 0;
    int32_t Width = 1;
    QRgb Colour = 0;
};

// Points written in place by the cutter: room for a whole stroke is made
// before it is cut, and what grows stays for the next drawing.
struct TPointBuffer {
    std::unique_ptr<QPoint[]> Data;
    size_t Size = 0, Capacity = 0;
    void Reserve(size_t n) {
        if (n <= Capacity)
            return;
        const size_t c = std::max(n, 2 * Capacity);
        std::unique_ptr<QPoint[]> d(new QPoint[c]);
        std::copy(Data.get(), Data.get() + Size, d.get());
        Data = std::move(d);
        Capacity = c;
    }
    const QPoint& operator[](size_t i) const { return Data[i]; }
};

// The pieces of a run of strokes in drawing order, with their points.
struct TPieces {
    TPointBuffer Points;
    std::vector<TPiece> List;
    void Clear() {
        Points.Size = 0;
        List.clear();
    }
};

// The pen of a stroke.
int32_t StrokeWidth(const TSketchFeature& f) { return std::max(1, Zelk2ScreenDistance(Mm2Zelk(f.width / 100.0))); }
QRgb StrokeColour(const TSketchFeature& f) {
    const uint32_t bgr = f.color == 0 ? DefaultSketchColor : f.color;
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Cuts strokes into pieces: a new piece at each part start, and after 256
// points, the next piece starting where the last one ended. The points go
// straight into the run's buffer; a piece dropped is taken off it again.
struct TPieceCutter {
    explicit TPieceCutter(TPieces& out) : Out(out) {}
    TPieces& Out;
    int32_t Width = 1;
    QRgb Colour = 0;
    QPoint* Points = nullptr;   // the run's buffer while a stroke is cut
    size_t First = 0, End = 0;  // the piece being cut
    LRect Bounds;               // of its map points, kept only while erasing
    bool Erasing = false;

    size_t Size() const { return End - First; }
    // A point added while erasing, its piece's bounds widened.
    void Add(const TPoint& map, const QPoint& screen) {
        const LRect r{map.x & CoordinateMask, map.y & CoordinateMask, map.x & CoordinateMask, map.y & CoordinateMask};
        if (Size() == 0) {
            Bounds = r;
        } else {
            Bounds.x1 = std::min(Bounds.x1, r.x1);
            Bounds.y1 = std::min(Bounds.y1, r.y1);
            Bounds.x2 = std::max(Bounds.x2, r.x2);
            Bounds.y2 = std::max(Bounds.y2, r.y2);
        }
        Points[End++] = screen;
    }
    // Ends the piece being cut; the next one starts empty.
    void Emit() {
        const size_t n = Size();
        if (n == 0)
            return;
        if (Erasing && !LRectsIntersect(Bounds, ViewRect)) {
            End = First;
            return;
        }
        if (n == 1) {
            Points[End] = Points[End - 1];   // a single point is drawn too
            ++End;
        }
        TPiece piece;
        piece.First = First;
        piece.Count = int32_t(Size());
        piece.Width = Width;
        piece.Colour = Colour;
        Out.List.push_back(piece);
        First = End;
    }
    // While erasing, each piece's map bounds are kept too: a piece off the
    // view is dropped. The same pieces as below otherwise.
    template <class F>
    void CutErasing(const TPoint* points, uint32_t n, const F& screenOf) {
        QPoint last;
        for (uint32_t i = 0; i < n; ++i) {
            const TPoint& p = points[i];
            const QPoint screen = screenOf(p);
            const bool lastOfFeature = i + 1 == n;
            // TSketchLayer::IsFirstPoint, for a point known to exist.
            const bool starts = i == 0 || (p.x & SketchPartStartFlag) != 0;
            const bool nextStarts = !lastOfFeature && (points[i + 1].x & SketchPartStartFlag) != 0;
            if (starts)
                Emit();
            if (lastOfFeature || starts || nextStarts || Size() == 0 || screen != last) {
                Add(p, screen);
                last = screen;
            }
            if (lastOfFeature || nextStarts) {
                Emit();
            } else if (Size() == size_t(PieceSize)) {
                // The next piece starts where this one ends.
                const QPoint keepScreen = Points[End - 1];
                Emit();
                Add(p, keepScreen);
            }
        }
    }
    void Cut(const TSketchFeature& f, uint32_t n) {
        Width = StrokeWidth(f);
        Colour = StrokeColour(f);
        Erasing = SketchEraserErasing;
        // Each point is written once, at most once more as a single point's
        // pair, and once more where a piece of 256 ends.
        Out.Points.Reserve(Out.Points.Size + 2 * size_t(n) + n / (PieceSize - 1) + 2);
        Points = Out.Points.Data.get();
        First = End = Out.Points.Size;
        // The view in locals: read once a stroke, not once a point.
        const TScreenTransform view;
        const auto screenOf = [view](const TPoint& p) {
            return view(TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
        };
        // A screen point as the 8 bytes it is stored in: one test compares both
        // coordinates (x alone is the same as often as not, a branch guessed wrong).
        const auto bitsOf = [](const QPoint& q) {
            uint64_t b;
            std::memcpy(&b, &q, 8);
            return b;
        };
        const auto pointOf = [](uint64_t b) { return QPoint(int32_t(uint32_t(b)), int32_t(uint32_t(b >> 32))); };
#if defined(__SSE2__)
        // Both coordinates at once, as screenOf rounds them; a value beyond
        // 32 bits, which the packed rounding cannot give, goes through screenOf.
        const __m128i mask = _mm_set1_epi32(CoordinateMask), offset = _mm_setr_epi32(view.OX, view.OY, 0, 0);
        const __m128i beyond = _mm_set1_epi32(INT32_MIN);
        const __m128d zoom = _mm_setr_pd(view.ZX, view.ZY);
        const auto convert = [&](const TPoint& p) {
            const __m128i v = _mm_sub_epi32(_mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)), mask), offset);
            const __m128i r = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(v), zoom));
            if (__builtin_expect((_mm_movemask_epi8(_mm_cmpeq_epi32(r, beyond)) & 0xFF) != 0, 0))
                return bitsOf(screenOf(p));
            return uint64_t(_mm_cvtsi128_si64(r));
        };
#else
        const auto convert = [&](const TPoint& p) { return bitsOf(screenOf(p)); };
#endif
        const TPoint* points = f.sketchpoints.data();
        if (Erasing) {
            CutErasing(points, n, screenOf);
        } else {
            for (uint32_t i = 0; i < n;) {
                // The part [i, e) up to the next part start (TSketchLayer::IsFirstPoint).
                uint32_t e = i + 1;
#if defined(__SSE2__)
                // Four points a test while none starts a part.
                const __m128i flag = _mm_setr_epi32(SketchPartStartFlag, 0, SketchPartStartFlag, 0);
                while (e + 4 <= n) {
                    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + e));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(points + e + 2));
                    const __m128i hit = _mm_and_si128(_mm_or_si128(a, b), flag);
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(hit, _mm_setzero_si128())) != 0xFFFF)
                        break;
                    e += 4;
                }
#endif
                while (e < n && (points[e].x & SketchPartStartFlag) == 0)
                    ++e;
                Emit();
                // Its first and last points are kept, a point inside it only
                // where it moves.
                Points[End++] = screenOf(points[i]);
                if (e - i > 1) {
                    // The buffer and the piece's end in locals: members would be
                    // stored and read again at every point.
                    QPoint* const out = Points;
                    size_t end = End, full = First + PieceSize;
                    uint64_t last = bitsOf(out[end - 1]);
                    for (const TPoint *p = points + i + 1, *stop = points + e - 1; p < stop; ++p) {
                        const uint64_t screen = convert(*p);
                        if (screen == last)
                            continue;
                        out[end++] = pointOf(screen);
                        last = screen;
                        if (end == full) {
                            // The next piece starts where this one ends.
                            End = end;
                            Emit();
                            out[End++] = pointOf(last);
                            end = End;
                            full = First + PieceSize;
                        }
                    }
                    End = end;
                    Points[End++] = screenOf(points[e - 1]);
                }
                Emit();
                i = e;
            }
        }
        Out.Points.Size = End;
        Points = nullptr;
    }
};

// The raster the current device context draws into, when pieces may be set
// straight into its pixels.
bool DirectTarget(StrokeRaster::TTarget& t) {
    if (!OutputDC)
        return false;
    QRect rows;
    QImage* image = OutputDC->PixelsForDirectDrawing(rows);
    if (!image)
        return false;
    t.Bits = image->bits();
    t.Stride = image->bytesPerLine();
    t.Width = image->width();
    t.Height = image->height();
    t.FirstRow = std::max(0, rows.top());
    t.EndRow = std::min(t.Height, rows.bottom() + 1);
    return true;
}

void DrawPiece(const StrokeRaster::TTarget& t, const TPieces& pieces, const TPiece& p) {
    StrokeRaster::DrawRoundPolyline(t, &pieces.Points[p.First], p.Count, p.Width, 0xFF000000u | p.Colour);
}

// Hands the pieces to the watch and draws them in order; straight into the
// raster where the context allows.
void DrawPieces(const std::vector<const TPieces*>& runs) {
    if (SketchPolylineWatch)
        for (const TPieces* run : runs)
            for (const TPiece& p : run->List)
                SketchPolylineWatch(&run->Points[p.First], p.Count);
    StrokeRaster::TTarget target;
    if (DirectTarget(target)) {
        for (const TPieces* run : runs)
            for (const TPiece& p : run->List)
                DrawPiece(target, *run, p);
        return;
    }
    if (!OutputDC)
        return;
    for (const TPieces* run : runs)
        for (const TPiece& p : run->List) {
            OutputDC->SetPen(p.Colour, p.Width, Platform::TPenShape::Round);
            OutputDC->Polyline(&run->Points[p.First], p.Count);
        }
}

struct TSketchPainter {
    TDrawContext& Ctx;
    int32_t BaseIndex, Opacity;

    void SelectDrawingBuffer() {
        if (Opacity == 100)
            GetRasterBuf(BaseIndex, 0);
        else
            GetRasterBuf(BaseIndex + 1, 253);
        SelectRaster(Ctx, CurRasterIndex);
    }
    void Blend() {
        DeselectRaster(Ctx);
        CopyTransparentV(Ctx.Width, Ctx.Height, RasterBuffers[BaseIndex + 1], RasterBuffers[BaseIndex], Opacity,
                         1.0);
    }
};

// A stroke that is drawn: shown, with points, touching the view.
const TSketchFeature* Shown(const TSketchFeature& f, uint32_t& n) {
    n = std::min<uint32_t>(f.nPoints, uint32_t(f.sketchpoints.size()));
    return f.Status != 1 || n == 0 || !LRectsIntersect(f.rc, ViewRect) ? nullptr : &f;
}

// The strokes of one share of the drawing, in order: their pieces, and the
// pieces' pixels where they go straight into the raster.
struct TShare {
    TPieces Pieces;
    StrokeRaster::TStrokeRuns Runs;
};

// The strokes cut and worked out into runs of pixels on the drawing threads,
// in shares taken in turn so that a busy core holds up no other, then set in
// their order, each thread its band of rows. The shares' storage stays for
// the next drawing.
void DrawStrokesTogether(const std::vector<std::pair<const TSketchFeature*, uint32_t>>& strokes) {
    thread_local std::vector<TShare> kept;
    std::vector<TShare>& shares = kept;   // the calling thread's, also inside the jobs
    StrokeRaster::TTarget target;
    const bool direct = DirectTarget(target);
    // Points are kept for the watch and for a device that draws them itself.
    const bool keepPoints = !direct || SketchPolylineWatch;
    const int32_t count = int32_t(strokes.size());
    const int32_t threads = RenderWorkers::ThreadCount();
    const int32_t parts = std::max(1, std::min(4 * threads, count / 16));
    if (shares.size() < size_t(parts))
        shares.resize(size_t(parts));
    // The view the drawing threads convert points with.
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    const LRect view = ViewRect;
    std::atomic<int32_t> next{0};
    RenderWorkers::ForRanges(0, std::min(threads, parts), 1, [&](int32_t, int32_t) {
        ZoomX = zx;
        ZoomY = zy;
        OffsetX = ox;
        OffsetY = oy;
        ViewRect = view;
        for (int32_t k; (k = next.fetch_add(1)) < parts;) {
            TShare& share = shares[size_t(k)];
            share.Pieces.Clear();
            share.Runs.Clear();
            TPieceCutter cutter(share.Pieces);
            for (int32_t i = int32_t(int64_t(count) * k / parts); i < int32_t(int64_t(count) * (k + 1) / parts); ++i) {
                const size_t from = share.Pieces.List.size();
                cutter.Cut(*strokes[size_t(i)].first, strokes[size_t(i)].second);
                if (!direct)
                    continue;
                for (size_t j = from; j < share.Pieces.List.size(); ++j) {
                    const TPiece& p = share.Pieces.List[j];
                    share.Runs.Add(target, &share.Pieces.Points[p.First], p.Count, p.Width, 0xFF000000u | p.Colour);
                }
                if (!keepPoints)
                    share.Pieces.Clear();
            }
        }
    });
    std::vector<const TPieces*> order;
    for (int32_t k = 0; k < parts; ++k)
        order.push_back(&shares[size_t(k)].Pieces);
    if (!direct) {
        DrawPieces(order);
        return;
    }
    if (SketchPolylineWatch)
        for (const TPieces* run : order)
            for (const TPiece& p : run->List)
                SketchPolylineWatch(&run->Points[p.First], p.Count);
    RenderWorkers::ForRanges(target.FirstRow, target.EndRow, 32, [&](int32_t first, int32_t end) {
        StrokeRaster::TTarget rows = target;
        rows.FirstRow = first;
        rows.EndRow = end;
        for (int32_t k = 0; k < parts; ++k)
            shares[size_t(k)].Runs.Draw(rows);
    });
}

}

void DrawSketchLayer(TDrawContext& ctx, TRenderDocument& D, int32_t BaseIndex, int32_t Opacity) {
    TSketchLayer* sketch = D.SketchLayer();
    if (!sketch || sketch->isHidden || D.SymbolEditorActive())
        return;
    if (!(OutputDevice == odScreen || (OutputDevice == odBitmap && ColorOutputMode == comSketchImage)))
        return;
    if (sketch->SketchLayers.empty())
        return;
    Opacity = std::clamp(Opacity, 0, 100);
    BaseIndex = std::clamp(BaseIndex, 0, 2);
    const bool batch = SketchLayerTransparent && D.ViewZoom() >= 10 && Opacity < 100;
    TSketchPainter painter{ctx, BaseIndex, Opacity};
    painter.SelectDrawingBuffer();
    const bool shifted = D.IsNewKmdMapOffset();
    if (!shifted && !batch) {
        // Nothing between the strokes: all of them are cut and drawn at once.
        std::vector<std::pair<const TSketchFeature*, uint32_t>> strokes;
        for (const TSketchLayerRecord& layer : sketch->SketchLayers) {
            if (!layer.isVisible || layer.isDeleted)
                continue;
            for (const TSketchFeature& f : *layer.SketchFeaturesList) {
                uint32_t n;
                if (Shown(f, n))
                    strokes.emplace_back(&f, n);
            }
        }
        if (!strokes.empty()) {
            DrawStrokesTogether(strokes);
            if (OutputDC)
                OutputDC->SetNullPen();
            ctx.Drawn = true;
        }
        if (Opacity < 100)
            painter.Blend();
        else
            DeselectRaster(ctx);
        return;
    }
    TOffsetShift shift;
    if (shifted) {
        D.SetKmdBackgroundMapOffsetShift();
        shift = D.OffsetShift();
    }
    bool havePrevious = false;
    uint32_t previousColor = 0;
    TSketchFeature copy;
    TPieces pieces;
    TPieceCutter cutter(pieces);
    const std::vector<const TPieces*> run{&pieces};
    for (size_t li = 0; li < sketch->SketchLayers.size(); ++li) {
        const TSketchLayerRecord& layer = sketch->SketchLayers[li];
        if (!layer.isVisible || layer.isDeleted)
            continue;
        const TSketchFeatureList& list = *layer.SketchFeaturesList;
        for (size_t j = 0; j < list.size(); ++j) {
            // Only a stroke moved into another map needs a working copy.
            const TSketchFeature* fp = &list[j];
            if (shifted) {
                TSketchLayer::CopyFeature(list[j], copy);
                if (!AdjustToForegroundMapOffset(shift, copy)) {
                    DeselectRaster(ctx);
                    return;   // the overlay is not blended
                }
                fp = &copy;
            }
            uint32_t n;
            if (!Shown(*fp, n))
                continue;
            const TSketchFeature& f = *fp;
            if (batch && (j == 0 || !havePrevious || f.color != previousColor || j + 1 == list.size())) {
                // Strokes of one colour are painted opaque among themselves and blended together.
                painter.Blend();
                painter.SelectDrawingBuffer();
            }
            pieces.Clear();
            cutter.Cut(f, n);
            DrawPieces(run);
            if (OutputDC)
                OutputDC->SetNullPen();
            previousColor = f.color;
            havePrevious = true;
            ctx.Drawn = true;
        }
    }
    if (Opacity < 100)
        painter.Blend();
    else
        DeselectRaster(ctx);
}

}
