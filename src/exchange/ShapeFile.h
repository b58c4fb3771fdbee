// ShapeFile.h — reading Shapefiles: the main file's header and records
// through the index, and the dBase attribute table. Every offset, count and
// length is checked against the file's size before it is used, so a damaged
// file ends with a report instead of a crash or a huge allocation.
#pragma once
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ShapeFile {

struct TBox {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The main file's 100-byte header.
struct THeader {
    int32_t FileCode = 0;    // 9994 in a Shapefile (big-endian)
    int32_t ShapeType = 0;
    TBox Box;
};
// False when the file cannot be read or is shorter than its header.
bool ReadHeader(const QString& shpFile, THeader& header);
// The name ends with ".shp" (any case) and the file starts with the code 9994.
bool IsShapeFile(const QString& fileName);

struct TXY {
    double X = 0, Y = 0;
};

// One geometry record, as far as the import reads it.
struct TRecord {
    int32_t Type = 0;
    TBox Box;                       // the point itself for point types
    std::vector<int32_t> Parts;     // first-point indices
    std::vector<TXY> Points;
    bool HasZ = false;              // point Z value, or the Z range of a line or area
    double Z = 0;                   // of a PointZ
    double ZMin = 0, ZMax = 0;
};

// The main file with its index, both held in memory maps.
class TReader {
public:
    // False with a message text when the main file cannot be opened; an index
    // that cannot be used is noted in IndexProblem.
    bool Open(const QString& shpFile, QString& error);
    void Close();
    int64_t RecordCount() const { return Count; }
    // Record i (0-based): only the type and the box, for the extent test.
    bool ReadBox(int64_t i, int32_t& type, TBox& box, QString& error);
    // Record i whole. False with a text naming the record when it is damaged
    // (past the end, a negative count, a part index beyond the points).
    bool Read(int64_t i, TRecord& record, QString& error);
    // The main-file position reached by the last record read, for progress.
    int64_t Position() const { return LastEnd; }
    int64_t MainSize() const { return ShpSize; }
    // What was wrong with the index file; the records were then found by
    // their headers in the main file.
    enum class TIndexProblem { None, Missing, Unreadable, Empty, Cut };
    TIndexProblem IndexProblem = TIndexProblem::None;

private:
    bool Content(int64_t i, const uchar*& p, int64_t& length, QString& error);
    QFile Shp, Shx;
    const uchar* ShpData = nullptr;
    const uchar* ShxData = nullptr;
    int64_t ShpSize = 0, ShxSize = 0, Count = 0, LastEnd = 0;
    std::vector<int64_t> Walked;   // record offsets found without the index
    QString Name;
};

struct TDbfField {
    QString Name;
    char Type = 0;
    int32_t Address = 0;    // offset within the record; the first field starts at 1
    int32_t Length = 0;
    int32_t Decimals = 0;
};

// The attribute table.
class TDbfTable {
public:
    enum class TOpenResult { Opened, Missing, NoTerminator, Damaged };
    // Reads the header and the field descriptors; a zero byte in front of a
    // descriptor is skipped. codePage: the Windows code page of the texts,
    // 0 to take it from the ".cpg" file or the language-driver byte.
    TOpenResult Open(const QString& dbfFile, int32_t codePage = 0);
    void Close();
    const std::vector<TDbfField>& Fields() const { return FieldTable; }
    int FieldIndex(const QString& name) const;
    // The text of a field of record n (1-based): up to the first zero byte,
    // blanks removed at both ends. Empty (false) when the record lies past the end.
    bool Text(int64_t n, int field, QString& text);
    // 65001 for UTF-8, else a Windows code page; 0 means the program's 8-bit setting.
    int32_t CodePage() const { return Cp; }

private:
    QFile File;
    const uchar* Data = nullptr;
    int64_t Size = 0;
    int32_t HeaderLength = 0, RecordLength = 0;
    int32_t Cp = 0;
    std::vector<TDbfField> FieldTable;
};

// The code page of a Shapefile's attribute texts: the ".cpg" file's name of
// it, else the dBase language-driver byte; 0 when neither says.
int32_t CodePageOfCpg(const QByteArray& cpgText);
int32_t CodePageOfLanguageDriver(uint8_t ldid);
// The attribute bytes as text in that code page.
QString DecodeText(const char* bytes, qsizetype length, int32_t codePage);

}
