// CooEpsg.cpp — reading the EPSG code list.
#include "coords/CooEpsg.h"

#include <exception>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace CooEpsg {

// Fills the global EPSG list from a text file: the bytes are decoded to text, cut into lines, and
// a line with three fields and an integer code is stored whole under that code. A missing or
// unreadable file ends in a report and not in an exception for the caller.
TNumStringList EpsgDatabase;

namespace {

// Blanks around the code and the locale's thousands separator are allowed.
bool CodeOf(const QString& field, int32_t& code) {
    // With "," as the group separator " 4,326 " becomes 4326; an empty or non-numeric field gives
    // false.
    QString digits = field.trimmed();
    const QString group = QLocale().groupSeparator();
    if (!group.isEmpty())
        digits.remove(group);
    bool ok = false;
    code = digits.toInt(&ok, 10);
    return ok;
}

// A UTF-8 byte order mark selects UTF-8 and is dropped; without it the bytes are read in the ANSI
// code page.
QString TextOf(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return AnsiCodePage::ToUnicode(bytes);
}

QString Quoted(const QString& path) {
    QString q = path;
    q.replace('\'', QStringLiteral("''"));
    return '\'' + q + '\'';
}

}

QString EpsgFileName() { return Platform::SystemFolder() + QStringLiteral("/CooSys/EPSG.txt"); }

void ImportEpsgDatabase() {
    const QString path = EpsgFileName();
    if (!QFileInfo::exists(path)) {
        InternalErrorMessage(QStringLiteral("CooSys.ImportEpsgDatabase: Epsg file not found"));
        return;
    }
    try {
        // Emptied before reading, so that a second import replaces the entries and does not double
        // them.
        EpsgDatabase.Clear();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        QString text = TextOf(file.readAll());
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        // Lines end at CR LF, LF or CR.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        for (QStringView line : QStringView(text).split('\n')) {
            const QList<QStringView> fields = line.split(';');
            int32_t code = 0;
            if (fields.size() == 3 && CodeOf(fields[0].toString(), code))
                EpsgDatabase.AddNum(line.toString(), code);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CooEpsg.ImportEpsgDatabase.sFileName: ") + Quoted(path),
                             QString::fromUtf8(e.what()));
    }
}

}
