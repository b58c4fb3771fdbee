// Db.cpp — the database link of a document.
#include "reports/Db.h"

#include <exception>

#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "reports/DbActDb.h"

TDb::TDb(TKmd* owner) : o(owner)
{
    try {
        ActDb = std::make_unique<TActDb>(owner);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TActDb.Create()"), ExceptionText(e));
    }
}

TDb::~TDb() { o = nullptr; }

void TDb::DeleteObjectParameterString(uint32_t iObjectIndex)
{
    try {
        if (!o || !o->GetObjectIndex(iObjectIndex, false))
            return;
        if (!o->GetLMainObject(iObjectIndex))
            return;
        LMain.DatabaseString.clear();
        o->SaveObject(iObjectIndex, false, false);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TDb.DeleteObjectParameterString.ObjectIndex: ") + QString::number(iObjectIndex));
    }
}
