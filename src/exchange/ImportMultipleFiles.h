// ImportMultipleFiles.h — File > Import: one open dialog for every import
// format, the same-type rule for several files, and the hand-over of the
// chosen files to the first importer whose check accepts the first file.
#pragma once
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

namespace ImportMultipleFiles {

// One importer: its check (a file name in, a Boolean out, no other effect)
// and its entry with the whole list of chosen files. An importer that is not
// there has no check and never accepts a file.
struct TImporter {
    std::function<bool(const QString& fileName)> Check;
    std::function<void(const QStringList& files)> Entry;
};
// The own-map and GPS imports are chosen by extension: only their entries count.
struct TImporters {
    TImporter Kmd, Ai, Pdf, CsvXyz, Dxf, Gps, Gpkg, Osm, Shape, Sosi;
};
// The Shapefile, CSV/XYZ, DXF, SOSI, PDF and Illustrator imports are there from the start.
TImporters& Importers();
void ResetImporters();

struct TFilter {
    QString Label, Mask;
};
// The filters of the dialog: the one of map files in course setting, else twelve.
std::vector<TFilter> Filters(bool courseSetting);

// The multiple-open dialog: false when cancelled. The interface installs it.
inline std::function<bool(const QString& title, const QString& folder, const std::vector<TFilter>& filters,
                          QStringList& files)>
    OpenFilesHook;
// The Shift key is down as the command starts.
inline std::function<bool()> ShiftDownHook;

// The File > Import command.
void Import();
// The dispatcher: the same-type rule, the course-setting filter, the importers in order.
void ImportFiles(QStringList& files);
// The menu item: a map is open, its symbol editor is not and it shows no course preview.
bool IsFunctionEnabled();

}
