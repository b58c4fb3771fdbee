// MapLegend.cpp — the legend's objects and its settings string.
#include "print/MapLegend.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace MapLegend {

namespace {

// Draws a legend as ordinary map objects, one row per symbol with a sample object and a text
// beside it, and keeps the legend settings as a parameter string. Build is the entry point: it
// clears the selection, suspends undo, runs DrawLegend, then records a single undo step and stores
// the settings. DrawLegend first walks the object index to learn which symbols are used and which
// texts they carry, then goes through the symbol list in order and appends the rows. Each object
// passes through the shared LMain, so it must be appended before the next is started.
int32_t LegendClear(int64_t v) { return int32_t(v) & CoordinateMask; }

// Resets the angle because LMain is reused from object to object. As the selection is toggled, the
// new object has to start unselected; Build deselects everything before drawing.
bool LegendAppendSelected(TKmd& kmd) {
    LMain.Ang = 0;
    if (!kmd.AppendObject(0, 0, isNormal, true, true))
        return false;
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    return true;
}

// The length is found by searching for the terminating zero, so the symbol's description must have
// one. At most 64 UTF-16 units are kept.
QString LegendDescription(const TBaseSym& sm) {
    return QString::fromUtf16(sm.Description, int(std::char_traits<char16_t>::length(sm.Description))).left(64);
}

}

void TMapLegend::LoadFrom(const QString& p) {
    // A freshly made legend supplies the defaults, so for these first fields the member
    // initialisers are the one place to change them. The fields from the point symbols on have
    // their defaults written out here.
    const TMapLegend d;
    OnlyUsedSymbols = GetBoolField(p, QLatin1Char('u'), d.OnlyUsedSymbols);
    ShowAlsoHiddenSymbols = GetBoolField(p, QLatin1Char('v'), d.ShowAlsoHiddenSymbols);
    IconHeight = GetIntField(p, QLatin1Char('h'), d.IconHeight);
    IconWidth = GetIntField(p, QLatin1Char('w'), d.IconWidth);
    LineSpacing100 = GetIntField(p, QLatin1Char('y'), d.LineSpacing100);
    ShowPointSymbols = GetBoolField(p, QLatin1Char('p'), true);
    ShowLineSymbols = GetBoolField(p, QLatin1Char('l'), true);
    ShowAreaSymbols = GetBoolField(p, QLatin1Char('a'), true);
    ShowRectangleSymbols = GetBoolField(p, QLatin1Char('r'), true);
    ShowTextSymbols = GetBoolField(p, QLatin1Char('t'), true);
    ShowLineTextSymbols = GetBoolField(p, QLatin1Char('z'), true);
    DescriptionSymbol = GetIntField(p, QLatin1Char('d'), 0);
    ShowSymbolNumber = GetBoolField(p, QLatin1Char('s'), false);
}

QString TMapLegend::ToParameterString() const {
    QString p;
    SetBoolField(p, QLatin1Char('u'), OnlyUsedSymbols);
    SetBoolField(p, QLatin1Char('v'), ShowAlsoHiddenSymbols);
    SetIntField(p, QLatin1Char('h'), IconHeight);
    SetIntField(p, QLatin1Char('w'), IconWidth);
    SetIntField(p, QLatin1Char('y'), LineSpacing100);
    SetBoolField(p, QLatin1Char('p'), ShowPointSymbols);
    SetBoolField(p, QLatin1Char('l'), ShowLineSymbols);
    SetBoolField(p, QLatin1Char('a'), ShowAreaSymbols);
    SetBoolField(p, QLatin1Char('r'), ShowRectangleSymbols);
    SetBoolField(p, QLatin1Char('t'), ShowTextSymbols);
    SetBoolField(p, QLatin1Char('z'), ShowLineTextSymbols);
    // Without a chosen symbol the field is left out, and LoadFrom reads it back as 0.
    if (DescriptionSymbol > 0)
        SetIntField(p, QLatin1Char('d'), DescriptionSymbol);
    SetBoolField(p, QLatin1Char('s'), ShowSymbolNumber);
    return p;
}

// Returns the number of objects made, normally two per row. After a fault the count covers what
// was already appended, so Build can still put those objects under undo.
int TMapLegend::DrawLegend(TKmd& kmd, TPoint centre) {
    int made = 0;
    try {
        if (!kmd.Symbols)
            return 0;
        const TSymList& list = kmd.Symbols->SymList;
        // One pass over the index: the symbols live objects use, and the last
        // text of each text and line-text symbol.
        SymbolTextList.assign(size_t(list.Count()), TSymbolText{});
        std::unordered_map<int32_t, size_t> textSymbols;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            if (sm->Otp == stTextSym || sm->Otp == stLineTextSym) {
                // The description is the starting text, so a text symbol that no object uses still
                // shows something in its sample. The list runs parallel to SymList, and
                // textSymbols leads from a symbol number to its position in it.
                SymbolTextList[size_t(i)] = {sm->SymNum, LegendDescription(*sm)};
                textSymbols[sm->SymNum] = size_t(i);
            }
        }
        std::unordered_set<int32_t> used;
        TZelkObject o;
        // Neighbouring objects mostly share a symbol: a run of one symbol is looked up once.
        int32_t lastSym = 0;
        bool lastIsText = false;
        bool first = true;
        uint32_t walked = 0;
        // The walk over the index is skipped when nothing would come of it: all symbols are wanted
        // and none of them carries text.
        const bool walk = OnlyUsedSymbols || !textSymbols.empty();
        // Each entry is looked at where it lies in its block, not copied out.
        const TObjectIndexBlock* block = nullptr;
        // Object numbers start at 1 and blocks hold 256 entries, so object 257 is slot 0 of block
        // 1. The block pointer is fetched again only at such a boundary.
        for (uint32_t l = 1; l <= kmd.nIndex && walk; ++l) {
            walked = l;
            if ((l - 1) % 256 == 0)
                block = kmd.Block((l - 1) / 256);
            if (!block) {
                kmd.GetObjectIndex(l, false);   // reported there
                continue;
            }
            const TObjectIndex* e = &block->TableObjectIndex[(l - 1) % 256];
            if (!e->IsLive())
                continue;
            const int32_t sym = e->Sym;
            // The first flag is needed because lastSym starts at 0; without it a first object with
            // symbol 0 would look like the continuation of a run and not be recorded.
            if (first || sym != lastSym) {
                first = false;
                lastSym = sym;
                lastIsText = textSymbols.count(sym) != 0;
                if (OnlyUsedSymbols)
                    used.insert(sym);
            }
            // Only text objects are read in full; for the rest the index entry is enough. The two
            // preview view types supply no text, yet their symbols were already counted as used
            // above.
            if (!lastIsText || e->ViewType == vtCsPreview || e->ViewType == vtCsPreviewUnmodified)
                continue;
            // Later objects overwrite earlier ones, so the sample shows the text of the last
            // object that could be read.
            if (kmd.GetObject(l, o, false))
                SymbolTextList[textSymbols[sym]].Text = o.Text;
        }
        // The last entry walked stays the current one, as reading each made it.
        if (walked != 0 && kmd.Entry(walked))
            kmd.GetObjectIndex(walked, false);
        // The rows' writes go out together, each index block measured once.
        TKmd::TObjectBatch writes(kmd);
        const int64_t cx = centre.x, cy = centre.y;
        // Worked out in 64 bits so that large sizes do not overflow before LegendClear narrows
        // them. Icon sizes are millimetres at 25600 units each: a width of 8 gives w = 204800 and
        // w2 = 102400. Line spacing is in hundredths of a millimetre, so 700 gives 179200 units,
        // or 7 mm.
        const int64_t w = int64_t(IconWidth) * 25600, w2 = w / 2, h2 = int64_t(IconHeight) * 25600 / 2;
        const int64_t s = int64_t(LineSpacing100) * 256;
        // Counts rows actually drawn, not symbols, so a skipped symbol leaves no gap.
        int64_t r = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            if (OnlyUsedSymbols && !used.count(sm->SymNum))
                continue;
            if (!ShowAlsoHiddenSymbols && !sm->IsStatusVisible())
                continue;
            // The given centre is the middle of the first row's icon, not of the whole legend; the
            // following rows go towards lower y from there.
            const int64_t y = cy - r * s;
            const int32_t sym = sm->SymNum;
            switch (sm->Otp) {
            case stPointSym:
                // Inside the switch, continue moves on to the next symbol in the outer loop, so a
                // symbol type that is switched off gets neither sample nor description.
                if (!ShowPointSymbols)
                    continue;
                LMain.Init(sym, otPoint, 0, 0);
                LMain.AddPoint({LegendClear(cx), LegendClear(y)});
                break;
            case stLineSym:
                if (!ShowLineSymbols)
                    continue;
                LMain.Init(sym, otLine, 0, 0);
                LMain.AddPoint({LegendClear(cx - w2), LegendClear(y)});
                LMain.AddPoint({LegendClear(cx + w2), LegendClear(y)});
                break;
            case stAreaSym:
            case stRectSym:
                if (!(sm->Otp == stAreaSym ? ShowAreaSymbols : ShowRectangleSymbols))
                    continue;
                LMain.Init(sym, sm->Otp == stAreaSym ? otArea : otRectangle, 0, 0);
                // A closed outline of five points, the last equal to the first. The corner flag is
                // added after LegendClear, since masking afterwards could remove it.
                LMain.AddPoint({LegendClear(cx - w2), LegendClear(y + h2)});
                LMain.AddPoint({LegendClear(cx + w2), LegendClear(y + h2) | CornerFlag});
                LMain.AddPoint({LegendClear(cx + w2), LegendClear(y - h2) | CornerFlag});
                LMain.AddPoint({LegendClear(cx - w2), LegendClear(y - h2) | CornerFlag});
                LMain.AddPoint({LegendClear(cx - w2), LegendClear(y + h2)});
                break;
            case stTextSym:
                if (!ShowTextSymbols)
                    continue;
                LMain.NewTextObject(sym, {LegendClear(cx), LegendClear(y)}, SymbolTextList[size_t(i)].Text);
                // Only the anchor in point 0 keeps a position, the same treatment the description
                // text gets below.
                for (uint32_t k = 1; k < 5 && k < LMain.Poly.size(); ++k)
                    LMain.Poly[k] = TPoint{0, 0};
                break;
            case stLineTextSym:
                if (!ShowLineTextSymbols)
                    continue;
                LMain.Init(sym, otLineText, 0, 0);
                LMain.AddPoint({LegendClear(cx - w2), LegendClear(y)});
                LMain.AddPoint({LegendClear(cx + w2), LegendClear(y)});
                LMain.Text = SymbolTextList[size_t(i)].Text;
                break;
            default:
                continue;
            }
            if (!LegendAppendSelected(kmd))
                throw std::runtime_error("append");
            ++made;
            const QString description = LegendDescription(*sm);
            // The dots keep the text from being empty when a symbol has no description. With
            // numbers shown, the text is rebuilt from the number and the description: symbol
            // 101000 named Contour becomes "101.000 Contour", and no dots are used.
            QString text = description.isEmpty() ? QStringLiteral("...") : description;
            if (ShowSymbolNumber)
                text = FloatToFixedStr(sym / 1000.0, 3) + QLatin1Char(' ') + description;
            // The text starts a full icon width from the icon's middle, which leaves half a width
            // of space after its right edge. A symbol number of -1 stands for no chosen
            // description symbol.
            LMain.NewTextObject(DescriptionSymbol > 0 ? DescriptionSymbol : -1, {LegendClear(cx + w), LegendClear(y)}, text);
            for (uint32_t k = 1; k < 5 && k < LMain.Poly.size(); ++k)
                LMain.Poly[k] = TPoint{0, 0};
            if (!LegendAppendSelected(kmd))
                throw std::runtime_error("append");
            ++made;
            ++r;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapLegend.DrawLegend"), QString::fromUtf8(e.what()));
    }
    return made;
}

// Deselecting first means that only the legend's objects are selected afterwards, and they are
// left that way for the caller.
int Build(TKmd& kmd, TMapLegend& legend, TPoint centre) {
    ObjectIteration::DeselectAllObjects();
    const bool undo = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    const int made = legend.DrawLegend(kmd, centre);
    Undo::UndoEnabled = undo;
    // With nothing made, no empty undo step is recorded.
    if (made > 0) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    }
    // The settings are stored even when no row was drawn. The separate try keeps a storing fault
    // from losing the count or skipping the flush below.
    try {
        kmd.LegendPar = legend.ToParameterString();
        kmd.SavePStringType(kmd.LegendPar, LegendRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapLegendDlg.SaveData"), QString::fromUtf8(e.what()));
    }
    kmd.FlushWork();
    return made;
}

}
