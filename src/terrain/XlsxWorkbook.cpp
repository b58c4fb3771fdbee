// XlsxWorkbook.cpp — the workbook writer over libxlsxwriter.
#include "terrain/XlsxWorkbook.h"

#include <cmath>
#include <tuple>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace Xlsx {

// This order is the key of TStream::Formats, and TWorkbook::Save uses it to tell whether a cell
// has the plain style. A field added to TStyle must be added to both ties. Otherwise two looks
// that differ only in that field share one format, and a cell with nothing else set counts as
// plain.
bool TStyle::operator<(const TStyle& o) const
{
    return std::tie(Bold, Size, Fill, Centre, Wrap, Border, NumberFormat) <
           std::tie(o.Bold, o.Size, o.Fill, o.Centre, o.Wrap, o.Border, o.NumberFormat);
}

bool ParseCell(const QString& text, int& row, int& column)
{
    // Capitals and a plain row number only: "k8", "$K$8" and "K0" do not match.
    static const QRegularExpression cell(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = cell.match(text);
    if (!m.hasMatch())
        return false;
    // Letters are digits of base 26 running from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28.
    column = 0;
    for (QChar c : m.captured(1))
        column = column * 26 + (c.unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    // The pattern alone admits "ZZZ9999999", so the limits of an .xlsx sheet are checked here:
    // column 16384 is "XFD". On this refusal row and column have already been written.
    return column <= 16384 && row <= 1048576;
}

bool ParseRange(const QString& text, int& row1, int& column1, int& row2, int& column2)
{
    // split gives at least one part even for an empty text, so parts[0] exists.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2 || !ParseCell(parts[0], row1, column1))
        return false;
    if (parts.size() == 1) {
        row2 = row1;
        column2 = column1;
        return true;
    }
    // Corners must run from top left to bottom right: "B2:A1" is refused, not turned round.
    return ParseCell(parts[1], row2, column2) && row2 >= row1 && column2 >= column1;
}

QString ColumnName(int column)
{
    QString name;
    // There is no digit zero, hence the - 1 in both places. 28: 27 % 26 = 1 gives "B", 27 / 26 = 1
    // gives "A" before it, so "AB"; 26 gives "Z" and stops, as 25 / 26 is 0. A column of 0 or less
    // gives an empty name.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// ---- TStream

TStream::~TStream()
{
    // Book is still set only when the stream was opened and Close was not called. workbook_close
    // is also what frees the workbook, so it runs even though its file is thrown away at once.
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
    // Clears a part file left by an earlier run that did not finish.
    QFile::remove(PartName);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // Kept in a member because options.tmpdir takes a bare pointer into these bytes; a temporary
    // would be gone before the next line.
    TmpDir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = TmpDir.data();
    // Lets the zip container grow past the 4 GB limits of the plain format, which long lists can
    // reach.
    options.use_zip64 = LXW_TRUE;
    Book = workbook_new_opt(QFile::encodeName(PartName).constData(), &options);
    if (!Book) {
        error = QStringLiteral("Can not create ") + fileName;
        return false;
    }
    FirstError = 0;
    return true;
}

// The writing methods return nothing; their failures gather here and come out in Close. Only the
// first is kept, as later ones are often its consequences.
void TStream::Check(int result)
{
    if (result != LXW_NO_ERROR && FirstError == 0)
        FirstError = result;
}

void TStream::AddSheet(const QString& name)
{
    // Formats belong to the workbook, so the cache carries over from sheet to sheet. When the name
    // is refused Sheet is null, the calls that follow write nothing, and Close reports the error.
    Sheet = workbook_add_worksheet(Book, name.toUtf8().constData());
    if (!Sheet)
        Check(LXW_ERROR_SHEETNAME_ALREADY_USED);
}

// Gives one library format per distinct style, so a million cells of one look share a single
// format. A null style gives a null format, the default look.
lxw_format* TStream::Format(const TStyle* style)
{
    if (!style)
        return nullptr;
    auto found = Formats.find(*style);
    if (found != Formats.end())
        return found->second;
    lxw_format* f = workbook_add_format(Book);
    if (style->Bold)
        format_set_bold(f);
    if (style->Size > 0)
        format_set_font_size(f, style->Size);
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
    // The library counts rows and columns from 0, here as in the writers below. Column 0 would
    // wrap round to 65535, which the library refuses as out of range, and the whole file then
    // fails in Close.
    if (Sheet)
        Check(worksheet_set_column(Sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr));
}

void TStream::RowHeight(int row, double height)
{
    if (Sheet)
        Check(worksheet_set_row(Sheet, lxw_row_t(row - 1), height, nullptr));
}

QString CellText(const QString& text)
{
    if (text.size() <= MaxCellCharacters)
        return text;
    // The mark counts towards the limit. For 40000 characters it is 33 long, so 32734 are kept and
    // the cell holds exactly 32767.
    const QString mark = QStringLiteral(" \u2026 [cut: %1 characters in all]").arg(text.size());
    qsizetype keep = MaxCellCharacters - mark.size();
    // Never split a surrogate pair.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + mark;
}

void TStream::Text(int row, int column, const QString& text, const TStyle* style)
{
    // Without CellText the library would refuse a longer text, and through Check that would fail
    // the whole workbook.
    if (Sheet)
        Check(worksheet_write_string(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                     CellText(text).toUtf8().constData(), Format(style)));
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

void TStream::Formula(int row, int column, const QString& formula, double result, const TStyle* style)
{
    if (Sheet)
        Check(worksheet_write_formula_num(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                          formula.toUtf8().constData(), Format(style), result));
}

void TStream::Blank(int row, int column, const TStyle& style)
{
    if (Sheet)
        Check(worksheet_write_blank(Sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), Format(&style)));
}

void TStream::Picture(int row, int column, const QString& pngFile)
{
    // The picture file must stay in place until Close, because the library copies it into the
    // workbook only then.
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
    // The library writes the .xlsx at this point, so a full disk or an unwritable folder shows up
    // here and not in Open.
    const lxw_error result = workbook_close(Book);
    // The workbook is freed whatever the result: the destructor must not close it again, and the
    // cached formats are now dangling pointers.
    Book = nullptr;
    Formats.clear();
    if (FirstError != 0 || result != LXW_NO_ERROR) {
        // An error met while writing comes before the one from closing, as it is nearer the cause.
        error = QString::fromUtf8(lxw_strerror(lxw_error(FirstError != 0 ? FirstError : result)));
        QFile::remove(PartName);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first. This is
    // reached only once the new workbook is complete.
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
    // Changes type and value only, so a style already set on the cell stays; Number and Formula do
    // the same.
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

// Applies f to the style of each cell of the range. Since each call changes one field, formats add
// up in any order. A range that does not parse is passed over silently.
template <class F>
void TSheet::ForRange(const QString& range, F f)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!ParseRange(range, r1, c1, r2, c2))
        return;
    // Indexing creates a missing cell as Blank, which is how a border or fill reaches cells
    // without a value: Save writes a blank that has a style.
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

// ---- Formula results

namespace {

// A value of a range: numbers count in SUM, AVERAGE, STDEV and COUNT, texts
// and blanks do not.
struct TValue {
    double Number = 0;
    bool IsNumber = false;
};

// A recursive descent parser that calculates as it reads: Expression handles + and -, Term * and
// /, Factor the rest. A reference leads through Cell back into Formula for a cell that is itself a
// formula. Nothing is cached, so a referenced formula is worked out anew each time. The vector of
// sheets is held by reference and must outlive the evaluator.
class TEvaluator {
public:
    explicit TEvaluator(const std::vector<const TSheet*>& sheets) : Sheets(sheets) {}

    bool Cell(const TSheet& sheet, int row, int column, TValue& v, int depth)
    {
        // A cell that does not exist, and one with text, succeeds as a value that is not a number.
        v = TValue();
        const auto found = sheet.Cells.find({row, column});
        if (found == sheet.Cells.end())
            return true;
        const TSheet::TCell& c = found->second;
        switch (c.Type) {
        case TSheet::TCell::Numeric: v = {c.NumberValue, true}; return true;
        case TSheet::TCell::Formula: {
            // Stops circular references: a cell referring to itself comes back one level deeper
            // each time until depth 33 is refused. A chain of formulas longer than that also gets
            // no result.
            if (depth > 32)
                return false;
            double r = 0;
            // The formula is read against the sheet its cell is on, so plain references in it mean
            // that sheet, even when it was reached from another.
            if (!Formula(sheet, c.Value, r, depth + 1))
                return false;
            v = {r, true};
            return true;
        }
        default: return true;
        }
    }

    bool Formula(const TSheet& sheet, const QString& text, double& result, int depth)
    {
        // Reading starts at 1, behind the "=".
        TParse p{&sheet, text, 1, depth, true};
        if (!text.startsWith(QLatin1Char('=')))
            return false;
        result = Expression(p);
        // The whole text must be used up. Spaces are not skipped, so "=A1 + B1" stops after A1 and
        // gives no result.
        return p.Ok && p.At == text.size() && std::isfinite(result);
    }

private:
    struct TParse {
        const TSheet* Sheet;
        const QString& Text;
        int At;
        int Depth;
        bool Ok;
        // A null character at the end matches no operator, digit or letter, so the reading loops
        // stop there without a bounds check of their own.
        QChar Peek() const { return At < Text.size() ? Text[At] : QChar(); }
    };

    double Expression(TParse& p)
    {
        // Works from left to right: "10-4-3" gives 6, then 3. Term has already taken any products,
        // so "2+3*4" adds 2 and 12.
        double v = Term(p);
        while (p.Ok && (p.Peek() == u'+' || p.Peek() == u'-')) {
            const bool plus = p.Text[p.At++] == u'+';
            const double w = Term(p);
            v = plus ? v + w : v - w;
        }
        return v;
    }
    double Term(TParse& p)
    {
        double v = Factor(p);
        while (p.Ok && (p.Peek() == u'*' || p.Peek() == u'/')) {
            const bool times = p.Text[p.At++] == u'*';
            const double w = Factor(p);
            if (!times && w == 0)
                p.Ok = false;
            v = times ? v * w : (w == 0 ? 0 : v / w);
        }
        return v;
    }
    double Factor(TParse& p)
    {
        const QChar c = p.Peek();
        if (c == u'-') {
            ++p.At;
            return -Factor(p);
        }
        if (c == u'(') {
            ++p.At;
            const double v = Expression(p);
            Expect(p, u')');
            return v;
        }
        if (c.isDigit() || c == u'.') {
            const int start = p.At;
            while (p.Peek().isDigit() || p.Peek() == u'.')
                ++p.At;
            return p.Text.mid(start, p.At - start).toDouble(&p.Ok);
        }
        // A function, or a reference.
        const int start = p.At;
        // Letters may begin a function or a cell. In "SUM(" a bracket follows them; in "A1" a
        // digit does, so reading goes back to the start for Reference.
        while (p.Peek().isLetter())
            ++p.At;
        const QString name = p.Text.mid(start, p.At - start);
        if (p.Peek() == u'(' && !name.isEmpty()) {
            ++p.At;
            return Function(p, name);
        }
        p.At = start;
        std::vector<TValue> values;
        // A range such as "A1:B2" has no single value and is refused outside a function. An empty
        // cell counts as 0.
        if (!Reference(p, values) || values.size() != 1) {
            p.Ok = false;
            return 0;
        }
        return values[0].Number;
    }
    void Expect(TParse& p, QChar c)
    {
        if (p.Peek() == c)
            ++p.At;
        else
            p.Ok = false;
    }
    // "A1", "A1:B2", "'All Data'!H5".
    bool Reference(TParse& p, std::vector<TValue>& values)
    {
        // Without a sheet name in quotes the reference means the formula's own sheet.
        const TSheet* sheet = p.Sheet;
        if (p.Peek() == u'\'') {
            const int end = p.Text.indexOf(QLatin1Char('\''), p.At + 1);
            if (end < 0 || end + 1 >= p.Text.size() || p.Text[end + 1] != u'!')
                return false;
            const QString name = p.Text.mid(p.At + 1, end - p.At - 1);
            sheet = nullptr;
            for (const TSheet* s : Sheets)
                if (s->Name == name)
                    sheet = s;
            if (!sheet)
                return false;
            p.At = end + 2;
        }
        const auto cell = [&p](int& row, int& column) {
            // Takes the longest run of letters and digits and leaves the check to ParseCell, so
            // "$A$1" is refused.
            const int start = p.At;
            while (p.Peek().isLetterOrNumber())
                ++p.At;
            return ParseCell(p.Text.mid(start, p.At - start), row, column);
        };
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (!cell(r1, c1))
            return false;
        r2 = r1;
        c2 = c1;
        if (p.Peek() == u':') {
            ++p.At;
            if (!cell(r2, c2) || r2 < r1 || c2 < c1)
                return false;
        }
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                TValue v;
                if (!Cell(*sheet, r, c, v, p.Depth))
                    return false;
                // Blanks and texts go in as well; Function leaves them out by IsNumber.
                values.push_back(v);
            }
        return true;
    }
    double Function(TParse& p, const QString& name)
    {
        // ROUND stands apart because its arguments are expressions. The functions below take
        // exactly one cell or range, so "SUM(A1,B1)" gives no result.
        if (name == u"ROUND") {
            const double v = Expression(p);
            Expect(p, u',');
            const double digits = Expression(p);
            Expect(p, u')');
            // The tiny factor below lifts products that fall just short of a half: 1.005 * 100
            // comes out as 100.49999999999999 and would round to 100; lifted, it gives 101 and so
            // 1.01.
            const double scale = std::pow(10.0, digits);
            // Halves away from zero, as spreadsheets round.
            return std::round(v * scale * (1 + 1e-15)) / scale;
        }
        std::vector<TValue> values;
        if (!Reference(p, values)) {
            p.Ok = false;
            return 0;
        }
        Expect(p, u')');
        double sum = 0;
        int n = 0;
        for (const TValue& v : values)
            if (v.IsNumber) {
                sum += v.Number;
                ++n;
            }
        if (name == u"SUM")
            return sum;
        if (name == u"COUNT")
            return n;
        if (name == u"AVERAGE") {
            if (n == 0)
                p.Ok = false;
            return n == 0 ? 0 : sum / n;
        }
        if (name == u"STDEV") {
            // The deviation of a sample divides by n - 1, so it needs two numbers. For 2, 4 and 6
            // the mean is 4, the squares add up to 8, and the root of 8 / 2 is 2.
            if (n < 2) {
                p.Ok = false;
                return 0;
            }
            const double mean = sum / n;
            double squares = 0;
            for (const TValue& v : values)
                if (v.IsNumber)
                    squares += (v.Number - mean) * (v.Number - mean);
            return std::sqrt(squares / (n - 1));
        }
        p.Ok = false;
        return 0;
    }

    const std::vector<const TSheet*>& Sheets;
};

}  // namespace

bool TWorkbook::Evaluate(const TSheet& sheet, int row, int column, double& result) const
{
    std::vector<const TSheet*> sheets;
    for (const auto& s : Sheets)
        sheets.push_back(s.get());
    TEvaluator e(sheets);
    const auto found = sheet.Cells.find({row, column});
    if (found == sheet.Cells.end() || found->second.Type != TSheet::TCell::Formula)
        return false;
    return e.Formula(sheet, found->second.Value, result, 0);
}

// ---- TWorkbook

TSheet& TWorkbook::AddSheet(const QString& name)
{
    // Each sheet has its own allocation, so a reference returned here stays valid when later
    // sheets make the vector grow.
    Sheets.push_back(std::make_unique<TSheet>(name));
    return *Sheets.back();
}

bool TWorkbook::Save(const QString& fileName, QString& error) const
{
    TStream out;
    if (!out.Open(fileName, false, error))
        return false;
    // Formats could be set after values, so nothing is written until now. Widths and heights go
    // out before the cells, and the cells follow in the map's row order.
    const TStyle plain;
    for (const auto& sheet : Sheets) {
        out.AddSheet(sheet->Name);
        for (const auto& [column, width] : sheet->ColumnWidths)
            out.ColumnWidth(column, width);
        for (const auto& [row, height] : sheet->RowHeights)
            out.RowHeight(row, height);
        for (const auto& [at, cell] : sheet->Cells) {
            // TStyle has only operator<: neither being less than the other means equal, and a
            // plain cell then needs no format.
            const TStyle* style = cell.Style < plain || plain < cell.Style ? &cell.Style : nullptr;
            switch (cell.Type) {
            case TSheet::TCell::Text: out.Text(at.first, at.second, cell.Value, style); break;
            case TSheet::TCell::Numeric: out.Number(at.first, at.second, cell.NumberValue, style); break;
            case TSheet::TCell::Formula: {
                double result = 0;
                // A formula that cannot be worked out here is still written, only without a result
                // of its own; this is not an error of the save.
                if (Evaluate(*sheet, at.first, at.second, result))
                    out.Formula(at.first, at.second, cell.Value, result, style);
                else
                    out.Formula(at.first, at.second, cell.Value, style);
                break;
            }
            case TSheet::TCell::Blank:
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
