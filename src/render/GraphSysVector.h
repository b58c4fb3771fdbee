// GraphSysVector.h — the vector file devices of the drawing layer: what a
// stroke, fill, clip, dot or circle becomes as PostScript, Illustrator, SVG,
// PDF page content or DXF entities. The exports write header and trailer.
#pragma once
#include <cstdint>
#include <string>
#include <QString>

#include "document/MapCoordinate.h"
#include "foundation/StringX.h"

namespace GraphSys {

class TVectorOutput;

// One line of output: PDF into the page content, the other devices into the
// export's output file (SVG as UTF-8, the others as ANSI text), ended by CR LF.
// Lines are gathered and reach the file at FlushGraphOutput or FreeDC; an
// export that writes its own lines does so through here too.
void GraphWriteLn(const QString& text);
// The same for a line of ASCII bytes (numbers and operators), without text conversion.
void GraphWriteAsciiLn(const QByteArray& line);
// A line of ASCII bytes built in place: append to what BeginGraphLine
// returns, then EndGraphLine; no other output in between.
std::string& BeginGraphLine();
void EndGraphLine();
void FlushGraphOutput();
// The calling thread's lines go into out instead of the export's file
// (nullptr: to the file again): a thread drawing a share of an export.
void CaptureGraphOutput(std::string* out);
// The bytes gathered so far by the calling thread's CaptureGraphOutput.
size_t CapturedSize();
// Bytes gathered so, added to the export's file on the export's own thread.
void GraphWriteBytes(const char* data, size_t size);

// The built-in writers; the drawing layer uses them while no other vector
// output is installed.
TVectorOutput& VectorFileDevices();
// SetupDC's pen cache: width 1, style -1.
void ResetVectorPenCache();
int32_t VectorPenWidth();

// Number formats (each ends with a blank where the format has one).
QString FormatPointXY(const TPoint& p);
QString FormatPsRelPoint(const TPoint& p0, const TPoint& p);
QString FormatPsLength(int32_t w);
QString FormatAiPoint(const TPoint& p);
QString FormatAiLength(int32_t w);
QString FormatSvgPoint(const TPoint& p);
QString FormatSvgCenter(const TPoint& p);
QString FormatSvgLength(int32_t w);
QString FormatPdfPoint(const TPoint& p);
QString FormatPdfLength(int32_t w);
QString ColorToRgbString(const TCmyk& c);

// Path writers on a point list (flags kept).
void WritePsPath(const TDPoly& points, int32_t n);
void WriteAiPath(const TDPoly& points, int32_t n);
void WriteSvgPath(const TDPoly& points, int32_t n);
void WritePdfPath(const TDPoly& points, int32_t n);
void WriteDxfPolyline(const TDPoly& points, int32_t n);
// Fills of rings with holes.
void WriteAiFill(const TDPoly& points, int32_t n);
void WriteSvgFill(const TDPoly& points, int32_t n);
void WritePdfFill(const TDPoly& points, int32_t n);
// The rings with their holes as the clip (even-odd) of what follows.
void WritePdfClip(const TDPoly& points, int32_t n);
// A stroked segment of map points.
void WritePdfSegment(const TPoint& a, const TPoint& b);
void WriteDxfHatch(const TDPoly& points, int32_t n);
// The SVG fill with its colour group.
void WriteSvgFillInColour(const TDPoly& points, int32_t n);

}
