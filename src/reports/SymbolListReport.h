// SymbolListReport.h — Map > Symbol Set Report: every symbol of the current
// map with its defining values in a workbook (.xlsx), one worksheet per symbol
// type, one row per symbol, the graphic elements spelled out as text.
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

class TKmd;
struct TBaseSym;

namespace SymbolListReport {

struct TSymbolSheet {
    QString Name;
    QStringList Titles;             // row 1, in bold
    std::vector<QStringList> Rows;  // from row 2; every cell a text
    std::vector<double> Widths;     // of the first columns, where given
};

// The six sheets: points, lines, areas, texts, line texts, rectangles.
std::vector<TSymbolSheet> SymbolSheets(TKmd& kmd);
// The descriptions of the elements of a point or area symbol, or of one part
// of a line symbol (0 primary … 4 end), joined by "; ".
QString SymbolElementsText(TKmd& kmd, const TBaseSym* sm, int linePart = -1);

// The workbook's file: the chosen name with ".xlsx".
QString WorkbookFileName(const QString& chosen);
// Writes the sheets (beside the file, renamed into place); false with error.
bool WriteWorkbook(const QString& fileName, const std::vector<TSymbolSheet>& sheets, QString& error);
// The whole command after the save dialog: the workbook of the current map,
// added to the recently exported documents and, with openAfter, opened.
// False after a shown failure.
bool CommandFile(const QString& chosen, bool openAfter);

}
