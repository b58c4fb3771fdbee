#include "wholemap/ModelHooks.h"

#include "course/Cs.h"
#include "document/Kmd.h"
#include "online/Http.h"
#include "render/KmdRenderDocument.h"

void InstallModelHooks()
{
    InstallDocumentHooks();
    InstallRenderHooks();
    InstallCsHooks();
    InstallHttpHooks();
}
