// Reports.cpp — the report writer's templates and bodies.
#include "reports/Reports.h"

#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "symbols/SymbolHost.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"

namespace Reports {

namespace {

// Builds reports as lines of text and writes them out as one file. TReportWriter collects header,
// data and footer in Lines, and CloseFile joins them, converts them to UTF-8 and empties the list.
// The kind of report chooses between plain text with tabs and HTML for a spreadsheet, a browser or
// a word processor. The Save functions chain these steps so that the first one to fail stops the
// rest, and nothing is written unless the data was complete.
const QString Html40 = QStringLiteral("http://www.w3.org/TR/REC-html40");
const QString XhtmlDoctype = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
const QString TableTag =
    QStringLiteral("<table x:str border=0 cellpadding=0 cellspacing=0 style=\"border-collapse: collapse\">");

// The application name completes the namespace of the x prefix, which the spreadsheet's table tag
// uses.
QString OfficeHtmlTag(const char* application)
{
    return QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                          "xmlns:x=\"urn:schemas-microsoft-com:office:%1\" xmlns=\"%2\">")
        .arg(QLatin1String(application), Html40);
}

// Cell and node texts come from the map (names, descriptions): in the HTML
// kinds they are text, never markup.
QString ReportCell(TReportKind kind, const QString& text)
{
    // Escaping turns angle brackets, ampersands and double quotes into entities, so a symbol named
    // "A<B" shows as written instead of opening a tag. Plain text would show the entities
    // themselves, so it is left alone.
    return kind == rkText ? text : text.toHtmlEscaped();
}

// Invalid, text and symbol description kinds are not HTML, and the grid writer adds no table for
// them.
bool IsHtml(TReportKind kind) { return kind == rkSpreadsheet || kind == rkWeb || kind == rkWord; }

}

// Built at program start from Html40 and XhtmlDoctype. Within a file such objects are initialised
// from top to bottom, so those two must stay above the header lists.
const QStringList ExcelHeaderMemo = {
    OfficeHtmlTag("excel"),
    QString(),
    XhtmlDoctype,
    QStringLiteral("<html>"),
    QStringLiteral("<head>"),
    QStringLiteral("    <meta http-equiv=\"Content-type\" content=\"text/html;charset=utf-8\" />"),
    QStringLiteral("<style id=\"Classeur1_16681_Styles\">"),
    QStringLiteral("</style>"),
    QStringLiteral("</head>"),
    QString(),
    QStringLiteral("<body>"),
    QStringLiteral("<div id=\"Classeur1_16681\" align=center x:publishsource=\"Excel\">"),
};
const QStringList WordHeaderMemo = {
    OfficeHtmlTag("word"),
    QString(),
    XhtmlDoctype,
    QStringLiteral("<html>"),
    QStringLiteral("<head>"),
    QStringLiteral("    <meta http-equiv=\"Content-type\" content=\"text/html;charset=utf-8\" />"),
    QStringLiteral("</head>"),
    QStringLiteral("<body>"),
};
const QStringList WebHeaderMemo = {
    QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"),
    QStringLiteral("<html>"),
    QStringLiteral("<head>"),
    QStringLiteral("  <title></title>"),
    QStringLiteral("  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"),
    QStringLiteral("</head>"),
    QString(),
    QStringLiteral("<body>"),
};
// Closes what the matching header opened, here also the div around the sheet. A change to one list
// needs the same change in the other.
const QStringList ExcelFooterMemo = {QStringLiteral("</div>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
const QStringList WordFooterMemo = {QStringLiteral("</body></html>")};
const QStringList WebFooterMemo = {QStringLiteral("</body></html>")};

// Makes the headers the first row and marks it as fixed, so that it is written with header cells.
// Without headers the data starts at once.
TReportGrid GridOf(const TReportTable& table)
{
    TReportGrid g;
    if (!table.Headers.isEmpty()) {
        g.Cells.push_back(table.Headers);
        g.FixedRows = 1;
    }
    g.Cells.insert(g.Cells.end(), table.Rows.begin(), table.Rows.end());
    // The widest row sets the number of columns: with 3 headers and a row of 5 cells it is 5, and
    // the writer fills the shorter rows.
    for (const QStringList& row : g.Cells)
        g.ColumnCount = std::max<int>(g.ColumnCount, int(row.size()));
    return g;
}

// Goes by the last suffix in any case, so "Roads.XLS" is a spreadsheet. The web and word kinds are
// accepted only with gridKinds; otherwise, and for any other suffix such as "html", the answer is
// rkInvalid.
TReportKind KindOfFileName(const QString& fileName, bool gridKinds)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("xls"))
        return rkSpreadsheet;
    if (ext == QLatin1String("txt"))
        return rkText;
    if (gridKinds && ext == QLatin1String("htm"))
        return rkWeb;
    if (gridKinds && ext == QLatin1String("doc"))
        return rkWord;
    return rkInvalid;
}

// Kinds without a header add nothing and still succeed, so the Save functions can call this for
// text as well.
bool TReportWriter::WriteHeader(TReportKind kind)
{
    switch (kind) {
    case rkSpreadsheet: Lines << ExcelHeaderMemo; break;
    case rkWeb: Lines << WebHeaderMemo; break;
    case rkWord: Lines << WordHeaderMemo; break;
    default: break;
    }
    return true;
}

bool TReportWriter::WriteFooter(TReportKind kind)
{
    switch (kind) {
    case rkSpreadsheet: Lines << ExcelFooterMemo; break;
    case rkWeb: Lines << WebFooterMemo; break;
    case rkWord: Lines << WordFooterMemo; break;
    default: break;
    }
    return true;
}

// Writes the title and then all rows at the full column count. An exception is shown to the user
// and turned into false, which keeps the Save functions from writing the partly filled Lines.
bool TReportWriter::WriteData(TReportKind kind, const TReportGrid& grid, const QString& title)
{
    try {
        if (kind == rkText) {
            Lines << title << QString();
            Lines.reserve(Lines.size() + qsizetype(grid.Cells.size()));
            for (const QStringList& row : grid.Cells) {
                QString line;
                // Each column ends in a tab, the last and the missing ones too: with 3 columns, a
                // row of "a" and "b" becomes a, tab, b, tab, tab. All rows thus have the same
                // number of fields.
                for (int c = 0; c < grid.ColumnCount; ++c) {
                    if (c < row.size())
                        line += row[c];
                    line += u'\t';
                }
                Lines << line;
            }
            return true;
        }
        // Other kinds add no lines here, yet count as success.
        if (!IsHtml(kind))
            return true;
        const char* cell = kind == rkSpreadsheet ? " nowrap" : kind == rkWord ? " class=\"print\"" : "";
        Lines << QStringLiteral("<h2>") + ReportCell(kind, title) + QStringLiteral("</h2>");
        Lines << (kind == rkSpreadsheet ? TableTag
                  : kind == rkWord     ? QStringLiteral("<table class=\"width100\" cellspacing=\"1\">")
                                       : QStringLiteral("<table cellspacing=\"1\">"));
        for (size_t r = 0; r < grid.Cells.size(); ++r) {
            Lines << (kind == rkWord ? QStringLiteral("<tr class=\"print-category\">") : QStringLiteral("<tr>"));
            // Rows above FixedRows get header cells, the rest data cells.
            const QLatin1String tag(int(r) < grid.FixedRows ? "th" : "td");
            // QStringList's value() gives an empty string past the end, so short rows are filled
            // with empty cells where indexing would fail.
            for (int c = 0; c < grid.ColumnCount; ++c)
                Lines << u'<' + tag + QLatin1String(cell) + u'>' + ReportCell(kind, grid.Cells[r].value(c))
                             + QStringLiteral("</") + tag + u'>';
            Lines << QStringLiteral("</tr>");
        }
        Lines << QStringLiteral("</table>");
        return true;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("ReportsDlg.WriteData (THintGrid)\r\nCan not write data!"),
                             CurrentExceptionReason());
        return false;
    }
}

// An empty tree is refused with a message, so no file comes of it. The first node is taken as the
// heading and is never indented.
bool TReportWriter::WriteData(TReportKind kind, const TReportTree& tree, const QString& title)
{
    if (tree.empty()) {
        InternalErrorMessage(QStringLiteral("ReportsDlg.WriteData (TTreeview)\r\nCan not write data!"), QString());
        return false;
    }
    if (kind == rkText) {
        Lines << title << QString() << tree.front().Text;
        // Any depth above 0 gives one tab, so nodes of depth 1 and 2 stand in the same column.
        for (size_t i = 1; i < tree.size(); ++i)
            Lines << (tree[i].Depth > 0 ? QStringLiteral("\t") : QString()) + tree[i].Text;
        return true;
    }
    Lines << QStringLiteral("<h2>") + ReportCell(kind, title) + QStringLiteral("</h2>") << TableTag;
    for (size_t i = 0; i < tree.size(); ++i) {
        Lines << QStringLiteral("<tr>");
        // One indentation level, whatever the depth.
        if (i > 0 && tree[i].Depth > 0)
            Lines << QStringLiteral("<td> </td>");
        Lines << QStringLiteral("<td nowrap>") + ReportCell(kind, tree[i].Text) + QStringLiteral("</td>")
              << QStringLiteral("</tr>");
    }
    Lines << QStringLiteral("</table>");
    return true;
}

// Takes the text as it is, line breaks included, as a single entry of Lines. Nothing is escaped,
// since the result is plain text.
bool TReportWriter::WriteData(const QString& text, const QString& title)
{
    Lines << title << QString() << text;
    return true;
}

// Lists each symbol with its number, description and count of objects. Without a symbol set or an
// open map it gives false and shows no message itself; exceptions are shown.
bool TReportWriter::WriteSymbolReport(TReportKind kind, const QString& title)
{
    try {
        // The descriptions file serves any open symbol set; the counts need a map.
        if (kind == rkSymbolDescriptions) {
            TSymbolHost* host = CurrentSymbolHost();
            if (!host)
                return false;
            Lines << Symbols::SymbolDescriptionLines(host->HostSymbols());
            return true;
        }
        // CurrentKmd is used only while a map is open, and the symbol set is checked before it is
        // dereferenced below.
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        if (!kmd || !kmd->Symbols)
            return false;
        if (kind == rkText)
            Lines << s_File + QStringLiteral(": ") + kmd->FileName << title << QString();
        else if (kind == rkSpreadsheet)
            Lines << QStringLiteral("<h2>") + ReportCell(kind, title) + QStringLiteral("</h2>") << TableTag;
        const TSymbols& symbols = *kmd->Symbols;
        for (int i = 0; i < symbols.SymList.Count(); ++i) {
            const TBaseSym* sm = symbols.SymList.GetSym(i);
            // Of the three cells only the description is free text and needs escaping in the HTML
            // rows.
            const QString number = SymToStr(sm->SymNum), description = sm->GetDescription();
            const QString count = QString::number(ObjectIteration::GetNumOfObjectsWithSymbol(sm->SymNum));
            if (kind == rkText)
                Lines << number + u'\t' + description + u'\t' + count;
            else
                Lines << QStringLiteral("<tr>") << QStringLiteral("<td nowrap>") + number + QStringLiteral("</td>")
                      << QStringLiteral("<td nowrap>") + ReportCell(kind, description) + QStringLiteral("</td>")
                      << QStringLiteral("<td nowrap>") + count + QStringLiteral("</td>") << QStringLiteral("</tr>");
        }
        if (kind == rkSpreadsheet)
            Lines << QStringLiteral("</table>");
        return true;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("ReportsDlg.WriteSymbolReport\r\nCan not write data!"),
                             CurrentExceptionReason());
        return false;
    }
}

// Turns Lines into the finished file and reports a failed write to the user.
bool TReportWriter::CloseFile(const QString& fileName)
{
    // One text, one conversion: a report may have a hundred thousand lines.
    qsizetype length = 1;
    // Counts the characters ahead so the text is allocated once: the mark takes 1 and each line
    // its length plus 2 for CR LF. The lines "ab" and "c" give 1 + 4 + 3 = 8.
    for (const QString& l : Lines)
        length += l.size() + 2;
    QString text;
    text.reserve(length);
    // The byte-order mark becomes the three bytes EF BB BF in UTF-8, by which programs recognise
    // the encoding.
    text += QChar(0xFEFF);
    for (const QString& l : Lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    // Emptied before the write, so after a failure the lines are gone and must be built again for
    // another try.
    Lines.clear();
    const QByteArray data = text.toUtf8();
    QString reason;
    if (!Platform::WriteFileReplacing(fileName, data, reason)) {
        ErrorMessage(reason, fileName, 0);
        return false;
    }
    // Reached only after a successful write, so a failed export does not enter the list.
    RecentlyExportedDocuments::AddDoc(fileName);
    return true;
}

bool SaveGridReport(const QString& fileName, TReportKind kind, const TReportGrid& grid, const QString& title)
{
    TReportWriter w;
    // The order of the calls is the order of the lines in the file, and && leaves CloseFile out
    // when an earlier step gives false, so an existing file is then not touched.
    return w.WriteHeader(kind) && w.WriteData(kind, grid, title) && w.WriteFooter(kind) && w.CloseFile(fileName);
}

bool SaveTreeReport(const QString& fileName, TReportKind kind, const TReportTree& tree, const QString& title)
{
    TReportWriter w;
    return w.WriteHeader(kind) && w.WriteData(kind, tree, title) && w.WriteFooter(kind) && w.CloseFile(fileName);
}

bool SaveSymbolReport(const QString& fileName, TReportKind kind, const QString& title)
{
    TReportWriter w;
    return w.WriteHeader(kind) && w.WriteSymbolReport(kind, title) && w.WriteFooter(kind) && w.CloseFile(fileName);
}

bool SaveTextReport(const QString& fileName, const QString& text, const QString& title)
{
    TReportWriter w;
    // No header or footer is needed, as the kind is plain text.
    return w.WriteData(text, title) && w.CloseFile(fileName);
}

bool CommandSymbolDescriptions(const QString& fileName)
{
    TReportWriter w;
    // The title is empty because the descriptions branch does not use it.
    return w.WriteSymbolReport(rkSymbolDescriptions, QString()) && w.CloseFile(fileName);
}

}
