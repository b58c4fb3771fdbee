// MainLine.h — the main line of a line symbol: solid, with left-out or pointed
// ends, or dashed with its pattern stretched to fit each section; and the
// stroke helpers the double lines share.
#pragma once
#include <cstdint>

namespace MainLine {

// Strokes the whole current object section by section: one stroke from end to
// end unless virtual gaps break it, one per ring of an area.
void DrawSolidLine(int32_t width, int32_t style);
// The solid main line with start and end distances or pointed ends.
void DrawMainLineWithEnds();
// The dashed main line of the current line symbol.
void DrawDashedMainLine();
// On a raster device a line whose every point falls on one device pixel draws
// nothing, dashed or not: each of its strokes keeps one device point. Such a
// dashed line is drawn as its plain main line, without walking its dashes.
// On by default; off only to compare with the full walk.
extern bool SkipDashesOnOnePixel;
// Dash walks this thread has begun (DrawDashes calls).
extern thread_local constinit uint64_t DashWalks;

// How a dashed stroke is laid out along the sections of the object.
struct TDashPattern {
    int32_t Side = 0;              // sections: 0 main line (or fill), 1 left, 2 right side line
    bool SplitAtSideGaps = false;  // sections end at the side's gap flags
    int32_t MainLength = 0, Gap = 0, EndLength = 0, SecGap = 0, EndGap = 0;
    bool LongSectionRule = true;   // gaps also in short sections near the longest one
    bool JoinsAlways = false;      // closing joins whatever the style
    int32_t Offset = 0;            // parallel offset of each stroke, 0.01 mm, right positive
    int32_t Width = 0, Style = 0;
};
void DrawDashes(const TDashPattern& p);

// The walk along the current section, shared with the other line-symbol drawers.
bool NextSection();
void CalcSection(int32_t mainLength, int32_t gap, int32_t endLength);
bool SectionHasBreak();
void MoveWalkTo(int32_t distance);
void StartPathAtWalk();
// Extends the current path along the current section up to distance, curves kept.
void AddPathToDistance(int32_t distance);
void CutGapInDash(int32_t dashStart, int32_t dashEnd, int32_t gap, int32_t width, int32_t style);
void DrawPointedStart();
void DrawPointedEnd();

// A stroke that ends where it began gets its first segment again, so that it
// shows a join there instead of two ends.
void AppendFirstSegmentIfClosed();
void AppendFirstDashIfClosed();
void RememberFirstDash(int32_t dashIndex);

} // namespace MainLine
