// SymbolsAlongLines.cpp — placing the symbols of a line symbol with the line
// walk, decreasing ones included, and drawing their elements.
#include "render/SymbolsAlongLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/GeoBuffers.h"
#include "geometry/LineSys.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/MainLine.h"
#include "render/Redraw.h"
#include "symbols/Config.h"

using namespace GraphSys;
namespace LS = LineSys;

namespace SymbolsAlongLines {

// Scale of the place being drawn, read by the element helpers below. Both drawing passes set it
// back to 1 before they end, so later element drawing on this thread starts at full size.
thread_local constinit double SymbolScale = 1;

namespace {

// Element units (8 bytes) one line's symbols may go through in a pass. A
// damaged record (thousands of symbols per repeat, blocks of thousands of
// elements) would otherwise draw for hours; real symbols stay far below it.
constexpr int64_t MaxElementUnitsPerLine = 1000000;
thread_local int64_t UnitsLeft = MaxElementUnitsPerLine;

int32_t Round(double v) { return Calc::RoundToInt32(v); }

const TLineSym& Sym() { return *LineObjects::CurLineSym; }

// A block of the record, cut to what the record really holds.
struct TBlock {
    const uint8_t* Data = nullptr;
    int32_t Size = 0;   // 8-byte units
};

// Group offsets count 8-byte units from the end of the fixed TLineSym part, and the arithmetic is
// 64-bit so that large offsets cannot wrap. With 80 bytes after that part, a group at offset 4
// claiming 10 units has room for (80 - 32) / 8 = 6 and is cut to 6.
TBlock BlockOf(int group) {
    const TLineSym& s = Sym();
    const int64_t offset = int64_t(sizeof(TLineSym)) + 8 * int64_t(s.GroupOffset(group));
    const int64_t room = (int64_t(s.Size) - offset) / 8;
    if (room <= 0)
        return {};
    return TBlock{s.Bytes() + offset, int32_t(std::min<int64_t>(room, s.GroupSize(group)))};
}

void Draw(int group, bool scaleSizes, bool scaleWidths) {
    const TBlock b = BlockOf(group);
    DrawSymbolElements(b.Data, b.Size, scaleSizes, scaleWidths);
}

// y is scaled in every case and x only on request, so an area whose widths are not scaled gets
// shorter but stays as wide.
TPoint Placed(const TPoint& origin, TPoint v, bool scaleX) {
    const int32_t x = scaleX ? ScaleSymbolCoordinate(v.x) : v.x;
    // Sums wrap rather than overflow: damaged element coordinates may lie anywhere.
    return TPoint{int32_t(uint32_t(origin.x) + uint32_t(x)), int32_t(uint32_t(origin.y) + uint32_t(ScaleSymbolCoordinate(v.y)))};
}

int32_t ScaledWidth(int32_t width, bool scale) { return scale ? Round(width * SymbolScale) : width; }

int32_t ScaledDiameter(int32_t diameter, bool scale) {
    return scale && SymbolScale != 1 ? Round(diameter * SymbolScale) : diameter;
}

// Acts on the path as built so far, so it belongs after the last point is added and before the
// path is drawn.
void Turn(const TPoint& origin) { RotatePathSinCos(origin.x, origin.y, LS::WalkSin, LS::WalkCos); }

// The caller has checked that the header and its stnPoly points lie within the block. The points
// are read through the record itself, as they follow the header there; e is a copy of the header.
void DrawElement(const TSymElt& e, const uint8_t* record, const TPoint& origin, bool scaleSizes, bool scaleWidths) {
    const auto& head = *reinterpret_cast<const TSymElt*>(record);
    switch (e.stType) {
    case seLine:
        if (e.stnPoly < 2)
            return;
        PathClear();
        for (int i = 0; i < e.stnPoly; ++i)
            PathLineTo(Placed(origin, head.Coord(i), true));
        Turn(origin);
        DrawPath(ScaledWidth(e.stLineWidth, scaleWidths), int32_t(e.stFlags));
        return;
    case seArea:
        if (e.stnPoly < 3)
            return;
        PathClear();
        for (int i = 0; i < e.stnPoly; ++i)
            PathLineTo(Placed(origin, head.Coord(i), scaleWidths));
        Turn(origin);
        FillPath(false);
        return;
    case seCircle:
    case seDot:
        if (e.stnPoly < 1)
            return;
        PathMoveTo(Placed(origin, head.Coord(0), true));
        Turn(origin);
        if (e.stType == seCircle)
            DrawCircle(ScaledWidth(e.stLineWidth, scaleWidths), ScaledDiameter(e.stDiameter, scaleSizes));
        else
            DrawDot(ScaledDiameter(e.stDiameter, scaleSizes));
        return;
    default:
        return;
    }
}

// Whether any element of the groups is of the colour being drawn; the walk is
// left out in the other passes, where it would draw and count nothing.
bool GroupsUseActColor(std::initializer_list<int> groups) {
    for (int group : groups) {
        if (!Sym().GroupInUse(group))
            continue;
        const TBlock b = BlockOf(group);
        for (int32_t offset = 0; offset + 2 <= b.Size;) {
            TSymElt e;
            std::memcpy(&e, b.Data + 8 * size_t(offset), sizeof e);
            // A broken element ends the search of its own group only; the groups after it are
            // still looked at.
            if (e.stnPoly < 0 || offset + e.stnPoly + 2 > b.Size)
                break;
            if (e.stColor == ActColor)
                return true;
            offset += e.stnPoly + 2;
        }
    }
    return false;
}

void DrawAt(int64_t distance, int group, bool scaleWidths) {
    --UnitsLeft;   // each place costs a walk, drawn or not
    // The elements take their origin and rotation from the walk's state, so the walk is moved
    // first, then its direction is taken, then the group is drawn.
    MainLine::MoveWalkTo(int32_t(std::clamp<int64_t>(distance, INT32_MIN, INT32_MAX)));
    LS::GetWalkDirection();
    Draw(group, true, scaleWidths);
}

} // namespace

int32_t ScaleSymbolCoordinate(int32_t v) {
    if (SymbolScale == 1)
        return v;
    // The low byte is carried over unscaled, and the mask keeps it out of the multiplication.
    return Calc::RoundToCoordinate((v & CoordinateMask) * SymbolScale) | (v & 0xFF);
}

void DrawSymbolElements(const uint8_t* block, int32_t size, bool scaleSizes, bool scaleWidths) {
    if (!block || UnitsLeft <= 0)
        return;
    // The whole block is paid for in advance, an empty one costing 1. A block begun with little
    // left is still drawn to its end, and the next call returns at once.
    UnitsLeft -= std::max(size, 1);
    if (OutputDevice == odCountPaths)
        return;
    const TPoint origin{LS::WalkPoint.x & CoordinateMask, LS::WalkPoint.y & CoordinateMask};
    int32_t offset = 0;
    while (offset + 2 <= size) {
        const uint8_t* record = block + 8 * size_t(offset);
        TSymElt e;
        std::memcpy(&e, record, sizeof e);
        // A negative count could move the offset backwards and loop for ever. In a block of 10
        // units, an element of 3 points at offset 0 leads to offset 5; one there claiming 4 points
        // would need 11 units, and drawing stops.
        if (e.stnPoly < 0 || offset + e.stnPoly + 2 > size)
            return;
        if (e.stColor == ActColor) {
            if (OutputDevice == odCountSymbolElements)
                ++SymbolElementCount;
            DrawElement(e, record, origin, scaleSizes, scaleWidths);
        }
        offset += e.stnPoly + 2;
    }
}

void DrawSymbolsAlongLine() {
    const TLineSym& s = Sym();
    if ((s.DecMode != 0 && s.MainLength < 1) || !GroupsUseActColor({lgStart, lgPrimary, lgSecondary, lgEnd}))
        return;
    UnitsLeft = MaxElementUnitsPerLine;
    // a is the share of size lost at the small end, b the same for the spacing (0 when distances
    // stay even), and c the mean repeat length relative to the full one. A DecSymbolSize of 40
    // with decreasing distances gives a = b = 0.6 and c = 0.7.
    const double a = (100 - s.DecSymbolSize) / 100.0;
    const double b = s.DecSymbolDistance ? a : 0;
    const double c = s.DecSymbolDistance ? (s.DecSymbolSize + 100) / 200.0 : 1;
    const bool towardEnd = s.DecMode == 1 || s.DecMode == 2;
    const bool towardStart = s.DecMode == 2 || s.DecMode == 3;
    LS::SplitIntoSegments(0, false);
    while (MainLine::NextSection()) {
        const bool decreasing = (towardEnd && LS::IsLastSegment) || (towardStart && LS::IsFirstSegment);
        double D = 0;
        // D is the full-size spacing. Places lie at (k - b * k * k / 2 / n) * D, which reaches n *
        // (1 - b / 2) * D at k = n, hence the last divisor. With 700 to share, n = 10 and b = 0.6,
        // D is 100: the first step is 97 and the last 43.
        if (decreasing) {
            MainLine::CalcSection(Round(s.MainLength * c), s.MainGap, s.EndLength);
            const int32_t n = LS::RepeatCount;
            if (n > 0)
                D = (double(LS::SectionLength) - LS::StartLength - LS::FirstPartLength - LS::LastPartLength -
                     LS::EndLength - double(n) * s.MainGap) /
                    n / (1 - b / 2);
        } else {
            MainLine::CalcSection(s.MainLength, s.MainGap, s.EndLength);
        }
        // Read only now, since CalcSection works these out anew for each section.
        const int32_t n = LS::RepeatCount;
        const int32_t L = LS::SectionLength;
        const double st = LS::StretchFactor;
        // A section with no room between its start and end lengths is passed over whole, its start
        // and end symbols included.
        if (int64_t(L) - LS::StartLength - LS::EndLength < 1)
            continue;
        // Drawn where the walk stands, without moving it, so this has to come before the repeats
        // move the walk along the section.
        if (LS::IsFirstSegment && s.HasStartSymbol()) {
            LS::GetWalkDirection();
            SymbolScale = 1;
            Draw(lgStart, true, false);
        }
        // A section without repeats that is squeezed to half or less gets its symbols only if it
        // comes within 5 of the maximum segment length.
        if (st > 0.5 || n > 0 || LS::MaxSegmentLength() - 5 < L) {
            const double h = n / 2.0;
            const int32_t halfGap = s.MainGap / 2;
            for (int32_t i = 0; i <= n && UnitsLeft > 0; ++i) {
                int64_t e;   // places of damaged symbols may lie far off the line
                // Must be tested first: a lone segment is both first and last and would otherwise
                // be taken by the next branch. Sizes peak in the middle; with n = 4 and a = 0.6
                // they are 0.4, 0.7, 1, 0.7, 0.4. All decreasing branches divide by n and so
                // require n > 0.
                if (s.DecMode == 2 && LS::nSegments == 1 && n > 0) {
                    const double ends = st * (LS::StartLength + LS::FirstPartLength - LS::LastPartLength - LS::EndLength) / 2;
                    if (2 * i > n) {
                        const double k = i - h;
                        SymbolScale = 1 - a * k * 2 / n;
                        e = int64_t(L / 2) + Round(ends + (k - b * k * k / n) * D + k * s.MainGap);
                    } else {
                        const double k = h - i;
                        SymbolScale = 2 * i < n ? 1 - a * k * 2 / n : 1;
                        e = int64_t(L / 2) - Round(ends + (k - b * k * k / n) * D + k * s.MainGap);
                    }
                } else if (towardStart && LS::IsFirstSegment && n > 0) {
                    const int32_t k = n - i;
                    // Sizes grow toward the section's end: 0.4, 0.55, 0.7, 0.85, 1 for n = 4 and a
                    // = 0.6. The last-segment branch below runs the same series in reverse.
                    SymbolScale = i == n ? 1 : 1 - a * k / n;
                    e = int64_t(L) - Round(st * LS::FirstPartLength + (k - b * k * k / 2 / n) * D) + int64_t(k) * s.MainGap +
                        halfGap;
                } else if (towardEnd && LS::IsLastSegment && n > 0) {
                    SymbolScale = i == 0 ? 1 : 1 - a * i / n;
                    e = Round(st * LS::LastPartLength + (i - b * i * i / 2 / n) * D);
                } else {
                    SymbolScale = 1;
                    // Only the lengths are stretched, not the gaps. Unstretched, with no start
                    // length, a first part of 100, a main length of 400 and a gap of 100, the
                    // places are 150, 650 and so on.
                    e = int64_t(Round(st * (LS::StartLength + LS::FirstPartLength + double(i) * s.MainLength))) +
                        int64_t(i) * s.MainGap + halfGap;
                }
                // The primary symbols are centred on the place: three at distance 100 go to -100,
                // 0 and 100, two to -50 and 50.
                if (s.HasPrimarySymbol())
                    for (int32_t j = 0; j < s.nPrimSym && UnitsLeft > 0; ++j)
                        DrawAt(e + Round((j - (s.nPrimSym - 1) / 2.0) * s.PrimSymDist), lgPrimary, s.DecSymbolWidth);
                // Secondary symbols lie between two places, hence one fewer than the places. With
                // decreasing distances the half step shrinks by the scale of the place before it.
                if (s.HasSecondarySymbol() && i < n) {
                    const double half = st * ((s.MainLength + s.MainGap) / 2);
                    DrawAt(e + Round(s.DecSymbolDistance ? SymbolScale * half : half), lgSecondary, s.DecSymbolWidth);
                }
            }
        }
        if (LS::IsLastSegment && s.HasEndSymbol()) {
            MainLine::MoveWalkTo(L);
            LS::GetWalkDirection();
            SymbolScale = 1;
            Draw(lgEnd, true, false);
        }
    }
    SymbolScale = 1;
}

void DrawCornerSymbols() {
    const TLineSym& s = Sym();
    if (!s.HasCornerSymbol() || !GroupsUseActColor({lgCorner}))
        return;
    UnitsLeft = MaxElementUnitsPerLine;
    for (uint32_t i = 0; i < CurObject.nItem; ++i) {
        LS::GetVertexAngle(i);
        // The miter factor stretches the coordinates only; line widths and diameters keep their
        // size, as Draw is called below with both scale flags false.
        SymbolScale = LS::MiterFactor;
        const TPoint p = CurObject.Poly[i];
        if (!(p.y & CornerFlag))
            continue;
        // No walk leads to a vertex, so the origin is set by hand, without the flag bits the
        // vertex carries.
        LS::WalkPoint = TPoint{p.x & CoordinateMask, p.y & CoordinateMask};
        Draw(lgCorner, false, false);
    }
    SymbolScale = 1;
}

} // namespace SymbolsAlongLines
