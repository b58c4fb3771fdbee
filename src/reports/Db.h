// Db.h — the database link of a document.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TDb {
public:
    explicit TDb(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool IsDatabase = false;
    QString ParameterString;   // type 1034
    QString CreateObjectPs;    // type 1040
    QString OptionsPs;         // type 1060
    // Type 4: datasets are neither loaded nor saved by this version; their
    // strings stay in the file, so the list stays empty.
    TNumStringList DatasetList;
    bool isImportingShapeFile = false;
    // Options of the Database menu, kept in memory only.
    bool DeleteRecordWhenDeletingObject = true;
    bool CreateRecordCuttingObject = true;
    void SaveDataInOptionsParamaterStrings() {}
    void UpdateLMainSpecialFields(const QString& /*databaseString*/) {}
    void LoadDataFromOptionsParameterStrings() {}
    // The database box follows the selection; the link is off in this system.
    void SaveRecordInDatabase(bool /*ask*/) {}
    void LoadSelectedObjectAndWriteRecordInDatabaseBox() {}
    // The database record of an object; no table holds one in this system.
    bool GetObject(uint32_t /*index*/) { return false; }
};
