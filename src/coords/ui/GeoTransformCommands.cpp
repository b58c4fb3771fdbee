// GeoTransformCommands.cpp — the routines and hooks of the geographic commands.
#include "coords/ui/GeoTransformCommands.h"

#include "coords/ui/ChangeCoordinateSystemDlg.h"
#include "coords/ui/MagneticDeclinationDlg.h"
#include "coords/ui/RotateMapToMagneticNorthDlg.h"
#include "coords/ui/ScalesDlg.h"
#include "document/ui/OptimizeDlg.h"
#include "shell/FeatureMenus.h"
#include "wholemap/ChangeCoordinateSystem.h"
#include "window/ViewCommands.h"

namespace GeoTransformCommands {

namespace {
// Plugs the dialogs for declination, coordinate system and north rotation into hooks and the
// menu's routine table, so that the code behind those entry points can open them by a call.
// Install and Uninstall both go by this one list of names: a name added here is erased without
// further work, but needs its own registration in Install.
const char* const Names[] = {"TChangeCoordinateSystemDlg.Command", "TRotateMapToMagneticNorthDlg.Command"};
}

void Install()
{
    // declination is a reference, so the dialog writes its result straight into the caller's
    // variable.
    Scales::MagneticDeclinationHook = [](double& declination, bool allowApply) {
        return MagneticDeclinationDlg().Command(declination, allowApply);
    };
    auto& r = FeatureMenus::Routines();
    r[QLatin1String(Names[0])] = [](const QVariantList&) { ChangeCoordinateSystemDlg().Command(); };
    r[QLatin1String(Names[1])] = [](const QVariantList&) { RotateMapToMagneticNorthDlg().Command(); };
    ChangeCoordinateSystem::OptimizeHook = [] { OptimizeDlg().Command(true); };
    ChangeCoordinateSystem::ShowEntireMapHook = [] { View::ShowEntireMap(); };
}

void Uninstall()
{
    Scales::MagneticDeclinationHook = nullptr;
    for (const char* n : Names)
        FeatureMenus::Routines().erase(QLatin1String(n));
    ChangeCoordinateSystem::OptimizeHook = nullptr;
    ChangeCoordinateSystem::ShowEntireMapHook = nullptr;
}

}
