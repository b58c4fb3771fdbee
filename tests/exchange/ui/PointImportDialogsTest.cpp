// PointImportDialogsTest.cpp — the CSV and XYZ dialog, the WKT and metafile
// branches of Paste, Copy Well-Known Text, and the three option dialogs
// without an import, driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "exchange/ShapeFixture.h"
#include "document/ObjectIteration.h"
#include "exchange/ImpWmf.h"
#include "exchange/ui/ImportCsvAndXyzFilesDlg.h"
#include "exchange/ui/ImportFhXml.h"
#include "exchange/ui/ImportGml.h"
#include "exchange/ui/PasteWktDlg.h"
#include "exchange/ui/SkypCsvImport.h"
#include "forms/ToolSelector.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "shell/Commands.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "tools/PasteDlg.h"

using namespace ShapeTest;

namespace {

// Drives the real dialogs through a modal answerer: a test installs a lambda, the code under test
// opens its dialog, and the lambda sets controls, clicks buttons and hands back the dialog's
// result. What the user would be told is read afterwards from the recorded message boxes, and what
// was imported from the map's objects. The fixture puts three symbols on the map first, because
// the CSV dialog needs symbols to offer. The dialog hook and the modal answerer outlive a single
// test, so they are set per test and put back in TearDown.
class PointImportDialogs : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        // The hook has to be saved before the install call replaces it, otherwise TearDown would
        // put back the replacement.
        SavedHook = ImportCsvAndXyzFiles::DialogHook;
        InstallImportCsvAndXyzFilesDlg();
        // Two point symbols and one text symbol: with two, choosing index 1 in the selector gives
        // 102000, which can be told apart from the preselected first one. The dialog test counts
        // on exactly these numbers.
        for (auto [type, number] : {std::pair{stPointSym, 101000}, {stPointSym, 102000}, {stTextSym, 701000}}) {
            PBaseSym s = NewSymbolRecord(type);
            s->SymNum = number;
            Symbols::CheckSymbol(s);
            ASSERT_EQ(Symbols::AppendSymbol(Kmd, s), number);
        }
    }
    // Objects are deselected while the map of the base fixture still exists. The answerers
    // installed by the tests capture local variables by reference, so they must be replaced here
    // before another test can open a dialog and reach variables that are gone.
    void TearDown() override {
        ObjectIteration::DeselectAllObjects();
        ImportCsvAndXyzFiles::DialogHook = SavedHook;
        ZelkTest::InstallRecordingAnswerers();
        TShapeFixture::TearDown();
    }
    // Writes to one fixed name in the test's folder and returns the path, so a second call within
    // a test goes to the same file again.
    QString Csv(const QByteArray& bytes) {
        const QString f = Folder.File("pts.csv");
        WriteBytes(f, bytes);
        return f;
    }
    std::function<bool(const ImportCsvAndXyzFiles::TPrepared&, ImportCsvAndXyzFiles::TSettings&)> SavedHook;
};

}  // namespace

TEST_F(PointImportDialogs, TheCsvDialogOffersTheFieldsAndRefusesIncompleteChoicesInOrder) {
    QStringList refusals;
    // The cast is unchecked, so no dialog of another type may open while this answerer is
    // installed.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportCsvAndXyzFilesDlg&>(d);
        EXPECT_EQ(dlg.EastingB->count(), 5);   // empty, then id, x, y, z
        EXPECT_EQ(dlg.EastingB->itemText(0), "");
        // The first two fields are preselected as easting and northing, whatever their names say:
        // here id and x, which is wrong for this file and has to be corrected below.
        EXPECT_EQ(dlg.EastingB->currentText(), "id");
        EXPECT_EQ(dlg.NorthingB->currentText(), "x");
        EXPECT_EQ(dlg.HeightB->currentIndex(), -1);
        EXPECT_TRUE(dlg.mRb->isChecked());
        EXPECT_FALSE(dlg.HeightB->isEnabled());
        EXPECT_FALSE(dlg.TextFieldB->isEnabled());
        EXPECT_EQ(dlg.PointSymbolSelector->Items.size(), 2u);
        EXPECT_EQ(dlg.TextSymbolSelector->Items.size(), 1u);
        EXPECT_FALSE(dlg.PointSymbolNameL->text().isEmpty());
        // Clicks OK and notes a text only if the click added a box. An accepted click leaves the
        // list as it is, so the list holds the refusals in the order in which they came up.
        auto ok = [&] {
            const size_t before = ZelkTest::ShownBoxes().size();
            dlg.OkBtn->click();
            if (ZelkTest::ShownBoxes().size() > before)
                refusals << ZelkTest::ShownBoxes().back().Request.Text;
        };
        // With points switched off and texts not yet switched on, nothing would be created; this
        // is the first refusal.
        dlg.CreatePointObjectsCb->setChecked(false);
        ok();
        dlg.CreateTextObjectsCb->setChecked(true);
        EXPECT_TRUE(dlg.TextFieldB->isEnabled());
        dlg.EastingB->setCurrentIndex(0);
        ok();
        // Index 0 is the empty entry, so the fields count from 1: id 1, x 2, y 3, z 4. Easting
        // becomes x here and northing y further down.
        dlg.EastingB->setCurrentIndex(2);
        dlg.NorthingB->setCurrentIndex(0);
        ok();
        dlg.NorthingB->setCurrentIndex(3);
        ok();   // no text field
        dlg.TextFieldB->setCurrentIndex(1);
        // The height is optional and takes field 4, the z column, which is where the 7 checked on
        // the first object comes from.
        dlg.HeightCb->setChecked(true);
        dlg.HeightB->setCurrentIndex(4);
        dlg.CreatePointObjectsCb->setChecked(true);
        dlg.PointSymbolSelector->SetItemIndex(1);
        // Each choice is now complete, so this click closes the dialog and adds no fifth refusal.
        ok();
        return d.result();
    });
    ASSERT_TRUE(ImportCsvAndXyzFiles::Command({Csv("id;x;y;z\nP1;500100;6000100;7\n")}));
    // Plain sentences: a wrong choice is the user's to mend, no routine name in the box.
    EXPECT_EQ(refusals, (QStringList{"Please choose to create point objects, text objects or both.",
                                     "Please choose the field that holds the easting.",
                                     "Please choose the field that holds the northing.",
                                     "Please choose the field that holds the text of the text objects."}));
    // One data row yields two objects, the point first and then its text, because both kinds were
    // ticked.
    const auto objs = Objects();
    // The header is data here: its line is no number and is counted as not used.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0].Sym, 102000);
    EXPECT_NEAR(objs[0].HeightM, 7, 1e-9);
    EXPECT_EQ(objs[1].Otp, otUnformattedText);
    EXPECT_EQ(objs[1].Sym, 701000);
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.endsWith(s_NotImportedPoints + ": 1"));

    // The next import starts with the symbols of this one.
    int32_t chosen = 0;
    // The former answerer is replaced, since its checks and clicks fit the first import alone.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportCsvAndXyzFilesDlg&>(d);
        chosen = dlg.PointSymbolSelector->ItemIndex();
        dlg.Wgs84Rb->setChecked(true);
        dlg.CancelBtn->click();
        return d.result();
    });
    // Command returns true here too, although the dialog is left through Cancel.
    EXPECT_TRUE(ImportCsvAndXyzFiles::Command({Csv("id;x;y;z\n")}));
    // The variable started at 0, so a 1 shows both that the dialog came up and that it kept the
    // earlier choice.
    EXPECT_EQ(chosen, 1);
}

TEST_F(PointImportDialogs, PasteHandsWellKnownTextToItsDialogAndMetafilesToTheirImport) {
    QString shown, caption;
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        ++dialogs;
        auto* wkt = dynamic_cast<TPasteWktDlg*>(&d);
        EXPECT_NE(wkt, nullptr);
        // Without this return a dialog of another type would lead to a null pointer below. The
        // value is cast to int because both returns of the lambda must have the same type.
        if (!wkt)
            return int(QDialog::Rejected);
        shown = wkt->PastedTextM->toPlainText();
        caption = wkt->windowTitle();
        wkt->OkBtn->click();
        return d.result();
    });
    QMimeData text;
    text.setText("  POINT (9.01 54.11)\r\nLINESTRING(9.01 54.11, 9.02 54.12)\r\n");
    PasteDlg().CommandOn(&text);
    // Both geometries go through a single dialog.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shown, "POINT (9.01 54.11)\nLINESTRING(9.01 54.11, 9.02 54.12)");   // trimmed, shown by lines
    EXPECT_EQ(caption, s_ObjectPaste + "(WKT)");
    EXPECT_EQ(Objects().size(), 2u);
    // The pasted objects are left selected, both of them.
    EXPECT_EQ(SelectedObjectCount, 2u);

    // A metafile: no dialog, one line object.
    QByteArray wmf;
    // The header comes to 9 words, as its second field says. The polyline record after it counts 8
    // words: two for its own length, one for the function and five for the parameters.
    PutLe16(wmf, 1);
    PutLe16(wmf, 9);
    PutLe16(wmf, 0x0300);
    PutLe(wmf, 0);
    PutLe16(wmf, 0);
    PutLe(wmf, 8);
    PutLe16(wmf, 0);
    PutLe(wmf, 8);
    PutLe16(wmf, ImpWmf::META_POLYLINE);
    // The number of points comes first, then the coordinates in pairs: 2, then (0,0) and (10,10).
    for (int v : {2, 0, 0, 10, 10})
        PutLe16(wmf, v);
    QMimeData picture;
    picture.setData("image/x-wmf", wmf);
    PasteDlg().CommandOn(&picture);
    // The answerer is still installed and would have counted a dialog, so an unchanged 1 proves
    // that none was opened.
    EXPECT_EQ(dialogs, 1);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[2].Otp, otLine);
}

TEST_F(PointImportDialogs, CopyWellKnownTextPutsTheSelectionOnTheClipboard) {
    PasteCommands::Install();
    // A known text on the clipboard makes it visible that the command leaves the clipboard alone
    // when no object is selected.
    QGuiApplication::clipboard()->setText("untouched");
    Commands::FeatureCommands().at("SmartCopyMenuItem")();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");   // nothing selected
    LMain.Init(-1, otPoint, 0, 0);
    LMain.AddPoint(RealWorld2Zelk(*Kmd->ScaleCs, 500000, 6000000));
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, true, true));
    // The new object is found through the index held in MainObjectIndex after the append, so
    // nothing else may touch that index in between.
    ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    Commands::FeatureCommands().at("SmartCopyMenuItem")();
    // Longitude 9 comes out without decimals. The comparison stops after the whole degrees of
    // latitude, leaving the remaining digits open.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("POINT(9 54.")) << QGuiApplication::clipboard()->text().toStdString();
    // Uninstalling takes the entry out of the shared command table again, so it does not reach
    // into later tests.
    PasteCommands::Uninstall();
    EXPECT_FALSE(Commands::FeatureCommands().count("SmartCopyMenuItem"));
}

TEST_F(PointImportDialogs, TheOptionDialogsWithoutAnImportShowTheirStates) {
    TImportFhXmlDlg& fh = ImportFhXmlDlg();
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportFhXmlDlg&>(d);
        EXPECT_FALSE(dlg.FontTranslationCb->isChecked());
        EXPECT_TRUE(dlg.ConvertLayerCb->isChecked());
        EXPECT_FALSE(dlg.LoadBtn->isEnabled());
        dlg.FontTranslationCb->click();
        EXPECT_TRUE(dlg.LoadBtn->isEnabled());
        return int(QDialog::Rejected);
    });
    // The old state is set on purpose: the dialog must come up with the box unticked and the file
    // name empty, which proves that ShowModal resets both.
    fh.FontTranslationCb->setChecked(true);
    fh.FilenameB->setText("old.crt");
    fh.ShowModal();
    EXPECT_EQ(fh.windowTitle(), s_ImportFreehandXml);
    EXPECT_TRUE(fh.FilenameB->text().isEmpty());

    TImportGmlDlg& gml = ImportGmlDlg();
    // An empty tree is needed first, to see that Select All is disabled when there is nothing to
    // select.
    gml.LayerTreeView->clear();
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportGmlDlg&>(d);
        EXPECT_FALSE(dlg.SelectAllBtn->isEnabled());
        return int(QDialog::Rejected);
    });
    gml.ShowModal();
    // Each top node gets a child and a grandchild, six items in all. Selecting all takes 2 × (1 +
    // 1) = 4 of them.
    for (const char* top : {"roads", "water"}) {
        auto* item = new QTreeWidgetItem(gml.LayerTreeView, QStringList{top});
        auto* child = new QTreeWidgetItem(item, QStringList{QString(top) + "/a"});
        new QTreeWidgetItem(child, QStringList{"deeper"});
    }
    int selected = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportGmlDlg&>(d);
        EXPECT_TRUE(dlg.SelectAllBtn->isEnabled());
        dlg.ImportBtn->click();   // nothing selected: refused, stays open
        EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Text, "No layer selected. Select the layers to import, or cancel.");
        dlg.SelectAllBtn->click();
        selected = int(dlg.LayerTreeView->selectedItems().size());
        // The same button that was refused a moment ago now accepts, as layers are selected.
        dlg.ImportBtn->click();
        return d.result();
    });
    EXPECT_EQ(gml.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(selected, 4);   // top nodes and their children, not the grandchildren
    gml.UnselectAllBtn->click();
    EXPECT_TRUE(gml.LayerTreeView->selectedItems().isEmpty());

    TCsvGmlImportDlg& csv = CsvGmlImportDlg();
    EXPECT_EQ(csv.windowTitle(), "CSV (GML) Import");
    EXPECT_EQ(csv.GeometryFieldL->text(), "Geometry field:");
    // These three calls merely have to return; no result is checked after them.
    csv.Command();
    gml.Command({});
    fh.Command(QString());
}
