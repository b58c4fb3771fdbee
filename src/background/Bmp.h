// Bmp.h — the BMP reader of background maps and layout images, and the
// placement of a raster that carries no position (the resolution dialog,
// shared by every raster reader).
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

class QIODevice;

// The resolution of the raster being loaded in dots per inch; 0 when the file
// gives none. Each reader sets it before the resolution dialog reads it.
inline int32_t BackgroundMapDpi = 0;

namespace Bmp {

// Reads fileName (or, when useStream is set and the mode is not 0, stream
// from its start) into CurrentRaster: rows top first, each
// (Width × BitCount + 7) / 8 bytes without padding. Modes: 1 placed by its
// world file or the resolution dialog, 2 placement kept, 0 the dialog always.
// Writes x, y, u, v, a, b of record in modes 0 and 1. False on a refused or
// short file, a cancelled dialog or a stop at Escape; the pixels are freed then.
bool LoadBmpBackgroundMap(QString& record, const QString& fileName, int mode, bool useStream = false,
                          QIODevice* stream = nullptr);

// Files whose rows take at least this many bytes are read by several threads.
inline int64_t ParallelReadMinBytes = int64_t(64) << 20;

}

namespace BackgroundMapResol {

// What the resolution dialog shows.
struct TProposal {
    int32_t Dpi = 0;            // "0" and the no-resolution note when outside 50..7,620
    bool NoResolution = false;
    QString DraftScale;         // the scanned map's scale last entered, else the map scale
    double MapScale = 0;
};
// What it answers on OK, as typed.
struct TAnswer {
    QString Resolution, DraftScale, Angle;
};
constexpr int32_t MinDpi = 50, MaxDpi = 7620;

// The dialog installs this; tests answer it. False on Cancel. Without it
// nothing can be asked and the raster is not placed.
inline std::function<bool(const TProposal& proposal, TAnswer& answer)> BackgroundMapResolDlgHook;
// The layout-image loader installs the width query of embedded images: the
// image width in mm for a raster of widthPixels; false on Cancel.
inline std::function<bool(int32_t widthPixels, double& widthMm)> InputQueryImageWidthHook;

// The checks of OK, in order: resolution 50..7,620 dpi, scanned-map scale
// within map scale × 0.01 .. × 100, angle -360..360. False with the message
// and the failing field (0, 1, 2).
bool CheckAnswer(const TAnswer& answer, double mapScale, QString& message, int& field);

// Places a raster without position: x, y the view centre, a = b the angle,
// u = v = 25.4 / dpi × scanned scale / map scale; field s of the type-1028
// string keeps the scanned scale. In layout editing no dialog: 300 dpi
// unless the record holds a usable one. False on Cancel, nothing changed.
bool Command(QString& record);

// Places a raster just read, by the load mode: 0 the dialog, 1 the world file
// read before (GeorefRaster::Georef) or else the dialog, 2 nothing. With
// askWidth (an embedded image without resolution) the width query comes first.
bool PlaceRaster(QString& record, int mode, bool askWidth, int32_t width);

}
