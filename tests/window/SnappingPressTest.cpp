// A press in the document window with snapping on: the window checks the
// pressed point itself, so a drawing tool starts on the end of the line
// beside it; with snapping off the press keeps its own point.
#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/Snapping.h"

namespace {

using ZelkTest::Mm;

class SnappingPress : public ZelkTest::TWorkWindowFixture {
protected:
    int32_t StartWorkMode() const override { return 13; }
    void AddObjects(TKmd* kmd) override { AddLine(kmd, TPoint{-20 * Mm, 0}, TPoint{0, 0}); }
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        SnappingTolerance = 5;
        Work::CloseWorkMode();
        // A drawing tool runs: snapping applies to its presses.
        ActTool = 8;
    }
};

}

TEST_F(SnappingPress, APressThreePixelsFromALineEndTakesTheEndOnlyWithSnappingOn)
{
    const QPoint end = Pixel(0, 0);
    const QPoint press = end + QPoint(0, 3);
    auto pure = [](TPoint p) { return std::pair{p.x & CoordinateMask, p.y & CoordinateMask}; };
    const auto own = pure(Map(press));
    ASSERT_NE(own, pure(TPoint{0, 0}));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "snapping on" : "snapping off");
        SnappingEnabled = on;
        Snapping::ResetSnapping();
        Snapping::ViewChanged();
        Move(press);
        Press(press);
        EXPECT_EQ(pure(CursorPosMap), on ? pure(TPoint{0, 0}) : own);
        Release(press);
        Settle();
    }
}
