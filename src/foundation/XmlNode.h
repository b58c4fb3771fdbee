// XmlNode.h — reading values out of a parsed XML document by element names:
// the direct children of one element, their trimmed texts, numbers, booleans
// and attributes. Nothing here changes a document.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Only the files that parse XML include the document model's headers.
class QDateTime;
class QDomNode;

// The node's own text: empty for an element without content, the text of its
// one text or CDATA child; raises for an element holding anything else.
QString XmlNodeText(const QDomNode& node);

bool XmlGetNodeValue(const QDomNode& node, const QString& name, QString& value);
// The first direct child of that name (exact case); value unchanged when none.
bool XmlGetChildValue(const QDomNode& node, const QString& name, QString& value);
// Every non-empty trimmed text of the children of that name, in order.
bool XmlGetChildValueList(const QDomNode& node, const QString& name, QStringList& list);
bool XmlGetChildInteger(const QDomNode& node, const QString& name, int32_t& value);
bool XmlGetChildCardinal(const QDomNode& node, const QString& name, uint32_t& value);
// The low 16 or 8 bits of the integer, without a range check.
bool XmlGetChildWord(const QDomNode& node, const QString& name, uint16_t& value);
bool XmlGetChildByte(const QDomNode& node, const QString& name, uint8_t& value);
bool XmlGetChildDouble(const QDomNode& node, const QString& name, double& value);
// Flag true exactly for the text "true"; always written; returns whether the child exists.
bool XmlGetChildBoolean(const QDomNode& node, const QString& name, bool& flag);
bool XmlGetChildOfChildValue(const QDomNode& node, const QString& outerName, const QString& innerName,
                             QString& value);
bool XmlGetChildOfChildBoolean(const QDomNode& node, const QString& outerName, const QString& innerName,
                               bool& flag);
// Every outer child of that name is read; the last value that converts stays
// (0 before the first); the result is the last outer child's.
bool XmlGetChildOfChildDouble(const QDomNode& node, const QString& outerName, const QString& innerName,
                              double& value);
bool XmlGetAttribute(const QDomNode& node, const QString& name, QString& value);

// The current local time as an XML Schema dateTime with milliseconds and the
// offset in force ("Z" at 0), whatever the locale.
QString XmlNowAsDateTime();
// The same for any moment, in its own offset from UTC.
QString XmlDateTimeText(const QDateTime& moment);

// Leading and trailing characters of code 32 and below removed.
QString XmlTrimmed(const QString& text);

// The bounds every XML reader of the program keeps: a document parsed whole
// is freed recursively and walked by recursive readers, so deep nesting would
// cost minutes or the stack; a larger text is not a file any writer makes.
constexpr int XmlMaxDepth = 256;
constexpr qsizetype XmlMaxBytes = qsizetype(64) * 1024 * 1024;

class QXmlStreamReader;

// One pass over the text that builds nothing: false with the reason in plain
// words when elements nest deeper than maxDepth or the text is larger than
// XmlMaxBytes. Syntax errors are left to the parse that follows.
bool XmlWithinLimits(const QByteArray& text, QString& reason, int maxDepth = XmlMaxDepth);
bool XmlWithinLimits(const QString& text, QString& reason, int maxDepth = XmlMaxDepth);
// For readers that stream: called after each token, counts the depth and
// raises the reader's error (in plain words) once it passes maxDepth; true
// while the reader may go on.
bool XmlDepthWithinLimit(QXmlStreamReader& reader, int& depth, int maxDepth = XmlMaxDepth);
