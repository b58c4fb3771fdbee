/*
 * Runs the scan command from device choice to finished background map against SANE's test backend,
 * with the dialogs answered by code. The fixture points SANE at a configuration folder it writes
 * itself and swaps global hooks and the background map folder for the length of a test. A test
 * that runs the command calls Answer first, because the command works through its dialogs before
 * it returns. Results are read from the map's background list, the saved file, the recorded
 * message boxes and the temporary folder.
 */
#include "background/ui/Scan.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

#include <sane/sane.h>

#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "background/GeorefRaster.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

// SANE's test backend through a configuration folder made here.
class ScanTest : public ZelkTest::TWorkWindowFixture {
protected:
    // The environment variable is set before the first SANE call of the test. The list of
    // temporary files is taken last, so a test can compare against it to find what a scan left
    // behind.
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        // Whether the variable existed is kept apart from its value, so that TearDown can remove
        // it again instead of leaving it set to an empty string.
        HadConfig = qEnvironmentVariableIsSet("SANE_CONFIG_DIR");
        SavedConfig = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", Config.path().toLocal8Bit());
        Configure("test\n", 1);
        SavedFolder = BackgroundMapFolder;
        BackgroundMapFolder = Folder.Path();
        InstallScan();
        // Stands in for the resolution dialog, so that adding a map goes on without a window. The
        // 300 answered here is not what ends up in the picture file: the first test finds the
        // device's 50 dpi there.
        BackgroundMapResol::BackgroundMapResolDlgHook = [](const BackgroundMapResol::TProposal&,
                                                           BackgroundMapResol::TAnswer& a) {
            a.Resolution = QStringLiteral("300");
            a.DraftScale = QStringLiteral("10000");
            a.Angle = QStringLiteral("0");
            return true;
        };
        TempBefore = TempEntries();
    }
    void TearDown() override {
        UninstallScan();
        ZelkTest::ResetBoxes();
        Scan::OpenedHook = nullptr;
        GeorefRaster::GeorefRasterDlgHook = nullptr;
        BackgroundMapResol::BackgroundMapResolDlgHook = nullptr;
        BackgroundMapFolder = SavedFolder;
        if (HadConfig)
            qputenv("SANE_CONFIG_DIR", SavedConfig);
        else
            qunsetenv("SANE_CONFIG_DIR");
        // The lambda set by Answer captures this, so it must not be asked again once the fixture
        // is gone.
        ZelkTest::InstallRecordingAnswerers();
        // This one can be unset, hence the test before the call.
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        FreeLoadedRasters();
        TWorkWindowFixture::TearDown();
    }
    // Writes dll.conf, which names the backends SANE loads, and test.conf, which describes the
    // test devices. WriteOnly truncates both files, so nothing carries over from an earlier test,
    // and they are closed on return, before SANE reads them. The area of 40 by 30 mm at 50 dpi
    // gives about 79 by 59 pixels (40 / 25.4 * 50), well above the 10 the first test asks for.
    void Configure(const QByteArray& dll, int devices) {
        QFile d(Config.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(dll);
        QFile t(Config.filePath(QStringLiteral("test.conf")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("number_of_devices " + QByteArray::number(devices) +
                "\nresolution 50\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 30.0\n");
    }
    // Looks at files only, not folders. QDir sorts by name by default, so two calls compare equal
    // as long as the same file names are there.
    static QStringList TempEntries() {
        return QDir(Platform::TempFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    // Answers the save dialog with name; the progress window waits for the
    // scanner, or is cancelled with cancel.
    void Answer(const QString& name, bool cancel = false) {
        // name and cancel are copied because the answerer runs after Answer has returned. It also
        // writes SaveDialogs and Choices, by which a test sees what was asked.
        Platform::SetModalAnswerer([name, cancel, this](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                ++SaveDialogs;
                files->selectFile(name);
                return int(QDialog::Accepted);
            }
            if (d.objectName() == QLatin1String("ScanProgressDlg")) {
                // The result returned is the same with and without cancel; the scan learns of the
                // cancelling through the button's click alone.
                if (cancel)
                    d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
                return int(QDialog::Accepted);
            }
            // Picks the second entry, so that the choice is not simply the first one offered.
            // value(1) gives an empty string instead of failing when the list is shorter.
            if (auto* choice = qobject_cast<QInputDialog*>(&d)) {
                Choices = choice->comboBoxItems();
                choice->setTextValue(Choices.value(1));
                return int(QDialog::Accepted);
            }
            // Any other dialog is turned down, so an unexpected one cannot hold up the test.
            return int(QDialog::Rejected);
        });
    }
    // Finds an option by name and sets it. The search starts at 1 because option 0 holds the
    // number of options, and a null descriptor marks the end of the list, which fails the test.
    // Options without a name are passed over. An ASSERT here leaves only this function; the caller
    // goes on.
    static void SetOption(void* handle, const char* name, const QByteArray& text) {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
            ASSERT_TRUE(d) << name;
            if (!d->name || qstrcmp(d->name, name) != 0)
                continue;
            if (d->type == SANE_TYPE_STRING) {
                QByteArray v = text;
                v.resize(d->size);
                ASSERT_EQ(sane_control_option(handle, i, SANE_ACTION_SET_VALUE, v.data(), nullptr), SANE_STATUS_GOOD);
            } else {
                // Every type but a string is sent as a plain integer: "1" switches a Boolean on,
                // "200000" is the number itself. A fixed-point option would not work this way, as
                // its word holds the value times 65536.
                SANE_Word w = SANE_Word(text.toInt());
                ASSERT_EQ(sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &w, nullptr), SANE_STATUS_GOOD);
            }
            return;
        }
    }
    static int Maps() { return CurrentKmd->Bm->BackgroundMapList.Count(); }
    // Gives an empty string when no box was shown, so it can be used in a failure message without
    // a check.
    static QString LastBox() {
        return ZelkTest::ShownBoxes().empty() ? QString() : ZelkTest::ShownBoxes().back().Request.Text;
    }

    // SANE reads SANE_CONFIG_DIR once a process: one folder for every test,
    // whose files each test writes anew.
    static QTemporaryDir& ConfigFolder() {
        static QTemporaryDir folder;
        return folder;
    }
    QTemporaryDir& Config = ConfigFolder();
    bool HadConfig = false;
    QByteArray SavedConfig;
    QString SavedFolder;
    QStringList TempBefore, Choices;
    int SaveDialogs = 0;
};

}

TEST_F(ScanTest, AScanBecomesAVisiblePngBackgroundMap) {
    const QString target = Folder.File(QStringLiteral("scanned.png"));
    Answer(target);
    // Called by its routine name and not as Scan::Command(), so that the name's registration is
    // tested too.
    FeatureMenus::CallRoutine(QStringLiteral("Scan.Command"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << LastBox().toStdString();
    ASSERT_TRUE(QFileInfo::exists(target));
    const QImage png(target);
    EXPECT_GT(png.width(), 10);
    EXPECT_GT(png.height(), 10);
    // Qt gives the resolution in dots per metre: 50 / 0.0254 is about 1968.5. PNG stores whole
    // dots per metre, hence the tolerance of 1.
    EXPECT_NEAR(png.dotsPerMeterX(), 50 / 0.0254, 1) << "the device's 50 dpi";
    ASSERT_EQ(Maps(), 1);
    EXPECT_TRUE(CurrentKmd->Bm->BackgroundMapList.Strings(0).startsWith(QStringLiteral("scanned.png")));
    EXPECT_EQ(TempEntries(), TempBefore) << "nothing is left in the temporary folder";
    EXPECT_EQ(Scan::CurrentHandle(), nullptr);
}

TEST_F(ScanTest, SeveralScannersAreOfferedAndOneChosen) {
    // SetUp has written one device; the file is written again with two before the command looks
    // for scanners.
    Configure("test\n", 2);
    QByteArray opened;
    Scan::OpenedHook = [&opened](void*) { opened = "yes"; };
    Answer(Folder.File(QStringLiteral("two.png")));
    Scan::Command();
    EXPECT_EQ(Choices.size(), 2);
    EXPECT_EQ(opened, "yes");
    EXPECT_EQ(Maps(), 1);
}

TEST_F(ScanTest, FailuresAreReportedAndAddNothing) {
    // Each case must end with exactly one box and without a save dialog, a map, a picture file or
    // a new temporary file. An empty ReturnValue leaves the backend's read option alone. Report is
    // only the beginning of the expected text; in the last two cases the scanner's own message
    // follows it.
    const struct {
        const char* Name;
        QByteArray Dll;
        QByteArray ReturnValue;  // the test backend's read result
        bool Cancel;
        const char* Report;
    } cases[] = {
        {"no scanner", "", "", false, "No scanner was found."},
        {"read fails", "test\n", "SANE_STATUS_IO_ERROR", false, "The scan did not succeed. The scanner reported: "},
        {"cancel", "test\n", "", true, "The scan did not succeed. The scanner reported: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A scan ended early makes the test backend cancel its reader thread
        // asynchronously, which may catch it inside the allocator at its
        // start; the sanitizer's allocator then keeps that lock for good and
        // the next scan hangs. The plain build runs these cases.
        if (ZelkTest::Sanitized() && (c.Cancel || !c.ReturnValue.isEmpty()))
            continue;
        ZelkTest::ResetBoxes();
        SaveDialogs = 0;
        Configure(c.Dll, 1);
        // The options need an open device handle, so they are set in this hook, between opening
        // and reading. Capturing c by reference is enough because the command finishes within the
        // same turn of the loop.
        Scan::OpenedHook = [&c](void* h) {
            if (!c.ReturnValue.isEmpty())
                SetOption(h, "read-return-value", c.ReturnValue);
            // Slow enough that the Cancel button comes first; and the test
            // backend's reader thread, cancelled asynchronously by sane_cancel,
            // can deadlock in the C library when the cancel meets its exit, so
            // it is kept sleeping while the scan is ended early.
            SetOption(h, "read-delay", "1");
            SetOption(h, "read-delay-duration", "200000");
        };
        Answer(Folder.File(QStringLiteral("never.png")), c.Cancel);
        Scan::Command();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(LastBox().startsWith(QString::fromLatin1(c.Report))) << LastBox().toStdString();
        // Routine names go to the log, never into the box.
        EXPECT_FALSE(LastBox().contains(QLatin1String("Scan.Command"))) << LastBox().toStdString();
        // The file name is asked for only once there is a picture, so a failed scan must not reach
        // the save dialog.
        EXPECT_EQ(SaveDialogs, 0);
        EXPECT_EQ(Maps(), 0);
        EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("never.png"))));
        EXPECT_EQ(TempEntries(), TempBefore);
    }
}

// Calls SaveAndAdd directly with a tiny picture, so no scanner is involved. The refused name must
// leave neither file nor map, and scan.PNG shows that the extension is compared without regard to
// case.
TEST_F(ScanTest, OnlyPngNamesAreSavedAndAdded) {
    QImage picture(4, 3, QImage::Format_RGB888);
    picture.fill(Qt::white);
    EXPECT_FALSE(Scan::SaveAndAdd(picture, Folder.File(QStringLiteral("scan.bmp"))));
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("A scan is saved as a PNG file"))) << LastBox().toStdString();
    EXPECT_TRUE(LastBox().contains(QStringLiteral("scan.bmp")));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("scan.bmp"))));
    EXPECT_EQ(Maps(), 0);
    EXPECT_TRUE(Scan::SaveAndAdd(picture, Folder.File(QStringLiteral("scan.PNG"))));
    EXPECT_EQ(Maps(), 1);
}

// The proposed name is work.png both times; only the folder changes. It is BackgroundMapFolder
// while that is set, and the map file's own folder once it is empty. TearDown restores the setting
// cleared here.
TEST_F(ScanTest, TheProposedNameFollowsTheMapFile) {
    EXPECT_EQ(Scan::ProposedFileName(), Folder.Path() + QStringLiteral("/work.png"));
    BackgroundMapFolder.clear();
    EXPECT_EQ(Scan::ProposedFileName(), QFileInfo(CurrentKmd->FileName).absolutePath() + QStringLiteral("/work.png"));
}
