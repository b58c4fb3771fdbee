#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace Platform {
namespace {

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

TFileFaultHook& FaultHook() {
    static TFileFaultHook hook;
    return hook;
}

QString NameOfHandle(TFileHandle h) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", h);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

// The bytes of a request the installed fault hook lets through; -1 for all.
int64_t AllowedByFaultHook(TFileFaultOp op, TFileHandle h, int64_t pos, size_t count, const QString& name) {
    const TFileFaultHook& hook = FaultHook();
    if (!hook)
        return -1;
    return hook(TFileFault{op, h, pos, count, name.isEmpty() && h >= 0 ? NameOfHandle(h) : name});
}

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

// Runs a read or write of count bytes to the end: again after a signal and
// for the rest after a short count; stops at 0 (end of file). The bytes done,
// or -1 on an error.
template <class F>
int64_t WholeCount(size_t count, F step) {
    size_t done = 0;
    while (done < count) {
        const ssize_t r = step(done, count - done);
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

TFileHandle FileCreateNew(const QString& name) {
    if (name.isEmpty()) {
        errno = ENOENT;
        return InvalidFileHandle;
    }
    const int fd = ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return InvalidFileHandle;
    if (!TakeLock(fd, TFileShare::Exclusive)) {
        const int e = errno;
        ::close(fd);
        ::unlink(Native(name).constData());
        errno = e == EWOULDBLOCK ? EBUSY : e;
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
    return WholeCount(count, [h, p](size_t done, size_t left) { return ::read(h, p + done, left); });
}

int64_t FileWrite(TFileHandle h, const void* data, size_t count) {
    const auto* p = static_cast<const char*>(data);
    if (FaultHook()) {
        const int64_t allowed = AllowedByFaultHook(TFileFaultOp::Write, h, FilePosition(h), count, QString());
        if (allowed >= 0 && size_t(allowed) < count) {
            const int64_t written = allowed > 0 ? FileWrite(h, p, size_t(allowed)) : 0;
            (void)written;
            errno = ENOSPC;
            return -1;
        }
    }
    return WholeCount(count, [h, p](size_t done, size_t left) { return ::write(h, p + done, left); });
}

int64_t FileSeek(TFileHandle h, int64_t pos) { return ::lseek(h, off_t(pos), SEEK_SET); }

int64_t FilePosition(TFileHandle h) { return ::lseek(h, 0, SEEK_CUR); }

int64_t FileSize(TFileHandle h) {
    struct stat st;
    if (::fstat(h, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

int64_t FileCopy(TFileHandle from, TFileHandle to, int64_t count) {
    const int64_t start = FilePosition(to);
    if (start < 0 || count < 0)
        return -1;
    // A fault the tests inject stops the copy where a write would have stopped.
    int64_t limit = count;
    bool fault = false;
    if (FaultHook()) {
        const int64_t allowed = AllowedByFaultHook(TFileFaultOp::Write, to, start, size_t(count), QString());
        if (allowed >= 0 && allowed < count) {
            limit = allowed;
            fault = true;
        }
    }
    loff_t in = 0;
    int64_t done = 0;
    bool kernel = true;
    while (done < limit && kernel) {
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr, size_t(std::min<int64_t>(limit - done, 1 << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            kernel = false;   // the file system cannot: copy through memory
        else if (n <= 0)
            return -1;
        else
            done += n;
    }
    if (!kernel) {
        std::vector<char> buffer(size_t(std::min<int64_t>(std::max<int64_t>(limit, 1), 8 << 20)));
        while (done < limit) {
            const ssize_t n = ::pread(from, buffer.data(), size_t(std::min<int64_t>(limit - done, int64_t(buffer.size()))),
                                      off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            for (ssize_t w = 0; w < n;) {
                const ssize_t r = ::write(to, buffer.data() + w, size_t(n - w));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    return -1;
                w += r;
            }
            done += n;
        }
    }
    if (fault) {
        errno = ENOSPC;
        return -1;
    }
    return done;
}

bool FileFlush(TFileHandle h) {
    if (FaultHook() && AllowedByFaultHook(TFileFaultOp::Flush, h, 0, 0, QString()) == 0) {
        errno = EIO;
        return false;
    }
    int r;
    do {
        r = ::fsync(h);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

void CloseInBackground(TFileHandle h) {
    if (h < 0)
        return;
    try {
        std::thread([h] { ::close(h); }).detach();
    } catch (const std::system_error&) {
        ::close(h);
    }
}

void TSyncBehind::Written(TFileHandle h, int64_t count) {
    if (h < 0 || count <= 0 || Error() != 0)
        return;
    Since += count;
    if (Since < Every)
        return;
    Since = 0;
    if (!Thread.joinable()) {
        Handle = h;
        Stopping = false;
        try {
            Thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return;   // no thread: the closing flush does it all
        }
    }
    {
        const std::lock_guard<std::mutex> l(Lock);
        Wanted = true;
    }
    Wake.notify_one();
}

void TSyncBehind::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> l(Lock);
            Wake.wait(l, [this] { return Wanted || Stopping; });
            if (!Wanted)
                return;
            Wanted = false;
        }
        int error = 0;
        if (FaultHook() && AllowedByFaultHook(TFileFaultOp::Flush, Handle, 0, 0, QString()) == 0) {
            error = EIO;
        } else {
            int r;
            do {
                r = ::fdatasync(Handle);
            } while (r != 0 && errno == EINTR);
            if (r != 0)
                error = errno ? errno : EIO;
        }
        if (error != 0) {
            FirstError.store(error, std::memory_order_release);
            return;
        }
    }
}

int TSyncBehind::Finish() {
    if (Thread.joinable()) {
        {
            const std::lock_guard<std::mutex> l(Lock);
            Stopping = true;
        }
        Wake.notify_one();
        Thread.join();
    }
    Wanted = Stopping = false;
    Since = 0;
    Handle = InvalidFileHandle;
    return FirstError.exchange(0);
}

void StartWriteBack(TFileHandle h, int64_t offset, int64_t count) {
    if (h < 0 || offset < 0 || count <= 0)
        return;
    ::sync_file_range(h, off64_t(offset), off64_t(count), SYNC_FILE_RANGE_WRITE);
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

QString LastFileErrorText() { return FileErrorText(errno); }

int LastFileError() { return errno; }

QString FileErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }


void SetFileFaultHook(TFileFaultHook hook) { FaultHook() = std::move(hook); }

bool FileRename(const QString& from, const QString& to) {
    if (FaultHook() && AllowedByFaultHook(TFileFaultOp::Rename, InvalidFileHandle, 0, 0, to) == 0) {
        errno = EIO;
        return false;
    }
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

namespace {

// The file a name stands for once its symbolic links are followed; empty for
// a loop of links.
QString ResolveLinks(const QString& name) {
    QString path = QFileInfo(name).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return path;
        path = next;
    }
    errno = ELOOP;
    return QString();
}

// A replacement's temporary file is marked as owned by a record lock of the
// open file, which lasts exactly as long as the writer holds the file and
// goes with the writer when it dies. Record locks and the whole-file locks of
// the sharing rules never meet, so the writer's own openers of the temporary
// file still work.
constexpr off_t OwnerLockStart = 0x7fff0000;

void MarkOwned(int fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = OwnerLockStart;
    l.l_len = 1;
    const int r = ::fcntl(fd, F_OFD_SETLK, &l);
    (void)r;
}

bool IsOwned(int fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = OwnerLockStart;
    l.l_len = 1;
    // Unknown counts as owned: a file is never removed on a guess.
    return ::fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type != F_UNLCK;
}

// The temporary names Begin gives out for a target file name.
QRegularExpression ReplacementNamePattern(const QString& fileName) {
    return QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(fileName) +
                              QStringLiteral("\\.[0-9a-f]{1,8}\\.tmp$"));
}

// A file a writer created this moment may not be marked yet; it is empty then.
// The mark follows the create at once: a few seconds cover any writer, and an
// empty leftover of a killed export goes with the next export after them.
constexpr int64_t FreshSeconds = 5;

// Another file's replacement names a file we did not write this time: it is
// only taken for a leftover once it has lain untouched this long, so that a
// writer of another program that names its files alike is never disturbed.
constexpr int64_t QuietSeconds = 60;

// Removes the files of folder matching glob (and pattern, when given) that
// are ours (our user's, regular), not fresh by isFresh(age in seconds, size)
// and free by mayRemove(descriptor); the fresh ones count in young.
template <class TFresh, class TFree>
int RemoveOwnLeftovers(const QString& folderPath, const QString& glob, const QRegularExpression* pattern,
                       TFresh isFresh, TFree mayRemove, int* young) {
    const QDir folder(folderPath);
    int removed = 0;
    for (const QString& entry : folder.entryList({glob}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern && !pattern->match(entry).hasMatch())
            continue;
        const QByteArray native = Native(folder.filePath(entry));
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st, now;
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        const int64_t age = int64_t(::time(nullptr)) - int64_t(st.st_mtime);
        const bool fresh = regular && isFresh(age, int64_t(st.st_size));
        if (fresh && young)
            ++*young;
        // Removed only while the name still is the file looked at.
        if (regular && !fresh && mayRemove(fd) && ::lstat(native.constData(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino && ::unlink(native.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// Removes the matching files of folder that are ours (our user's, regular,
// not held by a live writer, untouched for minAge seconds): a killed save or
// export left them.
int RemoveMatchingLeftovers(const QString& folderPath, const QRegularExpression& pattern, int64_t minAge,
                            int* young = nullptr) {
    return RemoveOwnLeftovers(
        folderPath, QStringLiteral(".*.tmp"), &pattern,
        [minAge](int64_t age, int64_t size) { return age < minAge || (size == 0 && age < FreshSeconds); },
        [](int fd) { return !IsOwned(fd); }, young);
}

// The folders replacements were begun in, one a line, so that the next start
// can look for what a killed writer left there. Each folder once per run.
QString WrittenFoldersList() {
    const QString data = UserDataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/written-folders");
}

QMutex WrittenFoldersLock;
QSet<QString> WrittenFoldersNoted;   // list + folder, those in the list now

void NoteWrittenFolder(const QString& folder) {
    const QMutexLocker hold(&WrittenFoldersLock);
    const QString list = WrittenFoldersList();
    if (list.isEmpty() || WrittenFoldersNoted.contains(list + folder))
        return;
    WrittenFoldersNoted.insert(list + folder);
    // One append of one line: writers of other runs do not mix into it.
    const QByteArray line = folder.toUtf8() + '\n';
    const int fd = ::open(Native(list).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const ssize_t w = ::write(fd, line.constData(), size_t(line.size()));
    (void)w;
    ::close(fd);
}

}  // namespace

int RemoveLeftoverReplacements(const QString& target) {
    const QString path = ResolveLinks(target);
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    return RemoveMatchingLeftovers(info.absolutePath(), ReplacementNamePattern(info.fileName()), 0);
}

int RemoveLeftoverReplacementsInFolder(const QString& folder) {
    static const QRegularExpression any(QStringLiteral("^\\..+\\.[0-9a-f]{1,8}\\.tmp$"));
    return RemoveMatchingLeftovers(folder, any, QuietSeconds);
}

QString ShownNativeName(const QByteArray& name) {
    QString shown;
    qsizetype i = 0;
    while (i < name.size()) {
        // The longest valid UTF-8 sequence here, else one stray byte.
        qsizetype taken = 0;
        for (qsizetype n = 1; n <= 4 && i + n <= name.size() && taken == 0; ++n) {
            const QByteArray part = name.mid(i, n);
            const QString text = QString::fromUtf8(part);
            if (!text.contains(QChar::ReplacementCharacter) && text.toUtf8() == part) {
                shown += text;
                taken = n;
            }
        }
        if (taken == 0) {
            shown += QStringLiteral("\\x") +
                     QString::number(uint8_t(name[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            taken = 1;
        }
        i += taken;
    }
    return shown;
}

QStringList FilesWithNamesNotUtf8(const QString& folder, const QByteArray& suffix) {
    QStringList names;
    const QByteArray path = Native(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.endsWith(suffix) || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat st {};
        if (::stat((path + '/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode))
            names << QDir(folder).filePath(ShownNativeName(name));
    }
    ::closedir(dir);
    names.sort();
    return names;
}

int RemoveLeftoverPartialMaps(const QString& folderPath, int64_t minAge, int* young) {
    // A run at work has its partial map open, and so holds its sharing lock.
    return RemoveOwnLeftovers(
        folderPath, QStringLiteral("*.kmd.part"), nullptr,
        [minAge](int64_t age, int64_t) { return age < std::max(minAge, FreshSeconds); },
        [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, young);
}

int RemoveLeftoversOfEarlierRuns() {
    const QString list = WrittenFoldersList();
    if (list.isEmpty())
        return 0;
    // Taken away whole first: what runs at work now note into a new list.
    const QString taken = list + QStringLiteral(".") + QString::number(::getpid());
    {
        const QMutexLocker hold(&WrittenFoldersLock);
        WrittenFoldersNoted.clear();
        if (::rename(Native(list).constData(), Native(taken).constData()) != 0)
            return 0;
    }
    QFile f(taken);
    QSet<QString> folders;
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd() && folders.size() < 10000) {
            const QString folder = QString::fromUtf8(f.readLine()).chopped(1);
            if (!folder.isEmpty())
                folders.insert(folder);
        }
    f.close();
    ::unlink(Native(taken).constData());
    static const QRegularExpression any(QStringLiteral("^\\..+\\.[0-9a-f]{1,8}\\.tmp$"));
    int removed = 0;
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        int young = 0;
        removed += RemoveMatchingLeftovers(folder, any, QuietSeconds, &young);
        removed += RemoveLeftoverPartialMaps(folder, QuietSeconds, &young);
        // Too young to be taken for leftovers now: the folder stays on the
        // list, so a later start removes them once they have lain quiet.
        if (young > 0)
            NoteWrittenFolder(folder);
    }
    return removed;
}

TReplacement::~TReplacement() { Abort(); }

bool TReplacement::FailWithErrno() {
    const int code = errno;
    return Fail(FileErrorText(code), code);
}

bool TReplacement::Fail(const QString& reason, int code) {
    FailReason = reason;
    FailCode = code;
    Abort();
    return false;
}

bool TReplacement::Begin(const QString& target) {
    Abort();
    FailReason.clear();
    TargetPath = ResolveLinks(target);
    if (TargetPath.isEmpty())
        return FailWithErrno();
    const QFileInfo info(TargetPath);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("The folder does not exist: ") + folder, ENOENT);
    const QByteArray native = Native(TargetPath);
    struct stat st;
    TargetExists = ::lstat(native.constData(), &st) == 0;
    if (TargetExists) {
        if (!S_ISREG(st.st_mode))
            return Fail(QStringLiteral("Not a regular file"), EISDIR);
        if (::access(native.constData(), W_OK) != 0)
            return Fail(QStringLiteral("The file is read-only"), EACCES);
        // Another opener that holds the file keeps it: we take the same lock
        // as an exclusive open and keep it until the new file is in place.
        TargetLock = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (TargetLock < 0)
            return FailWithErrno();
        if (!TakeLock(TargetLock, TFileShare::Exclusive))
            return Fail(QStringLiteral("The file is in use"), EBUSY);
        TargetMode = st.st_mode & 07777;
        TargetUid = st.st_uid;
        TargetGid = st.st_gid;
    }
    // What killed writers left beside the target goes first, and what they
    // left beside other files of the folder once it has lain quiet.
    RemoveLeftoverReplacements(TargetPath);
    RemoveLeftoverReplacementsInFolder(folder);
    NoteWrittenFolder(folder);
    // A hidden name beside the target: the rename stays within one file
    // system, and the name is ours alone (exclusive create).
    for (int attempt = 0; attempt < 100 && Temp < 0; ++attempt) {
        const QString name = folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".") +
                             QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        // A new file gets the mode new files get; an existing target's mode
        // follows at commit.
        Temp = ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, TargetExists ? 0600 : 0666);
        if (Temp >= 0) {
            TempPath = name;
            // A file system without record locks cannot mark it: it is then
            // never taken for a leftover either, as its lock cannot be asked.
            MarkOwned(Temp);
        } else if (errno != EEXIST)
            return FailWithErrno();
    }
    if (Temp < 0)
        return Fail(QStringLiteral("No temporary name free beside the file"), EEXIST);
    return true;
}

bool TReplacement::Commit() {
    if (Temp < 0)
        return Fail(QStringLiteral("Nothing to commit"), EBADF);
    if (!FileFlush(Temp))
        return FailWithErrno();
    if (TargetExists) {
        struct stat own;
        if (::fstat(Temp, &own) == 0 && (own.st_uid != TargetUid || own.st_gid != TargetGid)) {
            // Keeps a shared file's group where we may; failing is harmless.
            const int r = ::fchown(Temp, TargetUid, TargetGid);
            (void)r;
        }
        if (::fchmod(Temp, mode_t(TargetMode)) != 0)
            return FailWithErrno();
    }
    if (!FileRename(TempPath, TargetPath))
        return FailWithErrno();
    TempPath.clear();   // it is the target now
    FlushFolderOf(TargetPath);
    ::close(Temp);
    Temp = InvalidFileHandle;
    if (TargetLock >= 0) {
        if (ReleaseInBackground)
            CloseInBackground(TargetLock);
        else
            ::close(TargetLock);
    }
    TargetLock = InvalidFileHandle;
    return true;
}

void TReplacement::Abort() {
    if (Temp >= 0)
        ::close(Temp);
    Temp = InvalidFileHandle;
    if (!TempPath.isEmpty())
        ::unlink(Native(TempPath).constData());
    TempPath.clear();
    if (TargetLock >= 0)
        ::close(TargetLock);
    TargetLock = InvalidFileHandle;
}

bool WriteFileReplacing(const QString& target, const QByteArray& data, QString& reason) {
    int code = 0;
    return WriteFileReplacing(target, data, reason, code);
}

bool WriteFileReplacing(const QString& target, const QByteArray& data, QString& reason, int& code) {
    code = 0;
    TReplacement out;
    if (!out.Begin(target)) {
        reason = out.Reason();
        code = out.ReasonCode();
        return false;
    }
    if (FileWrite(out.Handle(), data.constData(), size_t(data.size())) != int64_t(data.size())) {
        code = errno;
        reason = FileErrorText(code);
        return false;
    }
    if (!out.Commit()) {
        reason = out.Reason();
        code = out.ReasonCode();
        return false;
    }
    return true;
}

}
