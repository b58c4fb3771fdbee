// DBase.cpp — the code page of a dBase table.
#include "reports/DBase.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "foundation/Messages.h"

// Turns the text file beside a table into a code page number. A missing file ends quietly with 0;
// a failed open or read also gives 0 but is logged.
uint16_t DBaseGetCodePageFromFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // "roads.dbf" loses 3 characters and gains "cpg"; plain "roads" gains ".cpg".
    const QString cpg = info.suffix().isEmpty() ? fileName + QStringLiteral(".cpg")
                                                : fileName.chopped(info.suffix().size()) + QStringLiteral("cpg");
    if (!QFileInfo(cpg).isFile())
        return 0;
    QFile f(cpg);
    if (!f.open(QIODevice::ReadOnly)) {
        SilentErrorLog(QStringLiteral("DBaseGetCodePageFromFile: ") + fileName);
        return 0;
    }
    const QByteArray first = f.readLine();
    // An empty file also yields no bytes, so the error state decides whether to log.
    if (first.isEmpty() && f.error() != QFileDevice::NoError) {
        SilentErrorLog(QStringLiteral("DBaseGetCodePageFromFile: ") + fileName);
        return 0;
    }
    return QString::fromUtf8(first).trimmed() == QLatin1String("UTF-8") ? 65001 : 0;
}
