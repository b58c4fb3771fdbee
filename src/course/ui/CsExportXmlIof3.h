// CsExportXmlIof3.h — the menu command of the IOF XML 3.0 course-data export,
// and the menu places of the options, classes and punching-unit-ids dialogs.
#pragma once

namespace CsExportXmlIof3Ui {

// Asks for the file (the map's name + ".Courses.xml"), writes it with the
// extent of the background maps and opens it.
void Command();

void InstallDialogs();
void UninstallDialogs();

}
