// Convert12.h — map files of version 12 turned into work files of the
// current version, and what the readers of versions 9 to 12 share.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_set>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/Act.h"
#include "document/FileBounds.h"
#include "document/KmdFile.h"
#include "document/WorkFile.h"

class TKmd;

namespace Convert12 {

// Converts the version-12 file FileName into a new work file of Kmd (open
// as Kmd.WorkFile on success, ready for the document's load). On failure no
// work file is left behind. AsTemplate has no effect here.
bool OpenZelk12File(TKmd& Kmd, const QString& FileName, bool AsTemplate);

// Writes the current document as the version-12 file FileName (Version goes
// into the header). An export: the document keeps its name, work file and
// changed state. The file replaces FileName only when it is complete; the
// user is told what the older version could not hold.
bool MakeZelk12File(uint8_t Version, const QString& FileName);

// Reads an older map file without trusting a byte of it: every read is
// checked against the file, every chain stops at a block already visited,
// and the blocks and records read together may not take more bytes than
// twice the file holds (overlapping structures are damage, and so reading
// stays linear in the file's size). Builds the work file of the document
// through its append operations; a reader that is not finished deletes it.
class TOldMapReader {
public:
    TOldMapReader(TKmd& kmd, const QString& unit);
    ~TOldMapReader();
    TOldMapReader(const TOldMapReader&) = delete;
    TOldMapReader& operator=(const TOldMapReader&) = delete;

    TKmd& Kmd;
    const QString Unit;            // "Convert12.OpenZelk12File" and the like
    // What was left out, reported once when reading has finished, as for
    // files of the current version.
    TFileDamage Damage;
    // Counts one item of a kind (&TFileDamage::Objects and the like) as lost
    // and keeps its detail for the log.
    void Lost(uint32_t TFileDamage::*kind, const QString& detail)
    {
        ++(Damage.*kind);
        Damage.Note(detail);
    }

    // Opens the old file; false, with a message of its own, when it cannot be read.
    bool Open(const QString& fileName);
    uint32_t FileSize() const { return Size; }
    // Reads count bytes at pos; false when they are not all inside the file.
    bool ReadAt(uint32_t pos, void* data, uint32_t count);
    // Takes bytes from what may still be read; false when that is used up.
    bool Take(uint64_t bytes);
    bool BudgetLeft() const { return Budget > 0; }

    // The work file: the current header with FileType, the file-name slot.
    // False, with a message naming the temporary folder, when it cannot be made.
    bool CreateWorkFile(uint8_t fileType, const QString& fileName);

    // Every string entry of the chain that starts at first whose Pos lies
    // inside the file, with its record's bytes (cut at the end of the file).
    // Free entries (type 0) are left out. False when the chain start is
    // outside the file (reported with startMessage).
    using TStringVisitor = std::function<void(const TStringIndex& entry, const QByteArray& bytes)>;
    bool ReadStrings(uint32_t first, const QString& startMessage, const TStringVisitor& visit);

    // Every symbol record of the chain from first, each record position read
    // once, converted by ReadSymbol of that version and appended to the
    // document; the symbol table is built afterwards.
    bool ReadSymbols(int version, uint32_t first);

    // Every entry of the object index chain from first whose Len is not 0,
    // with the object's number in the old file (256 × block + place + 1).
    // False when the chain start is outside the file.
    using TObjectVisitor = std::function<void(const TObjectIndex& entry, uint32_t oldNumber)>;
    bool ReadObjectIndex(uint32_t first, const TObjectVisitor& visit);
    // A chain that starts past the end of the file: refused in plain words.
    void RefuseCutFile(const QString& what, const QString& logText) const;

    // The record of an entry: a header of headerSize bytes, then items of 8
    // bytes into poly (grown as needed). False (with a damage line) when the
    // record does not lie inside the file and inside the entry's Len.
    bool ReadObjectHeader(const TObjectIndex& entry, uint32_t oldNumber, void* header, uint32_t headerSize);
    // As ReadObjectHeader, an encrypted entry lost first: its items are
    // ciphered, and no other object's coordinates are given to it.
    bool ReadPlainObjectHeader(const TObjectIndex& entry, uint32_t oldNumber, void* header, uint32_t headerSize);
    bool ReadObjectItems(const TObjectIndex& entry, uint32_t oldNumber, uint32_t headerSize, uint64_t items,
                         std::vector<TPoint>& poly);

    // Frees what the document holds in memory (it loads again from the work
    // file) and keeps the work file; false when held writes failed.
    bool Finish();

    // Runs one step of the reading: an exception from it is an internal
    // fault, reported under Unit + where, and makes the step false.
    bool Step(const QString& where, const std::function<bool()>& step);

private:
    // The document's symbols, object index and string index in memory.
    void Release();
    // Ends the batch of held writes begun with the work file.
    bool EndBatch();

    TAct ConversionAct;
    TAct* SavedAct = nullptr;
    TWorkFile Old;
    QString OldName;
    uint32_t Size = 0;
    uint64_t Budget = 0;
    bool Finished = false;
    bool Batching = false;
    std::unordered_set<uint32_t> SymbolPositions;
};

// Text of a record up to its first zero byte, decoded as UTF-8.
QString Utf8Record(const QByteArray& bytes);

}
