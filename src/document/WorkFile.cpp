// WorkFile.cpp — positional file access with an exclusive lock.
#include "document/WorkFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

constexpr uint32_t WindowSize = 1u << 20;
constexpr uint64_t MaxFileSize = 0xFFFFFFFFull;   // positions are 32-bit

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

bool FullPread(int fd, char* data, size_t count, off_t pos)
{
    while (count > 0) {
        const ssize_t n = ::pread(fd, data, count, pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        count -= size_t(n);
        pos += n;
    }
    return true;
}

bool FullPwrite(int fd, const char* data, size_t count, off_t pos)
{
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, data, count, pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        count -= size_t(n);
        pos += n;
    }
    return true;
}

}

TWorkFile::~TWorkFile() { Close(); }

bool TWorkFile::CreateExclusive(const QString& fileName)
{
    Close();
    // O_EXCL makes the name ours or fails: no window between a check and the creation.
    const int fd = ::open(Native(fileName).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(Native(fileName).constData());
        return false;
    }
    Fd = fd;
    Locked = true;
    ReadOnly = false;
    FileSize = 0;
    Name = fileName;
    return true;
}

bool TWorkFile::OpenReadOnly(const QString& fileName)
{
    Close();
    const int fd = ::open(Native(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) > MaxFileSize) {
        ::close(fd);
        return false;
    }
    Fd = fd;
    ReadOnly = true;
    FileSize = uint32_t(st.st_size);
    Name = fileName;
    return true;
}

bool TWorkFile::CopyFrom(const QString& sourceName)
{
    if (Fd < 0 || ReadOnly)
        return false;
    const int src = ::open(Native(sourceName).constData(), O_RDONLY | O_CLOEXEC);
    if (src < 0)
        return false;
    struct stat st {};
    if (::fstat(src, &st) != 0 || uint64_t(st.st_size) + FileSize > MaxFileSize) {
        ::close(src);
        return false;
    }
    off_t inPos = 0;
    off_t outPos = FileSize;
    uint64_t left = uint64_t(st.st_size);
    bool ok = true;
    // The kernel copies without passing the bytes through us; fall back to
    // read and write where it cannot (other file systems, old kernels).
    while (left > 0) {
        const ssize_t n = ::copy_file_range(src, &inPos, Fd, &outPos, size_t(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left -= uint64_t(n);
    }
    if (left > 0) {
        std::vector<char> buffer(WindowSize);
        while (left > 0 && ok) {
            const size_t chunk = size_t(std::min<uint64_t>(left, buffer.size()));
            ok = FullPread(src, buffer.data(), chunk, inPos) && FullPwrite(Fd, buffer.data(), chunk, outPos);
            inPos += off_t(chunk);
            outPos += off_t(chunk);
            left -= chunk;
        }
    }
    ::close(src);
    FileSize = uint32_t(outPos);
    WindowLen = 0;
    return ok;
}

bool TWorkFile::CopyTo(const QString& dest)
{
    if (Fd < 0)
        return false;
    const int out = ::open(Native(dest).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    std::vector<char> buffer(WindowSize);
    bool ok = true;
    for (uint32_t pos = 0; pos < FileSize && ok;) {
        const uint32_t chunk = std::min<uint32_t>(WindowSize, FileSize - pos);
        ok = FullPread(Fd, buffer.data(), chunk, pos) && FullPwrite(out, buffer.data(), chunk, pos);
        pos += chunk;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    return ok;
}

bool TWorkFile::FillWindow(uint32_t pos)
{
    if (Window.size() != WindowSize)
        Window.resize(WindowSize);
    const uint32_t len = std::min<uint32_t>(WindowSize, FileSize - pos);
    WindowLen = 0;
    if (!FullPread(Fd, Window.data(), len, pos))
        return false;
    WindowPos = pos;
    WindowLen = len;
    return true;
}

bool TWorkFile::ReadAt(uint32_t pos, void* data, uint32_t count)
{
    if (Fd < 0 || uint64_t(pos) + count > FileSize)
        return false;
    if (count == 0)
        return true;
    if (count > WindowSize / 4)
        return FullPread(Fd, static_cast<char*>(data), count, pos);
    const bool inWindow = pos >= WindowPos && uint64_t(pos) + count <= uint64_t(WindowPos) + WindowLen;
    if (!inWindow && !FillWindow(pos))
        return false;
    std::memcpy(data, Window.data() + (pos - WindowPos), count);
    return true;
}

bool TWorkFile::WriteAt(uint32_t pos, const void* data, uint32_t count)
{
    if (Fd < 0 || ReadOnly || uint64_t(pos) + count > MaxFileSize)
        return false;
    if (!FullPwrite(Fd, static_cast<const char*>(data), count, pos))
        return false;
    FileSize = std::max<uint32_t>(FileSize, pos + count);
    // Keep the read window true to the file.
    const uint64_t from = std::max<uint64_t>(pos, WindowPos);
    const uint64_t to = std::min<uint64_t>(uint64_t(pos) + count, uint64_t(WindowPos) + WindowLen);
    if (from < to)
        std::memcpy(Window.data() + (from - WindowPos), static_cast<const char*>(data) + (from - pos), size_t(to - from));
    return true;
}

void TWorkFile::Flush()
{
    if (Fd >= 0 && !ReadOnly)
        ::fdatasync(Fd);
}

void TWorkFile::Close()
{
    if (Fd >= 0)
        ::close(Fd);   // also releases the lock
    Fd = -1;
    Locked = false;
    ReadOnly = false;
    FileSize = 0;
    WindowLen = 0;
}

void TWorkFile::Delete()
{
    // Remove only what we created; a file opened in place is the user's. The
    // name goes while the lock is still held, so no one sees it unlocked.
    if (Locked && !Name.isEmpty())
        ::unlink(Native(Name).constData());
    Close();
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
