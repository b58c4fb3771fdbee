#include <gtest/gtest.h>

#include <vector>

#include "background/Lzw.h"

namespace {

// Codes of the given widths packed from the least significant bit.
std::vector<uint8_t> Pack(const std::vector<std::pair<int, int>>& codes)
{
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        out.push_back(uint8_t(bits));
    return out;
}

struct TResult {
    std::vector<uint8_t> Output;
    bool Stopped = false;
};

TResult Decode(int root, const std::vector<uint8_t>& stream)
{
    TResult r;
    TLzwDecoder decoder;
    decoder.LzwDecodeInit(root, [&](uint8_t b) { r.Output.push_back(b); });
    for (uint8_t b : stream)
        if (!decoder.LzwDecodeByteGif(b)) {
            r.Stopped = true;
            break;
        }
    return r;
}

}

TEST(LzwDecode, CodesTheTableAndTheEnd) {
    struct Case { const char* what; std::vector<std::pair<int, int>> codes; std::vector<uint8_t> output; bool stopped; };
    const Case cases[] = {
        {"roots and a made code", {{256, 9}, {1, 9}, {1, 9}, {258, 9}, {257, 9}}, {1, 1, 1, 1}, true},
        {"the code being made", {{256, 9}, {5, 9}, {258, 9}, {257, 9}}, {5, 5, 5}, true},
        {"a code beyond the next", {{256, 9}, {5, 9}, {300, 9}, {6, 9}}, {5}, true},
        {"a made code first", {{256, 9}, {258, 9}}, {}, true},
        {"clear in the middle", {{256, 9}, {7, 9}, {8, 9}, {256, 9}, {9, 9}, {257, 9}}, {7, 8, 9}, true},
        {"no end code", {{256, 9}, {7, 9}, {8, 9}}, {7, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TResult r = Decode(8, Pack(c.codes));
        EXPECT_EQ(r.Output, c.output);
        EXPECT_EQ(r.Stopped, c.stopped);
    }
}

TEST(LzwDecode, CodesWidenAsTheTableGrowsAndSmallRootsWork) {
    // 255 codes after the clear fill the table to 512 entries: from the
    // 256th code on, codes have 10 bits.
    std::vector<std::pair<int, int>> codes = {{256, 9}};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 255; ++i) {
        codes.push_back({i % 2 ? 200 : 100, 9});
        expected.push_back(i % 2 ? 200 : 100);
    }
    codes.push_back({42, 10});
    expected.push_back(42);
    codes.push_back({257, 10});
    const TResult r = Decode(8, Pack(codes));
    EXPECT_EQ(r.Output, expected);
    EXPECT_TRUE(r.Stopped);

    // Root size 2: clear 4, end 5, codes of 3 bits, 4 bits once 8 entries exist.
    const TResult small = Decode(2, Pack({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {3, 4}, {5, 4}}));
    EXPECT_EQ(small.Output, (std::vector<uint8_t>{1, 2, 1, 2, 3}));
    EXPECT_TRUE(small.Stopped);
}

TEST(LzwDecode, AFullTableStopsGrowingAndDamageStopsTheStream) {
    // Without clear codes the table fills at 4,096 entries and stays; the
    // stream goes on in 12-bit codes.
    std::vector<std::pair<int, int>> codes = {{256, 9}};
    int next = 258, width = 9;
    for (int i = 0; i < 5000; ++i) {
        codes.push_back({i % 256, width});
        if (i > 0 && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12)
                ++width;
        }
    }
    codes.push_back({4095, 12});
    codes.push_back({4096 % 4096, 12});   // 0: a root
    const TResult r = Decode(8, Pack(codes));
    ASSERT_EQ(r.Output.size(), 5000u + 2u + 1u);
    EXPECT_FALSE(r.Stopped);

    // Random bytes end in an invalid code before long and never overrun.
    std::vector<uint8_t> noise(4000);
    uint32_t seed = 12345;
    for (uint8_t& b : noise) {
        seed = seed * 1103515245 + 12345;
        b = uint8_t(seed >> 16);
    }
    const TResult d = Decode(8, noise);
    EXPECT_TRUE(d.Stopped);
}
