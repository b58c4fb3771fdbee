// LasScriptEntries.h — the point-cloud commands of the XML script runner:
// one vegetation base map per point-cloud file, and merging their tiles.
#pragma once

void InstallLasScriptEntries();
void UninstallLasScriptEntries();
