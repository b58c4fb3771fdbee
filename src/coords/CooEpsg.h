// CooEpsg.h — the EPSG code list that lies beside the program, read once at start.
#pragma once
#include <QString>

#include "foundation/StringLists.h"

namespace CooEpsg {

// Every accepted line of the file, unchanged, numbered with its code; lives
// until the program ends.
extern TNumStringList EpsgDatabase;

// System/CooSys/EPSG.txt under the program's data.
QString EpsgFileName();

// Reads the file into EpsgDatabase: a line of exactly three ";" fields whose
// first is an integer is kept, any other is skipped. A missing file is
// reported and leaves the list empty.
void ImportEpsgDatabase();

}
