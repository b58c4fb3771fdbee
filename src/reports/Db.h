// Db.h — the database link of a document.
#pragma once
#include <QString>

class TKmd;

class TDb {
public:
    explicit TDb(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool IsDatabase = false;
    bool isImportingShapeFile = false;
    void UpdateLMainSpecialFields(const QString& /*databaseString*/) {}
    void LoadDataFromOptionsParameterStrings() {}
    // The database box follows the selection; the link is off in this system.
    void SaveRecordInDatabase(bool /*ask*/) {}
    void LoadSelectedObjectAndWriteRecordInDatabaseBox() {}
};
