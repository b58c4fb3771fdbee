#include "terrain/DemMergeContourLines.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <QLocale>
#include <QString>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "terrain/DemCreateContourLines.h"

namespace DemMergeContourLines {

namespace {

bool HasFractionMerge(double v, double e) { return e == 0 || std::fmod(v, e) != 0; }

uint32_t MergeWorkFileSize(TKmd& doc) { return WorkFileSizeHook ? WorkFileSizeHook(doc) : uint32_t(doc.WorkFile.Size()); }

// The open pieces after the given index, by height.
std::unordered_map<int32_t, std::vector<uint32_t>> CollectContourPieces(TKmd& doc, const TDemMergeContourLines& m,
                                                                        int32_t min, int32_t max)
{
    std::unordered_map<int32_t, std::vector<uint32_t>> byHeight;
    TZelkObject obj(TZelkObject::TGrowOnDemand{256});
    for (uint32_t l = m.nIndexBeforeCreatingContours + 1; l <= doc.nIndex; ++l) {
        const TObjectIndex* e = doc.Entry(l);
        if (!e || !e->IsLive() || e->ObjType != otLine)
            continue;
        if (std::find(m.symbolNumberArray.begin(), m.symbolNumberArray.end(), e->Sym) == m.symbolNumberArray.end())
            continue;
        if (!doc.GetObject(l, obj, false) || obj.Otp != otLine)
            continue;
        const int32_t h = obj.GetHeightCentiMeter();
        if (h < min || h > max || AreaCalc::isPolyClosed(obj, 0))
            continue;
        byHeight[h].push_back(l);
    }
    return byHeight;
}

}

std::vector<int32_t> ContourSteps(int32_t min, int32_t max, int32_t s, double e)
{
    if (!(e > 0))
        e = s;
    int64_t v = min;
    if (s > 0)
        while (HasFractionMerge(double(v), e) && v < max)
            ++v;
    std::vector<int32_t> steps;
    const int64_t vs = v;
    int64_t n = 0;
    while (v <= max) {
        steps.push_back(int32_t(v));
        if (s <= 0)
            break;   // no step: the first value alone
        v += s;
        ++n;
        const int64_t target = Calc::RoundEven(double(vs) + double(n) * e);
        while (v < target)
            ++v;
    }
    return steps;
}

void MergeContourLines(TDemMergeContourLines& merger)
{
    TKmd* doc = CurrentKmd;
    if (!doc)
        return;
    // An Escape of earlier work does not stop this one.
    LongWork::ForgetAbort();
    UserAbort = false;
    const bool wasWorking = Working;
    Working = true;
    TDemContourHooks& hooks = DemContourHooks();
    try {
        const int32_t min = std::max(merger.MinimalContour, 1) * 100;
        const int32_t max = merger.MaximalContour * 100;
        merger.MinimalContour = min;
        merger.MaximalContour = max;
        const int32_t s = merger.ContourInterval100;
        const double e = merger.ContourIntervalOriginal > 0 ? merger.ContourIntervalOriginal : double(s);
        auto pieces = CollectContourPieces(*doc, merger, min, max);
        uint64_t merged = 0;
        // What the file held when the merge began, or after the last
        // optimisation on the way, is live: optimising before as much again
        // has been written frees little, and a map whose contours alone pass
        // the limit would be rewritten whole at every height.
        uint32_t keptAfterOptimize = MergeWorkFileSize(*doc);
        bool stopped = false;
        // Each height's merge ends by flushing the work file; the run as a
        // whole has it reach the disk once.
        TWorkFile::TSyncHold oneSync(doc->WorkFile);
        for (const int32_t v : ContourSteps(min, max, s, e)) {
            if (hooks.PeekEscapeKey)
                hooks.PeekEscapeKey();
            if (UserAbort) {
                stopped = true;
                break;
            }
            uint32_t size = MergeWorkFileSize(*doc);
            if (size > OptimizeOnTheWaySize && size > keptAfterOptimize &&
                size - keptAfterOptimize > OptimizeOnTheWaySize &&
                merger.OptimizeThisFileAfterMerging && merged > 100) {
                Optimize::Command(false, merger.nIndexBeforeCreatingContours);
                merged = 0;
                pieces = CollectContourPieces(*doc, merger, min, max);
                size = MergeWorkFileSize(*doc);
                keptAfterOptimize = size;
            }
            if (double(size) > StopSize) {
                ErrorMessage(QStringLiteral("MergeContourLines\r\nMerging cancelled! File is too big. File size: ") +
                                 QLocale().toString(qulonglong(size)) + QStringLiteral(" Byte."),
                             QString(), 0);
                break;
            }
            ObjectIteration::DeselectAllObjects();
            const auto it = pieces.find(v);
            if (it != pieces.end())
                for (uint32_t l : it->second) {
                    const TObjectIndex* entry = doc->Entry(l);
                    if (entry && entry->IsLive())
                        ObjectIteration::ToggleObjectSelection(l);
                }
            if (SelectedObjectCount > 1) {
                merged += SelectedObjectCount;
                // The pieces of one value lie all over the work file: read
                // through a mapping of it rather than a window refilled for
                // every piece.
                doc->PrepareSharedReads();
                // The pieces deleted and the joined lines written reach the
                // work file in a few large writes, not several an object.
                TKmd::TObjectBatch batch(*doc);
                Merge::MergeLine(0, false, false);
            }
            const int32_t next = v;   // progress at the value just merged
            if (max > min) {
                const int32_t percent = int32_t(Calc::RoundEven(50.0 / (max - min) * (next - min) + 50));
                if (merger.UpdateContourLineProgressBar && hooks.ContourLinesProgress)
                    hooks.ContourLinesProgress(percent);
                if (merger.UpdateExtractFeaturesProgressBar && (next - min) % 100 == 0 && hooks.ExtractFeaturesProgress)
                    hooks.ExtractFeaturesProgress(percent);
            }
            if (hooks.ProcessMessages)
                hooks.ProcessMessages();
        }
        ObjectIteration::DeselectAllObjects();
        // A stop leaves the joined heights as they are, at once.
        if (merger.OptimizeThisFileAfterMerging && !stopped)
            Optimize::Command(false, merger.nIndexBeforeCreatingContours);
    } catch (const std::exception& ex) {
        FormInternalErrorMessage(QStringLiteral("TDemMergeContourLinesBySelectedSymbolsDlg"),
                                 QStringLiteral("MergeContourLines"), ExceptionText(ex));
    }
    Undo::ClearUndo();
    Working = wasWorking;
}

}
