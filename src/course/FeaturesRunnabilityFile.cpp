// FeaturesRunnabilityFile.cpp — the runnability file: header, pixel lists and
// the symbol list as JSON, and its corners in WGS84 degrees.
#include "course/FeaturesRunnability.h"

#include <cmath>
#include <cstring>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace RunnabilityFile {

namespace {

// The table is indexed by the enum value, so its order must follow TSymbolPassability from 0 to
// pbImpassableOnMainLevel. The texts are stored in files and matched exactly on reading; a changed
// text would make PassabilityFromText return pbUndefined for files written before.
const char* const PassabilityTexts[] = {"undefined", "passable", "impassableAndForbidden",
                                        "forbidden", "explicitPassable", "impassableOnMainLevel"};

// Stores v low byte first whatever the byte order of the machine, so 300 becomes 2C 01 00 00. The
// four bytes from at on must already exist in b.
void RunFilePut32(QByteArray& b, qsizetype at, int32_t v)
{
    // Shifting the unsigned value keeps a negative number's bit pattern: -1 is stored as four
    // bytes FF.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(uint32_t(v) >> (8 * i));
}

// Stores the bit pattern of the double, low byte first, so the value comes back exactly, with no
// rounding through text. The eight bytes from at on must already exist.
void RunFilePutDouble(QByteArray& b, qsizetype at, double v)
{
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char(u >> (8 * i));
}

// Reverses RunFilePut32. It does not check the length itself; Parse compares the file size with
// HeaderSize before the first call.
int32_t RunFileGet32(const QByteArray& b, qsizetype at)
{
    uint32_t v = 0;
    // Each byte goes through uint8_t first, because char may be signed and a byte such as 0x80
    // would then set the higher bits as well.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return int32_t(v);
}

// Reverses RunFilePutDouble. A bit pattern for infinity or not-a-number comes through unchanged,
// which is why RunFileExtentOf tests the corners with isfinite.
double RunFileGetDouble(const QByteArray& b, qsizetype at)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= uint64_t(uint8_t(b[at + i])) << (8 * i);
    double v = 0;
    std::memcpy(&v, &u, 8);
    return v;
}

// Appends s as a quoted JSON string in UTF-8. Only quotes, backslashes and control characters are
// escaped; the bytes of other characters are copied as they are.
void RunFileJsonString(QByteArray& out, const QString& s)
{
    out += '"';
    for (const char c : s.toUtf8()) {
        // Unsigned, so that the UTF-8 bytes from 0x80 up do not compare as less than 0x20 and get
        // escaped one by one.
        const uint8_t u = uint8_t(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Writes no comma before or after the pair, so the caller must place the separators.
void RunFileJsonPair(QByteArray& out, const char* key, const QString& value)
{
    RunFileJsonString(out, QString::fromLatin1(key));
    out += ':';
    RunFileJsonString(out, value);
}

// A missing key gives 0 and counts as success. A key that is present must hold a string that
// TryStrToSym accepts; a plain JSON number or null makes the call fail.
bool RunFileSymbolNumber(const QJsonObject& o, const char* key, int32_t& number)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) {
        number = 0;
        return true;
    }
    return v.isString() && TryStrToSym(v.toString(), number);
}

}

// A value beyond the table gives "undefined" instead of reading past its end.
QString PassabilityText(TSymbolPassability p)
{
    return QString::fromLatin1(uint8_t(p) <= pbImpassableOnMainLevel ? PassabilityTexts[p] : PassabilityTexts[0]);
}

// The comparison is exact, including case. An unknown text, or the empty one that Parse passes for
// a missing key, gives pbUndefined and is not an error.
TSymbolPassability PassabilityFromText(const QString& text)
{
    for (uint8_t i = 0; i <= pbImpassableOnMainLevel; ++i)
        if (text == QLatin1String(PassabilityTexts[i]))
            return TSymbolPassability(i);
    return pbUndefined;
}

// Builds the JSON by hand, which fixes the order of the keys. The order of the records carries
// meaning, since the pixel lists name a symbol by its position here. Neither
// routeAnalyzerRunnability nor isBlockout is written, so both are lost when a file is read back.
QByteArray IndexText(const TRunnabilitySymbolIndex& index)
{
    // The UTF-8 byte order mark; Parse strips it again before handing the text to the JSON reader.
    QByteArray out("\xEF\xBB\xBF");
    out += '{';
    RunFileJsonPair(out, "iofSpecificationType", index.SpecificationType);
    out += ',';
    RunFileJsonPair(out, "iofSpecificationVersion", index.SpecificationVersion);
    out += ",\"symbols\":[";
    for (size_t i = 0; i < index.List.size(); ++i) {
        const TRunnabilitySymbolRecord& r = index.List[i];
        if (i > 0)
            out += ',';
        out += '{';
        RunFileJsonPair(out, "iofSymbolNumber", SymToStr(r.IofSymNum));
        out += ',';
        RunFileJsonPair(out, "iofSymbolName", r.IofSymName);
        out += ',';
        RunFileJsonPair(out, "zelkSymbolNumber", SymToStr(r.ZelkSymNum));
        out += ',';
        RunFileJsonPair(out, "zelkSymbolName", r.ZelkSymName);
        out += ',';
        RunFileJsonPair(out, "passability", PassabilityText(r.Passability));
        out += ",\"isCourseSetting\":";
        out += r.isCourseSetting ? "true" : "false";
        out += '}';
    }
    out += "]}\r\n";
    return out;
}

// Lays out the header, then one list per pixel row by row, then the JSON. Resolution and corners
// come from the header argument, while the position and length of the JSON are worked out here and
// the ones in the argument are ignored.
QByteArray Build(const THeader& header, const TSymbolsIdxImageArray& pixels, const TRunnabilitySymbolIndex& index)
{
    // Starts as zeros, so header bytes that no line below sets are written as 0.
    QByteArray out(HeaderSize, '\0');
    std::memcpy(out.data(), "SI_RUN", 6);
    out[6] = 1;
    out[7] = 0;
    RunFilePut32(out, 8, header.Resolution);
    // The array's own rows and columns: they are what the lists fill.
    RunFilePut32(out, 12, pixels.Rows());
    RunFilePut32(out, 16, pixels.Cols());
    for (int i = 0; i < 4; ++i) {
        // Each corner takes 16 bytes, longitude before latitude: corner 0 starts at 20, corner 3
        // at 68, and the last one ends at 84, where the JSON position follows.
        RunFilePutDouble(out, 20 + 16 * i, header.Corners[i].Longitude);
        RunFilePutDouble(out, 28 + 16 * i, header.Corners[i].Latitude);
    }
    // A first pass only adds up the size, so that the buffer is reserved once. The 64 bytes per
    // symbol are an estimate; a longer JSON text merely makes the array grow.
    size_t bytes = 0;
    for (int32_t r = 0; r < pixels.Rows(); ++r)
        for (int32_t c = 0; c < pixels.Cols(); ++c) {
            ++bytes;
            for (uint16_t i : pixels.At(r, c))
                bytes += i < 255 ? 1 : 0;
        }
    out.reserve(qsizetype(HeaderSize + bytes + 64 * index.List.size() + 64));
    QByteArray list;
    for (int32_t r = 0; r < pixels.Rows(); ++r)
        for (int32_t c = 0; c < pixels.Cols(); ++c) {
            list.clear();
            // An index takes one byte here, and 255 and above are left out. Distinct indexes from
            // 0 to 254 number at most 255, which is also the most the count byte can hold.
            for (uint16_t i : pixels.At(r, c))
                if (i < 255)
                    list += char(i);
            // The count goes before the indexes: a pixel with symbols 0 and 5 is written as 02 00
            // 05, an empty pixel as the single byte 00.
            out += char(uint8_t(list.size() & 0xFF));
            out += list;
        }
    const int32_t position = int32_t(out.size());
    out += IndexText(index);
    // The position is known only once the pixel lists are written, so these two header fields are
    // filled in last.
    RunFilePut32(out, 84, position);
    RunFilePut32(out, 88, int32_t(out.size()) - position);
    return out;
}

// Checks everything into local objects and hands them over at the end, so on failure header,
// pixels and index keep their old content and only fault is set. The symbol list is read before
// the pixels, because each pixel index is checked against its length.
bool Parse(const QByteArray& bytes, THeader& header, TSymbolsIdxImageArray& pixels, TRunnabilitySymbolIndex& index,
           QString& fault)
{
    const int64_t size = bytes.size();
    if (size < HeaderSize || std::memcmp(bytes.constData(), "SI_RUN", 6) != 0) {
        fault = QStringLiteral("not a runnability file");
        return false;
    }
    if (bytes[6] != 1 || bytes[7] != 0) {
        fault = QStringLiteral("a runnability file of a version this program cannot read");
        return false;
    }
    THeader h;
    h.Resolution = RunFileGet32(bytes, 8);
    h.Rows = RunFileGet32(bytes, 12);
    h.Cols = RunFileGet32(bytes, 16);
    for (int i = 0; i < 4; ++i) {
        h.Corners[i].Longitude = RunFileGetDouble(bytes, 20 + 16 * i);
        h.Corners[i].Latitude = RunFileGetDouble(bytes, 28 + 16 * i);
    }
    h.IndexPosition = RunFileGet32(bytes, 84);
    h.IndexLength = RunFileGet32(bytes, 88);
    // Both counts are zero or both are positive; 0 rows with 5 columns is refused.
    if (h.Rows < 0 || h.Cols < 0 || (h.Rows == 0) != (h.Cols == 0)) {
        fault = QStringLiteral("the row or column count is invalid");
        return false;
    }
    // Every pixel takes at least its count byte.
    if (int64_t(h.Rows) * int64_t(h.Cols) > size - HeaderSize) {
        fault = QStringLiteral("the file is too short for its rows and columns");
        return false;
    }
    // The sum is taken in 64 bits for the same reason. Bytes after the end of the symbol list are
    // accepted and ignored.
    if (h.IndexPosition < HeaderSize || h.IndexLength < 0 || int64_t(h.IndexPosition) + h.IndexLength > size) {
        fault = QStringLiteral("the symbol list lies outside the file");
        return false;
    }

    QString text = QString::fromUtf8(bytes.mid(h.IndexPosition, h.IndexLength));
    text.remove(QChar(0xFEFF)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        fault = QStringLiteral("the symbol list is not readable JSON");
        return false;
    }
    const QJsonObject root = doc.object();
    TRunnabilitySymbolIndex read;
    read.SpecificationType = root.value(QLatin1String("iofSpecificationType")).toString();
    read.SpecificationVersion = root.value(QLatin1String("iofSpecificationVersion")).toString();
    const QJsonValue symbols = root.value(QLatin1String("symbols"));
    // A missing key means an empty list, which is valid as long as no pixel names a symbol; a key
    // of another type is an error.
    if (!symbols.isUndefined() && !symbols.isArray()) {
        fault = QStringLiteral("the symbol list has no array of symbols");
        return false;
    }
    for (const QJsonValue& v : symbols.toArray()) {
        if (!v.isObject()) {
            fault = QStringLiteral("a symbol of the list is not an object");
            return false;
        }
        const QJsonObject o = v.toObject();
        // Every record stands on its own: a key it lacks takes the default.
        TRunnabilitySymbolRecord r;
        // The file holds no runnability percent, so a record that was read carries 0.
        r.routeAnalyzerRunnability = 0;
        if (!RunFileSymbolNumber(o, "iofSymbolNumber", r.IofSymNum) ||
            !RunFileSymbolNumber(o, "zelkSymbolNumber", r.ZelkSymNum)) {
            fault = QStringLiteral("a symbol number of the list is not a number");
            return false;
        }
        r.IofSymName = o.value(QLatin1String("iofSymbolName")).toString();
        r.ZelkSymName = o.value(QLatin1String("zelkSymbolName")).toString();
        r.Passability = PassabilityFromText(o.value(QLatin1String("passability")).toString());
        r.isCourseSetting = o.value(QLatin1String("isCourseSetting")).toBool();
        read.List.push_back(r);
    }

    TSymbolsIdxImageArray lists;
    lists.Init(h.Rows, h.Cols);
    qsizetype at = HeaderSize;
    const qsizetype end = h.IndexPosition;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (int32_t r = 0; r < h.Rows; ++r)
        for (int32_t c = 0; c < h.Cols; ++c) {
            if (at >= end) {
                fault = QStringLiteral("the pixel lists run into the symbol list");
                return false;
            }
            // The byte tells how many indexes follow. The next test makes sure they all lie before
            // the symbol list, so the inner loop needs no check of its own.
            const uint8_t n = data[at++];
            if (n > end - at) {
                fault = QStringLiteral("the pixel lists run into the symbol list");
                return false;
            }
            for (uint8_t k = 0; k < n; ++k) {
                const uint8_t i = data[at++];
                if (i >= read.List.size()) {
                    fault = QStringLiteral("a pixel names a symbol the list does not have");
                    return false;
                }
                // The file does not tell which symbols were blockouts, so each index is added with
                // that flag off.
                lists.Add(r, c, i, false);
            }
        }
    // Bytes left over between the last pixel and the symbol list mean that the counts in the
    // header do not fit the data.
    if (at != end) {
        fault = QStringLiteral("the pixel lists do not end where the symbol list begins");
        return false;
    }
    header = h;
    pixels = std::move(lists);
    index = std::move(read);
    return true;
}

}

namespace {

// Fills the corners from upper left clockwise to lower left, with y2 as the upper edge;
// RunFileExtentOf relies on this order. When it returns false, some corners may already have been
// overwritten.
bool RunFileCornersOf(const TKmd& kmd, const LRect& rc, RunnabilityFile::THeader& h)
{
    if (!kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldAndGridDefined())
        return false;
    const TPoint corners[4] = {{rc.x1, rc.y2}, {rc.x2, rc.y2}, {rc.x2, rc.y1}, {rc.x1, rc.y1}};
    for (int i = 0; i < 4; ++i) {
        const TFPoint rw = Zelk2RealWorld(*kmd.ScaleCs, corners[i]);
        double lat = 0, lon = 0, height = 0;
        if (!TheCooTransformation().CalculateCooInverse(rw.x, rw.y, 0, lat, lon, height, kmd.ScaleCs->GridZone))
            return false;
        // The transformation returns latitude first, while the header holds longitude first.
        h.Corners[i] = {lon, lat};
    }
    return true;
}

// Turns the four corners back into a rectangle. They need not form an upright one in this map's
// grid, so each side is the mean of its two corners: left x values of 100 and 104 give 102. rc is
// set only on success.
bool RunFileExtentOf(const TKmd& kmd, const RunnabilityFile::THeader& h, LRect& rc)
{
    if (!kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldAndGridDefined())
        return false;
    TPoint p[4];
    for (int i = 0; i < 4; ++i) {
        double x = 0, y = 0, z = 0;
        if (!std::isfinite(h.Corners[i].Longitude) || !std::isfinite(h.Corners[i].Latitude) ||
            !TheCooTransformation().CalculateCoo(h.Corners[i].Latitude, h.Corners[i].Longitude, 0, x, y, z,
                                                 kmd.ScaleCs->GridZone, false))
            return false;
        p[i] = RealWorld2Zelk(*kmd.ScaleCs, x, y);
    }
    // Upper left, upper right, lower right, lower left.
    rc.x1 = int32_t((int64_t(p[0].x) + p[3].x) / 2);
    // The sum of two 32-bit coordinates can overflow, so it is taken in 64 bits before halving.
    rc.y1 = int32_t((int64_t(p[2].y) + p[3].y) / 2);
    rc.x2 = int32_t((int64_t(p[2].x) + p[1].x) / 2);
    rc.y2 = int32_t((int64_t(p[0].y) + p[1].y) / 2);
    return true;
}

}

// The array knows its own rows and columns but not its place, so rc and iRes must be those it was
// made with; otherwise the file puts the pixels in the wrong spot.
bool TFeaturesRunnability::WriteToFile(const LRect& rc, int32_t iRes, const QString& ExportFileName)
{
    try {
        RunnabilityFile::THeader h;
        h.Resolution = iRes;
        if (!o || !RunFileCornersOf(*o, rc, h)) {
            InternalErrorMessage(QStringLiteral("TFeaturesRunnability.WriteToFile"),
                                 QStringLiteral("The map has no coordinate system to place the extent in."));
            return false;
        }
        const QByteArray bytes = RunnabilityFile::Build(h, SymbolsIdxImageArray, SymbolSemanticsIndex);
        // Written beside and renamed: an old file stays whole until the new one is.
        QSaveFile f(ExportFileName);
        // A short write counts as a failure too. Without commit the target file is not replaced.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            InternalErrorMessage(QStringLiteral("TFeaturesRunnability.WriteToFile\n") + ExportFileName, f.errorString());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.WriteToFile\n") + ExportFileName, ExceptionText(e));
        return false;
    }
}

// Reads into locals and replaces the members only after both the parsing and the placing of the
// corners have succeeded, so a bad file leaves the present raster as it was.
bool TFeaturesRunnability::ReadFromFile(const QString& sRunnabilityFileName)
{
    const QString where = QStringLiteral("TFeaturesRunnability.ReadFromFile: ") + sRunnabilityFileName;
    try {
        QFile f(sRunnabilityFileName);
        if (!f.open(QIODevice::ReadOnly)) {
            InternalErrorMessage(where, f.errorString());
            return false;
        }
        const QByteArray bytes = f.readAll();
        RunnabilityFile::THeader h;
        TSymbolsIdxImageArray lists;
        TRunnabilitySymbolIndex index;
        QString fault;
        LRect rc{};
        if (!RunnabilityFile::Parse(bytes, h, lists, index, fault)) {
            InternalErrorMessage(where, fault);
            return false;
        }
        if (!o || !RunFileExtentOf(*o, h, rc)) {
            InternalErrorMessage(where, QStringLiteral("The corners cannot be placed in the map's coordinate system."));
            return false;
        }
        SymbolsIdxImageArray = std::move(lists);
        SymbolSemanticsIndex = std::move(index);
        isSymIndex2Bytes = SymbolSemanticsIndex.List.size() >= 256;
        runRc = rc;
        runRes = h.Resolution;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(where, ExceptionText(e));
        return false;
    }
}
