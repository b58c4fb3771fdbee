#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "online/CsSportIdentCenterHashFunctions.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
using namespace CsSportIdentCenterHashFunctions;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An RGB picture whose rows are not a multiple of 4 bytes long.
QImage Picture() {
    QImage image(37, 23, QImage::Format_RGB888);
    image.fill(QColor(10, 200, 30));
    QPainter p(&image);
    p.setPen(QColor(250, 5, 120));
    p.drawLine(0, 0, 36, 22);
    p.fillRect(5, 3, 7, 9, QColor(1, 2, 3));
    return image;
}

class SportIdentCenterHashTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoxes(); }
    void TearDown() override { ResetBoxes(); }
    TTempFolder Folder;
};

TEST_F(SportIdentCenterHashTest, PngCountsItsPixelsOnly) {
    const QImage image = Picture();
    const QString fast = Folder.File(QStringLiteral("fast.png")), small = Folder.File(QStringLiteral("small.png"));
    QImageWriter a(fast, "png");
    a.setCompression(0);
    ASSERT_TRUE(a.write(image));
    QImageWriter b(small, "png");
    b.setCompression(100);
    b.setText(QStringLiteral("Comment"), QStringLiteral("other metadata"));
    ASSERT_TRUE(b.write(image));
    ASSERT_NE(QFileInfo(fast).size(), QFileInfo(small).size());
    const QString hash = GetHashFromPng(fast);
    EXPECT_EQ(hash.size(), 40);
    EXPECT_EQ(hash, GetHashFromPng(small));
    QImage changed = image;
    changed.setPixelColor(36, 22, QColor(0, 0, 0));
    const QString other = Folder.File(QStringLiteral("other.png"));
    ASSERT_TRUE(changed.save(other));
    EXPECT_NE(GetHashFromPng(other), hash);
    // The same bytes as ImageMagick's blue-green-red dump of the pixels.
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    QProcess convert;
    convert.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("convert \"$1\" bgr:- | sha1sum"),
                                          QStringLiteral("sh"), small});
    ASSERT_TRUE(convert.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(QString::fromLatin1(convert.readAllStandardOutput().left(40)).toUpper(), hash);
}

TEST_F(SportIdentCenterHashTest, PngLargerThanTheReadersUsualLimit) {
    // The reader's default limit stands for the 256 MB an upload's map passes.
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    QImage image(800, 800, QImage::Format_RGB888);
    image.fill(QColor(20, 40, 60));
    const QString path = Folder.File(QStringLiteral("large.png"));
    const bool written = image.save(path);
    const QString hash = GetHashFromPng(path);
    QImageReader::setAllocationLimit(saved);
    ASSERT_TRUE(written);
    EXPECT_NE(hash, FallbackHash);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(SportIdentCenterHashTest, TextsIgnoreLineEndsAndCodePages) {
    const QString lf = Folder.File(QStringLiteral("lf.svg")), crlf = Folder.File(QStringLiteral("crlf.svg")),
                  cr = Folder.File(QStringLiteral("cr.svg")), bom = Folder.File(QStringLiteral("bom.svg")),
                  ansi = Folder.File(QStringLiteral("ansi.svg")), open = Folder.File(QStringLiteral("open.svg"));
    WriteFile(lf, "<svg>\nBl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC\n</svg>\n");
    WriteFile(crlf, "<svg>\r\nBl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC\r\n</svg>\r\n");
    WriteFile(cr, "<svg>\rBl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC\r</svg>");
    WriteFile(bom, "\xEF\xBB\xBF<svg>\nBl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC\n</svg>");
    WriteFile(ansi, "<svg>\nBl\xE5" "b\xE6r \x80\n</svg>\n");   // Windows-1252
    WriteFile(open, "<svg>\nBl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC\n</svg>\n\n");
    const QString hash = GetHashFromTextFile(lf, QString());
    for (const QString& f : {crlf, cr, bom, ansi}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(GetHashFromTextFile(f, QString()), hash);
    }
    EXPECT_NE(GetHashFromTextFile(open, QString()), hash);   // an empty last line is a line
    QString text;
    ASSERT_TRUE(ReadTextLines(lf, text));
    EXPECT_EQ(text, QStringLiteral("<svg>\r\nBl\u00E5b\u00E6r \u20AC\r\n</svg>\r\n"));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(SportIdentCenterHashTest, ChainOrderMatters) {
    const QString a = Folder.File(QStringLiteral("a.svg")), b = Folder.File(QStringLiteral("b.svg"));
    WriteFile(a, "<svg>a</svg>\n");
    WriteFile(b, "<svg>b</svg>\n");
    const QString ab = GetHashFromTextFile(b, GetHashFromTextFile(a, QString()));
    const QString ba = GetHashFromTextFile(a, GetHashFromTextFile(b, QString()));
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, GetHashFromTextFile(b, GetHashFromTextFile(a, QString())));
}

TEST_F(SportIdentCenterHashTest, IofXmlWithoutCreateTimeAndCreator) {
    struct Case { const char* what; const char* xml; const char* expected; };
    const Case cases[] = {
        {"both", "<CourseData iofVersion=\"3.0\" createTime=\"2024-01-02T03:04:05\" creator=\"ZELK 1.2\">\n<x/>",
         "<CourseData iofVersion=\"3.0\">\r\n<x/>\r\n"},
        {"creator only", "<CourseData creator=\"ZELK 9\" iofVersion=\"3.0\">", "<CourseData iofVersion=\"3.0\">\r\n"},
        {"neither", "<CourseData iofVersion=\"3.0\">", "<CourseData iofVersion=\"3.0\">\r\n"},
        {"value cut short", "<a creator=\"", "<a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        const QString path = Folder.File(QStringLiteral("c.xml"));
        WriteFile(path, c.xml);
        ASSERT_TRUE(ReadTextLines(path, text));
        EXPECT_EQ(RemoveCreateTimeAndCreator(text), QString::fromLatin1(c.expected));
    }
    const QString one = Folder.File(QStringLiteral("one.xml")), two = Folder.File(QStringLiteral("two.xml"));
    WriteFile(one, "<?xml version=\"1.0\"?>\n<CourseData createTime=\"2024-01-02T03:04:05\" creator=\"ZELK 1\">\n</CourseData>\n");
    WriteFile(two, "<?xml version=\"1.0\"?>\r\n<CourseData createTime=\"2025-11-12T13:14:15\" creator=\"ZELK 2\">\r\n</CourseData>");
    EXPECT_EQ(GetHashFromIofXmlFile(one), GetHashFromIofXmlFile(two));
    EXPECT_NE(GetHashFromIofXmlFile(one), FallbackHash);
}

TEST_F(SportIdentCenterHashTest, UnreadableFilesGiveTheFallbackAndAReport) {
    const QString missing = Folder.File(QStringLiteral("missing"));
    const QString notPng = Folder.File(QStringLiteral("bad.png"));
    WriteFile(notPng, "not a picture");
    struct Case { const char* routine; QString hash; };
    const Case cases[] = {
        {"GetHashFromPng", GetHashFromPng(notPng)},
        {"GetHashFromIofXmlFile", GetHashFromIofXmlFile(missing)},
        {"GetHashFromBinaryFile", GetHashFromBinaryFile(missing)},
        {"GetHashFromTextFile", GetHashFromTextFile(missing, QStringLiteral("x"))},
    };
    EXPECT_EQ(FallbackHash, QString(40, u'_'));
    ASSERT_EQ(ShownBoxes().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].routine);
        EXPECT_EQ(cases[i].hash, FallbackHash);
        EXPECT_TRUE(ShownBoxes()[i].Request.Text.contains(QStringLiteral("CsSportIdentCenterHashFunctions.") +
                                                          QLatin1String(cases[i].routine)));
    }
    // A binary fingerprint is the SHA-1 of the bytes.
    WriteFile(missing, "abc");
    EXPECT_EQ(GetHashFromBinaryFile(missing), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
}

}
