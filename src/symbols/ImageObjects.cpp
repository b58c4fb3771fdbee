#include "symbols/ImageObjects.h"

#include "document/ObjectIteration.h"
#include "symbols/SymbolSys.h"

void TImageObjects::ChangeStatus(int32_t status)
{
    status &= 3;
    if (status != (Status | (IsHidden ? 2 : 0))) {
        Status = status;
        IsHidden = (status & 2) != 0;
        // A protected or hidden image object cannot stay selected.
        if (status != 0)
            ObjectIteration::DeselectAllObjects();
    }
    if (HideStatusOnStatusBarHook)
        HideStatusOnStatusBarHook();
}
