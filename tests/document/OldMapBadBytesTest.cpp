#include <gtest/gtest.h>

#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/OldMapTestSupport.h"

using namespace ZelkTest;

namespace {

class OldMapBadBytesTest : public OldMapTest {
protected:
    // A small map of the version with a bit of everything the reader walks.
    static TOldMapWriter SmallMap(int version)
    {
        TOldMapWriter w(version, 1);
        TOldObject line;
        line.Sym = 101000;
        line.Otp = 2;
        line.Coords = {{0, 0}, {2560 | Bez1Flag, 2560}, {5120 | Bez2Flag, 0}, {7680, 2560}};
        TOldObject text = line;
        text.Sym = -4;
        text.Otp = 4;
        text.Coords.resize(1);
        text.Text = QStringLiteral("Text");
        text.ObjectString = QStringLiteral("layout");
        text.ObjectStringType = 3;
        w.Objects = {line, text, line};
        w.Strings = {{1, 1, QStringLiteral("31\tYc\tb1.5")}, {27, 2, QStringLiteral("lay\tr0")},
                     {28, 0, QStringLiteral("Arial\ts1")}, {11, 0, QStringLiteral("note")},
                     {5, 3, QStringLiteral("k\tdx")}};
        w.Symbols = {PointSymbol(version, 101000, 1, QStringLiteral("P")), PointSymbol(version, 102000, 2, QStringLiteral("Q"))};
        return w;
    }

    // Converts and loads the bytes as the opener would; it must return.
    void Read(TKmd& kmd, int version, const QByteArray& bytes)
    {
        const QString file = Folder.File(QStringLiteral("bad.kmd"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        kmd.FileName = file;
        const bool ok = version == 12 ? Convert12::OpenZelk12File(kmd, file, false)
                                      : Convert11::OpenZelk9_10_11File(kmd, file, false);
        if (ok) {
            if (kmd.LoadKmd(false))
                for (uint32_t l = 1; l <= kmd.nIndex; ++l)
                    kmd.GetObject(l, LMain, true);
            kmd.WorkFile.Delete();
        }
        ResetBoxes();
    }
};

}

TEST_F(OldMapBadBytesTest, CutAtEveryLengthAndFlippedBytesAreReadWithoutHarm) {
    for (int version : {12, 11, 10, 9}) {
        SCOPED_TRACE(version);
        // One document for all reads: each conversion starts it afresh.
        TKmd kmd;
        TOldMapWriter w = SmallMap(version);
        const QByteArray bytes = w.Build();
        // Every length through the header, the file-name slot and the
        // records, and near the start and end of each index block; inside a
        // block's empty entries every 61st length, which all end the same way.
        std::vector<bool> cut(size_t(bytes.size()), false);
        auto mark = [&](uint32_t from, uint32_t to) {
            for (uint32_t n = from; n < std::min<uint32_t>(to, uint32_t(bytes.size())); ++n)
                cut[n] = true;
        };
        mark(0, w.HeaderSize() + 128);
        for (size_t n = 0; n < cut.size(); n += 61)
            cut[n] = true;
        for (const auto& [at, size] : w.Layout.IndexBlocks) {
            mark(at, at + 4 + 3 * 40);
            mark(at + size - 64, at + size + 64);
        }
        for (const auto& [at, size] : w.Layout.Records)
            mark(at, at + size);
        const uint32_t lastRecords = w.Layout.IndexBlocks.back().first + w.Layout.IndexBlocks.back().second;
        mark(lastRecords, uint32_t(bytes.size()));
        for (size_t n = 0; n < cut.size(); ++n)
            if (cut[n])
                Read(kmd, version, bytes.left(qsizetype(n)));
        // The header, the links and used entries of each index block, the first records.
        std::vector<std::pair<uint32_t, uint32_t>> ranges = {{0, w.HeaderSize()}};
        const uint32_t used[] = {4 + 2 * 4, 4 + 3 * 40, 4 + 5 * 16};   // symbols, objects, strings
        for (size_t b = 0; b < w.Layout.IndexBlocks.size(); ++b)
            ranges.push_back({w.Layout.IndexBlocks[b].first, used[b]});
        ranges.insert(ranges.end(), w.Layout.Records.begin(), w.Layout.Records.end());
        for (const auto& [at, size] : ranges)
            for (uint32_t i = at; i < at + size; ++i) {
                QByteArray flipped = bytes;
                flipped[i] = char(flipped[i] ^ 0xFF);
                Read(kmd, version, flipped);
            }
        EXPECT_TRUE(TempWorkFiles().isEmpty());
    }
}

// A converted map is read twice, by the converter and by the loader of the
// work file it makes: whatever either leaves out, opening shows one report.
// The converter always leaves out an object without coordinates here; a
// flipped byte of a record may make either reader leave out more.
TEST_F(OldMapBadBytesTest, AConvertedMapWithDamageIsReportedOnce) {
    for (int version : {12, 11, 10, 9}) {
        SCOPED_TRACE(version);
        TOldMapWriter w = SmallMap(version);
        TOldObject empty = w.Objects.front();
        empty.Coords.clear();
        w.Objects.push_back(empty);
        const QByteArray bytes = w.Build();
        const QString file = Folder.File(QStringLiteral("flipped.kmd"));
        for (const auto& [at, size] : w.Layout.Records)
            for (uint32_t i = at; i < at + size; ++i) {
                QByteArray flipped = bytes;
                flipped[i] = char(flipped[i] ^ 0xFF);
                {
                    QFile f(file);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    f.write(flipped);
                }
                ResetBoxes();
                TKmd* kmd = nullptr;
                if (OpenKmd(file, file, false, false, kmd, true))
                    ReleaseMap(kmd);
                int reports = 0;
                for (const TShownBox& b : ShownBoxes())
                    reports += b.Request.Text.startsWith(QStringLiteral("damaged: ")) ? 1 : 0;
                EXPECT_EQ(reports, 1) << "a byte flipped at " << i;
            }
    }
}

// A map cut at each tenth opens with one report whose object count is the
// true one where the file still lists every object, and otherwise says from
// which number on the objects went uncounted with a lost index block.
TEST_F(OldMapBadBytesTest, ACutMapCountsTheObjectsItLost) {
    for (int version : {12, 11, 10, 9}) {
        SCOPED_TRACE(version);
        TOldMapWriter w(version);
        w.Symbols = {PointSymbol(version, 101000, 1, QStringLiteral("P"))};
        TOldObject line;
        line.Sym = 101000;
        line.Otp = 2;
        line.Coords = {{0, 0}, {2560, 2560}};
        // No settings records: a cut through their chain, written last, is refused.
        w.Objects.assign(600, line);
        const QByteArray bytes = w.Build();
        const QString file = Folder.File(QStringLiteral("cut.kmd"));
        for (int tenth = 1; tenth <= 9; ++tenth) {
            SCOPED_TRACE(tenth);
            {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(bytes.left(bytes.size() * tenth / 10));
            }
            ResetBoxes();
            TKmd* kmd = nullptr;
            ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true));
            ExpectTrueObjectLoss(600, kmd->nIndex);
            ReleaseMap(kmd);
        }
    }
}
