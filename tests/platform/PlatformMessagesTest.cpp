/*
 * Runs message boxes through the recording answerer of the test support and checks the program's
 * folders on the real file system. The box tests share one record of shown boxes and one queue of
 * answers, so each calls ResetBoxes before its first box. The folder tests look at permission bits
 * and links on disk, as the paths alone would not show who may enter.
 */
#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

using namespace Platform;

TEST(PlatformMessages, AnswererRecordsEveryBoxAndScriptsItsAnswer) {
    ZelkTest::ResetBoxes();
    // One answer serves two boxes: the first takes IDNO, and the second, with the queue used up,
    // still comes back as IDOK.
    ZelkTest::QueueAnswers({IDNO});
    EXPECT_EQ(RunMessageBox({QStringLiteral("Save?"), QStringLiteral("ZELK"), MB_YESNO, 0}), IDNO);
    EXPECT_EQ(RunMessageBox({QStringLiteral("Done"), QStringLiteral("ZELK"), MB_OK, 0}), IDOK);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("Save?"));
}

TEST(PlatformFolders, TemporaryFolderIsPrivateToTheUser) {
    const QString temp = TempFolder();
    ASSERT_FALSE(temp.isEmpty());
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(temp).constData(), &st), 0);
    // The mask drops the file type bits, so 0700 means all rights for the owner and none for
    // anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(LanguagesFolder()).path() == ProgramDataFolder());
}

TEST(PlatformFolders, RefusesALinkInPlaceOfThePrivateFolder) {
    ZelkTest::TTempFolder folder;
    const QString target = folder.File(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    const QString link = folder.File(QStringLiteral("link"));
    // The target is a real folder, so a check that followed the link would find a folder and
    // accept it.
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(EnsurePrivateFolder(link));
}

// While a paint runs a box whose only answer is OK waits for its end and is
// answered OK meanwhile; a question opens at once, its caller needs the answer.
TEST(PlatformMessages, WhileAPaintRunsOnlyQuestionsOpenAtOnce) {
    const struct {
        int Style;
        bool Painting;
        bool OpensAtOnce;
    } cases[] = {
        {MB_OK | MB_ICONERROR, true, false}, {MB_OK | MB_ICONINFORMATION, true, false},
        {MB_YESNO | MB_ICONQUESTION, true, true}, {MB_OKCANCEL, true, true},
        {MB_OK | MB_ICONERROR, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        SCOPED_TRACE(c.Painting);
        ZelkTest::ResetBoxes();
        std::vector<QString> later;
        SetBoxDeferral({[&] { return c.Painting; }, [&](const TMessageBoxRequest& r) { later.push_back(r.Text); }});
        const int answer = RunMessageBox({QStringLiteral("Box"), QStringLiteral("ZELK"), c.Style, 0});
        // The deferral's lambdas refer to c and later, which end with this pass, so it is taken
        // off at once.
        SetBoxDeferral({});
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.OpensAtOnce ? 1u : 0u);
        EXPECT_EQ(later.size(), c.OpensAtOnce ? 0u : 1u);
        if (!c.OpensAtOnce) {
            EXPECT_EQ(answer, IDOK);
        }
    }
    ZelkTest::ResetBoxes();
}
