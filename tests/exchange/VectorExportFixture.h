// VectorExportFixture.h — what the tests of the EPS and SVG exports share: a
// map made in memory, the outside programs that read the files back, and
// our own PNG export of the same extent to compare their pictures with.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "document/LongWork.h"
#include "foundation/FileClass.h"
#include "document/WorkState.h"
#include "exchange/ExpPng.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"

namespace VectorExportTest {

using ZelkTest::Mm;

inline TPoint Xy(double x, double y) {
    return TPoint{int32_t(x * Mm) & CoordinateMask, int32_t(y * Mm) & CoordinateMask};
}

// Output and exit code of a program; -1 when it did not finish.
inline QByteArray RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr,
                             bool mergeErrors = true) {
    QProcess p;
    if (mergeErrors)
        p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll();
}

inline bool Have(const char* program) { return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(); }

inline QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::shared_ptr<TRaster> GreyRaster(int32_t w, int32_t h, uint8_t grey) {
    auto r = std::make_shared<TRaster>();
    r->Width = w;
    r->Height = h;
    r->BitCount = 8;
    r->Bits = std::make_unique<uint8_t[]>(size_t(w) * size_t(h));
    std::memset(r->Bits.get(), grey, size_t(w) * size_t(h));
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

// Pixels whose channels differ by more than tolerance; the sizes may differ by one.
inline int DifferingPixels(const QImage& ours, const QImage& theirs, int tolerance) {
    EXPECT_LE(std::abs(ours.width() - theirs.width()), 1);
    EXPECT_LE(std::abs(ours.height() - theirs.height()), 1);
    const int W = std::min(ours.width(), theirs.width()), H = std::min(ours.height(), theirs.height());
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance)
                ++differ;
        }
    return differ;
}

// An area symbol record that frees itself.
struct TAreaRecord {
    explicit TAreaRecord(int32_t number, std::initializer_list<ZelkTest::TSymbolElement> elements = {}) {
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, number);
        for (const auto& e : elements)
            b.Add(e);
        const std::vector<uint8_t>& bytes = b.Finish();
        Sym = AllocSym(int32_t(bytes.size()));
        std::memcpy(Sym, bytes.data(), bytes.size());
    }
    ~TAreaRecord() { FreeSym(Sym); }
    TAreaRecord(const TAreaRecord&) = delete;
    TAreaRecord& operator=(const TAreaRecord&) = delete;
    TAreaSym& Area() { return *static_cast<TAreaSym*>(Sym); }
    PBaseSym Sym;
};


// A render symbol of a record with its colour numbers.
inline TRenderSymbol RenderSymbol(PBaseSym sym, std::vector<int16_t> colours) {
    TRenderSymbol r;
    r.SymNum = sym->SymNum;
    r.Otp = sym->Otp;
    r.nColors = int16_t(colours.size());
    r.Colors = std::move(colours);
    r.Record = sym;
    return r;
}

class TVectorExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        UserAbort = false;
        SavedAborted = s_ExportAborted;
        SavedUserAbort = s_PrintUserAbort;
        s_ExportAborted = QStringLiteral("Export aborted.");
        s_PrintUserAbort = QStringLiteral("Stopped by the user.");
        Doc.Name = Folder.File(QStringLiteral("map.kmd"));
        Doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\to1"),
                      QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18")};
    }
    void TearDown() override {
        LongWork::Hooks() = SavedHooks;
        s_ExportAborted = SavedAborted;
        s_PrintUserAbort = SavedUserAbort;
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    // A graphic object of colour number colour: a line of width w (0.01 mm) or an area.
    void Graphic(uint8_t otp, int32_t colour, std::vector<TPoint> points, int16_t width = 0) {
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otp;
        o.Col = colour;
        o.LineWidth = width;
        o.Poly.assign(points.begin(), points.end());
        o.nItem = uint32_t(points.size());
        Doc.AddObject(o);
    }
    void BrownSquareUnderBlackLine() {
        Graphic(otArea, 2, {Xy(0, 0), Xy(20, 0), Xy(20, 20), Xy(0, 20), Xy(0, 0)});
        Graphic(otLine, 1, {Xy(0, 10), Xy(20, 10)}, 200);
    }
    // A shown raster background map of 50 % grey over (10, 10)..(30, 30) mm.
    void GreyBackground() {
        QFile f(Folder.File(QStringLiteral("photo.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        Doc.Rasters[QStringLiteral("photo.png")] = GreyRaster(200, 200, 128);
        Doc.BackgroundMaps = {QStringLiteral("photo.png\tx10\ty10\tu0.1\tv0.1")};
    }
    // Our PNG export of the extent at dpi.
    QImage OurPng(const LRect& extent, double scale, int dpi) {
        const QString png = Folder.File(QStringLiteral("ours.png"));
        TRenderDocument* savedDocument = CurrentRenderDocument;
        const double savedMap = GraphSys::MapScale, savedOutput = GraphSys::OutputScale;
        CurrentRenderDocument = &Doc;
        GraphSys::MapScale = GraphSys::OutputScale = scale;
        const bool written = ExpPng::ExpPngFile(extent, dpi, png, false, false, false, 0);
        CurrentRenderDocument = savedDocument;
        GraphSys::MapScale = savedMap;
        GraphSys::OutputScale = savedOutput;
        EXPECT_TRUE(written);
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }
    void WriteOld(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    // Escape during the export: it fails with message in a box, the old file
    // stays as it was and no temporary file is left beside it.
    void ExpectEscapeKeepsOldFile(const std::function<bool()>& exportIt, const QString& file, const QString& message) {
        WriteOld(file);
        LongWork::Hooks().TestAbort = [] { UserAbort = true; };
        EXPECT_FALSE(exportIt());
        EXPECT_EQ(ReadAll(file), QByteArray("old"));
        EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
        ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
        EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, message);
    }

    // Lines of both colours, as many as asked, to make a large file.
    void ManyLines(int lines) {
        for (int i = 0; i < lines; ++i)
            Graphic(otLine, 1 + i % 2, {Xy(1 + i % 17, 1), Xy(19, 1 + i % 19), Xy(3, 7 + i % 11)}, 50);
    }
    // A failed export left the old file as it was and no temporary one, and
    // said so in one box that names the file the user chose (its whole path,
    // not the hidden one beside it) and why.
    void ExpectOldFileAndOneBox(const QString& file, int error) {
        EXPECT_EQ(ReadAll(file), QByteArray("old"));
        EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString& text = ZelkTest::ShownBoxes().back().Request.Text;
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        EXPECT_TRUE(text.contains(PlainFileErrorText(error))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".tmp"))) << text.toStdString();
    }

    // The file goes out in blocks, each written while the next one gathers: a
    // full disk at the first block, at a later one or at the last piece still
    // stops the export with one box that names the file, and leaves the old
    // file as it was and no temporary one. lines: the count of lines to draw.
    void ExpectFullDiskKeepsOldFile(int lines, const std::function<bool()>& exportIt, const QString& file) {
        ManyLines(lines);
        ASSERT_TRUE(exportIt());
        const int64_t size = QFileInfo(file).size();
        ASSERT_GT(size, 3 << 20);   // more than two blocks before the last
        // The hook goes however the test ends.
        struct TNoHook {
            ~TNoHook() { Platform::SetFileFaultHook({}); }
        } noHook;
        struct Case { const char* what; int failingWrite; };
        const Case cases[] = {{"first block", 1}, {"third block", 3}, {"last piece", -1}};
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            WriteOld(file);
            ZelkTest::ResetBoxes();
            int writes = 0;
            int64_t written = 0;
            Platform::SetFileFaultHook([&](const Platform::TFileFault& f) -> int64_t {
                if (f.Op != Platform::TFileFaultOp::Write)
                    return -1;
                ++writes;
                const bool last = written + int64_t(f.Count) >= size;
                written += int64_t(f.Count);
                return (k.failingWrite > 0 ? writes >= k.failingWrite : last) ? 0 : -1;
            });
            const bool exported = exportIt();
            Platform::SetFileFaultHook({});
            EXPECT_FALSE(exported);
            ExpectOldFileAndOneBox(file, ENOSPC);
        }
    }

    // A large file is synced behind its writer as it grows: a sync there
    // that fails fails the export as a full disk does (the closing sync would
    // not be told again), with one box that names the file, and leaves the
    // old file and no temporary one. lines: the count of lines to draw.
    void ExpectFailedSyncBehindKeepsOldFile(int lines, const std::function<bool()>& exportIt, const QString& file) {
        ManyLines(lines);
        ASSERT_TRUE(exportIt());
        // Past the first sync behind by more than a block or two.
        ASSERT_GT(QFileInfo(file).size(), Platform::TSyncBehind::DefaultEvery + (3 << 20));
        struct TNoHook {
            ~TNoHook() { Platform::SetFileFaultHook({}); }
        } noHook;
        WriteOld(file);
        ZelkTest::ResetBoxes();
        const std::thread::id exporting = std::this_thread::get_id();
        std::atomic<int> behind{0}, closing{0};
        Platform::SetFileFaultHook([&](const Platform::TFileFault& f) -> int64_t {
            if (f.Op != Platform::TFileFaultOp::Flush || !QFileInfo(f.Name).fileName().endsWith(QLatin1String(".tmp")))
                return -1;
            // The system tells a failed write-back once: the closing sync would pass.
            const bool last = std::this_thread::get_id() == exporting;
            ++(last ? closing : behind);
            return last ? -1 : 0;
        });
        const bool exported = exportIt();
        Platform::SetFileFaultHook({});
        EXPECT_FALSE(exported);
        EXPECT_EQ(behind.load(), 1);
        EXPECT_EQ(closing.load(), 0);
        ExpectOldFileAndOneBox(file, EIO);
    }

    ZelkTest::TTempFolder Folder;
    TMemoryRenderDocument Doc;
    LongWork::THooks SavedHooks = LongWork::Hooks();
    QString SavedAborted, SavedUserAbort;
};

}
