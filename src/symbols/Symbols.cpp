/*
 * Checks symbol records, changes their colours and keeps them in a document's work file.
 * LoadSymbols walks a chain of index blocks, runs CheckSymbol on each record it takes and fills
 * the document's SymList; afterwards area and text symbols take over colours from the line and
 * point symbols they refer to. New or changed records go through SaveSymbol, which gives a new or
 * grown record a place at the end of the file and then has the index written by SaveSymList. A
 * TSymListHold can postpone that index write through the HeldList variables, which one document at
 * a time can use. File errors are thrown by the Read and Write helpers and turned into a false
 * result by the functions that call them.
 */
#include "symbols/Symbols.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <QSet>

#include "document/FileBounds.h"
#include "foundation/Messages.h"
#include "symbols/Config.h"
#include "symbols/SymbolElements.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

namespace Symbols {

bool IsValidSymbolNumber(int32_t number) { return SymbolNumbers::IsValid(number); }

int32_t MinimumRecordSize(uint8_t symbolType) { return FixedSymbolSize(symbolType); }

// ---- checking ----

void AddColorToList(TBaseSym* sm, int colorNumber)
{
    // A count of -1 means the colours did not fit and the list is no longer complete. It stays
    // that way until CheckSymbol starts the list anew.
    if (sm->nColors < 0)
        return;
    const int n = std::min<int>(sm->nColors, 14);
    for (int i = 0; i < n; ++i)
        if (sm->Colors[i] == colorNumber)
            return;
    // A fifteenth distinct colour gives up the list: nColors becomes -1, and
    // IsColorInSymbolColorList then answers yes for every colour.
    if (n >= 14) {
        sm->nColors = -1;
        return;
    }
    sm->Colors[n] = int16_t(colorNumber);
    sm->nColors = int16_t(n + 1);
}

namespace {

// Element units of an area that lie inside the record.
int UnitsInside(const TBaseSym* sm, int start, int units)
{
    // A unit is 8 bytes. With Size 920 and start 872 there is room for 6 units, so a count of 10
    // is cut to 6; a record that ends before start gives 0.
    const int64_t room = (int64_t(sm->Size) - start) / 8;
    return int(std::clamp<int64_t>(std::min<int64_t>(units, room), 0, units));
}

// Goes through the elements from start, raises Extent to the farthest reach, collects colours and
// writes cleaned points back, so the check changes the record itself.
void WalkElementsForCheck(TBaseSym* sm, int start, int length)
{
    length = UnitsInside(sm, start, length);
    int e = 0;
    while (e < length) {
        if (length - e < 2)
            break;
        auto* elt = reinterpret_cast<TSymElt*>(sm->Bytes() + start + 8 * e);
        // Each element is a header of two units followed by one unit per point, so 3 points take 5
        // units. A negative count or one that runs past the end stops the walk; what was gathered
        // from earlier elements stays.
        if (elt->stnPoly < 0 || 2 + elt->stnPoly > length - e)
            break;
        int r = 0;
        switch (elt->stType) {
        case seLine: r = elt->stLineWidth / 2; break;
        case seCircle: r = (elt->stDiameter + elt->stLineWidth) / 2; break;
        case seDot: r = elt->stDiameter / 2; break;
        default: break;
        }
        for (int i = 0; i < elt->stnPoly; ++i) {
            TPoint p = elt->Coord(i);
            // Only the end points are masked; points between them keep their flag bits in the
            // record.
            if (i == 0 || i == elt->stnPoly - 1) {
                p.x &= CoordinateMask;
                p.y &= CoordinateMask;
            }
            // Dividing by 256 brings the point to the scale of the widths. A point at x 768, y
            // 1024 becomes 3 and 4, which is a distance of 5, and half the line width is added to
            // that.
            const double x = p.x / 256.0, y = p.y / 256.0;
            const double d = std::nearbyint(std::sqrt(x * x + y * y));
            sm->Extent = std::max<int32_t>(sm->Extent, int32_t(r + d));
            if (elt->stType == seLine)
                p.y &= ~HoleFlag;
            elt->SetCoord(i, p);
        }
        if (elt->stColor >= 0 && elt->stnPoly > 0)
            AddColorToList(sm, elt->stColor);
        // The step is at least 2 because the point count was tested above, so the loop always
        // moves on.
        e += 2 + elt->stnPoly;
    }
}

void RepairRange(int16_t& v, int lo, int hi)
{
    // A value out of range becomes 0, not the nearest limit: 6000 in a field that allows 0 to 5000
    // ends up as 0.
    if (v < lo || v > hi)
        v = 0;
}

void CheckLine(TLineSym* ls)
{
    for (int16_t* v : {&ls->LineWidth, &ls->DistFromStart, &ls->DistToEnd, &ls->MainLength, &ls->EndLength,
                       &ls->PrimSymDist})
        RepairRange(*v, 0, 5000);
    for (int16_t* v : {&ls->MainGap, &ls->SecGap, &ls->EndGap})
        RepairRange(*v, 0, 2000);
    RepairRange(ls->MinSym, -1, 1);
    RepairRange(ls->nPrimSym, 0, 5);
    // The element counts must fit the record: 10 units need 952 bytes. If Size is smaller, all
    // five counts are dropped together, since the start of a group depends on the sizes of the
    // others.
    if (ls->Size < 872 + 8 * int64_t(ls->TotalElementUnits()))
        ls->PrimDSize = ls->SecDSize = ls->CornerDSize = ls->StartDSize = ls->EndDSize = 0;

    ls->Extent = ls->LineWidth / 2;
    if (ls->LineWidth > 0)
        AddColorToList(ls, ls->LineColor);
    // Mode 65535 with both side widths 0, and with either DblWidth or DblFlags 0, is turned off
    // here, so the block below adds neither width nor colour for it.
    if (ls->DblMode == 65535 && (ls->DblWidth == 0 || ls->DblFlags == 0) && ls->DblLeftWidth == 0
        && ls->DblRightWidth == 0)
        ls->DblMode = 0;
    if (ls->DblMode != 0) {
        // The reach of a double line is half the inner width plus the wider side line: DblWidth
        // 100 with sides 20 and 30 gives 80.
        ls->Extent = std::max({ls->Extent, int32_t(ls->DblWidth / 2 + ls->DblLeftWidth),
                               int32_t(ls->DblWidth / 2 + ls->DblRightWidth)});
        if (ls->IsDblLineFill())
            AddColorToList(ls, ls->DblFillColor);
        if (ls->DblLeftWidth > 0)
            AddColorToList(ls, ls->DblLeftColor);
        if (ls->DblRightWidth > 0)
            AddColorToList(ls, ls->DblRightColor);
    }
    ls->Extent = std::max<int32_t>(ls->Extent, ls->FrWidth / 2);
    if (ls->FrWidth > 0)
        AddColorToList(ls, ls->FrColor);
    // The walk only raises Extent and adds colours, so the line's own widths must be in Extent
    // before it runs. All element groups are walked as one run here.
    WalkElementsForCheck(ls, LineEltStart, ls->TotalElementUnits());
}

void CheckText(TTextSym* ts)
{
    // Without the hook the width counts as 0, and Extent then comes from the frame alone.
    const double width = AverageCharWidthHook ? AverageCharWidthHook(ShortStringToText(ts->FontName, 32), ts->FontSize,
                                                                      ts->Weight, ts->Italic != 0)
                                              : 0;
    ts->Extent = int32_t(std::lround(std::fabs(width)));
    if (ts->FrMode == 2)
        ts->Extent += 2 * ts->FrWidth;
    if (ts->FontColor >= 0)
        AddColorToList(ts, ts->FontColor);
    if (ts->FrMode > 0 && ts->FrColor >= 0)
        AddColorToList(ts, ts->FrColor);
    if (ts->LBOn != 0 && ts->LBColor >= 0)
        AddColorToList(ts, ts->LBColor);
}

void CheckLineText(TLTextSym* ls)
{
    // A FontSize of 120 gives 423: 120 / 720 * 2540 is 423.3, rounded.
    ls->Extent = int32_t(std::nearbyint(ls->FontSize / 720.0 * 2540.0));
    // The first byte is the length of the string. It is capped at 31 so that a bad length cannot
    // make the comparison read past the field.
    const int len = std::min<int>(ls->ResString[0], 31);
    const bool differs = ls->ResString[0] != ls->FontName[0]
        || std::memcmp(ls->ResString + 1, ls->FontName + 1, size_t(len)) != 0;
    if (ls->FrMode == 1 && ls->ResString[0] != 0 && differs)
        ls->FrMode = 2;
    // Emptying the string makes the change of FrMode happen once: a later check finds length 0 and
    // leaves a mode of 1 alone.
    ls->ResString[0] = 0;
    if (ls->FontColor >= 0)
        AddColorToList(ls, ls->FontColor);
    if (ls->FrMode > 0 && ls->FrColor >= 0)
        AddColorToList(ls, ls->FrColor);
}

void TakeOverColors(TBaseSym* to, const TBaseSym* from)
{
    // Extent is replaced by that of the other symbol, while its colours are added to those already
    // in the list.
    to->Extent = from->Extent;
    if (from->nColors < 0) {
        to->nColors = -1;
        return;
    }
    for (int i = 0; i < std::min<int>(from->nColors, 14); ++i)
        AddColorToList(to, from->Colors[i]);
}

void ReplaceIn(int16_t& field, int oldColor, int newColor)
{
    if (field == oldColor)
        field = int16_t(newColor);
}

void ReplaceInElements(TBaseSym* sm, int start, int units, int oldColor, int newColor)
{
    units = UnitsInside(sm, start, units);
    int e = 0;
    // The header's two units must lie inside before its colour is touched. The point count is
    // tested after that, because a negative one would make the next step go wrong.
    while (e + 2 <= units) {
        auto* elt = reinterpret_cast<TSymElt*>(sm->Bytes() + start + 8 * e);
        ReplaceIn(elt->stColor, oldColor, newColor);
        if (elt->stnPoly < 0)
            break;
        e += 2 + elt->stnPoly;
    }
}

} // namespace

// Rebuilds Extent and the colour list from the symbol's definition and repairs fields on the way.
// Returns false for null, an unknown type, a record too short for its type, an exception or an
// invalid number. The number is tested last, so a record refused for it has already been repaired.
bool CheckSymbol(TBaseSym* sm)
{
    if (!sm)
        return false;
    try {
        // The helpers below only add colours, and some only raise Extent, so both have to start
        // empty.
        sm->Extent = 0;
        sm->nColors = 0;
        std::memset(sm->Colors, 0, sizeof(sm->Colors));
        // The casts in the switch rely on this test: past it the record has at least the fixed
        // part of its type.
        if (FixedSymbolSize(sm->Otp) == 0 || sm->Size < FixedSymbolSize(sm->Otp))
            return false;
        switch (sm->Otp) {
        case stPointSym:
            WalkElementsForCheck(sm, PointEltStart, static_cast<TPointSym*>(sm)->DataSize);
            break;
        case stLineSym:
            CheckLine(static_cast<TLineSym*>(sm));
            break;
        case stAreaSym: {
            auto* as = static_cast<TAreaSym*>(sm);
            if (as->FillOn)
                AddColorToList(as, as->FillColor);
            if (as->HatchMode > 0)
                AddColorToList(as, as->HatchColor);
            WalkElementsForCheck(as, AreaEltStart, as->DataSize);
            break;
        }
        case stTextSym:
        case stMultiTextSym:
            CheckText(static_cast<TTextSym*>(sm));
            break;
        case stLineTextSym:
            CheckLineText(static_cast<TLTextSym*>(sm));
            break;
        case stRectSym: {
            auto* rs = static_cast<TRectSym*>(sm);
            rs->Extent = rs->LineWidth / 2;
            // Numbered cells of an unset size take the default size.
            if ((rs->GridFlags & 2) && rs->FontSize == 0)
                rs->FontSize = 150;
            AddColorToList(rs, rs->LineColor);
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.CheckSymbol"), QString::fromUtf8(e.what()));
        return false;
    }
    return IsValidSymbolNumber(sm->SymNum);
}

// Gives an area with a border the colours and Extent of its border line. The line must have been
// through CheckSymbol first, and since that function clears an area's list, this has to run again
// after each check of the area.
void CopyBorderLineInfoToAreaSymbol(TSymbolHost* doc, TBaseSym* sm)
{
    if (!doc || !sm || sm->Otp != stAreaSym || sm->Size < FixedSymbolSize(stAreaSym))
        return;
    auto* as = static_cast<TAreaSym*>(sm);
    if (!as->BorderOn)
        return;
    const TSymList& list = doc->HostSymbols().SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* ls = list.GetSym(i);
        if (ls->Otp == stLineSym && ls->SymNum == as->BorderSym)
            TakeOverColors(as, ls);
    }
}

// Does for a text symbol with a point symbol what CopyBorderLineInfoToAreaSymbol does for an area:
// the point symbol must be checked first, and its colours join those of the text.
void CheckTextPointSymbol(TSymbolHost* doc, TBaseSym* sm)
{
    if (!doc || !sm || sm->Otp != stTextSym || sm->Size < FixedSymbolSize(stTextSym))
        return;
    auto* ts = static_cast<TTextSym*>(sm);
    if (!ts->PointSymOn)
        return;
    try {
        const TSymList& list = doc->HostSymbols().SymList;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* ps = list.GetSym(i);
            if (ps->Otp == stPointSym && ps->SymNum == ts->PointSymNumber)
                TakeOverColors(ts, ps);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.CheckTextPointSymbol"), QString::fromUtf8(e.what()));
    }
}

bool IsColorInSymbolColorList(const TBaseSym* sm, int colorNumber)
{
    // The list overflowed, so the colour may be in the symbol; yes is the answer that misses none.
    if (sm->nColors < 0)
        return true;
    for (int i = 0; i < std::min<int>(sm->nColors, 14); ++i)
        if (sm->Colors[i] == colorNumber)
            return true;
    return false;
}

// Changes the record in memory only; storing it is left to the caller. Both the collected list and
// the fields it was made from are changed, so the two still agree without a new check.
void ChangeColorInSymbol(TBaseSym* sm, int oldColor, int newColor)
{
    for (int i = 0; i < std::min<int>(sm->nColors, 14); ++i)
        ReplaceIn(sm->Colors[i], oldColor, newColor);
    if (sm->Size < FixedSymbolSize(sm->Otp))
        return;
    switch (sm->Otp) {
    case stPointSym:
        ReplaceInElements(sm, PointEltStart, static_cast<TPointSym*>(sm)->DataSize, oldColor, newColor);
        break;
    case stLineSym: {
        auto* ls = static_cast<TLineSym*>(sm);
        for (int16_t* f : {&ls->LineColor, &ls->DblFillColor, &ls->DblLeftColor, &ls->DblRightColor, &ls->FrColor})
            ReplaceIn(*f, oldColor, newColor);
        // Each group is walked from its own offset, so an element with a bad point count ends the
        // walk of its group only and the other groups are still changed.
        for (int g = 0; g < lgCount; ++g)
            ReplaceInElements(ls, LineEltStart + 8 * ls->GroupOffset(g), ls->GroupSize(g), oldColor, newColor);
        break;
    }
    case stAreaSym: {
        auto* as = static_cast<TAreaSym*>(sm);
        ReplaceIn(as->FillColor, oldColor, newColor);
        ReplaceIn(as->HatchColor, oldColor, newColor);
        ReplaceInElements(as, AreaEltStart, as->DataSize, oldColor, newColor);
        break;
    }
    case stTextSym:
    case stMultiTextSym: {
        auto* ts = static_cast<TTextSym*>(sm);
        for (int16_t* f : {&ts->FontColor, &ts->LBColor, &ts->FrColor})
            ReplaceIn(*f, oldColor, newColor);
        break;
    }
    case stLineTextSym: {
        auto* ls = static_cast<TLTextSym*>(sm);
        ReplaceIn(ls->FontColor, oldColor, newColor);
        ReplaceIn(ls->FrColor, oldColor, newColor);
        break;
    }
    case stRectSym: {
        auto* rs = static_cast<TRectSym*>(sm);
        for (int16_t* f : {&rs->LineColor, &rs->ResColor808, &rs->ResColor852})
            ReplaceIn(*f, oldColor, newColor);
        break;
    }
    default:
        break;
    }
}

// ---- storing ----

namespace {

constexpr uint32_t HeaderSymbolIndexField = 8;
constexpr int IndexSlots = 256;
// A block is the position of the next block followed by 256 record positions, 1028 bytes in all.
constexpr uint32_t IndexBlockSize = 4 + 4 * IndexSlots;

void Write(TSymbolHost* doc, uint32_t pos, const void* data, uint32_t count)
{
    // Throwing ends a sequence of writes at the first failure, so the steps after it do not run on
    // half-written data.
    if (!doc->SymWorkFileWrite(pos, data, count))
        throw std::runtime_error("write failed");
}

void Read(TSymbolHost* doc, uint32_t pos, void* data, uint32_t count)
{
    if (!doc->SymWorkFileRead(pos, data, count))
        throw std::runtime_error("read failed");
}

QString Reason(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// Writes the positions of all records into the index chain in list order, using existing blocks
// first. 600 symbols fill three blocks with 256, 256 and 88 entries. Every record should have its
// FilePos by now, since LoadSymbols skips an entry of 0.
bool SaveSymList(TSymbolHost* doc, bool Reload)
{
    if (!doc)
        return false;
    TSymbols& symbols = doc->HostSymbols();
    bool ok = true;
    try {
        // The place that holds the pointer to the next block: first the header field, later the
        // start of the block written last, because a block begins with that pointer.
        uint32_t link = HeaderSymbolIndexField;
        uint32_t next = doc->FirstSymbolIndexBlockPosition();
        QSet<uint32_t> visited;
        // A pointer that leads outside the file or back into the chain ends it.
        auto usable = [&](uint32_t pos) {
            return pos != 0 && uint64_t(pos) + IndexBlockSize <= doc->SymWorkFileSize() && !visited.contains(pos);
        };
        uint32_t buffer[IndexSlots] = {};
        const int n = symbols.SymList.Count();
        for (int i = 0; i < n; ++i) {
            buffer[i % IndexSlots] = symbols.SymList.GetSym(i)->FilePos;
            // The buffer goes out when it is full or the last symbol is in it; for 600 symbols
            // that is at i 255, 511 and 599.
            if (i != n - 1 && i % IndexSlots != IndexSlots - 1)
                continue;
            if (usable(next)) {
                link = next;
                visited.insert(link);
                // The old pointer is read and left as it is in the file, so only the 256 entries
                // of a reused block change.
                Read(doc, link, &next, 4);
                Write(doc, link + 4, buffer, sizeof(buffer));
            } else {
                const uint32_t pos = doc->SymWorkFileSize();
                Write(doc, link, &pos, 4);
                if (link == HeaderSymbolIndexField)
                    doc->SetFirstSymbolIndexBlockPosition(pos);
                link = pos;
                visited.insert(link);
                const uint32_t none = 0;
                Write(doc, pos, &none, 4);
                Write(doc, pos + 4, buffer, sizeof(buffer));
                // The new block ends the chain, so further blocks are appended too.
                next = 0;
            }
            // Clears old entries so that a partly filled last block ends in zeros. The loop after
            // this one also needs the buffer empty.
            std::memset(buffer, 0, sizeof(buffer));
        }
        // Blocks left over keep their place in the chain, emptied.
        while (usable(next)) {
            const uint32_t at = next;
            visited.insert(at);
            Read(doc, at, &next, 4);
            Write(doc, at + 4, buffer, sizeof(buffer));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.SaveSymList"), Reason(e));
        ok = false;
    }
    symbols.BuildSymTable();
    // Reloading clears the list and makes new records, so pointers to the old ones must not be
    // used afterwards. LoadSymbols stands first in the expression so that it runs even when the
    // write failed.
    if (Reload)
        ok = LoadSymbols(doc) && ok;
    doc->SetFileChanged();
    return ok;
}

namespace {

// The document a TSymListHold holds, the blocks its chain has, and whether
// the index owes a write.
TSymbolHost* HeldListDoc = nullptr;
int HeldListBlocks = 0;
bool HeldListOwed = false;

// SaveSymbol's write of the index after a record moved.
bool SaveMovedSymbolList(TSymbolHost* doc)
{
    if (doc != HeldListDoc)
        return SaveSymList(doc, false);
    // Rounds up: 256 symbols need one block, 257 need two.
    const int needed = (doc->HostSymbols().SymList.Count() + IndexSlots - 1) / IndexSlots;
    if (needed <= HeldListBlocks) {
        // The write is left to the end of the hold, so many moved records cost one. SaveSymList
        // also rebuilds the number table, which is put off along with it.
        HeldListOwed = true;
        return true;
    }
    HeldListBlocks = needed;
    HeldListOwed = false;
    return SaveSymList(doc, false);
}

} // namespace

// Counts the blocks the chain has, which tells SaveMovedSymbolList how many symbols fit without a
// new one. If a block cannot be read, no hold is set and each moved record writes the index at
// once.
TSymListHold::TSymListHold(TSymbolHost* doc)
{
    if (!doc || HeldListDoc)
        return;
    // The chain as SaveSymList walks it.
    int blocks = 0;
    QSet<uint32_t> visited;
    for (uint32_t pos = doc->FirstSymbolIndexBlockPosition();
         pos != 0 && uint64_t(pos) + IndexBlockSize <= doc->SymWorkFileSize() && !visited.contains(pos);) {
        visited.insert(pos);
        ++blocks;
        // The next position is read into pos itself, which is why the loop has no step of its own.
        if (!doc->SymWorkFileRead(pos, &pos, 4))
            return;
    }
    HeldListDoc = doc;
    HeldListBlocks = blocks;
    HeldListOwed = false;
}

TSymListHold::~TSymListHold()
{
    TSymbolHost* doc = std::exchange(HeldListDoc, nullptr);
    // Writes only when a moved record left the index owing.
    if (doc && std::exchange(HeldListOwed, false))
        SaveSymList(doc, false);
}

// Stores the record at list position i. For a record already in the file, oldSymSize must hold its
// size before the change. With saveList false the index is not written for a moved record, and the
// caller has to do it.
bool SaveSymbol(TSymbolHost* doc, int i, bool MayRelocate, bool saveList)
{
    // The halo may show the record as it was.
    SymbolElementsHalo.sym = -1;
    try {
        TSymbols& symbols = doc->HostSymbols();
        PBaseSym sm = symbols.SymList.GetSym(i);
        // Marked before the write, so copies kept elsewhere are read again even if storing fails.
        symbols.SymList.MarkChanged();
        const uint32_t oldPos = sm->FilePos;
        // With oldSymSize 500 a record of 600 bytes moves to the end of the file, while one of 480
        // stays in place.
        const bool moves = oldPos == 0 || sm->Size > symbols.oldSymSize;
        if (moves)
            sm->FilePos = doc->SymWorkFileSize();
        if (!MayRelocate && oldPos > 0)
            sm->FilePos = oldPos;
        const QByteArray bytes = SymToBytes(sm);
        // Header and rest are encrypted apart, each with its own file position, because
        // LoadSymbols must decrypt the header alone to learn how long the record is.
        if (doc->IsSymbolEncryption()) {
            const QByteArray head = doc->EncryptSymbolBytes(bytes.left(int(sizeof(TBaseSym))), sm->FilePos);
            const QByteArray rest =
                doc->EncryptSymbolBytes(bytes.mid(int(sizeof(TBaseSym))), sm->FilePos + uint32_t(sizeof(TBaseSym)));
            Write(doc, sm->FilePos, head.constData(), uint32_t(head.size()));
            if (!rest.isEmpty())
                Write(doc, sm->FilePos + uint32_t(head.size()), rest.constData(), uint32_t(rest.size()));
        } else {
            Write(doc, sm->FilePos, bytes.constData(), uint32_t(bytes.size()));
        }
        bool ok = true;
        // The index holds file positions, so without this write a moved record would still be
        // looked for at its old place.
        if (moves && saveList)
            ok = SaveMovedSymbolList(doc);
        doc->SetFileChanged();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbol.SaveSymbol(): %1").arg(i), Reason(e));
        return false;
    }
}

bool WriteSymbolRecord(int i, TSymbolHost* doc)
{
    try {
        PBaseSym sm = doc->HostSymbols().SymList.GetSym(i);
        // Only a record without a position gets a new place and an index write. Any other is
        // written where it stands whatever its Size, so this suits records that have not grown.
        const bool isNew = sm->FilePos == 0;
        if (isNew)
            sm->FilePos = doc->SymWorkFileSize();
        Write(doc, sm->FilePos, sm, uint32_t(sm->Size));
        if (isNew)
            return SaveSymList(doc, false);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.WriteSymbolRecord: %1").arg(i), Reason(e));
        return false;
    }
}

// Must run before sm is put into the list, or its own number would count as taken.
void MakeSymbolNumberUnique(TSymbolHost* doc, TBaseSym* sm)
{
    sm->SymNum = std::clamp(sm->SymNum, 1, MaxSymbolNumber);
    const TSymList& list = doc->HostSymbols().SymList;
    // Mostly the number is free: the set of all numbers only when it is not.
    bool free = true;
    for (int i = 0; i < list.Count() && free; ++i)
        free = list.GetSym(i)->SymNum != sm->SymNum;
    if (free)
        return;
    QSet<int32_t> taken;
    for (int i = 0; i < list.Count(); ++i)
        taken.insert(list.GetSym(i)->SymNum);
    // Every number taken would never end; the set is far too small for that.
    if (taken.size() >= MaxSymbolNumber)
        return;
    // Counts upwards and goes on at 1000 after the highest number. With 5000 and 5001 taken, a
    // symbol numbered 5000 becomes 5002.
    while (taken.contains(sm->SymNum))
        sm->SymNum = sm->SymNum >= MaxSymbolNumber ? 1000 : sm->SymNum + 1;
}

namespace {

int32_t StoreNewSymbol(TSymbolHost* doc, TBaseSym* sm, int at)
{
    TSymbols& symbols = doc->HostSymbols();
    MakeSymbolNumberUnique(doc, sm);
    sm->Selected = 0;
    // Position 0 makes SaveSymbol treat the record as new and append it, even if it was copied
    // from a stored one.
    sm->FilePos = 0;
    at = std::clamp(at, 0, symbols.SymList.Count());
    symbols.SymList.Insert(at, sm);
    // The list already holds the record here, so a result of 0 from a failed save does not hand it
    // back to the caller.
    if (!SaveSymbol(doc, at, true))
        return 0;
    return sm->SymNum;
}

} // namespace

// Puts the symbol after position i of the current document; -1 puts it first. Returns the number
// it was given, which may differ from the one it came with, or 0 on failure.
int32_t InsertSymbol(TBaseSym* sm, int i)
{
    try {
        TSymbolHost* doc = CurrentSymbolHost();
        if (!doc || !sm)
            return 0;
        return StoreNewSymbol(doc, sm, i + 1);
    } catch (...) {
        SilentErrorLog(QStringLiteral("Symbols.InsertSymbol: ") + CurrentExceptionReason());
        return 0;
    }
}

int32_t AppendSymbol(TSymbolHost* doc, TBaseSym* sm)
{
    try {
        if (!doc || !sm)
            return 0;
        return StoreNewSymbol(doc, sm, doc->HostSymbols().SymList.Count());
    } catch (...) {
        SilentErrorLog(QStringLiteral("Symbols.AppendSymbol: ") + CurrentExceptionReason());
        return 0;
    }
}

int32_t FindOrAppendSymbol(TBaseSym* sm, bool Search)
{
    TSymbolHost* doc = CurrentSymbolHost();
    if (!doc || !sm)
        return 0;
    if (Search) {
        const TSymList& list = doc->HostSymbols().SymList;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* t = list.GetSym(i);
            // The header is compared by chosen fields, so differences in place in the file or
            // selection do not matter. Size is tested before the memcmp, which therefore stays
            // inside both records. On a match sm does not enter the list and remains with the
            // caller.
            if (t->SymNum == sm->SymNum && t->Size == sm->Size && t->Otp == sm->Otp && t->CsMode == sm->CsMode
                && t->CsObjType == sm->CsObjType && t->CsCdFlags == sm->CsCdFlags
                && std::memcmp(t->Description, sm->Description, sizeof(sm->Description)) == 0
                && std::memcmp(t->Bytes() + sizeof(TBaseSym), sm->Bytes() + sizeof(TBaseSym),
                               size_t(sm->Size) - sizeof(TBaseSym)) == 0)
                return t->SymNum;
        }
    }
    // If another symbol already has this number, the new one gets the next free number.
    return AppendSymbol(doc, sm);
}

bool SaveEditSymbol()
{
    try {
        TSymbolHost* doc = CurrentSymbolHost();
        if (!doc)
            return false;
        TSymbols& symbols = doc->HostSymbols();
        PBaseSym sm = symbols.EditorSym;
        if (!sm)
            return false;
        bool ok = true;
        // Three cases: a record with a file position replaces the active symbol, a new one goes in
        // after it, and without an active symbol it is appended.
        if (symbols.SymIndex >= 0 && symbols.SymIndex < symbols.SymList.Count() && sm->FilePos != 0) {
            // EditorSym is let go before the list takes the record, so that the two do not both
            // hold it.
            symbols.EditorSym = nullptr;
            symbols.SymList.SetSym(symbols.SymIndex, sm);
            ok = SaveSymbol(doc, symbols.SymIndex, true);
        } else if (symbols.SymIndex >= 0 && symbols.SymIndex < symbols.SymList.Count()) {
            sm->Status = 0;
            symbols.EditorSym = nullptr;
            ok = InsertSymbol(sm, symbols.SymIndex) != 0;
            // The new symbol stands one place after the old active one: with SymIndex 4 it went to
            // 5, which becomes active.
            symbols.SymIndex += 1;
        } else {
            symbols.EditorSym = nullptr;
            ok = AppendSymbol(doc, sm) != 0;
            symbols.SymIndex = symbols.SymList.High();
        }
        // SetSym may have freed the record ActSym pointed to, so the pointer is fetched anew from
        // the list.
        symbols.ActSym = symbols.SymIndex >= 0 ? symbols.SymList.GetSym(symbols.SymIndex) : nullptr;
        ok = SaveSymList(doc, false) && ok;
        // The edited symbol may be the border line or the point symbol of others, so the whole
        // list is gone through and not just the edited record.
        for (int i = 0; i < symbols.SymList.Count(); ++i)
            CopyBorderLineInfoToAreaSymbol(doc, symbols.SymList.GetSym(i));
        for (int i = 0; i < symbols.SymList.Count(); ++i)
            CheckTextPointSymbol(doc, symbols.SymList.GetSym(i));
        if (symbols.ActSym)
            doc->UpdateSymInfo(symbols.ActSym->SymNum, symbols.ActSym->SymNum);
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.SaveEditSymbol"), Reason(e));
        return false;
    }
}

bool AreSymbolTypesCompatible(int a, int b)
{
    return a == b || (a == stLineSym && b == stAreaSym) || (a == stAreaSym && b == stLineSym);
}

// Replaces the whole list with what the file holds; old record pointers are invalid afterwards.
// Bad records are left out and counted as damage, and the rest still load. False means that
// reading stopped on an error or the repaired index could not be written.
bool LoadSymbols(TSymbolHost* doc)
{
    if (!doc)
        return false;
    TSymbols& symbols = doc->HostSymbols();
    symbols.SymList.Clear();
    symbols.ActSym = nullptr;
    bool ok = true;
    // Blocks and records each take bytes of their own, so a chain that leads
    // back or whose blocks overlap ends, and no two places can hand out the
    // same bytes: the symbols read never outgrow the file.
    TFileBounds ownBounds(doc->SymWorkFileSize());
    // The document's own bounds are used where it has them, so places claimed through them earlier
    // count as taken here too.
    TFileBounds& bounds = doc->SymFileBounds() ? *doc->SymFileBounds() : ownBounds;
    TFileDamage ownDamage;
    TFileDamage& damage = doc->SymFileDamage() ? *doc->SymFileDamage() : ownDamage;
    bool rewriteIndex = false;
    try {
        uint32_t block = doc->FirstSymbolIndexBlockPosition();
        uint32_t linkAt = HeaderSymbolIndexField;
        QSet<uint32_t> starts;
        while (block != 0) {
            if (!bounds.Claim(block, IndexBlockSize)) {
                const uint32_t none = 0;
                // Cuts the chain by clearing the pointer that led here. The result is not tested,
                // so a failed write does not stop the load.
                doc->SymWorkFileWrite(linkAt, &none, 4);
                if (linkAt == HeaderSymbolIndexField)
                    doc->SetFirstSymbolIndexBlockPosition(0);
                ++damage.Repairs;
                if (starts.contains(block)) {
                    damage.Note(QStringLiteral("Symbol index chain leads back to its block at %1; cut").arg(block));
                } else {
                    ++damage.IndexBlocks;
                    damage.Note(QStringLiteral("Symbol index block at %1 lies outside the file, in the header or over "
                                               "other records; the chain ends before it")
                                    .arg(block));
                }
                break;
            }
            starts.insert(block);
            uint32_t raw[1 + IndexSlots];
            Read(doc, block, raw, sizeof(raw));
            for (int s = 1; s <= IndexSlots; ++s) {
                const uint32_t pos = raw[s];
                // An empty entry is passed over and does not end the block, as later ones may be
                // in use.
                if (pos == 0)
                    continue;
                auto drop = [&](const char* why) {
                    ++damage.Symbols;
                    rewriteIndex = true;
                    damage.Note(QStringLiteral("Symbol record at %1 %2").arg(pos).arg(QLatin1String(why)));
                };
                // Only tests the header's place. The full length is not known until the header is
                // read, so the bytes are claimed further down.
                if (!bounds.Inside(pos, sizeof(TBaseSym))) {
                    drop("lies outside the file or in the header");
                    continue;
                }
                QByteArray head(int(sizeof(TBaseSym)), '\0');
                Read(doc, pos, head.data(), uint32_t(head.size()));
                if (doc->IsSymbolEncryption())
                    head = doc->DecryptSymbolBytes(head, pos);
                const auto* h = reinterpret_cast<const TBaseSym*>(head.constData());
                // Size must be tested before it is used to claim bytes and to work out the length
                // of the rest.
                if (FixedSymbolSize(h->Otp) == 0 || h->Size < FixedSymbolSize(h->Otp)) {
                    drop("is of an unknown type or too short for its type");
                    continue;
                }
                if (!bounds.Claim(pos, uint64_t(h->Size))) {
                    drop("runs past the end of the file or over other records");
                    continue;
                }
                QByteArray rest(int(h->Size - int32_t(sizeof(TBaseSym))), '\0');
                Read(doc, pos + uint32_t(sizeof(TBaseSym)), rest.data(), uint32_t(rest.size()));
                if (doc->IsSymbolEncryption())
                    rest = doc->DecryptSymbolBytes(rest, pos + uint32_t(sizeof(TBaseSym)));
                PBaseSym sm = SymFromBytes(head + rest);
                if (!sm) {
                    drop("cannot be taken");
                    continue;
                }
                sm->Selected = 0;
                sm->FilePos = pos;
                if (!CheckSymbol(sm)) {
                    // The record is not in the list yet, so it has to be freed here.
                    FreeSym(sm);
                    drop("fails its check");
                    continue;
                }
                symbols.SymList.Add(sm);
            }
            linkAt = block;
            block = raw[0];
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmd.LoadSymbols"), Reason(e));
        ok = false;
    }
    // Done after all records are in, because a border line or point symbol may come later in the
    // file than the symbol that uses it.
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        CopyBorderLineInfoToAreaSymbol(doc, symbols.SymList.GetSym(i));
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        CheckTextPointSymbol(doc, symbols.SymList.GetSym(i));
    // One report is enough when the work file cannot take them.
    if (doc->WorkFileDiffersFromMapFile())
        for (int i = 0; i < symbols.SymList.Count(); ++i)
            if (!WriteSymbolRecord(i, doc))
                break;
    // The index lists only what was read, so that saving writes no bad place again.
    if (ok && rewriteIndex) {
        ++damage.Repairs;
        ok = SaveSymList(doc, false);
    }
    symbols.BuildSymTable();
    return ok;
}

} // namespace Symbols
