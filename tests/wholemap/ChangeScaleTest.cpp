// Changing the map scale: coordinates, symbols and line widths by the
// factor, the view's ground point, the print settings, and no undo after.
#include "wholemap/ChangeScale.h"

#include "WholeMapFixture.h"
#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/XmlScriptLog.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"

using WholeMapTest::TWholeMap;

namespace {

// Adds two line symbols of width 25 to the shared map, one numbered below 100 (50000, in
// thousandths) and one above (105000). The tests apply a new scale and read coordinates, object
// widths and symbol widths back. The factor is the old scale over the new one, so 1:10,000 to
// 1:5,000 gives 2.
class ChangeScaleCommand : public TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        for (int32_t n : {50000, 105000})
            Kmd->Symbols->SymList.Add(SymTest::Make(SymTest::LineSymbol(n, 0, 25)));
    }
    // The cast is not checked, so i must point at a line symbol. SetUp puts its two at positions 0
    // and 1.
    int16_t SymbolWidth(int i) { return static_cast<TLineSym*>(Kmd->Symbols->SymList.GetSym(i))->LineWidth; }
    int16_t Width(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o.LineWidth;
    }
};

TEST_F(ChangeScaleCommand, HalfTheScaleDoublesCoordinatesSymbolsAndGraphicWidthsAndEmptiesUndo)
{
    // 256,000 units are 10 mm, or 100 m at 1:10,000. After the change the offset is 20 mm, again
    // 100 m at 1:5,000, which is why the ground point below has to be the same.
    Kmd->View->Offset = {256000, 512000};
    const TFPoint ground = Zelk2RealWorld(*Kmd->ScaleCs, Kmd->View->Offset);
    Kmd->PrintPar = QStringLiteral("\ta10000\tL-10\tB-20\tR30\tT40");
    // Puts an entry on the undo stack first; otherwise the final check that nothing can be undone
    // would pass without the command doing anything.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    ASSERT_TRUE(ChangeScale::Apply(*Kmd, 5000, true, true));
    EXPECT_EQ(First(1), (TPoint{512000, 512000}));
    EXPECT_EQ(Width(1), 60);    // graphic line
    EXPECT_EQ(Width(2), 2);     // image line
    EXPECT_EQ(Width(3), 10);    // layout line keeps its width
    EXPECT_EQ(SymbolWidth(0), 50);
    EXPECT_EQ(SymbolWidth(1), 50);
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->MapScale, 5000);
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->GridDistance, 1000);
    EXPECT_EQ(Kmd->View->Offset, (TPoint{512000, 1024000}));
    const TFPoint after = Zelk2RealWorld(*Kmd->ScaleCs, Kmd->View->Offset);
    EXPECT_DOUBLE_EQ(after.x, ground.x);
    EXPECT_DOUBLE_EQ(after.y, ground.y);
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('a')), QStringLiteral("5000"));
    // The margins are distances on paper and grow with the map: 40 times 2 is 80.
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->PrintPar, QLatin1Char('T'), 0), 80);
    EXPECT_EQ(GetStrField(Kmd->ExportPar, QLatin1Char('s')), QStringLiteral("5000"));
    EXPECT_EQ(GetIntField(Kmd->PrintAndExportRectangleList.Strings(0), QLatin1Char('t'), 0), 10240000);
    EXPECT_EQ(Kmd->PrintAndExportRectangleList.Strings(1), QStringLiteral("Empty"));
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('u'), 0), 0.2);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(ChangeScaleCommand, AWidthOf1StaysAndTheSymbolsAndWidthsCanStay)
{
    // The factor is 0.1. Width 30 becomes 3, while width 1 would round to 0 and is kept at 1. The
    // third argument governs the symbols and the fourth the object widths, so the symbol stays at
    // 25.
    ASSERT_TRUE(ChangeScale::Apply(*Kmd, 100000, false, true));
    EXPECT_EQ(Width(2), 1);
    EXPECT_EQ(Width(1), 3);
    EXPECT_EQ(SymbolWidth(1), 25);
    // With both switches off the factor of 10 reaches only the coordinates, and the width stays at
    // 3.
    ASSERT_TRUE(ChangeScale::Apply(*Kmd, 10000, false, false));
    EXPECT_EQ(Width(1), 3);
}

// There is no ground point to hold here, so the offset simply takes the factor 0.5, and its sign
// is kept.
TEST_F(ChangeScaleCommand, WithoutGeoreferenceTheViewOffsetScales)
{
    Kmd->ScaleCs->IsRealWorldCord = false;
    Kmd->View->Offset = {256000, -512000};
    ASSERT_TRUE(ChangeScale::Apply(*Kmd, 20000, false, false));
    EXPECT_EQ(Kmd->View->Offset, (TPoint{128000, -256000}));
}

TEST_F(ChangeScaleCommand, CourseSymbolsBelow100Stay)
{
    // Course setting is switched on for the one call and off again before the checks. Only symbol
    // 105 is scaled then, and symbol 50 keeps its 25.
    Kmd->Cs->IsCourseSetting = true;
    ASSERT_TRUE(ChangeScale::Apply(*Kmd, 5000, true, false));
    Kmd->Cs->IsCourseSetting = false;
    EXPECT_EQ(SymbolWidth(0), 25);
    EXPECT_EQ(SymbolWidth(1), 50);
}

TEST_F(ChangeScaleCommand, AcceptsTenTimesAndATenthButNoMore)
{
    // Both limits belong to the accepted range: from 10,000 that is 1,000 to 100,000 inclusive.
    struct Case { double scale; bool accepted; };
    for (const Case c : {Case{100000, true}, Case{100100, false}, Case{1000, true}, Case{999, false}}) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(ChangeScale::IsScaleAccepted(10000, c.scale), c.accepted);
    }
}

TEST_F(ChangeScaleCommand, TheSameScaleOrACancelledQuestionChangesNothing)
{
    Line(-2, {{30720000, 0}, {30720000, 256000}}, 1);   // 1,200 mm: beyond the area at ten times
    // Clears whatever the new line may have left on the stack, then stores one entry that has to
    // survive both refused calls.
    Undo::ClearUndo();
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    const WholeMapTest::TPicture before = Picture();
    EXPECT_FALSE(ChangeScale::Apply(*Kmd, 10000, true, true));
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(ChangeScale::Apply(*Kmd, 1000, true, true));
    // One box for two calls: the unchanged scale returns without asking, and only the overflow
    // raises a question.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(Undo::CanUndo());
}

TEST_F(ChangeScaleCommand, OutOfAreaInAScriptFailsAndIsLogged)
{
    const bool was = XmlScriptRunning;
    XmlScriptRunning = true;
    XmlScriptLog::Begin();
    Line(-2, {{30720000, 0}, {30720000, 256000}}, 1);
    const WholeMapTest::TPicture before = Picture();
    // Results go into locals first, so the log is closed and the global flag put back before
    // anything is checked.
    const bool changed = ChangeScale::Apply(*Kmd, 1000, true, true);
    const bool logged = XmlScriptLog::IsErrorOrWarning();
    XmlScriptLog::End();
    XmlScriptRunning = was;
    EXPECT_FALSE(changed);
    EXPECT_TRUE(logged);
    // A script has nobody to answer, so the case that asks a question in the test above must be
    // logged and refused here without a box.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Picture(), before);
}

}
