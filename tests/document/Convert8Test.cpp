/*
 * Checks how map files of versions 6, 7 and 8 are turned into the current form, from single
 * numbers and strings up to whole files. The plain tests call Convert8 and Convert8Symbols
 * directly with values and hand-built symbol records. The fixture tests fill a TOldMapWriter8,
 * have it written to a file, open that through OpenKmd and compare the objects, symbols and
 * strings of the resulting TKmd. Some of them cut, damage or mislabel the file and look at the
 * message boxes and the damage report instead. Boxes, long-work hooks and the abort flag live
 * outside the fixture, so loops that open several maps release each one before the next and reset
 * the boxes where they count them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QProcess>

#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Convert8.h"
#include "document/Convert8Symbols.h"
#include "document/LongWork.h"
#include "document/OldMapTestSupport.h"
#include "document/OldMapWriter8.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// Adds to OldMapTest what the conversion tests share: a refusal text of their own, opening a map
// straight from a writer, and reading the strings of one record type back as a list. Whatever
// SetUp or a test changes in global state has to be put back in TearDown, because the next test
// runs in the same process.
class Convert8Test : public OldMapTest {
protected:
    void SetUp() override
    {
        OldMapTest::SetUp();
        // Interface texts are not loaded in the tests: the refusal gets its own.
        SavedRefusal = s_ZelkCannotOpenThisZelkXFile;
        // The semicolon stands where the version number goes: a refusal for version 8 would read
        // "ZELK 8 file", and that is the text RefusedFilesSayWhichAndLeaveNoWorkFile makes sure is
        // not shown.
        s_ZelkCannotOpenThisZelkXFile = QStringLiteral("This version cannot open this ZELK ; file.");
    }
    void TearDown() override
    {
        s_ZelkCannotOpenThisZelkXFile = SavedRefusal;
        // Tests put lambdas here that refer to their own local variables. Those variables are gone
        // once the test body has ended, so the hooks must be emptied before any long work runs
        // again.
        LongWork::Hooks() = LongWork::THooks{};
        // EscapeKeepsTheObjectsConvertedSoFar sets this flag; left on, it would carry the abort
        // over into the next test.
        UserAbort = false;
        OldMapTest::TearDown();
    }
    // Holds the global refusal text from SetUp to TearDown, so that tests outside this fixture
    // find it unchanged.
    QString SavedRefusal;

    // Writes the map under the given name, opens it and makes it the current one. The result is
    // null when OpenKmd refuses the file, so callers assert on it before they use it. The map
    // stays open on return; a test that opens another one calls ReleaseMap first.
    TKmd* Open8(TOldMapWriter8& writer, const QString& name = QStringLiteral("old8.kmd"))
    {
        const QString file = Folder.File(name);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
        // pointer result does not allow. The same holds for the other helpers here that return
        // something.
        EXPECT_TRUE(writer.WriteTo(file));
        TKmd* kmd = nullptr;
        if (!OpenKmd(file, file, false, false, kmd, true))
            return nullptr;
        SetCurrentKmd(kmd);
        return kmd;
    }

    // The texts of the boxes shown, for failure messages.
    static std::string Boxes()
    {
        QStringList texts;
        for (const TShownBox& b : ShownBoxes())
            texts << b.Request.Text;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    // Returns the texts of one record type in the order in which the map lists them. The result is
    // empty when the map has none, so tests use it both to compare texts and to show that a type
    // is gone. Reading a single text with value(0) gives an empty string for a missing one, and
    // the comparison then fails without a crash.
    static QStringList Strings(TKmd* kmd, int recType)
    {
        TNumStringList list;
        EXPECT_TRUE(kmd->LoadPStringList(list, recType));
        QStringList r;
        for (int i = 0; i < list.Count(); ++i)
            r << list.Strings(i);
        return r;
    }
};

// Builds an object with n points on a slanting line: for n = 2 they are (2560, 5120) and (5120,
// 7680). The factor 2560 is 10 * 256, so the low eight bits of each coordinate are zero and a test
// can put flag bits there with a plain OR.
TObject8 Object8(int16_t sym, uint8_t otp, int n)
{
    TObject8 o;
    o.Sym = sym;
    o.Otp = otp;
    for (int i = 0; i < n; ++i)
        o.Coords.push_back({(i + 1) * 2560, (i + 2) * 2560});
    return o;
}

// An old point symbol with one dot, size 360 (elements from old offset 352).
QByteArray OldPointSymbol(int16_t oldNumber)
{
    // 376 bytes are the 352 before the elements plus 24 for one element. The DataSize of 3 counts
    // units of 8 bytes, so 3 * 8 = 24; if the element grows, both numbers have to change together.
    // Part takes an offset of the current record and gives the place in the old one: the 800 used
    // for the dot is the old 352.
    TOldSymbol8 s(1, oldNumber, 376);
    s.Put16(TOldSymbol8::Part(796), 3);   // DataSize
    s.Put16(TOldSymbol8::Part(800), 4);   // dot
    s.Put16(TOldSymbol8::Part(804), 1);   // colour
    s.Put16(TOldSymbol8::Part(808), 100);
    s.Put16(TOldSymbol8::Part(810), 1);
    return s.B;
}

// An old text symbol of the current size, with its character set.
TOldSymbol8 OldTextSymbol(int16_t oldNumber, uint8_t charset)
{
    // The 588 bytes reach past the framing fields, which FramedTextsOfVersions6And7 fills up to
    // the current offset 1026. The font name "Arial" and the size 80 matter there too: the name is
    // compared with the framing font, and the size gives the new framing width.
    TOldSymbol8 s(4, oldNumber, 588);
    s.PutShortString(TOldSymbol8::Part(796), "Arial");
    s.Put16(TOldSymbol8::Part(830), 80);   // font size
    s.Put8(TOldSymbol8::Part(835), charset);
    return s;
}

// Finds a symbol by its number in the current numbering, so an old 8151 has to be looked up as
// 815001 or as whatever it was renumbered to. Null means that no symbol has the number.
const TBaseSym* SymbolOf(TKmd* kmd, int32_t number)
{
    for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i)
        if (kmd->Symbols->SymList.GetSym(i)->SymNum == number)
            return kmd->Symbols->SymList.GetSym(i);
    return nullptr;
}

}

// The last digit of an old number is the part after the point, which now has three digits: 1011 is
// 101 and 1, so 101 * 1000 + 1 = 101001. Division and remainder both cut towards zero, which keeps
// -2 as it is and makes -15 into -1 * 1000 - 5 = -1005. The largest 16-bit number, 32767, gives
// 3276007 and so needs the 32-bit result. Course-setting renumbering works on these new numbers,
// not on the old ones, and passes through those it does not know, such as 815005.
TEST(Convert8Numbers, OldSymbolNumbersAndCourseSettingRenumbering) {
    const std::pair<int16_t, int32_t> numbers[] = {
        {1011, 101001}, {8151, 815001}, {10, 1000}, {7, 7}, {-2, -2}, {-15, -1005}, {32767, 3276007},
    };
    for (const auto& [old, current] : numbers)
        EXPECT_EQ(Convert8::OldSymbolNumber(old), current) << old;
    const std::pair<int32_t, int32_t> renumbered[] = {
        {815001, 14002}, {830000, 703000}, {801000, 16001}, {831000, 704000}, {826000, 17007}, {815000, 15002},
        {815005, 815005}, {101001, 101001},
    };
    for (const auto& [old, current] : renumbered)
        EXPECT_EQ(Convert8::RenumberOldCsSymbol(old), current) << old;
}

// The old first field moves to a, and the first field becomes a key for sorting: "31" gives 1031,
// "S" gives 000S and "T" gives 700T. In b the last digit becomes three digits, so 123 is 12 and 3
// and reads 12.003, while 5 has nothing before its last digit and reads 005 without a point. The
// type in Y stays except for t, which becomes u. A string without b gets none.
TEST(Convert8Strings, CourseSettingObjectsGetPointsSortKeysAndThreeDecimals) {
    struct Case { const char* in; const char* first; const char* a; const char* b; const char* y; };
    const Case cases[] = {
        {"31\tYc\tb31", "1031", "31", "3.001", "c"},
        {"31\tYc\tb123", "1031", "31", "12.003", "c"},
        {"S\tYs\tb5", "000S", "S", "005", "s"},
        {"T\tYt", "700T", "T", "", "u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QString s = Convert8::ConvertOldCsObjectString(QString::fromLatin1(c.in));
        EXPECT_EQ(GetFirstField(s), QString::fromLatin1(c.first));
        EXPECT_EQ(GetStrField(s, QLatin1Char('a')), QString::fromLatin1(c.a));
        EXPECT_EQ(GetStrField(s, QLatin1Char('b')), QString::fromLatin1(c.b));
        EXPECT_EQ(GetStrField(s, QLatin1Char('Y')), QString::fromLatin1(c.y));
    }
}

TEST(Convert8Strings, BackgroundMapsAndDatabaseDatasets) {
    const QStringList separations = {QStringLiteral("Blue"), QStringLiteral("Brown")};
    // The lengths and scales are hundredths in the old string: x1234 becomes 12.34, y-50 becomes
    // -0.5 and u200 becomes 2. The angle moves from a to b without a change of value. The v that
    // is missing here still comes out as 0.01. The number in p counts from 0, so p1 picks the
    // second separation, Brown.
    QString s = Convert8::ConvertOldBackgroundMapString(QStringLiteral("map.bmp\ta45\tp1\tx1234\ty-50\tu200"), separations);
    EXPECT_EQ(GetStrField(s, QLatin1Char('b')), QStringLiteral("45.00000000"));
    EXPECT_EQ(GetStrField(s, QLatin1Char('p')), QStringLiteral("Brown"));
    EXPECT_EQ(GetStrField(s, QLatin1Char('x')), QStringLiteral("12.340000"));
    EXPECT_EQ(GetStrField(s, QLatin1Char('y')), QStringLiteral("-0.500000"));
    EXPECT_EQ(GetStrField(s, QLatin1Char('u')), QStringLiteral("2.0000000000"));
    EXPECT_EQ(GetStrField(s, QLatin1Char('v')), QStringLiteral("0.0100000000"));
    // With two separations 2 is just past the end, -1 is before the start, and the empty text has
    // no p at all. In each case the field must come out empty; using the number as an index
    // unchecked would read outside the list.
    for (const char* p : {"\tp2", "\tp-1", ""}) {
        s = Convert8::ConvertOldBackgroundMapString(QStringLiteral("map.bmp") + QLatin1String(p), separations);
        EXPECT_TRUE(GetStrField(s, QLatin1Char('p')).isEmpty()) << p;
    }

    struct Case { const char* in; const char* e; };
    // Without a folder in e the table is looked for beside the map, hence the /maps/ passed in. A
    // folder gets the dataset name and .dbf, joined with the separator it already uses. The dot in
    // Data.v1 belongs to a folder in the middle of the path and must not pass for a file
    // extension. A value that already names a .dbf file is kept, and so is the bare word "roads".
    const Case cases[] = {
        {"Roads", "/maps/Roads.dbf"},
        {"Roads\te", "/maps/Roads.dbf"},
        {"Roads\teC:\\Data", "C:\\Data\\Roads.dbf"},
        {"Roads\teC:\\Data.v1\\Tables", "C:\\Data.v1\\Tables\\Roads.dbf"},
        {"Roads\te/data/tables", "/data/tables/Roads.dbf"},
        {"Roads\teC:\\Data\\roads.dbf", "C:\\Data\\roads.dbf"},
        {"Roads\teroads", "roads"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStrField(Convert8::ConvertOldDatabaseDatasetString(QString::fromLatin1(c.in), QStringLiteral("/maps/")),
                              QLatin1Char('e')),
                  QString::fromLatin1(c.e))
            << c.in;
}

TEST_F(Convert8Test, ColoursAndSpotColoursBecomeTheirStrings) {
    TOldMapWriter8 w(8);
    TColor8 black;
    black.Number = 3;
    // Colour parts are stored in half percents: 200 is 100.0, 101 is 50.5, and the 150 of the
    // separation below is 75.0. The odd value 101 is there to catch a division that drops the
    // half.
    black.Black = 200;
    black.Name = "Black";
    black.Shares = {200};
    TColor8 unnamed;
    unnamed.Number = 4;
    unnamed.Cyan = 101;
    unnamed.Overprint = true;
    // A name of nothing but spaces counts as missing and is replaced by NO COLOR NAME.
    unnamed.Name = "   ";
    // A share of 201 lies above the full 200 and produces no s and p fields, unlike the 200 of the
    // first colour, which produces sSpot and p100.0.
    unnamed.Shares = {201};
    w.Colors = {black, unnamed};
    TSeparation8 spot;
    spot.Name = "Spot";
    spot.Magenta = 150;
    spot.Frequency = 60;
    // The screen angle is in tenths of a degree, so 450 becomes a45.0, while the frequency of 60
    // is taken over as it is.
    spot.Angle = 450;
    w.Separations = {spot};
    TKmd* kmd = Open8(w);
    ASSERT_NE(kmd, nullptr);
    const QStringList colors = Strings(kmd, 9);
    ASSERT_EQ(colors.size(), 2);
    EXPECT_EQ(colors[0], QStringLiteral("Black\tn3\tc0.0\tm0.0\ty0.0\tk100.0\to0\tsSpot\tp100.0"));
    EXPECT_EQ(colors[1], QStringLiteral("NO COLOR NAME\tn4\tc50.5\tm0.0\ty0.0\tk0.0\to1"));
    EXPECT_EQ(Strings(kmd, 10), QStringList{QStringLiteral("Spot\tv1\tn0\tc0.0\tm75.0\ty0.0\tk0.0\tf60\ta45.0")});
    EXPECT_EQ(kmd->ColorList.Count(), 2);
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(Convert8Test, SymbolNumbersAreRenumberedOnlyInCourseSettingFilesOfVersion8) {
    struct Case { int version; uint8_t fileType; int32_t symbol; bool courseSetting; };
    // File types 1 and 3 of version 8 both open as course setting, but the symbols change their
    // numbers in type 3 alone. Version 7 with type 3 gets neither. The type is therefore not
    // enough to decide on renumbering; the version has to be looked at with it.
    const Case cases[] = {
        {8, 3, 14002, true},
        {8, 1, 815001, true},
        {7, 3, 815001, false},
        {8, 0, 815001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.fileType);
        TOldMapWriter8 w(c.version, c.fileType);
        w.Symbols = {OldPointSymbol(8151), OldPointSymbol(8300)};
        w.Objects = {Object8(8151, 1, 1)};
        TKmd* kmd = Open8(w, QStringLiteral("r%1_%2.kmd").arg(c.version).arg(c.fileType));
        ASSERT_NE(kmd, nullptr);
        EXPECT_EQ(kmd->Cs->IsCourseSetting, c.courseSetting);
        EXPECT_NE(SymbolOf(kmd, c.symbol), nullptr);
        // The second symbol shows that the whole table is treated alike: old 8300 becomes 830000,
        // and where 815001 turned into 14002 it must be 703000.
        EXPECT_NE(SymbolOf(kmd, c.symbol == 14002 ? 703000 : 830000), nullptr);
        TZelkObject o;
        ASSERT_TRUE(kmd->GetObject(1, o, true));
        // The object has to follow its symbol. Had only one of the two been renumbered, the object
        // would point to a symbol that does not exist.
        EXPECT_EQ(o.Sym, c.symbol);
        ReleaseMap(kmd);
    }
}

TEST_F(Convert8Test, ObjectsTheirTypesAnglesFlagsAndLengths) {
    TOldMapWriter8 w(8);
    std::vector<TObject8> objects;
    TObject8 point = Object8(1010, 1, 1);
    // The low bits of a coordinate are flags, and those without a meaning today must be dropped.
    // In x, 0x1C is 16 + 8 + 4 and only 4 stays; in y, 0x21 is 32 + 1 and only 1 stays. The line
    // below shows that 8 survives in y, where 0x19 becomes 9, but not in x, where 0x0C becomes 4.
    point.Coords[0] = {2560 | 0x1C, 2560 | 0x21};
    // Angles are tenths of a degree and are brought into one full turn of 3600: -2000 + 3600 =
    // 1600, and the 3700 of the area further down becomes 100. The 1800 of the line is already in
    // range and stays.
    point.Ang = -2000;
    objects.push_back(point);
    TObject8 line = Object8(-2, 2, 3);
    line.Coords[1] = {5120 | 0x0C, 5120 | 0x19};
    line.Coords[2] = {7680 | 0x04, 7680 | 0x08};
    line.Ang = 1800;
    line.Text8 = "along";
    objects.push_back(line);
    TObject8 rectangle = Object8(-2, 5, 4);
    objects.push_back(rectangle);
    TObject8 formatted = Object8(-4, 5, 4);
    // The text mixes letters that no single Windows code page for western or central Europe holds
    // together with a guess, so it is given in 16-bit form and must come back unchanged. The line
    // above has an 8-bit text instead.
    formatted.Text16 = QStringLiteral("Gr\u00FC\u00DFe \u0141\u00F3d\u017A");
    objects.push_back(formatted);
    TObject8 area = Object8(-2, 3, 6);
    area.Coords[3] = {10240 | 0x1C, 12800 | 0x23};
    area.Ang = 3700;
    objects.push_back(area);
    objects.push_back(Object8(-2, 2, 2));
    objects.back().EntrySym = 0;             // no object
    objects.push_back(Object8(-2, 2, 2));
    objects.back().Len = 1;                  // more items than reserved
    objects.push_back(Object8(-2, 2, 2));
    objects.back().Coords.clear();           // no coordinates
    w.Objects = objects;
    TKmd* kmd = Open8(w);
    ASSERT_NE(kmd, nullptr);
    // Eight objects are written and the last three are dropped, each for the reason noted beside
    // it. They are left out without an error box, as the check at the end shows.
    ASSERT_EQ(kmd->nIndex, 5u);
    TZelkObject o;
    ASSERT_TRUE(kmd->GetObject(1, o, true));
    EXPECT_EQ(o.Otp, otPoint);
    EXPECT_EQ(o.Sym, 101000);
    EXPECT_EQ(o.Ang, 1600);
    EXPECT_EQ(o.Poly[0].x, 2560 | 4);
    EXPECT_EQ(o.Poly[0].y, 2560 | 1);
    ASSERT_TRUE(kmd->GetObject(2, o, true));
    EXPECT_EQ(o.Otp, otLineText);
    EXPECT_EQ(o.Ang, 1800);
    EXPECT_EQ(o.Text, QStringLiteral("along"));
    EXPECT_EQ(o.Poly[1].x, 5120 | 4);
    EXPECT_EQ(o.Poly[1].y, 5120 | 9);
    EXPECT_EQ(o.Poly[2].x, 7680 | 4);
    EXPECT_EQ(o.Poly[2].y, 7680 | 8);
    ASSERT_TRUE(kmd->GetObject(3, o, true));
    EXPECT_EQ(o.Otp, otRectangle);
    ASSERT_TRUE(kmd->GetObject(4, o, true));
    EXPECT_EQ(o.Otp, otFormattedText);
    EXPECT_EQ(o.Text, QStringLiteral("Gr\u00FC\u00DFe \u0141\u00F3d\u017A"));
    ASSERT_TRUE(kmd->GetObject(5, o, true));
    EXPECT_EQ(o.Ang, 100);
    EXPECT_EQ(o.Poly[3].x, 10240 | 4);
    EXPECT_EQ(o.Poly[3].y, 12800 | 3);
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(Convert8Test, LengthsOfVersions6And7MayCountBytes) {
    struct Case { int version; int32_t len; int items; uint32_t objects; };
    // In versions 6 and 7 a Len of 72 is enough for five items but 71 is not, and that object is
    // dropped. A Len of 30 with 30 items is read as a number of items, since as bytes it could not
    // hold them. In version 8 a Len of 72 is simply more than the five items need.
    const Case cases[] = {
        {6, 72, 5, 1}, {7, 72, 5, 1}, {6, 30, 30, 1}, {8, 72, 5, 1}, {7, 71, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.len);
        TOldMapWriter8 w(c.version);
        w.Objects = {Object8(-2, 2, c.items)};
        w.Objects[0].Len = c.len;
        // A second object that is always good shows that reading goes on after a dropped one. When
        // the first is dropped, this one becomes object 1, which is why two items are expected in
        // that case.
        w.Objects.push_back(Object8(-2, 2, 2));
        w.Strings = {{2, 0, QByteArray(1000, 'x')}};   // so that a long Len stays inside the file
        TKmd* kmd = Open8(w, QStringLiteral("len%1_%2.kmd").arg(c.version).arg(c.len));
        ASSERT_NE(kmd, nullptr);
        ASSERT_EQ(kmd->nIndex, c.objects + 1);
        TZelkObject o;
        ASSERT_TRUE(kmd->GetObject(1, o, true));
        EXPECT_EQ(o.nItem, uint32_t(c.objects ? c.items : 2));
        ReleaseMap(kmd);
    }
}

TEST_F(Convert8Test, StringsFindTheirObjectsAndSettingsAreConverted) {
    TOldMapWriter8 w(8, 3);
    // Dropping the third object moves the later ones up: old 1, 2, 4 and 5 become 1, 2, 3 and 4.
    // The strings below name objects by their old numbers, so the conversion needs the new number
    // of every object before it can attach them.
    w.Objects = {Object8(1010, 1, 1), Object8(1010, 1, 1), Object8(1010, 1, 1), Object8(1010, 1, 1),
                 Object8(-2, 2, 2)};
    w.Objects[2].Coords.clear();   // skipped: the strings of object 3 stay unmatched
    w.Objects[4].ImpLayer = "Roads";
    w.Separations = {TSeparation8{"Blue", 200, 0, 0, 0, 0, 0}};
    // Each entry is a record type, an old object number and the text; 0 means that the string
    // belongs to no object. Types 1, 5 and 7 end up inside their objects and must no longer be in
    // the string list afterwards, while type 27 stays in the list with a translated number.
    w.Strings = {
        {1, 1, "31\tYc\tb31"},
        {7, 2, "Course A\tx1"},
        {5, 4, "\tdroads"},
        {5, 2, "key2\tdroads"},
        {27, 4, "layout\tr0"},
        {27, 3, "stray\tr0"},
        {8, 0, "map.bmp\ta45\tp0\tx100"},
        {4, 0, "Roads\te"},
        {1031, 0, "\tb1"},
        {1030, 0, "\tq7"},
    };
    // The length 15 covers the 14 characters and the zero that ends the literal. The notes end at
    // that first zero, so "after" must not appear in the result. The byte E9 is an 8-bit é and has
    // to arrive as a Unicode character.
    w.Notes = QByteArray("Line one\r\nCaf\xE9", 15) + QByteArray(5, '\0') + "after";
    TBytes8& u = w.Setup;
    // Positions in the setup are whole numbers with 25600 to one unit of the new strings: 25600 *
    // 10 becomes 10.000000, and the 12800 at 884 becomes 0.500000. The doubles are taken over
    // without this division.
    u.Put32(0, 25600 * 10);
    u.Put32(4, -25600 * 5);
    u.PutDouble(8, 15000);
    u.PutDouble(24, 10000);
    u.PutDouble(32, 600000.5);
    u.PutDouble(40, 200000.25);
    u.PutDouble(48, 1.5);
    u.PutDouble(56, 0.75);
    u.Put32(864, 25600);
    u.Put32(876, 25600 * 2);
    u.Put16(880, 1);
    u.Put16(882, 3);
    u.Put16(884, 12800);
    u.PutDouble(888, 2.5);
    u.Put16(896, 4);
    u.Put16(898, 5);
    u.PutDouble(924, 8);
    // Each zoom entry takes 16 bytes, a double for the zoom and two whole numbers for x and y. The
    // first starts at 932 and the second at 948; their number is kept at 1076.
    u.PutDouble(932, 2);
    u.Put32(940, 25600);
    u.Put32(944, 0);
    u.PutDouble(948, 4);
    u.Put32(956, 0);
    u.Put32(960, 25600 * 3);
    u.Put32(1076, 2);
    u.Put16(1080, 1);
    u.Put16(1338, 1);
    TKmd* kmd = Open8(w);
    ASSERT_NE(kmd, nullptr) << Boxes();
    ASSERT_EQ(kmd->nIndex, 4u);

    TZelkObject o;
    ASSERT_TRUE(kmd->GetObject(1, o, true));
    EXPECT_EQ(o.ObjectStringType, ostCsObject);
    EXPECT_EQ(GetFirstField(o.ObjectString), QStringLiteral("1031"));
    EXPECT_EQ(GetStrField(o.ObjectString, QLatin1Char('a')), QStringLiteral("31"));
    EXPECT_EQ(GetStrField(o.ObjectString, QLatin1Char('b')), QStringLiteral("3.001"));
    EXPECT_EQ(kmd->Entry(1)->ViewType, 1);
    ASSERT_TRUE(kmd->GetObject(2, o, true));
    EXPECT_EQ(o.ObjectStringType, ostCsPreview);
    EXPECT_EQ(o.ObjectString, QStringLiteral("Course A\tx1"));
    EXPECT_EQ(o.DatabaseString, QStringLiteral("key2\tdroads"));
    ASSERT_TRUE(kmd->GetObject(3, o, true));   // old object 4
    EXPECT_TRUE(o.DatabaseString.isEmpty());
    ASSERT_TRUE(kmd->GetObject(4, o, true));
    EXPECT_GT(kmd->Entry(4)->ImpLayer, 0);
    ASSERT_EQ(kmd->ImpLayerList.Count(), 1);
    EXPECT_EQ(GetFirstField(kmd->ImpLayerList.Strings(0)), QStringLiteral("Roads"));
    EXPECT_TRUE(Strings(kmd, 1).isEmpty());
    EXPECT_TRUE(Strings(kmd, 5).isEmpty());
    EXPECT_TRUE(Strings(kmd, 7).isEmpty());

    // Strings of objects name the objects' new numbers; those of a skipped one none.
    std::vector<uint32_t> layout;
    for (int32_t n = 0; n < kmd->NumberOfStringEntries(); ++n)
        if (kmd->StringEntry(n)->RecType == 27)
            layout.push_back(kmd->StringEntry(n)->ObjIndex);
    // Old object 4 is now 3. Old object 3 was dropped, so its string stays in the list with 0;
    // keeping the old 3 would tie it to the wrong object.
    EXPECT_EQ(layout, (std::vector<uint32_t>{3, 0}));

    const QString background = Strings(kmd, 8).value(0);
    EXPECT_EQ(GetStrField(background, QLatin1Char('b')), QStringLiteral("45.00000000"));
    EXPECT_EQ(GetStrField(background, QLatin1Char('p')), QStringLiteral("Blue"));
    EXPECT_EQ(GetStrField(background, QLatin1Char('x')), QStringLiteral("1.000000"));
    EXPECT_EQ(GetStrField(Strings(kmd, 4).value(0), QLatin1Char('e')), Folder.Path() + QStringLiteral("/Roads.dbf"));
    // The a1 is added to the existing string of type 1031. It becomes a0 as soon as the map has a
    // class, which the next test shows.
    EXPECT_EQ(GetStrField(Strings(kmd, 1031).value(0), QLatin1Char('a')), QStringLiteral("1"));
    EXPECT_EQ(Strings(kmd, 1061), QStringList{QString::fromUtf8("Line one\r\nCaf\u00E9")});

    const QString view = Strings(kmd, 1030).value(0);
    // The old string of type 1030 already holds q7. The fields taken from the setup are added to
    // it, so a conversion that wrote a fresh string would lose q.
    EXPECT_EQ(GetStrField(view, QLatin1Char('q')), QStringLiteral("7"));
    EXPECT_EQ(GetStrField(view, QLatin1Char('x')), QStringLiteral("10.000000"));
    EXPECT_EQ(GetStrField(view, QLatin1Char('y')), QStringLiteral("-5.000000"));
    EXPECT_EQ(GetStrField(view, QLatin1Char('z')), QStringLiteral("8.000000"));
    EXPECT_EQ(GetStrField(view, QLatin1Char('h')), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(view, QLatin1Char('d')), QStringLiteral("0"));
    const QString print = Strings(kmd, 1026).value(0);
    const std::pair<char, const char*> printFields[] = {
        {'a', "2.50"}, {'L', "1.000000"}, {'B', "0.000000"}, {'T', "2.000000"}, {'x', "0.500000"},
        {'g', "1"},    {'d', "3"},        {'i', "4"},        {'w', "5"},
    };
    for (const auto& [code, value] : printFields)
        EXPECT_EQ(GetStrField(print, QLatin1Char(code)), QString::fromLatin1(value)) << code;
    const QStringList zooms = Strings(kmd, 12);
    ASSERT_EQ(zooms.size(), 2);   // the last entry first
    EXPECT_EQ(zooms[0], QStringLiteral("\tx0.000000\ty3.000000\tz4.000000"));
    EXPECT_EQ(zooms[1], QStringLiteral("\tx1.000000\ty0.000000\tz2.000000"));
    EXPECT_EQ(Strings(kmd, 1039).value(0),
              QStringLiteral("\tm10000.00\tg15000.00\tr1\tx600000.50\ty200000.25\ta1.500000\td0.75"));
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 0 symbols 0 strings 1 blocks 0"));   // the empty database string
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(Convert8Test, ClassesTurnTheCourseSettingOptionOffAndAShortSetupGivesZeros) {
    {
        TOldMapWriter8 full(8, 3);
        // One string of type 3 is all it takes to turn the a field of type 1031 from 1 to 0;
        // compare the map of the test above, which has none.
        full.Strings = {{3, 0, "Class A"}, {1031, 0, "\tb1"}};
        full.Setup.Put32(864, 25600);
        full.Setup.Put32(1076, 1);
        full.Setup.PutDouble(932, 3);
        TKmd* kmd = Open8(full, QStringLiteral("full.kmd"));
        ASSERT_NE(kmd, nullptr);
        EXPECT_EQ(GetStrField(Strings(kmd, 1031).value(0), QLatin1Char('a')), QStringLiteral("0"));
        EXPECT_EQ(Strings(kmd, 12).size(), 1);
        ReleaseMap(kmd);
    }
    TOldMapWriter8 shortSetup(8);
    // Fields past the end of a short setup count as zero. The number of zooms at 1076 is then 0,
    // so no zoom string is made, and L reads 0.000000 despite the 25600 put at 864.
    shortSetup.SetupSize = 400;
    shortSetup.Setup.Put32(864, 25600);   // beyond the 400 bytes: not read
    shortSetup.Setup.Put32(1076, 5);
    TKmd* kmd = Open8(shortSetup, QStringLiteral("short.kmd"));
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(Strings(kmd, 12).isEmpty());
    EXPECT_EQ(GetStrField(Strings(kmd, 1026).value(0), QLatin1Char('L')), QStringLiteral("0.000000"));
}

TEST_F(Convert8Test, RefusedFilesSayWhichAndLeaveNoWorkFile) {
    struct Case { const char* what; std::function<void(TOldMapWriter8&)> damage; };
    // These damages hit counts and positions that everything after them depends on, so the map is
    // refused instead of opened in part. For the zooms, the room from 932 to the count at 1076 is
    // 144 bytes, or nine entries of 16, and a count of 10 would run into the count itself.
    const Case cases[] = {
        {"colours", [](TOldMapWriter8& w) { w.ColorCount = 257; }},
        {"separations", [](TOldMapWriter8& w) { w.SeparationCount = 33; }},
        {"negative colours", [](TOldMapWriter8& w) { w.ColorCount = -2; }},
        {"zooms", [](TOldMapWriter8& w) { w.Setup.Put32(1076, 10); }},
        {"setup position", [](TOldMapWriter8& w) { w.SetupPosition = -5; }},
        {"setup outside", [](TOldMapWriter8& w) { w.SetupPosition = 1 << 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        TOldMapWriter8 w(8);
        w.Objects = {Object8(-2, 2, 2)};
        c.damage(w);
        const QString name = QStringLiteral("refused.kmd");
        EXPECT_EQ(Open8(w, name), nullptr);
        const std::vector<QString> errors = ErrorBoxes();
        ASSERT_EQ(errors.size(), 1u) << Boxes();
        // A file of a version we read is damaged, not too old or too new.
        EXPECT_TRUE(errors[0].contains(QStringLiteral("The map file is damaged: its "))) << Boxes();
        EXPECT_FALSE(errors[0].contains(QStringLiteral("ZELK 8 file"))) << Boxes();
        EXPECT_TRUE(errors[0].contains(name));
        // A refusal comes after the work on the file has begun, so whatever was made for it has to
        // be removed on this path too.
        EXPECT_TRUE(TempWorkFiles().isEmpty());
    }
    // Cut at each tenth: opened with a report of what was lost, or refused
    // as damaged; never refused for its version.
    TOldMapWriter8 w(8);
    for (int k = 0; k < 50; ++k)
        w.Objects.push_back(Object8(-2, 2, 3));
    const QString whole = Folder.File(QStringLiteral("whole.kmd"));
    ASSERT_TRUE(w.WriteTo(whole));
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (int tenth = 1; tenth <= 9; ++tenth) {
        SCOPED_TRACE(tenth);
        ResetBoxes();
        const QString cut = Folder.File(QStringLiteral("cut%1.kmd").arg(tenth));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The cut is by share of the whole file, so the early ones may fall into the header or the
        // tables before the objects. That is why both outcomes are allowed here, each with its own
        // checks.
        out.write(bytes.left(bytes.size() * tenth / 10));
        out.close();
        TKmd* kmd = nullptr;
        const bool opened = OpenKmd(cut, cut, false, false, kmd, true);
        // The conversion's own notice aside, one message at most: the damage.
        const std::vector<QString> errors = ErrorBoxes();
        ASSERT_LE(errors.size(), 1u) << Boxes();
        if (!opened) {
            ASSERT_EQ(errors.size(), 1u) << Boxes();
            EXPECT_TRUE(errors[0].contains(QStringLiteral("damaged"))) << Boxes();
            EXPECT_TRUE(errors[0].contains(cut)) << Boxes();
        } else {
            ReleaseMap(kmd);
        }
    }
}

// Objects come in blocks of 256, so 300 of them take two blocks and the progress total is 512, not
// 300. The abort is asked for once, after the first block: 256 objects are kept, progress was
// reported 256 times, and the last 44 are never read. The progress window must still be closed,
// and one box names the step that was broken off.
TEST_F(Convert8Test, EscapeKeepsTheObjectsConvertedSoFar) {
    TOldMapWriter8 w(8);
    for (int i = 0; i < 300; ++i)
        w.Objects.push_back(Object8(-2, 2, 2));
    int polls = 0;
    LongWork::Hooks().TestAbort = [&] {
        ++polls;
        UserAbort = true;
    };
    int shown = 0, progressed = 0, closed = 0;
    LongWork::Hooks().ShowProgress = [&](const QString&, const QString&, int total, int, bool) {
        ++shown;
        EXPECT_EQ(total, 512);
    };
    LongWork::Hooks().Progress = [&](int, int) { ++progressed; };
    LongWork::Hooks().CloseProgress = [&] { ++closed; };
    TKmd* kmd = Open8(w);
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(kmd->nIndex, 256u);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(progressed, 256);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(BoxesWith(QStringLiteral("Convert8.OpenZelk6_7_8File.ReadObjects")), 1);
}

namespace {

// What the iconv program makes of the bytes.
QString Iconv(const char* codePage, const QByteArray& bytes)
{
    // An independent program supplies the expected text, so the test does not compare the
    // conversion with itself. If iconv cannot be started the result is empty, and the size check
    // in the caller then fails.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QString::fromLatin1(codePage), QStringLiteral("-t"), QStringLiteral("UTF-8")});
    if (!iconv.waitForStarted(ZelkTest::WaitMs))
        return {};
    iconv.write(bytes);
    // Closing the input tells iconv that no more bytes follow. Without it iconv would go on
    // waiting, and waitForFinished would run into its time limit.
    iconv.closeWriteChannel();
    iconv.waitForFinished(ZelkTest::WaitMs);
    return QString::fromUtf8(iconv.readAllStandardOutput());
}

}

TEST_F(Convert8Test, TextsAreReadInTheCodePageOfTheirSymbolsCharacterSet) {
    QByteArray bytes;
    // Taking 0xC0 to 0xD1 and 0xE0 to 0xFE gives 49 bytes that are letters in all four code pages.
    // The gap leaves out 0xD2, and the end leaves out 0xFF: code page 1253 has no character for
    // either, and iconv would stop there.
    for (int b = 0xC0; b <= 0xD1; ++b)
        bytes += char(b);
    for (int b = 0xE0; b <= 0xFE; ++b)
        bytes += char(b);
    struct Case { uint8_t charset; const char* codePage; };
    const Case cases[] = {{238, "CP1250"}, {204, "CP1251"}, {161, "CP1253"}, {0, "CP1252"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const QString expected = Iconv(c.codePage, bytes);
        // Each byte must give exactly one character. This catches a missing iconv or a byte it
        // could not convert before the real comparison starts.
        ASSERT_EQ(expected.size(), bytes.size());
        TOldMapWriter8 w(8);
        w.Symbols = {OldTextSymbol(1010, c.charset).B};
        w.Objects = {Object8(1010, 4, 1), Object8(1020, 4, 1)};
        w.Objects[0].Text8 = bytes;
        w.Objects[1].Text8 = bytes;   // no such symbol: the code-page setting
        TKmd* kmd = Open8(w, QStringLiteral("cs%1.kmd").arg(c.charset));
        ASSERT_NE(kmd, nullptr);
        TZelkObject o;
        ASSERT_TRUE(kmd->GetObject(1, o, true));
        EXPECT_EQ(o.Text, expected);
        ASSERT_TRUE(kmd->GetObject(2, o, true));
        EXPECT_EQ(o.Text, AnsiCodePage::ToUnicode(bytes));
        ReleaseMap(kmd);
    }
}

// ---- symbols

namespace {

// Converts one old record as a file of the version would give it.
PBaseSym Convert(int version, const QByteArray& record, Convert8Symbols::TRead expected = Convert8Symbols::TRead::Converted)
{
    PBaseSym sm = nullptr;
    QString why;
    EXPECT_EQ(Convert8Symbols::ReadSymbol(version, false, record, sm, why), expected) << why.toStdString();
    return sm;
}

// Frees the symbol at the end of the scope, also when an ASSERT leaves the test early. The tests
// of refused records put null in here, so FreeSym is called with null as well. A guard is not to
// be copied, since both copies would free the same symbol.
struct TSymGuard {
    PBaseSym Sm;
    ~TSymGuard() { FreeSym(Sm); }
};

// Reads a 16-bit value at a byte offset of the converted record. The offsets are those of the
// current layout, not of the old one. The copy with memcpy avoids reading through a pointer of the
// wrong type or alignment.
int16_t Get16(const TBaseSym* sm, int at)
{
    int16_t v;
    std::memcpy(&v, sm->Bytes() + at, 2);
    return v;
}

}

TEST(Convert8Symbols, HeadSizeAndIcon) {
    // The current record is 448 bytes longer up to the elements, so 350 bytes would end at 798;
    // the size expected is 800, the same as for the full 352 bytes of the second symbol. What the
    // short record lacks is zero, hence the DataSize of 0.
    TOldSymbol8 s(1, 1011, 350);
    s.Put8(7, 0x01);
    s.Put16(8, -40);
    // Drawing tool 4 becomes 5, while the 3 of the second symbol stays 3.
    s.Put8(12, 4);
    s.SetDescription("Caf\xE9");
    // Each icon byte holds two pixels, the high half first. 0x9F is therefore a 9 and a 15, which
    // OldIconColor turns into 4 and 124. The last of the 484 pixels, number 483, is again a low
    // half and so 124.
    s.SetIconBytes(0x9F);
    TSymGuard g{Convert(8, s.B)};
    ASSERT_NE(g.Sm, nullptr);
    EXPECT_EQ(g.Sm->Size, 800);
    EXPECT_EQ(g.Sm->SymNum, 101001);
    EXPECT_EQ(g.Sm->Flags, 1);
    EXPECT_EQ(g.Sm->Otp, stPointSym);
    EXPECT_EQ(g.Sm->PreferredDrawingTool, 5);
    EXPECT_EQ(g.Sm->GetDescription(), QString::fromUtf8("Caf\u00E9"));
    EXPECT_EQ(g.Sm->IconBits[0], 4);
    EXPECT_EQ(g.Sm->IconBits[1], 124);
    EXPECT_EQ(g.Sm->IconBits[483], 124);
    EXPECT_EQ(static_cast<TPointSym*>(g.Sm)->DataSize, 0);

    TOldSymbol8 tool3(1, 10, 352);
    tool3.Put8(12, 3);
    TSymGuard g3{Convert(8, tool3.B)};
    ASSERT_NE(g3.Sm, nullptr);
    EXPECT_EQ(g3.Sm->Size, 800);
    EXPECT_EQ(g3.Sm->PreferredDrawingTool, 3);
}

TEST(Convert8Symbols, TheOldPaletteInTheCurrentIconColours) {
    const uint8_t expected[16] = {0, 2, 10, 12, 50, 52, 60, 62, 93, 4, 20, 24, 100, 104, 120, 124};
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(Convert8Symbols::OldIconColor(v), expected[v]) << v;
}

namespace {

// A GIF-form LZW stream of the bytes, root code size 8, written our own way.
QByteArray LzwEncode(const QByteArray& data)
{
    QByteArray out;
    uint32_t bits = 0;
    int count = 0, width = 9, next = 258;
    auto emit = [&](int code) {
        // Codes are packed from the lowest bit up, so a code of 9 bits fills one byte and leaves
        // its top bit as the lowest of the next. Fewer than 8 bits are left over after each call.
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    std::map<std::pair<int, uint8_t>, int> table;
    emit(256);
    int prefix = -1;
    for (char c : data) {
        const auto b = uint8_t(c);
        if (prefix < 0) {
            prefix = b;
            continue;
        }
        auto it = table.find({prefix, b});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        table[{prefix, b}] = next++;
        // A reader is one entry behind the writer, because it can complete an entry only with the
        // code that follows. The width therefore grows when next passes 512, not when it reaches
        // it; growing one code earlier would put reader and writer out of step.
        if (next > (1 << width) && width < 12)
            ++width;
        prefix = b;
    }
    if (prefix >= 0)
        emit(prefix);
    // The reader makes one more entry after the last code before the end code.
    if (next == (1 << width) && width < 12)
        ++width;
    emit(257);
    if (count > 0)
        out += char(bits & 0xFF);
    return out;
}

}

TEST(Convert8Symbols, PackedIconsAreDecodedAndCutAt484Pixels) {
    QByteArray pixels;
    for (int i = 0; i < 600; ++i)
        pixels += char(i % 97 == 0 ? 124 : (i / 44) % 5);
    const QByteArray stream = LzwEncode(pixels);
    ASSERT_LE(stream.size(), 248);
    TOldSymbol8 s(1, 10, 352);
    // Bit 2 of the flags says that the icon is packed. It describes the old storage only and must
    // be gone from the converted symbol, whose icon is plain.
    s.Put8(7, 0x02);
    std::memcpy(s.B.data() + 100, stream.constData(), size_t(stream.size()));
    TSymGuard g{Convert(8, s.B)};
    ASSERT_NE(g.Sm, nullptr);
    EXPECT_EQ(g.Sm->Flags, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g.Sm->IconBits), 484), pixels.left(484));

    // A damaged stream gives what came before the damage; the rest stays 0.
    TOldSymbol8 bad(1, 10, 352);
    bad.Put8(7, 0x02);
    // With all bits set the first code is 511, which no entry stands for at the start. Decoding
    // ends before the first pixel, and the symbol is still converted.
    std::memset(bad.B.data() + 100, 0xFF, 248);
    TSymGuard gb{Convert(8, bad.B)};
    ASSERT_NE(gb.Sm, nullptr);
    EXPECT_EQ(gb.Sm->IconBits[0], 0);
}

TEST(Convert8Symbols, CirclesAreMeasuredAtTheirLineInEveryType) {
    // Point: DataSize at 796, elements from 800.
    TOldSymbol8 point(1, 10, 352 + 24);
    point.Put16(TOldSymbol8::Part(796), 3);
    // The old diameter is measured to the outer edge of the line, the new one along its middle:
    // 200 - 30 = 170 here, and 300 - 40 = 260 for the end symbol of the line. The diameter lies 8
    // bytes into its element, so it is read at 808, 880, 904 and 840 below.
    point.PutCircle(800, 200, 30);
    // Line: a secondary and an end symbol, each one circle of 3 units.
    TOldSymbol8 line(2, 20, 424 + 48);
    line.Put16(TOldSymbol8::Part(798), 10);            // LineWidth
    line.Put16(TOldSymbol8::Part(862), 3);             // SecDSize
    line.Put16(TOldSymbol8::Part(868), 3);             // EndDSize
    line.PutCircle(872, 200, 30);
    line.PutCircle(896, 300, 40);
    // Area: DataSize at old 378, elements from old 380.
    TOldSymbol8 area(3, 30, 380 + 24);
    area.Put16(TOldSymbol8::Part(798), 1);             // fill on
    area.Put16(TOldSymbol8::Part(806), 20);            // HatchLineWidth
    area.Put16(TOldSymbol8::Part(808), 100);           // HatchDist
    // Only the low byte, 2, is the mode now. The high byte 1 must not spill into StructDraw, which
    // is expected to be 0.
    area.Put16(TOldSymbol8::Part(816), 0x0102);        // StructMode, 16-bit
    area.Put8(TOldSymbol8::Part(815), 1);              // BorderOn
    area.Put16(376, 77);                               // StructRes
    area.Put16(378, 3);                                // DataSize
    area.Put16(380, 3);
    area.Put16(386, 30);
    area.Put16(388, 200);
    area.Put16(390, 1);

    TSymGuard p{Convert(8, point.B)};
    ASSERT_NE(p.Sm, nullptr);
    EXPECT_EQ(Get16(p.Sm, 808), 170);
    TSymGuard l{Convert(8, line.B)};
    ASSERT_NE(l.Sm, nullptr);
    const auto* ls = static_cast<const TLineSym*>(l.Sm);
    // 9 is 8 + 1, one bit each for the secondary and the end symbol. The test writes no flags
    // itself; they follow from the two data sizes that are not zero.
    EXPECT_EQ(ls->UseSymbolFlags, 9);
    EXPECT_EQ(Get16(l.Sm, 880), 170);
    EXPECT_EQ(Get16(l.Sm, 904), 260);
    TSymGuard a{Convert(8, area.B)};
    ASSERT_NE(a.Sm, nullptr);
    const auto* as = static_cast<const TAreaSym*>(a.Sm);
    EXPECT_EQ(a.Sm->Size, 832 + 24);
    // The new distance runs from line to line and includes the line width: 100 + 20 = 120.
    EXPECT_EQ(as->HatchDist, 120);
    EXPECT_EQ(as->FillOn, 1);
    EXPECT_EQ(as->BorderOn, 1);
    EXPECT_EQ(as->BorderSym, 0);
    EXPECT_EQ(as->StructMode, 2);
    EXPECT_EQ(as->StructDraw, 0);
    EXPECT_EQ(as->StructIrregularVarX + as->StructIrregularVarY + as->StructIrregularMinDist, 0);
    EXPECT_EQ(as->StructRes, 77);
    EXPECT_EQ(as->DataSize, 3);
    EXPECT_EQ(Get16(a.Sm, 832), 3);
    EXPECT_EQ(Get16(a.Sm, 840), 170);
}

TEST(Convert8Symbols, LinesOfOddSizeHaveNoFlagBytes) {
    // Size 422 + 2 mod 4: the elements follow the 74 bytes at once.
    TOldSymbol8 line(2, 20, 422 + 24);
    line.Put16(TOldSymbol8::Part(860), 3);             // PrimDSize
    line.Put16(TOldSymbol8::Part(818), 1);             // nPrimSym
    line.Put16(422, 3);
    line.Put16(428, 30);
    line.Put16(430, 200);
    TSymGuard l{Convert(8, line.B)};
    ASSERT_NE(l.Sm, nullptr);
    EXPECT_EQ(l.Sm->Size, 872 + 24);
    EXPECT_EQ(static_cast<const TLineSym*>(l.Sm)->UseSymbolFlags, 0);
    EXPECT_EQ(Get16(l.Sm, 872), 3);
    EXPECT_EQ(Get16(l.Sm, 880), 170);
}

TEST(Convert8Symbols, FramedTextsOfVersions6And7) {
    struct Case {
        int version; uint8_t mode; const char* frameFont; int16_t width;
        uint8_t newMode; int16_t newWidth; int16_t bottom, top, left;
    };
    const Case cases[] = {
        {7, 1, "Ramka Narrow MS", 100, 3, 0, 116, 133, 46},
        {6, 1, "Ramka Narrow MS", 100, 3, 0, 116, 133, 46},
        {7, 1, "Symbols", 100, 2, 20, 0, 0, 0},            // font size 80 div 4
        {7, 1, "Arial", 100, 1, 100, 0, 0, 0},             // the text's own font: stays
        {7, 2, "", 0, 2, 0x0203, 0, 0, 0},                 // width from head bytes 14 and 15
        {8, 1, "Ramka Narrow MS", 100, 1, 100, 0, 0, 0},   // version 8 keeps its framing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.frameFont);
        TOldSymbol8 s = OldTextSymbol(10, 0);
        s.Put8(14, 0x03);
        s.Put8(15, 0x02);
        s.Put8(TOldSymbol8::Part(990), c.mode);
        s.PutShortString(TOldSymbol8::Part(997), c.frameFont);
        s.Put16(TOldSymbol8::Part(1026), c.width);
        TSymGuard g{Convert(c.version, s.B)};
        ASSERT_NE(g.Sm, nullptr);
        const auto* t = static_cast<const TTextSym*>(g.Sm);
        EXPECT_EQ(t->FrMode, c.newMode);
        EXPECT_EQ(t->FrWidth, c.newWidth);
        EXPECT_EQ(t->FrBottom, c.bottom);
        EXPECT_EQ(t->FrTop, c.top);
        EXPECT_EQ(t->FrLeft, c.left);
        EXPECT_EQ(t->FrRight, c.left);
        // Versions 6 and 7 clear the old framing font name.
        EXPECT_EQ(g.Sm->Bytes()[997], c.version <= 7 ? 0 : std::strlen(c.frameFont));
        if (c.version <= 7) {
            EXPECT_EQ(t->GetFrLineStyle(), 2);
        }
    }
}

TEST(Convert8Symbols, LineTextsAndRectangles) {
    TOldSymbol8 lt(2, 10, 440);
    lt.Put8(6, 1);                                     // line-text mark
    lt.PutShortString(TOldSymbol8::Part(796), "Arial");
    // 81 div 4 is 20, the rest being dropped. As with plain texts, the framing font "Other"
    // differs from "Arial", so mode 1 becomes 2, and the old name is emptied.
    lt.Put16(TOldSymbol8::Part(830), 81);
    lt.Put8(TOldSymbol8::Part(842), 1);
    lt.PutShortString(TOldSymbol8::Part(844), "Other");
    TSymGuard g{Convert(7, lt.B)};
    ASSERT_NE(g.Sm, nullptr);
    const auto* t = static_cast<const TLTextSym*>(g.Sm);
    EXPECT_EQ(g.Sm->Otp, stLineTextSym);
    EXPECT_EQ(g.Sm->Size, 888);
    EXPECT_EQ(t->FrMode, 2);
    EXPECT_EQ(t->FrWidth, 20);
    EXPECT_EQ(t->GetFrLineStyle(), 2);
    EXPECT_EQ(t->ResString[0], 0);

    TOldSymbol8 rect(5, 10, 416);
    rect.Put16(TOldSymbol8::Part(798), 25);            // LineWidth
    TSymGuard r{Convert(8, rect.B)};
    ASSERT_NE(r.Sm, nullptr);
    EXPECT_EQ(r.Sm->Otp, stRectSym);
    EXPECT_EQ(static_cast<const TRectSym*>(r.Sm)->LineWidth, 25);
}

// Failed means that the record makes no sense, Skipped that it is sound but of no use, such as an
// unknown type. In both cases no symbol comes back. When a whole map is opened, a Failed record is
// counted as damage and the symbols after it are still read, as the next test shows.
TEST(Convert8Symbols, RecordsThatEndTheReadingOrAreLeftOut) {
    using Convert8Symbols::TRead;
    struct Case { const char* what; std::function<void(TOldSymbol8&)> damage; TRead result; };
    const Case cases[] = {
        {"size below the head", [](TOldSymbol8& s) { s.Put16(0, 300); }, TRead::Failed},
        {"negative file position", [](TOldSymbol8& s) { s.Put32(16, -1); }, TRead::Failed},
        {"drawing tool 255", [](TOldSymbol8& s) { s.Put8(12, 255); }, TRead::Failed},
        {"another type", [](TOldSymbol8& s) { s.Put16(4, 9); }, TRead::Skipped},
        {"no type", [](TOldSymbol8& s) { s.Put16(4, 0); }, TRead::Skipped},
        {"too short for a point", [](TOldSymbol8& s) { s.Put16(0, 348); }, TRead::Skipped},
        {"size beyond the bytes", [](TOldSymbol8& s) { s.Put16(0, 400); }, TRead::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOldSymbol8 s(1, 10, 352);
        c.damage(s);
        TSymGuard g{Convert(8, s.B, c.result)};
        EXPECT_EQ(g.Sm, nullptr);
    }
    // A framing width beyond 16 bits ends the reading too.
    TOldSymbol8 t = OldTextSymbol(10, 0);
    // As the high byte of the width, 0x80 gives at least 0x8000 = 32768, one more than a signed
    // 16-bit field can hold.
    t.Put8(15, 0x80);
    t.Put8(TOldSymbol8::Part(990), 2);
    TSymGuard g{Convert(7, t.B, TRead::Failed)};
    EXPECT_EQ(g.Sm, nullptr);
}

// A symbol record that cannot be read is damage like any other: counted in
// the one report, and the symbols after it are read.
TEST_F(Convert8Test, ASymbolThatCannotBeReadIsCountedAndTheRestAreRead) {
    TOldMapWriter8 w(8);
    TOldSymbol8 broken(1, 30, 352);
    broken.Put32(16, -1);
    w.Symbols = {OldPointSymbol(10), OldPointSymbol(20), broken.B, OldPointSymbol(40)};
    w.Objects = {Object8(10, 1, 1)};
    TKmd* kmd = Open8(w);
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(kmd->Symbols->SymList.Count(), 3);
    EXPECT_EQ(kmd->nIndex, 1u);
    EXPECT_EQ(BoxesWith(QStringLiteral("Convert8.OpenZelk6_7_8File.ReadSymbols")), 0);
    EXPECT_EQ(DamageReport(), QStringLiteral("objects 0 symbols 1 strings 0 blocks 0"));
}

// A version-8 map cut anywhere opens with what it still holds and one report
// that counts what the cut took: every object of a block still read, and the
// blocks past the end. The symbols and strings written last go first.
TEST_F(Convert8Test, ACutMapIsReportedWithWhatItLost) {
    TOldMapWriter8 w(8);
    w.Symbols = {OldPointSymbol(10), OldPointSymbol(20)};
    // Between 3 and 7 points give the objects different lengths, so the cuts do not all fall at
    // the same place within an object.
    for (int k = 0; k < 300; ++k)
        w.Objects.push_back(Object8(10, 2, 3 + k % 5));
    w.Strings = {{11, 0, "note one"}, {11, 0, "note two"}};
    // Build has to run before Layout is used further down, where the offset of the first part
    // tells how much of the file is fixed. 300 objects fill more than one block of 256, so a cut
    // can also take a whole block.
    const QByteArray bytes = w.Build();
    for (const int percent : {10, 50, 90, 99}) {
        SCOPED_TRACE(percent);
        ResetBoxes();
        const QString file = Folder.File(QStringLiteral("cut%1.kmd").arg(percent));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A cut in the fixed parts before the first record is refused as no map.
            const qsizetype fixed = w.Layout.Parts.front().first;
            f.write(bytes.left(fixed + (bytes.size() - fixed) * percent / 100));
        }
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true)) << Boxes();
        EXPECT_TRUE(ErrorBoxes().empty()) << Boxes();
        const QString report = DamageReport();
        ASSERT_FALSE(report.isEmpty()) << Boxes();
        // Every object is counted, or said to be lost uncounted from its number on.
        ExpectTrueObjectLoss(300, kmd->nIndex);
        ReleaseMap(kmd);
    }
}

// A map of this version marked 6 or 8 is read as the old layout would be:
// whatever that finds, it is reported or refused, never an empty map in silence.
TEST_F(Convert8Test, AMapMarkedWithAnOlderVersionIsNeverOpenedEmptyInSilence) {
    const QString made = Folder.File(QStringLiteral("made.kmd"));
    ASSERT_TRUE(WriteNewMapFile(made, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(made, made, false, false, kmd, true));
    for (int k = 0; k < 300; ++k) {
        // AppendObject takes the object from the global LMain, so it has to be set up afresh for
        // each of the 300 lines. Each one is upright, from (k * 2560, 0) to (k * 2560, 25600).
        LMain.Init(-2, 2, 0, 0);
        LMain.AddPoint({k * 2560, 0});
        LMain.AddPoint({k * 2560, 25600});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    // Appended objects may still be in memory. They have to be in the work file before its bytes
    // are read, and the bytes have to be read before ReleaseMap gives the map up.
    kmd->FlushWork();
    QFile work(kmd->WorkFile.FileName());
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    const QByteArray bytes = work.readAll();
    work.close();
    ReleaseMap(kmd);
    for (const int16_t version : {int16_t(6), int16_t(7), int16_t(8)}) {
        SCOPED_TRACE(version);
        ResetBoxes();
        QByteArray marked = bytes;
        // The version is the 16-bit number at offset 4 and the only thing changed. The call to
        // data() gives marked its own copy of the bytes, so each round starts again from the
        // unchanged map.
        std::memcpy(marked.data() + 4, &version, 2);
        const QString file = Folder.File(QStringLiteral("marked%1.kmd").arg(version));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(marked);
        }
        TKmd* opened = nullptr;
        if (OpenKmd(file, file, false, false, opened, true)) {
            // Opening with all 300 objects would be acceptable without a report. With fewer there
            // must be one, and a refusal must have shown at least one box.
            if (opened->nIndex < 300) {
                EXPECT_FALSE(DamageReport().isEmpty()) << Boxes();
            }
            ReleaseMap(opened);
        } else {
            EXPECT_FALSE(ShownBoxes().empty());
        }
    }
}
