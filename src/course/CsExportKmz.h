// CsExportKmz.h — the chosen courses of a course-setting project as one KMZ
// file for virtual globes: a course-map image per normal course laid on the
// ground by its four WGS84 corners, the course's starts, controls and
// finishes as placemarks and its classes as extended data.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "course/CsSys.h"
#include "document/MatrixPolyRect.h"

class TKmd;

namespace CsExportKmz {

// The image of a course inside the archive: "files/" + clean name + ".png".
QString CourseImageName(const QString& courseName);

// The four corners of rect (lower left, lower right, upper right, upper
// left) as "lon,lat" pairs with ten decimals, one blank between; false when
// the map's grid cannot convert them.
bool CalcLatLongQuadFromExportRectangle(TKmd& kmd, const LRect& rect, QString& corners);

// The lines of Doc.kml for the selection list (whose first entry is the
// all-controls one) with the corners of rect; createTime is the time stamp.
// Relays keep an empty course folder.
QStringList KmlLines(TKmd& kmd, const QString& kmzFileName, const TCsListBox& list, const LRect& rect,
                     const QString& createTime);

// The export panel's Export button for the course KMZ: selection, file
// name, images, KML and archive. False when nothing was written.
bool Command();

// The course-map image writer of the export panel (format 17) and the
// panel's hand-over to Command.
void Install();
void Uninstall();

}
