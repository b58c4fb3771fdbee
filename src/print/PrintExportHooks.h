// PrintExportHooks.h — what the exports and imports ask of the print part.
#pragma once

// The layout the vector exports write, the print rectangle the part of the
// map starts from, and the colour layers an imported colour joins.
void InstallPrintExportHooks();
