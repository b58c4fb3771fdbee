// FeatureRoutines.h — the feature menus' routines whose dialogs and panels the
// program has, put into the shell's table so the shell needs none of them.
#pragma once

void InstallFeatureRoutines();
void UninstallFeatureRoutines();
