// The colour gradient dialog through the test answerer: the colours it
// offers, the colours it creates, and Cancel.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/ui/CreateColorGradientDlg.h"
#include "symbols/ui/ColorWidgets.h"

namespace {

// Each test gets a map with one selected area in colour 7, together with the action object and
// undo file that the command works with. The tests answer the modal dialog from a lambda and then
// count or read the objects in the map.
class ColorGradientDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedWorkMode = WorkMode;
        const QString name = Folder.File(QStringLiteral("gradient.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        // Act only points at the object; Ring owns it. TearDown therefore clears Act before the
        // fixture and its Ring are destroyed.
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("tmp"))));
        // Cyan is 60 and yellow 90, the values the dialog should derive its offered colours from.
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Green"), 7, 60, 0, 90, 0, false, 100));
        // A graphic area in colour 7, the one selected object.
        LMain.Init(symGraphicObject, 3, 0, 0);
        LMain.Col = 7;
        for (TPoint p : {TPoint{0, 0}, TPoint{25600, 0}, TPoint{25600, 25600}, TPoint{0, 25600}})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        // Selects the area just appended, then reads it back so that LMain matches the stored
        // object.
        ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
        ASSERT_TRUE(Kmd->GetObject(MainObjectIndex.Index, LMain, false));
    }
    void TearDown() override
    {
        // Deselecting still needs the map and the action object, so it comes before they are taken
        // away.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        WorkMode = SavedWorkMode;
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        ZelkTest::InstallInterfaceAnswerers();
    }
    // Entries are numbered from 1 up to and including nIndex. A missing entry is skipped before
    // IsLive is asked, and deleted objects do not count.
    int Live()
    {
        int n = 0;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->IsLive())
                ++n;
        return n;
    }
    int32_t SavedWorkMode = 0;
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
};

}

TEST_F(ColorGradientDialog, OffersTheSymbolColourAndCreates)
{
    ASSERT_TRUE(TCreateColorGradientDlg::IsFunctionEnabled());
    // The -1 start values show whether the answerer reached the right dialog, since a percentage
    // is not negative.
    int offeredCyan = -1, offeredToCyan = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TCreateColorGradientDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        offeredCyan = dlg->From.E[0]->value();
        offeredToCyan = dlg->To.E[0]->value();
        dlg->To.E[0]->setValue(0);
        dlg->To.Hexa->ClickComb(121);   // yellow at full intensity
        return int(Platform::IDOK);
    });
    TCreateColorGradientDlg::Command();
    EXPECT_EQ(offeredCyan, 60);
    // 60 % of 255 is 153; a third of that is 51, and 51 of 255 is 20 %.
    EXPECT_EQ(offeredToCyan, 20);   // 153 div 3 = 51, shown as 20 %
    EXPECT_EQ(Live(), 100);
    TZelkObject first{TZelkObject::TGrowOnDemand{64}};
    ASSERT_TRUE(Kmd->GetObject(2, first, false));
    // Object 1 is the source area, so 2 is the first one created. Its Col holds the colour itself
    // and not a table number: the yellow byte is full and the others are 0.
    EXPECT_EQ(uint32_t(first.Col), 0x00FF0000u);   // the to colour: yellow
}

TEST_F(ColorGradientDialog, CancelCreatesNothing)
{
    Platform::SetModalAnswerer([](QDialog&) { return int(Platform::IDCANCEL); });
    TCreateColorGradientDlg::Command();
    // The one live object is the source area from SetUp.
    EXPECT_EQ(Live(), 1);
}
