// The map information dialog run from the Map menu's routine: its counts and
// red labels, the trees built per page, the report button's state, the
// system file opened after writing, and the notes stored on OK.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "reports/ReportsFixture.h"
#include "reports/ui/MapInfoDlg.h"
#include "shell/FeatureMenus.h"

using namespace ReportsTest;

namespace {

class MapInfoDialog : public ReportsMap {
protected:
    // Install registers the menu routine that Run looks up, so it has to come before any call to
    // Run.
    void SetUp() override
    {
        ReportsMap::SetUp();
        MapInfoUi::Install();
    }
    // The open handler captures the test's locals by reference just as the modal answerer does, so
    // both are dropped before the base class tears down.
    void TearDown() override
    {
        MapInfoUi::Uninstall();
        Platform::SetOpenHandler(nullptr);
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ReportsMap::TearDown();
    }
    // Goes through the menu table rather than calling the dialog, so the registration is tested as
    // well. A missing routine makes at() throw instead of adding an empty one.
    static void Run() { FeatureMenus::Routines().at(QStringLiteral("TMapInfoDlg.Command"))({}); }
    // Judges by the style sheet text, so a label coloured through its palette would not count as
    // red.
    static bool IsRed(const QLabel* l) { return l->styleSheet().contains(QLatin1String("red")); }
};

TEST_F(MapInfoDialog, PagesReportsAndNotes)
{
    Symbol(stPointSym, 101000, {1})->SetDescription(QStringLiteral("Boulder"));
    GraphicObject(1, 0);
    // A line with symbol number -1 has no symbol. With the graphic object above it makes 2 objects
    // in total, 1 of them graphic, and turns the unsymbolized label red while the unknown symbol
    // label stays plain.
    LMain.Init(-1, 2, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({25600, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    const QString out = Folder.File(QStringLiteral("system.txt"));
    QString opened;
    // Takes the place of the system's file opener: it notes the path and reports success, so no
    // outside program starts.
    Platform::SetOpenHandler([&](const QString& file, QString&) {
        opened = file;
        return true;
    });
    TMapInfoDlg& dlg = MapInfoDlg();
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // The report button opens its save dialog while the outer dialog is still being answered,
        // so that inner call is handled first and not counted.
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            EXPECT_TRUE(QFileInfo(files->selectedFiles().value(0)).fileName().endsWith(QLatin1String(".txt")));
            files->selectFile(out);
            return int(QDialog::Accepted);
        }
        ++shown;
        EXPECT_EQ(dlg.HelpContext, 1259);
        EXPECT_EQ(dlg.TotalObjectsB->text(), "2");
        EXPECT_EQ(dlg.GraphicObjectsB->text(), "1");
        EXPECT_TRUE(IsRed(dlg.UnsymbolizedObjectsB));
        EXPECT_FALSE(IsRed(dlg.UnknownSymbolB));
        EXPECT_EQ(dlg.AdoVersionB->text(), s_NotInstalled);
        EXPECT_EQ(dlg.MapInfoPageControl->currentIndex(), int(TMapInfoDlg::pNotes));
        EXPECT_TRUE(dlg.ReportBtn->isEnabled());
        // Each tree is built when its page is chosen.
        dlg.MapInfoPageControl->setCurrentIndex(TMapInfoDlg::pSymbols);
        // Boulder is listed with 0 objects because neither object of the map uses it.
        EXPECT_EQ(dlg.InfoSymbolsTree->topLevelItem(0)->child(0)->text(0),
                  QStringLiteral("101.000 Boulder (0 ") + s_Objects + u')');
        dlg.MapInfoPageControl->setCurrentIndex(TMapInfoDlg::pFonts);
        // The map has no text symbol, so the fonts tree is empty and there is nothing to report.
        EXPECT_EQ(dlg.InfoFontsTree->topLevelItemCount(), 0);
        EXPECT_FALSE(dlg.ReportBtn->isEnabled());
        // The page has to change back before the click, because a disabled button ignores click().
        dlg.MapInfoPageControl->setCurrentIndex(TMapInfoDlg::pNotes);
        dlg.ReportBtn->click();
        // Typed after the report was written, so this text reaches the map through OK alone.
        dlg.NotesB->setPlainText(QStringLiteral("Checked in the field"));
        return int(QDialog::Accepted);
    });
    Run();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(opened, out);
    const QByteArray bytes = FileBytes(out);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" + s_SystemInformation.toUtf8() + "\r\n\r\n"));
    EXPECT_TRUE(bytes.contains(("Work file: " + Kmd->WorkFile.FileName() + "\r\n").toUtf8()));
    EXPECT_EQ(Kmd->MapNotes, "Checked in the field");

    // Cancel keeps the notes whatever the memo holds.
    Platform::SetModalAnswerer([&](QDialog&) {
        dlg.NotesB->clear();
        return int(QDialog::Rejected);
    });
    Run();
    EXPECT_EQ(Kmd->MapNotes, "Checked in the field");
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
