// ZelkSketchAppDataTransfer.h — the rules of the sketch-app exchange dialog
// that need no window: status codes and pages, the opening size check, the
// export page's choices, the transfer copies and the import listing.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "online/ZelkMobileDataTransferAPI.h"

namespace ZelkSketchAppDataTransfer {

enum class TTransferDirection { tdUndefined, tdPut, tdGet };
enum class TDataTransferOption { dtoUndefined = 0, dtoZelkCloud = 1, dtoDataExchangeDrive = 2, dtoUsbCable = 3 };

// The status labels of the dialog.
enum class TStatusLabel { None, Export, CopyOrUpload, Import };

struct TStatusText {
    TStatusLabel Label = TStatusLabel::None;
    QString Text;       // the interface string
    bool Success = false;   // green, else red
};

// The label, text and colour a status code shows; None for codes that show nothing.
TStatusText StatusTextOf(int status);

// A step is under way: its code is a started one (10, 20, 30, 40, 50).
bool IsStepRunning(int status);

// code = base + 2 when folder holds "map.kmd" and "mapls.png", else base + 1.
bool CheckProcessStatus(int base, const QString& folder, int& code);

// The page the dialog shows for the wanted one: pages above 0 need a project.
int PageShown(int page, bool projectSelected);

enum class TPanel { Projects, ExportPage, ImportPage, Transfer };
TPanel PanelOf(int page, TTransferDirection direction);

// Whether the last page is offered: after an export (12) or a listing (42).
bool LastPageOffered(TTransferDirection direction, int status);

// The three captions of the side menu.
QStringList SideMenuCaptions(TTransferDirection direction, int status);

// The opening's size rule: a work file above 10,000,000 bytes whose deleted
// objects (2000 bytes each) outweigh it is optimised first.
bool NeedsOptimize(int64_t workFileSize, int64_t deletedObjects);

// The resolutions of the export page, in their list order.
const std::vector<int32_t>& ResolutionsDpi();
QString ResolutionCaption(int32_t dpi);
// The dpi to select: a stored one above 0 (-1 when it is none of the list),
// else 1270 at 1:5000 or larger, else 762.
int32_t DefaultResolutionDpi(double mapScale, int32_t storedDpi);

// Visible background maps are chosen by themselves for a project without a
// stored choice while the document has fewer than 20.
bool AutoSelectBackgroundMaps(bool hasStoredSelection, int backgroundMapCount);

// A background map's caption in a list of listWidth pixels: the path with its
// note, or root + "...\" + file name + note when the path is too long.
QString BackgroundMapCaption(const QString& path, const QString& note, int listWidth);

// Upload progress is shown for file k of n (from 1): every file below 25,
// else every ceil(n / 25)-th.
bool ShowsUploadProgress(int k, int n);

// Every "." of a fetched file's name becomes "-v" + revision + ".".
QString VersionedName(const QString& fileName, const QString& revision);

// Map files and GPS logs of the app, by the exact-case extension.
bool IsImportableName(const QString& fileName);
bool IsGpsLogName(const QString& fileName);
// The caption of a folder file in the import list.
QString FolderImportCaption(const QString& fileName);
// The caption of a cloud file in the import list.
QString CloudImportCaption(const TProjectFilesObject& f);

// Copies every file below from (subfolders too) to the same place below to,
// replacing files there and keeping the others; links are not followed and
// names ending in ".pgw" or ".jgw" are left out when skipWorldFiles. Files
// that cannot be copied are skipped; false when any was.
bool CopyTree(const QString& from, const QString& to, bool skipWorldFiles);

// The import folder's files: serverList gets every file below it (full
// paths), the result the importable ones lying in the folder itself, sorted.
QStringList ListImportFolder(const QString& importFolder, std::vector<TProjectFilesObject>& serverList);

// The symbol settings shown for project idx: its own when its symbol number
// is above 0, else those of the nearest earlier project with one, else of the
// first project.
TZelkAppImportSettings EffectiveImportSettings(const std::vector<TZelkDataTransferProject>& projects, int idx);

// The default part of the map: that of the nearest earlier project exporting
// a defined part; all 0 when there is none.
LRect DefaultPartOfMapRect(const std::vector<TZelkDataTransferProject>& projects, int idx);

// The project's relative name of an exported file ("back\x.jpg"), or empty
// when the file does not lie below the export folder.
QString RelativeExportName(const QString& exportFolder, const QString& path);

// Uploads the exported files in their order. Progress goes to progress as
// "k/n" by ShowsUploadProgress; a ".kmd" that comes back with a revision sets
// the project's kmdMapFileRevidionId. A file that fails is logged and the
// next follows; an error given with success stops. False when any failed.
bool UploadExportedFiles(TZelkMobileDataTransferAPIClass& api, TZelkDataTransferProject& project,
                         const QStringList& files, const std::function<void(const QString&)>& progress,
                         const std::function<void(const QString&)>& log);

}
