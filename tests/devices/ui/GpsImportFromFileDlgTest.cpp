// The GPS file import dialog: what it shows for the files read, the choices
// it stores in the map, objects made through it undone in one step, and the
// entries the program installs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include "devices/GpsImportFixture.h"
#include "document/Files.h"
#include "devices/ui/GpsImportFromFileDlg.h"
#include "exchange/ImportMultipleFiles.h"
#include "forms/ToolSelector.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"

using namespace GpsImportTest;

namespace {

// The dialog is modal, so the checks run inside an answerer that is called in place of the user
// while CommandImportFiles is under way. What the answerer returns is the dialog's result.
class GpsImportDialog : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        // Takes the place of the offset command and reports it as not cancelled, so an import runs
        // on without a question.
        GpsOffset::CommandHook = [] { GpsOffset::IsGpsOffsetCancel = false; };
        Gpx = Write(QStringLiteral("walk.gpx"), R"(<gpx creator="logger">
            <wpt lat="47.30" lon="8.51"><name>Gate</name></wpt>
            <trk><name>Run</name><trkseg><trkpt lat="47.30" lon="8.51"/><trkpt lat="47.31" lon="8.52"/></trkseg></trk></gpx>)");
    }
    void TearDown() override {
        // The answerers capture locals of the tests by reference, so none may stay installed once
        // its test has ended.
        Platform::SetModalAnswerer(nullptr);
        MapIsOpen = SavedMapIsOpen;
        TGpsImportFixture::TearDown();
    }
    TGPSImportFromFileDlg& D() { return GPSImportFromFileDlg(); }
    // Finds a symbol's place in a selector by reading the items' values as symbol numbers. Values
    // that are no symbol number are passed over, and -1 means that the symbol isn't offered.
    static int IndexOf(const TToolSelector* s, int32_t sym) {
        for (size_t i = 0; i < s->Items.size(); ++i) {
            int32_t n = 0;
            if (TryStrToSym(s->Items[i].Value, n) && n == sym)
                return int(i);
        }
        return -1;
    }
    QString Gpx;
    bool SavedMapIsOpen = false;
};

TEST_F(GpsImportDialog, ShowsTheItemsAndTheSymbolChoices) {
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog&) {
        // Counted because the checks in this lambda would pass unnoticed if the dialog never
        // opened; the count is compared after the command returns.
        ++shown;
        // The NMEA log first, the text file skipped.
        EXPECT_EQ(D().DataLB->count(), 3);
        EXPECT_EQ(D().DataLB->selectedItems().size(), 3) << "lines are added selected";
        EXPECT_EQ(D().DataLB->item(1)->text(), QStringLiteral("GPS waypoint: Gate "));
        EXPECT_EQ(D().WayPointL->text(), s_Positions + QLatin1Char(':')) << "the first file is an NMEA log";
        EXPECT_TRUE(D().GpsAssignSymbolCb->isChecked());
        EXPECT_TRUE(D().GpsAssignSymbolCb->isEnabled());
        EXPECT_FALSE(D().GpsSymbolPanel->isHidden());
        EXPECT_EQ(D().GpsAddLineSymbolSelector->Items.size(), 1u);
        EXPECT_EQ(D().GpsAddPointSymbolSelector->Items.size(), 1u);
        return int(QDialog::Rejected);
    });
    D().CommandImportFiles({Write(QStringLiteral("a.NMEA"), ""), Gpx, Write(QStringLiteral("b.txt"), "x")});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(List().DataLB.empty()) << "closing empties the list";
}

TEST_F(GpsImportDialog, ImportThenOneUndo) {
    Platform::SetModalAnswerer([&](QDialog&) {
        D().SetLabelsCB->setChecked(true);
        D().GpsAddLineSymbolSelector->SetItemIndex(IndexOf(D().GpsAddLineSymbolSelector, LineSym));
        D().GpsAddPointSymbolSelector->SetItemIndex(IndexOf(D().GpsAddPointSymbolSelector, PointSym));
        // The import happens on this click, while the dialog is still open. Returning Rejected
        // afterwards only closes it, and the objects stay.
        D().ImportBtnClick();
        // Importing rewrites the list entry: "GPS waypoint: Gate " before, "Waypoint: Gate;" with
        // further text after.
        EXPECT_TRUE(D().DataLB->item(0)->text().startsWith(QStringLiteral("Waypoint: Gate;")));
        return int(QDialog::Rejected);
    });
    D().CommandImportFiles({Gpx});
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 4u) << "a point and a line, each with its label";
    EXPECT_EQ(made[0].Sym, PointSym);
    // Each object is followed by its label, so the four are point, label, line, label and the line
    // is at index 2.
    EXPECT_EQ(made[2].Sym, LineSym);
    // The choices stay with the map, and the next import starts with them.
    EXPECT_TRUE(GetBoolField(Kmd->GpsImportFilePar, QLatin1Char('l'), false));
    EXPECT_EQ(GetIntField(Kmd->GpsImportFilePar, QLatin1Char('t'), 0), LineSym);
    // One step removes all four objects. The stored choices outlive it, as the second dialog below
    // still starts with them.
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_TRUE(D().SetLabelsCB->isChecked());
        EXPECT_EQ(D().GpsAddLineSymbolSelector->ItemIndex(), IndexOf(D().GpsAddLineSymbolSelector, LineSym));
        return int(QDialog::Rejected);
    });
    D().CommandImportFiles({Gpx});
}

TEST_F(GpsImportDialog, TheFieldAppsOwnSymbolsHideTheSelectors) {
    // The creator and the set's name in the metadata make the dialog show its own label in place
    // of the symbol selectors.
    const QString file = Write(QStringLiteral("booklet.gpx"), R"(<gpx creator="OriBooklet">
        <metadata><name>ISSprOM 2019</name></metadata>
        <wpt lat="47.30" lon="8.51"><name>Boulder</name><sym>101.0</sym></wpt></gpx>)");
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_TRUE(D().GpsSymbolPanel->isHidden());
        EXPECT_FALSE(D().OribookletL->isHidden());
        EXPECT_EQ(D().OribookletL->text(), QStringLiteral("(Oribooklet ISSprOM 2019)"));
        EXPECT_FALSE(D().GpsAssignSymbolCb->isChecked()) << "the map's set is not the file's";
        D().ImportBtnClick();
        return int(QDialog::Rejected);
    });
    D().CommandImportFiles({file});
    const std::vector<TZelkObject> made = Made();
    ASSERT_FALSE(made.empty());
    // No symbol was chosen in the dialog, so PointSym can only come from the 101.0 in the file.
    EXPECT_EQ(made[0].Sym, PointSym) << "the waypoint's own symbol";
}

TEST_F(GpsImportDialog, TheProgramsEntries) {
    InstallGpsImportFromFileDlg();
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TGPSImportFromFileDlg.CommandOpenFileDialog")));
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // Compares addresses, so the count rises only if the dialog opened is the very one that
        // D() returns.
        shown += &d == &D();
        return int(QDialog::Rejected);
    });
    QStringList files = {Gpx};
    ImportMultipleFiles::ImportFiles(files);
    EXPECT_EQ(shown, 1) << "File > Import hands GPX files to the dialog";
    // Removes both entries, the menu routine and the GPS importer, so later tests find neither.
    UninstallGpsImportFromFileDlg();
    EXPECT_FALSE(FeatureMenus::HasRoutine(QStringLiteral("TGPSImportFromFileDlg.CommandOpenFileDialog")));
    EXPECT_FALSE(ImportMultipleFiles::Importers().Gps.Entry);
}

}
