// MatrixPolyRect.h — the small value types that travel with map objects:
// rectangles in map coordinates, float points and lists, 3-D points, the
// affine matrix of the vector imports and the export identification.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"

class TZelkObject;

// A rectangle in map coordinates, 16 bytes; normally x1 <= x2 and y1 <= y2.
struct LRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    int32_t Width() const;
    int32_t Height() const;
    int32_t MaxOfWidthOrHeight() const;
    void Init() { *this = LRect(); }
    LRect Copy() const { return *this; }
    // Only the all-zero rectangle is empty; a zero-size one elsewhere is not.
    bool IsEmpty() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }

    friend bool operator==(const LRect&, const LRect&) = default;
};
static_assert(sizeof(LRect) == 16);

// A floating-point coordinate in map units with the flag bytes kept beside it.
struct TFPoint {
    double x = 0;
    double y = 0;
    uint8_t xFlags = 0;
    uint8_t yFlags = 0;

    void AddXY(const TFPoint& XYPoint) { x += XYPoint.x; y += XYPoint.y; }
    void AddXY(double dx, double dy) { x += dx; y += dy; }
    bool EqualCoord(const TFPoint& p) const { return x == p.x && y == p.y; }
    // These set the whole flag byte.
    void SetBez1P() { xFlags = 1; }
    void SetBez2P() { xFlags = 2; }
    void SetHoleP() { yFlags = 2; }
    void SetNoF() { xFlags = 0; yFlags = 0; }
};
static_assert(sizeof(TFPoint) == 24);

using TFPoly = std::vector<TFPoint>;

struct T3dPoint {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;

    // Assigns X and Y from a map coordinate and clears Z; it does not add.
    void AddXY(const TPoint& pt) { X = pt.x; Y = pt.y; Z = 0; }
    TPoint TrimTo2dPoint() const { return {X, Y}; }
};
static_assert(sizeof(T3dPoint) == 12);

struct T3dPoint64 {
    int64_t X = 0;
    int64_t Y = 0;
    int64_t Z = 0;
};
static_assert(sizeof(T3dPoint64) == 24);

// The affine transformation of the vector imports: (x, y) maps to
// (a x + c y + e, b x + d y + f).
class TMatrix {
public:
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // Map units per unit of the matrix space; exactly 1.0 means points of 1/72 inch.
    double KmdAndMatrixCoordRelation = 1.0;

    TMatrix() = default;
    explicit TMatrix(const TMatrix* copyFromMatrix);

    void setDefault();
    void CopyFrom(const TMatrix& FromMatrix);
    // this = this * m: m applies to a point first.
    void Muiltiply(const TMatrix& m);
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    void Rotate(double angle);                 // degrees
    void RotateXY(double angle, double tx, double ty);
    void SkewX(double angle);
    void SkewY(double angle);
    TPoint translatePoint(const TPoint& vodPoint) const;
    TFPoint translatePointF(const TFPoint& vodPointF) const;
};

// A floating-point coordinate list that grows in big steps, so long imported
// paths never reallocate point by point.
class TObjectPolyF {
public:
    static constexpr uint32_t CapacityStep = 786432;

    uint32_t nItem = 0;
    TFPoint tmpPoly0, tmpPoly1, tmpPoly2;   // scratch points for callers building the list
    TFPoly Poly;                            // capacity = Poly.size()

    TObjectPolyF();
    void AddPoint(const TFPoint& pt);
    void DeleteItem(uint32_t n);
    bool IsBez1Flag(uint32_t i) const;
    bool IsBez2Flag(uint32_t i) const;
    bool IsHoleFlag(uint32_t i) const;
    TFPoint LastPoly() const;
    void SetLastPoly(const TFPoint& pt);
    void applyMatrixF(const TMatrix& trMatrix);
    void Create4PointRect(uint32_t fromPolyI, double width, double height);
};

// Names the drawing form of a map drawn as a background map inside an export.
class TExpId {
public:
    int32_t Depth = 0;
    int32_t NumberInBackgroundMapList = 0;
    QString FormName() const;
};

// One piece of an object cut for faster processing; the list owns the piece.
struct TSplittedZelkObject {
    uint32_t objIndexOriginal = 0;
    std::unique_ptr<TZelkObject> objSplitted;
    LRect rcSplitted;
    uint32_t itemOffset = 0;
};

class TSplittedObjectsList {
public:
    TSplittedObjectsList();
    ~TSplittedObjectsList();
    std::vector<TSplittedZelkObject> SplittedObjects;
};

// Rectangle routines. Values are taken as they are unless a routine says
// it compares without flag bits.
void InitLRect(LRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void InitLRectAroundPoint(LRect& r, const TPoint& pt, int32_t d);
void LRectFromTwoPoints(LRect& r, const TPoint& p, const TPoint& q);
void LRectFromPoints(LRect& r, const TDPoly& poly, uint32_t n);
void LRectFromParString(LRect& r, const QString& s);
bool IsPointInLRect(const LRect& r, const TPoint& pt);
bool IsPointInDrawingArea(const TPoint& pt);
bool LRectsIntersect(const LRect& r, const LRect& s);   // touching counts
bool LRectsOverlap(const LRect& r, const LRect& s);     // strictly
bool LRectContains(const LRect& r, const LRect& s);
bool LRectsEqual(const LRect& r, const LRect& s);
void LRectUnion(LRect& r, const LRect& s);
void LRectIncludePoint(LRect& r, const TPoint& pt);
void LRectInflate(LRect& r, int32_t d);
void LRectInflateByMarkSize(LRect& r);
void LRectShift(LRect& r, int32_t dx, int32_t dy, bool masked);
void LRectShiftByPointDifference(LRect& r, const TPoint& p, const TPoint& q);
void LRectQuarter(const LRect& r, LRect& q1, LRect& q2, LRect& q3, LRect& q4);
void LRectIntersection(LRect& r, const LRect& s, const LRect& t);
void LRectNormalize(LRect& r);
void LRectRotate(LRect& r, int32_t angle, bool forward);   // tenths of a degree
void LRectRotateByDegrees(LRect& r, double x);
void LRectRotateByAngle(LRect& r, int32_t angle);

// The size of the on-screen edit marks in map units at the current zoom; the
// document window installs the real one. Without it the answer is 256.
void SetMarkSizeInMapUnitsHook(int32_t (*hook)());

// Point routines.
bool IsSamePoint(const TPoint& p, const TPoint& q);
void AddPointDifference(TPoint& pt, const TPoint& p, const TPoint& q);
bool ArePointsNear(const TPoint& p, const TPoint& q, int32_t d);

// Scratch coordinate buffers shared by several subsystems, 32,768 entries
// each at start; BezierPoly receives the points of a flattened curve.
extern TDPoly TmpPoly1, TmpPoly2, TmpPoly3, TmpPoly4;
extern TDPoly BezierPoly;
extern int32_t nBezierPoly;
