// The symbol-set workbook: its sheets, titles and cells, and the file read
// back with python3's zipfile and ElementTree.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/PlatformLocale.h"
#include "reports/ReportsFixture.h"
#include "reports/SymbolListReport.h"
#include "terrain/XlsxWorkbook.h"
#include "support/TestSupport.h"

using namespace ReportsTest;
using namespace SymbolListReport;

namespace {

// The cells hold numbers formatted with the program-wide settings. The decimal separator is fixed
// to a point for each test, so "0.35" is expected whatever the machine's locale, and the saved
// settings are put back afterwards.
class SymbolWorkbook : public ReportsMap {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, as it creates the map that AddSymbols fills.
        ReportsMap::SetUp();
        Saved = Platform::FormatSettings();
        Platform::FormatSettings().DecimalSeparator = u'.';
    }
    void TearDown() override
    {
        Platform::FormatSettings() = Saved;
        ReportsMap::TearDown();
    }
    // Adds one line, text, multi-text and point symbol; fields that are not set here show up in
    // the sheets as defaults.
    void AddSymbols()
    {
        auto* line = Symbol<TLineSym>(stLineSym, 201000, {1});
        line->SetDescription(QStringLiteral("Path"));
        line->LineColor = 1;
        // Lengths are in hundredths of the unit shown: 35 reads "0.35" in the sheet, and the tab
        // at 1000 reads "10.00".
        line->LineWidth = 35;
        // The value combines two things that the sheet shows apart: 3 = 1 + 2, where bit 2 marks
        // the pointed end and the remaining 1 is the style.
        line->LineStyle = 3;
        line->MinSym = 0;
        auto* text = Symbol<TTextSym>(stTextSym, 401000, {1});
        text->nTabs = 3;
        text->Tabs[0] = 1000;
        text->Tabs[1] = 2500;
        text->Tabs[2] = 4000;
        Symbol(stMultiTextSym, 501000, {1});
        // A single circle element: colour 1, line width 35, diameter 500 and one point at the
        // origin, so that its whole text can be compared.
        CsTest::AddSymbolTo(Kmd, stPointSym, 101000, 0, 0,
                            {{seCircle, 1, 35, 500, ZelkTest::Hundredths({{0, 0}})}});
    }
    Platform::TFormatSettings Saved;
};

TEST_F(SymbolWorkbook, SheetsAndCells)
{
    AddSymbols();
    const std::vector<TSymbolSheet> sheets = SymbolSheets(*Kmd);
    // All six sheets are there although the map has no area, linetext or rectangle symbol.
    ASSERT_EQ(sheets.size(), 6u);
    QStringList names;
    for (const TSymbolSheet& s : sheets)
        names << s.Name;
    EXPECT_EQ(names, (QStringList{"Point Symbols", "Line Symbols", "Area Symbols", "Text Symbols", "Linetext Symbols",
                                  "Rectangle Symbols"}));
    EXPECT_EQ(sheets[1].Titles.size(), 42);
    EXPECT_EQ(sheets[2].Titles.size(), 22);
    EXPECT_EQ(sheets[3].Titles.size(), 33);
    ASSERT_EQ(sheets[1].Rows.size(), 1u);
    const QStringList& line = sheets[1].Rows[0];
    // A row has as many cells as the sheet has titles, which keeps values under their headings.
    ASSERT_EQ(line.size(), 42);
    EXPECT_EQ(line[0], "201.000");
    EXPECT_EQ(line[2], "1(Black)");
    EXPECT_EQ(line[3], "0.35");
    EXPECT_EQ(line[4], "1");    // LineStyle 3 without its pointed-end bit
    EXPECT_EQ(line[7], "1");    // PointedEnd
    EXPECT_EQ(line[10], "1");   // GapSymbol: MinSym + 1
    // Eleven cells from index 14 on that AddSymbols never filled: unset values come out as "0" or
    // as empty text, but none is left out, or the later cells would shift.
    EXPECT_EQ(line.mid(14, 11), (QStringList{"0", "", "", "0", "", "0", "", "0", "", "0", ""}));
    // The multi-text symbol is on no sheet.
    ASSERT_EQ(sheets[3].Rows.size(), 1u);
    // The number of tabs, followed by their positions in one cell, joined by a bar.
    EXPECT_EQ(sheets[3].Rows[0][15], "3");
    EXPECT_EQ(sheets[3].Rows[0][16], "10.00|25.00|40.00");
    ASSERT_EQ(sheets[0].Rows.size(), 1u);
    // An element is written as one text: its kind, colour with name, sizes, point count and then
    // the points.
    EXPECT_EQ(sheets[0].Rows[0][3], "Circle, Color:1(Black), LineWidth:0.35, Diameter:5.00, nPoly:1, PolyData: X0:0.00(0),Y0:0.00(0)");
    // The separator is read at each call, so a second run over the same map gives commas. TearDown
    // restores the setting.
    Platform::FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(SymbolSheets(*Kmd)[3].Rows[0][16], "10,00|25,00|40,00");
}

TEST_F(SymbolWorkbook, FileReadsBack)
{
    AddSymbols();
    const QString chosen = Folder.File(QStringLiteral("set.xls"));
    // The chosen name ends in .xls, but the workbook goes to the same name with .xlsx and nothing
    // is written under the chosen one.
    ASSERT_TRUE(CommandFile(chosen, false));
    const QString file = Folder.File(QStringLiteral("set.xlsx"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(chosen));
    QProcess p;
    // The script follows the indirections of the format: A1's style index leads to a cellXfs
    // entry, its fontId to the font, and there the b element means bold. Cell texts are indexes
    // into the shared strings. A cell or column list that is absent prints as an empty value.
    p.start(QStandardPaths::findExecutable(QStringLiteral("python3")), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
book = ET.fromstring(z.read('xl/workbook.xml'))
print('sheets:' + ','.join(s.get('name') for s in book.find('m:sheets', ns)))
styles = ET.fromstring(z.read('xl/styles.xml'))
fonts = styles.find('m:fonts', ns)
xfs = styles.find('m:cellXfs', ns)
shared = [si.find('m:t', ns).text or '' for si in ET.fromstring(z.read('xl/sharedStrings.xml'))]
for n in (1, 2):
    sheet = ET.fromstring(z.read('xl/worksheets/sheet%d.xml' % n))
    a1 = sheet.find('.//m:c[@r="A1"]', ns)
    font = fonts[int(xfs[int(a1.get('s', 0))].get('fontId'))]
    print('A1 bold:%s' % (font.find('m:b', ns) is not None))
    cols = sheet.find('m:cols', ns)
    print('widths:' + ','.join(c.get('width') for c in cols) if cols is not None else 'widths:')
    c = sheet.find('.//m:c[@r="E2"]', ns)
    print('E2:' + (shared[int(c.find('m:v', ns).text)] if c is not None else ''))
)"),
                                                                       file});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    // The point sheet has four columns with set widths, so E2 does not exist there. The line sheet
    // sets no widths, and its E2 is the fifth cell of the first symbol, the line style 1.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"sheets:Point Symbols,Line Symbols,Area Symbols,Text Symbols,Linetext Symbols,Rectangle Symbols",
                           "A1 bold:True", "widths:8.7109375,36.7109375,36.7109375,120.7109375", "E2:",
                           "A1 bold:True", "widths:", "E2:1"}))
        << p.readAllStandardError().toStdString();
}

// A point symbol whose element text is far beyond what a cell holds: the
// workbook is still written, and the cell is cut at the limit and marked.
TEST_F(SymbolWorkbook, LongElementTextIsCutInItsCell)
{
    // 3600 points in rows of 200, thus 18 rows, each coordinate a multiple of 25600.
    std::vector<TPoint> points;
    for (int i = 0; i < 3600; ++i)
        points.push_back(TPoint{(i % 200) * 25600, (i / 200) * 25600});
    CsTest::AddSymbolTo(Kmd, stPointSym, 102000, 0, 0, {{seLine, 1, 20, 0, points}});
    const std::vector<TSymbolSheet> sheets = SymbolSheets(*Kmd);
    ASSERT_EQ(sheets[0].Rows.size(), 1u);
    // SymbolSheets returns the uncut text; it is shortened when the file is written. Its length is
    // needed below for the mark.
    const qsizetype full = sheets[0].Rows[0][3].size();
    ASSERT_GE(full, 100000);

    ASSERT_TRUE(CommandFile(Folder.File(QStringLiteral("long.xlsx")), false));
    QProcess p;
    // Row 1 holds the titles, so D2 is the first symbol's fourth cell, the one measured above. The
    // script prints its length, its first 6 and its last 40 characters, one per line.
    p.start(QStandardPaths::findExecutable(QStringLiteral("python3")), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = [si.find('m:t', ns).text or '' for si in ET.fromstring(z.read('xl/sharedStrings.xml'))]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
t = shared[int(sheet.find('.//m:c[@r="D2"]', ns).find('m:v', ns).text)]
print(len(t))
print(t[:6])
print(t[-40:])
)"),
                                                                       Folder.File(QStringLiteral("long.xlsx"))});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 3) << p.readAllStandardError().toStdString();
    // The mark is part of the limit: text and mark together fill the cell exactly. Python's len
    // agrees with QString's size here because the text is plain ASCII.
    EXPECT_EQ(out[0].toInt(), Xlsx::MaxCellCharacters);
    EXPECT_EQ(out[1], "Line, ");
    // The mark gives the full length before the cut, so a reader can see how much is gone.
    EXPECT_TRUE(out[2].endsWith(QStringLiteral("[cut: %1 characters in all]").arg(full))) << out[2].toStdString();
}

TEST(XlsxCellText, StaysWithinTheLimit)
{
    struct Case { const char* what; QString text; qsizetype size; bool marked; };
    // QString counts UTF-16 code units, so this one character has size 2.
    const QString pair = QString::fromUtf8("\xF0\x9F\x97\xBA");   // one character of two code units
    // A text exactly at the limit stays unmarked, and one unit more brings the cut and the mark.
    // In the last case the leading "a" moves the pairs by one, so the cut would fall between the
    // halves of a pair. The first half is then dropped as well, which leaves the cell one unit
    // below the limit.
    const Case cases[] = {
        {"short", QStringLiteral("abc"), 3, false},
        {"at the limit", QString(Xlsx::MaxCellCharacters, u'x'), Xlsx::MaxCellCharacters, false},
        {"one over", QString(Xlsx::MaxCellCharacters + 1, u'x'), Xlsx::MaxCellCharacters, true},
        {"pair at the cut", u'a' + pair.repeated(Xlsx::MaxCellCharacters), Xlsx::MaxCellCharacters - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cell = Xlsx::CellText(c.text);
        EXPECT_EQ(cell.size(), c.size);
        EXPECT_EQ(cell.endsWith(u']'), c.marked);
        // The test for an empty text comes first because back() must not be called on one.
        EXPECT_FALSE(cell.isEmpty() || cell.back().isHighSurrogate());
    }
}

}
