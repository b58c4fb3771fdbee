// Layers.cpp — the drawing style of a layer.
#include "print/Layers.h"

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/CalcColors.h"
#include "print/ThematicMap.h"

void TLayers::SetLayerStyle(const QString& layer) {
    try {
        TLayerVisualizationProperties style;
        const QString fill = GetStrField(layer, QLatin1Char('c'));
        const QString stroke = GetStrField(layer, QLatin1Char('d'));
        // StringToCmyk raises on a text that is no colour.
        if (!fill.isEmpty()) {
            Calc::StringToCmyk(fill);
            style.FillColor = ThematicCmyk(fill);
        }
        if (!stroke.isEmpty()) {
            Calc::StringToCmyk(stroke);
            style.StrokeColor = ThematicCmyk(stroke);
        }
        style.StrokeWidth = GetIntField(layer, QLatin1Char('e'), 10);
        style.Opacity = GetIntField(layer, QLatin1Char('o'), 100);
        DrawStyle = style;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.SetLayerStyle: ") + layer, QString::fromUtf8(e.what()));
    }
}

namespace {

constexpr int LayerRecType = 35;
constexpr int ColorLayerKind = 5;

bool IsColorLayerString(const QString& s) { return GetIntField(s, QLatin1Char('a'), 0) == ColorLayerKind; }

}

bool TLayers::IsColorLayer(int i, int32_t number) const {
    const QString& s = LayerList.Strings(i);
    return IsColorLayerString(s) && GetFirstField(s).trimmed() == QString::number(number);
}

void TLayers::SaveLayerList() {
    if (Kmd)
        Kmd->SavePStringList(LayerList, LayerRecType);
}

void TLayers::AddColorInLayerList(int32_t numberAbove, int32_t newNumber, const QString& name, bool /*fromImport*/) {
    try {
        int at = -1;
        for (int i = 0; i < LayerList.Count() && numberAbove >= 0; ++i)
            if (IsColorLayer(i, numberAbove))
                at = i + 1;
        if (at < 0) {
            at = LayerList.Count();
            for (int i = LayerList.Count() - 1; i >= 0; --i)
                if (IsColorLayerString(LayerList.Strings(i)))
                    at = i;
        }
        QString s = QString::number(newNumber);
        SetIntField(s, QLatin1Char('a'), ColorLayerKind);
        SetStrField(s, QLatin1Char('b'), name);
        LayerList.InsertNum(at, s, 0);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.AddColorInLayerList: %1, %2, ").arg(numberAbove).arg(newNumber) + name,
                             QString::fromUtf8(e.what()));
    }
}

void TLayers::RemoveColorFromLayerList(int32_t number) {
    try {
        for (int i = LayerList.Count() - 1; i >= 0; --i)
            if (IsColorLayer(i, number))
                LayerList.Delete(i);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.RemoveColorFromLayerList: %1").arg(number), QString::fromUtf8(e.what()));
    }
}

void TLayers::MoveColorInLayerList(int32_t number, int offset) {
    try {
        std::vector<int> colorLayers;
        int from = -1;
        for (int i = 0; i < LayerList.Count(); ++i)
            if (IsColorLayerString(LayerList.Strings(i))) {
                if (from < 0 && IsColorLayer(i, number))
                    from = int(colorLayers.size());
                colorLayers.push_back(i);
            }
        if (from < 0 || offset == 0)
            return;
        const int to = std::clamp(from + offset, 0, int(colorLayers.size()) - 1);
        if (to == from)
            return;
        const QString moved = LayerList.Strings(colorLayers[size_t(from)]);
        LayerList.Delete(colorLayers[size_t(from)]);
        // Before the colour layer at to when moving up; after it (one place up
        // once the moved one is out) when moving down: the same index.
        LayerList.InsertNum(colorLayers[size_t(to)], moved, 0);
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.MoveColorInLayerList: %1, %2").arg(number).arg(offset),
                             QString::fromUtf8(e.what()));
    }
}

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
        InternalErrorMessage(QStringLiteral("TLayers.UpdateColorNumberInLayerList: %1, ").arg(oldNumber) + newNumber,
                             QString::fromUtf8(e.what()));
    }
}

void TLayers::UpdateColorNameInLayerList(int32_t number, const QString& name) {
    try {
        for (int i = 0; i < LayerList.Count(); ++i)
            if (IsColorLayer(i, number)) {
                QString s = LayerList.Strings(i);
                SetStrField(s, QLatin1Char('b'), name);
                LayerList.SetStrings(i, s);
            }
        SaveLayerList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLayers.UpdateColorNameInLayerList: %1, ").arg(number) + name,
                             QString::fromUtf8(e.what()));
    }
}
