#include "wholemap/ModelHooks.h"

#include "course/Cs.h"
#include "document/Kmd.h"
#include "render/KmdRenderDocument.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
    InstallCsHooks();
}
