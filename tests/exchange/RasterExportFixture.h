// RasterExportFixture.h — the raster writers on a small raster buffer (tiles of
// 42 × 25 pixels) with a renderer double that paints each tile with a pattern
// of the image coordinates, so every pixel of a written file tells where it
// came from: a picture of RGB pixels, painted in the raster inks while they
// are set. Restores the buffer size, the drawing and the abort flag.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRgb>
#include <QStandardPaths>

#include "ExportFixture.h"
#include "document/WorkState.h"
#include "exchange/ExpBmp.h"
#include "exchange/ExpGif.h"
#include "exchange/ExpJpeg.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpRaster.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "support/TestSupport.h"

namespace ExportTest {

struct TRgbPixel {
    uint8_t r, g, b;
    bool operator==(const TRgbPixel&) const = default;
};

// Every pixel different across a large image.
inline TRgbPixel FullPattern(int32_t x, int32_t y) {
    return {uint8_t(x & 255), uint8_t(y & 255), uint8_t(((x >> 8) * 16 + (y >> 8)) & 255)};
}
// 240 colours on the 5-bit grid (cells up to 30), periods that are no
// divisors of the tile size: a GIF keeps them exactly.
inline TRgbPixel GridPattern(int32_t x, int32_t y) {
    return {uint8_t((x % 16) * 16), uint8_t((y % 15) * 16), 0};
}

// Map units of one pixel at 254 dpi.
constexpr int32_t PixelUnits = 2560;
constexpr double Dpi = 254;
inline LRect PixelExtent(int32_t W, int32_t H) { return LRect{0, 0, W * PixelUnits, H * PixelUnits}; }

class TRasterExportFixture : public TExportFixture {
protected:
    static constexpr int32_t TileW = 42, TileH = 25;

    void SetUp() override {
        TExportFixture::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        ScreenAreaHook = [] { return TScreenArea{QSize(2 * TileW, 2 * TileH), QSize(2 * TileW, 2 * TileH)}; };
        AntiAlias = false;
        UserAbort = false;
        ExpRaster::SetDrawTile([this](const QRect& tile, bool) {
            Tiles.push_back(tile);
            ASSERT_TRUE(GetRasterBuf(0, 0));
            for (int32_t y = 0; y < tile.height(); ++y)
                for (int32_t x = 0; x < tile.width(); ++x) {
                    // A picture of RGB pixels, as the renderer paints one (in inks for CMYK).
                    const TRgbPixel p = Pattern(tile.left() + x, tile.top() + y);
                    const QRgb q = GraphSys::PictureQRgb(p.r, p.g, p.b);
                    RasterBuffers[0].At(x, y, TRasterBuffer::Red) = uint8_t(qRed(q));
                    RasterBuffers[0].At(x, y, TRasterBuffer::Green) = uint8_t(qGreen(q));
                    RasterBuffers[0].At(x, y, TRasterBuffer::Blue) = uint8_t(qBlue(q));
                }
            if (int(Tiles.size()) == AbortAtTile)
                UserAbort = true;
        });
        Kmd->ExportPar = QStringLiteral("TIFF\tw1\ti2.5");
    }
    void TearDown() override {
        ExpRaster::SetDrawTile(nullptr);
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        UserAbort = false;
        TExportFixture::TearDown();
    }

    // The writer of a format code with the test's defaults.
    bool Export(int32_t code, const LRect& extent, const QString& file, double dpi = Dpi) {
        switch (code) {
        case ExpGlobal::efBmp: return ExpBmp::ExpBmpMap(extent, dpi, file, false, false, false);
        case ExpGlobal::efPng: return ExpPng::ExpPngFile(extent, dpi, file, false, false, false, 0);
        case ExpGlobal::efGif: return ExpGif::ExpGifFile(extent, dpi, file, false, false, false);
        case ExpGlobal::efJpeg: return ExpJpeg::ExpJpegFile(extent, dpi, 95, file, false, false, false, true);
        }
        return false;
    }

    static QByteArray ReadAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs a program; its standard output, or a null array when it is missing or fails.
    static QByteArray Run(const QString& program, const QStringList& args) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QByteArray();
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
            return QByteArray();
        QByteArray out = p.readAllStandardOutput();
        if (out.isNull())
            out = QByteArray("");
        return out;
    }
    QStringList FolderFiles() const { return QDir(Folder.Path()).entryList(QDir::Files, QDir::Name); }

    std::function<TRgbPixel(int32_t, int32_t)> Pattern = FullPattern;
    std::vector<QRect> Tiles;
    int AbortAtTile = -1;

private:
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
};

}
