// CsClimbing.h — the climb of a course by the elevation model: the heights of
// the course objects (an entered elevation first), summed up along its legs.
#pragma once
#include <cstdint>
#include <QString>

namespace CsClimbing {

// One height per object-list item, in centimetres; false without a map open
// in a course-setting project.
bool PrepareCourseObjectHeights();
// The height (for a marked route also its end's) of the first item with
// that code; 0 when none.
int32_t GetObjectHeight(const QString& code);
int32_t GetObjectEndHeight(const QString& code);
// Centimetres of climb of a normal course along its legs; a height of 0
// lets the next object start afresh. 0 when it cannot be computed.
double GetDemClimbing(int32_t courseIndex);
// Empties the heights (at program end, and for tests).
void Clear();

}
