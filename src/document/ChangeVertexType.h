// ChangeVertexType.h — turning the vertices of a line, area or line text into
// normal, corner or dash vertices, by the types they have now.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace ChangeVertexType {

// Whether coordinate p is of the type given as (x flag, y flag): (0, 0) no
// flag at all, otherwise every named flag present.
bool IsFromType(const TPoint& p, int32_t fromX, int32_t fromY);
// Converts the vertices of o of the From type into the target (0 normal,
// CornerFlag, DashFlag); with keepEnds the first and last coordinate stay.
// Control points never become corners or dashes. False, with o untouched,
// for objects that are not lines, areas or line texts.
bool ChangeVertexTypes(TZelkObject& o, int32_t fromX, int32_t fromY, int32_t target, bool keepEnds);

}
