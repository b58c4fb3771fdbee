/*
 * Joins two elevation grids of equal cell size into one grid that spans both extents, then saves
 * it. The caller names the two input files in Dem1 and Dem2; CalculateMergeDem loads them, builds
 * the common header, and fills the inherited grid of TDemMerge cell by cell through row and column
 * offsets. The save goes through the document's own model when the result is to be loaded there,
 * otherwise through a temporary one.
 */
#include "terrain/DemMerge.h"

#include <algorithm>
#include <exception>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

// Both inputs exist from construction on, and CalculateMergeDem dereferences them without a null
// check, so they must not be reset to null.
TDemMerge::TDemMerge() : Dem1(std::make_unique<TDem>()), Dem2(std::make_unique<TDem>()) {}

namespace DemMerge {

bool CalculateMergeDem(TDemMerge& merge, bool loadResult, const QString& fileName)
{
    try {
        TDem& a = *merge.Dem1;
        TDem& b = *merge.Dem2;
        a.LoadKmdDem(false, false);
        b.LoadKmdDem(false, false);
        if (!a.Loaded || !b.Loaded || !a.GridMatchesHeader() || !b.GridMatchesHeader())
            return false;
        // Copying cells by index across two cell sizes gives a wrong grid.
        if (a.Header.Cellsize100 != b.Header.Cellsize100) {
            ErrorMessage(s_MergeDem + QStringLiteral(": "), QStringLiteral("Dem Cellsize not identical"), 1310, false);
            return false;
        }
        // Starting from the first header keeps its cell size and any field not widened below.
        TDemHeader h = a.Header;
        h.EastingMin100 = std::min(a.Header.EastingMin100, b.Header.EastingMin100);
        h.NorthingMin100 = std::min(a.Header.NorthingMin100, b.Header.NorthingMin100);
        // The height range is the union of the two header ranges and is not measured from the
        // joined cells.
        h.HeightMin100 = std::min(a.Header.HeightMin100, b.Header.HeightMin100);
        h.EastingMax100 = std::max(a.Header.EastingMax100, b.Header.EastingMax100);
        h.NorthingMax100 = std::max(a.Header.NorthingMax100, b.Header.NorthingMax100);
        h.HeightMax100 = std::max(a.Header.HeightMax100, b.Header.HeightMax100);
        const double c = h.Cellsize100;
        // Cells sit on both limits, hence the + 1: an extent of 100000 at cell size 100 has 1001
        // columns.
        const int64_t columns = Calc::RoundEven((double(h.EastingMax100) - h.EastingMin100) / c) + 1;
        const int64_t rows = Calc::RoundEven((double(h.NorthingMax100) - h.NorthingMin100) / c) + 1;
        if (columns < 1 || rows < 1 || columns > INT32_MAX || rows > INT32_MAX)
            return false;
        h.EastingCount = int32_t(columns);
        h.NorthingCount = int32_t(rows);
        // Where each input's row 0 and column 0 lie in the result (0 or below).
        const auto rowOffset = [&](const TDem& d) {
            // An input whose top lies 10000 below the common top at cell size 100 gets -100, so
            // result row 100 reads its row 0.
            return Calc::RoundEven((double(d.Header.NorthingMax100) - h.NorthingMax100) / c);
        };
        const auto colOffset = [&](const TDem& d) {
            return Calc::RoundEven((double(h.EastingMin100) - d.Header.EastingMin100) / c);
        };
        const int64_t ra = rowOffset(a), ca = colOffset(a), rb = rowOffset(b), cb = colOffset(b);
        merge.Reset();
        merge.Header = h;
        // Cells that neither input covers keep this 0, the value for no height.
        merge.Heights.assign(size_t(columns) * size_t(rows), 0u);
        for (int64_t i = 0; i < rows; ++i) {
            uint32_t* out = merge.Heights.data() + size_t(i) * size_t(columns);
            for (int64_t j = 0; j < columns; ++j) {
                const int64_t ai = i + ra, aj = j + ca;
                if (ai >= 0 && ai < a.Rows() && aj >= 0 && aj < a.Columns()) {
                    out[j] = a.At(int32_t(ai), int32_t(aj));
                    continue;
                }
                const int64_t bi = i + rb, bj = j + cb;
                if (bi >= 0 && bi < b.Rows() && bj >= 0 && bj < b.Columns())
                    out[j] = b.At(int32_t(bi), int32_t(bj));
            }
        }
        merge.Loaded = true;
        if (CurrentKmd && !CurrentKmd->FileName.isEmpty()) {
            const QFileInfo map(CurrentKmd->FileName);
            // Strips just the last suffix, so a map named a.b.kmd proposes a.b.kmdDem.
            merge.Filename = map.dir().filePath(map.completeBaseName() + QStringLiteral(".kmdDem"));
        }
        // Stays null without an open map or a model in it; the result is then saved but not
        // loaded, even with loadResult.
        TDem* documentDem = MapIsOpen && CurrentKmd && CurrentKmd->Dem ? CurrentKmd->Dem.get() : nullptr;
        if (loadResult && documentDem)
            return documentDem->SaveKmdDem(merge, true, fileName);
        TDem writer;
        return writer.SaveKmdDem(merge, false, fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemMerge.CalculateMergeDem"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemMerge
