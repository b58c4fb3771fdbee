// The report writer's kinds over a small grid, a tree and the symbol list,
// read back by python3's HTML parser and xmllint.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "languages/Strings.h"
#include "reports/ReportsFixture.h"
#include "reports/Reports.h"
#include "support/TestSupport.h"

using namespace ReportsTest;
using namespace Reports;

namespace {

// The last row is one cell short of the two columns, and "<b>&" comes back whole only if the
// writer escapes it for HTML.
TReportGrid ReportGrid(int fixedRows)
{
    TReportGrid g;
    g.Cells = {{"No.", "Name"}, {"1", "<b>&"}, {"2"}};
    g.FixedRows = fixedRows;
    g.ColumnCount = 2;
    return g;
}

// The texts python3's HTML parser finds in th and td cells, one per line.
QString ReportCellsParsed(const QString& file)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 this text is returned. It equals no expected cell list, so the test fails
    // with a readable reason.
    if (python.isEmpty())
        return QStringLiteral("no python3");
    QProcess p;
    // The parser decodes character references, so an escaped "<b>&" comes back as plain text,
    // whereas an unescaped one would be lost as a tag. Each cell is printed at its end tag as
    // tag:text. The utf-8-sig encoding swallows the byte order mark.
    p.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    cell = None
    def handle_starttag(self, tag, attrs):
        if tag in ('td', 'th'): self.cell = ''
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): print(tag + ':' + self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
P().feed(open(sys.argv[1], encoding='utf-8-sig').read())
)"),
                     file});
    // Carriage returns are removed because Python's print ends lines with CR LF on Windows.
    p.waitForFinished(ZelkTest::WaitMs);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral("\r"), QString());
}

class ReportWriterTest : public ReportsMap {};

TEST_F(ReportWriterTest, GridThroughEveryKind)
{
    struct Case {
        TReportKind kind;
        const char* file;
        int fixedRows;
        const char* cells;   // as the parser reads them
    };
    // FixedRows decides how many rows at the top become th cells: none, two and one here. The
    // short last row is filled up with an empty cell, hence the "td:" at the end of all three.
    const Case cases[] = {
        {rkSpreadsheet, "g.xls", 0, "td:No.\ntd:Name\ntd:1\ntd:<b>&\ntd:2\ntd:\n"},
        {rkWeb, "g.htm", 2, "th:No.\nth:Name\nth:1\nth:<b>&\ntd:2\ntd:\n"},
        {rkWord, "g.doc", 1, "th:No.\nth:Name\ntd:1\ntd:<b>&\ntd:2\ntd:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Folder.File(QString::fromUtf8(c.file));
        ASSERT_TRUE(SaveGridReport(file, c.kind, ReportGrid(c.fixedRows), QStringLiteral("Colors")));
        const QByteArray bytes = FileBytes(file);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
        EXPECT_EQ(ReportCellsParsed(file), QString::fromUtf8(c.cells));
        EXPECT_TRUE(bytes.contains("<h2>Colors</h2>"));
    }
    // Written by the rkWeb case in the loop above.
    const QString web = Folder.File(QStringLiteral("g.htm"));
    QProcess lint;
    lint.start(QStandardPaths::findExecutable(QStringLiteral("xmllint")), {QStringLiteral("--html"), QStringLiteral("--noout"), web});
    lint.waitForFinished(ZelkTest::WaitMs);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // The spreadsheet kind's templates, line for line where they are fixed.
    TReportWriter w;
    w.WriteHeader(rkSpreadsheet);
    // Asserted before the lines are indexed up to 11.
    ASSERT_EQ(w.Lines.size(), 12);
    EXPECT_EQ(w.Lines[0], "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                          "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">");
    EXPECT_EQ(w.Lines[11], "<div id=\"Classeur1_16681\" align=center x:publishsource=\"Excel\">");
    EXPECT_EQ(WebHeaderMemo.size(), 8);
    EXPECT_EQ(WordHeaderMemo[0].contains(QLatin1String("office:word")), true);
}

TEST_F(ReportWriterTest, TextKindLinesEndWithATab)
{
    TReportWriter w;
    ASSERT_TRUE(w.WriteData(rkText, ReportGrid(1), QStringLiteral("Colors")));
    // The title and an empty line come first. Each cell is followed by a tab, the missing one too,
    // so the row with just "2" ends in two tabs. The fixed row looks like the others in this kind.
    EXPECT_EQ(w.Lines, (QStringList{"Colors", "", "No.\tName\t", "1\t<b>&\t", "2\t\t"}));
    TReportGrid none;
    none.Cells = {{}, {}};
    // The same writer is used again. CreateFile drops the lines of the first report, which would
    // otherwise stand before the new title.
    w.CreateFile();
    w.WriteData(rkText, none, QStringLiteral("T"));
    // Two rows without cells still give one empty line each, after the title and its empty line.
    EXPECT_EQ(w.Lines, (QStringList{"T", "", "", ""}));
}

TEST_F(ReportWriterTest, TreeHasOneIndentationLevel)
{
    const TReportTree tree{{"7", 0}, {"101.000 Cliff (3 Objects)", 1}, {"deep", 2}, {"8", 0}};
    TReportWriter w;
    ASSERT_TRUE(w.WriteData(rkText, tree, QStringLiteral("Colors not found")));
    // "deep" has depth 2 but gets a single tab, the same as depth 1.
    EXPECT_EQ(w.Lines, (QStringList{"Colors not found", "", "7", "\t101.000 Cliff (3 Objects)", "\tdeep", "8"}));
    const QString file = Folder.File(QStringLiteral("t.xls"));
    ASSERT_TRUE(SaveTreeReport(file, rkSpreadsheet, tree, QStringLiteral("Colors not found")));
    // In the HTML kinds a cell holding one blank takes the place of the tab before an indented
    // node.
    EXPECT_EQ(ReportCellsParsed(file), "td:7\ntd: \ntd:101.000 Cliff (3 Objects)\ntd: \ntd:deep\ntd:8\n");
    // Without nodes: the writer's message and no file.
    const QString empty = Folder.File(QStringLiteral("e.txt"));
    EXPECT_FALSE(SaveTreeReport(empty, rkText, {}, QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(empty));
    // The fixture cleared the boxes in SetUp, so this one is the writer's message.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(ReportWriterTest, SymbolReportAndDescriptions)
{
    Symbol(stLineSym, 101000, {1})->SetDescription(QStringLiteral("Cliff & <edge>"));
    Symbol(stPointSym, 102000, {1})->SetDescription(QStringLiteral("Boulder"));
    // One object for 101000 and none for 102000, to tell the two counts in the last column apart.
    LMain.Init(101000, 2, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    TReportWriter w;
    ASSERT_TRUE(w.WriteSymbolReport(rkText, QStringLiteral("Symbols")));
    // The text kind starts with the map's file name, the title and an empty line; each symbol then
    // gives number, description and object count. Text is not escaped here.
    EXPECT_EQ(w.Lines, (QStringList{s_File + QStringLiteral(": ") + Kmd->FileName, "Symbols", "",
                                    "101.000\tCliff & <edge>\t1", "102.000\tBoulder\t0"}));
    const QString xls = Folder.File(QStringLiteral("s.xls"));
    ASSERT_TRUE(SaveSymbolReport(xls, rkSpreadsheet, QStringLiteral("Symbols")));
    EXPECT_EQ(ReportCellsParsed(xls), "td:101.000\ntd:Cliff & <edge>\ntd:1\ntd:102.000\ntd:Boulder\ntd:0\n");
    const QString txt = Folder.File(QStringLiteral("d.txt"));
    // This command writes number and description alone, without heading or count.
    ASSERT_TRUE(CommandSymbolDescriptions(txt));
    // The literal is split after the byte order mark because a hex escape takes all hex digits
    // that follow: "\xBF101" would be read as one escape.
    EXPECT_EQ(FileBytes(txt), "\xEF\xBB\xBF" "101.000\tCliff & <edge>\r\n102.000\tBoulder\r\n");
}

TEST(ReportKinds, ByExtensionWithoutCase)
{
    struct Case {
        const char* name;
        bool grid;
        TReportKind kind;
    };
    // Kinds depend on whether the report is a grid: .htm is valid for a grid and invalid
    // otherwise. The case of the extension does not matter, and an unknown extension or none gives
    // rkInvalid.
    for (const Case& c : {Case{"a.xls", true, rkSpreadsheet}, Case{"a.XLS", false, rkSpreadsheet}, Case{"a.txt", false, rkText},
                          Case{"a.htm", true, rkWeb}, Case{"a.htm", false, rkInvalid}, Case{"a.Doc", true, rkWord},
                          Case{"a.csv", true, rkInvalid}, Case{"a", true, rkInvalid}})
        EXPECT_EQ(KindOfFileName(QString::fromUtf8(c.name), c.grid), c.kind) << c.name << ' ' << c.grid;
}

}
