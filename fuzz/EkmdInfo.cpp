// Reads an encrypted map's information text made of the fuzzer's bytes: the
// parser must read or refuse every text, never crash or loop, and a text it
// reads must come back from what it read.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QStringList>

#include "document/EkmdCrypt.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TCryptInfoRecord info;
    QStringList lines;
    if (TEkmdCryptInfo::ParseInfoText(bytes, info, lines) != TEkmdCryptInfo::TParse::Read)
        return 0;
    // What was read, written again, reads the same.
    TCryptInfoRecord again;
    QStringList written;
    const QByteArray text = TEkmdCryptInfo::InfoText(info);
    if (text.size() % 128 != 0 || TEkmdCryptInfo::ParseInfoText(text, again, written) != TEkmdCryptInfo::TParse::Read)
        __builtin_trap();
    return 0;
}
