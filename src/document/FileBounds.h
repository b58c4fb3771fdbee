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
    // The number of the first object an index block lost unread would have
    // listed, 0 when none was: the chain ends there, so every object from
    // that number on went with it. The file records no object count, so how
    // many those were cannot be known; Objects counts the others exactly.
    uint32_t FirstObjectUncounted = 0;
    QStringList Details;

    bool Any() const { return Objects + Symbols + Strings + IndexBlocks + Repairs + FirstObjectUncounted > 0; }
    // The object index block at place block (from 0) of its chain is lost
    // unread; visibleObjects are the live entries a cut still shows of it.
    void LoseObjectBlock(uint32_t block, uint32_t visibleObjects);
    // The objects lost as the report's count says them: "12" when every one
    // was counted, "all" when the first block went, "12 and all later".
    QString ObjectsText() const;
    // The line that says which objects went uncounted; empty when none did.
    QString UncountedObjectsLine() const;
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
