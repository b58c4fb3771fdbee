// The course-setting options dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "course/CsEventFixture.h"
#include "course/ui/CsOptions.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "symbols/Config.h"

using namespace CsTest;

namespace {

// The tests compare three things: the option string before the dialog, what its controls show, and
// the string afterwards. Run stands in for the user, and Letter reads single fields back.
class CsOptionsDialog : public CsEvent {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        // A test may have set this global hook, so it is cleared before the base fixture takes the
        // project down.
        UpdateCsPreviewHook = nullptr;
        CsEvent::TearDown();
    }
    // Runs the dialog; answer works it and returns whether OK is pressed.
    void Run(const std::function<bool(TCsOptionsDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dialog = dynamic_cast<TCsOptionsDlg&>(d);
            return answer(dialog) && dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
        CsOptionsDlg().Command();
    }
    // A dash marks a missing field, which keeps it apart from one that is stored as 0.
    QString Letter(char c) const { return HasField(Cs->OptionsPs, QChar(c)) ? GetStrField(Cs->OptionsPs, QChar(c)) : "-"; }
};

TEST_F(CsOptionsDialog, AnEmptyStringShowsTheDefaultsAndOkWritesThemAll)
{
    Cs->OptionsPs.clear();
    Run([](TCsOptionsDlg& d) {
        EXPECT_EQ(d.EventTitleB->text(), QString());
        EXPECT_EQ(d.CourseTitleB->ItemIndex(), 0);
        EXPECT_EQ(d.NumberingB->ItemIndex(), 0);
        EXPECT_EQ(d.DistNumE->text(), QStringLiteral("2.00"));
        EXPECT_EQ(d.DistLineE->text(), QStringLiteral("0.00"));
        EXPECT_FALSE(d.FullstopCb->isChecked());
        EXPECT_FALSE(d.WhiteOutlineOnControlNumberCb->isChecked());
        EXPECT_EQ(d.HorLineB->currentIndex(), 1);
        EXPECT_EQ(d.MaxLengthE->text(), QStringLiteral("20"));
        EXPECT_FALSE(d.CdStartB->isChecked());
        EXPECT_EQ(d.SizeE->text(), QStringLiteral("6.00"));
        EXPECT_FALSE(d.BackgroundB->isChecked());
        // The draft-mode box depends on the white background above it and stays disabled while
        // that is off. This is also why B is missing from the written string below.
        EXPECT_FALSE(d.DrawWhiteBackgroundEvenInDraftModeCb->isEnabled());
        EXPECT_TRUE(d.CdForAllB->isChecked());
        EXPECT_TRUE(d.CourseRelayCombinationCb->isChecked());
        EXPECT_FALSE(d.ExportTextControlDescriptionCb->isChecked());
        EXPECT_FALSE(d.ContinuousControlNumberingCb->isChecked());
        return true;
    });
    // An empty title reads as absent, which is how the field writer keeps it.
    const char* expected[][2] = {{"e", "-"},  {"t", "0"}, {"c", "0"}, {"n", "2.00"}, {"p", "0"}, {"g", "0"},
                                 {"l", "0.00"}, {"h", "1"}, {"i", "20"}, {"w", "0"}, {"s", "6.00"}, {"b", "0"},
                                 {"B", "-"},  {"d", "1"}, {"r", "1"}, {"u", "0"}, {"f", "0"}};
    for (const auto& e : expected)
        EXPECT_EQ(Letter(e[0][0]), QString::fromUtf8(e[1])) << e[0];
}

TEST_F(CsOptionsDialog, StoredValuesOutsideTheRangesAreShownClampedAndWrittenAsShown)
{
    struct Case {
        const char* stored;
        char letter;
        const char* shown;   // the control's text or index
        const char* written;
    };
    // Bad values do not all end at the nearest limit. A size of 1.5 is raised to 2.00, but 0.5 and
    // 12 both fall back to the default 6.00, while a distance of 80 is cut to 50.00. B counts only
    // together with b1: after b0 it is shown off and dropped from the string.
    const Case cases[] = {
        {"|t5", 't', "0", "0"},
        {"|s12", 's', "6.00", "6.00"},
        {"|s1.5", 's', "2.00", "2.00"},
        {"|s0.5", 's', "6.00", "6.00"},
        {"|n80", 'n', "50.00", "50.00"},
        {"|b0|B1", 'B', "0", "-"},
        {"|b1|B1", 'B', "1", "1"},
        {"|eEvent & co |U0|u1", 'u', "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row replaces the whole string. The checks after the loop read what the last row
        // left behind, so that row has to stay last.
        Cs->OptionsPs = S(c.stored);
        QString shown;
        Run([&](TCsOptionsDlg& d) {
            // The letter picks the control to read; a row with a new letter needs a case here, or
            // shown stays empty.
            switch (c.letter) {
            case 't': shown = QString::number(d.CourseTitleB->ItemIndex()); break;
            case 's': shown = d.SizeE->text(); break;
            case 'n': shown = d.DistNumE->text(); break;
            case 'B': shown = d.DrawWhiteBackgroundEvenInDraftModeCb->isChecked() ? "1" : "0"; break;
            case 'u': shown = d.ExportTextControlDescriptionCb->isChecked() ? "1" : "0"; break;
            }
            return true;
        });
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(Letter(c.letter), QString::fromUtf8(c.written));
    }
    // The punching system keeps its own letter through the options.
    EXPECT_EQ(Letter('U'), QStringLiteral("0"));
    // The stored title ended in a blank, which is gone after OK, while the ampersand comes through
    // unchanged.
    EXPECT_EQ(Letter('e'), QStringLiteral("Event & co"));
}

TEST_F(CsOptionsDialog, OkChecksTheFieldsInOrderAndStaysOpen)
{
    Cs->OptionsPs = S("|n1.00");
    struct Case {
        const char* what;
        std::function<void(TCsOptionsDlg&)> edit;
        QWidget* (*focus)(TCsOptionsDlg&);
    };
    // The first and third rows spoil two fields at once. Just one box may appear, so the check has
    // to stop at the first bad field and not report them all.
    const Case cases[] = {
        {"number distance", [](TCsOptionsDlg& d) { d.DistNumE->setText("60"); d.SizeE->setText("1"); },
         [](TCsOptionsDlg& d) -> QWidget* { return d.DistNumB; }},
        {"line distance", [](TCsOptionsDlg& d) { d.DistLineE->setText("x"); },
         [](TCsOptionsDlg& d) -> QWidget* { return d.DistLineE; }},
        {"box size", [](TCsOptionsDlg& d) { d.SizeE->setText(""); d.MaxLengthE->setText("2"); },
         [](TCsOptionsDlg& d) -> QWidget* { return d.SizeB; }},
        {"maximum length", [](TCsOptionsDlg& d) { d.MaxLengthE->setText("101"); },
         [](TCsOptionsDlg& d) -> QWidget* { return d.MaxLengthB; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        bool closed = true;
        Run([&](TCsOptionsDlg& d) {
            c.edit(d);
            // The query is called directly, and the answer then returns false. Returning true
            // would make Run ask again and show a second box.
            closed = d.FormCloseQuery();
            return false;
        });
        EXPECT_FALSE(closed);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // A refused OK must leave the stored string as it was.
        EXPECT_EQ(Cs->OptionsPs, S("|n1.00"));
    }
}

TEST_F(CsOptionsDialog, FramingSetByHandIsStoredFirstAndThePreviewGoesOff)
{
    auto* number = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(704000));
    ASSERT_NE(number, nullptr);
    const uint8_t kept = number->FrMode;
    // The symbol's framing is changed behind the dialog's back, while the options still say g0.
    // Opening the dialog has to notice this and store g1 before it shows the box as checked.
    number->FrMode = 2;
    Cs->OptionsPs = S("|g0");
    // The flag is cleared first, so that it shows whether storing g1 marks the map as changed.
    Kmd->FileChanged = false;
    Cs->IsPreview = true;
    Box.PreviewDown = true;
    UpdateCsPreviewHook = [] {};
    bool shownChecked = false;
    Run([&](TCsOptionsDlg& d) {
        shownChecked = d.WhiteOutlineOnControlNumberCb->isChecked() && d.WhiteOutlineOnControlNumberCb->isEnabled();
        // The run is cancelled, so the g1 found below was written on opening and not by OK.
        return false;
    });
    number->FrMode = kept;
    EXPECT_TRUE(shownChecked);
    EXPECT_EQ(Letter('g'), QStringLiteral("1"));
    EXPECT_FALSE(Kmd->FileChanged) << "following the symbol is no change of the user's";
    EXPECT_FALSE(Cs->IsPreview);
    EXPECT_FALSE(Box.PreviewDown);
}

// A map changed before stays changed; OK stores the user's values and changes it.
TEST_F(CsOptionsDialog, FramingSetByHandKeepsTheMapsChangedStateAndOkChangesIt)
{
    auto* number = static_cast<TTextSym*>(Kmd->Symbols->FindSymbol(704000));
    ASSERT_NE(number, nullptr);
    const uint8_t kept = number->FrMode;
    number->FrMode = 2;
    struct Case {
        const char* what;
        bool changedBefore, ok, changedAfter;
    };
    // The first two rows show that a cancelled dialog keeps the flag as it was, whether false or
    // true. The third shows that OK sets it, although the user touched no control.
    const Case cases[] = {
        {"unchanged, cancelled", false, false, false},
        {"changed, cancelled", true, false, true},
        {"unchanged, OK", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before has left g1 behind, so the string goes back to g0 to make the dialog
        // follow the symbol again.
        Cs->OptionsPs = S("|g0");
        Kmd->FileChanged = c.changedBefore;
        Run([&](TCsOptionsDlg&) { return c.ok; });
        EXPECT_EQ(Letter('g'), QStringLiteral("1"));
        EXPECT_EQ(Kmd->FileChanged, c.changedAfter);
    }
    number->FrMode = kept;
}

// This builds on CsProject and not on CsEvent, and in such a project the white outline cannot be
// chosen.
class CsOptionsWithoutFraming : public CsProject {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsProject::TearDown();
    }
};

TEST_F(CsOptionsWithoutFraming, TheWhiteOutlineIsOffAndWritesZero)
{
    // The string asks for the outline. The disabled box is shown unchecked all the same, and OK
    // writes what is shown, so g1 becomes 0.
    Cs->OptionsPs = QStringLiteral("\tg1");
    bool enabled = true, checked = true;
    // This answerer accepts at once, without the FormCloseQuery that Run of the other fixture goes
    // through.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dialog = dynamic_cast<TCsOptionsDlg&>(d);
        enabled = dialog.WhiteOutlineOnControlNumberCb->isEnabled();
        checked = dialog.WhiteOutlineOnControlNumberCb->isChecked();
        return QDialog::Accepted;
    });
    CsOptionsDlg().Command();
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(checked);
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'g'), QStringLiteral("0"));
}

TEST(CsOptionsTexts, IndexesOutsideTheChoicesGiveNoText)
{
    // The two texts are filled in first, so that an empty answer comes from the index and not from
    // an empty language string.
    TSetString only(s_TitleCourseOnly, "Course only");
    TSetString none(s_Not, "None");
    // Index 2 is the last course title choice and 3 is already outside; a negative index gives an
    // empty text as well.
    EXPECT_FALSE(GetCourseTitleOptionAsString(2).isEmpty());
    EXPECT_TRUE(GetCourseTitleOptionAsString(3).isEmpty());
    EXPECT_TRUE(GetControlNumberingOptionAsString(-1).isEmpty());
    EXPECT_FALSE(GetCdHorLineOptionAsString(0).isEmpty());
}

}
