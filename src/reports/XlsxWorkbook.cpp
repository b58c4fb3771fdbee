// XlsxWorkbook.cpp — the workbook writer over libxlsxwriter.
#include "reports/XlsxWorkbook.h"

#include <tuple>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace Xlsx {

// Writes .xlsx files through libxlsxwriter, either directly or from a model in memory. TStream
// passes each call on and needs the order Open, AddSheet, contents, Close; TWorkbook and its
// sheets collect cells and styles in any order, and Save replays them through a TStream. Rows and
// columns count from 1 here and from 0 in the library. This ordering decides which styles share
// one library format, so a new style field must be added to both ties, or cells differing only in
// that field would look alike.
bool TStyle::operator<(const TStyle& o) const
{
    return std::tie(Bold, Size, Fill, Centre, Wrap, Border, NumberFormat) <
           std::tie(o.Bold, o.Size, o.Fill, o.Centre, o.Wrap, o.Border, o.NumberFormat);
}

bool ParseCell(const QString& text, int& row, int& column)
{
    // Only capital letters and a row without a leading zero match; "b2", "$B$2" and "B02" are
    // refused.
    static const QRegularExpression cell(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = cell.match(text);
    if (!m.hasMatch())
        return false;
    // Letters are digits from A = 1 to Z = 26. For "AB12" the column goes 1, then 1 * 26 + 2 = 28,
    // and the row is 12.
    column = 0;
    for (QChar c : m.captured(1))
        column = column * 26 + (c.unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    // These are the sheet limits of the file format. The pattern alone would let "ZZZ9999999"
    // through, and the outputs are already set when such a cell is refused.
    return column <= 16384 && row <= 1048576;
}

bool ParseRange(const QString& text, int& row1, int& column1, int& row2, int& column2)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2 || !ParseCell(parts[0], row1, column1))
        return false;
    // A single cell such as "B2" is a range of one. With two corners the first must be the upper
    // left one, so "C3:A1" is refused.
    if (parts.size() == 1) {
        row2 = row1;
        column2 = column1;
        return true;
    }
    return ParseCell(parts[1], row2, column2) && row2 >= row1 && column2 >= column1;
}

QString ColumnName(int column)
{
    QString name;
    // There is no digit for zero, which is why 1 is taken off before each step: 28 gives B from 27
    // % 26 = 1, then A from 27 / 26 = 1, together "AB". Zero or less gives an empty name.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// ---- TStream

TStream::~TStream()
{
    // Book is still set only when Close was not reached, for example after an exception.
    // workbook_close is needed to free the library's memory but also writes the file, so the
    // removal has to come after it.
    if (Book) {
        workbook_close(Book);
        QFile::remove(PartName);
    }
}

bool TStream::Open(const QString& fileName, bool constantMemory, QString& error)
{
    // Written beside the target and renamed: an old file is replaced only by
    // a complete workbook.
    FileName = fileName;
    PartName = fileName + QStringLiteral(".part");
    QFile::remove(PartName);
    lxw_workbook_options options{};
    // In constant memory mode the library flushes each row once a later one is begun, so the
    // caller must then write rows in ascending order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // The options hold a bare pointer to these bytes, so they are kept in a member and not in a
    // temporary.
    TmpDir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = TmpDir.data();
    options.use_zip64 = LXW_TRUE;
    Book = workbook_new_opt(QFile::encodeName(PartName).constData(), &options);
    if (!Book) {
        error = QStringLiteral("Can not create ") + fileName;
        return false;
    }
    FirstError = 0;
    return true;
}

void TStream::Check(int result)
{
    // Writing goes on after an error. The first one is kept, and Close turns it into a failure of
    // the whole file; a text longer than the 32767 characters a cell may hold is such a case.
    if (result != LXW_NO_ERROR && FirstError == 0)
        FirstError = result;
}

void TStream::AddSheet(const QString& name)
{
    Sheet = workbook_add_worksheet(Book, name.toUtf8().constData());
    // With no sheet the writing methods below do nothing until the next AddSheet, and the error
    // recorded here makes Close fail.
    if (!Sheet)
        Check(LXW_ERROR_SHEETNAME_ALREADY_USED);
}

lxw_format* TStream::Format(const TStyle* style)
{
    if (!style)
        return nullptr;
    // Equal styles get the same format object, so a thousand bold cells add one format to the
    // workbook. The book owns the formats.
    auto found = Formats.find(*style);
    if (found != Formats.end())
        return found->second;
    lxw_format* f = workbook_add_format(Book);
    if (style->Bold)
        format_set_bold(f);
    if (style->Size > 0)
        format_set_font_size(f, style->Size);
    // A negative Fill means no fill, just as a Size of 0 leaves the default font size.
    if (style->Fill >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxw_color_t(style->Fill));
    }
    if (style->Centre)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (style->Wrap)
        format_set_text_wrap(f);
    if (style->Border)
        format_set_border(f, LXW_BORDER_THIN);
    if (!style->NumberFormat.isEmpty())
        format_set_num_format(f, style->NumberFormat.toUtf8().constData());
    Formats.emplace(*style, f);
    return f;
}

void TStream::ColumnWidth(int column, double width)
{
    // The library takes a first and a last column; the same one is passed twice to set a single
    // column.
    if (Sheet)
        Check(worksheet_set_column(Sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr));
}

void TStream::RowHeight(int row, double height)
{
    if (Sheet)
        Check(worksheet_set_row(Sheet, lxw_row_t(row - 1), height, nullptr));
}

void TStream::Text(int row, int column, const QString& text, const TStyle* style)
{
    if (Sheet)
        Check(worksheet_write_string(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), text.toUtf8().constData(),
                                     Format(style)));
}

void TStream::Number(int row, int column, double value, const TStyle* style)
{
    if (Sheet)
        Check(worksheet_write_number(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, Format(style)));
}

void TStream::Formula(int row, int column, const QString& formula, const TStyle* style)
{
    if (Sheet)
        Check(worksheet_write_formula(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), formula.toUtf8().constData(),
                                      Format(style)));
}

void TStream::Blank(int row, int column, const TStyle& style)
{
    // The library ignores a blank cell without a format, so the style is required here.
    if (Sheet)
        Check(worksheet_write_blank(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), Format(&style)));
}

void TStream::Picture(int row, int column, const QString& pngFile)
{
    // The library opens the picture now for its dimensions and again when the book is closed to
    // pack it, so the file must exist until Close has returned.
    if (Sheet)
        Check(worksheet_insert_image(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                     QFile::encodeName(pngFile).constData()));
}

bool TStream::Close(QString& error)
{
    if (!Book) {
        error = QStringLiteral("Can not create ") + FileName;
        return false;
    }
    // This writes the file and frees the book even when it fails. Book is cleared at once so that
    // the destructor does not free it again, and Formats is emptied because its pointers belonged
    // to the book.
    const lxw_error result = workbook_close(Book);
    Book = nullptr;
    Formats.clear();
    if (FirstError != 0 || result != LXW_NO_ERROR) {
        // An error from an earlier write takes precedence over the result of closing.
        error = QString::fromUtf8(lxw_strerror(lxw_error(FirstError != 0 ? FirstError : result)));
        QFile::remove(PartName);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old one has to be removed first.
    QFile::remove(FileName);
    if (!QFile::rename(PartName, FileName)) {
        error = QStringLiteral("Can not replace ") + FileName;
        QFile::remove(PartName);
        return false;
    }
    return true;
}

// ---- TSheet

void TSheet::Text(int row, int column, const QString& text)
{
    // An existing cell is reused, so a style set before the text is kept; a later value replaces
    // an earlier one.
    TCell& c = Cells[{row, column}];
    c.Type = TCell::Text;
    c.Value = text;
}

void TSheet::Number(int row, int column, double value)
{
    TCell& c = Cells[{row, column}];
    c.Type = TCell::Numeric;
    c.NumberValue = value;
}

void TSheet::Formula(int row, int column, const QString& formula)
{
    TCell& c = Cells[{row, column}];
    c.Type = TCell::Formula;
    c.Value = formula;
}

template <class F>
void TSheet::ForRange(const QString& range, F f)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // A range that can't be parsed is ignored without an error.
    if (!ParseRange(range, r1, c1, r2, c2))
        return;
    // Cells that do not exist yet are created, so formatting reaches empty cells too; they are
    // saved as blanks with a style.
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            f(Cells[{r, c}].Style);
}

void TSheet::Bold(const QString& range) { ForRange(range, [](TStyle& s) { s.Bold = true; }); }
void TSheet::FontSize(const QString& range, double size) { ForRange(range, [size](TStyle& s) { s.Size = size; }); }
void TSheet::Fill(const QString& range, int32_t rgb) { ForRange(range, [rgb](TStyle& s) { s.Fill = rgb; }); }
void TSheet::Centre(const QString& range) { ForRange(range, [](TStyle& s) { s.Centre = true; }); }
void TSheet::Wrap(const QString& range) { ForRange(range, [](TStyle& s) { s.Wrap = true; }); }
void TSheet::Border(const QString& range) { ForRange(range, [](TStyle& s) { s.Border = true; }); }
void TSheet::NumberFormat(const QString& range, const QString& format)
{
    ForRange(range, [&format](TStyle& s) { s.NumberFormat = format; });
}

// ---- TWorkbook

TSheet& TWorkbook::AddSheet(const QString& name)
{
    // Each sheet is allocated separately, so the returned reference stays valid when further
    // sheets are added.
    Sheets.push_back(std::make_unique<TSheet>(name));
    return *Sheets.back();
}

bool TWorkbook::Save(const QString& fileName, QString& error) const
{
    TStream out;
    if (!out.Open(fileName, false, error))
        return false;
    const TStyle plain;
    for (const auto& sheet : Sheets) {
        out.AddSheet(sheet->Name);
        for (const auto& [column, width] : sheet->ColumnWidths)
            out.ColumnWidth(column, width);
        for (const auto& [row, height] : sheet->RowHeights)
            out.RowHeight(row, height);
        for (const auto& [at, cell] : sheet->Cells) {
            // Equality is derived from the ordering: neither style sorts before the other. A cell
            // with the default style is passed without one and gets no format.
            const TStyle* style = cell.Style < plain || plain < cell.Style ? &cell.Style : nullptr;
            switch (cell.Type) {
            case TSheet::TCell::Text: out.Text(at.first, at.second, cell.Value, style); break;
            case TSheet::TCell::Numeric: out.Number(at.first, at.second, cell.NumberValue, style); break;
            case TSheet::TCell::Formula: out.Formula(at.first, at.second, cell.Value, style); break;
            case TSheet::TCell::Blank:
                // An empty cell matters only for its look, so without a style nothing is written.
                if (style)
                    out.Blank(at.first, at.second, *style);
                break;
            }
        }
        for (const TSheet::TPicture& p : sheet->Pictures)
            out.Picture(p.Row, p.Column, p.File);
    }
    return out.Close(error);
}

}
