// Paste.h — bringing clipboard content into the current map: objects with
// their symbols, symbol elements in the symbol editor, and coordinate text
// read into points. The dialog that offers the coordinate choices lives in
// the interface; these are the routines it calls.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace Paste {

// One geographic coordinate in degrees, minutes and seconds as decimal degrees
// ("0" when a field is no number). Blanks do not separate fields.
QString ParseGeoCoord(const QString& text);

// What the coordinate parser needs of the map; the default reads CurrentKmd.
struct TGridAccess {
    bool GridDefined = false;
    // WGS84 latitude and longitude to grid easting and northing.
    std::function<bool(double lat, double lon, double& easting, double& northing)> ToGrid;
    // The grid point lies inside the drawing area.
    std::function<bool(double easting, double northing)> Inside;
};
TGridAccess CurrentGridAccess();

// The accepted lines of text as grid (easting, northing) pairs, in order;
// lines that do not fit are skipped. The flags of the points stay 0.
std::vector<TFPoint> ParseTextToCoordinates(const QString& text, const TGridAccess& grid);
inline std::vector<TFPoint> ParseTextToCoordinates(const QString& text)
{
    return ParseTextToCoordinates(text, CurrentGridAccess());
}

// The clipboard text trimmed as the paste command takes it.
QString TrimPastedText(const QString& text);

// Objects from the object block (and their symbols from the symbol block,
// when present), appended to CurrentKmd with the copy origin on viewCentre
// and selected. A damaged block pastes nothing: false after the message.
// pasted: the number of objects appended.
bool PasteObjects(const QByteArray& objects, const QByteArray* symbols, TPoint viewCentre, uint32_t* pasted = nullptr);
// Symbol elements become selected temporary graphic objects (symbol editor).
bool PasteSymbolGraphics(const QByteArray& block);

// The three choices for coordinate text.
void MoveViewTo(const TFPoint& p);
// One point object per point with the active point symbol (else none).
uint32_t CreatePointObjects(const std::vector<TFPoint>& points);
// One area (active area symbol and three or more points) or line.
bool CreateLineAreaObject(const std::vector<TFPoint>& points);

// The interface shows the temporary hint and rebuilds the symbol box.
struct TPasteHooks {
    std::function<void(const QString& text)> TempHint;
    std::function<void()> SymbolsChanged;
};
TPasteHooks& Hooks();

}
