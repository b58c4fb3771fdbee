#include <gtest/gtest.h>

#include <QFile>

#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/MapBytes.h"
#include "support/TestSupport.h"

namespace {

TEST(FilesTest, ReadsStringsOfAFileThatIsNotOpen)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString name = folder.Path() + QStringLiteral("/other.kmd");
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    kmd->AppendParString(QStringLiteral("first guides"), 1059, 0);
    kmd->AppendParString(QStringLiteral("second guides"), 1059, 0);
    kmd->AppendParString(QStringLiteral("scale\tm15000"), 1039, 0);
    kmd->AppendParString(QStringLiteral("line one\nline two"), 1061, 0);
    ASSERT_TRUE(kmd->WorkFile.CopyTo(name));
    ReleaseMap(kmd);

    QString value = QStringLiteral("unchanged");
    ASSERT_TRUE(Files::GetParStringFromFile(name, 1059, value));
    EXPECT_EQ(value, QStringLiteral("second guides"));
    TNumStringList list;
    ASSERT_TRUE(Files::GetParStringListFromFile(name, 1059, list));
    EXPECT_EQ(list.Count(), 2);
    QStringList info, translation;
    QString scale;
    ASSERT_TRUE(Files::GetFileInfo(name, info, translation, scale));
    EXPECT_EQ(scale, QStringLiteral("15000"));
    EXPECT_EQ(info, QStringList({QStringLiteral("line one"), QStringLiteral("line two")}));

    // Another version: nothing read, still true.
    ZelkTest::TMapBytes old(3612, 10);
    QFile f(folder.Path() + QStringLiteral("/v10.kmd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old.Bytes);
    f.close();
    value = QStringLiteral("unchanged");
    EXPECT_TRUE(Files::GetParStringFromFile(f.fileName(), 1059, value));
    EXPECT_EQ(value, QStringLiteral("unchanged"));
}

TEST(FilesTest, TemporaryDocumentFromAMissingTemplateFails)
{
    TKmd* saved = nullptr;
    TKmd* temp = nullptr;
    QString tempName;
    EXPECT_FALSE(Files::CreateTempKmdFile(QStringLiteral("/nonexistent/template.kmd"), tempName, saved, temp));
    EXPECT_EQ(temp, nullptr);
    EXPECT_EQ(CurrentKmd, saved);
}

}

namespace {

TEST(FilesTest, TemporaryDocumentFromATemplateAndBack)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString templ = folder.Path() + QStringLiteral("/template.kmd");
    ASSERT_TRUE(WriteNewMapFile(templ, false));
    TKmd* saved = nullptr;
    const QString main = folder.Path() + QStringLiteral("/main.kmd");
    ASSERT_TRUE(WriteNewMapFile(main, false));
    ASSERT_TRUE(OpenKmd(main, main, false, false, saved, true));
    saved->ScaleCs->MapScale = 4000;
    TKmd* temp = nullptr;
    QString tempName;
    ASSERT_TRUE(Files::CreateTempKmdFile(templ, tempName, saved, temp));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CurrentKmd, temp);
    EXPECT_TRUE(QFile::exists(tempName));
    EXPECT_EQ(temp->ScaleCs->MapScale, 4000);
    ASSERT_TRUE(Files::ResetToSaveKmdAndDeleteTempKmdFile(tempName, saved, temp));
    EXPECT_EQ(CurrentKmd, saved);
    EXPECT_FALSE(QFile::exists(tempName));
    SetCurrentKmd(nullptr);
    ReleaseMap(saved);
}

}
