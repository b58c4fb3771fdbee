// ReportsDlg.h — a table's report saved as a file the user names.
#pragma once

#include "reports/Reports.h"

class QString;
class QWidget;

class TReportsDlg {
public:
    // Asks for the file (text or HTML) and writes the report; false when
    // cancelled or the file could not be written (the failure is shown).
    static bool Command(const Reports::TReportTable& table, QWidget* owner);
    // Asks for a text file, proposed as the document's default name, "_" and
    // the caption, and writes the text there (UTF-8, its line breaks kept);
    // false when cancelled or the file could not be written (shown).
    static bool Command(const QString& reportText, const QString& caption, QWidget* owner);
};
