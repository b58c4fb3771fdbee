// Merge.cpp — lines joined at their ends, areas united.
#include "document/Merge.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdDatabase.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "geometry/Intersection.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/Config.h"

namespace Merge {

namespace {

// Joins selected lines and line texts end to end, unites selected areas into new ones, and
// combines selected texts into a single object, in the current map. Command dispatches on the type
// found by IsFunctionEnabled, while the merges by symbol and by import layer build the selection
// themselves and then call the same merge routines. Input comes from the global selection, and
// LMain and MainObjectIndex are shared scratch state that the database calls read or overwrite, so
// the order of loads and saves matters. Undo recording is switched off around the bulk changes and
// must be on again when a merge ends.
constexpr uint64_t MaxMergedItems = 4000000;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Undo records again at every exit, a thrown one included.
struct TUndoBack {
    ~TUndoBack() { Undo::UndoEnabled = true; }
};

// A merge of the selected objects of the current map: nothing without a map
// or with fewer than two selected; recording is on again at every exit.
bool RunMerge(const std::function<bool(TKmd* kmd, const std::vector<uint32_t>& selected)>& merge)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    TUndoBack undoBack;
    const std::vector<uint32_t> selected = ObjectIteration::SelectedIndexes();
    if (selected.size() < 2)
        return false;
    return merge(kmd, selected);
}

// The extent is computed before the hook runs, because the hook is handed the global
// SelectionExtent and not a value passed in.
void UpdateSelectionRect()
{
    Check::GetSelectionExtent();
    if (Undo::UpdateRectHook)
        Undo::UpdateRectHook(SelectionExtent);
}

// A light copy of what matching needs, so a sweep compares ends without touching the full objects.
// First and Last still carry their flag bits; Dist strips them.
struct TCandidate {
    uint32_t Index;
    TPoint First, Last;
    int32_t Sym;
    uint8_t Otp;
};

// The object must have at least one coordinate: with nItem 0 the index of the last one would wrap
// round. MergeLine checks this before it adds a candidate.
TCandidate CandidateOf(uint32_t l, const TZelkObject& o)
{
    return {l, o.Poly[0], o.Poly[o.nItem - 1], o.Sym, o.Otp};
}

// Flag bits share the integers with the coordinate, so they are stripped first; otherwise two ends
// at the same place but with different flags would seem apart.
int32_t Dist(TPoint a, TPoint b)
{
    return Calc::GetPoint2PointDistance(Calc::GetPointWithoutFlags(a), Calc::GetPointWithoutFlags(b));
}

// LMain (the candidate) in front of the seed; the candidate's last
// coordinate takes the place of the seed's first.
void PrependCandidate(TZelkObject& seed)
{
    // A candidate of 3 points and a seed of 4 give 6, as the shared joint is stored once. The
    // points are put together in a second object because they go in front of the seed's own;
    // copying the seed first carries its other attributes over.
    const uint32_t m = LMain.nItem, n = seed.nItem;
    TZelkObject joined{TZelkObject::TGrowOnDemand{64}};
    joined.CopyFrom(seed);
    joined.nItem = 0;
    joined.AddPoints(LMain.Poly.data(), m);
    if (n > 1)
        joined.AddPoints(seed.Poly.data() + 1, n - 1);
    if (seed.Otp == otLineText)
        joined.Text = LMain.Text + seed.Text;
    seed.CopyFrom(joined);
}

// LMain behind the seed; the joint keeps a gap only where the candidate's first has it too.
void AppendCandidate(TZelkObject& seed)
{
    // The seed's last coordinate stays as the joint and the candidate's first is dropped. The
    // reference is used up before AddPoints, which may move the storage it points into.
    TPoint& joint = seed.Poly[seed.nItem - 1];
    const TPoint c = LMain.Poly[0];
    // The mask can only clear bits. A gap flag set on the joint but not on c is removed, one set
    // on both stays, and one set only on c is not taken over. Other flags of the joint are left
    // alone.
    joint.x &= ~((VirtualGapFlag | LeftSidelineGapFlag) & ~c.x);
    joint.y &= ~(RightSidelineGapFlag & ~c.y);
    if (LMain.nItem > 1)
        seed.AddPoints(LMain.Poly.data() + 1, LMain.nItem - 1);
    if (seed.Otp == otLineText)
        seed.Text += LMain.Text;
}

// Candidate numbers by the grid cell of their end points; a cell is at
// least the tolerance wide, so ends within it lie in neighbouring cells.
class TEndGrid {
public:
    // The floor of 256 keeps the cell size above zero when the tolerance is 0, since CellOf
    // divides by it.
    explicit TEndGrid(int32_t tolerance) : Cell(std::max<int64_t>(tolerance, 256)) {}
    void Add(uint32_t seq, TPoint p) { Cells[Key(CellOf(p.x), CellOf(p.y))].push_back(seq); }
    // Every candidate with an end in the 3 x 3 cells round p (some twice).
    void Near(TPoint p, std::vector<uint32_t>& out) const
    {
        // Entries are not removed from the grid when a candidate is used up, so the caller has to
        // filter the numbers by its own alive flags.
        const int64_t cx = CellOf(p.x), cy = CellOf(p.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                if (const auto it = Cells.find(Key(cx + dx, cy + dy)); it != Cells.end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
    }

private:
    int64_t CellOf(int32_t v) const
    {
        const int64_t c = v & CoordinateMask;
        // Rounds towards minus infinity, which plain division does not do for negative values.
        // With a cell of 256, -1 and -256 give -1 and -257 gives -2; truncation would put -1 and 1
        // into the same cell 0 and make that cell twice as wide.
        return c >= 0 ? c / Cell : -((-c + Cell - 1) / Cell);
    }
    // The column fills the upper half and the row the lower. The row goes through uint32_t first,
    // because the sign bits of a negative row would otherwise spill into the column.
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(x) << 32) ^ uint64_t(uint32_t(y)); }
    int64_t Cell;
    std::unordered_map<uint64_t, std::vector<uint32_t>> Cells;
};

// Rising tolerances let ends that meet exactly pair up before looser matches can claim them. A
// tolerance of 10 gives 0, 2, 5, 6, 10: the divisions are whole-number ones, so 3 * (10 / 4) is 6.
// The last step is the full tolerance.
std::vector<int32_t> ToleranceSteps(int32_t d)
{
    if (d <= 0)
        return {0};
    if (d == 1)
        return {0, 1};
    if (d == 2)
        return {0, 1, 2};
    return {0, d / 4, d / 2, 3 * (d / 4), d};
}

}

namespace {

// Selects the live objects from firstIndex on that match and merges them by type.
template <class Match>
void MergeMatching(TKmd& kmd, uint32_t firstIndex, int32_t objectType, Match match)
{
    // The selection is the input of the merge routines, so it is rebuilt here from nothing.
    // Toggling then always selects, since nothing is selected beforehand and an index comes up
    // once.
    ObjectIteration::DeselectAllObjects();
    // Object indexes count from 1, so a firstIndex of 0 is raised to 1.
    for (uint32_t l = std::max<uint32_t>(firstIndex, 1); l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (e && e->IsLive() && match(*e))
            ObjectIteration::ToggleObjectSelection(l);
    }
    if (SelectedObjectCount <= 1)
        return;
    // Lines join only where their ends coincide, and MergeLine is told to store no undo step. A
    // type without a branch here, such as line text, stays selected but unmerged.
    if (objectType == otLine)
        MergeLine(0, true, false);
    else if (objectType == otArea)
        MergeArea(true, true);
    else if (objectType == otUnformattedText || objectType == otFormattedText)
        MergeText();
}

}

void MergeBySymbol(int32_t symbol, uint32_t firstIndex)
{
    TKmd* kmd = CurrentKmd;
    const TBaseSym* record = nullptr;
    if (!kmd)
        return;
    // For a symbol that cannot be found the selection is still cleared, so the caller is not left
    // with the previous one.
    if (!kmd->GetSymInfo(symbol, record) || !record) {
        ObjectIteration::DeselectAllObjects();
        return;
    }
    MergeMatching(*kmd, firstIndex, record->Otp, [symbol](const TObjectIndex& e) { return e.Sym == symbol; });
}

void MergeByImportLayer(const QString& layerName, uint32_t firstIndex, int32_t objectType)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // Done before the name is looked up, so an unknown layer name also ends with an empty
    // selection.
    ObjectIteration::DeselectAllObjects();
    // An import files its objects under import layers; the map's own layers
    // are looked at when the name is none of them.
    int32_t layer = GetImpLayerNumber(layerName, false);
    if (layer <= 0)
        layer = GetLayerIndexByName(layerName);
    if (layer < 0)
        return;
    // The filter tests the symbol and the layer but not the object type; objectType only chooses
    // the merge routine. Objects that already have a regular symbol are passed over, even on the
    // same layer.
    MergeMatching(*kmd, firstIndex, objectType, [layer](const TObjectIndex& e) {
        return (e.Sym == -1 || e.Sym == symImageObject) && e.ImpLayer == layer;
    });
}

// Besides answering, this sets MergeType, which Command reads right afterwards. It is 0 whenever
// the answer is false. Merging needs two or more selected objects of one symbol and one type, and
// an object that cannot be read also makes the answer false.
bool IsFunctionEnabled()
{
    MergeType = 0;
    TKmd* kmd = CurrentKmd;
    if (!kmd || SingleSelectedObject != 0 || SelectedObjectCount < 2)
        return false;
    int32_t sym = 0;
    uint8_t type = 0;
    bool first = true;
    TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    for (const uint32_t l : ObjectIteration::SelectedIndexes()) {
        if (!kmd->GetObject(l, o, false))
            return false;
        if (first) {
            sym = o.Sym;
            type = o.Otp;
            if (type != otLine && type != otArea && type != otUnformattedText && type != otFormattedText
                && type != otLineText)
                return false;
            first = false;
        } else if (o.Sym != sym || o.Otp != type) {
            return false;
        }
    }
    MergeType = type;
    return true;
}

void Command()
{
    if (!IsFunctionEnabled())
        return;
    // The setting is divided by 100 before the conversion to map units, so a stored 25 is passed
    // to Mm2Zelk as 0.25. Line texts go the way of lines: their coordinates are joined and their
    // texts put together in the same order.
    if (MergeType == otLine || MergeType == otLineText)
        MergeLine(Mm2Zelk(MergeLinesTolerance / 100.0), true, true);
    else if (MergeType == otArea)
        MergeArea(true, true);
    else if (MergeType == otUnformattedText || MergeType == otFormattedText)
        MergeText();
}

// Runs one pass per tolerance step. In a pass the first live candidate becomes the seed and
// absorbs matching candidates until a full sweep adds none; it is then saved under its own index,
// and the absorbed objects are deleted. Seed and candidates must agree in type and symbol.
void MergeLine(int32_t tolerance, bool showProgress, bool storeUndo)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    TUndoBack undoBack;
    std::vector<uint32_t> result = ObjectIteration::SelectedIndexes();
    std::vector<uint32_t> stored;
    // Mirrors result as a set, so that an index is not entered twice however often its line grows.
    std::unordered_set<uint32_t> inResult(result.begin(), result.end());
    const int total = int(result.size());
    try {
        if (showProgress)
            LongWork::ShowProgressOnStatusBar(s_ObjectMerge, QStringLiteral(" ; ") + s_ObjectMerged + QStringLiteral("..."),
                                              total, 10, true);
        // The undo step is stored before recording goes off and before the first change, so the
        // saves and deletes that follow are not recorded one by one. Without storeUndo, nothing is
        // recorded here at all.
        if (storeUndo) {
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
        }
        Undo::UndoEnabled = false;
        TZelkObject seed{TZelkObject::TGrowOnDemand{64}};
        for (const int32_t t : ToleranceSteps(tolerance)) {
            // The candidates in sweep order; a joined or seeded one dies, a
            // grown seed comes back at the end. The grid finds the candidates
            // whose ends lie near the seed's, so the sweep need not look at
            // the others: the lowest live one that matches is the one a walk
            // through the list would join.
            std::vector<TCandidate> list;
            // list, alive and held run in parallel under one sequence number. Candidates are
            // marked dead and not erased, because the grid keeps these numbers and erasing would
            // shift them.
            std::vector<char> alive;
            // Each live candidate as read: joining reads them in no file
            // order, and a read at a random place after a delete costs a
            // refill of the work file's read window.
            std::vector<std::unique_ptr<TZelkObject>> held;
            TEndGrid grid(t);
            auto add = [&](uint32_t l, const TZelkObject& o) {
                const TCandidate c = CandidateOf(l, o);
                const uint32_t seq = uint32_t(list.size());
                list.push_back(c);
                alive.push_back(1);
                held.push_back(std::make_unique<TZelkObject>(TZelkObject::TGrowOnDemand{o.nItem}));
                held.back()->CopyFrom(o);
                grid.Add(seq, c.First);
                grid.Add(seq, c.Last);
            };
            for (const uint32_t l : ObjectIteration::SelectedIndexes())
                if (kmd->GetObject(l, LMain, false) && LMain.nItem > 0)
                    add(l, LMain);
            // The candidates are held in memory by now. The selection is set again from result
            // after the pass, and the next pass reads its candidates from there.
            ObjectIteration::DeselectAllObjects();
            if (list.size() < 2)
                break;
            size_t remaining = list.size(), front = 0;
            std::vector<uint32_t> near;
            while (true) {
                // The list can grow while this runs, as grown seeds are added at its end. It still
                // finishes: a seed comes back only after absorbing at least one other. With A, B
                // and C live, A joining B leaves C and AB, so three become two.
                while (front < list.size() && !alive[front])
                    ++front;
                if (front >= list.size())
                    break;
                const uint32_t seedIndex = list[front].Index;
                alive[front] = 0;
                --remaining;
                seed.CopyFrom(*held[front]);
                held[front].reset();
                if (seed.nItem == 0)
                    continue;
                if (showProgress && remaining % 10 == 0)
                    LongWork::Progress(total - int(remaining), total - int(remaining));
                bool merged = false;
                // The seed sweeps again while it grows, so that a piece passed
                // over before the seed reached it still joins this seed.
                bool grew = true;
                while (grew) {
                    grew = false;
                    // Lowest sequence number this sweep may still take. It moves past each pick,
                    // so a candidate refused for its size is not picked again in the same sweep.
                    uint32_t cur = 0;
                    while (true) {
                        // Read afresh for each pick, because a join moves one end of the seed and
                        // the neighbourhood to search moves with it.
                        const TPoint sf = seed.Poly[0], sl = seed.Poly[seed.nItem - 1];
                        near.clear();
                        grid.Near(sf, near);
                        grid.Near(sl, near);
                        uint32_t pick = UINT32_MAX;
                        int pickHow = 0;
                        for (const uint32_t s : near) {
                            // Keeps the lowest live number at or after cur. The grid returns
                            // numbers in no useful order and some twice, and a repeat of the
                            // current pick falls out here as well.
                            if (s < cur || s >= pick || !alive[s])
                                continue;
                            const TCandidate& c = list[s];
                            if (c.Otp != seed.Otp || c.Sym != seed.Sym)
                                continue;
                            const int32_t ff = Dist(sf, c.First), fl = Dist(sf, c.Last), lf = Dist(sl, c.First),
                                          ll = Dist(sl, c.Last);
                            // The closest pair of ends decides, and on a tie the later test wins.
                            // With t = 10, ff = 6, fl = 9, lf = 6 and ll = 8, how becomes 1, stays
                            // 1 at fl, becomes 3 at lf and stays 3, so the candidate is appended
                            // unreversed.
                            int32_t best = t;
                            int how = 0;   // 1 prepend reversed, 2 prepend, 3 append, 4 append reversed
                            if (ff <= t) {
                                how = 1;
                                best = ff;
                            }
                            if (fl <= t && fl <= best) {
                                how = 2;
                                best = fl;
                            }
                            if (lf <= t && lf <= best) {
                                how = 3;
                                best = lf;
                            }
                            if (ll <= t && ll <= best)
                                how = 4;
                            if (how != 0) {
                                pick = s;
                                pickHow = how;
                            }
                        }
                        if (pick == UINT32_MAX)
                            break;
                        cur = pick + 1;
                        const TCandidate c = list[pick];
                        // The sum is taken in 64 bits so it cannot wrap. A pair over the limit
                        // stays as two lines, and the sweep goes on with the next candidate.
                        if (uint64_t(held[pick]->nItem) + seed.nItem > MaxMergedItems)
                            continue;
                        // The reversal and the two join helpers work on LMain, so the candidate
                        // has to be loaded there first.
                        LMain.CopyFrom(*held[pick]);
                        // The seed takes the candidate's database link when it has none;
                        // a differing record of the candidate goes with the candidate.
                        const bool dropRecord = !seed.DatabaseString.isEmpty() && !LMain.DatabaseString.isEmpty()
                                                && seed.DatabaseString != LMain.DatabaseString;
                        if (seed.DatabaseString.isEmpty() && !LMain.DatabaseString.isEmpty())
                            seed.DatabaseString = LMain.DatabaseString;
                        // When first meets first or last meets last, the candidate runs the wrong
                        // way. Reversing it leaves just the two plain cases, its last end at the
                        // seed's first or its first end at the seed's last.
                        if (pickHow == 1 || pickHow == 4)
                            ReversePolyPart(0);
                        if (pickHow <= 2)
                            PrependCandidate(seed);
                        else
                            AppendCandidate(seed);
                        if (dropRecord)
                            KmdDatabase::DeleteObjectRecord(*kmd, c.Index);
                        kmd->DeleteObject(c.Index);
                        alive[pick] = 0;
                        held[pick].reset();
                        --remaining;
                        merged = grew = true;
                    }
                }
                if (merged) {
                    // The line is written back under the index of the seed, which is the object
                    // that survives the join. SaveObject is given an index and no object, so the
                    // merged line goes through LMain.
                    if (kmd->GetObjectIndex(seedIndex, false) && MainObjectIndex.Status == isNormal) {
                        LMain.CopyFrom(seed);
                        kmd->SaveObject(seedIndex, true, true);
                    }
                    stored.push_back(seedIndex);
                    if (inResult.insert(seedIndex).second)
                        result.push_back(seedIndex);
                    // Puts the grown line back with its new ends in the grid, so that later seeds
                    // can find it; its old entry stays dead.
                    add(seedIndex, seed);
                    ++remaining;
                }
                if (showProgress)
                    LongWork::Progress(total - int(remaining), total - int(remaining));
            }
            ObjectIteration::SelectObjectsFromCardinalList(result);
        }
        // Needed again after the loop: leaving it early because fewer than two candidates remain
        // happens after the selection was cleared.
        ObjectIteration::SelectObjectsFromCardinalList(result);
        UpdateSelectionRect();
        kmd->FlushWork();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Merge.MergeLine()"), What(e));
        ObjectIteration::SelectObjectsFromCardinalList(result);
    }
    Undo::UndoEnabled = true;
    // LMain served as scratch space for the candidates, so the single selected object, if there is
    // one, is loaded into it again.
    if (SingleSelectedObject != 0)
        kmd->GetObject(SingleSelectedObject, LMain, false);
    if (showProgress) {
        LongWork::CloseProgress();
        LongWork::ClearHintOnStatusBar();
    }
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// Unites the areas one after another into unionObj, then deletes the originals and appends the
// outcome as new objects, possibly several. Returns true only when that exchange was carried out;
// a size overflow on the way leaves the originals in place.
bool MergeArea(bool showProgress, bool reportFailure)
{
    return RunMerge([&](TKmd* kmd, const std::vector<uint32_t>& selected) {
        bool failed = false, done = false;
        try {
            const int total = int(selected.size());
            if (showProgress)
                LongWork::ShowProgressOnStatusBar(s_ObjectMerge, QStringLiteral(" ; ") + s_AreaObjects + QStringLiteral("..."),
                                                  total, 10, true);
            TZelkObject unionObj{TZelkObject::TGrowOnDemand{64}};
            QStringList databaseStrings;
            std::vector<uint32_t> failedUnions;
            auto noteFailure = [&](uint32_t l) {
                if (std::find(failedUnions.begin(), failedUnions.end(), l) == failedUnions.end())
                    failedUnions.push_back(l);
            };
            if (!kmd->GetObject(selected[0], unionObj, false))
                return false;
            // Size limit for ClarifyHoles below: the absolute area of the first object, but at
            // most 100. An area of 40 gives 40, one of 250 gives 100. Later areas do not change
            // it.
            double smallest = 100;
            smallest = std::min(smallest, std::fabs(AreaCalc::GetPolyArea(unionObj.Poly, int32_t(unionObj.nItem), 0)));
            // Both operands go through the same three steps before AreaMerge: no duplicate
            // vertices, normalized, ring directions adjusted. The extents passed along are taken
            // after that.
            unionObj.RemoveDuplicateVertices(0);
            unionObj.Normalize();
            AreaCalc::AdjustRingDirections(unionObj.Poly, int32_t(unionObj.nItem));
            if (!unionObj.DatabaseString.isEmpty())
                databaseStrings << unionObj.DatabaseString;
            TDPoly result;
            int32_t resultCount = 0;
            for (size_t i = 1; i < selected.size(); ++i) {
                if (!kmd->GetObject(selected[i], LMain, false))
                    continue;
                LMain.RemoveDuplicateVertices(0);
                LMain.Normalize();
                AreaCalc::AdjustRingDirections(LMain.Poly, int32_t(LMain.nItem));
                if (!LMain.DatabaseString.isEmpty())
                    databaseStrings << LMain.DatabaseString;
                // One area too many sets failed for the whole merge. The loop goes on, but the
                // exchange of objects below is then skipped.
                if (uint64_t(unionObj.nItem) + LMain.nItem > MaxMergedItems) {
                    ErrorMessage(s_TooManyMerge, QString(), 1187);
                    failed = true;
                    continue;
                }
                LRect e1{}, e2{};
                unionObj.GetCoordinatesExtent(e1, 0);
                LMain.GetCoordinatesExtent(e2, 0);
                // Reset for each round, so that a call that delivers no polygon is not mistaken
                // for a success with the count of the round before.
                resultCount = 0;
                const bool ok = AreaCalc::AreaMerge(unionObj.Poly, LMain.Poly, int32_t(unionObj.nItem),
                                                    int32_t(LMain.nItem), e1, e2, [&](TDPoly& poly, int32_t n) {
                                                        // Copied out of the callback's buffer, because
                                                        // unionObj is itself an input of the running call
                                                        // and can be refilled only after it returns.
                                                        result.assign(poly.begin(), poly.begin() + n);
                                                        resultCount = n;
                                                    });
                if (ok && resultCount > 0) {
                    unionObj.nItem = 0;
                    for (int32_t k = 0; k < resultCount; ++k)
                        unionObj.AddPoint(result[size_t(k)]);
                } else {
                    // The area stays in the result as a ring of its own.
                    for (uint32_t k = 0; k < LMain.nItem; ++k) {
                        TPoint p = LMain.Poly[k];
                        // The flag on the first coordinate marks the start of a new ring; without
                        // it the points would run on from the ring before.
                        if (k == 0)
                            p.y |= HoleFlag;
                        unionObj.AddPoint(p);
                    }
                    noteFailure(selected[i]);
                    noteFailure(selected[0]);
                }
                if (showProgress)
                    LongWork::Progress(int(i), int(i));
            }
            if (!failed) {
                Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
                Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
                // LMain now serves as the template of the new objects. It still holds the last
                // area read, so attributes not replaced below come from that one. The server id is
                // reset so that the new objects do not carry the id of an old one.
                LMain._ServerObjectId = -1;
                // Copied now, because MainObjectIndex is a global that later calls change;
                // AppendObject, for one, leaves the new object's index there.
                const int16_t layer = MainObjectIndex.ImpLayer;
                // The multi-delete stored above stands for these deletions, so they are not
                // recorded singly. Recording is on again before the new objects are appended.
                Undo::UndoEnabled = false;
                for (const uint32_t l : selected)
                    kmd->DeleteObject(l);
                Undo::UndoEnabled = true;
                ObjectIteration::DeselectAllObjects();
                // The template's own database link goes first; if it has none, the first link
                // found in selection order is used.
                if (LMain.DatabaseString.isEmpty() && !databaseStrings.isEmpty())
                    LMain.DatabaseString = databaseStrings.front();
                unionObj.RemoveDuplicateVertices(0);
                TDPoly rings(unionObj.Poly.begin(), unionObj.Poly.begin() + unionObj.nItem);
                bool appendFailed = false;
                // The callback gets one polygon at a time and appends it as an object of its own.
                // LMain is emptied by its count and refilled for each, keeping its other
                // attributes. The selection was cleared before, so toggling selects the new
                // object.
                AreaCalc::ClarifyHoles(rings, int32_t(unionObj.nItem), [&](TDPoly& poly, int32_t n) {
                    LMain.nItem = 0;
                    for (int32_t k = 0; k < n; ++k)
                        LMain.AddPoint(poly[size_t(k)]);
                    LMain.Otp = otArea;
                    if (kmd->AppendObject(0, layer, isNormal, true, true))
                        ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
                    else
                        appendFailed = true;
                }, smallest);
                if (appendFailed)
                    ErrorMessage(s_MaxPoints, QString(), 1187);
                if (showProgress)
                    UpdateSelectionRect();
                kmd->FlushWork();
                done = true;
            } else if (reportFailure) {
                // Looks for a cause that can be shown: of the areas whose union failed, those that
                // cross themselves are selected and counted in the message.
                std::vector<uint32_t> crossing;
                TZelkObject o{TZelkObject::TGrowOnDemand{64}};
                for (const uint32_t l : failedUnions)
                    if (kmd->GetObject(l, o, false) && Intersection::IsSelfIntersecting(o))
                        crossing.push_back(l);
                if (crossing.empty()) {
                    InternalErrorMessage(QStringLiteral("Merge.MergeArea: AreaMerge function failed."));
                } else {
                    ObjectIteration::SelectObjectsFromList(crossing);
                    ErrorMessage(s_MergeAreaFailedBecauseZelkCannotMergeSelfIntersectedObjects,
                                 QString::number(crossing.size()), 0);
                }
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("Merge.MergeArea()"), What(e));
        }
        if (showProgress)
            LongWork::CloseProgress();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        return done;
    });
}

// Orders the texts by position, joins them as lines of one text and appends that as a new object
// modelled on the first in order. The originals are deleted only after the append has succeeded,
// so a failure there leaves them as they were.
bool MergeText()
{
    return RunMerge([&](TKmd* kmd, const std::vector<uint32_t>& selected) {
        bool done = false;
        try {
            const int total = int(selected.size());
            LongWork::ShowProgressOnStatusBar(s_ObjectMerge, QStringLiteral(" ; ") + s_TextObjects + QStringLiteral("..."),
                                              total, 10, true);
            struct TKeyed {
                int64_t Key;
                uint32_t Index;
            };
            std::vector<TKeyed> keys;
            bool anyFormatted = false;
            TPoint ref{};
            double sinA = 0, cosA = 1;
            int32_t widest = 0;
            for (size_t i = 0; i < selected.size(); ++i) {
                if (!kmd->GetObject(selected[i], LMain, false) || LMain.nItem == 0)
                    continue;
                // Both text types can occur together, as the merge by import layer does not filter
                // by type. One formatted text is enough to make the result formatted further down.
                anyFormatted = anyFormatted || LMain.Otp == otFormattedText;
                // The last coordinate serves as the text's position, and its distance from the one
                // before as the width of the text box.
                TPoint key = Calc::GetPointWithoutFlags(LMain.Poly[LMain.nItem - 1]);
                const int32_t width = LMain.nItem >= 2
                    ? Calc::GetPoint2PointDistance(Calc::GetPointWithoutFlags(LMain.Poly[LMain.nItem - 2]), key)
                    : 0;
                // The first readable text sets the origin and the angle for the others. Ang is in
                // tenths of a degree: 900 / 1800 * pi is pi / 2, a right angle. Turning the other
                // positions back by it lets rotated texts be compared as if they were level.
                if (keys.empty()) {
                    ref = key;
                    const double a = LMain.Ang / 1800.0 * M_PI;
                    sinA = std::sin(a);
                    cosA = std::cos(a);
                    widest = width;
                } else {
                    TPoint back{};
                    Calc::RotatePointBack(ref.x, ref.y, key, back, sinA, cosA);
                    key = back;
                    widest = std::max(widest, width);
                }
                // 64 bits: twenty times a y difference of a few metres leaves 32.
                keys.push_back({int64_t(key.x) - ref.x + 20 * (int64_t(ref.y) - key.y), selected[i]});
            }
            if (keys.size() < 2)
                return false;
            // Top to bottom, then left to right; equal keys keep the selection's order.
            std::stable_sort(keys.begin(), keys.end(), [](const TKeyed& a, const TKeyed& b) { return a.Key < b.Key; });
            QStringList texts;
            TZelkObject o{TZelkObject::TGrowOnDemand{64}};
            for (const TKeyed& k : keys)
                if (kmd->GetObject(k.Index, o, false))
                    texts << o.Text;
            // The first text in reading order lends the result its symbol, angle and other
            // attributes.
            kmd->GetObject(keys.front().Index, LMain, false);
            // Changes the coordinate layout along with the type: the first point is dropped and
            // the four box corners move down to places 0 to 3, where the block below expects them.
            if (LMain.Otp == otUnformattedText && anyFormatted && LMain.nItem >= 5) {
                for (uint32_t k = 0; k < 4; ++k)
                    LMain.Poly[k] = LMain.Poly[k + 1];
                LMain.nItem = 4;
                LMain.Otp = otFormattedText;
            }
            if (LMain.Otp == otFormattedText && LMain.nItem >= 4) {
                const double a = LMain.Ang / 1800.0 * M_PI;
                const double s = std::sin(a), c = std::cos(a);
                const TPoint pivot = LMain.Poly[3];
                TDPoly corners(LMain.Poly.begin(), LMain.Poly.begin() + 4), back(4);
                // The box is turned level about corner 3, so its width can be set along x alone,
                // and then turned back about the same corner. Corners 0 and 3 keep their places; 1
                // and 2 move.
                Calc::RotatePolyBack(pivot.x, pivot.y, corners, back, s, c, 4);
                // Gives the next multiple of 256 above the widest box: 1000 becomes 1024, and 1024
                // becomes 1280. The low eight bits of the width are therefore zero, and a width of
                // 0 still yields a box of 256.
                const int32_t w = (widest + 256) & -256;
                back[1].x = back[0].x + w;
                back[2].x = back[3].x + w;
                Calc::RotatePolyPoints(pivot.x, pivot.y, back, corners, s, c, 4);
                for (uint32_t k = 0; k < 4; ++k)
                    LMain.Poly[k] = corners[k];
            }
            LMain.Text = texts.join(QStringLiteral("\r\n"));
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            if (kmd->AppendObject(0, 0, isNormal, true, true)) {
                // Kept in a local, because MainObjectIndex is shared and the deletions and the
                // reload below work through the same database object.
                const uint32_t made = MainObjectIndex.Index;
                Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
                Undo::UndoEnabled = false;
                for (const uint32_t l : selected)
                    kmd->DeleteObject(l);
                Undo::UndoEnabled = true;
                UpdateSelectionRect();
                ObjectIteration::SelectSingleObject(made);
                // Selecting and deleting may have used LMain in the meantime, so the new object is
                // loaded again as the current one.
                kmd->GetObject(made, LMain, false);
                kmd->FlushWork();
                done = true;
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("Merge.MergeText()"), What(e));
        }
        LongWork::CloseProgress();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        return done;
    });
}

}
