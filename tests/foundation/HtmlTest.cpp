/*
 * Pins down the exact text that the HTML, XML and PDF escaping functions and the HTML report
 * builders return. The builders escape their text themselves, so callers pass it plain; text that
 * is already escaped gets escaped twice.
 */
#include <gtest/gtest.h>

#include "foundation/Html.h"

TEST(HtmlEncode, EscapesMarkupLatin1AndArrowPlaceholders) {
    struct Case { const char* what; QString text; QString expected; };
    // An arrow placeholder is U+ with five hex digits in capitals: U+02192 becomes &rarr;, while
    // u+02192 and U+021b5 pass unchanged. Real characters above U+00FF are left alone, even the
    // arrow U+2192 itself.
    const Case cases[] = {
        {"markup", QStringLiteral("a\"b'c<d>e"), QStringLiteral("a&quot;b&apos;c&lt;d&gt;e")},
        {"entity text escaped again", QStringLiteral("&lt;"), QStringLiteral("&amp;lt;")},
        {"first latin-1", QStringLiteral("\u00A1"), QStringLiteral("&iexcl;")},
        {"last latin-1", QStringLiteral("\u00FF"), QStringLiteral("&yuml;")},
        {"letters", QStringLiteral("\u00E9\u00D7\u00DF"), QStringLiteral("&eacute;&times;&szlig;")},
        {"nbsp and soft hyphen stay", QStringLiteral("\u00A0\u00AD"), QStringLiteral("\u00A0\u00AD")},
        {"beyond latin-1 stays", QStringLiteral("\u0160\u2192"), QStringLiteral("\u0160\u2192")},
        {"arrow placeholder", QStringLiteral("1 U+02192 2"), QStringLiteral("1 &rarr; 2")},
        {"two-headed arrows", QStringLiteral("U+02194U+021D4"), QStringLiteral("&harr;&hArr;")},
        {"placeholders are case-sensitive", QStringLiteral("u+02192 U+021b5"), QStringLiteral("u+02192 U+021b5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HtmlEncode(c.text), c.expected);
    }
}

TEST(HtmlLines, BuildTheReportElements) {
    EXPECT_EQ(HtmlParagraph("a&b", true), QStringLiteral("  <p>  <b>a&amp;b</b></p>"));
    EXPECT_EQ(HtmlParagraph("a&b", false), QStringLiteral("  <p>a&amp;b</p>"));
    // The row is split at the separator and each cell is escaped on its own; the last argument
    // chooses th or td.
    EXPECT_EQ(HtmlTableRow("a\tb<\tc", QLatin1Char('\t'), false),
              QStringLiteral("    <tr><td>a</td><td>b&lt;</td><td>c</td></tr>"));
    EXPECT_EQ(HtmlTableRow("a\tb", QLatin1Char('\t'), true),
              QStringLiteral("    <tr><th align=\"left\">a</th><th align=\"left\">b</th></tr>"));
    EXPECT_EQ(HtmlTableBegin("1", "100%"),
              QStringLiteral("  <table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"));
    EXPECT_EQ(HtmlLi("x>y"), QStringLiteral("    <li>x&gt;y</li>"));
    EXPECT_EQ(HtmlH1("\u00C4"), QStringLiteral("  <h1>&Auml;</h1>"));
    const QString head = HtmlPageBegin("R&D");
    // Lines inside the page head end in CR LF, whatever the platform.
    EXPECT_TRUE(head.startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n"));
    EXPECT_TRUE(head.contains("    <title>R&amp;D</title>\r\n  </head>\r\n\r\n  <body bgcolor=\"#ffffff\""));
    EXPECT_EQ(HtmlPageEnd(), QStringLiteral("  </body>\r\n</html>"));
}

TEST(XmlEscaping, RoundTripsAndDecodesInOnePass) {
    for (const QString& text : {QStringLiteral("a<b>&\"c'"), QStringLiteral("&quot;"), QStringLiteral("&amp;lt;"),
                                QString()}) {
        SCOPED_TRACE(text.toStdString());
        // The null string comes back as a null or an empty one; QString compares the two as equal.
        EXPECT_EQ(DecodeStringFromUtf8XML(EncodeStringForXML(text)), text);
    }
    EXPECT_EQ(EncodeStringForXML("<'&'>"), QStringLiteral("&lt;&apos;&amp;&apos;&gt;"));
    // Decoding &amp; first and then looking again would turn this into a bare quote; one pass
    // stops at &quot;.
    EXPECT_EQ(DecodeStringFromUtf8XML("&amp;quot;"), QStringLiteral("&quot;"));
    // Numeric references and an entity cut off at the end of the text are kept as they stand.
    EXPECT_EQ(DecodeStringFromUtf8XML("&#65;&am"), QStringLiteral("&#65;&am"));
    EXPECT_EQ(EscapeAmpersand("a&b<"), QStringLiteral("a&amp;b<"));
}

TEST(PdfEscaping, KeepsPrintableAsciiOnly) {
    struct Case { QString text; QString expected; };
    // Brackets and the backslash become an underscore. Other characters outside blank to ~ become
    // a backslash and three octal digits of the low byte: U+00E9 is 233, so \351. U+4E2D leaves
    // 0x2D, written \055 although that byte alone would be a printable minus.
    const Case cases[] = {
        {QStringLiteral("a(b)c"), QStringLiteral("a_b_c")},
        {QStringLiteral("x\\y"), QStringLiteral("x_y")},
        {QStringLiteral("\t"), QStringLiteral("\\011")},
        {QStringLiteral("\u00E9"), QStringLiteral("\\351")},
        {QStringLiteral("\u4E2D"), QStringLiteral("\\055")},   // only the low byte
        {QStringLiteral(" ~"), QStringLiteral(" ~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EscapeNonPrintable(c.text), c.expected);
    }
    // This variant differs for the blank, which becomes #20; brackets still turn into underscores.
    EXPECT_EQ(EscapeNonPrintableAndBlanks(" "), QStringLiteral("#20"));
    EXPECT_EQ(EscapeNonPrintableAndBlanks("Spot (1)"), QStringLiteral("Spot#20_1_"));
}
