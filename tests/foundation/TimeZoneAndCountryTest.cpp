/*
 * Compares the zone table with the CLDR file installed on the machine, then tests the two lookups
 * beside it: Windows key and country to city, and system zone to Windows key. Rows are matched by
 * position, so the order of the table counts as much as its content. The last test changes the
 * process-wide TZ variable and puts it back at the end, as later code in the same process would
 * read it.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <ctime>

#include "foundation/TimeZoneAndCountry.h"
#include "support/TestSupport.h"

using namespace TimeZoneAndCountry;

TEST(TimeZoneAndCountry, TableIsTheCldrMappingRowByRow) {
    QFile file(QStringLiteral("/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the unicode-cldr-core package is missing";
    const QString xml = QString::fromUtf8(file.readAll());
    // The third group stops at a space, so a type that lists several cities, "A B C", yields just
    // "A".
    const QRegularExpression mapZone(
        QStringLiteral("<mapZone other=\"([^\"]*)\" territory=\"([^\"]*)\" type=\"([^\" ]*)[^\"]*\"/>"));
    const auto table = OlsonTimezones();
    size_t i = 0;
    for (auto it = mapZone.globalMatch(xml); it.hasNext(); ++i) {
        const auto m = it.next();
        // Guards the indexing below when the file has more entries than the table; the count after
        // the loop catches the opposite case.
        ASSERT_LT(i, table.size());
        SCOPED_TRACE(m.captured(0).toStdString());
        EXPECT_EQ(QLatin1String(table[i].TimeZoneName), m.captured(1));
        EXPECT_EQ(QLatin1String(table[i].CountryShort),
                  m.captured(2) == QLatin1String("001") ? QStringLiteral("1") : m.captured(2));
        EXPECT_EQ(QLatin1String(table[i].City), m.captured(3));
    }
    EXPECT_EQ(i, table.size());
}

TEST(TimeZoneAndCountry, EveryZoneIsKnownAndDefaultsLead) {
    QString previous;
    for (const TOlsonTimezone& row : OlsonTimezones()) {
        SCOPED_TRACE(row.City);
        EXPECT_TRUE(QTimeZone(row.City).isValid());
        // A zone's rows stand together, its default row first.
        if (previous != QLatin1String(row.TimeZoneName)) {
            // The previous name starts empty, so the very first row must be a default too.
            EXPECT_STREQ(row.CountryShort, "1");
        }
        previous = QLatin1String(row.TimeZoneName);
    }
}

TEST(TimeZoneAndCountry, LookupPrefersTheCountryRow) {
    struct Case { const char* zone; const char* country; const char* city; };
    // FR has no row under this key and gets the default city. Keys are case-sensitive, and an
    // unknown key gives an empty text.
    const Case cases[] = {
        {"W. Europe Standard Time", "CH", "Europe/Zurich"},
        {"W. Europe Standard Time", "DE", "Europe/Berlin"},
        {"W. Europe Standard Time", "FR", "Europe/Berlin"},
        {"Pacific Standard Time", "CA", "America/Vancouver"},
        {"Pacific Standard Time", "US", "America/Los_Angeles"},
        {"Pacific Standard Time", "1", "America/Los_Angeles"},
        {"UTC-11", "ZZ", "Etc/GMT+11"},
        {"w. europe standard time", "CH", ""},
        {"Mars Standard Time", "CH", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.country);
        EXPECT_EQ(LookupOlsonTimezone(QString::fromLatin1(c.zone), QString::fromLatin1(c.country)),
                  QString::fromLatin1(c.city));
    }
}

TEST(TimeZoneAndCountry, SystemZoneGivesItsWindowsKey) {
    const QByteArray saved = qgetenv("TZ");
    // An unset and an empty TZ both read as empty, so this flag tells them apart when restoring.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    struct Case { const char* tz; const char* key; };
    const Case cases[] = {{"Europe/Zurich", "W. Europe Standard Time"},
                          {"America/New_York", "Eastern Standard Time"},
                          {"UTC", "UTC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        // Makes the C library read the changed TZ.
        tzset();
        QString zone;
        EXPECT_TRUE(GetTimeZoneNameEnglish(zone));
        EXPECT_EQ(zone, QString::fromLatin1(c.key));
    }
    if (hadTz)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}
