// PlatformDC.h — the small device-context layer the drawing layer draws
// through: a pen, a brush, a clip and a selected raster, over QPainter.
#pragma once
#include <cstdint>
#include <optional>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <vector>

class QRawFont;

namespace Platform {

// How a pen joins and ends its lines.
enum class TPenShape { Round, MiterFlat, BevelFlat };

// Hatch brush styles by their GDI numbers.
enum class THatch { Horizontal = 0, Vertical = 1, ForwardDiagonal = 2, BackwardDiagonal = 3 };

// What a recording context (TDeviceContext::Record) was sent in place of
// drawing it: pens, brushes and shapes, each shape with the rows it can
// reach, for contexts over bands of the same picture to play back (Play)
// instead of working the drawing out again.
struct TDrawingRecord {
    enum class TOp : uint8_t { Pen, NullPen, PenStyle, SolidBrush, NullBrush, Polyline, Polygon, StrokePath,
                               Ellipse, Rectangle, Pixel };
    struct TCall {
        TOp Op = TOp::NullPen;
        TPenShape Shape = TPenShape::Round;
        QRgb Colour = 0;
        int32_t Value = 0;          // a pen's width or style
        // Into Points: a line's or polygon's points, an ellipse's or
        // rectangle's box as its top-left and bottom-right corners, a pixel.
        // (A box of its own would add half again to every call of a record.)
        int32_t First = 0, Count = 0;
        int32_t Top = 0, Bottom = 0;    // the rows the shape can reach
    };
    static_assert(sizeof(TCall) <= 32);
    std::vector<TCall> Calls;
    std::vector<QPoint> Points;
    // It was sent something it cannot play back (a clip, a glyph, a hatch,
    // XOR): the drawing has to be done again where it is wanted.
    bool Failed = false;
    void Clear() {
        Calls.clear();
        Points.clear();
        Failed = false;
    }
};

// A device context on one raster image at a time. Everything it draws goes
// into the selected image; the pen, brush and clip stay set when another
// image is selected, as they do on a memory DC.
class TDeviceContext {
public:
    TDeviceContext() = default;
    explicit TDeviceContext(QImage* image) { SelectImage(image); }
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // Selects the image to draw on (none ends drawing); returns the one before.
    QImage* SelectImage(QImage* image);
    QImage* Image() const { return Target; }
    // Draws on another paint device (a vector picture) over the given area
    // in device units, none ends drawing. Output goes straight through the
    // painter, shape by shape: no gathering, no pixel shortcuts.
    void SelectDevice(QPaintDevice* device, const QRect& area);

    // Geometric pen of a device width; width 0 is the one-pixel pen.
    void SetPen(QRgb color, int32_t width, TPenShape shape);
    void SetNullPen();
    // The dash pattern of the pen by its GDI style number: 0 solid, 1 dash,
    // 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none; others solid.
    void SetPenStyle(int32_t gdiStyle);
    bool HasPen() const { return PenOn; }
    void SetSolidBrush(QRgb color);
    void SetHatchBrush(QRgb color, THatch style, QPoint origin);
    void SetNullBrush();
    // XOR raster operation for feedback drawn twice to vanish.
    void SetXorMode(bool on);

    void Polyline(const QPoint* points, int32_t count);
    // A one-pixel line of the pen from a to b, both ends included, XORed
    // straight into a 32-bit raster when XOR is on and the pen is solid or
    // has one of the dash styles (the screen grid), the dashes counted in
    // pixels along the longer axis; otherwise as Polyline draws it.
    void XorLine(QPoint a, QPoint b);
    // Even-odd fill with the brush, outline with the pen.
    bool Polygon(const QPoint* points, int32_t count);
    // The whole run stroked at once, so joins and caps apply along it.
    void StrokePath(const QPoint* points, int32_t count);
    // The pen draws inside the box (inside-frame pens).
    void Ellipse(const QRect& box);
    void Rectangle(const QRect& box);
    void SetPixel(int32_t x, int32_t y, QRgb color);
    // The red, green and blue bits of each pixel of an image, at a point,
    // XORed onto the surface under the clip: black leaves the surface as it is.
    void XorImage(const QImage& image, QPoint at);
    // The colour's red, green and blue bits XORed onto the surface under the
    // clip where an 8-bit mask at the point is not zero: what XorImage does
    // with an image of the colour there and black elsewhere, in a quarter of
    // the bytes.
    void XorMask(const QImage& mask, QPoint at, QRgb colour);
    // One glyph of a raw font with its baseline origin at the point, turned
    // counter-clockwise by angle degrees, in the colour, with smoothed edges
    // or without; the pen stays as set. Given the glyph's outline at the
    // font's size, fills it where the painter would: its placing and edges
    // are then those of the outline alone.
    void DrawGlyph(const QRawFont& font, uint32_t glyph, QPointF origin, double angle, QRgb color, bool smooth,
                   const QPainterPath* outline = nullptr);

    // Intersects the clip with a polygon; false when nothing is left to draw.
    bool IntersectClipPolygon(const QPoint* points, int32_t count);
    // A clip rectangle, or none for the whole image.
    void SetClipRect(const QRect* rect);
    bool HasClip() const { return ClipOn; }
    // The rows of the image this context may draw into (a band of a view
    // drawn on several threads, each with its own context over the same
    // pixels), or none for all. It holds under every clip and is no clip of
    // its own: what falls inside it comes out as it would without it.
    void SetBand(const QRect* rows);
    // The images selected from now on hold only the picture's rows from
    // First on, of a picture Height rows tall (a band's own rows: the
    // painter's clips are then sized by them, not by the picture), and the
    // context is still addressed in the picture's rows. 0, 0: each image is
    // the whole picture.
    void SetImageRows(int32_t first, int32_t height);

    // The image, when a caller may set pixels straight into it and get what
    // opaque painting would give (no clip, no XOR, one pixel a pixel), with
    // the rows it may touch; what was gathered is drawn first. None otherwise.
    QImage* PixelsForDirectDrawing(QRect& rows);

    // Copies an area of this DC's image into another DC's image, stretched when the sizes differ.
    void CopyTo(TDeviceContext& target, const QRect& targetRect, const QRect& sourceRect);

    // From now on every call goes into the record and nothing is drawn (none:
    // drawing again); the context holds no image meanwhile.
    void Record(TDrawingRecord* record);
    // Makes the record's calls on this context; in a band, a shape that
    // cannot reach its rows is left out (it would draw nothing there).
    void Play(const TDrawingRecord& record);

private:
    // While recording: a call that cannot be played back, and the pen's reach.
    bool RecordFails();
    // While recording: a setting call of the pen or brush kept in the record.
    void RecordSetting(TDrawingRecord::TOp op, QRgb colour = 0, int32_t value = 0,
                       TPenShape shape = TPenShape::Round);
    void RecordShape(TDrawingRecord::TOp op, const QPoint* points, int32_t count, int32_t reach);
    // Whether a glyph drawn at the origin can touch the band's rows.
    bool GlyphReachesBand(const QRawFont& font, uint32_t glyph, QPointF origin, double angle) const;
    static void FillGlyphOutline(QPainter& painter, const QPainterPath& outline, QPointF origin, double angle,
                                 QRgb color, bool smooth);
    // An ellipse or rectangle: its box and the rows the recorded pen reaches from it.
    void RecordBox(TDrawingRecord::TOp op, const QRect& box);
    int32_t RecordedPenReach() const;
    // Whether a line of the pen goes into the gathered pieces or lines,
    // each segment on its own but for the joins of its neighbours.
    bool GathersLine(bool stroke);
    // Of a played line in a band, the run from the last segment with a
    // length before the first that can reach the band's rows to the first
    // after the last: the ends it gets there draw nothing in them.
    void TrimToBand(const QPoint*& points, int32_t& count);
    TDrawingRecord* Recording = nullptr;
    bool RecordedPenOn = false;
    int32_t RecordedPenWidth = -1;   // -1: no pen recorded yet
    void Begin();
    void ApplyState();
    // Thin pen lines and plain fills of one colour are gathered and drawn in
    // one go; every other output, state change or raster read draws them
    // first, so the output stays as drawn.
    void FlushPending();
    bool FillPiecesDirectly();
    // The raster the direct fills write, the rows they may write and the
    // colour gathered; none where a pixel of the path is not one of the raster.
    // Rows are the picture's; Pixels is the image's first row, picture row Top.
    struct TDirectRaster {
        uint32_t* Pixels;
        qsizetype RowPixels;
        int32_t Width, Height, FirstRow, LastRow, Top;
        uint32_t Colour;
        uint32_t* Row(int32_t y) const { return Pixels + qsizetype(y - Top) * RowPixels; }
    };
    std::optional<TDirectRaster> DirectRaster() const;
    bool WritesPixelsDirectly() const;
    bool FillPolygonsDirectly();
    // XOR of a one-pixel pen, solid or also dashed, that can go straight into
    // the raster, and where.
    bool XorsPixelsDirectly(bool dashes) const;
    QRect DirectArea() const;
    // Where an XOR of a raster of the size at the point is set straight into
    // the target (the rest is clipped off); false where the painter must draw.
    bool DirectXorArea(QPoint at, QSize size, QRect& area) const;

    QImage* Target = nullptr;
    // A device that is no raster (SelectDevice), and its area.
    QPaintDevice* Device = nullptr;
    QRect DeviceArea;
    QPainter Painter;
    // The pen made last, kept while the null pen is selected; the painter
    // takes the one in use only when it draws.
    QPen Pen{Qt::NoPen};
    std::optional<QPen> NullPen;
    bool PainterPenStale = false;
    bool KeptPenValid = false;
    QRgb KeptPenColor = 0;
    int32_t KeptPenWidth = 0;
    TPenShape KeptPenShape = TPenShape::Round;
    void SyncPainterPen();
    QBrush Brush{Qt::NoBrush};
    bool PenOn = false;
    bool Xor = false;
    bool ClipOn = false;
    QPainterPath Clip;
    // The clip is this one rectangle (SetClipRect), not a polygon.
    bool ClipIsRect = false;
    QRect ClipRect;
    bool BandOn = false;
    QRect Band;
    // The picture row of the image's first row, the picture's height (0: the image's).
    int32_t ImageTop = 0, PictureHeight = 0;
    // The picture rows the image holds, and the picture's own rectangle.
    QRect ImageRect() const { return Target->rect().translated(0, ImageTop); }
    QRect PictureRect() const {
        return PictureHeight > 0 ? QRect(0, 0, Target->width(), PictureHeight) : ImageRect();
    }
    // The pixels of a picture row the image holds.
    uchar* RowBits(int32_t y) const { return Target->bits() + qsizetype(y - ImageTop) * Target->bytesPerLine(); }
    // Where the image holds only some rows, the painter cuts a one-pixel
    // pen's lines and curves at them, and a line cut short steps otherwise,
    // and it flattens curves in the image's own coordinates: those go
    // through a painter on the whole picture, in the state the painter on
    // the image has, clip and all, so that they come out as on one image.
    QImage WholeImage;
    QPainter WholePainter;
    QPoint BrushOrigin;
    int32_t ClipSerial = 0, WholeClipSerial = -1, PainterClipSerial = -1;
    // The image's painter with the clip of ClipSerial: every drawing through it asks here.
    QPainter& ClippedPainter();
    // The painter on the whole picture where the image is a band of it, else the image's.
    QPainter& PictureStatePainter();
    // That one for the one-pixel pen, else the image's.
    QPainter& StrokePainter();
    void EndWholePainter();
    // Keeps the gathered output's storage from one context to the next.
    friend struct TPendingStore;
    // A convex piece of a line, counter-clockwise.
    struct TPiece {
        QPointF P[4];
        int32_t N;
    };
    // A round join or end of a wide line.
    struct TDisc {
        QPointF Centre;
        double Radius;
    };
    struct TPendingPolygon {
        int32_t First, Count;
    };
    std::vector<TPiece> PendingPieces;
    std::vector<TDisc> PendingDiscs;
    // A one-pixel line of the pen.
    struct TPendingLine {
        QPoint A, B;
    };
    std::vector<TPendingLine> PendingLines;
    std::vector<QPoint> PendingPolygonPoints;
    std::vector<TPendingPolygon> PendingPolygons;
    QRgb PendingColor = 0;
    bool HasPending() const {
        return !PendingPieces.empty() || !PendingDiscs.empty() || !PendingLines.empty() || !PendingPolygons.empty();
    }
    // How the pen's lines are drawn, worked out again when the pen, the
    // raster, the band, the clip or XOR change: gathered as pieces (an opaque
    // solid pen on our own raster, no XOR), set directly (no clip).
    struct TLineRoute {
        bool Valid = false, Gather = false, Direct = false, Round = false;
        int32_t Width = 0;
        QRgb Colour = 0;
    };
    TLineRoute Route;
    const TLineRoute& LineRoute();
    void AddPiece(const QPointF* points, int32_t count);
    // A piece known to reach the band's rows, or drawn with no band.
    void KeepPiece(const QPointF* points, int32_t count);
    // The pieces of a line of half width h: a band per segment and the wedges
    // between them, a mitre tip where the pen mitres within its limit, discs
    // at the joins where it is round and at the ends where they are.
    void AddLinePieces(const QPoint* points, int32_t count, double h, Qt::PenJoinStyle join, bool roundEnds);
    bool FillDiscsDirectly();
    bool FillLinesDirectly();
    // Draws what is gathered first when it has another colour or is large.
    void StartPending(QRgb colour);
};

}
