// CsExportXmlIof3.h — the menu command of the IOF XML 3.0 course-data export,
// and the menu places of the options, classes and punching-unit-ids dialogs.
#pragma once
#include <functional>
#include <QString>

struct LRect;

namespace CsExportXmlIof3Ui {

// Asks for the file (the map's name + ".Courses.xml"), writes it with the
// extent of the background maps and opens it.
void Command();

// The steps both course-data exports share: the enabling check, the save
// dialog, the background maps' extent and the wait cursor around `write`;
// a failure is reported under `where`.
void RunExport(const QString& where, const std::function<void(const LRect& extent, const QString& fileName)>& write);

void InstallDialogs();
void UninstallDialogs();

}
