// RouteAnalyzer.cpp — the route analyzer's settings, its perimeter tests, the
// tests whether a graph is prepared or reset, and the removal of its work files.
#include "course/RouteAnalyzer.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/MapSymbolSemantics.h"
#include "terrain/Dem.h"

namespace RouteAnalyzerUnit {

// Keeps the working state of a route analysis: settings read from the parameter string, the
// perimeter test for legs, and the graph with its rasters. The graph file's path is derived from
// the map's own file name, and both loading and cleanup go through that path, so a name in the
// parameter string can permit an action but not redirect it. Reset brings an analyzer back to the
// state that IsReset tests. The two vertex lists are shared by all analyzers, so resetting one
// empties them for the others too.
std::vector<TPoint>& ImpassableObjectVertices()
{
    static std::vector<TPoint> list;
    return list;
}

Calc::TBooleanImageArray& ObjVerticesArray()
{
    static Calc::TBooleanImageArray array;
    return array;
}

bool IsCollectingImpassableVertices = false;

}

namespace {

bool RouteAnalyzerProjectIsom(const TCs* cs) { return cs && cs->IsIofSpecificationISOM(); }

bool RouteAnalyzerDemLoaded(const TCs* cs)
{
    return cs && cs->o && cs->o->Dem && cs->o->Dem->Loaded;
}

// Deletes a file when it exists; false when it stays.
bool RouteAnalyzerRemoveFile(const QString& name)
{
    // An empty name or a missing file counts as success, so false means that a removal was tried
    // and failed.
    return name.isEmpty() || !QFileInfo::exists(name) || QFile::remove(name);
}

QString RouteAnalyzerWorldFileOf(const QString& raster)
{
    const QFileInfo fi(raster);
    // completeBaseName drops just the last suffix: "forest.~imp.tiff" gives "forest.~imp.tfw".
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tfw");
}

}

void TRouteAnalyzerSettings::SetDefaultClimbImpactCorrectionFactorBySpecification(const TCs* cs)
{
    try {
        // Under other specifications, or without a course setting, the factor keeps its present
        // value.
        if (cs && cs->IsIofSpecificationIssomOrIssprom())
            ClimbImpactCorrectionFactor = 0.8;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RouteAnalyzerSettings.GetDefaultClimbImpactCorrectionFactorBySpecification"),
                             ExceptionText(e));
    }
}

TRouteAnalyzer::TRouteAnalyzer(TCs* owner) : Cs(owner)
{
    // The settings point to the owner's list instead of copying it, so later edits show at once
    // and the owner must outlive this pointer.
    if (owner)
        Settings.UserDefinedSymbolRunnability = &owner->UserDefinedSymbolRunnabilityList;
}

bool TRouteAnalyzer::IsPointInsidePerimeter(TPoint pt) const
{
    // The smaller of the stored count and the real vector size keeps the indexing in range when
    // the two disagree.
    const uint32_t n = std::min<uint32_t>(perimeter.nItem, uint32_t(perimeter.Poly.size()));
    // Fewer than three points enclose no area, which is taken as no perimeter: every point is
    // accepted.
    if (n < 3)
        return true;
    // Even-odd test on the polygon, flag bits cleared.
    const int64_t x = pt.x & CoordinateMask, y = pt.y & CoordinateMask;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is tested without repeating
    // the first point.
    for (uint32_t i = 0, j = n - 1; i < n; j = i++) {
        const int64_t xi = perimeter.Poly[i].x & CoordinateMask, yi = perimeter.Poly[i].y & CoordinateMask;
        const int64_t xj = perimeter.Poly[j].x & CoordinateMask, yj = perimeter.Poly[j].y & CoordinateMask;
        // An edge counts only when exactly one end lies above y. A vertex shared by two edges is
        // thus not counted twice, and horizontal edges are skipped, which keeps the divisor below
        // from being zero.
        if ((yi > y) != (yj > y)) {
            // The x where the edge meets the point's height. For an edge from (0,0) to (10,10) and
            // the point (2,4) it is 4; 2 lies left of it, so the state flips.
            const double cross = double(xj - xi) * double(y - yi) / double(yj - yi) + double(xi);
            if (double(x) < cross)
                inside = !inside;
        }
    }
    return inside;
}

bool TRouteAnalyzer::CheckLegInsidePerimeter(TPoint pt) const
{
    const bool inside = IsPointInsidePerimeter(pt);
    if (!inside)
        ErrorMessage(s_LegOutOfPerimeter, QString(), 0);
    return inside;
}

void TRouteAnalyzer::LoadSettingsFromParameterStrings()
{
    try {
        const bool isom = RouteAnalyzerProjectIsom(Cs);
        // The last argument applies when the field is absent: elevation is then used only for an
        // ISOM project with a loaded elevation model.
        Settings.UseElevation = GetBoolField(ParameterString, QLatin1Char('e'), isom && RouteAnalyzerDemLoaded(Cs));
        // The present factor is the fallback, so a default by specification has to be set before
        // this call; set afterwards, it would overwrite the loaded value.
        Settings.ClimbImpactCorrectionFactor =
            GetFloatField(ParameterString, QLatin1Char('c'), Settings.ClimbImpactCorrectionFactor);
        Settings.UseRunnability = GetBoolField(ParameterString, QLatin1Char('r'), isom);
        Settings.BaseSpeed = IsWeightedGraph() ? GetIntField(ParameterString, QLatin1Char('b'), 200) : 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RouteAnalyzer.LoadSettingsFromParameterStrings"), ExceptionText(e));
    }
}

int32_t TRouteAnalyzer::GetUserDefinedForestRunnability() const
{
    try {
        const TNumStringList* list = Settings.UserDefinedSymbolRunnability;
        if (!list)
            return 83;
        // Entries are looked up by the symbol number as text. A missing list, entry or field each
        // lead to the same fallback value.
        const int i = list->IndexOfFirst(QString::number(MapSymbolSemantics::GetForestSymbolNumber()));
        return i >= 0 ? GetIntField(list->Strings(i), QLatin1Char('r'), 83) : 83;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.GetUserDefinedForestRunnability"));
        return 83;
    }
}

bool TRouteAnalyzer::IsGraphPrepared() const
{
    // A weighted graph also needs the combined runnability array; an unweighted one is ready
    // without it.
    return !RasterFile.isEmpty() && !RasterParString.isEmpty() && !ImpassableArray.empty() && !graph.empty()
        && (!IsWeightedGraph() || !CombinedRunnabilityArray.empty());
}

// Not the opposite of IsGraphPrepared: a partly filled analyzer is neither prepared nor reset.
bool TRouteAnalyzer::IsReset() const { return RasterFile.isEmpty() && ImpassableArray.empty() && graph.empty(); }

QString TRouteAnalyzer::OwnGraphFileName() const
{
    // A map that has no file name yet has no graph file; callers take the empty result as a reason
    // to stop.
    if (!Cs || !Cs->o || Cs->o->FileName.isEmpty())
        return {};
    const QFileInfo fi(Cs->o->FileName);
    if (fi.completeBaseName().isEmpty())
        return {};
    // "/maps/forest.v2.kmd" gives "/maps/forest.v2.kmdGraph".
    return QDir::cleanPath(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName()) + QStringLiteral(".kmdGraph");
}

void TRouteAnalyzer::CleanupGraphFiles()
{
    // The parameter string comes with the map file: only the map's own graph
    // file and its companions are ever deleted, whatever path it names.
    const QString own = OwnGraphFileName();
    const QString named = GetFirstField(ParameterString).trimmed();
    // Both sides are absolute and cleaned, so "/maps/x/../forest.kmdGraph" still matches
    // "/maps/forest.kmdGraph".
    if (own.isEmpty() || named.isEmpty() || QDir::cleanPath(QFileInfo(named).absoluteFilePath()) != own)
        return;
    // "/maps/forest.kmdGraph" becomes "/maps/forest", from which the companions' names are built.
    const QString base = own.left(own.size() - int(QStringLiteral(".kmdGraph").size()));
    if (!RouteAnalyzerRemoveFile(own))
        InternalErrorMessage(QStringLiteral("TRouteAnalyzer.CleanupGraphFiles (1): ") + own);
    // The companions beside the map belong to its graph file and go with it,
    // also after a fresh build, whose rasters are still the work folder's.
    auto companion = [](const QString& expected) {
        // When the raster can't be removed, its world file is left as well, and one message covers
        // the pair.
        if (!RouteAnalyzerRemoveFile(expected) || !RouteAnalyzerRemoveFile(RouteAnalyzerWorldFileOf(expected)))
            InternalErrorMessage(QStringLiteral("TRouteAnalyzer.CleanupGraphFiles (2): ") + expected);
    };
    companion(base + QStringLiteral(".~imp.tiff"));
    companion(base + QStringLiteral(".~run.tiff"));
}

void TRouteAnalyzer::Reset(bool bCleanUpFiles)
{
    try {
        currentLeg.fromCode.clear();
        currentLeg.toCode.clear();
        currentLeg.nItem = 0;
        if (bCleanUpFiles)
            CleanupGraphFiles();
        graph.clear();
        iSymBestRoute = iSymBestRouteText = iSymAlternativeRoutesDashed = iSymAlternativeRoutesDotted =
            iSymAlternativeRoutesText = -1;
        RasterFile.clear();
        RasterParString.clear();
        RunnabilityFile.clear();
        ImpassableArray.clear();
        CombinedRunnabilityArray.clear();
        NodesArray.clear();
        NodesIdxArray.clear();
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
        RouteAnalyzerUnit::ObjVerticesArray().clear();
        // The folder is deleted while its path is still known; clearing the path afterwards makes
        // a second Reset skip this step.
        if (!tmpPath.isEmpty())
            CheckAndDeleteTempRouteFolder(tmpPath);
        tmpPath.clear();
        baseFileName.clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RouteAnalyzer.Reset: "), ExceptionText(e));
    }
}

bool TRouteAnalyzer::LoadGraphFromFile(bool IsLoadFromParameterStrings)
{
    const QString own = OwnGraphFileName();
    // Without the parameter string no name is compared, and the map's own graph file is tried
    // directly.
    const QString named = IsLoadFromParameterStrings ? GetFirstField(ParameterString).trimmed() : QString();
    // A graph file named elsewhere is not read: only the map's own. One of
    // the same name in another folder is the map moved with its graph file.
    if (own.isEmpty()
        || (!named.isEmpty() && QDir::cleanPath(QFileInfo(named).absoluteFilePath()) != own
            && QFileInfo(named).fileName() != QFileInfo(own).fileName()))
        return false;
    if (!QFileInfo(own).isFile())
        return false;
    // An unset hook counts as a failed load. The reader gets the map's own path, even when the
    // parameter string names another folder.
    const auto& read = CsAnalyzeRoute::Hooks().ReadGraphFile;
    return read && read(*this, own);
}

namespace CsAnalyzeRoute {

QString CurrentTmpPath()
{
    // Every link may be null, for instance with no map open; the result is then an empty path.
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->RouteAnalyzer ? kmd->Cs->RouteAnalyzer->tmpPath : QString();
}

}
