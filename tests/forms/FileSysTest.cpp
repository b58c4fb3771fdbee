/*
 * Runs the file dialogs without a user. The fixture installs an answerer that gets the QFileDialog
 * instead of showing it, records its folder, title, filters, mode and columns in members, and then
 * cancels or accepts with the name in Pick. A test sets Pick first, calls a dialog through
 * FileSysDlg(), and afterwards compares the returned name with the recorded members. FileSysDlg()
 * gives the same object on repeated calls, so values left in its dialogs by one call can be read
 * after it.
 */
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "forms/FileSys.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Answers the file dialog: looks at how it was prepared, then picks names
// (or cancels with an empty list).
class FileSysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        Platform::SetModalAnswerer([this](QDialog& d) {
            auto* fd = dynamic_cast<QFileDialog*>(&d);
            // A dialog of another kind is rejected and leaves the recorded members as they were.
            if (!fd)
                return int(QDialog::Rejected);
            Directory = fd->directory().absolutePath();
            Title = fd->windowTitle();
            Filters = fd->nameFilters();
            Mode = fd->fileMode();
            Suggested = fd->selectedFiles();
            // Cleared first because a test may run several dialogs, and their columns would pile
            // up.
            Columns.clear();
            if (auto* list = fd->findChild<QTreeView*>(QStringLiteral("treeView")))
                for (int c = 0; c < list->header()->count(); ++c)
                    Columns.push_back(list->header()->sectionResizeMode(c));
            if (Pick.isEmpty())
                return int(QDialog::Rejected);
            // As a user picks a type: in the dialog's own list.
            if (auto* types = fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && PickType > 0)
                types->setCurrentIndex(PickType - 1);
            fd->selectFile(Pick);
            return int(QDialog::Accepted);
        });
    }
    // Replaces the answerer from SetUp, which holds a pointer to this fixture and must not outlive
    // it.
    void TearDown() override { ZelkTest::InstallRecordingAnswerers(); }
    // Creates an empty file in the test's folder and returns its full path; f closes it on leaving
    // the scope. The open dialogs need this, since they refuse a name that does not exist.
    QString Make(const QString& name) {
        QFile f(Folder.File(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }

    ZelkTest::TTempFolder Folder;
    // Empty means cancel; otherwise a path or, for several files, names in quotes.
    QString Pick;
    QString Directory, Title;
    QStringList Filters, Suggested;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    std::vector<QHeaderView::ResizeMode> Columns;
    // Counts from 1, like FilterIndex; 0 leaves the type the dialog starts with.
    int PickType = 0;
};

}  // namespace

TEST_F(FileSysTest, OpenStartsInTheFolderOfTheGivenNameAndReturnsTheChoice) {
    const QString gpx = Make("track.gpx");
    // A folder with a trailing slash and no file name sets just the place to start in.
    QString fileName = Folder.Path() + "/";
    Pick = gpx;
    EXPECT_TRUE(FileSysDlg().OpenFileDialog("Import", "GPX (*.gpx)", "*.gpx", fileName, nullptr));
    EXPECT_EQ(fileName, gpx);
    EXPECT_EQ(Directory, QDir(Folder.Path()).absolutePath());
    EXPECT_EQ(Title, "Import");
    // The filter is the description followed by the masks in brackets, so a mask that the
    // description already has appears twice.
    EXPECT_EQ(Filters, QStringList{"GPX (*.gpx) (*.gpx)"});
    EXPECT_EQ(Mode, QFileDialog::ExistingFile);
    EXPECT_EQ(FileSysDlg().FileOpenDialog.FileName, gpx);
}

TEST_F(FileSysTest, CancelLeavesTheNameAlone) {
    const QString zelkMap = s_ZelkMap;
    s_ZelkMap = "ZELK map";
    QString fileName = Folder.File("old.kmd");
    // Pick is still empty, so the answerer rejects the dialog.
    EXPECT_FALSE(FileSysDlg().OpenKmdFileDialog("Open", fileName, nullptr));
    EXPECT_EQ(fileName, Folder.File("old.kmd"));
    EXPECT_EQ(Filters, QStringList{"ZELK map (*.kmd)"});
    s_ZelkMap = zelkMap;
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FileSysTest, OpenRefusesMissingFilesAndOtherTypes) {
    // The texts as the language file has them: the name fills the gap.
    struct TKeep {
        // The initialisers copy the current texts and the destructor puts them back, even when an
        // ASSERT leaves the test early.
        QString NotFound = s_FileNotFound, Unknown = s_UnknownFormat;
        ~TKeep() { s_FileNotFound = NotFound, s_UnknownFormat = Unknown; }
    } keep;
    s_FileNotFound = QStringLiteral("File not found: ;");
    s_UnknownFormat = QStringLiteral("Unknown file format: ;");
    struct Case { const char* what; QString pick; const char* text; };
    // The file dialog itself is accepted in both cases. The refusal comes after it, as one message
    // box and a false result that leaves fileName empty.
    const Case cases[] = {
        {"missing", Folder.File("none.kmd"), "File not found: "},
        {"other type", Make("notes.txt"), "Unknown file format: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        QString fileName;
        Pick = c.pick;
        EXPECT_FALSE(FileSysDlg().OpenKmdFileDialog("Open", fileName, nullptr));
        EXPECT_TRUE(fileName.isEmpty());
        // An ASSERT, because the next check indexes the first box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QString::fromLatin1(c.text) + c.pick);
    }
}

TEST_F(FileSysTest, SaveGivesTheNameTheOfferedType) {
    struct Case { QString pick; QString expected; };
    // The extension is compared without regard to case and the name is kept as typed. A different
    // extension is not replaced but extended: map.txt becomes map.txt.kmd.
    const Case cases[] = {
        {Folder.File("map.kmd"), Folder.File("map.kmd")},
        {Folder.File("map.KMD"), Folder.File("map.KMD")},
        {Folder.File("map"), Folder.File("map.kmd")},
        {Folder.File("map.txt"), Folder.File("map.txt.kmd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick.toStdString());
        QString fileName = Folder.File("suggested.kmd");
        Pick = c.pick;
        EXPECT_TRUE(FileSysDlg().SaveKmdFileDialog("Save as", fileName, nullptr));
        EXPECT_EQ(fileName, c.expected);
        EXPECT_EQ(Mode, QFileDialog::AnyFile);
    }
}

TEST_F(FileSysTest, SeveralTypesAndSeveralFiles) {
    const QString las = Make("a.las"), laz = Make("b.laz");
    TFileSysDlg& dlgs = FileSysDlg();
    // The init call comes first and the types are added after it, in the order the list shows
    // them.
    dlgs.OpenMultipleFileMultiFileFilterInit("Point clouds", Folder.Path() + "/");
    dlgs.OpenMultipleFileAddFileType("LAS/LAZ (*.las;*.laz)", "*.las;*.laz");
    dlgs.OpenMultipleFileAddFileType("XYZ (*.xyz)", "*.xyz");
    Pick = "\"a.las\" \"b.laz\"";
    ASSERT_TRUE(dlgs.OpenMultipleFileDialog.Execute(nullptr));
    EXPECT_EQ(Mode, QFileDialog::ExistingFiles);
    // Masks separated by semicolons arrive in the space-separated form that Qt's name filters use.
    EXPECT_EQ(Filters, (QStringList{"LAS/LAZ (*.las;*.laz) (*.las *.laz)", "XYZ (*.xyz) (*.xyz)"}));
    EXPECT_EQ(dlgs.OpenMultipleFileDialog.Files, (QStringList{las, laz}));
}

TEST(FileSysFitsFileTypes, MatchesAnyMaskWhateverTheCase) {
    const std::vector<TFileDialog::TFileType> types{{"LAS", "*.las;*.laz"}, {"Map", "*.kmd"}};
    struct Case { const char* name; bool fits; };
    // The mask must match the end of the file name itself: b.kmd.bak does not fit, and neither
    // does a file b in a folder called a.kmd.
    const Case cases[] = {
        {"/a/b.las", true}, {"/a/b.LAZ", true}, {"/a/b.kmd", true}, {"/a/b.kmd.bak", false},
        {"/a.kmd/b", false}, {"/a/b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileSys::FitsFileTypes(c.name, types), c.fits);
    }
}

// The list's Size, Type and Date columns are as wide as their texts, the
// name takes the rest.
TEST_F(FileSysTest, SizeAndDateColumnsAreWideEnoughToRead) {
    QString fileName = Folder.File("map.kmd");
    // Returns false because Pick is empty, but the answerer records the columns before it cancels.
    EXPECT_FALSE(FileSysDlg().SaveFileDialog("Save As", "ZELK map (*.kmd)", "*.kmd", fileName, nullptr));
    ASSERT_EQ(Columns.size(), 4u);
    EXPECT_EQ(Columns[0], QHeaderView::Stretch);
    for (size_t c = 1; c < Columns.size(); ++c)
        EXPECT_EQ(Columns[c], QHeaderView::ResizeToContents) << c;
}

// The type chosen in the list is the one the caller gets (Save As an older
// version), although the list shows the types without their patterns.
TEST_F(FileSysTest, TheTypeChosenInTheListIsReturned) {
    TFileDialog& d = FileSysDlg().FileSaveDialog;
    d.Title = "Save As";
    d.DefaultFolder = Folder.Path();
    d.FileName = "map.kmd";
    d.DefaultExtension = "*.kmd";
    // The three types share one mask, so the file name cannot tell which was chosen; FilterIndex
    // has to.
    d.FileTypes = {{"ZELK 2018 map (*.kmd)", "*.kmd"}, {"ZELK 12 map (*.kmd)", "*.kmd"}, {"ZELK 11 map (*.kmd)", "*.kmd"}};
    for (int type : {2, 3, 1}) {
        SCOPED_TRACE(type);
        // Reset on each round, so that a result of 2 or 3 can come only from the choice made in
        // the list.
        d.FilterIndex = 1;
        PickType = type;
        Pick = Folder.File("map.kmd");
        ASSERT_TRUE(d.Execute(nullptr));
        EXPECT_EQ(d.FilterIndex, type);
    }
}
