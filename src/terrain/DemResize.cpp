/*
 * Cuts a rectangle out of the elevation model of the open map and writes it to a file of its own.
 * SnapExtent turns limits given in metres into edges for a cut, ResizeDem copies the nodes and
 * saves them, and CropTilesCommand does this for a whole folder, cutting a centred square from
 * each tile. ResizeDem takes its source from the document instead of a parameter, so the model to
 * be cut must be loaded there first. Edges are held in hundredths of a metre, and rows count from
 * the north.
 */
#include "terrain/DemResize.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace {

// The remainder with the sign of the dividend, as the snapping rules read it.
int64_t ResizeRemainder(int64_t a, int64_t c) { return a % c; }

// The tile a script crops is the document's model for the time of its cut.
TDem* DocumentDem()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Dem)
        return nullptr;
    return CurrentKmd->Dem.get();
}

}  // namespace

namespace DemResize {

// Widens the limits to whole cells, then pulls them back inside the model. With cells of 1,000 and
// a west edge of 50,000,000, the limits 500,013 m and 500,047 m become 50,001,000 and 50,005,000.
// extent is written only on success; otherwise fault says why.
bool SnapExtent(const TDemHeader& h, double minEasting, double maxEasting, double minNorthing, double maxNorthing,
                TResizeExtent& extent, QString& fault)
{
    fault.clear();
    const int64_t c = h.Cellsize100;
    // A cell size of 0 would divide by zero in the remainders and keep the loops further down from
    // ever ending.
    if (c <= 0) {
        fault = QStringLiteral("FormCloseQuery: the model has no cell size");
        return false;
    }
    const auto cm = [](double metres) { return Calc::RoundEven(metres) * 100; };
    int64_t e1 = cm(minEasting), e2 = cm(maxEasting), n1 = cm(minNorthing), n2 = cm(maxNorthing);
    // The west edge is settled first because the east edge is then measured from it. A negative
    // remainder, from a limit west of the model, changes nothing here and is left to the loops.
    int64_t r = ResizeRemainder(e1 - h.EastingMin100, c);
    if (r > 0)
        e1 -= r;
    r = ResizeRemainder(e2 - e1, c);
    if (r > 0)
        e2 += c - r;
    // Northings are anchored at the north edge, where the rows begin, so n2 is settled before n1.
    r = ResizeRemainder(int64_t(h.NorthingMax100) - n2, c);
    if (r > 0)
        n2 += r;
    r = ResizeRemainder(n2 - n1, c);
    if (r > 0)
        n1 -= c - r;
    if (e1 > e2)
        std::swap(e1, e2);
    if (n1 > n2)
        std::swap(n1, n2);
    // Moving by whole cells keeps the spacing that the snapping gave the edges.
    while (e1 < h.EastingMin100)
        e1 += c;
    while (e2 > h.EastingMax100)
        e2 -= c;
    while (n1 < h.NorthingMin100)
        n1 += c;
    while (n2 > h.NorthingMax100)
        n2 -= c;
    // Also catches limits entirely beside the model, where the loops have pulled one edge past the
    // other. Since an extent of a single column has equal edges, it is refused as well.
    if (e1 >= e2) {
        fault = QStringLiteral("FormCloseQuery: MinimumEastingR and MaximumEastingR have the same value");
        return false;
    }
    if (n1 >= n2) {
        fault = QStringLiteral("FormCloseQuery: MinimumNorthingR and MaximumNorthingR have the same value");
        return false;
    }
    // After the loops and tests all four values lie within the model's own edges, so narrowing
    // them loses nothing.
    extent = TResizeExtent{int32_t(e1), int32_t(e2), int32_t(n1), int32_t(n2)};
    return true;
}

// Accepts the corners in either order. Empty means that there was nothing worth writing, which is
// no error; Failed covers a missing model, an exception and a save that did not succeed.
TResizeResult ResizeDem(int32_t x1, int32_t x2, int32_t y1, int32_t y2, bool skipEmpty, const QString& fileName)
{
    TDem* source = DocumentDem();
    if (!source || !source->Loaded || !source->GridMatchesHeader())
        return TResizeResult::Failed;
    try {
        const TDemHeader& s = source->Header;
        const int64_t c = s.Cellsize100;
        // Clipped to the source: a square larger than the tile keeps the tile.
        const int64_t e1 = std::max<int64_t>(std::min(x1, x2), s.EastingMin100);
        const int64_t e2 = std::min<int64_t>(std::max(x1, x2), s.EastingMax100);
        const int64_t n1 = std::max<int64_t>(std::min(y1, y2), s.NorthingMin100);
        const int64_t n2 = std::min<int64_t>(std::max(y1, y2), s.NorthingMax100);
        // Equal edges pass, as they still hold one column or row; only a rectangle beside the
        // model is empty here.
        if (e2 < e1 || n2 < n1)
            return TResizeResult::Empty;
        TDem cut;
        cut.Header = TDemHeader();
        std::copy(std::begin(s.Mark), std::end(s.Mark), cut.Header.Mark);
        cut.Header.Version = s.Version;
        cut.Header.Subversion = s.Subversion;
        cut.Header.Scale = s.Scale == 0 ? 100 : s.Scale;
        cut.Header.Cellsize100 = s.Cellsize100;
        // The edges are node positions, so there is one node more than there are cells between
        // them: 100,000 at a cell size of 1,000 gives 101 columns. A remainder of less than a cell
        // is dropped, and the far edges are worked out anew from the counts.
        const int64_t columns = (e2 - e1) / c + 1;
        const int64_t rows = (n2 - n1) / c + 1;
        cut.Header.EastingCount = int32_t(columns);
        cut.Header.NorthingCount = int32_t(rows);
        // Counted from the west and north edges, so the header matches its cells.
        cut.Header.EastingMin100 = int32_t(e1);
        cut.Header.EastingMax100 = int32_t(e1 + (columns - 1) * c);
        cut.Header.NorthingMax100 = int32_t(n2);
        cut.Header.NorthingMin100 = int32_t(n2 - (rows - 1) * c);
        cut.Heights.assign(size_t(columns) * size_t(rows), 0u);
        // The position of the cut's north-west node in the source; rows are counted southwards
        // from NorthingMax100.
        const int64_t row0 = (int64_t(s.NorthingMax100) - n2) / c;
        const int64_t col0 = (e1 - s.EastingMin100) / c;
        const int64_t scale = cut.Header.Scale;
        // Start values beyond the expected heights, multiples of scale so that the rounding leaves
        // them as they are. If lo still has its start value after the loops, no node had a height.
        int64_t lo = scale * 9999, hi = -scale * 9999;
        bool interior = false;
        for (int64_t i = 0; i < rows; ++i) {
            const int64_t sr = row0 + i;
            if (sr < 0 || sr >= s.NorthingCount)
                continue;
            for (int64_t j = 0; j < columns; ++j) {
                const int64_t sc = col0 + j;
                if (sc < 0 || sc >= s.EastingCount)
                    continue;
                const uint32_t v = source->At(int32_t(sr), int32_t(sc));
                cut.Heights[size_t(i) * size_t(columns) + size_t(j)] = v;
                if (v == 0)
                    continue;
                lo = std::min<int64_t>(lo, v);
                hi = std::max<int64_t>(hi, v);
                // Heights on the outermost rows and columns do not count as content. A cut with
                // fewer than three rows or columns therefore has no interior, and with skipEmpty
                // it is not written.
                if (i > 0 && i < rows - 1 && j > 0 && j < columns - 1)
                    interior = true;
            }
        }
        // The height limits are widened to multiples of scale: at 100, a lowest value of 41,237
        // becomes 41,200 and a highest of 44,705 becomes 44,800.
        const auto floorTo = [scale](int64_t v) { return int64_t(std::floor(double(v) / double(scale))) * scale; };
        const auto ceilTo = [scale](int64_t v) { return int64_t(std::ceil(double(v) / double(scale))) * scale; };
        const int64_t hMin = floorTo(lo), hMax = ceilTo(hi);
        if (hMin == scale * 9999) {
            if (!UnattendedRun)
                ErrorMessage(s_DemResizeCaption + QStringLiteral(": "),
                             QStringLiteral("DemResize.ResizeDem: Invalid HeightMin"), 1307, false);
            return TResizeResult::Empty;
        }
        if (hMax == -scale * 9999) {
            if (!UnattendedRun)
                ErrorMessage(s_DemResizeCaption + QStringLiteral(": "),
                             QStringLiteral("DemResize.ResizeDem: Invalid HeightMax"), 1307, false);
            return TResizeResult::Empty;
        }
        cut.Header.HeightMin100 = int32_t(hMin);
        cut.Header.HeightMax100 = int32_t(hMax);
        if (skipEmpty && !interior)
            return TResizeResult::Empty;
        cut.Filename = source->Filename;
        return source->SaveKmdDem(cut, true, fileName) ? TResizeResult::Written : TResizeResult::Failed;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemResize.ResizeDem"), ExceptionText(e));
        return TResizeResult::Failed;
    }
}

// Loads the tiles one after another into the document's own model, because ResizeDem cuts from
// there. The model's file name and parameter string are overwritten on the way and not put back.
// One bad tile makes the result false but does not stop the rest.
bool CropTilesCommand(const TCropTilesSettings& settings)
{
    // The runner writes no line for this command: each failure says itself
    // what went wrong, in the script's log while one runs.
    const auto failed = [](const QString& detail) {
        if (XmlScriptLog::Active())
            XmlScriptLog::WriteLogFileError(QStringLiteral("DemResize.CropTilesCommand: ") + detail);
        else
            InternalErrorMessage(QStringLiteral("DemResize.CropTilesCommand"), detail);
        return false;
    };
    TDem* dem = DocumentDem();
    if (!dem)
        return failed(QStringLiteral("no map is open"));
    try {
        if (settings.TileSizeMeter <= 0)
            return failed(QStringLiteral("TileSize must be above 0"));
        if (!QFileInfo(settings.InputFolder).isDir())
            return failed(QStringLiteral("the folder does not exist: ") + settings.InputFolder);
        bool ok = true;
        const QString output = Dem::FolderWithSeparator(settings.OutputFolder);
        for (const QString& file : Dem::TileFiles(settings.InputFolder)) {
            // LoadKmdDem is not given a name, so the tile has to be entered in the model before
            // the call.
            SetFirstField(dem->ParameterString, file);
            SetBoolField(dem->ParameterString, QLatin1Char('l'), true);
            dem->Filename = file;
            dem->LoadKmdDem(false, false);
            if (!dem->Loaded || !dem->GridMatchesHeader()) {
                // A tile that does not load fails the run; the others are still cut.
                ok = failed(QStringLiteral("not loaded: ") + file);
                continue;
            }
            const QString target = output + QFileInfo(file).fileName();
            SetFirstField(dem->ParameterString, target);
            // Centres the square on the tile. For a tile from 0 to 120,000 and a size of 1,000 m,
            // a is 100,000 and the cut runs from 10,000 to 110,000.
            const int64_t a = int64_t(settings.TileSizeMeter) * 100;
            const int64_t x1 = (int64_t(dem->Header.EastingMax100) + dem->Header.EastingMin100) / 2 - a / 2;
            const int64_t y1 = (int64_t(dem->Header.NorthingMax100) + dem->Header.NorthingMin100) / 2 - a / 2;
            // A very large tile size exceeds 32 bits. Clamping keeps the corners in order, and
            // ResizeDem then clips them to the tile.
            const auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
            // Only Failed counts against the run; a tile without heights in its interior gives no
            // file and leaves ok as it was.
            if (ResizeDem(clamp32(x1), clamp32(x1 + a), clamp32(y1), clamp32(y1 + a), true, target) ==
                TResizeResult::Failed)
                ok = failed(QStringLiteral("not cropped: ") + file);
        }
        return ok;
    } catch (const std::exception& e) {
        return failed(ExceptionText(e));
    }
}

}  // namespace DemResize
