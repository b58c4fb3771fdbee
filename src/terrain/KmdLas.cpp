// KmdLas.cpp — the point-cloud file, its index and the point-cloud commands.
#include "terrain/KmdLas.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformRegistry.h"
#include "terrain/Dem.h"

// Header, counts and points go to and from the file as raw memory, so the byte order of the
// machine is that of the file.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char KmdLasMarkText[] = "ZELK_LAS";
// 180 bytes stand before the first point: the header and 32 class counts of 4 bytes each.
constexpr uint64_t KmdLasPreamble = 52 + 128;   // header and class counts
// The most records moved in one read or write. At 19 bytes each this is 1275068416 bytes, which
// stays below the 2147483648 a signed 32-bit size cannot hold.
constexpr size_t KmdLasBlockRecords = 0x4000000;
const QString KmdLasRegistryKey = QStringLiteral("Software\\Zelk\\ZELK 2018 Ruzadidazazo\\DefaultSettings");

// The mark is a length byte of 8 followed by eight characters. The remaining bytes are zeroed
// first, so the file holds nothing left over from memory.
void SetKmdLasMark(TKmdLasHeader& h)
{
    std::memset(h.Mark, 0, sizeof h.Mark);
    h.Mark[0] = 8;
    std::memcpy(h.Mark + 1, KmdLasMarkText, 8);
}

// The place of a row in the table is its class number. IR, IG and IB count only with
// FixedInverted: "High Point" sets it and gets black as its second colour, where the complement of
// its grey 127 would be the grey 128.
struct TKmdLasClassInit {
    const char* Name;
    uint8_t R, G, B;
    bool FixedInverted;
    uint8_t IR, IG, IB;
    uint8_t Priority;
};

// The class table; rows marked carry their second colour, the others get the
// complement of their colour.
constexpr TKmdLasClassInit KmdLasClassTable[19] = {
    {"Never classified", 200, 200, 200, false, 0, 0, 0, 18},
    {"Unclassified", 255, 0, 0, false, 0, 0, 0, 17},
    {"Ground (bare earth surface)", 185, 122, 87, false, 0, 0, 0, 16},
    {"Low Vegetation", 0, 128, 0, false, 0, 0, 0, 9},
    {"Medium Vegetation", 139, 255, 116, false, 0, 0, 0, 8},
    {"High Vegetation", 61, 255, 23, false, 0, 0, 0, 7},
    {"Building (Generic)", 25, 25, 25, false, 0, 0, 0, 10},
    {"Low Point", 127, 127, 127, false, 0, 0, 0, 6},
    {"High Point", 127, 127, 127, true, 0, 0, 0, 5},
    {"Water", 33, 209, 255, false, 0, 0, 0, 15},
    {"Railroad", 209, 92, 0, false, 0, 0, 0, 12},
    {"Road", 127, 127, 127, true, 255, 255, 255, 13},
    {"Overlap", 255, 0, 0, false, 0, 0, 0, 4},
    {"Wire - Guard", 0, 0, 0, true, 255, 0, 84, 11},
    {"Wire - Conductor", 0, 0, 0, true, 255, 209, 33, 14},
    {"Transmission Tower", 0, 0, 0, true, 255, 209, 33, 3},
    {"Wire-structur Connector", 0, 0, 0, true, 255, 209, 33, 2},
    {"Bridge", 0, 0, 0, true, 255, 209, 33, 1},
    {"Other", 255, 0, 0, true, 255, 209, 33, 4},
};

// Red sits in the lowest byte: 185, 122, 87 gives 0x577AB9.
uint32_t KmdLasColorValue(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// The cloud's own document goes first, then the current one. The pointer belongs to that document,
// and callers have to expect null.
const TScaleAndCooSystem* KmdLasScaleOf(const TKmd* kmd)
{
    if (kmd && kmd->ScaleCs)
        return kmd->ScaleCs.get();
    if (CurrentKmd && CurrentKmd->ScaleCs)
        return CurrentKmd->ScaleCs.get();
    return nullptr;
}

// Copies bytes instead of casting the pointer, since the array's data need not be aligned for T.
// There is no range check here: offset plus the size of v must lie within b.
template <typename T>
void PutKmdLasField(QByteArray& b, int offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

template <typename T>
T KmdLasFieldAt(const QByteArray& b, int offset)
{
    T v{};
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}

}

TKmdLasHooks& KmdLasHooks()
{
    static TKmdLasHooks hooks;
    return hooks;
}

// ---- Settings record ------------------------------------------------------

void TCreateVegetationBaseMapParameter::Init()
{
    // The assignment below resets every field, so the user's choice of building colour is carried
    // across it.
    const bool yellow = ShowBuildingsInYellowColor;
    *this = TCreateVegetationBaseMapParameter();
    ShowBuildingsInYellowColor = yellow;
}

// The fixed layout of the stored settings record. Doubles stand at multiples of 8 and the gaps
// between the fields stay zero, so equal settings give equal bytes. FromBytes reads the same
// offsets; a field moved here has to move there too, and a changed length makes it refuse records
// stored earlier.
QByteArray TCreateVegetationBaseMapParameter::ToBytes() const
{
    QByteArray b(120, '\0');
    PutKmdLasField(b, 0, CellSize);
    PutKmdLasField(b, 8, ThresholdUndergrowthLow);
    PutKmdLasField(b, 16, ThresholdUndergrowthHigh);
    PutKmdLasField(b, 24, NeighborhoodKernelUndergrowth);
    PutKmdLasField(b, 32, ThresholdUndergrowthSlow);
    PutKmdLasField(b, 40, ThresholdUndergrowthDifficult);
    PutKmdLasField(b, 48, ThresholdVegetationLow);
    PutKmdLasField(b, 56, ThresholdVegetationHigh);
    PutKmdLasField(b, 64, NeighborhoodKernelVegetation);
    PutKmdLasField(b, 72, ThresholdVegetationSlow);
    PutKmdLasField(b, 80, ThresholdVegetationDifficult);
    PutKmdLasField(b, 88, ThresholdVegetationVeryDifficult);
    PutKmdLasField(b, 96, uint8_t(UseFilter));
    PutKmdLasField(b, 97, uint8_t(ShowAreaWithNoData));
    PutKmdLasField(b, 104, ThresholdOverlapPointsLow);
    PutKmdLasField(b, 112, uint8_t(ShowBuildingsInYellowColor));
    return b;
}

bool TCreateVegetationBaseMapParameter::FromBytes(const QByteArray& b)
{
    if (b.size() != 120)
        return false;
    // Everything is read into a copy that replaces the settings only after the last check, so a
    // refused record leaves them untouched.
    TCreateVegetationBaseMapParameter p;
    p.CellSize = KmdLasFieldAt<int32_t>(b, 0);
    p.ThresholdUndergrowthLow = KmdLasFieldAt<double>(b, 8);
    p.ThresholdUndergrowthHigh = KmdLasFieldAt<double>(b, 16);
    p.NeighborhoodKernelUndergrowth = KmdLasFieldAt<int32_t>(b, 24);
    p.ThresholdUndergrowthSlow = KmdLasFieldAt<double>(b, 32);
    p.ThresholdUndergrowthDifficult = KmdLasFieldAt<double>(b, 40);
    p.ThresholdVegetationLow = KmdLasFieldAt<double>(b, 48);
    p.ThresholdVegetationHigh = KmdLasFieldAt<double>(b, 56);
    p.NeighborhoodKernelVegetation = KmdLasFieldAt<int32_t>(b, 64);
    p.ThresholdVegetationSlow = KmdLasFieldAt<double>(b, 72);
    p.ThresholdVegetationDifficult = KmdLasFieldAt<double>(b, 80);
    p.ThresholdVegetationVeryDifficult = KmdLasFieldAt<double>(b, 88);
    p.UseFilter = b[96] != 0;
    p.ShowAreaWithNoData = b[97] != 0;
    p.ThresholdOverlapPointsLow = KmdLasFieldAt<double>(b, 104);
    p.ShowBuildingsInYellowColor = b[112] != 0;
    // These are the kernel sizes LasKernelWeight has weights for; with any other one every cell
    // would weigh 0.
    const auto kernelOk = [](int32_t k) { return k == 1 || k == 3 || k == 5 || k == 7; };
    const double thresholds[] = {p.ThresholdUndergrowthLow,       p.ThresholdUndergrowthHigh,
                                 p.ThresholdUndergrowthSlow,      p.ThresholdUndergrowthDifficult,
                                 p.ThresholdVegetationLow,        p.ThresholdVegetationHigh,
                                 p.ThresholdVegetationSlow,       p.ThresholdVegetationDifficult,
                                 p.ThresholdVegetationVeryDifficult, p.ThresholdOverlapPointsLow};
    if (p.CellSize <= 0 || !kernelOk(p.NeighborhoodKernelUndergrowth) || !kernelOk(p.NeighborhoodKernelVegetation) ||
        !std::all_of(std::begin(thresholds), std::end(thresholds), [](double v) { return std::isfinite(v); }))
        return false;
    *this = p;
    return true;
}

// ---- Index -------------------------------------------------------------------

int32_t LasKernelWeight(int32_t kernel, int32_t r, int32_t c)
{
    if (kernel != 1 && kernel != 3 && kernel != 5 && kernel != 7)
        return 0;
    if (r < 0 || c < 0 || r >= kernel || c >= kernel)
        return 0;
    const int32_t centre = kernel / 2;
    // Indexed by the steps from the centre, rows plus columns. In a kernel of 3 the corner is 1 +
    // 1 steps away and weighs 71, while the centre and its direct neighbours weigh 100. The
    // farthest corner of a kernel of 7 is 3 + 3 steps away and takes the last entry, so a larger
    // kernel would need a longer table.
    static constexpr int32_t byDistance[] = {100, 100, 71, 58, 50, 44, 41};
    return byDistance[std::abs(r - centre) + std::abs(c - centre)];
}

// Cells are numbered row by row from the south-west corner. With EastingMin 500, NorthingMin 200
// and a width of 10, the point 503, 202 lies in column 3 of row 2 and gets 23. The result is
// written even when the point is outside, so it means something only when true is returned. The
// differences are taken in 64 bits so that far-off coordinates cannot wrap.
bool TSpatialIndex::GetTileIndex(int32_t easting, int32_t northing, int32_t& tileIndex) const
{
    const int64_t column = int64_t(easting) - EastingMin, row = int64_t(northing) - NorthingMin;
    tileIndex = int32_t(row * Width + column);
    return column >= 0 && column < Width && row >= 0 && row < Height;
}

// Collects the index cells under a kernel window with their weights. The window is half open: its
// maximum easting and northing no longer belong to it. Without doClear the cells are appended to
// what the list holds; with it the list is emptied even when the kernel size is unknown or the
// window misses the index.
void TSpatialIndex::AddTiles(std::vector<TTile>& list, int32_t eastingMin, int32_t eastingMax, int32_t northingMin,
                             int32_t northingMax, int32_t kernel, bool doClear) const
{
    try {
        if (doClear)
            list.clear();
        const int32_t cellSize =
            Las && Las->CreateVegetationBaseMapParameter.CellSize > 0 ? Las->CreateVegetationBaseMapParameter.CellSize : 1;
        // Only the window's part inside the index and inside the kernel can
        // weigh; the cells go in the same order as a walk over the whole window.
        if (LasKernelWeight(kernel, 0, 0) <= 0)
            return;
        const int64_t nEnd = std::min<int64_t>({northingMax, int64_t(NorthingMin) + Height,
                                                int64_t(northingMin) + int64_t(kernel) * cellSize});
        // Three limits end the window: its own edge, the index and the kernel's reach. With a
        // kernel of 3, a cell size of 2 and a start at 100 the reach ends before 106, even if
        // eastingMax is larger.
        const int64_t eEnd = std::min<int64_t>({eastingMax, int64_t(EastingMin) + Width,
                                                int64_t(eastingMin) + int64_t(kernel) * cellSize});
        const int64_t n0 = std::max<int64_t>(northingMin, NorthingMin), e0 = std::max<int64_t>(eastingMin, EastingMin);
        if (n0 >= nEnd || e0 >= eEnd)
            return;
        list.reserve(list.size() + size_t((nEnd - n0) * (eEnd - e0)));
        for (int64_t n = n0; n < nEnd; ++n) {
            const int32_t r = int32_t((n - northingMin) / cellSize);
            // Already holds the subtraction of EastingMin, so adding e gives the same number
            // GetTileIndex would.
            const int64_t rowStart = (n - NorthingMin) * Width - EastingMin;
            // One weight per block of cellSize columns.
            for (int64_t e = e0; e < eEnd;) {
                // Counted from the window's start, not from e0, so a window that begins west of
                // the index still gets the right kernel column for its first visible cell.
                const int32_t c = int32_t((e - eastingMin) / cellSize);
                const int32_t weight = LasKernelWeight(kernel, r, c);
                const int64_t blockEnd = std::min<int64_t>(eEnd, int64_t(eastingMin) + int64_t(c + 1) * cellSize);
                for (; e < blockEnd; ++e)
                    list.push_back({int32_t(rowStart + e), weight});
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSpatialIndex.AddToTile()"), QString::fromUtf8(e.what()));
    }
}

// The arrays that grow with the cloud give their memory back; the three tile lists keep theirs.
// The link to the owning cloud is not touched.
void TSpatialIndex::Clear()
{
    EastingMin = EastingMax = NorthingMin = NorthingMax = Width = Height = 0;
    CellStart.clear();
    CellStart.shrink_to_fit();
    PointIndex.clear();
    PointIndex.shrink_to_fit();
    Outside.clear();
    Outside.shrink_to_fit();
    TilesCenter.clear();
    TilesKernelUndergrowth.clear();
    TilesKernelVegetation.clear();
}

// ---- File ----------------------------------------------------------------------

namespace KmdLasFile {

namespace {

// An empty text means the preamble is good. Header and counts are filled in before they are
// judged, so after a fault they may hold whatever the file contained.
QString KmdLasCheckHeader(const QByteArray& preamble, uint64_t fileSize, TKmdLasHeader& h, uint32_t (&classes)[32])
{
    if (uint64_t(preamble.size()) < KmdLasPreamble)
        return QString::fromLatin1(InvalidSizeV1);
    std::memcpy(&h, preamble.constData(), sizeof h);
    std::memcpy(classes, preamble.constData() + 52, 128);
    if (h.Mark[0] != 8 || std::memcmp(h.Mark + 1, KmdLasMarkText, 8) != 0)
        return QString::fromLatin1(InvalidMark) + QStringLiteral("\r\n") +
               InDoubleQuotes(QString::fromLatin1(reinterpret_cast<const char*>(h.Mark + 1), std::min<int>(h.Mark[0], 11)));
    if (h.VersionMajor != 12)
        return QString::fromLatin1(InvalidVersion) + QString::number(h.VersionMajor);
    // Only 0 and 1 were ever written; any other layout is unknown.
    if (h.VersionMinor > 1)
        return QString::fromLatin1(InvalidVersionMinor) + QString::number(h.VersionMinor);
    // The size must match exactly: 1000 points of version 1 need 1000 * 19 + 180 = 19180 bytes.
    // The product is formed in 64 bits, so no declared count can wrap it. Read and ReadBytes rely
    // on this test before they reserve memory or copy.
    const uint64_t record = h.VersionMinor == 0 ? 17 : 19;
    if (fileSize != uint64_t(h.NumberOfPoints) * record + KmdLasPreamble)
        return QString::fromLatin1(h.VersionMinor == 0 ? InvalidSizeV0 : InvalidSizeV1);
    return QString();
}

// An old record is the first 17 bytes of the present one. Each target is reset first, so the
// fields behind them hold their defaults.
void KmdLasUnpackV0(const char* from, size_t count, TLasPointRecord* to)
{
    for (size_t i = 0; i < count; ++i, from += 17) {
        to[i] = TLasPointRecord();
        std::memcpy(static_cast<void*>(&to[i]), from, 17);
    }
}

}

// Does for bytes in memory what Read does for a file, with the same checks and the same fault
// texts; an empty text means success.
QString ReadBytes(const QByteArray& bytes, TKmdLasHeader& header, uint32_t (&classes)[32],
                  std::vector<TLasPointRecord>& points)
{
    const QString fault = KmdLasCheckHeader(bytes.left(int(KmdLasPreamble)), uint64_t(bytes.size()), header, classes);
    if (!fault.isEmpty())
        return fault;
    points.assign(header.NumberOfPoints, TLasPointRecord());
    const char* from = bytes.constData() + KmdLasPreamble;
    if (header.VersionMinor == 0)
        KmdLasUnpackV0(from, points.size(), points.data());
    else if (!points.empty())
        std::memcpy(points.data(), from, points.size() * sizeof(TLasPointRecord));
    return QString();
}

// Returns an empty text on success. When the header is refused the points passed in are left as
// they were; when a block cannot be read in full they are emptied, so half a cloud is not handed
// on.
QString Read(const QString& fileName, TKmdLasHeader& header, uint32_t (&classes)[32],
             std::vector<TLasPointRecord>& points)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return s_FileNotFound;
    const QString fault = KmdLasCheckHeader(file.read(qint64(KmdLasPreamble)), uint64_t(file.size()), header, classes);
    if (!fault.isEmpty())
        return fault;
    // The size matches the count, so the memory is what the file holds.
    points.clear();
    // The old block is given up before the new one is reserved, so the two are not held at once.
    // Large pages are asked for between reserving and filling, while the new memory has not been
    // written to yet.
    if (points.capacity() < header.NumberOfPoints) {
        points.shrink_to_fit();
        points.reserve(header.NumberOfPoints);
        DemLasSys::AskForLargePages(points.data(), header.NumberOfPoints * sizeof(TLasPointRecord));
    }
    points.assign(header.NumberOfPoints, TLasPointRecord());
    const size_t record = header.VersionMinor == 0 ? 17 : 19;
    QByteArray v0;
    for (size_t done = 0; done < points.size();) {
        // Current records are read straight into their place. Old ones pass through a buffer, and
        // a block of a million records keeps that at 17 MB.
        const size_t n = std::min(points.size() - done, header.VersionMinor == 0 ? size_t(1000000) : KmdLasBlockRecords);
        const qint64 want = qint64(n * record);
        char* target = reinterpret_cast<char*>(points.data() + done);
        if (header.VersionMinor == 0) {
            v0.resize(want);
            target = v0.data();
        }
        if (file.read(target, want) != want) {
            points.clear();
            return QStringLiteral("TKmdLas.Load: read failed");
        }
        if (header.VersionMinor == 0)
            KmdLasUnpackV0(v0.constData(), n, points.data() + done);
        done += n;
    }
    return QString();
}

// Sorts the points into cells of one metre: the points of cell c are PointIndex[CellStart[c]] up
// to, but not including, PointIndex[CellStart[c + 1]], and those without a cell go to Outside. It
// also changes the points, turning x and y from real-world hundredths into map coordinates and
// classes above 18 into 18. It must therefore run only once on points just read, and after a fault
// the points are partly converted and have to be dropped.
QString BuildIndex(const TKmdLasHeader& header, std::vector<TLasPointRecord>& points, TSpatialIndex& index,
                   const TScaleAndCooSystem& cs)
{
    index.Clear();
    // The lower edges go down and the upper ones up to whole metres, so the cells cover the whole
    // extent the header states.
    const int64_t e0 = int64_t(std::floor(header.EastingMin100 / 100.0));
    const int64_t n0 = int64_t(std::floor(header.NorthingMin100 / 100.0));
    const int64_t e1 = int64_t(std::ceil(header.EastingMax100 / 100.0));
    const int64_t n1 = int64_t(std::ceil(header.NorthingMax100 / 100.0));
    const int64_t w = e1 - e0, hgt = n1 - n0;
    // A damaged extent must not take more memory than the points justify.
    const int64_t allowed = std::min<int64_t>(MaxIndexCells, MinIndexCells + 64 * int64_t(points.size()));
    // A width or height of 0 passes. There are no cells then, and every point ends up in Outside.
    if (w < 0 || hgt < 0 || (w > 0 && hgt > allowed / w))
        return QString::fromLatin1(IndexTooLarge);
    index.EastingMin = int32_t(e0);
    index.NorthingMin = int32_t(n0);
    index.EastingMax = int32_t(e1);
    index.NorthingMax = int32_t(n1);
    index.Width = int32_t(w);
    index.Height = int32_t(hgt);
    const size_t cells = size_t(w * hgt);
    // Each point's cell and map coordinate, in slices side by side; then
    // the counts per cell and the indices in file order.
    std::vector<int32_t> cellOf;
    // Reserved before it is filled for the same reason as in Read. The value -1 marks a point
    // without a cell.
    cellOf.reserve(points.size());
    DemLasSys::AskForLargePages(cellOf.data(), points.size() * sizeof(int32_t));
    cellOf.assign(points.size(), -1);
    const TRealWorldToMap toMap(cs);
    // Several slices may set it, so it is atomic. A slice stops at its first point that has no map
    // coordinate, while the others may run on; the flag is read only after all of them have been
    // joined.
    std::atomic<bool> outside{false};
    const auto mapSlice = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            TLasPointRecord& p = points[i];
            if (p.Classification > 18)
                p.Classification = 18;
            // The cell has to be found before x and y are overwritten below. Rounding down matters
            // for negative coordinates: -150 belongs to metre -2, where an integer division would
            // give -1.
            const int32_t e = int32_t(std::floor(p.x / 100.0)), n = int32_t(std::floor(p.y / 100.0));
            int32_t cell = 0;
            if (index.GetTileIndex(e, n, cell))
                cellOf[i] = cell;
            // Every point goes to its map coordinate, in a cell or not.
            TPoint m;
            if (!toMap.Map(p.x / 100.0, p.y / 100.0, m)) {
                outside = true;
                return;
            }
            p.x = m.x;
            p.y = m.y;
        }
    };
    // Below 65536 points one slice does it all. Otherwise slice k runs from size * k / slices to
    // size * (k + 1) / slices: with 100000 points and 8 slices, slice 1 takes 12500 to 24999. The
    // slices do not overlap, so the writes to points and cellOf need no lock. Slice 0 runs on the
    // calling thread.
    const size_t slices = points.size() < 65536 ? 1 : size_t(DemLasSys::Cores());
    std::vector<std::thread> threads;
    for (size_t k = 1; k < slices; ++k)
        threads.emplace_back(mapSlice, points.size() * k / slices, points.size() * (k + 1) / slices);
    mapSlice(0, points.size() / slices);
    for (std::thread& t : threads)
        t.join();
    if (outside) {
        index.Clear();
        return QString::fromLatin1(OutsideMap);
    }
    // Each count is put one place behind its cell, so that the summing below turns counts into
    // start positions: 2, 0 and 3 points give 0, 2, 2, 5. The last entry is the number of points
    // that have a cell.
    index.CellStart.assign(cells + 1, 0);
    for (const int32_t cell : cellOf)
        if (cell >= 0)
            ++index.CellStart[size_t(cell) + 1];
    for (size_t c = 0; c < cells; ++c)
        index.CellStart[c + 1] += index.CellStart[c];
    index.PointIndex.reserve(index.CellStart[cells]);
    DemLasSys::AskForLargePages(index.PointIndex.data(), index.CellStart[cells] * sizeof(uint32_t));
    index.PointIndex.resize(index.CellStart[cells]);
    // The next free place of each cell, a copy because CellStart itself has to stay. Walking the
    // points in file order leaves the indices within a cell ascending.
    std::vector<uint32_t> next(index.CellStart.begin(), index.CellStart.end() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        if (cellOf[i] >= 0)
            index.PointIndex[next[size_t(cellOf[i])]++] = uint32_t(i);
        else
            index.Outside.push_back(uint32_t(i));
    return QString();
}

}

// ---- The point cloud ---------------------------------------------------------

TKmdLas::TKmdLas(TKmd* owner) : Kmd(owner)
{
    // The index reads the cell size of the settings through this pointer, so it must keep naming
    // the cloud it is part of.
    SpatialIndex.Las = this;
    struct TVegetationClass {
        const char* Name;
        uint8_t R, G, B;
    };
    static constexpr TVegetationClass classes[10] = {
        {"Forest", 255, 255, 255},          {"Undergrowth Slow", 191, 128, 255},
        {"Undergrowth Difficult", 128, 0, 255}, {"Vegetation Slow", 204, 255, 179},
        {"Vegetation Difficult", 153, 255, 102}, {"Vegetation Very Difficult", 51, 255, 0},
        {"Building", 25, 25, 25},           {"Open", 255, 201, 15},
        {"OpenRough", 255, 224, 119},       {"NoData", 255, 0, 0}};
    // Names and both colour lists are filled in step, so one index serves all three.
    for (const TVegetationClass& c : classes) {
        ClassNames << QString::fromLatin1(c.Name);
        ClassColors.push_back(KmdLasColorValue(c.R, c.G, c.B));
        ClassColorsRgb.push_back({c.R, c.G, c.B});
    }
    ClassNumbers = {10400405, 10400407, 10400409, 10400406, 10400408, 10400410};
}

// Empties the cloud and fills the class table, with every class checked and the frame shown. The
// file name, the parameter string and the vegetation settings stay, which Load depends on: it
// calls this before it looks at Filename.
void TKmdLas::Init()
{
    try {
        Header = TKmdLasHeader();
        SetKmdLasMark(Header);
        Header.VersionMajor = 12;
        Header.VersionMinor = 1;
        std::fill(std::begin(ClassificationArray), std::end(ClassificationArray), 0u);
        Loaded = false;
        IsShowingFrame = true;
        Points.clear();
        SpatialIndex.Clear();
        for (int k = 0; k < 19; ++k) {
            const TKmdLasClassInit& c = KmdLasClassTable[k];
            TLasClassRow& row = LasClassificationArray[k];
            row.Number = uint8_t(k);
            row.Name = QString::fromLatin1(c.Name);
            row.ColorRgb = {c.R, c.G, c.B};
            row.ColorInverted = c.FixedInverted ? KmdLasColorValue(c.IR, c.IG, c.IB)
                                                : KmdLasColorValue(255 - c.R, 255 - c.G, 255 - c.B);
            row.IsChecked = true;
            row.RenderPriority = c.Priority;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmdLas.Init()"), QString::fromUtf8(e.what()));
    }
}

// Writes the imported points in LasData(), not those of this cloud, to a file. The header is built
// from them, and with a loaded terrain model their height above ground is worked out first, in the
// shared records themselves. The cloud counts as not loaded afterwards, also on success: Load has
// to be called to show it.
bool TKmdLas::Save(const QString& fileName)
{
    Loaded = false;
    try {
        TLasData& data = LasData();
        std::vector<TLasPointRecord>& points = data.PointRecord;
        // The vector may be longer than what was imported, so the smaller number is the one that
        // counts.
        const size_t count = std::min<size_t>(data.iImportedPoints, points.size());
        if (count == 0) {
            InternalErrorMessage(QStringLiteral("TKmdLas.Save()"), QStringLiteral("No points"));
            return false;
        }
        SetKmdLasMark(Header);
        Header.VersionMajor = 12;
        Header.VersionMinor = 1;
        Header.NumberOfPoints = uint32_t(count);
        std::copy(std::begin(data.classificationArray), std::end(data.classificationArray), ClassificationArray);
        // Without a loaded model the points keep the height above ground they came with.
        const TDem* dem = Kmd && Kmd->Dem && Kmd->Dem->Loaded ? Kmd->Dem.get() : nullptr;
        if (dem)
            for (size_t i = 0; i < count; ++i) {
                TLasPointRecord& p = points[i];
                const double ground = dem->GetHeightRealWorld(TFPoint{p.x / 100.0, p.y / 100.0}) * 100;
                // A ground height of exactly 0 is taken as no height, and the point gets 0 instead
                // of its full elevation.
                if (ground == 0) {
                    p.HeightAboveGound = 0;
                    continue;
                }
                // In hundredths: a point at 45230 over ground at 432.10 m gets 45230 - 43210 =
                // 2020. Points below the ground get 0, and anything higher than 655.35 m is held
                // at 65535, the most the field can take.
                const double h = std::clamp(p.z - ground, 0.0, 65535.0);
                p.HeightAboveGound = uint16_t(std::nearbyint(h));
            }
        const TLasPointRecord& p0 = points[0];
        int32_t eMin = p0.x, eMax = p0.x, nMin = p0.y, nMax = p0.y, hMin = p0.z, hMax = p0.z;
        uint16_t aboveMax = 0, vegMax = 0, iMin = p0.Intensity, iMax = p0.Intensity;
        // The first point counts like every other: a first point 700 m up
        // must not become the highest height above ground.
        for (size_t i = 0; i < count; ++i) {
            // Values first: the packed record's fields may not be bound to references.
            const TLasPointRecord& p = points[i];
            const int32_t px = p.x, py = p.y, pz = p.z;
            const uint16_t above = p.HeightAboveGound, intensity = p.Intensity;
            eMin = std::min(eMin, px);
            eMax = std::max(eMax, px);
            nMin = std::min(nMin, py);
            nMax = std::max(nMax, py);
            hMin = std::min(hMin, pz);
            hMax = std::max(hMax, pz);
            // The value 65535 may stand for a height that was cut off, so it is left out of both
            // maxima. Classes 3 to 5 are the three vegetation rows of the class table.
            if (above != 65535) {
                aboveMax = std::max(aboveMax, above);
                if (p.Classification >= 3 && p.Classification <= 5)
                    vegMax = std::max(vegMax, above);
            }
            iMin = std::min(iMin, intensity);
            iMax = std::max(iMax, intensity);
        }
        // Rounds to the nearest metre, not outward: 123456 becomes 123500, but 100040 becomes
        // 100000. A point at the latter edge then lies just beyond the last cell, and BuildIndex
        // puts it into Outside. Heights are stored unrounded.
        const auto metres = [](int32_t v) { return Calc::RoundToInt32(Calc::RoundEven(v / 100.0) * 100.0); };
        Header.EastingMin100 = metres(eMin);
        Header.EastingMax100 = metres(eMax);
        Header.NorthingMin100 = metres(nMin);
        Header.NorthingMax100 = metres(nMax);
        Header.HeightMin100 = hMin;
        Header.HeightMax100 = hMax;
        Header.HeightAboveGoundMax100 = aboveMax;
        Header.HeightVegetationAboveGoundMax100 = vegMax;
        Header.IntensityMin = iMin;
        Header.IntensityMax = iMax;
        // A temporary beside the file, renamed over it when whole, so a
        // failed save leaves the old file as it was. It is not forced to the
        // disk first: the file is made again from its LAS file, and eight
        // tiles saved at once would wait on each other's tens of megabytes.
        static std::atomic<uint32_t> saves{0};
        // Process number and counter keep two programs, or two saves at once in this one, from
        // sharing a temporary; NewOnly refuses a name that exists.
        QFile file(fileName + QStringLiteral(".~%1-%2").arg(QCoreApplication::applicationPid()).arg(saves++));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            InternalErrorMessage(QStringLiteral("TKmdLas.Save()"), fileName + QStringLiteral("\r\n") + file.errorString());
            return false;
        }
        bool written = file.write(reinterpret_cast<const char*>(&Header), sizeof Header) == qint64(sizeof Header) &&
                       file.write(reinterpret_cast<const char*>(ClassificationArray), sizeof ClassificationArray) ==
                           qint64(sizeof ClassificationArray);
        for (size_t done = 0; written && done < count;) {
            const size_t n = std::min(count - done, KmdLasBlockRecords);
            const qint64 bytes = qint64(n * sizeof(TLasPointRecord));
            written = file.write(reinterpret_cast<const char*>(points.data() + done), bytes) == bytes;
            done += n;
        }
        // The error text is fetched before closing because close resets it. The error state is
        // then asked again, since closing can fail as well, and the file must be closed before it
        // is renamed.
        written = written && file.flush();
        QString failure = file.errorString();
        file.close();
        written = written && file.error() == QFileDevice::NoError;
        std::error_code renamed;
        if (written)
            std::filesystem::rename(std::filesystem::path(file.fileName().toStdString()),
                                    std::filesystem::path(fileName.toStdString()), renamed);
        // On failure only the temporary is removed. Filename is not changed either, so the cloud
        // goes on naming its former file.
        if (!written || renamed) {
            if (renamed)
                failure = QString::fromStdString(renamed.message());
            file.remove();
            InternalErrorMessage(QStringLiteral("TKmdLas.Save()"), fileName + QStringLiteral("\r\n") + failure);
            return false;
        }
        Filename = fileName;
        Loaded = false;
        SaveDataInParamaterStrings();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmdLas.Save()"), QString::fromUtf8(e.what()));
        return false;
    }
}

namespace {

// The suffix decides for the packed formats; otherwise the first four bytes do, so a LAS file is
// known even under another suffix. A file that cannot be opened counts as not raw.
bool IsRawLasFile(const QString& fileName)
{
    QFile f(fileName);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"laz" || suffix == u"zlas" || (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("LASF"));
}

}  // namespace

namespace KmdLasFile {

// Turns a fault text from reading or indexing into a sentence for the user. Faults are compared by
// their beginning because some carry more behind it, such as the version number found. One that
// matches nothing is called damage, so a new fault text needs its own branch here.
QString RefusalText(const QString& fault, const QString& fileName)
{
    QString what = QStringLiteral("it is damaged");
    if (fault.startsWith(QLatin1String(InvalidMark)))
        what = QStringLiteral("it is no point-cloud file of this program (its first bytes are wrong)");
    else if (fault.startsWith(QLatin1String(InvalidVersion)) || fault.startsWith(QLatin1String(InvalidVersionMinor)))
        what = QStringLiteral("it was written in a version this program cannot read");
    else if (fault.startsWith(QLatin1String(InvalidSizeV0)) || fault.startsWith(QLatin1String(InvalidSizeV1)))
        what = QStringLiteral("its size does not match the points it declares: it is cut short or damaged");
    else if (fault.startsWith(QLatin1String(IndexTooLarge)))
        what = QStringLiteral("its points spread over an extent too large to index");
    else if (fault.startsWith(QLatin1String(OutsideMap)))
        what = QStringLiteral("its points lie outside the map's drawing area");
    else if (fault.contains(QLatin1String("no coordinate system")))
        what = QStringLiteral("the map has no coordinate system to place its points in");
    return QStringLiteral("The point-cloud file \"%1\" cannot be loaded: %2. It was not loaded.")
        .arg(QDir::toNativeSeparators(fileName), what);
}

}  // namespace KmdLasFile

// Reads the file in Filename, or with isLoadFromParameterStrings the one the map's settings name,
// and indexes it. The checks run from cheap to costly: name, existence, kind of file, header,
// points, index. Each failure from the existence question on tells the user or returns with the
// cloud not loaded.
void TKmdLas::Load(bool isLoadFromParameterStrings, bool openDialog)
{
    // A cloud shown before goes, so its frame must leave the screen too.
    const bool wasShown = Loaded && IsShowingFrame;
    Init();
    // Stores the cloud as not loaded while keeping its name, so opening the map again does not try
    // the same file once more. It redraws only when a frame was on the screen before.
    const auto notLoaded = [this, wasShown] {
        Loaded = false;
        SaveDataInParamaterStrings();
        if (wasShown)
            RedrawScreen();
    };
    try {
        if (isLoadFromParameterStrings) {
            if (ParameterString.isEmpty())
                return;
            // Loaded serves for a moment as the stored wish to load the cloud. It is turned off
            // again below, since no point has been read yet.
            LoadDataFromParameterStrings();
            if (!Loaded)
                return;
            Loaded = false;
        }
        if (Filename.isEmpty())
            return;
        if (!QFileInfo::exists(Filename)) {
            const TKmdLasHooks& hooks = KmdLasHooks();
            // Without an installed question the answer is no, so a run without a window does not
            // wait for anyone.
            const bool found = FindMovedFile(
                Filename, Kmd ? Kmd->FileName : QString(),
                [&] { return hooks.AskOkCancel && hooks.AskOkCancel(s_KmdLasSearch, Filename); },
                hooks.OpenFileDialog, s_OpenKmdLas, s_LidarPointCloudManager + QStringLiteral("(*.kmdLas)"));
            if (!found) {
                notLoaded();
                return;
            }
        }
        if (!FileExistsOrSay(Filename, 1320))
            return;
    } catch (const std::exception& e) {
        notLoaded();
        InternalErrorMessage(QStringLiteral("TKmdLas.Load.Filename (1): ") + InDoubleQuotes(Filename),
                             QString::fromUtf8(e.what()));
        return;
    }
    // A LAS file is the wizard's input, not a cloud the manager shows: say
    // where the manager's files come from.
    if (IsRawLasFile(Filename)) {
        // Decided before the points are read: the general refusal would call the file no point
        // cloud, while this message names the way to get one.
        notLoaded();
        ErrorMessage(QStringLiteral("\"%1\" is a LAS file. The point-cloud manager shows the program's own point-cloud "
                                    "files (*.kmdLas); the elevation model wizard makes one from LAS files when \"%2\" "
                                    "is chosen.")
                         .arg(QFileInfo(Filename).fileName(), s_CreateVegetationBaseMap),
                     Filename, 1320, false);
        return;
    }
    try {
        // Each step runs only when the one before left no fault. The missing coordinate system is
        // caught in between, because indexing dereferences it.
        QString fault = KmdLasFile::Read(Filename, Header, ClassificationArray, Points);
        const TScaleAndCooSystem* cs = KmdLasScaleOf(Kmd);
        if (fault.isEmpty() && !cs)
            fault = QStringLiteral("TKmdLas.Load: no coordinate system");
        if (fault.isEmpty())
            fault = KmdLasFile::BuildIndex(Header, Points, SpatialIndex, *cs);
        // Init drops the header, points and index a failed step may have filled in part.
        if (!fault.isEmpty()) {
            const QString name = Filename;
            Init();
            Filename = name;
            notLoaded();
            // A damaged file, not a fault of the program: the routine goes to the log.
            SilentErrorLog(fault + QStringLiteral("\r\nFilename: ") + name);
            ErrorMessage(KmdLasFile::RefusalText(fault, name), QString(), 1320, false);
            return;
        }
        // A file without points reads without a fault but does not count as loaded, so no frame is
        // drawn for it.
        Loaded = Header.NumberOfPoints > 0;
        SaveDataInParamaterStrings();
        if (IsShowingFrame)
            RedrawScreen();
        if (openDialog && KmdLasHooks().OpenManager)
            KmdLasHooks().OpenManager();
    } catch (const std::exception& e) {
        const QString name = Filename;
        Init();
        Filename = name;
        notLoaded();
        InternalErrorMessage(QStringLiteral("TKmdLas.Load.Filename (2): ") + InDoubleQuotes(name),
                             QString::fromUtf8(e.what()));
    }
}

// A cancelled dialog, or none installed, leaves the cloud that is shown as it is.
void TKmdLas::Open()
{
    if (!MapIsOpen || !Kmd)
        return;
    const QString chosen = KmdLasHooks().OpenFileDialog
                               ? KmdLasHooks().OpenFileDialog(s_Load, s_KmdLasFiles + QStringLiteral(" (*.kmdLas)"), Filename)
                               : QString();
    if (chosen.isEmpty())
        return;
    Filename = chosen;
    Load(false, true);
}

// Gives back the memory of the points and the index. The file name stays in the settings with the
// loaded flag off, so the cloud does not come back by itself when the map is opened again.
void TKmdLas::Close()
{
    if (!MapIsOpen || !Kmd || !Loaded)
        return;
    try {
        Points.clear();
        Points.shrink_to_fit();
        SpatialIndex.Clear();
        Loaded = false;
        SaveDataInParamaterStrings();
        if (KmdLasHooks().CloseManager)
            KmdLasHooks().CloseManager();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmdLas.Close"), QString::fromUtf8(e.what()));
    }
}

void TKmdLas::ToggleShowFrame()
{
    if (!MapIsOpen || !Kmd || !Loaded)
        return;
    IsShowingFrame = !IsShowingFrame;
    SaveDataInParamaterStrings();
    RedrawScreen();
}

// Draws the header's extent as a closed line: the fifth corner repeats the first. The corners are
// converted to map coordinates one by one, so the frame need not be upright on the map.
void TKmdLas::MarkFrame(Platform::TDeviceContext& dc) const
{
    if (!MapIsOpen || !Loaded || !IsShowingFrame)
        return;
    try {
        const TScaleAndCooSystem* cs = KmdLasScaleOf(Kmd);
        if (!cs)
            return;
        const double w = Header.EastingMin100 / 100.0, e = Header.EastingMax100 / 100.0;
        const double s = Header.NorthingMin100 / 100.0, n = Header.NorthingMax100 / 100.0;
        const TPoint corners[5] = {RealWorld2Zelk(*cs, w, n), RealWorld2Zelk(*cs, e, n), RealWorld2Zelk(*cs, e, s),
                                   RealWorld2Zelk(*cs, w, s), RealWorld2Zelk(*cs, w, n)};
        QPoint pixels[5];
        for (int k = 0; k < 5; ++k)
            pixels[k] = Zelk2ScreenPoint(corners[k]);
        dc.SetPen(qRgb(0, 255, 255), 3, Platform::TPenShape::Round);
        dc.SetPenStyle(1);
        dc.Polyline(pixels, 5);
        // Pen style and pen are set back so that what is drawn next does not inherit the cyan
        // frame line.
        dc.SetPenStyle(0);
        dc.SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemKmdLasSys.TKmdLas.MarkFrame()"), QString::fromUtf8(e.what()));
    }
}

// Without any coordinate system the result is a default TFPoint, which callers cannot tell from a
// real coordinate.
TFPoint TKmdLas::GetCoordinateFromPixel(int32_t xPixel, int32_t yPixel) const
{
    const TScaleAndCooSystem* cs = KmdLasScaleOf(Kmd);
    return cs ? Zelk2RealWorld(*cs, Screen2Zelk(QPoint(xPixel, yPixel))) : TFPoint();
}

// Gives the south-west corner of a raster cell, with row 0 at the north edge. With a minimum
// easting of 500 m, a maximum northing of 2000 m and a cell size of 2, pixel 3, 0 gives 506, 1998;
// the added 1 leads from the top of the row to its bottom.
TFPoint TKmdLas::GetCoordinateFromPixelRasterMap(int32_t xPixel, int32_t yPixel) const
{
    const int32_t c = CreateVegetationBaseMapParameter.CellSize;
    TFPoint p;
    p.x = Header.EastingMin100 / 100.0 + double(xPixel) * c;
    p.y = Header.NorthingMax100 / 100.0 - double(yPixel + 1) * c;
    return p;
}

// Loaded only repeats what the string says; no point is read here. Load turns it into the real
// state.
void TKmdLas::LoadDataFromParameterStrings()
{
    if (Kmd)
        Kmd->LoadPString(ParameterString, 1078);
    Filename = GetFirstField(ParameterString);
    Loaded = GetBoolField(ParameterString, QLatin1Char('l'), true);
    IsShowingFrame = GetBoolField(ParameterString, QLatin1Char('f'), true);
}

// The string is built anew from the name and the two flags. It reaches the document only when this
// is the document's own cloud, so a separate one, used to write a file for instance, does not
// overwrite the settings of the cloud that is shown.
void TKmdLas::SaveDataInParamaterStrings()
{
    ParameterString = Filename;
    SetBoolField(ParameterString, QLatin1Char('l'), Loaded);
    SetBoolField(ParameterString, QLatin1Char('f'), IsShowingFrame);
    if (Kmd && Kmd->Las.get() == this)
        Kmd->SavePStringType(ParameterString, 1078);
}

bool TKmdLas::SaveDefaultSettingsToRegistry() const
{
    try {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        if (!reg.OpenKey(KmdLasRegistryKey, true))
            return false;
        reg.WriteBinaryData(QStringLiteral("CreateVegetationBaseMapParameter"), CreateVegetationBaseMapParameter.ToBytes());
        reg.CloseKey();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmdLas.SaveDefaultSettingsToRegistry()"), QString::fromUtf8(e.what()));
        return false;
    }
}

// A missing key or value leaves the present settings alone; a record FromBytes refuses replaces
// them with the defaults, apart from the building colour that Init keeps. All of these return
// false.
bool TKmdLas::LoadDefaultSettingsFromRegistry()
{
    try {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        if (!reg.OpenKeyReadOnly(KmdLasRegistryKey))
            return false;
        const std::optional<QByteArray> bytes = reg.ReadBinaryData(QStringLiteral("CreateVegetationBaseMapParameter"));
        reg.CloseKey();
        if (!bytes)
            return false;
        // A record that is short or holds values no analysis can use gives the defaults.
        if (!CreateVegetationBaseMapParameter.FromBytes(*bytes)) {
            CreateVegetationBaseMapParameter.Init();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TKmdLas.LoadDefaultSettingsFromRegistry()"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Stands here, where TKmdLas is fully known, so that code with only its declaration can own a
// cloud.
void TKmdPartDelete::operator()(TKmdLas* part) const { delete part; }

// Ties the cloud to the life of a map: a map gets its cloud on creation, and after opening the
// cloud is loaded from its settings without bringing up the manager.
void InstallKmdLasPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Las = std::make_unique<TKmdLas>(&kmd); };
    // The point cloud its settings name comes back with the map.
    r.Opened = [](TKmd& kmd, bool) {
        if (kmd.Las)
            kmd.Las->Load(true, false);
    };
    KmdParts::Install(KmdParts::pLas, r);
    // Both owners hand out pointers into the cloud and dereference Las without a test, so the map
    // must have its cloud before either string is asked for.
    TKmd::RegisterSingleStringOwner(1078, [](TKmd& k) { return &k.Las->ParameterString; });
    TKmd::RegisterSingleStringOwner(1085, [](TKmd& k) { return &k.Las->PointCloudParameterString; });
}
