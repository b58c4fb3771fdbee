// ZelkObject.h — the map object: header fields, flagged coordinates and its three strings.
#pragma once
#include <cstdint>
#include <QDateTime>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/WorkState.h"

struct LRect;
class TMatrix;
class TObjectPolyF;
class TSplittedObjectsList;

// Object types (Otp).
enum : uint8_t {
    otPoint = 1, otLine = 2, otArea = 3, otUnformattedText = 4, otFormattedText = 5,
    otLineText = 6, otRectangle = 7, otCircle = 11, otDot = 12,
};

// Symbol numbers of objects without a symbol from the symbol set.
enum : int32_t {
    symGraphicObject = -2, symImageObject = -3, symLayoutObject = -4, symThematicObject = -5,
};

// Kinds of the object string (ObjectStringType).
enum : uint8_t {
    ostNone = 0, ostCsObject = 1, ostCsPreview = 2, ostLayout = 3, ostCsRoute = 5,
};

// The object header: 56 bytes without gaps, the same block as the header of
// an object record in the map file.
struct TZelkObjectHeader {
    int32_t Sym = 0;                  // symbol number × 1000, or a negative special number
    uint8_t Otp = 0;                  // object type
    uint8_t _Customer = 0;            // reserved, carried along
    int16_t Ang = 0;                  // tenths of a degree, -1800..1800
    int32_t Col = 0;                  // colour of objects without symbol
    int16_t LineWidth = 0;            // 1/100 mm
    int16_t DiamFlags = 0;            // diameter of circle and dot objects, 1/100 mm
    int32_t _ServerObjectId = 0;      // -1 when the object has none
    int32_t Height = 0;               // 1/256 mm
    int32_t CreationDate1 = 0;        // low half of the creation date
    int32_t CreationDate2 = 0;
    uint32_t MultirepresentationId = 0;
    int32_t ModificationDate1 = 0;
    int32_t ModificationDate2 = 0;
    uint32_t nItem = 0;               // used coordinates in Poly
    uint16_t nText = 0;               // 8-byte items of the packed Text (0 while unpacked)
    uint16_t nObjectString = 0;
    uint16_t nDatabaseString = 0;
    uint8_t ObjectStringType = 0;
    uint8_t Res1 = 0;
};
static_assert(sizeof(TZelkObjectHeader) == 56);
static_assert(offsetof(TZelkObjectHeader, nItem) == 44);
static_assert(offsetof(TZelkObjectHeader, ObjectStringType) == 54);

// The hole-start index of the hole the area hit test picked (0: none); a
// hole-only shift works on that ring alone.
inline int32_t& SelectedHoleIndex = HitHoleIndex;

// The local time now as a file date (days since 30 December 1899).
double NowAsFileDate();
// The dates a record gets when it is stored at now: created then unless it
// already was, and changed then.
void SetDatesWhenSaving(TZelkObjectHeader& record, double now);

class TZelkObject : public TZelkObjectHeader {
public:
    static constexpr uint32_t InitialCapacity = 32768;
    static constexpr uint32_t CapacityStep = 32768;
    static constexpr int MaxTextLength = 32760;
    // A packed string's count is 16-bit: at most 65,535 items, so 262,111 code units.
    static constexpr int MaxPackedStringLength = 262111;

    TZelkObject();
    // An object that starts with room for initialCapacity coordinates and
    // grows by doubling: pieces and scratch copies, of which many live at once.
    struct TGrowOnDemand { uint32_t initialCapacity = 0; };
    explicit TZelkObject(TGrowOnDemand small);

    TDPoly Poly;                      // capacity = Poly.size()
    uint8_t Mark = 0;                 // 2 when marked
    uint8_t SnappingMark = 0;         // 2 when marked for snapping
    QString Text;                     // text of text objects (types 4, 5, 6)
    QString ObjectString;             // data a subsystem attaches to the object
    QString DatabaseString;           // link to a database record

    TZelkObjectHeader& Header() { return *this; }
    const TZelkObjectHeader& Header() const { return *this; }

    // Creation and copying.
    void Init(int32_t iSym, uint8_t iOtp, uint32_t inItem, int16_t iAng);
    void NewTextObject(int32_t iSym, const TPoint& anchorPt, const QString& sText);
    void ClearObjectHeader();
    void CopyHeader(const TZelkObject& templateObject);
    void CopyFrom(const TZelkObject& obj);
    void CopyPolyFrom(const TZelkObject& templateObject, bool copyStrings);
    void CopyPolyFromTDPoly(const TDPoly& fromPoly, uint32_t fromPolyItems);
    void CopyPolyPartFromTDPoly(const TDPoly& fromPoly, uint32_t iStartIndex, uint32_t fromPolyItems);
    void AppendPolyToTDPoly(TDPoly& destPoly, uint32_t& destPolyItems) const;
    void CopyPolyToTDPoly(TDPoly& destPoly, uint32_t& destPolyItems) const;
    void CheckSize();

    // The coordinate list.
    void AddPoint(const TPoint& pt);
    // As AddPoint for each of count points, the room made once.
    void AddPoints(const TPoint* points, uint32_t count);
    void SetTextAnchorPoint(const TPoint& pt);
    void InsertPointAtIndex(const TPoint& pt, uint32_t polyIndex, int32_t xInsertFlag, int32_t yInsertFlag);
    void DeleteItem(uint32_t n);
    bool HasItems() const { return nItem > 0; }
    uint32_t GetNumberOfCoordinates() const { return Otp == otPoint ? 1 : nItem; }
    uint32_t GetUsedPolyLength() const { return nItem + nText + nObjectString + nDatabaseString; }
    uint32_t GetPolyLengthByte() const { return 8 * GetUsedPolyLength(); }
    uint32_t GetObjectLengthByte() const { return 56 + GetPolyLengthByte(); }

    // Flag queries: both forms are false at or past nItem.
    bool IsBez1Flag(uint32_t i) const { return XFlag(i, Bez1Flag, true); }
    bool IsNotBez1Flag(uint32_t i) const { return XFlag(i, Bez1Flag, false); }
    bool IsBez2Flag(uint32_t i) const { return XFlag(i, Bez2Flag, true); }
    bool IsNotBez2Flag(uint32_t i) const { return XFlag(i, Bez2Flag, false); }
    bool IsLeftSidelineGapFlag(uint32_t i) const { return XFlag(i, LeftSidelineGapFlag, true); }
    bool IsNotLeftSidelineGapFlag(uint32_t i) const { return XFlag(i, LeftSidelineGapFlag, false); }
    bool IsVirtualGapFlag(uint32_t i) const { return XFlag(i, VirtualGapFlag, true); }
    bool IsNotVirtualGapFlag(uint32_t i) const { return XFlag(i, VirtualGapFlag, false); }
    bool IsCornerFlag(uint32_t i) const { return YFlag(i, CornerFlag, true); }
    bool IsNotCornerFlag(uint32_t i) const { return YFlag(i, CornerFlag, false); }
    bool IsHoleFlag(uint32_t i) const { return YFlag(i, HoleFlag, true); }
    bool IsNotHoleFlag(uint32_t i) const { return YFlag(i, HoleFlag, false); }
    bool IsRightSidelineGapFlag(uint32_t i) const { return YFlag(i, RightSidelineGapFlag, true); }
    bool IsNotRightSidelineGapFlag(uint32_t i) const { return YFlag(i, RightSidelineGapFlag, false); }
    bool IsDashFlag(uint32_t i) const { return YFlag(i, DashFlag, true); }
    bool IsNotDashFlag(uint32_t i) const { return YFlag(i, DashFlag, false); }
    bool IsBezFlag(uint32_t i) const { return IsBez1Flag(i) || IsBez2Flag(i); }
    bool IsNotBezFlag(uint32_t i) const { return IsNotBez1Flag(i) && IsNotBez2Flag(i); }
    bool IsNotHoleFlagInRange(uint32_t a, uint32_t b) const;
    bool HasVirtualGap() const;
    bool IsBezier() const;
    bool IsBezierHandleInLRect(uint32_t i, const LRect& r) const;

    // Attributes.
    double GetAngle() const { return Ang / 10.0; }
    void SetAngle(int32_t angle);
    // Adds the displacement (low 8 bits cleared) to the coordinates: coordinate
    // 0 of a point, with isShiftHoleOnly the ring at SelectedHoleIndex, else all.
    void Shift(int32_t dx2, int32_t dy, bool isShiftHoleOnly);
    // Turns about the map origin by RotationAngle degrees, keeping each
    // coordinate's flags; false when a coordinate left the drawing area (the
    // rotation is kept all the same).
    bool RotateByAngle(double RotationAngle, bool IsSymbolRotated, bool RotateObjectDirection);
    // The same with the angle's sine and cosine given, for turning many objects.
    bool RotateByAngle(double RotationAngle, double sinA, double cosA, bool IsSymbolRotated, bool RotateObjectDirection);
    // Geometry (ZelkObjectGeometry.cpp): rings and flags.
    bool IsBezierOnly() const;
    bool HasHoles(uint32_t& firstHoleItem) const;
    bool HasHoles() const;
    uint32_t CountPolyItemsUntilHole() const;
    uint32_t HowManyPointsToHoleOrEnd(uint32_t fromPolyI) const;
    uint32_t HowManyPointsBackToHoleOrStart(uint32_t iPolyIndex) const;
    uint32_t HowManyElementsInAreaObject() const;
    uint32_t HowManyVerticesInsideDrawingArea() const;
    bool IsGeometryIdentical(const TZelkObject& obj2) const;
    bool PointExists(const TPoint& pt, uint32_t& PolyIndex) const;
    // Extent and measures.
    void GetCoordinatesExtent(LRect& rect, uint32_t iStart) const;
    TPoint GetCentroidFromCoordinatesExtent() const;
    TPoint GetCentroidFromCoordinates() const;
    double GetLineLength() const;                 // 1/100 mm
    double GetLineLengthM(double scale) const;    // metres in the terrain
    double GetAreaSize() const;                   // (1/100 mm)^2
    double GetAreaSizeM(double scale) const;      // square metres
    bool IsShapeHorizontalRectangle() const;
    // Hit tests.
    bool IsPointNear(const TPoint& pt);
    bool IsPointInsidePoly(const TPoint& pt) const;
    // Editing the coordinate list.
    void InsertBezierPointAtIndex(const TPoint& pt, uint32_t polyIndex, double t, int32_t xInsertFlag,
                                  int32_t yInsertFlag);
    void DeleteBezierPointsAfterLastVertex();
    uint32_t RemoveDuplicateVertices(int32_t iTolerance100);
    uint32_t RemoveInvalidHoles();
    void DeleteBorderGapAndSideLineGapFlags(uint32_t i);
    void ReverseBezierFlags(uint32_t i);
    void CloseAreaPoly();
    void Normalize();
    void Create4PointRect(uint32_t fromPolyI, int32_t width, int32_t height);
    // Transformations; flags stay with their coordinates.
    bool MoveObject(int32_t dx2, int32_t dy);
    bool MoveAccordingObjectAngle(TZelkObject& movedObject, int32_t distance) const;
    // A parallel copy of a line, area or line text into moved, distance in
    // 0.01 mm (negative: left of the direction): mitred corners, round or
    // bevelled outside corners with styledCorners, curves carried along,
    // segments the offset reverses dropped (Parallel::MoveParallelCommand).
    // False for other types and fewer than 2 coordinates.
    bool MoveParallel(TZelkObject& moved, int32_t distance, bool styledCorners, int32_t cornerStyle) const;
    void RotatePoly(int32_t xC, int32_t yC, int32_t Angle, uint32_t fromPolyI, uint32_t nPoly);
    bool Enlarge(double rSx, double rSy);
    bool ScaleSymbolElement(int32_t iScaleCenterX, int32_t iScaleCenterY, double rSx, double rSy,
                            bool bScaleLineStroke);
    bool Mirror(bool isMirrorX, int32_t xMirror, int32_t yMirror);
    void applyMatrix(const TMatrix& trMatrix);
    // Conversions.
    void CopyPolyF(const TObjectPolyF& fromPoly, double KmdAndMatrixCoordRelation);
    bool ToPolyline();
    void ConvertBezPolyToPoints();
    // A curve that ConvertBezPolyToPoints flattens begins at point i.
    bool IsFlattenedCurveAt(uint32_t i) const
    {
        return i > 0 && i + 2 < nItem && (Poly[i].x & Bez1Flag) && !(Poly[i].y & HoleFlag);
    }
    bool ConvertRectangleToLineOrArea(int32_t newSymNum, uint8_t newOtp);
    void ReversePoly();
    void SplitForFasterProcessing(TSplittedObjectsList& pSplittedObjList) const;

    // Smoothing and validity checks (ZelkObjectSmooth.cpp).
    bool Smooth(int32_t iSmoothTolerance100, int32_t iAngleDiffTolerance, bool bKeepCurvatureDirChange,
                int32_t iHeightTolerance100);
    uint32_t EliminateVerticesByAngle(int32_t iOffsetTolerance100, int32_t iAngleDiffTolerance, bool bGenByAngle,
                                      bool bKeepCornerVertex, bool bKeepDashVertex);
    bool CheckDamagedBezier(bool DoRepair, QString& s);
    bool CheckObjectStartsWithHole(bool DoRepair, QString& s);
    bool CheckLineObjectWithInvalidHoleFlag(bool DoRepair, QString& s);
    bool CheckObjectWithInvalidCornerOrDashFlag(bool DoRepair, QString& s);
    bool CheckAreaObjectWithInvalidGeometry(QString& s) const;
    bool CheckLineObjectWithSameStartAndEndPoint(QString& s) const;
    bool CheckLineOrAreaObjectWithSameAfterNextPoint(QString& s) const;
    bool CheckAreaObjectWithInvalidHole(QString& s) const;
    bool CheckAreaObjectWithBezierStartingHole(QString& s) const;
    bool CheckAreaObjectWithInvalidExteriorRing(QString& s) const;
    bool CheckGraphicObjectWithInvalidObjectType(QString& s) const;
    bool CheckObjectWithInvalidNumberOfVertexes(QString& s) const;

    double GetHeightMeter() const { return (Height >> 8) / 1000.0; }
    int32_t GetHeightCentiMeter() const;
    void SetHeightMeter(double height);
    bool Marked() const { return Mark == 2; }
    void SetMarked(bool on) { Mark = on ? 2 : 0; }
    bool SnappingMarked() const { return SnappingMark == 2; }
    void SetSnappingMarked(bool on) { SnappingMark = on ? 2 : 0; }
    QString GetObjectType() const;
    bool IsGraphicObject() const { return Sym == symGraphicObject; }
    bool IsImageObject() const { return Sym == symImageObject; }
    bool IsLayoutObject() const { return Sym == symLayoutObject; }
    bool IsThematicObject() const { return Sym == symThematicObject; }
    bool IsCsObject() const { return ObjectStringType == ostCsObject && !ObjectString.isEmpty(); }
    bool IsCsPreview() const { return ObjectStringType == ostCsPreview && !ObjectString.isEmpty(); }
    bool IsCsRoute() const { return ObjectStringType == ostCsRoute && !ObjectString.isEmpty(); }

    // Dates: 8-byte date-time values (days since 30 December 1899) in two halves.
    void SetDateWhenSavingObject();
    // The same with the time of the moment given (NowAsFileDate).
    void SetDateWhenSavingObject(double now);
    void SetCreationDate(double dt);
    double GetCreationDate() const;
    double GetModificationDate() const;
    QString GetCreationDateString() const;
    QString GetModificationDateString() const;

    // Coordinates for display: millimetres on the map, or real-world values.
    double GetXCoordinate(uint32_t i) const;
    double GetYCoordinate(uint32_t i) const;
    QString GetXCoordinateL(uint32_t i) const;
    QString GetYCoordinateL(uint32_t i) const;
    QString GetXCoordinateP(uint32_t i) const;
    QString GetYCoordinateP(uint32_t i) const;

    // The strings behind the coordinates. The packers return false (and pack
    // nothing) for a string too long for its 16-bit count.
    void TextStringToPoly();
    bool ObjectStringToPoly();
    bool DatabaseStringToPoly();
    bool AllStringsToPoly();
    void PolyToAllStrings();
    uint8_t GetDatabaseStringHash(bool isKeyValue) const;

private:
    bool GrowOnDemand = false;
    void EnsureCapacity(uint32_t len);
    bool ScaleAbout(int32_t xC, int32_t yC, double rSx, double rSy, const char* where);
    bool XFlag(uint32_t i, int32_t bit, bool set) const
    {
        return i < nItem && ((Poly[i].x & bit) != 0) == set;
    }
    bool YFlag(uint32_t i, int32_t bit, bool set) const
    {
        return i < nItem && ((Poly[i].y & bit) != 0) == set;
    }
    void PackString(const QString& s, uint32_t items, uint32_t at);
    QString UnpackString(uint32_t items, uint32_t at) const;
};

// The hit tolerance of the document window in map units: the edit-mark size
// at the current zoom plus half a map unit (set with every zoom change).
int32_t HitTolerance();

// Items (8-byte units) a packed string of length code units takes; 0 for an empty one.
constexpr uint32_t PackedStringItems(int64_t length)
{
    return length == 0 ? 0 : uint32_t(((2 * length + 64) / 64) * 8);
}

// The capacity rule of the map object for any coordinate buffer: at least len
// plus 32 entries, grown to a multiple of 32,768.
void EnsurePolyCapacity(TDPoly& poly, uint32_t len);

// Date-time values as the file stores them (days since 30 December 1899, local time).
double DateTimeToFileDate(const QDateTime& dt);
QDateTime FileDateToDateTime(double value);
// The date and time in the user's short format; empty for a date never set (0).
QString FileDateText(double fileDate);
