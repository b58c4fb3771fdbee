// The colours-not-found dialog: shown only when a colour is missing, its
// tree, and its report saved through the report writer.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTreeWidget>

#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "reports/ReportsFixture.h"
#include "reports/ui/CheckColorsDlg.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"

using namespace ReportsTest;

namespace {

class CheckColorsDialog : public ReportsMap {
protected:
    // Both answerers set by the test capture its locals by reference, so they are dropped here and
    // the recording ones put back for whatever test runs next.
    void TearDown() override
    {
        CheckColorsUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ReportsMap::TearDown();
    }
};

TEST_F(CheckColorsDialog, ShownForMissingColoursWithItsReport)
{
    CheckColorsUi::Install();
    Symbol(stPointSym, 105000, {1});
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog&) {
        ++shown;
        return int(QDialog::Accepted);
    });
    CheckColors::Command(Kmd, 0, 0, true);
    EXPECT_EQ(shown, 0) << "nothing missing";
    Symbol(stPointSym, 106000, {4})->SetDescription(QStringLiteral("Pit"));
    // Colour 4 is used by symbol 106.000 and colour 8 by this one graphic object, so the check
    // finds two missing colours and the tree gets two top lines, 4 first and 8 second.
    GraphicObject(8, 0);
    const QString out = Folder.File(QStringLiteral("missing.txt"));
    TCheckColorsDlg& dlg = CheckColorsDlg();
    // The save dialog opened by the report button comes through this same answerer, nested inside
    // the outer call. It is told apart by its type and returns before the count, so shown stays at
    // 1.
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // Named after the map checked.
            EXPECT_TRUE(QFileInfo(files->selectedFiles().value(0)).fileName().startsWith(QLatin1String("map_")));
            files->selectFile(out);
            return int(QDialog::Accepted);
        }
        ++shown;
        EXPECT_EQ(&d, &dlg);
        EXPECT_EQ(dlg.HelpContext, 1255);
        EXPECT_EQ(dlg.ColorsNotFoundTree->topLevelItemCount(), 2);
        EXPECT_EQ(dlg.ColorsNotFoundTree->topLevelItem(1)->child(0)->text(0), QStringLiteral("1 ") + s_GraphicObjects);
        dlg.ReportBtn->click();
        return int(QDialog::Accepted);
    });
    // Loading colours from another map runs the check through its hook.
    MapLoadColorsAndSymbolsFrom::CheckColorsHook(0, 1);
    EXPECT_EQ(shown, 1);
    // The report is UTF-8 with a byte order mark and CRLF line ends. A colour number stands alone
    // on its line with its users below, indented by a tab; no object uses symbol 106.000, hence
    // its 0.
    EXPECT_EQ(FileBytes(out), QByteArray("\xEF\xBB\xBF") + (s_ColorsNotFound + QStringLiteral("\r\n\r\n4\r\n\t106.000 Pit (0 ")
                                                           + s_Objects + QStringLiteral(")\r\n8\r\n\t1 ") + s_GraphicObjects
                                                           + QStringLiteral("\r\n")).toUtf8());
}

}
