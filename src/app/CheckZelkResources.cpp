#include "app/CheckZelkResources.h"

#include <QFileInfo>

#include "app/Config.h"
#include "app/Cursors.h"
#include "languages/Strings.h"
#include "foundation/Messages.h"

namespace CheckZelkResources {

QStringList RequiredFiles() {
    QStringList files;
    // Each cursor in every colour folder, in the order of the folders.
    for (const QString& name : Cursors::AllCursorFileNames())
        for (const QString& colour : Cursors::ColourFolders())
            files << QStringLiteral("Cursors/") + colour + QLatin1Char('/') + name;
    files << QStringLiteral("Languages/English.ini");
    return files;
}

QStringList MissingFiles() {
    QStringList missing;
    const QString root = Config::GetProgramPath();
    for (const QString& f : RequiredFiles())
        if (!QFileInfo(root + f).isFile())
            missing << root + f;
    return missing;
}

QString MissingFilesMessage(const QStringList& missing) {
    QString message = QStringLiteral("The following resource files are missing:");
    for (int i = 0; i < missing.size() && i < 10; ++i)
        message += QStringLiteral("\r\n") + missing[i];
    if (missing.size() > 10)
        message += QStringLiteral("\r\nand more files...");
    return message;
}

bool Command() {
    try {
        const QStringList missing = MissingFiles();
        if (missing.isEmpty())
            return true;
        s_InternalError = QStringLiteral("Internal error");  // no language file yet
        InternalErrorMessage(MissingFilesMessage(missing));
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CheckZelkResources.Command"));
    }
    return false;
}

}
