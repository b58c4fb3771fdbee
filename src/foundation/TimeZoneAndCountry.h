// TimeZoneAndCountry.h — the IANA time-zone name of the computer's zone and
// country, through the table of Windows zones and territories that event
// services are matched with.
#pragma once
#include <span>
#include <QString>

// One row: Windows zone key, territory ("1" the zone's default row, "ZZ" no
// country) and IANA zone.
struct TOlsonTimezone {
    const char* TimeZoneName;
    const char* CountryShort;
    const char* City;
};

namespace TimeZoneAndCountry {

// The table in its fixed order: each zone's default row before its territory rows.
std::span<const TOlsonTimezone> OlsonTimezones();

// The English name and ISO 3166 code of the user's country; true when both are known.
bool GetCountry(QString& countryName, QString& countryCode);
// The Windows zone key of the system's zone, else its standard-time name;
// false when the system's zone cannot be read.
bool GetTimeZoneNameEnglish(QString& zoneName);
// Empty when the zone or the country cannot be found.
QString GetOlsonTimezone();
// The territory row of the zone for that country, else the zone's default
// row; empty for a zone the table lacks.
QString LookupOlsonTimezone(const QString& windowsZone, const QString& countryCode);

}
