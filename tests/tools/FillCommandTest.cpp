// Fill and Change Vertex Types on the selection in a work window: the new
// objects selected and taken back by one Undo, the dialog's presets and the
// vertex flags of every selected object.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/ChangeVertexTypeDlg.h"
#include "tools/FillCommand.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

// Both tests select two objects, run one command on them and read the stored objects back.
// Teardown drops the chosen symbol and the dialog answerer before the base class takes the window
// down, so neither is left over from a finished test.
class SelectionCommands : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        CurrentKmd->Symbols->ActSym = nullptr;
        CurrentKmd->Symbols->SymIndex = -1;
        // The dialog test's answerer captures locals of the test body by reference, so it must be
        // replaced once that body has returned.
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    uint32_t Live() { return ToolTests::LiveObjects(*CurrentKmd); }
    void SelectBoth(uint32_t a, uint32_t b)
    {
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::ToggleObjectSelection(a);
        ObjectIteration::ToggleObjectSelection(b);
        SingleSelectedObject = 0;
    }
};

TEST_F(SelectionCommands, FillOfSeveralObjectsIsOneUndoStep)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}});
    const uint32_t b = AddObject(CurrentKmd, otLine, {{20 * Mm, 0}, {30 * Mm, 0}, {30 * Mm, 10 * Mm}});
    // An area symbol chosen in the symbol box.
    PBaseSym s = NewSymbolRecord(stAreaSym);
    s->SymNum = 401000;
    Symbols::CheckSymbol(s);
    ASSERT_EQ(Symbols::AppendSymbol(CurrentKmd, s), 401000);
    const TBaseSym* record = nullptr;
    ASSERT_TRUE(CurrentKmd->GetSymInfo(401000, record));
    CurrentKmd->Symbols->ActSym = const_cast<TBaseSym*>(record);
    // The record was just appended, so the last list position is taken as its index. ActSym and
    // SymIndex have to name the same symbol.
    CurrentKmd->Symbols->SymIndex = CurrentKmd->Symbols->SymList.Count() - 1;
    ASSERT_TRUE(CurrentKmd->Symbols->IsOneSymbolSelected());
    SelectBoth(a, b);
    const uint32_t before = Live();
    FillCommand::Command();
    // The two lines stay and each gets an area of its own, so the count rises by 2.
    ASSERT_EQ(Live(), before + 2);
    const std::vector<uint32_t> now = Selected();
    ASSERT_EQ(now.size(), 2u);
    for (uint32_t l : now) {
        // New objects get higher numbers than existing ones, so a selection that still held a or b
        // would fail here.
        EXPECT_GT(l, b);
        EXPECT_EQ(Stored(l).Otp, otArea);
    }
    EXPECT_EQ(Stored(a).Otp, otLine);
    // With one undo step per area, a single Undo would leave before + 1 objects.
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before);
}

TEST_F(SelectionCommands, ChangeVertexTypesPresetsTheDialogAndConvertsEverySelectedObject)
{
    // Flags are stored in the coordinate values themselves, so a y of 0 with a dash is written as
    // DashFlag alone.
    const uint32_t a = AddObject(CurrentKmd, otLine, {{0, 0}, {10 * Mm, DashFlag}, {10 * Mm, 10 * Mm}});
    const uint32_t b = AddObject(CurrentKmd, otArea, {{20 * Mm, 0}, {30 * Mm, 0}, {30 * Mm, 10 * Mm}});
    SelectBoth(a, b);
    TChangeVertexTypeDlg& dlg = TChangeVertexTypeDlg::Instance();
    // Both start as the opposite of what is expected, so the test also fails if the answerer is
    // never called.
    bool gapEnabled = true, cornerTo = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (&d != &dlg)
            return int(QDialog::Rejected);
        gapEnabled = dlg.FromVirtualGapPtB->isEnabled();
        cornerTo = dlg.ToCornerPtB->isChecked() && !dlg.ToNormalPtB->isEnabled();
        dlg.FromDashPtB->setChecked(false);
        dlg.NotChangeFirstLastB->setChecked(true);
        dlg.OkBtn->click();
        return dlg.result();
    });
    ASSERT_TRUE(TChangeVertexTypeDlg::IsFunctionEnabled());
    dlg.Command(CornerFlag);
    EXPECT_FALSE(gapEnabled);
    EXPECT_TRUE(cornerTo);
    // The dash stays (not checked), the ends keep their type, the area's middle vertex turns.
    EXPECT_EQ(Stored(a).Poly[1].y & FlagByteMask, DashFlag);
    EXPECT_EQ(Stored(a).Poly[0].y & FlagByteMask, 0);
    EXPECT_EQ(Stored(b).Poly[1].y & FlagByteMask, CornerFlag);
    EXPECT_EQ(Stored(b).Poly[2].y & FlagByteMask, 0);
    // The dialog is one shared instance, so the ticked box would otherwise carry over to its next
    // use.
    dlg.NotChangeFirstLastB->setChecked(false);
}

}
