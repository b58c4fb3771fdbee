// DbViewTable.h — one table of a database file, read whole and edited cell
// by cell, for the table view. SQLite files only: the statements bind every
// value, and the table's and columns' names are quoted identifiers, so no
// name or value from a file or a user changes what a statement does.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace DbViewTable {

// The database file a connection string names: the string itself when it is
// a path, else the value of its "Data Source" or "Database" key; empty when
// it names none.
QString DatabaseFileOf(const QString& connectionString);
// An SQL identifier: in double quotes, a quote inside doubled.
QString QuotedName(const QString& name);

class TSqliteTable {
public:
    TSqliteTable() = default;
    ~TSqliteTable();
    TSqliteTable(const TSqliteTable&) = delete;
    TSqliteTable& operator=(const TSqliteTable&) = delete;

    // Opens an existing SQLite file (never creates one) and reads the table.
    // False with a reason for the user otherwise.
    bool Open(const QString& fileName, const QString& tableName, QString& error);
    void Close();

    QStringList Columns;
    // Cell values row by row: qlonglong, double, QString, QByteArray or null.
    std::vector<QVariantList> Rows;
    // Rows are written back by their row id; a table without one is read-only.
    bool CanUpdate() const { return HasRowIds; }
    // Writes one cell; the value is bound, never spliced into the statement.
    bool Update(int row, int column, const QVariant& value, QString& error);

private:
    sqlite3* Db = nullptr;
    QString Table;
    bool HasRowIds = false;
    std::vector<int64_t> RowIds;
    bool Read(bool withRowId, QString& error);
};

}
