// The work file's held writes: a batch leaves the same bytes in the file and
// answers every read with the same bytes as writing straight through; held
// syncs wait for the disk once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>

#include "document/WorkFile.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"

namespace {

// One step of a sequence: a write of count bytes of value at pos, or a read
// of count bytes at pos when value is negative.
struct TStep {
    uint32_t Pos;
    uint32_t Count;
    int Value;
};

std::vector<char> Bytes(uint32_t count, int value)
{
    std::vector<char> b(count);
    for (uint32_t i = 0; i < count; ++i)
        b[i] = char(value + int(i % 7));
    return b;
}

// Runs the steps on a new file of size bytes, mapped for shared reads and
// with the batch's writes handed to the disk early when asked; returns what
// the reads saw and then the whole file as it ends up on disk. Each read is
// also peeked at, which must show the same bytes.
std::vector<std::vector<char>> RunSteps(const ZelkTest::TTempFolder& folder, const char* name, uint32_t size,
                                   const std::vector<TStep>& steps, bool batched, bool mapped = false,
                                   bool early = false)
{
    std::vector<std::vector<char>> seen;
    const QString path = folder.File(QString::fromLatin1(name));
    {
        TWorkFile f;
        EXPECT_TRUE(f.CreateExclusive(path));
        const std::vector<char> start = Bytes(size, 1);
        EXPECT_TRUE(f.WriteAt(0, start.data(), size));
        if (mapped)
            f.MapForSharedReads();
        if (batched)
            f.BeginBatch();
        f.SetEarlyWriteBack(early);
        for (const TStep& s : steps) {
            if (s.Value < 0) {
                std::vector<char> got(s.Count);
                EXPECT_TRUE(f.ReadAt(s.Pos, got.data(), s.Count));
                seen.push_back(got);
                const char* peeked = f.Peek(s.Pos, s.Count);
                EXPECT_EQ(peeked != nullptr, s.Count <= (1u << 18)) << "peek at " << s.Pos;
                if (peeked) {
                    EXPECT_TRUE(std::equal(got.begin(), got.end(), peeked)) << "peek at " << s.Pos;
                }
            } else {
                const std::vector<char> b = Bytes(s.Count, s.Value);
                EXPECT_TRUE(f.WriteAt(s.Pos, b.data(), s.Count));
            }
        }
        seen.push_back({char(f.Size() & 0xFF), char(f.Size() >> 8 & 0xFF), char(f.Size() >> 16 & 0xFF)});
        if (batched) {
            EXPECT_TRUE(f.EndBatch());
        }
        f.Close();
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    seen.emplace_back(all.begin(), all.end());
    return seen;
}

TEST(WorkFileBatch, HeldWritesLeaveWhatWritingThroughLeaves) {
    constexpr uint32_t Size = 3u << 20;   // three read windows
    struct Case {
        const char* what;
        std::vector<TStep> steps;
    };
    const std::vector<Case> cases = {
        {"a run of records", {{1000, 56, 10}, {1056, 160, 11}, {1216, 40, 12}, {1000, 300, -1}}},
        {"records and their index entries in turn",
         {{5000, 200, 20}, {100, 40, 21}, {5200, 200, 22}, {140, 40, 23}, {5400, 200, 24}, {180, 40, 25},
          {90, 140, -1}, {4990, 700, -1}}},
        {"a write over held bytes", {{2000, 500, 30}, {2100, 50, 31}, {2000, 500, -1}}},
        {"a write joining two held runs", {{3000, 100, 40}, {3200, 100, 41}, {3090, 120, 42}, {2990, 320, -1}}},
        {"a write before a run, touching it", {{4000, 100, 50}, {3900, 100, 51}, {3900, 200, -1}}},
        {"a write covering several runs", {{6000, 10, 60}, {6020, 10, 61}, {6040, 10, 62}, {5990, 80, 63}}},
        {"the file grows", {{Size - 10, 50, 70}, {Size + 40, 30, 71}, {Size - 20, 90, -1}}},
        {"reads outside the window see held bytes",
         {{10, 64, 80}, {(2u << 20) + 5, 64, 81}, {10, 64, -1}, {(2u << 20), 100, -1}, {20, 8, 82}, {0, 100, -1}}},
        {"a read larger than the window takes", {{(1u << 20) + 3, 4000, 90}, {1u << 20, 1u << 19, -1}}},
        // Writes a few bytes apart leave as one with the bytes between them
        // taken from the window or from the file.
        {"writes a few bytes apart, the window elsewhere",
         {{1000, 40, 100}, {1400, 40, 101}, {2000, 200, 102}, {6000, 8, 103}, {(2u << 20), 16, -1}, {900, 5200, -1}}},
        {"writes a few bytes apart inside the window",
         {{0, 16, -1}, {1000, 40, 104}, {1400, 40, 105}, {1700, 3, 106}, {(2u << 20), 16, -1}, {900, 1000, -1}}},
        {"writes a few bytes apart across the window's end",
         {{0, 16, -1}, {(1u << 20) - 100, 40, 107}, {(1u << 20) + 500, 40, 108}, {(2u << 20) + 10, 16, -1},
          {(1u << 20) - 200, 800, -1}}},
        {"long writes with small gaps far apart, and close together",
         {{1000, 70000, 111}, {71008, 70000, 112}, {141016, 70000, 113}, {211020, 4000, 114}, {215030, 10, 115},
          {215050, 10, 116}, {(2u << 20), 16, -1}, {900, 215000, -1}}},
        // Large writes over no held bytes go straight out; over held ones they are held.
        {"large writes beside, over and under held bytes",
         {{1000, 100, 130}, {1100, 70000, 131}, {1050, 100000, 132}, {500000, 80000, 133}, {510000, 10, 134},
          {579990, 70000, 135}, {(2u << 20), 16, -1}, {900, 700000, -1}, {Size - 100, 90000, 136}}},
        {"writes apart past the end of the file", {{Size + 100, 20, 109}, {Size + 2000, 20, 110}, {Size - 50, 2070, -1}}},
        // Over a megabyte held: with early write-back it goes out in the middle.
        {"index blocks far apart with reads between", [] {
             std::vector<TStep> steps;
             for (uint32_t k = 0; k < 240; ++k) {
                 steps.push_back({100 + k * 12300, 10240, int(k % 90)});
                 if (k % 50 == 49)
                     steps.push_back({100 + (k - 10) * 12300, 30000, -1});
             }
             steps.push_back({Size + 5, 4000, 3});
             steps.push_back({0, 200, 4});
             steps.push_back({0, 250000, -1});
             return steps;
         }()},
        {"reads just beside held bytes and just over them",
         {{(2u << 20) + 100, 64, 120}, {(2u << 20) + 300, 8, 121}, {10, 64, -1}, {(2u << 20) + 164, 36, -1},
          {(2u << 20) + 90, 10, -1}, {(2u << 20) + 90, 11, -1}, {(2u << 20) + 163, 2, -1}, {(2u << 20) + 200, 100, -1},
          {(2u << 20) + 200, 101, -1}, {(2u << 20) + 308, 4, -1}}},
    };
    ZelkTest::TTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto through = RunSteps(folder, "through.tmp", Size, c.steps, false);
        // Reads outside the window come from the mapping where no held
        // write touches them.
        for (const bool batched : {true, false})
            for (const bool mapped : {false, true})
                for (const bool early : {false, true}) {
                    if (!batched && (!mapped || early))
                        continue;
                    SCOPED_TRACE(testing::Message() << (batched ? "held" : "through") << (mapped ? ", mapped" : "")
                                                    << (early ? ", written back early" : ""));
                    const auto other = RunSteps(folder, "other.tmp", Size, c.steps, batched, mapped, early);
                    ASSERT_EQ(through.size(), other.size());
                    for (size_t i = 0; i < through.size(); ++i)
                        EXPECT_TRUE(through[i] == other[i]) << "result " << i;
                    QFile::remove(folder.File(QStringLiteral("other.tmp")));
                }
        QFile::remove(folder.File(QStringLiteral("through.tmp")));
    }
}

TEST(WorkFileBatch, NestedBatchesWriteWhenTheLastEnds) {
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("nested.tmp"));
    TWorkFile f;
    ASSERT_TRUE(f.CreateExclusive(path));
    const std::vector<char> start(100, 'a');
    ASSERT_TRUE(f.WriteAt(0, start.data(), 100));
    auto onDisk = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    f.BeginBatch();
    f.BeginBatch();
    ASSERT_TRUE(f.WriteAt(10, "xyz", 3));
    EXPECT_TRUE(f.EndBatch());
    EXPECT_EQ(onDisk().mid(10, 3), QByteArray("aaa"));
    EXPECT_TRUE(f.EndBatch());
    EXPECT_EQ(onDisk().mid(10, 3), QByteArray("xyz"));
}

// With early write-back a batch sends what it holds to the file once about
// a megabyte is held, and the helper it starts survives flushes, a
// replacement of the file and the close.
TEST(WorkFileBatch, EarlyWriteBackWritesOutAMegabyteAtATime) {
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("early.tmp"));
    auto onDisk = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    TWorkFile f;
    ASSERT_TRUE(f.CreateExclusive(path));
    const std::vector<char> start = Bytes(4u << 20, 1);
    ASSERT_TRUE(f.WriteAt(0, start.data(), uint32_t(start.size())));
    const std::vector<char> block = Bytes(10240, 40);
    auto writeBlocks = [&](uint32_t from, uint32_t count) {
        for (uint32_t k = from; k < from + count; ++k)
            ASSERT_TRUE(f.WriteAt(k * 30000, block.data(), uint32_t(block.size())));
    };
    auto blockOnDisk = [&](const QByteArray& all, uint32_t k) {
        return all.mid(int(k * 30000), int(block.size())) == QByteArray(block.data(), int(block.size()));
    };

    // Held as before: 1.5 MB stays in memory until the batch ends.
    f.BeginBatch();
    writeBlocks(0, 150);
    EXPECT_FALSE(blockOnDisk(onDisk(), 0));
    ASSERT_TRUE(f.EndBatch());
    EXPECT_TRUE(blockOnDisk(onDisk(), 149));

    f.SetEarlyWriteBack(true);
    f.BeginBatch();
    const std::vector<char> other = Bytes(10240, 90);
    for (uint32_t k = 0; k < 120; ++k)
        ASSERT_TRUE(f.WriteAt(k * 30000 + 5, other.data(), uint32_t(other.size())));
    EXPECT_EQ(onDisk().mid(5, 10240), QByteArray(other.data(), 10240)) << "a megabyte held went out";
    f.Flush();
    ASSERT_TRUE(f.EndBatch());
    // The file is replaced: the helper lets go of the old handle and a new
    // one serves the new file.
    const QString next = folder.File(QStringLiteral("next.tmp"));
    {
        QFile file(next);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4 << 20, 'n'));
    }
    ASSERT_TRUE(f.ReplaceWith(next));
    f.BeginBatch();
    writeBlocks(0, 130);
    ASSERT_TRUE(f.EndBatch());
    f.Flush();
    EXPECT_TRUE(blockOnDisk(onDisk(), 0));
    EXPECT_TRUE(blockOnDisk(onDisk(), 129));
    EXPECT_EQ(onDisk().mid(10240, 100), QByteArray(100, 'n'));
    // Closing in the middle of a batch writes the rest out and stops the helper.
    f.BeginBatch();
    for (uint32_t k = 0; k < 200; ++k)
        ASSERT_TRUE(f.WriteAt(k * 20000 + 7, other.data(), uint32_t(other.size())));
    f.Close();
    EXPECT_EQ(onDisk().mid(199 * 20000 + 7, 10240), QByteArray(other.data(), 10240));
}

// Flushes inside a hold write their bytes at once but wait for the disk
// once, when the last hold ends; a replacement by a synced file, or a
// close, settles what was put off.
TEST(WorkFileBatch, HeldSyncsHappenOnceWhenTheLastHoldEnds) {
    ZelkTest::TTempFolder folder;
    const QString path = folder.File(QStringLiteral("held.tmp"));
    auto onDisk = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    int syncs = 0;
    Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
        syncs += x.Op == Platform::TFileFaultOp::Flush;
        return -1;
    });
    const auto unhook = qScopeGuard([] { Platform::SetFileFaultHook({}); });
    {
        TWorkFile f;
        ASSERT_TRUE(f.CreateExclusive(path));
        f.HoldSyncs();
        {
            TWorkFile::TSyncHold inner(f);
            for (int k = 0; k < 3; ++k) {
                f.BeginBatch();
                ASSERT_TRUE(f.WriteAt(uint32_t(k), "xyz", 1));
                f.EndBatch();
                f.Flush();
            }
        }
        EXPECT_EQ(onDisk(), QByteArray("xxx"));
        EXPECT_EQ(syncs, 0);
        f.ReleaseSyncs();
        EXPECT_EQ(syncs, 1);
        f.Flush();
        EXPECT_EQ(syncs, 2);   // no hold: at once

        const QString next = folder.File(QStringLiteral("next.tmp"));
        QFile n(next);
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        n.write("new");
        n.close();
        {
            TWorkFile::TSyncHold hold(f);
            f.Flush();
            const int before = syncs;
            ASSERT_TRUE(f.ReplaceWith(next));
            EXPECT_GT(syncs, before);   // the new file's own
            syncs = 0;
        }
        EXPECT_EQ(syncs, 0);   // nothing left owed
        EXPECT_EQ(onDisk(), QByteArray("new"));

        f.HoldSyncs();
        f.Flush();
        f.Close();
        EXPECT_EQ(syncs, 1);
        f.ReleaseSyncs();
        EXPECT_EQ(syncs, 1);
    }
}


// Pages of [p, p + bytes) mapped in this process (the kernel's page map).
size_t MappedPages(const char* p, size_t bytes)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return size_t(-1);
    size_t present = 0;
    for (size_t i = 0; i < bytes / page; ++i) {
        uint64_t e = 0;
        if (::pread(fd, &e, sizeof e, off_t((uintptr_t(p) / page + i) * sizeof e)) == ssize_t(sizeof e) && (e >> 63))
            ++present;
    }
    ::close(fd);
    return present;
}

// Reads [from, to) through ReadShared in pieces of 4 KB; true when every
// piece holds what expected holds there.
bool ReadSharedMatches(const TWorkFile& f, uint32_t from, uint32_t to, const std::vector<char>& expected)
{
    std::vector<char> got;
    for (uint32_t at = from; at < to; at += 4096) {
        const uint32_t n = std::min<uint32_t>(4096, to - at);
        got.resize(n);
        if (!f.ReadShared(at, got.data(), n) || !std::equal(got.begin(), got.end(), expected.begin() + at))
            return false;
    }
    return true;
}

// A work file of known bytes mapped for shared reads, read under spans of
// the test's own; the program's span comes back after.
class WorkFileSharedReads : public ::testing::Test {
protected:
    void TearDown() override { TWorkFile::SharedReadSpan = SavedSpan; }
    // Writes Bytes(size, value) into a new file of the folder and maps it.
    void MapNewFile(const char* name, uint32_t size, int value) {
        ASSERT_TRUE(File.CreateExclusive(Folder.File(QString::fromLatin1(name))));
        FileBytes = Bytes(size, value);
        ASSERT_TRUE(File.WriteAt(0, FileBytes.data(), size));
        File.MapForSharedReads();
        Mapped = File.SharedBytes(0, size);
        ASSERT_NE(Mapped, nullptr);
    }
    const uint32_t SavedSpan = TWorkFile::SharedReadSpan;
    const size_t Page = size_t(::sysconf(_SC_PAGESIZE));
    ZelkTest::TTempFolder Folder;
    TWorkFile File;
    std::vector<char> FileBytes;
    const char* Mapped = nullptr;
};

// Every mapped page goes back once four spans were read through, not before.
TEST_F(WorkFileSharedReads, GiveTheirPagesBackOnceFourSpansAreReadThrough) {
    constexpr uint32_t Span = 16u << 10, Size = 1u << 20;
    TWorkFile::SharedReadSpan = Span;
    ASSERT_NO_FATAL_FAILURE(MapNewFile("shared.tmp", Size, 5));
    struct Case {
        const char* what;
        uint32_t first, end;   // read in order, 4 KB at a time
        bool givenBack;
    };
    const Case cases[] = {
        {"four spans read, the last not left", 64u << 10, (64u << 10) + 4 * Span, false},
        {"one read past them", 512u << 10, (512u << 10) + 4 * Span + 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File.ReleaseMappedPages();
        EXPECT_TRUE(ReadSharedMatches(File, c.first, c.end, FileBytes));
        // Every page the reads touched: all still mapped, or none (the read
        // that went past too).
        EXPECT_EQ(MappedPages(Mapped + c.first, c.end - c.first), c.givenBack ? 0 : (c.end - c.first) / Page);
        // Pages given back read the file's bytes again.
        EXPECT_TRUE(ReadSharedMatches(File, c.first, c.end, FileBytes));
    }
    File.ReleaseMappedPages();
    EXPECT_EQ(MappedPages(Mapped, Size), 0u);
    EXPECT_TRUE(ReadSharedMatches(File, 0, Size, FileBytes));
    File.Close();
}

// Reads here and there would map the same pages again at nearly every read:
// a span counts as read through once a 256th of it was read, or a 16th where
// the next read jumps far away.
TEST_F(WorkFileSharedReads, KeepThePagesOfSpansReadOnlyHereAndThere) {
    constexpr uint32_t Span = 16u << 10, Size = 2u << 20, First = 64u << 10;
    TWorkFile::SharedReadSpan = Span;
    ASSERT_NO_FATAL_FAILURE(MapNewFile("sparse.tmp", Size, 3));
    struct Case {
        const char* what;
        uint32_t read;     // bytes read in each span, at its start and at its end
        uint32_t stride;   // from one span's start to the next's
        bool givenBack;
    };
    const Case cases[] = {
        {"a 256th of each span read", Span / 256, Span, true},
        {"a byte less", Span / 256 - 1, Span, false},
        {"a 16th of each, the next far away", Span / 16, 3 * Span, true},
        {"a byte less, far away", Span / 16 - 1, 3 * Span, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File.ReleaseMappedPages();
        std::vector<char> got(c.read);
        const auto read = [&](uint32_t at, uint32_t n) {
            ASSERT_TRUE(File.ReadShared(at, got.data(), n));
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, FileBytes.begin() + at));
        };
        // Four spans, and the first read of the next.
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t at = First + k * c.stride;
            read(at, c.read / 2);
            read(at + Span - (c.read - c.read / 2), c.read - c.read / 2);
        }
        read(First + 4 * c.stride, c.read / 2);
        EXPECT_EQ(MappedPages(Mapped + First, Page), c.givenBack ? 0u : 1u);
    }
    File.Close();
}

TEST_F(WorkFileSharedReads, SeeWhatIsWrittenAfterTheirPagesWentBack) {
    constexpr uint32_t Size = 1u << 20;
    TWorkFile::SharedReadSpan = 8192;
    const QString path = Folder.File(QStringLiteral("written.tmp"));
    std::vector<char> expected = Bytes(Size, 9);
    {
        TWorkFile f;
        ASSERT_TRUE(f.CreateExclusive(path));
        ASSERT_TRUE(f.WriteAt(0, expected.data(), Size));
        f.MapForSharedReads();
        for (uint32_t round = 0; round < 3; ++round) {
            ASSERT_TRUE(ReadSharedMatches(f, 0, Size, expected));
            // Writes over pages given back and over pages still mapped.
            for (const uint32_t at : {1000u + round, 500000u + round, Size - 20000 - round}) {
                const std::vector<char> b = Bytes(3000, int(40 + round));
                ASSERT_TRUE(f.WriteAt(at, b.data(), uint32_t(b.size())));
                std::copy(b.begin(), b.end(), expected.begin() + at);
            }
            f.Flush();
        }
        EXPECT_TRUE(ReadSharedMatches(f, 0, Size, expected));
        f.Close();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    EXPECT_TRUE(all.size() == qsizetype(Size) && std::equal(expected.begin(), expected.end(), all.constData()));
}

}
