// BackgroundMap.h — the background maps of a document.
#pragma once
#include <functional>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TBackgroundMap {
public:
    explicit TBackgroundMap(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool IsBackgroundMap = false;   // this document is itself a background map of another
    bool Hide = false;
    QString DefaultBackgroundMapsPs;   // type 1028
    TNumStringList BackgroundMapList;  // type 8
};

// True while the first file of one open-background-map selection is loaded.
inline bool IsFirstBackgroundMap = false;
// The user chose to transform the first file: the later ones follow without asking.
inline bool DoTransformBackgroundMap = false;
// The background-map manager window installs this; without it the window is not shown.
inline std::function<bool()> BackgroundMapManagerVisibleHook;

// The file is in the document's raster-template list.
bool IsRasterTemplateFileLoaded(const TKmd* kmd, const QString& fileName);
