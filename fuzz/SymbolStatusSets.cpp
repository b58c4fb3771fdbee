// Reads the fuzzer's bytes as a status-set file and applies what it yields to
// a small symbol set: nothing may crash, loop or overrun.
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolStatusManager.h"
#include "symbols/Symbols.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-status-%1.xml").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SymTest::FakeDocument doc;
    SymTest::CurrentDocument current(doc);
    Symbols::AppendSymbol(&doc, SymTest::Make(SymTest::PointSymbol(101000, {})));
    for (const QString& set : SymbolStatusManager::XmlToParameterString(name))
        SymbolStatusManager::StringToSymbolList(set);
    return 0;
}
