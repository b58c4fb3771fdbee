// LineTextObjects.cpp — layout of line texts along their line, their
// drawing, the text tool's cursor in them and their straight form for exports.
#include "render/LineTextObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "settings/Settings.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "render/GlyphText.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace GraphSys;
using namespace Texts;

namespace LineTexts {

// Sets a text glyph by glyph along the first ring of a line, and uses the same walk to draw, place
// the caret, find a clicked position or measure the text's ends. PrepareTextSymbol and
// PrepareString come first, then CalcLineTextLayout gives the start and spacing, and
// LineTextEngine steps LineSys along CurObject. Text distances are in 1/256 of the walk's length
// unit, and WalkTo converts them. Symbol, glyph, caret and walk state is shared through globals,
// so each call overwrites what the last one left.
thread_local constinit const TLTextSym* LTextSym = nullptr;
thread_local constinit TPoint TextStartPoint, TextMidPoint, TextEndPoint;

namespace {

int32_t Round(double v) { return Calc::RoundToInt32(v); }
// 1800 / pi: a right angle, pi / 2, becomes 900.
constexpr double TenthDegreesPerRadian = 572.9577951308232;

TLTextSym MakeLineTextSym()
{
    TLTextSym t;
    // Fields not set below stay zero, which means no frame, no slant and no extra character
    // spacing.
    std::memset(&t, 0, sizeof t);
    t.Size = sizeof(TLTextSym);
    t.Otp = stLineTextSym;
    TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
    t.FontSize = 120;
    t.Weight = 400;
    t.WordSpace = 100;
    return t;
}

const TLTextSym SubstituteLineTextSym = MakeLineTextSym();
// CurSymbol is pointed at this, so it must outlive the call that sets it; each thread fills its
// own.
thread_local TRenderSymbol SubstituteLineTextRender;

// The division drops the fraction: x = 700 walks to distance 2.
void WalkTo(int32_t x) { LineSys::WalkToDistance(x / 256, true); }

// A point's place along the line compared with the clicked one's: true when before it.
bool Before(int32_t segment, double parameter, int32_t clickSegment, double clickParameter)
{
    // The segment decides first: place 0.9 on segment 2 comes before 0.1 on segment 3.
    return segment < clickSegment || (segment == clickSegment && parameter < clickParameter);
}

} // namespace

void PrepareLineTextSymbol(const TBaseSym* Record)
{
    // The size must match exactly, since the whole record is read through LTextSym. Anything else,
    // null included, gets the substitute symbol and the colour for invalid symbols.
    if (Record && Record->Otp == stLineTextSym && Record->Size == int32_t(sizeof(TLTextSym))) {
        LTextSym = static_cast<const TLTextSym*>(Record);
    } else {
        LTextSym = &SubstituteLineTextSym;
        SubstituteLineTextRender.Otp = stLineTextSym;
        SubstituteLineTextRender.Record = &SubstituteLineTextSym;
        CurSymbol = &SubstituteLineTextRender;
        UseSubstituteColor(GraphSys::InvalidSymbolColor);
    }
    const TLTextSym& t = *LTextSym;
    TextAlignment = t.Alignment;
    LoadText(ShortStringToText(t.FontName, 32), t.FontSize, t.Weight, t.CharSpace, t.WordSpace, 0, t.Italic != 0);
}

int32_t CalcLineTextLayout(int32_t Length, int32_t& Start, int32_t& Offset)
{
    // The engine adds JustifyExtra to every advance, so a value from an earlier justified text
    // must not remain.
    JustifyExtra = 0;
    const int32_t h = GetHorizontalAlignment(LTextSym->Alignment);
    int64_t sum = 0, rest = Length;
    int32_t n = 0;
    for (int32_t i = 0; CharKinds[size_t(i)] != 0; ++i) {
        const uint8_t k = CharKinds[size_t(i)];
        if (k == 32) {
            sum += WordSpacing;
            ++n;
        } else if (k == GlyphKind) {
            // Character spacing counts only between entries, so a last glyph ends flush with the
            // line's end. Three glyphs of 200 with spacing 20 sum to 220 + 220 + 200 = 640.
            sum += GlyphAdvances[size_t(i)] + (CharKinds[size_t(i + 1)] != 0 ? CharSpacing : 0);
            ++n;
        }
        // A text that does not fit keeps the room left before its first entry that does not.
        if (h != 3 && sum > Length)
            break;
        rest = Length - sum;
    }
    // With Length 1000 and sum 640, rest is 360: h = 1 starts at 180, h = 2 at 360, the others at
    // 0.
    Start = h == 1 ? int32_t(rest / 2) : h == 2 ? int32_t(rest) : 0;
    // The rest is shared among the n - 1 gaps: 360 over three glyphs gives 180 each. A justified
    // text longer than the line has a negative rest and is squeezed. The test for n also prevents
    // a division by zero.
    if (h == 3)
        JustifyExtra = n >= 2 ? int32_t(rest / (n - 1)) : 0;
    Offset = CalcStartY();
    return Offset;
}

void LocateOnLine(const TZelkObject& Object, const TPoint& P, int32_t& SegmentIndex, double& SegmentParameter)
{
    SegmentIndex = 0;
    SegmentParameter = 0;
    const TDPoly& poly = Object.Poly;
    int32_t n = int32_t(Object.nItem);
    // HoleFlag marks the first point of a further ring, so the search ends before it.
    for (int32_t k = 1; k < n; ++k)
        if (poly[size_t(k)].y & HoleFlag) {
            n = k;
            break;
        }
    const double px = P.x & CoordinateMask, py = P.y & CoordinateMask;
    double best = INFINITY;
    auto consider = [&](double ax, double ay, double bx, double by, int32_t segment, double t0, double t1) {
        const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        // Projects the point on the chord and clamps it to the ends. For (0,0)-(100,0) and the
        // point (30,40), t = 3000 / 10000 = 0.3 and d = 40. Coinciding ends have l2 = 0 and take t
        // = 0.
        const double t = l2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0) : 0;
        const double d = std::hypot(ax + t * dx - px, ay + t * dy - py);
        // Strictly less, so the earliest of equally near places wins. The shared end point of a
        // closed line thus gives segment 0, parameter 0.
        if (d < best) {
            best = d;
            SegmentIndex = segment;
            SegmentParameter = t0 + t * (t1 - t0);
        }
    };
    auto at = [&](int32_t i) { return TPoint{poly[size_t(i)].x & CoordinateMask, poly[size_t(i)].y & CoordinateMask}; };
    int32_t i = 0;
    while (i + 1 < n) {
        // A control point without its full set of following points is handled as a straight step,
        // which keeps the reads inside the ring.
        if ((poly[size_t(i + 1)].x & Bez1Flag) && i + 3 < n) {
            // Curves by a chain of chords.
            const TPoint a = at(i), b = at(i + 1), c = at(i + 2), e = at(i + 3);
            constexpr int Steps = 16;
            double lx = a.x, ly = a.y;
            for (int s = 1; s <= Steps; ++s) {
                const double t = double(s) / Steps, u = 1 - t;
                const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * e.x;
                const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * e.y;
                // The chord's range turns its t back into the curve's parameter: the middle of the
                // fifth chord gives 0.25 + 0.5 / 16 = 0.28125. The segment stays i, the curve's
                // first vertex.
                consider(lx, ly, x, y, i, double(s - 1) / Steps, t);
                lx = x;
                ly = y;
            }
            i += 3;
        } else {
            const TPoint a = at(i), b = at(i + 1);
            consider(a.x, a.y, b.x, b.y, i, 0, 1);
            ++i;
        }
    }
}

void LineTextEngine(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode)
{
    PrepareTextSymbol(D, Object);
    PrepareString(Text);
    TextBarObject.nItem = 0;
    const TLTextSym& ts = *LTextSym;
    // PrepareTextSymbol may have changed the colour, so the early returns also go through
    // RestoreTextColor.
    if (HiddenUnsymbolised(D, Object))
        return RestoreTextColor();
    // Only drawing depends on the colour pass; caret and measuring modes must run in any pass.
    if (Mode == tmDraw && ActColor != ts.FontColor && !(ts.FrMode != 0 && ActColor == ts.FrColor) && !UseFallbackColor)
        return RestoreTextColor();
    // The walk and the point search below use CurObject, so another object's data replaces what it
    // held.
    if (&Object != &CurObject)
        CurObject.CopyFrom(Object);
    LineSys::DrawObj = &CurObject;
    LineSys::StartWalkAlongObject(true);
    const int32_t L = LineSys::FirstRingLength;
    if (CurObject.nItem < 2 || L <= 0)
        return RestoreTextColor();
    const bool picking = Mode == tmCursorAtPoint || Mode == tmCursorFromObject;
    int32_t clickSegment = 0;
    double clickParameter = 0;
    if (picking) {
        LocateOnLine(CurObject, TextClickPoint, clickSegment, clickParameter);
        CaretPos = 0;
    }
    // Entries are tested in order, so CaretPos ends up after the last one whose middle lies before
    // the click. This moves the walk, so callers must walk on to their own place afterwards.
    auto test = [&](int32_t at, int32_t i) {
        WalkTo(at);
        int32_t segment;
        double parameter;
        LocateOnLine(CurObject, LineSys::WalkPoint, segment, parameter);
        if (Before(segment, parameter, clickSegment, clickParameter))
            CaretPos = i + 1;
    };
    auto caretHere = [] {
        CaretX = LineSys::WalkPoint.x;
        CaretY = LineSys::WalkPoint.y;
        LineSys::GetWalkDirection();
        TextSin = LineSys::WalkSin;
        TextCos = LineSys::WalkCos;
    };
    // In 64 bits, because a length of 10,000,000 already gives 2,560,000,000, beyond int32_t. The
    // layout gets the value capped at INT32_MAX.
    const int64_t end = int64_t(L) * 256;
    int32_t x = 0, offset = 0;
    CalcLineTextLayout(int32_t(std::min<int64_t>(end, INT32_MAX)), x, offset);
    WalkTo(x);
    // All three get the start point, so a text without glyphs still leaves usable values.
    TextStartPoint = TextMidPoint = TextEndPoint = LineSys::WalkPoint;
    const bool keyLine = D.ViewKeyLine();
    int32_t lastAngle = 0;
    TPoint lastStart = LineSys::WalkPoint;
    int32_t i = 0;
    // A glyph is set if it starts before the line's end, even when it reaches past it; later ones
    // are left out.
    for (; CharKinds[size_t(i)] != 0 && x < end; ++i) {
        if (Mode == tmMeasure && i == CaretPos)
            caretHere();
        const uint8_t k = CharKinds[size_t(i)];
        GlyphAdvance = GlyphAdvances[size_t(i)] + CharSpacing;
        if (k == 32) {
            if (picking)
                test(x + (WordSpacing + JustifyExtra) / 2, i);
            x += WordSpacing + JustifyExtra;
            WalkTo(x);
            continue;
        }
        if (k != GlyphKind)
            continue;
        // Must be taken before test() moves the walk to the middle of the glyph.
        const TPoint S = LineSys::WalkPoint;
        const int32_t advance = GlyphAdvances[size_t(i)];
        if (picking)
            test(x + advance / 2, i);
        x += advance;
        WalkTo(x);
        const TPoint E = LineSys::WalkPoint;
        if (Mode == tmDraw) {
            // The glyph is turned along the chord from its start to its end, while the baseline
            // offset below is square to the walk's direction at its end. With that direction along
            // x, an offset of 100 gives dx = 0, dy = 100.
            const int32_t angle = Round(Calc::GetLineAngle(S, E) * TenthDegreesPerRadian);
            LineSys::GetWalkDirection();
            const double s = LineSys::WalkSin, c = LineSys::WalkCos;
            const int32_t dx = Round(-offset * s), dy = Round(offset * c);
            const TPoint origin{S.x + dx, S.y + dy};
            const uint16_t g = GlyphIndices[size_t(i)];
            lastAngle = angle;
            lastStart = origin;
            if (keyLine) {
                DrawGlyphOutline(origin.x, origin.y, angle, g, 1, 0, true);
            } else {
                // Fill and frame are tested separately, so both are drawn in one pass when their
                // colours are equal.
                if (ActColor == ts.FontColor || UseFallbackColor)
                    DrawGlyph(origin.x, origin.y, angle, g);
                if (ActColor == ts.FrColor && ts.FrMode == 1) {
                    // The shadow's offset is turned about the glyph's start by the glyph's own
                    // angle, so it keeps its side relative to the letter along a bending line.
                    const double a = angle * M_PI / 1800.0;
                    TextSin = std::sin(a);
                    TextCos = std::cos(a);
                    TPoint shadow;
                    Calc::RotatePoint(S.x, S.y,
                                      TPoint{Calc::Wrap32(int64_t(S.x) + ts.FrOfX * 256),
                                             Calc::Wrap32(int64_t(S.y) + ts.FrOfY * 256)},
                                      shadow, TextSin, TextCos);
                    DrawGlyph(Calc::Wrap32(int64_t(shadow.x) + dx), Calc::Wrap32(int64_t(shadow.y) + dy), angle, g);
                }
                if (ActColor == ts.FrColor && ts.FrMode == 2)
                    DrawGlyphOutline(origin.x, origin.y, angle, g, ts.FrWidth, ts.GetFrLineStyle(), false);
            }
        }
        // Overwritten until the middle: with a text size of 5, the last update comes at i = 2.
        if (2 * i < Text.size())
            TextMidPoint = E;
        // Taken before the spacing is added, so the end point is that of the glyph itself.
        TextEndPoint = E;
        // A distance along the line: damaged spacings stop at the range's end.
        x = int32_t(std::clamp<int64_t>(int64_t(x) + CharSpacing + JustifyExtra, INT32_MIN, INT32_MAX));
        WalkTo(x);
    }
    // Covers a caret behind the last entry reached, which the loop does not visit.
    if (Mode == tmMeasure && CaretPos == i)
        caretHere();
    DrawTextFast(lastStart.x, lastStart.y, lastAngle, 0, true);
    RestoreTextColor();
}

bool LineTextTooLong(TRenderDocument& D, TZelkObject& Object, const QString& Text)
{
    PrepareTextSymbol(D, Object);
    PrepareString(Text);
    bool tooLong = false;
    if (!HiddenUnsymbolised(D, Object)) {
        if (&Object != &CurObject)
            CurObject.CopyFrom(Object);
        LineSys::DrawObj = &CurObject;
        LineSys::StartWalkAlongObject(true);
        const int64_t end = int64_t(LineSys::FirstRingLength) * 256;
        int64_t sum = 0;
        int32_t i = 0;
        // Stops at the first entry that reaches the end. With end 1000 and advances of 400 the
        // sums are 400, 800, 1200: a fourth glyph makes the text too long, but three do not, as
        // the third still starts on the line.
        for (; CharKinds[size_t(i)] != 0 && sum < end; ++i) {
            if (CharKinds[size_t(i)] == 32)
                sum += WordSpacing + JustifyExtra;
            else if (CharKinds[size_t(i)] == GlyphKind)
                sum += GlyphAdvances[size_t(i)] + CharSpacing + JustifyExtra;
        }
        tooLong = CharKinds[size_t(i)] != 0 && sum > end;
    }
    RestoreTextColor();
    return tooLong;
}

void SplitLineTextObject(TRenderDocument& D, const Texts::TPieceCallback& Callback)
{
    PieceCallback = Callback;
    if (LMain.nItem < 1)
        return;
    // The line's own ends serve if the engine returns before it walks; otherwise it replaces them
    // with the text's ends.
    TextStartPoint = LMain.Poly[0];
    TextEndPoint = LMain.Poly[LMain.nItem - 1];
    LineTextEngine(D, LMain, LMain.Text, tmSplit);
    PieceText = LMain.Text;
    // LMain itself is changed and stays so after the call. Its angle, in tenths of a degree,
    // follows the straight line from the text's start to its end.
    LMain.Otp = otUnformattedText;
    LMain.Ang = int16_t(Round(Calc::GetLineAngle(TextStartPoint, TextEndPoint) * TenthDegreesPerRadian));
    if (PieceCallback)
        PieceCallback(LMain);
    PieceCallback = nullptr;
}

void SelectTooShortLineTexts() {}

} // namespace LineTexts

void DrawLineTextObject(TRenderDocument& D)
{
    // Leaves out text whose height falls below a zoom-dependent limit, only on screen and with
    // fast rendering on. Other devices get every text, and a record that fails the size test goes
    // on to the engine.
    if (FastTextRendering && OutputDevice == odScreen && CurObject.Sym > 0 && CurSymbol && CurSymbol->Record) {
        const TBaseSym* rec = static_cast<const TBaseSym*>(CurSymbol->Record);
        if (rec->Otp == stLineTextSym && rec->Size == int32_t(sizeof(TLTextSym))) {
            const int32_t h = Mm2Zelk(static_cast<const TLTextSym*>(rec)->FontSize / 10.0 * 0.376);
            if (h < int32_t(std::nearbyint(MonitorScalingFactor / ZoomX)))
                return;
        }
    }
    LineTexts::LineTextEngine(D, CurObject, CurObject.Text, Texts::tmDraw);
}
