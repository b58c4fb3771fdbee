// LasFileBytes.h — LAS files built byte by byte after the public format, for
// the point-cloud tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ZelkTest {

// Builds a LAS file in memory from plain fields, so a test can state one deviation and leave the
// rest valid. Points hold raw integer coordinates, and TLasTestFile lays out the header and the
// records in Bytes, which Write then puts on disk. Nothing is checked for consistency: bounds,
// count, signature and cut length go out as given.
struct TLasTestPoint {
    int32_t X = 0, Y = 0, Z = 0;
    uint16_t Intensity = 0;
    uint8_t Byte14 = 0x09;   // return 1 of 1 in formats 0-5
    uint8_t Byte15 = 2;      // class bits in formats 0-5
    uint8_t Byte16 = 2;      // class in formats 6-10
};

struct TLasTestFile {
    uint8_t Minor = 2;
    uint8_t Format = 1;
    // Any other length must be at least 17, as each record is filled up to byte 16.
    uint16_t RecordLength = 0;   // 0: the format's own length
    double Scale[3] = {0.01, 0.01, 0.01};
    double Offset[3] = {0, 0, 0};
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 1000;
    std::vector<TLasTestPoint> Points;
    int64_t Count = -1;          // the count written, -1 for the points' number
    int Cut = 0;                 // bytes cut off the end
    const char* Signature = "LASF";

    // Indexed by format, 0 to 10; there is no range check.
    static int FormatLength(uint8_t f)
    {
        static const int lengths[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
        return lengths[f];
    }
    static int HeaderLength(uint8_t minor) { return minor == 3 ? 235 : minor == 4 ? 375 : 227; }

    template <typename T>
    static void Put(QByteArray& b, int at, T v)
    {
        std::memcpy(b.data() + at, &v, sizeof v);
    }

    QByteArray Bytes() const
    {
        const int header = HeaderLength(Minor);
        const int length = RecordLength ? RecordLength : FormatLength(Format);
        QByteArray b(header, '\0');
        std::memcpy(b.data(), Signature, 4);
        b[24] = 1;
        b[25] = char(Minor);
        std::memcpy(b.data() + 26, "ZELK TEST", 9);
        Put<uint16_t>(b, 90, 45);
        Put<uint16_t>(b, 92, 2024);
        Put<uint16_t>(b, 94, uint16_t(header));
        // The points start right after the header, with no variable records between.
        Put<uint32_t>(b, 96, uint32_t(header));
        b[104] = char(Format);
        Put<uint16_t>(b, 105, uint16_t(length));
        const uint64_t count = Count >= 0 ? uint64_t(Count) : Points.size();
        // For formats 6 and up in minor version 4 the 32-bit count stays 0 and just the 64-bit one
        // is written.
        if (Minor < 4 || Format < 6)
            Put<uint32_t>(b, 107, uint32_t(count));
        // The format stores each maximum before its minimum.
        const double doubles[] = {Scale[0], Scale[1], Scale[2], Offset[0], Offset[1], Offset[2],
                                  XMax,     XMin,     YMax,     YMin,      ZMax,      ZMin};
        for (int k = 0; k < 12; ++k)
            Put<double>(b, 131 + 8 * k, doubles[k]);
        // Byte 247 exists only in the 375-byte header.
        if (Minor == 4)
            Put<uint64_t>(b, 247, count);
        for (const TLasTestPoint& p : Points) {
            QByteArray r(length, '\0');
            Put<int32_t>(r, 0, p.X);
            Put<int32_t>(r, 4, p.Y);
            Put<int32_t>(r, 8, p.Z);
            Put<uint16_t>(r, 12, p.Intensity);
            r[14] = char(p.Byte14);
            r[15] = char(p.Byte15);
            r[16] = char(p.Byte16);
            // Filled with a non-zero byte, so a reader stepping by the format's length picks up
            // wrong values.
            for (int k = FormatLength(Format); k < length; ++k)
                r[k] = char(0xEE);   // extra bytes
            b += r;
        }
        b.chop(Cut);
        return b;
    }

    bool Write(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes()) == Bytes().size();
    }
};

}
