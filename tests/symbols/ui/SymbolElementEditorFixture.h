// SymbolElementEditorFixture.h — the symbol element editor in a document
// window, opened from the dialog of one symbol type: the curve tool and the
// editor put in, the drawing tools given the active symbol's type; after the
// test an editor still open is ended and every hook and global put back.
#pragma once
#include <gtest/gtest.h>

#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "tools/DrCurve.h"
#include "window/Work.h"

namespace ZelkTest {

template <void (*Install)(), void (*Uninstall)(), void (*Free)()>
class TSymbolElementEditorFixture : public TWorkWindowFixture {
protected:
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        SavedStraight = CurveModeChangeToStraightLineMode;
        DrCurve::Install();
        SymEditUi::Install();
        Install();
        // The symbol box gives the drawing tools the type they draw.
        Work::FillWorkModeContextHook = [](Work::TWorkModeContext& c) {
            c.ObjectType = CurrentKmd->Symbols->GetActSymOtp();
        };
        MapIsOpen = true;
    }
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        if (CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor) {
            Platform::SetModalAnswerer([](QDialog&) { return int(Platform::IDCANCEL); });
            SymEditDlg().EndEditor(true);
            Platform::SetModalAnswerer(nullptr);
        }
        Work::FillWorkModeContextHook = nullptr;
        Uninstall();
        SymEditUi::Uninstall();
        Free();
        FreeSymEditDlg();
        CurveModeChangeToStraightLineMode = SavedStraight;
        TWorkWindowFixture::TearDown();
        ResetBoxes();
    }
    void AddSymbol(const std::vector<uint8_t>& bytes) { StoreSymbol(CurrentKmd, bytes); }
    void Select(int32_t number) { SelectSymbol(CurrentKmd, number); }

    bool SavedStraight = false;
};

}
