// The .kmdDem file: byte-built files read or refused, saves byte-identical,
// the grid's geometry, resampling and resizing.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/SyncBehindFault.h"

namespace {

void Put32(QByteArray& b, int at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xff);
}

// A file as written: the header at its offsets, then the rows north first.
struct TFileBytes {
    uint8_t Version = 12;
    int32_t Columns = 3, Rows = 2;
    int32_t EastMin = 50000000, EastMax = 50000400, NorthMin = 20000000, NorthMax = 20000200;
    uint16_t Cell = 200;
    const char* Mark = "ZELK_DEM";
    int Extra = 0;             // bytes beyond the grid, negative to cut
    int64_t GridCells = -1;    // heights actually written; -1 Columns x Rows

    QByteArray Bytes() const
    {
        QByteArray b(52, '\0');
        b[0] = char(std::strlen(Mark));
        for (size_t k = 0; k < std::strlen(Mark) && k < 8; ++k)
            b[int(1 + k)] = Mark[k];
        b[9] = char(Version);
        Put32(b, 12, uint32_t(Columns));
        Put32(b, 16, uint32_t(Rows));
        Put32(b, 20, uint32_t(EastMin));
        Put32(b, 24, uint32_t(EastMax));
        Put32(b, 28, uint32_t(NorthMin));
        Put32(b, 32, uint32_t(NorthMax));
        Put32(b, 36, 1000);
        Put32(b, 40, 1000 + uint32_t(Columns) * uint32_t(Rows) - 1);
        Put32(b, 44, 100);
        b[48] = char(Cell & 0xff);
        b[49] = char(Cell >> 8);
        const int64_t cells = GridCells >= 0 ? GridCells : int64_t(Columns) * Rows;
        for (int64_t k = 0; k < cells; ++k) {
            QByteArray v(4, '\0');
            Put32(v, 0, uint32_t(1000 + k));
            b += v;
        }
        if (Extra > 0)
            b += QByteArray(Extra, '\x01');
        else if (Extra < 0)
            b.chop(-Extra);
        return b;
    }
};

class DemFiles : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override
    {
        LongWork::Hooks() = LongWork::THooks();
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Folder.File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    ZelkTest::TTempFolder Folder;
};

TEST(DemHeaderLayout, FieldsAtTheirOffsets)
{
    static_assert(offsetof(TDemHeader, Version) == 9);
    static_assert(offsetof(TDemHeader, EastingCount) == 12);
    static_assert(offsetof(TDemHeader, NorthingMax100) == 32);
    static_assert(offsetof(TDemHeader, Scale) == 44);
    static_assert(offsetof(TDemHeader, Cellsize100) == 48);
    TDemHeader h;
    h.SetMark();
    EXPECT_TRUE(h.HasMark());
    EXPECT_EQ(h.Mark[0], 8);
}

TEST_F(DemFiles, ReadsOrRefusesByteBuiltFiles)
{
    struct Case {
        const char* what;
        TFileBytes file;
        const char* fault;   // nullptr: read
        int32_t eastMin, cell;
    };
    TFileBytes v10;
    v10.Version = 10;
    v10.EastMin = 500000;
    v10.EastMax = 501000;
    v10.NorthMin = 200000;
    v10.NorthMax = 200001;
    v10.Cell = 2;
    TFileBytes v10cell649 = v10, v10cell650 = v10;
    v10cell649.Cell = 649;
    v10cell650.Cell = 650;
    TFileBytes v11, v9, v13, v243, extra, cut, mark, wrapped, zeroColumns, negativeRows;
    v11.Version = 11;
    v9.Version = 9;
    v13.Version = 13;
    v243.Version = 243;
    extra.Extra = 1;
    cut.Extra = -1;
    mark.Mark = "ZELK_DEX";
    // 65,537 x 65,536 x 4 wraps to 0x40000 in 32 bits: a file of 52 +
    // 262,144 bytes would pass a 32-bit test and ask for 16 GB.
    wrapped.Columns = 65537;
    wrapped.Rows = 65536;
    wrapped.GridCells = 65536;
    zeroColumns.Columns = 0;
    zeroColumns.GridCells = 0;
    negativeRows.Rows = -2;
    negativeRows.GridCells = 6;
    const Case cases[] = {
        {"version 12", TFileBytes(), nullptr, 50000000, 200},
        {"version 11 as 12", v11, nullptr, 50000000, 200},
        {"version 10 in metres", v10, nullptr, 50000000, 200},
        {"version 10 cell 649", v10cell649, nullptr, 50000000, 64900},
        {"version 10 cell 650", v10cell650, "Dem.LoadKmdDem: Cellsize too big", 0, 0},
        {"version 9", v9, "Dem.LoadKmdDem: Invalid version: 9", 0, 0},
        {"version 13", v13, "Dem.LoadKmdDem: Invalid version: 13", 0, 0},
        {"version 243", v243, "Dem.LoadKmdDem: Invalid version: 243", 0, 0},
        {"one byte extra", extra, "Dem.LoadKmdDem: Invalid file size", 0, 0},
        {"one byte short", cut, "Dem.LoadKmdDem: Invalid file size", 0, 0},
        {"wrong mark", mark, "Dem.LoadKmdDem: Invalid mark", 0, 0},
        {"32-bit wrapped size", wrapped, "Dem.LoadKmdDem: Invalid file size", 0, 0},
        {"no columns", zeroColumns, "Dem.LoadKmdDem: Invalid file size", 0, 0},
        {"negative rows", negativeRows, "Dem.LoadKmdDem: Invalid file size", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.file.Bytes();
        TDemHeader h;
        TDemHeights heights;
        const QString fault = DemFile::ReadBytes(bytes, h, heights);
        TDemHeader hf;
        TDemHeights fromFile;
        EXPECT_EQ(DemFile::Read(Write(QStringLiteral("case.kmdDem"), bytes), hf, fromFile), fault);
        if (c.fault) {
            EXPECT_EQ(fault, QString::fromLatin1(c.fault));
            // Refused before the grid is made.
            EXPECT_TRUE(heights.empty());
            EXPECT_EQ(heights.capacity(), 0u);
            continue;
        }
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_EQ(h.EastingMin100, c.eastMin);
        EXPECT_EQ(h.Cellsize100, c.cell);
        ASSERT_EQ(heights.size(), 6u);
        EXPECT_EQ(heights.front(), 1000u);
        EXPECT_EQ(heights.back(), 1005u);
        EXPECT_EQ(fromFile, heights);
    }
    // Version 10: the extent in metres becomes centimetres, heights as they are.
    TDemHeader h;
    TDemHeights heights;
    ASSERT_TRUE(DemFile::ReadBytes(v10.Bytes(), h, heights).isEmpty());
    EXPECT_EQ(h.EastingMax100, 50100000);
    EXPECT_EQ(h.NorthingMax100, 20000100);
    EXPECT_EQ(h.HeightMin100, 1000);
}

TEST_F(DemFiles, LoadsThroughTheDocumentAndRefusesWithItsMessages)
{
    const QString good = Write(QStringLiteral("good.kmdDem"), TFileBytes().Bytes());
    TFileBytes v9;
    v9.Version = 9;
    const QString bad = Write(QStringLiteral("bad.kmdDem"), v9.Bytes());
    const QString capital = Write(QStringLiteral("good.KMDDEM"), TFileBytes().Bytes());

    TDem dem(nullptr);
    dem.Filename = good;
    dem.LoadKmdDem(false, false);
    EXPECT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.At(1, 2), 1005u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    dem.Filename = capital;
    dem.LoadKmdDem(false, false);
    EXPECT_FALSE(dem.Loaded);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    dem.Filename = bad;
    dem.LoadKmdDem(false, false);
    EXPECT_FALSE(dem.Loaded);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(bad) && !text.contains(QStringLiteral("Dem."))) << text.toStdString();
}

TEST_F(DemFiles, EscapeMidLoadLeavesItNotLoaded)
{
    TFileBytes big;
    big.Columns = 10;
    big.Rows = 350;
    const QString path = Write(QStringLiteral("big.kmdDem"), big.Bytes());
    int polls = 0;
    LongWork::Hooks().TestAbort = [&polls] {
        if (++polls == 2)
            UserAbort = true;
    };
    TDem dem(nullptr);
    dem.Filename = path;
    dem.LoadKmdDem(false, true);
    EXPECT_FALSE(dem.Loaded);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(GetBoolField(dem.ParameterString, QLatin1Char('l'), true), false);
}

TEST_F(DemFiles, SaveAndLoadAreByteIdentical)
{
    const QByteArray bytes = TFileBytes().Bytes();
    const QString source = Write(QStringLiteral("source.kmdDem"), bytes);
    TDem dem(nullptr);
    dem.Filename = source;
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
    const QString copy = Folder.File(QStringLiteral("copy.kmdDem"));
    ASSERT_TRUE(dem.SaveKmdDem(dem, true, copy));
    EXPECT_TRUE(dem.Loaded);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // No temporary left beside it.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files).size(), 2);
}

TEST_F(DemFiles, FailedSaveKeepsTheOldFile)
{
    const QByteArray bytes = TFileBytes().Bytes();
    const QString target = Write(QStringLiteral("keep.kmdDem"), bytes);
    TDem broken(nullptr);
    broken.Header.EastingCount = 4;
    broken.Header.NorthingCount = 4;
    broken.Heights.assign(3, 1);   // does not match its header
    EXPECT_FALSE(broken.SaveKmdDem(broken, false, target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // A folder that is not there: the save fails and says so in plain words,
    // the file named with the system's reason.
    ZelkTest::ResetBoxes();
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(0, 1000, 100, 2, 2, {1, 2, 3, 4}));
    const QString missing = Folder.File(QStringLiteral("missing/x.kmdDem"));
    EXPECT_FALSE(dem.SaveKmdDem(dem, false, missing));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(missing)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Internal error"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Dem.SaveKmdDem"))) << text.toStdString();
    EXPECT_FALSE(text.section(missing, 1).section(QStringLiteral("\r\n"), 1).trimmed().isEmpty()) << text.toStdString();
}

// A loaded grid stands on its file's pages: what the program changes stays
// in the program, and saving over the file it came from keeps both sound.
// A model larger than the step of the sync behind its writer: a sync there
// that fails fails the save as a full disk does, with the box that names the
// file, and leaves the old file and no temporary beside it.
TEST_F(DemFiles, AFailedSyncBehindTheWriterKeepsTheOldFileAndSaysWhy)
{
    const QByteArray bytes = TFileBytes().Bytes();
    const QString target = Write(QStringLiteral("keep.kmdDem"), bytes);
    constexpr int32_t side = 1700;   // 11.6 MB of heights, past the first sync by 3 MB
    static_assert(int64_t(side) * side * 4 > (int64_t(8) << 20) + (3 << 20));
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(0, 100000, 100, side, side, std::vector<uint32_t>(size_t(side) * side, 1234)));
    {
        ZelkTest::TFailedSyncBehind failing(Folder.Path());
        EXPECT_FALSE(dem.SaveKmdDem(dem, false, target));
        EXPECT_EQ(failing.Behind.load(), 1);
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(target)) << text.toStdString();
    EXPECT_TRUE(text.contains(PlainFileErrorText(EIO))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Internal error"))) << text.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.kmdDem")});
    // Without the fault the same model is saved whole.
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(dem.SaveKmdDem(dem, false, target));
    EXPECT_EQ(QFileInfo(target).size(), 52 + int64_t(side) * side * 4);
}

TEST_F(DemFiles, ChangesToALoadedGridStayOffItsFileUntilSaved)
{
    const QByteArray bytes = TFileBytes().Bytes();
    const QString path = Write(QStringLiteral("mapped.kmdDem"), bytes);
    const auto fileBytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    TDem dem(nullptr);
    dem.Filename = path;
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
#if defined(__linux__)
    EXPECT_TRUE(dem.Heights.IsMapped());
#endif
    dem.At(0, 0) = 7;
    EXPECT_EQ(fileBytes(), bytes);
    // A copy is a grid of its own.
    TDemHeights copy = dem.Heights;
    EXPECT_FALSE(copy.IsMapped());
    copy[1] = 9;
    EXPECT_EQ(dem.At(0, 1), 1001u);
    EXPECT_EQ(copy[0], 7u);

    ASSERT_TRUE(dem.SaveKmdDem(dem, true, path));
    ASSERT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.At(0, 0), 7u);
    EXPECT_EQ(dem.At(1, 2), 1005u);
    QByteArray saved = bytes;
    Put32(saved, 52, 7);
    EXPECT_EQ(fileBytes(), saved);
}

// A grid just written gives its memory up for the file's pages, heights
// node for node the same; a file of another grid, or none, leaves it as it was.
TEST_F(DemFiles, AWrittenGridTakesItsFilesPagesOnlyWhereTheyAreTheSameGrid)
{
    const QString path = Write(QStringLiteral("written.kmdDem"), TFileBytes().Bytes());
    TDemHeights heights{1000, 1001, 1002, 1003, 1004, 1005};
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    ASSERT_TRUE(DemFile::MapUntouched(path, heights));
    EXPECT_TRUE(heights.IsMapped());
#endif
    EXPECT_EQ(heights, (TDemHeights{1000, 1001, 1002, 1003, 1004, 1005}));

    for (const size_t count : {size_t(5), size_t(7)}) {
        TDemHeights other(count, 3);
        EXPECT_FALSE(DemFile::MapUntouched(path, other)) << count;
        EXPECT_FALSE(other.IsMapped()) << count;
        EXPECT_EQ(other, TDemHeights(count, 3)) << count;
    }
    TDemHeights kept(6, 3);
    EXPECT_FALSE(DemFile::MapUntouched(path + QStringLiteral(".missing"), kept));
    EXPECT_EQ(kept, TDemHeights(6, 3));
}

TEST_F(DemFiles, TileIndexTakesVersion12Only)
{
    TFileBytes v10;
    v10.Version = 10;
    const QString a = Write(QStringLiteral("a.kmdDem"), TFileBytes().Bytes());
    const QString b = Write(QStringLiteral("b.kmdDem"), v10.Bytes());
    TKmdDemIndex index;
    EXPECT_TRUE(Dem::CreateKmdDemIndex(a, index));
    EXPECT_EQ(index.Filename, a);
    EXPECT_EQ(index.Header.EastingCount, 3);
    EXPECT_FALSE(Dem::CreateKmdDemIndex(b, index));
    EXPECT_TRUE(index.Filename.isEmpty());
    TKmdDemIndexArray list;
    EXPECT_TRUE(Dem::CreateKmdDemIndexList({b, a, Folder.File(QStringLiteral("none.kmdDem"))}, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Filename, a);
    EXPECT_FALSE(Dem::CreateKmdDemIndexList({b}, list));
}

TEST(DemGrid, MinMaxHeightAndRecount)
{
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(0, 1000, 100, 3, 1, {0, 0, 0}));
    EXPECT_EQ(dem.Header.HeightMin100, 0);
    EXPECT_EQ(dem.Header.HeightMax100, 0);
    ASSERT_TRUE(dem.SetGrid(0, 1000, 100, 3, 1, {0, 12000, 15000}));
    EXPECT_EQ(dem.Header.HeightMin100, 12000);
    EXPECT_EQ(dem.Header.HeightMax100, 15000);

    struct Case {
        int32_t extent, columns;
    };
    for (const Case c : {Case{1000, 4}, Case{1050, 5}, Case{750, 3}}) {
        TDemHeader h;
        h.EastingMax100 = c.extent;
        h.NorthingMax100 = c.extent;
        h.UpdateCellsizeAndRowColCount(300);
        EXPECT_EQ(h.EastingCount, c.columns) << c.extent;
        EXPECT_EQ(h.NorthingCount, c.columns) << c.extent;
        EXPECT_EQ(h.Cellsize100, 300);
    }
}

// The range of a grid large enough to be searched in blocks side by side:
// the lowest and highest node in any block, the nodes without height
// passed over, the lowest capped at 9,999 m as it always was.
TEST(DemGrid, MinMaxHeightOfALargeGridInBlocks)
{
    constexpr int32_t columns = 1000, rows = 2000;
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, uint32_t>> set;   // node, height; the rest 0
        int32_t min, max;
    };
    const size_t last = size_t(columns) * rows - 1;
    const Case cases[] = {
        {"no heights", {}, 0, 0},
        {"one node, the last", {{last, 4711}}, 4711, 4711},
        {"first and last blocks", {{0, 90000}, {last, 12000}, {size_t(columns) * 1000, 50000}}, 12000, 90000},
        {"above 9,999 m", {{7, 1000000}, {last, 1200000}}, 999900, 1200000},
        {"one centimetre", {{size_t(columns) * 1999 + 3, 1}, {last - 1, 2}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> heights(size_t(columns) * rows, 0);
        for (const auto& [node, z] : c.set)
            heights[node] = z;
        TDem dem(nullptr);
        ASSERT_TRUE(dem.SetGrid(0, 100000, 100, columns, rows, heights));
        dem.SetMinMaxHeight();
        EXPECT_EQ(dem.Header.HeightMin100, c.min);
        EXPECT_EQ(dem.Header.HeightMax100, c.max);
    }
}

// Growing a grid keeps its heights and sets every new one, however many
// slices they are set in (the last one short).
TEST(DemGrid, GrownHeightsAreAllSet)
{
    for (const size_t count : {size_t(10), size_t(3) * 65536 * 7 + 123}) {
        SCOPED_TRACE(count);
        TDemHeights h(3, 5);
        h.resize(count, 7);
        ASSERT_EQ(h.size(), count);
        EXPECT_EQ(h[0], 5u);
        EXPECT_EQ(h[2], 5u);
        size_t wrong = 0;
        for (size_t i = 3; i < count; ++i)
            wrong += h[i] != 7;
        EXPECT_EQ(wrong, 0u);
        h.resize(2, 9);
        EXPECT_EQ(h.size(), 2u);
        EXPECT_EQ(h[1], 5u);
    }
}

// Grown without being touched: the heights there stay, the new ones are
// the writer's; a smaller count keeps the grid as it is.
TEST(DemGrid, GrownUntouchedKeepsWhatWasThere)
{
    for (const size_t count : {size_t(4), size_t(3) * 65536 * 7 + 123}) {
        SCOPED_TRACE(count);
        TDemHeights h(3, 5);
        h.GrowUntouched(count);
        ASSERT_EQ(h.size(), count);
        ASSERT_GE(h.capacity(), count);
        EXPECT_EQ(std::vector<uint32_t>(h.begin(), h.begin() + 3), std::vector<uint32_t>({5, 5, 5}));
        std::fill(h.begin() + 3, h.end(), 8u);
        EXPECT_EQ(h.back(), 8u);
        h.GrowUntouched(2);
        EXPECT_EQ(h.size(), count);
        EXPECT_EQ(h[3], 8u);
    }
}

TEST(DemGrid, ResizeLandsTheGridOnTheTileRaster)
{
    // 1 m cells, the north edge 790 m south of a multiple of 1,000 m, the
    // west edge 100 m east of one.
    const int32_t north = (2000000 - 790) * 100, west = (600000 + 100) * 100;
    std::vector<uint32_t> heights(size_t(50) * 40);
    for (size_t k = 0; k < heights.size(); ++k)
        heights[k] = uint32_t(100 + k);
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(west, north, 100, 50, 40, heights));
    dem.Filename = QStringLiteral("/nonexistent/input.kmdDem");
    dem.Resize(1001, 1001);
    EXPECT_EQ(dem.Header.NorthingMax100, 2000000 * 100);
    EXPECT_EQ(dem.Header.NorthingMin100, 1999000 * 100);
    EXPECT_EQ(dem.Header.EastingMin100, 600000 * 100);
    EXPECT_EQ(dem.Header.EastingMax100, 601000 * 100);
    ASSERT_EQ(dem.Heights.size(), size_t(1001) * 1001);
    EXPECT_EQ(dem.At(790, 100), 100u);
    EXPECT_EQ(dem.At(790 + 39, 100 + 49), 100u + 40 * 50 - 1);
    EXPECT_EQ(dem.At(789, 100), 0u);
    EXPECT_EQ(dem.At(790, 99), 0u);
    // In memory only: the input file is not written.
    EXPECT_FALSE(QFileInfo::exists(dem.Filename));
}

TEST(DemGrid, ResampleTakesTheNodeAtOrNorthWest)
{
    TDem dem(nullptr);
    std::vector<uint32_t> heights;
    for (uint32_t k = 1; k <= 25; ++k)
        heights.push_back(k);
    ASSERT_TRUE(dem.SetGrid(0, 400, 100, 5, 5, heights));
    dem.Resample(200);
    EXPECT_EQ(dem.Header.EastingCount, 3);
    EXPECT_EQ(dem.Header.NorthingCount, 3);
    EXPECT_EQ(dem.Heights, (TDemHeights{1, 3, 5, 11, 13, 15, 21, 23, 25}));
    dem.Resample(300);   // Round(400 / 300) + 1 = 2 nodes a side
    EXPECT_EQ(dem.Header.EastingCount, 2);
    EXPECT_EQ(dem.Heights, (TDemHeights{1, 3, 11, 13}));
    // A damaged extent, far wider than the counts: nothing is made of it.
    TDem odd(nullptr);
    ASSERT_TRUE(odd.SetGrid(0, 400, 100, 5, 5, heights));
    odd.Header.EastingMax100 = 2000000000;
    odd.Resample(200);
    EXPECT_EQ(odd.Header.EastingCount, 5);
    EXPECT_EQ(odd.Heights.size(), 25u);
}

}
