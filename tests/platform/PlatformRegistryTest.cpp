#include <gtest/gtest.h>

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
