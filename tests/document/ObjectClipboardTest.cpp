// Copy and paste of objects and symbols between maps, the clipboard blocks
// read as untrusted bytes, coordinate text, reversing, joining and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/CloseAreaObjects.h"
#include "document/Join.h"
#include "document/ObjectClipboard.h"
#include "document/Paste.h"
#include "document/View.h"
#include "document/ZelkObjectTools.h"
#include "languages/Strings.h"
#include "foundation/StringX.h"
#include "CheckFixture.h"
#include "support/TestSupport.h"

namespace {

using CheckTest::Mm;
using CheckTest::TVertex;

// Shared fixture for the tests that need an open map. It keeps four global editing preferences,
// which the tests overwrite freely, and can hold a second map, so that copying and pasting run
// between two files. Tests with plain input and no map use TEST instead.
class ClipboardTest : public CheckTest::TCheckFixture {
protected:
    void SetUp() override
    {
        TCheckFixture::SetUp();
        // The order of these values must follow the member order of SavedJoin: tolerance, group,
        // shift, close. Three of them are bools, so a swapped pair would still compile.
        SavedJoin = {JoinTolerance, JoinAffectsAllLineSymbolsInSymbolGroup, ShiftDown, CloseAreasObjectsWhenDrawing};
    }
    void TearDown() override
    {
        JoinTolerance = SavedJoin.tolerance;
        JoinAffectsAllLineSymbolsInSymbolGroup = SavedJoin.group;
        ShiftDown = SavedJoin.shift;
        CloseAreasObjectsWhenDrawing = SavedJoin.close;
        if (Other) {
            // The first map is made current again before the second is released, so the current
            // map is not one that is already gone.
            SetCurrentKmd(Kmd);
            ReleaseMap(Other);
        }
        TCheckFixture::TearDown();
    }
    // A second map, made current.
    void OpenOther()
    {
        // The assertions below leave only this function when they fail, not the test that called
        // it. A test then goes on with Other still null or not current.
        const QString name = Folder.File(QStringLiteral("other.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Other, true));
        SetCurrentKmd(Other);
        ObjectIteration::DeselectAllObjects();
    }
    void SelectAll(TKmd& kmd)
    {
        // Selection is toggled per object, so one that was already selected would be switched off.
        // Clearing first makes the result the same whatever was selected before. Object numbers
        // start at 1.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = 1; l <= kmd.nIndex; ++l)
            ObjectIteration::ToggleObjectSelection(l);
    }
    // A symbol stored in the map's file, as paste keeps them.
    static TBaseSym* StoreSymbol(TKmd* kmd, int otp, int32_t n, const char16_t* description)
    {
        // Symbol numbers are stored times 1000, so 101 becomes 101000. The check on the returned
        // number shows that the symbol was appended under the number asked for and not renumbered.
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = n * 1000;
        SetDescription(s, description);
        Symbols::CheckSymbol(s);
        EXPECT_EQ(Symbols::AppendSymbol(kmd, s), n * 1000);
        return s;
    }
    static void SetDescription(TBaseSym* s, const char16_t* text)
    {
        // The copy below leaves out the terminating zero, so clearing the whole field both ends
        // the text and removes what stood there before. The text must be shorter than the field.
        std::memset(s->Description, 0, sizeof s->Description);
        std::memcpy(s->Description, text, std::char_traits<char16_t>::length(text) * 2);
    }

    struct {
        int32_t tolerance;
        bool group, shift, close;
    } SavedJoin{};
    TKmd* Other = nullptr;
};

TEST(CopyGeometry, OriginAndDuplicateOffset)
{
    // The origin is the extent's centre rounded down to whole coordinate units.
    EXPECT_EQ(Func::CopyOrigin({1000, 2000, 3000, 6000}), (TPoint{1792, 3840}));
    // Negative values show that the rounding goes down and not towards zero. The centre -2000 is
    // -7.8 units of 256, which gives -8 units or -2048; cutting off the fraction would give -1792.
    EXPECT_EQ(Func::CopyOrigin({-3000, -6000, -1000, -2000}), (TPoint{-2048, -4096}));
    // 2 pixels per 0.01 mm: 30 pixels are 15 × 0.01 mm; down the screen is down the map.
    EXPECT_EQ(Func::DuplicateOffset(2.0 / 256, -2.0 / 256), (TPoint{3840, -3840}));
    // A scale of zero has no pixel size to divide by, so the offset must come out as zero.
    EXPECT_EQ(Func::DuplicateOffset(0, 0), (TPoint{0, 0}));
}

TEST_F(ClipboardTest, CopyPastesIntoAnotherMapWithSymbolsAppendedOrRenumbered)
{
    // One symbol will collide with another of the same number in the target map and one will not,
    // so a single paste goes through both the renumbering and the plain append.
    TBaseSym* line = StoreSymbol(Kmd, 2, 101, u"Path");
    StoreSymbol(Kmd, 3, 102, u"Field");
    // The corner flag on the last vertex is there to be found again after the paste.
    const uint32_t a = AddObject(101000, otLine, {{10, 10}, {20, 10}, {20, 30, 0, CornerFlag}});
    const uint32_t b = AddObject(102000, otArea, {{30, 10}, {40, 10}, {40, 20}, {30, 10}});
    // The third object is graphic and refers to no symbol. It must count as copied without adding
    // to the symbol block, whose exact size is checked further down.
    LMain.Init(symGraphicObject, otLine, 0, 0);   // no symbol: no symbol record
    LMain.AddPoint(At(5, 5));
    LMain.AddPoint(At(6, 6));
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    SelectAll(*Kmd);
    Func::TCopyBlocks blocks;
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    EXPECT_EQ(blocks.Count, 3u);
    // Two symbol records and the end mark, exactly.
    EXPECT_EQ(blocks.Symbols.size(), qsizetype(4 + line->Size + Kmd->Symbols->SymList.GetSym(1)->Size));
    const TPoint origin = blocks.Origin;
    // With the low eight bits clear, subtracting the origin from a coordinate leaves the flag bits
    // of that coordinate as they were.
    EXPECT_EQ(origin.x & 255, 0);
    // LMain still holds the graphic object appended last, so the first line is read back. Its
    // first vertex is kept in a variable because later reads overwrite LMain.
    Kmd->GetObject(a, LMain, false);
    const TPoint firstA = LMain.Poly[0];
    (void)b;

    // The other map holds another symbol under 101 and none under 102.
    OpenOther();
    // This symbol has the same number and type as the copied one and is given a different
    // description, so the number alone must not make them count as the same symbol.
    StoreSymbol(Other, 2, 101, u"Road");
    // The extra 77 is less than one coordinate unit of 256. Paste has to drop it, or it would end
    // up in the flag bits of the pasted vertices.
    const TPoint centre{5 * Mm + 77, -3 * Mm};
    uint32_t pasted = 0;
    ASSERT_TRUE(Paste::PasteObjects(blocks.Objects, &blocks.Symbols, centre, &pasted));
    EXPECT_EQ(pasted, 3u);
    // Road was there already, Field came in under its own number and Path under a new one, which
    // makes three.
    EXPECT_EQ(Other->Symbols->SymList.Count(), 3);
    EXPECT_TRUE(Other->SymbolExists(102000));
    // The pasted objects become the selection. With more than one selected, the single-object
    // number has to be 0.
    EXPECT_EQ(SelectedObjectCount, 3u);
    EXPECT_EQ(SingleSelectedObject, 0u);
    ASSERT_TRUE(Other->GetObject(1, LMain, false));
    EXPECT_NE(LMain.Sym, 101000);   // renumbered: 101 is another symbol here
    // The new number is not fixed by the test. It is looked up from the pasted object, and the
    // description then shows that it leads to the copied symbol and not to Road.
    const int idx = Other->Symbols->SymList.GetSymbolIndexBySymbolNumber(LMain.Sym);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(std::u16string(Other->Symbols->SymList.GetSym(idx)->Description), u"Path");
    // The copy origin lands on the centre, in whole coordinate units; flags kept.
    EXPECT_EQ(LMain.Poly[0].x, firstA.x - origin.x + (centre.x & CoordinateMask));
    EXPECT_EQ(LMain.Poly[0].y, firstA.y - origin.y + (centre.y & CoordinateMask));
    EXPECT_TRUE(LMain.IsCornerFlag(2));
    ASSERT_TRUE(Other->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.Sym, 102000);
    ASSERT_TRUE(Other->GetObject(3, LMain, false));
    EXPECT_EQ(LMain.Sym, symGraphicObject);
}

// The same object pasted twice into a map whose symbol of that number is
// another: the second paste uses the symbol the first one added.
TEST_F(ClipboardTest, PastingTheSameObjectTwiceAddsItsSymbolOnce)
{
    // The target map gets a different symbol under 203 as well, so the first paste has to
    // renumber. Only then can the second paste show whether the renumbered symbol is found again.
    StoreSymbol(Kmd, 1, 203, u"Rocky pit");
    AddObject(203000, otPoint, {{10, 10}});
    SelectAll(*Kmd);
    Func::TCopyBlocks blocks;
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    OpenOther();
    StoreSymbol(Other, 1, 203, u"Cave");
    std::vector<int32_t> numbers;
    for (int paste = 0; paste < 2; ++paste) {
        SCOPED_TRACE(paste);
        uint32_t pasted = 0;
        // Each paste goes to its own place: x is 0 for the first and 5 mm for the second. The same
        // blocks are used both times.
        ASSERT_TRUE(Paste::PasteObjects(blocks.Objects, &blocks.Symbols, TPoint{paste * 5 * Mm, 0}, &pasted));
        ASSERT_EQ(pasted, 1u);
        ASSERT_TRUE(Other->GetObject(Other->nIndex, LMain, false));
        numbers.push_back(LMain.Sym);
        // The count is 2 after either paste: Cave and one copy of Rocky pit. A third symbol would
        // mean that the second paste had added its own copy.
        EXPECT_EQ(Other->Symbols->SymList.Count(), 2);
    }
    EXPECT_NE(numbers[0], 203000);
    EXPECT_EQ(numbers[1], numbers[0]);
}

TEST_F(ClipboardTest, PasteInTheSameMapKeepsItsSymbols)
{
    StoreSymbol(Kmd, 2, 101, u"Path");
    AddObject(101000, otLine, {{10, 10}, {20, 10}});
    AddObject(101000, otLine, {{10, 20}, {20, 20}});
    SelectAll(*Kmd);
    Func::TCopyBlocks blocks;
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    // Pasting on the copy origin gives a shift of zero, so the copies lie exactly on the
    // originals. Object 3 is the copy of object 1 and starts at the same point.
    ASSERT_TRUE(Paste::PasteObjects(blocks.Objects, &blocks.Symbols, blocks.Origin));
    EXPECT_EQ(Kmd->Symbols->SymList.Count(), 1);
    EXPECT_EQ(Kmd->nIndex, 4u);
    ASSERT_TRUE(Kmd->GetObject(3, LMain, false));
    EXPECT_EQ(LMain.Sym, 101000);
    EXPECT_EQ(LMain.Poly[0], At(10, 10));
}

TEST_F(ClipboardTest, NothingToCopyWithoutCurrentObjectAndFewerThanTwoSelected)
{
    // Two objects exist but SelectAll is not called, so the map being non-empty must not be enough
    // for a copy.
    AddObject(-1, otLine, {{10, 10}, {20, 10}});
    AddObject(-1, otLine, {{10, 20}, {20, 20}});
    Func::TCopyBlocks blocks;
    EXPECT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::NothingToCopy);
}

// The size limit weighs the bytes each object takes: two long lines of
// 6.4 MB in all are copied (eight times their record length would be 51 MB).
TEST_F(ClipboardTest, LongLinesWellUnderTheLimitAreCopied)
{
    // Each line has 400,000 vertices of 8 bytes, or 3.2 MB. The largest x is 399,999 × 256 =
    // 102,399,744, which still fits in 32 bits.
    for (int line = 0; line < 2; ++line) {
        LMain.Init(symGraphicObject, otLine, 0, 0);
        for (int i = 0; i < 400000; ++i)
            LMain.AddPoint({i * 256, line * 256});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    SelectAll(*Kmd);
    Func::TCopyBlocks blocks;
    ASSERT_EQ(Func::BuildCopyBlocks(blocks), Func::TCopyResult::Done);
    EXPECT_EQ(blocks.Count, 2u);
    // The block holds at least 6.4 MB of coordinates, so this also requires the limit to be above
    // 25.6 MB. A lowered limit would show here before it turned real copies away.
    EXPECT_LT(blocks.Objects.size(), Func::MaxCopyBytes / 4);
}

// Blocks that are not what they claim to be paste nothing and say so.
TEST_F(ClipboardTest, DamagedBlocksPasteNothing)
{
    StoreSymbol(Kmd, 2, 101, u"Path");
    AddObject(101000, otLine, {{10, 10}, {20, 10}});
    AddObject(101000, otLine, {{10, 20}, {20, 20}});
    SelectAll(*Kmd);
    Func::TCopyBlocks good;
    ASSERT_EQ(Func::BuildCopyBlocks(good), Func::TCopyResult::Done);
    // The block is taken by value, so every damaged case starts from an intact copy and the
    // original stays usable for the next one.
    auto setInt = [](QByteArray b, qsizetype at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray objects, symbols;
    };
    // Offsets follow the 56-byte object header: the type is at byte 4, and nItem at 16 + 7 × 4 =
    // 44. An object with two vertices takes 56 + 2 × 8 = 72 bytes, so a cut at 70 falls inside the
    // second vertex of the first object. In the symbol block a record begins with its Size, and
    // the last four bytes are the end mark.
    const Case cases[] = {
        {"objects truncated", good.Objects.left(70), good.Symbols},
        {"nItem past the end", setInt(good.Objects, 44, 1000), good.Symbols},
        {"nItem huge", setInt(good.Objects, 44, 0x7FFFFFFF), good.Symbols},
        {"unknown object type", [&] { QByteArray b = good.Objects; b[4] = char(99); return b; }(), good.Symbols},
        {"symbol Size 0 inside a record", good.Objects, setInt(good.Symbols, 0, 12)},
        {"symbol Size huge", good.Objects, setInt(good.Symbols, 0, 0x7FFFFFF0)},
        {"symbol end mark missing", good.Objects, good.Symbols.left(good.Symbols.size() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes are cleared for each case, because exactly one message is expected per refused
        // paste.
        ZelkTest::ResetBoxes();
        // Object and symbol counts are both taken before the paste, so a half-done paste is
        // noticed too, such as intact objects added although their symbol block is damaged.
        const uint32_t before = Kmd->nIndex;
        const int symbols = Kmd->Symbols->SymList.Count();
        EXPECT_FALSE(Paste::PasteObjects(c.objects, &c.symbols, {}));
        EXPECT_EQ(Kmd->nIndex, before);
        EXPECT_EQ(Kmd->Symbols->SymList.Count(), symbols);
        // This has to stop the test on a mismatch, since the next line reads the first box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ClipboardDataDamaged);
    }
}

// Bytes written by another program's idea of the layout, through python3's struct.
TEST_F(ClipboardTest, HostileBlocksFromStructPasteNothing)
{
    // The bytes are packed by a separate program, so a mistake about the layout shared by the
    // copying and the reading code cannot hide itself. The test is skipped where that program is
    // absent.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* what;
        const char* script;
    };
    // The 56-byte header: Sym, Otp, _Customer, Ang, Col, LineWidth, DiamFlags, then 7 Int32, nItem, 3 UInt16, 2 bytes.
    const Case cases[] = {
        {"header cut short", "struct.pack('<iBBh', 1000, 2, 0, 0)"},
        {"nItem past the end", "struct.pack('<iBBhihh7iIHHHBB', 1000, 2, 0, 0, 0, 0, 0, 0,0,0,0,0,0,0, 5, 0,0,0,0,0) + struct.pack('<ii', 0, 0) + struct.pack('<i', 0)"},
        {"packed strings past the end", "struct.pack('<iBBhihh7iIHHHBB', 1000, 2, 0, 0, 0, 0, 0, 0,0,0,0,0,0,0, 1, 0,9,0,0,0) + struct.pack('<ii', 0, 0) + struct.pack('<i', 0)"},
        {"no coordinate", "struct.pack('<iBBhihh7iIHHHBB', 1000, 2, 0, 0, 0, 0, 0, 0,0,0,0,0,0,0, 0, 0,0,0,0,0) + struct.pack('<i', 0)"},
    };
    // The first case has 8 of the 56 header bytes. The second claims 5 vertices and brings one. In
    // the third, 4 bytes are left after the vertex, fewer than its count of 9 needs in any unit.
    // The fourth is complete but has no vertex at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script text is a Python expression that gives bytes. It is put into a one-line
        // program that writes them unchanged to standard output.
        QProcess p;
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import struct,sys; sys.stdout.buffer.write(%1)").arg(QLatin1String(c.script))});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QByteArray bytes = p.readAllStandardOutput();
        // If the script failed there would be no output, and refusing an empty block would look
        // like a pass.
        ASSERT_FALSE(bytes.isEmpty());
        ZelkTest::ResetBoxes();
        // No symbol block is given, so the refusal has to come from the object bytes alone.
        EXPECT_FALSE(Paste::PasteObjects(bytes, nullptr, {}));
        EXPECT_EQ(Kmd->nIndex, 0u);
    }
}

TEST(ClipboardBlocks, SymbolGraphicsReader)
{
    // The block is five units of 8 bytes. All bytes after the element's own are zero, and the
    // check below accepts them as the end of the block.
    QByteArray b(8 * 5, '\0');
    TSymElt e{};
    e.stType = seLine;
    e.stnPoly = 2;
    std::memcpy(b.data(), &e, sizeof e);
    // The list receives one position per element. The only element starts the block, so it holds a
    // single 0.
    std::vector<int32_t> units;
    EXPECT_TRUE(Func::CheckSymbolGraphicsBlock(b, &units));
    EXPECT_EQ(units, std::vector<int32_t>{0});
    e.stnPoly = 9;   // runs past the block
    std::memcpy(b.data(), &e, sizeof e);
    EXPECT_FALSE(Func::CheckSymbolGraphicsBlock(b));
    // The count is made valid again, so that the unknown type 7 is the only reason left for the
    // refusal.
    e.stnPoly = 1;
    e.stType = 7;
    std::memcpy(b.data(), &e, sizeof e);
    EXPECT_FALSE(Func::CheckSymbolGraphicsBlock(b));
    // Three units are copied and one zero unit is added as the end, so 3 × 8 + 8 = 32 bytes. The
    // type is not looked at here, as the block still contains type 7.
    const QByteArray closed = Func::SymbolGraphicsBlock(b.constData(), 3);
    EXPECT_EQ(closed.size(), 32);
    EXPECT_EQ(closed.right(8), QByteArray(8, '\0'));
}

// ---- reversing ----

TEST_F(ClipboardTest, ReverseExamples)
{
    // P0, C1, C2, P3 gives P3, C2 as first control point, C1 as second, P0.
    LMain.Init(-1, otLine, 0, 0);
    LMain.AddPoint(At(0, 0));
    LMain.AddPoint({At(1, 1).x | Bez1Flag, At(1, 1).y});
    LMain.AddPoint({At(2, 1).x | Bez2Flag, At(2, 1).y});
    LMain.AddPoint(At(3, 0));
    // ReversePolyPart works on the global LMain. The positions change places, but the bezier flags
    // stay in order: index 1 must again be the first control point and index 2 the second, or the
    // curve would be malformed.
    ReversePolyPart(0);
    EXPECT_EQ(LMain.Poly[0], At(3, 0));
    EXPECT_EQ(LMain.Poly[1], (TPoint{At(2, 1).x | Bez1Flag, At(2, 1).y}));
    EXPECT_EQ(LMain.Poly[2], (TPoint{At(1, 1).x | Bez2Flag, At(1, 1).y}));
    EXPECT_EQ(LMain.Poly[3], At(0, 0));

    // An area with one hole: each ring reversed, the hole flag on the hole's new first coordinate.
    LMain.Init(-1, otArea, 0, 0);
    // The outer ring takes indexes 0 to 3 and the hole 4 to 6. Each ring is turned within its own
    // range, so the hole still begins at index 4.
    for (const TPoint p : {At(0, 0), At(10, 0), At(10, 10), At(0, 0)})
        LMain.AddPoint(p);
    LMain.AddPoint({At(2, 2).x, At(2, 2).y | HoleFlag});
    LMain.AddPoint(At(3, 2));
    LMain.AddPoint(At(3, 3));
    ReversePolyPart(0);
    EXPECT_EQ(LMain.Poly[1], At(10, 10));
    EXPECT_EQ(LMain.Poly[4], (TPoint{At(3, 3).x, At(3, 3).y | HoleFlag}));
    // The hole's former first vertex is now its last and has lost the flag. Had it kept it, a
    // further hole would begin there.
    EXPECT_EQ(LMain.Poly[6], At(2, 2));

    // A side-line gap moves to the segment's new start, left and right exchanged.
    LMain.Init(-1, otLine, 0, 0);
    // The flag belongs to the segment that starts at its vertex, here the one from 0 to 1. After
    // reversing, that segment runs from index 1 to 2, so the flag moves to index 1. Left is kept
    // in x and right in y.
    LMain.AddPoint({At(0, 0).x | LeftSidelineGapFlag, At(0, 0).y});
    LMain.AddPoint(At(1, 0));
    LMain.AddPoint(At(2, 0));
    ReversePolyPart(0);
    EXPECT_EQ(LMain.Poly[1], (TPoint{At(1, 0).x, At(1, 0).y | RightSidelineGapFlag}));
    EXPECT_EQ(LMain.Poly[2], At(0, 0));

    // The map object's own reversal works on the edit object itself too.
    LMain.Init(-1, otLine, 0, 0);
    LMain.AddPoint(At(0, 0));
    LMain.AddPoint(At(5, 0));
    LMain.ReversePoly();
    EXPECT_EQ(LMain.Poly[0], At(5, 0));
}

// ---- coordinate text ----

Paste::TGridAccess FakeGrid()
{
    // The parser gets its grid through these functions, so the text tests need no open map and the
    // results can be worked out by hand.
    Paste::TGridAccess g;
    g.GridDefined = true;
    // Marks converted points: easting 1000 × latitude, northing 1000 × longitude.
    g.ToGrid = [](double lat, double lon, double& e, double& n) {
        e = lat * 1000;
        n = lon * 1000;
        return true;
    };
    // The limit itself is outside: an easting of exactly 9000000 is refused.
    g.Inside = [](double e, double) { return e < 9e6; };
    return g;
}

TEST(PasteText, ParseTextToCoordinates)
{
    struct Case {
        const char* what;
        QString text;
        std::vector<std::pair<double, double>> points;
    };
    // Values near 47 and 8 come out times 1000, which shows they were taken as latitude and
    // longitude, while grid values pass unchanged. For example, 47°12′30″ is 47 + 12/60 + 30/3600
    // = 47.208333 and gives 47208.333. West makes the value negative, so 8°30'W gives -8500. An
    // empty list means that the text was refused.
    const Case cases[] = {
        {"grid pair separated by a blank", QStringLiteral("2600000.0 1200000.0"), {{2600000, 1200000}}},
        {"single comma, then a blank", QStringLiteral("47.5, 8.3"), {{47500, 8300}}},
        {"two decimal commas and a blank", QStringLiteral("47,5 8,3"), {{47500, 8300}}},
        {"apostrophe thousands marks", QStringLiteral("600'000 200'000"), {{600000, 200000}}},
        {"a slash", QStringLiteral("600000/200000"), {{600000, 200000}}},
        {"a tab", QStringLiteral("600000\t200000"), {{600000, 200000}}},
        {"leading hemisphere letters with DMS",
         QStringLiteral("N47\u00B012\u203230\u2033, E8\u00B030\u203215\u2033"), {{47208.333, 8504.167}}},
        {"trailing hemisphere letters", QStringLiteral("47\u00B012'30\"N 8\u00B030'W"), {{47208.333, -8500}}},
        {"three numbers", QStringLiteral("1 2 3"), {}},
        {"starts with a separator", QStringLiteral(" /5"), {}},
        {"not numbers", QStringLiteral("a b"), {}},
        {"outside the drawing area", QStringLiteral("9000000 1"), {}},
        {"several lines, empty ones dropped", QStringLiteral("600000 200000\r\n\r\n600010 200010\n600020 200020"),
         {{600000, 200000}, {600010, 200010}, {600020, 200020}}},
        {"vertex grid rows", s_Vertex + QStringLiteral("\tX\tY\n1\t600000\t200000\n2\t600010\t200010"),
         {{600000, 200000}, {600010, 200010}}},
        {"header alone is not stripped", s_Vertex + QStringLiteral("\tX\tY"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TFPoint> got = Paste::ParseTextToCoordinates(c.text, FakeGrid());
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.points[i].first, 0.01);
            EXPECT_NEAR(got[i].y, c.points[i].second, 0.01);
        }
    }
    // Without a grid no line is taken.
    Paste::TGridAccess none = FakeGrid();
    none.GridDefined = false;
    EXPECT_TRUE(Paste::ParseTextToCoordinates(QStringLiteral("600000 200000"), none).empty());
}

TEST(PasteText, ParseGeoCoord)
{
    struct Case {
        QString text;
        double value;
    };
    // Degrees, minutes and seconds are added up as 47 + 12/60 + 30.5/3600 = 47.2084722. A letter
    // for south or west, before or after the number, turns the sign. In the last case the text
    // after the seconds mark has no effect: 10 + 6/60 = 10.1.
    const Case cases[] = {
        {QStringLiteral("47\u00B012'30.5\"N"), 47.2084722},
        {QStringLiteral("8\u00B030'W"), -8.5},
        {QStringLiteral("S12\u00B0"), -12},
        {QStringLiteral("47 12"), 4712},   // blanks do not separate fields
        {QStringLiteral("1.2.3"), 0},      // no number
        {QStringLiteral("10\u00B06\u20190\"ignored 5"), 10.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The start value of -1 is none of the expected results, so a value left unset would fail
        // the comparison.
        double v = -1;
        ASSERT_TRUE(TryTextToFloat(Paste::ParseGeoCoord(c.text), v));
        EXPECT_NEAR(v, c.value, 1e-6);
    }
}

// WGS84 text converted into the map's grid agrees with PROJ's cs2cs.
TEST_F(ClipboardTest, Wgs84TextAgreesWithCs2cs)
{
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    // This is a reference into the open map, so the settings below change the map itself. The copy
    // taken next is what puts them back.
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    const TScaleAndCooSystem saved = cs;
    cs.IsRealWorldCord = true;
    cs.GridZone = 2032;
    cs.MapScale = 10000;
    cs.RealWorldOfsX = 440000;
    cs.RealWorldOfsY = 5260000;
    const std::vector<TFPoint> got = Paste::ParseTextToCoordinates(QStringLiteral("47.5, 8.3"));
    // Restored before the first assertion, which could leave the test early and keep the changed
    // grid in the map.
    cs = saved;
    ASSERT_EQ(got.size(), 1u);
    QProcess p;
    p.start(cs2cs, {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("+proj=longlat"),
                    QStringLiteral("+datum=WGS84"), QStringLiteral("+to"), QStringLiteral("+proj=utm"),
                    QStringLiteral("+zone=32"), QStringLiteral("+datum=WGS84")});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    // The order is turned round here: the pasted text has latitude first, but cs2cs with longlat
    // expects longitude first.
    p.write("8.3 47.5\n");
    // Closing the input tells cs2cs that no more points follow. Without it the program would go on
    // waiting and the wait below would run out.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    // The output is separated by tabs and blanks. They are reduced to single blanks first, so that
    // the first two fields are easting and northing.
    const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    ASSERT_GE(f.size(), 2);
    EXPECT_NEAR(got[0].x, f[0].toDouble(), 0.01);
    EXPECT_NEAR(got[0].y, f[1].toDouble(), 0.01);
}

// ---- joining ----

TEST_F(ClipboardTest, JoinTable)
{
    // The tolerance is in 0.01 mm, so 25 is 0.25 mm: a gap of 0.2 mm joins and one of 0.3 mm does
    // not. The wide symbol joins across 0.45 mm, which the tolerance alone would not allow.
    JoinTolerance = 25;
    auto* wide = AddSymbol<TLineSym>(2, 201, 50);
    wide->LineWidth = 50;
    AddSymbol<TLineSym>(2, 101, 10);
    struct Case {
        const char* what;
        int32_t sym;
        std::vector<TVertex> other;     // neighbour with the same symbol
        std::vector<TVertex> drawn;
        TVertex expectLast;
    };
    const Case cases[] = {
        {"0.2 mm away joins", 101000, {{20.2, 10}, {30, 10}}, {{0, 0}, {20, 10}}, {20.2, 10}},
        {"0.3 mm away does not", 101000, {{20.3, 10}, {30, 10}}, {{0, 0}, {20, 10}}, {20, 10}},
        {"a wide symbol widens the tolerance", 201000, {{20.45, 10}, {30, 10}}, {{0, 0}, {20, 10}}, {20.45, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The neighbours of earlier cases are removed, or the line might join to one of them.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        LMain.Init(c.sym, otLine, 0, 0);
        for (const TVertex& v : c.other)
            LMain.AddPoint(At(v.x, v.y));
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        // The neighbour has been stored in the map, so LMain is free to hold the line being drawn.
        // That line is not appended; the join changes it in place.
        LMain.Init(c.sym, otLine, 0, 0);
        for (const TVertex& v : c.drawn)
            LMain.AddPoint({At(v.x, v.y).x, At(v.x, v.y).y | CornerFlag});
        Join::AutoJoin();
        // Joining moves the end vertex onto the neighbour and adds no vertex. The corner flag of
        // the moved vertex must survive.
        EXPECT_EQ(LMain.nItem, c.drawn.size());
        EXPECT_EQ(LMain.Poly[LMain.nItem - 1].x & CoordinateMask, At(c.expectLast.x, c.expectLast.y).x & CoordinateMask);
        EXPECT_EQ(LMain.Poly[LMain.nItem - 1].y, At(c.expectLast.x, c.expectLast.y).y | CornerFlag);
    }
    // Shift held: no automatic join.
    ShiftDown = true;
    LMain.Init(101000, otLine, 0, 0);
    LMain.AddPoint(At(0, 0));
    LMain.AddPoint(At(20, 10));
    Join::AutoJoin();
    EXPECT_EQ(LMain.Poly[1], At(20, 10));
}

TEST_F(ClipboardTest, JoinTiesAndClosingOntoItself)
{
    JoinTolerance = 25;
    AddSymbol<TLineSym>(2, 101, 10);
    // Both neighbours end 0.1 mm from the drawn end at x = 20, one at 20.1 and one at 19.9. The
    // one with the lower object number wins.
    AddObject(101000, otLine, {{20.1, 10}, {30, 10}});   // met first
    AddObject(101000, otLine, {{19.9, 10}, {0, 30}});    // as near
    LMain.Init(101000, otLine, 0, 0);
    LMain.AddPoint(At(0, 0));
    LMain.AddPoint(At(20, 10));
    Join::JoinMain(0);
    EXPECT_EQ(LMain.Poly[1], At(20.1, 10));

    // A four-vertex line whose ends are 0.1 mm apart closes; a three-vertex one never.
    for (const int n : {4, 3}) {
        SCOPED_TRACE(n);
        LMain.Init(101000, otLine, 0, 0);
        LMain.AddPoint(At(50, 50));
        LMain.AddPoint(At(60, 50));
        if (n == 4)
            LMain.AddPoint(At(60, 60));
        // The gap of 0.1 mm is well within the tolerance of 0.25 mm, so only the number of
        // vertices decides. Closing the three-vertex line would leave just a way out and the same
        // way back.
        LMain.AddPoint(At(50, 50.1));
        Join::JoinMain(0);
        if (n == 4)
            EXPECT_EQ(LMain.Poly[LMain.nItem - 1], At(50, 50));
        else
            EXPECT_EQ(LMain.Poly[LMain.nItem - 1], At(50, 50.1));
    }
}

// ---- closing ----

TEST(CloseArea, Table)
{
    auto ring = [](std::initializer_list<TPoint> pts) {
        // The object starts with room for 4 coordinates and grows on demand, which the longer
        // rings and the added closing points need.
        TZelkObject o(TZelkObject::TGrowOnDemand{4});
        o.Init(-1, otArea, 0, 0);
        for (const TPoint& p : pts)
            o.AddPoint(p);
        return o;
    };
    const int32_t u = 256;
    // Open outer ring and open hole: each gets its first position back, without flags.
    TZelkObject o = ring({{0, 0}, {10 * u, 0}, {10 * u, 10 * u}, {3 * u, 2 * u | HoleFlag}, {4 * u, 2 * u},
                          {4 * u, 4 * u}});
    CloseAreaObject(o);
    // Six vertices and one closing point per ring make eight. The outer ring's point goes in at
    // index 3, before the hole, which moves the hole's start from index 3 to 4.
    ASSERT_EQ(o.nItem, 8u);
    EXPECT_EQ(o.Poly[3], (TPoint{0, 0}));
    EXPECT_EQ(o.Poly[4], (TPoint{3 * u, 2 * u | HoleFlag}));
    EXPECT_EQ(o.Poly[7], (TPoint{3 * u, 2 * u}));
    // Closing is idempotent; flags on a first coordinate the last lacks do not reopen it.
    TZelkObject again = o;
    CloseAreaObject(again);
    EXPECT_EQ(again.nItem, o.nItem);
    TZelkObject flagged = ring({{0, 0 | CornerFlag}, {10 * u, 0}, {10 * u, 10 * u}, {0, 0}});
    CloseAreaObject(flagged);
    // First and last position are equal once flags are ignored, so no fifth vertex is added.
    EXPECT_EQ(flagged.nItem, 4u);
    // A curve ending a ring is closed by a straight segment after its end point.
    TZelkObject curve = ring({{0, 0}, {10 * u, 0}, {12 * u | Bez1Flag, 5 * u}, {12 * u | Bez2Flag, 8 * u},
                              {10 * u, 10 * u}});
    CloseAreaObject(curve);
    ASSERT_EQ(curve.nItem, 6u);
    EXPECT_EQ(curve.Poly[5], (TPoint{0, 0}));
}

TEST_F(ClipboardTest, CloseWhenDrawingOnlyWithThePreferenceAndMoreThanTwoCoordinates)
{
    for (const bool on : {false, true})
        for (const int n : {2, 3}) {
            SCOPED_TRACE(testing::Message() << on << " " << n);
            CloseAreasObjectsWhenDrawing = on;
            LMain.Init(-1, otArea, 0, 0);
            LMain.AddPoint(At(0, 0));
            LMain.AddPoint(At(10, 0));
            if (n == 3)
                LMain.AddPoint(At(10, 10));
            // This is the function, which shares its name with the global preference set above.
            // Inside this class the unqualified name means the preference.
            CloseAreaObjects::CloseAreasObjectsWhenDrawing();
            // Only the preference switched on together with three vertices adds the closing one,
            // giving 4. In the other three combinations the count stays as drawn.
            EXPECT_EQ(LMain.nItem, uint32_t(on && n == 3 ? 4 : n));
        }
}

TEST_F(ClipboardTest, CloseChosenAreas)
{
    // Object 1 is an open area, object 2 an open line of the same shape, and object 3 another open
    // area, so each choice can be told apart by what it closes.
    AddObject(-1, otArea, {{0, 0}, {10, 0}, {10, 10}});
    AddObject(-1, otLine, {{0, 0}, {10, 0}, {10, 10}});
    const uint32_t c = AddObject(-1, otArea, {{20, 0}, {30, 0}, {30, 10}});
    // Nothing selected: the selected-objects choice cannot be carried out,
    // and says why for the user (no internal-error report).
    ZelkTest::ResetBoxes();
    QString reason;
    EXPECT_FALSE(CloseAreaObjects::CanCarryOut(CloseAreaObjects::caSelectedObjects, reason));
    EXPECT_EQ(reason, s_NoAreaObjectIsSelected);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    ObjectIteration::ToggleObjectSelection(c);
    EXPECT_TRUE(CloseAreaObjects::CanCarryOut(CloseAreaObjects::caSelectedObjects, reason));
    // The text of the earlier refusal is still in the variable, so a successful check has to empty
    // it.
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(CloseAreaObjects::CloseChosen(CloseAreaObjects::caSelectedObjects), 1u);
    ASSERT_TRUE(Kmd->GetObject(1, LMain, false));
    EXPECT_EQ(LMain.nItem, 3u);
    ASSERT_TRUE(Kmd->GetObject(c, LMain, false));
    EXPECT_EQ(LMain.nItem, 4u);
    // The result counts the areas handled, not the ones changed: object 3 was closed already and
    // is counted together with object 1.
    EXPECT_EQ(CloseAreaObjects::CloseChosen(CloseAreaObjects::caAll), 2u);
    ASSERT_TRUE(Kmd->GetObject(1, LMain, false));
    EXPECT_EQ(LMain.nItem, 4u);
    ASSERT_TRUE(Kmd->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.nItem, 3u);   // lines are no areas
    EXPECT_EQ(SelectedObjectCount, 0u);
}

}
