// DbActDb.h — the connection of a map's database link to its tables.
#pragma once
#include <QString>

class TActDb {
public:
    enum : int { ctOdbc = 1 };
    int ConnectionType = 0;
    QString DataSource;  // the ODBC data source name

    bool IsConnectionTypeOdbc() const { return ConnectionType == ctOdbc; }
    bool IsConnectionOdbcAndDataSourcePostgreSql() const {
        return IsConnectionTypeOdbc() && DataSource.startsWith(QStringLiteral("PostgreSQL"));
    }
    bool IsTableNameWithSchema(const QString& name) const { return name.contains(QLatin1Char('.')); }
};

namespace DbActDb {

// The connection of the current map, nullptr while no map is open. The map
// document installs the source once it exists.
const TActDb* CurrentMapConnection();
void SetCurrentMapConnectionSource(const TActDb* (*source)());

}
