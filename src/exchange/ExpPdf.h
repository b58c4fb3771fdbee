// ExpPdf.h — the page content of the running PDF export, which the drawing
// layer fills line by line while its output device is PDF.
#pragma once
#include <QByteArray>
#include <QString>

namespace ExpPdf {

// The content stream of the page being written; the PDF writer compresses it
// (or not) when it writes the page object, and clears it for the next page.
extern QByteArray PageContent;

// One line of page content, ended by CR LF.
void WriteContentLine(const QString& text);

}
