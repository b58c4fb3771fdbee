// CsExpCdText.h — the written-out control descriptions of chosen courses or
// classes, and of all controls, as one UTF-8 text file (".Cd.txt").
#pragma once
#include <QString>

#include "course/CsSys.h"

namespace CsExpCdText {

// The blocks of the chosen rows of list (row 0 all controls), in row order:
// the all-controls block without a final line break, every course block
// followed by an empty line; each block ends in CR LF. Every chosen row is
// checked first. False after a reported failure (a check's own message).
bool CdText(const TCsListBox& list, bool classes, QString& text);

// Writes the text of CdText beside the file, then renames it into place,
// UTF-8 with a byte-order mark, and adds it to the recently exported
// documents. False after a reported failure; nothing is then written.
bool ExportCdTextFile(const QString& fileName, const TCsListBox& list, bool classes);

// True when some course is a relay or a one-man relay: the dialog notes that
// those are not offered.
bool HasRelayCourses();

}
