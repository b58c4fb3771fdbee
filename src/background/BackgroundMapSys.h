// BackgroundMapSys.h — the background maps of a document: their records
// (parameter strings of type 8, item 0 drawn on top), the defaults string of
// type 1028, and the program-wide cache of decoded rasters they share.
//
// A record's first field is the file; the other fields, all optional:
//   c folder relative to the document's      s visible        r favourite
//   d dimming 0..100 %   t transparent   p spot colour   q block-out   f sketch image
//   i four-sample TIFF choice   x, y centre (mm)   u, v pixel size (mm, default 0.1)
//   a, b column and row directions (degrees)   m WMS   z WMTS   k server   l layer
//   n scale range   e tile matrix set   j tile format (default "jpg")
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;
class TRaster;

class TBackgroundMap {
public:
    explicit TBackgroundMap(TKmd* owner) : o(owner) {}
    TKmd* o;                          // owning document
    bool IsBackgroundMap = false;     // this document is itself a background map of another
    TNumStringList BackgroundMapList; // type 8; number = string number in the map file
    QString DefaultBackgroundMapsPs;  // type 1028: field s, the scale of scanned maps
    QString LastAdjustedBackgroundMap;
    bool Hide = false;                // hide all; the view string's field d

    // Some record counts as shown in the view mode of the owner's view:
    // 0 and 2 visible, 1 with a spot colour, 3 visible and favourite.
    bool IsBackgroundMapShown(bool includeMapFiles) const;
    // In the spot-colour view, warns that visible maps without spot colour are hidden.
    void BackgroundMapWarningInSpotColorView() const;
    // One value per code: the first field, then codes A-Z and a-z with the
    // value of their first occurrence; empty values are dropped.
    static QString FixDoubleValuesInParameterString(const QString& s);
};

// The file is in the document's raster-template list.
bool IsRasterTemplateFileLoaded(const TKmd* kmd, const QString& fileName);

// True while the first file of one open-background-map selection is loaded.
inline bool IsFirstBackgroundMap = false;
// The user chose to transform the first file: the later ones follow without asking.
inline bool DoTransformBackgroundMap = false;
// The background-map manager window installs this; without it the window is not shown.
inline std::function<bool()> BackgroundMapManagerVisibleHook;

// ---- The program-wide raster cache --------------------------------------------
//
// Every raster file is decoded once however many records and documents name
// it; TRaster::Usage counts the holders. Keys are canonical paths (links
// resolved) compared exactly: two files may differ only in case here.
using TLoadedRasterList = std::map<QString, std::unique_ptr<TRaster>>;
TLoadedRasterList& LoadedRasterList();
// The names records gave for a cached raster, each with its key: a draw finds
// its raster without asking the file system.
std::map<QString, QString>& LoadedRasterNames();
// Frees every raster still cached (the main window at its end; tests).
void FreeLoadedRasters();

// The raster the last LoadBackgroundMap found or made; null after a failed
// load and after every unload. A caller loads, reads CurrentRaster, and
// unloads again before the next load.
inline TRaster* CurrentRaster = nullptr;

// Makes every document's background-map part and connects its list and switches.
void InstallBackgroundMapPart();
