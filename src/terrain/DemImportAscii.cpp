#include "terrain/DemImportAscii.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <cmath>
#include <exception>
#include <string>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TextFileReader.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "terrain/Dem.h"

namespace DemImportAscii {

namespace {

// Past the blanks after a field, its delimiter and the blanks after that;
// true when that delimiter ends the line, which leaves a last, empty field.
inline bool SkipPastDelimiter(const char*& p, const char* end, char delimiter)
{
    const auto blank = [](char c) { return uchar(c) <= ' '; };
    while (p < end && blank(*p))
        ++p;
    if (p == end || *p != delimiter)
        return false;
    ++p;
    while (p < end && blank(*p))
        ++p;
    return p == end;
}

// The fields of a line: the delimiter ends a field; blanks and control
// characters separate too, a run of them counting once; double quotes around
// a field are dropped.
void SplitFields(QByteArrayView line, char delimiter, std::vector<QByteArrayView>& fields)
{
    fields.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    const auto blank = [](char c) { return uchar(c) <= ' '; };
    while (p < end && blank(*p))
        ++p;
    while (p < end) {
        const char* start = p;
        while (p < end && *p != delimiter && !blank(*p))
            ++p;
        QByteArrayView field(start, p - start);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.sliced(1, field.size() - 2);
        fields.push_back(field);
        if (SkipPastDelimiter(p, end, delimiter))
            fields.push_back(QByteArrayView());
    }
}

// The powers of ten that are exact doubles.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal ("600123.00", "-3.5"), most of what a point file holds,
// without the general parser: a mantissa of at most 2^53 and at most 22
// digits after the point are both exact doubles, so one division rounds
// as correctly as from_chars does and gives the same double. False for
// anything else, which the general parser then reads.
bool ParsePlainDecimal(const char* p, const char* end, char decimal, double& value)
{
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    const auto digit = [decimal](char c) { return c >= '0' && c <= '9' && c != decimal; };
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    const char* start = p;
    for (; p < end && digit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (p == start)
        return false;
    if (p < end) {
        if (*p != decimal && *p != '.')
            return false;
        const char* point = ++p;
        for (; p < end && digit(*p); ++p, ++digits)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
        fraction = int(p - point);
        if (p != end || fraction == 0)
            return false;
    }
    if (digits > 19 || mantissa > (uint64_t(1) << 53) || fraction > 22)
        return false;
    const double v = double(mantissa) / PowersOfTen[fraction];
    value = negative ? -v : v;
    return true;
}

// The powers of ten as integers, for joining runs of digits.
constexpr uint64_t IntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The run of digits at p, up to eight and not past end, read eight bytes at
// a time: its value, and its length in n. The bytes up to limit may be read
// (they lie in the same block); past the run they do not count.
inline uint64_t DigitRun(const char* p, const char* end, const char* limit, int& n)
{
    uint64_t w = 0;
    if (limit - p >= 8)
        std::memcpy(&w, p, 8);
    else
        std::memcpy(&w, p, size_t(limit - p));
    // Bytes of digits become 0..9; the first that is none gets its top bit
    // set (carries out of it only reach bytes after it).
    const uint64_t x = w ^ 0x3030303030303030u;
    const uint64_t none = ((x + 0x7676767676767676u) | x) & 0x8080808080808080u;
    n = int(std::min<qsizetype>(none ? std::countr_zero(none) / 8 : 8, end - p));
    if (n == 0)
        return 0;
    // The digits to the top bytes, the first the most significant; then
    // pairs, fours and eights joined.
    uint64_t v = x << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
}

// The digits at p into mantissa; false when there is none.
inline bool ReadDigits(const char*& p, const char* end, const char* limit, uint64_t& mantissa, int& digits)
{
    const char* start = p;
    for (int n = 8; n == 8;) {
        const uint64_t run = DigitRun(p, end, limit, n);
        mantissa = mantissa * IntegerPowersOfTen[n] + run;
        digits += n;
        p += n;
    }
    return p != start;
}

// The x, y and z of a point line read in one pass where each is a plain
// decimal: the fields end as SplitFields ends them, and each value is the
// double ParsePlainDecimal gives. False where the line needs the general
// reading (another form of number, a quoted field, too few fields), which
// then gives the result; a line is thus read once, not split and read again.
// The line's bytes up to limit may be read. The decimal separator is no digit.
// A plain decimal as read: mantissa / 10^Fraction, with its sign.
struct TPlainDecimal {
    uint64_t Mantissa = 0;
    int Fraction = 0;
    bool Negative = false;
    // The double ParsePlainDecimal gives.
    double Value() const
    {
        const double v = double(Mantissa) / PowersOfTen[Fraction];
        return Negative ? -v : v;
    }
};

bool ParsePointFast(QByteArrayView line, const char* limit, char delimiter, char decimal, const TColumns& columns,
                    int32_t needed, TPlainDecimal& x, TPlainDecimal& y, TPlainDecimal& z)
{
    const char* p = line.data();
    const char* end = p + line.size();
    const auto blank = [](char c) { return uchar(c) <= ' '; };
    const auto fieldEnd = [&](const char* q) { return q == end || *q == delimiter || blank(*q); };
    while (p < end && blank(*p))
        ++p;
    int32_t field = 0;
    while (p < end && field < needed) {
        TPlainDecimal* value = field == columns.X ? &x : field == columns.Y ? &y : field == columns.Z ? &z : nullptr;
        if (value) {
            const bool negative = *p == '-';
            if (negative || *p == '+')
                ++p;
            uint64_t mantissa = 0;
            int digits = 0, fraction = 0;
            if (!ReadDigits(p, end, limit, mantissa, digits))
                return false;
            if (!fieldEnd(p)) {
                if (*p != decimal && *p != '.')
                    return false;
                const char* point = ++p;
                ReadDigits(p, end, limit, mantissa, digits);
                fraction = int(p - point);
                if (fraction == 0 || !fieldEnd(p))
                    return false;
            }
            if (digits > 19 || mantissa > (uint64_t(1) << 53) || fraction > 22)
                return false;
            *value = TPlainDecimal{mantissa, fraction, negative};
        } else {
            while (!fieldEnd(p))
                ++p;
        }
        ++field;
        if (SkipPastDelimiter(p, end, delimiter))
            ++field;
    }
    return field >= needed;
}

// A real in the given decimal separator; false for anything else.
bool ParseReal(QByteArrayView field, char decimal, double& value)
{
    if (field.isEmpty() || field.size() > 64)
        return false;
    if (decimal != '-' && decimal != '+' && ParsePlainDecimal(field.data(), field.data() + field.size(), decimal, value))
        return true;
    char buffer[72];
    int n = 0;
    for (char c : field)
        buffer[n++] = c == decimal ? '.' : c;
    const char* first = buffer;
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, buffer + n, value);
    return ec == std::errc() && ptr == buffer + n && std::isfinite(value);
}

struct TPointMaker {
    const TReadOptions& Options;
    TScaleAndCooSystem& Cs;
    TCooTransformation Transformation;
    bool ZonePrefix;

    // No option changes a point: centimetres follow from the digits.
    bool Plain;

    explicit TPointMaker(const TReadOptions& o)
        : Options(o), Cs(CurrentScaleCs()), ZonePrefix(HasZonePrefix(Cs.GridZone)),
          Plain(!o.Transform && !o.FeetToMeters && !o.MmToMeters && !o.ShiftBelowSeaLevel && !o.WithinExtent &&
                !ZonePrefix)
    {
    }

    // A point in plain decimals of at most two places, without options and
    // not geographic: the centimetres are the digits themselves, just as
    // rounding 100 times the double gives them (its error stays far below
    // half a centimetre in the list's range), so no division is needed.
    // Appends the point unless it is dropped; false when it needs Add.
    bool AddCentimetres(const TPlainDecimal& x, const TPlainDecimal& y, const TPlainDecimal& z, TDemAsciiData& data)
    {
        if (x.Fraction > 2 || y.Fraction > 2 || z.Fraction > 2)
            return false;
        static constexpr uint64_t Scale[] = {100, 10, 1};
        const uint64_t cx = x.Mantissa * Scale[x.Fraction], cy = y.Mantissa * Scale[y.Fraction];
        const uint64_t cz = z.Negative ? 0 : z.Mantissa * Scale[z.Fraction];   // below zero at zero
        if (cx > 2147483647u || cy > 2147483647u || cz > 2147483647u) {
            ++data.iOutOfRangePoints;   // outside what a point list holds
            return true;
        }
        data.Add(TPointRecord{x.Negative ? -int32_t(cx) : int32_t(cx), y.Negative ? -int32_t(cy) : int32_t(cy),
                              int32_t(cz)});
        return true;
    }

    // Converts and appends one point; false when it is dropped.
    bool Add(double x, double y, double z, bool geographic, TDemAsciiData& data)
    {
        if (geographic) {
            double e = 0, n = 0, h = 0;
            if (!Transformation.CalculateCoo(y, x, 0, e, n, h, Cs.GridZone, false))
                return false;
            x = e;
            y = n;
        }
        if (Options.Transform) {
            double nx = 0, ny = 0;
            if (!Transformation.CalculateGeographicTransformation(x, y, Options.FromGridZone, nx, ny, Cs.GridZone))
                return false;
            x = nx;
            y = ny;
        }
        if (Options.FeetToMeters)
            z *= 0.3048006096012192;
        else if (Options.MmToMeters)
            z /= 1000.0;
        if (Options.ShiftBelowSeaLevel)
            z += 1000.0;
        if (ZonePrefix)
            x -= double((int64_t(Calc::RoundEven(x)) / 1000000) * 1000000);
        if (z < 0)
            z = 0;
        if (Options.WithinExtent && (x < Options.Extent.x1 || x > Options.Extent.x2 || y < Options.Extent.y1 ||
                                     y > Options.Extent.y2))
            return false;
        // Rounded as doubles (halves to even): a huge value converted to an
        // integer first would be undefined.
        const double cx = std::nearbyint(100 * x), cy = std::nearbyint(100 * y), cz = std::nearbyint(100 * z);
        // Outside what a point list holds, and no number at all (NaN fails every test).
        if (!(std::fabs(cx) <= 2147483647.0) || !(std::fabs(cy) <= 2147483647.0) || !(cz <= 2147483647.0)) {
            ++data.iOutOfRangePoints;
            return false;
        }
        data.Add(TPointRecord{int32_t(cx), int32_t(cy), int32_t(cz)});
        return true;
    }
};

bool StartsLikeNumber(QByteArrayView line)
{
    return !line.isEmpty() && (std::isdigit(uchar(line.front())) || line.front() == '-');
}

QByteArrayView Trimmed(QByteArrayView v)
{
    qsizetype a = 0, b = v.size();
    while (a < b && uchar(v[a]) <= ' ')
        ++a;
    while (b > a && uchar(v[b - 1]) <= ' ')
        --b;
    return v.sliced(a, b - a);
}

}  // namespace

TReadOptions ReadOptionsOf(const TDemCreateKmdDem& builder)
{
    TReadOptions o;
    o.FeetToMeters = builder.Wizard.ConvertHeightValuesFromFeetToMeters;
    o.MmToMeters = builder.Wizard.ConvertHeightValuesFromMmToMeters;
    o.ShiftBelowSeaLevel = builder.Wizard.ShiftElevationsBelowSeaLevel;
    o.Transform = builder.Wizard.DoCooSysTransformation;
    o.FromGridZone = builder.Wizard.iDemFilesGridZone;
    o.WithinExtent = builder.ImportAllPointsWithinExtent;
    o.Extent = builder.ImportPointExtent;
    return o;
}

bool HasZonePrefix(int32_t gridZone)
{
    return (gridZone >= 6006 && gridZone <= 6018) || (gridZone >= 8009 && gridZone <= 8012);
}

QChar GetDelimiter(const QString& fileName, QChar defaultDelimiter, QString& line)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the file cannot be opened");
        // Read a block at a time: a file of millions of short or empty lines
        // is passed at the speed of its bytes.
        TCappedLines lines(file, 1 << 20);
        QByteArrayView bytes;
        QByteArray last;
        for (int i = 0; i < 50 && lines.Next(bytes); ++i)
            last = bytes.toByteArray();
        line = QString::fromUtf8(last).trimmed();
        // A line of no more than 6 bytes has no more than 6 characters: it is
        // passed without being made text, unless it stays the last one read.
        bool lastShort = false;
        for (;;) {
            if (lines.SkipEmptyLines()) {
                last.clear();
                lastShort = true;
            }
            if (!lines.Next(bytes))
                break;
            if (const QByteArrayView t = bytes.trimmed(); t.size() <= 6) {
                if (t.isEmpty()) {
                    if (!last.isEmpty())
                        last.clear();
                } else {
                    last = t.toByteArray();
                }
                lastShort = true;
                continue;
            }
            lastShort = false;
            line = QString::fromUtf8(bytes).trimmed();
            if (line.size() <= 6)
                continue;
            const QChar shown = DataLineSeparator(line);
            return shown.isNull() ? defaultDelimiter : shown;
        }
        if (lastShort)
            line = QString::fromUtf8(last).trimmed();
    } catch (const std::exception& e) {
        ReportBadFile(QStringLiteral("DemImportAscii.GetDelimiter"), fileName, ExceptionText(e));
    }
    return defaultDelimiter;
}

QChar GetDecimalSeparator(QChar localeSeparator, const QString& line)
{
    const bool point = line.contains(QLatin1Char('.')), comma = line.contains(QLatin1Char(','));
    if (localeSeparator == QLatin1Char(',') && point)
        return QLatin1Char('.');
    if (localeSeparator == QLatin1Char('.') && comma && point)
        return QLatin1Char('.');
    if (localeSeparator == QLatin1Char('.') && comma)
        return QLatin1Char(',');
    return localeSeparator;
}

bool IsAsciiGridRegular(const QString& fileName)
{
    try {
        QString sample;
        const char delimiter = GetDelimiter(fileName, QLatin1Char(' '), sample).toLatin1();
        const char decimal = GetDecimalSeparator(Platform::FormatSettings().DecimalSeparator, sample).toLatin1();
        TColumns& columns = Columns();
        TTextFileReader reader(fileName, 1u << 20);
        reader.SetShownName(ShownInputName(fileName));
        TTextLines lines;
        std::vector<QByteArrayView> fields;
        double xs[6], ys[6];
        int n = 0;
        bool reported = false;
        try {
            while (n < 6 && !reader.isEndOfFile() && reader.GetNextBlock(lines)) {
                for (qsizetype i = 0; i < lines.count() && n < 6; ++i) {
                    const QByteArrayView line = Trimmed(lines.bytes(i));
                    if (line == QByteArrayView("SCNT")) {
                        columns = TColumns{3, 4, 5, 6, true};
                        return false;
                    }
                    if (line.isEmpty())
                        continue;
                    if (line.size() <= 6 || !StartsLikeNumber(line)) {
                        // A header line at the top of a block is expected; later ones are reported once.
                        if (i != 0 && !reported) {
                            reported = true;
                            SilentErrorLog(QStringLiteral("DemImportAscii.IsAsciiGridRegular.Invalid data 1: ") + fileName);
                            WarningMessage(QStringLiteral("Line %1 of the file \"%2\" is no point: %3. It is passed over.")
                                               .arg(i + 1)
                                               .arg(QDir::toNativeSeparators(fileName), ShownLine(line)),
                                           QString(), 0);
                        }
                        continue;
                    }
                    SplitFields(line, delimiter, fields);
                    double x = 0, y = 0;
                    if (int32_t(fields.size()) < columns.MinFields || !ParseReal(fields[size_t(columns.X)], decimal, x) ||
                        !ParseReal(fields[size_t(columns.Y)], decimal, y)) {
                        ReportBadFile(QStringLiteral("DemImportAscii.IsAsciiGridRegular.Invalid data 2"), fileName,
                                      QStringLiteral("line %1 does not hold the coordinates where the columns are "
                                                     "expected: %2")
                                          .arg(i + 1)
                                          .arg(ShownLine(line)),
                                      QStringLiteral("It is read as scattered points."));
                        return false;
                    }
                    xs[n] = x;
                    ys[n] = y;
                    ++n;
                }
            }
        } catch (const std::exception&) {
            InternalErrorMessage(QStringLiteral("DemImportAscii.IsAsciiGridRegular"));
            return true;
        }
        if (n < 6)
            return false;
        for (int i = 1; i < 5; ++i)
            if (xs[i] - xs[i + 1] != xs[0] - xs[1] || ys[i] - ys[i + 1] != ys[0] - ys[1])
                return false;
        return true;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("DemImportAscii.IsAsciiGridRegular\r\n") + fileName);
        return false;
    }
}

bool CommandAnalyze(bool, const QString& fileName, TDemAsciiData& data, const TReadOptions& options)
{
    try {
        QString sample;
        const char delimiter = GetDelimiter(fileName, QLatin1Char(' '), sample).toLatin1();
        const char decimal = GetDecimalSeparator(Platform::FormatSettings().DecimalSeparator, sample).toLatin1();
        const TColumns columns = Columns();
        const int32_t needed = std::max({columns.MinFields, columns.X + 1, columns.Y + 1, columns.Z + 1});
        // A decimal separator or a delimiter that can be part of a number
        // leaves every line to the general reading.
        const auto partOfNumber = [](char c) { return c == '-' || c == '+' || (c >= '0' && c <= '9'); };
        const bool fast = !partOfNumber(decimal) && !partOfNumber(delimiter) && columns.X != columns.Y &&
                          columns.X != columns.Z && columns.Y != columns.Z;
        TPointMaker maker(options);
        const bool canBeGeographic = maker.Cs.IsRealWorldAndGridDefined();
        TTextFileReader reader(fileName, 32u << 20);
        reader.SetShownName(ShownInputName(fileName));
        std::vector<QByteArrayView> fields;
        uint32_t invalid = 0;
        QString firstInvalid;
        const qint64 fileSize = QFileInfo(fileName).size();
        // The mean length of the first lines tells about how many points the
        // file holds; a point needs a line of seven characters at least.
        constexpr qsizetype SampleLines = 4096;
        qsizetype sampled = 0;
        qint64 sampledBytes = 0;
        const auto reserve = [&] {
            const double perLine = std::max(8.0, double(sampledBytes) / double(sampled));
            data.Reserve(size_t(double(fileSize) / perLine * 1.02) + 1024);
        };
        // Whether a block's points are geographic its first line tells.
        bool geographic = false;
        // A long file shows how far it is read, by its bytes, and Escape
        // stops it: looked at every million lines, so a file of empty lines
        // that gives no point answers as well.
        const int32_t totalKb = int32_t(std::min<qint64>(fileSize / 1024 + 1, INT32_MAX));
        LongWork::ShowProgressOnStatusBar(s_Analyze + QStringLiteral(": ") + ShownInputName(fileName), QString(), totalKb,
                                          1, true);
        const auto closeProgress = qScopeGuard([] { LongWork::CloseProgress(); });
        UserAbort = false;
        bool stopped = false;
        int64_t lines = 0, bytesSeen = 0;
        const auto point = [&](QByteArrayView line, qsizetype i, const char* readable) {
            if (stopped)
                return;
            bytesSeen += line.size() + 1;
            if ((++lines & ((int64_t(1) << 20) - 1)) == 0) {
                const int32_t kb = int32_t(std::min<int64_t>(bytesSeen / 1024, totalKb));
                LongWork::Progress(kb, kb);
                LongWork::TestAbort();
                if (UserAbort) {
                    stopped = true;
                    return;
                }
            }
            if (i == 0)
                geographic = false;
            if (line.size() < 7 || (!columns.Scnt && !StartsLikeNumber(Trimmed(line))))
                return;
            // Only lines that may hold a point tell how long a point's line
            // is: empty lines would make room for points that never come.
            if (sampled < SampleLines) {
                sampledBytes += line.size() + 1;
                if (++sampled == SampleLines)
                    reserve();
            }
            double x = 0, y = 0, z = 0;
            TPlainDecimal px, py, pz;
            if (fast && ParsePointFast(line, readable, delimiter, decimal, columns, needed, px, py, pz)) {
                if (i == 0) {
                    const double gx = px.Value(), gy = py.Value();
                    geographic = canBeGeographic && gx >= -180 && gx <= 180 && gy >= -90 && gy <= 90;
                }
                if (!geographic && maker.Plain && maker.AddCentimetres(px, py, pz, data)) {
                    if (options.Progress && data.iImportedPoints % 100000 == 0)
                        options.Progress(data.iImportedPoints);
                    return;
                }
                x = px.Value();
                y = py.Value();
                z = pz.Value();
            } else {
                SplitFields(line, delimiter, fields);
                if (int32_t(fields.size()) < needed)
                    return;
                if (!ParseReal(fields[size_t(columns.X)], decimal, x) || !ParseReal(fields[size_t(columns.Y)], decimal, y) ||
                    !ParseReal(fields[size_t(columns.Z)], decimal, z)) {
                    if (invalid++ == 0)
                        firstInvalid = ShownLine(line);
                    return;
                }
                if (i == 0)
                    geographic = canBeGeographic && x >= -180 && x <= 180 && y >= -90 && y <= 90;
            }
            maker.Add(x, y, z, geographic, data);
            if (options.Progress && data.iImportedPoints % 100000 == 0)
                options.Progress(data.iImportedPoints);
        };
        // Each block is read and its lines taken in one pass, piece by piece,
        // while they are in the cache: no copy of the whole block, no list of
        // its lines.
        while (!reader.isEndOfFile()) {
            if (!reader.StreamNextBlock(point)) {
                // A block that cannot be read ends the file as a failure: the
                // list would otherwise be taken for the whole file. A line
                // too long for a block has been told by the reader.
                if (!reader.LineTooLong())
                    ReportBadFile(QStringLiteral("DemImportAscii.CommandAnalyze"), fileName,
                                  QStringLiteral("it could not be read to its end"));
                data.Trim();
                return false;
            }
            if (stopped) {
                // The user's own stop: logged, no box.
                SilentErrorLog(QStringLiteral("DemImportAscii.CommandAnalyze: stopped by the user: ") + fileName);
                data.Trim();
                return false;
            }
            if (sampled > 0 && sampled < SampleLines) {
                reserve();
                sampled = SampleLines;
            }
        }
        data.Trim();
        if (invalid > 0) {
            SilentErrorLog(QStringLiteral("DemImportAscii.CommandAnalyze.InvalidData: ") + fileName);
            ErrorMessage(QStringLiteral("%1 invalid lines in the file \"%2\": they hold no three numbers where the "
                                        "columns are expected; the first is %3. %4 points were read, the invalid "
                                        "lines were passed over.")
                             .arg(invalid)
                             .arg(QDir::toNativeSeparators(fileName), firstInvalid)
                             .arg(data.iImportedPoints),
                         QString(), 0, false);
        }
        return true;
    } catch (const std::exception& e) {
        data.Trim();
        SilentErrorLog(QStringLiteral("DemImportAscii.CommandAnalyze: ") + ExceptionText(e));
        ReportBadFile(QStringLiteral("DemImportAscii.CommandAnalyze"), fileName,
                      QStringLiteral("reading it stopped (%1)").arg(ExceptionText(e)));
        return false;
    }
}

bool CommandImportGrid(bool, TDem& dem, const TDemAsciiData& data, const std::function<void(int32_t)>& progress)
{
    try {
        const int64_t cell = dem.Header.Cellsize100;
        if (cell <= 0)
            throw std::runtime_error("no cell size");
        const uint32_t count = data.iImportedPoints;
        const uint32_t step = std::max<uint32_t>(1, count / 100);
        // A grid file's points follow each other a cell apart along a row:
        // the next column is the last one's plus one, with no division. Only
        // offsets of zero and more are stepped, where division rounds down.
        const auto cellOf = [cell](int64_t offset, int64_t& lastOffset, int64_t& last) {
            if (offset != lastOffset) {
                last = lastOffset >= 0 && offset - cell == lastOffset ? last + 1 : offset / cell;
                lastOffset = offset;
            }
            return last;
        };
        uint32_t nextTell = 0;
        int64_t lastX = -1, lastCol = 0, lastY = -1, lastRow = 0;
        if (count > 0) {
            lastX = int64_t(data.PointRecord[0].x) - dem.Header.EastingMin100;
            lastCol = lastX / cell;
            lastY = int64_t(dem.Header.NorthingMax100) - data.PointRecord[0].y;
            lastRow = lastY / cell;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const TPointRecord& p = data.PointRecord[i];
            const int64_t col = cellOf(int64_t(p.x) - dem.Header.EastingMin100, lastX, lastCol);
            const int64_t row = cellOf(int64_t(dem.Header.NorthingMax100) - p.y, lastY, lastRow);
            if (row >= 0 && col >= 0 && row < dem.Rows() && col < dem.Columns())
                dem.At(int32_t(row), int32_t(col)) = uint32_t(std::max(p.z, 0));
            if (progress && i == nextTell) {   // every step-th point
                progress(int32_t(Calc::RoundEven(100.0 * i / count)));
                nextTell += step;
            }
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemImportAscii.CommandImportGrid"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemImportAscii
