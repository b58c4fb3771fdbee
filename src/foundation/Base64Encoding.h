// Base64Encoding.h — whole files carried as Base64 text (images kept inside a
// map's parameter strings) and back.
#pragma once
#include <QString>

class QBuffer;

namespace Base64Encoding {

// The file's bytes as Base64 in lines of 76 characters, each line ended by
// CR LF. A failure is reported and gives empty text.
QString GetStringFromFile(const QString& FileName);

// Decodes Base64 text (line breaks and other characters outside the alphabet
// are skipped) into Stream from its start, and leaves Stream at position 0.
// True when Stream then holds at least one byte. The caller passes an empty
// stream; it is not emptied here.
bool GetMemoryStreamFromString(const QString& Text, QBuffer& Stream);

}
