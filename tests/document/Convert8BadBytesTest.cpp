/*
 * Feeds the converter for versions 6 to 8 with damaged copies of one small map, cut at many
 * lengths and with single bytes inverted. What is read from them is not compared: the test holds
 * as long as each call returns and no work file is left behind. SmallMap builds the sound bytes,
 * Read takes one damaged copy through converting, loading and reading its objects, and the test at
 * the end chooses the cuts and bytes.
 */
#include <gtest/gtest.h>

#include "document/Convert8.h"
#include "document/OldMapTestSupport.h"
#include "document/OldMapWriter8.h"

using namespace ZelkTest;

namespace {

class Convert8BadBytesTest : public OldMapTest {
protected:
    // A small map of the version with a bit of everything the reader walks.
    static TOldMapWriter8 SmallMap(int version)
    {
        TOldMapWriter8 w(version, 3);
        TColor8 c;
        c.Name = "Black";
        c.Black = 200;
        c.Shares = {200, 100};
        w.Colors = {c, c};
        w.Separations = {TSeparation8{"Blue", 200, 0, 0, 0, 60, 450}, TSeparation8{"Brown", 0, 100, 200, 0, 60, 0}};
        // These two offsets in the setup come back in the list of fields in the test below. A
        // setup value added here is damaged on purpose only if it is listed there too.
        w.Setup.Put32(1076, 2);
        w.Setup.PutDouble(924, 4);
        w.Notes = "Notes";
        // The 24 bytes behind the 352 of the head are three units of 8, which the 3 in the next
        // line announces. Line and area follow the same pattern, the area with 2 units in 16
        // bytes.
        TOldSymbol8 point(1, 10, 352 + 24);
        point.Put16(TOldSymbol8::Part(796), 3);
        point.PutCircle(800, 200, 30);
        point.SetIconBytes(0x9F);
        TOldSymbol8 line(2, 20, 424 + 24);
        line.Put16(TOldSymbol8::Part(860), 3);
        line.Put16(TOldSymbol8::Part(818), 1);
        line.PutCircle(872, 200, 30);
        TOldSymbol8 area(3, 30, 380 + 16);
        area.Put16(378, 2);
        area.Put16(380, 3);
        TOldSymbol8 text(4, 40, 588);
        text.PutShortString(TOldSymbol8::Part(796), "Arial");
        text.Put8(TOldSymbol8::Part(990), 1);
        text.PutShortString(TOldSymbol8::Part(997), "Ramka Narrow MS");
        text.Put8(TOldSymbol8::Part(835), 238);
        TOldSymbol8 packed(1, 50, 352);
        packed.Put8(7, 2);
        packed.Put16(100, 0x0100);
        w.Symbols = {point.B, line.B, area.B, text.B, packed.B};
        TObject8 p;
        p.Sym = 10;
        p.Coords = {{2560 | 0x1C, 2560}};
        p.ImpLayer = "Layer";
        TObject8 l;
        l.Sym = -2;
        l.Otp = 2;
        l.Coords = {{0, 0}, {2560, 2560}, {5120, 0}};
        l.Text8 = "x";
        TObject8 t;
        t.Sym = 40;
        t.Otp = 4;
        t.Coords = {{0, 0}};
        t.Text8 = "\xB9\xE6";
        // Copies the 8-bit text as well, so this object has both text forms and the one before it
        // only the 8-bit form.
        TObject8 u = t;
        u.Text16 = QStringLiteral("Text");
        w.Objects = {p, l, t, u};
        // The second number names an object of the list above, counted from 1, so the order of
        // w.Objects matters here.
        w.Strings = {{1, 1, "31\tYc\tb31"}, {7, 2, "A\tx1"}, {5, 3, "k\tdx"}, {8, 0, "m\ta4\tp1"},
                     {4, 0, "T\te"}, {1031, 0, "\tb1"}, {1030, 0, "\tz2"}, {27, 4, "l"}};
        return w;
    }

    // Converts and loads the bytes as the opener would; it must return.
    void Read(TKmd& kmd, const QByteArray& bytes)
    {
        const QString file = Folder.File(QStringLiteral("bad8.kmd"));
        {
            // The inner block closes the file, and so writes it out, before the converter opens it
            // by name.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        kmd.FileName = file;
        // A refusal is as good as a success here. After a success each object is read too, since
        // damage inside a record may only matter then.
        if (Convert8::OpenZelk6_7_8File(kmd, file, false)) {
            if (kmd.LoadKmd(false))
                for (uint32_t l = 1; l <= kmd.nIndex; ++l)
                    kmd.GetObject(l, LMain, true);
            // Each successful conversion leaves a work file. Without this line they would pile up
            // and fail the check at the end of the test.
            kmd.WorkFile.Delete();
        }
        ResetBoxes();
    }
};

}

TEST_F(Convert8BadBytesTest, CutAtEveryLengthAndFlippedBytesAreReadWithoutHarm) {
    // Versions 6 and 7 differ from each other only where 8 differs from both.
    for (int version : {8, 7}) {
        SCOPED_TRACE(version);
        // One map object serves all copies of a version, so whatever a damaged file leaves in it
        // is carried into the next reading.
        TKmd kmd;
        TOldMapWriter8 w = SmallMap(version);
        const QByteArray bytes = w.Build();
        const uint32_t fixed = TOldMapWriter8::HeaderSize + TOldMapWriter8::SymbolHeaderSize;
        // Every length through the header, the used colour and separation
        // entries, the setup fields read and near the start and end of each
        // block and record; elsewhere (zeros of unused entries, which all end
        // the same way) every 61st length.
        std::vector<bool> cut(size_t(bytes.size()) + 1, false);
        auto mark = [&](uint32_t from, uint32_t to) {
            for (uint32_t n = from; n < std::min<uint32_t>(to, uint32_t(cut.size())); ++n)
                cut[n] = true;
        };
        // Pairs of offset and length, used both for the cuts and for the inverted bytes. The
        // factors 2 match the two colours and two separations of SmallMap.
        const std::vector<std::pair<uint32_t, uint32_t>> fields = {
            {0, 48 + 24 + 2 * 72}, {48 + 18456, 2 * 24}, {fixed - 8, 64 + 8}, {fixed + 864, 40},
            {fixed + 924, 16 * 2 + 8}, {fixed + 1076, 8}, {fixed + 1336, 12 + 16}};
        for (const auto& [at, size] : fields)
            mark(at, at + size);
        for (size_t n = 0; n < cut.size(); n += 61)
            cut[n] = true;
        for (const auto& [at, size] : w.Layout.Parts) {
            mark(at, at + std::min<uint32_t>(size, 4 + 5 * 24));
            // Covers 16 bytes on either side of the end: a part at 1000 with 300 bytes is cut at
            // 1284 to 1315, besides 1000 to 1123 from the line above.
            mark(at + size - 16, at + size + 16);
        }
        mark(w.Layout.Parts.back().first, uint32_t(bytes.size()) + 1);
        for (size_t n = 0; n < cut.size(); ++n)
            if (cut[n])
                Read(kmd, bytes.left(qsizetype(n)));
        // Each byte of those fields, of the used index entries and of the first records.
        std::vector<std::pair<uint32_t, uint32_t>> ranges = fields;
        // Bytes to invert in each of the first five parts, in the order of Layout.Parts; 0 means
        // the whole part. The others are 4 bytes plus the used entries: 5 symbols, 4 objects and 8
        // strings, as in SmallMap.
        const uint32_t used[] = {4 + 5 * 4, 0, 4 + 4 * 24, 0, 4 + 8 * 16};
        for (size_t i = 0; i < w.Layout.Parts.size() && i < 5; ++i)
            ranges.push_back({w.Layout.Parts[i].first, used[i] ? used[i] : w.Layout.Parts[i].second});
        for (const auto& [at, size] : ranges)
            for (uint32_t i = at; i < at + size; ++i) {
                // A fresh copy each time, so that exactly one byte is wrong. Inverting all bits
                // changes any value, for example 0x02 to 0xFD.
                QByteArray flipped = bytes;
                flipped[i] = char(flipped[i] ^ 0xFF);
                Read(kmd, flipped);
            }
        // Read deletes the work file only after a success, so this also shows that refused files
        // leave none.
        EXPECT_TRUE(TempWorkFiles().isEmpty());
    }
}
