// DemMergeContourLines.h — joining the traced pieces of each contour height:
// for every contour value the open pieces of the chosen symbols at that
// height are selected and merged where their ends meet, with the work file
// kept below its size limit.
#pragma once
#include <cstdint>
#include <vector>

class TKmd;

// The settings of one merge; heights are metres when handed over and
// centimetres once the merge has started.
class TDemMergeContourLines {
public:
    int32_t MinimalContour = 0;
    int32_t MaximalContour = 0;
    int32_t ContourInterval100 = 0;       // cm
    double ContourIntervalOriginal = 0;   // cm, exact; 0 = ContourInterval100
    std::vector<int32_t> symbolNumberArray;
    uint32_t nIndexBeforeCreatingContours = 0;   // the pieces lie after it
    bool OptimizeThisFileAfterMerging = false;
    bool UpdateContourLineProgressBar = true;
    bool UpdateExtractFeaturesProgressBar = false;
};

namespace DemMergeContourLines {

// One collected piece.
struct TObjectArray {
    uint32_t objectIndex = 0;
    int32_t height = 0;   // cm
};

// The work file's size as the merge sees it; tests fake a big file here.
inline uint32_t (*WorkFileSizeHook)(TKmd& doc) = nullptr;
// Above it (bytes) the map is optimised on the way, when asked, and again
// only once as much again has been written since.
constexpr uint32_t OptimizeOnTheWaySize = 858993459u;
// Above it the merge stops.
constexpr double StopSize = 3865470565.5;

// The contour values the merge visits, from min to max (cm) at step s with
// the exact step e (12 and 12.5 alternate 12 and 13).
std::vector<int32_t> ContourSteps(int32_t min, int32_t max, int32_t s, double e);
// The merge of the current document. The undo ring is emptied at the end.
// Escape (UserAbort) stops it between two heights: the heights joined so far
// stay joined, UserAbort stays set and the map is not optimised.
void MergeContourLines(TDemMergeContourLines& merger);

}
