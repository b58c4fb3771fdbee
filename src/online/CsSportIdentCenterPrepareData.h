// CsSportIdentCenterPrepareData.h — the map and course-picture files of an
// upload to SPORTident Center, all for one extent, and the widening of that
// extent to the elevation model's grid.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace CsSportIdentCenterPrepareData {

// One course-map PDF of the upload and its fingerprint.
struct TCourseMapPdf {
    QString Filename;    // without folder
    QString HashLocal;
};

// The steps of the course model the walk takes, bound to the course-setting
// model of the current document; tests script them.
struct TWalkSteps {
    std::function<int32_t()> CourseCount;
    // Makes course i current (CsPreview::CourseInfo); false after its own message.
    std::function<bool(int32_t course)> CheckCourse;
    std::function<void()> InitControlDescriptionSize;
    // Resolves the current course for the leg (0 the whole course), the forks recorded.
    std::function<void(int32_t leg)> DoCourse;
    // Builds the preview of the next page of the leg and the current branches;
    // page -1 the whole course, else counted up for each page built.
    std::function<bool(int32_t leg, int32_t& page)> MakeCoursePreview;
    std::function<bool()> MakeAllObjectsPreview;
    std::function<void()> ProcessIdle;
    // After the walk: the class flag cleared, the preview objects back to
    // normal and the course preview rebuilt.
    std::function<void()> RestorePreview;
};
TWalkSteps& WalkSteps();

// The pauses around the zipping; the file system settles in them.
inline int CompressPauseMs = 500;

// Runs through every course, relay leg, branch combination (the last fork
// turning fastest) and map page; write gets each file's name with extension
// ("0.svg", "1_1AB.svg", "1_1AB-2.svg"). The same walk serves every upload.
void CourseWalk(const QString& extension, const std::function<void(const QString& name)>& write);

// The preview's busy cursor and map redraw, where the interface installed them.
void SetBusy(bool busy);
void RedrawMap();

// A document's export settings and map hiding, put back (and the map
// redrawn) however a map picture export that changes them ends. The uploads
// to every event service share it.
class TKeptExportSettings {
public:
    explicit TKeptExportSettings(TKmd& kmd);
    ~TKeptExportSettings();
    TKeptExportSettings(const TKeptExportSettings&) = delete;
    TKeptExportSettings& operator=(const TKeptExportSettings&) = delete;

private:
    TKmd& Kmd;
    const QString ExportPar;
    const bool HideMap;
};

// The course overlays as SVG files in svgFolder, drawn with the background
// maps hidden; listed gets the files' names (sorted) before the folder is
// packed into zipFile and removed. Trouble goes to report, under routine
// "DoCsSvgExport". The uploads to every event service share it.
void ExportCourseSvgsToZip(const LRect& extent, const QString& svgFolder, const QString& zipFile,
                           const std::function<void(const QStringList& names)>& listed,
                           const std::function<void(const char* routine, const QString& detail)>& report);
// The course overlays as SVG files zipped into uploadFolder/courses-svg.zip;
// fingerprint: the chain over the SVG texts. Folders end in "/".
void DoCsSvgExport(const LRect& extent, const QString& uploadFolder, const QString& svgFolder, QString& fingerprint);
// The course maps as PDF files in folder, each listed with its fingerprint.
void DoPdfExport(const LRect& extent, const QString& folder, std::vector<TCourseMapPdf>& courseMapsPdf);
// The map from its background maps alone, without world file.
void DoMapPngExport(const LRect& extent, const QString& fileName, double resolution);
// With entire the document's full extent; then, with an elevation model,
// each side moved outward onto the model's grid.
void SetExtent(TKmd& kmd, bool entire, LRect& extent);

// The file names of folder matching *.<extension>, by name.
QStringList ListedFiles(const QString& folder, const QString& extension);

}
