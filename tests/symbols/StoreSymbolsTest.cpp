/*
 * Checks how symbol records are kept in the map's work file and in the symbol list. The file
 * header points to a chain of index blocks, each holding the position of the next block and 256
 * record positions. Tests append, save or load through a FakeDocument, then compare its raw bytes
 * and the chain with the list in memory. SaveSymbol relies on oldSymSize being set beforehand, and
 * functions without a document argument work on the current one.
 */
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Symbols.h"

using namespace SymTest;
using namespace Symbols;

namespace {

// Each test starts with an empty document that is also the current one, and with no message boxes
// recorded.
class Store : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    // Returns the number the symbol was stored under, which may differ from the one asked for, or
    // 0 if storing failed.
    int32_t Append(const QByteArray& bytes)
    {
        PBaseSym sm = Make(bytes);
        CheckSymbol(sm);
        return AppendSymbol(&doc, sm);
    }
    // The positions listed by the chain of index blocks, block by block.
    std::vector<std::vector<uint32_t>> Chain(const FakeDocument& d) const
    {
        std::vector<std::vector<uint32_t>> blocks;
        // The limit of 100 blocks ends the walk even if a damaged chain leads back to itself.
        for (uint32_t b = d.FileHeaderField(); b != 0 && blocks.size() < 100; b = d.U32At(b)) {
            std::vector<uint32_t> slots;
            // The first 4 bytes of a block are the link, so slot 0 lies at b + 4 and slot 255 at b
            // + 1024.
            for (int s = 0; s < 256; ++s)
                slots.push_back(d.U32At(b + 4 + 4 * s));
            blocks.push_back(slots);
        }
        return blocks;
    }
    // Declared before `current`, which refers to it: members are destroyed in reverse order, so
    // the document outlives its use as the current one.
    FakeDocument doc;
    CurrentDocument current{doc};
};

QByteArray Bytes(const TBaseSym* sm)
{
    return SymToBytes(sm);
}

} // namespace

// 256 symbols fill the first block exactly and its link stays 0. The next symbol needs a second
// block, but the header must keep pointing to the first, and unused slots stay 0.
TEST_F(Store, TheTwoHundredFiftySeventhSymbolAddsABlock)
{
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Append(PointSymbol(1000 * (i + 1), {})), 1000 * (i + 1));
    auto chain = Chain(doc);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(doc.FirstBlock, doc.FileHeaderField());
    EXPECT_EQ(chain[0][255], doc.Symbols.SymList.GetSym(255)->FilePos);
    const uint32_t first = doc.FileHeaderField();
    EXPECT_EQ(doc.U32At(first), 0u);

    Append(LineSymbol(999000, 1, 10));
    chain = Chain(doc);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(doc.FileHeaderField(), first);
    EXPECT_NE(doc.U32At(first), 0u);                          // linked from the first block
    EXPECT_EQ(chain[1][0], doc.Symbols.SymList.GetSym(256)->FilePos);
    EXPECT_EQ(chain[1][1], 0u);
    EXPECT_TRUE(doc.Changed);
}

// A hold writes the index once, and the file comes out as without it: the
// blocks the list grows into take the same places.
TEST_F(Store, AHoldWritesTheSameFileOnce)
{
    FakeDocument held;
    {
        CurrentDocument c{held};
        // Declared after `c`, so it ends first, while `held` is still current. The inner braces
        // make both end before the file is compared.
        TSymListHold hold(&held);
        for (int i = 0; i < 600; ++i) {
            // Points and lines alternate so that the records differ in size and a misplaced block
            // would shift the positions after it.
            PBaseSym sm = Make(i % 2 ? LineSymbol(1000 * (i + 1), 1, 10) : PointSymbol(1000 * (i + 1), {}));
            CheckSymbol(sm);
            ASSERT_EQ(AppendSymbol(&held, sm), 1000 * (i + 1));
        }
    }
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(Append(i % 2 ? LineSymbol(1000 * (i + 1), 1, 10) : PointSymbol(1000 * (i + 1), {})), 1000 * (i + 1));
    // 600 symbols take 256 + 256 + 88 slots, hence three blocks.
    EXPECT_EQ(Chain(held).size(), 3u);
    EXPECT_EQ(held.WorkFile, doc.WorkFile);
    EXPECT_EQ(held.FirstBlock, doc.FirstBlock);
    // Looked up by number once the hold ends.
    EXPECT_EQ(held.Symbols.SymList.GetSymbolIndexBySymbolNumber(457000), 456);
}

TEST_F(Store, InPlaceWhenItFitsMovedWhenItGrows)
{
    Append(PointSymbol(1000, {{seDot, 1, 0, 10, {{0, 0}}}}));
    Append(PointSymbol(2000, {}));
    PBaseSym sm = doc.Symbols.SymList.GetSym(0);
    const uint32_t pos = sm->FilePos;
    const int fileSize = doc.WorkFile.size();
    // 1028 bytes are one whole block: the link of 4 and 256 slots of 4.
    const QByteArray indexBefore = doc.WorkFile.mid(int(doc.FileHeaderField()), 1028);

    sm->SetDescription("Knoll");
    // SaveSymbol compares the new size with this one to choose between writing in place and
    // moving. The description has a fixed place in the record, so both sizes are equal here.
    doc.Symbols.oldSymSize = sm->Size;
    ASSERT_TRUE(SaveSymbol(&doc, 0, true));
    EXPECT_EQ(sm->FilePos, pos);
    EXPECT_EQ(doc.WorkFile.size(), fileSize);
    EXPECT_EQ(doc.WorkFile.mid(int(pos), sm->Size), Bytes(sm));
    EXPECT_EQ(doc.WorkFile.mid(int(doc.FileHeaderField()), 1028), indexBefore);

    // The record grows by one element: it goes to the end, the index follows.
    doc.Symbols.oldSymSize = sm->Size;
    PBaseSym grown = Make(PointSymbol(1000, {{seDot, 1, 0, 10, {{0, 0}}}, {seDot, 2, 0, 10, {{0, 0}}}}));
    // Gives the new record the old place, so the save starts from a record that is already in the
    // file but no longer fits there.
    grown->FilePos = pos;
    doc.Symbols.SymList.SetSym(0, grown);
    ASSERT_TRUE(SaveSymbol(&doc, 0, true));
    EXPECT_EQ(grown->FilePos, uint32_t(fileSize));
    EXPECT_EQ(Chain(doc)[0][0], uint32_t(fileSize));
    EXPECT_EQ(doc.WorkFile.mid(fileSize, grown->Size), Bytes(grown));
}

// 300 symbols need two blocks. Saving the emptied list must clear both of them, or a later load
// would follow positions of symbols that are gone.
TEST_F(Store, EmptyListZeroesTheChainAndKeepsIt)
{
    for (int i = 0; i < 300; ++i)
        Append(PointSymbol(1000 * (i + 1), {}));
    doc.Symbols.SymList.Clear();
    ASSERT_TRUE(SaveSymList(&doc, false));
    const auto chain = Chain(doc);
    ASSERT_EQ(chain.size(), 2u);
    for (const auto& block : chain)
        for (uint32_t p : block)
            EXPECT_EQ(p, 0u);
}

TEST_F(Store, AFailedIndexWriteIsReported)
{
    // Writes touching bytes 8 to 11 fail, so the record itself can be written but the header
    // cannot be pointed at the first block. The append must then return 0 and show a message.
    doc.FailFrom = 8;       // the header's first-block field
    doc.FailTo = 12;
    EXPECT_EQ(Append(PointSymbol(1000, {})), 0);
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
}

// A taken number counts up to the next free one: 101000 passes 101001 and becomes 101002. Number 0
// becomes 1. The highest number is kept while it is free; after that the search goes on from 1000.
TEST_F(Store, NumbersAreMadeUnique)
{
    Append(PointSymbol(101000, {}));
    Append(PointSymbol(101001, {}));
    EXPECT_EQ(Append(PointSymbol(101000, {})), 101002);
    EXPECT_EQ(Append(PointSymbol(101000, {})), 101003);
    EXPECT_EQ(Append(PointSymbol(0, {})), 1);
    EXPECT_EQ(Append(PointSymbol(MaxSymbolNumber, {})), MaxSymbolNumber);
    EXPECT_EQ(Append(PointSymbol(MaxSymbolNumber, {})), 1000);   // wraps to 1.000
    EXPECT_EQ(Append(PointSymbol(MaxSymbolNumber, {})), 1001);
}

// Two records that differ only in Status count as the same symbol. A different colour under the
// same number makes a new symbol with the next number.
TEST_F(Store, FindOrAppendIgnoresStatus)
{
    Append(PointSymbol(5000, {{seDot, 1, 0, 10, {{0, 0}}}}));
    PBaseSym same = Make(PointSymbol(5000, {{seDot, 1, 0, 10, {{0, 0}}}}));
    same->Status = 2;
    EXPECT_EQ(FindOrAppendSymbol(same, true), 5000);
    EXPECT_EQ(doc.Symbols.SymList.Count(), 1);
    // Once a match is found the record passed in is not put in the list, so it is still the
    // caller's to free.
    FreeSym(same);
    PBaseSym other = Make(PointSymbol(5000, {{seDot, 2, 0, 10, {{0, 0}}}}));
    EXPECT_EQ(FindOrAppendSymbol(other, true), 5001);
    EXPECT_EQ(doc.Symbols.SymList.Count(), 2);
}

// Walks one list through the three outcomes: 1000 is replaced in place, 2000 goes in after it, and
// 4000 is added at the end because no symbol is active.
TEST_F(Store, SaveEditSymbolReplacesInsertsOrAppends)
{
    Append(PointSymbol(1000, {}));
    Append(PointSymbol(3000, {}));
    TSymbols& s = doc.Symbols;

    // An edited copy of the active symbol.
    s.SymIndex = 0;
    s.oldSymSize = s.SymList.GetSym(0)->Size;
    s.EditorSym = CopySym(s.SymList.GetSym(0));
    s.EditorSym->SetDescription("Boulder");
    ASSERT_TRUE(SaveEditSymbol());
    EXPECT_EQ(s.SymList.Count(), 2);
    EXPECT_EQ(s.ActSym->GetDescription(), "Boulder");
    EXPECT_EQ(s.EditorSym, nullptr);

    // A new symbol while one is active goes right after it.
    s.EditorSym = Make(PointSymbol(2000, {}));
    // The new record carries Status 2 and must be stored with 0.
    s.EditorSym->Status = 2;
    ASSERT_TRUE(SaveEditSymbol());
    EXPECT_EQ(s.SymIndex, 1);
    EXPECT_EQ(s.SymList.GetSym(1)->SymNum, 2000);
    EXPECT_EQ(s.SymList.GetSym(1)->Status, 0);

    s.SymIndex = -1;
    s.EditorSym = Make(PointSymbol(4000, {}));
    ASSERT_TRUE(SaveEditSymbol());
    EXPECT_EQ(s.SymIndex, 3);
    EXPECT_EQ(Chain(doc)[0][3], s.SymList.GetSym(3)->FilePos);
}

TEST_F(Store, EverySymbolTypeComesBackByteForByte)
{
    Append(PointSymbol(101000, {{seCircle, 1, 20, 100, {{0, 0}}}, {seArea, 2, 0, 0, {{0, 0}, {9, 0}, {9, 9}}}}));
    Append(LineSymbol(102000, 3, 35, {{{seDot, 4, 0, 50, {{0, 0}}}}, {}, {{seLine, 5, 10, 0, {{0, 0}, {5, 5}}}}}));
    RecordBytes area(3, 832);
    // The border refers to line symbol 102000, appended just before, which
    // CopyBorderLineInfoToAreaSymbol looks for in the list.
    area.Number(103000).I32(796, 102000).U8(814, 1).U8(815, 1).I16(800, 6).U8(816, 1);
    area.U16(830, uint16_t(area.AppendElements({{seDot, 7, 0, 30, {{0, 0}}}})));
    Append(area.Finish());
    Append(TextSymbol(104000, "Arial", 120, 1));
    RecordBytes multi(5, 1036);
    multi.Number(105000).ShortString(796, "Courier New").I16(830, 80);
    Append(multi.Finish());
    Append(LineTextSymbol(106000, 100, 2));
    Append(RectSymbol(107000, 3, 25));
    // The follow-up checks run after an edit; store what they give.
    TSymList& list = doc.Symbols.SymList;
    for (int i = 0; i < list.Count(); ++i) {
        CopyBorderLineInfoToAreaSymbol(&doc, list.GetSym(i));
        // Read after the copy, as the size must be that of the record about to be saved. Saving
        // again keeps file and memory equal for the comparison below.
        doc.Symbols.oldSymSize = list.GetSym(i)->Size;
        ASSERT_TRUE(SaveSymbol(&doc, i, true));
    }

    FakeDocument reopened;
    reopened.WorkFile = doc.WorkFile;
    // LoadSymbols starts from this field, so it is filled from the header by hand.
    reopened.FirstBlock = doc.FileHeaderField();
    ASSERT_TRUE(LoadSymbols(&reopened));
    ASSERT_EQ(reopened.Symbols.SymList.Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Bytes(reopened.Symbols.SymList.GetSym(i)), Bytes(doc.Symbols.SymList.GetSym(i)));
    }
    EXPECT_NE(reopened.Symbols.FindSymbol(106000), nullptr);
}

// Damage in one slot must not cost the other symbols: of three slots the intact first one is still
// loaded, and a chain that loops must come to an end without loading it twice.
TEST_F(Store, LoadingSkipsRecordsNoReaderAccepts)
{
    Append(PointSymbol(1000, {}));
    Append(PointSymbol(2000, {}));
    Append(PointSymbol(3000, {}));
    const uint32_t block = doc.FileHeaderField();
    // Slot 1 now points at a line record of 860 bytes, slot 2 past the end.
    const uint32_t badPos = uint32_t(doc.WorkFile.size());
    // A line record built with 872 bytes but giving its size as 860, too short to be accepted.
    doc.WorkFile.append(RecordBytes(2, 872).FinishWithSize(860));
    // Taken after the append, so that the position lies beyond the file as it finally is.
    const uint32_t pastEnd = uint32_t(doc.WorkFile.size() + 100);
    // Slot 1 is at block + 4 + 4 = block + 8, and slot 2 follows at block + 12.
    std::memcpy(doc.WorkFile.data() + block + 8, &badPos, 4);
    std::memcpy(doc.WorkFile.data() + block + 12, &pastEnd, 4);
    // The chain leads back to its own block.
    std::memcpy(doc.WorkFile.data() + block, &block, 4);

    FakeDocument reopened;
    reopened.WorkFile = doc.WorkFile;
    reopened.FirstBlock = block;
    LoadSymbols(&reopened);
    ASSERT_EQ(reopened.Symbols.SymList.Count(), 1);
    EXPECT_EQ(reopened.Symbols.SymList.GetSym(0)->SymNum, 1000);
    EXPECT_EQ(reopened.Symbols.SymList.GetSym(0)->Selected, 0);
    EXPECT_EQ(reopened.Symbols.SymList.GetSym(0)->FilePos, doc.Symbols.SymList.GetSym(0)->FilePos);
}

// Types 2 and 3 go together in either order, and a type goes with itself.
TEST(SymbolTypes, Compatible)
{
    EXPECT_TRUE(AreSymbolTypesCompatible(2, 3));
    EXPECT_TRUE(AreSymbolTypesCompatible(3, 2));
    EXPECT_TRUE(AreSymbolTypesCompatible(4, 4));
    EXPECT_FALSE(AreSymbolTypesCompatible(1, 2));
}
