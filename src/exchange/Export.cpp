/*
 * Registers the export settings with KmdParts: a TExport is created for a document, and its spot
 * colour flags are sized once the document's strings are loaded. SpotColorsChangedHook repeats
 * that reset later, which drops the colours chosen so far.
 */
#include "exchange/Export.h"

#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "symbols/SpotColors.h"

void TExport::InitSpotColorsArray() {
    SelectedSpotColors.assign(Kmd ? size_t(Kmd->SpotColorList.Count()) : 0, false);
    SelectedSpotColorIndex = -1;
}

// Defined where TExport is a complete type, so that the delete runs its destructor.
void TKmdPartDelete::operator()(TExport* part) const { delete part; }

// What else the core asks of this part, installed with it.
void InstallExportHooks();

void InstallExportPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Export = std::make_unique<TExport>(&kmd); };
    r.StringsLoaded = [](TKmd& kmd) { kmd.Export->InitSpotColorsArray(); };
    KmdParts::Install(KmdParts::pExport, r);
    InstallExportHooks();
}

void InstallExportHooks()
{
    SpotColors::SpotColorsChangedHook = [](TKmd& kmd) {
        if (kmd.Export)
            kmd.Export->InitSpotColorsArray();
    };
}
