// AreaStructures.cpp — laying out, testing and drawing the structure
// elements of one area piece.
#include "render/AreaStructures.h"

#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "platform/PlatformAbort.h"
#include "render/AreaPatterns.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "document/WorkState.h"

using namespace GraphSys;

namespace AreaStructures {

namespace {

// Lays out a symbol's structure elements on a turned grid over one area piece and draws those
// wanted. DrawStructureClipped sets the clip where the symbol asks for one and calls
// DrawStructure, which measures the elements, fits the grid to the piece, limits its cost and
// visits the cells row by row; DrawStructureElements then draws the elements of the current
// colour, testing them against the whole outline of CurObject where the mode requires it. Grid
// positions count from the map origin, so separate pieces and raster bands agree on them.
// CurObject, ActColor, OutputDevice and the zoom must be set beforehand, and a TWorkBudget can cap
// the work of several calls together.
constexpr int32_t Mask = CoordinateMask;
constexpr int32_t MaxBlockUnits = 32768;
// Grid cells of one structure piece, and the work of their inside tests (outline edges looked at).
constexpr double MaxStructureCells = 4e6;
// Work is grid cells times element tests times outline points, so a long outline lowers the number
// of cells allowed.
constexpr double MaxStructureWork = 1e8;
// The work left of the budget in force; below 0 when none stands.
thread_local double WorkLeft = -1;

int32_t Round(double v) { return Calc::RoundToInt32(v); }

// Spacing of the elements on the device: the larger grid step, shared among the elements.
double DeviceSpacing(int32_t width, int32_t height, int32_t count) {
    // The count is shared over two dimensions, hence the square root. For a 100 x 50 grid at zoom
    // 0.001 the larger step is 25.6; with 4 elements the spacing becomes 12.8.
    double s = std::max(width * 256.0 * std::fabs(ZoomX), std::fabs(height * 256.0 * ZoomY));
    if (count > 1)
        s /= std::sqrt(double(count));
    return s;
}

double MinimumScreenSpacing() { return AntiAlias ? 6 : 3; }

// The remainder in C++ takes the sign of v, which would give a negative table index: -3 % 82 is
// -3, and this returns 79.
int64_t PositiveMod(int64_t v, int64_t m) {
    const int64_t r = v % m;
    return r < 0 ? r + m : r;
}

// The table value for the shift along x (forX) or y at a nominal grid position.
double RawShift(int64_t x, int64_t y, int32_t width, int32_t height, int32_t a, int32_t b, bool forX) {
    // Keep the cell indexes positive; 1,024,000,000 is a multiple of 2,560.
    if (x < int64_t(width) * 256)
        x += 1024000000;
    if (y < int64_t(height) * 256)
        y += 1024000000;
    // The table is read in steps of 2,560, a tenth of a millimetre. On a 100 x 100 grid, x = 25600
    // and y = 51200 give diagonal 30; the x shift then reads row 30, column 20, and the y shift
    // row 30, column 10. The two axes swap a and b, so the table needs at least max(a, b) rows and
    // columns.
    const int64_t diagonal = (x + y) / 2560;
    const int64_t row = PositiveMod(diagonal, forX ? a : b);
    const int64_t col = forX ? PositiveMod(y / 2560, b) : PositiveMod(x / 2560, a);
    return JitterTable[row][col] / 100.0;
}

// The corrections of one axis against the neighbour before (lower) and after
// (higher) the element; largerAfter picks the larger of the raw value and 0.5
// when the element's own shift is the larger one.
double CorrectAgainstNeighbours(double d, double v, double limit, double before, double after, bool largerAfter) {
    // In d, 0.5 means no shift; the result is centred on 0. With d 0.1, v 1, limit 0.4 and before
    // 0.95, the shift of -0.4 is beyond k = 0.2 and the gap 0.15 is below the limit. The element's
    // own shift is the smaller one, so d becomes 0.3 and the result is -0.2.
    const double k = limit / 2;
    if ((d - 0.5) * v < -k && limit > d + 1 - before)
        d = std::fabs(d - 0.5) <= std::fabs(before - 0.5) ? 0.5 - k : std::min(before, 0.5);
    if ((d - 0.5) * v > k && limit > after + 1 - d) {
        if (std::fabs(d - 0.5) <= std::fabs(after - 0.5))
            d = 0.5 + k;
        else
            d = largerAfter ? std::max(after, 0.5) : std::min(after, 0.5);
    }
    return d - 0.5;
}

// Sums are made in 64 bits, because a position near the edge of the 32-bit range plus the reach
// would overflow.
bool BoxTouchesView(int32_t x, int32_t y, int64_t reach) {
    return int64_t(x) + reach >= ViewRect.x1 && int64_t(x) - reach <= ViewRect.x2 && int64_t(y) + reach >= ViewRect.y1 &&
           int64_t(y) - reach <= ViewRect.y2;
}

// The test uses the object's complete outline, not the piece being drawn. An element near a split
// line thus gets the same answer from both pieces.
bool InsideCurrentArea(int64_t x, int64_t y) {
    const TPoint p{int32_t(x) & Mask, int32_t(y) & Mask};
    return AreaCalc::IsPointInsideArea(p, CurObject.Poly, 0, int32_t(CurObject.nItem));
}

// The element point keeps its flag bits, which are joined on with an or; x and y must therefore
// arrive with those bits clear. At scale 1 nothing is rounded.
TPoint Offset(int32_t x, int32_t y, const TPoint& c, double scale) {
    // Sums wrap rather than overflow: damaged element coordinates may lie anywhere.
    auto add = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
    if (scale == 1)
        return TPoint{add(x, c.x & Mask) | (c.x & FlagByteMask), add(y, c.y & Mask) | (c.y & FlagByteMask)};
    const int32_t px = Calc::RoundToCoordinate(x + (c.x & Mask) * scale);
    const int32_t py = Calc::RoundToCoordinate(y + (c.y & Mask) * scale);
    return TPoint{px | (c.x & FlagByteMask), py | (c.y & FlagByteMask)};
}

} // namespace

// Budgets nest: each starts with the full amount and puts the outer remainder back at its end, so
// work done under an inner one is not charged to the outer. The counter is per thread, so the
// object must be destroyed on the thread that made it.
TWorkBudget::TWorkBudget() : Outer(WorkLeft) { WorkLeft = MaxStructureWork; }

TWorkBudget::~TWorkBudget() { WorkLeft = Outer; }

// DataSize counts units of 8 bytes: a value of 10 needs 80 bytes after AreaEltStart. The product
// is made in 64 bits so that a damaged size cannot wrap and pass.
bool StructureBlockUsable(const TAreaSym& a) {
    return a.DataSize <= MaxBlockUnits && int64_t(a.Size) >= AreaEltStart + 8 * int64_t(a.DataSize);
}

void MeasureStructureElements(const TAreaSym& a, TStructElements& e) {
    // Clearing e first means an unusable block leaves Count at 0, which the callers take as
    // nothing to draw.
    e = TStructElements();
    if (!StructureBlockUsable(a))
        return;
    int64_t sumX = 0, sumY = 0, points = 0;
    try {
        TOSym walk;
        walk.Data = const_cast<TAreaSym*>(&a);
        walk.FirstSymElt();
        while (walk.NextSymElt()) {
            // This check has to come before the element's points are read. A cut-off element ends
            // the walk, but those before it remain usable.
            if (!walk.CurrentEltFits())
                break;
            const TSymElt& h = *walk.SymElt;
            TStructElement el;
            el.Type = h.stType;
            el.Flags = h.stFlags;
            el.Color = h.stColor;
            el.LineWidth = h.stLineWidth;
            el.Diameter = h.stDiameter;
            el.Points.resize(size_t(h.stnPoly));
            for (int i = 0; i < h.stnPoly; ++i) {
                const TPoint p = h.Coord(i);
                el.Points[size_t(i)] = p;
                const int32_t px = p.x & Mask, py = p.y & Mask;
                sumX += px;
                sumY += py;
                ++points;
                // R is the farthest reach from the cell's origin, not from the elements' centre,
                // in units of 0.01 mm. A circle centred at 300, 400 with diameter 100 and line
                // width 20 gives 500 + 60 = 560.
                const int32_t dist = Round(std::hypot(double(px), double(py)) / 256);
                int32_t reach = dist;
                switch (h.stType) {
                case seLine: reach += h.stLineWidth / 2; break;
                case seCircle: reach += (h.stDiameter + h.stLineWidth) / 2; break;
                case seDot: reach += h.stDiameter / 2; break;
                default: break;
                }
                e.R = std::max(e.R, reach);
            }
            e.Elements.push_back(std::move(el));
            ++e.Count;
        }
    } catch (const std::exception&) {
        // what was measured so far stands
    }
    if (points > 0) {
        // The centre is the mean of all points of all elements, so an element with many points
        // pulls it towards itself.
        e.CentreX = int32_t(sumX / points) & Mask;
        e.CentreY = int32_t(sumY / points) & Mask;
    }
}

bool StructureUsesColor(const TAreaSym& a, int32_t colour) {
    if (!StructureBlockUsable(a))
        return false;
    TOSym walk;
    walk.Data = const_cast<TAreaSym*>(&a);
    walk.FirstSymElt();
    while (walk.NextSymElt()) {
        // Elements before a damaged one still count, since a match returns at once; the damaged
        // one itself ends the search with false.
        if (!walk.CurrentEltFits())
            return false;
        if (walk.SymElt->stColor == colour)
            return true;
    }
    return false;
}

// The shift depends only on the nominal position and the symbol's values. That lets a cell work
// out its neighbours' raw shifts without storing them, and makes pieces and bands agree. dx and dy
// come back as shares to be multiplied by the variation and the cell size.
void IrregularOffset(int32_t x, int32_t y, int32_t mode, int32_t width, int32_t height, double limitX,
                     double limitY, int32_t varX, int32_t varY, double& dx, double& dy) {
    // A height of 1203 leaves 3 and takes 82; 150 leaves 50 and takes 97. All raw shifts in a call
    // must share a and b, otherwise the neighbours' predicted shifts would not be the ones they
    // get.
    const int32_t a = std::abs(height % 100) <= 5 ? 82 : 97;
    const int32_t b = std::abs(width % 100) <= 5 ? 87 : 92;
    const int64_t w = int64_t(width) * 256, h = int64_t(height) * 256;
    auto rawX = [&](int64_t px, int64_t py) { return RawShift(px, py, width, height, a, b, true); };
    auto rawY = [&](int64_t px, int64_t py) { return RawShift(px, py, width, height, a, b, false); };
    const double vx = varX / 100.0, vy = varY / 100.0;

    dx = 0;
    // A limit of zero or less means the elements have no room in the cell, so that axis stays
    // unshifted.
    if (limitX > 0)
        dx = CorrectAgainstNeighbours(rawX(x, y), vx, limitX, rawX(x - w, y), rawX(x + w, y), true);
    dy = 0;
    if (limitY > 0) {
        if (mode == smOffsetRows) {
            // Of the two elements of the row below, the one shifted higher lies
            // nearer; of the row above, the one shifted lower.
            const double below = std::max(rawY(x - w / 2, y - h), rawY(x + w / 2, y - h));
            const double above = std::min(rawY(x - w / 2, y + h), rawY(x + w / 2, y + h));
            dy = CorrectAgainstNeighbours(rawY(x, y), vy, limitY, below, above, false);
        } else {
            dy = CorrectAgainstNeighbours(rawY(x, y), vy, limitY, rawY(x, y - h), rawY(x, y + h), true);
        }
    }
    // The combined shift may not leave a circle set by both limits, and is halved until it fits.
    // With both limits 0.2 and variations of 100 the bound is 0.02: shifts of 0.3 give 0.18, then
    // 0.045, then 0.01125, which passes after two halvings. After ten the shift is dropped, which
    // also ends the loop if the sums are never within the bound.
    const double lx = mode == smOffsetRows ? limitX / 4 : limitX / 2, ly = limitY / 2;
    const double bound = lx * lx + ly * ly;
    for (int round = 0;; ++round) {
        const double sx = dx * vx, sy = dy * vy;
        if (sx * sx + sy * sy <= bound)
            break;
        if (round == 10) {
            dx = dy = 0;
            break;
        }
        dx /= 2;
        dy /= 2;
    }
}

int32_t ThinStructuresOnScreen(const TAreaSym& a, int32_t structDraw) {
    if (a.StructWidth <= 0 || a.StructHeight <= 0)
        return structDraw;
    TStructElements e;
    MeasureStructureElements(a, e);
    if (e.Count < 1)
        return structDraw;
    const double spacing = DeviceSpacing(a.StructWidth, a.StructHeight, e.Count);
    // Elements closer than 10 device units with antialiasing, or 5 without, are drawn clipped
    // instead of being tested singly. This sets in before the spacing of 6 or 3 at which
    // DrawStructure starts to thin them out.
    if (spacing <= 0 || MinimumScreenSpacing() / spacing > 0.6)
        return sdClipped;
    return structDraw;
}

bool StructElementInside(int32_t x, int32_t y, const TStructElement& el, int32_t structDraw) {
    if (el.Type == seCircle || el.Type == seDot) {
        if (el.Points.empty())
            return structDraw == sdCompletelyInside;
        const int64_t px = int64_t(x) + (el.Points[0].x & Mask), py = int64_t(y) + (el.Points[0].y & Mask);
        if (structDraw == sdCentreInside)
            return InsideCurrentArea(px, py);
        // The radius runs to the outer edge of the line: diameter 100 and line width 20 give 60
        // units, or 15360 coordinate steps. The rim is sampled every 30 degrees.
        const double r = (el.Type == seCircle ? (el.Diameter + el.LineWidth) / 2.0 : el.Diameter / 2.0) * 256;
        const double c30 = std::cos(M_PI / 6) * r, s30 = 0.5 * r;
        const double rim[12][2] = {{r, 0},       {-r, 0},      {0, r},        {0, -r},       {c30, s30},   {-c30, s30},
                                   {c30, -s30},  {-c30, -s30}, {s30, c30},    {-s30, c30},   {s30, -c30},  {-s30, -c30}};
        if (structDraw == sdCompletelyInside) {
            if (!InsideCurrentArea(px, py))
                return false;
            for (const auto& d : rim)
                if (!InsideCurrentArea(px + int64_t(std::nearbyint(d[0])), py + int64_t(std::nearbyint(d[1]))))
                    return false;
            return true;
        }
        for (const auto& d : rim)
            if (InsideCurrentArea(px + int64_t(std::nearbyint(d[0])), py + int64_t(std::nearbyint(d[1]))))
                return true;
        return false;
    }
    switch (structDraw) {
    case sdCompletelyInside:
        for (const TPoint& c : el.Points)
            if (!InsideCurrentArea(int64_t(x) + (c.x & Mask), int64_t(y) + (c.y & Mask)))
                return false;
        return true;
    case sdCentreInside: {
        if (el.Points.empty())
            return InsideCurrentArea(x, y);
        // The centre here is the middle of the bounding box, not the mean of the points: x values
        // 0, 0 and 300 give 150, not 100.
        int32_t x1 = el.Points[0].x & Mask, x2 = x1, y1 = el.Points[0].y & Mask, y2 = y1;
        for (const TPoint& c : el.Points) {
            x1 = std::min(x1, c.x & Mask);
            x2 = std::max(x2, c.x & Mask);
            y1 = std::min(y1, c.y & Mask);
            y2 = std::max(y2, c.y & Mask);
        }
        return InsideCurrentArea(int64_t(x) + (int64_t(x1) + x2) / 2, int64_t(y) + (int64_t(y1) + y2) / 2);
    }
    default:
        for (const TPoint& c : el.Points)
            if (InsideCurrentArea(int64_t(x) + (c.x & Mask), int64_t(y) + (c.y & Mask)))
                return true;
        return false;
    }
}

void DrawStructureElements(int32_t x, int32_t y, const TStructElements& e, int32_t structDraw, double scale) {
    for (const TStructElement& el : e.Elements) {
        // Other colours are left for their own pass, so a structure in several colours needs one
        // call per colour.
        if (el.Color != ActColor)
            continue;
        // Modes outside this range skip the inside test.
        if (structDraw >= sdCompletelyInside && structDraw <= sdPartiallyInside &&
            !StructElementInside(x, y, el, structDraw))
            continue;
        const int32_t n = int32_t(el.Points.size());
        switch (el.Type) {
        case seLine:
        case seArea:
            if (n < (el.Type == seLine ? 2 : 3))
                continue;
            PathClear();
            for (const TPoint& c : el.Points)
                PathLineTo(Offset(x, y, c, scale));
            if (el.Type == seLine)
                DrawPath(Round(el.LineWidth * scale), el.Flags);
            else
                FillPath(false);
            break;
        case seCircle:
        case seDot:
            if (n < 1)
                continue;
            PathMoveTo(Offset(x, y, el.Points[0], scale));
            if (el.Type == seCircle)
                DrawCircle(Round(el.LineWidth * scale), Round(el.Diameter * scale));
            else
                DrawDot(Round(el.Diameter * scale));
            break;
        default:
            continue;
        }
        // Skipped elements leave the loop body by continue, so only those really drawn are
        // counted.
        if (OutputDevice == odCountSymbolElements)
            ++SymbolElementCount;
    }
}

void DrawStructure(const TAreaSym& a, int32_t structDraw, const TDPoly& points, int32_t count) {
    if (count < 1 || !StructureBlockUsable(a))
        return;
    int32_t W = a.StructWidth, H = a.StructHeight;
    if (W <= 0 || H <= 0)
        return;
    TStructElements e;
    MeasureStructureElements(a, e);
    if (e.Count == 0)
        return;
    // PostScript stamps a regular clipped structure as a pattern procedure.
    const bool psPattern = OutputDevice == odPostScript && structDraw == sdClipped && !a.IsStructIrregular();
    // The copy must be taken before the elements are turned below: the pattern procedure is
    // stamped in a frame that already includes the object's angle, which would otherwise be
    // applied twice.
    TStructElements unturned;
    if (psPattern)
        unturned = e;
    double scale = 1;
    const bool screen = OutputDevice == odScreen;
    if (screen) {
        // Dense structures: fewer, larger elements.
        const double spacing = DeviceSpacing(W, H, e.Count);
        const double minimum = MinimumScreenSpacing();
        // At spacing 2 with a minimum of 6, elements and grid both grow threefold. The grid grows
        // by whole steps only, so at scale 1.4 the elements grow and the grid stays.
        if (spacing > 0 && spacing < minimum) {
            // Bounded so that spacing and sizes stay far from overflow at any zoom.
            scale = std::min(minimum / spacing, 65536.0);
            const int32_t k = std::max(1, Round(scale));
            W *= k;
            H *= k;
        }
    }
    // The object's angle turns the elements about their centre.
    if (CurObject.Ang != 0) {
        // Turning about the centre leaves CentreX and CentreY valid for the test on object devices
        // further down.
        const double r = CurObject.Ang / 1800.0 * M_PI;
        const double sn = std::sin(r), cs = std::cos(r);
        for (TStructElement& el : e.Elements)
            for (TPoint& p : el.Points)
                Calc::RotatePoint(e.CentreX, e.CentreY, p, p, sn, cs);
    }
    // The grid turns by both angles, the elements only by the object's own.
    const int32_t gridAngle = CurObject.Ang + a.StructAngle;
    LRect box;
    LRectFromPoints(box, points, uint32_t(count));
    box = LRect{box.x1 & Mask, box.y1 & Mask, box.x2 & Mask, box.y2 & Mask};
    // On the screen only the visible part is laid out. The grid keeps its origin, so scrolling
    // does not move the elements.
    if (screen) {
        if (!LRectsIntersect(box, ViewRect))
            return;
        LRectIntersection(box, box, ViewRect);
    }
    const LRect unturnedBox = box;
    // The box is taken into the grid's own frame, where rows and columns run along the axes. The
    // unturned box is kept for cutting it with a band.
    LRectRotateByAngle(box, gridAngle);
    const double R = e.R;
    int64_t firstRow, lastRow, firstCol, lastCol;
    auto grid = [&] {
        // R widens the range so that elements reaching in from cells outside are kept. With y from
        // 1000 to 2000 units, R 50 and H 300, the rows run from 3 to 7.
        firstRow = int64_t(std::floor((box.y1 / 256 - R) / H));
        lastRow = int64_t(std::ceil((box.y2 / 256 + R) / H));
        firstCol = int64_t(std::floor((box.x1 / 256 - R) / W));
        lastCol = int64_t(std::ceil((box.x2 / 256 + R) / W));
    };
    grid();
    if (psPattern) {
        AreaPatterns::WriteStructurePattern(a, unturned, firstRow, lastRow, firstCol, lastCol, W, H);
        return;
    }
    // A damaged size (0.01 mm cells over metres) would lay out billions of
    // cells; past the budget the grid is spread, as dense screen structures are.
    // Each cell may test its origin and every element point (a circle's rim
    // at twelve) against the whole outline.
    double tests = 1;
    for (const TStructElement& el : e.Elements)
        tests += el.Type == seCircle || el.Type == seDot ? 13 : double(el.Points.size());
    const double cost = std::max(16.0, double(CurObject.nItem)) * tests;
    const double left = WorkLeft >= 0 ? WorkLeft : MaxStructureWork;
    // An outline of 1000 points and a single circle cost 14 x 1000 per cell, which allows about
    // 7142 cells. A grid of 100000 cells then gets k = 4 on both axes and falls to roughly 6250.
    // If not even one cell is affordable, nothing is drawn.
    const double budget = std::min(MaxStructureCells, left / cost);
    if (budget < 1)
        return;
    double cells = double(lastRow - firstRow + 1) * double(lastCol - firstCol + 1);
    if (cells > budget) {
        const double k = std::ceil(std::sqrt(cells / budget));
        W = int32_t(std::min(W * k, double(INT32_MAX)));
        H = int32_t(std::min(H * k, double(INT32_MAX)));
        // The ranges must be computed again, as they were counted with the old W and H.
        grid();
        cells = double(lastRow - firstRow + 1) * double(lastCol - firstCol + 1);
    }
    // The whole grid is charged before any band narrows it. Bands that start with the same budget
    // therefore spread the grid alike and fit together.
    if (WorkLeft >= 0)
        WorkLeft = std::max(0.0, WorkLeft - cells * cost);

    const bool irregular = a.IsStructIrregular();
    // The limit is the share of a cell left free for shifting: W 400, R 100 and a minimum distance
    // of 50 give 0.375. In offset rows the nearest element is one cell up and half a cell aside, a
    // distance of sqrt(1.25) cells if they are square.
    const double limitX = 1 - (a.StructIrregularMinDist + 2 * R) / W;
    const double limitY = a.StructMode == smOffsetRows ? 1 - (a.StructIrregularMinDist + 2 * R) / (H * std::sqrt(1.25))
                                                      : 1 - (a.StructIrregularMinDist + 2 * R) / H;
    const bool shifted = irregular && ((a.StructIrregularVarX > 0 && limitX > 0) || (a.StructIrregularVarY > 0 && limitY > 0));
    const bool clipped = structDraw == sdClipped;
    const bool objectDevice = OutputDevice == odGraphicObjects || OutputDevice == odLayoutObjects ||
                              OutputDevice == odImageObjects;
    const bool counting = OutputDevice == odCountPaths || OutputDevice == odCountSymbolElements;
    const double ga = gridAngle / 1800.0 * M_PI;
    const double sn = std::sin(ga), cs = std::cos(ga);
    const int64_t reach = int64_t(std::ceil(R * 256 * std::max(1.0, scale)));

    // A band lays out the same grid and visits only the cells whose elements
    // can reach its rows: a few cells more each way for the elements' reach
    // and their irregular shifts.
    LRect band{};
    const bool inBand = screen && BandMapRect(band);
    if (inBand) {
        LRect part;
        if (!LRectsIntersect(unturnedBox, band)) {
            // A band that misses the piece gets an empty row range, so the loops below do nothing.
            lastRow = firstRow - 1;
        } else {
            LRectIntersection(part, unturnedBox, band);
            LRectRotateByAngle(part, gridAngle);
            const double s = std::max(1.0, scale);
            const int64_t moreRows = 2 + int64_t(std::ceil(R * s / H + std::fabs(a.StructIrregularVarY) / 100.0 * 2));
            const int64_t moreCols = 2 + int64_t(std::ceil(R * s / W + std::fabs(a.StructIrregularVarX) / 100.0 * 2));
            // Only the range shrinks; row and column numbers stay those of the full grid.
            // Renumbering would change which rows are offset and which shifts the elements get.
            firstRow = std::max(firstRow, int64_t(std::floor((part.y1 / 256 - R) / H)) - moreRows);
            lastRow = std::min(lastRow, int64_t(std::ceil((part.y2 / 256 + R) / H)) + moreRows);
            firstCol = std::max(firstCol, int64_t(std::floor((part.x1 / 256 - R) / W)) - moreCols);
            lastCol = std::min(lastCol, int64_t(std::ceil((part.x2 / 256 + R) / W)) + moreCols);
        }
    }
    const auto touchesBand = [&band](int32_t x, int32_t y, int64_t reach) {
        return int64_t(x) + reach >= band.x1 && int64_t(x) - reach <= band.x2 && int64_t(y) + reach >= band.y1 &&
               int64_t(y) - reach <= band.y2;
    };

    for (int64_t row = firstRow; row <= lastRow; ++row) {
        for (int64_t col = firstCol; col <= lastCol; ++col) {
            int64_t x = col * W * 256;
            // Half a cell is 128 steps per unit. The bit test also finds negative odd rows, where
            // a remainder would be -1.
            if (a.StructMode == smOffsetRows && (row & 1) != 0)
                x -= int64_t(W) * 128;
            int64_t y = row * H * 256;
            if (shifted) {
                double dx, dy;
                // The nominal position goes in before the shift is added. With variation 20, dx
                // 0.25 and W 400, x moves by 20 units, or 5120 steps.
                IrregularOffset(int32_t(x), int32_t(y), a.StructMode, W, H, limitX, limitY, a.StructIrregularVarX,
                                a.StructIrregularVarY, dx, dy);
                x = (x + Round(a.StructIrregularVarX / 100.0 * dx * W * 256)) & Mask;
                y = (y + Round(a.StructIrregularVarY / 100.0 * dy * H * 256)) & Mask;
            }
            TPoint p{int32_t(x), int32_t(y)};
            if (gridAngle != 0)
                Calc::RotatePoint(0, 0, p, p, sn, cs);
            // The position must lose its flag bits here, because the elements' own flags are
            // joined to it when they are drawn.
            p.x &= Mask;
            p.y &= Mask;
            const bool meetsView = BoxTouchesView(p.x, p.y, reach) && (!inBand || touchesBand(p.x, p.y, reach));
            bool draw;
            // On object devices a cell whose element centre lies inside the area is kept even
            // outside the view, so the result does not stop at the window. For a regular clipped
            // structure that is the only test; the others also keep cells that meet the view.
            if (objectDevice)
                draw = ((irregular || !clipped) && meetsView) ||
                       InsideCurrentArea(int64_t(p.x) + e.CentreX, int64_t(p.y) + e.CentreY);
            else if (counting)
                draw = true;
            else
                draw = meetsView;
            if (draw)
                DrawStructureElements(p.x, p.y, e, structDraw, scale);
        }
        // The input is looked at on the window's thread only; bands see UserAbort.
        if (screen && !InRasterBand())
            Platform::TUserAbortWatch::Poll();
        // Stopping is checked after each row, so the rest of the current row is still drawn.
        if (UserAbort)
            return;
    }
}

bool DrawStructureClipped(const TAreaSym& a, const TDPoly& points, int32_t count) {
    if (!a.IsStructDrawClip()) {
        DrawStructure(a, a.StructDraw, points, count);
        return true;
    }
    // The clip is the piece, while the inside tests use the whole object. A result of 0 goes back
    // as false, for the caller to split the piece; 1 means the clip is set, and EndClip must
    // follow however early DrawStructure returns. Any other result draws nothing and counts as
    // done.
    PathClear();
    for (int32_t i = 0; i < count; ++i)
        PathLineTo(points[size_t(i)]);
    switch (ClipToPath()) {
    case 0: return false;
    case 1:
        DrawStructure(a, a.StructDraw, points, count);
        EndClip();
        return true;
    default: return true;
    }
}

}
