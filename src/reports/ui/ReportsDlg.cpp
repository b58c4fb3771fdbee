// ReportsDlg.cpp — choosing the report file.
#include "reports/ui/ReportsDlg.h"

#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

bool TReportsDlg::Command(const Reports::TReportTable& table, QWidget* owner)
{
    TFileDialog& dialog = FileSysDlg().FileSaveDialog;
    dialog.Title = table.Title;
    dialog.FileTypes = {{QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")},
                        {QStringLiteral("HTML (*.htm)"), QStringLiteral("*.htm")}};
    dialog.DefaultExtension = QStringLiteral("*.txt");
    dialog.FilterIndex = 1;
    dialog.FileName = ValidFileNameFromText(table.Title);
    if (!dialog.Execute(owner))
        return false;
    QString error;
    if (!Reports::SaveReport(table, dialog.FileName, error)) {
        ErrorMessage(error, dialog.FileName, 0);
        return false;
    }
    return true;
}
