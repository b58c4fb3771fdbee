// SymbolRecords.h — point and area symbol records (through the shared record
// builder) for the drawer tests, and a collector of the objects the converting
// device makes.
#pragma once
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "render/GraphSys.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"

namespace RenderTest {

using TElement = ZelkTest::TSymbolElement;

// A symbol record that frees itself; Extra bytes make its size wrong on purpose.
class TSymbolRecord {
public:
    TSymbolRecord(uint8_t otp, const std::vector<TElement>& elements, int32_t extra = 0) {
        ZelkTest::TSymbolRecordBuilder b(otp, 1000);
        for (const TElement& e : elements)
            b.Add(e);
        const std::vector<uint8_t>& bytes = b.Finish();
        Sym = AllocSym(int32_t(bytes.size()) + extra);
        const int32_t size = Sym->Size;
        std::memcpy(Sym, bytes.data(), std::min(bytes.size(), size_t(size)));
        Sym->Size = size;
    }
    ~TSymbolRecord() { FreeSym(Sym); }
    TSymbolRecord(const TSymbolRecord&) = delete;
    TSymbolRecord& operator=(const TSymbolRecord&) = delete;

    TAreaSym& Area() { return *static_cast<TAreaSym*>(Sym); }
    TPointSym& Point() { return *static_cast<TPointSym*>(Sym); }
    // The renderer's view of the record.
    TRenderSymbol Render(std::vector<int16_t> colours) const {
        TRenderSymbol s;
        s.SymNum = Sym->SymNum;
        s.Otp = Sym->Otp;
        s.nColors = int16_t(colours.size());
        s.Colors = std::move(colours);
        s.Record = Sym;
        return s;
    }

    PBaseSym Sym = nullptr;
};

// Collects the objects devices 8, 11 and 12 make.
struct TMadeObjects {
    std::vector<TZelkObject> Objects;
    TMadeObjects() {
        GraphSys::AppendObjectHook = [this](TZelkObject& o) {
            TZelkObject copy;
            copy.Header() = o.Header();
            copy.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
            Objects.push_back(copy);
            return true;
        };
    }
    ~TMadeObjects() { GraphSys::AppendObjectHook = nullptr; }
};

// Map units of one millimetre.
using ZelkTest::Mm;

inline TPoint Xy(double xMm, double yMm) {
    return TPoint{int32_t(std::lround(xMm * Mm)) & CoordinateMask, int32_t(std::lround(yMm * Mm)) & CoordinateMask};
}

}
