/*
 * Tests the LZW decoder and encoder in two bit orders: GIF packs codes from the low bit, TIFF from
 * the high bit and widens its codes one entry earlier. Hand-made code lists go through Pack or
 * PackMsb into the decoder. Encoder output is split into codes by Codes, compared with the simple
 * map-based ReferenceCodes and decoded again, and strips are exchanged with libtiff. With a root
 * size of 8, code 256 clears the table, 257 ends the stream and 258 is the first made code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <tiffio.h>

#include "foundation/Lzw.h"
#include "support/TestSupport.h"

namespace {

// Codes of the given widths packed from the least significant bit.
std::vector<uint8_t> Pack(const std::vector<std::pair<int, int>>& codes)
{
    // For 256 and then 1, both 9 bits wide, the bytes are 00, 03 and a last 00 that holds the two
    // bits left over.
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

// Stopped is set when the decoder returns false, which happens at the end code and at an invalid
// code alike; only the output tells the two apart.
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
    // The first code after a clear makes no entry. In row one the second 1 makes 258 = 1 1, so 258
    // gives two more bytes. In row two 258 arrives while it is still being made: it is the
    // previous string plus that string's first byte, 5 5. In row three 300 lies past the next free
    // code 258, so decoding stops and the 6 is not put out.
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
    // The first of the 255 codes makes no entry, so 254 are added: 258 + 254 = 512. The pairs 100
    // 200 and 200 100 repeat all the time, yet each code still takes a new entry; the decoder does
    // not look for duplicates.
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
    // Made codes start at 6 here. Code 2 makes 6 = 1 2, and code 6 makes 7 = 2 1, which brings the
    // table to 8 entries, so the 3 is read with 4 bits.
    EXPECT_EQ(small.Output, (std::vector<uint8_t>{1, 2, 1, 2, 3}));
    EXPECT_TRUE(small.Stopped);
}

TEST(LzwDecode, AFullTableStopsGrowingAndDamageStopsTheStream) {
    // Without clear codes the table fills at 4,096 entries and stays; the
    // stream goes on in 12-bit codes.
    std::vector<std::pair<int, int>> codes = {{256, 9}};
    // These two follow the decoder's own state. The width may change only after a code is pushed,
    // because the entry that code makes counts for the next one.
    int next = 258, width = 9;
    for (int i = 0; i < 5000; ++i) {
        codes.push_back({i % 256, width});
        if (i > 0 && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12)
                ++width;
        }
    }
    // The last entry, 4095, was made at i = 3838 from the roots 253 and 254, so it gives two
    // bytes. Together with the final root 0 that is 5000 + 2 + 1.
    codes.push_back({4095, 12});
    codes.push_back({4096 % 4096, 12});   // 0: a root
    const TResult r = Decode(8, Pack(codes));
    ASSERT_EQ(r.Output.size(), 5000u + 2u + 1u);
    EXPECT_FALSE(r.Stopped);

    // Random bytes end in an invalid code before long and never overrun.
    std::vector<uint8_t> noise(4000);
    // A fixed seed gives the same bytes in each run; the unsigned arithmetic wraps at 32 bits.
    uint32_t seed = 12345;
    for (uint8_t& b : noise) {
        seed = seed * 1103515245 + 12345;
        b = uint8_t(seed >> 16);
    }
    const TResult d = Decode(8, noise);
    EXPECT_TRUE(d.Stopped);
}

// ---- The TIFF order and the encoders --------------------------------------------

namespace {

// Codes of the given widths packed from the most significant bit.
std::vector<uint8_t> PackMsb(const std::vector<std::pair<int, int>>& codes)
{
    std::vector<uint8_t> out;
    uint64_t bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        // Bits already written stay above the lowest count bits. They need no clearing, since the
        // cast to a byte drops them.
        bits = bits << width | uint64_t(code);
        count += width;
        while (count >= 8) {
            out.push_back(uint8_t(bits >> (count - 8)));
            count -= 8;
        }
    }
    // The last byte is filled up with zero bits on its right side, as its codes start at the top.
    if (count > 0)
        out.push_back(uint8_t(bits << (8 - count)));
    return out;
}

TResult DecodeTiff(const std::vector<uint8_t>& stream)
{
    TResult r;
    TLzwDecoder decoder;
    decoder.LzwDecodeInit(8, [&](uint8_t b) { r.Output.push_back(b); });
    for (uint8_t b : stream)
        if (!decoder.LzwDecodeByteTiff(b)) {
            r.Stopped = true;
            break;
        }
    return r;
}

std::vector<uint8_t> Noise(size_t n, uint32_t seed, int modulo = 256)
{
    // The bytes are taken from bit 16 upwards because the low bits of such a generator repeat
    // after short periods. The modulo keeps each byte inside the alphabet of a small root, for
    // example 0 to 7 for root 3.
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245 + 12345;
        b = uint8_t((seed >> 16) % uint32_t(modulo));
    }
    return v;
}

// Text-like data: words from a small vocabulary, so strings repeat.
std::vector<uint8_t> Words(size_t n, uint32_t seed)
{
    static const char* const words[] = {"map ", "contour ", "path ", "forest ", "marsh ", "cliff ", "knoll "};
    std::vector<uint8_t> v;
    while (v.size() < n) {
        seed = seed * 1103515245 + 12345;
        // The last word is cut off where needed, so the result has exactly n bytes.
        for (const char* c = words[(seed >> 16) % 7]; *c && v.size() < n; ++c)
            v.push_back(uint8_t(*c));
    }
    return v;
}

std::vector<uint8_t> Encode(bool tiff, int root, const std::vector<uint8_t>& data, bool writeClear = true)
{
    std::vector<uint8_t> out;
    TLzwEncoder e;
    auto write = [&](uint8_t b) {
        out.push_back(b);
        return true;
    };
    // The root size and the choice to leave out the leading clear count for GIF only; the TIFF
    // branch ignores both.
    if (tiff) {
        EXPECT_TRUE(e.LzwEncodeInitTiff(write));
        for (uint8_t b : data)
            EXPECT_TRUE(e.LzwEncodeByteTiff(b));
        EXPECT_TRUE(e.LzwEncodeFinishTiff());
    } else {
        EXPECT_TRUE(e.LzwEncodeInitGif(root, write, writeClear));
        for (uint8_t b : data)
            EXPECT_TRUE(e.LzwEncodeByteGif(b));
        EXPECT_TRUE(e.LzwEncodeFinishGif());
    }
    return out;
}

// The codes of a stream, read with the widths a reader uses.
std::vector<int> Codes(bool tiff, int root, const std::vector<uint8_t>& s)
{
    const int clear = 1 << root, end = clear + 1;
    std::vector<int> codes;
    // For root 1 the clear is 2, the end 3 and the first made code 4, which needs 3 bits; root + 1
    // would give only 2.
    const int firstWidth = std::max(root + 1, 3);
    int width = firstWidth, next = clear + 2;
    bool first = true;
    uint64_t bits = 0;
    int count = 0;
    size_t at = 0;
    for (;;) {
        while (count < width && at < s.size()) {
            if (tiff)
                bits = bits << 8 | s[at++];
            else
                bits |= uint64_t(s[at++]) << count;
            count += 8;
        }
        if (count < width)
            break;
        int code;
        // In the TIFF order the next code is at the top of the unread bits and the mask removes
        // older ones above it. In the GIF order it is at the bottom and is shifted out.
        if (tiff) {
            code = int(bits >> (count - width)) & ((1 << width) - 1);
        } else {
            code = int(bits & ((1u << width) - 1));
            bits >>= width;
        }
        count -= width;
        codes.push_back(code);
        // Reading must stop here, or the padding of the last byte could be taken for another code.
        if (code == end)
            break;
        if (code == clear) {
            width = firstWidth;
            next = clear + 2;
            first = true;
            continue;
        }
        // A reader can complete an entry only with the second code after a clear. GIF widens when
        // next reaches 512, 1024 and 2048, TIFF already at 511, 1023 and 2047.
        if (!first && next < 4096) {
            ++next;
            if (next + (tiff ? 1 : 0) == (1 << width) && width < 12)
                ++width;
        }
        first = false;
    }
    return codes;
}

// A plain LZW with a map: the codes a correct encoder must give.
std::vector<int> ReferenceCodes(bool tiff, int root, const std::vector<uint8_t>& data)
{
    const int clear = 1 << root, end = clear + 1, full = tiff ? 4094 : 4096;
    std::map<std::pair<int, int>, int> table;
    std::vector<int> codes = {clear};
    // A current of -1 means that no byte has been read yet; after that it holds the code of the
    // longest string matched so far.
    int next = clear + 2, current = -1;
    for (uint8_t b : data) {
        if (current < 0) {
            current = b;
            continue;
        }
        const auto found = table.find({current, b});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        codes.push_back(current);
        // With a full table the new pair is not stored. The code of the finished string goes out
        // first, then the clear, and the byte that did not fit starts the next string.
        if (next >= full) {
            table.clear();
            next = clear + 2;
            codes.push_back(clear);
        } else {
            table[{current, b}] = next++;
        }
        current = b;
    }
    // The last string is still pending after the loop. Empty data has none and gives only the
    // clear and the end.
    if (current >= 0)
        codes.push_back(current);
    codes.push_back(end);
    return codes;
}

}

TEST(LzwTiff, CodesWidenOneEarlierThanGif) {
    // 254 codes after the clear bring the table to 511 entries: the 255th
    // code has 10 bits in the TIFF order (GIF: the 256th, above).
    std::vector<std::pair<int, int>> codes = {{256, 9}};
    std::vector<uint8_t> expected;
    // Again the first code makes no entry: 258 + 253 = 511.
    for (int i = 0; i < 254; ++i) {
        codes.push_back({i % 2 ? 7 : 9, 9});
        expected.push_back(i % 2 ? 7 : 9);
    }
    codes.push_back({42, 10});
    expected.push_back(42);
    codes.push_back({257, 10});
    TResult r = DecodeTiff(PackMsb(codes));
    EXPECT_EQ(r.Output, expected);
    EXPECT_TRUE(r.Stopped);

    // The KwKwK case, the end code and a code beyond the next free one.
    struct Case { const char* what; std::vector<std::pair<int, int>> codes; std::vector<uint8_t> output; bool stopped; };
    // In the second row 98 makes 258 = 97 98 and 99 makes 259, so the later 258 puts out a and b
    // again.
    const Case cases[] = {
        {"code being made", {{256, 9}, {5, 9}, {258, 9}, {257, 9}}, {5, 5, 5}, true},
        {"abc, then the made ab", {{256, 9}, {97, 9}, {98, 9}, {99, 9}, {258, 9}, {257, 9}}, {97, 98, 99, 97, 98}, true},
        {"beyond the next", {{256, 9}, {5, 9}, {300, 9}}, {5}, true},
        {"no end code", {{256, 9}, {1, 9}, {2, 9}}, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r = DecodeTiff(PackMsb(c.codes));
        EXPECT_EQ(r.Output, c.output);
        EXPECT_EQ(r.Stopped, c.stopped);
    }
}

TEST(LzwEncode, AbcGivesClearRootsAndEndIn9Bits) {
    const std::vector<uint8_t> abc = {'a', 'b', 'c'};
    EXPECT_EQ(Encode(false, 8, abc), Pack({{256, 9}, {97, 9}, {98, 9}, {99, 9}, {257, 9}}));
    EXPECT_EQ(Encode(true, 8, abc), PackMsb({{256, 9}, {97, 9}, {98, 9}, {99, 9}, {257, 9}}));
    // Without the leading clear the GIF stream starts with the first root.
    EXPECT_EQ(Encode(false, 8, abc, false), Pack({{97, 9}, {98, 9}, {99, 9}, {257, 9}}));
    // An empty job is the clear and the end.
    EXPECT_EQ(Encode(false, 8, {}), Pack({{256, 9}, {257, 9}}));
}

TEST(LzwEncode, CodesMatchAPlainLzwAndRoundTrip) {
    struct Case { const char* what; bool tiff; int root; std::vector<uint8_t> data; };
    std::vector<Case> cases = {
        {"GIF, noise: clears at 4,096", false, 8, Noise(60000, 7)},
        {"TIFF, noise: clears at 4,094", true, 8, Noise(60000, 7)},
        {"GIF, words", false, 8, Words(200000, 3)},
        {"TIFF, words", true, 8, Words(200000, 3)},
        {"TIFF, one byte repeated", true, 8, std::vector<uint8_t>(100000, 0x55)},
    };
    // More than 12 continuations of one prefix, each seen again later.
    std::vector<uint8_t> fan;
    // The first round puts the pairs into the table, and the later rounds must find them among all
    // the continuations of the same prefix.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 40; ++k)
            fan.insert(fan.end(), {'a', uint8_t('A' + k)});
    cases.push_back({"GIF, 40 continuations of a", false, 8, fan});
    cases.push_back({"TIFF, 40 continuations of a", true, 8, fan});
    // The modulo 1 << root is needed because a data byte must be a root itself; a larger one would
    // collide with the clear, the end or a made code.
    for (int root = 1; root <= 8; ++root)
        cases.push_back({"GIF, small roots", false, root, Noise(20000, uint32_t(root), 1 << root)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", root " + std::to_string(c.root));
        const std::vector<uint8_t> stream = Encode(c.tiff, c.root, c.data);
        // A round trip alone would also pass if the encoder missed matches and wrote shorter
        // strings; comparing the codes shows that it found the longest ones.
        EXPECT_EQ(Codes(c.tiff, c.root, stream), ReferenceCodes(c.tiff, c.root, c.data));
        TResult r;
        TLzwDecoder d;
        d.LzwDecodeInit(c.root, [&](uint8_t b) { r.Output.push_back(b); });
        for (uint8_t b : stream)
            if (!(c.tiff ? d.LzwDecodeByteTiff(b) : d.LzwDecodeByteGif(b))) {
                r.Stopped = true;
                break;
            }
        EXPECT_TRUE(r.Stopped);   // at the end code
        EXPECT_EQ(r.Output, c.data);
    }
    // The table-full clears where each order puts them.
    const std::vector<int> gif = Codes(false, 8, Encode(false, 8, Noise(60000, 7)));
    const std::vector<int> tiff = Codes(true, 8, Encode(true, 8, Noise(60000, 7)));
    // The search skips the leading clear at index 0. Codes 1 to 3838 each add an entry, from 258
    // to 4095; code 3839 finds the table full and the clear follows at 3840. In TIFF the limit is
    // two lower, so the clear is at 3838.
    EXPECT_EQ(std::find(gif.begin() + 1, gif.end(), 256) - gif.begin(), 1 + 4096 - 258 + 1);
    EXPECT_EQ(std::find(tiff.begin() + 1, tiff.end(), 256) - tiff.begin(), 1 + 4094 - 258 + 1);
}

TEST(LzwEncode, ARefusedByteStopsTheJob) {
    TLzwEncoder e;
    int taken = 0;
    // The writer takes two bytes and refuses the third.
    ASSERT_TRUE(e.LzwEncodeInitTiff([&](uint8_t) { return ++taken < 3; }));
    bool ok = true;
    // The call stands before the && so that the encoder is still given each byte after the
    // refusal. The count of 3 at the end proves that neither these calls nor the finish reach the
    // writer again.
    for (uint8_t b : Noise(100, 1))
        ok = e.LzwEncodeByteTiff(b) && ok;
    EXPECT_FALSE(ok);
    EXPECT_FALSE(e.LzwEncodeFinishTiff());
    EXPECT_EQ(taken, 3);
}

// Our TIFF-order streams are libtiff's LZW strips and the other way round.
TEST(LzwEncode, CrossDecodesWithLibtiff) {
    ZelkTest::TTempFolder folder;
    // 3 samples x 4096 pixels x 16 rows are 196,608 bytes, exactly one image and, with all rows in
    // a strip, one strip.
    const std::vector<uint8_t> inputs[] = {Noise(3 * 4096 * 16, 11), Words(3 * 4096 * 16, 5)};
    for (const std::vector<uint8_t>& data : inputs) {
        const uint32_t width = 4096, rows = 16;
        const QByteArray name = folder.File(QStringLiteral("lzw.tif")).toUtf8();
        const std::vector<uint8_t> ours = Encode(true, 8, data);
        auto header = [&](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        };
        // Ours, read by libtiff.
        TIFF* t = TIFFOpen(name.constData(), "w");
        ASSERT_TRUE(t);
        header(t);
        // A raw strip is stored as it is, without libtiff's own encoder, so the LZW tag in the
        // header describes our bytes. The const_cast is there because the function takes a
        // non-const pointer.
        ASSERT_GT(TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(ours.data()), tmsize_t(ours.size())), 0);
        TIFFClose(t);
        t = TIFFOpen(name.constData(), "r");
        ASSERT_TRUE(t);
        std::vector<uint8_t> back(data.size());
        EXPECT_EQ(TIFFReadEncodedStrip(t, 0, back.data(), tmsize_t(back.size())), tmsize_t(data.size()));
        TIFFClose(t);
        EXPECT_TRUE(back == data);
        // libtiff's, read by ours.
        t = TIFFOpen(name.constData(), "w");
        ASSERT_TRUE(t);
        header(t);
        ASSERT_GT(TIFFWriteEncodedStrip(t, 0, const_cast<uint8_t*>(data.data()), tmsize_t(data.size())), 0);
        TIFFClose(t);
        t = TIFFOpen(name.constData(), "r");
        ASSERT_TRUE(t);
        // The array belongs to libtiff and is valid only while the file is open, so the size is
        // used before TIFFClose.
        const uint64_t* counts = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts));
        std::vector<uint8_t> raw(static_cast<size_t>(counts[0]));
        // The raw read skips libtiff's decoder and returns the strip still compressed.
        ASSERT_EQ(TIFFReadRawStrip(t, 0, raw.data(), tmsize_t(raw.size())), tmsize_t(raw.size()));
        TIFFClose(t);
        const TResult r = DecodeTiff(raw);
        EXPECT_TRUE(r.Output == data);
    }
}

TEST(LzwDecode, IntoABufferAndInBulk) {
    const std::vector<uint8_t> data = Words(50000, 9);
    for (bool tiff : {false, true}) {
        SCOPED_TRACE(tiff ? "TIFF" : "GIF");
        const std::vector<uint8_t> stream = Encode(tiff, 8, data);
        for (size_t capacity : {data.size(), size_t(1000), size_t(0)}) {
            // The one byte past the capacity is a guard. The words are plain ASCII, so no decoded
            // byte can equal 0xEE and a write there would show.
            std::vector<uint8_t> out(capacity + 1, 0xEE);
            TLzwDecoder d;
            d.LzwDecodeInit(8, out.data(), capacity);
            EXPECT_FALSE(tiff ? d.LzwDecodeBytesTiff(stream.data(), stream.size())
                              : d.LzwDecodeBytesGif(stream.data(), stream.size()));   // the end code
            // The count goes on when the buffer is full: it is 50,000 for the capacities 1000 and
            // 0 too, while only the bytes that fit are stored. A caller can compare it with the
            // capacity to see that output was cut.
            EXPECT_EQ(d.LzwDecodedCount(), data.size());
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + qsizetype(capacity), data.begin()));
            EXPECT_EQ(out[capacity], 0xEE) << "nothing past the capacity";
        }
    }
}
