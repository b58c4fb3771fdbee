// WorkFile.cpp — the work file of a document: exclusive creation, reads
// through a window, the copy of the map file.
#include "document/WorkFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

// Far more held than one read window: out with it.
constexpr size_t HeldLimit = 16u << 20;
// A run of appends this long goes out at once: written while its bytes are
// still in the cache it costs a fraction of a run written from cold memory
// (1 MB runs wrote 262 MB in 0.24 s here, 16 MB runs took 0.9 to 7.8 s).
constexpr size_t RunLimit = 1u << 20;
// Held runs written as one leave in pieces of this size, each assembled in a
// buffer that fits the core's cache.
constexpr size_t JoinPiece = 256u << 10;
// The storage of a run written out, for the next run of this thread.
thread_local std::vector<char> Spare;

// The bytes at pos in the shared mapping when it holds them and no held
// write touches them: the mapping is true to the file, so they are as
// written, and a pass over the objects copies no window full of them.
const char* Unheld(const char* mapped, uint32_t mappedLen, const TWorkFile::THeldMap& held,
                   uint32_t pos, uint32_t count)
{
    if (!mapped || count == 0 || uint64_t(pos) + count > mappedLen)
        return nullptr;
    const auto after = held.upper_bound(pos + (count - 1));
    if (after != held.begin()) {
        const auto& [start, bytes] = *std::prev(after);
        if (uint64_t(start) + bytes.size() > pos)
            return nullptr;
    }
    return mapped + pos;
}

// Whether a held write overlaps [pos, pos + count).
bool TouchesHeld(const TWorkFile::THeldMap& held, uint32_t pos, uint32_t count)
{
    const auto after = held.lower_bound(uint32_t(std::min<uint64_t>(uint64_t(pos) + count, 0xFFFFFFFFull)));
    if (after == held.begin())
        return false;
    const auto& [start, bytes] = *std::prev(after);
    return uint64_t(start) + bytes.size() > pos;
}

// A write of a batch this large that no held write overlaps is not held.
constexpr uint32_t DirectWriteBytes = 64u << 10;

constexpr uint32_t WindowSize = 1u << 20;
constexpr uint64_t MaxFileSize = 0xFFFFFFFFull;   // positions are 32-bit

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

}

// Asks the kernel to start writing the given ranges of the file to the disk.
// The request returns once the writes are queued, and queueing a few
// thousand scattered blocks waits for the disk's queue: a thread of its own
// lets the batch go on meanwhile. Only a hint: the data are in the file
// already, and the flush that ends the batch waits for whatever is left.
class TWorkFile::TWriteBack {
public:
    explicit TWriteBack(int fd) : Fd(fd), Thread([this] { Run(); }) {}
    ~TWriteBack()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Wake.notify_one();
        Thread.join();
    }
    TWriteBack(const TWriteBack&) = delete;
    TWriteBack& operator=(const TWriteBack&) = delete;

    void Start(uint64_t from, uint64_t to)
    {
        {
            std::lock_guard lock(Mutex);
            Pending.emplace_back(from, to);
        }
        Wake.notify_one();
    }
    // Forgets what is not asked for yet: the flush that follows covers it.
    void Drop()
    {
        std::lock_guard lock(Mutex);
        Pending.clear();
    }

private:
    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Stop || !Pending.empty(); });
            if (Stop)
                return;
            const auto [from, to] = Pending.front();
            Pending.erase(Pending.begin());
            lock.unlock();
            ::sync_file_range(Fd, off_t(from), off_t(to - from), SYNC_FILE_RANGE_WRITE);
            lock.lock();
        }
    }

    const int Fd;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::vector<std::pair<uint64_t, uint64_t>> Pending;
    bool Stop = false;
    std::thread Thread;   // last: starts once the rest is set up
};

TWorkFile::TWorkFile() = default;
TWorkFile::~TWorkFile() { Close(); }

void TWorkFile::StopWriteBack() { WriteBack.reset(); }

void TWorkFile::SetEarlyWriteBack(bool on)
{
    EarlyWriteBack = on;
    if (!on)
        StopWriteBack();
}

bool TWorkFile::CreateExclusive(const QString& fileName)
{
    Close();
    // O_EXCL makes the name ours or fails: no window between a check and the
    // creation. The file class then opens it and holds it exclusively.
    const int fd = ::open(Native(fileName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    try {
        if (!File.fOpen(fileName)) {
            ::unlink(Native(fileName).constData());
            return false;
        }
    } catch (const EFileError&) {
        ::unlink(Native(fileName).constData());
        return false;
    }
    Created = true;
    FileSize = 0;
    Name = fileName;
    return true;
}

bool TWorkFile::OpenLeftOver(const QString& fileName)
{
    Close();
    const Platform::TFileHandle h = Platform::FileOpenReadWrite(fileName);
    if (h == Platform::InvalidFileHandle)
        return false;
    const int64_t size = Platform::FileSize(h);
    if (size < 0 || uint64_t(size) > MaxFileSize) {
        Platform::FileClose(h);
        errno = EFBIG;
        return false;
    }
    File.iFileHandle = h;
    File.FileName = fileName;
    File.IsOpen = true;
    File.ReadOnly = false;
    File.FilePos = 0;
    File.Eof = false;
    File.Buffer.clear();
    Created = true;
    FileSize = uint32_t(size);
    Name = fileName;
    return true;
}

bool TWorkFile::OpenReadOnly(const QString& fileName)
{
    Close();
    try {
        if (!File.fOpenReadOnly(fileName))
            return false;
        const int64_t size = Platform::FileSize(File.iFileHandle);
        if (size < 0 || uint64_t(size) > MaxFileSize) {
            File.fClose();
            return false;
        }
        FileSize = uint32_t(size);
    } catch (const EFileError&) {
        return false;
    }
    Created = false;
    Name = fileName;
    return true;
}

bool TWorkFile::CopyFrom(const QString& sourceName, TCopyFault* fault)
{
    TCopyFault none;
    TCopyFault& why = fault ? *fault : none;
    why = TCopyFault::Target;
    if (!File.IsOpen || File.ReadOnly)
        return false;
    if (!Held.empty() && !WriteHeld())
        return false;
    Unmap();
    why = TCopyFault::Source;
    // Only a regular file is copied: a FIFO or device would block or never end.
    const int src = ::open(Native(sourceName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (src < 0)
        return false;
    struct stat st {};
    if (::fstat(src, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) + FileSize > MaxFileSize) {
        ::close(src);
        return false;
    }
    // The kernel copies without passing the bytes through us, several times
    // faster than a read and write loop for a big map.
    off_t inPos = 0;
    off_t outPos = FileSize;
    uint64_t left = uint64_t(st.st_size);
    bool kernelCopies = true;
    while (left > 0 && kernelCopies) {
        const ssize_t n = ::copy_file_range(src, &inPos, File.iFileHandle, &outPos, size_t(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS)) {
            kernelCopies = false;   // another file system: copied below
        } else if (n < 0) {
            why = errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EROFS ? TCopyFault::Target
                                                                                         : TCopyFault::Source;
            break;
        } else if (n == 0) {
            break;   // the file got shorter while copied
        } else {
            left -= uint64_t(n);
        }
    }
    // Where the kernel cannot, through a buffer; each side's failure is told apart.
    std::vector<char> buffer;
    while (left > 0 && !kernelCopies) {
        buffer.resize(size_t(std::min<uint64_t>(left, 1u << 20)));
        const ssize_t n = ::pread(src, buffer.data(), buffer.size(), inPos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(File.iFileHandle, buffer.data() + done, size_t(n - done), outPos);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                why = TCopyFault::Target;
                ::close(src);
                WindowLen = 0;
                return false;
            }
            done += w;
            outPos += w;
        }
        inPos += n;
        left -= uint64_t(n);
    }
    ::close(src);
    WindowLen = 0;
    if (left != 0)
        return false;
    FileSize = uint32_t(outPos);
    why = TCopyFault::None;
    return true;
}

bool TWorkFile::CopyTo(const QString& dest, const std::function<bool(const QString&)>& finish)
{
    if (!Held.empty() && !WriteHeld())
        return false;
    return File.IsOpen && File.CopyOpenFile(dest, finish);
}

bool TWorkFile::Read(uint32_t pos, void* data, uint32_t count)
{
    if (!Held.empty() && !WriteHeld())
        return false;
    try {
        return File.fSeek(pos) && File.fRead(data, count);
    } catch (const EFileError&) {
        return false;
    }
}

bool TWorkFile::FillWindow(uint32_t pos)
{
    if (!Window)
        Window.reset(new char[WindowSize]);
    const uint32_t len = std::min<uint32_t>(WindowSize, FileSize - pos);
    // Held writes go out while the old window can still give the bytes
    // between them.
    const bool written = Held.empty() || WriteHeld();
    WindowLen = 0;
    if (!written)
        return false;
    if (!Read(pos, Window.get(), len))
        return false;
    WindowPos = pos;
    WindowLen = len;
    return true;
}

bool TWorkFile::ReadAt(uint32_t pos, void* data, uint32_t count)
{
    if (!File.IsOpen || uint64_t(pos) + count > FileSize)
        return false;
    if (count == 0)
        return true;
    if (count > WindowSize / 4)
        return Read(pos, data, count);
    const bool inWindow = pos >= WindowPos && uint64_t(pos) + count <= uint64_t(WindowPos) + WindowLen;
    if (!inWindow) {
        if (const char* p = Unheld(Mapped, MappedLen, Held, pos, count)) {
            std::memcpy(data, p, count);
            return true;
        }
        if (!FillWindow(pos))
            return false;
    }
    std::memcpy(data, Window.get() + (pos - WindowPos), count);
    return true;
}

bool TWorkFile::ReadDirect(uint32_t pos, void* data, uint32_t count)
{
    if (!File.IsOpen || uint64_t(pos) + count > FileSize)
        return false;
    if (!Held.empty() && !WriteHeld())
        return false;
    return ReadShared(pos, data, count);
}

const char* TWorkFile::Peek(uint32_t pos, uint32_t count)
{
    // A pass that reads every object and writes nothing meanwhile copies no
    // window full of them.
    if (Mapped && Held.empty() && uint64_t(pos) + count <= MappedLen && count <= WindowSize / 4 && File.IsOpen)
        return Mapped + pos;
    if (!File.IsOpen || uint64_t(pos) + count > FileSize || count > WindowSize / 4)
        return nullptr;
    const bool inWindow = pos >= WindowPos && uint64_t(pos) + count <= uint64_t(WindowPos) + WindowLen;
    if (!inWindow) {
        if (const char* p = Unheld(Mapped, MappedLen, Held, pos, count))
            return p;
        if (!FillWindow(pos))
            return nullptr;
    }
    return Window.get() + (pos - WindowPos);
}

bool TWorkFile::WriteThrough(uint32_t pos, const void* data, uint32_t count)
{
    try {
        return File.fSeek(pos) && File.fWrite(data, count);
    } catch (const EFileError&) {
        ++WriteFailuresReported;   // the file class has shown its box
        return false;
    }
}

void TWorkFile::Hold(uint32_t pos, const char* data, uint32_t count)
{
    if (count == 0)
        return;
    const uint64_t end = uint64_t(pos) + count;
    // The segments this write overlaps or touches become one with it.
    auto first = Held.upper_bound(pos);
    const auto following = first;
    if (first != Held.begin()) {
        auto before = std::prev(first);
        const uint64_t beforeEnd = before->first + uint64_t(before->second.size());
        // The usual cases: a write over held bytes, or one that carries a run on.
        if (end <= beforeEnd) {
            std::memcpy(before->second.data() + (pos - before->first), data, count);
            return;
        }
        if (pos == beforeEnd && (following == Held.end() || following->first > end)) {
            std::vector<char>& run = before->second;
            run.insert(run.end(), data, data + count);
            HeldBytes += count;
            return;
        }
        if (beforeEnd >= pos)
            first = before;
    }
    auto last = first;
    uint64_t to = end;
    while (last != Held.end() && last->first <= end) {
        to = std::max<uint64_t>(to, last->first + uint64_t(last->second.size()));
        ++last;
    }
    if (first == last) {
        // The storage of a run written out before serves again.
        std::vector<char> run = std::move(Spare);
        run.assign(data, data + count);
        Held.emplace(pos, std::move(run));
        HeldBytes += count;
        return;
    }
    const auto eraseFrom = first;
    const uint32_t base = std::min(pos, first->first);
    std::vector<char> merged;
    if (first->first == base) {
        // The usual case, a write that carries on a run: extend it in place.
        merged = std::move(first->second);
        HeldBytes -= merged.size();
        ++first;
    }
    merged.resize(size_t(to - base));
    for (auto it = first; it != last; ++it) {
        std::memcpy(merged.data() + (it->first - base), it->second.data(), it->second.size());
        HeldBytes -= it->second.size();
    }
    std::memcpy(merged.data() + (pos - base), data, count);
    HeldBytes += merged.size();
    Held.erase(eraseFrom, last);
    Held.emplace(base, std::move(merged));
}

bool TWorkFile::FileBytes(uint32_t pos, char* data, uint32_t count) const
{
    // The window is true to the file with the held bytes in it; elsewhere
    // the file itself is read (the caller lays the held bytes on), and what
    // lies past its end is zeros, as a write past the end would leave it.
    if (pos >= WindowPos && uint64_t(pos) + count <= uint64_t(WindowPos) + WindowLen) {
        std::memcpy(data, Window.get() + (pos - WindowPos), count);
        return true;
    }
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(File.iFileHandle, data + done, count - done, off_t(pos) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += uint32_t(n);
    }
    std::memset(data + done, 0, count - done);
    return true;
}

bool TWorkFile::WriteHeld()
{
    // Held writes a few bytes apart (every tenth object changed, each with
    // its index entry) go out as one write with the bytes between them as
    // the file has them: a system call or two per run instead of per write.
    constexpr uint64_t JoinGap = 4096;
    bool ok = true;
    const uint64_t heldFirst = Held.empty() ? 0 : Held.begin()->first;
    uint64_t heldEnd = 0;
    for (auto it = Held.begin(); ok && it != Held.end();) {
        auto last = std::next(it);
        uint64_t end = it->first + uint64_t(it->second.size());
        while (last != Held.end() && last->first - end <= JoinGap) {
            end = last->first + uint64_t(last->second.size());
            ++last;
        }
        if (last == std::next(it)) {
            ok = WriteThrough(it->first, it->second.data(), uint32_t(it->second.size()));
        } else {
            // The run goes out a piece at a time through one small buffer
            // that stays in the cache: assembling a whole 16 MB run first
            // touched 16 MB of fresh memory at every write-out.
            const uint64_t from = it->first;
            if (!Joined)
                Joined = std::make_unique_for_overwrite<char[]>(JoinPiece);
            // Only the gaps between the held writes come from the file, gaps
            // close together in one read: a run of rewritten records reads
            // little or nothing.
            constexpr uint64_t ReadGap = 65536;
            GapReads.clear();
            uint64_t gapFrom = 0, gapTo = 0;
            for (auto s = it, n = std::next(it); n != last; s = n++) {
                const uint64_t gs = s->first + uint64_t(s->second.size()), ge = n->first;
                if (ge <= gs)
                    continue;
                if (gapTo > gapFrom && gs - gapTo <= ReadGap) {
                    gapTo = ge;
                    continue;
                }
                if (gapTo > gapFrom)
                    GapReads.emplace_back(gapFrom, gapTo);
                gapFrom = gs;
                gapTo = ge;
            }
            if (gapTo > gapFrom)
                GapReads.emplace_back(gapFrom, gapTo);
            size_t read = 0;
            auto seg = it;
            for (uint64_t at = from; ok && at < end; at += JoinPiece) {
                const uint64_t to = std::min<uint64_t>(at + JoinPiece, end);
                char* piece = Joined.get();
                while (read < GapReads.size() && GapReads[read].second <= at)
                    ++read;
                for (size_t r = read; ok && r < GapReads.size() && GapReads[r].first < to; ++r) {
                    const uint64_t a = std::max(GapReads[r].first, at), b = std::min(GapReads[r].second, to);
                    ok = FileBytes(uint32_t(a), piece + (a - at), uint32_t(b - a));
                }
                while (seg != last && seg->first + uint64_t(seg->second.size()) <= at)
                    ++seg;
                for (auto s = seg; ok && s != last && s->first < to; ++s) {
                    const uint64_t a = std::max<uint64_t>(s->first, at);
                    const uint64_t b = std::min<uint64_t>(s->first + uint64_t(s->second.size()), to);
                    std::memcpy(piece + (a - at), s->second.data() + (a - s->first), size_t(b - a));
                }
                ok = ok && WriteThrough(uint32_t(at), piece, uint32_t(to - at));
            }
        }
        heldEnd = end;
        // The largest storage serves the next run; taken while the run's
        // entries are still in the cache.
        for (auto s = it; s != last; ++s)
            if (s->second.capacity() > Spare.capacity() && s->second.capacity() <= 2 * RunLimit)
                Spare = std::move(s->second);
        it = last;
    }
    if (ok && EarlyWriteBack && BatchDepth > 0 && !Held.empty())
        StartWriteBack(heldFirst, heldEnd);
    Held.clear();
    HeldBytes = 0;
    if (!ok)
        HeldFailed = true;
    return ok;
}

void TWorkFile::StartWriteBack(uint64_t from, uint64_t to)
{
    try {
        if (!WriteBack)
            WriteBack = std::make_unique<TWriteBack>(File.iFileHandle);
        WriteBack->Start(from, to);
    } catch (const std::exception&) {
        // No thread to be had: the closing flush does all the waiting.
    }
}

void TWorkFile::BeginBatch() { ++BatchDepth; }

bool TWorkFile::EndBatch()
{
    if (BatchDepth > 0 && --BatchDepth > 0)
        return !HeldFailed;
    WriteHeld();
    const bool ok = !HeldFailed;
    HeldFailed = false;
    return ok;
}

bool TWorkFile::WriteAt(uint32_t pos, const void* data, uint32_t count)
{
    if (!File.IsOpen || File.ReadOnly || uint64_t(pos) + count > MaxFileSize)
        return false;
    if (BatchDepth > 0 && count >= DirectWriteBytes && !TouchesHeld(Held, pos, count)) {
        // A large write over no held bytes goes out as it stands: holding
        // it would only copy it once more (its order against the held
        // writes does not matter, as none overlaps it).
        if (!WriteThrough(pos, data, count)) {
            HeldFailed = true;
            return false;
        }
        if (EarlyWriteBack)
            StartWriteBack(pos, uint64_t(pos) + count);
    } else if (BatchDepth > 0) {
        Hold(pos, static_cast<const char*>(data), count);
        const auto next = Held.upper_bound(pos);
        const bool longRun = next != Held.begin() && std::prev(next)->second.size() >= RunLimit;
        if ((HeldBytes > (EarlyWriteBack ? RunLimit : HeldLimit) || longRun) && !WriteHeld())
            return false;
    } else if (!WriteThrough(pos, data, count)) {
        return false;
    }
    FileSize = std::max<uint32_t>(FileSize, pos + count);
    // Keep the read window true to the file.
    const uint64_t from = std::max<uint64_t>(pos, WindowPos);
    const uint64_t to = std::min<uint64_t>(uint64_t(pos) + count, uint64_t(WindowPos) + WindowLen);
    if (from < to)
        std::memcpy(Window.get() + (from - WindowPos), static_cast<const char*>(data) + (from - pos), size_t(to - from));
    return true;
}

bool TWorkFile::ReplaceWith(const QString& newFile)
{
    if (!File.IsOpen || File.ReadOnly || !Created || Name.isEmpty())
        return false;
    if (!Held.empty() && !WriteHeld())
        return false;
    const Platform::TFileHandle h = Platform::FileOpenReadWrite(newFile);
    if (h == Platform::InvalidFileHandle)
        return false;
    const int64_t size = Platform::FileSize(h);
    if (size < 0 || uint64_t(size) > MaxFileSize || !Platform::FileFlush(h) || !Platform::FileRename(newFile, Name)) {
        Platform::FileClose(h);
        return false;
    }
    Platform::FlushFolderOf(Name);
    Unmap();
    StopWriteBack();
    Platform::FileClose(File.iFileHandle);
    File.iFileHandle = h;
    File.FilePos = 0;
    File.Eof = false;
    File.Buffer.clear();
    FileSize = uint32_t(size);
    WindowLen = 0;
    SyncOwed = false;
    return true;
}

void TWorkFile::Flush()
{
    if (!Held.empty())
        WriteHeld();
    if (WriteBack)
        WriteBack->Drop();
    if (!File.IsOpen || File.ReadOnly)
        return;
    if (SyncHoldDepth > 0)
        SyncOwed = true;
    else
        File.fFlush();
}

void TWorkFile::ReleaseSyncs()
{
    if (SyncHoldDepth > 0 && --SyncHoldDepth > 0)
        return;
    if (SyncOwed && File.IsOpen && !File.ReadOnly)
        File.fFlush();
    SyncOwed = false;
}

void TWorkFile::MapForSharedReads()
{
    if (!Held.empty())
        WriteHeld();
    if (Mapped && MappedLen == FileSize)
        return;
    Unmap();
    if (!File.IsOpen || FileSize == 0)
        return;
    void* p = ::mmap(nullptr, FileSize, PROT_READ, MAP_SHARED, File.iFileHandle, 0);
    if (p == MAP_FAILED)
        return;   // ReadShared falls back to positioned reads
    Mapped = static_cast<const char*>(p);
    MappedLen = FileSize;
}

uint32_t TWorkFile::SharedReadSpan = 1u << 20;

namespace {

// The span of the mapping the thread has read since it last gave pages back,
// and how many bytes it read there.
struct TSharedReads {
    const TWorkFile* File = nullptr;
    const char* Base = nullptr;
    uint32_t From = 0, To = 0, Bytes = 0;
};
thread_local constinit TSharedReads SharedReads;

// The bytes of the spans read through since the mapping was last given
// back, by every thread: it goes whole once they add up to SpansPerRelease
// spans, one change of the address space (every core that runs one of our
// threads forgets its cached address translations then) for many spans.
std::atomic<uint64_t> SweptSinceRelease{0};
constexpr uint64_t SpansPerRelease = 4;

}

void TWorkFile::GiveBackMapping() const
{
    // Only pages of this file's own shared mapping: given back, they come
    // again from the page cache unchanged (it is read-only, nothing of ours
    // lives only in it).
    if (!Mapped || MappedLen == 0)
        return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    ::madvise(const_cast<char*>(Mapped), (size_t(MappedLen) + page - 1) / page * page, MADV_DONTNEED);
}

void TWorkFile::ReleaseMappedPages() const
{
    SweptSinceRelease.store(0, std::memory_order_relaxed);
    GiveBackMapping();
    if (SharedReads.File == this)
        SharedReads = TSharedReads();
}

void TWorkFile::NoteSharedRead(uint32_t pos, uint32_t count) const
{
    TSharedReads& r = SharedReads;
    const uint32_t end = pos + count;
    if (r.File != this || r.Base != Mapped) {
        r = TSharedReads{this, Mapped, pos, end, count};
        return;
    }
    const uint32_t from = std::min(r.From, pos), to = std::max(r.To, end);
    if (to - from <= SharedReadSpan) {
        r.From = from;
        r.To = to;
        r.Bytes += count;
        return;
    }
    // A span read through counts. Reads here and there (the records of an
    // edited map lie anywhere) would map the same pages again at nearly
    // every read: a span left by a jump counts only once much of it was read.
    const bool near = uint64_t(to - from) <= 2 * uint64_t(SharedReadSpan);
    if (r.Bytes >= SharedReadSpan / (near ? 256 : 16)) {
        // Read on: the way from the span's start; else the span itself.
        const uint32_t way = near && pos > r.From ? pos - r.From : r.To - r.From;
        const uint64_t swept = SweptSinceRelease.fetch_add(way, std::memory_order_relaxed) + way;
        if (swept >= SpansPerRelease * SharedReadSpan) {
            SweptSinceRelease.store(0, std::memory_order_relaxed);
            GiveBackMapping();
        }
    }
    r.From = pos;
    r.To = end;
    r.Bytes = count;
}

void TWorkFile::Unmap()
{
    if (SharedReads.File == this)
        SharedReads = TSharedReads();
    if (Mapped)
        ::munmap(const_cast<char*>(Mapped), MappedLen);
    Mapped = nullptr;
    MappedLen = 0;
}

bool TWorkFile::ReadShared(uint32_t pos, void* data, uint32_t count) const
{
    if (!File.IsOpen || uint64_t(pos) + count > FileSize)
        return false;
    if (count == 0)
        return true;
    if (Mapped && uint64_t(pos) + count <= MappedLen) {
        std::memcpy(data, Mapped + pos, count);
        NoteSharedRead(pos, count);
        return true;
    }
    char* out = static_cast<char*>(data);
    uint64_t at = pos;
    uint32_t left = count;
    while (left > 0) {
        const ssize_t n = ::pread(File.iFileHandle, out, left, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        at += uint64_t(n);
        left -= uint32_t(n);
    }
    return true;
}

void TWorkFile::Close()
{
    if (!Held.empty())
        WriteHeld();
    BatchDepth = 0;
    HeldFailed = false;
    if (SyncOwed && File.IsOpen && !File.ReadOnly)
        File.fFlush();   // closed while a hold was open: what it put off
    SyncOwed = false;
    SetEarlyWriteBack(false);
    Unmap();
    File.fClose();   // also releases the lock
    Created = false;
    FileSize = 0;
    WindowLen = 0;
}

void TWorkFile::Delete()
{
    // Remove only what we created; a file opened in place is the user's. The
    // name goes while the file is still held, so no one sees it unlocked.
    if (!Created || Name.isEmpty() || ::unlink(Native(Name).constData()) != 0) {
        Close();
        return;
    }
    // The last descriptor of a deleted file frees its blocks, and on a disk
    // that discards what is freed that waits for the disk (30 ms for a map
    // of 36 MB): with the name gone nothing else reaches the file, and the
    // descriptor is closed on a thread of its own.
    const int fd = File.IsOpen ? File.iFileHandle : -1;
    if (fd >= 0) {
        if (!Held.empty())
            Held.clear();   // the file is gone: nothing held needs writing
        HeldBytes = 0;
        File.iFileHandle = Platform::InvalidFileHandle;
        File.IsOpen = false;
    }
    Close();
    Platform::CloseInBackground(fd);
}

namespace {
// A time no write can give a file: 2000-01-01 00:00:00 UTC, whole seconds so
// that any file system keeps it exactly.
constexpr time_t UnchangedMark = 946684800;
}

void TWorkFile::MarkUnchanged()
{
    if (!File.IsOpen || File.ReadOnly)
        return;
    // Held bytes written later would move the time on, and must.
    if (!Held.empty() && !WriteHeld())
        return;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {UnchangedMark, 0}};
    ::futimens(File.iFileHandle, times);
}

bool IsWorkFileUnchanged(const QString& fileName)
{
    struct stat st;
    return ::stat(Native(fileName).constData(), &st) == 0 && st.st_mtim.tv_sec == UnchangedMark &&
           st.st_mtim.tv_nsec == 0;
}

bool IsWorkFileInUse(const QString& fileName)
{
    const int fd = ::open(Native(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}
