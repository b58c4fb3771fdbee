#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace Platform;

namespace {
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFile(Folder.File(QStringLiteral("registry.ini"))); }
    void TearDown() override { SetRegistryFile(QString()); }
    ZelkTest::TTempFolder Folder;
};
const QString kKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\Settings");
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAcrossReopening) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("Language"), QStringLiteral("English"));
        reg.WriteString(QStringLiteral("Looks/Typed"), QStringLiteral("dword:00000001"));
        reg.WriteInteger(QStringLiteral("Select tolerance"), -40);
        reg.WriteBool(QStringLiteral("ShowInfoMessage"), true);
        reg.WriteFloat(QStringLiteral("Zoom"), 2.5);
        reg.WriteBinaryData(QStringLiteral("Bytes"), QByteArray("\x00\x01\xff", 3));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Language")), QStringLiteral("English"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Looks/Typed")), QStringLiteral("dword:00000001"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Select tolerance")), -40);
    EXPECT_EQ(reg.ReadBool(QStringLiteral("ShowInfoMessage")), true);
    EXPECT_EQ(reg.ReadFloat(QStringLiteral("Zoom")), 2.5);
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Bytes")), QByteArray("\x00\x01\xff", 3));
    // A value read as another type is refused, not converted.
    EXPECT_FALSE(reg.ReadInteger(QStringLiteral("Language")).has_value());
    EXPECT_FALSE(reg.ReadString(QStringLiteral("Select tolerance")).has_value());
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Looks/Typed")), TRegType::String);
    EXPECT_EQ(reg.GetValueNames().size(), 6);
}

TEST_F(RegistryTest, KeysExistOnlyOnceCreatedAndGoWhenDeleted) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Zelk")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo"), false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("Settings")});
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey(kKey));
    EXPECT_FALSE(reg.KeyExists(kKey));
}

// A write of the settings killed midway leaves its sibling "registry.ini.XXXXXX";
// the next start takes it, but not while a write holds the writers' lock, and
// nothing else of the folder.
TEST_F(RegistryTest, LeftoversOfKilledWritesGoUnlessAWriteIsAtWork) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("Language"), QStringLiteral("English"));
    }
    const QStringList leftovers = {QStringLiteral("registry.ini.EFBFAm"), QStringLiteral("registry.ini.a1B2c3")};
    const QStringList kept = {QStringLiteral("registry.ini"), QStringLiteral("registry.ini.backup"), QStringLiteral("registry.ini.Backup"),
                              QStringLiteral("other.ini.EFBFAm"), QStringLiteral("registry.ini.EFBFAm.txt")};
    const auto write = [&] {
        for (const QString& n : leftovers + kept.mid(1)) {
            QFile f(Folder.File(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    };
    const auto present = [&](const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            if (QFileInfo::exists(Folder.File(n)))
                out << n;
        return out;
    };
    write();
    {
        QLockFile atWork(Folder.File(QStringLiteral("registry.ini.lock")));
        ASSERT_TRUE(atWork.lock());
        EXPECT_EQ(RemoveLeftoverRegistryWrites(), 0);
        EXPECT_EQ(present(leftovers), leftovers);
    }
    EXPECT_EQ(RemoveLeftoverRegistryWrites(), 2);
    EXPECT_EQ(present(leftovers), QStringList());
    EXPECT_EQ(present(kept), kept);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Language")), QStringLiteral("English"));
}
