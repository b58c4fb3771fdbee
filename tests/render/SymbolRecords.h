// SymbolRecords.h — point and area symbol records built byte by byte for the
// drawer tests, and a collector of the objects the converting device makes.
#pragma once
#include <cstring>
#include <functional>
#include <vector>

#include "render/GraphSys.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"

namespace RenderTest {

struct TElement {
    int16_t Type;
    int16_t Color;
    int16_t LineWidth;
    int16_t Diameter;
    std::vector<TPoint> Points;
    uint16_t Flags = 0;
};

// A symbol record that frees itself; Extra bytes make its size wrong on purpose.
class TSymbolRecord {
public:
    TSymbolRecord(uint8_t otp, const std::vector<TElement>& elements, int32_t extra = 0) {
        const int32_t fixed = otp == stPointSym ? PointEltStart : AreaEltStart;
        int32_t units = 0;
        for (const TElement& e : elements)
            units += 2 + int32_t(e.Points.size());
        Sym = AllocSym(fixed + 8 * units + extra);
        Sym->Otp = otp;
        Sym->SymNum = 1000;
        uint8_t* at = Sym->Bytes() + fixed;
        for (const TElement& e : elements) {
            TSymElt h{};
            h.stType = e.Type;
            h.stFlags = e.Flags;
            h.stColor = e.Color;
            h.stLineWidth = e.LineWidth;
            h.stDiameter = e.Diameter;
            h.stnPoly = int16_t(e.Points.size());
            std::memcpy(at, &h, sizeof h);
            for (size_t i = 0; i < e.Points.size(); ++i)
                std::memcpy(at + 16 + 8 * i, &e.Points[i], 8);
            at += 8 * (2 + e.Points.size());
        }
        if (otp == stPointSym)
            static_cast<TPointSym*>(Sym)->DataSize = uint16_t(units);
        else
            static_cast<TAreaSym*>(Sym)->DataSize = uint16_t(units);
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
constexpr int32_t Mm = 25600;

inline TPoint Xy(double xMm, double yMm) {
    return TPoint{int32_t(std::lround(xMm * Mm)) & CoordinateMask, int32_t(std::lround(yMm * Mm)) & CoordinateMask};
}

}
