// The route-analysis settings dialog, answered in place of the user: the
// elevation check box without a model, the climb factor of sprint projects,
// the runnability cell editor and what OK stores.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/RouteAnalyzer.h"
#include "course/ui/CsAnalyzeRouteSettingsDlg.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/Dem.h"

using namespace CsTest;

namespace {

// Drives the route settings dialog through Run, which installs a modal answerer that works the
// open dialog's widgets and handlers and then presses OK or Cancel. The tests prepare the
// parameter string, the symbols and the height model in the shared project, run the dialog, and
// compare the string, the runnability list and the strings read back from the project. Scale,
// height model and answerers outlive a dialog run, so the fixture puts them back after each test.
class RouteSettingsDialog : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedScale = Kmd->ScaleCs->MapScale;
        Kmd->ScaleCs->MapScale = 15000;
    }
    void TearDown() override
    {
        // The answerer of the last Run refers to that test's locals, so it is dropped first; the
        // recording answerers then take over again for the tests that follow.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        // The height model is emptied by hand, flag, heights and header, so that a model loaded by
        // one test cannot enable the elevation box in another.
        Kmd->Dem->Loaded = false;
        Kmd->Dem->Heights.clear();
        Kmd->Dem->Header = TDemHeader();
        Kmd->ScaleCs->MapScale = SavedScale;
        CsProject::TearDown();
    }
    // Runs the dialog; answer works it and returns whether OK is pressed.
    bool Run(const std::function<bool(TCsAnalyzeRouteSettingsDlg&)>& answer)
    {
        // The cast is to a reference: if another dialog opened here it would throw instead of
        // being answered by mistake.
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dialog = dynamic_cast<TCsAnalyzeRouteSettingsDlg&>(d);
            return answer(dialog) ? QDialog::Accepted : QDialog::Rejected;
        });
        return CsAnalyzeRouteSettingsDlg().Command();
    }
    // Four equal heights make a flat 2 by 2 grid, enough to count as a loaded model. A failed
    // ASSERT leaves this helper, not the calling test.
    void LoadDem() { ASSERT_TRUE(Kmd->Dem->SetGrid(0, 100000, 1000, 2, 2, {10000, 10000, 10000, 10000})); }
    // The grid row (1-based) of the list item with this key; 0 when none.
    int RowOf(const char* key) const
    {
        const TNumStringList& list = Cs->UserDefinedSymbolRunnabilityList;
        for (int i = 0; i < list.Count(); ++i)
            if (GetFirstField(list.Strings(i)) == QLatin1String(key))
                return i + 1;
        return 0;
    }
    // Returns a reference, so a test can assign the parameter string before Run and read what OK
    // made of it afterwards.
    QString& Ps() { return Cs->RouteAnalyzer->ParameterString; }

    double SavedScale = 0;
};

TEST_F(RouteSettingsDialog, WithoutAModelElevationIsOffAndOkRemovesItsFields)
{
    // Starts with the elevation fields e and c present, so their absence after OK shows that they
    // were removed and not merely left unwritten.
    Ps() = QStringLiteral("\te1\tc0.75\tb240");
    EXPECT_TRUE(Run([](TCsAnalyzeRouteSettingsDlg& d) {
        EXPECT_FALSE(d.UseElevationCb->isEnabled());
        EXPECT_FALSE(d.UseElevationCb->isChecked());
        EXPECT_TRUE(d.UseElevationCb->text().endsWith(QStringLiteral(" (") + s_NoDemLoaded + QLatin1Char(')')));
        EXPECT_EQ(d.UseElevationCb->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(d.LoadDemBtn->isEnabled());
        EXPECT_EQ(d.BaseSpeedUpDown->Position(), 240);
        // The dialog need not be on screen for this: isVisibleTo tells whether the field would
        // show together with its dialog.
        EXPECT_FALSE(d.ClimbImpactCorrectionFactorE->isVisibleTo(&d));
        // Neither box ticked: the base speed is disabled, yet stored.
        d.UseRunnabilityCb->setChecked(false);
        // setChecked does not emit clicked, so the click handler is called by hand to bring the
        // panel up to date.
        d.UseRunnabilityCbClick();
        EXPECT_FALSE(d.TimeSpeedPanel->isEnabled());
        return true;
    }));
    EXPECT_FALSE(HasField(Ps(), u'e'));
    EXPECT_FALSE(HasField(Ps(), u'c'));
    EXPECT_EQ(GetStrField(Ps(), u'b'), QStringLiteral("240"));
    EXPECT_EQ(GetStrField(Ps(), u'r'), QStringLiteral("0"));
    // OK also writes the string into the project, as parameter string 1088; it has to equal the
    // one in memory.
    QString stored;
    Kmd->LoadPString(stored, 1088);
    EXPECT_EQ(stored, Ps());
}

TEST_F(RouteSettingsDialog, ASprintProjectStoresTheClimbFactorOfItsSymbols)
{
    // The symbol has to be there before the dialog opens, since the symbol set decides the factor
    // offered.
    AddSymbol(stAreaSym, 714000);   // an ISSprOM symbol
    ASSERT_TRUE(Cs->IsIofSpecificationIssomOrIssprom());
    LoadDem();
    Ps().clear();
    // With the string empty and the setting at 1.0, the 0.80 expected in the edit field can come
    // from neither of them.
    Cs->RouteAnalyzer->Settings.ClimbImpactCorrectionFactor = 1.0;
    EXPECT_TRUE(Run([](TCsAnalyzeRouteSettingsDlg& d) {
        EXPECT_TRUE(d.UseElevationCb->isEnabled());
        EXPECT_FALSE(d.LoadDemBtn->isEnabled());
        EXPECT_EQ(d.UseElevationCb->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
        EXPECT_EQ(d.ClimbImpactCorrectionFactorE->text(), QStringLiteral("0.80"));
        // Ticking the box is what makes OK write e and c; compare the test above, where it stays
        // unticked and both fields disappear.
        d.UseElevationCb->setChecked(true);
        d.UseElevationCbClick();
        return true;
    }));
    EXPECT_EQ(GetStrField(Ps(), u'e'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(Ps(), u'c'), QStringLiteral("0.80"));
    Cs->RouteAnalyzer->Settings.ClimbImpactCorrectionFactor = 1.0;
}

// Follows one cell from 83 over a refused 101 to an accepted 60, and checks that a cell edit is
// saved when the cell is left, not when OK is pressed.
TEST_F(RouteSettingsDialog, RunnabilityCellsAreCheckedAndStoredAtOnce)
{
    Ps().clear();
    ZelkTest::ResetBoxes();
    const bool ok = Run([this](TCsAnalyzeRouteSettingsDlg& d) {
        // The forest is offered even though the map has no forest symbol.
        const int forest = RowOf("405000");
        EXPECT_GT(forest, 0);
        EXPECT_EQ(d.RunnabilityLayersGrid->rowCount(), Cs->UserDefinedSymbolRunnabilityList.Count());
        EXPECT_EQ(d.RunnabilityLayersGrid->item(forest - 1, 2)->text(), QStringLiteral("83"));
        // Clicking column 2 puts the cell's value into the editor RunE; leaving for column 1 below
        // is what checks and saves it.
        d.RunnabilityLayersGridMouseUp(2, forest);
        EXPECT_EQ(d.RunE->text(), QStringLiteral("83"));
        d.RunE->setText(QStringLiteral("101"));
        // A refused value returns false, which keeps the cell from being left, and shows one
        // message box. The boxes were reset before Run, so the count belongs to this entry.
        EXPECT_FALSE(d.RunnabilityLayersGridSelectCell(1, forest));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        d.RunE->setText(QStringLiteral("60"));
        EXPECT_TRUE(d.RunnabilityLayersGridSelectCell(1, forest));
        EXPECT_EQ(d.RunnabilityLayersGrid->item(forest - 1, 2)->text(), QStringLiteral("60"));
        return false;   // Cancel: the saved cell stays
    });
    EXPECT_FALSE(ok);
    const int forest = RowOf("405000");
    ASSERT_GT(forest, 0);
    // Although the dialog was cancelled, the 60 is in the list in memory, in the forest value
    // derived from it and, below, in the list read back as type 59.
    EXPECT_EQ(GetStrField(Cs->UserDefinedSymbolRunnabilityList.Strings(forest - 1), u'r'), QStringLiteral("60"));
    EXPECT_EQ(Cs->RouteAnalyzer->GetUserDefinedForestRunnability(), 60);
    TNumStringList inFile;
    ASSERT_TRUE(Kmd->LoadPStringList(inFile, 59));
    ASSERT_EQ(inFile.Count(), Cs->UserDefinedSymbolRunnabilityList.Count());
    EXPECT_EQ(inFile.Strings(forest - 1), Cs->UserDefinedSymbolRunnabilityList.Strings(forest - 1));
    EXPECT_TRUE(Ps().isEmpty()) << "Cancel stores no settings";

    // Reset shows the default again; the file keeps the last saved list.
    Run([this](TCsAnalyzeRouteSettingsDlg& d) {
        d.ResetRunnability();
        EXPECT_EQ(d.RunnabilityLayersGrid->item(RowOf("405000") - 1, 2)->text(), QStringLiteral("83"));
        return false;
    });
    // Reset changes the list in memory, so the analyzer sees 83 at once, while the 60 in the file
    // shows that Reset by itself saves nothing.
    EXPECT_EQ(Cs->RouteAnalyzer->GetUserDefinedForestRunnability(), 83);
    ASSERT_TRUE(Kmd->LoadPStringList(inFile, 59));
    EXPECT_EQ(GetStrField(inFile.Strings(forest - 1), u'r'), QStringLiteral("60"));
}

TEST_F(RouteSettingsDialog, OkTwiceStoresTheSame)
{
    // The first OK may add fields of its own, so the second result is compared with the first one
    // and not with this input; b300 has to survive both.
    Ps() = QStringLiteral("\tb300\tr1");
    ASSERT_TRUE(Run([](TCsAnalyzeRouteSettingsDlg&) { return true; }));
    const QString first = Ps();
    ASSERT_TRUE(Run([](TCsAnalyzeRouteSettingsDlg&) { return true; }));
    EXPECT_EQ(Ps(), first);
    EXPECT_EQ(GetStrField(first, u'b'), QStringLiteral("300"));
}

}
