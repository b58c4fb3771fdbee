// DEM > "Create optimized DEM for Course Setting..." and DEM > "DEM
// Information": the dialog's states, its sources and targets, and the lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/CsDem.h"
#include "terrain/Dem.h"
#include "terrain/ui/CsDemDlgs.h"

namespace {

// The hooks, the modal answerer and the message flag are shared by the whole test program. The
// fixture therefore points them at the test's own folder in SetUp and puts them back in TearDown,
// so that no test depends on which one ran before it.
class CsDemDialogs : public DemTest::TDemMapFixture {
protected:
    CsDemDialogs() : TDemMapFixture("event.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        SavedShowMessage = ShowOptimizedDemCreatedMessage;
        // The hook captures this fixture, so it must not outlive it; TearDown replaces it with an
        // empty set of hooks.
        CsDemHooks().TemporaryFolder = [this] { return Folder.Path(); };
    }
    void TearDown() override
    {
        // The tests install answerers that capture their local variables by reference. The
        // recording ones replace them before the base class tears down the map.
        ZelkTest::InstallRecordingAnswerers();
        DemHooks() = TDemHooks();
        CsDemHooks() = TCsDemHooks();
        ShowOptimizedDemCreatedMessage = SavedShowMessage;
        TDemMapFixture::TearDown();
    }
    // Writes a flat model of 3 x 3 points, 200 cm apart, whose west edge is given in centimetres.
    // The default 50000000 is 500 km. Models written with different west edges lie in the same
    // rows and can be joined side by side.
    QString WriteModel(const QString& name, int32_t west100 = 50000000)
    {
        TDem dem(nullptr);
        EXPECT_TRUE(dem.SetGrid(west100, 20000400, 200, 3, 3, std::vector<uint32_t>(9, 41000)));
        const QString path = Folder.File(name);
        EXPECT_TRUE(DemFile::Write(path, dem.Header, dem.Heights).isEmpty());
        return path;
    }
    void LoadModel(const QString& path)
    {
        Kmd->Dem->Filename = path;
        Kmd->Dem->LoadKmdDem(false, false);
        // ASSERT works only in a function that returns void and leaves only this helper, so a
        // caller goes on after a failure here.
        ASSERT_TRUE(Kmd->Dem->Loaded);
    }
    bool SavedShowMessage = true;
};

TEST_F(CsDemDialogs, InitialStatesFollowTheLoadedModelAndTheProject)
{
    TDemOptimizeAndEmbedDlg dialog;
    // No model loaded: only the folder choice, OK waits for a file.
    dialog.Init();
    dialog.UpdateEnable();
    EXPECT_FALSE(dialog.UseLoadedDemRb->isEnabled());
    EXPECT_TRUE(dialog.UseDemsFromFolderRb->isChecked());
    EXPECT_TRUE(dialog.OptimizedDemLoadCb->isChecked());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    dialog.done(QDialog::Accepted);
    // The result is still 0, the value a new dialog starts with, because done() was refused. An
    // accepted dialog would give 1.
    EXPECT_EQ(dialog.result(), 0) << "OK without a source keeps the dialog open";

    LoadModel(WriteModel(QStringLiteral("a_DTM.kmdDem")));
    // Each case changes just the project kind or the file name of the loaded model. A
    // course-setting model that is already loaded switches the three target controls off, while
    // the OK button stays enabled. The extension is compared with its case, so "x.KMDCSDEM" counts
    // as an ordinary model.
    struct Case {
        const char* what;
        bool courseSetting;
        const char* file;
        bool loadChecked, targetsEnabled;
    };
    const Case cases[] = {
        {"a map", false, nullptr, false, true},
        {"a course-setting project", true, nullptr, true, true},
        {"a course-setting model loaded", false, "x.kmdCsDem", false, false},
        {"an extension differing in case", false, "x.KMDCSDEM", false, true},
    };
    const QString loaded = Kmd->Dem->Filename;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kmd->Cs->IsCourseSetting = c.courseSetting;
        Kmd->Dem->Filename = loaded;
        if (c.file) {
            Kmd->Dem->Filename = Folder.File(QString::fromLatin1(c.file));
            // An empty file is enough here: the heights loaded earlier stay in memory and only the
            // name changes.
            QFile(Kmd->Dem->Filename).open(QIODevice::WriteOnly);
        }
        // The same dialog is used for all cases, so Init has to set each state anew and must not
        // keep what the case before left behind.
        dialog.Init();
        dialog.UpdateEnable();
        EXPECT_TRUE(dialog.UseLoadedDemRb->isChecked());
        EXPECT_TRUE(dialog.OptimizedDemEmbedRb->isChecked());
        EXPECT_EQ(dialog.LoadedDemFileL->text(), QFileInfo(Kmd->Dem->Filename).absoluteFilePath());
        EXPECT_EQ(dialog.OptimizedDemLoadCb->isChecked(), c.loadChecked);
        EXPECT_EQ(dialog.OptimizedDemEmbedRb->isEnabled(), c.targetsEnabled);
        EXPECT_EQ(dialog.OptimizedDemSaveAsFileRb->isEnabled(), c.targetsEnabled);
        EXPECT_EQ(dialog.OptimizedDemLoadCb->isEnabled(), c.targetsEnabled);
        EXPECT_TRUE(dialog.OKBtn->isEnabled());
        EXPECT_FALSE(dialog.AddDemFilesBtn->isEnabled());
    }
    Kmd->Cs->IsCourseSetting = false;
    Kmd->Dem->Filename = loaded;
}

TEST_F(CsDemDialogs, ChosenFilesReplaceEachOtherAndJoinTheLoadedModel)
{
    const QString a = WriteModel(QStringLiteral("a_DTM.kmdDem"), 50000000);
    const QString b = WriteModel(QStringLiteral("b_DTM.kmdDem"), 50000400);
    const QString c = WriteModel(QStringLiteral("c_DTM.kmdDem"), 50000800);
    // The replaced file dialog hands out one answer per click: first a, then b. Two clicks use up
    // the list.
    std::vector<QStringList> answers{{a}, {b}};
    DemHooks().OpenFilesDialog = [&answers](const QString&, const QString&, const QString&) {
        QStringList next = answers.front();
        answers.erase(answers.begin());
        return next;
    };
    LoadModel(c);
    TDemOptimizeAndEmbedDlg dialog;
    dialog.Init();
    dialog.UseDemsFromFolderRb->click();
    EXPECT_TRUE(dialog.AddDemFilesBtn->isEnabled());
    dialog.AddDemFilesBtn->click();
    dialog.AddDemFilesBtn->click();
    // The second choice replaces the first and is not added to it, so a is gone from both the file
    // names and the visible list.
    EXPECT_EQ(dialog.KmdDemFiles, QStringList{b});
    ASSERT_EQ(dialog.DemFilesListB->count(), 1);
    EXPECT_EQ(dialog.DemFilesListB->item(0)->text(), QStringLiteral("b_DTM.kmdDem"));
    EXPECT_FALSE(dialog.DemFilesListB->isEnabled());
    // Back to the loaded model: both files are converted, into the map file.
    dialog.UseLoadedDemRb->click();
    dialog.OptimizedDemLoadCb->setChecked(true);
    // With the message switched off a successful run shows no box, which is checked below through
    // ShownBoxes.
    ShowOptimizedDemCreatedMessage = false;
    ASSERT_TRUE(dialog.Run());
    TDem& dem = *Kmd->Dem;
    EXPECT_TRUE(dem.IsEmbeddedDem());
    ASSERT_TRUE(dem.IsEmbeddedDemLoaded());
    // The model b has columns at 0, 2 and 4 m from its west edge and c, 4 m further east, at 4, 6
    // and 8 m. They share the column at 4 m, so 3 + 3 - 1 = 5 remain. File a would lie 4 m further
    // west and make it 7.
    EXPECT_EQ(dem.Columns(), 5);   // b and c side by side at 2 m
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    dialog.RemoveAllDemFiles();
    EXPECT_TRUE(dialog.KmdDemFiles.isEmpty());
    EXPECT_EQ(dialog.DemFilesListB->count(), 0);
}

TEST_F(CsDemDialogs, CancelLeavesWithoutMakingAModel)
{
    // The start value -1 is no dialog result, so finding Rejected afterwards also proves that the
    // answerer ran.
    int result = -1;
    // The answerer stands in for the modal loop: it gets the dialog that Command opens, presses
    // its buttons directly and returns the result that Command then sees.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemOptimizeAndEmbedDlg&>(d);
        EXPECT_TRUE(dlg.OKBtn->isDefault());
        dlg.CancelBtn->click();
        result = d.result();
        return result;
    });
    EXPECT_FALSE(TDemOptimizeAndEmbedDlg::Command());
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(Kmd->Dem->Loaded);
}

TEST_F(CsDemDialogs, SavedBesideTheMapTheSuccessIsToldOnlyAfterASuccess)
{
    const QString a = WriteModel(QStringLiteral("a_DTM.kmdDem"));
    LoadModel(a);
    ShowOptimizedDemCreatedMessage = true;
    QStringList shown;
    // Run itself is called directly, so the dialogs that reach this answerer are those opened
    // during the run. Exactly one is expected after a success.
    Platform::SetModalAnswerer([&shown](QDialog& d) {
        shown << d.objectName();
        return int(QDialog::Rejected);
    });
    TDemOptimizeAndEmbedDlg dialog;
    dialog.Init();
    dialog.OptimizedDemSaveAsFileRb->click();
    dialog.OptimizedDemLoadCb->setChecked(false);
    ASSERT_TRUE(dialog.Run());
    // The target name is made from the map's name, event.kmd, and the file lies in the map's
    // folder.
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("event_csDTM.kmdCsDem"))));
    EXPECT_EQ(Kmd->Dem->Filename, a) << "the loaded model stays";
    EXPECT_EQ(shown.size(), 1);

    // The source gone: no success message.
    shown.clear();
    QFile::remove(a);
    dialog.UseDemsFromFolderRb->click();
    // The loaded model is still in memory, so removing its file alone would not make the run fail.
    // The source is therefore switched to the chosen files, and the list is filled directly
    // without a file dialog.
    dialog.KmdDemFiles = {a};
    EXPECT_FALSE(dialog.Run());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CsDemDialogs, InformationShowsTheListsThatHaveAModel)
{
    TDem source(nullptr);
    ASSERT_TRUE(source.SetGrid(50000000, 20000400, 200, 3, 3, std::vector<uint32_t>(9, 41000)));
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(source));
    // The course-setting model is put into the map file but not loaded, so the dialog has to fetch
    // its data from the file.
    ASSERT_TRUE(Kmd->Dem->EmbedCsDemBinaryIntoKmdFile(cs, false));
    TDemInfoDlg dialog;
    dialog.FormShow();
    // The dialog itself is never shown here, which would make isVisible() false for both lists.
    // isVisibleTo() tells whether a list would appear together with the dialog.
    EXPECT_FALSE(dialog.DemList1->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.DemList2->isVisibleTo(&dialog));
    EXPECT_GE(dialog.DemList2->rowCount(), 13);
    EXPECT_FALSE(Kmd->Dem->Loaded) << "the look leaves it closed";

    const QString a = WriteModel(QStringLiteral("a_DTM.kmdDem"));
    LoadModel(a);
    // A second FormShow on the same dialog has to bring back the list that the first one hid. The
    // ordinary model now fills the left list and the embedded one keeps the right, and looking at
    // the embedded one must not displace the loaded model.
    dialog.FormShow();
    EXPECT_TRUE(dialog.DemList1->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.DemList2->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.DemList1->rowCount(), 13);
    EXPECT_LT(dialog.DemList1->x(), dialog.DemList2->x());
    EXPECT_EQ(Kmd->Dem->Filename, a);
    EXPECT_TRUE(Kmd->Dem->Loaded);
}

}
