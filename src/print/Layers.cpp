// Layers.cpp — the layer list and the drawing style of a layer.
#include "print/Layers.h"

#include <algorithm>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "print/ThematicMap.h"
#include "symbols/ColorTable.h"
#include "symbols/SymbolSys.h"

namespace {

// The record type under which the layer list is read from and written to the document.
// InstallLayersPart registers the list's owner under the same number, so the two must stay equal.
constexpr int LayerRecType = 35;

QString LayWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

int32_t LayerTypeOf(const QString& s) { return GetIntField(s, QLatin1Char('a'), 0); }
// An entry of undefined type also counts as a colour layer, in every count, move and removal below
// that uses this test.
bool IsColorLayerString(const QString& s) {
    const int32_t t = LayerTypeOf(s);
    return t == ltColorLayer || t == ltUndefined;
}
// Colour layer numbers are compared as integers.
bool LayerNumberIs(const QString& s, int32_t number) {
    // toInt gives 0 for text that is no number, so without ok such an entry would match colour 0.
    // " 7 " matches 7; "7a" matches nothing.
    bool ok = false;
    return GetFirstField(s).trimmed().toInt(&ok) == number && ok;
}

}

// The owner is only pointed to, and may be null: loading and saving then do nothing.
TLayers::TLayers(TKmd* owner) : Kmd(owner) { SetDefaultLayerStyles(); }

void TLayers::LoadDataFromParameterStrings() {
    if (Kmd)
        Kmd->LoadPStringList(LayerList, LayerRecType);
}

void TLayers::SaveDataToParameterStrings() { SaveLayerList(); }

void TLayers::SaveLayerList() {
    if (Kmd)
        Kmd->SavePStringList(LayerList, LayerRecType);
}

// The index must be within the list; it is not checked here.
bool TLayers::IsColorLayer(int i, int32_t number) const {
    const QString& s = LayerList.Strings(i);
    return IsColorLayerString(s) && LayerNumberIs(s, number);
}

// Returns the index of the layer, new or already there, or -1 after an error. A layer is
// identified by its first field, compared as text, together with its type; if found, its source
// and position stay as they are. The list is not saved here: callers that want it stored call
// SaveLayerList.
int TLayers::AddLayer(const QString& first, const QString& source, int32_t layerType, int index) {
    try {
        for (int i = LayerList.Count() - 1; i >= 0; --i)
            if (GetFirstField(LayerList.Strings(i)) == first && LayerTypeOf(LayerList.Strings(i)) == layerType)
                return i;
        QString s = first;
        SetIntField(s, QLatin1Char('a'), layerType);
        SetStrField(s, QLatin1Char('b'), source);
        SetBoolField(s, QLatin1Char('v'), true);
        // Only these two types carry a drawing style of their own, copied from the defaults under
        // the field letters SetLayerStyle reads.
        if (layerType == ltThmGeometryLayer || layerType == ltThmBasemapLayer) {
            SetStrField(s, QLatin1Char('c'), ThematicColorText(DefaultDrawStyle.FillColor));
            SetStrField(s, QLatin1Char('d'), ThematicColorText(DefaultDrawStyle.StrokeColor));
            SetIntField(s, QLatin1Char('e'), DefaultDrawStyle.StrokeWidth);
            SetIntField(s, QLatin1Char('o'), DefaultDrawStyle.Opacity);
        }
        // With four entries, index 4 still inserts at the end, while -1 or 5 appends; all three
        // return 4.
        if (index < 0 || index > LayerList.Count()) {
            LayerList.AddNum(s, -1);
            return LayerList.Count() - 1;
        }
        LayerList.InsertNum(index, s, -1);
        return index;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.AddLayer: ") + first + QLatin1Char(' ') + source, LayWhat(e));
        return -1;
    }
}

// Does not save the list, unlike the RemoveAll methods.
void TLayers::RemoveLayer(int i) {
    try {
        LayerList.Delete(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.RemoveLayer: %1").arg(i), LayWhat(e));
    }
}

void TLayers::AddAllColorLayers() {
    try {
        if (!Kmd)
            return;
        // Each colour goes right behind the one before it, wherever that stands. With three
        // entries, colour B already at index 1 and colours A, B, C: A goes in at 3, B is found at
        // 1, and C goes in at 2.
        int p = LayerList.Count() - 1;
        for (int i = 0; i < Kmd->ColorList.Count(); ++i) {
            const QString& c = Kmd->ColorList.Strings(i);
            // The colour's field n becomes the layer's first field, by which colour layers are
            // looked up, and the colour's first field becomes the source.
            p = AddLayer(GetStrField(c, QLatin1Char('n')), GetFirstField(c), ltColorLayer, p + 1);
        }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.AddAllColorLayers"), LayWhat(e));
    }
}

void TLayers::RemoveAllColorLayers() {
    try {
        // Runs backwards so that a deletion does not shift entries still to be visited.
        for (int i = LayerList.Count() - 1; i >= 0; --i)
            if (IsColorLayerString(LayerList.Strings(i)))
                LayerList.Delete(i);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.RemoveAllColorLayers"), LayWhat(e));
    }
}

void TLayers::RemoveAllThematicLayers() {
    try {
        // The types are tested as a range with both ends included, so the numeric order of the
        // type constants matters: a type added between the two would be removed here as well.
        for (int i = LayerList.Count() - 1; i >= 0; --i)
            if (const int32_t t = LayerTypeOf(LayerList.Strings(i)); t >= ltUndefined && t <= ltThmAdditionalFeatureLayer)
                LayerList.Delete(i);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.RemoveAllThematicLayers"), LayWhat(e));
    }
}

int TLayers::ColorLayerCount() const {
    int n = 0;
    for (int i = 0; i < LayerList.Count(); ++i)
        if (IsColorLayerString(LayerList.Strings(i)))
            ++n;
    return n;
}

bool TLayers::LayerExists(int32_t layerType, const QString& themeIdent) const {
    for (int i = 0; i < LayerList.Count(); ++i) {
        const QString& s = LayerList.Strings(i);
        if (LayerTypeOf(s) != layerType)
            continue;
        // The theme identifier counts only for thematic and geometry layers; for other types one
        // layer of that type is enough.
        if ((layerType != ltThmThematicLayer && layerType != ltThmGeometryLayer) || GetFirstField(s) == themeIdent)
            return true;
    }
    return false;
}

// Gives the first match from the top, or -1; AddLayer searches from the end, so with duplicates
// the two can differ.
int TLayers::GetLayerIndex(const QString& layerName, int32_t layerType) const {
    for (int i = 0; i < LayerList.Count(); ++i)
        if (GetFirstField(LayerList.Strings(i)) == layerName && LayerTypeOf(LayerList.Strings(i)) == layerType)
            return i;
    return -1;
}

// Stops as soon as enough objects are found, so the result says "at least enough" rather than a
// total. Index entries are numbered from 1.
int TLayers::CountShownObjects(int enough) const {
    if (!Kmd)
        return 0;
    int n = 0;
    for (uint32_t l = 1; l <= Kmd->nIndex && n < enough; ++l) {
        const TObjectIndex* e = Kmd->Entry(l);
        if (!e || !e->IsLive())
            continue;
        // Graphic objects count without a symbol; any other object needs a positive symbol number
        // that the symbol list knows.
        if (e->Sym == symGraphicObject || (e->Sym > 0 && Kmd->Symbols && Kmd->Symbols->SymList.SymbolNumberExists(e->Sym)))
            ++n;
    }
    return n;
}

bool TLayers::ShowColorLayers() const {
    try {
        return CountShownObjects(1) >= 1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.ShowColorLayers"), LayWhat(e));
        return false;
    }
}

// True for exactly one shown object. The limit of 2 tells one from several without walking the
// whole index: a document with 5000 stops at 2 and gives false.
bool TLayers::StartShowColorLayers() const { return CountShownObjects(2) == 1; }

void TLayers::SetDefaultLayerStyles() {
    DefaultDrawStyle.FillColor = TCmyk{0, 0, 50, 0};
    DefaultDrawStyle.StrokeColor = TCmyk{0, 0, 0, 150};
    DefaultDrawStyle.StrokeWidth = 10;
    DefaultDrawStyle.Opacity = 100;
}

void TLayers::SetLayerStyle(const QString& layer) {
    try {
        // Built aside and assigned last, so an exception on the way leaves DrawStyle unchanged. A
        // missing colour keeps the value of a fresh style object, not that of DefaultDrawStyle.
        TLayerVisualizationProperties style;
        const QString fill = GetStrField(layer, QLatin1Char('c'));
        const QString stroke = GetStrField(layer, QLatin1Char('d'));
        // Colour texts of the drawing styles; one that is no colour is reported.
        if (!fill.isEmpty()) {
            // Called for its check alone; the colour used comes from ThematicCmyk.
            ThematicColorFromText(fill);
            style.FillColor = ThematicCmyk(fill);
        }
        if (!stroke.isEmpty()) {
            ThematicColorFromText(stroke);
            style.StrokeColor = ThematicCmyk(stroke);
        }
        // These fallbacks repeat the width and opacity set in SetDefaultLayerStyles.
        style.StrokeWidth = GetIntField(layer, QLatin1Char('e'), 10);
        style.Opacity = GetIntField(layer, QLatin1Char('o'), 100);
        DrawStyle = style;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.SetLayerStyle: ") + layer, LayWhat(e));
    }
}

// Adds 2 for hidden and 1 for locked: 0 is shown and free, 3 hidden and locked. An object whose
// layer is not found gets 0.
int TLayers::GetStatus(const QString& objectString) const {
    try {
        const int32_t type = TThematicMap::GetThmObjectLayerType(objectString);
        // Thematic and geometry objects name their theme, which is looked up in the list; other
        // objects carry the layer index themselves.
        const int i = type == ltThmThematicLayer || type == ltThmGeometryLayer
                          ? GetLayerIndex(TThematicMap::GetThmObjectThemeIdent(objectString), type)
                          : TThematicMap::GetThmObjectLayerIndex(objectString);
        if (i < 0 || i >= LayerList.Count())
            return 0;
        const QString& s = LayerList.Strings(i);
        const bool shown = GetBoolField(s, QLatin1Char('v'), true), locked = GetBoolField(s, QLatin1Char('p'), false);
        return (shown ? 0 : 2) + (locked ? 1 : 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.GetStatus: ") + objectString, LayWhat(e));
        return 0;
    }
}

// A negative numberAbove puts the new colour before the first colour layer, otherwise it goes
// directly after the layer with that number. If no such layer is listed, nothing is added. A
// number already listed stays in its place, as AddLayer finds it.
void TLayers::AddColorInLayerList(int32_t numberAbove, int32_t newNumber, const QString& name, bool /*fromImport*/) {
    try {
        for (int i = 0; i < LayerList.Count(); ++i) {
            if (!IsColorLayerString(LayerList.Strings(i)))
                continue;
            if (numberAbove < 0) {
                AddLayer(QString::number(newNumber), name, ltColorLayer, i);
                break;
            }
            if (LayerNumberIs(LayerList.Strings(i), numberAbove)) {
                AddLayer(QString::number(newNumber), name, ltColorLayer, i + 1);
                break;
            }
        }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.AddColorInLayerList: %1/%2 ").arg(newNumber).arg(numberAbove) + name,
                             LayWhat(e));
    }
}

void TLayers::RemoveColorFromLayerList(int32_t number) {
    try {
        // Goes through the whole list, so duplicates of the number go too.
        for (int i = LayerList.Count() - 1; i >= 0; --i)
            if (IsColorLayer(i, number))
                LayerList.Delete(i);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.RemoveColorFromLayerList: %1").arg(number), LayWhat(e));
    }
}

// The offset counts colour layers only, negative towards the start of the list; layers of other
// types are stepped over. An offset of 0 moves nothing.
void TLayers::MoveColorInLayerList(int32_t number, int offset) {
    try {
        int from = -1, to = -1;
        if (offset < 0) {
            for (int i = LayerList.Count() - 1; i >= 0 && from < 0; --i)
                if (IsColorLayer(i, number))
                    from = i;
            // In the list 1, T, 2, 3, with T thematic, moving 3 by -2 counts 2, skips T and stops
            // at 1, so the target is index 0 and the result is 3, 1, T, 2.
            for (int i = from - 1, count = 0; from >= 0 && i >= 0; --i)
                if (IsColorLayerString(LayerList.Strings(i)) && ++count == -offset) {
                    to = i;
                    break;
                }
        } else if (offset > 0) {
            for (int i = 0; i < LayerList.Count() && from < 0; ++i)
                if (IsColorLayer(i, number))
                    from = i;
            // The target is an index from before the removal. Moving 1 by +1 in 1, T, 2, 3 finds 2
            // at index 2; once 1 is taken out, index 2 lies just behind it, giving T, 2, 1, 3.
            for (int i = from + 1, count = 0; from >= 0 && i < LayerList.Count(); ++i)
                if (IsColorLayerString(LayerList.Strings(i)) && ++count == offset) {
                    to = i;
                    break;
                }
        }
        // Fewer colour layers in that direction than asked: nothing moves.
        if (from >= 0 && to >= 0) {
            // Text and attached number are copied before the deletion, which takes the entry out
            // of the list.
            const QString moved = LayerList.Strings(from);
            const int32_t n = LayerList.GetNum(from);
            LayerList.Delete(from);
            LayerList.InsertNum(to, moved, n);
        }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.MoveColorInLayerList: %1/%2").arg(number).arg(offset), LayWhat(e));
    }
}

// Only the first field changes, so type, visibility and position survive. The new number is stored
// as text; if it is not an integer, the entry can no longer be found by number.
void TLayers::UpdateColorNumberInLayerList(int32_t oldNumber, const QString& newNumber) {
    try {
        for (int i = 0; i < LayerList.Count(); ++i)
            if (IsColorLayer(i, oldNumber)) {
                QString s = LayerList.Strings(i);
                SetFirstField(s, newNumber.trimmed());
                LayerList.SetStrings(i, s);
            }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.UpdateColorNumberInLayerList: %1 ").arg(oldNumber) + newNumber,
                             LayWhat(e));
    }
}

void TLayers::UpdateColorNameInLayerList(int32_t number, const QString& name) {
    try {
        for (int i = 0; i < LayerList.Count(); ++i)
            if (IsColorLayer(i, number)) {
                QString s = LayerList.Strings(i);
                // Field b holds the colour's name, the same field AddLayer fills from its source.
                SetStrField(s, QLatin1Char('b'), name);
                LayerList.SetStrings(i, s);
            }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.UpdateColorNameInLayerList: %1 ").arg(number) + name, LayWhat(e));
    }
}

// Stands where TLayers is a complete type, which delete needs in order to run its destructor.
void TKmdPartDelete::operator()(TLayers* part) const { delete part; }

// What else the core asks of this part, installed with it.
void InstallLayersHooks();

// Registers how a document gets its layers and who owns the strings of type 35. The owner routine
// follows k.Layers directly, so the part must have been created before it is asked.
void InstallLayersPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Layers = std::make_unique<TLayers>(&kmd); };
    KmdParts::Install(KmdParts::pLayers, r);
    TKmd::RegisterStringListOwner(35, [](TKmd& k) { return &k.Layers->LayerList; });
    InstallLayersHooks();
}

void InstallLayersHooks()
{
    ColorTable::TColorLayerHooks& h = ColorTable::ColorLayerHooks;
    // The one hook that allows for a document without layers; the others go straight to
    // kmd.Layers, which must exist by then.
    h.HasLayers = [](TKmd& kmd) { return kmd.Layers && kmd.Layers->LayerList.IsNotEmpty(); };
    h.Add = [](TKmd& kmd, int32_t numberAbove, int32_t newNumber, const QString& name) {
        kmd.Layers->AddColorInLayerList(numberAbove, newNumber, name, false);
    };
    h.Remove = [](TKmd& kmd, int32_t number) { kmd.Layers->RemoveColorFromLayerList(number); };
    h.Move = [](TKmd& kmd, int32_t number, int offset) { kmd.Layers->MoveColorInLayerList(number, offset); };
    h.Renumber = [](TKmd& kmd, int32_t oldNumber, const QString& newNumber) {
        kmd.Layers->UpdateColorNumberInLayerList(oldNumber, newNumber);
    };
    h.Rename = [](TKmd& kmd, int32_t number, const QString& name) { kmd.Layers->UpdateColorNameInLayerList(number, name); };
}
