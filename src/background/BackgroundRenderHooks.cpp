// BackgroundRenderHooks.cpp — the renderer's map-document adapter loads the
// background maps' rasters and opens their map files through these.
#include "background/BackgroundRenderHooks.h"

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "render/KmdRenderDocument.h"

// Gives the renderer its ways to load and unload a background map and to get a file's cache key.
// Loading uses the reload mode, so drawing opens no placement dialog.
void InstallBackgroundRenderHooks()
{
    KmdRenderParts::THooks& hooks = KmdRenderParts::Hooks;
    hooks.LoadBackgroundMap = [](TKmd& kmd, const QString& record) -> const TRaster* {
        // LoadBackgroundMap may rewrite its record, so it works on a copy and the renderer's stays
        // as it was.
        QString loaded = record;
        return BackgroundMapOptions::LoadBackgroundMap(kmd, loaded, BackgroundMapOptions::lmReload) ? CurrentRaster
                                                                                                    : nullptr;
    };
    hooks.UnloadBackgroundMap = [](TKmd& kmd, const QString& record) {
        BackgroundMapOptions::UnloadBackgroundMap(kmd, record);
    };
    hooks.BackgroundMapFileKey = &BackgroundMapOptions::RasterKey;
}
