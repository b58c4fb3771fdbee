// Kmd.cpp — creating, opening and loading map documents; the list of open documents.
#include "document/Kmd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QDir>
#include <QFileInfo>

#include "languages/Strings.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Convert11.h"
#include "document/Convert12.h"
#include "document/Convert8.h"
#include "document/EkmdCrypt.h"
#include "document/AutomaticProcessing.h"
#include "document/Index.h"
#include "document/KmdBackgroundMaps.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformCores.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "symbols/Colors.h"
#include "symbols/ImageObjects.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"

namespace {

constexpr int HelpOpenFailed = 1106;
constexpr int HelpNewerFileVersion = 1364;
constexpr int MaxWorkFileNumbers = 100000;

QString WorkFileName(int number)
{
    QString folder = Platform::TempFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("zelk_temp") + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'))
           + QStringLiteral(".~cd");
}

QString QuotedName(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Fills the first gap of a text with one value; a ";" inside the value (a
// file name may hold one) stays as it is.
QString FillGap(const QString& text, const QString& value)
{
    const qsizetype at = text.indexOf(QLatin1Char(';'));
    return at < 0 ? text + QLatin1Char(' ') + value : text.left(at) + value + text.mid(at + 1);
}

}

void RefuseMapFile(const QString& text, const QString& fileName)
{
    ErrorMessage(FillGap(text, QuotedName(fileName)), QString(), HelpOpenFailed, false);
}

void ReportTempFolderUnusable()
{
    ErrorMessage(FillGap(s_TempFolderUnusable, QuotedName(Platform::TempFolderPath())), QString(), 0, false);
}

uint8_t ProgramSubversion() { return uint8_t(ZELK_VERSION_MINOR); }
uint8_t ProgramSubSubversion() { return uint8_t(ZELK_VERSION_RELEASE); }
int32_t ProgramRes0() { return 0; }

// ---- TKmd

TKmd::TKmd()
{
    try {
        ObjectIndexBlockList.resize(MaxObjectIndexBlocks);
        View = std::make_unique<TView>(this);
        Symbols = std::make_unique<TSymbols>(this);
        ScaleCs = std::make_unique<TScaleAndCooSystem>(this);
        Crypter = std::make_unique<TEkmdCrypter>(this);
        CryptInfo = std::make_unique<TEkmdCryptInfo>(this);
        ImageObjects = std::make_unique<TImageObjects>(this);
        Colors = std::make_unique<TColors>(this);
        // The parts the features own; none reads another while it is made.
        KmdParts::CreateParts(*this);
    } catch (const std::exception& e) {
        // A document without all its parts is no document: the members made so
        // far go with the throw, and the caller's opening fails.
        InternalErrorMessage(QStringLiteral("TKmd.Create"), QString::fromLocal8Bit(e.what()));
        throw;
    }
}

// The members go in reverse order of creation; the work file is closed, not deleted.
TKmd::~TKmd()
{
    if (CurrentKmd == this)
        CurrentKmd = nullptr;
}

bool TKmd::ConfirmConversion()
{
    if (GetOriginalVersion() > 2017)
        return true;
    return AskOkCancel(s_ConvertFormat, FileName + QLatin1Char('\n') + QString::number(GetOriginalVersion()), 0)
           == Platform::IDOK;
}

bool TKmd::IsSameFilename(const QString& fileName)
{
    if (fileName != FileName)
        return false;
    ErrorMessage(QStringLiteral("It is not possible to load the already open kmd file!"), QString(), 0);
    return true;
}

bool TKmd::SaveFileNameInHeader(const QString& fileName)
{
    const QByteArray utf8 = fileName.toUtf8();
    const uint32_t length = uint32_t(utf8.size());
    uint32_t pos = FileHeader.FileNamePosition;
    uint32_t size = FileHeader.FileNameSize;
    const bool reuse = pos != 0 && length < size && size <= MaxReusedFileNameSlot && uint64_t(pos) + size <= WorkFile.Size();
    if (!reuse) {
        pos = WorkFile.Size();
        size = FileNameSlotSize(length);
    }
    QByteArray slot(qsizetype(size), '\0');
    std::memcpy(slot.data(), utf8.constData(), size_t(std::min<uint32_t>(length, size)));
    if (!WorkFile.WriteAt(pos, slot.constData(), size)) {
        InternalErrorMessage(QStringLiteral("TKmd.SaveFileNameInHeader"), fileName);
        return false;
    }
    FileHeader.FileNamePosition = pos;
    FileHeader.FileNameSize = size;
    // No flush to disk here: at opening it would force the whole fresh copy
    // out, and until the first edit the map file itself holds everything.
    return FileHeader.Write(WorkFile);
}

bool TKmd::LoadKmd(bool AsTemplate)
{
    if (!FileHeader.Read(WorkFile))
        return false;
    if (AsTemplate) {
        FileHeader.FileType &= 15;
        FileHeader.MrHeaderPosition = 0;
        FileHeader.SketchLayerHeaderPosition = 0;
    }
    // Repairs written into the work file while loading are not the user's edits.
    const bool changed = FileChanged;
    Damage.Clear();
    Bounds = TFileBounds(WorkFile.Size(), TFileHeader::Size());
    // A name slot over other records would be rewritten over them: a new one
    // is taken at the end instead.
    if (FileHeader.FileNamePosition != 0 && !Bounds.Claim(FileHeader.FileNamePosition, FileHeader.FileNameSize)) {
        FileHeader.FileNamePosition = 0;
        FileHeader.FileNameSize = 0;
    }
    LoadingFile = true;
    const bool ok = CryptInfo->LoadParameterStringList() && LoadObjectIndices() && LoadParameterStrings() && LoadSymbols();
    if (ok)
        CheckObjectEntries();
    LoadingFile = false;
    Bounds = TFileBounds();
    FileChanged = changed;
    if (!ok)
        return false;
    FileHeader.MrHeaderPosition = 0;
    KmdParts::Loaded(*this);
    return true;
}

namespace {

constexpr uint32_t HeaderObjectIndexField = 12;

// Ends a chain at the link stored at linkAt (a header field or a block's first
// four bytes), in the work file too, so that saving writes no bad link again.
void CutChain(TWorkFile& workFile, uint32_t linkAt)
{
    const uint32_t none = 0;
    if (!workFile.IsReadOnly())
        workFile.WriteAt(linkAt, &none, 4);
}

}

void TKmd::NoteChainEnd(const char* chain, uint32_t pos, uint32_t linkAt, uint32_t blockSize, bool seenBefore)
{
    CutChain(WorkFile, linkAt);
    ++Damage.Repairs;
    if (seenBefore) {
        Damage.Note(QStringLiteral("%1 index chain leads back to its block at %2; cut").arg(QLatin1String(chain)).arg(pos));
        return;
    }
    ++Damage.IndexBlocks;
    Damage.Note(QStringLiteral("%1 index block at %2 (%3 bytes) lies outside the file, in the header or over other "
                               "records; the chain ends before it")
                    .arg(QLatin1String(chain))
                    .arg(pos)
                    .arg(blockSize));
}

bool TKmd::LoadObjectIndices()
{
    // A first block past the end is damage like any other: the chain ends there.
    uint32_t pos = FileHeader.ObjectIndexBlockPosition;
    try {
        nIndex = 0;
        for (auto& block : ObjectIndexBlockList)
            block.reset();
        // The chain carries no count: every block must take bytes no other
        // block or record takes, so a link that leads back, blocks that
        // overlap and blocks past the end all end it, and there can be no
        // more blocks than the file holds.
        std::unordered_set<uint32_t> starts;
        TObjectIndexBlock* previous = nullptr;
        uint32_t linkAt = HeaderObjectIndexField;
        uint32_t b = 0;
        while (pos != 0) {
            if (b == MaxObjectIndexBlocks || !Bounds.Claim(pos, sizeof(TObjectIndexBlockFile))) {
                const bool seen = starts.count(pos) != 0;
                if (!seen && b < MaxObjectIndexBlocks)
                    Damage.LoseObjectBlock(b, LiveEntriesOfLostBlock(pos));
                NoteChainEnd("Object", pos, linkAt, sizeof(TObjectIndexBlockFile), seen);
                if (previous)
                    previous->pNextIndexBlock = 0;
                else
                    FileHeader.ObjectIndexBlockPosition = 0;
                break;
            }
            starts.insert(pos);
            auto block = std::make_unique<TObjectIndexBlock>();
            // The blocks lie far apart: through the read window this pass
            // would read the whole file, which the extent check reads anyway.
            if (!WorkFile.ReadDirect(pos, static_cast<TObjectIndexBlockFile*>(block.get()), sizeof(TObjectIndexBlockFile))) {
                InternalErrorMessage(QStringLiteral("TKmd.LoadObjectIndices"),
                                     QStringLiteral("\nObjectIndexBlock unreadable at position %1").arg(pos));
                return false;
            }
            block->BlockFilePos = pos + 4;
            for (int p = ObjectsPerIndexBlock - 1; p >= 0; --p)
                if (block->TableObjectIndex[p].Len != 0) {
                    nIndex = std::max(nIndex, b * 256 + uint32_t(p) + 1);
                    break;
                }
            linkAt = pos;
            pos = block->pNextIndexBlock;
            previous = block.get();
            ObjectIndexBlockList[b++] = std::move(block);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.LoadObjectIndices"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

uint32_t TKmd::LiveEntriesOfLostBlock(uint32_t pos)
{
    // A block cut by the end of the file still shows what it listed; one
    // refused for any other reason lies over other bytes and shows nothing.
    const uint32_t fileSize = WorkFile.Size();
    if (!Bounds.Inside(pos, 0) || uint64_t(pos) + sizeof(TObjectIndexBlockFile) <= fileSize
        || Bounds.OverlapsClaimed(pos, fileSize - pos))
        return 0;
    TObjectIndexBlockFile block;
    const uint32_t part = fileSize - pos;
    if (!WorkFile.ReadAt(pos, &block, part))
        return 0;
    uint32_t live = 0;
    for (uint32_t p = 0; p < ObjectsPerIndexBlock && 4 + 40 * (p + 1) <= part; ++p)
        live += block.TableObjectIndex[p].IsLive() ? 1 : 0;
    return live;
}

namespace {

// How many threads share out a map's index blocks: up to eight, and no more
// than one for every two blocks.
uint32_t ThreadsForBlocks(uint32_t blocks)
{
    const uint32_t cores = uint32_t(Platform::UsableCores());
    return std::min({cores, 8u, std::max(1u, blocks / 2)});
}

// Runs look(t, threads) on ThreadsForBlocks(blocks) threads, each taking
// every threads-th index block from its own t. A map's passes over all its
// objects at opening share out the blocks this way: no block is touched by two.
template <typename F>
void ForBlocksOnThreads(uint32_t blocks, F&& look)
{
    const uint32_t threads = ThreadsForBlocks(blocks);
    if (threads == 1) {
        look(0u, 1u);
        return;
    }
    std::vector<std::thread> workers;
    for (uint32_t t = 1; t < threads; ++t)
        workers.emplace_back(look, t, threads);
    look(0u, threads);
    for (std::thread& w : workers)
        w.join();
}

// An index entry the reader leaves out, for the damage report.
struct TDroppedEntry {
    uint32_t Block, Place, Pos, Len;
    bool Live, Enciphered;
    bool UnknownType = false;
};

// The object types a record may hold; bytes over a record leave others.
bool IsKnownObjectType(uint8_t otp)
{
    return (otp >= otPoint && otp <= otRectangle) || otp == otCircle || otp == otDot;
}

// Clears the entries of one block whose record cannot be read: outside the
// file, in the header, over a claimed range, shorter than its header, or
// enciphered in a plain file. Entries of deleted objects go too: their space
// could be taken over.
void DropUnreadableInBlock(TObjectIndexBlock& block, uint32_t b, const TFileBounds& bounds, uint32_t fileSize,
                           bool encoded, std::vector<TDroppedEntry>& dropped)
{
    // A block's records mostly lie together between two claimed ranges: when
    // their whole span does, only each entry's own length and cipher are left.
    uint64_t from = UINT64_MAX, to = 0;
    for (const TObjectIndex& e : block.TableObjectIndex)
        if (e.Len != 0) {
            from = std::min<uint64_t>(from, e.Pos);
            to = std::max<uint64_t>(to, uint64_t(e.Pos) + e.Len);
        }
    if (to == 0)
        return;
    const bool spanFree = from >= TFileHeader::Size() && to <= fileSize && !bounds.OverlapsClaimed(from, to - from);
    for (uint32_t p = 0; p < ObjectsPerIndexBlock; ++p) {
        TObjectIndex& e = block.TableObjectIndex[p];
        if (e.Len == 0)
            continue;
        const bool inside = spanFree
                            || (e.Pos >= TFileHeader::Size() && uint64_t(e.Pos) + e.Len <= fileSize
                                && !bounds.OverlapsClaimed(e.Pos, e.Len));
        if (inside && e.Len >= sizeof(TObjectHeader) && (e.EncryptedMode == 0 || encoded))
            continue;
        dropped.push_back({b, p, e.Pos, e.Len, e.IsLive(), e.EncryptedMode != 0});
        e = TObjectIndex();
    }
}

// Whether every coordinate of the record at e lies inside e's extent, looking
// at the record's bytes from `record` (its first `have` bytes). As the reader
// repairs a short record, only what fits counts; a point object's extent
// follows its first coordinate alone.
bool ExtentCovers(const TObjectIndex& e, const char* record, uint32_t have)
{
    if (have < sizeof(TObjectHeader))
        return true;   // unreadable: the reader drops it, not this check
    uint32_t nItem;
    std::memcpy(&nItem, record + offsetof(TObjectHeader, nItem), 4);
    uint32_t n = std::min(nItem, (std::min(e.Len, have) - uint32_t(sizeof(TObjectHeader))) / 8);
    if (uint8_t(record[offsetof(TObjectHeader, Otp)]) == otPoint)
        n = std::min(n, 1u);
    if (n == 0)
        return true;
    // Every coordinate against the extent, without a branch per coordinate:
    // this looks at every coordinate of the map at each opening.
    const char* items = record + sizeof(TObjectHeader);
    uint32_t i = 0;
#if defined(__SSE2__)
    // Two coordinates (x, y, x, y) at a time; a lane turns all ones where one
    // lies below or above the extent.
    const __m128i mask = _mm_set1_epi32(CoordinateMask);
    const __m128i low = _mm_setr_epi32(e.rc.x1, e.rc.y1, e.rc.x1, e.rc.y1);
    const __m128i high = _mm_setr_epi32(e.rc.x2, e.rc.y2, e.rc.x2, e.rc.y2);
    __m128i outside = _mm_setzero_si128();
    for (; i + 2 <= n; i += 2) {
        const __m128i xy = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(items + 8 * size_t(i))), mask);
        outside = _mm_or_si128(outside, _mm_or_si128(_mm_cmpgt_epi32(low, xy), _mm_cmpgt_epi32(xy, high)));
    }
    if (_mm_movemask_epi8(outside) != 0)
        return false;
#endif
    bool inside = true;
    for (; i < n; ++i) {
        int32_t xy[2];
        std::memcpy(xy, items + 8 * size_t(i), 8);
        const int32_t x = xy[0] & CoordinateMask, y = xy[1] & CoordinateMask;
        inside &= x >= e.rc.x1 && x <= e.rc.x2 && y >= e.rc.y1 && y <= e.rc.y2;
    }
    return inside;
}

// What an entry's derived fields take from its symbol, looked up before the
// threads start: the symbol set's own look-up is not for several threads.
struct TSymFacts {
    int32_t Extent = 0;
    int16_t Color = -1;   // the single colour, else -1
    uint8_t Otp = 0;
};
using TSymFactTable = std::unordered_map<int32_t, TSymFacts>;

// Look-ups in the table for one thread; objects mostly follow others of
// their symbol, so the last answer is kept.
struct TSymLookup {
    const TSymFactTable& Table;
    int32_t LastSym = 0;
    const TSymFacts* Last = nullptr;
    bool HasLast = false;
    const TSymFacts* Find(int32_t sym)
    {
        if (!HasLast || sym != LastSym) {
            const auto found = Table.find(sym);
            Last = found == Table.end() ? nullptr : &found->second;
            LastSym = sym;
            HasLast = true;
        }
        return Last;
    }
};

// The symbol part of an entry as BuildObjectIndex makes it from the record's
// header: colour and margin.
void DerivedFromSymbol(const TObjectHeader& h, TSymLookup& facts, int16_t& color, int64_t& margin)
{
    const bool special = h.Sym <= symGraphicObject && h.Sym >= symThematicObject;
    const TSymFacts* found = special ? nullptr : facts.Find(h.Sym);
    const bool known = found != nullptr;
    color = known ? found->Color : int16_t(-1);
    if (special)
        margin = h.Otp == otDot      ? 256 * (h.DiamFlags / 2 + 1)
                 : h.Otp == otCircle ? 256 * ((h.DiamFlags + h.LineWidth) / 2 + 1)
                                     : 256 * (h.LineWidth / 2 + 1);
    else if (known && IsObjectTypeCompatible(h.Otp, found->Otp))
        margin = int64_t(found->Extent) * 256;
    else
        margin = h.Otp == otPoint ? int64_t(UnknownSymbolExtent) * 256 : 256;
}

// The extent BuildObjectIndex gives the n coordinates at items, as a plain
// record holds them.
LRect DerivedExtent(const TObjectHeader& h, const char* items, uint32_t n, int64_t margin)
{
    auto widened = [](int32_t v, int64_t d) { return int32_t(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX)); };
    int32_t first[2];
    std::memcpy(first, items, 8);
    if (h.Otp == otCircle || h.Otp == otDot) {
        const int64_t r = int64_t(h.DiamFlags) * 128 + (h.Otp == otCircle ? int64_t(h.LineWidth) * 128 : 0);
        return {widened(first[0], -r), widened(first[1], -r), widened(first[0], r), widened(first[1], r)};
    }
    int32_t x1 = first[0] & CoordinateMask, y1 = first[1] & CoordinateMask, x2 = x1, y2 = y1;
    uint32_t i = 1;
#if defined(__SSE2__)
    // Two coordinates at a time, signed minimum and maximum by compare and
    // select (the instructions for them came after SSE2).
    if (n >= 3) {
        const __m128i mask = _mm_set1_epi32(CoordinateMask);
        __m128i low = _mm_setr_epi32(x1, y1, x1, y1), high = low;
        const auto take = [&](__m128i& lo, __m128i& hi, size_t at) {
            const __m128i xy = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(items + 8 * at)), mask);
            const __m128i below = _mm_cmpgt_epi32(lo, xy), above = _mm_cmpgt_epi32(xy, hi);
            lo = _mm_or_si128(_mm_and_si128(below, xy), _mm_andnot_si128(below, lo));
            hi = _mm_or_si128(_mm_and_si128(above, xy), _mm_andnot_si128(above, hi));
        };
        // Two pairs of bounds, so that one pair's compare need not wait for the other's.
        __m128i low2 = low, high2 = high;
        for (; i + 4 <= n; i += 4) {
            take(low, high, i);
            take(low2, high2, i + 2);
        }
        for (; i + 2 <= n; i += 2)
            take(low, high, i);
        const __m128i below = _mm_cmpgt_epi32(low, low2), above = _mm_cmpgt_epi32(high2, high);
        low = _mm_or_si128(_mm_and_si128(below, low2), _mm_andnot_si128(below, low));
        high = _mm_or_si128(_mm_and_si128(above, high2), _mm_andnot_si128(above, high));
        alignas(16) int32_t l[4], u[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(u), high);
        x1 = std::min(l[0], l[2]);
        y1 = std::min(l[1], l[3]);
        x2 = std::max(u[0], u[2]);
        y2 = std::max(u[1], u[3]);
    }
#endif
    for (; i < n; ++i) {
        int32_t xy[2];
        std::memcpy(xy, items + 8 * size_t(i), 8);
        const int32_t x = xy[0] & CoordinateMask, y = xy[1] & CoordinateMask;
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    const int32_t m = int32_t(std::clamp<int64_t>(margin, 0, 1 << 30));
    return {widened(x1, -m), widened(y1, -m), widened(x2, m), widened(y2, m)};
}

// An entry whose record the reader must read as an object, and why.
struct TStaleEntry {
    uint32_t Index;
    bool RecordTooLong;   // the header counts more items than the record holds
};

enum class TEntryCheck { Sound, Mended, ReadObject };

// Checks the derived fields of entry e against the record at `record` (its
// first `have` bytes) and puts right what follows from the record alone.
// Other writers, and older versions of this one, leave extents without the
// symbol's margin or a colour where the symbol has several. Text, squared
// rectangles and records that need a repair are left to the reader of whole
// objects.
TEntryCheck CheckEntry(TObjectIndex& e, const char* record, uint32_t have, TSymLookup& facts, bool& tooLong)
{
    tooLong = false;
    if (have < sizeof(TObjectHeader))
        return TEntryCheck::Sound;   // unreadable: the reader drops it, not this check
    TObjectHeader h;
    std::memcpy(&h, record, sizeof h);
    const uint64_t counted = uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString;
    if (sizeof h + 8 * counted > std::min(e.Len, have) || counted > MaxObjectItems || h.nItem == 0) {
        tooLong = h.nItem != 0;
        return TEntryCheck::ReadObject;
    }
    int16_t color;
    int64_t margin;
    DerivedFromSymbol(h, facts, color, margin);
    // A graphic object takes its colour from the entry when it has one.
    if (h.Sym == symGraphicObject)
        color = e.Color >= 0 ? e.Color : int16_t(h.Col);
    const uint32_t n = h.Otp == otPoint ? 1 : h.nItem;
    // Text is laid out and rectangles squared before their extent is taken:
    // their coordinates need only lie inside it.
    if (h.nText != 0 || (h.Otp == otRectangle && h.nItem == 4)) {
        const bool same = color == e.Color && h.Sym == e.Sym && h.Otp == e.ObjType;
        return same && ExtentCovers(e, record, have) ? TEntryCheck::Sound : TEntryCheck::ReadObject;
    }
    const LRect rc = DerivedExtent(h, record + sizeof h, n, margin);
    if (rc.x1 == e.rc.x1 && rc.y1 == e.rc.y1 && rc.x2 == e.rc.x2 && rc.y2 == e.rc.y2 && color == e.Color && h.Sym == e.Sym
        && h.Otp == e.ObjType)
        return TEntryCheck::Sound;
    e.rc = rc;
    e.Color = color;
    e.Sym = h.Sym;
    e.ObjType = h.Otp;
    return TEntryCheck::Mended;
}

// Checks every entry of one index block with CheckEntry; how many it mended.
// A block's records usually lie together, so their span is read at once.
uint32_t CheckEntriesOfBlock(const TWorkFile& work, TObjectIndexBlock& block, uint32_t b, const TSymFactTable& table,
                             std::vector<char>& buffer, std::vector<TStaleEntry>& stale,
                             std::vector<TDroppedEntry>& dropped)
{
    TSymLookup facts{table};
    uint64_t from = UINT64_MAX, to = 0, total = 0;
    for (const TObjectIndex& e : block.TableObjectIndex)
        if (e.Len != 0 && e.EncryptedMode == 0) {
            from = std::min<uint64_t>(from, e.Pos);
            to = std::max<uint64_t>(to, uint64_t(e.Pos) + e.Len);
            total += e.Len;
        }
    if (to <= from)
        return 0;
    to = std::min<uint64_t>(to, work.Size());
    constexpr uint64_t MaxSpan = 4u << 20;
    const bool together = to > from && to - from <= MaxSpan && to - from <= 2 * total;
    const char* span = nullptr;
    if (together) {
        span = work.SharedBytes(uint32_t(from), uint32_t(to - from));
        if (!span) {
            buffer.resize(size_t(to - from));
            if (!work.ReadShared(uint32_t(from), buffer.data(), uint32_t(to - from)))
                return 0;
            span = buffer.data();
        }
    }
    uint32_t mended = 0;
    for (uint32_t p = 0; p < ObjectsPerIndexBlock; ++p) {
        TObjectIndex& e = block.TableObjectIndex[p];
        // Deleted entries (status 0) are never read again.
        if (e.Len == 0 || e.EncryptedMode != 0 || e.Pos >= to || e.Status == 0 || e.Status > 3)
            continue;
        const uint32_t have = uint32_t(std::min<uint64_t>(e.Len, to - e.Pos));
        const char* record;
        if (together) {
            record = span + (e.Pos - from);
        } else {
            if (buffer.size() < have)
                buffer.resize(have);
            if (!work.ReadShared(e.Pos, buffer.data(), have))
                continue;
            record = buffer.data();
        }
        // A record of no known type cannot be drawn or read: its entry goes.
        if (have >= sizeof(TObjectHeader) && !IsKnownObjectType(uint8_t(record[offsetof(TObjectHeader, Otp)]))) {
            dropped.push_back({b, p, e.Pos, e.Len, e.IsLive(), false, true});
            e = TObjectIndex();
            continue;
        }
        bool tooLong = false;
        switch (CheckEntry(e, record, have, facts, tooLong)) {
        case TEntryCheck::Sound: break;
        case TEntryCheck::Mended: ++mended; break;
        case TEntryCheck::ReadObject: stale.push_back({b * 256 + p + 1, tooLong}); break;
        }
    }
    return mended;
}

}

void TKmd::CheckObjectEntries()
{
    // Every entry of the map is looked at in each opening, and the check of
    // the derived fields reads every record once more: the blocks are shared
    // out on threads, each with its own copy of the claimed ranges (the copy
    // keeps the gap of its last test) and its own blocks, reading with
    // positioned reads. Other programs write extents that need not fit their
    // object, and drawing and hit-testing skip whatever lies outside an
    // extent. What was dropped is reported and written back afterwards, in
    // index order; only a failing object is read and its entry computed anew.
    const uint32_t fileSize = WorkFile.Size();
    const uint32_t blocks = GetNumberOfObjectIndexLists();
    const bool encoded = Crypter->IsEncoded;
    const uint32_t threads = ThreadsForBlocks(blocks);
    std::vector<std::vector<TDroppedEntry>> droppedOn(threads);
    std::vector<std::vector<TStaleEntry>> staleOn(threads);
    std::vector<std::vector<uint32_t>> mendedOn(threads);
    std::vector<uint32_t> mendedCount(threads, 0);
    TSymFactTable facts;
    const TSymList& symbols = Symbols->SymList;
    for (int i = 0; i < symbols.Count(); ++i)
        if (const TBaseSym* sym = symbols.GetSym(i))
            facts.emplace(sym->SymNum, TSymFacts{sym->Extent, sym->nColors == 1 ? sym->Colors[0] : int16_t(-1), sym->Otp});
    // Read in place from the page cache: a copy of every record into a
    // buffer was a second pass of the whole file through memory.
    WorkFile.MapForSharedReads();
    ForBlocksOnThreads(blocks, [&](uint32_t t, uint32_t step) {
        const TFileBounds bounds = Bounds;
        std::vector<char> buffer;
        for (uint32_t b = t; b < blocks; b += step) {
            TObjectIndexBlock* block = Block(b);
            if (!block)
                continue;
            DropUnreadableInBlock(*block, b, bounds, fileSize, encoded, droppedOn[t]);
            if (const uint32_t mended = CheckEntriesOfBlock(WorkFile, *block, b, facts, buffer, staleOn[t], droppedOn[t])) {
                mendedOn[t].push_back(b);
                mendedCount[t] += mended;
            }
            UpdateObjectIndexBlock(*block);
        }
    });
    // Each record was read once: its pages stay in the page cache, not in our memory.
    WorkFile.ReleaseMappedPages();

    std::vector<TDroppedEntry> dropped;
    for (const auto& d : droppedOn)
        dropped.insert(dropped.end(), d.begin(), d.end());
    std::sort(dropped.begin(), dropped.end(), [](const TDroppedEntry& x, const TDroppedEntry& y) {
        return x.Block != y.Block ? x.Block < y.Block : x.Place < y.Place;
    });
    for (size_t i = 0; i < dropped.size(); ++i) {
        const TDroppedEntry& d = dropped[i];
        if (d.Live) {
            ++Damage.Objects;
            Damage.Note(QStringLiteral("Object %1: record at %2 (%3 bytes) %4")
                            .arg(d.Block * 256 + d.Place + 1)
                            .arg(d.Pos)
                            .arg(d.Len)
                            .arg(d.Enciphered    ? QStringLiteral("is enciphered")
                                 : d.UnknownType ? QStringLiteral("holds no known object type")
                                                 : QStringLiteral("lies outside the file, in the header or over "
                                                                  "other records")));
        }
    }
    // Every block that lost or mended an entry is written back once.
    std::vector<uint32_t> changed;
    for (const TDroppedEntry& d : dropped)
        changed.push_back(d.Block);
    uint32_t derived = 0;
    for (uint32_t t = 0; t < threads; ++t) {
        changed.insert(changed.end(), mendedOn[t].begin(), mendedOn[t].end());
        derived += mendedCount[t];
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (!WorkFile.IsReadOnly())
        for (const uint32_t b : changed) {
            const TObjectIndexBlock* block = Block(b);
            WorkFile.WriteAt(block->BlockFilePos, block->TableObjectIndex, sizeof block->TableObjectIndex);
        }

    std::vector<TStaleEntry> stale;
    for (const auto& u : staleOn)
        stale.insert(stale.end(), u.begin(), u.end());
    std::sort(stale.begin(), stale.end(), [](const TStaleEntry& x, const TStaleEntry& y) { return x.Index < y.Index; });
    const TMainObjectIndex keep = MainObjectIndex;
    uint32_t emptied = 0, cut = 0;
    TZelkObject object;
    TObjectIndexBlock* changedBlock = nullptr;
    const auto writeBack = [&] {
        if (!changedBlock)
            return;
        UpdateObjectIndexBlock(*changedBlock);
        if (!WorkFile.IsReadOnly())
            WorkFile.WriteAt(changedBlock->BlockFilePos, changedBlock->TableObjectIndex, sizeof changedBlock->TableObjectIndex);
        changedBlock = nullptr;
    };
    for (const TStaleEntry& s : stale) {
        const uint32_t l = s.Index;
        TObjectIndexBlock* block = Block((l - 1) / 256);
        if (block != changedBlock)
            writeBack();
        TObjectIndex& e = block->TableObjectIndex[(l - 1) % 256];
        if (!GetObject(l, object, true))
            continue;
        changedBlock = block;
        // Both are read without a report, as reading any object repairs
        // them; they are put right in the work file so that a saved copy
        // reads the same.
        if (object.nItem == 0) {
            // Nothing to draw or keep: a saved copy would carry an empty object.
            e = TObjectIndex();
            ++emptied;
            continue;
        }
        if (s.RecordTooLong) {
            // The counts the reader cut it to go into the record.
            TObjectHeader h;
            if (!WorkFile.IsReadOnly() && WorkFile.ReadAt(e.Pos, &h, sizeof h)) {
                h.nItem = object.nItem;
                h.nText = h.nObjectString = h.nDatabaseString = 0;
                WorkFile.WriteAt(e.Pos, &h, sizeof h);
            }
            ++cut;
        }
        BuildObjectIndex(object);
        e.rc = MainObjectIndex.rc;
        e.Color = MainObjectIndex.Color;
        e.Sym = MainObjectIndex.Sym;
        e.ObjType = MainObjectIndex.ObjType;
        ++derived;
    }
    writeBack();
    MainObjectIndex = keep;
    if (derived > 0)
        qCInfo(lcMapFileDamage).noquote()
            << QStringLiteral("%1: the extent, colour or symbol of %2 objects did not follow from the object and were computed anew")
                   .arg(FileName)
                   .arg(derived);
    if (emptied + cut > 0)
        qCInfo(lcMapFileDamage).noquote()
            << QStringLiteral("%1: %2 objects without coordinates left out, %3 records cut to the coordinates they hold")
                   .arg(FileName)
                   .arg(emptied)
                   .arg(cut);
}

bool TKmd::IsSymbolEncryption() { return Crypter && Crypter->IsEncoded; }

QByteArray TKmd::EncryptSymbolBytes(const QByteArray& plain, uint32_t pos) { return Crypter->Crypted(pos, plain); }

QByteArray TKmd::DecryptSymbolBytes(const QByteArray& cipher, uint32_t pos) { return Crypter->Crypted(pos, cipher); }

bool TKmd::LoadSymbols()
{
    return Symbols::LoadSymbols(this);
}

void TKmd::BuildSymTable()
{
    Symbols->BuildSymTable();
}

bool TKmd::GetObjectEntry(int l, TSymbolObjectEntry& e)
{
    const TObjectIndex* entry = l >= 1 ? Entry(uint32_t(l)) : nullptr;
    if (!entry || entry->Len == 0)
        return false;
    e.Sym = entry->Sym;
    e.ObjType = entry->ObjType;
    e.Status = entry->Status;
    e.Color = entry->Color;
    return true;
}

bool TKmd::HostGetObject(int l, TZelkObject& obj)
{
    return l >= 1 && GetObject(uint32_t(l), obj, false);
}

bool TKmd::HostSaveObject(int l, const TZelkObject& obj)
{
    if (l < 1)
        return false;
    // The coordinates in use only: the whole buffer is 32,768 points or more.
    if (&obj != &LMain)
        LMain.CopyFrom(obj);
    return SaveObject(uint32_t(l), false, true);
}

bool IsObjectTypeCompatible(uint8_t objectType, uint8_t symbolType)
{
    if (objectType == symbolType)
        return true;
    auto pair = [&](uint8_t a, uint8_t b) {
        return (objectType == a && symbolType == b) || (objectType == b && symbolType == a);
    };
    return pair(otLine, otArea) || (objectType == otFormattedText && symbolType == otUnformattedText)
           || pair(otUnformattedText, otLineText);
}

void TKmd::Init(bool AsSecondary)
{
    try {
        const QString& v = View->ParameterString;
        View->Offset = {Calc::RoundToInt32(GetFloatField(v, QLatin1Char('x'), 0) * MapUnitsPerMm),
                        Calc::RoundToInt32(GetFloatField(v, QLatin1Char('y'), 0) * MapUnitsPerMm)};
        View->Zoom = GetFloatField(v, QLatin1Char('z'), 1);
        ScaleCs->LoadDataFromParameterStrings();
        OffsetShiftX = 0;
        OffsetShiftY = 0;
        // A background map is only read: its mended grid key is not stored.
        ScaleCs->IsGridZoneValid(AsSecondary);
        if (ScaleCs->GridZone / 1000 == 55) {
            CooSys::UpdateGrid(ScaleCs->GridZone);
        } else if (ScaleCs->GridZone / 1000 == 60) {
            const QString& u = ScaleCs->UserDefinedCoordinateSystemPs;
            CooSys::UpdateUserDefinedEllipsoid(GetStrField(u, QLatin1Char('i')),
                                               GetFloatField(u, QLatin1Char('x'), 4), GetFloatField(u, QLatin1Char('t'), 8));
            CooSys::UpdateGrid(ScaleCs->GridZone);
        }
        if (Symbols->SymList.IsNotEmpty()) {
            Symbols->SymIndex = GetIntField(DisplayPar, QLatin1Char('s'), 0);
            Symbols->SymTreeGroup = GetIntField(DisplayPar, QLatin1Char('g'), -1);
        }
        ImageObjects->LoadDataFromParameterStrings();
        View->ViewMode = GetIntField(v, QLatin1Char('v'), 0);
        View->DraftPercMap = uint8_t(GetIntField(v, QLatin1Char('m'), 50));
        View->DraftPercBackgroundMap = uint8_t(GetIntField(v, QLatin1Char('t'), 50));
        View->DraftPercMapOnlyFavorites = uint8_t(GetIntField(v, QLatin1Char('b'), 50));
        View->DraftPercBackgroundMapOnlyFavorites = uint8_t(GetIntField(v, QLatin1Char('c'), 50));
        View->HatchAreas = GetBoolField(v, QLatin1Char('h'), false);
        View->KeyLine = GetBoolField(v, QLatin1Char('k'), false);
        View->PrecisionZelk10 = GetBoolField(v, QLatin1Char('p'), false);
        KmdParts::SetFlag(*this, KmdParts::fBackgroundMapsHidden, GetBoolField(v, QLatin1Char('d'), false));
        HideMap = GetBoolField(v, QLatin1Char('i'), false);
        KmdParts::SetFlag(*this, KmdParts::fLayoutHidden, GetBoolField(v, QLatin1Char('l'), false));
        View->ShowRulers = GetBoolField(View->RulersPs, QLatin1Char('s'), false);
        View->RulerOrigin = {GetIntField(View->RulersPs, QLatin1Char('x'), 0), GetIntField(View->RulersPs, QLatin1Char('y'), 0)};
        View->ShowRulerGuides = GetBoolField(View->RulerGuidesPs, QLatin1Char('s'), false);
        // The course setting, database and thematic map read their settings.
        KmdParts::Init(*this, AsSecondary);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.Init"), QString::fromLocal8Bit(e.what()));
    }
}

bool TKmd::HasMapObjects() const
{
    return nIndex != 0 && ObjectIndexBlockList[0] && ObjectIndexBlockList[0]->nBlockObj > 0;
}

// ---- program-wide document list and opening

std::vector<TOpenDocument>& OpenDocumentList()
{
    static std::vector<TOpenDocument> list;
    return list;
}

namespace {

std::vector<TOpenDocument>::iterator FindOpenDocument(const QString& name)
{
    auto& list = OpenDocumentList();
    return std::find_if(list.begin(), list.end(), [&](const TOpenDocument& d) { return d.Name == name; });
}

std::vector<TOpenDocument>::iterator FindOpenDocument(const TKmd* kmd)
{
    auto& list = OpenDocumentList();
    return std::find_if(list.begin(), list.end(), [&](const TOpenDocument& d) { return d.Kmd == kmd; });
}

}

void SetCurrentKmd(TKmd* kmd) { CurrentKmd = kmd; }

void InstallDocumentHooks()
{
    // The symbol model finds the current document through this.
    SetCurrentSymbolHostHook([]() -> TSymbolHost* { return CurrentKmd; });
    InstallParameterStringHooks();
}

QString GetTempWorkFileName()
{
    for (int n = 0; n < MaxWorkFileNumbers; ++n) {
        const QString name = WorkFileName(n);
        if (!QFileInfo::exists(name))
            return name;
    }
    return QString();
}

bool CreateWorkFile(TWorkFile& workFile)
{
    if (Platform::TempFolder().isEmpty())
        return false;
    // The lowest free number, taken with an exclusive create: when another
    // instance wins a number between our look and our create, we take the next.
    for (int n = 0; n < MaxWorkFileNumbers; ++n) {
        const QString name = WorkFileName(n);
        if (QFileInfo::exists(name))
            continue;
        if (workFile.CreateExclusive(name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool WriteNewMapFile(const QString& fileName, bool courseSetting)
{
    TFileHeader header;
    header.Init();
    header.Version = CurrentZelkFileVersion;
    header.FileType = courseSetting ? 1 : 0;
    header.Subversion = ProgramSubversion();
    header.SubSubversion = ProgramSubSubversion();
    const QByteArray name = fileName.toUtf8();
    header.FileNamePosition = TFileHeader::Size();
    header.FileNameSize = FileNameSlotSize(uint32_t(name.size()));
    QByteArray bytes = header.ToBytes();
    QByteArray slot(qsizetype(header.FileNameSize), '\0');
    std::memcpy(slot.data(), name.constData(), size_t(name.size()));
    bytes += slot;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        InternalErrorMessage(QStringLiteral("WriteNewMapFile"), fileName);
        return false;
    }
    return true;
}

bool OpenZelk2018File(TKmd& Kmd, const QString& FileName, bool /*AsSecondary*/, bool /*AsTemplate*/)
{
    if (TEkmdCrypter::IsFileEncrypted(Kmd.FileName)) {
        if (Kmd.WorkFile.OpenReadOnly(FileName))
            return true;
        RefuseMapFile(s_CannotRead, FileName);
        return false;
    }
    if (!CreateWorkFile(Kmd.WorkFile)) {
        ReportTempFolderUnusable();
        return false;
    }
    TWorkFile::TCopyFault fault = TWorkFile::TCopyFault::None;
    if (Kmd.WorkFile.CopyFrom(FileName, &fault))
        return true;
    if (Kmd.WorkFile.IsLocked())
        Kmd.WorkFile.Delete();
    // A full or read-only temporary folder is no fault of the map.
    if (fault == TWorkFile::TCopyFault::Target)
        ReportTempFolderUnusable();
    else
        RefuseMapFile(s_CannotRead, FileName);
    return false;
}

namespace {

// The reader of the header's version; each leaves an open work file of the
// current version or none.
bool OpenByVersion(TKmd& kmd, int16_t version, const QString& FileName, bool AsSecondary, bool AsTemplate)
{
    if (version == CurrentZelkFileVersion)
        return OpenZelk2018File(kmd, FileName, AsSecondary, AsTemplate);
    if (version == 12)
        return Convert12::OpenZelk12File(kmd, FileName, AsTemplate);
    if (version >= 9 && version <= 11)
        return Convert11::OpenZelk9_10_11File(kmd, FileName, AsTemplate);
    if (version >= 6 && version <= 8)
        return Convert8::OpenZelk6_7_8File(kmd, FileName, AsTemplate);
    // The box names the file the user chose, as the other version refusals do.
    QString detail;
    if (version > 5)
        detail = QLatin1Char('\n') + s_Version + QStringLiteral(": ") + QString::number(version);
    detail += QLatin1Char('\n') + QuotedName(FileName);
    ErrorMessage(s_ZelkVersionNotYetSupported, detail, HelpOpenFailed, false);
    return false;
}

}

bool OpenKmd(const QString& FileName, const QString& DocumentName, bool AsSecondary, bool AsTemplate,
             TKmd*& Kmd, bool Quiet)
{
    if (!MapOpeningAllowed)
        return false;
    TKmd* const previous = Kmd;
    Kmd = nullptr;
    const bool isBackground = AsSecondary
                              && (FileName.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive)
                                  || FileName.endsWith(QLatin1String(".ekmd"), Qt::CaseInsensitive));
    const bool encrypted = TEkmdCrypter::IsFileEncrypted(FileName);

    auto found = FindOpenDocument(DocumentName);
    if (DocumentName.isEmpty() || (found != OpenDocumentList().end() && encrypted && !isBackground))
        found = OpenDocumentList().end();
    if (found != OpenDocumentList().end()) {
        Kmd = found->Kmd;
        if (AsSecondary || Kmd->ConfirmConversion()) {
            ++Kmd->Usage;
            if (!AsTemplate && !Quiet)
                SetKmdBackgroundMapOffsetShift(Kmd);
            return true;
        }
        return false;
    }

    std::unique_ptr<TKmd> kmd;
    const bool workingBefore = Working;
    auto fail = [&]() {
        Working = workingBefore;
        if (kmd && kmd->WorkFile.IsLocked())
            kmd->WorkFile.Delete();
        Kmd = previous;
        return false;
    };
    try {
        kmd = std::make_unique<TKmd>();
        KmdParts::SetFlag(*kmd, KmdParts::fIsBackgroundMap, isBackground);
        TFileHeader header;
        switch (ReadHeaderForOpening(FileName, header)) {
        case TMapFileAccess::Missing:
            RefuseMapFile(s_FileNotFound, FileName);
            return fail();
        case TMapFileAccess::NotRegular:
            RefuseMapFile(s_NotAMapFile, FileName);
            return fail();
        case TMapFileAccess::Unreadable:
            RefuseMapFile(s_CannotRead, FileName);
            return fail();
        case TMapFileAccess::Ok:
            break;
        }
        if (header.ZELKMark != ZelkFileMark) {
            RefuseMapFile(s_NotAMapFile, FileName);
            return fail();
        }
        if (header.Version < OldestZelkFileVersion || header.Version > CurrentZelkFileVersion) {
            ErrorMessage(MergeMessageParts(s_ZelkCannotOpenThisZelkXFile, QString::number(header.Version)),
                         QLatin1Char('\n') + QuotedName(FileName), HelpOpenFailed, false);
            return fail();
        }
        if (encrypted && header.Version < CurrentZelkFileVersion) {
            ErrorMessage(MergeMessageParts(s_ZelkLoadsOnlyEncryptedZelkXFiles,
                                           QStringLiteral("2018;") + QString::number(header.Version)),
                         QString(), HelpOpenFailed, false);
            return fail();
        }
        if (header.Version == CurrentZelkFileVersion && header.CurrentFileVersion > 8) {
            const QString text = MergeMessageParts(s_NewerFileVersion, QStringLiteral("2018")) + QStringLiteral("\n\n")
                                 + s_File + QStringLiteral(": ") + QuotedName(QFileInfo(FileName).fileName());
            if (AskYesNo(text, QString(), HelpNewerFileVersion) == Platform::IDYES) {
                KmdParts::DownloadUpdate();
                return fail();
            }
        }
        if (header.Version == CurrentZelkFileVersion && header.CurrentFileVersion == 1) {
            // An early layout of this version, never read: refused as a version of its own.
            ErrorMessage(s_ZelkVersionNotYetSupported,
                         QLatin1Char('\n') + s_Version + QStringLiteral(": 2018.1\n") + QuotedName(FileName),
                         HelpOpenFailed, false);
            return fail();
        }
        // A save of this map that was killed midway left its temporary copy.
        if (!AsSecondary && !AsTemplate)
            Platform::RemoveLeftoverReplacements(FileName);
        kmd->FOriginalVersion = header.Version;
        Working = true;
        kmd->FileName = DocumentName;
        if (!AsSecondary && !AsTemplate && !AutomaticProcessing && !kmd->ConfirmConversion())
            return fail();
        if (!OpenByVersion(*kmd, header.Version, FileName, AsSecondary, AsTemplate))
            return fail();
        kmd->FileChanged = false;
        Working = workingBefore;
        if (!kmd->LoadKmd(AsTemplate))
            return fail();
        kmd->Damage.Add(kmd->ConversionDamage);
        kmd->ConversionDamage.Clear();
        kmd->Damage.Report(FileName);
        TFileHeader& h = kmd->FileHeader;
        h.Version = CurrentZelkFileVersion;
        h.Subversion = ProgramSubversion();
        h.SubSubversion = ProgramSubSubversion();
        h.Res0 = ProgramRes0();
        h.FileType &= 17;
        if (!AsSecondary && !kmd->WorkFile.IsReadOnly()) {
            if (!h.Write(kmd->WorkFile) || !kmd->SaveFileNameInHeader(DocumentName))
                return fail();
        }
        kmd->FileName = DocumentName;
        kmd->Init(AsSecondary);
        Kmd = kmd.release();
        if (!DocumentName.isEmpty())
            OpenDocumentList().push_back({DocumentName, Kmd});
        KmdParts::CheckOpenedMap(Kmd, AsSecondary, AsTemplate, Quiet);
        if (!AsTemplate && !Quiet)
            SetKmdBackgroundMapOffsetShift(Kmd);
        return true;
    } catch (const std::exception&) {
        return fail();
    }
}

void FreeOpenDocuments()
{
    std::vector<TOpenDocument> documents;
    documents.swap(OpenDocumentList());
    SetCurrentKmd(nullptr);
    for (TOpenDocument& d : documents)
        delete d.Kmd;
}

void ReleaseMap(TKmd*& Kmd)
{
    if (!Kmd)
        return;
    try {
        auto it = FindOpenDocument(Kmd);
        if (it == OpenDocumentList().end())
            return;
        if (--Kmd->Usage > 0)
            return;
        OpenDocumentList().erase(it);
        if (Kmd->WorksOnCopy())
            Kmd->WorkFile.Delete();
        delete Kmd;
        Kmd = nullptr;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapGeoref.ReleaseMap"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

namespace {

QString KmdWalkKey(const QString& fileName)
{
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fileName) : canonical;
}

// Depth first, the last background map first; every map file once, by its
// file, so a map shown twice or in a cycle is not walked again.
void KmdWalkBackgroundMaps(TKmd* Kmd, std::vector<TKmd*>& Visited, std::vector<QString>& Files,
                           const std::function<void(TKmd*)>& Callback)
{
    if (!Kmd || std::find(Visited.begin(), Visited.end(), Kmd) != Visited.end())
        return;
    Visited.push_back(Kmd);
    Files.push_back(KmdWalkKey(Kmd->FileName));
    // In the symbol editor no background map is opened.
    const bool symbolEditor = Kmd->Symbols && Kmd->Symbols->SymEditor;
    if (const TNumStringList* list = KmdBackgroundMaps::List(*Kmd);
        list && !KmdParts::FlagSet(*Kmd, KmdParts::fBackgroundMapsHidden) && !symbolEditor) {
        QStringList records;
        for (int i = 0; i < list->Count(); ++i)
            records << list->Strings(i);
        for (qsizetype i = records.size() - 1; i >= 0; --i) {
            const QString& record = records[i];
            if (!KmdBackgroundMaps::IsMapDocument(record) || !GetBoolField(record, QLatin1Char('s'), false))
                continue;
            const QString file = KmdBackgroundMaps::FileName(*Kmd, record);
            const QString name = file.isEmpty() ? QString() : KmdWalkKey(file);
            if (name.isEmpty() || !QFileInfo(name).isFile()
                || std::find(Files.begin(), Files.end(), KmdWalkKey(name)) != Files.end())
                continue;
            TKmd* saved = CurrentKmd;
            TKmd* bm = nullptr;
            // Walked, not worked on: no font or colour check of the map opened.
            const auto savedCheck = KmdParts::CheckOpenedMapHook;
            KmdParts::CheckOpenedMapHook = nullptr;
            const bool opened = OpenKmd(name, name, true, false, bm, true) && bm;
            KmdParts::CheckOpenedMapHook = savedCheck;
            SetCurrentKmd(saved);
            if (!opened) {
                // Not walked, but not tried again through another map either.
                Files.push_back(KmdWalkKey(name));
                continue;
            }
            struct TRelease {
                TKmd*& Doc;
                TKmd* Saved;
                ~TRelease()
                {
                    ReleaseMap(Doc);
                    SetCurrentKmd(Saved);
                }
            } release{bm, saved};
            KmdWalkBackgroundMaps(bm, Visited, Files, Callback);
        }
    }
    Callback(Kmd);
}

}

void ProcessKmdFileAndAllKmdBackgroundMapsRec(TKmd* Kmd, std::vector<TKmd*>& Visited,
                                              const std::function<void(TKmd*)>& Callback)
{
    try {
        std::vector<QString> files;
        for (TKmd* k : Visited)
            if (k)
                files.push_back(KmdWalkKey(k->FileName));
        KmdWalkBackgroundMaps(Kmd, Visited, files, Callback);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ProcessKmdFileAndAllKmdBackgroundMapsRec"), ExceptionText(e));
    }
}

void CheckAndDeleteTempRouteFolder(const QString& Folder)
{
    QDir dir(Folder);
    if (dir.exists() && !dir.removeRecursively())
        InternalErrorMessage(QStringLiteral("CheckAndDeleteTempRouteFolder: ") + Folder);
}

void RedrawScreen()
{
    if (RedrawScreenHook)
        RedrawScreenHook();
}
