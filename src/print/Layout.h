// Layout.h — the layout of a document and its list of layout objects:
// raster images placed on the map and layout elements (map objects).
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "foundation/StringLists.h"

class TKmd;
class TRaster;

class TLayout {
public:
    explicit TLayout(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool Hide = false;
    TNumStringList ObjectList;   // type 27

    // One value per code: the first field, then the codes A-Z and a-z in
    // that order with the value of their first occurrence; empty values go.
    static QString FixDoubleValuesInParameterString(const QString& s);

    // Some raster image of the layout is shown.
    bool HasVisibleRasterObject() const;
};

namespace LayoutObjects {

// Keep the layout-object list in step with appended, deleted and restored objects.
inline void AddObjectToLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}
inline void DeleteObjectFromLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}

// Field r is "1".
bool IsRasterImageObject(const QString& layoutString);

// Files named in a map come from outside: the largest image file read and
// the most pixels decoded.
constexpr int64_t MaxImageFileBytes = int64_t(1) << 30;
constexpr int64_t MaxImagePixels = int64_t(20000) * 20000;

// Reads the image the layout string's first field names (made absolute
// against the map's folder) into Raster: 1-bit and 8-bit images with their
// palette, everything else as 24 bits. Only a regular file below the size
// limits is read; false with a reason otherwise.
bool LoadLayoutObject(const QString& mapFileName, const QString& layoutString, TRaster& Raster, QString& error);
void UnloadLayoutObject(TRaster& Raster);
// The map rectangle the rotated image covers; false when its placement is degenerate.
bool LayoutImageObjectExtentFromString(const QString& layoutString, const TRaster& Raster, LRect& extent);

}
