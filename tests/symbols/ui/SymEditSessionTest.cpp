// The symbol element editor in a document window, driven by synthetic
// events: drawing an element with the curve tool, Close and the dialog shown
// again, a change of window, the objects the user had hidden, renumbering
// after the editor, the icon screenshot, scaling and centring.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "shell/RightBox.h"
#include "document/Undo.h"
#include "platform/PlatformModal.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/ColorTable.h"
#include "symbols/SymbolEditors.h"
#include "symbols/Symbols.h"
#include "symbols/ui/PointSymDlg.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolElementEditorFixture.h"
#include "symbols/ui/SymbolEditorFunctions.h"
#include "tools/DrCurve.h"
#include "tools/DrPoint.h"

namespace {

using ZelkTest::Mm;

// Runs the point symbol dialog and the element editor as a user would: StartEditor leaves the
// dialog by Edit, the test then works on element objects in the map's window, and Close brings the
// dialog back for the answer set by AnswerAgain. Modal dialogs are answered by an installed
// function, so no test waits for input.
class ElementEditor
    : public ZelkTest::TSymbolElementEditorFixture<InstallPointSymDlg, UninstallPointSymDlg, FreePointSymDlg> {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // One line is normal and one already hidden before the editor starts. That lets a test
        // tell what the editor hid from what the user had hidden.
        MapLine = AddLine(kmd, {0, 0}, {20 * Mm, 0});
        HiddenLine = AddLine(kmd, {0, 5 * Mm}, {20 * Mm, 5 * Mm});
        kmd->Entry(HiddenLine)->Status = isHidden;
    }
    // Opens the dialog (new or of the active symbol) and leaves it by Edit....
    void StartEditor(bool isNew, std::function<void(TPointSymDlg&)> fill = {})
    {
        // The function runs inside Command below, when the dialog opens. Whatever fill enters is
        // in the fields before Edit is clicked, so it belongs to the symbol being edited.
        Platform::SetModalAnswerer([fill](QDialog& dlg) {
            auto& d = static_cast<TPointSymDlg&>(dlg);
            if (fill)
                fill(d);
            d.EditBtn->click();
            return d.result();
        });
        // Command returns false on this path although nothing failed: the dialog was left for the
        // editor, and the symbol is not finished yet. SymEditor is what tells that the editor
        // runs.
        EXPECT_FALSE(SymbolEditors::Command(stPointSym, isNew));
        Settle();
        // A failed ASSERT only leaves this helper; the calling test goes on.
        ASSERT_TRUE(CurrentKmd->Symbols->SymEditor);
    }
    // The answer of the dialog shown again; counts the showings.
    void AnswerAgain(int result)
    {
        // This replaces the function set by StartEditor, which would click Edit again, so it must
        // be called before the editor is ended. OK goes through the button, so that the dialog's
        // own handling runs and decides the result. Another answer is returned as it is, without a
        // click.
        Platform::SetModalAnswerer([this, result](QDialog& dlg) {
            ++Showings;
            auto& d = static_cast<TPointSymDlg&>(dlg);
            if (result == Platform::IDOK)
                d.OkBtn->click();
            return result == Platform::IDOK ? d.result() : result;
        });
    }
    uint8_t Status(uint32_t l) { return CurrentKmd->Entry(l)->Status; }
    // The element objects: the normal objects while the editor runs.
    std::vector<uint32_t> Elements()
    {
        // Object indexes run from 1 to nIndex inclusive. The list holds elements alone only
        // because the editor hides the map's objects; once it has ended, normal map objects would
        // be in it too.
        std::vector<uint32_t> list;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            if (CurrentKmd->Entry(l)->Status == isNormal)
                list.push_back(l);
        return list;
    }
    const TPointSym* Saved(int32_t number)
    {
        // The table is rebuilt first, so that a symbol just added or renumbered is found. The cast
        // is unchecked: the number must belong to a point symbol. Callers test for null before
        // reading.
        CurrentKmd->Symbols->BuildSymTable();
        return static_cast<const TPointSym*>(CurrentKmd->Symbols->FindSymbol(number));
    }

    uint32_t MapLine = 0, HiddenLine = 0;
    // Stays 0 where the symbol must be saved without the dialog coming back.
    int Showings = 0;
};

// A colour added to the colour table while the editor runs shows in its
// colour list at once.
TEST_F(ElementEditor, TheColourListTakesAColourAddedWhileItRuns)
{
    StartEditor(true);
    TSymEditDlg& panel = SymEditDlg();
    const int before = panel.ColorB->count();
    ASSERT_GT(before, 0);
    // The panel lists one entry for each colour of the map, so one added colour must lengthen it
    // by exactly one without the panel being opened again.
    ASSERT_EQ(before, CurrentKmd->ColorList.Count());
    ColorTable::AddColor(*CurrentKmd, CurrentKmd->ColorList.Count() - 1, 77);
    EXPECT_EQ(panel.ColorB->count(), before + 1);
}

TEST_F(ElementEditor, ALineDrawnWithTheCurveToolBecomesTheSymbolsElement)
{
    // Follows one element all the way: style set in the panel, line drawn with the mouse, object
    // in the map, then element in the stored symbol record.
    StartEditor(true);
    TSymEditDlg& panel = SymEditDlg();
    // The map's objects are hidden, the view is the square round the origin.
    EXPECT_EQ(Status(MapLine), isHidden);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(CurrentKmd->View->Offset, (TPoint{0, 0}));
    EXPECT_LE(CurrentKmd->View->Zoom, 64);
    EXPECT_FALSE(panel.SymEditDockPanel->isHidden());
    EXPECT_EQ(panel.SymEditDockPanel->allowedAreas(), Qt::RightDockWidgetArea);
    EXPECT_EQ(panel.SymEditDockPanel->minimumWidth(), RightBox::Scaled(268));
    // There is no element yet to take a picture of.
    EXPECT_FALSE(panel.ScreenshotForSymbolIconBtn->isEnabled());

    // The panel works in millimetres, the object in hundredths: 0.35 becomes a LineWidth of 35.
    // The second line style is stored as 4 in DiamFlags.
    panel.LineWidthB->setValue(0.35);
    panel.LineStyle2B->click();
    // The modes are set before the tool is closed and started again, because InitWorkMode chooses
    // the tool from the state it finds. The check of ActTool makes sure the clicks below reach the
    // intended one.
    CurveModeChangeToStraightLineMode = true;
    CurveMode = 0;
    WorkMode = 13;
    LineMode = 13;
    Work::CloseWorkMode();
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 8);
    const QPoint a = Pixel(-Mm / 4, 0), b = Pixel(Mm / 4, Mm / 8);
    // A drag from a point to itself is a plain click. Two clicks give the two points, and
    // TerminateLine ends the line, which would otherwise wait for more.
    Drag({a, a});
    Drag({b, b});
    DrCurve::TerminateLine();
    Settle();
    const std::vector<uint32_t> drawn = Elements();
    ASSERT_EQ(drawn.size(), 1u);
    const TZelkObject o = Stored(drawn[0]);
    EXPECT_EQ(o.Sym, symGraphicObject);
    EXPECT_EQ(o.Otp, otLine);
    EXPECT_EQ(o.LineWidth, 35);
    EXPECT_EQ(o.DiamFlags, 4);
    EXPECT_EQ(o.Col, 1);

    AnswerAgain(Platform::IDOK);
    panel.CloseBtn->click();
    EXPECT_EQ(Showings, 1);
    EXPECT_FALSE(CurrentKmd->Symbols->SymEditor);
    const TPointSym* sm = Saved(1000);
    ASSERT_NE(sm, nullptr);
    // DataSize grows by one for each point on top of two for the element itself: this line with
    // two points gives 4, and a dot with one point gives 3 in the tests below.
    ASSERT_EQ(sm->DataSize, 4);
    TSymElt e;
    // The elements start at byte 800, after the fixed part; a symbol without elements has exactly
    // that size. Copying the bytes out avoids reading a structure at an address that may not be
    // aligned for it.
    std::memcpy(&e, sm->Bytes() + 800, sizeof e);
    EXPECT_EQ(e.stType, seLine);
    EXPECT_EQ(e.stFlags, 4);
    EXPECT_EQ(e.stLineWidth, 35);
    EXPECT_EQ(e.stnPoly, 2);
    EXPECT_GT(sm->Extent, 0);
    // The map is back, without the element and with what the user had hidden.
    EXPECT_EQ(Status(MapLine), isNormal);
    EXPECT_EQ(Status(HiddenLine), isHidden);
    // The element object keeps its index entry and is only marked deleted, so the index taken
    // earlier can still be asked.
    EXPECT_EQ(Status(drawn[0]), isDeleted);
}

TEST_F(ElementEditor, ChangeGivesTheSelectionThePanelsStyleWithinEachFamily)
{
    // Gives the map a colour number 2, different from the 1 that the elements start with, so that
    // a change of colour can be seen.
    CurrentKmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Red"), 2, 0, 100, 100, 0, false, 100));
    StartEditor(true);
    TSymEditDlg& panel = SymEditDlg();
    // Builds the object in the global LMain and appends it; nIndex is then the index of the new
    // object. EXPECT is used because ASSERT cannot leave a function that returns a value.
    auto add = [](uint8_t otp, std::vector<TPoint> points, int16_t diamFlags) {
        LMain.Init(symGraphicObject, otp, 0, 0);
        for (TPoint p : points)
            LMain.AddPoint(p);
        LMain.Col = 1;
        LMain.LineWidth = 10;
        LMain.DiamFlags = diamFlags;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
        return CurrentKmd->nIndex;
    };
    const uint32_t line = add(otLine, {{0, 0}, {Mm, 0}}, 4);
    const uint32_t area = add(otArea, {{0, 0}, {Mm, 0}, {Mm, Mm}, {0, 0}}, 0);
    const uint32_t circle = add(otCircle, {{0, 0}}, 100);
    // GetGraphicParameter takes the style from LMain, so the line is loaded there first. Its
    // DiamFlags of 4 comes back as the second line style.
    LMain = Stored(line);
    panel.GetGraphicParameter();
    EXPECT_TRUE(panel.LineBtn->isChecked());
    EXPECT_TRUE(panel.LineStyle2B->isChecked());
    // The circle button puts defaults into zero fields.
    panel.LineWidthB->setValue(0);
    panel.DiameterB->setValue(0);
    panel.CircleBtn->click();
    EXPECT_DOUBLE_EQ(panel.LineWidthB->value(), 0.10);
    EXPECT_DOUBLE_EQ(panel.DiameterB->value(), 1.00);
    // From here the panel stands for an area in colour 2, which is the style that Change hands
    // out.
    panel.AreaBtn->click();
    ASSERT_TRUE(panel.SelectColorNumber(2));
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    ObjectIteration::SelectObjectsFromList({line, area, circle});
    // The toolbar's update after a selection brings the panel along.
    panel.UpdateSymEditPanel();
    ASSERT_TRUE(panel.ChangeBtn->isEnabled());
    panel.ChangeBtn->click();
    // Lines and areas are one family, so the line turns into an area and loses its line style, 4
    // becoming 0. The circle belongs to another family and keeps its kind and its colour 1.
    EXPECT_EQ(Stored(line).Otp, otArea);
    EXPECT_EQ(Stored(line).Col, 2);
    EXPECT_EQ(Stored(line).DiamFlags, 0);
    EXPECT_EQ(Stored(area).Col, 2);
    EXPECT_EQ(Stored(circle).Otp, otCircle);
    EXPECT_EQ(Stored(circle).Col, 1);
}

TEST_F(ElementEditor, ClosingTheWindowShowsTheDialogAgainFirst)
{
    StartEditor(true);
    LMain.Init(symGraphicObject, otDot, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.DiamFlags = 100;
    ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
    AnswerAgain(Platform::IDOK);
    // Marks the map as changed, so that closing the window has something to ask about.
    CurrentKmd->FileChanged = true;
    // Cancel at the question about the map's changes keeps the window.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    // Two things happen in turn: the editor ends with the dialog shown once and answered OK, then
    // the question about the map is cancelled. The symbol is therefore stored although the window
    // stays open.
    Child->close();
    Settle();
    ASSERT_TRUE(Child);
    EXPECT_EQ(Showings, 1);
    EXPECT_FALSE(CurrentKmd->Symbols->SymEditor);
    const TPointSym* sm = Saved(1000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->DataSize, 3);
    EXPECT_EQ(Status(MapLine), isNormal);
}

TEST_F(ElementEditor, CirclesArePlacedWithThePointTool)
{
    // The point tool is installed for this test alone and reset at its end.
    DrPoint::Install();
    StartEditor(true);
    TSymEditDlg& panel = SymEditDlg();
    panel.CircleBtn->click();
    WorkMode = 13;
    Work::CloseWorkMode();
    Work::InitWorkMode();
    // With the circle button down, WorkMode 13 leads to tool 2, where the line test got tool 8.
    ASSERT_EQ(ActTool, 2);
    const QPoint p = Pixel(Mm / 8, 0);
    Move(p);
    Drag({p, p});
    const std::vector<uint32_t> placed = Elements();
    ASSERT_EQ(placed.size(), 1u);
    const TZelkObject o = Stored(placed[0]);
    EXPECT_EQ(o.Sym, symGraphicObject);
    EXPECT_EQ(o.Otp, otCircle);
    // A diameter of 1.00 mm and a line width of 0.10 mm, the defaults of the circle button, in
    // hundredths.
    EXPECT_EQ(o.DiamFlags, 100);
    EXPECT_EQ(o.LineWidth, 10);
    Work::CloseWorkMode();
    DrPoint::Reset();
}

TEST_F(ElementEditor, DeletingEveryElementStoresNone)
{
    ZelkTest::TSymbolRecordBuilder b(stPointSym, 101000);
    b.Add({seDot, 1, 0, 100, ZelkTest::Hundredths({{0, 0}})});
    AddSymbol(b.Finish());
    Select(101000);
    StartEditor(false);
    ASSERT_EQ(Elements().size(), 1u);
    // With its only element gone, the record must shrink to its fixed part of 800 bytes, not keep
    // the element it was opened with.
    CurrentKmd->DeleteObject(Elements()[0]);
    AnswerAgain(Platform::IDOK);
    SymEditDlg().CloseBtn->click();
    const TPointSym* sm = Saved(101000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->DataSize, 0);
    EXPECT_EQ(sm->Size, 800);
}

TEST_F(ElementEditor, ClosingOnlyTheDockKeepsTheEditor)
{
    StartEditor(true);
    // Closing the dock is not the same as the Close button: the symbol is still being edited, so
    // the map's objects have to stay hidden.
    SymEditDlg().SymEditDockPanel->close();
    Settle();
    EXPECT_TRUE(CurrentKmd->Symbols->SymEditor);
    EXPECT_EQ(Status(MapLine), isHidden);
}

TEST_F(ElementEditor, AnotherWindowSavesTheSymbolWithoutItsDialog)
{
    StartEditor(true);
    TKmd* first = CurrentKmd;
    LMain.Init(symGraphicObject, otDot, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.DiamFlags = 100;
    ASSERT_TRUE(first->AppendObject(0, 0, isNormal, true, true));
    // Set only so that a dialog shown by mistake would be counted; Showings must still be 0 at the
    // end.
    AnswerAgain(Platform::IDOK);
    // The second window, of a map of its own, becomes active.
    const QString name = Folder.File("second.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, other, true));
    // CreateNewChild is given a name but no map, so the new map is made current beforehand.
    SetCurrentKmd(other);
    TMdiChild* second = nullptr;
    ASSERT_TRUE(Work::CreateNewChild(name, second));
    second->Act.FileLoaded = true;
    // This activation is what ends the editor of the first map.
    second->FormActivate();
    Settle();
    EXPECT_EQ(Showings, 0);
    EXPECT_FALSE(first->Symbols->SymEditor);
    // Saved cannot be used here, as it looks in the current map, which is now the second one.
    const TBaseSym* sm = first->Symbols->FindSymbol(1000);
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(static_cast<const TPointSym*>(sm)->DataSize, 3);
    // Saved at once: the new symbol keeps the white icon the copy started with.
    EXPECT_EQ(std::count(std::begin(sm->IconBits), std::end(sm->IconBits), 255), 484);
    // The second window is removed and the first made active again, so that the fixture ends with
    // its own window and map.
    second->FormClose();
    delete second;
    Child->FormActivate();
    Settle();
}

// Going over to another open window ends the editor of the window left,
// whose ring is then empty: its steps were those of the element objects.
TEST_F(ElementEditor, ActivatingAnotherWindowEndsTheEditorAndEmptiesItsRing)
{
    // The other window is opened before the editor starts, so going over to it is the only thing
    // that can end the editor.
    TKmd* first = CurrentKmd;
    const QString name = Folder.File("other.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, other, true));
    SetCurrentKmd(other);
    TMdiChild* second = nullptr;
    ASSERT_TRUE(Work::CreateNewChild(name, second));
    second->Act.FileLoaded = true;
    Area.setActiveSubWindow(Child);
    Settle();
    ASSERT_EQ(CurrentKmd, first);
    StartEditor(true);
    // An element drawn: a step of the ring.
    PrepareObjectChange(0, 0);
    LMain.Init(symGraphicObject, otDot, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.DiamFlags = 100;
    ASSERT_TRUE(first->AppendObject(0, 0, isNormal, true, true));
    // Makes sure there is a step to lose; without it the checks at the end would also pass on a
    // ring that was never filled.
    ASSERT_TRUE(Undo::CanUndo());
    AnswerAgain(Platform::IDOK);
    // The change goes through the window area itself, not through a direct call of FormActivate as
    // in the test before.
    Area.setActiveSubWindow(second);
    Settle();
    EXPECT_EQ(CurrentKmd, other);
    EXPECT_FALSE(first->Symbols->SymEditor);
    EXPECT_EQ(Showings, 0);
    Area.setActiveSubWindow(Child);
    Settle();
    ASSERT_EQ(CurrentKmd, first);
    // CanUndo and CanRedo take no map, so they are asked once the first map is current again. The
    // step must be gone, since the element object it belonged to no longer stands for anything in
    // the map.
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_FALSE(Undo::CanRedo());
    second->FormClose();
    delete second;
    Child->FormActivate();
    Settle();
}

TEST_F(ElementEditor, CancelAfterTheEditorLeavesEveryReference)
{
    AddSymbol(ZelkTest::TSymbolRecordBuilder(stPointSym, 103000).Finish());
    // The text symbol refers to the point symbol by its number, so renumbering the point symbol
    // has to carry this reference along, but only when the dialog is finally answered with OK.
    ZelkTest::TSymbolRecordBuilder text(stTextSym, 301000);
    text.As<TTextSym>().PointSymOn = 1;
    text.As<TTextSym>().PointSymNumber = 103000;
    AddSymbol(text.Finish());
    // Cancel comes first: it must leave the symbol at 103000, where the second round looks for it.
    for (int answer : {int(Platform::IDCANCEL), int(Platform::IDOK)}) {
        SCOPED_TRACE(answer);
        Select(103000);
        // The number is typed before Edit, so it has to wait through the whole editor session.
        // Typed as 103.5, it is stored as 103500, in thousandths.
        StartEditor(false, [](TPointSymDlg& d) { d.SymNumB->setText(QStringLiteral("103.5")); });
        AnswerAgain(answer);
        SymEditDlg().CloseBtn->click();
        const int32_t want = answer == Platform::IDOK ? 103500 : 103000;
        CurrentKmd->Symbols->BuildSymTable();
        const auto* t = static_cast<const TTextSym*>(CurrentKmd->Symbols->FindSymbol(301000));
        ASSERT_NE(t, nullptr);
        const int32_t reference = t->PointSymNumber;   // unaligned in the record
        EXPECT_EQ(reference, want);
        EXPECT_NE(CurrentKmd->Symbols->FindSymbol(want), nullptr);
        // Whichever answer was given, no symbol is left in the editor's hands.
        EXPECT_EQ(CurrentKmd->Symbols->EditorSym, nullptr);
    }
}

TEST_F(ElementEditor, AScreenshotOfElementsRightOfTheOriginFillsTheIcon)
{
    StartEditor(true);
    TSymEditDlg& panel = SymEditDlg();
    // Without elements no icon is made, and none counts as made.
    panel.ScreenshotForSymbolIconBtnClick();
    EXPECT_FALSE(panel.hasMadeScreenshot);
    LMain.Init(symGraphicObject, otArea, 0, 0);
    // The area runs from 2 to 6 mm across and from 1 to 3 mm up, wholly to one side of the origin;
    // its first point is repeated to close it. An icon taken round the origin would not be filled
    // by it.
    LMain.Col = 1;
    for (TPoint p : {TPoint{2 * Mm, Mm}, TPoint{6 * Mm, Mm}, TPoint{6 * Mm, 3 * Mm}, TPoint{2 * Mm, 3 * Mm},
                     TPoint{2 * Mm, Mm}})
        LMain.AddPoint(p);
    ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
    // The area was appended directly, not drawn with a tool, so the panel's buttons are brought up
    // to date by hand.
    panel.UpdateEnable();
    EXPECT_TRUE(panel.ScreenshotForSymbolIconBtn->isEnabled());
    panel.ScreenshotForSymbolIconBtnClick();
    EXPECT_TRUE(panel.hasMadeScreenshot);
    const uint8_t* icon = CurrentKmd->Symbols->EditorSym->IconBits;
    for (int row = 0; row < 22; ++row)
        for (int col = 0; col < 22; ++col) {
            // The icon has 22 by 22 bytes, row after row. The outermost ring is the frame; the 20
            // by 20 inside must be all 0, without a gap, although the area is twice as wide as it
            // is high.
            const bool frame = row == 0 || row == 21 || col == 0 || col == 21;
            EXPECT_EQ(icon[row * 22 + col], frame ? 124 : 0) << row << ' ' << col;
        }
    // The screenshot is the icon: OK adds no default icon over it.
    AnswerAgain(Platform::IDOK);
    panel.CloseBtn->click();
    const TBaseSym* sm = Saved(1000);
    ASSERT_NE(sm, nullptr);
    // Row 10, column 10 lies inside the area, and byte 0 is a corner of the frame.
    EXPECT_EQ(sm->IconBits[22 * 10 + 10], 0);
    EXPECT_EQ(sm->IconBits[0], 124);
}

TEST_F(ElementEditor, ScalingAndCentring)
{
    StartEditor(true);
    auto add = [](uint8_t otp, std::vector<TPoint> points, int16_t width, int16_t diameter) {
        LMain.Init(symGraphicObject, otp, 0, 0);
        for (TPoint p : points)
            LMain.AddPoint(p);
        LMain.LineWidth = width;
        LMain.DiamFlags = diameter;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, isNormal, true, true));
        return CurrentKmd->nIndex;
    };
    const uint32_t line = add(otLine, {{Mm, 0}, {3 * Mm, 2 * Mm}}, 20, 0);
    const uint32_t circle = add(otCircle, {{-2 * Mm, Mm}}, 10, 100);
    // With origin set, scaling is about the origin, otherwise about the centre of the selection.
    // With widths set, line widths are scaled too. The remaining fields are the values expected
    // afterwards.
    struct Case {
        const char* what;
        std::vector<uint32_t> select;
        double factor;
        bool origin, widths;
        std::vector<TPoint> linePoints;
        TPoint circleCentre;
        int16_t lineWidth, circleDiameter;
    };
    // In the first case all distances from the origin double, and so does the circle's diameter,
    // 100 to 200, while the line width stays 20. In the second the line's centre is (2, 1) mm, so
    // its ends move halfway towards it, to (1.5, 0.5) and (2.5, 1.5), and its width drops from 20
    // to 10. The circle is not selected there and must not change.
    const Case cases[] = {
        {"200 % about the origin, widths kept", {line, circle}, 200, true, false,
         {{2 * Mm, 0}, {6 * Mm, 4 * Mm}}, {-4 * Mm, 2 * Mm}, 20, 200},
        {"50 % about the line's centre", {line}, 50, false, true,
         {{3 * Mm / 2, Mm / 2}, {5 * Mm / 2, 3 * Mm / 2}}, {-2 * Mm, Mm}, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same elements.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        for (TPoint p : std::vector<TPoint>{{Mm, 0}, {3 * Mm, 2 * Mm}})
            LMain.AddPoint(p);
        LMain.LineWidth = 20;
        // Writes LMain over the object at the same index, so the indexes in the cases stay valid
        // and no result is carried into the next case.
        ASSERT_TRUE(CurrentKmd->SaveObject(line, false, false));
        LMain.Init(symGraphicObject, otCircle, 0, 0);
        LMain.AddPoint({-2 * Mm, Mm});
        LMain.LineWidth = 10;
        LMain.DiamFlags = 100;
        ASSERT_TRUE(CurrentKmd->SaveObject(circle, false, false));
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        if (c.select.size() == 1)
            ObjectIteration::SelectSingleObject(c.select[0]);
        else
            ObjectIteration::SelectObjectsFromList(c.select);
        Check::GetSelectionExtent();
        Work::SetWorking();
        SymbolEditorFunctions::ScaleSelectedSymbolElements(c.factor, c.origin, c.widths);
        Work::ReleaseWorking();
        const TZelkObject l = Stored(line), o = Stored(circle);
        ASSERT_EQ(l.nItem, 2u);
        for (int i = 0; i < 2; ++i) {
            // CoordinateMask leaves only the position in a coordinate. The line's points may be
            // off by up to 256 units through rounding; the circle's centre has to be exact.
            EXPECT_NEAR(l.Poly[i].x & CoordinateMask, c.linePoints[size_t(i)].x, 256);
            EXPECT_NEAR(l.Poly[i].y & CoordinateMask, c.linePoints[size_t(i)].y, 256);
        }
        EXPECT_EQ(l.LineWidth, c.lineWidth);
        EXPECT_EQ(o.Poly[0].x & CoordinateMask, c.circleCentre.x);
        EXPECT_EQ(o.Poly[0].y & CoordinateMask, c.circleCentre.y);
        EXPECT_EQ(o.DiamFlags, c.circleDiameter);
    }
    // Centring the line that runs from 1 mm to 3 mm moves it by -2 mm.
    LMain.Init(symGraphicObject, otLine, 0, 0);
    LMain.AddPoint({Mm, Mm});
    LMain.AddPoint({3 * Mm, Mm});
    ASSERT_TRUE(CurrentKmd->SaveObject(line, false, false));
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    // The line lies at a height of 1 mm, so centring has to move it in both directions: its middle
    // goes from (2, 1) mm to the origin, with the ends at -1 and 1 mm.
    ObjectIteration::SelectSingleObject(line);
    Work::SetWorking();
    SymbolEditorFunctions::CenterSelectedSymbolElement();
    Work::ReleaseWorking();
    const TZelkObject centred = Stored(line);
    EXPECT_NEAR(centred.Poly[0].x & CoordinateMask, -Mm, 256);
    EXPECT_NEAR(centred.Poly[1].x & CoordinateMask, Mm, 256);
    EXPECT_NEAR(centred.Poly[0].y & CoordinateMask, 0, 256);
    // A factor that is no number, or none above 0, is refused and the edit reset.
    for (const char* text : {"abc", "0", "-50"}) {
        SymEditDlg().ScaleFactorE->setText(QString::fromLatin1(text));
        // The text "-50" does read as a number, so the sign needs a check of its own besides the
        // conversion.
        SymEditDlg().ScaleUpDownBtnClick();
        EXPECT_EQ(SymEditDlg().ScaleFactorE->text(), QStringLiteral("100")) << text;
    }
    // The line is still where centring left it, so none of the three texts has scaled it.
    EXPECT_EQ(Stored(line).Poly[1].x & CoordinateMask, centred.Poly[1].x & CoordinateMask);
}

}
