// TextObjects.cpp — the text layout engine and the text drawer.
#include "render/TextObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "settings/Settings.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectLayout.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "render/GlyphText.h"
#include "render/GraphSys.h"
#include "render/LineTextObjects.h"
#include "render/PointObjects.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace GraphSys;

namespace Texts {

// Lays out a text in a single walk over its prepared characters and, depending on the mode, draws
// it, measures it, finds the caret or hands out pieces. TextEngine first has PrepareTextSymbol
// choose symbol, font and colour; then a line layout looks ahead to fix where the line starts and
// ends, and the walk moves x and the baseline through it until the next line is due. The results
// pass through these per-thread variables, which describe the text processed last, so a caller
// must read them before another text is laid out. A colour substituted on the way in is put back
// by RestoreTextColor on the way out.
thread_local constinit int32_t CharSpacing = 0, WordSpacing = 0, LineSpacing = 0;
thread_local constinit TPoint TextOrigin;
thread_local constinit double TextSin = 0, TextCos = 1;
thread_local constinit int32_t LineEnd = 0, LineStartX = 0, LastTabPos = 0;
// Space shared out in a justified line: the first is added to a blank in full, the second is
// handed out one unit at a time until it is used up.
thread_local constinit int32_t JustifyExtra = 0, JustifyRemainder = 0;
thread_local constinit int32_t TextMinX = 0, TextMaxX = 0;
// While this is set, CurColor holds a substitute and glyphs are filled whatever ActColor is.
thread_local constinit bool UseFallbackColor = false;
// Set only around CalcTextObjectLayout, so that measuring an object without a usable symbol leaves
// the drawing colour alone.
thread_local constinit bool MeasureOnly = false;
thread_local constinit const TTextSym* TextSym = nullptr;
thread_local constinit int32_t TextAlignment = 0;
// The type of the object being laid out, which need not be the one last drawn.
thread_local int32_t LaidOutType = 0;
// CaretPos is an input when measuring, which turns it into a line and a position, and a result in
// the cursor modes, which turn a point into an index.
thread_local constinit int32_t CaretPos = 0, CaretLine = 0, CaretLineStart = 0, CaretLineEnd = 0, CaretX = 0, CaretY = 0;
thread_local constinit bool CaretFound = false;
thread_local constinit int32_t SelPos = 0, SelLine = 0, SelX = 0, SelY = 0;
thread_local TPoint CursorPoints[8];
thread_local constinit int32_t CursorCount = 0;
thread_local constinit TPoint TextClickPoint;
thread_local TPieceCallback PieceCallback;
thread_local QString PieceText, SourceText;

namespace {

constexpr int32_t Mask = CoordinateMask;

TTextSym MakeTextSym()
{
    TTextSym t;
    // Everything not set below stays zero, which means no tabs, no indents, no frame, no line
    // below and alignment code 0.
    std::memset(&t, 0, sizeof t);
    // Size and type are what PrepareTextSymbol and DrawTextObject check before they read a record
    // as a text symbol, so both must be filled in.
    t.Size = sizeof(TTextSym);
    t.Otp = stTextSym;
    TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
    // Font sizes are in tenths of a point, so this is 12 points.
    t.FontSize = 120;
    t.Weight = 400;
    // Blanks and lines as wide and as far apart as the font makes them.
    t.WordSpace = 100;
    t.LineSpace = 100;
    return t;
}

// Objects whose symbol is missing or damaged are drawn with this one.
const TTextSym SubstituteTextSym = MakeTextSym();
thread_local TRenderSymbol SubstituteTextRender;
thread_local TRenderSymbol DefaultTextRender;

thread_local TCmyk SavedColor{0, 0, 0, 255};
thread_local bool Formatted = false;
// Where the last emitted piece ended in the source text; the next piece never starts before it.
thread_local int32_t PiecePos = 0;

QString SymFontName(const TTextSym& t) { return ShortStringToText(t.FontName, 32); }

// Only the address of the symbol is kept, so it must live at least as long as the render symbol.
// The callers pass static or per-thread symbols.
const TRenderSymbol* UseSymbol(TRenderSymbol& r, const TTextSym& t)
{
    r.SymNum = t.SymNum;
    r.Otp = stTextSym;
    r.Record = &t;
    return &r;
}

// Both limits start at 0 in TextEngine, so the measured range includes the origin even if the
// whole text lies to one side of it.
void Track(int32_t x)
{
    TextMinX = std::min(TextMinX, x);
    TextMaxX = std::max(TextMaxX, x);
}

// The width an entry adds outside of justification.
void AddWidth(int32_t i, int32_t& x)
{
    switch (CharKinds[size_t(i)]) {
    case GlyphKind: x += GlyphAdvances[size_t(i)] + CharSpacing; break;
    case 32: x += WordSpacing; break;
    case 9: x = NextTabStop(x); break;
    default: break;
    }
}

// The sine and cosine must belong to the angle of the object; PrepareTextSymbol computes them for
// TextSin and TextCos.
TPoint Rotated(const TPoint& p, const TPoint& about, double s, double c)
{
    TPoint r;
    Calc::RotatePoint(about.x, about.y, p, r, s, c);
    return r;
}

// The point of the text frame (relative x, baseline y) on the map.
TPoint FramePoint(int32_t x, int32_t y, int32_t angle)
{
    const TPoint p{Calc::Wrap32(int64_t(TextOrigin.x) + x), Calc::Wrap32(int64_t(TextOrigin.y) + y)};
    return angle != 0 ? Rotated(p, TextOrigin, TextSin, TextCos) : p;
}

// The key line view shows the bare outline and ignores colours. Otherwise one glyph may be drawn
// more than once in a pass: as the fill, as a copy shifted by the frame offsets (frame mode 1) or
// as an outline (mode 2). Mode 3 is a rectangle around the whole text and is left to
// FrameRectangle.
void DrawGlyphEntry(TRenderDocument& D, const TZelkObject& o, int32_t i, int32_t x, int32_t d)
{
    const TTextSym& ts = *TextSym;
    const uint16_t g = GlyphIndices[size_t(i)];
    const TPoint at = FramePoint(x, d, o.Ang);
    if (D.ViewKeyLine()) {
        DrawGlyphOutline(at.x, at.y, o.Ang, g, 1, 0, true);
        return;
    }
    if (ActColor == ts.FontColor || UseFallbackColor)
        DrawGlyph(at.x, at.y, o.Ang, g);
    if (ActColor == ts.FrColor && ts.FrMode == 1) {
        const TPoint s = FramePoint(Calc::Wrap32(int64_t(x) + ts.FrOfX * 256), Calc::Wrap32(int64_t(d) + ts.FrOfY * 256), o.Ang);
        DrawGlyph(s.x, s.y, o.Ang, g);
    }
    if (ActColor == ts.FrColor && ts.FrMode == 2)
        DrawGlyphOutline(at.x, at.y, o.Ang, g, ts.FrWidth, ts.GetFrLineStyle(), false);
}

// The end of a piece: before the next CR or end, or right after a tab.
int32_t FindPieceEnd(const QString& text, int32_t from)
{
    int32_t k = from;
    while (k < text.size()) {
        const QChar c = text[k];
        if (c == QLatin1Char('\r'))
            break;
        ++k;
        if (c == QLatin1Char('\t'))
            break;
    }
    return k;
}

// Hands out the next piece in LMain itself, which is overwritten for each piece, so the callback
// has to take what it needs before it returns. An empty line only moves PiecePos on and calls
// nothing.
void EmitTextPiece(const TZelkObject& o, const QString& text, int32_t index, int32_t x, int32_t baseline,
                   bool setX, bool isTab)
{
    int32_t b = std::max(index, PiecePos);
    // A line after a CR is reported with the index of that CR, so the CR and a following LF are
    // stepped over here and stay out of the piece.
    if (b < text.size() && text[b] == QLatin1Char('\r'))
        ++b;
    if (b < text.size() && text[b] == QLatin1Char('\n'))
        ++b;
    const int32_t e = FindPieceEnd(text, b);
    PiecePos = e;
    if (e <= b)
        return;
    const QString piece = text.mid(b, e - b);
    const TPoint p = FramePoint(x, baseline, o.Ang);
    EnsurePolyCapacity(LMain.Poly, 5);
    if (LMain.nItem == 0)
        LMain.nItem = 1;
    const TPoint anchor = LMain.Poly[0];
    LMain.Otp = otUnformattedText;
    LMain.Text = piece;
    // Without setX the pieces that open a line keep the x of the anchor; a piece after a tab needs
    // its own x in either case.
    if (setX || isTab)
        LMain.Poly[0].x = p.x;
    // The first piece keeps the y of the anchor, and a piece after a tab keeps the y set by the
    // piece that opened its line.
    if (!isTab && index > 0)
        LMain.Poly[0].y = p.y;
    PieceText = piece;
    SourceText = text;
    if (PieceCallback)
        PieceCallback(LMain);
    // The x of a tab piece must not carry over, or the next line would start below the tab instead
    // of below the anchor.
    if (isTab && !setX)
        LMain.Poly[0].x = anchor.x;
}

// Takes positions relative to TextOrigin. The path is built level and then turned as a whole about
// the origin.
void LineBelow(int32_t fromX, int32_t toX, int32_t y, int32_t angle)
{
    const TTextSym& ts = *TextSym;
    PathClear();
    PathMoveTo(TPoint{Calc::Wrap32(int64_t(TextOrigin.x) + fromX) & Mask, Calc::Wrap32(int64_t(TextOrigin.y) + y) & Mask});
    PathLineTo(TPoint{Calc::Wrap32(int64_t(TextOrigin.x) + toX) & Mask, Calc::Wrap32(int64_t(TextOrigin.y) + y) & Mask});
    if (angle != 0)
        RotatePath(TextOrigin.x, TextOrigin.y, angle);
    DrawPath(ts.LBWidth, 0);
    PathClear();
}

void FrameRectangle(const TZelkObject& o)
{
    const TTextSym& ts = *TextSym;
    // An unformatted text has its anchor in point 0 and the box in points 1 to 4; the others have
    // the box in points 0 to 3.
    const int32_t first = o.Otp == otUnformattedText ? 1 : 0;
    if (o.nItem < uint32_t(first + 4))
        return;
    const TPoint c = TPoint{o.Poly[0].x & Mask, o.Poly[0].y & Mask};
    double s = 0, k = 1;
    if (o.Ang != 0) {
        const double a = o.Ang * M_PI / 1800.0;
        s = std::sin(a);
        k = std::cos(a);
    }
    LRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t i = first; i < first + 4; ++i) {
        TPoint p = TPoint{o.Poly[size_t(i)].x & Mask, o.Poly[size_t(i)].y & Mask};
        // The corners are turned back to level so that plain minima and maxima give the box; the
        // finished rectangle is turned forward again about the same point.
        if (o.Ang != 0)
            Calc::RotatePointBack(c.x, c.y, p, p, s, k);
        box.x1 = std::min(box.x1, p.x);
        box.y1 = std::min(box.y1, p.y);
        box.x2 = std::max(box.x2, p.x);
        box.y2 = std::max(box.y2, p.y);
    }
    const int32_t left = Calc::Wrap32(int64_t(box.x1) - ts.FrLeft * 256);
    // StoreBox put the bottom FontDescent below the final baseline position and the top FontAscent
    // above the first baseline. Both are undone here, so the margins count from that position and
    // from the top of the capitals.
    const int32_t bottom = Calc::Wrap32(int64_t(box.y1) + FontDescent - ts.FrBottom * 256);
    const int32_t right = Calc::Wrap32(int64_t(box.x2) + ts.FrRight * 256);
    const int32_t top = Calc::Wrap32(int64_t(box.y2) + CapHeight - FontAscent + ts.FrTop * 256);
    PathClear();
    PathMoveTo(TPoint{left, bottom});
    PathLineTo(TPoint{right, bottom});
    PathLineTo(TPoint{right, top});
    PathLineTo(TPoint{left, top});
    PathLineTo(TPoint{left, bottom});
    if (o.Ang != 0)
        RotatePathSinCos(c.x, c.y, s, k);
    FillPath(false);
    PathClear();
}

// Writes the measured box into the object: t is the first baseline and d the lowest position
// reached, both relative to TextOrigin, with y growing upwards.
void StoreBox(TZelkObject& o, int32_t W, int32_t t, int32_t d)
{
    auto clear = [](TPoint& p) { p = TPoint{p.x & Mask, p.y & Mask}; };
    if (Formatted) {
        // Points 2 and 3 are the upper edge, which sets the width and the origin of the text, so
        // only the lower edge follows the height of the text.
        o.Poly[0] = FramePoint(0, d - FontDescent, o.Ang);
        o.Poly[1] = FramePoint(W, d - FontDescent, o.Ang);
        for (int i = 0; i < 4; ++i)
            clear(o.Poly[size_t(i)]);
        return;
    }
    // An anchor alone is enough as input, so room for the four corners has to be made first.
    EnsurePolyCapacity(o.Poly, 5);
    const int32_t bottom = Calc::Wrap32(int64_t(TextOrigin.y) + d - FontDescent);
    const int32_t top = Calc::Wrap32(int64_t(TextOrigin.y) + t + FontAscent);
    const int32_t left = Calc::Wrap32(int64_t(TextOrigin.x) + TextMinX);
    const int32_t right = Calc::Wrap32(int64_t(TextOrigin.x) + TextMaxX);
    o.Poly[1] = TPoint{left, bottom};
    o.Poly[2] = TPoint{right, bottom};
    o.Poly[3] = TPoint{right, top};
    o.Poly[4] = TPoint{left, top};
    if (o.Ang != 0)
        for (int i = 1; i <= 4; ++i)
            o.Poly[size_t(i)] = Rotated(o.Poly[size_t(i)], TextOrigin, TextSin, TextCos);
    o.nItem = std::max<uint32_t>(o.nItem, 5);
    for (int i = 0; i < 5; ++i)
        clear(o.Poly[size_t(i)]);
}

} // namespace

// Overwritten for each thematic, layout or image object, so its contents hold only until the next
// one is prepared.
thread_local TTextSym DefaultTextSym = MakeTextSym();

// Calls must be paired with RestoreTextColor: a second call in between would save the substitute
// as the colour to go back to.
void UseSubstituteColor(const TCmyk& c)
{
    SavedColor = CurColor;
    CurColor = c;
    UseFallbackColor = true;
}

bool HiddenUnsymbolised(const TRenderDocument& D, const TZelkObject& Object)
{
    return Object.Sym == -1 && GetIntField(D.DisplayPar(), QLatin1Char('i'), 0) == 2;
}

// Alignment codes come in groups of four: the position within the group is the horizontal part (0
// left, 1 centred, 2 right, 3 justified) and the group is the vertical part. Code 6 is thus right
// aligned (2) with vertical alignment 1. Codes outside 0 to 11 give 0 for both.
int32_t GetHorizontalAlignment(int32_t Code)
{
    switch (Code) {
    case 1: case 5: case 9: return 1;
    case 2: case 6: case 10: return 2;
    case 3: case 7: case 11: return 3;
    default: return 0;
    }
}

int32_t GetVerticalAlignment(int32_t Code)
{
    if (Code >= 4 && Code <= 7)
        return 1;
    if (Code >= 8 && Code <= 11)
        return 2;
    return 0;
}

void LoadText(const QString& FontName, int32_t Size, int32_t Weight, int32_t CharSpace, int32_t WordSpace,
              int32_t LineSpace, bool Italic)
{
    try {
        SetGraphFont(FontName, Size, Weight, Italic);
        UpdateGlyphFont(false);
        // Character and word spacing are percentages of the width of a blank: with SpaceWidth
        // 2560, a CharSpace of 10 adds 256 to each glyph. The product is taken in 64 bits so that
        // it can't overflow.
        CharSpacing = int32_t(int64_t(CharSpace) * SpaceWidth / 100) & Mask;
        WordSpacing = int32_t(int64_t(WordSpace) * SpaceWidth / 100) & Mask;
        // Tenths of a point become hundredths of a millimetre and then 1/256 of those: size 120 at
        // 100 percent is 423.33 × 256, about 108373 before masking.
        LineSpacing = Calc::RoundToInt32(Size / 720.0 * 2540.0 * LineSpace / 100.0 * 256.0) & Mask;
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("Texts.LoadText.GetAll\nText: \"") + CurObject.Text + QLatin1Char('"'));
    }
}

void RestoreTextColor()
{
    if (UseFallbackColor)
        CurColor = SavedColor;
}

// Chooses the symbol in a fixed order: line texts go to their own module, then comes a valid text
// symbol, then the settings in the object's own string, then the substitute. It also clears
// UseFallbackColor, so a colour substituted earlier must have been restored before.
void PrepareTextSymbol(TRenderDocument& D, const TZelkObject& Object)
{
    CurSymbol = D.GetSymInfo(Object.Sym);
    const TBaseSym* rec = CurSymbol ? static_cast<const TBaseSym*>(CurSymbol->Record) : nullptr;
    UseFallbackColor = false;
    if (Object.Otp == otLineText) {
        LineTexts::PrepareLineTextSymbol(rec);
        return;
    }
    if (rec && rec->Otp == stTextSym && rec->Size == int32_t(sizeof(TTextSym))) {
        TextSym = static_cast<const TTextSym*>(rec);
    } else if (Object.Sym == symThematicObject || Object.Sym == symLayoutObject || Object.Sym == symImageObject) {
        const QString& s = Object.ObjectString;
        // Started afresh so that no setting of the previous object remains. Without a font name
        // the defaults stay, but the colour is still taken from the object.
        DefaultTextSym = MakeTextSym();
        const bool thematic = Object.Sym == symThematicObject;
        // The same letters mean different things in the two kinds of string: "i" is the font name
        // of a thematic object but the italic flag of the others, so each field is chosen by kind.
        const QString face = thematic ? GetStrField(s, QLatin1Char('i')) : GetFirstField(s);
        if (!face.isEmpty()) {
            TextToShortString(DefaultTextSym.FontName, 32, face);
            const double size = GetFloatField(s, QLatin1Char('s'), thematic ? 10 : 12);
            DefaultTextSym.FontSize = int16_t(Calc::RoundToInt32(size * 10));
            DefaultTextSym.Weight = GetBoolField(s, QLatin1Char(thematic ? 'j' : 'b'), false) ? 700 : 400;
            DefaultTextSym.Italic = GetBoolField(s, QLatin1Char(thematic ? 'k' : 'i'), false) ? 1 : 0;
            DefaultTextSym.Alignment = int16_t(GetIntField(s, QLatin1Char(thematic ? 'l' : 'a'), 0));
        }
        UseSubstituteColor(IntAsCmyk(thematic ? Calc::StringToCmyk(GetStrField(s, QLatin1Char('r'))) : Object.Col));
        TextSym = &DefaultTextSym;
        CurSymbol = UseSymbol(DefaultTextRender, DefaultTextSym);
    } else if (MeasureOnly) {
        // Measuring keeps the colours; the box is that of the substitute font.
        TextSym = &SubstituteTextSym;
    } else {
        UseSubstituteColor(GraphSys::InvalidSymbolColor);
        TextSym = &SubstituteTextSym;
        CurSymbol = UseSymbol(SubstituteTextRender, SubstituteTextSym);
    }
    const TTextSym& t = *TextSym;
    TextAlignment = t.Alignment;
    LoadText(SymFontName(t), t.FontSize, t.Weight, t.CharSpace, t.WordSpace, t.LineSpace, t.Italic != 0);
    Formatted = Object.Otp == otFormattedText;
    // Angles are in tenths of a degree, so 900 becomes a quarter turn.
    const double a = Object.Ang * M_PI / 1800.0;
    TextCos = std::cos(a);
    TextSin = std::sin(a);
}

// Baseline of the first line of an unformatted text relative to its anchor. Negative is down:
// alignment 2 puts the top of the capitals at the anchor, alignment 1 their middle.
int32_t CalcStartY()
{
    try {
        switch (GetVerticalAlignment(TextAlignment)) {
        case 1: return -(CapHeight / 2);
        case 2: return -CapHeight;
        default: return 0;
        }
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("Texts.CalcStartY"));
        return 0;
    }
}

// Gives the first stop strictly to the right of X, counted from LineStartX. Beyond the last stop
// the last distance repeats: with stops at 10 and 25, X at 10 goes to 25 and X at 25 goes to 40.
// Without a usable number of stops X comes back unchanged and a tab has no width.
int32_t NextTabStop(int32_t X)
{
    const TTextSym& ts = *TextSym;
    if (ts.nTabs < 1 || ts.nTabs > 32)
        return X;
    auto tab = [&ts](int32_t k) { return int64_t(int32_t(uint32_t(ts.Tabs[k]) << 8) & Mask); };
    int64_t stop = tab(0);
    // At least 256, so that the loop still moves forward and ends if the last stops coincide.
    int64_t step = std::max<int64_t>(stop, 256);
    int32_t k = 0;
    while (X >= stop + LineStartX) {
        if (k + 1 < ts.nTabs) {
            const int64_t next = tab(k + 1);
            step = std::max<int64_t>(next - stop, 256);
            stop = next;
            ++k;
        } else {
            stop += step;
        }
    }
    return int32_t(stop + LineStartX);
}

void LayoutLine(int32_t Start, int32_t& X)
{
    const TTextSym& ts = *TextSym;
    // LineStartX has to be 0 while the widths are summed: the sum then runs from the line's start
    // as the walk later does, and tabs come out equally wide in both.
    LineStartX = JustifyExtra = JustifyRemainder = 0;
    LastTabPos = Start;
    const int32_t h = GetHorizontalAlignment(ts.Alignment);
    // X comes back as the start of the line; the sum runs in x.
    X = h == 0 || h == 3 ? (ts.IndentFirst << 8) & Mask : 0;
    int32_t x = X;
    int32_t i = Start;
    // A line after the first starts on the CR that ended the one before; without this step it
    // would end at once.
    if (CharKinds[size_t(i)] == 13)
        ++i;
    while (CharKinds[size_t(i)] != 13 && CharKinds[size_t(i)] != 0) {
        if (CharKinds[size_t(i)] == 9)
            LastTabPos = i;
        AddWidth(i, x);
        ++i;
    }
    LineEnd = i;
    if (h == 1) {
        X = -(x / 2);
        LineStartX = X;
    } else if (h == 2) {
        X = -x;
        LineStartX = X;
    }
}

// Fills a line of a box word by word, remembering the last blank passed. With glyphs 100 wide,
// blanks 50 and Width 300, "a b cd" overflows at "c": the line ends after the second blank, 50 is
// left over and one blank counts, so justifying widens that blank from 50 to 100 and "b" ends
// exactly at 300.
void LayoutFormattedLine(int32_t Start, bool FirstOfParagraph, int32_t Width, int32_t& X)
{
    const TTextSym& ts = *TextSym;
    LineStartX = JustifyExtra = JustifyRemainder = 0;
    LineEnd = LastTabPos = Start;
    const int32_t h = GetHorizontalAlignment(ts.Alignment);
    X = h == 0 || h == 3 ? ((FirstOfParagraph ? ts.IndentFirst : ts.IndentOther) << 8) & Mask : 0;
    int32_t x = X;
    int32_t i = Start;
    if (CharKinds[size_t(i)] == 13)
        ++i;
    int32_t blanks = 0, candidate = -1, candidateBlanks = 0, candidateRemaining = 0;
    int32_t remaining = Width - x;
    bool ended = false;
    LineEnd = i;
    while (x <= Width) {
        const uint8_t k = CharKinds[size_t(i)];
        if (k == 0 || k == 13) {
            remaining = Width - x;
            ended = true;
            LineEnd = i;
            break;
        }
        if (k == 32) {
            candidate = i;
            // Taken before the blank's own width is added, because a blank at the break hangs
            // beyond the edge and must not shift or stretch the line.
            candidateRemaining = Width - x;
            candidateBlanks = blanks;
            ++blanks;
        }
        if (k == 9)
            LastTabPos = i;
        AddWidth(i, x);
        // Until a blank is met the line may break after any character that fits.
        if (candidate < 0 && x <= Width)
            remaining = Width - x;
        // If the character does not fit, it becomes the first one of the next line.
        LineEnd = x <= Width ? i + 1 : i;
        ++i;
    }
    const bool broken = !ended && x > Width;
    if (broken && candidate > Start) {
        LineEnd = candidate + 1;   // the blank at the break is not counted
        blanks = candidateBlanks;
        remaining = candidateRemaining;
    } else if (broken && candidate < 0) {
        blanks = 0;
    }
    if (!broken && CharKinds[size_t(LineEnd)] == 32)
        ++LineEnd;
    if (h == 1) {
        X = remaining / 2;
        LineStartX = X;
    } else if (h == 2) {
        X = remaining;
        LineStartX = X;
    } else if (h == 3 && (broken || LaidOutType == otLine) && blanks > 0) {
        JustifyExtra = remaining / blanks;
        // The division leaves a remainder: 100 over 3 blanks gives 33 each, and the remainder of 1
        // goes to the first blank that is stretched.
        JustifyRemainder = remaining - JustifyExtra * blanks;
    }
    // Every line takes at least one character, first lines of the text and of
    // paragraphs too, or they would stay empty above a character that is wider
    // than the box.
    const int32_t first = CharKinds[size_t(Start)] == 13 ? Start + 1 : Start;
    const uint8_t k = CharKinds[size_t(first)];
    if (LineEnd <= first && k != 0 && k != 13)
        LineEnd = first + 1;
}

// Runs every mode through the same walk, so drawing, measuring and caret placement agree on
// positions. x and d are relative to TextOrigin and unrotated; points are turned only when they
// are drawn or stored.
void TextEngine(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode, bool SetX)
{
    LaidOutType = Object.Otp;
    PrepareTextSymbol(D, Object);
    PrepareString(Text);
    TextBarObject.nItem = 0;
    PathClear();
    PiecePos = 0;
    if (HiddenUnsymbolised(D, Object)) {
        RestoreTextColor();
        return;
    }
    const TTextSym& ts = *TextSym;
    TextMinX = TextMaxX = 0;
    int32_t x = 0, d = 0, t = 0, W = 0;
    int32_t lineX = 0;
    if (Formatted) {
        if (Object.nItem < 4)
            return RestoreTextColor();
        const TPoint p3{Object.Poly[3].x & Mask, Object.Poly[3].y & Mask};
        TPoint p2{Object.Poly[2].x & Mask, Object.Poly[2].y & Mask};
        // With the upper edge turned level, the distance from point 3 to point 2 is the width
        // available to a line.
        Calc::RotatePointBack(p3.x, p3.y, p2, p2, TextSin, TextCos);
        W = Calc::Wrap32(int64_t(p2.x & Mask) - p3.x);
        TextOrigin = p3;
        LayoutFormattedLine(0, true, W, x);
        // The first baseline lies FontAscent below the upper edge, so tall letters start at the
        // edge.
        d = -FontAscent;
    } else {
        if (Object.nItem < 1)
            return RestoreTextColor();
        TextOrigin = TPoint{Object.Poly[0].x & Mask, Object.Poly[0].y & Mask};
        LayoutLine(0, x);
        d = CalcStartY();
    }
    t = d;
    lineX = x;
    Track(x);

    TPoint click;
    int32_t line = 0;
    switch (Mode) {
    case tmMeasure:
        CaretLine = CaretLineStart = CaretLineEnd = 0;
        CaretX = x;
        CaretY = d;
        break;
    case tmCursorAtPoint:
    case tmCursorOnLine:
    case tmCursorFromObject:
        if (Mode == tmCursorAtPoint) {
            click = TextClickPoint;
            CaretPos = 0;
        } else if (Mode == tmCursorOnLine) {
            // The middle of the present caret serves as the point looked for on line CaretLine,
            // which the caller sets beforehand; this keeps the caret at about the same x from line
            // to line.
            click = TPoint{int32_t((int64_t(CursorPoints[0].x) + CursorPoints[1].x) / 2),
                           int32_t((int64_t(CursorPoints[0].y) + CursorPoints[1].y) / 2)};
            if (CaretLine == 0)
                CaretPos = 0;
        } else {
            click = CaretPos != 0 ? LMain.Poly[2] : LMain.Poly[1];
        }
        click = TPoint{click.x & Mask, click.y & Mask};
        // Turning the point back once lets the walk compare it with level lines.
        if (Object.Ang != 0)
            Calc::RotatePointBack(TextOrigin.x, TextOrigin.y, click, click, TextSin, TextCos);
        CaretFound = false;
        break;
    case tmSplit:
        EmitTextPiece(Object, Text, 0, x, d, SetX, false);
        break;
    default:
        break;
    }

    const bool keyLine = D.ViewKeyLine();
    int32_t i = 0;
    for (;;) {
        // A new line starts before the character at LineEnd is handled. At the end of the text no
        // further line is begun.
        if (i == LineEnd && CharKinds[size_t(i)] != 0) {
            const int32_t spacing = LineSpacing;
            if (Formatted)
                LayoutFormattedLine(i, CharKinds[size_t(i)] == 13, W, x);
            else
                LayoutLine(i, x);
            // A line that took nothing would leave the rest of the text on it.
            if (LineEnd <= i)
                LineEnd = i + 1;
            d -= spacing;
            ++line;
            lineX = x;
            Track(x);
            // The point is below the top of this line, so the caret moves to its start for now.
            // Lower lines and characters further right may still replace it, and the last match
            // counts.
            if (Mode == tmCursorAtPoint && click.y < TextOrigin.y + d + FontAscent) {
                int32_t k = i;
                if (CharKinds[size_t(k)] == 13)
                    ++k;
                if (CharKinds[size_t(k)] == 10)
                    ++k;
                CaretPos = k;
                CaretFound = false;
            } else if (Mode == tmCursorOnLine && line == CaretLine) {
                CaretPos = i;
            } else if (Mode == tmSplit) {
                EmitTextPiece(Object, Text, i, x, d, SetX, false);
            } else if (Mode == tmMeasure && CaretPos == i && CharKinds[size_t(i)] != 13 && !CaretFound) {
                CaretLine = line;
                CaretLineStart = i;
                CaretX = x;
                CaretY = d;
            }
        }
        const uint8_t kind = CharKinds[size_t(i)];
        if (kind == 0)
            break;
        if (Mode == tmSplit && i > 0 && CharKinds[size_t(i - 1)] == 9 && kind != 13 && kind != 10)
            EmitTextPiece(Object, Text, i, x, d, SetX, true);
        const int32_t before = x;
        if (kind == 9) {
            x = NextTabStop(x);
        } else if (kind == 32) {
            x += WordSpacing;
            // Blanks before the last tab stay as they are, since the tab stop would swallow any
            // widening in front of it.
            if (i >= LastTabPos) {
                x += JustifyExtra;
                if (JustifyRemainder > 0) {
                    ++x;
                    --JustifyRemainder;
                }
            }
        } else if (kind == GlyphKind) {
            GlyphAdvance = GlyphAdvances[size_t(i)] + CharSpacing;
            if (Mode == tmDraw)
                DrawGlyphEntry(D, Object, i, x, d);
            x += GlyphAdvances[size_t(i)] + CharSpacing;
        }
        if (Mode == tmMeasure) {
            if (CaretPos == i + 1) {
                CaretLine = line;
                CaretX = x;
                CaretY = d;
            }
            if (line == CaretLine)
                CaretLineEnd = i;
        } else if ((Mode == tmCursorAtPoint || Mode == tmCursorFromObject ||
                    (Mode == tmCursorOnLine && line == CaretLine)) &&
                   kind != 13 && kind != 10) {
            // The caret goes behind a character once the point is past its middle: for one from
            // 100 to 200 that is from 150 on.
            if (click.y < TextOrigin.y + d + FontAscent && click.x >= TextOrigin.x + before + (x - before) / 2) {
                CaretPos = i + 1;
                CaretFound = true;
            }
        }
        Track(x);
        const uint8_t next = CharKinds[size_t(i + 1)];
        // Looks one entry ahead to find the last character of a paragraph; the kinds end with a 0,
        // so the entry after a non-zero one exists.
        if (next == 13 || next == 0) {
            if (ts.LBOn) {
                // Goes down to the middle of the line below, where its path runs. The second step
                // takes the rest of the width, so both together are exactly LBWidth × 256 whatever
                // the mask removes. It happens in every mode, or the measured box and the
                // following baselines would differ from the drawn ones.
                d -= ((ts.LBDist << 8) & Mask) + ((ts.LBWidth << 7) & Mask);
                if (Mode == tmLineBelow && ActColor == ts.LBColor) {
                    // In a box the line spans the full width; under an unformatted text it is only
                    // as long as the text line above it.
                    if (Formatted)
                        LineBelow(0, W, d, Object.Ang);
                    else
                        LineBelow(lineX, x, d, Object.Ang);
                }
                d -= ts.LBWidth * 256 - ((ts.LBWidth << 7) & Mask);
            }
            if (next == 13)
                d -= (ts.ParaSpace << 8) & Mask;
        }
        if (kind == 13)
            DrawTextFast(x, d, Object.Ang, 0, true);
        ++i;
    }

    if (Mode == tmDraw && ActColor == ts.FrColor && ts.FrMode == 3 && !keyLine)
        FrameRectangle(Object);
    // Only now is d the final lower position and the horizontal range complete.
    if (Mode == tmMeasure)
        StoreBox(Object, W, t, d);
    DrawTextFast(x, d, Object.Ang, 0, true);
    RestoreTextColor();
}

// The point symbol is added once, in the drawing mode, and not for line texts or empty texts.
void ProcessTextObject(TRenderDocument& D, TZelkObject& Object, const QString& Text, int32_t Mode, bool SetX)
{
    if (Object.Otp == otLineText)
        LineTexts::LineTextEngine(D, Object, Text, Mode);
    else
        TextEngine(D, Object, Text, Mode, SetX);
    if (Mode == tmDraw && Object.Otp != otLineText && TextSym && TextSym->PointSymOn && !Text.isEmpty())
        DrawTextPointSymbol(D);
}

void CalcTextObjectLayout(TRenderDocument& D, TZelkObject& Object)
{
    if (Object.Otp >= otLineText)
        return;
    MeasureOnly = true;
    try {
        TextEngine(D, Object, Object.Text, tmMeasure, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Texts.CalcTextObjectLayout"), QString::fromUtf8(e.what()));
    }
    // Reached after an exception as well, since it was caught above; otherwise later drawing would
    // skip the substitute colour.
    MeasureOnly = false;
}

void CalcTextObjectLayout(TZelkObject& Object)
{
    if (CurrentRenderDocument)
        CalcTextObjectLayout(*CurrentRenderDocument, Object);
}

void SplitTextObject(TRenderDocument& D, const TPieceCallback& Callback, bool SetX)
{
    // The pieces are written into LMain, so the layout has to read from a copy. This replaces what
    // CurObject held.
    CurObject.CopyFrom(LMain);
    PieceCallback = Callback;
    TextEngine(D, CurObject, CurObject.Text, tmSplit, SetX);
    PieceCallback = nullptr;
}

void SaveTextCursorState()
{
    SelPos = CaretPos;
    SelLine = CaretLine;
    SelX = CaretX;
    SelY = CaretY;
}

// Builds a bare caret of 2 points, a rectangle of 4 for a selection within one line, or an outline
// of 8 across several lines.
void CalcTextCursor(const TZelkObject& Object)
{
    if (CaretPos == SelPos) {
        SelX = CaretX;
        SelY = CaretY;
    }
    // For these types the caret position is used as a map position, without adding TextOrigin, and
    // the stroke is turned about the caret itself.
    if (Object.Otp == otLine || Object.Otp == otLineText) {
        CursorPoints[0] = TPoint{CaretX, CaretY - FontDescent};
        CursorPoints[1] = TPoint{CaretX, CaretY + FontAscent};
        for (int i = 0; i < 2; ++i)
            Calc::RotatePoint(CaretX, CaretY, CursorPoints[i], CursorPoints[i], TextSin, TextCos);
        CursorCount = 2;
        return;
    }
    const int32_t f = CaretY - FontDescent, g = CaretY + FontAscent;
    if (CaretPos == SelPos) {
        CursorPoints[0] = TPoint{CaretX, f};
        CursorPoints[1] = TPoint{CaretX, g};
        CursorCount = 2;
    } else if (SelY == CaretY) {
        CursorPoints[0] = TPoint{CaretX, f};
        CursorPoints[1] = TPoint{CaretX, g};
        CursorPoints[2] = TPoint{SelX, g};
        CursorPoints[3] = TPoint{SelX, f};
        CursorCount = 4;
    } else {
        // The outline runs along the right limit of the text on one side and the left limit on the
        // other, so full lines between the two ends are included. It works whichever end is the
        // upper one.
        CursorPoints[0] = TPoint{CaretX, f};
        CursorPoints[1] = TPoint{CaretX, g};
        CursorPoints[2] = TPoint{TextMaxX, g};
        CursorPoints[3] = TPoint{TextMaxX, SelY + FontAscent};
        CursorPoints[4] = TPoint{SelX, SelY + FontAscent};
        CursorPoints[5] = TPoint{SelX, SelY - FontDescent};
        CursorPoints[6] = TPoint{TextMinX, SelY - FontDescent};
        CursorPoints[7] = TPoint{TextMinX, f};
        CursorCount = 8;
    }
    for (int32_t i = 0; i < CursorCount; ++i) {
        TPoint p{TextOrigin.x + CursorPoints[i].x, TextOrigin.y + CursorPoints[i].y};
        if (Object.Ang != 0)
            p = Rotated(p, TextOrigin, TextSin, TextCos);
        CursorPoints[i] = p;
    }
}

int32_t GetFontCapHeight(const QString& Face, int32_t Size, bool Bold, bool Italic)
{
    const QRawFont raw = CreateGraphRawFont(Face, std::max(1, Calc::RoundToInt32(Size / 72.0 * 254.0)), Bold ? 700 : 400, Italic);
    if (!raw.isValid())
        return 0;
    quint32 g = 0;
    int n = 1;
    const QChar a = QLatin1Char('A');
    raw.glyphIndexesForChars(&a, 1, &g, &n);
    // The small deduction stops a rounding error in the height from adding a whole pixel, as for
    // 30.0000001.
    return int32_t(std::ceil(raw.boundingRect(g).height() - 1e-6));
}

} // namespace Texts

void DrawTextObject(TRenderDocument& D)
{
    using namespace Texts;
    if (FastTextRendering && OutputDevice == odScreen && CurObject.Sym > 0 && CurSymbol && CurSymbol->Record) {
        const TBaseSym* rec = static_cast<const TBaseSym*>(CurSymbol->Record);
        if (rec->Otp == stTextSym && rec->Size == int32_t(sizeof(TTextSym))) {
            const int32_t h = Mm2Zelk(static_cast<const TTextSym*>(rec)->FontSize / 10.0 * 0.376);
            // Calc::RoundToInt32(8192 / Zoom) with the view's Zoom = ZoomX × 8192.
            const int32_t T = Calc::RoundToInt32(MonitorScalingFactor / ZoomX);
            // Small texts on screen are simplified by their height h: with T at 100, a height of
            // 99 draws nothing, 399 only the extent box, and 400 the real text.
            if (h < T)
                return;
            if (h < 4 * T) {
                LRect extent;
                LRectFromPoints(extent, CurObject.Poly, CurObject.nItem);
                DrawObjectExtentBox(extent);
                return;
            }
        }
    }
    ProcessTextObject(D, CurObject, CurObject.Text, tmDraw, false);
    // The line below has a mode of its own, so a second walk draws it without drawing the glyphs
    // again. TextSym is the symbol the first walk chose.
    if (TextSym && TextSym->LBOn)
        ProcessTextObject(D, CurObject, CurObject.Text, tmLineBelow, false);
}

void InstallTextObjectsHooks()
{
    // The hook passes only the object, so the document is the one current when it is called, not
    // when it is installed.
    ObjectLayout::TextObjectLayoutHook = [](TZelkObject& Object) { Texts::CalcTextObjectLayout(Object); };
}
