// What every benchmark program does with the maps it leaves open.
#pragma once

#include "document/Kmd.h"

// Benchmarks keep the maps they open to the end of the program. Their work
// files are copies as large as the maps: they go with the program instead of
// filling the temporary folder run after run.
inline void CloseOpenDocuments() {
    for (TOpenDocument& d : OpenDocumentList())
        if (d.Kmd && d.Kmd->WorksOnCopy())
            d.Kmd->WorkFile.Delete();
    FreeOpenDocuments();
}
