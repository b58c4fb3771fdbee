// ChangeVertexType.cpp — the conversion of vertex types.
#include "document/ChangeVertexType.h"

#include "document/ZelkObject.h"

namespace ChangeVertexType {

// Tests and rewrites the flag bits kept in the low part of the vertex coordinates, leaving
// positions alone. ChangeVertexTypes goes through the vertices, uses IsFromType to find those to
// turn into corners or dashes, and clears flags directly when the target is normal.
bool IsFromType(const TPoint& p, int32_t fromX, int32_t fromY)
{
    const int32_t xf = p.x & FlagByteMask, yf = p.y & FlagByteMask;
    if (fromX == 0 && fromY == 0)
        return xf == 0 && yf == 0;
    // A zero flag sets no condition on its axis.
    return (fromX == 0 || (xf & fromX) == fromX) && (fromY == 0 || (yf & fromY) == fromY);
}

bool ChangeVertexTypes(TZelkObject& o, int32_t fromX, int32_t fromY, int32_t target, bool keepEnds)
{
    if (o.Otp != otLine && o.Otp != otArea && o.Otp != otLineText)
        return false;
    const uint32_t k = keepEnds ? 1 : 0;
    if (o.nItem <= 2 * k)
        return true;
    constexpr int32_t gapX = VirtualGapFlag | LeftSidelineGapFlag;
    // With keepEnds and 5 coordinates this visits 1 to 3. Adding k on the left avoids an unsigned
    // subtraction.
    for (uint32_t i = k; i + k < o.nItem; ++i) {
        TPoint& p = o.Poly[i];
        if (target == 0) {
            if (fromX == VirtualGapFlag) {
                p.x &= ~gapX;
                p.y &= ~RightSidelineGapFlag;
                // The handles of a curve that follows carry the gap too.
                if (i + 2 < o.nItem && (o.Poly[i + 1].x & Bez1Flag) && (o.Poly[i + 2].x & Bez2Flag)) {
                    for (uint32_t h = i + 1; h <= i + 2; ++h) {
                        o.Poly[h].x &= ~gapX;
                        o.Poly[h].y &= ~RightSidelineGapFlag;
                    }
                }
            } else if (fromY == CornerFlag || fromY == DashFlag) {
                // No test of the From type is needed, as clearing an absent flag changes nothing.
                p.y &= ~fromY;
            }
            continue;
        }
        if ((p.x & (Bez1Flag | Bez2Flag)) || !IsFromType(p, fromX, fromY))
            continue;
        // Corner and dash exclude each other, so setting one clears the other.
        if (target == CornerFlag)
            p.y = (p.y & ~DashFlag) | CornerFlag;
        else if (target == DashFlag)
            p.y = (p.y & ~CornerFlag) | DashFlag;
    }
    return true;
}

}
