// Reports.h — what a dialog shows, written as a file the user names: the
// cells of a grid, the nodes of a tree, the symbol list of the current map or
// one text. Four kinds of file by extension: an HTML file a spreadsheet
// program opens (".xls"), tab-separated text (".txt"), a web page (".htm") and
// an HTML file a word processor opens (".doc"); a fifth, the symbol
// descriptions text of the Map menu. Lines are built in memory and saved in
// one go as UTF-8 with a byte-order mark, CR LF after every line.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "course/ReportTable.h"

namespace Reports {

enum TReportKind : uint8_t {
    rkSpreadsheet = 0,
    rkText = 1,
    rkWeb = 2,
    rkWord = 3,
    rkSymbolDescriptions = 4,
    rkInvalid = 255,
};

// A grid as a dialog shows it: rows of cell texts, the first FixedRows of
// them header rows. Every row is written with ColumnCount cells.
struct TReportGrid {
    std::vector<QStringList> Cells;
    int FixedRows = 0;
    int ColumnCount = 0;
};

// A table with one header row (course/ReportTable.h) as a grid.
TReportGrid GridOf(const TReportTable& table);

// A tree's nodes in display order (depth first), each with its depth (0 for
// a node without a parent).
struct TReportNode {
    QString Text;
    int Depth = 0;
};
using TReportTree = std::vector<TReportNode>;

// The six header and footer templates, line by line.
extern const QStringList ExcelHeaderMemo, WordHeaderMemo, WebHeaderMemo;
extern const QStringList ExcelFooterMemo, WordFooterMemo, WebFooterMemo;

// The kind a chosen file name gives: ".xls", ".txt" and, for a grid, ".htm"
// and ".doc"; letter case does not matter. rkInvalid for any other.
TReportKind KindOfFileName(const QString& fileName, bool gridKinds);

// The report being built: one at a time.
class TReportWriter {
public:
    QStringList Lines;

    void CreateFile() { Lines.clear(); }
    bool WriteHeader(TReportKind kind);
    bool WriteData(TReportKind kind, const TReportGrid& grid, const QString& title);
    // False (reported) for a tree without nodes.
    bool WriteData(TReportKind kind, const TReportTree& tree, const QString& title);
    bool WriteData(const QString& text, const QString& title);
    // The symbols of the current map: number, description and object count.
    bool WriteSymbolReport(TReportKind kind, const QString& title);
    bool WriteFooter(TReportKind kind);
    // Saves the lines (beside the file, then renamed into place) and adds the
    // file to the recently exported documents. False (reported) on failure.
    bool CloseFile(const QString& fileName);
};

// A whole report of each kind of content into fileName; false after a
// reported failure, and then nothing is saved.
bool SaveGridReport(const QString& fileName, TReportKind kind, const TReportGrid& grid, const QString& title);
bool SaveTreeReport(const QString& fileName, TReportKind kind, const TReportTree& tree, const QString& title);
bool SaveSymbolReport(const QString& fileName, TReportKind kind, const QString& title);
bool SaveTextReport(const QString& fileName, const QString& text, const QString& title);

// The symbol descriptions file: one line per symbol of the current map in
// list order, the number, a tab and the description, nothing else.
bool CommandSymbolDescriptions(const QString& fileName);

}
