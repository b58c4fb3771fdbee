// Symbol status sets: the status list, applying it (the whole status byte,
// stored), saving under a name, and the XML exchange file both ways.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include "SymbolBuilder.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "symbols/SymbolStatusManager.h"
#include "symbols/Symbols.h"

using namespace SymTest;
using namespace SymbolStatusManager;

namespace {

// Puts point symbols 101.000, 102.000 and 103.000 at list indices 0 to 2 of a fake document and
// makes that document current, because the status calls take no document and work on the current
// one.
class StatusSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // AppendSymbol returns the number it stored. Asserting that it equals the wanted one keeps
        // the index-to-number mapping the tests rely on.
        for (int32_t n : {101000, 102000, 103000}) {
            PBaseSym sm = Make(PointSymbol(n, {}));
            ASSERT_EQ(Symbols::AppendSymbol(&Doc, sm), n);
        }
    }
    PBaseSym Sym(int i) { return Doc.Symbols.SymList.GetSym(i); }
    // The stored record's status byte, read back from the work file.
    uint8_t StoredStatus(int i) { return uint8_t(Doc.WorkFile.at(qsizetype(Sym(i)->FilePos) + 11)); }

    // Doc has to stay above Current: Current is built from it and is destroyed before it.
    FakeDocument Doc;
    CurrentDocument Current{Doc};
};

TEST_F(StatusSets, TheListHoldsEveryStatusAndApplyingItSetsTheWholeByte)
{
    Sym(1)->Status = 2 | 16;   // hidden and marked
    Sym(2)->Status = 1;
    // The mark bit is left out of the list: 2 | 16 is written as 2.
    EXPECT_EQ(SymbolListToString(), QStringLiteral("101000|0|102000|2|103000|1"));

    Sym(0)->Status = 16;   // marked only
    // 999000 belongs to no symbol here. Such an item is passed over, the rest is still applied and
    // the call succeeds.
    EXPECT_TRUE(StringToSymbolList(MakeSetString(QStringLiteral("Night"), QStringLiteral("101000|2|999000|1|103000|1"))));
    EXPECT_EQ(Sym(0)->Status, 2);    // the marked bit went with the change
    EXPECT_EQ(StoredStatus(0), 2);
    EXPECT_EQ(Sym(1)->Status, 2 | 16);   // not in the set
    EXPECT_EQ(Sym(2)->Status, 1);

    // An item that is no integer stops there; what came before stays.
    EXPECT_FALSE(StringToSymbolList(QStringLiteral("x\ts101000|0|102000|x|103000|3")));
    // 101000|0 came before the bad item, so this symbol went from 2 to 0. 103000|3 came after it,
    // so index 2 keeps its 1.
    EXPECT_EQ(Sym(0)->Status, 0);
    EXPECT_EQ(Sym(2)->Status, 1);
    // Boxes are reset only in SetUp, so this counts both calls: one box in all.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // An empty list gives the bare name, without a tab or an s field.
    EXPECT_EQ(MakeSetString(QStringLiteral("Empty"), QString()), QStringLiteral("Empty"));
}

TEST_F(StatusSets, SavingReplacesASetOfTheSameNameWhateverItsCase)
{
    // SaveSet takes the statuses as they are at the call: all 0 for Day, then 3 and later 1 for
    // the first symbol.
    SaveSet(QStringLiteral("Day"));
    Sym(0)->Status = 3;
    SaveSet(QStringLiteral("Night"));
    Sym(0)->Status = 1;
    SaveSet(QStringLiteral("DAY"));
    const TNumStringList& stored = Doc.Stored[StatusManagerRecType];
    ASSERT_EQ(stored.Count(), 2);
    // DAY took over the entry of Day at index 0, with its new spelling and statuses, instead of
    // being added behind Night.
    EXPECT_EQ(stored.Strings(0), QStringLiteral("DAY\ts101000|1|102000|0|103000|0"));
    EXPECT_EQ(stored.Strings(1), QStringLiteral("Night\ts101000|3|102000|0|103000|0"));
}

TEST_F(StatusSets, ExportedSetsAreValidXmlAndImportIntoAnotherMap)
{
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("sets.xml"));
    // The set names come from the first list; the first fields x and y of the parameter strings
    // are not used. 104000 has no status and is left out of the file.
    ASSERT_TRUE(ParameterStringToXml(name, {QStringLiteral("Day & <night>"), QStringLiteral("Two")},
                                     {QStringLiteral("x\ts101000|2|102000|1"), QStringLiteral("y\ts103000|3|104000")}));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ZelkScript>\r\n  <ZelkVersion>"));
    EXPECT_TRUE(bytes.contains("\r\n  <Symbol.SymbolStatusManager Name=\"Day &amp; &lt;night&gt;\">\r\n"
                               "    <Symbol.ChangeStatus>\r\n      <Number>101000</Number>\r\n      <Status>2</Status>\r\n"))
        << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("104000"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // An outside parser judges the file where xmllint is installed; elsewhere this part is passed
    // over and the test goes on.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), name});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // Another map with 101.000 and 103.000 only.
    FakeDocument other;
    for (int32_t n : {101000, 103000})
        ASSERT_EQ(Symbols::AppendSymbol(&other, Make(PointSymbol(n, {}))), n);
    // From here the calls act on the second map, although the fixture's document was made current
    // first.
    CurrentDocument current(other);
    EXPECT_EQ(ImportSets(name), 2);
    const TNumStringList& sets = other.Stored[StatusManagerRecType];
    ASSERT_EQ(sets.Count(), 2);
    // 102.000 does not exist in this map, yet the imported set keeps its pair. Numbers are matched
    // to symbols when a set is applied, not on import.
    EXPECT_EQ(sets.Strings(0), QStringLiteral("Day & <night>\ts101000|2|102000|1"));
    EXPECT_TRUE(StringToSymbolList(sets.Strings(1)));
    // Set Two holds 103000|3, and 103.000 is at index 1 in this map. Index 0 is not named in it
    // and stays 0.
    EXPECT_EQ(other.Symbols.SymList.GetSym(1)->Status, 3);
    EXPECT_EQ(other.Symbols.SymList.GetSym(0)->Status, 0);
}

TEST(StatusSetFiles, ReadingTakesPairsByExactNamesAndRefusesForeignFiles)
{
    ZelkTest::TTempFolder folder;
    // The first set has no name and becomes "Import". A pair counts under any element name and in
    // either order, but lower-case "number" is not taken for "Number". The second set has a number
    // without a status, so no set comes of it.
    const QByteArray body =
        "<ZelkScript><Symbol.SymbolStatusManager>"
        "<Symbol.ChangeStatus><Number>101000</Number><Status>1</Status></Symbol.ChangeStatus>"
        "<Anything><Status>2</Status><Number>102000</Number></Anything>"
        "<Symbol.ChangeStatus><number>103000</number><Status>1</Status></Symbol.ChangeStatus>"
        "</Symbol.SymbolStatusManager>"
        "<Symbol.SymbolStatusManager Name=\"Nothing\"><Symbol.ChangeStatus><Number>1</Number></Symbol.ChangeStatus>"
        "</Symbol.SymbolStatusManager></ZelkScript>";
    const QString want = QStringLiteral("Import\ts101000|1|102000|2");
    QByteArray utf16 = "\xFF\xFE";
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + QString::fromUtf8(body);
    // size() counts 16-bit units, hence the factor 2. The units are copied in the machine's own
    // byte order, which agrees with the FF FE mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    struct Case { const char* what; QByteArray bytes; QStringList sets; };
    // A foreign root or a document type gives no set at all, while a file that breaks off keeps
    // the pairs completed before the break.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body, {want}},
        {"UTF-16LE with mark", utf16, {want}},
        {"another root", "<Other>" + body + "</Other>", {}},
        {"a document type", "<!DOCTYPE ZelkScript [<!ENTITY a \"b\">]>" + body, {}},
        {"cut short", body.left(body.indexOf("<Anything>")), {QStringLiteral("Import\ts101000|1")}},
        {"not XML", "\x00\x01garbage", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = folder.File(QStringLiteral("in.xml"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out the buffered bytes before the reader opens the file by name.
        f.close();
        EXPECT_EQ(XmlToParameterString(name), c.sets);
    }
    EXPECT_TRUE(XmlToParameterString(folder.File(QStringLiteral("missing.xml"))).isEmpty());
}

} // namespace
