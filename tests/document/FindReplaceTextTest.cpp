// Find and replace text on a map in memory: matches by case and whole word,
// the walk from the kept position that wraps once, the symbols' choice,
// Replace of the hit's first match, Replace All as one undo action with its
// count, and Delete Object.
#include <gtest/gtest.h>

#include "document/BuildingsFixture.h"
#include "document/FindReplaceText.h"
#include "symbols/Symbols.h"

namespace {

using namespace ZelkTest;
using FindReplaceText::TOptions;

class FindReplaceTextTest : public TBuildingsFixture {
protected:
    void TearDown() override
    {
        // The search text is kept outside the map and would otherwise carry over into the next
        // test.
        FindReplaceText::LastSearchText.clear();
        if (Kmd && Kmd->Symbols) {
            // The active symbol belongs to this map, so the pointer and its list index are taken
            // back before the base class tears the map down.
            Kmd->Symbols->ActSym = nullptr;
            Kmd->Symbols->SymIndex = -1;
        }
        TBuildingsFixture::TearDown();
    }
    // Builds the text in LMain and appends it. The new object is the last one, so its index is
    // nIndex. The type is set after NewTextObject, so one helper serves unformatted, formatted and
    // line texts. They may share the spot (10, 10), since the search goes by text and not by
    // place.
    uint32_t Text(const QString& text, uint8_t otp = otUnformattedText, int32_t sym = -2)
    {
        LMain.NewTextObject(sym, P(10, 10), text);
        LMain.Otp = otp;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, true, true));
        return Kmd->nIndex;
    }
    QString TextOf(uint32_t l) { return Stored(l).Text; }
    // Entry, header, coordinates and text of every object.
    std::vector<QByteArray> AllBytes()
    {
        std::vector<QByteArray> out = Bytes();
        // Objects are numbered from 1 and the byte list from 0, hence l - 1. Deleted objects have
        // no text to add and keep the entry Bytes gave them.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->Entry(l)->IsLive())
                out[l - 1] += Stored(l).Text.toUtf8();
        return out;
    }
};

TEST(FindReplaceTextMatch, CaseAndWholeWords)
{
    struct Case {
        const char* text;
        const char* what;
        bool caseSensitive, wholeWords;
        int at;
    };
    // The result is the position of the first match, or -1. For whole words an underscore belongs
    // to the word and a hyphen ends it, so "the_mill" fails and "mill-pond" matches at 0. In
    // "Millpond mill" the match at 0 is rejected and the search goes on to 9. An empty search text
    // matches nothing, rather than matching at 0.
    const Case cases[] = {
        {"Old Mill", "mill", false, false, 4},
        {"Old Mill", "mill", true, false, -1},
        {"Old Mill", "Mill", true, false, 4},
        {"Millpond", "mill", false, true, -1},
        {"Millpond mill", "mill", false, true, 9},
        {"the_mill", "mill", false, true, -1},
        {"mill-pond", "mill", false, true, 0},
        {"Brücke", "BRÜCKE", false, true, 0},
        {"anything", "", false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        TOptions o;
        o.CaseSensitive = c.caseSensitive;
        o.WholeWords = c.wholeWords;
        EXPECT_EQ(FindReplaceText::MatchIn(QString::fromUtf8(c.text), QString::fromUtf8(c.what), o), c.at);
    }
}

TEST_F(FindReplaceTextTest, TheSearchGoesOnFromTheLastHitAndWrapsOnce)
{
    const uint32_t a = Text(QStringLiteral("North gate"));
    Add(otLine, {P(0, 0), P(5, 5)});
    const uint32_t b = Text(QStringLiteral("GATE house"), otFormattedText);
    const uint32_t c = Text(QStringLiteral("gateway"), otLineText);
    const TOptions o;
    std::vector<uint32_t> hits;
    // Three texts match, and the fourth search has to come back to the first. The plain line
    // between a and b is passed over.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("gate"), o));
        hits.push_back(Kmd->FindObjectIndex);
        EXPECT_EQ(SingleSelectedObject, Kmd->FindObjectIndex);
    }
    EXPECT_EQ(hits, (std::vector<uint32_t>{a, b, c, a}));
    // A whole word skips "gateway"; the caller restarts the walk on a changed option.
    TOptions whole;
    whole.WholeWords = true;
    // Position 0 lies before the first object, so the walk starts again from the beginning.
    Kmd->FindObjectIndex = 0;
    hits.clear();
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("gate"), whole));
        hits.push_back(Kmd->FindObjectIndex);
    }
    EXPECT_EQ(hits, (std::vector<uint32_t>{a, b, a}));
    TOptions exact;
    exact.CaseSensitive = true;
    Kmd->FindObjectIndex = 0;
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("GATE"), exact));
    EXPECT_EQ(Kmd->FindObjectIndex, b);
    // Nothing found: the position and the selection stay.
    EXPECT_FALSE(FindReplaceText::SelectByText(QStringLiteral("bridge"), o));
    // Both still stand at b from the exact search, so a failed search must not clear or move them.
    EXPECT_EQ(Kmd->FindObjectIndex, b);
    EXPECT_EQ(SingleSelectedObject, b);
    // Hidden and deleted texts are not searched.
    Kmd->DeleteObject(a);
    // Hiding goes through the index entry: it is loaded into MainObjectIndex, changed there and
    // saved back under the same number.
    ASSERT_TRUE(Kmd->GetObjectIndex(c, false));
    MainObjectIndex.Status = isHidden;
    ASSERT_TRUE(Kmd->SaveObjectIndex(c));
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("gate"), o));
    // With a deleted and c hidden, the walk starts after b, wraps and ends at b again. The object
    // it set out from is therefore searched too.
    EXPECT_EQ(Kmd->FindObjectIndex, b);
}

TEST_F(FindReplaceTextTest, OnlyTheTextsOfTheChosenSymbols)
{
    for (const int32_t n : {701000, 702000}) {
        PBaseSym s = NewSymbolRecord(stTextSym);
        s->SymNum = n;
        Kmd->Symbols->SymList.Add(s);
    }
    // The symbols were added to the list directly, so the lookup table has to be built anew before
    // objects use their numbers.
    Kmd->BuildSymTable();
    const uint32_t a = Text(QStringLiteral("Spring"), otUnformattedText, 701000);
    const uint32_t b = Text(QStringLiteral("Spring"), otUnformattedText, 702000);
    // List index and active symbol are set to the same entry, the second one added, 702000.
    Kmd->Symbols->SymIndex = 1;
    Kmd->Symbols->ActSym = Kmd->Symbols->SymList.GetSym(1);
    TOptions o;
    o.SelectedSymbolsOnly = true;
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("spring"), o));
    EXPECT_EQ(Kmd->FindObjectIndex, b);
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("spring"), o));
    EXPECT_EQ(Kmd->FindObjectIndex, b);
    // Both texts match the word, so the count of 1 shows that the choice of symbols limits Replace
    // All as well as the search.
    EXPECT_EQ(FindReplaceText::ReplaceAll(QStringLiteral("spring"), QStringLiteral("Well"), o), 1u);
    EXPECT_EQ(TextOf(a), QStringLiteral("Spring"));
    EXPECT_EQ(TextOf(b), QStringLiteral("Well"));
}

TEST_F(FindReplaceTextTest, ReplaceChangesTheHitsFirstMatchAndReplaceAllIsOneUndoAction)
{
    const uint32_t a = Text(QStringLiteral("pit, pit and pit"));
    const uint32_t b = Text(QStringLiteral("Pit\r\nsmall pit"), otLineText);
    const uint32_t c = Text(QStringLiteral("spit"));
    Add(otLine, {P(0, 0), P(5, 5)});
    TOptions whole;
    whole.WholeWords = true;
    const std::vector<QByteArray> before = AllBytes();
    // Replace: the next hit, its first match only; again: the same hit's next match.
    ASSERT_TRUE(FindReplaceText::Replace(QStringLiteral("pit"), QStringLiteral("hole"), whole));
    EXPECT_EQ(TextOf(a), QStringLiteral("hole, pit and pit"));
    // "hole" does not contain "pit", so the first match left in the same text is now the second
    // word.
    ASSERT_TRUE(FindReplaceText::Replace(QStringLiteral("pit"), QStringLiteral("hole"), whole));
    EXPECT_EQ(TextOf(a), QStringLiteral("hole, hole and pit"));
    // Two undo steps, since each Replace is an action of its own.
    Undo::MakeUndo();
    Undo::MakeUndo();
    EXPECT_EQ(AllBytes(), before);

    // Emptied so that CanUndo below speaks for Replace All alone.
    Undo::ClearUndo();
    // Counts matches and not objects: three in a and two in b, whose "Pit" matches despite its
    // capital. "spit" is no whole word.
    EXPECT_EQ(FindReplaceText::ReplaceAll(QStringLiteral("pit"), QStringLiteral("depression"), whole), 5u);
    EXPECT_EQ(TextOf(a), QStringLiteral("depression, depression and depression"));
    EXPECT_EQ(TextOf(b), QStringLiteral("depression\r\nsmall depression"));
    EXPECT_EQ(TextOf(c), QStringLiteral("spit"));
    const std::vector<QByteArray> after = AllBytes();
    Undo::MakeUndo();
    EXPECT_EQ(AllBytes(), before);
    EXPECT_FALSE(Undo::CanUndo());
    Undo::MakeRedo();
    EXPECT_EQ(AllBytes(), after);
    // After the redo just "spit" is left, which is no whole word, so nothing is counted.
    EXPECT_EQ(FindReplaceText::ReplaceAll(QStringLiteral("pit"), QStringLiteral("x"), whole), 0u);
}

TEST_F(FindReplaceTextTest, DeleteObjectDeletesTheHitOnly)
{
    const uint32_t a = Text(QStringLiteral("Hut"));
    const uint32_t b = Text(QStringLiteral("Hut"));
    // No search has been made yet, so there is no hit to delete.
    EXPECT_FALSE(FindReplaceText::DeleteFound());
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("hut"), TOptions()));
    // Another selection meanwhile: the hit is no longer current and stays.
    Select({b});
    EXPECT_FALSE(FindReplaceText::DeleteFound());
    ASSERT_TRUE(FindReplaceText::SelectByText(QStringLiteral("hut"), TOptions()));
    // The kept position was still the first text although the selection had moved, so this search
    // went on to b.
    ASSERT_EQ(Kmd->FindObjectIndex, b);
    const std::vector<QByteArray> before = AllBytes();
    EXPECT_TRUE(FindReplaceText::DeleteFound());
    EXPECT_EQ(Live(), std::vector<uint32_t>{a});
    EXPECT_EQ(SelectedObjectCount, 0u);
    Undo::MakeUndo();
    EXPECT_EQ(AllBytes(), before);
}

}
