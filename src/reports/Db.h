// Db.h — the database link of a document: its datasets and options as the
// map file keeps them, and the connection. The link reads no dataset in this
// system (record type 4 stays in the file untouched, so the list stays
// empty) and its record operations do nothing; the callers' questions get
// the answers they rely on.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>

#include "foundation/StringLists.h"

class TKmd;
class TActDb;

class TDb {
public:
    explicit TDb(TKmd* owner);
    ~TDb();
    TDb(const TDb&) = delete;
    TDb& operator=(const TDb&) = delete;

    TKmd* o;
    bool IsDatabase = false;
    TNumStringList DatasetList;   // type 4, not read by this system
    TNumStringList DataSources;
    QString CreateObjectPs;       // type 1040
    QString ObjectPs;
    QString ParameterString;      // type 1034
    QString OptionsPs;            // type 1060
    // Options of the Database menu, kept in memory only.
    bool DeleteRecordWhenDeletingObject = true;
    bool CreateRecordCuttingObject = true;
    std::unique_ptr<TActDb> ActDb;
    bool isImportingShapeFile = false;

    void LoadDataFromOptionsParameterStrings() {}
    void SaveDataInOptionsParamaterStrings() {}
    // The object's linked record is to be deleted with it; no table holds one.
    bool GetObject(uint32_t /*iObjectIndex*/) { return false; }
    // Empties the link text of a live object and writes the object back.
    void DeleteObjectParameterString(uint32_t iObjectIndex);
    void UpdateLMainSpecialFields(const QString& /*sDatabaseString*/, bool /*bUpdateSymbolField*/ = true,
                                  bool /*bUpdateTextField*/ = true, bool /*bUpdateSizeField*/ = true,
                                  bool /*bUpdateEastingField*/ = true, bool /*bUpdateNorthingField*/ = true,
                                  bool /*bUpdateAngleField*/ = true, bool /*bUpdateDateField*/ = true) {}
    // The database box follows the selection; there is no box content here.
    void SaveRecordInDatabase(bool /*bSaveAll*/) {}
    void LoadSelectedObjectAndWriteRecordInDatabaseBox() {}
    bool LoadOdbcDataSources() { return false; }
    bool LoadDatasetFromParameterStrings(const QString& /*sDataset*/) { return false; }
    void LoadDatasetsInCb(QStringList& /*items*/) {}
    void GetAllDatabaseStrings(TNumStringList& /*sl*/) {}
    void GetAllDatabaseStringsForChoosenDataset(const QString& /*sDataset*/, TNumStringList& /*sl*/) {}
    void GetKeyListForChoosenDatabase(const QString& /*sDatabaseName*/, std::vector<uint32_t>& /*iKeyList*/) {}
    void GetObjectListForChoosenDatabaseAndKey(const QString& /*sDataset*/, const QString& /*sKey*/,
                                               std::vector<uint32_t>& /*iObjectList*/) {}
};

// Makes every document's database part and connects its settings and object fields.
void InstallDbPart();
