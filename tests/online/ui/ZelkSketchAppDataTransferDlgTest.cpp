// The sketch-app exchange dialog driven by the answerer: the opening checks,
// projects and pages, the online label, the exchange-folder copy and the
// listing of the app's files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "document/Files.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/ui/ZelkSketchAppDataTransferDlg.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
using Dlg = TZelkSketchAppDataTransferDlg;

namespace {

// Fixture that opens a freshly written map with a real-world grid and puts scripted answers in
// place of the dialog's two outside questions, the project name and the network state. A test
// fills Names and Network, then hands Run a function that works the dialog's widgets. Globals
// changed here outlive a test, so SetUp saves them and TearDown puts them back.
class SketchAppDlg : public ::testing::Test {
protected:
    // An ASSERT that fails in here skips the test body, but TearDown still runs.
    void SetUp() override {
        ResetBoxes();
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        int32_t key = 0;
        // 32632 is the EPSG code of WGS 84 / UTM zone 32N. The map stores the program's own grid
        // key, not the EPSG code, so the code is translated first.
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, key));
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->IsRealWorldCord = true;
        SavedDrive = CloudDriveFolder;
        SavedUrl = CloudTransferUrl;
        // Starts without a transfer address; the one test that needs a link sets its own.
        CloudTransferUrl.clear();
        SavedAsk = ShowFileSavedWhileTransferMessage;
        ShowFileSavedWhileTransferMessage = false;
        // Answers name questions from the front of Names, one entry a call. With the list used up
        // it returns false and leaves value alone, which also keeps takeFirst from being called on
        // an empty list.
        Dlg::InputNameHook = [this](const QString&, const QString&, QString& value) {
            if (Names.isEmpty())
                return false;
            value = Names.takeFirst();
            return true;
        };
        // Counts the request at once but answers through a zero timer, so done runs only when
        // events are processed. The state is copied at the time of the request: changing Network
        // later affects later probes, not one already waiting.
        Dlg::OnlineProbeHook = [this](const QString&, std::function<void(Dlg::TOnline)> done) {
            ++Probes;
            // The answer may come after the test: it holds no reference to it.
            QTimer::singleShot(0, [done, state = Network] { done(state); });
        };
    }
    void TearDown() override {
        // Both hooks capture this fixture and are reached through the dialog class, so they must
        // be cleared before the fixture goes away.
        Dlg::InputNameHook = nullptr;
        Dlg::OnlineProbeHook = nullptr;
        CloudDriveFolder = SavedDrive;
        CloudTransferUrl = SavedUrl;
        ShowFileSavedWhileTransferMessage = SavedAsk;
        MapIsOpen = SavedMapIsOpen;
        // The current-map pointer is dropped before the map is released, so that it does not point
        // at a released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        QDir(ZelkMobileDataTransferAPI::LocalRoot()).removeRecursively();
        InstallRecordingAnswerers();
        if (InstallInterfaceAnswerers)
            InstallInterfaceAnswerers();
    }
    // Runs the dialog; inside runs while it is shown, then it is closed.
    void Run(const std::function<void(Dlg&)>& inside) {
        // Replaces the modal answerer: the exchange dialog is counted, handed to inside and closed
        // with IDOK, while another dialog gets IDCANCEL and is not counted. An ASSERT failing
        // within inside only leaves that function; the dialog still closes and the code after Run
        // goes on.
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto* dlg = dynamic_cast<Dlg*>(&d);
            if (!dlg)
                return int(Platform::IDCANCEL);
            ++Shown;
            inside(*dlg);
            return int(Platform::IDOK);
        });
        Dlg dlg;
        dlg.Command(-1);
    }
    // Joins the texts of the recorded message boxes, one per line, so a test can look for a
    // message without knowing its position.
    static QString Boxes() {
        QString all;
        for (const auto& b : ShownBoxes())
            all += b.Request.Text + u'\n';
        return all;
    }

    TTempFolder Folder;
    TKmd* Kmd = nullptr;
    bool SavedMapIsOpen = false, SavedAsk = true;
    QString SavedDrive, SavedUrl;
    // Answers for the name question in the order they are asked, taken off as they are used.
    QStringList Names;
    int Shown = 0, Probes = 0;
    Dlg::TOnline Network = Dlg::TOnline::Online;
};

TEST_F(SketchAppDlg, MapWithoutGridAsksForOneAndStopsWhenNoneIsChosen) {
    // Overrides the valid grid from SetUp before the dialog opens.
    Kmd->ScaleCs->GridZone = 1000;
    int choosers = 0;
    // Run would cancel the grid chooser without counting it, so this test installs an answerer
    // that counts both kinds of dialog and cancels them.
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (dynamic_cast<TCooSystemDlg*>(&d))
            ++choosers;
        if (dynamic_cast<Dlg*>(&d))
            ++Shown;
        return int(Platform::IDCANCEL);
    });
    Dlg dlg;
    dlg.Command(-1);
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(Shown, 0);
}

TEST_F(SketchAppDlg, GridWithoutEpsgCodeIsRefused) {
    Kmd->ScaleCs->GridZone = 60000;   // a local grid without a code
    int32_t epsg = 0;
    // Whether this grid has a code depends on the grid data present, so the test skips when its
    // premise does not hold.
    if (CooSys::GetGridEpsgCode(60000, epsg) && epsg > 0)
        GTEST_SKIP() << "grid 60000 has a code here";
    // The function is empty because the dialog must not get as far as being shown; the zero in
    // Shown proves it.
    Run([](Dlg&) {});
    EXPECT_EQ(Shown, 0);
    EXPECT_TRUE(Boxes().contains(s_ZelkSketchAppRequiresMapGridWithEpsgCode + QStringLiteral(" Grid ID = 60000")))
        << Boxes().toStdString();
}

TEST_F(SketchAppDlg, ProjectsPagesAndTheStoredList) {
    // Two answers for one click on the create button: "ab" is turned down as too short and the
    // question comes again, so "Forest" becomes the only project.
    Names = {QStringLiteral("ab"), QStringLiteral("Forest")};
    Run([&](Dlg& d) {
        EXPECT_EQ(d.CurrentPage, 0);
        // No project: the side menu stays on the projects.
        d.MenuBtns[1]->click();
        EXPECT_EQ(d.CurrentPage, 0);
        EXPECT_TRUE(Boxes().contains(s_NoProjectSelected));
        d.CreateProjectBtn->click();
        ASSERT_EQ(d.ProjectsLb->count(), 1);
        EXPECT_EQ(d.ProjectsLb->item(0)->text(), QStringLiteral("Forest")) << "the short name was asked again";
        EXPECT_EQ(d.ProjectList.prjIdx, 0);
        d.PutDataToAppBtn->click();
        EXPECT_EQ(d.CurrentPage, 1);
        EXPECT_EQ(d.MenuBtns[1]->text(), s_ArrangeExport);
        // The state is set by hand, so no export runs: 11 keeps the dialog on page 1, 12 lets the
        // same button go on to page 2.
        d.Status = 11;
        d.MenuBtns[2]->click();
        EXPECT_EQ(d.CurrentPage, 1) << "no transfer page after a failed export";
        d.Status = 12;
        d.MenuBtns[2]->click();
        EXPECT_EQ(d.CurrentPage, 2);
        EXPECT_EQ(d.MenuBtns[2]->text(), s_TransferAndShare);
    });
    EXPECT_EQ(Shown, 1);
    // Closing stored the list in the map.
    TZelkAppTransferProjectList stored;
    // Reads the list back from the map into a new object after the dialog is gone, so the name can
    // only come from what was stored.
    stored.LoadDataFromParameterStrings(*Kmd);
    ASSERT_EQ(stored.Projects.size(), 1u);
    EXPECT_EQ(stored.Projects[0].Name, QStringLiteral("Forest"));
}

TEST_F(SketchAppDlg, OnlineLabelFollowsTheTickButNotDuringAStep) {
    Run([&](Dlg& d) {
        // Delivers the answer of the probe made while the dialog opened; without this the label
        // would not have its first state yet.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.OnlineStatusL->text(), QStringLiteral("Online"));
        const int before = Probes;
        Network = Dlg::TOnline::NoInternet;
        d.Status = 30;   // an upload runs
        // The network has already changed, but with a step running the tick must not even ask,
        // hence the unchanged count.
        d.CheckIfOnlineTimerTimer();
        EXPECT_EQ(Probes, before);
        d.Status = 32;
        d.CheckIfOnlineTimerTimer();
        // No events are processed between the two ticks, so the first request is still open and
        // the count rises by one, not two.
        d.CheckIfOnlineTimerTimer();   // one request at a time
        // The probe answers later, through the event loop: the tick went on without it.
        EXPECT_EQ(d.OnlineStatusL->text(), QStringLiteral("Online")) << "the tick never waits for the network";
        EXPECT_EQ(Probes, before + 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.OnlineStatusL->text(), s_NoInternetConnection);
    });
}

TEST_F(SketchAppDlg, ExchangeFolderCopyAndImportListing) {
    const QString drive = Folder.File(QStringLiteral("Drive"));
    ASSERT_TRUE(QDir().mkpath(drive));
    CloudDriveFolder = drive;
    Names = {QStringLiteral("Field")};
    Run([&](Dlg& d) {
        d.CreateProjectBtn->click();
        TZelkDataTransferProject& p = d.Project();
        // An export as the export would leave it.
        const QString out = p.GetLocalProjectExportPath();
        // Empty files are enough, since the copy is judged by which names arrive. Each QFile
        // closes at the end of its round, before the copy starts.
        for (const char* f : {"map.kmd", "mapls.png", "mapls.pgw"}) {
            QFile file(out + QLatin1String(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        d.PutDataToAppBtn->click();
        d.Status = 12;
        d.ShowPage(2);
        d.OptionRb[1]->click();
        ASSERT_EQ(d.DataTransferOption, Dlg::TDataTransferOption::dtoDataExchangeDrive);
        ASSERT_TRUE(d.UploadBtn->isEnabled());
        d.UploadBtn->click();
        EXPECT_EQ(d.Status, 22);
        EXPECT_EQ(d.CopyOrUploadStatusL->text(), s_CopySuccessful);
        const QString target = p.GetCloudDriveProjectExportPath();
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("mapls.png")).isFile());
        // The world file was in the export folder but is left out of the copy.
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("mapls.pgw")));
        // The app's files come back through the drive's import folder.
        const QString in = p.GetCloudDriveProjectImportPath();
        ASSERT_FALSE(in.isEmpty());
        // Creates the import folder along with its subfolder; opening a file for writing does not
        // create folders.
        QDir().mkpath(in + QStringLiteral("sub"));
        // Four files, two of them to be listed: the count of 2 below shows that OTHER.KMD and the
        // file in the subfolder are passed over.
        for (const char* f : {"sketch.kmd", "track.db", "OTHER.KMD", "sub/deep.kmd"}) {
            QFile file(in + QLatin1String(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Goes back to the projects first, because the direction of the transfer is chosen there.
        d.actManageProjectsExecute();
        d.GetDataFromAppBtn->click();
        EXPECT_EQ(d.CurrentPage, 1);
        d.OptionRb[1]->click();
        ASSERT_TRUE(d.GetImportableFilesBtn->isEnabled());
        d.GetImportableFilesBtn->click();
        EXPECT_EQ(d.Status, 42);
        EXPECT_EQ(d.CurrentPage, 2);
        ASSERT_EQ(d.KmdFilesLb->count(), 2);
        EXPECT_EQ(d.KmdFilesLb->item(0)->text(), QStringLiteral("sketch.kmd (sketches)"));
        EXPECT_EQ(d.KmdFilesLb->item(1)->text(), QStringLiteral("track.db (GPS log)"));
        d.KmdFilesLb->item(0)->setSelected(true);
        EXPECT_FALSE(d.GpsTrackAssignSymbolCb->isEnabled()) << "map files only: no symbol";
    });
}

TEST_F(SketchAppDlg, ExportPageChoosesResolutionAndVisibleBackgroundMaps) {
    // Three visible and two hidden maps on disk: the visible ones are chosen.
    auto maps = [&](int count, int visible) {
        // Both cases use the same map, so the list of the previous case has to go first.
        Kmd->Bm->BackgroundMapList.Clear();
        for (int i = 0; i < count; ++i) {
            const QString file = Folder.File(QStringLiteral("b%1.jpg").arg(i));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // With count 5 and visible 3, maps 0 to 2 get the flag "1" and maps 3 and 4 get "0";
            // their numbers run from 1 to 5.
            Kmd->Bm->BackgroundMapList.AddNum(file + MakeStrField(u's', i < visible ? QStringLiteral("1") : QStringLiteral("0")), i + 1);
        }
    };
    struct Case { double scale; int count, visible, selected, dpi; };
    // At 1:4000 the three visible maps of five are preselected. At 1:10000 all 25 are visible, yet
    // none is preselected, and the resolution drops from 1270 to 762.
    const Case cases[] = {{4000, 5, 3, 3, 1270}, {10000, 25, 25, 0, 762}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        maps(c.count, c.visible);
        Kmd->ScaleCs->MapScale = c.scale;
        // A name of its own per case, as the map keeps the project stored when the first dialog
        // closed.
        Names = {QStringLiteral("Project%1").arg(c.count)};
        Run([&](Dlg& d) {
            d.CreateProjectBtn->click();
            d.PutDataToAppBtn->click();
            EXPECT_EQ(d.BackgroundMapsLB->count(), c.count);
            EXPECT_EQ(int(d.BackgroundMapsLB->selectedItems().size()), c.selected);
            EXPECT_EQ(d.ResolutionB->currentData().toInt(), c.dpi);
            // A stored resolution wins over the scale's.
            d.Project().ExpSettings.iMapAsPngResolution = 1016;
            // The setting was changed behind the page's back, so the page has to load it again.
            d.LoadExportSettings();
            EXPECT_EQ(d.ResolutionB->currentData().toInt(), 1016);
        });
    }
}

TEST_F(SketchAppDlg, QrCodeOfAnUploadedProjectReadsAsItsLink) {
    CloudTransferUrl = QStringLiteral("https://transfer.invalid");
    Names = {QStringLiteral("Shared")};
    Run([&](Dlg& d) {
        d.CreateProjectBtn->click();
        // The id, flag, direction, option, page and status are set directly to stand for a
        // finished upload without a server; SetStatus then derives the link and the code image
        // from them.
        d.Project().Id = QStringLiteral("abc-123");
        d.Project().IsZelkCloudTransferProject = true;
        d.TransferDirection = Dlg::TTransferDirection::tdPut;
        d.DataTransferOption = Dlg::TDataTransferOption::dtoZelkCloud;
        d.CurrentPage = 2;
        d.Status = 32;
        d.SetStatus();
        EXPECT_EQ(d.TransferLinkE->text(), QStringLiteral("https://transfer.invalid/project/abc-123"));
        EXPECT_TRUE(d.CopyLinkBtn->isEnabled());
        const QString file = d.Project().GetLocalProjectQrFilename();
        ASSERT_TRUE(QFileInfo(file).isFile());
        QProcess zbar;
        // Needs the zbarimg program on the path. With --raw it prints the bare content without the
        // symbol type, and the trim below removes the line end, so the text can be compared with
        // the link directly.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        ASSERT_TRUE(zbar.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), d.TransferLinkE->text());
        // Another upload state hides the share group's link again.
        d.Status = 31;
        d.SetStatus();
        EXPECT_FALSE(d.ShareGb->isVisibleTo(&d));
    });
}

}
