// SelectObjectsbyDate.cpp — date ranges and the last modified objects.
#include "document/SelectObjectsbyDate.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "document/BySymbol.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformAbort.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace SelectObjectsbyDate {

namespace {

// Selects map objects by date, either those whose creation or modification date lies in a range or
// the most recently modified ones. Both searches walk the object indices of CurrentKmd from 1 to
// nIndex, load each candidate into the shared LMain, read its date there and replace the old
// selection through ToggleObjectSelection. UserAbort ends a walk early and leaves nothing
// selected. The range and its options are kept as a parameter string that LoadSettings reads and
// SaveSettings stores in the document.
struct TDateObjects {
    uint32_t ObjectIndex;
    double TimeStamp;
};
static_assert(sizeof(TDateObjects) == 16);

// The null test comes first because Entry may have nothing for an index; preview objects count
// only once they have been modified.
bool Considered(const TObjectIndex* e) { return e && e->IsLive() && !e->IsUnmodifiedPreviewObject(); }

// An aborted search must not leave a partial selection, so this has to run while UserAbort still
// holds the outcome of the walk.
void Finish()
{
    if (UserAbort)
        DeselectAllObjects();
    else
        Selection::EnterEditMode();
}

}

// A missing date field and a stored 0 are treated alike. With now = 45000.75 an empty string gives
// From 45000 and To 45000.75. The order of the two dates is not checked here; that is the job of
// IsRangeValid.
TSettings LoadSettings(const QString& s, double now)
{
    TSettings r;
    r.CreationDate = GetBoolField(s, QLatin1Char('c'), true);
    r.From = GetDoubleField(s, QLatin1Char('f'), 0);
    r.To = GetDoubleField(s, QLatin1Char('t'), 0);
    r.AllObjects = GetBoolField(s, QLatin1Char('a'), true);
    if (r.From == 0)
        r.From = std::floor(now);
    if (r.To == 0)
        r.To = now;
    return r;
}

// The field letters must stay the ones LoadSettings reads, or stored settings fall back to the
// defaults.
QString SaveSettingsString(const TSettings& s)
{
    return MakeBoolField(QLatin1Char('c'), s.CreationDate) + MakeStrField(QLatin1Char('f'), FloatToPointStr(s.From, 10))
         + MakeStrField(QLatin1Char('t'), FloatToPointStr(s.To, 10)) + MakeBoolField(QLatin1Char('a'), s.AllObjects);
}

void SaveSettings(TKmd& kmd, const TSettings& s)
{
    // The member is set first and the same string is then saved, so the document in memory and its
    // record agree.
    kmd.SelectObjectsByDatePar = SaveSettingsString(s);
    kmd.SavePStringType(kmd.SelectObjectsByDatePar, RecType);
}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
        && kmd->nIndex > 0;
}

uint32_t SelectObjects(const TSettings& s)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    try {
        // ToggleObjectSelection flips the state, so an object still selected from before would be
        // dropped instead of taken.
        DeselectAllObjects();
        // A true left over from an earlier command would end the walk at its first poll and make
        // Finish clear the result.
        UserAbort = false;
        // Has to precede the walk, which in this mode reads the Selected flag of the symbols.
        if (!s.AllObjects)
            BySymbol::SelectActiveSymbolOnly(*kmd);
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            const TObjectIndex* e = kmd->Entry(l);
            bool take = Considered(e);
            if (take && !s.AllObjects) {
                const TBaseSym* record = nullptr;
                // A negative Sym has no symbol record to ask, so such objects are left out when
                // the search is limited to symbols.
                take = e->Sym >= 0 && kmd->GetSymInfo(e->Sym, record) && record && record->Selected;
            }
            // Loading comes after the cheaper tests on the index entry, and the date may be read
            // from LMain only when it succeeded.
            if (take && kmd->GetLMainObject(l)) {
                const double date = s.CreationDate ? LMain.GetCreationDate() : LMain.GetModificationDate();
                if (s.From <= date && date <= s.To)
                    ToggleObjectSelection(l);
            }
            if (l % 1000 == 0) {
                Platform::TUserAbortWatch::Poll();
                if (UserAbort)
                    break;
            }
        }
        Finish();
        BySymbol::UpdateFindState(*kmd);
        if (hooks.UpdateToolBar)
            hooks.UpdateToolBar();
        if (hooks.ObjectInformation)
            hooks.ObjectInformation();
        if (hooks.FocusWorkWindow)
            hooks.FocusWorkWindow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectObjectsbyDateDlg.Command"), QString::fromUtf8(e.what()));
    }
    Selection::ShowSelectedCountHint();
    return SelectedObjectCount;
}

// Gathers all time stamps first, then takes whole groups of equal stamps from the newest
// downwards. With 60 objects at 5.0, 70 at 4.5 and 30 at 4.0, the first round selects 60 and the
// second reaches 130, which ends the loop at LastModifiedCount = 100.
uint32_t SelectLastModified()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return 0;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    try {
        UserAbort = false;
        std::vector<TDateObjects> records;
        records.reserve(kmd->nIndex);
        double m = 0;
        {
            Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                if (Considered(kmd->Entry(l)) && kmd->GetLMainObject(l)) {
                    const double t = LMain.GetModificationDate();
                    records.push_back({l, t});
                    m = std::max(m, t);
                }
                if (l % 1000 == 0) {
                    Platform::TUserAbortWatch::Poll();
                    if (UserAbort)
                        break;
                }
            }
        }
        DeselectAllObjects();
        if (!UserAbort) {
            // The second condition ends the loop on maps with fewer than LastModifiedCount usable
            // objects.
            while (SelectedObjectCount < LastModifiedCount && SelectedObjectCount < records.size()) {
                const uint32_t before = SelectedObjectCount;
                double next = 0;
                for (TDateObjects& r : records) {
                    if (r.ObjectIndex == 0)
                        continue;
                    if (r.TimeStamp == m) {
                        ToggleObjectSelection(r.ObjectIndex);
                        // Index 0 marks a record as taken; object indices start at 1, so no real
                        // object is lost.
                        r = {0, 0};
                    } else {
                        next = std::max(next, r.TimeStamp);
                    }
                }
                m = next;
                // A round that selected nothing would otherwise repeat without end.
                if (SelectedObjectCount == before)
                    break;
            }
        }
        if (hooks.UpdateToolBar)
            hooks.UpdateToolBar();
        if (hooks.ObjectInformation)
            hooks.ObjectInformation();
        // Column 6 of SelectedObjectTable is the modification date, whose keys sort newest first.
        if (SelectedObjectCount > 1 && hooks.SortSelectedObjectTable)
            hooks.SortSelectedObjectTable(6);
        if (hooks.FocusWorkWindow)
            hooks.FocusWorkWindow();
        Selection::ShowSelectedCountHint();
        Finish();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSelectObjectsbyDateDlg.LastModifiedBtnClick"), QString::fromUtf8(e.what()));
    }
    return SelectedObjectCount;
}

}
