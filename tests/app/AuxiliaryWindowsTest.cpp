// The windows around the main window: the non-modal tool windows around a
// change of document, the hint window, the About dialog and the dialog
// template.
#include <gtest/gtest.h>
#include <gif_lib.h>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>

#include "app/AboutDlg.h"
#include "app/DefaultFormDlg.h"
#include "shell/HintFm.h"
#include "app/MainFm.h"
#include "shell/NonModalForms.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Help.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "online/Homepage.h"
#include "online/Http.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformShell.h"
#include "settings/Settings.h"
#include "sketch/SketchLayerSys.h"
#include "support/TestSupport.h"
#include "tools/CropObjectsDlg.h"
#include "window/Work.h"

namespace {

using NonModalForms::TWindow;

// Stand-ins for tool windows: each slot of the list points at one of ours
// while the test runs.
struct TStandIns {
    // SetSlot hands back the entry it replaces, and Kept holds it for the destructor. The lambda
    // captures the plain widget pointer, which stays good because Windows owns the widget as long
    // as this object lives.
    TStandIns() {
        for (TWindow slot : {TWindow::Colors, TWindow::SymbolStatusManager, TWindow::SketchLayerManage,
                             TWindow::FindReplaceText}) {
            auto& w = Windows[slot];
            w = std::make_unique<QWidget>();
            QWidget* window = w.get();
            Kept.push_back({slot, NonModalForms::SetSlot(slot, {[window] { return window; }, {}, {}})});
        }
    }
    ~TStandIns() {
        for (auto& [slot, kept] : Kept)
            NonModalForms::SetSlot(slot, kept);
        NonModalForms::ResetVisibleNonModalForms();
    }
    QWidget& operator[](TWindow slot) { return *Windows.at(slot); }
    std::map<TWindow, std::unique_ptr<QWidget>> Windows;
    std::vector<std::pair<TWindow, NonModalForms::TSlot>> Kept;
};

// Gives the document's sketch layer one feature, a line of two points, which is enough for
// HasFeatures() to be true. The layer is checked and the current feature started before its width
// and points are set; AppendFeature then takes the feature into the layer.
void AddSketchStroke(TKmd* kmd) {
    TSketchLayer& s = *kmd->SketchLayer;
    s.CheckLayer();
    s.InitCurrentFeature();
    s.currentFeature.width = 50;
    s.AppendPoint(TPoint{0, 0});
    s.AppendPoint(TPoint{25600, 25600});
    s.AppendFeature();
}

// Pending events handled and the paints under way finished: a paint keeps
// the document it started with current until it ends.
void AuxiliarySettle() {
    // Handling events and finishing paints take turns for five rounds, so that events posted while
    // a paint finishes are handled in the next round.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        for (TMdiChild* child : Work::Children())
            child->FinishPaint();
    }
}

// A remembered window comes back where it stood, one from a screen that is no
// longer there onto the screen, a window of the second list stays hidden, and
// the sketch layer manager returns only to a sketch with features.
TEST(NonModalForms, DocumentSwitchHidesThemAndShowsTheRememberedOnesAgain) {
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString a = dir.File(QStringLiteral("a.kmd")), b = dir.File(QStringLiteral("b.kmd"));
    ASSERT_TRUE(WriteNewMapFile(a, false));
    ASSERT_TRUE(WriteNewMapFile(b, false));
    // Both globals are put back at the end, after the inner block has destroyed the main window.
    const bool autoBackup = AutoBackup;
    const bool mapOpen = MapIsOpen;
    AutoBackup = false;
    {
        TMainFm fm;
        fm.show();
        TStandIns windows;
        ASSERT_TRUE(Files::GetFile(a));
        // Opening a file makes its document the current one, so each pointer is taken right after
        // its GetFile call. Afterwards b is the active document.
        TKmd* kmdA = CurrentKmd;
        AddSketchStroke(kmdA);
        ASSERT_TRUE(kmdA->SketchLayer->HasFeatures());
        ASSERT_TRUE(Files::GetFile(b));
        TKmd* kmdB = CurrentKmd;
        ASSERT_NE(kmdA, kmdB);
        QMdiSubWindow* childA = Work::FindChild(kmdA);
        QMdiSubWindow* childB = Work::FindChild(kmdB);
        ASSERT_TRUE(childA && childB);

        const QRect colours(60, 70, 320, 240);
        windows[TWindow::Colors].setGeometry(colours);
        // This position lies far beyond a usual desktop and plays the window left on a screen that
        // is gone.
        windows[TWindow::SymbolStatusManager].setGeometry(20000, 20000, 200, 150);
        for (auto& [slot, w] : windows.Windows)
            w->show();
        EXPECT_TRUE(NonModalForms::IsOneNonModalFormsVisible());

        // The sketch member tells whether the sketch layer manager should be visible after the
        // switch; what only labels a failure.
        struct Step { const char* what; QMdiSubWindow* child; TKmd* kmd; bool sketch; };
        // Since b is active at the start, going to a first and then back to b makes both steps a
        // real change of document.
        const Step steps[] = {{"to the sketch with features", childA, kmdA, true},
                              {"to the sketch without", childB, kmdB, false}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // A switch hides the find window, and the one to b hides the layer manager too.
            // Showing both again lets each step start with all four windows visible.
            windows[TWindow::FindReplaceText].show();
            windows[TWindow::SketchLayerManage].show();
            AuxiliarySettle();
            fm.MdiArea()->setActiveSubWindow(s.child);
            // The change of active window must be fully handled before the checks, as CurrentKmd
            // and the tool windows follow it.
            AuxiliarySettle();
            ASSERT_EQ(CurrentKmd, s.kmd);
            EXPECT_TRUE(windows[TWindow::Colors].isVisible());
            EXPECT_EQ(windows[TWindow::Colors].geometry(), colours);
            EXPECT_TRUE(NonModalForms::State(TWindow::Colors).Visible);
            // The remembered state holds the size as well: 320 is the width of the colours
            // rectangle.
            EXPECT_EQ(NonModalForms::State(TWindow::Colors).Width, 320);
            EXPECT_FALSE(windows[TWindow::FindReplaceText].isVisible());
            EXPECT_EQ(windows[TWindow::SketchLayerManage].isVisible(), s.sketch);
            const QWidget& lost = windows[TWindow::SymbolStatusManager];
            EXPECT_TRUE(lost.isVisible());
            // Only the position is corrected: from 20000, 20000 the window moves to the top left
            // corner of the primary screen's free area, and it keeps its 200 by 150 size.
            EXPECT_EQ(lost.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
            EXPECT_EQ(lost.size(), QSize(200, 150));
        }

        // Nothing open: nothing remembered, the tools may take the keyboard.
        for (auto& [slot, w] : windows.Windows)
            w->hide();
        EXPECT_FALSE(NonModalForms::IsOneNonModalFormsVisible());
        AuxiliarySettle();
        // The loop ended on b, so activating a is once more a real change. It must overwrite the
        // Visible state that the earlier switches had left true.
        fm.MdiArea()->setActiveSubWindow(childA);
        AuxiliarySettle();
        EXPECT_FALSE(NonModalForms::State(TWindow::Colors).Visible);
        EXPECT_FALSE(windows[TWindow::Colors].isVisible());
        // The stroke is not to be saved, so both documents count as unchanged when the main window
        // is destroyed at the end of this block.
        kmdA->FileChanged = kmdB->FileChanged = false;
    }
    AutoBackup = autoBackup;
    MapIsOpen = mapOpen;
    // Checked after the main window is gone, so a box shown while it was closing would count too.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// --- Hint window ---

// A GIF of our own through giflib: one colour, width × height.
bool WriteGif(const QString& path, int width, int height) {
    // Returns true only if every step and the closing succeed. After a failure the remaining steps
    // are skipped, but the colour map is still freed and the file still closed.
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    // giflib accepts only colour maps whose size is a power of two, hence the second entry. The
    // picture uses just the first.
    GifColorType colours[2] = {{200, 30, 30}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, width, height, 1, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // Every pixel is index 0, the red entry, so the same row serves for all lines of the picture.
    std::vector<GifPixelType> line(size_t(width), 0);
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    // giflib made its own copy of the map for the screen description, so this one is ours to free.
    GifFreeMapObject(map);
    // The close stands before ok in the condition, so it runs even when writing has failed.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// Builds a data folder with a HelpImages folder inside and points the program at it through an
// environment variable. The tests then call the hint window with bare file names, as the program
// would.
class HintWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Hint = s_Hint;
        // A fixed text makes the title check independent of the language in use.
        s_Hint = QStringLiteral("Hint");
        ZelkTest::ResetBoxes();
        const QString images = Folder.File(QStringLiteral("HelpImages"));
        QDir().mkpath(images);
        ASSERT_TRUE(WriteGif(images + QStringLiteral("/11-CropObjects.gif"), 400, 300));
        ASSERT_TRUE(QImage(100, 50, QImage::Format_RGB32).save(images + QStringLiteral("/12-Small.JPG"), "JPG"));
        // The page has one picture beside it and one behind a web address. That address is on the
        // local machine, so even an attempt to load it would not go out to the network.
        Write(images + QStringLiteral("/13-Page.htm"),
              "<html><head><title>Smoothing settings</title></head><body><p>Smooth <img src=\"12-Small.JPG\"></p>"
              "<img src=\"http://127.0.0.1:9/remote.png\"></body></html>");
        // This file lies one level above HelpImages. It does exist, so a refusal to show it cannot
        // be put down to a missing file.
        Write(Folder.File(QStringLiteral("secret.htm")), "<html><head><title>Outside</title></head></html>");
        qputenv("ZELK_DATA_DIR", QFile::encodeName(Folder.Path()));
    }
    void TearDown() override {
        qunsetenv("ZELK_DATA_DIR");
        HintFm().hide();
        s_Hint = Hint;
    }
    // Returns nothing because ASSERT_TRUE can only be used in a void function. The file is closed,
    // and its bytes written out, when f goes out of scope.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Hint;
    ZelkTest::TTempFolder Folder;
};

TEST_F(HintWindow, APictureSizesTheToolWindowAndAPageTakesItsTitle) {
    THintFm& hint = HintFm();
    hint.Command(QStringLiteral("11-CropObjects.gif"));
    ASSERT_TRUE(hint.isVisible());
    // The window is 42 wider and 34 higher than the 400 by 300 picture.
    EXPECT_EQ(hint.size(), QSize(442, 334));
    EXPECT_EQ(hint.windowTitle(), QStringLiteral("Hint"));
    EXPECT_TRUE(hint.windowFlags() & Qt::Tool);
    // A GIF is played as a movie in the label, while the JPG below is set as a pixmap, so the two
    // are checked differently.
    ASSERT_NE(hint.Image1->movie(), nullptr);
    EXPECT_TRUE(hint.Image1->isVisible());
    EXPECT_FALSE(hint.HintBrowser->isVisible());

    // A small picture: the window keeps its least size.
    hint.Command(QStringLiteral("12-Small.JPG"));
    // With the same margins the 100 by 50 picture would need only 142 by 84, which is below the
    // least size both ways. The picture itself is not stretched.
    EXPECT_EQ(hint.size(), QSize(300, 200));
    EXPECT_EQ(hint.Image1->pixmap().size(), QSize(100, 50));

    hint.Command(QStringLiteral("13-Page.htm"));
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.windowTitle(), QStringLiteral("Smoothing settings"));
    // A page gets a fixed size of its own, whatever picture was shown before, and the browser
    // takes the place of the label.
    EXPECT_EQ(hint.size(), QSize(620, 420));
    EXPECT_EQ(hint.minimumSize(), QSize(620, 300));
    EXPECT_TRUE(hint.HintBrowser->isVisible());
    EXPECT_FALSE(hint.Image1->isVisible());
    EXPECT_TRUE(hint.HintBrowser->toPlainText().contains(QStringLiteral("Smooth")));
    // Pictures beside the page load; nothing from the network or from elsewhere.
    QTextBrowser* browser = hint.HintBrowser;
    const QString images = Folder.File(QStringLiteral("HelpImages"));
    // loadResource is asked directly, as the browser does for each link and picture. An invalid
    // variant means that nothing was loaded.
    EXPECT_TRUE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("12-Small.JPG"))).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://127.0.0.1:9/r.png")))
                     .isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(Folder.File("secret.htm")))
                     .isValid());
    EXPECT_EQ(hint.ShownFile(), images + QStringLiteral("/13-Page.htm"));
}

TEST_F(HintWindow, AMissingFileOrANameWithFolderPartsShowsNothing) {
    THintFm& hint = HintFm();
    // The window starts hidden, so its being hidden after each name shows that the call did not
    // open it.
    hint.hide();
    const QString before = hint.ShownFile();
    // Two of these lead to files that exist: the first with a parent folder is the page outside,
    // and the one through sub comes down to 13-Page.htm once the path is tidied. Both must fail
    // because of the folder parts alone. The empty name must not open the folder itself.
    for (const char* name : {"missing.gif", "../secret.htm", "..", "sub/../13-Page.htm", "..\\secret.htm", ""}) {
        SCOPED_TRACE(name);
        hint.Command(QString::fromLatin1(name));
        EXPECT_FALSE(hint.isVisible());
        EXPECT_EQ(hint.ShownFile(), before);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(THintFm::PageTitle(QStringLiteral("<title>T</title>")), QStringLiteral("T"));
    // The tags are matched by case, so a title in capital tags gives an empty string.
    EXPECT_EQ(THintFm::PageTitle(QStringLiteral("<TITLE>T</TITLE>")), QString());
}

// --- About dialog ---

class About : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of these five strings must match the std::tie in TearDown, which writes them
        // back by position.
        Saved = {s_UsedLanguage, s_Software, s_Translation, s_AboutZelk, s_Ok};
        s_Software = QStringLiteral("Software");
        s_Translation = QStringLiteral("Translation: T. Translator");
        s_AboutZelk = QStringLiteral("About ZELK");
        s_Ok = QStringLiteral("OK");
        // Stands in for the user: it is called with the dialog while Command() runs, copies what
        // the dialog shows into the fixture and answers with Accepted. The tests read the copies
        // after Command() has returned.
        Platform::SetModalAnswerer([this](QDialog& d) {
            // The cast to a reference throws if some other dialog is shown.
            auto& about = dynamic_cast<TAboutDlg&>(d);
            Title = about.windowTitle();
            Lines = about.InfoMemo->toPlainText().split(QLatin1Char('\n'));
            // Looks at the first piece of text in the first paragraph, which is the heading.
            FirstBold = about.InfoMemo->document()->firstBlock().begin().fragment().charFormat().fontWeight() ==
                        QFont::Bold;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        std::tie(s_UsedLanguage, s_Software, s_Translation, s_AboutZelk, s_Ok) = Saved;
        // The answerer holds a pointer to this fixture and the open handlers refer to local
        // variables of the tests, so neither may stay installed. The recording answerers go in
        // after the clearing, ready for the tests that follow.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        Platform::SetOpenHandler({});
    }
    std::tuple<QString, QString, QString, QString, QString> Saved;
    QString Title;
    QStringList Lines;
    bool FirstBold = false;
};

TEST_F(About, TheTranslationLineShowsForLanguagesButEnglishAndGerman) {
    struct Case { const char* used; bool translation; };
    // Klingon stands for a name that is no language of the program, and English is given with an
    // addition to its name. Neither gets the line.
    const Case cases[] = {{"Deutsch", false}, {"Svenska", true}, {"English (British)", false}, {"Klingon", false},
                          {"Français", true}};
    // The expected line is built from the program's own title function, so a new build date does
    // not break the test.
    const QString title = QStringLiteral("        ") + GetProgramTitleAndBuildDate(false) + QStringLiteral("  -  64-bit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // The table holds UTF-8, which matters for the ç in the last name.
        s_UsedLanguage = QString::fromUtf8(c.used);
        AboutDlg().Command();
        EXPECT_EQ(Title, QStringLiteral("About ZELK"));
        ASSERT_GE(Lines.size(), 2);
        EXPECT_EQ(Lines[0], QStringLiteral("Software"));
        EXPECT_TRUE(FirstBold);
        EXPECT_EQ(Lines[1], title);
        EXPECT_EQ(Lines.size(), c.translation ? 3 : 2);
        // The third line is read only where one is expected; the size check above does not stop
        // the test when it fails.
        if (c.translation) {
            EXPECT_EQ(Lines[2], QStringLiteral("        Translation: T. Translator"));
        }
        EXPECT_EQ(AboutDlg().OkBtn->text(), QStringLiteral("OK"));
    }
}

TEST_F(About, AClickOnThePictureOpensTheHomePageOfTheLanguage) {
    // The home page lies on the maker's site.
    struct TSiteBack {
        QString Was = Online::MakerSite;
        ~TSiteBack() { Online::MakerSite = Was; }
    } siteBack;
    Online::MakerSite = QStringLiteral("https://maker.example.net");
    QStringList opened;
    // Records the address in place of opening a browser. The three clicks below fill opened in
    // order: German, English, then the address from the settings.
    Platform::SetOpenHandler([&](const QString& address, QString&) {
        opened << address;
        return true;
    });
    TAboutDlg& about = AboutDlg();
    about.show();
    ASSERT_FALSE(about.ProductImage->pixmap().isNull());
    s_UsedLanguage = QStringLiteral("Deutsch");
    // The first click goes through the real mouse event, which needs the dialog shown; the later
    // ones call the handler directly.
    QTest::mouseClick(about.ProductImage, Qt::LeftButton);
    s_UsedLanguage = QStringLiteral("English (British)");
    about.ProductImageClick();
    // The address is a setting.
    const QString key = Settings::ProgramKey() + QStringLiteral("\\Settings");
    {
        // The block ends the registry object before the next click reads the setting.
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(QStringLiteral("Homepage"), QStringLiteral("https://maps.example.net/"));
    }
    about.ProductImageClick();
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        // The value is removed before the checks, so a failed one cannot leave it behind for other
        // tests.
        reg.DeleteValue(QStringLiteral("Homepage"));
    }
    about.hide();
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], Online::HomepageAddress(true));
    EXPECT_EQ(opened[1], Online::HomepageAddress(false));
    // Guards against both languages giving the same address, which the two checks above would not
    // notice.
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(opened[2], QStringLiteral("https://maps.example.net/"));
    EXPECT_EQ(opened[0], QStringLiteral("https://maker.example.net/de/"));
}

// Without a site for the program, Help > ZELK Homepage says so and opens nothing.
TEST_F(About, WithoutASiteTheHomePageSaysItIsNotSet) {
    struct TSiteBack {
        QString Was = Online::MakerSite;
        ~TSiteBack() { Online::MakerSite = Was; }
    } siteBack;
    Online::MakerSite.clear();
    QStringList opened;
    Platform::SetOpenHandler([&](const QString& address, QString&) {
        opened << address;
        return true;
    });
    // Boxes from earlier tests are dropped, so the count of exactly one below belongs to this
    // call.
    ZelkTest::ResetBoxes();
    OpenZelkHomepage();
    // The handler refers to opened, so it is taken out as soon as the call is done.
    Platform::SetOpenHandler(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("No home page")));
    ZelkTest::ResetBoxes();
}

// --- Dialog template ---

TEST(DefaultFormDlg, CarriesTheSkeletonOfEveryDialog) {
    const std::tuple<QString, QString, QString> kept{s_Ok, s_Cancel, s_Help};
    s_Ok = QStringLiteral("OK");
    s_Cancel = QStringLiteral("Cancel");
    s_Help = QStringLiteral("Help");
    std::vector<QUrl> opened;
    // Collects the address that the Help button would open, so no browser starts.
    Help::SetOpener([&](const QUrl& url) { opened.push_back(url); });
    TDefaultFormDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.HelpContext, 1000);
    EXPECT_EQ(dlg.OkBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.HelpBtn->text(), QStringLiteral("Help"));
    EXPECT_EQ(dlg.LoadBtn->text(), QStringLiteral("Load..."));
    QStringList radios;
    // The buttons come in the order they were created, so the comparison checks their order as
    // well as their texts.
    for (QRadioButton* r : dlg.RadioGroupRg->findChildren<QRadioButton*>())
        radios << r->text();
    EXPECT_EQ(radios, QStringList({"A", "B", "C"}));
    // click() runs the connected slot before it returns, so the result can be checked at once.
    dlg.HelpBtn->click();
    ASSERT_EQ(opened.size(), 1u);   // no help site set: the offline file
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(Help::OfflineHelpFile()));
    // OK must both set the result and hide the dialog, so it comes after the checks that need the
    // dialog open.
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_FALSE(dlg.isVisible());
    const bool open = MapIsOpen;
    // The function is enabled exactly when a map is open, so both values are tried and the global
    // is put back afterwards.
    for (bool mapOpen : {false, true}) {
        MapIsOpen = mapOpen;
        EXPECT_EQ(TDefaultFormDlg::IsFunctionEnabled(), mapOpen);
    }
    MapIsOpen = open;
    // The opener refers to the local vector and must not outlive it.
    Help::SetOpener({});
    std::tie(s_Ok, s_Cancel, s_Help) = kept;
}

}  // namespace

namespace {

// The main window puts the program's own tool windows into the shell's list:
// a shown one is hidden around a change of document.
TEST(NonModalForms, TheMainWindowPutsTheProgramsToolWindowsInTheList) {
    // Constructing the main window is enough to fill the list; it need not be shown.
    TMainFm fm;
    TCropObjectsDlg& crop = CropObjectsDlg();
    crop.show();
    // Called directly, without any document, to stand for the first half of a change. Only a
    // window in the list can be hidden by it.
    NonModalForms::CloseVisibleNonModalForms();
    EXPECT_FALSE(crop.isVisible());
    NonModalForms::ResetVisibleNonModalForms();
}

}  // namespace
