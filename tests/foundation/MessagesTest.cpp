/*
 * Checks how message texts are joined from a template and its values, and what the box functions
 * then ask to be shown. The box tests read recorded requests back from ZelkTest::ShownBoxes, a
 * list shared between tests, so ResetBoxes has to run before boxes are counted or indexed. Tests
 * that install an answerer, a Qt message handler or a log hook take it out again themselves.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "languages/Strings.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "support/TestSupport.h"

using namespace Platform;

// Text and values are both cut at semicolons and taken in turn, text first: "a;b;c" with "1" gives
// a, 1, b, c. Values left over when the text runs out are appended, so "a" with "1;2" gives "a12".
TEST(MergeMessageParts, InterleavesTextAndValuesAtEachGap) {
    struct Case { const char* text; const char* values; const char* expected; };
    const Case cases[] = {
        {"Cannot open ; (error ;).", "a.kmd;5", "Cannot open a.kmd (error 5)."},
        {"a;b;c", "1", "a1bc"},
        {"a", "1;2", "a12"},
        {"", "1;2", "12"},
        {"x;y;", "", "xy"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MergeMessageParts(QString::fromUtf8(c.text), QString::fromUtf8(c.values)),
                  QString::fromUtf8(c.expected));
    }
}

// The second value is placed by a new search in the text already filled once: "v=; w" becomes
// "v=a;b w" and then "v=a2b w". Values without a semicolon to take them are dropped.
TEST(FillSemicolonPlaceholders, ReplacesTheFirstGapTwice) {
    EXPECT_EQ(FillSemicolonPlaceholders("no gaps", "1", "2"), QStringLiteral("no gaps"));
    EXPECT_EQ(FillSemicolonPlaceholders("from ; to ;", "1", "2"), QStringLiteral("from 1 to 2"));
    EXPECT_EQ(FillSemicolonPlaceholders("only ;", "1", "2"), QStringLiteral("only 1"));
    // A ";" inside the first value takes the second value.
    EXPECT_EQ(FillSemicolonPlaceholders("v=; w", "a;b", "2"), QStringLiteral("v=a2b w"));
}

// The last argument picks the join rule: true fills the gap, false appends the detail and leaves
// the semicolon standing. MB_HELP follows the help context, 1200 against 0, while both boxes are
// topmost.
TEST(ShowMessageBox, CarriesTitleStyleBitsAndJoinRule) {
    ZelkTest::ResetBoxes();
    ShowMessageBox("Size ;", "12", 1200, MB_OK, true);
    ShowMessageBox("Size ;", "12", 0, MB_YESNO, false);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    const auto& helped = ZelkTest::ShownBoxes()[0].Request;
    EXPECT_EQ(helped.Text, QStringLiteral("Size 12"));
    EXPECT_EQ(helped.Caption, GetProgramTitle());
    EXPECT_EQ(helped.Style & (MB_TOPMOST | MB_HELP), MB_TOPMOST | MB_HELP);
    const auto& plain = ZelkTest::ShownBoxes()[1].Request;
    EXPECT_EQ(plain.Text, QStringLiteral("Size ;12"));
    EXPECT_EQ(plain.Style & MB_HELP, 0);
    EXPECT_EQ(plain.Style & MB_TOPMOST, MB_TOPMOST);
}

// A question and its detail never run together: without a gap in the text
// the detail goes on a line of its own, unless it is meant to follow on.
TEST(ShowMessageBox, LaysADetailWithoutAGapOnItsOwnLine) {
    // Without a gap, a detail that begins with a line break, a blank or a colon is appended as it
    // is; the others get "\r\n" in front. One text may hold both kinds of semicolon: in "The file
    // ; is damaged; nothing was read." the first takes the value and the second stays.
    struct Case { const char* text; const char* detail; const char* shown; };
    const Case cases[] = {
        {"Convert format", "/tmp/maps/forest.kmd\n12", "Convert format\r\n/tmp/maps/forest.kmd\n12"},
        {"Session aborted", "\nforest.kmd", "Session aborted\nforest.kmd"},
        {"Size ;", "12", "Size 12"},
        {"Cannot read", " (2)", "Cannot read (2)"},
        {"Object", ": 12", "Object: 12"},
        {"Nothing to add", "", "Nothing to add"},
        // A semicolon of the sentence itself is no gap: the detail follows
        // the whole sentence.
        {"Choose a larger cell size or leave out the points far from the others; no model was made.",
         "/tmp/two_clusters_DTM.kmdDem",
         "Choose a larger cell size or leave out the points far from the others; no model was made.\r\n"
         "/tmp/two_clusters_DTM.kmdDem"},
        {"(EPSG 3035); nothing was imported.", "a.tif", "(EPSG 3035); nothing was imported.\r\na.tif"},
        {"The file \"x\"; it is kept.", "a", "The file \"x\"; it is kept.\r\na"},
        {"The file ; is damaged; nothing was read.", "a.kmd", "The file a.kmd is damaged; nothing was read."},
        // Gaps stand apart from the word before, or have no blank after.
        {"Drawn at 1:; but the map is at 1:;.", "500;1000", "Drawn at 1:500 but the map is at 1:1000."},
        {"ZELK ; is here", "12", "ZELK 12 is here"},
        {"Version (;)", "12", "Version (12)"},
        {"Size;", "12", "Size12"},
        {"a;b", "12", "a12b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case shows two boxes, so the list is cleared per case to keep them at index 0 and
        // 1.
        ZelkTest::ResetBoxes();
        AskOkCancel(QString::fromUtf8(c.text), QString::fromUtf8(c.detail), 0);
        AskYesNoYesToAll(QString::fromUtf8(c.text), QString::fromUtf8(c.detail), 0);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QString::fromUtf8(c.shown));
        EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, QString::fromUtf8(c.shown));
    }
}

TEST(ShowMessageBox, FlagsStayRaisedUntilTheOutermostBoxCloses) {
    ZelkTest::ResetBoxes();
    bool raisedInside = false, raisedAfterInner = false;
    int contextInside = -1;
    // The inner box calls this answerer again while the outer one is still open; the text
    // comparison ends the nesting there. The context is read first because the inner box is opened
    // with context 0.
    SetMessageBoxAnswerer([&](const TMessageBoxRequest& r) {
        if (r.Text == QStringLiteral("outer")) {
            contextInside = MessageBoxHelpContext;
            AskYesNo("inner", "", 0);
            raisedAfterInner = MessageBoxShowing;
        }
        raisedInside = raisedInside || MessageBoxShowing;
        return IDOK;
    });
    InfoMessage("outer", "", 1001);
    // The answerer refers to locals of this test, so it has to be replaced before they go out of
    // scope.
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_TRUE(raisedInside);
    EXPECT_TRUE(raisedAfterInner);
    EXPECT_EQ(contextInside, 1001);
    EXPECT_FALSE(MessageBoxShowing);
    EXPECT_EQ(MessageBoxHelpContext, 0);
}

TEST(InternalErrorMessage, ReportsLocationWithHelpContext1362AndDropsGapMarks) {
    ZelkTest::ResetBoxes();
    InternalErrorMessage("Status.ShowHintOnStatusBar hint; with gap");
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const auto& r = ZelkTest::ShownBoxes()[0].Request;
    EXPECT_EQ(r.Text, s_InternalError + ": Status.ShowHintOnStatusBar hint with gap");
    EXPECT_EQ(r.HelpContext, 1362);
    // The mask 0xF0 keeps the icon bits alone, so button, topmost and help bits don't disturb the
    // comparison.
    EXPECT_EQ(r.Style & 0xF0, MB_ICONERROR);
    FormInternalErrorMessage(QStringLiteral("X"), "FormCreate");
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, s_InternalError + ": X.FormCreate");
}

TEST(ToAllDialogs, ReturnTheirModalResults) {
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({mrNoToAll, mrYesToAll});
    EXPECT_EQ(AskYesNoNoToAll("Overwrite ;?", "a", 0), mrNoToAll);
    EXPECT_EQ(AskYesNoYesToAllNoToAll("Overwrite ;?", "b", 0), mrYesToAll);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.ToAll, TToAllButtons::NoToAll);
    EXPECT_EQ(ZelkTest::ShownBoxes()[1].Request.Text, QStringLiteral("Overwrite b?"));
}

namespace {

struct TLogged {
    QString Category, Text;
};
// A Qt message handler is a plain function pointer and can't capture, so the messages are
// collected at namespace scope.
std::vector<TLogged> Logged;

void KeepMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    Logged.push_back({QString::fromLatin1(context.category ? context.category : ""), text});
}

}

// Silent reports show nothing but go to the log with their reason.
TEST(SilentReports, GoToTheLogWithTheirReason) {
    Logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    ZelkTest::ResetBoxes();
    SilentErrorLog(QStringLiteral("View.GetActViewRectangle range"));
    SilentErrorMessage(QStringLiteral("StringX.StrToSym"), QStringLiteral("s=abc"), -999);
    QString reason;
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        // The reason is taken from the exception being handled, so the call has to stand inside
        // the catch block.
        reason = CurrentExceptionReason();
    }
    // Put back before the first ASSERT, which would leave the test at once and keep KeepMessage
    // installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    ASSERT_EQ(Logged.size(), 2u);
    EXPECT_EQ(Logged[0].Category, QStringLiteral("zelk.silent"));
    EXPECT_EQ(Logged[0].Text, QStringLiteral("View.GetActViewRectangle range"));
    EXPECT_TRUE(Logged[1].Text.contains(QStringLiteral("s=abc"))) << Logged[1].Text.toStdString();
    EXPECT_EQ(reason, QStringLiteral("disk full"));
}

namespace {
std::vector<std::pair<bool, QString>> LoggedBoxes;
void RecordLoggedBox(bool error, const QString& text) { LoggedBoxes.emplace_back(error, text); }
}  // namespace

// A script's log takes its error and warning boxes, each on one line;
// questions and notes are no failure and stay out of it.
TEST(ShowMessageBox, ErrorsAndWarningsGoToTheLogHookOnOneLine) {
    ZelkTest::ResetBoxes();
    LoggedBoxes.clear();
    SetMessageLogHook(RecordLoggedBox);
    ErrorMessage("Cannot read ;.", "a.kmd", 0);
    WarningMessage("Points were left out; the model was made.", "/tmp/a.xyz\nsecond line", 0);
    InfoMessage("Done", "3", 0);
    AskYesNo("Go on?", "", 0);
    InternalErrorMessage("Unit.Routine", "detail");
    SetMessageLogHook(nullptr);
    ErrorMessage("After", "", 0);
    // Six boxes are shown but three are logged: the note and the question are left out, and the
    // last error comes after the hook is gone.
    ASSERT_EQ(LoggedBoxes.size(), 3u);
    EXPECT_EQ(LoggedBoxes[0], std::pair(true, QStringLiteral("Cannot read a.kmd.")));
    // The line break set before the detail and the one inside it each become a single blank.
    EXPECT_EQ(LoggedBoxes[1],
              std::pair(false, QStringLiteral("Points were left out; the model was made. /tmp/a.xyz second line")));
    EXPECT_TRUE(LoggedBoxes[2].first);
    EXPECT_TRUE(LoggedBoxes[2].second.endsWith(QStringLiteral("Unit.Routine detail"))) << LoggedBoxes[2].second.toStdString();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 6u);
    LoggedBoxes.clear();
}
