// Layers.cpp — the drawing style of a layer.
#include "print/Layers.h"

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
