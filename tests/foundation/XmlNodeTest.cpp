/*
 * Tests the XML helpers: reading child values, lists, numbers, booleans and attributes, writing
 * date-times, and the size and depth limits. The reading tests run their input through xmllint
 * before Qt parses it, so a bad test document shows up as such. Output variables are preset to a
 * value that differs from the expected one where it matters whether a call wrote to them. The
 * tests need the xmllint and date programs, and one of them changes TZ for the whole process until
 * its end.
 */
#include <gtest/gtest.h>
#include <QDomDocument>
#include <QDomElement>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <ctime>

#include "foundation/XmlNode.h"
#include "support/TestSupport.h"

namespace {

// The inputs are well-formed XML by another parser's judgement too.
void ExpectWellFormed(const char* xml) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    lint.write(xml);
    // Ends the input; without it xmllint would wait for more and the wait below would time out.
    lint.closeWriteChannel();
    ASSERT_TRUE(lint.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(lint.exitCode(), 0) << xml << lint.readAllStandardError().toStdString();
}

// The caller owns the document, so the tree behind the returned element outlives this call.
QDomElement Parse(QDomDocument& doc, const char* xml) {
    ExpectWellFormed(xml);
    EXPECT_TRUE(doc.setContent(QByteArray(xml)));
    return doc.documentElement();
}

}  // namespace

TEST(XmlNode, TextsAndNumbersOfTheFirstChildOfAName) {
    QDomDocument doc;
    const QDomElement e = Parse(doc,
                                "<c><Empty/><N> 12\n</N><R>12.5</R><K>12,5</K><File>a</File><File>b</File>"
                                "<file>c</file><ows:Title xmlns:ows='x'>t</ows:Title><Blank>  </Blank>"
                                "<File>  </File><B>300</B><W>-1</W></c>");
    QString s = QStringLiteral("kept");
    // An empty element counts as found and overwrites the text with an empty one, yet it is no
    // number.
    EXPECT_TRUE(XmlGetChildValue(e, QStringLiteral("Empty"), s));
    EXPECT_EQ(s, QString());
    int32_t i = 7;
    EXPECT_FALSE(XmlGetChildInteger(e, QStringLiteral("Empty"), i));
    EXPECT_TRUE(XmlGetChildInteger(e, QStringLiteral("N"), i));
    EXPECT_EQ(i, 12);
    // A fraction is refused as an integer, not cut to 12.
    EXPECT_FALSE(XmlGetChildInteger(e, QStringLiteral("R"), i));
    double d = 0;
    EXPECT_TRUE(XmlGetChildDouble(e, QStringLiteral("R"), d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    // Cleared so that the 12.5 read before can't satisfy the next check, where a comma serves as
    // the decimal separator.
    d = 0;
    EXPECT_TRUE(XmlGetChildDouble(e, QStringLiteral("K"), d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    // Blank text is no number, and the earlier value stays.
    EXPECT_FALSE(XmlGetChildDouble(e, QStringLiteral("Blank"), d));
    EXPECT_DOUBLE_EQ(d, 12.5);

    EXPECT_TRUE(XmlGetChildValue(e, QStringLiteral("File"), s));
    EXPECT_EQ(s, QStringLiteral("a"));
    QStringList list;
    // The third File holds only spaces and is left out; the lower-case file is a different name.
    EXPECT_TRUE(XmlGetChildValueList(e, QStringLiteral("File"), list));
    EXPECT_EQ(list, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    s = QStringLiteral("kept");
    EXPECT_FALSE(XmlGetChildValue(e, QStringLiteral("FILE"), s));
    EXPECT_EQ(s, QStringLiteral("kept"));
    // The prefix is part of the name, so "Title" alone does not find ows:Title.
    EXPECT_FALSE(XmlGetChildValue(e, QStringLiteral("Title"), s));
    EXPECT_TRUE(XmlGetChildValue(e, QStringLiteral("ows:Title"), s));
    EXPECT_EQ(s, QStringLiteral("t"));

    uint8_t byte = 9;
    // Only the low eight bits are kept: 300 - 256 = 44.
    EXPECT_TRUE(XmlGetChildByte(e, QStringLiteral("B"), byte));
    EXPECT_EQ(byte, 44);
    EXPECT_FALSE(XmlGetChildByte(e, QStringLiteral("Missing"), byte));
    EXPECT_EQ(byte, 44);
    uint16_t word = 0;
    // -1 wraps round to 65535 in sixteen bits.
    EXPECT_TRUE(XmlGetChildWord(e, QStringLiteral("W"), word));
    EXPECT_EQ(word, 65535);
}

TEST(XmlNode, BooleansAreTrueOnlyForTheExactText) {
    QDomDocument doc;
    const QDomElement e = Parse(doc, "<c><T> true </T><C>True</C><U>TRUE</U><F>false</F></c>");
    struct Case { const char* name; bool found; bool flag; };
    const Case cases[] = {{"T", true, true}, {"C", true, false}, {"U", true, false}, {"F", true, false},
                          {"Missing", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected flag, so the call has to write it, even for the
        // missing element, where it must become false.
        bool flag = !c.flag;
        EXPECT_EQ(XmlGetChildBoolean(e, QString::fromLatin1(c.name), flag), c.found);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(XmlNode, ChildOfChildReadsTheFirstOuterOrTheLastValue) {
    QDomDocument doc;
    {
        const QDomElement e = Parse(doc, "<c><A><B>1.5</B></A><A/></c>");
        double v = 9;
        // The result speaks for the last A, which has no B, while the 1.5 read from the first A
        // stays in the variable.
        EXPECT_FALSE(XmlGetChildOfChildDouble(e, QStringLiteral("A"), QStringLiteral("B"), v));
        EXPECT_DOUBLE_EQ(v, 1.5);
    }
    {
        const QDomElement e = Parse(doc, "<c><A/><A><B>2</B><E>true</E></A></c>");
        double v = 9;
        EXPECT_TRUE(XmlGetChildOfChildDouble(e, QStringLiteral("A"), QStringLiteral("B"), v));
        EXPECT_DOUBLE_EQ(v, 2);
        bool flag = true;
        // Only the first outer element counts here.
        EXPECT_FALSE(XmlGetChildOfChildBoolean(e, QStringLiteral("A"), QStringLiteral("E"), flag));
        // The miss still overwrites the preset true.
        EXPECT_FALSE(flag);
    }
}

TEST(XmlNode, AttributesAndElementsThatHoldMoreThanText) {
    QDomDocument doc;
    const QDomElement e = Parse(doc, "<c status='' name=' n '><Outer><Inner>x</Inner></Outer></c>");
    QString v = QStringLiteral("kept");
    // An empty attribute is found, as an empty element is; a missing one, below, leaves the text
    // alone.
    EXPECT_TRUE(XmlGetAttribute(e, QStringLiteral("status"), v));
    EXPECT_EQ(v, QString());
    EXPECT_TRUE(XmlGetAttribute(e, QStringLiteral("name"), v));
    EXPECT_EQ(v, QStringLiteral("n"));
    v = QStringLiteral("kept");
    EXPECT_FALSE(XmlGetAttribute(e, QStringLiteral("Status"), v));
    EXPECT_EQ(v, QStringLiteral("kept"));
    // Outer holds an element instead of text, which raises an exception rather than returning
    // false.
    EXPECT_THROW(XmlGetChildValue(e, QStringLiteral("Outer"), v), std::runtime_error);
}

TEST(XmlNode, DateTimesCarryTheOffsetInForce) {
    struct Case { const char* zone; int month; const char* text; };
    // The offset follows the date as well as the zone: New York in July has its summer offset,
    // -04:00. Half hours must survive, and UTC is written as Z.
    const Case cases[] = {
        {"Europe/Zurich", 11, "2023-11-27T14:05:09.042+01:00"},
        {"America/New_York", 7, "2023-07-27T14:05:09.042-04:00"},
        {"America/St_Johns", 11, "2023-11-27T14:05:09.042-03:30"},
        {"Asia/Kolkata", 11, "2023-11-27T14:05:09.042+05:30"},
        {"UTC", 7, "2023-07-27T14:05:09.042Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const QDateTime moment(QDate(2023, c.month, 27), QTime(14, 5, 9, 42), QTimeZone(c.zone));
        EXPECT_EQ(XmlDateTimeText(moment), QString::fromLatin1(c.text));
    }
}

TEST(XmlNode, NowUsesTheSystemZone) {
    const QByteArray saved = qgetenv("TZ");
    // Tells an unset TZ from an empty one, so that the end of the test restores the right state.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    for (const char* zone : {"UTC", "Europe/Zurich", "America/New_York"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        tzset();
        const QString now = XmlNowAsDateTime();
        QProcess date;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        date.setProcessEnvironment(env);
        // The date program gives the expected offset independently of Qt, in the same +hh:mm form.
        date.start(QStringLiteral("date"), {QStringLiteral("+%:z")});
        ASSERT_TRUE(date.waitForFinished(ZelkTest::WaitMs));
        QString offset = QString::fromLatin1(date.readAllStandardOutput()).trimmed();
        // date prints a zero offset in digits, where the helper writes Z.
        if (offset == QLatin1String("+00:00"))
            offset = QStringLiteral("Z");
        EXPECT_TRUE(now.endsWith(offset)) << now.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$"))
                        .match(now).hasMatch()) << now.toStdString();
    }
    if (hadTz)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

// The bounds every XML reader keeps: counted in one pass, said in plain words,
// and a syntax error left to the parse that follows.
TEST(XmlNode, DepthAndSizeLimits) {
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    struct Case { const char* what; QByteArray text; bool within; const char* reason; };
    // The limit is inclusive: 256 levels pass and 257 fail. Siblings add no depth, so 100,000 of
    // them pass. Text that is both too deep and broken is reported as too deep, and the oversized
    // text is one byte above the maximum.
    const Case cases[] = {
        {"empty", QByteArray(), true, ""},
        {"256 levels", nested(256), true, ""},
        {"257 levels", nested(257), false, "deeper than 256 levels"},
        {"300,000 levels", nested(300000), false, "deeper than 256 levels"},
        {"deep but broken", QByteArray("<a>").repeated(300) + "<", false, "deeper than 256 levels"},
        {"broken, shallow", "<a><b></a>", true, ""},
        {"wide", QByteArray("<r>") + QByteArray("<a/>").repeated(100000) + "</r>", true, ""},
        {"larger than 64 MB", QByteArray(XmlMaxBytes + 1, ' '), false, "larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        EXPECT_EQ(XmlWithinLimits(c.text, reason), c.within);
        // Accepted texts expect an empty reason, which any text contains, so this line matters for
        // the refused ones.
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        // The same text as a string.
        if (c.text.size() < 1000000) {
            // The size condition leaves out the oversized text and the 300,000 levels, which take
            // 7 bytes each, 2,100,000 in all.
            QString again;
            EXPECT_EQ(XmlWithinLimits(QString::fromLatin1(c.text), again), c.within);
        }
    }
    QString reason;
    // The third argument replaces the default depth, and the message must name the limit that was
    // passed.
    EXPECT_FALSE(XmlWithinLimits(nested(11), reason, 10));
    EXPECT_TRUE(reason.contains(QLatin1String("deeper than 10 levels")));
}
