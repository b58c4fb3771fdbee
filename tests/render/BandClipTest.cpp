// Clipped fills in bands over their own rows: a hatch drawn inside its area's
// outline sets the rows one thread sets, on each side of a band edge.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/RenderWorkers.h"

using namespace GraphSys;

namespace {

// Three marsh areas of a forest map, where the band edges below run
// through their hatch's clipped ends.
const std::vector<std::vector<TPoint>> Marshes = {
    {{10048512, 12378624}, {10041600, 12413184}, {10023680, 12444928}, {9991424, 12463360}, {9956864, 12447232},
     {9918720, 12457216}, {9891328, 12431616}, {9910272, 12390144}, {9897728, 12364544}, {9908224, 12338176},
     {9929216, 12318720}, {9954560, 12289536}, {9981952, 12323328}, {10012928, 12324352}, {10043648, 12343296},
     {10048512, 12378624}},
    {{10096640, 12378368}, {10084096, 12410880}, {10057216, 12429824}, {10030848, 12439808}, {10004736, 12435200},
     {9966336, 12455424}, {9956096, 12418048}, {9921280, 12397312}, {9941248, 12363520}, {9939968, 12326912},
     {9970944, 12309248}, {10003968, 12312576}, {10038272, 12293632}, {10051584, 12333056}, {10087424, 12344320},
     {10096640, 12378368}},
    {{10070784, 12337920}, {10067456, 12367360}, {10053632, 12395520}, {10027776, 12417792}, {9992448, 12428288},
     {9964032, 12403712}, {9930496, 12389888}, {9936384, 12352000}, {9946112, 12326144}, {9949184, 12299776},
     {9960192, 12265984}, {9994752, 12271360}, {10021888, 12275968}, {10062080, 12271104}, {10069248, 12307968},
     {10070784, 12337920}},
};

QByteArray DrawnBytes(int32_t w, int32_t h) {
    QByteArray bytes;
    for (int32_t y = 0; y < h; ++y)
        bytes.append(reinterpret_cast<const char*>(RasterBuffers[0].Row(y)), 4 * w);
    return bytes;
}

} // namespace

// Seven bands of 870 rows start at rows 621 and 745; the hatch's ends
// clipped by the outlines cross both. Drawn with the band's first row one
// above and one below as well, the hatch's bytes are those of one thread.
TEST(BandClip, ClippedHatchInBandsSetsTheRowsOfOneThread) {
    RenderTest::TSymbolRecord marsh(stAreaSym, {});
    marsh.Area().HatchMode = 1;   // blue lines, 0.18 mm every 0.6 mm
    marsh.Area().HatchColor = 2;
    marsh.Area().HatchLineWidth = 18;
    marsh.Area().HatchDist = 60;
    TMemoryRenderDocument d;
    d.Colors << QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100") << QStringLiteral("Blue\tn2\tc100\tm0\ty0\tk0");
    d.Symbols[marsh.Sym->SymNum] = marsh.Render({2});
    for (const std::vector<TPoint>& outline : Marshes) {
        TZelkObject o;
        o.Init(marsh.Sym->SymNum, otArea, 0, 0);
        for (const TPoint& p : outline)
            o.AddPoint(p);
        d.AddObject(o);
    }
    const int32_t w = 1400, h = 870;
    RenderTest::TRasterView view(w, h);
    const int32_t savedThreads = RenderThreads, savedTolerance = MinFlattenTolerance;
    const bool savedCorrection = ColorCorrection;
    const auto restore = qScopeGuard([=] {
        RenderThreads = savedThreads;
        MinFlattenTolerance = savedTolerance;
        ColorCorrection = savedCorrection;
    });
    // The window's drawing, with its colour curves.
    OutputDevice = odScreen;
    SetLineWidthAndIntensity(100, 100, true);
    CurrentRenderDocument = &d;
    // The view 1117 pixels left and 622 rows above the clipped ends; rows
    // one up and one down move the band edges across them.
    for (int32_t shift : {-1, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "shifted " << shift << " rows");
        ZoomX = 0.00061805224033281052;
        ZoomY = -ZoomX;
        OffsetX = 8254743;
        OffsetY = 13399771 + int32_t(std::lround(shift / ZoomX));
        MinFlattenTolerance = int32_t(std::nearbyint(4 / (ZoomX * 256)));
        RenderThreads = 1;
        ASSERT_TRUE(Redraw::DrawMapInBands(QRect(0, 0, w, h), false, false, 1, nullptr, nullptr, false, -1, 1));
        const QByteArray one = DrawnBytes(w, h);
        EXPECT_NE(one.count(char(255)), one.size());
        for (int32_t threads : {1, 0}) {
            RenderThreads = threads;
            ASSERT_TRUE(Redraw::DrawMapInBands(QRect(0, 0, w, h), false, false, 1, nullptr, nullptr, false, -1, 7));
            EXPECT_EQ(Redraw::LastBandCount, 7);
            EXPECT_TRUE(DrawnBytes(w, h) == one) << "threads " << threads;
        }
    }
}
