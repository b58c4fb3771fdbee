// WorkFile.h — the file a document is edited in: created so that no two
// instances can take the same name, locked for as long as it is open, read
// through a window so that walking all objects costs few system calls.
#pragma once
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>
#include <QString>

#include "foundation/FileClass.h"

// File access goes through the program's file class, whose open holds the
// file exclusively (a whole-file lock) until it is closed; this layer adds the
// exclusive creation, the read window and the fast copy.
class TWorkFile {
public:
    // Writes held by a batch, by position.
    using THeldMap = std::pmr::map<uint32_t, std::vector<char>>;

    TWorkFile();
    ~TWorkFile();
    TWorkFile(const TWorkFile&) = delete;
    TWorkFile& operator=(const TWorkFile&) = delete;

    // Creates a new file that must not exist yet and locks it.
    bool CreateExclusive(const QString& fileName);
    // Takes over a work file left by an earlier run: opens it for reading and
    // writing and locks it, without a box. False (errno EBUSY) when another
    // opener holds it. The file is ours from now on and goes with Delete.
    bool OpenLeftOver(const QString& fileName);
    // Opens an existing file for reading only, without a lock (an encrypted
    // map is read in place).
    bool OpenReadOnly(const QString& fileName);
    // Appends the whole of another file; false when it cannot be read, is
    // 4 GiB or more, or cannot be written here. fault, when given, tells
    // which side failed, so the user is told about the right file.
    enum class TCopyFault { None, Source, Target };
    bool CopyFrom(const QString& sourceName, TCopyFault* fault = nullptr);

    // Writes the whole file into a new file dest (replacing it) and makes
    // sure it reached the disk.
    bool CopyTo(const QString& dest, const std::function<bool(const QString&)>& finish = {});

    bool ReadAt(uint32_t pos, void* data, uint32_t count);
    // Reads at pos straight from the file, leaving the read window as it is:
    // for a pass that takes a few bytes far apart (the index blocks at
    // opening), where filling the window would read the whole file.
    bool ReadDirect(uint32_t pos, void* data, uint32_t count);
    // Several threads may read at once through these: MapForSharedReads maps
    // the file as it is now (call it while no one reads), ReadShared copies
    // from the mapping, or reads at a position without moving the file's
    // own, so neither the handle's position nor the read window is touched.
    // Writes stay visible to the mapping (one page cache).
    void MapForSharedReads();
    bool ReadShared(uint32_t pos, void* data, uint32_t count) const;
    // A mapped page stays in the process's memory once read, though the page
    // cache holds it anyway: a drawing of the whole map reads every object
    // once for each of its colours. A thread's reads through ReadShared are
    // followed in spans of this many bytes; once the spans read through (a
    // 256th of a span read, a 16th where the next read jumped away) add up
    // to four, every mapped page goes back to the cache (the next read of
    // one maps it again, the same bytes). Tests change it.
    static uint32_t SharedReadSpan;
    // Gives every mapped page back to the page cache: after a pass that
    // reads the whole map once.
    void ReleaseMappedPages() const;
    // The mapped bytes [pos, pos + count), or null where nothing is mapped:
    // a pass that only looks at the bytes needs no copy of them.
    const char* SharedBytes(uint32_t pos, uint32_t count) const
    {
        return Mapped && uint64_t(pos) + count <= MappedLen ? Mapped + pos : nullptr;
    }
    // The bytes at pos, valid until the next read or write; null when they
    // lie outside the file or exceed a quarter of the window. From the
    // mapping MapForSharedReads made where it holds them and no held write
    // touches them, else from the read window. Saves a copy where a pass
    // only looks at the bytes.
    const char* Peek(uint32_t pos, uint32_t count);
    bool WriteAt(uint32_t pos, const void* data, uint32_t count);
    uint32_t Size() const { return FileSize; }
    // While a batch is open, writes are held in memory, neighbours merged,
    // and reach the file in few large writes: before any read that the read
    // window cannot answer, when many bytes are held, and when the last
    // batch closes. Reads see held bytes as written. A held write that then
    // fails is reported by the call that wrote it out and by EndBatch.
    void BeginBatch();
    bool EndBatch();
    // For a long batch that ends with Flush: held writes go out once about
    // a megabyte is held, and the disk is given each write-out while the
    // batch goes on (a helper thread asks for it, as asking waits for the
    // disk's queue), so the closing flush has little left to wait for. The
    // bytes written are the same; only when they leave memory changes. The
    // helper goes when this is switched off.
    void SetEarlyWriteBack(bool on);
    // A batch for the life of the scope.
    class TBatch {
    public:
        explicit TBatch(TWorkFile& f) : File(f) { File.BeginBatch(); }
        ~TBatch() { File.EndBatch(); }
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;
    private:
        TWorkFile& File;
    };
    // Puts the complete file newFile in this file's place: newFile is
    // synced and locked as the work file is, renamed over it, and the old
    // handle dropped, so the work file's name is never unlocked or half
    // written. False with the work file as it was, byte for byte.
    bool ReplaceWith(const QString& newFile);
    void Flush();
    // A command made of many edits, each ending with Flush, has the disk
    // keep the file once, when its last hold ends, rather than after every
    // edit: held writes still go out at each Flush, only the wait for the
    // disk is put off (a replaced file was synced already and owes none).
    void HoldSyncs() { ++SyncHoldDepth; }
    void ReleaseSyncs();
    class TSyncHold {
    public:
        explicit TSyncHold(TWorkFile& f) : File(f) { File.HoldSyncs(); }
        ~TSyncHold() { File.ReleaseSyncs(); }
        TSyncHold(const TSyncHold&) = delete;
        TSyncHold& operator=(const TSyncHold&) = delete;
    private:
        TWorkFile& File;
    };
    // Stamps the file as holding no unsaved work (just opened or saved): its
    // modification time is set to a fixed mark that any later write moves
    // on, so recovery after a crash can tell a map that was never changed.
    void MarkUnchanged();
    void Close();
    // Closes and removes the file.
    void Delete();

    bool IsOpen() const { return File.IsOpen; }
    bool IsReadOnly() const { return File.ReadOnly; }
    // We made this file and hold it; it goes when the document is released.
    bool IsLocked() const { return Created && File.IsOpen; }
    const QString& FileName() const { return Name; }
    // Writes that failed with a box naming this file and why (a full disk);
    // a caller that sees the count grow has nothing left to tell the user.
    uint32_t ReportedWriteFailures() const { return WriteFailuresReported; }

    TFileClass File;

private:
    bool FillWindow(uint32_t pos);
    bool Read(uint32_t pos, void* data, uint32_t count);
    bool WriteThrough(uint32_t pos, const void* data, uint32_t count);
    void Hold(uint32_t pos, const char* data, uint32_t count);
    // Writes out what is held; false when a write failed (the rest is dropped).
    bool WriteHeld();
    // The bytes at pos from the read window or the file.
    bool FileBytes(uint32_t pos, char* data, uint32_t count) const;

    int32_t BatchDepth = 0;
    int32_t SyncHoldDepth = 0;
    bool SyncOwed = false;
    bool HeldFailed = false;
    uint32_t WriteFailuresReported = 0;
    size_t HeldBytes = 0;
    // The held writes by position, never touching. Their map's nodes come
    // from a pool of their own: every write-out walks and clears them all,
    // and nodes scattered over the heap made that walk most of its cost.
    std::pmr::unsynchronized_pool_resource HeldNodes;
    THeldMap Held{&HeldNodes};
    // Held runs written as one pass through this buffer a piece at a time;
    // never cleared (the file's bytes fill it), kept while the file is.
    std::unique_ptr<char[]> Joined;
    // The ranges of a joined run read from the file, kept for their storage.
    std::vector<std::pair<uint64_t, uint64_t>> GapReads;

    bool EarlyWriteBack = false;
    class TWriteBack;
    std::unique_ptr<TWriteBack> WriteBack;   // started at its first use
    // Drops what the helper was still to ask for and waits for its current
    // call: before the handle closes or changes, and when switched off.
    void StopWriteBack();
    // Has the helper ask for [from, to) to be written to the disk.
    void StartWriteBack(uint64_t from, uint64_t to);

    bool Created = false;
    uint32_t FileSize = 0;
    QString Name;
    // Left uninitialised: a small file reads only a few of its bytes, and
    // clearing a megabyte at every opening was most of a small map's reading.
    std::unique_ptr<char[]> Window;
    uint32_t WindowPos = 0;
    uint32_t WindowLen = 0;
    const char* Mapped = nullptr;
    uint32_t MappedLen = 0;
    void Unmap();
    // Widens the calling thread's span of reads through the mapping by
    // [pos, pos + count), or counts the span as read through and starts
    // another when it would grow past SharedReadSpan.
    void NoteSharedRead(uint32_t pos, uint32_t count) const;
    // Gives every page of the mapping back to the page cache.
    void GiveBackMapping() const;
};

// True while another open document (in this or any other instance of the
// program) holds the work file: recovery then leaves it alone.
bool IsWorkFileInUse(const QString& fileName);
// True when nothing was written to the work file since MarkUnchanged.
bool IsWorkFileUnchanged(const QString& fileName);
