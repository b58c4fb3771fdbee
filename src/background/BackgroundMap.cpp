// BackgroundMap.cpp — the background maps of a document.
#include "background/BackgroundMap.h"

#include "document/Kmd.h"

bool IsRasterTemplateFileLoaded(const TKmd* kmd, const QString& fileName) {
    return kmd && kmd->RasterTemplateList.ItemExists(fileName);
}
