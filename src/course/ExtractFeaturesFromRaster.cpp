/*
 * Converts between raster pixels and map coordinates, finds the edges of a gray image and follows
 * a chain of set pixels into a line or an area object. EdgeDetection ends by running CleanEdges on
 * its result; TraceVectors then picks a start pixel in such an image, lets FollowPixelRun walk
 * from it and places the pixels on the map through TRasterPosition. Images are vectors of equally
 * long rows, row 0 at the north edge, while map y grows northward, so row offsets change sign. The
 * conversion functions and the image methods report exceptions and return, leaving a default or
 * partial result; TRasterPosition itself lets them pass.
 */
#include "course/ExtractFeaturesFromRaster.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include "coords/Scale.h"
#include "document/ZelkObject.h"
#include "exchange/ExpWorldFile.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

namespace ExtractFeaturesFromRaster {

// The centre is scaled to map units here, but U and V stay in millimetres and are scaled where
// they are used. Missing fields give centre 0 and a pixel size of 0.1 mm.
TRasterPosition::TRasterPosition(const QString& sTemp)
    : X0(GetFloatField(sTemp, QLatin1Char('x'), 0) * MapUnitsPerMm),
      Y0(GetFloatField(sTemp, QLatin1Char('y'), 0) * MapUnitsPerMm), U(GetFloatField(sTemp, QLatin1Char('u'), 0.1)),
      V(GetFloatField(sTemp, QLatin1Char('v'), 0.1))
{
}

const TRasterPosition& TRasterPosition::Of(const QString& sTemp)
{
    // One cache per thread, so no lock is needed. The first key is a null string, which equals an
    // empty one, and the first position is parsed from an empty string, so the two match from the
    // start. The returned reference shows another position once the same thread asks for a
    // different string.
    thread_local QString key;
    thread_local TRasterPosition position{QString()};
    if (key != sTemp) {
        position = TRasterPosition(sTemp);
        // Set after the parse, so an exception there leaves the old key with the old position.
        key = sTemp;
    }
    return position;
}

TPoint TRasterPosition::PixelCentre(int32_t rows, int32_t cols, int32_t row, int32_t col) const
{
    // Offsets count from the middle of the image: with 4 columns, column 0 lies 1.5 pixels west of
    // X0, and with 4 rows, row 0 lies 1.5 pixels north of Y0.
    const double x = X0 + double(Calc::RoundEven(U * MapUnitsPerMm * (col - (cols - 1) / 2.0)));
    const double y = Y0 + double(Calc::RoundEven(V * MapUnitsPerMm * ((rows - 1) / 2.0 - row)));
    return Calc::GetPointWithoutFlags(TPoint{Calc::RoundToInt32(x), Calc::RoundToInt32(y)});
}

void TRasterPosition::Pixel(int32_t rows, int32_t cols, TPoint P, int32_t& row, int32_t& col) const
{
    const double pw = U * MapUnitsPerMm, ph = V * MapUnitsPerMm;
    // Checked before row and col are written, so they keep the caller's values when this throws.
    if (pw <= 0 || ph <= 0)
        throw std::invalid_argument("pixel size");
    col = Calc::RoundToInt32((P.x - (X0 - pw * (cols - 1) / 2.0)) / pw);
    // Counts from the south row up, then mirrors. With 4 rows, a point 1.5 pixels above the centre
    // gives 3 from the south, hence row 0. Nothing is clamped to the image.
    row = rows - 1 - Calc::RoundToInt32((P.y - (Y0 - ph * (rows - 1) / 2.0)) / ph);
}

QString RasterPositionString(const QString& fileName, double centreXMm, double centreYMm, double pixelWidthMm,
                             double pixelHeightMm) {
    QString s = fileName;
    SetFloatField(s, QLatin1Char('x'), centreXMm, 6);
    SetFloatField(s, QLatin1Char('y'), centreYMm, 6);
    SetFloatField(s, QLatin1Char('u'), pixelWidthMm, 8);
    SetFloatField(s, QLatin1Char('v'), pixelHeightMm, 8);
    return s;
}

TPoint GetZelkCoordFromRasterPixel(const QString& sTemp, int32_t rows, int32_t cols, int32_t row, int32_t col) {
    try {
        // A pixel size of 0 is no error in this direction: the offsets become 0 and all pixels
        // fall on the centre.
        return TRasterPosition(sTemp).PixelCentre(rows, cols, row, col);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("GetZelkCoordFromRasterPixel: ") + sTemp);
        return TPoint{};
    }
}

void FollowPixelRun(int32_t& row, int32_t& col, int32_t dir, TBooleanImageArray& visited,
                    const std::function<bool(int32_t row, int32_t col)>& isSet,
                    const std::function<int32_t(int32_t dir, int32_t turn, int32_t& dRow, int32_t& dCol)>& step,
                    const std::function<TPoint(int32_t row, int32_t col)>& point, TZelkObject& object)
{
    // The order decides at forks: the straight pixel wins over a diagonal one, and a negative turn
    // over the positive one. Turns of 3 or 4 are absent, so the walk cannot step straight back and
    // stops at a line's end.
    static constexpr int32_t Tries[5] = {0, -1, 1, -2, 2};
    for (;;) {
        bool stepped = false, seen = false;
        for (int32_t t : Tries) {
            int32_t dRow = 0, dCol = 0;
            const int32_t nd = step(dir, t, dRow, dCol);
            const int32_t nr = row + dRow, nc = col + dCol;
            // isSet must return false outside the image, since visited is indexed with these
            // values unchecked once it says true.
            if (!isSet(nr, nc))
                continue;
            row = nr;
            col = nc;
            dir = nd;
            // Read before the pixel is marked below; the other way round, every step would look
            // like a revisit and the walk would end after one.
            seen = visited[size_t(row)][size_t(col)];
            try {
                object.AddPoint(point(row, col));
            } catch (const std::exception&) {
                // A point that cannot be added is reported and the walk goes on; the pixel is
                // still marked, which keeps the walk finite.
                InternalErrorMessage(QStringLiteral("TraceNextPx: row|col=%1|%2").arg(row).arg(col));
            }
            visited[size_t(row)][size_t(col)] = true;
            stepped = true;
            break;
        }
        // Each further round needs a newly marked pixel, so the number of steps is at most the
        // number of set pixels plus one.
        if (!stepped || seen)
            break;
    }
}

void GetRasterPixelFromZelkCoord(const QString& sTemp, int32_t rows, int32_t cols, TPoint P, int32_t& row,
                                 int32_t& col) {
    try {
        TRasterPosition(sTemp).Pixel(rows, cols, P, row, col);
    } catch (const std::exception&) {
        // On failure row and col keep the values the caller put in.
        InternalErrorMessage(QStringLiteral("GetRasterPixelFromZelkCoord: ") + sTemp);
    }
}

}  // namespace ExtractFeaturesFromRaster

namespace {

int32_t Rows(const TBooleanImageArray& img) { return int32_t(img.size()); }
// The first row's length stands for all rows, so the image must be rectangular.
int32_t Cols(const TBooleanImageArray& img) { return img.empty() ? 0 : int32_t(img[0].size()); }

// Outside the image counts as clear.
bool At(const TBooleanImageArray& img, int32_t r, int32_t c) {
    return r >= 0 && c >= 0 && r < Rows(img) && c < Cols(img) && img[size_t(r)][size_t(c)];
}

struct TPx {
    int32_t r, c;
};

// Direction codes clockwise from north.
constexpr int32_t StepRow[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
// Entry 0 is filler, so codes 1 to 8 index directly: 1 is north (-1, 0), 3 east (0, 1), 5 south, 7
// west.
constexpr int32_t StepCol[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};

// Wraps within 1 to 8; the added 8 handles a negative remainder. Turn(1, -1) gives -1, then 7,
// then 8.
int32_t Turn(int32_t d, int32_t by) { return ((d - 1 + by) % 8 + 8) % 8 + 1; }

// True when one side neighbour is set and the five neighbours beside and opposite it are clear;
// the two diagonals next to the set one do not matter. Isolated pixels and ends joined only
// diagonally do not count. Both pixels of a two-pixel vertical or horizontal line qualify, so it
// vanishes in one pass, while a three-pixel one keeps its middle.
bool SingleDeadEnd(const TBooleanImageArray& m, int32_t r, int32_t c) {
    const bool N = At(m, r - 1, c), S = At(m, r + 1, c), W = At(m, r, c - 1), E = At(m, r, c + 1);
    const bool NW = At(m, r - 1, c - 1), NE = At(m, r - 1, c + 1), SW = At(m, r + 1, c - 1), SE = At(m, r + 1, c + 1);
    return (N && !W && !E && !SW && !S && !SE) || (S && !W && !E && !NW && !N && !NE) ||
           (W && !N && !S && !NE && !E && !SE) || (E && !N && !S && !NW && !W && !SW);
}

// The pairs of double dead ends that start at (r, c), into clear.
void DoubleDeadEnds(const TBooleanImageArray& m, int32_t r, int32_t c, std::vector<TPx>& clear) {
    const int32_t rows = Rows(m), cols = Cols(m);
    auto a = [&m](int32_t i, int32_t j) { return At(m, i, j); };
    // A horizontal pair, found from its left pixel, that hangs on a set pair along one long side
    // and is clear all round otherwise. Columns up to c + 2 are read, hence the limit cols - 3.
    // The caller must pass a set pixel, as (r, c) itself is not tested.
    if (r >= 1 && r <= rows - 2 && c >= 1 && c <= cols - 3 && a(r, c + 1)) {
        const bool sides = !a(r, c - 1) && !a(r, c + 2);
        const bool north = a(r - 1, c) && a(r - 1, c + 1) && !a(r + 1, c - 1) && !a(r + 1, c) && !a(r + 1, c + 1) &&
                           !a(r + 1, c + 2);
        const bool south = a(r + 1, c) && a(r + 1, c + 1) && !a(r - 1, c - 1) && !a(r - 1, c) && !a(r - 1, c + 1) &&
                           !a(r - 1, c + 2);
        if (sides && (north || south)) {
            clear.push_back({r, c});
            clear.push_back({r, c + 1});
        }
    }
    // The same for a vertical pair, found from its upper pixel. A pixel may enter clear more than
    // once, as in a lone 2 x 2 block; clearing it twice does no harm.
    if (r >= 1 && r <= rows - 3 && c >= 1 && c <= cols - 2 && a(r + 1, c)) {
        const bool ends = !a(r - 1, c) && !a(r + 2, c);
        const bool west = a(r, c - 1) && a(r + 1, c - 1) && !a(r - 1, c + 1) && !a(r, c + 1) && !a(r + 1, c + 1) &&
                          !a(r + 2, c + 1);
        const bool east = a(r, c + 1) && a(r + 1, c + 1) && !a(r - 1, c - 1) && !a(r, c - 1) && !a(r + 1, c - 1) &&
                          !a(r + 2, c - 1);
        if (ends && (west || east)) {
            clear.push_back({r, c});
            clear.push_back({r + 1, c});
        }
    }
}

// Area-mode start: the direction, or 0 when the pixel starts no ring.
int32_t AreaStart(const TBooleanImageArray& m, int32_t r, int32_t c) {
    const bool N = At(m, r - 1, c), S = At(m, r + 1, c), W = At(m, r, c - 1), E = At(m, r, c + 1);
    const bool SW = At(m, r + 1, c - 1);
    // The south-west corner of a ring: the walk leaves eastward and comes back from the north.
    // Heading south at the corner, it finds nothing ahead, and the turn of -2 leads east again
    // onto the second pixel, which ends it.
    if (N && E && !W && !S && !SW)
        return 3;
    if (!N && !S) {
        if (E)
            return 3;
        if (W)
            return 7;
    }
    // A side neighbour together with one above or below, other than the corner above, is no start;
    // the scan goes on.
    if (W || E)
        return 0;
    if (S)
        return 5;
    if (N)
        return 1;
    return 0;
}

// Heads away from a side whose three pixels are clear, provided both neighbours across the heading
// are clear too. Diagonal continuations are left to FollowPixelRun's turns of one. A pixel without
// neighbours passes the first test and gives 5.
int32_t LineStart(const TBooleanImageArray& m, int32_t r, int32_t c) {
    const bool N = At(m, r - 1, c), S = At(m, r + 1, c), W = At(m, r, c - 1), E = At(m, r, c + 1);
    const bool NW = At(m, r - 1, c - 1), NE = At(m, r - 1, c + 1), SW = At(m, r + 1, c - 1), SE = At(m, r + 1, c + 1);
    if (!N && !NW && !NE && !W && !E)
        return 5;
    if (!S && !SW && !SE && !W && !E)
        return 1;
    if (!W && !NW && !SW && !N && !S)
        return 3;
    if (!E && !NE && !SE && !N && !S)
        return 7;
    return 0;
}

}  // namespace

void TExtractFeaturesFromImageArray::EdgeDetection(const TByteImageArray& gray, TBooleanImageArray& edges,
                                                   const QString&) const {
    try {
        const int32_t rows = int32_t(gray.size()), cols = gray.empty() ? 0 : int32_t(gray[0].size());
        // The loops below leave out the outermost rows and columns, which lack a full 3 x 3
        // window, so the border stays false.
        edges.assign(size_t(rows), std::vector<bool>(size_t(cols), false));
        for (int32_t r = 1; r + 1 < rows; ++r) {
            const std::vector<uint8_t>& up = gray[size_t(r - 1)];
            const std::vector<uint8_t>& mid = gray[size_t(r)];
            const std::vector<uint8_t>& down = gray[size_t(r + 1)];
            for (int32_t c = 1; c + 1 < cols; ++c) {
                const double m = mid[size_t(c)];
                // A black pixel is never an edge; nor is a pixel inside a uniform patch.
                if (m == 0)
                    continue;
                const uint8_t nw = up[size_t(c - 1)], n = up[size_t(c)], ne = up[size_t(c + 1)];
                const uint8_t w = mid[size_t(c - 1)], e = mid[size_t(c + 1)];
                const uint8_t sw = down[size_t(c - 1)], s = down[size_t(c)], se = down[size_t(c + 1)];
                // A shortcut: equal neighbours make both sums 0, which is no edge anyway.
                if (nw == m && n == m && ne == m && w == m && e == m && sw == m && s == m && se == m)
                    continue;
                // Each difference b - a as (255 - a)/255 m + (b - 255)/255 m, weighted by the pixel's value.
                auto term = [m](double a, double b) { return (255 - a) / 255 * m + (b - 255) / 255 * m; };
                // term comes to (b - a) * m / 255, so h and v are Sobel sums scaled by the centre
                // pixel. On the dark side of a boundary m is small and the sum shrinks, which
                // favours the bright side.
                const double h = term(nw, ne) + 2 * term(w, e) + term(sw, se);
                const double v = term(nw, sw) + 2 * term(n, s) + term(ne, se);
                // Kept as bytes: the values wrap.
                const uint8_t H = uint8_t(std::llabs(Calc::RoundEven(h)) & 0xFF);
                const uint8_t V = uint8_t(std::llabs(Calc::RoundEven(v)) & 0xFF);
                const uint8_t S = uint8_t((H + V) & 0xFF);
                // An edge needs S of at least 156. With m = 200 and a vertical boundary, a step of
                // 50 gives 4 * 50 * 200 / 255, rounded to 157, an edge; a step of 40 gives 125,
                // none.
                if (255 - S < 100)
                    edges[size_t(r)][size_t(c)] = true;
            }
        }
        CleanEdges(edges);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromImageArray.EdgeDetection"), QString::fromUtf8(e.what()));
    }
}

void TExtractFeaturesFromImageArray::CleanEdges(TBooleanImageArray& img) const {
    try {
        const int32_t rows = Rows(img), cols = Cols(img);
        // Only set pixels can be cleared: the passes look at these alone.
        std::vector<TPx> set;
        // Border pixels are left out, so they are kept whatever their neighbours.
        for (int32_t r = 1; r + 1 < rows; ++r)
            for (int32_t c = 1; c + 1 < cols; ++c)
                if (img[size_t(r)][size_t(c)])
                    set.push_back({r, c});
        std::vector<TPx> clear;
        // Single dead ends first, then double ones, without returning to the first stage. A pass
        // takes one pixel off a loose end, so a straight stub of 12 pixels loses 10.
        for (int32_t stage = 0; stage < 2; ++stage) {
            for (int32_t pass = 0; pass < 10; ++pass) {
                clear.clear();
                size_t keep = 0;
                for (const TPx& p : set) {
                    if (!img[size_t(p.r)][size_t(p.c)])
                        continue;
                    // Compacts the list in place, dropping pixels cleared in earlier passes; keep
                    // never runs ahead of the element being read.
                    set[keep++] = p;
                    if (stage == 1)
                        DoubleDeadEnds(img, p.r, p.c, clear);
                    else if (SingleDeadEnd(img, p.r, p.c))
                        clear.push_back(p);
                }
                set.resize(keep);
                // Every test of a pass sees the image as the pass found it.
                for (const TPx& p : clear)
                    img[size_t(p.r)][size_t(p.c)] = false;
                // Ends this stage only; the second still runs when the first found nothing.
                if (clear.empty())
                    break;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromImageArray.CleanEdges"), QString::fromUtf8(e.what()));
    }
}

void TExtractFeaturesFromImageArray::TraceVectors(const TBooleanImageArray& img, const QString& sTemp, bool area,
                                                  TZelkObject& object) const {
    int32_t r = 0, c = 0;
    try {
        object.Init(-1, area ? otArea : otLine, 0, 0);
        const int32_t rows = Rows(img), cols = Cols(img);
        int32_t d = 0;
        // Both loops stop at the first pixel that yields a direction, leaving r and c on it. Set
        // pixels that yield 0 are passed over.
        for (int32_t i = rows - 1; i >= 0 && d == 0; --i)
            for (int32_t j = 0; j < cols && d == 0; ++j)
                if (img[size_t(i)][size_t(j)]) {
                    d = area ? AreaStart(img, i, j) : LineStart(img, i, j);
                    r = i;
                    c = j;
                }
        if (d == 0)
            return;
        auto point = [&](int32_t i, int32_t j) {
            return ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(sTemp, rows, cols, i, j);
        };
        // Added here because FollowPixelRun adds only the pixels it reaches, not the one it starts
        // from.
        object.AddPoint(point(r, c));
        // The start pixel stays unvisited: a ring passes it once more and ends on its second pixel.
        TBooleanImageArray visited(size_t(rows), std::vector<bool>(size_t(cols), false));
        ExtractFeaturesFromRaster::FollowPixelRun(
            r, c, d, visited, [&](int32_t i, int32_t j) { return At(img, i, j); },
            [](int32_t dir, int32_t turn, int32_t& dRow, int32_t& dCol) {
                const int32_t nd = Turn(dir, turn);
                dRow = StepRow[nd];
                dCol = StepCol[nd];
                return nd;
            },
            point, object);
        const uint32_t n = object.nItem;
        // A closed ring ends on its second pixel, so its last point lies close to its first; a
        // large gap means the run broke off. It is only logged, and the object is still closed
        // below.
        if (object.Otp == otArea && n > 3 &&
            Calc::GetPoint2PointDistance(object.Poly[0], object.Poly[n - 1]) > 6400)
            SilentErrorLog(QStringLiteral("TraceVector - not finished:  %1 | %2").arg(r).arg(c));
        // n counts the repeated pixels too: a ring of 8 pixels has 10 points. Shorter results
        // return with their points as traced, neither closed nor smoothed.
        const bool finish = (object.Otp == otArea && n > 3) || (object.Otp == otLine && n > 2) ||
                            (object.Otp == otLine && n == 2 &&
                             Zelk2Mm(Calc::GetPoint2PointDistance(object.Poly[0], object.Poly[1])) > 100);
        if (!finish)
            return;
        if (object.Otp == otArea)
            object.CloseAreaPoly();
        if (object.GetLineLength() >= 100)
            object.Smooth(4, 181, false, -1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromImageArray.TraceVectors..."),
                             QString::fromUtf8(e.what()));
    }
}
