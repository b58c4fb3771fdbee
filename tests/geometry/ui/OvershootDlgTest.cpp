// Remove Overshoots and Undershoots on a map in a work window: ends cut back
// to a crossing or moved onto a line within the tolerance, joints left alone,
// the dialog's settings, and one undo step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "document/Undo.h"
#include "geometry/Overshoot.h"
#include "geometry/ui/OvershootDlg.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

using ZelkTest::Mm;

// Sets a line with a faulty end against another line, runs the overshoot command on the pair and
// compares the stored vertices, flags included. The command takes its settings from three global
// variables, which the fixture saves before each test and puts back afterwards; Run sets them
// directly, and the last test goes through the dialog. Positions are in millimetres, rounded to
// hundredths before scaling by 256, so that a value such as 5.15 with no exact binary form still
// lands on the intended unit.
TPoint OvershootDlgAt(double x, double y) { return {int32_t(std::lround(x * 100)) * 256, int32_t(std::lround(y * 100)) * 256}; }
TPoint Flagged(TPoint p, int32_t xFlags, int32_t yFlags) { return {p.x | xFlags, p.y | yFlags}; }

class OvershootCommand : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // The same order as in the tie in TearDown. The two flags have the same type, so swapping
        // them in one place would compile and restore them wrongly.
        Saved = {RemoveOvershoots, RemoveUndershoots, OvershootTolerance};
    }
    void TearDown() override
    {
        std::tie(RemoveOvershoots, RemoveUndershoots, OvershootTolerance) = Saved;
        // The dialog test's lambdas refer to locals that no longer exist at this point.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void Select(const std::vector<uint32_t>& list)
    {
        // Clears what is selected first, because the loop toggles and would switch such objects
        // off.
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
    // The tolerance counts hundredths of a millimetre, so 20 means 0.2 mm.
    void Run(int32_t tolerance, bool overshoots = true, bool undershoots = true)
    {
        RemoveOvershoots = overshoots;
        RemoveUndershoots = undershoots;
        OvershootTolerance = tolerance;
        Overshoot::RemoveOvershootsCommand([] { return true; });
    }
    std::vector<TPoint> Points(uint32_t l)
    {
        const TZelkObject o = Stored(l);
        return std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem);
    }
    std::tuple<bool, bool, int32_t> Saved;
};

TEST_F(OvershootCommand, EndsAreCutOrMovedOntoTheOtherLine)
{
    struct Case {
        const char* what;
        int32_t tolerance;
        std::vector<TPoint> line;   // against the line x = 5 from y = 0 to 10 (mm)
        std::vector<TPoint> want;
    };
    // A cut drops the old end vertex together with its flag, while a moved end is the same vertex
    // and keeps it. Ends move along their own direction: from (8, 8) through (5.1, 5.1) the line x
    // = 5 is met at (5, 5), not at (5, 5.1). In the last case both ends aim at (5, 5) from 0.1 and
    // about 0.14 mm away, and both are within 0.2, but only the nearer one moves.
    const Case cases[] = {
        {"0.1 mm overshoot: cut at the crossing, no flags", 20,
         {Flagged(OvershootDlgAt(4.9, 5), 0, CornerFlag), OvershootDlgAt(10, 5)}, {OvershootDlgAt(5, 5), OvershootDlgAt(10, 5)}},
        {"0.15 mm undershoot: the end moves, its corner flag kept", 20,
         {OvershootDlgAt(10, 5), Flagged(OvershootDlgAt(5.15, 5), 0, CornerFlag)}, {OvershootDlgAt(10, 5), Flagged(OvershootDlgAt(5, 5), 0, CornerFlag)}},
        {"a dash vertex kept too, at a slant", 20,
         {OvershootDlgAt(8, 8), Flagged(OvershootDlgAt(5.1, 5.1), 0, DashFlag)}, {OvershootDlgAt(8, 8), Flagged(OvershootDlgAt(5, 5), 0, DashFlag)}},
        {"beyond the tolerance nothing changes", 10,
         {OvershootDlgAt(10, 5), OvershootDlgAt(5.15, 5)}, {OvershootDlgAt(10, 5), OvershootDlgAt(5.15, 5)}},
        {"a tolerance of 0 finds nothing", 0, {OvershootDlgAt(4.9, 5), OvershootDlgAt(10, 5)}, {OvershootDlgAt(4.9, 5), OvershootDlgAt(10, 5)}},
        {"both ends to one point: only the nearer moves", 20,
         {OvershootDlgAt(5.1, 5), OvershootDlgAt(8, 5), OvershootDlgAt(8, 8), OvershootDlgAt(5.1, 5.1)}, {OvershootDlgAt(5, 5), OvershootDlgAt(8, 5), OvershootDlgAt(8, 8), OvershootDlgAt(5.1, 5.1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t a = AddObject(CurrentKmd, otLine, {OvershootDlgAt(5, 0), OvershootDlgAt(5, 10)});
        const uint32_t b = AddObject(CurrentKmd, otLine, c.line);
        Select({a, b});
        Run(c.tolerance);
        EXPECT_EQ(Points(b), c.want);
        // The line that is met must not change; it gets no vertex at the meeting point.
        EXPECT_EQ(Points(a), (std::vector<TPoint>{OvershootDlgAt(5, 0), OvershootDlgAt(5, 10)}));
    }
}

// The ends are 0.05 mm apart, well within the tolerance of 0.2, yet they count as a joint and
// neither is moved onto the other line.
TEST_F(OvershootCommand, LinesJoinedAtTheirEndsAreLeftAlone)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {OvershootDlgAt(0, 5), OvershootDlgAt(5, 5)});
    const uint32_t b = AddObject(CurrentKmd, otLine, {OvershootDlgAt(5.05, 5), OvershootDlgAt(5.05, 10)});
    Select({a, b});
    Run(20);
    EXPECT_EQ(Points(a), (std::vector<TPoint>{OvershootDlgAt(0, 5), OvershootDlgAt(5, 5)}));
    EXPECT_EQ(Points(b), (std::vector<TPoint>{OvershootDlgAt(5.05, 5), OvershootDlgAt(5.05, 10)}));
}

// The curve starts 0.1 mm left of x = 5 and is split where it crosses. The short first part is
// dropped, so the result is again one curve of four coordinates with its far end untouched.
TEST_F(OvershootCommand, AnOvershootingCurveIsSplitAndItsCutOffPartGoes)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {OvershootDlgAt(5, 0), OvershootDlgAt(5, 10)});
    const uint32_t b = AddObject(CurrentKmd, otLine,
                                 {OvershootDlgAt(4.9, 5), Flagged(OvershootDlgAt(6, 5), Bez1Flag, 0), Flagged(OvershootDlgAt(7, 6), Bez2Flag, 0), OvershootDlgAt(8, 8)});
    const std::vector<TPoint> old = Points(b);
    Select({a, b});
    Run(20);
    const std::vector<TPoint> p = Points(b);
    ASSERT_EQ(p.size(), 4u);
    // The curve has hardly risen by the time it reaches x = 5, so the new start lies within 0.01
    // mm of (5, 5).
    EXPECT_NEAR(p[0].x, OvershootDlgAt(5, 5).x, 256);
    EXPECT_NEAR(p[0].y, OvershootDlgAt(5, 5).y, 256);
    EXPECT_TRUE(p[1].x & Bez1Flag);
    EXPECT_TRUE(p[2].x & Bez2Flag);
    EXPECT_EQ(p[3], OvershootDlgAt(8, 8));
    // One undo step brings the line back.
    EXPECT_TRUE(Undo::UndoEnabled);
    Undo::MakeUndo();
    EXPECT_EQ(Points(b), old);
}

TEST_F(OvershootCommand, TheDialogWritesItsSettingsOnOkOnly)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {OvershootDlgAt(5, 0), OvershootDlgAt(5, 10)});
    const uint32_t b = AddObject(CurrentKmd, otLine, {OvershootDlgAt(10, 5), OvershootDlgAt(5.15, 5)});
    Select({a, b});
    RemoveOvershoots = RemoveUndershoots = true;
    OvershootTolerance = 20;
    QString shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TOvershootDlg&>(d);
        shown = dlg.ToleranceE->text();
        EXPECT_EQ(dlg.HelpContext, 1219);
        dlg.RemoveUndershootsB->setChecked(false);
        dlg.ToleranceE->setText(QStringLiteral("0.5"));
        // Cancel after both controls were changed: the globals must keep their values and the end
        // at 5.15 must stay.
        return int(Platform::IDCANCEL);
    });
    OvershootDlg().Command();
    EXPECT_EQ(shown, QStringLiteral("0.20"));
    EXPECT_TRUE(RemoveUndershoots);
    EXPECT_EQ(OvershootTolerance, 20);
    EXPECT_EQ(Points(b)[1], OvershootDlgAt(5.15, 5));
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TOvershootDlg&>(d);
        // Empties the record of message boxes, so the one found below comes from refusing 10.5.
        ZelkTest::ResetBoxes();
        dlg.ToleranceE->setText(QStringLiteral("10.5"));
        EXPECT_FALSE(dlg.FormCloseQuery());
        EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
        dlg.ToleranceE->setText(QStringLiteral("0.25"));
        return int(Platform::IDOK);
    });
    OvershootDlg().Command();
    EXPECT_EQ(OvershootTolerance, 25);
    // The end is 0.15 mm short, within the 0.25 just entered, and undershoots are still on because
    // the cancelled change was not kept.
    EXPECT_EQ(Points(b)[1], OvershootDlgAt(5, 5));
}

}
