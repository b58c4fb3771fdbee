// MapSubsetWriter.cpp — writing a new map file from a subset of the current
// document's objects, and the replacement list of object indices.
#include "document/MapSubsetWriter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdElevation.h"
#include "document/KmdFileParts.h"
#include "document/ObjectIteration.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "document/BufferedReplacement.h"
#include "platform/PlatformFile.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

TObjectIndexReplacementList ObjectIndexReplacementList;

// ---- the replacement list

void TObjectIndexReplacementList::Add(uint32_t OldIndex, uint32_t NewIndex)
{
    try {
        if (!OldIndices.empty() && OldIndex < OldIndices.back())
            Rising = false;
        OldIndices.push_back(OldIndex);
        try {
            NewIndices.push_back(NewIndex);
        } catch (...) {
            OldIndices.pop_back();
            throw;
        }
        SortedValid = false;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("ObjectIndexReplacementList.Add()"),
                             QStringLiteral("\nOldIndex: %1\nNewIndex: %2").arg(OldIndex).arg(NewIndex));
    }
}

void TObjectIndexReplacementList::SortPlaces() const
{
    if (SortedValid)
        return;
    SortedPlaces.resize(OldIndices.size());
    for (uint32_t i = 0; i < SortedPlaces.size(); ++i)
        SortedPlaces[i] = i;
    // Stable: of the pairs of one old index the first added comes first.
    std::stable_sort(SortedPlaces.begin(), SortedPlaces.end(),
                     [this](uint32_t a, uint32_t b) { return OldIndices[a] < OldIndices[b]; });
    SortedValid = true;
}

bool TObjectIndexReplacementList::Find(uint32_t OldIndex, uint32_t& NewIndex) const
{
    if (Rising) {
        const auto it = std::lower_bound(OldIndices.begin(), OldIndices.end(), OldIndex);
        if (it == OldIndices.end() || *it != OldIndex)
            return false;
        NewIndex = NewIndices[size_t(it - OldIndices.begin())];
        return true;
    }
    SortPlaces();
    const auto it = std::lower_bound(SortedPlaces.begin(), SortedPlaces.end(), OldIndex,
                                     [this](uint32_t place, uint32_t old) { return OldIndices[place] < old; });
    if (it == SortedPlaces.end() || OldIndices[*it] != OldIndex)
        return false;
    NewIndex = NewIndices[*it];
    return true;
}

bool TObjectIndexReplacementList::FindNext(uint32_t Start, uint32_t& Next, uint32_t OldIndex, uint32_t& NewIndex) const
{
    if (Start >= Count())
        return false;
    uint32_t place = Start;
    if (Rising) {
        const auto it = std::lower_bound(OldIndices.begin() + Start, OldIndices.end(), OldIndex);
        if (it == OldIndices.end() || *it != OldIndex)
            return false;
        place = uint32_t(it - OldIndices.begin());
    } else {
        // The sorted copy holds the places of one old index in rising order:
        // the first of them at or after Start, without a walk over the list
        // (a walk for every object made the legibility check quadratic).
        SortPlaces();
        const auto it = std::lower_bound(SortedPlaces.begin(), SortedPlaces.end(), Start,
                                         [this, OldIndex](uint32_t p, uint32_t start) {
                                             return OldIndices[p] < OldIndex || (OldIndices[p] == OldIndex && p < start);
                                         });
        if (it == SortedPlaces.end() || OldIndices[*it] != OldIndex)
            return false;
        place = *it;
    }
    NewIndex = NewIndices[place];
    Next = place + 1;
    return true;
}

void TObjectIndexReplacementList::Replace(QString& ParameterString) const
{
    try {
        const QString list = GetStrField(ParameterString, QLatin1Char('o'));
        QString renumbered = QStringLiteral(";");
        for (const QString& piece : list.split(QLatin1Char(';'))) {
            uint32_t old = 0, now = 0;
            if (!piece.isEmpty() && TryTextToCardinal(piece, old) && Find(old, now))
                renumbered += QString::number(now) + QLatin1Char(';');
        }
        if (renumbered.size() > 1) {
            SetStrField(ParameterString, QLatin1Char('o'), renumbered);
        } else {
            while (HasField(ParameterString, QLatin1Char('o')))
                DeleteField(ParameterString, QLatin1Char('o'));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ObjectIndexReplacementList.Replace()"),
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

void TObjectIndexReplacementList::Reset()
{
    OldIndices.clear();
    NewIndices.clear();
    SortedPlaces.clear();
    OldIndices.shrink_to_fit();
    NewIndices.shrink_to_fit();
    SortedPlaces.shrink_to_fit();
    SortedValid = false;
    Rising = true;
}

// ---- the writer

namespace {

constexpr uint32_t HeaderSymbolIndexField = 8;
constexpr uint32_t SubsetObjectIndexField = 12;
constexpr uint32_t SubsetStringIndexField = 32;
constexpr uint32_t SymbolIndexBlockSize = 4 + 1024;

class EWriteFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scratch file goes out in pieces of this size, each index block held
// until the next one starts: a buffer the size of the whole file costs more
// in fresh memory than its writes.
constexpr size_t ScratchBufferLimit = 1u << 20;

// The new file: a replacement of the target, or a scratch file written
// straight in its place.
class TTarget : public TBufferedReplacement {
public:
    TTarget(const QString& target, bool scratch)
        : TBufferedReplacement(scratch ? std::min(MapSubsetWriter::BufferLimit(), ScratchBufferLimit)
                                       : MapSubsetWriter::BufferLimit()),
          Target(target), Scratch(scratch)
    {
    }
    bool IsScratch() const { return Scratch; }
    ~TTarget()
    {
        Out.Abort();
        if (Direct != Platform::InvalidFileHandle) {
            // Not committed: a scratch file half written goes.
            Platform::FileClose(Direct);
            QFile::remove(Target);
        }
    }

    bool Begin(QString& reason)
    {
        if (Scratch) {
            Direct = Platform::FileCreateNew(Target);
            if (Direct != Platform::InvalidFileHandle) {
                WriteInto(Direct);
                // A piece and the index block held past it.
                Reserve(std::min(MapSubsetWriter::BufferLimit(), ScratchBufferLimit) + 2 * sizeof(TObjectIndexBlockFile));
                return true;
            }
            reason = Platform::LastFileErrorText();
            return false;
        }
        if (Out.Begin(Target))
            return true;
        reason = Out.Reason();
        return false;
    }
    bool Commit(QString& reason)
    {
        if (Scratch) {
            // Read back by this run only: it need not reach the disk.
            Platform::FileClose(Direct);
            Direct = Platform::InvalidFileHandle;
            return true;
        }
        if (!Out.Commit()) {
            reason = Out.Reason();
            return false;
        }
        return true;
    }

private:
    QString Target;
    bool Scratch;
    Platform::TFileHandle Direct = Platform::InvalidFileHandle;
};

struct TDerivedSymbolFields {
    int32_t Extent = 0;
    int16_t nColors = 0;
    decltype(TBaseSym::Colors) Colors = {};
};

TDerivedSymbolFields DerivedFieldsOf(const TBaseSym& sm)
{
    TDerivedSymbolFields f;
    f.Extent = sm.Extent;
    f.nColors = sm.nColors;
    std::memcpy(f.Colors, sm.Colors, sizeof f.Colors);
    return f;
}

void PutDerivedFields(TBaseSym& sm, const TDerivedSymbolFields& f)
{
    sm.Extent = f.Extent;
    sm.nColors = f.nColors;
    std::memcpy(sm.Colors, f.Colors, sizeof f.Colors);
}

bool SameDerivedFields(const TDerivedSymbolFields& a, const TDerivedSymbolFields& b)
{
    return a.Extent == b.Extent && a.nColors == b.nColors && std::memcmp(a.Colors, b.Colors, sizeof a.Colors) == 0;
}

// Opening a map file checks every symbol it reads, which recomputes its
// extent and colours; a symbol in memory may hold others (set by code that
// changed it without the check). The entries are built with the fields the
// reader will have, else each opening of the new file computes them anew.
void CollectRederivedFields(const TSymList& list, std::unordered_map<int32_t, TDerivedSymbolFields>& out)
{
    out.clear();
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        if (!sm || out.count(sm->SymNum))
            continue;
        PBaseSym copy = SymFromBytes(QByteArray(reinterpret_cast<const char*>(sm->Bytes()), qsizetype(sm->Size)));
        if (!copy)
            continue;
        if (Symbols::CheckSymbol(copy)) {
            const TDerivedSymbolFields checked = DerivedFieldsOf(*copy);
            if (!SameDerivedFields(checked, DerivedFieldsOf(*sm)))
                out.emplace(sm->SymNum, checked);
            else
                out.emplace(sm->SymNum, TDerivedSymbolFields{-1, 0, {}});
        }
        FreeSym(copy);
    }
    // Only the symbols that differ stay.
    for (auto it = out.begin(); it != out.end();)
        it = it->second.Extent < 0 ? out.erase(it) : std::next(it);
}

// Gives the symbol of an object the fields the reader will derive while it lives.
class TRederivedScope {
public:
    TRederivedScope(TKmd& doc, int32_t sym, const std::unordered_map<int32_t, TDerivedSymbolFields>& rederived)
    {
        if (rederived.empty())
            return;
        const auto it = rederived.find(sym);
        if (it == rederived.end())
            return;
        Sym = doc.Symbols->FindSymbol(sym);
        if (!Sym)
            return;
        Kept = DerivedFieldsOf(*Sym);
        PutDerivedFields(*Sym, it->second);
    }
    ~TRederivedScope()
    {
        if (Sym)
            PutDerivedFields(*Sym, Kept);
    }
    TRederivedScope(const TRederivedScope&) = delete;
    TRederivedScope& operator=(const TRederivedScope&) = delete;

private:
    TBaseSym* Sym = nullptr;
    TDerivedSymbolFields Kept;
};

// The first list place of each symbol number, looked up for every object
// written: an open table rather than a node per number.
class TSubsetSymbolPlaces {
public:
    void Build(const TSymList& list)
    {
        size_t size = 16;
        Bits = 4;
        while (size < size_t(list.Count()) * 2) {
            size *= 2;
            ++Bits;
        }
        Slots.assign(size, TSlot{});
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            if (!sm)
                continue;
            size_t k = Slot(sm->SymNum);
            while (Slots[k].Place >= 0 && Slots[k].Num != sm->SymNum)
                k = (k + 1) & (size - 1);
            if (Slots[k].Place < 0)
                Slots[k] = TSlot{sm->SymNum, i};
        }
    }
    // -1 when no symbol has the number.
    int Find(int32_t num) const
    {
        if (Slots.empty())
            return -1;
        for (size_t k = Slot(num);; k = (k + 1) & (Slots.size() - 1)) {
            if (Slots[k].Place < 0 || Slots[k].Num == num)
                return Slots[k].Place;
        }
    }
    void Clear() { Slots = {}; }

private:
    struct TSlot {
        int32_t Num = 0;
        int Place = -1;
    };
    size_t Slot(int32_t num) const { return size_t((uint64_t(uint32_t(num)) * 0x9E3779B97F4A7C15ull) >> (64 - Bits)); }
    std::vector<TSlot> Slots;
    int Bits = 4;
};

struct TWriter {
    TKmd* Doc = nullptr;
    std::unique_ptr<TTarget> File;
    bool ErrorFlag = false;       // an object, the elevation model or the sketch layer failed
    bool Failed = false;          // any step failed: the new file is not put in place
    QString Reason;
    uint32_t LinkPosition = 0;
    uint32_t EntryCount = 0;
    uint32_t DemPosition = 0;
    std::vector<uint8_t> UsedSymbols;
    // The first list place of each symbol number, for the marks.
    TSubsetSymbolPlaces FirstPlace;
    // The derived fields of each symbol number as opening the new file
    // recomputes them, where the symbol in memory holds others.
    std::unordered_map<int32_t, TDerivedSymbolFields> Rederived;
    // The coordinates of a record being copied.
    std::vector<TPoint> Items;
};

TWriter SubsetWriterState;

// Inline: every object written asks for it several times.
TWriter& W() { return SubsetWriterState; }

void Fail(const QString& reason)
{
    TWriter& w = W();
    if (!w.Failed)
        w.Reason = reason;
    w.Failed = true;
}

QString ReasonOf(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// Puts the object's strings back in their fields however the writing ends.
struct TSubsetUnpackAtExit {
    TZelkObject& Object;
    ~TSubsetUnpackAtExit() { Object.PolyToAllStrings(); }
};

void Link(uint32_t blockPos)
{
    TWriter& w = W();
    w.File->WriteAt(w.LinkPosition, &blockPos, 4);
    w.LinkPosition = blockPos;
    if (w.File->IsScratch())
        w.File->HoldFrom(blockPos);
}

void MarkSymbol(int32_t symNum)
{
    TWriter& w = W();
    const int place = w.FirstPlace.Find(symNum);
    if (place >= 0)
        w.UsedSymbols[size_t(place)] = 1;
}

// Every symbol of that number, not only the first: a border or a text's
// point symbol may be listed twice.
void MarkAllSymbolsOfNumber(int32_t symNum)
{
    TWriter& w = W();
    const TSymList& list = w.Doc->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i) && list.GetSym(i)->SymNum == symNum)
            w.UsedSymbols[size_t(i)] = 1;
}

void MarkSymbolsOf(int32_t sym)
{
    TWriter& w = W();
    const int place = w.FirstPlace.Find(sym);
    if (place < 0 || w.UsedSymbols[size_t(place)])
        return;
    const TBaseSym* sm = w.Doc->Symbols->SymList.GetSym(place);
    if (sm->Otp == stAreaSym && sm->Size >= int32_t(sizeof(TAreaSym))) {
        const auto* area = static_cast<const TAreaSym*>(sm);
        if (area->BorderOn)
            MarkAllSymbolsOfNumber(area->BorderSym);
    } else if (sm->Otp == stTextSym && sm->Size >= int32_t(sizeof(TTextSym))) {
        const auto* text = static_cast<const TTextSym*>(sm);
        if (text->PointSymOn)
            MarkAllSymbolsOfNumber(text->PointSymNumber);
    }
    MarkSymbol(sym);
}

// The place of the next object's record; a full index block gets a new one first.
uint32_t BeginRecord()
{
    TWriter& w = W();
    if (w.EntryCount % ObjectsPerIndexBlock == 0) {
        const uint32_t block = w.File->End();
        w.File->AppendZeros(sizeof(TObjectIndexBlockFile));
        Link(block);
    }
    return w.File->End();
}

// Appends a record at pos (BeginRecord's) whose entry MainObjectIndex holds
// from BuildObjectIndex, with the entry and the pair.
void EndRecord(uint32_t pos, const TZelkObjectHeader& header, const void* items, uint32_t itemBytes, bool editObject)
{
    TWriter& w = W();
    MainObjectIndex.Pos = pos;
    MainObjectIndex.Len = uint32_t(sizeof(TZelkObjectHeader)) + itemBytes;
    MainObjectIndex.EncryptedMode = 0;
    if (!editObject) {
        MainObjectIndex.Status = isNormal;
        MainObjectIndex.ViewType = vtNormal;
    }
    w.File->Append(&header, sizeof(TZelkObjectHeader));
    w.File->Append(items, itemBytes);
    const TObjectIndex entry = MainObjectIndex;
    w.File->WriteAt(w.LinkPosition + 4 + 40 * (w.EntryCount % ObjectsPerIndexBlock), &entry, sizeof entry);
    if (!editObject)
        MarkSymbolsOf(header.Sym);
    ObjectIndexReplacementList.Add(editObject ? SingleSelectedObject : MainObjectIndex.Index, w.EntryCount + 1);
    ++w.EntryCount;
}

bool WriteObject(TZelkObject& Obj, bool editObject)
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    if ((Obj.Otp == otLine && Obj.nItem <= 1) || (Obj.Otp == otArea && Obj.nItem <= 2))
        return true;
    try {
        const uint32_t pos = BeginRecord();
        if (!Obj.AllStringsToPoly()) {
            Obj.nText = Obj.nObjectString = Obj.nDatabaseString = 0;
            throw EWriteFailed("a string of the object is too long for its record");
        }
        TSubsetUnpackAtExit unpack{Obj};
        {
            const TRederivedScope rederived(*w.Doc, Obj.Sym, w.Rederived);
            w.Doc->BuildObjectIndex(Obj);
        }
        EndRecord(pos, Obj.Header(), Obj.Poly.data(), Obj.GetPolyLengthByte(), editObject);
        return true;
    } catch (const std::exception& e) {
        w.ErrorFlag = true;
        Fail(QStringLiteral("Object %1: ").arg(w.EntryCount + 1) + ReasonOf(e));
        return false;
    }
}

enum class TRecordCopy { NotPlain, Done, Failed };

// Object l written as GetObject and WriteObject would, from the bytes of its
// record, without making an object of it: for a plain record (whole, not
// enciphered, no strings, not a rectangle, which the entry squares). Any
// other is NotPlain, with nothing written.
TRecordCopy CopyPlainRecord(uint32_t l)
{
    TWriter& w = W();
    TKmd& doc = *w.Doc;
    const TObjectIndex* e = l <= doc.nIndex ? doc.Entry(l) : nullptr;
    if (!e || !e->IsLive() || e->Pos == 0 || e->EncryptedMode != 0)
        return TRecordCopy::NotPlain;
    const TObjectIndex entry = *e;
    // Each look at the file's bytes holds until the next.
    const char* bytes = doc.WorkFile.Peek(entry.Pos, sizeof(TZelkObjectHeader));
    if (!bytes)
        return TRecordCopy::NotPlain;
    TZelkObjectHeader header;
    std::memcpy(&header, bytes, sizeof header);
    const uint64_t room = std::min<uint64_t>(entry.Len, uint64_t(doc.WorkFile.Size()) - entry.Pos);
    if (header.nText != 0 || header.nObjectString != 0 || header.nDatabaseString != 0 || header.nItem == 0
        || header.nItem > MaxObjectItems || room < sizeof header + 8 * uint64_t(header.nItem)
        || header.Otp == otRectangle)
        return TRecordCopy::NotPlain;
    const uint32_t itemBytes = 8 * header.nItem;
    bytes = doc.WorkFile.Peek(entry.Pos + uint32_t(sizeof header), itemBytes);
    if (!bytes)
        return TRecordCopy::NotPlain;
    // The current entry as reading the object leaves it.
    static_cast<TObjectIndex&>(MainObjectIndex) = entry;
    MainObjectIndex.Index = l;
    if ((header.Otp == otLine && header.nItem <= 1) || (header.Otp == otArea && header.nItem <= 2))
        return TRecordCopy::Done;
    try {
        w.Items.resize(header.nItem);
        std::memcpy(w.Items.data(), bytes, itemBytes);
        FinishObjectRecord(entry, header, w.Items.data());
        const uint32_t pos = BeginRecord();
        {
            const TRederivedScope rederived(doc, header.Sym, w.Rederived);
            doc.BuildObjectIndexOfRecord(header, w.Items.data());
        }
        EndRecord(pos, header, w.Items.data(), itemBytes, false);
        return TRecordCopy::Done;
    } catch (const std::exception& ex) {
        w.ErrorFlag = true;
        Fail(QStringLiteral("Object %1: ").arg(w.EntryCount + 1) + ReasonOf(ex));
        return TRecordCopy::Failed;
    }
}

// Fields of a record as they go into the new file.
struct TStringRecord {
    int32_t RecType;
    uint32_t ObjIndex;
    QString Text;
};

bool IsCourseSettingType(int32_t t)
{
    switch (t) {
    case 2: case 3: case 25: case 31: case 1027: case 1037: case 1048: case 1049: return true;
    default: return false;
    }
}

bool RefersToObject(int32_t t) { return t == 1 || t == 5 || t == 7 || t == 27 || t == 34; }

void Drop(TStringRecord& r) { r.RecType = -std::abs(r.RecType); }

void RemoveAllFields(QString& s, QChar code)
{
    while (HasField(s, code))
        DeleteField(s, code);
}

// The type changes of one record, in the order they apply.
void ChangeRecord(TStringRecord& r, bool OmitCourseSetting, bool OmitBackgroundMapsAndLayout, bool& display,
                  bool& view)
{
    TWriter& w = W();
    const int32_t type = r.RecType;
    if (OmitCourseSetting && IsCourseSettingType(type))
        Drop(r);
    if (OmitBackgroundMapsAndLayout) {
        if (type == 8 || type == 27)
            Drop(r);
        if (type == 1039)
            SetStrField(r.Text, QLatin1Char('r'), QStringLiteral("0"));
    }
    if (type == 1024) {
        if (display)
            Drop(r);
        display = true;
    }
    if (type == 1030) {
        if (view)
            Drop(r);
        view = true;
    }
    if (r.ObjIndex != 0) {
        if (RefersToObject(type)) {
            uint32_t now = 0;
            if (ObjectIndexReplacementList.Find(r.ObjIndex, now)) {
                r.ObjIndex = now;
                if (type == 27 || type == 34)
                    SetIntField(r.Text, QLatin1Char('n'), int32_t(now));
            } else {
                Drop(r);
            }
            if (r.ObjIndex == 0)
                Drop(r);
        } else {
            r.ObjIndex = 0;
        }
    }
    if (type == 19) {
        ObjectIndexReplacementList.Replace(r.Text);
        if (GetStrField(r.Text, QLatin1Char('o')).isEmpty())
            Drop(r);
    }
    if (type == 1045 && KmdElevation::IsEmbedded(*w.Doc)) {
        const uint64_t size = GetCardinalField(r.Text, QLatin1Char('S'), 0);
        if (w.DemPosition != 0 && w.DemPosition + size <= w.File->End()) {
            SetStrField(r.Text, QLatin1Char('P'), QString::number(w.DemPosition));
        } else {
            SetStrField(r.Text, QLatin1Char('e'), QStringLiteral("0"));
            RemoveAllFields(r.Text, QLatin1Char('P'));
            RemoveAllFields(r.Text, QLatin1Char('S'));
        }
    }
}

// Padded record size: two zero bytes at least, a multiple of 16.
constexpr uint32_t PaddedSize(uint32_t utf8Length) { return (utf8Length + 17) / 16 * 16; }

}  // namespace

namespace MapSubsetWriter {

size_t& BufferLimit()
{
    static size_t limit = DefaultBufferLimit;
    return limit;
}

std::function<void()>& IdleHook()
{
    static std::function<void()> hook;
    return hook;
}

void AbandonSubsetFile(const QString& Reason) { Fail(Reason); }

bool HasFailed() { return W().Failed; }
QString FailureReason() { return W().Reason; }
uint32_t SubsetFileSize() { return W().File ? W().File->End() : 0; }
uint32_t SubsetObjectCount() { return W().EntryCount; }

namespace {

bool CreateTarget(const QString& FileName, const QString& NameInHeader, uint8_t FileType, bool scratch)
{
    TWriter& w = W();
    w = TWriter();
    ObjectIndexReplacementList.Reset();
    const QFileInfo info(FileName);
    // Read-only means no write permission for the owner, whoever runs us.
    // A scratch file takes no name in use at all (refused below, no box).
    if (!scratch && info.exists()
        && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner) || IsFileLocked(FileName))) {
        const QString text = s_ReadOnlyWrite;
        const qsizetype gap = text.indexOf(QLatin1Char(';'));
        // The name may hold a ";": it is put in the text's gap as it stands.
        ErrorMessage(gap < 0 ? text + QLatin1Char(' ') + FileName : text.left(gap) + FileName + text.mid(gap + 1),
                     QString(), 0, false);
        w.Failed = true;
        w.ErrorFlag = true;
        w.Reason = s_ReadOnlyWrite;
        return false;
    }
    try {
        if (!CurrentKmd)
            throw EWriteFailed("no document is open");
        w.Doc = CurrentKmd;
        auto file = std::make_unique<TTarget>(FileName, scratch);
        QString reason;
        if (!file->Begin(reason))
            throw EWriteFailed(reason.toStdString());
        TFileHeader header = w.Doc->FileHeader;
        header.FileType = FileType;
        header.FirstSymbolIndexBlockPosition = 0;
        header.ObjectIndexBlockPosition = 0;
        header._OfflineSyncSerial = 0;
        header.FirstStringIndexBlockPosition = 0;
        header.SketchLayerHeaderPosition = 0;
        header.MrHeaderPosition = 0;
        header.CurrentFileVersion = Files::GetCurrentProgramFileVersionForSaveOrExport(*w.Doc);
        const QByteArray name = NameInHeader.toUtf8();
        header.FileNamePosition = TFileHeader::Size();
        header.FileNameSize = FileNameSlotSize(uint32_t(name.size()));
        file->Append(&header, sizeof header);
        QByteArray slot(qsizetype(header.FileNameSize), '\0');
        std::memcpy(slot.data(), name.constData(), size_t(name.size()));
        file->Append(slot.constData(), size_t(slot.size()));
        w.File = std::move(file);
        w.LinkPosition = SubsetObjectIndexField;
        const TSymList& list = w.Doc->Symbols->SymList;
        w.UsedSymbols.assign(size_t(list.Count()), 0);
        w.FirstPlace.Build(list);
        CollectRederivedFields(list, w.Rederived);
        return true;
    } catch (const std::exception& e) {
        w.File.reset();
        w.ErrorFlag = true;
        Fail(ReasonOf(e));
        return false;
    }
}

}  // namespace

bool CreateSubsetFile(const QString& FileName, const QString& NameInHeader, uint8_t FileType)
{
    return CreateTarget(FileName, NameInHeader, FileType, false);
}

bool CreateSubsetScratchFile(const QString& FileName, const QString& NameInHeader, uint8_t FileType)
{
    return CreateTarget(FileName, NameInHeader, FileType, true);
}

void MarkSubsetSymbolUsed(int32_t SymNum)
{
    if (W().File)
        MarkSymbolsOf(SymNum);
}

void ResetSubsetObjectIndex(uint32_t LinkPosition, uint32_t Count)
{
    ObjectIndexReplacementList.Reset();
    W().LinkPosition = LinkPosition;
    W().EntryCount = Count;
}

bool SaveSubsetObject(TZelkObject& Obj) { return WriteObject(Obj, false); }

bool SaveSubsetObjectAt(uint32_t l, TZelkObject& Obj)
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    switch (CopyPlainRecord(l)) {
    case TRecordCopy::Done: return true;
    case TRecordCopy::Failed: return false;
    case TRecordCopy::NotPlain: break;
    }
    if (!w.Doc->GetObject(l, Obj, false))
        return true;
    return WriteObject(Obj, false);
}

bool SaveSubsetEditObject(TZelkObject& Obj) { return WriteObject(Obj, true); }

bool SaveSubsetEmbeddedDem()
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    try {
        if (!KmdElevation::IsEmbedded(*w.Doc))
            return true;
        QByteArray stream;
        if (!KmdFileParts::EmbeddedDemStream(*w.Doc, stream))
            return true;   // the model's string then says it is not embedded
        const uint32_t at = w.File->End();
        w.File->Append(stream.constData(), size_t(stream.size()));
        w.DemPosition = at;
        return true;
    } catch (const std::exception& e) {
        w.ErrorFlag = true;
        Fail(QStringLiteral("Elevation model: ") + ReasonOf(e));
        return false;
    }
}

bool SaveSubsetParameterStrings(bool OmitCourseSetting, bool OmitBackgroundMapsAndLayout)
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    try {
        TKmd& doc = *w.Doc;
        w.LinkPosition = SubsetStringIndexField;
        uint32_t written = 0;
        uint32_t walked = 0;
        bool display = false, view = false;
        const uint32_t workSize = doc.WorkFile.Size();
        QByteArray bytes;
        for (int32_t n = 0; n < doc.NumberOfStringEntries(); ++n) {
            if (++walked % 256 == 0 && IdleHook())
                IdleHook()();
            const TStringIndex entry = *doc.StringEntry(n);
            if (entry.RecType <= 0 || entry.Pos == 0 || entry.Pos >= workSize)
                continue;
            const uint32_t len = uint32_t(std::min<uint64_t>(entry.Len, workSize - entry.Pos));
            bytes.resize(qsizetype(len));
            if (!doc.WorkFile.ReadAt(entry.Pos, bytes.data(), len))
                throw EWriteFailed(QStringLiteral("settings record %1 cannot be read").arg(n).toStdString());
            TStringRecord r{entry.RecType, entry.ObjIndex, DecodeUtf8Slot(bytes)};
            // Both keep each field code once.
            if (r.RecType == 27 || r.RecType == 8)
                r.Text = KmdFileParts::LayoutStringFieldsOnce(r.Text);
            uint32_t size = std::min(entry.Len, PaddedSize(uint32_t(r.Text.toUtf8().size())));
            if (r.Text.isEmpty())
                continue;
            if (written % StringsPerIndexBlock == 0) {
                const uint32_t block = w.File->End();
                w.File->AppendZeros(sizeof(TStringIndexBlockFile));
                Link(block);
            }
            ChangeRecord(r, OmitCourseSetting, OmitBackgroundMapsAndLayout, display, view);
            const QByteArray utf8 = r.Text.toUtf8();
            // A record that grew in the changes (a longer index or position)
            // gets the room it needs rather than losing its end.
            if (uint32_t(utf8.size()) + 1 > size)
                size = PaddedSize(uint32_t(utf8.size()));
            const TStringIndex out{w.File->End(), size, r.RecType, r.ObjIndex};
            w.File->Append(utf8.constData(), std::min<size_t>(size_t(utf8.size()), size));
            w.File->AppendZeros(size - std::min<uint32_t>(uint32_t(utf8.size()), size));
            w.File->WriteAt(w.LinkPosition + 4 + 16 * (written % StringsPerIndexBlock), &out, sizeof out);
            ++written;
        }
        return true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Settings: ") + ReasonOf(e));
        return false;
    }
}

bool SaveSubsetSymbols(bool AllSymbols, bool ClearCourseSettingFields)
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    try {
        w.LinkPosition = HeaderSymbolIndexField;
        uint32_t counter = 0;
        uint32_t table[256] = {};
        const TSymList& list = w.Doc->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            TBaseSym* sm = list.GetSym(i);
            if (!sm || (!AllSymbols && !(size_t(i) < w.UsedSymbols.size() && w.UsedSymbols[size_t(i)])))
                continue;
            if (counter % 256 == 0) {
                const uint32_t block = w.File->End();
                w.File->AppendZeros(SymbolIndexBlockSize);
                Link(block);
                std::fill(std::begin(table), std::end(table), 0u);
            }
            table[counter % 256] = w.File->End();
            sm->Status = uint8_t(sm->GetStatus());
            if (ClearCourseSettingFields) {
                QByteArray copy(reinterpret_cast<const char*>(sm->Bytes()), qsizetype(sm->Size));
                auto* head = reinterpret_cast<TBaseSym*>(copy.data());
                head->CsMode = 0;
                head->CsObjType = 0;
                head->CsCdFlags = 0;
                w.File->Append(copy.constData(), size_t(copy.size()));
            } else {
                w.File->Append(sm->Bytes(), size_t(sm->Size));
            }
            if (counter % 256 == 255)
                w.File->WriteAt(w.LinkPosition + 4, table, sizeof table);
            ++counter;
        }
        if (counter > 0)
            w.File->WriteAt(w.LinkPosition + 4, table, sizeof table);
        return true;
    } catch (const std::exception& e) {
        Fail(QStringLiteral("Symbols: ") + ReasonOf(e));
        return false;
    }
}

bool SaveSubsetSketchLayer()
{
    TWriter& w = W();
    if (!w.File || w.Failed)
        return false;
    if (!w.Doc)
        return true;
    try {
        if (!KmdFileParts::SaveSketchLayerInto(*w.Doc, *w.File)) {
            w.ErrorFlag = true;
            Fail(QStringLiteral("Sketch layer"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        w.ErrorFlag = true;
        Fail(QStringLiteral("Sketch layer: ") + ReasonOf(e));
        return false;
    }
}

bool CloseSubsetFile()
{
    TWriter& w = W();
    bool placed = false;
    try {
        if (w.File && !w.Failed) {
            w.File->Flush();
            QString reason;
            placed = w.File->Commit(reason);
            if (!placed)
                Fail(reason);
        }
    } catch (const std::exception& e) {
        Fail(ReasonOf(e));
        placed = false;
    }
    w.File.reset();   // an uncommitted new file goes with it
    w.Doc = nullptr;
    w.UsedSymbols.clear();
    w.FirstPlace.Clear();
    w.Rederived.clear();
    w.Items = {};
    ObjectIndexReplacementList.Reset();
    return placed;
}

}  // namespace MapSubsetWriter
