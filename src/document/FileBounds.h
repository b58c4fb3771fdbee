// FileBounds.h — where the records of a map file may lie, and what a reader
// could not take from a damaged one. Every reader of a map file (each version)
// claims its blocks and records here, so that a damaged or crafted file can
// never make it read more than the file holds.
#pragma once
#include <cstdint>
#include <map>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcMapFileDamage)

class TFileBounds {
public:
    explicit TFileBounds(uint32_t fileSize = 0, uint32_t headerSize = 60);

    uint32_t FileSize() const { return Size; }
    // [pos, pos + size) lies inside the file and past the header.
    bool Inside(uint64_t pos, uint64_t size) const;
    // Takes [pos, pos + size) for one block or record: false, and nothing
    // taken, when it lies outside the file, in the header or over a range
    // taken before. Ranges of size 0 take nothing and only need to be inside.
    bool Claim(uint64_t pos, uint64_t size);
    // [pos, pos + size) shares a byte with a claimed range.
    bool OverlapsClaimed(uint64_t pos, uint64_t size) const;
    size_t ClaimCount() const { return Ranges.size(); }

private:
    uint32_t Size;
    uint32_t HeaderSize;
    std::map<uint32_t, uint32_t> Ranges;   // start -> end (exclusive)
    // The free gap the last test fell into: records of one block mostly lie
    // in one gap, so the next test needs no look-up.
    mutable uint64_t GapFrom = 1;
    mutable uint64_t GapTo = 0;
};

// What a reader left out of a damaged file: counted for the one report shown
// at opening, described line by line for the log.
struct TFileDamage {
    uint32_t Objects = 0;          // objects that cannot be read
    uint32_t Symbols = 0;          // symbol records left out
    uint32_t Strings = 0;          // settings records left out
    uint32_t IndexBlocks = 0;      // index blocks left out (their entries with them)
    uint32_t Repairs = 0;          // links cut, entries cleared, records rewritten
    // An object index block went unread with what it listed: Objects counts
    // what could be seen, and the report says "at least" (a block is only
    // made for an object, so at least one).
    bool ObjectsUncounted = false;
    QStringList Details;

    bool Any() const { return Objects + Symbols + Strings + IndexBlocks + Repairs > 0 || ObjectsUncounted; }
    // An object index block lost unread: its objects count from what it showed.
    void LoseObjectBlock(uint32_t visibleObjects);
    // The objects lost as the report says them: "at least 12" when uncounted.
    QString ObjectsText() const;
    void Clear() { *this = TFileDamage(); }
    // Takes in what another reader of the same file left out.
    void Add(const TFileDamage& other);
    // One line for the log; a crafted file could produce millions, so only
    // the first lines are kept and the rest counted.
    void Note(const QString& detail);
    // Writes the details to the log under the file's name.
    void Log(const QString& fileName) const;
    // The one warning of what opening left out, when anything was; logged too.
    // Every reader of every version reports through this.
    void Report(const QString& fileName) const;

private:
    uint32_t Dropped = 0;
};
