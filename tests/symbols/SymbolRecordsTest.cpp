/*
 * Pins the byte layout of the symbol records at compile time, then checks what their accessors
 * make of the stored bytes. The offset assertions stop the build as soon as a member moves. The
 * tests either build raw bytes with the SymTest builders and turn them into symbols through Make
 * or SymFromBytes, or zero-initialise a record on the stack and set single fields. Symbols made
 * from bytes go back through FreeSym. There is no fixture, so a test that touches a global, as the
 * tree group test does with its id map, has to clear it itself.
 */
#include <cstddef>
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

using namespace SymTest;

// Every documented offset, pinned where the compiler can see it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define AT(type, field, off) static_assert(offsetof(type, field) == off, #type "." #field)
// The common head ends at byte 796, where the type-specific fields begin. The offsets check each
// other: Description runs from 56 to 184, which is 128 bytes or 64 UTF-16 characters, and
// SymbolTreeGroup starts at 668 and holds 64 two-byte entries, so 668 + 128 = 796.
AT(TBaseSym, Size, 0); AT(TBaseSym, SymNum, 4); AT(TBaseSym, Otp, 8); AT(TBaseSym, Flags, 9);
AT(TBaseSym, Selected, 10); AT(TBaseSym, Status, 11); AT(TBaseSym, PreferredDrawingTool, 12);
AT(TBaseSym, CsMode, 13); AT(TBaseSym, CsObjType, 14); AT(TBaseSym, CsCdFlags, 15); AT(TBaseSym, Extent, 16);
AT(TBaseSym, FilePos, 20); AT(TBaseSym, notUsed1, 24); AT(TBaseSym, notUsed2, 25); AT(TBaseSym, nColors, 26);
AT(TBaseSym, Colors, 28); AT(TBaseSym, Description, 56); AT(TBaseSym, IconBits, 184);
AT(TBaseSym, SymbolTreeGroup, 668);
// An element has a 16-byte head, followed by its points at 8 bytes each. Element data is counted
// in units of 8 bytes, so a dot with one point takes 2 + 1 = 3 units.
AT(TSymElt, stType, 0); AT(TSymElt, stFlags, 2); AT(TSymElt, stColor, 4); AT(TSymElt, stLineWidth, 6);
AT(TSymElt, stDiameter, 8); AT(TSymElt, stnPoly, 10); AT(TSymElt, stRes1, 12); AT(TSymElt, stRes2, 14);
// The fixed part of a point symbol is 800 bytes, and its elements follow directly. DataSize gives
// their length in 8-byte units.
AT(TPointSym, DataSize, 796); AT(TPointSym, Reserved, 798);
// The fixed part of a line symbol is 872 bytes. Five element groups may follow it, their lengths
// kept in the fields from PrimDSize (860) to EndDSize (868).
AT(TLineSym, LineColor, 796); AT(TLineSym, LineWidth, 798); AT(TLineSym, LineStyle, 800);
AT(TLineSym, DistFromStart, 802); AT(TLineSym, DistToEnd, 804); AT(TLineSym, MainLength, 806);
AT(TLineSym, EndLength, 808); AT(TLineSym, MainGap, 810); AT(TLineSym, SecGap, 812); AT(TLineSym, EndGap, 814);
AT(TLineSym, MinSym, 816); AT(TLineSym, nPrimSym, 818); AT(TLineSym, PrimSymDist, 820); AT(TLineSym, DblMode, 822);
AT(TLineSym, DblFlags, 824); AT(TLineSym, DblFillColor, 826); AT(TLineSym, DblLeftColor, 828);
AT(TLineSym, DblRightColor, 830); AT(TLineSym, DblWidth, 832); AT(TLineSym, DblLeftWidth, 834);
AT(TLineSym, DblRightWidth, 836); AT(TLineSym, DblLength, 838); AT(TLineSym, DblGap, 840);
AT(TLineSym, DblBackgroundColor, 842); AT(TLineSym, DblRes, 844); AT(TLineSym, DecMode, 848);
AT(TLineSym, DecSymbolSize, 850); AT(TLineSym, DecSymbolDistance, 852); AT(TLineSym, DecSymbolWidth, 853);
AT(TLineSym, FrColor, 854); AT(TLineSym, FrWidth, 856); AT(TLineSym, FrStyle, 858); AT(TLineSym, PrimDSize, 860);
AT(TLineSym, SecDSize, 862); AT(TLineSym, CornerDSize, 864); AT(TLineSym, StartDSize, 866);
AT(TLineSym, EndDSize, 868); AT(TLineSym, UseSymbolFlags, 870); AT(TLineSym, Reserved, 871);
// The fixed part of an area symbol is 832 bytes, with DataSize as its last field and the structure
// elements after it.
AT(TAreaSym, BorderSym, 796); AT(TAreaSym, FillColor, 800); AT(TAreaSym, HatchMode, 802);
AT(TAreaSym, HatchColor, 804); AT(TAreaSym, HatchLineWidth, 806); AT(TAreaSym, HatchDist, 808);
AT(TAreaSym, HatchAngle1, 810); AT(TAreaSym, HatchAngle2, 812); AT(TAreaSym, FillOn, 814);
AT(TAreaSym, BorderOn, 815); AT(TAreaSym, StructMode, 816); AT(TAreaSym, StructDraw, 817);
AT(TAreaSym, StructWidth, 818); AT(TAreaSym, StructHeight, 820); AT(TAreaSym, StructAngle, 822);
AT(TAreaSym, StructIrregularVarX, 824); AT(TAreaSym, StructIrregularVarY, 825);
AT(TAreaSym, StructIrregularMinDist, 826); AT(TAreaSym, StructRes, 828); AT(TAreaSym, DataSize, 830);
// PointSymNumber lies at the odd offset 993, which is possible only because the record is packed.
// Padding inserted before it would shift every later field.
AT(TTextSym, FontName, 796); AT(TTextSym, FontColor, 828); AT(TTextSym, FontSize, 830); AT(TTextSym, Weight, 832);
AT(TTextSym, Italic, 834); AT(TTextSym, Res835, 835); AT(TTextSym, CharSpace, 836); AT(TTextSym, WordSpace, 838);
AT(TTextSym, Alignment, 840); AT(TTextSym, LineSpace, 842); AT(TTextSym, ParaSpace, 844);
AT(TTextSym, IndentFirst, 846); AT(TTextSym, IndentOther, 848); AT(TTextSym, nTabs, 850); AT(TTextSym, Tabs, 852);
AT(TTextSym, LBOn, 980); AT(TTextSym, LBColor, 982); AT(TTextSym, LBWidth, 984); AT(TTextSym, LBDist, 986);
AT(TTextSym, Res988, 988); AT(TTextSym, FrMode, 990); AT(TTextSym, FrLineStyle, 991);
AT(TTextSym, PointSymOn, 992); AT(TTextSym, PointSymNumber, 993); AT(TTextSym, Res997, 997);
AT(TTextSym, FrLeft, 1016); AT(TTextSym, FrBottom, 1018); AT(TTextSym, FrRight, 1020); AT(TTextSym, FrTop, 1022);
AT(TTextSym, FrColor, 1024); AT(TTextSym, FrWidth, 1026); AT(TTextSym, Res1028, 1028); AT(TTextSym, FrOfX, 1032);
AT(TTextSym, FrOfY, 1034);
// A line text symbol matches a text symbol up to Alignment at 840 and then parts from it: FrMode
// is at 842 here but at 990 there. A cast to the wrong one of the two still reads the right font
// name, but the wrong framing.
AT(TLTextSym, FontName, 796); AT(TLTextSym, FontColor, 828); AT(TLTextSym, FontSize, 830);
AT(TLTextSym, Weight, 832); AT(TLTextSym, Italic, 834); AT(TLTextSym, CharSpace, 836);
AT(TLTextSym, WordSpace, 838); AT(TLTextSym, Alignment, 840); AT(TLTextSym, FrMode, 842);
AT(TLTextSym, FrLineStyle, 843); AT(TLTextSym, ResString, 844); AT(TLTextSym, FrColor, 876);
AT(TLTextSym, FrWidth, 878); AT(TLTextSym, Res880, 880); AT(TLTextSym, FrOfX, 884); AT(TLTextSym, FrOfY, 886);
AT(TRectSym, LineColor, 796); AT(TRectSym, LineWidth, 798); AT(TRectSym, Radius, 800); AT(TRectSym, GridFlags, 802);
AT(TRectSym, CellWidth, 804); AT(TRectSym, CellHeight, 806); AT(TRectSym, ResColor808, 808);
AT(TRectSym, Res810, 810); AT(TRectSym, UnNumCells, 812); AT(TRectSym, UnNumText, 814);
AT(TRectSym, LineStyle, 818); AT(TRectSym, Res820, 820); AT(TRectSym, ResColor852, 852);
AT(TRectSym, FontSize, 854); AT(TRectSym, Res856, 856);
#undef AT
#pragma GCC diagnostic pop

// Values are planted by byte offset and read back by member name, so a field that moved or changed
// its width shows up as a wrong value.
TEST(SymbolRecords, FieldsReadFromTheirDocumentedBytes)
{
    RecordBytes r(4, 1036);
    // Status 19 is the mark bit 16 plus state 3. The colour count 2 at 26 makes the entries at 28
    // and 30 the whole colour list. The -7 at 1034, the last two bytes of the record, shows that
    // the field is signed.
    r.Number(101005).U8(11, 19).I16(26, 2).I16(28, 3).I16(30, 17).I32(993, 0x12345678).I16(1034, -7);
    r.ShortString(796, "Arial").U8(835, 0xAB);
    PBaseSym sm = Make(r.Finish());
    auto* ts = static_cast<PTextSym>(sm);
    EXPECT_EQ(ts->Size, 1036);
    EXPECT_EQ(ts->SymNum, 101005);
    // Unaligned fields of the packed record are read by value, never bound to a reference.
    EXPECT_EQ(int32_t{ts->PointSymNumber}, 0x12345678);   // at 993
    EXPECT_EQ(int16_t{ts->FrOfY}, -7);
    EXPECT_EQ(ts->Res835, 0xAB);                 // carried, not read as anything
    EXPECT_EQ(ShortStringToText(ts->FontName, 32), "Arial");
    EXPECT_EQ(sm->GetColorNumbersString(), "3, 17");
    // The number is shown as thousands, a dot and three digits, so 101005 gives 101.005. The
    // trailing space is the separator before the description, which is empty here.
    EXPECT_EQ(sm->GetNumberAndDescription(), "101.005 ");
    EXPECT_TRUE(sm->IsStatusHidden());           // 19: marked, state 3
    EXPECT_TRUE(sm->IsStatusMarked());
    FreeSym(sm);
}

// The state sits in the low bits of Status and the mark is the separate bit 16, so 19 is state 3
// with the mark. Hidden is not simply the opposite of visible: state 4 answers false to both.
TEST(SymbolRecords, StatusStates)
{
    struct Case { uint8_t status; bool selectable, prot, hidden, visible, marked; };
    const Case cases[] = {
        {0, true, false, false, true, false},  {1, false, true, false, true, false},
        {2, false, false, true, false, false}, {3, false, false, true, false, false},
        {4, false, false, false, false, false}, {16, true, false, false, true, true},
        {19, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        TBaseSym h{};
        h.Status = c.status;
        EXPECT_EQ(h.IsStatusSelectable(), c.selectable);
        EXPECT_EQ(h.IsStatusProtected(), c.prot);
        EXPECT_EQ(h.IsStatusHidden(), c.hidden);
        EXPECT_EQ(h.IsStatusVisible(), c.visible);
        EXPECT_EQ(h.IsStatusMarked(), c.marked);
    }
    // Marking must leave the state alone: 3 becomes 19 and goes back to 3.
    TBaseSym h{};
    h.Status = 3;
    h.SetStatusMarked();
    EXPECT_EQ(h.Status, 19);
    h.RemoveStatusMarked();
    EXPECT_EQ(h.Status, 3);
}

// The field holds 64 characters and has a terminator only when the text is shorter, so a reader
// has to stop at 64 by itself.
TEST(SymbolRecords, DescriptionKeepsSixtyFourCharacters)
{
    TBaseSym h{};
    h.SetDescription(QString(70, u'x'));
    EXPECT_EQ(h.GetDescription(), QString(64, u'x'));
    h.SetDescription(QString(64, u'y'));
    EXPECT_EQ(h.Description[63], u'y');            // no terminator when full
    // This is written over 64 characters of older text. The zero stored at index 5 is what keeps
    // the rest of that text from being read.
    h.SetDescription(QStringLiteral("Cliff"));
    EXPECT_EQ(h.GetDescription(), "Cliff");
    EXPECT_EQ(h.Description[5], 0);
}

// An icon byte is a three-digit number in base 5, with one digit for each colour channel. A level
// stands for 0x40 per step, and level 4 gives 0xFF. The levels end at 124, and the tested bytes
// above that read as white.
TEST(SymbolRecords, IconColours)
{
    EXPECT_EQ(IconByteToRgb(0), 0x000000u);
    EXPECT_EQ(IconByteToRgb(124), 0xFFFFFFu);       // levels (4, 4, 4)
    EXPECT_EQ(IconByteToRgb(125), 0xFFFFFFu);
    EXPECT_EQ(IconByteToRgb(255), 0xFFFFFFu);
    // Byte 38 splits into the levels 1, 2 and 3, hence 0x40, 0x80 and 0xC0.
    EXPECT_EQ(IconByteToRgb(25 * 1 + 5 * 2 + 3), 0x4080C0u);
}

// Bytes from outside become a symbol only if the type is known, the fixed part is complete and
// Size does not exceed the bytes given. Point and area symbols are refused when their element
// count runs past Size, whereas a line symbol with too long a group is accepted and left to the
// check to mend.
TEST(SymbolRecords, OutsideRecordsNeedKnownTypeFixedPartAndTheirBytes)
{
    struct Case { const char* what; QByteArray bytes; bool accepted; };
    // A line symbol needs 872 bytes for its fixed part, so a Size of 860 falls short of it.
    QByteArray shortLine = RecordBytes(2, 872).FinishWithSize(860);
    QByteArray unknownType = RecordBytes(9, 900).Finish();
    QByteArray claimsMore = RecordBytes(1, 800).FinishWithSize(1200);
    QByteArray fewBytes = RecordBytes(1, 800).Finish().left(400);
    // The one dot ends at 800 + 3 * 8 = 824. DataSize is then overwritten with 4 units, which
    // would reach 832.
    RecordBytes pointPast(1, 800);
    pointPast.AppendElements({{seDot, 1, 0, 10, {{0, 0}}}});
    pointPast.U16(796, 4);
    // One unit of structure data would end at 840, but the record stops at 832.
    RecordBytes areaPast(3, 832);
    areaPast.U16(830, 1);
    // A primary group of 9 units would end at 872 + 72 = 944, far past the 872 bytes present.
    RecordBytes linePast(2, 872);
    linePast.U16(860, 9);
    const Case cases[] = {
        {"each type at its fixed size", PointSymbol(1000, {}), true},
        {"line of 860 bytes", shortLine, false},
        {"unknown type", unknownType, false},
        {"Size past the bytes", claimsMore, false},
        {"shorter than the head", fewBytes, false},
        {"text", TextSymbol(1000, "Arial", 120, 0), true},
        {"multi-text", RecordBytes(5, 1036).Finish(), true},
        {"line text", LineTextSymbol(1000, 100, 0), true},
        {"rectangle", RectSymbol(1000, 0, 10), true},
        {"area", AreaSymbol(1000), true},
        {"point elements past Size", pointPast.Finish(), false},
        {"area elements past Size", areaPast.Finish(), false},
        {"line groups past Size, mended by the check", linePast.Finish(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PBaseSym sm = SymFromBytes(c.bytes);
        EXPECT_EQ(sm != nullptr, c.accepted);
        FreeSym(sm);
    }
}

// DeclaredSymbolSize works the size out from the element counts, and it has to agree with the Size
// stored in the record.
TEST(SymbolRecords, DeclaredSizes)
{
    PBaseSym point = Make(PointSymbol(1000, {{seDot, 1, 0, 50, {{0, 0}}}}));
    EXPECT_EQ(point->Size, 800 + 8 * 3);
    EXPECT_EQ(DeclaredSymbolSize(point), point->Size);
    PBaseSym empty = Make(PointSymbol(1000, {}));
    EXPECT_EQ(empty->Size, 800);
    // The first group holds a dot of 3 units, the last a line with two points, 2 + 2 = 4 units.
    // The three empty groups between them add nothing, so the record is 872 + 56 = 928 bytes.
    PBaseSym line = Make(LineSymbol(1000, 1, 10, {{{seDot, 1, 0, 50, {{0, 0}}}}, {}, {}, {}, {{seLine, 2, 5, 0, {{0, 0}, {1, 1}}}}}));
    EXPECT_EQ(line->Size, 872 + 8 * (3 + 4));
    EXPECT_EQ(DeclaredSymbolSize(line), line->Size);
    for (PBaseSym sm : {point, empty, line})
        FreeSym(sm);
}

// Whether a group is in use depends on nPrimSym and UseSymbolFlags, not on whether elements are
// stored for it. Both groups here have a dot from the start, yet the symbol counts as having none
// until those fields are set.
TEST(SymbolRecords, LineSymbolGroupsInUse)
{
    PBaseSym sm = Make(LineSymbol(1000, 1, 10, {{{seDot, 1, 0, 50, {{0, 0}}}}, {{seDot, 1, 0, 50, {{0, 0}}}}}, 0, 0));
    auto* ls = static_cast<PLineSym>(sm);
    EXPECT_FALSE(ls->HasPrimarySymbol());           // nPrimSym 0
    EXPECT_FALSE(ls->HasSecondarySymbol());         // bit 3 clear
    EXPECT_TRUE(ls->HasNoSymbol());
    ls->nPrimSym = 2;
    ls->UseSymbolFlags = 8;
    EXPECT_TRUE(ls->HasDoublePrimarySymbol());
    EXPECT_TRUE(ls->HasSecondarySymbol());
    // Offsets count 8-byte units from the start of the element data, in stored group order. The
    // primary dot fills units 0 to 2 and the secondary one 3 to 5. The corner and start groups are
    // empty, so the end group starts at 6.
    EXPECT_EQ(ls->GroupOffset(lgSecondary), 3);
    EXPECT_EQ(ls->GroupOffset(lgEnd), 6);
    FreeSym(sm);
}

// The argument is a width that a side is measured against: a left width of 20 passes for 10 and
// fails for 30. With every width at 0 both sides qualify, and then neither counts as the only one.
TEST(SymbolRecords, DoubleLineSideTests)
{
    TLineSym ls{};
    ls.Otp = stLineSym;
    ls.DblMode = 1;
    EXPECT_FALSE(ls.IsDblLineLeftOrRightOnly(0));   // both one-sided tests hold
    ls.DblLeftWidth = 20;
    EXPECT_TRUE(ls.IsDblLineLeftOrRightOnly(10));
    EXPECT_FALSE(ls.IsDblLineLeftOrRightOnly(30));
    ls.DblFlags = 1;
    ls.DblWidth = 50;
    EXPECT_TRUE(ls.IsDblLineFill());
    // The left width of 20 is still set from above but adds nothing to the extent, which is 50 *
    // 128 = 6400.
    ls.LineWidth = 30;
    ls.FrWidth = 10;
    EXPECT_EQ(ls.GetLineExtentZelk(), 50 * 128);
}

// A main line exists only if it has a width. MainGap alone makes it plainly dashed, but once
// SecGap is set the plain test turns false and the secondary gap tests take over, so solid, dashed
// and dashed with a secondary gap exclude one another.
TEST(SymbolRecords, MainLinePredicates)
{
    struct Case { int16_t width, length, mainGap, secGap; bool solid, dashed, withSec, withBoth; };
    const Case cases[] = {
        {30, 0, 0, 0, true, false, false, false},
        {30, 400, 50, 0, false, true, false, false},
        {30, 400, 0, 50, false, false, true, false},
        {30, 400, 50, 50, false, false, true, true},
        {0, 400, 50, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        TLineSym ls{};
        ls.LineWidth = c.width;
        ls.MainLength = c.length;
        ls.MainGap = c.mainGap;
        ls.SecGap = c.secGap;
        EXPECT_EQ(ls.HasSolidMainLine(), c.solid);
        EXPECT_EQ(ls.HasDashedMainLine(), c.dashed);
        EXPECT_EQ(ls.HasDashedMainLineWithSecGap(), c.withSec);
        EXPECT_EQ(ls.HasDashedMainLineWithMainAndSecGap(), c.withBoth);
    }
}

// The stored style is not the choice number. Stored 0, 1 and 2 read as choices 2, 1 and 0, while
// the setter stores choice 2 as 4 and choice 0 as 2. A choice out of range, such as 3, leaves the
// field as it was.
TEST(SymbolRecords, FramingLineStyleChoices)
{
    TTextSym ts{};
    EXPECT_EQ(ts.GetFrLineStyle(), 2);              // stored 0
    ts.FrLineStyle = 1;
    EXPECT_EQ(ts.GetFrLineStyle(), 1);
    ts.FrLineStyle = 2;
    EXPECT_EQ(ts.GetFrLineStyle(), 0);
    ts.SetFrLineStyle(3);
    EXPECT_EQ(ts.FrLineStyle, 2);                   // unchanged
    ts.SetFrLineStyle(2);
    EXPECT_EQ(ts.FrLineStyle, 4);
    TLTextSym lt{};
    lt.SetFrLineStyle(0);
    EXPECT_EQ(lt.FrLineStyle, 2);
}

// The groups of a symbol fill the array from the front, and 0 marks a free slot. Asking for group
// 0 therefore means either "has a free slot" or "is in no group", depending on the method and its
// flag.
TEST(SymbolRecords, SymbolTreeGroups)
{
    TBaseSym h{};
    EXPECT_TRUE(h.IsInSymbolTreeGroupNew(0));
    for (int g : {5, 7, 9})
        h.AddSymbolTreeGroup(g);
    h.AddSymbolTreeGroup(7);                        // already in it
    EXPECT_EQ(h.SymbolTreeGroup[3], 0);
    EXPECT_TRUE(h.IsInSymbolTreeGroup(0, true));    // a free slot
    EXPECT_FALSE(h.IsInSymbolTreeGroup(0, false));
    EXPECT_FALSE(h.IsInSymbolTreeGroupNew(0));
    // Deleting closes the gap, so 7 and 9 move up to slots 0 and 1. Deleting a group that is not
    // listed returns false.
    EXPECT_TRUE(h.DeleteSymbolTreeGroup(5));
    EXPECT_EQ(h.SymbolTreeGroup[0], 7);
    EXPECT_EQ(h.SymbolTreeGroup[1], 9);
    EXPECT_FALSE(h.DeleteSymbolTreeGroup(5));
    // The map leads from old group ids to new ones and is global, so it is emptied again before
    // other code can renumber with it.
    SymbolTreeGroupIdMap = {{9, 90}};
    h.ReplaceSymbolTreeGroup();
    EXPECT_EQ(h.SymbolTreeGroup[1], 90);
    SymbolTreeGroupIdMap.clear();
    // Slots 0 and 1 hold 7 and 90, which leaves 62 free. The numbers 1 to 63 without 7 fill them
    // exactly, and 64 to 70 find no room and are dropped.
    for (int g = 1; g <= 70; ++g)
        h.AddSymbolTreeGroup(g);
    EXPECT_NE(h.SymbolTreeGroup[63], 0);            // full, nothing overwritten
    h.DeleteAllSymbolTreeGroups();
    EXPECT_EQ(h.GetFirstSymbolTreeGroup(), 0);
}

// The unknown symbol and the two defaults are shared and must not be freed by the caller, while a
// record from NewSymbolRecord belongs to whoever asked for it.
TEST(SymbolRecords, SharedRecords)
{
    PBaseSym unknown = UnknownSymbol();
    // Just the common head, with no type-specific part behind it.
    EXPECT_EQ(unknown->Size, 796);
    EXPECT_EQ(unknown->Extent, 32);
    EXPECT_EQ(DefaultTextSymbol()->FontSize, 30);
    EXPECT_EQ(DefaultTextSymbol()->LineSpace, 120);
    EXPECT_EQ(DefaultLineTextSymbol()->Size, 888);
    EXPECT_EQ(DefaultLineTextSymbol()->FontSize, 80);
    PBaseSym text = NewSymbolRecord(stTextSym);
    EXPECT_EQ(ShortStringToText(static_cast<PTextSym>(text)->FontName, 32), "Arial");
    EXPECT_EQ(text->IconBits[0], 255);
    FreeSym(text);
    // A record full of zeros still yields a usable numbering size, 150.
    TRectSym rs{};
    EXPECT_EQ(rs.NumberingFontSize(), 150);
}
