// BackgroundMapJpeg2000.h — a JPEG 2000 background map becomes a JPEG beside
// it, decoded by opj_decompress, with a world file from the georeference found
// beside or inside the source (".j2w", a MapInfo ".tab", a GML box).
#pragma once
#include <QString>

class TKmd;

namespace BackgroundMapJpeg2000 {

// How long the decompressor may take before the conversion is given up.
inline int Jp2TimeoutMs = 601000;

// A georeference read from a ".tab" or a GML box: the lower (south-west) and
// upper (north-east) corners in grid units, and the EPSG code of a GML box.
struct TGeoreference {
    double LowerX = 0, LowerY = 0, UpperX = 0, UpperY = 0;
    int Epsg = 0;
};

// Converts the JPEG 2000 file that record (of kmd) names into the ".jpg" of
// the same name (quality 95) with its ".jgw", and points the first field at
// it. False with a message when the tool is missing or fails.
bool ConvertJp2ToJpg(const TKmd& kmd, QString& record);

// Four control points after the line with Type "RASTER": lower corner from
// point 4, upper from point 2, pixel size (x2 − x4) / pixel column of point 3.
bool ReadTabFile(const QString& fileName, double& pixelSize, TGeoreference& geo);
// The first four numbers of a control-point line: map x, y, pixel column,
// row. A minus sign directly before a number is its sign.
bool SplitLineToPoint(const QString& line, double& x, double& y, double& column, double& row);

// Finds a gml:boundedBy box in the bytes of the file and reads it.
bool ReadGmlGeoreference(const QString& fileName, TGeoreference& geo);
bool ReadGmlGeoreferenceFromBytes(const QByteArray& bytes, TGeoreference& geo);
// Reads the EPSG code and both corners of a text holding the box; a corner
// that is missing or unreadable stays 0. Always true.
bool ParseGmlBoundedBy(const QString& text, TGeoreference& geo);

}
