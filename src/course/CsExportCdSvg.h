// CsExportCdSvg.h — the control-description point symbols of the current
// course-setting project as one SVG file, each symbol a group of its own on
// a grid of 8 mm cells, twenty to a row.
#pragma once
#include <QString>
#include <QStringList>

class TKmd;

namespace CsExportCdSvg {

// The file's lines for kmd.
QStringList SvgLines(TKmd& kmd);

// Writes fileName (UTF-8 with byte-order mark, CR LF), replacing an old file
// only with a complete one. Nothing unless a course-setting project is open
// and the symbol editor is not. False when nothing was written.
bool Command(const QString& FileName);

}
