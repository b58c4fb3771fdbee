// ObjectClipboard.cpp — clipboard blocks of objects, symbols and symbol elements.
#include "document/ObjectClipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Func {

namespace {

// Copies the selected objects of CurrentKmd into byte blocks and checks such blocks before they
// are read back. BuildCopyBlocks goes over the selection twice, first to measure it and gather
// symbol numbers, then to write the records relative to a common origin. The object and symbol
// blocks end with a 4-byte zero, the element block with 8 zero bytes, and the check functions step
// from record to record until they meet that zero. Records are packed without padding, so values
// are copied out of a block instead of being read through a cast pointer.
template <typename T>
T ReadAt(const QByteArray& b, qsizetype at)
{
    T v;
    std::memcpy(&v, b.constData() + at, sizeof v);
    return v;
}

bool IsKnownObjectType(uint8_t otp)
{
    switch (otp) {
    case otPoint: case otLine: case otArea: case otUnformattedText: case otFormattedText:
    case otLineText: case otRectangle: case otCircle: case otDot:
        return true;
    default:
        return false;
    }
}

void Append(QByteArray& b, const void* p, qsizetype n) { b.append(static_cast<const char*>(p), n); }

}

TPoint CopyOrigin(const LRect& e)
{
    // The sum is made in 64 bits because two 32-bit edges can exceed int32: 2,000,000,000 +
    // 2,000,000,000 halves to 2,000,000,000, which fits again.
    const int32_t cx = int32_t((int64_t(e.x1) + e.x2) / 2);
    const int32_t cy = int32_t((int64_t(e.y1) + e.y2) / 2);
    return {cx & CoordinateMask, cy & CoordinateMask};
}

TCopyResult BuildCopyBlocks(TCopyBlocks& out)
{
    out = TCopyBlocks();
    TKmd* kmd = CurrentKmd;
    // A count of one without a single object occurs while a layout image is selected too; that
    // copies nothing.
    if (!kmd || (SingleSelectedObject == 0 && SelectedObjectCount < 2))
        return TCopyResult::NothingToCopy;
    try {
        // Size pass: extent, estimate and the symbols used.
        int64_t estimate = 4;
        std::vector<int32_t> syms;
        bool first = true;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject()) {
            if (first)
                out.Extent = MainObjectIndex.rc;
            else
                LRectUnion(out.Extent, MainObjectIndex.rc);
            first = false;
            // Len is the record's length in bytes already (the rule of eight
            // bytes per Len refused a copy of 50,000 ordinary objects).
            estimate += int64_t(MainObjectIndex.Len) + int64_t(sizeof(TZelkObjectHeader));
            // Sym values below 1 name no symbol record, so they add nothing to the symbol block.
            if (MainObjectIndex.Sym >= 1 && std::find(syms.begin(), syms.end(), MainObjectIndex.Sym) == syms.end())
                syms.push_back(MainObjectIndex.Sym);
        }
        if (first)
            return TCopyResult::NothingToCopy;
        out.Origin = CopyOrigin(out.Extent);
        // The estimate comes from index entries alone, so an oversized selection is refused before
        // any object is loaded.
        if (estimate > MaxCopyBytes) {
            ErrorMessage(s_TooManyForClb, QString(), 1156);
            return TCopyResult::TooLarge;
        }
        // Object pass. The edit object is put back afterwards: Copy changes no object.
        TZelkObject keep(TZelkObject::TGrowOnDemand{16});
        keep.CopyFrom(LMain);
        const TMainObjectIndex keepIndex = MainObjectIndex;
        out.Objects.reserve(qsizetype(std::min<int64_t>(estimate, MaxCopyBytes)));
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject()) {
            // An object that cannot be loaded or packed is left out and the copy goes on, so Count
            // can be lower than the number selected.
            if (!kmd->GetObject(MainObjectIndex.Index, o, false))
                continue;
            if (!o.AllStringsToPoly())
                continue;
            // Only the local copy moves. With an origin x of 12800, a vertex at 25600 is written
            // as 12800.
            o.Shift(-out.Origin.x, -out.Origin.y, false);
            // Header and items must follow each other directly, as CheckObjectBlock finds the next
            // record at header size plus 8 bytes per item.
            Append(out.Objects, &o.Header(), sizeof(TZelkObjectHeader));
            Append(out.Objects, o.Poly.data(), o.GetPolyLengthByte());
            ++out.Count;
        }
        const int32_t end = 0;
        Append(out.Objects, &end, 4);
        // Symbol pass, in symbol-list order.
        const TSymList& list = kmd->Symbols->SymList;
        // Walking the symbol list instead of syms gives the list's order. A number the list does
        // not hold simply gets no record.
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            if (std::find(syms.begin(), syms.end(), sm->SymNum) != syms.end())
                Append(out.Symbols, sm, sm->Size);
        }
        Append(out.Symbols, &end, 4);
        LMain.CopyFrom(keep);
        MainObjectIndex = keepIndex;
        return TCopyResult::Done;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Func.CopyFunc"), QString::fromLocal8Bit(e.what()));
        return TCopyResult::Failed;
    }
}

// The buffer is zero-filled with one unit more than is copied, and that last unit is the end mark:
// n = 3 gives 32 bytes, 24 copied and 8 zero. With n = 0 or less, units is not read. Units above
// MaxSymbolGraphicsUnits are dropped.
QByteArray SymbolGraphicsBlock(const void* units, int32_t n)
{
    n = std::clamp(n, 0, MaxSymbolGraphicsUnits);
    QByteArray b(qsizetype(n + 1) * 8, '\0');
    if (n > 0)
        std::memcpy(b.data(), units, size_t(n) * 8);
    return b;
}

bool CheckObjectBlock(const QByteArray& block, uint32_t* count)
{
    const qsizetype size = block.size();
    qsizetype at = 0;
    uint32_t n = 0;
    // Fewer than 4 bytes left also ends the walk with success, so the end mark may be absent here,
    // unlike in CheckSymbolBlock.
    while (at + 4 <= size && ReadAt<int32_t>(block, at) != 0) {
        if (at + qsizetype(sizeof(TZelkObjectHeader)) > size)
            return false;
        const auto h = ReadAt<TZelkObjectHeader>(block, at);
        if (!IsKnownObjectType(h.Otp) || h.nItem < 1)
            return false;
        // Summed in 64 bits so that large counts cannot wrap to a small total. With 3 coordinates
        // and 1 text item, 4 items or 32 bytes must follow the header.
        const uint64_t items = uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString;
        if (items > MaxPastedItems)
            return false;
        const qsizetype next = at + qsizetype(sizeof(TZelkObjectHeader)) + qsizetype(items * 8);
        if (next > size)
            return false;
        at = next;
        ++n;
    }
    // Set on success only; a refused block leaves the caller's value as it was.
    if (count)
        *count = n;
    return true;
}

// The whole block is checked first, so visit sees either every record or none, and the loop needs
// no bounds tests of its own. The view points to a header local to one pass and into the block, so
// it must not be kept after visit returns.
void ForEachObjectRecord(const QByteArray& block, const std::function<void(const TObjectRecordView&)>& visit)
{
    if (!CheckObjectBlock(block))
        return;
    const auto* data = reinterpret_cast<const uint8_t*>(block.constData());
    qsizetype at = 0;
    while (at + 4 <= block.size() && ReadAt<int32_t>(block, at) != 0) {
        // Records sit at any byte offset: hand over an aligned copy of the header.
        const auto h = ReadAt<TZelkObjectHeader>(block, at);
        const TObjectRecordView v{&h, data + at + sizeof(TZelkObjectHeader)};
        visit(v);
        at += qsizetype(sizeof(TZelkObjectHeader))
              + qsizetype(8 * (uint64_t(h.nItem) + h.nText + h.nObjectString + h.nDatabaseString));
    }
}

bool CheckSymbolBlock(const QByteArray& block, std::vector<int32_t>* offsets)
{
    const qsizetype size = block.size();
    qsizetype at = 0;
    std::vector<int32_t> found;
    while (true) {
        if (at + 4 > size)
            return false;   // the end mark is missing
        const int32_t recordSize = ReadAt<int32_t>(block, at);
        if (recordSize == 0)
            break;
        if (!IsAcceptableSymbolRecord(block.constData() + at, size - at))
            return false;
        // A line record's groups must lie inside it too.
        QByteArray copy = block.mid(at, recordSize);
        if (DeclaredSymbolSize(reinterpret_cast<const TBaseSym*>(copy.constData())) > recordSize)
            return false;
        found.push_back(int32_t(at));
        at += recordSize;
    }
    // The caller's list is replaced only when the whole block has passed.
    if (offsets)
        *offsets = std::move(found);
    return true;
}

bool CheckSymbolGraphicsBlock(const QByteArray& block, std::vector<int32_t>* units)
{
    // Trailing bytes that do not fill an 8-byte unit are ignored.
    const qsizetype n = block.size() / 8;
    qsizetype u = 0;
    std::vector<int32_t> found;
    while (u < n && ReadAt<int32_t>(block, u * 8) != 0) {
        if (u + 2 > n)
            return false;
        const auto e = ReadAt<TSymElt>(block, u * 8);
        // A negative count would move the walk backwards, so it is refused. An element takes 2
        // units plus one per coordinate: with 5 coordinates at unit 0, the next starts at unit 7.
        if (e.stType < seLine || e.stType > seDot || e.stnPoly < 0 || u + 2 + e.stnPoly > n)
            return false;
        found.push_back(int32_t(u));
        u += 2 + e.stnPoly;
    }
    if (units)
        *units = std::move(found);
    return true;
}

TPoint DuplicateOffset(double zoomX, double zoomY)
{
    // sy is negative (screen y grows downward), so the y offset moves down on the map.
    auto shift = [](double z) {
        if (z == 0 || !std::isfinite(z))
            return 0;
        // A zoom of 0.01 gives 3000 before masking, one of -0.01 gives -3000. The clamp comes
        // before the cast because converting a double outside the int32 range is undefined.
        const double d = std::nearbyint(30.0 / z);
        return int32_t(std::clamp(d, -1.0e9, 1.0e9)) & CoordinateMask;
    };
    return {shift(zoomX), shift(zoomY)};
}

}
