/*
 * Converts a version-12 map file into a work file of the current version and supplies the bounded
 * reader that does it. OpenZelk12File runs four guarded steps in a fixed order: header and work
 * file, strings, symbols, objects; the first step that fails ends the conversion. ReadAt keeps
 * reads inside the old file, and Take charges blocks and records to one shared budget. Damaged
 * parts are counted in Damage and left out while reading goes on. Finish writes out the held
 * appends and marks success; without it the destructor throws the work file away.
 */
#include "document/Convert12.h"

#include <algorithm>
#include <cstring>

#include "document/Convert11Symbols.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFileParts.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/Act.h"
#include "document/WorkState.h"

namespace Convert12 {

namespace {

// These sizes come from the structures themselves, which are filled straight from the file's
// bytes. Changing a member of either structure therefore changes what is read from old files.
constexpr uint32_t SymbolIndexBlockSize = sizeof(TSymbolIndexBlock);
constexpr uint32_t ObjectHeaderSize = sizeof(TObjectHeader);
constexpr uint32_t MinimumStringRecord = 64;

QString Number(uint64_t v) { return QString::number(v); }

}

// Without a zero byte the whole array is decoded; the length is passed explicitly, so no
// terminator is needed. The bytes "ab", 0, "c" give "ab".
QString Utf8Record(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

// ---- reader

TOldMapReader::TOldMapReader(TKmd& kmd, const QString& unit) : Kmd(kmd), Unit(unit)
{
    // Objects appended while converting must not touch an open window's state.
    SavedAct = Act;
    // Act is shared with code outside the reader and now points at a member of this object, so it
    // has to be set back before the reader is gone.
    Act = &ConversionAct;
    UserAbort = false;
    Release();
}

// Runs before reading, so that nothing of an earlier document mixes with the converted one, and
// again at the end of Finish or after a failure. It touches memory only, not the work file.
void TOldMapReader::Release()
{
    Kmd.Symbols->SymList.Clear();
    Kmd.Symbols->ActSym = nullptr;
    for (auto& block : Kmd.ObjectIndexBlockList)
        block.reset();
    Kmd.ClearStringIndex();
    Kmd.nIndex = 0;
}

// The held writes are ended first, while the work file still exists; after Finish that call does
// nothing. Act is restored on both paths because ConversionAct dies with this object.
TOldMapReader::~TOldMapReader()
{
    EndBatch();
    Act = SavedAct;
    Old.Close();
    if (Finished) {
        // Reported with what loading the converted work file finds: one
        // report for the file.
        Kmd.ConversionDamage = Damage;
        return;
    }
    // Reading failed with a message of its own; what was found goes to the log.
    Damage.Log(OldName);
    // A half-made work file would be offered for recovery at the next start
    // and could then be saved over the old map: it goes.
    Release();
    if (Kmd.WorkFile.IsLocked())
        Kmd.WorkFile.Delete();
}

bool TOldMapReader::Open(const QString& fileName)
{
    OldName = fileName;
    if (!Old.OpenReadOnly(fileName)) {
        RefuseMapFile(s_CannotRead, fileName);
        return false;
    }
    Size = Old.Size();
    // Widened before use, since twice the size may not fit 32 bits: a file of 3,000,000,000 bytes
    // gets a budget of 6,000,000,000.
    Budget = 2 * uint64_t(Size);
    return true;
}

// The sum is formed in 64 bits. In 32 bits, position 4,294,967,290 plus 16 bytes would wrap to 10
// and pass the check.
bool TOldMapReader::ReadAt(uint32_t pos, void* data, uint32_t count)
{
    return uint64_t(pos) + count <= Size && Old.ReadAt(pos, data, count);
}

// A refusal is final: with 100 bytes left, a request for 150 is noted as damage and sets the
// budget to 0, so a later request for 20 fails too, without a second note.
bool TOldMapReader::Take(uint64_t bytes)
{
    if (bytes > Budget) {
        if (Budget > 0)
            Lost(&TFileDamage::IndexBlocks, QStringLiteral("Overlapping blocks or records: reading stopped"));
        Budget = 0;
        return false;
    }
    Budget -= bytes;
    return true;
}

// The steps depend on each other: the header goes to the start of the work file, the file name
// follows it, and only then does the batch begin. A failure before that point leaves Batching
// false, so the destructor has no batch to end.
bool TOldMapReader::CreateWorkFile(uint8_t fileType, const QString& fileName)
{
    if (!::CreateWorkFile(Kmd.WorkFile)) {
        ReportTempFolderUnusable();
        return false;
    }
    TFileHeader& h = Kmd.FileHeader;
    h.Init();
    h.FileType = fileType;
    h.Version = CurrentZelkFileVersion;
    h.Subversion = ProgramSubversion();
    h.SubSubversion = ProgramSubSubversion();
    h.Res0 = ProgramRes0();
    // The name slot starts directly behind the header; its size stays 0 until SaveFileNameInHeader
    // is called below.
    h.FileNamePosition = TFileHeader::Size();
    h.FileNameSize = 0;
    if (!h.Write(Kmd.WorkFile)) {
        ReportTempFolderUnusable();
        return false;
    }
    if (!Kmd.SaveFileNameInHeader(fileName))
        return false;
    Kmd.nIndex = 0;
    KmdFileParts::SetCourseSetting(Kmd, fileType == 1);
    // Appends are held in memory and reach the work file in few large
    // writes: one write per object and entry made opening slow.
    Kmd.BeginObjectBatch();
    Batching = true;
    return true;
}

bool TOldMapReader::EndBatch()
{
    if (!Batching)
        return true;
    // Cleared before the call, so that a failed end is not tried again when the destructor comes
    // here.
    Batching = false;
    return Kmd.EndObjectBatch();
}

// The technical text goes to the log only, while the user sees the plain sentence. The word passed
// as what is put into "the index of its %1", so it has to be a plural noun such as "objects".
void TOldMapReader::RefuseCutFile(const QString& what, const QString& logText) const
{
    SilentErrorLog(Unit + QStringLiteral(": ") + logText + QStringLiteral(" ") + OldName);
    ErrorMessage(QStringLiteral("The map file is damaged: the index of its %1 lies past the end of the file, which "
                                "looks cut off. It cannot be opened; the file was not changed.")
                     .arg(what),
                 QStringLiteral("\n\"") + OldName + QLatin1Char('"'), 1106, false);
}

// Only a start beyond the end of the file refuses the map. Damage met later ends the chain or
// skips one entry, and the result is still true, with the strings visited so far kept. A start of
// 0 means no strings.
bool TOldMapReader::ReadStrings(uint32_t first, const QString& startMessage, const TStringVisitor& visit)
{
    if (first > Size) {
        RefuseCutFile(QStringLiteral("settings"), startMessage);
        return false;
    }
    std::unordered_set<uint32_t> visited;
    uint32_t pos = first;
    while (pos != 0 && pos < Size) {
        // A block met twice would make the loop run in a circle, so the chain ends at the first
        // repeat.
        if (!visited.insert(pos).second) {
            Lost(&TFileDamage::Repairs, QStringLiteral("String index chain leads back to position ") + Number(pos));
            break;
        }
        TStringIndexBlockFile block;
        if (!Take(sizeof block))
            break;
        if (!ReadAt(pos, &block, sizeof block)) {
            Lost(&TFileDamage::IndexBlocks, QStringLiteral("String index block cut off at position ") + Number(pos));
            break;
        }
        for (const TStringIndex& e : block.Table) {
            if (e.Pos == 0 || e.RecType == 0)
                continue;
            if (e.Pos >= Size) {
                Lost(&TFileDamage::Strings, QStringLiteral("String of type %1: record at position %2 lies past the end of the file")
                                                .arg(e.RecType).arg(e.Pos));
                continue;
            }
            // A record that runs over the end is shortened, not dropped: in a file of 1000 bytes,
            // position 900 with length 300 gives 100 bytes. The subtraction cannot go below zero
            // because the position was checked just above.
            const uint32_t len = std::min<uint32_t>(e.Len, Size - e.Pos);
            // Records of these versions take at least 64 bytes each; counting
            // that much keeps the number of strings within the file's size.
            if (!Take(std::max<uint32_t>(len, MinimumStringRecord)))
                return true;
            QByteArray bytes(qsizetype(len), '\0');
            if (!ReadAt(e.Pos, bytes.data(), len))
                continue;
            visit(e, bytes);
        }
        pos = block.NextBlock;
    }
    // After each break above, pos still lies inside the file, so this reports just a chain whose
    // link, or start, points at or past the end.
    if (pos >= Size)
        Lost(&TFileDamage::IndexBlocks, QStringLiteral("String index chain leads past the end of the file to ") + Number(pos));
    return true;
}

// Unlike strings and objects, a chain start past the end of the file does not refuse the map here;
// it is counted as damage and the conversion goes on without symbols. False comes back only when
// the document cannot take a symbol that was read.
bool TOldMapReader::ReadSymbols(int version, uint32_t first)
{
    std::unordered_set<uint32_t> visited;
    uint32_t pos = first;
    int symbolIndex = 0;
    const int32_t head = Convert11Symbols::HeadSize(version);
    while (pos != 0 && pos < Size) {
        if (!visited.insert(pos).second) {
            Lost(&TFileDamage::Repairs, QStringLiteral("Symbol index chain leads back to position ") + Number(pos));
            break;
        }
        TSymbolIndexBlock block;
        if (!Take(SymbolIndexBlockSize))
            break;
        if (!ReadAt(pos, &block, SymbolIndexBlockSize)) {
            Lost(&TFileDamage::IndexBlocks, QStringLiteral("Symbol index block cut off at position ") + Number(pos));
            break;
        }
        for (uint32_t at : block.Positions) {
            // Empty places are counted too, so the number in a message is the symbol's place in
            // the old index, not its number in the document.
            const int index = symbolIndex++;
            if (at == 0)
                continue;
            if (at >= Size) {
                Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 lies past the end of the file").arg(index).arg(at));
                continue;
            }
            // A record two places point at is read once.
            if (!SymbolPositions.insert(at).second) {
                Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 read before").arg(index).arg(at));
                continue;
            }
            int32_t size = 0;
            // The record begins with its own size. The signed comparison also turns away negative
            // sizes, which makes the casts to unsigned further down harmless to the value.
            if (!ReadAt(at, &size, 4) || size <= head) {
                Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 gives a size of %3 bytes, no more than its head")
                                                .arg(index)
                                                .arg(at)
                                                .arg(size));
                continue;
            }
            if (uint64_t(at) + uint32_t(size) > Size) {
                Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record of %2 bytes runs past the end of the file").arg(index).arg(size));
                continue;
            }
            // This break leaves only the inner loop. The budget is 0 by now, so the Take for a
            // following block fails and ends the outer loop as well.
            if (!Take(uint32_t(size)))
                break;
            QByteArray record(qsizetype(size), '\0');
            PBaseSym sm = ReadAt(at, record.data(), uint32_t(size)) ? Convert11Symbols::ReadSymbol(version, record) : nullptr;
            if (!sm) {
                Lost(&TFileDamage::Symbols, QStringLiteral("Symbol %1: record at position %2 cannot be read").arg(index).arg(at));
                continue;
            }
            if (Symbols::AppendSymbol(&Kmd, sm) == 0) {
                InternalErrorMessage(Unit + QStringLiteral(".LoadAllSymbols.SymbolIndex: ") + Number(uint64_t(index)));
                return false;
            }
        }
        pos = block.NextBlock;
    }
    if (pos >= Size)
        Lost(&TFileDamage::IndexBlocks, QStringLiteral("Symbol index chain leads past the end of the file to ") + Number(pos));
    // Built once, after the chain has ended for whatever reason, so that the table covers all the
    // symbols that were appended.
    Kmd.BuildSymTable();
    return true;
}

// Walks the chain block by block and hands each used entry to visit, which reports its own losses
// and cannot stop the walk directly. It can do so through the budget, which is checked before each
// entry and after each block.
bool TOldMapReader::ReadObjectIndex(uint32_t first, const TObjectVisitor& visit)
{
    if (first > Size) {
        RefuseCutFile(QStringLiteral("objects"), QStringLiteral("ObjectIndexBlock pointer out of file!"));
        return false;
    }
    std::unordered_set<uint32_t> visited;
    uint32_t pos = first;
    uint32_t blocks = 0;
    while (pos != 0 && pos < Size) {
        if (blocks >= MaxObjectIndexBlocks) {
            Lost(&TFileDamage::IndexBlocks, QStringLiteral("Object index chain longer than an index can be, cut at position ")
                                                  + Number(pos));
            break;
        }
        // Without this a block that links to itself would append its objects
        // again for each of the 65,536 blocks the index may have.
        if (!visited.insert(pos).second) {
            Lost(&TFileDamage::Repairs, QStringLiteral("Object index chain leads back to position ") + Number(pos));
            break;
        }
        auto block = std::make_unique<TObjectIndexBlockFile>();
        if (!Take(sizeof(TObjectIndexBlockFile)))
            break;
        if (!ReadAt(pos, block.get(), sizeof(TObjectIndexBlockFile))) {
            Lost(&TFileDamage::IndexBlocks, QStringLiteral("Object index block cut off at position ") + Number(pos));
            // What the cut still shows of it is counted; the rest goes uncounted.
            uint32_t shown = 0;
            const uint32_t part = Size - pos;
            // A block is a 4-byte link followed by entries of 40 bytes, and only entries wholly
            // inside the file are counted. With 100 bytes left, the first ends at 44 and the
            // second at 84, but the third would end at 124, so two are looked at.
            if (ReadAt(pos, block.get(), part))
                for (uint32_t p = 0; p < ObjectsPerIndexBlock && 4 + 40 * (p + 1) <= part; ++p)
                    shown += block->TableObjectIndex[p].IsLive() ? 1 : 0;
            Damage.LoseObjectBlock(blocks, shown);
            break;
        }
        for (int p = 0; p < ObjectsPerIndexBlock && BudgetLeft(); ++p) {
            const TObjectIndex& e = block->TableObjectIndex[p];
            // Unused places keep their number, so numbers may have gaps. The entry at place 5 of
            // block 2, both counted from 0, is object 2 × 256 + 5 + 1 = 518.
            if (e.Len != 0)
                visit(e, blocks * ObjectsPerIndexBlock + uint32_t(p) + 1);
        }
        if (!BudgetLeft())
            break;
        ++blocks;
        pos = block->pNextIndexBlock;
    }
    // blocks was already advanced past the last block read, so it is the index of the one that
    // could not be reached. Nothing of that block is visible, hence the count of 0.
    if (pos >= Size) {
        Lost(&TFileDamage::IndexBlocks, QStringLiteral("Object index chain leads past the end of the file to ") + Number(pos));
        Damage.LoseObjectBlock(blocks, 0);
    }
    return true;
}

bool TOldMapReader::ReadPlainObjectHeader(const TObjectIndex& entry, uint32_t oldNumber, void* header,
                                          uint32_t headerSize)
{
    if (entry.IsEncrypted()) {
        Lost(&TFileDamage::Objects, QStringLiteral("Object %1: encrypted, skipped").arg(oldNumber));
        return false;
    }
    return ReadObjectHeader(entry, oldNumber, header, headerSize);
}

bool TOldMapReader::ReadObjectHeader(const TObjectIndex& entry, uint32_t oldNumber, void* header, uint32_t headerSize)
{
    // The entry's length is checked as well as the file's end, since a shorter record would let
    // the header take in bytes that belong to something else.
    if (entry.Len < headerSize || !ReadAt(entry.Pos, header, headerSize)) {
        Lost(&TFileDamage::Objects, QStringLiteral("Object %1: record outside the file (position %2, length %3)")
                       .arg(oldNumber).arg(entry.Pos).arg(entry.Len));
        return false;
    }
    return true;
}

// Expects that ReadObjectHeader accepted the same entry with the same headerSize. That shows that
// position plus header lies inside the file, so the 32-bit part of the sum below cannot wrap.
bool TOldMapReader::ReadObjectItems(const TObjectIndex& entry, uint32_t oldNumber, uint32_t headerSize,
                                    uint64_t items, std::vector<TPoint>& poly)
{
    const uint64_t bytes = 8 * items;
    if (items > MaxObjectItems || headerSize + bytes > entry.Len || entry.Pos + headerSize + bytes > Size) {
        Lost(&TFileDamage::Objects, QStringLiteral("Object %1: %2 items do not fit its record (position %3, length %4)")
                       .arg(oldNumber).arg(items).arg(entry.Pos).arg(entry.Len));
        return false;
    }
    if (!Take(headerSize + bytes))
        return false;
    // The capacity has to be there before the read, which copies the items straight into the
    // vector's storage. Ten items need 80 bytes.
    EnsurePolyCapacity(poly, uint32_t(items));
    return ReadAt(entry.Pos + headerSize, poly.data(), uint32_t(bytes));
}

// A plain false from the step is passed on without a message, because the step has already given
// its own. Only an exception is reported here.
bool TOldMapReader::Step(const QString& where, const std::function<bool()>& step)
{
    try {
        return step();
    } catch (const std::exception&) {
        InternalErrorMessage(Unit + where);
        return false;
    }
}

bool TOldMapReader::Finish()
{
    // The appends have to reach the work file before Release empties the memory. If that fails,
    // Finished stays false and the destructor deletes the work file.
    if (!EndBatch()) {
        InternalErrorMessage(Unit, QStringLiteral("\nThe work file cannot be written: ") + Kmd.WorkFile.FileName());
        return false;
    }
    Release();
    // No flush to disk: until the first edit the old map holds everything.
    Finished = true;
    return true;
}

// ---- version 12

bool OpenZelk12File(TKmd& Kmd, const QString& FileName, bool /*AsTemplate*/)
{
    // Declared before the reader and therefore destroyed after it, when the reader has handed over
    // its damage report or removed the work file.
    const KmdFileParts::TLayoutObjectsListKept keepLayout(Kmd);
    const QString unit = QStringLiteral("Convert12.OpenZelk12File");
    TOldMapReader reader(Kmd, unit);
    TFileHeader old;
    if (!reader.Step(QStringLiteral(".ReadFileHeader"), [&] {
        // Each step that fails says why itself.
        QByteArray head(qsizetype(TFileHeader::Size()), '\0');
        if (!reader.Open(FileName))
            return false;
        if (!reader.ReadAt(0, head.data(), TFileHeader::Size())) {
            RefuseMapFile(s_NotAMapFile, FileName);
            return false;
        }
        old.FromBytes(head);
        // The work file is made last in this step, so a file that cannot be opened or is shorter
        // than a header never causes one.
        return reader.CreateWorkFile(old.FileType, FileName);
    }))
        return false;

    if (!reader.Step(QStringLiteral(".ReadStrings"), [&] {
        return reader.ReadStrings(old.FirstStringIndexBlockPosition,
                                           QStringLiteral("FirstStringIndexBlockPosition pointer out of file!"),
                                           [&](const TStringIndex& e, const QByteArray& bytes) {
                                               // The visitor has no return value, so a failed
                                               // append is thrown. Step catches it, reports it and
                                               // ends the conversion.
                                               if (Kmd.AppendParString(Utf8Record(bytes), e.RecType, e.ObjIndex) < 0)
                                                   throw std::runtime_error("append");
                                           });
    }))
        return false;

    if (!reader.Step(QStringLiteral(".LoadAllSymbols.SymbolIndex: "), [&] {
        return reader.ReadSymbols(12, old.FirstSymbolIndexBlockPosition);
    }))
        return false;

    if (!reader.Step(QStringLiteral(".ReadObjects"), [&] {
        return reader.ReadObjectIndex(old.ObjectIndexBlockPosition, [&](const TObjectIndex& e, uint32_t number) {
            // Only the base part of the shared MainObjectIndex is overwritten; members that the
            // derived type adds keep their values.
            static_cast<TObjectIndex&>(MainObjectIndex) = e;
            TObjectHeader header;
            if (!reader.ReadPlainObjectHeader(e, number, &header, ObjectHeaderSize))
                return;
            if (header.nItem == 0) {
                reader.Lost(&TFileDamage::Objects, QStringLiteral("Object %1: has no items").arg(number));
                return;
            }
            // The four counts describe one run of 8-byte items: 4 points, 2 for the text, 1 for
            // the object string and 0 for the database string make 7 items, or 56 bytes. The first
            // cast keeps the sum in 64 bits.
            const uint64_t items = uint64_t(header.nItem) + header.nText + header.nObjectString + header.nDatabaseString;
            if (!reader.ReadObjectItems(e, number, ObjectHeaderSize, items, LMain.Poly))
                return;
            // The header is taken over only after the items were read, and before
            // PolyToAllStrings, which turns the string items in Poly back into the object's
            // strings.
            LMain.Header() = header;
            LMain.Mark = 0;
            LMain.SnappingMark = 0;
            LMain.PolyToAllStrings();
            if (!Kmd.AppendObject(e.ViewType, e.ImpLayer, e.Status, false, false))
                reader.Lost(&TFileDamage::Objects, QStringLiteral("Object %1: cannot be appended to the work file").arg(number));
        });
    }))
        return false;
    return reader.Finish();
}

}
