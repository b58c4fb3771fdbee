// ToolTestObjects.h — what the tool tests read back from a document.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "support/SymbolRecordBuilder.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

namespace ToolTests {

// The objects of the document that are not deleted.
inline uint32_t LiveObjects(TKmd& kmd)
{
    uint32_t n = 0;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive())
            ++n;
    return n;
}

// The builder's finished record added to the map's symbols, checked as a
// loaded one is (adjust, where given, changes the record before): the number
// the symbol got, 0 when it was refused.
inline int32_t AppendBuiltSymbol(TKmd* kmd, ZelkTest::TSymbolRecordBuilder& b,
                                 const std::function<void(TBaseSym*)>& adjust = {})
{
    std::vector<uint8_t>& bytes = b.Finish();
    PBaseSym sm = AllocSym(int32_t(bytes.size()));
    std::memcpy(sm, bytes.data(), bytes.size());
    if (adjust)
        adjust(sm);
    Symbols::CheckSymbol(sm);
    return Symbols::AppendSymbol(kmd, sm);
}

// The coordinates of o, in order.
inline std::vector<TPoint> Coordinates(const TZelkObject& o)
{
    return std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem);
}

// o has exactly the coordinates of want: with their flags, or (flags false)
// only where they lie.
inline void ExpectCoordinates(const TZelkObject& o, const std::vector<TPoint>& want, bool flags)
{
    ASSERT_EQ(o.nItem, want.size());
    const auto pure = [](TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; };
    for (size_t k = 0; k < want.size(); ++k) {
        if (flags) {
            EXPECT_EQ(o.Poly[k].x, want[k].x) << k;
            EXPECT_EQ(o.Poly[k].y, want[k].y) << k;
        } else {
            EXPECT_EQ(pure(o.Poly[k]), pure(want[k])) << k;
        }
    }
}

}
