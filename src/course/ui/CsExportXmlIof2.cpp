// CsExportXmlIof2.cpp — the 2.0.3 export's save dialog.
#include "course/ui/CsExportXmlIof2.h"

#include <QApplication>

#include "background/BackgroundMapOptions.h"
#include "course/CsExportXmlIof2.h"
#include "course/CsExportXmlIof3.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsExportXmlIof2Ui {

void Command()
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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } restore;
        CsExportXmlIof2::CsExportXmlIof2File(extent, fileName, true, CsExportXmlIof2::DtdFolder());
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExportXmlIof2.Command"), CurrentExceptionReason());
    }
}

}
