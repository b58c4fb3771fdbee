// The comparison report: the colour section against the documented example
// (with interface strings that read as their keys), the colour edge cases,
// the symbol comparison per type, and where the report goes.
#include <gtest/gtest.h>

#include <QFile>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "symbols/CompareSym.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"

using namespace CompareSym;

namespace {

// Every interface string reads "{key}" while it lives.
class KeysAsTexts {
public:
    // Expected reports can then be written with fixed keys and do not depend on the language in
    // use. Each text is saved before it is overwritten, at the same index as its key.
    KeysAsTexts()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i) {
            Saved.push_back(*Strings::LanguageKeys[i].Text);
            *Strings::LanguageKeys[i].Text = QLatin1Char('{') + QLatin1String(Strings::LanguageKeys[i].Key) + QLatin1Char('}');
        }
    }
    // The texts are shared by the whole program, so they are put back even when a test ends early
    // on a failed assertion.
    ~KeysAsTexts()
    {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Saved[size_t(i)];
    }
private:
    // Entry i belongs to LanguageKeys[i]; the destructor relies on that order.
    std::vector<QString> Saved;
};

// Opens two new map files, Map as the one being compared and Ref as the reference. Keys is
// declared first, so it is built before SetUp runs and destroyed after the other members, and the
// key texts hold for the whole test.
class Comparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        MapName = Folder.File(QStringLiteral("Forest.kmd"));
        RefName = Folder.File(QStringLiteral("Template.kmd"));
        // Each pair carries the address of the member pointer, so that OpenKmd can fill Map and
        // Ref in turn.
        for (auto [name, kmd] : {std::pair{MapName, &Map}, {RefName, &Ref}}) {
            ASSERT_TRUE(WriteNewMapFile(name, false));
            ASSERT_TRUE(OpenKmd(name, name, false, false, *kmd, true));
        }
        SetCurrentKmd(Map);
    }
    void TearDown() override
    {
        // The current map is cleared before the maps are released, so nothing is left pointing at
        // a released one.
        SetCurrentKmd(nullptr);
        ReleaseMap(Map);
        ReleaseMap(Ref);
    }
    // Runs the full comparison including the title lines. The file names are passed only because
    // they appear in the text; the data comes from the maps that are already open.
    QStringList Report(const TCompareOptions& o)
    {
        TCompareReport r(*Map, *Ref, o);
        r.Run(MapName, RefName);
        return r.compareList;
    }
    // The lines of the symbol section after its count lines.
    QStringList Symbols(const TCompareOptions& o)
    {
        // Runs the symbol comparison alone and skips its first six lines. When no symbol is
        // listed, the rest is empty, which the tests use as their sign for "not listed".
        TCompareReport r(*Map, *Ref, o);
        r.CompareSymbolSets();
        return r.compareList.mid(6);
    }
    // The record is edited first and then put straight into the symbol list. Nothing here looks
    // for a number already present, which lets a test add the same one twice.
    static void Add(TKmd* kmd, const QByteArray& bytes, const std::function<void(TBaseSym*)>& edit = {})
    {
        PBaseSym sm = SymTest::Make(bytes);
        if (edit)
            edit(sm);
        kmd->Symbols->SymList.Add(sm);
    }
    KeysAsTexts Keys;
    ZelkTest::TTempFolder Folder;
    QString MapName, RefName;
    TKmd* Map = nullptr;
    TKmd* Ref = nullptr;
};

TEST_F(Comparison, TheColourSectionReadsAsTheDocumentedExample)
{
    Map->ColorList.Add(QStringLiteral("Black\tn0\tc0\tm0\ty0\tk100\tsBlack\tp100"));
    Map->ColorList.Add(QStringLiteral("Brown\tn1\tc0\tm50\ty100\tk30"));
    Map->SpotColorList.Add(QStringLiteral("Black\tn1"));
    Ref->ColorList.Add(QStringLiteral("Black 100%\tn0\tc0\tm0\ty0\tk100\tsBlack\tp90"));
    Ref->ColorList.Add(QStringLiteral("Brown\tn1\tc0\tm50\ty100\tk30"));
    Ref->SpotColorList.Add(QStringLiteral("Black\tn1"));
    // Names are compared, so Black against Black 100% counts as a change. Brown is equal in both
    // maps and appears only because identical entries are listed too.
    TCompareOptions o;
    o.CompareColorNames = true;
    o.ListIdenticalSymbols = true;
    o.CompareSymbols = false;
    // The title gives the full paths, the count lines only the file names. A value of the
    // reference stands in square brackets after the map's own. The underline is as long as its
    // heading: 15 letters of the key, two braces and the colon make 18.
    const QStringList want = {
        QStringLiteral("{s_CompareSymbols}"),
        QStringLiteral("{s_CompareMap} '") + MapName + QLatin1Char('\''),
        QStringLiteral("{s_With} '") + RefName + QLatin1Char('\''),
        QString(),
        QStringLiteral("{s_CompareColors}:"),
        QString(18, QLatin1Char('=')),
        QStringLiteral("'Forest.kmd': 2 {s_Colors}"),
        QStringLiteral("'Template.kmd': 2 {s_Colors}"),
        QString(),
        QStringLiteral("0 Black <{s_Modified}>"),
        QStringLiteral("      {s_Name}: Black  [Black 100%]"),
        QStringLiteral("    {s_SpotColors}"),
        QStringLiteral("      Black: 100.0  [90.0]"),
        QStringLiteral("1 Brown <{s_NotModified}>"),
        QString(),
        QStringLiteral("{s_OrderOfColors}:"),
        QString(18, QLatin1Char('=')),
        QStringLiteral("{s_OrderOfColorsCorr}"),
    };
    EXPECT_EQ(Report(o), want);
}

TEST_F(Comparison, ColourEdgeCases)
{
    // Colours are paired by number, not by position: A is first here and second in the reference.
    // X and Gone each exist on one side only, and colour 3 has a blank name on both, once as a
    // space and once empty.
    Map->ColorList.Add(QStringLiteral("A\tn1\tc10"));
    Map->ColorList.Add(QStringLiteral("X\tn9"));
    Map->ColorList.Add(QStringLiteral("B\tn2\tsSpot\tp50"));
    Map->ColorList.Add(QStringLiteral(" \tn3"));
    Map->SpotColorList.Add(QStringLiteral("Spot"));
    Map->SpotColorList.Add(QStringLiteral("Extra"));
    Ref->ColorList.Add(QStringLiteral("B\tn2"));
    Ref->ColorList.Add(QStringLiteral("A renamed\tn1\tc10"));
    Ref->ColorList.Add(QStringLiteral("\tn3"));
    Ref->ColorList.Add(QStringLiteral("Gone\tn7"));
    Ref->SpotColorList.Add(QStringLiteral("Spot"));
    TCompareOptions o;
    o.CompareSymbols = false;
    QStringList lines = Report(o);
    // Without names compared, A counts as not modified and is not listed.
    EXPECT_FALSE(lines.contains(QStringLiteral("1 A <") + s_NotModified + QLatin1Char('>')));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("1 A <")));
    EXPECT_TRUE(lines.contains(QStringLiteral("9 X <") + s_Added + QLatin1Char('>')));
    // The reference has no separation for colour 2, which shows as a dash in the brackets.
    EXPECT_TRUE(lines.contains(QStringLiteral("      Spot: ") + FloatToFixedStr(50, 1) + QStringLiteral("  [-]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("7 Gone <") + s_Removed + QLatin1Char('>')));
    // The order line names the first pair that does not match: the map begins with A, the
    // reference with B. X and Gone have no partner and play no part in it.
    EXPECT_EQ(lines.last(), s_OrderOfColorsDiff + QStringLiteral(": A [B]"));
    // Two blank names compare equal even with names compared.
    o.CompareColorNames = true;
    lines = Report(o);
    EXPECT_TRUE(lines.contains(QStringLiteral("      ") + s_Name + QStringLiteral(": A  [A renamed]")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("3   <")));

    // An empty table on one side: the order is correct.
    Ref->ColorList.Clear();
    EXPECT_EQ(Report(o).last(), s_OrderOfColorsCorr);
}

// Each case puts one symbol with the same number into both maps, edits one or both, and compares
// the lines that come out. Settings that are switched off must not count, whatever values they
// hold.
TEST_F(Comparison, SymbolsAreComparedTypeByType)
{
    using SymTest::Make;
    // The a side goes into the map and the b side into the reference. The entry line itself is
    // left out of want because the loop checks it separately.
    struct Case {
        const char* what;
        QByteArray a, b;
        std::function<void(TBaseSym*)> editA, editB;
        QStringList want;   // the entry's lines after the entry line; empty: not listed
        bool listed = true;
    };
    auto text = [] { return SymTest::TextSymbol(104000, "Arial", 100, 1); };
    auto rect = [] { return SymTest::RectSymbol(107000, 1, 10); };
    // The plus sign turns each lambda into a plain function pointer. The edit functions below
    // capture these pointers by reference, so they must not be kept beyond this test.
    auto* T = +[](TBaseSym* s) { return static_cast<TTextSym*>(s); };
    auto* R = +[](TBaseSym* s) { return static_cast<TRectSym*>(s); };
    const QString six = QStringLiteral("      "), four = QStringLiteral("    ");
    // Weight is compared as bold or not, with bold starting above 550, so 551 equals 700 but not
    // 550. Where a percentage follows the arrow, it is the map's value over the reference's: a
    // character space of 50 against 40 gives 125 %. Lengths are in hundredths of a millimetre, so
    // a cell width of 100 reads as 1 mm, and font sizes are in tenths of a point, so 150 reads as
    // 15 pt.
    std::vector<Case> cases = {
        {"weight 551 against 700: both bold", text(), text(), [&](TBaseSym* s) { T(s)->Weight = 551; },
         [&](TBaseSym* s) { T(s)->Weight = 700; }, {}, false},
        {"weight 550 against 551", text(), text(), [&](TBaseSym* s) { T(s)->Weight = 550; },
         [&](TBaseSym* s) { T(s)->Weight = 551; },
         {four + s_General, six + s_Bold + QStringLiteral(": ") + YesNoText(false) + QStringLiteral("  [") + YesNoText(true) + ']'}},
        {"line below in other colours", text(), text(),
         [&](TBaseSym* s) { T(s)->LBOn = 1; T(s)->LBColor = 1; }, [&](TBaseSym* s) { T(s)->LBOn = 1; T(s)->LBColor = 2; },
         {four + s_LineBelow, six + s_LineColor + QStringLiteral(": Black  [Green]")}},
        {"no line below: its colours do not count", text(), text(), [&](TBaseSym* s) { T(s)->LBColor = 1; },
         [&](TBaseSym* s) { T(s)->LBColor = 2; }, {}, false},
        {"shadow against line framing", text(), text(), [&](TBaseSym* s) { T(s)->FrMode = 1; },
         [&](TBaseSym* s) { T(s)->FrMode = 2; },
         {four + s_Framing, six + s_Framing + QStringLiteral(": ") + s_Shadow + QStringLiteral("  [") + s_Line + ']'}},
        {"character space in percent", text(), text(), [&](TBaseSym* s) { T(s)->CharSpace = 50; },
         [&](TBaseSym* s) { T(s)->CharSpace = 40; },
         {four + s_Paragraph, six + s_CharSpace + QStringLiteral(": 50%  [40%]  -> 125%")}},
        {"no grid: cell widths do not count", rect(), rect(), [&](TBaseSym* s) { R(s)->CellWidth = 100; },
         [&](TBaseSym* s) { R(s)->CellWidth = 200; }, {}, false},
        {"grid on both: cell widths compared", rect(), rect(),
         [&](TBaseSym* s) { R(s)->GridFlags = 1; R(s)->CellWidth = 100; },
         [&](TBaseSym* s) { R(s)->GridFlags = 1; R(s)->CellWidth = 200; },
         {six + s_Grid + QStringLiteral(", ") + s_CellWidth + QStringLiteral(": ") + FloatToFixedStr(1, 2) + QStringLiteral("mm  [")
          + FloatToFixedStr(2, 2) + QStringLiteral("mm]  -> 50%")}},
        {"numbering size in points", rect(), rect(), [&](TBaseSym* s) { R(s)->GridFlags = 3; R(s)->FontSize = 150; },
         [&](TBaseSym* s) { R(s)->GridFlags = 3; R(s)->FontSize = 100; },
         {six + s_Grid + QStringLiteral(", ") + s_TextSize + QStringLiteral(": ") + FloatToFixedStr(15, 2)
          + QStringLiteral("pt  [") + FloatToFixedStr(10, 2) + QStringLiteral("pt]  -> 150%")}},
        {"dot flags alone", SymTest::PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}}),
         SymTest::PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}}), [](TBaseSym* s) { s->Bytes()[802] = 7; }, {}, {}, false},
        {"another element", SymTest::PointSymbol(101000, {{seDot, 1, 0, 50, {{0, 0}}}}),
         SymTest::PointSymbol(101000, {{seDot, 1, 0, 60, {{0, 0}}}}), {}, {}, {six + s_DifferentSymbol}},
        {"type change", SymTest::PointSymbol(101000, {}), SymTest::LineSymbol(101000, 1, 10), {}, {},
         {six + four + s_DiffObjectTyp + QStringLiteral(": ") + s_PointSymbol + ' ' + s_LineSymbol}},
        {"main symbol differs, corner equal",
         SymTest::LineSymbol(102000, 1, 10, {{{seDot, 1, 0, 50, {{0, 0}}}}, {}, {{seDot, 1, 0, 30, {{0, 0}}}}}),
         SymTest::LineSymbol(102000, 1, 10, {{{seDot, 1, 0, 50, {{0, 0}}}, {seDot, 1, 0, 50, {{1, 1}}}}, {}, {{seDot, 1, 0, 30, {{0, 0}}}}}),
         {}, {}, {four + s_CompareSymbols, six + s_DifferentSymbol}},
    };
    // Each side's colour number is looked up in its own table, which is why colour 1 against
    // colour 2 reads Black [Green] in the line below case.
    Map->ColorList.Add(QStringLiteral("Black\tn1"));
    Ref->ColorList.Add(QStringLiteral("Green\tn2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied, since a symbol left from the case before would add lines of its
        // own.
        Map->Symbols->SymList.Clear();
        Ref->Symbols->SymList.Clear();
        Add(Map, c.a, c.editA);
        Add(Ref, c.b, c.editB);
        const QStringList lines = Symbols({});
        if (!c.listed) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_FALSE(lines.isEmpty());
        // The entry line is only searched for its state, while the detail lines must match
        // exactly, in text, number and order.
        EXPECT_TRUE(lines[0].contains(QLatin1Char('<') + s_Modified + QLatin1Char('>'))) << lines[0].toStdString();
        EXPECT_EQ(lines.mid(1), c.want);
    }
}

// Symbol 101 stands twice in the reference, with widths 20 and 10. The first differs and gives an
// entry, the second is equal and adds nothing. With used symbols only, 105 is left out because no
// object draws with it, and 109, which only the reference has, is not listed either.
TEST_F(Comparison, ADuplicateNumberIsComparedWithBothAndUsedSymbolsOnlyCountsObjects)
{
    Add(Map, SymTest::LineSymbol(101000, 1, 10));
    Add(Map, SymTest::LineSymbol(105000, 1, 10));
    Add(Ref, SymTest::LineSymbol(101000, 1, 20));
    Add(Ref, SymTest::LineSymbol(101000, 1, 10));
    Add(Ref, SymTest::LineSymbol(109000, 1, 10));
    // This one object makes 101 a used symbol and is the 1 in the expected object total.
    LMain.Init(101000, otLine, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    ASSERT_TRUE(Map->AppendObject(0, 0, 1, false, false));
    TCompareOptions o;
    o.UsedSymbolsOnly = true;
    const QStringList lines = Symbols(o);
    // One entry, its section heading and the line width are all that may remain. The assertion
    // stops the test here because the checks below read these three lines by index.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("101.000  <") + s_Modified + QStringLiteral(">  ") + s_TotalObjects + QStringLiteral(": 1"));
    EXPECT_EQ(lines[1], QStringLiteral("    ") + s_MainLine);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("      ") + s_LineWidth));
}

TEST(ComparisonReport, GoesBesideTheMapOrIntoTheTemporaryFolder)
{
    // The report's file name contains an interface text, so the keys are fixed here too; this test
    // does not use the fixture that would do it.
    KeysAsTexts keys;
    EXPECT_EQ(ReportFileName(QStringLiteral("/maps/Forest.kmd")),
              QStringLiteral("/maps/Forest.") + s_CompareResultFileName + QStringLiteral(".txt"));
    // For a map inside the program's data folder the report goes to the temporary folder instead.
    // It keeps the map's base name, and in both places the ending is replaced by the report's own.
    const QString inProgram = Platform::ProgramDataFolder() + QStringLiteral("/Symbol/ISOM.kmd");
    EXPECT_EQ(ReportFileName(inProgram),
              Platform::TempFolder() + QStringLiteral("/ISOM.") + s_CompareResultFileName + QStringLiteral(".txt"));
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("r.txt"));
    ASSERT_TRUE(SaveReport({QStringLiteral("Höhe"), QString()}, name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, ö takes two bytes, and each line ends with
    // CR LF, so the empty second line is a bare line end. In C++ a hex escape runs on over
    // following hex digits; it stops here only because H and h are none.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFH\xC3\xB6he\r\n\r\n"));
    QString opened;
    // With the hook set, the file name is handed to the test. The lambda refers to a local
    // variable, so the hook has to be cleared before the test ends.
    OpenReportHook = [&](const QString& n) { opened = n; };
    OpenReport(name);
    OpenReportHook = nullptr;
    EXPECT_EQ(opened, name);
}

} // namespace
