// ReportsDlg.cpp — choosing the report file.
#include "reports/ui/ReportsDlg.h"

#include <QSaveFile>

#include "shell/Config.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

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

bool TReportsDlg::Command(const QString& reportText, const QString& caption, QWidget* owner)
{
    TFileDialog& dialog = FileSysDlg().FileSaveDialog;
    dialog.Title = s_Save;
    dialog.FileTypes = {{QStringLiteral("Text (*.txt)"), QStringLiteral("*.txt")}};
    dialog.DefaultExtension = QStringLiteral("*.txt");
    dialog.FilterIndex = 1;
    dialog.FileName = Config::GetDefaultFileName(QString(), false, QString(), false) + QStringLiteral("_")
                      + ValidFileNameFromText(caption) + QStringLiteral(".txt");
    if (!dialog.Execute(owner))
        return false;
    QSaveFile file(dialog.FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText.toUtf8()) < 0 || !file.commit()) {
        ErrorMessage(file.errorString(), dialog.FileName, 0);
        return false;
    }
    return true;
}
