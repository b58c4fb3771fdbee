#include <gtest/gtest.h>

#include <QProcess>

#include "foundation/AnsiCodePage.h"
#include "support/TestSupport.h"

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

namespace {

// What the iconv program makes of each byte from 0x20 on, one line per byte;
// a byte it cannot convert gives an empty line.
QStringList IconvLines(const char* codePage)
{
    QByteArray input;
    for (int b = 0x20; b < 256; ++b) {
        input += char(b);
        input += '\n';
    }
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-c"), QStringLiteral("-f"), QString::fromLatin1(codePage),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8")});
    if (!iconv.waitForStarted(ZelkTest::WaitMs))
        return {};
    iconv.write(input);
    iconv.closeWriteChannel();
    iconv.waitForFinished(ZelkTest::WaitMs);
    return QString::fromUtf8(iconv.readAllStandardOutput()).split(QLatin1Char('\n'));
}

struct TCodePageGuard {
    ~TCodePageGuard() { AnsiCodePage::SetCodePage(AnsiCodePage::DefaultCodePage); }
};

}

TEST(AnsiCodePage, SettingMatchesTheIconvProgram) {
    TCodePageGuard guard;
    for (const char* codePage : {"CP1252", "CP1250", "CP1251"}) {
        SCOPED_TRACE(codePage);
        const QStringList lines = IconvLines(codePage);
        ASSERT_GE(lines.size(), 256 - 0x20);
        ASSERT_TRUE(AnsiCodePage::SetCodePage(codePage));
        EXPECT_EQ(AnsiCodePage::CodePage(), QByteArray(codePage));
        for (int b = 0x20; b < 256; ++b) {
            const QString expected = lines[b - 0x20];
            const char byte = char(b);
            const QString got = AnsiCodePage::ToUnicode(&byte, 1);
            if (expected.isEmpty()) {
                // Undefined: the control character of the same code, and back.
                EXPECT_EQ(got, QString(QChar(char16_t(b)))) << b;
            } else {
                EXPECT_EQ(got, expected) << b;
            }
            EXPECT_EQ(AnsiCodePage::FromUnicode(got), QByteArray(1, byte)) << b;
        }
    }
    EXPECT_EQ(AnsiCodePage::FromUnicode(QString::fromUtf8("ą€😀")), QByteArray("?\x88?"));   // CP1251
}

TEST(AnsiCodePage, UnknownOrMultiByteCodePagesAreRefused) {
    TCodePageGuard guard;
    EXPECT_FALSE(AnsiCodePage::SetCodePage("NO-SUCH-PAGE"));
    EXPECT_FALSE(AnsiCodePage::SetCodePage("UTF-16"));
    EXPECT_FALSE(AnsiCodePage::SetCodePage(""));
    EXPECT_EQ(AnsiCodePage::CodePage(), AnsiCodePage::DefaultCodePage);
}
