/*
 * Narrows the text from both ends by index, then copies the remainder, possibly empty.
 */
#include "foundation/TrimControlChars.h"

QString TrimControlChars(const QString& s) {
    qsizetype start = 0, end = s.size();
    while (start < end && s[start].unicode() <= 32)
        ++start;
    while (end > start && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(start, end - start);
}
