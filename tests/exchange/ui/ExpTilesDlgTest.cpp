// The tile-size dialog: shown with the document's size, OK checks both edits
// (apostrophes dropped, 10 to 32000) and stores the size in the document.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpTiles.h"
#include "exchange/ui/ExpTiles.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Tests the tile-size dialog on a new map, with a modal answerer in place of the user. The size
// starts in the document through SetTileSize, the dialog shows it in two edits, and FormCloseQuery
// decides whether the texts are accepted. What was stored is read from the map's TilesPar string.
// TearDown reinstalls the standard answerers and the previous current map before the test's map is
// released.
class TilesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SavedCurrent = CurrentKmd;
        SetCurrentKmd(Kmd);
    }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        SetCurrentKmd(SavedCurrent);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmd* SavedCurrent = nullptr;
};

}  // namespace

TEST_F(TilesDialog, OkChecksBothEditsAndStoresTheSize) {
    // Width and height differ, so edits filled the wrong way round would be noticed.
    ExpTiles::SetTileSize(*Kmd, 300, 200);
    struct Step { const char* width; const char* height; bool closes; };
    // In turn: a width just under the lower limit of 10, a height just over the upper limit of
    // 32000, a text that is no number, and a valid pair. The last one needs the apostrophe
    // dropped, 1'024 becoming 1024, and has its height exactly on the limit.
    const Step steps[] = {{"9", "512", false}, {"512", "32001", false}, {"x", "512", false}, {"1'024", "32000", true}};
    std::vector<bool> closed;
    QString shownWidth, shownHeight;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TExpTilesDlg&>(d);
        shownWidth = dlg.WidthE->text();
        shownHeight = dlg.HeightE->text();
        for (const Step& s : steps) {
            // Boxes are cleared for each step, so a message from one refusal cannot count for the
            // next.
            ZelkTest::ResetBoxes();
            dlg.WidthE->setText(QString::fromUtf8(s.width));
            dlg.HeightE->setText(QString::fromUtf8(s.height));
            const bool ok = dlg.FormCloseQuery();
            closed.push_back(ok);
            // A refused size must show a message and an accepted one must not, so the list is
            // empty exactly when closing is allowed.
            EXPECT_EQ(ZelkTest::ShownBoxes().empty(), ok) << s.width << " " << s.height;
        }
        EXPECT_EQ(dlg.windowTitle(), s_SetupTiles);
        EXPECT_EQ(dlg.HelpContext, 1149);
        return int(Platform::IDOK);
    });
    EXPECT_TRUE(TExpTilesDlg::Command());
    EXPECT_EQ(shownWidth, QStringLiteral("300"));
    EXPECT_EQ(shownHeight, QStringLiteral("200"));
    EXPECT_EQ(closed, (std::vector<bool>{false, false, false, true}));
    // Only the last pair was accepted; none of the refused values may appear in the string.
    EXPECT_EQ(Kmd->TilesPar, QStringLiteral("\tw1024\th32000"));
}

TEST_F(TilesDialog, CancelKeepsTheSize) {
    ExpTiles::SetTileSize(*Kmd, 300, 200);
    Platform::SetModalAnswerer([](QDialog& d) {
        // 800 is a valid width, so it is Cancel and not the check that keeps it out of the
        // document.
        static_cast<TExpTilesDlg&>(d).WidthE->setText(QStringLiteral("800"));
        return int(Platform::IDCANCEL);
    });
    EXPECT_FALSE(TExpTilesDlg::Command());
    EXPECT_EQ(Kmd->TilesPar, QStringLiteral("\tw300\th200"));
}
