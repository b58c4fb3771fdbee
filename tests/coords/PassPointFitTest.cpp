// The pass-point fits: known answers for the shift, the similarity and the
// least-squares affine, and the configurations they refuse.
#include "coords/PassPointFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using PassPointFit::TFit;
using PassPointFit::TPassPointPair;
using PassPointFit::TTransformation;

namespace {

// The map position comes first, then the reference position it should land on; the pair is marked
// as valid.
TPassPointPair FitPair(double x, double y, double X, double Y) { return {x, y, X, Y, true}; }

void ExpectFitMaps(const TTransformation& t, double x, double y, double X, double Y, double tolerance = 1e-6)
{
    double gx = 0, gy = 0;
    t.Apply(x, y, gx, gy);
    EXPECT_NEAR(gx, X, tolerance);
    EXPECT_NEAR(gy, Y, tolerance);
}

TEST(PassPointFit, VectorAngleFollowsTheQuadrants)
{
    struct Case { double dx, dy, angle; };
    // The results match atan2 except for the zero vector, which gives -π/2 here. The branch for dx
    // = 0 thus treats dy = 0 like a negative dy. Straight left gives +π, not -π.
    for (const Case c : {Case{1, 0, 0}, Case{0, 1, M_PI / 2}, Case{0, -1, -M_PI / 2}, Case{0, 0, -M_PI / 2},
                         Case{-1, 0, M_PI}, Case{-1, 1, 3 * M_PI / 4}, Case{-1, -1, -3 * M_PI / 4},
                         Case{1, -1, -M_PI / 4}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_NEAR(PassPointFit::VectorAngle(c.dx, c.dy), c.angle, 1e-15);
    }
}

TEST(PassPointFit, RoundingTakesTheEvenNeighbourThenClearsTheFlags)
{
    // The value goes to the nearest integer, with halves to the even one, and then its low eight
    // bits are cleared, which moves it down to a multiple of 256.
    EXPECT_EQ(PassPointFit::RoundCoordinate(256.5), 256);
    // This case shows the tie rule: rounded down to 511 it would end at 256.
    EXPECT_EQ(PassPointFit::RoundCoordinate(511.5), 512);    // 512 even, then stays
    EXPECT_EQ(PassPointFit::RoundCoordinate(767.4), 512);    // 767 down to its multiple of 256
    EXPECT_EQ(PassPointFit::RoundCoordinate(-0.5), 0);
    // Clearing bits goes toward minus infinity, so -1 becomes -256 and not 0.
    EXPECT_EQ(PassPointFit::RoundCoordinate(-1.0), -256);
    // Too large a value is held at the largest 32-bit integer before the bits are cleared.
    EXPECT_EQ(PassPointFit::RoundCoordinate(1e30), 0x7FFFFF00);
}

TEST(PassPointFit, OnePairShifts)
{
    // One pair fixes a translation and nothing else: 350 - 100 = 250 in x and -50 - 200 = -250 in
    // y, applied alike to all points.
    const TTransformation t = PassPointFit::Shift(FitPair(100, 200, 350, -50));
    ExpectFitMaps(t, 0, 0, 250, -250);
    ExpectFitMaps(t, 1000, 1000, 1250, 750);
}

TEST(PassPointFit, TwoPairsTurnedAQuarterAboutTheirMiddle)
{
    // (−1000, 0) and (1000, 0) turned by 90° about the origin, then moved.
    const std::vector<TPassPointPair> pairs{FitPair(-1000, 0, 5000, -1000), FitPair(1000, 0, 5000, 1000)};
    TTransformation t;
    ASSERT_EQ(PassPointFit::Helmert(pairs, t), TFit::Ok);
    EXPECT_NEAR(t.r, M_PI / 2, 1e-12);
    // The same angle in tenths of a degree: a full turn is 3600, so a quarter is 900.
    EXPECT_NEAR(t.r * 3600 / (2 * M_PI), 900, 1e-9);
    ExpectFitMaps(t, -1000, 0, 5000, -1000);
    ExpectFitMaps(t, 1000, 0, 5000, 1000);
    // A point outside the pairs shows the direction of the turn. (0, 1000) turns to (-1000, 0),
    // and the middle moves to (5000, 0), which gives (4000, 0).
    ExpectFitMaps(t, 0, 1000, 4000, 0);
}

TEST(PassPointFit, HelmertScalesUniformly)
{
    const std::vector<TPassPointPair> pairs{FitPair(0, 0, 10, 20), FitPair(100, 0, 210, 20)};
    TTransformation t;
    ASSERT_EQ(PassPointFit::Helmert(pairs, t), TFit::Ok);
    // The pairs lie along x and fix the factor 2. It has to hold across that line as well: 100 in
    // y becomes 200, plus the shift of 20.
    ExpectFitMaps(t, 0, 100, 10, 220);
}

TEST(PassPointFit, CoincidentOrCollinearPointsAreRefused)
{
    TTransformation t;
    // A similarity takes its scale from the ratio of the two distances. Equal reference points
    // would shrink the map to a point, and equal map points would mean a division by zero.
    const std::vector<TPassPointPair> sameRef{FitPair(0, 0, 5, 5), FitPair(100, 0, 5, 5)};
    const std::vector<TPassPointPair> sameMap{FitPair(7, 7, 0, 0), FitPair(7, 7, 100, 0)};
    EXPECT_EQ(PassPointFit::Helmert(sameRef, t), TFit::TooClose);
    EXPECT_EQ(PassPointFit::Helmert(sameMap, t), TFit::TooClose);
    // The three reference points do not lie on a line, so it is the map side that causes the
    // refusal.
    const std::vector<TPassPointPair> line{FitPair(0, 0, 0, 0), FitPair(256000, 256000, 1, 5),
                                           FitPair(512000, 512000, 9, 3)};
    EXPECT_EQ(PassPointFit::Affine(line, t), TFit::TooClose);
    const std::vector<TPassPointPair> same{FitPair(3, 3, 0, 0), FitPair(3, 3, 1, 5), FitPair(3, 3, 9, 3)};
    EXPECT_EQ(PassPointFit::Affine(same, t), TFit::TooClose);
    const std::vector<TPassPointPair> two{FitPair(0, 0, 0, 0), FitPair(1, 0, 1, 0)};
    EXPECT_EQ(PassPointFit::Affine(two, t), TFit::TooFewPairs);
    EXPECT_EQ(t.a1, 1);   // untouched on failure
}

TEST(PassPointFit, ThreePairsFitExactly)
{
    // X = 1000 + 1.1x − 0.2y, Y = −500 + 0.3x + 0.9y
    auto f = [](double x, double y) { return FitPair(x, y, 1000 + 1.1 * x - 0.2 * y, -500 + 0.3 * x + 0.9 * y); };
    // An affine has six unknowns and three pairs give six equations, so the known coefficients
    // must come back without residuals. a1 and a2 belong to X, a3 and a4 to Y.
    const std::vector<TPassPointPair> pairs{f(0, 0), f(2560000, 0), f(0, 2560000)};
    TTransformation t;
    ASSERT_EQ(PassPointFit::Affine(pairs, t), TFit::Ok);
    EXPECT_NEAR(t.a1, 1.1, 1e-12);
    EXPECT_NEAR(t.a2, -0.2, 1e-12);
    EXPECT_NEAR(t.a3, 0.3, 1e-12);
    EXPECT_NEAR(t.a4, 0.9, 1e-12);
    for (const TPassPointPair& p : pairs)
        ExpectFitMaps(t, p.MapX, p.MapY, p.RefX, p.RefY, 1e-5);
}

TEST(PassPointFit, FiveNoisyPairsAreFittedByLeastSquares)
{
    // Each column adds up to 0, so the noise has no common shift that would move the fitted offset
    // as a whole.
    const double noise[5][2] = {{300, -200}, {-100, 400}, {-250, -150}, {150, 100}, {-100, -150}};
    std::vector<TPassPointPair> pairs;
    const double xs[5][2] = {{0, 0}, {2560000, 0}, {0, 2560000}, {2560000, 2560000}, {1280000, 640000}};
    for (int i = 0; i < 5; ++i) {
        const double x = xs[i][0], y = xs[i][1];
        pairs.push_back(FitPair(x, y, 2 * x + 0.5 * y + 77 + noise[i][0], -0.5 * x + 2 * y - 33 + noise[i][1]));
    }
    // An invalid entry among them is not counted.
    pairs.push_back({1e9, 1e9, -1e9, -1e9, false});
    TTransformation t;
    ASSERT_EQ(PassPointFit::Affine(pairs, t), TFit::Ok);
    // Six entries are in the list and five are valid. The far-off sixth would also ruin the fit if
    // it were used.
    EXPECT_EQ(t.Pairs, 5);
    double sx = 0, sy = 0;
    for (const TPassPointPair& p : pairs) {
        if (!p.Valid)
            continue;
        double X = 0, Y = 0;
        t.Apply(p.MapX, p.MapY, X, Y);
        // With a free offset in the model, the residuals of a least-squares fit add up to 0 in
        // each axis, whatever the noise is.
        sx += X - p.RefX;
        sy += Y - p.RefY;
        // The fit is near the true one the noise hides.
        EXPECT_NEAR(X, 2 * p.MapX + 0.5 * p.MapY + 77, 400);
    }
    EXPECT_NEAR(sx, 0, 1e-5);
    EXPECT_NEAR(sy, 0, 1e-5);
    // Least squares: the residuals are orthogonal to the map coordinates.
    double rx = 0;
    for (const TPassPointPair& p : pairs)
        if (p.Valid) {
            double X = 0, Y = 0;
            t.Apply(p.MapX, p.MapY, X, Y);
            rx += (X - p.RefX) * p.MapX;
        }
    // Divided by the largest map coordinate, so that the tolerance applies to a residual and not
    // to a product in the millions.
    EXPECT_NEAR(rx / 2560000, 0, 1e-3);
}

}
