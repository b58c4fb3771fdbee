// SymbolsQueries.h — questions other subsystems ask about the symbols of a
// document: hidden symbols before output, fonts and colours in use, record
// queries on a document other than the current one, course symbols.
#pragma once
#include <cstdint>

struct TBaseSym;
class TKmd;
class TNumStringList;

namespace Symbols {

// Whether printing or exporting may go on: asks when symbols of the current
// document are hidden and the warning setting is on.
bool CheckHiddenSymbolsBeforeOutput();
// -1 no map open (or a failure), 0 no symbol hidden, 1 some hidden and some
// not, 2 no symbol visible (an empty list too).
int CheckSymbolsHiddenShown();

// Font usage lines of the text-like symbols of the current map and of the map
// files shown as its background maps, each map once: the font name, then
// fields n (number), d (description), c (live objects of the current map),
// m (1 current map, 0 background map), f (file name). Numbered by the running count.
void FontsInSymbols(TNumStringList& list);
// Colour usage lines: the colour's number text, a blank and its name, then
// for each symbol using it fields n and d; an unused colour alone when
// IncludeUnused is set.
void ColorsInSymbols(bool IncludeUnused, TNumStringList& list);

// Record queries that read the colour table of the current document,
// evaluated with doc made current for the call (restored also when it throws).
using TSymbolByteQuery = uint8_t (*)(const TBaseSym* sm);
using TSymbolIntQuery = int32_t (*)(const TBaseSym* sm);
using TSymbolByteArgQuery = uint8_t (*)(const TBaseSym* sm, uint8_t arg);
using TSymbolIntArgQuery = uint8_t (*)(const TBaseSym* sm, int32_t arg);
uint8_t CallSymbolFunction(TKmd* doc, TSymbolByteQuery query, const TBaseSym* sm);
int32_t CallSymbolFunction(TKmd* doc, TSymbolIntQuery query, const TBaseSym* sm);
uint8_t CallSymbolFunction(TKmd* doc, TSymbolByteArgQuery query, const TBaseSym* sm, uint8_t arg);
uint8_t CallSymbolFunction(TKmd* doc, TSymbolIntArgQuery query, const TBaseSym* sm, int32_t arg);

// The queries passed to CallSymbolFunction. A record of another type gives
// cgUndefined, 0 or false.
namespace SymbolQuery {
uint8_t LineMainLineColorGroup(const TBaseSym* sm);
uint8_t LinePrimarySymColorGroup(const TBaseSym* sm);
int32_t LinePrimarySymbolEltsCount(const TBaseSym* sm);
uint8_t LineDblLineBothSidesColorGroup(const TBaseSym* sm);
uint8_t LineDblLineFillColorGroup(const TBaseSym* sm);
uint8_t AreaFillColorGroup(const TBaseSym* sm);
uint8_t AreaHatchColorGroup(const TBaseSym* sm);
uint8_t AreaStructColorGroup(const TBaseSym* sm);
int32_t PointSymbolEltsMaxVertexCount(const TBaseSym* sm);
int32_t LineSymbolEltsMaxVertexCount(const TBaseSym* sm);
uint8_t LineHasSymbolEltType(const TBaseSym* sm, int32_t eltType);
uint8_t PointHasSymbolEltType(const TBaseSym* sm, int32_t eltType);
uint8_t PointHasSymbolEltColorGroup(const TBaseSym* sm, uint8_t colorGroup);
}

// The active object, or with several objects selected one of them, has a
// course-setting symbol.
bool SymbolIsCsSymbol();

}
