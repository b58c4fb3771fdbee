// RouteGraphBuild.cpp — the route graph of a map in one run: the extent, the
// impassable image and its array, the runnability raster, nodes, edges, and
// the graph file once the build has succeeded.
#include "course/RouteGraph.h"

#include <QDir>
#include <QFileInfo>

#include "course/Cs.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/FeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"

namespace CsAnalyzeRoute {

namespace {

// Null for a missing document or one without Cs; both builders below test for it and return false
// before they change anything.
TRouteAnalyzer* RgbAnalyzerOf(TKmd* doc) { return doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr; }

// Polls for Escape and turns the flag into an exception, so an abort between two stages skips
// every later one, the writing of the graph file included.
void RgbAbortCheck()
{
    LongWork::TestAbort();
    if (UserAbort)
        throw EAbort();
}

// 0.1 mm a pixel at 1:5,000 and larger, else 0.127 mm (200 dots per inch).
double RgbWeightedPixelSize(const TRouteAnalyzer& a) { return a.MapScale() <= 5000 ? 0.1 : 0.127; }

// Lines and areas count when their symbol number lies strictly between 100000 and 900000, or is
// -2: 100001 passes, 100000 does not. The number must also resolve to a symbol that is not hidden,
// so hidden features do not widen the raster.
bool RgbCountsForExtent(const TObjectIndex& e, TKmd* k)
{
    if (e.ObjType != otLine && e.ObjType != otArea)
        return false;
    if (!((e.Sym > 100000 && e.Sym < 900000) || e.Sym == -2))
        return false;
    const TBaseSym* s = nullptr;
    return k->GetSymInfo(e.Sym, s) && s && !s->IsStatusHidden();
}

// The union of the map's lines and areas and those of the map files it shows.
LRect RgbObjectsExtent(TKmd* doc)
{
    LRect extent{};
    // Tells the first rectangle from the later ones. It replaces the zero extent instead of being
    // united with it, which could pull the map origin into the result. With no counted object the
    // extent stays all zero.
    bool any = false;
    std::vector<TKmd*> visited;
    ProcessKmdFileAndAllKmdBackgroundMapsRec(doc, visited, [&](TKmd* k) {
        if (!k)
            return;
        const bool shifted = k != doc && k->IsNewKmdMapOffset();
        for (uint32_t l = 1; l <= k->nIndex; ++l) {
            // Object numbers start at 1. GetObjectIndex has to come first, because the filter and
            // the lines below read the entry from the shared MainObjectIndex.
            if (!k->GetObjectIndex(l, false) || !RgbCountsForExtent(MainObjectIndex, k))
                continue;
            // A copy, so the offset shift below leaves the shared index entry as it was.
            LRect rc = MainObjectIndex.rc;
            if (shifted)
                k->AdjustMapExtent2OffsetShift(rc);
            if (!any)
                extent = rc;
            else
                LRectUnion(extent, rc);
            any = true;
        }
        WriteRouteLog(QStringLiteral("filename=") + k->FileName);
        WriteRouteLog(QStringLiteral("IofSpecification=")
                      + QString::number(k->Symbols ? int(k->Symbols->GetIofSpecification(false)) : 0));
        WriteRouteLog(QString());
    });
    return extent;
}

}

QString GetRouteAnalysisTempFolderName(const QString& fileName)
{
    // Only the last extension goes: "/maps/wood.v2.kmd" gives "_rte_wood.v2". Files of the same
    // name in different folders therefore get the same work folder name.
    return QStringLiteral("_rte_") + QFileInfo(fileName).completeBaseName();
}

QString GetRouteAnalysisTempFolderName(const TKmd* doc)
{
    return GetRouteAnalysisTempFolderName(doc ? doc->WorkFile.FileName() : QString());
}

bool IsPerimeterUndefined(const TRouteAnalyzer& analyzer)
{
    // The smaller of the stored count and the real array length is the number of usable points;
    // fewer than three enclose no area.
    return std::min<size_t>(analyzer.perimeter.nItem, analyzer.perimeter.Poly.size()) < 3;
}

bool ArePointsInsidePerimeter(const TRouteAnalyzer& analyzer, TPoint p1, TPoint p2)
{
    // False also when no perimeter is defined, so a caller that takes "no perimeter" as "the whole
    // map" has to ask IsPerimeterUndefined first.
    return !IsPerimeterUndefined(analyzer) && analyzer.IsPointInsidePerimeter(p1) && analyzer.IsPointInsidePerimeter(p2);
}

// Sets the analyzer's extent and tmpPath on the way, even if drawing then fails; RasterFile
// changes only on success.
bool PrepareImpassableFeaturesMap(TKmd* doc)
{
    TRouteAnalyzer* a = RgbAnalyzerOf(doc);
    if (!a)
        return false;
    // The destructor runs on every way out, early return and exception alike. Otherwise the global
    // collecting flag would stay on and later drawings could add their vertices to this list.
    struct TRestore {
        ~TRestore()
        {
            LongWork::ClearHintOnStatusBar();
            RouteAnalyzerUnit::IsCollectingImpassableVertices = false;
        }
    } restore;
    try {
        // Each build measures the map anew: a grown old extent would keep
        // what has since been deleted.
        if (IsPerimeterUndefined(*a)) {
            a->extent = RgbObjectsExtent(doc);
        } else {
            const size_t n = std::min<size_t>(a->perimeter.nItem, a->perimeter.Poly.size());
            LRect rc{};
            for (size_t i = 0; i < n; ++i) {
                // The first point makes a rectangle of no size that the others stretch; starting
                // from the zero rectangle would include the origin. Points (100,200), (400,300)
                // and (300,700) give 100 to 400 by 200 to 700.
                if (i == 0)
                    LRectFromTwoPoints(rc, a->perimeter.Poly[0], a->perimeter.Poly[0]);
                else
                    LRectIncludePoint(rc, a->perimeter.Poly[i]);
            }
            a->extent = rc;
        }
        // The vertices of this drawing only.
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
        // Switched on only once the list is empty. The vertices outlive this call, as only the
        // flag is reset on leaving.
        RouteAnalyzerUnit::IsCollectingImpassableVertices = true;
        QString folder = ImpassableFeatures::TemporaryPathHook ? ImpassableFeatures::TemporaryPathHook()
                                                               : Platform::TempFolder();
        // Without the slash the folder names would run together; "/tmp" becomes "/tmp/_rte_wood/"
        // for a map named wood.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        a->tmpPath = folder + GetRouteAnalysisTempFolderName(doc) + QLatin1Char('/');
        QString file = a->tmpPath + QStringLiteral("imp.tiff");
        LongWork::ShowHintOnStatusBar(s_ProcessImpassableFeatures + QStringLiteral("..."));
        // The weighted size must be the one CreateRouteGraph passes to PrepareRunnabilityLayer, so
        // that both rasters share their cells. At 1:10,000 a pixel of 0.127 mm covers 1.27 m of
        // ground. The unweighted graph uses 0.1 mm at any scale.
        const double pixel = a->IsWeightedGraph() ? RgbWeightedPixelSize(*a) : 0.1;
        if (!ImpassableFeatures::PrepareImpassableFeaturesMapImage(doc, a->extent, pixel, file))
            return false;
        a->RasterFile = file;
        return true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.PrepareImpassableFeaturesMap"));
        return false;
    }
}

// Rebuilds both cell lookups from the graph, sized like ImpassableArray, which must be loaded
// first; while it is empty, no node is entered.
bool UpdateNodeArrays(TRouteAnalyzer& analyzer)
{
    try {
        const size_t rows = analyzer.ImpassableArray.size();
        const size_t cols = rows ? analyzer.ImpassableArray[0].size() : 0;
        analyzer.NodesArray.assign(rows, std::vector<bool>(cols, false));
        // Cells without a node hold 0, which is also the index of the start placeholder, so
        // NodesArray has to be asked before an index is trusted.
        analyzer.NodesIdxArray.assign(rows, std::vector<uint32_t>(cols, 0u));
        for (size_t i = 0; i < analyzer.graph.size(); ++i) {
            const TGraphNode& n = analyzer.graph[i];
            if (n.rasterRow < 0 || size_t(n.rasterRow) >= rows || n.rasterCol < 0 || size_t(n.rasterCol) >= cols)
                continue;
            analyzer.NodesArray[size_t(n.rasterRow)][size_t(n.rasterCol)] = true;
            // If two nodes share a cell the later one wins: of nodes 5 and 9, the cell keeps 9.
            analyzer.NodesIdxArray[size_t(n.rasterRow)][size_t(n.rasterCol)] = uint32_t(i);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.UpdateNodeArrays"), ExceptionText(e));
        return false;
    }
}

bool CreateRouteGraph(TKmd* doc)
{
    TRouteAnalyzer* a = RgbAnalyzerOf(doc);
    if (!a)
        return false;
    bool result = false;
    try {
        // The old graph goes first, so after a failed build it is no longer in memory either.
        a->graph.ReleaseMemory();
        a->LoadSettingsFromParameterStrings();
        // Only defined here; each branch calls it when its own preparations are done. The array is
        // read only if the image was written, and RasterParString, needed later for the
        // runnability file, is filled on the way.
        auto loadImage = [&] {
            return PrepareImpassableFeaturesMap(doc)
                && ImpassableFeatures::CreateTempArrayFromRasterFile(a->RasterFile, a->RasterParString,
                                                                     a->ImpassableArray, true);
        };
        if (!a->IsWeightedGraph()) {
            if (loadImage()) {
                RgbAbortCheck();
                // The placeholders must take indexes 0 and 1 before any real node is added. Edges
                // therefore start at node 2: a graph of 10 nodes is linked from 2 to 9.
                AddDummyStartPointToGraph(a->graph);
                AddDummyEndPointToGraph(a->graph);
                if (AddNodesAlongImpassableFeaturesToGraph(*a)) {
                    RgbAbortCheck();
                    WriteRouteLog(QString::number(a->graph.size()) + QStringLiteral(" nodes"));
                    result = FindVisibleNeighbors(*a, 2, int32_t(a->graph.size()) - 1, true);
                }
            }
        } else {
            if (a->Cs && a->Cs->FeaturesRunnability)
                a->Cs->FeaturesRunnability->isWeightedGraphRouteAnalyzer = true;
            if (a->Settings.UseElevation) {
                a->InitDem(true);
                // Elevation stays on only if InitDem left a loaded model; otherwise the build goes
                // on without it.
                a->Settings.UseElevation = doc->Dem && doc->Dem->Loaded;
                a->PrepareSlopeAndAspectArray();
            }
            if (loadImage()) {
                RgbAbortCheck();
                if (a->PrepareRunnabilityLayer(RgbWeightedPixelSize(*a))) {
                    // tmpPath is set while the image is prepared, so this path can only be formed
                    // after loadImage.
                    a->RunnabilityFile = a->tmpPath + QStringLiteral("run.tif");
                    // The graph file's companion is copied from it: no file, no graph.
                    const bool written = DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(
                        a->CombinedRunnabilityArray, a->RasterParString, a->RunnabilityFile);
                    RgbAbortCheck();
                    if (written) {
                        AddDummyStartPointToGraph(a->graph);
                        AddDummyEndPointToGraph(a->graph);
                        if (AddForestNodesToGraph(*a)) {
                            RgbAbortCheck();
                            WriteRouteLog(QString::number(a->graph.size()) + QStringLiteral(" nodes"));
                            result = SetGraphEdgesWithRunningTime(*a, 2, int32_t(a->graph.size()) - 1, true);
                        }
                    }
                }
            }
        }
        // Only a whole graph is stored: a partial one would load next time
        // as prepared and find no route until the graph is reset.
        if (result) {
            // A failed write does not undo the build: the graph in memory is whole, and the result
            // stays true.
            try {
                a->SaveGraphToFile();
            } catch (...) {
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CreateRouteGraph"), ExceptionText(e));
        result = false;
    }
    // Reached after a failed build too, since standard exceptions are caught above: the document
    // is made current and the caption shows its name either way.
    SetCurrentKmd(doc);
    if (Files::FilesHooks().SetMainFmFileCaption)
        Files::FilesHooks().SetMainFmFileCaption(doc->FileName);
    return result;
}

}
