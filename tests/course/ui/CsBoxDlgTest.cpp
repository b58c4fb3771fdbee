// The course-setting box, worked through its handlers and events offscreen,
// its questions answered by the recording answerer; grabs of its scheme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>

#include "shell/RightBox.h"
#include "course/CsBox.h"
#include "course/CsBoxScheme.h"
#include "course/CsEventFixture.h"
#include "course/Preview.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "course/ui/CsInsertVariation.h"
#include "forms/PaintSafety.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Runs the course-setting box on a small event project whose courses are written as strings like
// "A|sS1|c31|fF1". Tests call the box's handlers or send it Qt events, then check the course
// string, the shared CsBox state, the widgets or the pixels of the scheme. Painting takes part in
// the control flow: the insert position after a selection is settled by the scheme's paint, and
// the length label and error box follow through the event loop. Hence many tests go through
// Select, then Grab, then processEvents. Density, work mode and CsBox state are shared beyond the
// dialog, so the fixture restores them.
class CsBoxDialog : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsBox::ResetState();
        SavedPpi = RightBox::PpiOverride;
        SavedWorkMode = WorkMode;
        // The density is fixed before the dialog is built, so that the pixel sizes expected by the
        // tests do not depend on the screen.
        RightBox::PpiOverride = 96;
        Dlg = std::make_unique<TCsBoxDlg>();
        Dlg->resize(268, 700);
        // The font is pinned before the box is set up.
        PinFont();
        Dlg->SetupCsBox();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the project and the shared state it works on still
        // exist.
        Dlg.reset();
        UpdateCsPreviewHook = nullptr;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        RightBox::PpiOverride = SavedPpi;
        WorkMode = SavedWorkMode;
        CsBox::ResetState();
        CsEvent::TearDown();
    }
    // The scheme's font is the same on every machine.
    void PinFont()
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        // The pixel size follows the density, 10 at 96 ppi and 15 at 144, so a test that changes
        // PpiOverride has to call this again.
        f.setPixelSize(CsBox::MulDiv(10, RightBox::PpiOverride, 96));
        f.setHintingPreference(QFont::PreferNoHinting);
        Dlg->CoursePaintB->setFont(f);
    }
    // Takes a course index from 0. The drop-down has three pseudo entries in front of the courses,
    // so course 0 is entry 3. UpdateCourses comes first, as the course may have been added after
    // the list was last filled.
    void Select(int index)
    {
        Dlg->UpdateCourses();
        Dlg->CourseSelBChange(index + 3);
    }
    // More than a picture: the grab paints the scheme, and that paint turns the pending click of a
    // course change into CsBox::InsertPos. Tests that need the position call it even if they
    // ignore the image. The fixed size keeps pixel positions comparable.
    QImage Grab()
    {
        Dlg->CoursePaintB->resize(200, 300);
        return Dlg->CoursePaintB->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Counts the pixels of the area that satisfy the predicate. The area is clipped to the image,
    // and QRect's bottom and right are inclusive, hence the <= in both loops; an area wholly
    // outside gives 0.
    static int Count(const QImage& image, const QRect& area, const std::function<bool(QColor)>& is)
    {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
                n += is(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }

    std::unique_ptr<TCsBoxDlg> Dlg;
    // The values found at SetUp, put back in TearDown because both variables are shared by the
    // whole test program.
    int SavedPpi = 0;
    int32_t SavedWorkMode = 0;
};

// The three colour tests leave room for smoothed edges and exclude one another: Reddish wants blue
// below 100, Fuchsia above 150, and Blue wants red below 60. The grey of the selection band passes
// none of them.
bool Blue(QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }
bool Reddish(QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }
bool Fuchsia(QColor c) { return c.red() > 150 && c.blue() > 150 && c.green() < 100; }

// A new project with no course object chosen: the object panel lays out at
// once (no two shown editors over each other), the lock buttons draw their
// padlocks themselves, and the length label holds its whole text.
TEST_F(CsBoxDialog, ANewProjectsPanelLaysOutAtOnce)
{
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    Dlg->LoadDataFromParameterStrings();
    QApplication::processEvents();
    std::vector<QWidget*> shown;
    // Direct children are enough, as an editor's inner widgets naturally lie over it. The two
    // groups are left out of the second loop for the same reason: they enclose widgets already
    // collected.
    for (QWidget* w : Dlg->ObjectGrp->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(Dlg.get()))
            shown.push_back(w);
    for (QWidget* w : Dlg->RightPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != Dlg->ObjectGrp && w != Dlg->CourseGrp && w->isVisibleTo(Dlg.get()))
            shown.push_back(w);
    // The widgets have different parents, so their rectangles are brought to the coordinates of
    // RightPanel before they are compared.
    auto onPanel = [&](QWidget* w) { return QRect(w->mapTo(Dlg->RightPanel, QPoint(0, 0)), w->size()); };
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(onPanel(shown[i]).intersects(onPanel(shown[j])))
                << shown[i]->metaObject()->className() << " " << shown[j]->metaObject()->className();
    for (QToolButton* lock : {Dlg->ObjectsLockBtn, Dlg->CoursesLockBtn}) {
        EXPECT_TRUE(lock->text().isEmpty());
        EXPECT_FALSE(lock->icon().isNull());
    }
    // A wider dock: the groups and the classes field follow at once.
    Dlg->resize(400, 700);
    QApplication::processEvents();
    EXPECT_EQ(Dlg->ObjectGrp->width(), Dlg->RightPanel->width() - 12);
    EXPECT_EQ(Dlg->CourseGrp->width(), Dlg->ObjectGrp->width());
    EXPECT_GT(Dlg->RightPanel->width(), 300);
    // A long text is set by hand, since without a course the label would have nothing to measure;
    // it has to fit its own width and end before the climb label.
    Dlg->LengthL->setText(s_Length + QStringLiteral(": 12.340 km"));
    EXPECT_LE(Dlg->LengthL->sizeHint().width(), Dlg->LengthL->width());
    EXPECT_LE(Dlg->LengthL->geometry().right(), Dlg->ClimbL->geometry().left());
}

// The route analyzer opens from a click anywhere on its collapsed strip, and
// each of its buttons shows its whole text.
TEST_F(CsBoxDialog, TheRouteAnalyzerOpensFromItsStripAndShowsWholeButtons)
{
    const bool savedOpen = MapIsOpen;
    MapIsOpen = true;
    SetIntField(Kmd->DisplayPar, u'R', 1);
    Dlg->resize(600, 700);
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    TCsBoxRoutePanel& route = *Dlg->RoutePanelUi;
    route.InitRoutePanelState();
    if (!TCsBoxRoutePanel::IsOffered()) {
        // GTEST_SKIP returns from the test, so the global flag has to be restored before it.
        MapIsOpen = savedOpen;
        GTEST_SKIP() << "the fixture's project offers no route analyzer";
    }
    QApplication::processEvents();
    // The strip has to start collapsed, or the click below would prove nothing.
    ASSERT_FALSE(route.RoutePanelResizeBtn->isChecked());
    ASSERT_TRUE(route.RouteAnalyzerL->isVisible());
    QTest::mouseClick(route.RouteAnalyzerL, Qt::LeftButton, {}, route.RouteAnalyzerL->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(route.RoutePanelResizeBtn->isChecked());
    for (QPushButton* b : {route.CalculateRouteCurrentCourseBtn, route.CalculateRouteAllCoursesBtn,
                           route.ResetRoutingGraphBtn, route.ShowCurrentCourseRoutesBtn, route.ShowAllRoutesBtn,
                           route.HideAllRoutesBtn, route.DeleteAllRoutesBtn}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisibleTo(Dlg.get()));
        // The text's width plus 8 pixels of margin has to fit, measured in the button's own font.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
    }
    MapIsOpen = savedOpen;
}

TEST_F(CsBoxDialog, TheDropDownListsPseudoEntriesAndCourses)
{
    Course("A|sS1|c31|fF1");
    Course("B|sS1|c32|fF1");
    // Each class is stored as a parameter string of type 3 and listed under the number it gets
    // there. Its c field names the course: H21 and D21 belong to A, H35 to B.
    for (const char* c : {"H21|cA", "D21|cA", "H35|cB"})
        Cs->ClassList.AddNum(S(c), Kmd->AppendParString(S(c), 3, 0));
    struct Case {
        bool automatic;
        const char* first;
    };
    // The option field a decides the course text: off, the classes follow the name as "A:
    // H21-D21"; on, the name stands alone.
    for (const Case c : {Case{false, "A: H21-D21"}, Case{true, "A"}}) {
        SCOPED_TRACE(c.first);
        SetBoolField(Cs->OptionsPs, u'a', c.automatic);
        Dlg->SetupCourses();
        // Three pseudo entries and two courses. The item data is the course index, entry number
        // minus 3: entry 1 holds -2 and entry 4 holds 1. Entry 2, all controls, is index -1.
        ASSERT_EQ(Dlg->CourseSelB->count(), 5);
        EXPECT_EQ(Dlg->CourseSelB->itemText(0), QLatin1Char('<') + s_AllCourses + QLatin1Char('>'));
        EXPECT_EQ(Dlg->CourseSelB->itemText(1), QLatin1Char('<') + s_Runners + QLatin1Char('>'));
        EXPECT_EQ(Dlg->CourseSelB->itemText(2), QLatin1Char('<') + s_AllControls + QLatin1Char('>'));
        EXPECT_EQ(Dlg->CourseSelB->itemText(3), QString::fromLatin1(c.first));
        EXPECT_EQ(Dlg->CourseSelB->itemData(1).toInt(), -2);
        EXPECT_EQ(Dlg->CourseSelB->itemData(4).toInt(), 1);
        EXPECT_EQ(Dlg->CourseSelB->currentIndex(), 2);
    }
}

TEST_F(CsBoxDialog, CourseButtonsStopAtTheirBounds)
{
    Course("A|sS1|c31|fF1");
    Course("B|sS1|c32|fF1");
    Dlg->UpdateCourses();
    // One click and the state after it; tags 0 to 3 are first, previous, next and last.
    struct Step {
        int tag;
        int32_t index;
        bool backEnabled, forwardEnabled;
    };
    // With two courses the index runs from -3 to 1. Previous at -3 and next at 1 leave it
    // unchanged, and the buttons leading further that way are disabled.
    const Step steps[] = {{0, -3, false, true}, {1, -3, false, true}, {2, -2, true, true}, {3, 1, true, false},
                          {2, 1, true, false},  {1, 0, true, true},   {0, -3, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tag);
        Dlg->CourseBtnClick(s.tag);
        EXPECT_EQ(Cs->SelectedCourseIndex, s.index);
        EXPECT_EQ(Dlg->CourseSelB->currentIndex(), s.index + 3);
        EXPECT_EQ(Dlg->FirstBtn->isEnabled(), s.backEnabled);
        EXPECT_EQ(Dlg->PreviousBtn->isEnabled(), s.backEnabled);
        EXPECT_EQ(Dlg->NextBtn->isEnabled(), s.forwardEnabled);
        EXPECT_EQ(Dlg->LastBtn->isEnabled(), s.forwardEnabled);
        // Inserting and copying need a real course; the pseudo entries have negative indexes.
        EXPECT_EQ(Dlg->InsertBtn->isEnabled(), s.index >= 0);
        EXPECT_EQ(Dlg->CopySchemeBtn->isEnabled(), s.index >= 0);
        if (!s.backEnabled) {
            EXPECT_TRUE(Dlg->FirstBtn->toolTip().isEmpty());
        }
    }
    // The course buttons' click lands below the main line.
    EXPECT_EQ(CsBox::ClickPoint, QPoint(35, 32000));
}

// Positions in a course string count characters from 1 with each separator as one, so in
// "R|Ys|L3|sS1|c31|fF1" the finish item begins at 17.
TEST_F(CsBoxDialog, InsertOffersOneBranchPerLegOfARelay)
{
    Course("R|Ys|L3|sS1|c31|fF1");
    Select(0);
    Grab();
    // A relay's insert position goes in front of its last item, on the main line.
    EXPECT_EQ(CsBox::InsertPos, 17);
    EXPECT_EQ(CsBox::InsertLegs, QStringLiteral("1-2-3"));
    QStringList columns;
    // Each column of the insert dialog is joined to one string, so the three entries expected
    // below mean three branches with one leg each, not one branch with three.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& insert = dynamic_cast<TCsInsertDlg&>(d);
        for (const QStringList& c : insert.Columns())
            columns << c.join(QLatin1Char(','));
        insert.LegB->setChecked(true);
        return QDialog::Accepted;
    });
    Dlg->InsertBtnClick();
    EXPECT_EQ(columns, (QStringList{"1", "2", "3"}));
    // The group l|b1|b2|b3|p went in at 17, in front of the finish. Position 22 is the start of
    // b2, which is the end of the still empty branch b1.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("R|Ys|L3|sS1|c31|l|b1|b2|b3|p|fF1"));
    // The next object goes into the first branch.
    EXPECT_EQ(CsBox::InsertPos, 22);
}

TEST_F(CsBoxDialog, TheListSelectsInTheSchemeAndInsertsOnDoubleClick)
{
    Course("A|sS1|c31|c32|c31|fF1");
    Select(0);
    Grab();
    // The row is looked up by code in the list that fills the box, as its order depends on the
    // objects of the project.
    const int row = int(Cs->GetListWithAllCodes().indexOf(QStringLiteral("31")));
    int r = row;
    Dlg->SelectCsObjectInListBox(r);
    Dlg->CsObjectBoxBClick(row);
    // Its last occurrence, behind the second c31.
    EXPECT_EQ(CsBox::SelectedItemPos, 19);
    EXPECT_EQ(CsBox::LastInsertPos, 19);

    // A double click on 33 inserts it where the insert position stood.
    CsBox::SetInsertPos(11);
    // Position 11 is the start of c32, so c33 lands between the first c31 and c32.
    r = int(Cs->GetListWithAllCodes().indexOf(QStringLiteral("33")));
    Dlg->SelectCsObjectInListBox(r);
    Dlg->CsObjectBoxBDblClick();
    EXPECT_EQ(Cs->CourseList.Strings(0), S("A|sS1|c31|c33|c32|c31|fF1"));
}

TEST_F(CsBoxDialog, ThePreviewButtonSwitchesThePreview)
{
    // The preview is reached through this hook; it is connected to the real update here and
    // cleared again in TearDown.
    UpdateCsPreviewHook = &Preview::UpdateCsPreview;
    Course("A|sS1|c31|c32|fF1");
    Select(0);
    Dlg->PreviewBtn->setChecked(true);
    Dlg->PreviewBtnClick(Dlg->PreviewBtn);
    EXPECT_TRUE(Cs->IsPreview);
    EXPECT_TRUE(Dlg->ResetBtn->isEnabled());
    EXPECT_GT(Cs->PreviewList.Count(), 0);
    Dlg->PreviewBtn->setChecked(false);
    // The button's state is set before the handler runs, and the handler also has to cope without
    // a sender.
    Dlg->PreviewBtnClick(nullptr);
    EXPECT_FALSE(Cs->IsPreview);
    EXPECT_FALSE(Dlg->ResetBtn->isEnabled());
}

// A project opened after it was saved in a preview: the box, left pressed by
// the project before, shows no preview, and the hidden course objects show.
TEST_F(CsBoxDialog, AProjectOutOfPreviewShowsItsCourseObjects)
{
    UpdateCsPreviewHook = &Preview::UpdateCsPreview;
    Course("A|sS1|c31|c32|fF1");
    Select(0);
    Dlg->PreviewBtn->setChecked(true);
    Dlg->PreviewBtnClick(Dlg->PreviewBtn);
    ASSERT_TRUE(Cs->IsPreview);
    std::vector<uint32_t> objects;
    // Entries without a positive number have no map object to look at and are passed over.
    for (int i = 0; i < Cs->ObjectList.Count(); ++i)
        if (const int32_t n = Cs->ObjectList.GetNum(i); n > 0)
            objects.push_back(uint32_t(n));
    ASSERT_FALSE(objects.empty());
    // Makes sure that the preview really hid something; otherwise the final check for normal
    // objects would pass without any change.
    bool anyHidden = false;
    for (uint32_t n : objects)
        anyHidden = anyHidden || Kmd->Entry(n)->Status == isHidden;
    ASSERT_TRUE(anyHidden) << "the preview hides the course objects";

    // The flag is changed behind the box's back: the button is still pressed and the objects are
    // still hidden when SetupCsBox has to sort both out.
    Cs->IsPreview = false;   // as the project is read from its file
    Dlg->SetupCsBox();
    EXPECT_FALSE(Dlg->PreviewBtn->isChecked());
    for (uint32_t n : objects)
        EXPECT_EQ(Kmd->Entry(n)->Status, isNormal) << n;
}

TEST_F(CsBoxDialog, TheWheelScrollsTheScheme)
{
    Dlg->show();
    Dlg->CoursePaintPanel->resize(150, 100);
    // A scheme of 400 pixels in a panel of 100 gives the scroll bar its range.
    Dlg->CoursePaintB->resize(130, 400);
    QScrollBar* bar = Dlg->CoursePaintPanel->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    // A wheel step of 120 moves the bar 120 pixels: down to 120, down to 240, then 360 up, which
    // would be -120 and stops at 0. The comparison also allows for a maximum below 240, since just
    // more than 200 is required above.
    for (const auto& [delta, value] : {std::pair{-120, 120}, {-120, 240}, {360, 0}}) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Dlg->CoursePaintB, &wheel);
        EXPECT_EQ(bar->value(), std::min(value, bar->maximum()));
    }
    Dlg->hide();
}

TEST_F(CsBoxDialog, LeavingCoursesEndsComposing)
{
    Course("A|sS1|c31|fF1");
    Select(0);
    // No Grab here: before the scheme is painted the insert position is still 0 and the click of
    // the selection is waiting.
    EXPECT_EQ(CsBox::InsertPos, 0);
    EXPECT_TRUE(CsBox::IsClickPending);
    WorkMode = wmComposeCourse;
    // Entry 2 is all controls, where no course can be composed, so the work mode has to fall back
    // to selecting.
    Dlg->CourseSelBChange(2);
    EXPECT_EQ(Cs->SelectedCourseIndex, -1);
    EXPECT_EQ(WorkMode, int32_t(wmSelectObjectAndEditVertex));
}

TEST_F(CsBoxDialog, LocksAreStoredInTheOptions)
{
    Course("A|sS1|c31|fF1");
    Select(0);
    // Set by hand so that locking the courses has a composing mode to end.
    WorkMode = wmComposeCourse;
    Dlg->CoursesLockBtnClick();
    EXPECT_EQ(WorkMode, int32_t(wmSelectObjectAndEditVertex));
    EXPECT_TRUE(Cs->IsCoursesLocked);
    // The courses' lock is field q and the objects' lock field o. Unlocking writes a 0 and keeps
    // the field.
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'q'), QStringLiteral("1"));
    EXPECT_EQ(Dlg->CoursesLockBtn->property("ImageIndex").toInt(), 1);
    EXPECT_FALSE(Dlg->InsertBtn->isEnabled());
    EXPECT_FALSE(Dlg->RemoveBtn->isEnabled());
    Dlg->CoursesLockBtnClick();
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'q'), QStringLiteral("0"));
    EXPECT_TRUE(Dlg->InsertBtn->isEnabled());

    // The two locks are independent fields; the courses are unlocked again by now, so this click
    // is seen on its own.
    Dlg->ObjectsLockBtnClick();
    EXPECT_TRUE(Cs->IsObjectsLocked);
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'o'), QStringLiteral("1"));
    EXPECT_EQ(Dlg->ObjectsLockBtn->property("ImageIndex").toInt(), 1);
}

TEST_F(CsBoxDialog, ResetAsksBySelection)
{
    Course("A|sS1|c31|fF1");
    Dlg->UpdateCourses();
    // Outside the preview only the internal report.
    Cs->SelectedCourseIndex = 0;
    Dlg->ResetBtnClick();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("not in preview mode")));

    struct Case {
        int32_t index;
        const QString* question;   // null: none
    };
    // The question depends on the selection: a course asks about its own numbers and lines,
    // runners and all controls ask about the codes, and all courses asks nothing.
    const Case cases[] = {{0, &s_DoYouReallyWantToResetTheMovedControlNumbersToTheOriginalPositionAndResetTheCuttedConnectionLinesFromCourse},
                          {-2, &s_DoYouReallyWantToResetAllMovedControlCodesToTheOriginalPosition},
                          {-1, &s_DoYouReallyWantToResetAllMovedControlCodesToTheOriginalPosition},
                          {-3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Every round adds a preview object and loads again, so there is something that a reset
        // could remove.
        AddPreviewObject(S("A|o31"));
        Load();
        const int kept = Cs->PreviewList.Count();
        Cs->SelectedCourseIndex = c.index;
        Cs->IsPreview = true;
        ZelkTest::ResetBoxes();
        // Cancel is queued, so the unchanged count below shows that nothing is removed without
        // consent.
        ZelkTest::QueueAnswers({Platform::IDCANCEL});
        Dlg->ResetBtnClick();
        if (c.question) {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            // The message string holds parts separated by semicolons, and the comparison uses the
            // first one.
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(c.question->section(u';', 0, 0)));
            EXPECT_EQ(Cs->PreviewList.Count(), kept);
        } else {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        }
        // Leaves the preview again before the next round adds its object and loads.
        Cs->IsPreview = false;
    }
}

TEST_F(CsBoxDialog, LengthAndClimbOfTheSelectedCourse)
{
    Course("B|E3.234|C120|sS1|fF1");   // 2 km from S1 to F1
    Select(0);
    Grab();
    // The labels follow once the scheme's paint has ended.
    EXPECT_EQ(Dlg->LengthL->text(), s_Length + QLatin1Char(':'));
    // The paint only schedules the labels; they are filled when the event loop runs, which is why
    // the text was still bare one line above.
    QCoreApplication::processEvents();
    // The extra length E3.234 is added to the 2 km between the objects; the sum 5.234 is shown to
    // 10 m, as 5.230. The climb is the course's C field.
    EXPECT_EQ(Dlg->LengthL->text(), s_Length + QStringLiteral(": 5.230 km"));
    EXPECT_EQ(Dlg->ClimbL->text(), s_Climb + QStringLiteral(": 120m"));
    // A pseudo entry has no length or climb, so both labels return to their bare captions.
    Dlg->CourseSelBChange(2);
    Grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(Dlg->LengthL->text(), s_Length + QLatin1Char(':'));
    EXPECT_EQ(Dlg->ClimbL->text(), s_Climb + QLatin1Char(':'));
}

TEST_F(CsBoxDialog, PixelConstantsFollowTheDpi)
{
    struct Case {
        int ppi, px35, icon, px1;
    };
    // At 144 ppi the sizes grow by 1.5 and halves go up: 35 gives 52.5 and so 53, 22 gives 33, and
    // 1 gives 1.5 and so 2.
    for (const Case c : {Case{96, 35, 22, 1}, Case{144, 53, 33, 2}}) {
        RightBox::PpiOverride = c.ppi;
        Dlg->SetPixelByDpi();
        EXPECT_EQ(Dlg->DpiAwarePx35, c.px35) << c.ppi;
        EXPECT_EQ(Dlg->DpiAwareIconSize, c.icon) << c.ppi;
        EXPECT_EQ(Dlg->DpiAwarePx1, c.px1) << c.ppi;
        EXPECT_EQ(CsBox::SchemePpi, c.ppi);
    }
}

// A width of 100 has to leave the old geometry untouched; the second half shows that the same call
// does lay out at 268.
TEST_F(CsBoxDialog, ANarrowPanelIsNotLaidOut)
{
    Dlg->resize(100, 700);
    const QRect before = Dlg->RightPanel->geometry();
    TCsBoxDlg::ResizeCsBoxDockPanel();
    EXPECT_EQ(Dlg->RightPanel->geometry(), before);
    Dlg->resize(268, 700);
    TCsBoxDlg::ResizeCsBoxDockPanel();
    // The right panel starts at x 45, which leaves 223 pixels. The course group is 12 narrower,
    // 211, and with 171 and 4 taken from the height it is 525 high.
    EXPECT_EQ(Dlg->RightPanel->geometry(), QRect(45, 0, 268 - 45, 700));
    EXPECT_EQ(Dlg->CourseGrp->width(), 268 - 45 - 12);
    EXPECT_EQ(Dlg->CourseGrp->height(), 700 - 171 - 4);
}

TEST_F(CsBoxDialog, TheDockAreaIsAsWideAsTheRoutePanelNeeds)
{
    struct Case {
        const char* r;
        int width, at144;
    };
    // Setting the box up stored the route panel's state; start without it.
    const QString kept = Kmd->DisplayPar;
    DeleteField(Kmd->DisplayPar, u'R');
    const QString none = Kmd->DisplayPar;
    // The state of the route panel in field R decides the width; a missing field counts like 0.
    // The widths at 144 ppi are 1.5 times those at 96, for example 284 and 426.
    for (const Case c : {Case{"1", 284, 426}, Case{"2", 500, 750}, Case{"0", 268, 402}, Case{nullptr, 268, 402}}) {
        SCOPED_TRACE(c.width);
        // Each case starts from a string without R, so the last case really has none and does not
        // inherit the 0 before it.
        Kmd->DisplayPar = none;
        if (c.r)
            SetStrField(Kmd->DisplayPar, u'R', QString::fromLatin1(c.r));
        RightBox::PpiOverride = 96;
        EXPECT_EQ(TCsBoxDlg::GetMinSize(), c.width);
        RightBox::PpiOverride = 144;
        EXPECT_EQ(TCsBoxDlg::GetDpiAwareMinSize(), c.at144);
    }
    Kmd->DisplayPar = kept;
}

// All positions are written for 96 ppi and scaled by px. A row is 14 pixels high: start at 0, c31
// at 14, c99 at 28 and the finish at 42, with the column centred on x 35.
TEST_F(CsBoxDialog, SchemeGrabsAtTwoDensities)
{
    Course("A|sS1|c31|c99|fF1");
    for (int ppi : {96, 144}) {
        SCOPED_TRACE(ppi);
        RightBox::PpiOverride = ppi;
        Dlg->SetPixelByDpi();
        // Follows the change of density, because the font's pixel size is worked out from it.
        PinFont();
        auto px = [ppi](int n) { return CsBox::MulDiv(n, ppi, 96); };
        Select(0);
        // After the course change the insert bar stands in front of the finish (row 3).
        QImage image = Grab();
        EXPECT_EQ(CsBox::InsertPos, 15);
        // Looks in a strip from one pixel above the finish row, 12 pixels to either side of the
        // centre. At 96 ppi that is x 23 to 46 and y 41 to 42, where more than 20 blue pixels are
        // needed.
        EXPECT_GT(Count(image, QRect(px(35) - px(12), px(42) - px(1), px(24), px(1) + 1), Blue), px(20));
        // The code without a course object is red, the others are not.
        EXPECT_GT(Count(image, QRect(px(20), px(28), px(30), px(13)), Reddish), 5);
        EXPECT_EQ(Count(image, QRect(px(20), px(14), px(30), px(13)), Reddish), 0);
        // Control numbers in fuchsia left of the column.
        EXPECT_GT(Count(image, QRect(0, px(14), px(20), px(13)), Fuchsia), 3);

        // A click on c31 selects it; with the focus elsewhere its band is light grey.
        QTest::mouseClick(Dlg->CoursePaintB, Qt::LeftButton, {}, QPoint(px(35), px(14) + px(7)));
        EXPECT_EQ(CsBox::SelectedItemPos, 11);
        EXPECT_EQ(Dlg->CsObjectBoxB->currentItem()->text(), QStringLiteral("31"));
        Dlg->CsObjectBoxB->setFocus();
        image = Grab();
        // The point lies inside the band but close to its left edge, clear of the code's text.
        EXPECT_EQ(image.pixelColor(px(35) - px(11), px(14) + px(3)), QColor(221, 221, 221));
        // Once an item is selected the blue insert bar is gone from the whole image.
        EXPECT_EQ(Count(image, QRect(0, 0, image.width(), image.height()), Blue), 0);
    }
}

// The box as the right panel lays it out: nothing sizes the scheme but the box.
TEST_F(CsBoxDialog, TheLaidOutBoxShowsTheSchemeOfTheSelectedCourse)
{
    Course("A|sS1|c31|c32|fF1");
    Dlg->show();
    TCsBoxDlg::ResizeCsBoxDockPanel();
    Select(0);
    // The layout settles through the event loop: on a loaded machine that
    // takes more than one short wait.
    int fuchsia = 0;
    const bool drawn = QTest::qWaitFor(
        [&] {
            if (Dlg->CoursePaintB->width() <= 0 || Dlg->CoursePaintB->height() <= 0)
                return false;
            // Grabs the viewport and does not use Grab, which would give the scheme a size of its
            // own and hide a layout that left it empty.
            const QImage image = Dlg->CoursePaintPanel->viewport()->grab().toImage();
            fuchsia = Count(image, QRect(QPoint(0, 0), image.size()), Fuchsia);
            return fuchsia > 3;
        },
        ZelkTest::WaitMs);
    EXPECT_TRUE(drawn) << fuchsia;
    // The length label follows once the paint is over.
    const bool labelled =
        QTest::qWaitFor([&] { return Dlg->LengthL->text().startsWith(s_Length + QStringLiteral(": ")); }, ZelkTest::WaitMs);
    EXPECT_TRUE(labelled) << Dlg->LengthL->text().toStdString();
}

// The scheme's paint checks the relay and finds no number of legs: the error
// box opens once the paint is over, never under its painter, and once for
// the paints of one pass of the event loop.
TEST_F(CsBoxDialog, ARelayWithoutLegsIsReportedAfterTheSchemesPaint)
{
    // The same relay as in the insert test but without its L field, so the number of legs is
    // unknown.
    Course("R|Ys|sS1|c31|fF1");
    std::vector<bool> insidePaint;
    Platform::SetMessageBoxAnswerer([&](const Platform::TMessageBoxRequest& r) {
        EXPECT_TRUE(r.Text.contains(QStringLiteral(": R"))) << r.Text.toStdString();
        // Notes for each box whether a paint was running when it opened; the number of entries is
        // the number of boxes.
        insidePaint.push_back(PaintSafety::PaintRunning());
        return int(Platform::IDOK);
    });
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    TCsBoxDlg::ResizeCsBoxDockPanel();
    Select(0);
    // The box of the selection's own paint comes first.
    QTest::qWaitFor([&] { return !insidePaint.empty(); }, ZelkTest::WaitMs);
    QCoreApplication::processEvents();
    const size_t beforePaints = insidePaint.size();
    // repaint paints at once, without the event loop, so both paints are over here and the box may
    // not have opened yet.
    Dlg->CoursePaintB->repaint();
    Dlg->CoursePaintB->repaint();
    EXPECT_EQ(insidePaint.size(), beforePaints);
    EXPECT_TRUE(QTest::qWaitFor([&] { return insidePaint.size() > beforePaints; }, ZelkTest::WaitMs));
    QCoreApplication::processEvents();
    // Two paints give one box: the reports waiting in the same pass are merged.
    EXPECT_EQ(insidePaint.size(), beforePaints + 1);
    EXPECT_EQ(std::count(insidePaint.begin(), insidePaint.end(), true), 0);
}

TEST_F(CsBoxDialog, TheClipboardImageHasNoNumbersHighlightOrBar)
{
    Course("A|sS1|c31|l|b1|c32|b2|c33|p|fF1");
    Select(0);
    // Position 11 is behind c31, so the scheme on screen would have a highlight that the copy must
    // leave out.
    CsBox::SelectedItemPos = 11;
    Dlg->CopySchemeToClipboardBtnClick();
    const QImage image = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // The copy is drawn separately, at 96 ppi and with the default font, not grabbed from the
    // widget; its size therefore matches a direct call with these values.
    EXPECT_EQ(image.size(), CsBox::DrawCourseSchemeForClipboard(Cs->CourseList.Strings(0), 96, QFont()).size());
    const QRect all(0, 0, image.width(), image.height());
    EXPECT_EQ(Count(image, all, Blue), 0);
    // The leftmost 20 pixels are where the control numbers stand on screen; in the copy they have
    // to be pure white.
    EXPECT_EQ(Count(image, QRect(0, 0, 20, image.height()), [](QColor c) { return c != QColor(Qt::white); }), 0);
    // No highlight band (a few grey text edges aside).
    EXPECT_LT(Count(image, all, [](QColor c) { return c == QColor(221, 221, 221); }), 20);
    // Connectors and codes are there.
    EXPECT_GT(Count(image, all, Fuchsia), 20);
    EXPECT_GT(Count(image, all, [](QColor c) { return c.lightness() < 80; }), 20);
}

// The same key event goes to two widgets: in the object list it aims at the control itself, in the
// scheme at its place in the selected course.
TEST_F(CsBoxDialog, DeleteKeys)
{
    Course("A|sS1|c31|c32|fF1");
    Dlg->SetupCsBox();
    Dlg->UpdateCourses();
    // In the list: a control that a course uses stays.
    int row = int(Cs->GetListWithAllCodes().indexOf(QStringLiteral("31")));
    Dlg->SelectCsObjectInListBox(row);
    // Fetched before the key is sent, so that the object can still be checked if its row should
    // change.
    const uint32_t l = uint32_t(Cs->GetObjectIndexFromListBox(row));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(Dlg->CsObjectBoxB, &del);
    // The refusal is also told to the user, hence the box expected next.
    EXPECT_TRUE(IsLive(l));
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());

    // On the scheme it removes the selected item.
    Select(0);
    Grab();
    // The third row, y 28 to 41, hit in its middle at 35. Its item c32 begins at 11, so the
    // position behind it is 15.
    QTest::mouseClick(Dlg->CoursePaintB, Qt::LeftButton, {}, QPoint(35, 14 + 14 + 7));
    ASSERT_EQ(CsBox::SelectedItemPos, 15);
    // The key goes to the scroll panel around the scheme, not to the painted widget that took the
    // click.
    QApplication::sendEvent(Dlg->CoursePaintPanel, &del);
    EXPECT_EQ(Cs->CourseList.Strings(0), S("A|sS1|c31|fF1"));
}

}
