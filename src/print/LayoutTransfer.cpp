// LayoutTransfer.cpp — layout import, export and templates.
#include "print/LayoutTransfer.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>
#include <QDir>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"
#include "render/ConvertIntoGraphicObject.h"

namespace LayoutTransfer {

namespace {

// Type of the layout's parameter strings. Appending a string and saving the whole list must use
// the same type.
constexpr int TransferLayoutRecType = 27;
// Clears the low eight bits of a coordinate, where the flags are kept: 1300 becomes 1280.
constexpr int32_t TransferFlagMask = -256;

QString TransferWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The centre of the map's extent, rounded towards 0, flags cleared.
bool TransferExtentCentre(TKmd& kmd, TPoint& centre) {
    LRect rc;
    if (!kmd.MapExtent(rc, false))
        return false;
    // The sum is formed in 64 bits, because two corners near the end of the 32-bit range would
    // overflow before the division.
    centre.x = int32_t((int64_t(rc.x1) + rc.x2) / 2) & TransferFlagMask;
    centre.y = int32_t((int64_t(rc.y1) + rc.y2) / 2) & TransferFlagMask;
    return true;
}

// The shift that brings the centre of the source map to the centre of the view. It is a multiple
// of 256, so adding it to a coordinate leaves the flag bits as they were. Without a view or an
// extent it is zero, and the objects stay where they are.
TPoint TransferOffsetToView(TKmd& kmd, TKmd& source) {
    TPoint c{0, 0};
    if (!kmd.View || !TransferExtentCentre(source, c))
        return {0, 0};
    return TPoint{(kmd.View->Offset.x - c.x) & TransferFlagMask, (kmd.View->Offset.y - c.y) & TransferFlagMask};
}

// The comparison is exact on purpose of the rule it serves: only with identical offsets, angle and
// scale do equal coordinates mean the same place in both maps, so that no shift is needed.
bool TransferPlacedAlike(const TKmd& a, const TKmd& b) {
    const TScaleAndCooSystem* s = a.ScaleCs.get();
    const TScaleAndCooSystem* t = b.ScaleCs.get();
    return s && t && s->IsRealWorldCord && t->IsRealWorldCord && s->RealWorldOfsX == t->RealWorldOfsX &&
           s->RealWorldOfsY == t->RealWorldOfsY && s->RealWorldAngle == t->RealWorldAngle && s->MapScale == t->MapScale;
}

// Releases the other document and puts the current one back at every exit.
struct TOtherMap {
    TKmd* Kmd = nullptr;
    TKmd* Current = nullptr;
    ~TOtherMap() {
        // The current document is switched back before the other is released, so the released one
        // is not left as the current one.
        if (Current)
            SetCurrentKmd(Current);
        // Kmd must be null when opening failed or gave the target map itself; the callers clear it
        // in those cases, and the comparison guards the target once more.
        if (Kmd && Kmd != Current)
            ReleaseMap(Kmd);
        // The imports switch undo off while they append, so it has to come back on at early
        // returns and after exceptions too.
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
};

// The element strings an import rewrites, each moved to the top of the list
// after: done on the list itself that was a search and a move per string,
// quadratic in a large layout. The items are kept aside, in the order the
// moves give, and written back into the list before anything else reads it.
class TElementMoves {
public:
    // From the first Find until Settle the list itself is out of date; nothing else may read or
    // change it in between. Item numbers are positions at the time the list was read, not current
    // ones.
    explicit TElementMoves(TNumStringList& list) : List(list) {}
    // The element string (not a picture) of object v nearest the end of the
    // list, -1 when none.
    int Find(int64_t v) {
        Start();
        // Items not yet moved lie below all moved ones, so they are searched first, from the end.
        // MoveToTop does not remove an item from this table; entries already moved are dropped
        // here when they come up.
        if (const auto u = Untouched.find(v); u != Untouched.end()) {
            std::vector<int>& at = u->second;
            while (!at.empty() && Touch[size_t(at.back())] != 0)
                at.pop_back();
            if (!at.empty())
                return at.back();
        }
        // The moved ones lie above the rest, the first moved lowest.
        const auto m = Moved.find(v);
        return m == Moved.end() || m->second.empty() ? -1 : m->second.begin()->second;
    }
    // Item found by Find gets the text s (whose n is v) and goes to the top.
    void MoveToTop(int item, const QString& s, int64_t v) {
        const size_t i = size_t(item);
        // The old pair has to be erased while Key and Touch still hold the values it was stored
        // under; both are overwritten just below.
        if (Touch[i] != 0)
            Moved[Key[i]].erase({Touch[i], item});
        Texts[i] = s;
        Key[i] = v;
        // The clock is raised before use, so the first move gets 1 and 0 keeps its meaning of not
        // moved.
        Touch[i] = ++Clock;
        Moved[v].insert({Touch[i], item});
    }
    // The list in its order again.
    void Settle() {
        if (!Started)
            return;
        // Moved items come first, the latest on top, then the rest in their old order. With A B C
        // D, moving C and then A gives A C B D.
        std::vector<int> order;
        order.reserve(Texts.size());
        for (size_t i = 0; i < Texts.size(); ++i)
            if (Touch[i] != 0)
                order.push_back(int(i));
        std::sort(order.begin(), order.end(), [this](int a, int b) { return Touch[size_t(a)] > Touch[size_t(b)]; });
        for (size_t i = 0; i < Texts.size(); ++i)
            if (Touch[i] == 0)
                order.push_back(int(i));
        List.Clear();
        for (int i : order)
            List.AddNum(Texts[size_t(i)], Nums[size_t(i)]);
        // The next Find reads the list afresh, so the list may be changed directly after this
        // point.
        Started = false;
    }

private:
    void Start() {
        if (Started)
            return;
        Started = true;
        const int count = List.Count();
        Texts.assign(size_t(count), QString());
        Nums.assign(size_t(count), 0);
        Key.assign(size_t(count), -1);
        Touch.assign(size_t(count), 0);
        Untouched.clear();
        Moved.clear();
        for (int i = 0; i < count; ++i) {
            Texts[size_t(i)] = List.Strings(i);
            Nums[size_t(i)] = List.GetNum(i);
            // Pictures keep key -1 and are not entered in the table, so Find cannot return one,
            // but they are still written back by Settle.
            if (LayoutObjects::IsRasterImageObject(Texts[size_t(i)]))
                continue;
            Key[size_t(i)] = GetIntField(Texts[size_t(i)], QLatin1Char('n'), -1);
            Untouched[Key[size_t(i)]].push_back(i);
        }
    }

    TNumStringList& List;
    bool Started = false;
    std::vector<QString> Texts;
    std::vector<int32_t> Nums;
    std::vector<int64_t> Key;          // n of the element strings
    std::vector<uint64_t> Touch;       // 0 where not moved, else when last moved
    std::unordered_map<int64_t, std::vector<int>> Untouched;    // by n, in list order
    std::map<int64_t, std::set<std::pair<uint64_t, int>>> Moved;
    uint64_t Clock = 0;
};

// Selects the objects from first on, stores an undo boundary and one step
// appending them; true when there were any.
bool TransferSelectAndStore(TKmd& kmd, uint32_t first) {
    // The undo step below is given no object numbers, so the selection must hold the new objects
    // and nothing else.
    ObjectIteration::DeselectAllObjects();
    bool any = false;
    for (uint32_t l = first; l <= kmd.nIndex; ++l)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
            ObjectIteration::ToggleObjectSelection(l);
            any = true;
        }
    // Pending writes go out before the undo step is stored, and undo is switched on again because
    // the callers turned it off.
    kmd.FlushWork();
    Undo::UndoEnabled = true;
    if (any) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    }
    return any;
}

}

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

// Appends the other map's layout objects first, remembering old and new index of each, and then
// takes over the layout strings, whose n must be changed to the new indexes. One undo step covers
// the appended objects. True once the other map was opened and read, even when it had no layout
// objects.
bool ImportFromFile(TKmd& kmd, const QString& fileName) {
    TOtherMap other;
    other.Current = &kmd;
    try {
        if (!OpenKmd(fileName, fileName, true, false, other.Kmd, true) || !other.Kmd || other.Kmd == &kmd) {
            // Keeps the destructor from releasing a document that did not open properly or is the
            // target itself.
            other.Kmd = nullptr;
            return false;
        }
        TKmd& source = *other.Kmd;
        const bool alike = TransferPlacedAlike(kmd, source);
        const bool bothReal = kmd.ScaleCs && source.ScaleCs && kmd.ScaleCs->IsRealWorldCord &&
                              source.ScaleCs->IsRealWorldCord;
        const TPoint d = alike ? TPoint{0, 0} : TransferOffsetToView(kmd, source);
        int total = 0;
        for (uint32_t l = 1; l <= source.nIndex; ++l)
            if (const TObjectIndex* e = source.Entry(l); e && e->IsLive() && e->Sym == symLayoutObject)
                ++total;
        LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, total, 1, false);
        ObjectIteration::DeselectAllObjects();
        Undo::UndoEnabled = false;
        // Taken before anything is appended: every index from here to the end of the map is then a
        // new object.
        const uint32_t first = kmd.nIndex + 1;
        std::map<uint32_t, uint32_t> pairs;
        {
            // The objects' and strings' writes go out together, each index block measured once.
            TKmd::TObjectBatch writes(kmd);
            {
                // The inner block ends this batch before the layout strings are worked on below.
                LayoutObjects::TLayoutObjectsBatch batch(&kmd);
                TZelkObject o;
                int done = 0;
                for (uint32_t l = 1; l <= source.nIndex; ++l) {
                    const TObjectIndex* e = source.Entry(l);
                    if (!e || !e->IsLive() || e->Sym != symLayoutObject || !source.GetObject(l, o, false))
                        continue;
                    if (!alike)
                        o.Shift(d.x, d.y, false);
                    // AppendObject takes no object argument; the object to store is handed over in
                    // LMain.
                    LMain.CopyFrom(o);
                    // An object that could not be appended gets no entry in pairs.
                    if (kmd.AppendObject(0, 0, 1, true, true)) {
                        pairs[l] = MainObjectIndex.Index;
                        ++done;
                        LongWork::Progress(done, done);
                    }
                }
            }
            // The layout strings of the other map, its last first, each ending on top.
            TLayout& layout = *kmd.Layout;
            const TNumStringList& from = source.Layout->ObjectsList;
            const QString sourceFolder = QFileInfo(source.FileName).absolutePath();
            TElementMoves moves(layout.ObjectsList);
            // Going backwards and putting each string on top keeps the order: for A B C, first C
            // goes up, then B, then A, which gives A B C again above the map's own strings.
            for (int i = from.Count() - 1; i >= 0; --i) {
                QString s = from.Strings(i);
                if (LayoutObjects::IsRasterImageObject(s)) {
                    // The picture is inserted straight into the list, so the moves kept aside have
                    // to be written back first; otherwise the next Settle would work from a state
                    // without the picture.
                    moves.Settle();
                    if (!bothReal) {
                        // Picture strings count in units of 25,600 coordinate steps: a shift of
                        // 51,200 adds 2 to x. A missing x or y counts as 0.1. When both maps have
                        // real-world coordinates the strings keep their values.
                        SetFloatField(s, QLatin1Char('x'), GetFloatField(s, QLatin1Char('x'), 0.1) + d.x / 25600.0, 6);
                        SetFloatField(s, QLatin1Char('y'), GetFloatField(s, QLatin1Char('y'), 0.1) + d.y / 25600.0, 6);
                    }
                    if (!TLayout::IsEmbeddedRasterImage(s) &&
                        !QFileInfo(LayoutImageObjects::LayoutImageFileName(kmd, s)).isFile()) {
                        // A picture beside the other map keeps being found there.
                        const QString beside = LayoutImageObjects::LayoutImageFileName(source, s);
                        // The path is also changed when just the folder exists, so a missing
                        // picture still refers to the place beside the other map.
                        if (QFileInfo(beside).isFile() || QFileInfo(QFileInfo(beside).absolutePath()).isDir())
                            SetFirstField(s, QDir::toNativeSeparators(QFileInfo(beside).absoluteFilePath()).replace(
                                                 QLatin1Char('/'), QLatin1Char('\\')));
                    }
                    // The number returned by the file goes into the list with the string, tying
                    // the two together.
                    const int32_t n = kmd.AppendParString(s, TransferLayoutRecType, 0);
                    layout.ObjectsList.InsertNum(0, s, n);
                    if (GetStrField(s, QLatin1Char('s')) == QLatin1String("1")) {
                        QString shown = layout.ObjectsList.Strings(0);
                        // A shown picture is loaded right away. If that fails, or loading or
                        // searching was aborted, it is hidden; it was inserted at 0, which is
                        // therefore its index.
                        const bool loaded = !layout.DoAbortLoadingAllLayoutImageObjects &&
                                            !layout.DoAbortSearchingAllLayoutImageObjects &&
                                            LayoutObjects::LoadLayoutObject(kmd, shown, 2);
                        if (!loaded)
                            LayoutObjects::HideLayoutImageObject(kmd, 0);
                    }
                } else {
                    const uint32_t old = uint32_t(std::max(0, GetIntField(s, QLatin1Char('n'), 0)));
                    const auto pair = pairs.find(old);
                    const uint32_t now = pair != pairs.end() ? pair->second : old;
                    // The new objects' strings were added last: looked for from the end.
                    const int at = moves.Find(int64_t(now));
                    // An element whose object did not come along is dropped.
                    if (at < 0 || !kmd.GetObject(now, LMain, false))
                        continue;
                    // The description and n are rewritten together, so that the string names the
                    // object under its new index in this map.
                    SetFirstField(s, TLayout::GetLayoutObjectDescription(LMain, at));
                    SetIntField(s, QLatin1Char('n'), int32_t(now));
                    moves.MoveToTop(at, s, int64_t(int32_t(now)));
                }
            }
            // Moves made since the last picture exist only in the helper; they must be in the list
            // before it is saved.
            moves.Settle();
            // Stored once for all of them: one store per string made a large import quadratic.
            kmd.SavePStringList(layout.ObjectsList, TransferLayoutRecType);
        }
        TLayout& layout = *kmd.Layout;
        // Inserting and moving strings has changed the list positions, so the image selection is
        // built anew from every picture whose s is 1.
        layout.ClearImagesSelection();
        for (int i = 0; i < layout.ObjectsList.Count(); ++i) {
            const QString& s = layout.ObjectsList.Strings(i);
            if (LayoutObjects::IsRasterImageObject(s) && GetStrField(s, QLatin1Char('s')) == QLatin1String("1"))
                layout.AddImageToSelection(i);
        }
        if (TransferSelectAndStore(kmd, first))
            WorkMode = wmSelectAndEditObjects;
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Layout.ImportFromFile: ") + fileName, TransferWhat(e));
        return false;
    }
}

bool SaveToFile(TKmd& kmd, const QString& fileName) {
    // The export works on the current document, so kmd is made current for its duration and the
    // earlier one is put back on every way out after that.
    TKmd* before = CurrentKmd;
    try {
        if (!Files::IsFileNotOpen(fileName))
            return false;
        SetCurrentKmd(&kmd);
        if (!MapSubsetWriter::CreateSubsetFile(fileName, fileName, kmd.FileHeader.FileType)) {
            SetCurrentKmd(before);
            return false;
        }
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjExported, int(kmd.nIndex), 10, false);
        TZelkObject o;
        // Only live layout objects are written; the index entry is loaded along with each object,
        // which changes MainObjectIndex as the loop goes on.
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            const TObjectIndex* e = kmd.Entry(l);
            if (e && e->IsLive() && e->Sym == symLayoutObject && kmd.GetObjectIndex(l, false) &&
                kmd.GetObject(l, o, false))
                MapSubsetWriter::SaveSubsetObject(o);
            if (l % 10 == 0)
                LongWork::Progress(int(l), int(l));
        }
        // The symbols are tried only when the strings were written.
        bool ok = MapSubsetWriter::SaveSubsetParameterStrings(true, false) &&
                  MapSubsetWriter::SaveSubsetSymbols(false, false);
        // The reason is fetched before the file is closed, and closing stands first in the
        // expression so that it happens even after a failure.
        const QString failure = MapSubsetWriter::FailureReason();
        ok = MapSubsetWriter::CloseSubsetFile() && ok;
        LongWork::CloseProgress();
        if (!ok)
            InternalErrorMessage(QStringLiteral("Layout.SaveToFile: ") + fileName, failure);
        else
            RecentlyExportedDocuments::AddDoc(fileName);
        // Reads LMain again to match the index entry the loop left current; index 0 or one past
        // the end is passed over.
        if (MainObjectIndex.Index != 0 && MainObjectIndex.Index <= kmd.nIndex)
            kmd.GetLMainObject(MainObjectIndex.Index);
        SetCurrentKmd(before);
        return ok;
    } catch (const std::exception& e) {
        LongWork::CloseProgress();
        SetCurrentKmd(before);
        InternalErrorMessage(QStringLiteral("Layout.SaveToFile: ") + fileName, TransferWhat(e));
        return false;
    }
}

// Selects the template's objects in the template, converts them into layout objects of kmd, then
// moves the new objects from the template's centre to the view's. The current document changes
// twice on the way, and each step depends on the right one being current.
bool AddNorthArrowOrScaleBarFromFile(TKmd& kmd, const QString& fileName) {
    TOtherMap other;
    other.Current = &kmd;
    try {
        // A working copy of its own: the template file itself is never changed.
        if (!OpenKmd(fileName, fileName + QStringLiteral(" (template)"), true, true, other.Kmd, true) || !other.Kmd ||
            other.Kmd == &kmd) {
            other.Kmd = nullptr;
            return false;
        }
        TKmd& source = *other.Kmd;
        const TPoint d = TransferOffsetToView(kmd, source);
        // As in the import, the boundary between old and new objects; it must be taken before the
        // conversion appends any.
        const uint32_t first = kmd.nIndex + 1;
        LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(source.nIndex), 1, false);
        ObjectIteration::DeselectAllObjects();
        // The template's normal objects, selected in the template: the
        // selection counts are the program's, the marks each document's.
        SetCurrentKmd(&source);
        // The selection was cleared in kmd just before; the template has marks of its own, which
        // are cleared after it has become current.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = 1; l <= source.nIndex; ++l) {
            const TObjectIndex* e = source.Entry(l);
            // Hidden, deleted or empty entries and those with another view type are left out of
            // the conversion.
            if (e && e->Len != 0 && e->Status == isNormal && e->ViewType == 0)
                ObjectIteration::ToggleObjectSelection(l);
            LongWork::Progress(int(l), int(l));
        }
        // A single selected object must also be named in SingleSelectedObject; stepping through
        // the selection loads its index entry.
        if (SelectedObjectCount == 1) {
            ObjectIteration::FirstSelectedObject();
            if (ObjectIteration::NextSelectedObject())
                SingleSelectedObject = MainObjectIndex.Index;
        }
        SetCurrentKmd(&kmd);
        Undo::UndoEnabled = false;
        ConvertIntoLayoutObject::Command(source);

        // Set again after the conversion, so that the shifts below store no undo steps of their
        // own whatever state the command left.
        Undo::UndoEnabled = false;
        for (uint32_t l = first; l <= kmd.nIndex; ++l)
            if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive() && kmd.GetLMainObject(l)) {
                // The converted objects still have the template's coordinates. Each is loaded into
                // LMain, shifted there and saved under the same index.
                LMain.Shift(d.x, d.y, false);
                kmd.SaveObject(l, false, true);
            }
        if (TransferSelectAndStore(kmd, first))
            WorkMode = wmSelectAndEditObjects;
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Layout.AddNorthArrowOrScaleBarFromFile(): ") + fileName, TransferWhat(e));
        return false;
    }
}

bool ImportCommand() {
    TKmd* kmd = CurrentKmd;
    // Needs an open map in layout editing and an installed file dialog; otherwise nothing happens
    // and the result is false, as when the user cancels and the name comes back empty.
    if (!MapIsOpen || !kmd || !kmd->EditLayout || !Hooks().ChooseMapToOpen)
        return false;
    // The current map has to be saved before the dialog opens; if that is not achieved, the import
    // does not start.
    if (!Files::EnsureFileSaved())
        return false;
    const QString file = Hooks().ChooseMapToOpen(s_ImportLayout, QFileInfo(kmd->FileName).absolutePath());
    return !file.isEmpty() && ImportFromFile(*kmd, file);
}

bool SaveCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->EditLayout || !Hooks().ChooseMapToSave)
        return false;
    const QString file = Hooks().ChooseMapToSave(s_SaveLayout);
    return !file.isEmpty() && SaveToFile(*kmd, file);
}

bool AddNorthArrowOrScaleBarCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->EditLayout || !Hooks().ChooseMapToOpen)
        return false;
    // The dialog starts in the templates folder, not in the folder of the current map.
    const QString file =
        Hooks().ChooseMapToOpen(s_AddNorthArrowOrScaleBar, QStringLiteral("Templates/"));
    return !file.isEmpty() && AddNorthArrowOrScaleBarFromFile(*kmd, file);
}

}
