// MapImpassableFeaturesDlgTest.cpp — the impassable-features window on a small
// course-setting map: the menu routine, the image, zoom limits, Save as over
// an existing file, and Close removing the image's folder.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ImpassableFeatures.h"
#include "course/ui/MapImpassableFeaturesDlg.h"
#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"

namespace {

using namespace CsTest;

// Shows the impassable features window on a map with one black square of 10 mm and checks the
// image, the zoom and the saved copy. SetUp builds the colour, the area symbol and the square that
// the window draws, and points the temporary path into the test's own folder. The screen area and
// analysis hooks are global, so the fixture keeps their old values and TearDown puts them back.
class ImpassableWindow : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedHooks = Redraw::AnalysisHooks;
        // A fixed screen area makes the result independent of the machine's display.
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        InstallMapImpassableFeaturesDlg();
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        AddCourseSymbols();
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, 521000);
        TAreaSym& a = b.As<TAreaSym>();
        a.FillOn = 1;
        a.FillColor = 1;
        a.nColors = 1;
        // Colour 1 is the black added above with n1, so the square comes out black in the image.
        a.Colors[0] = 1;
        std::vector<uint8_t>& bytes = b.Finish();
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), 521000);
        // The table is rebuilt after the symbol is appended and before an object uses it.
        Kmd->BuildSymTable();
        LMain.Init(521000, otArea, 0, 0);
        // The first point is repeated at the end to close the outline.
        for (const TPoint& p : {Xy(0, 0), Xy(10, 0), Xy(10, 10), Xy(0, 10), Xy(0, 0)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the project it was opened on are still there.
        if (auto* dlg = MessageDialogs::Existing<TMapImpassableFeaturesDlg>())
            delete dlg;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        UninstallMapImpassableFeaturesDlg();
        ScreenAreaHook = SavedArea;
        Redraw::AnalysisHooks = SavedHooks;
        CsProject::TearDown();
    }
    std::function<TScreenArea()> SavedArea;
    Redraw::TAnalysisHooks SavedHooks;
};

TEST_F(ImpassableWindow, TheMenuRoutineShowsTheImageAndCloseRemovesItsFolder)
{
    ASSERT_TRUE(TMapImpassableFeaturesDlg::IsFunctionEnabled());
    FeatureMenus::Routines().at(QStringLiteral("TMapImpassableFeaturesDlg.Command"))({});
    TMapImpassableFeaturesDlg& dlg = MapImpassableFeaturesDlg();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), s_ImpassableFeatures);
    ASSERT_FALSE(dlg.Picture.isNull());
    // 0.05 mm pixels over the map's extent (10 mm and 0.5 mm round it).
    EXPECT_NEAR(dlg.Picture.width(), 220, 2);
    EXPECT_EQ(dlg.Picture.pixelColor(dlg.Picture.width() / 2, dlg.Picture.height() / 2), QColor(Qt::black));
    // The folder's path is taken before the click, since Close removes the folder.
    const QString folder = QFileInfo(dlg.sTempImageFile).absolutePath();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    dlg.CloseBtn->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ImpassableWindow, ZoomDoublesUpTo32AndHalvesDownTo1Over64)
{
    TMapImpassableFeaturesDlg& dlg = MapImpassableFeaturesDlg();
    dlg.Command();
    // Five doublings lead from 1 to 32, so the last two of the seven clicks must do nothing.
    for (int i = 0; i < 7; ++i)
        dlg.ZoomInBtn->click();
    EXPECT_DOUBLE_EQ(dlg.ImageZoomFactor, 32);
    EXPECT_EQ(dlg.Image1->width(), dlg.Picture.width() * 32);
    dlg.ImageZoomFactor = 1;
    // Six halvings lead from 1 to 1/64, which is 0.015625, and the last three clicks must do
    // nothing. Powers of two are exact in a double, so the factors can be compared directly.
    for (int i = 0; i < 9; ++i)
        dlg.ZoomOutBtn->click();
    EXPECT_DOUBLE_EQ(dlg.ImageZoomFactor, 0.015625);
}

TEST_F(ImpassableWindow, SaveAsReplacesAnExistingFileTheUserConfirmed)
{
    TMapImpassableFeaturesDlg& dlg = MapImpassableFeaturesDlg();
    dlg.Command();
    const QString target = Folder.File(QStringLiteral("course_impassableFeatures.tif"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Three bytes of old content: equal sizes after the save show that the image replaced them.
    old.write("old");
    old.close();
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(target);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    dlg.SaveAsBtn->click();
    EXPECT_EQ(QFileInfo(target).size(), QFileInfo(dlg.sTempImageFile).size());
    // The world file that places the image on the map is written beside it under the same base
    // name.
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("course_impassableFeatures.tfw"))));
}

}
