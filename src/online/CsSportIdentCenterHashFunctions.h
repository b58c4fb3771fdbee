// CsSportIdentCenterHashFunctions.h — fingerprints of the files an upload to
// SPORTident Center sends: a file made again with the same content gets the
// same fingerprint, so an unchanged file need not be sent again.
#pragma once
#include <QString>

namespace CsSportIdentCenterHashFunctions {

// What a function returns when it cannot make a fingerprint: 40 underscores,
// never equal to a real one.
extern const QString FallbackHash;

// SHA-1 of the pixel rows, blue-green-red per pixel, without row padding.
QString GetHashFromPng(const QString& FileName);
// SHA-1 of the text without its createTime and creator attributes.
QString GetHashFromIofXmlFile(const QString& FileName);
// SHA-1 of the file's bytes.
QString GetHashFromBinaryFile(const QString& FileName);
// SHA-1 of the text with Suffix appended; chained, the fingerprint so far is
// the next file's suffix.
QString GetHashFromTextFile(const QString& FileName, const QString& Suffix);

// The file as lines, decoded by its byte-order mark, else UTF-8 when valid,
// else Windows-1252; the lines joined by CR LF, a final one included.
// False when the file cannot be read.
bool ReadTextLines(const QString& FileName, QString& Text);
// Removes the two attributes as the fingerprint of an IOF XML file needs.
QString RemoveCreateTimeAndCreator(QString Text);

}
