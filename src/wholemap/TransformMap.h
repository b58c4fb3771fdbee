// TransformMap.h — Map > Transform > Affine: the pairs the user clicks, the
// fit they give, and the whole map carried by it in one undo group.
#pragma once
#include <array>
#include <cstdint>

#include "coords/PassPointFit.h"
#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;
struct TBaseSym;

namespace TransformMap {

using PassPointFit::TPassPointPair;
using PassPointFit::TTransformation;

constexpr int MaxPassPoints = 64;

// The clicked pairs of the running tool.
class TPassPoints {
public:
    enum class TClick { Ignored, MapPoint, ReferencePoint };
    void Reset();
    // A click at p: the map point of a new pair or the reference point of the
    // current one; ignored once 64 pairs are held.
    TClick Click(double x, double y);
    int Count() const { return PassPointCount; }
    bool AwaitingReferencePoint() const { return AwaitingReference; }
    bool Full() const { return PassPointCount >= MaxPassPoints; }
    const std::array<TPassPointPair, MaxPassPoints>& Pairs() const { return PassPointPairs; }
    // The transformation of the complete pairs: a shift, a Helmert or an
    // affine fit. False with no pair or a failed fit; the failure is shown
    // (too close: its error box) and the pairs stay.
    bool Fit(TTransformation& t) const;

private:
    std::array<TPassPointPair, MaxPassPoints> PassPointPairs{};
    int PassPointCount = 0;
    bool AwaitingReference = false;
};

// Carries the object: coordinates with their flags kept, the angle of a
// rotatable point, area or text. False when a coordinate would leave the
// drawing area (that coordinate stays).
bool TransformCoords(TZelkObject& object, const TBaseSym* symbol, const TTransformation& t);
// The four corners of the map's extent stay inside the drawing area.
bool CheckTransformedMapExtent(TKmd& kmd, const TTransformation& t);
// Every object of the document, one undo group (start, copy of all);
// objects that would leave the area are deleted and counted. False when the
// user declined the out-of-area question (nothing changed).
bool TransformationMap(TKmd& kmd, const TTransformation& t);

}
