// Boolean images thinned to lines one pixel wide, gaps between facing pixels
// filled, and set cells listed by height for tracing.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QFileInfo>
#include <QProcess>

#include "course/ExtractFeaturesFromRaster.h"
#include "support/TestSupport.h"

using Calc::TBooleanImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;

// Only '#' sets a cell and any other character clears it. Rows keep the length of their strings
// and nothing pads them, so a row typed too short gives a ragged image.
TBooleanImageArray Grid(const std::vector<std::string>& rows)
{
    TBooleanImageArray img;
    for (const std::string& r : rows) {
        img.emplace_back();
        for (char ch : r)
            img.back().push_back(ch == '#');
    }
    return img;
}

// The way back from Grid. The tests compare these rows of text, so a failed comparison prints both
// pictures.
std::vector<std::string> GridText(const TBooleanImageArray& img)
{
    std::vector<std::string> rows;
    for (const auto& r : img) {
        rows.emplace_back();
        for (bool b : r)
            rows.back().push_back(b ? '#' : '.');
    }
    return rows;
}

// Four lines cross a cell: its row, its column and two diagonals. One facing pair fills the middle
// cell, two pairs (the plus) leave it open, three fill it again, and none leaves it open.
TEST(FillPixelGaps, FillsWhereAnOddNumberOfLinesShowAPair)
{
    struct TCase {
        const char* name;
        std::vector<std::string> in, out;
    };
    const TCase cases[] = {
        {"three in a row", {".....", ".....", ".#.#.", ".....", "....."}, {".....", ".....", ".###.", ".....", "....."}},
        {"a plus: row and column", {".....", "..#..", ".#.#.", "..#..", "....."},
         {".....", "..#..", ".#.#.", "..#..", "....."}},
        {"row, column and a diagonal", {".....", ".##..", ".#.#.", "..##.", "....."},
         {".....", ".##..", ".###.", "..##.", "....."}},
        {"nothing facing", {".....", ".#...", "...#.", ".....", "....."}, {".....", ".#...", "...#.", ".....", "....."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = Grid(c.in);
        FillPixelGaps(img, 1, 1);
        EXPECT_EQ(GridText(img), c.out);
    }
}

// The results are exact pictures, so they also fix which cells win. The 3 x 7 bar keeps its middle
// row but loses column 1 while column 7 stays, and the 2 x 2 block keeps its lower row. A change
// that leaves equally thin lines one cell away fails here.
TEST(RasterThinning, LeavesLinesOnePixelWideAndKeepsRings)
{
    struct TCase {
        const char* name;
        std::vector<std::string> in, out;
    };
    const TCase cases[] = {
        {"a 3 x 7 bar", {".........", ".#######.", ".#######.", ".#######.", "........."},
         {".........", ".........", "..######.", ".........", "........."}},
        {"a 2 x 2 block", {"....", ".##.", ".##.", "...."}, {"....", "....", ".##.", "...."}},
        {"a 5 x 5 square", {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."},
         {".......", ".......", ".......", "...##..", ".......", ".......", "......."}},
        {"a ring", {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        {"a line stays whole", {"......", ".####.", "......"}, {"......", ".####.", "......"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = Grid(c.in);
        // Both flags are off, so no clean-up runs before the thinning and the shapes above reach
        // it unchanged.
        RasterThinning(img, false, false);
        EXPECT_EQ(GridText(img), c.out);
    }
}

TEST(RasterThinning, TheCleanUpsRunFirst)
{
    // A lone pixel goes, the gap of the bar is filled before it is thinned.
    TBooleanImageArray img = Grid({"..........", "..........", "..........", "...##.###.", "...##.###.",
                                   "...##.###.", "..........", "..........", "#........."});
    // The lone pixel lies well inside the image and goes. The single pixel in the last row and
    // first column of the other image stays, although the same two flags are set.
    TBooleanImageArray lone = Grid({"..........", "..........", "..........", "....#.....", "..........",
                                    "..........", "..........", "..........", ".........."});
    RasterThinning(lone, true, true);
    EXPECT_EQ(GridText(lone), GridText(Grid(std::vector<std::string>(9, ".........."))));
    RasterThinning(img, true, true);
    // The gap column filled, the 3 x 6 bar thinned to its middle row less its west end.
    EXPECT_EQ(GridText(img), (std::vector<std::string>{"..........", "..........", "..........", "..........",
                                                       "....#####.", "..........", "..........", "..........",
                                                       "#........."}));
}

// Each entry is the height padded to eight digits, then row and column. The padding makes text
// order equal number order: without it "1500" would sort before "9". The cell with height 700 is
// clear in the image and gives no entry.
TEST(GetOrderedHeightsList, LowestFirstAsText)
{
    const std::vector<std::vector<uint32_t>> heights = {{1500, 700}, {500, 9}};
    const TBooleanImageArray img = Grid({"#.", "##"});
    QStringList list;
    GetOrderedHeightsList(heights, img, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("00000009_1_1"), QStringLiteral("00000500_1_0"),
                                 QStringLiteral("00001500_0_0")}));
}

// Pieces of 8-connected set cells.
int32_t Components(const TBooleanImageArray& img)
{
    // An image without rows gives 0 columns and so 0 pieces. The width of the first row is taken
    // for all rows.
    const int32_t rows = int32_t(img.size()), cols = rows ? int32_t(img[0].size()) : 0;
    TBooleanImageArray seen(size_t(rows), std::vector<bool>(size_t(cols), false));
    int32_t n = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            if (!img[size_t(r)][size_t(c)] || seen[size_t(r)][size_t(c)])
                continue;
            ++n;
            stack.assign(1, {r, c});
            // A cell is marked when it is pushed, not when it is popped. Otherwise several
            // neighbours could push the same cell before its turn came.
            seen[size_t(r)][size_t(c)] = true;
            while (!stack.empty()) {
                const auto [i, j] = stack.back();
                stack.pop_back();
                for (int32_t di = -1; di <= 1; ++di)
                    for (int32_t dj = -1; dj <= 1; ++dj) {
                        const int32_t a = i + di, b = j + dj;
                        // The range tests come first because a negative index turned into size_t
                        // would read far outside the image. The cell itself (di and dj both 0) is
                        // passed over as already seen.
                        if (a < 0 || b < 0 || a >= rows || b >= cols || !img[size_t(a)][size_t(b)] || seen[size_t(a)][size_t(b)])
                            continue;
                        seen[size_t(a)][size_t(b)] = true;
                        stack.push_back({a, b});
                    }
            }
        }
    return n;
}

// Random discs and bars, some touching, some with holes between them.
TBooleanImageArray Blobs(uint32_t seed)
{
    // The standard fixes the number sequence of mt19937, and only remainders are taken from it, so
    // a seed gives the same image on every platform. The oracle test relies on this: it builds
    // each image twice.
    std::mt19937 random(seed);
    TBooleanImageArray img(72, std::vector<bool>(96, false));
    for (int k = 0; k < 9; ++k) {
        // Centres fall in rows 4 to 67 and columns 4 to 91, with half sizes of 1 to 7, so a shape
        // can reach past the edge, for example to row 74. The range test in the loop cuts it off
        // and keeps a clear frame one cell wide.
        const int32_t r0 = 4 + int32_t(random() % 64), c0 = 4 + int32_t(random() % 88);
        const int32_t a = 1 + int32_t(random() % 7), b = 1 + int32_t(random() % 7);
        const bool disc = random() % 2 == 0;
        for (int32_t r = r0 - a; r <= r0 + a; ++r)
            for (int32_t c = c0 - b; c <= c0 + b; ++c)
                if (r >= 1 && c >= 1 && r < 71 && c < 95 &&
                    (!disc || double(r - r0) * (r - r0) / (a * a) + double(c - c0) * (c - c0) / (b * b) <= 1.0))
                    img[size_t(r)][size_t(c)] = true;
    }
    return img;
}

// Two thinning methods may keep different cells of the same shape, so the skeletons are not
// compared cell by cell. What must agree is the number of connected pieces in the input, our
// result and the oracle's.
TEST(RasterThinningOracle, KeepsThePiecesThatSkimageKeeps)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        GTEST_SKIP() << "python3 is not installed";
    // The oracle reads images of rows of 0 and 1, each ended by an empty
    // line, and writes their skeletons the same way: one start for all.
    const QString script = QStringLiteral(
        "import sys\n"
        "try:\n"
        "    import numpy as np\n"
        "    from skimage.morphology import skeletonize\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "for block in sys.stdin.read().split('\\n\\n'):\n"
        "    rows = [l for l in block.split('\\n') if l]\n"
        "    if not rows:\n"
        "        continue\n"
        "    a = np.array([[c == '1' for c in r] for r in rows])\n"
        "    for r in skeletonize(a):\n"
        "        print(''.join('1' if v else '0' for v in r))\n"
        "    print()\n");
    const std::vector<uint32_t> seeds = {1, 2, 3, 151};
    QByteArray text;
    for (const uint32_t seed : seeds) {
        for (const auto& r : Blobs(seed)) {
            for (bool v : r)
                text += v ? '1' : '0';
            text += '\n';
        }
        text += '\n';
    }
    QProcess oracle;
    oracle.start(python, {QStringLiteral("-c"), script});
    ASSERT_TRUE(oracle.waitForStarted(ZelkTest::WaitMs));
    oracle.write(text);
    // The script reads its input to the end before it works. Without closing the channel it would
    // wait for more and the next wait would time out.
    oracle.closeWriteChannel();
    ASSERT_TRUE(oracle.waitForFinished(ZelkTest::WaitMs));
    // The script exits with 3 only when an import fails, which skips the test. An uncaught Python
    // error exits with 1 and fails at the next check, with the error text shown.
    if (oracle.exitCode() == 3)
        GTEST_SKIP() << "python3-skimage is not installed";
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    std::vector<TBooleanImageArray> skeletons(1);
    for (const QByteArray& line : oracle.readAllStandardOutput().split('\n')) {
        // An empty line closes an image. The inner test keeps a second empty line, such as the one
        // after the final line break, from adding another.
        if (line.isEmpty()) {
            if (!skeletons.back().empty())
                skeletons.emplace_back();
            continue;
        }
        skeletons.back().emplace_back();
        for (char ch : line)
            skeletons.back().back().push_back(ch == '1');
    }
    // The last image is also followed by an empty line, so a fresh empty entry stays at the end:
    // four seeds give five entries.
    ASSERT_GE(skeletons.size(), seeds.size());
    for (size_t k = 0; k < seeds.size(); ++k) {
        SCOPED_TRACE(seeds[k]);
        const TBooleanImageArray input = Blobs(seeds[k]);
        ASSERT_EQ(skeletons[k].size(), input.size());
        TBooleanImageArray thinned = input;
        RasterThinning(thinned, false, false);
        const int32_t pieces = Components(input);
        EXPECT_EQ(Components(thinned), pieces);
        EXPECT_EQ(Components(skeletons[k]), pieces);
        // The piece count alone would accept lines drawn elsewhere. Thinning may only clear cells,
        // so every cell still set must be set in the input.
        for (size_t r = 0; r < input.size(); ++r)
            for (size_t c = 0; c < input[r].size(); ++c)
                ASSERT_TRUE(!thinned[r][c] || input[r][c]) << r << "," << c;
    }
}

}  // namespace
