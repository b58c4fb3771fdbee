// Optimize.cpp — Map > Optimize/Repair on the current document.
#include "document/Optimize.h"

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <QFile>
#include <QSet>
#include <QStringList>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdCourse.h"
#include "document/KmdElevation.h"
#include "document/KmdFeatures.h"
#include "document/KmdLayout.h"
#include "document/KmdSketch.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Optimize {

namespace {

// Rewrites the current map's work file without its dead records and puts the result in place of
// the old one. Command creates a temporary file, lets WriteNewFile fill it through
// MapSubsetWriter, swaps it in with ReplaceWith and then loads the document again. Objects pass
// one at a time through the globals MainObjectIndex and LMain, which CopyObject checks and repairs
// before saving, while TRun gathers the layers and groups still in use. Strings and symbols are
// cleaned in memory, not in the work file, so Reload must follow once WriteNewFile has begun,
// whether or not the replacement worked. Counts collect in the shared Result.
constexpr int32_t ImpLayerRecType = 13;
constexpr int32_t GroupRecType = 23;
constexpr int32_t LayoutObjectRecType = 27;
constexpr int32_t ThematicObjectRecType = 34;
// Equals 56 + 8 × 4,000,000: the 56 bytes in front of the items plus four million items of 8
// bytes.
constexpr uint32_t MaxObjectLen = 32000056;
constexpr int MaxOptTempNumbers = 10000;

// One shared set of counts: Command resets it at the start of a run, and LastResult hands out a
// reference to it, so a caller that wants to keep the numbers past the next run must copy them.
TOptimizeResult Result;

// Reports of a silent run go to the log: a bulk command that compacts its
// map must not stop at a box.
void Report(bool silent, const QString& where, const QString& detail = QString())
{
    if (silent)
        SilentErrorMessage(where, detail, 0);
    else
        InternalErrorMessage(where, detail);
}

// Record types whose ObjIndex really names an object; 27 and 34 are the layout and thematic types
// above. CleanUpStrings zeroes ObjIndex on entries of other types, so a new type that refers to
// objects must be added here or it loses its link.
bool RefersToObject(int32_t t) { return t == 1 || t == 5 || t == 7 || t == 27 || t == 34; }

// Keeps the first field and, of the coded fields, the first of each code;
// later repeats and empty values go.
QString CleanCourseObjectString(const QString& s)
{
    // Splitting an empty string still yields one empty field, so front() below is valid for any
    // input.
    const QStringList fields = s.split(QLatin1Char('\t'));
    QString result = fields.front();
    QSet<QChar> seen;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& field = fields[i];
        if (field.isEmpty() || seen.contains(field.front()))
            continue;
        // The code is marked as seen before the length test, so a code without a value also uses
        // up its turn. With tabs shown as |, "31|a5|b|a6|b7" becomes "31|a5": b is dropped as
        // empty, and b7 then counts as a repeat.
        seen.insert(field.front());
        if (field.size() > 1)
            result += QLatin1Char('\t') + field;
    }
    return result;
}

// CR LF line ends only; the number of changes made.
uint32_t NormalizeLineEnds(QString& text)
{
    // One leading line break is removed, and this is not counted as a change: CR LF "abc" becomes
    // "abc". With two leading breaks the third character is CR, and both stay. The size test keeps
    // text[2] within the string.
    if (text.size() > 2 && text.startsWith(QLatin1String("\r\n")) && text[2] != QLatin1Char('\r'))
        text.remove(0, 2);
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return 0;
    uint32_t changes = 0;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += c;
            // A CR at the very end or before another character gets its LF here: "a" CR "b"
            // becomes "a" CR LF "b" with one change. The length test comes first so that text[i +
            // 1] is not read past the end.
            if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')) {
                out += QLatin1Char('\n');
                ++changes;
            }
        } else if (c == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) {
            ++changes;
        } else {
            out += c;
        }
    }
    text = out;
    return changes;
}

// The string entries of the document that name an object, by object.
std::unordered_multimap<uint32_t, int32_t> StringsByObject(TKmd& kmd)
{
    // A multimap, since several strings may belong to one object. Entries already dropped (RecType
    // 0) and entries without an object (ObjIndex 0) stay out.
    std::unordered_multimap<uint32_t, int32_t> m;
    for (int32_t n = 0; n < kmd.NumberOfStringEntries(); ++n) {
        const TStringIndex* e = kmd.StringEntry(n);
        if (e->ObjIndex != 0 && e->RecType != 0)
            m.emplace(e->ObjIndex, n);
    }
    return m;
}

// Drops a record from the copy without touching the work file: only the
// entry in memory changes, and the document is loaded again afterwards.
void DropStringInMemory(TKmd& kmd, int32_t n)
{
    if (TStringIndex* e = kmd.StringEntry(n))
        e->RecType = 0;
}

// Removes the list records whose number n no written object used. CopyObject puts only numbers
// above 0 into the sets, so a record without n reads as 0 and goes too. With used = {3}, a list of
// n1 and n3 keeps n3.
void DropUnusedListRecords(TKmd& kmd, TNumStringList& list, const std::set<int32_t>& used)
{
    // Backwards, because Delete moves the later records down. The entry number has to be fetched
    // with GetNum before the record leaves the list.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (used.count(GetIntField(list.Strings(i), QLatin1Char('n'), 0)) != 0)
            continue;
        DropStringInMemory(kmd, list.GetNum(i));
        list.Delete(i);
    }
}

// Layout records of map objects and thematic records whose object is gone.
void CleanUpStrings(TKmd& kmd)
{
    if (TNumStringList* layout = KmdLayout::ObjectList(kmd))
        for (int i = layout->Count() - 1; i >= 0; --i) {
            // Records whose field r is not "0" do not stand for map objects and are left alone.
            if (GetStrField(layout->Strings(i), QLatin1Char('r')) != QLatin1String("0"))
                continue;
            const int32_t n = layout->GetNum(i);
            // The lookup has to come first in the condition: it sets MainObjectIndex to the object
            // found, and Sym is read from there. An object that exists but no longer has the
            // layout symbol does not save its record.
            if (kmd.GetObjectIndexFromParStringIndex(n) && MainObjectIndex.Sym == symLayoutObject)
                continue;
            DropStringInMemory(kmd, n);
            layout->Delete(i);
        }
    if (TNumStringList* thematic = KmdLayout::ThematicObjectList(kmd))
        for (int i = thematic->Count() - 1; i >= 0; --i) {
            const int32_t n = thematic->GetNum(i);
            if (kmd.GetObjectIndexFromParStringIndex(n))
                continue;
            DropStringInMemory(kmd, n);
            thematic->Delete(i);
        }
    // Clears object numbers on types that do not refer to objects. StringsByObject runs later and
    // goes by ObjIndex, so a leftover number would get such a string dropped along with an
    // unrelated deleted object.
    for (int32_t n = 0; n < kmd.NumberOfStringEntries(); ++n) {
        TStringIndex* e = kmd.StringEntry(n);
        if (e->ObjIndex != 0 && !RefersToObject(e->RecType))
            e->ObjIndex = 0;
    }
}

// The symbols' records as they go into the new file.
void CleanUpSymbols(TKmd& kmd, bool silent)
{
    // Group numbers the symbol tree still has. A tree line without field g adds 0, which does no
    // harm because 0 is skipped when the symbols' groups are filtered.
    std::unordered_set<int32_t> treeGroups;
    for (int i = 0; i < kmd.Symbols->SymTreeList.Count(); ++i)
        treeGroups.insert(GetIntField(kmd.Symbols->SymTreeList.Strings(i), QLatin1Char('g'), 0));
    const bool courseSetting = KmdFeatures::IsCourseSetting(kmd);
    TSymList& list = kmd.Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        TBaseSym* sm = list.GetSym(i);
        if (!sm)
            continue;
        // The surviving groups move to the front and the rest becomes 0: 5, 0, 9 with only 9 in
        // the tree gives 9, 0, 0. All 64 entries are copied back, so this length must match that
        // of SymbolTreeGroup.
        uint16_t kept[64] = {};
        int k = 0;
        for (uint16_t g : sm->SymbolTreeGroup)
            if (g != 0 && treeGroups.count(g) != 0)
                kept[k++] = g;
        std::copy(std::begin(kept), std::end(kept), std::begin(sm->SymbolTreeGroup));
        if (sm->Otp != stPointSym)
            continue;
        auto* ps = static_cast<TPointSym*>(sm);
        // DataSize counts units of 8 bytes that follow the first 800 bytes of the record. With
        // Size 960 and DataSize 30, 240 + 800 = 1040 does not fit, so DataSize becomes (960 - 800)
        // / 8 = 20. A Size below 800 gives 0 rather than a negative count wrapped into 16 bits.
        if (int64_t(ps->DataSize) * 8 + 800 > sm->Size) {
            ps->DataSize = uint16_t(std::max<int32_t>(0, (sm->Size - 800) / 8));
            Report(silent, QStringLiteral("Optimize.Command.PointSymbol: Invalid data size. Symbol truncated!"),
                   QLatin1Char('\n') + sm->GetNumberAndDescription());
        }
        // Reached by point symbols alone; other kinds left the loop body above.
        if (!courseSetting)
            sm->CsMode = 0;
    }
}

// The state of one run, created in Command. WriteNewFile fills Groups, Strings and OldSize before
// the object loop, and the loop fills the Used sets that DropUnusedListRecords needs afterwards.
struct TRun {
    TRun(TKmd& kmd, bool showDialog) : Kmd(kmd), ShowDialog(showDialog) {}
    TKmd& Kmd;
    bool ShowDialog;
    uint32_t OldSize = 0;
    std::set<int32_t> UsedLayers;
    std::set<int32_t> UsedGroups;
    std::unordered_set<int32_t> Groups;
    // Object numbers of the old file that the loop leaves out and counts as deleted.
    std::unordered_set<uint32_t> Skipped;
    std::unordered_multimap<uint32_t, int32_t> Strings;
};

// Reads object l into LMain straight from the work file, checks and repairs
// it and writes it into the new file. False when it is left out as damaged.
bool CopyObject(TRun& run, uint32_t l, bool& repaired)
{
    TKmd& kmd = run.Kmd;
    // A copy of the entry as the document has it. Group and ImpLayer are corrected below in the
    // global MainObjectIndex, while the checks against the record use this copy.
    const TObjectIndex entry = MainObjectIndex;
    // The sum is formed in 64 bits: Pos 4294967290 with Len 56 would wrap to 50 in 32 bits and
    // pass as lying inside the file.
    if (entry.Len < 56 || entry.Len > MaxObjectLen || entry.Pos < 1 || uint64_t(entry.Pos) + entry.Len > run.OldSize)
        return false;
    // A group number without a record in the group list is cleared, so the object is kept but
    // ungrouped.
    if (MainObjectIndex.Group > 0 && run.Groups.count(MainObjectIndex.Group) == 0)
        MainObjectIndex.Group = 0;
    if (MainObjectIndex.Group > 0)
        run.UsedGroups.insert(MainObjectIndex.Group);
    // An object with a real symbol gives up its import layer. Layers therefore count as used only
    // through unsymbolized (-1) and image objects, and a layer named by neither loses its record.
    if (MainObjectIndex.Sym > 0)
        MainObjectIndex.ImpLayer = 0;
    else if ((MainObjectIndex.Sym == -1 || MainObjectIndex.Sym == symImageObject) && MainObjectIndex.ImpLayer > 0)
        run.UsedLayers.insert(MainObjectIndex.ImpLayer);
    // The limit is on the items the record holds; a buffer rounded up in
    // steps must not refuse an object the format allows.
    const uint32_t items = (entry.Len - 56) / 8;
    if (items > MaxObjectItems) {
        Report(!run.ShowDialog, QStringLiteral("Optimize.Command.ObjectToBig.nItems (%1)").arg(items));
        return false;
    }
    TZelkObject& obj = LMain;
    obj.Init(0, 0, 0, 0);
    if (!kmd.WorkFile.ReadAt(entry.Pos, &obj.Header(), sizeof(TZelkObjectHeader)))
        return false;
    // The counts come from the record itself, so they are held against Len before the buffer is
    // sized or read. With nItem 5 and nText 2 the record needs 56 + 8 × 7 = 112 bytes. Passing
    // this test also bounds 8 * used by MaxObjectLen, so the narrowing in the read below loses
    // nothing.
    const uint64_t used = uint64_t(obj.nItem) + obj.nText + obj.nObjectString + obj.nDatabaseString;
    if (56 + 8 * used > entry.Len)
        return false;
    obj.CheckSize();
    if (used > 0 && !kmd.WorkFile.ReadAt(entry.Pos + 56, obj.Poly.data(), uint32_t(8 * used)))
        return false;
    obj.PolyToAllStrings();
    if (KmdFeatures::IsCourseSetting(kmd) && !obj.ObjectString.isEmpty()) {
        try {
            // If the cleaning throws, the assignment does not happen: the object goes on with its
            // string as read, and the problem is reported.
            obj.ObjectString = CleanCourseObjectString(obj.ObjectString);
        } catch (const std::exception& e) {
            Report(!run.ShowDialog, QStringLiteral("OptimizeDlg.Command.FixObjectString"),
                   QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        }
    }
    // A symbol that differs between entry and header means that the two do not describe the same
    // object.
    if (obj.Sym != entry.Sym || obj.Otp == 0 || obj.Otp > otRectangle || obj.nItem == 0)
        return false;
    // The smaller of the two counts keeps the loop inside the items read.
    const uint32_t coordinates = std::min(obj.GetNumberOfCoordinates(), obj.nItem);
    // The mask takes the flag bits off before the comparison. This must run before the repairs
    // below, because entry.rc is the stored extent of the vertices as they were read.
    for (uint32_t i = 0; i < coordinates; ++i)
        if (!IsPointInLRect(entry.rc, {obj.Poly[i].x & CoordinateMask, obj.Poly[i].y & CoordinateMask}))
            return false;

    QString why;
    obj.RemoveDuplicateVertices(0);
    // Each check has its own variable so that all three run; joined directly with ||, the first
    // success would skip the remaining repairs.
    const bool startsWithHole = obj.CheckObjectStartsWithHole(true, why);
    const bool damagedBezier = obj.CheckDamagedBezier(true, why);
    const bool holeFlag = obj.CheckLineObjectWithInvalidHoleFlag(true, why);
    repaired = startsWithHole || damagedBezier || holeFlag;

    TOptimizeResult& r = Result;
    // Counted before the last geometry checks, so an object rejected there as spurious can appear
    // in one of these counts as well.
    if (obj.Sym == -1)
        ++r.Unsymbolized;
    else if (MainObjectIndex.HasUnknownSymbol())
        ++r.UnknownSymbol;
    else if (MainObjectIndex.HasInvalidSymbolType())
        ++r.InvalidSymbolType;

    // Adds the number of line ends changed, not one per object: a text with two bare CRs adds 2.
    // Repaired can thus exceed the number of objects touched.
    if (obj.Otp == otUnformattedText || obj.Otp == otFormattedText || obj.Otp == otLineText)
        r.Repaired += NormalizeLineEnds(obj.Text);
    const uint32_t textItems = obj.Otp == otUnformattedText ? 5 : obj.Otp == otFormattedText ? 4 : 0;
    // Brings the item count to the fixed number of the text kind. An unformatted text with one
    // item grows to five, items 1 to 4 taking the anchor; one with seven is cut to five, and the
    // fill loop does not run.
    if (textItems != 0 && obj.nItem != textItems) {
        // New corners start at the anchor until the text is laid out again.
        const TPoint anchor = obj.Poly[0];
        const uint32_t before = obj.nItem;
        obj.nItem = textItems;
        obj.CheckSize();
        for (uint32_t i = before; i < textItems; ++i)
            obj.Poly[i] = anchor;
        ++r.Repaired;
    }
    if (obj.CheckObjectWithInvalidNumberOfVertexes(why) || obj.CheckGraphicObjectWithInvalidObjectType(why)
        || obj.CheckAreaObjectWithInvalidGeometry(why)) {
        // Returning false makes ForEachObject count the object in Deleted too. Damaged() subtracts
        // Spurious from Deleted and relies on this.
        ++r.Spurious;
        return false;
    }
    obj.SetAngle(obj.Ang);
    // The number in the old file, set before the object is saved. Command sets it back to 0 after
    // the replacement attempt, when old numbers stop being meaningful.
    SingleSelectedObject = l;
    if (!MapSubsetWriter::SaveSubsetEditObject(obj))
        return true;   // the writer failed: the loop stops there
    if (repaired)
        ++r.Repaired;
    return true;
}

void ForEachObject(TRun& run)
{
    TKmd& kmd = run.Kmd;
    TOptimizeResult& r = Result;
    // Object numbers start at 1, as 0 means no object. A failed writer ends the loop, and
    // WriteNewFile asks HasFailed again to tell that from a normal end.
    for (uint32_t l = 1; l <= kmd.nIndex && !MapSubsetWriter::HasFailed(); ++l) {
        if (run.ShowDialog) {
            LongWork::Progress(int(l), int(l));
            if (l % 10000 == 0 && Hooks().ProcessMessages)
                Hooks().ProcessMessages();
        }
        if (run.Skipped.count(l) != 0) {
            ++r.Deleted;
            continue;
        }
        const TObjectIndex* e = kmd.Entry(l);
        // CopyObject takes its input from this global, so it is filled for each object; a null
        // entry gives an empty one, which the test below rejects as not live.
        static_cast<TObjectIndex&>(MainObjectIndex) = e ? *e : TObjectIndex();
        MainObjectIndex.Index = l;
        const bool live = e && e->Len != 0 && (e->Status == isNormal || e->Status == isHidden) && e->ViewType <= 2;
        if (!live) {
            // Deleted, kept for undo or temporary: its records stay behind too.
            const auto range = run.Strings.equal_range(l);
            // These objects are not added to Deleted, which counts live objects lost and skipped
            // preview entries.
            for (auto it = range.first; it != range.second; ++it)
                DropStringInMemory(kmd, it->second);
            continue;
        }
        bool repaired = false;
        bool kept = false;
        // An exception costs this one object, counted as deleted, and the run carries on.
        try {
            kept = CopyObject(run, l, repaired);
        } catch (const std::exception&) {
            kept = false;
        }
        if (!kept)
            ++r.Deleted;
    }
}

// Step 5: a shown course preview back to normal objects; preview entries of
// courses that no longer exist are left out.
void PrepareCourseSetting(TRun& run)
{
    TKmd& kmd = run.Kmd;
    if (!KmdFeatures::IsCourseSetting(kmd))
        return;
    // Ends the preview before the lists are read and before the objects are copied, so that the
    // copy sees normal objects.
    KmdCourse::EndPreview(kmd);
    QSet<QString> courses{QStringLiteral("<AllCourses>"), QStringLiteral("<All>")};
    if (const TNumStringList* list = KmdCourse::CourseList(kmd))
        for (int i = 0; i < list->Count(); ++i)
            courses.insert(GetFirstField(list->Strings(i)));
    TNumStringList* preview = KmdCourse::PreviewList(kmd);
    // A null list starts at -1 and skips the loop. GetNum gives an object number here, whereas in
    // the layout lists of CleanUpStrings it gives a string entry number.
    for (int i = preview ? preview->High() : -1; i >= 0; --i) {
        const uint32_t l = uint32_t(preview->GetNum(i));
        const QString course = GetFirstField(kmd.GetObjectString(l));
        if (courses.contains(course))
            continue;
        run.Skipped.insert(l);
        preview->Delete(i);
    }
}

// Steps 8 and 9: every object, then the rest of the new file.
bool WriteNewFile(TRun& run, uint32_t& ReplacementIndex)
{
    TKmd& kmd = run.Kmd;
    PrepareCourseSetting(run);
    CleanUpStrings(kmd);
    // CopyObject reads records directly from the work file, so pending writes must be in it first.
    // The size taken next is the bound for the position checks.
    kmd.FlushWork();
    run.OldSize = kmd.WorkFile.Size();
    Result.OldFileSize = run.OldSize;
    for (int i = 0; i < kmd.GroupList.Count(); ++i)
        run.Groups.insert(GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), 0));
    // After CleanUpStrings, so that dropped entries and cleared object numbers are not in the map.
    run.Strings = StringsByObject(kmd);
    if (run.ShowDialog)
        LongWork::ShowProgressOnStatusBar(s_Optimizing, s_ObjDone, int(kmd.nIndex), 1000, true);
    ForEachObject(run);
    if (run.ShowDialog)
        LongWork::CloseProgress();
    if (MapSubsetWriter::HasFailed() || !MapSubsetWriter::SaveSubsetEmbeddedDem())
        return false;
    // Only now are the used sets complete, and the lists must be trimmed before the parameter
    // strings are written below. The symbols are likewise cleaned before they are saved.
    DropUnusedListRecords(kmd, kmd.ImpLayerList, run.UsedLayers);
    DropUnusedListRecords(kmd, kmd.GroupList, run.UsedGroups);
    CleanUpSymbols(kmd, !run.ShowDialog);
    if (!MapSubsetWriter::SaveSubsetParameterStrings(false, false) || !MapSubsetWriter::SaveSubsetSymbols(true, false)
        || !MapSubsetWriter::SaveSubsetSketchLayer())
        return false;
    // The replacement list is looked up after the objects have been written; an object that was
    // left out is not found and gives 0.
    if (ReplacementIndex != 0) {
        uint32_t now = 0;
        ReplacementIndex = ObjectIndexReplacementList.Find(ReplacementIndex, now) ? now : 0;
    }
    return MapSubsetWriter::CloseSubsetFile();
}

// Step 13: the document as its work file now says.
bool Reload(TKmd& kmd, bool ShowDialog)
{
    auto hourGlass = [ShowDialog](bool on) {
        if (ShowDialog && Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(on);
    };
    hourGlass(true);
    bool ok = false;
    try {
        TSymbols& symbols = *kmd.Symbols;
        // Both pointers refer into the symbol list, so they are cleared before the list is
        // emptied. The finish step in Command sets them again.
        symbols.ActSym = nullptr;
        symbols.EditSym = nullptr;
        symbols.SymList.Clear();
        symbols.SymTable.Clear();
        symbols.LastSymIndex = -1;
        // The object index is emptied so that LoadKmd builds it from the work file alone, without
        // blocks of the old numbering.
        kmd.nIndex = 0;
        for (auto& block : kmd.ObjectIndexBlockList)
            block.reset();
        ok = kmd.LoadKmd(false);
        if (ok)
            kmd.BuildSymTable();
        ObjectIteration::DeselectAllObjects();
        // Thrown to reach the handler below, so that a failed load is reported and the hourglass
        // is still switched off.
        if (!ok || !Files::InitOpenedDocument(!ShowDialog))
            throw std::runtime_error("the work file cannot be loaded");
        kmd.FileChanged = true;
        // Undo steps refer to objects by the old numbering, and objects kept just for undo were
        // not copied.
        Undo::ClearUndo();
        if (KmdFeatures::IsCourseSetting(kmd) && Hooks().UpdateCsPreview)
            Hooks().UpdateCsPreview();
        ok = true;
    } catch (const std::exception& e) {
        Report(!ShowDialog, QStringLiteral("Optimize.Command.SetupFile"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        ok = false;
    }
    hourGlass(false);
    return ok;
}

}  // namespace

THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

const TOptimizeResult& LastResult() { return Result; }

QString CreateOptTempFile()
{
    QString folder = Platform::TempFolder();
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Numbers 0 to 9999 fit the four digits: 37 gives "zelk_opttemp0037.~cd". The exists test
    // merely saves attempts; the exclusive open decides who owns a name.
    for (int n = 0; n < MaxOptTempNumbers; ++n) {
        const QString name = folder + QStringLiteral("zelk_opttemp%1.~cd").arg(n, 4, 10, QLatin1Char('0'));
        if (QFile::exists(name))
            continue;
        // Exclusive: another instance that takes the number first makes us take the next.
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays on disk and belongs to the caller, who has to remove or use it.
            return name;
        }
        // Any error other than an existing name, such as a folder that cannot be written, would
        // meet the next numbers too, so the search ends.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

bool Command(bool ShowDialog)
{
    uint32_t none = 0;
    return Command(ShowDialog, none);
}

bool Command(bool ShowDialog, uint32_t& ReplacementIndex)
{
    // Without a locked, writable work file nothing is touched, ReplacementIndex included.
    if (!CurrentKmd || CurrentKmd->WorkFile.IsReadOnly() || !CurrentKmd->WorkFile.IsLocked())
        return false;
    TKmd& kmd = *CurrentKmd;
    // The work file is replaced by a synced new one: syncing the old one
    // first would only wait. Should the replacement fail, it is synced here.
    TWorkFile::TSyncHold oneSync(kmd.WorkFile);
    const bool silent = !ShowDialog;
    Result = TOptimizeResult();
    THooks& h = Hooks();
    if (h.CloseExportAndPrintPanels)
        h.CloseExportAndPrintPanels();
    if (ShowDialog && h.SaveRightPanelsLayout)
        h.SaveRightPanelsLayout();
    const bool editLayout = kmd.EditLayout;
    // Layout editing is off during the run; finish restores the flag and then opens the editor
    // again.
    kmd.EditLayout = false;
    const int symIndex = kmd.Symbols->SymIndex;
    const bool workingBefore = Working;
    // The previous value is saved and put back, so a bulk command that had already set Working
    // finds it still set.
    Working = true;
    // Ends both the early failure and a full run. After a run it must follow Reload, because it
    // takes the active symbol from the newly loaded list.
    auto finish = [&] {
        kmd.EditLayout = editLayout;
        if (kmd.Symbols->SymList.IsNotEmpty()) {
            // The list may have become shorter: a saved index of 40 with a last index of 30
            // becomes 30, and anything below 1 becomes 0.
            kmd.Symbols->SymIndex = symIndex < 1 ? 0 : std::min(symIndex, kmd.Symbols->SymList.High());
            kmd.Symbols->ActSym = kmd.Symbols->SymList.GetSym(kmd.Symbols->SymIndex);
            kmd.Symbols->EditSym = kmd.Symbols->ActSym;
        }
        Working = workingBefore;
        if (ShowDialog) {
            LongWork::CloseProgress();
            if (h.RestoreRightPanelsLayout)
                h.RestoreRightPanelsLayout();
        }
        if (editLayout && h.OpenLayoutEditor)
            h.OpenLayoutEditor();
    };

    if (ShowDialog && kmd.Symbols->SymTreeList.Count() > 200)
        FormInternalErrorMessage(QStringLiteral("OptimizeDlg"),
                                 QStringLiteral("Command: Symbol tree has %1 items !").arg(kmd.Symbols->SymTreeList.Count()),
                                 QStringLiteral("\nWe recommend you to remove the duplicates from the symbol tree using the "
                                                "function 'Symbol' -> 'Remove Group Duplicates from Symbol Tree' !"));

    const QString newFile = CreateOptTempFile();
    if (newFile.isEmpty() || !MapSubsetWriter::CreateSubsetFile(newFile, kmd.FileName, kmd.FileHeader.FileType)) {
        if (!newFile.isEmpty())
            QFile::remove(newFile);
        // A refused target has had its box already.
        if (MapSubsetWriter::FailureReason() != s_ReadOnlyWrite)
            Report(silent, QStringLiteral("Optimize.Command"),
                   QLatin1Char('\n') + (newFile.isEmpty() ? Platform::TempFolder() : MapSubsetWriter::FailureReason()));
        // No reload is needed on this path, since the strings and symbols in memory have not been
        // changed yet.
        finish();
        return false;
    }

    bool replaced = false;
    QString failure;
    try {
        TRun run(kmd, ShowDialog);
        if (!WriteNewFile(run, ReplacementIndex)) {
            failure = MapSubsetWriter::FailureReason();
        } else {
            if (h.RefreshStatusBarCoordinates)
                h.RefreshStatusBarCoordinates();
            if (h.HideNonModalWindows)
                h.HideNonModalWindows();
            if (ShowDialog && h.ShowHint)
                h.ShowHint(s_CopyingFiles + QStringLiteral("..."));
            // Reached only after WriteNewFile has closed the new file, so a complete file takes
            // the place of the old one.
            replaced = kmd.WorkFile.ReplaceWith(newFile);
            if (!replaced)
                failure = QStringLiteral("The work file cannot be replaced: ") + kmd.WorkFile.FileName();
            if (ShowDialog && h.ShowHint)
                h.ShowHint(QString());
            SingleSelectedObject = 0;
        }
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    MapSubsetWriter::CloseSubsetFile();   // a writing that stopped early goes here
    // A replacement took the new file away under the work file's name; the
    // name it had may by now be another instance's temporary.
    if (!replaced)
        QFile::remove(newFile);
    if (!replaced) {
        // An index found during the run belongs to the discarded file and means nothing in the old
        // one.
        ReplacementIndex = 0;
        Report(silent, QStringLiteral("Optimize.Command"), QLatin1Char('\n') + failure);
    }
    Result.Replaced = replaced;

    // Also after a failure: the strings and symbols in memory were changed for the copy, and
    // loading the work file brings them back in line with it.
    const bool reloaded = Reload(kmd, ShowDialog);
    // After a failed replacement this is the size of the old work file.
    Result.NewFileSize = kmd.WorkFile.Size();
    Result.SketchFeatures = KmdSketch::VisibleFeatureCount(kmd);
    Result.EmbeddedDem = KmdElevation::IsEmbedded(kmd);
    Result.EmbeddedDemSize = GetCardinalField(KmdElevation::ParameterString(kmd), QLatin1Char('S'), 0);
    finish();
    // Shown on the reloaded document, so nothing paints from a stale index meanwhile.
    if (replaced && reloaded && ShowDialog && h.ShowResult)
        h.ShowResult(Result);
    // False can also mean that the file was replaced but could not be loaded; Result.Replaced
    // tells the two apart.
    return replaced && reloaded;
}

}  // namespace Optimize
