/*
 * Merges many elevation tiles into larger grids, either as new files in a folder or into one model
 * in memory. Command drops unsound tiles, lays a raster of output squares over the common extent
 * and, for each square, reads the input tiles that reach into it, writes the result and draws its
 * frame in the open map. MergeDemFiles builds a single grid over the whole index instead. Both
 * copy through MergeTileInto, which clips the tile to the model and keeps coverage and height
 * range in a TMergeTally. Tiles are copied in index order, so a later height replaces an earlier
 * one.
 */
#include "terrain/DemMergingKmdDemTiles.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace {

// The covered cells of one merge and the height range over their heights.
struct TMergeTally {
    // Counts the cells of each clipped tile area, those without height included, and counts a cell
    // again when tiles overlap.
    int64_t Covered = 0;
    int64_t Lowest = 0;
    int64_t Highest = 0;
    // Until this is set, Lowest and Highest are mere zeros and not measured heights.
    bool AnyHeight = false;
};

// Copies a tile into the model at the offsets; where the tile has data it
// wins over what earlier tiles left. Cells without height do not pull the
// range down.
void MergeTileInto(TDem& model, const TDemHeader& th, const TDemHeights& tile, int64_t rowOffset, int64_t colOffset,
                   TMergeTally& tally)
{
    // The offsets give the model row and column of the tile's first cell. The limits are in tile
    // rows and columns: with 100 model rows, a tile of 50 rows and row offset -20, r0 is 20 and r1
    // is 50, so tile row 20 lands in model row 0.
    const int64_t rows = model.Rows(), cols = model.Columns();
    const int64_t r0 = std::max<int64_t>(0, -rowOffset), r1 = std::min<int64_t>(th.NorthingCount, rows - rowOffset);
    const int64_t c0 = std::max<int64_t>(0, -colOffset), c1 = std::min<int64_t>(th.EastingCount, cols - colOffset);
    // The tile lies wholly outside the model; leaving here also keeps a negative area out of the
    // tally.
    if (r1 <= r0 || c1 <= c0)
        return;
    tally.Covered += (r1 - r0) * (c1 - c0);
    for (int64_t j = r0; j < r1; ++j) {
        const uint32_t* from = tile.data() + size_t(j) * size_t(th.EastingCount);
        // The first target cell of the row; the offset may be negative.
        uint32_t* to = model.Heights.data() + size_t((j + rowOffset) * cols + colOffset + c0);
        for (int64_t k = c0; k < c1; ++k) {
            const uint32_t v = from[k];
            // A cell without height leaves what an earlier tile put there.
            if (v == 0)
                continue;
            to[k - c0] = v;
            if (!tally.AnyHeight) {
                tally.Lowest = tally.Highest = v;
                tally.AnyHeight = true;
            } else {
                tally.Lowest = std::min<int64_t>(tally.Lowest, v);
                tally.Highest = std::max<int64_t>(tally.Highest, v);
            }
        }
    }
}

// The frame of a written tile, north-east first, into the current map.
void AppendMergeFrame(const TDemHeader& h)
{
    if (!MapIsOpen || !CurrentKmd)
        return;
    // The header holds hundredths of a metre, while the map conversion is given metres.
    const double w = h.EastingMin100 / 100.0, e = h.EastingMax100 / 100.0;
    const double s = h.NorthingMin100 / 100.0, n = h.NorthingMax100 / 100.0;
    TZelkObject frame;
    frame.Init(DemMergingKmdDemTiles::FrameSymbol, 2, 0, 0);
    // The first corner is repeated at the end to close the outline.
    for (const auto& [x, y] : {std::pair{e, n}, std::pair{w, n}, std::pair{w, s}, std::pair{e, s}, std::pair{e, n}})
        frame.AddPoint(RealWorld2Zelk(x, y));
    // The frame travels through the shared LMain object, whose former content is overwritten.
    LMain.CopyFrom(frame);
    // The exception is caught for the current output tile in Command, which then returns false
    // although that tile's file is already written.
    if (!CurrentKmd->AppendObject(0, 0, 1, true, true))
        throw std::runtime_error("the frame was not appended");
}

}  // namespace

namespace DemMergingKmdDemTiles {

// Writes square tiles of tileSize metres, or one tile over the whole extent when tileSize is 0 or
// negative. A tile that fails makes the result false without stopping the others.
bool Command(const QString& inputFolder, const QString& outputFolder, int32_t tileSize)
{
    try {
        // File names carry whole kilometres: with a size of 500, tiles starting at 0 and at 500
        // would both be named 0 and overwrite each other.
        if (tileSize > 0 && tileSize < 1000) {
            InternalErrorMessage(QStringLiteral("DemMergingKmdDemTiles.Command"),
                                 QStringLiteral("TileSize ") + QString::number(tileSize) +
                                     QStringLiteral(" m: below 1000 m two tiles get one name"));
            return false;
        }
        const QStringList files = Dem::TileFiles(inputFolder);
        DebugOutput(QStringLiteral("               **** Creating index for ") + QString::number(files.size()) +
                    QStringLiteral(" files"));
        TKmdDemIndexArray index;
        Dem::CreateKmdDemIndexList(files, index);
        bool ok = true;
        std::erase_if(index, [&ok](const TKmdDemIndex& e) {
            if (Dem::TileHeaderIsSound(e.Header))
                return false;
            InternalErrorMessage(QStringLiteral("DemMergingKmdDemTiles.Command.Dem"),
                                 QStringLiteral("the extent does not match the grid\n") + e.Filename);
            ok = false;
            return true;
        });
        // True for a folder without tiles, false when the check above has refused them all.
        if (index.empty())
            return ok;
        // The first remaining tile sets the cell size of the outputs.
        const int64_t cell = index.front().Header.Cellsize100 > 0 ? index.front().Header.Cellsize100 : 100;
        int64_t maxN = INT64_MIN, maxE = INT64_MIN, minN = INT64_MAX, minE = INT64_MAX;
        for (const TKmdDemIndex& t : index) {
            maxN = std::max<int64_t>(maxN, t.Header.NorthingMax100);
            maxE = std::max<int64_t>(maxE, t.Header.EastingMax100);
            minN = std::min<int64_t>(minN, t.Header.NorthingMin100);
            minE = std::min<int64_t>(minE, t.Header.EastingMin100);
        }
        const int64_t S = std::max(tileSize, 0);
        const double s = S > 0 ? double(S) : 1.0;
        // The limits are rounded outwards to multiples of the tile size: a top of 12345 m with
        // tiles of 2000 m becomes 14000. Without a tile size they go to whole metres. Floor is
        // needed for the lower limits because integer division would round a negative coordinate
        // inwards.
        const int64_t top = int64_t(std::ceil(maxN / 100.0 / s)) * int64_t(s);
        const int64_t right = int64_t(std::ceil(maxE / 100.0 / s)) * int64_t(s);
        const int64_t bottom = int64_t(std::floor(minN / 100.0 / s)) * int64_t(s);
        const int64_t left = int64_t(std::floor(minE / 100.0 / s)) * int64_t(s);
        const QString output = Dem::FolderWithSeparator(outputFolder);
        // Without a tile size the step spans the whole extent, so each loop runs at most once.
        const int64_t stepY = S > 0 ? S : std::max<int64_t>(1, top - bottom);
        const int64_t stepX = S > 0 ? S : std::max<int64_t>(1, right - left);
        for (int64_t y = top; y > bottom; y -= stepY) {
            for (int64_t x = left; x < right; x += stepX) {
                const int64_t tileBottom = S > 0 ? y - S : bottom;
                // Tiles of a set size reach 1000 m beyond their square on each side, so adjacent
                // outputs overlap. A square from 0 to 2000 is stored from -1000 to 3000.
                const int64_t widen = S > 0 ? 1000 : 0;
                const int64_t l = x - widen, b = tileBottom - widen;
                const int64_t r = (S > 0 ? x + S : right) + widen, t = y + widen;
                try {
                    TDem model;
                    model.Header.SetMark();
                    model.Header.Version = DemFileVersion;
                    model.Header.Cellsize100 = uint16_t(cell);
                    model.Header.EastingMin100 = int32_t(l * 100);
                    model.Header.EastingMax100 = int32_t(r * 100);
                    model.Header.NorthingMin100 = int32_t(b * 100);
                    model.Header.NorthingMax100 = int32_t(t * 100);
                    // The extent is in metres and the cell size in hundredths, hence the factor
                    // 100: 4000 m at cell size 250 gives 1600 steps and 1601 columns.
                    model.Header.EastingCount = int32_t(Calc::RoundEven(double(r - l) / double(cell) * 100) + 1);
                    model.Header.NorthingCount = int32_t(Calc::RoundEven(double(t - b) / double(cell) * 100) + 1);
                    model.Heights.assign(size_t(model.Header.EastingCount) * size_t(model.Header.NorthingCount), 0u);
                    TMergeTally tally;
                    for (const TKmdDemIndex& e : index) {
                        const TDemHeader& th = e.Header;
                        // A coarse test in whole metres that spares reading distant files. Tiles
                        // that merely touch pass it, and MergeTileInto does the exact clipping.
                        if (th.EastingMax100 / 100 < l || th.EastingMin100 / 100 > r || th.NorthingMax100 / 100 < b ||
                            th.NorthingMin100 / 100 > t)
                            continue;
                        TDemHeader h;
                        TDemHeights heights;
                        const QString fault = DemFile::Read(e.Filename, h, heights);
                        // An unreadable input is left out and the output is still built from the
                        // others, but the result becomes false.
                        if (!fault.isEmpty()) {
                            SilentErrorLog(QStringLiteral("DemMergingKmdDemTiles.Command.Dem\r\n") + fault +
                                           QStringLiteral("\r\n") + e.Filename);
                            ErrorMessage(DemFile::RefusalText(fault, e.Filename), QString(), 0, false);
                            ok = false;
                            continue;
                        }
                        // Uses the header just read from the file, not the index entry. With the
                        // output's top at 3000 m, the tile's top at 2500 m and cell size 100, the
                        // tile's row 0 falls on row 500.
                        const int64_t ro = Calc::RoundEven((double(t) - h.NorthingMax100 / 100.0) / double(cell) * 100);
                        const int64_t co = Calc::RoundEven((h.EastingMin100 / 100.0 - double(l)) / double(cell) * 100);
                        MergeTileInto(model, h, heights, ro, co, tally);
                    }
                    DebugOutput(QStringLiteral("************") + QString::number(x / 1000) + QLatin1Char('_') +
                                QString::number(tileBottom / 1000) + QLatin1Char('_') + QString::number(tally.Covered));
                    // Outputs with little coverage are skipped without counting as a failure: with
                    // tiles of 2000 m, 8004 covered cells or fewer write no file.
                    if (tally.Covered <= (S + 1) * 4)
                        continue;
                    // Coverage does not imply heights; if no covered cell has one, both limits are
                    // 0.
                    model.Header.HeightMin100 = int32_t(tally.Lowest);
                    model.Header.HeightMax100 = int32_t(tally.Highest);
                    // The name comes from the south-west corner of the square before widening, in
                    // kilometres: 4000 and 6000 give 4_6.kmdDem.
                    const QString name = output + QString::number(x / 1000) + QLatin1Char('_') +
                                         QString::number(tileBottom / 1000) + QStringLiteral(".kmdDem");
                    const QString fault = DemFile::Write(name, model.Header, model.Heights);
                    if (!fault.isEmpty()) {
                        DemFile::ReportNotWritten(name, fault, QStringLiteral("Dem.MergeTiles"));
                        ok = false;
                        continue;
                    }
                    AppendMergeFrame(model.Header);
                } catch (const std::exception& ex) {
                    InternalErrorMessage(QStringLiteral("DemMergingKmdDemTiles.Command.NewDem"), ExceptionText(ex));
                    ok = false;
                }
            }
        }
        return ok;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("DemMergingKmdDemTiles.Command\r\n") + ExceptionText(e), QString(), -999);
        return false;
    }
}

// Fills dem with one grid over the extent of the whole index and writes no file. An empty index
// returns true and leaves dem as it was.
bool MergeDemFiles(const TKmdDemIndexArray& index, TDem& dem)
{
    if (index.empty())
        return true;
    try {
        // One unsound entry refuses the whole merge, whereas Command drops it and goes on. The
        // check comes before dem is reset, so a refusal leaves the old content in place.
        for (const TKmdDemIndex& e : index)
            if (!Dem::TileHeaderIsSound(e.Header))
                return false;
        TDemHeader h = index.front().Header;
        for (const TKmdDemIndex& e : index) {
            h.EastingMin100 = std::min(h.EastingMin100, e.Header.EastingMin100);
            h.NorthingMin100 = std::min(h.NorthingMin100, e.Header.NorthingMin100);
            h.EastingMax100 = std::max(h.EastingMax100, e.Header.EastingMax100);
            h.NorthingMax100 = std::max(h.NorthingMax100, e.Header.NorthingMax100);
            h.HeightMin100 = std::min(h.HeightMin100, e.Header.HeightMin100);
            h.HeightMax100 = std::max(h.HeightMax100, e.Header.HeightMax100);
        }
        if (h.Cellsize100 == 0)
            return false;
        const double c = h.Cellsize100;
        h.EastingCount = int32_t(Calc::RoundEven((double(h.EastingMax100) - h.EastingMin100) / c) + 1);
        h.NorthingCount = int32_t(Calc::RoundEven((double(h.NorthingMax100) - h.NorthingMin100) / c) + 1);
        dem.Reset();
        dem.Header = h;
        dem.Heights.assign(size_t(h.EastingCount) * size_t(h.NorthingCount), 0u);
        TMergeTally tally;
        for (const TKmdDemIndex& e : index) {
            TDemHeader th;
            TDemHeights heights;
            const QString fault = DemFile::Read(e.Filename, th, heights);
            // The file is judged again by the header it has now; one that cannot be used is passed
            // over and its area stays 0 unless another tile covers it.
            if (!fault.isEmpty() || !Dem::TileHeaderIsSound(th))
                continue;
            // Rows count down from the common top and columns from the common left, so a tile
            // starting 5000 further east at cell size 100 begins in column 50.
            const int64_t ro = Calc::RoundEven((double(h.NorthingMax100) - th.NorthingMax100) / th.Cellsize100);
            const int64_t co = Calc::RoundEven((double(th.EastingMin100) - h.EastingMin100) / th.Cellsize100);
            MergeTileInto(dem, th, heights, ro, co, tally);
        }
        // The measured range replaces the one combined from the index headers once more than two
        // rows' worth of cells is covered, for example over 2002 cells at 1001 columns.
        if (tally.Covered > 2 * int64_t(h.EastingCount) && tally.AnyHeight) {
            dem.Header.HeightMin100 = int32_t(tally.Lowest);
            dem.Header.HeightMax100 = int32_t(tally.Highest);
        }
        // Set last, so an exception while tiles are being copied never reaches it.
        dem.Loaded = true;
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("Dem.MergeDemFiles\r\n") + ExceptionText(e), QString(), -999);
        return false;
    }
}

}  // namespace DemMergingKmdDemTiles
