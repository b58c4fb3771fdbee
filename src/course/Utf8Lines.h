// Utf8Lines.h — the text files the course exports and reports write for
// other programs: UTF-8 lines behind a byte-order mark.
#pragma once
#include <QString>
#include <QStringList>

namespace Utf8Lines {

// The lines as UTF-8 with a byte-order mark, each ending in CR LF, written
// beside the file and renamed into place; false with error otherwise.
bool Save(const QString& fileName, const QStringList& lines, QString& error);

}
