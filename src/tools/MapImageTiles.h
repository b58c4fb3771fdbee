// MapImageTiles.h — a map drawn into an image tile by tile through the
// raster buffer, as the current render document for the time of the drawing.
#pragma once
#include <cstdint>
#include <functional>

class QRect;
class TKmd;
class TRasterBuffer;

namespace MapImageTiles {

// A drawn tile of the image and the buffer that holds it at its top left.
using TTake = std::function<void(const QRect& tile, const TRasterBuffer& buffer)>;

// Draws kmd over a W × H image in the drawing state the caller set, in tiles
// of half the raster buffer; each drawn tile goes to take. poll runs while a tile draws; before (asked ahead
// of a tile's drawing) and after (asked behind it) stop the drawing with a
// false: false then. Throws when the buffer comes out smaller than a tile.
bool Draw(TKmd& kmd, int32_t W, int32_t H, const TTake& take, const std::function<void()>& poll = {},
          const std::function<bool()>& before = {}, const std::function<bool()>& after = {});

}
