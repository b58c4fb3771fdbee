#include "document/Convert11Symbols.h"

#include <cstring>

#include "foundation/AnsiCodePage.h"
#include "symbols/Symbols.h"

namespace Convert11Symbols {

namespace {

constexpr int32_t TextPointSymOn = 992;      // framing point symbol: flag, then its number

// Smallest accepted records: versions 9/10, version 11, version 12.
struct TMinimum { uint8_t Otp; int32_t V9, V11, V12; };
constexpr TMinimum Minimums[] = {
    {stPointSym, 576, 800, 800},       {stLineSym, 648, 872, 872},     {stAreaSym, 604, 828, 832},
    {stTextSym, TextSize9, 1036, 1036}, {stMultiTextSym, TextSize9, 1036, 1036},
    {stLineTextSym, LineTextSize9, 888, 888}, {stRectSym, RectSize9, 864, 864},
};

// Bytes a reader adds to a record of this version and type.
int32_t Growth(int version, uint8_t otp)
{
    if (version <= 10)
        return HeadShift9 + (otp == stAreaSym ? AreaShift11 : 0);
    if (version == 11)
        return otp == stAreaSym ? AreaShift11 : 0;
    return 0;
}

// The head of a version-11 or -12 record: the current head with its derived
// and unused bytes cleared and the description taken up to its first zero.
void CopyHead11(const uint8_t* old, TBaseSym* sm)
{
    std::memcpy(sm, old, 24);
    sm->Selected = 0;
    sm->FilePos = 0;
    std::memcpy(sm->Colors, old + offsetof(TBaseSym, Colors), sizeof sm->Colors);
    sm->nColors = 0;
    char16_t description[64];
    std::memcpy(description, old + offsetof(TBaseSym, Description), sizeof description);
    int n = 0;
    while (n < 64 && description[n] != 0)
        ++n;
    sm->SetDescription(QString(reinterpret_cast<const QChar*>(description), n));
    std::memcpy(sm->IconBits, old + offsetof(TBaseSym, IconBits), sizeof sm->IconBits);
    std::memcpy(sm->SymbolTreeGroup, old + offsetof(TBaseSym, SymbolTreeGroup), sizeof sm->SymbolTreeGroup);
}

void CopyHead9(const TBaseSym9& old, TBaseSym* sm)
{
    sm->SymNum = old.SymNum;
    std::memcpy(&sm->Otp, &old.Otp, 8);   // Otp to CsCdFlags
    sm->Selected = 0;
    sm->Extent = old.Extent;
    sm->FilePos = 0;
    sm->nColors = old.nColors;
    std::memcpy(sm->Colors, old.Colors, sizeof sm->Colors);
    sm->SetDescription(ShortStringToText(old.Description, int(sizeof old.Description)));
    std::memcpy(sm->IconBits, old.IconBits, sizeof sm->IconBits);
    sm->SymbolTreeGroup[0] = old.SymbolTreeGroup1;
    sm->SymbolTreeGroup[1] = old.SymbolTreeGroup2;
}

}

int32_t MinimumRecordSize(int version, uint8_t otp)
{
    for (const TMinimum& m : Minimums)
        if (m.Otp == otp)
            return version <= 10 ? m.V9 : version == 11 ? m.V11 : m.V12;
    return 0;
}

int32_t RecordSize(const QByteArray& bytes)
{
    int32_t size = 0;
    if (bytes.size() >= 4)
        std::memcpy(&size, bytes.constData(), 4);
    return size;
}

PBaseSym ReadSymbol(int version, const QByteArray& record)
{
    const int32_t head = HeadSize(version);
    const int32_t size = RecordSize(record);
    if (size <= head || record.size() < size)
        return nullptr;
    const auto* old = reinterpret_cast<const uint8_t*>(record.constData());
    const uint8_t otp = old[offsetof(TBaseSym, Otp)];
    const int32_t minimum = MinimumRecordSize(version, otp);
    if (minimum == 0 || size < minimum)
        return nullptr;
    const int64_t newSize = int64_t(size) + Growth(version, otp);
    if (newSize > INT32_MAX)
        return nullptr;
    PBaseSym sm = AllocSym(int32_t(newSize));
    sm->Size = int32_t(newSize);
    if (version <= 10) {
        TBaseSym9 h;
        std::memcpy(&h, old, sizeof h);
        CopyHead9(h, sm);
    } else {
        CopyHead11(old, sm);
    }
    sm->Size = int32_t(newSize);
    uint8_t* b = sm->Bytes();
    std::memcpy(b + sizeof(TBaseSym), old + head, size_t(size - head));

    switch (otp) {
    case stLineSym: {
        if (version > 11)
            break;
        auto* ls = static_cast<TLineSym*>(sm);
        if (version <= 10)
            ls->UseSymbolFlags = uint8_t((ls->SecDSize > 0 ? 8 : 0) | (ls->CornerDSize > 0 ? 4 : 0)
                                         | (ls->StartDSize > 0 ? 2 : 0) | (ls->EndDSize > 0 ? 1 : 0));
        ls->DecSymbolDistance = 1;
        ls->DecSymbolWidth = 0;
        break;
    }
    case stAreaSym: {
        if (version > 11)
            break;
        auto* as = static_cast<TAreaSym*>(sm);
        as->StructDraw = 0;
        // StructRes, DataSize and the elements move up over the three fields
        // the older record lacks.
        const size_t moved = size_t(size - head - 28);
        std::memmove(b + AreaEltStart11, b + 824, moved);
        as->StructIrregularVarX = 0;
        as->StructIrregularVarY = 0;
        as->StructIrregularMinDist = 0;
        break;
    }
    case stTextSym:
    case stMultiTextSym:
        if (version == 9)
            std::memset(b + TextPointSymOn, 0, 5);
        break;
    default:
        break;
    }
    Symbols::CheckSymbol(sm);
    return sm;
}

}
