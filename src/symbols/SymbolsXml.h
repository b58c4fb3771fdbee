// SymbolsXml.h — the symbol commands of XML scripts.
#pragma once
class QDomElement;
class TSymbolHost;

namespace SymbolsXml {

// "Symbol.ChangeStatus": each "SymbolNumber" child with a "status" of
// "visible", "protected" or "hidden" sets the status of the first symbol of
// that number and writes the symbol back. False when the node is another
// command or a child could not be read (symbols changed before stay changed).
bool CommandXmlChangeStatus(const QDomElement& node, TSymbolHost* doc);

}
