// XlsxWorkbook.h — workbooks (.xlsx) written with libxlsxwriter: cells
// addressed as a spreadsheet user does (row 1, column 1 = "A1"), formats set
// on cells and ranges after the values, as the reports lay them out, and a
// file that replaces an old one only when it is complete.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Xlsx {

// The look of one cell; Fill is 0xRRGGBB, -1 for none.
struct TStyle {
    bool Bold = false;
    double Size = 0;   // points; 0 the default
    int32_t Fill = -1;
    bool Centre = false;
    bool Wrap = false;
    bool Border = false;   // thin on all four sides
    QString NumberFormat;
    bool operator<(const TStyle& o) const;
};

// A colour value of the maps (red in the low byte) as 0xRRGGBB.
inline int32_t ColorToRgb(uint32_t color)
{
    return int32_t(((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
}

// "K8" → (8, 11); false for anything else.
bool ParseCell(const QString& text, int& row, int& column);
// "A2:K2" → its corners; one cell gives a range of one.
bool ParseRange(const QString& text, int& row1, int& column1, int& row2, int& column2);
// 1 → "A", 27 → "AA".
QString ColumnName(int column);

// A cell holds at most this many characters; a reader refuses a longer one.
constexpr int MaxCellCharacters = 32767;
// text as a cell holds it: a longer text is cut and ends with a mark saying
// how long it was, so one long value never costs the whole file.
QString CellText(const QString& text);

// Writes rows in order straight into the file (libxlsxwriter's constant-memory
// mode when asked), for lists of millions of cells.
class TStream {
public:
    TStream() = default;
    ~TStream();
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // False with error when the file cannot be started.
    bool Open(const QString& fileName, bool constantMemory, QString& error);
    void AddSheet(const QString& name);
    // Before the sheet's cells (constant memory writes a row once).
    void ColumnWidth(int column, double width);
    void RowHeight(int row, double height);
    void Text(int row, int column, const QString& text, const TStyle* style = nullptr);
    void Number(int row, int column, double value, const TStyle* style = nullptr);
    void Formula(int row, int column, const QString& formula, const TStyle* style = nullptr);
    // With the result a reader shows until it calculates the formula itself.
    void Formula(int row, int column, const QString& formula, double result, const TStyle* style);
    void Blank(int row, int column, const TStyle& style);
    void Picture(int row, int column, const QString& pngFile);
    // Closes the file and puts it in place of fileName; false with error.
    bool Close(QString& error);

private:
    lxw_format* Format(const TStyle* style);
    void Check(int result);
    QString FileName, PartName;
    QByteArray TmpDir;
    lxw_workbook* Book = nullptr;
    lxw_worksheet* Sheet = nullptr;
    std::map<TStyle, lxw_format*> Formats;
    int FirstError = 0;
};

// A sheet kept in memory until the workbook is saved, so formats may be set
// on ranges after their values, in any order.
class TSheet {
public:
    explicit TSheet(QString name) : Name(std::move(name)) {}
    QString Name;

    void Text(int row, int column, const QString& text);
    void Number(int row, int column, double value);
    void Formula(int row, int column, const QString& formula);
    void RowHeight(int row, double height) { RowHeights[row] = height; }
    void ColumnWidth(int column, double width) { ColumnWidths[column] = width; }
    // Range formats; a range is "A2:K2" or a single cell "K8".
    void Bold(const QString& range);
    void FontSize(const QString& range, double size);
    void Fill(const QString& range, int32_t rgb);
    void Centre(const QString& range);
    void Wrap(const QString& range);
    void Border(const QString& range);
    void NumberFormat(const QString& range, const QString& format);
    void Picture(int row, int column, const QString& pngFile) { Pictures.push_back({row, column, pngFile}); }

    struct TCell {
        enum Kind : uint8_t { Blank, Text, Numeric, Formula } Type = Blank;
        QString Value;
        double NumberValue = 0;
        TStyle Style;
    };
    // Row-major, so a save writes the rows in order.
    std::map<std::pair<int, int>, TCell> Cells;
    std::map<int, double> RowHeights, ColumnWidths;
    struct TPicture {
        int Row, Column;
        QString File;
    };
    std::vector<TPicture> Pictures;

private:
    template <class F>
    void ForRange(const QString& range, F f);
};

class TWorkbook {
public:
    TSheet& AddSheet(const QString& name);
    TSheet& Sheet(int i) { return *Sheets[size_t(i)]; }
    int SheetCount() const { return int(Sheets.size()); }
    // Writes every sheet; false with error (an old file then stays as it was).
    // Each formula goes with its result where the workbook's own values give
    // one, so a reader that does not calculate on opening shows it too.
    bool Save(const QString& fileName, QString& error) const;
    // The result of the formula of a cell (numbers, cell and range references,
    // also to other sheets, + - * /, SUM, AVERAGE, STDEV, COUNT, ROUND); false
    // for an error such as a division by zero or what it cannot compute.
    bool Evaluate(const TSheet& sheet, int row, int column, double& result) const;

private:
    std::vector<std::unique_ptr<TSheet>> Sheets;
};

}
