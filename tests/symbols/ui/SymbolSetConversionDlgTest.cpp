// The conversion and update commands through their dialogs, with the
// program's Symbol and Crt folders made here: the default set and table
// pre-fill the rows, OK converts and Cancel leaves the map; a missing
// update template is reported and shows no dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/CrtFile.h"
#include "symbols/IofSetBuilder.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolSetConversionDlg.h"
#include "symbols/ui/UpdateSymbolSetDlg.h"

namespace {

// Each test gets its own temporary data folder holding one symbol set and one conversion table,
// plus an open map with symbols 101000 and 102000. The table knows just the first of them, so one
// row converts and the other is dropped.
class ConversionCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        // The data directory has to point into the temporary folder before a dialog command looks
        // for its sets and tables; TearDown unsets the variable again.
        qputenv("ZELK_DATA_DIR", QFile::encodeName(Folder.Path()));
        ASSERT_TRUE(QDir(Folder.Path()).mkpath(QStringLiteral("Symbol")));
        ASSERT_TRUE(QDir(Folder.Path()).mkpath(QStringLiteral("Crt")));
        const QString set = Folder.File(QStringLiteral("Symbol/Ruzadidazazo Map ISOM 2017 10 000.kmd"));
        {
            ASSERT_TRUE(WriteNewMapFile(Folder.File(QStringLiteral("w.kmd")), false));
            TKmd* kmd = nullptr;
            ASSERT_TRUE(OpenKmd(Folder.File(QStringLiteral("w.kmd")), QStringLiteral("w"), false, false, kmd, true));
            // 23 lines: the chooser of a line row has three rows of ten.
            for (int32_t n = 201000; n < 224000; n += 1000)
                ASSERT_EQ(Symbols::AppendSymbol(kmd, SymTest::Make(SymTest::LineSymbol(n, 1, 10))), n);
            // The set is a copy of the scratch map's work file, so the flush must come before
            // CopyTo and the release after it.
            kmd->FlushWork();
            ASSERT_TRUE(kmd->WorkFile.CopyTo(set));
            ReleaseMap(kmd);
        }
        QFile crt(Folder.File(QStringLiteral("Crt/ISOM 2000 to ISOM 2017.kmdCrt")));
        ASSERT_TRUE(crt.open(QIODevice::WriteOnly));
        // One tab-separated pair per line, with three decimals where SymNum counts thousandths:
        // 101.000 is 101000. No line names 102.000, which makes that symbol the unchecked row.
        crt.write("101.000\t201.000\r\n");
        crt.close();
        MapName = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapName, false));
        ASSERT_TRUE(OpenKmd(MapName, MapName, false, false, Map, true));
        // The scale matches the 10 000 in the set's file name, which the first test expects as the
        // pre-filled choice.
        Map->ScaleCs->MapScale = 10000;
        ASSERT_EQ(Symbols::AppendSymbol(Map, SymTest::Make(SymTest::LineSymbol(101000, 1, 10))), 101000);
        ASSERT_EQ(Symbols::AppendSymbol(Map, SymTest::Make(SymTest::LineSymbol(102000, 1, 10))), 102000);
        Map->BuildSymTable();
        SetCurrentKmd(Map);
        MapIsOpen = true;
    }
    void TearDown() override
    {
        // The answerers capture locals of the test body by reference, so they must not stay
        // installed once the test has ended.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        // The table is shared by the whole program, and entries left here would reach the next
        // test.
        CrtFile::CrtSymbolTable.clear();
        MapIsOpen = false;
        // The current map is unset before the release, so the global never points to a freed map.
        SetCurrentKmd(nullptr);
        ReleaseMap(Map);
        qunsetenv("ZELK_DATA_DIR");
    }
    std::vector<int32_t> Numbers()
    {
        std::vector<int32_t> v;
        for (int i = 0; i < Map->Symbols->SymList.Count(); ++i)
            v.push_back(Map->Symbols->SymList.GetSym(i)->SymNum);
        return v;
    }
    ZelkTest::TTempFolder Folder;
    QString MapName;
    TKmd* Map = nullptr;
};

TEST_F(ConversionCommand, TheDefaultsPrefillTheRowsAndOkConverts)
{
    // Cancel runs first because both passes share one map: it must still hold 101000 and 102000
    // when OK then replaces them.
    for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        std::vector<bool> checked;
        QString set, table;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TSymbolSetConversionDlg&>(d);
            set = dlg.SymbolSetFilenameCb->currentText();
            table = dlg.CrtFilenameCb->currentText();
            for (QCheckBox* cb : dlg.CheckBoxList)
                checked.push_back(cb->isChecked());
            EXPECT_FALSE(dlg.ScaleSymbolsCb->isEnabled());
            // A converted row is green, a dropped one white.
            const int rowHeight = dlg.DpiAwareIconSize + 1;
            EXPECT_EQ(dlg.Image->Canvas.pixelColor(2, 5), QColor(192, 220, 192));
            EXPECT_EQ(dlg.Image->Canvas.pixelColor(2, 5 + rowHeight), QColor(Qt::white));
            return answer;
        });
        SymbolSetConversionDlg().Command();
        EXPECT_EQ(set, QStringLiteral("Ruzadidazazo Map ISOM 2017 10 000.kmd"));
        EXPECT_EQ(table, QStringLiteral("ISOM 2000 to ISOM 2017.kmdCrt"));
        EXPECT_EQ(checked, (std::vector<bool>{true, false}));
        if (answer == int(QDialog::Accepted)) {
            // After OK the map holds the 23 symbols of the set, starting with 201000, and neither
            // old number stays in front.
            EXPECT_EQ(Numbers().size(), 23u);
            EXPECT_EQ(Numbers().front(), 201000);
        } else {
            EXPECT_EQ(Numbers(), (std::vector<int32_t>{101000, 102000}));
        }
        // Once the command has returned, the dialog must hold neither row check boxes nor the
        // loaded set, whichever way it was closed.
        EXPECT_TRUE(SymbolSetConversionDlg().CheckBoxList.empty());
        EXPECT_EQ(SymbolSetConversionDlg().NewSymbolSetKmd, nullptr);
    }
}

TEST_F(ConversionCommand, TheChooserOffersTheRowsTypeAndAnEmptyCellClearsTheChoice)
{
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TSymbolSetConversionDlg&>(d);
        // A click is simulated by setting xCoo and yCoo and then calling ImageClick; y = 6 lies in
        // the first row, that of symbol 101000.
        dlg.xCoo = dlg.DpiAwarePxLeftOldIcon;   // outside the new-icon column
        dlg.yCoo = 6;
        dlg.ImageClick();
        EXPECT_TRUE(dlg.SymbolChooserGrid->isHidden());
        dlg.xCoo = dlg.DpiAwarePxLeftNewIcon + 1;
        dlg.ImageClick();
        EXPECT_FALSE(dlg.SymbolChooserGrid->isHidden());
        EXPECT_EQ(dlg.SymbolChooserList.size(), 23u);
        EXPECT_EQ(dlg.SymbolChooserGrid->rowCount(), 3);
        // Column 4 of row 0 is index 4 in the list, hence 201000 + 4 * 1000 = 205000.
        dlg.SymbolChooserGridMouseDown(4, 0);
        EXPECT_TRUE(dlg.SymbolChooserGrid->isHidden());
        EXPECT_EQ(dlg.SymbolList[0].NewSymbolNumber, 205000);
        dlg.ImageClick();
        // Column 9 of row 2 is index 2 * 10 + 9 = 29, while the last symbol has index 22. The
        // choice becomes 0, but the row stays checked.
        dlg.SymbolChooserGridMouseDown(9, 2);   // past the 23 symbols
        EXPECT_EQ(dlg.SymbolList[0].NewSymbolNumber, 0);
        EXPECT_TRUE(dlg.SymbolList[0].Checked);
        EXPECT_TRUE(dlg.CheckBoxList[0]->isChecked());
        return int(QDialog::Rejected);
    });
    SymbolSetConversionDlg().Command();
}

TEST_F(ConversionCommand, AnUpdateWithoutItsTemplateIsReportedAndNotShown)
{
    // The fixture's two symbols make way for a standard ISOM 2017 set, for which the update
    // command is enabled.
    Map->Symbols->SymList.Clear();
    IofTest::AddPalette(Map);
    IofTest::AddStandardSet(Map, IofTest::Standard::Isom2017);
    bool shown = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(UpdateSymbolSetDlg().IsFunctionEnabled());
    UpdateSymbolSetDlg().Command();
    EXPECT_FALSE(shown);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Command: File not found!")));
    // The template looked for is the 15 000 one; the Symbol folder holds just the 10 000 set, so
    // the lookup fails before a dialog opens.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("ISOM 2017 15 000.kmd'")));
}

}
