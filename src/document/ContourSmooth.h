// ContourSmooth.h — what contour mode adds to smoothing: the other contour
// lines of the same symbol and height as pieces, the crossing tests against
// them and against the line's own ring, the check of a simplified segment
// against the elevation model, and the passes that take removed vertices back
// at sharp bends and inside long removed runs.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "document/MatrixPolyRect.h"

class TDem;
class TKmd;
class TZelkObject;

namespace ContourSmooth {

// The pieces one ring is tested against. Own holds them when they were read
// for this ring alone; with an index they belong to it.
struct TNeighbours {
    std::vector<const TSplittedZelkObject*> Pieces;
    uint32_t CurrentIndex = 0;   // the object entry being smoothed
    TSplittedObjectsList Own;
};

// The pieces of every line of the document with the object's symbol and its
// height in whole centimetres (the object's stored version included); none
// for a height of 0 cm. The current entry is kept.
void PrepareContourLinesFromSameHeightList(TKmd& kmd, const TZelkObject& object, TNeighbours& neighbours);

// While one lives, the document's lines are read once and kept as pieces by
// (symbol, height in cm); an entry is read again when its object is saved,
// appended or deleted. Smoothing many contours then reads each line once
// instead of once per smoothed ring.
class TContourLineIndexScope {
public:
    explicit TContourLineIndexScope(TKmd& kmd);
    ~TContourLineIndexScope();
    TContourLineIndexScope(const TContourLineIndexScope&) = delete;
    TContourLineIndexScope& operator=(const TContourLineIndexScope&) = delete;

    // The index of kmd while a scope for it lives, else null.
    static TContourLineIndexScope* For(const TKmd& kmd);
    void Collect(int32_t sym, int32_t heightCm, TNeighbours& neighbours);

private:
    using TKey = std::pair<int32_t, int32_t>;
    TKmd& Kmd;
    TContourLineIndexScope* Previous;
    void (*PreviousHook)(TKmd&, uint32_t);
    std::map<TKey, std::vector<TSplittedZelkObject>> Lines;
    std::map<uint32_t, TKey> KeyOfObject;
    std::set<uint32_t> Changed;
    void Read(uint32_t l);
    void Forget(uint32_t l);
    void Refresh();
    static void EntryChanged(TKmd& kmd, uint32_t l);
};

// One ring s..e of a contour being smoothed, with its ascending removal list.
class TRing {
public:
    TRing(const TZelkObject& object, uint32_t s, uint32_t e, std::vector<uint32_t>& list,
          const TNeighbours& neighbours, int32_t heightTolerance100, const TKmd* kmd);

    // The segment a-b keeps to the elevation model (when there is one) and
    // crosses neither another contour nor its own ring: the vertices between
    // are listed; otherwise the stretch is halved while it has 3 steps or more.
    void SegmentCheck(uint32_t a, uint32_t b);
    bool CrossesPieces(uint32_t i, uint32_t j, bool own) const;
    bool CrossesItself(uint32_t i, uint32_t j) const;
    bool OverlapsOtherContours(uint32_t i, uint32_t j) const;
    bool ChainPasses(const std::vector<uint32_t>& chain) const;
    void BigAngleSmoothing();
    void ShortenLongRemovedRuns();

private:
    const TZelkObject& O;
    uint32_t S, E;
    std::vector<uint32_t>& List;
    const TNeighbours& N;
    std::vector<const TSplittedZelkObject*> Near;   // the pieces touching the ring's extent
    int32_t HeightTolerance;
    int32_t HeightCm;
    bool Closed;
    const TDem* Dem;
    double LeftNeighbourAngle = 0, RightNeighbourAngle = 0;
    // The outer vertices of the run being checked at its top level.
    int64_t OuterBefore = -1, OuterAfter = -1;
    uint32_t OuterA = 0, OuterB = 0;
    bool OuterBeforeValid = false, OuterAfterValid = false;

    bool Listed(uint32_t i) const;
    void Unlist(uint32_t i);
    double Deflection(uint32_t a, uint32_t b, uint32_t c) const;
    double Distance(uint32_t a, uint32_t b) const;
    bool SegmentPasses(uint32_t a, uint32_t b) const;
    bool KeepBack(uint32_t c, double bend, double candidateAngle, const std::vector<uint32_t>& chain, bool left,
                  std::vector<uint32_t>& G);
    void TreatClosingBend(const std::vector<uint32_t>& K);
    void TakeBackBeforeBend(std::vector<uint32_t>& G, uint32_t k, size_t& L);
    void CheckRun(uint32_t lo, uint32_t hi, bool top);
    bool TakeBackOnDetour(uint32_t A, uint32_t w, uint32_t B, double D, uint32_t lo, uint32_t hi);
    void RecheckSubRun(uint32_t lo, uint32_t hi);
};

} // namespace ContourSmooth
