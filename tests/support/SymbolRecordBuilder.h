// SymbolRecordBuilder.h — symbol records for the tests, built byte by byte as
// the symbol set stores them: the fixed part of a type, the element blocks
// behind it and the sizes that say how long they are.
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "symbols/Config.h"

namespace ZelkTest {

// Map units per 0.01 mm.
constexpr int32_t UnitsPerHundredth = 256;

// Element coordinates given in 0.01 mm.
inline std::vector<TPoint> Hundredths(std::initializer_list<std::pair<int32_t, int32_t>> points) {
    std::vector<TPoint> out;
    for (auto [x, y] : points)
        out.push_back(TPoint{x * UnitsPerHundredth, y * UnitsPerHundredth});
    return out;
}

// One element: type, colour, widths in 0.01 mm, coordinates in map units
// (flag bits allowed) and the line style; a count other than the points
// makes a damaged element.
struct TSymbolElement {
    int16_t Type;
    int16_t Color;
    int16_t LineWidth = 0;
    int16_t Diameter = 0;
    std::vector<TPoint> Points;
    uint16_t Flags = 0;
    int32_t nPolyOverride = INT32_MIN;
};

// Appends one element record; its length in 8-byte units.
inline int32_t AppendSymbolElement(std::vector<uint8_t>& area, const TSymbolElement& e) {
    TSymElt head{};
    head.stType = e.Type;
    head.stFlags = e.Flags;
    head.stColor = e.Color;
    head.stLineWidth = e.LineWidth;
    head.stDiameter = e.Diameter;
    head.stnPoly = int16_t(e.nPolyOverride != INT32_MIN ? e.nPolyOverride : int32_t(e.Points.size()));
    const size_t at = area.size();
    area.resize(at + sizeof head + 8 * e.Points.size());
    std::memcpy(&area[at], &head, sizeof head);
    for (size_t i = 0; i < e.Points.size(); ++i)
        std::memcpy(&area[at + sizeof head + 8 * i], &e.Points[i], 8);
    return 2 + int32_t(e.Points.size());
}

// A record of one type: the fixed part zeroed but for type and number, then
// element blocks (one for point and area symbols, the five groups of a line
// symbol) laid out behind it by Finish, which sets their sizes and Size.
class TSymbolRecordBuilder {
public:
    TSymbolRecordBuilder(uint8_t otp, int32_t symNum) : Bytes(size_t(FixedSymbolSize(otp))) {
        TBaseSym& s = As<TBaseSym>();
        s.Otp = otp;
        s.SymNum = symNum;
        s.Size = int32_t(Bytes.size());
    }

    template <class T> T& As() { return *reinterpret_cast<T*>(Bytes.data()); }

    // Group: a line symbol's lgPrimary .. lgEnd; 0 for the others.
    TSymbolRecordBuilder& Add(int group, const TSymbolElement& e) {
        AppendSymbolElement(Blocks[group], e);
        return *this;
    }
    TSymbolRecordBuilder& Add(const TSymbolElement& e) { return Add(0, e); }

    std::vector<uint8_t>& Finish() {
        const uint8_t otp = As<TBaseSym>().Otp;
        Bytes.resize(size_t(FixedSymbolSize(otp)));
        auto units = [this](int g) { return uint16_t(Blocks[g].size() / 8); };
        if (otp == stLineSym) {
            TLineSym& l = As<TLineSym>();
            l.PrimDSize = units(lgPrimary);
            l.SecDSize = units(lgSecondary);
            l.CornerDSize = units(lgCorner);
            l.StartDSize = units(lgStart);
            l.EndDSize = units(lgEnd);
        } else if (otp == stPointSym) {
            As<TPointSym>().DataSize = units(0);
        } else if (otp == stAreaSym) {
            As<TAreaSym>().DataSize = units(0);
        }
        for (const std::vector<uint8_t>& b : Blocks)
            Bytes.insert(Bytes.end(), b.begin(), b.end());
        As<TBaseSym>().Size = int32_t(Bytes.size());
        return Bytes;
    }

    std::vector<uint8_t> Bytes;
    std::vector<uint8_t> Blocks[lgCount];
};

}
