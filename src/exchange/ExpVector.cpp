// ExpVector.cpp — the print and export permission of encrypted background maps.
#include "exchange/ExpVector.h"

#include <algorithm>
#include <vector>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/EkmdCrypt.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace ExpVector {

namespace {

// Only maps that are loaded can be shown; an encrypted one not loaded has
// not had its password and shows nothing.
TKmd* LoadedDocument(const QString& key)
{
    // Names are compared exactly, so the key must come from RasterKey, as it does in Allows.
    for (const TOpenDocument& d : OpenDocumentList())
        if (d.Name == key)
            return d.Kmd;
    return nullptr;
}

bool Allows(TKmd& kmd, std::vector<const TKmd*>& visited)
{
    // Maps that show each other would recurse without end. A map met before is judged by its first
    // visit, so it raises no objection here.
    if (std::find(visited.begin(), visited.end(), &kmd) != visited.end())
        return true;
    visited.push_back(&kmd);
    // Tested before the background maps, so the starting document's own encryption counts too,
    // even when its backgrounds are hidden.
    if (kmd.CryptInfo && kmd.CryptInfo->Info.IsEncoded && !kmd.CryptInfo->Info.AllowPrintExport)
        return false;
    if (!kmd.Bm || kmd.Bm->Hide)
        return true;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& record = list.Strings(i);
        if (!BackgroundMapOptions::IsKmdBackgroundMap(record) && !BackgroundMapOptions::IsEkmdBackgroundMap(record))
            continue;
        // A record without the "s" field counts as not shown and cannot forbid anything.
        if (!GetBoolField(record, QLatin1Char('s'), false))
            continue;
        TKmd* background = LoadedDocument(BackgroundMapOptions::RasterKey(BackgroundMapOptions::BackgroundMapFileName(kmd, record)));
        if (background && !Allows(*background, visited))
            return false;
    }
    return true;
}

}

bool AllowPrintExport(TKmd* document)
{
    if (!document)
        return true;
    try {
        // A fresh list for each call, so an earlier answer is not reused after the maps or their
        // settings change.
        std::vector<const TKmd*> visited;
        return Allows(*document, visited);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExpVector.AllowPrintExport\r\n") + QString::fromLocal8Bit(e.what()));
        // A check that could not be finished refuses the export.
        return false;
    }
}

}
