// SymbolEditFlow.cpp — the editor copy of the symbol dialogs.
#include "symbols/SymbolEditFlow.h"

#include <algorithm>
#include <cstring>

#include "document/Kmd.h"
#include "document/Undo.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymbolEditFlow {

int32_t NewSymbolNumber(TSymbols& symbols)
{
    symbols.BuildSymTable();
    int32_t n = 1000;
    while (n < MaxSymbolNumber && symbols.FindSymbol(n))
        ++n;
    return n;
}

void ReleaseCopy(TSymbols& symbols)
{
    FreeSym(symbols.EditorSym);
    symbols.EditorSym = nullptr;
}

TBaseSym* StartNewCopy(TSymbols& symbols, int otp)
{
    const int32_t fixed = FixedSymbolSize(otp);
    if (fixed == 0)
        return nullptr;
    ReleaseCopy(symbols);
    PBaseSym sm = AllocSym(fixed);
    sm->Otp = uint8_t(otp);
    sm->SymNum = NewSymbolNumber(symbols);
    std::memset(sm->IconBits, 255, sizeof sm->IconBits);
    symbols.EditorSym = sm;
    return sm;
}

TBaseSym* StartCopyOfActive(TSymbols& symbols, int otp)
{
    ReleaseCopy(symbols);
    const TBaseSym* act = symbols.ActSym;
    if (!act || act->Size < FixedSymbolSize(otp) || int64_t(act->Size) < DeclaredSymbolSize(act))
        return nullptr;
    PBaseSym sm = CopySym(act);
    sm->Otp = uint8_t(otp);
    symbols.EditorSym = sm;
    return sm;
}

int32_t AnnouncedElementUnits(const TBaseSym* sm)
{
    if (!sm)
        return 0;
    switch (sm->Otp) {
    case stPointSym: return static_cast<const TPointSym*>(sm)->DataSize;
    case stAreaSym: return static_cast<const TAreaSym*>(sm)->DataSize;
    case stLineSym: return static_cast<const TLineSym*>(sm)->TotalElementUnits();
    default: return 0;
    }
}

int RenumberReferences(TSymbolHost* doc, int otp, int32_t fromNumber, int32_t toNumber)
{
    if (!doc || fromNumber == toNumber)
        return 0;
    TSymbols& symbols = doc->HostSymbols();
    int changed = 0;
    for (int i = 0; i < symbols.SymList.Count(); ++i) {
        PBaseSym sm = symbols.SymList.GetSym(i);
        bool hit = false;
        if (otp == stLineSym && sm->Otp == stAreaSym && sm->Size >= FixedSymbolSize(stAreaSym)) {
            auto* area = static_cast<TAreaSym*>(sm);
            if (area->BorderOn && area->BorderSym == fromNumber) {
                area->BorderSym = toNumber;
                hit = true;
            }
        } else if (otp == stPointSym && sm->Otp == stTextSym && sm->Size >= FixedSymbolSize(stTextSym)) {
            auto* text = static_cast<TTextSym*>(sm);
            if (text->PointSymOn && text->PointSymNumber == fromNumber) {
                text->PointSymNumber = toNumber;
                hit = true;
            }
        }
        if (!hit)
            continue;
        ++changed;
        Symbols::SaveSymbol(doc, i, true);
    }
    return changed;
}

bool SaveCopy(TSymbolHost* doc, int32_t originalNumber)
{
    if (!doc)
        return false;
    TSymbols& symbols = doc->HostSymbols();
    const TBaseSym* copy = symbols.EditorSym;
    if (!copy)
        return false;
    // One undo step takes the whole change back: the record, the references
    // that followed its number and the symbols that took its extent.
    const bool undoable = static_cast<TSymbolHost*>(CurrentKmd) == doc;
    if (undoable) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SymbolSet, 0, 0, 0);
    }
    RenumberReferences(doc, copy->Otp, originalNumber, copy->SymNum);
    const bool saved = Symbols::SaveEditSymbol();
    if (undoable && Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    // Also after the element editor, when the command that opened the dialog has ended.
    SymBox::RefreshSymbolBox();
    return saved;
}

namespace {

// Bytes of whole elements at the front, as many as a 16-bit count of units holds.
size_t WholeElements(const std::vector<uint8_t>& elements, size_t maxUnits)
{
    size_t keep = 0;
    while (keep + sizeof(TSymElt) <= elements.size()) {
        TSymElt head;
        std::memcpy(&head, elements.data() + keep, sizeof head);
        const size_t next = keep + 8 * size_t(std::max(0, head.Units()));
        if (next > elements.size() || next / 8 > maxUnits)
            break;
        keep = next;
    }
    return keep;
}

uint16_t& LineGroupSize(TLineSym& ls, int group)
{
    switch (group) {
    case lgSecondary: return ls.SecDSize;
    case lgCorner: return ls.CornerDSize;
    case lgStart: return ls.StartDSize;
    case lgEnd: return ls.EndDSize;
    default: return ls.PrimDSize;
    }
}

}

bool ReplaceElements(TSymbols& symbols, const std::vector<uint8_t>& elements)
{
    PBaseSym sm = symbols.EditorSym;
    if (!sm || (sm->Otp != stPointSym && sm->Otp != stAreaSym))
        return false;
    const size_t keep = WholeElements(elements, 65535);
    const int32_t fixed = FixedSymbolSize(sm->Otp);
    const int32_t size = fixed + int32_t(keep);
    if (sm->Size < size) {
        PBaseSym grown = AllocSym(size);
        std::memcpy(grown, sm, size_t(fixed));
        FreeSym(sm);
        symbols.EditorSym = sm = grown;
    }
    if (keep > 0)
        std::memcpy(sm->Bytes() + fixed, elements.data(), keep);
    const auto units = uint16_t(keep / 8);
    if (sm->Otp == stPointSym)
        static_cast<TPointSym*>(sm)->DataSize = units;
    else
        static_cast<TAreaSym*>(sm)->DataSize = units;
    sm->Size = size;
    return true;
}

bool ReplaceLineGroup(TSymbols& symbols, int group, const std::vector<uint8_t>& elements)
{
    auto* old = static_cast<TLineSym*>(symbols.EditorSym);
    if (!old || old->Otp != stLineSym || group < lgPrimary || group >= lgCount || old->Size < LineEltStart
        || int64_t(old->Size) < DeclaredSymbolSize(old))
        return false;
    const size_t keep = WholeElements(elements, 65535);
    int32_t units = int32_t(keep / 8);
    for (int g = 0; g < lgCount; ++g)
        if (g != group)
            units += old->GroupSize(g);
    auto* ls = static_cast<TLineSym*>(AllocSym(LineEltStart + 8 * units));
    std::memcpy(ls, old, size_t(LineEltStart));
    ls->Size = LineEltStart + 8 * units;
    LineGroupSize(*ls, group) = uint16_t(keep / 8);
    uint8_t* to = ls->Bytes() + LineEltStart;
    for (int g = 0; g < lgCount; ++g) {
        if (g == group) {
            if (keep > 0)
                std::memcpy(to, elements.data(), keep);
            to += keep;
            continue;
        }
        const size_t n = 8 * size_t(old->GroupSize(g));
        if (n > 0)
            std::memcpy(to, old->Bytes() + LineEltStart + 8 * old->GroupOffset(g), n);
        to += n;
    }
    FreeSym(old);
    symbols.EditorSym = ls;
    return true;
}

}
