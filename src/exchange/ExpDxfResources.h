// ExpDxfResources.h — the two fixed texts the DXF export copies into a file
// in spline form: the TABLES and BLOCKS sections before the entities and the
// OBJECTS section after them. Each line ends in CR LF, the last one too.
#pragma once
#include <QString>

namespace ExpDxfResources {

const QString& DxfBeginMemo();
const QString& DxfEndMemo();

}
