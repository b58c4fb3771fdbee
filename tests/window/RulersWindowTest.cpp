// Rulers, guides, the draft slider, the print window and the bookmarks on an
// offscreen document window: drags from the rulers, the dialogs they open,
// and after each drag the window as a clean paint leaves it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QListWidget>
#include <QScopeGuard>

#include "background/BackgroundMapOptions.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/ScreenWinState.h"
#include "document/ViewBookmarks.h"
#include "foundation/StringX.h"
#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/ScreenWinMarks.h"
#include "window/DraftSlider.h"
#include "window/RulerGuidesDlg.h"
#include "window/Rulers.h"
#include "window/RulersDlg.h"
#include "window/ScrnWin.h"
#include "window/ViewBookmarkDlg.h"

namespace {

using ZelkTest::Mm;

// Fixture for the tests below. The rulers, the guides dialog, the print window and the draft
// slider keep their state in globals and namespace variables, so SetUp installs the handlers on a
// fresh window and TearDown puts the values back for the next test.
class RulersWindow : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        Rulers::Install();
        TRulerGuidesDlg::Install();
        ScrnWin::Install();
        ZelkTest::ResetBoxes();
    }
    // The window goes first, while the hooks and overlays it may still use are in place; then the
    // globals are reset one by one. A new test that changes another global must add its reset
    // here, or its value leaks into the next test.
    void TearDown() override {
        TWorkWindowFixture::TearDown();
        // Test bodies install answerers that capture their locals by reference, and those locals
        // are gone by now, so the answerers are replaced before another dialog can reach them.
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
        Work::PaintOverlays().RulerGuides = nullptr;
        ScreenWinRect = LRect{};
        CalculatePageLayoutHook = nullptr;
        EditSys::ScreenWinMarked = EditSys::PrintPagesMarked = false;
        Rulers::RulerOriginDragging = false;
        // The mode a ruler drag goes back to on release; 17 is also the mode the tests expect
        // after a drag they start without choosing one.
        Rulers::RulerSavedWorkMode = 17;
        TRulerGuidesDlg::GuideDragging = false;
        DraftSlider::Drag = {};
        DraftSlider::MapPercent = DraftSlider::BackgroundMapPercent = 50;
        DraftSlider::PixelFactor = 1;
    }
    TView& View() { return *CurrentKmd->View; }
    // A point of a ruler box over a work-window pixel.
    QPoint On(QWidget* box, QPoint work) {
        // Box and work window are mapped through the child's body widget, which contains both. The
        // result may lie outside the box, even at negative coordinates, and that is what a drag
        // into the work window looks like to the box.
        QWidget* body = Child->widget();
        return box->mapFrom(body, Child->WorkWin->mapTo(body, work));
    }
    // The event is built by hand so that it names no newly changed button but has the left one in
    // the held set, which is how a move in the middle of a drag arrives.
    void BoxMove(QWidget* box, QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, box->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(box, &move);
    }
    // A drag that begins on a ruler box and ends over a work-window pixel.
    void DragFrom(QWidget* box, QPoint start, QPoint workEnd) {
        // Move and release go to the box as well, though they lie over the work window: Qt keeps
        // sending mouse events to the widget that took the press until the button is up.
        QTest::mousePress(box, Qt::LeftButton, {}, start);
        BoxMove(box, On(box, workEnd));
        QTest::mouseRelease(box, Qt::LeftButton, {}, On(box, workEnd));
        Settle();
    }
    QImage Grab() {
        Settle();
        return Child->WorkWin->Image.copy();
    }
    // Invalidates the whole work window, so the picture owes nothing to earlier partial paints. A
    // drag that leaves stray pixels behind shows up as a difference between this image and one
    // grabbed beforehand.
    QImage CleanPaint() {
        Child->WorkWin->Invalidate(Child->WorkWin->rect());
        Settle();
        return Child->WorkWin->Image.copy();
    }
    // Reads the records of one type back from the map, apart from the list held in the view. Tests
    // compare both, because a change can reach the view without having been stored.
    TNumStringList StoredList(int32_t recType) {
        TNumStringList list;
        CurrentKmd->LoadPStringList(list, recType);
        return list;
    }
};

// The whole path of a new guide: the press on the top ruler starts the guide tool, the release
// opens the dialog with the distance from the ruler origin filled in, and accepting it puts the
// guide into the view and the map.
TEST_F(RulersWindow, GuideDraggedFromTheTopRulerOpensTheDialogAtItsDistance) {
    View().ShowRulers = View().ShowRulerGuides = true;
    const QPoint release(150, 120);
    const TPoint at = Map(release);
    // 12.34 mm above the release point, on whole map units.
    const int32_t originY = (at.y + 1234 * 256 + 255) & -256;
    // Adding 255 and masking with -256 rounds up to a multiple of 256, one hundredth of a
    // millimetre. As 1234 * 256 is such a multiple itself, the guide expected below is at.y
    // rounded up: for at.y = 1000 it would lie at 1024.
    View().RulerOrigin = TPoint{0, originY};
    QString seenY;
    bool horizontal = false;
    int shown = 0;
    // Stands in for the user when a dialog is run. The cast picks out the expected dialog and
    // cancels others, so a wrong dialog shows up as a count of 0 instead of a hang.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* g = dynamic_cast<TRulerGuidesDlg*>(&d);
        if (!g)
            return int(QDialog::Rejected);
        ++shown;
        // Read before the add button's handler runs, so this is the text the dialog opened with.
        seenY = g->NewRulerGuideYE->text();
        horizontal = g->HorizontalRulerGuideRb->isChecked();
        g->AddNewRulerGuideBtnClick();
        return int(QDialog::Accepted);
    });
    DragFrom(Child->HorScale, QPoint(150, 8), release);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seenY, FloatToFixedStr(-12.34, 2));
    EXPECT_TRUE(horizontal);
    EXPECT_EQ(WorkMode, 17);
    EXPECT_EQ(ActTool, 13);
    ASSERT_EQ(View().RulerGuidesList.Count(), 1);
    // The guide lies at the distance shown in the edit, measured back from the origin, and not at
    // the raw release point, which may fall between whole units.
    const QString guide = View().RulerGuidesList.Strings(0);
    EXPECT_EQ(guide, RulerGuideString(true, originY - 1234 * 256));
    const TNumStringList stored = StoredList(26);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Strings(0), guide);
    // Grabbed into a variable before CleanPaint runs, since that repaints the same image and would
    // wipe out any leftovers.
    const QImage grab = Grab();
    EXPECT_EQ(grab, CleanPaint());
    // The guide shows blue across the window.
    const int y = Pixel(0, GetIntField(guide, QLatin1Char('c'), 0)).y();
    // The guide's c field holds its map coordinate; mapped back to a pixel row it tells where the
    // line must show.
    EXPECT_EQ(grab.pixel(30, y), qRgb(0, 0, 255));
}

// Enter in the edit, the dialog just opened and the value untouched, adds the
// guide and keeps the dialog open; the next Enter, on Close, closes it.
TEST_F(RulersWindow, EnterInTheNewGuideEditAddsTheGuideBeforeAnyEdit) {
    View().ShowRulers = View().ShowRulerGuides = true;
    // Starts at -1, so an answerer that never ran can be told from a list that stayed empty.
    int listed = -1;
    bool openAfterAdd = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* g = dynamic_cast<TRulerGuidesDlg*>(&d);
        if (!g)
            return int(QDialog::Rejected);
        // The answerer runs in place of the dialog's own loop, so the dialog has to be shown and
        // its events processed here before focus and key presses can work as they do for a user.
        d.show();
        QApplication::processEvents();
        g->NewRulerGuideYE->setFocus();
        QTest::keyClick(g->NewRulerGuideYE, Qt::Key_Return);
        listed = g->HorizontalRulerGuidesLb->count();
        // Checks visibility and result together: Enter in an edit can also trigger a dialog's
        // default button, which would close it before the guide is seen in the list.
        openAfterAdd = d.isVisible() && d.result() != QDialog::Accepted;
        QTest::keyClick(g->CloseBtn, Qt::Key_Return);
        // Hands back what the key press on Close left in the dialog, so the caller acts on the
        // real outcome and not on a fixed answer.
        const int result = d.result();
        d.hide();
        return result;
    });
    DragFrom(Child->HorScale, QPoint(150, 8), QPoint(150, 120));
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(openAfterAdd);
    EXPECT_EQ(View().RulerGuidesList.Count(), 1);
}

TEST_F(RulersWindow, ReleaseOnTheRulerItselfOnlyReturnsToTheMode) {
    View().ShowRulerGuides = true;
    // A mode other than the usual 17, so that coming back to 18 proves the mode was saved at the
    // press and not just set to the default.
    WorkMode = 18;
    Work::CloseWorkMode();
    Work::InitWorkMode();
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    });
    QTest::mousePress(Child->VerScale, Qt::LeftButton, {}, QPoint(8, 100));
    // The press alone already switches to the guide tool of the left ruler; the mode before it is
    // kept in RulerSavedWorkMode until the release.
    EXPECT_EQ(WorkMode, 43);
    EXPECT_EQ(ActTool, 29);
    EXPECT_EQ(Rulers::RulerSavedWorkMode, 18);
    QTest::mouseRelease(Child->VerScale, Qt::LeftButton, {}, QPoint(8, 100));
    Settle();
    // The release still ends the drag through the tool: its dialog, cancelled here.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(WorkMode, 18);
    EXPECT_EQ(View().RulerGuidesList.Count(), 0);
}

// Going back to global rulers sets the origin to zero, and with the box checked the guides shift
// along with it, keeping their distance from the origin.
TEST_F(RulersWindow, OriginToolResetsToGlobalRulersAndMovesTheGuides) {
    View().ShowRulers = true;
    // The old origin sets the shift: the horizontal guide goes from 60 to 60 - 50 = 10 mm, the
    // vertical one from 120 to 120 - 100 = 20 mm. The release point plays no part in it.
    View().RulerOrigin = TPoint{100 * Mm, 50 * Mm};
    View().RulerGuidesList.Add(RulerGuideString(true, 60 * Mm));
    View().RulerGuidesList.Add(RulerGuideString(false, 120 * Mm));
    QString seenX;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* r = dynamic_cast<TRulersDlg*>(&d);
        if (!r)
            return int(QDialog::Rejected);
        // Taken before the button's handler runs, while the edit still holds the position of the
        // release.
        seenX = r->NewRulerOriginX->text();
        r->ChangeToGlobalRulersBtnClick();
        r->MoveAlsoRulerGuidesCb->setChecked(true);
        return int(QDialog::Accepted);
    });
    const QPoint release(200, 150);
    DragFrom(Child->RulerOriginPb, QPoint(8, 8), release);
    EXPECT_EQ(seenX, RulerMmText(Map(release).x));
    EXPECT_EQ(View().RulerOrigin.x, 0);
    EXPECT_EQ(View().RulerOrigin.y, 0);
    EXPECT_TRUE(GetBoolField(View().RulersPs, QLatin1Char('m'), false));
    // The default of -1 tells a missing x field from a stored zero.
    EXPECT_EQ(GetIntField(View().RulersPs, QLatin1Char('x'), -1), 0);
    EXPECT_EQ(View().RulerGuidesList.Strings(0), RulerGuideString(true, 10 * Mm));
    EXPECT_EQ(View().RulerGuidesList.Strings(1), RulerGuideString(false, 20 * Mm));
    // The guides were added to the view alone, so finding both in the map shows that accepting the
    // dialog stored them.
    EXPECT_EQ(StoredList(26).Count(), 2);
    EXPECT_EQ(WorkMode, 17);
    EXPECT_EQ(Grab(), CleanPaint());
}

// Both edits are parsed before either value is applied. If y is no number, a valid x is dropped
// too, one message box appears and the ruler settings stay empty.
TEST_F(RulersWindow, OriginEditsAreReadBeforeAnythingChanges) {
    struct Case {
        const char* what;
        QString x, y;
        bool changes;
        TPoint origin;
    };
    // 10 mm and 20 mm in map units, different from the results of the accepted cases, so a kept
    // origin can't be mistaken for a new one. For comparison, 12.5 becomes 1250 * 256 = 320000.
    const TPoint before{256000, 512000};
    const Case cases[] = {
        {"both numbers", QStringLiteral("12.5"), QStringLiteral("-3"), true, {1250 * 256, -300 * 256}},
        {"comma decimal", QStringLiteral("1,25"), QStringLiteral("0"), true, {125 * 256, 0}},
        {"empty is zero", QString(), QString(), true, {0, 0}},
        {"x no number", QStringLiteral("abc"), QStringLiteral("1"), false, before},
        {"y no number keeps x too", QStringLiteral("1"), QStringLiteral("abc"), false, before},
    };
    TRulersDlg& dlg = RulersDlg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        View().RulerOrigin = before;
        // Cleared for each case, so that a string found afterwards was written by this save.
        View().RulersPs.clear();
        dlg.NewRulerOriginX->setText(c.x);
        dlg.NewRulerOriginY->setText(c.y);
        EXPECT_EQ(dlg.SaveDataToParamaterStrings(), c.changes);
        EXPECT_EQ(View().RulerOrigin.x, c.origin.x);
        EXPECT_EQ(View().RulerOrigin.y, c.origin.y);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.changes ? 0u : 1u);
        EXPECT_EQ(View().RulersPs.isEmpty(), !c.changes);
    }
}

// Guides are listed by their text, not their value, so 10.00 comes before 2.00 and 315.00 before
// 5.00. Closing the dialog stores them in that order.
TEST_F(RulersWindow, GuidesDialogListsSortedAsTextAndAddsPresets) {
    // Map scale 1:10000 and print scale 1:15000 make a printed page 1.5 times its paper size on
    // the map: A4 at 210 x 297 mm covers 315 x 445.5 mm. Hence the preset guides at 0 and 315 and
    // at 0 and -445.5.
    CurrentKmd->ScaleCs->MapScale = 10000;
    CurrentKmd->PrintPar = QStringLiteral("\ta15000");
    View().RulerGuidesList.Add(QStringLiteral("\tc") + QString::number(1000 * 256));   // no h: vertical
    View().RulerGuidesList.Add(RulerGuideString(false, 200 * 256));
    std::vector<QStringList> lists;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* g = dynamic_cast<TRulerGuidesDlg*>(&d);
        if (!g)
            return int(QDialog::Rejected);
        auto texts = [](QListWidget* l) {
            QStringList t;
            for (int i = 0; i < l->count(); ++i)
                t << l->item(i)->text();
            return t;
        };
        lists.push_back(texts(g->HorizontalRulerGuidesLb));
        lists.push_back(texts(g->VerticalRulerGuidesLb));
        g->DefaultSizeCb->setCurrentIndex(0);   // A4 portrait at the print scale
        g->AddDefaultSizeBtnClick();
        g->VerticalRulerGuideRb->setChecked(true);
        // Both entries read 5.00 at two decimals, so the list gets one line for them, not two.
        // With 10, 2, 0 and 315 that makes five vertical guides, and seven with the two horizontal
        // ones.
        g->NewRulerGuideXE->setText(QStringLiteral("5.001"));
        g->AddNewRulerGuideBtnClick();
        g->NewRulerGuideXE->setText(QStringLiteral("5"));
        g->AddNewRulerGuideBtnClick();
        lists.push_back(texts(g->HorizontalRulerGuidesLb));
        lists.push_back(texts(g->VerticalRulerGuidesLb));
        return int(QDialog::Accepted);
    });
    RulerGuidesDlg().Command(true);
    ASSERT_EQ(lists.size(), 4u);
    auto mm = [](double v) { return FloatToFixedStr(v, 2); };
    EXPECT_EQ(lists[0], QStringList());
    EXPECT_EQ(lists[1], QStringList({mm(10), mm(2)}));
    EXPECT_EQ(lists[2], QStringList({mm(-445.5), mm(0)}));
    EXPECT_EQ(lists[3], QStringList({mm(0), mm(10), mm(2), mm(315), mm(5)}));
    // Close stores them in the displayed order, horizontal ones first.
    ASSERT_EQ(View().RulerGuidesList.Count(), 7);
    EXPECT_EQ(View().RulerGuidesList.Strings(0), RulerGuideString(true, int32_t(-445.5 * Mm)));
    // The last vertical guide in text order, at exactly 5 mm: the third decimal that was typed is
    // not stored.
    EXPECT_EQ(View().RulerGuidesList.Strings(6), RulerGuideString(false, 5 * Mm));
}

TEST_F(RulersWindow, DeleteWithNothingSelectedReports) {
    TRulerGuidesDlg& g = RulerGuidesDlg();
    // With both lists emptied nothing can be selected, whatever the dialog held before. The
    // handler is called directly, without running the dialog.
    g.HorizontalRulerGuidesLb->clear();
    g.VerticalRulerGuidesLb->clear();
    g.DeleteBtnClick();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("TRulerGuidesDlg: No item selected!")));
}

// Load takes over both the origin and the guides of another map, but just into the dialog. The
// view and the map change on Close, and Cancel leaves them as they were.
TEST_F(RulersWindow, LoadedGuidesAreStoredOnCloseOnly) {
    const QString other = Folder.File("other.kmd");
    {
        // Creating and opening the second map can change the current map and the active one. The
        // guard puts both back, also when an ASSERT leaves the test early.
        TKmd* saved = CurrentKmd;
        TAct* savedAct = ::Act;
        auto restore = qScopeGuard([&] {
            SetCurrentKmd(saved);
            ::Act = savedAct;
        });
        ASSERT_TRUE(WriteNewMapFile(other, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(other, other, false, false, kmd, true));
        // Record type 1058 holds the ruler settings and type 26 the guides. The origin is at 100
        // mm and -50 mm, so the horizontal guide at -60 mm lies 10 mm below it and must be listed
        // as -10.
        kmd->AppendParString(QStringLiteral("\tm0\tx2560000\ty-1280000"), 1058, 0);
        kmd->AppendParString(RulerGuideString(true, -1280000 - 10 * Mm), 26, 0);
        kmd->AppendParString(RulerGuideString(false, 5120000), 26, 0);
        // The records were appended to the opened map's work file; copying that over the named
        // file lets the load below find them.
        ASSERT_TRUE(kmd->WorkFile.CopyTo(other));
        ReleaseMap(kmd);
    }
    View().RulerGuidesList.Add(RulerGuideString(true, 7 * Mm));
    ASSERT_TRUE(CurrentKmd->SavePStringList(View().RulerGuidesList, 26));
    // Cancel has to come first: it must leave the single 7 mm guide that it finds, and the Close
    // pass then replaces it.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "Cancel");
        QStringList horizontal;
        // One answerer serves two nested dialogs: LoadBtnClick opens the file dialog from inside
        // the guides dialog, and that call comes back in here.
        Platform::SetModalAnswerer([&](QDialog& d) {
            if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
                fd->selectFile(other);
                return int(QDialog::Accepted);
            }
            auto* g = dynamic_cast<TRulerGuidesDlg*>(&d);
            if (!g)
                return int(QDialog::Rejected);
            g->LoadBtnClick();
            for (int i = 0; i < g->HorizontalRulerGuidesLb->count(); ++i)
                horizontal << g->HorizontalRulerGuidesLb->item(i)->text();
            return int(close ? QDialog::Accepted : QDialog::Rejected);
        });
        RulerGuidesDlg().Command(true);
        // Listed from the other file's origin.
        EXPECT_EQ(horizontal, QStringList({FloatToFixedStr(-10, 2)}));
        if (!close) {
            EXPECT_EQ(View().RulerOrigin.x, 0);
            EXPECT_TRUE(View().RulersPs.isEmpty());
            ASSERT_EQ(View().RulerGuidesList.Count(), 1);
            EXPECT_EQ(View().RulerGuidesList.Strings(0), RulerGuideString(true, 7 * Mm));
            EXPECT_EQ(StoredList(26).Count(), 1);
        } else {
            EXPECT_EQ(View().RulerOrigin.x, 2560000);
            EXPECT_EQ(View().RulerOrigin.y, -1280000);
            QString stored;
            CurrentKmd->LoadPString(stored, 1058);
            EXPECT_EQ(stored, QStringLiteral("\tm0\tx2560000\ty-1280000"));
            // The two loaded guides replace the list, they are not added to it; otherwise the
            // count would be 3.
            ASSERT_EQ(View().RulerGuidesList.Count(), 2);
            EXPECT_EQ(View().RulerGuidesList.Strings(0), RulerGuideString(true, -1280000 - 10 * Mm));
            EXPECT_EQ(StoredList(26).Count(), 2);
        }
    }
}

// The box has two rows, y = 5 for the map and y = 20 for the background. A drag past the right end
// gives 100 and past the left end 0, while the other row keeps its 50. View mode 2 stores in the
// general fields, mode 3 in those for favorites.
TEST_F(RulersWindow, DraftSliderDragsAndStoresByViewMode) {
    // Created without a parent, so the test owns the box and the unique_ptr deletes it.
    std::unique_ptr<QWidget> box(DraftSlider::CreatePaintBox(nullptr));
    box->show();
    Settle();
    struct Case {
        int32_t mode;
        int y;
        QPoint to;
        // Pointers to members let one loop check a different pair of view fields for each mode.
        uint8_t TView::*map;
        uint8_t TView::*background;
        int32_t mapValue, backgroundValue;
    };
    const Case cases[] = {
        {2, 5, QPoint(300, 5), &TView::DraftPercMap, &TView::DraftPercBackgroundMap, 100, 50},
        {2, 20, QPoint(-80, 20), &TView::DraftPercMap, &TView::DraftPercBackgroundMap, 50, 0},
        {3, 5, QPoint(-80, 5), &TView::DraftPercMapOnlyFavorites, &TView::DraftPercBackgroundMapOnlyFavorites, 0, 50},
        {3, 20, QPoint(300, 20), &TView::DraftPercMapOnlyFavorites, &TView::DraftPercBackgroundMapOnlyFavorites, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " row " << c.y);
        View().ViewMode = c.mode;
        View().*c.map = 50;
        View().*c.background = 50;
        DraftSlider::MapPercent = DraftSlider::BackgroundMapPercent = 50;
        // Cleared before each drag, so the flag checked afterwards comes from this release.
        CurrentKmd->FileChanged = false;
        QTest::mousePress(box.get(), Qt::LeftButton, {}, QPoint(48, c.y));
        QMouseEvent move(QEvent::MouseMove, c.to, box->mapToGlobal(c.to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(box.get(), &move);
        QTest::mouseRelease(box.get(), Qt::LeftButton, {}, c.to);
        EXPECT_EQ(View().*c.map, c.mapValue);
        EXPECT_EQ(View().*c.background, c.backgroundValue);
        EXPECT_TRUE(CurrentKmd->FileChanged);
        EXPECT_FALSE(DraftSlider::Drag.Dragging);
    }
    // In the normal view mode a release stores nothing.
    View().ViewMode = 0;
    View().DraftPercMap = 50;
    QTest::mousePress(box.get(), Qt::LeftButton, {}, QPoint(48, 5));
    QTest::mouseRelease(box.get(), Qt::LeftButton, {}, QPoint(48, 5));
    EXPECT_EQ(View().DraftPercMap, 50);
}

class PrintWindow : public RulersWindow {
protected:
    // The rectangle of work-window pixels (100, 80) to (300, 240).
    void StartTool(int32_t workMode) {
        const TPoint tl = Map(QPoint(100, 80)), br = Map(QPoint(300, 240));
        // y grows upwards on the map, so the bottom right pixel gives y1 and the top left one y2.
        // Masking with -256 rounds down to whole units, for negative coordinates too.
        ScreenWinRect = LRect{tl.x & -256, br.y & -256, br.x & -256, tl.y & -256};
        // The old tool is closed while WorkMode still names it, and the new one started after the
        // change. The rectangle must be set by then, because starting with an all-zero one
        // replaces it by the map extent.
        Work::CloseWorkMode();
        WorkMode = workMode;
        Work::InitWorkMode();
        Settle();
    }
};

// The top left corner is x1 and y2. Those two follow the mouse to its last point, while x2 and y1
// must stay exactly as they were.
TEST_F(PrintWindow, CornerResizeMovesOnlyItsTwoSides) {
    StartTool(34);
    ASSERT_EQ(ActTool, 21);
    ASSERT_TRUE(EditSys::ScreenWinMarked);
    const LRect before = ScreenWinRect;
    const QPoint corner = Pixel(before.x1, before.y2);
    Drag({corner, corner + QPoint(20, -10), QPoint(140, 50)});
    const TPoint end = Map(QPoint(140, 50));
    EXPECT_EQ(ScreenWinRect.x1, end.x);
    EXPECT_EQ(ScreenWinRect.y2, end.y);
    EXPECT_EQ(ScreenWinRect.x2, before.x2);
    EXPECT_EQ(ScreenWinRect.y1, before.y1);
    // The release has to clear the drag mode.
    EXPECT_EQ(ScrnWin::ScreenWinDragMode, 0);
    EXPECT_EQ(Grab(), CleanPaint());
}

// The corner ends at pixel (380, 290), right of the right side at 300 and below the bottom at 240.
// On release the sides change roles: the old x2 becomes x1 and the old y1 becomes y2, so that x1
// <= x2 and y1 <= y2 hold again.
TEST_F(PrintWindow, SidesDraggedPastTheirOppositesAreOrderedOnRelease) {
    StartTool(34);
    const LRect before = ScreenWinRect;
    const QPoint corner = Pixel(before.x1, before.y2);
    Drag({corner, QPoint(350, 200), QPoint(380, 290)});
    const TPoint end = Map(QPoint(380, 290));
    EXPECT_EQ(ScreenWinRect.x1, before.x2);
    EXPECT_EQ(ScreenWinRect.x2, end.x);
    EXPECT_EQ(ScreenWinRect.y1, end.y);
    EXPECT_EQ(ScreenWinRect.y2, before.y1);
    EXPECT_EQ(Grab(), CleanPaint());
}

TEST_F(PrintWindow, MoveOnlyWindowMovesFromItsEdge) {
    StartTool(35);
    const LRect before = ScreenWinRect;
    // The middle of the right side. In mode 35 a drag from here moves the window as a whole and
    // leaves its size alone.
    const QPoint edge = Pixel(before.x2, (before.y1 + before.y2) / 2);
    Drag({edge, edge + QPoint(10, 10), edge + QPoint(30, 20)});
    // The expected shift is the difference of two mapped pixels, the same way the mouse positions
    // turn into map coordinates.
    const TPoint d{Map(edge + QPoint(30, 20)).x - Map(edge).x, Map(edge + QPoint(30, 20)).y - Map(edge).y};
    EXPECT_EQ(ScreenWinRect.x1, before.x1 + d.x);
    EXPECT_EQ(ScreenWinRect.x2, before.x2 + d.x);
    EXPECT_EQ(ScreenWinRect.y2, before.y2 + d.y);
    EXPECT_EQ(Grab(), CleanPaint());
    Work::CloseWorkMode();
    // Closing the mode unmarks the window, and the outline must be gone from the picture as well.
    EXPECT_FALSE(EditSys::ScreenWinMarked);
    EXPECT_EQ(Grab(), CleanPaint());
}

// An all-zero rectangle counts as not yet set, so the tool starts with the whole map as its
// window.
TEST_F(PrintWindow, AnAllZeroRectangleStartsAsTheMapExtent) {
    ScreenWinRect = LRect{};
    LRect extent;
    BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, extent);
    Work::CloseWorkMode();
    WorkMode = 36;
    Work::InitWorkMode();
    EXPECT_EQ(ScrnWin::ScreenWinKind, 3);
    EXPECT_EQ(ScreenWinRect.x1, extent.x1);
    EXPECT_EQ(ScreenWinRect.y2, extent.y2);
}

// Two pages of 100 mm side by side fill the 200 x 100 mm rectangle. The first one is the right
// half, from 100 to 200 mm, and the second the left half, starting at 0.
TEST_F(PrintWindow, PageOutlinesComeFromThePageLayout) {
    const std::vector<LRect> pages =
        EditSys::PrintPageRects(LRect{0, 0, 200 * Mm, 100 * Mm}, TPrintPageLayout{100 * 100, 100 * 100, 0, 0, 2, 1});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].x1, 100 * Mm);
    EXPECT_EQ(pages[0].x2, 200 * Mm);
    EXPECT_EQ(pages[1].x1, 0);
    EXPECT_EQ(pages[1].y1, 0);
    EXPECT_EQ(pages[1].y2, 100 * Mm);
    // With a layout the page outlines follow the window and leave nothing behind.
    CalculatePageLayoutHook = [](TPrintPageLayout& l) {
        l = TPrintPageLayout{3000, 2000, 200, 100, 2, 2};
        return true;
    };
    StartTool(34);
    EXPECT_TRUE(EditSys::PrintPagesMarked);
    const LRect before = ScreenWinRect;
    // The drag starts at the centre, away from the sides and corners the other tests take hold of.
    const QPoint inside = Pixel((before.x1 + before.x2) / 2, (before.y1 + before.y2) / 2);
    Drag({inside, inside + QPoint(15, 5), inside + QPoint(25, 12)});
    EXPECT_EQ(Grab(), CleanPaint());
}

class Bookmarks : public RulersWindow {
protected:
    // Stays void because ASSERT_TRUE returns from the function it stands in. A failure here ends
    // the helper, not the calling test.
    void AddNamed(const QStringList& names) {
        for (const QString& n : names)
            ASSERT_TRUE(ViewBookmarks::AddBookmarkToList(*CurrentKmd, n, QString()));
    }
    // The name is the first field of an entry. This reads the view's list; StoredNames reads the
    // map's records, so the two together show whether a change was also stored.
    QStringList Names() {
        QStringList n;
        for (int i = 0; i < View().BookmarkList.Count(); ++i)
            n << GetFirstField(View().BookmarkList.Strings(i));
        return n;
    }
    QStringList StoredNames() {
        QStringList n;
        const TNumStringList stored = StoredList(ViewBookmarks::BookmarkRecType);
        for (int i = 0; i < stored.Count(); ++i)
            n << GetFirstField(stored.Strings(i));
        return n;
    }
};

TEST_F(Bookmarks, TheSixtyFifthIsRefused) {
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(ViewBookmarks::AddBookmarkToList(*CurrentKmd, QString::number(i), QString()));
    // Forgets boxes from the first 64 additions, so the one counted below belongs to the refusal.
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(ViewBookmarks::AddBookmarkToList(*CurrentKmd, QStringLiteral("one more"), QString()));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        QStringLiteral("Bookmark list is full. Limited by 64 bookmarks.")));
    EXPECT_EQ(View().BookmarkList.Count(), 64);
    EXPECT_EQ(StoredList(ViewBookmarks::BookmarkRecType).Count(), 64);
}

// A bookmark's zoom is read with point or comma and cut to 64 at the top. Zero, a negative number
// or text refuses the whole jump: one message, no hint, and zoom and offset stay as they were.
TEST_F(Bookmarks, JumpKeepsTheZoomLimits) {
    struct Case {
        const char* what;
        QString zoom;
        bool moves;
        double result;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("2.000000"), true, 2},
        {"comma", QStringLiteral("0,5"), true, 0.5},
        {"above the limit", QStringLiteral("100"), true, 64},
        {"zero", QStringLiteral("0"), false, 1},
        {"negative", QStringLiteral("-3"), false, 1},
        {"no number", QStringLiteral("x"), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View().Zoom = 1;
        View().Offset = TPoint{0, 0};
        View().BookmarkList.Clear();
        // Positions are in millimetres at 25600 map units each: 12.5 gives 320000 and -40.25 gives
        // -1030400. The line break in the description turns into one space in the hint.
        View().BookmarkList.Add(QStringLiteral("B\tx12.5\ty-40.25\tz") + c.zoom + QStringLiteral("\tdtwo\r\nlines"));
        ZelkTest::ResetBoxes();
        QString hint;
        EXPECT_EQ(ViewBookmarks::ViewBookmark(*CurrentKmd, 0, hint), c.moves);
        EXPECT_DOUBLE_EQ(View().Zoom, c.result);
        EXPECT_EQ(View().Offset.x, c.moves ? 320000 : 0);
        EXPECT_EQ(View().Offset.y, c.moves ? -1030400 : 0);
        EXPECT_EQ(hint, c.moves ? QStringLiteral("two lines") : QString());
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.moves ? 0u : 1u);
    }
    QString hint;
    // The list holds one entry, so index 1 is just past its end and must be refused.
    EXPECT_FALSE(ViewBookmarks::ViewBookmark(*CurrentKmd, 1, hint));
}

// Two neighbours are deleted at once because removing rows shifts those after them: with B2 gone,
// B3 moves to row 1, and a plain step to row 2 would take B4 instead.
TEST_F(Bookmarks, ManageDeletesTheSecondAndThirdOfFive) {
    AddNamed({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4"), QStringLiteral("B5")});
    Platform::SetModalAnswerer([](QDialog& d) {
        auto* m = dynamic_cast<TViewBookmarkManageDlg*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->BookmarkListB->item(1)->setSelected(true);
        m->BookmarkListB->item(2)->setSelected(true);
        m->DeleteBtnClick();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ViewBookmarkManageDlg().Command());
    const QStringList left = {QStringLiteral("B1"), QStringLiteral("B4"), QStringLiteral("B5")};
    EXPECT_EQ(Names(), left);
    EXPECT_EQ(StoredNames(), left);
}

TEST_F(Bookmarks, AStoreFailureOnOkKeepsTheOldList) {
    AddNamed({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")});
    // The entries' numbers are kept for comparison: after a failed store they have to be the old
    // ones too, not just the names.
    std::vector<int32_t> numbers;
    for (int i = 0; i < 3; ++i)
        numbers.push_back(View().BookmarkList.GetNum(i));
    // Makes the file writable again however the body ends, so that TearDown does not meet a
    // read-only one.
    auto writable = qScopeGuard([] { CurrentKmd->WorkFile.File.ReadOnly = false; });
    Platform::SetModalAnswerer([](QDialog& d) {
        auto* m = dynamic_cast<TViewBookmarkManageDlg*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->BookmarkListB->item(0)->setSelected(true);
        m->DeleteBtnClick();
        // Set after the deletion in the dialog, so it is the store on OK that fails. The view's
        // list must then go back to what the map still holds.
        CurrentKmd->WorkFile.File.ReadOnly = true;
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(ViewBookmarkManageDlg().Command());
    CurrentKmd->WorkFile.File.ReadOnly = false;
    const QStringList all = {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};
    EXPECT_EQ(Names(), all);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(View().BookmarkList.GetNum(i), numbers[size_t(i)]);
    EXPECT_EQ(StoredNames(), all);
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
}

TEST_F(Bookmarks, RenameTrimsAndCancelKeepsTheName) {
    AddNamed({QStringLiteral("B1")});
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The rename opens an input dialog from inside the manage dialog, and both reach this
        // answerer. The manage dialog is accepted in both passes, so the inner answer alone
        // decides whether the name changes.
        Platform::SetModalAnswerer([ok](QDialog& d) {
            if (auto* input = dynamic_cast<QInputDialog*>(&d)) {
                // The outer spaces are trimmed and the inner one stays. The cancel pass runs
                // first, so the old name is there to be kept.
                input->setTextValue(QStringLiteral("  North gate  "));
                return int(ok ? QDialog::Accepted : QDialog::Rejected);
            }
            auto* m = dynamic_cast<TViewBookmarkManageDlg*>(&d);
            if (!m)
                return int(QDialog::Rejected);
            m->BookmarkListB->item(0)->setSelected(true);
            m->RenameBtnClick();
            return int(QDialog::Accepted);
        });
        ViewBookmarkManageDlg().Command();
        EXPECT_EQ(Names(), QStringList({ok ? QStringLiteral("North gate") : QStringLiteral("B1")}));
    }
}

// The typed text must be taken over when the selection changes, since with two items selected the
// memo no longer belongs to one bookmark. It is stored with \r\n line ends and under B2 alone.
TEST_F(Bookmarks, DescriptionTypedInManageIsKept) {
    AddNamed({QStringLiteral("B1"), QStringLiteral("B2")});
    Platform::SetModalAnswerer([](QDialog& d) {
        auto* m = dynamic_cast<TViewBookmarkManageDlg*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->BookmarkListB->item(1)->setSelected(true);
        m->BookmarkDescB->setPlainText(QStringLiteral("gate\nnorth"));
        m->BookmarkListB->item(0)->setSelected(true);   // two selected: the memo goes
        return int(QDialog::Accepted);
    });
    ViewBookmarkManageDlg().Command();
    EXPECT_EQ(GetStrField(View().BookmarkList.Strings(1), QLatin1Char('d')), QStringLiteral("gate\r\nnorth"));
    EXPECT_EQ(GetStrField(View().BookmarkList.Strings(0), QLatin1Char('d')), QString());
}

// The cancel pass runs first, while the list is still empty, so anything added by mistake would be
// seen.
TEST_F(Bookmarks, CreateAddsTheNamedBookmarkAtOkAndNothingAtCancel) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Platform::SetModalAnswerer([ok](QDialog& d) {
            auto* c = dynamic_cast<TViewBookmarkCreateDlg*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            c->BookmarkNameB->setText(QStringLiteral("North gate"));
            c->BookmarkDescB->setPlainText(QStringLiteral("by the road"));
            (ok ? c->OKBtn : c->CancelBtn)->click();
            // The result comes from the click on the dialog's own button, so the test covers the
            // wiring of OK and Cancel as well.
            return c->result();
        });
        EXPECT_EQ(ViewBookmarkCreateDlg().Command(), ok);
        EXPECT_EQ(Names(), ok ? QStringList({QStringLiteral("North gate")}) : QStringList());
    }
    EXPECT_EQ(GetStrField(View().BookmarkList.Strings(0), QLatin1Char('d')), QStringLiteral("by the road"));
}

}
