// RotateMapToMagneticNorth.cpp — the proposal and the turn to magnetic north.
#include "wholemap/RotateMapToMagneticNorth.h"

#include <cmath>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "wholemap/RotateMap.h"

namespace RotateMapToMagneticNorth {

namespace {
constexpr int32_t LayoutSymbol = -4, ImageSymbol = -3;
}

bool IsFunctionEnabled()
{
    // The pointers are tested from left to right, so each is known to be set before it is
    // dereferenced.
    return MapIsOpen && CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldAndGridDefined();
}

double Proposal(double gridMagneticAngle, double realWorldAngle)
{
    // The difference is what Rotate must add to reach the rounded angle: 3.14 rounds to 3.1, and
    // with a map angle of 1.5 the turn is 1.6.
    return std::nearbyint(gridMagneticAngle * 10) / 10 - realWorldAngle;
}

bool ViewCentre(TKmd& kmd, double& latitude, double& longitude)
{
    if (!kmd.ScaleCs || !kmd.View || !kmd.ScaleCs->IsRealWorldAndGridDefined())
        return false;
    const TFPoint rw = Zelk2RealWorld(*kmd.ScaleCs, kmd.View->Offset);
    double h = 0;
    // The height is discarded. Infinite or NaN results count as failure, so the outputs are to be
    // used only after true.
    return TheCooTransformation().CalculateCooInverse(rw.x, rw.y, 0, latitude, longitude, h, kmd.ScaleCs->GridZone)
           && std::isfinite(latitude) && std::isfinite(longitude);
}

bool Rotate(TKmd& kmd, double angle, const TOptions& options)
{
    RotateMap::TRotateChoice choice;
    choice.Step = 100;
    choice.RotateNorthSymbols = false;
    choice.Where = QStringLiteral("TRotateMapToMagneticNorthDlg.Command");
    TKmd* doc = &kmd;
    // The options are copied into the rule, while the document is held by pointer, which suffices
    // because RotateWith finishes before this returns. Selected symbols stay only for numbers
    // above 0; other special numbers turn regardless.
    choice.Skip = [options, doc](int32_t sym) {
        if (sym == LayoutSymbol)
            return options.KeepLayoutObjects;
        if (sym == ImageSymbol)
            return options.KeepImageObjects;
        return sym > 0 && options.KeepObjectsOfSelectedSymbols && doc->IsSymbolSelected(sym);
    };
    return RotateMap::RotateWith(kmd, angle, choice);
}

}
