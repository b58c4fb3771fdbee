// RouteObjects.h — the routes of a leg written into the map as route lines
// and length texts, with the leg's name, codes, index, time and label in
// their object strings.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "course/RouteSearch.h"

class TKmd;
class TZelkObject;

namespace CsAnalyzeRoute {

// What names a leg's route objects: the route id, the leg name and the codes
// of its ends (either may be empty).
struct TRouteObjectName {
    int32_t RouteId = 0;
    QString Name, FromCode, ToCode;
};

QString FormatRouteLength(int32_t metres);
// Minutes and seconds, "01:15" for 75 s.
QString FormatRouteTime(int32_t seconds);
// "1234 m", with " | climb m" when a model is loaded and " | mm:ss" when weighted.
QString RouteLabel(TKmd* doc, int32_t metres, const TRoute& route);
// Metres below which a route gets no length text.
int32_t ShortestLengthForText(TKmd* doc);
// Sets the five route symbols by the graph's weighting and imports them from
// the route-analysis template when the map lacks the best route's two.
bool CheckOrImportRouteSymbols(TKmd* doc);
void RouteToObject(const TRouteAnalyzer& analyzer, TZelkObject& object, const std::vector<TRoute>& list, size_t k);
// Anchor (in: the line's first vertex) and angle in radians of the length
// text beside route line L; routeIndex is -1 for a route outside RouteList.
bool GetRouteLengthTextPositionAndAngle(TKmd& doc, const TZelkObject& L, uint32_t ignore, int32_t routeIndex,
                                        TPoint& anchor, double& angle);
// Stores the edit object as a route object; the index of the object written, 0 on failure.
uint32_t AppendCsRouteObject(TKmd* doc, const TRouteObjectName& name, int32_t index, int32_t time, const QString& label,
                             bool viaRoute);
// Writes RouteList, or else the joined via-point route with subIndex, as route objects.
void CopyRoutesToOriginalFile(TKmd* doc, const TRouteObjectName& name, int32_t subIndex);

}
