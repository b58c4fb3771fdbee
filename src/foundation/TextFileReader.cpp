#include "foundation/TextFileReader.h"

#include <cstring>
#include <stdexcept>

#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"

namespace {

void Report(const char* where, const QString& message) {
    InternalErrorMessage(QString::fromLatin1(where), QStringLiteral("\r\n") + message);
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Lines end at CR, LF or CR LF; an end at the very end adds no empty line.
void SplitLines(const QString& text, QStringList& list) {
    list.clear();
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        list.append(QString(data + start, i - start));
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        list.append(QString(data + start, n - start));
}

}  // namespace

TTextFileReader::TTextFileReader(const QString& sFilename, uint32_t iBlockSize)
    : iBlockSize(iBlockSize), reader(sFilename) {
    try {
        if (iBlockSize == 0)
            throw std::invalid_argument("the block size is 0");
        if (!reader.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot open " + sFilename + ": " + reader.errorString()).toStdString());
        Size = reader.size();
        aBlock = QByteArray(qsizetype(iBlockSize), '\0');
    } catch (const std::exception& e) {
        reader.close();
        Report("TTextFileReader.Create", What(e));
    }
}

TTextFileReader::~TTextFileReader() { reader.close(); }

bool TTextFileReader::isEndOfFile() { return !reader.isOpen() || Position >= Size; }

bool TTextFileReader::GetNextBlock(QStringList& list) {
    if (!reader.isOpen())
        return false;
    try {
        if (Position >= Size)
            return true;
        char* block = aBlock.data();
        std::memset(block, 0, size_t(iBlockSize));
        const qint64 count = std::min<qint64>(iBlockSize, Size - Position);
        if (!reader.seek(Position) || reader.read(block, count) != count)
            throw std::runtime_error(("read error: " + reader.errorString()).toStdString());
        qint64 next = Position + count;
        qint64 kept = count;
        if (next < Size) {
            // Give the incomplete last line back to the file.
            while (kept > 0 && block[kept - 1] != '\r' && block[kept - 1] != '\n')
                --kept;
            if (kept == 0)
                throw std::runtime_error("line longer than the block");
            std::memset(block + kept, 0, size_t(count - kept));
            next = Position + kept;
        }
        const void* zero = std::memchr(block, 0, size_t(kept));
        const qsizetype length = zero ? static_cast<const char*>(zero) - block : qsizetype(kept);
        SplitLines(AnsiCodePage::ToUnicode(block, length), list);
        Position = next;
        return true;
    } catch (const std::exception& e) {
        Report("TTextFileReader.GetNextBlock", What(e));
        return false;
    }
}
