// ChangeCoordinateSystemXml.cpp — the script form of the change of the
// coordinate system.
#include <QDomElement>

#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "wholemap/ChangeCoordinateSystem.h"

namespace ChangeCoordinateSystem {

// Turns a script node into a TTarget and hands it to GeographicTransformation with interactive
// off, so no question is asked. The children are read one after another, and the first that cannot
// be read is logged as a warning and ends the command before the map is touched. That case, like a
// disabled function, still returns true; false is left for an exception.
bool CommandXml(const QDomElement& node)
{
    static const QString Name = QStringLiteral("Map.Transform.ChangeCoordinateSystem");
    if (!IsFunctionEnabled())
        return true;
    try {
        TTarget t;
        QString text;
        auto warn = [](const QString& child) {
            XmlScriptLog::WriteLogFileWarningChildNotFound(Name, child);
            return true;
        };
        // The grid number loses its thousand separators before it is parsed, so a child that is
        // present but not a number ends in the same warning as a missing one.
        if (!XmlGetChildValue(node, QStringLiteral("CoordinateSystem"), text)
            || !TryTextToInt(RemoveThousandSeparators(text), t.GridZone))
            return warn(QStringLiteral("CoordinateSystem"));
        if (!XmlGetChildInteger(node, QStringLiteral("EastingOffset"), t.EastingOffset))
            return warn(QStringLiteral("EastingOffset"));
        if (!XmlGetChildInteger(node, QStringLiteral("NorthingOffset"), t.NorthingOffset))
            return warn(QStringLiteral("NorthingOffset"));
        if (!XmlGetChildBoolean(node, QStringLiteral("ScaleSymbols"), t.ScaleSymbols))
            return warn(QStringLiteral("ScaleSymbols"));
        GeographicTransformation(*CurrentKmd, t, false);
        XmlScriptLog::WriteLogFileLine(QStringLiteral("  ") + Name + QStringLiteral(": ") + QString::number(t.GridZone));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TChangeCoordinateSystemDlg.CommandXml()"), ExceptionText(e));
        return false;
    }
    return true;
}

}
