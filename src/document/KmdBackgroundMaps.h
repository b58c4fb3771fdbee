#pragma once
// What the core asks of a document's background maps. The background part
// installs the answers at start-up; until then a document has none.
#include <QString>

class TKmd;
class TNumStringList;

namespace KmdBackgroundMaps {

// The document's list of background maps, nullptr when it has none.
inline TNumStringList* (*ListHook)(const TKmd&) = nullptr;
// The record names another map document (not a raster or vector file).
inline bool (*IsMapDocumentHook)(const QString& record) = nullptr;
// The file a record names, found against the owner's folder.
inline QString (*FileNameHook)(const TKmd& owner, const QString& record) = nullptr;

inline TNumStringList* List(const TKmd& kmd) { return ListHook ? ListHook(kmd) : nullptr; }
inline bool IsMapDocument(const QString& record) { return IsMapDocumentHook && IsMapDocumentHook(record); }
inline QString FileName(const TKmd& owner, const QString& record)
{
    return FileNameHook ? FileNameHook(owner, record) : QString();
}

}
