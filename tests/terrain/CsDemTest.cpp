// The course-setting elevation model: conversion, its stream, file and
// embedded block, the hostile streams it refuses, and background maps
// lending their models.
#include <gtest/gtest.h>

#include <string_view>

#include <cstring>
#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/MapSubsetWriter.h"
#include "document/SubsetTestSupport.h"
#include "foundation/StringX.h"
#include "foundation/Compress.h"
#include "terrain/CsDem.h"
#include "terrain/Dem.h"
#include "support/TestSupport.h"

namespace {

// compressBound gives the largest size the packed data can have; compress2 then sets length to the
// size really used, and the buffer is cut to it. The tests use it to pack streams they have
// altered by hand.
QByteArray CsDemZlib(const QByteArray& plain)
{
    uLongf length = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), 6);
    out.resize(qsizetype(length));
    return out;
}

// A 4 x 3 grid at 1 m with heights 10,000..80,000 cm and one node without.
TDem CsDemSampleGrid(uint16_t cell = 100)
{
    TDem dem(nullptr);
    // Rows run from north to south with 4 nodes each, and 0 marks the node without a height. The
    // range of 70,000 cm forces steps of 2 cm, and the odd heights 45,001, 10,001, 10,003 and
    // 55,555 fall between two steps, so the rounding shows.
    dem.SetGrid(50000000, 20000000, cell, 4, 3,
                {10000, 20000, 30000, 45001, 0, 50000, 60000, 70000, 80000, 10001, 10003, 55555});
    return dem;
}

// Keeps the tests apart: the hooks, the open map and the recorded boxes are global, so TearDown
// resets them after each test.
class CsDemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // The hook holds this fixture's address, so TearDown must drop it before the fixture goes
        // away.
        CsDemHooks().TemporaryFolder = [this] { return Temp.Path(); };
    }
    void TearDown() override
    {
        CsDemHooks() = TCsDemHooks();
        // A test's hook can refer to a local of the test body, which is gone by now, so it must
        // not be called again.
        TDem::BackgroundMapDocumentsHook = nullptr;
        MapSubsetWriter::CloseSubsetFile();
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ZelkTest::ReleaseAllDocuments();
        ZelkTest::ResetBoxes();
    }
    TKmd* OpenNew(const QString& name)
    {
        TKmd* kmd = ZelkTest::OpenNewMap(Folder.File(name));
        MapIsOpen = kmd != nullptr;
        return kmd;
    }
    // Temp is kept apart from Folder so that a test can check what is left in the temporary
    // folder, be it a damaged block or nothing at all.
    ZelkTest::TTempFolder Folder, Temp;
};

TEST(CsDemHeaderPlan, CellSizeNodesAndSteps)
{
    struct Case {
        const char* what;
        uint16_t cell;
        int32_t eastMax, northMax, hMin, hMax;
        uint32_t wantCell;
        int32_t wantColumns, wantRows, wantScale;
    };
    // Counts are length / cell + 1, as both edges carry nodes: 10,000 / 100 + 1 = 101. In the
    // second case 999,900 / 200 = 4,999.5 gives 5,001 columns, so a part cell counts as a whole
    // one and the grid still reaches the east edge. The step is the smallest whole number that
    // keeps the range within 65,000 steps, so 65,001 cm needs 2.
    const Case cases[] = {
        {"0.5 m raised to 1 m", 50, 10000, 5000, 0, 100, 100, 101, 51, 1},
        {"60 M nodes at 1 m coarsened to 2 m", 100, 999900, 599900, 0, 100, 200, 5001, 3001, 1},
        {"2 m is never coarsened", 200, 3999800, 3999800, 0, 100, 200, 20000, 20000, 1},
        {"a range of 70,000 cm takes steps of 2", 100, 100, 100, 10000, 80000, 100, 2, 2, 2},
        {"exactly 65,000 steps", 100, 100, 100, 0, 65000, 100, 2, 2, 1},
        {"65,001 steps", 100, 100, 100, 0, 65001, 100, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemHeader source;
        source.Cellsize100 = c.cell;
        source.EastingMax100 = c.eastMax;
        source.NorthingMax100 = c.northMax;
        source.HeightMin100 = c.hMin;
        source.HeightMax100 = c.hMax;
        TCsDemHeader h;
        ASSERT_TRUE(TCsDem::PlanHeader(source, h));
        EXPECT_EQ(h.Cellsize100, c.wantCell);
        EXPECT_EQ(h.EastingCount, c.wantColumns);
        EXPECT_EQ(h.NorthingCount, c.wantRows);
        EXPECT_EQ(h.ScaleFactor, c.wantScale);
        EXPECT_EQ(h.Offset, c.hMin);
    }
    // A header with nothing filled in gives no plan, so callers have to check the result.
    TDemHeader none;
    TCsDemHeader h;
    EXPECT_FALSE(TCsDem::PlanHeader(none, h));
}

TEST(CsDemConversion, StepsRoundTripAndTheSourceStaysAsItIs)
{
    const TDem dem = CsDemSampleGrid();
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(dem));
    // 80,000 - 10,000 = 70,000 cm is more than 65,000 steps of 1 cm. The node at 0 is left out of
    // the minimum, or the offset below would be 0.
    EXPECT_EQ(cs.Header.ScaleFactor, 2);
    EXPECT_EQ(cs.Header.Offset, 10000);
    ASSERT_EQ(cs.HeightsOverOffset.size(), 12u);
    EXPECT_EQ(cs.HeightsOverOffset[3], 17500);   // 17,500.5 to even
    EXPECT_EQ(cs.HeightsOverOffset[4], CsDemNoHeight);
    EXPECT_EQ(cs.HeightsOverOffset[9], 0);       // 0.5 to even
    EXPECT_EQ(cs.HeightsOverOffset[10], 2);      // 1.5 to even

    const QByteArray stream = cs.Stream();
    ASSERT_EQ(stream.size(), 56 + 2 * 12);
    EXPECT_EQ(stream.left(6), QByteArray("CS_DEM"));
    TDemHeader h;
    TDemHeights heights;
    ASSERT_EQ(CsDemStream::Read(cs.CompressedStream(), h, heights), QString());
    EXPECT_TRUE(h.HasMark());
    EXPECT_EQ(h.Cellsize100, 100);
    EXPECT_EQ(h.EastingMin100, dem.Header.EastingMin100);
    ASSERT_EQ(heights.size(), 12u);
    // 10,000 + 17,500 x 2 = 45,000: the round trip loses 1 cm here. Rounding to the nearest step
    // moves a height by half a step at most.
    EXPECT_EQ(heights[3], 45000u);
    EXPECT_EQ(heights[4], 0u);
    EXPECT_EQ(heights[8], 80000u);

    // 0.5 m: the course-setting model has 1 m cells, the source keeps its own,
    // and every node is the height the query finds at its point.
    TDem fine(nullptr);
    // 7 x 5 nodes at 0.5 m span 3 m by 2 m, which makes 4 x 3 nodes at 1 m. The heights run from
    // 1,000 to 1,340 cm, so the step is 1 and the stored values below need no scaling.
    std::vector<uint32_t> values(7 * 5);
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = uint32_t(1000 + 10 * k);
    ASSERT_TRUE(fine.SetGrid(100000, 200300, 50, 7, 5, values));
    const TDemHeights before = fine.Heights;
    TCsDem coarse;
    ASSERT_TRUE(coarse.ConvertFromKmdDem(fine));
    EXPECT_EQ(fine.Header.Cellsize100, 50);
    EXPECT_EQ(fine.Heights, before);
    EXPECT_EQ(coarse.Header.Cellsize100, 100u);
    ASSERT_EQ(coarse.Header.EastingCount, 4);
    ASSERT_EQ(coarse.Header.NorthingCount, 3);
    // A second grid is needed because Resample changes the grid it is called on, while fine must
    // stay as it was.
    TDem resampled(nullptr);
    ASSERT_TRUE(resampled.SetGrid(100000, 200300, 50, 7, 5, values));
    resampled.Resample(100);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 4; ++j) {
            // Row i lies i metres south of the top edge and column j lies j metres east of the
            // left one; the division by 100 turns centimetres into metres.
            const int32_t height = resampled.GetHeightRealWorld100(
                TFPoint{(100000 + j * 100) / 100.0, (200300 - i * 100) / 100.0});
            EXPECT_EQ(coarse.HeightsOverOffset[size_t(i * 4 + j)], uint16_t(height - coarse.Header.Offset))
                << i << "," << j;
        }
}

TEST_F(CsDemFixture, FileInflatesToTheStreamWithZlibFlate)
{
    const QString flate = QStandardPaths::findExecutable(QStringLiteral("zlib-flate"));
    if (flate.isEmpty())
        GTEST_SKIP() << "zlib-flate (qpdf) is not installed";
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(CsDemSampleGrid()));
    const QString file = Folder.File(QStringLiteral("a_csDTM.kmdCsDem"));
    ASSERT_TRUE(cs.WriteToFile(file));
    QProcess p;
    p.setStandardInputFile(file);
    p.start(flate, {QStringLiteral("-uncompress")});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QByteArray out = p.readAllStandardOutput();
    // The whole file is one zlib stream with nothing in front of it, which is why an outside tool
    // can unpack it: 56 bytes of header, then 2 bytes for each of the 12 nodes.
    ASSERT_EQ(out.size(), 56 + 2 * 4 * 3);
    EXPECT_EQ(out.left(6), QByteArray("CS_DEM"));
    EXPECT_EQ(uint8_t(out[6]), 1);
    EXPECT_EQ(out, cs.Stream());

    // Opened as a model file of its own.
    TDem dem(nullptr);
    dem.Filename = file;
    dem.LoadKmdDem(false, false);
    ASSERT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.At(0, 3), 45000u);
    EXPECT_TRUE(dem.IsCsDemLoaded());
}

TEST(CsDemHostileStreams, RefusedWithoutALargeAllocation)
{
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(CsDemSampleGrid()));
    const QByteArray good = cs.Stream();
    // Changes one part of the header and leaves the rest, so each case fails for its own reason.
    // Copying the header out and back requires TCsDemHeader to have the stream's layout in its 56
    // bytes.
    const auto withHeader = [&](auto change) {
        QByteArray s = good;
        TCsDemHeader h;
        std::memcpy(&h, s.constData(), 56);
        change(h);
        std::memcpy(s.data(), &h, 56);
        return s;
    };
    struct Case {
        const char* what;
        QByteArray compressed;
        const char* fault;
    };
    const QByteArray packed = CsDemZlib(good);
    // Where the stream is cut decides the fault: 40 bytes are less than the 56 of the header, so
    // it is too short; 70 bytes hold the header and 7 of the 12 heights, so it is damaged. The
    // entry "bound" is not a text that Read returns but a marker for the loop below.
    const Case cases[] = {
        {"empty", QByteArray(), CsDemStream::TooShort},
        {"not zlib", QByteArray("CS_DEM\x01\x00 plain bytes", 19), CsDemStream::TooShort},
        {"header cut short", CsDemZlib(good.left(40)), CsDemStream::TooShort},
        {"rows cut short", CsDemZlib(good.left(70)), CsDemStream::Damaged},
        {"compressed bytes cut short", packed.left(packed.size() - 8), CsDemStream::Damaged},
        {"wrong mark", CsDemZlib(withHeader([](TCsDemHeader& h) { h.Mark[0] = 'X'; })), CsDemStream::InvalidMark},
        {"version 2", CsDemZlib(withHeader([](TCsDemHeader& h) { h.Version = 2; })), "CsDem: Invalid version: 2"},
        {"negative columns", CsDemZlib(withHeader([](TCsDemHeader& h) { h.EastingCount = -4; })),
         CsDemStream::InvalidCounts},
        {"cell size 0", CsDemZlib(withHeader([](TCsDemHeader& h) { h.Cellsize100 = 0; })), CsDemStream::InvalidCounts},
        {"step 0", CsDemZlib(withHeader([](TCsDemHeader& h) { h.ScaleFactor = 0; })), CsDemStream::InvalidCounts},
        {"counts needing 8 GB", CsDemZlib(withHeader([](TCsDemHeader& h) {
             // 65,536 x 65,536 nodes of 2 bytes are 8,589,934,592 bytes, the 8.0 GB looked for in
             // the text. The node count is 2^32, which would wrap to 0 in 32 bits.
             h.EastingCount = 65536;
             h.NorthingCount = 65536;
         })),
         "bound"},
        {"counts past 2^31 nodes", CsDemZlib(withHeader([](TCsDemHeader& h) {
             // Each count fits a signed 32-bit number, but their product of 4 x 10^18 does not, so
             // it has to be formed in 64 bits before it is judged.
             h.EastingCount = 2000000000;
             h.NorthingCount = 2000000000;
         })),
         CsDemStream::InvalidCounts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDemHeader h;
        TDemHeights heights;
        const QString fault = CsDemStream::Read(c.compressed, h, heights);
        // Past the bound of its packed size: the text names the size and the limit.
        if (std::string_view(c.fault) == "bound")
            EXPECT_TRUE(fault.contains(QStringLiteral("8.0 GB")) && fault.contains(QStringLiteral("the limit is")))
                << fault.toStdString();
        else
            EXPECT_EQ(fault, QString::fromLatin1(c.fault));
        EXPECT_TRUE(heights.empty());
        // A vector keeps its capacity after clear(), so 0 here says more than the empty check: no
        // buffer for the declared counts is left behind.
        EXPECT_EQ(heights.capacity(), 0u);
        QByteArray stream;
        EXPECT_FALSE(CsDemStream::Inflate(c.compressed, stream).isEmpty());
        // Inflate's own buffer stays within 2 MiB, even for the header that declares 8 GB.
        EXPECT_LE(stream.capacity(), 1 << 21);
    }
    // Bytes after a whole stream are not read.
    TDemHeader h;
    TDemHeights heights;
    // The 100 extra bytes are packed along with the stream, so the number of heights has to come
    // from the header's counts and not from the inflated length.
    EXPECT_EQ(CsDemStream::Read(CsDemZlib(good + QByteArray(100, 'x')), h, heights), QString());
    EXPECT_EQ(heights.size(), 12u);
}

// The declared size against the bound: the byte just inside reads, just outside is refused.
TEST(CsDemHostileStreams, TheDeclaredSizeMeetsItsBound)
{
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(CsDemSampleGrid()));
    const QByteArray good = cs.Stream();
    const QByteArray packed = CsDemZlib(good);
    // The ceiling is shared by the whole program, so it is put back at the end. While it is
    // changed only EXPECT is used, because a failed ASSERT would return before the value is
    // restored.
    const int64_t saved = Compress::ExpansionCeiling;
    TDemHeader h;
    TDemHeights heights;
    // The stream has 56 + 2 x 12 = 80 bytes: a ceiling of 80 lets it pass and one of 79 refuses
    // it.
    Compress::ExpansionCeiling = good.size();
    EXPECT_EQ(CsDemStream::Read(packed, h, heights), QString());
    Compress::ExpansionCeiling = good.size() - 1;
    EXPECT_TRUE(CsDemStream::Read(packed, h, heights).contains(QStringLiteral("the limit is")));
    Compress::ExpansionCeiling = saved;
}

TEST(CsDemState, WhereTheModelComesFrom)
{
    struct Case {
        const char* what;
        bool loaded;
        const char* file;
        const char* parameters;
        bool embeddedFromMap, linked;
        const char* linkedFile;
        bool embeddedLoaded, mapEmbeddedLoaded, cs, embeddedOrMap;
    };
    // The answers come from the fields alone; none of these files has to exist. A file name
    // outweighs the embedded field: with /m/a.kmdDem and e1 the embedded model is not the loaded
    // one. A linked model counts only while Filename equals the linked name, so /m/c.kmdDem
    // against /m/b.kmdDem does not.
    const Case cases[] = {
        {"nothing loaded", false, "", "\te1", true, false, "", false, false, false, false},
        {"its own model file", true, "/m/a.kmdDem", "", false, false, "", false, false, false, false},
        {"its own course-setting file", true, "/m/a.kmdCsDem", "", false, false, "", false, false, true, false},
        {"a name differing in case is no course-setting file", true, "/m/a.KMDCSDEM", "", false, false, "", false,
         false, false, false},
        {"its embedded block", true, "", "\te1", false, false, "", true, false, true, true},
        {"embedded, but a file loaded", true, "/m/a.kmdDem", "\te1", false, false, "", false, false, false, false},
        {"a background map's block", true, "", "", true, false, "", false, true, true, true},
        {"a background map's file", true, "/m/b.kmdDem", "", false, true, "/m/b.kmdDem", false, false, false, true},
        {"a linked file replaced by another", true, "/m/c.kmdDem", "", false, true, "/m/b.kmdDem", false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDem dem(nullptr);
        dem.Loaded = c.loaded;
        dem.Filename = QString::fromLatin1(c.file);
        dem.ParameterString = QString::fromLatin1(c.parameters);
        dem.IsBackgroundMapEmbeddedDem = c.embeddedFromMap;
        dem.IsBackgroundMapLinkedDem = c.linked;
        dem.BackgroundMapLinkedDemFilename = QString::fromLatin1(c.linkedFile);
        EXPECT_EQ(dem.IsEmbeddedDemLoaded(), c.embeddedLoaded);
        EXPECT_EQ(dem.IsBackgroundMapEmbeddedDemLoaded(), c.mapEmbeddedLoaded);
        EXPECT_EQ(dem.IsCsDemLoaded(), c.cs);
        EXPECT_EQ(dem.IsEmbeddedOrBackgroundMapDemLoaded(), c.embeddedOrMap);
    }
}

TEST_F(CsDemFixture, EmbedLoadRewriteAndRemove)
{
    TKmd* kmd = OpenNew(QStringLiteral("course.kmd"));
    ASSERT_NE(kmd, nullptr);
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(CsDemSampleGrid()));
    // Taken before the embedding: the block is appended to the work file, so its position must be
    // the old end.
    const uint32_t end = kmd->WorkFile.Size();
    ASSERT_TRUE(kmd->Dem->EmbedCsDemBinaryIntoKmdFile(cs, true));
    TDem& dem = *kmd->Dem;
    EXPECT_TRUE(dem.IsEmbeddedDem());
    EXPECT_EQ(dem.EmbeddedDemPosition(), end);
    EXPECT_EQ(dem.EmbeddedDemSize(), uint32_t(cs.CompressedStream().size()));
    ASSERT_TRUE(dem.Loaded);
    EXPECT_TRUE(dem.IsEmbeddedDemLoaded());
    EXPECT_EQ(dem.At(0, 3), 45000u);
    QByteArray raw;
    ASSERT_TRUE(dem.GetStreamFromEmbeddedDem(*kmd, raw));
    EXPECT_EQ(raw, cs.CompressedStream());

    // The rewrite carries the block to the new file's end and points P at it.
    const auto rewrite = [&](const QString& name) {
        const QString target = Folder.File(name);
        EXPECT_TRUE(MapSubsetWriter::CreateSubsetFile(target, target, 0));
        // The block goes out before the parameter strings, as these hold its position P and have
        // to be written with the new one.
        EXPECT_TRUE(MapSubsetWriter::SaveSubsetEmbeddedDem());
        EXPECT_TRUE(MapSubsetWriter::SaveSubsetParameterStrings(false, false));
        EXPECT_TRUE(MapSubsetWriter::SaveSubsetSymbols(true, false));
        EXPECT_TRUE(MapSubsetWriter::SaveSubsetSketchLayer());
        EXPECT_TRUE(MapSubsetWriter::CloseSubsetFile());
        return target;
    };
    const QString copy = rewrite(QStringLiteral("copy.kmd"));
    TKmd* reopened = nullptr;
    ASSERT_TRUE(OpenKmd(copy, copy, true, false, reopened, true));
    ASSERT_TRUE(reopened->Dem->IsEmbeddedDem());
    reopened->Dem->LoadKmdDem(true, false);
    ASSERT_TRUE(reopened->Dem->Loaded);
    // (55,555 - 10,000) / 2 = 22,777.5 goes up to 22,778, and 10,000 + 45,556 = 55,556: 1 cm
    // higher, where 45,001 came back 1 cm lower.
    EXPECT_EQ(reopened->Dem->At(2, 3), 55556u);   // 22,777.5 steps to even

    // Removed: closed, e, P and S gone; the next rewrite leaves the block behind.
    SetCurrentKmd(kmd);
    dem.RemoveEmbeddedBinaryDemFromKmdFile();
    EXPECT_FALSE(dem.Loaded);
    EXPECT_FALSE(dem.IsEmbeddedDem());
    EXPECT_FALSE(HasField(dem.ParameterString, QLatin1Char('P')));
    EXPECT_FALSE(HasField(dem.ParameterString, QLatin1Char('S')));
    const QString bare = rewrite(QStringLiteral("bare.kmd"));
    // The + 1 turns the strict comparison into "at most": the new file must be smaller by the full
    // block or more.
    EXPECT_LT(QFileInfo(bare).size(), QFileInfo(copy).size() - raw.size() + 1);
    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(bare, bare, true, false, again, true));
    EXPECT_FALSE(again->Dem->IsEmbeddedDem());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsDemFixture, DamagedOrMisplacedBlocksLeaveTheModelNotLoaded)
{
    TKmd* kmd = OpenNew(QStringLiteral("damaged.kmd"));
    ASSERT_NE(kmd, nullptr);
    TDem& dem = *kmd->Dem;
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(CsDemSampleGrid()));
    ASSERT_TRUE(dem.EmbedCsDemBinaryIntoKmdFile(cs, false));
    // Kept before the fields are overwritten, as the right P is needed again for the cut block.
    const uint32_t pos = dem.EmbeddedDemPosition(), size = dem.EmbeddedDemSize();

    // P + S past the end of the file, and an overflowing P: nothing is read.
    for (const QString& p : {QString::number(kmd->WorkFile.Size() - size + 1), QStringLiteral("4294967295")}) {
        SCOPED_TRACE(p.toStdString());
        // The first P puts the block's last byte one past the end of the file. With the second, P
        // + S would wrap in 32 bits to S - 1 and look like a place inside the file.
        SetStrField(dem.ParameterString, QLatin1Char('P'), p);
        QByteArray raw;
        EXPECT_FALSE(dem.GetStreamFromEmbeddedDem(*kmd, raw));
        EXPECT_TRUE(raw.isEmpty());
    }
    // A block cut short inflates to fewer bytes than its counts ask.
    SetStrField(dem.ParameterString, QLatin1Char('P'), QString::number(pos));
    SetStrField(dem.ParameterString, QLatin1Char('S'), QString::number(size - 6));
    dem.LoadKmdDem(false, false);
    EXPECT_FALSE(dem.Loaded);
    EXPECT_FALSE(GetBoolField(dem.ParameterString, QLatin1Char('l'), true));
    const QString kept = Temp.File(QStringLiteral("damaged.kmdCsDem"));
    ASSERT_TRUE(QFileInfo::exists(kept));
    // The refused block is kept in the temporary folder under the map's name, with the length that
    // S gave and not the one first embedded.
    EXPECT_EQ(QFileInfo(kept).size(), qint64(size - 6));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromLatin1(CsDemStream::Damaged)));
    // Looked at again (a background-map change), it is not reported twice.
    dem.LoadKmdDem(false, false);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(CsDemFixture, BackgroundMapsLendTheirModels)
{
    TKmd* first = OpenNew(QStringLiteral("first.kmd"));
    TKmd* second = OpenNew(QStringLiteral("second.kmd"));
    TKmd* current = OpenNew(QStringLiteral("current.kmd"));
    ASSERT_TRUE(first && second && current);
    TCsDem a, b;
    ASSERT_TRUE(a.ConvertFromKmdDem(CsDemSampleGrid()));
    TDem other = CsDemSampleGrid();
    // Just the height is changed and not the header, so the minimum stays 10,000: (33,333 -
    // 10,000) / 2 = 11,666.5 goes to 11,666 and comes back as 33,332. The model in first has
    // 10,000 at this node, which tells the two lenders apart.
    other.Heights[0] = 33333;
    ASSERT_TRUE(b.ConvertFromKmdDem(other));
    ASSERT_TRUE(first->Dem->EmbedCsDemBinaryIntoKmdFile(a, false));
    ASSERT_TRUE(second->Dem->EmbedCsDemBinaryIntoKmdFile(b, false));
    // This is the order of the search: current is passed over and second comes before first, so
    // second lends.
    std::vector<TKmd*> visited{current, second, first};
    // The list is captured by reference, so the assignment to visited further down changes what
    // the hook returns.
    TDem::BackgroundMapDocumentsHook = [&visited](TKmd*) { return visited; };

    TDem& dem = *current->Dem;
    dem.FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem();
    ASSERT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.BackgroundMapEmbeddedDemKmdPointer, second);
    EXPECT_TRUE(dem.IsBackgroundMapEmbeddedDemLoaded());
    EXPECT_EQ(dem.At(0, 0), 33332u);   // second's 33,333 cm in steps of 2, halves to even

    // The lender gone: a linked file lends only while it exists.
    const QString linked = Folder.File(QStringLiteral("linked.kmdDem"));
    TDem file = CsDemSampleGrid();
    ASSERT_TRUE(DemFile::Write(linked, file.Header, file.Heights).isEmpty());
    SetFirstField(first->Dem->ParameterString, linked);
    first->Dem->RemoveEmbeddedBinaryDemFromKmdFile();
    second->Dem->RemoveEmbeddedBinaryDemFromKmdFile();
    QFile::remove(linked);
    // The model borrowed from second has to be unloaded: its block is gone, and the file named by
    // first is not there to take over.
    dem.CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem();
    EXPECT_FALSE(dem.Loaded);
    EXPECT_FALSE(dem.IsBackgroundMapLinkedDem);
    ASSERT_TRUE(DemFile::Write(linked, file.Header, file.Heights).isEmpty());
    dem.CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem();
    ASSERT_TRUE(dem.Loaded);
    EXPECT_TRUE(dem.IsBackgroundMapLinkedDemLoaded());
    EXPECT_EQ(dem.Filename, linked);
    // The current document never lends to itself.
    visited = {current};
    dem.CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem();
    EXPECT_FALSE(dem.Loaded);
}

// Without the window (a script run) the map files shown as background maps
// are opened for the search, background maps of background maps too.
TEST_F(CsDemFixture, ABackgroundMapOfABackgroundMapLendsItsLinkedModelHeadless)
{
    const QString linked = Folder.File(QStringLiteral("deep.kmdDem"));
    TDem grid = CsDemSampleGrid();
    ASSERT_TRUE(DemFile::Write(linked, grid.Header, grid.Heights).isEmpty());
    const QString deep = Folder.File(QStringLiteral("deep.kmd")), middle = Folder.File(QStringLiteral("middle.kmd"));
    // Makes a map that is on disk but not open, so the search has to open it itself. The current
    // map is unset before the release, so that it does not point at a released one.
    auto write = [&](const QString& name, const std::function<void(TKmd*)>& edit) {
        TKmd* kmd = OpenNew(QFileInfo(name).fileName());
        ASSERT_TRUE(kmd);
        edit(kmd);
        ASSERT_TRUE(Files::SaveFileWithName(name));
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    };
    // Adds the file to the map twice: as a parameter string, and in the background list under the
    // number that AppendParString returns.
    auto show = [](TKmd* kmd, const QString& file) {
        const QString record = file + QStringLiteral("\ts1");
        kmd->Bm->BackgroundMapList.AddNum(record, kmd->AppendParString(record, 8, 0));
    };
    write(deep, [&](TKmd* k) {
        SetFirstField(k->Dem->ParameterString, linked);
        // Setting the field changes just the text in memory; this puts the link among the map's
        // strings before the file is saved.
        k->SavePStringType(k->Dem->ParameterString, 1045);
    });
    write(middle, [&](TKmd* k) { show(k, deep); });
    TKmd* current = OpenNew(QStringLiteral("current.kmd"));
    ASSERT_TRUE(current);
    show(current, middle);
    TDem& dem = *current->Dem;
    // The test sets no hook, so the real walk runs: current shows middle, middle shows deep, and
    // deep names the model. Finding is checked here, not loading.
    ASSERT_TRUE(dem.FindKmdBackgroundMapEmbeddedOrLinkedDem());
    EXPECT_TRUE(dem.IsBackgroundMapLinkedDem);
    EXPECT_EQ(dem.Filename, linked);
    // The walk closed what it opened.
    EXPECT_EQ(OpenDocumentList().size(), 1u);
}

TEST_F(CsDemFixture, TilesConvertUnderTheirJointNameAndStayUntouched)
{
    QStringList files;
    std::vector<QByteArray> before;
    for (int k = 0; k < 3; ++k) {
        TDem tile(nullptr);
        // Tile k starts k x 200 cm further east and is 200 cm wide, so neighbours share a column:
        // 3 x 3 - 2 = 7 columns in the joined model.
        ASSERT_TRUE(tile.SetGrid(50000000 + k * 200, 20000200, 100, 3, 3, std::vector<uint32_t>(9, 40000 + 100 * k)));
        const QString name = Folder.File(QStringLiteral("%1_DTM.kmdDem").arg(QLatin1Char('a' + k)));
        ASSERT_TRUE(DemFile::Write(name, tile.Header, tile.Heights).isEmpty());
        files << name;
        before.push_back(ZelkTest::ReadFileBytes(name));
    }
    TCsDem cs;
    QString folder, names, target;
    ASSERT_TRUE(cs.ConvertFromKmdDemFiles(files, folder, names));
    EXPECT_EQ(names, QStringLiteral("a-c"));
    EXPECT_EQ(QDir(folder), QDir(Folder.Path()));
    EXPECT_EQ(cs.Header.EastingCount, 7);
    EXPECT_EQ(cs.Header.NorthingCount, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ZelkTest::ReadFileBytes(files[k]), before[size_t(k)]) << "tile " << k << " rewritten";
    // No map is open yet, so the tiles' joint name is used, and the target lies in their folder.
    ASSERT_TRUE(cs.GetSaveFilename(folder, names, target));
    EXPECT_EQ(QFileInfo(target), QFileInfo(Folder.File(QStringLiteral("a-c_csDTM.kmdCsDem"))));
    // With a map open the map's name counts.
    TKmd* kmd = OpenNew(QStringLiteral("event.kmd"));
    ASSERT_NE(kmd, nullptr);
    QString exported;
    // The map opened in between turns the name from a-c to event, and the call leaves the new
    // model loaded in that map.
    ASSERT_TRUE(cs.ConvertFromKmdDemFilesAndSave(files, folder, names, exported, true));
    EXPECT_EQ(QFileInfo(exported), QFileInfo(Folder.File(QStringLiteral("event_csDTM.kmdCsDem"))));
    EXPECT_TRUE(kmd->Dem->IsCsDemLoaded());
    // An intermediate file left in the temporary folder by the conversion would show up here.
    EXPECT_EQ(QDir(Temp.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

}
