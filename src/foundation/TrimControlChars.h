// TrimControlChars.h — the one trim of blanks and control characters.
#pragma once
#include <QString>

// Blanks and control characters (code 32 and below) count as white space at
// both ends; QString::trimmed would keep control characters and drop others.
QString TrimControlChars(const QString& s);
