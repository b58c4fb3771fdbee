// PrintRenderHooks.cpp — the renderer draws the layout, the thematic layers
// and charts through these, and a memory document gets its print parts.
#include "print/PrintRenderHooks.h"

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"
#include "print/LayoutPasses.h"
#include "print/Print.h"
#include "print/ThematicCharts.h"
#include "print/ThematicLines.h"
#include "print/ThematicMap.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/Grid.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

void InstallPrintRenderHooks()
{
    // Reads the print state at each call, so a colour changed after the installation is used
    // without installing again.
    Grid::PrintGridColorNumberHook = [] { return int32_t(PrintState().PrintScreenGridColor); };

    KmdRenderParts::Hooks.LoadLayoutImage = [](TKmd& kmd, const QString& entry) -> const TRaster* {
        // The loader takes a string it may modify while the hook's entry is const, so it works on
        // a copy. The raster it loaded is picked up from the global CurrentRaster.
        QString loaded = entry;
        return LayoutImageObjects::LoadLayoutImageObject(kmd, loaded, BackgroundMapOptions::lmReload) ? CurrentRaster
                                                                                                    : nullptr;
    };
    KmdRenderParts::Hooks.UnloadLayoutImage = &LayoutImageObjects::UnloadLayoutImageObjects;

    ConvertHooks::BeginLayoutBatchHook = &LayoutObjects::BeginLayoutObjectsBatch;
    ConvertHooks::EndLayoutBatchHook = &LayoutObjects::EndLayoutObjectsBatch;

    // These factories hand out objects made with plain new and keep no pointer to them, so whoever
    // calls them takes over the ownership.
    MemoryDocumentParts.MakeLayout = [] { return new TLayout(nullptr); };
    MemoryDocumentParts.MakeLayers = [] { return new TLayers(nullptr); };
    MemoryDocumentParts.MakeThematicMap = [] { return new TThematicMap(nullptr); };

    Redraw::TFeatureLayers& layers = Redraw::FeatureLayers;
    layers.DrawLayoutObjects = &Redraw::DrawLayoutObjects;
    layers.DrawThematicLayers = &Redraw::DrawThematicLayers;
    layers.DrawThematicLine = &ThematicLines::DrawThematicLine;
    layers.DrawThematicChart = &ThematicCharts::DrawThematicChart;
    // Returns the list even when the layout is hidden, unlike the vector export's hook; the
    // renderer learns about hiding from LayoutHidden.
    layers.LayoutEntries = [](const TRenderDocument& D) -> const TNumStringList* {
        const TLayout* layout = D.Layout();
        return layout ? &layout->ObjectList : nullptr;
    };
    // A document without a layout does not count as hidden; it is told apart by the null list from
    // LayoutEntries.
    layers.LayoutHidden = [](const TRenderDocument& D) {
        const TLayout* layout = D.Layout();
        return layout && layout->Hide;
    };
    layers.LayoutHasVisibleRaster = [](const TRenderDocument& D) {
        const TLayout* layout = D.Layout();
        return layout && layout->HasVisibleRasterObject();
    };
    // No layers part and an empty layer list both give 0, so a loop over the count needs no null
    // test.
    layers.ThematicLayerCount = [](const TRenderDocument& D) {
        const TLayers* l = D.Layers();
        return l ? int32_t(l->LayerList.Count()) : 0;
    };
    // Comes last, when all the callbacks above are in place.
    Redraw::UseFeatureDrawers();
}
