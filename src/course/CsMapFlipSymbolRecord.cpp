// CsMapFlipSymbolRecord.cpp — adding the map-flip symbol.
#include "course/CsMapFlipSymbolRecord.h"

#include <cstring>
#include <exception>

#include "course/CsMapFlipSymbol.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace CsMapFlipSymbolRecord {

// The pictogram's record, written by scripts/make-mapflip-symbol.py.
QString MapFlipSymbolBase64 = QString::fromLatin1(
#include "course/CsMapFlipSymbolRecord.inc"
);

namespace {

constexpr int32_t MapFlipNumber = 15006;
constexpr int32_t MandatoryPassageNumber = 15004;
constexpr int32_t FirstDescriptionSymbol = 101;
constexpr int MapFlipColor = 56;
constexpr int ColorBefore = 54;

bool Uses(const TBaseSym* sm, int colour)
{
    for (int i = 0; i < sm->nColors && i < 14; ++i)
        if (sm->Colors[i] == colour)
            return true;
    return false;
}

}

bool AddSymbol()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || !kmd->Colors || kmd->SymbolExists(MapFlipNumber))
        return false;
    PBaseSym sm = nullptr;
    try {
        const QByteArray bytes = QByteArray::fromBase64(MapFlipSymbolBase64.toLatin1());
        if (bytes.size() < FixedSymbolSize(stPointSym))
            return false;
        sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.constData(), size_t(bytes.size()));
        // Only a complete point-symbol record of the size it declares is taken.
        if (sm->Size != bytes.size() || sm->Otp != stPointSym || !Symbols::CheckSymbol(sm)) {
            FreeSym(sm);
            return false;
        }
        sm->SymNum = MapFlipNumber;
        const TBaseSym* first = kmd->Symbols->FindSymbol(FirstDescriptionSymbol);
        if (first) {
            const int c = first->nColors > 0 ? first->Colors[0] : MapFlipColor;
            if (!Uses(sm, c))
                Symbols::ChangeColorInSymbol(sm, MapFlipColor, c);
        } else if (kmd->Colors->GetColorIndex(MapFlipColor) < 0) {
            // At the front when there is no colour 54; InsertColor stores the table.
            kmd->Colors->InsertColor(kmd->Colors->GetColorIndex(ColorBefore) + 1, MapFlipColorString);
        }
        Symbols::CheckSymbol(sm);
        const TSymList& list = kmd->Symbols->SymList;
        int after = list.GetSymbolIndexBySymbolNumber(MandatoryPassageNumber);
        if (after < 0)
            after = list.Count() - 1;
        PBaseSym added = sm;
        sm = nullptr;   // the list keeps it now, stored or not
        if (Symbols::InsertSymbol(added, after) == 0)
            return false;
        kmd->BuildSymTable();
        if (!Symbols::SaveSymList(kmd, false))
            return false;
        // The box lays its cells out from the list: without this the new
        // symbol shows only once the box is scrolled.
        SymBox::RefreshSymbolBox();
        return true;
    } catch (const std::exception& e) {
        if (sm)
            FreeSym(sm);
        InternalErrorMessage(QStringLiteral("CsMapFlipSymbol.AddSymbol"), QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

void Install() { CsMapFlipSymbol::AddSymbolHook = AddSymbol; }
void Uninstall() { CsMapFlipSymbol::AddSymbolHook = nullptr; }

}
