// DbViewTable.cpp — a database table through SQLite's C API.
#include "reports/DbViewTable.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace DbViewTable {

namespace {

constexpr char SqliteMagic[] = "SQLite format 3";   // with its 0 byte: the first 16 bytes of every file

bool IsSqliteFile(const QString& fileName)
{
    QFile f(fileName);
    // The array size counts the closing 0 byte: 15 characters plus 1 make 16. A file shorter than
    // that, even an empty one, compares unequal.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray(SqliteMagic, sizeof SqliteMagic);
}

// SQLite leaves the handle null when it cannot allocate one, and then there is no connection to
// ask for a message.
QString LastError(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"); }

// A statement that is always finalised.
class TStatement {
public:
    TStatement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        // A failed prepare shows only as a null S, which callers test before use. Finalising null
        // does nothing, so the destructor needs no check.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &S, nullptr) != SQLITE_OK)
            S = nullptr;
    }
    ~TStatement() { sqlite3_finalize(S); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    sqlite3_stmt* S = nullptr;
};

QVariant ColumnValue(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        // The byte count is passed along, so text with a 0 byte inside is not cut short.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(s, i);
        return QVariant(QByteArray(static_cast<const char*>(data), data ? sqlite3_column_bytes(s, i) : 0));
    }
    // NULL becomes an invalid QVariant, which Bind turns back into NULL.
    default: return QVariant();
    }
}

int Bind(sqlite3_stmt* s, int at, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(s, at);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return sqlite3_bind_int64(s, at, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(s, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes; b is gone by the time the statement is
        // stepped.
        return sqlite3_bind_blob64(s, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    // Types without a case of their own, QString among them, are bound as UTF-8 text.
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(s, at, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

}

// Accepts a bare path or a list of key=value parts. Text with neither "=" nor ";" is returned as
// the path; a list without a known key gives an empty string.
QString DatabaseFileOf(const QString& connectionString)
{
    const QString s = connectionString.trimmed();
    if (s.isEmpty())
        return {};
    if (!s.contains(u'=') && !s.contains(u';'))
        return s;
    // A key must start a part, and the first match wins: from "Mode=Read;Data
    // Source=maps/a.db;X=1" the capture is "maps/a.db".
    static const QRegularExpression key(QStringLiteral("(?:^|;)\\s*(?:Data Source|Database|DBQ)\\s*=\\s*([^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = key.match(s);
    if (!m.hasMatch())
        return {};
    QString file = m.captured(1).trimmed();
    // The length test matters for a lone quote, which both starts and ends with one.
    if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
        file = file.mid(1, file.size() - 2);
    return file;
}

// Names cannot be bound as parameters, so they go into the SQL text quoted, with inner quotes
// doubled: a"b becomes "a""b".
QString QuotedName(const QString& name)
{
    QString n = name;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

TSqliteTable::~TSqliteTable() { Close(); }

void TSqliteTable::Close()
{
    // Open calls Close while its lookup statement is still alive. The v2 call allows that and
    // releases the connection once the statement is finalised; a null handle is ignored.
    sqlite3_close_v2(Db);
    Db = nullptr;
    Columns.clear();
    Rows.clear();
    RowIds.clear();
    HasRowIds = false;
}

bool TSqliteTable::Open(const QString& fileName, const QString& tableName, QString& error)
{
    // Drops the previous table first, so a failed Open leaves an empty object rather than old
    // rows.
    Close();
    if (!QFileInfo(fileName).isFile()) {
        error = QStringLiteral("The database file does not exist: ") + fileName;
        return false;
    }
    if (!IsSqliteFile(fileName)) {
        error = QStringLiteral("Only SQLite database files can be opened here: ") + fileName;
        return false;
    }
    const QByteArray name = QFile::encodeName(fileName);
    // Without the create flag SQLite makes no new file, and NOFOLLOW refuses a symbolic link. A
    // failed open can still return a handle, so the message is read before Close.
    if (sqlite3_open_v2(name.constData(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        error = LastError(Db);
        Close();
        return false;
    }
    // Waits up to 2000 ms for another connection's lock before reporting busy.
    sqlite3_busy_timeout(Db, 2000);
    {
        // The comparison is case-sensitive: "Roads" does not find "roads".
        TStatement exists(Db, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1"));
        const QByteArray t = tableName.toUtf8();
        if (!exists.S || sqlite3_bind_text(exists.S, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            error = LastError(Db);
            Close();
            return false;
        }
        if (sqlite3_step(exists.S) != SQLITE_ROW) {
            error = QStringLiteral("The database has no table named \"") + tableName + u'"';
            Close();
            return false;
        }
    }
    Table = tableName;
    // Views and tables without row ids are shown, not written.
    if (Read(true, error))
        return true;
    // The first attempt may have left its message in error although this one succeeds, so callers
    // must go by the return value.
    if (Read(false, error))
        return true;
    Close();
    return false;
}

bool TSqliteTable::Read(bool withRowId, QString& error)
{
    // Clears whatever a failed first attempt had already collected.
    Columns.clear();
    Rows.clear();
    RowIds.clear();
    TStatement select(Db, (withRowId ? QStringLiteral("SELECT rowid, * FROM ") : QStringLiteral("SELECT * FROM "))
                              + QuotedName(Table));
    if (!select.S) {
        error = LastError(Db);
        return false;
    }
    // Column 0 is the row id when it was asked for. With two table columns n is then 3, and result
    // columns 1 and 2 become 0 and 1 in Columns and in each row.
    const int first = withRowId ? 1 : 0;
    const int n = sqlite3_column_count(select.S);
    for (int i = first; i < n; ++i)
        Columns << QString::fromUtf8(sqlite3_column_name(select.S, i));
    int rc;
    while ((rc = sqlite3_step(select.S)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n - first);
        for (int i = first; i < n; ++i)
            row << ColumnValue(select.S, i);
        Rows.push_back(std::move(row));
        // Pushed in step with Rows, so the same index names a row in both lists; Update depends on
        // this.
        if (withRowId)
            RowIds.push_back(sqlite3_column_int64(select.S, 0));
    }
    // The loop also ends on an error such as a busy database; only SQLITE_DONE means that all rows
    // arrived.
    if (rc != SQLITE_DONE) {
        error = LastError(Db);
        return false;
    }
    HasRowIds = withRowId;
    return true;
}

bool TSqliteTable::Update(int row, int column, const QVariant& value, QString& error)
{
    // HasRowIds is false after a read without row ids, which makes such a table read-only here.
    if (!Db || !HasRowIds || row < 0 || size_t(row) >= RowIds.size() || column < 0 || column >= Columns.size()) {
        error = QStringLiteral("The table cannot be changed.");
        return false;
    }
    TStatement update(Db, QStringLiteral("UPDATE ") + QuotedName(Table) + QStringLiteral(" SET ")
                              + QuotedName(Columns[column]) + QStringLiteral(" = ?1 WHERE rowid = ?2"));
    // Each call runs only if the one before succeeded, so the statement is never stepped with a
    // missing parameter.
    if (!update.S || Bind(update.S, 1, value) != SQLITE_OK
        || sqlite3_bind_int64(update.S, 2, RowIds[size_t(row)]) != SQLITE_OK || sqlite3_step(update.S) != SQLITE_DONE) {
        error = LastError(Db);
        return false;
    }
    // Changed only after SQLite accepted the update, so a failure leaves the shown value as it
    // was.
    Rows[size_t(row)][column] = value;
    return true;
}

}
