// GeoPackageSys.h — the catalogue of a GeoPackage file: its feature tables,
// their extents, coordinate systems, columns and geometry types, and the
// SQLite access the reader shares. The user's file is only ever opened
// read-only; whatever must be written happens on a private copy.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

struct sqlite3;

// One feature table of a file.
struct TGeoPackageDataset {
    bool DoImport = false;
    QString TableName;
    QString Identifier;
    QString GeometryField;
    double EastingMin = 0, EastingMax = 0, NorthingMin = 0, NorthingMax = 0;
    int32_t SrsId = 0;          // EPSG code
    int32_t Datatype = 0;       // WKB type of the first feature, 0 when none
    // The geometry kinds of the features (as WkbDataTypeToString names them),
    // in order of first appearance, when they are more than one.
    QStringList MixedKinds;
    int32_t NumberOfRecords = 0;
    QStringList FieldNames;
    QString Layer;              // column naming the import layer; empty: none
};

namespace GeoPackageSys {

// Names from the file inside statements: a string literal with single quotes
// doubled, an identifier with double quotes doubled.
QString SqlLiteral(const QString& name);
QString SqlIdentifier(const QString& name);

// An open SQLite connection, closed with the object.
class TConnection {
public:
    TConnection() = default;
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    // The file read-only (URI mode=ro): nothing can be written through it.
    bool OpenReadOnly(const QString& fileName, QString& error);
    // A file of our own that may be written.
    bool OpenWritable(const QString& fileName, QString& error);
    void Close();
    sqlite3* Db() const { return Handle; }
    // Runs statements without results; false with SQLite's message.
    bool Exec(const QString& sql, QString& error);
    QString LastError() const;

private:
    bool Open(const QByteArray& uri, int flags, QString& error);
    sqlite3* Handle = nullptr;
};

// A private copy of a file to rewrite the geometry column of one table in:
// made in a folder of its own below the temporary folder (mode 0700), its
// triggers dropped, the geometry copied into a plain column; the copy and
// its folder go with the object, on every path.
class TBlobCopy {
public:
    TBlobCopy();
    ~TBlobCopy();
    TBlobCopy(const TBlobCopy&) = delete;
    TBlobCopy& operator=(const TBlobCopy&) = delete;
    // extension: ".db" or ".gpkg". False with the reason.
    bool Prepare(const QString& fileName, const QString& extension, const QString& table,
                 const QString& geometryColumn, QString& error);
    // The copy alone, triggers dropped, without the blob column.
    bool PrepareCopy(const QString& fileName, const QString& extension, QString& error);
    TConnection& Connection() { return Copy; }
    // The plain column that holds each row's geometry blob.
    const QString& BlobColumn() const { return Column; }
    const QString& CopyFileName() const { return CopyName; }

private:
    struct TFolder;
    std::unique_ptr<TFolder> Folder;
    TConnection Copy;
    QString CopyName;
    QString Column;
};

// ---- geometry blobs ----

struct TWkbPoint {
    double X = 0, Y = 0, Z = 0;
};
// One map object's worth: a point, a line (one ring) or an area (rings, the
// first the outline).
struct TWkbPart {
    uint8_t Otp = 0;
    std::vector<std::vector<TWkbPoint>> Rings;
};
struct TWkbGeometry {
    uint32_t Type = 0;
    bool HasZ = false;
    std::vector<TWkbPart> Parts;
};
enum class TBlobResult { Read, Unknown, Bad };
// A GeoPackage blob (header, envelope of 0, 32, 48 or 64 bytes, WKB) into
// parts. Every count is checked against the bytes left before it is used;
// each WKB header's byte order is honoured. Unknown: a type this reader does
// not take (Type says which). Bad: the bytes do not hold what they claim
// (detail says what); the parts read whole before it stay. Empty geometries
// give no part.
TBlobResult ReadGeometryBlob(const uint8_t* data, size_t size, TWkbGeometry& geometry, QString& detail);
// The WKB type of a blob; false when its header cannot be read.
bool ReadBlobType(const uint8_t* data, size_t size, uint32_t& type);

// ---- the catalogue ----

// The table_name of every "features" row of gpkg_contents, in row order.
void GetTablesWithGeodata(const QString& fileName, QStringList& list);
// One record per feature table that exists.
void GetDatsets(const QString& fileName, std::vector<TGeoPackageDataset>& list);
// The gpkg_contents row of one feature table (name, identifier, extent,
// EPSG code) without its columns or geometry type; false when it has none.
bool GetContentsOfTable(const QString& fileName, const QString& tableName, TGeoPackageDataset& dataset);
// The geometry type of the table's first feature; 0 when it has none.
int32_t GetDataType(const QString& fileName, const QString& tableName, const QString& geometryColumn);
QString WkbDataTypeToString(int32_t type);
// Joint extent in whole metres of every feature table of the files.
LRect GetExtentOfGpkgFiles(const QStringList& files);

}
