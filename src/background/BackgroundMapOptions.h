// BackgroundMapOptions.h — loading, unloading, placing, adding and finding
// the background maps of documents.
//
// Drawing one raster background map:
//     if (LoadBackgroundMap(kmd, record, 2)) {          // CurrentRaster is its raster
//         LRect rc; BackgroundMapExtentFromString(record, rc);
//         ... draw CurrentRaster with the record's x, y, u, v, a, b ...
//         UnloadBackgroundMap(kmd, record);
//     }
// The load at document opening holds one use, so a load in mode 2 only
// counts a use and an unload gives it back; nothing is decoded again.
#pragma once
#include <vector>
#include <cstdint>
#include <functional>
#include <map>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "platform/PlatformFileChoice.h"

class TKmd;

namespace BackgroundMapOptions {

// Load modes of the readers: 1 a raster added now (placed by its world file
// or the resolution dialog), 2 reloaded (the stored placement kept, no
// dialog), 0 always ask.
enum : int { lmAsk = 0, lmNew = 1, lmReload = 2 };

// ---- Names --------------------------------------------------------------------
// The first field ends in ".kmd" or ".ekmd" (any case).
bool IsKmdBackgroundMap(const QString& record);
bool IsEkmdBackgroundMap(const QString& record);
// The file a record names: "\" read as "/"; a bare name, or a relative
// path, lies in the folder of the owner's map file. A file that does not
// exist is looked for in its folder ignoring case (maps written on Windows).
QString BackgroundMapFileName(const TKmd& kmd, const QString& record);
// The cache key of a file: its canonical path when it exists, else the name cleaned.
QString RasterKey(const QString& fullName);
// The document and, depth first, every map file it shows as a visible
// background map that is loaded, each once: where a course-setting map looks
// for an elevation model it does not carry itself.
std::vector<TKmd*> DocumentAndLoadedMapBackgrounds(TKmd* current);
// The first field a record stores for a file: the bare name when the file
// lies in the document's folder, else the full name.
QString StoredFileName(const TKmd& kmd, const QString& fullName);
// Sets field c to the path from the document's folder to the file's, or
// to the empty value when both are the same folder.
void SetRelativePathField(const QString& documentFolder, QString& record);
// The list position of the record of fileName; -1 when none.
int GetBackgroundMapListIndex(const TKmd& kmd, const QString& fileName);
bool IsFileInBackgroundMapList(const TKmd& kmd, const QString& fileName, int& index);
bool IsFileInBackgroundMapList(const TKmd& kmd, const QString& fileName);
// s becomes "0" in item index; the item and its stored string are rewritten.
void HideBackgroundMap(TKmd& kmd, int index);

// ---- Readers ------------------------------------------------------------------
// A raster reader fills CurrentRaster from fileName and, in mode 1 (and 0),
// writes the placement fields of record; false when it refuses the file or
// the user cancels. Readers are found by lower-case extension (".bmp").
using TRasterReader = std::function<bool(QString& record, const QString& fileName, int mode)>;
std::map<QString, TRasterReader>& RasterReaders();
// The largest raster file a reader is handed; larger files are refused
// before any decoding.
inline int64_t MaxRasterFileSize = int64_t(16) << 30;

// ---- Loading ------------------------------------------------------------------
// Loads the record of kmd (see the top of this file). Map files are opened
// as background maps and their own visible background maps loaded with
// them; a chain back to a file being loaded stops there. Raises Working
// while it runs. May rewrite the record (placement in mode 1).
bool LoadBackgroundMap(TKmd& kmd, QString& record, int mode);
// Gives back what one successful load took.
void UnloadBackgroundMap(TKmd& kmd, const QString& record);
// Every visible record, last first; when a document window closes.
void UnloadAllBackgroundMaps(TKmd& kmd);
// The box around one raster from CurrentRaster's size and the record's
// placement only (map units); false on a fault.
bool BackgroundMapExtentFromString(const QString& record, LRect& rc);
// The document's objects, layout images and visible background maps, map
// files included; false when there is nothing.
bool BackgroundMapExtent(TKmd& kmd, LRect& rc);

// ---- Adding, loading all, searching -------------------------------------------
// The loading state (kept by the manager window in the other program).
inline QString LastBackgroundMapPath;
inline bool DoAbortLoadingAllBackgroundMaps = false;
inline bool DoAbortSearchingAllBackgroundMaps = false;
// Set by a script's File.Open for that open: missing files are hidden unasked.
inline bool IgnoreMissingBackgroundMaps = false;

// Adds fileName at the top of the current document's list and loads it in
// mode 1 (extraFields appended; a complete record replaces the made one).
// A file already listed moves to the top with its new record.
bool NewBackgroundMap(const QString& fileName, bool visible, const QString& extraFields = QString(),
                      const QString& completeRecord = QString());
// The open command: asks for files and adds each.
void OpenBackgroundMap(bool visible);
// After a document has been opened: every visible background map of the
// current document, map files recursively; missing files are searched.
void LoadAllBackgroundMapsAndLayoutImages();
// Looks for the missing file of item index; true when found and stored.
bool SearchBackgroundMap(TKmd& kmd, int index);
// Rotates every record about the map origin (undo code 264 per item).
void RotateBackgroundMaps(double angle, bool storeUndoBoundary);
// Scales every placement; map files are loaded again.
void ScaleBackgroundMaps(double factor);
// Deletes an online map's image and its world file, only when they lie in
// the program's temporary folder (Hooks().TemporaryFolder): the record is
// outside input and may name any file.
void DeleteTemporaryWmsFiles(const QString& fileName);

// ---- What the interface and later features install ----------------------------
struct THooks {
    Platform::TChooseFiles ChooseFiles;
    // The one-file open dialog of the search.
    Platform::TChooseFile ChooseFile;
    // The map-offset dialog of a georeferenced map-file background map;
    // without it the map is placed by its own offset.
    std::function<bool(TKmd& backgroundMap)> KmdGeoref;
    // Layout images of a document: load, unload, grow an extent.
    std::function<void(TKmd&)> LoadLayoutImages;
    std::function<void(TKmd&)> UnloadLayoutImages;
    std::function<void(TKmd&, LRect& rc, bool& valid)> LayoutImagesExtent;
    // After the list changed: the manager's grid, the status bar's hide cells.
    std::function<void()> ListChanged;
    // Zoom the current window to the whole map.
    std::function<void()> ShowEntireMap;
    // The renderer's raster-buffer size from the monitor.
    std::function<void()> SetRasterBufferSize;
    // The program's temporary folder; without it no online map's file is deleted.
    std::function<QString()> TemporaryFolder;
};
THooks& Hooks();

// For the raster readers: closes the load's progress however the load ends.
// Also forgets an Escape seen before the load (one that closed a dialog).
struct TLoadProgressGuard {
    TLoadProgressGuard();
    bool Shown = false;
    ~TLoadProgressGuard();
};
// A raster's new memory is touched page by page as its rows arrive; in 2 MB
// pages that costs a fraction of the faults. For the readers, right after allocating.
void AskForLargePages(uint8_t* p, uint64_t size);
// Polls for Escape; when pressed, asks whether to stop loading this raster
// (Yes), every background map (Yes to all) or read on (No). True to stop.
bool StopLoadingAtEscape();

}

// Gives the core a document's background maps (document/KmdBackgroundMaps.h).
void InstallBackgroundMapHooks();
