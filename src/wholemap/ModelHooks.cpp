#include "wholemap/ModelHooks.h"

#include "course/Cs.h"
#include "document/Kmd.h"
#include "print/Layout.h"
#include "render/KmdRenderDocument.h"
#include "sketch/SketchLayerSys.h"
#include "terrain/Dem.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
    InstallCsHooks();
    InstallCsFileHooks();
    LayoutObjects::InstallLayoutFileHooks();
    InstallSketchFileHooks();
    InstallDemFileHooks();
}
