// FloatGeoTiff.h — the elevation benchmarks' fixture: a square model as a
// 32-bit float GeoTIFF, LZW with the floating-point predictor, 16-row strips.
#pragma once
#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <QFile>
#include <QString>

#include "background/Tiff.h"

namespace BenchFixture {

// n x n pixels of 1 m, the top-left corner at (west, north); keys: the
// GeoKey directory, none when empty; bigTiff: the BigTIFF form.
inline void WriteFloatGeoTiff(const QString& file, uint32_t n, double west, double north, bool bigTiff,
                              const std::vector<uint16_t>& keys,
                              const std::function<float(uint32_t row, uint32_t column)>& height)
{
    Tiff::InstallGeoTiffTags();
    TIFF* t = TIFFOpen(QFile::encodeName(file).constData(), bigTiff ? "w8" : "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, n);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, n);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, 3);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    const double scale[3] = {1, 1, 0}, tie[6] = {0, 0, 0, west, north, 0};
    TIFFSetField(t, 33550, 3, scale);
    TIFFSetField(t, 33922, 6, tie);
    if (!keys.empty())
        TIFFSetField(t, 34735, uint32_t(keys.size()), keys.data());
    std::vector<float> row(n);
    for (uint32_t r = 0; r < n; ++r) {
        for (uint32_t c = 0; c < n; ++c)
            row[c] = height(r, c);
        TIFFWriteScanline(t, row.data(), r, 0);
    }
    TIFFClose(t);
}

}
