// ShapeFile.cpp — reading Shapefiles with every size checked first.
#include "exchange/ShapeFile.h"

#include <cstring>
#include <QFileInfo>
#include <QStringDecoder>

#include "foundation/AnsiCodePage.h"

namespace ShapeFile {

namespace {

// Shapefiles mix byte orders: the file code, the offsets and the lengths are big-endian, shape
// types, counts and coordinates little-endian. Each byte is widened to uint32_t before its shift,
// so the top one cannot run into the sign bit of an int.
int32_t ShpBigEndian32(const uchar* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}
int32_t ShpLittle32(const uchar* p) {
    return int32_t(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]));
}
uint16_t ShpLittle16(const uchar* p) { return uint16_t(p[0] | p[1] << 8); }
// The bits are put together from the highest byte down, so the host's byte order does not matter,
// and memcpy allows for data that is not aligned.
double ShpDouble(const uchar* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
TBox ShpBox(const uchar* p) { return {ShpDouble(p), ShpDouble(p + 8), ShpDouble(p + 16), ShpDouble(p + 24)}; }

// Types come in families: the plain number, 10 more with Z, 20 more with M. Points are 1, 11 and
// 21.
bool ShpIsPointType(int32_t t) { return t == 1 || t == 11 || t == 21; }
// Lines are 3 and polygons 5, each with its Z and M forms; 31 is the multipatch, which also has
// parts and points.
bool ShpIsPolyType(int32_t t) { return t == 3 || t == 5 || t == 13 || t == 15 || t == 23 || t == 25 || t == 31; }
bool ShpIsMultiPointType(int32_t t) { return t == 8 || t == 18 || t == 28; }

// Maps a file read-only; an empty file maps to nothing and counts as size 0.
bool ShpMapFile(QFile& f, const QString& name, const uchar*& data, int64_t& size) {
    f.setFileName(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    size = f.size();
    // Zero bytes cannot be mapped, hence the special case. The mapping belongs to f, so data must
    // not be used after f is destroyed or opens another file.
    data = size > 0 ? f.map(0, size) : nullptr;
    return size == 0 || data != nullptr;
}

QString ShpRecordText(const QString& file, int64_t i, const char* what) {
    // Records count from 0 in the code and from 1 in messages.
    return QStringLiteral("%1, record %2: %3").arg(file).arg(i + 1).arg(QString::fromLatin1(what));
}

}  // namespace

// Reads the fixed 100 bytes at the front and leaves header untouched on failure. The file code is
// passed on without a check, so the caller has to compare it.
bool ReadHeader(const QString& shpFile, THeader& header) {
    QFile f(shpFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.read(100);
    if (b.size() < 100)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    header.FileCode = ShpBigEndian32(p);
    header.ShapeType = ShpLittle32(p + 32);
    header.Box = ShpBox(p + 36);
    return true;
}

bool IsShapeFile(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.read(4);
    // The name alone is not enough; the file must also begin with the Shapefile code 9994.
    return b.size() == 4 && ShpBigEndian32(reinterpret_cast<const uchar*>(b.constData())) == 9994;
}

// --- main file and index ---

bool TReader::Open(const QString& shpFile, QString& error) {
    // Clears what an earlier file left behind. The code below relies on IndexProblem being None
    // and Walked being empty at the start.
    Close();
    Name = QFileInfo(shpFile).fileName();
    // Only the suffix is cut off and the dot stays: roads.shp becomes roads.shx.
    const QString shx = shpFile.left(shpFile.size() - QFileInfo(shpFile).suffix().size()) + QStringLiteral("shx");
    if (!ShpMapFile(Shp, shpFile, ShpData, ShpSize)) {
        error = shpFile;
        Close();
        return false;
    }
    // An index that is missing, empty or not as long as its header says: the
    // records are found by walking the main file's record headers instead.
    const bool mapped = QFileInfo::exists(shx) && ShpMapFile(Shx, shx, ShxData, ShxSize);
    if (!mapped)
        IndexProblem = QFileInfo::exists(shx) ? TIndexProblem::Unreadable : TIndexProblem::Missing;
    else if (ShxSize == 0)
        IndexProblem = TIndexProblem::Empty;
    else if (ShxSize < 100 || ShpBigEndian32(ShxData) != 9994 || (ShxSize - 100) % 8 != 0
             || int64_t(ShpBigEndian32(ShxData + 24)) * 2 != ShxSize)
        IndexProblem = TIndexProblem::Cut;
    // A sound index has 100 header bytes and 8 bytes per record, so 340 bytes mean 30 records.
    if (IndexProblem == TIndexProblem::None) {
        Count = (ShxSize - 100) / 8;
        return true;
    }
    Shx.close();
    ShxData = nullptr;
    ShxSize = 0;
    // Each record has a header of 8 bytes with its content length in 16-bit words: 28 words at
    // position 100 put the next record at 100 + 8 + 56 = 164. The walk ends at the first header
    // that does not fit, and the records before it stay readable.
    for (int64_t pos = 100; pos + 8 <= ShpSize;) {
        const int64_t length = int64_t(ShpBigEndian32(ShpData + pos + 4)) * 2;
        // This also catches negative lengths, so pos grows in each round and the loop ends.
        if (length < 4 || pos + 8 + length > ShpSize)
            break;
        Walked.push_back(pos);
        pos += 8 + length;
    }
    Count = int64_t(Walked.size());
    return true;
}

void TReader::Close() {
    Shp.close();
    Shx.close();
    ShpData = ShxData = nullptr;
    ShpSize = ShxSize = Count = LastEnd = 0;
    Walked.clear();
    IndexProblem = TIndexProblem::None;
}

// Finds record i and gives a pointer to its content behind the record header. The pointer leads
// into the mapped file and holds until Close. On success at least 4 bytes, the shape type, can be
// read from it.
bool TReader::Content(int64_t i, const uchar*& p, int64_t& length, QString& error) {
    if (i < 0 || i >= Count) {
        error = ShpRecordText(Name, i, "no such record");
        return false;
    }
    // Offsets and lengths count 16-bit words; negative ones are damage too.
    int64_t offset = 0;
    // An empty Walked means here that the index is in use: a walk that found nothing leaves Count
    // at 0, and then the test above has refused each i.
    if (!Walked.empty()) {
        offset = Walked[size_t(i)];
        length = int64_t(ShpBigEndian32(ShpData + offset + 4)) * 2;
    } else {
        const uchar* e = ShxData + 100 + 8 * i;
        // Widening to 64 bits before doubling keeps large offsets from overflowing.
        offset = int64_t(ShpBigEndian32(e)) * 2;
        length = int64_t(ShpBigEndian32(e + 4)) * 2;
    }
    // An offset below 100 would point into the file header.
    if (offset < 100 || length < 4 || offset + 8 + length > ShpSize) {
        error = ShpRecordText(Name, i, "lies past the end of the file");
        return false;
    }
    p = ShpData + offset + 8;
    LastEnd = offset + 8 + length;
    return true;
}

bool TReader::ReadBox(int64_t i, int32_t& type, TBox& box, QString& error) {
    const uchar* p = nullptr;
    int64_t length = 0;
    if (!Content(i, p, length, error))
        return false;
    type = ShpLittle32(p);
    if (ShpIsPointType(type)) {
        // The type takes 4 bytes and the two coordinates 16. The box of a point has no extent,
        // both corners being the point itself.
        if (length < 20) {
            error = ShpRecordText(Name, i, "is too short");
            return false;
        }
        const double x = ShpDouble(p + 4), y = ShpDouble(p + 12);
        box = {x, y, x, y};
    } else if (ShpIsPolyType(type) || ShpIsMultiPointType(type)) {
        // The type takes 4 bytes and the four doubles of the box 32.
        if (length < 36) {
            error = ShpRecordText(Name, i, "is too short");
            return false;
        }
        box = ShpBox(p + 4);
    } else {
        box = {};
    }
    return true;
}

// Reads a whole record into r, whose vectors keep their memory from one record to the next. Counts
// are checked against the record's length before anything is resized, so a damaged count cannot
// ask for huge memory. On failure r may be partly filled.
bool TReader::Read(int64_t i, TRecord& r, QString& error) {
    const uchar* p = nullptr;
    int64_t length = 0;
    if (!ReadBox(i, r.Type, r.Box, error) || !Content(i, p, length, error))
        return false;
    r.Parts.clear();
    r.Points.clear();
    r.HasZ = false;
    r.Z = r.ZMin = r.ZMax = 0;
    auto tooShort = [&] {
        error = ShpRecordText(Name, i, "has more points or parts than its length holds");
        return false;
    };
    if (ShpIsPointType(r.Type)) {
        r.Points.push_back({r.Box.XMin, r.Box.YMin});
        // Z is the third double and ends at byte 28; a shorter record is taken as a point without
        // Z.
        if (r.Type == 11 && length >= 28) {
            r.HasZ = true;
            r.Z = ShpDouble(p + 20);
        }
        return true;
    }
    if (ShpIsMultiPointType(r.Type)) {
        if (length < 40)
            return tooShort();
        const int32_t n = ShpLittle32(p + 36);
        if (n < 0) {
            error = ShpRecordText(Name, i, "has a negative count");
            return false;
        }
        // 40 bytes come before the points and each point takes 16, so 3 points need 88 bytes. The
        // sum is done in 64 bits because the count comes from the file.
        if (40 + 16 * int64_t(n) > length)
            return tooShort();
        r.Points.resize(size_t(n));
        for (int32_t k = 0; k < n; ++k)
            r.Points[size_t(k)] = {ShpDouble(p + 40 + 16 * k), ShpDouble(p + 48 + 16 * k)};
        return true;
    }
    if (!ShpIsPolyType(r.Type))
        return true;   // a null shape or a type the import does not take
    if (length < 44)
        return tooShort();
    const int32_t nParts = ShpLittle32(p + 36), nPoints = ShpLittle32(p + 40);
    if (nParts < 0 || nPoints < 0) {
        error = ShpRecordText(Name, i, "has a negative count");
        return false;
    }
    // A multipatch has a second table with one type per part, which is stepped over. Two parts and
    // 10 points take 44 + 8 + 160 = 212 bytes as a polygon and 220 as a multipatch.
    const int64_t partBytes = 4 * int64_t(nParts) * (r.Type == 31 ? 2 : 1);
    const int64_t pointsAt = 44 + partBytes;
    if (pointsAt + 16 * int64_t(nPoints) > length)
        return tooShort();
    r.Parts.resize(size_t(nParts));
    for (int32_t k = 0; k < nParts; ++k) {
        const int32_t first = ShpLittle32(p + 44 + 4 * k);
        // Each part must start at an existing point, so a record with parts but no points is
        // refused. The order of the starts is not checked, so users of Parts cannot count on it
        // rising.
        if (first < 0 || first >= nPoints) {
            error = ShpRecordText(Name, i, "has a part index beyond its points");
            return false;
        }
        r.Parts[size_t(k)] = first;
    }
    r.Points.resize(size_t(nPoints));
    for (int32_t k = 0; k < nPoints; ++k)
        r.Points[size_t(k)] = {ShpDouble(p + pointsAt + 16 * k), ShpDouble(p + pointsAt + 8 + 16 * k)};
    const int64_t zAt = pointsAt + 16 * int64_t(nPoints);
    // Behind the points stands the Z range. Only this range is read, not the Z of single points,
    // and a record that ends before it counts as having no Z.
    if ((r.Type == 13 || r.Type == 15) && zAt + 16 <= length) {
        r.HasZ = true;
        r.ZMin = ShpDouble(p + zAt);
        r.ZMax = ShpDouble(p + zAt + 8);
    }
    return true;
}

// --- attribute table ---

int32_t CodePageOfCpg(const QByteArray& cpgText) {
    const QByteArray t = cpgText.trimmed().toUpper();
    if (t.isEmpty())
        return 0;
    if (t == "UTF-8" || t == "UTF8" || t == "65001")
        return 65001;
    // These names need their own case: 88591 would otherwise pass below as a code page number.
    if (t == "ISO-8859-1" || t == "ISO88591" || t == "88591" || t == "LATIN1")
        return 28591;
    QByteArray digits = t;
    // WINDOWS-1252, CP1252 and ANSI 1252 all come down to 1252. What is no positive number after
    // that gives 0, which stands for unknown.
    for (const char* prefix : {"WINDOWS-", "CP", "ANSI ", "ANSI_", "OEM "})
        if (digits.startsWith(prefix))
            digits = digits.mid(int(std::strlen(prefix)));
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int32_t CodePageOfLanguageDriver(uint8_t ldid) {
    // The language-driver ids a Shapefile carries most often.
    struct TLdid { uint8_t Id; int32_t Cp; };
    static constexpr TLdid table[] = {
        {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},
        {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437},  {0x12, 850},  {0x13, 932},
        {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},  {0x19, 437},  {0x1A, 850},
        {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},  {0x24, 860},
        {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},
        {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},  {0x65, 866},  {0x66, 865},
        {0x67, 861},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},  {0x79, 949},  {0x7A, 936},
        {0x7B, 932},  {0x7C, 874},  {0x86, 737},  {0x87, 852},  {0x88, 857},  {0xC8, 1250}, {0xC9, 1251},
        {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
    };
    for (const TLdid& e : table)
        if (e.Id == ldid)
            return e.Cp;
    // An id outside the table gives 0, the same mark for unknown that CodePageOfCpg uses.
    return 0;
}

QString DecodeText(const char* bytes, qsizetype length, int32_t codePage) {
    if (codePage == 65001) {
        // Each field is decoded by itself: a sequence cut off at the end of a field is an error
        // there and is not carried over.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return utf8(QByteArrayView(bytes, length));
    }
    if (codePage == 28591)
        return QString::fromLatin1(bytes, length);
    return AnsiCodePage::ToUnicode(bytes, length, codePage);
}

// Checks the sizes, builds the field table from the descriptors and settles the code page. Each
// failure after the mapping goes through Close, so no half-filled table remains.
TDbfTable::TOpenResult TDbfTable::Open(const QString& dbfFile, int32_t codePage) {
    Close();
    if (!QFileInfo::exists(dbfFile))
        return TOpenResult::Missing;
    if (!ShpMapFile(File, dbfFile, Data, Size)) {
        Close();
        return TOpenResult::Damaged;
    }
    // The smallest table is a header of 32 bytes and the terminator.
    if (Size < 33) {
        Close();
        return TOpenResult::Damaged;
    }
    HeaderLength = ShpLittle16(Data + 8);
    RecordLength = ShpLittle16(Data + 10);
    if (HeaderLength < 33 || HeaderLength > Size) {
        Close();
        return TOpenResult::Damaged;
    }
    // The header length includes the 32 fixed bytes and the terminator: 129 gives (129 - 33) / 32
    // = 3 fields.
    const int64_t n = (HeaderLength - 33) / 32;
    int64_t pos = 32;
    // Byte 0 of a record is the deletion mark, so the first field begins at 1; each further one
    // begins where the field before it ends.
    int32_t address = 1;
    FieldTable.reserve(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        if (pos < Size && Data[pos] == 0)
            ++pos;   // a zero byte in front of a descriptor
        if (pos + 32 > Size) {
            Close();
            return TOpenResult::Damaged;
        }
        const uchar* d = Data + pos;
        const char* name = reinterpret_cast<const char*>(d);
        TDbfField f;
        // The name fills up to 11 bytes and need not end with a null byte, which is why the length
        // is limited.
        f.Name = QString::fromLatin1(name, qsizetype(strnlen(name, 11))).trimmed();
        f.Type = char(d[11]);
        f.Length = d[16];
        f.Decimals = d[17];
        f.Address = address;
        address += f.Length;
        FieldTable.push_back(f);
        pos += 32;
    }
    // The terminator must stand right after the last descriptor; otherwise the field count does
    // not match the header and the addresses cannot be relied on.
    if (pos >= Size || Data[pos] != 0x0D) {
        Close();
        return TOpenResult::NoTerminator;
    }
    Cp = codePage;
    // The caller's code page comes first, then the .cpg file beside the table, then the language
    // id in byte 29 of the header; if none of them helps, Cp stays 0.
    if (Cp == 0) {
        QFile cpg(dbfFile.left(dbfFile.size() - QFileInfo(dbfFile).suffix().size()) + QStringLiteral("cpg"));
        if (cpg.open(QIODevice::ReadOnly))
            Cp = CodePageOfCpg(cpg.read(64));
    }
    if (Cp == 0)
        Cp = CodePageOfLanguageDriver(Data[29]);
    return TOpenResult::Opened;
}

void TDbfTable::Close() {
    File.close();
    Data = nullptr;
    Size = 0;
    HeaderLength = RecordLength = Cp = 0;
    FieldTable.clear();
}

// The comparison is exact, including case, and of several fields with the same name the first is
// found.
int TDbfTable::FieldIndex(const QString& name) const {
    for (size_t k = 0; k < FieldTable.size(); ++k)
        if (FieldTable[k].Name == name)
            return int(k);
    return -1;
}

// Records count from 1, fields from 0. False means that there is no such record or field; an empty
// field gives true and an empty text. The deletion mark is not looked at.
bool TDbfTable::Text(int64_t n, int field, QString& text) {
    text.clear();
    if (!Data || n < 1 || field < 0 || field >= int(FieldTable.size()))
        return false;
    // With a header of 129 bytes and records of 50, record 3 starts at 129 + 2 * 50 = 229. The
    // size of the file decides whether it exists, not the record count in the header.
    const int64_t start = HeaderLength + (n - 1) * int64_t(RecordLength);
    if (start + RecordLength > Size)
        return false;
    const TDbfField& f = FieldTable[size_t(field)];
    // A field the record length does not hold is cut where the record ends.
    const int64_t end = std::min<int64_t>(f.Address + f.Length, RecordLength);
    if (f.Address >= end)
        return true;
    const char* b = reinterpret_cast<const char*>(Data + start + f.Address);
    // Text ends at a null byte if there is one; the blanks that pad a field are removed after
    // decoding.
    const qsizetype len = qsizetype(strnlen(b, size_t(end - f.Address)));
    text = DecodeText(b, len, Cp).trimmed();
    return true;
}

}  // namespace ShapeFile
