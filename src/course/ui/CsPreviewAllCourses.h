// CsPreviewAllCourses.h — the interface side of the course preview: the busy
// cursor, the redraw, the marks and the work mode the preview asks for, and of
// numbers and connection lines carried across courses: the two Course Setting
// menu routines and the red line from a marked number to its control on the
// edit surface.
#pragma once

namespace CsPreviewAllCoursesUi {

void Install();
void Uninstall();

}
