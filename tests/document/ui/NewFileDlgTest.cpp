// The File > New dialog driven by the test answerer: its checks before OK,
// the map type it remembers, the untitled window it opens, and "Other file".
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ui/NewFileDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "../NewFileTemplates.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// Plays the user in the File > New dialog and checks what comes of it: the message boxes, the
// window and map created, and the remembered map type. A test writes templates into a temporary
// folder, passes its steps to Answer and then calls Command, which runs them when the dialog
// shows. The dialog reads global settings, so the fixture saves them, sets known values in Prepare
// and restores them at the end. A test that creates a TMainFm must call Prepare again afterwards,
// since the window loads the stored settings over them.
class NewFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBoxes();
        SavedFolder = Cfg.DefaultSymbolFolder;
        SavedType = DefaultNewMapType;
        SavedAutoBackup = AutoBackup;
        SavedFormat = Platform::FormatSettings();
        Prepare();
    }
    // Again after a main window is made: it loads the stored settings.
    void Prepare()
    {
        // Decimal point first, then the thousands separator. The tests type and compare scales
        // such as "15,000", which must not depend on the machine's locale.
        Platform::FormatSettings() = {QLatin1Char('.'), QLatin1Char(',')};
        // The dialog lists the templates of this folder. It starts out empty, which the tests of a
        // dialog without a template rely on.
        Cfg.DefaultSymbolFolder = Folder.Path();
        AutoBackup = false;
        // Most templates made here are of the first type.
        DefaultNewMapType = NewFile::mtTopographic;
    }
    void TearDown() override
    {
        // The test's answerer holds this fixture and references to locals of the finished test, so
        // it is replaced first.
        InstallRecordingAnswerers();
        // The saved values must be back before SaveConfigRegistry runs below, or the test's own
        // settings would be stored again.
        Cfg.DefaultSymbolFolder = SavedFolder;
        DefaultNewMapType = SavedType;
        AutoBackup = SavedAutoBackup;
        Platform::FormatSettings() = SavedFormat;
        NewFileDlg().Xml = {};
        // The main windows stored this test's settings.
        RegistryZelk::SaveConfigRegistry();
        ResetBoxes();
    }
    // Runs f on the dialog when it shows; file dialogs choose Pick.
    void Answer(std::function<int(TNewFileDlg&)> f)
    {
        // The lambda keeps its own copy of f, but whatever f captured by reference must still
        // exist when Command runs. Pick is read when a file dialog shows, so it may be set after
        // this call.
        Platform::SetModalAnswerer([this, f](QDialog& d) {
            if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
                // An empty Pick cancels the file dialog.
                if (Pick.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(Pick);
                return int(QDialog::Accepted);
            }
            auto* dlg = dynamic_cast<TNewFileDlg*>(&d);
            return dlg ? f(*dlg) : int(QDialog::Rejected);
        });
    }
    // Clicks OK and returns what the dialog made of it. The result is set to Rejected first, so
    // Accepted can only come from this click and a refused OK reads as a cancel.
    static int ClickOk(TNewFileDlg& d)
    {
        d.setResult(QDialog::Rejected);
        d.OkBtn->click();
        return d.result();
    }
    // Returns the names in the order of the list, so comparisons check the order as well.
    static QStringList Listed(const TNewFileDlg& d)
    {
        QStringList names;
        for (int i = 0; i < d.FileB->count(); ++i)
            names << d.FileB->item(i)->text();
        return names;
    }
    // Closes the new map's window without saving.
    static void CloseNewMap(TMainFm& fm)
    {
        // A new map counts as changed, so closing its window asks about saving; the answer must be
        // queued before the close. One answer is queued, enough for the single window the tests
        // have open.
        QueueAnswers({Platform::IDNO});
        // subWindowList returns a list of its own, so closing windows does not disturb the loop.
        for (QMdiSubWindow* w : fm.MdiArea()->subWindowList())
            w->close();
        // Lets events posted by the closing run before the caller checks what is left.
        QCoreApplication::processEvents();
    }

    TTempFolder Folder;
    QString Pick;
    QString SavedFolder;
    int32_t SavedType = 0;
    bool SavedAutoBackup = false;
    Platform::TFormatSettings SavedFormat;
};

}  // namespace

TEST_F(NewFileDialog, OkNeedsATemplateAndAScaleInRange)
{
    bool emptyRefused = false;
    Answer([&](TNewFileDlg& d) {
        // FormCloseQuery, and with it the message box, is reached only if the list and the file
        // name are empty. The single box expected below therefore belongs to this check.
        emptyRefused = d.FileB->count() == 0 && d.sSymFile.isEmpty() && !d.FormCloseQuery();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(NewFileDlg().Command());
    EXPECT_TRUE(emptyRefused);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Request.Text, s_NoSymbolFile);

    // Written between two runs: the dialog must find the template at its next showing.
    ASSERT_TRUE(WriteTemplate(Folder.File(QStringLiteral("City.kmd"))));
    const struct {
        const char* Text;
        // 1 is the lowest scale accepted and 0 is refused; 300,000,000 is too large, and "a lot"
        // is no number.
        bool Accepted;
    } cases[] = {{"15,000", true}, {"1", true}, {"0", false}, {"300,000,000", false}, {"a lot", false}};
    std::vector<std::pair<bool, size_t>> seen;
    Answer([&](TNewFileDlg& d) {
        EXPECT_EQ(d.MapScaleB->currentText(), QStringLiteral("15,000"));
        for (const auto& c : cases) {
            // Cleared for each case, so the stored count covers this case alone.
            ResetBoxes();
            d.MapScaleB->setEditText(QString::fromLatin1(c.Text));
            const bool ok = d.FormCloseQuery();
            seen.emplace_back(ok, ShownBoxes().size());
        }
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(NewFileDlg().Command());
    // Also catches a callback that never ran: seen would be empty and the loop below would check
    // nothing.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].Text);
        EXPECT_EQ(seen[i].first, cases[i].Accepted);
        EXPECT_EQ(seen[i].second, cases[i].Accepted ? 0u : 1u);
    }
}

TEST_F(NewFileDialog, NewOpensAnUntitledChangedMapAndRemembersTheType)
{
    // The two templates fall under different types: City.kmd is listed for type 0, the one without
    // symbols for type 3.
    ASSERT_TRUE(WriteTemplate(Folder.File(QStringLiteral("City.kmd")), {.Scale = 10000}));
    ASSERT_TRUE(WriteTemplate(Folder.File(QStringLiteral("Empty Symbol Set.kmd")), {.Scale = 15000, .Symbols = 0}));
    TMainFm fm;
    Prepare();
    // With 4 stored, the dialog is expected to open on type 0.
    DefaultNewMapType = 4;
    QStringList first, second;
    Answer([&](TNewFileDlg& d) {
        EXPECT_EQ(d.SelectedMapType(), 0);
        first = Listed(d);
        d.MapTypeItems->button(3)->click();
        second = Listed(d);
        // Differs from both templates' scales, so the 4000 found in the map can only come from the
        // field.
        d.MapScaleB->setEditText(QStringLiteral("4,000"));
        return ClickOk(d);
    });
    ASSERT_TRUE(NewFileDlg().Command());
    EXPECT_EQ(first, QStringList{QStringLiteral("City.kmd")});
    EXPECT_EQ(second, QStringList{QStringLiteral("Empty Symbol Set.kmd")});
    EXPECT_EQ(DefaultNewMapType, 3);
    ASSERT_EQ(fm.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(fm.MdiArea()->subWindowList().front()->windowTitle(), s_Untitled);
    ASSERT_NE(CurrentKmd, nullptr);
    EXPECT_TRUE(MapIsOpen);
    // Set although nothing was edited, because the map exists in no file yet.
    EXPECT_TRUE(CurrentKmd->FileChanged);
    EXPECT_EQ(CurrentKmd->ScaleCs->MapScale, 4000);

    // Cancel makes nothing and keeps the stored type.
    TKmd* made = CurrentKmd;
    // Chooses another type and then cancels: the stored type must stay 3, and the current map must
    // be the very same object.
    Answer([](TNewFileDlg& d) {
        d.MapTypeItems->button(1)->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(NewFileDlg().Command());
    EXPECT_EQ(DefaultNewMapType, 3);
    EXPECT_EQ(CurrentKmd, made);
    EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);
    CloseNewMap(fm);
    EXPECT_EQ(CurrentKmd, nullptr);
}

// "Other file..." shows the chosen file like a template of the list; the map
// is made only on OK, with the scale the field shows then.
TEST_F(NewFileDialog, OtherFileIsShownAndMadeOnOkWithTheScaleShown)
{
    ASSERT_TRUE(WriteTemplate(Folder.File(QStringLiteral("City.kmd")), {.Scale = 10000}));
    // Lies outside the listed folder, so the file can only be reached through the button. It must
    // last until Command returns, since the map is made from it on OK.
    TTempFolder elsewhere;
    Pick = elsewhere.File(QStringLiteral("Mine.kmd"));
    ASSERT_TRUE(WriteTemplate(Pick, {.Scale = 7500}));
    TMainFm fm;
    Prepare();
    QString shown;
    bool stayedOpen = false;
    Answer([&](TNewFileDlg& d) {
        d.MapScaleB->setEditText(QStringLiteral("2,000"));
        // Set beforehand so that the check after the click shows whether the button closed the
        // dialog.
        d.setResult(QDialog::Rejected);
        d.OtherFileBtn->click();
        stayedOpen = d.result() == QDialog::Rejected && CurrentKmd == nullptr;
        // The typed 2,000 must have given way to the chosen file's own 7,500. The 5,000 typed next
        // then wins on OK.
        shown = d.MapScaleB->currentText();
        EXPECT_EQ(d.sSymFile, Pick);
        d.MapScaleB->setEditText(QStringLiteral("5,000"));
        return ClickOk(d);
    });
    ASSERT_TRUE(NewFileDlg().Command());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(shown, QStringLiteral("7,500"));
    ASSERT_NE(CurrentKmd, nullptr);
    EXPECT_EQ(CurrentKmd->ScaleCs->MapScale, 5000);
    EXPECT_EQ(CurrentKmd->Symbols->SymList.Count(), 2);
    CloseNewMap(fm);
}

// The scale field never shows the first scale of its list as if it were the
// template's: empty without a template, the scale a map without one has.
TEST_F(NewFileDialog, TheScaleFieldShowsTheScaleTheMapWillHave)
{
    QStringList seen;
    // Serves both runs below, each adding one entry: the first without a template, the second with
    // one whose scale is 0.
    Answer([&](TNewFileDlg& d) {
        seen << d.MapScaleB->currentText();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(NewFileDlg().Command());
    ASSERT_TRUE(WriteTemplate(Folder.File(QStringLiteral("Unscaled.kmd")), {.Scale = 0}));
    EXPECT_FALSE(NewFileDlg().Command());
    // No template leaves the field empty; a template with scale 0 shows 10,000 rather than 0.
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("10,000")}));
}

TEST_F(NewFileDialog, AFailedCreationLeavesNoWindow)
{
    const QString path = Folder.File(QStringLiteral("City.kmd"));
    ASSERT_TRUE(WriteTemplate(path));
    TMainFm fm;
    Prepare();
    // Throws at step 6, after earlier steps have passed, so the creation has to be undone from the
    // middle.
    NewFile::Hooks().BeforeStep = [](int n) {
        if (n == 6)
            throw std::runtime_error("injected");
    };
    // Differs from the type 0 clicked below; otherwise the check that the choice was kept would
    // prove nothing.
    DefaultNewMapType = 1;
    Answer([](TNewFileDlg& d) {
        d.MapTypeItems->button(0)->click();
        return ClickOk(d);
    });
    EXPECT_FALSE(NewFileDlg().Command());
    // The type chosen is kept even so.
    EXPECT_EQ(DefaultNewMapType, 0);
    // Must be gone before CommandXml below, which would run into the same exception.
    NewFile::Hooks().BeforeStep = nullptr;
    QCoreApplication::processEvents();
    EXPECT_TRUE(fm.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(CurrentKmd, nullptr);
    EXPECT_FALSE(MapIsOpen);
    // The wizards' entry works the same without the dialog.
    EXPECT_TRUE(NewFileDlg().CommandXml(path));
    EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);
    CloseNewMap(fm);
}
