// Index.cpp — the object index of a document and the reading, writing,
// appending, deleting and restoring of objects through it.
#include "document/Index.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <QFileInfo>

#include "languages/Strings.h"
#include "document/EkmdCrypt.h"
#include "document/Groups.h"
#include "document/Kmd.h"
#include "document/ObjectIndexWalk.h"
#include "document/KmdLayout.h"
#include "document/KmdFeatures.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/WorkState.h"
#include "document/Undo.h"

// Maps object numbers 1..nIndex to entries in blocks of 256 and moves objects between their file
// records and memory. A read loads the entry, then the record, then tidies flags and unpacks the
// strings; a write packs the strings behind the coordinates, builds the entry in the global
// MainObjectIndex and stores the record before the entry. MainObjectIndex and LMain are shared
// working storage, so a caller that still needs their contents copies them first. TAppendRun makes
// the same appends in a memory buffer that goes out in large pieces. Outside course setting a
// deletion changes the status alone, which lets RestoreObject undo it.
TMainObjectIndex MainObjectIndex;
// The object being worked on: SaveObject and AppendObject write this one, and GetLMainObject fills
// it.
TZelkObject LMain;
// LMain as it was before a change, set by PrepareObjectChange. SaveObject stores an undo step for
// the change only while this has coordinates.
TZelkObject UndoMain;
TMainObjectIndex OldMainObjectIndex;
bool ObjectChangePrepared = false;
LRect SelectionExtent;

namespace {

constexpr int HelpMaxObjects = 1361;

// Strips the flag bits that share a word with the coordinate; arithmetic on a coordinate with its
// flags still in would be off by them.
int32_t Masked(int32_t v) { return v & CoordinateMask; }

// v + d held to the coordinate range: a crafted coordinate at the edge of the
// range must not wrap its extent round to the other side.
int32_t Widened(int32_t v, int64_t d)
{
    return int32_t(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
}

// The plain entry inside MainObjectIndex. Assigning through it leaves the Index member alone,
// which therefore has to be set separately.
TObjectIndex& EntryOf(TMainObjectIndex& m) { return m; }

QString Number(uint64_t v) { return QString::number(v); }

// Puts the edit object's strings back in their unpacked form when a write
// ends, whichever way it ends.
struct TUnpackAtExit {
    TZelkObject& Object;
    ~TUnpackAtExit() { Object.PolyToAllStrings(); }
};

// A refused packing leaves the strings in their fields and no counts behind.
void DropPacking(TZelkObject& object)
{
    object.nText = 0;
    object.nObjectString = 0;
    object.nDatabaseString = 0;
}

}

// Batches nest: the depth counts them, and the block extents are put right when the outermost one
// ends. Each call needs its EndObjectBatch, since the work file's own batch is opened and closed
// along with it.
void TKmd::BeginObjectBatch()
{
    ++ObjectBatchDepth;
    WorkFile.BeginBatch();
}

bool TKmd::EndObjectBatch()
{
    if (ObjectBatchDepth > 0 && --ObjectBatchDepth == 0) {
        // The list holds plain pointers to blocks owned by ObjectIndexBlockList, so a block has to
        // stay in place until the batch has ended.
        for (TObjectIndexBlock* block : ExtentsToRedo) {
            UpdateObjectIndexBlock(*block);
            block->ExtentToRedo = false;
        }
        ExtentsToRedo.clear();
    }
    return WorkFile.EndBatch();
}

void TKmd::UpdateObjectIndexBlock(TObjectIndexBlock& block)
{
    // Runs for every block at each opening: the union is spelled out here.
    int16_t live = 0;
    LRect rc{};
    for (const TObjectIndex& e : block.TableObjectIndex) {
        if (!e.IsLive())
            continue;
        // The first live entry starts the rectangle; a union with the zero rectangle would pull
        // the origin into the extent.
        if (live++ == 0) {
            rc = e.rc;
            continue;
        }
        rc.x1 = std::min(rc.x1, e.rc.x1);
        rc.y1 = std::min(rc.y1, e.rc.y1);
        rc.x2 = std::max(rc.x2, e.rc.x2);
        rc.y2 = std::max(rc.y2, e.rc.y2);
    }
    // A block without live entries gets the count 0 and keeps its old rectangle, so the rectangle
    // means something only while the count is above 0.
    block.nBlockObj = live;
    if (live > 0)
        block.rcIndexBlock = rc;
}

void TKmd::ReportObjectIndexOutOfRange(const QString& where, uint32_t l)
{
    InternalErrorMessage(where + QLatin1Char(' ') + Number(l),
                         QStringLiteral("\nnIndex: ") + Number(nIndex) + QStringLiteral("\nFilename: ")
                             + QFileInfo(FileName).fileName() + QStringLiteral("\nWorkfile: ") + WorkFile.FileName());
}

// Loads entry l into MainObjectIndex. False does not mean that nothing was loaded: for a deleted
// entry the fields and Index are filled and the result is still false, and DeleteObject relies on
// that. For a number out of range the entry fields are cleared and Index keeps its former value.
bool TKmd::GetObjectIndex(uint32_t l, bool checkDeletedForUndo)
{
    EntryOf(MainObjectIndex) = TObjectIndex();
    const TObjectIndex* e = l <= nIndex ? Entry(l) : nullptr;
    if (!e) {
        ReportObjectIndexOutOfRange(QStringLiteral("Index.GetObjectIndex"), l);
        return false;
    }
    EntryOf(MainObjectIndex) = *e;
    MainObjectIndex.Index = l;
    return e->Len != 0
           && (e->Status == isNormal || e->Status == isHidden || (e->Status == isDeletedForUndo && checkDeletedForUndo));
}

// Copies MainObjectIndex into the table in memory and keeps the live count and extent of its block
// right; the file is left to the caller. Outside a batch the whole block is measured again at
// once.
bool TKmd::UpdateObjectIndexTable(uint32_t l)
{
    TObjectIndex* e = l <= nIndex ? Entry(l) : nullptr;
    if (!e) {
        InternalErrorMessage(QStringLiteral("Index.UpdateIndexTable ") + Number(l));
        return false;
    }
    // Taken before the entry is overwritten, as the batch branch corrects the live count by the
    // difference between old and new.
    const bool wasLive = e->IsLive();
    *e = MainObjectIndex;
    // Numbers count from 1: object 257 is place 0 of block 1.
    TObjectIndexBlock& block = *Block((l - 1) / 256);
    if (ObjectBatchDepth == 0) {
        UpdateObjectIndexBlock(block);
        return true;
    }
    // In a batch the extent only grows, so it still covers every live entry,
    // and the walk over all 256 entries is done once at the end.
    block.nBlockObj = int16_t(block.nBlockObj + int(e->IsLive()) - int(wasLive));
    // A lone live entry sets the rectangle outright, because a block that had no live objects may
    // still hold an old one. Once the block has been touched in this batch the union is enough: it
    // may be too large for a while, but not too small.
    if (e->IsLive()) {
        if (block.nBlockObj == 1 && !block.ExtentToRedo)
            block.rcIndexBlock = e->rc;
        else
            LRectUnion(block.rcIndexBlock, e->rc);
    }
    // The flag puts a block on the list once, however many of its entries change.
    if (!block.ExtentToRedo) {
        block.ExtentToRedo = true;
        ExtentsToRedo.push_back(&block);
    }
    return true;
}

// Stores MainObjectIndex as entry l, in the table and in the file. The record must have been
// written before, as the entry carries its position, length and cipher mode.
bool TKmd::SaveObjectIndex(uint32_t l)
{
    // Saving counts as a change, so an unmodified preview object becomes a modified one. In the
    // symbol editor whatever is saved becomes temporary, and RestoreFromSymbolEditor later marks
    // it deleted.
    if (KmdFeatures::IsCoursePreview(*this) && MainObjectIndex.ViewType == vtCsPreviewUnmodified)
        MainObjectIndex.ViewType = vtCsPreview;
    if (Symbols->SymEditor)
        MainObjectIndex.ViewType = vtTemporary;
    if (MainObjectIndex.Sym > 0)
        MainObjectIndex.ImpLayer = 0;
    if (!UpdateObjectIndexTable(l))
        return false;
    // The listener runs after the table is updated and before the file is, so it finds the new
    // entry in memory.
    if (ObjectEntryChangedHook)
        ObjectEntryChangedHook(*this, l);
    // The file gets its own form of the status; it is set in a copy, so that the entry in memory
    // keeps the status it has.
    TObjectIndex copy = MainObjectIndex;
    copy.Status = copy.StatusInFile();
    // An entry takes 40 bytes. Object 300 is place 43 of block 1, so its entry starts 1720 bytes
    // after that block's BlockFilePos.
    const uint32_t at = Block((l - 1) / 256)->BlockFilePos + 40 * ((l - 1) % 256);
    if (!WorkFile.WriteAt(at, &copy, sizeof copy)) {
        InternalErrorMessage(QStringLiteral("Index.SaveObjectIndex ") + Number(l));
        return false;
    }
    return true;
}

namespace {

// A rectangle is stored counter-clockwise with exact right angles, its first
// edge giving the angle: a dragged or turned corner leaves it rectangular.
void SquareRectangle(TZelkObject& object)
{
    // The direction is settled first, since it decides which corner follows corner 0 and so which
    // edge gives the angle.
    AreaCalc::AdjustRingDirections(object.Poly, 4);
    const double dx = double(Masked(object.Poly[1].x)) - Masked(object.Poly[0].x);
    const double dy = double(Masked(object.Poly[1].y)) - Masked(object.Poly[0].y);
    const double angle = std::atan2(dy, dx);
    // Tenths of a degree: an edge at 30 degrees gives 300.
    object.Ang = int16_t(std::nearbyint(angle * 1800 / M_PI));
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = Masked(object.Poly[i].x);
        y[i] = Masked(object.Poly[i].y);
    }
    // An angle that rounds to 0, below a twentieth of a degree, skips the squaring: turning would
    // gain nothing, and the corners are merely rounded and masked below.
    if (object.Ang != 0) {
        // Turned back by the unrounded angle, the first edge lies level, and right angles come
        // from sharing coordinates between corners.
        const double c = std::cos(angle), s = std::sin(angle);
        for (int i = 0; i < 4; ++i) {
            const double rx = x[i] * c + y[i] * s, ry = y[i] * c - x[i] * s;
            x[i] = rx;
            y[i] = ry;
        }
        // Corner 0 stays and corner 1 gives the width, corner 3 the height. Corner 2 follows from
        // the other two, so wherever it was dragged has no effect on the result.
        x[3] = x[0];
        x[2] = x[1];
        y[1] = y[0];
        y[2] = y[3];
        for (int i = 0; i < 4; ++i) {
            const double rx = x[i] * c - y[i] * s, ry = y[i] * c + x[i] * s;
            x[i] = rx;
            y[i] = ry;
        }
    }
    // Masking also drops the flags that the corners carried.
    for (int i = 0; i < 4; ++i)
        object.Poly[i] = {Masked(Calc::RoundToCoordinate(x[i])), Masked(Calc::RoundToCoordinate(y[i]))};
}

}

// Sets the Color of MainObjectIndex and hands the symbol on to IndexExtent, so that it is looked
// up once. A graphic object has its own colour. -1 stands for no single colour: a symbol of
// several colours, an unknown symbol or another special object.
bool TKmd::IndexColor(const TZelkObjectHeader& object, const TBaseSym*& sym)
{
    sym = nullptr;
    // Numbers from symThematicObject to symGraphicObject are special objects without a symbol;
    // looking them up would be pointless.
    const bool special = object.Sym <= symGraphicObject && object.Sym >= symThematicObject;
    const bool symFound = !special && GetSymInfo(object.Sym, sym);
    if (object.Sym == symGraphicObject)
        MainObjectIndex.Color = int16_t(object.Col);
    else if (special)
        MainObjectIndex.Color = -1;
    else
        MainObjectIndex.Color = symFound && sym->nColors == 1 ? sym->Colors[0] : -1;
    return symFound;
}

// Sets Sym, ObjType and the extent in MainObjectIndex: the bounds of the coordinates, widened by
// how far the drawing may reach beyond them. Poly must hold the final coordinates by now.
void TKmd::IndexExtent(const TZelkObjectHeader& object, const TPoint* poly, const TBaseSym* sym, bool symFound)
{
    const bool special = object.Sym <= symGraphicObject && object.Sym >= symThematicObject;
    MainObjectIndex.Sym = object.Sym;
    MainObjectIndex.ObjType = object.Otp;

    int64_t m;
    // The margin is half the width in raw coordinate values, 256 to a unit. The division drops a
    // half and the 1 more than makes up for it: a line width of 35 gives 256 * (17 + 1) = 4608.
    if (special) {
        if (object.Otp == otDot)
            m = 256 * (object.DiamFlags / 2 + 1);
        else if (object.Otp == otCircle)
            m = 256 * ((object.DiamFlags + object.LineWidth) / 2 + 1);
        else
            m = 256 * (object.LineWidth / 2 + 1);
    } else if (symFound && IsObjectTypeCompatible(object.Otp, sym->Otp)) {
        m = int64_t(sym->Extent) * 256;
    } else if (object.Otp == otPoint) {
        // A point has no size of its own from its coordinates, so with an unknown or unsuitable
        // symbol it gets a stock extent that keeps it from shrinking to nearly nothing.
        m = int64_t(UnknownSymbolExtent) * 256;
    } else {
        m = 256;
    }

    // Held to 2^30, so that a huge extent or width fits the 32-bit value before it is added to a
    // coordinate.
    const int32_t mm = int32_t(std::clamp<int64_t>(m, 0, 1 << 30));
    LRect rc;
    if (object.nItem > 0) {
        // The corner coordinates first, widened once at the end. Masking
        // never changes the order of two coordinates, so the corners are
        // masked once, not every point.
        const uint32_t n = std::min(object.Otp == otPoint ? 1u : object.nItem, object.nItem);
        int32_t x1 = poly[0].x, y1 = poly[0].y, x2 = x1, y2 = y1;
        for (uint32_t i = 1; i < n; ++i) {
            const int32_t x = poly[i].x, y = poly[i].y;
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
        rc = {Widened(Masked(x1), -mm), Widened(Masked(y1), -mm), Widened(Masked(x2), mm), Widened(Masked(y2), mm)};
        // Circles and dots are measured from the centre, in place of the bounds above. A circle
        // with a diameter value of 100 and a line width of 20 reaches 100 * 128 + 20 * 128 = 15360
        // raw values, which is 60 units.
        if (object.Otp == otCircle || object.Otp == otDot) {
            int64_t r = int64_t(object.DiamFlags) * 128;
            if (object.Otp == otCircle)
                r += int64_t(object.LineWidth) * 128;
            const TPoint c = poly[0];
            rc = {Widened(c.x, -r), Widened(c.y, -r), Widened(c.x, r), Widened(c.y, r)};
        }
    }
    MainObjectIndex.rc = rc;
}

// Fills colour, symbol, type, extent and database hashes of MainObjectIndex from the object.
// Group, Status, Pos and Len are left to the caller. The object itself may change here: a
// rectangle is squared and a text is packed into Poly.
void TKmd::BuildObjectIndex(TZelkObject& object)
{
    try {
        const TBaseSym* sym = nullptr;
        const bool symFound = IndexColor(object, sym);

        // Before the extent is taken, so that the entry covers the corners that will be stored.
        if (object.Otp == otRectangle && object.nItem == 4)
            SquareRectangle(object);
        // The text goes into Poly before CalculateExtent, and both come before IndexExtent, which
        // takes its rectangle from Poly.
        if (!object.Text.isEmpty()) {
            object.TextStringToPoly();
            CalculateExtent(object);
        }

        IndexExtent(object, object.Poly.data(), sym, symFound);
        MainObjectIndex.DbDatasetHash = object.GetDatabaseStringHash(false);
        MainObjectIndex.DbKeyHash = object.GetDatabaseStringHash(true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Index.BuildObjectIndex "), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

// BuildObjectIndex for a bare record without strings: the coordinates are used as they are, with
// no squaring and no text, and the database hashes are 0.
void TKmd::BuildObjectIndexOfRecord(const TZelkObjectHeader& record, const TPoint* items)
{
    try {
        const TBaseSym* sym = nullptr;
        const bool symFound = IndexColor(record, sym);
        IndexExtent(record, items, sym, symFound);
        MainObjectIndex.DbDatasetHash = 0;
        MainObjectIndex.DbKeyHash = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Index.BuildObjectIndex "), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

// Reads header and items of one record into the object, which still has its strings packed
// afterwards. A shared read goes through ReadShared, shows no messages and refuses enciphered
// records, so a false result there is silent.
bool TKmd::ReadObjectRecord(uint32_t l, const TObjectIndex& entry, TZelkObject& object, bool shared)
{
    const uint32_t fileSize = WorkFile.Size();
    auto read = [&](uint32_t pos, void* data, uint32_t count) {
        return shared ? WorkFile.ReadShared(pos, data, count) : WorkFile.ReadAt(pos, data, count);
    };
    // An enciphered record is deciphered where it lies, header and items
    // apart, so a short record is repaired as a plain one is.
    const bool enciphered = entry.EncryptedMode == 1;
    if (enciphered && (shared || !Crypter->HasKey())) {
        if (!shared)
            InternalErrorMessage(QStringLiteral("Index.GetObject 1 ") + Number(l), QStringLiteral("\nThe record is enciphered."));
        return false;
    }
    object.ClearObjectHeader();
    if (!read(entry.Pos, &object.Header(), sizeof(TZelkObjectHeader))
        || (enciphered && !Crypter->Crypt(entry.Pos, &object.Header(), sizeof(TZelkObjectHeader)))) {
        if (!shared)
            InternalErrorMessage(QStringLiteral("Index.GetObject 1 ") + Number(l), QStringLiteral("\nRecord outside the file."));
        return false;
    }
    // Repair of a short record: keep the coordinates that fit. What lies past
    // the end of the file does not fit either, and no record is larger than the
    // format allows.
    const uint64_t room = std::min<uint64_t>(entry.Len, uint64_t(fileSize) - entry.Pos);
    // Added up in 64 bits, so that huge counts in a damaged header cannot wrap to a small sum. A
    // record of 96 bytes has room for (96 - 56) / 8 = 5 items; if the header claims 9 coordinates,
    // 5 are kept and the strings are given up, because they lie behind the coordinates.
    const uint64_t counted = uint64_t(object.nItem) + object.nText + object.nObjectString + object.nDatabaseString;
    if (room < 56 + 8 * counted || counted > MaxObjectItems) {
        const uint64_t fits = room > 56 ? (room - 56) / 8 : 0;
        object.nItem = uint32_t(std::min<uint64_t>({fits, object.nItem, MaxObjectItems}));
        object.nText = 0;
        object.nObjectString = 0;
        object.nDatabaseString = 0;
    }
    object.CheckSize();
    object.Poly.back() = TPoint();
    const uint32_t used = object.GetUsedPolyLength();
    // A record without coordinates is no failure: the object comes back with a cleared header, and
    // nothing further is read.
    if (object.nItem == 0) {
        object.ClearObjectHeader();
        return true;
    }
    // The items follow the 56 bytes of the header, 8 bytes each. The cipher is given the file
    // position, which lets a record enciphered in one piece be deciphered in two.
    if (!read(entry.Pos + 56, object.Poly.data(), 8 * used)
        || (enciphered && !Crypter->Crypt(entry.Pos + 56, object.Poly.data(), 8 * used))) {
        if (!shared)
            InternalErrorMessage(QStringLiteral("Index.GetObject 3 ") + Number(l));
        return false;
    }
    return true;
}

void FinishObjectRecord(const TObjectIndex& entry, TZelkObjectHeader& record, TPoint* items)
{
    // A single colour in the entry overrides the one in the record; -1 leaves the record's own, as
    // for symbols of several colours.
    if (entry.Color >= 0)
        record.Col = entry.Color;
    if (record.nItem > 0) {
        // The first point cannot begin a hole, as there is no outline before it. A curve needs two
        // more points after its first control point, so neither of the last two points can start
        // one.
        items[0].y &= ~HoleFlag;
        items[record.nItem - 1].x &= ~Bez1Flag;
        if (record.nItem >= 2)
            items[record.nItem - 2].x &= ~Bez1Flag;
    }
}

namespace {

// What every read of an object does after its record: the index colour, the
// flags no stored object keeps, the strings and the marking.
void FinishReadObject(const TObjectIndex& entry, const TObjectIndexBlock* block, uint32_t l, TZelkObject& object)
{
    FinishObjectRecord(entry, object, object.Poly.data());
    object.PolyToAllStrings();
    object.SetMarked(EditSys::MarkingState && block && block->Selected.test((l - 1) % 256));
}

void ClearReadObject(TZelkObject& object)
{
    // No record to read: an object without coordinates.
    object.ClearObjectHeader();
    object.Text.clear();
    object.ObjectString.clear();
    object.DatabaseString.clear();
}

}

// Reads object l and leaves its entry in MainObjectIndex, where callers find status, position and
// length. False covers both an entry that does not qualify and a record that cannot be read.
bool TKmd::GetObject(uint32_t l, TZelkObject& object, bool checkDeletedForUndo)
{
    if (!GetObjectIndex(l, checkDeletedForUndo))
        return false;
    const TObjectIndex entry = MainObjectIndex;
    // An entry without a record counts as read and gives an object with no coordinates and no
    // strings.
    if (entry.Pos == 0) {
        ClearReadObject(object);
        return true;
    }
    if (!ReadObjectRecord(l, entry, object))
        return false;
    FinishReadObject(entry, Block((l - 1) / 256), l, object);
    return true;
}

// GetObject without the shared state: the entry comes straight from the table, and MainObjectIndex
// stays untouched. Objects deleted for undo are refused, as is a number out of range, without a
// message.
bool TKmd::GetObjectShared(uint32_t l, TZelkObject& object) const
{
    if (l == 0 || l > nIndex)
        return false;
    auto& self = const_cast<TKmd&>(*this);
    const TObjectIndexBlock* block = self.Block((l - 1) / 256);
    if (!block)
        return false;
    const TObjectIndex entry = block->TableObjectIndex[(l - 1) % 256];
    if (entry.Len == 0 || (entry.Status != isNormal && entry.Status != isHidden))
        return false;
    if (entry.Pos == 0) {
        ClearReadObject(object);
        return true;
    }
    if (!self.ReadObjectRecord(l, entry, object, true))
        return false;
    FinishReadObject(entry, block, l, object);
    return true;
}

bool TKmd::GetLMainObject(uint32_t l) { return GetObject(l, LMain, false); }

// Reads into a local object and puts MainObjectIndex back, so it can be called in the middle of
// work on LMain.
QString TKmd::GetObjectString(uint32_t l)
{
    if (l == 0 || l > nIndex)
        return QString();
    const TMainObjectIndex keep = MainObjectIndex;
    TZelkObject object;
    const bool ok = GetObject(l, object, false);
    MainObjectIndex = keep;
    return ok ? object.ObjectString : QString();
}

// The strings must be packed already. EncryptedMode is set in MainObjectIndex here, so the entry
// has to be saved after the record, or it would not tell how the record is to be read.
bool TKmd::WriteObjectRecord(uint32_t pos, TZelkObject& object, bool IsUpdateModificationDate)
{
    if (IsUpdateModificationDate)
        object.SetDateWhenSavingObject();
    const uint32_t items = object.GetUsedPolyLength();
    const bool encode = Crypter->IsEncoded;
    MainObjectIndex.EncryptedMode = encode ? 1 : 0;
    // One write of header and items together, through a buffer kept from
    // one save to the next.
    thread_local std::vector<char> record;
    record.resize(56 + size_t(items) * 8);
    std::memcpy(record.data(), &object.Header(), 56);
    std::memcpy(record.data() + 56, object.Poly.data(), size_t(items) * 8);
    // The copy in the buffer is enciphered, and the object in memory stays readable.
    if (encode && !Crypter->Crypt(pos, record.data(), uint32_t(record.size())))
        return false;
    return WorkFile.WriteAt(pos, record.data(), uint32_t(record.size()));
}

// Writes LMain over object l, which must exist. The old position and length are reused where the
// new record fits; group and number stay as they were in the entry.
bool TKmd::SaveObject(uint32_t l, bool IsDbUpdateSpecialFields, bool IsUpdateModificationDate)
{
    if (!LMain.AllStringsToPoly()) {
        DropPacking(LMain);
        return false;   // a string too long for the record: nothing is written
    }
    TUnpackAtExit unpack{LMain};
    if (l == 0 || l > nIndex) {
        InternalErrorMessage(QStringLiteral("SaveObject(Invalid n:;)."), Number(l));
        return false;
    }
    const uint32_t items = LMain.GetUsedPolyLength();
    if (LMain.nItem == 0 || items > MaxObjectItems) {
        InternalErrorMessage(QStringLiteral("SaveObject(;). nItem: "), Number(LMain.nItem));
        return false;
    }
    GetObjectIndex(l, false);
    uint32_t pos = MainObjectIndex.Pos;
    uint32_t len = MainObjectIndex.Len;
    BuildObjectIndex(LMain);
    // In course setting the status is left as it is, unless the object comes from a previewed
    // course; elsewhere saving makes a hidden object normal.
    if (!KmdFeatures::IsCourseSetting(*this)
        || KmdParts::IsObjectFromPreviewCourse(*this, LMain.ObjectString, MainObjectIndex.ViewType))
        MainObjectIndex.Status = isNormal;
    if (pos <= TFileHeader::Size()) {
        InternalErrorMessage(QStringLiteral("SaveObject(Pos:;)."), Number(pos));
        return false;
    }
    // Counted anew, because BuildObjectIndex packs the text once more. A record that has become
    // shorter keeps its old Len, so that it can grow back in place: with Len 120 and a need of 96,
    // nothing moves.
    const uint32_t need = 56 + 8 * LMain.GetUsedPolyLength();
    if (len < need) {
        // A record that grows moves to the end, unless it is the last one and
        // can simply grow where it stands.
        if (uint64_t(pos) + len < WorkFile.Size())
            pos = WorkFile.Size();
        len = need;
    }
    MainObjectIndex.Pos = pos;
    MainObjectIndex.Len = len;
    bool ok = false;
    // The work file counts the failures it has reported itself; comparing the count afterwards
    // avoids a second message for the same failure.
    const uint32_t reported = WorkFile.ReportedWriteFailures();
    try {
        // The record goes first, so that the entry is not stored for a record that could not be
        // written.
        ok = WriteObjectRecord(pos, LMain, IsUpdateModificationDate) && SaveObjectIndex(l);
        if (ok) {
            if (IsDbUpdateSpecialFields)
                KmdParts::UpdateDatabaseFields(*this, LMain.DatabaseString, false);
            if (UndoMain.nItem > 0)
                Undo::StoreUndo(Undo::ukChanged, l, 0, 0);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok && WorkFile.ReportedWriteFailures() == reported)
        InternalErrorMessage(QStringLiteral("Index.SaveObject ") + Number(l));
    MainObjectIndex.Index = l;
    ObjectInformationUpdateObject(l);
    FileChanged = true;
    return ok;
}

// Adds an empty block at the end of the file. nIndex must have been raised already: 257 gives
// block 1. BlockFilePos points at the first entry, past the 4 bytes of the link to the next block,
// hence the - 4 where that link is written.
bool TKmd::AppendObjectIndexBlock()
{
    const uint32_t b = (nIndex - 1) / 256;
    const uint32_t pos = WorkFile.Size();
    auto block = std::make_unique<TObjectIndexBlock>();
    block->BlockFilePos = pos + 4;
    if (!WorkFile.WriteAt(pos, static_cast<TObjectIndexBlockFile*>(block.get()), sizeof(TObjectIndexBlockFile)))
        return false;
    // The new block is in the file before anything points to it: the file header for the first
    // block, the link in the previous block for a later one. If the block cannot be written, the
    // chain stays as it was.
    if (b == 0) {
        FileHeader.ObjectIndexBlockPosition = pos;
        if (!FileHeader.Write(WorkFile))
            return false;
    } else {
        TObjectIndexBlock* previous = Block(b - 1);
        previous->pNextIndexBlock = pos;
        if (!WorkFile.WriteAt(previous->BlockFilePos - 4, &previous->pNextIndexBlock, 4))
            return false;
    }
    ObjectIndexBlockList[b] = std::move(block);
    return true;
}

// Appends LMain as a new object, whose number is then in MainObjectIndex.Index. The group starts
// at 0; a caller that wants one sets it and saves the entry again.
bool TKmd::AppendObject(uint8_t ViewType, int16_t ImpLayer, uint8_t Status, bool optimizeCS,
                        bool IsUpdateModificationDate)
{
    try {
        if (!LMain.AllStringsToPoly()) {
            DropPacking(LMain);
            return false;   // a string too long for the record: nothing is written
        }
        TUnpackAtExit unpack{LMain};
        const uint32_t items = LMain.GetUsedPolyLength();
        if (items < 1 || items > MaxObjectItems) {
            InternalErrorMessage(QStringLiteral("Index.AppendObject()."), QStringLiteral("GetUsedPolyLength: ") + Number(items)
                                                                               + QStringLiteral(", nText: ") + Number(LMain.nText));
            return false;
        }
        MainObjectIndex.Group = 0;
        MainObjectIndex.Status = Status;
        MainObjectIndex.ViewType = ViewType >= 251 ? 0 : ViewType;
        MainObjectIndex.ImpLayer = ImpLayer;
        MainObjectIndex.EncryptedMode = 0;
        BuildObjectIndex(LMain);
        MainObjectIndex.Len = 56 + 8 * LMain.GetUsedPolyLength();
        uint32_t l = 0;
        bool fresh = false;

        // A document in course setting may take over a deleted entry, number and place in the file
        // included. The length must match exactly, since the record is written over the old one.
        if (optimizeCS && KmdFeatures::IsCourseSetting(*this)) {
            for (uint32_t k = 1; k <= nIndex && l == 0; ++k) {
                const TObjectIndex* e = Entry(k);
                if (e && e->Status == isDeleted && e->Len == MainObjectIndex.Len && e->Pos != 0) {
                    MainObjectIndex.Pos = e->Pos;
                    l = k;
                }
            }
        }
        if (l == 0) {
            if (nIndex >= MaxObjectIndexEntries) {
                ErrorMessage(s_MaxObjects, QString(), HelpMaxObjects);
                return false;
            }
            if (WorkFile.Size() < MinimumWorkFileSize) {
                InternalErrorMessage(QStringLiteral("Index.AppendObject()(Invalid temporary file).\r\nFile position: ")
                                     + Number(WorkFile.Size()));
                return false;
            }
            ++nIndex;
            const uint32_t reported = WorkFile.ReportedWriteFailures();
            // Objects 1, 257, 513 and so on need a new block. It goes to the end of the file, so
            // the position of the record can be taken only after it.
            if ((nIndex - 1) % 256 == 0 && !AppendObjectIndexBlock()) {
                --nIndex;
                if (WorkFile.ReportedWriteFailures() == reported)
                    InternalErrorMessage(QStringLiteral("Index.AppendObject()"), WorkFile.FileName());
                return false;
            }
            MainObjectIndex.Pos = WorkFile.Size();
            l = nIndex;
            fresh = true;
        }
        MainObjectIndex.Index = l;
        const uint32_t reported = WorkFile.ReportedWriteFailures();
        if (!WriteObjectRecord(MainObjectIndex.Pos, LMain, IsUpdateModificationDate) || !SaveObjectIndex(l)) {
            // The map counts no object that was not stored; a full disk has
            // been named with its reason already.
            if (fresh)
                --nIndex;
            if (WorkFile.ReportedWriteFailures() == reported)
                InternalErrorMessage(QStringLiteral("Index.AppendObject()"), WorkFile.FileName());
            return false;
        }
        FileChanged = true;
        // Recorded once record and entry are stored, so that no undo step exists for an object
        // that was refused.
        Undo::StoreUndo(Undo::ukAppended, l, 0, 0);
        KmdParts::UpdateDatabaseFields(*this, LMain.DatabaseString, true);
        // The layout and the thematic map list their own objects.
        KmdParts::ObjectAppended(*this, l, LMain.Sym);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// Pending bytes go out once this many are held: a megabyte, whose storage
// the work file keeps from one held run to the next (a larger run took fresh
// memory at every write-out).
constexpr size_t AppendRunBytes = 1u << 20;

// What every append checks first: the index has room for one more entry and
// the work file ends past its header.
bool RoomForAnotherObject(const TKmd& k, uint32_t tail)
{
    if (k.nIndex >= MaxObjectIndexEntries) {
        ErrorMessage(s_MaxObjects, QString(), HelpMaxObjects);
        return false;
    }
    if (tail < MinimumWorkFileSize) {
        InternalErrorMessage(QStringLiteral("Index.AppendObject()(Invalid temporary file).\r\nFile position: ")
                             + Number(tail));
        return false;
    }
    return true;
}

}

// Opens a batch that lasts as long as the run. Pending bytes belong at Start, the end of the file
// at this moment, so nothing else may append to the work file in between without a Flush before it
// and a fresh Start after it.
TKmd::TAppendRun::TAppendRun(TKmd& kmd) : Kmd(kmd)
{
    Kmd.BeginObjectBatch();
    Start = Kmd.WorkFile.Size();
    // Each entry looks up its symbol: the answers are kept for the run.
    if (Kmd.Symbols) {
        Lookups = std::make_unique<TSymbolLookups>(*Kmd.Symbols);
        OuterLookups = std::exchange(Kmd.SymInfoLookups, Lookups.get());
    }
}

TKmd::TAppendRun::~TAppendRun()
{
    // The bytes go out while the batch is still open; the former symbol lookups come back, so a
    // run inside another leaves the outer one's in use.
    Flush();
    if (Lookups)
        Kmd.SymInfoLookups = OuterLookups;
    Kmd.EndObjectBatch();
}

// With nothing pending this succeeds and just reads the end of the file again, from which later
// record positions are counted.
bool TKmd::TAppendRun::Flush()
{
    const bool ok = Used == 0 || Kmd.WorkFile.WriteAt(Start, Bytes.get(), uint32_t(Used));
    Used = 0;
    Start = Kmd.WorkFile.Size();
    return ok;
}

// Hands out count bytes at the end of the pending run, not yet filled. The pointer holds until the
// next Extend, which may move the buffer.
char* TKmd::TAppendRun::Extend(size_t count)
{
    if (Used + count > Capacity) {
        // The first buffer has 65536 bytes more than a run needs for its write-out, so an ordinary
        // last record does not force a larger one; after that the size at least doubles.
        const size_t capacity = std::max(Used + count, std::max<size_t>(2 * Capacity, AppendRunBytes + 65536));
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (Used > 0)
            std::memcpy(bytes.get(), Bytes.get(), Used);
        Bytes = std::move(bytes);
        Capacity = capacity;
    }
    char* at = Bytes.get() + Used;
    Used += count;
    return at;
}

// Bytes at a file position, wherever they are at the moment. With Start 5000 and 300 bytes
// pending, 40 bytes for position 5100 go to offset 100 of the buffer; a position before Start goes
// to the file.
bool TKmd::TAppendRun::Write(uint32_t pos, const void* data, uint32_t count)
{
    if (Used > 0 && pos >= Start && uint64_t(pos) + count <= Tail()) {
        std::memcpy(Bytes.get() + (pos - Start), data, count);
        return true;
    }
    return Kmd.WorkFile.WriteAt(pos, data, count);
}

// AppendObjectIndexBlock into the pending bytes.
bool TKmd::TAppendRun::AppendBlock()
{
    TKmd& k = Kmd;
    const uint32_t b = (k.nIndex - 1) / 256;
    const uint32_t pos = Tail();
    // File positions are 32-bit, so a block that would end past that range is refused before
    // anything changes.
    if (uint64_t(pos) + sizeof(TObjectIndexBlockFile) > 0xFFFFFFFFull)
        return false;
    auto block = std::make_unique<TObjectIndexBlock>();
    block->BlockFilePos = pos + 4;
    // Just the part of the block that belongs in the file is copied; the members kept in memory
    // for extents and selection stay out of it.
    std::memcpy(Extend(sizeof(TObjectIndexBlockFile)), static_cast<TObjectIndexBlockFile*>(block.get()),
                sizeof(TObjectIndexBlockFile));
    if (b == 0) {
        // The header goes out now, the block with the run: flushed first, so
        // that no header ever points past the file.
        if (!Flush())
            return false;
        k.FileHeader.ObjectIndexBlockPosition = pos;
        if (!k.FileHeader.Write(k.WorkFile))
            return false;
    } else {
        TObjectIndexBlock* previous = k.Block(b - 1);
        previous->pNextIndexBlock = pos;
        // The previous block may be in the file already or still pending; Write finds out which.
        if (!Write(previous->BlockFilePos - 4, &previous->pNextIndexBlock, 4))
            return false;
    }
    k.ObjectIndexBlockList[b] = std::move(block);
    return true;
}

// SaveObjectIndex with the entry written among the pending bytes.
bool TKmd::TAppendRun::SaveEntry(uint32_t l)
{
    TKmd& k = Kmd;
    if (KmdFeatures::IsCoursePreview(k) && MainObjectIndex.ViewType == vtCsPreviewUnmodified)
        MainObjectIndex.ViewType = vtCsPreview;
    if (k.Symbols->SymEditor)
        MainObjectIndex.ViewType = vtTemporary;
    if (MainObjectIndex.Sym > 0)
        MainObjectIndex.ImpLayer = 0;
    if (!k.UpdateObjectIndexTable(l))
        return false;
    if (ObjectEntryChangedHook) {
        // Whoever listens may read the object.
        if (!Flush())
            return false;
        ObjectEntryChangedHook(k, l);
    }
    TObjectIndex copy = MainObjectIndex;
    copy.Status = copy.StatusInFile();
    return Write(k.Block((l - 1) / 256)->BlockFilePos + 40 * ((l - 1) % 256), &copy, sizeof copy);
}

// Appends the object with its group in one go. After a refusal for its size or its strings the run
// can carry on with the next object.
bool TKmd::TAppendRun::Append(TZelkObject& object, int16_t impLayer, int16_t group)
{
    TKmd& k = Kmd;
    // These objects need steps that the fast path leaves out: reuse of deleted entries in course
    // setting, and the lists of the layout and the thematic map. They go through AppendObject,
    // which overwrites LMain.
    if (KmdFeatures::IsCourseSetting(k) || object.Sym == symLayoutObject || object.Sym == symThematicObject) {
        // AppendObject writes at the end of the file, where the pending bytes belong, so those
        // must be out first.
        if (!Flush())
            return false;
        LMain.CopyFrom(object);
        if (!k.AppendObject(0, impLayer, isNormal, true, true))
            return false;
        const uint32_t l = MainObjectIndex.Index;
        // AppendObject has set the group to 0, so it takes a second save of the entry to bring it
        // in.
        if (group > 0 && k.GetObjectIndex(l, false)) {
            MainObjectIndex.Group = group;
            k.SaveObjectIndex(l);
        }
        // The file has grown behind the run's back; a stale Start would put the next record over
        // this one.
        Start = k.WorkFile.Size();
        return true;
    }
    try {
        if (!object.AllStringsToPoly()) {
            DropPacking(object);
            return false;
        }
        TUnpackAtExit unpack{object};
        const uint32_t items = object.GetUsedPolyLength();
        if (items < 1 || items > MaxObjectItems) {
            InternalErrorMessage(QStringLiteral("Index.AppendObject()."), QStringLiteral("GetUsedPolyLength: ") + Number(items)
                                                                               + QStringLiteral(", nText: ") + Number(object.nText));
            return false;
        }
        MainObjectIndex.Group = group;
        MainObjectIndex.Status = isNormal;
        MainObjectIndex.ViewType = 0;
        MainObjectIndex.ImpLayer = impLayer;
        MainObjectIndex.EncryptedMode = 0;
        k.BuildObjectIndex(object);
        MainObjectIndex.Len = 56 + 8 * object.GetUsedPolyLength();
        if (!RoomForAnotherObject(k, Tail()))
            return false;
        ++k.nIndex;
        if ((k.nIndex - 1) % 256 == 0 && !AppendBlock()) {
            --k.nIndex;
            InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
            return false;
        }
        const uint32_t l = k.nIndex;
        // Taken after AppendBlock, which may have put a block in front of the record.
        const uint32_t pos = Tail();
        MainObjectIndex.Pos = pos;
        MainObjectIndex.Index = l;
        // WriteObjectRecord into the pending bytes. The clock is read once
        // for 256 objects: on some machines a reading costs more than the rest
        // of the record.
        if (Dated++ % 256 == 0)
            Now = NowAsFileDate();
        object.SetDateWhenSavingObject(Now);
        const uint32_t len = 56 + 8 * object.GetUsedPolyLength();
        const bool encode = k.Crypter->IsEncoded;
        MainObjectIndex.EncryptedMode = encode ? 1 : 0;
        bool ok = uint64_t(pos) + len <= 0xFFFFFFFFull;
        if (ok) {
            char* record = Extend(len);
            std::memcpy(record, &object.Header(), 56);
            std::memcpy(record + 56, object.Poly.data(), size_t(len - 56));
            // Enciphered for the position the bytes will have in the file, not for their place in
            // the buffer.
            ok = !encode || k.Crypter->Crypt(pos, record, len);
            if (!ok)
                Used -= len;   // as a refused write leaves the file
        }
        if (!ok) {
            InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
            return false;
        }
        return Commit(l, object.DatabaseString);
    } catch (const std::exception&) {
        return false;
    }
}

// The common end of both appends, called when the record is among the pending bytes and
// MainObjectIndex is complete. The write-out comes last, so a record and its entry are both in
// before the run is emptied.
bool TKmd::TAppendRun::Commit(uint32_t l, const QString& databaseString)
{
    TKmd& k = Kmd;
    if (!SaveEntry(l)) {
        InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
        return false;
    }
    k.FileChanged = true;
    Undo::StoreUndo(Undo::ukAppended, l, 0, 0);
    KmdParts::UpdateDatabaseFields(k, databaseString, true);
    if (Used >= AppendRunBytes && !Flush()) {
        InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
        return false;
    }
    return true;
}

// Appends a bare record without building an object from it. The strings are dropped: a record with
// 5 coordinates takes 56 + 8 * 5 = 96 bytes. The place callback moves the coordinates and says
// whether the object is wanted; if not, the result is true with outside set, and the index is as
// before.
bool TKmd::TAppendRun::AppendRecord(const TObjectIndex& from, const TZelkObjectHeader& header, const void* items,
                                     int16_t impLayer, int16_t group, TPlaceItems place, const void* context,
                                     bool& outside)
{
    TKmd& k = Kmd;
    outside = false;
    try {
        const uint32_t n = header.nItem;
        if (n < 1 || n > MaxObjectItems) {
            InternalErrorMessage(QStringLiteral("Index.AppendObject()."), QStringLiteral("GetUsedPolyLength: ") + Number(n)
                                                                               + QStringLiteral(", nText: 0"));
            return false;
        }
        if (!RoomForAnotherObject(k, Tail()))
            return false;
        const uint32_t len = 56 + 8 * n;
        // The object's first index block comes before its record: until the
        // block is there the items wait aside.
        const bool newBlock = k.nIndex % 256 == 0;
        TPoint* p = nullptr;
        if (newBlock) {
            Scratch.resize(len);
            p = reinterpret_cast<TPoint*>(Scratch.data() + 56);
        } else {
            if (uint64_t(Tail()) + len > 0xFFFFFFFFull) {
                InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
                return false;
            }
            // The coordinates are placed right in the pending bytes, which saves a copy; a refusal
            // just gives the bytes back.
            p = reinterpret_cast<TPoint*>(Extend(len) + 56);
        }
        std::memcpy(p, items, size_t(n) * 8);
        TZelkObjectHeader h = header;
        FinishObjectRecord(from, h, p);
        // Before the extent is worked out, which has to cover the coordinates after they were
        // moved.
        if (!place(context, h.Otp, p, n)) {
            if (!newBlock)
                Used -= len;
            outside = true;
            return true;
        }
        MainObjectIndex.Group = group;
        MainObjectIndex.Status = isNormal;
        MainObjectIndex.ViewType = 0;
        MainObjectIndex.ImpLayer = impLayer;
        const TBaseSym* sym = nullptr;
        const bool symFound = k.IndexColor(h, sym);
        k.IndexExtent(h, p, sym, symFound);
        MainObjectIndex.DbDatasetHash = 0;
        MainObjectIndex.DbKeyHash = 0;
        MainObjectIndex.Len = len;
        ++k.nIndex;
        char* record = nullptr;
        if (newBlock) {
            if (!AppendBlock()) {
                --k.nIndex;
                InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
                return false;
            }
            if (uint64_t(Tail()) + len > 0xFFFFFFFFull) {
                InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
                return false;
            }
            record = Extend(len);
            std::memcpy(record + 56, p, size_t(n) * 8);
        } else {
            // No Extend has run since p was taken, so the record still begins 56 bytes before it.
            record = reinterpret_cast<char*>(p) - 56;
        }
        const uint32_t l = k.nIndex;
        // Worked out from Start only now, because AppendBlock may have flushed the run and moved
        // Start.
        const uint32_t pos = Start + uint32_t(record - Bytes.get());
        MainObjectIndex.Pos = pos;
        MainObjectIndex.Index = l;
        if (Dated++ % 256 == 0)
            Now = NowAsFileDate();
        SetDatesWhenSaving(h, Now);
        // The strings were not copied; counts left standing would make a reader look for them
        // behind the coordinates.
        h.nText = h.nObjectString = h.nDatabaseString = 0;
        std::memcpy(record, &h, 56);
        const bool encode = k.Crypter->IsEncoded;
        MainObjectIndex.EncryptedMode = encode ? 1 : 0;
        if (encode && !k.Crypter->Crypt(pos, record, len)) {
            Used -= len;
            InternalErrorMessage(QStringLiteral("Index.AppendObject()"), k.WorkFile.FileName());
            return false;
        }
        return Commit(l, QString());
    } catch (const std::exception&) {
        return false;
    }
}

void TKmd::DeleteObject(uint32_t l)
{
    try {
        if (!GetObjectIndex(l, false) && MainObjectIndex.Index != l)
            return;
        if (KmdFeatures::IsCourseSetting(*this)) {
            // A course object that courses still use stays, and so does its group.
            if (KmdParts::DeleteCourseObjectHook && !KmdParts::DeleteCourseObjectHook(*this, l))
                return;
        } else {
            // The undo step is stored while the entry still has its old status, and the entry is
            // then loaded again, so that what is changed and saved is surely object l.
            Undo::StoreUndo(Undo::ukDeleted, l, 0, 0);
            GetObjectIndex(l, true);
            // Record and entry stay where they are; RestoreObject has only to set the status back.
            MainObjectIndex.Status = isDeletedForUndo;
            SaveObjectIndex(l);
        }
        GetObjectIndex(l, true);
        // Deleting one member dissolves the whole group, other members included. DeleteGroupById
        // works through MainObjectIndex, hence the copy, whose Sym is needed below.
        if (MainObjectIndex.Group > 0) {
            const TMainObjectIndex deleted = MainObjectIndex;
            DeleteGroupById(*this, deleted.Group);
            MainObjectIndex = deleted;
        }
        // The layout (also while it is edited) and the thematic map drop it from their lists.
        KmdParts::ObjectDeleted(*this, l, MainObjectIndex.Sym);
        FileChanged = true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Index.DeleteObject ") + Number(l));
    }
}

// Turns the entry back to normal as it stands in the table, where DeleteObject left its position
// and length. The Index of MainObjectIndex is put back afterwards, although its other fields are
// now those of object l.
void TKmd::RestoreObject(uint32_t l)
{
    try {
        if (l > nIndex || l == 0) {
            InternalErrorMessage(QStringLiteral("Index.RestoreObject(l = ;)."), Number(l));
            return;
        }
        const uint32_t current = MainObjectIndex.Index;
        EntryOf(MainObjectIndex) = *Entry(l);
        MainObjectIndex.Status = isNormal;
        SaveObjectIndex(l);
        MainObjectIndex.Index = current;
        RestoreObjectPString(l);
        if (KmdFeatures::IsCourseSetting(*this) && KmdParts::RestoreCourseObjectHook)
            KmdParts::RestoreCourseObjectHook(*this, l);
        FileChanged = true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("Index.RestoreObject ") + Number(l));
    }
}

// The parameter string that deleting object l set aside (the layout's or the
// thematic map's entry for it) comes back with the object.
void TKmd::RestoreObjectPString(uint32_t l)
{
    constexpr int32_t layoutObjectsRecType = KmdLayout::LayoutObjectsRecType,
                      thematicObjectsRecType = KmdLayout::ThematicObjectsRecType;
    for (int32_t n = 0; n < NumberOfStringEntries(); ++n) {
        TStringIndex* e = StringEntry(n);
        // A string set aside has its type negated, with the object number kept in ObjIndex;
        // turning the sign back makes it valid again. The search ends at the first match.
        if (e->Pos == 0 || e->RecType >= 0 || e->ObjIndex != l)
            continue;
        e->RecType = -e->RecType;
        WriteStringIndexBlock(*StIndexList[size_t(n / StringsPerIndexBlock)]);
        QString s;
        ReadStringRecord(*e, n, s, QStringLiteral("Index.RestoreObject"));
        if (e->RecType == layoutObjectsRecType || e->RecType == thematicObjectsRecType)
            KmdParts::ObjectStringRestored(*this, l, e->RecType, n, s);
        FileChanged = true;
        return;
    }
}

// Works out the extents again for objects whose symbol number lies in the given range, both ends
// included. LMain and MainObjectIndex are overwritten.
void TKmd::UpdateSymInfo(int32_t fromSym, int32_t toSym)
{
    // Most extents come out as they were: only a changed one is written, and
    // a block's extent is measured once after the last change in it.
    TObjectIndexBlock* changed = nullptr;
    TWorkFile::TBatch batch(WorkFile);
    for (uint32_t l = 1; l <= nIndex; ++l) {
        const TObjectIndex* e = Entry(l);
        if (!e || e->Sym < fromSym || e->Sym > toSym)
            continue;
        // Objects deleted for undo are measured too, so that they have the right extent if they
        // are restored.
        if (!GetObject(l, LMain, true))
            continue;
        BuildObjectIndex(LMain);
        TObjectIndex* target = Entry(l);
        TObjectIndexBlock* block = Block((l - 1) / 256);
        // Numbers ascend, so once another block begins the former one gets no more changes and can
        // be measured.
        if (changed && changed != block) {
            UpdateObjectIndexBlock(*changed);
            changed = nullptr;
        }
        const LRect& rc = MainObjectIndex.rc;
        if (rc.x1 != target->rc.x1 || rc.y1 != target->rc.y1 || rc.x2 != target->rc.x2 || rc.y2 != target->rc.y2) {
            target->rc = rc;
            // The extent is the first part of an entry, so these bytes can be written alone at the
            // position of the entry.
            WorkFile.WriteAt(block->BlockFilePos + 40 * ((l - 1) % 256), &target->rc, sizeof(LRect));
            changed = block;
        }
        if (LMain.nText > 0)
            WorkFile.WriteAt(target->Pos + 56, LMain.Poly.data(), 8 * LMain.nItem);
        LMain.PolyToAllStrings();
    }
    if (changed)
        UpdateObjectIndexBlock(*changed);
    if (nIndex > 0)
        FileChanged = true;
}

// Must run before the change, while MainObjectIndex and LMain still hold the old state. For one
// object both are copied, and SaveObject uses them for its undo step; for a selection the extent
// is kept and the undo system records the objects.
void PrepareObjectChange(uint32_t l, uint32_t count)
{
    Undo::StoreUndo(Undo::ukPrepared, l, 0, 0);
    if (count < 2) {
        OldMainObjectIndex = MainObjectIndex;
        UndoMain.CopyFrom(LMain);
    } else {
        OldMainObjectIndex.rc = SelectionExtent;
        Undo::StoreUndo(Undo::ukSelectionPrepared, l, 0, 0);
    }
    ObjectChangePrepared = true;
}

// Opens the undo record for a selection with its full size known in advance; the objects
// themselves are not stored here.
void PrepareSelectionChangeAsRead(const std::vector<uint32_t>& selected)
{
    Undo::StoreUndo(Undo::ukPrepared, 0, 0, 0);
    OldMainObjectIndex.rc = SelectionExtent;
    // Each live object's record: its number, its entry and its bytes.
    uint64_t bytes = 4;
    if (TKmd* kmd = CurrentKmd)
        for (const uint32_t l : selected)
            if (const TObjectIndex* e = l >= 1 && l <= kmd->nIndex ? kmd->Entry(l) : nullptr; e && e->IsLive())
                bytes += 4 + 40 + uint64_t(e->Len);
    Undo::StoreUndoSaveMultiBegin(SelectionExtent, bytes);
    ObjectChangePrepared = true;
}

// ---- hiding and restoring for the course preview and the symbol editor

void HideAllObjects()
{
    if (!CurrentKmd)
        return;
    // The status is set in the table alone, without SaveObjectIndex, so neither the file nor the
    // block extents change. Deleted entries are left as they are and do not come back with the
    // hidden ones.
    ObjectIndexWalk::ForEachEntry(*CurrentKmd, [](uint32_t, uint32_t, TObjectIndex& e) {
        if (e.Len != 0 && e.Status == isNormal)
            e.Status = isHidden;
    });
}

void SetObjectStatusByCheckingRouteVisibility(uint32_t block, uint32_t place)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // The reverse of the block arithmetic: block 1, place 43 is object 300.
    const uint32_t l = block * 256 + place + 1;
    TObjectIndex* e = kmd->Entry(l);
    if (!e)
        return;
    if (KmdFeatures::IsCourseSetting(*kmd)) {
        // In course setting the object has to be read for its object string, which overwrites
        // LMain and MainObjectIndex. If that fails, the object keeps its status.
        if (!kmd->GetObject(l, LMain, true)) {
            InternalErrorMessage(QStringLiteral("Index.SetObjectStatusByCheckingRouteVisibility ") + QString::number(l));
            return;
        }
        // A route stays hidden unless its object string says it is shown.
        if (LMain.IsCsRoute() && GetIntField(LMain.ObjectString, QLatin1Char('s'), 0) != 1)
            return;
    }
    e->Status = isNormal;
}

void RestoreFromCoursePreview()
{
    if (!CurrentKmd)
        return;
    ObjectIndexWalk::ForEachEntry(*CurrentKmd, [](uint32_t b, uint32_t p, TObjectIndex& e) {
        // What the preview showed goes and what it had hidden returns. Both happen in one pass:
        // the else keeps an object that has just been hidden from being shown again.
        if (e.Status == isNormal) {
            if (e.ViewType == vtCsPreview || e.ViewType == vtCsPreviewUnmodified)
                e.Status = isHidden;
            else if (e.ViewType == vtTemporary)
                e.Status = isDeleted;
        } else if (e.Status == isHidden) {
            if (e.ViewType == vtNormal)
                SetObjectStatusByCheckingRouteVisibility(b, p);
            else if (e.ViewType == 1)
                e.Status = isNormal;
        }
    });
    CurrentKmd->Symbols->ReloadAllSymbols();
}

void RestoreFromSymbolEditor()
{
    if (!CurrentKmd)
        return;
    // Temporary objects come first, whatever their status, because SaveObjectIndex gives that view
    // type to whatever is saved in the symbol editor. Among the others, hidden ones alone are
    // touched.
    ObjectIndexWalk::ForEachEntry(*CurrentKmd, [](uint32_t b, uint32_t p, TObjectIndex& e) {
        if (e.ViewType == vtTemporary)
            e.Status = isDeleted;
        else if (e.Status == isHidden && e.ViewType == vtNormal)
            SetObjectStatusByCheckingRouteVisibility(b, p);
        else if (e.Status == isHidden && e.ViewType == 1)
            e.Status = isNormal;
    });
}
