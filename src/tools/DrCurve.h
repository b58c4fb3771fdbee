// DrCurve.h — the curve tool (tool 8): lines and areas as chains of cubic
// and straight segments, each vertex pressed and dragged for its direction.
#pragma once
#include <cstdint>

namespace DrCurve {

enum : int32_t {
    st_Idle = 0, st_FirstPoint = 1, st_NextPoint = 2, st_CurvePoint = 3, st_Follow = 4, st_FollowEnd = 5,
    st_CornerPoint = 6, st_StraightAfterFollow = 7, st_MovePoint = 8, st_StraightLineVertex = 9,
    st_StraightLineVertexDir = 10,
};

inline int32_t CurveStatus = st_Idle;
inline int32_t Purpose = 0;

void DrCurveInit(int32_t purpose);
void DrCurveLDown();
void DrCurveMove1();
void DrCurveMove2();
void DrCurveLUp();
void DrCurveChar(uint16_t key);
void DrCurveClose();
void TerminateLine();
void ShowCompletion(bool atCursor);
void DrCurveResetAreaCompletation();

// Puts the tool into the tool table (slot 8).
void Install();

}
