// DemLasHeader.h — the rows of the two read-only displays: every field of a
// LAS file's public header, and the header of a document's point cloud.
#pragma once
#include <utility>
#include <vector>
#include <QString>

#include "terrain/DemLasSys.h"

class TKmdLas;

namespace DemLasHeader {

using TRows = std::vector<std::pair<QString, QString>>;

// The file exists and its name ends with ".las", ".laz" or ".zlas".
bool IsLasHeaderFile(const QString& fileName);
// Key and value rows in their order; the version decides the last rows.
TRows LasHeaderRows(const TLasHeader& h);
// The rows of the point-cloud information.
TRows KmdLasInfoRows(const TKmdLas& las);

// Shows the header rows of a file in the information dialog; the interface
// sets it, without it nothing is shown.
inline void (*ShowRowsHook)(const QString& title, const TRows& rows) = nullptr;
// The header of a LAS file shown as "LAS File Header" (nothing for another file).
void Command(const QString& fileName);

}
