// Undo.cpp — recording steps into the active window's ring and the undo file,
// and taking whole actions back and doing them again.
#include "document/Undo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/KmdParts.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "foundation/VectorState.h"
#include "platform/PlatformFolders.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace Undo {

namespace {

int32_t Next(int32_t i) { return i >= UndoRingSize - 1 ? 0 : i + 1; }
int32_t Prev(int32_t i) { return i <= 0 ? UndoRingSize - 1 : i - 1; }

constexpr int32_t DeletedSymbol = -32768;
constexpr uint32_t MaxStoredLen = 56 + 8 * MaxObjectItems;

// The undo file: append-only while windows refer to it, 64-bit positions,
// written through a buffer and read through a window so that a step over a
// million objects costs few system calls.
class TUndoFile {
public:
    ~TUndoFile() { Close(true); }

    bool IsOpen() const { return Fd >= 0; }
    const QString& FileName() const { return Name; }
    uint64_t Size() const { return OnDisk + OutLen; }

    bool Create(const QString& folder);
    void Close(bool remove);
    void Truncate();

    void Append(const void* data, size_t n)
    {
        if (Fd < 0) {
            Failed = true;
            return;
        }
        if (n == 0)
            return;
        Room(n);
        std::memcpy(Out.get() + OutLen, data, n);
        OutLen += n;
        if (OutLen >= BufferSize)
            Flush();
    }
    void AppendInt(int32_t v) { Append(&v, 4); }
    // Room for n more bytes at the end, for the caller to fill at once;
    // null (and the write marked failed) when the file is not open.
    char* Extend(size_t n)
    {
        if (Fd < 0) {
            Failed = true;
            return nullptr;
        }
        if (OutLen > 0 && OutLen + n > BufferSize)
            Flush();
        Room(n);
        const size_t at = OutLen;
        OutLen += n;
        return Out.get() + at;
    }
    bool Flush();
    // Reserves room for n more bytes on the disk, the file's size left as it
    // is: a large step then does not find its blocks page by page. Only a
    // hint; nothing fails without it.
    void Preallocate(uint64_t n)
    {
        if (Fd >= 0 && n > 0)
            (void)::fallocate(Fd, FALLOC_FL_KEEP_SIZE, off_t(Size()), off_t(n));
    }
    // Starts counting write failures afresh; true when none happened since.
    void ResetFailed() { Failed = false; }
    bool WritesFailed() const { return Failed; }

    bool ReadAt(uint64_t pos, void* data, size_t n);

private:
    static constexpr size_t BufferSize = 1u << 20;
    int Fd = -1;
    pid_t Owner = 0;   // a forked child must not remove its parent's file
    QString Name;
    uint64_t OnDisk = 0;
    // The bytes not written yet. The buffer only grows and is never
    // cleared: what Extend hands out its caller fills, so a whole-map step
    // writes each byte once.
    std::unique_ptr<char[]> Out;
    size_t OutCap = 0, OutLen = 0;
    void Room(size_t n)
    {
        if (OutLen + n <= OutCap)
            return;
        const size_t cap = std::max({BufferSize, OutLen + n, 2 * OutCap});
        auto grown = std::make_unique_for_overwrite<char[]>(cap);
        if (OutLen > 0)
            std::memcpy(grown.get(), Out.get(), OutLen);
        Out = std::move(grown);
        OutCap = cap;
    }
    std::vector<char> In;
    uint64_t InPos = 0;
    size_t InLen = 0;
    bool Failed = false;
};

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

bool SameFile(int fd, const QString& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(Native(path).constData(), &b) == 0 && a.st_dev == b.st_dev
           && a.st_ino == b.st_ino;
}

// Removes left-over undo files whose owner no longer holds them. A running
// instance keeps its lock, so its file stays whatever the start-up found.
void DeleteStaleUndoFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        InternalErrorMessage(QStringLiteral("Undo.CreateUndoFile.DeleteOldUndoFiles"));
        return;
    }
    for (const QString& entry : dir.entryList({QStringLiteral("zelk_undo*.tmp")}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(entry);
        const int fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Holding the lock while the name goes: its creator checks that the
        // name is still its file once it has the lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path)
            && ::unlink(Native(path).constData()) != 0)
            InternalErrorMessage(QStringLiteral("Undo.CreateUndoFile.DeleteFile - \"") + path + QLatin1Char('"'));
        ::close(fd);
    }
}

bool TUndoFile::Create(const QString& folder)
{
    Close(true);
    const QString base = QDir(folder).filePath(QStringLiteral("zelk_undo"));
    for (int n = 0; n < 1000000; ++n) {
        const QString name = base + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) + QStringLiteral(".tmp");
        const int fd = ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // A sweeping start may have taken the new name before we locked it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, name)) {
            ::close(fd);
            continue;
        }
        Fd = fd;
        Owner = ::getpid();
        Name = name;
        OnDisk = 0;
        return true;
    }
    InternalErrorMessage(QStringLiteral("Undo.CreateUndoFile - \"") + base + QStringLiteral("####.tmp\""));
    return false;
}

void TUndoFile::Close(bool remove)
{
    if (Fd < 0)
        return;
    OutLen = 0;
    // The name goes while the lock is still held.
    if (remove && Owner == ::getpid())
        ::unlink(Native(Name).constData());
    ::close(Fd);
    Fd = -1;
    OnDisk = 0;
    InLen = 0;
    Name.clear();
}

void TUndoFile::Truncate()
{
    if (Fd < 0)
        return;
    OutLen = 0;
    InLen = 0;
    if (::ftruncate(Fd, 0) == 0)
        OnDisk = 0;
}

bool TUndoFile::Flush()
{
    if (Fd < 0)
        return OutLen == 0;
    size_t done = 0;
    while (done < OutLen) {
        const ssize_t n = ::pwrite(Fd, Out.get() + done, OutLen - done, off_t(OnDisk + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool ok = done == OutLen;
    // What did not reach the file is dropped; the next append goes where the
    // file really ends, and the step that lost bytes is marked.
    OnDisk += done;
    OutLen = 0;
    if (!ok)
        Failed = true;
    return ok;
}

bool TUndoFile::ReadAt(uint64_t pos, void* data, size_t n)
{
    if (Fd < 0 || pos + n > Size())
        return false;
    if (pos + n > OnDisk && !Flush())
        return false;
    if (pos >= InPos && pos + n <= InPos + InLen) {
        std::memcpy(data, In.data() + (pos - InPos), n);
        return true;
    }
    auto readFully = [this](uint64_t at, char* to, size_t count) {
        size_t done = 0;
        while (done < count) {
            const ssize_t r = ::pread(Fd, to + done, count - done, off_t(at + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return done;
            done += size_t(r);
        }
        return done;
    };
    if (n > BufferSize / 4)
        return readFully(pos, static_cast<char*>(data), n) == n;
    In.resize(BufferSize);
    InLen = readFully(pos, In.data(), size_t(std::min<uint64_t>(BufferSize, OnDisk - pos)));
    InPos = pos;
    if (InLen < n)
        return false;
    std::memcpy(data, In.data(), n);
    return true;
}

TUndoFile UndoFile;
// The object steps read the objects into their own work object, so that the
// caller's edit object stays as it is.
TZelkObject WorkObject;
// A copy-all step whose objects the caller records one by one.
bool DeferSaveAllRecord = false;
TUndo* OpenSaveAll = nullptr;
// The two states of an object a record swap compares.
std::vector<char> PresentBytes, StoredBytes;

TAct* ActiveRing() { return Act && Act->FileLoaded ? Act : nullptr; }

TUndo& ClaimSlot(TAct& a)
{
    a.ActUndo = Next(a.ActUndo);
    a.LastUndo = a.ActUndo;
    if (a.FirstUndo == a.ActUndo)
        a.FirstUndo = Next(a.FirstUndo);
    return a.aUndo[a.ActUndo];
}

void ReleaseBlocks(TUndo& u)
{
    std::vector<char>().swap(u.ElPtr);
    std::vector<char>().swap(u.SketchFeaturePtr);
}

void ClearStrings(TUndo& u)
{
    u.lIndexList.clear();
    u.ParameterStringOld.clear();
    u.ParameterStringNew.clear();
    u.ParameterStringListOld.clear();
    u.ParameterStringListNew.clear();
    u.WholeList = false;
}

void EmptyObject(TZelkObject& o)
{
    o.ClearObjectHeader();
    o.Text.clear();
    o.ObjectString.clear();
    o.DatabaseString.clear();
}

// The object as one block of header and items, its texts packed; empty when
// they do not fit.
std::vector<char> PackedBlock(TZelkObject& o)
{
    std::vector<char> block;
    if (!o.AllStringsToPoly()) {
        o.nText = o.nObjectString = o.nDatabaseString = 0;
        return block;
    }
    const uint32_t used = o.GetUsedPolyLength();
    block.resize(56 + size_t(used) * 8);
    std::memcpy(block.data(), &o.Header(), 56);
    std::memcpy(block.data() + 56, o.Poly.data(), size_t(used) * 8);
    o.PolyToAllStrings();
    return block;
}

// Puts a block made by PackedBlock into o; false when its counts do not fit
// its length.
bool UnpackBlock(const std::vector<char>& block, TZelkObject& o)
{
    if (block.size() < 56)
        return false;
    TZelkObjectHeader h;
    std::memcpy(&h, block.data(), 56);
    const uint64_t counted = uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString;
    if (counted > MaxObjectItems || 56 + 8 * counted > block.size())
        return false;
    o.Header() = h;
    o.CheckSize();
    std::memcpy(o.Poly.data(), block.data() + 56, size_t(counted) * 8);
    o.PolyToAllStrings();
    return true;
}

// Writes index, entry, header and items of object n as it is now; false when
// it cannot be read (nothing is written then).
bool WriteLoadedRecord(uint32_t n, const TObjectIndex& present, LRect* extent, std::vector<char>* written);

bool WriteObjectRecord(TKmd& kmd, uint32_t n, bool deletedToo, LRect* extent, std::vector<char>* written = nullptr)
{
    if (n == 0 || n > kmd.nIndex || !kmd.Entry(n))
        return false;
    const TObjectIndex present = *kmd.Entry(n);
    if (present.Len == 0 || !kmd.GetObject(n, WorkObject, deletedToo))
        return false;
    return WriteLoadedRecord(n, present, extent, written);
}

// The record of object n, already in WorkObject, with its entry.
bool WriteLoadedRecord(uint32_t n, const TObjectIndex& present, LRect* extent, std::vector<char>* written)
{
    if (!WorkObject.AllStringsToPoly())
        return false;
    const uint32_t used = WorkObject.GetUsedPolyLength();
    TObjectIndex e = present;
    e.Len = std::max<uint32_t>(e.Len, 56 + 8 * used);
    UndoFile.AppendInt(int32_t(n));
    UndoFile.Append(&e, sizeof e);
    UndoFile.Append(&WorkObject.Header(), 56);
    UndoFile.Append(WorkObject.Poly.data(), size_t(used) * 8);
    static const std::vector<char> zeros(4096);
    for (size_t pad = e.Len - 56 - size_t(used) * 8; pad > 0;) {
        const size_t k = std::min(pad, zeros.size());
        UndoFile.Append(zeros.data(), k);
        pad -= k;
    }
    if (written) {
        written->resize(40 + 56 + size_t(used) * 8);
        std::memcpy(written->data(), &e, 40);
        std::memcpy(written->data() + 40, &WorkObject.Header(), 56);
        std::memcpy(written->data() + 96, WorkObject.Poly.data(), size_t(used) * 8);
    }
    WorkObject.PolyToAllStrings();
    if (extent)
        LRectUnion(*extent, present.rc);
    return true;
}

uint16_t CodeUnit(const char* p, size_t i)
{
    uint16_t c;
    std::memcpy(&c, p + 2 * i, 2);
    return c;
}

// True when a packed string of items at p is what unpacking and packing it
// again gives: its code units, then zeros to the count its length asks for.
// A text ends at its first zero, the other strings lose trailing controls.
bool PacksAsStored(const char* p, uint32_t items, bool text)
{
    const size_t units = size_t(items) * 4;
    size_t len = 0;
    if (text) {
        while (len < units && CodeUnit(p, len) != 0)
            ++len;
        if (len > size_t(TZelkObject::MaxTextLength))
            return false;
    } else {
        len = units;
        while (len > 0 && CodeUnit(p, len - 1) <= 0x20)
            --len;
        if (len > size_t(TZelkObject::MaxPackedStringLength))
            return false;
    }
    if (len == 0 || PackedStringItems(int64_t(len)) != items)
        return false;
    for (size_t i = len; i < units; ++i)
        if (CodeUnit(p, i) != 0)
            return false;
    return true;
}

void ClearBits(char* p, int32_t bits)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    v &= ~bits;
    std::memcpy(p, &v, 4);
}

// Writes the record of live object n as WriteObjectRecord does, straight
// from the object's bytes in the work file: a whole-map step then costs
// about a copy of the objects instead of a full read of each. False, with
// nothing written, for an object only the full read gets right: enciphered,
// without coordinates, cut short by the file, larger than the read window,
// or with strings that do not pack back to the bytes they have. written, when
// given, gets the entry, header and items as WriteObjectRecord gives them;
// then false too where nothing could be written.
bool WriteRecordFromStored(TKmd& kmd, uint32_t n, const TObjectIndex& e, std::vector<char>* written = nullptr)
{
    if (e.EncryptedMode == 1 || e.Pos == 0 || e.Len < 56)
        return false;
    const char* p = kmd.WorkFile.Peek(e.Pos, e.Len);
    if (!p)
        return false;
    TZelkObjectHeader h;
    std::memcpy(&h, p, 56);
    const uint64_t counted = uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString;
    if (h.nItem == 0 || counted > MaxObjectItems || 56 + 8 * counted > e.Len)
        return false;
    const char* strings = p + 56 + 8 * size_t(h.nItem);
    if (h.nText > 0) {
        const bool isText = h.Otp == otUnformattedText || h.Otp == otFormattedText || h.Otp == otLineText;
        // Packing a text also caps a text object's coordinates.
        if (!isText || (h.Otp == otUnformattedText && h.nItem > 5) || (h.Otp == otFormattedText && h.nItem > 4)
            || !PacksAsStored(strings, h.nText, true))
            return false;
    }
    if (h.nObjectString > 0
        && (!PacksAsStored(strings + 8 * size_t(h.nText), h.nObjectString, false)
            || (h.Sym == symLayoutObject && h.ObjectStringType != ostLayout)))
        return false;
    if (h.nDatabaseString > 0
        && !PacksAsStored(strings + 8 * (size_t(h.nText) + h.nObjectString), h.nDatabaseString, false))
        return false;
    char* out = UndoFile.Extend(4 + 40 + size_t(e.Len));
    if (!out)
        return !written;   // the step is marked broken
    const int32_t index = int32_t(n);
    std::memcpy(out, &index, 4);
    std::memcpy(out + 4, &e, 40);
    // What reading the object changes: the index colour, and the flags no
    // stored object keeps.
    if (e.Color >= 0)
        h.Col = e.Color;
    std::memcpy(out + 44, &h, 56);
    char* items = out + 100;
    const size_t bytes = 8 * size_t(counted);
    std::memcpy(items, p + 56, bytes);
    ClearBits(items + 4, HoleFlag);
    ClearBits(items + 8 * size_t(h.nItem - 1), Bez1Flag);
    if (h.nItem >= 2)
        ClearBits(items + 8 * size_t(h.nItem - 2), Bez1Flag);
    std::memset(items + bytes, 0, e.Len - 56 - bytes);
    if (written)
        written->assign(out + 4, out + 100 + bytes);
    return true;
}

// Reads a stored entry and object at pos (bounded by end); false on a length
// that does not fit the object capacity or the file.
bool ReadStoredObject(uint64_t pos, uint64_t end, TObjectIndex& e, std::vector<char>& raw)
{
    if (pos + 40 + 56 > end || !UndoFile.ReadAt(pos, &e, 40))
        return false;
    if (e.Len < 56 || e.Len > MaxStoredLen || pos + 40 + e.Len > end)
        return false;
    TZelkObjectHeader h;
    if (!UndoFile.ReadAt(pos + 40, &h, 56))
        return false;
    const uint64_t counted = uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString;
    if (counted > MaxObjectItems || 56 + 8 * counted > e.Len)
        return false;
    raw.resize(size_t(40 + 56 + 8 * counted));
    return UndoFile.ReadAt(pos, raw.data(), raw.size());
}

void ObjectFromStored(const std::vector<char>& raw, TZelkObject& o)
{
    std::memcpy(&o.Header(), raw.data() + 40, 56);
    o.CheckSize();
    std::memcpy(o.Poly.data(), raw.data() + 96, raw.size() - 96);
    o.PolyToAllStrings();
}

void Redraw(const LRect& r)
{
    if (UpdateRectHook)
        UpdateRectHook(r);
}

// In a course-setting project only objects of the preview course are selected.
bool CourseRuleAllows(TKmd& kmd, uint32_t l)
{
    if (!KmdFeatures::IsCourseSetting(kmd))
        return true;
    const TMainObjectIndex keep = MainObjectIndex;
    const bool ok = kmd.GetObject(l, WorkObject, true)
                    && KmdParts::IsObjectFromPreviewCourse(kmd, WorkObject.ObjectString, kmd.Entry(l)->ViewType);
    MainObjectIndex = keep;
    return ok;
}

void SelectByCourseRule(TKmd& kmd, uint32_t l)
{
    if (CourseRuleAllows(kmd, l) && !ObjectIteration::IsObjectSelected(l))
        ObjectIteration::ToggleObjectSelection(l);
}

void UpdateCsObjectsAndPreviewObjectsList(TKmd& kmd, uint8_t viewType)
{
    try {
        if (KmdFeatures::IsCourseSetting(kmd) && viewType >= 1 && viewType <= 4 && CourseSettingReloadHook)
            CourseSettingReloadHook(true);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Undo.UpdateCsObjectsAndPreviewObjectsList viewType=") + QString::number(viewType));
    }
}

void SaveUndoRedoObject(TKmd& kmd, uint32_t l, uint8_t viewType)
{
    try {
        if (!kmd.SaveObject(l, true, true))
            throw std::runtime_error("save");
        UpdateCsObjectsAndPreviewObjectsList(kmd, viewType);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Undo.SaveUndoRedoObject index=") + QString::number(l)
                             + QStringLiteral(" viewType=") + QString::number(viewType));
    }
}

const TObjectIndex* EntryWithStatus(TKmd& kmd, uint32_t l, bool live)
{
    const TObjectIndex* e = l >= 1 && l <= kmd.nIndex ? kmd.Entry(l) : nullptr;
    if (!e || e->Len == 0)
        return nullptr;
    return (live ? e->IsLive() : e->Status == isDeletedForUndo) ? e : nullptr;
}

void RestoreUndoRedoObject(TKmd& kmd, uint32_t l)
{
    const TObjectIndex* e = EntryWithStatus(kmd, l, false);
    if (!e)
        return;   // only an object deleted for undo comes back
    const uint8_t viewType = e->ViewType;
    try {
        kmd.RestoreObject(l);
        UpdateCsObjectsAndPreviewObjectsList(kmd, viewType);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Undo.RestoreUndoRedoObject index=") + QString::number(l)
                             + QStringLiteral(" viewType=") + QString::number(viewType));
    }
}

void DeleteLive(TKmd& kmd, uint32_t l)
{
    if (EntryWithStatus(kmd, l, true))
        kmd.DeleteObject(l);
}

// Walks an index list record; stops at 0, at the record's end or at a read failure.
template <typename F>
void ForEachListed(const TUndo& u, uint64_t end, F f)
{
    for (uint64_t pos = u.fUndoPos; pos + 4 <= end; pos += 4) {
        int32_t n = 0;
        if (!UndoFile.ReadAt(pos, &n, 4))
            throw std::runtime_error("read");
        if (n == 0)
            return;
        f(uint32_t(n));
    }
}

// Writes the index list of the selection (or of every live object).
void WriteIndexList(TKmd& kmd, bool all)
{
    if (all) {
        for (uint32_t l = 1; l <= kmd.nIndex; ++l)
            if (const TObjectIndex* e = kmd.Entry(l); e && e->IsLive())
                UndoFile.AppendInt(int32_t(l));
    } else {
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            UndoFile.AppendInt(int32_t(MainObjectIndex.Index));
    }
    UndoFile.AppendInt(0);
}

// The live entries 1..nIndex in order, block by block: a pass over every
// object looks each one up in its block once.
template <typename F>
void ForEachLiveEntry(TKmd& kmd, F visit)
{
    for (uint64_t first = 1; first <= kmd.nIndex; first += 256) {
        const TObjectIndexBlock* block = kmd.Block(uint32_t((first - 1) / 256));
        if (!block)
            continue;
        const uint32_t n = uint32_t(std::min<uint64_t>(256, kmd.nIndex - first + 1));
        for (uint32_t i = 0; i < n; ++i)
            if (const TObjectIndex& e = block->TableObjectIndex[i]; e.IsLive())
                visit(uint32_t(first) + i, e);
    }
}

void WriteRecords(TKmd& kmd, bool all)
{
    if (all) {
        // The step's size is known from the entries: the file gets its room
        // at once, and the objects are read through the mapping, as nothing
        // is written meanwhile.
        uint64_t bytes = 4;
        ForEachLiveEntry(kmd, [&bytes](uint32_t, const TObjectIndex& e) { bytes += 4 + 40 + uint64_t(e.Len); });
        UndoFile.Preallocate(bytes);
        kmd.WorkFile.MapForSharedReads();
        ForEachLiveEntry(kmd, [&kmd](uint32_t l, const TObjectIndex& e) {
            if (!WriteRecordFromStored(kmd, l, e))
                WriteObjectRecord(kmd, l, false, nullptr);
        });
    } else {
        std::vector<uint32_t> selected;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject())
            selected.push_back(MainObjectIndex.Index);
        // Live objects as the whole map's pass takes them: their room at
        // once, their bytes through the mapping.
        uint64_t bytes = 4;
        for (const uint32_t l : selected)
            if (const TObjectIndex* e = l <= kmd.nIndex ? kmd.Entry(l) : nullptr; e && e->IsLive())
                bytes += 4 + 40 + uint64_t(e->Len);
        UndoFile.Preallocate(bytes);
        kmd.WorkFile.MapForSharedReads();
        for (const uint32_t l : selected) {
            const TObjectIndex* e = l <= kmd.nIndex ? kmd.Entry(l) : nullptr;
            if (!e || !e->IsLive() || !WriteRecordFromStored(kmd, l, *e))
                WriteObjectRecord(kmd, l, false, nullptr);
        }
    }
    UndoFile.AppendInt(0);
}

// Records the step's data in the undo file; the step is marked when the
// record could not be written whole.
template <typename F>
void RecordInFile(TUndo& u, const char* where, F write)
{
    u.fUndoPos = UndoFile.Size();
    UndoFile.ResetFailed();
    try {
        write();
        UndoFile.Flush();
    } catch (const std::exception&) {
        UndoFile.Flush();
        u.RecordBroken = true;
    }
    if (UndoFile.WritesFailed())
        u.RecordBroken = true;
    if (u.RecordBroken)
        InternalErrorMessage(QString::fromLatin1(where));
}

// ---- undo and redo of the steps

void ApplyAppend(TKmd& kmd, TUndo& u, bool undo)
{
    if (undo) {
        LRect r = u.rcUndo;
        if (const TObjectIndex* e = EntryWithStatus(kmd, u.lIndex, true)) {
            r = e->rc;
            LRectInflateByMarkSize(r);
        }
        DeleteLive(kmd, u.lIndex);
        ObjectIteration::DeselectAllObjects();
        Redraw(r);
    } else {
        RestoreUndoRedoObject(kmd, u.lIndex);
        // The step's rectangle was taken before the object was drawn: the
        // object's own extent is what must be painted again.
        LRect r = u.rcUndo;
        if (const TObjectIndex* e = EntryWithStatus(kmd, u.lIndex, true)) {
            LRectUnion(r, e->rc);
            LRectInflateByMarkSize(r);
            SelectByCourseRule(kmd, u.lIndex);
        }
        Redraw(r);
    }
}

void ApplyDelete(TKmd& kmd, TUndo& u, bool undo)
{
    if (undo) {
        RestoreUndoRedoObject(kmd, u.lIndex);
        LRect r = u.rcUndo;
        if (const TObjectIndex* e = EntryWithStatus(kmd, u.lIndex, true)) {
            LRectUnion(r, e->rc);
            SelectByCourseRule(kmd, u.lIndex);
        }
        Redraw(r);
    } else {
        const TObjectIndex* e = EntryWithStatus(kmd, u.lIndex, true);
        const LRect r = e ? e->rc : u.rcUndo;
        DeleteLive(kmd, u.lIndex);
        ObjectIteration::DeselectAllObjects();
        Redraw(r);
    }
}

// Swaps the object the step keeps with the present one.
void ObjectSwap(TKmd& kmd, TUndo& u, bool undo)
{
    if (u.ElPtr.empty())
        return;
    if (!EntryWithStatus(kmd, u.lIndex, true) || !kmd.GetObject(u.lIndex, LMain, true))
        return;   // an object that cannot be read gets no other object's state
    LRect r = MainObjectIndex.rc;
    if (undo)
        LRectInflateByMarkSize(r);
    LRectUnion(r, u.rcUndo);
    const TMainObjectIndex present = MainObjectIndex;
    TZelkObject keep;
    keep.CopyFrom(LMain);
    if (!UnpackBlock(u.ElPtr, LMain)) {
        kmd.GetObject(u.lIndex, LMain, true);
        throw std::runtime_error("stored object");
    }
    OldMainObjectIndex = present;
    SaveUndoRedoObject(kmd, u.lIndex, present.ViewType);
    u.ElPtr = PackedBlock(keep);
    u.rcUndo = present.rc;
    EmptyObject(UndoMain);
    if (EntryWithStatus(kmd, u.lIndex, true))
        SelectByCourseRule(kmd, u.lIndex);
    Redraw(r);
}

// Swaps a record of full objects in the undo file with the present objects,
// appending the replaced state as the step's new record.
void RecordSwap(TKmd& kmd, TUndo& u, bool select, LRect* widen)
{
    if (u.RecordBroken)
        throw std::runtime_error("record not written whole");
    const uint64_t end = UndoFile.Size();
    uint64_t R = u.fUndoPos;
    const uint64_t newPos = end;
    UndoFile.ResetFailed();
    bool stopped = false;
    while (R + 4 <= end) {
        int32_t n = 0;
        if (!UndoFile.ReadAt(R, &n, 4)) {
            stopped = true;
            break;
        }
        R += 4;
        if (n == 0)
            break;
        TObjectIndex stored;
        // The present state goes first, so the new record pairs with what is
        // written over it; an object that cannot be read is left out.
        // A live object's record comes from its bytes in the work file, as
        // the change's own record did.
        const TObjectIndex* e = uint32_t(n) <= kmd.nIndex ? kmd.Entry(uint32_t(n)) : nullptr;
        bool present = e && e->IsLive() && WriteRecordFromStored(kmd, uint32_t(n), *e, &PresentBytes);
        if (present && widen)
            LRectUnion(*widen, e->rc);
        if (!present)
            present = WriteObjectRecord(kmd, uint32_t(n), true, widen, &PresentBytes);
        if (!ReadStoredObject(R, end, stored, StoredBytes)) {
            stopped = true;
            break;
        }
        R += 40 + stored.Len;
        if (!present)
            continue;
        // An object the change left as it was needs no writing, but it was
        // part of the step and is selected with the others.
        if (PresentBytes == StoredBytes) {
            if (select && EntryWithStatus(kmd, uint32_t(n), true))
                SelectByCourseRule(kmd, uint32_t(n));
            continue;
        }
        ObjectFromStored(StoredBytes, LMain);
        if (stored.Sym == DeletedSymbol || stored.Status == isDeletedForUndo) {
            DeleteLive(kmd, uint32_t(n));
        } else {
            SaveUndoRedoObject(kmd, uint32_t(n), stored.ViewType);
            // Saving makes an object visible; a hidden one stays hidden.
            if (stored.Status == isHidden && EntryWithStatus(kmd, uint32_t(n), true)) {
                kmd.GetObjectIndex(uint32_t(n), false);
                MainObjectIndex.Status = isHidden;
                kmd.SaveObjectIndex(uint32_t(n));
            }
            if (select && EntryWithStatus(kmd, uint32_t(n), true))
                SelectByCourseRule(kmd, uint32_t(n));
        }
    }
    UndoFile.AppendInt(0);
    UndoFile.Flush();
    u.fUndoPos = newPos;
    if (UndoFile.WritesFailed())
        u.RecordBroken = true;
    if (stopped)
        throw std::runtime_error("stored record");
}

// Shifts each listed object that is still live; others are skipped.
void MoveListed(TKmd& kmd, const TUndo& u, int32_t sign, bool select, LRect* widen)
{
    const uint64_t end = UndoFile.Size();
    ForEachListed(u, end, [&](uint32_t n) {
        if (!EntryWithStatus(kmd, n, true) || !kmd.GetObject(n, LMain, false))
            return;
        if (widen)
            LRectUnion(*widen, MainObjectIndex.rc);
        LMain.Shift(sign * u.xMove, sign * u.yMove, false);
        kmd.SaveObject(n, true, true);
        if (select)
            SelectByCourseRule(kmd, n);
    });
}

TNumStringList* StringListOf(TKmd& kmd, int32_t code)
{
    switch (code) {
    // Each code is its list's record type plus 256; a part not installed keeps no list.
    case u_Course:
    case u_TextBlock:
    case u_BackgroundMap:
    case u_LayoutImage: return kmd.OwnedPStringList(code - 256);
    case u_Bookmark: return kmd.View ? &kmd.View->BookmarkList : nullptr;
    case u_PrintRectangles: return &kmd.PrintAndExportRectangleList;
    default: return nullptr;
    }
}

void PutString(TKmd& kmd, TNumStringList& list, int32_t position, const QString& s, bool write)
{
    if (!list.InRange(position))
        throw std::runtime_error("list position");
    list.SetStrings(position, s);
    if (write && list.GetNum(position) > 0)
        kmd.SavePString(list.GetNum(position), s);
}

void RestoreStrings(TKmd& kmd, const TUndo& u, bool undo)
{
    TNumStringList* list = StringListOf(kmd, u.Code);
    if (!list)
        return;
    const QStringList& strings = undo ? u.ParameterStringListOld : u.ParameterStringListNew;
    if (u.WholeList) {
        const int recType = u.Code == u_Course ? 2 : 0;
        if (recType == 0)
            return;
        list->Clear();
        for (const QString& s : strings)
            list->AddNum(s, 0);
        kmd.SavePStringList(*list, recType);
        return;
    }
    const bool bookmarks = u.Code == u_Bookmark;
    if (u.Code == u_LayoutImage) {
        // At its position while that still holds the same file, else found
        // again by the first field; a removed image is skipped.
        for (qsizetype i = 0; i < strings.size(); ++i) {
            const QString& s = strings[i];
            const QString key = GetFirstField(s);
            const int32_t at = i < qsizetype(u.lIndexList.size()) ? u.lIndexList[size_t(i)] : -1;
            if (list->InRange(at) && GetFirstField(list->Strings(at)) == key) {
                PutString(kmd, *list, at, s, true);
                continue;
            }
            for (int k = list->High(); k >= 0; --k)
                if (GetFirstField(list->Strings(k)) == key) {
                    PutString(kmd, *list, k, s, true);
                    break;
                }
        }
        return;
    }
    if (u.ParameterStringListNew.isEmpty() && u.ParameterStringListOld.isEmpty()) {
        if (!bookmarks)
            PutString(kmd, *list, int32_t(u.lIndex), undo ? u.ParameterStringOld : u.ParameterStringNew, true);
        return;
    }
    for (qsizetype i = 0; i < strings.size() && i < qsizetype(u.lIndexList.size()); ++i)
        PutString(kmd, *list, u.lIndexList[size_t(i)], strings[i], !bookmarks);
}

const char* FailureTextSketch(bool undo)
{
    return undo ? "Undo.MakeUndoOrRedoSaveSketch (MakeUndo)" : "Undo.MakeUndoOrRedoSaveSketch (MakeRedo)";
}

const char* FailureText(int32_t code, bool undo)
{
    switch (code) {
    case 4: case 11: return undo ? "Undo.MakeUndo.AppendMulti" : "Undo.MakeRedo.AppendMulti";
    case 5: return undo ? "Undo.MakeUndo.MoveMulti" : "Undo.MakeRedo.MoveMulti";
    case 6: return undo ? "Undo.MakeUndo.SaveMulti" : "Undo.MakeRedo.SaveMulti";
    case 7: return undo ? "Undo.MakeUndo.DeleteMulti" : "Undo.MakeRedo.DeleteMulti";
    case 8: return undo ? "Undo.MakeUndo.SaveAll" : "Undo.MakeRedo.SaveAll";
    case 9: return undo ? "Undo.MakeUndo.MoveAll" : "Undo.MakeRedo.MoveAll";
    case u_Course: case u_BackgroundMap: case u_TextBlock:
        return undo ? "Undo.MakeUndo.u_BackgroundMap" : "Undo.MakeRedo.u_BackgroundMap";
    case u_Bookmark: return undo ? "Undo.MakeUndo.u_Bookmark" : "Undo.MakeRedo.u_Bookmark";
    case u_LayoutImage: return undo ? "Undo.MakeUndo.MoveLayoutImage" : "Undo.MakeRedo.u_LayoutImage";
    case u_Scale: return undo ? "Undo.MakeUndo.u_Scale" : "Undo.MakeRedo.u_Scale";
    case u_SymbolSet: return undo ? "Undo.MakeUndo.SymbolSet" : "Undo.MakeRedo.SymbolSet";
    case 14: return FailureTextSketch(undo);
    case 15:
        return undo ? "Undo.MakeUndoRedoSaveSketchAll.SketchSaveAll (MakeUndo)"
                    : "Undo.MakeUndoRedoSaveSketchAll.SketchSaveAll (MakeRedo)";
    default: return undo ? "Undo.MakeUndo" : "Undo.MakeRedo";
    }
}

// ---- the symbol set step

// A colour table: count, then each string as its number, its length in
// UTF-16 units and its characters.
void WriteStringList(const TNumStringList& list)
{
    UndoFile.AppendInt(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        UndoFile.AppendInt(list.GetNum(i));
        UndoFile.AppendInt(int32_t(s.size()));
        UndoFile.Append(s.constData(), size_t(s.size()) * sizeof(QChar));
    }
}

// A record's count of entries at pos, which then stands behind it; false when
// it cannot be read or is negative.
bool ReadCount(uint64_t& pos, int32_t& count)
{
    if (!UndoFile.ReadAt(pos, &count, 4) || count < 0)
        return false;
    pos += 4;
    return true;
}

bool ReadStringList(uint64_t& pos, TNumStringList& list)
{
    const uint64_t end = UndoFile.Size();
    int32_t count = 0;
    if (!ReadCount(pos, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t num = 0, length = 0;
        if (!UndoFile.ReadAt(pos, &num, 4) || !UndoFile.ReadAt(pos + 4, &length, 4) || length < 0
            || pos + 8 + uint64_t(length) * sizeof(QChar) > end)
            return false;
        QString s(length, Qt::Uninitialized);
        if (length > 0 && !UndoFile.ReadAt(pos + 8, s.data(), size_t(length) * sizeof(QChar)))
            return false;
        list.AddNum(s, num);
        pos += 8 + uint64_t(length) * sizeof(QChar);
    }
    return true;
}

// Count, then each record as its size and its bytes; then the colour and the
// spot colour table, which a symbol import changes along with the symbols.
void WriteSymbolSet(const TKmd& kmd)
{
    const TSymList& list = kmd.Symbols->SymList;
    UndoFile.AppendInt(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        UndoFile.AppendInt(sm->Size);
        UndoFile.Append(sm->Bytes(), size_t(sm->Size));
    }
    WriteStringList(kmd.ColorList);
    WriteStringList(kmd.SpotColorList);
}

// The records and colour tables of a step; empty (false) when the record
// cannot be read back.
bool ReadSymbolSet(uint64_t pos, std::vector<PBaseSym>& records, TNumStringList& colors, TNumStringList& spotColors)
{
    const uint64_t end = UndoFile.Size();
    int32_t count = 0;
    if (!ReadCount(pos, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        if (!UndoFile.ReadAt(pos, &size, 4) || size < int32_t(sizeof(TBaseSym)) || pos + 4 + uint64_t(size) > end)
            break;
        QByteArray bytes(size, Qt::Uninitialized);
        if (!UndoFile.ReadAt(pos + 4, bytes.data(), size_t(size)))
            break;
        PBaseSym sm = SymFromBytes(bytes);
        if (!sm)
            break;
        records.push_back(sm);
        pos += 4 + uint64_t(size);
    }
    if (int32_t(records.size()) == count && ReadStringList(pos, colors) && ReadStringList(pos, spotColors))
        return true;
    for (PBaseSym sm : records)
        FreeSym(sm);
    records.clear();
    return false;
}

// Swaps the stored symbol set with the present one, which becomes the step's
// new record. Records that differ from the present ones are written anew at
// the end of the work file: the bytes at their old place may be the newer ones.
void SymbolSetSwap(TKmd& kmd, TUndo& u)
{
    if (u.RecordBroken)
        throw std::runtime_error("record not written whole");
    if (!kmd.Symbols)
        return;
    std::vector<PBaseSym> records;
    TNumStringList colors, spotColors;
    if (!ReadSymbolSet(u.fUndoPos, records, colors, spotColors))
        throw std::runtime_error("stored symbol set");
    TSymbols& symbols = *kmd.Symbols;
    TSymList& list = symbols.SymList;
    const uint64_t newPos = UndoFile.Size();
    UndoFile.ResetFailed();
    WriteSymbolSet(kmd);
    UndoFile.Flush();
    const bool written = !UndoFile.WritesFailed();
    const int editIndex = [&] {
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSym(i) == symbols.EditSym)
                return i;
        return -1;
    }();
    std::vector<int> changed;
    // The objects of every number a changed record had or gets are measured anew.
    std::vector<int32_t> numbers;
    for (int i = 0; i < int(records.size()); ++i) {
        const TBaseSym* present = i < list.Count() ? list.GetSym(i) : nullptr;
        if (!present || present->Size != records[size_t(i)]->Size
            || std::memcmp(present->Bytes(), records[size_t(i)]->Bytes(), size_t(present->Size)) != 0) {
            records[size_t(i)]->FilePos = 0;
            changed.push_back(i);
            numbers.push_back(records[size_t(i)]->SymNum);
            if (present)
                numbers.push_back(present->SymNum);
        }
    }
    for (int i = int(records.size()); i < list.Count(); ++i)
        numbers.push_back(list.GetSym(i)->SymNum);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    list.Clear();
    for (PBaseSym sm : records)
        list.Add(sm);
    for (const int i : changed)
        Symbols::SaveSymbol(&kmd, i, true);
    Symbols::SaveSymList(&kmd, false);
    symbols.BuildSymTable();
    if (symbols.SymIndex >= list.Count())
        symbols.SymIndex = list.High();
    symbols.ActSym = symbols.SymIndex >= 0 ? list.GetSym(symbols.SymIndex) : nullptr;
    symbols.EditSym = editIndex >= 0 && editIndex < list.Count() ? list.GetSym(editIndex) : symbols.ActSym;
    const auto restore = [&kmd](TNumStringList& present, const TNumStringList& stored, int recType) {
        bool same = present.Count() == stored.Count();
        for (int i = 0; same && i < stored.Count(); ++i)
            same = present.Strings(i) == stored.Strings(i);
        if (same)
            return;
        present.Clear();
        for (int i = 0; i < stored.Count(); ++i)
            present.AddNum(stored.Strings(i), stored.GetNum(i));
        kmd.SavePStringList(present, recType);
        kmd.FileChanged = true;
    };
    if (u.lIndex == SymbolSetWithColors) {
        restore(kmd.ColorList, colors, ColorRecType);
        restore(kmd.SpotColorList, spotColors, SpotColorRecType);
    }
    for (const int32_t n : numbers)
        kmd.UpdateSymInfo(n, n);
    u.fUndoPos = newPos;
    if (!written)
        u.RecordBroken = true;
    SymBox::RefreshSymbolBox();
    RedrawScreen();
}

// ---- the sketch steps

bool HasSketch(TKmd* kmd) { return kmd && SketchHooks.Present && SketchHooks.Present(*kmd); }

// The strokes of the current sketch layer; -1 without one.
int64_t SketchStrokeCount(TKmd* kmd) { return HasSketch(kmd) ? SketchHooks.StrokeCount(*kmd) : -1; }

uint32_t SketchStrokePoints(const char* head)
{
    uint32_t n = 0;
    std::memcpy(&n, head + SketchStrokePointsAt, sizeof n);
    return n;
}

// Step 14: the kept stroke and the present one change places.
void SketchFeatureSwap(TKmd& kmd, TUndo& u, bool undo)
{
    const int64_t count = SketchStrokeCount(&kmd);
    if (count < 0 || u.SketchFeaturePtr.size() < SketchStrokeHeadSize)
        return;
    if (u.lIndex >= uint64_t(count))
        throw std::runtime_error("sketch feature index");
    LRect present;
    std::vector<char> presentBlock = SketchHooks.StrokeBlock(kmd, u.lIndex, present);
    LRect r = present;
    LRectUnion(r, u.rcUndo);
    const uint32_t headPoints = SketchStrokePoints(u.SketchFeaturePtr.data());
    const size_t points = (u.SketchFeaturePtr.size() - SketchStrokeHeadSize) / 8;
    if (points < headPoints)
        InternalErrorMessage(QString::fromLatin1(FailureTextSketch(undo)),
                             QStringLiteral(" size=%1 points=%2 arrLength=%3")
                                 .arg(u.SketchFeaturePtr.size())
                                 .arg(headPoints)
                                 .arg(points));
    std::vector<TPoint> kept(std::min<size_t>(headPoints, points));
    if (!kept.empty())
        std::memcpy(kept.data(), u.SketchFeaturePtr.data() + SketchStrokeHeadSize, kept.size() * 8);
    SketchHooks.PutStroke(kmd, u.lIndex, u.SketchFeaturePtr.data(), std::move(kept), true);
    u.SketchFeaturePtr = std::move(presentBlock);
    u.rcUndo = present;
    Redraw(r);
}

// Step 15: every kept stroke of the record and the present ones change places;
// the present states go into a new record of the same layout.
void SketchLayerSwap(TKmd& kmd, TUndo& u)
{
    if (u.RecordBroken)
        throw std::runtime_error("record not written whole");
    const int64_t count = SketchStrokeCount(&kmd);
    uint64_t R = u.fUndoPos;
    u.fUndoPos = UndoFile.Size();
    for (;;) {
        int32_t j = -1;
        if (!UndoFile.ReadAt(R, &j, 4))
            throw std::runtime_error("sketch record");
        R += 4;
        UndoFile.AppendInt(j);
        if (j < 0)
            break;
        char head[SketchStrokeHeadSize];
        if (!UndoFile.ReadAt(R, head, SketchStrokeHeadSize) || SketchStrokePoints(head) > MaxObjectItems)
            throw std::runtime_error("sketch record");
        const uint32_t nPoints = SketchStrokePoints(head);
        std::vector<TPoint> points(nPoints);
        if (nPoints > 0 && !UndoFile.ReadAt(R + SketchStrokeHeadSize, points.data(), size_t(nPoints) * 8))
            throw std::runtime_error("sketch record");
        R += SketchStrokeHeadSize + uint64_t(nPoints) * 8;
        if (count < 0 || j >= count) {
            // The layer no longer holds the stroke: the record keeps it as it was.
            UndoFile.Append(head, SketchStrokeHeadSize);
            UndoFile.Append(points.data(), points.size() * 8);
            continue;
        }
        LRect extent;
        const std::vector<char> present = SketchHooks.StrokeBlock(kmd, size_t(j), extent);
        UndoFile.Append(present.data(), present.size());
        SketchHooks.PutStroke(kmd, size_t(j), head, std::move(points), false);
    }
    UndoFile.Flush();
    RedrawScreen();
}

void ApplyStep(TKmd& kmd, TUndo& u, bool undo)
{
    int32_t code = u.Code;
    // The reserved codes stand for append, several appends and delete.
    if (code == 10)
        code = u_Append;
    else if (code == 11)
        code = u_AppendMulti;
    else if (code == 12) {
        if (!undo)
            return;
        code = u_Delete;
    }
    const uint64_t end = UndoFile.Size();
    // A sketch step that names its layer (an import fills several) works in
    // that layer; the others work in the current one.
    struct TSketchLayerScope {
        TKmd* K = nullptr;
        int32_t Keep = 0;
        ~TSketchLayerScope() { if (K) SketchHooks.SetLayer(*K, Keep); }
    } layerScope;
    if ((code == u_SketchAppend || code == u_SketchSave) && u.xMove > 0)
        if (HasSketch(&kmd) && u.xMove <= SketchHooks.LayerCount(kmd)) {
            layerScope.K = &kmd;
            layerScope.Keep = SketchHooks.CurrentLayer(kmd);
            SketchHooks.SetLayer(kmd, u.xMove);
        }
    switch (code) {
    case u_Append: ApplyAppend(kmd, u, undo); break;
    case u_Save: ObjectSwap(kmd, u, undo); break;
    case u_Delete: ApplyDelete(kmd, u, undo); break;
    case u_AppendMulti:
    case u_DeleteMulti: {
        if (u.RecordBroken)
            throw std::runtime_error("record not written whole");
        const bool remove = (code == u_AppendMulti) == undo;
        if (remove) {
            ForEachListed(u, end, [&](uint32_t n) { DeleteLive(kmd, n); });
            ObjectIteration::DeselectAllObjects();
        } else {
            ForEachListed(u, end, [&](uint32_t n) {
                RestoreUndoRedoObject(kmd, n);
                if (EntryWithStatus(kmd, n, true))
                    SelectByCourseRule(kmd, n);
            });
        }
        Redraw(u.rcUndo);
        break;
    }
    case u_MoveMulti: {
        if (u.RecordBroken)
            throw std::runtime_error("record not written whole");
        LRect r = u.rcUndo;
        MoveListed(kmd, u, undo ? -1 : 1, true, undo ? &r : nullptr);
        Redraw(r);
        break;
    }
    case u_SaveMulti: {
        LRect r = u.rcUndo;
        const LRect before = u.rcUndo;
        RecordSwap(kmd, u, true, undo ? &r : nullptr);
        Redraw(undo ? r : before);
        break;
    }
    case u_SaveAll:
        RecordSwap(kmd, u, false, nullptr);
        RedrawScreen();
        break;
    case u_MoveAll:
        if (u.RecordBroken)
            throw std::runtime_error("record not written whole");
        MoveListed(kmd, u, undo ? -1 : 1, false, nullptr);
        RedrawScreen();
        break;
    case u_SketchAppend:
        if (HasSketch(&kmd)) {
            if (undo)
                SketchHooks.DeleteStroke(kmd, int32_t(u.lIndex));
            else
                SketchHooks.RestoreStroke(kmd, int32_t(u.lIndex));
        }
        Redraw(u.rcUndo);
        break;
    case u_SymbolSet: SymbolSetSwap(kmd, u); break;
    case u_SketchSave: SketchFeatureSwap(kmd, u, undo); break;
    case u_SketchSaveAll: SketchLayerSwap(kmd, u); break;
    case u_Course:
    case u_BackgroundMap:
    case u_TextBlock:
        RestoreStrings(kmd, u, undo);
        if (CourseSettingReloadHook && KmdFeatures::IsCourseSetting(kmd)) {
            if (u.Code == u_Course)
                CourseSettingReloadHook(false);
            else if (u.Code == u_TextBlock)
                CourseSettingReloadHook(true);
        }
        RedrawScreen();
        break;
    case u_Bookmark: RestoreStrings(kmd, u, undo); break;
    case u_PrintRectangles: RestoreStrings(kmd, u, undo); break;
    case u_LayoutImage:
        RestoreStrings(kmd, u, undo);
        RedrawScreen();
        break;
    case u_Scale:
        if (kmd.ScaleCs) {
            kmd.ScaleCs->ParameterString = undo ? u.ParameterStringOld : u.ParameterStringNew;
            kmd.SavePStringType(kmd.ScaleCs->ParameterString, 1039);
            kmd.ScaleCs->LoadDataFromParameterStrings();
        }
        break;
    default: break;
    }
}

void ApplyGuarded(TKmd& kmd, TUndo& u, bool undo)
{
    try {
        ApplyStep(kmd, u, undo);
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(FailureText(u.Code, undo)), QString::fromLocal8Bit(e.what()));
    }
}

// Undo and redo record nothing and leave the flags as they were, however the
// walk ends. The objects are saved as one batch: a step over a million
// objects then costs a few large writes instead of four system calls an
// object, and each index block's extent is measured once.
struct TRunningGuard {
    explicit TRunningGuard(TKmd& kmd) : Kmd(kmd)
    {
        UndoEnabled = false;
        UndoRedoRunning = true;
        Kmd.BeginObjectBatch();
        VectorState::ClearUpperHalves();
    }
    ~TRunningGuard()
    {
        if (!Kmd.EndObjectBatch())
            InternalErrorMessage(QStringLiteral("Undo: the work file could not be written"), Kmd.WorkFile.FileName());
        UndoEnabled = true;
        UndoRedoRunning = false;
    }
    TKmd& Kmd;
};

void AfterWalk(TKmd& kmd)
{
    if (UndoRedoButtonsHook)
        UndoRedoButtonsHook();
    if (kmd.EditLayout && LayoutEditorReloadHook)
        LayoutEditorReloadHook();
}

}  // namespace

void StoreUndo(int32_t code, uint32_t index, int32_t dx, int32_t dy)
{
    TAct* a = ActiveRing();
    if (!UndoEnabled || !a)
        return;
    TUndo& u = ClaimSlot(*a);
    ReleaseBlocks(u);
    ClearStrings(u);
    u.Code = code;
    u.lIndex = index;
    u.rcUndo = OldMainObjectIndex.rc;
    u.xMove = dx;
    u.yMove = dy;
    u.fUndoPos = 0;
    u.RecordBroken = false;
    TKmd* kmd = CurrentKmd;
    const TMainObjectIndex keepIndex = MainObjectIndex;
    const uint32_t keepCursor = SelectionCursor;
    switch (code) {
    case u_Save:
        if (UndoMain.nItem > 0)
            u.ElPtr = PackedBlock(UndoMain);
        // The copy serves this one step: a later save that was not prepared
        // must not record it for another object.
        EmptyObject(UndoMain);
        break;
    case u_AppendMulti:
    case u_MoveMulti:
    case u_DeleteMulti:
        u.rcUndo = SelectionExtent;
        if (kmd)
            RecordInFile(u, "Undo.StoreUndo.u_AppendMulti", [kmd] { WriteIndexList(*kmd, false); });
        break;
    case u_SaveMulti:
    case u_SaveAll:
        if (kmd && DeferSaveAllRecord) {
            // The caller's pass adds each object it changes before it changes
            // it (SaveMulti), or each object as it reads it (SaveAll).
            u.fUndoPos = UndoFile.Size();
            UndoFile.ResetFailed();
            OpenSaveAll = &u;
        } else if (kmd) {
            const bool all = code == u_SaveAll;
            RecordInFile(u, all ? "Undo.StoreUndo.SaveAll" : "Undo.StoreUndo.SaveMulti",
                         [kmd, all] { WriteRecords(*kmd, all); });
        }
        break;
    case u_MoveAll:
        if (kmd)
            RecordInFile(u, "Undo.StoreUndo.MoveAll", [kmd] { WriteIndexList(*kmd, true); });
        break;
    case u_SymbolSet:
        if (kmd && kmd->Symbols)
            RecordInFile(u, "Undo.StoreUndo.SymbolSet", [kmd] { WriteSymbolSet(*kmd); });
        break;
    case u_SketchAppend:
        if (HasSketch(kmd))
            SketchHooks.StrokeExtent(*kmd, int32_t(index), u.rcUndo);
        if (UndoRedoButtonsHook)
            UndoRedoButtonsHook();
        break;
    case u_SketchSave:
        if (HasSketch(kmd)) {
            try {
                LRect kept;
                u.SketchFeaturePtr = SketchHooks.KeptStrokeBlock(*kmd, kept);
                u.rcUndo = kept;
            } catch (const std::exception&) {
                InternalErrorMessage(QStringLiteral("Undo.StoreUndo.SketchSave"));
            }
        }
        if (UndoRedoButtonsHook)
            UndoRedoButtonsHook();
        break;
    case u_SketchSaveAll:
        RecordInFile(u, "Undo.StoreUndo.SketchSaveAll", [kmd, &u] {
            const int64_t count = SketchStrokeCount(kmd);
            for (int64_t j = 0; j < count; ++j) {
                UndoFile.AppendInt(int32_t(j));
                LRect extent;
                const std::vector<char> block = SketchHooks.StrokeBlock(*kmd, size_t(j), extent);
                UndoFile.Append(block.data(), block.size());
                if (j == 0)
                    u.rcUndo = extent;
                else
                    LRectUnion(u.rcUndo, extent);
            }
            UndoFile.AppendInt(-1);
        });
        if (UndoRedoButtonsHook)
            UndoRedoButtonsHook();
        break;
    default: break;
    }
    MainObjectIndex = keepIndex;
    SelectionCursor = keepCursor;
}

void StoreUndoSaveAllBegin()
{
    DeferSaveAllRecord = true;
    StoreUndo(u_SaveAll, 0, 0, 0);
    DeferSaveAllRecord = false;
}

void StoreUndoSaveMultiBegin(const LRect& extent, uint64_t bytes)
{
    DeferSaveAllRecord = true;
    StoreUndo(u_SaveMulti, 0, 0, 0);
    DeferSaveAllRecord = false;
    if (OpenSaveAll) {
        OpenSaveAll->rcUndo = extent;
        UndoFile.Preallocate(bytes);
    }
}

void StoreUndoSaveAllObject(TKmd& kmd, uint32_t n, const TZelkObject& object)
{
    const TObjectIndex* e = OpenSaveAll && n >= 1 && n <= kmd.nIndex ? kmd.Entry(n) : nullptr;
    if (!e || !e->IsLive())
        return;
    // Still unchanged in the work file: its bytes give the same record.
    if (WriteRecordFromStored(kmd, n, *e))
        return;
    WorkObject.CopyFrom(object);
    WriteLoadedRecord(n, *e, nullptr, nullptr);
}

void StoreUndoSaveAllEnd()
{
    if (!OpenSaveAll)
        return;
    UndoFile.AppendInt(0);
    UndoFile.Flush();
    if (UndoFile.WritesFailed()) {
        OpenSaveAll->RecordBroken = true;
        InternalErrorMessage(QStringLiteral("Undo.StoreUndo.SaveAll"));
    }
    OpenSaveAll = nullptr;
}

namespace {

// A slot of the parameter-string steps: their code, whether they hold whole
// lists, and the lists emptied.
TUndo& ClaimStringSlot(TAct& a, int32_t code, bool wholeList)
{
    TUndo& u = ClaimSlot(a);
    u.Code = code;
    u.WholeList = wholeList;
    u.lIndexList.clear();
    u.ParameterStringListOld.clear();
    u.ParameterStringListNew.clear();
    return u;
}

}

void StoreUndoParameterString(int32_t code, uint32_t listPosition, const QString& oldString, const QString& newString)
{
    TAct* a = ActiveRing();
    if (!UndoEnabled || UndoRedoRunning || !a)
        return;
    TUndo& u = ClaimStringSlot(*a, code, false);
    u.lIndex = listPosition;
    u.ParameterStringOld = oldString;
    u.ParameterStringNew = newString;
}

void StoreUndoParameterStringArray(int32_t code, const std::vector<int32_t>& positions, const QStringList& oldStrings,
                                   const QStringList& newStrings)
{
    TAct* a = ActiveRing();
    if (!UndoEnabled || UndoRedoRunning || !a)
        return;
    const size_t n = std::min({positions.size(), size_t(oldStrings.size()), size_t(newStrings.size())});
    TUndo& u = ClaimStringSlot(*a, code, false);
    u.lIndexList.assign(positions.begin(), positions.begin() + qsizetype(n));
    u.ParameterStringListOld = oldStrings.mid(0, qsizetype(n));
    u.ParameterStringListNew = newStrings.mid(0, qsizetype(n));
}

void StoreUndoParameterStringList(int32_t code, const TNumStringList& oldList, const TNumStringList& newList)
{
    TAct* a = ActiveRing();
    if (!UndoEnabled || UndoRedoRunning || !a || oldList.IsEmpty() || newList.IsEmpty())
        return;
    TUndo& u = ClaimStringSlot(*a, code, false);
    for (int i = 0; i < oldList.Count(); ++i) {
        u.lIndexList.push_back(i);
        u.ParameterStringListOld << oldList.Strings(i);
        // A position the new list lacks has nothing to redo: it keeps its old string.
        u.ParameterStringListNew << (i < newList.Count() ? newList.Strings(i) : oldList.Strings(i));
    }
}

void StoreUndoWholeStringList(int32_t code, const TNumStringList& oldList, const TNumStringList& newList)
{
    TAct* a = ActiveRing();
    if (!UndoEnabled || UndoRedoRunning || !a)
        return;
    TUndo& u = ClaimStringSlot(*a, code, true);
    for (int i = 0; i < oldList.Count(); ++i)
        u.ParameterStringListOld << oldList.Strings(i);
    for (int i = 0; i < newList.Count(); ++i)
        u.ParameterStringListNew << newList.Strings(i);
}

void SetUndoRect(const LRect& rc)
{
    if (!Act)
        return;
    TUndo& u = Act->aUndo[Act->ActUndo];
    u.rcUndo.x1 = std::min(u.rcUndo.x1, rc.x1);
    u.rcUndo.y1 = std::min(u.rcUndo.y1, rc.y1);
    u.rcUndo.x2 = std::max(u.rcUndo.x2, rc.x2);
    u.rcUndo.y2 = std::max(u.rcUndo.y2, rc.y2);
}

void WithdrawEmptyAction()
{
    TAct* a = ActiveRing();
    if (!a || a->ActUndo != a->LastUndo || a->ActUndo == a->FirstUndo || a->aUndo[a->ActUndo].Code != 0)
        return;
    a->ActUndo = a->LastUndo = Prev(a->ActUndo);
}

bool CanUndo()
{
    try {
        const TAct* a = ActiveRing();
        if (!a)
            return false;
        int32_t i = a->ActUndo;
        while (i != a->FirstUndo && a->aUndo[i].Code != 0)
            i = Prev(i);
        return i != a->FirstUndo && a->aUndo[i].Code == 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Undo.CanUndo\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool CanRedo()
{
    const TAct* a = ActiveRing();
    return a && a->ActUndo != a->LastUndo;
}

void ClearUndo()
{
    if (!Act)
        return;
    Act->LastUndo = 0;
    Act->FirstUndo = 0;
    Act->ActUndo = 0;
}

namespace {

// An undo or redo walk over the open map's steps, when there are any to walk:
// nothing stays selected, and the map counts as running until the walk and
// its aftermath are done.
template <class F>
void Walk(bool (*can)(), F walk)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !can())
        return;
    TAct& a = *Act;
    ObjectIteration::DeselectAllObjects();
    TRunningGuard running(*kmd);
    walk(*kmd, a);
    AfterWalk(*kmd);
}

}

void MakeUndo()
{
    Walk(CanUndo, [](TKmd& kmd, TAct& a) {
        int32_t i = a.ActUndo;
        while (a.aUndo[i].Code != 0) {
            ApplyGuarded(kmd, a.aUndo[i], true);
            i = Prev(i);
        }
        a.ActUndo = Prev(i);
    });
}

void MakeRedo()
{
    Walk(CanRedo, [](TKmd& kmd, TAct& a) {
        const int32_t begin = Next(a.ActUndo);
        if (begin == a.LastUndo) {
            a.ActUndo = a.LastUndo;   // an action without steps
            return;
        }
        int32_t i = Next(begin);
        for (;;) {
            ApplyGuarded(kmd, a.aUndo[i], false);
            if (i == a.LastUndo || a.aUndo[Next(i)].Code == 0)
                break;
            i = Next(i);
        }
        a.ActUndo = i;
    });
}

bool CreateUndoFile(const QString& folder)
{
    if (!Platform::EnsurePrivateFolder(folder)) {
        InternalErrorMessage(QStringLiteral("Undo.CreateUndoFile - \"") + folder + QLatin1Char('"'));
        return false;
    }
    DeleteStaleUndoFiles(folder);
    return UndoFile.Create(folder);
}

void DeleteUndoFile() { UndoFile.Close(true); }

void TruncateUndoFile() { UndoFile.Truncate(); }

QString UndoFileName() { return UndoFile.FileName(); }

uint64_t UndoFileSize() { return UndoFile.Size(); }

}  // namespace Undo
