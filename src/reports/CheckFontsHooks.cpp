// The font check where the map import and the course-file comparison ask for it.
#include "reports/CheckFonts.h"

#include "course/CsCompareFiles.h"
#include "exchange/ImpZelkMap.h"

void CheckFonts::InstallImportAndCompareHooks()
{
    ImpZelkMap::FeatureHooks.CheckFonts = [](TKmd* kmd, int first, int last) { Command(kmd, first, last); };
    CsCompareFiles::SkipCheckFontsSwitch = &bSkipCheckFonts;
}
