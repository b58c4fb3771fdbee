// ExportRenderHooks.h — the drawing layer's vector output written into the
// exports' files, and the export settings the renderer asks about.
#pragma once

void InstallExportRenderHooks();
