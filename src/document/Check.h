// Check.h — what lies under a map point: vertices, segments, holes, sides of
// double lines and the object to pick; selection by click, rectangle and
// lasso; the selection extent and the handles of its stretch frame.
// The tests never change the map; what they find is left in the globals
// below, which the calling tool reads at once.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"

// Hit results.
inline int32_t HitVertexIndex = -1;      // vertex hit, -1 none
inline int32_t HitSegmentIndex = 0;      // first vertex of the nearest segment
inline double HitSegmentParameter = 0;   // 0..1 on that segment; 0 at a vertex
inline int32_t DoubleLineSide = 0;       // 1 left, 2 right side line, 0 none
inline int32_t HitStretchMark = -1;      // handle of the stretch frame, 0..7, -1 none
// The object after which the next point pick starts its cyclic scan.
inline uint32_t PickStartIndex = 0;
// Where the last single pick happened; Select next object picks there again.
inline TPoint LastPickPoint{};
// The lasso being drawn (an area without symbol); the lasso tool owns it.
inline std::unique_ptr<TZelkObject> LassoObject;

namespace Check {

// The interface follows a selection change through these; each may stay empty.
struct TSelectionFeedback {
    std::function<void(bool busy)> BusyCursor;                     // hourglass on, off
    std::function<void(const QString& text)> ShowHint;             // status bar hint panel
    std::function<void()> SymbolHint;                              // the symbol of LMain on the status bar
    std::function<void(int32_t symbol, bool setDrawMode)> SelectSymbol;   // symbol box
    std::function<void()> ShowSelectedElement;                     // symbol element editor
    std::function<void(uint32_t objectIndex)> ObjectInformation;   // 0 clears the window
    // The course-setting box; changed: another object than the one selected before.
    std::function<void(bool changed)> CourseObjectSelected;
    std::function<void()> LayoutObjectSelected;                   // layout editor's list
};
TSelectionFeedback& Feedback();

// Tolerances in map units: the select tolerance and mark size at the current zoom.
int32_t SelectToleranceDistance();
int32_t MarkSizeDistance();

int32_t GetVertexTolerance();
bool CheckVertex(TPoint P, int32_t factor);
bool CheckPoint(TPoint P);
bool CheckNearestSegment(TPoint P, const TZelkObject& O, int32_t tolerance, int32_t& D);
bool CheckLineEx(TPoint P, const TZelkObject& O, bool fromSymbol, int32_t& D);
bool CheckLine(TPoint P, const TZelkObject& O);
bool CheckLineBody(TPoint P, const TZelkObject& O);
bool CheckSideOfDoublelines(TPoint P, const TZelkObject& O, TZelkObject& M, int32_t& D, bool addVertices,
                            bool mapBack);
bool CheckArea(TPoint P, const TZelkObject& O);
bool IsSelectableInPreview();
bool CheckObject(TPoint P);

// Selecting; mode 0 rectangle, 1 lasso.
void SelectObjects(LRect R, int32_t mode);
bool IsObjectInRect(const LRect& R);
bool IsObjectInLasso(const LRect& R);
bool IsExtentInRect(const LRect& R, const LRect& E);

// Selection extent and handles.
void GetSelectionExtent();
bool IsPointInSelectionExtent();
bool CheckStretchMarks();
// Inside a selected layout image; on a handle of the selected images' extent E.
bool CheckLayoutImage(TPoint P);
bool CheckLayoutImageMarks(const LRect& E);
uint32_t CountSelectedObjectsInView();
// The position of handle 0..7 round r at distance a.
TPoint StretchMarkPosition(const LRect& r, int32_t a, int32_t mark);

}

// The point at parameter t on the segment of O that starts at vertex i.
TPoint GetPointOnBezierOrStraightSegment(const TZelkObject& O, int32_t i, double t);
