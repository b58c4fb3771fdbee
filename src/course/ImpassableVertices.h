// ImpassableVertices.h — the outline corners of impassable objects, gathered
// while route analysis draws its impassable-features image: the route graph
// puts its nodes beside them. A wide line is first turned into the outline
// of its drawn shape.
#pragma once
#include <cstdint>

class TKmd;
class TZelkObject;
struct TBaseSym;
struct TLineSym;

namespace CsAnalyzeRoute {

// Appends the simplified, slightly moved outline of the object to
// RouteAnalyzerUnit::ImpassableObjectVertices; only while collecting.
void CollectImpassableObjectVertices(TKmd* doc, const TBaseSym* symbol, const TZelkObject& object);
// The same for a symbol already judged: impassable (or out of bounds) and,
// for an area, its margin.
void CollectJudgedObjectVertices(TKmd* doc, const TBaseSym* symbol, const TZelkObject& object, bool impassable,
                                 int32_t areaMargin);
// The closed outline of line drawn with lineSymbol, margin in 0.01 mm added
// on each side.
void MakeLineOutlinePolygon(const TZelkObject& line, TZelkObject& outline, const TLineSym& lineSymbol,
                            int32_t margin);
// Cuts the point off every corner that turns by more than 130 degrees.
void CheckAndSmoothPointedAngle(TZelkObject& object);
// The margin an area's outline is moved by: -12 for a passable symbol, else
// half its border line plus 0.12 mm (at least 0.12 mm), 0.15 mm without border.
int32_t ImpassableAreaMargin(TKmd* doc, const TBaseSym* symbol);

}
