// GeneralizeBuildings.h — Topology > Generalize Buildings without its dialog:
// building outlines thinned (vertices of small angle change or offset
// removed, with a text report), or replaced by rectangles of the same scaled
// area along the longest edge: each object by its own, all selected areas by
// one, or by a series. The settings live in the document's parameter string
// of type 1075; the dialog is tools/GeneralizeBuildingsDlg.
#pragma once
#include <cstdint>
#include <QString>
#include <vector>

#include "document/MapCoordinate.h"

class TKmd;

namespace GeneralizeBuildings {

constexpr int32_t GeneralizeParRecType = 1075;

// One selected area for the all-in-one and series options.
struct TGenTypeRectangle {
    TPoint Centroid{};              // centre of the coordinate extent, flags cleared
    double Area = 0;                // (0.01 mm)² times the area factor / 100
    double Angle = 0;               // radians, the longest segment's direction
    double DirectionFromFirst = 0;  // radians 0..π/2, from the first centroid; 0 for the first
};

// The fields of the stored string.
struct TSettings {
    int32_t GenType = 0;           // g: 0 simplification, 1 rectangle
    int32_t RectangleOption = 0;   // r: 0 each object, 1 all in one, 2 corner (hidden), 3 series
    bool DeleteByAngle = false;    // a
    int32_t AngleLimit = 1;        // c: degrees
    int32_t Tolerance = 0;         // t: mm × 100
    bool KeepCorner = false;       // i
    bool KeepDash = false;         // j
    int32_t AreaFactor = 100;      // f: percent
    int32_t NumRectangles = 1;     // n
};
TSettings LoadDataFromParameterStrings(const TKmd& kmd);
void SaveDataToParameterStrings(TKmd& kmd, const TSettings& s);

// Not in a course preview, and a current line or area object or more than
// one selected object.
bool IsFunctionEnabled();

// Writes the rectangle of width w and height h (map units) about c, turned by
// d radians, into LMain: corners 1..3 flagged, 5 vertices when closed (the
// fourth corner flagged too), else 4.
void MakeRectanglePoly(TPoint c, int32_t w, int32_t h, double d, bool closed);
// LMain, a line or area, becomes the rectangle of its area times factor/100
// along its longest segment; false (reported) when it has no extent.
bool ReplaceAreaPolyWithRectangle(int32_t factor);
// The selected areas become count rectangles (1..255) of their total area
// times factor/100, as one undo action; only those areas are deleted. False
// when no selected object is an area (nothing changes then).
bool ReplaceAllPolyWithOneRectangle(int32_t factor, int32_t count);

// The rectangle form on the current object or the selection: type 0 each,
// 1 all in one, 3 series.
void GeneralizeSelectedObjects(int32_t type, int32_t factor, int32_t count);
// The simplification form; writes the report and returns its file name (empty
// when it could not be written).
QString GeneralizeSelectedObjects(int32_t toleranceMm100, int32_t angleLimit, bool deleteByAngle, bool keepCorner,
                                  bool keepDash);
// The report of the last simplification: a fixed name in the temporary folder.
QString ReportFileName();

// The interface installs these; without them nothing is redrawn.
struct THooks {
    void (*UpdateObject)() = nullptr;   // the changed current object
    void (*UpdateMulti)() = nullptr;    // the changed selection
    // Opens the written report (the system's program for ".txt").
    void (*OpenReport)(const QString& fileName) = nullptr;
};
THooks& Hooks();

}
