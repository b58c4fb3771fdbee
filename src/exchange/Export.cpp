#include "exchange/Export.h"

#include "document/Kmd.h"
#include "symbols/SpotColors.h"

void TExport::InitSpotColorsArray() {
    SelectedSpotColors.assign(Kmd ? size_t(Kmd->SpotColorList.Count()) : 0, false);
    SelectedSpotColorIndex = -1;
}

void InstallExportHooks()
{
    SpotColors::SpotColorsChangedHook = [](TKmd& kmd) {
        if (kmd.Export)
            kmd.Export->InitSpotColorsArray();
    };
}
