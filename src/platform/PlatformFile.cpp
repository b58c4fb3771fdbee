#include "platform/PlatformFile.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace Platform {
namespace {

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

// Sharing between openers through whole-file locks: an exclusive opener holds
// LOCK_EX, a read-only opener LOCK_SH. Locks belong to the open file, so two
// opens within this process conflict just as two programs do.
bool TakeLock(int fd, TFileShare share) {
    const int op = (share == TFileShare::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int r;
    do {
        r = ::flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

TFileHandle OpenLocked(const QString& name, int flags, TFileShare share) {
    if (name.isEmpty()) {
        errno = ENOENT;
        return InvalidFileHandle;
    }
    const int fd = ::open(Native(name).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return InvalidFileHandle;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = e;
        return InvalidFileHandle;
    }
    if (!TakeLock(fd, share)) {
        const int e = errno;
        ::close(fd);
        errno = e == EWOULDBLOCK ? EBUSY : e;
        return InvalidFileHandle;
    }
    return fd;
}

}  // namespace

TFileHandle FileCreate(const QString& name) {
    // Truncate only once the lock is held, so a file another opener holds
    // keeps its contents.
    const int fd = OpenLocked(name, O_RDWR | O_CREAT, TFileShare::Exclusive);
    if (fd < 0)
        return InvalidFileHandle;
    if (::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return InvalidFileHandle;
    }
    return fd;
}

TFileHandle FileOpenReadWrite(const QString& name) { return OpenLocked(name, O_RDWR, TFileShare::Exclusive); }

TFileHandle FileOpenReadOnly(const QString& name) { return OpenLocked(name, O_RDONLY, TFileShare::DenyWrite); }

void FileClose(TFileHandle h) {
    if (h >= 0)
        ::close(h);  // the lock goes with the last descriptor of the open file
}

int64_t FileRead(TFileHandle h, void* data, size_t count) {
    auto* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t r = ::read(h, p + done, count - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += size_t(r);
    }
    return int64_t(done);
}

int64_t FileWrite(TFileHandle h, const void* data, size_t count) {
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < count) {
        const ssize_t r = ::write(h, p + done, count - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += size_t(r);
    }
    return int64_t(done);
}

int64_t FileSeek(TFileHandle h, int64_t pos) { return ::lseek(h, off_t(pos), SEEK_SET); }

int64_t FilePosition(TFileHandle h) { return ::lseek(h, 0, SEEK_CUR); }

int64_t FileSize(TFileHandle h) {
    struct stat st;
    if (::fstat(h, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool FileFlush(TFileHandle h) {
    int r;
    do {
        r = ::fsync(h);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

int64_t FileSizeByName(const QString& name) {
    struct stat st;
    if (name.isEmpty() || ::stat(Native(name).constData(), &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool IsSameFile(TFileHandle h, const QString& name) {
    struct stat a, b;
    if (h < 0 || name.isEmpty() || ::fstat(h, &a) != 0 || ::stat(Native(name).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

uint32_t ClusterSize(const QString& name) {
    struct statvfs vfs;
    QString at = name;
    if (::statvfs(Native(at).constData(), &vfs) != 0) {
        at = QFileInfo(name).absolutePath();
        if (::statvfs(Native(at).constData(), &vfs) != 0)
            return 0;
    }
    const unsigned long unit = vfs.f_bsize ? vfs.f_bsize : vfs.f_frsize;
    return unit > 0 && unit <= (1u << 24) ? uint32_t(unit) : 0;
}

namespace {

// Opens for a read that bypasses the cache, or, where the file system refuses
// that, drops the (clean, synced) cached pages so the read goes to the medium.
int OpenForDiskRead(const QByteArray& native, bool& direct) {
    if (direct) {
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (fd >= 0 || errno != EINVAL)
            return fd;
        direct = false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return fd;
}

}  // namespace

int64_t ReadFromDisk(const QString& name, int64_t pos, void* data, size_t count, uint32_t cluster,
                     int64_t& size) {
    size = -1;
    const QByteArray native = Native(name);
    // Uncached reads need the buffer, position and count on block boundaries.
    const size_t align = cluster >= 512 ? cluster : 4096;
    const size_t span = std::max(align, (count + align - 1) / align * align);
    void* buffer = std::aligned_alloc(align, span);
    if (!buffer)
        return -1;
    int64_t got = -1;
    bool direct = true;
    for (int attempt = 0; attempt < 2 && got < 0; ++attempt) {
        const int fd = OpenForDiskRead(native, direct);
        if (fd < 0)
            break;
        size = FileSize(fd);
        ssize_t r;
        do {
            r = ::pread(fd, buffer, direct ? span : count, off_t(pos));
        } while (r < 0 && errno == EINTR);
        const bool refused = r < 0 && errno == EINVAL && direct;
        ::close(fd);
        if (r >= 0)
            got = std::min<int64_t>(r, int64_t(count));
        else if (!refused)
            break;
        direct = false;  // the file system took O_DIRECT at open but not at read
    }
    if (got >= 0)
        std::memcpy(data, buffer, size_t(got));
    std::free(buffer);
    return got;
}

bool FlushFolderOf(const QString& name) {
    const QString folder = QFileInfo(name).absolutePath();
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = FileFlush(fd);
    ::close(fd);
    return ok;
}

QString LastFileErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}
