// ZelkObjectParallel.cpp — the parallel copy of a map object.
#include "document/ZelkObject.h"
#include "geometry/Parallel.h"

// Fills moved with a parallel copy; unsupported types or fewer than two coordinates return false
// before moved changes.
bool TZelkObject::MoveParallel(TZelkObject& moved, int32_t distance, bool styledCorners, int32_t cornerStyle) const
{
    if ((Otp != otLine && Otp != otArea && Otp != otLineText) || nItem < 2)
        return false;
    // An object passed as its own target is first copied, keeping source and result separate.
    if (&moved == this) {
        TZelkObject source;
        source.CopyFrom(*this);
        return source.MoveParallel(moved, distance, styledCorners, cornerStyle);
    }
    moved.CopyFrom(*this);
    return Parallel::MoveParallelCommand(*this, moved, distance, styledCorners, cornerStyle);
}
