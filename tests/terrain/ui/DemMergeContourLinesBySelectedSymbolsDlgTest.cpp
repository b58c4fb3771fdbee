// DEM > "Merge Contour Lines by Selected Symbols": the range of the loaded
// model, the close check of the three boxes and the merge of the active
// symbol's pieces.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "symbols/Config.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemMergeContourLinesBySelectedSymbolsDlg.h"

namespace {

// Checks the contour merging dialog on a map with a tiny loaded height model. The fixture opens
// the map through its base, turns on real-world coordinates and gives the document's model nine
// heights, from which the dialog reads its range. One test drives a dialog object directly through
// its text boxes and accept(); the other lets Command() open it and plays the user in a modal
// answerer. Piece() and LiveObjects() add contour pieces and count what is left, so the merge is
// judged by the number of objects.
class MergeContoursDialog : public DemTest::TDemMapFixture {
protected:
    MergeContoursDialog() : TDemMapFixture("merge.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        // An ASSERT in the base SetUp() ends only that function, so Kmd may still be null here and
        // the next line would dereference it.
        if (HasFatalFailure())
            return;
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->MapScale = 1000;
        // Heights are in hundredths of a metre: the lowest, 9950, is 99.50 m and the highest,
        // 11099, is 110.99 m. Neither is a whole metre, so the rounding at both ends shows.
        ASSERT_TRUE(Kmd->Dem->SetGrid(100000, 200000, 100, 3, 3, {9950, 10000, 10400, 10000, 10600, 10700, 11000, 11099, 10000}));
        Kmd->Dem->SetMinMaxHeight();
    }
    void TearDown() override
    {
        ZelkTest::InstallRecordingAnswerers();
        ObjectIteration::DeselectAllObjects();
        TDemMapFixture::TearDown();
    }
    void Piece(int32_t sym, double heightM, double x0, double x1)
    {
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint(RealWorld2Zelk(x0, 0));
        LMain.AddPoint(RealWorld2Zelk(x1, 0));
        LMain.SetHeightMeter(heightM);
        ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    }
    uint32_t LiveObjects()
    {
        uint32_t n = 0;
        // Entries are numbered from 1 to nIndex inclusive. Those that are not live are skipped, so
        // the count can fall even where nIndex does not.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->IsLive())
                ++n;
        return n;
    }
};

TEST_F(MergeContoursDialog, RangeOfTheModelAndTheCloseCheck)
{
    EXPECT_TRUE(TDemMergeContourLinesBySelectedSymbolsDlg::IsFunctionEnabled(false));
    TDemMergeContourLinesBySelectedSymbolsDlg dlg;
    dlg.LoadData();
    EXPECT_EQ(dlg.MinimalContourB->text(), QStringLiteral("100"));   // ceil(99.5)
    EXPECT_EQ(dlg.MaximalContourB->text(), QStringLiteral("110"));   // floor(110.99)
    dlg.show();
    struct Case {
        const char *min, *max, *interval;
        const char* refusal;   // nullptr: closes
    };
    // A refused row has just one bad field, so the message must name that field. The last row
    // closes: spaces around a number and a decimal comma are accepted.
    const Case cases[] = {
        {"1.5", "110", "1", "Invalid minimal contour value!"},
        {"100", "", "1", "Invalid maximal contour value!"},
        {"100", "110", "abc", "Invalid contour interval!"},
        {"100", "110", "0", "Invalid contour interval!"},
        {"100", "110", "-5", "Invalid contour interval!"},
        {" 100 ", "110", "2,5", nullptr},
    };
    for (const Case& c : cases) {
        ZelkTest::ResetBoxes();
        dlg.setResult(QDialog::Rejected);
        dlg.show();
        dlg.MinimalContourB->setText(QString::fromLatin1(c.min));
        dlg.MaximalContourB->setText(QString::fromLatin1(c.max));
        dlg.ContourIntervalB->setText(QString::fromLatin1(c.interval));
        dlg.accept();
        if (c.refusal) {
            EXPECT_TRUE(dlg.isVisible()) << c.interval;
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << c.min << " " << c.max << " " << c.interval;
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromLatin1(c.refusal)));
        } else {
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        }
    }
    Kmd->Dem->Loaded = false;
    EXPECT_FALSE(TDemMergeContourLinesBySelectedSymbolsDlg::IsFunctionEnabled(false));
    EXPECT_TRUE(TDemMergeContourLinesBySelectedSymbolsDlg::IsFunctionEnabled(true));
}

TEST_F(MergeContoursDialog, OkMergesThePiecesOfTheSelectedSymbols)
{
    TSymbols& symbols = *Kmd->Symbols;
    const int32_t sym = 101000, other = 102000;
    symbols.SymList.Add(SymTest::Make(SymTest::LineSymbol(sym, 1, 10)));
    symbols.SymList.Add(SymTest::Make(SymTest::LineSymbol(other, 1, 10)));
    symbols.BuildSymTable();
    symbols.SymIndex = -1;
    symbols.ActSym = nullptr;
    // No symbol is active, so this flag alone tells the command which symbol to merge.
    symbols.SymList.GetSym(0)->Selected = 1;
    Piece(sym, 105, 0, 5);
    Piece(sym, 105, 5, 10);
    Piece(other, 105, 20, 25);
    Piece(other, 105, 25, 30);
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& dlg = static_cast<TDemMergeContourLinesBySelectedSymbolsDlg&>(d);
        // The pieces lie at 105, inside 101 to 110. That is a multiple of 5 but not 101 plus a
        // multiple of 5, and they must still join.
        dlg.MinimalContourB->setText(QStringLiteral("101"));
        dlg.MaximalContourB->setText(QStringLiteral("110"));
        dlg.ContourIntervalB->setText(QStringLiteral("5"));
        d.accept();
        return d.result();
    });
    TDemMergeContourLinesBySelectedSymbolsDlg::Command();
    symbols.SymList.GetSym(0)->Selected = 0;
    // Four pieces were added: joining one pair leaves 3, joining both would leave 2 and joining
    // none 4.
    EXPECT_EQ(LiveObjects(), 3u);   // the selected symbol's two pieces joined
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}  // namespace
