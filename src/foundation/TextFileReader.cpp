#include "foundation/TextFileReader.h"

#include <algorithm>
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
// Each line is decoded on its own, straight from the block's bytes.
void SplitLines(const char* bytes, qsizetype length, QStringList& list) {
    list.clear();
    list.reserve(qsizetype(std::count(bytes, bytes + length, '\n')) + 1);
    const bool latin1 = AnsiCodePage::DecodesAsLatin1(bytes, length);
    auto add = [&](const char* from, const char* to) {
        list.append(latin1 ? QString::fromLatin1(from, to - from) : AnsiCodePage::ToUnicode(from, to - from));
    };
    const char* p = bytes;
    const char* const end = bytes + length;
    const char* nl = nullptr;   // the next LF at or after p, or end
    while (p < end) {
        // Found once per LF, so lines ending in CR alone cost no rescans.
        if (!nl || nl < p) {
            const void* lf = std::memchr(p, '\n', size_t(end - p));
            nl = lf ? static_cast<const char*>(lf) : end;
        }
        const void* cr = std::memchr(p, '\r', size_t(nl - p));
        if (cr) {
            add(p, static_cast<const char*>(cr));
            p = static_cast<const char*>(cr) + 1;
            if (p < end && *p == '\n')
                ++p;
        } else {
            add(p, nl);
            p = nl < end ? nl + 1 : end;
        }
    }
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
        // Only the bytes read count (up to a zero byte), so the block needs no clearing.
        char* block = aBlock.data();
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
            next = Position + kept;
        }
        const void* zero = std::memchr(block, 0, size_t(kept));
        const qsizetype length = zero ? static_cast<const char*>(zero) - block : qsizetype(kept);
        SplitLines(block, length, list);
        Position = next;
        return true;
    } catch (const std::exception& e) {
        Report("TTextFileReader.GetNextBlock", What(e));
        return false;
    }
}
