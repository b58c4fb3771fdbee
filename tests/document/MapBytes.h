// MapBytes.h — builds map files byte by byte, so each test states what it feeds.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ZelkTest {

class TMapBytes {
public:
    // A header with the mark and version given; all pointers 0.
    explicit TMapBytes(int16_t mark = 3612, int16_t version = 2018, int32_t currentFileVersion = 2)
    {
        Bytes = QByteArray(60, '\0');
        Put16(0, mark);
        Put16(4, version);
        Put32(20, currentFileVersion);
    }

    qsizetype Size() const { return Bytes.size(); }

    void Put8(qsizetype at, uint8_t v) { Grow(at + 1); Bytes[at] = char(v); }
    void Put16(qsizetype at, int16_t v) { Grow(at + 2); std::memcpy(Bytes.data() + at, &v, 2); }
    void Put32(qsizetype at, uint32_t v) { Grow(at + 4); std::memcpy(Bytes.data() + at, &v, 4); }
    void Put32s(qsizetype at, int32_t v) { Put32(at, uint32_t(v)); }

    // Appends n zero bytes and returns their position.
    uint32_t Append(qsizetype n)
    {
        const uint32_t at = uint32_t(Bytes.size());
        Bytes.append(QByteArray(n, '\0'));
        return at;
    }

    // A file-name slot of 128 bytes, linked from the header.
    uint32_t AddFileNameSlot(const QByteArray& utf8)
    {
        const uint32_t at = Append(128);
        std::memcpy(Bytes.data() + at, utf8.constData(), size_t(utf8.size()));
        Put32(36, at);
        Put32(40, 128);
        return at;
    }

    // An empty object index block (10,244 bytes), linked from the header when first.
    uint32_t AddObjectIndexBlock(uint32_t linkFrom = 0)
    {
        const uint32_t at = Append(10244);
        if (linkFrom == 0)
            Put32(12, at);
        else
            Put32(linkFrom, at);
        return at;
    }

    // Entry place p (0-based) of the block at blockPos.
    void PutEntry(uint32_t blockPos, int p, uint32_t pos, uint32_t len, int32_t sym, uint8_t otp,
                  uint8_t status = 1, int16_t color = -1)
    {
        const qsizetype e = blockPos + 4 + 40 * p;
        Put32(e + 16, pos);
        Put32(e + 20, len);
        Put32s(e + 24, sym);
        Put8(e + 28, otp);
        Put8(e + 30, status);
        Put16(e + 32, color);
    }

    // An object record: the 56-byte header and its coordinates.
    uint32_t AddObjectRecord(int32_t sym, uint8_t otp, const std::vector<std::pair<int32_t, int32_t>>& coords,
                             uint32_t headerItems = UINT32_MAX)
    {
        const uint32_t at = Append(56 + 8 * qsizetype(coords.size()));
        Put32s(at, sym);
        Put8(at + 4, otp);
        Put32(at + 44, headerItems == UINT32_MAX ? uint32_t(coords.size()) : headerItems);
        for (size_t i = 0; i < coords.size(); ++i) {
            Put32s(at + 56 + 8 * qsizetype(i), coords[i].first);
            Put32s(at + 60 + 8 * qsizetype(i), coords[i].second);
        }
        return at;
    }

    // An empty string index block (4,100 bytes), linked from the header when first.
    uint32_t AddStringIndexBlock(uint32_t linkFrom = 0)
    {
        const uint32_t at = Append(4100);
        Put32(linkFrom == 0 ? 32 : linkFrom, at);
        return at;
    }

    bool WriteTo(const QString& fileName) const
    {
        QFile f(fileName);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
    }

    QByteArray Bytes;

private:
    void Grow(qsizetype size)
    {
        if (Bytes.size() < size)
            Bytes.append(QByteArray(size - Bytes.size(), '\0'));
    }
};

}
