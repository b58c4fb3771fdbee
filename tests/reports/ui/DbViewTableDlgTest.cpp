// The table view: its refusals, the key field kept read-only and an edited
// cell written to the file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QTableWidget>

#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "reports/DbViewTable.h"
#include "reports/ui/DbViewTableDlg.h"
#include "support/TestSupport.h"

namespace {

class DbViewTableDialog : public ::testing::Test {
protected:
    // The recorded message boxes are shared between tests, so they are cleared before a test as
    // well as after it.
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
};

TEST_F(DbViewTableDialog, EditsCellsButNotTheKey)
{
    TDbViewTableDlg& dlg = DbViewTableDlg();
    struct Refusal {
        const char* connection;
        const char* table;
        const char* says;
    };
    // A blank connection string, an empty table name and an ODBC style data source. The texts are
    // matched as parts of the message, so wording around them may change.
    const Refusal refusals[] = {
        {" ", "t", "Command: Invalid connection string!"},
        {"x.db", "", "Command: Invalid table name!"},
        {"DSN=Roads", "t", "only SQLite database files"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(dlg.Command(QString::fromUtf8(r.connection), QString::fromUtf8(r.table), QString(), true));
        // One box per refusal: a second would mean that the command went on after refusing.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromUtf8(r.says)))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    }

    const QString file = Folder.File(QStringLiteral("t.sqlite"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (7, 'old');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The test's own connection is closed before the dialog works on the file, so the value read
    // back at the end can only come from the dialog's write.
    sqlite3_close(db);
    ZelkTest::ResetBoxes();
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_EQ(dlg.windowTitle(), s_ViewAndEditTable);
        // The key field passed to Command is id, which is column 0, so that cell loses its
        // editable flag while name in column 1 keeps it.
        EXPECT_FALSE(dlg.DbGrid->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(dlg.DbGrid->item(0, 1)->flags() & Qt::ItemIsEditable);
        // Setting the text of an item raises the table widget's change signals, as typing into the
        // cell would.
        dlg.DbGrid->item(0, 1)->setText(QStringLiteral("new"));
        return int(QDialog::Accepted);
    });
    // The path is accepted behind a Data Source= prefix here and bare in the last call.
    EXPECT_TRUE(dlg.Command(QStringLiteral("Data Source=") + file, QStringLiteral("t"), QStringLiteral("id"), true));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // Read through a new table object, so the value comes from the file and not from what the grid
    // still shows.
    DbViewTable::TSqliteTable t;
    QString error;
    ASSERT_TRUE(t.Open(file, QStringLiteral("t"), error));
    EXPECT_EQ(t.Rows[0][1].toString(), "new");

    // Without editing every cell is read-only.
    Platform::SetModalAnswerer([&](QDialog&) {
        // The title follows the editing argument too. Column 1 was editable a moment ago in this
        // same dialog object, so the flags have to be set anew for each call.
        EXPECT_EQ(dlg.windowTitle(), s_ViewTable);
        EXPECT_FALSE(dlg.DbGrid->item(0, 1)->flags() & Qt::ItemIsEditable);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dlg.Command(file, QStringLiteral("t"), QStringLiteral("id"), false));
}

}
