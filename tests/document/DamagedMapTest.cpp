// Damaged and crafted map files: what opening reads, what it reports, what
// saving then writes. Every file is built byte by byte here.
#include <gtest/gtest.h>

#include <climits>
#include <malloc.h>
#include <sys/stat.h>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "languages/Strings.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapBytes.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"
#include "symbols/SymbolSys.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "symbols/Colors.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime keeps its own heap count; g++ ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using ZelkTest::TMapBytes;

namespace {

// Bytes the program holds on the heap right now.
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

QStringList DamagedWorkFiles()
{
    return QDir(Platform::TempFolder()).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files, QDir::Name);
}

// A line symbol record of the smallest size its type allows.
uint32_t AddLineSymbol(TMapBytes& b, uint32_t slotAt, int32_t number)
{
    const uint32_t at = b.Append(872);
    b.Put32s(at, 872);
    b.Put32s(at + 4, number);
    b.Put8(at + 8, 2);
    b.Put32(slotAt, at);
    return at;
}

// A string record of 16 bytes and its entry at place p of the block.
uint32_t AddString(TMapBytes& b, uint32_t block, int p, int32_t type, const QByteArray& text)
{
    const uint32_t at = b.Append(16);
    std::memcpy(b.Bytes.data() + at, text.constData(), size_t(text.size()));
    const uint32_t e = block + 4 + 16 * uint32_t(p);
    b.Put32(e, at);
    b.Put32(e + 4, 16);
    b.Put32s(e + 8, type);
    return at;
}

// A sound map: two symbols, an import-layer string and a settings string, two objects.
struct TSoundMap {
    TMapBytes Bytes;
    uint32_t SymBlock, Sym1, Sym2, StrBlock, Str1, Str2, ObjBlock, Rec1, Rec2;

    TSoundMap()
    {
        Bytes.AddFileNameSlot("sound.kmd");
        SymBlock = Bytes.Append(1028);
        Bytes.Put32(8, SymBlock);
        Sym1 = AddLineSymbol(Bytes, SymBlock + 4, 101000);
        Sym2 = AddLineSymbol(Bytes, SymBlock + 8, 102000);
        StrBlock = Bytes.AddStringIndexBlock();
        Str1 = AddString(Bytes, StrBlock, 0, 13, "layer");
        Str2 = AddString(Bytes, StrBlock, 1, 1025, "tiv");
        ObjBlock = Bytes.AddObjectIndexBlock();
        Rec1 = Bytes.AddObjectRecord(101000, 2, {{2560, 2560}, {5120, 5120}});
        Bytes.PutEntry(ObjBlock, 0, Rec1, 72, 101000, 2);
        Rec2 = Bytes.AddObjectRecord(102000, 2, {{7680, 7680}, {10240, 10240}});
        Bytes.PutEntry(ObjBlock, 1, Rec2, 72, 102000, 2);
    }
    uint32_t Entry(int p) const { return ObjBlock + 4 + 40 * uint32_t(p); }
};

int DamagedLiveObjects(TKmd& kmd)
{
    int live = 0;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        live += kmd.GetObjectIndex(l, false) ? 1 : 0;
    return live;
}

class DamagedMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Saved = {s_MapFileDamaged, s_NotAMapFile, s_FileNotFound, s_EncryptionInfoDamaged, s_TempFolderUnusable,
                 s_CannotRead, s_File, s_ZelkCannotOpenThisZelkXFile};
        s_File = QStringLiteral("File");
        s_MapFileDamaged = QStringLiteral("damaged: objects ; symbols ; strings ; blocks ;.");
        s_NotAMapFile = QStringLiteral("; is not a map file.");
        s_FileNotFound = QStringLiteral("File not found: ;");
        s_EncryptionInfoDamaged = QStringLiteral("; has damaged encryption.");
        s_TempFolderUnusable = QStringLiteral("The temporary folder ; cannot be used.");
        s_CannotRead = QStringLiteral("Cannot read ;.");
        ZelkTest::ResetBoxes();
    }
    void TearDown() override
    {
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
        s_MapFileDamaged = Saved[0];
        s_NotAMapFile = Saved[1];
        s_FileNotFound = Saved[2];
        s_EncryptionInfoDamaged = Saved[3];
        s_TempFolderUnusable = Saved[4];
        s_CannotRead = Saved[5];
        s_File = Saved[6];
        s_ZelkCannotOpenThisZelkXFile = Saved[7];
        ZelkTest::ResetBoxes();
    }

    TKmd* Open(const QString& name)
    {
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        return kmd;
    }
    QString Write(const TMapBytes& bytes, const QString& name)
    {
        const QString path = Folder.File(name);
        EXPECT_TRUE(bytes.WriteTo(path));
        return path;
    }
    // Saves the open document under a new name as Save As does and opens
    // that: no report, the objects that were read, and the damaged file as it was.
    void ExpectSavedFileIsSound(TKmd* kmd, const QString& damagedName, const QByteArray& damagedBytes, int objects)
    {
        const QString saved = Folder.File(QStringLiteral("saved-") + QFileInfo(damagedName).fileName());
        SetCurrentKmd(kmd);
        ASSERT_TRUE(Files::SaveFileWithName(saved));
        SetCurrentKmd(nullptr);
        QFile damaged(damagedName);
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        EXPECT_EQ(damaged.readAll(), damagedBytes);
        ZelkTest::ResetBoxes();
        TKmd* again = Open(saved);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes().front().Request.Text.toStdString();
        EXPECT_EQ(DamagedLiveObjects(*again), objects);
        ExpectRecordsWithinTheirLength(saved);
        ReleaseMap(again);
    }
    // Every used entry of the file at name has a record that holds what its
    // header counts, and at least one coordinate, read from the bytes.
    static void ExpectRecordsWithinTheirLength(const QString& name)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        auto u32 = [&](qsizetype at) {
            uint32_t v = 0;
            if (at >= 0 && at + 4 <= bytes.size())
                std::memcpy(&v, bytes.constData() + at, 4);
            return v;
        };
        auto u16 = [&](qsizetype at) { return u32(at) & 0xffff; };
        for (uint32_t block = u32(12); block != 0; block = u32(block))
            for (int p = 0; p < 256; ++p) {
                const qsizetype e = block + 4 + 40 * p;
                const uint32_t pos = u32(e + 16), len = u32(e + 20);
                const uint8_t status = uint8_t(u32(e + 30));
                if (len == 0 || status == 0 || status == 3)
                    continue;
                const uint64_t counted = uint64_t(u32(pos + 44)) + u16(pos + 48) + u16(pos + 50) + u16(pos + 52);
                EXPECT_LE(56 + 8 * counted, len) << "entry " << p << " of the block at " << block;
                EXPECT_GT(u32(pos + 44), 0u) << "entry " << p << " of the block at " << block;
                EXPECT_LE(uint64_t(pos) + len, uint64_t(bytes.size()));
            }
    }
    // The one box shown since the last reset, or an empty text.
    QString OnlyBox()
    {
        const auto& boxes = ZelkTest::ShownBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QString() : boxes.front().Request.Text;
    }

    ZelkTest::TTempFolder Folder;
    std::vector<QString> Saved;
};

}

namespace {

// The line below the counts that says which objects went uncounted with a
// lost object index block (the second of these maps' chains, or the first).
QString DamagedMapUncountedLine(const char* counts)
{
    const QString c = QLatin1String(counts);
    if (c.startsWith(QLatin1String("all symbols")))
        return QStringLiteral("\nEvery object of the map was listed in the lost index blocks. The file does not record how many there were.");
    if (!c.contains(QLatin1String("all later")))
        return QString();
    QString line = QStringLiteral("\nEvery object from number 257 on was listed in the lost index blocks. The file does not record how many there were.");
    if (!c.startsWith(QLatin1String("all later")))
        line += QStringLiteral(" The %1 counted are exact, the later ones cannot be counted.").arg(c.section(QLatin1Char(' '), 0, 0));
    return line;
}

}

TEST_F(DamagedMapTest, ASoundMapOpensWithoutAReport) {
    TSoundMap map;
    TKmd* kmd = Open(Write(map.Bytes, QStringLiteral("sound.kmd")));
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(DamagedLiveObjects(*kmd), 2);
    EXPECT_EQ(kmd->Symbols->SymList.Count(), 2);
    EXPECT_EQ(kmd->ImpLayerList.Count(), 1);
    EXPECT_EQ(kmd->TivPar, QStringLiteral("tiv"));
}

// Each damage is found, reported once with its counts, read around, and a
// copy of the work file (what Save and Save As write) opens without a report.
TEST_F(DamagedMapTest, DamageIsReportedOnceAndSavingWritesASoundFile) {
    struct Case {
        const char* what;
        std::function<void(TSoundMap&)> damage;
        const char* counts;   // objects, symbols, strings, blocks as the report gives them
        int objects, symbols, layers;
        bool tiv;
    };
    const Case cases[] = {
        {"object chain names itself", [](TSoundMap& m) { m.Bytes.Put32(m.ObjBlock, m.ObjBlock); }, "0 symbols 0 strings 0 blocks 0", 2, 2, 1, true},
        {"object block overlaps the block before", [](TSoundMap& m) { m.Bytes.Put32(m.ObjBlock, m.ObjBlock + 40); }, "all later symbols 0 strings 0 blocks 1", 2, 2, 1, true},
        {"object block over a symbol record", [](TSoundMap& m) { m.Bytes.Put32(m.ObjBlock, m.Sym1); }, "all later symbols 0 strings 0 blocks 1", 2, 2, 1, true},
        {"object block past the end", [](TSoundMap& m) { m.Bytes.Put32(m.ObjBlock, uint32_t(m.Bytes.Size()) + 5000); }, "all later symbols 0 strings 0 blocks 1", 2, 2, 1, true},
        {"first object block in the header", [](TSoundMap& m) { m.Bytes.Put32(12, 20); }, "all symbols 0 strings 0 blocks 1", 0, 2, 1, true},
        {"first object block past the end", [](TSoundMap& m) { m.Bytes.Put32(12, 100000); }, "all symbols 0 strings 0 blocks 1", 0, 2, 1, true},
        {"first string block past the end", [](TSoundMap& m) { m.Bytes.Put32(32, 100000); }, "0 symbols 0 strings 0 blocks 1", 2, 2, 0, false},
        {"object record in the header", [](TSoundMap& m) { m.Bytes.Put32(m.Entry(1) + 16, 8); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"object record over an index block", [](TSoundMap& m) { m.Bytes.Put32(m.Entry(1) + 16, m.StrBlock + 8); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"object record past the end", [](TSoundMap& m) { m.Bytes.Put32(m.Entry(1) + 20, 100000); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"object record shorter than its header", [](TSoundMap& m) { m.Bytes.Put32(m.Entry(1) + 20, 40); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"object record of no known type", [](TSoundMap& m) { m.Bytes.Put8(m.Rec2 + 4, 63); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"enciphered object in a plain file", [](TSoundMap& m) { m.Bytes.Put8(m.Entry(0) + 29, 1); }, "1 symbols 0 strings 0 blocks 0", 1, 2, 1, true},
        {"string chain names itself", [](TSoundMap& m) { m.Bytes.Put32(m.StrBlock, m.StrBlock); }, "0 symbols 0 strings 0 blocks 0", 2, 2, 1, true},
        {"string blocks overlap", [](TSoundMap& m) { m.Bytes.Put32(m.StrBlock, m.StrBlock + 16); }, "0 symbols 0 strings 0 blocks 1", 2, 2, 1, true},
        {"string record past the end", [](TSoundMap& m) { m.Bytes.Put32(m.StrBlock + 8, 1000000); }, "0 symbols 0 strings 1 blocks 0", 2, 2, 0, true},
        {"string record over an index block", [](TSoundMap& m) { m.Bytes.Put32(m.StrBlock + 4, m.ObjBlock); }, "0 symbols 0 strings 1 blocks 0", 2, 2, 0, true},
        {"two strings share a record", [](TSoundMap& m) { m.Bytes.Put32(m.StrBlock + 20, m.Str1); }, "0 symbols 0 strings 1 blocks 0", 2, 2, 1, false},
        {"symbol chain names itself", [](TSoundMap& m) { m.Bytes.Put32(m.SymBlock, m.SymBlock); }, "0 symbols 0 strings 0 blocks 0", 2, 2, 1, true},
        {"symbol blocks overlap", [](TSoundMap& m) { m.Bytes.Put32(m.SymBlock, m.SymBlock + 4); }, "0 symbols 0 strings 0 blocks 1", 2, 2, 1, true},
        {"two symbols share a record", [](TSoundMap& m) { m.Bytes.Put32(m.SymBlock + 8, m.Sym1); }, "0 symbols 1 strings 0 blocks 0", 2, 1, 1, true},
        {"symbol record past the end", [](TSoundMap& m) { m.Bytes.Put32s(m.Sym2, 5000000); }, "0 symbols 1 strings 0 blocks 0", 2, 1, 1, true},
        {"symbol record in the header", [](TSoundMap& m) { m.Bytes.Put32(m.SymBlock + 8, 4); }, "0 symbols 1 strings 0 blocks 0", 2, 1, 1, true},
        {"symbol without a valid number", [](TSoundMap& m) { m.Bytes.Put32s(m.Sym2 + 4, 0); }, "0 symbols 1 strings 0 blocks 0", 2, 1, 1, true},
        {"symbol of an unknown type", [](TSoundMap& m) { m.Bytes.Put8(m.Sym2 + 8, 9); }, "0 symbols 1 strings 0 blocks 0", 2, 1, 1, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TSoundMap map;
        c.damage(map);
        const QString name = Write(map.Bytes, QStringLiteral("damaged%1.kmd").arg(n));
        TKmd* kmd = Open(name);
        ASSERT_NE(kmd, nullptr);
        EXPECT_EQ(OnlyBox(), QStringLiteral("damaged: objects %1.%3\n\nFile: \"%2\"").arg(QLatin1String(c.counts), name, DamagedMapUncountedLine(c.counts)));
        EXPECT_EQ(DamagedLiveObjects(*kmd), c.objects);
        EXPECT_EQ(kmd->Symbols->SymList.Count(), c.symbols);
        EXPECT_EQ(kmd->ImpLayerList.Count(), c.layers);
        EXPECT_EQ(kmd->TivPar == QStringLiteral("tiv"), c.tiv);
        // Reading every object afterwards shows nothing more.
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            kmd->GetObject(l, LMain, false);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

        // The map file itself is untouched; the saved copy is sound.
        QFile original(name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), map.Bytes.Bytes);
        const QString saved = Folder.File(QStringLiteral("saved%1.kmd").arg(n++));
        ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
        TKmd* again = Open(saved);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << OnlyBox().toStdString();
        EXPECT_EQ(DamagedLiveObjects(*again), c.objects);
        EXPECT_EQ(again->Symbols->SymList.Count(), c.symbols);
        EXPECT_EQ(again->ImpLayerList.Count(), c.layers);
        ReleaseMap(again);
        ReleaseMap(kmd);
    }
}

// A map written by our own code, cut short the ways a broken copy cuts it.
TEST_F(DamagedMapTest, TruncatedMapsOpenWithWhatTheyStillHold) {
    const QString full = Folder.File(QStringLiteral("full.kmd"));
    ASSERT_TRUE(WriteNewMapFile(full, false));
    TKmd* kmd = Open(full);
    ASSERT_NE(kmd, nullptr);
    for (int i = 0; i < 300; ++i) {
        LMain.Init(101000, 2, 0, 0);
        LMain.AddPoint({i * 256, 0});
        LMain.AddPoint({i * 256, 2560});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    const uint32_t secondBlock = kmd->Block(1)->BlockFilePos - 4;
    ASSERT_TRUE(kmd->WorkFile.CopyTo(full + QStringLiteral(".copy")));
    ReleaseMap(kmd);
    QFile f(full + QStringLiteral(".copy"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    struct Case {
        const char* what;
        qsizetype length;
        const char* counts;
        int objects;
    };
    const Case cases[] = {
        {"at a block boundary", secondBlock, "all later symbols 0 strings 0 blocks 1", 256},
        {"inside a block", secondBlock + 4 + 2 * 40 + 20, "2 and all later symbols 0 strings 0 blocks 1", 256},
        {"inside the last record", bytes.size() - 4, "1 symbols 0 strings 0 blocks 0", 299},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TMapBytes cut;
        cut.Bytes = bytes.left(c.length);
        const QString name = Write(cut, QStringLiteral("cut%1.kmd").arg(n++));
        TKmd* opened = Open(name);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(OnlyBox(), QStringLiteral("damaged: objects %1.%3\n\nFile: \"%2\"").arg(QLatin1String(c.counts), name, DamagedMapUncountedLine(c.counts)));
        EXPECT_EQ(DamagedLiveObjects(*opened), c.objects);
        ExpectSavedFileIsSound(opened, name, cut.Bytes, c.objects);
        ReleaseMap(opened);
    }
}

TEST_F(DamagedMapTest, AHeaderOnlyFileOpensEmpty) {
    TMapBytes bytes;
    TKmd* kmd = Open(Write(bytes, QStringLiteral("header.kmd")));
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(kmd->nIndex, 0u);
    LMain.Init(101000, 2, 0, 0);
    LMain.AddPoint({0, 0});
    EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
}

// What cannot be opened at all gets one message the user can act on.
TEST_F(DamagedMapTest, FilesThatCannotBeOpenedGetOneClearMessage) {
    const QString fifo = Folder.File(QStringLiteral("pipe.kmd"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Folder.File(QStringLiteral("folder.kmd"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TMapBytes wrongMark(0x1234);
    TMapBytes encrypted;
    encrypted.AddFileNameSlot("e.kmd");
    encrypted.Put32(24, 60);
    encrypted.Put32(28, 64);
    TMapBytes tooNew(3612, 2019);
    s_ZelkCannotOpenThisZelkXFile = QStringLiteral("Cannot open version ;");

    struct Case {
        const char* what;
        QString name;
        QString message;
    };
    const QString missing = Folder.File(QStringLiteral("missing.kmd"));
    const QString wrong = Write(wrongMark, QStringLiteral("wrong.kmd"));
    const QString crypt = Write(encrypted, QStringLiteral("crypt.kmd"));
    const QString newer = Write(tooNew, QStringLiteral("newer.kmd"));
    const QString empty = Write(TMapBytes(0, 0, 0), QStringLiteral("empty.kmd"));
    const Case cases[] = {
        {"a FIFO", fifo, QStringLiteral("\"%1\" is not a map file.").arg(fifo)},
        {"a folder", folder, QStringLiteral("\"%1\" is not a map file.").arg(folder)},
        {"a device", QStringLiteral("/dev/null"), QStringLiteral("\"/dev/null\" is not a map file.")},
        {"a missing file", missing, QStringLiteral("File not found: \"%1\"").arg(missing)},
        {"a wrong mark", wrong, QStringLiteral("\"%1\" is not a map file.").arg(wrong)},
        {"zeros", empty, QStringLiteral("\"%1\" is not a map file.").arg(empty)},
        {"an encryption information that fails its check", crypt, QStringLiteral("\"%1\" has damaged encryption.").arg(crypt)},
        {"a newer version", newer, QStringLiteral("Cannot open version 2019\n\"%1\"").arg(newer)},
    };
    const QStringList workFilesBefore = DamagedWorkFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TKmd* kmd = nullptr;
        EXPECT_FALSE(OpenKmd(c.name, c.name, false, false, kmd, true));
        EXPECT_EQ(kmd, nullptr);
        EXPECT_EQ(OnlyBox(), c.message);
        EXPECT_EQ(DamagedWorkFiles(), workFilesBefore);
    }
}

TEST_F(DamagedMapTest, AnUnusableTemporaryFolderIsNamed) {
    TSoundMap map;
    const QString name = Write(map.Bytes, QStringLiteral("sound.kmd"));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // A file where the folder should be: the folder cannot be made.
    const QString blocker = Write(TMapBytes(), QStringLiteral("notafolder"));
    qputenv("TMPDIR", QFile::encodeName(blocker));
    struct TRestore {
        QByteArray Value;
        ~TRestore() { qputenv("TMPDIR", Value); }
    } restore{oldTmp};
    TKmd* kmd = nullptr;
    EXPECT_FALSE(OpenKmd(name, name, false, false, kmd, true));
    EXPECT_EQ(OnlyBox(), QStringLiteral("The temporary folder \"%1\" cannot be used.").arg(Platform::TempFolderPath()));
    EXPECT_TRUE(Platform::TempFolderPath().startsWith(blocker));
}

// Chains crafted to multiply themselves: overlapping blocks, every slot
// naming the same big record. What opening holds stays within a small
// multiple of the file.
TEST_F(DamagedMapTest, CraftedChainsCostNoMoreThanTheFileHolds) {
    constexpr uint32_t FileSize = 1 << 20;
    struct Case {
        const char* what;
        uint32_t headerField, stride;
        std::function<void(TMapBytes&, uint32_t block, uint32_t record)> slots;
    };
    const Case cases[] = {
        {"symbol blocks four bytes apart", 8, 4,
         [](TMapBytes& b, uint32_t block, uint32_t record) { b.Put32(block + 4, record); }},
        {"string blocks sixteen bytes apart", 32, 16,
         [](TMapBytes& b, uint32_t block, uint32_t record) {
             b.Put32(block + 4, record);
             b.Put32(block + 8, FileSize / 2);
             b.Put32s(block + 12, 13);
         }},
        {"object blocks forty bytes apart", 12, 40,
         [](TMapBytes& b, uint32_t block, uint32_t record) {
             b.Put32(block + 4 + 16, record);
             b.Put32(block + 4 + 20, FileSize / 2);
             b.Put8(block + 4 + 30, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TMapBytes b;
        b.AddFileNameSlot("crafted.kmd");
        const uint32_t record = FileSize / 2 - 64;
        b.Append(FileSize - b.Size());
        b.Put32s(record, int32_t(FileSize / 2));   // a symbol record as large as half the file
        b.Put32s(record + 4, 1000);
        b.Put8(record + 8, 2);
        const uint32_t first = 4096;
        b.Put32(c.headerField, first);
        for (uint32_t at = first; at + 10244 < record; at += c.stride) {
            b.Put32(at, at + c.stride);
            c.slots(b, at, record);
        }
        const QString name = Write(b, QStringLiteral("crafted.kmd"));
        const size_t before = HeapInUse();
        TKmd* kmd = Open(name);
        ASSERT_NE(kmd, nullptr);
        const size_t grown = HeapInUse() - std::min(HeapInUse(), before);
        EXPECT_LE(grown, 4 * size_t(FileSize) + (8u << 20));
        EXPECT_LE(kmd->Symbols->SymList.Count(), 1);
        EXPECT_LE(kmd->StIndexList.size(), 1u);
        EXPECT_LE(kmd->GetNumberOfObjectIndexLists(), 1u);
        EXPECT_FALSE(OnlyBox().isEmpty());
        ExpectSavedFileIsSound(kmd, name, b.Bytes, DamagedLiveObjects(*kmd));
        ReleaseMap(kmd);
    }
}

// Files written by other programs carry extents that miss their object;
// drawing and hit-testing trust them, so opening computes them anew. That is
// no edit of the user's: the map is not marked changed.
TEST_F(DamagedMapTest, ExtentsThatMissTheirObjectAreComputedAnew) {
    TSoundMap map;
    // Object 1 says it lies far away from its coordinates; object 2's extent
    // covers it with room to spare, which its symbol (of no width) does not give.
    const uint32_t e1 = map.Entry(0);
    for (int k = 0; k < 4; ++k)
        map.Bytes.Put32s(e1 + 4 * k, 1000000 + k);
    const uint32_t e2 = map.Entry(1);
    const int32_t right[4] = {7680 - 300, 7680 - 300, 10240 + 300, 10240 + 300};
    for (int k = 0; k < 4; ++k)
        map.Bytes.Put32s(e2 + 4 * k, right[k]);
    const QString name = Write(map.Bytes, QStringLiteral("extents.kmd"));
    TKmd* kmd = Open(name);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(kmd->FileChanged);
    const LRect rc1 = kmd->Entry(1)->rc;
    EXPECT_LE(rc1.x1, 2560);
    EXPECT_LE(rc1.y1, 2560);
    EXPECT_GE(rc1.x2, 5120);
    EXPECT_GE(rc1.y2, 5120);
    EXPECT_LT(rc1.x2, 1000000);
    const LRect rc2 = kmd->Entry(2)->rc;
    EXPECT_EQ(rc2.x1, 7680);
    EXPECT_EQ(rc2.y2, 10240);
    // The block's extent follows, so a region search finds object 1 again.
    EXPECT_LE(kmd->Block(0)->rcIndexBlock.x1, 2560);
    // A saved copy carries the new extent.
    const QString saved = Folder.File(QStringLiteral("extents-saved.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    TKmd* again = Open(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Entry(1)->rc.x2, rc1.x2);
}

// Records whose header counts more than they hold and records without a
// coordinate are read repaired, without a report; the repair goes into the
// work file, so that a save of a map with reported damage reads back clean.
TEST_F(DamagedMapTest, ARepairedMapSavesToAFileThatReadsBackClean) {
    TSoundMap map;
    // Object 3 says 5 coordinates and holds 2; object 4 holds none.
    const uint32_t rec3 = map.Bytes.AddObjectRecord(101000, 2, {{100, 100}, {200, 200}}, 5);
    map.Bytes.PutEntry(map.ObjBlock, 2, rec3, 72, 101000, 2);
    const uint32_t rec4 = map.Bytes.AddObjectRecord(101000, 2, {});
    map.Bytes.PutEntry(map.ObjBlock, 3, rec4, 56, 101000, 2);
    // Object 5 lies past the end of the file: that loss is reported.
    map.Bytes.PutEntry(map.ObjBlock, 4, map.Bytes.Bytes.size() + 100, 72, 101000, 2);
    const QString name = Write(map.Bytes, QStringLiteral("repaired.kmd"));
    TKmd* kmd = Open(name);
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(OnlyBox(), QStringLiteral("damaged: objects 1 symbols 0 strings 0 blocks 0.\n\nFile: \"%1\"").arg(name));
    EXPECT_EQ(DamagedLiveObjects(*kmd), 3);
    ASSERT_TRUE(kmd->GetObject(3, LMain, false));
    EXPECT_EQ(LMain.nItem, 2u);
    ExpectSavedFileIsSound(kmd, name, map.Bytes.Bytes, 3);
    ReleaseMap(kmd);
}

// Index fields that follow from the object (extent, colour, symbol, type)
// are taken from the object on opening, so that region drawing, hit tests
// and the saved file agree with the objects: here an area whose border
// widens its extent, as another writer left it without the border and with
// a colour the symbol of two colours does not have.
TEST_F(DamagedMapTest, IndexFieldsThatDoNotFollowFromTheObjectAreDerivedOnOpening) {
    const QString made = Folder.File(QStringLiteral("made.kmd"));
    ASSERT_TRUE(WriteNewMapFile(made, false));
    TKmd* kmd = Open(made);
    ASSERT_NE(kmd, nullptr);
    SetCurrentKmd(kmd);
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Green"), 2, 76, 0, 91, 0, false, 100));
    auto* border = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    border->SymNum = 199000;
    border->LineColor = 1;
    border->LineWidth = 140;
    auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    area->SymNum = 103000;
    area->FillOn = 1;
    area->FillColor = 2;
    area->BorderOn = 1;
    area->BorderSym = 199000;
    for (PBaseSym sm : {PBaseSym(border), PBaseSym(area)}) {
        Symbols::CheckSymbol(sm);
        Symbols::CopyBorderLineInfoToAreaSymbol(kmd, sm);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, sm), sm->SymNum);
    }
    LMain.Init(103000, 3, 0, 0);
    for (const TPoint p : {TPoint{0, 0}, TPoint{51200, 0}, TPoint{51200, 51200}, TPoint{0, 51200}})
        LMain.AddPoint(p);
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    // A line of 13 points whose extremes lie at different places of the
    // coordinates, as the extent is taken several points at a time.
    LMain.Init(199000, 2, 0, 0);
    for (int i = 0; i < 13; ++i)
        LMain.AddPoint({i == 5 ? -70000 : i == 11 ? 90000 : i * 1000, i == 6 ? -30000 : i == 12 ? 40000 : i * 500});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    const TObjectIndex line = *kmd->Entry(2);
    const TObjectIndex right = *kmd->Entry(1);
    const int32_t margin = right.rc.x2 - 51200;
    ASSERT_GT(margin, 256);
    ASSERT_EQ(right.Color, -1);
    const uint32_t entryAt = kmd->Block(0)->BlockFilePos;
    kmd->FlushWork();
    ASSERT_TRUE(kmd->WorkFile.CopyTo(made + QStringLiteral(".copy")));
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);

    QFile f(made + QStringLiteral(".copy"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TMapBytes stale;
    stale.Bytes = f.readAll();
    const int32_t bare[4] = {0, 0, 51200, 51200};
    for (int k = 0; k < 4; ++k)
        stale.Put32s(entryAt + 4 * k, bare[k]);
    stale.Put16(entryAt + 32, 7);
    stale.Put32s(entryAt + 40 + 8, 100);   // the line's x2

    const QString name = Write(stale, QStringLiteral("stale.kmd"));
    kmd = Open(name);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(kmd->FileChanged);
    const TObjectIndex& now = *kmd->Entry(1);
    EXPECT_EQ(now.rc.x1, right.rc.x1);
    EXPECT_EQ(now.rc.y1, right.rc.y1);
    EXPECT_EQ(now.rc.x2, right.rc.x2);
    EXPECT_EQ(now.rc.y2, right.rc.y2);
    EXPECT_EQ(now.Color, -1);
    EXPECT_EQ(kmd->Block(0)->rcIndexBlock.x2, std::max(right.rc.x2, line.rc.x2));
    EXPECT_EQ(std::memcmp(kmd->Entry(2), &line, sizeof line), 0);
    // The saved file holds the derived fields, byte for byte as our writer makes them.
    const QString saved = Folder.File(QStringLiteral("stale-saved.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(saved));
    ReleaseMap(kmd);
    QFile s(saved);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = s.readAll();
    TObjectIndex inFile;
    std::memcpy(&inFile, savedBytes.constData() + entryAt, sizeof inFile);
    EXPECT_EQ(std::memcmp(&inFile, &right, sizeof inFile), 0);
}

// Coordinates at the edges of the range: the extent computed anew stops at
// the edges instead of wrapping round to the other side.
TEST_F(DamagedMapTest, AnExtentAtTheEdgeOfTheRangeStopsThere) {
    TSoundMap map;
    // No symbol of that number: the extent is widened by a margin.
    map.Bytes.Put32s(map.Rec1, 999000);
    map.Bytes.Put32s(map.Entry(0) + 24, 999000);
    const int32_t low = INT32_MIN & CoordinateMask, high = INT32_MAX & CoordinateMask;
    map.Bytes.Put32s(map.Rec1 + 56, low);
    map.Bytes.Put32s(map.Rec1 + 60, low);
    map.Bytes.Put32s(map.Rec1 + 64, high);
    map.Bytes.Put32s(map.Rec1 + 68, high);
    TKmd* kmd = Open(Write(map.Bytes, QStringLiteral("edges.kmd")));
    ASSERT_NE(kmd, nullptr);
    const LRect rc = kmd->Entry(1)->rc;
    EXPECT_EQ(rc.x1, INT32_MIN);
    EXPECT_EQ(rc.y1, INT32_MIN);
    EXPECT_EQ(rc.x2, INT32_MAX);
    EXPECT_EQ(rc.y2, INT32_MAX);
}

// A large map is looked at on several threads, one share of the index blocks
// each: wrong extents in different blocks are all found, right ones kept.
TEST_F(DamagedMapTest, ExtentsAreCheckedInEveryBlockOfALargeMap) {
    const QString made = Folder.File(QStringLiteral("large.kmd"));
    ASSERT_TRUE(WriteNewMapFile(made, false));
    TKmd* kmd = Open(made);
    ASSERT_NE(kmd, nullptr);
    constexpr uint32_t Objects = 5 * 256 + 7;
    for (uint32_t l = 1; l <= Objects; ++l) {
        LMain.Init(-2, 2, 0, 0);
        LMain.AddPoint({int32_t(l) * 256, 0});
        LMain.AddPoint({int32_t(l) * 256 + 2560, 2560});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    const LRect right = kmd->Entry(300)->rc;
    const QString damaged = Folder.File(QStringLiteral("large-damaged.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(damaged));
    struct TSpoilt {
        uint32_t Object;
        uint32_t At;   // file position of its extent
        LRect Right;
    };
    std::vector<TSpoilt> spoilt;
    for (const uint32_t l : {1u, 257u, 700u, 1100u, Objects})
        spoilt.push_back({l, kmd->Block((l - 1) / 256)->BlockFilePos + uint32_t(((l - 1) % 256) * sizeof(TObjectIndex) +
                                                                              offsetof(TObjectIndex, rc)),
                          kmd->Entry(l)->rc});
    ReleaseMap(kmd);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const TSpoilt& s : spoilt) {
            const int32_t far[4] = {5000000, 5000000, 5000001, 5000001};
            ASSERT_TRUE(f.seek(s.At));
            ASSERT_EQ(f.write(reinterpret_cast<const char*>(far), sizeof far), qint64(sizeof far));
        }
    }
    TKmd* again = Open(damaged);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->FileChanged);
    ASSERT_EQ(again->nIndex, Objects);
    for (const TSpoilt& s : spoilt) {
        const LRect rc = again->Entry(s.Object)->rc;
        EXPECT_EQ(rc.x1, s.Right.x1) << "object " << s.Object;
        EXPECT_EQ(rc.y1, s.Right.y1) << "object " << s.Object;
        EXPECT_EQ(rc.x2, s.Right.x2) << "object " << s.Object;
        EXPECT_EQ(rc.y2, s.Right.y2) << "object " << s.Object;
    }
    EXPECT_EQ(again->Entry(300)->rc.x1, right.x1);
    EXPECT_EQ(again->Entry(300)->rc.y2, right.y2);
    ReleaseMap(again);
}

// A coordinate outside the stored extent is found in every place of lines of
// 2 to 9 coordinates, on every side of the extent.
TEST_F(DamagedMapTest, ACoordinateOutsideTheExtentIsFoundInAnyPlace) {
    const QString made = Folder.File(QStringLiteral("places.kmd"));
    ASSERT_TRUE(WriteNewMapFile(made, false));
    TKmd* kmd = Open(made);
    ASSERT_NE(kmd, nullptr);
    struct TCase {
        uint32_t Object;
        int Side;   // 0 left, 1 right, 2 bottom, 3 top: where the coordinate sticks out
        LRect Right;
    };
    std::vector<TCase> cases;
    for (int n = 2; n <= 9; ++n)
        for (int k = 0; k < n; ++k) {
            LMain.Init(-2, 2, 0, 0);
            const int side = (n + k) % 4;
            for (int i = 0; i < n; ++i) {
                TPoint p{(20 + i) * 256, (20 + 2 * i % 10) * 256};
                if (i == k)
                    p = side == 0 ? TPoint{256, 25 * 256} : side == 1 ? TPoint{90 * 256, 25 * 256}
                        : side == 2                                   ? TPoint{22 * 256, 256}
                                                                      : TPoint{22 * 256, 90 * 256};
                LMain.AddPoint(p);
            }
            ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
            cases.push_back({kmd->nIndex, side, kmd->Entry(kmd->nIndex)->rc});
        }
    const uint32_t blockAt = kmd->Block(0)->BlockFilePos;
    const QString damaged = Folder.File(QStringLiteral("places-damaged.kmd"));
    ASSERT_TRUE(kmd->WorkFile.CopyTo(damaged));
    ReleaseMap(kmd);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const TCase& c : cases) {
            // The extent of the other coordinates alone.
            LRect spoilt = c.Right;
            (c.Side == 0 ? spoilt.x1 : c.Side == 1 ? spoilt.x2 : c.Side == 2 ? spoilt.y1 : spoilt.y2) =
                c.Side == 0 || c.Side == 2 ? 20 * 256 : 30 * 256;
            ASSERT_TRUE(f.seek(blockAt + (c.Object - 1) * sizeof(TObjectIndex) + offsetof(TObjectIndex, rc)));
            ASSERT_EQ(f.write(reinterpret_cast<const char*>(&spoilt), sizeof spoilt), qint64(sizeof spoilt));
        }
    }
    TKmd* again = Open(damaged);
    ASSERT_NE(again, nullptr);
    for (const TCase& c : cases) {
        const LRect rc = again->Entry(c.Object)->rc;
        EXPECT_TRUE(rc.x1 == c.Right.x1 && rc.y1 == c.Right.y1 && rc.x2 == c.Right.x2 && rc.y2 == c.Right.y2)
            << "object " << c.Object << " side " << c.Side;
    }
    ReleaseMap(again);
}
