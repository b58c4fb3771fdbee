// ObjectIndexWalk.h — a walk over every entry of a document's object index.
#pragma once
#include <cstdint>
#include <type_traits>

#include "document/Kmd.h"

namespace ObjectIndexWalk {

// Runs f(block, place, entry) on every entry, block by block. When f returns
// whether it changed the entry, only changed blocks have their extent made
// again; an f that returns nothing has every block's extent made again.
template <typename F>
void ForEachEntry(TKmd& kmd, F f)
{
    constexpr bool always = std::is_void_v<std::invoke_result_t<F&, uint32_t, uint32_t, TObjectIndex&>>;
    for (uint32_t b = 0; b < kmd.GetNumberOfObjectIndexLists(); ++b) {
        TObjectIndexBlock* block = kmd.Block(b);
        if (!block)
            continue;
        bool changed = always;
        for (uint32_t p = 0; p < 256 && b * 256 + p < kmd.nIndex; ++p) {
            if constexpr (always)
                f(b, p, block->TableObjectIndex[p]);
            else
                changed = f(b, p, block->TableObjectIndex[p]) || changed;
        }
        if (changed)
            kmd.UpdateObjectIndexBlock(*block);
    }
}

}  // namespace ObjectIndexWalk
