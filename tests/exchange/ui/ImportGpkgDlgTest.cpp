// ImportGpkgDlgTest.cpp — the GeoPackage dialog's three pages driven as a
// user would, on a file made by ogr2ogr.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "exchange/ShapeFixture.h"
#include "exchange/ui/ImportGpkgDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

using namespace ShapeTest;

namespace {

// Has a Python script build the GeoPackages in the test's folder and moves the map to the grid and
// area of that data. The tests then walk through the dialog with its own buttons: tables on the
// first page, layer columns on the second, the report on the third. Two static settings of the
// dialog are changed for the tests and set back afterwards.
class ImportGpkgDlg_ : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        QProcess p;
        p.start("python3", {ZelkTest::FixturesFolder() + "/gpkg/make-gpkg.py", Folder.Path()});
        // Covers a missing Python as well as a script that fails. The skip leaves SetUp at once
        // and the test body does not run, but TearDown still does. It writes fixed values, so it
        // does not matter how far SetUp came.
        if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
            GTEST_SKIP() << "the GeoPackage fixtures need python3 and ogr2ogr (gdal-bin)";
        // Static members outlive the dialog and the test, so TearDown has to set both back.
        TImportGpkgDlg::PauseMs = 0;
        TImportGpkgDlg::SwedishCrtMustExist = false;
        // The map lies where the data does, in its grid.
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        // The grid zone is filled in through the second argument. If the code is not found the
        // test must stop, as the data would be placed in a wrong grid.
        ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(3006, cs.GridZone));
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6500000;
        cs.SaveDataInParameterStrings();
    }
    void TearDown() override {
        TImportGpkgDlg::PauseMs = 500;
        TImportGpkgDlg::SwedishCrtMustExist = true;
        ZelkTest::InstallRecordingAnswerers();
        TShapeFixture::TearDown();
    }
};

}  // namespace

TEST_F(ImportGpkgDlg_, ThreePagesFromTablesToTheReport) {
    EXPECT_FALSE(TImportGpkgDlg::CheckGeoPackage(Folder.File("main/points.csv")));
    EXPECT_TRUE(TImportGpkgDlg::CheckGeoPackage(Folder.File("main.gpkg")));
    // The check must not depend on the case of the file name's extension.
    QFile::copy(Folder.File("main.gpkg"), Folder.File("UPPER.GPKG"));
    EXPECT_TRUE(TImportGpkgDlg::CheckGeoPackage(Folder.File("UPPER.GPKG")));

    QStringList page0, report;
    int panelAfterFirst = -1;
    QString layerOfMark, odd;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& g = static_cast<TImportGpkgDlg&>(d);
        EXPECT_EQ(g.CurrentPanel, 0);
        for (int i = 0; i < g.SelectLv->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = g.SelectLv->topLevelItem(i);
            // One string for each table: name, a star if it is preselected, then the second
            // column. "mark* POLYGON3D (1 ...)" is a preselected table; "empty 0 ..." has no
            // objects and no star.
            page0 << it->text(0) + (it->isSelected() ? "*" : "") + " " + it->text(1);
        }
        // Only the lines, the holes and the Swedish table.
        g.SelectLv->clearSelection();
        // The tables are picked by name, so the order in which they are listed does not matter.
        for (int i = 0; i < g.SelectLv->topLevelItemCount(); ++i) {
            const QString t = g.SelectLv->topLevelItem(i)->text(0);
            g.SelectLv->topLevelItem(i)->setSelected(t == "lines" || t == "holes" || t == "mark");
        }
        g.NextBtn->click();
        panelAfterFirst = g.CurrentPanel;
        EXPECT_EQ(g.ImportGrid->rowCount(), 3);
        // The Swedish table comes with its layer column and table.
        EXPECT_EQ(g.CrtFilenameB->text(), "SE-Topografi 10 to ISOM 2017.kmdCrt");
        // Column 0 holds the table's name and column 2 the layer column chosen for it.
        for (int r = 0; r < g.ImportGrid->rowCount(); ++r)
            if (g.ImportGrid->item(r, 0)->text() == "mark")
                layerOfMark = g.ImportGrid->item(r, 2)->text();
        // The first row's choice fills the other empty rows with that column.
        int first = 0;
        for (int r = 0; r < g.ImportGrid->rowCount(); ++r)
            if (g.ImportGrid->item(r, 2)->text().isEmpty()) {
                first = r;
                break;
            }
        EXPECT_EQ(first, 0);
        // Every table here has "objekttyp": the rows are emptied to choose anew.
        for (int r = 0; r < g.ImportGrid->rowCount(); ++r)
            g.ImportGrid->item(r, 2)->setText(r == 1 ? "objekttyp" : "");
        // A click in the layer column of the first row brings up the combo box. isVisibleTo is
        // asked because the dialog itself is not shown here, and isVisible would be false for all
        // its children.
        g.ImportGridMouseDown(0, 2);
        EXPECT_TRUE(g.LayerCb->isVisibleTo(&g));
        g.LayerCb->setCurrentText("name");
        // Moves on to another column, after which the choice must have reached the empty rows.
        // Rows 0 and 2 become "name", while row 1 keeps "objekttyp": a column already set is not
        // overwritten.
        g.ImportGridMouseDown(0, 0);
        for (int r = 0; r < g.ImportGrid->rowCount(); ++r) {
            EXPECT_EQ(g.ImportGrid->item(r, 2)->text(), r == 1 ? "objekttyp" : "name") << r;
        }
        g.CrtFile.clear();   // the shipped table is not part of the test
        g.NextBtn->click();
        // The second Next has run the import inside the click, so the report is complete here.
        report = g.ProcessingMemo->toPlainText().split('\n');
        return d.result();
    });
    ImportGpkgDlg().Command(Folder.File("main.gpkg"));
    EXPECT_EQ(panelAfterFirst, 1);
    EXPECT_TRUE(page0.contains("empty 0 " + s_Objects)) << page0.join('|').toStdString();
    EXPECT_TRUE(page0.contains("mark* POLYGON3D (1 " + s_Objects + ")")) << page0.join('|').toStdString();
    EXPECT_EQ(layerOfMark, "objekttyp");
    // Fatal, because the first line is read by index below.
    ASSERT_EQ(report.size(), 5) << report.join('|').toStdString();
    EXPECT_TRUE(report[0].startsWith("*** "));
    EXPECT_TRUE(report.join('|').contains("- mark: 3")) << report.join('|').toStdString();
    // The single feature of "mark" becomes three map objects, as the report also says. With the
    // other two tables the sum is six.
    EXPECT_EQ(Objects().size(), 2u + 1u + 3u);
}

TEST_F(ImportGpkgDlg_, NoTableChosenStaysOnTheFirstPage) {
    int panel = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& g = static_cast<TImportGpkgDlg&>(d);
        g.DeselectAllBtnClick();
        g.NextBtn->click();
        // Next must leave the page at 0. The answerer then returns Rejected itself, since the
        // dialog is still open and has no result of its own.
        panel = g.CurrentPanel;
        return QDialog::Rejected;
    });
    ImportGpkgDlg().Command(Folder.File("main.gpkg"));
    EXPECT_EQ(panel, 0);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], "No item selected!");
    // The refusal must not have put anything into the map.
    EXPECT_EQ(Kmd->nIndex, 0u);
}
