// DbActDb.h — the connection of a map's database link to its tables. The
// link connects to nothing in this system: the record operations answer
// false, 0 or empty, and the three questions the SQL table-name helper asks
// answer from the connection's settings.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/StringLists.h"

class TKmd;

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

// The table fields that drive object properties.
struct TSpecialFields {
    QString SymbolField;
    bool AssignNewSymbolWhenChangingFieldValue = false;
    QString TextField, SizeField, EastingField, NorthingField, AngleField, DateField;
    int32_t Decimals = 0;
    double UnitLine = 0;
    double UnitArea = 0;
    QStringList SpecialFieldsList;
};

struct TTable {
    QString Name;
    TNumStringList FieldList;
    std::vector<QMetaType::Type> FieldType;
    TNumStringList FieldValues;
    int32_t FieldCount = 0;
    QString Field, KeyField, KeyValue;
    TSpecialFields SpecialFields;
};

class TActDb {
public:
    enum : int { ctOdbc = 1 };
    struct TRecord {
        QString keyValue;
        int32_t keyValueHash = 0;
        std::vector<QVariant> dbfRecord;
    };

    explicit TActDb(TKmd* owner = nullptr) : o(owner) {}

    TKmd* o;
    std::vector<TRecord> recordArrayShapeExport;
    QString ParameterString;
    QString ConnectionString;
    int ConnectionType = 0;
    int32_t DbType = 0;
    int32_t CodePage = 0;
    QString DataSource;  // the ODBC data source name
    QString DatasetName;
    TNumStringList TableList;
    TTable Table;
    std::vector<QByteArray> DbfFields;
    TDbClipboard Clipboard;
    TDbMultipleObjects MultipleObjects;

    bool IsConnectionTypeOdbc() const { return ConnectionType == ctOdbc; }
    // Exact case: a source named "postgresql…" is not taken for one.
    bool IsConnectionOdbcAndDataSourcePostgreSql() const {
        return IsConnectionTypeOdbc() && DataSource.startsWith(QStringLiteral("PostgreSQL"));
    }
    bool IsTableNameWithSchema(const QString& s) const { return s.contains(QLatin1Char('.')); }

    // Called when a document window is activated or closed, by the Shapefile
    // import and by sending the map; nothing is connected.
    void Close(bool /*bDisconnect*/) const {}
    // Deletes the current record; no table is connected in this system.
    void DeleteRecord(bool /*DeleteRecordAnyway*/) const {}

    // The record operations of a connected table: none is connected.
    bool Connect(int /*iConnectionType*/, const QString& /*sDataSource*/) { return false; }
    QString GetDbConnectionString(bool /*isOdbc*/, const QString& /*sFilename*/) const { return {}; }
    bool Disconnect() { return false; }
    void Reset() {}
    bool IsNumericKeyField() const { return false; }
    QString GetKeyValue() const { return {}; }
    QString GetKeyValue(const QString& /*sKey*/) const { return {}; }
    bool FieldExists(const QString& /*FieldName*/) const { return false; }
    bool KeyFieldExists(const QString& /*sKeyFieldName*/) const { return false; }
    bool ConditionFieldsExist(const QString& /*sConditionString*/) const { return false; }
    bool GetTextValue(const QString& /*sField*/, QString& sValue) const { sValue.clear(); return false; }
    void GetAllTextValues(const QString& /*sField*/, const QString& /*sCondition*/, QStringList& /*keyList*/,
                          QStringList& /*valueList*/) const {}
    void GetAllKeyValues(const QString& /*sCondition*/, QStringList& /*keyList*/) const {}
    bool GetAllRecords(bool /*IsUtf8Encoding*/) { return false; }
    bool FindRecordInDataset(const QString& /*sKeyValue*/) { return false; }
    void ResetRecordArray() { recordArrayShapeExport.clear(); }
    bool FindKeyValue(const QString& /*sKeyValue*/) { return false; }
    bool FindKeyValues() { return false; }
    int32_t FindNextFreeKeyValue() { return 0; }
    bool InsertNewRecord(const QString& /*KeyValue*/) { return false; }
    bool Update(const QString& /*sField*/, const QVariant& /*vNewValue*/, QMetaType::Type /*fDataType*/) { return false; }
    bool UpdateValues(const QString& /*sField*/, const QVariant& /*vNewValue*/, QMetaType::Type /*fDataType*/) { return false; }
    bool Evaluate(const QString& /*sKeyValue*/, const QString& /*sCondition*/) { return false; }
    bool BrowseInit(const QString& /*Condition*/, bool /*Distinct*/) { return false; }
    bool FindActFieldValues() { return false; }
    bool SetActField(const QString& /*sField*/) { return false; }
    void LoadDbTablesInCombobox(QStringList& /*items*/, const QString& /*DataSource*/, bool /*IsOdbc*/) {}
    void LoadFieldsInCombobox(QStringList& /*items*/, const QString& /*dataSource*/, const QString& /*table*/,
                              bool /*isOdbc*/, bool /*AddDataType*/, const QString& /*sRemoveKeyField*/) {}
    void LoadFieldsInCb(QStringList& /*items*/, const QString& /*text*/) {}
    bool LoadValuesInListB(QStringList& /*items*/, const QString& /*text*/) { return false; }
    bool LoadFieldsFromTable(const QString& /*sTable*/) { return false; }
    bool LoadValuesInStringList(QStringList& /*list*/, const QString& /*text*/) { return false; }
};

namespace DbActDb {

// The connection of the current map, nullptr while no map is open. A source
// installed here (tests) is asked instead.
const TActDb* CurrentMapConnection();
void SetCurrentMapConnectionSource(const TActDb* (*source)());

}

// Gives the core how the current map's link names tables (foundation/StringX.h)
// and what the object commands ask of it (document/KmdDatabase.h).
void InstallDbActDbHooks();
