// MoveAndMirror.cpp — shifting and mirroring the selection, in place or as copies.
#include "document/MoveAndMirror.h"

#include <cmath>
#include <exception>
#include <vector>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace MoveAndMirror {

namespace {

constexpr double MoveMirrorMapUnitsPerMm = 25600.0;
// Beyond this no offset leaves an object in the drawing area.
constexpr double MoveMirrorLargestShift = 2.0 * (double(DrawingAreaMax) - double(DrawingAreaMin));

// The compass angle of a map direction: clockwise from the top.
double CompassOfMapDirection(double radians)
{
    return Calc::NormalizeAngleDeg360(-(radians * 180 / M_PI - 90));
}
double MapDirectionOfCompass(double degrees) { return -(degrees - 90) * M_PI / 180; }

double MoveMirrorRoundTo2(double v)
{
    const double r = std::round(v * 100) / 100;
    return r == 0 ? 0 : r;   // no "-0.00"
}

// The map's real-world angle as MoveObject applies it: only on a map with
// real-world coordinates.
double MoveMirrorTurnOf(const TKmd& kmd)
{
    return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord ? kmd.ScaleCs->RealWorldAngle * M_PI / 180 : 0;
}

double MoveMirrorMapUnitsPerMetre(const TKmd& kmd)
{
    const double scale = kmd.ScaleCs && kmd.ScaleCs->MapScale > 0 ? kmd.ScaleCs->MapScale : 1;
    return 2.56e7 / scale;
}

bool MoveMirrorRepresentable(double v) { return std::isfinite(v) && std::fabs(v) <= MoveMirrorLargestShift; }

// A copy: the map's own kind of object, shown, in no import layer.
bool MoveMirrorAppendCopy(TKmd& kmd) { return kmd.AppendObject(0, 0, isNormal, true, true); }

// The stored objects become the selection; a single one is the current object.
void MoveMirrorSelectStored(TKmd& kmd, const std::vector<uint32_t>& stored)
{
    ObjectIteration::SelectObjectsFromList(stored);
    if (SingleSelectedObject != 0)
        kmd.GetObject(SingleSelectedObject, LMain, false);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// Several appended copies: one action that removes them all again; the
// per-object recording is off meanwhile.
template <typename F>
void MoveMirrorAppendSeveral(std::vector<uint32_t>& stored, F eachCopy)
{
    {
        struct TBack {
            bool Was;
            ~TBack() { Undo::UndoEnabled = Was; }
        } back{Undo::UndoEnabled};
        Undo::UndoEnabled = false;
        eachCopy();
    }
    if (stored.empty())
        return;
    ObjectIteration::SelectObjectsFromList(stored);
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    Undo::SetUndoRect(SelectionExtent);
}

// Several saved objects: the selection's copy taken first, then the saves
// unrecorded.
template <typename F>
void MoveMirrorSaveSeveral(uint32_t count, F eachSave)
{
    PrepareObjectChange(0, count);
    struct TBack {
        bool Was;
        ~TBack() { Undo::UndoEnabled = Was; }
    } back{Undo::UndoEnabled};
    Undo::UndoEnabled = false;
    eachSave();
}

struct TMoveMirrorProgress {
    explicit TMoveMirrorProgress(const TKmd& kmd) { LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(kmd.nIndex), 10, false); }
    ~TMoveMirrorProgress() { LongWork::CloseProgress(); }
};

// Each selected object read into LMain and handed to one, in one batch with
// progress: one undo step that saves them all (save), or that takes the
// copies one appends into stored.
template <class F>
void MoveMirrorEachSelected(TKmd& kmd, bool save, std::vector<uint32_t>& stored, F& one)
{
    const std::vector<uint32_t> selected = ObjectIteration::SelectedIndexes();
    const auto each = [&] {
        TKmd::TObjectBatch batch(kmd);
        for (const uint32_t l : selected) {
            if (kmd.GetObject(l, LMain, false))
                one(l);
            LongWork::Progress(int(l), int(l));
        }
    };
    if (save)
        MoveMirrorSaveSeveral(uint32_t(selected.size()), each);
    else
        MoveMirrorAppendSeveral(stored, each);
}

}  // namespace

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || KmdFeatures::IsCoursePreview(*kmd))
        return false;
    return SingleSelectedObject != 0 || SelectedObjectCount > 0;
}

TPolar PaperOffsetToPolar(TOffset mm)
{
    const double x = mm.X * MoveMirrorMapUnitsPerMm, y = mm.Y * MoveMirrorMapUnitsPerMm;
    return {MoveMirrorRoundTo2(std::hypot(x, y) / MoveMirrorMapUnitsPerMm), MoveMirrorRoundTo2(CompassOfMapDirection(std::atan2(y, x)))};
}

TOffset PolarToPaperOffset(TPolar mm)
{
    const double a = MapDirectionOfCompass(mm.Angle);
    return {MoveMirrorRoundTo2(mm.Distance * std::cos(a)), MoveMirrorRoundTo2(mm.Distance * std::sin(a))};
}

std::optional<TPolar> RealWorldOffsetToPolar(const TKmd& kmd, TOffset metres)
{
    const double k = MoveMirrorMapUnitsPerMetre(kmd), t = MoveMirrorTurnOf(kmd);
    const double e = metres.X * k, n = metres.Y * k;
    if (!MoveMirrorRepresentable(e) || !MoveMirrorRepresentable(n))
        return std::nullopt;
    // The map vector, turned as the move turns it.
    const double x = e * std::cos(t) - n * std::sin(t), y = n * std::cos(t) + e * std::sin(t);
    return TPolar{MoveMirrorRoundTo2(std::hypot(x, y) / k), MoveMirrorRoundTo2(CompassOfMapDirection(std::atan2(y, x)))};
}

std::optional<TOffset> PolarToRealWorldOffset(const TKmd& kmd, TPolar metres)
{
    const double k = MoveMirrorMapUnitsPerMetre(kmd), t = MoveMirrorTurnOf(kmd);
    const double d = metres.Distance * k;
    if (!MoveMirrorRepresentable(d) || !std::isfinite(metres.Angle))
        return std::nullopt;
    const double a = MapDirectionOfCompass(metres.Angle);
    const double x = d * std::cos(a), y = d * std::sin(a);
    // Turned back, so that the fields give the same distance and angle again.
    const double e = x * std::cos(t) + y * std::sin(t), n = y * std::cos(t) - x * std::sin(t);
    return TOffset{MoveMirrorRoundTo2(e / k), MoveMirrorRoundTo2(n / k)};
}

std::optional<TOffset> PaperShift(TOffset mm)
{
    const double x = std::round(mm.X * 100) * 256, y = std::round(mm.Y * 100) * 256;
    if (!MoveMirrorRepresentable(x) || !MoveMirrorRepresentable(y))
        return std::nullopt;
    return TOffset{x, y};
}

std::optional<TOffset> RealWorldShift(const TKmd& kmd, TOffset metres)
{
    const double k = MoveMirrorMapUnitsPerMetre(kmd);
    const double x = std::round(metres.X * k / 256) * 256, y = std::round(metres.Y * k / 256) * 256;
    if (!MoveMirrorRepresentable(x) || !MoveMirrorRepresentable(y))
        return std::nullopt;
    return TOffset{x, y};
}

uint32_t MoveAndDuplicate(int32_t dx, int32_t dy, bool move, uint32_t* refused)
{
    TKmd* kmd = CurrentKmd;
    if (refused)
        *refused = 0;
    if (!kmd || !IsFunctionEnabled())
        return 0;
    std::vector<uint32_t> stored;
    uint32_t failed = 0;
    try {
        TMoveMirrorProgress progress(*kmd);
        // LMain read, shifted and stored; false when it would leave the drawing area.
        const auto shiftOne = [&](uint32_t l) {
            if (!LMain.MoveObject(dx, dy)) {
                ++failed;
                return;
            }
            if (move) {
                if (kmd->SaveObject(l, true, true))
                    stored.push_back(l);
                return;
            }
            LMain.DatabaseString.clear();
            if (MoveMirrorAppendCopy(*kmd))
                stored.push_back(kmd->nIndex);
        };
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            if (!kmd->GetObjectIndex(l, false) || !kmd->GetObject(l, LMain, false))
                return 0;
            // Tried on a copy first: a shift that fails leaves no empty undo step.
            TZelkObject probe{TZelkObject::TGrowOnDemand{LMain.GetUsedPolyLength() + 32}};
            probe.CopyFrom(LMain);
            if (!probe.MoveObject(dx, dy)) {
                ++failed;
            } else {
                PrepareObjectChange(l, 0);
                shiftOne(l);
            }
        } else {
            MoveMirrorEachSelected(*kmd, move, stored, shiftOne);
        }
        // Nothing stored: the selection stays as it was.
        if (!stored.empty())
            MoveMirrorSelectStored(*kmd, stored);
        else if (SingleSelectedObject != 0)
            kmd->GetObject(SingleSelectedObject, LMain, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMoveAndDuplicateObjectDlg.Command"), ExceptionText(e));
    }
    if (refused)
        *refused = failed;
    RedrawScreen();
    return uint32_t(stored.size());
}

std::optional<int32_t> MirrorLine(bool mirrorX)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return std::nullopt;
    if (kmd->Symbols && kmd->Symbols->SymEditor)
        return 0;
    std::vector<uint32_t> list;
    if (SingleSelectedObject != 0)
        list.push_back(SingleSelectedObject);
    else
        list = ObjectIteration::SelectedIndexes();
    // A line at 0 is a line like any other: whether one was found is kept apart.
    bool set = false;
    int32_t line = 0;
    TZelkObject o;
    for (const uint32_t l : list) {
        if (!kmd->GetObject(l, o, false) || o.nItem == 0)
            continue;
        LRect rc{};
        o.GetCoordinatesExtent(rc, 0);
        const int32_t edge = mirrorX ? rc.x2 : rc.y1;
        if (!set || (mirrorX ? edge > line : edge < line))
            line = edge;
        set = true;
    }
    if (!set)
        return std::nullopt;
    return line & CoordinateMask;
}

uint32_t Mirror(bool mirrorX, bool duplicate)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return 0;
    std::vector<uint32_t> stored;
    try {
        const std::optional<int32_t> m = MirrorLine(mirrorX);
        if (!m)
            return 0;
        TMoveMirrorProgress progress(*kmd);
        const auto mirrorOne = [&](uint32_t l) {
            LMain.Mirror(mirrorX, *m, *m);
            // Mirroring turns every ring round; areas keep the standard direction.
            if (LMain.Otp == otArea)
                LMain.Normalize();
            if (!duplicate) {
                if (kmd->SaveObject(l, true, true))
                    stored.push_back(l);
            } else if (MoveMirrorAppendCopy(*kmd)) {
                stored.push_back(kmd->nIndex);
            }
        };
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            if (!kmd->GetObjectIndex(l, false) || !kmd->GetObject(l, LMain, false))
                return 0;
            PrepareObjectChange(l, 0);
            mirrorOne(l);
        } else {
            MoveMirrorEachSelected(*kmd, !duplicate, stored, mirrorOne);
        }
        MoveMirrorSelectStored(*kmd, stored);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMirrorObjectDlg.Command"), ExceptionText(e));
    }
    RedrawScreen();
    return uint32_t(stored.size());
}

}
