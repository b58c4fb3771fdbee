// CheckSymbols.h — the references between symbols (an area's border line, a
// text's point symbol) whose symbol is missing from the set.
#pragma once
#include <QStringList>

class TSymbolHost;

namespace CheckSymbols {

// One line per missing reference, in list order; the check changes nothing.
QStringList MissingSymbolLines(TSymbolHost* doc);

}
