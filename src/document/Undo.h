// Undo.h — the undo ring's recording calls of the document; they record nothing until the ring is built.
#pragma once
#include <cstdint>

namespace Undo {

// Kinds recorded by the document.
enum : int {
    ukPrepared = 0, ukAppended = 1, ukChanged = 2, ukDeleted = 3, ukSelectionPrepared = 6,
};

// Records one undo step for an object index.
inline void StoreUndo(int /*kind*/, uint32_t /*objectIndex*/, int /*a*/, int /*b*/) {}

// Whether a step can be undone or redone; nothing is recorded yet.
inline bool CanUndo() { return false; }
inline bool CanRedo() { return false; }

}
