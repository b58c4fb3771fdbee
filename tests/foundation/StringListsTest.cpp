/*
 * Checks the list types of StringLists against hand-written expectations: strings paired with
 * numbers, distinct numbers, lists sorted by key, and a string list that loads and saves text
 * files. Helpers build a numbered list, flatten one into plain strings, and move raw bytes to and
 * from disk, so that saved files are compared byte for byte. Bad indexes throw EStringListError,
 * except in MoveItemToTop, which like the file failures reports through a recorded message box.
 * The recorded boxes are shared between tests, so a test that counts them resets them first.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "languages/Strings.h"
#include "foundation/StringLists.h"
#include "support/TestSupport.h"

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so it cannot pass
// for a file that exists but holds nothing.
QByteArray StringListsReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The assertion leaves only this helper, and the calling test runs on. The QFile destructor closes
// the file on return, so the bytes are written out before the caller loads them.
void StringListsWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Numbers run from 1 in list order, so in ListOf({"A", "B", "C", "D"}) the string "D" has index 3
// but number 4.
TNumStringList ListOf(std::initializer_list<const char*> items) {
    TNumStringList list;
    int n = 1;
    for (const char* item : items)
        list.AddNum(QString::fromUtf8(item), n++);
    return list;
}

QStringList Texts(const TNumStringList& list) {
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.Strings(i);
    return texts;
}

}  // namespace

TEST(TNumStringList, NumbersTravelWithTheirStrings) {
    TNumStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.High(), -1);
    EXPECT_EQ(list.AddNum("a", 10), 0);
    EXPECT_EQ(list.AddNum("b", 20), 1);
    list.InsertNum(0, "z", 30);
    EXPECT_EQ(Texts(list), (QStringList{"z", "a", "b"}));
    EXPECT_EQ(list.GetNum(0), 30);
    // After the insert at 0 the order is z, a, b, so index 2 is "b" and its number changes from 20
    // to 21.
    list.SetNum(2, 21);
    QString found;
    EXPECT_TRUE(list.GetStringByNumber(21, found));
    EXPECT_EQ(found, QStringLiteral("b"));
    EXPECT_FALSE(list.GetStringByNumber(99, found));
    EXPECT_TRUE(list.IsNotEmpty());
    EXPECT_TRUE(list.InRange(2));
    EXPECT_FALSE(list.InRange(3));
    EXPECT_FALSE(list.InRange(-1));
    EXPECT_THROW(list.GetNum(3), EStringListError);
    EXPECT_THROW(list.InsertNum(5, "x", 0), EStringListError);
}

TEST(TNumStringList, SearchesCompareAsTheyShould) {
    // A tab starts each further field and its first character is the field's code: item 0 has
    // first field "A", n = "1" and c = "Red".
    const TNumStringList list = ListOf({"A\tn1\tcRed", "b", "Course 2\tcBlue"});
    EXPECT_EQ(list.IndexOfFirst("A"), 0);
    EXPECT_EQ(list.IndexOfFirst("a"), -1);      // first fields compare exactly
    EXPECT_FALSE(list.ItemExists("A"));         // whole strings only
    EXPECT_TRUE(list.ItemExists("B"));          // ignoring case
    EXPECT_EQ(list.IndexOf("a\tN1\tcred"), 0);
    EXPECT_TRUE(list.ParmeterStringExists("Blue", u'c'));
    EXPECT_FALSE(list.ParmeterStringExists("blue", u'c'));
    EXPECT_TRUE(list.ParmeterStringExists("", u'c'));   // "b" has no field c
    EXPECT_FALSE(ListOf({"x\tc1"}).ParmeterStringExists("", u'c'));
}

TEST(TNumStringList, MoveItemToTopKeepsTheOthersInOrder) {
    TNumStringList list = ListOf({"A", "B", "C", "D"});
    list.MoveItemToTop(0);
    EXPECT_EQ(Texts(list), (QStringList{"A", "B", "C", "D"}));
    list.MoveItemToTop(3);
    EXPECT_EQ(Texts(list), (QStringList{"D", "A", "B", "C"}));
    EXPECT_EQ(list.GetNum(0), 4);
    // Clears boxes left by earlier tests, so that the count of one below belongs to the bad index
    // 7 alone.
    ZelkTest::ResetBoxes();
    list.MoveItemToTop(7);
    EXPECT_EQ(Texts(list), (QStringList{"D", "A", "B", "C"}));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_InternalError + ": TNumStringList.MoveObjectToTop: 7");
}

TEST(TNumStringList, FieldSummaries) {
    // The leading blank of " A" is dropped, and the empty last item leaves no line break at the
    // end.
    EXPECT_EQ(FirstFieldsToText(ListOf({" A\tn1", "B", ""})), QStringLiteral("A\r\nB"));
    EXPECT_EQ(FirstFieldsToText(TNumStringList()), QString());
    // Items without the field or with an unreadable number are passed over. The maximum starts
    // from 0, so a list with only -5 and -2 gives 0.
    EXPECT_EQ(GetMaxIntField(ListOf({"a\tn3", "b\tn12", "c", "d\tnx", "e\tn-7"}), u'n'), 12);
    EXPECT_EQ(GetMaxIntField(ListOf({"a\tn-5", "b\tn-2"}), u'n'), 0);
}

TEST(TNumList, AddKeepsValuesDistinct) {
    TNumList list;
    EXPECT_EQ(list.Add(5), 0);
    EXPECT_EQ(list.Add(-3), 1);
    // Adding a value already present returns its existing index and leaves the count at 2.
    EXPECT_EQ(list.Add(5), 0);
    EXPECT_EQ(list.Count(), 2);
    list.SetVal(1, 9);
    EXPECT_EQ(list.GetVal(1), 9);
    EXPECT_THROW(list.GetVal(2), EStringListError);
}

TEST(TSortList, SortsBySignedKey) {
    TSortList list;
    // The two extreme keys lie 4000000000 apart, more than an int32_t holds, so a comparison by
    // subtraction would overflow and sort them wrongly.
    const int32_t keys[] = {2000000000, -2000000000, 7, 0, -1, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.AddItem(keys[i], i), i);
    list.SortBySortVal();
    const int32_t sorted[] = {-2000000000, -1, 0, 7, 7, 2000000000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetSortVal(i), sorted[i]);
    // Each value is the index at which its key was added: the smallest key came second (1), the
    // largest first (0).
    EXPECT_EQ(list.GetVal(0), 1);
    EXPECT_EQ(list.GetVal(5), 0);
    EXPECT_EQ(list.GetVal(3) + list.GetVal(4), 2 + 5);  // equal keys, either order
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStringListRecord, AddDeleteAndIndex) {
    TStringListRecord r;
    EXPECT_EQ(r.Add("a"), 0);
    EXPECT_EQ(r.Add("B"), 1);
    EXPECT_EQ(r.Add("c"), 2);
    // This lookup respects case, unlike TNumStringList::IndexOf, which finds "a\tN1\tcred" above.
    EXPECT_EQ(r.IndexOf("b"), -1);
    EXPECT_EQ(r.IndexOf("B"), 1);
    r.Delete(2);
    EXPECT_EQ(r.GetCount(), 2);
    r.SetItem(0, "x");
    EXPECT_EQ(r.GetItem(0), QStringLiteral("x"));
    // EXPECT_THROW checks only the type, so the message is compared in a catch block, and
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        r.Delete(-1);
        ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "TStringListRecord index out of bounds");
    }
    EXPECT_THROW(r.Delete(2), EStringListError);
    r.Clear();
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(TStringListRecord, LoadsByByteOrderMarkAndLineBreaks) {
    ZelkTest::TTempFolder temp;
    struct Case { const char* what; QByteArray bytes; QStringList lines; };
    // Without a mark the bytes are ANSI, so 0x80 is the euro sign. The UTF-16 arrays need explicit
    // lengths because their text contains zero bytes. A break at the very end opens no further
    // line, but the blank line before it counts.
    const Case cases[] = {
        {"ANSI, mixed breaks", QByteArray("caf\xE9\r\n\x80\nthree\rfour"), {"caf\u00E9", "\u20AC", "three", "four"}},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\r\n"), {"caf\u00E9", ""}},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE" "a\0\r\0\n\0\xAC\x20", 10), {"a", "\u20AC"}},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0a\0\n\0 ", 8), {"a", " "}},
        {"empty file", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = temp.File("list.txt");
        StringListsWriteBytes(path, c.bytes);
        TStringListRecord r;
        // An item present before loading shows that LoadFromFile appends and does not replace.
        r.Add("kept");
        r.LoadFromFile(path);
        EXPECT_EQ(QStringList(r.FItems), QStringList{"kept"} + c.lines);
    }
}

TEST(TStringListRecord, LoadFailureIsReportedAndAddsNothing) {
    ZelkTest::TTempFolder temp;
    ZelkTest::ResetBoxes();
    TStringListRecord r;
    r.LoadFromFile(temp.File("missing.txt"));
    EXPECT_EQ(r.GetCount(), 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(
        s_InternalError + ": TStringListRecord.LoadFromFile\r\n"));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("missing.txt"));

    // 0xC3 opens a two-byte UTF-8 sequence that "(" cannot complete. The good first line must not
    // be added either, and the box count rises to 2 because nothing resets it in between.
    StringListsWriteBytes(temp.File("bad.txt"), QByteArray("\xEF\xBB\xBF" "ok\r\n\xC3(", 9));
    r.LoadFromFile(temp.File("bad.txt"));
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
}

TEST(TStringListRecord, SavesEveryLineWithCrLfAndTheMark) {
    ZelkTest::TTempFolder temp;
    TStringListRecord r;
    r.Add("caf\u00E9");
    r.Add("");
    r.Add("\u20AC");
    struct Case { TEncoding encoding; QByteArray bytes; };
    // Each item is followed by CR LF, the last and the empty one included. The UTF-16 files have
    // 11 units of two bytes plus the mark, hence 24.
    const Case cases[] = {
        {TEncoding::ANSI, QByteArray("caf\xE9\r\n\r\n\x80\r\n")},
        {TEncoding::UTF8, QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\r\n\xE2\x82\xAC\r\n")},
        {TEncoding::Unicode, QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0\r\0\n\0\xAC\x20\r\0\n\0", 24)},
        {TEncoding::BigEndianUnicode, QByteArray("\xFE\xFF\0c\0a\0f\0\xE9\0\r\0\n\0\r\0\n\x20\xAC\0\r\0\n", 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.encoding));
        const QString path = temp.File("out.txt");
        r.SaveToFile(path, c.encoding);
        EXPECT_EQ(StringListsReadBytes(path), c.bytes);
        // Reading back must give three items again, so the final CR LF may not turn into a fourth,
        // empty one.
        TStringListRecord back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.FItems, r.FItems);
    }
    TStringListRecord empty;
    empty.SaveToFile(temp.File("empty.txt"), TEncoding::UTF8);
    EXPECT_EQ(StringListsReadBytes(temp.File("empty.txt")), QByteArray("\xEF\xBB\xBF"));
}

TEST(TStringListRecord, SaveFailureIsReported) {
    ZelkTest::TTempFolder temp;
    ZelkTest::ResetBoxes();
    TStringListRecord r;
    r.Add("x");
    r.SaveToFile(temp.File("no/such/folder/out.txt"), TEncoding::UTF8);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(
        s_InternalError + ": TStringListRecord.SaveToFile\r\n"));
}
