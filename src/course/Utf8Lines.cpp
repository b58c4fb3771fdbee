// Utf8Lines.cpp — UTF-8 line files with a byte-order mark.
#include "course/Utf8Lines.h"

#include <QByteArray>
#include <QSaveFile>

namespace Utf8Lines {

bool Save(const QString& fileName, const QStringList& lines, QString& error)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(fileName);
    // The conditions run in order with commit last, so after a failed open or a short write an
    // existing file keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}
