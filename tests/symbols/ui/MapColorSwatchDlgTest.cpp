// The colour swatch dialog through the test answerer: the document changes
// on OK only; Replace all and a dropped entry reach the colours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/ColorTable.h"
#include "symbols/Colors.h"
#include "symbols/ui/MapColorSwatchDlg.h"

namespace {

// Runs the swatch dialog on a map with colours 3 and 8 against a swatch file of three entries, two
// of them for number 3. Run answers the dialog with a callback and passes on the result of
// Command; Stored then reads the colours back from the map file, so a change that exists only in
// the dialog does not count. The swatch file name, current map and open flag are globals that
// TearDown resets.
class ColorSwatchDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedDefault = DefaultColorSwatchFile;
        const QString name = Folder.File(QStringLiteral("swatch.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->ColorList.AddNum(QStringLiteral("Water\tn3\tc90\tm0\ty0\tk0\tsBlue\tp50"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Rock\tn8\tc0\tm0\ty0\tk60\to1\tt70"), 0);
        ColorTable::SaveColorTable(*Kmd);
        DefaultColorSwatchFile = Folder.File(QStringLiteral("ours.txt"));
        QFile f(DefaultColorSwatchFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Number, name and the four ink values, then optional overprint and opacity. The second
        // entry for number 3 tells a match by number, which takes the first, from a drop, which
        // names its row.
        f.write("3;Blue;100;0;0;0\n3;Blue twice;50;0;0;0\n8;Grey;0;0;0;50;0;100\n");
    }
    void TearDown() override
    {
        // The dialog keeps its options between showings; they start ticked.
        TMapColorSwatchDlg& d = MapColorSwatchDlg();
        for (QCheckBox* c : {d.OverwriteColorNameCb, d.OverwriteOverprintCb, d.OverwriteOpacityCb})
            c->setChecked(true);
        DefaultColorSwatchFile = SavedDefault;
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        ZelkTest::InstallInterfaceAnswerers();
    }
    bool Run(const std::function<int(TMapColorSwatchDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&answer](QDialog& d) {
            auto* dlg = dynamic_cast<TMapColorSwatchDlg*>(&d);
            return dlg ? answer(*dlg) : int(QDialog::Rejected);
        });
        return TMapColorSwatchDlg::Command();
    }
    QStringList Stored()
    {
        TNumStringList back;
        Kmd->LoadPStringList(back, ColorRecType);
        QStringList out;
        for (int i = 0; i < back.Count(); ++i)
            out << back.Strings(i);
        return out;
    }
    QString SavedDefault;
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

}

// After Replace all the grid already reads Blue for Water, while the file still holds the old
// colours. Cancel has to leave it so.
TEST_F(ColorSwatchDialog, CancelAfterReplaceAllChangesNothing)
{
    const QStringList before = Stored();
    EXPECT_FALSE(Run([](TMapColorSwatchDlg& d) {
        EXPECT_EQ(d.ColorSwatchG->rowCount(), 3);
        d.ReplaceAllBtnClick();
        EXPECT_EQ(d.ColorListG->item(0, 2)->text(), "Blue");
        return int(Platform::IDCANCEL);
    }));
    EXPECT_EQ(Stored(), before);
}

// Replace all makes Rock into Grey with overprint 0 and opacity 100. Dropping entry 1, "Blue
// twice", on row 1 with the three boxes clear then changes the inks alone, giving c50 and k0.
// Water takes the first entry for 3 and keeps its s and p fields.
TEST_F(ColorSwatchDialog, ReplaceAllAndDropReachTheColoursOnOk)
{
    EXPECT_TRUE(Run([](TMapColorSwatchDlg& d) {
        d.ReplaceAllBtnClick();
        // The name cell turns light green once it agrees with the swatch.
        EXPECT_EQ(d.ColorListG->item(0, 2)->background().color(), QColor(177, 255, 177));
        d.OverwriteColorNameCb->setChecked(false);
        d.OverwriteOverprintCb->setChecked(false);
        d.OverwriteOpacityCb->setChecked(false);
        // The drop handler takes the dragged entry from this field, so it is set before the call.
        d.iDragAndDropColorSwatchIndex = 1;
        d.ColorListGDragDrop(1);
        d.iDragAndDropColorSwatchIndex = -1;
        return int(Platform::IDOK);
    }));
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("Blue\tn3\tc100\tm0\ty0\tk0\tsBlue\tp50\to0\tt100"),
                                     QStringLiteral("Grey\tn8\tc50\tm0\ty0\tk0\to0\tt100")}));
}
