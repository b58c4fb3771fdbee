/*
 * Computes a CRC-32 one byte per step through a 256-entry table, each entry holding eight bit
 * steps worked out in advance, and folds a text's CRC into one non-zero byte.
 */
#include "foundation/Crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32Update(const void* Buffer, uint32_t Length, uint32_t& Crc) {
    if (Length == 0) {
        Crc = 0;
        return;
    }
    const auto* p = static_cast<const uint8_t*>(Buffer);
    uint32_t c = Crc;
    for (uint32_t i = 0; i < Length; ++i)
        c = (c >> 8) ^ kTable[(c ^ p[i]) & 0xFF];
    Crc = c;
}

uint8_t StringHashByte(const QString& Text) {
    const QByteArray bytes = Text.toUtf8();
    uint32_t crc = 0;
    Crc32Update(bytes.constData(), uint32_t(bytes.size()), crc);
    const auto low = uint8_t(crc & 0xFF);
    // Empty text takes the zero-length branch of Crc32Update and so hashes to 1 as well.
    return low == 0 ? 1 : low;
}
