/*
 * Each fingerprint is a SHA-1 over a normalised form of a file: decoded text with uniform line
 * ends, bare pixel rows of a picture, or the plain bytes. The text routes share ReadTextLines,
 * which lets DecodeText settle the encoding and then rebuilds the lines; the XML route strips two
 * attributes before hashing. An unreadable file, or an exception while a picture is decoded, goes
 * to Report and yields FallbackHash instead of a digest.
 */
#include "online/CsSportIdentCenterHashFunctions.h"

#include <algorithm>
#include <stdexcept>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>

#include "foundation/Messages.h"
#include "foundation/Sha1Digest.h"
#include "foundation/StringLists.h"

namespace CsSportIdentCenterHashFunctions {

const QString FallbackHash = QString(40, u'_');

namespace {

// The code points of bytes 0x80-0x9F in Windows-1252; the rest is Latin-1.
// Undefined bytes keep their Latin-1 control code.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, byte 0x80 would be -128 without the cast and miss both the range
        // test and the table.
        const uint8_t b = uint8_t(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

QString DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    // No system code page on this platform: valid UTF-8 is taken as such,
    // anything else as the usual Western code page.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so hasError() must be asked
    // after this line. Stateless makes a sequence cut off at the end an error too: text ending in
    // a lone byte 0xE9 goes on to Windows-1252.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

void Report(const char* routine, const QString& detail) {
    InternalErrorMessage(QStringLiteral("CsSportIdentCenterHashFunctions.") + QLatin1String(routine),
                         QStringLiteral("\r\n") + detail);
}

}  // namespace

bool ReadTextLines(const QString& FileName, QString& Text) {
    Text.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own; without this test a partly read file would pass
    // as a shorter one.
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString decoded = DecodeText(bytes);
    Text.reserve(decoded.size() + decoded.size() / 32 + 2);
    ForEachTextLine(decoded, [&Text](QStringView line) {
        Text += line;
        Text += QStringLiteral("\r\n");
        return true;
    });
    return true;
}

QString RemoveCreateTimeAndCreator(QString Text) {
    for (const QString& prefix : {QStringLiteral(" createTime=\""), QStringLiteral(" creator=\"")}) {
        const qsizetype first = Text.indexOf(prefix);
        if (first < 0)
            continue;
        // With the prefix gone its value starts at first, so the loop keeps deleting there: <a
        // creator="X" b="1"> has first = 2, becomes <aX" b="1"> and ends as <a b="1">.
        Text.remove(prefix);
        // The value and its closing quote, unless too little text is left.
        while (Text.size() - first >= 2) {
            const QChar c = Text[first];
            Text.remove(first, 1);
            if (c == u'"')
                break;
        }
    }
    return Text;
}

QString GetHashFromPng(const QString& FileName) {
    try {
        QImageReader reader(FileName, "PNG");
        // The upload's maps are large (up to MaxPngSize a side): the reader's
        // default limit of 256 MB would refuse them.
        const QSize size = reader.size();
        // Four bytes per pixel in MB, plus 64 to spare, at most 8192: 20000 x 15000 pixels give
        // 1144 + 64 = 1208. The 64-bit product keeps large sides from overflowing int.
        if (size.isValid())
            reader.setAllocationLimit(int(std::min<qint64>(qint64(size.width()) * size.height() * 4 / (1 << 20) + 64, 8192)));
        QImage image;
        if (!reader.read(&image))
            throw std::runtime_error(("Cannot read the picture: " + reader.errorString()).toStdString());
        image = std::move(image).convertToFormat(QImage::Format_BGR888);
        if (image.isNull())
            throw std::runtime_error("Cannot convert the picture");
        const qsizetype rowBytes = qsizetype(image.width()) * 3;
        QByteArray rows;
        rows.reserve(rowBytes * image.height());
        // QImage pads its scan lines to four bytes. A picture 5 pixels wide has 16 bytes a line,
        // of which the 15 pixel bytes are taken.
        for (int y = 0; y < image.height(); ++y)
            rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
        QBuffer buffer(&rows);
        buffer.open(QIODevice::ReadOnly);
        return SHA1OfMemoryStream(buffer);
    } catch (const std::exception& e) {
        Report("GetHashFromPng", FileName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return FallbackHash;
    }
}

QString GetHashFromIofXmlFile(const QString& FileName) {
    QString text;
    if (!ReadTextLines(FileName, text)) {
        Report("GetHashFromIofXmlFile", FileName);
        return FallbackHash;
    }
    return SHA1OfStringUTF16(RemoveCreateTimeAndCreator(std::move(text)));
}

QString GetHashFromBinaryFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Report("GetHashFromBinaryFile", FileName + QStringLiteral(": ") + file.errorString());
        return FallbackHash;
    }
    const QString hash = SHA1OfFileStream(file);
    // A read error midway would otherwise leave the digest of only the first part of the file.
    if (file.error() != QFileDevice::NoError) {
        Report("GetHashFromBinaryFile", FileName + QStringLiteral(": ") + file.errorString());
        return FallbackHash;
    }
    return hash;
}

QString GetHashFromTextFile(const QString& FileName, const QString& Suffix) {
    QString text;
    if (!ReadTextLines(FileName, text)) {
        Report("GetHashFromTextFile", FileName);
        return FallbackHash;
    }
    return SHA1OfStringUTF16(text + Suffix);
}

}
