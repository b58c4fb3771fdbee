#include <gtest/gtest.h>

#include "foundation/StringCipher.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

// Cipher texts from openssl, pass phrase "12345", program text T (the
// default "ZELK 2018 Ruzadidazazo string cipher" unless said):
//   K=$(printf 12345 | sha1sum | cut -c1-40 | tr a-f A-F)
//   P=$(printf '%s' "$T" | sha1sum | cut -c1-40 | tr a-f A-F)
//   I=$(printf '%s%s' "$K" "$P" | sha1sum | cut -c1-40 | tr a-f A-F)
//   printf '%s' "$TEXT" | openssl enc -aes-256-cbc -base64 -A -K $(printf '%s' "${K:0:32}" | xxd -p -c 256) -iv $(printf '%s' "${I:0:16}" | xxd -p -c 256)
namespace {
const QString kPass = QStringLiteral("12345");

class StringCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSetting();
        ResetStringCipherProgramText();
    }
    void TearDown() override {
        ClearSetting();
        ResetStringCipherProgramText();
    }
    static void ClearSetting() {
        Platform::TRegistry reg;
        if (reg.OpenKey(StringCipherSettingsKey, true))
            reg.DeleteValue(StringCipherSettingName);
    }
};
}  // namespace

TEST_F(StringCipherTest, MatchesOpenSslForTheDefaultProgramText) {
    struct Case { QString text; const char* cipher; };
    const Case cases[] = {
        {"", "IRvCc1Pcd3mLgydwGfp1FA=="},
        {"Hello", "+CrclWMpsmCOCLfl4GpxKw=="},
        {"123456789012345", "Om1RzxMDqhg4TSSUVnvJcA=="},                       // one padding byte
        {"1234567890123456", "Trq0oFbG0WWVZBxjCfANEu5T1NOwYhm7oSaPg9dNI2E="},  // a whole padding block
        {QString::fromUtf8("café"), "6JbF33yJbGSRNXpxwNV8SA=="},               // é as the byte E9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncipherString(c.text, kPass), QString::fromLatin1(c.cipher));
        EXPECT_EQ(DecipherString(QString::fromLatin1(c.cipher), kPass), c.text);
    }
}

TEST_F(StringCipherTest, BadInputGivesEmptyOrGarbageWithoutABox) {
    ZelkTest::ResetBoxes();
    EXPECT_EQ(DecipherString("not base64 at all!", kPass), QString());
    EXPECT_EQ(DecipherString("", kPass), QString());
    EXPECT_EQ(DecipherString("YWJj", kPass), QString());  // not whole blocks
    EXPECT_NE(DecipherString("+CrclWMpsmCOCLfl4GpxKw==", "54321"), QStringLiteral("Hello"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(StringCipherTest, TheProgramTextComesFromTheSettingOnce) {
    EXPECT_EQ(StringCipherProgramText(), QStringLiteral("ZELK 2018 Ruzadidazazo string cipher"));
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(StringCipherSettingsKey, true));
        reg.WriteString(StringCipherSettingName, "Another installation");
    }
    // Read once: the text already in use stays until reset.
    EXPECT_EQ(EncipherString("Hello", kPass), QStringLiteral("+CrclWMpsmCOCLfl4GpxKw=="));
    ResetStringCipherProgramText();
    // T="Another installation"
    EXPECT_EQ(EncipherString("Hello", kPass), QStringLiteral("2APLKkZk4AqAdBjf7ioc8w=="));
    EXPECT_EQ(DecipherString("2APLKkZk4AqAdBjf7ioc8w==", kPass), QStringLiteral("Hello"));
}
