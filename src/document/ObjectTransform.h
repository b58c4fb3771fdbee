// ObjectTransform.h — the arithmetic of turning, stretching, lining up and
// interpolating map objects that the object commands and the rotate tool
// share. Flag bits stay with their coordinates throughout.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace ObjectTransform {

// Points, texts and rectangles carry their direction in Ang.
bool HasObjectAngle(uint8_t otp);
// Ang plus a turn, wrapped into -3600..3600, so repeated turns stay in 16 bits.
int16_t TurnedAngle(int32_t ang, int32_t turn10);
// The turn and the stretch run on the processor's wider vector registers
// where it has them (chosen at run time) and they are allowed, as they are
// unless switched off; both ways give the same bytes. Returns whether they
// were allowed before: tests run both ways.
bool AllowWideRegisters(bool allowed);
bool UsesWideRegisters();
// The turn of angle10 tenths of a degree as sine and cosine.
void SinCos(int32_t angle10, double& sinA, double& cosA);

// The coordinates of from turned about centre into o (o holds at least as
// many): the ring that starts at holeStart (0 the whole object), the position
// alone of a point. Ang := from's plus turn10 for the types that carry one.
void TurnObject(TZelkObject& o, const TZelkObject& from, TPoint centre, double sinA, double cosA, int32_t turn10,
                int32_t holeStart);
// Every coordinate of o turned about centre, Ang wrapped; keepPlace leaves
// the coordinates of a point or unformatted text (they turn in place).
void TurnInPlace(TZelkObject& o, TPoint centre, double sinA, double cosA, int32_t turn10, bool keepPlace);
// The rounded centre of a rectangle.
TPoint RectCentre(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Scales o by (hx, vy) about the centre of its coordinate extent; false
// (o partly changed, not to be stored) when a coordinate would leave the
// drawing area.
bool StretchAboutCentre(TZelkObject& o, double hx, double vy);

// Position i of n evenly spread between low and high (both included).
int32_t DistributeTarget(uint32_t i, uint32_t n, int32_t low, int32_t high);
// The order in which n objects spread: by distance of their centres from
// the lowest, ties kept in the given (object index) order.
std::vector<uint32_t> DistributeOrder(const std::vector<int32_t>& centres);

// Vertex j := first[j] + (second[j] - first[j]) × f, rounded, with the flags
// o carries at j; o holds as many coordinates as both lists.
void InterpolateCoordinates(TZelkObject& o, const TDPoly& first, const TDPoly& second, uint32_t n, double f);
// A1 + Round((A2 - A1) × (N - k + 1) / (N + 1)), the product in integers.
int16_t InterpolatedAngle(int32_t a1, int32_t a2, int32_t N, int32_t k);

}
