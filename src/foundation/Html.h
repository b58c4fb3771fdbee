// Html.h — line builders of the HTML reports, and escaping of text for HTML,
// XML (files and status-bar panels) and PDF strings and names.
#pragma once
#include <QString>

// Each builder returns one line of the page; lines inside one piece are
// separated by CR LF. Every text is HTML-escaped.
QString HtmlPageBegin(const QString& title);
QString HtmlPageEnd();
QString HtmlH1(const QString& text);
QString HtmlH2(const QString& text);
QString HtmlBold(const QString& text);
QString HtmlParagraph(const QString& text, bool bold);
QString HtmlHr();
QString HtmlBr();
QString HtmlUlBegin();
QString HtmlUlEnd();
QString HtmlLi(const QString& text);
// first is kept for the callers ("0" or "1"); the table always has border,
// padding and spacing 0.
QString HtmlTableBegin(const QString& first, const QString& width);
QString HtmlTableEnd();
// One row; the cells of text are separated by separator.
QString HtmlTableRow(const QString& text, QChar separator, bool header);

// &, ", <, >, ' as entities, Latin-1 letters as named entities, and the
// course-setting arrow placeholders ("U+02192" …) as arrow entities.
QString HtmlEncode(const QString& text);
QString EncodeStringForXML(const QString& text);
// Decodes the five entities of EncodeStringForXML in one left-to-right pass.
QString DecodeStringFromUtf8XML(const QString& text);
QString EscapeAmpersand(const QString& text);
// For PDF literal strings: printable ASCII stays ("(", ")", "\" become "_"),
// every other character becomes "\" and three octal digits of its low byte.
QString EscapeNonPrintable(const QString& text);
// For PDF names: blanks become "#20" first.
QString EscapeNonPrintableAndBlanks(const QString& text);
