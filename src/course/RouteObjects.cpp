// RouteObjects.cpp — the routes of a leg as map objects: a line with a route
// symbol and beside it a text with the length (and climb and time), both
// carrying an object string that names the leg; the route symbols come from
// the route-analysis template.
#include "course/RouteObjects.h"

#include <cmath>

#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/RouteClearance.h"
#include "course/RouteSearch.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"

namespace CsAnalyzeRoute {

namespace {

TRouteAnalyzer* RroAnalyzerOf(TKmd* doc) { return doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr; }

// 0 stands for no scale; ShortestLengthForText then gives 0, and no route is too short for a text.
double RroScale(const TKmd* doc) { return doc && doc->ScaleCs ? doc->ScaleCs->MapScale : 0; }

bool RroDemLoaded(const TKmd* doc) { return doc && doc->Dem && doc->Dem->Loaded; }

// Leaves only the coordinate bits, since other bits in a stored point would upset distances and
// angles.
TPoint RroClear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// Gives 0 for a missing symbol or one that isn't a line; the text then keeps its default distance.
int32_t RroLineWidth(TKmd* doc, int32_t sym)
{
    if (!doc || !doc->Symbols)
        return 0;
    const TSymList& list = doc->Symbols->SymList;
    const int i = list.GetSymbolIndexBySymbolNumber(sym);
    if (i < 0)
        return 0;
    const PBaseSym s = list.GetSym(i);
    return s && s->IsLineSymbol() ? static_cast<const TLineSym*>(s)->LineWidth : 0;
}

// Turns a direction by half a circle when the text would stand on its head: 2.5 becomes 5.64, the
// same direction as -0.64. Angles up to a quarter turn either way stay.
double RroFold(double a) { return std::abs(a) > M_PI / 2 ? a + M_PI : a; }

// A text may sit by the segment p–q unless another route runs along it.
bool IsSegmentFreeForText(TKmd* doc, TPoint p, TPoint q, uint32_t ignore, int32_t routeIndex)
{
    // With a route index the other routes of the list are compared, as they may not be written
    // yet. Without one (-1, a via route) the document's route objects are asked, leaving out the
    // object given by ignore.
    const auto& routes = RouteList();
    TRouteAnalyzer* a = RroAnalyzerOf(doc);
    if (routeIndex >= 0 && !routes.empty() && a) {
        for (size_t k = 0; k < routes.size(); ++k) {
            if (int32_t(k) == routeIndex)
                continue;
            const auto& n = routes[k].nodes;
            // A segment is in the way when its first point lies within 25600 units (1 mm) of p and
            // its second within as much of q.
            for (size_t i = 0; i + 1 < n.size(); ++i)
                if (Calc::GetPoint2PointDistance(a->graph.at(size_t(n[i])).pt, p) <= 25600
                    && Calc::GetPoint2PointDistance(a->graph.at(size_t(n[i + 1])).pt, q) <= 25600)
                    return false;
        }
        return true;
    }
    return !(doc && doc->Cs && doc->Cs->CheckRouteNear(ignore, Calc::GetMidPoint(p, q), 100));
}

// The midpoint of the segment of L nearest to C, within 1.2 mm of C's square.
TPoint GetNearestSegmentMidPoint(const TZelkObject& L, TPoint C)
{
    constexpr int32_t half = 30720;
    TPoint best = C;
    // The end-to-end distance is the first bound: a midpoint farther from C than that is not
    // taken. C itself comes back when no segment qualifies.
    int32_t bound = Calc::GetPoint2PointDistance(L.Poly[0], L.Poly[L.nItem - 1]);
    for (uint32_t i = 0; i + 1 < L.nItem; ++i) {
        const TPoint p = RroClear(L.Poly[i]), q = RroClear(L.Poly[i + 1]);
        // Skips segments whose bounding box misses the square around C.
        if (std::max(p.x, q.x) < C.x - half || std::min(p.x, q.x) > C.x + half || std::max(p.y, q.y) < C.y - half
            || std::min(p.y, q.y) > C.y + half)
            continue;
        const TPoint m = Calc::GetMidPoint(p, q);
        const int32_t d = Calc::GetPoint2PointDistance(m, C);
        if (d <= bound) {
            bound = d;
            best = m;
        }
    }
    return best;
}

}

QString FormatRouteLength(int32_t metres) { return QString::number(metres) + QStringLiteral(" m"); }

// Minutes are not carried into hours: 125 gives 02:05, 3725 gives 62:05.
QString FormatRouteTime(int32_t seconds)
{
    return QString::asprintf("%.2d:%.2d", seconds / 60, seconds % 60);
}

// The climb appears only with a loaded elevation model and the time only with a weighted graph, so
// a full label reads like 1250 m | 35 m | 06:40.
QString RouteLabel(TKmd* doc, int32_t metres, const TRoute& route)
{
    QString label = FormatRouteLength(metres);
    if (RroDemLoaded(doc))
        label += QStringLiteral(" | ") + QString::number(route.ascend) + QStringLiteral(" m");
    const TRouteAnalyzer* a = RroAnalyzerOf(doc);
    if (a && a->IsWeightedGraph())
        label += QStringLiteral(" | ") + FormatRouteTime(route.time);
    return label;
}

// At scale 10000 the limit is 50 m, or 50 * 3.6 + 60 = 240 m for a weighted graph, whose label is
// longer.
int32_t ShortestLengthForText(TKmd* doc)
{
    const double scale = RroScale(doc);
    int32_t min = int32_t(std::lround(scale * 20 / 4000));
    const TRouteAnalyzer* a = RroAnalyzerOf(doc);
    if (a && a->IsWeightedGraph())
        min = int32_t(std::lround(min * 3.6 + scale * 24 / 4000));
    return min;
}

// Stores the five symbol numbers in the analyzer before looking for them, so they are set even
// when the import fails. Without an analyzer nothing is set.
bool CheckOrImportRouteSymbols(TKmd* doc)
{
    try {
        TRouteAnalyzer* a = RroAnalyzerOf(doc);
        if (!a)
            return false;
        // Weighted graphs have symbols of their own, 10 higher: the best route is 10602000 or
        // 10602010.
        const int32_t w = a->IsWeightedGraph() ? 10 : 0;
        a->iSymBestRoute = 10602000 + w;
        a->iSymBestRouteText = 10602100 + w;
        a->iSymAlternativeRoutesDashed = 10603000 + w;
        a->iSymAlternativeRoutesDotted = 10603001 + w;
        a->iSymAlternativeRoutesText = 10603100 + w;
        // Only the two symbols of the best route are looked for; if either is missing, all five
        // are asked of the template.
        if (doc->SymbolExists(a->iSymBestRoute) && doc->SymbolExists(a->iSymBestRouteText))
            return true;
        QStringList numbers;
        for (const int32_t n : {a->iSymBestRoute, a->iSymBestRouteText, a->iSymAlternativeRoutesDashed,
                                a->iSymAlternativeRoutesDotted, a->iSymAlternativeRoutesText})
            numbers << QString::number(n);
        return doc->Symbols->ImportColorsAndSymbolsFromTemplateFile(
            Platform::ProgramDataFolder() + QStringLiteral("/Templates/Template Analyze Route.kmd"), numbers);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CheckOrImportRouteSymbols"), ExceptionText(e));
        return false;
    }
}

// Adds to the points the object already has. An index outside the list or the graph throws.
void RouteToObject(const TRouteAnalyzer& analyzer, TZelkObject& object, const std::vector<TRoute>& list, size_t k)
{
    for (const int32_t n : list.at(k).nodes)
        object.AddPoint(analyzer.graph.at(size_t(n)).pt);
}

// Finds a place beside the line for its text, favouring long segments away from the straight line
// between the ends. The anchor must hold a usable point beforehand: it is left alone when no
// segment gives a place. Needs at least two points.
bool GetRouteLengthTextPositionAndAngle(TKmd& doc, const TZelkObject& L, uint32_t ignore, int32_t routeIndex,
                                        TPoint& anchor, double& angle)
{
    try {
        if (L.nItem < 2)
            return false;
        const TRouteAnalyzer* a = RroAnalyzerOf(&doc);
        const bool weighted = a && a->IsWeightedGraph();
        TZelkObject W(TZelkObject::TGrowOnDemand{64});
        W.CopyFrom(L);
        // Brings the length to coordinate units, of which 25600 make 1 mm, for the comparison with
        // limitLen.
        const int32_t total = int32_t(std::lround(L.GetLineLength() * 256));
        int32_t D = 6144;
        const int32_t width = RroLineWidth(&doc, L.Sym);
        // The text keeps farther from a wider line: width 35 gives 35 * 128 + 2560 = 7040 units,
        // 0.275 mm.
        if (width > 0)
            D = width * 128 + 2560;
        int32_t limitLen = 128000, minLen = 76800;
        // Routes over a weighted graph are searched on a smoothed copy, with a limit of 665600
        // units (26 mm) and a minimum of 307200 (12 mm). L itself stays as drawn.
        if (weighted && L.nItem > 2) {
            D += 3840;
            limitLen = 4 * 128000 + 153600;
            minLen = 307200;
            W.Smooth(120, 181, false, -1);
        }
        const TPoint first = RroClear(W.Poly[0]), last = RroClear(W.Poly[W.nItem - 1]);
        angle = Calc::GetLineAngle(RroClear(L.Poly[0]), RroClear(L.Poly[L.nItem - 1]));
        // The fallback point is the middle vertex, index 2 of five points, or with an even number
        // the midpoint of the middle two, 1 and 2 of four.
        TPoint P = L.nItem % 2 ? RroClear(L.Poly[L.nItem / 2])
                               : Calc::GetMidPoint(RroClear(L.Poly[L.nItem / 2 - 1]), RroClear(L.Poly[L.nItem / 2]));
        if (W.nItem < 2)
            return true;
        // A single segment leaves no choice: the text goes beside its middle, whether or not
        // another route is near.
        if (W.nItem == 2) {
            const TPoint M = Calc::GetMidPoint(first, last);
            angle = RroFold(Calc::GetLineAngle(first, last));
            anchor = Calc::GetPointByDistanceAndAngle(M, D, angle + M_PI / 2, 0);
            return true;
        }
        int32_t best = 0, bestDist = 0, longest = 0;
        uint32_t longestIndex = 0;
        bool taken = false;
        for (uint32_t s = 0; s + 1 < W.nItem; ++s) {
            const TPoint p = RroClear(W.Poly[s]), q = RroClear(W.Poly[s + 1]);
            TPoint C = Calc::GetMidPoint(p, q);
            const int32_t dS = Calc::GetPoint2PointDistance(C, first), dE = Calc::GetPoint2PointDistance(C, last);
            if (weighted) {
                // Leaves out segments whose middle is within a third of the limit, about 8.7 mm,
                // of either end.
                if (3 * int64_t(std::min(dS, dE)) <= limitLen)
                    continue;
                // Under half the limit, 13 mm, the text point moves a quarter of the segment away
                // from the nearer end.
                if (2 * int64_t(std::min(dS, dE)) < limitLen)
                    C = dS < dE ? Calc::GetMidPoint(C, q) : Calc::GetMidPoint(p, C);
            }
            int32_t len = 0;
            double segAngle = 0;
            // On a short weighted route the line between its ends gives length and angle for all
            // segments.
            if (weighted && total < limitLen)
                Calc::GetDistanceAndAngle(first, last, len, segAngle);
            else
                Calc::GetDistanceAndAngle(p, q, len, segAngle);
            // Noted before the choice below, so that a fallback exists if every wanted segment is
            // occupied.
            if (len > longest) {
                longest = len;
                longestIndex = s;
            }
            int32_t dist = 0;
            Calc::GetPoint2LineDistanceAndCrossPt(C, first, last, dist);
            // Percentages of the best so far; 0 while there is none.
            const int32_t relDist = bestDist ? int32_t(std::lround(dist * 100.0 / bestDist)) : 0;
            const int32_t relLen = best ? int32_t(std::lround(len * 100.0 / best)) : 0;
            // Both ways need a segment longer than the best so far. The first also wants it
            // farther out and above minLen. The second takes a nearer one as well, if the best is
            // still under twice minLen or length holds up better than distance: 220000 against
            // 200000 is 110 percent, 5000 against 10000 is 50, so it is wanted.
            const bool wanted = (dist > bestDist && len > std::max(best, minLen))
                || (len > best && (best < 2 * minLen || relLen > relDist));
            if (!wanted || !IsSegmentFreeForText(&doc, p, q, ignore, routeIndex))
                continue;
            segAngle = RroFold(segAngle);
            // C lies on the smoothed copy and is brought back to the line as drawn.
            if (weighted)
                C = GetNearestSegmentMidPoint(L, C);
            anchor = Calc::GetPointByDistanceAndAngle(C, D, segAngle + M_PI / 2, 0);
            P = C;
            angle = segAngle;
            // Keeps the greatest distance met, even if the segment now chosen is nearer.
            bestDist = std::max(bestDist, dist);
            best = len;
            taken = true;
        }
        // No wanted segment was free: the longest one serves. If another route runs along it, the
        // text moves to a quarter of its length.
        if (!taken && longestIndex != 0) {
            const TPoint p = RroClear(W.Poly[longestIndex]), q = RroClear(W.Poly[longestIndex + 1]);
            const double segAngle = RroFold(Calc::GetLineAngle(p, q));
            const TPoint C = Calc::GetMidPoint(p, q);
            const TPoint at = IsSegmentFreeForText(&doc, p, q, ignore, routeIndex) ? C : Calc::GetMidPoint(p, C);
            anchor = Calc::GetPointByDistanceAndAngle(at, D, segAngle + M_PI / 2, 0);
            P = C;
            angle = segAngle;
        }
        // Keeps the text on the outer side of the route. An anchor nearer to the line between the
        // ends than the route point P is put on the other side, 48640 units (1.9 mm) farther off
        // than D.
        if (weighted) {
            int32_t dAnchor = 0, dP = 0;
            if (Calc::GetPoint2LineDistanceAndCrossPt(anchor, first, last, dAnchor)
                && Calc::GetPoint2LineDistanceAndCrossPt(P, first, last, dP) && dAnchor < dP)
                anchor = Calc::GetPointByDistanceAndAngle(P, -(D + 48640), angle + M_PI / 2, 0);
        }
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsAnalyzeRoute.GetRouteLengthTextPositionAndAngle ") + ExceptionText(e));
        return false;
    }
}

namespace {

// The first route object of the leg's best route that a new run overwrites.
uint32_t FindRouteObjectByName(TKmd* doc, const TZelkObject& edit, const QString& name, const QString& from,
                               const QString& to)
{
    // Remembered so that the current object can be set again after the scan.
    const uint32_t saved = MainObjectIndex.Index;
    uint32_t found = 0;
    try {
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        for (uint32_t l = 1; l <= doc->nIndex && !found; ++l) {
            const TObjectIndex* e = doc->Entry(l);
            if (!e || !e->IsLive() || !doc->GetObject(l, o, false) || !o.IsCsRoute())
                continue;
            const QString& s = o.ObjectString;
            // Type and symbol are part of the match, so a line never replaces its text, nor a
            // weighted route an unweighted one. A missing i field reads as -1 and doesn't match.
            if (o.Otp == edit.Otp && o.Sym == edit.Sym && GetStrField(s, u'n') == name && GetStrField(s, u'f') == from
                && GetStrField(s, u't') == to && GetIntField(s, u'i', -1) == 0)
                found = l;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TCs.FindRouteObjectByName:") + name + QStringLiteral(" | ") + from
                       + QStringLiteral(" | ") + to + QLatin1Char(' ') + ExceptionText(e));
        found = 0;
    }
    // Restored after a failed scan too, but only while the number still exists.
    if (saved != 0 && saved <= doc->nIndex)
        doc->GetObjectIndex(saved, false);
    return found;
}

}

// Writes the object waiting in LMain, whose symbol and geometry the caller has set, and returns
// its number, or 0 on failure. The object string is a row of fields parted by tabs, such as 7, s1,
// nA, f31, t32, i0, z400 and c with the label. Via routes skip the search and are appended each
// time.
uint32_t AppendCsRouteObject(TKmd* doc, const TRouteObjectName& name, int32_t index, int32_t time, const QString& label,
                             bool viaRoute)
{
    try {
        LMain.ObjectStringType = ostCsRoute;
        QString s = QString::number(name.RouteId) + QStringLiteral("\ts1\tn") + name.Name + QStringLiteral("\tf")
            + name.FromCode + QStringLiteral("\tt") + name.ToCode + QStringLiteral("\ti") + QString::number(index);
        // Leaves out 0 and the 2000000000 that a node not reached carries.
        if (time >= 1 && time <= 1999999999)
            s += QStringLiteral("\tz") + QString::number(time);
        s += QStringLiteral("\tc") + label;
        LMain.ObjectString = s;
        // A leg run again overwrites its best route with the new label and time.
        const uint32_t found = viaRoute ? 0 : FindRouteObjectByName(doc, LMain, name.Name, name.FromCode, name.ToCode);
        if (found) {
            if (doc->SaveObject(found, false, true))
                return found;
            return 0;
        }
        return doc->AppendObject(0, 0, isNormal, true, true) ? doc->nIndex : 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AppendCsRouteObject"), ExceptionText(e));
        return 0;
    }
}

namespace {

// The line of route k and, when it is long enough, its length text.
void WriteRoute(TKmd* doc, TRouteAnalyzer& a, const TRouteObjectName& name, const TRoute& route, int32_t index,
                int32_t lineSym, int32_t textSym, int32_t routeIndex, const QString& shortText, bool viaRoute)
{
    LMain.Init(lineSym, otLine, 0, 0);
    // The graph's line, kept off the features where the raster let it cut in.
    std::vector<TPoint> points;
    for (const int32_t n : route.nodes)
        points.push_back(a.graph.at(size_t(n)).pt);
    // Must come before measuring: label and length limit then hold for the line as drawn, not for
    // the graph's path.
    KeepRouteClearance(a, points);
    for (const TPoint& p : points)
        LMain.AddPoint(p);
    const int32_t metres = int32_t(std::lround(LMain.GetLineLengthM(RroScale(doc))));
    const QString label = RouteLabel(doc, metres, route);
    // The line is written whatever its length; only the text depends on the limit below.
    const uint32_t written = AppendCsRouteObject(doc, name, index, route.time, label, viaRoute);
    if (metres < ShortestLengthForText(doc)) {
        WriteRouteLog(name.Name + shortText + label + QLatin1Char(')'));
        return;
    }
    TZelkObject line(TZelkObject::TGrowOnDemand{64});
    // LMain is about to become the text, so the line is kept in a copy for finding the place.
    line.CopyFrom(LMain);
    // The start of the line serves as anchor if no better place is found.
    TPoint anchor = RroClear(line.Poly[0]);
    double angle = 0;
    // The number of the line just written is handed on, so that the route doesn't block its own
    // text.
    GetRouteLengthTextPositionAndAngle(*doc, line, written, routeIndex, anchor, angle);
    LMain.NewTextObject(textSym, anchor, label);
    // Radians to tenths of a degree: a quarter turn becomes 900.
    LMain.Ang = int16_t(Calc::NormalizeAngleTenthDeg(int32_t(std::lround(angle * 1800 / M_PI))));
    AppendCsRouteObject(doc, name, index, route.time, label, viaRoute);
}

// Close means at most 15 percent worse, by time on a weighted graph, else by length: against a
// best time of 600, 680 is close and 700 is not.
bool IsAlternativeCloseToBest(bool weighted, int64_t bestTime, int64_t bestLength, int64_t time, int64_t length)
{
    return weighted ? bestTime * 1.15 >= time : bestLength * 1.15 >= length;
}

}

// Writes the routes found for the leg; via routes are looked at only when that list is empty, and
// with neither the user is told that no route was found.
void CopyRoutesToOriginalFile(TKmd* doc, const TRouteObjectName& name, int32_t subIndex)
{
    try {
        TRouteAnalyzer* a = RroAnalyzerOf(doc);
        if (!a)
            return;
        SetCurrentKmd(doc);
        auto& routes = RouteList();
        const bool weighted = a->IsWeightedGraph();
        if (!routes.empty()) {
            // Has to run before the loop, which reads the symbol numbers it stores in the
            // analyzer.
            CheckOrImportRouteSymbols(doc);
            for (size_t k = 0; k < routes.size(); ++k) {
                const TRoute& r = routes[k];
                // The first route in the list is taken as the best, and the others are measured
                // against it.
                const int32_t lineSym = k == 0 ? a->iSymBestRoute
                    : IsAlternativeCloseToBest(weighted, routes[0].time, routes[0].length, r.time, r.length)
                    ? a->iSymAlternativeRoutesDashed
                    : a->iSymAlternativeRoutesDotted;
                WriteRoute(doc, *a, name, r, int32_t(k), lineSym, k == 0 ? a->iSymBestRouteText : a->iSymAlternativeRoutesText,
                           int32_t(k),
                           k == 0 ? QStringLiteral(": Route too short for length text (")
                                  : QStringLiteral(": Alternative route too short for length text ("),
                           false);
            }
            return;
        }
        auto& via = ViaRouteList();
        if (!via.empty()) {
            CheckOrImportRouteSymbols(doc);
            const TRoute& r = via[0];
            // The length is converted to metres for the comparison with the leg's shortest length;
            // without a scale it counts as 0.
            const double metres = doc->ScaleCs ? Zelk2RealWorldDistance(*doc->ScaleCs, r.length) : 0;
            // The route list is empty here, so the best values come from the current leg.
            const bool close = IsAlternativeCloseToBest(weighted, a->currentLeg.fastestRouteTime,
                                                        a->currentLeg.shortestRouteLength, r.time, int64_t(std::lround(metres)));
            // Index -1 has the text checked against route objects in the document, and true makes
            // the route a new object beside earlier ones.
            WriteRoute(doc, *a, name, r, subIndex, close ? a->iSymAlternativeRoutesDashed : a->iSymAlternativeRoutesDotted,
                       a->iSymAlternativeRoutesText, -1, QStringLiteral(": Via point route too short for length text ("),
                       true);
            return;
        }
        InfoMessage(name.Name + QStringLiteral(": ") + GetNoRouteFoundText(*a), QString(), 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CopyRoutesToOriginalFile"), ExceptionText(e));
    }
}

}
