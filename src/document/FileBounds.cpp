// FileBounds.cpp — claimed ranges of a map file and the damage found reading it.
#include "document/FileBounds.h"

#include <algorithm>

#include "foundation/Messages.h"
#include "languages/Strings.h"

// Tracks which byte ranges of a map file a reader has taken, and tallies what a damaged file made
// it leave out. Claim tests a range with Inside, then with OverlapsClaimed, and stores it only
// when both pass, so stored ranges never share a byte. The damage counters are filled while
// reading, through LoseObjectBlock and Note, and Add merges the tallies of several readers. Report
// comes last and calls Log itself, so a caller that uses both logs the same damage twice.
Q_LOGGING_CATEGORY(lcMapFileDamage, "zelk.document.damage")

namespace {
constexpr int MaxDetailLines = 200;
constexpr int HelpMapFileDamaged = 1106;   // the help page of a map that fails to open
constexpr uint64_t ObjectsPerLostBlock = 256;   // entries of an object index block, in every version
}

TFileBounds::TFileBounds(uint32_t fileSize, uint32_t headerSize) : Size(fileSize), HeaderSize(headerSize) {}

bool TFileBounds::Inside(uint64_t pos, uint64_t size) const
{
    // The order matters: pos <= Size must hold before Size - pos is formed, or the subtraction
    // would wrap. Comparing size with the remainder also avoids an overflowing pos + size. In a
    // file of 1000 bytes, position 990 takes a size of 10 but not 11.
    return pos >= HeaderSize && pos <= Size && size <= Size - pos;
}

bool TFileBounds::OverlapsClaimed(uint64_t pos, uint64_t size) const
{
    if (size == 0)
        return false;
    const uint64_t end = pos + size;
    // The cached gap lies between two neighbouring claims, so a range wholly within it is free
    // without searching the map.
    if (pos >= GapFrom && end <= GapTo)
        return false;
    // The first range that ends after pos is the only one that can hold pos;
    // ranges never overlap, so their ends grow with their starts.
    auto next = Ranges.upper_bound(uint32_t(std::min<uint64_t>(pos, UINT32_MAX)));
    if (next != Ranges.begin()) {
        auto before = std::prev(next);
        if (before->second > pos)
            return true;
        GapFrom = before->second;
    } else {
        GapFrom = 0;
    }
    // Past the last range the gap runs to 2^32, one beyond the largest 32-bit position. With
    // claims 100-200 and 300-400, a test at 200 finds the gap 200-300: size 100 is free, size 101
    // overlaps.
    GapTo = next == Ranges.end() ? uint64_t(UINT32_MAX) + 1 : next->first;
    return end > GapTo;
}

bool TFileBounds::Claim(uint64_t pos, uint64_t size)
{
    if (!Inside(pos, size) || OverlapsClaimed(pos, size))
        return false;
    if (size == 0)
        return true;
    // Inside has bounded the end by the 32-bit file size, so neither cast loses bits.
    Ranges.emplace(uint32_t(pos), uint32_t(pos + size));
    // The new range may lie in the cached gap, which would then wrongly count as free. From 1 to 0
    // is a gap no range fits, so the next test searches again.
    GapFrom = 1;
    GapTo = 0;
    return true;
}

void TFileDamage::Note(const QString& detail)
{
    if (Details.size() < MaxDetailLines)
        Details << detail;
    else
        ++Dropped;
}

void TFileDamage::Add(const TFileDamage& other)
{
    Objects += other.Objects;
    Symbols += other.Symbols;
    Strings += other.Strings;
    IndexBlocks += other.IndexBlocks;
    Repairs += other.Repairs;
    if (other.FirstObjectUncounted != 0
        && (FirstObjectUncounted == 0 || other.FirstObjectUncounted < FirstObjectUncounted))
        FirstObjectUncounted = other.FirstObjectUncounted;
    // Going through Note keeps the merged list within the limit: 150 lines plus 100 more leave 200
    // kept and 50 counted as dropped.
    for (const QString& line : other.Details)
        Note(line);
    Dropped += other.Dropped;
}

void TFileDamage::LoseObjectBlock(uint32_t block, uint32_t visibleObjects)
{
    Objects += visibleObjects;
    // Object numbers start at 1, so block 0 gives 1 and block 2 gives 513. The product is formed
    // in 64 bits and capped, since a large block number would wrap in 32.
    const uint64_t first = uint64_t(block) * ObjectsPerLostBlock + 1;
    const uint32_t number = uint32_t(std::min<uint64_t>(first, UINT32_MAX));
    // Zero means that no block was lost, so it must not win the comparison for the lowest number.
    if (FirstObjectUncounted == 0 || number < FirstObjectUncounted)
        FirstObjectUncounted = number;
}

QString TFileDamage::ObjectsText() const
{
    if (FirstObjectUncounted == 0)
        return QString::number(Objects);
    // The chain began with the lost block: the map opens without any object.
    if (FirstObjectUncounted == 1)
        return QStringLiteral("all");
    if (Objects == 0)
        return QStringLiteral("all later");
    return QStringLiteral("%1 and all later").arg(Objects);
}

QString TFileDamage::UncountedObjectsLine() const
{
    if (FirstObjectUncounted == 0)
        return QString();
    if (FirstObjectUncounted == 1)
        return QStringLiteral("Every object of the map was listed in the lost index blocks. The file does not record how "
                              "many there were.");
    const QString counted = Objects == 0 ? QString()
                                         : QStringLiteral(" The %1 counted are exact, the later ones cannot be counted.").arg(Objects);
    return QStringLiteral("Every object from number %1 on was listed in the lost index blocks. The file does not record "
                          "how many there were.")
               .arg(FirstObjectUncounted)
           + counted;
}

void TFileDamage::Log(const QString& fileName) const
{
    // Repairs count as damage too, so a file that only needed repairs is still logged, with zeros
    // in the counts.
    if (!Any())
        return;
    qCWarning(lcMapFileDamage).noquote()
        << QStringLiteral("%1: %2 objects, %3 symbols, %4 settings records and %5 index blocks could not be read")
               .arg(fileName)
               .arg(ObjectsText())
               .arg(Symbols)
               .arg(Strings)
               .arg(IndexBlocks);
    if (FirstObjectUncounted != 0)
        qCWarning(lcMapFileDamage).noquote() << "  " << UncountedObjectsLine();
    for (const QString& line : Details)
        qCWarning(lcMapFileDamage).noquote() << "  " << line;
    if (Dropped > 0)
        qCWarning(lcMapFileDamage).noquote() << QStringLiteral("  ... and %1 more").arg(Dropped);
}

void TFileDamage::Report(const QString& fileName) const
{
    if (!Any())
        return;
    Log(fileName);
    // The object count is passed as text because it may read "all" or "3 and all later".
    const QString counts = QStringLiteral("%1;%2;%3;%4").arg(ObjectsText()).arg(Symbols).arg(Strings).arg(IndexBlocks);
    const QString uncounted = UncountedObjectsLine();
    WarningMessage(MergeMessageParts(s_MapFileDamaged, counts) + (uncounted.isEmpty() ? QString() : QStringLiteral("\n") + uncounted)
                       + QStringLiteral("\n\n") + s_File + QStringLiteral(": \"")
                       + fileName + QLatin1Char('"'),
                   QString(), HelpMapFileDamaged);
}
