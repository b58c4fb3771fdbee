// ExpPdf.cpp — collecting the page content of a PDF export.
#include "exchange/ExpPdf.h"

#include "foundation/AnsiCodePage.h"

namespace ExpPdf {

QByteArray PageContent;

void WriteContentLine(const QString& text) {
    PageContent += AnsiCodePage::FromUnicode(text);
    PageContent += "\r\n";
}

}
