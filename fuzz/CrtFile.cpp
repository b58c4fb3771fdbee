// Reads the fuzzer's bytes as a cross-reference table in both forms: the
// readers must end every file, report what they cannot read and go on.
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "symbols/CrtFile.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-crt-%1.crt").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString file = name;
    CrtFile::LoadCrtFile(file, true);
    int32_t n = 0;
    for (const CrtFile::TCrtSymbol& e : CrtFile::CrtSymbolTable)
        CrtFile::GetNewSymbolNumber(e.OldNum, n, 2);
    file = name;
    CrtFile::LoadCrtFileText(file);
    CrtFile::ClearCrtArray();
    return 0;
}
