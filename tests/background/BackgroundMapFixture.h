// BackgroundMapFixture.h — maps, bitmap files and a fake raster reader for
// the background-map tests, all made here.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>
#include <zlib.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace BgTest {

// A BMP file, byte by byte. rows are top first, each rowBytes long (unpadded).
struct TBmpSpec {
    int32_t Width = 1, Height = 1;
    uint16_t BitCount = 24;
    uint32_t HeaderSize = 40;      // 12 core, 40, 108 or 124
    uint32_t Compression = 0;
    int32_t PixelsPerMetre = 0;
    bool TopDown = false;          // negative height, rows stored top first
    std::vector<uint8_t> Palette;  // blue, green, red per entry
    std::vector<std::vector<uint8_t>> Rows;
};

inline void Put16(QByteArray& b, int at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void Put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline QByteArray MakeBmp(const TBmpSpec& s) {
    const bool core = s.HeaderSize == 12;
    const int entrySize = core ? 3 : 4;
    const int entries = int(s.Palette.size() / 3);
    const int headerEnd = 14 + int(s.HeaderSize) + entries * entrySize;
    QByteArray b(headerEnd, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, uint32_t(headerEnd));
    Put32(b, 14, s.HeaderSize);
    if (core) {
        Put16(b, 18, uint16_t(s.Width));
        Put16(b, 20, uint16_t(s.Height));
        Put16(b, 22, 1);
        Put16(b, 24, s.BitCount);
    } else {
        Put32(b, 18, uint32_t(s.Width));
        Put32(b, 22, uint32_t(s.TopDown ? -s.Height : s.Height));
        Put16(b, 26, 1);
        Put16(b, 28, s.BitCount);
        Put32(b, 30, s.Compression);
        Put32(b, 38, uint32_t(s.PixelsPerMetre));
        Put32(b, 42, uint32_t(s.PixelsPerMetre));
    }
    for (int i = 0; i < entries; ++i)
        for (int k = 0; k < 3; ++k)
            b[14 + int(s.HeaderSize) + i * entrySize + k] = char(s.Palette[size_t(i * 3 + k)]);
    const int64_t rowBytes = (int64_t(s.Width) * s.BitCount + 7) / 8;
    const int64_t padded = (rowBytes + 3) / 4 * 4;
    for (int k = 0; k < s.Height; ++k) {
        const auto& row = s.Rows[size_t(s.TopDown ? k : s.Height - 1 - k)];
        QByteArray r(int(padded), '\0');
        for (int64_t i = 0; i < rowBytes && i < int64_t(row.size()); ++i)
            r[int(i)] = char(row[size_t(i)]);
        b += r;
    }
    Put32(b, 2, uint32_t(b.size()));
    return b;
}

inline void Be32(QByteArray& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b += char((v >> (8 * i)) & 0xFF);
}

// A PNG chunk: length, type, data and the CRC over type and data.
inline QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray c;
    Be32(c, uint32_t(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    c += body;
    Be32(c, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return c;
}

inline bool WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A fake raster reader for ".fake" files: a 4 × 2 8-bit raster; a file whose
// text starts with "bad" is refused. Counts its calls.
struct TFakeReader {
    int Calls = 0;
    bool operator()(QString& /*record*/, const QString& fileName, int /*mode*/) {
        ++Calls;
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly) || f.read(3) == "bad")
            return false;
        CurrentRaster->Width = 4;
        CurrentRaster->Height = 2;
        CurrentRaster->BitCount = 8;
        CurrentRaster->Bits.reset(new uint8_t[8]());
        return true;
    }
};

// Documents in a temporary folder; every hook and global the tests touch is
// put back when the test ends.
class TBackgroundMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        SavedReaders = BackgroundMapOptions::RasterReaders();
        SavedHooks = BackgroundMapOptions::Hooks();
        SavedFolder = BackgroundMapFolder;
        BackgroundMapOptions::RasterReaders()[QStringLiteral(".fake")] = [this](QString& r, const QString& f, int m) {
            return Fake(r, f, m);
        };
    }
    void TearDown() override {
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
        FreeLoadedRasters();
        BackgroundMapOptions::RasterReaders() = SavedReaders;
        BackgroundMapOptions::Hooks() = SavedHooks;
        BackgroundMapOptions::LastBackgroundMapPath.clear();
        BackgroundMapOptions::DoAbortLoadingAllBackgroundMaps = false;
        BackgroundMapOptions::DoAbortSearchingAllBackgroundMaps = false;
        BackgroundMapOptions::IgnoreMissingBackgroundMaps = false;
        BackgroundMapResol::BackgroundMapResolDlgHook = nullptr;
        BackgroundMapResol::InputQueryImageWidthHook = nullptr;
        GeorefRaster::GeorefRasterDlgHook = nullptr;
        GeorefRaster::Georef = GeorefRaster::TGeoreference();
        IsFirstBackgroundMap = false;
        DoTransformBackgroundMap = false;
        BackgroundMapDpi = 0;
        BackgroundMapFolder = SavedFolder;
        Working = false;
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    // A new map file opened as a document of scale 10,000.
    TKmd* MakeMap(const QString& name, bool current = true) {
        const QString file = Folder.File(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(file, false) || !OpenKmd(file, file, false, false, kmd, true))
            return nullptr;
        kmd->ScaleCs->MapScale = 10000;
        if (current)
            SetCurrentKmd(kmd);
        return kmd;
    }
    // Adds a record to the list and to the map file, at the end.
    static void AddRecord(TKmd& kmd, const QString& record) {
        kmd.Bm->BackgroundMapList.AddNum(record, kmd.AppendParString(record, 8, 0));
    }
    QString MakeFile(const QString& name, const QByteArray& bytes = "ok") {
        const QString file = Folder.File(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(WriteFile(file, bytes));
        return file;
    }
    static TRaster* Cached(const QString& file) {
        const auto it = LoadedRasterList().find(BackgroundMapOptions::RasterKey(file));
        return it == LoadedRasterList().end() ? nullptr : it->second.get();
    }

    ZelkTest::TTempFolder Folder;
    TFakeReader Fake;

private:
    std::map<QString, BackgroundMapOptions::TRasterReader> SavedReaders;
    BackgroundMapOptions::THooks SavedHooks;
    QString SavedFolder;
};


// Escape pressed at every poll of a reader's load, the question answered in
// turn: No each time reads on, Yes stops this raster, Yes to all the whole
// load. polls is how often the reader asks over the whole file.
inline void ExpectEscapeQuestionAnswers(int polls, const std::function<bool(TRaster&)>& load) {
    const LongWork::THooks saved = LongWork::Hooks();
    struct TRestore {
        LongWork::THooks Hooks;
        ~TRestore() { LongWork::Hooks() = Hooks; }
    } restore{saved};
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    struct Case {
        const char* What;
        std::vector<int> Answers;
        bool Loads;
        bool AbortAll;
    } cases[] = {
        {"no each time: read on", std::vector<int>(size_t(polls), Platform::IDNO), true, false},
        {"yes: this raster stops", {Platform::IDNO, Platform::IDYES}, false, false},
        {"yes to all: the load stops", {Platform::mrYesToAll}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers(c.Answers);
        BackgroundMapOptions::DoAbortLoadingAllBackgroundMaps = false;
        TRaster raster;
        EXPECT_EQ(load(raster), c.Loads);
        EXPECT_EQ(bool(raster.Bits), c.Loads);
        EXPECT_EQ(BackgroundMapOptions::DoAbortLoadingAllBackgroundMaps, c.AbortAll);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Answers.size());
    }
}

// Red, green, blue of every pixel, top row first, as the raster holds them.
inline std::vector<uint8_t> RasterRgb(const TRaster& r) {
    std::vector<uint8_t> out;
    const int64_t rowBytes = (int64_t(r.Width) * r.BitCount + 7) / 8;
    for (int y = 0; y < r.Height; ++y) {
        const uint8_t* row = r.Bits.get() + y * rowBytes;
        for (int x = 0; x < r.Width; ++x) {
            if (r.BitCount == 24) {
                out.insert(out.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
                continue;
            }
            int index = 0;
            if (r.BitCount == 8)
                index = row[x];
            else if (r.BitCount == 4)
                index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            out.insert(out.end(), {r.Red[index], r.Green[index], r.Blue[index]});
        }
    }
    return out;
}

}
