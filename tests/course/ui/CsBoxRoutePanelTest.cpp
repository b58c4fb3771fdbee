// The route panel of the course box, offscreen, with a route analysis that
// records what the panel asks of it.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "shell/RightBox.h"
#include "course/CsBox.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "course/ui/CsOptions.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"

using namespace CsTest;

namespace {

// Hooks answer for the route analysis: each one adds a word to Calls, so a test can tell what a
// button asked for without a route being computed. Unlike the object panel's fixture, SetUp leaves
// the box unfilled, so that a test can add courses and routes before it calls Open.
class CsRoutePanel : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsBox::ResetState();
        SavedPpi = RightBox::PpiOverride;
        RightBox::PpiOverride = 96;
        // Route draws its objects with these two symbols, 801000 for lines and 802000 for texts.
        AddSymbol(stLineSym, 801000);
        AddSymbol(stTextSym, 802000);
        auto& h = CsAnalyzeRoute::Hooks();
        h.CsAnalyzerRouteInit = [this](int32_t state) { Calls << QStringLiteral("init %1").arg(state); };
        h.AnalyzeRouteResetCurrentLeg = [this] { Calls << QStringLiteral("reset leg"); };
        h.AnalyzeSelectedCourseShortestRouteCommand = [this] { Calls << QStringLiteral("course"); };
        h.AnalyzeAllLegsRouteCommand = [this] { Calls << QStringLiteral("all"); };
        // The map's own graph file, which the panel loads and its reset deletes.
        GraphFile = Cs->RouteAnalyzer->OwnGraphFileName();
        // An empty file is enough, because the ReadGraphFile hook below does not look into it.
        // What counts is that it exists, so that tests can see it deleted.
        QFile graph(GraphFile);
        ASSERT_TRUE(graph.open(QIODevice::WriteOnly));
        graph.close();
        Cs->RouteAnalyzer->ParameterString = GraphFile;
        // LoadedPerimeter is read when the hook runs, not when it is set, so a test can still
        // change it before Open. The default 0 means a graph without a perimeter of its own.
        h.ReadGraphFile = [this](TRouteAnalyzer& a, const QString&) {
            Calls << QStringLiteral("load");
            a.perimeter.nItem = LoadedPerimeter;
            return true;
        };
        h.SettingsCommand = [this] {
            Calls << QStringLiteral("settings");
            return true;
        };
        Dlg = std::make_unique<TCsBoxDlg>();
        Dlg->resize(500, 700);
        Dlg->show();
        P = Dlg->RoutePanelUi.get();
    }
    void TearDown() override
    {
        // The dialog goes before the hooks are emptied. The hooks hold this, so they must not
        // outlast the fixture.
        Dlg.reset();
        // A test's own answerer is dropped and the recording ones are put back, so that no later
        // test has its dialogs answered by it.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsAnalyzeRoute::Hooks() = CsAnalyzeRoute::THooks{};
        RightBox::PpiOverride = SavedPpi;
        CsBox::ResetState();
        CsEvent::TearDown();
    }
    // Appends a route object with the given string and returns its index. A line gets two points,
    // another type gets one point and the text 200 m. Objects with the same string share one row
    // in the panel's list.
    uint32_t Route(const char* s, uint8_t otp = otLine)
    {
        LMain.Init(otp == otLine ? 801000 : 802000, otp, 0, 0);
        LMain.AddPoint(Xy(20, 0));
        if (otp == otLine)
            LMain.AddPoint(Xy(40, 0));
        else
            LMain.Text = QStringLiteral("200 m");
        LMain.ObjectString = S(s);
        LMain.ObjectStringType = ostCsRoute;
        // EXPECT and not ASSERT, since a fatal gtest check returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    void Open()
    {
        // Field R holds the panel's state: 2 is unfolded, 1 is folded to the narrow strip. It has
        // to be set before SetupCsBox, so that the box opens with the list showing.
        SetIntField(Kmd->DisplayPar, u'R', 2);
        Dlg->SetupCsBox();
        // As high as the object list, which the box's layout sizes.
        Dlg->CsObjectBoxB->resize(45, 700);
        // The resize above is made by hand, so the panel is laid out again to take the new height.
        P->Place();
    }
    // Reads the cell's stored value, "1" or "0" in the tick column. item() gives null for a cell
    // that does not exist, so tests check the row count first.
    QString Cell(int row, int column) const { return P->RouteListB->item(row, column)->data(Qt::UserRole).toString(); }
    bool Enabled(QAbstractButton* b) const { return b->isEnabled(); }

    std::unique_ptr<TCsBoxDlg> Dlg;
    TCsBoxRoutePanel* P = nullptr;
    QStringList Calls;
    uint32_t LoadedPerimeter = 0;
    QString GraphFile;
    int SavedPpi = 0;
};

TEST_F(CsRoutePanel, WithoutRoutesOnlyTheUnfixedHeaderShows)
{
    Open();
    ASSERT_EQ(P->RouteListB->rowCount(), 1);
    // The header counts as a fixed row just when routes follow it: 0 here, 1 in the test with two
    // routes.
    EXPECT_EQ(P->RouteListB->property("FixedRows").toInt(), 0);
    EXPECT_EQ(Cell(0, 0), s_VisibleShort);
    EXPECT_EQ(Cell(0, 1), s_Route);
    Dlg->CourseSelBChange(3);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(P->AddRouteViaPointsBtn),
                               static_cast<QAbstractButton*>(P->ShowCurrentCourseRoutesBtn),
                               static_cast<QAbstractButton*>(P->ShowAllRoutesBtn),
                               static_cast<QAbstractButton*>(P->HideAllRoutesBtn),
                               static_cast<QAbstractButton*>(P->DeleteAllRoutesBtn)})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Drawing a leg needs no route, so it stays possible. The reset stays off although the graph
    // file exists, so the file alone does not enable it.
    EXPECT_TRUE(P->DrawLegAndAnalyzeRouteBtn->isEnabled());
    EXPECT_FALSE(P->ResetRoutingGraphBtn->isEnabled());
}

TEST_F(CsRoutePanel, DefineOnMapBlocksTheAnalysisUntilThePerimeterHasThreePoints)
{
    Course("A|sS1|c31|c32|fF1");
    Dlg->UpdateCourses();
    Open();
    Dlg->CourseSelBChange(3);
    EXPECT_TRUE(Calls.contains(QStringLiteral("load")));
    // The hook loaded a perimeter of 0 points, which the panel takes as the entire map.
    EXPECT_TRUE(P->IsPerimeterEntireMap());
    P->PerimeterRg->Buttons->button(1)->click();
    EXPECT_TRUE(Calls.contains(QStringLiteral("init 1")));
    EXPECT_FALSE(P->IsPerimeterEntireMap());
    EXPECT_TRUE(P->DefinePerimeterOnMapBtn->isEnabled());
    for (TCsRadioGroup* g : {P->PerimeterRg})
        EXPECT_EQ(g->Buttons->button(1)->text(), s_DefineOnMap);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(P->DrawLegAndAnalyzeRouteBtn),
                               static_cast<QAbstractButton*>(P->CalculateRouteCurrentCourseBtn),
                               static_cast<QAbstractButton*>(P->CalculateRouteAllCoursesBtn)})
        EXPECT_FALSE(b->isEnabled());
    // Two points enclose no area, so the buttons stay off; three is the smallest number that
    // enables them. The count is set directly, so UpdateControls has to be called for the panel to
    // notice.
    Cs->RouteAnalyzer->perimeter.nItem = 2;
    Dlg->UpdateControls();
    EXPECT_FALSE(P->DrawLegAndAnalyzeRouteBtn->isEnabled());
    Cs->RouteAnalyzer->perimeter.nItem = 3;
    Dlg->UpdateControls();
    EXPECT_EQ(P->PerimeterRg->Buttons->button(1)->text(), s_Defined);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(P->DrawLegAndAnalyzeRouteBtn),
                               static_cast<QAbstractButton*>(P->CalculateRouteCurrentCourseBtn),
                               static_cast<QAbstractButton*>(P->CalculateRouteAllCoursesBtn)})
        EXPECT_TRUE(b->isEnabled());
    P->CalculateRouteCurrentCourseBtn->click();
    P->CalculateRouteAllCoursesBtn->click();
    EXPECT_TRUE(Calls.contains(QStringLiteral("course")));
    EXPECT_TRUE(Calls.contains(QStringLiteral("all")));
}

TEST_F(CsRoutePanel, OpeningTakesTheLoadedPerimeterAndTheGraphResets)
{
    // Set before Open, where the load reads it. With 4 points the panel starts on the defined
    // perimeter and not on the entire map.
    LoadedPerimeter = 4;
    Open();
    EXPECT_FALSE(P->IsPerimeterEntireMap());
    Cs->RouteAnalyzer->RasterFile = QStringLiteral("imp.tiff");
    // With a raster file and a graph of 3 entries there is something to reset, and the perimeter
    // is locked until that is done.
    Cs->RouteAnalyzer->graph.resize(3);
    Dlg->UpdateControls();
    EXPECT_TRUE(P->ResetRoutingGraphBtn->isEnabled());
    EXPECT_FALSE(P->PerimeterRg->isEnabled());
    P->ResetRoutingGraphBtn->click();
    EXPECT_FALSE(QFileInfo::exists(GraphFile));
    EXPECT_TRUE(Cs->IsRouteAnalyzerReset());
    EXPECT_FALSE(P->ResetRoutingGraphBtn->isEnabled());
    // Calls is emptied so that the whole list can be compared: accepting the settings asks for
    // nothing else. The file is made again because the reset has just deleted it, and accepted
    // settings must delete it too.
    Calls.clear();
    QFile again(GraphFile);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.close();
    P->AnalyzeRouteSettingsBtn->click();
    EXPECT_EQ(Calls, (QStringList{QStringLiteral("settings")}));
    EXPECT_FALSE(QFileInfo::exists(GraphFile));
}

TEST_F(CsRoutePanel, ATickShowsOrHidesEveryObjectOfItsRoute)
{
    // The line and the text carry the same string and so form one route. Three objects give two
    // routes, and with the header three rows.
    const uint32_t line = Route("3|nA|f31|t32|s1");
    const uint32_t text = Route("3|nA|f31|t32|s1", otUnformattedText);
    const uint32_t other = Route("4|nB|f32|t33|s1");
    Open();
    ASSERT_EQ(P->RouteListB->rowCount(), 3);
    EXPECT_EQ(P->RouteListB->property("FixedRows").toInt(), 1);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("A"));
    // Column 1 holds the name, and a click there leaves the tick alone. The click in column 0
    // below switches it, for both objects of route A but not for route B.
    P->RouteListBMouseUp(1, 1);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(Status(line), isNormal);
    P->RouteListBMouseUp(1, 0);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0"));
    EXPECT_EQ(Status(line), isHidden);
    EXPECT_EQ(Status(text), isHidden);
    EXPECT_EQ(Status(other), isNormal);
    EXPECT_EQ(P->ActEditCol, -1);
    P->RouteListBMouseUp(1, 0);
    EXPECT_EQ(Status(line), isNormal);
    EXPECT_EQ(Status(text), isNormal);

    // A shown route's tick is drawn in its cell, a hidden one's is not.
    P->RouteListB->clearSelection();
    auto tickPixels = [this] {
        const QRect cell = P->RouteListB->visualItemRect(P->RouteListB->item(2, 0));
        // visualItemRect is given in viewport coordinates, so the viewport is grabbed and not the
        // whole table.
        const QImage image = P->RouteListB->viewport()->grab().toImage();

        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts clearly green pixels: (0, 128, 0) counts, while white fails on red and
                // blue and black fails on green.
                n += c.green() > 90 && c.red() < 80 && c.blue() < 80 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(tickPixels(), 0);
    P->RouteListBMouseUp(2, 0);
    P->RouteListB->clearSelection();
    EXPECT_EQ(tickPixels(), 0);
}

TEST_F(CsRoutePanel, DoubleClickRenameAndDelete)
{
    Route("3|nA|f31|t32|s1");
    const uint32_t b = Route("4|nB|f32|t33|s1");
    Open();
    // The double click carries no row of its own and acts on the one clicked last. Row 2 is route
    // B with f32, so the current leg starts at 32.
    P->RouteListBMouseUp(2, 1);
    P->RouteListBDblClick();
    EXPECT_EQ(Cs->RouteAnalyzer->currentLeg.fromCode, QStringLiteral("32"));

    // The answerer is set before the command, because the rename dialog is modal and the command
    // does not return until it is answered. The spaces around the new name must be gone both in
    // the cell and in field n of the object.
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& box = static_cast<QInputDialog&>(d);
        EXPECT_EQ(box.textValue(), QStringLiteral("B"));
        box.setTextValue(QStringLiteral("  Long way "));
        return int(QDialog::Accepted);
    });
    P->RouteListBRightMouseDown(2);
    P->CsRouteRenamePopClick();
    EXPECT_EQ(Cell(2, 1), QStringLiteral("Long way"));
    EXPECT_EQ(GetStrField(Kmd->GetObjectString(b), u'n'), QStringLiteral("Long way"));

    // A right click chooses the row for the menu commands. Deleting row 1 moves the renamed route
    // up from row 2, so it is looked for in row 1 afterwards.
    P->RouteListBRightMouseDown(1);
    P->CsRouteDeletePopClick();
    ASSERT_EQ(P->RouteListB->rowCount(), 2);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Long way"));
    EXPECT_TRUE(Calls.contains(QStringLiteral("reset leg")));
    P->RouteButtonClick(3);
    EXPECT_EQ(P->RouteListB->rowCount(), 1);
    EXPECT_FALSE(IsLive(b));
}

TEST_F(CsRoutePanel, TheStateGoesIntoTheDisplayParameters)
{
    Open();
    EXPECT_FALSE(P->RoutePanelResizeBtn->isHidden());
    EXPECT_TRUE(P->RoutePanelResizeBtn->isChecked());
    EXPECT_EQ(P->RoutePanel->width(), Dlg->DpiAwarePx232);
    P->RoutePanelResizeBtn->click();
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, u'R', 0), 1);
    // Folded, the box is 284 wide: the 268 it has without the panel, as checked at the end, and 16
    // for the strip.
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, u'v', 0), 284);
    EXPECT_EQ(P->RoutePanel->width(), Dlg->DpiAwarePx16);
    EXPECT_TRUE(P->RouteListB->isHidden());
    P->RoutePanelResizeBtn->click();
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, u'R', 0), 2);
    EXPECT_FALSE(P->RouteListB->isHidden());

    // Outside a course-setting project the toggle is not offered.
    SetIntField(Kmd->DisplayPar, u'v', 300);
    Cs->IsCourseSetting = false;
    P->InitRoutePanelState();
    // The flag is put back at once, since the checks below look at what InitRoutePanelState has
    // already done.
    Cs->IsCourseSetting = true;
    EXPECT_TRUE(P->RoutePanelResizeBtn->isHidden());
    EXPECT_TRUE(P->RoutePanel->isHidden());
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, u'v', 0), 268);
}

}
