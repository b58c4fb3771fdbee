// SymbolStatusManager.cpp — status lists, their application and the XML file.
#include "symbols/SymbolStatusManager.h"

#include <exception>
#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymbolStatusManager {

namespace {

// MakeSetString writes the list under this letter, and StringToSymbolList and ParameterStringToXml
// read it back. Sets already stored under 's' would no longer be found with another letter.
constexpr QChar ListField = QLatin1Char('s');
const QString FormName = QStringLiteral("SymbolStatusManagerDlg");

// Null when there is no current host, so test the result before use.
TSymbols* CurrentSymbols()
{
    TSymbolHost* host = CurrentSymbolHost();
    return host ? &host->HostSymbols() : nullptr;
}

// Blanks around the number are accepted. On failure v becomes 0, which is also a valid value, so
// only the return value tells: " 12 " gives 12 and true, "12a" gives 0 and false.
bool ToInt(const QString& s, int32_t& v)
{
    bool ok = false;
    v = s.trimmed().toInt(&ok);
    return ok;
}

// The pairs of one set element: every child with both a Number and a Status child.
QStringList ReadSetElement(QXmlStreamReader& r)
{
    QStringList items;
    // readNextStartElement returns false at the end tag of the element it is in, so the outer loop
    // ends with the set and the inner one with the child. The child's own name is not looked at.
    while (r.readNextStartElement()) {
        QString number, status;
        bool hasNumber = false, hasStatus = false;
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Number")) {
                number = r.readElementText(QXmlStreamReader::SkipChildElements);
                hasNumber = true;
            } else if (r.name() == QLatin1String("Status")) {
                status = r.readElementText(QXmlStreamReader::SkipChildElements);
                hasStatus = true;
            } else {
                // An unknown element must be passed over whole. Otherwise its end tag would end
                // the inner loop and a Number or Status after it would be lost.
                r.skipCurrentElement();
            }
        }
        // The pair is written back from the parsed integers, so " 07 " becomes "7" and no stray
        // '|' can get into the list. A pair with one bad half is dropped whole, which keeps the
        // list even.
        int32_t n = 0, s = 0;
        if (hasNumber && hasStatus && ToInt(number, n) && ToInt(status, s))
            items << QString::number(n) << QString::number(s);
    }
    return items;
}

} // namespace

QString SymbolListToString()
{
    QStringList items;
    try {
        TSymbols* symbols = CurrentSymbols();
        if (!symbols)
            return QString();
        // Only the low four bits are written: a status byte of 0x12 gives "2".
        for (int i = 0; i < symbols->SymList.Count(); ++i) {
            const TBaseSym* sm = symbols->SymList.GetSym(i);
            items << QString::number(sm->SymNum) << QString::number(sm->Status & 15);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("SymbolListToString"), QString::fromUtf8(e.what()));
    }
    return items.join(QLatin1Char('|'));
}

bool StringToSymbolList(const QString& sParameterString)
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host)
        return false;
    TSymbols& symbols = host->HostSymbols();
    bool changed = false, ok = true;
    const QString list = GetStrField(sParameterString, ListField);
    const QStringList items = list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
    // Items are taken in pairs, and a last number without a status is passed over:
    // "101000|2|102000" can change symbol 101000 only.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        int32_t number = 0, status = 0;
        if (!ToInt(items[i], number) || !ToInt(items[i + 1], status)) {
            // If the number parses, the status was the bad half, so that one is quoted in the
            // message. Pairs before it are already applied and stay so.
            FormInternalErrorMessage(FormName, QStringLiteral("StringToSymbolList"),
                                     QStringLiteral("not an integer: ") + items[ToInt(items[i], number) ? i + 1 : i]);
            ok = false;
            break;
        }
        // A number the document lacks is skipped without a report, so a set made with another map
        // can be applied as far as it fits.
        const int index = symbols.SymList.GetSymbolIndexBySymbolNumber(number);
        if (index < 0)
            continue;
        PBaseSym sm = symbols.SymList.GetSym(index);
        // Only the low four bits are compared. A byte of 0x12 is left alone and not saved for
        // status 2, but becomes 0x01 for status 1. A status outside 0 to 3 is ignored without a
        // report.
        if ((sm->Status & 15) == status || status < 0 || status > 3)
            continue;
        sm->Status = uint8_t(status);
        symbols.oldSymSize = sm->Size;
        Symbols::SaveSymbol(host, index, true);
        changed = true;
    }
    // Also reached after a bad item, because the pairs before it may have changed symbols. The map
    // is redrawn only if one did.
    SymBox::RefreshSymbolBox();
    if (HideStatusOnStatusBarHook)
        HideStatusOnStatusBarHook();
    if (changed)
        RedrawScreen();
    return ok;
}

// The name goes first, without a field letter, which is where SaveSet looks for it with
// GetFirstField.
QString MakeSetString(const QString& name, const QString& statusList)
{
    QString s = name;
    SetStrField(s, ListField, statusList);
    return s;
}

bool ParameterStringToXml(const QString& fileName, const QStringList& names, const QStringList& sets)
{
    try {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&buffer);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
        w.writeStartDocument(QStringLiteral("1.0"));
        w.writeStartElement(QStringLiteral("ZelkScript"));
        w.writeTextElement(QStringLiteral("ZelkVersion"), GetProgramTitle());
        // The shorter of the two lists sets the number of sets written.
        for (qsizetype i = 0; i < sets.size() && i < names.size(); ++i) {
            w.writeStartElement(QStringLiteral("Symbol.SymbolStatusManager"));
            w.writeAttribute(QStringLiteral("Name"), names[i]);
            const QString list = GetStrField(sets[i], ListField);
            const QStringList items = list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
            for (qsizetype j = 0; j + 1 < items.size(); j += 2) {
                w.writeStartElement(QStringLiteral("Symbol.ChangeStatus"));
                w.writeTextElement(QStringLiteral("Number"), items[j]);
                w.writeTextElement(QStringLiteral("Status"), items[j + 1]);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        buffer.close();
        // The writer ends its lines with a bare line feed. They are changed in the finished bytes,
        // so the file must not be opened in text mode, which would add a second carriage return on
        // Windows.
        bytes.replace("\n", "\r\n");
        // QSaveFile replaces the target only in commit, so a failed write leaves an earlier file
        // of that name as it was. The three bytes written first are the UTF-8 mark.
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF", 3) != 3 || f.write(bytes) != bytes.size()
            || !f.commit())
            throw std::runtime_error(f.errorString().toStdString());
        return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("ParameterStringToXml"), QString::fromUtf8(e.what()));
        return false;
    }
}

QStringList XmlToParameterString(const QString& fileName)
{
    QStringList sets;
    try {
        QFile f(fileName);
        // The size is tested before reading, so an oversized file is never loaded into memory.
        if (!f.exists() || f.size() > MaxXmlFileSize || !f.open(QIODevice::ReadOnly))
            return sets;
        const QByteArray text = f.readAll();
        QString why;
        if (!XmlWithinLimits(text, why)) {
            SilentErrorLog(QStringLiteral("XmlToParameterString ") + fileName + QStringLiteral(": ") + why);
            return sets;
        }
        QXmlStreamReader r(text);
        // A document type declaration could declare entities; such files are not ours.
        while (!r.atEnd() && !r.isStartElement()) {
            r.readNext();
            if (r.isDTD())
                return sets;
        }
        if (!r.isStartElement() || r.name() != QLatin1String("ZelkScript"))
            return sets;
        while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("Symbol.SymbolStatusManager")) {
                r.skipCurrentElement();
                continue;
            }
            // Only a missing attribute gives "Import"; an empty one stays empty.
            QString name = r.attributes().hasAttribute(QLatin1String("Name"))
                               ? r.attributes().value(QLatin1String("Name")).toString()
                               : QStringLiteral("Import");
            const QStringList items = ReadSetElement(r);
            if (!items.isEmpty())
                sets << MakeSetString(name, items.join(QLatin1Char('|')));
        }
        // A file cut off early is not logged. After this and other parse errors, the sets gathered
        // so far are still returned.
        if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            SilentErrorLog(QStringLiteral("XmlToParameterString ") + fileName + QStringLiteral(": ") + r.errorString());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("XmlToParameterString"), QString::fromUtf8(e.what()));
    }
    return sets;
}

void SaveSet(const QString& name)
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host)
        return;
    try {
        TNumStringList& list = host->HostSymbols().StatusManagerList;
        const QString set = MakeSetString(name, SymbolListToString());
        int at = -1;
        // The search stops at the first match. Stored names are trimmed and compared without case,
        // so a stored "Night " is replaced when saving "night".
        for (int i = 0; i < list.Count() && at < 0; ++i)
            if (GetFirstField(list.Strings(i)).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        if (at >= 0)
            list.SetStrings(at, set);
        else
            list.Add(set);
        host->SavePStringList(list, StatusManagerRecType);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("SaveDataToParameterStrings"), QString::fromUtf8(e.what()));
    }
}

int ImportSets(const QString& fileName)
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host)
        return 0;
    const QStringList sets = XmlToParameterString(fileName);
    // Returning here keeps the stored list untouched when the file gave nothing.
    if (sets.isEmpty())
        return 0;
    // Names are not compared, so an imported set may share its name with an older one. SaveSet
    // then replaces whichever stands first.
    TNumStringList& list = host->HostSymbols().StatusManagerList;
    for (const QString& s : sets)
        list.Add(s);
    host->SavePStringList(list, StatusManagerRecType);
    return int(sets.size());
}

}
