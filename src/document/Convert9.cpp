/*
 * Accepts only versions 9 and 10 and leaves the writing to Convert11::WriteOlderFile.
 */
#include "document/Convert9.h"

#include "document/Convert11.h"

namespace Convert9 {

bool MakeZelk9_10File(uint8_t Version, const QString& FileName)
{
    if (Version != 9 && Version != 10)
        return false;
    return Convert11::WriteOlderFile(Version, FileName);
}

}
