/*
 * Reads the chosen elevation files into the import stores and derives the terrain model's frame
 * and cell size, plus the wizard's summary, from what they hold. AnalyzeDemFiles drives
 * everything: it empties the stores, sends each file to a reader picked by extension and, for text
 * kinds, by content, then cleans, measures and rounds the result before it fills the header. Point
 * lists pass through LeaveOutFarPoints before their extent is taken, because a stray point still
 * in the list would stretch the frame. Coordinates and heights are integers in hundredths of a
 * metre, while spacings are mostly in metres. Surface model files come last and take the frame
 * already found for the terrain.
 */
#include "terrain/DemAnalyzeFiles.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "terrain/Dem.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportEsri.h"
#include "terrain/DemImportGml.h"
#include "terrain/DemImportHgt.h"
#include "terrain/DemImportLas.h"
#include "terrain/DemImportTiff.h"
#include "terrain/DemLasSys.h"

namespace DemAnalyzeFiles {

namespace {

// What the checks below left out of a point list, for the warnings.
struct TLeftOut {
    // Raised by KeepPoints for each point it drops; First is meaningful when this is above 0.
    uint32_t Count = 0;
    TPointRecord First;
    // Two groups of points: the distance between them in metres and the
    // points of the group kept; 0 when the far points are scattered.
    double GroupGap = 0;
    // Set together with GroupGap even when both groups stay. Count is then still 0, and that is
    // how the caller chooses between its two warnings.
    uint32_t GroupKept = 0;
};

// The 1st and 99th percentile of one coordinate of the points; of every
// stride-th point only when stride > 1 (v then holds that sample).
template <class Coordinate>
void Percentiles(const TDemAsciiData& data, Coordinate coordinate, std::vector<int32_t>& v, double& lo, double& hi,
                 uint32_t stride = 1)
{
    // Rounded up, so the last sampled index stays inside the list: 10 points with a stride of 3
    // give 4 samples, at 0, 3, 6 and 9. The list must hold at least one point, or n - 1 - k below
    // would wrap; the callers come here with 100 or more.
    const uint32_t n = (data.iImportedPoints + stride - 1) / stride;
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = coordinate(data.PointRecord[size_t(i) * stride]);
    // Rank of the low percentile: 1,000 values give k = 10, so v[10] and v[989] are taken and ten
    // values lie outside on each side.
    const size_t k = n / 100;
    // A partial selection puts the k-th smallest value in place without sorting the rest. lo is
    // copied out at once because the second selection may move that element.
    std::nth_element(v.begin(), v.begin() + k, v.end());
    lo = v[k];
    std::nth_element(v.begin(), v.begin() + (n - 1 - k), v.end());
    hi = v[n - 1 - k];
}

// Keeps the points for which keep is true; the count and the first of the
// others go to left.
template <class Keep>
void KeepPoints(TDemAsciiData& data, Keep keep, TLeftOut& left)
{
    // Compacts the list in place and keeps its order. The write position never passes the read
    // position, so no unread record is overwritten.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        if (!keep(p)) {
            if (left.Count++ == 0)
                left.First = p;
            continue;
        }
        data.PointRecord[kept++] = p;
    }
    // Just the count shrinks; the dropped tail stays in PointRecord, so the list must be read up
    // to iImportedPoints and not up to the vector's size.
    data.iImportedPoints = kept;
}

// Area of a box in square centimetres. Each side counts as at least 1 m, so points on one line do
// not give an area of zero and upset the ratio tests.
double BoxArea(double x0, double x1, double y0, double y1) { return std::max(x1 - x0, 100.0) * std::max(y1 - y0, 100.0); }

// One mistyped coordinate among thousands would stretch the model's grid to
// millions of empty nodes. Points outside a fence of the bulk's own extent
// (the 1st to 99th percentile, widened by that range on each side) are left
// out, but only when they make the extent more than four times the fenced
// one.
void LeaveOutScatteredPoints(TDemAsciiData& data, TLeftOut& left)
{
    // One buffer serves both axes, which saves a second allocation as large as the point list.
    std::vector<int32_t> v;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Turns the percentiles into the fence and also returns the true extremes. With a stride of 1,
    // v still holds every coordinate, merely reordered, so its smallest and largest are those of
    // the whole list. Percentiles of 1,000 and 5,000 give a range of 4,000 and a fence from -3,000
    // to 9,000.
    const auto fence = [&](auto coordinate, double& lo, double& hi, double& min, double& max) {
        Percentiles(data, coordinate, v, lo, hi);
        const auto [a, b] = std::minmax_element(v.begin(), v.end());
        min = *a;
        max = *b;
        const double range = std::max(hi - lo, 100.0);
        lo -= range;
        hi += range;
    };
    fence([](const TPointRecord& p) { return p.x; }, x0, x1, minX, maxX);
    fence([](const TPointRecord& p) { return p.y; }, y0, y1, minY, maxY);
    // The full box covers the fence as well as the extremes, so it is never smaller than the
    // fenced one. With a fence of 3 by 3 km, a point 10 km beyond its eastern edge makes 13 by 3 =
    // 39 square kilometres, above the limit of 36, and is left out.
    const double full = BoxArea(std::min(minX, x0), std::max(maxX, x1), std::min(minY, y0), std::max(maxY, y1));
    if (full <= 4 * BoxArea(x0, x1, y0, y1))
        return;
    KeepPoints(data, [&](const TPointRecord& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }, left);
}

// More than 1 % of the points far off is no stray point but a second group
// (another tile, another zone): the points split at the widest empty band
// along one axis, when it is more than four times as wide as the wider side. The smaller group is
// left out when it holds less than a tenth of the points and the two span
// more than four times the larger one's extent; otherwise both stay. The
// band is found on a histogram, so no coordinate list is sorted.
void LeaveOutSecondGroup(TDemAsciiData& data, TLeftOut& left)
{
    const uint32_t n = data.iImportedPoints;
    const auto coordinate = [&data](uint32_t i, int axis) { return axis == 0 ? data.PointRecord[i].x : data.PointRecord[i].y; };
    for (int axis = 0; axis < 2; ++axis) {
        int32_t min = INT32_MAX, max = INT32_MIN;
        for (uint32_t i = 0; i < n; ++i) {
            min = std::min(min, coordinate(i, axis));
            max = std::max(max, coordinate(i, axis));
        }
        // An axis along which the points spread less than 5 m is passed over. This also keeps the
        // bin width, by which the histogram divides, well above zero.
        if (double(max) - min < 500)
            continue;
        constexpr int Bins = 4096;
        const double width = (double(max) - min) / Bins;
        std::vector<uint32_t> count(Bins, 0);
        // The largest coordinate would compute to bin 4096, one past the end, and is pulled back
        // into the last bin. With a width of 10, a coordinate 25 above the minimum falls into bin
        // 2.
        const auto bin = [&](int32_t c) { return std::min(Bins - 1, int((double(c) - min) / width)); };
        for (uint32_t i = 0; i < n; ++i)
            ++count[size_t(bin(coordinate(i, axis)))];
        // Looks for the longest run of empty bins; the first one wins a tie. The minimum sits in
        // the first bin and the maximum in the last, so a run found here has points on both sides.
        int runStart = 0, bestStart = 0, bestLength = 0;
        for (int b = 0; b < Bins; ++b) {
            if (count[size_t(b)] != 0) {
                runStart = b + 1;
                continue;
            }
            if (b + 1 - runStart > bestLength) {
                bestLength = b + 1 - runStart;
                bestStart = runStart;
            }
        }
        // With no empty bin, the points are spread along this axis without a gap worth testing.
        if (bestLength == 0)
            continue;
        // The exact band: the last point below it and the first above it.
        int32_t lowMax = INT32_MIN, highMin = INT32_MAX;
        uint32_t low = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const int32_t c = coordinate(i, axis);
            // Points are sorted by the same bin function that filled the histogram. Since the run
            // from bestStart is empty, whatever is not below it must lie above it, and both sides
            // hold at least one point.
            if (bin(c) < bestStart) {
                lowMax = std::max(lowMax, c);
                ++low;
            } else {
                highMin = std::min(highMin, c);
            }
        }
        const double gap = double(highMin) - lowMax;
        // Compares the gap with the longer of the two groups along this axis, taken as at least 1
        // m. Groups 1,000 and 2,000 long need a gap of more than 8,000 to count as separate.
        if (gap <= 4 * std::max({double(lowMax) - min, double(max) - highMin, 100.0}))
            continue;
        // The larger group is kept; when both are equal, the lower one is.
        const bool keepLow = low >= n - low;
        // Being at or below lowMax marks the lower group. Comparing that with keepLow turns the
        // test round when the upper group is the one kept, so a single predicate serves both
        // cases.
        const auto inKept = [&, axis, keepLow](const TPointRecord& p) { return ((axis == 0 ? p.x : p.y) <= lowMax) == keepLow; };
        const uint32_t kept = keepLow ? low : n - low;
        // e and n gather the extent of the kept group, f and m below that of all points. They
        // start inverted, so the first point sets both ends.
        int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN;
        int64_t f0 = INT64_MAX, f1 = INT64_MIN, m0 = INT64_MAX, m1 = INT64_MIN;
        for (uint32_t i = 0; i < n; ++i) {
            const TPointRecord& p = data.PointRecord[i];
            f0 = std::min<int64_t>(f0, p.x), f1 = std::max<int64_t>(f1, p.x);
            m0 = std::min<int64_t>(m0, p.y), m1 = std::max<int64_t>(m1, p.y);
            if (inKept(p)) {
                e0 = std::min<int64_t>(e0, p.x), e1 = std::max<int64_t>(e1, p.x);
                n0 = std::min<int64_t>(n0, p.y), n1 = std::max<int64_t>(n1, p.y);
            }
        }
        // Recorded before the decision below, so the user hears of the two groups even when both
        // remain. The gap goes from centimetres to metres.
        left.GroupGap = gap / 100;
        left.GroupKept = kept;
        // Both groups stay when the smaller holds a tenth or more, or when the whole box is at
        // most four times the kept one. Of 1,000 points, a group of 100 stays and one of 99 can
        // go. The product is taken in 64 bits because ten times a large count would overflow 32.
        if (uint64_t(n - kept) * 10 >= n || BoxArea(double(f0), double(f1), double(m0), double(m1)) <=
                                                4 * BoxArea(double(e0), double(e1), double(n0), double(n1)))
            return;
        KeepPoints(data, inKept, left);
        // One split ends the search, so the second axis is not tried after a split on the first. n
        // and the extremes measured above no longer describe the shortened list.
        return;
    }
}

// A height far outside the others (32,767 m among heights of a few hundred)
// would make the model kilometres high and give contour lines by the
// thousand. Heights beyond the 1st or 99th percentile that lie apart from
// the rest, by a step wider than the bulk's range and at least 100 m, are
// left out; real terrain rises step by step.
void LeaveOutFarHeights(TDemAsciiData& data, TLeftOut& left)
{
    std::vector<int32_t> v;
    double lo = 0, hi = 0;
    // A million heights tell the bulk's range as well as all of a raster's.
    const uint32_t stride = std::max<uint32_t>(1, data.iImportedPoints >> 20);
    Percentiles(data, [](const TPointRecord& p) { return p.z; }, v, lo, hi, stride);
    // The widest step still taken for terrain: the bulk's range, but at least 10,000, which is 100
    // m, so nearly flat land does not lose an ordinary hill.
    const double step = std::max(hi - lo, 10000.0);
    // Just the heights outside the percentiles are gathered and sorted, which spares sorting the
    // whole list.
    std::vector<int32_t> above, below;
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        const int32_t z = data.PointRecord[i].z;
        if (z > hi)
            above.push_back(z);
        else if (z < lo && z != 0)   // 0 is no height (a void), never a far one
            below.push_back(z);
    }
    // above rises and below falls, so both lists start next to the bulk and lead away from it, as
    // the walk in limit needs.
    std::sort(above.begin(), above.end());
    std::sort(below.begin(), below.end(), std::greater<>());
    // The first height after a step too wide, walking away from the bulk.
    const auto limit = [step](const std::vector<int32_t>& side, double from, double none) {
        // Each height is compared with the one before it and not with the bulk, so a summit
        // reached in small steps stays. From 30,000 with a step of 10,000, heights of 38,000 and
        // 47,000 pass, and 3,276,700 is returned as the limit.
        double last = from;
        for (int32_t z : side) {
            if (std::fabs(double(z) - last) > step)
                return double(z);
            last = z;
        }
        return none;
    };
    // Infinity stands for no limit on that side, so the comparison in the filter below holds for
    // every height there.
    const double top = limit(above, hi, std::numeric_limits<double>::infinity());
    const double bottom = limit(below, lo, -std::numeric_limits<double>::infinity());
    if (std::isinf(top) && std::isinf(bottom))
        return;
    // The comparisons are strict, so the height returned as the limit goes too, with everything
    // beyond it. Voids of 0 stay in the list.
    KeepPoints(data, [&](const TPointRecord& p) { return p.z == 0 || (p.z < top && p.z > bottom); }, left);
}

QString Metres(double cm) { return QString::number(cm / 100.0, 'f', 2); }

// The checks on a point list and their warnings, one each.
// Positions are checked for scattered points only: a grid's frame is its own.
void LeaveOutFarPoints(TDemAsciiData& data, const QString& files, bool positions)
{
    // Below 100 points the percentile rank is 0, so the percentiles are the extremes themselves
    // and cannot show an outlier.
    if (positions && data.iImportedPoints >= 100) {
        TLeftOut scattered;
        LeaveOutScatteredPoints(data, scattered);
        // The list has been shortened by now, so iImportedPoints is the number of the other points
        // that the message speaks of.
        if (scattered.Count > 0)
            WarningMessage(QStringLiteral("%1 points lie far away from the other %2 and were left out of the model "
                                          "(the first at %3 / %4). A mistyped coordinate in the file is the "
                                          "likely cause.")
                               .arg(scattered.Count)
                               .arg(data.iImportedPoints)
                               .arg(Metres(scattered.First.x), Metres(scattered.First.y)),
                           files, 0);
        TLeftOut group;
        // The group test runs when no scattered points were dropped, so the far points are
        // reported under one cause.
        if (scattered.Count == 0)
            LeaveOutSecondGroup(data, group);
        if (group.GroupGap > 0) {
            if (group.Count > 0)
                WarningMessage(QStringLiteral("The points lie in two groups %1 km apart. The smaller group, %2 points "
                                              "(the first at %3 / %4), was left out of the model; the other %5 points "
                                              "were kept. Import the groups one by one if both are wanted.")
                                   .arg(group.GroupGap / 1000, 0, 'f', 1)
                                   .arg(group.Count)
                                   .arg(Metres(group.First.x), Metres(group.First.y))
                                   .arg(group.GroupKept),
                               files, 0);
            else
                WarningMessage(QStringLiteral("The points lie in two groups %1 km apart (%2 of %3 points in the larger "
                                              "one). The model covers both and the empty land between them.")
                                   .arg(group.GroupGap / 1000, 0, 'f', 1)
                                   .arg(group.GroupKept)
                                   .arg(data.iImportedPoints),
                               files, 0);
        }
    }
    // Heights are judged after the positions, on the points that are left, and for grids as well.
    TLeftOut heights;
    if (data.iImportedPoints >= 100)
        LeaveOutFarHeights(data, heights);
    QStringList said;
    // The count left out plus the count kept restores the total from before the height check.
    if (heights.Count > 0)
        said << QStringLiteral("Left out of the model for a height far outside the others: %1 of %2 points (the "
                               "first, %3 m, at %4 / %5).")
                    .arg(heights.Count)
                    .arg(heights.Count + data.iImportedPoints)
                    .arg(Metres(heights.First.z), Metres(heights.First.x), Metres(heights.First.y));
    // This count is taken as the data bring it, so it is reported for lists of fewer than 100
    // points too.
    if (data.iOutOfRangePoints > 0)
        said << QStringLiteral("Left out for a coordinate or height beyond what a model holds: %1 %2.")
                    .arg(data.iOutOfRangePoints)
                    .arg(data.iOutOfRangePoints == 1 ? QStringLiteral("point") : QStringLiteral("points"));
    // Both findings share one message, so the user closes a single warning.
    if (!said.isEmpty())
        WarningMessage(said.join(QLatin1Char(' ')) + QStringLiteral(" A mistyped value in the file is the likely cause."),
                       files, 0);
}

// A failure the routine reports whole and ends with.
struct TAnalyzeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString Fixed(double v, int decimals, QChar separator)
{
    // Qt writes the number with a point whatever the locale, so the point is the character to
    // replace.
    QString s = QString::number(v, 'f', decimals);
    if (separator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), separator);
    return s;
}

QString Thousands(uint64_t n)
{
    QString digits = QString::number(n);
    const QChar sep = Platform::FormatSettings().ThousandSeparator;
    // Works from the right, so an inserted separator does not shift the places still to come:
    // 1234567 is split at 4 and then at 1, giving 1,234,567 where the separator is a comma.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return digits;
}

// Gives the part after the last dot in lower case with its dot. A name without a suffix gives a
// lone dot, which matches none of the kinds tested below.
QString LowerExtension(const QString& file) { return QLatin1Char('.') + QFileInfo(file).suffix().toLower(); }

// A file that cannot be opened is reported.
bool ReadFirstLine(const QString& file, QString& line)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ReportBadFile(QStringLiteral("DemWizardDlg.AnalyzeBtnClick.ReadFirstLine"), file,
                      QStringLiteral("it cannot be opened"));
        return false;
    }
    // Reads at most 65,536 bytes, so a large file without line ends is not taken into memory
    // whole. An empty file gives an empty line and still counts as read.
    line = QString::fromUtf8(f.readLine(1 << 16)).trimmed();
    return true;
}

bool IsEsriGrid(const QString& ext, const QString& firstLine)
{
    // The extension alone does not decide, since .asc and .txt also hold plain point lists; the
    // header word does, in upper or lower case. IsXyz accepts the same extensions, so this test
    // has to come first.
    return (ext == u".asc" || ext == u".txt") && firstLine.left(5).toLower() == u"ncols";
}

bool IsXyz(const QString& ext) { return ext == u".xyz" || ext == u".txt" || ext == u".asc" || ext == u".itf"; }

bool IsLasElevationSource(const QString& ext)
{
    // .laz, .zlas and .rar are unpacked before reading; .las is read as it is.
    return ext == u".las" || ext == u".laz" || ext == u".zlas" || ext == u".rar";
}

bool IsTiffElevationSource(const QString& ext) { return ext == u".tif" || ext == u".tiff"; }

// A point cloud read into the LAS store, unpacked first when packed.
// The reader passes over a file without the LAS signature without a word;
// a file the user chose as a point cloud is said to be none.
bool AnalyzeLasFileOrSayWhyNot(const QString& file, const QString& shownName, TDemCreateKmdDem& builder)
{
    // A file that cannot be opened or is shorter than four bytes skips this test and goes on to
    // the reader. shownName is the file the user chose, which differs from file when that one was
    // unpacked.
    QFile f(file);
    if (f.open(QIODevice::ReadOnly) && f.size() >= 4 && f.read(4) != QByteArrayLiteral("LASF")) {
        ReportBadInput(QStringLiteral("\"%1\" is not a LAS point-cloud file: it does not begin with \"LASF\".")
                           .arg(QFileInfo(shownName).fileName()),
                       shownName);
        return false;
    }
    return DemImportLas::CommandAnalyze(file, builder);
}

bool AnalyzeLasElevationSource(TDemCreateKmdDem& builder, const QString& file, const QString& ext)
{
    // Returns before the unpacking part, so RemoveUnpackedFile below is not reached with the
    // user's own file.
    if (ext == u".las")
        return AnalyzeLasFileOrSayWhyNot(file, file, builder);
    QString fault;
    const QString unpacked = ext == u".laz"    ? DemLasSys::DecrompressLazFile(file, fault)
                             : ext == u".zlas" ? DemLasSys::DecompressZlasFile(file, fault)
                                               : DemLasSys::DecrompressRarFile(file, fault);
    // An empty path means that nothing was unpacked, so there is nothing to remove either.
    if (unpacked.isEmpty()) {
        if (!fault.isEmpty())   // empty: the user stopped the unpacking
            ErrorMessage(fault, QString(), 0, false);
        return false;
    }
    // The unpacked copy is read, but messages name the packed file, which is the one the user
    // knows.
    const bool ok = AnalyzeLasFileOrSayWhyNot(unpacked, file, builder);
    // Removed whether or not the reading succeeded, which is why the result is held in ok first.
    DemLasSys::RemoveUnpackedFile(unpacked);
    return ok;
}

bool SameExtension(const QStringList& files, const char* context)
{
    // The list must not be empty, as first() needs an element; both callers check that. The
    // comparison is literal, so .tif and .tiff do not mix although one reader serves both.
    const QString ext = LowerExtension(files.first());
    for (const QString& f : files)
        if (!f.toLower().endsWith(ext)) {
            ReportBadFile(QString::fromLatin1(context), f,
                          QStringLiteral("the files chosen together must be of one kind, and it is not a %1 file as "
                                         "the first is")
                              .arg(ext));
            return false;
        }
    return true;
}

}  // namespace

int32_t CellSizeForSpacing(double spacing, double mapScale)
{
    // Takes a spacing in metres and gives a cell in centimetres. Up to 5 m the spacing goes up to
    // the next fixed step, beyond that to the nearest whole metre: 0.7 gives 100, exactly 2.5
    // gives 250 and 7.4 gives 700.
    int64_t cell;
    if (spacing <= 0.1)
        cell = 10;
    else if (spacing <= 0.25)
        cell = 25;
    else if (spacing <= 0.5)
        cell = 50;
    else if (spacing <= 1)
        cell = 100;
    else if (spacing <= 2)
        cell = 200;
    else if (spacing <= 2.5)
        cell = 250;
    else if (spacing <= 5)
        cell = 500;
    else
        cell = Calc::RoundEven(spacing) * 100;
    // 0.05 mm on the map (1,280 map units) in real-world metres.
    const double floorMetres = 1280.0 / 25600.0 * mapScale / 1000.0;
    // At a map scale of 10,000 the floor is 0.5 m, so a spacing of 0.2 m, which gave 25 above,
    // ends as 50.
    cell = std::max<int64_t>(cell, Calc::RoundEven(100 * floorMetres));
    // Limited before the narrowing, so a huge spacing cannot turn into a negative cell.
    return int32_t(std::min<int64_t>(cell, INT32_MAX));
}

bool AnalyzeDemFiles(TDemCreateKmdDem& builder, const QStringList& dtmFiles, const QStringList& dsmFiles)
{
    TDemWizardFields& w = builder.Wizard;
    TDemHeader& h = builder.Dtm->Header;
    // Both stores outlive a call, so they are emptied before the first file is read; otherwise
    // points of an earlier run would join the new ones.
    DemImportAscii::ClearAsciiData();
    DemLasSys::ResetLasData();
    // The results are blanked before the test for an empty choice, so choosing no file does not
    // leave old figures in these fields.
    w.GridType = 0;
    w.MinimumEasting = w.MaximumEasting = w.MinimumNorthing = w.MaximumNorthing = QString();
    w.PointsPerSquareMeter = w.Points = w.CellSizeGrid = w.CellSizeRaw = w.Rows = w.Columns = QString();
    double spacing = 100;
    if (dtmFiles.isEmpty())
        return false;
    const DemImportAscii::TReadOptions options = DemImportAscii::ReadOptionsOf(builder);
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    // A file the user stopped keeps nothing of what was read before it
    // either: no half model can follow the stop.
    bool analysed = false;
    // Runs on each way out of the function, early returns and exceptions included, so no reader
    // branch needs clean-up of its own. A failure without a user stop leaves the stores as they
    // are; the next run empties them first.
    const auto dropOnStop = qScopeGuard([&analysed] {
        if (analysed || !UserAbort)
            return;
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
    });
    try {
        if (!SameExtension(dtmFiles, "DemWizardDlg.AnalyzeBtnClick.DifferentFileExtension"))
            return false;
        TDemAsciiData& dtm = DtmAsciiData();
        // Carries the cell size from file to file for the kinds that bring one; 0 means that none
        // has been found yet.
        int32_t cell = 0;
        const int32_t n = int32_t(dtmFiles.size());
        for (int32_t i = 0; i < n; ++i) {
            const QString& file = dtmFiles[i];
            LongWork::ShowProgressOnStatusBar(s_Analyze + QStringLiteral(": ") + ShownInputName(file), QString(), n, 1,
                                              false);
            LongWork::Progress(i, i);
            if (!QFileInfo::exists(file)) {
                ErrorMessage(s_FileNotFound, file, 0);
                return false;
            }
            const QString ext = LowerExtension(file);
            if (ext == u".hgt") {
                if (!DemImportHgt::CommandAnalyze(file, dtm, options))
                    return false;
                // Every reader branch writes these settings afresh, so after the loop those of the
                // last file stand.
                w.GridType = dgtSrtm;
                w.CellSizeRawEditable = true;
                w.DataTypeItem = 1;
                w.DataTypeFixed = true;
                continue;
            }
            if (IsTiffElevationSource(ext)) {
                int32_t c = 0;
                bool projected = false;
                if (!DemImportTiff::CommandAnalyze(file, dtm, options, c, projected, true))
                    return false;
                // A projected raster brings its cell size on the map's grid, so that field is
                // locked; for a geographic one it stays open to the user.
                w.GridType = projected ? dgtGeoTiffProjected : dgtGeoTiffGeographic;
                w.CellSizeRawEditable = !projected;
                w.DataTypeItem = projected ? 0 : 1;
                w.DataTypeFixed = projected;
                cell = projected || i == 0 ? c : int32_t(Calc::RoundEven(double(i + 1) / n * cell + double(c) / n));
                continue;
            }
            if (IsLasElevationSource(ext)) {
                if (!AnalyzeLasElevationSource(builder, file, ext))
                    return false;
                w.GridType = dgtLas;
                w.CellSizeRawEditable = true;
                w.DataTypeItem = 1;
                w.DataTypeFixed = true;
                continue;
            }
            QString first;
            // The text kinds share extensions, so the first line is needed to tell a grid from a
            // point list. A file that cannot be opened has been reported by now.
            if (!ReadFirstLine(file, first))
                return false;
            if (IsEsriGrid(ext, first)) {
                // Refused before the grid is read. A regular point list is not refused in this
                // case, but falls through to the branch for scattered points.
                if (w.DoCooSysTransformation) {
                    ReportBadFile(QStringLiteral("DemWizardDlg.AnalyzeBtnClick.AscTxtGrid"), file,
                                  QStringLiteral("it is a grid, and grids are not transformed between coordinate "
                                                 "systems; switch the transformation off"));
                    return false;
                }
                int32_t c = 0;
                if (!DemImportEsri::CommandAnalyze(file, dtm, options, c))
                    return false;
                w.GridType = dgtEsriGrid;
                w.DataTypeItem = 0;
                w.DataTypeFixed = true;
                w.CellSizeRawEditable = false;
                // The first grid's cell is taken as it is, and later grids with the same cell
                // leave it unchanged.
                if (i == 0) {
                    cell = c;
                } else if (c != cell) {
                    w.CellSizeRawEditable = true;
                    cell = int32_t(Calc::RoundEven(double(i + 1) / n * cell + double(c) / n));
                }
            } else if (ext == u".gml" || ext == u".xml") {
                if (!DemImportGml::CommandAnalyze(file, dtm, options))
                    return false;
                w.GridType = dgtScatteredXyz;
                w.CellSizeRawEditable = true;
                w.DataTypeItem = 1;
                w.DataTypeFixed = true;
            } else if (IsXyz(ext) && !w.DoCooSysTransformation && DemImportAscii::IsAsciiGridRegular(file)) {
                // Reached when no transformation is on. A transformed lattice need not stay
                // regular along the axes, so such a list is read as scattered points in the next
                // branch.
                if (!DemImportAscii::CommandAnalyze(true, file, dtm, options))
                    return false;
                w.GridType = dgtRegularXyz;
                w.CellSizeRawEditable = false;
                w.DataTypeItem = 0;
                w.DataTypeFixed = false;
            } else if (IsXyz(ext)) {
                if (!DemImportAscii::CommandAnalyze(false, file, dtm, options))
                    return false;
                w.GridType = dgtScatteredXyz;
                w.CellSizeRawEditable = true;
                w.DataTypeItem = 1;
                w.DataTypeFixed = false;
            } else {
                ReportBadFile(QStringLiteral("DemWizardDlg.AnalyzeBtnClick"), file,
                              QStringLiteral("its kind (%1) is none the elevation import reads").arg(ext));
                return false;
            }
        }
        // Rasters on the model's grid go straight into it; a model of
        // another kind takes their pixels as points.
        if (w.GridType != dgtGeoTiffProjected)
            DemImportTiff::GridRastersToPoints(dtm);
        // The limits start inverted, so the first raster or point sets both ends of each range.
        int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN, z0 = INT64_MAX, z1 = INT64_MIN;
        uint64_t rasterHeights = 0;
        // Rasters not turned into points are measured here. Their heights are not in the point
        // list, so they are counted apart and added to the total further down.
        DemImportTiff::ExtentOfGridRasters(dtm, e0, e1, n0, n1, z0, z1, rasterHeights);
        // A point cloud fills the LAS store, not the point list.
        const bool lasInput = w.GridType == dgtLas && dtm.iImportedPoints == 0;
        if (lasInput)
            builder.LasDtm.Create = LasData().iImportedPoints > 0;
        // Without this test the extent would keep its inverted start values. Any one source is
        // enough: listed points, raster heights or a filled LAS store.
        if (dtm.iImportedPoints == 0 && rasterHeights == 0 && !(lasInput && builder.LasDtm.Create))
            throw TAnalyzeFailure("they hold no height that could be read");
        // The terrain comes either from the LAS store or from the point list and rasters, not from
        // both.
        builder.CreateAsciiDtm = !lasInput;
        if (!lasInput)
            LeaveOutFarPoints(dtm, dtmFiles.join(QStringLiteral(", ")),
                              w.GridType != dgtEsriGrid && w.GridType != dgtGeoTiffProjected && w.GridType != dgtSrtm);
        if (lasInput) {
            // Worked out on a copy, so the real header keeps its frame if the range check below
            // throws.
            TDemHeader frame = h;
            DemImportLas::FrameOfLasData(frame, spacing);
            e0 = frame.EastingMin100;
            e1 = frame.EastingMax100;
            n0 = frame.NorthingMin100;
            n1 = frame.NorthingMax100;
            z0 = frame.HeightMin100;
            z1 = frame.HeightMax100;
        }
        // Runs after LeaveOutFarPoints, so dropped points do not widen the extent. For a point
        // cloud the list is empty and the loop does nothing.
        for (uint32_t k = 0; k < dtm.iImportedPoints; ++k)
            WidenToPoint(dtm.PointRecord[k], e0, e1, n0, n1, z0, z1);
        // Replaces a missing scale by 100, because the rounding below divides by it.
        const int64_t scale = h.Scale > 0 ? h.Scale : 100;
        // A regular lattice whose step becomes the cell keeps its points as
        // the model's nodes: widened to whole metres, a lattice at half-metre
        // offsets would put every node half a cell off its point.
        bool latticeKept = false;
        if (w.GridType == dgtRegularXyz && dtm.iImportedPoints >= 3) {
            // The larger of the two coordinate differences is the step, so the test works for
            // lists running along rows or along columns. Both steps must agree, be above zero and
            // survive CellSizeForSpacing unchanged: a step of 50 can stay 50, while one of 30
            // becomes 50 and loses the lattice.
            const TPointRecord* p = dtm.PointRecord.data();
            const double d1 = std::max(std::abs(double(p[1].x) - p[0].x), std::abs(double(p[1].y) - p[0].y));
            const double d2 = std::max(std::abs(double(p[2].x) - p[1].x), std::abs(double(p[2].y) - p[1].y));
            latticeKept = d1 == d2 && d1 > 0 && CellSizeForSpacing(d1 / 100, cs.MapScale) == Calc::RoundEven(d1);
        }
        // Grids and projected rasters keep their own frame, because moving its corners would shift
        // the nodes away from the values read for them.
        if (w.GridType != dgtEsriGrid && w.GridType != dgtGeoTiffProjected) {
            // Integer division cuts towards zero, so negative values need their own form to go
            // down: with a scale of 100, 150 gives 100 and -150 gives -200.
            const auto down = [scale](int64_t v) { return v >= 0 ? v / scale * scale : -((-v + scale - 1) / scale) * scale; };
            // Rounding up is rounding down mirrored at zero: 150 gives 200 and -150 gives -100.
            const auto up = [&down](int64_t v) { return -down(-v); };
            if (!latticeKept) {
                e0 = down(e0);
                n0 = down(n0);
                e1 = up(e1);
                n1 = up(n1);
            }
            // The height range is widened even when a lattice is kept, since it does not move any
            // node.
            z0 = down(z0);
            z1 = up(z1);
        }
        const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        // Tested after the rounding, which can itself push a value past the limit, and before the
        // casts, which would cut it silently.
        if (!fits(e0) || !fits(e1) || !fits(n0) || !fits(n1) || !fits(z0) || !fits(z1))
            throw TAnalyzeFailure("their points lie outside the range of coordinates and heights a model can hold");
        h.EastingMin100 = int32_t(e0);
        h.EastingMax100 = int32_t(e1);
        h.NorthingMin100 = int32_t(n0);
        h.NorthingMax100 = int32_t(n1);
        h.HeightMin100 = int32_t(z0);
        h.HeightMax100 = int32_t(z1);
        // Subtracted in 64 bits, since the distance between two 32-bit coordinates can exceed 32
        // bits.
        const double width = double(e1 - e0), height = double(n1 - n0);
        const uint64_t points = lasInput ? LasData().iImportedPoints : dtm.iImportedPoints + rasterHeights;
        const double count = double(points);
        // Estimates the spacing in centimetres from the density, corrected for the edges: a
        // lattice has more points than cells. For 11 by 11 points over 1,000 by 1,000 the first
        // estimate is 90.9; taking off 23 edge points leaves 98, and the second gives 101, close
        // to the true 100.
        const auto densitySpacing = [&]() {
            // A side of zero would make the first estimate zero, and the next line would divide by
            // it.
            if (width == 0)
                throw TAnalyzeFailure("all their points lie on one north-south line, so they span no area");
            if (height == 0)
                throw TAnalyzeFailure("all their points lie on one east-west line, so they span no area");
            double s = std::sqrt(width * height / count);
            int64_t edges = Calc::RoundEven(width / s) + Calc::RoundEven(height / s) + 1;
            // With few points the correction can reach the whole count and leave nothing to divide
            // by. Four points over a square give 5 edge points, so the first estimate stands.
            if (double(edges) >= count)
                edges = 0;
            s = std::sqrt(width * height / (count - double(edges)));
            // 65,000 is 650 m, just under what the 16-bit cell field holds. Fewer than 100 points
            // are let through, and their cell is limited further down.
            if (count >= 100 && s > 65000)
                throw TAnalyzeFailure(("their points lie so far apart that a cell would be " +
                                       QString::number(s / 100, 'f', 2) + " m wide, more than a model can hold")
                                          .toStdString());
            return s;
        };
        // A raster's own pixel size (in the map's grid for a reprojected one):
        // pixels left out for no data would thin the density and make the
        // first three points' spacing lie.
        const bool ownPixels = w.GridType == dgtGeoTiffProjected || (w.GridType == dgtGeoTiffGeographic && cell > 0);
        if (ownPixels) {
            spacing = cell / 100.0;
        } else if (w.GridType == dgtRegularXyz) {
            if (dtm.iImportedPoints < 3) {
                // Fewer than three points give no spacing to read: the density decides.
                const double s = densitySpacing();
                cell = int32_t(Calc::RoundEven(s));
                spacing = s / 100;
            } else {
                // Read again from the first three points; unequal steps mean that they do not show
                // the lattice's spacing, and the density is used instead.
                const TPointRecord* p = dtm.PointRecord.data();
                const double d1 = std::max(std::abs(double(p[1].x) - p[0].x), std::abs(double(p[1].y) - p[0].y));
                const double d2 = std::max(std::abs(double(p[2].x) - p[1].x), std::abs(double(p[2].y) - p[1].y));
                if (w.GridType == dgtRegularXyz && d1 != d2) {
                    spacing = densitySpacing() / 100;
                } else {
                    cell = int32_t(Calc::RoundEven(d1));
                    spacing = d1 / 100;
                }
            }
        } else if (w.GridType != dgtEsriGrid) {
            // Plain density without the edge correction. Points on one line give a spacing of 0
            // here, which CellSizeForSpacing turns into its smallest step or the map's floor.
            spacing = std::sqrt(width / 100 * height / 100 / count);
        }
        int64_t cellSize = cell;
        // Grids and rasters with their own pixel size keep it exactly; for the other kinds the
        // spacing is brought to a usual step.
        if (w.GridType != dgtEsriGrid && !ownPixels)
            cellSize = CellSizeForSpacing(spacing, cs.MapScale);
        if (cellSize > 65000)
            WarningMessage(QStringLiteral("The points lie so far apart that a cell of the model would be %1 m wide; "
                                          "it is made %2 m wide.")
                               .arg(cellSize / 100.0, 0, 'f', 2)
                               .arg(655.35, 0, 'f', 2),
                           QString(), 0);
        // Can happen where a file's own cell size was taken over, since CellSizeForSpacing gives
        // at least 10. It has to stop here because the row and column counts divide by the cell.
        if (cellSize <= 0) {
            SilentErrorLog(QStringLiteral("DemWizardDlg.CommandAnalyze: Cell size ") + QString::number(cellSize));
            ErrorMessage(QStringLiteral("No cell size can be found for the points of these files. Nothing was "
                                        "imported."),
                         QString(), 0, false);
            return false;
        }
        // The header holds 16 bits, so the value is limited before the cast; 70,000 would
        // otherwise wrap round to 4,464.
        h.Cellsize100 = uint16_t(std::min<int64_t>(cellSize, 65535));

        // The summary.
        const QChar decimal = Platform::FormatSettings().DecimalSeparator;
        const int decimals = w.GridType <= 1 || w.GridType == dgtGeoTiffProjected ? 2 : 0;
        w.MinimumEasting = Fixed(e0 / 100.0, decimals, decimal);
        w.MaximumEasting = Fixed(e1 / 100.0, decimals, decimal);
        w.MinimumNorthing = Fixed(n0 / 100.0, decimals, decimal);
        w.MaximumNorthing = Fixed(n1 / 100.0, decimals, decimal);
        // In square metres. A zero area shows a density of 0.00 instead of dividing by it.
        const double area = (width / 100) * (height / 100);
        w.PointsPerSquareMeter = area > 0 ? QString::number(count / area, 'f', 2) : QStringLiteral("0.00");
        w.Points = Thousands(points);
        const QString cellText = Fixed(h.Cellsize100 / 100.0, 2, decimal);
        // With item 1 the cell size goes to the raw field and the grid field shows 0; otherwise
        // both show the same size.
        if (w.DataTypeItem == 1) {
            w.CellSizeGrid = QStringLiteral("0");
            w.CellSizeRaw = cellText;
        } else {
            w.CellSizeGrid = cellText;
            w.CellSizeRaw = cellText;
        }
        // Counts nodes and not cells, hence the 1: a height of 1,000 with a cell of 100 has 11
        // rows. The limited cell from the header is used, so the counts match the model.
        w.Rows = QString::number(Calc::RoundEven(height / h.Cellsize100 + 1));
        w.Columns = QString::number(Calc::RoundEven(width / h.Cellsize100 + 1));
        // The integer division drops the fraction of limits that were not widened to whole units:
        // with a scale of 100, 12,345 shows as 123.
        w.MinimalHeightValue = QString::number(h.HeightMin100 / int32_t(scale));
        w.MaximalHeightValue = QString::number(h.HeightMax100 / int32_t(scale));

        // The surface model's files.
        if (!dsmFiles.isEmpty()) {
            // Read after the terrain's frame is complete; the surface points do not widen it.
            if (!SameExtension(dsmFiles, "DemWizardDlg.AnalyzeBtnClick.DifferentFileExtension.Dsm"))
                return false;
            TDemAsciiData& dsm = DsmAsciiData();
            // Accepts fewer kinds than the terrain loop: rasters, Esri grids and point lists.
            // Extensions such as .hgt, .las or .gml end in the report at the bottom.
            for (int32_t i = 0; i < int32_t(dsmFiles.size()); ++i) {
                const QString& file = dsmFiles[i];
                LongWork::Progress(i, i);
                if (!QFileInfo::exists(file)) {
                    ErrorMessage(s_FileNotFound, file, 0);
                    return false;
                }
                const QString ext = LowerExtension(file);
                if (IsTiffElevationSource(ext)) {
                    int32_t c = 0;
                    bool projected = false;
                    if (!DemImportTiff::CommandAnalyze(file, dsm, options, c, projected, true))
                        return false;
                    if (projected) {
                        // A projected surface raster also sets the terrain's grid type, which is
                        // copied to the builder at the end, and the cell that both models share.
                        w.GridType = dgtGeoTiffProjected;
                        w.CellSizeRawEditable = false;
                        w.DataTypeItem = 0;
                        w.DataTypeFixed = true;
                        // The clamp keeps a pixel size of zero or less from giving an empty cell,
                        // and a large one from wrapping in 16 bits.
                        h.Cellsize100 = uint16_t(std::clamp(c, 1, 65535));
                    }
                    builder.GridTypeDsm = projected ? dgtGeoTiffProjected : dgtGeoTiffGeographic;
                    continue;
                }
                QString first;
                if (!ReadFirstLine(file, first))
                    return false;
                if (IsEsriGrid(ext, first)) {
                    int32_t c = 0;
                    if (!DemImportEsri::CommandAnalyze(file, dsm, options, c))
                        return false;
                    builder.GridTypeDsm = dgtEsriGrid;
                } else if (IsXyz(ext) && !w.DoCooSysTransformation && DemImportAscii::IsAsciiGridRegular(file)) {
                    if (!DemImportAscii::CommandAnalyze(true, file, dsm, options))
                        return false;
                    builder.GridTypeDsm = dgtRegularXyz;
                } else if (IsXyz(ext)) {
                    if (!DemImportAscii::CommandAnalyze(false, file, dsm, options))
                        return false;
                    builder.GridTypeDsm = dgtScatteredXyz;
                } else {
                    ReportBadFile(QStringLiteral("DemWizardDlg.AnalyzeBtnClick"), file,
                                  QStringLiteral("its kind (%1) is none the elevation import reads").arg(ext));
                    return false;
                }
            }
            // The surface model takes the terrain model's frame; its heights
            // are checked as the terrain's.
            LeaveOutFarPoints(dsm, dsmFiles.join(QStringLiteral(", ")), false);
            builder.CreateAsciiDsm = dsm.iImportedPoints > 0;
            // Settled before the raster test below, because the changed type decides whether the
            // rasters are turned into points.
            if (w.DoCooSysTransformation) {
                if (builder.GridTypeDsm == dgtEsriGrid || builder.GridTypeDsm == dgtRegularXyz)
                    builder.GridTypeDsm = dgtScatteredXyz;
                else if (builder.GridTypeDsm == dgtGeoTiffProjected)
                    builder.GridTypeDsm = dgtGeoTiffGeographic;
            }
            if (builder.GridTypeDsm != dgtGeoTiffProjected)
                DemImportTiff::GridRastersToPoints(dsm);
            // Rasters of a projected surface model stay rasters, so the point list can be empty
            // although there is a surface to build.
            builder.CreateAsciiDsm = dsm.iImportedPoints > 0 || !dsm.Rasters.empty();
        }
        // Copied after the surface files, since a projected raster among them can change the type.
        builder.GridTypeDtm = uint8_t(w.GridType);
        LongWork::CloseProgress();
        // Disarms the guard set at the start, so the stores are kept for building the model.
        analysed = true;
        return true;
    } catch (const TAnalyzeFailure& e) {
        // What the files hold cannot make a model: a fault of the input.
        LongWork::CloseProgress();
        // This type is itself a std::exception, so its handler has to stand before the general
        // one, which would report a fault of the files as an internal error.
        SilentErrorLog(QStringLiteral("DemWizardDlg.CommandAnalyze: ") + QString::fromUtf8(e.what()));
        QStringList shown;
        // Names at most three files and counts the rest, so five files give three names and "2
        // more".
        for (const QString& f : dtmFiles.mid(0, 3))
            shown << QLatin1Char('"') + ShownInputName(f) + QLatin1Char('"');
        if (dtmFiles.size() > 3)
            shown << QStringLiteral("%1 more").arg(dtmFiles.size() - 3);
        ErrorMessage(QStringLiteral("No elevation model can be made of %1: %2. Nothing was imported.")
                         .arg(shown.join(QStringLiteral(", ")), QString::fromUtf8(e.what())),
                     QString(), 0, false);
        return false;
    } catch (const std::exception& e) {
        // Anything else thrown on the way is reported as an internal error, with no word on the
        // files.
        LongWork::CloseProgress();
        InternalErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace DemAnalyzeFiles
