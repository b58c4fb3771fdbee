// FuzzStart.h — what every fuzz target's start installs: what the program's
// start installs of the model (each feature's part and hooks), once, so a
// reader is fuzzed with the document it meets in the program.
#pragma once
#include "wholemap/ModelHooks.h"

inline void FuzzStart()
{
    static const bool installed = [] {
        InstallModelHooks();
        return true;
    }();
    (void)installed;
}
