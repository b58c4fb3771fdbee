// ExtractFeaturesFromRasterDem.cpp — point features and channels of the
// current document's elevation model: summits and depression bottoms,
// free-standing tree crowns, and erosion channels traced downhill into lines.
#include "course/ExtractFeaturesFromRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/KmdLas.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;
using Calc::TCardinalImageArray;

namespace ExtractFeaturesFromRaster {

namespace {

// N, NE, E, SE, S, SW, W, NW: direction n (1..8) is index n - 1, bit 1 << (n - 1).
constexpr int32_t StepRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Rows grow southwards and columns eastwards, so E, direction 3 at index 2, is row 0 and column
// +1.
constexpr int32_t StepCol[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Turns direction d, which must be 1..8, by eighths of a circle, clockwise for a positive count.
// The second modulo brings negative remainders back into range: Turn(1, -1) goes 0, -1, 7 and ends
// as 8, NW.
int32_t Turn(int32_t d, int32_t by) { return ((d - 1 + by) % 8 + 8) % 8 + 1; }
uint8_t Bit(int32_t d) { return uint8_t(1u << (d - 1)); }

// The sector heights of a ring in direction order N, NE, E, SE, S, SW, W, NW.
void SectorsMax(const TDem& dem, int32_t r, int32_t c, int32_t inner, int32_t outer, uint32_t (&s)[8])
{
    // The call hands back N, E, S, W first and then NW, NE, SE, SW. The shuffled indexes undo
    // that, so s[d - 1] belongs to direction d and Turn can be used on it.
    dem.GetHeightBy8SectorsMax100(r, c, inner, outer, s[0], s[2], s[4], s[6], s[7], s[1], s[3], s[5]);
}

TPoint CellPoint(const TDem& dem, int32_t r, int32_t c) { return Calc::GetPointWithoutFlags(dem.GetZelkCoordFromCell(r, c)); }

// Appends a point object of sym at p through the edit object.
bool AppendPoint(TKmd& kmd, int32_t sym, TPoint p)
{
    // LMain is a shared edit object and AppendObject takes no object argument, so the point must
    // be built here right before the append. Callers cannot keep an object of their own in LMain
    // across this call.
    LMain.Init(sym, otPoint, 0, 0);
    LMain.AddPoint(p);
    return kmd.AppendObject(0, 0, isNormal, true, true);
}

// The cell of a point-cloud point (easting and northing in cm); rounded or truncated.
bool LasCell(const TDem& dem, const TLasPointRecord& p, bool round, int32_t& r, int32_t& c)
{
    const double cs = dem.Header.Cellsize100;
    // Rows are counted from the northern edge down. With a cell size of 100, a point 270 south of
    // that edge gives 2.7: row 3 rounded, row 2 truncated. r and c are written before the range
    // check and count only if the result is true.
    const double fr = (double(dem.Header.NorthingMax100) - p.y) / cs, fc = (double(p.x) - dem.Header.EastingMin100) / cs;
    r = int32_t(round ? Calc::RoundEven(fr) : std::trunc(fr));
    c = int32_t(round ? Calc::RoundEven(fc) : std::trunc(fc));
    return dem.CheckCellRange(r, c);
}

// The document keeps ownership. A cloud that is attached but not loaded counts as none, so callers
// need a single null test.
const TKmdLas* LoadedCloud(const TKmd& kmd) { return kmd.Las && kmd.Las->Loaded ? kmd.Las.get() : nullptr; }

}  // namespace

// Takes the first and last item of a semicolon list and ignores those between: "1;2;5" gives 1 and
// 5, a single "3" gives 3 for both. An item that is not a whole number makes the result false.
bool ParseFeatureRadii(const QString& text, int32_t cellsize100, int32_t& first, int32_t& last)
{
    QStringList items = text.split(QLatin1Char(';'));
    if (text.isEmpty()) {
        if (cellsize100 <= 0)
            return false;
        // Whole-number division: a cell size of 100 gives radius 2 and 50 gives 4, while anything
        // above 200 gives 0.
        items = {QString::number(200 / cellsize100)};
    }
    bool ok1 = false, ok2 = false;
    first = items.first().trimmed().toInt(&ok1);
    last = items.last().trimmed().toInt(&ok2);
    return ok1 && ok2;
}

// Each cell is tested as a summit and then as a depression. A test on whole rings picks
// candidates, and a stricter one compares the eight sectors of a ring with shares of d. R is the
// largest ring radius, and the result is the number of objects the document gained.
uint32_t ExtractFeaturesFromDem(TKmd& kmd, const TDem& dem, int32_t d, int32_t firstRadius, int32_t R)
{
    if (R < firstRadius || !dem.GridMatchesHeader())
        return 0;
    const uint32_t start = kmd.nIndex;
    std::vector<TPoint> made;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    TCardinalImageArray hMax, hMin;
    dem.CopyHeightsToCardinalArray(hMax);
    // Both grids start from the model, so a cell that no cloud point falls into keeps the model's
    // height.
    hMin = hMax;
    const TKmdLas* las = LoadedCloud(kmd);
    if (las) {
        try {
            LongWork::ShowProgressOnStatusBar(QStringLiteral("Extract features from DEM..."), QString(),
                                              int(las->Points.size()), 100, false);
            size_t k = 0;
            for (const TLasPointRecord& p : las->Points) {
                if (++k % 100000 == 0)
                    LongWork::Progress(int(k), int(k));
                int32_t r = 0, c = 0;
                // Accepts last returns of class 2, ground in the LAS standard. Heights of zero or
                // less must go, because the cast to unsigned below would turn a negative one into
                // a huge maximum.
                if (!TKmdLas::IsLastReturn(p.ReturnNumber, p.NumberOfReturns) || p.Classification != 2 ||
                    !LasCell(dem, p, true, r, c) || p.z <= 0)
                    continue;
                uint32_t& mx = hMax[size_t(r)][size_t(c)];
                uint32_t& mn = hMin[size_t(r)][size_t(c)];
                // A cell of 1000 hit by points at 990 and 1015 ends with 1015 in hMax and 990 in
                // hMin.
                mx = std::max(mx, uint32_t(p.z));
                mn = std::min(mn, uint32_t(p.z));
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("ExtractFeaturesFromDem (1)\r\n") + QString::fromUtf8(e.what()));
        }
        LongWork::CloseProgress();
    }
    // Real-world distance of two map points, for the 3 m rule.
    auto farFromMade = [&](TPoint p) {
        // Compares with the summits and depressions placed in this call, not with older objects.
        // Exactly 3.0 is far enough. The first feature found keeps its place and later ones near
        // it give way, so the scan order decides which survives.
        for (const TPoint& q : made)
            if (Zelk2RealWorldDistance(*kmd.ScaleCs, Calc::GetPoint2PointDistance(p, q)) < 3.0)
                return false;
        return true;
    };
    auto place = [&](int32_t sym, int32_t r, int32_t c) {
        const TPoint p = CellPoint(dem, r, c);
        if (farFromMade(p) && AppendPoint(kmd, sym, p))
            made.push_back(p);
    };
    try {
        LongWork::ShowProgressOnStatusBar(QStringLiteral("Extract features from DEM..."), QString(), rows, 10, false);
        // The margin of R cells keeps the widest ring inside the grid. A model with fewer than 2 *
        // R + 1 rows or columns yields nothing.
        for (int32_t r = R; r <= rows - R - 1; ++r) {
            for (int32_t c = R; c <= cols - R - 1; ++c) {
                const uint32_t H = dem.At(r, c);
                if (H == 0)
                    continue;
                // Summit: no higher cell in the ring [1, k], at least d above its lowest cell.
                const uint32_t hs = las && hMax[size_t(r)][size_t(c)] != 0 ? hMax[size_t(r)][size_t(c)] : H;
                bool candidate = false;
                // Tries growing rings until one qualifies. With d = 50 and hs = 1050, a ring whose
                // highest cell is 1040 and lowest 990 passes, as 1050 >= 990 + 50.
                for (int32_t k = 1; k <= R && !candidate; ++k) {
                    if (dem.GetHeightNeighborsMax100(r, c, 1, k) > hs)
                        continue;
                    candidate = int64_t(hs) >= int64_t(dem.GetHeightNeighborsMin100(r, c, 1, k)) + d;
                }
                bool done = false;
                for (int32_t in = 1; candidate && !done && in <= R; ++in)
                    for (int32_t out = in; !done && out <= R; ++out) {
                        uint32_t s[8];
                        dem.GetHeightBy8SectorsMin100Array(r, c, in, out, s);
                        // For d = 100 the cell must stand at least 100 above s[0], 50 above the
                        // mean of s[3] and s[4] and 20 above s[7]. The model's own height H is
                        // used here; the cloud height hs counts in the candidate test alone.
                        if (H >= s[0] + double(d) && H >= double((int64_t(s[3]) + s[4]) / 2) + 0.5 * d &&
                            H >= s[7] + 0.2 * d) {
                            place(SummitSymbol, r, c);
                            done = true;
                        }
                    }
                // Depression bottom: the mirror image.
                const uint32_t hd = las && hMin[size_t(r)][size_t(c)] != 0 ? hMin[size_t(r)][size_t(c)] : H;
                candidate = false;
                for (int32_t k = 1; k <= R && !candidate; ++k) {
                    // A lowest value of 0 stands for a cell without height and does not rule the
                    // candidate out.
                    const uint32_t lo = dem.GetHeightNeighborsMin100(r, c, 1, k);
                    if (lo != 0 && lo < hd)
                        continue;
                    candidate = int64_t(dem.GetHeightNeighborsMax100(r, c, 1, k)) >= int64_t(hd) + d;
                }
                done = false;
                for (int32_t in = 1; candidate && !done && in <= R; ++in)
                    for (int32_t out = in; !done && out <= R; ++out) {
                        uint32_t s[8];
                        dem.GetHeightBy8SectorsMax100Array(r, c, in, out, s);
                        // The shares differ from the summit's: with d = 100, s[7] must lie 100
                        // above the cell, the mean of s[3] and s[4] 60, and s[0] 30.
                        if (s[7] >= H + double(d) && double((int64_t(s[3]) + s[4]) / 2) >= H + 0.6 * d &&
                            s[0] >= H + 0.3 * d) {
                            place(DepressionSymbol, r, c);
                            done = true;
                        }
                    }
            }
            LongWork::Progress(r, r);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromDem (2)\r\n") + QString::fromUtf8(e.what()));
    }
    LongWork::CloseProgress();
    return kmd.nIndex - start;
}

// Looks for cells that rise above the ring r1..r2 and have lower ground in the ring s1..s2. Hits
// are appended without the distance rule of ExtractFeaturesFromDem.
uint32_t GetDemLocalMaxFeature(TKmd& kmd, const TDem& dem, int32_t hmin, int32_t r1, int32_t s1, int32_t r2, int32_t s2)
{
    if (!(r1 < r2 && s1 < s2) || !dem.GridMatchesHeader())
        return 0;
    const uint32_t start = kmd.nIndex;
    try {
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        const TKmdLas* las = LoadedCloud(kmd);
        // With a cloud the mask starts clear and points open it cell by cell; without one every
        // cell starts set.
        TBooleanImageArray mask(size_t(rows), std::vector<bool>(size_t(cols), las == nullptr));
        if (las)
            for (const TLasPointRecord& p : las->Points) {
                int32_t r = 0, c = 0;
                // Classes 3 to 5 are low, medium and high vegetation in the LAS standard. Cells
                // are truncated here, whereas ExtractFeaturesFromDem rounds them.
                if (TKmdLas::IsFirstReturn(p.ReturnNumber) && p.Classification >= 3 && p.Classification <= 5 &&
                    LasCell(dem, p, false, r, c))
                    mask[size_t(r)][size_t(c)] = true;
            }
        Calc::LowPassFilterArray(mask, r1);
        TByteImageArray share;
        // Works on the filtered mask, so the order of these two calls matters.
        GetPercentBooleanArray(mask, share, 2 * s2);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                const uint32_t h = dem.At(r, c);
                // h must be strictly higher than the ring, so equal tops within reach of each
                // other cancel out. The comparison with hmin is signed, as h is unsigned and a
                // negative hmin would otherwise become huge.
                if (!mask[size_t(r)][size_t(c)] || share[size_t(r)][size_t(c)] >= 50 || int64_t(h) < hmin ||
                    h <= dem.GetHeightNeighborsMax100(r, c, r1, r2))
                    continue;
                const uint32_t open = dem.GetNeighborSectorsLowerThan(r, c, s1, s2, 25);
                int32_t sym = 0;
                // Four open sectors give a crown symbol by height: 650 is LowCrownSymbol, 700
                // already HighCrownSymbol. Three need the extra limit of 100; otherwise sym stays
                // 0 and nothing is placed.
                if (open == 4)
                    sym = h < 700 ? LowCrownSymbol : HighCrownSymbol;
                else if (open == 3 && dem.GetHeightBy8SectorsHighestMin100(r, c, s1, s2) <= 100)
                    sym = OpenCrownSymbol;
                if (sym)
                    AppendPoint(kmd, sym, CellPoint(dem, r, c));
            }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromRaster.GetDemLocalMaxFeature"), QString::fromUtf8(e.what()));
    }
    return kmd.nIndex - start;
}

// ---- Channels

uint8_t ResolveFlowTie(uint8_t code)
{
    // Maps a set of equally low neighbours to one flow bit. Code 7, which is N, NE and E, flows to
    // the middle one, NE; code 5, N and E, flows to the NE between them. Combinations not listed
    // give 0.
    static const std::pair<uint8_t, uint8_t> Ties[] = {
        {3, 2},     {5, 2},     {6, 4},     {7, 2},     {10, 4},   {11, 4},   {12, 8},   {13, 4},   {14, 4},
        {15, 4},    {24, 16},   {28, 8},    {30, 8},    {31, 4},   {48, 32},  {56, 16},  {60, 16},  {62, 8},
        {96, 64},   {112, 32},  {120, 32},  {127, 8},   {129, 1},  {131, 1},  {143, 2},  {191, 4},  {192, 128},
        {193, 128}, {199, 1},   {223, 2},   {224, 64},  {225, 128}, {227, 128}, {239, 1}, {240, 64}, {247, 128},
        {251, 64},  {252, 32},  {253, 32},  {254, 16},
    };
    if (DirectionBitToIndex(code))
        return code;
    for (const auto& [tied, flow] : Ties)
        if (tied == code)
            return flow;
    return 0;
}

// Looks for the lowest neighbour in up to two rounds. The first starts from the cell's own height,
// so higher neighbours do not count. If that gives no clear direction, the second starts from
// heightMax and lets a pit drain to its lowest neighbour, although that one is higher. 0 means
// that both rounds failed.
uint8_t FlowDirection(const TCardinalImageArray& heights, int32_t row, int32_t col, uint32_t heightMax)
{
    const int32_t rows = int32_t(heights.size()), cols = rows ? int32_t(heights[0].size()) : 0;
    for (const uint32_t startValue : {heights[size_t(row)][size_t(col)], heightMax}) {
        uint32_t m = startValue;
        uint8_t code = 0;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t r = row + StepRow[k], c = col + StepCol[k];
            if (r < 0 || c < 0 || r >= rows || c >= cols)
                continue;
            const uint32_t h = heights[size_t(r)][size_t(c)];
            // A lower neighbour discards the earlier ones, an equal one joins them. For a cell at
            // 500 with N 480, NE 470, E 470 and the rest higher, the code goes 1, 2, 6, and the
            // tie table turns 6 into 4, E.
            if (h < m) {
                m = h;
                code = uint8_t(1u << k);
            } else if (h == m) {
                code |= uint8_t(1u << k);
            }
        }
        if (const uint8_t flow = ResolveFlowTie(code))
            return flow;
    }
    return 0;
}

// Cells without a direction take one over from a neighbour, round by round, so directions grow
// into a flat area from its rim. A round that fills nothing ends its sense, and cells that neither
// sense can fill keep 0.
void ResolveFlatCells(TByteImageArray& flow)
{
    const int32_t rows = int32_t(flow.size()), cols = rows ? int32_t(flow[0].size()) : 0;
    std::vector<std::pair<int32_t, int32_t>> flat;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (flow[size_t(r)][size_t(c)] == 0)
                flat.emplace_back(r, c);
    // E, SE, S, SW, W, NW, N, NE: the last match wins.
    static constexpr int32_t Order[8] = {3, 4, 5, 6, 7, 8, 1, 2};
    std::vector<uint8_t> proposal;
    for (const int32_t sense : {-1, 1}) {   // set A counter-clockwise, then set B clockwise
        for (;;) {
            // Proposals are collected for the whole round before any is written, so a cell cannot
            // react to a neighbour filled in the same round.
            proposal.assign(flat.size(), 0);
            for (size_t i = 0; i < flat.size(); ++i) {
                const auto [r, c] = flat[i];
                uint8_t main = 0, fallback = 0;
                for (const int32_t x : Order) {
                    // Beyond the edge the clamp falls back on a cell inside. That may be the flat
                    // cell itself, whose 0 is skipped below.
                    const int32_t nr = std::clamp(r + StepRow[x - 1], 0, rows - 1);
                    const int32_t nc = std::clamp(c + StepCol[x - 1], 0, cols - 1);
                    const uint8_t f = flow[size_t(nr)][size_t(nc)];
                    if (f == 0)
                        continue;
                    // For sense -1 and the E neighbour, a flow to N is the main match and NE or NW
                    // are fallbacks; for sense 1 it is S, with SE or SW.
                    if (f == Bit(Turn(x, 2 * sense)))
                        main = f;
                    else if (f == Bit(Turn(x, sense)) || f == Bit(Turn(x, 3 * sense)))
                        fallback = f;
                }
                proposal[i] = main ? main : fallback;
            }
            size_t kept = 0, copied = 0;
            for (size_t i = 0; i < flat.size(); ++i) {
                const auto [r, c] = flat[i];
                if (proposal[i]) {
                    flow[size_t(r)][size_t(c)] = proposal[i];
                    ++copied;
                } else {
                    // Compacts the list in place: kept is never ahead of i, so no entry is
                    // overwritten before it has been read.
                    flat[kept++] = flat[i];
                }
            }
            flat.resize(kept);
            if (copied == 0)
                break;
        }
    }
}

// The rings are read from the untouched model while heights changes in place, so a cell may
// already have been raised through an earlier neighbour when its turn comes. Heights are never
// lowered.
void FillShallowPits(TCardinalImageArray& heights, const TDem& dem, int32_t D)
{
    const int32_t rows = int32_t(heights.size()), cols = rows ? int32_t(heights[0].size()) : 0;
    const int64_t deep = Calc::RoundEven(0.7 * D);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const int64_t lo = dem.GetHeightNeighborsMin100(r, c, 2, 2), hi = dem.GetHeightNeighborsMax100(r, c, 2, 2);
            const int64_t h = heights[size_t(r)][size_t(c)];
            // With D = 100 the limit deep is 70. A cell at 950 with lo = 1000 and hi = 1080 is 50
            // deep, less than 70 and less than the ring's range of 80, and is filled; with hi =
            // 1030 it stays.
            if (h >= lo || lo - h >= deep || lo - h >= hi - lo)
                continue;
            for (int32_t i = std::max(r - 1, 0); i <= std::min(r + 1, rows - 1); ++i)
                for (int32_t j = std::max(c - 1, 0); j <= std::min(c + 1, cols - 1); ++j)
                    if (heights[size_t(i)][size_t(j)] < lo)
                        heights[size_t(i)][size_t(j)] = uint32_t(lo);
        }
}

namespace {

// One run of the channel extraction: its grids and the walk.
struct TChannelRun {
    const TDem& Dem;          // the pit-filled heights
    // Held by reference, like Dem, so both must outlive the run. A 0 is a cell without direction.
    const TByteImageArray& Flow;
    TByteImageArray Channel;
    // Visited is shared by all walks of the run, so no cell is examined twice. Mark notes the
    // cells with a full valley cross-section.
    TBooleanImageArray Visited, Mark;
    int32_t Rows, Cols, D, WideStart, WideTrace;

    TChannelRun(const TDem& dem, const TByteImageArray& flow, int32_t depth)
        : Dem(dem), Flow(flow), Rows(dem.Rows()), Cols(dem.Columns()), D(depth),
          WideStart(dem.Header.Cellsize100 >= 100 ? 2 : 4), WideTrace(dem.Header.Cellsize100 >= 100 ? 2 : 8)
    {
        Channel.assign(size_t(Rows), std::vector<uint8_t>(size_t(Cols), 0));
        Visited.assign(size_t(Rows), std::vector<bool>(size_t(Cols), false));
        Mark = Visited;
    }
    bool Inside(int32_t r, int32_t c) const { return r >= 0 && c >= 0 && r < Rows && c < Cols; }
    uint32_t H(int32_t r, int32_t c) const { return Dem.At(r, c); }
    int32_t FlowIndex(int32_t r, int32_t c) const { return DirectionBitToIndex(Flow[size_t(r)][size_t(c)]); }
    // The lower of the two wide-ring sides across direction d.
    static uint32_t LowerSide(const uint32_t (&wide)[8], int32_t d)
    {
        // For a flow to S, d = 5, the sides are W and E. d must be 1..8 and wide in the order
        // SectorsMax delivers.
        return std::min(wide[Turn(d, 2) - 1], wide[Turn(d, -2) - 1]);
    }

    // A channel may begin where most neighbours are higher, two corners on one side are higher,
    // the flow direction is known and the wide ring rises steeply except downstream. Nothing is
    // changed, so the search for starts and the first step of TraceChannel can both ask.
    bool IsStartChannel(int32_t r, int32_t c) const
    {
        const uint32_t h = H(r, c);
        uint32_t n[8];
        bool has[8];
        int32_t atLeast = 0, higher = 0;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t i = r + StepRow[k], j = c + StepCol[k];
            has[k] = Inside(i, j);
            // A missing neighbour counts as neither level nor higher. A cell on the grid's edge
            // has at most five neighbours and so fails the test for six.
            n[k] = has[k] ? H(i, j) : 0;
            atLeast += has[k] && n[k] >= h;
            higher += has[k] && n[k] > h;
        }
        if (atLeast < 6 || higher < 5)
            return false;
        if (higher == 8) {
            // With all eight neighbours higher this is a closed pit. For D = 100 its lowest corner
            // must be less than 70 above it.
            const uint32_t lowDiagonal = std::min({n[1], n[3], n[5], n[7]});
            if (!(int64_t(lowDiagonal) - h < Calc::RoundEven(0.7 * D)))
                return false;
        }
        auto up = [&](int32_t k) { return has[k] && n[k] > h; };
        if (!((up(7) && up(1)) || (up(1) && up(3)) || (up(3) && up(5)) || (up(5) && up(7))))
            return false;
        const int32_t d = FlowIndex(r, c);
        if (d == 0)
            return false;
        uint32_t wide[8];
        SectorsMax(Dem, r, c, 1, WideStart, wide);
        for (int32_t k = 1; k <= 8; ++k) {
            // Skips the downstream sector and the two beside it; each of the other five must be
            // more than D above the cell.
            if (k == d || k == Turn(d, 1) || k == Turn(d, -1))
                continue;
            if (!(int64_t(h) + D < int64_t(wide[k - 1])))
                return false;
        }
        return true;
    }

    // The walk from a start cell downhill, one cell a step: a channel may be
    // many thousands of cells long, so it is a loop, never a call per cell.
    void TraceChannel(int32_t r, int32_t c)
    {
        enum TValley { None, Full, Half, Strong, Weak };
        int32_t p = 99, traced = 0, weakInRow = 0;
        for (bool first = true;; first = false) {
            if (!Inside(r, c) || Visited[size_t(r)][size_t(c)])
                return;
            // Set before the tests, so a cell turned down here is not tried again by a later walk.
            // Each pass uses up a fresh cell, which also makes the loop end.
            Visited[size_t(r)][size_t(c)] = true;
            int32_t d = FlowIndex(r, c);
            const int64_t h = H(r, c);
            uint32_t near[8], wide[8];
            SectorsMax(Dem, r, c, 1, 1, near);
            SectorsMax(Dem, r, c, 1, WideTrace, wide);
            TValley valley = None;
            const int32_t apart = p == 99 ? 0 : d == 0 ? p : std::abs(d - p);
            // Differences of 2 to 6 are turns of 90 degrees or more; 1 and 7 are both an eighth,
            // as between NW (8) and N (1). A sharp turn is not followed: the walk goes straight on
            // if the ground ahead forms a trough, otherwise it ends.
            if (p != 99 && apart >= 2 && apart <= 6) {
                const uint32_t q = near[p - 1];
                const bool straight = h + D / 2.0 < LowerSide(wide, p) && q < near[Turn(p, 2) - 1] &&
                                      q < near[Turn(p, -2) - 1] && q <= near[Turn(p, 1) - 1] && q <= near[Turn(p, -1) - 1];
                if (!straight)
                    return;   // p is a direction only after the first cell
                valley = Full;
                d = p;
            } else if (d != 0) {
                const uint32_t side = LowerSide(wide, d);
                // With D = 100 and h = 1000, a lower side of 1120 is Full and 1080 is Half. At
                // 1050 or less the flow directions round the cell decide.
                if (h + D < side) {
                    valley = Full;
                } else if (h + D / 2.0 < side) {
                    valley = Half;
                } else {
                    int32_t m[8];   // N, NE, E, SE, S, SW, W, NW
                    Calc::GetModeBy8Sectors(Flow, r, c, 1, WideTrace, m[0], m[2], m[4], m[6], m[7], m[1], m[3], m[5]);
                    bool strong = false, weak = false;
                    // Sector k flows towards its opposite k + 4 and back.
                    for (int32_t k = 1; k <= 4; ++k) {
                        // If the N sector mostly flows S and the S sector mostly N, both drain
                        // towards the cell and the valley is strong; one of the two alone makes it
                        // weak. Four values of k cover the eight sectors as opposite pairs.
                        const bool a = m[k - 1] == Bit(Turn(k, 4)), b = m[Turn(k, 4) - 1] == Bit(k);
                        strong = strong || (a && b);
                        weak = weak || a || b;
                    }
                    valley = strong ? Strong : weak ? Weak : None;
                }
            }
            const bool belongs = first ? IsStartChannel(r, c) : valley != None;
            if (!belongs)
                return;
            if (valley == Full)
                Mark[size_t(r)][size_t(c)] = true;
            const bool weakStep = !first && (valley == Half || valley == Weak);
            if (weakStep) {
                ++weakInRow;
                // Weak steps are bridged once two cells have been traced, up to four in a row. The
                // fifth ends the walk and is left out of Channel.
                if (traced < 2 || weakInRow > 4)
                    return;
            } else {
                weakInRow = 0;
            }
            ++traced;
            Channel[size_t(r)][size_t(c)] = 255;
            if (d == 0)
                return;
            if (traced > 10 && (valley == Full || valley == Strong)) {
                const int32_t o = Turn(d, 4);
                const int32_t ar = r + StepRow[d - 1], ac = c + StepCol[d - 1];
                const int32_t br = r + StepRow[o - 1], bc = c + StepCol[o - 1];
                // After more than ten cells, a walk about to run into visited ground turns round
                // if the opposite cell is still free. On a straight course that cell is the one it
                // came from, so this needs a change of direction at this cell.
                if (Inside(ar, ac) && Visited[size_t(ar)][size_t(ac)] && Inside(br, bc) && !Visited[size_t(br)][size_t(bc)])
                    d = o;
            }
            r += StepRow[d - 1];
            c += StepCol[d - 1];
            p = d;
        }
    }
};

// "/maps/site.v2.tif" gives "/maps/site.v2". A bare "site.tif" is placed in the document's folder,
// and a model without a file name is called "dem" there.
QString DiagnosticBase(const TKmd& kmd, const TDem& dem)
{
    const QFileInfo model(dem.Filename);
    if (!dem.Filename.isEmpty() && model.path() != QStringLiteral("."))
        return model.path() + QLatin1Char('/') + model.completeBaseName();
    const QString folder = QFileInfo(kmd.FileName).path();
    return folder + QLatin1Char('/') + (dem.Filename.isEmpty() ? QStringLiteral("dem") : model.completeBaseName());
}

}  // namespace

// Fills pits, computes flow directions, walks the starts from the highest down, then thins the
// channel raster and traces it into lines. A false result may come after some rasters and lines
// have been made; result then holds what was reached.
bool CalculateChannels(TKmd& kmd, const TDem& dem, int32_t D, int32_t lineSym, bool showRasters, TChannelResult& result)
{
    result = TChannelResult();
    if (!dem.GridMatchesHeader())
        return false;
    const QString base = DiagnosticBase(kmd, dem);
    bool ok = true;
    // Writes a diagnostic raster and shows it; false (reported) when showing failed.
    auto output = [&](const QString& suffix, const auto& raster) {
        const QString file = base + suffix;
        bool written = false;
        if constexpr (std::is_same_v<std::decay_t<decltype(raster)>, TBooleanImageArray>)
            written = DemBmp2Tiff::CopyBooleanArrayTo1bitPng(raster, dem, file);
        else
            written = DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, dem, file);
        // A raster that could not be written is missing from result.Files but does not stop the
        // run.
        if (written)
            result.Files.append(file);
        if (written && showRasters && !ShowRasterAsBackgroundMap(file)) {
            InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.CalculateChannel.LoadBackgroundMap"));
            return false;
        }
        return true;
    };
    bool progress = false;
    try {
        const int32_t rows = dem.Rows(), cols = dem.Columns();
        TCardinalImageArray heights;
        dem.CopyHeightsToCardinalArray(heights);
        TByteImageArray slope, aspect;
        dem.CopySlopeGradient255ToByteArray(slope);
        dem.CopyAspectToByteArray(aspect);
        TByteImageArray slopeChange(size_t(rows), std::vector<uint8_t>(size_t(cols), 0)), aspectChange = slopeChange;
        const int32_t cellSize = dem.Header.Cellsize100;
        auto stored = [](double v) { return v > 1 ? uint8_t(255) : uint8_t(Calc::RoundEven(v * 255)); };
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                slopeChange[size_t(r)][size_t(c)] = stored(GetArrayValueGradient(slope, cellSize, r, c));
                aspectChange[size_t(r)][size_t(c)] = stored(GetMaxDirectionChange(aspect, r, c));
            }
        Calc::LowPassFilterArray(slopeChange, 2);
        Calc::LowPassFilterArray(aspectChange, 2);
        Calc::InvertByteImageArray(slopeChange);
        Calc::InvertByteImageArray(aspectChange);
        if (!output(QStringLiteral("_SlopeChangeWithFilter2.tif"), slopeChange) ||
            !output(QStringLiteral("_AspecteChangeWithFilter2.tif"), aspectChange))
            return false;
        LongWork::ShowProgressOnStatusBar(QStringLiteral("Extract channels..."), QString(), rows, 10, false);
        progress = true;
        FillShallowPits(heights, dem, D);
        // Every later height read sees the raised pits.
        std::vector<uint32_t> grid;
        grid.reserve(size_t(rows) * size_t(cols));
        for (const auto& row : heights)
            grid.insert(grid.end(), row.begin(), row.end());
        TDem filled;
        filled.SetGrid(dem.Header.EastingMin100, dem.Header.NorthingMax100, dem.Header.Cellsize100, cols, rows,
                       std::move(grid));
        // Must come before the flow loop, which reads HeightMax100 for the second round of
        // FlowDirection.
        filled.SetMinMaxHeight();
        TByteImageArray flow(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c)
                flow[size_t(r)][size_t(c)] = FlowDirection(heights, r, c, uint32_t(filled.Header.HeightMax100));
            LongWork::Progress(r, r);
        }
        // Needs the complete flow grid, because it reads neighbours on all sides, and has to
        // finish before the walks use the directions.
        ResolveFlatCells(flow);
        TChannelRun run(filled, flow, D);
        QStringList starts;
        TBooleanImageArray startCells(size_t(rows), std::vector<bool>(size_t(cols), false));
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (run.IsStartChannel(r, c)) {
                    // Eight zero-padded digits make the text sort by height: 95000 at row 12,
                    // column 7 is "00095000_12_7" and comes before "00101000_3_4".
                    starts.append(QStringLiteral("%1_%2_%3").arg(qint64(heights[size_t(r)][size_t(c)]), 8, 10, QLatin1Char('0')).arg(r).arg(c));
                    startCells[size_t(r)][size_t(c)] = true;
                }
        starts.sort();
        result.Starts = uint32_t(starts.size());
        if (!output(QStringLiteral("_StartChannel.png"), startCells))
            return false;
        // From the end of the ascending list, so the highest start goes first. A start that an
        // earlier walk has passed through ends at once as visited.
        for (qsizetype k = starts.size() - 1; k >= 0; --k) {
            const QStringList parts = starts[k].split(QLatin1Char('_'));
            try {
                run.TraceChannel(parts[1].toInt(), parts[2].toInt());
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("Trace height ordered startChannelList %1\r\n").arg(k) +
                                     QString::fromUtf8(e.what()));
                // A failed walk stops the others and the remaining outputs, but the cells traced
                // until then are still counted.
                ok = false;
                break;
            }
        }
        for (const auto& row : run.Channel)
            result.ChannelCells += uint32_t(std::count(row.begin(), row.end(), uint8_t(255)));
        TByteImageArray flowGray = flow;
        DirectionBitsToGray(flowGray);
        TByteImageArray channel = run.Channel;
        Calc::InvertByteImageArray(channel);
        if (ok && (!output(QStringLiteral("_IsChannel.png"), run.Mark) ||
                   !output(QStringLiteral("_FlowDirection.tif"), flowGray) ||
                   !output(QStringLiteral("_ExtractChannelNoFilter.tif"), channel)))
            ok = false;
        if (ok) {
            // The threshold is applied to the inverted copy of the channel raster. TmpArray is a
            // shared work image: thinning changes it in place and the line tracing then reads the
            // result.
            ThresholdByteArray(channel, TmpArray, 0);
            ok = RasterThinningWithFiles(TmpArray, QString(), &dem, ThinningFileBase(QString(), &dem), true, true,
                                         showRasters);
            result.Lines = TraceLineVectors(TmpArray, QString(), lineSym, &heights,
                                            [&dem](int32_t r, int32_t c) { return CellPoint(dem, r, c); });
            // The call stands before && ok, so the raster is written even if thinning reported a
            // failure.
            ok = output(QStringLiteral("_ExtractChannelWithFilter.tif"), channel) && ok;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.CalculateChannel"), QString::fromUtf8(e.what()));
        ok = false;
    }
    if (progress)
        LongWork::CloseProgress();
    return ok;
}

bool CalculateSlopeVector(const TDem& dem, const QString& fileName, TByteImageArray& bytes)
{
    if (!dem.GridMatchesHeader())
        return false;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    bytes.assign(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
    // Border cells lack some neighbours and stay 0.
    for (int32_t r = 1; r < rows - 1; ++r)
        for (int32_t c = 1; c < cols - 1; ++c) {
            // Unsigned: the product wraps as the grid's 32-bit arithmetic would, without undefined overflow.
            const uint32_t sum = dem.At(r - 1, c - 1) + dem.At(r, c - 1) + dem.At(r + 1, c - 1) + dem.At(r, c + 1) +
                                 2u * dem.At(r + 1, c + 1);
            // The cast keeps the low eight bits: a height of 20 with a sum of 60 gives 1200,
            // stored as 176.
            bytes[size_t(r)][size_t(c)] = uint8_t(dem.At(r, c) * sum);
        }
    return fileName.isEmpty() || DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(bytes, dem, fileName);
}

}  // namespace ExtractFeaturesFromRaster
