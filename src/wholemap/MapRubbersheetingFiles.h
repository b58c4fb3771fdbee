// MapRubbersheetingFiles.h — the rubbersheeting pairs and perimeter as text
// files: three header lines (grid, "m" or "mm", factor), then one line per
// pair or vertex. Written UTF-8 with CR LF; read tolerant of separators,
// decimal marks and encodings. Reading appends.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "wholemap/MapRubbersheeting.h"

class TKmd;
class TScaleAndCooSystem;

namespace MapRubbersheetingFiles {

// The files' text, header and data lines, CR LF after every line.
QByteArray PointsText(const TScaleAndCooSystem& cs, const MapRubbersheeting::TMapRubbersheeting& rs);
QByteArray PerimeterText(const TScaleAndCooSystem& cs, const MapRubbersheeting::TMapRubbersheeting& rs);

// A file's lines: by its byte-order mark, else UTF-8 when the bytes are
// valid UTF-8, else Latin-1.
QStringList DecodeLines(const QByteArray& bytes);

// What a reading stopped at.
struct TReadFault {
    bool Failed = false;
    bool FieldCount = false;   // a perimeter line of other than 2 fields
    bool OutOfArea = false;    // a point outside the drawing area
    int Line = 0;              // 1-based
    QString Text;              // the refused line
    QString Piece;             // the number that could not be read
};

// The readers on lines: what was read before a fault stays appended.
TReadFault ReadPointLines(const TScaleAndCooSystem& cs, const QStringList& lines,
                          MapRubbersheeting::TMapRubbersheeting& rs);
TReadFault ReadPerimeterLines(const TScaleAndCooSystem& cs, const QStringList& lines,
                              MapRubbersheeting::TMapRubbersheeting& rs);

// The files of the panel; false after a failure, which was reported.
bool SaveRubbersheetingPoints(TKmd* kmd, const MapRubbersheeting::TMapRubbersheeting& rs, const QString& fileName);
bool SaveRubbersheetingPerimeter(TKmd* kmd, const MapRubbersheeting::TMapRubbersheeting& rs, const QString& fileName);
// False, reading nothing, without a document.
bool LoadRubbersheetingPoints(TKmd* kmd, MapRubbersheeting::TMapRubbersheeting& rs, const QString& fileName);
bool LoadRubbersheetingPerimeter(TKmd* kmd, MapRubbersheeting::TMapRubbersheeting& rs, const QString& fileName);

}
