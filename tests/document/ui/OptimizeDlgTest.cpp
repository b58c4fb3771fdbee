// The result dialog of Optimize/Repair: shown once after a run from the menu,
// with the counts of that run.
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/Commands.h"
#include "shell/NonModalForms.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Optimize.h"
#include "document/ui/OptimizeDlg.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Runs the Optimize/Repair menu command on a small faulty map and reads the result dialog through
// a modal answerer while it is up. InstallOptimizeDlg connects the dialog in SetUp; TearDown
// removes the command, the hooks and the open maps, all of which are global. The test also
// registers a plain widget as the colour window, to see that tool windows are hidden during the
// run and return afterwards.
class OptimizeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        InstallOptimizeDlg();
    }
    void TearDown() override
    {
        ZelkTest::InstallRecordingAnswerers();
        // Clears the hooks so that nothing set for this test runs in a later one.
        Optimize::Hooks() = {};
        Commands::FeatureCommands().erase(QStringLiteral("MapOptimizeRepair"));
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            // With Usage at 1 the release is the last one and takes the map off the list; the loop
            // depends on that to end.
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
};

}  // namespace

TEST_F(OptimizeDialog, TheMenuCommandShowsTheRunsCounts) {
    const QString name = Folder.File(QStringLiteral("dlg.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // A line of one point and a line whose symbol the map lacks.
    for (int vertices : {1, 2}) {
        // Both lines carry symbol 102000, which the map lacks. The run should thus find two
        // unknown symbols but only one spurious object, the line with a single point.
        LMain.Init(102000, otLine, 0, 0);
        for (int i = 0; i < vertices; ++i)
            LMain.AddPoint({i * 25600, 0});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    QWidget colours;
    colours.setGeometry(40, 50, 300, 200);
    colours.show();
    // SetSlot returns the former entry. It is put back right after the run, because the new one
    // refers to a local widget.
    const NonModalForms::TSlot kept =
        NonModalForms::SetSlot(NonModalForms::TWindow::Colors, {[&colours] { return &colours; }, {}, {}});
    // Starts as true, so the check below also fails if the dialog never shows.
    bool colourWindowShownMeanwhile = true;
    int shown = 0;
    QString spurious, unknown, unknownStyle, invalidStyle, title, oldSize;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TOptimizeDlg&>(d);
        // Taken while the dialog is up; after the command the window is visible again and would
        // tell nothing.
        colourWindowShownMeanwhile = colours.isVisible();
        ++shown;
        title = dlg.windowTitle();
        spurious = dlg.SpuriousB->text();
        unknown = dlg.UnknownSymB->text();
        unknownStyle = dlg.UnknownSymB->styleSheet();
        invalidStyle = dlg.InvalidSymB->styleSheet();
        oldSize = dlg.OldFileSizeB->text();
        return int(QDialog::Accepted);
    });
    Commands::FeatureCommand(QStringLiteral("MapOptimizeRepair"));
    NonModalForms::SetSlot(NonModalForms::TWindow::Colors, kept);
    NonModalForms::ResetVisibleNonModalForms();
    // The tool window was out of sight while the map was rebuilt, and is back where it stood.
    EXPECT_FALSE(colourWindowShownMeanwhile);
    EXPECT_TRUE(colours.isVisible());
    EXPECT_EQ(colours.geometry(), QRect(40, 50, 300, 200));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(title, s_OptimizeRslt);
    EXPECT_EQ(spurious, QStringLiteral("1"));
    // Findings come before the spurious check: the left-out line counts too.
    EXPECT_EQ(unknown, QStringLiteral("2 (") + s_NotDeleted + QLatin1Char(')'));
    // Of the two styles only that of the unknown symbols is set, since the run found no invalid
    // ones.
    EXPECT_FALSE(unknownStyle.isEmpty()) << "shown in red";
    EXPECT_TRUE(invalidStyle.isEmpty());
    EXPECT_EQ(oldSize, CardinalToThousandsStr(Optimize::LastResult().OldFileSize));
    // Of the two lines only the one-point line is gone; an unknown symbol alone does not remove an
    // object.
    EXPECT_EQ(kmd->nIndex, 1u);
}
