// DbActDb.cpp — the connection of the current map.
#include "reports/DbActDb.h"

#include "document/Files.h"
#include "document/Kmd.h"
#include "reports/Db.h"

namespace DbActDb {
namespace {
const TActDb* (*Source)() = nullptr;
}

const TActDb* CurrentMapConnection()
{
    if (Source)
        return Source();
    return MapIsOpen && CurrentKmd && CurrentKmd->Db ? CurrentKmd->Db->ActDb.get() : nullptr;
}

void SetCurrentMapConnectionSource(const TActDb* (*source)()) { Source = source; }

}
