// The building and outline commands as the user runs them in a work window:
// Smooth with its dialog or with Shift, Change to polyline, the Generalize
// Buildings dialog's checks and settings, the modeless Rectify window and the
// counter-clockwise dialog's refusal, each run by its menu item and undone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/MenuState.h"
#include "document/GeneralizeBuildings.h"
#include "document/RectifyObjects.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/MapPoints.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/DirectAreaObjectsCcwDlg.h"
#include "tools/GeneralizeBuildingsDlg.h"
#include "tools/RectifyObjectsDlg.h"
#include "tools/SmoothObjectsDlg.h"

namespace {

using ZelkTest::Mm;

using ZelkTest::P;
// The x and y words carry flag bits beside the coordinate, as the curve test shows by setting
// Bez1Flag in x. Masking both lets stored points be compared by place alone.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// Commands are reached by name through the menu tables, modal dialogs are answered by a callback,
// and the modeless Rectify window is driven by clicking its buttons. The tolerance, the rectify
// lists, the installed dialogs and the answerer are global state, so TearDown puts them back
// before the next test.
class BuildingCommands : public ZelkTest::TWorkWindowFixture {
protected:
    // The fixture's SetUp comes first because CurrentKmd is used below. The tolerance is saved
    // before it is overwritten. The value 5 is what the dialog shows as 0.05 mm, and the vertex
    // counts expected in the tests depend on it.
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedTolerance = SmoothDouglasPeuckerTolerance;
        SmoothDouglasPeuckerTolerance = 5;
        RectifyObjectsDialog::Install();
        GeneralizeBuildingsDialog::Install();
        SmoothObjects::Install();
        DirectAreaObjectsCcwDialog::Install();
        GeneralizeBuildings::Hooks().OpenReport = nullptr;
        // The commands want a symbol set that is not empty.
        PBaseSym s = NewSymbolRecord(stAreaSym);
        s->SymNum = 401000;
        // BuildSymTable follows the Add, so that the table is built from a list that already holds
        // the new symbol.
        CurrentKmd->Symbols->SymList.Add(s);
        CurrentKmd->BuildSymTable();
        // The undo history starts empty, so MakeUndo in a test takes back the command just run and
        // not a step of this setup.
        Undo::ClearUndo();
    }
    // The answerer goes first, since it may hold references to locals of a test that has ended.
    // The fixture's own TearDown runs last, after the window is hidden and the lists that name
    // objects of this map are emptied.
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        RectifyObjectsDlg().hide();
        RectifyObjects::objectsToRectifyList.clear();
        RectifyObjects::rectifyReferenceObjectIndex = 0;
        RectifyObjectsDialog::Uninstall();
        GeneralizeBuildingsDialog::Uninstall();
        SmoothObjects::Uninstall();
        DirectAreaObjectsCcwDialog::Uninstall();
        SmoothDouglasPeuckerTolerance = SavedTolerance;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The lookup with at() throws for a name that is not registered, so a renamed or missing menu
    // item fails the test instead of quietly running nothing.
    static void Run(const char* item) { Commands::FeatureCommands().at(QString::fromLatin1(item))(); }
    static bool Enabled(const char* query) { return MenuState::FeatureQueries().at(QString::fromLatin1(query))(); }
    // Answers the next modal dialog: fill does its part, then OK is clicked;
    // a dialog that stays open after OK is cancelled.
    template <typename TDlg, typename F>
    static void AnswerWith(F fill, int* shown = nullptr)
    {
        // The pointer shown is copied, but the counter it points to belongs to the test and must
        // outlive the answerer. The cast below is unchecked, so TDlg has to be the very dialog the
        // command opens.
        Platform::SetModalAnswerer([fill, shown](QDialog& d) {
            if (shown)
                ++*shown;
            auto& dlg = static_cast<TDlg&>(d);
            // Rejected is set before fill and the click. When OK is refused by one of the dialog's
            // checks, nothing turns the result into Accepted, and the dialog is reported to the
            // command as cancelled.
            dlg.setResult(QDialog::Rejected);
            fill(dlg);
            dlg.OKBtn->click();
            return dlg.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    // The work mode is closed before the selection changes. SingleSelectedObject is set to 0 last,
    // so that no object counts as the single one even when the list holds just one, as in the
    // counter-clockwise test.
    void SelectSeveral(const std::vector<uint32_t>& list)
    {
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectObjectsFromList(list);
        SingleSelectedObject = 0;
    }
    std::vector<TPoint> PurePoints(uint32_t l)
    {
        const TZelkObject o = Stored(l);
        std::vector<TPoint> out;
        for (uint32_t i = 0; i < o.nItem; ++i)
            out.push_back(Pure(o.Poly[i]));
        return out;
    }
    int32_t SavedTolerance = 5;
};

// A nearly straight line: the middle vertices lie 0.02 mm off, within the
// default tolerance of 0.05 mm but beyond 0.01 mm.
std::vector<TPoint> Wobbly() { return {P(0, 0), P(10, 0.02), P(20, 0), P(30, 0.02), P(40, 0)}; }

TEST_F(BuildingCommands, ShiftSmoothsWithTheDefaultsAndLeavesTheSettings)
{
    const uint32_t l = AddObject(CurrentKmd, otLine, Wobbly());
    // The stored s1 means 0.01 mm, which would keep the 0.02 mm bends and all five vertices. Two
    // vertices after the run therefore show that the preference's 0.05 mm was used, and the string
    // must come out as it went in.
    CurrentKmd->SmoothPar = QStringLiteral("\ts1\ta1\tc45\td1");
    SelectOne(l);
    ASSERT_TRUE(Enabled("TSmoothObjectsDlg.IsFunctionEnabled"));
    int shown = 0;
    AnswerWith<TSmoothObjectsDlg>([](TSmoothObjectsDlg&) {}, &shown);
    // ShiftDown is global, so it is true just around the run. Left set, it would make later Smooth
    // commands skip their dialog as well.
    ShiftDown = true;
    Run("TopologySmoothMenuItem");
    ShiftDown = false;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Stored(l).nItem, 2u);
    EXPECT_EQ(CurrentKmd->SmoothPar, QStringLiteral("\ts1\ta1\tc45\td1"));
    Undo::MakeUndo();
    EXPECT_EQ(Stored(l).nItem, 5u);
}

TEST_F(BuildingCommands, TheSmoothDialogSmoothsAndStoresItsSettings)
{
    const uint32_t line = AddObject(CurrentKmd, otLine, Wobbly());
    const uint32_t area = AddObject(CurrentKmd, otArea, {P(0, 10), P(20, 10.02), P(40, 10), P(40, 20), P(0, 20), P(0, 10)});
    const uint32_t point = AddObject(CurrentKmd, otPoint, {P(5, 5)});
    SelectSeveral({line, area, point});
    struct Case {
        const char* what;
        QString stored;
        QString tolerance;   // what the dialog shows
        QString typed;       // what the user types; empty keeps it
        QString after;
        uint32_t lineVertices;
    };
    // Keys already in the string keep their place, and missing ones are added behind them with
    // their defaults. In the last row s0, c40 becomes s3, c40, a0, d0: s takes the typed 0.03 mm,
    // c stays 40, and a and d are appended.
    const std::vector<Case> cases = {
        // 0.01 mm keeps the 0.02 mm bends.
        {"a stored tolerance", QStringLiteral("\ts1"), QStringLiteral("0.01"), QString(),
         QStringLiteral("\ts1\ta0\tc30\td0"), 5},
        // No value and 0 both mean the preference's 0.05 mm.
        {"none stored", QString(), QStringLiteral("0.05"), QString(), QStringLiteral("\ts5\ta0\tc30\td0"), 2},
        {"0 stored", QStringLiteral("\ts0\tc40"), QStringLiteral("0.05"), QStringLiteral("0.03"),
         QStringLiteral("\ts3\tc40\ta0\td0"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentKmd->SmoothPar = c.stored;
        QString shownTolerance;
        // The text is read before anything is typed, so shownTolerance holds what the dialog
        // itself made of SmoothPar.
        AnswerWith<TSmoothObjectsDlg>([&](TSmoothObjectsDlg& d) {
            shownTolerance = d.SmoothToleranceE->text();
            if (!c.typed.isEmpty())
                d.SmoothToleranceE->setText(c.typed);
        });
        Run("TopologySmoothMenuItem");
        EXPECT_EQ(shownTolerance, c.tolerance);
        EXPECT_EQ(CurrentKmd->SmoothPar, c.after);
        EXPECT_EQ(Stored(line).nItem, c.lineVertices);
        // The point is selected along with the line and the area and must pass through the command
        // with its one vertex.
        EXPECT_EQ(Stored(point).nItem, 1u);
        Undo::MakeUndo();
        EXPECT_EQ(Stored(line).nItem, 5u);
        EXPECT_EQ(Stored(area).nItem, 6u);
        // The three objects are selected again so that the next row, and the refused value after
        // the loop, start from the same selection.
        SelectSeveral({line, area, point});
    }
    // Out of range: the dialog stays open and nothing changes.
    AnswerWith<TSmoothObjectsDlg>([](TSmoothObjectsDlg& d) { d.SmoothToleranceE->setText(QStringLiteral("500")); });
    // The queued OK closes the message box that the value 500 raises. AnswerWith then finds the
    // dialog not accepted and cancels it.
    ZelkTest::QueueAnswers({Platform::IDOK});
    Run("TopologySmoothMenuItem");
    EXPECT_EQ(Stored(line).nItem, 5u);
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
}

TEST_F(BuildingCommands, ChangeToPolylineFlattensCurvesThenSmooths)
{
    std::vector<TPoint> curve = {P(0, 0), P(10, 10), P(30, 10), P(40, 0)};
    // The two inner points become the control points of one cubic segment from (0, 0) to (40, 0).
    // The flags are set in x, next to the coordinate.
    curve[1].x |= Bez1Flag;
    curve[2].x |= Bez2Flag;
    const uint32_t curved = AddObject(CurrentKmd, otLine, curve);
    const uint32_t straight = AddObject(CurrentKmd, otLine, Wobbly());
    SelectSeveral({curved, straight});
    ASSERT_TRUE(Enabled("BezierToPolyline.IsFunctionEnabled"));
    Run("ObjectChangeToPolyline");
    const TZelkObject c = Stored(curved);
    // The curve itself is stored with four points, so more than four means that chords have taken
    // its place. The end point must not move while this happens.
    EXPECT_GT(c.nItem, 4u);
    EXPECT_FALSE(c.IsBezier());
    EXPECT_EQ(Pure(c.Poly[c.nItem - 1]), P(40, 0));
    // Without curves the default smoothing still runs.
    EXPECT_EQ(Stored(straight).nItem, 2u);
    Undo::MakeUndo();
    EXPECT_TRUE(Stored(curved).IsBezier());
    EXPECT_EQ(Stored(straight).nItem, 5u);
}

TEST_F(BuildingCommands, TheGeneralizeDialogChecksRunsAndStores)
{
    // An L shape of six corners, stored with the first one repeated, gives seven vertices. A
    // rectangle has four corners and the closing one, hence the five expected after the run.
    const uint32_t l = AddObject(CurrentKmd, otArea,
                                 {P(0, 0), P(30, 0), P(30, 10), P(10, 10), P(10, 25), P(0, 25), P(0, 0)});
    SelectOne(l);
    ASSERT_TRUE(Enabled("TGeneralizeBuildingsDlg.IsFunctionEnabled"));
    // An area factor beyond 500 % keeps the dialog open.
    AnswerWith<TGeneralizeBuildingsDlg>([](TGeneralizeBuildingsDlg& d) {
        d.GenTypeRectangleRb->setChecked(true);
        d.AreaFactorE->setText(QStringLiteral("900"));
    });
    // The OK is for the message box about the factor. The command then ends as cancelled, so both
    // the outline and the empty GeneralizePar must stay as they are.
    ZelkTest::QueueAnswers({Platform::IDOK});
    Run("TopologyGeneralizeBuildingsMenuItem");
    EXPECT_EQ(Stored(l).nItem, 7u);
    EXPECT_TRUE(CurrentKmd->GeneralizePar.isEmpty());
    AnswerWith<TGeneralizeBuildingsDlg>([](TGeneralizeBuildingsDlg& d) {
        d.GenTypeRectangleRb->setChecked(true);
        d.ReplaceEachWithRectangleRb->setChecked(true);
        d.AreaFactorE->setText(QStringLiteral("50"));
        // The controls are brought up to date by a direct call before they are checked. When each
        // building becomes one rectangle, the number of rectangles and the angle difference cannot
        // be set.
        d.UpdateControls();
        EXPECT_FALSE(d.NumRectanglesE->isEnabled());
        EXPECT_FALSE(d.GeneralizeAngleDiffCb->isEnabled());
    });
    Run("GeneralizeBuildingsBtn");
    EXPECT_EQ(Stored(l).nItem, 5u);
    EXPECT_EQ(GeneralizeBuildings::LoadDataFromParameterStrings(*CurrentKmd).AreaFactor, 50);
    EXPECT_EQ(GeneralizeBuildings::LoadDataFromParameterStrings(*CurrentKmd).GenType, 1);
    // Shown again: the stored choices come back.
    bool rectangle = false;
    QString factor;
    // This answerer just reads the dialog and rejects it. Nothing new is run, so the MakeUndo
    // below still takes back the generalizing before it.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TGeneralizeBuildingsDlg&>(d);
        rectangle = dlg.GenTypeRectangleRb->isChecked();
        factor = dlg.AreaFactorE->text();
        return int(QDialog::Rejected);
    });
    Run("TopologyGeneralizeBuildingsMenuItem");
    EXPECT_TRUE(rectangle);
    EXPECT_EQ(factor, QStringLiteral("50"));
    Undo::MakeUndo();
    EXPECT_EQ(Stored(l).nItem, 7u);
}

TEST_F(BuildingCommands, TheRectifyWindowCollectsObjectsAndRunsOnce)
{
    // Both outlines are slightly off square: the upright sides of a lean by 1 mm over 20 mm, and
    // the fourth corner of b lies 0.5 mm too high.
    const uint32_t a = AddObject(CurrentKmd, otArea, {P(0, 0), P(40, 0), P(41, 20), P(1, 20), P(0, 0)});
    const uint32_t b = AddObject(CurrentKmd, otArea, {P(50, 0), P(75, 0), P(75, 20), P(51, 20.5), P(50, 0)});
    const uint32_t reference = AddObject(CurrentKmd, otLine, {P(0, -10), P(10, -5)});
    ASSERT_TRUE(Enabled("TRectifyObjectsDlg.IsFunctionEnabled"));
    // The window is modeless, so the command returns while it is open. The test then clicks its
    // buttons directly and needs no answerer.
    Run("TopologyRectifyObjectsMenuItem");
    TRectifyObjectsDlg& dlg = RectifyObjectsDlg();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_FALSE(dlg.RectifyBtn->isEnabled());
    SelectSeveral({a, b});
    dlg.AddSelectedObjectsBtn->click();
    EXPECT_EQ(SelectedObjectCount, 0u);
    EXPECT_TRUE(dlg.NumberOfSelectedObjectsL->text().startsWith(QStringLiteral("2")));
    EXPECT_TRUE(dlg.RectifyBtn->isEnabled());
    // With orientation it waits for a reference line.
    dlg.OrientateOnReferenceCb->click();
    EXPECT_FALSE(dlg.RectifyBtn->isEnabled());
    // Adding the two areas emptied the selection, so there is nothing yet that could be chosen as
    // the reference.
    EXPECT_FALSE(dlg.ChooseSelectedObjectAsReferenceBtn->isEnabled());
    SelectOne(reference);
    // The selection was changed from outside the window, so its controls are refreshed by hand
    // before the button is checked.
    dlg.UpdateControls();
    ASSERT_TRUE(dlg.ChooseSelectedObjectAsReferenceBtn->isEnabled());
    dlg.ChooseSelectedObjectAsReferenceBtn->click();
    EXPECT_EQ(RectifyObjects::rectifyReferenceObjectIndex, reference);
    EXPECT_TRUE(dlg.RectifyBtn->isEnabled());
    // Unticked, the placing goes too.
    dlg.PlaceWithDistanceCb->click();
    dlg.OrientateOnReferenceCb->click();
    EXPECT_FALSE(dlg.PlaceWithDistanceCb->isChecked());
    EXPECT_FALSE(dlg.PlaceWithDistanceCb->isEnabled());
    const std::vector<TPoint> before = PurePoints(a);
    dlg.RectifyBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(SelectedObjectCount, 0u);
    const std::vector<TPoint> p = PurePoints(a);
    // In the rectified a, the first side is level and the second upright. For b, the third and
    // fourth corners, 20 and 20.5 mm high before, must now share one y.
    EXPECT_EQ(p[0].y, p[1].y);
    EXPECT_EQ(p[1].x, p[2].x);
    EXPECT_EQ(PurePoints(b)[2].y, PurePoints(b)[3].y);
    Undo::MakeUndo();
    EXPECT_EQ(PurePoints(a), before);
    // Shown again, it starts empty.
    Run("TopologyRectifyObjectsMenuItem");
    EXPECT_TRUE(RectifyObjects::objectsToRectifyList.empty());
    EXPECT_FALSE(dlg.OrientateOnReferenceCb->isChecked());
    dlg.CancelBtn->click();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(BuildingCommands, TheCounterClockwiseDialogRefusesInPlainWords)
{
    const QString savedText = s_NoAreaObjectIsSelected;
    s_NoAreaObjectIsSelected = QStringLiteral("No area object is selected.");
    // The guard puts the global text back even when an ASSERT leaves the test early. It holds its
    // own copy of the old text.
    const auto restore = qScopeGuard([savedText] { s_NoAreaObjectIsSelected = savedText; });
    const uint32_t line = AddObject(CurrentKmd, otLine, {P(0, 0), P(10, 0)});
    // The ring runs up first and then to the right, which is clockwise: its cross products sum to
    // -200, an area of -100 mm². Turned round, its second point is (10, 0) instead of (0, 10).
    const uint32_t area = AddObject(CurrentKmd, otArea, {P(0, 0), P(0, 10), P(10, 10), P(10, 0), P(0, 0)});
    SelectSeveral({line});
    ASSERT_TRUE(Enabled("TDirectAreaObjectsCcwDlg.IsFunctionEnabled"));
    int shown = 0;
    AnswerWith<TDirectAreaObjectsCcwDlg>([](TDirectAreaObjectsCcwDlg& d) { d.AllSelectedAreaObjectsRb->setChecked(true); },
                                         &shown);
    ZelkTest::QueueAnswers({Platform::IDOK});
    Run("TopologyDirectAreaObjectsCcwMenuItem");
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("No area object is selected."));
    // The mask leaves the icon bits of the style, so the check does not depend on which buttons
    // the box has.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Style & 0xF0, Platform::MB_ICONERROR);
    EXPECT_EQ(PurePoints(area)[1], P(0, 10));
    // The first item, preselected at every showing, takes every area.
    AnswerWith<TDirectAreaObjectsCcwDlg>([](TDirectAreaObjectsCcwDlg& d) {
        EXPECT_TRUE(d.AllAreaObjectsRb->isChecked());
    });
    Run("TopologyDirectAreaObjectsCcwMenuItem");
    EXPECT_EQ(PurePoints(area)[1], P(10, 0));
    EXPECT_EQ(SelectedObjectCount, 0u);
    Undo::MakeUndo();
    EXPECT_EQ(PurePoints(area)[1], P(0, 10));
}

}
