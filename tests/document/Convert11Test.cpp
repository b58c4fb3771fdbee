/*
 * Checks the conversion of versions 9 to 11, first the string functions of Convert11 alone, then
 * whole maps. The map tests describe a file in a TOldMapWriter, open it through the fixture and
 * look at the loaded TKmd: its objects, lists, notes and the message boxes shown on the way.
 * Strings of the old file name their object by number, so the order of w.Objects decides which
 * object a string ends up in.
 */
#include <gtest/gtest.h>

#include "course/Cs.h"
#include "document/Convert11.h"
#include "document/Convert11Symbols.h"
#include "document/OldMapTestSupport.h"
#include "foundation/StringX.h"
#include "print/Layout.h"

using namespace ZelkTest;

namespace {

class Convert11Test : public OldMapTest {};

// Makes n points, (2560, 2560), (5120, 3840), (7680, 5120) and so on. All are multiples of 256, so
// the low eight bits of each coordinate stay clear.
TOldObject Object(int32_t sym, uint8_t otp, int n, const QString& text = QString())
{
    TOldObject o;
    o.Sym = sym;
    o.Otp = otp;
    for (int i = 0; i < n; ++i)
        o.Coords.push_back({(i + 1) * 2560, (i + 2) * 1280});
    o.Text = text;
    return o;
}

}

// The digits behind the point are a number of their own and are filled with zeros from the left:
// 1.5 becomes 1.005, not 1.500. Without a point the whole text is filled, and three or more digits
// stay as they are, which makes a second conversion harmless.
TEST(Convert11Strings, ControlDescriptionNumbersGetThreeDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5", "1.005"}, {"2.12", "2.012"}, {"7", "007"}, {"12", "012"}, {"8.1", "8.001"},
        {"1.005", "1.005"}, {"1234", "1234"}, {".5", ".005"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Convert11::ThreeDecimals(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// The new first field is one digit chosen by the type in Y, followed by the last three characters
// of the code, filled with zeros. Thus 31 of type c gives 1 and 031, and 1234 of type p gives 5
// and 234. Since that can lose a character, the full code is kept in field a.
TEST(Convert11Strings, CourseSettingObjectsGetTheirSortKeyAndCode) {
    struct Case { const char* in; const char* first; const char* a; };
    const Case cases[] = {
        {"31\tYc\tb1.5", "1031", "31"},
        {"S1\tYs", "00S1", "S1"},
        {"F\tYf", "300F", "F"},
        {"1234\tYp", "5234", "1234"},
        {"x\tYz", "900x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QString s = Convert11::ConvertCsObjectString(QString::fromLatin1(c.in));
        EXPECT_EQ(GetFirstField(s), QString::fromLatin1(c.first));
        EXPECT_EQ(GetStrField(s, QLatin1Char('a')), QString::fromLatin1(c.a));
    }
    EXPECT_EQ(GetStrField(Convert11::ConvertCsObjectString(QStringLiteral("31\tYc\tb1.5")), QLatin1Char('b')),
              QStringLiteral("1.005"));
}

TEST(Convert11Strings, DisplayFieldVIsRaisedByTwelve) {
    EXPECT_EQ(GetIntField(Convert11::ConvertDisplayString(QStringLiteral("\tv100")), QLatin1Char('v'), 0), 112);
    // Without a v field the default width is entered and raised as well. A field left out would
    // read as the 0 passed to GetIntField and fail.
    EXPECT_EQ(GetIntField(Convert11::ConvertDisplayString(QStringLiteral("\tz1")), QLatin1Char('v'), 0),
              Convert11::DefaultScrollBarWidth + 119 + 12);
}

TEST_F(Convert11Test, Version11StringsFindTheirObjects) {
    TOldMapWriter w(11, 3);
    w.Objects = {Object(101000, 1, 1), Object(101000, 1, 1), Object(-2, 2, 3), Object(-2, 2, 3),
                 Object(-4, 4, 1, QStringLiteral("Legend")), Object(101000, 1, 1)};
    w.Objects[1].Height = 77 * 256;
    // Counts the type 28 strings from 0, so 1 picks "Times", the second of them, as the object
    // string of the legend.
    w.Objects[4].Byte38 = 1;
    // Each row is type, object number from 1 (0 for none) and text. The same type can go two ways:
    // a type 1 string with an object becomes that object's string, one without goes to the text
    // blocks.
    w.Strings = {
        {1, 1, QStringLiteral("31\tYc\tb1.5\tc12")},
        {1, 0, QStringLiteral("Text\tYt")},
        {7, 2, QStringLiteral("Course A\tx1")},
        {5, 3, QStringLiteral("key3\tdroads")},
        {5, 4, QStringLiteral("\tdroads")},
        {27, 5, QStringLiteral("layout\tr0")},
        {27, 6, QStringLiteral("stray\tr0")},
        {28, 0, QStringLiteral("Arial\ts12")},
        {28, 0, QStringLiteral("Times\ts10")},
        {11, 0, QStringLiteral(" first")},
        {11, 0, QStringLiteral("second")},
        {11, 0, QStringLiteral("third \t")},
        {1024, 0, QStringLiteral("\tv100")},
        {2, 0, QStringLiteral("Relay\tYo")},
        {1, 9, QStringLiteral("99\tYc")},   // no such object: dropped
    };
    TKmd* kmd = Open(w);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(kmd->Cs->IsCourseSetting);
    ASSERT_EQ(kmd->nIndex, 6u);

    // One object is reused for all reads, so GetObject has to replace every field. If it did not,
    // object 4 would still show the database string of object 3.
    TZelkObject o;
    ASSERT_TRUE(kmd->GetObject(1, o, true));
    EXPECT_EQ(o.ObjectStringType, ostCsObject);
    EXPECT_EQ(GetFirstField(o.ObjectString), QStringLiteral("1031"));
    EXPECT_EQ(GetStrField(o.ObjectString, QLatin1Char('b')), QStringLiteral("1.005"));
    EXPECT_EQ(GetStrField(o.ObjectString, QLatin1Char('c')), QStringLiteral("012"));
    EXPECT_NE(o.CreationDate1 | o.CreationDate2, 0);
    ASSERT_TRUE(kmd->GetObject(2, o, true));
    EXPECT_EQ(o.ObjectStringType, ostCsPreview);
    EXPECT_EQ(o.ObjectString, QStringLiteral("Course A\tx1"));
    EXPECT_EQ(o.Height, 77 * 256);
    ASSERT_TRUE(kmd->GetObject(3, o, true));
    EXPECT_EQ(o.DatabaseString, QStringLiteral("key3\tdroads"));
    ASSERT_TRUE(kmd->GetObject(4, o, true));
    // A database string with an empty key is not attached. It is the one string the damage report
    // counts.
    EXPECT_TRUE(o.DatabaseString.isEmpty());
    ASSERT_TRUE(kmd->GetObject(5, o, true));
    EXPECT_EQ(o.ObjectStringType, ostLayout);
    EXPECT_EQ(o.ObjectString, QStringLiteral("Times\ts10"));
    EXPECT_EQ(o.Text, QStringLiteral("Legend"));
    ASSERT_TRUE(kmd->GetObject(6, o, true));
    // The layout string naming object 6 is dropped, since that is an ordinary point object; the
    // layout list below therefore has one entry.
    EXPECT_TRUE(o.ObjectString.isEmpty());

    ASSERT_EQ(kmd->Cs->TextBlockList.Count(), 1);
    EXPECT_EQ(GetStrField(kmd->Cs->TextBlockList.Strings(0), QLatin1Char('a')), QStringLiteral("Text"));
    ASSERT_EQ(kmd->Layout->ObjectList.Count(), 1);
    EXPECT_EQ(kmd->Layout->ObjectList.Strings(0), QStringLiteral("layout\tr0"));
    // Each line of the notes loses its outer blanks and tabs, and CR LF stands only between lines,
    // not after the last.
    EXPECT_EQ(kmd->MapNotes, QStringLiteral("first\r\nsecond\r\nthird"));
    EXPECT_EQ(GetIntField(kmd->DisplayPar, QLatin1Char('v'), 0), 112);
    int warnings = 0;
    // The icon is a value within the bits 0xF0, not a single flag. MB_ICONWARNING is 0x30 and
    // shares bits with the error icon 0x10 and the question icon 0x20, so the whole group is
    // compared.
    for (const TShownBox& b : ShownBoxes())
        warnings += (b.Request.Style & 0xF0) == Platform::MB_ICONWARNING ? 1 : 0;
    EXPECT_EQ(warnings, 2);   // the relay courses, once, and the report
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 0 symbols 0 strings 1 blocks 0"));   // the empty database string
}

TEST_F(Convert11Test, ABetaFileOfVersion11IsRefusedAndSubversion6Read) {
    TOldMapWriter beta(11, 0, 0, 0);
    EXPECT_EQ(Open(beta, QStringLiteral("beta.kmd")), nullptr);
    EXPECT_EQ(BoxesWith(QStringLiteral("Beta")), 1);
    // Checked before the second file is opened, because a map that opens has a work file of its
    // own.
    EXPECT_TRUE(TempWorkFiles().isEmpty());
    TOldMapWriter six(11, 0, 6, 0);
    EXPECT_NE(Open(six, QStringLiteral("six.kmd")), nullptr);
}

TEST_F(Convert11Test, HeightsStayInVersion10AndTextsUseTheCodePage) {
    struct Case { int version; const char* codePage; int32_t height; const char* text; };
    const Case cases[] = {
        {10, "CP1252", 55 * 256, "Caf\xC3\xA9 \xC2\xB9"},     // é ¹
        {10, "CP1250", 55 * 256, "Caf\xC3\xA9 \xC4\x85"},     // é ą: the same bytes
        {9, "CP1252", 0, "Caf\xC3\xA9 \xC2\xB9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.codePage);
        // Set before the writer is filled, so that texts are written and read with the same code
        // page. The byte 0xB9 is ¹ in CP1252 and ą in CP1250, so reading with the wrong page shows
        // at once.
        ASSERT_TRUE(AnsiCodePage::SetCodePage(c.codePage));
        TOldMapWriter w(c.version);
        w.Objects = {Object(-2, 1, 1)};
        w.Objects[0].Height = 55 * 256;
        w.Strings = {{2, 0, QString::fromUtf8(c.text)}};
        w.Symbols = {PointSymbol(c.version, 101000, 1, QString::fromUtf8(c.text))};
        TKmd* kmd = Open(w, QStringLiteral("v%1%2.kmd").arg(c.version).arg(QLatin1String(c.codePage)));
        ASSERT_NE(kmd, nullptr);
        TZelkObject o;
        ASSERT_TRUE(kmd->GetObject(1, o, true));
        // Version 9 has no height: what its writer left there (0) is read.
        EXPECT_EQ(o.Height, c.version == 9 ? 0 : c.height);
        ASSERT_EQ(kmd->Cs->CourseList.Count(), 1);
        EXPECT_EQ(kmd->Cs->CourseList.Strings(0), QString::fromUtf8(c.text));
        ASSERT_EQ(kmd->Symbols->SymList.Count(), 1);
        EXPECT_EQ(kmd->Symbols->SymList.GetSym(0)->GetDescription(), QString::fromUtf8(c.text));
        ReleaseMap(kmd);
    }
}

TEST_F(Convert11Test, LongStringsOfVersion10AreTheirFirst960Bytes) {
    TOldMapWriter w(10);
    const QString longText(1000, QLatin1Char('x'));
    w.Strings = {{2, 0, longText}};
    // The text fills the record to its last byte and leaves no room for a closing zero, so the
    // reader has to stop at the record's length.
    EXPECT_EQ(w.StringRecord(longText).size(), 960);
    TKmd* kmd = Open(w);
    ASSERT_NE(kmd, nullptr);
    ASSERT_EQ(kmd->Cs->CourseList.Count(), 1);
    EXPECT_EQ(kmd->Cs->CourseList.Strings(0), longText.left(960));
}
