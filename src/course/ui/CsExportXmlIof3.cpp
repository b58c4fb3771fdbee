// CsExportXmlIof3.cpp — the export's save dialog and the course dialogs' menu routines.
#include "course/ui/CsExportXmlIof3.h"

#include <QApplication>
#include <QCursor>

#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "background/BackgroundMapOptions.h"
#include "course/CsExportXmlIof3.h"
#include "course/ui/CsExportXmlIof2.h"
#include "course/ui/CsImportIofXmlDlg.h"
#include "course/ui/CsClasses.h"
#include "course/ui/CsOptions.h"
#include "course/ui/CsPunchingUnitIds.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsExportXmlIof3Ui {

// Runs a course-data export around a writer that the caller supplies, and connects the course
// dialogs to the menu. The default name goes into the save dialog, and the name that comes back
// goes to the writer with the extent of the background maps. Both export formats pass through this
// one sequence and differ only in the writer and in the name used for error reports.
// InstallDialogs enters the commands in the shared routine table under string keys, and
// UninstallDialogs takes the same keys out again.
void RunExport(const QString& where, const std::function<void(const LRect& extent, const QString& fileName)>& write)
{
    if (!CsExportXmlIof3::IsFunctionEnabled() || !CurrentKmd)
        return;
    try {
        QString fileName = CsExportXmlIof3::DefaultFileName(CurrentKmd->FileName);
        if (!FileSysDlg().SaveFileDialog(s_CsExpXml, s_XmlFiles + QStringLiteral(" (*.xml)"), QStringLiteral("*.xml"),
                                         fileName, nullptr))
            return;
        LRect extent;
        BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, extent);
        // Set only after the save dialog has closed, so the user never picks a file under the wait
        // cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on a normal end and on an exception alike. It lives inside the try
        // block, so when write throws, the cursor is back before the handler shows its message.
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        write(extent, fileName);
    } catch (...) {
        InternalErrorMessage(where, CurrentExceptionReason());
    }
}

void Command()
{
    RunExport(QStringLiteral("CsExportXmlIof3.Command"), [](const LRect& extent, const QString& fileName) {
        CsExportXmlIof3::CsExportXmlIof3File(extent, fileName, true, false, Config::GetZelkTemporaryPath());
    });
}

void InstallDialogs()
{
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("CsExportXmlIof3.Command")] = [](const QVariantList&) { Command(); };
    r[QStringLiteral("CsExportXmlIof2.Command")] = [](const QVariantList&) { CsExportXmlIof2Ui::Command(); };
    r[QStringLiteral("TCsImportIofXmlDlg.Command")] = [](const QVariantList&) { CsImportIofXmlDlg().Command(); };
    r[QStringLiteral("TCsOptionsDlg.Command")] = [](const QVariantList&) { CsOptionsDlg().Command(); };
    r[QStringLiteral("TCsClassesDlg.Command")] = [](const QVariantList&) { CsClassesDlg().Command(); };
    r[QStringLiteral("TCsPunchingUnitIDsDlg.Command")] = [](const QVariantList&) { CsPunchingUnitIDsDlg().Command(); };
}

void UninstallDialogs()
{
    auto& r = FeatureMenus::Routines();
    // These names must match the keys of InstallDialogs; a routine added there but not here would
    // stay in the table after uninstalling.
    for (const char* name : {"CsExportXmlIof3.Command", "CsExportXmlIof2.Command", "TCsImportIofXmlDlg.Command",
                             "TCsOptionsDlg.Command", "TCsClassesDlg.Command",
                             "TCsPunchingUnitIDsDlg.Command"})
        r.erase(QLatin1String(name));
}

}
