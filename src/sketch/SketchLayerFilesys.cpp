// SketchLayerFilesys.cpp — reading and writing the sketch area of a map file.
#include "sketch/SketchLayerFilesys.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_set>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "document/WorkFile.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"
#include "sketch/SketchLayerSys.h"

// ---- the work file

uint32_t TSketchWorkFileIo::Size() { return File.Size(); }
bool TSketchWorkFileIo::ReadAt(uint32_t pos, void* data, uint32_t count) { return File.ReadAt(pos, data, count); }
bool TSketchWorkFileIo::WriteAt(uint32_t pos, const void* data, uint32_t count)
{
    return File.WriteAt(pos, data, count);
}
bool TSketchWorkFileIo::CopyTo(const QString& dest) { return File.CopyTo(dest); }

bool TSketchMemoryIo::ReadAt(uint32_t pos, void* data, uint32_t count)
{
    // The sum is taken in 64 bits: position 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and
    // pass the test.
    if (uint64_t(pos) + count > uint64_t(Bytes.size()))
        return false;
    std::memcpy(data, Bytes.constData() + pos, count);
    return true;
}

bool TSketchMemoryIo::WriteAt(uint32_t pos, const void* data, uint32_t count)
{
    // A write may start exactly at the end, which appends, but not behind it, so no gap of
    // unwritten bytes can arise. The upper limit keeps offsets within a signed 32-bit integer.
    if (pos > uint64_t(Bytes.size()) || uint64_t(pos) + count > 0x7FFFFFFF)
        return false;
    // A write across the end overwrites the tail and grows the rest: 20 bytes at 90 in a buffer of
    // 100 make it 110 long.
    if (uint64_t(pos) + count > uint64_t(Bytes.size())) {
        // Appends one after another stay linear.
        if (qsizetype(pos + count) > Bytes.capacity())
            Bytes.reserve(std::max<qsizetype>(qsizetype(pos + count), 2 * Bytes.capacity()));
        Bytes.resize(qsizetype(pos + count));
    }
    std::memcpy(Bytes.data() + pos, data, count);
    return true;
}

namespace {

// Its own type lets LoadFromFileV1 treat a feature block cut off by the end of the file apart from
// other errors; elsewhere it is caught as a plain std::exception.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void Read(TSketchFileIo& file, uint32_t pos, void* data, uint32_t count)
{
    // Turns both a range beyond the end and a failed read into an exception, so callers need no
    // check after each read and never go on with a half-filled structure.
    if (uint64_t(pos) + count > file.Size() || !file.ReadAt(pos, data, count))
        throw EReadError("read beyond the end of the file at " + std::to_string(pos));
}

TSketchLayer& Layer(TKmd* kmd)
{
    // Throws instead of returning null; the load and save methods call it inside a try block,
    // their own or their caller's, which reports the error.
    if (!kmd || !kmd->SketchLayer)
        throw std::runtime_error("no sketch layer");
    return *kmd->SketchLayer;
}

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The layer name in 256 code units, filled up with spaces.
void PutName(TSketchLayerBlock& block, const QString& name)
{
    // A longer name is cut to the field. The padding is dropped again by TakeName, so spaces at
    // either end of a name do not survive a save and load.
    const int n = std::min<int>(int(name.size()), SketchLayerNameUnits);
    for (int i = 0; i < SketchLayerNameUnits; ++i)
        block.layerName[i] = i < n ? char16_t(name.at(i).unicode()) : u' ';
}

// Leading and trailing characters up to U+0020 (spaces, zero units) go.
QString TakeName(const TSketchLayerBlock& block)
{
    int from = 0, to = SketchLayerNameUnits;
    // Both loops stop where the two ends meet, so a field of nothing but spaces yields an empty
    // name.
    while (from < to && block.layerName[from] <= u' ')
        ++from;
    while (to > from && block.layerName[to - 1] <= u' ')
        --to;
    return QString(reinterpret_cast<const QChar*>(block.layerName + from), to - from);
}

QString BaseNameOf(const TKmd& kmd)
{
    // Only the last suffix is removed: "a.b.kmd" gives "a.b". A map without a file name uses the
    // fixed name, so backup names are never built on an empty base.
    const QString base = QFileInfo(kmd.FileName).completeBaseName();
    return base.isEmpty() ? QStringLiteral("zelk-sketch") : base;
}

bool IsEncryptedMap(const TKmd& kmd)
{
    // One sign is enough: the position in the header held in memory, the file on disk, or the
    // crypter in use. BackupCopy relies on this to refuse a copy.
    return kmd.FileHeader.CryptInfoPosition != 0 || TEkmdCrypter::IsFileEncrypted(kmd.FileName) ||
           (kmd.Crypter && kmd.Crypter->IsEncoded);
}

}  // namespace

// ---- positions

void TSketchFile::ComputeMinimumPosition()
{
    // Finds the lowest offset at which the sketch area may begin. The tables are tested in file
    // order against the running sum m, so a table counts only if it follows directly on the ones
    // before it. With a name table of 200 bytes behind the header and the string index right after
    // it, m becomes the header size plus 4300.
    const TFileHeader& h = o->FileHeader;
    uint32_t m = TFileHeader::Size();
    if (h.FileNamePosition == TFileHeader::Size())
        m += h.FileNameSize;
    if (h.FirstStringIndexBlockPosition == m)
        m += 4100;
    if (h.FirstSymbolIndexBlockPosition == m)
        m += 1024;
    if (h.ObjectIndexBlockPosition == m)
        m += 10300;
    // An existing sketch header raises the minimum to its own position, so layer blocks, feature
    // blocks and strokes in front of it are refused by CheckWriteFilePosition. After the header
    // moves, the minimum has to be computed again.
    if (h.SketchLayerHeaderPosition != 0 && h.SketchLayerHeaderPosition >= m)
        m = h.SketchLayerHeaderPosition;
    SketchHeaderMinimumPosition = m;
}

// Returns the name of the copy, or an empty string when none was made; callers only put the result
// into their message, so a missing backup does not stop them.
QString TSketchFile::BackupCopy(TSketchFileIo& file, const QString& suffix)
{
    // Copies of an encrypted map would hold its contents outside the cipher.
    if (IsEncryptedMap(*o))
        return QString();
    const QString folder = Platform::TempFolder();
    if (folder.isEmpty())
        return QString();
    const QString base = BaseNameOf(*o);
    const QDir dir(folder);
    // Both kinds of backup, from refused positions and from exceptions, count towards one limit
    // per map name. Without it, an error repeated at each stroke would fill the temporary folder.
    const QStringList existing =
        dir.entryList({base + QStringLiteral("-backup-*.kmd"), base + QStringLiteral(" - exception*.kmd")},
                      QDir::Files | QDir::Hidden);
    if (existing.size() >= MaxSketchBackupCopies)
        return QString();
    for (int n = 0; n < 100; ++n) {
        const QString name =
            dir.filePath(base + suffix + (n == 0 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".kmd"));
        QFile reserve(name);
        // NewOnly fails if the name exists, so creating the empty file also claims the name and no
        // earlier backup is overwritten. The names tried are the plain one, then -1 up to -99.
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        // Access is narrowed to the owner while the file is still empty, before any map contents
        // reach it.
        reserve.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        reserve.close();
        if (file.CopyTo(name))
            return name;
        // The empty or partial file is removed, as it would otherwise count towards the limit. A
        // failed copy also ends the search; other names are tried only when one cannot be created.
        QFile::remove(name);
        return QString();
    }
    return QString();
}

bool TSketchFile::CheckWriteFilePosition(TSketchFileIo& file, uint32_t position, int32_t kind)
{
    // Only the start of a write is tested, against the minimum as last computed. A position equal
    // to the file size is allowed, since that is an append. The lower bounds build up in the order
    // of the area: header from m, layer blocks behind one header, feature blocks and strokes
    // behind one header and one layer block.
    const uint32_t size = file.Size();
    const uint32_t m = SketchHeaderMinimumPosition;
    const char* reason = nullptr;
    if (position > size)
        reason = "Position greater than Filesize";
    else if (kind == skwHeader && position < m)
        reason = "Position less than SketchHeaderMinimum";
    else if (kind == skwLayerBlock && uint64_t(position) < uint64_t(m) + SketchHeaderSize)
        reason = "Position less than SketchLayerMimimum";
    else if (kind == skwFeatureBlock && uint64_t(position) < uint64_t(m) + SketchHeaderSize + SketchLayerBlockSize)
        reason = "Position less than SketchBlockMinimum";
    else if (kind == skwFeature && uint64_t(position) < uint64_t(m) + SketchHeaderSize + SketchLayerBlockSize)
        reason = "Position less than SketchFeatureMinimum";
    if (!reason)
        return true;
    // A refused write leaves the file as it was, so the copy shows the state that led to it. The
    // kind goes into both the copy's name and the message.
    const QString backup = BackupCopy(file, QStringLiteral("-backup-%1").arg(kind));
    InternalErrorMessage(QStringLiteral("TSketchFile.CheckWriteFilePosition ") + QLatin1String(reason),
                         QStringLiteral("\nType:%1\nFile position: %2\nFile size: %3\nBackup file:%4")
                             .arg(kind)
                             .arg(position)
                             .arg(size)
                             .arg(backup));
    return false;
}

// ---- load

bool TSketchFile::LoadFromFile(TSketchFileIo& file)
{
    // LoadFailed tells errors from absence: a map without a sketch header, or with another
    // version, returns false and leaves it false, while an exception sets it.
    LoadFailed = false;
    try {
        // Cleared before the early returns, so a map without a sketch area does not keep the
        // header of the one loaded before.
        SketchHeader.Reset();
        const uint32_t p = o->FileHeader.SketchLayerHeaderPosition;
        if (p == 0 || uint64_t(p) + SketchHeaderSize > file.Size())
            return false;
        Read(file, p, &SketchHeader, SketchHeaderSize);
        if (SketchHeader.Version != 1)
            return false;
        TSketchLayer& layer = Layer(o);
        layer.isHidden = SketchHeader.isVisible == 0;
        const uint32_t width = SketchHeader.CurrentPenWidth100;
        // Widths 1 to 14 are scaled by 100, so 3 becomes 300; other values are taken as already
        // scaled, so 250 stays 250. The upper bound keeps the cast to a signed integer in range.
        layer.currentPenWidth100 = width >= 1 && width <= 14 ? int32_t(width * 100) : int32_t(std::min<uint32_t>(width, INT32_MAX));
        layer.currentColor = int32_t(SketchHeader.CurrentPenColor);
        layer.InitializeLayers();
        return LoadFromFileV1(file);
    } catch (const std::exception& e) {
        LoadFailed = true;
        InternalErrorMessage(QStringLiteral("TSketchFile.LoadFromFile"), What(e));
        return false;
    }
}

bool TSketchFile::LoadFromFileV1(TSketchFileIo& file)
{
    // The area now has a place in the file, so the next WriteWholeArea reuses the header position
    // instead of appending a new header.
    FirstSave = false;
    TSketchLayer& sketch = Layer(o);
    const uint32_t size = file.Size();
    uint32_t q = SketchHeader.FirstSketchLayerBlock;
    std::unordered_set<uint32_t> seenLayers, seenBlocks;
    while (q != 0 && q < size) {
        TSketchLayerBlock block;
        Read(file, q, &block, SketchLayerBlockSize);
        // A chain that comes back to a block it passed would never end.
        if (!seenLayers.insert(q).second || block.nextSketchLayerBlock > size || block.SketchLayerId < 1 ||
            block.SketchLayerId > uint32_t(MaxSketchLayers)) {
            SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Invalid SketchLayerBlock"));
            return false;
        }
        TSketchLayerRecord layer;
        // The positions are kept in memory so that later saves write the same blocks in place.
        layer.pFilePosition = q;
        layer.layerId = block.SketchLayerId;
        layer.name = TakeName(block);
        layer.isVisible = block.isVisibleHidden > 0;
        layer.isDeleted = block.isDeleted != 0;
        layer.creationDate = block.creationDate;
        layer.modificationDate = block.modificationDate;
        layer.pFirstFeatureBlock = block.FirstFeatureBlock;
        q = block.nextSketchLayerBlock;

        uint32_t b = block.FirstFeatureBlock;
        while (b != 0) {
            // The set spans all layers, so a block reached from two layers gives its strokes to
            // the first only. A repeat ends just this layer's chain; the layer is still added with
            // what was read.
            if (!seenBlocks.insert(b).second) {
                SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Invalid SketchFeatureBlock (nextFeaturesBlock)"));
                break;
            }
            TKmdSketchFeatureBlock fb;
            // A position at or behind the end is not read, and fb stays as constructed. The link
            // check below lets a position equal to the file size through, so this case can occur.
            if (b < size) {
                try {
                    // A block that starts inside the file but runs over its end stops the whole
                    // load, and the current layer is not added. Bad counts and links, in contrast,
                    // are logged and cut to zero.
                    Read(file, b, &fb, SketchFeatureBlockSize);
                } catch (const EReadError& e) {
                    LoadFailed = true;
                    InternalErrorMessage(QStringLiteral("TSketchFile.LoadFromFile"), What(e));
                    return false;
                }
            }
            // A larger count would index past the entry array. The strokes of this block are given
            // up, but its link is still followed.
            if (fb.nFeatureInfos > SketchFeaturesPerBlock) {
                fb.nFeatureInfos = 0;
                SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Invalid SketchFeatureBlock (nFeatureInfos)"));
            }
            // A link must lead behind the sketch header and at least one layer block. A bad one is
            // set to 0, which ends the chain and keeps the strokes read so far.
            const uint64_t blockMinimum = uint64_t(SketchHeaderMinimumPosition) + SketchHeaderSize + SketchLayerBlockSize;
            if (fb.nextFeaturesBlock != 0 && (fb.nextFeaturesBlock > size || fb.nextFeaturesBlock < blockMinimum)) {
                fb.nextFeaturesBlock = 0;
                SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Invalid SketchFeatureBlock (nextFeaturesBlock)"));
            }
            for (uint32_t i = 0; i < fb.nFeatureInfos; ++i) {
                const TSketchFeatureInfo entry = fb.SketchFeatureInfoBlock[i];
                // Empty entries and entries reaching out of the file are passed over, so a
                // stroke's index in the list can differ from its entry number in the blocks.
                // SaveFeatureToFile therefore searches by position.
                if (entry.Position == 0 || entry.Size == 0 || uint64_t(entry.Position) + entry.Size > size)
                    continue;
                TKmdSketchFeatureHead head;
                if (entry.Size < SketchFeatureHeadSize) {
                    SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Feature entry shorter than its head at %1")
                                       .arg(entry.Position));
                    continue;
                }
                Read(file, entry.Position, &head, SketchFeatureHeadSize);
                // The points must lie inside the entry (and so inside the file).
                if (SketchFeatureFileSize(head.nPoints) > entry.Size) {
                    SilentErrorLog(QStringLiteral("TSketchFile.LoadFromFileV1: Feature at %1 claims %2 points, its "
                                                  "entry holds %3 bytes; skipped")
                                       .arg(entry.Position)
                                       .arg(head.nPoints)
                                       .arg(entry.Size));
                    continue;
                }
                TSketchFeature f;
                f.TakeFileHead(head);
                try {
                    // The checks above bound nPoints by the entry and so by the file size, which
                    // keeps a damaged count from asking for a huge allocation. The points are read
                    // straight into memory, so a TPoint must match the 8 bytes of its file form.
                    f.sketchpoints.resize(head.nPoints);
                    if (head.nPoints > 0)
                        Read(file, entry.Position + SketchFeatureHeadSize, f.sketchpoints.data(), head.nPoints * 8);
                } catch (const std::exception& e) {
                    LoadFailed = true;
                    InternalErrorMessage(QStringLiteral("TSketchFile.LoadFromFileV1 - Read Features"), What(e));
                    return false;
                }
                // SaveFeatureToFile and WriteWholeArea use this place again as long as the stroke
                // still fits into sizeInFile.
                f.fileposition = entry.Position;
                f.sizeInFile = entry.Size;
                f.modified = false;
                layer.SketchFeaturesList->push_back(std::move(f));
            }
            b = fb.nextFeaturesBlock;
        }
        // Added only once its chain has been read, so an error in between leaves no half-filled
        // layer behind.
        sketch.AddLayer(layer);
    }
    // The hook is optional and is called only after the layer chain has been walked to its end,
    // not after an invalid layer block.
    if (SketchHooks().ManagerUpdateData)
        SketchHooks().ManagerUpdateData();
    return true;
}

// ---- writes

namespace {

// One write after its position check; a failed check skips the write only.
struct TWriter {
    TSketchFile& Sf;
    TSketchFileIo& File;
    void Put(uint32_t pos, const void* data, uint32_t count, int32_t kind)
    {
        // The check has already reported a refusal, so it returns quietly. A write that fails
        // throws instead and ends the whole save.
        if (!Sf.CheckWriteFilePosition(File, pos, kind))
            return;
        if (!File.WriteAt(pos, data, count))
            throw std::runtime_error("the file cannot be written at " + std::to_string(pos));
    }
    void PutFeature(uint32_t pos, const TKmdSketchFeatureFile& rec)
    {
        if (!Sf.CheckWriteFilePosition(File, pos, skwFeature))
            return;
        // Head and points go out in one write.
        std::vector<char> bytes(SketchFeatureHeadSize + rec.SketchPoints.size() * 8);
        // The length written must agree with SketchFeatureFileSize, which the callers store in the
        // block entry and which the load compares with the point count.
        std::memcpy(bytes.data(), &rec.Head, SketchFeatureHeadSize);
        if (!rec.SketchPoints.empty())
            std::memcpy(bytes.data() + SketchFeatureHeadSize, rec.SketchPoints.data(), rec.SketchPoints.size() * 8);
        if (!File.WriteAt(pos, bytes.data(), uint32_t(bytes.size())))
            throw std::runtime_error("the file cannot be written at " + std::to_string(pos));
    }
};

}  // namespace

void TSketchFile::WriteFileHeader(TSketchFileIo& file)
{
    // Written without CheckWriteFilePosition, which would refuse offset 0 for a sketch header
    // because it lies below the minimum.
    const QByteArray bytes = o->FileHeader.ToBytes();
    if (!file.WriteAt(0, bytes.constData(), uint32_t(bytes.size())))
        throw std::runtime_error("the file header cannot be written");
}

// Writes the last stroke of the current layer, which must already be in its list. The last feature
// block of the layer's chain is cached, so a run of strokes does not walk the chain each time.
// Where the layer has no usable chain in the file, the whole area is saved instead, and that save
// includes the new stroke.
void TSketchFile::AppendFeatureToFile(TSketchFileIo& file)
{
    try {
        ComputeMinimumPosition();
        TSketchLayer& sketch = Layer(o);
        const int32_t c = sketch.currentLayerId - 1;
        if (sketch.SketchLayers.empty() || sketch.currentLayerId <= 0 || c >= int32_t(sketch.SketchLayers.size()))
            return;
        TSketchLayerRecord& layer = sketch.SketchLayers[size_t(c)];
        TSketchFeatureList& list = *layer.SketchFeaturesList;
        if (list.empty())
            return;
        // The cache holds the chain of the layer it was filled for.
        if (isSketchBlockCurrent && CacheLayerIndex != c)
            isSketchBlockCurrent = false;
        if (!isSketchBlockCurrent) {
            // The cache is emptied first and marked current only after the chain has been walked
            // to its end, so a read error halfway makes the next call start over.
            tmpSketchFeatureBlock = TKmdSketchFeatureBlock();
            tmpCurrentSketchLayerBlock = TSketchLayerBlock();
            pCurrentSketchFeatureBlock = 0;
            pCurrentSketchLayerBlock = 0;
            if (SketchHeader.FirstSketchLayerBlock == 0 || layer.pFilePosition == 0) {
                SaveToFile(file);
                return;
            }
            Read(file, layer.pFilePosition, &tmpCurrentSketchLayerBlock, SketchLayerBlockSize);
            pCurrentSketchLayerBlock = int32_t(layer.pFilePosition);
            if (tmpCurrentSketchLayerBlock.FirstFeatureBlock == 0) {
                SaveToFile(file);
                return;
            }
            std::unordered_set<uint32_t> seen;
            uint32_t b = tmpCurrentSketchLayerBlock.FirstFeatureBlock;
            // Each block read replaces the one before, so after the loop the cache holds the last
            // block and its position. b is 0 then, unless the chain came back to a block already
            // seen.
            while (b > 0 && seen.insert(b).second) {
                Read(file, b, &tmpSketchFeatureBlock, SketchFeatureBlockSize);
                pCurrentSketchFeatureBlock = int32_t(b);
                b = tmpSketchFeatureBlock.nextFeaturesBlock;
            }
            if (b > 0) {
                // A chain that leads back: the whole area is written anew.
                SaveToFile(file);
                return;
            }
            isSketchBlockCurrent = true;
            CacheLayerIndex = c;
        }
        TWriter w{*this, file};
        TKmdSketchFeatureFile rec;
        list.back().CopyToFileStructure(rec);
        // A full block is linked to a new one at the end of the file. With a file size of 9000,
        // the old block gets 9000 as its link, the new empty block is written there, and the
        // stroke follows at 9000 plus SketchFeatureBlockSize.
        if (tmpSketchFeatureBlock.nFeatureInfos >= SketchFeaturesPerBlock) {
            const uint32_t n = file.Size();
            tmpSketchFeatureBlock.nextFeaturesBlock = n;
            w.Put(uint32_t(pCurrentSketchFeatureBlock), &tmpSketchFeatureBlock, SketchFeatureBlockSize, skwFeatureBlock);
            const uint32_t id = tmpSketchFeatureBlock.BlockId + 1;
            tmpSketchFeatureBlock = TKmdSketchFeatureBlock();
            tmpSketchFeatureBlock.BlockId = id;
            pCurrentSketchFeatureBlock = int32_t(n);
            w.Put(n, &tmpSketchFeatureBlock, SketchFeatureBlockSize, skwFeatureBlock);
        }
        // The size has to be read after the new block is written, or the stroke would land on top
        // of it.
        const uint32_t p = file.Size();
        const uint32_t s = uint32_t(SketchFeatureFileSize(rec.Head.nPoints));
        // PutFeature makes the same check but only skips its write; here a refusal must also keep
        // the entry from being recorded.
        if (!CheckWriteFilePosition(file, p, skwFeature))
            return;
        w.PutFeature(p, rec);
        // The entry is added after the stroke's bytes are written, so a write error before this
        // point leaves no entry for a missing stroke. The step above guarantees a free slot.
        tmpSketchFeatureBlock.SketchFeatureInfoBlock[tmpSketchFeatureBlock.nFeatureInfos] = {p, s};
        ++tmpSketchFeatureBlock.nFeatureInfos;
        if (!CheckWriteFilePosition(file, uint32_t(pCurrentSketchFeatureBlock), skwFeatureBlock))
            return;
        w.Put(uint32_t(pCurrentSketchFeatureBlock), &tmpSketchFeatureBlock, SketchFeatureBlockSize, skwFeatureBlock);
        list.back().fileposition = p;
        list.back().sizeInFile = s;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFile.AppendFeature"), What(e));
    }
}

void TSketchFile::SaveFeatureToFile(int32_t iFeature, TSketchFileIo& file)
{
    try {
        ComputeMinimumPosition();
        TSketchLayer& sketch = Layer(o);
        TSketchLayerRecord* layer = sketch.CurrentLayer();
        if (!layer)
            throw std::out_of_range("no current layer");
        TSketchFeatureList& list = *layer->SketchFeaturesList;
        if (iFeature < 0 || size_t(iFeature) >= list.size())
            throw std::out_of_range("stroke index " + std::to_string(iFeature));
        TSketchFeature& f = list[size_t(iFeature)];
        TKmdSketchFeatureFile rec;
        f.CopyToFileStructure(rec);
        // A stroke without a position has not been written yet and has no entry to update;
        // AppendFeatureToFile or a whole save gives it one.
        if (f.fileposition == 0) {
            SilentErrorLog(QStringLiteral("TSketchFile.SaveFeatureToFile: Feature without file position."));
            return;
        }
        const uint32_t oldPos = f.fileposition, oldSize = f.sizeInFile;
        const uint32_t s = uint32_t(SketchFeatureFileSize(rec.Head.nPoints));
        // A stroke that still fits is overwritten in place, otherwise it goes to the end and the
        // old bytes stay unused. The recorded size shrinks with it: 100 bytes rewritten as 60 stay
        // in place, but growing to 80 later moves the stroke to the end.
        const uint32_t p = s <= f.sizeInFile ? f.fileposition : file.Size();
        if (!CheckWriteFilePosition(file, p, skwFeature))
            return;
        TWriter w{*this, file};
        w.PutFeature(p, rec);
        bool found = false;
        uint32_t b = layer->pFirstFeatureBlock, visited = 0;
        std::unordered_set<uint32_t> seen;
        while (b != 0 && seen.insert(b).second) {
            visited = b;
            TKmdSketchFeatureBlock fb;
            Read(file, b, &fb, SketchFeatureBlockSize);
            // The count comes from the file, so it is limited to the array before use.
            const uint32_t n = std::min(fb.nFeatureInfos, SketchFeaturesPerBlock);
            for (uint32_t i = 0; i < n; ++i)
                if (fb.SketchFeatureInfoBlock[i].Position == oldPos) {
                    // The entry is found by the old position, so f.fileposition may change only
                    // after the search. The stroke itself has already been written at p, so the
                    // updated entry points to complete data.
                    fb.SketchFeatureInfoBlock[i] = {p, s};
                    w.Put(b, &fb, SketchFeatureBlockSize, skwFeatureBlock);
                    found = true;
                    break;
                }
            if (found)
                break;
            b = fb.nextFeaturesBlock;
        }
        // The append cache may hold the block just written.
        isSketchBlockCurrent = false;
        // Set before the fallback below, so the whole save finds the stroke at its new place and
        // does not append it again.
        f.fileposition = p;
        f.sizeInFile = s;
        if (!found) {
            SilentErrorLog(QStringLiteral("TSketchFile.SaveFeatureToFile: Feature not updated in SketchFeatureInfoBlock: "
                                          "\noldPos = %1\noldSize = %2\nnewPos = %3\nnewSize = %4\nfeatureInfoPos = "
                                          "%5\nfileSize = %6")
                               .arg(oldPos)
                               .arg(oldSize)
                               .arg(p)
                               .arg(s)
                               .arg(visited)
                               .arg(file.Size()));
            // Without its entry the stroke would be lost at the next opening.
            SaveToFile(file);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFile.SaveFeatureToFile"), What(e));
    }
}

void TSketchFile::SaveSketchHeaderToFile(TSketchFileIo& file)
{
    try {
        // Updates an existing header only. Without a position nothing is written; the header gets
        // its place in WriteWholeArea.
        const uint32_t pos = o->FileHeader.SketchLayerHeaderPosition;
        if (pos == 0 || !o->SketchLayer || !o->SketchLayer->isActive)
            return;
        SketchHeader.CopyFromMemorySketchLayer(*o);
        TWriter{*this, file}.Put(pos, &SketchHeader, SketchHeaderSize, skwHeader);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSketchFile.SaveSketchHeaderToFile"), What(e));
    }
}

void TSketchFile::PrepareToSaveOptimizedFile()
{
    // Makes the next WriteWholeArea append a fresh header and a fresh first layer block, and makes
    // the next append read its chain from the file again.
    FirstSave = true;
    SketchHeader.FirstSketchLayerBlock = 0;
    isSketchBlockCurrent = false;
}

// The outer shell of the whole save: exceptions end here with a backup and a message, so callers
// get no sign of failure. The suffix matches the pattern that BackupCopy counts.
void TSketchFile::SaveToFile(TSketchFileIo& file)
{
    try {
        WriteWholeArea(file);
    } catch (const std::exception& e) {
        const QString backup = BackupCopy(file, QStringLiteral(" - exception"));
        InternalErrorMessage(QStringLiteral("TSketchFile.SaveToFile"),
                             What(e) + (backup.isEmpty() ? QString() : QStringLiteral("\n") + backup));
    }
}

bool TSketchFile::WriteWholeArea(TSketchFileIo& file)
{
    // The save may rewrite or move the block the append cache holds; a stale copy written later
    // would undo its entries.
    isSketchBlockCurrent = false;
    TSketchLayer& sketch = Layer(o);
    if (sketch.SketchLayers.empty()) {
        // Position 0 is what LoadFromFile takes as no sketch area. The old bytes stay in the file
        // but are no longer reached.
        o->FileHeader.SketchLayerHeaderPosition = 0;
        WriteFileHeader(file);
        SketchHeader.FirstSketchLayerBlock = 0;
        return true;
    }
    ComputeMinimumPosition();
    SketchHeader.CopyFromMemorySketchLayer(*o);
    TWriter w{*this, file};
    uint32_t h = o->FileHeader.SketchLayerHeaderPosition;
    if (FirstSave || h == 0 || h > file.Size()) {
        FirstSave = false;
        // The new header goes to the end, and the file header must point to it before the minimum
        // is recomputed, since that position becomes the new minimum.
        h = file.Size();
        o->FileHeader.SketchLayerHeaderPosition = h;
        WriteFileHeader(file);
        ComputeMinimumPosition();
    }
    w.Put(h, &SketchHeader, SketchHeaderSize, skwHeader);
    // Must come after the header is written: for a new area the file size is then the first offset
    // behind it. The header on disk lacks this link until the last write of the method.
    if (SketchHeader.FirstSketchLayerBlock == 0)
        SketchHeader.FirstSketchLayerBlock = file.Size();

    TSketchLayerBlock previous;
    uint32_t previousPos = 0;
    for (size_t i = 0; i < sketch.SketchLayers.size(); ++i) {
        TSketchLayerRecord L = sketch.SketchLayers[i];
        TSketchFeatureList& list = *L.SketchFeaturesList;
        if (i == 0)
            L.pFilePosition = SketchHeader.FirstSketchLayerBlock;
        // Rounds up: a full block's worth of strokes needs one block, one stroke more needs two,
        // and an empty list none.
        const size_t k = (list.size() + SketchFeaturesPerBlock - 1) / SketchFeaturesPerBlock;
        TSketchLayerBlock block;
        block.SketchLayerId = L.layerId;
        PutName(block, L.name);
        block.creationDate = L.creationDate;
        block.modificationDate = L.modificationDate;
        block.isVisibleHidden = L.isVisible ? 1 : 0;
        block.isDeleted = L.isDeleted ? 1 : 0;
        // The block is written at once although its links are not known yet, because that write
        // moves the end of the file and so reserves the place.
        if (L.pFilePosition == 0)
            L.pFilePosition = file.Size();
        w.Put(L.pFilePosition, &block, SketchLayerBlockSize, skwLayerBlock);
        if (i > 0) {
            // The link to the next layer is known only now, so the previous block is written a
            // second time, in place.
            previous.nextSketchLayerBlock = L.pFilePosition;
            w.Put(previousPos, &previous, SketchLayerBlockSize, skwLayerBlock);
        }
        // An empty layer gets a layer block but no feature block. The block on disk has no first
        // feature block set, so the next AppendFeatureToFile for this layer goes through the whole
        // save.
        if (list.empty()) {
            sketch.SketchLayers[i].pFilePosition = L.pFilePosition;
            sketch.SketchLayers[i].pFirstFeatureBlock = L.pFirstFeatureBlock;
            previous = block;
            previousPos = L.pFilePosition;
            continue;
        }
        std::vector<TKmdSketchFeatureBlock> images(k);
        for (size_t j = 0; j < k; ++j)
            images[j].BlockId = uint32_t(j);
        if (L.pFirstFeatureBlock == 0)
            L.pFirstFeatureBlock = file.Size();
        block.FirstFeatureBlock = L.pFirstFeatureBlock;
        // A single block is fully described by pFirstFeatureBlock; only longer chains need their
        // old links read. For a new chain, pos equals the file size, so nothing is read.
        if (k > 1) {
            // The blocks of the chain keep their places.
            uint32_t pos = L.pFirstFeatureBlock;
            try {
                std::unordered_set<uint32_t> seen;
                size_t read = 0;
                while (pos != 0 && uint64_t(pos) + SketchFeatureBlockSize <= file.Size() && read < k &&
                       seen.insert(pos).second) {
                    Read(file, pos, &images[read], SketchFeatureBlockSize);
                    pos = images[read].nextFeaturesBlock;
                    ++read;
                }
                // Behind the last block there is none, and a chain read short
                // goes on at the end of the file.
                images[k - 1].nextFeaturesBlock = 0;
                if (read > 0 && read < k)
                    images[read - 1].nextFeaturesBlock = 0;
                for (size_t j = 0; j < k; ++j) {
                    // Only the links of the old blocks are kept; numbers and counts start afresh
                    // and the entries are filled from the list below. If 3 blocks are needed and 1
                    // was read, blocks 1 and 2 get their places at the end of the file.
                    images[j].BlockId = uint32_t(j);
                    images[j].nFeatureInfos = 0;
                }
            } catch (const std::exception& e) {
                // Caught here and not in SaveToFile so that the message can name the block
                // position; returning false avoids a second backup.
                const QString backup = BackupCopy(file, QStringLiteral(" - exception A"));
                InternalErrorMessage(QStringLiteral("TSketchFile.SaveToFile: pNextBlock=%1").arg(pos),
                                     What(e) + (backup.isEmpty() ? QString() : QStringLiteral("\n") + backup));
                return false;
            }
        }
        std::vector<bool> reserved(k, false);
        std::vector<uint32_t> blockPos(k, 0);
        for (size_t m = 0; m < list.size(); ++m) {
            // With N strokes per block, stroke N + 2 goes to block 1, entry 2, both counted from
            // 0.
            const size_t j = m / SketchFeaturesPerBlock, e = m % SketchFeaturesPerBlock;
            if (j == 0) {
                blockPos[0] = L.pFirstFeatureBlock;
            } else {
                // A missing link is set once, when the first stroke of block j comes up. By then
                // the strokes of the block before are written, so the file size is a free place.
                if (images[j - 1].nextFeaturesBlock == 0)
                    images[j - 1].nextFeaturesBlock = file.Size();
                blockPos[j] = images[j - 1].nextFeaturesBlock;
            }
            // The first write of a block reserves its place before its strokes;
            // the image is written whole once all its entries are known.
            if (!reserved[j]) {
                w.Put(blockPos[j], &images[j], SketchFeatureBlockSize, skwFeatureBlock);
                reserved[j] = true;
            }
            TSketchFeature& f = list[m];
            TKmdSketchFeatureFile rec;
            f.CopyToFileStructure(rec);
            const uint32_t s = uint32_t(SketchFeatureFileSize(rec.Head.nPoints));
            // The same rule as in SaveFeatureToFile: reuse the old place if the stroke fits,
            // otherwise append.
            const uint32_t pos = f.fileposition != 0 && s <= f.sizeInFile ? f.fileposition : file.Size();
            w.PutFeature(pos, rec);
            images[j].SketchFeatureInfoBlock[e] = {pos, s};
            images[j].nFeatureInfos = uint32_t(e + 1);
            f.fileposition = pos;
            f.sizeInFile = s;
        }
        // The second write of each block, now with its entries, count and link. It goes to the
        // reserved places, so the file does not grow.
        for (size_t j = 0; j < k; ++j)
            w.Put(blockPos[j], &images[j], SketchFeatureBlockSize, skwFeatureBlock);
        w.Put(L.pFilePosition, &block, SketchLayerBlockSize, skwLayerBlock);
        sketch.SketchLayers[i].pFilePosition = L.pFilePosition;
        sketch.SketchLayers[i].pFirstFeatureBlock = L.pFirstFeatureBlock;
        previous = block;
        previousPos = L.pFilePosition;
    }
    // Written last, when FirstSketchLayerBlock is known and the blocks it leads to are in the
    // file.
    w.Put(o->FileHeader.SketchLayerHeaderPosition, &SketchHeader, SketchHeaderSize, skwHeader);
    return true;
}
