// The missing symbols that area borders and text point symbols name.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "SymbolBuilder.h"
#include "languages/Strings.h"
#include "symbols/CheckSymbols.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

using namespace SymTest;

// Each area or text symbol that refers to an absent symbol gets its own line, so 999.000 appears
// twice here, once for 401.000 and once for 402.000. An empty document gives an empty list.
TEST(CheckSymbols, ListsEveryMissingReferenceOnce)
{
    // Both message texts are globals. The guard puts them back on every way out of the test, so
    // later tests read the real wording.
    const QString savedPoint = s_PointSymbolUsedInTextSymbolNotFound;
    const QString savedBorder = s_BorderlineSymbolUsedInAreaSymbolNotFound;
    auto restore = qScopeGuard([&] {
        s_PointSymbolUsedInTextSymbolNotFound = savedPoint;
        s_BorderlineSymbolUsedInAreaSymbolNotFound = savedBorder;
    });
    // Each semicolon is a slot: the first takes the missing number, the second the number and
    // quoted name of the symbol that refers to it. 999000 is printed as 999.000.
    s_PointSymbolUsedInTextSymbolNotFound = QStringLiteral("point ; in text ; missing");
    s_BorderlineSymbolUsedInAreaSymbolNotFound = QStringLiteral("border ; in area ; missing");
    FakeDocument doc;
    EXPECT_TRUE(CheckSymbols::MissingSymbolLines(&doc).isEmpty());
    auto add = [&doc](const QByteArray& bytes, const QString& description) {
        PBaseSym sm = Make(bytes);
        sm->SetDescription(description);
        Symbols::CheckSymbol(sm);
        EXPECT_NE(Symbols::AppendSymbol(&doc, sm), 0);
        return sm;
    };
    // Two areas bordered by the same missing line, one with its border off.
    for (int32_t n : {401000, 402000, 403000}) {
        auto* area = static_cast<PAreaSym>(add(AreaSymbol(n), QStringLiteral("Area")));
        area->BorderSym = 999000;
        // 403000 names the same missing line, but its border is off, so no line is expected for
        // it.
        area->BorderOn = n != 403000;
    }
    // A text whose point symbol is there (an area, which does not matter) and one whose is not.
    auto* found = static_cast<PTextSym>(add(TextSymbol(501000, "Arial", 100, 0), QStringLiteral("Found")));
    found->PointSymOn = 1;
    found->PointSymNumber = 401000;
    auto* lost = static_cast<PTextSym>(add(TextSymbol(502000, "Arial", 100, 0), QStringLiteral("Lost")));
    lost->PointSymOn = 1;
    lost->PointSymNumber = 888500;
    // PointSymOn is not set here, so the missing 777000 must stay out of the result.
    auto* off = static_cast<PTextSym>(add(TextSymbol(503000, "Arial", 100, 0), QStringLiteral("Off")));
    off->PointSymNumber = 777000;
    EXPECT_EQ(CheckSymbols::MissingSymbolLines(&doc),
              (QStringList{QStringLiteral("border 999.000 in area 401.000 'Area' missing"),
                           QStringLiteral("border 999.000 in area 402.000 'Area' missing"),
                           QStringLiteral("point 888.500 in text 502.000 'Lost' missing")}));
}
