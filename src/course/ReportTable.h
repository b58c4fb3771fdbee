// ReportTable.h — a table with one header row, as several dialogs build their
// report; the reports (reports/Reports.h) write it. Here, below the reports,
// so that the course table can build its own.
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

}
