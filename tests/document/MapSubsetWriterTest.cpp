// The new map file from a subset of objects: its header and chains, what is
// left out, the renumbering of records that refer to objects, the used-only
// symbol set, and a failure at any step or at the rename leaving the old
// target as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <QFile>
#include <QFileInfo>

#include "document/FileBounds.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "SubsetTestSupport.h"
#include "terrain/Dem.h"

using namespace ZelkTest;

namespace {

// Runs the subset writer on small maps built in a temporary folder, then checks the result as raw
// bytes or by opening it again. A test opens a map, appends objects, strings or symbols, and takes
// them through create, objects, elevation model, strings, symbols, sketch layer and close. The
// writer, the current map and the replacement list are reached without an instance, so their state
// outlives a test, and the fixture has to put back what a test may have changed. Object numbers
// start at 1 and follow the order of appending.
class SubsetWriter : public ::testing::Test {
protected:
    void SetUp() override { ResetBoxes(); }
    // This also runs when a failed ASSERT has left a test halfway, so a file may still be open in
    // the writer, a fault hook installed or the buffer limit at 0; any of these would reach the
    // next test. The current map becomes null before the documents are released, so that it does
    // not point at one that is gone.
    void TearDown() override
    {
        MapSubsetWriter::CloseSubsetFile();
        Platform::SetFileFaultHook({});
        MapSubsetWriter::BufferLimit() = MapSubsetWriter::DefaultBufferLimit;
        SingleSelectedObject = 0;
        SetCurrentKmd(nullptr);
        ReleaseAllDocuments();
        ResetBoxes();
    }
    TKmd* OpenNew(const QString& name) { return OpenNewMap(Folder.File(name)); }
    // Objects `which` of the current document into target; true when every step and the close succeeded.
    static bool Write(const QString& target, const std::vector<uint32_t>& which, bool omitCs = false,
                      bool omitBm = false, bool allSymbols = true)
    {
        if (!MapSubsetWriter::CreateSubsetFile(target, target, 0))
            return false;
        TZelkObject obj;
        bool ok = true;
        // The numbers are those of the current map. One that GetObject refuses is passed over and
        // is not counted as a failure, and an empty list still gives a complete file.
        for (uint32_t l : which)
            if (CurrentKmd->GetObject(l, obj, false))
                ok = MapSubsetWriter::SaveSubsetObject(obj) && ok;
        // Each call stands to the left of && so that it runs even after an earlier step failed;
        // with ok first, the rest would be skipped. Objects go before strings and symbols, because
        // saving them settles the new numbers that the strings take and the symbols that count as
        // used.
        ok = MapSubsetWriter::SaveSubsetEmbeddedDem() && ok;
        ok = MapSubsetWriter::SaveSubsetParameterStrings(omitCs, omitBm) && ok;
        ok = MapSubsetWriter::SaveSubsetSymbols(allSymbols, false) && ok;
        ok = MapSubsetWriter::SaveSubsetSketchLayer() && ok;
        return MapSubsetWriter::CloseSubsetFile() && ok;
    }
    // The raw entry whose text starts with first.
    static const TStringIndex* EntryStarting(const std::vector<TStringIndex>& entries, const QByteArray& bytes,
                                             const QString& first)
    {
        // Matches on the start of the text and returns the first hit, so the records of one test
        // need distinct openings. Dropped records are found too, which lets a test see their
        // negative type. The pointer leads into entries and is valid only as long as that vector
        // lives; null means no match.
        for (const TStringIndex& e : entries)
            if (RawStringText(bytes, e).startsWith(first))
                return &e;
        return nullptr;
    }
    TTempFolder Folder;
};

}  // namespace

TEST(ObjectIndexReplacementListTest, RewritesIndexListsIntoTheNewNumbering) {
    // A null expected value stands for a field that must be gone altogether, not one left empty.
    // In the first case 3 becomes 1, 9 becomes 2 and 5 has no pair, so "3;5;9;" turns into
    // ";1;2;": unmatched numbers vanish, and the result has a semicolon in front as well as
    // behind.
    struct Case { const char* what; std::vector<std::pair<uint32_t, uint32_t>> pairs; const char* list; const char* expected; };
    const Case cases[] = {
        {"pieces with pairs", {{3, 1}, {9, 2}}, "3;5;9;", ";1;2;"},
        {"a word and an empty piece skipped", {{7, 3}}, "4;x;;7;", ";3;"},
        {"nothing left removes the field", {{7, 3}}, "4;5;", nullptr},
        {"blanks around a number", {{12, 4}}, " 12 ;", ";4;"},
        {"first pair of a repeated old index", {{5, 1}, {5, 8}}, "5;", ";1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TObjectIndexReplacementList list;
        for (auto [o, n] : c.pairs)
            list.Add(o, n);
        // The list under test sits between two other fields, each made of a tab, a one-letter code
        // and a value. Whether o is rewritten or removed, x and z must come out unchanged, which
        // shows that the edit stays within its own field.
        QString s = QStringLiteral("sel\tx1\to") + QString::fromLatin1(c.list) + QStringLiteral("\tz2");
        list.Replace(s);
        if (c.expected) {
            EXPECT_EQ(GetStrField(s, QLatin1Char('o')), QString::fromLatin1(c.expected));
        } else {
            EXPECT_FALSE(HasField(s, QLatin1Char('o')));
        }
        EXPECT_EQ(GetStrField(s, QLatin1Char('x')), QStringLiteral("1"));
        EXPECT_EQ(GetStrField(s, QLatin1Char('z')), QStringLiteral("2"));
    }
}

TEST(ObjectIndexReplacementListTest, FindsTheFirstPairAndWalksAllPairsOfAnIndex) {
    // The two rounds differ by a leading pair with the old index 9, larger than those after it. A
    // search that relies on rising order must give the same answers as one that cannot, and must
    // still return the earliest pair of a repeated index.
    for (bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "added in rising order" : "added in any order");
        TObjectIndexReplacementList list;
        if (!rising)
            list.Add(9, 7);
        list.Add(2, 1);
        list.Add(5, 2);
        list.Add(5, 3);
        list.Add(6, 4);
        // This 5 comes after a 6, so the old indexes stop rising even in the first round. A search
        // that took the neighbours of the first 5 for the full set would find 2 and 3 and miss
        // this pair.
        list.Add(5, 5);
        uint32_t now = 0;
        ASSERT_TRUE(list.Find(5, now));
        EXPECT_EQ(now, 2u);
        EXPECT_FALSE(list.Find(4, now));
        std::vector<uint32_t> all;
        uint32_t next = 0;
        // The same variable gives the place to start from and receives the place to go on from
        // after a hit. It therefore has to be 0 before a walk begins, and the walk ends at the
        // first call that finds no further pair.
        while (list.FindNext(next, next, 5, now))
            all.push_back(now);
        EXPECT_EQ(all, (std::vector<uint32_t>{2, 3, 5}));
        // From a place in the middle, and with a pair added after a search.
        ASSERT_TRUE(list.FindNext(rising ? 2 : 3, next, 5, now));
        // With 2, 5, 5, 6, 5 the second 5 is at position 2; the leading 9 of the other round moves
        // it to 3. A start exactly on a pair must include that pair, while a start at Count() has
        // nothing left to look at.
        EXPECT_EQ(now, 3u);
        EXPECT_FALSE(list.FindNext(list.Count(), next, 5, now));
        // Both pairs come after searches have been made, so an order or lookup prepared by those
        // searches must not hide them. The walk from 0 has to give 8 as its last value, after the
        // three found before.
        list.Add(7, 6);
        list.Add(5, 8);
        all.clear();
        next = 0;
        while (list.FindNext(next, next, 5, now))
            all.push_back(now);
        EXPECT_EQ(all, (std::vector<uint32_t>{2, 3, 5, 8}));
        list.Reset();
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_FALSE(list.Find(5, now));
    }
}

TEST_F(SubsetWriter, HeaderAndFileNameSlot) {
    TKmd* kmd = OpenNew(QStringLiteral("head.kmd"));
    ASSERT_NE(kmd, nullptr);
    struct Case { int nameBytes; uint32_t slot; };
    // The slot is the smallest multiple of 128 that is larger than the name, so at least one zero
    // byte follows the text. 127 bytes still fit in 128, exactly 128 bytes need 256, and 300 bytes
    // need 384.
    for (const Case& c : {Case{0, 128}, Case{127, 128}, Case{128, 256}, Case{300, 384}}) {
        SCOPED_TRACE(c.nameBytes);
        const QString name = QString(c.nameBytes, QLatin1Char('n'));
        const QString target = Folder.File(QStringLiteral("head_out.kmd"));
        // The name is passed apart from the target path, so the slot can be tested with lengths
        // that no path needs to have. It is this second argument, not the path, that is expected
        // in the slot.
        ASSERT_TRUE(MapSubsetWriter::CreateSubsetFile(target, name, 1));
        ASSERT_TRUE(MapSubsetWriter::CloseSubsetFile());
        const QByteArray bytes = ReadFileBytes(target);
        EXPECT_EQ(At<int16_t>(bytes, 0), ZelkFileMark);
        EXPECT_EQ(At<uint8_t>(bytes, 2), 1);
        EXPECT_EQ(At<int16_t>(bytes, 4), CurrentZelkFileVersion);
        EXPECT_EQ(At<int32_t>(bytes, 20), 2);
        EXPECT_EQ(At<uint32_t>(bytes, 36), 60u);
        EXPECT_EQ(At<uint32_t>(bytes, 40), c.slot);
        // With no objects, strings or symbols the file is just the 60-byte header and the slot.
        // For the 300-byte name that makes 60 + 384 = 444 bytes.
        EXPECT_EQ(bytes.size(), 60 + qsizetype(c.slot));
        EXPECT_EQ(bytes.mid(60, c.nameBytes), name.toUtf8());
        EXPECT_EQ(At<uint32_t>(bytes, 12), 0u) << "no objects, no index block";
    }
}

TEST_F(SubsetWriter, The257thObjectStartsASecondLinkedBlock) {
    TKmd* kmd = OpenNew(QStringLiteral("many.kmd"));
    ASSERT_NE(kmd, nullptr);
    std::vector<uint32_t> all;
    // An index block is a 4-byte link and 256 entries of 40 bytes, 10,244 bytes together. Object
    // 257 is thus the first that needs another block, and the x value of ten times its number
    // makes it recognizable after reopening.
    for (uint32_t i = 1; i <= 257; ++i) {
        ASSERT_TRUE(AppendLine(kmd, 102000, int32_t(i) * 10));
        all.push_back(i);
    }
    const QString target = Folder.File(QStringLiteral("many_out.kmd"));
    ASSERT_TRUE(Write(target, all));
    const QByteArray bytes = ReadFileBytes(target);
    const uint32_t first = At<uint32_t>(bytes, 12);
    // The first four bytes of a block hold the position of the next one, and 0 ends the chain. The
    // second block must therefore be linked from the first and carry a 0 itself.
    const uint32_t second = At<uint32_t>(bytes, first);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(At<uint32_t>(bytes, second), 0u);
    const TObjectIndex e = At<TObjectIndex>(bytes, second + 4);
    // A record is a 56-byte header and 8 bytes for each point, so a line of two points takes 72.
    // The entry after it, at 4 + 40 = 44 bytes into the block, must still be empty.
    EXPECT_EQ(e.Len, 56u + 16u);
    EXPECT_EQ(At<TObjectIndex>(bytes, second + 44).Len, 0u);

    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, false, false, again, true));
    EXPECT_EQ(again->nIndex, 257u);
    TZelkObject obj;
    ASSERT_TRUE(again->GetObject(257, obj, false));
    EXPECT_EQ(obj.nItem, 2u);
    // Coordinates are stored times 256, which keeps the low byte free for flags. The line was
    // appended at 257 * 10 = 2570, so its first x reads back as 2570 * 256.
    EXPECT_EQ(obj.Poly[0].x, 2570 * 256);
}

TEST_F(SubsetWriter, LeavesOutLinesOfOnePointAndAreasOfTwoWithoutAPair) {
    TKmd* kmd = OpenNew(QStringLiteral("short.kmd"));
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(AppendLine(kmd, 102000, 0, 1));
    // LMain is a shared working object: Init and AddPoint fill it, and AppendObject on the map
    // then stores it. Each object built this way has to be appended before the next Init. Here it
    // becomes an area with only two points, 25600 being 100 units.
    LMain.Init(103000, otArea, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    ASSERT_TRUE(AppendLine(kmd, 102000, 500));
    const QString target = Folder.File(QStringLiteral("short_out.kmd"));
    ASSERT_TRUE(MapSubsetWriter::CreateSubsetFile(target, target, 0));
    TZelkObject obj;
    for (uint32_t l = 1; l <= 3; ++l) {
        ASSERT_TRUE(kmd->GetObject(l, obj, false));
        // Leaving an object out is not a failure: the call returns true for all three, and only
        // the count and the replacement list show what was written. A caller must not read true as
        // a sign that the object has a new number.
        EXPECT_TRUE(MapSubsetWriter::SaveSubsetObject(obj));
    }
    EXPECT_EQ(MapSubsetWriter::SubsetObjectCount(), 1u);
    uint32_t now = 0;
    EXPECT_FALSE(ObjectIndexReplacementList.Find(1, now));
    EXPECT_FALSE(ObjectIndexReplacementList.Find(2, now));
    // New numbers are given to written objects only, without gaps, so old object 3 becomes 1. The
    // two left out have no pair at all, which is how records that refer to them can later be
    // recognized.
    ASSERT_TRUE(ObjectIndexReplacementList.Find(3, now));
    EXPECT_EQ(now, 1u);
    EXPECT_TRUE(MapSubsetWriter::CloseSubsetFile());
}

TEST_F(SubsetWriter, RenumbersOrDropsRecordsThatReferToObjects) {
    TKmd* kmd = OpenNew(QStringLiteral("refs.kmd"));
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(AppendLine(kmd, 102000, i * 1000));
    struct Rec { const char* text; int32_t type; uint32_t objIndex; };
    const Rec recs[] = {
        {"all gone\to1;3;", 19, 0},
        {"partly kept\to2;3;4;", 19, 0},
        {"layout kept\tr0\tn4", 27, 4},
        {"layout gone\tr0\tn3", 27, 3},
        {"theme kept\tn2", 34, 2},
        {"display first", 1024, 0},
        {"display second", 1024, 0},
        {"view first", 1030, 0},
        {"view second", 1030, 0},
        {"element", 7, 4},
        {"group with index", 23, 4},
    };
    // AppendParString takes the text, the record type and the number of the object the record
    // belongs to, with 0 for none. Some records name their object in the text as well, in field n,
    // so both places have to be renumbered together.
    for (const Rec& r : recs)
        ASSERT_GE(kmd->AppendParString(QString::fromLatin1(r.text), r.type, r.objIndex), 0);
    const QString target = Folder.File(QStringLiteral("refs_out.kmd"));
    // Keeping objects 2 and 4 gives the pairs 2 to 1 and 4 to 2, while 1 and 3 have none. Every
    // expected number below follows from these two pairs.
    ASSERT_TRUE(Write(target, {2, 4}));
    const QByteArray bytes = ReadFileBytes(target);
    const std::vector<TStringIndex> entries = RawStringEntries(bytes);

    // A dropped record stays in the index with its type negated, so 19 becomes -19 and its text
    // can still be found. Of the types 1024 and 1030 only the first record stays. The record of
    // type 23 is kept, but its object number becomes 0 although object 4 itself was written.
    struct Expect { const char* first; int32_t type; uint32_t objIndex; const char* n; };
    const Expect expects[] = {
        {"all gone", -19, 0, nullptr},
        {"partly kept", 19, 0, nullptr},
        {"layout kept", 27, 2, "2"},
        {"layout gone", -27, 3, nullptr},
        {"theme kept", 34, 1, "1"},
        {"display first", 1024, 0, nullptr},
        {"display second", -1024, 0, nullptr},
        {"view first", 1030, 0, nullptr},
        {"view second", -1030, 0, nullptr},
        {"element", 7, 2, nullptr},
        {"group with index", 23, 0, nullptr},
    };
    for (const Expect& x : expects) {
        SCOPED_TRACE(x.first);
        const TStringIndex* e = EntryStarting(entries, bytes, QString::fromLatin1(x.first));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->RecType, x.type);
        // For a dropped record the object number has no meaning to the reader, so it is compared
        // for kept records only.
        if (x.type > 0) {
            EXPECT_EQ(e->ObjIndex, x.objIndex);
        }
        if (x.n) {
            EXPECT_EQ(GetStrField(RawStringText(bytes, *e), QLatin1Char('n')), QString::fromLatin1(x.n));
        }
    }
    const TStringIndex* part = EntryStarting(entries, bytes, QStringLiteral("partly kept"));
    EXPECT_EQ(GetStrField(RawStringText(bytes, *part), QLatin1Char('o')), QStringLiteral(";1;2;"));

    // The reopened file sees what is kept, in the new numbering.
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, false, false, again, true));
    // Opening must pass over the negated records: of two selections and two layout records, one
    // each is left. For the type 1024 it must take the first text, not the second.
    ASSERT_EQ(again->SelectionList.Count(), 1);
    ASSERT_EQ(again->Layout->ObjectList.Count(), 1);
    EXPECT_TRUE(again->Layout->ObjectList.Strings(0).startsWith(QStringLiteral("layout kept")));
    EXPECT_EQ(again->DisplayPar, QStringLiteral("display first"));
}

TEST_F(SubsetWriter, OmitsCourseSettingAndBackgroundMapsAndLayoutWhenAsked) {
    // The numbers are the expected types, negative when the record is to be dropped. omitCs
    // affects type 2 alone; omitBm drops types 8 and 27 together and also sets field r of the
    // scale record to 0, as the last column shows.
    struct Case { bool omitCs; bool omitBm; int32_t course; int32_t bm; int32_t layout; const char* r; };
    const Case cases[] = {
        {false, false, 2, 8, 27, "1"},
        {true, false, -2, 8, 27, "1"},
        {false, true, 2, -8, -27, "0"},
        {true, true, -2, -8, -27, "0"},
    };
    // The round number makes the file names distinct. It is raised only where the target name is
    // built, so the source opened earlier in the same round and its target share one number.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        TKmd* kmd = OpenNew(QStringLiteral("omit%1.kmd").arg(k));
        ASSERT_NE(kmd, nullptr);
        ASSERT_TRUE(AppendLine(kmd, 102000, 0));
        ASSERT_GE(kmd->AppendParString(QStringLiteral("Course A"), 2, 0), 0);
        ASSERT_GE(kmd->AppendParString(QStringLiteral("photo.png\ts1\ts0"), 8, 0), 0);
        ASSERT_GE(kmd->AppendParString(QStringLiteral("frame\tr1"), 27, 0), 0);
        ASSERT_GE(kmd->AppendParString(QStringLiteral("scale\tr1\tm15000"), 1039, 0), 0);
        const QString target = Folder.File(QStringLiteral("omit%1_out.kmd").arg(k++));
        ASSERT_TRUE(Write(target, {1}, c.omitCs, c.omitBm));
        const QByteArray bytes = ReadFileBytes(target);
        const auto entries = RawStringEntries(bytes);
        EXPECT_EQ(EntryStarting(entries, bytes, QStringLiteral("Course A"))->RecType, c.course);
        const TStringIndex* bm = EntryStarting(entries, bytes, QStringLiteral("photo.png"));
        EXPECT_EQ(bm->RecType, c.bm);
        // The source text has the code s twice, with 1 and then 0. The first value stays and the
        // later one goes, and this happens even when the record itself is dropped.
        EXPECT_EQ(RawStringText(bytes, *bm), QStringLiteral("photo.png\ts1")) << "each code once";
        EXPECT_EQ(EntryStarting(entries, bytes, QStringLiteral("frame"))->RecType, c.layout);
        const TStringIndex* scale = EntryStarting(entries, bytes, QStringLiteral("scale"));
        EXPECT_EQ(GetStrField(RawStringText(bytes, *scale), QLatin1Char('r')), QString::fromLatin1(c.r));
        // The map must stop being the current one before it is released, since later calls would
        // otherwise work on a released document. Each round then starts from a fresh map.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
}

TEST_F(SubsetWriter, AUsedOnlySymbolSetTakesBorderAndTextPointSymbols) {
    TKmd* kmd = OpenNew(QStringLiteral("syms.kmd"));
    ASSERT_NE(kmd, nullptr);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = 102000;
    line->LineWidth = 20;
    auto* border = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    border->SymNum = 199000;
    border->LineWidth = 10;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = 103000;
    area->BorderOn = 1;
    area->BorderSym = 199000;
    auto* point = static_cast<PPointSym>(NewSymbolRecord(stPointSym));
    point->SymNum = 501000;
    auto* unused = static_cast<PPointSym>(NewSymbolRecord(stPointSym));
    unused->SymNum = 502000;
    auto* text = static_cast<PTextSym>(NewSymbolRecord(stTextSym));
    text->SymNum = 401000;
    text->PointSymOn = 1;
    text->PointSymNumber = 501000;
    // The order of adding is the order in the symbol set, and the written file keeps it. That is
    // why the expected lists below name a border before its area and a point symbol before its
    // text, even though they are only reached through those symbols.
    for (PBaseSym sm : {PBaseSym(line), PBaseSym(border), PBaseSym(area), PBaseSym(point), PBaseSym(unused), PBaseSym(text)})
        ASSERT_TRUE(AddSymbol(kmd, sm));
    ASSERT_TRUE(AppendLine(kmd, 102000, 0));
    ASSERT_TRUE(AppendArea(kmd, 103000, 2000));
    // The symbol of this text refers to the point symbol 501000, and no object uses that number
    // directly. It can get into the file only if the writer follows the reference from the used
    // text symbol.
    LMain.Init(401000, otUnformattedText, 0, 0);
    for (int i = 0; i < 5; ++i)
        LMain.AddPoint({4000 * 256, 0});
    LMain.Text = QStringLiteral("T");
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));

    struct Case { const char* what; std::vector<uint32_t> objects; std::vector<int32_t> symbols; };
    const Case cases[] = {
        {"a line", {1}, {102000}},
        {"an area with its border", {2}, {199000, 103000}},
        {"a text with its point symbol", {3}, {501000, 401000}},
        {"nothing", {}, {}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = Folder.File(QStringLiteral("syms_out%1.kmd").arg(k++));
        // The last argument turns off the full symbol set. With an empty object list nothing is
        // used, so not a single symbol may be written, not even those that other symbols refer to.
        ASSERT_TRUE(Write(target, c.objects, false, false, false));
        EXPECT_EQ(RawSymbolNumbers(ReadFileBytes(target)), c.symbols);
    }
    // Same map with the full set asked for: all six symbols are written, 502000 included, although
    // only the line object was saved.
    const QString all = Folder.File(QStringLiteral("syms_all.kmd"));
    ASSERT_TRUE(Write(all, {1}));
    EXPECT_EQ(RawSymbolNumbers(ReadFileBytes(all)), (std::vector<int32_t>{102000, 199000, 103000, 501000, 502000, 401000}));
}

TEST_F(SubsetWriter, CopiesTheEmbeddedElevationModelOrSaysItIsGone) {
    struct Case { const char* what; bool whole; };
    for (const Case& c : {Case{"the block is there", true}, Case{"the block runs past the file", false}}) {
        SCOPED_TRACE(c.what);
        TKmd* kmd = OpenNew(QStringLiteral("dem%1.kmd").arg(int(c.whole)));
        ASSERT_NE(kmd, nullptr);
        ASSERT_TRUE(AppendLine(kmd, 102000, 0));
        const QByteArray block(1000, '\x5a');
        // Unused bytes before the block: its place in the new file differs.
        const uint32_t at = kmd->WorkFile.Size() + 500;
        // The block is written straight into the work file of the map, beyond its current end. The
        // map learns of it only through the string below, where P holds the position and S the
        // size.
        ASSERT_TRUE(kmd->WorkFile.WriteAt(at, block.constData(), uint32_t(block.size())));
        // The stated size decides the case. 1000 matches the bytes really written, while 100000
        // reaches past the end of the work file, so there is no whole block to copy.
        const uint32_t size = c.whole ? 1000 : 100000;
        kmd->Dem->ParameterString = QStringLiteral("dem\te1\tP%1\tS%2").arg(at).arg(size);
        ASSERT_TRUE(kmd->SavePStringType(kmd->Dem->ParameterString, 1045));
        const QString target = Folder.File(QStringLiteral("dem%1_out.kmd").arg(int(c.whole)));
        ASSERT_TRUE(Write(target, {1}));
        const QByteArray bytes = ReadFileBytes(target);
        // The temporary vector of entries lives until the end of this full expression, so the
        // pointer into it is still valid while the text is read. Keeping the pointer for a later
        // statement would leave it dangling.
        const QString s = RawStringText(bytes, *EntryStarting(RawStringEntries(bytes), bytes, QStringLiteral("dem")));
        if (c.whole) {
            EXPECT_EQ(GetStrField(s, QLatin1Char('e')), QStringLiteral("1"));
            const uint32_t p = GetCardinalField(s, QLatin1Char('P'), 0);
            // The 500 unused bytes are not carried over, so an unchanged P would point to the
            // wrong place. The test asks for a new position and then checks that the 1000 bytes
            // are found there.
            EXPECT_NE(p, at);
            EXPECT_EQ(bytes.mid(p, 1000), block);
        } else {
            // A block that cannot be copied does not fail the write. The record is kept with e set
            // to 0, and P and S are taken out so that no position into the old file remains.
            EXPECT_EQ(GetStrField(s, QLatin1Char('e')), QStringLiteral("0"));
            EXPECT_FALSE(HasField(s, QLatin1Char('P')));
            EXPECT_FALSE(HasField(s, QLatin1Char('S')));
        }
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }
}

TEST_F(SubsetWriter, ARefusedTargetIsLeftAsItWas) {
    TKmd* kmd = OpenNew(QStringLiteral("refuse.kmd"));
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(AppendLine(kmd, 102000, 0));
    const QString target = Folder.File(QStringLiteral("refused.kmd"));
    for (const char* what : {"read-only", "held by another opener"}) {
        SCOPED_TRACE(what);
        // The target is made anew for each round, so the bytes remembered as old belong to this
        // round and the state of the first round has no part in the second.
        QFile::remove(target);
        ASSERT_TRUE(WriteNewMapFile(target, false));
        const QByteArray old = ReadFileBytes(target);
        TFileClass holder;
        if (std::string(what) == "read-only")
            ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        else
            ASSERT_TRUE(holder.fOpen(target));
        // Clearing the boxes right before the call makes the expected single box one that this
        // create has shown. The later steps and the close must then report failure too, without a
        // file having been opened.
        ResetBoxes();
        EXPECT_FALSE(MapSubsetWriter::CreateSubsetFile(target, target, 0));
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(target));
        EXPECT_FALSE(MapSubsetWriter::SaveSubsetParameterStrings(false, false));
        EXPECT_FALSE(MapSubsetWriter::CloseSubsetFile());
        // The holder lets go and write permission comes back before the bytes are read, so that
        // neither state stands in the way of the read or of removing the file in the next round.
        // In the read-only round the holder was never opened.
        holder.fClose();
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(ReadFileBytes(target), old);
    }
}

TEST_F(SubsetWriter, AFailureAtAnyStepOrAtTheRenameKeepsTheOldTarget) {
    TKmd* kmd = OpenNew(QStringLiteral("fail.kmd"));
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AppendLine(kmd, 102000, i * 1000));
    ASSERT_GE(kmd->AppendParString(QStringLiteral("sel\to1;2;"), 19, 0), 0);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = 102000;
    ASSERT_TRUE(AddSymbol(kmd, line));
    const QString target = Folder.File(QStringLiteral("old_target.kmd"));
    ASSERT_TRUE(WriteNewMapFile(target, true));
    const QByteArray old = ReadFileBytes(target);
    const QStringList filesBefore = FilesIn(Folder.Path());
    // Every write goes to the file at once, so each step meets its own fault.
    MapSubsetWriter::BufferLimit() = 0;

    // The loop fails the first write, then the second, and so on, until a round makes fewer writes
    // than failAt. That round meets no fault and must succeed, which proves that every write
    // before it had its turn. The bound of 400 only stops a run that would not end.
    bool succeeded = false;
    std::set<QString> failedSteps;
    for (int failAt = 1; failAt < 400 && !succeeded; ++failAt) {
        SCOPED_TRACE(failAt);
        int writes = 0;
        // The hook's result replaces that of the file operation: 0 makes the write fail, -1 lets
        // it go ahead. Only writes to the temporary file beside the target are counted, recognized
        // by the target's name inside its own, so the work file of the source map is not
        // disturbed.
        TFaultScope fault([&](const Platform::TFileFault& f) -> int64_t {
            if (f.Op == Platform::TFileFaultOp::Write && f.Name.contains(QLatin1String(".old_target.kmd.")))
                return ++writes == failAt ? 0 : -1;
            return -1;
        });
        QString failedStep;
        // Remembers the first step that failed and requires each later one to fail as well. A step
        // that reported success after a fault would tell its caller that an incomplete file is in
        // order.
        auto step = [&](const char* name, bool ok) {
            if (!ok && failedStep.isEmpty())
                failedStep = QString::fromLatin1(name);
            else if (!failedStep.isEmpty()) {
                EXPECT_FALSE(ok) << name << " after " << failedStep.toStdString();
            }
        };
        step("create", MapSubsetWriter::CreateSubsetFile(target, target, 0));
        TZelkObject obj;
        for (uint32_t l = 1; l <= 3; ++l) {
            ASSERT_TRUE(kmd->GetObject(l, obj, false));
            step("object", MapSubsetWriter::SaveSubsetObject(obj));
        }
        step("elevation model", MapSubsetWriter::SaveSubsetEmbeddedDem());
        step("strings", MapSubsetWriter::SaveSubsetParameterStrings(false, false));
        step("symbols", MapSubsetWriter::SaveSubsetSymbols(true, false));
        step("sketch", MapSubsetWriter::SaveSubsetSketchLayer());
        const bool placed = MapSubsetWriter::CloseSubsetFile();
        // With no failed step the close has to succeed. A write that first went wrong inside the
        // close would also land here and fail the test, so the steps must have reported every
        // write error before the close.
        if (failedStep.isEmpty()) {
            succeeded = placed;
            EXPECT_TRUE(placed);
            break;
        }
        failedSteps.insert(failedStep);
        EXPECT_FALSE(placed);
        EXPECT_EQ(ReadFileBytes(target), old);
        EXPECT_EQ(FilesIn(Folder.Path()), filesBefore) << "no temporary is left";
    }
    ASSERT_TRUE(succeeded);
    // The elevation model and the sketch layer are missing from this set because the map has
    // neither, so those steps write nothing that could fail first.
    EXPECT_EQ(failedSteps, (std::set<QString>{QStringLiteral("create"), QStringLiteral("object"),
                                               QStringLiteral("strings"), QStringLiteral("symbols")}));
    TKmd* written = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, true, false, written, true));
    EXPECT_EQ(written->nIndex, 3u);

    // The rename itself fails: the complete new file does not take the place.
    const QByteArray done = ReadFileBytes(target);
    {
        TFaultScope fault([&](const Platform::TFileFault& f) -> int64_t {
            // For a rename the hook sees the final name, so only the move onto the target is
            // stopped. The temporary has a different name.
            return f.Op == Platform::TFileFaultOp::Rename && QFileInfo(f.Name).fileName() == QLatin1String("old_target.kmd") ? 0 : -1;
        });
        // The fourth line makes the new file differ from the one in place. Without it, unchanged
        // bytes would not show whether the target had been replaced.
        ASSERT_TRUE(AppendLine(kmd, 102000, 5000));
        EXPECT_FALSE(Write(target, {1, 2, 3, 4}));
    }
    EXPECT_EQ(ReadFileBytes(target), done);
    EXPECT_EQ(FilesIn(Folder.Path()), filesBefore);
}

TEST_F(SubsetWriter, ASymbolMarkedBeforehandGoesWithTheUsedOnesAndItsBorder) {
    TKmd* kmd = OpenNew(QStringLiteral("marked.kmd"));
    ASSERT_NE(kmd, nullptr);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = 102000;
    line->LineWidth = 20;
    auto* border = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    border->SymNum = 199000;
    border->LineWidth = 10;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = 760000;
    area->BorderOn = 1;
    area->BorderSym = 199000;
    auto* unused = static_cast<PPointSym>(NewSymbolRecord(stPointSym));
    unused->SymNum = 502000;
    for (PBaseSym sm : {PBaseSym(line), PBaseSym(border), PBaseSym(area), PBaseSym(unused)})
        ASSERT_TRUE(AddSymbol(kmd, sm));
    ASSERT_TRUE(AppendLine(kmd, 102000, 0));

    const QString target = Folder.File(QStringLiteral("marked_out.kmd"));
    ASSERT_TRUE(MapSubsetWriter::CreateSubsetFile(target, target, 0));
    // Marks are set between create and the symbol step, because they belong to the open file. No
    // object uses 760000, so the mark alone must bring it in, and its border 199000 with it.
    MapSubsetWriter::MarkSubsetSymbolUsed(760000);
    MapSubsetWriter::MarkSubsetSymbolUsed(999000);   // not in the set: nothing
    TZelkObject obj;
    ASSERT_TRUE(kmd->GetObject(1, obj, false));
    ASSERT_TRUE(MapSubsetWriter::SaveSubsetObject(obj));
    ASSERT_TRUE(MapSubsetWriter::SaveSubsetParameterStrings(false, false));
    ASSERT_TRUE(MapSubsetWriter::SaveSubsetSymbols(false, false));
    ASSERT_TRUE(MapSubsetWriter::CloseSubsetFile());
    // The marked area comes last and its border before it, as in the symbol set and not in the
    // order of marking. 502000, neither used nor marked, is left out.
    EXPECT_EQ(RawSymbolNumbers(ReadFileBytes(target)), (std::vector<int32_t>{102000, 199000, 760000}));
    // Without an open file a mark goes nowhere.
    MapSubsetWriter::MarkSubsetSymbolUsed(760000);
}

namespace {

// What goes to the map-file damage log while it lives.
class TDamageLog {
public:
    // Lines are cleared before the handler is installed, so the list holds only messages from the
    // lifetime of this object. The previous handler is kept for the destructor, since Qt has only
    // one at a time.
    TDamageLog()
    {
        Lines().clear();
        Previous = qInstallMessageHandler(&TDamageLog::Keep);
    }
    ~TDamageLog()
    {
        qInstallMessageHandler(Previous);
        Lines().clear();
    }
    // The list is static because Qt takes a plain function as handler and passes no object to it.
    // Two logs alive at once would therefore share and clear the same lines.
    static QStringList& Lines() { static QStringList lines; return lines; }

private:
    // Compares the category by its text, after a check for null, as the message context carries it
    // as a plain C string. Messages of other categories are dropped while the log lives and are
    // not passed to the previous handler.
    static void Keep(QtMsgType, const QMessageLogContext& c, const QString& text)
    {
        if (c.category && QLatin1String(c.category) == QLatin1String(lcMapFileDamage().categoryName()))
            Lines() << text;
    }
    QtMessageHandler Previous = nullptr;
};

}  // namespace

TEST_F(SubsetWriter, EntriesItWritesAreTheOnesOpeningDerives) {
    const QString source = Folder.File(QStringLiteral("derive.kmd"));
    ASSERT_TRUE(WriteNewMapFile(source, true));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(source, source, false, false, kmd, true));
    SetCurrentKmd(kmd);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = 102000;
    line->LineWidth = 40;
    line->LineColor = 2;
    line->nColors = 1;
    line->Colors[0] = 2;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = 103000;
    auto* point = static_cast<PPointSym>(NewSymbolRecord(stPointSym));
    point->SymNum = 501000;
    for (PBaseSym sm : {PBaseSym(line), PBaseSym(area), PBaseSym(point)})
        ASSERT_TRUE(AddSymbol(kmd, sm));
    // Objects 1 and 2 are appended before the symbols are altered, the others after. The entries
    // in the source may thus rest on different symbol values, while the written ones must all
    // agree with what opening works out.
    ASSERT_TRUE(AppendLine(kmd, 102000, 0, 5));
    ASSERT_TRUE(AppendArea(kmd, 103000, 2000));
    // Derived fields changed in memory without the symbol check, which
    // opening runs on every symbol.
    kmd->Symbols->FindSymbol(102000)->Extent += 13;
    // The area symbol now names a color that the symbol check would not derive. An entry that took
    // its color from this memory would differ from the one found after opening.
    kmd->Symbols->FindSymbol(103000)->nColors = 1;
    kmd->Symbols->FindSymbol(103000)->Colors[0] = 7;
    LMain.Init(501000, otPoint, 0, 0);
    LMain.AddPoint({3000 * 256, 700 * 256});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    ASSERT_TRUE(AppendLine(kmd, 109999, 5000));   // no such symbol
    // No symbol 401000 was added, so this text, like the line before it, is written without its
    // symbol. Entries for such objects have to match what opening derives as well.
    LMain.Init(401000, otUnformattedText, 0, 0);
    for (int i = 0; i < 5; ++i)
        LMain.AddPoint({4000 * 256, 0});
    LMain.Text = QStringLiteral("Text");
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    LMain.Init(102000, otRectangle, 0, 0);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{900, 0}, std::pair{900, 500}, std::pair{0, 500}})
        LMain.AddPoint({(6000 + x) * 256, y * 256});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    const uint32_t count = 6;
    std::vector<uint32_t> all(count);
    for (uint32_t l = 1; l <= count; ++l)
        all[l - 1] = l;
    const QString target = Folder.File(QStringLiteral("derive_out.kmd"));
    ASSERT_TRUE(Write(target, all));
    // The entries are read raw before the file is opened, so they show what was written and not
    // what opening may have corrected.
    const std::vector<TObjectIndex> written = RawObjectEntries(ReadFileBytes(target));
    ASSERT_EQ(written.size(), count);

    // An empty log proves something only if the category is switched on. Without this check, a
    // disabled category would let the next expectations pass unheard.
    ASSERT_TRUE(lcMapFileDamage().isInfoEnabled());
    TDamageLog log;
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, false, false, again, true));
    EXPECT_TRUE(TDamageLog::Lines().isEmpty()) << TDamageLog::Lines().join(QLatin1Char('\n')).toStdString();
    for (uint32_t l = 1; l <= count; ++l) {
        SCOPED_TRACE(l);
        const TObjectIndex* e = again->Entry(l);
        ASSERT_NE(e, nullptr);
        const TObjectIndex& w = written[l - 1];
        EXPECT_EQ(w.rc.x1, e->rc.x1);
        EXPECT_EQ(w.rc.y1, e->rc.y1);
        EXPECT_EQ(w.rc.x2, e->rc.x2);
        EXPECT_EQ(w.rc.y2, e->rc.y2);
        EXPECT_EQ(w.Color, e->Color);
        EXPECT_EQ(w.Sym, e->Sym);
        EXPECT_EQ(w.ObjType, e->ObjType);
    }

    // The log is heard: an entry put wrong in a copy is reported.
    QByteArray bytes = ReadFileBytes(target);
    // The first block begins with its 4-byte link, so entry 1 starts at + 4. Its left edge is
    // moved by 25600, or 100 units, away from the value that opening derives, and exactly one line
    // must appear in the log.
    const uint32_t entry = At<uint32_t>(bytes, 12) + 4;
    const int32_t wrong = written[0].rc.x1 - 25600;
    std::memcpy(bytes.data() + entry + offsetof(TObjectIndex, rc), &wrong, 4);
    const QString damaged = Folder.File(QStringLiteral("derive_wrong.kmd"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    TKmd* wrongOne = nullptr;
    ASSERT_TRUE(OpenKmd(damaged, damaged, false, false, wrongOne, true));
    EXPECT_EQ(TDamageLog::Lines().size(), 1);
}

namespace {

// Objects of every kind the copy of plain records must tell apart, some with
// flags in their stored coordinates that reading takes away, one deleted.
uint32_t FillMixedMap(TKmd* kmd)
{
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = 102000;
    line->LineWidth = 40;
    line->LineColor = 2;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = 103000;
    auto* point = static_cast<PPointSym>(NewSymbolRecord(stPointSym));
    point->SymNum = 501000;
    for (PBaseSym sm : {PBaseSym(line), PBaseSym(area), PBaseSym(point)})
        EXPECT_TRUE(AddSymbol(kmd, sm));
    // Held in memory otherwise than opening derives: the entries take the derived.
    kmd->Symbols->FindSymbol(103000)->Extent += 13;
    // Object number i + 1 gets the kind i % 10. Of the 300 objects, 30 are lines of one point and
    // one is deleted later, so at most 269 can be written, still enough to need a second index
    // block of 256 entries.
    for (int i = 0; i < 300; ++i) {
        const int32_t x = i * 300;
        switch (i % 10) {
        case 0: EXPECT_TRUE(AppendLine(kmd, 102000, x, 5)); break;
        case 1: EXPECT_TRUE(AppendArea(kmd, 103000, x)); break;
        case 2:
            LMain.Init(501000, otPoint, 0, 0);
            LMain.AddPoint({x * 256, 700 * 256});
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            break;
        case 3: EXPECT_TRUE(AppendLine(kmd, 109999, x, 3)); break;   // no such symbol
        case 4:
            LMain.Init(501000, otUnformattedText, 0, 0);
            for (int k = 0; k < 5; ++k)
                LMain.AddPoint({x * 256, 0});
            LMain.Text = QStringLiteral("Text %1").arg(i);
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            break;
        case 5:
            LMain.Init(102000, otRectangle, 0, 0);
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{900, 30}, std::pair{880, 500}, std::pair{0, 500}})
                LMain.AddPoint({(x + dx) * 256, dy * 256});
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            break;
        case 6:
            LMain.Init(102000, otLine, 0, 0);
            LMain.AddPoint({x * 256, 0});
            LMain.AddPoint({(x + 50) * 256, 9000});
            LMain.ObjectString = QStringLiteral("object data");
            LMain.DatabaseString = QStringLiteral("key\tdset");
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            break;
        case 7:
            // Both graphic kinds share this case: i = 7 gives a dot, i = 17 a circle, and so on in
            // turn.
            LMain.Init(symGraphicObject, i % 20 == 7 ? otDot : otCircle, 0, 0);
            LMain.Col = 3;
            LMain.DiamFlags = 120;
            LMain.LineWidth = 15;
            LMain.AddPoint({x * 256, 400 * 256});
            EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            break;
        case 8: EXPECT_TRUE(AppendLine(kmd, 102000, x, 1)); break;   // one point: left out
        default: EXPECT_TRUE(AppendArea(kmd, 109999, x)); break;
        }
    }
    // Flags a stored object does not keep, as another writer may leave them.
    for (uint32_t l : {1u, 2u, 12u, 31u}) {
        // Objects 1 and 31 are lines, 2 and 12 areas. Their stored points are changed directly in
        // the work file, so the entry and the object header are needed to find them.
        const TObjectIndex e = *kmd->Entry(l);
        TZelkObjectHeader h;
        EXPECT_TRUE(kmd->WorkFile.ReadAt(e.Pos, &h, sizeof h));
        TPoint first, last;
        EXPECT_TRUE(kmd->WorkFile.ReadAt(e.Pos + 56, &first, 8));
        // Points follow the 56-byte header at 8 bytes each. For object 1 with its five points, the
        // last one is at 56 + 8 * 4 = 88. First and last must be different points, or the second
        // write would undo the first.
        EXPECT_TRUE(kmd->WorkFile.ReadAt(e.Pos + 56 + 8 * (h.nItem - 1), &last, 8));
        first.y |= HoleFlag;
        last.x |= Bez1Flag;
        EXPECT_TRUE(kmd->WorkFile.WriteAt(e.Pos + 56, &first, 8));
        EXPECT_TRUE(kmd->WorkFile.WriteAt(e.Pos + 56 + 8 * (h.nItem - 1), &last, 8));
    }
    // Object 21 is a line of five points. It is deleted last, and the caller walks all numbers up
    // to nIndex, so both ways of copying must cope with a number that no longer gives an object.
    kmd->DeleteObject(21);
    return kmd->nIndex;
}

}  // namespace

TEST_F(SubsetWriter, AScratchCopyOfPlainRecordsEqualsTheFileReadObjectsMake) {
    TKmd* kmd = OpenNew(QStringLiteral("mixed.kmd"));
    ASSERT_NE(kmd, nullptr);
    const uint32_t count = FillMixedMap(kmd);
    auto finish = [] {
        bool ok = MapSubsetWriter::SaveSubsetParameterStrings(true, true);
        ok = MapSubsetWriter::SaveSubsetSymbols(false, false) && ok;
        return MapSubsetWriter::CloseSubsetFile() && ok;
    };
    const QString reference = Folder.File(QStringLiteral("mixed_ref.kmd"));
    // The name for the slot is the same fixed text here and for the scratch files. With their own
    // paths the slots would differ and a comparison of whole files could not succeed.
    ASSERT_TRUE(MapSubsetWriter::CreateSubsetFile(reference, QStringLiteral("mixed.kmd"), 0));
    TZelkObject obj;
    for (uint32_t l = 1; l <= count; ++l) {
        if (kmd->GetObject(l, obj, false)) {
            ASSERT_TRUE(MapSubsetWriter::SaveSubsetObject(obj));
        }
    }
    const uint32_t written = MapSubsetWriter::SubsetObjectCount();
    ASSERT_TRUE(finish());
    const QByteArray expected = ReadFileBytes(reference);
    ASSERT_GT(RawObjectEntries(expected).size(), 256u) << "two index blocks";

    // Whole in the buffer, every append out at once, and an index block
    // larger than the buffer.
    for (size_t limit : {MapSubsetWriter::DefaultBufferLimit, size_t(0), size_t(700)}) {
        // The result must not depend on how the bytes are grouped into writes. With 700, an index
        // block of 10,244 bytes does not fit into the buffer and has to get past it without
        // upsetting the order of the data.
        SCOPED_TRACE(limit);
        MapSubsetWriter::BufferLimit() = limit;
        const QString scratch = Folder.File(QStringLiteral("mixed_scratch.kmd"));
        // The scratch file is created only under a free name, so the one from the round before has
        // to go first.
        QFile::remove(scratch);
        std::vector<Platform::TFileFaultOp> durable;
        // The hook lets everything through and only notes operations other than plain writes. A
        // scratch copy must cause none of them.
        TFaultScope fault([&](const Platform::TFileFault& f) -> int64_t {
            if (f.Op != Platform::TFileFaultOp::Write)
                durable.push_back(f.Op);
            return -1;
        });
        ASSERT_TRUE(MapSubsetWriter::CreateSubsetScratchFile(scratch, QStringLiteral("mixed.kmd"), 0));
        // Takes the object by number and must return true for all, the deleted one and the lines
        // of one point included. The reference loop instead skips what GetObject refuses, and both
        // must end with the same count.
        for (uint32_t l = 1; l <= count; ++l)
            ASSERT_TRUE(MapSubsetWriter::SaveSubsetObjectAt(l, obj));
        EXPECT_EQ(MapSubsetWriter::SubsetObjectCount(), written);
        uint32_t now = 0;
        EXPECT_FALSE(ObjectIndexReplacementList.Find(9, now)) << "one point left out";
        ASSERT_TRUE(ObjectIndexReplacementList.Find(count, now));
        // The last object of the map must have received the last number given out. The replacement
        // list is thus filled on this path just as when objects are read and saved one by one.
        EXPECT_EQ(now, written);
        ASSERT_TRUE(finish());
        EXPECT_EQ(ReadFileBytes(scratch), expected);
        EXPECT_TRUE(durable.empty()) << "no flush to the disk, no rename";
        // Neither group nor others may read the file. The mask leaves just these two bits, so the
        // owner's permissions do not matter here.
        EXPECT_EQ(QFileInfo(scratch).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        EXPECT_EQ(FilesIn(Folder.Path()).filter(QStringLiteral(".tmp")), QStringList());
    }
}

TEST_F(SubsetWriter, AScratchCopyTakesNoNameInUseAndGoesWhenItFails) {
    TKmd* kmd = OpenNew(QStringLiteral("scratch.kmd"));
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AppendLine(kmd, 102000, i * 1000));
    const QString scratch = Folder.File(QStringLiteral("scratch_copy.kmd"));
    const QString other = Folder.File(QStringLiteral("other.kmd"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone's");
    }
    // A file or a link in its place stays as it was.
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        QFile::remove(scratch);
        if (link)
            ASSERT_TRUE(QFile::link(other, scratch));
        else
            ASSERT_TRUE(QFile::copy(other, scratch));
        // The name is taken, so the create must fail without touching what is there. In the link
        // round, writing through the link would show up in the other file. Unlike a refused
        // ordinary target, no box is shown.
        EXPECT_FALSE(MapSubsetWriter::CreateSubsetScratchFile(scratch, scratch, 0));
        EXPECT_FALSE(MapSubsetWriter::CloseSubsetFile());
        EXPECT_EQ(ReadFileBytes(scratch), QByteArray("someone's"));
        EXPECT_EQ(ReadFileBytes(other), QByteArray("someone's"));
        EXPECT_TRUE(ShownBoxes().empty());
    }
    QFile::remove(scratch);

    TZelkObject obj;
    for (int failAt = 0; failAt < 2; ++failAt) {
        SCOPED_TRACE(failAt);
        MapSubsetWriter::BufferLimit() = 0;
        // In the second round every write fails, and with a buffer limit of 0 the create meets
        // this at once. In the first round nothing fails in the file itself; the copy is given up
        // by the caller.
        TFaultScope fault([&](const Platform::TFileFault& f) -> int64_t {
            return failAt == 1 && f.Op == Platform::TFileFaultOp::Write ? 0 : -1;
        });
        const bool created = MapSubsetWriter::CreateSubsetScratchFile(scratch, scratch, 0);
        EXPECT_EQ(created, failAt == 0);
        // Results are not checked, since in the second round there is no usable file. The calls
        // must merely do no harm after a failed create.
        for (uint32_t l = 1; l <= 3; ++l)
            MapSubsetWriter::SaveSubsetObjectAt(l, obj);
        if (failAt == 0) {
            EXPECT_TRUE(QFileInfo::exists(scratch)) << "written straight in its place";
            MapSubsetWriter::AbandonSubsetFile(QStringLiteral("the caller's own step"));
        }
        // After an abandon, as after a failed write, the close returns false and no file remains
        // under the scratch name. This matters because the copy has no temporary name to hide an
        // incomplete state.
        EXPECT_FALSE(MapSubsetWriter::CloseSubsetFile());
        EXPECT_FALSE(QFileInfo::exists(scratch));
    }
}
