/*
 * Smooths a whole folder of elevation tiles by loading them one after the other into the model of
 * a template map, which is the current document for the run. Radius, folder and template are
 * checked first, so a bad one ends the run before a tile is read. A tile that fails only turns the
 * result to false and the loop goes on with the next. The closing hook, when installed, is called
 * after the loop and also after an exception inside it.
 */
#include "terrain/DemSmooth.h"

#include <exception>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "terrain/Dem.h"

namespace DemSmoothDlg {

TDemSmoothHooks& DemSmoothHooks()
{
    static TDemSmoothHooks hooks;
    return hooks;
}

bool CommandXml(const TDemSmoothSettings& settings)
{
    try {
        // The radius is cast to uint32_t further down, where -1 would become 4294967295.
        if (settings.FilterRadius < 0)
            return false;
        if (!QFileInfo(settings.DemInputFolder).isDir()) {
            ErrorMessage(QStringLiteral("The folder of the models to smooth does not exist; nothing was smoothed."),
                         settings.DemInputFolder, 0);
            return false;
        }
        const QStringList files = Dem::TileFiles(settings.DemInputFolder);
        // A template that does not open leaves the document that is current alone.
        const auto& open = DemSmoothHooks().OpenTemplate;
        const bool opened = QFileInfo(settings.TemplateFile).isFile() &&
                            (open ? open(settings.TemplateFile)
                                  : Files::OpenMapFile(QFileInfo(settings.TemplateFile).absoluteFilePath()));
        if (!opened || !MapIsOpen || !CurrentKmd || !CurrentKmd->Dem) {
            ErrorMessage(QStringLiteral("The template map does not open, or holds no elevation model; nothing was "
                                        "smoothed."),
                         settings.TemplateFile, 0);
            return false;
        }
        const QString output = Dem::FolderWithSeparator(settings.DemOutputFolder);
        bool ok = true;
        try {
            TDem& dem = *CurrentKmd->Dem;
            for (const QString& file : files) {
                dem.Filename = file;
                dem.LoadKmdDem(false, false);
                // The tests stop at the first failure, so the filter does not run on a tile that
                // did not load or whose grid does not fit its header.
                if (!dem.Loaded || !dem.GridMatchesHeader() ||
                    !dem.CreateLowPassFilterDem(uint32_t(settings.FilterRadius), true, false, output))
                    ok = false;
            }
            dem.CommandClose();
        } catch (...) {
            if (DemSmoothHooks().CloseDocument)
                DemSmoothHooks().CloseDocument();
            throw;
        }
        if (DemSmoothHooks().CloseDocument)
            DemSmoothHooks().CloseDocument();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemSmoothDlg.CommandXml"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemSmoothDlg
