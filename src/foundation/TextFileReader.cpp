#include "foundation/TextFileReader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"

namespace {

void Report(const char* where, const QString& message) {
    InternalErrorMessage(QString::fromLatin1(where), QStringLiteral("\r\n") + message);
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Decode(const char* bytes, qsizetype length) {
    return AnsiCodePage::DecodesAsLatin1(bytes, length) ? QString::fromLatin1(bytes, length)
                                                        : AnsiCodePage::ToUnicode(bytes, length);
}

#if defined(__SSE2__)
// One bit a byte for the 64 bytes at p: set where the byte equals c's.
inline uint64_t Mask64(const char* p, __m128i c) {
    auto one = [&](int at) {
        return uint64_t(uint32_t(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), c))));
    };
    return one(0) | one(16) << 16 | one(32) << 32 | one(48) << 48;
}

inline bool HasZero64(const char* p) {
    auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
    const __m128i least = _mm_min_epu8(_mm_min_epu8(load(0), load(16)), _mm_min_epu8(load(32), load(48)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
}
#endif

// Splits the bytes at CR, LF and CR LF; a zero byte ends the text, and a line
// end at the very end of the text adds no empty line. Gives the text's length.
// The line ends are found 64 bytes at a time: a point file has a line every
// thirty bytes or so, and a call of memchr a line would cost more than the
// search itself.
// Finds the lines of a block while it is read in: each piece is split as
// soon as it arrives, while it is still in the cache. A line ends at an LF
// (less the CR in front of it) or at a CR with no LF behind it; a zero byte
// ends the text, and a line end at the very end of the text adds no empty line.
// The line ends are found 64 bytes at a time: a point file has a line every
// thirty bytes or so, and a call of memchr a line would cost more than the
// search itself.
class TLineSplitter {
public:
    TLineSplitter(const char* bytes, std::vector<TTextLines::TLine>& spans) : bytes(bytes), spans(spans) {
        spans.clear();
    }

    // The first `available` bytes are in; the last one waits for the byte after it.
    void Scan(qsizetype available) {
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (; !zero && i + 65 <= available; i += 64) {
            const uint64_t lfs = Mask64(bytes + i, lf);
            const uint64_t lfNext = lfs >> 1 | uint64_t(bytes[i + 64] == '\n') << 63;
            uint64_t ends = lfs | (Mask64(bytes + i, cr) & ~lfNext);
            if (HasZero64(bytes + i)) {
                const int z = std::countr_zero(Mask64(bytes + i, _mm_setzero_si128()));
                ends &= (uint64_t(1) << z) - 1;
                zero = true;
                text = i + z;
            }
            for (; ends; ends &= ends - 1)
                EndLine(i + std::countr_zero(ends));
        }
#else
        (void)available;
#endif
    }

    // The block is in and ends after `kept` bytes; gives the text's length.
    qsizetype Finish(qsizetype kept) {
        if (!zero) {
            text = kept;
            for (; i < kept; ++i) {
                if (bytes[i] == 0) {
                    text = i;
                    break;
                }
                if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < kept && bytes[i + 1] == '\n')))
                    EndLine(i);
            }
        }
        text = std::min(text, kept);
        if (start < text)
            spans.push_back({uint32_t(start), uint32_t(text - start)});
        return text;
    }

private:
    void EndLine(qsizetype at) {
        const bool pair = bytes[at] == '\n' && at > start && bytes[at - 1] == '\r';
        spans.push_back({uint32_t(start), uint32_t(at - start - (pair ? 1 : 0))});
        start = at + 1;
    }

    const char* bytes;
    std::vector<TTextLines::TLine>& spans;
    qsizetype start = 0;  // of the line being read
    qsizetype i = 0;      // bytes scanned
    qsizetype text = 0;
    bool zero = false;
};

// Room for one block: a big one in huge pages where the system grants them,
// as faulting in a fresh 32 MB block page by page costs as much as reading it.
std::shared_ptr<char[]> AllocateBlock(uint32_t size) {
    constexpr size_t kHuge = size_t(2) << 20;
    if (size < kHuge)
        return std::shared_ptr<char[]>(new char[size]);
    const size_t rounded = (size_t(size) + kHuge - 1) / kHuge * kHuge;
    char* memory = static_cast<char*>(std::aligned_alloc(kHuge, rounded));
    if (!memory)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<char[]>(memory, [](char* p) { std::free(p); });
}

// Blocks are read in pieces this big, each split while it is still in the cache.
constexpr qint64 kPiece = 256 * 1024;

}  // namespace

QString TTextLines::operator[](qsizetype i) const {
    const TLine& line = aLines[size_t(i)];
    return Decode(aBytes.get() + line.Start, line.Length);
}

QStringList TTextLines::toStringList() const {
    QStringList list;
    list.reserve(count());
    const bool latin1 = aLines.empty() ||
        AnsiCodePage::DecodesAsLatin1(aBytes.get(), qsizetype(aLines.back().Start + aLines.back().Length));
    for (const TLine& line : aLines)
        list.append(latin1 ? QString::fromLatin1(aBytes.get() + line.Start, line.Length)
                           : AnsiCodePage::ToUnicode(aBytes.get() + line.Start, line.Length));
    return list;
}

TTextFileReader::TTextFileReader(const QString& sFilename, uint32_t iBlockSize)
    : iBlockSize(iBlockSize), reader(sFilename) {
    try {
        if (iBlockSize == 0)
            throw std::invalid_argument("the block size is 0");
        if (!reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw std::runtime_error(("cannot open " + sFilename + ": " + reader.errorString()).toStdString());
        Size = reader.size();
        aBlock = AllocateBlock(iBlockSize);
    } catch (const std::exception& e) {
        reader.close();
        Report("TTextFileReader.Create", What(e));
    }
}

TTextFileReader::~TTextFileReader() { reader.close(); }

bool TTextFileReader::isEndOfFile() { return !reader.isOpen() || Position >= Size; }

qint64 TTextFileReader::ReadBlock() {
    // Only the bytes read count (up to a zero byte), so the block needs no
    // clearing. A block a copy of a line list still holds is left to it.
    if (!aBlock || aBlock.use_count() > 1)
        aBlock = AllocateBlock(iBlockSize);
    char* block = aBlock.get();
    const qint64 count = std::min<qint64>(iBlockSize, Size - Position);
    if (!reader.seek(Position))
        throw std::runtime_error(("read error: " + reader.errorString()).toStdString());
    TLineSplitter splitter(block, aSpans);
    // Room for lines of 32 bytes, about those of a point file, in one go.
    aSpans.reserve(size_t(count / 32) + 1);
    for (qint64 done = 0; done < count;) {
        const qint64 got = reader.read(block + done, std::min(kPiece, count - done));
        if (got <= 0)
            throw std::runtime_error(("read error: " + reader.errorString()).toStdString());
        done += got;
        splitter.Scan(qsizetype(done));
    }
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
    TextLength = splitter.Finish(qsizetype(kept));
    return next;
}

bool TTextFileReader::GetNextBlock(QStringList& list) {
    if (!reader.isOpen())
        return false;
    try {
        if (Position >= Size)
            return true;
        const qint64 next = ReadBlock();
        const char* block = aBlock.get();
        const bool latin1 = AnsiCodePage::DecodesAsLatin1(block, TextLength);
        list.clear();
        list.reserve(qsizetype(aSpans.size()));
        for (const TTextLines::TLine& line : aSpans)
            list.append(latin1 ? QString::fromLatin1(block + line.Start, line.Length)
                               : AnsiCodePage::ToUnicode(block + line.Start, line.Length));
        Position = next;
        return true;
    } catch (const std::exception& e) {
        Report("TTextFileReader.GetNextBlock", What(e));
        return false;
    }
}

bool TTextFileReader::GetNextBlock(TTextLines& list) {
    if (!reader.isOpen())
        return false;
    try {
        if (Position >= Size)
            return true;
        const qint64 next = ReadBlock();
        std::swap(list.aBytes, aBlock);
        std::swap(list.aLines, aSpans);
        Position = next;
        return true;
    } catch (const std::exception& e) {
        Report("TTextFileReader.GetNextBlock", What(e));
        return false;
    }
}
