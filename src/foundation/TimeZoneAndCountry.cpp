/*
 * Turns the system's locale and time zone into an IANA zone name by way of a table compiled into
 * the program. GetOlsonTimezone asks for the zone first and the country second, and only when both
 * answer does it search the rows. The functions that ask the system catch standard exceptions,
 * report them and answer false or an empty string.
 */
#include "foundation/TimeZoneAndCountry.h"

#include <exception>
#include <QLocale>
#include <QTimeZone>

#include "foundation/Messages.h"

namespace TimeZoneAndCountry {
namespace {

constexpr TOlsonTimezone kTable[] = {
#include "foundation/TimeZoneTable.inc"
};

}  // namespace

std::span<const TOlsonTimezone> OlsonTimezones() { return kTable; }

bool GetCountry(QString& countryName, QString& countryCode) {
    try {
        // The system locale stands in for the thread's Windows locale.
        const QLocale locale = QLocale::system();
        const QLocale::Territory territory = locale.territory();
        countryName = territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
        // Both outputs are overwritten even when the result is false, so a caller's earlier values
        // do not survive an unknown territory.
        countryCode = territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
        return !countryName.isEmpty() && !countryCode.isEmpty();
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TimeZoneAndCountry.GetCountry"));
        return false;
    }
}

bool GetTimeZoneNameEnglish(QString& zoneName) {
    try {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (!zone.isValid())
            return false;
        // No registry here: the Windows key comes from the system zone's IANA id.
        zoneName = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, QLocale::c());
        const QByteArray key = QTimeZone::ianaIdToWindowsId(zone.id());
        // An IANA id without a Windows counterpart gives an empty key, and the display name set
        // above then stays as the answer.
        if (!key.isEmpty())
            zoneName = QString::fromLatin1(key);
        return true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TimeZoneAndCountry.GetTimeZoneNameEnglish"));
        return false;
    }
}

QString GetOlsonTimezone() {
    try {
        QString zone, name, code;
        if (GetTimeZoneNameEnglish(zone) && GetCountry(name, code))
            return LookupOlsonTimezone(zone, code);
        return QString();
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TimeZoneAndCountry.GetOlsonTimezone"));
        return QString();
    }
}

QString LookupOlsonTimezone(const QString& windowsZone, const QString& countryCode) {
    QString result;
    for (const TOlsonTimezone& row : kTable) {
        if (windowsZone != QLatin1String(row.TimeZoneName))
            continue;
        // The default row is only remembered, as a territory row may still follow. With rows "1"
        // and "DE" for a zone, code "DE" returns the second row's city, while "FR" runs through
        // the whole table and gets the first's.
        if (QLatin1String(row.CountryShort) == QLatin1String("1"))
            result = QLatin1String(row.City);
        if (countryCode == QLatin1String(row.CountryShort))
            return QLatin1String(row.City);
    }
    return result;
}

}
