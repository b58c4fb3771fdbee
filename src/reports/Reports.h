// Reports.h — a table of texts written as a report file: tab-separated text
// or an HTML page with the title and the table.
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

namespace Reports {

struct TReportTable {
    QString Title;
    QStringList Headers;
    std::vector<QStringList> Rows;
};

QString ReportToText(const TReportTable& table);
QString ReportToHtml(const TReportTable& table);
// Writes the report in the form the extension names (.htm/.html or text);
// false with error set when the file cannot be written.
bool SaveReport(const TReportTable& table, const QString& fileName, QString& error);

// The report dialog's symbol descriptions file: one line per symbol of the
// current document in list order, the number, a tab and the description;
// UTF-8 with its mark, CR LF. False (reported) when it cannot be written.
bool CommandSymbolDescriptions(const QString& fileName);

}
