// ImpWmf.h — a Windows metafile pasted from the clipboard: its polygons and
// polylines become area and line objects without a symbol, centred on the
// view. The records are walked in the bytes themselves, each size checked
// against the data, since the platform has no metafile enumeration.
#pragma once
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>

#include "document/MapCoordinate.h"

namespace ImpWmf {

// Record functions the paste acts on.
enum : uint16_t {
    META_EOF = 0x0000, META_SETMAPMODE = 0x0103, META_RESTOREDC = 0x0127, META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTEXT = 0x020E, META_EXCLUDECLIPRECT = 0x0415, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
    META_BITBLT = 0x0922, META_DIBBITBLT = 0x0940, META_STRETCHBLT = 0x0B23, META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43, META_TEXTOUT = 0x0521, META_EXTTEXTOUT = 0x0A32,
};
constexpr int MM_TEXT = 1, MM_ANISOTROPIC = 8;

// What the clipboard says of the picture.
struct TInput {
    int MappingMode = MM_TEXT;
    double UnitsPerInch = 2540;
    int32_t PictureWidth = 0, PictureHeight = 0;   // 0.01 mm
};

// The placeable header (22 bytes) in front of a metafile file.
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableHeaderSize = 22;
constexpr int MetaHeaderSize = 18;

// One record: its function and its parameters (16-bit words, little-endian).
struct TRecord {
    uint16_t Function = 0;
    const uint8_t* Params = nullptr;
    uint32_t ParamWords = 0;
    int16_t Param(uint32_t i) const {
        return i < ParamWords ? int16_t(uint16_t(Params[2 * i] | (Params[2 * i + 1] << 8))) : int16_t(0);
    }
};

// The inputs of a metafile's bytes: with a placeable header the anisotropic
// mode and the picture size from its box; without one the text mode.
TInput InputOf(const QByteArray& wmf);
// Walks the records after the headers until the end record, the end of the
// data or until visit returns false. False with damage set when a header or a
// record does not fit the data; the records before it were visited.
bool WalkRecords(const QByteArray& wmf, const std::function<bool(const TRecord&)>& visit, QString& damage);

// What a paste did.
struct TResult {
    uint32_t Objects = 0;
    bool Bitmap = false;
    bool Aborted = false;
    QString Damage;
};
// The scale and origin of one paste, as the extent records set them.
struct TScale {
    int MappingMode = MM_TEXT;
    double UnitsPerInch = 2540;
    int32_t WindowX = 0, WindowY = 0, PictureWidth = 0, PictureHeight = 0;
    double sx = 1, sy = -1;
    int64_t OriginX = 0, OriginY = 0;
    // Recomputes sx, sy and the origin around the view's centre.
    void Update(const TPoint& view);
    // A metafile point on the map; false when it falls outside the drawing area.
    bool Map(int16_t x, int16_t y, TPoint& p) const;
};

// Pastes the metafile into the current document around its view's centre:
// one undo step, the new objects selected (at most 1,000, else none).
TResult PasteWmf(const QByteArray& wmf, const TInput& input);

// The clipboard formats that carry metafile bytes, in the order they are taken.
const char* const WmfMimeTypes[] = {"image/x-wmf", "image/wmf"};

}
