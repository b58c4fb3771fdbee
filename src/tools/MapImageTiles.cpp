// MapImageTiles.cpp — a map drawn into an image tile by tile.
#include "tools/MapImageTiles.h"

#include <algorithm>
#include <stdexcept>
#include <QRect>
#include <QSize>

#include "exchange/ExpRaster.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace MapImageTiles {

bool Draw(TKmd& kmd, int32_t W, int32_t H, const TTake& take, const std::function<void()>& poll,
          const std::function<bool()>& before, const std::function<bool()>& after)
{
    // The renderer draws the document it is given only for layout objects:
    // this map goes in as the current one for the time of the image.
    TKmdRenderDocument doc(kmd);
    struct TDocumentScope {
        TRenderDocument* Saved = CurrentRenderDocument;
        ~TDocumentScope() { CurrentRenderDocument = Saved; }
    } current;
    CurrentRenderDocument = &doc;
    const QSize buffer = ExpRaster::RasterBufferSize();
    const int32_t tileW = std::max(1, buffer.width() / 2), tileH = std::max(1, buffer.height() / 2);
    for (int32_t t = 0; t < H; t += tileH) {
        for (int32_t l = 0; l < W; l += tileW) {
            if (before && !before())
                return false;
            const QRect tile(l, t, std::min(tileW, W - l), std::min(tileH, H - t));
            Redraw::DrawMap(tile, false, false, 1, poll, nullptr, false, -1);
            if (after && !after())
                return false;
            const TRasterBuffer& b = RasterBuffers[0];
            if (b.IsNull() || b.Width() < tile.width() || b.Height() < tile.height())
                throw std::runtime_error("the raster buffer is smaller than a tile");
            take(tile, b);
        }
    }
    return true;
}

}
