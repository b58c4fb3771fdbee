// DemScriptEntries.h — the elevation tiles' commands of the XML script runner.
#pragma once

void InstallDemScriptEntries();
void UninstallDemScriptEntries();
