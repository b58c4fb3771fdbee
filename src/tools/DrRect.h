// DrRect.h — the rectangle-symbol tool (tool 11): objects of type 7 with
// exactly four corners. An axis-parallel rectangle is dragged from corner to
// corner; for a rotatable symbol the base line is dragged first, then the
// height across it.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace DrRect {

enum : int32_t { st_Idle = 0, st_AxisRect = 1, st_BaseLine = 2, st_WaitHeight = 3, st_Height = 4 };

inline int32_t Status = st_Idle;
inline bool IsRotated = false;
inline LRect DragRect{};
inline TPoint Origin{};
inline TPoint LineStart{}, LineEnd{};
inline double SinA = 0, CosA = 1;
inline TPoint BaseEnd{};
inline bool FollowStart = false;

void DrRectInit();
void DrRectClose();
void DrRectLDown();
void DrRectMove1();
void DrRectMove2();
void DrRectLUp();

// The base-line end from the cursor, along or across the frame (a tie goes across).
TPoint CalcBaseEnd();
// The four corners of the rectangle from the base line and the cursor into
// LMain, counter-clockwise in the frame from the origin's end of the lower side.
void SetRotatedRect();
// Stores LMain's four corners as a new object.
void AppendRect();

void Install();

}
