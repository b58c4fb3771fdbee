// Loads the fuzzer's bytes as a TIFF background map (silently, as a reload):
// the loader must refuse or read, never crash, loop or run away. Images of
// more than 16 million pixels are left out: their memory is no finding.
#include <cstddef>
#include <cstdint>

#include <QBuffer>
#include <QCoreApplication>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Tiff.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"

#include <tiffio.h>
#include "FuzzStart.h"

namespace {

void Start()
{
    static int argc = 1;
    static char name[] = "fuzz_TiffLoad";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool answered = [] {
        Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDNO; });
        return true;
    }();
    (void)answered;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    Start();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Look at the size first, through libtiff itself.
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    {
        TIFF* t = TIFFClientOpen("probe", "rm", &probe,
            [](thandle_t h, void* b, tmsize_t n) -> tmsize_t { return static_cast<QBuffer*>(h)->read(static_cast<char*>(b), n); },
            [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
            [](thandle_t h, toff_t o, int w) -> toff_t {
                auto* d = static_cast<QBuffer*>(h);
                const int64_t p = w == SEEK_SET ? int64_t(o) : w == SEEK_CUR ? d->pos() + int64_t(o) : d->size() + int64_t(o);
                return p >= 0 && d->seek(p) ? toff_t(p) : toff_t(-1);
            },
            [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return toff_t(static_cast<QBuffer*>(h)->size()); },
            [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {});
        if (!t)
            return 0;
        uint32_t w = 0, h = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        TIFFClose(t);
        if (uint64_t(w) * h > (uint64_t(1) << 24))
            return 0;
    }
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TRaster raster;
    CurrentRaster = &raster;
    QString record = QStringLiteral("fuzz.tif\ti2");
    Tiff::LoadTiffBackgroundMap(record, QStringLiteral("fuzz.tif"), BackgroundMapOptions::lmReload, false, &stream);
    CurrentRaster = nullptr;
    return 0;
}
