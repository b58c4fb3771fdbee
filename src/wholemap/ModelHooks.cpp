#include "wholemap/ModelHooks.h"

#include "background/BackgroundMapOptions.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "exchange/Export.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RectangleObjects.h"
#include "render/TextObjects.h"
#include "reports/DbActDb.h"
#include "sketch/SketchLayerSys.h"
#include "terrain/Dem.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
    InstallCsHooks();
    InstallCsSelectionHooks();
    InstallRectangleObjectsHooks();
    InstallTextObjectsHooks();
    InstallDemHooks();
    InstallGraphSysHooks();
    InstallGraphFontHooks();
    InstallDbActDbHooks();
    InstallLayersHooks();
    InstallExportHooks();
    InstallBackgroundMapHooks();
    InstallLayoutSelectionHooks();
    InstallSketchLayerHooks();
}
