// The layout editor: layout-edit mode, the panel's properties applied to new
// and selected elements, and the rules of its list buttons.
#include "LayoutFixture.h"

#include "document/View.h"
#include "print/LayoutEdit.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"

namespace {

using LayoutTest::TLayoutFixture;

// The editor keeps its panel values, last text properties, flags and hooks in globals. The fixture
// saves or resets them around each test, so that the values one test sets do not become the
// defaults another one sees.
class LayoutEditPanel : public TLayoutFixture {
protected:
    void SetUp() override {
        // The base comes first here and last in TearDown, because the lines between use Kmd.
        TLayoutFixture::SetUp();
        SavedPanel = LayoutEdit::Panel();
        SavedText = LayoutEdit::LastLayoutTextProperties;
        SavedColour = Cfg.ColorUnsymbolizedObjects;
        Kmd->EditLayout = false;
    }
    void TearDown() override {
        // A test that stops before Close leaves the editor's symbol active. Kmd and Symbols are
        // checked because GoogleTest calls TearDown even after a SetUp that failed.
        if (Kmd && Kmd->Symbols && Kmd->Symbols->ActSym == &LayoutEdit::LayoutPseudoSymbol())
            Kmd->Symbols->ActSym = nullptr;
        LayoutEdit::Panel() = SavedPanel;
        LayoutEdit::LastLayoutTextProperties = SavedText;
        LayoutEdit::MixedLayoutObjectTypes = false;
        LayoutEdit::FirstSelectedObjectType = 0;
        LayoutEdit::SaveShowRulers = false;
        // A hook set by a test may refer to that test's local variables, which are gone by now, so
        // it must not stay installed.
        LayoutEdit::Hooks() = {};
        Cfg.ColorUnsymbolizedObjects = SavedColour;
        TLayoutFixture::TearDown();
    }
    LayoutEdit::TPanelValues SavedPanel;
    QString SavedText;
    int32_t SavedColour = 0;
};

TEST_F(LayoutEditPanel, OpeningAndClosingKeepRulersAndEmptyUndo)
{
    // Off at the start, so that Open has to turn the rulers on and Close has to bring back the
    // earlier state.
    Kmd->View->ShowRulers = false;
    int shown = 0;
    LayoutEdit::Hooks().ShowPanel = [&shown] { ++shown; };
    ASSERT_TRUE(LayoutEdit::Open(*Kmd));
    // Opening twice is refused, and the panel is not shown again: the count stays at 1.
    EXPECT_FALSE(LayoutEdit::Open(*Kmd));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Kmd->EditLayout);
    EXPECT_TRUE(Kmd->View->ShowRulers);
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_EQ(Kmd->Symbols->ActSym, &LayoutEdit::LayoutPseudoSymbol());
    EXPECT_EQ(LayoutEdit::LayoutPseudoSymbol().SymNum, symLayoutObject);
    // Gives Close an undo step to discard. Without it the last undo check would pass even if Close
    // left the list alone.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    AppendLine(symLayoutObject);
    EXPECT_TRUE(Undo::CanUndo());
    LayoutEdit::Close(*Kmd);
    EXPECT_FALSE(Kmd->EditLayout);
    EXPECT_FALSE(Kmd->View->ShowRulers);
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_NE(Kmd->Symbols->ActSym, &LayoutEdit::LayoutPseudoSymbol());
}

TEST_F(LayoutEditPanel, NewElementsTakeThePanelDefaults)
{
    Cfg.ColorUnsymbolizedObjects = GraphSys::CmykAsInt(TCmyk{0, 255, 255, 0});
    LayoutEdit::LastLayoutTextProperties.clear();
    // With nothing selected and no text properties remembered, the panel has to fall back on its
    // defaults.
    ObjectIteration::DeselectAllObjects();
    LMain.Init(symGraphicObject, otLine, 0, 0);
    LayoutEdit::SetupLayoutEditPanel(*Kmd);
    const LayoutEdit::TPanelValues& p = LayoutEdit::Panel();
    EXPECT_EQ(p.Opacity, 100);
    EXPECT_EQ(p.LineWidth, "1");
    EXPECT_EQ(p.FontName, "Arial");
    EXPECT_EQ(p.Size, "12.0");

    TZelkObject line;
    line.Init(0, otLine, 0, 0);
    LayoutEdit::Panel().Type = otLine;
    LayoutEdit::GetLayoutObjectPropertiesFromPanel(line, true);
    EXPECT_EQ(line.Sym, symLayoutObject);
    EXPECT_EQ(line.Col, Cfg.ColorUnsymbolizedObjects);
    // The object holds hundredths of the panel's unit: "1" becomes 100, and "0.35" would be 35.
    EXPECT_EQ(line.LineWidth, 100);
    // Opacity has no field of its own here; it is read from the object's string under the letter
    // o.
    EXPECT_EQ(GetIntField(line.ObjectString, QLatin1Char('o'), 0), 100);

    // A text edited before sets the next text's font and size.
    LayoutEdit::Panel().Type = otUnformattedText;
    LayoutEdit::Panel().FontName = "Serif";
    // A decimal comma is accepted but not stored: "9,5" comes out as s9.5 in the string and as
    // "9.5" in the panel.
    LayoutEdit::Panel().Size = "9,5";
    LayoutEdit::Panel().Bold = true;
    LayoutEdit::Panel().Alignment = 2;
    // Not given a type by Init, so Otp can only come from the panel's Type.
    TZelkObject text;
    LayoutEdit::GetLayoutObjectPropertiesFromPanel(text, true);
    EXPECT_EQ(text.Otp, otUnformattedText);
    // Fields are separated by tabs, the font name first without a letter. Then o100 is the
    // opacity, s9.5 the size, b1 Bold and a2 the Alignment. The whole string is compared, so the
    // order counts too.
    EXPECT_EQ(text.ObjectString, "Serif\to100\ts9.5\tb1\ti0\ta2");
    LMain.Init(symGraphicObject, otLine, 0, 0);
    // Overwritten on purpose: Serif can then come back only from the remembered text properties,
    // not from what the panel still held.
    LayoutEdit::Panel().FontName = "Arial";
    LayoutEdit::SetupLayoutEditPanel(*Kmd);
    EXPECT_EQ(LayoutEdit::Panel().FontName, "Serif");
    EXPECT_EQ(LayoutEdit::Panel().Size, "9.5");
}

TEST_F(LayoutEditPanel, MixedSelectionTakesColourButKeepsWidths)
{
    const uint32_t line = AppendLine(symLayoutObject);
    LMain.LineWidth = 35;
    Kmd->SaveObject(line, true, true);
    LMain.Init(symLayoutObject, otArea, 0, 0);
    for (TPoint p : {TPoint{0, 0}, TPoint{25600, 0}, TPoint{25600, 25600}})
        LMain.AddPoint(p);
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
    const uint32_t area = MainObjectIndex.Index;
    ObjectIteration::DeselectAllObjects();
    // The panel is set up after each selection, first for the line alone and then with the area
    // added. The second type joining the first is what has to set the mixed flag.
    Kmd->GetLMainObject(line);
    ObjectIteration::ToggleObjectSelection(line);
    LayoutEdit::SetupLayoutEditPanel(*Kmd);
    Kmd->GetLMainObject(area);
    ObjectIteration::ToggleObjectSelection(area);
    LayoutEdit::SetupLayoutEditPanel(*Kmd);
    EXPECT_TRUE(LayoutEdit::MixedLayoutObjectTypes);

    LayoutEdit::Panel().Cmyk = TCmyk{10, 20, 30, 40};
    // Applied to the line, "3" would store 300, so the 35 found below shows that a mixed selection
    // leaves the width alone while the colour reaches both objects.
    LayoutEdit::Panel().LineWidth = "3";
    LayoutEdit::UpdateLayoutObjectProperties(*Kmd);
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(line, o, false));
    EXPECT_EQ(o.Col, GraphSys::CmykAsInt(TCmyk{10, 20, 30, 40}));
    EXPECT_EQ(o.LineWidth, 35);
    ASSERT_TRUE(Kmd->GetObject(area, o, false));
    EXPECT_EQ(o.Col, GraphSys::CmykAsInt(TCmyk{10, 20, 30, 40}));
}

TEST_F(LayoutEditPanel, ListButtonRules)
{
    // Four rows, counted from 1: a .png on a network path, a .TIFF, an embedded image and a Line
    // entry that is no image file.
    for (const char* s : {"\\\\srv\\maps\\a\\very\\long\\folder\\north.png\tr1\ts1", "C:\\pics\\logo.TIFF\tr1\ts1",
                          "embedded\tr1\ts1\tFAAAA", "Line\tr0\ts1\tn1"})
        AddImageString(QString::fromLatin1(s));
    // Convert is expected for the .png alone, Remove for the three images but not for Line. The
    // first row cannot move up, nor the last down. Row 9 lies past the end and gives the same as
    // row 4.
    const struct {
        int Row;
        bool Convert, Remove, Up, Down;
    } rows[] = {
        {0, true, true, false, true},  // clamped to row 1
        {1, true, true, false, true},   {2, false, true, true, true},
        {3, false, true, true, true},   {4, false, false, true, false},
        {9, false, false, true, false},
    };
    for (const auto& r : rows) {
        int row = r.Row;
        const LayoutEdit::TEnableState e = LayoutEdit::UpdateEnable(*Kmd->Layout, row);
        EXPECT_TRUE(e.List);
        EXPECT_EQ(e.Convert, r.Convert) << r.Row;
        EXPECT_EQ(e.Remove, r.Remove) << r.Row;
        EXPECT_EQ(e.MoveUp, r.Up) << r.Row;
        EXPECT_EQ(e.MoveDown, r.Down) << r.Row;
    }
    // The path has 36 characters and 20 are allowed, so the middle folders give way to "..." while
    // drive and file name stay, which makes 16.
    EXPECT_EQ(LayoutEdit::ListedName("C:\\maps\\a\\very\\long\\folder\\north.png", 20), "C:\\...\\north.png");
    EXPECT_EQ(LayoutEdit::ListedName("C:\\maps\\north.png", 40), "C:\\maps\\north.png");
    // A bare file name has no folders to drop, so it stays whole even beyond the limit.
    EXPECT_EQ(LayoutEdit::ListedName("north.png", 2), "north.png");
}

}
