// The colour table editor's rules on a real document: usage in one pass,
// typing and commit checks, storing cells, renumbering followed into
// symbols, graphic objects and colour layers, adding, deleting and moving.
#include <gtest/gtest.h>

#include <cstring>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Layers.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/ColorTable.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

using namespace ColorTable;

namespace {

// Works on a map file in a temporary folder. It holds colours 1 to 5 at positions 0 to 4, one
// object drawn with symbol 101, three graphic objects in colour 5 and one in colour 4. Many calls
// below take a position, not a colour number, and the two differ by one at the start.
class ColorTableModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("colours.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        // Black is 20 % times the number, so C1 has 20 % and C5 has 100 %. Tests below rebuild the
        // expected strings from these values.
        for (int n = 1; n <= 5; ++n)
            Kmd->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, 20.0 * n, false, 100), 0);
        // AddNum changes only the list in memory. Saving puts the same strings into the work file,
        // where Stored reads them.
        SaveColorTable(*Kmd);
        // Symbol 101 draws in colour 5, symbol 102 in colour 3 (no object uses it).
        for (auto [number, colour] : {std::pair{101000, 5}, std::pair{102000, 3}}) {
            ZelkTest::TSymbolRecordBuilder b(stLineSym, number);
            b.As<TLineSym>().LineColor = int16_t(colour);
            b.As<TLineSym>().LineWidth = 20;
            std::vector<uint8_t>& bytes = b.Finish();
            // The record's bytes belong to the builder, which ends with this loop pass, so they
            // are copied into memory of their own before the symbol list takes the pointer.
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            Symbols::CheckSymbol(sm);
            ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), number);
        }
        // This object is drawn with symbol 101, so its colour 5 comes from the symbol and its own
        // colour field stays 0. The graphic objects below have no symbol and carry their colour
        // themselves.
        AppendLine(101000, 0);
        for (int i = 0; i < 3; ++i)
            AppendLine(symGraphicObject, 5);
        AppendLine(symGraphicObject, 4);
    }
    void TearDown() override
    {
        ReleaseMap(Kmd);
        // The hook is a global, and a test may have set it to a lambda that refers to its own
        // local counter. Clearing it keeps later calls from reaching a variable that is gone.
        ColorListChangedHook = nullptr;
    }
    // AppendObject takes what it stores from the shared LMain, so the object must be set up there
    // first. Init starts it afresh, otherwise points of the previous call would remain.
    void AppendLine(int32_t sym, int16_t colour)
    {
        LMain.Init(sym, 2, 0, 0);
        LMain.Col = colour;
        LMain.AddPoint({0, 0});
        LMain.AddPoint({256000, 256000});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    // Colour numbers in table order. A string without an n field shows as -1 and so makes the
    // comparison fail.
    QList<int> Numbers()
    {
        QList<int> out;
        for (int i = 0; i < Kmd->ColorList.Count(); ++i)
            out << GetIntField(Kmd->ColorList.Strings(i), u'n', -1);
        return out;
    }
    // The stored strings, read back from the work file.
    QString Stored(int position)
    {
        // Loading into a fresh list shows what was written, so a change made only in memory is
        // caught. A position past the end gives an empty string.
        TNumStringList back;
        Kmd->LoadPStringList(back, ColorRecType);
        return position < back.Count() ? back.Strings(position) : QString();
    }
    std::vector<int> GraphicColours()
    {
        std::vector<int> out;
        // Object numbers start at 1, so the loop runs up to and including nIndex. Entries that
        // come back null are skipped.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->Sym == symGraphicObject) {
                TZelkObject o;
                EXPECT_TRUE(Kmd->GetObject(l, o, false));
                out.push_back(o.Col);
            }
        return out;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

}

// Both vectors are indexed by position, so the true at index 2 is colour 3 and the one at index 4
// is colour 5.
TEST_F(ColorTableModel, UsageOfEveryColourInOnePass)
{
    const TColorUsage u = ColorUsage(*Kmd);
    EXPECT_EQ(u.InSymbols, (std::vector<bool>{false, false, true, false, true}));
    // 4: a graphic object; 5: symbol 101's objects and graphic objects; 3: a symbol nothing draws with.
    EXPECT_EQ(u.InMap, (std::vector<bool>{false, false, false, true, true}));
    // The count adds up the gaps of both vectors: colours 1, 2 and 4 are in no symbol, and 1, 2
    // and 3 are not in the map. Colours 1 and 2 therefore count twice.
    EXPECT_EQ(u.UnusedCount, 3 + 3);
    for (int i = 0; i < Kmd->ColorList.Count(); ++i) {
        // The single pass must agree with the queries that look at one colour at a time.
        EXPECT_EQ(u.InSymbols[size_t(i)], Kmd->IsColorUsedInSymbols(i)) << i;
        EXPECT_EQ(u.InMap[size_t(i)], Kmd->IsColorUsedInMap(i)) << i;
    }
}

// While typing, a number out of range is replaced by the nearest limit, and text that is no number
// brings back the old cell. Empty text passes here, though some columns refuse it on commit.
// Colour number and opacity take whole numbers only, while process colours accept a decimal comma.
TEST_F(ColorTableModel, TypingChecks)
{
    struct Case { int column; const char* text; const char* message; const char* cell; };
    const Case cases[] = {
        {colCyan, "150", "Entered value is bigger than 100!", "100"},
        {colCyan, "x", "Entered value is not a number!", "old"},
        {colCyan, "-1", "Entered value is smaller than 0!", "0"},
        {colCyan, "12,5", "", ""},
        {colNumber, "1.5", "Entered value is not a number!", "old"},
        {colNumber, "-3", "Entered value is smaller than 0!", "0"},
        {colOverprint, "2", "Entered value is not 0 or 1!", "1"},
        {colOverprint, "-1", "Entered value is not 0 or 1!", "0"},
        {colOpacity, "101", "Entered number is bigger than 100!", "100"},
        {colOpacity, "5.5", "Entered value is not a number!", "old"},
        {colFirstSpot, "12.5", "", ""},   // the half percents the table shows
        {colFirstSpot, "101", "Entered number is bigger than 100!", "100"},
        {colName, "anything", "", ""},
        {colCyan, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.column));
        const TTypingCheck r = CheckTypedText(c.column, QString::fromLatin1(c.text), QStringLiteral("old"));
        EXPECT_EQ(r.Message, QString::fromLatin1(c.message));
        // Without a message the replacement cell has no agreed content, so it is compared only
        // when there is one.
        if (*c.message) {
            EXPECT_EQ(r.Cell, QString::fromLatin1(c.cell));
        }
    }
}

TEST_F(ColorTableModel, CommitChecks)
{
    // These are the numbers of the other colours, so 7 counts as taken. 32000 is the highest
    // number accepted and 32001 is refused.
    const QStringList others = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7")};
    struct Case { int column; const char* text; bool ok; const QString* message; };
    const Case cases[] = {
        {colNumber, "7", false, &s_ColorNumberUsed},  {colNumber, "32001", false, &s_MustBetween},
        {colNumber, "32000", true, nullptr},          {colNumber, "x", false, &s_NoNumber},
        {colName, "  ", false, &s_ColorNameEmpty},    {colCyan, "101", false, &s_MustBetween},
        {colCyan, "", true, nullptr},                 {colOpacity, "", false, &s_NoNumber},
        {colOpacity, "7.5", false, &s_NoNumber},      {colOpacity, "60", true, nullptr},
        {colFirstSpot, "", true, nullptr},            {colFirstSpot, "100.5", false, &s_MustBetween},
        {colOverprint, "1", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.column));
        QString text = QString::fromLatin1(c.text);
        const TCellCheck r = CheckCell(c.column, text, others, QStringLiteral("Cyan"));
        EXPECT_EQ(r.Ok, c.ok);
        if (c.message) {
            EXPECT_EQ(r.Message, *c.message);
        }
    }
    // The text is passed as a variable because the check may rewrite it: an empty process colour
    // is accepted and becomes 0. An empty opacity is refused instead, since an empty cell there
    // does not stand for a value.
    QString empty;
    CheckCell(colCyan, empty, others, QString());
    EXPECT_EQ(empty, "0");
}

// A colour number is a key held in several places. Changing it in the table alone would leave
// symbols, graphic objects and layers pointing at a number that no longer exists.
TEST_F(ColorTableModel, RenumberingFollowsIntoSymbolsObjectsAndLayers)
{
    // A colour layer names its colour in the first field, so that field has to follow the new
    // number.
    Kmd->Layers->LayerList.AddNum(QStringLiteral("5\ta5\tbC5"), 0);
    int calls = 0;
    ColorListChangedHook = [&calls] { ++calls; };
    // Position 4 holds colour 5. The three graphic objects in colour 5 move to 7, while the one in
    // colour 4 stays as it is.
    ASSERT_TRUE(StoreCell(*Kmd, 4, colNumber, QStringLiteral("7"), {}));
    EXPECT_EQ(Numbers(), (QList<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(GetIntField(Stored(4), u'n', -1), 7);
    EXPECT_EQ(GraphicColours(), (std::vector<int>{7, 7, 7, 4}));
    PBaseSym sm = Kmd->Symbols->FindSymbol(101000);
    ASSERT_TRUE(sm);
    EXPECT_EQ(static_cast<PLineSym>(sm)->LineColor, 7);
    EXPECT_EQ(GetFirstField(Kmd->Layers->LayerList.Strings(0)), "7");
    EXPECT_EQ(calls, 1);
    // Nothing of it became an undo step.
    EXPECT_FALSE(Undo::CanUndo());
    // Usage is worked out again from the objects and symbols. Had they kept 5, the renumbered
    // colour at position 4 would show as unused.
    const TColorUsage u = ColorUsage(*Kmd);
    EXPECT_TRUE(u.InMap[4]);
}

TEST_F(ColorTableModel, StoringCells)
{
    // The order of the spot colours gives the order of the spot cells: the first text passed to
    // StoreCell is for Blue, the second for Red.
    Kmd->SpotColorList.AddNum(QStringLiteral("Blue\tn0"), 0);
    Kmd->SpotColorList.AddNum(QStringLiteral("Red\tn1"), 0);
    struct Case { int column; QString text; QStringList spots; QString expected; };
    const QString base = MakeColorString(QStringLiteral("C1"), 1, 0, 0, 0, 20, false, 100);
    // Each expected string is the base with one field changed. Tabs separate the fields, so the
    // one typed into the name is dropped, and the comma in 12,5 is stored as a point. Editing one
    // spot cell writes the separations from the whole list that is passed.
    const Case cases[] = {
        {colName, QStringLiteral("Brown, dark\tx"), {}, MakeColorString(QStringLiteral("Brown, darkx"), 1, 0, 0, 0, 20, false, 100)},
        {colCyan, QStringLiteral("12,5"), {}, QString(base).replace(QStringLiteral("\tc0.0"), QStringLiteral("\tc12.5"))},
        {colOverprint, QStringLiteral("1"), {}, QString(base).replace(QStringLiteral("\to0"), QStringLiteral("\to1"))},
        {colOpacity, QStringLiteral("60"), {}, QString(base).replace(QStringLiteral("\tt100"), QStringLiteral("\tt60"))},
        {colFirstSpot, QStringLiteral("50"), {QStringLiteral("50"), QStringLiteral("12.5")}, base + QStringLiteral("\tsBlue\tp50\tsRed\tp12.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting from the base each time keeps one case's change out of the next.
        Kmd->ColorList.SetStrings(0, base);
        ASSERT_TRUE(StoreCell(*Kmd, 0, c.column, c.text, c.spots));
        EXPECT_EQ(Stored(0), c.expected);
    }
    // Clearing one spot cell drops that separation alone.
    ASSERT_TRUE(StoreCell(*Kmd, 0, colFirstSpot, QString(), {QString(), QStringLiteral("12.5")}));
    EXPECT_EQ(Stored(0), base + QStringLiteral("\tsRed\tp12.5"));
    int32_t half = 0;
    EXPECT_TRUE(Kmd->GetSpotColorPerc(0, 1, half));
    // The percentage comes back in half percents, so 12.5 % reads as 25.
    EXPECT_EQ(half, 25);
    // A refused opacity leaves the string as it was.
    EXPECT_FALSE(StoreCell(*Kmd, 0, colOpacity, QString(), {}));
    EXPECT_EQ(Stored(0), base + QStringLiteral("\tsRed\tp12.5"));
}

TEST_F(ColorTableModel, AddDuplicateDeleteAndMove)
{
    Kmd->Layers->LayerList.AddNum(QStringLiteral("1\ta5\tbC1"), 0);
    Kmd->Layers->LayerList.AddNum(QStringLiteral("2\ta5\tbC2"), 0);
    QStringList shown;
    for (int n : Numbers())
        shown << QString::number(n);
    // The result is the lowest number from 1 upwards that is not shown: 1 to 5 are taken, so 6,
    // but with only 2 and 3 shown it is 1.
    EXPECT_EQ(FirstUnusedNumber(shown), 6);
    EXPECT_EQ(FirstUnusedNumber({QStringLiteral("2"), QStringLiteral("3")}), 1);

    // The new colour goes directly below the given position, and the return value is where it
    // landed. It starts with a number and an empty name, and its layer is put right after the
    // layer of colour 1.
    EXPECT_EQ(AddColor(*Kmd, 0, 6), 1);
    EXPECT_EQ(Stored(1), "\tn6");
    EXPECT_EQ(GetFirstField(Kmd->Layers->LayerList.Strings(1)), "6");
    // Position 2 is now colour 2, pushed down by the insertion. The copy keeps name and values and
    // takes only the new number.
    EXPECT_EQ(DuplicateColor(*Kmd, 2, 8), 3);
    EXPECT_EQ(Stored(3), MakeColorString(QStringLiteral("C2"), 8, 0, 0, 0, 40, false, 100));
    EXPECT_EQ(Numbers(), (QList<int>{1, 6, 2, 8, 3, 4, 5}));

    // The colour ends at the target position and those between move up by one. With seven colours
    // the last position is 6, so a move to 7 is refused.
    ASSERT_TRUE(MoveColor(*Kmd, 0, 2));
    EXPECT_EQ(Numbers(), (QList<int>{6, 2, 1, 8, 3, 4, 5}));
    EXPECT_FALSE(MoveColor(*Kmd, 6, 7));

    // Position 2 holds colour 1 after the move. Its layer has to go as well, or the layer list
    // would name a colour that is not in the table.
    ASSERT_TRUE(DeleteColor(*Kmd, 2));
    EXPECT_EQ(Numbers(), (QList<int>{6, 2, 8, 3, 4, 5}));
    for (int i = 0; i < Kmd->Layers->LayerList.Count(); ++i)
        EXPECT_NE(GetFirstField(Kmd->Layers->LayerList.Strings(i)), "1");

    // A colour goes only if neither symbols nor map use it: 6, 2 and 8 are dropped, 3 stays for
    // symbol 102 and 4 for a graphic object. The usage is computed anew because its vectors are by
    // position and the calls above shifted the table.
    const int deleted = DeleteUnusedColors(*Kmd, ColorUsage(*Kmd));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(Numbers(), (QList<int>{3, 4, 5}));
}

TEST(ColorTableLayers, MoveColourLayers)
{
    TLayers layers(nullptr);
    for (const char* s : {"1\ta5", "x\ta1", "2\ta5", "3\ta5"})
        layers.LayerList.AddNum(QString::fromLatin1(s), 0);
    // The first argument is a colour number, the second a number of steps counted over colour
    // layers. Layer x is not counted, so two steps take colour 1 past 2 and 3 to the end; counting
    // every layer would have stopped before 3.
    layers.MoveColorInLayerList(1, 2);
    QStringList order;
    for (int i = 0; i < layers.LayerList.Count(); ++i)
        order << GetFirstField(layers.LayerList.Strings(i));
    EXPECT_EQ(order, (QStringList{"x", "2", "3", "1"}));
    layers.MoveColorInLayerList(1, -1);
    order.clear();
    for (int i = 0; i < layers.LayerList.Count(); ++i)
        order << GetFirstField(layers.LayerList.Strings(i));
    EXPECT_EQ(order, (QStringList{"x", "2", "1", "3"}));
}
