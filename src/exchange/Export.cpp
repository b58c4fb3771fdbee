#include "exchange/Export.h"

#include "document/Kmd.h"

void TExport::InitSpotColorsArray() {
    SelectedSpotColors.assign(Kmd ? size_t(Kmd->SpotColorList.Count()) : 0, false);
    SelectedSpotColorIndex = -1;
}
