// ImpPdf.h — PDF import: one page's painted paths and texts become coloured
// objects without a symbol, in imported layers, centred on the view. qpdf
// reads the file's structure, decodes its streams and splits the page content
// into operators; the operators' meaning, the text rules and the character
// maps are ours.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ImpPdf {

// The header's version × 10 of the last file CheckPdf looked at (13 when none).
extern int PdfVersion;

// The file is a PDF: ".pdf" or ".ai" whose first line begins "%PDF".
bool CheckPdf(const QString& FileName);
// Imports the chosen page into the current document.
void ImportPdf(const QString& FileName);

// Asks which of the pages to import (1-based); false when cancelled. The
// interface installs it; without it the first page is read.
inline std::function<bool(int pageCount, int& page)> PageDialogHook;

// A font's character map: codes of CodeBytes bytes to Unicode text; an unmapped
// code stands for itself.
struct TToUnicode {
    int CodeBytes = 1;
    std::map<uint32_t, QString> Map;
    QString Decode(const std::string& bytes) const;
};
// Reads a ToUnicode stream: its code-space width, bfchar and both bfrange forms.
TToUnicode ReadCMap(const QByteArray& cmap);

// What the reading of one content met.
struct TReadResult {
    int Images = 0;
    bool Aborted = false;
    // Objects in spot colours whose tint transform could not be read, and those colours.
    int Uncoloured = 0;
    QStringList UncolouredSpots;
    // The content set a clipping path (W, W*), which the import leaves out.
    bool Clipped = false;
};
// Plays a content stream without resources into the current document, as the
// page reader does (the objects stay where the content puts them, unselected
// and without undo). For the tests and the fuzz target.
TReadResult PlayContent(const QByteArray& content);

}
