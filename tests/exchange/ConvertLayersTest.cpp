// ConvertLayersTest.cpp — import layers into symbols by the table's rows.
#include <gtest/gtest.h>

#include "exchange/ConvertLayers.h"
#include "exchange/ShapeFixture.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

using namespace ShapeTest;
using ConvertLayer::TRow;

namespace {

// Checks how imported objects get symbols from a table whose rows pair a layer name with a symbol
// number. SetUp adds five symbols of different types to the fixture's map; Add then places objects
// without a symbol on named layers. The tests run ConvertLayers on rows, or Command on a table
// file, and read the outcome back through Objects, which leaves out deleted ones. Reading and
// writing tables and stopping with Escape are covered too.
class ConvertLayers_ : public TShapeFixture {
protected:
    void SetUp() override {
        // Must come first: the symbols below are appended to the Kmd it provides.
        TShapeFixture::SetUp();
        for (auto [otp, n] : {std::pair{stPointSym, 101}, {stLineSym, 102}, {stAreaSym, 103},
                              {stTextSym, 104}, {stLineTextSym, 106}}) {
            PBaseSym s = NewSymbolRecord(otp);
            // The map stores a symbol number times 1000, while tables write it with a decimal
            // point: 101 and "101.000" both mean 101000.
            s->SymNum = n * 1000;
            Symbols::CheckSymbol(s);
            ASSERT_EQ(Symbols::AppendSymbol(Kmd, s), n * 1000);
        }
    }
    // An object without symbol in the layer (none for an empty name).
    void Add(uint8_t otp, const char* layer, std::vector<TPoint> pts, const QString& text = QString()) {
        // Symbol -1 marks an object without a symbol. The object is built in the global LMain,
        // from which AppendObject takes it.
        LMain.Init(-1, otp, 0, 0);
        for (const TPoint& p : pts)
            LMain.AddPoint(p);
        LMain.Text = text;
        ASSERT_TRUE(Kmd->AppendObject(0, int16_t(GetImpLayerNumber(QString::fromLatin1(layer), true)), isNormal,
                                      true, true));
    }
    // Returns a closed ring of five points, the last repeating the first. Square(2000, 4000) runs
    // from 4000 to 6000 on both axes.
    static std::vector<TPoint> Square(int32_t s, int32_t at = 0) {
        return {{at, at}, {at + s, at}, {at + s, at + s}, {at, at + s}, {at, at}};
    }
};

}  // namespace

TEST_F(ConvertLayers_, TheFirstFittingRowOfTheLayerWins) {
    const TPoint a{1000, 2000}, b{5000, 2000};
    Add(otLine, "road", {a, b});
    Add(otPoint, "road", {a});
    Add(otArea, "lake", Square(4000));
    Add(otLine, "lake", {a, b});
    Add(otPoint, "pit", {a});
    Add(otPoint, "", {a});
    Add(otLine, "marsh", {a, b});
    const std::vector<TRow> rows = {
        {"road", "103.000 Road"}, {"road", "101"},      // lines become areas, points take the second row
        {"lake", "-1"}, {"lake", "103"},                // -1 deletes whatever the type
        {"pit", "0.0"}, {"", "101"},                    // no symbol yet; no layer is never touched
        {"marsh", "999"},                               // not in the map
    };
    // Only the two "road" objects count. Both "lake" objects are deleted, which is not part of the
    // returned number.
    EXPECT_EQ(ConvertLayer::ConvertLayers(rows, 1, 10), 2);
    const auto objs = Objects();
    // Seven objects less the two deleted. Positions 2, 3 and 4 are now the pit, the point without
    // a layer and the marsh, all still without a symbol.
    ASSERT_EQ(objs.size(), 5u);
    EXPECT_EQ(objs[0].Sym, 103000);
    EXPECT_EQ(objs[0].Otp, otArea);
    EXPECT_EQ(objs[1].Sym, 101000);
    EXPECT_EQ(objs[1].Otp, otPoint);
    for (size_t k : {2u, 3u, 4u})
        EXPECT_EQ(objs[k].Sym, -1);
}

TEST_F(ConvertLayers_, TypesChangeAsTheSymbolAsks) {
    std::vector<TPoint> holed = Square(10000);
    for (TPoint p : Square(2000, 4000))
        holed.push_back(p);
    // The outer ring takes places 0 to 4, so 5 is the first point of the inner ring; the flag
    // there makes it a hole.
    holed[5].y |= HoleFlag;
    Add(otArea, "a", holed);
    Add(otLineText, "t", {{7000, 8000}}, "Hill");
    // Runs along the diagonal, so the text's angle becomes 450, in tenths of a degree. The single
    // point of "Hill" gives no direction and the angle stays 0.
    Add(otLineText, "u", {{0, 0}, {1000, 1000}, {2000, 2000}}, "Creek");
    Add(otLine, "l", {{0, 0}, {1000, 0}, {1000, 1000}});
    Add(otArea, "p", Square(4096, 1024));
    ConvertLayer::ConvertLayers({{"a", "102"}, {"t", "104"}, {"u", "104"}, {"l", "103"}, {"p", "101"}}, 1, 10);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 5u);
    EXPECT_EQ(objs[0].Otp, otLine);
    EXPECT_EQ(objs[0].Points.size(), 5u);   // the outer ring alone
    EXPECT_EQ(objs[1].Otp, otUnformattedText);
    EXPECT_EQ(objs[1].Ang, 0);
    // Saving lays the text out again, so only the count of its points is ours.
    EXPECT_EQ(objs[1].Points.size(), 5u);
    EXPECT_EQ(objs[2].Ang, 450);
    EXPECT_EQ(objs[2].Points.size(), 5u);
    EXPECT_EQ(objs[3].Otp, otArea);
    ASSERT_EQ(objs[4].Otp, otPoint);
    // The middle of the square: it runs from 1024 to 5120, and 1024 + 4096 / 2 is 3072.
    EXPECT_EQ(objs[4].Points[0], (TPoint{3072, 3072}));
}

TEST_F(ConvertLayers_, NothingChangesForAnInvalidRowOrAStartPastTheEnd) {
    Add(otPoint, "pit", {{0, 0}});
    // The map holds one object, so a start at 2 finds nothing to do and returns 0.
    EXPECT_EQ(ConvertLayer::ConvertLayers({{"pit", "101"}}, 2, 10), 0);
    // One bad row stops the whole run with -1 and a message; the valid "pit" row is not applied
    // either.
    EXPECT_EQ(ConvertLayer::ConvertLayers({{"pit", "101"}, {"x", "abc"}}, 1, 10), -1);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(Objects()[0].Sym, -1);

    // A silent run with a table that yields no row stops at its empty row.
    ZelkTest::ResetBoxes();
    ConvertLayer::Command(Folder.File("missing.kmdCrt"), 1, 10000);
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(Objects()[0].Sym, -1);
}

TEST_F(ConvertLayers_, TablesAreReadAndWrittenAsLines) {
    const QString file = Folder.File("t.kmdCrt");
    // The literal is split after the byte order mark because the digits that follow would
    // otherwise be read as part of the last hex escape. Space and tab both separate, a layer name
    // may contain spaces, and the nonsense and empty lines are skipped.
    WriteBytes(file, "\xEF\xBB\xBF" "101.000 pit\r\n-1\tlake shore\r\nnonsense row\r\n0.0 new\r\n\r\n");
    std::vector<TRow> rows;
    ASSERT_TRUE(ConvertLayer::LoadRows(file, rows));
    const std::vector<TRow> expected = {{"pit", "101.000"}, {"lake shore", "-1"}, {"new", "0.0"}};
    EXPECT_EQ(rows, expected);
    // Only the number may reach the file: the text after it has to be dropped, or it would be read
    // back as part of the layer name.
    rows[0].Symbol = "101.000 Pit of the description";
    const QString out = Folder.File("u.kmdCrt");
    ASSERT_TRUE(ConvertLayer::SaveRows(out, rows));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "101.000 pit\r\n-1 lake shore\r\n0.0 new\r\n"));

    Add(otPoint, "pit", {{0, 0}});
    // Runs the file just written, so the saved form is shown to work as a table as well.
    ConvertLayer::Command(out, 1, 10000);
    EXPECT_EQ(Objects()[0].Sym, 101000);
}

TEST_F(ConvertLayers_, EscapeKeepsWhatWasChanged) {
    // More than twice 256 objects, so a run that stops at the first look for the key leaves many
    // untouched.
    for (int k = 0; k < 600; ++k)
        Add(otPoint, "pit", {{k * 256, 0}});
    auto& hooks = LongWork::Hooks();
    const auto saved = hooks.TestAbort;
    // Acts as an Escape pressed at the first moment the run looks for it.
    hooks.TestAbort = [] { UserAbort = true; };
    const int changed = ConvertLayer::ConvertLayers({{"pit", "101"}}, 1, 10);
    hooks.TestAbort = saved;
    // The flag is global and would stop the next long operation too.
    UserAbort = false;
    // The key is looked for every 256 objects, after the object in hand.
    EXPECT_EQ(changed, 256);
    // Counts the symbols in the map itself: the returned 256 must match what was stored, with the
    // other 344 objects unchanged.
    int symbolised = 0;
    for (const auto& o : Objects())
        symbolised += o.Sym == 101000;
    EXPECT_EQ(symbolised, 256);
}
