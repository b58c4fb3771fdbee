// Sha1Digest.h — SHA-1 digests as 40 upper-case hexadecimal digits, of texts
// and of streams.
#pragma once
#include <QString>

class QBuffer;
class QFile;

// One byte per character: its code below 128, else "?".
QString SHA1OfString(const QString& Text);
// The UTF-16LE code units, no byte-order mark.
QString SHA1OfStringUTF16(const QString& Text);
// From position 0 to the end; the stream is left at its end.
QString SHA1OfMemoryStream(QBuffer& Stream);
QString SHA1OfFileStream(QFile& Stream);
