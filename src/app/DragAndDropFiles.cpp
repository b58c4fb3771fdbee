/*
 * Sorts dropped files by extension and passes each to the matching function in a shared table of
 * targets. Maps, scripts, loaded models and geopackages are handled inside the loop, in drop
 * order. Elevation and Shape files are only collected there and go out as one list each
 * afterwards. The dispatcher's working state is switched around these calls.
 */
#include "app/DragAndDropFiles.h"

#include <QFileInfo>

#include "shell/Commands.h"
#include "app/XmlScriptMainDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"

namespace DragAndDropFiles {
namespace {

// The entries not set here stay empty, so Command has to test a target before calling it: calling
// an empty std::function throws.
TTargets Defaults() {
    TTargets t;
    t.OpenMapFile = [](const QString& file) { return Files::OpenMapFile(file); };
    t.RunXmlScript = [](const QString& file) { XmlScriptMainDlg().Command(file); };
    t.RedrawScreen = [] { ::RedrawScreen(); };
    return t;
}

// Expects the extension in lower case with its dot, as Command builds it.
bool IsDemFile(const QString& ext) {
    for (const char* e : {".asc", ".itf", ".xyz", ".las", ".laz", ".zlas", ".hgt", ".txt", ".rar"})
        if (ext == QLatin1String(e))
            return true;
    return false;
}

}  // namespace

TTargets& Targets() {
    static TTargets targets = Defaults();
    return targets;
}

void ResetTargets() { Targets() = Defaults(); }

void Command(const QStringList& files) {
    QStringList demFiles, shapeFiles;
    try {
        TTargets& t = Targets();
        for (const QString& file : files) {
            const QString suffix = QFileInfo(file).suffix();
            // Only the part after the last dot counts: "Area.v2.XYZ" gives ".xyz". A file without
            // a suffix gives an empty text, which matches no branch.
            const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
            // MapIsOpen is read anew for each file, so order matters: a map dropped ahead of its
            // model can satisfy the test. The return also drops elevation and Shape files
            // collected so far.
            const bool needsMap = ext == QLatin1String(".kmddem") || ext == QLatin1String(".kmdlas") ||
                                  ext == QLatin1String(".gpkg");
            // Without a map the rest of the drop is not handled at all.
            if (needsMap && !MapIsOpen)
                return;
            // Work mode is set up only after a successful opening.
            if (ext == QLatin1String(".kmd")) {
                if (t.OpenMapFile && t.OpenMapFile(file))
                    Dispatcher().InitWorkMode();
                else
                    Dispatcher().ReleaseWorking();
            } else if (ext == QLatin1String(".xml")) {
                Dispatcher().SetWorking();
                if (t.RunXmlScript)
                    t.RunXmlScript(file);
                Dispatcher().ReleaseWorking();
            } else if (IsDemFile(ext)) {
                demFiles << file;
            } else if (ext == QLatin1String(".shp")) {
                shapeFiles << file;
            } else if (ext == QLatin1String(".kmddem") || ext == QLatin1String(".kmdlas")) {
                Dispatcher().SetWorking();
                const auto& load = ext == QLatin1String(".kmddem") ? t.LoadKmdDem : t.LoadKmdLas;
                if (load)
                    load(file);
                if (t.RedrawScreen)
                    t.RedrawScreen();
                Dispatcher().ReleaseWorking();
            } else if (ext == QLatin1String(".gpkg")) {
                if (t.ImportGpkg)
                    t.ImportGpkg(file);
                Dispatcher().ReleaseWorking();
            }
        }
        if (!demFiles.isEmpty()) {
            Dispatcher().SetWorking();
            if (t.DemWizard)
                t.DemWizard(demFiles, 0);
            Dispatcher().ReleaseWorking();
        }
        // Tested after the loop, so a map opened anywhere in the same drop counts, even one listed
        // after the Shape files.
        if (!shapeFiles.isEmpty() && MapIsOpen) {
            Dispatcher().SetWorking();
            if (t.ImportShape)
                t.ImportShape(shapeFiles);
            Dispatcher().ReleaseWorking();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DragAndDropFiles.Command"), QString::fromUtf8(e.what()));
    }
}

}  // namespace DragAndDropFiles
