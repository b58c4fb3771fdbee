// PlatformFile.h — the operating-system file handle behind the program's file
// class: open with sharing rules, positioned block reads and writes, size,
// flush to disk.
//
// POSIX underneath rather than QFile: the file class needs the raw handle
// position (its line reader runs ahead of the logical position), sharing rules
// between openers (flock), fsync and uncached reads for the written-to-disk
// check, none of which QFile offers.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <QString>

namespace Platform {

using TFileHandle = int;
constexpr TFileHandle InvalidFileHandle = -1;

// How an open shares the file with other openers, in this process or another.
// Exclusive: nobody else may open it. DenyWrite: others may open it read-only.
enum class TFileShare { Exclusive, DenyWrite };

// Creates the file, or empties it when it exists and nobody else holds it;
// read and write access, exclusive. InvalidFileHandle on failure (errno set).
TFileHandle FileCreate(const QString& name);
// Creates a file that must not exist yet (a link in its place counts as
// existing), for the owner alone; read and write access, exclusive.
TFileHandle FileCreateNew(const QString& name);
// Opens an existing file: read and write and exclusive, or read-only and
// denying writers.
TFileHandle FileOpenReadWrite(const QString& name);
TFileHandle FileOpenReadOnly(const QString& name);
void FileClose(TFileHandle h);

// Read and write as much as asked unless the end of the file (reads) or an
// error comes first. The count done, or -1 on an error.
int64_t FileRead(TFileHandle h, void* data, size_t count);
int64_t FileWrite(TFileHandle h, const void* data, size_t count);

// Moves the handle; the new position from the start or -1.
int64_t FileSeek(TFileHandle h, int64_t pos);
int64_t FilePosition(TFileHandle h);
// Size through the handle, -1 on an error.
int64_t FileSize(TFileHandle h);
// Copies count bytes from the start of from to the position of to (which
// moves on), in the kernel where the file system allows. The bytes copied,
// or -1 on an error.
int64_t FileCopy(TFileHandle from, TFileHandle to, int64_t count);
// Forces the file's data to the disk.
bool FileFlush(TFileHandle h);
// Closes a handle on a thread of its own (at once when no thread starts):
// the last close of a deleted or replaced file frees its blocks, which can
// wait for the disk.
void CloseInBackground(TFileHandle h);
// Starts writing a range of the file to the disk without waiting for it, so
// that a later flush of a large file finds most of it written; a failure is
// left for that flush to report.
void StartWriteBack(TFileHandle h, int64_t offset, int64_t count);

// Makes what a writer has put into a growing file durable on a thread of its
// own, a few megabytes behind the writer, so that the flush that closes the
// file waits for its last megabytes rather than for all of it: the disk takes
// the file while the rest is made. A sync that fails is the file's failure:
// the system tells a failed write-back once, so the closing flush may then
// report none. Written comes from one thread; Finish from it or once it ended.
class TSyncBehind {
public:
    static constexpr int64_t DefaultEvery = int64_t(8) << 20;
    explicit TSyncBehind(int64_t every = DefaultEvery) : Every(every) {}
    ~TSyncBehind() { Finish(); }
    TSyncBehind(const TSyncBehind&) = delete;
    TSyncBehind& operator=(const TSyncBehind&) = delete;
    // count more bytes went into h: once Every bytes came since the last sync
    // was asked for, the next is (after the one under way, if any).
    void Written(TFileHandle h, int64_t count);
    // The first failed sync's error number; 0 while none failed.
    int Error() const { return FirstError.load(std::memory_order_acquire); }
    // Waits for the sync asked for, if any, and ends the thread; the first
    // failure's error number (0 for none). Written starts over.
    int Finish();

private:
    void Run();
    const int64_t Every;
    int64_t Since = 0;            // bytes written since the last sync was asked for
    TFileHandle Handle = InvalidFileHandle;
    std::mutex Lock;
    std::condition_variable Wake;
    bool Wanted = false;
    bool Stopping = false;
    std::atomic<int> FirstError{0};
    std::thread Thread;
};

// Makes the folder entry of a new file durable as well.
bool FlushFolderOf(const QString& name);

// Size from the file's directory entry; -1 when there is none.
int64_t FileSizeByName(const QString& name);
// True when both handles, or a handle and a name, denote the same file.
bool IsSameFile(TFileHandle h, const QString& name);

// The allocation unit of the file system holding name (or its folder); 0
// when it cannot be found.
uint32_t ClusterSize(const QString& name);
// Reads count bytes at pos of the file name from the disk rather than the
// system cache (uncached read where the file system offers it, else the cached
// pages are dropped first). pos must be a multiple of the cluster size.
// Fills size with the file's size; the bytes read, or -1.
int64_t ReadFromDisk(const QString& name, int64_t pos, void* data, size_t count, uint32_t cluster,
                     int64_t& size);

QString LastFileErrorText();
// The system's error number of the last failed file operation, and its text.
int LastFileError();
QString FileErrorText(int error);

// Renames from over to in one step (both in one file system).
bool FileRename(const QString& from, const QString& to);

// Tests make file operations fail here, to prove that a failure at any point
// leaves the user's files as they were. Name is the file's path where known.
enum class TFileFaultOp { Write, Flush, Rename };
struct TFileFault {
    TFileFaultOp Op;
    TFileHandle Handle;
    int64_t Pos;      // file position of a write
    size_t Count;     // bytes asked for
    QString Name;     // the file (for a rename: the new name)
};
// Returns how many bytes of a write still succeed before it fails, 0 to fail
// a flush or rename, a negative number to let the operation through.
using TFileFaultHook = std::function<int64_t(const TFileFault&)>;
// An empty function removes the hook.
void SetFileFaultHook(TFileFaultHook hook);

// A file written by replacing it: the new contents go into a temporary file
// created exclusively beside the target, and only a complete file that has
// reached the disk is renamed over the target. A crash or a full disk midway
// leaves the old file untouched. A symbolic link is written through to the
// file it names. A target that is not a regular file, that we may not write,
// or that another opener holds is refused, so a read-only file is never
// replaced by the rename.
class TReplacement {
public:
    TReplacement() = default;
    ~TReplacement();
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    // False with a reason when the target cannot be replaced.
    bool Begin(const QString& target);
    TFileHandle Handle() const { return Temp; }
    const QString& TempName() const { return TempPath; }
    // The file that is replaced: the target with its links resolved.
    const QString& Target() const { return TargetPath; }
    // Syncs, gives the new file the target's permissions, renames it over the
    // target and syncs the folder. False with a reason; the target is then as
    // it was.
    bool Commit();
    // The replaced file is let go on a thread of its own once Commit has put
    // the new one in place: the system frees a large file's blocks and cached
    // pages as its last handle closes, which the writer need not wait for.
    void ReleaseReplacedInBackground() { ReleaseInBackground = true; }
    // Removes the temporary file; the target stays as it was.
    void Abort();
    QString Reason() const { return FailReason; }
    // The system's error number behind Reason (EACCES for a read-only target,
    // ENOENT for a missing folder, EBUSY for one held by another opener).
    int ReasonCode() const { return FailCode; }

private:
    bool Fail(const QString& reason, int code);
    bool FailWithErrno();
    TFileHandle Temp = InvalidFileHandle;
    TFileHandle TargetLock = InvalidFileHandle;
    QString TempPath;
    QString TargetPath;
    QString FailReason;
    int FailCode = 0;
    bool TargetExists = false;
    bool ReleaseInBackground = false;
    unsigned TargetMode = 0;
    unsigned TargetUid = 0;
    unsigned TargetGid = 0;
};

// Removes the temporary files of replacements of target whose writer is gone
// (killed midway); those of a writer still at work stay, and so does every
// file not named as a replacement names them. Returns how many went.
int RemoveLeftoverReplacements(const QString& target);
// The same for the replacements of any file of the folder: only files named
// as a replacement names them, of our user, with no live writer, untouched
// for a minute. A replacement begun in a folder first does this there.
int RemoveLeftoverReplacementsInFolder(const QString& folder);
// Partial maps ("<tile>.kmd.part") a killed contour run left in the folder:
// ours, regular, held open by no run, untouched for minAge seconds (and a
// few seconds at least). young, when given, counts those kept for their age.
int RemoveLeftoverPartialMaps(const QString& folder, int64_t minAge, int* young = nullptr);
// At the start: the same (replacements and partial maps) in every folder
// replacements were begun in since the last start (the user's data folder
// keeps the list); a folder whose leftovers were too young stays on it.
int RemoveLeftoversOfEarlierRuns();

// Names the program cannot open: the system keeps a file name as bytes, and
// a name that is not valid UTF-8 loses those bytes on its way into a QString
// (a listing of its folder leaves it out). The regular files of folder whose
// names end in suffix and are not UTF-8, each shown with its folder and its
// stray bytes as \xNN, sorted.
QStringList FilesWithNamesNotUtf8(const QString& folder, const QByteArray& suffix);
// A name as the system gives it, its bytes that are not UTF-8 as \xNN.
QString ShownNativeName(const QByteArray& name);

// Writes data as the whole new contents of target through a replacement.
bool WriteFileReplacing(const QString& target, const QByteArray& data, QString& reason);
// The same with the system's error number behind the reason (ENOSPC for a full disk).
bool WriteFileReplacing(const QString& target, const QByteArray& data, QString& reason, int& code);

}
