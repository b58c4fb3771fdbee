// A line symbol's secondary group edited in the symbol element editor by
// synthetic events: the drawn element joins that group and the other four
// groups keep their bytes; the dialog comes back on its Symbols page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QPushButton>

#include "platform/PlatformModal.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/SymbolEditors.h"
#include "symbols/Symbols.h"
#include "symbols/ui/LineSymDlg.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "symbols/ui/SymbolElementEditorFixture.h"
#include "tools/DrCurve.h"

namespace {

using ZelkTest::Mm;

class LineSymbolElementEditor
    : public ZelkTest::TSymbolElementEditorFixture<InstallLineSymDlg, UninstallLineSymDlg, FreeLineSymDlg> {
protected:
    void SetUp() override
    {
        TSymbolElementEditorFixture::SetUp();
        // Every group holds one dot of its own colour and size.
        ZelkTest::TSymbolRecordBuilder b(stLineSym, 201000);
        for (int g = 0; g < lgCount; ++g)
            b.Add(g, {seDot, 0, 0, int16_t(20 + 10 * g), ZelkTest::Hundredths({{10 * g, 0}})});
        std::vector<uint8_t>& r = b.Finish();
        r[870] = 8 | 4 | 2 | 1;
        reinterpret_cast<TLineSym*>(r.data())->nPrimSym = 1;
        reinterpret_cast<TLineSym*>(r.data())->LineWidth = 25;
        Before = r;
        AddSymbol(r);
        Select(201000);
    }
    std::vector<uint8_t> Before;
};

TEST_F(LineSymbolElementEditor, TheSecondaryGroupAloneChanges)
{
    Platform::SetModalAnswerer([](QDialog& dlg) {
        auto& d = static_cast<TLineSymDlg&>(dlg);
        d.SecSymBtn->click();
        return d.result();
    });
    EXPECT_FALSE(SymbolEditors::Command(stLineSym, false));
    Settle();
    ASSERT_TRUE(CurrentKmd->Symbols->SymEditor);
    EXPECT_EQ(CurrentKmd->Symbols->SymToEdit, lgSecondary);

    // A straight line drawn with the curve tool joins the secondary dot.
    CurveModeChangeToStraightLineMode = true;
    CurveMode = 0;
    WorkMode = 13;
    LineMode = 13;
    Work::CloseWorkMode();
    Work::InitWorkMode();
    const QPoint a = Pixel(-Mm / 4, 0), b = Pixel(Mm / 4, Mm / 8);
    Drag({a, a});
    Drag({b, b});
    DrCurve::TerminateLine();
    Settle();

    bool onSymbolsPage = false;
    Platform::SetModalAnswerer([&](QDialog& dlg) {
        auto& d = static_cast<TLineSymDlg&>(dlg);
        onSymbolsPage = d.PageControl->currentWidget() == d.SymbolsTab;
        d.OkBtn->click();
        return d.result();
    });
    SymEditDlg().CloseBtn->click();
    Settle();
    EXPECT_TRUE(onSymbolsPage);
    EXPECT_FALSE(CurrentKmd->Symbols->SymEditor);
    EXPECT_FALSE(LineSymDlg().SavenTabIsSymbol);

    CurrentKmd->Symbols->BuildSymTable();
    const auto* ls = static_cast<const TLineSym*>(CurrentKmd->Symbols->FindSymbol(201000));
    ASSERT_NE(ls, nullptr);
    const auto* was = reinterpret_cast<const TLineSym*>(Before.data());
    // The dot and the new line: 3 + 4 units.
    EXPECT_EQ(ls->SecDSize, 3 + 4);
    EXPECT_EQ(ls->Size, was->Size + 4 * 8);
    for (int g = 0; g < lgCount; ++g) {
        SCOPED_TRACE(g);
        if (g == lgSecondary)
            continue;
        ASSERT_EQ(ls->GroupSize(g), was->GroupSize(g));
        EXPECT_EQ(std::memcmp(ls->Bytes() + LineEltStart + 8 * ls->GroupOffset(g),
                              Before.data() + LineEltStart + 8 * was->GroupOffset(g), 8 * size_t(ls->GroupSize(g))),
                  0);
    }
    TSymElt e;
    std::memcpy(&e, ls->Bytes() + LineEltStart + 8 * ls->GroupOffset(lgSecondary) + 24, sizeof e);
    EXPECT_EQ(e.stType, seLine);
    EXPECT_EQ(e.stnPoly, 2);
    EXPECT_EQ(ls->UseSymbolFlags, 15);
}

}
