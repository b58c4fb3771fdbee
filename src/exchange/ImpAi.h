// ImpAi.h — Illustrator import: the PostScript-language page description of
// an Illustrator file (between "%%EndSetup" and "%%Trailer") becomes coloured
// objects without a symbol in imported layers, through the writers the PDF
// import uses, centred on the view.
#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace ImpAi {

// The file ends with ".ai" and has a line beginning "%!PS".
bool CheckAi(const QString& FileName);
// Imports the file into the current document.
void ImportAi(const QString& FileName);

// The Illustrator data of a file's bytes: the bytes themselves when they hold
// "%%EndSetup", else the inflated data of the first Flate stream; false when
// there is none or it does not inflate.
bool DecompressPartialAi(QByteArray& bytes, const QString& fileName = QString());
// The tokens of one line, as the reader splits them.
std::vector<QByteArray> SplitLine(const QByteArray& line);
// A string token's content, its escapes resolved.
QString DecodeAiString(const QByteArray& token);
// Reads the page description into the current document, as the import does
// (the objects unplaced, unselected and without undo). For the fuzz target.
void ReadAi(const QByteArray& bytes);

}
