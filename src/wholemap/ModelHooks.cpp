#include "wholemap/ModelHooks.h"

#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
}
