// Reads the fuzzer's bytes as a server file and writes the section back: the
// written file reads back with the values written, whatever was in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "background/WmsWmts.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString section = QStringLiteral("WmsServerProperties");
    const auto read = ReadIniSection(text, section);
    const QString name = read ? read->Value(QStringLiteral("Name")) : QString();
    const QByteArray written = WriteIniSection(text, section, {{QStringLiteral("Name"), name}});
    const auto back = ReadIniSection(written, section);
    if (!back || back->Value(QStringLiteral("Name")) != name.trimmed())
        abort();
    return 0;
}
