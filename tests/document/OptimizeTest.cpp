// Optimize/Repair on a map built by our own code with every kind of damage
// and waste it mends, and a failure at any step or at the replacement of the
// work file leaving the work file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"
#include "print/Layout.h"
#include "print/ThematicMap.h"
#include "SubsetTestSupport.h"

using namespace ZelkTest;

namespace {

// The map built below gets a line, an area and a point symbol but none for OptimizeTextSym, so
// both of its text objects count as having an unknown symbol.
constexpr int32_t OptimizeLineSym = 102000, OptimizeAreaSym = 103000, OptimizeTextSym = 401000, OptimizePointSym = 501000;

class OptimizeRun : public ::testing::Test {
protected:
    void SetUp() override { ResetBoxes(); }
    void TearDown() override
    {
        // The hook goes first, so that no fault set by a test can strike the closing and releasing
        // below.
        Platform::SetFileFaultHook({});
        // BufferLimit hands out a reference to a setting that outlives the test, so a test that
        // lowers it relies on this line to restore the default for the next one.
        MapSubsetWriter::BufferLimit() = MapSubsetWriter::DefaultBufferLimit;
        MapSubsetWriter::CloseSubsetFile();
        SingleSelectedObject = 0;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseAllDocuments();
        ResetBoxes();
    }
    TKmd* OpenNew(const QString& name) { return OpenNewMap(Folder.File(name)); }
    TTempFolder Folder;
};

// Changes an index entry directly, which allows states the normal calls would not produce. The
// ASSERT leaves only this helper when the entry is missing; the calling test goes on.
void SetEntry(TKmd* kmd, uint32_t l, const std::function<void(TObjectIndex&)>& change)
{
    TObjectIndex* e = kmd->Entry(l);
    ASSERT_NE(e, nullptr);
    change(*e);
}

void AddLine(TKmd* kmd, int32_t sym, int32_t x, int vertices = 2)
{
    EXPECT_TRUE(AppendLine(kmd, sym, x, vertices));
}

// Builds the text object in the shared LMain and appends it, overwriting whatever LMain held. The
// points zigzag: with items = 3 they are (9000, 0), (9100, 100) and (9200, 0), each times 256.
void AddText(TKmd* kmd, uint8_t otp, int items, const QString& text)
{
    LMain.Init(OptimizeTextSym, otp, 0, 0);
    for (int i = 0; i < items; ++i)
        LMain.AddPoint({(9000 + 100 * i) * 256, (i % 2) * 256 * 100});
    LMain.Text = text;
    EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
}

// What must survive the run, apart from the text line ends, item count and group it mends. Index
// and file position are left out because both change, and coordinates are not compared.
struct TObjectKey {
    int32_t Sym;
    uint8_t Otp;
    uint32_t nItem;
    QString Text;
    int16_t Group;
    bool operator==(const TObjectKey&) const = default;
};

// Walks the indices from 1 and leaves out each object GetObject refuses. The result is in index
// order, so comparing two lists also checks the order. The group comes from the global
// MainObjectIndex and has to be read before the next GetObject.
std::vector<TObjectKey> OptimizeLiveObjects(TKmd* kmd)
{
    std::vector<TObjectKey> out;
    TZelkObject obj;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        if (kmd->GetObject(l, obj, false))
            out.push_back({obj.Sym, obj.Otp, obj.nItem, obj.Text, MainObjectIndex.Group});
    return out;
}

// A map with one object of each case Optimize looks at; object 15 is the
// 9th it keeps.
TKmd* BuildDamagedMap(TKmd* kmd)
{
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = OptimizeLineSym;
    line->LineWidth = 20;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = OptimizeAreaSym;
    EXPECT_TRUE(AddSymbol(kmd, line));
    EXPECT_TRUE(AddSymbol(kmd, area));
    // A point symbol that claims more element data than its record holds.
    PBaseSym point = AllocSym(900);
    point->Otp = stPointSym;
    point->SymNum = OptimizePointSym;
    point->Size = 900;
    static_cast<PPointSym>(point)->DataSize = 20;
    EXPECT_EQ(Symbols::AppendSymbol(kmd, point), OptimizePointSym);

    // Objects take their index from the order of these calls, and later lines use the numbers
    // literally. Inserting one in between shifts everything after it, including the selection
    // string and the expected new index of object 15.
    AddLine(kmd, OptimizeAreaSym, 0);                          // 1: a line with an area symbol
    AddLine(kmd, OptimizeLineSym, 1000);                       // 2: rewritten 20 times
    for (int i = 0; i < 20; ++i) {
        // Each round reads the object back and saves it one vertex longer, so it ends with 2 + 20
        // = 22 items.
        EXPECT_TRUE(kmd->GetObject(2, LMain, false));
        LMain.AddPoint({(1000 + 50 * i) * 256, 5000 * 256});
        EXPECT_TRUE(kmd->SaveObject(2, false, false));
    }
    AddLine(kmd, OptimizeLineSym, 2000, 4);                    // 3: a second control point without a first
    EXPECT_TRUE(kmd->GetObject(3, LMain, false));
    // Vertex 1 carries no first control point flag, so this flag stands alone. The repair is
    // expected to clear it and keep all four vertices.
    LMain.Poly[2].x |= Bez2Flag;
    EXPECT_TRUE(kmd->SaveObject(3, false, false));
    AddLine(kmd, OptimizeLineSym, 3000);                       // 4: deleted
    // Only the status is changed here, while object 5 goes through DeleteObject, so two ways of
    // being deleted are covered.
    SetEntry(kmd, 4, [](TObjectIndex& e) { e.Status = isDeleted; });
    AddLine(kmd, OptimizeLineSym, 4000);                       // 5: deleted, kept for undo
    kmd->DeleteObject(5);
    LMain.Init(OptimizeLineSym, otLine, 0, 0);                    // 6: temporary
    LMain.AddPoint({0, 0});
    LMain.AddPoint({256, 256});
    EXPECT_TRUE(kmd->AppendObjectTemporary());
    AddLine(kmd, OptimizeLineSym, 5000);                       // 7: group 7 has no record
    // The group list filled below knows 5 and 6 only. This object is expected to come back in
    // group 0, while object 8 keeps group 5.
    SetEntry(kmd, 7, [](TObjectIndex& e) { e.Group = 7; });
    AddLine(kmd, OptimizeLineSym, 6000);                       // 8: group 5
    SetEntry(kmd, 8, [](TObjectIndex& e) { e.Group = 5; });
    // Holds one lone CR, one lone LF and one proper pair. The CR is completed to CR LF and the LF
    // dropped, giving "ab", CR LF, "cdef", CR LF, "gh": two repairs.
    AddText(kmd, otUnformattedText, 5, QStringLiteral("ab\rcd\nef\r\ngh"));   // 9
    AddLine(kmd, OptimizeLineSym, 7000, 1);                    // 10: a line of one point
    LMain.Init(OptimizeAreaSym, otArea, 0, 0);                    // 11: A, B, C, B, A
    // The outline runs from A over B to C and back the same way, so it is closed but encloses
    // nothing.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{100, 100}, std::pair{100, 0}, std::pair{0, 0}})
        LMain.AddPoint({(8000 + x) * 256, y * 256});
    EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    AddLine(kmd, OptimizeLineSym, 9000);                       // 12: a coordinate outside its extent
    SetEntry(kmd, 12, [](TObjectIndex& e) { e.rc.x2 = e.rc.x1 + 256; });
    LMain.Init(-1, otLine, 0, 0);                         // 13: unsymbolized, on import layer 1
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    // This object uses import layer 1, which is why "Layer A" is expected to stay while "Layer B",
    // number 2, goes.
    EXPECT_TRUE(kmd->AppendObject(0, 1, 1, false, false));
    AddText(kmd, otFormattedText, 3, QStringLiteral("formatted"));   // 14: 3 items, needs 4
    // Reading the object back shows that storing it left the count at 3, so the 4 seen later is
    // the work of Optimize.
    EXPECT_TRUE(kmd->GetObject(14, LMain, false));
    EXPECT_EQ(LMain.nItem, 3u);
    AddLine(kmd, OptimizeLineSym, 10000);                      // 15: the 9th kept
    AddLine(kmd, OptimizeLineSym, 11000);                      // 16: its record runs past the file
    // A length equal to the whole file reaches past its end from any position above 0.
    SetEntry(kmd, 16, [kmd](TObjectIndex& e) { e.Len = kmd->WorkFile.Size(); });

    kmd->GroupList.AddNum(QStringLiteral("used\tn5"), 0);
    kmd->GroupList.AddNum(QStringLiteral("unused\tn6"), 0);
    EXPECT_TRUE(kmd->SavePStringList(kmd->GroupList, 23));
    kmd->ImpLayerList.AddNum(QStringLiteral("Layer A\tn1"), 0);
    kmd->ImpLayerList.AddNum(QStringLiteral("Layer B\tn2"), 0);
    EXPECT_TRUE(kmd->SavePStringList(kmd->ImpLayerList, 13));
    kmd->Layout->ObjectList.AddNum(QStringLiteral("orphan layout\tr0\tn4"), 0);
    EXPECT_TRUE(kmd->SavePStringList(kmd->Layout->ObjectList, 27));
    kmd->ThematicMap->ObjectList.AddNum(QStringLiteral("orphan theme\tn5"), 0);
    EXPECT_TRUE(kmd->SavePStringList(kmd->ThematicMap->ObjectList, 34));
    kmd->SelectionList.AddNum(QStringLiteral("selection\to1;4;15;"), 0);
    EXPECT_TRUE(kmd->SavePStringList(kmd->SelectionList, 19));
    kmd->MapNotes = QStringLiteral("notes");
    // The last argument ties the notes to object index 7, which the run is expected to reset to 0.
    EXPECT_GE(kmd->AppendParString(kmd->MapNotes, 1061, 7), 0);
    return kmd;
}

}  // namespace

TEST_F(OptimizeRun, RepairsCompactsAndRenumbersADamagedMap) {
    TKmd* kmd = OpenNew(QStringLiteral("damaged.kmd"));
    ASSERT_NE(kmd, nullptr);
    BuildDamagedMap(kmd);
    const uint32_t oldSize = kmd->WorkFile.Size();
    const QString work = kmd->WorkFile.FileName();

    // Passed in as an old object index and changed by the run to the new one: 15 becomes 9,
    // because 4, 5, 6, 10, 11 and 12 before it are dropped.
    uint32_t replacement = 15;
    ASSERT_TRUE(Optimize::Command(false, replacement));
    EXPECT_TRUE(ShownBoxes().empty()) << "a silent run shows no box";
    EXPECT_EQ(replacement, 9u);
    const Optimize::TOptimizeResult& r = Optimize::LastResult();
    EXPECT_EQ(r.OldFileSize, oldSize);
    EXPECT_EQ(r.NewFileSize, kmd->WorkFile.Size());
    EXPECT_LT(r.NewFileSize, r.OldFileSize);
    EXPECT_EQ(r.Repaired, 4u) << "two line ends, one item count, one Bezier flag";
    EXPECT_EQ(r.Spurious, 2u);
    // Seven objects disappear but four are counted: 10 and 11 as spurious, 12 and 16 as damaged.
    // Objects 4 and 5, already deleted, and the temporary 6 do not count.
    EXPECT_EQ(r.Deleted, 4u);
    EXPECT_EQ(r.Damaged(), 2u);
    EXPECT_EQ(r.Unsymbolized, 1u);
    // The two texts. They are kept like object 13 without a symbol and object 1 with a symbol of
    // the wrong type; these three counters report without removing anything.
    EXPECT_EQ(r.UnknownSymbol, 2u);
    EXPECT_EQ(r.InvalidSymbolType, 1u);
    EXPECT_TRUE(r.Replaced);

    // The document was loaded again from its new work file, in its own place.
    EXPECT_EQ(CurrentKmd, kmd);
    EXPECT_EQ(kmd->WorkFile.FileName(), work);
    EXPECT_TRUE(kmd->FileChanged);
    EXPECT_TRUE(MapIsOpen);
    EXPECT_EQ(kmd->nIndex, 9u);
    // In order, the former objects 1, 2, 3, 7, 8, 9, 13, 14 and 15.
    const std::vector<TObjectKey> expected = {
        {OptimizeAreaSym, otLine, 2, QString(), 0},
        {OptimizeLineSym, otLine, 22, QString(), 0},
        {OptimizeLineSym, otLine, 4, QString(), 0},
        {OptimizeLineSym, otLine, 2, QString(), 0},
        {OptimizeLineSym, otLine, 2, QString(), 5},
        {OptimizeTextSym, otUnformattedText, 5, QStringLiteral("ab\r\ncdef\r\ngh"), 0},
        {-1, otLine, 2, QString(), 0},
        {OptimizeTextSym, otFormattedText, 4, QStringLiteral("formatted"), 0},
        {OptimizeLineSym, otLine, 2, QString(), 0},
    };
    EXPECT_EQ(OptimizeLiveObjects(kmd), expected);
    TZelkObject obj;
    ASSERT_TRUE(kmd->GetObject(3, obj, false));
    EXPECT_FALSE(obj.IsBez2Flag(2)) << "the stray control flag is gone";

    // Each object once, its record exactly as long as it is.
    kmd->FlushWork();
    // The bytes are read past the document, so its pending writes have to be flushed first.
    const QByteArray bytes = ReadFileBytes(work);
    const std::vector<TObjectIndex> entries = RawObjectEntries(bytes);
    ASSERT_EQ(entries.size(), 9u);
    std::set<uint32_t> positions;
    for (const TObjectIndex& e : entries) {
        const TZelkObjectHeader h = At<TZelkObjectHeader>(bytes, e.Pos);
        // 56 bytes of header and 8 for each item or text unit: a line of two points takes 56 + 16
        // = 72 bytes, the one with 22 points 232.
        EXPECT_EQ(e.Len, 56u + 8u * (h.nItem + h.nText + h.nObjectString + h.nDatabaseString));
        // The insertion fails when two entries point to the same record.
        EXPECT_TRUE(positions.insert(e.Pos).second);
    }

    // Strings: unused groups and layers gone, orphans gone, lists renumbered.
    ASSERT_EQ(kmd->GroupList.Count(), 1);
    EXPECT_EQ(kmd->GroupList.Strings(0), QStringLiteral("used\tn5"));
    ASSERT_EQ(kmd->ImpLayerList.Count(), 1);
    EXPECT_EQ(kmd->ImpLayerList.Strings(0), QStringLiteral("Layer A\tn1"));
    EXPECT_EQ(kmd->Layout->ObjectList.Count(), 0);
    EXPECT_EQ(kmd->ThematicMap->ObjectList.Count(), 0);
    ASSERT_EQ(kmd->SelectionList.Count(), 1);
    // Object 1 keeps its number, the deleted 4 drops out and 15 becomes 9.
    EXPECT_EQ(GetStrField(kmd->SelectionList.Strings(0), QLatin1Char('o')), QStringLiteral(";1;9;"));
    for (int32_t n = 0; n < kmd->NumberOfStringEntries(); ++n) {
        if (kmd->StringEntry(n)->RecType == 1061) {
            EXPECT_EQ(kmd->StringEntry(n)->ObjIndex, 0u);
        }
    }

    // The point symbol's data was cut to what its record holds.
    const TBaseSym* point = nullptr;
    ASSERT_TRUE(kmd->GetSymbolFromSymNumber(OptimizePointSym, point));
    EXPECT_EQ(static_cast<const TPointSym*>(point)->DataSize, 12);

    // A saved and reopened copy holds the same live objects.
    const QString saved = Folder.File(QStringLiteral("saved.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, true, false, again, true));
    SetCurrentKmd(again);
    EXPECT_EQ(OptimizeLiveObjects(again), expected);
    // Command takes no document and works on the current one, so the original has to be current
    // again before the next run.
    SetCurrentKmd(kmd);

    // Optimizing again finds nothing more to mend, and a deleted object's index gives 0.
    kmd->DeleteObject(4);
    uint32_t gone = 4;
    ASSERT_TRUE(Optimize::Command(false, gone));
    EXPECT_EQ(gone, 0u);
    EXPECT_EQ(Optimize::LastResult().Repaired, 0u);
    EXPECT_EQ(Optimize::LastResult().Deleted, 0u);
    std::vector<TObjectKey> fewer = expected;
    // The list counts from 0, so position 3 is object 4, the one deleted above.
    fewer.erase(fewer.begin() + 3);
    EXPECT_EQ(OptimizeLiveObjects(kmd), fewer);
}

TEST_F(OptimizeRun, AMapWithoutObjectsKeepsItsStringsAndSymbols) {
    TKmd* kmd = OpenNew(QStringLiteral("empty.kmd"));
    ASSERT_NE(kmd, nullptr);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = OptimizeLineSym;
    ASSERT_TRUE(AddSymbol(kmd, line));
    ASSERT_TRUE(kmd->SavePStringType(QStringLiteral("notes"), 1061));
    ASSERT_TRUE(Optimize::Command(false));
    const Optimize::TOptimizeResult& r = Optimize::LastResult();
    // The counters are unsigned and cannot cancel each other out, so one sum of 0 covers all six.
    EXPECT_EQ(r.Repaired + r.Deleted + r.Spurious + r.Unsymbolized + r.UnknownSymbol + r.InvalidSymbolType, 0u);
    EXPECT_EQ(kmd->nIndex, 0u);
    EXPECT_EQ(kmd->Symbols->SymList.Count(), 1);
    EXPECT_EQ(kmd->MapNotes, QStringLiteral("notes"));
}

// For each kind of fault the run is repeated with the first, second, third and so on matching
// operation failing, until a run ends before reaching the chosen one. That run must succeed.
TEST_F(OptimizeRun, AFailureAtAnyStepOrAtTheReplacementKeepsTheWorkFile) {
    TKmd* kmd = OpenNew(QStringLiteral("failing.kmd"));
    ASSERT_NE(kmd, nullptr);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = OptimizeLineSym;
    ASSERT_TRUE(AddSymbol(kmd, line));
    for (int i = 0; i < 3; ++i)
        AddLine(kmd, OptimizeLineSym, i * 1000);
    // The deleted object and the unused group give the run something to remove, so the final
    // counts of 2 objects and 0 groups show that a run really went through.
    kmd->DeleteObject(2);
    kmd->GroupList.AddNum(QStringLiteral("unused\tn6"), 0);
    ASSERT_TRUE(kmd->SavePStringList(kmd->GroupList, 23));
    const QString work = kmd->WorkFile.FileName();
    MapSubsetWriter::BufferLimit() = 0;
    // Hidden files have to be asked for, because QDir leaves them out otherwise; the leading
    // wildcard also finds names with a prefix.
    auto optTemps = [] {
        return QDir(Platform::TempFolder()).entryList({QStringLiteral("*zelk_opttemp*")}, QDir::Files | QDir::Hidden);
    };

    // The name is looked for anywhere in the file name of the operation. maxCount caps the
    // attempts; with 1 there is just the failing run and no successful one after it.
    struct Fault { const char* what; Platform::TFileFaultOp op; QString name; int maxCount; };
    const Fault faults[] = {
        {"a write of the new file", Platform::TFileFaultOp::Write, QStringLiteral("zelk_opttemp"), 200},
        {"the new file's sync", Platform::TFileFaultOp::Flush, QStringLiteral("zelk_opttemp"), 5},
        {"the rename into the temporary name", Platform::TFileFaultOp::Rename, QStringLiteral("zelk_opttemp"), 1},
        {"the rename over the work file", Platform::TFileFaultOp::Rename, QFileInfo(work).fileName(), 1},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        for (int failAt = 1; failAt <= f.maxCount; ++failAt) {
            SCOPED_TRACE(failAt);
            // A run that met no fault went through: the next starts from its result.
            kmd->FlushWork();
            const QByteArray before = ReadFileBytes(work);
            const std::vector<TObjectKey> objects = OptimizeLiveObjects(kmd);
            const int groups = kmd->GroupList.Count();
            int count = 0;
            bool hit = false;
            TFaultScope scope([&](const Platform::TFileFault& x) -> int64_t {
                if (x.Op != f.op || !QFileInfo(x.Name).fileName().contains(f.name))
                    return -1;
                // Exactly one operation fails. With failAt = 3 the first two matches pass, the
                // third fails and later ones pass again, so cleaning up after the failure is not
                // disturbed.
                if (++count != failAt)
                    return -1;
                hit = true;
                return 0;
            });
            const bool ok = Optimize::Command(false);
            // The run had fewer than failAt matching operations, so higher numbers would not
            // strike either.
            if (!hit) {
                EXPECT_TRUE(ok);
                break;
            }
            EXPECT_FALSE(ok);
            EXPECT_FALSE(Optimize::LastResult().Replaced);
            kmd->FlushWork();
            ASSERT_EQ(ReadFileBytes(work), before) << "the work file is as it was";
            EXPECT_EQ(OptimizeLiveObjects(kmd), objects);
            EXPECT_EQ(kmd->GroupList.Count(), groups) << "the list came back from the work file";
            EXPECT_TRUE(optTemps().isEmpty());
            EXPECT_TRUE(ShownBoxes().empty());
        }
    }
    // The runs that met no fault went through and left no temporary behind.
    EXPECT_EQ(kmd->GroupList.Count(), 0);
    EXPECT_EQ(kmd->nIndex, 2u);
    EXPECT_TRUE(optTemps().isEmpty());
}

// Another instance may take the temporary's number as soon as the new file
// has become the work file: what then stands under that name is its own.
TEST_F(OptimizeRun, AFileThatTookTheTemporarysNameAfterTheReplacementIsLeftAlone) {
    TKmd* kmd = OpenNew(QStringLiteral("shared.kmd"));
    ASSERT_NE(kmd, nullptr);
    auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    line->SymNum = OptimizeLineSym;
    ASSERT_TRUE(AddSymbol(kmd, line));
    AddLine(kmd, OptimizeLineSym, 0);
    const QString work = QFileInfo(kmd->WorkFile.FileName()).fileName();
    QString temporary;
    bool replaced = false;
    // Used as a guard: its deleter removes the file named in temporary on every way out, including
    // a failed ASSERT. It is declared after the string and so runs before the string is destroyed.
    const std::unique_ptr<QString, void (*)(QString*)> removeAtEnd(&temporary, [](QString* t) {
        if (!t->isEmpty())
            QFile::remove(*t);
    });
    {
        // The hook only watches, as -1 lets each operation proceed. It notes the temporary's name,
        // then the rename onto the work file, and at a flush after that creates a file under the
        // freed name.
        TFaultScope scope([&](const Platform::TFileFault& x) -> int64_t {
            if (x.Op == Platform::TFileFaultOp::Rename && QFileInfo(x.Name).fileName().startsWith(QStringLiteral("zelk_opttemp")))
                temporary = x.Name;
            else if (x.Op == Platform::TFileFaultOp::Rename && QFileInfo(x.Name).fileName() == work)
                replaced = true;
            else if (x.Op == Platform::TFileFaultOp::Flush && replaced && !temporary.isEmpty() && !QFile::exists(temporary))
            {
                QFile other(temporary);
                // NewOnly makes the opening fail if the name is taken, so an existing file is not
                // overwritten.
                if (other.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    other.write("another instance's");
            }
            return -1;
        });
        ASSERT_TRUE(Optimize::Command(false));
    }
    // Without these two checks the test could pass although the situation never arose.
    ASSERT_TRUE(replaced);
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_EQ(ReadFileBytes(temporary), QByteArray("another instance's"));
    EXPECT_EQ(kmd->nIndex, 1u);
}

// The limit is on the items a record holds: an object the format allows is
// kept even where growing a buffer in fixed steps would pass the limit.
TEST_F(OptimizeRun, KeepsAnObjectJustBelowTheItemLimit) {
    TKmd* kmd = OpenNew(QStringLiteral("big.kmd"));
    ASSERT_NE(kmd, nullptr);
    // Its record takes 56 + 8 * 3999990 = 31999976 bytes.
    constexpr uint32_t items = 3999990;
    LMain.Init(OptimizeLineSym, otLine, 0, 0);
    // The points fill rows of 2000, so no two coincide; the last, i = 3999989, lies at (1989,
    // 1999) times 256, well within 32 bits.
    for (uint32_t i = 0; i < items; ++i)
        LMain.AddPoint({int32_t(i % 2000) * 256, int32_t(i / 2000) * 256});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    // A second, small object shows that the run carries on correctly after the big one.
    AddLine(kmd, OptimizeLineSym, 0);
    ASSERT_TRUE(Optimize::Command(false));
    EXPECT_EQ(Optimize::LastResult().Deleted, 0u);
    ASSERT_EQ(kmd->nIndex, 2u);
    TZelkObject obj;
    ASSERT_TRUE(kmd->GetObject(1, obj, false));
    EXPECT_EQ(obj.nItem, items);
}
