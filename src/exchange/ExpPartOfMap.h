// ExpPartOfMap.h — part of the map into a new map file: every object inside
// a boundary (the part-of-map rectangle or the outline of one selected line,
// area or rectangle object) cut at it and written through the subset writer.
// The docked panel in exchange/ui fills the settings and asks for the file.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"

class TKmd;

namespace ExpPartOfMap {

// Fields b, s and l of the document's part-of-map string (type 1044).
struct TSettings {
    bool ObjectBoundary = false;        // b: the selected object, else the rectangle
    bool ExportBoundaryObject = false;  // s: the boundary object goes in too
    bool DatabaseLinks = true;          // l: keep the objects' database links
};
TSettings LoadSettings(const TKmd& kmd);
void StoreSettings(TKmd& kmd, const TSettings& s);

// The part-of-map rectangle as the print string keeps it (mm, defaults
// -10..10), ordered; all four 0 gives the whole map with its visible
// background maps.
LRect RectangleFromPrintPar(TKmd& kmd);

// The outline objects are cut at.
struct TBoundary {
    TZelkObject Outline;
    // Axis-parallel rectangle: areas are cut along the four sides of Trim.
    bool IsRectangle = false;
    LRect Trim{};
    // The boundary object's index; 0 for the rectangle.
    uint32_t Object = 0;
};

// The rectangle boundary: PartOfMapRectangle into the print string (stored)
// and into a four-point area, flag bits cleared.
void RectangleBoundary(TKmd& kmd, TBoundary& b);
// The selected line, area or rectangle object as boundary, normalised;
// PartOfMapRectangle becomes its index extent. False when the selection
// gives none (the caller shows s_LineAreaMustBeSelected).
bool ObjectBoundary(TKmd& kmd, TBoundary& b);

// Cuts one object read from the map at the boundary and hands every piece
// to save (a copy of the object with the piece's coordinates); false when a
// save failed.
bool CropAndSaveObject(TZelkObject& obj, const TBoundary& b, const std::function<bool(TZelkObject&)>& save);

// Writes the new file: the objects whose stored extent touches
// PartOfMapRectangle, cut at the boundary, then the boundary object when
// asked, the embedded elevation model, all symbols and the parameter
// strings. False, with the reason shown, when the file could not be written
// completely: nothing is then left at the target and it is not listed.
bool ExportPartOfMap(TKmd& kmd, const QString& fileName, const TBoundary& b, const TSettings& s);

// The panel's OK without its widgets: checks the boundary, asks for the
// file through askFile (false: cancelled), writes it and stores the
// settings. False when nothing was written.
using TAskFile = std::function<bool(QString& fileName)>;
bool Run(TKmd& kmd, TSettings s, const TAskFile& askFile);

}
