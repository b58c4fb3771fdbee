/*
 * Averages the border cells that neighbouring elevation tiles have in common and writes the
 * matched tiles back to files. Command indexes the folder and hands the index to MatchDemFiles,
 * which loads one tile at a time and runs through the other entries. MatchGeometry decides from
 * the extents whether and where two tiles touch, LoadNeighbourHeights fetches the other grid, and
 * MatchApply adds its border values to the tile. Sums and counts build up in one TMatchTile, so
 * the division has to wait until the last neighbour has been added.
 */
#include "terrain/DemMatchingKmdDemTiles.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <QFileInfo>

#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"

namespace {

// The tile being matched, with the number of values summed in each cell.
struct TMatchTile {
    TDem Dem;
    // Runs parallel to Dem.Heights and starts at 1 for the tile's own value. It must be sized
    // after any resize of the grid.
    std::vector<uint32_t> Counts;

    // Adds one neighbour value to a cell; the mean is formed later in MatchDemFiles. With an own
    // value of 1000 and neighbours of 1010 and 1030 the cell holds 3040 with a count of 3, which
    // becomes 1013.
    void Apply(int32_t row, int32_t col, uint32_t v)
    {
        // A value of 0 means no height, so it must not enter the sum and pull the mean down.
        if (v == 0 || row < 0 || col < 0 || row >= Dem.Rows() || col >= Dem.Columns())
            return;
        uint32_t& h = Dem.At(row, col);
        // A cell without its own height takes the neighbour's value and its count stays 1, so the
        // missing height does not weigh in. Neighbours of 1000 and 1020 then give 2020 with a
        // count of 2, a mean of 1010.
        if (h == 0) {
            h = v;
            return;
        }
        h += v;
        ++Counts[size_t(row) * size_t(Dem.Columns()) + size_t(col)];
    }
};

// A neighbour's heights as they lie in its file now. The file must still be
// the size its index header says before a row is read.
bool LoadNeighbourHeights(const TKmdDemIndex& entry, TDemHeights& heights)
{
    TDemHeader h;
    const QString fault = DemFile::Read(entry.Filename, h, heights);
    // MatchApply computes its cell positions from the index header's counts, so a grid of another
    // size would be read at wrong places or past its end.
    if (!fault.isEmpty() || h.EastingCount != entry.Header.EastingCount ||
        h.NorthingCount != entry.Header.NorthingCount) {
        heights.clear();
        SilentErrorLog(QStringLiteral("DemMatchingTilesKmdDems.LoadNeighbourHeights: ") + fault +
                       QStringLiteral("\r\n") + entry.Filename);
        // An empty fault here means that the read succeeded but the counts differ, hence the
        // separate text.
        ErrorMessage(fault.isEmpty() ? DemFile::RefusalText(QStringLiteral("changed"), entry.Filename)
                                     : DemFile::RefusalText(fault, entry.Filename),
                     QString(), 0, false);
        return false;
    }
    return true;
}

// True when either end of range a lies within range b, ends included, so ranges that share a
// single point count as overlapping.
bool MatchOverlap(int32_t aMin, int32_t aMax, int32_t bMin, int32_t bMax)
{
    return (aMin >= bMin && aMin <= bMax) || (aMax >= bMin && aMax <= bMax);
}

// MatchDemFiles casts 0 to 7 to this type, so the values must stay contiguous; the corners are
// tried before the edges.
enum class TMatchCheck { UpperLeft, UpperRight, LowerRight, LowerLeft, West, North, East, South };

const char* MatchCheckName(TMatchCheck k)
{
    switch (k) {
    case TMatchCheck::UpperLeft: return "CheckUpperLeftCorner";
    case TMatchCheck::UpperRight: return "CheckUpperRightCorner";
    case TMatchCheck::LowerRight: return "CheckLowerRightCorner";
    case TMatchCheck::LowerLeft: return "CheckLowerLeftCorner";
    case TMatchCheck::West: return "CheckWestEdge";
    case TMatchCheck::North: return "CheckNorthEdge";
    case TMatchCheck::East: return "CheckEastEdge";
    case TMatchCheck::South: return "CheckSouthEdge";
    }
    return "";
}

// Compares the extents exactly, in hundredths, with t the tile being matched and q the neighbour.
// A diagonal neighbour also passes an edge check, because MatchOverlap accepts a shared end point;
// the caller therefore stops at the first check it has applied.
bool MatchGeometry(TMatchCheck k, const TDemHeader& t, const TDemHeader& q)
{
    switch (k) {
    case TMatchCheck::UpperLeft:
        return t.EastingMin100 == q.EastingMax100 && t.NorthingMax100 == q.NorthingMin100;
    case TMatchCheck::UpperRight:
        return t.EastingMax100 == q.EastingMin100 && t.NorthingMax100 == q.NorthingMin100;
    case TMatchCheck::LowerRight:
        return t.EastingMax100 == q.EastingMin100 && t.NorthingMin100 == q.NorthingMax100;
    case TMatchCheck::LowerLeft:
        return t.EastingMin100 == q.EastingMax100 && t.NorthingMin100 == q.NorthingMax100;
    case TMatchCheck::West:
        return t.EastingMin100 == q.EastingMax100 &&
               MatchOverlap(t.NorthingMin100, t.NorthingMax100, q.NorthingMin100, q.NorthingMax100);
    case TMatchCheck::North:
        return t.NorthingMax100 == q.NorthingMin100 &&
               MatchOverlap(t.EastingMin100, t.EastingMax100, q.EastingMin100, q.EastingMax100);
    case TMatchCheck::East:
        return t.EastingMax100 == q.EastingMin100 &&
               MatchOverlap(t.NorthingMin100, t.NorthingMax100, q.NorthingMin100, q.NorthingMax100);
    case TMatchCheck::South:
        return t.NorthingMin100 == q.NorthingMax100 &&
               MatchOverlap(t.EastingMin100, t.EastingMax100, q.EastingMin100, q.EastingMax100);
    }
    return false;
}

// Applies the neighbour's border values to the tile's border.
void MatchApply(TMatchCheck k, TMatchTile& tile, const TDemHeader& q, const TDemHeights& qh)
{
    const TDemHeader& t = tile.Dem.Header;
    const int32_t qr = q.NorthingCount, qc = q.EastingCount;
    const int32_t tr = t.NorthingCount, tc = t.EastingCount;
    // Row 0 is the northern edge and column 0 the western one, so the neighbour's last row meets
    // the tile's row 0 in the north.
    const auto at = [&](int32_t r, int32_t c) { return qh[size_t(r) * size_t(qc) + size_t(c)]; };
    switch (k) {
    case TMatchCheck::UpperLeft: tile.Apply(0, 0, at(qr - 1, qc - 1)); return;
    case TMatchCheck::UpperRight: tile.Apply(0, tc - 1, at(qr - 1, 0)); return;
    case TMatchCheck::LowerRight: tile.Apply(tr - 1, tc - 1, at(0, 0)); return;
    case TMatchCheck::LowerLeft: tile.Apply(tr - 1, 0, at(0, qc - 1)); return;
    case TMatchCheck::West:
    case TMatchCheck::East: {
        if (q.Cellsize100 == 0)
            return;
        const int32_t n = std::min(tr, qr);
        // The neighbour's row for tile row i is i + shift. With a cell size of 100, a neighbour
        // whose top lies 500 further north gives shift 5, so tile row 0 meets its row 5. The
        // difference is widened to 64 bits because two 32-bit limits can lie further apart than 32
        // bits hold.
        const int64_t shift = (int64_t(q.NorthingMax100) - t.NorthingMax100) / q.Cellsize100;
        const int32_t fromCol = k == TMatchCheck::West ? qc - 1 : 0;
        const int32_t toCol = k == TMatchCheck::West ? 0 : tc - 1;
        for (int32_t i = 0; i < n; ++i) {
            const int64_t r = i + shift;
            // A shifted neighbour covers part of the edge; tile rows beyond its ends keep their
            // values.
            if (r >= 0 && r < qr)
                tile.Apply(i, toCol, at(int32_t(r), fromCol));
        }
        return;
    }
    case TMatchCheck::North:
    case TMatchCheck::South: {
        if (q.Cellsize100 == 0)
            return;
        const int32_t n = std::min(tc, qc);
        // Columns count eastwards, so the shift is subtracted here: a neighbour starting 300
        // further east at cell size 100 gives shift 3, and tile column 3 meets its column 0.
        const int64_t shift = (int64_t(q.EastingMin100) - t.EastingMin100) / q.Cellsize100;
        const int32_t fromRow = k == TMatchCheck::North ? qr - 1 : 0;
        const int32_t toRow = k == TMatchCheck::North ? 0 : tr - 1;
        for (int32_t i = 0; i < n; ++i) {
            const int64_t c = i - shift;
            if (c >= 0 && c < qc)
                tile.Apply(toRow, i, at(fromRow, int32_t(c)));
        }
        return;
    }
    }
}

// The index's tiles share one size only where neighbours keep an edge and a count.
bool MatchCommonSize(const TKmdDemIndexArray& index, int32_t& columns, int32_t& rows)
{
    // Compares each entry with the one before it. Tiles spanning eastings 0 to 1000 and 1000 to
    // 2000 differ in both limits, so the answer is false and the output sizes stay as the caller
    // set them.
    for (size_t i = 1; i < index.size(); ++i) {
        const TDemHeader& a = index[i - 1].Header;
        const TDemHeader& b = index[i].Header;
        if ((a.EastingMin100 != b.EastingMin100 && a.EastingMax100 != b.EastingMax100) ||
            (a.NorthingMin100 != b.NorthingMin100 && a.NorthingMax100 != b.NorthingMax100) ||
            (a.EastingCount != b.EastingCount && a.NorthingCount != b.NorthingCount))
            return false;
    }
    columns = rows = 0;
    for (const TKmdDemIndex& e : index) {
        columns = std::max(columns, e.Header.EastingCount);
        rows = std::max(rows, e.Header.NorthingCount);
    }
    return true;
}

}  // namespace

namespace DemMatchingKmdDemTiles {

bool MatchDemFiles(const TKmdDemIndexArray& index, const QString& outputFolder)
{
    try {
        int32_t columns = 0, rows = 0;
        const bool resize = MatchCommonSize(index, columns, rows);
        const QString output = Dem::FolderWithSeparator(outputFolder);
        bool ok = true;
        TDemHeights neighbour;
        for (size_t p = 0; p < index.size(); ++p) {
            // A tile that is refused or fails to load makes the result false, but the remaining
            // tiles are still processed.
            if (!Dem::TileHeaderIsSound(index[p].Header)) {
                InternalErrorMessage(QStringLiteral("DemMatchingTilesKmdDems.MatchDemFiles"),
                                     QStringLiteral("the extent does not match the grid\n") + index[p].Filename);
                ok = false;
                continue;
            }
            TMatchTile tile;
            tile.Dem.Filename = index[p].Filename;
            tile.Dem.LoadKmdDem(false, false);
            if (!tile.Dem.Loaded || !tile.Dem.GridMatchesHeader()) {
                ok = false;
                continue;
            }
            if (resize)
                tile.Dem.Resize(columns, rows);
            // Follows the resize because the counts need one entry for each cell of the final
            // grid.
            tile.Counts.assign(tile.Dem.Heights.size(), 1u);
            for (size_t q = 0; q < index.size(); ++q) {
                // An unsound neighbour is passed over quietly here; it is reported when its own
                // turn as the tile comes.
                if (q == p || !Dem::TileHeaderIsSound(index[q].Header))
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const auto check = TMatchCheck(k);
                    if (!MatchGeometry(check, tile.Dem.Header, index[q].Header))
                        continue;
                    try {
                        if (!LoadNeighbourHeights(index[q], neighbour))
                            continue;
                        MatchApply(check, tile, index[q].Header, neighbour);
                        neighbour.clear();
                        // One neighbour is applied once. Without this a corner neighbour would be
                        // added again by the edge checks that it also passes, and would weigh too
                        // much in the mean.
                        break;
                    } catch (const std::exception&) {
                        // An exception ends this check alone; the loop goes on with the next check
                        // and the tile is still written.
                        neighbour.clear();
                        InternalErrorMessage(QStringLiteral("DemMatchingTilesKmdDems.Command.") +
                                             QLatin1String(MatchCheckName(check)) + index[q].Filename);
                    }
                }
            }
            // Only border cells were summed: their pages alone are touched.
            uint32_t* h = tile.Dem.Heights.data();
            // A count of 1 means an untouched cell or one filled from a single neighbour, and
            // either already holds its final value.
            for (size_t i = 0; i < tile.Counts.size(); ++i)
                if (tile.Counts[i] > 1)
                    h[i] = uint32_t(Calc::RoundEven(double(h[i]) / double(tile.Counts[i])));
            const QString target = output.isEmpty() ? index[p].Filename
                                                    : output + QFileInfo(index[p].Filename).fileName();
            const QString fault = DemFile::Write(target, tile.Dem.Header, tile.Dem.Heights);
            if (!fault.isEmpty()) {
                DemFile::ReportNotWritten(target, fault, QStringLiteral("Dem.MatchTiles"));
                ok = false;
            }
        }
        return ok;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("DemMatchingTilesKmdDems.MatchDemFiles\r\n") + ExceptionText(e), QString(),
                           -999);
        return false;
    }
}

// An index without entries leaves MatchDemFiles nothing to do, and the result is true.
bool Command(const QString& inputFolder, const QString& outputFolder)
{
    try {
        const QStringList files = Dem::TileFiles(inputFolder);
        DebugOutput(QStringLiteral("               **** Creating index for ") + QString::number(files.size()) +
                    QStringLiteral(" files"));
        TKmdDemIndexArray index;
        Dem::CreateKmdDemIndexList(files, index);
        return MatchDemFiles(index, outputFolder);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("DemMatchingTilesKmdDems.Command\r\n") + ExceptionText(e), QString(), -999);
        return false;
    }
}

}  // namespace DemMatchingKmdDemTiles
