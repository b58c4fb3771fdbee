// The preferences dialog driven by the test answerer: what it shows of odd
// stored values, the page a refused value brings up, the order of the apply
// steps, and the settings file it leaves (read back by an outside reader).
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>

#include "shell/RegistryZelk.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "terrain/DemGoogleApi.h"
#include "settings/Settings.h"
#include "settings/ui/PreferencesDlg.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// Drives the shared dialog against a temporary settings file. The hooks that would act on the main
// window are replaced by ones that note their name in Steps, so a test can compare which apply
// steps ran and in what order.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Redirected before the settings are reset and before any test saves, so that nothing
        // reaches the user's own file.
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        RegistryZelk::ResetSettingsToDefaults();
        ResetBoxes();
        SavedHooks = PreferencesHooks();
        TPreferencesHooks& h = PreferencesHooks();
        // Starts from an empty set of hooks, so one that a test needs beyond those below, such as
        // ResetDocking, has to be set by that test.
        h = TPreferencesHooks{};
        // Makes a hook that notes its step. The pointer is kept and not the text, which works
        // because the names passed in are string literals.
        auto note = [this](const char* step) { return [this, step] { Steps.push_back(step); }; };
        h.LoadCursors = note("cursors");
        h.RecreateScreenGridPens = note("grid pens");
        h.SetToolbarVisible = [this](const QString& name, bool) { Steps.push_back("toolbar " + name.toStdString()); };
        h.CheckFloatingToolbars = note("floating toolbars");
        h.ApplyStyle = [this](int32_t) { Steps.push_back("style"); };
        h.InitColorCurveTables = note("colour curves");
        h.CheckGpsLogFolder = note("gps folder");
        h.ApplyUnsymbolizedColor = note("unsymbolized colour");
        h.RecreateMarkPens = note("mark pens");
        // The one hook here that does real work besides noting its step: without the save, the
        // settings file test would find nothing to read.
        h.SaveSettings = [this] {
            Steps.push_back("save");
            RegistryZelk::SaveConfigRegistry();
        };
        h.SetupRightPanel = note("right panel");
        h.RedrawScreen = note("redraw");
    }
    // The hooks capture the fixture, so the saved ones have to be back before it is destroyed. The
    // settings are reset while the temporary file is still in use.
    void TearDown() override
    {
        InstallRecordingAnswerers();
        PreferencesHooks() = SavedHooks;
        RegistryZelk::ResetSettingsToDefaults();
        Platform::SetRegistryFile(QString());
        ResetBoxes();
    }
    // Hands the dialog to the test's function and rejects a dialog of another type. The function
    // is copied because the answerer is called later, from within Command.
    void Answer(std::function<int(TPreferencesDlg&)> f)
    {
        Platform::SetModalAnswerer([f](QDialog& d) {
            auto* dlg = dynamic_cast<TPreferencesDlg*>(&d);
            return dlg ? f(*dlg) : int(QDialog::Rejected);
        });
    }
    // The dialog object is shared and may still hold Accepted from an earlier run, so the result
    // is cleared first. A refused value leaves the dialog open and the result at Rejected, which
    // the caller can then tell from an accepted OK.
    static int ClickOk(TPreferencesDlg& d)
    {
        d.setResult(QDialog::Rejected);
        d.OkBtn->click();
        return d.result();
    }
    QString Crudini(const QString& section, const QString& key)
    {
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), Platform::RegistryFile(), section, key});
        if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
            return QStringLiteral("<none>");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    TTempFolder Folder;
    TPreferencesHooks SavedHooks;
    std::vector<std::string> Steps;
};

}  // namespace

TEST_F(Preferences, OddStoredValuesShowAsTheirDefaultsAndOkStoresThem)
{
    // Values the dialog has no choice for: a tolerance of 41 shows as 3, a mark size of 4 as the
    // first entry, which stands for 3, and a smoothing of 7 as entry 1.
    SelectTolerance = 41;
    MarkSize = 4;
    SmoothFreehandDrawing = 7;
    HiddenBackgroundMapsInSpotColorViewWarning = false;
    QString shownTolerance;
    int shownMark = -1, shownSmooth = -1;
    bool bgGroupHidden = false;
    Answer([&](TPreferencesDlg& d) {
        // Read before the click on OK, since the point is what the dialog made of the stored
        // values when it opened.
        shownTolerance = d.SelectObjectsToleranceE->text();
        shownMark = d.MarkSizeCb->currentIndex();
        shownSmooth = d.SmoothFreehandDrawingCb->currentIndex();
        bgGroupHidden = d.HiddenBgMapB->isHidden();
        return ClickOk(d);
    });
    PreferencesDlg().Command();
    EXPECT_EQ(shownTolerance, QStringLiteral("3"));
    EXPECT_EQ(shownMark, 0);
    EXPECT_EQ(shownSmooth, 1);
    EXPECT_TRUE(bgGroupHidden);
    // OK writes what was shown, so the odd values are gone from the settings as well.
    EXPECT_EQ(SelectTolerance, 3);
    EXPECT_EQ(MarkSize, 3);
    // The warning's group is hidden while the warning is off, and OK must not switch it back on.
    EXPECT_FALSE(HiddenBackgroundMapsInSpotColorViewWarning);
}

TEST_F(Preferences, ARefusedValueKeepsTheDialogOpenOnItsPage)
{
    const QString folder = Folder.Path();
    // Page is the one that should come up after the refusal. A case with an empty Box still
    // expects a message, but its text is not compared.
    const struct {
        const char* What;
        std::function<void(TPreferencesDlg&)> Set;
        int Page;
        QString Box;
    } cases[] = {
        {"decimal select tolerance", [](TPreferencesDlg& d) { d.SelectObjectsToleranceE->setText(QStringLiteral("3.5")); },
         5, QString()},
        {"decimal snapping", [](TPreferencesDlg& d) { d.SnappingToleranceE->setText(QStringLiteral("2.5")); }, 5, QString()},
        {"join beyond 1 mm", [](TPreferencesDlg& d) { d.JoinTolE->setText(QStringLiteral("1.5")); }, 5, QString()},
        {"backup without folder", [](TPreferencesDlg& d) { d.AutoBackupCb->setChecked(true); d.AutoBackupFolderE->clear(); },
         1, s_AutoBackupChooseFolder},
        {"log folder gone",
         [folder](TPreferencesDlg& d) { d.GpsLogCb->setChecked(true); d.GpsLogFolderE->setText(folder + "/gone/"); },
         7, folder + "/gone/ " + s_FolderNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetBoxes();
        Steps.clear();
        int page = -1, result = -1;
        Answer([&](TPreferencesDlg& d) {
            // Page 9 is none of the expected pages, so ending on 5, 1 or 7 shows that the refusal
            // itself changed the page.
            d.SelectCategory(9);
            c.Set(d);
            result = ClickOk(d);
            // Taken while the dialog is still open after the refused OK; the Rejected returned
            // next then closes it as Cancel would.
            page = d.VisiblePage();
            return int(QDialog::Rejected);
        });
        PreferencesDlg().Command();
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_EQ(page, c.Page);
        // One message per attempt, so checking stops at the first refused value.
        ASSERT_EQ(ShownBoxes().size(), 1u);
        if (!c.Box.isEmpty()) {
            EXPECT_EQ(ShownBoxes()[0].Request.Text, c.Box);
        }
        // Nothing was applied, nothing saved.
        EXPECT_TRUE(Steps.empty());
        EXPECT_EQ(SelectTolerance, 3);
    }
}

TEST_F(Preferences, LeavingARefusedPageKeepsItsLineInTheList)
{
    std::vector<std::pair<int, int>> seen;  // visible page, list line
    Answer([&](TPreferencesDlg& d) {
        d.SelectCategory(1);
        d.AutoBackupCb->setChecked(true);
        d.AutoBackupFolderE->clear();
        d.CategoriesB->setCurrentRow(2);  // as a click on the line does
        seen.emplace_back(d.VisiblePage(), d.CategoriesB->currentRow());
        // With backup off the empty folder no longer matters, and the same move now succeeds.
        d.AutoBackupCb->setChecked(false);
        d.CategoriesB->setCurrentRow(2);
        seen.emplace_back(d.VisiblePage(), d.CategoriesB->currentRow());
        return int(QDialog::Rejected);
    });
    PreferencesDlg().Command();
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 2}};
    EXPECT_EQ(seen, expected);
    // Setting the line back changes the current row again; that must not run the check a second
    // time and raise another message.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Request.Text, s_AutoBackupChooseFolder);
}

TEST_F(Preferences, EveryPageShowsItsTextsWhole)
{
    // The dialog's texts go back once the others have (made first, ends last).
    struct TReloadDialogTexts {
        ~TReloadDialogTexts() { PreferencesDlg().FormLoader1.LoadStrings(); }
    } reload;
    const TEnglishTexts english;
    ASSERT_TRUE(english.Loaded);
    QStringList cut;
    // The dialog took its texts when it was made, so they are loaded again now that the English
    // ones are in place.
    PreferencesDlg().FormLoader1.LoadStrings();
    Answer([&](TPreferencesDlg& d) {
        // Shown for real because the answerer stands in for the modal loop, and the widths do not
        // settle until the layout has run on a visible window.
        d.show();
        for (int page = 0; page < TPreferencesDlg::PageCount; ++page) {
            d.SelectCategory(page);
            // A page just brought up may still have its old geometry, so the layout and the
            // pending events are worked off before measuring.
            d.layout()->activate();
            QApplication::processEvents();
            // Check boxes, radio buttons, labels with text and fixed combo boxes are measured.
            // Push buttons are passed over, and so are editable combo boxes.
            QList<QWidget*> texts;
            for (QAbstractButton* b : d.Pages[page]->findChildren<QAbstractButton*>())
                if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                    texts << b;
            for (QLabel* l : d.Pages[page]->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    texts << l;
            for (QComboBox* c : d.Pages[page]->findChildren<QComboBox*>())
                if (!c->isEditable())
                    texts << c;
            for (QWidget* w : texts)
                if (w->isVisibleTo(&d) && w->width() < w->sizeHint().width())
                    cut << QStringLiteral("%1 on page %2: %3 < %4")
                               .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                              : w->objectName())
                               .arg(page)
                               .arg(w->width())
                               .arg(w->sizeHint().width());
        }
        d.hide();
        return int(QDialog::Rejected);
    });
    PreferencesDlg().Command();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Preferences, TheApplyStepsRunInOrderAndTheStyleOnlyWhenChanged)
{
    // The log folder has to exist, since OK refuses a missing one and would then apply nothing.
    GpsLog = true;
    GpsLogFolder = Folder.Path() + QLatin1Char('/');
    // Style 0 is the one in force after the reset, so the first round changes nothing and the
    // second does. In the other order both rounds would count as a change.
    for (int style : {0, 3}) {
        SCOPED_TRACE(style);
        Steps.clear();
        Answer([style](TPreferencesDlg& d) {
            d.StyleCb->setCurrentIndex(style);
            return ClickOk(d);
        });
        PreferencesDlg().Command();
        std::vector<std::string> expected = {"cursors",
                                             "grid pens",
                                             "toolbar Zelk2018StandardToolBar",
                                             "toolbar Zelk2018EditFunctionsToolbar",
                                             "toolbar Zelk2018EditAndDrawingToolbar",
                                             "toolbar Zelk2018ViewToolbar",
                                             "toolbar Zelk2018MobileToolbar",
                                             "toolbar Zelk2018NumericKeypadToolbar",
                                             "floating toolbars",
                                             "toolbar ZELK2018SketchLayerToolbar",
                                             "colour curves",
                                             "gps folder",
                                             "unsymbolized colour",
                                             "mark pens",
                                             "save",
                                             "right panel",
                                             "redraw"};
        // The ten entries before this place run from the cursors to the sketch layer toolbar, so
        // the style goes in right before the colour curves.
        if (style != 0)
            expected.insert(expected.begin() + 10, "style");
        EXPECT_EQ(Steps, expected);
        EXPECT_EQ(WindowStyle, style);
    }
}

TEST_F(Preferences, TheSettingsFileHoldsTheValuesButNoApiKey)
{
    // Put back by a destructor, so the endpoint is restored even when one of the ASSERTs below
    // leaves the test early.
    struct TRestoreEndpoint {
        QString Saved = ElevationApiEndpoint;
        ~TRestoreEndpoint() { ElevationApiEndpoint = Saved; }
    } restoreEndpoint;
    Answer([](TPreferencesDlg& d) {
        EXPECT_EQ(d.GoogleApiKeyE->echoMode(), QLineEdit::Password);
        // The spaces around the key and the endpoint are there to be trimmed; both are compared
        // without them further down.
        d.GoogleApiKeyE->setText(QStringLiteral("  AIzaSecret123  "));
        d.ElevationApiEndpointE->setText(QStringLiteral(" https://elevation.test "));
        d.SelectObjectsToleranceE->setText(QStringLiteral("12"));
        // The dialog takes millimetres and the setting holds hundredths: 0.35 becomes 35.
        d.JoinTolE->setText(QStringLiteral("0.35"));
        d.GeoviewerUrlCb->setCurrentIndex(1);
        return ClickOk(d);
    });
    PreferencesDlg().Command();
    EXPECT_EQ(GoogleApiKey, QStringLiteral("AIzaSecret123"));
    EXPECT_EQ(JoinTolerance, 35);
    EXPECT_TRUE(ViewUrl.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(ViewUrl.endsWith(QLatin1String("&zoom=13")));
    QFile f(Platform::RegistryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    // The key is searched for in the raw bytes of the file, so it would be found under any name.
    // It has a file of its own, checked below.
    EXPECT_FALSE(ini.contains("AIzaSecret123"));
    EXPECT_EQ(ElevationApiEndpoint, QStringLiteral("https://elevation.test"));
    EXPECT_TRUE(ini.contains("ElevationApiEndpoint")) << ini.toStdString();
    QFile secrets(RegistryZelk::SecretsFile());
    ASSERT_TRUE(secrets.open(QIODevice::ReadOnly));
    EXPECT_TRUE(secrets.readAll().contains("AIzaSecret123"));
    // One section, the key path before each value name as the store writes it.
    const QString key = RegistryZelk::ProgramKey().replace(QLatin1Char(' '), QLatin1String("%20"))
                        + QStringLiteral("\\Preferences\\");
    const QString section = QStringLiteral("HKCU");
    // Numbers are stored as hex dwords: the tolerance of 12 is 0c and the join tolerance of 35 is
    // 23.
    EXPECT_EQ(Crudini(section, key + QStringLiteral("SelectTolerance")), QStringLiteral("dword:0000000c"));
    EXPECT_EQ(Crudini(section, key + QStringLiteral("JoinTolerance")), QStringLiteral("dword:00000023"));
    EXPECT_EQ(Crudini(section, key + QStringLiteral("GoogleApiKey")), QStringLiteral("<none>"));
}

TEST_F(Preferences, ButtonsThatActAtOnceKeepTheirEffectThroughCancel)
{
    Cfg.HistFile[0] = QStringLiteral("/maps/a.kmd");
    int resets = 0;
    // SetUp leaves this hook empty, so the test supplies one that counts its calls.
    PreferencesHooks().ResetDocking = [&] { ++resets; };
    bool greyed = false, keptTick = false, reenabled = false;
    Answer([&](TPreferencesDlg& d) {
        d.ClearFileHistoryBtn->click();
        d.ResetDockingPanelsBtn->click();
        d.ChangeBetweenDrawingAndEditingCb->setChecked(false);
        // setChecked does not send clicked, so this just sets the starting point. The click on the
        // next line ticks the box and sends the signal as a user would.
        d.ContextMenuInDrawingAreaB->setChecked(false);
        d.ContextMenuInDrawingAreaB->click();
        // Ticking the context menu box also ticks the other option, which was unticked above, and
        // greys it.
        greyed = d.ChangeBetweenDrawingAndEditingCb->isChecked() && !d.ChangeBetweenDrawingAndEditingCb->isEnabled();
        d.ContextMenuInDrawingAreaB->click();
        reenabled = d.ChangeBetweenDrawingAndEditingCb->isEnabled();
        // Unticking the context menu box gives the option back to the user but leaves the forced
        // tick, so the earlier unticked state does not return.
        keptTick = d.ChangeBetweenDrawingAndEditingCb->isChecked();
        return int(QDialog::Rejected);
    });
    PreferencesDlg().Command();
    EXPECT_TRUE(Cfg.HistFile[0].isEmpty());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(reenabled);
    EXPECT_TRUE(keptTick);
    // Cancel runs none of the apply steps, though the history and the docking were already changed
    // by their buttons.
    EXPECT_TRUE(Steps.empty());
}

// A chosen Ghostscript that is no program is refused, the name in the message.
TEST_F(Preferences, AMissingGhostscriptIsNamedAndNotTaken)
{
    // The message text is a global, so it is put back when the test ends for the tests that
    // compare it.
    struct TKeep {
        QString Text = s_FileNotFound;
        ~TKeep() { s_FileNotFound = Text; }
    } keep;
    // The semicolon marks the place of the file name, so the message expected is the text before
    // it followed by the path.
    s_FileNotFound = QStringLiteral("File not found: ;");
    const QString missing = Folder.File(QStringLiteral("no-gs"));
    // Stands in for the file chooser: it hands back a path where no file exists and returns true,
    // as if the user had chosen it.
    PreferencesHooks().ChooseProgram = [&](const QString&, QString& file) {
        file = missing;
        return true;
    };
    QString shown;
    Answer([&](TPreferencesDlg& d) {
        // The handler is called directly, and the field is read right after it, before the dialog
        // closes.
        d.GhostScriptFilePathBtnClick();
        shown = d.GhostScriptFilePathE->text();
        return int(QDialog::Rejected);
    });
    PreferencesDlg().Command();
    // The field must not show the refused path; what it shows instead depends on the machine and
    // is left open.
    EXPECT_NE(shown, missing);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Request.Text, QStringLiteral("File not found: ") + missing);
}
