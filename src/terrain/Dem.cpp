// Dem.cpp — the elevation grid, its *.kmdDem file, resampling and the DEM
// menu's commands.
#include "terrain/Dem.h"
#include "terrain/DemFilters.h"
#include "terrain/DemGeoReference.h"
#include "terrain/DemLasSys.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdElevation.h"
#include "document/KmdFileParts.h"
#include "document/KmdParts.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMappedPages.h"
#include "platform/PlatformWriteBack.h"

namespace {

constexpr char MarkText[] = "ZELK_DEM";
// The header is read and written as one block of memory, so a change to the fields or padding of
// TDemHeader changes the file format and the place where the heights begin.
constexpr uint64_t HeaderSize = sizeof(TDemHeader);

int32_t Round32(double v) { return Calc::RoundToInt32(v); }

// The header's fields are little-endian on disk; the program runs on
// little-endian machines only, which the build checks.
static_assert(std::endian::native == std::endian::little);

// The model's own map comes first, then the current one. Null means that no map gives a scale, and
// the callers test for it before converting a point.
const TScaleAndCooSystem* ScaleOf(const TKmd* kmd)
{
    if (kmd && kmd->ScaleCs)
        return kmd->ScaleCs.get();
    if (CurrentKmd && CurrentKmd->ScaleCs)
        return CurrentKmd->ScaleCs.get();
    return nullptr;
}

}

// One table for the whole program, made at the first call. The dialogs in it may be unset; the
// commands here test them first and treat a missing one as cancelled.
TDemHooks& DemHooks()
{
    static TDemHooks hooks;
    return hooks;
}

// ---- Grid memory ------------------------------------------------------------

TDemHeights::TDemHeights(size_t count, uint32_t value) { resize(count, value); }

TDemHeights::TDemHeights(std::initializer_list<uint32_t> values) { assign(values.begin(), values.end()); }

TDemHeights::TDemHeights(const TDemHeights& other) { assign(other.begin(), other.end()); }

// The source is left empty. If it kept its pointers, both destructors would free the same block or
// unmap the same file.
TDemHeights::TDemHeights(TDemHeights&& other) noexcept
    : Values(std::exchange(other.Values, nullptr)), Count(std::exchange(other.Count, 0)),
      Capacity(std::exchange(other.Capacity, 0)), MapBase(std::exchange(other.MapBase, nullptr)),
      MapBytes(std::exchange(other.MapBytes, 0))
{
}

TDemHeights& TDemHeights::operator=(const TDemHeights& other)
{
    // The same object assigned to itself has nothing to copy.
    if (this != &other)
        assign(other.begin(), other.end());
    return *this;
}

TDemHeights& TDemHeights::operator=(TDemHeights&& other) noexcept
{
    if (this != &other) {
        // The grid's own memory goes first, as the pointers to it are overwritten next. Without
        // the test for self-assignment this would destroy the heights about to be moved.
        clear();
        Values = std::exchange(other.Values, nullptr);
        Count = std::exchange(other.Count, 0);
        Capacity = std::exchange(other.Capacity, 0);
        MapBase = std::exchange(other.MapBase, nullptr);
        MapBytes = std::exchange(other.MapBytes, 0);
    }
    return *this;
}

TDemHeights::~TDemHeights() { clear(); }

// Memory comes from two places. A mapping is released whole from its base, because Values points
// behind the header inside it; allocated memory must go back with Capacity, the count it was
// allocated with, and not with Count.
void TDemHeights::clear()
{
    if (MapBase) {
#if defined(__linux__)
        munmap(MapBase, MapBytes);
#endif
    } else if (Values) {
        std::allocator<uint32_t>().deallocate(Values, Capacity);
    }
    Values = nullptr;
    Count = Capacity = 0;
    MapBase = nullptr;
    MapBytes = 0;
}

// Makes room and leaves Count as it is. A mapped grid is moved to allocated memory even when the
// count would fit, so after this call the heights no longer lie on the file's pages.
void TDemHeights::reserve(size_t count)
{
    if (!MapBase && count <= Capacity)
        return;
    // A smaller request on a mapped grid must not cut off heights in use, as Count of them are
    // copied below.
    count = std::max(count, Count);
    uint32_t* values = std::allocator<uint32_t>().allocate(count);
    // The heights beyond those copied are untouched yet: in large pages they
    // fault in a few times a model, not once every 4 KB.
    DemLasSys::AskForLargePages(values + Count, (count - Count) * sizeof(uint32_t));
    if (Count > 0)
        std::memcpy(values, Values, Count * sizeof(uint32_t));
    // Count is kept aside because clear sets it to zero, and clear must come after the copy
    // because it frees the source.
    const size_t keep = Count;
    clear();
    Values = values;
    Count = keep;
    Capacity = count;
}

// Counts the new heights as present without writing them: they hold no defined value until the
// caller sets them. A smaller count changes nothing.
void TDemHeights::GrowUntouched(size_t count)
{
    reserve(count);
    Count = std::max(Count, count);
}

// New heights are not set to a value; the caller must write them before reading. Shrinking keeps
// the memory, but a mapped grid is copied out first by reserve.
void TDemHeights::resize(size_t count)
{
    reserve(count);
    // The new heights are written next, often by many threads at once.
    if (!MapBase && count > Count)
        DemLasSys::MapInForWriting(Values + Count, (count - Count) * sizeof(uint32_t));
    Count = count;
}

void TDemHeights::resize(size_t count, uint32_t value)
{
    // The old count marks where the filling starts; heights already there keep their values, and a
    // smaller or equal count only cuts the grid.
    const size_t from = Count;
    if (count <= from) {
        resize(count);
        return;
    }
    reserve(count);
    // Set in slices side by side: touching a large grid's pages the first
    // time is most of the work, and one thread alone does it slowly.
    constexpr size_t Slice = size_t(1) << 16;
    uint32_t* start = Values + from;
    const size_t n = count - from;
    // The slice count is rounded up, and the end of the last slice is cut to the heights asked
    // for. For 70000 new heights there are two slices of 65536, the second ending at 70000 instead
    // of 131072.
    DemFilters::ParallelRows(int32_t((n + Slice - 1) / Slice), [&](int32_t first, int32_t last) {
        std::fill(start + size_t(first) * Slice, start + std::min(n, size_t(last) * Slice), value);
    });
    Count = count;
}

void TDemHeights::assign(const uint32_t* first, const uint32_t* last)
{
    const size_t count = size_t(last - first);
    // The two pointers may belong to unrelated blocks, where a bare comparison has no specified
    // result; std::less orders them in every case.
    const std::less<const uint32_t*> before;
    if (count > 0 && !before(first, Values) && before(first, Values + Count)) {   // from itself
        // The source lies inside this grid, so the clear or the growth below would free it before
        // it is copied. It goes through a second grid that is then moved in.
        TDemHeights copy;
        copy.assign(first, last);
        *this = std::move(copy);
        return;
    }
    // The old heights are about to be overwritten. Clearing them first spares reserve from copying
    // them into the new block.
    if (MapBase || count > Capacity)
        clear();
    reserve(count);
    if (count > 0)
        std::memcpy(Values, first, count * sizeof(uint32_t));
    Count = count;
}

// Room doubles when full, starting at 16, so a long run of additions copies the heights few times:
// 16, 32, 64 and so on. A mapped grid is copied to allocated memory first, as a mapping has no
// room behind its last height.
void TDemHeights::push_back(uint32_t value)
{
    if (MapBase || Count == Capacity)
        reserve(std::max<size_t>(16, 2 * Count));
    Values[Count++] = value;
}

// Takes over the mapping, which clear later releases whole; the caller must not unmap it. The
// offset must leave the heights aligned to four bytes, and the count must fit between the offset
// and the end of the mapping.
void TDemHeights::AdoptMapping(void* mapBase, size_t mapBytes, size_t offset, size_t count)
{
    clear();
    MapBase = mapBase;
    MapBytes = mapBytes;
    Values = reinterpret_cast<uint32_t*>(static_cast<char*>(mapBase) + offset);
    // Capacity equals the count, as nothing behind the last height may be used.
    Count = Capacity = count;
}

bool operator==(const TDemHeights& a, const TDemHeights& b)
{
    // Sizes are compared first, so the byte comparison stays inside both grids. Empty grids are
    // equal without it, since their pointers may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(uint32_t)) == 0);
}

// ---- Header -----------------------------------------------------------------

void TDemHeader::SetMark()
{
    // The mark is a length byte followed by its eight characters, without a closing zero. HasMark
    // compares both parts.
    Mark[0] = 8;
    std::memcpy(Mark + 1, MarkText, 8);
}

bool TDemHeader::HasMark() const { return Mark[0] == 8 && std::memcmp(Mark + 1, MarkText, 8) == 0; }

// Fits the counts to the existing extent. A size outside 1 to 65535 leaves the header as it was,
// since the field holds 16 bits and zero would divide by zero.
void TDemHeader::UpdateCellsizeAndRowColCount(int32_t c)
{
    if (c <= 0 || c > 65535)
        return;
    Cellsize100 = uint16_t(c);
    // Nodes lie on both edges, hence the one added: an extent of 100000 at cell size 1000 gives
    // 101 nodes. The cap at 2e9 keeps a huge extent with a small cell inside 32 bits, and the
    // subtraction is done in doubles so that it cannot wrap.
    const auto count = [c](double extent) { return Round32(std::min(extent / c, 2e9)) + 1; };
    EastingCount = count(double(EastingMax100) - EastingMin100);
    NorthingCount = count(double(NorthingMax100) - NorthingMin100);
}

// ---- File -------------------------------------------------------------------

namespace DemFile {

// Turns the reader's fault code into words for the user. The version fault is matched by its
// beginning, because CheckHeader appends the number it found; the remaining codes are told as a
// damaged file.
QString RefusalText(const QString& fault, const QString& fileName)
{
    const QString name = QLatin1Char('"') + fileName + QLatin1Char('"');
    if (fault == QLatin1String(InvalidMark))
        return MergeMessageParts(s_NotADemFile, name);
    if (fault.startsWith(QLatin1String(InvalidVersion)))
        return MergeMessageParts(s_DemFileVersionUnknown, name);
    return MergeMessageParts(s_DemFileDamaged, name);
}

// An empty result means the header may be used. The mark and version are tested before the sizes,
// so a foreign file is reported as such and not as a damaged model.
QString CheckHeader(TDemHeader& h, uint64_t fileSize)
{
    if (!h.HasMark())
        return QString::fromLatin1(InvalidMark);
    if (h.Version < 10 || h.Version > 12)
        return QString::fromLatin1(InvalidVersion) + QString::number(h.Version);
    // In 64 bits, and counts above 0: a product wrapped in 32 bits must not
    // pass as the size of a small file.
    if (h.EastingCount <= 0 || h.NorthingCount <= 0 ||
        fileSize != HeaderSize + 4 * uint64_t(h.EastingCount) * uint64_t(h.NorthingCount))
        return QString::fromLatin1(InvalidFileSize);
    // Every height lookup divides by the cell size.
    if (h.Cellsize100 == 0)
        return QString::fromLatin1(CellsizeZero);
    // Version 10 holds whole metres, turned here into hundredths in place. The version field stays
    // 10, so a header must pass through here once: a second pass would multiply again.
    if (h.Version == 10) {
        // The limit keeps the product inside the 16-bit field: 649 becomes 64900.
        if (h.Cellsize100 >= 650)
            return QString::fromLatin1(CellsizeTooBig);
        // Multiplied in 64 bits and clamped, so a coordinate too large for hundredths ends at the
        // limit instead of wrapping to the other sign.
        const auto cm = [](int32_t& v) { v = int32_t(std::clamp<int64_t>(int64_t(v) * 100, INT32_MIN, INT32_MAX)); };
        cm(h.EastingMin100);
        cm(h.EastingMax100);
        cm(h.NorthingMin100);
        cm(h.NorthingMax100);
        h.Cellsize100 = uint16_t(h.Cellsize100 * 100);
    }
    return QString();
}

namespace {

// A grid of hundreds of megabytes is faulted in a thousand times faster in
// huge pages where the system offers them on request.
void AdviseHugePages(void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The range is narrowed to whole 2 MB pages: the start is rounded up, the end down. Memory
    // from 3 MB to 9 MB gives 4 MB to 8 MB. A block holding no whole page gives an empty range and
    // no call.
    const uintptr_t page = 2u << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Reads the rows straight into the grid, no second copy of the file.
QString ReadFrom(QIODevice& in, uint64_t size, TDemHeader& h, TDemHeights& heights,
                 const std::function<bool()>& abort, const std::function<void(int32_t)>& progress)
{
    // Old heights go before the read, so a failure at any step cannot leave them beside a new
    // header.
    heights.clear();
    TDemHeader read;
    // A file shorter than the header cannot be judged, so the caller gets a fresh header instead
    // of a partly filled one.
    if (in.read(reinterpret_cast<char*>(&read), qint64(HeaderSize)) != qint64(HeaderSize)) {
        h = TDemHeader();
        return QString::fromLatin1(InvalidFileSize);
    }
    h = read;
    const QString fault = CheckHeader(h, size);
    if (!fault.isEmpty())
        return fault;
    const size_t columns = size_t(h.EastingCount);
    const size_t cells = columns * size_t(h.NorthingCount);
    heights.reserve(cells);
    // The advice must stand between reserve and resize: reserve fixes the address, and resize
    // already brings the pages in.
    AdviseHugePages(heights.data(), cells * 4);
    heights.resize(cells);
    // Blocks of rows of about 4 MB, never past the next hundredth row, where
    // the progress and the Escape poll come.
    const size_t rowBytes = columns * 4;
    // With 20000 columns a row is 80000 bytes and a block 52 rows. Narrow grids stop at 100 rows,
    // and a row longer than 4 MB is still read as a block of one.
    const int32_t block = int32_t(std::clamp<size_t>((4u << 20) / rowBytes, 1, 100));
    for (int32_t r = 0; r < h.NorthingCount;) {
        // After an abort the header keeps its counts while the grid is empty, so the caller must
        // go by the fault returned.
        if (abort && abort()) {
            heights.clear();
            return QString::fromLatin1(Aborted);
        }
        // With blocks of 52 rows the steps are 0 to 52, then 52 to 100 and not 104, so the
        // progress test below meets each hundredth row.
        const int32_t next = std::min({h.NorthingCount, r + block, (r / 100 + 1) * 100});
        const qint64 bytes = qint64(size_t(next - r) * rowBytes);
        if (in.read(reinterpret_cast<char*>(heights.data() + size_t(r) * columns), bytes) != bytes) {
            heights.clear();
            return QString::fromLatin1(ReadFailed);
        }
        if (r % 100 == 0 && progress)
            progress(r);
        r = next;
    }
    return QString();
}

#if defined(__linux__) && defined(MADV_POPULATE_READ)
// Maps a sound file privately as the grid: no copy, and no new memory for the
// kernel to clear. Its pages are brought in block by block of rows, so
// progress and Escape work as for reading, and a page the file no longer has
// is reported there as a failed read instead of faulting later. False where
// nothing was decided (no regular file, a refused header, no mapping on this
// system): the reader then reads the file, or refuses it, as ever.
// The grid stays on the file's pages: saves write a new file and rename it
// over the old, so the mapped one stays whole; only another program cutting
// the same file short in place, while it is loaded, would take pages away.
bool ReadMapped(const QString& fileName, TDemHeader& h, TDemHeights& heights, const std::function<bool()>& abort,
                const std::function<void(int32_t)>& progress, QString& fault, bool populate = true)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Closes the descriptor on each way out. A mapping stays valid after its descriptor is closed,
    // so the grid does not need to keep the file open.
    struct TClose {
        int fd;
        ~TClose() { ::close(fd); }
    } closeAtEnd{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < HeaderSize)
        return false;
    const uint64_t size = uint64_t(st.st_size);
    TDemHeader read;
    if (::pread(fd, &read, HeaderSize, 0) != ssize_t(HeaderSize))
        return false;
    // Checked on a copy, so a refused header leaves the caller's untouched and the ordinary reader
    // reports the fault.
    TDemHeader checked = read;
    if (!CheckHeader(checked, size).isEmpty() || size > std::numeric_limits<size_t>::max())
        return false;
    // Private and writable: a command may change heights in place, and the system then copies the
    // page concerned instead of writing to the file.
    void* base = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (base == MAP_FAILED)
        return false;
    h = checked;
    char* const bytes = static_cast<char*>(base);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t columns = size_t(h.EastingCount);
    const size_t rowBytes = columns * 4;
    const int32_t block = int32_t(std::clamp<size_t>((4u << 20) / rowBytes, 1, 100));
    // Without populate the loop is skipped and the pages come in when first used; a missing page
    // is then not reported here.
    for (int32_t r = 0; populate && r < h.NorthingCount;) {
        if (abort && abort()) {
            ::munmap(base, size_t(size));
            fault = QString::fromLatin1(Aborted);
            return true;
        }
        const int32_t next = std::min({h.NorthingCount, r + block, (r / 100 + 1) * 100});
        // madvise needs a start on a page boundary, but the heights begin behind the header.
        // Rounding down may ask again for a page of the block before, which does no harm.
        const size_t from = (HeaderSize + size_t(r) * rowBytes) & ~(page - 1);
        const size_t to = HeaderSize + size_t(next) * rowBytes;
        if (::madvise(bytes + from, to - from, MADV_POPULATE_READ) != 0) {
            // Refusal of the advice at the first block means that this system does not know it,
            // and the file is read the ordinary way. Later, or with another error, it is a failed
            // read. errno is looked at before munmap can change it.
            const bool unsupported = errno == EINVAL && r == 0;
            ::munmap(base, size_t(size));
            if (unsupported)
                return false;
            fault = QString::fromLatin1(ReadFailed);
            return true;
        }
        if (r % 100 == 0 && progress)
            progress(r);
        r = next;
    }
    // From here the grid owns the mapping; the exits above had to unmap it themselves.
    heights.AdoptMapping(base, size_t(size), HeaderSize, columns * size_t(h.NorthingCount));
    fault.clear();
    return true;
}
#endif

}

QString Read(const QString& fileName, TDemHeader& h, TDemHeights& heights,
             const std::function<bool()>& abort, const std::function<void(int32_t)>& progress)
{
    heights.clear();
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    QString fault;
    // True means decided, not loaded: the fault may be an abort or a failed read. After false the
    // ordinary reader starts afresh, header included.
    if (ReadMapped(fileName, h, heights, abort, progress, fault))
        return fault;
#endif
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        heights.clear();
        return QString::fromLatin1(ReadFailed);
    }
    return ReadFrom(file, uint64_t(file.size()), h, heights, abort, progress);
}

// Exchanges a grid in memory for the same heights on the file's pages. Only the number of heights
// is compared, not their values, so the caller must know that the file holds this grid.
bool MapUntouched(const QString& fileName, TDemHeights& heights)
{
#if defined(__linux__) && defined(MADV_POPULATE_READ)
    TDemHeader h;
    TDemHeights mapped;
    QString fault;
    // Mapped into a grid of its own, so the caller's heights stay as they are when the file is
    // refused or has another size.
    if (!ReadMapped(fileName, h, mapped, {}, {}, fault, false) || !fault.isEmpty() || mapped.size() != heights.size())
        return false;
    heights = std::move(mapped);
    return true;
#else
    (void)fileName;
    (void)heights;
    return false;
#endif
}

QString ReadBytes(const QByteArray& bytes, TDemHeader& h, TDemHeights& heights)
{
    // The array refers to the caller's bytes without copying them, which holds because the buffer
    // is done with before this call returns. ReadFrom copies the heights into the grid.
    QByteArray copy = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadFrom(buffer, uint64_t(bytes.size()), h, heights, {}, {});
}

// The header comes by value, so the mark and version set here do not reach the caller's model. An
// empty result is success. A disk fault has three parts on separate lines: a fixed tag, the file
// name and the reason, which ReportNotWritten takes apart again.
QString Write(const QString& fileName, TDemHeader h, const TDemHeights& heights)
{
    h.SetMark();
    h.Version = DemFileVersion;
    h.Subversion = 0;
    h.Pad1 = 0;
    h.Pad2 = 0;
    // Tested before the file is opened, so a wrong grid does not touch the disk. A file written
    // with such counts would be refused by CheckHeader when read.
    if (h.EastingCount <= 0 || h.NorthingCount <= 0 ||
        heights.size() != size_t(h.EastingCount) * size_t(h.NorthingCount))
        return QStringLiteral("Dem.SaveKmdDem: the grid does not match its header");
    // A temporary beside the file, renamed over it when whole: a failed save
    // leaves the old file as it was. A fault names the file and the system's
    // reason: a full disk must say so.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Dem.SaveKmdDem.TFileStream.Filename\r\n") + fileName + QStringLiteral("\r\n") +
               file.errorString();
    // Qt may report a refused flush as an unknown error: the system's number,
    // cleared here, says why.
    errno = 0;
    bool ok = file.write(reinterpret_cast<const char*>(&h), qint64(HeaderSize)) == qint64(HeaderSize);
    // The rows lie one after the other: written as one, and the disk takes
    // the first of them while the rest are written, so that the commit's
    // flush waits little.
    ok = ok && Platform::WriteStartingWriteBack(file, reinterpret_cast<const char*>(heights.data()),
                                                int64_t(heights.size()) * 4);
    if (!ok || !file.commit()) {
        // The number is taken at once, as later calls may overwrite it. Zero means that the system
        // gave none, and Qt's own words serve instead.
        const int code = errno;
        const QString reason = code != 0 ? PlainFileErrorText(code) : file.errorString();
        file.cancelWriting();
        return QStringLiteral("Dem.SaveKmdDem.TFileStream.Filename\r\n") + fileName + QStringLiteral("\r\n") + reason;
    }
    return QString();
}

void ReportNotWritten(const QString& fileName, const QString& fault, const QString& what)
{
    // A grid that does not match its header is our fault, not the disk's.
    if (!fault.startsWith(QLatin1String("Dem.SaveKmdDem.TFileStream.Filename"))) {
        InternalErrorMessage(fault);
        return;
    }
    // Takes what follows the tag and the file name, however many lines the reason has.
    const QString reason = fault.section(QStringLiteral("\r\n"), 2);
    // The file's line(s) without the plain words for no error number.
    const QString text = FileFailureText(s_CannotWrite, fileName, 0).section(QStringLiteral("\r\n"), 0, -2);
    // While a script log is active the failure becomes one line in the log, with the line breaks
    // turned into spaces, and no message box is shown.
    if (XmlScriptLog::Active())
        XmlScriptLog::WriteLogFileError(what + QStringLiteral(": ") +
                                        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed() +
                                        QLatin1Char(' ') + reason);
    else
        ErrorMessage(text, QStringLiteral("\r\n") + reason, 0, false);
}

}

// ---- TDem -------------------------------------------------------------------

TDem::TDem(TKmd* owner) : Kmd(owner) { Reset(); }

// Drops the header and grid but keeps the file name, the frame flag and the settings string, which
// LoadKmdDem needs after calling this. The settings are not told, unlike in CommandClose.
void TDem::Reset()
{
    Header = TDemHeader();
    Loaded = false;
    Heights.clear();
    Heights.shrink_to_fit();
}

// Builds a model in memory from its north-west corner, with the rows running from north to south.
// Arguments that do not fit return false before Reset, so the old model survives them.
bool TDem::SetGrid(int32_t eastingMin100, int32_t northingMax100, uint16_t cellsize100, int32_t columns, int32_t rows,
                   std::vector<uint32_t> heights)
{
    if (cellsize100 == 0 || columns < 1 || rows < 1 || heights.size() != size_t(columns) * size_t(rows))
        return false;
    Reset();
    Header.SetMark();
    Header.Version = DemFileVersion;
    Header.EastingCount = columns;
    Header.NorthingCount = rows;
    Header.Cellsize100 = cellsize100;
    Header.EastingMin100 = eastingMin100;
    // The far edge lies one cell less than the column count away, as the first node is on the near
    // edge: 101 columns at cell size 1000 starting from 0 end at 100000.
    Header.EastingMax100 = int32_t(int64_t(eastingMin100) + int64_t(columns - 1) * cellsize100);
    Header.NorthingMax100 = northingMax100;
    Header.NorthingMin100 = int32_t(int64_t(northingMax100) - int64_t(rows - 1) * cellsize100);
    Heights.assign(heights.begin(), heights.end());
    SetMinMaxHeight();
    Loaded = true;
    return true;
}

// The commands that rebuild the grid ask this first, since they step through the heights by the
// header's counts. It is false after a close or an aborted read, where the header can keep its
// counts while the grid is empty.
bool TDem::GridMatchesHeader() const
{
    return Header.Cellsize100 > 0 && Header.EastingCount > 0 && Header.NorthingCount > 0 &&
           Heights.size() == size_t(Header.EastingCount) * size_t(Header.NorthingCount);
}

void TDem::SetMinMaxHeight()
{
    // A model of millions of nodes in row blocks side by side, a small one
    // at once; without a branch a node (no height counts as the highest for
    // the lowest).
    const bool large = Heights.size() >= (size_t(1) << 20);
    // Splits by rows when the grid is large and divides evenly into them; otherwise the whole grid
    // is one block. An empty grid has no block, and both limits become zero.
    const int32_t rows = large && Header.NorthingCount > 0 && Heights.size() % size_t(Header.NorthingCount) == 0
                             ? Header.NorthingCount
                             : int32_t(Heights.empty() ? 0 : 1);
    const size_t perRow = rows > 0 ? Heights.size() / size_t(rows) : 0;
    // A height of zero means no height and must not become the lowest: 0, 12345 and 20000 give
    // 12345 and 20000.
    std::atomic<uint32_t> lowest{999900}, highest{0};
    DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
        uint32_t lo = UINT32_MAX, hi = 0;
        for (const uint32_t *h = Heights.data() + size_t(first) * perRow, *end = Heights.data() + size_t(last) * perRow;
             h != end; ++h) {
            lo = std::min(lo, *h == 0 ? UINT32_MAX : *h);
            hi = std::max(hi, *h);
        }
        // Several blocks may finish at once. A failed exchange loads the value another block has
        // stored, and the loop ends once that value is as low or the exchange succeeds.
        for (uint32_t seen = lowest; lo < seen && !lowest.compare_exchange_weak(seen, lo);) {
        }
        for (uint32_t seen = highest; hi > seen && !highest.compare_exchange_weak(seen, hi);) {
        }
    });
    uint32_t lo = lowest, hi = highest;
    // Without a single height the starting value of the lowest would remain, so both limits are
    // set to zero.
    if (hi == 0)
        lo = 0;
    Header.HeightMin100 = int32_t(lo);
    Header.HeightMax100 = int32_t(hi);
}

// The index is also held against the grid itself, because CommandClose empties the heights and
// leaves the header's counts standing.
bool TDem::CheckCellRange(int32_t iRow, int32_t iCol) const
{
    return iRow >= 0 && iRow <= Header.NorthingCount - 1 && iCol >= 0 && iCol <= Header.EastingCount - 1 &&
           size_t(iRow) * size_t(Header.EastingCount) + size_t(iCol) < Heights.size();
}

bool TDem::CheckCellRangeAndHeightNotZero(int32_t iRow, int32_t iCol) const
{
    // The range comes first, so At is asked only for a cell inside the grid.
    return CheckCellRange(iRow, iCol) && At(iRow, iCol) != 0;
}

// Columns count eastward from the west edge, rows southward from the north edge. With a north edge
// of 500000 and cell size 1000, row 3 lies at 4970 m. The sums are done in doubles, so large
// indices do not wrap.
TFPoint TDem::GetRealWorldCoordFromCell(int32_t iRow, int32_t iCol) const
{
    TFPoint p;
    p.x = (double(iCol) * Header.Cellsize100 + Header.EastingMin100) / 100;
    p.y = (double(Header.NorthingMax100) - double(iRow) * Header.Cellsize100) / 100;
    return p;
}

TPoint TDem::GetZelkCoordFromCell(int32_t iRow, int32_t iCol) const
{
    const TFPoint p = GetRealWorldCoordFromCell(iRow, iCol);
    const TScaleAndCooSystem* cs = ScaleOf(Kmd);
    // Without a scale the result is the origin, which a caller cannot tell from a real point
    // there.
    return cs ? RealWorld2Zelk(*cs, p.x, p.y) : TPoint{0, 0};
}

// Gives the nearest node, which may lie outside the grid: test it with CheckCellRange before use.
// Without a scale or a cell size the row and column keep what the caller put in them.
void TDem::GetCenterCellFromZelkCoord(const TPoint& pt, int32_t& iRow, int32_t& iCol) const
{
    const TScaleAndCooSystem* cs = ScaleOf(Kmd);
    if (!cs || Header.Cellsize100 == 0)
        return;
    const TFPoint p = Zelk2RealWorld(*cs, pt);
    // Rows grow southward, so the northing is subtracted from the north edge. A point 14.9 m south
    // of it at cell size 1000 gives 1.49, hence row 1.
    iRow = Round32((Header.NorthingMax100 - 100 * p.y) / Header.Cellsize100);
    iCol = Round32((100 * p.x - Header.EastingMin100) / Header.Cellsize100);
}

void TDem::GetCellRangeFromZelkRect(const LRect& rc, int32_t& iRowMin, int32_t& iRowMax, int32_t& iColMin,
                                    int32_t& iColMax) const
{
    const TScaleAndCooSystem* cs = ScaleOf(Kmd);
    const double c = Header.Cellsize100;
    // The four results stay as the caller set them, so they should hold an empty range before the
    // call.
    if (!cs || c == 0) {
        SilentErrorLog(QStringLiteral("GetCellRangeFromZelkRect"));
        return;
    }
    // The first corner is the north-west one and gives the lowest row and column, the second the
    // south-east one and gives the highest.
    const TFPoint t = Zelk2RealWorld(*cs, TPoint{rc.x1, rc.y2});
    const TFPoint b = Zelk2RealWorld(*cs, TPoint{rc.x2, rc.y1});
    // Converting a double beyond the range of the integer is undefined, so the value is clamped
    // before the cast.
    const auto clampInt = [](double v) { return int32_t(std::clamp(v, -2e9, 2e9)); };
    // Lower ends round down and upper ends up, so the nodes around the rectangle are included: 3.2
    // to 7.1 gives 3 to 8. A rectangle well off the grid ends with a minimum above its maximum,
    // which a loop takes as empty.
    iRowMin = std::max(0, clampInt(std::floor((Header.NorthingMax100 - 100 * t.y) / c)));
    iColMin = std::max(0, clampInt(std::floor((100 * t.x - Header.EastingMin100) / c)));
    iRowMax = std::min(Header.NorthingCount - 1, clampInt(std::ceil((Header.NorthingMax100 - 100 * b.y) / c)));
    iColMax = std::min(Header.EastingCount - 1, clampInt(std::ceil((100 * b.x - Header.EastingMin100) / c)));
}

LRect TDem::GetDemExtent() const
{
    LRect r;
    const TScaleAndCooSystem* cs = ScaleOf(Kmd);
    // Without a loaded model or a scale the caller gets the rectangle in its default state.
    if (!Loaded || !cs)
        return r;
    // A model off the map gives an extent on its edge, not a report per paint.
    const TPoint a = RealWorld2ZelkClamped(*cs, Header.EastingMin100 / 100.0, Header.NorthingMin100 / 100.0);
    const TPoint b = RealWorld2ZelkClamped(*cs, Header.EastingMax100 / 100.0, Header.NorthingMax100 / 100.0);
    r.x1 = a.x;
    r.y1 = a.y;
    r.x2 = b.x;
    r.y2 = b.y;
    return r;
}

// The corners go south-west, south-east, north-east, north-west. GetFramePoints and the border
// tests rely on this order.
void TDem::GetExtentAsPoints(TPoint& pt1, TPoint& pt2, TPoint& pt3, TPoint& pt4) const
{
    const TScaleAndCooSystem* cs = ScaleOf(Kmd);
    if (!cs) {
        InternalErrorMessage(QStringLiteral("Dem.GetExtentAsPoints"));
        return;
    }
    const double w = Header.EastingMin100 / 100.0, e = Header.EastingMax100 / 100.0;
    const double s = Header.NorthingMin100 / 100.0, n = Header.NorthingMax100 / 100.0;
    pt1 = RealWorld2ZelkClamped(*cs, w, s);
    pt2 = RealWorld2ZelkClamped(*cs, e, s);
    pt3 = RealWorld2ZelkClamped(*cs, e, n);
    pt4 = RealWorld2ZelkClamped(*cs, w, n);
}

// Starts and ends at the north-west corner, so the five points draw a closed line. MarkFrame
// counts on exactly five.
std::vector<TPoint> TDem::GetFramePoints() const
{
    TPoint sw, se, ne, nw;
    GetExtentAsPoints(sw, se, ne, nw);
    return {nw, ne, se, sw, nw};
}

// The corner with the smallest sum of distances to both points wins; on a tie the earlier one in
// the order of GetExtentAsPoints stays.
TPoint TDem::GetClosestCornerAsPoint(const TPoint& p, const TPoint& q) const
{
    TPoint c[4];
    GetExtentAsPoints(c[0], c[1], c[2], c[3]);
    int best = 0;
    int64_t bestSum = std::numeric_limits<int64_t>::max();
    for (int k = 0; k < 4; ++k) {
        // Two 32-bit distances could overflow when added, so the sum is taken in 64 bits.
        const int64_t s = int64_t(Calc::GetPoint2PointDistance(p, c[k])) + Calc::GetPoint2PointDistance(q, c[k]);
        if (s < bestSum) {
            bestSum = s;
            best = k;
        }
    }
    return c[best];
}

namespace {

// Borders south, east, north, west, each as the bit of the border a point lies on.
int Borders(const TDem& dem, const TPoint& p)
{
    // Side k runs from corner k to the next, giving 1 for south, 2 for east, 4 for north and 8 for
    // west. A corner lies on two sides: the south-east one gives 3. A point off the border gives 0
    // and fails the three tests below.
    TPoint c[4];
    dem.GetExtentAsPoints(c[0], c[1], c[2], c[3]);
    int bits = 0;
    for (int k = 0; k < 4; ++k)
        if (Calc::GetPoint2LineDistanceAndCrossPt(p, c[k], c[(k + 1) % 4]) == 0)
            bits |= 1 << k;
    return bits;
}

}

bool TDem::ArePointsOnSameBorder(const TPoint& p, const TPoint& q) const
{
    // One shared bit is enough, so a corner matches points on either of its two sides.
    return (Borders(*this, p) & Borders(*this, q)) != 0;
}

bool TDem::ArePointsOnNeighborBorder(const TPoint& p, const TPoint& q) const
{
    const int a = Borders(*this, p), b = Borders(*this, q);
    // The neighbours of side k are the next and the one before, counted round the four: south, 0,
    // has east, 1, and west, 3. Adding 3 steps back without going negative.
    for (int k = 0; k < 4; ++k)
        if ((a & (1 << k)) && (b & ((1 << ((k + 1) % 4)) | (1 << ((k + 3) % 4)))))
            return true;
    return false;
}

bool TDem::ArePointsOnOppositeBorder(const TPoint& p, const TPoint& q) const
{
    const int a = Borders(*this, p), b = Borders(*this, q);
    // The opposite side is two steps on: south, 0, faces north, 2, and east, 1, faces west, 3.
    for (int k = 0; k < 4; ++k)
        if ((a & (1 << k)) && (b & (1 << ((k + 2) % 4))))
            return true;
    return false;
}

// ---- Loading and saving -----------------------------------------------------

void TDem::StoreLoadedField(bool loaded)
{
    // The string is changed for any model, but saved to the map only for the map's own one.
    // Another model with the same owner would otherwise overwrite the map's settings with its
    // state.
    SetBoolField(ParameterString, QLatin1Char('l'), loaded);
    if (Kmd && Kmd->Dem.get() == this)
        Kmd->SavePStringType(ParameterString, 1045);
}

// Looks beside the map file first, then asks, then opens the dialog. The name changes only when
// the result is true. The chosen name is not tested here; LoadKmdDem does that with
// FileExistsOrSay.
bool FindMovedFile(QString& file, const QString& mapFile, const std::function<bool()>& askToSearch,
                   const TOpenFileDialog& openDialog, const QString& title, const QString& filter)
{
    if (!mapFile.isEmpty()) {
        const QString beside = QFileInfo(mapFile).absoluteDir().filePath(QFileInfo(file).fileName());
        if (QFileInfo::exists(beside)) {
            file = beside;
            return true;
        }
    }
    if (!askToSearch())
        return false;
    // Without a dialog the choice counts as cancelled.
    const QString chosen = openDialog ? openDialog(title, filter, file) : QString();
    if (chosen.isEmpty())
        return false;
    file = chosen;
    return true;
}

bool FileExistsOrSay(const QString& file, int help)
{
    if (QFileInfo::exists(file))
        return true;
    ErrorMessage(file + QStringLiteral("\r\n") + s_FileNotFound, QString(), help, false);
    return false;
}

// The common end of a successful load. A model without an owner is only marked as loaded: it has
// no settings to store and no map to place.
void TDem::NoteLoaded(bool storeFileName, bool isVisible)
{
    Loaded = true;
    if (!Kmd)
        return;
    // The name goes in with the loaded field, so that the next opening of the map finds both.
    if (storeFileName)
        SetFirstField(ParameterString, Filename);
    StoreLoadedField(true);
    if (isVisible && Kmd->ScaleCs) {
        // A map without a place, or far off the model, is offered the
        // model's place; judged without a report: a model far off the map
        // is the reason to place it, not a fault.
        DemGeoReference::OfferModelPlace(
            *Kmd->ScaleCs,
            {Header.EastingMin100, Header.NorthingMax100, Header.EastingMax100, Header.NorthingMin100},
            Kmd->ObjectCount() > 0);
    }
    if (IsShowingFrame)
        RedrawScreen();
}

namespace {

// What a user is told of a refused file: the file and what is wrong with it.
QString RefusedFileText(const QString& fault, const QString& fileName) { return DemFile::RefusalText(fault, fileName); }

}

// Tells a quiet reopen whether the model in memory can stay. The settings must still call it
// loaded and name the same file. A grid read into allocated memory instead of mapped answers false
// and is loaded again.
bool TDem::HoldsModelItsSettingsName() const
{
    // Only the file's own bytes count: a grid changed in memory is not the model the settings name.
    return Loaded && GridMatchesHeader() && !Filename.isEmpty() && !ParameterString.isEmpty() &&
           GetBoolField(ParameterString, QLatin1Char('l'), false) && GetFirstField(ParameterString) == Filename &&
           Heights.IsMapped() && Platform::MappedPagesUnwritten(Heights.data(), Heights.size() * sizeof(uint32_t));
}

// Chooses the source by the file name: a model file, the other format through LoadCsDem, or the
// embedded block when there is no name. Loaded tells the outcome, as nothing is returned. With
// isVisible false no progress is shown and no abort is polled.
void TDem::LoadKmdDem(bool isLoadFromParameterStrings, bool isVisible)
{
    // The old model goes first, so two grids are not held at once and a failed load leaves none.
    Reset();
    bool progressShown = false;
    // The settings learn of the failure too, so the next opening of the map does not try the same
    // file again.
    const auto notLoaded = [this] {
        Loaded = false;
        StoreLoadedField(false);
    };
    try {
        if (isLoadFromParameterStrings) {
            if (ParameterString.isEmpty())
                return;
            // The name and the frame flag are taken before the loaded field is tested, so a map
            // whose model was closed still knows its file.
            Filename = GetFirstField(ParameterString);
            IsShowingFrame = GetBoolField(ParameterString, QLatin1Char('f'), true);
            if (!GetBoolField(ParameterString, QLatin1Char('l'), false))
                return;
        }
        // Case-sensitive, as the names are written.
        const bool isDem = Filename.endsWith(QLatin1String(".kmdDem"));
        const bool isCsDem = Filename.endsWith(QLatin1String(".kmdCsDem"));
        // An embedded model has no file name; the block is read instead.
        if (Filename.isEmpty() && (IsEmbeddedDem() || IsBackgroundMapEmbeddedDem)) {
            LoadCsDem(true, isVisible);
            return;
        }
        if (!isDem && !isCsDem) {
            notLoaded();
            return;
        }
        // The search starts in the map's folder and so needs an owner. Without one, a missing file
        // goes on to the reader and comes back as a failed read.
        if (!QFileInfo::exists(Filename) && Kmd) {
            const bool found = FindMovedFile(
                Filename, Kmd->FileName,
                [this] { return DemHooks().AskYesNo && DemHooks().AskYesNo(MergeMessageParts(s_DemSearch, Filename)); },
                DemHooks().OpenFileDialog, s_OpenDem, s_DemFiles + QStringLiteral(" (*.kmdDem)"));
            if (!found) {
                notLoaded();
                return;
            }
            // The dialog may return a name that does not exist, so the result is tested once more
            // before reading.
            if (!FileExistsOrSay(Filename, 1307))
                return;
        }
        if (isCsDem) {
            LoadCsDem(false, isVisible);
            return;
        }
        if (isVisible) {
            LongWork::ShowProgressOnStatusBar(s_LoadingDem, QString(), 0, 1, true);
            progressShown = true;
        }
        // An abort left over from earlier work would stop the read at its first block.
        UserAbort = false;
        const QString fault = DemFile::Read(
            Filename, Header, Heights,
            [] {
                return UserAbort.load();
            },
            [this, isVisible](int32_t row) {
                // TestAbort polls the keyboard, and the function above then sees the flag at the
                // next block.
                if (isVisible) {
                    LongWork::Progress(row, Header.NorthingCount);
                    LongWork::TestAbort();
                }
            });
        if (!fault.isEmpty()) {
            // A refused file is shown; an abort or a failed read is only logged.
            SilentErrorLog(fault + QStringLiteral("\r\n") + Filename);
            if (fault != QLatin1String(DemFile::Aborted) && fault != QLatin1String(DemFile::ReadFailed))
                ErrorMessage(RefusedFileText(fault, Filename), QString(), 0, false);   // the file's fault, not the program's
            notLoaded();
        } else {
            NoteLoaded(true, isVisible);
        }
    } catch (const std::exception& e) {
        notLoaded();
        SilentErrorMessage(QStringLiteral("Dem.LoadKmdDem\r\n") + QString::fromUtf8(e.what()), QString(), -999);
    }
    // Reached after success, refusal and a caught exception alike. The early returns above lie
    // before the progress is shown, so none of them leaves it standing.
    if (progressShown) {
        LongWork::CloseProgress();
        LongWork::ClearHintOnStatusBar();
    }
}

// The grid comes from dem, while this model is the one that may load the written file afterwards;
// they may be different objects. A given file name skips the dialog.
bool TDem::SaveKmdDem(TDem& dem, bool loadDem, const QString& demFileName)
{
    Loaded = false;
    try {
        if (!demFileName.isEmpty()) {
            dem.Filename = demFileName;
        } else {
            const QString chosen =
                DemHooks().SaveFileDialog
                    ? DemHooks().SaveFileDialog(s_SaveDem, s_DemFiles + QStringLiteral(" (*.kmdDem)"), dem.Filename)
                    : QString();
            if (chosen.isEmpty())
                return false;
            dem.Filename = chosen;
        }
        // Write marks its own copy of the header, so the model in memory is brought to the same
        // version here.
        dem.Header.SetMark();
        dem.Header.Version = DemFileVersion;
        dem.Header.Subversion = 0;
        const QString fault = DemFile::Write(dem.Filename, dem.Header, dem.Heights);
        if (!fault.isEmpty()) {
            DemFile::ReportNotWritten(dem.Filename, fault, QStringLiteral("Dem.SaveKmdDem"));
            return false;
        }
        if (loadDem) {
            // Read back from the file just written, so the name, the settings and the frame are
            // handled as for an opened model.
            Filename = dem.Filename;
            LoadKmdDem(false, true);
        }
        // Tells that the file was written; whether the load succeeded is seen from Loaded.
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.SaveKmdDem"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Changes the cell size and keeps the extent. Heights are taken over as they are, without
// interpolation. A size out of range, the present size or a grid not matching its header leaves
// the model as it is.
void TDem::Resample(int32_t newCellsize100)
{
    if (newCellsize100 == Header.Cellsize100 || newCellsize100 <= 0 || newCellsize100 > 65535 || !GridMatchesHeader())
        return;
    try {
        TDemHeader h = Header;
        h.UpdateCellsizeAndRowColCount(newCellsize100);
        // The extent of a damaged header need not match its counts: the new
        // grid may not outgrow what the old one covers.
        const auto fits = [](int32_t count, int32_t oldCount, double ratio) {
            // Two nodes of slack cover rounding. Going from cell size 1000 to 500 with 101
            // columns, the ratio is 2 and up to 204 columns pass; a matching extent gives 201.
            return count > 0 && count <= oldCount * ratio + 2;
        };
        const double ratio = double(Header.Cellsize100) / newCellsize100;
        if (!fits(h.EastingCount, Header.EastingCount, ratio) || !fits(h.NorthingCount, Header.NorthingCount, ratio)) {
            SilentErrorLog(QStringLiteral("Dem.Resample: the extent does not match the grid"));
            return;
        }
        // Filled with zero, which means no height, so nodes beyond the old grid need no further
        // step.
        TDemHeights heights(size_t(h.EastingCount) * size_t(h.NorthingCount), 0u);
        // Node (r, c) of the new grid takes the old node at or north-west of
        // its point: the lookup of GetHeightRealWorld100, in whole centimetres.
        const int64_t c0 = Header.Cellsize100, c1 = newCellsize100;
        const int32_t oldRows = Header.NorthingCount, oldColumns = Header.EastingCount;
        // The column lookup is the same for each row and is worked out once. From cell size 1000
        // to 300, new column 4 lies at 1200 and takes old column 1. Columns past the old grid get
        // -1 and are skipped.
        std::vector<int32_t> columnOf(size_t(h.EastingCount));
        for (int32_t c = 0; c < h.EastingCount; ++c) {
            const int64_t oc = (int64_t(c) * c1) / c0;
            columnOf[size_t(c)] = oc < oldColumns ? int32_t(oc) : -1;
        }
        for (int32_t r = 0; r < h.NorthingCount; ++r) {
            const int64_t orow = (int64_t(r) * c1) / c0;
            // Rows south of the old grid keep their zeros.
            if (orow >= oldRows)
                continue;
            const uint32_t* from = Heights.data() + size_t(orow) * size_t(oldColumns);
            uint32_t* to = heights.data() + size_t(r) * size_t(h.EastingCount);
            for (int32_t c = 0; c < h.EastingCount; ++c)
                if (columnOf[size_t(c)] >= 0)
                    to[c] = from[columnOf[size_t(c)]];
        }
        // Exchanged only when the new grid is complete: an exception before this, such as for lack
        // of memory, leaves the old model whole.
        Header = h;
        Heights = std::move(heights);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Dem.Resample\r\n") + QString::fromUtf8(e.what()));
    }
}

// Moves the model onto a raster of tiles of the given size, without changing the cell size. The
// counts include the nodes on both edges, so fewer than two in either direction give no extent.
void TDem::Resize(int32_t maxEastingCount, int32_t maxNorthingCount)
{
    if (maxEastingCount == Header.EastingCount && maxNorthingCount == Header.NorthingCount)
        return;
    try {
        if (maxEastingCount < 2 || maxNorthingCount < 2 || !GridMatchesHeader())
            return;
        const double c = Header.Cellsize100;
        // The tile's extent in whole metres: 1001 columns at cell size 100 span 1000 m. An extent
        // rounding to zero would divide by zero below.
        const int64_t w = Calc::RoundEven((maxEastingCount - 1) * c / 100);
        const int64_t hgt = Calc::RoundEven((maxNorthingCount - 1) * c / 100);
        if (w <= 0 || hgt <= 0)
            return;
        // The north edge goes up to the next multiple of the tile height and the west edge down to
        // one of the width. With 1000 m tiles, a north edge of 5234 m becomes 6000 m and a west
        // edge of 2340 m becomes 2000 m.
        const int64_t n = int64_t(std::ceil(double(Header.NorthingMax100 / 100) / double(hgt))) * hgt * 100;
        const int64_t e = int64_t(std::floor(double(Header.EastingMin100 / 100) / double(w))) * w * 100;
        // Tested in 64 bits before the edges are narrowed to the header's 32-bit fields below.
        if (n - 100 * hgt < INT32_MIN || n > INT32_MAX || e < INT32_MIN || e + 100 * w > INT32_MAX)
            return;
        // The shift of the old grid in nodes. With the edges above and cell size 100, it moves
        // down by 766 rows and right by 340 columns.
        const int64_t dr = Calc::RoundEven(double(n - Header.NorthingMax100) / c);
        const int64_t dc = Calc::RoundEven(double(Header.EastingMin100 - e) / c);
        TDemHeights heights(size_t(maxEastingCount) * size_t(maxNorthingCount), 0u);
        for (int32_t r = 0; r < Header.NorthingCount; ++r) {
            const int64_t nr = r + dr;
            // Old nodes outside the tile are dropped; tile nodes without an old one keep zero, no
            // height.
            if (nr < 0 || nr >= maxNorthingCount)
                continue;
            for (int32_t col = 0; col < Header.EastingCount; ++col) {
                const int64_t nc = col + dc;
                if (nc >= 0 && nc < maxEastingCount)
                    heights[size_t(nr) * size_t(maxEastingCount) + size_t(nc)] = At(r, col);
            }
        }
        // The grid is replaced before the header because At, used in the loop above, needs the old
        // pair; from here on both must change together.
        Heights = std::move(heights);
        Header.NorthingMax100 = int32_t(n);
        Header.NorthingMin100 = int32_t(n - 100 * hgt);
        Header.EastingMin100 = int32_t(e);
        Header.EastingMax100 = int32_t(e + 100 * w);
        Header.EastingCount = maxEastingCount;
        Header.NorthingCount = maxNorthingCount;
    } catch (const std::exception& ex) {
        SilentErrorMessage(QStringLiteral("TDem.Resize\r\n") + QString::fromUtf8(ex.what()), QString(), -999);
    }
}

// ---- Menu commands ----------------------------------------------------------

void TDem::CommandOpen(const QString& title)
{
    if (!Kmd)
        return;
    const QString chosen =
        DemHooks().OpenFileDialog
            ? DemHooks().OpenFileDialog(s_OpenDem + QLatin1Char(' ') + title,
                                        s_DemFiles + QStringLiteral(" (*.kmdDem;*") + QStringLiteral(".kmdCsDem") +
                                            QLatin1Char(')'),
                                        Filename)
            : QString();
    if (chosen.isEmpty())
        return;
    Filename = chosen;
    // A file chosen by the user replaces the model linked from a background map. The link's flag
    // and name are cleared before the close, and the new file name survives because CommandClose
    // does not touch it.
    if (IsBackgroundMapLinkedDem) {
        IsBackgroundMapLinkedDem = false;
        BackgroundMapLinkedDemFilename.clear();
        CommandClose();
    }
    LoadKmdDem(false, true);
}

// Frees the grid but leaves the header and the file name, so the header's counts alone do not
// prove that heights exist. The settings record the close, and the next opening of the map then
// does not load the model.
void TDem::CommandClose()
{
    if (!Kmd || !Loaded)
        return;
    Heights.clear();
    Heights.shrink_to_fit();
    Loaded = false;
    StoreLoadedField(false);
    if (IsShowingFrame)
        RedrawScreen();
}

// The flag is kept in the settings string even when no model is loaded, and LoadKmdDem reads it
// back from there.
void TDem::ToggleShowFrame()
{
    IsShowingFrame = !IsShowingFrame;
    SetBoolField(ParameterString, QLatin1Char('f'), IsShowingFrame);
    if (Kmd && Kmd->Dem.get() == this)
        Kmd->SavePStringType(ParameterString, 1045);
    RedrawScreen();
}

void TDem::MarkFrame(Platform::TDeviceContext& dc) const
{
    if (!Loaded || !IsShowingFrame)
        return;
    try {
        dc.SetPen(qRgb(225, 0, 0), 5, Platform::TPenShape::Round);
        dc.SetPenStyle(1);
        // The points are asked anew at each drawing, so the frame follows a change of the map's
        // scale or place.
        const std::vector<TPoint> frame = GetFramePoints();
        QPoint pixels[5];
        for (size_t k = 0; k < 5; ++k)
            pixels[k] = Zelk2ScreenPoint(frame[k]);
        dc.Polyline(pixels, 5);
        // The device context outlives this call, so the frame's pen and style must not stay set
        // for what is drawn next.
        dc.SetPenStyle(0);
        dc.SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.MarkFrame"), QString::fromUtf8(e.what()));
    }
}

// ---- Tile index and dialog services -----------------------------------------

namespace Dem {

// Reads the header and not the grid, so a folder of large tiles is indexed quickly. The name is
// cleared first and set last: an empty name marks an entry that failed.
bool CreateKmdDemIndex(const QString& fileName, TKmdDemIndex& index)
{
    index.Filename.clear();
    QFile file(fileName);
    TDemHeader h;
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(&h), qint64(HeaderSize)) != qint64(HeaderSize)) {
        SilentErrorMessage(QStringLiteral("Dem.CreateKmdDemIndex\r\nFile: ") + fileName, QString(), -999);
        return false;
    }
    if (!h.HasMark()) {
        SilentErrorMessage(QStringLiteral("Dem.CreateKmdDemIndex: Invalid mark: \r\n") + fileName, QString(), -999);
        return false;
    }
    // The header is taken as it stands, without the conversion CheckHeader makes for version 10,
    // so just the current version is accepted.
    if (h.Version != DemFileVersion) {
        SilentErrorMessage(QStringLiteral("Dem.CreateKmdDemIndex: Invalid version: \r\n") + fileName, QString(), -999);
        return false;
    }
    index.Header = h;
    index.Filename = fileName;
    return true;
}

// Files that cannot be indexed are left out, so the list may be shorter than the names given and
// positions in the two need not agree. One usable file is enough for true.
bool CreateKmdDemIndexList(const QStringList& files, TKmdDemIndexArray& list)
{
    list.clear();
    for (const QString& f : files) {
        TKmdDemIndex index;
        if (CreateKmdDemIndex(f, index))
            list.push_back(index);
    }
    return !list.empty();
}

bool CheckDemPathes(const QString& a, const QString& b)
{
    if (QFileInfo::exists(a) && QFileInfo::exists(b))
        return true;
    ErrorMessage(s_CalculateDemDifference + QStringLiteral(": "), s_UpperDemOrLowerDemDoesNotExist, 1311, false);
    return false;
}

// The dialog starts in the folder of the open map, or at the given name when the map has none. The
// list is replaced only when something was chosen.
bool LoadMultipleDemFilesToList(QStringList& files, const QString& fileName)
{
    if (!DemHooks().OpenFilesDialog)
        return false;
    QString folder;
    if (MapIsOpen && CurrentKmd && !CurrentKmd->FileName.isEmpty())
        folder = QFileInfo(CurrentKmd->FileName).absolutePath();
    const QString start = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    const QStringList chosen =
        DemHooks().OpenFilesDialog(s_LoadDemFiles, s_DemFiles + QStringLiteral(" (*.kmdDem)"), start);
    if (chosen.isEmpty())
        return false;
    files = chosen;
    return true;
}

// Checks that the extent agrees exactly with the counts: 101 columns at cell size 1000 must span
// 100000. The differences are taken in 64 bits, so extreme edges cannot wrap into a match.
bool TileHeaderIsSound(const TDemHeader& h)
{
    const int64_t c = h.Cellsize100;
    return c > 0 && h.EastingCount > 0 && h.NorthingCount > 0 &&
           int64_t(h.EastingMax100) - h.EastingMin100 == int64_t(h.EastingCount - 1) * c &&
           int64_t(h.NorthingMax100) - h.NorthingMin100 == int64_t(h.NorthingCount - 1) * c;
}

QStringList TileFiles(const QString& folder)
{
    QStringList files;
    // An empty name would make QDir look in the current folder.
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    // Sorted by name, so the same folder gives the same order each time. The ending is matched by
    // case, as in LoadKmdDem.
    for (const QFileInfo& f :
         dir.entryInfoList({QStringLiteral("*.kmdDem")}, QDir::Files | QDir::CaseSensitive, QDir::Name))
        files << f.absoluteFilePath();
    return files;
}

QString FolderWithSeparator(const QString& folder)
{
    // An empty folder stays empty, as a separator alone would mean the root. Both kinds of
    // separator count as present.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

namespace {
// The position of a letter is the index into Dtm, and for the capitals below into Dsm. Loading and
// saving share the strings, so another order would give stored settings another meaning. The
// letters r, R and c are taken by other fields.
constexpr char DtmCodes[] = "uglmhbpwvo";
constexpr char DsmCodes[] = "UGLMHBPWVO";
}

TImportLasSettings LoadDataFromImportLasParameterStrings(const QString& ps)
{
    TImportLasSettings s;
    for (int k = 0; k < 10; ++k) {
        // A field missing from the string gets the default: for Dtm the second entry alone is on,
        // for Dsm all ten are.
        s.Dtm[k] = GetBoolField(ps, QLatin1Char(DtmCodes[k]), k == 1);
        s.Dsm[k] = GetBoolField(ps, QLatin1Char(DsmCodes[k]), true);
    }
    s.DtmReturn = GetIntField(ps, QLatin1Char('r'), 1);
    s.DsmReturn = GetIntField(ps, QLatin1Char('R'), 0);
    s.CreateVegetationBaseMap = GetBoolField(ps, QLatin1Char('c'), true);
    return s;
}

void SaveDataToImportLasParameterStrings(TKmd* kmd, const TImportLasSettings& s)
{
    if (!kmd || !kmd->Dem)
        return;
    // The map's own string is edited in place and then saved under 1071, the number InstallDemPart
    // registers for it.
    QString& ps = kmd->Dem->ImportLasPs;
    for (int k = 0; k < 10; ++k) {
        SetBoolField(ps, QLatin1Char(DtmCodes[k]), s.Dtm[k]);
        SetBoolField(ps, QLatin1Char(DsmCodes[k]), s.Dsm[k]);
    }
    SetIntField(ps, QLatin1Char('r'), s.DtmReturn);
    SetIntField(ps, QLatin1Char('R'), s.DsmReturn);
    SetBoolField(ps, QLatin1Char('c'), s.CreateVegetationBaseMap);
    kmd->SavePStringType(ps, 1071);
}

}

// Defined where TDem is a complete type; deleting it elsewhere through a mere declaration would be
// undefined and could leave the grid's memory behind.
void TKmdPartDelete::operator()(TDem* part) const { delete part; }

// What else the core asks of this part, installed with it.
void InstallDemFileHooks();
void InstallDemHooks();

// Ties this part to the core: how a map makes and opens its model, where its settings strings
// live, and the hooks. It must run before the first map is created, or that map has no model.
void InstallDemPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Dem = std::make_unique<TDem>(&kmd); };
    // The DEM its settings name comes back with the map. A quiet reopen of
    // the same document (an optimise reloads it) finds that model loaded
    // already: it stays as it is instead of being read once more.
    r.Opened = [](TKmd& kmd, bool Quiet) {
        if (!kmd.Dem)
            return;
        // The frame flag is read again even when the model stays, as the settings may have changed
        // it.
        if (Quiet && kmd.Dem->HoldsModelItsSettingsName()) {
            kmd.Dem->IsShowingFrame = GetBoolField(kmd.Dem->ParameterString, QLatin1Char('f'), true);
            return;
        }
        // A quiet reopen also loads without progress or the offer to place the map.
        kmd.Dem->LoadKmdDem(true, !Quiet);
    };
    KmdParts::Install(KmdParts::pDem, r);
    // These functions use the model without a test, so Create must have run for the map before its
    // settings are read or saved. The numbers identify the strings in the map file and must match
    // those used when saving, such as 1045 in StoreLoadedField.
    TKmd::RegisterSingleStringOwner(1045, [](TKmd& k) { return &k.Dem->ParameterString; });
    TKmd::RegisterSingleStringOwner(1064, [](TKmd& k) { return &k.Dem->SlopePs; });
    TKmd::RegisterSingleStringOwner(1065, [](TKmd& k) { return &k.Dem->ProfilePs; });
    TKmd::RegisterSingleStringOwner(1066, [](TKmd& k) { return &k.Dem->HillshadingPs; });
    TKmd::RegisterSingleStringOwner(1067, [](TKmd& k) { return &k.Dem->HypsometricMapPs; });
    TKmd::RegisterSingleStringOwner(1068, [](TKmd& k) { return &k.Dem->ClassifyVegetationPs; });
    TKmd::RegisterSingleStringOwner(1071, [](TKmd& k) { return &k.Dem->ImportLasPs; });
    TKmd::RegisterSingleStringOwner(1083, [](TKmd& k) { return &k.Dem->CreateContourLinesPs; });
    TKmd::RegisterSingleStringOwner(1086, [](TKmd& k) { return &k.Dem->ExtractFeaturesPs; });
    TKmd::RegisterStringListOwner(30, [](TKmd& k) { return &k.Dem->VegetationClassList; });
    InstallDemFileHooks();
    InstallDemHooks();
}

void InstallDemFileHooks()
{
    // False when the map has no model part; otherwise the result of fetching the embedded block.
    KmdFileParts::EmbeddedDemStreamHook = [](TKmd& kmd, QByteArray& stream) {
        return kmd.Dem && kmd.Dem->GetStreamFromEmbeddedDem(kmd, stream);
    };
}

void InstallDemHooks()
{
    // The core gets a model only while its heights are in memory, and null otherwise, so it need
    // not test Loaded itself.
    KmdElevation::LoadedModelHook = [](const TKmd& kmd) -> const TDem* {
        return kmd.Dem && kmd.Dem->Loaded ? kmd.Dem.get() : nullptr;
    };
    KmdElevation::SegmentWithinHeightHook = [](const TDem& dem, const TPoint& a, const TPoint& b, uint32_t height,
                                               uint32_t threshold) {
        return dem.IsMinMaxHeightAlongSegmentWithinThreshold(a, b, height, threshold);
    };
    KmdElevation::IsEmbeddedHook = [](const TKmd& kmd) { return kmd.Dem && kmd.Dem->IsEmbeddedDem(); };
    // A map without a model part answers with an empty string.
    KmdElevation::ParameterStringHook = [](const TKmd& kmd) { return kmd.Dem ? kmd.Dem->ParameterString : QString(); };
}
