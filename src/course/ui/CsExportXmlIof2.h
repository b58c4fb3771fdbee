// CsExportXmlIof2.h — the menu command of the IOF XML 2.0.3 course-data export.
#pragma once

namespace CsExportXmlIof2Ui {

// Asks for the file (the map's name + ".Courses.xml"), writes it with the
// extent of the background maps, copies the DTD beside it and opens it.
void Command();

}
