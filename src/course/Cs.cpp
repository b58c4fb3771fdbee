// Cs.cpp — the course-setting model of a document.
#include "course/Cs.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/SymbolSys.h"

void TCs::DeleteObject(uint32_t objectIndex)
{
    if (!Kmd->GetObjectIndex(objectIndex, false))
        return;
    MainObjectIndex.Status = isDeleted;
    Kmd->SaveObjectIndex(objectIndex);
}

bool TCs::IsNotExportedCourseMap() const
{
    if (!Kmd || !Kmd->Symbols)
        return false;
    const TSymList& list = Kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i) && list.GetSym(i)->CsMode != 0)
            return true;
    return false;
}

QString TCs::GetSortStringForObjectList(const QString& s)
{
    struct TKind { char Code; const char* Key; };
    static constexpr TKind kinds[] = {
        {'s', "0000"}, {'c', "1000"}, {'m', "2000"}, {'f', "3000"}, {'d', "4000"}, {'n', "5000"},
        {'p', "5100"}, {'q', "5200"}, {'v', "6000"}, {'u', "7000"}, {'t', "8000"},
    };
    const QChar kind = GetCharField(s, QLatin1Char('Y'));
    QString key = QStringLiteral("9000");
    for (const TKind& k : kinds)
        if (kind == QLatin1Char(k.Code))
            key = QLatin1String(k.Key);
    const QString code = GetStrField(s, QLatin1Char('a')).right(3);
    key.replace(key.size() - code.size(), code.size(), code);
    return key;
}
