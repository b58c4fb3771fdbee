// DrStairway.h — the stairway tool (tool 32): three drags give the length of
// a stairway, its width and the depth of one tread; one line object runs
// around the stairway's rectangle and across it at every tread.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

namespace DrStairway {

enum : int32_t { st_Idle = 0, st_FirstSide = 1, st_WaitNext = 2, st_Dragging = 3 };

inline int32_t Status = st_Idle;
// Start of the first side: the origin of the construction frame.
inline TPoint RefPoint{};
inline double SinA = 0, CosA = 1;
inline TPoint LastInFrame{};
inline TPoint PressPt{};
inline bool FollowStart = false;

// Treads a stairway holds at most: 3n + 3 coordinates must fit into an object.
constexpr int32_t MaxTreads = 1333332;

void DrStairInit();
void DrStairClose();
void DrStairLDown();
void DrStairMove1();
void DrStairMove2();
void DrStairLUp();
void DrStairCharacterFromKeyboard(uint16_t key);

// The XOR feedback of the second side or of the treads; a second call removes it.
void ShowCompletion();
// Stores the stairway (or drops it with cancel) and returns to idle.
void TerminateObj(bool cancel);

// The number of treads of length l and tread depth t (0 for none).
int32_t TreadCount(double length, double tread);

// The stairway command is available.
bool IsFunctionEnabled();

void Install();

}
