// GeoPackageSys.cpp — the catalogue of GeoPackage files and the SQLite
// access and blob reading the reader shares.
#include "exchange/GeoPackageSys.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <cstring>
#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace GeoPackageSys {

namespace {

// What is wrong with the user's file is said in an ordinary error box, the
// file named: it is bad input, not a fault of the program.
void GpkgReport(const QString& text, const QString& detail = QString()) {
    ErrorMessage(text, detail, 0, false);
}


QString GpsNoContents(const QString& fileName) {
    return QStringLiteral("\"%1\" is no GeoPackage or is damaged: it has no table of contents (gpkg_contents). "
                          "Nothing can be imported from it.")
        .arg(QDir::toNativeSeparators(fileName));
}

QString GpsUnreadable(const QString& fileName, const std::exception& e) {
    return QStringLiteral("\"%1\" cannot be read as a GeoPackage (%2): the file is damaged or of another kind. "
                          "Nothing can be imported from it.")
        .arg(QDir::toNativeSeparators(fileName), ExceptionText(e));
}

// A NULL column comes back from SQLite as a null pointer and becomes a null QString here, so
// callers can read optional columns such as identifier without a test of their own.
QString GpsText(const unsigned char* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

// A prepared statement, finalised with the object.
class TStatement {
public:
    // A failed prepare leaves Stmt null and says nothing; the caller asks Ok() and takes the
    // reason from the connection, which keeps it only until the next SQLite call on it. The
    // statement must not outlive its use of the connection, so callers declare it after the
    // TConnection and it is finalised first.
    TStatement(sqlite3* db, const QString& sql) {
        const QByteArray u = sql.toUtf8();
        if (db && sqlite3_prepare_v2(db, u.constData(), int(u.size()), &Stmt, nullptr) != SQLITE_OK)
            Stmt = nullptr;
    }
    // sqlite3_finalize takes a null statement as a no-op, so a statement that failed to prepare
    // needs no test.
    ~TStatement() { sqlite3_finalize(Stmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    bool Ok() const { return Stmt != nullptr; }
    // False stands for the end of the rows, a failed step and a statement that was never prepared
    // alike.
    bool Next() { return Stmt && sqlite3_step(Stmt) == SQLITE_ROW; }
    // Columns count from 0 here, while the parameters of Bind count from 1, as in SQLite itself.
    QString Text(int c) const { return GpsText(sqlite3_column_text(Stmt, c)); }
    double Real(int c) const { return sqlite3_column_double(Stmt, c); }
    int64_t Int(int c) const { return sqlite3_column_int64(Stmt, c); }
    int Columns() const { return Stmt ? sqlite3_column_count(Stmt) : 0; }
    QString Name(int c) const { return QString::fromUtf8(sqlite3_column_name(Stmt, c)); }
    void Bind(int i, const QString& v) {
        const QByteArray u = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text; u is gone when Bind
        // returns, long before the statement is stepped.
        sqlite3_bind_text(Stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* Raw() const { return Stmt; }

private:
    sqlite3_stmt* Stmt = nullptr;
};

QString GpsError(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database"); }

// ---- WKB ----

class TWkbReader {
public:
    // The reader borrows the bytes, so the blob must stay valid while it is in use. Each read
    // tests Left() before it moves Pos, which keeps Pos <= Size and the unsigned subtraction in
    // Left() from wrapping. A read that fails leaves Pos where it was.
    TWkbReader(const uint8_t* d, size_t n) : Data(d), Size(n) {}
    size_t Left() const { return Size - Pos; }
    bool Skip(size_t n) {
        if (Left() < n)
            return false;
        Pos += n;
        return true;
    }
    bool U8(uint8_t& v) {
        if (Left() < 1)
            return false;
        v = Data[Pos++];
        return true;
    }
    bool U32(uint32_t& v, bool bigEndian) {
        if (Left() < 4)
            return false;
        const uint8_t* p = Data + Pos;
        // Each byte is widened to 32 bits before its shift, so the result does not depend on the
        // machine's own byte order. The bytes 00 00 03 E9 read as big-endian, or E9 03 00 00 as
        // little-endian, both give 1001.
        v = bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                      : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        Pos += 4;
        return true;
    }
    // The eight bytes are put least significant first into b, the way a little-endian machine
    // stores a double, and then copied over v. memcpy is used because the blob's position need not
    // be aligned for a double.
    bool F64(double& v, bool bigEndian) {
        if (Left() < 8)
            return false;
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = Data[Pos + (bigEndian ? 7 - i : i)];
        std::memcpy(&v, b, 8);
        Pos += 8;
        return true;
    }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
};

// Byte order and type of a WKB header.
bool GpsWkbHeader(TWkbReader& r, bool& bigEndian, uint32_t& type) {
    uint8_t order = 0;
    // The byte order mark can only be 0 for big-endian or 1 for little-endian. Another value means
    // the position is not at a WKB header, so nothing after it could be interpreted.
    if (!r.U8(order) || order > 1)
        return false;
    bigEndian = order == 0;
    return r.U32(type, bigEndian);
}

// Past the GeoPackage header and its envelope.
bool GpsSkipGpkgHeader(TWkbReader& r, QString& detail) {
    // The fourth of these bytes holds the flags; the ones before it are read past without a test.
    uint8_t head[4];
    for (uint8_t& b : head)
        if (!r.U8(b)) {
            detail = QStringLiteral("blob shorter than its header");
            return false;
        }
    // Bytes taken by the envelope, looked up by the three flag bits above the lowest one: none,
    // four doubles, six, six or eight. With flags 0x03 the index is (3 >> 1) & 7 = 1, so 32 bytes
    // follow. The indices 5 to 7 are not defined by the format and are refused.
    static const int envelope[8] = {0, 32, 48, 48, 64, -1, -1, -1};
    const int e = envelope[(head[3] >> 1) & 7];
    if (e < 0) {
        detail = QStringLiteral("invalid envelope indicator");
        return false;
    }
    // The 4 is the srs_id that stands between the flags and the envelope. It is passed over, not
    // returned. With an envelope of 32 bytes the WKB begins at offset 4 + 4 + 32 = 40.
    if (!r.Skip(4 + size_t(e))) {
        detail = QStringLiteral("blob shorter than its header");
        return false;
    }
    return true;
}

// Which ordinates follow X and Y in each point. A plain point takes 16 bytes, one with Z or M 24,
// one with both 32.
struct TDims {
    bool Z = false, M = false;
    size_t PointSize() const { return 16 + (Z ? 8 : 0) + (M ? 8 : 0); }
};
// The thousands of an ISO WKB type tell the dimensions: 1 is Z, 2 is M, 3 is both. So 1003 is a
// polygon with Z and 3005 a multi line with Z and M. Values from 4000 up also get M here;
// ReadGeometryBlob and GpsMulti turn such types away before a point is read with them.
TDims GpsDims(uint32_t type) { return TDims{type / 1000 == 1 || type / 1000 == 3, type / 1000 >= 2}; }

// The order X, Y, Z, M is that of the bytes, and the && chain stops at the first value cut off. M
// is read only to move past it; it is not kept.
bool GpsPoint(TWkbReader& r, bool be, TDims d, TWkbPoint& p) {
    double m = 0;
    return r.F64(p.X, be) && r.F64(p.Y, be) && (!d.Z || r.F64(p.Z, be)) && (!d.M || r.F64(m, be));
}

// A point count and its points; false when the count claims more than the blob holds.
bool GpsPoints(TWkbReader& r, bool be, TDims d, std::vector<TWkbPoint>& out, uint32_t& n) {
    // The test comes before resize, so a damaged count cannot ask for more memory than the blob's
    // own size warrants. The product is formed in 64 bits: a 32-bit count times at most 32 bytes
    // cannot overflow there. Three plain points need 48 bytes after the count.
    if (!r.U32(n, be) || uint64_t(n) * d.PointSize() > r.Left())
        return false;
    out.resize(n);
    for (TWkbPoint& p : out)
        if (!GpsPoint(r, be, d, p))
            return false;
    return true;
}

// Reads the body of a line, after its WKB header; used directly for single lines and by GpsMulti
// for each part. A line with fewer than two points is valid input that yields no part, so the
// function still returns true.
bool GpsLine(TWkbReader& r, bool be, TDims d, TWkbGeometry& g, QString& detail) {
    // A line is a part of kind 2 with a single ring that holds its points; the inner braces create
    // that ring, which Rings[0] needs below.
    TWkbPart part{2, {{}}};
    uint32_t n = 0;
    if (!GpsPoints(r, be, d, part.Rings[0], n)) {
        detail = QStringLiteral("Invalid LineString record!");
        return false;
    }
    if (n >= 2)
        g.Parts.push_back(std::move(part));
    return true;
}

// Reads the body of a polygon into one part of kind 3 whose rings stay in the order of the blob.
// Like GpsLine it serves both single polygons and the parts of a multi polygon. The part is added
// to g only when the function reaches its end, so a polygon that is cut off leaves none of its
// rings there.
bool GpsPolygon(TWkbReader& r, bool be, TDims d, TWkbGeometry& g, QString& detail) {
    uint32_t rings = 0;
    // Each ring has at least its 4-byte point count, so a ring count above a quarter of the bytes
    // left is false. This bounds the loop before it starts.
    if (!r.U32(rings, be) || uint64_t(rings) * 4 > r.Left()) {
        detail = QStringLiteral("Invalid Polygon record length!");
        return false;
    }
    TWkbPart part{3, {}};
    size_t points = 0;
    for (uint32_t i = 0; i < rings; ++i) {
        std::vector<TWkbPoint> ring;
        uint32_t n = 0;
        if (!GpsPoints(r, be, d, ring, n)) {
            detail = QStringLiteral("Invalid Polygon record length!");
            return false;
        }
        // An empty ring ends the polygon without an object; the rest of its
        // bytes are not needed by anything.
        if (n == 0)
            return true;
        points += n;
        part.Rings.push_back(std::move(ring));
    }
    // The points are counted over all rings together, not ring by ring. A polygon with no rings
    // ends here too, without a part and without an error.
    if (points >= 3)
        g.Parts.push_back(std::move(part));
    return true;
}

// Reads the parts of a multi geometry through readPart, which is GpsLine or GpsPolygon. Each part
// adds itself to g, so one record can give several parts. The first part that fails ends the
// reading; those before it remain in g, and the result tells the caller that the record is bad.
template <class F>
bool GpsMulti(TWkbReader& r, bool be, TWkbGeometry& g, QString& detail, uint32_t base, F&& readPart) {
    uint32_t parts = 0;
    // The smallest part has 9 bytes: 1 for the byte order, 4 for the type and 4 for its count.
    // With 90 bytes left, more than 10 parts cannot be true.
    if (!r.U32(parts, be) || uint64_t(parts) * 9 > r.Left()) {
        detail = QStringLiteral("invalid part count");
        return false;
    }
    for (uint32_t i = 0; i < parts; ++i) {
        // A part carries its own WKB header, so its byte order and dimensions are taken from there
        // and may differ from those of the record around it.
        bool partBe = false;
        uint32_t type = 0;
        if (!GpsWkbHeader(r, partBe, type)) {
            detail = QStringLiteral("part header cut off");
            return false;
        }
        // The remainder by 1000 must be the base type, and only plain, Z and ZM parts pass. With
        // base 2 the types 2, 1002 and 3002 are taken, while 3, 2002 and 4002 are refused.
        if (type % 1000 != base || type / 1000 == 2 || type / 1000 > 3) {
            detail = QStringLiteral("a part of geometry type %1 where the record's type allows only parts of type %2")
                         .arg(type)
                         .arg(base);
            return false;
        }
        if (!readPart(r, partBe, GpsDims(type), g, detail))
            return false;
    }
    return true;
}

}  // namespace

// Turns one blob into parts: GeoPackage header, WKB header, then the body by type. Bad means the
// bytes do not hold what they announce, and detail says where; Unknown means a type that is not
// handled, with detail left as it was. Read with no parts is a normal result for an empty
// geometry, so callers must not count on Parts having an element.
TBlobResult ReadGeometryBlob(const uint8_t* data, size_t size, TWkbGeometry& g, QString& detail) {
    // The caller may use one object for many rows; without the reset, parts of the row before
    // would be added to this one.
    g = TWkbGeometry{};
    TWkbReader r(data, size);
    if (!GpsSkipGpkgHeader(r, detail))
        return TBlobResult::Bad;
    // The empty-geometry flag: nothing to make.
    if (size >= 4 && (data[3] & 0x10))
        return TBlobResult::Read;
    bool be = false;
    if (!GpsWkbHeader(r, be, g.Type)) {
        detail = QStringLiteral("WKB header cut off");
        return TBlobResult::Bad;
    }
    const TDims d = GpsDims(g.Type);
    g.HasZ = d.Z;
    bool ok = true;
    switch (g.Type) {
    case 1:
    case 1001: {
        TWkbPoint p;
        if (!GpsPoint(r, be, d, p)) {
            detail = QStringLiteral("Point record cut off");
            return TBlobResult::Bad;
        }
        // WKB has no count for a point, so an empty one is written with NaN coordinates. It is
        // read without error and gives no part.
        if (!std::isnan(p.X) && !std::isnan(p.Y))
            g.Parts.push_back(TWkbPart{1, {{p}}});
        break;
    }
    case 2:
    case 1002:
        ok = GpsLine(r, be, d, g, detail);
        break;
    case 3:
    case 1003:
        ok = GpsPolygon(r, be, d, g, detail);
        break;
    case 5:
    case 1005:
    case 3005:
        ok = GpsMulti(r, be, g, detail, 2, GpsLine);
        break;
    case 6:
    case 1006:
    case 3006:
        ok = GpsMulti(r, be, g, detail, 3, GpsPolygon);
        break;
    default:
        // Everything not listed ends here, among it multi points (4), collections (7) and types
        // with M only (2001 and up). The body is not looked at.
        return TBlobResult::Unknown;
    }
    return ok ? TBlobResult::Read : TBlobResult::Bad;
}

// Reads just the headers, so a type is given even when the geometry behind it is cut off or empty.
// That keeps it cheap enough to run over each row of a table.
bool ReadBlobType(const uint8_t* data, size_t size, uint32_t& type) {
    TWkbReader r(data, size);
    QString detail;
    bool be = false;
    return GpsSkipGpkgHeader(r, detail) && GpsWkbHeader(r, be, type);
}

// ---- SQLite ----

QString SqlLiteral(const QString& name) {
    // Inside a literal a quote is written twice: the name o'b becomes 'o''b'. The copy of name is
    // needed because replace changes the string it is called on.
    return QLatin1Char('\'') + QString(name).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString SqlIdentifier(const QString& name) {
    // The same doubling for names in double quotes: a"b becomes "a""b". Table and column names
    // come from the user's file, so they may contain spaces, quotes or SQL keywords.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

TConnection::~TConnection() { Close(); }

void TConnection::Close() {
    // The close of version 2 also accepts a connection with statements still open and frees it
    // when the last one is finalised.
    if (Handle)
        sqlite3_close_v2(Handle);
    Handle = nullptr;
}

// Opens a database by URI and drops whatever connection the object held before, so one TConnection
// can be used again. After a failure Handle is null and error holds the reason.
bool TConnection::Open(const QByteArray& uri, int flags, QString& error) {
    Close();
    if (sqlite3_open_v2(uri.constData(), &Handle, flags | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message has to be read
        // from it before Close, and Close is still needed to free it.
        error = GpsError(Handle);
        Close();
        return false;
    }
    // The file's schema is not trusted: its views and triggers may call no
    // function with side effects, and nothing may corrupt the database file.
    sqlite3_db_config(Handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(Handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return true;
}

bool TConnection::OpenReadOnly(const QString& fileName, QString& error) {
    if (!QFileInfo(fileName).isFile()) {
        error = QStringLiteral("File not found: ") + fileName;
        return false;
    }
    // The path is percent-encoded, so a ? or # in a file name is not taken for the start of the
    // URI's query or fragment. The query mode=ro is added after the encoding for the same reason.
    return Open(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toEncoded() + "?mode=ro",
                SQLITE_OPEN_READONLY, error);
}

bool TConnection::OpenWritable(const QString& fileName, QString& error) {
    return Open(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toEncoded(),
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

bool TConnection::Exec(const QString& sql, QString& error) {
    char* message = nullptr;
    if (sqlite3_exec(Handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message belongs to SQLite and must be released with sqlite3_free; it may be null, in
    // which case the connection's own error text is used.
    error = message ? QString::fromUtf8(message) : GpsError(Handle);
    sqlite3_free(message);
    return false;
}

QString TConnection::LastError() const { return GpsError(Handle); }

struct TBlobCopy::TFolder {
    QTemporaryDir Dir;
    explicit TFolder(const QString& pattern) : Dir(pattern) {}
};

TBlobCopy::TBlobCopy() = default;

// The connection is closed first, because an open file cannot be deleted on every platform, and
// the folder can go only once the file in it is free.
TBlobCopy::~TBlobCopy() {
    Copy.Close();
    if (!CopyName.isEmpty())
        QFile::remove(CopyName);
    // The folder goes with its journal files, if SQLite left any.
    Folder.reset();
}

// Makes a private, writable copy of the whole file in a temporary folder of its own. Steps that
// fail clean up nothing themselves: the folder and file made so far are removed by the destructor.
// The user's file is opened read-only and closed again at the end of the inner block.
bool TBlobCopy::PrepareCopy(const QString& fileName, const QString& extension, QString& error) {
    const QString temp = Platform::TempFolder();
    if (temp.isEmpty()) {
        error = QStringLiteral("The temporary folder cannot be used: ") + Platform::TempFolderPath();
        return false;
    }
    // QTemporaryDir replaces the XXXXXX with random characters, so several copies can exist side
    // by side.
    Folder = std::make_unique<TFolder>(temp + QStringLiteral("/zelk_gpkg_XXXXXX"));
    if (!Folder->Dir.isValid()) {
        error = QStringLiteral("Cannot make a temporary folder in ") + temp;
        return false;
    }
    QFile::setPermissions(Folder->Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CopyName = Folder->Dir.filePath(QStringLiteral("zelk_copy") + extension);
    // The copy through SQLite's backup: consistent even when the file has a
    // write-ahead log beside it, and the user's file is only read.
    {
        TConnection source;
        if (!source.OpenReadOnly(fileName, error) || !Copy.OpenWritable(CopyName, error))
            return false;
        // A scratch file: no syncing, no journal on disk.
        if (!Copy.Exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY"), error))
            return false;
        sqlite3_backup* b = sqlite3_backup_init(Copy.Db(), "main", source.Db(), "main");
        if (!b) {
            // When the backup cannot start, SQLite puts the reason on the destination connection,
            // hence Copy and not source.
            error = Copy.LastError();
            return false;
        }
        // A page count of -1 copies all pages in a single call, so success is SQLITE_DONE and not
        // SQLITE_OK.
        const int rc = sqlite3_backup_step(b, -1);
        // Finished before rc is tested, so that the backup is released on the failing path as
        // well.
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            error = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
    }
    sqlite3_db_config(Copy.Db(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Triggers would fire on the UPDATE in Prepare, and those of a GeoPackage's spatial index call
    // functions that plain SQLite does not have. The names are collected first, so that
    // sqlite_master is not changed while it is being read.
    QStringList triggers;
    {
        TStatement s(Copy.Db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        while (s.Next())
            triggers << s.Text(0);
    }
    for (const QString& t : triggers)
        if (!Copy.Exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + SqlLiteral(t), error))
            return false;
    return true;
}

// Builds on PrepareCopy and then adds to the table a new BLOB column filled with the geometry
// column's bytes. Its name is found afterwards in Column. It fails for views and virtual tables,
// which cannot be given a column by ALTER TABLE.
bool TBlobCopy::Prepare(const QString& fileName, const QString& extension, const QString& table,
                        const QString& geometryColumn, QString& error) {
    if (!PrepareCopy(fileName, extension, error))
        return false;
    QStringList columns;
    {
        // LIMIT 0 yields the column names without reading a row; a table that does not exist
        // already fails at the prepare.
        TStatement s(Copy.Db(), QStringLiteral("SELECT * FROM ") + SqlIdentifier(table) + QStringLiteral(" LIMIT 0"));
        if (!s.Ok()) {
            error = Copy.LastError();
            return false;
        }
        for (int c = 0; c < s.Columns(); ++c)
            columns << s.Name(c).toLower();
    }
    // A column of that name in the file would make the ALTER fail: the next free name.
    Column = QStringLiteral("geomBLOB");
    // SQLite compares column names without regard to case, so both sides are in lower case. If the
    // table has GEOMBLOB and geomblob1, the loop ends with geomBLOB2.
    for (int i = 1; columns.contains(Column.toLower()); ++i)
        Column = QStringLiteral("geomBLOB") + QString::number(i);
    return Copy.Exec(QStringLiteral("ALTER TABLE ") + SqlLiteral(table) + QStringLiteral(" ADD COLUMN ") +
                         SqlIdentifier(Column) + QStringLiteral(" BLOB"),
                     error) &&
           Copy.Exec(QStringLiteral("UPDATE ") + SqlIdentifier(table) + QStringLiteral(" SET ") + SqlIdentifier(Column) +
                         QStringLiteral(" = ") + SqlIdentifier(geometryColumn),
                     error);
}

// ---- the catalogue ----

namespace {

// The tables and views of the file, as stored (SQLite's own names carry no
// quotes to strip); false when it has no gpkg_contents.
bool GpsTableNames(TConnection& c, QStringList& names) {
    TStatement s(c.Db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"));
    // SQLite reads the file only when it is first used, so a file that is no database opens
    // without complaint and shows itself here.
    if (!s.Ok())
        throw std::runtime_error(c.LastError().toStdString());
    while (s.Next())
        names << s.Text(0);
    return names.contains(QStringLiteral("gpkg_contents"));
}

// Opens the file to read its catalogue: its tables and views into names.
// False when it has no gpkg_contents, told the user and logged for where;
// a file that does not open throws.
bool OpenCatalogue(TConnection& c, const QString& fileName, const char* where, QStringList& names) {
    QString error;
    if (!c.OpenReadOnly(fileName, error))
        throw std::runtime_error(error.toStdString());
    if (!GpsTableNames(c, names)) {
        SilentErrorLog(
            QStringLiteral("GeoPackageSys.%1: Database table gpkg_contents not found!").arg(QLatin1String(where)));
        GpkgReport(GpsNoContents(fileName));
        return false;
    }
    return true;
}

// The EPSG code of an srs_id: what gpkg_spatial_ref_sys gives it, else the id itself.
int32_t GpsEpsgCode(TConnection& c, int32_t srsId) {
    TStatement s(c.Db(), QStringLiteral("SELECT organization, organization_coordsys_id FROM gpkg_spatial_ref_sys "
                                        "WHERE srs_id = ?1"));
    if (!s.Ok())
        return srsId;
    sqlite3_bind_int(s.Raw(), 1, srsId);
    // Only a row whose organisation is EPSG with a positive code counts. A row with srs_id 100001,
    // organisation epsg and code 25832 gives 25832; a row of another organisation, a missing row
    // or a missing table gives the id back.
    if (s.Next() && s.Text(0).compare(QLatin1String("EPSG"), Qt::CaseInsensitive) == 0 && s.Int(1) > 0)
        return int32_t(s.Int(1));
    return srsId;
}

// Whole metres of a file's extent, kept to what 32 bits hold (NaN: 0).
int32_t GpsWhole(double v) {
    if (std::isnan(v))
        return 0;
    // Converting a double beyond the range of int32_t is undefined in C++, so the value is clamped
    // first: 3e9 becomes 2147483647.
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

// Adds the names of the feature tables to list, without clearing it first. Nothing is thrown to
// the caller: a missing catalogue is reported in OpenCatalogue, other failures in the catch below.
void GetTablesWithGeodata(const QString& fileName, QStringList& list) {
    try {
        TConnection c;
        QStringList names;
        if (!OpenCatalogue(c, fileName, "GetTablesWithGeodata", names))
            return;
        TStatement s(c.Db(), QStringLiteral("SELECT table_name, data_type FROM gpkg_contents"));
        if (!s.Ok())
            throw std::runtime_error(c.LastError().toStdString());
        while (s.Next())
            if (s.Text(1) == QLatin1String("features"))
                list << s.Text(0);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackageSys.GetTablesWithGeodata: ") + ExceptionText(e));
        GpkgReport(GpsUnreadable(fileName, e));
    }
}

namespace {

// The geometry type of a table's first feature read from its copy: either
// the blob column the import reads, or, for a plain table, the geometry
// column itself, which holds the same bytes. -1 when the column cannot be read.
int32_t GpsFirstBlobType(TConnection& copy, const QString& table, const QString& column) {
    TStatement s(copy.Db(), QStringLiteral("SELECT ") + SqlIdentifier(column) + QStringLiteral(" FROM ") +
                                SqlIdentifier(table) + QStringLiteral(" LIMIT 1"));
    if (!s.Ok())
        return -1;
    // An empty table gives 0, and so does a first row with a NULL or unreadable blob further down.
    // Only a statement that cannot be prepared gives -1, which TListingCopy::DataType takes as the
    // sign to try the other way.
    if (!s.Next())
        return 0;
    // The pointer belongs to the statement and is valid until its next step or end, so the type is
    // read at once.
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s.Raw(), 0));
    uint32_t type = 0;
    if (data && ReadBlobType(data, size_t(sqlite3_column_bytes(s.Raw(), 0)), type))
        return int32_t(type);
    return 0;
}

// The kinds of geometry a table's features hold, each named once in order of
// first appearance; only the blob headers are read.
QStringList GpsBlobKinds(TConnection& copy, const QString& table, const QString& column) {
    QStringList kinds;
    TStatement s(copy.Db(), QStringLiteral("SELECT ") + SqlIdentifier(column) + QStringLiteral(" FROM ") +
                                SqlIdentifier(table));
    if (!s.Ok())
        return kinds;
    while (s.Next()) {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s.Raw(), 0));
        uint32_t type = 0;
        // Rows without a geometry or with a damaged header add no kind; they must not make a
        // uniform table look mixed.
        if (!data || !ReadBlobType(data, size_t(sqlite3_column_bytes(s.Raw(), 0)), type))
            continue;
        // Kinds are compared by name, not by number. A table with types 2 and 5 has the one kind
        // LINESTRING, a table with 2 and 3 has two.
        const QString kind = WkbDataTypeToString(int32_t(type));
        if (!kinds.contains(kind))
            kinds << kind;
    }
    return kinds;
}

// One copy of the file serves every table of a listing (a copy a table made
// the listing of a large file cost as much as its import). Tables the
// blob column cannot be added to (views, virtual tables) take the way of a
// single table, with its messages.
class TListingCopy {
public:
    int32_t DataType(const QString& fileName, const QString& table, const QString& column) {
        // The copy is made at the first table asked for, so a file without feature tables is never
        // copied. Tried is set before the attempt: if it fails, it is not repeated for each
        // further table, and these go to GetDataType, which makes its own copy and reports the
        // reason.
        if (!Tried) {
            Tried = true;
            QString error;
            Ready = Copy.PrepareCopy(fileName, QStringLiteral(".db"), error);
        }
        if (Ready && PlainTable(table))
            if (const int32_t type = GpsFirstBlobType(Copy.Connection(), table, column); type >= 0)
                return type;
        return GetDataType(fileName, table, column);
    }
    // A table whose first feature is not of every feature's kind lists them all.
    QStringList MixedKinds(const QString& table, const QString& column) {
        // Relies on DataType having been called before, since that is what makes the copy and sets
        // Ready.
        if (!Ready || !PlainTable(table))
            return {};
        QStringList kinds = GpsBlobKinds(Copy.Connection(), table, column);
        // Fewer than two kinds means the type of the first feature already describes the table, so
        // the list stays empty.
        if (kinds.size() < 2)
            kinds.clear();
        return kinds;
    }

private:
    // True for an ordinary table. A view has no row of type 'table', and a virtual table is known
    // by the SQL that created it.
    bool PlainTable(const QString& table) {
        TStatement s(Copy.Connection().Db(),
                     QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        if (!s.Ok())
            return false;
        s.Bind(1, table);
        return s.Next() && !s.Text(0).trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    }
    TBlobCopy Copy;
    bool Tried = false, Ready = false;
};

}

// Lists the feature tables of a file with extent, reference system, fields, row count and geometry
// type. Datasets are appended one at a time, so after an error list still holds those finished
// before it. Errors are logged and reported here and do not reach the caller.
void GetDatsets(const QString& fileName, std::vector<TGeoPackageDataset>& list) {
    TListingCopy listing;
    try {
        TConnection c;
        QStringList names;
        if (!OpenCatalogue(c, fileName, "GetDatsets", names))
            return;
        TStatement s(c.Db(), QStringLiteral("SELECT table_name, data_type, identifier, min_x, max_x, min_y, max_y, srs_id "
                                            "FROM gpkg_contents"));
        if (!s.Ok())
            throw std::runtime_error(c.LastError().toStdString());
        while (s.Next()) {
            // The catalogue may name a table that is not in the file; such a row is passed over,
            // as the queries below would fail on it.
            if (s.Text(1) != QLatin1String("features") || !names.contains(s.Text(0)))
                continue;
            TGeoPackageDataset d;
            d.TableName = s.Text(0);
            d.Identifier = s.Text(2);
            d.EastingMin = s.Real(3);
            d.EastingMax = s.Real(4);
            d.NorthingMin = s.Real(5);
            d.NorthingMax = s.Real(6);
            d.SrsId = GpsEpsgCode(c, int32_t(s.Int(7)));
            {
                TStatement g(c.Db(), QStringLiteral("SELECT column_name FROM gpkg_geometry_columns WHERE table_name = ") +
                                         SqlLiteral(d.TableName));
                // Next() is false both when gpkg_geometry_columns is missing and when it has no
                // row for this table. Either way the listing ends, with the tables before it kept.
                if (!g.Next()) {
                    SilentErrorLog(QStringLiteral("GeoPackageSys.GetDatsets: Field column_name for database '") +
                                   d.TableName + QStringLiteral("' not found!"));
                    GpkgReport(QStringLiteral("\"%1\" names no geometry column for the table '%2': the file is damaged. "
                                              "Its tables cannot be listed.")
                                   .arg(QDir::toNativeSeparators(fileName), d.TableName));
                    return;
                }
                d.GeometryField = g.Text(0);
            }
            {
                TStatement n(c.Db(), QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(d.TableName));
                if (!n.Next())
                    throw std::runtime_error(c.LastError().toStdString());
                d.NumberOfRecords = int32_t(n.Int(0));
                TStatement f(c.Db(), QStringLiteral("SELECT * FROM ") + SqlIdentifier(d.TableName) + QStringLiteral(" LIMIT 0"));
                for (int k = 0; k < f.Columns(); ++k)
                    d.FieldNames << f.Name(k);
            }
            // DataType has to come before MixedKinds, because it prepares the copy that both read
            // from.
            d.Datatype = listing.DataType(fileName, d.TableName, d.GeometryField);
            d.MixedKinds = listing.MixedKinds(d.TableName, d.GeometryField);
            list.push_back(std::move(d));
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackageSys.GetDatsets: ") + ExceptionText(e));
        GpkgReport(GpsUnreadable(fileName, e));
    }
}

// Fills d from the catalogue row of one feature table. Unlike GetDatsets it reports and logs
// nothing, and it leaves geometry field, field names, row count and type untouched. False covers a
// file that does not open, a missing catalogue and an unknown table; d is then unchanged.
bool GetContentsOfTable(const QString& fileName, const QString& tableName, TGeoPackageDataset& d) {
    TConnection c;
    QString error;
    if (!c.OpenReadOnly(fileName, error))
        return false;
    TStatement s(c.Db(), QStringLiteral("SELECT table_name, identifier, min_x, max_x, min_y, max_y, srs_id "
                                        "FROM gpkg_contents WHERE table_name = ?1 AND data_type = 'features'"));
    if (!s.Ok())
        return false;
    s.Bind(1, tableName);
    if (!s.Next())
        return false;
    d.TableName = s.Text(0);
    d.Identifier = s.Text(1);
    // The query has no data_type column, so the extent starts at index 2 here and at 3 in
    // GetDatsets. The order is min_x, max_x, min_y, max_y, not corner by corner.
    d.EastingMin = s.Real(2);
    d.EastingMax = s.Real(3);
    d.NorthingMin = s.Real(4);
    d.NorthingMax = s.Real(5);
    d.SrsId = GpsEpsgCode(c, int32_t(s.Int(6)));
    return true;
}

// Makes a full copy of the file for a single table, so its cost grows with the size of the file.
// The copy is deleted when the object leaves the block, also on an exception.
int32_t GetDataType(const QString& fileName, const QString& tableName, const QString& geometryColumn) {
    try {
        TBlobCopy copy;
        QString error;
        if (!copy.Prepare(fileName, QStringLiteral(".db"), tableName, geometryColumn, error))
            throw std::runtime_error(error.toStdString());
        // A column that cannot be read (-1) becomes 0, the same as no type found;
        // WkbDataTypeToString shows 0 as NOT SUPPORTED.
        return std::max(0, GpsFirstBlobType(copy.Connection(), tableName, copy.BlobColumn()));
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackageSys.GetDataType: ") + ExceptionText(e));
        GpkgReport(QStringLiteral("The geometry type of the table '%1' of \"%2\" could not be read (%3): the file is "
                                  "damaged.")
                       .arg(tableName, QDir::toNativeSeparators(fileName), ExceptionText(e)));
    }
    return 0;
}

// Single and multi types share one name, as do Z and ZM lines or polygons. GpsBlobKinds relies on
// this: polygons of types 3 and 6 in one table count as one kind.
QString WkbDataTypeToString(int32_t type) {
    switch (type) {
    case 1:
    case 4:
        return QStringLiteral("POINT");
    case 2:
    case 5:
        return QStringLiteral("LINESTRING");
    case 3:
    case 6:
        return QStringLiteral("POLYGON");
    case 1001:
        return QStringLiteral("POINT3D");
    case 1002:
    case 1005:
    case 3005:
        return QStringLiteral("LINESTRING3D");
    case 1003:
    case 1006:
    case 3006:
        return QStringLiteral("POLYGON3D");
    default:
        return QStringLiteral("NOT SUPPORTED");
    }
}

LRect GetExtentOfGpkgFiles(const QStringList& files) {
    LRect r{0, 0, 0, 0};
    // Marks that r holds no extent yet. Without it the zeros in r would enter the minimum and
    // maximum and pull the origin into the result.
    bool first = true;
    try {
        for (const QString& f : files) {
            std::vector<TGeoPackageDataset> sets;
            // GetDatsets catches its own errors, so a file it cannot read has been reported
            // already and adds only the sets listed before the failure; the loop goes on with the
            // next file.
            GetDatsets(f, sets);
            for (const TGeoPackageDataset& d : sets) {
                // An extent left NULL in the catalogue reads as 0, so a set with both eastings 0
                // is taken as having none. The northings are not looked at.
                if (d.EastingMin == 0 && d.EastingMax == 0)
                    continue;
                // Minimum values are rounded down and maximum values up, so the whole-metre
                // rectangle never cuts into the data: 100.2 to 200.7 becomes 100 to 201. The
                // coordinates are used as the file gives them, with no conversion between
                // reference systems.
                const int32_t x1 = GpsWhole(std::floor(d.EastingMin)), y1 = GpsWhole(std::floor(d.NorthingMin));
                const int32_t x2 = GpsWhole(std::ceil(d.EastingMax)), y2 = GpsWhole(std::ceil(d.NorthingMax));
                if (first) {
                    r = LRect{x1, y1, x2, y2};
                    first = false;
                    continue;
                }
                r.x1 = std::min(r.x1, x1);
                r.y1 = std::min(r.y1, y1);
                r.x2 = std::max(r.x2, x2);
                r.y2 = std::max(r.y2, y2);
            }
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackageSys.GetExtentOfGpkgFiles: ") + ExceptionText(e));
        GpkgReport(QStringLiteral("The extent of the GeoPackage files could not be read (%1): a file is damaged. The "
                                  "extent shown covers the files read before it.")
                       .arg(ExceptionText(e)));
    }
    // With no files, or none with an extent, this is still the rectangle of four zeros.
    return r;
}

}  // namespace GeoPackageSys
