/*
 * Subtracts a lower elevation model from an upper one and saves the result as a new model.
 * CalculateDifferenceDem loads both inputs, cuts the result's grid to their overlap on the upper
 * model's nodes, fills it with DifferenceOf and hands it to SaveKmdDem. Heights and coordinates
 * are held as whole hundredths, and a height of 0 means there is none. Command wraps this for a
 * run on file names, so it must set both input names before the calculation loads them.
 */
#include "terrain/DemCalculateDifference.h"

#include <cmath>
#include <exception>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace {

// Rounds towards minus infinity, where C++ division rounds towards zero: -7 / 2 gives -3 with a
// remainder, so the result is -4. The grid edges below need this because their offsets can be
// negative.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

bool SameGrid(const TDemHeader& a, const TDemHeader& b)
{
    return a.EastingMin100 == b.EastingMin100 && a.EastingMax100 == b.EastingMax100 &&
           a.NorthingMin100 == b.NorthingMin100 && a.NorthingMax100 == b.NorthingMax100 &&
           a.EastingCount == b.EastingCount && a.NorthingCount == b.NorthingCount && a.Cellsize100 == b.Cellsize100;
}

// A result of 0 would read as "no height", so an upper height level with or below the lower one
// gives 1: 1000 over 1200 gives 1, 1200 over 1000 gives 200. The comparison comes first because an
// unsigned subtraction would wrap.
uint32_t DifferenceOf(uint32_t upper, uint32_t lower)
{
    if (lower == 0)
        return 0;
    return upper > lower ? upper - lower : 1;
}

}  // namespace

TDemDifference::TDemDifference() : UpperDem(std::make_unique<TDem>()), LowerDem(std::make_unique<TDem>()) {}

namespace DemDifference {

bool CalculateDifferenceDem(TDemDifference& difference, bool loadResult, const QString& fileName)
{
    try {
        TDem& U = *difference.UpperDem;
        TDem& L = *difference.LowerDem;
        U.LoadKmdDem(false, false);
        L.LoadKmdDem(false, false);
        if (!U.Loaded || !L.Loaded || !U.GridMatchesHeader() || !L.GridMatchesHeader()) {
            InternalErrorMessage(QStringLiteral("DemDifference.CalculateDifferenceDem: DEM isn't loaded"));
            return false;
        }
        const TDemHeader& u = U.Header;
        const TDemHeader& l = L.Header;
        // Starts as a copy of the upper header, so cell size and scale come from the upper model;
        // edges and counts are replaced below.
        TDemHeader h = u;
        const int64_t c = u.Cellsize100;
        const int64_t e1 = std::max(u.EastingMin100, l.EastingMin100), e2 = std::min(u.EastingMax100, l.EastingMax100);
        const int64_t n1 = std::max(u.NorthingMin100, l.NorthingMin100),
                      n2 = std::min(u.NorthingMax100, l.NorthingMax100);
        // Each edge moves inwards by whole cells of the upper model, so the result's nodes
        // coincide with upper nodes. With cells of 200, an upper range of 0 to 1000 and a lower
        // one of 300 to 700, the minimum becomes 400 and the maximum 600.
        h.EastingMin100 = int32_t(u.EastingMin100 + CeilDiv(e1 - u.EastingMin100, c) * c);
        h.EastingMax100 = int32_t(u.EastingMax100 + FloorDiv(e2 - u.EastingMax100, c) * c);
        h.NorthingMin100 = int32_t(u.NorthingMin100 + CeilDiv(n1 - u.NorthingMin100, c) * c);
        h.NorthingMax100 = int32_t(u.NorthingMax100 + FloorDiv(n2 - u.NorthingMax100, c) * c);
        // Both edges carry nodes, hence the + 1: 400 to 600 in steps of 200 is 2 columns. Models
        // that lie apart can give zero or negative counts, which the message below shows as 0.
        const int64_t columns = FloorDiv(int64_t(h.EastingMax100) - h.EastingMin100, c) + 1;
        const int64_t rows = FloorDiv(int64_t(h.NorthingMax100) - h.NorthingMin100, c) + 1;
        // Two models that overlap by less than two cells each way have no difference to show.
        if (columns < 2 || rows < 2) {
            SilentErrorLog(QStringLiteral("DemDifference.CalculateDifferenceDem: DEM too small. EastingCount: %1, "
                                          "NorthingCount: %2")
                               .arg(columns)
                               .arg(rows));
            ErrorMessage(QStringLiteral("The two elevation models overlap in %1 × %2 cells; a difference needs at "
                                        "least 2 × 2. No difference model was made.")
                             .arg(std::max<int64_t>(columns, 0))
                             .arg(std::max<int64_t>(rows, 0)),
                         QString(), 0, false);
            return false;
        }
        h.EastingCount = int32_t(columns);
        h.NorthingCount = int32_t(rows);

        std::vector<uint32_t> heights(size_t(columns) * size_t(rows), 0);
        // On identical grids the nodes pair up by index, so no height has to be looked up by
        // position.
        if (SameGrid(u, l)) {
            for (size_t k = 0; k < heights.size(); ++k)
                heights[k] = DifferenceOf(U.Heights[k], L.Heights[k]);
        } else {
            // Row 0 is the northern edge, so rows are counted down from the maximum northing. Both
            // divisions are exact, because the edges were moved by whole upper cells.
            const int64_t row0 = (int64_t(u.NorthingMax100) - h.NorthingMax100) / c;
            const int64_t col0 = (int64_t(h.EastingMin100) - u.EastingMin100) / c;
            for (int64_t i = 0; i < rows; ++i)
                for (int64_t j = 0; j < columns; ++j) {
                    const TFPoint at{double(j * c + h.EastingMin100) / 100.0, double(h.NorthingMax100 - i * c) / 100.0};
                    // The lower model is asked at the node's ground position, since its own nodes
                    // may lie elsewhere; the factor 100 brings the answer to the unit of the
                    // stored heights.
                    const auto lower = uint32_t(int32_t(Calc::RoundEven(100 * L.GetHeightRealWorld(at))));
                    const uint32_t upper = U.At(int32_t(row0 + i), int32_t(col0 + j));
                    heights[size_t(i) * size_t(columns) + size_t(j)] = DifferenceOf(upper, lower);
                }
        }
        if (!difference.SetGrid(h.EastingMin100, h.NorthingMax100, h.Cellsize100, h.EastingCount, h.NorthingCount,
                                std::move(heights)))
            return false;
        difference.Header.Scale = h.Scale;
        difference.SetMinMaxHeight();

        // Without a document model there is nothing to load into, so loadResult then has no effect
        // and the result is only saved.
        TDem* documentDem = CurrentKmd && CurrentKmd->Dem ? CurrentKmd->Dem.get() : nullptr;
        if (loadResult && documentDem)
            return documentDem->SaveKmdDem(difference, true, fileName);
        // Saved through a model of its own, so the document's model stays as it is.
        TDem writer;
        return writer.SaveKmdDem(difference, false, fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemDifference.CalculateDifferenceDem"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemDifference

namespace DemCalculateDifference {

bool Command(const QString& upperFile, const QString& lowerFile, const QString& outputFile)
{
    try {
        TDemDifference difference;
        difference.UpperDem->Filename = upperFile;
        difference.LowerDem->Filename = lowerFile;
        const bool ok = DemDifference::CalculateDifferenceDem(difference, false, outputFile);
        // Both inputs are closed whether or not the calculation succeeded; its result is kept in
        // ok until then.
        difference.UpperDem->CommandClose();
        difference.LowerDem->CommandClose();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCalculateDifference.Command"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemCalculateDifference
