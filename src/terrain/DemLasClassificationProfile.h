// DemLasClassificationProfile.h — a cross profile of the point cloud: the
// points of the shown classes within a width on the left of a line's first
// segment, drawn at their distance along it and their height, in their class
// colour.
#pragma once
#include <cstdint>
#include <vector>
#include <QImage>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "terrain/KmdLas.h"

class TScaleAndCooSystem;

namespace DemLasClassificationProfile {

struct TProfilePoint {
    double Distance = 0;   // metres along the segment
    double Height = 0;     // metres
    uint8_t Class = 0;
};

// The foot of q on the segment's line, held to the segment's ends.
TFPoint ProjectPointOnSegment(const TFPoint& q, const TFPoint& p1, const TFPoint& p2);
// 1 when q lies left of p1 -> p2, -1 right of it, 0 on the line.
int SideOfLine(const TFPoint& p1, const TFPoint& p2, const TFPoint& q);
inline bool IsWhitePixel(const uint8_t* px) { return px[0] == 255 && px[1] == 255 && px[2] == 255; }

// The points of the classes checked in the class table, strictly left of
// p1 -> p2 (real-world metres) and within width metres of it, in file order.
std::vector<TProfilePoint> Collect(const TKmdLas& las, const TScaleAndCooSystem& cs, const TFPoint& p1,
                                   const TFPoint& p2, double width);

struct TProfilePicture {
    QImage Image;               // RGB888, the highest point at the top edge
    double PixelSize = 0;       // metres per pixel
    double HeightDifference = 0;
};
// Draws the points into a width x height picture for a segment of length
// metres; false when there is nothing to draw (no points, no length).
bool Render(const TKmdLas& las, const std::vector<TProfilePoint>& points, double length, int width, int height,
            TProfilePicture& picture);
// "Cross profile length: 12.3m  |  Height difference: ..." with "." decimals.
QString StatusText(double length, double heightDifference, size_t usedPoints, double seconds, double pixelSize);

inline constexpr const char* NoPointsFound = "DemLasClassificationProfile.DrawProfile: No points in profile found!";

}
