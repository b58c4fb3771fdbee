/*
 * Compares a fixed list of resource files with what lies under the program's path. Command drives
 * the check: it collects the missing files, returns true if there are none, and otherwise shows a
 * shortened report and returns false.
 */
#include "app/CheckZelkResources.h"

#include <QFileInfo>

#include "shell/Config.h"
#include "shell/Cursors.h"
#include "languages/Strings.h"
#include "foundation/Messages.h"

namespace CheckZelkResources {

QStringList RequiredFiles() {
    QStringList files;
    files << QStringLiteral("Color Swatch/Default Color Swatch.txt");
    // Each cursor in every colour folder, in the order of the folders.
    for (const QString& name : Cursors::AllCursorFileNames())
        for (const QString& colour : Cursors::ColourFolders())
            files << QStringLiteral("Cursors/") + colour + QLatin1Char('/') + name;
    files << QStringLiteral("Languages/English.ini");
    // The public IOF data definition lies beside the project for the tests;
    // the program ships only its own.
    files << QStringLiteral("Ruzadidazazo/IOFdata_ZELK.dtd") << QStringLiteral("System/CooSys/EPSG.txt");
    // The number is padded to two digits with zeros, so 1 gives north_arrow_01.kmd and 14 gives
    // north_arrow_14.kmd.
    for (int i = 1; i <= 14; ++i)
        files << QStringLiteral("Templates/north_arrow_%1.kmd").arg(i, 2, 10, QLatin1Char('0'));
    // Three styles by five scales make 15 names, from scale_bar_1_5000.kmd to
    // scale_bar_3_100000.kmd.
    for (int style = 1; style <= 3; ++style)
        for (int scale : {5000, 10000, 25000, 50000, 100000})
            files << QStringLiteral("Templates/scale_bar_%1_%2.kmd").arg(style).arg(scale);
    files << QStringLiteral("Templates/symbol numbers.txt") << QStringLiteral("Templates/Template Course Scheme.kmd")
          << QStringLiteral("Templates/Template DEM Contour Lines.kmd");
    return files;
}

QStringList MissingFiles() {
    QStringList missing;
    const QString root = Config::GetProgramPath();
    // Root and name are joined as they stand, so the program path must end with a separator. A
    // folder that bears a required name still counts as missing.
    for (const QString& f : RequiredFiles())
        if (!QFileInfo(root + f).isFile())
            missing << root + f;
    return missing;
}

QString MissingFilesMessage(const QStringList& missing) {
    QString message = QStringLiteral("The following resource files are missing:");
    // With 12 missing files the report has ten names and the closing line; with exactly ten it has
    // no closing line.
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
        // An exception during the check also ends in false, so callers see it as a failed check.
        InternalErrorMessage(QStringLiteral("CheckZelkResources.Command"));
    }
    return false;
}

}
