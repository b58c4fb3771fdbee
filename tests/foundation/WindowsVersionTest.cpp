/*
 * Tests which Windows versions are named as too old, how the version checks answer for structures,
 * texts and the running system, and that the browser check passes without showing a box.
 */
#include <gtest/gtest.h>

#include "foundation/EdgeBrowserCheck.h"
#include "foundation/WindowsVersion.h"
#include "support/TestSupport.h"

TEST(GetOldWindowsVersionName, NamesTheVersionsThatAreRefused) {
    struct Case { uint32_t major, minor; uint16_t sp; uint8_t product; const char* name; };
    // A null name means the version is not refused. The service pack decides within one version:
    // 5.1 is named with SP 2 but not with SP 3.
    const Case cases[] = {
        {4, 10, 0, 1, "95/98/ME"}, {5, 0, 4, 1, "2000"},  {5, 1, 2, 1, "XP SP 2"}, {5, 1, 3, 1, nullptr},
        {6, 0, 0, 1, "Vista SP 0"}, {6, 0, 1, 1, nullptr}, {6, 0, 0, 3, nullptr},   // a server edition
        {6, 1, 0, 1, nullptr},     {10, 0, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " SP " << c.sp);
        TOSVersionInfoEx v;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        v.wServicePackMajor = c.sp;
        v.wProductType = c.product;
        QString name;
        EXPECT_EQ(GetOldWindowsVersionName(v, name), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(name, QString::fromLatin1(c.name));
        }
    }
}

TEST(WindowsVersion, TheRunningSystemIsSupportedWithoutTaskbarProgress) {
    QString name;
    EXPECT_FALSE(GetOldWindowsVersionName(name));
    EXPECT_FALSE(IsWindows7OrLater());
    EXPECT_TRUE(IsWindowsVistaOrLater());
    TOSVersionInfoEx v;
    // The list takes its type from the first, spelled-out tuple. 10.0 must answer false, so a
    // plain "at least 6.1" comparison would fail here.
    for (auto [major, minor, later] : {std::tuple{6u, 1u, true}, {6u, 3u, true}, {6u, 0u, false}, {10u, 0u, false}}) {
        v.dwMajorVersion = major;
        v.dwMinorVersion = minor;
        EXPECT_EQ(IsWindows7OrLater(v), later) << major << "." << minor;
    }
    EXPECT_TRUE(IsWindowsVistaOrLater("Windows 10 (Version 10.0, Build 19045)"));
    EXPECT_TRUE(IsWindowsVistaOrLater("Windows Vista Service Pack 2"));
    // The text form depends on the product name and on case: "windows 10" is turned down although
    // "Windows 10" passes.
    EXPECT_FALSE(IsWindowsVistaOrLater("Windows Server 2019"));
    EXPECT_FALSE(IsWindowsVistaOrLater("windows 10"));
}

TEST(EdgeBrowserCheck, PagesOpenInTheBrowserSoNoWarning) {
    // Starts without boxes from earlier tests, so the last check speaks for this call alone.
    ZelkTest::ResetBoxes();
    EXPECT_TRUE(EdgeBrowserCheck::CheckIfAvailable(nullptr, true));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
