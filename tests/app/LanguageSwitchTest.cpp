// Switching the interface language while the program runs: the language
// numbers, the Options > Language menu and what a switch changes, or leaves
// alone when the file fails.
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTextEdit>

#include "app/MainFm.h"
#include "shell/NonModalForms.h"
#include "app/AboutDlg.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "forms/ZelkVcl.h"
#include "languages/Language.h"
#include "languages/Strings.h"
#include "languages/ValidateStringFile.h"
#include "languages/ui/Language.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/CropObjectsDlg.h"

namespace {

// Every interface string, LanguageName and the registry's language value as
// they were, put back when the test ends.
class TSavedLanguage {
public:
    // The copies are taken by index through the table's Text pointers, so the object has to exist
    // before a test loads another language or sets s_UsedLanguage.
    TSavedLanguage() : Name(LanguageName) {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            Texts.push_back(*Strings::LanguageKeys[i].Text);
        Platform::TRegistry reg;
        if (reg.OpenKey(Settings::InstallationKey(), false))
            Value = reg.ReadString(QLatin1String(Language::LanguageValueName));
    }
    ~TSavedLanguage() {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
        LanguageName = Name;
        Platform::TRegistry reg;
        if (reg.OpenKey(Settings::InstallationKey(), true)) {
            // An empty Value means that the key could not be opened or held no language. Deleting
            // then keeps a test's own value from staying behind in the registry.
            if (Value)
                reg.WriteString(QLatin1String(Language::LanguageValueName), *Value);
            else
                reg.DeleteValue(QLatin1String(Language::LanguageValueName));
        }
    }

private:
    std::vector<QString> Texts;
    QString Name;
    std::optional<QString> Value;
};

// The texts of the boxes shown since the last reset.
QString Boxes() {
    QStringList texts;
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        texts << b.Request.Text;
    // With no box shown this gives an empty string, so comparing with QString() checks that
    // nothing was reported, and a failure prints the texts that were.
    return texts.join(QStringLiteral(" | "));
}

QString RegistryLanguage() {
    Platform::TRegistry reg;
    if (!reg.OpenKey(Settings::InstallationKey(), false))
        return QString();
    return reg.ReadString(QLatin1String(Language::LanguageValueName)).value_or(QString());
}

// The text a language file of our own gives a key.
QString Marker(const char* key) { return QStringLiteral("<") + QLatin1String(key) + QStringLiteral(">"); }

// A program folder of the test's own: the delivered English file and a
// Swedish one whose every key holds its marker, with the digest of the
// latter known to the check.
class LanguageSwitch : public ::testing::Test {
protected:
    // The delivered folder is looked up before ZELK_DATA_DIR is set, since from then on the
    // program is to find its data in the temporary folder.
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // The rest of the program's folder as it is: pictures, cursors, System.
        const QDir data(Platform::ProgramDataFolder());
        for (const QString& entry : data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // Languages has to be a real folder: through a link, the files written below would
            // land among the delivered ones.
            if (entry != QLatin1String("Languages")) {
                ASSERT_TRUE(QFile::link(data.filePath(entry), Folder.File(entry)));
            }
        }
        QDir().mkpath(Folder.File(QStringLiteral("Languages")));
        ASSERT_TRUE(QFile::copy(Platform::LanguagesFolder() + QStringLiteral("/English.ini"),
                                Folder.File(QStringLiteral("Languages/English.ini"))));
        QByteArray swedish = "// a test language\r\n";
        for (int i = 0; i < Strings::LanguageKeyCount; ++i) {
            const char* key = Strings::LanguageKeys[i].Key;
            // The display name is picked out by the address of its variable, not by its key. It
            // must be a real name, because the menu's check mark and the digest lookup go by it;
            // another key gets its own name in angle brackets.
            const QString text = Strings::LanguageKeys[i].Text == &s_UsedLanguage ? QStringLiteral("Svenska") : Marker(key);
            swedish += QByteArray(key) + '=' + text.toUtf8() + "\r\n";
        }
        WriteLanguage("Swedish", swedish);
        // The digest is taken from the file just written and with the check's own salt, so it fits
        // exactly these bytes. A test that rewrote Swedish.ini would need a new one.
        SwedishDigest = ValidateStringFile::FileDigest(Folder.File(QStringLiteral("Languages/Swedish.ini")),
                                                       ValidateStringFile::Salt());
        // The function captures the fixture, so TearDown has to replace it before the fixture
        // goes. For another display name it answers with an empty string.
        ValidateStringFile::SetExtraDigests([this](const QString& name) {
            return name == QLatin1String("Svenska") ? SwedishDigest : QString();
        });
        qputenv("ZELK_DATA_DIR", QFile::encodeName(Folder.Path()));
        ASSERT_TRUE(GetStrings(QStringLiteral("English")));
        LanguageName = QStringLiteral("English");
    }
    // This runs before the members are destroyed, so the folder still exists here. The strings and
    // the registry value go back afterwards, through Saved.
    void TearDown() override {
        qunsetenv("ZELK_DATA_DIR");
        ValidateStringFile::SetExtraDigests({});
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
    }
    void WriteLanguage(const char* name, const QByteArray& bytes) {
        // The file is closed, and its bytes flushed, when the function returns. SetUp relies on
        // that, as it reads the digest from the disk right after the call.
        QFile f(Folder.File(QStringLiteral("Languages/%1.ini").arg(QLatin1String(name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Declared first, so that it is made before SetUp changes anything and destroyed last.
    TSavedLanguage Saved;
    ZelkTest::TTempFolder Folder;
    QString SwedishDigest;
};

TEST(LanguageNumber, FollowsTheDisplayName) {
    TSavedLanguage saved;
    struct Case { const char* used; int number; bool german, french, norwegian; };
    // The rows show that spelling, case and spaces count: both English variants give 1, while
    // "deutsch" in lower case, "Svenska " with a trailing space and an empty name give 0.
    const Case cases[] = {
        {"English (British)", 1, false, false, false},
        {"English (United States)", 1, false, false, false},
        {"Deutsch", 5, true, false, false},
        {"deutsch", 0, false, false, false},
        {"", 0, false, false, false},
        {"Français", 4, false, true, false},
        {"Norsk", 11, false, false, true},
        {"日本", 7, false, false, false},
        {"简体中文 (China)", 19, false, false, false},
        {"Svenska ", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        s_UsedLanguage = QString::fromUtf8(c.used);
        EXPECT_EQ(GetLanguageIndex(), c.number);
        EXPECT_EQ(IsLanguageGerman(), c.german);
        EXPECT_EQ(IsLanguageFrench(), c.french);
        EXPECT_EQ(IsLanguageNorwegian(), c.norwegian);
    }
}

// The submenu lists English, a separator and the others in their order, with
// fixed captions; the check mark follows the number, and only installed
// files can be chosen.
TEST_F(LanguageSwitch, TheMenuChecksTheCurrentLanguageAndOffersInstalledFiles) {
    TMainFm fm;
    QMenu* menu = fm.Menu(QStringLiteral("OptionsLanguage"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("OptionsLanguageEnglish"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Català (Catalan)"));
    EXPECT_EQ(items[19]->objectName(), QStringLiteral("OptionsLanguageTraditionalChineseMenuItem"));

    struct Case { const char* used; const char* checked; };
    // The last two names belong to no item, so their rows expect no check mark at all, which also
    // shows that the one on German is taken away again.
    const Case cases[] = {
        {"English (British)", "OptionsLanguageEnglish"},
        {"Svenska", "OptionsLanguageSwedish"},
        {"Deutsch", "OptionsLanguageGerman"},
        {"Klingon", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        s_UsedLanguage = QString::fromUtf8(c.used);
        Language::OptionsLanguageChangeClic(fm);
        for (QAction* a : items) {
            if (!a->isSeparator()) {
                EXPECT_EQ(a->isChecked(), a->objectName() == QLatin1String(c.checked)) << qPrintable(a->objectName());
            }
        }
    }
    EXPECT_TRUE(fm.Action(QStringLiteral("OptionsLanguageEnglish"))->isEnabled());
    EXPECT_TRUE(fm.Action(QStringLiteral("OptionsLanguageSwedish"))->isEnabled());
    // The test's folder holds just the English and the Swedish file. German had the check mark in
    // a row above and is disabled all the same, so the mark does not depend on the file.
    EXPECT_FALSE(fm.Action(QStringLiteral("OptionsLanguageGerman"))->isEnabled());
    EXPECT_EQ(fm.Action(QStringLiteral("OptionsLanguageGerman"))->text(), QStringLiteral("Deutsch (German)"));
}

// A switch that passes changes every text and the registry; one that fails
// shows its stage's message and changes nothing.
TEST_F(LanguageSwitch, OnlyAFileThatPassesReplacesTheTexts) {
    TMainFm fm;
    TOForm nonModal;
    TFormLoader loader(&nonModal);
    // The title serves as a probe: it takes the new text when the switch finds this form through
    // its slot and has the loader load the strings again.
    loader.OnLoadStrings = [&nonModal](TFormLoader*) { nonModal.setWindowTitle(s_MapSelectObjectsByProperty); };
    nonModal.SetFormLoader(&loader);
    nonModal.show();
    // SetSlot hands back the slot that was there, and the destructor restores it even when a
    // failed ASSERT leaves the test early. The new slot refers to nonModal, which is declared
    // earlier and so outlives slotBack.
    struct TSlotBack {
        NonModalForms::TSlot Kept;
        ~TSlotBack() { NonModalForms::SetSlot(NonModalForms::TWindow::FindReplaceText, Kept); }
    } slotBack{NonModalForms::SetSlot(NonModalForms::TWindow::FindReplaceText, {[&nonModal] { return &nonModal; }, {}, {}})};
    QString aboutTitle, aboutText;
    // This answers in place of the user, so the About command below does not wait. The texts are
    // copied here, while the dialog is sure to exist.
    Platform::SetModalAnswerer([&](QDialog& dialog) {
        aboutTitle = dialog.windowTitle();
        if (auto* about = dynamic_cast<TAboutDlg*>(&dialog))
            aboutText = about->InfoMemo->toPlainText();
        return int(QDialog::Accepted);
    });
    QAction* newItem = fm.Action(QStringLiteral("FileNew"));
    QAction* newButton = fm.Action(QStringLiteral("NewBtn"));
    QDockWidget* symbolBox = SymBoxDlg().SymDockPanel;
    ASSERT_NE(symbolBox, nullptr);
    ASSERT_NE(ExpPartOfMapDlgInstance(), nullptr);
    QDockWidget* partOfMap = ExpPartOfMapDlgInstance()->ExpPartOfMapDockPanel;
    // A non-modal window of the program's own, made and hidden.
    TCropObjectsDlg& crop = CropObjectsDlg();
    fm.LoadMainMenuStrings();
    loader.LoadStrings();
    const QString englishNew = newItem->text();
    ASSERT_EQ(englishNew, s_FileNew + QStringLiteral("..."));

    // To the language already loaded: everything again, the value written again.
    newItem->setText(QStringLiteral("scribbled"));
    // The wrong texts are put in on purpose: untouched English ones would pass even if nothing
    // were loaded again.
    nonModal.setWindowTitle(QStringLiteral("scribbled"));
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Settings::InstallationKey(), true));
        // With the value removed, finding English there afterwards shows that the switch wrote it.
        reg.DeleteValue(QLatin1String(Language::LanguageValueName));
    }
    fm.Action(QStringLiteral("OptionsLanguageEnglish"))->trigger();
    EXPECT_EQ(newItem->text(), englishNew);
    EXPECT_EQ(nonModal.windowTitle(), s_MapSelectObjectsByProperty);
    EXPECT_EQ(RegistryLanguage(), QStringLiteral("English"));
    EXPECT_EQ(Boxes(), QString());

    // To the test language.
    fm.Action(QStringLiteral("OptionsLanguageSwedish"))->trigger();
    EXPECT_EQ(Boxes(), QString());
    EXPECT_EQ(LanguageName, QStringLiteral("Swedish"));
    EXPECT_EQ(s_UsedLanguage, QStringLiteral("Svenska"));
    EXPECT_EQ(RegistryLanguage(), QStringLiteral("Swedish"));
    // Menu text and tool tip are built around the same string: the marker gets three dots in the
    // menu and the shortcut on the button.
    EXPECT_EQ(newItem->text(), Marker("s_FileNew") + QStringLiteral("..."));
    EXPECT_EQ(newButton->toolTip(), Marker("s_FileNew") + QStringLiteral(" (Ctrl+N)"));
    // These windows were made before the switch, so their titles show that existing windows are
    // renamed in place.
    EXPECT_EQ(symbolBox->windowTitle(), Marker("s_SymbolBox"));
    EXPECT_EQ(partOfMap->windowTitle(), Marker("s_ExportPartOfMap"));
    EXPECT_EQ(crop.windowTitle(), Marker("s_ObjectCropObjects"));
    EXPECT_EQ(nonModal.windowTitle(), Marker("s_MapSelectObjectsByProperty"));
    fm.Action(QStringLiteral("HelpAbout"))->trigger();
    EXPECT_EQ(aboutTitle, Marker("s_AboutZelk"));
    EXPECT_TRUE(aboutText.contains(Marker("s_Translation")));
    const QString swedishNew = newItem->text();

    // A missing file and a changed one: the message, the old texts, the old value.
    QFile swedish(Folder.File(QStringLiteral("Languages/Swedish.ini")));
    ASSERT_TRUE(swedish.open(QIODevice::ReadOnly));
    QByteArray tampered = swedish.readAll();
    swedish.close();
    // One letter changes its case and the length stays the same. The file can still be read and
    // still calls itself Svenska, but its digest no longer matches the one known for that name.
    tampered.replace("<s_Ok>", "<s_OK>");
    WriteLanguage("Tampered", tampered);
    struct Case { const char* name; size_t boxes; };
    const Case cases[] = {{"Finnish", 2}, {"Tampered", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelkTest::ResetBoxes();
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(SetUserInterfaceLanguage(name), Language::TSwitch::InvalidTranslation);
        // Fatal on a mismatch, because front() and back() below need at least one box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), c.boxes);
        if (c.boxes == 2) {   // the file cannot be read: the load says why first
            EXPECT_TRUE(ZelkTest::ShownBoxes().front().Request.Text.startsWith(QStringLiteral("GetStrings (") + name +
                                                                                QStringLiteral(")\r\n")));
        }
        EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text,
                  QStringLiteral("Error in string resources. Invalid translation 2.\r\nLanguage: ") + name);
        // The mask keeps the icon bits of the style and drops the button bits below them, so the
        // check holds whichever buttons the box has.
        EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Style & 0xF0, Platform::MB_ICONWARNING);
        // Swedish is the state from before the loop, so the second case also depends on the first
        // having changed nothing.
        EXPECT_EQ(LanguageName, QStringLiteral("Swedish"));
        EXPECT_EQ(s_Ok, Marker("s_Ok"));
        EXPECT_EQ(s_UsedLanguage, QStringLiteral("Svenska"));
        EXPECT_EQ(newItem->text(), swedishNew);
        EXPECT_EQ(nonModal.windowTitle(), Marker("s_MapSelectObjectsByProperty"));
        EXPECT_EQ(RegistryLanguage(), QStringLiteral("Swedish"));
    }
}

}  // namespace
