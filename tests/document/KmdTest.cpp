/*
 * Follows a map document through its life on disk: new files, the work file beside the map, the
 * object index and its records, damaged input, sharing, and batches of changes. An open document
 * works on a locked work file, so a test copies that file and opens the copy to prove what was
 * stored. Objects pass through the global LMain, and MainObjectIndex tells which entry a call
 * used. Helpers read entries and headers straight from disk, because some states are meant to
 * differ between memory and file. The fixture removes left-over work files first and closes open
 * documents last, since the tests count both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "languages/Strings.h"
#include "document/Index.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/MapBytes.h"

using ZelkTest::TMapBytes;

namespace {

// Finds work files by their name pattern alone. Files of another program run using the same
// temporary folder would be counted too.
QStringList KmdWorkFiles()
{
    return QDir(Platform::TempFolder()).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files, QDir::Name);
}

// A document opened from a new, empty map file.
TKmd* OpenNew(const QString& fileName)
{
    // EXPECT only notes a failure and goes on, so a null pointer can come back; callers check it
    // before use.
    EXPECT_TRUE(WriteNewMapFile(fileName, false));
    TKmd* kmd = nullptr;
    EXPECT_TRUE(OpenKmd(fileName, fileName, false, false, kmd, true));
    return kmd;
}

// Builds LMain as an object of n coordinates; the first carries flags of every kind.
void KmdMakeObject(int32_t sym, uint8_t otp, uint32_t n, int32_t seed = 0)
{
    // Needs n of at least 1, because the first point is given flags below. The coordinates are
    // multiples of 256, which leaves their low byte free for those flags.
    LMain.Init(sym, otp, 0, 0);
    for (uint32_t i = 0; i < n; ++i)
        LMain.AddPoint({int32_t((seed + i) * 2560), int32_t(i * 1280)});
    LMain.Poly[0].x |= LeftSidelineGapFlag | VirtualGapFlag;
    LMain.Poly[0].y |= CornerFlag | DashFlag | RightSidelineGapFlag;
    // The two Bezier control points lie between a start and an end point, so they are marked only
    // when there are four points or more.
    if (n >= 4) {
        LMain.Poly[1].x |= Bez1Flag;
        LMain.Poly[2].x |= Bez2Flag;
    }
}

// Reads an index entry from the file, past the copy in memory. Object numbers start at 1, and a
// block holds 256 entries of 40 bytes: object 257 is entry 0 of the second block, object 258 lies
// 40 bytes further. BlockFilePos is the place of the first entry, not of the link in front of it.
TObjectIndex EntryInFile(const QString& workFile, const TKmd& kmd, uint32_t l)
{
    QFile f(workFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const uint32_t at = kmd.ObjectIndexBlockList[(l - 1) / 256]->BlockFilePos + 40 * ((l - 1) % 256);
    f.seek(at);
    TObjectIndex e;
    const QByteArray bytes = f.read(40);
    RecordFromBytes(bytes.constData(), bytes.size(), e);
    return e;
}

// The header as it lies on disk, read past the lock the document holds.
TFileHeader HeaderOnDisk(const QString& fileName)
{
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    TFileHeader h;
    h.FromBytes(f.read(60));
    return h;
}

// Gives each test an empty temporary folder and no open documents, whatever an earlier test left
// behind when it stopped halfway.
class KmdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        for (const QString& name : KmdWorkFiles())
            QFile::remove(Platform::TempFolder() + QLatin1Char('/') + name);
    }
    void TearDown() override
    {
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            // A shared document would survive one release and the loop would meet it again; with
            // the count set to 1 a single call closes it.
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
    }
    ZelkTest::TTempFolder Folder;
};

}

// The map file and the temporary folder (and so the work file) in a folder
// whose path is exactly so long: the file-name slot grows with the path by
// whole 128 bytes, always with a zero byte after the name, and nothing after
// it in the work file meets it.
TEST_F(KmdTest, NewFileIsTheHeaderAndAFileNameSlot) {
    // The slot holds the path and a zero byte, rounded up to 128. A folder of 119 gives 119 + 8 +
    // 1 = 128, which just fits; 120 gives 129 and so 256; 248 gives 257 and so 384.
    struct Case { int folder; uint32_t slot; };
    // The map's path is the folder's and "/one.kmd" (8 more characters).
    const Case cases[] = {{10, 128}, {29, 128}, {30, 128}, {119, 128}, {120, 256}, {240, 256}, {248, 384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        QString folder;
        // Takes the folder by reference, as its name is filled in only later, and removes it even
        // when an ASSERT leaves the test early.
        const auto gone = qScopeGuard([&folder] {
            if (!folder.isEmpty())
                QDir(folder).removeRecursively();
        });
        ASSERT_TRUE(ZelkTest::MakeFolderOfLength(Folder.Path(), c.folder, folder));
        ASSERT_EQ(folder.size(), c.folder);
        const QString name = folder + QStringLiteral("/one.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, true));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(bytes.size(), qsizetype(60 + c.slot));
        TFileHeader h;
        h.FromBytes(bytes);
        EXPECT_EQ(h.ZELKMark, 3612);
        EXPECT_EQ(h.Version, 2018);
        EXPECT_EQ(h.FileType, 1);
        EXPECT_EQ(h.FileNamePosition, 60u);
        EXPECT_EQ(h.FileNameSize, c.slot);
        EXPECT_EQ(DecodeUtf8Slot(bytes.mid(60)), name);

        // Work files go to the temporary folder beside the map.
        const QByteArray tmp = qgetenv("TMPDIR");
        // Declared after the guard for the folder, so it runs before it: TMPDIR points back to the
        // usual place by the time the folder is deleted.
        const auto back = qScopeGuard([&tmp] { qputenv("TMPDIR", tmp); });
        qputenv("TMPDIR", QFile::encodeName(folder));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        ASSERT_EQ(KmdWorkFiles().size(), 1);
        EXPECT_TRUE(kmd->WorkFile.FileName().startsWith(folder + QLatin1Char('/')));
        EXPECT_EQ(kmd->FileHeader.FileNamePosition, 60u);
        EXPECT_EQ(kmd->FileHeader.FileNameSize, c.slot);
        EXPECT_EQ(kmd->FileHeader.GetFileName(kmd->WorkFile), name);
        KmdMakeObject(102000, otLine, 3);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        const QString copy = folder + QStringLiteral("/two.kmd");
        // Changes still waiting to be written have to reach the file before it is copied.
        kmd->FlushWork();
        ASSERT_TRUE(kmd->WorkFile.CopyTo(copy));
        ReleaseMap(kmd);
        EXPECT_TRUE(KmdWorkFiles().isEmpty());
        TKmd* again = nullptr;
        ASSERT_TRUE(OpenKmd(copy, copy, false, false, again, true));
        // The copy was made from a document named one.kmd; opening it puts the path it was opened
        // under into the header.
        EXPECT_EQ(again->FileHeader.GetFileName(again->WorkFile), copy);
        ASSERT_EQ(again->nIndex, 1u);
        TZelkObject o;
        ASSERT_TRUE(again->GetObject(1, o, false));
        EXPECT_EQ(o.nItem, 3u);
        EXPECT_EQ(o.Poly[2].x & CoordinateMask, 2 * 2560);
        ReleaseMap(again);
        EXPECT_TRUE(KmdWorkFiles().isEmpty());
    }
}

TEST_F(KmdTest, RefusesBadFilesWithoutChangingTheCallersDocument) {
    // The semicolon marks the place where the version number goes.
    s_ZelkCannotOpenThisZelkXFile = QStringLiteral("Cannot open version ;");
    struct Case {
        const char* what;
        std::function<void(TMapBytes&)> damage;
        const char* message;
    };
    // The version is a 16-bit number at byte 4 and the feature level a 32-bit number at byte 20.
    // The message joins the two with a dot, as in 2018.1.
    const Case cases[] = {
        {"version above the range", [](TMapBytes& b) { b.Put16(4, 2019); }, "Cannot open version 2019"},
        {"version below the range", [](TMapBytes& b) { b.Put16(4, 2); }, "Cannot open version 2"},
        {"feature level 1", [](TMapBytes& b) { b.Put32(20, 1); }, "2018.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TMapBytes bytes;
        bytes.AddFileNameSlot("x.kmd");
        c.damage(bytes);
        const QString name = Folder.File(QStringLiteral("bad.kmd"));
        ASSERT_TRUE(bytes.WriteTo(name));
        // The pointer starts at a real document, since one that started as null could not show
        // whether the refused call had left it alone or cleared it.
        TKmd sentinel;
        TKmd* kmd = &sentinel;
        EXPECT_FALSE(OpenKmd(name, name, false, false, kmd, true));
        EXPECT_EQ(kmd, &sentinel);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromUtf8(c.message)))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        // A refusal leaves nothing behind: no document in the open list and no work file on disk.
        EXPECT_TRUE(OpenDocumentList().empty());
        EXPECT_TRUE(KmdWorkFiles().isEmpty());
    }
    // A version between those read, past the conversion question: the
    // refusal names the file the user chose.
    ZelkTest::ResetBoxes();
    TMapBytes between;
    between.AddFileNameSlot("x.kmd");
    between.Put16(4, 13);
    const QString name = Folder.File(QStringLiteral("between.kmd"));
    ASSERT_TRUE(between.WriteTo(name));
    TKmd* kmd = nullptr;
    EXPECT_FALSE(OpenKmd(name, name, false, false, kmd, true));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    // Only the last box is looked at, because the conversion question comes before the refusal.
    const QString last = ZelkTest::ShownBoxes().back().Request.Text;
    EXPECT_TRUE(last.contains(QStringLiteral(": 13")) && last.contains(QStringLiteral("between.kmd\""))) << last.toStdString();
}

TEST_F(KmdTest, NewerFeatureLevelOpensWhenTheUserDeclinesTheUpdate) {
    // The third argument is the feature level, here above the one this program writes.
    TMapBytes bytes(3612, 2018, 9);
    bytes.AddFileNameSlot("x.kmd");
    const QString name = Folder.File(QStringLiteral("newer.kmd"));
    ASSERT_TRUE(bytes.WriteTo(name));
    TKmd* kmd = nullptr;
    // Yes means the user wants the update, so the map is not opened. No goes on with the map as it
    // is. The answers are queued one at a time, each just before the call that asks.
    ZelkTest::QueueAnswers({Platform::IDYES});
    EXPECT_FALSE(OpenKmd(name, name, false, false, kmd, true));
    ZelkTest::QueueAnswers({Platform::IDNO});
    EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(kmd->nIndex, 0u);
}

TEST_F(KmdTest, ObjectsOfEveryTypeSurviveCloseAndReopen) {
    const QString name = Folder.File(QStringLiteral("round.kmd"));
    TKmd* kmd = OpenNew(name);
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    struct Kind { int32_t sym; uint8_t otp; uint32_t n; const char* text; };
    const Kind kinds[] = {
        {101000, 1, 1, ""}, {102000, 2, 7, ""}, {103000, 3, 12, ""}, {104000, 4, 5, "Hill top"},
        {105000, 5, 4, "Formatted\ntext"}, {106000, 6, 6, "Along the line"}, {107000, 7, 4, ""},
        {-2, 11, 1, ""}, {-2, 12, 1, ""}, {-2, 2, 3, ""}, {-4, 3, 5, ""},
    };
    std::vector<TZelkObject> expected(std::size(kinds));
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const Kind& c = kinds[k];
        // The position in the table also serves as the seed, so no two objects of the same kind
        // share their coordinates.
        KmdMakeObject(c.sym, c.otp, c.n, int32_t(k));
        if (c.otp == 7)
            for (uint32_t i = 0; i < 4; ++i)   // rectangles are stored without flags
                LMain.Poly[i] = {LMain.Poly[i].x & CoordinateMask, LMain.Poly[i].y & CoordinateMask};
        LMain.Text = QString::fromUtf8(c.text);
        // The strings vary with k so that the combinations occur: k = 3 has both an object and a
        // database string, k = 2 has neither.
        LMain.ObjectString = k % 2 ? QStringLiteral("obj\tx%1").arg(k) : QString();
        LMain.DatabaseString = k % 3 == 0 ? QStringLiteral("key%1\tdroads").arg(k) : QString();
        LMain.Col = 7;
        LMain.LineWidth = 20;
        LMain.DiamFlags = 300;
        LMain.Height = 1234 * 256;
        LMain.MultirepresentationId = 42;
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        EXPECT_EQ(MainObjectIndex.Index, k + 1);
        // Copied after AppendObject, so that whatever storing changes in LMain is part of what is
        // expected back.
        expected[k].CopyFrom(LMain);
    }
    const QString saved = Folder.File(QStringLiteral("saved.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    ReleaseMap(kmd);
    EXPECT_EQ(kmd, nullptr);
    EXPECT_TRUE(KmdWorkFiles().isEmpty());

    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, false, false, again, true));
    ASSERT_EQ(again->nIndex, std::size(kinds));
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(k);
        TZelkObject o;
        ASSERT_TRUE(again->GetObject(uint32_t(k + 1), o, false));
        const TZelkObject& e = expected[k];
        EXPECT_EQ(o.Sym, e.Sym);
        EXPECT_EQ(o.Otp, e.Otp);
        EXPECT_EQ(o.nItem, e.nItem);
        EXPECT_EQ(o.Text, e.Text);
        EXPECT_EQ(o.ObjectString, e.ObjectString);
        EXPECT_EQ(o.DatabaseString, e.DatabaseString);
        EXPECT_EQ(o.Height, e.Height);
        EXPECT_EQ(o.MultirepresentationId, 42u);
        EXPECT_EQ(o._ServerObjectId, -1);
        // The two halves of the creation date are joined by OR: it is enough that one of them is
        // set.
        EXPECT_NE(o.CreationDate1 | o.CreationDate2, 0);
        for (uint32_t i = 0; i < e.nItem; ++i)
            EXPECT_EQ(o.Poly[i], e.Poly[i]) << i;
        EXPECT_EQ(again->Entry(uint32_t(k + 1))->Sym, e.Sym);
        // The index entry repeats the symbol and a hash of the database string; both have to agree
        // with the record itself.
        EXPECT_EQ(again->Entry(uint32_t(k + 1))->DbKeyHash, e.GetDatabaseStringHash(true));
    }
}

TEST_F(KmdTest, TheTwoHundredFiftySeventhObjectStartsTheSecondBlock) {
    const QString name = Folder.File(QStringLiteral("many.kmd"));
    TKmd* kmd = OpenNew(name);
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 257; ++i) {
        KmdMakeObject(102000, 2, 3, i);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
        if (i == 0) {
            EXPECT_NE(kmd->FileHeader.ObjectIndexBlockPosition, 0u);
            // The first object creates the first block, and its position must reach the header on
            // disk at once, or the file would show no objects when opened.
            EXPECT_EQ(HeaderOnDisk(kmd->WorkFile.FileName()).ObjectIndexBlockPosition, kmd->FileHeader.ObjectIndexBlockPosition);
        }
        // Entries 1 to 256 share a block; the 257th opens another.
        EXPECT_EQ(kmd->GetNumberOfObjectIndexLists(), i < 256 ? 1u : 2u);
    }
    ASSERT_NE(kmd->Block(1), nullptr);
    // The link names the start of the next block, which is 4 bytes before its first entry, as a
    // block begins with its own link.
    EXPECT_EQ(kmd->Block(0)->pNextIndexBlock, kmd->Block(1)->BlockFilePos - 4);
    EXPECT_EQ(kmd->Block(1)->nBlockObj, 1);

    const QString saved = Folder.File(QStringLiteral("many2.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, true, false, again, true));
    EXPECT_EQ(again->nIndex, 257u);
    ASSERT_TRUE(again->GetObject(257, LMain, false));
    // Object 257 was made with seed 256, so its first point tells it from the others.
    EXPECT_EQ(LMain.Poly[0].x & CoordinateMask, 256 * 2560);
}

// A point's flags live in its coordinates' low byte: the extent is the
// points' own, whichever point carries which flags, on either side of zero.
TEST_F(KmdTest, AnEntrysExtentLeavesThePointFlagsOut) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("extent.kmd")));
    ASSERT_NE(kmd, nullptr);
    // The smallest step of a coordinate above its flag byte.
    const int32_t u = 256;
    LMain.Init(102000, 2, 0, 0);
    LMain.AddPoint({-3 * u | 0x7F, 5 * u | CornerFlag});
    // For a negative number the flags raise the value: -2560 | 0xFF is -2305. Clearing the low
    // byte gives -2560 again, while dividing by 256 would round towards zero and lose a step.
    LMain.AddPoint({-10 * u | 0xFF, -2 * u | 0xFF});
    LMain.AddPoint({7 * u | 0xC0, 9 * u | 0x01});
    LMain.AddPoint({-10 * u, 9 * u});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    // No such symbol: a line takes one unit round its points.
    const LRect rc = kmd->Entry(1)->rc;
    EXPECT_EQ(rc.x1, -10 * u - u);
    EXPECT_EQ(rc.y1, -2 * u - u);
    EXPECT_EQ(rc.x2, 7 * u + u);
    EXPECT_EQ(rc.y2, 9 * u + u);
}

TEST_F(KmdTest, ChangedObjectsStayWhenTheyFitAndMoveWhenTheyGrow) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("edit.kmd")));
    ASSERT_NE(kmd, nullptr);
    KmdMakeObject(102000, 2, 10);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    KmdMakeObject(102000, 2, 10);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    // Taken by value, because the entries themselves change with the saves below.
    const TObjectIndex first = *kmd->Entry(1);
    const TObjectIndex last = *kmd->Entry(2);

    KmdMakeObject(102000, 2, 5);   // smaller: in place, reservation kept
    ASSERT_TRUE(kmd->SaveObject(1, false, false));
    // Five points need 56 + 5 * 8 = 96 bytes, yet the entry keeps the 136 reserved for ten, so the
    // object has room to grow back.
    EXPECT_EQ(kmd->Entry(1)->Pos, first.Pos);
    EXPECT_EQ(kmd->Entry(1)->Len, first.Len);

    KmdMakeObject(102000, 2, 20);  // the last record grows where it stands
    ASSERT_TRUE(kmd->SaveObject(2, false, false));
    EXPECT_EQ(kmd->Entry(2)->Pos, last.Pos);
    // Nothing lies behind the last record, so it can be extended in place from 136 to 56 + 160 =
    // 216 bytes.
    EXPECT_EQ(kmd->Entry(2)->Len, 56u + 20 * 8);

    // Read before the save: the moved record must begin exactly where the file ended.
    const uint32_t end = kmd->WorkFile.Size();
    KmdMakeObject(102000, 2, 30);  // anywhere else it moves to the end
    ASSERT_TRUE(kmd->SaveObject(1, false, false));
    EXPECT_EQ(kmd->Entry(1)->Pos, end);
    EXPECT_EQ(kmd->Entry(1)->Len, 56u + 30 * 8);
    ASSERT_TRUE(kmd->GetObject(1, LMain, false));
    EXPECT_EQ(LMain.nItem, 30u);
    ASSERT_TRUE(kmd->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.nItem, 20u);
    // The new position has to be on disk as well, or a reopened file would lead to the old record.
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 1).Pos, end);
}

TEST_F(KmdTest, DeletedObjectsAreKeptForUndoAndRestored) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("del.kmd")));
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 3; ++i) {
        KmdMakeObject(102000, 2, 4, i);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    }
    kmd->DeleteObject(2);
    // The second argument says whether deleted objects count. The record is still there, so the
    // same object can be read when asked for that way.
    EXPECT_FALSE(kmd->GetObjectIndex(2, false));
    EXPECT_TRUE(kmd->GetObjectIndex(2, true));
    // Status 3 marks an object as deleted but kept for undo. The block's count of objects drops by
    // one, while the entry stays in place and the numbers of the others do not move.
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 2).Status, 3);
    EXPECT_EQ(kmd->Block(0)->nBlockObj, 2);
    EXPECT_TRUE(kmd->GetObject(2, LMain, true));

    kmd->RestoreObject(2);
    EXPECT_TRUE(kmd->GetObjectIndex(2, false));
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 2).Status, 1);
    EXPECT_EQ(kmd->Block(0)->nBlockObj, 3);
    EXPECT_EQ(kmd->nIndex, 3u);

    kmd->DeleteObject(3);
    const QString saved = Folder.File(QStringLiteral("del2.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, true, false, again, true));
    // Deleted entries still count towards nIndex, so the object numbers are the same after
    // reopening.
    EXPECT_EQ(again->nIndex, 3u);
    EXPECT_FALSE(again->GetObjectIndex(3, false));   // closed: it counts as deleted
}

TEST_F(KmdTest, OutOfRangeIndexIsReportedAndLeavesTheCurrentIndex) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("range.kmd")));
    ASSERT_NE(kmd, nullptr);
    KmdMakeObject(102000, 2, 4);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(kmd->GetObjectIndex(0, false));
    // The failed call keeps the index of the object used last but sets its length to 0, so the
    // entry cannot be taken for a freshly found one.
    EXPECT_EQ(MainObjectIndex.Index, 1u);
    EXPECT_EQ(MainObjectIndex.Len, 0u);
    EXPECT_FALSE(kmd->GetObjectIndex(2, false));
    // Only one object exists, so 0, 2 and 5 are all out of range and each call shows its own box.
    EXPECT_FALSE(kmd->SaveObject(5, false, false));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 3u);
}

TEST_F(KmdTest, TemporaryObjectsAreWrittenDeletedAndPreviewsHidden) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("temp.kmd")));
    ASSERT_NE(kmd, nullptr);
    KmdMakeObject(102000, 2, 4);
    ASSERT_TRUE(kmd->AppendObjectTemporary());
    // Live in memory but marked 0 in the file, the value of isDeleted, so a temporary object does
    // not appear in a map read from that file.
    EXPECT_EQ(kmd->Entry(1)->Status, 1);
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 1).Status, 0);
    KmdMakeObject(102000, 2, 4);
    // The first argument is the view type: type 2 is stored with the hidden status 2.
    ASSERT_TRUE(kmd->AppendObject(2, 0, 1, true, false));
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 2).Status, 2);
    KmdMakeObject(102000, 2, 4);
    ASSERT_TRUE(kmd->AppendObject(253, 0, 1, true, false));
    // View type 253 is not kept but stored as 0.
    EXPECT_EQ(kmd->Entry(3)->ViewType, 0);
}

TEST_F(KmdTest, AStringTooLongForItsCountIsRefusedAndNothingWritten) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("long.kmd")));
    ASSERT_NE(kmd, nullptr);
    KmdMakeObject(102000, 2, 4);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    const uint32_t size = kmd->WorkFile.Size();
    ZelkTest::ResetBoxes();
    KmdMakeObject(102000, 2, 4);
    // One character above the limit. The length is checked before anything is written, so the
    // index, the file size and LMain stay as they were, for a new object as well as for a changed
    // one.
    LMain.ObjectString = QString(TZelkObject::MaxPackedStringLength + 1, QLatin1Char('o'));
    EXPECT_FALSE(kmd->AppendObject(0, 0, 1, true, false));
    EXPECT_FALSE(kmd->SaveObject(1, false, false));
    EXPECT_EQ(kmd->nIndex, 1u);
    EXPECT_EQ(kmd->WorkFile.Size(), size);
    EXPECT_EQ(LMain.ObjectString.size(), TZelkObject::MaxPackedStringLength + 1);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    // The refused save must not have touched the object already stored under that number.
    ASSERT_TRUE(kmd->GetObject(1, LMain, false));
    EXPECT_TRUE(LMain.ObjectString.isEmpty());
}

TEST_F(KmdTest, ShortRecordsAreReadWithTheCoordinatesThatFit) {
    TMapBytes bytes;
    bytes.AddFileNameSlot("short.kmd");
    const uint32_t block = bytes.AddObjectIndexBlock();
    // Header says 10 coordinates, the entry reserves 72 bytes: 2 fit.
    const uint32_t rec = bytes.AddObjectRecord(102000, 2, {{256, 256}, {512, 512}}, 10);
    bytes.PutEntry(block, 0, rec, 72, 102000, 2);
    // A record whose counts run past the end of the file.
    const uint32_t rec2 = bytes.AddObjectRecord(102000, 2, {{768, 768}}, 4000000);
    bytes.PutEntry(block, 1, rec2, 64, 102000, 2);
    const QString name = Folder.File(QStringLiteral("short.kmd"));
    ASSERT_TRUE(bytes.WriteTo(name));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, kmd, true));
    ASSERT_EQ(kmd->nIndex, 2u);
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(kmd->GetObject(1, LMain, false));
    EXPECT_EQ(LMain.nItem, 2u);
    EXPECT_EQ(LMain.Poly[1], (TPoint{512, 512}));
    ASSERT_TRUE(kmd->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.nItem, 1u);
    // Cutting a record short is done silently, without a box for the user.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(KmdTest, IndexChainsThatLeadBackStop) {
    TMapBytes bytes;
    bytes.AddFileNameSlot("loop.kmd");
    const uint32_t b0 = bytes.AddObjectIndexBlock();
    const uint32_t b1 = bytes.AddObjectIndexBlock(b0);
    // The link is the first field of a block, so writing at b1 itself replaces it.
    bytes.Put32(b1, b0);   // the second block links back to the first
    const uint32_t rec = bytes.AddObjectRecord(102000, 2, {{256, 256}});
    bytes.PutEntry(b0, 0, rec, 64, 102000, 2);
    bytes.PutEntry(b1, 0, rec, 64, 102000, 2);
    const uint32_t s0 = bytes.AddStringIndexBlock();
    bytes.Put32(s0, s0);   // a string block that names itself
    const QString name = Folder.File(QStringLiteral("loop.kmd"));
    ASSERT_TRUE(bytes.WriteTo(name));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    // A block that has a successor counts with its 256 places, even though only its first is used
    // here; the second block adds one.
    EXPECT_EQ(kmd->nIndex, 257u);
    EXPECT_EQ(kmd->GetNumberOfObjectIndexLists(), 2u);
    // The link that led back is cleared, which ends the chain after the second block.
    EXPECT_EQ(kmd->Block(1)->pNextIndexBlock, 0u);
    // The string block names itself as its successor and still is read only once.
    EXPECT_EQ(kmd->StIndexList.size(), 1u);
    // Appending past the loop links a fresh third block.
    for (uint32_t l = kmd->nIndex; l < 513; ++l) {
        // The loop stops at 513 objects, the first number that no longer fits two blocks of 256.
        KmdMakeObject(102000, 2, 2);
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    }
    // The cleared link is filled again and now leads to the new block, not back to the first.
    EXPECT_EQ(kmd->Block(1)->pNextIndexBlock, kmd->Block(2)->BlockFilePos - 4);
}

TEST_F(KmdTest, SymbolRecordsOfUnknownTypeOrTooShortAreSkipped) {
    TMapBytes bytes;
    bytes.AddFileNameSlot("sym.kmd");
    // Room for a link of 4 bytes and 256 positions of 4 bytes each. The header names this block at
    // byte 8.
    const uint32_t symBlock = bytes.Append(1028);
    bytes.Put32(8, symBlock);
    struct Rec { uint8_t otp; int32_t size; bool kept; };
    // A type 2 record is kept with 872 bytes and skipped with 860. Type 9 is unknown. The last one
    // claims 100000 bytes, though no more than 1000 are written for it.
    const Rec recs[] = {{2, 872, true}, {2, 860, false}, {9, 900, false}, {1, 800, true}, {3, 100000, false}};
    int place = 0;
    for (const Rec& r : recs) {
        const uint32_t at = bytes.Append(std::min(r.size, 1000));
        bytes.Put32s(at, r.size);
        bytes.Put32s(at + 4, 1000 * (place + 1));
        bytes.Put8(at + 8, r.otp);
        bytes.Put8(at + 10, 1);          // Selected: cleared by the loader
        bytes.Put32(at + 20, 12345);     // FilePos: replaced by the loader
        bytes.Put32(symBlock + 4 + 4 * place++, at);
    }
    // A position beyond the end of the file must be passed over without ending the load.
    bytes.Put32(symBlock + 4 + 4 * place, 0x7FFFFFF0);   // past the end: skipped
    const QString name = Folder.File(QStringLiteral("sym.kmd"));
    ASSERT_TRUE(bytes.WriteTo(name));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, kmd, true));
    // High is the last index, so 1 means two symbols were kept.
    ASSERT_EQ(kmd->Symbols->SymList.High(), 1);
    const TBaseSym* line = kmd->Symbols->SymList.GetSym(0);
    EXPECT_EQ(line->SymNum, 1000);
    EXPECT_EQ(line->Selected, 0);
    EXPECT_NE(line->FilePos, 12345u);
    const TBaseSym* found = nullptr;
    // Symbol numbers follow the place in the table, 1000 * (place + 1): 4000 is the fourth record,
    // kept, and 2000 the second, skipped.
    EXPECT_TRUE(kmd->GetSymInfo(4000, found));
    EXPECT_EQ(found->Otp, 1);
    EXPECT_FALSE(kmd->GetSymInfo(2000, found));
}

TEST_F(KmdTest, SameFileIsSharedWithAUsageCount) {
    const QString name = Folder.File(QStringLiteral("shared.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* a = nullptr;
    TKmd* b = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, true, false, a, true));
    ASSERT_TRUE(OpenKmd(name, name, true, false, b, true));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Usage, 2);
    EXPECT_EQ(KmdWorkFiles().size(), 1);
    // Noted now, because the document that knows the name is gone after the last release.
    const QString work = a->WorkFile.FileName();
    // Both pointers stand for one document. The first release only lowers the count; the work file
    // is deleted with the last.
    ReleaseMap(b);
    EXPECT_TRUE(QFile::exists(work));
    EXPECT_EQ(a->Usage, 1);
    ReleaseMap(a);
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(OpenDocumentList().empty());
}

TEST_F(KmdTest, WorkFilesTakeTheLowestFreeNumberAndAreLockedWhileOpen) {
    const QString folder = Platform::TempFolder() + QLatin1Char('/');
    // The left-over files go again whatever the outcome: the folder is the
    // whole program's, and other tests count the work files in it.
    struct TRemoveTaken {
        // Kept as a member because the destructor runs when the test ends and builds the full
        // paths from it.
        QString Folder;
        ~TRemoveTaken() {
            for (const char* taken : {"zelk_temp0000.~cd", "zelk_temp0001.~cd"})
                QFile::remove(Folder + QLatin1String(taken));
        }
    } removeTaken{folder};
    // With numbers 0000 and 0001 taken, the next free one is 0002.
    for (const char* taken : {"zelk_temp0000.~cd", "zelk_temp0001.~cd"}) {
        QFile f(folder + QLatin1String(taken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Asking for the name does not reserve it: the document opened next gets the same number.
    EXPECT_EQ(GetTempWorkFileName(), folder + QStringLiteral("zelk_temp0002.~cd"));
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("lock.kmd")));
    ASSERT_NE(kmd, nullptr);
    const QString work = kmd->WorkFile.FileName();
    EXPECT_EQ(work, folder + QStringLiteral("zelk_temp0002.~cd"));
    // What counts is the lock, not the file's presence: a left-over file exists but is not in use,
    // and a missing one is not either.
    EXPECT_TRUE(IsWorkFileInUse(work));
    EXPECT_FALSE(IsWorkFileInUse(folder + QStringLiteral("zelk_temp0000.~cd")));   // left over
    EXPECT_FALSE(IsWorkFileInUse(folder + QStringLiteral("zelk_temp9999.~cd")));   // missing

    // The header of the work file names the map it belongs to.
    EXPECT_EQ(HeaderOnDisk(work).Version, 2018);
    TFileHeader h;
    EXPECT_FALSE(h.ReadFromFilename(work));   // held by the document
    ReleaseMap(kmd);
    EXPECT_FALSE(QFile::exists(work));
}

TEST_F(KmdTest, TwoCreatorsNeverShareAWorkFile) {
    TWorkFile first, second;
    // Naming and creating happen in one call that also holds the file, so a second caller finds
    // the number taken.
    ASSERT_TRUE(CreateWorkFile(first));
    ASSERT_TRUE(CreateWorkFile(second));
    EXPECT_NE(first.FileName(), second.FileName());
    TWorkFile third;
    // CreateExclusive refuses a file that already exists instead of opening it.
    EXPECT_FALSE(third.CreateExclusive(first.FileName()));
    // No document owns these files, so nothing else in this test would remove them.
    first.Delete();
    second.Delete();
}

TEST_F(KmdTest, FileNameSlotIsReusedWhenItFitsAndMovedWhenNot) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("slot.kmd")));
    ASSERT_NE(kmd, nullptr);
    const uint32_t pos = kmd->FileHeader.FileNamePosition;
    ASSERT_TRUE(kmd->SaveFileNameInHeader(QStringLiteral("/short.kmd")));
    EXPECT_EQ(kmd->FileHeader.FileNamePosition, pos);
    const QString longName = QLatin1Char('/') + QString(300, QLatin1Char('n'));
    // 301 characters and the zero byte take 302 bytes, which rounds up to three steps of 128, or
    // 384. The slot moves because the old one cannot hold that.
    ASSERT_TRUE(kmd->SaveFileNameInHeader(longName));
    EXPECT_NE(kmd->FileHeader.FileNamePosition, pos);
    EXPECT_EQ(kmd->FileHeader.FileNameSize, 384u);
    EXPECT_EQ(kmd->FileHeader.GetFileName(kmd->WorkFile), longName);
}

TEST_F(KmdTest, CourseSettingReusesTheSpaceOfADeletedObjectOfEqualLength) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("cs.kmd")));
    ASSERT_NE(kmd, nullptr);
    // Turns the document into a course setting, the kind in which the space of deleted objects is
    // taken again.
    kmd->Cs->IsCourseSetting = true;
    KmdMakeObject(102000, 2, 8);   // 56 + 64 = 120 bytes
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    KmdMakeObject(102000, 2, 8);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    const uint32_t pos = kmd->Entry(1)->Pos;
    // A free entry, as a preview object deleted while the preview shows leaves it.
    kmd->GetObjectIndex(1, false);
    // Set by hand, since DeleteObject writes 3, kept for undo, and such an entry is not free. Only
    // isDeleted, which is 0, gives the place away.
    MainObjectIndex.Status = isDeleted;
    kmd->SaveObjectIndex(1);
    EXPECT_EQ(kmd->Entry(1)->Status, 0);
    KmdMakeObject(102000, 2, 9);   // 128 bytes: a new entry
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    EXPECT_EQ(MainObjectIndex.Index, 3u);
    // The length has to match exactly: 56 + 8 * 8 = 120 does, while the 128 bytes of the object
    // before did not.
    KmdMakeObject(102000, 2, 8);   // 120 bytes: takes the deleted one's place
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    EXPECT_EQ(MainObjectIndex.Index, 1u);
    EXPECT_EQ(kmd->Entry(1)->Pos, pos);
    EXPECT_EQ(kmd->nIndex, 3u);
}

TEST_F(KmdTest, ExtentsGrowBySymbolOrObjectSize) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("ext.kmd")));
    ASSERT_NE(kmd, nullptr);
    struct Case { const char* what; int32_t sym; uint8_t otp; int16_t width, diam; int32_t margin; };
    const Case cases[] = {
        {"point of a missing symbol", 999000, 1, 0, 0, 8192},
        {"line of a missing symbol", 999000, 2, 0, 0, 256},
        {"graphic line", -2, 2, 50, 0, 256 * 26},
        {"dot", -2, 12, 0, 300, 300 * 128},
        {"circle", -2, 11, 20, 300, 320 * 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(c.sym, c.otp, 0, 0);
        LMain.LineWidth = c.width;
        LMain.DiamFlags = c.diam;
        LMain.AddPoint({25600 | Bez1Flag, 51200 | CornerFlag});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
        const LRect rc = kmd->Entry(MainObjectIndex.Index)->rc;
        const bool flagsKept = c.otp == 11 || c.otp == 12;   // circles take the centre as stored
        const int32_t x = flagsKept ? 25600 | Bez1Flag : 25600, y = flagsKept ? 51200 | CornerFlag : 51200;
        EXPECT_EQ(rc, (LRect{x - c.margin, y - c.margin, x + c.margin, y + c.margin}));
    }
    LMain.Init(-2, 7, 0, 0);
    // The second corner carries the flag bits 3, which storing removes. The first side is
    // horizontal, so the angle comes out as 0.
    for (TPoint p : {TPoint{0, 0}, TPoint{2560 | 3, 0}, TPoint{2560, 2560}, TPoint{0, 2560}})
        LMain.AddPoint(p);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    ASSERT_TRUE(kmd->GetObject(MainObjectIndex.Index, LMain, false));
    EXPECT_EQ(LMain.Ang, 0);
    EXPECT_EQ(LMain.Poly[1], (TPoint{2560, 0}));
}

TEST_F(KmdTest, PreviewAndSymbolEditorModesHideAndRestoreInMemoryOnly) {
    TKmd* kmd = OpenNew(Folder.File(QStringLiteral("modes.kmd")));
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    const uint8_t viewTypes[] = {0, 1, 2, 4};
    for (uint8_t vt : viewTypes) {
        KmdMakeObject(102000, 2, 3);
        ASSERT_TRUE(kmd->AppendObject(vt, 0, 1, true, false));
    }
    // Sets hidden, status 2, on the entries in memory. The file keeps the earlier status, so
    // reading the map from disk shows the objects as they were.
    HideAllObjects();
    for (uint32_t l = 1; l <= 4; ++l)
        EXPECT_EQ(kmd->Entry(l)->Status, 2) << l;
    EXPECT_EQ(EntryInFile(kmd->WorkFile.FileName(), *kmd, 1).Status, 1);   // memory only
    // Hidden objects still count as objects of the block.
    EXPECT_EQ(kmd->Block(0)->nBlockObj, 4);

    RestoreFromSymbolEditor();
    // The status is worked out again from the view type: types 0 and 1 become live, type 2 stays
    // hidden, and type 4 becomes 0, deleted, which takes the block's count from 4 to 3.
    const uint8_t expected[] = {1, 1, 2, 0};
    for (uint32_t l = 1; l <= 4; ++l)
        EXPECT_EQ(kmd->Entry(l)->Status, expected[l - 1]) << l;
    EXPECT_EQ(kmd->Block(0)->nBlockObj, 3);

    // Run on entries already restored, this changes nothing more.
    RestoreFromCoursePreview();
    const uint8_t afterPreview[] = {1, 1, 2, 0};
    for (uint32_t l = 1; l <= 4; ++l)
        EXPECT_EQ(kmd->Entry(l)->Status, afterPreview[l - 1]) << l;
}

// Saving, deleting, restoring and appending objects in one batch leaves the
// index, the block extents, the objects and the entries on disk as doing it
// one by one does; meanwhile each block's extent still covers its objects.
TEST_F(KmdTest, ABatchOfObjectChangesEndsAsOneByOne) {
    using TAction = std::function<void(TKmd&)>;
    // Makes an action that shifts an object and adds points to it. The inner function copies the
    // arguments, because they are gone once this one returns. With extra at 0 the length stays the
    // same and the record can remain in place; with more points it has to grow.
    auto change = [](uint32_t l, int32_t dx, uint32_t extra) {
        return [=](TKmd& k) {
            ASSERT_TRUE(k.GetObject(l, LMain, false));
            LMain.Shift(dx, -dx, false);
            for (uint32_t i = 0; i < extra; ++i)
                LMain.AddPoint({int32_t(i * 256), dx});
            ASSERT_TRUE(k.SaveObject(l, false, false));
        };
    };
    auto remove = [](uint32_t l) { return [=](TKmd& k) { k.DeleteObject(l); }; };
    auto restore = [](uint32_t l) { return [=](TKmd& k) { k.RestoreObject(l); }; };
    auto append = [](int32_t seed) {
        return [=](TKmd& k) {
            KmdMakeObject(102000, 2, 5, seed);
            ASSERT_TRUE(k.AppendObject(0, 0, 1, false, false));
        };
    };
    struct Case {
        const char* what;
        std::vector<TAction> actions;
    };
    // The 515 objects fill two blocks and put 513 to 515 in a third, so the numbers are chosen by
    // block. Removing 513 and 514 leaves only 515 there, and that one is moved far away. In the
    // last case the first append creates 516, which the next action changes at once.
    const std::vector<Case> cases = {
        {"changes in place", {change(1, 2560, 0), change(2, -2560, 0), change(300, 99999, 0)}},
        {"records that grow move to the end", {change(5, 256, 6), change(6, 256, 1), change(5, 512, 2)}},
        {"the same object twice", {change(7, 256000, 0), change(7, -512000, 0)}},
        {"deleted and restored", {remove(10), remove(258), restore(10), change(11, 1280, 0)}},
        {"a block emptied of its extent's objects", {remove(513), remove(514), change(515, -9999999, 0)}},
        {"appended into a new block", {append(900), change(516, 25600, 3), append(901), remove(514)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same two file names are used for each case, which is why the documents have to be
        // closed at the end of the loop.
        TKmd* docs[2] = {OpenNew(Folder.File(QStringLiteral("one.kmd"))), OpenNew(Folder.File(QStringLiteral("batch.kmd")))};
        for (TKmd* k : docs) {
            ASSERT_NE(k, nullptr);
            for (int i = 0; i < 515; ++i) {
                // Four, five or six points, so neighbouring records differ in length.
                KmdMakeObject(102000, 2, 4 + i % 3, i * 3);
                ASSERT_TRUE(k->AppendObject(0, 0, 1, false, false));
            }
        }
        for (const TAction& a : c.actions)
            a(*docs[0]);
        // From here on only the second document runs in a batch; the first has already had the
        // same actions one by one.
        docs[1]->BeginObjectBatch();
        for (const TAction& a : c.actions) {
            a(*docs[1]);
            for (uint32_t l = 1; l <= docs[1]->nIndex; ++l) {
                const TObjectIndex* e = docs[1]->Entry(l);
                const LRect& b = docs[1]->Block((l - 1) / 256)->rcIndexBlock;
                // Checked after each action, and only for covering, since an extent may be wider
                // than needed while the batch is open. One too small would hide a live object from
                // a search. Deleted entries need no cover.
                if (e->IsLive()) {
                    ASSERT_TRUE(b.x1 <= e->rc.x1 && b.y1 <= e->rc.y1 && b.x2 >= e->rc.x2 && b.y2 >= e->rc.y2) << l;
                }
            }
        }
        // Ends the batch before anything is compared, so that the entries on disk and the exact
        // extents are due by now.
        ASSERT_TRUE(docs[1]->EndObjectBatch());
        ASSERT_EQ(docs[0]->nIndex, docs[1]->nIndex);
        TZelkObject a, b;
        for (uint32_t l = 1; l <= docs[0]->nIndex; ++l) {
            SCOPED_TRACE(l);
            const TObjectIndex ea = *docs[0]->Entry(l), eb = *docs[1]->Entry(l);
            // Compares whole entries, position and length included, so the batch must also have
            // placed its records at the same spots in the file.
            EXPECT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0);
            const TObjectIndex da = EntryInFile(docs[0]->WorkFile.FileName(), *docs[0], l);
            const TObjectIndex db = EntryInFile(docs[1]->WorkFile.FileName(), *docs[1], l);
            EXPECT_EQ(std::memcmp(&da, &db, sizeof da), 0);
            // True lets deleted objects be read as well; both documents must agree on whether the
            // read succeeds, and then on the points.
            ASSERT_EQ(docs[0]->GetObject(l, a, true), docs[1]->GetObject(l, b, true));
            EXPECT_EQ(a.nItem, b.nItem);
            EXPECT_EQ(std::memcmp(a.Poly.data(), b.Poly.data(), 8 * a.nItem), 0);
        }
        for (uint32_t k = 0; docs[0]->Block(k); ++k) {
            EXPECT_EQ(docs[0]->Block(k)->nBlockObj, docs[1]->Block(k)->nBlockObj);
            const LRect ra = docs[0]->Block(k)->rcIndexBlock, rb = docs[1]->Block(k)->rcIndexBlock;
            // A block without objects is left out, as its extent covers nothing.
            if (docs[0]->Block(k)->nBlockObj > 0) {
                EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0) << "block " << k;
            }
        }
        // Closes both documents so that the next case can write the files anew. The framework
        // calls it once more after the test and then finds the list empty.
        TearDown();
    }
}
