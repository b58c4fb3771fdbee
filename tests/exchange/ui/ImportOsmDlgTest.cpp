// ImportOsmDlgTest.cpp — the OpenStreetMap import's dialog, reached through
// the import dispatcher as File > Import reaches it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>

#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "exchange/ImportMultipleFiles.h"
#include "exchange/ShapeFixture.h"
#include "exchange/ui/ImportOsmDlg.h"
#include "platform/PlatformModal.h"
#include "symbols/CrtFile.h"

using namespace ShapeTest;

namespace {

// Saves the dialog hook, the conversion table and the work mode before the import changes them and
// puts them back afterwards, as all three are global. The test goes through ImportMultipleFiles,
// so the choice of importer by file is exercised along with the dialog.
class ImportOsmDialog : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        // Has to come before InstallImportOsmDlg, which sets this hook; saved later, the test's
        // own dialog would be put back in TearDown.
        Saved = ImportOsm::DialogHook;
        SavedTable = CrtFile::CrtTable;
        SavedWorkMode = WorkMode;
        InstallImportOsmDlg();
        ImportMultipleFiles::ResetImporters();
    }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        // The import leaves its objects selected.
        ObjectIteration::DeselectAllObjects();
        WorkMode = SavedWorkMode;
        ImportOsm::DialogHook = Saved;
        CrtFile::CrtTable = SavedTable;
        TShapeFixture::TearDown();
    }
    std::function<bool(ImportOsm::TDialogChoice&)> Saved;
    std::vector<CrtFile::TCrt> SavedTable;
    int32_t SavedWorkMode = 0;
};

}  // namespace

TEST_F(ImportOsmDialog, OkImportsAndCancelDoesNot) {
    const QString osm = Folder.File("roads.osm");
    // One node with a tag and a position, which gives exactly one object.
    WriteBytes(osm, "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
                    "<node id=\"1\" lat=\"54.14\" lon=\"9.0\"><tag k=\"natural\" v=\"tree\"/></node>\n</osm>\n");
    // The checks on the greyed box hold only while there is no default table, so the test stops
    // here if one is found.
    ASSERT_FALSE(QFileInfo::exists(ImportOsm::DefaultCrtFile())) << "a default table ships now: test it";
    QString shown;
    std::vector<bool> convert, enabled;
    // Captured by reference: the same answerer says OK for the first import and Cancel for the
    // second, after the variable has been changed between them.
    int accept = Platform::IDOK;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TImportOsmDlg&>(d);
        shown = dlg.FilenameB->text();
        convert.push_back(dlg.ConvertLayerToSymbolCB->isChecked());
        enabled.push_back(dlg.ConvertLayerToSymbolCB->isEnabled());
        return accept;
    });
    QStringList files{osm};
    ImportMultipleFiles::ImportFiles(files);
    // No table ships: the box is greyed and the label says how to get one.
    EXPECT_TRUE(shown.startsWith("No conversion table")) << shown.toStdString();
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    accept = Platform::IDCANCEL;
    ImportMultipleFiles::ImportFiles(files);
    EXPECT_EQ(Objects().size(), 1u);
    // Two entries each, one for each import. They also show that the dialog was opened the second
    // time, so it was Cancel that kept the object count at 1.
    EXPECT_EQ(convert, (std::vector<bool>{false, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
}
