// DbActDb.cpp — the connection of the current map.
#include "reports/DbActDb.h"

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdDatabase.h"
#include "foundation/StringX.h"
#include "reports/Db.h"

namespace DbActDb {
namespace {
// Null unless a replacement is installed; passing null to the setter restores the normal lookup.
const TActDb* (*Source)() = nullptr;
}

const TActDb* CurrentMapConnection()
{
    if (Source)
        return Source();
    // The tests run left to right, so nothing is dereferenced before it is known to exist. The
    // result can still be null with a map open, when the part has no ActDb.
    return MapIsOpen && CurrentKmd && CurrentKmd->Db ? CurrentKmd->Db->ActDb.get() : nullptr;
}

void SetCurrentMapConnectionSource(const TActDb* (*source)()) { Source = source; }

}

void InstallDbActDbHooks()
{
    KmdDatabase::DeleteObjectRecordHook = [](TKmd& kmd, uint32_t index) {
        if (kmd.Db && kmd.Db->GetObject(index))
            if (const TActDb* db = DbActDb::CurrentMapConnection())
                db->DeleteRecord(false);
    };
    KmdDatabase::RefreshRecordBoxHook = [](TKmd& kmd) {
        if (kmd.Db)
            kmd.Db->LoadSelectedObjectAndWriteRecordInDatabaseBox();
    };
    SqlTableNamingHook = [](const QString& table) {
        const TActDb* link = DbActDb::CurrentMapConnection();
        // No link counts the same as a link that is not ODBC.
        if (!link || !link->IsConnectionTypeOdbc())
            return TSqlTableNaming::Brackets;
        // Asked before the PostgreSQL test, so "public.roads" gives WithSchema even on a
        // PostgreSQL source, while "roads" there gives DoubleQuoted.
        if (link->IsTableNameWithSchema(table))
            return TSqlTableNaming::WithSchema;
        if (link->IsConnectionOdbcAndDataSourcePostgreSql())
            return TSqlTableNaming::DoubleQuoted;
        return TSqlTableNaming::Plain;
    };
}
