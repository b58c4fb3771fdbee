// Self-crossings of lines and areas.
#include <gtest/gtest.h>

#include <initializer_list>

#include "document/ZelkObject.h"
#include "geometry/Intersection.h"

namespace {

constexpr int32_t Mm = 25600;

struct TV {
    double x, y;
    int32_t xFlags = 0;
    int32_t yFlags = 0;
};

TZelkObject Make(uint8_t otp, std::initializer_list<TV> vertices)
{
    TZelkObject o;
    o.Init(-1, otp, 0, 0);
    for (const TV& v : vertices)
        o.AddPoint({int32_t(v.x * Mm) | v.xFlags, int32_t(v.y * Mm) | v.yFlags});
    return o;
}

TEST(Intersection, SelfCrossingsOfLinesAndAreas)
{
    struct Case { const char* what; TZelkObject object; bool crosses; int32_t index; };
    const Case cases[] = {
        {"figure eight", Make(otLine, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true, 0},
        {"zigzag", Make(otLine, {{0, 0}, {10, 0}, {10, 10}, {20, 10}}), false, -1},
        {"closed line: the shared point is no crossing", Make(otLine, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}), false, -1},
        {"open area crossing its closing edge", Make(otArea, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true, 0},
        {"open square area", Make(otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), false, -1},
        {"later segments crossing", Make(otLine, {{0, 0}, {5, 0}, {20, 0}, {20, 10}, {15, 10}, {15, -5}}), true, 1},
        {"a curve looping on itself",
         Make(otLine, {{0, 0}, {30, 20, Bez1Flag}, {-20, 20, Bez2Flag}, {10, 0}}), true, 0},
        {"a curve crossing a straight segment",
         Make(otLine, {{0, 0}, {3, 10, Bez1Flag}, {7, 10, Bez2Flag}, {10, 0}, {10, 5}, {0, 5}}), true, 0},
        {"a hole is a ring of its own",
         Make(otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2, 0, HoleFlag}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}),
         false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t index = 99;
        EXPECT_EQ(Intersection::CheckSelfIntersections(c.object, index), c.crosses);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(Intersection::IsSelfIntersecting(c.object), c.crosses);
    }
}

}
