#include "foundation/TextFileReader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QDir>

#include "foundation/AnsiCodePage.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "platform/PlatformCores.h"

namespace {

void Report(const char* where, const QString& message) {
    InternalErrorMessage(QString::fromLatin1(where), QStringLiteral("\r\n") + message);
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A line that does not fit into one block: the file's fault, told in words.
struct TLongLine : std::runtime_error {
    TLongLine() : std::runtime_error("line longer than the block") {}
};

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

// Finds the lines of one slice of a block while it is read in: each piece is
// split as soon as it arrives, while it is still in the cache. A line ends at
// an LF (less the CR in front of it) or at a CR with no LF behind it; a zero
// byte ends the text. The line ends are found 64 bytes at a time: a point file
// has a line every thirty bytes or so, and a call of memchr a line would cost
// more than the search itself.
// A slice knows the bytes on either side of it without reading them from the
// block, where other threads are writing: `before` (0 for the first slice)
// tells whether an LF at its start closes a CR LF pair, `after` (0 for the
// last) whether a CR at its end is one. The first line it ends began at the
// slice's start as far as it knows; the merge moves that start back.
// Each on cache lines of its own, as the threads update them side by side.
class alignas(64) TSliceSplitter {
public:
    TSliceSplitter(const char* bytes, qsizetype from, qsizetype to, char before, char after,
                   TTextLines::TLineList& spans)
        : bytes(bytes), from(from), to(to), before(before), after(after), spans(spans), start(from), i(from) {}

    // The slice's bytes are in up to `available`; the last one waits for the
    // byte after it unless the slice is whole.
    void Scan(qsizetype available) {
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (; !zero && i + 64 <= available; i += 64) {
            const bool last = i + 64 == to;
            if (!last && i + 65 > available)
                break;
            const char next = last ? after : bytes[i + 64];
            const uint64_t lfs = Mask64(bytes + i, lf);
            const uint64_t lfNext = lfs >> 1 | uint64_t(next == '\n') << 63;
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

    // The slice is in: the bytes the chunks left are looked at one by one.
    void Finish() {
        for (; !zero && i < to; ++i) {
            const char c = bytes[i];
            if (c == 0) {
                zero = true;
                text = i;
            } else if (c == '\n' || (c == '\r' && (i + 1 < to ? bytes[i + 1] : after) != '\n')) {
                EndLine(i);
            }
        }
    }

    bool Zero() const { return zero; }
    qsizetype Text() const { return text; }   // where the zero byte is
    qsizetype Start() const { return start; } // of the line still open

private:
    void EndLine(qsizetype at) {
        const bool pair = bytes[at] == '\n' && (at == from ? before == '\r' : at > start && bytes[at - 1] == '\r');
        spans.push_back({uint32_t(start), uint32_t(at - start - (pair ? 1 : 0))});
        start = at + 1;
    }

    const char* bytes;
    qsizetype from, to;
    char before, after;
    TTextLines::TLineList& spans;
    qsizetype start;  // of the line being read
    qsizetype i;      // bytes scanned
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

// Line lists of a big block in large pages too, where the system grants
// them: a list of 8 MB is otherwise faulted in 4 KB at a time, in every
// process that reads a tile.
template <class List>
void ReserveLines(List& lines, size_t count) {
    const size_t had = lines.capacity();
    lines.reserve(count);
#if defined(MADV_HUGEPAGE)
    if (lines.capacity() > had) {
        constexpr uintptr_t kHuge = uintptr_t(2) << 20;
        const uintptr_t start = reinterpret_cast<uintptr_t>(lines.data() + lines.size());
        const uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(lines.data() + lines.capacity()) & ~(kHuge - 1);
        if (end > first)
            madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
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

namespace {

// Reads the slice's bytes (from the block's file offset on) into the block, in
// pieces; each piece goes to the splitter while it is still in the cache.
// Throws on a failure.
void ReadSlice(int handle, qint64 offset, char* block, qsizetype from, qsizetype to, TSliceSplitter& splitter) {
    const qint64 count = to - from;
    for (qint64 done = 0; done < count;) {
        const ssize_t got =
            ::pread(handle, block + from + done, size_t(std::min(kPiece, count - done)), off_t(offset + from + done));
        if (got <= 0)
            throw std::runtime_error("read error: " +
                                     (got < 0 ? std::system_category().message(errno) : std::string("the file got shorter")));
        done += got;
        splitter.Scan(from + qsizetype(done));
    }
    splitter.Finish();
}

char ByteAt(int handle, qint64 offset) {
    char c = 0;
    if (::pread(handle, &c, 1, off_t(offset)) != 1)
        throw std::runtime_error("read error: " + std::system_category().message(errno));
    return c;
}

// A block is read and split in slices of a few megabytes, on the calling
// thread and up to three more: each takes the next slice nobody has taken, so
// on a busy machine the calling thread goes on alone where the others wait.
constexpr qint64 kSlice = 4 * 1024 * 1024;

int SlicesFor(qint64 count) { return int(std::clamp<qint64>(count / kSlice, 1, 16)); }

// Runs job(k) for k from `from` to below `to` on the calling thread and up
// to three more, each thread taking the next k nobody has taken.
template <class Job>
void ShareOut(int from, int to, const Job& job) {
    // A process pinned to one core, as a tile job may be, reads alone.
    const int cores = Platform::UsableCores();
    std::atomic<int> untaken{from};
    auto take = [&] {
        for (int k; (k = untaken.fetch_add(1)) < to;)
            job(k);
    };
    std::vector<std::jthread> threads;
    for (int h = std::min({to - from, cores, 4}) - 1; h > 0; --h)
        threads.emplace_back(take);
    take();
}

}  // namespace

qint64 TTextFileReader::ReadBlock() {
    // Only the bytes read count (up to a zero byte), so the block needs no
    // clearing. A block a copy of a line list still holds is left to it.
    if (!aBlock || aBlock.use_count() > 1)
        aBlock = AllocateBlock(iBlockSize);
    char* block = aBlock.get();
    const qint64 count = std::min<qint64>(iBlockSize, Size - Position);
    const int handle = reader.handle();
    if (handle < 0)
        throw std::runtime_error("read error: the file is not open");

    // Slices start on 64-byte steps, so their chunks line up with a one-slice split.
    const int slices = SlicesFor(count);
    aSliceSpans.resize(size_t(slices - 1));
    std::vector<TSliceSplitter> splitters;
    splitters.reserve(size_t(slices));
    std::vector<qsizetype> bounds(size_t(slices) + 1);
    for (int k = 0; k <= slices; ++k)
        bounds[size_t(k)] = k == slices ? qsizetype(count) : qsizetype(count * k / slices / 64 * 64);
    // Room for lines of 16 bytes in one go: a point file's lines are some 25
    // to 35 bytes, and a list that outgrows its room is copied and faulted in
    // anew. Room never written costs no memory.
    aSpans.clear();
    ReserveLines(aSpans, size_t(count / 16) + 1);
    for (int k = 0; k < slices; ++k) {
        auto& spans = k == 0 ? aSpans : aSliceSpans[size_t(k - 1)].Lines;
        spans.clear();
        ReserveLines(spans, size_t((bounds[size_t(k) + 1] - bounds[size_t(k)]) / 16) + 1);
        const char before = k == 0 ? 0 : ByteAt(handle, Position + bounds[size_t(k)] - 1);
        const char after = k == slices - 1 ? 0 : ByteAt(handle, Position + bounds[size_t(k) + 1]);
        splitters.emplace_back(block, bounds[size_t(k)], bounds[size_t(k) + 1], before, after, spans);
    }
    std::vector<std::exception_ptr> failures(static_cast<size_t>(slices));
    auto run = [&](int k) {
        try {
            ReadSlice(handle, Position, block, bounds[size_t(k)], bounds[size_t(k) + 1], splitters[size_t(k)]);
        } catch (...) {
            failures[size_t(k)] = std::current_exception();
        }
    };
    ShareOut(0, slices, run);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    qint64 next = Position + count;
    qint64 kept = count;
    if (next < Size) {
        // Give the incomplete last line back to the file.
        while (kept > 0 && block[kept - 1] != '\r' && block[kept - 1] != '\n')
            --kept;
        if (kept == 0)
            throw TLongLine();
        next = Position + kept;
    }

    // Join the slices up to the first zero byte. Each slice's first line
    // started where the line left open before it did; its length counts from
    // there (unsigned arithmetic: a CR LF pair on the seam left it at -1).
    qsizetype open = 0;
    qsizetype text = qsizetype(kept);
    std::vector<size_t> at(static_cast<size_t>(slices), 0);  // where each slice's lines go
    int used = slices;
    size_t total = aSpans.size();
    for (int k = 0; k < slices; ++k) {
        const TSliceSplitter& s = splitters[size_t(k)];
        auto& spans = k == 0 ? aSpans : aSliceSpans[size_t(k - 1)].Lines;
        if (!spans.empty()) {
            TTextLines::TLine& first = spans.front();
            first.Length = uint32_t(first.Length + uint32_t(first.Start - open));
            first.Start = uint32_t(open);
            open = s.Start();
        }
        if (k > 0) {
            at[size_t(k)] = total;
            total += spans.size();
        }
        if (s.Zero()) {
            text = std::min(text, s.Text());
            used = k + 1;
            break;
        }
    }
    // The slices' lines are copied behind the first slice's, side by side.
    aSpans.resize(total);
    ShareOut(1, used, [&](int k) {
        const auto& spans = aSliceSpans[size_t(k - 1)].Lines;
        std::copy(spans.begin(), spans.end(), aSpans.begin() + qsizetype(at[size_t(k)]));
    });
    if (open < text)
        aSpans.push_back({uint32_t(open), uint32_t(text - open)});
    TextLength = text;
    return next;
}

// A block streamed: the same lines as ReadBlock finds, in the same order, for
// the same window of the file, found by one pass over pieces of it.
qint64 TTextFileReader::StreamBlock(const TLineSink& sink) {
    const qint64 count = std::min<qint64>(iBlockSize, Size - Position);
    const bool toTheEnd = Position + count >= Size;
    const int handle = reader.handle();
    if (handle < 0)
        throw std::runtime_error("read error: the file is not open");
    // 8 bytes of slack: a reader of the lines may look 8 bytes at a time.
    constexpr size_t kSlack = 8;
    size_t have = 0;        // bytes in the buffer
    size_t start = 0;       // where the open line starts
    size_t scan = 0;        // the next byte to look at
    qint64 base = 0;        // the block offset of the buffer's first byte
    qint64 done = 0;        // bytes of the block read
    qint64 lastEnd = -1;    // block offset of the last CR or LF, also past a zero byte
    qint64 zeroAt = -1;     // block offset of the first zero byte
    qsizetype index = 0;
    std::string beforeZero; // the line a zero byte cut short
    const auto emit = [&](size_t from, size_t length) {
        sink(QByteArrayView(aPieceBuffer.get() + from, qsizetype(length)), index++,
             aPieceBuffer.get() + have);
    };
    // One CR, LF or zero byte at i; false when a CR at the buffer's end waits for the next piece.
    const auto special = [&](size_t i, bool whole) {
        const char c = aPieceBuffer[i];
        if (c != 0)
            lastEnd = base + qint64(i);
        if (zeroAt >= 0)
            return true;
        if (c == 0) {
            zeroAt = base + qint64(i);
            beforeZero.assign(aPieceBuffer.get() + start, i - start);
        } else if (c == '\n') {
            emit(start, i - start - (i > start && aPieceBuffer[i - 1] == '\r' ? 1 : 0));
            start = i + 1;
        } else if (i + 1 < have) {
            if (aPieceBuffer[i + 1] != '\n') {
                emit(start, i - start);
                start = i + 1;
            }
        } else if (whole) {
            emit(start, i - start);   // a CR at the block's end ends its line
            start = i + 1;
        } else {
            return false;
        }
        return true;
    };
    while (done < count) {
        // The open line moves to the front; past a zero byte nothing is kept.
        if (zeroAt >= 0)
            start = scan;
        if (start > 0) {
            std::memmove(aPieceBuffer.get(), aPieceBuffer.get() + start, have - start);
            have -= start;
            scan -= start;
            base += qint64(start);
            start = 0;
        }
        const size_t piece = size_t(std::min(kPiece, count - done));
        if (PieceBufferSize < have + piece + kSlack) {
            const size_t grown = std::max(have + piece + kSlack, 2 * PieceBufferSize);
            std::unique_ptr<char[]> bigger(new char[grown]);
            if (have > 0)
                std::memcpy(bigger.get(), aPieceBuffer.get(), have);
            aPieceBuffer = std::move(bigger);
            PieceBufferSize = grown;
        }
        const ssize_t got = ::pread(handle, aPieceBuffer.get() + have, piece, off_t(Position + done));
        if (got <= 0)
            throw std::runtime_error("read error: " +
                                     (got < 0 ? std::system_category().message(errno) : std::string("the file got shorter")));
        have += size_t(got);
        done += got;
        std::memset(aPieceBuffer.get() + have, 0, kSlack);
        const bool whole = done == count;
        bool waiting = false;
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i nul = _mm_setzero_si128();
        for (; !waiting && scan + 64 <= have; scan += 64) {
            const char* at = aPieceBuffer.get() + scan;
            uint64_t marks = Mask64(at, lf) | Mask64(at, cr) | Mask64(at, nul);
            for (; marks; marks &= marks - 1) {
                const size_t i = scan + size_t(std::countr_zero(marks));
                if (!special(i, whole)) {
                    waiting = true;
                    scan = i;
                    break;
                }
            }
            if (waiting)
                break;
        }
#endif
        for (; !waiting && scan < have; ++scan) {
            const char c = aPieceBuffer[scan];
            if ((c == '\n' || c == '\r' || c == 0) && !special(scan, whole))
                waiting = true;
        }
    }
    // As ReadBlock: a block short of the file's end gives back its last,
    // incomplete line; the text ends at a zero byte.
    qint64 kept = count;
    if (!toTheEnd) {
        if (lastEnd < 0)
            throw TLongLine();
        kept = lastEnd + 1;
    }
    if (zeroAt >= 0) {
        if (zeroAt < kept && !beforeZero.empty())
            sink(QByteArrayView(beforeZero.data(), qsizetype(beforeZero.size())), index++,
                 beforeZero.data() + beforeZero.size());
    } else if (toTheEnd && start < have) {
        emit(start, have - start);
    }
    return Position + kept;
}

template <class F>
bool TTextFileReader::NextBlock(const char* where, F read) {
    if (!reader.isOpen())
        return false;
    try {
        if (Position >= Size)
            return true;
        Position = read();
        return true;
    } catch (const TLongLine& e) {
        LongLine = true;
        SilentErrorLog(QString::fromLatin1(where) + QStringLiteral("\r\n") + What(e) + QStringLiteral("\r\n") +
                       reader.fileName());
        ErrorMessage(QStringLiteral("The file \"%1\" holds a line longer than %2 and cannot be read as lines of text: "
                                    "it is no text file of this kind, or it is damaged.")
                         .arg(ShownName.isEmpty() ? QDir::toNativeSeparators(reader.fileName()) : ShownName,
                              Compress::SizeText(iBlockSize)),
                     QString(), 0, false);
        return false;
    } catch (const std::exception& e) {
        Report(where, What(e));
        return false;
    }
}

bool TTextFileReader::StreamNextBlock(const TLineSink& line) {
    return NextBlock("TTextFileReader.StreamNextBlock", [&] { return StreamBlock(line); });
}

bool TTextFileReader::GetNextBlock(QStringList& list) {
    return NextBlock("TTextFileReader.GetNextBlock", [&] {
        const qint64 next = ReadBlock();
        const char* block = aBlock.get();
        const bool latin1 = AnsiCodePage::DecodesAsLatin1(block, TextLength);
        list.clear();
        list.reserve(qsizetype(aSpans.size()));
        for (const TTextLines::TLine& line : aSpans)
            list.append(latin1 ? QString::fromLatin1(block + line.Start, line.Length)
                               : AnsiCodePage::ToUnicode(block + line.Start, line.Length));
        return next;
    });
}

bool TTextFileReader::GetNextBlock(TTextLines& list) {
    return NextBlock("TTextFileReader.GetNextBlock", [&] {
        const qint64 next = ReadBlock();
        std::swap(list.aBytes, aBlock);
        std::swap(list.aLines, aSpans);
        return next;
    });
}

QByteArray ReadLineCapped(QIODevice& dev, qint64 maxLength)
{
    QByteArray line;
    char c = 0;
    char chunk[4096];
    for (;;) {
        // Up to the next line end of what is buffered, in one piece.
        const qint64 got = dev.peek(chunk, qint64(sizeof chunk));
        if (got <= 0)
            break;
        qint64 n = 0;
        while (n < got && chunk[n] != '\n' && chunk[n] != '\r')
            ++n;
        const qint64 keep = std::min<qint64>(n, std::max<qint64>(0, maxLength - line.size()));
        line.append(chunk, qsizetype(keep));
        dev.skip(n);
        if (n < got) {
            dev.getChar(&c);
            if (c == '\r' && dev.peek(&c, 1) == 1 && c == '\n')
                dev.getChar(&c);
            break;
        }
    }
    return line;
}

bool TCappedLines::Fill()
{
    if (Buffer.size() != 1 << 20)
        Buffer.resize(1 << 20);
    const qint64 got = Dev.read(Buffer.data(), Buffer.size());
    Buffer.resize(qsizetype(std::max<qint64>(got, 0)));
    At = 0;
    return !Buffer.isEmpty();
}

bool TCappedLines::SkipEmptyLines()
{
    // Each line end here ends an empty line, CR LF or not.
    bool any = false;
    while (At < Buffer.size() || Fill()) {
        const char* start = Buffer.constData() + At;
        const char* end = Buffer.constData() + Buffer.size();
        const char* stop = std::find_if(start, end, [](char c) { return c != '\n' && c != '\r'; });
        any = any || stop != start;
        At += stop - start;
        if (stop != end)
            break;
    }
    return any;
}

bool TCappedLines::Next(QByteArrayView& line)
{
    if (At >= Buffer.size() && !Fill())
        return false;
    if (!Carry.isEmpty())
        Carry.clear();
    bool carried = false;
    for (;;) {
        const char* start = Buffer.constData() + At;
        const char* end = Buffer.constData() + Buffer.size();
        const char* stop = std::find_if(start, end, [](char c) { return c == '\n' || c == '\r'; });
        const qsizetype keep = std::min<qsizetype>(stop - start, std::max<qsizetype>(0, Cap - Carry.size()));
        At += stop - start;
        if (stop != end) {
            // Within the block the line is handed out where it lies.
            if (carried)
                Carry.append(start, keep);
            line = carried ? QByteArrayView(Carry) : QByteArrayView(start, keep);
            ++At;
            // CR LF is one line end, also where the block ends between them:
            // the line is kept aside before the next block is read.
            if (*stop == '\r') {
                if (At < Buffer.size()) {
                    At += Buffer[At] == '\n';
                } else {
                    if (!carried)
                        line = Carry = line.toByteArray();
                    if (Fill() && Buffer[0] == '\n')
                        ++At;
                }
            }
            return true;
        }
        Carry.append(start, keep);
        carried = true;
        if (!Fill()) {
            line = Carry;
            return true;   // the last line, without a line end
        }
    }
}
