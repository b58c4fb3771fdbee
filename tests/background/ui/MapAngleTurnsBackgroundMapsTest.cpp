// A new angle of the map in Scale and Coordinate System offers to turn the
// background maps with it, so that georeferenced ones keep their place.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <QLineEdit>
#include <QPushButton>

#include "background/BackgroundMapFixture.h"
#include "coords/CooSys.h"
#include "coords/ui/ScalesDlg.h"
#include "document/Undo.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

namespace {

// Changes the map's angle through the real dialog and reads from the record of one raster whether
// it was turned too. The fields a and b hold its angles, x and y its place.
class MapAngle : public BgTest::TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        CooSys::InitCooSysTables();
        Kmd = MakeMap("maps/map.kmd");
        ASSERT_NE(Kmd, nullptr);
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->RealWorldAngle = 0;
        // Lies on the x axis, 10 from the origin and unturned, so after a turn by w it must be at
        // 10 cos w, 10 sin w.
        AddRecord(*Kmd, QStringLiteral("photo.png\tx10\ty0\ta0\tb0"));
        InstallScalesDlg();
    }
    void TearDown() override {
        UninstallScalesDlg();
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        TBackgroundMapTest::TearDown();
    }
    void SetAngle(const QString& angle) {
        // The angle is captured by value, as the answerer stays installed after SetAngle has
        // returned and its argument is gone.
        Platform::SetModalAnswerer([angle](QDialog& d) {
            // The answerer runs in place of the modal loop, so it shows the dialog itself; the
            // test for visibility below depends on it.
            d.show();
            ScalesDlg().AngleE->setText(angle);
            ScalesDlg().OkBtn->click();
            // Still visible means that OK was refused. Cancel then closes the dialog, so that it
            // does not stay open into the next step.
            if (d.isVisible())
                ScalesDlg().CancelBtn->click();
            return d.result();
        });
        FeatureMenus::CallRoutine(QStringLiteral("TScalesDlg.Command"));
    }
    TKmd* Kmd = nullptr;
};

}  // namespace

TEST_F(MapAngle, ANewAngleOffersToTurnTheBackgroundMaps) {
    // No: the maps stay as they were.
    ZelkTest::QueueAnswers({Platform::IDNO});
    // The answer had to be queued first, since the question comes up while OK is being handled,
    // before this call returns.
    SetAngle(QStringLiteral("10"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("changed by 10")))
        << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, 10);
    // The default of -1 tells a missing field from a real 0. The map keeps its new angle of 10
    // although the raster was not turned.
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('a'), -1), 0);

    // Yes: turned by the change (10 to 40: 30 degrees) about the map's origin.
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDYES});
    SetAngle(QStringLiteral("40"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString record = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_NEAR(GetFloatField(record, QLatin1Char('a'), -1), 30, 1e-6);
    EXPECT_NEAR(GetFloatField(record, QLatin1Char('b'), -1), 30, 1e-6);
    // That is 8.66 for x and 5 for y. Turning by the full 40 degrees instead of the change would
    // give 7.66 and 6.43.
    EXPECT_NEAR(GetFloatField(record, QLatin1Char('x'), 0), 10 * std::cos(30 * M_PI / 180), 0.01);
    EXPECT_NEAR(GetFloatField(record, QLatin1Char('y'), 0), 10 * std::sin(30 * M_PI / 180), 0.01);

    // The angle left as it is asks nothing.
    ZelkTest::ResetBoxes();
    SetAngle(QStringLiteral("40"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(MapAngle, TheAngleAndTheTurnAreOneUndoStep) {
    auto ring = std::make_unique<TAct>();
    ring->FileLoaded = true;
    TAct* const savedAct = std::exchange(Act, ring.get());
    // Declared after the ring and so destroyed before it: the undo file goes while the ring is
    // still current, and Act no longer points at the ring when that is freed.
    struct TUndoGuard {
        TAct* Saved;
        ~TUndoGuard() {
            Undo::DeleteUndoFile();
            Act = Saved;
        }
    } guard{savedAct};
    ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
    // Starts from an empty history, so that having nothing left after one undo proves the change
    // was a single step.
    Undo::ClearUndo();
    // Puts the starting angle of 0 into the map's strings, which gives the undo a stored state to
    // return to.
    Kmd->ScaleCs->SaveDataInParameterStrings();

    ZelkTest::QueueAnswers({Platform::IDYES});
    SetAngle(QStringLiteral("10"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    ASSERT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, 10);
    ASSERT_NEAR(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('a'), -1), 10, 1e-6);

    // One undo gives back the angle and the maps' turn, and nothing is left to undo.
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, 0);
    QString stored;
    // Read from the map's strings, as the angle in memory could be right while the stored one
    // still says 10.
    Kmd->LoadPString(stored, PSTRING_TYPE_SCALE_AND_COO_SYSTEM);
    EXPECT_DOUBLE_EQ(GetFloatField(stored, QLatin1Char('a'), -1), 0) << "the stored string too";
    const QString back = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_NEAR(GetFloatField(back, QLatin1Char('a'), -1), 0, 1e-6);
    EXPECT_NEAR(GetFloatField(back, QLatin1Char('x'), 0), 10, 0.01);
    EXPECT_FALSE(Undo::CanUndo());

    // Redo turns both again.
    ASSERT_TRUE(Undo::CanRedo());
    // Also shows that the undo kept both changes together for the way forward.
    Undo::MakeRedo();
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, 10);
    EXPECT_NEAR(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('a'), -1), 10, 1e-6);
}
