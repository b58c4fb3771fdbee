// ReshapeObject.h — replacing a stretch of the current line or area object by
// a line the user draws from the object back onto it.
#pragma once
#include <cstdint>

class TZelkObject;

namespace ReshapeObject {

// The copy of the object being reshaped, its start vertex inserted (areas:
// the ring of the start turned to begin half-way round from it).
TZelkObject& ReshapeTarget();
// 0 not decided, 1 the drawn line ends on the object, 2 it does not and the
// user goes on, 3 it does not and the user stops.
uint8_t Status();

// The press lies on LMain: it is kept in ReshapeTarget, LMain collects the drawn line.
bool StartReshape();
// The drawn line's end is on the object (1), or the user is asked (2, 3); 0 after a failure.
uint8_t CheckReshapeStatus();
// Carries out the reshape (status 1) or restores the object; true when saved.
bool EndReshape();
// Turns the ring of ReshapeTarget that holds the start vertex.
void RotateAreaObjectVertices();

void Install();
void Uninstall();

}
