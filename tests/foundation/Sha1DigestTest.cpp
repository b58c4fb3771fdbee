/*
 * Checks SHA-1 digests of strings and streams against known values, written as 40 upper-case hex
 * digits. The two string functions differ in the bytes they hash for the same text, so their
 * digests can't be exchanged.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "foundation/Sha1Digest.h"
#include "support/TestSupport.h"

// Digests from sha1sum, upper-cased:
//   printf 'abc' | sha1sum       -> a9993e364706816aba3e25717850c26c9cd0d89d
//   printf '?' | sha1sum         -> 5bab61eb53176449e25c2c82f172b82cb13ffb9d
//   printf 'a\0b\0' | sha1sum    -> 5b4085401e259f3918fb1701d3d9399c2c8cce73
//   printf '' | sha1sum          -> da39a3ee5e6b4b0d3255bfef95601890afd80709
namespace {
const QString kAbc = QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D");
const QString kQuestionMark = QStringLiteral("5BAB61EB53176449E25C2C82F172B82CB13FFB9D");
const QString kAbUtf16 = QStringLiteral("5B4085401E259F3918FB1701D3D9399C2C8CCE73");
const QString kEmpty = QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(SHA1OfString, HashesOneAsciiBytePerCharacter) {
    EXPECT_EQ(SHA1OfString("abc"), kAbc);
    EXPECT_EQ(SHA1OfString(""), kEmpty);
    // Everything above 127 becomes "?", so such texts collide.
    EXPECT_EQ(SHA1OfString(QString::fromUtf8("é")), kQuestionMark);
    EXPECT_EQ(SHA1OfString(QString::fromUtf8("€")), kQuestionMark);
}

TEST(SHA1OfStringUTF16, HashesTheCodeUnitsLittleEndian) {
    // The bytes hashed are 61 00 62 00, with no byte order mark and no terminator.
    EXPECT_EQ(SHA1OfStringUTF16("ab"), kAbUtf16);
    EXPECT_EQ(SHA1OfStringUTF16(""), kEmpty);
    EXPECT_NE(SHA1OfStringUTF16("abc"), SHA1OfString("abc"));
}

TEST(SHA1OfStreams, HashFromTheStartAndEndAtTheEnd) {
    QByteArray bytes("abc");
    QBuffer memory(&bytes);
    memory.open(QIODevice::ReadOnly);
    // Hashing from here would cover "c" alone, so the expected digest proves the rewind.
    memory.seek(2);
    EXPECT_EQ(SHA1OfMemoryStream(memory), kAbc);
    EXPECT_TRUE(memory.atEnd());

    ZelkTest::TTempFolder dir;
    QFile file(dir.File("abc.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Writing leaves the position at the end, so the file needs the same rewind.
    file.write("abc");
    EXPECT_EQ(SHA1OfFileStream(file), kAbc);
    EXPECT_TRUE(file.atEnd());
}
