// CsClimbing.h — the climb of a course from control to control by the
// controls' entered elevations or the elevation model.
#pragma once
#include <cstdint>
#include <QString>

namespace CsClimbing {

// One entry per item of the project's object list; rebuilt on every call.
bool PrepareCourseObjectHeights();
// Centimetres at the first (end: last, marked routes only) point of the first
// object of the code; 0 when there is none.
int32_t GetObjectHeight(const QString& code);
int32_t GetObjectEndHeight(const QString& code);
// Centimetres of climb of a normal course; 0 when it cannot be computed.
double GetDemClimbing(int32_t courseIndex);
// The climb entered for the course (its field C).
int32_t GetCourseClimb(int32_t courseIndex);
// Empties the arrays.
void Clear();

}
