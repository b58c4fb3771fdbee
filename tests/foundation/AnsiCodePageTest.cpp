#include <gtest/gtest.h>

#include "foundation/AnsiCodePage.h"

TEST(AnsiCodePage, IsWindows1252BothWays) {
    // Every byte survives the round trip, the undefined five included.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    EXPECT_EQ(AnsiCodePage::FromUnicode(AnsiCodePage::ToUnicode(all)), all);
    EXPECT_EQ(AnsiCodePage::ToUnicode(QByteArray("\x80\x8A\x9F\xA0\xE9\x81")),
              QString::fromUtf8("€ŠŸ\u00A0é\u0081"));
    // Characters the code page lacks, one "?" each, also outside the basic plane.
    EXPECT_EQ(AnsiCodePage::FromUnicode(QString::fromUtf8("aā€😀")), QByteArray("a?\x80?"));
}
