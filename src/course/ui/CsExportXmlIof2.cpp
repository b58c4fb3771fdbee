// CsExportXmlIof2.cpp — the 2.0.3 export's save dialog.
#include "course/ui/CsExportXmlIof2.h"

#include "course/CsExportXmlIof2.h"
#include "course/ui/CsExportXmlIof3.h"
#include "document/MatrixPolyRect.h"

namespace CsExportXmlIof2Ui {

// Hands the export sequence shared with the 3.0 format a writer for 2.0.3, so that the enabling
// check, save dialog, extent, wait cursor and error report stay the same and only the writing call
// differs.
void Command()
{
    CsExportXmlIof3Ui::RunExport(QStringLiteral("CsExportXmlIof2.Command"),
                                 [](const LRect& extent, const QString& fileName) {
                                     CsExportXmlIof2::CsExportXmlIof2File(extent, fileName, true,
                                                                          CsExportXmlIof2::DtdFolder());
                                 });
}

}
