/*
 * Exercises dialogs, a scroll bar and a hint grid as real widgets but without a user. Modal
 * showings are answered by a function set with Platform::SetModalAnswerer, and error messages are
 * collected in ZelkTest::ShownBoxes. Both are shared by the whole program, so the dialog tests
 * hold a TVclScope that clears the boxes first and restores the answerers afterwards. The hint
 * tests make time pass by calling HintTick themselves, and supply the mouse position through
 * hooks.
 */
#include <stdexcept>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "foundation/Help.h"
#include "forms/ZelkVcl.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// A dialog that counts its text loads and its FormShow calls, so that a test can tell a missing
// load from a doubled one. Constructing it loads nothing; the handler runs when the dialog is
// shown.
class TSampleDlg : public TOForm {
public:
    TSampleDlg() : FormLoader1(this) {
        // The object name appears in the loader's error boxes, as in "TFormLoader.CheckData
        // (SampleDlg)".
        setObjectName("SampleDlg");
        OkBtn = new QPushButton(this);
        // The handler reads s_Ok when it runs, not when it is assigned, so a changed language
        // reaches the button at the next showing.
        FormLoader1.OnLoadStrings = [this](TFormLoader*) {
            ++Loads;
            OkBtn->setText(s_Ok);
        };
        SetFormLoader(&FormLoader1);
    }
    QPushButton* OkBtn;
    TFormLoader FormLoader1;
    int Loads = 0;
    int Shows = 0;

protected:
    void FormShow() override { ++Shows; }
};

// Restores the test program's answerers and the strings a test changed.
struct TVclScope {
    TVclScope() : Ok(s_Ok) { ZelkTest::ResetBoxes(); }
    ~TVclScope() {
        s_Ok = Ok;
        // Answerers and openers set by a test capture its local variables by reference, so they
        // must not stay installed after it.
        ZelkTest::InstallRecordingAnswerers();
        Help::SetOpener({});
    }
    QString Ok;
};

}  // namespace

// The answerer never shows the dialog, yet it finds the new text on the button, and both counters
// reach 2. ShowModal therefore has to load the texts and call FormShow before it asks for the
// answer.
TEST(TOForm, LoadsItsTextsAtEveryShowingInTheCurrentLanguage) {
    TVclScope scope;
    TSampleDlg dlg;
    EXPECT_EQ(dlg.Loads, 0);
    QString seen;
    Platform::SetModalAnswerer([&](QDialog&) {
        seen = dlg.OkBtn->text();
        return int(QDialog::Accepted);
    });
    s_Ok = "OK";
    EXPECT_EQ(dlg.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(seen, "OK");
    s_Ok = "Gut";   // the language changes
    dlg.ShowModal();
    EXPECT_EQ(seen, "Gut");
    EXPECT_EQ(dlg.Loads, 2);
    EXPECT_EQ(dlg.Shows, 2);
}

TEST(TOForm, LoadsOnceForAModalShowingThatReallyShows) {
    TVclScope scope;
    TSampleDlg dlg;
    // Showing the dialog from inside ShowModal is a second occasion to load. The texts were
    // already loaded for this showing, so the count must stay at 1.
    Platform::SetModalAnswerer([](QDialog& d) {
        d.show();
        d.hide();
        return 0;
    });
    dlg.ShowModal();
    EXPECT_EQ(dlg.Loads, 1);
    dlg.show();   // a plain showing loads as well
    EXPECT_EQ(dlg.Loads, 2);
    dlg.hide();
}

TEST(TOForm, WithoutLoaderShowsQuietly) {
    TVclScope scope;
    TOForm form;
    form.ShowModal();
    TFormLoader loader;
    loader.LoadStrings();   // no handler: nothing
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(TFormLoader, ReportsFailuresOfItsHandlersAndGoesOn) {
    TVclScope scope;
    TSampleDlg dlg;
    EXPECT_TRUE(dlg.FormLoader1.CheckData());
    dlg.FormLoader1.OnCheckData = [](TFormLoader* l) { l->DataOk = false; };
    EXPECT_FALSE(dlg.FormLoader1.CheckData());
    // This handler throws without touching DataOk, which the previous handler left false. The
    // result is true, so each CheckData has to start from true, and an exception is reported
    // without making the data invalid.
    dlg.FormLoader1.OnCheckData = [](TFormLoader*) { throw std::runtime_error("bad"); };
    EXPECT_TRUE(dlg.FormLoader1.CheckData());
    dlg.FormLoader1.OnLoadStrings = [](TFormLoader*) { throw std::runtime_error("bad"); };
    dlg.ShowModal();
    // An ASSERT, because the lines below index into the boxes. They come in the order of the
    // failures: the check first, then the showing.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, "TFormLoader.CheckData (SampleDlg)");
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, "TFormLoader.LoadStrings (SampleDlg)");
}

TEST(TOForm, F1OpensTheHelpTopicOfTheDialog) {
    TVclScope scope;
    std::vector<QUrl> opened;
    Help::SetOpener([&](const QUrl& url) { opened.push_back(url); });
    TSampleDlg dlg;
    dlg.HelpContext = 1099;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_F1);
    dlg.hide();
    ASSERT_EQ(opened.size(), 1u);   // no help site set: the offline file
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(Help::OfflineHelpFile()));
}

// The rows run on one bar, so position and change count carry over from row to row. A position
// outside the range is clamped: 150 within 0..100 becomes 100. OnChange fires only when the
// resulting position differs from the one before, and a crossed range throws and leaves everything
// as it was.
TEST(TOScrollBar, SetParamsClampsRefusesCrossedRangesAndTellsChanges) {
    TOScrollBar bar;
    EXPECT_EQ(bar.width(), 121);
    int changes = 0;
    bar.OnChange = [&](TOScrollBar*) { ++changes; };
    struct Case { int pos, min, max; bool throws; int position; int changes; };
    const Case cases[] = {
        {0, 0, 100, false, 0, 0},     // the position it has: no change
        {150, 0, 100, false, 100, 1},
        {-5, 10, 20, false, 10, 2},
        {15, 30, 20, true, 10, 2},
        {15, 10, 20, false, 15, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        if (c.throws)
            EXPECT_THROW(bar.SetParams(c.pos, c.min, c.max), std::logic_error);
        else
            bar.SetParams(c.pos, c.min, c.max);
        EXPECT_EQ(bar.Position(), c.position);
        // Position() and the value of the Qt slider underneath must never drift apart.
        EXPECT_EQ(bar.value(), c.position);
        EXPECT_EQ(changes, c.changes);
    }
    EXPECT_EQ(bar.Min(), 10);
    EXPECT_EQ(bar.Max(), 20);
    try {
        // 5 is below the current minimum of 10, so this single setter is refused like a crossed
        // SetParams.
        bar.SetMax(5);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid Scroll Range.");
    }
}

// User actions only call OnScroll with a code and a position; the bar stays where it is unless the
// handler calls SetPosition. In a drag, 5 comes with each thumb position, 4 with the last one at
// the release, and 8 closes it with the position the bar still has, here 50.
TEST(TOScrollBar, ScrollingTellsTheOwnerAndMovesNothing) {
    TOScrollBar bar;
    bar.SetParams(50, 0, 100);
    std::vector<std::pair<int, int>> seen;
    bar.OnScroll = [&](TOScrollBar*, int code, int& pos) { seen.emplace_back(code, pos); };
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(bar.value(), 50);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[1].first, 2);
    // A drag tells each thumb position and, at the release, the last one.
    seen.clear();
    bar.setSliderDown(true);
    bar.setSliderPosition(70);
    bar.setSliderPosition(80);
    bar.setSliderDown(false);
    EXPECT_EQ(bar.value(), 50);
    const std::vector<std::pair<int, int>> drag = {{5, 70}, {5, 80}, {4, 80}, {8, 50}};
    EXPECT_EQ(seen, drag);
    // The owner moves it.
    bar.OnScroll = [&](TOScrollBar* s, int code, int&) {
        if (code == 1)
            s->SetPosition(s->Position() + 5);
    };
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.value(), 55);
    // The position travels as a signed 16-bit number.
    int pos = 0;
    bar.OnScroll = [&](TOScrollBar*, int, int& p) { pos = p; };
    // The largest signed 16-bit number is 32767, so 40000 arrives as -25536.
    bar.Scroll(5, 40000);
    EXPECT_EQ(pos, 40000 - 65536);
    const QSize before = bar.size();
    bar.SetKind(Qt::Vertical);
    EXPECT_EQ(bar.size(), before.transposed());
}

namespace {

// A grid of 3 x 20 cells on the screen, with the mouse where the test puts it.
struct THintFixture {
    // The hooks replace the real mouse and screen, so the results do not depend on the machine.
    // They capture this, so the fixture must stay where it was constructed.
    THintFixture() {
        grid.setColumnCount(3);
        grid.setRowCount(20);
        grid.resize(300, 200);
        grid.show();
        grid.MousePos = [this] { return Mouse; };
        grid.ScreenRect = [] { return QRect(0, 0, 1000, 800); };
        grid.OnGridHint = [this](THintGrid*, int col, int row, QString& text) {
            ++Asked;
            // The text names the cell, column first: column 1, row 2 gives "hint 12".
            text = Text.isEmpty() ? QString() : Text + QString::number(col) + QString::number(row);
        };
    }
    QPoint Cell(int col, int row) {
        // The model takes the row first, the reverse of this method's parameters. The rectangle is
        // relative to the viewport, hence the mapping from there and not from the grid, whose
        // headers would shift it.
        const QRect r = grid.visualRect(grid.model()->index(row, col));
        return grid.viewport()->mapToGlobal(r.center());
    }
    void MoveTo(int col, int row) {
        // Mouse is set as well as passed, because the ticks ask for the position again through
        // MousePos.
        Mouse = Cell(col, row);
        grid.HintMouseMove(Mouse, false);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            grid.HintTick();
    }
    THintGrid grid;
    QPoint Mouse;
    QString Text = QStringLiteral("hint ");
    int Asked = 0;
};

}  // namespace

// One tick counts as 100 ms. The hint opens at the 5th and closes at the 25th, where HintTime
// stops at 2500 however many ticks follow. The text is asked for once per stay in a cell.
TEST(THintGrid, HintShowsAfterHalfASecondAndHidesAtTwoAndAHalf) {
    THintFixture f;
    f.MoveTo(1, 2);
    EXPECT_TRUE(f.grid.HintTimerRunning());
    f.Ticks(4);   // 400 ms
    EXPECT_FALSE(f.grid.HintWindow()->isVisible());
    f.Ticks(1);   // 500 ms
    EXPECT_TRUE(f.grid.HintWindow()->isVisible());
    EXPECT_EQ(f.grid.HintWindow()->text(), QStringLiteral("hint 12"));
    EXPECT_EQ(f.grid.HintWindow()->geometry().topLeft(), f.Mouse + QPoint(0, 20));
    f.Ticks(19);  // 2,400 ms
    EXPECT_TRUE(f.grid.HintWindow()->isVisible());
    f.Ticks(1);
    EXPECT_FALSE(f.grid.HintWindow()->isVisible());
    EXPECT_EQ(f.grid.HintStatus, 2);
    f.Ticks(30);
    EXPECT_EQ(f.grid.HintTime, 2500);
    EXPECT_EQ(f.Asked, 1);
    // Another cell while a hint shows: its hint after one tick.
    f.MoveTo(2, 3);
    f.Ticks(5);
    f.MoveTo(0, 4);
    f.Ticks(1);
    EXPECT_TRUE(f.grid.HintWindow()->isVisible());
    EXPECT_EQ(f.grid.HintWindow()->text(), QStringLiteral("hint 04"));
    // Leaving the grid ends it.
    f.Mouse = f.grid.mapToGlobal(QPoint(-50, -50));
    // No mouse event tells of the leaving; the tick itself finds the mouse outside and stops the
    // timer.
    f.Ticks(1);
    EXPECT_FALSE(f.grid.HintWindow()->isVisible());
    EXPECT_FALSE(f.grid.HintTimerRunning());
    EXPECT_EQ(f.grid.HintCol, -1);
}

TEST(THintGrid, EmptyTextHeldButtonsAndTheRightEdge) {
    THintFixture f;
    f.Text.clear();
    f.MoveTo(0, 0);
    f.Ticks(30);
    // An empty answer is final for the cell: 30 ticks ask just once.
    EXPECT_EQ(f.Asked, 1);
    EXPECT_EQ(f.grid.HintStatus, 2);
    EXPECT_FALSE(f.grid.HintWindow()->isVisible());
    // With a button held, another cell starts nothing.
    f.Mouse = f.Cell(1, 1);
    f.grid.HintMouseMove(f.Mouse, true);
    EXPECT_EQ(f.grid.HintRow, 0);
    // Near the right screen edge the hint opens to the left of the mouse.
    f.Text = QStringLiteral("a longer hint text ");
    f.MoveTo(2, 2);
    // Only 10 pixels remain to the right of the mouse, too few for the text.
    f.grid.ScreenRect = [&] { return QRect(0, 0, f.Mouse.x() + 10, 800); };
    f.Ticks(5);
    ASSERT_TRUE(f.grid.HintWindow()->isVisible());
    // QRect::right() is one less than left plus width, so 1 is added to get the outer edge.
    EXPECT_EQ(f.grid.HintWindow()->geometry().right() + 1, f.Mouse.x());
}

// With the argument 1, row 1 may not move up but row 2 may, so row 0 keeps its place. Cells of all
// columns travel together.
TEST(THintGrid, RowsMoveAndDeleteByTheirTexts) {
    THintGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1%2").arg(r).arg(c)));
    auto column = [&] {
        QStringList l;
        for (int r = 0; r < grid.rowCount(); ++r)
            l << grid.item(r, 0)->text();
        return l.join(u' ');
    };
    grid.setCurrentCell(1, 0);
    EXPECT_FALSE(grid.MoveUp(1));
    EXPECT_TRUE(grid.MoveDown(1));
    EXPECT_EQ(column(), QStringLiteral("00 20 10 30"));
    EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("21"));
    // The current cell follows the moved row, and the MoveUp below relies on this to take the same
    // row back.
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_TRUE(grid.MoveUp(1));
    EXPECT_EQ(column(), QStringLiteral("00 10 20 30"));
    grid.setCurrentCell(3, 0);
    EXPECT_FALSE(grid.MoveDown(0));
    grid.DeleteRowInGrid(1);
    EXPECT_EQ(column(), QStringLiteral("00 20 30"));
    grid.DeleteRowInGrid(2);
    EXPECT_EQ(column(), QStringLiteral("00 20"));
}

TEST(THintGrid, ShowCellScrollsThePanelRowIntoViewAndFocuses) {
    THintGrid grid;
    grid.setColumnCount(1);
    grid.setRowCount(100);
    grid.resize(200, 150);
    grid.show();
    QLineEdit edit(&grid);
    edit.show();
    grid.ShowPanel(&edit, &edit, 0, 60);
    grid.ShowCell(&edit);
    EXPECT_EQ(grid.rowAt(0), 60);
    grid.ActRow = 99;   // the last rows stay at the bottom
    // ShowCell goes by ActRow, so changing that field is enough to scroll elsewhere. Row 99 cannot
    // reach the top because no rows follow it.
    grid.ShowCell(&edit);
    EXPECT_GT(grid.rowAt(0), 60);
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), 99);
}
