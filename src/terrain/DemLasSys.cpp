// DemLasSys.cpp — the LAS reader, the unpacking of LAZ and RAR inputs and
// the header of a file alone.
#include "terrain/DemLasSys.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <sys/mman.h>

#include <archive.h>
#include <archive_entry.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformCores.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "terrain/DemImport.h"

// Reads LAS point clouds into one shared store and unpacks LAZ and RAR inputs to temporary LAS
// files beforehand. LoadLasFile wraps ReadLasFile with progress, Escape and messages; ReadLasFile
// checks the header, adapts its extent to the target grid and converts the records block by block,
// on several threads where it can. Points of each file are appended to those already in LasData,
// so ResetLasData has to come first for a fresh start. An unpacked file sits in a temporary folder
// of its own until RemoveUnpackedFile deletes it. Header fields and records are copied byte for
// byte from little-endian files, hence the demand on the machine below.
static_assert(std::endian::native == std::endian::little);

// The store has no lock. The threads of ReadLasFile write only to separate stretches of its point
// array, and the counters are updated after they have joined.
TLasData& LasData()
{
    static TLasData data;
    return data;
}

namespace DemLasSys {

namespace {

// Copies instead of casting a pointer, because fields such as the record length at byte 105 are
// not aligned. A field that does not fit wholly inside the bytes reads as 0.
template <typename T>
T LasFieldAt(const QByteArray& b, int offset)
{
    T v{};
    if (offset + int(sizeof(T)) <= b.size())
        std::memcpy(&v, b.constData() + offset, sizeof(T));
    return v;
}

// Bytes past the end become '\0', but a field that fills all n characters gets no terminator, so
// it must be read with its length.
void LasCharsAt(const QByteArray& b, int offset, char* to, int n)
{
    for (int k = 0; k < n; ++k)
        to[k] = offset + k < b.size() ? b[offset + k] : '\0';
}

// Metres per US survey foot, 1200 / 3937, slightly longer than the international foot of 0.3048.
constexpr double UsSurveyFoot = 0.3048006096012192;
// Sets the size of the read buffer and how often a stop is noticed: records of 34 bytes need 34
// MB, and the abort callback is asked once per block.
constexpr int32_t RecordsPerBlock = 1000000;

// Must be tested before a cast, since converting a double outside the range to int32_t is
// undefined. NaN fails both comparisons and is refused as well.
bool LasFitsInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// The words of a refused LAS file: the file and what is wrong, without the
// routine, which goes to the log.
QString LasFaultWithName(const QString& text, const QString& fileName)
{
    SilentErrorLog(text + QStringLiteral("\r\nFile name: ") + fileName);
    QString what = text;
    // The prefix is 23 characters long, the blank included; a changed routine name needs a changed
    // length.
    if (what.startsWith(QLatin1String("DemLasSys.LoadLasFile: ")))
        what = what.mid(23);
    // The sentence below puts its own full stop after the reason.
    if (what.endsWith(QLatin1Char('.')))
        what.chop(1);
    // Both values go into one arg call, so a file name that contains "%2" is not taken for a
    // placeholder.
    return QStringLiteral("The LAS point-cloud file \"%1\" cannot be read: %2. Nothing of it was imported.")
        .arg(QDir::toNativeSeparators(fileName), what);
}

}

// Minor versions other than 3 and 4 fall back to the 227 bytes of the early headers.
int HeaderBytesOfVersion(uint8_t versionMinor) { return versionMinor == 3 ? 235 : versionMinor == 4 ? 375 : 227; }

// Picks the fields from their fixed offsets and checks nothing: neither signature nor length, so
// callers have to test both where they matter.
TLasHeader HeaderFromBytes(const QByteArray& b)
{
    TLasHeader h;
    LasCharsAt(b, 0, h.FileSignature, 4);
    h.FileSourceId = LasFieldAt<uint16_t>(b, 4);
    h.GlobalEncoding = LasFieldAt<uint16_t>(b, 6);
    h.ProjectIdGuidData1 = LasFieldAt<uint32_t>(b, 8);
    h.ProjectIdGuidData2 = LasFieldAt<uint16_t>(b, 12);
    h.ProjectIdGuidData3 = LasFieldAt<uint16_t>(b, 14);
    LasCharsAt(b, 16, h.ProjectIdGuidData4, 8);
    h.VersionMajor = LasFieldAt<uint8_t>(b, 24);
    h.VersionMinor = LasFieldAt<uint8_t>(b, 25);
    LasCharsAt(b, 26, h.SystemIdentifier, 32);
    LasCharsAt(b, 58, h.GeneratingSoftware, 32);
    h.FileCreationDayOfYear = LasFieldAt<uint16_t>(b, 90);
    h.FileCreationYear = LasFieldAt<uint16_t>(b, 92);
    h.HeaderSize = LasFieldAt<uint16_t>(b, 94);
    h.OffsetToPointData = LasFieldAt<uint32_t>(b, 96);
    h.NumberOfVariableLengthRecords = LasFieldAt<uint32_t>(b, 100);
    h.PointDataRecordFormat = LasFieldAt<uint8_t>(b, 104);
    h.PointDataRecordLength = LasFieldAt<uint16_t>(b, 105);
    h.NumberOfPointRecords = LasFieldAt<uint32_t>(b, 107);
    for (int k = 0; k < 5; ++k)
        h.NumberOfPointsByReturn[k] = LasFieldAt<uint32_t>(b, 111 + 4 * k);
    // The order is that of the file: scales, offsets, then for each axis the maximum before the
    // minimum. The twelve values fill bytes 131 to 226.
    double* doubles[] = {&h.xScaleFactor, &h.yScaleFactor, &h.zScaleFactor, &h.xOffset, &h.yOffset, &h.zOffset,
                         &h.xMax,         &h.xMin,         &h.yMax,         &h.yMin,    &h.zMax,    &h.zMin};
    for (int k = 0; k < 12; ++k)
        *doubles[k] = LasFieldAt<double>(b, 131 + 8 * k);
    // The fields from here on belong to versions 1.3 and 1.4. When more bytes than the header has
    // are passed, as ReadLasFile does, an older file shows whatever follows its header here, so
    // look at VersionMinor before using them.
    h.StartOfWaveformDataRecord = LasFieldAt<uint64_t>(b, 227);
    h.StartOfFirstEVLR = LasFieldAt<uint64_t>(b, 235);
    h.NumberOfEVLRs = LasFieldAt<uint32_t>(b, 243);
    h.NumberOfPoint = LasFieldAt<uint64_t>(b, 247);
    for (int k = 0; k < 15; ++k)
        h.NumberOfPoints[k] = LasFieldAt<uint64_t>(b, 255 + 8 * k);
    return h;
}

// An unknown format gives 0, which any record length would satisfy; test the format itself first.
int MinimumRecordLength(uint8_t format)
{
    static constexpr int lengths[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
    return format <= 10 ? lengths[format] : 0;
}

#if defined(__linux__)
// Advice for the whole pages of a given size that lie inside the range; only
// a hint: where the system refuses, the memory behaves as without it.
static void AdviseWholePages(void* start, size_t bytes, uintptr_t page, int advice)
{
    // Start rounds up and end rounds down, which works only for a page size that is a power of
    // two. With 4096, 10000 bytes from address 5000 leave the one page from 8192 to 12288.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    // A range that holds no whole page would otherwise give a wrapped, enormous length.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, advice);
}
#endif

void AskForLargePages(void* start, size_t bytes)
{
#if defined(__linux__)
    // The unit is 2 MiB, so smaller ranges may get no advice at all. It helps only when given
    // before the memory is first touched.
    AdviseWholePages(start, bytes, uintptr_t(1) << 21, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

void MapInForWriting(void* start, size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The system maps the pages in at once and keeps their contents, so later writes meet no page
    // faults.
    AdviseWholePages(start, bytes, 4096, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

// The cores this process may run on, at most 8: more gain nothing on a
// read that the memory bus limits.
int Cores()
{
    return std::min(Platform::UsableCores(), 8);
}

// Points, headers and counters go together, so that the counts keep matching the points.
void ResetLasData() { LasData() = TLasData(); }

// A RAR archive counts by its name alone; whether it holds a LAS file shows only when it is
// unpacked.
bool IsCompressedLasFile(const QString& name)
{
    return name.endsWith(QLatin1String(".laz"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".zlas"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive);
}

bool IsLasFile(const QString& name)
{
    return name.endsWith(QLatin1String(".las"), Qt::CaseInsensitive) || IsCompressedLasFile(name);
}

bool CheckLasSignature(const TLasHeader& header) { return std::memcmp(header.FileSignature, "LASF", 4) == 0; }

// The passed header comes back when the file is missing or cannot be opened. Otherwise the result
// is what the bytes say, without a signature test, and a file cut short gives zeros for the
// missing fields.
TLasHeader GetLasHeader(const QString& fileName, const TLasHeader& header)
{
    QFile file(fileName);
    if (!file.exists())
        return header;
    try {
        if (!file.open(QIODevice::ReadOnly))
            return header;
        // The minor version is byte 25, so 26 bytes suffice to learn how long the header is; then
        // the file is read again from its start.
        const QByteArray start = file.read(26);
        const uint8_t minor = start.size() > 25 ? uint8_t(start[25]) : 0;
        file.seek(0);
        return HeaderFromBytes(file.read(HeaderBytesOfVersion(minor)));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemLasSys.GetLasHeader.FileName: \r\n") + fileName,
                             QString::fromUtf8(e.what()));
        return header;
    }
}

namespace {

// Each slice of a block has counts of its own, so the threads share no counters; ReadLasFile adds
// them up after the join.
struct TLasSliceCounts {
    uint64_t Kept = 0;
    uint32_t First = 0, Last = 0;
    uint32_t Classes[32] = {};
};

// Turns raw records into kept points: scales, offsets, the extent, the zone
// prefix, units, returns and classes.
struct TLasRecordConversion {
    // Borrowed pointers: header and options must outlive the runs and stay unchanged while threads
    // use them.
    const TLasHeader* H = nullptr;
    const TReadOptions* Options = nullptr;
    uint64_t RecordLength = 0;
    bool Transform = false, ExtentSet = false;
    // Counted in raw units of the x scale, not metres; 0 leaves the eastings whole.
    int64_t ZoneModulus = 0;
    // The offsets as the file has them. Those in H may already be transformed and would be wrong
    // for reading the raw values.
    double SourceXOffset = 0, SourceYOffset = 0;
    std::function<bool(double, double, double&, double&)> Convert;

    // Packs the kept points from out onward without holes and returns their counts. As a record
    // gives at most one point, room for n points is enough. It changes no member, so several
    // threads may run it on separate slices.
    TLasSliceCounts Run(const char* rec, uint64_t n, TLasPointRecord* out) const
    {
        TLasSliceCounts c;
        const TLasHeader& h = *H;
        const TReadOptions& o = *Options;
        const LRect& ex = o.Extent;
        const bool newFormat = h.PointDataRecordFormat >= 6;
        for (uint64_t i = 0; i < n; ++i, rec += RecordLength) {
            int32_t rx, ry, rz;
            std::memcpy(&rx, rec, 4);
            std::memcpy(&ry, rec + 4, 4);
            std::memcpy(&rz, rec + 8, 4);
            // Raw values in 64 bits: a transformed point need not fit the
            // file's own 32-bit range.
            int64_t X = rx, Y = ry;
            // A transformed point is turned back into raw units on the new offsets, so that the
            // steps below treat it like an untransformed one.
            if (Transform) {
                double ne = 0, nn = 0;
                Convert(X * h.xScaleFactor + SourceXOffset, Y * h.yScaleFactor + SourceYOffset, ne, nn);
                const double dx = (ne - h.xOffset) / h.xScaleFactor, dy = (nn - h.yOffset) / h.yScaleFactor;
                // Negated comparisons also drop NaN. The bound lies just under 2 to the power of
                // 53, where a double still holds every whole number and the conversion to int64_t
                // fits.
                if (!(std::fabs(dx) < 9e15) || !(std::fabs(dy) < 9e15))
                    continue;
                X = Calc::RoundEven(dx);
                Y = Calc::RoundEven(dy);
            } else if (ExtentSet) {
                // Tested while the easting still has its zone digits, as the given extent is
                // compared in the same form. Transformed points skip this and meet the extent in
                // the header test further down.
                const double px = X * h.xScaleFactor + h.xOffset, py = Y * h.yScaleFactor + h.yOffset;
                if (!(ex.x1 <= px && px <= ex.x2 && ex.y1 <= py && py <= ex.y2))
                    continue;
            }
            // Takes the zone digits off in raw units. With scale 0.1 and offset 0 the easting
            // 32,500,000 m is raw 325,000,000; modulo 10,000,000 leaves 5,000,000, which is
            // 500,000 m.
            if (ZoneModulus)
                X %= ZoneModulus;
            // From here on the values are centimetres, unrounded until they are known to fit 32
            // bits.
            const double fx = (X * h.xScaleFactor + h.xOffset) * 100;
            const double fy = (Y * h.yScaleFactor + h.yOffset) * 100;
            const double fz = (rz * h.zScaleFactor + h.zOffset) * 100;
            if (!LasFitsInt32(fx) || !LasFitsInt32(fy) || !LasFitsInt32(fz))
                continue;
            const double cx = double(Calc::RoundEven(fx)), cy = double(Calc::RoundEven(fy));
            double cz = double(Calc::RoundEven(fz));
            // The header's extent against the point as the file holds it: at a
            // millimetre scale the centimetre of a point on the edge may lie
            // beyond it, and the point is still the file's.
            const double tx = 0.5 * std::fabs(h.xScaleFactor) + 1e-9, ty = 0.5 * std::fabs(h.yScaleFactor) + 1e-9;
            // The bounds in H are already transformed, replaced by the extent and stripped of the
            // zone as needed. At scale 0.01 a point up to about 5 mm outside is still kept.
            if (!(h.xMin - tx <= fx / 100 && fx / 100 <= h.xMax + tx && h.yMin - ty <= fy / 100 && fy / 100 <= h.yMax + ty))
                continue;
            // Up to here cz is hundredths of the file's own height unit. 10 feet are 1000, which
            // becomes 304.8 and then 305 cm; 123,456 mm are 12,345,600, which becomes 12,346 cm.
            if (o.ConvertFeetToMetres)
                cz = double(Calc::RoundEven(cz * UsSurveyFoot));
            else if (o.ConvertMillimetresToMetres)
                cz = double(Calc::RoundEven(cz / 1000));
            // Adds 10 m, after the unit conversion so that the shift is in metres whatever the
            // file's unit.
            if (o.ShiftBelowSeaLevel)
                cz += 1000;
            // Tested again because the shift can push a height over the 32-bit limit.
            if (!LasFitsInt32(cz))
                continue;
            TLasPointRecord& p = out[c.Kept];
            p.x = int32_t(cx);
            p.y = int32_t(cy);
            p.z = int32_t(cz);
            p.HeightAboveGound = 0;
            // The intensity is kept in the full 16 bits of the file; nothing scales it here.
            std::memcpy(&p.Intensity, rec + 12, 2);
            const uint8_t b14 = uint8_t(rec[14]);
            uint8_t ret, returns, cls;
            // Formats from 6 on use four bits each for return number and count and a whole byte
            // for the class. Older ones use three bits each and share the class byte with flags,
            // so only its low five bits count. Return 1 of 2 is 0x21 in the new form and 0x11 in
            // the old.
            if (newFormat) {
                ret = b14 & 0x0F;
                returns = b14 >> 4;
                cls = uint8_t(rec[16]);
            } else {
                ret = b14 & 0x07;
                returns = (b14 >> 3) & 0x07;
                cls = uint8_t(rec[15]) & 0x1F;
            }
            // A return number of 0 counts as a first return too, and a single return counts as
            // both first and last.
            if (ret <= 1)
                ++c.First;
            if (ret == returns)
                ++c.Last;
            // Keeps the index inside the 32 counters; higher classes are all filed under 18.
            if (cls >= 32)
                cls = 18;
            p.ReturnNumber = ret;
            p.NumberOfReturns = returns;
            p.Classification = cls;
            ++c.Classes[cls];
            ++c.Kept;
        }
        return c;
    }
};

}

// Appends the file's points to LasData. An empty result means success, NoSignature a file that is
// not LAS, and other texts tell the fault or the stop. Running out of memory is not caught here;
// LoadLasFile turns that exception into a message.
QString ReadLasFile(const QString& fileName, const TReadOptions& options,
                    const std::function<bool(uint64_t done, uint64_t count)>& abort)
{
    TLasData& data = LasData();
    // The entry is added before the file is opened, so a refused file has one as well.
    data.HeaderList.emplace_back();
    data.iImportedPoints = uint32_t(data.PointRecord.size());
    const size_t firstNew = data.PointRecord.size();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: ") + s_FileNotFound, fileName);
    // 375 bytes is the longest header known here; a shorter file of an older version may give
    // fewer and still be complete.
    const QByteArray start = file.read(375);
    if (start.isEmpty())
        return LasFaultWithName(QStringLiteral("it is empty"), fileName);
    TLasHeader h = HeaderFromBytes(start);
    data.HeaderList.back() = h;
    if (!CheckLasSignature(h))
        return QString::fromLatin1(NoSignature);
    // A header cut short would be read as zeros: record lengths of 0 and no points.
    const int headerBytes = HeaderBytesOfVersion(h.VersionMinor);
    // Measured against the length for the file's own version, since a small 1.2 file can be
    // shorter than 375 bytes in all.
    if (start.size() < headerBytes)
        return LasFaultWithName(QStringLiteral("it ends inside its header (%1 of %2 bytes); it is cut short")
                                    .arg(start.size())
                                    .arg(headerBytes),
                                fileName);
    const int64_t fileSize = file.size();
    // The counts of the header against the file: a damaged header never
    // makes the reader take more memory than the file can fill.
    if (h.VersionMinor >= 4) {
        // Version 1.4 counts points in 64 bits, while the store counts them in 32. After this test
        // the count goes into the older field, and the code below needs to look at one place only.
        if (h.NumberOfPoint > std::numeric_limits<uint32_t>::max())
            return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: it declares more than 4,294,967,295 points"), fileName);
        h.NumberOfPointRecords = uint32_t(h.NumberOfPoint);
    }
    // Comes before the length test, because MinimumRecordLength answers 0 for an unknown format.
    if (h.PointDataRecordFormat > 10)
        return LasFaultWithName(
            QStringLiteral("DemLasSys.LoadLasFile: unknown point format %1").arg(h.PointDataRecordFormat), fileName);
    // Longer records are accepted, as files may append bytes of their own. Shorter ones would let
    // the conversion read into the next record or past the buffer.
    if (h.PointDataRecordLength < MinimumRecordLength(h.PointDataRecordFormat))
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: its point records of %1 bytes are too short for point format %2")
                                    .arg(h.PointDataRecordLength)
                                    .arg(h.PointDataRecordFormat),
                                fileName);
    const uint64_t recordLength = h.PointDataRecordLength;
    const uint64_t count = h.NumberOfPointRecords;
    // The product cannot overflow: a 32-bit count times a 16-bit length stays below 2 to the power
    // of 48.
    if (uint64_t(h.OffsetToPointData) + count * recordLength > uint64_t(fileSize))
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: the points its header declares reach past the end of the file, which is cut short or damaged"),
                                fileName);
    // The limit holds for all files together, since the running index of kept points has 32 bits.
    if (firstNew + count > std::numeric_limits<uint32_t>::max())
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: ") + s_NotEnoughMemory, fileName);
    // The scales are divisors in the transformation and in the zone modulus. Negative ones pass,
    // while NaN and infinity are refused with zero.
    if (h.xScaleFactor == 0 || h.yScaleFactor == 0 || h.zScaleFactor == 0 || !std::isfinite(h.xScaleFactor) ||
        !std::isfinite(h.yScaleFactor) || !std::isfinite(h.zScaleFactor))
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: a scale factor of its header is zero"), fileName);

    bool transform = options.Transform;
    int32_t sourceKey = options.SourceGridKey;
    // Bounds that fit longitude and latitude are taken as degrees even when the caller asked for
    // no transformation. A file spanning 13.2 to 13.5 by 52.4 to 52.6 is therefore transformed
    // from key 1000.
    if (!transform && h.xMin >= -180 && h.xMin <= 180 && h.xMax >= -180 && h.xMax <= 180 && h.yMin >= -90 &&
        h.yMin <= 90 && h.yMax >= -90 && h.yMax <= 90) {
        sourceKey = 1000;
        transform = true;
    }
    const int32_t targetKey = options.TargetGridKey;
    TCooTransformation& cooTransformation = TheCooTransformation();
    // A point the projection cannot take keeps its values (and is then
    // left out by the extent test).
    const auto convert = [&](double x, double y, double& nx, double& ny) {
        try {
            if (cooTransformation.CalculateGeographicTransformation(x, y, sourceKey, nx, ny, targetKey))
                return true;
        } catch (const std::exception&) {
        }
        nx = x;
        ny = y;
        return false;
    };
    // Saved before the transformation below overwrites the offsets; the raw records still need the
    // original ones.
    const double sourceXOffset = h.xOffset, sourceYOffset = h.yOffset;
    if (transform) {
        // A rectangle generally comes out turned or skewed, so its four corners are transformed
        // singly. The west bound is then the smaller easting of the two west corners, and the
        // other bounds follow likewise.
        double e[4], n[4];
        convert(h.xMin, h.yMax, e[0], n[0]);   // north-west
        convert(h.xMax, h.yMax, e[1], n[1]);   // north-east
        convert(h.xMax, h.yMin, e[2], n[2]);   // south-east
        convert(h.xMin, h.yMin, e[3], n[3]);   // south-west
        h.xMin = std::min(e[0], e[3]);
        h.xMax = std::max(e[1], e[2]);
        h.yMin = std::min(n[2], n[3]);
        h.yMax = std::max(n[0], n[1]);
        // For these source keys zero offsets stay zero instead of being transformed as if they
        // were a place. The points still come out right, since they are put back into raw units on
        // whatever offset the header has.
        const bool mgaWithoutOffsets = h.xOffset == 0 && h.yOffset == 0 && sourceKey >= 20000 && sourceKey <= 20026;
        if (!mgaWithoutOffsets)
            convert(sourceXOffset, sourceYOffset, h.xOffset, h.yOffset);
    }
    // Only the bounds change. Scale and offset of z stay in the file's unit, because the
    // conversion of each record changes the height itself.
    if (options.ConvertFeetToMetres) {
        h.zMax *= UsSurveyFoot;
        h.zMin *= UsSurveyFoot;
    } else if (options.ConvertMillimetresToMetres) {
        h.zMax /= 1000;
        h.zMin /= 1000;
    }
    const LRect& ex = options.Extent;
    // The extent applies only when all four sides are nonzero; a single side of 0 turns it off.
    const bool extentSet = ex.x1 != 0 && ex.y1 != 0 && ex.x2 != 0 && ex.y2 != 0;
    // Replacing the header's bounds makes the last test of each record apply the extent, which is
    // the only extent test for transformed points.
    if (extentSet) {
        h.xMin = ex.x1;
        h.yMin = ex.y1;
        h.xMax = ex.x2;
        h.yMax = ex.y2;
    }
    const bool zonePrefix = (targetKey >= 6006 && targetKey <= 6018) || (targetKey >= 8009 && targetKey <= 8012);
    int64_t zoneModulus = 0;
    if (zonePrefix) {
        // Rounds to whole metres and keeps the last six digits: 32,500,123.7 becomes 500,124.
        // Offset and bounds are cut alike, or the points would fall outside the bounds.
        const auto strip = [](double v) { return double(Calc::RoundEven(v) % 1000000); };
        h.xOffset = strip(h.xOffset);
        h.xMin = strip(h.xMin);
        h.xMax = strip(h.xMax);
        // One million metres in raw units of x: at scale 0.01 that is 100,000,000.
        zoneModulus = Calc::RoundEven(1000000.0 / h.xScaleFactor);
        // With a huge scale the quotient rounds to 0, which would mean no stripping at all; 1
        // keeps it on.
        if (zoneModulus == 0)
            zoneModulus = 1;
    }
    // The stored header is now the adapted one and no longer matches the bytes in the file. It
    // stays unchanged from here, as the conversion refers to h.
    data.HeaderList.back() = h;

    // The array grows once to its final size and shrinks once at the end;
    // large pages spare the kernel most of the faults of a fresh array.
    if (data.PointRecord.capacity() < firstNew + count) {
        data.PointRecord.reserve(firstNew + count);
        // Asked after reserving and before resize, which is the first to touch the new memory.
        AskForLargePages(data.PointRecord.data() + firstNew, count * sizeof(TLasPointRecord));
    }
    // Slots for every declared record exist before reading, so threads can write by index; what is
    // left out is cut off at the end.
    data.PointRecord.resize(firstNew + count);
    if (!file.seek(h.OffsetToPointData))
        return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: the offset of its points lies outside the file"), fileName);
    const uint64_t blockRecords = std::min<uint64_t>(count, RecordsPerBlock);
    // With no records the buffer is empty, the loop is skipped and the file counts as read.
    QByteArray buffer(qsizetype(blockRecords * recordLength), Qt::Uninitialized);
    AskForLargePages(buffer.data(), size_t(buffer.size()));
    TLasRecordConversion conversion;
    conversion.H = &h;
    conversion.Options = &options;
    conversion.RecordLength = recordLength;
    conversion.Transform = transform;
    conversion.ExtentSet = extentSet;
    conversion.ZoneModulus = zonePrefix ? zoneModulus : 0;
    conversion.SourceXOffset = sourceXOffset;
    conversion.SourceYOffset = sourceYOffset;
    // The lambda refers to local variables of this function, so the conversion must not outlive
    // the call.
    conversion.Convert = convert;
    // The shared coordinate transformation keeps caches: one thread then.
    const int slices = transform ? 1 : Cores();
    // An index into the whole array; it starts behind the points of the files read before.
    uint32_t kept = uint32_t(firstNew);
    // Summed in local variables and written back only after the last block.
    uint32_t first = data.iFirstReturn, last = data.iLastReturn;
    uint64_t done = 0;
    std::vector<TLasSliceCounts> counts(static_cast<size_t>(slices), TLasSliceCounts());
    while (done < count) {
        // Asked before each block, the first one included. The unused slots are cut off, and the
        // caller decides what becomes of the points read so far.
        if (abort && abort(done, count)) {
            data.PointRecord.resize(kept);
            data.iImportedPoints = kept;
            return QStringLiteral("DemLasSys.LoadLasFile: aborted");
        }
        const uint64_t n = std::min<uint64_t>(count - done, RecordsPerBlock);
        const qint64 want = qint64(n * recordLength);
        if (file.read(buffer.data(), want) != want) {
            data.PointRecord.resize(kept);
            data.iImportedPoints = kept;
            return LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: it ends before its last point"), fileName);
        }
        // Each slice of the block converts into its own stretch of the
        // array; the stretches then close up in record order.
        TLasPointRecord* out = data.PointRecord.data() + kept;
        // A small block is converted on this thread alone, without starting others.
        const int used = n < 65536 ? 1 : slices;
        // Each slice ends where the next begins, so no record is lost or taken twice: 100,000
        // records in 3 slices start at 0, 33,333 and 66,666.
        const auto sliceStart = [n, used](int k) { return n * uint64_t(k) / uint64_t(used); };
        const auto run = [&](int k) {
            const uint64_t a = sliceStart(k), b = sliceStart(k + 1);
            // The output starts at the slice's own record number. As no slice keeps more points
            // than it has records, the stretches cannot overlap.
            counts[size_t(k)] = conversion.Run(buffer.constData() + a * recordLength, b - a, out + a);
        };
        if (used == 1) {
            run(0);
        } else {
            std::vector<std::thread> threads;
            for (int k = 1; k < used; ++k)
                threads.emplace_back(run, k);
            // The first slice runs on this thread. All must have joined before the counts are read
            // and the buffer is filled again.
            run(0);
            for (std::thread& t : threads)
                t.join();
        }
        uint64_t at = 0;
        for (int k = 0; k < used; ++k) {
            const TLasSliceCounts& c = counts[size_t(k)];
            const uint64_t a = sliceStart(k);
            // If the first of two slices of 125,000 keeps 124,990, the second moves down by 10.
            // Source and target can overlap, hence memmove; the first slice is already in place.
            if (at != a && c.Kept > 0)
                std::memmove(static_cast<void*>(out + at), out + a, c.Kept * sizeof(TLasPointRecord));
            at += c.Kept;
            first += c.First;
            last += c.Last;
            for (int cls = 0; cls < 32; ++cls)
                data.classificationArray[cls] += c.Classes[cls];
        }
        // The next block writes directly behind the kept points, over slots this block left
        // unused.
        kept += uint32_t(at);
        done += n;
    }
    data.iFirstReturn = first;
    data.iLastReturn = last;
    data.iImportedPoints = kept;
    if (kept < data.PointRecord.size()) {
        data.PointRecord.resize(kept);
        data.PointRecord.shrink_to_fit();
    }
    return QString();
}

// Returns true only when the whole file was read. A file without the LAS signature gives false
// without a message box, so the caller may have to report it; other faults are shown here.
bool LoadLasFile(const QString& fileName, const LRect& extent, bool convertFeetToMetres,
                 bool convertMillimetresToMetres, bool shiftBelowSeaLevel, bool transform, int32_t sourceGridKey)
{
    try {
        TReadOptions o;
        o.Extent = extent;
        o.ConvertFeetToMetres = convertFeetToMetres;
        o.ConvertMillimetresToMetres = convertMillimetresToMetres;
        o.ShiftBelowSeaLevel = shiftBelowSeaLevel;
        o.Transform = transform;
        o.SourceGridKey = sourceGridKey;
        // The target is the grid zone current at this moment, so it has to be set before loading.
        o.TargetGridKey = CurrentScaleCs().GridZone;
        // A large cloud shows how far it is read, and Escape stops it between
        // blocks of records; what was read of it goes, so no half cloud is
        // left for a model.
        LongWork::ShowProgressOnStatusBar(s_Analyze + QStringLiteral(": ") + ShownInputName(fileName), QString(), 1000, 1,
                                          true);
        // Closes the progress display on every way out, exceptions included.
        const auto closeProgress = qScopeGuard([] { LongWork::CloseProgress(); });
        UserAbort = false;
        bool stopped = false;
        const QString fault = ReadLasFile(fileName, o, [&stopped](uint64_t done, uint64_t count) {
            // The stop is remembered here, because ReadLasFile returns a text for it as it does
            // for a real fault.
            stopped = !LongWork::ProgressUntilEscape(int64_t(done), int64_t(count));
            return stopped;
        });
        if (stopped) {
            // The user's own stop: logged, no box.
            SilentErrorLog(QStringLiteral("DemLasSys.LoadLasFile: stopped by the user: ") + fileName);
            // Empties the whole store, points of files loaded earlier included.
            ResetLasData();
            return false;
        }
        if (fault.isEmpty())
            return true;
        if (fault != QLatin1String(NoSignature))
            ErrorMessage(fault, QString(), 0);   // a damaged file, not a fault of the program
        return false;
    } catch (const std::bad_alloc&) {
        ErrorMessage(LasFaultWithName(QStringLiteral("DemLasSys.LoadLasFile: ") + s_NotEnoughMemory, fileName),
                     QString(), 0);
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemLasSys.LoadLasFile.FileName: ") + fileName, QString::fromUtf8(e.what()));
        return false;
    }
}

// Joins the bounds as the headers give them, without transformation or unit change. The result is
// all zeros when no file has usable bounds.
LRect GetExtentOfLasFiles(const QStringList& fileNames)
{
    LRect r{0, 0, 0, 0};
    bool any = false;
    try {
        for (const QString& name : fileNames) {
            const TLasHeader h = GetLasHeader(name);
            // Both x bounds are 0 when a file is too short to hold them; joining such a file would
            // stretch the extent to the origin.
            if (h.xMin == 0 && h.xMax == 0)
                continue;
            // Rounds outward so that no point on the edge is lost: 1234.6 as a minimum becomes
            // 1234, 1234.2 as a maximum 1235.
            const auto clampFloor = [](double v) { return Calc::RoundToInt32(std::floor(v)); };
            const auto clampCeil = [](double v) { return Calc::RoundToInt32(std::ceil(v)); };
            const LRect f{clampFloor(h.xMin), clampFloor(h.yMin), clampCeil(h.xMax), clampCeil(h.yMax)};
            // The first file sets the rectangle; joined with the initial zeros, it would reach to
            // the origin.
            if (!any) {
                r = f;
                any = true;
            } else {
                r.x1 = std::min(r.x1, f.x1);
                r.y1 = std::min(r.y1, f.y1);
                r.x2 = std::max(r.x2, f.x2);
                r.y2 = std::max(r.y2, f.y2);
            }
        }
    } catch (const std::exception& e) {
        // What was joined before the failure is still returned.
        InternalErrorMessage(QStringLiteral("DemLasSys.GetExtentOfLasFiles\r\n") + QString::fromUtf8(e.what()));
    }
    return r;
}

// ---- Unpacking ------------------------------------------------------------

TDecompressor DecompressorFromSetting(const QString& commandLine)
{
    // Quoted parts of the setting stay together, so a program path may contain blanks. The first
    // part is the program; the marks %IN% and %OUT% stay in the arguments until a file is
    // unpacked.
    TDecompressor d;
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return d;
    d.Program = parts.takeFirst();
    d.Arguments = parts;
    return d;
}

namespace {

// A fresh folder of its own under the temporary folder, kept after return.
QString LasUnpackFolder()
{
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("zelk-las-XXXXXX")));
    if (!dir.isValid())
        return QString();
    // Otherwise the folder would vanish when dir goes out of scope here. The callers now have to
    // remove it.
    dir.setAutoRemove(false);
    return dir.path();
}

bool HasLasSignature(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("LASF");
}

// Waits in 100 ms steps until done says so or the time is up: the status
// bar's hint names the file with a growing row of points, and the window
// repaints meanwhile (its input waits, so no command starts under the work).
// Where the caller can stop the work (stopped given), Escape ends the wait
// too and sets stopped. False when the time ran out or the user stopped it.
bool LasUnpackWait(const QString& kind, const QString& fileName, int timeoutMs, const std::function<bool()>& done,
                   bool* stopped = nullptr)
{
    const QString hint = MergeMessageParts(s_DecompressFile, kind) + QStringLiteral("  ") + fileName;
    LongWork::ShowHintOnStatusBar(hint);
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    for (int round = 0;; ++round) {
        // Asked before the clock, so work that ends just at the limit still counts as finished.
        if (done()) {
            finished = true;
            break;
        }
        if (clock.elapsed() > timeoutMs)
            break;
        // The row grows from 1 to 20 points and starts again: round 19 shows 20, round 20 shows 1.
        LongWork::ShowHintOnStatusBar(hint + QString(round % 20 + 1, QLatin1Char('.')));
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (stopped) {
            LongWork::TestAbort();
            // The assignment is meant: the caller's flag takes the state of this round, and the
            // loop ends when it is set.
            if ((*stopped = UserAbort))
                break;
        }
        // The first pause is short, so a small file is not held up for a full step.
        std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 10 : 100));
    }
    LongWork::ClearHintOnStatusBar();
    return finished;
}

}

// Takes the path returned by the unpacking and deletes its whole folder, with any other files
// unpacked there.
void RemoveUnpackedFile(const QString& unpackedFileName)
{
    if (unpackedFileName.isEmpty())
        return;
    const QFileInfo info(unpackedFileName);
    QDir folder = info.absoluteDir();
    // The prefix must match the one in LasUnpackFolder. Thanks to this test an ordinary LAS file
    // can be passed too, and its folder stays.
    if (!folder.dirName().startsWith(QLatin1String("zelk-las-")))
        return;   // only what the unpacking made
    folder.removeRecursively();
}

// An empty result means the program was found, either on the PATH or as an executable file at the
// path given.
QString MissingLazDecompressor()
{
    const TDecompressor d = DecompressorFromSetting(LazDecompressorCommand);
    if (!d.Program.isEmpty() && !QStandardPaths::findExecutable(d.Program).isEmpty())
        return QString();
    if (!d.Program.isEmpty() && QFileInfo(d.Program).isExecutable())
        return QString();
    return QStringLiteral("the LAZ decompressor \"%1\" is not installed (or not on the PATH); LAZ files cannot be "
                          "unpacked without it")
        .arg(d.Program);
}

// Returns the path of the unpacked file, which the caller later gives to RemoveUnpackedFile. An
// empty result with a fault is a failure; with an empty fault the name does not end in ".laz" or
// the user stopped the work.
QString DecrompressLazFile(const QString& fileName, QString& fault)
{
    fault.clear();
    if (!fileName.endsWith(QLatin1String(".laz"), Qt::CaseInsensitive))
        return QString();
    const TDecompressor d = DecompressorFromSetting(LazDecompressorCommand);
    const QString folder = LasUnpackFolder();
    if (folder.isEmpty()) {
        SilentErrorLog(QStringLiteral("DemLasSys.DecrompressLazFile: no temporary folder"));
        fault = QStringLiteral("The LAZ file \"%1\" cannot be unpacked: there is no temporary folder to unpack it "
                               "into. Nothing of it was imported.")
                    .arg(QDir::toNativeSeparators(fileName));
        return QString();
    }
    // What the header declares the points take, against the free disk and the
    // packed size, before the decompressor writes any of it.
    const Compress::TBound limit =
        Compress::Tighter(Compress::DiskBound(folder), Compress::StreamBound(QFileInfo(fileName).size()));
    {
        QFile in(fileName);
        // A LAZ file keeps the LAS header uncompressed in front, so the unpacked size can be
        // worked out as offset plus points times record length.
        const TLasHeader h = in.open(QIODevice::ReadOnly) ? HeaderFromBytes(in.read(375)) : TLasHeader();
        const uint64_t points = h.VersionMinor >= 4 && h.NumberOfPoint > 0 ? h.NumberOfPoint : h.NumberOfPointRecords;
        const uint64_t declared = uint64_t(h.OffsetToPointData) + points * h.PointDataRecordLength;
        if (declared > uint64_t(limit.Bytes)) {
            QDir(folder).removeRecursively();
            fault = Compress::TooLargeText(QDir::toNativeSeparators(fileName), int64_t(std::min<uint64_t>(declared, INT64_MAX)),
                                           limit);
            SilentErrorLog(QStringLiteral("DemLasSys.DecrompressLazFile: ") + fault);
            return QString();
        }
    }
    // Only the last suffix is replaced, so "a.b.laz" becomes "a.b.las".
    const QString output = QDir(folder).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".las"));
    QStringList arguments;
    // Each argument reaches the program as a separate string without a shell, so blanks in file
    // names need no quoting.
    for (QString a : d.Arguments) {
        a.replace(QLatin1String("%IN%"), fileName);
        a.replace(QLatin1String("%OUT%"), output);
        arguments << a;
    }
    // Shared end for failures of the program: it removes the folder, logs, sets fault and returns
    // the empty path. The reason has to bring its own full stop, as another sentence follows it.
    const auto failed = [&](const QString& why) {
        QDir(folder).removeRecursively();
        SilentErrorLog(QStringLiteral("DemLasSys.DecrompressLazFile: ") + fileName + QStringLiteral(" / ") + d.Program +
                       QStringLiteral(": ") + why);
        fault = QStringLiteral("The LAZ file \"%1\" could not be unpacked by \"%2\": %3 Nothing of it was imported.")
                    .arg(QDir::toNativeSeparators(fileName), d.Program, why);
        return QString();
    };
    bool tooLarge = false, stopped = false;
    // Cleared before the wait, which takes a set flag as Escape and would stop at once.
    UserAbort = false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program's output is discarded; its error channel goes to that of this process.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(d.Program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        return failed(QStringLiteral("The program cannot be started."));
    // The wait also ends as finished when the bound is passed, so tooLarge has to be tested beside
    // the result.
    if (!LasUnpackWait(QStringLiteral("LAZ"), fileName, LazDecompressorTimeoutMs, [&] {
            // A file that unpacks past its bound is stopped at once.
            if (QFileInfo(output).size() > limit.Bytes)
                return tooLarge = true;
            // The call with 0 lets QProcess notice the end without waiting. It answers false for a
            // process that has already ended, which is why the state is asked too.
            return process.waitForFinished(0) || process.state() == QProcess::NotRunning;
        }, &stopped) || tooLarge) {
        // The program is given up to five seconds to end before its folder is removed, since it
        // may still hold the output open.
        process.kill();
        process.waitForFinished(5000);
        if (stopped) {
            // The user's own stop: nothing of the file stays, and no box.
            QDir(folder).removeRecursively();
            SilentErrorLog(QStringLiteral("DemLasSys.DecrompressLazFile: stopped by the user: ") + fileName);
            return QString();
        }
        if (tooLarge) {
            QDir(folder).removeRecursively();
            // The -1 stands in the place of the size, as the full size is not known when the work
            // is broken off.
            fault = Compress::TooLargeText(QDir::toNativeSeparators(fileName), -1, limit);
            SilentErrorLog(QStringLiteral("DemLasSys.DecrompressLazFile: ") + fault);
            return QString();
        }
        return failed(QStringLiteral("The program did not finish in time."));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failed(QStringLiteral("The program failed (exit code %1).").arg(process.exitCode()));
    // A program can report success and still write nothing or something else, so the result is
    // checked by its first four bytes.
    if (!HasLasSignature(output))
        return failed(QStringLiteral("The program left no LAS file."));
    return output;
}

// Sets the fault for a ".zlas" name and returns an empty path in every case.
QString DecompressZlasFile(const QString& fileName, QString& fault)
{
    fault.clear();
    if (!fileName.endsWith(QLatin1String(".zlas"), Qt::CaseInsensitive))
        return QString();
    fault = QStringLiteral("The zLAS file \"%1\" cannot be imported: zLAS files cannot be unpacked on this system. "
                           "Nothing of it was imported.")
                .arg(QDir::toNativeSeparators(fileName));
    return QString();
}

namespace {

// The LAS entries of a RAR archive, flat into the folder: found the one of
// the wanted name, firstLas the first one; why tells what was skipped or
// went wrong. Touches nothing but its arguments and the files it writes.
void ExtractLasEntries(const QString& fileName, const QString& folder, const QString& wanted, QString& found,
                       QString& firstLas, QString& why)
{
    struct archive* a = archive_read_new();
    // Only the two RAR formats are enabled, so another kind of archive with a ".rar" name is
    // refused.
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    const QByteArray path = QFile::encodeName(fileName);
    if (archive_read_open_filename(a, path.constData(), 65536) != ARCHIVE_OK) {
        why = QString::fromUtf8(archive_error_string(a));
        archive_read_free(a);
        return;
    }
    struct archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                                 : archive_entry_pathname(entry));
        if (archive_entry_filetype(entry) == AE_IFDIR)
            continue;
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) ||
            archive_entry_symlink(entry)) {
            // A skipped entry leaves its reason in why and the search goes on; the caller uses the
            // reason only if no LAS file turns up.
            why = QStringLiteral("its entry \"%1\" is a link, and links are not unpacked.").arg(name);
            continue;
        }
        if (archive_entry_is_encrypted(entry)) {
            why = QStringLiteral("its entry \"%1\" is encrypted, and encrypted entries cannot be read.").arg(name);
            continue;
        }
        if (!Compress::IsSafeEntryName(name)) {
            why = QStringLiteral("its entry \"%1\" has a name that leads outside the folder it is unpacked into.").arg(name);
            continue;
        }
        // Only LAS entries are wanted, flat in the folder.
        const QString bare = QFileInfo(name).fileName();
        if (!bare.endsWith(QLatin1String(".las"), Qt::CaseInsensitive))
            continue;
        const QString target = QDir(folder).filePath(bare);
        // The entry may not fill the disk nor grow out of proportion to the archive.
        const Compress::TBound limit =
            Compress::Tighter(Compress::DiskBound(folder), Compress::StreamBound(QFileInfo(fileName).size()));
        const QString shown = QDir::toNativeSeparators(fileName) + QStringLiteral(" (") + name + QLatin1Char(')');
        // Refuses a declared size before anything is written. The bytes are counted again while
        // unpacking, since the archive may declare no size or a wrong one.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limit.Bytes) {
            why = Compress::TooLargeText(shown, archive_entry_size(entry), limit);
            break;
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            why = QStringLiteral("the unpacked file cannot be made in the temporary folder.");
            break;
        }
        const void* buf = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int rr = ARCHIVE_OK;
        bool ok = true, tooLarge = false;
        int64_t written = 0;
        while ((rr = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK) {
            written += int64_t(size);
            if (written > limit.Bytes) {
                ok = false;
                tooLarge = true;
                break;
            }
            if (out.write(static_cast<const char*>(buf), qint64(size)) != qint64(size)) {
                ok = false;
                break;
            }
        }
        out.close();
        // Only an end-of-data result completes an entry. A partial file is removed and the search
        // ends, while LAS files finished before it remain usable.
        if (!ok || rr != ARCHIVE_EOF) {
            why = tooLarge ? Compress::TooLargeText(shown, -1, limit)
                           : ok ? QString::fromUtf8(archive_error_string(a)) : QStringLiteral("the unpacked file cannot be written (is the disk full?).");
            QFile::remove(target);
            break;
        }
        // Set only after the entry is complete, so neither name can point to a partial file.
        if (firstLas.isEmpty())
            firstLas = target;
        if (bare.compare(wanted, Qt::CaseInsensitive) == 0)
            found = target;
    }
    // An error while reading the entry headers is reported only when no earlier reason exists.
    if (r != ARCHIVE_EOF && r != ARCHIVE_OK && why.isEmpty())
        why = QString::fromUtf8(archive_error_string(a));
    archive_read_free(a);
}

}

// Keeps the same contract as DecrompressLazFile for result and fault, except that the user cannot
// stop it.
QString DecrompressRarFile(const QString& fileName, QString& fault)
{
    fault.clear();
    if (!fileName.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive))
        return QString();
    const auto failed = [&](const QString& folder, const QString& why) {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        SilentErrorLog(QStringLiteral("DemLasSys.DecrompressRarFile: ") + fileName + QStringLiteral(": ") + why);
        // A bound's text already names the file and what was kept.
        fault = why.contains(QLatin1String("the limit is"))
                    ? why
                    : QStringLiteral("The RAR archive \"%1\" could not be unpacked: %2 Nothing of it was imported.")
                          .arg(QDir::toNativeSeparators(fileName), why);
        return QString();
    };
    const QString folder = LasUnpackFolder();
    if (folder.isEmpty())
        return failed(QString(), QStringLiteral("there is no temporary folder to unpack it into."));
    // The entry named like the archive is preferred: "area.rar" is searched for "area.las".
    const QString wanted = QFileInfo(fileName).completeBaseName() + QStringLiteral(".las");
    // The archive is read on a thread of its own: a large one takes a while.
    QString found, firstLas, why;
    std::atomic<bool> extracted{false};
    std::thread worker([&] {
        // An exception leaving a thread would end the program, so it becomes a reason here and the
        // half result is cleared.
        try {
            ExtractLasEntries(fileName, folder, wanted, found, firstLas, why);
        } catch (const std::exception& e) {
            found.clear();
            firstLas.clear();
            why = QString::fromUtf8(e.what());
        }
        // Set last, on success and failure alike; otherwise the wait would go on.
        extracted = true;
    });
    // The limit of about 24.8 days amounts to none. No stop flag is passed, as the worker has no
    // way to be interrupted.
    LasUnpackWait(QStringLiteral("RAR"), fileName, INT32_MAX, [&extracted] { return extracted.load(); });
    // The strings belong to the worker until this join; they may be read only after it.
    worker.join();
    // Without an entry of the wanted name the first LAS file in the archive is taken.
    if (found.isEmpty())
        found = firstLas;
    // The reason of a skipped or broken entry is more useful than the general sentence, so it goes
    // first.
    if (found.isEmpty())
        return failed(folder, why.isEmpty() ? QStringLiteral("The archive holds no LAS file.") : why);
    return found;
}

}
