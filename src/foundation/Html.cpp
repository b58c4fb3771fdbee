/*
 * Builds the markup of report pages line by line and turns plain text into forms that HTML, XML
 * and PDF accept. A page is the result of HtmlPageBegin, then the body lines, then that of
 * HtmlPageEnd; the callers join them, as nothing here keeps state or ends a piece with a line
 * break. Headings, bold text and list items go through Element, which escapes the text and leaves
 * the tags alone. Text must therefore arrive unescaped, or its entities are escaped a second time.
 */
#include "foundation/Html.h"

#include <exception>

#include "foundation/Messages.h"

namespace {

const QString HtmlCrLf = QStringLiteral("\r\n");

// HTML 4.01 names of U+00A1 … U+00FF; U+00AD (soft hyphen) stays as it is.
const char* const kLatin1Entities[] = {
    "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", nullptr, "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute",
    "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave",
    "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve",
    "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml",
    "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig",
    "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
    "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute",
    "ucirc", "uuml", "yacute", "thorn", "yuml",
};
// HtmlEncode indexes the table with the character code minus 0xA1, so a missing or extra name
// would shift the names after it.
static_assert(std::size(kLatin1Entities) == 0xFF - 0xA1 + 1);

// The placeholder is plain ASCII without a character that HtmlEncode escapes, so it is still
// intact when the arrows are replaced at the end.
struct TArrow { const char* placeholder; const char* entity; };
const TArrow kArrows[] = {
    {"U+02190", "&larr;"}, {"U+02191", "&uarr;"}, {"U+02192", "&rarr;"}, {"U+02193", "&darr;"},
    {"U+02194", "&harr;"}, {"U+021B5", "&crarr;"}, {"U+021D0", "&lArr;"}, {"U+021D1", "&uArr;"},
    {"U+021D2", "&rArr;"}, {"U+021D3", "&dArr;"}, {"U+021D4", "&hArr;"},
};

QString Element(const char* indent, const char* open, const QString& text, const char* close) {
    return QLatin1String(indent) + QLatin1String(open) + HtmlEncode(text) + QLatin1String(close);
}

}  // namespace

QString HtmlPageBegin(const QString& title) {
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                          "<html>\r\n  <head>\r\n"
                          "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                          "    <title>") +
           HtmlEncode(title) + QStringLiteral("</title>") + HtmlCrLf + QStringLiteral("  </head>") + HtmlCrLf +
           HtmlCrLf +
           QStringLiteral("  <body bgcolor=\"#ffffff\" text=\"#000000\" style=\"font-family: Verdana,sans-serif;\">");
}

QString HtmlPageEnd() { return QStringLiteral("  </body>\r\n</html>"); }
QString HtmlH1(const QString& text) { return Element("  ", "<h1>", text, "</h1>"); }
QString HtmlH2(const QString& text) { return Element("  ", "<h2>", text, "</h2>"); }
QString HtmlBold(const QString& text) { return Element("  ", "<b>", text, "</b>"); }

QString HtmlParagraph(const QString& text, bool bold) {
    // HtmlBold has already escaped the text, so inner is used as it stands; another HtmlEncode
    // would turn the bold tags into visible text.
    const QString inner = bold ? HtmlBold(text) : HtmlEncode(text);
    return QStringLiteral("  <p>") + inner + QStringLiteral("</p>");
}

QString HtmlHr() { return QStringLiteral("  <hr>"); }
QString HtmlBr() { return QStringLiteral("  <br>"); }
QString HtmlUlBegin() { return QStringLiteral("  <ul>"); }
QString HtmlUlEnd() { return QStringLiteral("  </ul>"); }
QString HtmlLi(const QString& text) { return Element("    ", "<li>", text, "</li>"); }

QString HtmlTableBegin(const QString&, const QString& width) {
    return QStringLiteral("  <table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"") + width +
           QStringLiteral("\">");
}

QString HtmlTableEnd() { return QStringLiteral("  </table>"); }

QString HtmlTableRow(const QString& text, QChar separator, bool header) {
    const QString open = header ? QStringLiteral("<th align=\"left\">") : QStringLiteral("<td>");
    const QString close = header ? QStringLiteral("</th>") : QStringLiteral("</td>");
    // Encoding comes before the split so that the cell tags stay markup. The separator must be a
    // character that HtmlEncode neither changes nor puts into entities: with "|", "a|b" becomes
    // two cells, while ";" would also cut "&amp;" apart. An empty text gives one empty cell.
    QString cells = HtmlEncode(text);
    cells.replace(separator, close + open);
    return QStringLiteral("    <tr>") + open + cells + close + QStringLiteral("</tr>");
}

QString HtmlEncode(const QString& text) {
    QString s = text;
    // The ampersand goes first; later it would also hit the entities just written and turn "&lt;"
    // into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    for (int c = 0xA1; c <= 0xFF; ++c) {
        // For é, 0xE9 - 0xA1 = 72, and entry 72 gives "&eacute;". The null entry leaves its
        // character alone.
        const char* name = kLatin1Entities[c - 0xA1];
        if (name)
            s.replace(QChar(c), QLatin1Char('&') + QLatin1String(name) + QLatin1Char(';'));
    }
    // Runs after the escapes, which would otherwise break the ampersand of "&rarr;".
    for (const TArrow& a : kArrows)
        s.replace(QLatin1String(a.placeholder), QLatin1String(a.entity));
    return s;
}

QString EncodeStringForXML(const QString& text) {
    try {
        QString s = text;
        s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        s.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
        return s;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("EncodeStringForXML: ") + text);
        return text;
    }
}

QString DecodeStringFromUtf8XML(const QString& text) {
    static const std::pair<QLatin1String, QChar> entities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},  {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&lt;"), QLatin1Char('<')},   {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&apos;"), QLatin1Char('\'')},
    };
    try {
        QString out;
        out.reserve(text.size());
        // A single pass keeps decoded text from being decoded again: "&amp;lt;" gives "&lt;",
        // where chained replacements could go on to "<". An ampersand that starts none of the five
        // entities is copied like any other character.
        for (qsizetype i = 0; i < text.size();) {
            bool replaced = false;
            if (text[i] == QLatin1Char('&')) {
                for (const auto& [entity, ch] : entities) {
                    if (QStringView(text).mid(i).startsWith(entity)) {
                        out += ch;
                        i += entity.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                out += text[i++];
        }
        return out;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("DecodeStringFromUtf8XML: ") + text);
        return text;
    }
}

// Existing entities are not recognised: "&amp;" comes out as "&amp;amp;", so call it once, on raw
// text.
QString EscapeAmpersand(const QString& text) {
    QString s = text;
    return s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
}

QString EscapeNonPrintable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const ushort c = ch.unicode();
        // Backslashes of the text are replaced, so each one in the result starts an octal code.
        // The code has a fixed three digits, so a digit that follows in the text is not taken for
        // part of it: é is 0xE9, written \351.
        if (c == '(' || c == ')' || c == '\\')
            out += QLatin1Char('_');
        else if (c >= ' ' && c <= '~')
            out += ch;
        else
            out += QLatin1Char('\\') + QStringLiteral("%1").arg(c & 0xFF, 3, 8, QLatin1Char('0'));
    }
    return out;
}

QString EscapeNonPrintableAndBlanks(const QString& text) {
    QString s = text;
    // Has to come first: EscapeNonPrintable keeps blanks as they are, and it passes "#20" through
    // because those characters are printable ASCII.
    s.replace(QLatin1Char(' '), QStringLiteral("#20"));
    return EscapeNonPrintable(s);
}
