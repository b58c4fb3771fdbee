/*
 * Reads typed values out of DOM elements, writes date-times as XML text and checks a text's size
 * and nesting. Most child getters find the first child of a name, trim its text and convert it; a
 * missing child or a failed conversion gives false. An element that holds more than one text node
 * throws instead, and the getters let that exception pass to their caller. The limit checks need
 * no DOM tree: they run a stream reader over the text and count depth.
 */
#include "foundation/XmlNode.h"

#include <QDateTime>
#include <QDomElement>
#include <QXmlStreamReader>

#include <stdexcept>

#include "foundation/StringX.h"
#include "foundation/TrimControlChars.h"

QString XmlTrimmed(const QString& text) { return TrimControlChars(text); }

QString XmlNodeText(const QDomNode& node) {
    const QDomNodeList children = node.childNodes();
    if (children.isEmpty())
        return QString();
    // Two children, such as a text and a comment, already fail this test and lead to the
    // exception.
    if (children.size() == 1 && (children.at(0).isText() || children.at(0).isCDATASection()))
        return children.at(0).nodeValue();
    throw std::runtime_error("the element " + node.nodeName().toStdString() + " holds more than a text");
}

namespace {

// Looks at direct children only and ignores later ones of the same name; a null node means none
// was found.
QDomNode FirstChild(const QDomNode& node, const QString& name) {
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement() && c.nodeName() == name)
            return c;
    return QDomNode();
}

// An empty element counts as found and gives an empty text; a missing one leaves the text as it
// was.
bool ChildText(const QDomNode& node, const QString& name, QString& text) {
    const QDomNode c = FirstChild(node, name);
    if (c.isNull())
        return false;
    text = XmlTrimmed(XmlNodeText(c));
    return true;
}

}  // namespace

// Tests the node itself, not its children.
bool XmlGetNodeValue(const QDomNode& node, const QString& name, QString& value) {
    if (node.nodeName() != name)
        return false;
    value = XmlTrimmed(XmlNodeText(node));
    return true;
}

bool XmlGetChildValue(const QDomNode& node, const QString& name, QString& value) {
    return ChildText(node, name, value);
}

bool XmlGetChildValueList(const QDomNode& node, const QString& name, QStringList& list) {
    list.clear();
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isElement() && c.nodeName() == name) {
            const QString text = XmlTrimmed(XmlNodeText(c));
            // Blank elements are left out, so the list can be shorter than the number of matching
            // children.
            if (!text.isEmpty())
                list << text;
        }
    return !list.isEmpty();
}

bool XmlGetChildInteger(const QDomNode& node, const QString& name, int32_t& value) {
    QString text;
    return ChildText(node, name, text) && TryTextToInt(text, value);
}

bool XmlGetChildCardinal(const QDomNode& node, const QString& name, uint32_t& value) {
    QString text;
    return ChildText(node, name, text) && TryTextToCardinal(text, value);
}

namespace {

// An integer child cut to the low bits of a narrower type, as a cast would.
template <typename T>
bool ChildIntCut(const QDomNode& node, const QString& name, T& value) {
    QString text;
    int32_t v = 0;
    if (!ChildText(node, name, text) || !TryTextToInt(text, v))
        return false;
    // Going through the unsigned type keeps the low bits: 70000 becomes 4464 as a word, and -1
    // becomes 255 as a byte.
    value = T(uint32_t(v));
    return true;
}

}  // namespace

bool XmlGetChildWord(const QDomNode& node, const QString& name, uint16_t& value) {
    return ChildIntCut(node, name, value);
}

bool XmlGetChildByte(const QDomNode& node, const QString& name, uint8_t& value) {
    return ChildIntCut(node, name, value);
}

bool XmlGetChildDouble(const QDomNode& node, const QString& name, double& value) {
    QString text;
    double v = 0;
    if (!ChildText(node, name, text) || !TryTextToFloat(text, v))
        return false;
    // Assigned only after a successful conversion, so a failure leaves the caller's value alone.
    value = v;
    return true;
}

bool XmlGetChildBoolean(const QDomNode& node, const QString& name, bool& flag) {
    QString text;
    const bool found = ChildText(node, name, text);
    // Any text but a lower-case "true" gives a false flag, "1" included, while the result still
    // tells that the child was there.
    flag = found && text == QLatin1String("true");
    return found;
}

bool XmlGetChildOfChildValue(const QDomNode& node, const QString& outerName, const QString& innerName,
                             QString& value) {
    const QDomNode outer = FirstChild(node, outerName);
    // Only the first outer element is searched; a later one of the same name is not tried.
    return !outer.isNull() && ChildText(outer, innerName, value);
}

bool XmlGetChildOfChildBoolean(const QDomNode& node, const QString& outerName, const QString& innerName,
                               bool& flag) {
    flag = false;
    const QDomNode outer = FirstChild(node, outerName);
    QString text;
    if (outer.isNull() || !ChildText(outer, innerName, text))
        return false;
    flag = text == QLatin1String("true");
    return true;
}

bool XmlGetChildOfChildDouble(const QDomNode& node, const QString& outerName, const QString& innerName,
                              double& value) {
    value = 0;
    bool last = false;
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (!c.isElement() || c.nodeName() != outerName)
            continue;
        double v = 0;
        // Unlike the other nested getters, this one visits every matching outer element. The value
        // comes from the latest one that could be read, the result from the last one visited: 1.5
        // followed by an outer element without the inner child leaves 1.5 and returns false.
        last = XmlGetChildDouble(c, innerName, v);
        if (last)
            value = v;
    }
    return last;
}

bool XmlGetAttribute(const QDomNode& node, const QString& name, QString& value) {
    const QDomElement e = node.toElement();
    // An attribute that is present but empty still counts as found.
    if (e.isNull() || !e.hasAttribute(name))
        return false;
    value = XmlTrimmed(e.attribute(name));
    return true;
}

QString XmlDateTimeText(const QDateTime& moment) {
    QString text = moment.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    const int minutes = moment.offsetFromUtc() / 60;
    if (minutes == 0)
        return text + QLatin1Char('Z');
    // The sign is taken off before the division so that neither part turns negative: -12600
    // seconds are -210 minutes, written as -03:30.
    const int a = minutes < 0 ? -minutes : minutes;
    text += minutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return text + QStringLiteral("%1:%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString XmlNowAsDateTime() { return XmlDateTimeText(QDateTime::currentDateTime()); }

namespace {

QString XmlTooDeepReason(int maxDepth) {
    return QStringLiteral("The file nests its elements deeper than %1 levels.").arg(maxDepth);
}

QString XmlTooLargeReason() {
    return QStringLiteral("The file is larger than %1 MB.").arg(XmlMaxBytes / (1024 * 1024));
}

bool XmlScanDepth(QXmlStreamReader& reader, QString& reason, int maxDepth) {
    // No namespace work and a small entity allowance: the scan only counts.
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(4096);
    int depth = 0;
    // The reader's own error also ends this loop, so a malformed text returns true here: the
    // result speaks of depth only, not of well-formedness.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!XmlDepthWithinLimit(reader, depth, maxDepth)) {
            reason = reader.errorString();
            return false;
        }
    }
    return true;
}

}

bool XmlWithinLimits(const QByteArray& text, QString& reason, int maxDepth) {
    if (text.size() > XmlMaxBytes) {
        reason = XmlTooLargeReason();
        return false;
    }
    QXmlStreamReader reader(text);
    return XmlScanDepth(reader, reason, maxDepth);
}

bool XmlWithinLimits(const QString& text, QString& reason, int maxDepth) {
    // A QString holds two bytes per code unit, so half the count stands for the same number of
    // bytes.
    if (text.size() > XmlMaxBytes / 2) {
        reason = XmlTooLargeReason();
        return false;
    }
    QXmlStreamReader reader(text);
    return XmlScanDepth(reader, reason, maxDepth);
}

// Must be called once after each readNext, with one depth counter that starts at 0. With a limit
// of 2, the third nested start element raises the error, which also makes the reader's atEnd true.
bool XmlDepthWithinLimit(QXmlStreamReader& reader, int& depth, int maxDepth) {
    if (reader.isStartElement() && ++depth > maxDepth) {
        reader.raiseError(XmlTooDeepReason(maxDepth));
        return false;
    }
    if (reader.isEndElement())
        --depth;
    return true;
}
