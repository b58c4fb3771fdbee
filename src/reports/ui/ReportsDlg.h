// ReportsDlg.h — a table's report saved as a file the user names.
#pragma once

#include "reports/Reports.h"

class QWidget;

class TReportsDlg {
public:
    // Asks for the file (text or HTML) and writes the report; false when
    // cancelled or the file could not be written (the failure is shown).
    static bool Command(const Reports::TReportTable& table, QWidget* owner);
};
