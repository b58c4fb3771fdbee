// The placement question of an elevation model: what it proposes, what it
// refuses and what it answers.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemGeoReferenceDlg.h"

namespace {

using GeorefRaster::TAnswer;
using GeorefRaster::TChoice;

// The proposal is filled anew for each test with a map that has no offsets yet, and a test changes
// only what it needs. The list of shown boxes is shared between tests, so it is emptied before and
// after each one.
class DemGeoReferenceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        Proposal.EastingOffset = QStringLiteral("601000");
        Proposal.NorthingOffset = QStringLiteral("201000");
        Proposal.Angle = QStringLiteral("0.00");
        Proposal.MapScale = 10000;
        Proposal.ExistingOffsetText = QStringLiteral("(0 / 0 / 0.00)");
    }
    void TearDown() override
    {
        // The answerers of the tests refer to their local variables and must be gone before the
        // next test starts.
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
    }
    DemGeoReference::TProposal Proposal;
};

TEST_F(DemGeoReferenceDialog, AWrongAngleKeepsItOpenAndTheTypedValuesAreAnswered)
{
    bool keptOpen = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemGeoReferenceDlg&>(d);
        // Only a shown dialog can prove through isVisible() that OK left it open.
        d.show();
        EXPECT_TRUE(dlg.NewOfsB->isChecked());
        EXPECT_TRUE(dlg.EastingOffsetE->isEnabled());
        EXPECT_EQ(dlg.EastingOffsetE->text(), QStringLiteral("601000"));
        // An angle of 725 is refused with one message and the dialog stays open; 360 is accepted.
        // Both presses of OK happen in the same opening, so the values typed after the refusal are
        // the ones that must be answered.
        dlg.AngleB->setText(QStringLiteral("725"));
        dlg.OKBtn->click();
        keptOpen = d.isVisible() && ZelkTest::ShownBoxes().size() == 1;
        dlg.AngleB->setText(QStringLiteral("360"));
        dlg.NorthingOffsetE->setText(QStringLiteral("200000"));
        dlg.OKBtn->click();
        return d.result();
    });
    TAnswer answer;
    ASSERT_TRUE(DemGeoReferenceDlg().Ask(Proposal, answer));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(answer.Choice, TChoice::NewOffset);
    EXPECT_EQ(answer.Angle, QStringLiteral("360"));
    EXPECT_EQ(answer.NorthingOffset, QStringLiteral("200000"));
    // The scale may come back with a comma between the thousands, so "10,000" and "10000" both
    // pass.
    EXPECT_EQ(answer.MapScale.remove(QLatin1Char(',')), QStringLiteral("10000"));
}

TEST_F(DemGeoReferenceDialog, APlacedMapKeepsItsOffsetsUnlessTold)
{
    // With offsets already in the map the dialog opens on the existing ones and locks the easting
    // edit. OK without any typing then answers ExistingOffset.
    Proposal.ExistingOffset = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemGeoReferenceDlg&>(d);
        d.show();
        EXPECT_TRUE(dlg.ExistingOfsB->isChecked());
        EXPECT_FALSE(dlg.EastingOffsetE->isEnabled());
        dlg.OKBtn->click();
        return d.result();
    });
    TAnswer answer;
    ASSERT_TRUE(DemGeoReferenceDlg().Ask(Proposal, answer));
    EXPECT_EQ(answer.Choice, TChoice::ExistingOffset);
    // A cancelled dialog is told by the return value alone; the answer is not looked at again.
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(DemGeoReferenceDlg().Ask(Proposal, answer));
}

}
