// Tests of the per-document list of exported files and of what opening an
// entry may start.
#include <gtest/gtest.h>

#include <QFile>

#include "ExportFixture.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "platform/PlatformShell.h"

using ExportTest::TExportFixture;
namespace Recent = RecentlyExportedDocuments;

namespace {

// An open handler that only notes the name and reports success stands in for the platform's own,
// so a test sees which names OpenDoc hands on without any program starting. The tests fill the
// list through AddDoc, then compare RecentNames() with what Stored() reads back through Kmd, so a
// change that reaches only one of the two shows up.
class RecentDocs : public TExportFixture {
protected:
    void SetUp() override {
        TExportFixture::SetUp();
        Platform::SetOpenHandler([this](const QString& name, QString&) {
            Opened << name;
            return true;
        });
    }
    void TearDown() override {
        // The handler captured this fixture's pointer and writes to Opened, so it has to go before
        // the fixture does.
        Platform::SetOpenHandler(nullptr);
        TExportFixture::TearDown();
    }
    QString Touch(const QString& name) {
        const QString path = Folder.File(name);
        QFile f(path);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed open is reported but
        // the path still comes back.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    // The names of the document's type-24 strings as stored.
    QStringList Stored() {
        TNumStringList list;
        EXPECT_TRUE(Kmd->LoadPStringList(list, Recent::RecType));
        QStringList l;
        for (int i = 0; i < list.Count(); ++i)
            l << list.Strings(i);
        return l;
    }
    QStringList Opened;
};

}  // namespace

TEST_F(RecentDocs, KeepsFiftyNewestLast) {
    // One more than the limit: export0 to export50 are 51 names, so export0 drops out and export1
    // becomes the oldest.
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(Recent::AddDoc(QStringLiteral("/maps/export%1.pdf").arg(i)));
    const QStringList names = RecentNames();
    ASSERT_EQ(names.size(), 50);
    EXPECT_EQ(names.front(), QStringLiteral("/maps/export1.pdf"));
    EXPECT_EQ(names.back(), QStringLiteral("/maps/export50.pdf"));
    EXPECT_EQ(Stored(), names);
}

TEST_F(RecentDocs, AnEqualNameMovesToTheEndAnotherCaseIsASecondEntry) {
    ASSERT_TRUE(Recent::AddDoc(QStringLiteral("/maps/a.pdf")));
    ASSERT_TRUE(Recent::AddDoc(QStringLiteral("/maps/b.pdf")));
    ASSERT_TRUE(Recent::AddDoc(QStringLiteral("/maps/a.pdf")));
    ASSERT_TRUE(Recent::AddDoc(QStringLiteral("/maps/A.pdf")));
    // Adding a, b, a leaves b, a, because the second a replaces the first; A.pdf then joins as a
    // third entry since names compare with case.
    const QStringList expected{QStringLiteral("/maps/b.pdf"), QStringLiteral("/maps/a.pdf"),
                               QStringLiteral("/maps/A.pdf")};
    EXPECT_EQ(RecentNames(), expected);
    EXPECT_EQ(Stored(), expected);
    ASSERT_TRUE(Recent::DeleteAllDocs());
    EXPECT_TRUE(RecentNames().isEmpty());
    EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(RecentDocs, OpensAnyExistingExportButNoProgram) {
    const QString pdf = Touch(QStringLiteral("forest.pdf"));
    const QString gone = Folder.File(QStringLiteral("gone.png"));
    const QString desktop = Touch(QStringLiteral("run.desktop"));
    const QString script = Touch(QStringLiteral("script.pdf"));
    // Only the execute bit sets this file apart from forest.pdf, so a check of the extension alone
    // would let it through.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The symbol-list report and a kind the program never lists itself.
    const QString report = Touch(QStringLiteral("symbols.xlsx"));
    const QString odt = Touch(QStringLiteral("notes.odt"));
    // The order fixes the indexes used below: pdf 0, gone 1, desktop 2, script 3, report 4, odt 5.
    for (const QString& n : {pdf, gone, desktop, script, report, odt})
        ASSERT_TRUE(Recent::AddDoc(n));
    EXPECT_TRUE(Recent::OpenDoc(0));
    EXPECT_TRUE(Recent::OpenDoc(4));
    EXPECT_TRUE(Recent::OpenDoc(5));
    EXPECT_EQ(Opened, (QStringList{pdf, report, odt}));
    // Emptied so that the later isEmpty() check covers just the missing and refused entries.
    Opened.clear();
    // A deleted file opens nothing and says nothing.
    EXPECT_TRUE(Recent::OpenDoc(1));
    // A planted launcher or an executable is refused.
    EXPECT_FALSE(Recent::OpenDoc(2));
    EXPECT_FALSE(Recent::OpenDoc(3));
    // Six entries end at index 5, so 9 lies past the list and must fail without reading it.
    EXPECT_FALSE(Recent::OpenDoc(9));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(Recent::IsOpenableExport(QStringLiteral("relative.pdf")));
    EXPECT_FALSE(Recent::IsOpenableExport(Folder.Path()));
}

TEST_F(RecentDocs, NothingWithoutAnOpenDocument) {
    MapIsOpen = false;
    EXPECT_FALSE(Recent::AddDoc(QStringLiteral("/maps/a.pdf")));
    EXPECT_FALSE(Recent::OpenDoc(0));
    // MapName is the same here and in the last line, so only MapIsOpen decides between the two
    // results.
    EXPECT_FALSE(Recent::CheckIfFileExists(MapName));
    EXPECT_FALSE(Recent::DeleteAllDocs());
    MapIsOpen = true;
    EXPECT_TRUE(Recent::CheckIfFileExists(MapName));
}
