#include <gtest/gtest.h>

#include "foundation/Crc32.h"

// Expected values: "abc" and "123456789" as the program's CRC is defined;
// the others from python3 with the same parameters (reflected 0xEDB88320,
// start 0, no final inversion):
//   def crc(d, c=0):
//       for b in d:
//           c ^= b
//           for _ in range(8): c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
//       return c
TEST(Crc32Update, MatchesTheProgramsCrc) {
    struct Case { QByteArray bytes; uint32_t crc; };
    const Case cases[] = {
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
        {"\xC3\xA9", 0x4FDD9FC1u},
        {QByteArray(4, '\0'), 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        uint32_t crc = 0;
        Crc32Update(c.bytes.constData(), uint32_t(c.bytes.size()), crc);
        EXPECT_EQ(crc, c.crc);
    }
}

TEST(Crc32Update, ContinuesFromTheCallersValueAndZeroLengthResets) {
    uint32_t crc = 0;
    Crc32Update("1234", 4, crc);
    Crc32Update("56789", 5, crc);
    EXPECT_EQ(crc, 0x2DFD2D88u);
    Crc32Update("", 0, crc);
    EXPECT_EQ(crc, 0u);
}

TEST(StringHashByte, IsTheLowByteOfTheUtf8CrcNeverZero) {
    EXPECT_EQ(StringHashByte(""), 1);
    EXPECT_EQ(StringHashByte("abc"), 208);
    EXPECT_EQ(StringHashByte(QString::fromUtf8("é")), 0xC1);  // over C3 A9
    EXPECT_EQ(StringHashByte(QString(QChar(0))), 1);            // CRC of one zero byte is 0
}
