// DbActDb.h — the connection of a map's database link to its tables.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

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
    // Deletes the current record; no table is connected in this system.
    void DeleteRecord(bool /*ask*/) const {}
};

namespace DbActDb {

// The connection of the current map, nullptr while no map is open. The map
// document installs the source once it exists.
const TActDb* CurrentMapConnection();
void SetCurrentMapConnectionSource(const TActDb* (*source)());

}

// Record data of a database link shared by several selected objects. The
// operations are placeholders of a link feature that stays off.
struct TDbMultipleObjects {
    QString selectedDataset;
    TNumStringList SelectedList;
    bool IsCopyRecordData = false;
    uint32_t NewObjectIndex = 0;
    uint32_t ExistingObjectIndex = 0;
    QString NewObjectParameterString;
    QString ExistingObjectParameterString;

    bool AreObjectsLinkedToTheSameDataset() const { return false; }
    bool AreLessThan100ObjectsSelected() const { return SelectedList.Count() < 1000000; }
    void UpdateDatabaseBox() {}
    void SaveRecordInDatabase() {}
    void CopyRecordDataToSelectedObjects() {}
    void Reset() {}
};

// Record data copied from one object to another.
struct TDbClipboard {
    bool IsCopyRecordData = false;
    uint32_t SourceObjectIndex = 0;
    uint32_t DestObjectIndex = 0;
    QString SourceObjectParameterString;
    QString DestObjectParameterString;

    void CopyRecordDataToClipboard() {}
    void Reset() {}
};
