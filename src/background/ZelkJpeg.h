// ZelkJpeg.h — JPEG files as background maps and layout images, the
// conversion of four-component (CMYK, YCCK) JPEG files into TIFF, and the
// JPEG writer of the raster exports. All coding goes through libjpeg-turbo,
// whose errors end the job as a failure: none escapes as an exception.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>

class QIODevice;

namespace ZelkJpeg {

// Reads fileName (or, with useStream, stream from its start) into
// CurrentRaster: 8 bits a pixel with the grey ramp for a grey JPEG, 24 (blue,
// green, red) for a colour one, rows top first. Unless mode is 2 (reload) the
// JFIF density sets u and v: none gives 600 dpi, dots per inch as given, dots
// per cm × 2.54 rounded up. Mode 1 places it by its world file (".jgw", else
// ".jpgw") or the resolution dialog. False for a four-component JPEG, a
// library error, a cancelled dialog or a stop at Escape.
bool LoadJpegBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream = false,
                           QIODevice* stream = nullptr);

// The JPEG has four components (CMYK or YCCK).
bool IsJpeg32Bit(const QString& fileName);

// Writes a four-component JPEG as an uncompressed 24-bit TIFF named like it
// with ".tif", copies its ".jgw" to the ".tfw", and points record's first
// field at the TIFF. False (nothing left behind) when either file fails.
bool ConvertJpegToTiffViaWic(QString& record, const QString& fileName);

// The three steps of writing a JPEG, one row at a time from the top:
//     ZelkJpeg::TJpegWriter w;
//     if (w.JpegWriteBegin(file, width, height, 90, 300)) {
//         for (each row) w.JpegWriteRow(row);          // width × 3 bytes: blue, green, red
//         ok = w.JpegWriteEnd();
//     }
// Every step returns false once the library or the device has failed; the
// rest of the job then does nothing, and JpegWriteEnd tells the caller the
// file is incomplete. A writer dropped before its end writes nothing more.
class TJpegWriter {
public:
    TJpegWriter();
    ~TJpegWriter();
    TJpegWriter(const TJpegWriter&) = delete;
    TJpegWriter& operator=(const TJpegWriter&) = delete;

    // A JFIF header in dots per inch; quality is clamped to 0..100. With
    // gray the JPEG has one component and each row is width grey bytes.
    bool JpegWriteBegin(QIODevice& stream, int32_t width, int32_t height, int quality, int32_t dpi,
                        bool gray = false);
    bool JpegWriteRow(const uint8_t* bgr);
    bool JpegWriteEnd();

    static int ClampQuality(int quality);

private:
    struct TState;
    std::unique_ptr<TState> s;
};

// Decodes a JPEG held in memory into width × height grey bytes, rows top
// first (a colour JPEG is turned grey by the library). False on any fault.
bool DecodeJpegToGray(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, int32_t& width,
                      int32_t& height);

}
