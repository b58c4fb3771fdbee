// CsLiveloxPrepareData.h — the upload set of a Livelox upload in the working
// folder: course data, the course pictures zipped, the map picture with its
// world file, and the event's description.
#pragma once
#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

namespace CsLiveloxPrepareData {

// The coordinate-system chooser of the interface, for a document flagged as
// georeferenced without a grid; installed by the interface.
inline std::function<void()> CooSystemChooserHook;
// The pauses around the zipping; the file system settles in them.
inline int CompressPauseMs = 100;

// Builds the whole set in TemporaryPath of the upload state and its JsonObject.
void PrepareUpload();
// The course pictures, "all.svg" first, zipped into folder/courses-svg.zip;
// their names go to CoursesSvgFilenames. Folders end in "/".
void DoCsSvgExport(const LRect& extent, const QString& folder, const QString& svgFolder);
// The background maps alone at dpi, with the world file beside it.
void DoMapPngExport(const LRect& extent, const QString& fileName, int dpi);

// The description of the upload, members in the service's order, CR LF ends.
struct TIndex {
    QString Name;
    std::optional<int> EpsgCode;
    QString MapName;
    double MapScale = 0;
    bool Georeference = false;
    QStringList CourseImages;
};
QString IndexJson(const TIndex& index);

}
