// A database table read and edited through the table model: names from the
// file are identifiers and values are bound, whatever they hold.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "reports/DbViewTable.h"
#include "support/TestSupport.h"

namespace {

using DbViewTable::TSqliteTable;

// Each test gets a fresh temporary folder and a database built through the plain sqlite3 calls, so
// what the model reads was not written by the model itself.
class DbViewTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = Folder.File(QStringLiteral("roads.sqlite"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(File).constData(), &db), SQLITE_OK);
        // The first table's name is my "roads", quotes included: inside a quoted SQL identifier
        // each quote is doubled. Row 2 holds the NULL cells, and three tables are created in all,
        // the count the tests compare with.
        const char* sql = "CREATE TABLE \"my \"\"roads\"\"\" (id INTEGER PRIMARY KEY, \"na me\" TEXT, width REAL, pic BLOB);"
                          "INSERT INTO \"my \"\"roads\"\"\" VALUES (1, 'Main', 6.5, x'0102');"
                          "INSERT INTO \"my \"\"roads\"\"\" VALUES (2, NULL, 3, NULL);"
                          "CREATE TABLE keep (a);"
                          "CREATE TABLE norowid (k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                          "INSERT INTO norowid VALUES ('a', 1);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Counts the tables through a separate read-only connection, independent of the model. A query
    // that gives no row returns -1, which can't be mistaken for the expected 3.
    int Tables() const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(File).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", -1, &s, nullptr);
        const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    }
    ZelkTest::TTempFolder Folder;
    QString File;
};

TEST_F(DbViewTableTest, ReadsAndWritesCellsOfAQuotedTable)
{
    TSqliteTable t;
    QString error;
    ASSERT_TRUE(t.Open(File, QStringLiteral("my \"roads\""), error)) << error.toStdString();
    EXPECT_EQ(t.Columns, (QStringList{"id", "na me", "width", "pic"}));
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Rows[0][1].toString(), "Main");
    EXPECT_EQ(t.Rows[0][2].toDouble(), 6.5);
    EXPECT_EQ(t.Rows[0][3].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(t.Rows[1][1].isNull());
    EXPECT_TRUE(t.CanUpdate());
    // A value that reads like SQL is stored as it stands.
    const QString hostile = QStringLiteral("x'); DROP TABLE keep; --");
    // Row and column are indexes into Rows and Columns: (1, 1) is the "na me" cell of id 2, NULL
    // until now, and (0, 2) is the width of id 1.
    ASSERT_TRUE(t.Update(1, 1, hostile, error)) << error.toStdString();
    ASSERT_TRUE(t.Update(0, 2, 7.25, error));
    // Closing and opening again makes the checks below read what reached the file, not what the
    // model held in memory.
    t.Close();
    ASSERT_TRUE(t.Open(File, QStringLiteral("my \"roads\""), error));
    EXPECT_EQ(t.Rows[1][1].toString(), hostile);
    EXPECT_EQ(t.Rows[0][2].toDouble(), 7.25);
    EXPECT_EQ(Tables(), 3);
    // The table has two rows, so row index 5 must be refused.
    EXPECT_FALSE(t.Update(5, 1, 1, error));
}

TEST_F(DbViewTableTest, RefusesWhatItCannotOpen)
{
    TSqliteTable t;
    QString error;
    // The whole text is looked up as one table name. If its second half ran as SQL, keep would be
    // gone and the count would drop to 2.
    EXPECT_FALSE(t.Open(File, QStringLiteral("keep; DROP TABLE keep"), error));
    EXPECT_TRUE(error.contains(QLatin1String("no table")));
    EXPECT_EQ(Tables(), 3);
    // SQLite's default open mode creates a missing database, so a failed open must also leave no
    // file behind.
    EXPECT_FALSE(t.Open(Folder.File(QStringLiteral("missing.sqlite")), QStringLiteral("keep"), error));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("missing.sqlite")))) << "never created";
    const QString text = Folder.File(QStringLiteral("table.dbf"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
    f.close();
    EXPECT_FALSE(t.Open(text, QStringLiteral("keep"), error));
    EXPECT_TRUE(error.startsWith(QLatin1String("Only SQLite")));
    // A table without row ids is shown but not written.
    ASSERT_TRUE(t.Open(File, QStringLiteral("norowid"), error)) << error.toStdString();
    EXPECT_EQ(t.Rows.size(), 1u);
    EXPECT_FALSE(t.CanUpdate());
    // Update must refuse by itself, even when the caller did not ask CanUpdate first.
    EXPECT_FALSE(t.Update(0, 1, 2, error));
}

TEST(DbViewTableNames, ConnectionStringsAndIdentifiers)
{
    struct Case {
        const char* connection;
        const char* file;
    };
    // A bare path is taken as it stands. Otherwise the file comes from the Data Source or Database
    // entry, without surrounding quotes. A DSN alone or blanks name no file and give an empty
    // text.
    const Case cases[] = {
        {"/maps/roads.sqlite", "/maps/roads.sqlite"},
        {"Provider=SQLite;Data Source=/maps/a b.db;Version=3", "/maps/a b.db"},
        {"Driver={SQLite3};Database=\"/maps/c.db\"", "/maps/c.db"},
        {"DSN=Roads;UID=me", ""},
        {"  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DbViewTable::DatabaseFileOf(QString::fromUtf8(c.connection)), QString::fromUtf8(c.file)) << c.connection;
    EXPECT_EQ(DbViewTable::QuotedName(QStringLiteral("a\"b")), "\"a\"\"b\"");
}

}
