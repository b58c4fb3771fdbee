// PrintRenderHooks.h — the renderer's questions about the layout, the layers
// and the thematic map, and their drawers, installed by the print part.
#pragma once

void InstallPrintRenderHooks();
