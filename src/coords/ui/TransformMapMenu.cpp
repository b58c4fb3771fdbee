// TransformMapMenu.cpp — the whole-map commands in the Map menu's table.
#include "coords/ui/TransformMapMenu.h"

#include <QBoxLayout>
#include <QPushButton>

#include "shell/FeatureMenus.h"
#include "shell/Toolbar.h"
#include "coords/ui/ChangeScaleDlg.h"
#include "coords/ui/MapCenterMapToDrawingAreaDlg.h"
#include "coords/ui/MoveMapDlg.h"
#include "coords/ui/RotateMapDlg.h"
#include "coords/ui/StretchMapDlg.h"
#include "forms/FormButtons.h"
#include "forms/ZelkVcl.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace TransformMapMenu {

namespace {

// Connects the whole-map commands to their dialogs and holds what those dialogs share. Install
// puts a handler for each of these names into the routine table and Uninstall takes the same names
// out; Install picks them by index, so the order here must match it. The rest builds the common
// button row and brings a map to real-world coordinates.
const char* const Names[] = {"TChangeScaleDlg.Command", "TMoveMapDlg.Command", "TStretchOrShrinkMapDlg.Command",
                             "TRotateMapDlg.Command", "TCenterMapToDrawingAreaDlg.Command"};

}

void Install()
{
    auto& r = FeatureMenus::Routines();
    r[QLatin1String(Names[0])] = [](const QVariantList&) { ChangeScaleDlg().Command(); };
    r[QLatin1String(Names[1])] = [](const QVariantList&) { MoveMapDlg().Command(); };
    // Without an argument the command stretches; a false opens the same dialog for mirroring.
    r[QLatin1String(Names[2])] = [](const QVariantList& a) { StretchOrShrinkMapDlg().Command(a.value(0, true).toBool()); };
    r[QLatin1String(Names[3])] = [](const QVariantList&) { RotateMapDlg().Command(); };
    r[QLatin1String(Names[4])] = [](const QVariantList& a) {
        CenterMapToDrawingAreaDlg().Command(a.value(0, true).toBool());
    };
}

void Uninstall()
{
    for (const char* n : Names)
        FeatureMenus::Routines().erase(QLatin1String(n));
}

void AddButtons(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                bool (*check)(TOForm*))
{
    ok = new QPushButton(form);
    cancel = new QPushButton(form);
    help = new QPushButton(form);
    ok->setObjectName(QStringLiteral("OkBtn"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    help->setObjectName(QStringLiteral("HelpBtn"));
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    layout->addWidget(help);
    // A failed check leaves the form open. The lambda copies form and check, as it runs long after
    // this call has returned.
    FormButtons::ConnectOkRejectHelp(form, ok, cancel, help, [form, check] {
        if (check(form))
            form->accept();
    });
}

void UpdateUndoRedoButtons() { Toolbar::UpdateUndoRedoButtons(); }

bool RealWorldCoordinatesOrOffer()
{
    // No map means a plain false, without a message.
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->ScaleCs)
        return false;
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    if (cs.IsRealWorldAndGridDefined())
        return true;
    ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 0);
    CooSystem::Command(false);
    // A key chosen there switches real-world coordinates on.
    if (cs.GridZone != GRID_KEY_UNDEFINED && cs.GridZone != 0 && !cs.IsRealWorldCord) {
        // Saved at once, so that the stored parameters agree with the switched flag.
        cs.IsRealWorldCord = true;
        cs.SaveDataInParameterStrings();
    }
    // Asked afresh, since the user may have left the chooser without a usable system.
    return cs.IsRealWorldAndGridDefined();
}

}
