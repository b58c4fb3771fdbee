// ReportsDlg.h — the report writer's save dialogs: what a dialog shows is
// written as a file the user names, of the kind its extension gives.
#pragma once

#include "reports/Reports.h"
#include "forms/QtClassDeclarations.h"

class QString;

class TReportsDlg {
public:
    // A grid (with its fixed rows as header cells): spreadsheet, text, web
    // page or word processor. False when cancelled or after a shown failure.
    static bool Command(const Reports::TReportGrid& grid, const QString& caption, QWidget* owner);
    static bool Command(const Reports::TReportTable& table, QWidget* owner);
    static bool Command(const QTableWidget& grid, const QString& caption, QWidget* owner);
    // A tree: spreadsheet or text. The name proposed is the current map's,
    // or mapFileName's when given (a map being opened is not current yet).
    static bool Command(const Reports::TReportTree& tree, const QString& caption, QWidget* owner,
                        const QString& mapFileName = QString());
    static bool Command(const QTreeWidget& tree, const QString& caption, QWidget* owner,
                        const QString& mapFileName = QString());
    // The symbols of the current map: spreadsheet or text.
    static bool CommandSymbols(const QString& caption, QWidget* owner);
    // One text, to a text file proposed as the document's default name, "_"
    // and the caption.
    static bool Command(const QString& reportText, const QString& caption, QWidget* owner);
};

namespace ReportsUi {

// The grid's column headers as its one fixed row, then its cells.
Reports::TReportGrid GridOf(const QTableWidget& grid);
// The tree's nodes in display order with their depths.
Reports::TReportTree TreeOf(const QTreeWidget& tree);

// "SymbolListReport.Command" (Map > Symbol Set Report): asks for the
// workbook's name and writes it.
void Install();
void Uninstall();

}
