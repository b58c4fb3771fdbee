// Reads the fuzzer's bytes as a translation file and as a translation string,
// then applies the string to a small symbol set: nothing may crash or overrun.
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/Symbols.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    static const QString name = QDir::temp().filePath(QStringLiteral("zelk-fuzz-translation-%1.txt").arg(getpid()));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    SymTest::FakeDocument doc;
    Symbols::AppendSymbol(&doc, SymTest::Make(SymTest::PointSymbol(101000, {})));
    doc.Symbols.SymTreeList.Add(QStringLiteral("All"));
    doc.Symbols.SymTreeList.Add(QStringLiteral("Relief"));
    doc.Spots.Add(QStringLiteral("Black\tn1"));
    doc.Colours.Add(QStringLiteral("Black\tn0\tsBlack\tp200"));
    TSymbolSetTranslation t(&doc);
    t.LoadSymbolDescriptionFromFile(name);
    t.CurrentLanguagePs = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    t.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
    return 0;
}
