// The dialogs around encrypted maps: the export's password, the summary and
// the password asked while a map loads as background map.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/Commands.h"
#include "document/EkmdCrypt.h"
#include "document/EkmdPassword.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ui/EkmdPasswordDlg.h"
#include "document/ui/ExpEkmdDlg.h"
#include "document/ui/ExpEkmdSummaryDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Plays the user in the dialogs for encrypted maps: a modal answerer receives each dialog as it is
// about to show, fills its fields, clicks OK and returns the result. OpenMap supplies a map with a
// single line. One test exports it through the menu command and its dialogs, the other exports it
// directly and loads the file back through the password dialog. Message texts, the key iteration
// count, the answerer and the open documents are global, so SetUp saves or replaces them and
// TearDown puts them back.
class EkmdDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        Iterations = EkmdKeyIterations;
        // Export and load within a test both run under this value. The old one is kept in
        // Iterations first, because TearDown writes it back.
        EkmdKeyIterations = 1000;
        // TearDown restores by position, so the order here must match: index 0 is the short
        // password message, index 1 the password text.
        Saved = {s_PasswordTooShort, s_DocumentOpenPassword};
        // TooShortBoxes searches the shown boxes for exactly these words, so change both together.
        s_PasswordTooShort = QStringLiteral("too short");
        s_DocumentOpenPassword = QStringLiteral("Password");
        InstallEkmdDialogs();
    }
    void TearDown() override
    {
        // Drops the test's own answerer, whose lambda refers to locals of a test body that has
        // already returned.
        ZelkTest::InstallRecordingAnswerers();
        EkmdPassword::SetAskPasswordHook({});
        Commands::FeatureCommands().erase(QStringLiteral("FileExportEncryptedFile"));
        EkmdKeyIterations = Iterations;
        s_PasswordTooShort = Saved[0];
        s_DocumentOpenPassword = Saved[1];
        SingleSelectedObject = 0;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        // Takes the front entry until the list is empty, so the loop ends only because ReleaseMap
        // removes the document. Setting Usage to 1 makes that release the last one, however many
        // users were counted.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        ZelkTest::ResetBoxes();
    }

    // Writes map.kmd to the temporary folder, opens it as the current map and appends one line, so
    // that an export has content. It returns a value, which rules out the ASSERT macros: a failed
    // step is recorded, but the code runs on.
    TKmd* OpenMap()
    {
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        EXPECT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        // AppendObject is given no object; the line is built in the global LMain beforehand. Its
        // two points are what the load test finds again as nItem 2.
        LMain.Init(-2, otLine, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 25600});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
        MapIsOpen = true;
        return kmd;
    }

    // Counts only boxes with the marker text, so other messages do not disturb the result.
    int TooShortBoxes() const
    {
        int n = 0;
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            n += b.Request.Text.contains(QStringLiteral("too short")) ? 1 : 0;
        return n;
    }

    ZelkTest::TTempFolder Folder;
    int32_t Iterations = 0;
    std::vector<QString> Saved;
};

}  // namespace

TEST_F(EkmdDialogs, TheExportTakesMoreThanThreeCharactersAndSummarisesWithStars) {
    OpenMap();
    const QString target = Folder.File(QStringLiteral("out.ekmd"));
    QString proposed;
    QString summary;
    int refused = 0;
    // One answerer serves the file dialog, the export dialog and the summary, told apart by type.
    // Any other dialog is cancelled.
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // Has to be read before selectFile replaces the proposed name with the target.
            proposed = files->selectedFiles().value(0);
            files->selectFile(target);
            return int(QDialog::Accepted);
        }
        if (auto* dlg = dynamic_cast<TExpEkmdDlg*>(&d)) {
            EXPECT_EQ(dlg->HelpContext, 1148);
            EXPECT_TRUE(dlg->AllowPrintExportB->isChecked());
            dlg->MapOwnerE->setText(QStringLiteral("Ann"));
            dlg->PasswordE->setText(QStringLiteral("abc"));
            // The click runs the dialog's own check. On refusal the result does not become
            // Accepted, and the same dialog is used again with four characters.
            dlg->OkBtn->click();
            if (d.result() != QDialog::Accepted)
                ++refused;
            dlg->PasswordE->setText(QStringLiteral("abcd"));
            dlg->OkBtn->click();
            return d.result();
        }
        if (auto* s = dynamic_cast<TExpEkmdSummaryDlg*>(&d)) {
            summary = s->SummaryE->toPlainText();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    Commands::FeatureCommands()[QStringLiteral("FileExportEncryptedFile")]();
    EXPECT_EQ(refused, 1) << "three characters keep the dialog open";
    EXPECT_EQ(TooShortBoxes(), 1);
    // The proposal is the map's name with the new extension: map.kmd gives map.ekmd.
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("map.ekmd"));
    EXPECT_TRUE(QFileInfo::exists(target));
    // The line break after the stars pins their number to four, one for each character of "abcd".
    EXPECT_TRUE(summary.contains(QStringLiteral("Password: ****\n"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("abcd")));
    EXPECT_TRUE(summary.contains(target));
}

TEST_F(EkmdDialogs, ThePasswordDialogRefusesThreeCharactersAndLoadsWithTheRightOne) {
    OpenMap();
    const QString target = Folder.File(QStringLiteral("bg.ekmd"));
    // Exports without the dialogs, so the password prompt is the only dialog this test has to
    // answer.
    ExpEkmd::TExportRequest r;
    r.FileName = target;
    r.Password = QStringLiteral("secret");
    ASSERT_TRUE(ExpEkmd::Export(r));
    MapIsOpen = false;
    SetCurrentKmd(nullptr);

    int shown = 0;
    QString label;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TEkmdPasswordDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        label = dlg->DocumNameL->text();
        EXPECT_EQ(dlg->ActKmd, EkmdPassword::ActKmd());
        // Three characters, and the beginning of the right password: it is refused for its length,
        // which the single box counted below confirms.
        dlg->PassE->setText(QStringLiteral("sec"));
        dlg->OkBtn->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        dlg->PassE->setText(QStringLiteral("secret"));
        dlg->OkBtn->click();
        return d.result();
    });
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(target, target, true, false, kmd, true));
    // One showing for two attempts: a refusal keeps the dialog open instead of asking anew.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TooShortBoxes(), 1);
    EXPECT_TRUE(label.contains(target));
    EXPECT_EQ(kmd->nIndex, 1u);
    TZelkObject object;
    EXPECT_TRUE(kmd->GetObject(1, object, false));
    // The two points of OpenMap's line, read back from the encrypted file.
    EXPECT_EQ(object.nItem, 2u);
}
