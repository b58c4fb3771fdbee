// Centring the map in the drawing area: the proposals, the shift, the preview,
// and one Undo for objects, offset and lists.
#include "wholemap/MapCenterMapToDrawingArea.h"

#include "WholeMapFixture.h"
#include "coords/Scale.h"

using WholeMapTest::TWholeMap;

namespace {

// Hides both background maps and gives them known positions, which leaves objects and sketch to
// decide the extent. The tests take a proposal from Prepare and hand its extent to Centre, so
// Prepare has to come first and must see the same map.
class MapCenter : public TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        // The background maps are not loaded here: only objects and sketch make the extent.
        Kmd->Bm->BackgroundMapList.SetStrings(0, QStringLiteral("photo.png\tx10.5\ty-20\tu0.1\tv0.1\ta0\tb0\ts0"));
        Kmd->Bm->BackgroundMapList.SetStrings(1, QStringLiteral("base.kmd\tx3\ty4\ts0"));
    }
};

TEST_F(MapCenter, ProposesTheContentCentreRoundedToWholeKilometres)
{
    MapCenterMapToDrawingArea::TProposal p;
    ASSERT_TRUE(MapCenterMapToDrawingArea::Prepare(*Kmd, p));
    // The sum is formed in 64 bits because two 32-bit edges could overflow before the division by
    // 2.
    const TFPoint centre = Zelk2RealWorld(*Kmd->ScaleCs, TPoint{int32_t((int64_t(p.Extent.x1) + p.Extent.x2) / 2),
                                                                int32_t((int64_t(p.Extent.y1) + p.Extent.y2) / 2)});
    // Offsets that put the centre 400 m and 600 m past a whole kilometre.
    struct Case { double past; int32_t proposed; };
    for (const Case c : {Case{400, 7000000}, Case{600, 7001000}}) {
        SCOPED_TRACE(c.past);
        // The map's own offset is 600,000, so centre.x - 600000 is how far the centre lies from
        // it. Taking that off puts the centre at exactly 7,000,400 or 7,000,600, which round to
        // 7,000,000 and 7,001,000. Northing works the same way, 2,000,000 lower.
        Kmd->ScaleCs->RealWorldOfsX = int32_t(std::lround(7000000 + c.past - (centre.x - 600000)));
        Kmd->ScaleCs->RealWorldOfsY = int32_t(std::lround(5000000 + c.past - (centre.y - 5200000)));
        ASSERT_TRUE(MapCenterMapToDrawingArea::Prepare(*Kmd, p));
        EXPECT_EQ(p.NewEasting, QString::number(c.proposed));
        EXPECT_EQ(p.NewNorthing, QString::number(c.proposed - 2000000));
        EXPECT_EQ(p.ExistingEasting, QString::number(Kmd->ScaleCs->RealWorldOfsX) + QStringLiteral(" m"));
    }
    // Without georeference there are no kilometres to round to: the proposal is 0 and the existing
    // offset is given in millimetres.
    Kmd->ScaleCs->IsRealWorldCord = false;
    ASSERT_TRUE(MapCenterMapToDrawingArea::Prepare(*Kmd, p));
    EXPECT_EQ(p.NewEasting, QStringLiteral("0"));
    EXPECT_TRUE(p.ExistingEasting.endsWith(QStringLiteral(" mm")));
}

TEST_F(MapCenter, ANewOffsetMovesByTheDifferenceAndOneUndoTakesEverythingBack)
{
    const WholeMapTest::TPicture before = Picture();
    MapCenterMapToDrawingArea::TProposal p;
    ASSERT_TRUE(MapCenterMapToDrawingArea::Prepare(*Kmd, p));
    // 100 m more easting: the objects go 10 mm to the west on paper.
    ASSERT_TRUE(MapCenterMapToDrawingArea::Centre(*Kmd, p.Extent, 600100, 5200000));
    // 100 m at 1:10,000 are 10 mm, or 256,000 units, so x goes from 256,000 to 0 while y stays,
    // the northing being unchanged.
    EXPECT_EQ(First(1), (TPoint{0, 256000}));
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 600100);
    // Background positions are in millimetres: 10.5 less 10.
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('x'), 0), 0.5);
    EXPECT_EQ(GetIntField(Kmd->PrintAndExportRectangleList.Strings(0), QLatin1Char('l'), 0), 0);
    EXPECT_EQ(GetIntField(Kmd->PrintAndExportRectangleList.Strings(0), QLatin1Char('r'), 0), 2560000 - 256000);
    // A single call has to restore objects, offset and lists together. The check after the picture
    // shows that no second step is left.
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(MapCenter, WithoutGeoreferenceTheContentCentreGoesToTheOrigin)
{
    Kmd->ScaleCs->IsRealWorldCord = false;
    MapCenterMapToDrawingArea::TProposal p;
    ASSERT_TRUE(MapCenterMapToDrawingArea::Prepare(*Kmd, p));
    ASSERT_TRUE(MapCenterMapToDrawingArea::Centre(*Kmd, p.Extent, 0, 0));
    LRect after;
    ASSERT_TRUE(Kmd->MapExtent(after, false));
    // Rounding may leave the centre up to 0.01 mm, 256 units, away from the origin.
    EXPECT_LE(std::abs((int64_t(after.x1) + after.x2) / 2), 256);
    EXPECT_LE(std::abs((int64_t(after.y1) + after.y2) / 2), 256);
}

TEST(MapCenterPreview, OnePixelStandsFor100MmAndSmallRectanglesGrowTo8)
{
    // Leaves pixel sizes unscaled, so the expected numbers can be worked out directly.
    const auto same = [](int n) { return n; };
    // 1,000 mm by 2,000 mm about the origin: 10 by 20 pixels about 400.
    EXPECT_EQ(MapCenterMapToDrawingArea::PreviewRect({-12800000, -25600000, 12800000, 25600000}, 400, same, 4, 8),
              QRect(QPoint(395, 390), QPoint(405, 410)));
    const QRect small = MapCenterMapToDrawingArea::PreviewRect({0, 0, 25600, 25600}, 400, same, 4, 8);
    // QRect built from two corners counts both edge pixels, so its width is one more than the
    // distance meant here. The rectangle is 1 mm wide, a hundredth of a pixel, before it grows.
    EXPECT_EQ(small.width() - 1, 8);
    EXPECT_EQ(small.height() - 1, 8);
}

}
