// The status of image objects: stored in the display string, carried by the
// pseudo-record of their number, and a protected or hidden status clearing
// the object selection.
#include <gtest/gtest.h>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"

namespace {

class ImageObjectStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedHide = HideStatusOnStatusBarHook;
        SavedRedraw = RedrawScreenHook;
        HideStatusOnStatusBarHook = [this] { ++Refreshed; };
        RedrawScreenHook = [] { ++Redrawn; };
        Redrawn = 0;
        Name = Folder.File(QStringLiteral("images.kmd"));
        ASSERT_TRUE(WriteNewMapFile(Name, false));
        Open();
        LMain.Init(symImageObject, 1, 0, 0);
        LMain.AddPoint({0, 0});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        HideStatusOnStatusBarHook = SavedHide;
        RedrawScreenHook = SavedRedraw;
    }
    void Open()
    {
        ASSERT_TRUE(OpenKmd(Name, Name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
    }
    void SelectTheImage()
    {
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::ToggleObjectSelection(1);
        ASSERT_EQ(ObjectIteration::GetNumOfSelectedObjects(), 1u);
    }
    uint8_t PseudoStatus()
    {
        const TBaseSym* r = nullptr;
        const TMainObjectIndex saved = MainObjectIndex;
        MainObjectIndex.Sym = symImageObject;
        Kmd->GetSymInfo(symImageObject, r);
        MainObjectIndex = saved;
        return r ? r->Status : 255;
    }

    ZelkTest::TTempFolder Folder;
    QString Name;
    TKmd* Kmd = nullptr;
    int Refreshed = 0;
    static inline int Redrawn = 0;
    std::function<void()> SavedHide;
    void (*SavedRedraw)() = nullptr;
};

TEST_F(ImageObjectStatus, AbsentFieldMeansNormalAndTheStatusIsStoredAndCarried)
{
    TImageObjects& io = *Kmd->ImageObjects;
    EXPECT_EQ(io.Status, 0);
    EXPECT_FALSE(io.IsProtected());
    EXPECT_FALSE(io.IsHidden());
    io.ChangeStatus(3);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('k'), -1), 3);
    EXPECT_EQ(PseudoStatus() & 15, 3);

    // The work file as a map of its own, opened afresh.
    Kmd->FlushWork();
    const QString copy = Folder.File(QStringLiteral("copy.kmd"));
    ASSERT_TRUE(Kmd->WorkFile.CopyTo(copy));
    TKmd* reopened = nullptr;
    ASSERT_TRUE(OpenKmd(copy, copy, false, false, reopened, true));
    reopened->ImageObjects->LoadDataFromParameterStrings();
    EXPECT_EQ(reopened->ImageObjects->Status, 3);
    EXPECT_TRUE(reopened->ImageObjects->IsProtected());
    EXPECT_TRUE(reopened->ImageObjects->IsHidden());
    ReleaseMap(reopened);
}

TEST_F(ImageObjectStatus, ChangesDeselectOnlyForAProtectedOrHiddenStatus)
{
    struct Case { const char* what; int32_t from; int32_t to; bool keepsSelection; };
    const Case cases[] = {
        {"to protected", 0, 1, false},
        {"to hidden", 0, 2, false},
        {"to both", 0, 3, false},
        {"back to normal", 3, 0, true},
        {"the same status", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TImageObjects& io = *Kmd->ImageObjects;
        io.Status = c.from;
        SetIntField(Kmd->DisplayPar, QLatin1Char('k'), c.from);
        SelectTheImage();
        Refreshed = 0;
        Redrawn = 0;
        io.ChangeStatus(c.to);
        EXPECT_EQ(io.Status, c.to);
        EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects() == 1, c.keepsSelection);
        EXPECT_EQ(Refreshed, 1);
        EXPECT_EQ(Redrawn, 1);
    }
}

TEST_F(ImageObjectStatus, SetVisibleClearsTheHiddenBitOnly)
{
    struct Case { int32_t from; int32_t want; };
    for (const Case& c : {Case{3, 1}, Case{2, 0}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.from);
        Kmd->ImageObjects->Status = c.from;
        Kmd->ImageObjects->SetVisible();
        EXPECT_EQ(Kmd->ImageObjects->Status, c.want);
    }
    for (auto [p, h, want] : {std::tuple{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}})
        EXPECT_EQ(ImageObjectSys::StatusFromChecks(p, h), want);
    ImageObjectSys::ChangeCurrentStatus(false, true);
    EXPECT_EQ(Kmd->ImageObjects->Status, 2);
}

} // namespace
