// SymEdit.cpp — the symbol element editor's rules and its time on a document.
#include "symbols/SymEdit.h"

#include <algorithm>
#include <cmath>

#include "document/Kmd.h"
#include "document/ObjectIndexWalk.h"
#include "document/KmdFile.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "symbols/SymbolSys.h"

namespace SymEdit {

int LineStyleCode(int button)
{
    return button == 1 ? 1 : button == 2 ? 4 : 0;
}

int LineStyleButtonOf(int code)
{
    return code == 1 ? 1 : code == 4 ? 2 : 0;
}

int GetObjType(TElementKind kind)
{
    switch (kind) {
    case ekLine: return otLine;
    case ekArea: return otArea;
    default: return otPoint;
    }
}

void ApplyStyle(TZelkObject& o, const TElementStyle& style)
{
    o.Sym = symGraphicObject;
    static constexpr uint8_t types[] = {otLine, otArea, otCircle, otDot};
    o.Otp = types[style.Kind];
    o.Col = style.Color;
    o.LineWidth = int16_t(std::clamp<int32_t>(style.LineWidth, 0, INT16_MAX));
    switch (style.Kind) {
    case ekLine: o.DiamFlags = int16_t(LineStyleCode(style.LineStyleButton)); break;
    case ekCircle:
    case ekDot: o.DiamFlags = int16_t(std::clamp<int32_t>(style.Diameter, 0, INT16_MAX)); break;
    default: o.DiamFlags = 0; break;
    }
}

bool AcceptsStyle(uint8_t otp, TElementKind kind)
{
    const bool round = kind == ekCircle || kind == ekDot;
    if (otp == otPoint || otp == otCircle || otp == otDot)
        return round;
    if (otp == otLine || otp == otArea)
        return !round;
    return false;
}

TElementStyle StyleOfObject(const TZelkObject& o, const TElementStyle& current)
{
    TElementStyle s = current;
    switch (o.Otp) {
    case otLine: s.Kind = ekLine; break;
    case otArea: s.Kind = ekArea; break;
    case otCircle: s.Kind = ekCircle; break;
    case otDot: s.Kind = ekDot; break;
    default: break;
    }
    s.Color = o.Col;
    s.LineWidth = o.LineWidth;
    s.LineStyleButton = LineStyleButtonOf(o.DiamFlags);
    s.Diameter = o.DiamFlags;
    return s;
}

void ApplyTypeDefaults(TElementStyle& style)
{
    if ((style.Kind == ekLine || style.Kind == ekCircle) && style.LineWidth == 0)
        style.LineWidth = 10;
    if ((style.Kind == ekCircle || style.Kind == ekDot) && style.Diameter == 0)
        style.Diameter = 100;
}

void StartSession(TKmd& kmd, const uint8_t* data, int32_t units, THiddenEntries& hidden)
{
    kmd.Symbols->SymEditor = true;
    ObjectIteration::DeselectAllObjects();
    Undo::ClearUndo();
    hidden.clear();
    ObjectIndexWalk::ForEachEntry(kmd, [&](uint32_t b, uint32_t p, TObjectIndex& e) {
        if (e.Len == 0 || e.Status != isNormal)
            return false;
        e.Status = isHidden;
        hidden.push_back(b * 256 + p + 1);
        return true;
    });
    // While SymEditor is set every appended entry is a temporary one.
    if (data && units > 0) {
        TKmd* saved = CurrentKmd;
        CurrentKmd = &kmd;
        SymbolElementsToObjects(data, units);
        CurrentKmd = saved;
    }
}

LRect SessionExtent(TKmd& kmd)
{
    LRect r{};
    kmd.MapExtent(r, false);
    return r;
}

void LeaveSession(TKmd& kmd)
{
    ObjectIteration::DeselectAllObjects();
    Undo::ClearUndo();
    kmd.Symbols->SymEditor = false;
}

void RestoreObjects(TKmd& kmd, const THiddenEntries& hidden)
{
    TKmd* saved = CurrentKmd;
    CurrentKmd = &kmd;
    ObjectIndexWalk::ForEachEntry(kmd, [](uint32_t, uint32_t, TObjectIndex& e) {
        if (e.ViewType != vtTemporary || e.Status == isDeleted)
            return false;
        e.Status = isDeleted;
        return true;
    });
    std::vector<TObjectIndexBlock*> touched;
    for (const uint32_t l : hidden) {
        TObjectIndex* e = kmd.Entry(l);
        if (!e || e->Len == 0 || e->Status != isHidden)
            continue;
        if (e->ViewType == vtNormal)
            SetObjectStatusByCheckingRouteVisibility((l - 1) / 256, (l - 1) % 256);
        else
            e->Status = isNormal;
        TObjectIndexBlock* block = kmd.Block((l - 1) / 256);
        if (block && (touched.empty() || touched.back() != block))
            touched.push_back(block);
    }
    for (TObjectIndexBlock* block : touched)
        kmd.UpdateObjectIndexBlock(*block);
    CurrentKmd = saved;
}

}
