// The symbol element editor's rules: element styles, which objects take a
// style, elements turned into objects and back, and the map hidden and shown.
#include <gtest/gtest.h>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/Undo.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/SymEdit.h"
#include "symbols/SymbolSys.h"

using namespace SymEdit;

namespace {

// Each object begins as a point of symbol 101000, so ApplyStyle has to replace both its symbol and
// its type. The style is then read back from the object with StyleOfObject.
TEST(SymEditStyle, ElementObjectsTakeThePanelsValues)
{
    struct Case {
        const char* what;
        TElementStyle style;
        uint8_t otp;
        int16_t lineWidth, diamFlags;
        int objType;
    };
    // DiamFlags has two uses: for a line it holds the line style, 1 for button 1 and 4 for button
    // 2, and for a circle or dot the diameter. The diameter of 99 in the first three rows must not
    // get into it; an area has 0 there.
    const Case cases[] = {
        {"line, round", {ekLine, 3, 25, 1, 99}, otLine, 25, 1, 2},
        {"line, miter", {ekLine, 3, 25, 2, 99}, otLine, 25, 4, 2},
        {"area", {ekArea, 4, 25, 2, 99}, otArea, 25, 0, 3},
        {"circle", {ekCircle, 5, 12, 1, 150}, otCircle, 12, 150, 1},
        {"dot", {ekDot, 6, 0, 0, 80}, otDot, 0, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o;
        o.Init(101000, otPoint, 0, 0);
        ApplyStyle(o, c.style);
        EXPECT_EQ(o.Sym, symGraphicObject);
        EXPECT_EQ(o.Otp, c.otp);
        EXPECT_EQ(o.Col, c.style.Color);
        EXPECT_EQ(o.LineWidth, c.lineWidth);
        EXPECT_EQ(o.DiamFlags, c.diamFlags);
        EXPECT_EQ(GetObjType(c.style.Kind), c.objType);
        const TElementStyle back = StyleOfObject(o, TElementStyle{});
        EXPECT_EQ(back.Kind, c.style.Kind);
        // The button is compared for lines alone, as DiamFlags has no room for it in a circle or
        // dot and is 0 in an area.
        if (c.style.Kind == ekLine) {
            EXPECT_EQ(back.LineStyleButton, c.style.LineStyleButton);
        }
    }
}

TEST(SymEditStyle, AChangeStaysWithinItsFamily)
{
    // Lines and areas can turn into each other, and so can circles and dots, which a point object
    // accepts too. Neither family takes a style of the other.
    for (uint8_t otp : {otLine, otArea})
        for (TElementKind k : {ekLine, ekArea, ekCircle, ekDot})
            EXPECT_EQ(AcceptsStyle(otp, k), k == ekLine || k == ekArea) << int(otp) << ' ' << k;
    for (uint8_t otp : {otPoint, otCircle, otDot})
        for (TElementKind k : {ekLine, ekArea, ekCircle, ekDot})
            EXPECT_EQ(AcceptsStyle(otp, k), k == ekCircle || k == ekDot) << int(otp) << ' ' << k;
    EXPECT_FALSE(AcceptsStyle(otUnformattedText, ekLine));
}

TEST(SymEditStyle, TypeButtonsGiveDefaultsForZeroValues)
{
    struct Case {
        TElementKind kind;
        int32_t width, diameter, wantWidth, wantDiameter;
    };
    // A default replaces only a zero, and only where the kind uses the value: a line gets a width,
    // a dot a diameter, a circle both, an area neither. The last row has both values set and keeps
    // them.
    const Case cases[] = {
        {ekLine, 0, 0, 10, 0}, {ekArea, 0, 0, 0, 0}, {ekCircle, 0, 0, 10, 100},
        {ekDot, 0, 0, 0, 100}, {ekCircle, 35, 250, 35, 250},
    };
    for (const Case& c : cases) {
        TElementStyle s{c.kind, 0, c.width, 0, c.diameter};
        ApplyTypeDefaults(s);
        EXPECT_EQ(s.LineWidth, c.wantWidth) << c.kind;
        EXPECT_EQ(s.Diameter, c.wantDiameter) << c.kind;
    }
}

// The tests work on a real map file in a temporary folder. It is made the current map because
// functions such as GetSymEditLen and SymbolElementsToObjects get no map as an argument.
class EditorSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = Folder.File("session.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        // Some tests end with the session still open, so the editor flag is cleared here. The
        // current map is unset before ReleaseMap so that it does not point to a released map.
        Kmd->Symbols->SymEditor = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    uint32_t AddLine(int32_t x)
    {
        // AppendObject gets no object as an argument; the line is handed over in the shared LMain.
        // The nIndex returned below is the number of the entry just added.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.AddPoint({x, 0});
        LMain.AddPoint({x + 25600, 0});
        EXPECT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
        return Kmd->nIndex;
    }
    uint8_t Status(uint32_t l) { return Kmd->Entry(l)->Status; }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST_F(EditorSession, ElementsBecomeTemporaryObjectsAndComeBackByteForByte)
{
    using ZelkTest::Hundredths;
    std::vector<uint8_t> data;
    // As the editor writes them: both fields of a line's style and of a
    // circle's diameter hold the same value, the reserved words are 0.
    ZelkTest::AppendSymbolElement(data, {seLine, 1, 20, 4, Hundredths({{0, 0}, {100, 50}}), 4});
    std::vector<TPoint> curve = Hundredths({{0, 0}, {30, 60}, {70, 60}, {100, 0}});
    // The curve flags are carried in the x values, so the round trip has to keep them along with
    // the coordinates.
    curve[1].x |= Bez1Flag;
    curve[2].x |= Bez2Flag;
    ZelkTest::AppendSymbolElement(data, {seArea, 2, 0, 0, curve});
    ZelkTest::AppendSymbolElement(data, {seCircle, 3, 15, 120, Hundredths({{-50, -50}}), 120});
    ZelkTest::AppendSymbolElement(data, {seDot, 4, 0, 60, Hundredths({{200, 0}}), 60});
    const uint32_t before = Kmd->nIndex;
    THiddenEntries hidden;
    // Lengths of elements count units of 8 bytes, hence the division here and in the check of
    // GetSymEditLen.
    StartSession(*Kmd, data.data(), int32_t(data.size() / 8), hidden);
    ASSERT_TRUE(Kmd->Symbols->SymEditor);
    ASSERT_EQ(Kmd->nIndex, before + 4);
    const uint8_t types[] = {otLine, otArea, otCircle, otDot};
    for (uint32_t i = 0; i < 4; ++i) {
        TZelkObject o;
        ASSERT_TRUE(Kmd->GetObject(before + 1 + i, o, false));
        EXPECT_EQ(o.Sym, symGraphicObject);
        EXPECT_EQ(o.Otp, types[i]);
        EXPECT_EQ(Kmd->Entry(before + 1 + i)->ViewType, vtTemporary);
    }
    EXPECT_EQ(GetSymEditLen(), int32_t(data.size() / 8));
    std::vector<uint8_t> back;
    GetSymEditObjects(back);
    EXPECT_EQ(back, data);
}

TEST_F(EditorSession, ObjectsTheUserHadHiddenStayHidden)
{
    const uint32_t shown = AddLine(0), hiddenByUser = AddLine(51200), deleted = AddLine(102400);
    Kmd->Entry(hiddenByUser)->Status = isHidden;
    Kmd->Entry(deleted)->Status = isDeleted;
    std::vector<uint8_t> data;
    ZelkTest::AppendSymbolElement(data, {seDot, 1, 0, 50, ZelkTest::Hundredths({{0, 0}})});
    THiddenEntries hidden;
    StartSession(*Kmd, data.data(), int32_t(data.size() / 8), hidden);
    // Only the entry that the session itself hid is listed. RestoreObjects gets this list, so the
    // object the user had hidden and the deleted one keep their status.
    EXPECT_EQ(hidden, THiddenEntries{shown});
    EXPECT_EQ(Status(shown), isHidden);
    const uint32_t element = Kmd->nIndex;
    EXPECT_EQ(Status(element), isNormal);
    LeaveSession(*Kmd);
    EXPECT_FALSE(Kmd->Symbols->SymEditor);
    RestoreObjects(*Kmd, hidden);
    EXPECT_EQ(Status(shown), isNormal);
    EXPECT_EQ(Status(hiddenByUser), isHidden);
    EXPECT_EQ(Status(deleted), isDeleted);
    EXPECT_EQ(Status(element), isDeleted);
}

TEST_F(EditorSession, TheViewReachesHalfAMillimetreBeyondTheElements)
{
    THiddenEntries hidden;
    AddLine(10 * 25600);   // the map's own objects do not count
    StartSession(*Kmd, nullptr, 0, hidden);
    // Without elements the extent reaches 12800 units, half a millimetre, each way from the
    // origin; the line at 10 mm does not widen it.
    EXPECT_EQ(SessionExtent(*Kmd), (LRect{-12800, -12800, 12800, 12800}));
    std::vector<uint8_t> data;
    ZelkTest::AppendSymbolElement(data, {seLine, 1, 0, 0, ZelkTest::Hundredths({{100, 0}, {300, 200}})});
    SymbolElementsToObjects(data.data(), int32_t(data.size() / 8));
    const LRect r = SessionExtent(*Kmd);
    // nIndex is now the element just added, and the rectangle of its entry, widened by 12800 on
    // each side, is the expected extent.
    const LRect e = Kmd->Entry(Kmd->nIndex)->rc;
    EXPECT_EQ(r, (LRect{e.x1 - 12800, e.y1 - 12800, e.x2 + 12800, e.y2 + 12800}));
}

}
