/*
 * Checks how the course-setting options are read from and written to their tab-separated string,
 * where a single letter names each field. Read turns a string into a TCsOptions and fills gaps
 * with defaults, and Write updates an existing string in place. The tests go from defaults and odd
 * values to round trips through both functions, with emphasis on fields that depend on another
 * field.
 */
#include <gtest/gtest.h>

#include "course/CsOptions.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

using namespace CsOptions;

namespace {

// Turns | into the tab that separates fields, so "|u1" is field u with the value 1.
QString OptionsRows(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

TEST(CsOptions, EmptyStringGivesTheDefaults)
{
    const TCsOptions o = Read(QString());
    EXPECT_EQ(o.ThickerLine, 1);
    EXPECT_EQ(o.MaxDescriptionRows, 20);
    EXPECT_EQ(o.CdBoxSize, 6.0);
    EXPECT_TRUE(o.CdForAllControls);
    EXPECT_TRUE(o.ExportRelayCombinations);
    EXPECT_TRUE(o.ClassesCreatedAutomatically);
    EXPECT_EQ(o.NumberDistance, 2.0);   // one default for every reader
    EXPECT_EQ(o.LineDistance, 0.0);
    EXPECT_EQ(o.CourseTitle, 0);
    EXPECT_EQ(o.PunchingSystem, psOther);
    EXPECT_FALSE(o.ExportTextDescription);
    EXPECT_FALSE(o.CdWhiteBackground || o.CdWhiteBackgroundInDraft || o.ObjectsLocked || o.CoursesLocked);
}

TEST(CsOptions, BooleansFollowTheirDefault)
{
    struct Case {
        const char* value;
        bool setDefault1, setDefault0;
    };
    // Exactly "1" and "0" are understood. Anything else, such as "2" or "yes", counts as not set
    // and gives the field's default: true for d, r and a, false for p and o.
    const Case cases[] = {{"1", true, true}, {"0", false, false}, {"", true, false}, {"2", true, false}, {"yes", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString v = QString::fromLatin1(c.value);
        const TCsOptions o = Read(OptionsRows("|d") + v + OptionsRows("|r") + v + OptionsRows("|a") + v + OptionsRows("|p") + v + OptionsRows("|o") + v);
        EXPECT_EQ(o.CdForAllControls, c.setDefault1);
        EXPECT_EQ(o.ExportRelayCombinations, c.setDefault1);
        EXPECT_EQ(o.ClassesCreatedAutomatically, c.setDefault1);
        EXPECT_EQ(o.FullStopAfterNumber, c.setDefault0);
        EXPECT_EQ(o.ObjectsLocked, c.setDefault0);
    }
}

TEST(CsOptions, WritesLengthsWithTwoDecimalsAndDraftBackgroundOnlyWithTheBackground)
{
    TCsOptions o;
    o.NumberDistance = 1.5;
    o.CdBoxSize = 7;
    o.CdWhiteBackgroundInDraft = true;
    // B starts with an invalid value and z is a letter the options do not use. Write must remove
    // the first, since the white background is off, and keep the second untouched.
    QString ps = OptionsRows("|Bx|zkeep");
    Write(ps, o);
    EXPECT_EQ(GetStrField(ps, u'n'), QStringLiteral("1.50"));
    EXPECT_EQ(GetStrField(ps, u's'), QStringLiteral("7.00"));
    EXPECT_EQ(GetStrField(ps, u'l'), QStringLiteral("0.00"));
    EXPECT_FALSE(ps.contains(QStringLiteral("\tB")));
    EXPECT_TRUE(ps.contains(QStringLiteral("\tzkeep")));
    EXPECT_FALSE(Read(ps).CdWhiteBackgroundInDraft);
    o.CdWhiteBackground = true;
    Write(ps, o);
    EXPECT_TRUE(ps.contains(QStringLiteral("\tB1")));
    const TCsOptions back = Read(ps);
    EXPECT_TRUE(back.CdWhiteBackgroundInDraft);
    EXPECT_EQ(back.NumberDistance, 1.5);
    // Reading applies the same rule as writing: B1 has no effect while b is 0.
    EXPECT_FALSE(Read(OptionsRows("|b0|B1")).CdWhiteBackgroundInDraft);
}

TEST(CsOptions, PunchingSystemHasItsOwnLetter)
{
    struct Case {
        const char* ps;
        int32_t punching;
        bool exportText;
    };
    // U decides the punching system when present, and u is the fallback: "|u0|U1" gives psEmit,
    // "|u1" alone gives psEmit as well. The text export looks at u alone and is on for 1.
    const Case cases[] = {
        {"|u1", psEmit, true},          // older strings: one field read both ways
        {"|u0", psSportIdent, false},
        {"|u2", psOther, false},
        {"|u1|U0", psSportIdent, true},
        {"|u0|U1", psEmit, false},
        {"|U2", psOther, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        const TCsOptions o = Read(OptionsRows(c.ps));
        EXPECT_EQ(o.PunchingSystem, c.punching);
        EXPECT_EQ(o.ExportTextDescription, c.exportText);
    }
    // Once written, each setting keeps to its own letter.
    TCsOptions o = Read(OptionsRows("|u1"));
    // Switching off the export changes u. The punching system came from u as well, so it stays
    // psEmit only if Write has stored it under U.
    o.ExportTextDescription = false;
    QString ps = OptionsRows("|u1");
    Write(ps, o);
    const TCsOptions back = Read(ps);
    EXPECT_EQ(back.PunchingSystem, psEmit);
    EXPECT_FALSE(back.ExportTextDescription);
}

}
