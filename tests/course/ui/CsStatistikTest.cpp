// The statistics dialog over a small event: what it shows, and the export
// from the menu, which writes the file and opens it without showing the dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTableWidget>

#include "course/CsEventFixture.h"
#include "course/ui/CsStatistik.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"

using namespace CsTest;

namespace {

// Opens the statistics dialog on one or two small courses and compares its grids and lists with
// figures that can be worked out by hand. Command(true) shows the dialog to the answerer, while
// Command(false) prepares the figures for ExportBtnClick without showing it. The export then
// passes through a file dialog and the open handler, which the tests replace. TearDown takes both
// replacements away again.
class CsStatDialog : public CsEvent {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        Platform::SetOpenHandler({});
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
};

TEST_F(CsStatDialog, ShowsTheComputation)
{
    Course("A|R4|sS1|c31|c32|fF1");
    Course("B|R6|sS1|c31|c32|c33|fF1");
    bool shown = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TCsStatDlg&>(d);
        shown = true;
        EXPECT_EQ(dlg.HelpContext, 1347);
        EXPECT_EQ(dlg.ControlsGrid->rowCount(), 9);
        // The sum over both courses that use the control: 4 from R4 and 6 from R6.
        EXPECT_EQ(dlg.ControlsGrid->item(1, 2)->text(), QStringLiteral("10"));
        // Legs of one course only are hidden until the box is unticked.
        const int shared = dlg.LegStatisticsGrid->rowCount();
        // Both courses run S1-31 and 31-32. The legs 32-F1, 32-33 and 33-F1 belong to one course
        // each, so unticking the box raises the count from 2 to 5.
        EXPECT_EQ(shared, 2);
        dlg.HideLegsUsedInOneCourseOnlyCb->setChecked(false);
        EXPECT_EQ(dlg.LegStatisticsGrid->rowCount(), 5);
        EXPECT_EQ(dlg.ControlCourseGrid->item(0, 2)->text(), QStringLiteral("B"));
        EXPECT_EQ(dlg.NumberOfCoursesE->text(), QStringLiteral("2"));
        dlg.HideLegsUsedInOneCourseOnlyCb->setChecked(true);
        // Choosing a row again, or another, shows that row's courses alone.
        for (QListWidget* list : {dlg.ControlCoursesB, dlg.LegCoursesB}) {
            SCOPED_TRACE(list == dlg.ControlCoursesB ? "controls" : "legs");
            const bool controls = list == dlg.ControlCoursesB;
            auto choose = [&](int row) {
                controls ? dlg.ShowControlCourseAndClassNamesInList(row) : dlg.ShowLegCourseAndClassNamesInList(row);
            };
            choose(0);
            const int first = list->count();
            EXPECT_GT(first, 0);
            // Going to another row and back must give the first count again. If the list were not
            // emptied on each choice, the count would grow.
            choose(1);
            choose(0);
            EXPECT_EQ(list->count(), first);
        }
        return int(QDialog::Accepted);
    });
    CsStatDlg().Command(true);
    EXPECT_TRUE(shown);
}

TEST_F(CsStatDialog, MenuExportWritesAndOpensTheFile)
{
    Course("A|R4|sS1|c31|c32|fF1");
    const QString target = Folder.File(QStringLiteral("out.Statistics.txt"));
    QString proposed, opened;
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        ++dialogs;
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // The proposed name is read before selectFile replaces it with the target.
            proposed = files->selectedFiles().value(0);
            files->selectFile(target);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    Platform::SetOpenHandler([&](const QString& f, QString&) {
        opened = f;
        return true;
    });
    CsStatDlg().Command(false);
    CsStatDlg().ExportBtnClick();
    // One dialog over both calls is the file dialog, so the statistics dialog itself never
    // appeared.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("course.Statistics.txt"))) << proposed.toStdString();
    EXPECT_EQ(opened, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("31-32\t1\tA\t"));

    // Nothing is opened after a failed write.
    opened.clear();
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // The folder missing does not exist, so the file cannot be created. The open handler
            // from above is still installed and would fill opened if it were called.
            files->selectFile(Folder.File(QStringLiteral("missing/x.txt")));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    CsStatDlg().ExportBtnClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
}

}
