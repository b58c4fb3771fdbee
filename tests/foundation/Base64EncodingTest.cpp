/*
 * Checks that file bytes become Base64 text and come back unchanged. GetStringFromFile is compared
 * with text made by the base64 program, and its result is then fed to GetMemoryStreamFromString.
 * Files that cannot be read are reported in recorded boxes, which are cleared before a test that
 * looks at them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "foundation/Base64Encoding.h"
#include "support/TestSupport.h"

using namespace Base64Encoding;

namespace {
// python3 -c "import sys;sys.stdout.buffer.write(bytes(range(100)))" | base64 -w 76
// (with each line ended by CR LF)
const QString kBytes0To99 = QStringLiteral(
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\r\n"
    "OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiYw==\r\n");

// 57 bytes fill a line of 76 characters, so 100 bytes give one full line and 43 bytes in a short
// one of 60, which ends in "==".
QByteArray Bytes0To99() {
    QByteArray b(100, '\0');
    for (int i = 0; i < 100; ++i)
        b[i] = char(i);
    return b;
}

// Returns void because ASSERT_TRUE needs that. The file is closed on return, so its bytes can be
// read at once.
void Base64EncodingWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(Base64Encoding, CarriesAFileAsLinesOf76) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    Base64EncodingWriteBytes(dir.File("image.png"), Bytes0To99());
    const QString text = GetStringFromFile(dir.File("image.png"));
    EXPECT_EQ(text, kBytes0To99);

    QByteArray memory;
    QBuffer stream(&memory);
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(GetMemoryStreamFromString(text, stream));
    EXPECT_EQ(memory, Bytes0To99());
    // The stream is left at its start, ready for reading.
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(Base64Encoding, DecodingSkipsCharactersOutsideTheAlphabet) {
    // printf 'abc' | base64 -> YWJj
    for (const char* text : {"YWJj", "YW\nJj", "Y W\r\nJ\tj\r\n", "YW*J\xC3\xA9j"}) {
        SCOPED_TRACE(text);
        QByteArray memory;
        // The buffer is passed unopened here, and decoding must still fill it.
        QBuffer stream(&memory);
        EXPECT_TRUE(GetMemoryStreamFromString(QString::fromUtf8(text), stream));
        EXPECT_EQ(memory, "abc");
    }
}

TEST(Base64Encoding, EmptyAndMissingFiles) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    Base64EncodingWriteBytes(dir.File("empty"), QByteArray());
    const QString text = GetStringFromFile(dir.File("empty"));
    EXPECT_EQ(text, QString());
    QByteArray memory;
    QBuffer stream(&memory);
    stream.open(QIODevice::ReadWrite);
    // Empty text yields false but no box; only the missing file below is reported as an error.
    EXPECT_FALSE(GetMemoryStreamFromString(text, stream));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    EXPECT_EQ(GetStringFromFile(dir.File("missing.png")), QString());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString shown = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(shown.contains("Base64Encoding.GetStringFromFile\r\n" + dir.File("missing.png") + "\r\n"));
}
