#pragma once
// What the object commands ask of a document's database link. The link's
// part installs the answers at start-up; until then objects have no records.
#include <cstdint>

class TKmd;

namespace KmdDatabase {

// The linked record of an object about to go is deleted with it.
inline void (*DeleteObjectRecordHook)(TKmd&, uint32_t index) = nullptr;
// The record box shows the selected object's record anew.
inline void (*RefreshRecordBoxHook)(TKmd&) = nullptr;

inline void DeleteObjectRecord(TKmd& kmd, uint32_t index)
{
    if (DeleteObjectRecordHook)
        DeleteObjectRecordHook(kmd, index);
}
inline void RefreshRecordBox(TKmd& kmd)
{
    if (RefreshRecordBoxHook)
        RefreshRecordBoxHook(kmd);
}

}
