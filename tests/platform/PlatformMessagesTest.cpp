#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

using namespace Platform;

TEST(PlatformMessages, AnswererRecordsEveryBoxAndScriptsItsAnswer) {
    ZelkTest::ResetBoxes();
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
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(LanguagesFolder()).path() == ProgramDataFolder());
}

TEST(PlatformFolders, RefusesALinkInPlaceOfThePrivateFolder) {
    ZelkTest::TTempFolder folder;
    const QString target = folder.File(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    const QString link = folder.File(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(EnsurePrivateFolder(link));
}
