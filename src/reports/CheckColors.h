// CheckColors.h — the check that every colour a symbol or a graphic object
// really uses is in the map's colour table, run after opening, loading colours
// or symbols from another file, importing and converting the symbol set.
#pragma once
#include <cstdint>
#include <vector>

#include "reports/Reports.h"

class TKmd;

namespace CheckColors {

// Per missing colour, in the order first found: the colour number, then its
// users: symbol numbers (stored form, × 1000), or -2 for one graphic object.
using TColorsNotFound = std::vector<std::vector<int32_t>>;

// The symbols of list indices first..last and, with graphicObjects, every
// graphic object.
TColorsNotFound FindColorsNotFound(TKmd& kmd, int first, int last, bool graphicObjects);
// A root per colour, a child per user: "1 Graphic objects", or the symbol's
// number, description and object count.
Reports::TReportTree ColorsNotFoundTree(TKmd& kmd, const TColorsNotFound& missing);

// The dialog installs itself here; without it nothing is checked.
inline void (*CommandHook)(TKmd* kmd, int first, int last, bool graphicObjects) = nullptr;
inline void Command(TKmd* kmd, int first, int last, bool graphicObjects)
{
    if (CommandHook && kmd)
        CommandHook(kmd, first, last, graphicObjects);
}

}
