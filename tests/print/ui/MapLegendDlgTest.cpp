// Layout > Add Legend: the range check keeps the dialog open; OK builds the
// legend at the window centre.
#include "../LayoutFixture.h"

#include <cstring>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>

#include "document/Files.h"
#include "document/View.h"
#include "platform/PlatformModal.h"
#include "print/ui/LayoutUi.h"
#include "shell/Commands.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Runs the Add Legend command on a map holding one described point symbol, first with a refused
// width and then with a valid one. SetUp saves the command entry and the global open flag and work
// mode before changing them, and TearDown puts them back, erasing the command if there was none.
// The legend then has two objects for the symbol, a sample and its description.
class MapLegendDialog : public LayoutTest::TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        Kmd->EditLayout = false;
        SavedOpen = MapIsOpen;
        SavedWorkMode = WorkMode;
        MapIsOpen = true;
        auto& c = Commands::FeatureCommands();
        const auto it = c.find(QStringLiteral("LayoutAddLegend"));
        Had = it != c.end();
        if (Had)
            Saved = it->second;
        InstallMapLegendDlg();
        PBaseSym sm = SymTest::Make(SymTest::PointSymbol(101000, {}));
        // Sixteen bytes are seven UTF-16 letters and the terminating zero.
        std::memcpy(sm->Description, u"Boulder", 16);
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), 101000);
    }
    void TearDown() override {
        Platform::SetModalAnswerer(nullptr);
        auto& c = Commands::FeatureCommands();
        if (Had)
            c[QStringLiteral("LayoutAddLegend")] = Saved;
        else
            c.erase(QStringLiteral("LayoutAddLegend"));
        MapIsOpen = SavedOpen;
        WorkMode = SavedWorkMode;
        TLayoutFixture::TearDown();
    }
    bool SavedOpen = false, Had = false;
    // Adding 0 gives the type of a plain value, which can hold a copy of the mode.
    decltype(WorkMode + 0) SavedWorkMode = 0;
    std::function<void()> Saved;
};

TEST_F(MapLegendDialog, AWidthOf101IsRefusedAndOkBuildsAtTheCentre)
{
    Kmd->View->Offset = TPoint{5 * 25600, 7 * 25600};
    const uint32_t first = Kmd->nIndex + 1;
    int refusedResult = -1;
    Platform::SetModalAnswerer([&refusedResult](QDialog& dlg) {
        auto* width = dlg.findChild<QLineEdit*>(QStringLiteral("IconWidthE"));
        width->setText(QStringLiteral("101"));
        Q_EMIT dlg.findChild<QDialogButtonBox*>()->accepted();
        // A refused OK leaves the result at 0, which is Rejected; the same open dialog then takes
        // the corrected width.
        refusedResult = dlg.result();
        width->setText(QStringLiteral("10"));
        Q_EMIT dlg.findChild<QDialogButtonBox*>()->accepted();
        return dlg.result();
    });
    Commands::FeatureCommands()[QStringLiteral("LayoutAddLegend")]();
    EXPECT_EQ(refusedResult, QDialog::Rejected);
    // The last index is first + 1, so exactly two objects were added.
    ASSERT_EQ(Kmd->nIndex, first + 1);
    TZelkObject sample, description;
    ASSERT_TRUE(Kmd->GetObject(first, sample, false));
    ASSERT_TRUE(Kmd->GetObject(first + 1, description, false));
    EXPECT_EQ(sample.Poly[0].x, 5 * 25600);
    // The text starts one icon width to the right, 5 + 10 = 15 mm; the mask removes the flag bits
    // kept in the coordinate.
    EXPECT_EQ(description.Poly[0].x & CoordinateMask, 15 * 25600);
    EXPECT_EQ(description.Text, QStringLiteral("Boulder"));
    EXPECT_EQ(GetIntField(Kmd->LegendPar, QLatin1Char('w'), 0), 10);
    EXPECT_EQ(WorkMode, 18);
}

}
