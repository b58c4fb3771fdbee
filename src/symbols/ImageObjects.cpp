// ImageObjects.cpp — the stored status of image objects and its changes.
#include "symbols/ImageObjects.h"

#include <exception>

#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"

namespace {

constexpr QChar StatusField = QLatin1Char('k');   // field 107
constexpr int DisplayParType = 1024;

}

void TImageObjects::LoadDataFromParameterStrings()
{
    try {
        // The mask keeps the two status bits, so a stored 7 loads as 3. Without a document the
        // status stays as it was.
        if (o)
            Status = GetIntField(o->DisplayPar, StatusField, 0) & 3;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TImageObjects.LoadDataFromParameterStrings ") + QString::fromUtf8(e.what()));
    }
}

// Writes the current Status, so callers set it first. An exception is logged and goes no further;
// the status in memory then stays changed.
void TImageObjects::SaveDataInParamaterStrings()
{
    try {
        if (!o)
            return;
        SetIntField(o->DisplayPar, StatusField, Status);
        o->SavePStringType(o->DisplayPar, DisplayParType);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TImageObjects.SaveDataInParamaterStrings ") + QString::fromUtf8(e.what()));
    }
}

void TImageObjects::ChangeStatus(int32_t iStatus)
{
    // An unchanged status skips saving and deselecting, but the status bar and the screen are
    // still refreshed below. The deselection takes no document, hence the test that this one is
    // current.
    if (iStatus != Status) {
        Status = iStatus;
        SaveDataInParamaterStrings();
        // Protected or hidden objects must not stay selected.
        if (iStatus >= 1 && iStatus <= 3 && o && CurrentKmd == o)
            ObjectIteration::DeselectAllObjects();
    }
    if (HideStatusOnStatusBarHook)
        HideStatusOnStatusBarHook();
    RedrawScreen();
}

namespace ImageObjectSys {

int32_t StatusFromChecks(bool isProtected, bool isHidden) { return (isProtected ? 1 : 0) | (isHidden ? 2 : 0); }

// Without a current map or its image objects nothing happens, not even a redraw.
void ChangeCurrentStatus(bool isProtected, bool isHidden)
{
    if (CurrentKmd && CurrentKmd->ImageObjects)
        CurrentKmd->ImageObjects->ChangeStatus(StatusFromChecks(isProtected, isHidden));
}

}
