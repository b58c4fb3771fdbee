// MapLocalTransformation.h — pushing the map inside a circle: the centre
// moves onto the target and every vertex inside the circle by a share that
// falls linearly from 1 at the centre to 0 at the circle's edge.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "coords/TransformInsideTest.h"
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;

namespace MapLocalTransformation {

// The radii the panel accepts, mm on paper.
constexpr int32_t MinRadiusMm = 1;
constexpr int32_t MaxRadiusMm = 1000;

struct TLocalTransformation {
    TLocalTransformation();
    ~TLocalTransformation();
    TPoint C{};                 // centre
    TPoint T{};                 // target
    int32_t R = 0;              // radius, map units
    // The circle as an area of symbol -1: four cubic quarter arcs.
    std::unique_ptr<TZelkObject> CircleObject;
    std::vector<uint32_t> List;
    bool Dragging = false;

    // A new centre and radius (mm); the centre is its own first target.
    void SetCircle(TPoint centre, int32_t radiusMm);
    bool IsInsideCircle(TPoint p) const;
    // The square C ± R.
    LRect Square() const;

private:
    TAreaInsideTest CircleTest;
};

// The one state of the program.
TLocalTransformation& LocalTransformation();

// The objects with a coordinate inside the circle: shown ones only (hidden
// symbols and hidden object kinds are never taken).
void CollectObjectsInCircle(TKmd& kmd, TLocalTransformation& lt);

// Shifts the coordinates of o inside the circle by their share of T - C;
// control points go with their vertex. False when a coordinate was refused
// (it would leave the drawing area or the circle) and kept its place.
bool LocalTransformCoords(const TLocalTransformation& lt, TZelkObject& o);

// The tests before a listed object changes: true when it stays.
bool SkipLocalObject(TKmd& kmd, const TLocalTransformation& lt, uint32_t l, bool transformProtected,
                     bool transformLayout);

// Each listed object that may change, read into LMain and shifted, nothing
// saved: the preview marks it.
void PreviewLocalTransformation(TKmd& kmd, const TLocalTransformation& lt, bool transformProtected,
                                bool transformLayout, const std::function<void(TZelkObject& shifted)>& mark);

// The change of the listed objects, one undo group; beforeChange runs with
// each object read, before it is shifted (the tool takes its mark off).
void MapLocalTransformationTransformation(TKmd& kmd, const TLocalTransformation& lt, bool transformProtected,
                                          bool transformLayout,
                                          const std::function<void(TZelkObject&)>& beforeChange = {});

}
