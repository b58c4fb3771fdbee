// RouteAnalyzerRunnability.cpp — the runnability layer of the route graph:
// the map's symbols folded into percent per pixel, or, without runnability,
// open ground inside the perimeter at full speed.
#include "course/RouteAnalyzer.h"

#include <cmath>

#include "course/Cs.h"
#include "course/FeaturesRunnability.h"
#include "foundation/Messages.h"

// Needs extent to be set beforehand, and with runnability on also RasterParString. The test on
// mmPerPixel is written as a negation so that NaN is turned away along with zero and negative
// sizes. An exception ends in a message box and false.
bool TRouteAnalyzer::PrepareRunnabilityLayer(double mmPerPixel)
{
    if (!Settings.UseRunnability)
        return PrepareSimplifiedRunnabilityLayer(MapScale());
    try {
        if (!Cs || !Cs->FeaturesRunnability || !(mmPerPixel > 0))
            return false;
        TFeaturesRunnability& f = *Cs->FeaturesRunnability;
        f.isWeightedGraphRouteAnalyzer = true;
        // 200 dots per inch at 0.127 mm, 254 at 0.1 mm.
        const double dRes = std::nearbyint(25.4 / mmPerPixel);
        if (!f.PrepareRunnabilityArray(extent, dRes, QString()))
            return false;
        return f.CombineRunnabilityLayers(GetUserDefinedForestRunnability(), RasterParString, CombinedRunnabilityArray,
                                          isUrbanTerrainType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.PrepareRunnabilityLayer"), ExceptionText(e));
        return false;
    }
}

bool TRouteAnalyzer::PrepareSimplifiedRunnabilityLayer(double mapScale)
{
    try {
        isUrbanTerrainType = mapScale <= 5000;
        const size_t rows = ImpassableArray.size();
        const size_t cols = rows ? ImpassableArray[0].size() : 0;
        // Everything starts at 0, so blocked pixels and pixels outside the perimeter need no
        // write. An empty impassable image gives an empty array and still returns true;
        // PrepareLoadedGraph refuses a weighted graph whose array is empty.
        CombinedRunnabilityArray.assign(rows, std::vector<uint8_t>(cols, 0));
        if (!rows || !cols)
            return true;
        // The pixels share the impassable image's grid over the extent.
        const double w = (double(extent.x2) - double(extent.x1)) / double(cols);
        const double h = (double(extent.y2) - double(extent.y1)) / double(rows);
        for (size_t r = 0; r < rows; ++r) {
            const std::vector<bool>& blocked = ImpassableArray[r];
            std::vector<uint8_t>& out = CombinedRunnabilityArray[r];
            // Row 0 is the top of the extent, and each pixel is tested at its centre. With y from
            // 0 to 1000 and 10 rows, h is 100, row 0 is tested at y = 950 and row 9 at y = 50.
            const int32_t y = int32_t(std::llround(double(extent.y2) - (double(r) + 0.5) * h));
            // A row shorter than the first one keeps 0 in its missing columns.
            for (size_t c = 0; c < cols && c < blocked.size(); ++c) {
                if (blocked[c])
                    continue;
                const int32_t x = int32_t(std::llround(double(extent.x1) + (double(c) + 0.5) * w));
                if (IsPointInsidePerimeter(TPoint{x, y}))
                    out[c] = 100;
            }
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.PrepareSimplifiedRunnabilityLayer"), ExceptionText(e));
        return false;
    }
}
