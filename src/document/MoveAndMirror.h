// MoveAndMirror.h — Object > Move and duplicate, Object > Mirror and duplicate
// without their dialogs: the selection shifted by an offset or mirrored about
// the edge of its extent, in place or as copies that become the selection; and
// the coupling of an offset with its distance and angle.
#pragma once
#include <cstdint>
#include <optional>

class TKmd;

namespace MoveAndMirror {

// A map is open, not a course preview, with a current object or a selection.
bool IsFunctionEnabled();

// An offset and its polar form: the angle in degrees clockwise from the top
// (north), 0 to 360. On paper in millimetres; in the real world in metres
// of easting and northing, whose direction on the map is turned by the
// map's real-world angle.
struct TPolar {
    double Distance = 0, Angle = 0;
};
struct TOffset {
    double X = 0, Y = 0;
};
TPolar PaperOffsetToPolar(TOffset mm);
TOffset PolarToPaperOffset(TPolar mm);
// Empty when the values are beyond what a map coordinate can hold.
std::optional<TPolar> RealWorldOffsetToPolar(const TKmd& kmd, TOffset metres);
std::optional<TOffset> PolarToRealWorldOffset(const TKmd& kmd, TPolar metres);

// The offset in map units the move applies (before the real-world turn that
// TZelkObject::MoveObject makes); empty when it cannot be one.
std::optional<TOffset> PaperShift(TOffset mm);
std::optional<TOffset> RealWorldShift(const TKmd& kmd, TOffset metres);

// Shifts the current object or every selected object by dx, dy map units,
// saving each over itself (move) or appending it as a copy without its
// database link; the stored objects are selected afterwards. An object that
// would leave the drawing area is left as it was and counted in refused.
// One undo action. Returns how many objects were stored.
uint32_t MoveAndDuplicate(int32_t dx, int32_t dy, bool move, uint32_t* refused = nullptr);

// Where the current object or the selection is mirrored: the largest right
// edge (mirrorX) or the smallest bottom edge of the objects' coordinates; 0 in
// the symbol editor. Empty when nothing is selected.
std::optional<int32_t> MirrorLine(bool mirrorX);
// Mirrors the current object or every selected object about MirrorLine, in
// place or as copies (which keep their database link); areas keep their
// outer rings counter-clockwise. The stored objects are selected afterwards.
// One undo action. Returns how many objects were stored.
uint32_t Mirror(bool mirrorX, bool duplicate);

}
