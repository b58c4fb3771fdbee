// Db.cpp — the database link of a document.
#include "reports/Db.h"

#include <exception>

#include "document/Index.h"
#include "document/Kmd.h"
#include "reports/DbCompatibility.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "reports/DbActDb.h"

// Ties a document to its database link. InstallDbPart hands the document core a set of callbacks
// that create the part, set its state as a document is loaded, shown or copied from a template,
// and find its stored strings. Those callbacks reach the part through kmd.Db, so Create has to run
// before the others.
TDb::TDb(TKmd* owner) : o(owner)
{
    try {
        ActDb = std::make_unique<TActDb>(owner);
    } catch (const std::exception& e) {
        // The part survives a failed creation with ActDb left null, so users of ActDb must test
        // it.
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
        // The order matters: the object is fetched, its link text emptied in LMain, and only then
        // is it saved.
        LMain.DatabaseString.clear();
        o->SaveObject(iObjectIndex, false, false);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TDb.DeleteObjectParameterString.ObjectIndex: ") + QString::number(iObjectIndex));
    }
}

void TKmdPartDelete::operator()(TDb* part) const { delete part; }

void InstallDbPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Db = std::make_unique<TDb>(&kmd); };
    // An empty dataset list leaves IsDatabase false.
    r.StringsLoaded = [](TKmd& kmd) { kmd.Db->IsDatabase = kmd.Db->DatasetList.IsNotEmpty(); };
    r.Init = [](TKmd& kmd, bool) { kmd.Db->LoadDataFromOptionsParameterStrings(); };
    r.Shown = [](TKmd&) { DbCompatibility::OnMapOpened(); };
    r.CopyFromTemplate = [](TKmd& kmd, const TKmd& tpl) {
        constexpr int32_t databaseOptionsRecType = 1060;
        kmd.Db->DeleteRecordWhenDeletingObject = tpl.Db->DeleteRecordWhenDeletingObject;
        kmd.Db->CreateRecordCuttingObject = tpl.Db->CreateRecordCuttingObject;
        kmd.Db->OptionsPs = tpl.Db->OptionsPs;
        // Empty options are not written. A failed write throws, after the three fields have
        // already been copied.
        if (!kmd.Db->OptionsPs.isEmpty() && !kmd.SavePStringType(kmd.Db->OptionsPs, databaseOptionsRecType))
            throw std::runtime_error("database options not saved");
    };
    KmdParts::Install(KmdParts::pDb, r);
    KmdParts::UpdateDatabaseFieldsHook = [](TKmd& kmd, const QString& databaseString, bool appended) {
        // Skipped only for objects appended during a shape file import; a change to an existing
        // object still passes through.
        if (!appended || !kmd.Db->isImportingShapeFile)
            kmd.Db->UpdateLMainSpecialFields(databaseString);
    };
    // Each accessor returns the address of a member inside the part, valid only while that part
    // lives.
    TKmd::RegisterSingleStringOwner(1034, [](TKmd& k) { return &k.Db->ParameterString; });
    TKmd::RegisterSingleStringOwner(1040, [](TKmd& k) { return &k.Db->CreateObjectPs; });
    TKmd::RegisterSingleStringOwner(1060, [](TKmd& k) { return &k.Db->OptionsPs; });
}
