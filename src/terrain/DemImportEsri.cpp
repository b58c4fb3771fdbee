/*
 * Turns an ESRI ASCII grid into a list of points in whole centimetres, one for each height that is
 * kept. CommandAnalyze collects the keyword lines in a THeader, checks them together when the
 * first line of heights appears, and from then on gives each value its position by counting alone.
 * No coordinate stands beside a height, so every value has to be counted, even one that yields no
 * point. CommandImport later places the finished list in the model. The name of the file being
 * read is held in a variable of this unit, which the header functions use for their messages.
 */
#include "terrain/DemImportEsri.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <charconv>
#include <cmath>
#include <exception>
#include <vector>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/TextFileReader.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace DemImportEsri {

namespace {

// A grid larger than this many nodes is refused before any point is kept.
constexpr uint64_t MaxEsriNodes = uint64_t(1) << 34;

// Zero counts and a zero cell size mean the key has not been seen. A corner needs HaveX and HaveY
// for that, because 0 is a valid coordinate. The two axes keep their own centre flag, as a file
// may mix xllcenter with yllcorner.
struct THeader {
    uint32_t Cols = 0, Rows = 0;
    double Xll = 0, Yll = 0, Cellsize = 0;
    bool XCentre = false, YCentre = false, HaveX = false, HaveY = false;
    int32_t Cellsize100 = 0;
    // Kept as text, since fields are compared with it before they are parsed. The default applies
    // when the header names no value.
    QByteArray NoData = "-9999";
};

// The grid being read, for the words of a fault.
QString EsriFile;

// Returns false so that a caller can write "parse || Fail(key)": the message appears only when the
// parse has failed, and the same expression ends the reading.
bool Fail(const char* what)
{
    ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze.ReadHeaderLine"), EsriFile,
                  QStringLiteral("the value of \"%1\" in its header is not a valid number").arg(QLatin1String(what)));
    return false;
}

// Takes a decimal comma or point whatever the locale: "12,5" gives 12.5. The whole field must be
// used up, so "12m" is refused, as are "1,234.5" with its two separators and the words nan and
// inf, which from_chars itself would accept.
bool ParseEsriReal(QByteArray text, double& v)
{
    text.replace(',', '.');
    const auto [p, ec] = std::from_chars(text.constData(), text.constData() + text.size(), v);
    return ec == std::errc() && p == text.constData() + text.size() && std::isfinite(v);
}

// Drops grouping marks before parsing, so 1'200 and 1,200 both give 1200. A minus sign, a number
// beyond 32 bits or a field with no digits left is refused.
bool ParseCount(QByteArray text, uint32_t& v)
{
    QByteArray digits;
    for (char c : text)
        if (c != ' ' && c != ',' && c != '.' && c != '\'')
            digits += c;
    const auto [p, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), v);
    return ec == std::errc() && p == digits.constData() + digits.size() && !digits.isEmpty();
}

// False means a known key with a bad value, already reported. Unknown keys and lone words pass as
// true, because the check before the first height finds whatever is still missing.
bool ReadHeaderLine(QByteArrayView line, THeader& h)
{
    const QList<QByteArray> f = line.toByteArray().toLower().simplified().split(' ');
    if (f.size() < 2)
        return true;
    const QByteArray& key = f[0];
    const QByteArray& value = f[1];
    if (key == "ncols")
        return ParseCount(value, h.Cols) || Fail("ncols");
    if (key == "nrows")
        return ParseCount(value, h.Rows) || Fail("nrows");
    if (key == "xllcenter" || key == "xllcorner") {
        h.XCentre = key == "xllcenter";
        h.HaveX = true;
        return ParseEsriReal(value, h.Xll) || Fail(key.constData());
    }
    if (key == "yllcenter" || key == "yllcorner") {
        h.YCentre = key == "yllcenter";
        h.HaveY = true;
        return ParseEsriReal(value, h.Yll) || Fail(key.constData());
    }
    if (key == "cellsize") {
        if (!ParseEsriReal(value, h.Cellsize) || h.Cellsize <= 0 || h.Cellsize > 650)
            return Fail("cellsize");
        // All positions are computed from this rounded value. A size such as 0.004 m rounds to 0
        // cm and is refused here, since every column would otherwise fall on the same easting.
        h.Cellsize100 = int32_t(Calc::RoundEven(100 * h.Cellsize));
        return h.Cellsize100 > 0 || Fail("cellsize");
    }
    if (key == "nodata_value") {
        if (value.isEmpty())
            return Fail("nodata_value");
        h.NoData = value;
    }
    return true;
}

}  // namespace

// Returns false for any failure and for the user's stop. cellsize100 is written only once the
// header has passed its checks, so it keeps the caller's value if reading ends before that.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100)
{
    THeader h;
    QString current;
    // Must be set before the first header line is read, because Fail takes the file name from
    // here.
    EsriFile = fileName;
    try {
        TTextFileReader reader(fileName, 32u << 20);
        reader.SetShownName(ShownInputName(fileName));
        TTextLines lines;
        bool header = true;
        int64_t x0 = 0, y0 = 0, c = 0;
        // k numbers the values across lines and blocks, so a grid row may be wrapped over several
        // lines of text.
        uint64_t k = 0, total = 0, outside = 0;
        const bool zonePrefix = DemImportAscii::HasZonePrefix(CurrentScaleCs().GridZone);
        // A long grid shows how far it is read, by its bytes, and Escape
        // stops it: looked at every 4 MB, empty lines and long rows alike.
        const int64_t fileSize = QFileInfo(fileName).size();
        LongWork::ShowProgressOnStatusBar(s_Analyze + QStringLiteral(": ") + ShownInputName(fileName), QString(), 1000, 1,
                                          true);
        // Closes the progress display on every way out below, exceptions included.
        const auto closeProgress = qScopeGuard([] { LongWork::CloseProgress(); });
        UserAbort = false;
        constexpr int64_t LookEvery = int64_t(4) << 20;
        int64_t bytesSeen = 0, nextLook = LookEvery;
        while (!reader.isEndOfFile()) {
            if (!reader.GetNextBlock(lines)) {
                // A line too long for a block has been told by the reader.
                if (!reader.LineTooLong())
                    ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze"), fileName,
                                  QStringLiteral("it could not be read to its end"));
                // A failure leaves the points added so far in the list, whereas the user's stop
                // empties it. The false result tells the caller that the list is incomplete.
                data.Trim();
                return false;
            }
            for (qsizetype i = 0; i < lines.count(); ++i) {
                QByteArrayView line = lines.bytes(i);
                bytesSeen += line.size() + 1;
                if (bytesSeen >= nextLook) {
                    nextLook = bytesSeen + LookEvery;
                    if (!LongWork::ProgressUntilEscape(bytesSeen, fileSize)) {
                        // The user's own stop: logged, no box, no points kept.
                        SilentErrorLog(QStringLiteral("DemImportEsri.CommandAnalyze: stopped by the user: ") + fileName);
                        data = TDemAsciiData();
                        return false;
                    }
                }
                line = line.trimmed();
                if (line.isEmpty())
                    continue;
                if (header) {
                    // A digit or a minus sign at the start of a line ends the header for good, so
                    // the keys may come in any order but must all stand before the heights.
                    if (line.front() != '-' && !std::isdigit(uchar(line.front()))) {
                        if (!ReadHeaderLine(line, h)) {
                            data.Trim();
                            return false;
                        }
                        continue;
                    }
                    // The header is checked whole before a point is kept.
                    if (h.Cols == 0 || h.Rows == 0 || h.Cellsize100 == 0 || !h.HaveX || !h.HaveY ||
                        uint64_t(h.Cols) * h.Rows > MaxEsriNodes) {
                        ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze"), fileName,
                                      QStringLiteral("its header lacks ncols, nrows, cellsize or the lower left "
                                                     "corner, or declares more cells than can be read"));
                        data.Trim();
                        return false;
                    }
                    // A corner that far out cannot be placed, nor turned into centimetres.
                    if (std::fabs(h.Xll) > 1e9 || std::fabs(h.Yll) > 1e9) {
                        ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze"), fileName,
                                      QStringLiteral("its lower left corner (%1, %2) lies outside the coordinates a "
                                                     "map can hold")
                                          .arg(h.Xll, 0, 'g', 10)
                                          .arg(h.Yll, 0, 'g', 10));
                        data.Trim();
                        return false;
                    }
                    // No "continue" here: the line that ended the header is also the first line of
                    // heights and goes on to the value loop.
                    header = false;
                    // Held in 64 bits so that the products of column or row and cell size below
                    // cannot overflow.
                    c = h.Cellsize100;
                    cellsize100 = h.Cellsize100;
                    const double corner = h.XCentre ? 0 : double(c / 2);
                    x0 = Calc::RoundEven(100 * h.Xll + corner);
                    // Heights start in the north while the header gives the south, so the origin
                    // moves up by Rows - 1 cells. With yllcorner 200000, cell size 25 and 3 rows:
                    // 20000000 + 1250 + 2 * 2500 = 20006250 cm, the centre of the top row.
                    y0 = Calc::RoundEven(100 * h.Yll + (h.YCentre ? 0 : double(c / 2)) + double(h.Rows - 1) * c);
                    if (zonePrefix)
                        x0 -= (x0 / 100000000) * 100000000;
                    total = uint64_t(h.Cols) * h.Rows;
                    // No more points than the grid has cells or the file has numbers.
                    data.Reserve(size_t(std::min<uint64_t>(total, uint64_t(QFileInfo(fileName).size()) / 2 + 1)));
                }
                const char* p = line.data();
                const char* end = p + line.size();
                while (p < end) {
                    // The cast keeps bytes above 127 from counting as negative and so as blanks.
                    while (p < end && uchar(*p) <= ' ')
                        ++p;
                    const char* start = p;
                    while (p < end && uchar(*p) > ' ')
                        ++p;
                    if (p == start)
                        continue;
                    QByteArrayView field(start, p - start);
                    if (k >= total)
                        break;   // values past the grid are not placed
                    // Counted before any test, so a no-data mark, an unreadable word or a point
                    // outside the extent still uses up its cell and the values after it stay in
                    // place.
                    const uint64_t index = k++;
                    if (field == QByteArrayView(h.NoData) || field == QByteArrayView("-"))
                        continue;
                    double z = 0;
                    if (!ParseEsriReal(field.toByteArray(), z))
                        continue;
                    // With 3 columns, index 4 is column 1 of row 1: one cell east and one cell
                    // south of the first centre.
                    const int64_t e = x0 + int64_t(index % h.Cols) * c;
                    const int64_t n = y0 - int64_t(index / h.Cols) * c;
                    // Divided as a real number because the extent is in whole metres: 60000050 cm
                    // is 600000.5 m and lies outside an x2 of 600000, which a whole-number
                    // division would let in. Points on the border are kept.
                    if (options.WithinExtent && (e / 100.0 < options.Extent.x1 || e / 100.0 > options.Extent.x2 ||
                                                 n / 100.0 < options.Extent.y1 || n / 100.0 > options.Extent.y2))
                        continue;
                    // Each branch ends in centimetres: 1000 feet give 30480, 1234567 mm give
                    // 123457. Feet take precedence if both options are set.
                    int64_t z100 = options.FeetToMeters ? Calc::RoundEven(z * 30.480060960121918)
                                   : options.MmToMeters ? Calc::RoundEven(z / 10)
                                                        : Calc::RoundEven(z * 100);
                    // The shift keeps a depth; only what stays below 0 is raised to 0.
                    if (options.ShiftBelowSeaLevel)
                        z100 += 100000;
                    // A height of -430 m is 57000 cm after the shift and stays; without the shift
                    // it is -43000 and becomes 0.
                    if (z100 < 0)
                        z100 = 0;
                    // A point record holds 32-bit centimetres, about 21,474 km either way. A
                    // corner at 30,000,000 m passes the header check but is caught here, and the
                    // count feeds the message at the end.
                    if (e < INT32_MIN || e > INT32_MAX || n < INT32_MIN || n > INT32_MAX || z100 > INT32_MAX) {
                        ++outside;
                        continue;
                    }
                    data.Add(TPointRecord{int32_t(e), int32_t(n), int32_t(z100)});
                    if (options.Progress && data.iImportedPoints % 1000000 == 0)
                        options.Progress(data.iImportedPoints);
                }
            }
        }
        data.Trim();
        if (header) {
            ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze"), fileName,
                          QStringLiteral("it holds no height values after its header"));
            return false;
        }
        // Heights were there, but none could be placed: say why rather than nothing.
        if (data.iImportedPoints == 0 && outside > 0) {
            ReportBadFile(QStringLiteral("DemImportEsri.CommandAnalyze"), fileName,
                          QStringLiteral("none of its %1 height values lies within the coordinates a map can hold "
                                         "(its lower left corner is %2, %3)")
                              .arg(outside)
                              .arg(h.Xll, 0, 'g', 10)
                              .arg(h.Yll, 0, 'g', 10));
            return false;
        }
        // Also reached with no point added, when all values were no-data or outside the extent,
        // and with fewer values than cells, whose remaining cells simply get no point.
        return true;
    } catch (const std::exception& e) {
        // The progress display is already closed here, as its guard ran when the exception left
        // the try block.
        data.Trim();
        InternalErrorMessage(QStringLiteral("DemImportEsri.CommandAnalyze"), ExceptionText(e));
        return false;
    }
}

// The list already holds cell centres, so the placing shared with other regular grids does all the
// work and its result is passed on.
bool CommandImport(bool isDtm, TDem& dem, const TDemAsciiData& data, const std::function<void(int32_t)>& progress)
{
    return DemImportAscii::CommandImportGrid(isDtm, dem, data, progress);
}

}  // namespace DemImportEsri
