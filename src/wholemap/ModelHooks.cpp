/*
 * Calls the install routines of the document, the renderer and the feature modules one after
 * another in a fixed sequence. The document and the renderer come first, then the feature parts,
 * then the hooks through which parts reach one another. It passes no arguments, tests no result
 * and keeps no state of its own. A feature joins by adding its include and its call here.
 */
#include "wholemap/ModelHooks.h"

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/BackgroundRenderHooks.h"
#include "course/CourseRenderHooks.h"
#include "course/CourseTerrainHooks.h"
#include "course/Cs.h"
#include "course/CsExchangeHooks.h"
#include "course/FileFeaturesRunnability.h"
#include "document/Kmd.h"
#include "exchange/ExchangeFeatureHooks.h"
#include "exchange/Export.h"
#include "exchange/ExportRenderHooks.h"
#include "online/DownloadUpdate.h"
#include "online/GeodataTransfer.h"
#include "online/Http.h"
#include "online/MapServiceHttp.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/Print.h"
#include "print/PrintRenderHooks.h"
#include "print/PrintExportHooks.h"
#include "print/ThematicMap.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RectangleObjects.h"
#include "render/TextObjects.h"
#include "reports/CheckFonts.h"
#include "reports/Db.h"
#include "reports/DbActDb.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/SketchRenderHooks.h"
#include "terrain/Dem.h"
#include "terrain/KmdLas.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
    InstallDemPart();
    InstallKmdLasPart();
    InstallLayoutPart();
    InstallCsPart();
    InstallDbPart();
    InstallBackgroundMapPart();
    InstallLayersPart();
    InstallPrintPart();
    InstallExportPart();
    InstallThematicMapPart();
    InstallFileFeaturesRunnabilityPart();
    InstallSketchLayerPart();
    // CheckFonts installs in two steps, its opening checks here and its import and compare hooks
    // further down, so a change to one of the calls leaves the other in force.
    CheckFonts::InstallOpeningChecks();
    DownloadUpdate::InstallOpeningHook();
    InstallRectangleObjectsHooks();
    InstallTextObjectsHooks();
    InstallGraphSysHooks();
    InstallGraphFontHooks();
    InstallDbActDbHooks();
    InstallBackgroundMapHooks();
    InstallHttpHooks();
    InstallBackgroundRenderHooks();
    InstallCourseRenderHooks();
    InstallExportRenderHooks();
    InstallPrintRenderHooks();
    InstallSketchRenderHooks();
    InstallCourseTerrainHooks();
    InstallExchangeFeatureHooks();
    InstallMapServiceHttpHooks();
    InstallPrintExportHooks();
    InstallCsExchangeHooks();
    CheckFonts::InstallImportAndCompareHooks();
    InstallGeodataTransferHooks();
}
