// GlyphText.cpp — glyph font, metrics, shaping, outlines and glyph drawing.
#include "render/GlyphText.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QTransform>
#include <QTextLayout>

#include "settings/Settings.h"
#include "coords/Scale.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "render/FontMetrics.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"

namespace GraphSys {

thread_local QString GlyphName;
thread_local constinit int32_t GlyphCharSet = 0;
thread_local constinit int32_t GlyphWeight = -1;
thread_local constinit bool GlyphItalic = false;
thread_local constinit int32_t FontAscent = 0;
thread_local constinit int32_t FontDescent = 0;
thread_local constinit int32_t SpaceWidth = 0;
thread_local constinit int32_t DigitWidth = 0;
thread_local constinit int32_t CapHeight = 0;
thread_local std::vector<uint8_t> CharKinds(PreparedStringSize);
thread_local std::vector<uint16_t> GlyphIndices(PreparedStringSize);
thread_local std::vector<int32_t> GlyphAdvances(PreparedStringSize);
thread_local constinit int32_t PreparedCount = 0;
thread_local TDPoly GlyphPoints(1024);
thread_local constinit int32_t GlyphCount = 0;
thread_local constinit bool GlyphOutlinesOnly = false;
// Grown when the first bar comes: most threads draw no text this small.
thread_local TZelkObject TextBarObject{TZelkObject::TGrowOnDemand{}};
thread_local constinit int32_t GlyphAdvance = 0;

namespace {

thread_local bool GlyphDCOpen = false;
thread_local bool GlyphFontMade = false;
thread_local QRawFont GlyphRaw;

// The font last used for glyphs drawn as text on the screen or bitmap.
struct TScreenFontKey {
    int32_t Face = -1, Size = 0, Weight = 0;
    bool Italic = false;
    bool operator==(const TScreenFontKey&) const = default;
};
// A few of them: the texts of a map in index order switch between a few
// symbols, and a font made again for each costs more than its glyphs.
struct TScreenFont {
    TScreenFontKey Key;
    QRawFont Font;
};
constexpr size_t ScreenFontsKept = 4;
thread_local std::array<TScreenFont, ScreenFontsKept> ScreenFonts;
thread_local size_t NextScreenFont = 0;

thread_local int32_t LastAngle = 0;
thread_local double LastSin = 0, LastCos = 1.0;


QString CurFace()
{
    return CurFontIndex >= 0 && CurFontIndex < FontList.size() ? FontList[CurFontIndex] : QString();
}

// Opens the glyph context; a new one holds no font yet.
bool OpenGlyphDC()
{
    if (GlyphDCOpen)
        return false;
    GlyphDCOpen = true;
    GlyphFontMade = false;
    GlyphName.clear();
    GlyphWeight = -1;
    return true;
}

// Outlines of the glyph font read so far: reading one runs the font's hinting program.
thread_local QHash<uint16_t, QPainterPath> OutlineCache;
// Advances of the glyph font read so far: the font engine loads the glyph for each.
thread_local QHash<quint32, double> AdvanceCache;

const QPainterPath& GlyphPath(uint16_t glyph)
{
    auto it = OutlineCache.find(glyph);
    if (it == OutlineCache.end()) {
        if (OutlineCache.size() > 4096)
            OutlineCache.clear();
        it = OutlineCache.insert(glyph, GlyphRaw.pathForGlyph(glyph));
    }
    return *it;
}

// Glyph fonts made before, with what was read of them: texts of a few fonts
// in turn (a legend's symbol texts and their descriptions) made a font, and
// read its glyphs again, at every change.
struct TMadeGlyphFont {
    QString Face;
    int32_t SizeEM = 0, Weight = 0;
    bool Italic = false;
    QRawFont Raw;
    QHash<uint16_t, QPainterPath> Outlines;
    QHash<quint32, double> Advances;
};
constexpr size_t MadeGlyphFontsKept = 8;
thread_local std::vector<TMadeGlyphFont> MadeGlyphFonts;
// The entry the glyph font and its caches came from, -1 when none.
thread_local int MadeGlyphFontInUse = -1;

// What was read of the glyph font goes back to its entry.
void ParkGlyphFont()
{
    if (MadeGlyphFontInUse >= 0 && size_t(MadeGlyphFontInUse) < MadeGlyphFonts.size()) {
        TMadeGlyphFont& f = MadeGlyphFonts[size_t(MadeGlyphFontInUse)];
        f.Outlines = std::move(OutlineCache);
        f.Advances = std::move(AdvanceCache);
    }
    MadeGlyphFontInUse = -1;
    OutlineCache.clear();
    AdvanceCache.clear();
}

void MakeGlyphFont(int32_t charset)
{
    ParkGlyphFont();
    EnsureCurFontMetrics();
    const QString face = CurFace();
    auto made = std::find_if(MadeGlyphFonts.begin(), MadeGlyphFonts.end(), [&face](const TMadeGlyphFont& f) {
        return f.SizeEM == CurFontInfo.SizeEM && f.Weight == GraphFontWeight && f.Italic == GraphFontItalic &&
               f.Face == face;
    });
    if (made == MadeGlyphFonts.end()) {
        if (MadeGlyphFonts.size() >= MadeGlyphFontsKept)
            MadeGlyphFonts.erase(MadeGlyphFonts.begin());
        TMadeGlyphFont f;
        f.Face = face;
        f.SizeEM = CurFontInfo.SizeEM;
        f.Weight = GraphFontWeight;
        f.Italic = GraphFontItalic;
        f.Raw = CreateGraphOutlineFont(face, CurFontInfo.SizeEM, GraphFontWeight, GraphFontItalic);
        MadeGlyphFonts.push_back(std::move(f));
        made = std::prev(MadeGlyphFonts.end());
    }
    GlyphRaw = made->Raw;
    OutlineCache = std::move(made->Outlines);
    AdvanceCache = std::move(made->Advances);
    MadeGlyphFontInUse = int(made - MadeGlyphFonts.begin());
    GlyphFontMade = true;
    GlyphName = CurFace();
    GlyphCharSet = charset;
    GlyphWeight = GraphFontWeight;
    GlyphItalic = GraphFontItalic;
}

bool GlyphFontOutdated()
{
    return !GlyphFontMade || CurFace() != GlyphName || GraphFontWeight != GlyphWeight
        || GraphFontItalic != GlyphItalic;
}

// Advances in design units (the glyph font is at its em size).
double DesignAdvance(quint32 glyph)
{
    auto it = AdvanceCache.constFind(glyph);
    if (it != AdvanceCache.constEnd())
        return *it;
    QPointF a;
    if (!GlyphRaw.advancesForGlyphIndexes(&glyph, &a, 1, QRawFont::UseDesignMetrics))
        a = QPointF();
    AdvanceCache.insert(glyph, a.x());
    return a.x();
}

quint32 GlyphOfChar(QChar c)
{
    quint32 g = 0;
    int n = 1;
    GlyphRaw.glyphIndexesForChars(&c, 1, &g, &n);
    return n == 1 ? g : 0;
}

void Measure()
{
    const double s = GraphFontSize / 72.0 * 254.0 / std::max(1, CurFontInfo.SizeEM);
    const int32_t ascent = Calc::RoundToInt32(GlyphRaw.ascent());
    const int32_t descent = Calc::RoundToInt32(GlyphRaw.descent());
    const int32_t leading = std::max(0, ascent + descent - CurFontInfo.SizeEM);
    FontAscent = Calc::RoundToInt32((ascent + leading) * s) * 256;
    FontDescent = Calc::RoundToInt32(descent * s) * 256;
    SpaceWidth = Calc::RoundToInt32(Calc::RoundToInt32(DesignAdvance(GlyphOfChar(QLatin1Char(' ')))) * s * 256);
    DigitWidth = Calc::RoundToInt32(Calc::RoundToInt32(DesignAdvance(GlyphOfChar(QLatin1Char('8')))) * s * 256);
    const QRectF box = GlyphRaw.boundingRect(GlyphOfChar(QLatin1Char('A')));
    CapHeight = Calc::RoundToInt32(std::ceil(box.height() - 1e-6) * s * 256);
}

// Whether a run needs the shaper; plain runs map one character to one glyph.
bool NeedsShaping(const QChar* c, int n)
{
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if ((u >= 0x0300 && u < 0x0370) || (u >= 0x0590 && u < 0x2000) || (u >= 0xFB00 && u < 0xFF00)
            || c[i].isSurrogate())
            return true;
    }
    return false;
}

// Room for glyph entries: one slot always stays for the end entry.
constexpr int32_t GlyphRoom = PreparedStringSize - 1;

void AddEntry(uint8_t kind, uint16_t glyph, double advance)
{
    if (PreparedCount >= GlyphRoom)
        return;
    CharKinds[size_t(PreparedCount)] = kind;
    GlyphIndices[size_t(PreparedCount)] = glyph;
    // Design units until all runs are in.
    GlyphAdvances[size_t(PreparedCount)] = Calc::RoundToInt32(advance * 64);
    ++PreparedCount;
}

void ShapeRun(const QString& text, int from, int n)
{
    if (n <= 0)
        return;
    const QChar* c = text.constData() + from;
    if (!NeedsShaping(c, n)) {
        std::vector<quint32> glyphs(static_cast<size_t>(n));
        int count = n;
        if (!GlyphRaw.glyphIndexesForChars(c, n, glyphs.data(), &count))
            count = 0;
        count = std::clamp(count, 0, n);
        for (int i = 0; i < count; ++i)
            AddEntry(GlyphKind, uint16_t(glyphs[size_t(i)]), DesignAdvance(glyphs[size_t(i)]));
        return;
    }
    // The shaper may give more glyphs than characters (or fewer); AddEntry bounds them.
    QFont font = CreateGraphFont(CurFace(), CurFontInfo.SizeEM, GraphFontWeight, 0, 0, GraphFontItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(text.mid(from, n), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    std::sort(runs.begin(), runs.end(), [](const QGlyphRun& a, const QGlyphRun& b) {
        return a.boundingRect().left() < b.boundingRect().left();
    });
    const QString family = GlyphRaw.familyName();
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        std::vector<QPointF> advances(size_t(glyphs.size()));
        run.rawFont().advancesForGlyphIndexes(glyphs.constData(), advances.data(), int(glyphs.size()),
                                              QRawFont::UseDesignMetrics);
        // Glyphs of a fallback face have no outline in the glyph font.
        const bool own = run.rawFont().familyName() == family;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            AddEntry(GlyphKind, own ? uint16_t(glyphs[i]) : 0, advances[size_t(i)].x());
    }
}

// Texts of the symbol-encoded Akzidenz Grotesk face on line texts sit in the private-use range.
bool ShiftIntoPrivateUse()
{
    return GraphFontName.contains(QLatin1String("AkzidenzGroteskBQ")) && CurObject.Otp == otLineText;
}

void CacheAngle(int32_t angle)
{
    if (angle == LastAngle)
        return;
    LastAngle = angle;
    const double a = angle / 1800.0 * M_PI;
    LastSin = std::sin(a);
    LastCos = std::cos(a);
}

void AddGlyphPoint(int32_t x, int32_t y)
{
    if (size_t(GlyphCount) >= GlyphPoints.size())
        GlyphPoints.resize(GlyphPoints.size() * 2);
    GlyphPoints[size_t(GlyphCount++)] = TPoint{x, y};
}

// Ends the ring that started at start on its start point.
void CloseGlyphRing(int32_t start)
{
    if (GlyphCount - start < 2)
        return;
    const TPoint first = GlyphPoints[size_t(start)];
    const TPoint last = GlyphPoints[size_t(GlyphCount - 1)];
    if ((first.x & CoordinateMask) != (last.x & CoordinateMask) || (first.y & CoordinateMask) != (last.y & CoordinateMask))
        AddGlyphPoint(first.x & CoordinateMask, first.y & CoordinateMask);
}

// The current font at the size, as the screen's fonts are kept by.
TScreenFontKey CurrentScreenFontKey(int32_t pixelSize)
{
    return TScreenFontKey{CurFontIndex, pixelSize, GraphFontWeight > 550 ? 700 : 400, GraphFontItalic};
}

const QRawFont& ScreenFontFor(int32_t pixelSize)
{
    const TScreenFontKey key = CurrentScreenFontKey(pixelSize);
    std::array<TScreenFont, ScreenFontsKept>& fonts = ScreenFonts;
    for (const TScreenFont& f : fonts)
        if (f.Key == key && f.Font.isValid())
            return f.Font;
    TScreenFont& f = fonts[NextScreenFont++ % ScreenFontsKept];
    QFont font = CreateGraphFont(CurFace(), pixelSize, GraphFontWeight, 0, 0, GraphFontItalic);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    f.Font = QRawFont::fromFont(font);
    f.Key = key;
    return f.Font;
}

// Glyphs larger than this many pixels the painter fills from their outlines
// instead of drawing its glyph images.
constexpr int32_t LargestGlyphImage = 64;

// Outlines of screen fonts' large glyphs, read from faces of their own:
// once a thread's shared face has drawn a glyph image off the pixel grid,
// the outlines read through it stand up to a 64th of a pixel aside, so a
// band's texts would have edges of what its thread drew before.
struct TOutlineFont {
    TScreenFontKey Key;
    QRawFont Font;
    QHash<quint32, QPainterPath> Outlines;
};
thread_local std::array<TOutlineFont, ScreenFontsKept> OutlineFonts;
thread_local size_t NextOutlineFont = 0;

// The outline to fill for a glyph of the screen font of the size, none
// where the painter draws it from its glyph images.
const QPainterPath* LargeGlyphOutline(int32_t pixelSize, uint32_t glyph)
{
    if (pixelSize <= LargestGlyphImage)
        return nullptr;
    const TScreenFontKey key = CurrentScreenFontKey(pixelSize);
    TOutlineFont* font = nullptr;
    for (TOutlineFont& f : OutlineFonts)
        if (f.Key == key && f.Font.isValid())
            font = &f;
    if (!font) {
        font = &OutlineFonts[NextOutlineFont++ % ScreenFontsKept];
        font->Font = CreateGraphOutlineFont(CurFace(), pixelSize, GraphFontWeight, GraphFontItalic);
        font->Key = key;
        font->Outlines.clear();
        if (!font->Font.isValid())
            return nullptr;
    }
    auto it = font->Outlines.find(glyph);
    if (it == font->Outlines.end()) {
        QPainterPath outline = font->Font.pathForGlyph(glyph);
        outline.setFillRule(Qt::WindingFill);
        it = font->Outlines.insert(glyph, outline);
    }
    return &*it;
}

// Outer rings counter-clockwise, holes clockwise. Outline fonts wind every
// outer ring one way and every hole the other, so the largest ring tells
// which way the outer ones run; no ring needs testing against the others.
void OrientGlyphRings()
{
    struct TRing { int32_t start, end; double area; };
    std::vector<TRing> rings;
    int32_t start = 0;
    for (int32_t i = 1; i <= GlyphCount; ++i) {
        if (i < GlyphCount && (GlyphPoints[size_t(i)].y & HoleFlag) == 0)
            continue;
        double a = 0;
        for (int32_t k = start; k < i; ++k) {
            const TPoint p = GlyphPoints[size_t(k)], q = GlyphPoints[size_t(k + 1 < i ? k + 1 : start)];
            a += (double(p.x & CoordinateMask) * (q.y & CoordinateMask) - double(q.x & CoordinateMask) * (p.y & CoordinateMask));
        }
        rings.push_back({start, i, a});
        start = i;
    }
    if (rings.empty())
        return;
    const TRing* largest = &rings[0];
    for (const TRing& r : rings)
        if (std::fabs(r.area) > std::fabs(largest->area))
            largest = &r;
    if (largest->area >= 0)
        return;
    // Reverse every ring, keeping each ring's start (and its hole flag) first.
    for (const TRing& r : rings) {
        const int32_t flags = GlyphPoints[size_t(r.start)].y & HoleFlag;
        GlyphPoints[size_t(r.start)].y &= ~HoleFlag;
        // Curve flags belong to the points between anchors: reversing swaps first and second control points.
        std::reverse(GlyphPoints.begin() + r.start + 1, GlyphPoints.begin() + r.end - 1);
        for (int32_t k = r.start + 1; k < r.end - 1; ++k) {
            TPoint& p = GlyphPoints[size_t(k)];
            const int32_t bez = p.x & (Bez1Flag | Bez2Flag);
            if (bez == Bez1Flag || bez == Bez2Flag)
                p.x ^= Bez1Flag | Bez2Flag;
        }
        GlyphPoints[size_t(r.start)].y |= flags;
    }
}

} // namespace

const QRawFont& GlyphFont() { return GlyphRaw; }

void ReleaseGlyphDC()
{
    if (!GlyphDCOpen)
        return;
    ParkGlyphFont();
    GlyphRaw = QRawFont();
    GlyphFontMade = false;
    GlyphDCOpen = false;
}

void UpdateGlyphFont(bool noMeasure)
{
    const bool opened = OpenGlyphDC();
    if (opened || GlyphFontOutdated())
        MakeGlyphFont(CurFontInfo.Charset);
    TRedrawingFonts& cache = *RedrawFonts.Fonts;
    const int32_t i = cache.AlreadyInArray();
    if (i >= 0) {
        cache.LoadFromArray(i);
        return;
    }
    if (noMeasure)
        return;
    Measure();
    if (CapHeight > 0)
        cache.AddToArray();
}

void PrepareString(const QString& text)
{
    PreparedCount = 0;
    try {
        if (text.isEmpty()) {
            CharKinds[0] = 0;
            GlyphIndices[0] = 0;
            GlyphAdvances[0] = 0;
            return;
        }
        if (GlyphFontOutdated() || !GlyphDCOpen)
            UpdateGlyphFont(true);
        QString s = text;
        if (ShiftIntoPrivateUse())
            for (QChar& c : s)
                c = QChar(ushort(c.unicode() + 0xF000));
        int runStart = 0;
        for (int i = 0; i <= s.size(); ++i) {
            const ushort c = i < s.size() ? s[i].unicode() : 0;
            if (c > 32)
                continue;
            ShapeRun(s, runStart, i - runStart);
            runStart = i + 1;
            if (i < s.size())
                AddEntry(uint8_t(c), 0, 0);
        }
        const double f = GraphFontSize / 72.0 * 254.0 / std::max(1, CurFontInfo.SizeEM) * 256.0;
        for (int32_t k = 0; k < PreparedCount; ++k)
            GlyphAdvances[size_t(k)] = Calc::RoundToInt32(GlyphAdvances[size_t(k)] / 64.0 * f);
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("GraphSys.PrepareString.String: \"") + text + QLatin1Char('"'));
    }
    CharKinds[size_t(PreparedCount)] = 0;
    GlyphIndices[size_t(PreparedCount)] = 0;
    GlyphAdvances[size_t(PreparedCount)] = 0;
}

void GlyphOutlineToPath(int32_t x, int32_t y, int32_t angle, uint16_t glyph)
{
    if (OpenGlyphDC() || GlyphFontOutdated())
        MakeGlyphFont(DefaultCharset);
    CacheAngle(angle);
    GlyphCount = 0;
    const QPainterPath& path = GlyphPath(glyph);
    const double f = GraphFontSize / 72.0 * 254.0 / std::max(1, CurFontInfo.SizeEM) * 256.0;
    auto mx = [&](double v) { return Calc::Wrap32(int64_t(x) + Calc::RoundToInt32(v * f)) & CoordinateMask; };
    auto my = [&](double v) { return Calc::Wrap32(int64_t(y) - Calc::RoundToInt32(v * f)) & CoordinateMask; };
    int32_t ringStart = -1;
    // Raster devices take the outline flattened at a quarter of their pixel:
    // the same pixels for a fraction of the points.
    const double pixelsPerUnit = std::fabs(ZoomX) * f;
    if (IsGdiDevice(OutputDevice) && pixelsPerUnit > 0) {
        const double k = 4 * pixelsPerUnit;
        const QList<QPolygonF> rings = path.toSubpathPolygons(QTransform::fromScale(k, k));
        for (const QPolygonF& ring : rings) {
            if (ring.size() < 3)
                continue;
            const int32_t start = GlyphCount;
            for (qsizetype j = 0; j < ring.size(); ++j) {
                const int32_t px = mx(ring[j].x() / k), py = my(ring[j].y() / k);
                if (j > 0 && GlyphPoints[size_t(GlyphCount - 1)] == TPoint{px, py})
                    continue;
                AddGlyphPoint(px, py | (j == 0 && start > 0 ? HoleFlag : 0));
            }
            CloseGlyphRing(start);
        }
        if (angle != 0)
            Calc::RotatePolyPoints(x, y, GlyphPoints, GlyphPoints, LastSin, LastCos, GlyphCount);
        return;
    }
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (ringStart >= 0)
                CloseGlyphRing(ringStart);
            AddGlyphPoint(mx(e.x), my(e.y) | (ringStart >= 0 ? HoleFlag : 0));
            ringStart = GlyphCount - 1;
            break;
        case QPainterPath::LineToElement:
            AddGlyphPoint(mx(e.x), my(e.y));
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount())
                break;
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            AddGlyphPoint(mx(e.x) | Bez1Flag, my(e.y));
            AddGlyphPoint(mx(c2.x) | Bez2Flag, my(c2.y));
            AddGlyphPoint(mx(end.x), my(end.y));
            i += 2;
            break;
        }
        default:
            break;
        }
    }
    if (ringStart >= 0)
        CloseGlyphRing(ringStart);
    if (angle != 0)
        Calc::RotatePolyPoints(x, y, GlyphPoints, GlyphPoints, LastSin, LastCos, GlyphCount);
}

void DrawGlyph(int32_t x, int32_t y, int32_t angle, uint16_t glyph)
{
    if ((OutputDevice == odScreen || OutputDevice == odBitmap) && !GlyphOutlinesOnly) {
        const double deviceSize = GraphFontSize / 72.0 * 254.0 * ZoomX * 256.0;
        if (FastTextRendering || deviceSize > 5) {
            if (DrawTextFast(x, y, angle, glyph, false))
                return;
            if (!OutputDC)
                return;
            const int32_t pixels = std::abs(Calc::RoundToInt32(GraphFontSize / 72.0 * 254.0 * ZoomY * 256.0));
            const QRawFont& font = ScreenFontFor(std::max(1, pixels));
            const QPointF at(ZoomX * (double(x & CoordinateMask) - OffsetX),
                             ZoomY * (double(y & CoordinateMask) - OffsetY));
            OutputDC->DrawGlyph(font, glyph, at, angle / 10.0, CmykToQRgb(CurColor, false), OutputDevice == odScreen,
                                LargeGlyphOutline(std::max(1, pixels), glyph));
            return;
        }
    }
    if (OutputDevice == odLayoutObjects)
        return;
    GlyphOutlineToPath(x, y, angle, glyph);
    FillPoly(GlyphPoints, GlyphCount, false);
}

void DrawGlyphOutline(int32_t x, int32_t y, int32_t angle, uint16_t glyph, int32_t frameWidth, int32_t frameStyle,
                      bool keyLine)
{
    if (DrawTextFast(x, y, angle, glyph, false))
        return;
    GlyphOutlineToPath(x, y, angle, glyph);
    if (GlyphCount < 3)
        return;
    OrientGlyphRings();
    if (!keyLine) {
        // On the raster devices the glyph's own rendering fills it, as large glyphs are drawn anyway.
        const bool asText = (OutputDevice == odScreen || OutputDevice == odBitmap) && !GlyphOutlinesOnly && OutputDC
                            && GraphFontSize / 72.0 * 254.0 * ZoomX * 256.0 > 5;
        if (asText) {
            const int32_t pixels = std::abs(Calc::RoundToInt32(GraphFontSize / 72.0 * 254.0 * ZoomY * 256.0));
            const QPointF at(ZoomX * (double(x & CoordinateMask) - OffsetX), ZoomY * (double(y & CoordinateMask) - OffsetY));
            OutputDC->DrawGlyph(ScreenFontFor(std::max(1, pixels)), glyph, at, angle / 10.0, CmykToQRgb(CurColor, false),
                                OutputDevice == odScreen, LargeGlyphOutline(std::max(1, pixels), glyph));
        } else {
            FillPoly(GlyphPoints, GlyphCount, false);
        }
    }
    const int32_t style = frameStyle == 1 ? 1 : frameStyle == 2 ? 4 : 0;
    auto clean = [](TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; };
    // The outline is stroked twice as wide, so that frameWidth shows outside the glyph.
    int32_t ringStart = 0;
    while (ringStart < GlyphCount) {
        int32_t ringEnd = ringStart + 1;
        while (ringEnd < GlyphCount && (GlyphPoints[size_t(ringEnd)].y & HoleFlag) == 0)
            ++ringEnd;
        PathClear();
        PathMoveTo(TPoint{GlyphPoints[size_t(ringStart)].x, GlyphPoints[size_t(ringStart)].y & ~HoleFlag});
        for (int32_t i = ringStart + 1; i < ringEnd; ++i) {
            const TPoint p = GlyphPoints[size_t(i)];
            if (p == PathPoints[size_t(PathCount - 1)])
                continue;
            PathLineTo(p);
            const bool anchor = (p.x & (Bez1Flag | Bez2Flag)) == 0;
            if (!anchor || i + 1 >= ringEnd || PathCount < 2)
                continue;
            const TPoint prev = clean(PathPoints[size_t(PathCount - 2)]), here = clean(p),
                         next = clean(GlyphPoints[size_t(i + 1)]);
            if (Calc::GetDotProduct(prev, here, here, next) < 0 && Calc::GetCrossProduct(prev, here, here, next) > 0) {
                DrawPath(2 * frameWidth, style);
                PathClear();
                PathMoveTo(p);
            }
        }
        const TPoint first = TPoint{GlyphPoints[size_t(ringStart)].x, GlyphPoints[size_t(ringStart)].y & ~HoleFlag};
        if (!(PathPoints[size_t(PathCount - 1)] == first))
            PathLineTo(first);
        if (ringStart + 1 < ringEnd) {
            const TPoint second = GlyphPoints[size_t(ringStart + 1)];
            PathLineTo(second);
            if ((second.x & Bez1Flag) != 0)
                for (int32_t k = ringStart + 2; k <= ringStart + 3 && k < ringEnd; ++k)
                    PathLineTo(GlyphPoints[size_t(k)]);
        }
        DrawPath(2 * frameWidth, style);
        ringStart = ringEnd;
    }
    PathClear();
}

bool DrawTextFast(int32_t x, int32_t y, int32_t angle, uint16_t /*glyph*/, bool flush)
{
    if (!FastTextRendering || OutputDevice != odScreen)
        return false;
    try {
        TZelkObject& bars = TextBarObject;
        if (!flush) {
            const int32_t y0 = Calc::RoundToInt32(ZoomY * (double(y) - OffsetY));
            const int32_t y1 = Calc::RoundToInt32(ZoomY * (double(y) + CapHeight - OffsetY));
            const int32_t h = std::abs(y1 - y0);
            if (h < 1)
                return true;
            if (h >= 4)
                return false;
            EnsurePolyCapacity(bars.Poly, bars.nItem + 4);
            TDPoly corners = {TPoint{x, y}, TPoint{x + GlyphAdvance, y}, TPoint{x + GlyphAdvance, y + FontAscent},
                              TPoint{x, y + FontAscent}};
            if (angle != 0) {
                const double a = angle / 1800.0 * M_PI;
                Calc::RotatePolyPoints(x, y, corners, corners, std::sin(a), std::cos(a), 4);
            }
            for (const TPoint& c : corners)
                bars.Poly[bars.nItem++] = c;
            return true;
        }
        if (bars.nItem < 4)
            return false;
        auto mid = [](TPoint a, TPoint b) {
            return TPoint{int32_t((int64_t(a.x) + b.x) / 2) & CoordinateMask,
                          int32_t((int64_t(a.y) + b.y) / 2) & CoordinateMask};
        };
        const uint32_t n = bars.nItem / 4;
        PathClear();
        for (uint32_t k = 0; k < n; ++k) {
            const TPoint* b = &bars.Poly[size_t(4 * k)];
            if (k == 0)
                PathMoveTo(mid(b[0], b[3]));
            if (k + 1 == n)
                PathLineTo(mid(b[1], b[2]));
            else if (k > 0)
                PathLineTo(mid(b[0], b[2]));
        }
        bars.nItem = 0;
        DrawPath(Calc::RoundToInt32(FontAscent / 256.0), 0);
        PathClear();
        return true;
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("GraphSys.DrawTextFast"));
        return false;
    }
}

}
