// GpsRecording.cpp — recording map objects from GPS positions.
#include "devices/GpsRecording.h"

#include <cmath>

#include "devices/GpsRealTime.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace GpsRealTime {

namespace {

// The work mode of the GPS tool.
constexpr int32_t GpsWorkMode = 5;

bool IsLineOrArea(uint8_t otp) { return otp == otLine || otp == otArea; }

// XOR drawing removes a shape by drawing it a second time, so this has to run while LMain's
// vertices and DraftFirst are still those ShowDraft drew. After a change, the second pass would
// leave remains on screen. DraftShown keeps an erase with nothing on screen from drawing the draft
// instead.
void EraseDraft() {
    TRecording& r = Recording();
    if (r.DraftShown && RecordingHooks().XorDraft)
        RecordingHooks().XorDraft(r.DraftFirst);
    r.DraftShown = false;
}

void ShowDraft() {
    TRecording& r = Recording();
    if (RecordingHooks().XorDraft)
        RecordingHooks().XorDraft(r.DraftFirst);
    r.DraftShown = true;
}

// Appends a vertex; the draft keeps to the last MaxDraftVertices.
void AppendVertex(const TPoint& p) {
    // Callers erase the draft first and show it afterwards, because both the vertex list and
    // DraftFirst may change here. With 1001 vertices and a bound of 1000, DraftFirst becomes 1 and
    // the oldest vertex is no longer drawn, though it stays in LMain and is stored.
    LMain.AddPoint(p);
    if (LMain.nItem > MaxDraftVertices)
        Recording().DraftFirst = LMain.nItem - MaxDraftVertices;
}

// The low byte of a map coordinate holds flags, not position. Masking it here lets callers add a
// flag of their own, as AddGpsCornerVertex does.
TPoint PlainGpsPoint() {
    const TPoint p = RealTimeData().GpsPoint;
    return TPoint{p.x & CoordinateMask, p.y & CoordinateMask};
}

void Refresh(TRecordingHooks& h) {
    if (h.UndoRedoButtons)
        h.UndoRedoButtons();
    if (h.RedrawView)
        h.RedrawView();
}

void EnsureGpsTool() {
    if (WorkMode == GpsWorkMode)
        return;
    // Without a GPS tool the running tool stays: recording needs none.
    if (RecordingHooks().StartGpsTool)
        RecordingHooks().StartGpsTool();
}

}

TRecording& Recording() {
    static TRecording r;
    return r;
}

// Clears the recording state, the vertex selector included, but leaves the edit object LMain and
// GpsStatus as they are.
void ResetRecording() { Recording() = TRecording(); }

TRecordingHooks& RecordingHooks() {
    static TRecordingHooks h;
    return h;
}

// For a point symbol one click stores the object at once. For a line or area the first click opens
// the recording, and later clicks do no more than add a corner when the selector is 1; the normal
// vertices come from AddGpsVertex.
void StartGpsMeasurementBtnClick() {
    ReportInternalErrors("GpsRealTime.StartGpsMeasurementBtnClick", [] {
        EnsureGpsTool();
        TRecording& r = Recording();
        r.DraftFirst = 0;
        TKmd* kmd = CurrentKmd;
        if (kmd && kmd->Symbols && kmd->Symbols->IsOneSymbolSelected() && kmd->Symbols->ActSym) {
            const TBaseSym& sym = *kmd->Symbols->ActSym;
            if (sym.Otp == otPoint) {
                PrepareObjectChange(0, 0);
                LMain.Sym = sym.SymNum;
                LMain.Otp = sym.Otp;
                // 17 stands while the point is being stored, and 1 follows whether or not that
                // worked, since the result is not looked at.
                RealTimeData().GpsStatus = 17;
                MakeZelkPointElement();
                RealTimeData().GpsStatus = 1;
                if (RecordingHooks().UndoRedoButtons)
                    RecordingHooks().UndoRedoButtons();
            } else if (IsLineOrArea(sym.Otp)) {
                if (!r.IsLineOrAreaMeasured) {
                    const uint32_t l = MainObjectIndex.Index;
                    // Recording continues an existing object when the edit object has vertices,
                    // carries the selected symbol and its index lies within 1 to nIndex. GetObject
                    // comes last because it reads into LMain, which the tests before it still
                    // examine.
                    if (l >= 1 && l <= kmd->nIndex && LMain.nItem > 0 && LMain.Sym == sym.SymNum &&
                        kmd->GetObject(l, LMain, false)) {
                        r.Continue = true;
                        r.ContinueIndex = l;
                    } else {
                        r.Continue = false;
                        // IsLineOrAreaMeasured is still false here, so this call stores nothing;
                        // it serves to clear the flags and the vertex count before Init sets up an
                        // empty object.
                        MakeZelkLineElement();
                        LMain.Init(sym.SymNum, sym.Otp, 0, 0);
                    }
                    // Set after MakeZelkLineElement, which clears it.
                    r.IsLineOrAreaMeasured = true;
                    PrepareObjectChange(r.Continue ? r.ContinueIndex : 0, 0);
                    RealTimeData().GpsStatus = 18;
                }
                // Outside the block above, so the click that opens the recording places a corner
                // as well.
                if (r.VertexType == 1)
                    AddGpsCornerVertex();
            }
            if (RecordingHooks().UpdateToolBar)
                RecordingHooks().UpdateToolBar();
        }
        // Cleared last, because MakeZelkPointElement above takes its mean from these positions.
        r.AveragePositions.clear();
    });
}

// A position that fails the save rule changes nothing, not even LastGpsPoint. One that passes is
// remembered even when no line is being recorded, which gives the next line its first vertex.
void AddGpsVertex() {
    ReportInternalErrors("GpsRealTime.AddGpsVertex", [] {
        if (!IsGpsPositionSaveAllowed())
            return;
        TRecording& r = Recording();
        TGpsRealTime& t = RealTimeData();
        if (r.IsLineOrAreaMeasured) {
            EraseDraft();
            // The line begins at the position before the start click.
            if (IsLineOrArea(LMain.Otp) && LMain.nItem == 0 && r.LastGpsPoint.x != 0 && r.LastGpsPoint.y != 0)
                LMain.AddPoint(r.LastGpsPoint);
            // While paused (22) no new position is appended and the same draft is drawn again, but
            // LastGpsPoint below still follows the receiver.
            if (t.GpsStatus != 22) {
                AppendVertex(PlainGpsPoint());
                r.LastGpsPoint = PlainGpsPoint();
            }
            ShowDraft();
        }
        r.LastGpsPoint = PlainGpsPoint();
    });
}

void AddGpsCornerVertex() {
    ReportInternalErrors("GpsRealTime.AddGpsCornerVertex", [] {
        TRecording& r = Recording();
        if (r.IsLineOrAreaMeasured)
            EraseDraft();
        const TPoint p = PlainGpsPoint();
        if (IsLineOrArea(LMain.Otp)) {
            // The flag goes into the low byte of y, which PlainGpsPoint has emptied. LastGpsPoint
            // keeps the plain point, so a line started from it does not begin with a corner.
            AppendVertex(TPoint{p.x, p.y | CornerFlag});
            ShowDraft();
        }
        r.LastGpsPoint = p;
    });
}

// Down and up must alternate: 18 is kept in OldGpsStatus, 22 shows meanwhile, and 18 returns on
// release. A second down in a row would put 22 into OldGpsStatus.
void PauseGpsMeasurementBtnClick(bool down) {
    TGpsRealTime& t = RealTimeData();
    if (down) {
        t.OldGpsStatus = t.GpsStatus;
        t.GpsStatus = 22;
    } else {
        t.GpsStatus = t.OldGpsStatus;
    }
}

void StopGpsMeasurementBtnClick() {
    ReportInternalErrors("GpsRealTime.StopGpsMeasurementBtnClick", [] {
        EnsureGpsTool();
        if (Recording().IsLineOrAreaMeasured)
            MakeZelkLineElement();
        Recording().AveragePositions.clear();
        RealTimeData().GpsStatus = 1;
    });
}

size_t AddGpsPositionBtnClick() {
    const TPoint p = PlainGpsPoint();
    Recording().AveragePositions.push_back(TGpsPoint3{p.x, p.y, RealTimeData().GpsPointZ});
    return Recording().AveragePositions.size();
}

// The caller sets LMain.Sym and LMain.Otp first; Init is given those same values with one vertex.
// The result is false when the save rule fails, no document is current or an exception occurs.
bool MakeZelkPointElement() {
    try {
        if (!IsGpsPositionSaveAllowed())
            return false;
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        TRecording& r = Recording();
        // The draft is forgotten, not erased: LMain is about to change, so an XOR pass would no
        // longer match what is on screen. RedrawView at the end repaints instead.
        r.DraftShown = false;
        LMain.Init(LMain.Sym, LMain.Otp, 1, 0);
        LMain.CheckSize();
        TPoint p = PlainGpsPoint();
        int32_t z = RealTimeData().GpsPointZ;
        // Collected positions give their mean; a single one is where the point goes.
        const std::vector<TGpsPoint3>& a = r.AveragePositions;
        if (!a.empty()) {
            // The mean of the pure coordinates, so no flag bits come of it.
            int64_t sx = 0, sy = 0, sz = 0;
            // Two x values of 25600 and 26368 become 100 and 103 after the shift; their mean 101.5
            // rounds to 102 and gives 26112, whose low byte is 0. The 64-bit sums leave room for
            // long collections. Heights have no flag byte and are summed whole.
            for (const TGpsPoint3& q : a) {
                sx += q.x >> 8;
                sy += q.y >> 8;
                sz += q.z;
            }
            const double n = double(a.size());
            p = TPoint{int32_t(std::llround(double(sx) / n) * 256), int32_t(std::llround(double(sy) / n) * 256)};
            z = int32_t(std::llround(double(sz) / n));
        }
        LMain.Poly[0] = TPoint{p.x & CoordinateMask, p.y & CoordinateMask};
        LMain.Height = z;
        if (kmd->AppendObject(0, 0, isNormal, true, true))
            ObjectIteration::SelectSingleObject(MainObjectIndex.Index);
        if (RecordingHooks().RedrawView)
            RecordingHooks().RedrawView();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.MakeZelkPointElement"), ExceptionText(e));
        return false;
    }
}

// Does nothing but reset when no line or area is being recorded. Fewer than two vertices are
// dropped without a message, and the result is still true; false means an exception.
bool MakeZelkLineElement() {
    TRecording& r = Recording();
    bool result = true;
    try {
        TKmd* kmd = CurrentKmd;
        if (kmd && IsLineOrArea(LMain.Otp) && r.IsLineOrAreaMeasured) {
            r.DraftShown = false;
            if (LMain.nItem >= 2) {
                bool stored = false;
                if (r.Continue) {
                    // A continued object is saved over its own entry, so the map does not gain a
                    // second copy.
                    stored = kmd->SaveObject(r.ContinueIndex, true, true);
                    if (stored)
                        ObjectIteration::SelectSingleObject(r.ContinueIndex);
                } else {
                    LMain.Init(LMain.Sym, LMain.Otp, LMain.nItem, 0);
                    stored = kmd->AppendObject(0, 0, isNormal, true, true);
                    if (stored) {
                        const uint32_t l = MainObjectIndex.Index;
                        if (kmd->Symbols)
                            if (TObjectIndex* e = kmd->Entry(l)) {
                                // The entry takes the low 16 bits of the symbol's index, so -1
                                // becomes 65535 and is held as -1. SaveObjectIndex then has to
                                // follow, as the entry was changed after the append.
                                e->ImpLayer = int16_t(kmd->Symbols->SymIndex & 0xFFFF);
                                kmd->SaveObjectIndex(l);
                            }
                        ObjectIteration::SelectSingleObject(l);
                    }
                }
                Refresh(RecordingHooks());
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.MakeZelkLineElement"), ExceptionText(e));
        result = false;
    }
    // Reached after success and after an exception alike, so a failed save cannot leave a
    // recording open. With nItem at 0 the next start click begins a new object unless LMain has
    // been filled again.
    r.IsLineOrAreaMeasured = false;
    r.Continue = false;
    LMain.nItem = 0;
    return result;
}

}
