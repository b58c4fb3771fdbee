// CsDem.cpp — converting elevation models into the course-setting form,
// its file and the block embedded in the map file, and reading both back.
#include "terrain/CsDem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/DemGeoReference.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"

namespace {

constexpr size_t CsHeaderBytes = sizeof(TCsDemHeader);
const QString CsDemExtension = QStringLiteral(".kmdCsDem");

QString CsDemCrLf() { return QStringLiteral("\r\n"); }

QString CsDemTemporaryFolder()
{
    QString folder = CsDemHooks().TemporaryFolder ? CsDemHooks().TemporaryFolder() : QString();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// Round(d / sf), halves to even, for d >= 0 and sf >= 1.
int64_t CsDemDivideRoundEven(int64_t d, int64_t sf)
{
    int64_t q = d / sf;
    const int64_t r = d % sf;
    if (2 * r > sf || (2 * r == sf && (q & 1)))
        ++q;
    return q;
}

// Blocks already reported as damaged: a background map's block is looked
// at again with every change of the background maps.
std::set<std::pair<QString, uint64_t>>& CsDemReportedBlocks()
{
    static std::set<std::pair<QString, uint64_t>> reported;
    return reported;
}

}

TCsDemHooks& CsDemHooks()
{
    static TCsDemHooks hooks;
    return hooks;
}

// ---- Header -----------------------------------------------------------------

void TCsDemHeader::Init()
{
    *this = TCsDemHeader();
    std::memcpy(Mark, "CS_DEM", 6);
    Version = CsDemVersion;
    Subversion = 0;
    Scale = 100;
}

bool TCsDemHeader::HasMarkAndVersion() const { return std::memcmp(Mark, "CS_DEM", 6) == 0 && Version == CsDemVersion; }

void TCsDemHeader::UpdateCellsizeAndRowColCount(int32_t c)
{
    if (c <= 0) {
        SilentErrorMessage(QStringLiteral("TCsDemHeader.UpdateCellsizeAndRowColCount") + CsDemCrLf() +
                               QStringLiteral("Invalid cellsize: ") + QString::number(c),
                           QString(), -999);
        return;
    }
    Cellsize100 = uint32_t(c);
    const auto count = [c](double extent) { return int32_t(std::min<int64_t>(Calc::RoundEven(extent / c), 2000000000)) + 1; };
    EastingCount = count(double(EastingMax100) - EastingMin100);
    NorthingCount = count(double(NorthingMax100) - NorthingMin100);
}

// ---- Conversion -------------------------------------------------------------

bool TCsDem::PlanHeader(const TDemHeader& source, TCsDemHeader& h)
{
    h.Init();
    if (source.Cellsize100 == 0)
        return false;
    h.EastingMin100 = source.EastingMin100;
    h.EastingMax100 = source.EastingMax100;
    h.NorthingMin100 = source.NorthingMin100;
    h.NorthingMax100 = source.NorthingMax100;
    h.HeightMin100 = source.HeightMin100;
    h.HeightMax100 = source.HeightMax100;
    const int32_t cell = std::max<int32_t>(source.Cellsize100, 100);
    h.UpdateCellsizeAndRowColCount(cell);
    while (h.Cellsize100 < 200 && int64_t(h.EastingCount) * h.NorthingCount > CsDemMaxNodes)
        h.UpdateCellsizeAndRowColCount(int32_t(h.Cellsize100 * 2));
    h.Offset = h.HeightMin100;
    const int64_t range = int64_t(h.HeightMax100) - h.HeightMin100;
    h.ScaleFactor = int32_t(std::max<int64_t>(1, (range + CsDemMaxSteps - 1) / CsDemMaxSteps));
    return true;
}

bool TCsDem::ConvertFromKmdDem(const TDem& dem)
{
    try {
        Header.Init();
        HeightsOverOffset.clear();
        if (dem.Header.Cellsize100 == 0) {
            SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDem: Invalid cellsize: 0"), QString(), -999);
            return false;
        }
        if (!dem.GridMatchesHeader())
            return false;
        TCsDemHeader h;
        PlanHeader(dem.Header, h);
        // The node each course-setting node takes is the one the height query
        // finds at its point; a source finer than 1 m is looked at as its
        // copy resampled to 1 m would be, so the source itself stays as it is.
        const int64_t src = dem.Header.Cellsize100, dst = h.Cellsize100;
        const bool fine = src < 100;
        TCsDemHeader metre = h;
        if (fine)
            metre.UpdateCellsizeAndRowColCount(100);
        const auto sourceIndex = [&](int64_t k, int32_t metreCount, int32_t sourceCount) -> int64_t {
            int64_t at = k * dst;
            if (fine) {
                at /= 100;
                if (at >= metreCount)
                    return -1;
                at *= 100;
            }
            at /= src;
            return at < sourceCount ? at : -1;
        };
        std::vector<int64_t> columnOf(size_t(h.EastingCount));
        for (int32_t j = 0; j < h.EastingCount; ++j)
            columnOf[size_t(j)] = sourceIndex(j, metre.EastingCount, dem.Header.EastingCount);
        HeightsOverOffset.assign(size_t(h.EastingCount) * size_t(h.NorthingCount), CsDemNoHeight);
        const int64_t offset = h.Offset, sf = h.ScaleFactor;
        const size_t sourceColumns = size_t(dem.Header.EastingCount);
        for (int32_t i = 0; i < h.NorthingCount; ++i) {
            const int64_t row = sourceIndex(i, metre.NorthingCount, dem.Header.NorthingCount);
            if (row < 0)
                continue;
            const uint32_t* from = dem.Heights.data() + size_t(row) * sourceColumns;
            uint16_t* to = HeightsOverOffset.data() + size_t(i) * size_t(h.EastingCount);
            for (int32_t j = 0; j < h.EastingCount; ++j) {
                const int64_t c = columnOf[size_t(j)];
                if (c < 0)
                    continue;
                const int32_t height = int32_t(from[c]);
                if (height <= 0)
                    continue;
                // A height outside the header's range (a stale header) stays
                // inside the steps instead of wrapping.
                const int64_t steps = CsDemDivideRoundEven(std::max<int64_t>(0, height - offset), sf);
                to[j] = uint16_t(std::min<int64_t>(steps, CsDemNoHeight - 1));
            }
        }
        Header = h;
        return true;
    } catch (const std::exception& e) {
        Header.Init();
        HeightsOverOffset.clear();
        SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDem") + CsDemCrLf() + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

bool TCsDem::ConvertFromKmdDemFiles(QStringList& files, QString& sourceFolder, QString& sourceFiles)
{
    try {
        Header.Init();
        HeightsOverOffset.clear();
        if (files.size() == 1 && files.front().endsWith(CsDemExtension)) {
            // Read into a model of its own: the document's model stays as it is.
            TDem source(nullptr);
            source.Filename = files.front();
            source.LoadKmdDem(false, false);
            if (!source.Loaded)
                return false;
            ConvertFromKmdDem(source);
            const QFileInfo info(files.front());
            sourceFolder = info.absolutePath();
            sourceFiles = info.completeBaseName();
            return !IsEmpty();
        }
        if (files.isEmpty() && (!Dem::LoadMultipleDemFilesToList(files, QStringLiteral("*DTM.kmdDem; *DEM.kmdDem")) ||
                                files.isEmpty())) {
            SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDemFiles: Loading Dem File(s) failed"), QString(),
                               -999);
            return false;
        }
        TKmdDemIndexArray index;
        if (!Dem::CreateKmdDemIndexList(files, index))
            return false;
        TDem merged(nullptr);
        bool ok = false;
        if (index.size() == 1) {
            ok = DemMergingKmdDemTiles::MergeDemFiles(index, merged);
        } else {
            // The tiles are matched as copies in a folder of our own: the
            // user's files are not rewritten.
            QTemporaryDir scratch(QDir(CsDemTemporaryFolder()).filePath(QStringLiteral("csdem_XXXXXX")));
            if (scratch.isValid() &&
                DemMatchingKmdDemTiles::MatchDemFiles(index, Dem::FolderWithSeparator(scratch.path()))) {
                QStringList matched;
                for (const TKmdDemIndex& e : index)
                    matched << QDir(scratch.path()).filePath(QFileInfo(e.Filename).fileName());
                TKmdDemIndexArray matchedIndex;
                ok = Dem::CreateKmdDemIndexList(matched, matchedIndex) && matchedIndex.size() == index.size() &&
                     DemMergingKmdDemTiles::MergeDemFiles(matchedIndex, merged);
            }
        }
        if (!ok || !merged.GridMatchesHeader()) {
            SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDemFiles: MergeDemFiles failed"), QString(), -999);
            return false;
        }
        ConvertFromKmdDem(merged);
        const QFileInfo first(index.front().Filename);
        sourceFolder = first.absolutePath();
        sourceFiles = first.completeBaseName();
        if (index.size() > 1)
            sourceFiles += QLatin1Char('-') + QFileInfo(index.back().Filename).completeBaseName();
        sourceFiles.remove(QStringLiteral("_DTM"), Qt::CaseSensitive);
        return !IsEmpty();
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDemFiles") + CsDemCrLf() + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

bool TCsDem::GetSaveFilename(const QString& sourceFolder, const QString& sourceFiles, QString& fileName) const
{
    try {
        if (MapIsOpen && CurrentKmd && !CurrentKmd->FileName.isEmpty()) {
            const QFileInfo map(CurrentKmd->FileName);
            fileName = QDir(map.absolutePath()).filePath(map.completeBaseName()) + QStringLiteral("_csDTM") +
                       CsDemExtension;
        } else {
            fileName = QDir(sourceFolder).filePath(sourceFiles + QStringLiteral("_csDTM") + CsDemExtension);
        }
        return QFileInfo(QFileInfo(fileName).absolutePath()).isDir();
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TCsDem.GetSaveFilename") + CsDemCrLf() + QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

QByteArray TCsDem::Stream() const
{
    QByteArray out;
    if (IsEmpty() || HeightsOverOffset.size() != size_t(Header.EastingCount) * size_t(Header.NorthingCount))
        return out;
    out.resize(qsizetype(CsHeaderBytes + 2 * HeightsOverOffset.size()));
    std::memcpy(out.data(), &Header, CsHeaderBytes);
    // Little-endian on every machine this builds for.
    std::memcpy(out.data() + CsHeaderBytes, HeightsOverOffset.data(), 2 * HeightsOverOffset.size());
    return out;
}

QByteArray TCsDem::CompressedStream() const
{
    const QByteArray plain = Stream();
    if (plain.isEmpty())
        return {};
    uLongf length = compressBound(uLong(plain.size()));
    QByteArray out;
    out.resize(qsizetype(length));
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(plain.constData()),
                  uLong(plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(qsizetype(length));
    return out;
}

bool TCsDem::WriteToFile(const QString& fileName) const
{
    const QByteArray bytes = CompressedStream();
    QSaveFile file(fileName);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        SilentErrorMessage(QStringLiteral("TCsDem.WriteToFile") + CsDemCrLf() + fileName, QString(), -999);
        return false;
    }
    return true;
}

bool TCsDem::ConvertFromKmdDemFilesAndSave(QStringList& files, QString& sourceFolder, QString& sourceFiles,
                                           QString& exportFileName, bool load)
{
    exportFileName.clear();
    try {
        ConvertFromKmdDemFiles(files, sourceFolder, sourceFiles);
        if (IsEmpty())
            return false;
        QString name;
        if (!GetSaveFilename(sourceFolder, sourceFiles, name) || !WriteToFile(name))
            return false;
        exportFileName = name;
        if (load && MapIsOpen && CurrentKmd && CurrentKmd->Dem) {
            TDem& dem = *CurrentKmd->Dem;
            if (dem.Loaded)
                dem.CommandClose();
            dem.Filename = exportFileName;
            dem.LoadKmdDem(false, true);
        }
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDemFilesAndSave") + CsDemCrLf() +
                               QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

bool TCsDem::ConvertFromKmdDemFilesAndEmbed(QStringList& files, QString& sourceFolder, QString& sourceFiles, bool load)
{
    try {
        ConvertFromKmdDemFiles(files, sourceFolder, sourceFiles);
        if (IsEmpty() || !MapIsOpen || !CurrentKmd || !CurrentKmd->Dem)
            return false;
        return CurrentKmd->Dem->EmbedCsDemBinaryIntoKmdFile(*this, load);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TCsDem.ConvertFromKmdDemFilesAndEmbed") + CsDemCrLf() +
                               QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

// ---- Reading a stream -------------------------------------------------------

namespace CsDemStream {

QString Inflate(const QByteArray& compressed, QByteArray& stream)
{
    stream.clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QString::fromLatin1(Damaged);
    struct TEnd {
        z_stream& Z;
        ~TEnd() { inflateEnd(&Z); }
    } end{z};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    const uint64_t inputBytes = uint64_t(compressed.size());
    uint64_t fed = 0;
    bool ended = false;
    // Inflates into stream until it holds `until` bytes or the stream ends;
    // false on damaged data.
    const auto inflateTo = [&](uint64_t until) {
        while (uint64_t(stream.size()) < until && !ended) {
            const uint64_t have = uint64_t(stream.size());
            // Room grows with what has arrived, never past what is wanted.
            const uint64_t room = std::min<uint64_t>(until - have, std::max<uint64_t>(have, 1u << 20));
            stream.resize(qsizetype(have + room));
            z.next_out = reinterpret_cast<Bytef*>(stream.data() + have);
            z.avail_out = uInt(std::min<uint64_t>(room, std::numeric_limits<uInt>::max()));
            const uInt outBefore = z.avail_out;
            if (z.avail_in == 0 && fed < inputBytes) {
                const uint64_t piece = std::min<uint64_t>(inputBytes - fed, std::numeric_limits<uInt>::max());
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData())) + fed;
                z.avail_in = uInt(piece);
                fed += piece;
            }
            const uInt inBefore = z.avail_in;
            const int rc = inflate(&z, Z_NO_FLUSH);
            const uint64_t produced = outBefore - z.avail_out;
            stream.resize(qsizetype(have + produced));
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK && !(rc == Z_BUF_ERROR && produced > 0))
                return false;
            if (produced == 0 && inBefore == z.avail_in && z.avail_in == 0 && fed >= inputBytes)
                return false;   // input used up before the stream's end
        }
        return true;
    };
    if (!inflateTo(CsHeaderBytes) || uint64_t(stream.size()) < CsHeaderBytes) {
        stream.clear();
        return QString::fromLatin1(TooShort);
    }
    TCsDemHeader h;
    std::memcpy(&h, stream.constData(), CsHeaderBytes);
    if (std::memcmp(h.Mark, "CS_DEM", 6) != 0) {
        stream.clear();
        return QString::fromLatin1(InvalidMark);
    }
    if (h.Version != CsDemVersion) {
        stream.clear();
        return QString::fromLatin1(InvalidVersion) + QString::number(h.Version);
    }
    if (h.EastingCount <= 0 || h.NorthingCount <= 0 || h.Cellsize100 == 0 || h.Cellsize100 > 65535 ||
        h.ScaleFactor <= 0) {
        stream.clear();
        return QString::fromLatin1(InvalidCounts);
    }
    const uint64_t total = CsHeaderBytes + 2 * uint64_t(h.EastingCount) * uint64_t(h.NorthingCount);
    if (total > uint64_t(std::numeric_limits<qsizetype>::max() / 2)) {
        stream.clear();
        return QString::fromLatin1(InvalidCounts);
    }
    // What the header declares may not grow out of proportion to the packed
    // bytes nor past the free memory: refused before it is inflated.
    const Compress::TBound limit = Compress::StreamBound(int64_t(compressed.size()));
    if (total > uint64_t(limit.Bytes)) {
        stream.clear();
        return Compress::TooLargeText(QStringLiteral("(elevation model)"), int64_t(total), limit);
    }
    if (!inflateTo(total) || uint64_t(stream.size()) != total) {
        stream.clear();
        stream.squeeze();
        return QString::fromLatin1(Damaged);
    }
    return {};
}

bool ConvertFromCsDemHeader(const QByteArray& stream, TDemHeader& h, int32_t& offset, int32_t& scaleFactor)
{
    if (uint64_t(stream.size()) < CsHeaderBytes)
        return false;
    TCsDemHeader cs;
    std::memcpy(&cs, stream.constData(), CsHeaderBytes);
    h = TDemHeader();
    h.SetMark();
    h.Version = DemFileVersion;
    h.Subversion = 0;
    h.EastingCount = cs.EastingCount;
    h.NorthingCount = cs.NorthingCount;
    h.EastingMin100 = cs.EastingMin100;
    h.EastingMax100 = cs.EastingMax100;
    h.NorthingMin100 = cs.NorthingMin100;
    h.NorthingMax100 = cs.NorthingMax100;
    h.HeightMin100 = cs.HeightMin100;
    h.HeightMax100 = cs.HeightMax100;
    h.Scale = cs.Scale;
    h.Cellsize100 = uint16_t(cs.Cellsize100 & 0xFFFF);
    offset = cs.Offset;
    scaleFactor = cs.ScaleFactor;
    return true;
}

bool LoadHeightsFromCsDem(const QByteArray& stream, const TDemHeader& h, int32_t offset, int32_t scaleFactor,
                          TDemHeights& heights)
{
    heights.clear();
    if (h.EastingCount <= 0 || h.NorthingCount <= 0)
        return false;
    const size_t count = size_t(h.EastingCount) * size_t(h.NorthingCount);
    if (uint64_t(stream.size()) < CsHeaderBytes + 2 * uint64_t(count))
        return false;
    heights.resize(count);
    const auto* from = reinterpret_cast<const uint8_t*>(stream.constData() + CsHeaderBytes);
    uint32_t* to = heights.data();
    // 32-bit arithmetic, wrapping as stored values always did.
    const uint32_t o = uint32_t(offset), sf = uint32_t(scaleFactor);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t v = uint32_t(from[2 * k]) | (uint32_t(from[2 * k + 1]) << 8);
        to[k] = v == CsDemNoHeight ? 0u : o + sf * v;
    }
    return true;
}

QString Read(const QByteArray& compressed, TDemHeader& h, TDemHeights& heights)
{
    heights.clear();
    QByteArray stream;
    const QString fault = Inflate(compressed, stream);
    if (!fault.isEmpty())
        return fault;
    int32_t offset = 0, scaleFactor = 0;
    if (!ConvertFromCsDemHeader(stream, h, offset, scaleFactor) ||
        !LoadHeightsFromCsDem(stream, h, offset, scaleFactor, heights))
        return QString::fromLatin1(Damaged);
    return {};
}

}

// ---- The document's model: embedded block and state -------------------------

bool TDem::IsEmbeddedDem() const { return GetBoolField(ParameterString, QLatin1Char('e'), false); }

void TDem::SetEmbeddedDem(bool value) { SetBoolField(ParameterString, QLatin1Char('e'), value); }

uint32_t TDem::EmbeddedDemPosition() const { return GetCardinalField(ParameterString, QLatin1Char('P'), 0); }

uint32_t TDem::EmbeddedDemSize() const { return GetCardinalField(ParameterString, QLatin1Char('S'), 0); }

bool TDem::IsEmbeddedDemLoaded() const { return Loaded && IsEmbeddedDem() && Filename.isEmpty(); }

bool TDem::IsBackgroundMapEmbeddedDemLoaded() const
{
    return Loaded && !IsEmbeddedDem() && IsBackgroundMapEmbeddedDem && Filename.isEmpty();
}

bool TDem::IsEmbeddedOrBackgroundMapEmbeddedDemLoaded() const
{
    return Loaded && (IsEmbeddedDem() || IsBackgroundMapEmbeddedDem) && Filename.isEmpty();
}

bool TDem::IsBackgroundMapLinkedDemLoaded() const
{
    return Loaded && IsBackgroundMapLinkedDem && Filename == BackgroundMapLinkedDemFilename;
}

bool TDem::IsCsDemLoaded() const
{
    return Loaded && (IsEmbeddedOrBackgroundMapEmbeddedDemLoaded() || Filename.endsWith(CsDemExtension));
}

bool TDem::IsEmbeddedOrBackgroundMapDemLoaded() const
{
    return Loaded && (IsEmbeddedOrBackgroundMapEmbeddedDemLoaded() || IsBackgroundMapLinkedDemLoaded());
}

bool TDem::GetStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const
{
    stream.clear();
    // doc's own string tells where its block lies.
    const QString& ps = (&doc == Kmd || !doc.Dem) ? ParameterString : doc.Dem->ParameterString;
    const uint64_t pos = GetCardinalField(ps, QLatin1Char('P'), 0);
    const uint64_t size = GetCardinalField(ps, QLatin1Char('S'), 0);
    if (pos == 0 || size == 0 || pos + size > doc.WorkFile.Size())
        return false;
    stream.resize(qsizetype(size));
    if (!doc.WorkFile.ReadAt(uint32_t(pos), stream.data(), uint32_t(size))) {
        stream.clear();
        return false;
    }
    return true;
}

QString TDem::GetDecompressedStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const
{
    stream.clear();
    QByteArray block;
    if (!GetStreamFromEmbeddedDem(doc, block))
        return QString::fromLatin1(CsDemStream::Damaged);
    const QString fault = CsDemStream::Inflate(block, stream);
    if (fault.isEmpty())
        return {};
    // Kept where it can be looked at.
    const QString kept = QDir(CsDemTemporaryFolder())
                             .filePath(QFileInfo(doc.FileName.isEmpty() ? QStringLiteral("map") : doc.FileName)
                                           .completeBaseName() +
                                       CsDemExtension);
    QSaveFile file(kept);
    if (file.open(QIODevice::WriteOnly) && file.write(block) == block.size())
        file.commit();
    const auto key = std::make_pair(doc.FileName, (uint64_t(EmbeddedDemPosition()) << 32) | block.size());
    if (CsDemReportedBlocks().insert(key).second)
        // A damaged file, not a fault of the program.
        ErrorMessage(QString::fromLatin1(CsDemStream::Damaged), fault + CsDemCrLf() + kept, 0);
    return fault;
}

bool TDem::LoadCsDem(bool embedded, bool isVisible)
{
    Reset();
    QString fault;
    QByteArray stream;
    try {
        if (embedded) {
            TKmd* doc = IsEmbeddedDem() ? Kmd : BackgroundMapEmbeddedDemKmdPointer;
            fault = doc ? GetDecompressedStreamFromEmbeddedDem(*doc, stream) : QString::fromLatin1(CsDemStream::Damaged);
        } else {
            QFile file(Filename);
            if (!file.open(QIODevice::ReadOnly)) {
                fault = QString::fromLatin1(DemFile::ReadFailed);
            } else {
                fault = CsDemStream::Inflate(file.readAll(), stream);
                if (!fault.isEmpty())
                    ErrorMessage(fault, Filename, 0);
            }
        }
        int32_t offset = 0, scaleFactor = 0;
        if (fault.isEmpty() && !(CsDemStream::ConvertFromCsDemHeader(stream, Header, offset, scaleFactor) &&
                                 CsDemStream::LoadHeightsFromCsDem(stream, Header, offset, scaleFactor, Heights)))
            fault = QString::fromLatin1(CsDemStream::Damaged);
    } catch (const std::exception& e) {
        fault = QString::fromUtf8(e.what());
    }
    if (!fault.isEmpty()) {
        SilentErrorLog(QStringLiteral("Dem.LoadKmdDem") + CsDemCrLf() + fault);
        Reset();
        StoreLoadedField(false);
        return false;
    }
    NoteLoaded(!embedded, isVisible);
    return true;
}

bool TDem::EmbedCsDemBinaryIntoKmdFile(const TCsDem& csDem, bool load)
{
    try {
        if (!Kmd || csDem.IsEmpty())
            return false;
        const QByteArray block = csDem.CompressedStream();
        const uint64_t at = Kmd->WorkFile.Size();
        if (block.isEmpty() || at + uint64_t(block.size()) >= std::numeric_limits<uint32_t>::max() ||
            !Kmd->WorkFile.WriteAt(uint32_t(at), block.constData(), uint32_t(block.size()))) {
            InternalErrorMessage(QStringLiteral("TDem.EmbedCsDemBinaryIntoKmdFile"));
            return false;
        }
        SetStrField(ParameterString, QLatin1Char('P'), QString::number(at));
        SetStrField(ParameterString, QLatin1Char('S'), QString::number(block.size()));
        SetEmbeddedDem(true);
        Kmd->FileChanged = true;
        Kmd->SavePStringType(ParameterString, 1045);
        if (load) {
            if (Loaded)
                CommandClose();
            Filename.clear();
            IsBackgroundMapEmbeddedDem = false;
            BackgroundMapEmbeddedDemKmdPointer = nullptr;
            IsBackgroundMapLinkedDem = false;
            BackgroundMapLinkedDemFilename.clear();
            SetFirstField(ParameterString, QString());
            LoadKmdDem(false, true);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.EmbedCsDemBinaryIntoKmdFile"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TDem::DeleteEmbeddedDemPositionAndSize()
{
    try {
        DeleteField(ParameterString, QLatin1Char('P'));
        DeleteField(ParameterString, QLatin1Char('S'));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.DeleteEmbeddedDemPositionAndSize"), QString::fromUtf8(e.what()));
    }
}

void TDem::RemoveEmbeddedBinaryDemFromKmdFile()
{
    try {
        if (!Kmd)
            return;
        if (IsEmbeddedDemLoaded())
            CommandClose();
        SetEmbeddedDem(false);
        DeleteEmbeddedDemPositionAndSize();
        Kmd->FileChanged = true;
        Kmd->SavePStringType(ParameterString, 1045);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.RemoveEmbeddedBinaryDemFromKmdFile"), QString::fromUtf8(e.what()));
    }
}

// ---- Models of background maps ----------------------------------------------

namespace Dem {

TKmd* FindEmbeddedDemIn(const std::vector<TKmd*>& visited, const QString& currentName)
{
    for (TKmd* doc : visited)
        if (doc && doc->Dem && doc->FileName != currentName && doc->Dem->IsEmbeddedDem())
            return doc;
    return nullptr;
}

QString FindLinkedDemIn(const std::vector<TKmd*>& visited, const QString& currentName)
{
    for (TKmd* doc : visited) {
        if (!doc || !doc->Dem || doc->FileName == currentName)
            continue;
        const QString name = GetFirstField(doc->Dem->ParameterString);
        if (!name.isEmpty() && QFileInfo::exists(name))
            return name;
    }
    return {};
}

}

namespace {

// The documents the search looks at, and the linked model files of those the
// walk opened for the search alone (closed again when it ends).
std::vector<TKmd*> CsDemVisitedDocuments(TKmd* current, QStringList& linkedOfClosed)
{
    if (TDem::BackgroundMapDocumentsHook)
        return TDem::BackgroundMapDocumentsHook(current);
    std::vector<TKmd*> visited, alive;
    ProcessKmdFileAndAllKmdBackgroundMapsRec(current, visited, [&](TKmd* k) {
        // The walk holds one use: a document with more stays open after it.
        if (k == current || k->Usage > 1) {
            alive.push_back(k);
        } else if (k->Dem && k->FileName != current->FileName) {
            const QString name = GetFirstField(k->Dem->ParameterString);
            if (!name.isEmpty() && QFileInfo::exists(name))
                linkedOfClosed << name;
        }
    });
    return alive;
}

}

bool TDem::FindKmdBackgroundMapEmbeddedOrLinkedDem()
{
    try {
        if (!Kmd)
            return false;
        IsBackgroundMapEmbeddedDem = false;
        BackgroundMapEmbeddedDemKmdPointer = nullptr;
        const bool ownFile = !Filename.isEmpty() && QFileInfo::exists(Filename) &&
                             !(IsBackgroundMapLinkedDem && Filename == BackgroundMapLinkedDemFilename);
        if (ownFile) {
            if (IsBackgroundMapLinkedDem && BackgroundMapLinkedDemFilename != Filename) {
                IsBackgroundMapLinkedDem = false;
                BackgroundMapLinkedDemFilename.clear();
            }
            return false;
        }
        QStringList linkedOfClosed;
        const std::vector<TKmd*> visited = CsDemVisitedDocuments(Kmd, linkedOfClosed);
        if (TKmd* lender = Dem::FindEmbeddedDemIn(visited, Kmd->FileName)) {
            IsBackgroundMapEmbeddedDem = true;
            BackgroundMapEmbeddedDemKmdPointer = lender;
            if (IsBackgroundMapLinkedDem) {
                if (Filename == BackgroundMapLinkedDemFilename)
                    Filename.clear();
                IsBackgroundMapLinkedDem = false;
                BackgroundMapLinkedDemFilename.clear();
            }
            return true;
        }
        IsBackgroundMapLinkedDem = false;
        BackgroundMapLinkedDemFilename = Dem::FindLinkedDemIn(visited, Kmd->FileName);
        if (BackgroundMapLinkedDemFilename.isEmpty() && !linkedOfClosed.isEmpty())
            BackgroundMapLinkedDemFilename = linkedOfClosed.first();
        IsBackgroundMapLinkedDem = !BackgroundMapLinkedDemFilename.isEmpty();
        Filename = BackgroundMapLinkedDemFilename;
        return IsBackgroundMapLinkedDem && QFileInfo::exists(Filename);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TDem.FindKmdBackgroundMapEmbeddedOrLinkedDem") + CsDemCrLf() +
                               QString::fromUtf8(e.what()),
                           QString(), -999);
        return false;
    }
}

void TDem::FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem()
{
    try {
        if (Loaded || !FindKmdBackgroundMapEmbeddedOrLinkedDem())
            return;
        SetBoolField(ParameterString, QLatin1Char('l'), true);
        LoadKmdDem(false, false);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TDem.FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem") + CsDemCrLf() +
                               QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

void TDem::CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem()
{
    try {
        if (!Loaded) {
            FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem();
            return;
        }
        if (!IsBackgroundMapEmbeddedDem && !IsBackgroundMapLinkedDem)
            return;   // the document's own file or block
        const bool wasEmbedded = IsBackgroundMapEmbeddedDem, wasLinked = IsBackgroundMapLinkedDem;
        const TKmd* lender = BackgroundMapEmbeddedDemKmdPointer;
        const QString linked = BackgroundMapLinkedDemFilename;
        if (FindKmdBackgroundMapEmbeddedOrLinkedDem()) {
            if (wasEmbedded != IsBackgroundMapEmbeddedDem || wasLinked != IsBackgroundMapLinkedDem ||
                lender != BackgroundMapEmbeddedDemKmdPointer || linked != BackgroundMapLinkedDemFilename) {
                const QString keep = Filename;
                CommandClose();
                Filename = keep;
                SetBoolField(ParameterString, QLatin1Char('l'), true);
                LoadKmdDem(false, false);
            }
            return;
        }
        const QString own = GetFirstField(ParameterString);
        if (!(Filename == own && !own.isEmpty() && QFileInfo::exists(own)))
            CommandClose();
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("TDem.CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem") +
                               CsDemCrLf() + QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

namespace Dem {

void ExportCsDemFromKmdDem()
{
    try {
        TCsDem cs;
        QStringList files;
        QString folder, names, target;
        cs.ConvertFromKmdDemFiles(files, folder, names);
        if (!cs.IsEmpty() && cs.GetSaveFilename(folder, names, target))
            cs.WriteToFile(target);
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("Dem.ExportCsDemFromKmdDem") + CsDemCrLf() + QString::fromUtf8(e.what()),
                           QString(), -999);
    }
}

}
