/*
 * Carries out the XML script command that sets symbol statuses, working through the child elements
 * in order and storing each changed symbol at once, so a failure part way leaves the earlier
 * changes in place.
 */
#include "symbols/SymbolsXml.h"

#include <QDomElement>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymbolsXml {

bool CommandXmlChangeStatus(const QDomElement& node, TSymbolHost* doc) {
    if (node.tagName() != QLatin1String("Symbol.ChangeStatus") || !doc)
        return false;
    try {
        TSymList& list = doc->HostSymbols().SymList;
        for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (!c.isElement() || c.nodeName() != QLatin1String("SymbolNumber"))
                continue;
            QString status;
            // A child without the attribute is skipped and does not fail the command.
            if (!XmlGetAttribute(c, QStringLiteral("status"), status))
                continue;
            const int32_t number = StrToSym(XmlTrimmed(XmlNodeText(c)));
            int value = -1;
            if (status == QLatin1String("visible"))
                value = 0;
            else if (status == QLatin1String("protected"))
                value = 1;
            else if (status == QLatin1String("hidden"))
                value = 2;
            // An unknown status word leaves the symbol as it is, and the command still returns
            // true.
            if (value < 0)
                continue;
            for (int i = 0; i < list.Count(); ++i)
                if (list.GetSym(i)->SymNum == number) {
                    // The whole byte: a hidden symbol made protected is no longer hidden.
                    list.GetSym(i)->Status = uint8_t(value);
                    // Stored by list index, so it has to happen inside the search, where i is the
                    // symbol just changed. The break then leaves later symbols with the same
                    // number alone.
                    Symbols::SaveSymbol(doc, i, false);
                    break;
                }
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolsXml.CommandXmlChangeStatus"), QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace SymbolsXml
