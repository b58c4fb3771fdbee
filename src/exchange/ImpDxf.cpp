// ImpDxf.cpp — the group-code reader of DXF files and the import command.
#include "exchange/ImpDxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Convert11.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "document/ZelkObject.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TextFileReader.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"

namespace ImpDxf {

namespace {

constexpr double DxfPi = 3.14159265358979323846;
// 1.5 times the drawing area, in map units before the shift.
constexpr double DxfBound = 76800000.0;
// Blocks inside blocks deeper than this are not inserted: the stack must hold.
constexpr int DxfMaxInsertDepth = 64;

// Pairs whose code is not listed here are passed over by ReadGroup, so a code that a reader's
// switch needs must also lie in one of these ranges. The 9999 that ReadGroup puts in for an
// unreadable code lies outside them all.
bool DxfAccepted(int32_t c) {
    return (c >= 0 && c <= 100) || c == 102 || c == 105 || (c >= 140 && c <= 147) || (c >= 170 && c <= 178)
           || c == 210 || c == 220 || c == 230 || (c >= 280 && c <= 420) || (c >= 999 && c <= 1071);
}

bool DxfIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the caller's bytes, not a copy, so it must not outlive them. Text made
// of blanks alone gives an empty view.
QByteArrayView DxfTrim(QByteArrayView v) {
    while (!v.isEmpty() && DxfIsBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && DxfIsBlank(v.back()))
        v = v.chopped(1);
    return v;
}

// A real with "." or "," as decimal point.
bool DxfReal(QByteArrayView v, double& out) {
    v = DxfTrim(v);
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (!v.isEmpty() && v.front() == '+')
        v = v.sliced(1);
    // The size limit is that of buf below. Longer text counts as no number instead of being cut,
    // since a cut number would have another value.
    if (v.isEmpty() || v.size() > 64)
        return false;
    char buf[64];
    for (qsizetype i = 0; i < v.size(); ++i)
        buf[i] = v[i] == ',' ? '.' : v[i];
    const auto r = std::from_chars(buf, buf + v.size(), out);
    // The whole text must be used up: "1,5" gives 1.5, but "1,234.5" becomes "1.234.5", stops at
    // the second point and fails. The words for infinity and not-a-number, which from_chars does
    // parse, are turned away by isfinite. On false, out may already hold the front part, so
    // callers must go by the result.
    return r.ec == std::errc() && r.ptr == buf + v.size() && std::isfinite(out);
}

bool DxfInt(QByteArrayView v, int32_t& out) {
    v = DxfTrim(v);
    if (v.isEmpty())
        return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // As with reals, a remainder makes the value fail: "70" is read, "70.0" is not. A caller that
    // ignores the result may still find the front part in out.
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// "ANSI_1252", "DOS850": the Windows code page number, 0 when none.
int32_t DxfCodePageNumber(const QString& name) {
    QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("ANSI_")))
        n = n.mid(5);
    else if (n.startsWith(QLatin1String("DOS")))
        n = n.mid(3);
    bool ok = false;
    const int v = n.toInt(&ok);
    // 0 is what DecodeText and ReadFile take as "no code page named", so negative numbers and
    // words without a number end up there too.
    return ok && v > 0 ? v : 0;
}

// Compares the places alone. The bits outside CoordinateMask carry flags such as HoleFlag, and two
// points at one place with different flags must still count as the same when a ring is tested for
// being closed.
bool DxfSame(const TPoint& a, const TPoint& b) {
    return (a.x & CoordinateMask) == (b.x & CoordinateMask) && (a.y & CoordinateMask) == (b.y & CoordinateMask);
}

// The bounds of every point pair (codes 10-18 with 20-28) in the ENTITIES section.
void DxfEntitiesExtent(const QByteArray& bytes, std::optional<double>& minX, std::optional<double>& minY,
                       std::optional<double>& maxX, std::optional<double>& maxY) {
    // The reader serves here for splitting the bytes into groups. It builds no object, so an empty
    // scratch object and default settings are enough for its constructor.
    TZelkObject scratch{TZelkObject::TGrowOnDemand{16}};
    TDxfReader r(bytes, scratch, TPlacement{}, TTextOptions{});
    bool inside = false;
    int32_t xCode = -1;
    double x = 0;
    while (r.ReadGroup() && !r.Is("EOF")) {
        if (r.Code == 2 && r.Is("ENTITIES"))
            inside = true;
        if (!inside)
            continue;
        if (r.Code == 0 && r.Is("ENDSEC"))
            break;
        double v = 0;
        // A text, or a number as large as the 1e20 of an unset extent, also drops an x that was
        // waiting for its y, so halves of different points are not joined.
        if (!DxfReal(r.Value, v) || !(std::fabs(v) < 1e19)) {
            xCode = -1;
        } else if (r.Code >= 10 && r.Code <= 18) {
            // The x waits for the group whose code is ten higher: 11 is completed by 21. Other
            // numeric groups between the two leave it waiting.
            xCode = r.Code;
            x = v;
        } else if (r.Code == xCode + 10) {
            // The four bounds change together, once a pair is complete. GetDxfExtent relies on
            // this when it tests minX and maxX and then uses the y bounds as well.
            minX = std::min(minX.value_or(x), x);
            maxX = std::max(maxX.value_or(x), x);
            minY = std::min(minY.value_or(v), v);
            maxY = std::max(maxY.value_or(v), v);
            xCode = -1;
        }
    }
}

bool DxfReadFile(const QString& name, QByteArray& bytes) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    // readAll returns whatever it got and does not report a failure itself, so the device's error
    // state tells a read that broke off from a complete one.
    return f.error() == QFileDevice::NoError;
}

}  // namespace

// ---- text -----------------------------------------------------------------

QString GetTextFromFormattedString(const QString& text) {
    // A small state machine: group is set inside a formatted run, taking once its visible text has
    // begun. In "{\fArial|b0;Hello}" the brace and \f set group and clear taking, the font's name
    // is passed over, the semicolon sets taking, "Hello" is copied and the closing brace ends the
    // run. The result is "Hello".
    QString result;
    bool group = false, taking = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const QChar next = i + 2 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('{')) {
            group = true;
        } else if (c == QLatin1Char(';')) {
            taking = true;
        } else if (c == QLatin1Char('\\')
                   && (next == QLatin1Char('C') || next == QLatin1Char('H') || next == QLatin1Char('f')
                       || next == QLatin1Char('p'))) {
            group = true;
            taking = false;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('L')) {
            // \L has no parameter that a semicolon would end, so the text begins right behind it;
            // the extra step keeps the letter L out of the result.
            group = true;
            taking = true;
            ++i;
        } else if (c == QLatin1Char('}')) {
            group = false;
        } else if (!group || taking) {
            result += c;
        }
    }
    // Paragraph marks are turned last. The loop reacts to a small \p but not to the capital \P,
    // which therefore passes through it inside the visible text.
    result.replace(QLatin1String("\\P"), QLatin1String("\r\n"));
    return result.trimmed();
}

QString DecodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("\\U+")))
        return text;
    QString result;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // An escape is seven characters long, as in "\U+00E4", and all seven must be present. With
        // four readable hex digits the loop goes on behind them; otherwise the backslash is copied
        // as it stands and the rest follows as plain text.
        if (text[i] == QLatin1Char('\\') && i + 6 < n + 0 && text[i + 1] == QLatin1Char('U')
            && text[i + 2] == QLatin1Char('+')) {
            bool ok = false;
            const uint v = text.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                // Each escape gives one UTF-16 unit. A character beyond the basic plane, written
                // as two escapes for its surrogates, comes together because both units are
                // appended in turn.
                result += QChar(char16_t(v));
                i += 6;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// ---- the reader ---------------------------------------------------------

TDxfReader::TDxfReader(QByteArray bytes, TZelkObject& object, const TPlacement& placement, const TTextOptions& options)
    : Bytes(std::move(bytes)), O(object), P(placement), Options(options) {
    // Computed once from the drawing's angle. ReadInsert changes P.Angle for the time of a block
    // but leaves these two alone, because a block's own turn reaches the points through InsA.
    SinA = std::sin(P.Angle * DxfPi / 180);
    CosA = std::cos(P.Angle * DxfPi / 180);
    FileCodePage = DxfCodePageNumber(options.CodePage);
}

// Hands out a view into Bytes without its line end, be it LF or CR LF. Bytes must stay unchanged
// while such views are in use. The last line needs no line end, and a line end at the very end of
// the data gives no further empty line. Line counts the lines handed out, so it is the number of
// the current one, starting from 1.
bool TDxfReader::NextLine(QByteArrayView& line) {
    if (Pos >= Bytes.size())
        return false;
    const qsizetype e = Bytes.indexOf('\n', Pos);
    const qsizetype end = e < 0 ? Bytes.size() : e;
    qsizetype len = end - Pos;
    if (len > 0 && Bytes[Pos + len - 1] == '\r')
        --len;
    line = QByteArrayView(Bytes.constData() + Pos, len);
    Pos = e < 0 ? Bytes.size() : e + 1;
    ++Line;
    return true;
}

// Reads the next pair of lines, a code and its value, that has an accepted code. Value is a copy
// of its own, so it stays valid when ReadInsert moves Pos elsewhere. False means the data has
// ended; Code and Value then still describe what came before, or Code an unfinished pair.
bool TDxfReader::ReadGroup() {
    for (;;) {
        QByteArrayView codeLine;
        if (!NextLine(codeLine))
            return false;
        const QByteArrayView t = DxfTrim(codeLine);
        // A blank code line leaves Code as it was, so its value counts under the code of the pair
        // before.
        if (!t.isEmpty()) {
            int32_t c = 0;
            Code = DxfInt(t, c) ? c : 9999;
        }
        // An end mark without its 0 line before it also ends the drawing. Code is 9999 in that
        // case, which is why the loops over the groups test Is("EOF") apart from the code.
        if (!DxfAccepted(Code) && t == QByteArrayView("EOF")) {
            Value = QByteArrayLiteral("EOF");
            return true;
        }
        QByteArrayView v;
        if (!NextLine(v)) {
            // A code without a value line: ReadFile uses this flag to report a file that was cut
            // inside a pair.
            Truncated = true;
            return false;
        }
        // The value line has been taken by now, so skipping drops whole pairs and the reader stays
        // in step with codes and values.
        if (!DxfAccepted(Code))
            continue;
        // An empty value is stored as a single blank. ReadText compares with this blank to
        // recognise an empty last piece of text.
        Value = v.isEmpty() ? QByteArrayLiteral(" ") : v.toByteArray();
        if (Code == 0 && DxfTrim(Value).isEmpty())
            Value = QByteArrayLiteral("EOF");
        return true;
    }
}

// The comparison ignores blanks around the value but not upper and lower case.
bool TDxfReader::Is(const char* word) const { return DxfTrim(Value) == QByteArrayView(word); }

QString TDxfReader::DecodeText(const QByteArray& b) const {
    QString s;
    // The order is the rule. UTF-8 by the drawing's version comes first, then the user's OEM
    // choice, then the code page from the settings or the header, and a guess from the bytes when
    // none of these applies. Escapes are resolved after decoding, as they are written in plain
    // characters.
    if (Utf8) {
        s = QString::fromUtf8(b);
    } else if (Options.OemToAnsi) {
        s = AnsiCodePage::ToUnicode(b.constData(), b.size(), OemCodePage);
    } else if (FileCodePage != 0) {
        s = AnsiCodePage::ToUnicode(b.constData(), b.size(), FileCodePage);
    } else {
        // A file that names neither version nor code page: UTF-8 when the
        // bytes are UTF-8, else the code-page setting.
        QStringDecoder utf8(QStringDecoder::Utf8);
        s = utf8(b);
        if (utf8.hasError())
            s = AnsiCodePage::ToUnicode(b);
    }
    return DecodeEscapes(s);
}

QString TDxfReader::ValueText() const { return DecodeText(Value); }

bool TDxfReader::ReadReal(double& v) const { return DxfReal(Value, v); }

// Counts the bad value without spoiling the object. ReadPolyline needs this, because a bad vertex
// of a mesh must harm no more than the faces that use it. The line kept is that of the first bad
// value in the file, for the single report at the end of the import.
void TDxfReader::NoteNotANumber() {
    if (NotANumberCount++ == 0)
        FirstNotANumberLine = Line;
}

void TDxfReader::NotANumber() {
    NoteNotANumber();
    Valid = false;
}

// Moves, scales and rounds an x to whole map units, then shifts it up by 256 so that the low byte
// stays free for flags. With offset 10 and factor 100, 12.34 becomes 234 and is stored as 59904.
// On false, out is untouched and the object is no longer valid.
bool TDxfReader::PlaceX(double v, int32_t& out) {
    double x = (v - P.OffsetX) * P.Factor;
    // Written as a negated range so that a NaN is turned away too. The bound allows fewer than
    // 300000 units to either side, which keeps the rounded product below well within 32 bits.
    if (!(x * 256 > -DxfBound && x * 256 < DxfBound)) {
        // A value below -10000000 that falls outside is tried again without its sign. Mirror
        // records this for ReadArc, which must then turn the arc's angles over as well.
        if (!(v < -10000000)) {
            Valid = false;
            return false;
        }
        Mirror = true;
        x = (std::fabs(v) - P.OffsetX) * P.Factor;
        if (!(x * 256 > -DxfBound && x * 256 < DxfBound)) {
            Valid = false;
            return false;
        }
    }
    out = int32_t(std::lround(x)) * 256;
    return true;
}

// Works as PlaceX does, but a y has no second try without its sign.
bool TDxfReader::PlaceY(double v, int32_t& out) {
    const double y = (v - P.OffsetY) * P.Factor;
    if (!(y * 256 > -DxfBound && y * 256 < DxfBound)) {
        Valid = false;
        return false;
    }
    out = int32_t(std::lround(y)) * 256;
    return true;
}

// Makes index k valid. The list at least doubles when it grows, so adding points one by one stays
// cheap. Growing may move the points, so no reference into O.Poly may be held across this call.
void TDxfReader::Slot(uint32_t k) {
    if (O.Poly.size() <= k)
        O.Poly.resize(std::max<size_t>(size_t(k) + 1, O.Poly.size() * 2));
}

bool TDxfReader::ReadCoord(uint32_t k, bool east) {
    double v = 0;
    int32_t c = 0;
    if (!ReadReal(v)) {
        NotANumber();
        return false;
    }
    if (!(east ? PlaceX(v, c) : PlaceY(v, c)))
        return false;
    // The slot is touched only after the value has been read and placed. The assignment replaces
    // the whole coordinate including its flag bits, so a flag such as HoleFlag has to be set after
    // the coordinate.
    Slot(k);
    (east ? O.Poly[k].x : O.Poly[k].y) = c;
    return true;
}

bool TDxfReader::ReadX(uint32_t k) { return ReadCoord(k, true); }

bool TDxfReader::ReadY(uint32_t k) { return ReadCoord(k, false); }

// Takes in the point that was written at index nItem and clears the slot behind it. The readers
// depend on this order: write to slot nItem first, then count. One cleared spare slot thus lies
// behind the last point for the next one to use.
void TDxfReader::Count() {
    ++O.nItem;
    Slot(O.nItem);
    O.Poly[O.nItem] = TPoint{};
}

void TDxfReader::ReadAngle() {
    double v = 0;
    // An angle that is no number or lies beyond a full turn is ignored: the object stays valid and
    // keeps the angle it had.
    if (!ReadReal(v) || v < -360 || v > 360)
        return;
    // Ang is in tenths of a degree: a text at 30 degrees in a drawing turned by 15 gets 450.
    O.Ang = int16_t(DxfNormalAngle(std::lround((v + P.Angle) * 10)));
}

// Brings tenths of a degree into the range from -3600 to 3600, both ends included, so that the
// result fits the 16 bits of Ang. Negative angles stay negative.
int32_t TDxfReader::DxfNormalAngle(long a) {
    while (a > 3600)
        a -= 3600;
    while (a < -3600)
        a += 3600;
    return int32_t(a);
}

// Starts the next object in O, and each entity reader has to call it first. The given number of
// points is counted at once and set to zero together with the spare slot; readers that add points
// one by one pass 0. Layer is not reset here.
void TDxfReader::NewObject(uint8_t otp, uint32_t points) {
    O.Init(-1, otp, 0, 0);
    O.nItem = points;
    Slot(points);
    for (uint32_t i = 0; i <= points; ++i)
        O.Poly[i] = TPoint{};
    Valid = true;
    Drop = false;
    // FinishAndStore compares this mark with the running count to see whether a bad number was met
    // in this very object.
    NotANumberAtStart = NotANumberCount;
}

// Looks the layer up in the layer table, taking the first row of that name that fits the object's
// type. It needs the type NewObject has set and may change it between line and area. Without a
// fitting row the object keeps Sym -1 and is still imported, without a symbol.
void TDxfReader::SetLayerAndSymbol() {
    Layer = ValueText();
    // Inside a block, what lies on layer 0 lies on the insert's layer.
    if (Layer == QLatin1String("0") && !InsertLayer.isEmpty())
        Layer = InsertLayer;
    // Undoes an earlier layer group of the same entity, so the last one counts.
    O.Sym = -1;
    Drop = false;
    // The count and the table are kept apart, so the smaller of the two bounds the loop.
    const int32_t n = std::min<int32_t>(CrtFile::CrtLayerCount, int32_t(CrtFile::CrtLayerTable.size()));
    for (int32_t i = 0; i < n; ++i) {
        const CrtFile::TCrtLayer& e = CrtFile::CrtLayerTable[size_t(i)];
        if (e.Name != Layer)
            continue;
        // A row fits when its type is the object's, when it maps to no symbol at all, or when one
        // of the two is a line and the other an area. In the last case the object takes over the
        // row's type, so a polyline can become an area.
        if (e.Otp == O.Otp || e.Sym == -1 || (O.Otp == otLine && e.Otp == otArea)
            || (O.Otp == otArea && e.Otp == otLine)) {
            // A layer mapped to no symbol is not imported.
            if (e.Sym == -1) {
                Drop = true;
            } else {
                O.Sym = e.Sym;
                O.Otp = uint8_t(e.Otp);
            }
            return;
        }
    }
}

// Brings the finished points to their place on the map and tells whether the object can be stored.
// The insert's transformation comes before the drawing's rotation, because it is given in
// coordinates that are not yet turned. On false some points may have been changed already, so the
// object must not be used.
bool TDxfReader::FinishObject() {
    if (!Valid)
        return false;
    // A block's entity: its insert's scale, rotation and place, in map units.
    if (!InsIdentity)
        for (uint32_t i = 0; i < O.nItem; ++i) {
            TPoint& p = O.Poly[i];
            const double x = p.x & CoordinateMask, y = p.y & CoordinateMask;
            const double xr = InsA[0] * x + InsA[1] * y + InsT[0], yr = InsA[2] * x + InsA[3] * y + InsT[1];
            // Tested before the conversion to int32_t, which is undefined for values that do not
            // fit. The negated form catches a NaN as well.
            if (!(std::fabs(xr) < 2147483000.0) || !(std::fabs(yr) < 2147483000.0))
                return false;
            // Rounds to the nearest multiple of 256 and puts the point's flags back into the low
            // byte. An xr of 1000 is 3.9 units and becomes 1024.
            p.x = (int32_t(std::nearbyint(xr / 256) * 256) & CoordinateMask) | (p.x & FlagByteMask);
            p.y = (int32_t(std::nearbyint(yr / 256) * 256) & CoordinateMask) | (p.y & FlagByteMask);
        }
    if (P.Angle != 0)
        for (uint32_t i = 0; i < O.nItem; ++i) {
            TPoint& p = O.Poly[i];
            const double x = p.x & CoordinateMask, y = p.y & CoordinateMask;
            const double xr = x * CosA - y * SinA, yr = x * SinA + y * CosA;
            if (!(std::fabs(xr) < 2147483000.0) || !(std::fabs(yr) < 2147483000.0))
                return false;
            p.x = (int32_t(std::nearbyint(xr / 256) * 256) & CoordinateMask) | (p.x & FlagByteMask);
            p.y = (int32_t(std::nearbyint(yr / 256) * 256) & CoordinateMask) | (p.y & FlagByteMask);
        }
    // The drawing area is tested last, on the final places. PlaceX and PlaceY let through more
    // than this area, so a point that starts outside can still be turned or moved into it. One
    // point outside rejects the whole object; nothing is clipped.
    for (uint32_t i = 0; i < O.nItem; ++i) {
        const int32_t x = O.Poly[i].x & CoordinateMask, y = O.Poly[i].y & CoordinateMask;
        if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax)
            return false;
    }
    return true;
}

// False means that Store failed, and this ends the whole import. An object dropped by its layer is
// a success, but it is remembered, so that ImportDxfFile does not call the drawing empty when the
// layer table left everything out.
bool TDxfReader::AppendDxfObject() {
    if (Drop) {
        DroppedByLayer = true;
        return true;
    }
    if (Store && !Store(O, Layer))
        return false;
    ++ObjectCount;
    if (ObjectCount % 1000 == 0 && Progress)
        Progress(ObjectCount, Pos);
    return true;
}

// An object that is not valid is counted and skipped while the import goes on; false comes from a
// failed Store alone.
bool TDxfReader::FinishAndStore() {
    if (FinishObject())
        return AppendDxfObject();
    // A value that is no number is reported on its own.
    if (NotANumberCount == NotANumberAtStart)
        ++OutsideCount;
    return true;
}

// Gives the next group of the current entity. The 0 group that starts the next entity is left in
// Code and Value with AlreadyRead set, so that ImportEntities handles it instead of reading past
// it. Each entity reader therefore has to loop until this returns false.
bool TDxfReader::NextPairOfEntity() {
    if (!ReadGroup())
        return false;
    if (Code == 0 || Is("EOF")) {
        AlreadyRead = true;
        return false;
    }
    return true;
}

// Walks through the file once. The header gives the text encoding, BLOCKS gives the index of block
// positions, and ENTITIES makes the objects. The order in the file matters, since text is decoded
// with what has been read so far and ReadInsert passes over a block that is not in the index yet.
// On false, Report says why, unless the user broke off.
bool TDxfReader::ReadFile() {
    Pos = 0;
    Line = 0;
    AlreadyRead = false;
    Truncated = false;
    while (ReadGroup() && !Is("EOF")) {
        if (Code == 9 && Is("$ACADVER")) {
            if (ReadGroup() && Code == 1) {
                const QByteArrayView v = DxfTrim(Value);
                int32_t n = 0;
                // From AC1021 on the text of a DXF file is UTF-8: "AC1021" gives 1021 and sets the
                // flag, "AC1015" does not.
                Utf8 = v.size() > 2 && v.startsWith("AC") && DxfInt(v.sliced(2), n) && n >= 1021;
            }
        } else if (Code == 9 && Is("$DWGCODEPAGE")) {
            if (ReadGroup() && Code == 3) {
                // A name without a number leaves the code page from the settings in force.
                const int32_t cp = DxfCodePageNumber(QString::fromLatin1(Value));
                if (cp != 0)
                    FileCodePage = cp;
            }
        } else if (Code == 2 && Is("BLOCKS")) {
            if (!ImportBlockList()) {
                Report = QStringLiteral("ImportDxf.ImportBlockList (Line:%1)").arg(Line);
                return false;
            }
        } else if (Code == 2 && Is("ENTITIES")) {
            if (!ImportEntities(0)) {
                if (!WasAborted)
                    Report = QStringLiteral("ImportDxf.ImportEntities (Line:%1)").arg(Line);
                return false;
            }
            // Nothing behind the end mark may be read: one stray blank line there would look like
            // a code without a value and set Truncated.
            if (Is("EOF"))
                break;
        }
    }
    if (Truncated) {
        SilentErrorLog(QStringLiteral("ImpDxf.ReadFile: cut at line %1").arg(Line));
        Report = QStringLiteral("it ends in the middle of a value at line %1").arg(Line);
        return false;
    }
    // A drawing ends with its end mark: without it the file was cut short.
    if (!Is("EOF")) {
        SilentErrorLog(QStringLiteral("ImpDxf.ReadFile: no EOF, cut at line %1").arg(Line));
        Report = QStringLiteral("it was cut short at line %1, before the end of the drawing").arg(Line);
        return false;
    }
    return true;
}

// Builds an index and no objects: for each block name the place right behind the name, where the
// base point and the entities follow. ReadInsert jumps there as often as the block is used.
bool TDxfReader::ImportBlockList() {
    Blocks.clear();
    while (ReadGroup()) {
        if (Code == 0 && (Is("ENDSEC") || Is("EOF")))
            return true;
        if (Code == 2 && !DxfTrim(Value).isEmpty()) {
            const QString name = ValueText();
            // When a name occurs twice, the first definition stays.
            if (!Blocks.contains(name))
                Blocks.insert(name, {Pos, Line});
            // The block's body has to be skipped here, because the entities in it have groups of
            // code 2 of their own, such as the names in nested inserts, which would otherwise be
            // taken for block names.
            while (ReadGroup() && !(Code == 0 && (Is("ENDBLK") || Is("ENDSEC") || Is("EOF")))) {
            }
            if (Code == 0 && (Is("ENDSEC") || Is("EOF")))
                return true;
        }
    }
    return true;
}

// Runs through the ENTITIES section at depth 0 and through the body of a block at greater depths,
// where ENDBLK ends it. The ending mark stays in Value, so ReadFile can still see an EOF. False
// stops everything: either Store failed or the user broke off.
bool TDxfReader::ImportEntities(int depth) {
    while ((AlreadyRead || ReadGroup()) && !Is("ENDSEC") && !Is("ENDBLK") && !Is("EOF")) {
        AlreadyRead = false;
        // Groups of an entity that no reader has taken are passed over here, up to the next 0
        // group.
        if (Code != 0)
            continue;
        if (!HandleEntity(depth))
            return false;
        // Entities also counts those inside blocks, so a small ENTITIES section that inserts large
        // blocks can still be stopped.
        if (++Entities % 1000 == 0 && Aborted && Aborted()) {
            WasAborted = true;
            return false;
        }
    }
    // Catches a stop requested after the last thousandth entity.
    if (depth == 0 && Aborted && Aborted()) {
        WasAborted = true;
        return false;
    }
    return true;
}

// Each reader consumes its entity's groups and returns false only to end the import. For a kind
// that is not read, nothing is consumed and ImportEntities skips its groups. The view v points
// into Value, which the readers overwrite, so it has to be evaluated before a reader starts.
bool TDxfReader::HandleEntity(int depth) {
    const QByteArrayView v = DxfTrim(Value);
    if (v == "LINE")
        return ReadLineLike(otLine, 2);
    if (v == "TRACE" || v == "SOLID")
        return ReadLineLike(otArea, 4);
    if (v == "POINT" || (v == "INSERT" && Options.InsertAsPoint))
        return ReadPoint();
    if (v == "INSERT")
        return ReadInsert(depth);
    if (v == "TEXT" || v == "MTEXT")
        return ReadText(v == "MTEXT");
    if (v == "POLYLINE")
        return ReadPolyline();
    if (v == "LWPOLYLINE")
        return ReadLwPolyline();
    if (v == "HATCH" || v == "MPOLYGON")
        return ReadHatch(v == "MPOLYGON");
    if (v == "SPLINE")
        return ReadSpline();
    if (v == "ARC" || v == "CIRCLE")
        return ReadArc(v == "CIRCLE");
    // What draws nothing (the ends of sequences, attribute definitions, paper
    // space viewports) is not missed; everything else is counted.
    if (!(v == "SEQEND" || v == "VERTEX" || v == "ATTDEF" || v == "VIEWPORT" || v == "BLOCK" || v == "ENDBLK"
          || v.isEmpty()))
        ++LeftOut[QString::fromLatin1(v.toByteArray().left(40))];
    return true;
}

// Joins the counts into a phrase for the messages, such as "3 ellipses, 1 image and 2 rays". A
// kind not in the table is named by its DXF word, as in "2 FOO entities". With nothing left out
// the text is empty, which ImportDxfFile uses as its test.
QString TDxfReader::LeftOutText() const {
    struct TWords { const char* kind; const char* one; const char* many; };
    static const TWords words[] = {
        {"ELLIPSE", "ellipse", "ellipses"},
        {"MINSERT", "copy of MINSERT rows and columns", "copies of MINSERT rows and columns"},
        {"DIMENSION", "dimension", "dimensions"},
        {"ATTRIB", "attribute text", "attribute texts"},
        {"3DFACE", "3D face", "3D faces"},
        {"IMAGE", "image", "images"},
        {"LEADER", "leader", "leaders"},
        {"MLEADER", "leader", "leaders"},
        {"XLINE", "construction line", "construction lines"},
        {"RAY", "ray", "rays"},
        {"REGION", "region", "regions"},
        {"3DSOLID", "solid", "solids"},
        {"WIPEOUT", "wipeout", "wipeouts"},
        {"ACAD_TABLE", "table", "tables"},
    };
    QStringList parts;
    for (auto it = LeftOut.cbegin(); it != LeftOut.cend(); ++it) {
        QString text;
        for (const TWords& w : words)
            if (it.key() == QLatin1String(w.kind))
                text = QString::number(it.value()) + QLatin1Char(' ') +
                       QLatin1String(it.value() == 1 ? w.one : w.many);
        if (text.isEmpty())
            text = QStringLiteral("%1 %2 %3").arg(it.value()).arg(it.key(), it.value() == 1 ? "entity" : "entities");
        parts << text;
    }
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool TDxfReader::ReadLineLike(uint8_t otp, int corners) {
    // All corners are counted from the start and filled by their codes, so the groups may come in
    // any order. For a trace, 12 and 22 go to slot 3 and 13 and 23 to slot 2.
    NewObject(otp, uint32_t(corners));
    // The corners of a trace come in the order 1, 2, 4, 3 of its ring.
    static const uint32_t order[4] = {0, 1, 3, 2};
    while (NextPairOfEntity()) {
        if (Code == 8)
            SetLayerAndSymbol();
        else if (Code >= 10 && Code < 10 + corners)
            ReadX(order[Code - 10]);
        else if (Code >= 20 && Code < 20 + corners)
            ReadY(order[Code - 20]);
    }
    return FinishAndStore();
}

// Handles the groups that points and texts share. True means the group was one of these, even if
// its value could not be used, so the caller must not look at it again.
bool TDxfReader::ReadPlacement() {
    switch (Code) {
    case 8: SetLayerAndSymbol(); return true;
    case 10: ReadX(0); return true;
    case 20: ReadY(0); return true;
    case 50: ReadAngle(); return true;
    default: return false;
    }
}

// Also serves an INSERT when the settings ask for points: its insertion point and rotation have
// the same codes, and the block's content is not touched.
bool TDxfReader::ReadPoint() {
    NewObject(otPoint, 1);
    while (NextPairOfEntity()) {
        double v = 0;
        if (!ReadPlacement() && Code == 38 && ReadReal(v))
            O.SetHeightMeter(v);
    }
    return FinishAndStore();
}

bool TDxfReader::ReadText(bool mtext) {
    NewObject(otUnformattedText, 5);
    QByteArray gathered, text;
    double dx = 0;
    while (NextPairOfEntity()) {
        if (ReadPlacement())
            continue;
        double v = 0;
        switch (Code) {
        case 1: text = Value; break;
        // Long text comes in pieces of code 3 with the rest in code 1. The raw bytes are joined
        // and decoded once at the end, so a character of several bytes that was split between two
        // pieces stays whole.
        case 3: gathered += Value; break;
        // The x of the text's direction waits here for the y of code 21, which turns the two into
        // tenths of a degree: 0 and 1 give 900. In a plain TEXT these codes are not a direction
        // and are ignored.
        case 11:
            if (mtext && ReadReal(v))
                dx = v;
            break;
        case 21:
            // The direction turns with the drawing, as the points do.
            if (mtext && ReadReal(v))
                O.Ang = int16_t(DxfNormalAngle(std::lround(std::atan2(v, dx) * 1800 / DxfPi + P.Angle * 10)));
            break;
        default: break;
        }
    }
    QString s = DecodeText(gathered + (text == " " ? QByteArray() : text));
    // Formatting is stripped only from text that looks formatted: with "{\" and a closing brace,
    // or starting with a backslash and holding both a bar and a semicolon. Other text keeps its
    // braces and semicolons, which the stripping would remove.
    if ((s.contains(QLatin1String("{\\")) && s.contains(QLatin1Char('}')))
        || (s.startsWith(QLatin1Char('\\')) && s.contains(QLatin1Char('|')) && s.contains(QLatin1Char(';'))))
        s = GetTextFromFormattedString(s);
    O.Text = s.left(TZelkObject::MaxTextLength);
    return FinishAndStore();
}

// Reads the insert, then jumps back to the block's entities and imports them with a changed
// placement. Everything changed for this, from the read position to the transformation, is put
// back at the end, so inserts can be nested.
bool TDxfReader::ReadInsert(int depth) {
    QString name, layer;
    double insX = 0, insY = 0, sx = 1, sy = 1, rotation = 0, columns = 1, rows = 1;
    // The group codes of the insert's numbers.
    const std::pair<int, double*> numbers[] = {{10, &insX}, {20, &insY}, {41, &sx},  {42, &sy},
                                               {50, &rotation}, {70, &columns}, {71, &rows}};
    while (NextPairOfEntity()) {
        double v = 0;
        if (Code == 2)
            name = ValueText();
        else if (Code == 8)
            layer = ValueText();
        else if (!ReadReal(v))
            continue;
        else
            for (const auto& [code, field] : numbers)
                if (Code == code)
                    *field = v;
    }
    const auto block = Blocks.constFind(name);
    // An unknown block, one that is being inserted already or one nested too deep is passed over
    // without an error. The test on Inserting breaks circles such as A holding B holding A.
    if (block == Blocks.cend() || Inserting.contains(name) || depth >= DxfMaxInsertDepth)
        return true;
    // Only the first copy of an insert's rows and columns is placed: the others are counted.
    if (std::isfinite(columns) && std::isfinite(rows) && (columns > 1 || rows > 1)) {
        // Three columns and two rows make six copies, of which five are counted as left out. The
        // upper limit keeps the product of absurd numbers within the 64 bits it is converted to.
        const double copies = std::clamp(std::round(std::max(columns, 1.0)) * std::round(std::max(rows, 1.0)), 1.0, 1e12);
        LeftOut[QStringLiteral("MINSERT")] += int64_t(copies) - 1;
    }
    // Values beyond these limits, and NaN, would spoil the transformation for everything in the
    // block, so the insert is left out.
    if (!(std::fabs(sx) < 1e9) || !(std::fabs(sy) < 1e9) || !(std::fabs(rotation) < 1e6))
        return true;
    const double ofsX = P.OffsetX, ofsY = P.OffsetY, angle = P.Angle;
    const double savedA[4] = {InsA[0], InsA[1], InsA[2], InsA[3]}, savedT[2] = {InsT[0], InsT[1]};
    const bool savedIdentity = InsIdentity;
    const QString savedLayer = InsertLayer;
    // Block coordinates are placed from the block's base point; the insert's
    // linear part and the place of that base point in the enclosing
    // coordinates follow, in map units.
    const double r = rotation * DxfPi / 180, c = std::cos(r), s = std::sin(r);
    // Scales first, then turns. With 90 degrees and a scale of 2 in x, the block's point (1, 0)
    // goes to (0, 2).
    const double a[4] = {c * sx, -s * sy, s * sx, c * sy};
    const double f = P.Factor * 256, dx = (insX - P.OffsetX) * f, dy = (insY - P.OffsetY) * f;
    // The insertion point goes through the enclosing block's transformation, so a nested block
    // lands in the right place on the map and not merely inside its parent.
    InsT[0] = savedA[0] * dx + savedA[1] * dy + savedT[0];
    InsT[1] = savedA[2] * dx + savedA[3] * dy + savedT[1];
    // The enclosing matrix is multiplied from the left, so the inner block's scale and turn act
    // first. The saved values are needed, since InsA is overwritten entry by entry.
    InsA[0] = savedA[0] * a[0] + savedA[1] * a[2];
    InsA[1] = savedA[0] * a[1] + savedA[1] * a[3];
    InsA[2] = savedA[2] * a[0] + savedA[3] * a[2];
    InsA[3] = savedA[2] * a[1] + savedA[3] * a[3];
    InsIdentity = false;
    // This reaches the directions of texts and points through ReadAngle and ReadText. SinA and
    // CosA are not recomputed, as InsA already holds the turn for the coordinates.
    P.Angle += rotation;
    // A nested insert on layer 0 keeps the layer of the insert around it, so that layer is passed
    // down through several levels.
    if (!(layer.isEmpty() || layer == QLatin1String("0")))
        InsertLayer = layer;
    // The drawing's offset is already part of InsT and must not be subtracted from the block's
    // points again. Zero is also the base point when the block names none.
    P.OffsetX = 0;
    P.OffsetY = 0;
    bool ok = true;
    // NextPairOfEntity has already read the start of the entity behind the insert. Code, Value and
    // AlreadyRead are therefore saved along with the position; without them that entity would be
    // lost.
    const qsizetype pos = Pos;
    const int64_t line = Line;
    const int32_t code = Code;
    const QByteArray value = Value;
    const bool already = AlreadyRead;
    Pos = block->first;
    Line = block->second;
    AlreadyRead = false;
    // The block's base point, up to its first entity.
    bool started = false;
    while (ReadGroup()) {
        double v = 0;
        if (Code == 0) {
            started = true;
            break;
        }
        if (Code == 10 && ReadReal(v))
            P.OffsetX = v;
        else if (Code == 20 && ReadReal(v))
            P.OffsetY = v;
    }
    if (started) {
        // The 0 group of the block's first entity has been read by the loop above and is handed
        // on. For an empty block it is ENDBLK, at which ImportEntities stops at once.
        AlreadyRead = true;
        Inserting.insert(name);
        ok = ImportEntities(depth + 1);
        Inserting.remove(name);
    }
    // Runs after a failure inside the block as well, so the reader's state is whole in both cases.
    Pos = pos;
    Line = line;
    Code = code;
    Value = value;
    AlreadyRead = already;
    P.OffsetX = ofsX;
    P.OffsetY = ofsY;
    P.Angle = angle;
    std::copy(savedA, savedA + 4, InsA);
    InsT[0] = savedT[0];
    InsT[1] = savedT[1];
    InsIdentity = savedIdentity;
    InsertLayer = savedLayer;
    return ok;
}

// The polyline's own groups come first and its points follow as separate VERTEX entities up to
// SEQEND. A polyface mesh gives several line objects, which are stored along the way; any other
// polyline gives one, stored at the end.
bool TDxfReader::ReadPolyline() {
    NewObject(otLine, 0);
    int32_t flags = 0;
    while (NextPairOfEntity()) {
        if (Code == 8)
            SetLayerAndSymbol();
        else if (Code == 70)
            DxfInt(Value, flags);
    }
    // The bits of DXF code 70: 1 is closed, 4 is a curve with spline-fit vertices, 64 is a
    // polyface mesh.
    const bool closed = flags & 1, splineFit = flags & 4, polyface = flags & 64;
    // Taken after the layer group has been read, because each face begins with NewObject, which
    // resets the symbol, the type and the drop mark.
    const int32_t sym = O.Sym;
    const uint8_t otp = O.Otp;
    // The mesh's vertices in file order. One that cannot be placed stays as an empty entry, since
    // the faces refer to vertices by number and a gap would shift all later ones.
    std::vector<std::optional<TPoint>> mesh;
    double prevBulge = 0;
    bool ok = true;
    // Stores the points gathered so far if they make a line, then starts the next object on the
    // same layer, with the same symbol and drop mark.
    auto storeFace = [&] {
        if (O.nItem > 1 && ok)
            ok = FinishAndStore();
        const bool drop = Drop;
        NewObject(otp, 0);
        O.Sym = sym;
        Drop = drop;
    };
    while (ok && (AlreadyRead || ReadGroup())) {
        AlreadyRead = false;
        if (Code != 0)
            continue;
        if (Is("SEQEND")) {
            // Uses up the groups of SEQEND itself and leaves the entity behind it ready for
            // ImportEntities.
            while (NextPairOfEntity()) {
            }
            break;
        }
        if (!Is("VERTEX")) {
            // A polyline without SEQEND ends at the first other entity, which is handed back
            // unread.
            AlreadyRead = true;
            break;
        }
        double x = 0, y = 0, bulge = 0;
        bool hasX = false, hasY = false, numbersOk = true;
        int32_t vflags = 0;
        int32_t face[4] = {0, 0, 0, 0};
        while (NextPairOfEntity()) {
            double v = 0;
            int32_t n = 0;
            switch (Code) {
            case 10:
            case 20: {
                bool& has = Code == 10 ? hasX : hasY;
                // The numbers are kept as they are for now, because the vertex flags that decide
                // their use may come later in the same entity.
                has = ReadReal(Code == 10 ? x : y);
                if (!has)
                    NoteNotANumber();
                numbersOk &= has;
                break;
            }
            case 42:
                if (ReadReal(v))
                    bulge = v;
                break;
            case 70: DxfInt(Value, vflags); break;
            case 71: case 72: case 73: case 74:
                if (DxfInt(Value, n))
                    face[Code - 71] = n;
                break;
            default: break;
            }
        }
        if (polyface) {
            // Bit 64 marks a position of the mesh; a vertex without it is a face that names
            // positions in its codes 71 to 74.
            if (vflags & 64) {
                int32_t px = 0, py = 0;
                // PlaceX and PlaceY clear Valid for a position outside. It is put back here, and
                // add clears it again for a face that really uses that position.
                const bool saved = Valid;
                const bool placed = numbersOk && PlaceX(x, px) && PlaceY(y, py);
                Valid = saved;
                mesh.push_back(placed ? std::optional<TPoint>(TPoint{px, py}) : std::nullopt);
                continue;
            }
            auto add = [&](int32_t number) {
                // Vertex numbers start at 1, and a negative one marks the edge that begins there
                // as invisible. The number is widened before its sign is changed, since the
                // smallest int32_t has no positive counterpart.
                const int64_t a = number < 0 ? -int64_t(number) : number;
                if (a < 1 || a > int64_t(mesh.size()))
                    return;
                if (!mesh[size_t(a - 1)]) {
                    Valid = false;
                    return;
                }
                Slot(O.nItem);
                O.Poly[O.nItem] = *mesh[size_t(a - 1)];
                Count();
            };
            // Cuts a face into its visible edges. For 1, 2, -3, 4 the corners 1, 2 and 3 are
            // gathered and stored at the negative number; corner 4 then starts a new line, which
            // is closed to corner 1 and stored. The edge from 3 to 4 is not drawn.
            for (int k = 0; k < 4 && ok; ++k) {
                if (O.nItem == 0 && face[k] <= 0)
                    continue;
                if (face[k] != 0)
                    add(face[k]);
                if (k == 3 && face[3] > 0)
                    add(face[0]);
                if (k == 3 || face[k] < 1)
                    storeFace();
            }
            continue;
        }
        // Vertices with bit 8 were made by spline fitting. Of a fitted curve only the control
        // points, bit 16, are kept, because the curve is built from them below.
        if ((vflags & 8) || (splineFit && !(vflags & 16)))
            continue;
        if (!numbersOk || !hasX || !hasY) {
            // The loop goes on so that the remaining vertices are still consumed; the object
            // itself is rejected by FinishObject.
            Valid = false;
            continue;
        }
        int32_t px = 0, py = 0;
        if (!PlaceX(x, px) || !PlaceY(y, py))
            continue;
        Slot(O.nItem);
        O.Poly[O.nItem] = TPoint{px, py};
        Count();
        // A bulge belongs to the segment from its own vertex to the next, so it waits in prevBulge
        // until that next point has been added.
        if (O.nItem > 1 && prevBulge != 0)
            AddBulgeArc(O, prevBulge);
        prevBulge = bulge;
    }
    if (!ok || polyface || O.nItem < 2)
        return ok;
    // A closed line repeats its first point unless the drawing did so already. The copy is taken
    // without flags, which belong to the first point alone, and the last vertex's bulge then bends
    // this closing segment.
    if (closed && !DxfSame(O.Poly[0], O.Poly[O.nItem - 1])) {
        O.Poly[O.nItem] = TPoint{O.Poly[0].x & CoordinateMask, O.Poly[0].y & CoordinateMask};
        Count();
        if (prevBulge != 0)
            AddBulgeArc(O, prevBulge);
    }
    if (splineFit) {
        if (closed)
            ClosedBSplineToBezier(O);
        else
            SetOpenSplineFlags(O, TKnotTable{});
    }
    return FinishAndStore();
}

bool TDxfReader::ReadLwPolyline() {
    NewObject(otLine, 0);
    int32_t flags = 0;
    // The vertices in the entity's own plane; its extrusion follows them.
    struct TVertex { double x = 0, y = 0, bulge = 0; bool hasY = false; };
    // The vertices are gathered before any is placed, because the extrusion that decides about
    // mirroring comes as groups of its own, possibly behind them.
    std::vector<TVertex> vertices;
    double nx = 0, ny = 0, nz = 1;
    while (NextPairOfEntity()) {
        double v = 0;
        switch (Code) {
        case 8: SetLayerAndSymbol(); break;
        case 70: DxfInt(Value, flags); break;
        case 38:
            if (ReadReal(v))
                O.SetHeightMeter(v);
            break;
        case 10:
            if (!ReadReal(v))
                NotANumber();
            vertices.push_back({v, 0, 0, false});
            break;
        case 20:
            if (!ReadReal(v))
                NotANumber();
            // A y belongs to the last x and is taken once; a vertex that never gets its y is left
            // out below.
            if (!vertices.empty() && !vertices.back().hasY) {
                vertices.back().y = v;
                vertices.back().hasY = true;
            }
            break;
        case 42:
            if (ReadReal(v) && !vertices.empty())
                vertices.back().bulge = v;
            break;
        case 210:
        case 220:
        case 230:
            if (ReadReal(v))
                (Code == 210 ? nx : Code == 220 ? ny : nz) = v;
            break;
        default: break;
        }
    }
    // Seen from below (extrusion 0,0,-1, the arbitrary-axis rule) the plane's
    // x runs the other way: the vertices lie mirrored, their arcs turn the other way.
    const bool fromBelow = std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64 && nz < 0;
    double bulge = 0;
    for (const TVertex& vertex : vertices) {
        if (!vertex.hasY || !Valid)
            continue;
        int32_t x = 0, y = 0;
        if (!PlaceX(fromBelow ? -vertex.x : vertex.x, x) || !PlaceY(vertex.y, y))
            break;
        Slot(O.nItem);
        O.Poly[O.nItem] = TPoint{x, y};
        Count();
        if (O.nItem > 1 && bulge != 0)
            AddBulgeArc(O, bulge);
        bulge = fromBelow ? -vertex.bulge : vertex.bulge;
    }
    // Comes before the test for two points: a polyline that fails at its first vertex has fewer
    // than two, but must still be counted among those left out.
    if (!Valid)
        return FinishAndStore();
    if (O.nItem < 2)
        return true;
    if ((flags & 1) && !DxfSame(O.Poly[0], O.Poly[O.nItem - 1])) {
        O.Poly[O.nItem] = TPoint{O.Poly[0].x & CoordinateMask, O.Poly[0].y & CoordinateMask};
        Count();
        if (bulge != 0)
            AddBulgeArc(O, bulge);
    }
    return FinishAndStore();
}

bool TDxfReader::ReadHatch(bool mpolygon) {
    NewObject(otArea, 0);
    // Up to the number of boundary paths only the layer counts.
    bool inPaths = false, done = false, curved = false, closed = false, ring = false;
    TKnotTable knots;
    // Closes off a point whose two coordinates are written. The first point of each ring after the
    // first gets HoleFlag. This has to happen after ReadX and ReadY, which overwrite the flags,
    // and before Count, which moves on to the next slot.
    auto counted = [&] {
        if (ring && O.nItem > 0)
            O.Poly[O.nItem].y |= HoleFlag;
        ring = false;
        Count();
    };
    while (NextPairOfEntity()) {
        if (Code == 8) {
            SetLayerAndSymbol();
            continue;
        }
        if (!inPaths) {
            // Code 91 is the number of boundary paths. The 10 and 20 before it give the hatch's
            // elevation point and not a corner.
            inPaths = Code == 91;
            continue;
        }
        if (done)
            continue;
        double v = 0;
        int32_t n = 0;
        switch (Code) {
        // Code 98 starts the seed points, which use 10 and 20 again and must not become corners.
        case 98: done = true; break;
        case 10: ReadX(O.nItem); break;
        case 20: ReadY(O.nItem); counted(); break;
        // In a HATCH, 11 and 21 are the end of a straight edge and make a point of their own. In
        // an MPOLYGON they are not corners and are passed over.
        case 11:
            if (!mpolygon)
                ReadX(O.nItem);
            break;
        case 21:
            if (!mpolygon) {
                ReadY(O.nItem);
                counted();
            }
            break;
        // Code 93 gives the number of edges or vertices of a path, so the next complete point
        // begins a new ring.
        case 93: ring = true; break;
        case 40:
            if (ReadReal(v))
                CountKnot(knots, v);
            curved = true;
            break;
        case 70:
            if (DxfInt(Value, n) && (n & 1))
                closed = true;
            break;
        default: break;
        }
    }
    if (O.nItem < 2)
        return true;
    if (curved) {
        if (closed && !DxfSame(O.Poly[0], O.Poly[O.nItem - 1])) {
            O.Poly[O.nItem] = TPoint{O.Poly[0].x & CoordinateMask, O.Poly[0].y & CoordinateMask};
            Count();
        }
        SetBezierChainFlags(O);
    }
    return FinishAndStore();
}

// Gathers the spline twice: in spline with unrounded coordinates for BuildSpline, and in O as
// rounded control points. The second form is the fallback when BuildSpline cannot make the curve.
bool TDxfReader::ReadSpline() {
    NewObject(otLine, 0);
    int32_t flags = 0;
    TKnotTable knots;
    TDxfSpline spline;
    double x = 0;
    bool hasX = false;
    // The same placing as in PlaceX and PlaceY, but without rounding, and with no second try for a
    // far negative x.
    auto exact = [&](double v, double offset, double& out) {
        out = (v - offset) * P.Factor * 256;
        return out > -DxfBound && out < DxfBound;
    };
    // Takes one coordinate of a pair. Codes below 20 are an x, which is kept until its y completes
    // the point; a y without an x is ignored.
    auto take = [&](std::vector<TDxfXY>* list, TDxfXY* one, bool* has) {
        double v = 0;
        if (!ReadReal(v)) {
            NotANumber();
            return;
        }
        if (Code < 20) {
            x = v;
            hasX = true;
            return;
        }
        if (!hasX)
            return;
        hasX = false;
        // Tangents are directions, so they are kept as written, without offset and scale.
        if (one) {
            *one = {x, v};
            *has = true;
            return;
        }
        TDxfXY p;
        if (exact(x, P.OffsetX, p.x) && exact(v, P.OffsetY, p.y))
            list->push_back(p);
        else
            Valid = false;
    };
    while (NextPairOfEntity()) {
        double v = 0;
        switch (Code) {
        case 8: SetLayerAndSymbol(); break;
        case 70: DxfInt(Value, flags); break;
        case 71: DxfInt(Value, spline.Degree); break;
        case 10: ReadX(O.nItem); take(&spline.Control, nullptr, nullptr); break;
        case 20: ReadY(O.nItem); Count(); take(&spline.Control, nullptr, nullptr); break;
        case 11: case 21: take(&spline.Fit, nullptr, nullptr); break;
        case 12: case 22: take(nullptr, &spline.StartTangent, &spline.HasStartTangent); break;
        case 13: case 23: take(nullptr, &spline.EndTangent, &spline.HasEndTangent); break;
        case 40:
            if (ReadReal(v)) {
                CountKnot(knots, v);
                spline.Knots.push_back(v);
            }
            break;
        case 41:
            if (ReadReal(v))
                spline.Weights.push_back(v);
            break;
        default: break;
        }
    }
    const bool closed = flags & 1;
    spline.Closed = closed;
    // The curve itself, within 0.01 mm on paper.
    if (Valid && BuildSpline(O, spline, 256))
        return FinishAndStore();
    // From here on the curve could not be built, or a coordinate was bad. In the second case
    // FinishAndStore rejects the object and counts it.
    if (O.nItem < 2)
        return true;
    if (closed && !DxfSame(O.Poly[0], O.Poly[O.nItem - 1])) {
        O.Poly[O.nItem] = TPoint{O.Poly[0].x & CoordinateMask, O.Poly[0].y & CoordinateMask};
        Count();
    }
    if (closed)
        ClosedBSplineToBezier(O);
    else
        SetOpenSplineFlags(O, knots);
    return FinishAndStore();
}

bool TDxfReader::ReadArc(bool circle) {
    NewObject(otLine, 0);
    // PlaceX sets this mark but does not clear it, so a mirrored coordinate read earlier would
    // turn this arc over.
    Mirror = false;
    double cx = 0, cy = 0, radius = 0, start = 0, end = 0, x = 0, y = 0, nx = 0, ny = 0, nz = 1;
    bool hasX = false, hasY = false;
    while (NextPairOfEntity()) {
        switch (Code) {
        case 8: SetLayerAndSymbol(); break;
        case 10:
            if (!ReadReal(x))
                NotANumber();
            hasX = true;
            break;
        case 20:
            if (!ReadReal(y))
                NotANumber();
            hasY = true;
            break;
        case 210:
        case 220:
        case 230: {
            double v = 0;
            if (ReadReal(v))
                (Code == 210 ? nx : Code == 220 ? ny : nz) = v;
            break;
        }
        case 40:
            if (!ReadReal(radius))
                NotANumber();
            break;
        case 50:
            if (!ReadReal(start))
                NotANumber();
            break;
        case 51:
            if (!ReadReal(end))
                NotANumber();
            break;
        default: break;
        }
    }
    // An arc drawn looking from below (extrusion 0,0,-1, the arbitrary-axis
    // rule) lies mirrored in x: its centre's x and its angles turn over.
    const bool fromBelow = std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64 && nz < 0;
    if (fromBelow) {
        x = -x;
        if (!circle) {
            const double s = start;
            // Mirroring in x takes an angle w to 180 - w and reverses the direction, so start and
            // end change places: an arc from 0 to 90 becomes one from 90 to 180.
            start = 180 - end;
            end = 180 - s;
        }
    }
    int32_t c = 0;
    if (hasX && Valid && PlaceX(x, c))
        cx = c;
    if (hasY && Valid && PlaceY(y, c))
        cy = c;
    if (!Valid)
        return FinishAndStore();
    // PlaceX took the centre by its absolute value, so the arc is turned over here too. If it was
    // also seen from below, the two turns cancel each other.
    if (Mirror && !circle) {
        const double s = start;
        start = 180 - end;
        end = 180 - s;
    }
    // The radius needs the same scale as the centre, including the shift by 256. An arc that gives
    // no line is passed over without being counted.
    if (!BuildArc(O, cx, cy, radius * P.Factor * 256, start, end, circle) || O.nItem < 2)
        return true;
    return FinishAndStore();
}

// ---- the command ---------------------------------------------------------

bool CheckDxf(const QString& fileName) {
    try {
        if (!fileName.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive))
            return false;
        TTextFileReader reader(fileName, 1048576);
        QStringList lines;
        if (!reader.GetNextBlock(lines) || lines.size() <= 10)
            return false;
        // In a DXF file every other line is a group code, so the first, third and fifth line must
        // be whole numbers. Their values are not compared with anything.
        for (int i : {0, 2, 4}) {
            bool ok = false;
            lines[i].trimmed().toInt(&ok);
            if (!ok)
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImpDxf.CheckDxf: ") + ExceptionText(e));
        return false;
    }
}

bool GetDxfExtent(const QString& fileName, TPrepared& p) {
    p = TPrepared{};
    p.FirstFile = fileName;
    QByteArray bytes;
    // True in spite of the failure: p then holds just the file's name, and ImportDxfFile reports
    // the file when it cannot open it either. False is kept for a file that ends before its
    // ENTITIES section and its end mark.
    if (!DxfReadFile(fileName, bytes)) {
        SilentErrorLog(QStringLiteral("ImpDxf.GetDxfExtent.ReadingMapExtentFailed !"));
        return true;
    }
    TZelkObject scratch{TZelkObject::TGrowOnDemand{16}};
    TDxfReader r(bytes, scratch, TPlacement{}, TTextOptions{});
    std::optional<double> minX, minY, maxX, maxY;
    // Sets x and y together or leaves both as they were, so testing the x alone is enough further
    // down.
    auto readXY = [&](std::optional<double>& x, std::optional<double>& y) {
        double v = 0;
        if (!r.ReadGroup() || r.Code != 10)
            return;
        // An unset extent is written as plus or minus 1e20.
        if (!DxfReal(r.Value, v) || !(std::fabs(v) < 1e19))
            return;
        double w = 0;
        if (!r.ReadGroup() || r.Code != 20 || !DxfReal(r.Value, w) || !(std::fabs(w) < 1e19))
            return;
        x = v;
        y = w;
    };
    bool entities = false;
    for (;;) {
        if (!r.ReadGroup())
            return false;
        if (r.Is("EOF") || (r.Code == 2 && r.Is("ENTITIES"))) {
            entities = r.Code == 2;
            break;
        }
        if (r.Code != 9)
            continue;
        if (r.Is("$DWGCODEPAGE")) {
            if (r.ReadGroup() && r.Code == 3)
                p.CodePage = QString::fromLatin1(DxfTrim(r.Value));
        } else if (r.Is("$EXTMIN")) {
            readXY(minX, minY);
        } else if (r.Is("$EXTMAX")) {
            readXY(maxX, maxY);
        }
        if (minX && maxX)
            break;
    }
    // A header whose minimum lies above its maximum counts as having no extent.
    p.ExtentKnown = minX && maxX && *minX <= *maxX && *minY <= *maxY;
    const bool headerKnown = p.ExtentKnown;
    const double hMinX = minX.value_or(0), hMaxX = maxX.value_or(0), hMinY = minY.value_or(0), hMaxY = maxY.value_or(0);
    // The offset proposal reads the header alone.
    double ofsX = std::nearbyint((minX.value_or(0) + maxX.value_or(0)) / 2);
    // The middle of the header's extent, in whole units: 1000 and 3000 propose 2000. A header
    // without an extent proposes 0.
    double ofsY = std::nearbyint((minY.value_or(0) + maxY.value_or(0)) / 2);
    if (!p.ExtentKnown) {
        // No extent in the header: that of the entities' coordinates.
        minX = minY = maxX = maxY = std::nullopt;
        // A second pass over the same bytes with a reader of its own, so r keeps its place for the
        // search below.
        DxfEntitiesExtent(bytes, minX, minY, maxX, maxY);
        p.ExtentKnown = minX && maxX;
    }
    if (p.ExtentKnown) {
        p.MinX = *minX;
        p.MinY = *minY;
        p.MaxX = *maxX;
        p.MaxY = *maxY;
    }
    // On to the first entity of the kinds that carry coordinates.
    while (!entities && r.ReadGroup() && !r.Is("EOF"))
        entities = r.Code == 2 && r.Is("ENTITIES");
    bool found = false;
    while (entities && r.ReadGroup() && !r.Is("EOF")) {
        if (r.Code == 0
            && (r.Is("INSERT") || r.Is("POINT") || r.Is("LINE") || r.Is("TRACE") || r.Is("VERTEX")
                || r.Is("LWPOLYLINE") || r.Is("TEXT") || r.Is("MTEXT"))) {
            found = true;
            break;
        }
    }
    // A vote on whether the proposed offset suits the drawing. Coordinates that agree with the
    // header count as in, those beyond 1000 that do not count as out, and the last of these is
    // remembered for each axis.
    int64_t inX = 0, inY = 0, outX = 0, outY = 0;
    double lastX = 0, lastY = 0;
    while (found && r.ReadGroup() && !r.Is("EOF")) {
        double v = 0;
        if (r.Code == 10 && DxfReal(r.Value, v)) {
            if (ofsX != 0 && (!headerKnown || (hMinX <= v && v <= hMaxX)))
                ++inX;
            else if (v > 1000)
                ++outX, lastX = v;
        } else if (r.Code == 20 && DxfReal(r.Value, v)) {
            if (ofsY != 0 && (!headerKnown || (hMinY <= v && v <= hMaxY)))
                ++inY;
            else if (std::fabs(v) > 1000)
                ++outY, lastY = v;
        }
        // A thousand agreeing coordinates on both axes settle the question without reading a large
        // file to its end.
        if (inX > 1000 && inY > 1000)
            break;
    }
    // When most coordinates disagree on both axes, the header is not trusted. For a header from 0
    // to 100 and points near 4500000, the offset moves to the last such point.
    if (outX > inX && outY > inY) {
        ofsX = std::nearbyint(lastX);
        ofsY = std::nearbyint(lastY);
    }
    p.OffsetX = ofsX;
    p.OffsetY = ofsY;
    return true;
}

double Factor(const TSettings& s) {
    switch (s.Units) {
    case TUnits::GisM: return s.MapScale > 0 ? 100000 / s.MapScale : 0;
    case TUnits::GisMm: return s.MapScale > 0 ? 100 / s.MapScale : 0;
    case TUnits::Other: return s.MmPerUnit * 100;
    }
    return 0;
}

// False tells Command to stop with the remaining files: the file could not be opened or the user
// broke off. A damaged file is reported but returns true, because the objects read before the
// damage stay and the next file can still be imported.
bool ImportDxfFile(const QString& file, TKmd& kmd, const TPlacement& placement, const TTextOptions& options) {
    QByteArray bytes;
    if (!DxfReadFile(file, bytes)) {
        ErrorMessage(s_CannotOpen, file, 0);
        return false;
    }
    const int total = int(std::min<qsizetype>(bytes.size(), INT32_MAX));
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, total, 1000, true);
    // Clears an abort left from earlier work, which would otherwise end this import at its first
    // test.
    LongWork::ForgetAbort();
    UserAbort = false;
    TDxfReader r(std::move(bytes), LMain, placement, options);
    QHash<QString, int16_t> layers;
    // The reader builds each object in LMain, so Store passes on just the layer's number. The
    // numbers are kept by name, so GetImpLayerNumber is asked once for each layer and not for each
    // object.
    r.Store = [&](TZelkObject&, const QString& layer) {
        auto it = layers.constFind(layer);
        if (it == layers.cend())
            it = layers.insert(layer, int16_t(GetImpLayerNumber(layer, true)));
        return kmd.AppendObject(0, *it, isNormal, true, true);
    };
    r.Progress = [](int64_t objects, qsizetype position) {
        LongWork::Progress(int(std::min<int64_t>(objects, INT32_MAX)), int(std::min<qsizetype>(position, INT32_MAX)));
    };
    r.Aborted = [] {
        LongWork::TestAbort();
        return bool(UserAbort);
    };
    bool ok = true;
    try {
        // The batch lives exactly as long as the reading. It ends before FlushWork below, also
        // when an exception leaves the block.
        TKmd::TObjectBatch batch(kmd);
        ok = r.ReadFile();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImpDxf.ImportDxfFile: ") + ExceptionText(e));
        r.Report = QStringLiteral("it could not be read to its end");
        ok = false;
    }
    kmd.FlushWork();
    LongWork::CloseProgress();
    if (r.WasAborted) {
        ErrorMessage(s_ImportAborted, QString(), 0);
        return false;
    }
    // Which file, what is wrong with it, and what was kept: once.
    const QString name = QDir::toNativeSeparators(file);
    const QString kept = r.ObjectCount > 1    ? QStringLiteral("the %1 objects read before it were kept.").arg(r.ObjectCount)
                         : r.ObjectCount == 1 ? QStringLiteral("the one object read before it was kept.")
                                              : QStringLiteral("no object could be read.");
    const QString leftOut = r.LeftOutText();
    const char* verb = r.LeftOut.size() == 1 && r.LeftOut.first() == 1 ? "was" : "were";
    // At most one of these errors appears: damage first, then a drawing with unsupported entities
    // alone, then one with nothing to import. The last two are kept back when objects were left
    // out by the layer table, since that was asked for.
    if (!ok)
        ErrorMessage(QStringLiteral("The DXF file \"%1\" is damaged: %2; %3").arg(name, r.Report, kept), QString(), 0,
                     false);
    else if (r.ObjectCount == 0 && !r.DroppedByLayer && !leftOut.isEmpty())
        ErrorMessage(QStringLiteral("The DXF file \"%1\" holds only entities the import does not bring in: %2 %3 "
                                    "not imported.")
                         .arg(name, leftOut, QLatin1String(verb)),
                     QString(), 0, false);
    else if (r.ObjectCount == 0 && !r.DroppedByLayer)
        ErrorMessage(QStringLiteral("The DXF file \"%1\" holds no entity that could be imported: it is empty, cut short "
                                    "or not a drawing.")
                         .arg(name),
                     QString(), 0, false);
    // What the import does not bring in is named once, by kind.
    if (!leftOut.isEmpty() && (r.ObjectCount > 0 || r.DroppedByLayer || !ok))
        WarningMessage(QStringLiteral("In the DXF file \"%1\", %2 %3 not imported.")
                           .arg(name, leftOut, QLatin1String(verb)),
                       QString(), 0);
    if (r.OutsideCount > 0)
        WarningMessage(QStringLiteral("In the DXF file \"%1\", %2 beyond the map's drawing area and %3 not imported.")
                           .arg(name,
                                r.OutsideCount == 1 ? QStringLiteral("one entity lies")
                                                    : QStringLiteral("%1 entities lie").arg(r.OutsideCount),
                                r.OutsideCount == 1 ? QStringLiteral("was") : QStringLiteral("were")),
                       QString(), 0);
    // One report for every value that is no number: its entity was left out.
    if (r.NotANumberCount > 0)
        ErrorMessage(QStringLiteral("In the DXF file \"%1\", %2 values are no numbers; their entities were left out "
                                    "(the first at line %3).")
                         .arg(name)
                         .arg(r.NotANumberCount)
                         .arg(r.FirstNotANumberLine),
                     QString(), 0, false);
    return true;
}

// Examines the first file, lets the dialog choose the settings and imports all files with the same
// placement. True means that the import was run, not that every file was complete. The layer table
// is emptied at the start and at the end, so one import's mapping does not reach the next.
bool Command(const QStringList& files) {
    CrtFile::ClearCrtArray();
    if (files.isEmpty()) {
        if (XmlScriptRunning)
            XmlScriptLog::WriteLogFileError(QStringLiteral("TImpDxfDlg.Command: File list is empty!"));
        else {
            SilentErrorLog(QStringLiteral("TImpDxfDlg.Command: File list is empty!"));
            ErrorMessage(QStringLiteral("File list is empty! No DXF file was given, so nothing was imported."), QString(),
                         0, false);
        }
        return false;
    }
    if (!CurrentKmd)
        return false;
    TKmd& kmd = *CurrentKmd;
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // Has to be asked before the import adds objects; it decides at the end whether the whole map
    // is shown.
    const bool wasEmpty = !kmd.HasMapObjects();
    bool imported = false;
    try {
        TPrepared prepared;
        if (GetDxfExtent(files.first(), prepared)) {
            TSettings s;
            // Without a dialog hook, or when the dialog is cancelled, the map stays as it is.
            if (!DialogHook || !DialogHook(prepared, s)) {
                CrtFile::ClearCrtArray();
                RedrawScreen();
                return false;
            }
            TPlacement placement;
            if (s.NewOffset) {
                placement.OffsetX = s.OffsetX.trimmed().toDouble();
                placement.OffsetY = s.OffsetY.trimmed().toDouble();
                // For drawings in millimetres the offset is rounded to whole metres, as the map
                // stores it in metres: 4500400 becomes 4500000. Otherwise the objects would lie
                // beside the stored offset by the lost part.
                if (s.Units == TUnits::GisMm) {
                    placement.OffsetX = std::nearbyint(placement.OffsetX / 1000) * 1000;
                    placement.OffsetY = std::nearbyint(placement.OffsetY / 1000) * 1000;
                }
                placement.Angle = std::fmod(s.Angle, 360.0);
            } else {
                // The map keeps its own offset, angle and scale here, so the new objects fit those
                // already in it. The offset is stored in metres and is turned into the drawing's
                // unit.
                const double k = s.Units == TUnits::GisMm ? 1000 : 1;
                placement.OffsetX = std::nearbyint(double(cs.RealWorldOfsX)) * k;
                placement.OffsetY = std::nearbyint(double(cs.RealWorldOfsY)) * k;
                placement.Angle = cs.RealWorldAngle;
                s.MapScale = cs.MapScale;
            }
            if (s.Units != TUnits::Other && s.NewOffset && s.MapScale > 0)
                cs.MapScale = s.MapScale;
            placement.Factor = Factor(s);
            TTextOptions options;
            options.CodePage = prepared.CodePage;
            options.OemToAnsi = s.OemToAnsi;
            options.InsertAsPoint = s.InsertAsPoint;
            for (const QString& f : files)
                if (!ImportDxfFile(f, kmd, placement, options))
                    break;
            imported = true;
            // Only GIS units say where the drawing lies in the world, so otherwise the map's
            // real-world settings stay untouched.
            if (s.Units != TUnits::Other) {
                double x = placement.OffsetX, y = placement.OffsetY;
                if (s.Units == TUnits::GisMm) {
                    x = std::nearbyint(x / 1000);
                    y = std::nearbyint(y / 1000);
                }
                // Limited before the conversion, since a double beyond the range of int32_t must
                // not be converted.
                cs.RealWorldOfsX = int32_t(std::clamp(std::nearbyint(x), -2e9, 2e9));
                cs.RealWorldOfsY = int32_t(std::clamp(std::nearbyint(y), -2e9, 2e9));
                // The angle lies between -360 and 360 after fmod; the map gets it without a sign,
                // so -30 is stored as 330.
                double a = placement.Angle;
                if (a < 0)
                    a += 360;
                cs.RealWorldAngle = a;
                if (cs.RealWorldGridDistance == 0)
                    cs.RealWorldGridDistance = 1000;
                cs.IsRealWorldCord = true;
            }
            cs.SaveDataInParameterStrings();
        } else {
            ErrorMessage(QStringLiteral("The DXF file \"%1\" cannot be read as a drawing: it is empty, cut short "
                                        "or not a DXF file. Nothing was imported.")
                             .arg(QDir::toNativeSeparators(files.first())),
                         QString(), 0, false);
        }
        // Objects without a symbol must show.
        if (GetIntField(kmd.DisplayPar, QLatin1Char('i'), 0) == 2) {
            SetIntField(kmd.DisplayPar, QLatin1Char('i'), 0);
            kmd.SavePStringType(kmd.DisplayPar, Convert11::DisplayRecType);
        }
        if (wasEmpty && imported && ShowEntireMapHook)
            ShowEntireMapHook();
    } catch (const std::exception& e) {
        // Objects stored before the exception remain in the map, and the table is still emptied
        // and the screen redrawn below.
        SilentErrorLog(QStringLiteral("TImpDxfDlg.Command: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The DXF import stopped: %1. The objects read before it stay.").arg(ExceptionText(e)),
                     QString(), 0, false);
    }
    CrtFile::ClearCrtArray();
    RedrawScreen();
    return imported;
}

}  // namespace ImpDxf
