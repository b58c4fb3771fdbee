/*
 * Checks the language number computed for fixed locales, then that a number set by hand replaces
 * the system's own until it is reset.
 */
#include <gtest/gtest.h>
#include <QLocale>

#include "platform/PlatformLocale.h"

TEST(WindowsLanguageId, MapsLocalesToTheirLanguageNumbers) {
    struct Case { const char* locale; int id; };
    // de_CH and en_DE both expect 4096, so that number does not identify a single locale.
    const Case cases[] = {
        {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
        {"en_IE", 6153}, {"en_ZA", 7177}, {"en_ZW", 12297}, {"en_PH", 13321}, {"en_HK", 15369},
        {"en_IN", 16393}, {"en_MY", 17417}, {"en_SG", 18441}, {"de_DE", 1031}, {"de_CH", 4096},
        {"en_DE", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Platform::WindowsLanguageId(QLocale(QString::fromLatin1(c.locale))), c.id);
    }
}

TEST(SystemDefaultLanguageId, TestsCanPretendAnotherSystem) {
    Platform::SetSystemDefaultLanguageIdForTests(2057);
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 2057);
    // Zero ends the pretence: the number comes from the system locale again, so 2057 does not stay
    // set after this test.
    Platform::SetSystemDefaultLanguageIdForTests(0);
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), Platform::WindowsLanguageId(QLocale::system()));
}
