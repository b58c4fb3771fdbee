/*
 * Answers, through hook functions, what the vector exports, the part-of-map export and the map
 * import ask about a document's layout, print rectangle and colour layers.
 */
#include "print/PrintExportHooks.h"

#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ImpZelkMap.h"
#include "exchange/VectorExport.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/Print.h"
#include "render/RenderDocument.h"

void InstallPrintExportHooks()
{
    // A hidden layout is answered like a missing one, with null. Otherwise the pointer refers to
    // the layout's own list, so it holds only while that layout exists.
    VectorExport::LayoutHooks.ShownEntries = [](const TRenderDocument& D) -> const TNumStringList* {
        const TLayout* layout = D.Layout();
        return layout && !layout->Hide ? &layout->ObjectList : nullptr;
    };
    VectorExport::LayoutHooks.ImageExtent = [](const QString& entry, LRect& extent) {
        return LayoutObjects::LayoutImageObjectExtentFromString(entry, extent);
    };
    ExpGlobal::PrintRectangleHook = [](const TKmd& kmd) { return kmd.Print ? kmd.Print->GetPrintRectangle() : LRect{}; };
    ImpZelkMap::FeatureHooks.HasColorLayers = [](TKmd& dest) { return dest.Layers && dest.Layers->ColorLayerCount() > 0; };
}
