// Cross-reference tables in the symbol-number form: how lines split, the
// first type-fitting replacement, renumbering and deleting objects, and the
// encodings a table is read in.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <set>
#include <QProcess>
#include <QStandardPaths>

#include "document/Files.h"
#include "platform/PlatformFolders.h"
#include "symbols/SymbolSetConversion.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "symbols/CrtFile.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"

using namespace CrtFile;

namespace {

// Writes the bytes unchanged, without text mode, so line ends and encoding marks reach the reader
// as given. Truncating lets a test reuse a file name for other contents.
void Write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Fixture with a map of two line symbols, a point symbol and an area symbol, so that a replacement
// number can fit one object type and not another.
class CrtTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedAsk = AskCrtFileName();
        // The file-name hook is global. It is emptied here so that a test starts without one, and
        // TearDown puts the saved hook back.
        AskCrtFileName() = nullptr;
        const QString name = Folder.File(QStringLiteral("crt.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        ASSERT_NE(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::LineSymbol(101000, 1, 10))), 0);
        ASSERT_NE(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::LineSymbol(102000, 1, 10))), 0);
        ASSERT_NE(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::PointSymbol(103000, {}))), 0);
        ASSERT_NE(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::AreaSymbol(301000))), 0);
    }
    void TearDown() override
    {
        // The table is global and would otherwise carry its entries into the next test.
        CrtSymbolTable.clear();
        AskCrtFileName() = SavedAsk;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // A point object gets one vertex, other types two. The append adds at the end of the index, so
    // nIndex is the number of the new object.
    uint32_t Add(int32_t sym, uint8_t otp)
    {
        LMain.Init(sym, otp, 0, 0);
        LMain.AddPoint({0, 0});
        if (otp != otPoint)
            LMain.AddPoint({25600, 25600});
        EXPECT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        return Kmd->nIndex;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TAskFileName SavedAsk;
};

TEST_F(CrtTables, LinesSplitAtTheFirstBlankOrEarlierTab)
{
    struct Case { const char* what; const char* line; bool entry; int32_t oldNum; int32_t newNum; bool throws; };
    // Numbers are stored times 1000, so "101,5" becomes 101500. After a split at a tab, the rest
    // may still end at a blank ("102.000 x" gives 102000), but "102.000\tword" is not a number and
    // throws. A line without a separator is no error: it returns false.
    const Case cases[] = {
        {"one blank", "101.000 102.000", true, 101000, 102000, false},
        {"two tabs", "101.000\t\t102.000", true, 101000, 102000, false},
        {"a description after the new number", "  101.000 102.000 Contour  ", true, 101000, 102000, false},
        {"no symbol", "103.000 -1", true, 103000, -1, false},
        {"comma as decimal point", "101,5\t-1", true, 101500, -1, false},
        {"a tab before the blank", "101.000\t102.000 x", true, 101000, 102000, false},
        {"no separator", "101.000", false, 0, 0, false},
        {"tab and a trailing word", "101.000\t102.000\tword", false, 0, 0, true},
        {"no number", "abc 102.000", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCrtSymbol e;
        if (c.throws) {
            EXPECT_ANY_THROW(ParseCrtSymbolLine(QString::fromUtf8(c.line), e));
            continue;
        }
        EXPECT_EQ(ParseCrtSymbolLine(QString::fromUtf8(c.line), e), c.entry);
        // The entry is compared only when the line gave one.
        if (c.entry) {
            EXPECT_EQ(e, (TCrtSymbol{c.oldNum, c.newNum}));
        }
    }
}

TEST_F(CrtTables, AFaultyLineStopsTheReadWithTheEntriesBeforeIt)
{
    QString name = Folder.File(QStringLiteral("t.crt"));
    // The second line has no separator and is passed over silently. The third throws and ends the
    // read, so 103.000 never reaches the table.
    Write(name, "101.000 102.000\r\nignored\r\n101.000\t102.000\tword\r\n103.000 -1\r\n");
    EXPECT_FALSE(LoadCrtFile(name, true));
    EXPECT_EQ(CrtSymbolTable, (std::vector<TCrtSymbol>{{101000, 102000}}));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The message quotes the faulty line with its tabs, so that the user can find it in the file.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("'101.000\t102.000\tword'")))
        << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();

    // The dialog cancelled: the table stays.
    QString none;
    // With false as second argument the name is asked for through this hook, and its returning
    // false stands for a cancelled dialog.
    AskCrtFileName() = [](QString&) { return false; };
    EXPECT_FALSE(LoadCrtFile(none, false));
    EXPECT_EQ(CrtSymbolTable.size(), 1u);
    // The name was already preset to the folder of the map, with a trailing slash, and cancelling
    // leaves it so.
    EXPECT_EQ(none, QFileInfo(Kmd->FileName).path() + QLatin1Char('/'));
}

TEST_F(CrtTables, ObjectsTakeTheFirstFittingNumberAndThoseMappedToNoneAreDeleted)
{
    // Three objects share the old number 101000 but differ in type, so one table has to give them
    // different answers.
    const uint32_t line = Add(101000, otLine), area = Add(101000, otArea), point = Add(101000, otPoint),
                   gone = Add(103000, otPoint), other = Add(102000, otLine);
    QString name = Folder.File(QStringLiteral("t.kmdCrt"));
    // 999.000 is no symbol of the map: that line is passed over.
    Write(name, "101.000 999.000\n101.000 301.000\n101.000 102.000\n103.000 -1\n");
    ASSERT_TRUE(LoadCrtFile(name, true));
    // Three objects change. The line skips 999.000 (not in the map) and 301.000 (an area symbol)
    // and takes 102.000; the area takes 301.000; the object with 103.000 is deleted. The point
    // finds no fitting number and is not counted.
    EXPECT_EQ(ChangeSymbolNumberByObjects(), 3);
    auto symOf = [&](uint32_t l) {
        EXPECT_TRUE(Kmd->GetObject(l, LMain, false));
        return LMain.Sym;
    };
    EXPECT_EQ(symOf(line), 102000);
    EXPECT_EQ(symOf(area), 301000);
    EXPECT_EQ(symOf(point), 101000);
    // 102.000 occurs in the table only as a new number, so an object that already has it stays as
    // it is.
    EXPECT_EQ(symOf(other), 102000);
    EXPECT_FALSE(Kmd->GetObjectIndex(gone, false));
    int32_t n = 0;
    // An old number that the table does not list gives false.
    EXPECT_FALSE(GetNewSymbolNumber(555000, n, otLine));
}

TEST_F(CrtTables, TablesAreReadByTheirMarkElseInTheCodePage)
{
    const QString text = QStringLiteral("101.000 102.000 Höhe\n-1 Straße\n");
    QByteArray utf16 = "\xFF\xFE";
    // size() counts UTF-16 units of two bytes each, hence the factor 2.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    std::vector<std::pair<const char*, QByteArray>> files = {{"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
                                                             {"UTF-16LE with mark", utf16}};
    // An outside tool makes the code-page bytes, so the test does not check the program's decoder
    // against its own encoder. Without iconv the two marked files are still tested.
    const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
    if (!iconv.isEmpty()) {
        QProcess p;
        p.start(iconv, {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("CP1252")});
        p.write(text.toUtf8());
        // iconv reads its input to the end, so without closing the channel it would keep waiting
        // and waitForFinished would run out of time.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        files.emplace_back("CP1252 by iconv", p.readAllStandardOutput());
    }
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        QString name = Folder.File(QStringLiteral("enc.crt"));
        Write(name, bytes);
        // "Straße" is no new number: the read stops after the first line.
        EXPECT_FALSE(LoadCrtFile(name, true));
        EXPECT_EQ(CrtSymbolTable, (std::vector<TCrtSymbol>{{101000, 102000}}));
        // The same file read as layers: what follows the first blank is a name, not a number, so
        // the second line is valid here and both lines give an entry.
        ASSERT_TRUE(LoadCrtFileText(name));
        ASSERT_EQ(CrtLayerCount, 2);
        EXPECT_EQ(CrtLayerTable[0].Name, QStringLiteral("102.000 Höhe"));
        EXPECT_EQ(CrtLayerTable[1].Name, QStringLiteral("Straße"));
        EXPECT_EQ(CrtLayerTable[1].Sym, -1);
    }
    // TearDown does not empty the layer table, and GTEST_SKIP returns from the test, so the
    // clearing has to come before it.
    ClearCrtArray();
    if (iconv.isEmpty())
        GTEST_SKIP() << "no iconv for the code-page file";
}

TEST_F(CrtTables, LayerTablesAsTextAndTheSymbolOfAnImportedObject)
{
    const QString name = Folder.File(QStringLiteral("layers.crt"));
    // The line of blanks gives no entry, and a line without a separator becomes a layer with an
    // empty symbol. Only the first separator splits, so "Road, main" keeps its blank.
    Write(name, "101.000 Road, main\n  \nLonely\n-1\tContours\n");
    LoadCrt(name);
    ASSERT_EQ(CrtTable.size(), 3u);
    EXPECT_EQ(CrtTable[0].Symbol, QStringLiteral("101.000"));
    EXPECT_EQ(CrtTable[0].Layer, QStringLiteral("Road, main"));
    EXPECT_EQ(CrtTable[1].Symbol, QString());
    EXPECT_EQ(CrtTable[1].Layer, QStringLiteral("Lonely"));
    FindAddLayer2Crt(QStringLiteral(" New "));
    FindAddLayer2Crt(QStringLiteral("New"));
    FindAddLayer2Crt(QStringLiteral("   "));
    // Only one entry is added to the three: the name is trimmed, the second "New" is a duplicate,
    // and a name of blanks is ignored.
    ASSERT_EQ(CrtTable.size(), 4u);
    EXPECT_EQ(CrtTable[3].Symbol, QStringLiteral("0.0"));
    const QString written = SaveCrt(true);
    // The table is saved beside the map under the map's own name, with the ending kmdCrt.
    EXPECT_EQ(written, Folder.File(QStringLiteral("crt.kmdCrt")));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Written as UTF-8 with mark and CRLF; the tab has become a blank, and the empty symbol leaves
    // "Lonely" with a leading one. The literal is split after \xBF because a hex escape would
    // otherwise take in the digits of 101 too.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "101.000 Road, main\r\n Lonely\r\n-1 Contours\r\n0.0 New\r\n"));
    CrtTable.clear();

    // The layer form: names case-sensitive, a line object may become an area.
    Write(name, "301.000 Wood\n101.000 Road, main\n-1 Contours\n");
    QString file = name;
    ASSERT_TRUE(LoadCrtFileText(file));
    ASSERT_EQ(CrtLayerCount, 3);
    // Symbol 0 lets the checks below see whether a symbol was assigned: "wood" matches no name and
    // leaves it at 0.
    LMain.Init(0, otLine, 0, 0);
    SetObjectSymbolFromCrtLayer(QStringLiteral("wood"), otLine);
    EXPECT_EQ(LMain.Sym, 0);
    SetObjectSymbolFromCrtLayer(QStringLiteral("Wood"), otLine);
    EXPECT_EQ(LMain.Sym, 301000);
    // 301000 is an area symbol, so the object changes from line to area along with its symbol.
    EXPECT_EQ(LMain.Otp, otArea);
    LMain.Init(0, otPoint, 0, 0);
    SetObjectSymbolFromCrtLayer(QStringLiteral("Contours"), otPoint);
    // The layer is found, but its number -1 means no symbol, so the object keeps 0.
    EXPECT_EQ(LMain.Sym, 0);
    ClearCrtArray();
}

} // namespace

// A table that is not there is said plainly, with its name; the table is empty.
TEST_F(CrtTables, AMissingTableIsSaidPlainly)
{
    // Filled beforehand, so that the empty table afterwards proves the failed load cleared it. A
    // cancelled dialog, by contrast, keeps the old entries.
    CrtSymbolTable = {{101000, 102000}};
    QString name = Folder.File(QStringLiteral("absent.kmdCrt"));
    EXPECT_FALSE(LoadCrtFile(name, true));
    EXPECT_TRUE(CrtSymbolTable.empty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(QStringLiteral("absent.kmdCrt"))) << text.toStdString();
    // The internal name CrtFile must not show up in a text meant for the user.
    EXPECT_FALSE(text.contains(QStringLiteral("CrtFile"))) << text.toStdString();
}

// The tables shipped for symbol-set conversion lie in the folder the
// conversion lists, read whole, and carry the standards' renumbering.
TEST_F(CrtTables, TheShippedConversionTablesMapTheOlderEditions)
{
    struct Case { const char* table; std::vector<TCrtSymbol> some; };
    // A number can be both old and new: 208000 becomes 209000 while 209000 becomes 207000. An
    // object may therefore be mapped only once, as a second pass would take 208000 on to 207000.
    const Case cases[] = {
        {"ISOM 2000 to ISOM 2017.kmdCrt",
         {{101000, 101000}, {106000, 104000}, {109000, 107000}, {116000, 115000}, {203000, 202000}, {208000, 209000},
          {209000, 207000}, {211000, 213000}, {305000, 304000}, {310000, 308000}, {412000, 413000}, {415000, 412000},
          {521000, 521000}, {702000, 703000}, {706000, 706000}}},
        {"ISSOM 2007 to ISSprOM 2019.kmdCrt", {{106000, 104000}, {206000, 204000}, {532000, 532000}, {702000, 703000}}},
        {"ISSprOM 2019 to ISSprOM 2019.kmdCrt", {{101000, 101000}, {532000, 532000}, {703000, 703000}}},
        {"ISOM 2017 to ISOM 2017-2.kmdCrt", {{104000, 104000}, {106000, 106000}, {703000, 703000}}},
    };
    const QStringList listed = SymbolSetConversion::CrtFileNames(SymbolSetConversion::CrtFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString fileName = QString::fromLatin1(c.table);
        EXPECT_TRUE(listed.contains(fileName));
        QString name = SymbolSetConversion::CrtFolder() + fileName;
        // A faulty line would make this false, so true means the table was read to its end. Each
        // load replaces the entries of the table before.
        ASSERT_TRUE(LoadCrtFile(name, true));
        for (const TCrtSymbol& e : c.some)
            EXPECT_NE(std::find(CrtSymbolTable.begin(), CrtSymbolTable.end(), e), CrtSymbolTable.end())
                << e.OldNum << " -> " << e.NewNum;
        // Each old number once: the table gives one answer for it.
        std::set<int32_t> olds;
        for (const TCrtSymbol& e : CrtSymbolTable)
            EXPECT_TRUE(olds.insert(e.OldNum).second) << e.OldNum;
    }
    // No message may have appeared while the four tables were loading.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
