// ImportDialogsTest.cpp — the Shapefile import's dialog and the conversion
// table, driven as a user would, with the map file of our own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "exchange/ShapeFixture.h"
#include "exchange/ui/ConvertLayerDlg.h"
#include "exchange/ui/ImpShapeDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "exchange/ImportMultipleFiles.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

using namespace ShapeTest;

namespace {

// Puts the real dialog behind ImpShape::DialogHook, so that ImpShape::Command runs the whole way
// from the file through the dialog to the imported objects. Each test sets a modal answerer, which
// gets the dialog in place of a modal loop, works its controls and returns the result. What the
// answerer reads goes into locals of the test and is checked after Command returns.
class ImportDialogs : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        ImpShape::DialogHook = [](const ImpShape::TPrepared& p, ImpShape::TSettings& s) {
            return ImpShapeDlg().Execute(p, s);
        };
    }
    // The tests' modal answerers capture locals by reference, and those are gone once the test
    // body has returned. Other answerers therefore take their place before the base tears down.
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        TShapeFixture::TearDown();
    }
    // Two points with the same NAME and northing but with different KIND, 8.9 km apart in easting
    // (500100 and 509000). An easting limit can thus pick out one of them, and the layer name
    // tells which one it was.
    QString Shape() {
        return WriteShape(Folder.File("forest"),
                          MakeShape({{1, {}, {{500100, 6000100}}, 0, 0, {"forest", "dense"}},
                                     {1, {}, {{509000, 6000100}}, 0, 0, {"forest", "open"}}},
                                    {{"NAME"}, {"KIND"}}));
    }
};

}  // namespace

TEST_F(ImportDialogs, TheShapeDialogShowsTheFileAndImportsByItsChoices) {
    QString size, existing;
    bool existingChosen = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImpShapeDlg&>(d);
        size = dlg.EastingSizeB->text();
        existing = dlg.ExistingOfsL->text();
        existingChosen = dlg.ExistingOfsB->isChecked();
        // The offset fields can be edited only for a new offset. Here the map's existing offset is
        // the one chosen.
        EXPECT_FALSE(dlg.EastingOffsetE->isEnabled());
        EXPECT_EQ(dlg.LayerFieldsCb->currentText(), "NAME");
        // With a second layer field the two values are joined by an underscore: NAME "forest" and
        // KIND "dense" give the layer "forest_dense" checked below.
        dlg.LayerFieldB2->setChecked(true);
        dlg.LayerFieldsCb2->setCurrentText("KIND");
        dlg.ImportExtentOnlyObjectWithinThisExtentRb->setChecked(true);
        EXPECT_TRUE(dlg.ExtentMinimumEastingE->isEnabled());
        dlg.ExtentMinimumEastingE->setText("500000");
        // The decimal comma is deliberate: the field has to take it as well as whole numbers. The
        // limits 500000 to 501000.5 keep the point at 500100 and drop the one at 509000, so one
        // object is left. Both points lie within the northing limits.
        dlg.ExtentMaximumEastingE->setText("501000,5");
        dlg.ExtentMinimumNorthingE->setText("6000000");
        dlg.ExtentMaximumNorthingE->setText("6001000");
        dlg.OkBtn->click();
        // The click on OK has already set the dialog's result; handing it on makes the answerer
        // end as a modal loop would.
        return d.result();
    });
    EXPECT_TRUE(ImpShape::Command({Shape()}));
    EXPECT_TRUE(size.contains(".."));
    EXPECT_TRUE(existingChosen);
    EXPECT_TRUE(existing.startsWith("(500000 / 6000000 / "));
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(LayerName(objs[0].Layer), "forest_dense");
}

TEST_F(ImportDialogs, ANewOffsetMustBeWholeAndCancelChangesNothing) {
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImpShapeDlg&>(d);
        ++shown;
        dlg.NewOfsB->setChecked(true);
        EXPECT_TRUE(dlg.EastingOffsetE->isEnabled());
        // Not a whole number, so OK shows a message box and leaves the dialog open. Cancel can
        // then be clicked on the same dialog, and this is why the answerer is still entered only
        // once.
        dlg.EastingOffsetE->setText("12a");
        dlg.OkBtn->click();
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);   // refused, the dialog stays
        dlg.CancelBtn->click();
        return d.result();
    });
    EXPECT_FALSE(ImpShape::Command({Shape()}));
    EXPECT_EQ(shown, 1);
    // The offset the map had before, also proposed as the existing one in the test above: neither
    // the refused entry nor Cancel may touch it.
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 500000);
    EXPECT_TRUE(Objects().empty());
}

TEST_F(ImportDialogs, TheConversionTableIsBuiltPaintedAndExecuted) {
    PBaseSym s = NewSymbolRecord(stPointSym);
    // The record holds the number times a thousand: 101000 is what the table shows and reads as
    // 101.000.
    s->SymNum = 101000;
    Symbols::CheckSymbol(s);
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, s), 101000);
    // "-1" and "0.0" share one colour, and a number without a symbol in the map gets another.
    // White needs the symbol appended just above; the name after the number does not disturb the
    // lookup.
    EXPECT_EQ(TConvertLayerDlg::SymbolCellColor("-1"), QColor(255, 190, 85));
    EXPECT_EQ(TConvertLayerDlg::SymbolCellColor("0.0"), QColor(255, 190, 85));
    EXPECT_EQ(TConvertLayerDlg::SymbolCellColor("999.000"), QColor(255, 177, 177));
    EXPECT_EQ(TConvertLayerDlg::SymbolCellColor("101.000 Boulder"), QColor(Qt::white));

    Accept = true;
    // Takes the place of the fixture's hook, since the Shapefile dialog is not the subject here.
    // It fills in the settings itself and returns true, as an accepted dialog would. With NAME as
    // the only layer field both points land on the layer "forest".
    ImpShape::DialogHook = [this](const ImpShape::TPrepared&, ImpShape::TSettings& st) {
        st.LayerField1 = "NAME";
        st.ShapeCoordinateSystem = Kmd->ScaleCs->GridZone;
        return true;
    };
    ASSERT_TRUE(ImpShape::Command({Shape()}));
    ASSERT_EQ(Objects().size(), 2u);

    bool changedAfterCancelledSaveAs = false;
    // This answerer is entered twice: for the conversion table, and again from inside the Save as
    // click for the file dialog. The dynamic_cast tells the two apart, so a static_cast as in the
    // tests above would not do.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TConvertLayerDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);   // the file dialog of Save as: cancelled
        // One row for two objects, because both are on the same layer.
        dlg->AddAllBtn->click();
        EXPECT_EQ(dlg->ListB->rowCount(), 1);
        // A click just below the last row appends one; Delete takes it away again.
        const int y = dlg->ListB->rowViewportPosition(0) + dlg->ListB->rowHeight(0) + 2;
        // The click goes to the viewport, as rowViewportPosition counts in its coordinates. A
        // point two pixels below the last row belongs to no row.
        QTest::mouseClick(dlg->ListB->viewport(), Qt::LeftButton, {}, QPoint(5, y));
        EXPECT_EQ(dlg->ListB->rowCount(), 2);
        EXPECT_NE(dlg->ListB->viewport()->findChild<QComboBox*>(), nullptr);   // its layer editor
        dlg->DeleteBtn->click();
        EXPECT_EQ(dlg->ListB->rowCount(), 1);
        // The row just added is deleted without a question.
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        dlg->ListB->item(0, 1)->setText("101.000");
        // Set by hand, so that the check after Save as does not depend on whether setText marks
        // the list as changed.
        dlg->ConvertLayerListChanged = true;
        dlg->SaveAsBtn->click();
        // A cancelled Save as must leave the list marked as changed and without a file name;
        // otherwise the edits would count as saved.
        changedAfterCancelledSaveAs = dlg->ConvertLayerListChanged && dlg->CrtFileName.isEmpty();
        // The answer has to be queued before the click, because Execute runs to its end inside it.
        ZelkTest::QueueAnswers({Platform::IDNO});
        dlg->ExecuteBtn->click();
        return d.result();
    });
    ConvertLayerDlg().Command();
    EXPECT_TRUE(changedAfterCancelledSaveAs);
    for (const auto& o : Objects())
        EXPECT_EQ(o.Sym, 101000);
}

TEST_F(ImportDialogs, TheCommandsAreInstalledAndRemoved) {
    InstallImportUi();
    EXPECT_TRUE(Commands::FeatureCommands().count("FileImport"));
    EXPECT_TRUE(FeatureMenus::HasRoutine("TConvertLayerDlg.Command"));
    EXPECT_TRUE(bool(ConvertLayer::DialogHook));
    EXPECT_TRUE(bool(ImportMultipleFiles::OpenFilesHook));
    // The hooks, commands and routines are global to the program, so removal has to take back each
    // one checked above, or it would still be there for the tests that follow.
    UninstallImportUi();
    EXPECT_FALSE(Commands::FeatureCommands().count("FileImport"));
    EXPECT_FALSE(FeatureMenus::HasRoutine("TConvertLayerDlg.Command"));
    EXPECT_FALSE(bool(ConvertLayer::DialogHook));
    EXPECT_FALSE(bool(ImportMultipleFiles::OpenFilesHook));
}
