#include "terrain/DemImportHgt.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>
#include <QFile>
#include <QFileInfo>

#include "document/LongWork.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "terrain/Dem.h"
#include "terrain/DemFilters.h"
#include "terrain/DemFootprint.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemImportWgs84.h"

namespace DemImportHgt {

namespace {

constexpr const char* HgtReadContext = "DemImportHgt.CommandAnalyze.ReadHgt ";
constexpr int32_t HgtVoid = -32768;   // a sample without height

QString HgtThousands(uint64_t n)
{
    QString digits = QString::number(n);
    const QChar sep = Platform::FormatSettings().ThousandSeparator;
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return digits;
}

bool HgtDigits(const QString& s, int32_t& v)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    v = s.toInt();
    return true;
}

}  // namespace

int32_t SamplesPerSide(uint64_t bytes)
{
    const int32_t n = bytes >= 5000000 ? 3601 : 1201;
    return bytes == uint64_t(n) * uint64_t(n) * 2 ? n : 0;
}

bool CornerOfName(const QString& fileName, int32_t& latitude, int32_t& longitude)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.size() < 7 || !HgtDigits(name.mid(1, 2), latitude) || !HgtDigits(name.mid(4, 3), longitude))
        return false;
    if (!name.contains(QLatin1Char('N')))
        latitude = -latitude;
    if (!name.contains(QLatin1Char('E')))
        longitude = -longitude;
    return latitude >= -90 && latitude < 90 && longitude >= -180 && longitude < 180;
}

bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options)
{
    uint64_t read = 0;
    // The box names the file and what is wrong with it; the routine and the
    // count read so far go to the log.
    const auto fail = [&](const QString& why) {
        SilentErrorLog(QString::fromLatin1(HgtReadContext) + HgtThousands(read) + QStringLiteral("\r\n") + why +
                       QStringLiteral("\r\n") + fileName);
        ReportBadInput(QStringLiteral("The SRTM tile \"%1\" cannot be imported: %2. Nothing was imported.")
                           .arg(QFileInfo(fileName).fileName(), why.left(1).toLower() + why.mid(1)),
                       fileName);
        return false;
    };
    try {
        int32_t lat0 = 0, lon0 = 0;
        if (!CornerOfName(fileName, lat0, lon0))
            return fail(QStringLiteral("The file name gives no tile corner (such as N46E007.hgt)"));
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("The file cannot be opened"));
        // The length must be the square exactly: a short tile is not read past its end.
        const int32_t n = SamplesPerSide(uint64_t(f.size()));
        if (n == 0)
            return fail(QStringLiteral("The file is not 1201 x 1201 or 3601 x 3601 samples long"));
        const QByteArray bytes = f.readAll();
        if (bytes.size() != qint64(n) * n * 2)
            return fail(QStringLiteral("The file cannot be read"));
        if (!DemImportWgs84::EnsureMapGrid(QStringLiteral("DemImportHgt.CommandAnalyze")))
            return false;
        const auto* samples = reinterpret_cast<const uint8_t*>(bytes.constData());
        const double step = 1.0 / double(n - 1);
        // The corners first, here: a datum whose shift the chain reports is
        // reported on this thread, and the smooth shift inside the tile is
        // then no larger.
        {
            DemImportWgs84::TProjector corners;
            double e = 0, no = 0;
            for (const auto& [la, lo] : {std::pair{lat0, lon0}, {lat0 + 1, lon0}, {lat0, lon0 + 1}, {lat0 + 1, lon0 + 1}})
                corners.Project(la, lo, e, no);
            // The tile's square of degrees, turned and bent in the map's grid:
            // nothing is filled in beyond it.
            DemFootprint::TRing outline = DemFootprint::RasterOutline(
                1, 1, lon0, lat0 + 1, 1.0, 1.0,
                [&corners](double lon, double lat, double& east, double& north) { return corners.Project(lat, lon, east, north); });
            if (!outline.empty())
                data.Outlines.push_back(std::move(outline));
        }
        // Rows over the cores, each block with a projector of its own; row r
        // writes its points from slot r * n on, then the rows close up in order.
        const size_t base = data.iImportedPoints;
        const size_t total = size_t(n) * size_t(n);
        data.Reserve(total);
        if (data.PointRecord.size() < base + total)
            data.PointRecord.resize(base + total);
        std::vector<uint32_t> kept(static_cast<size_t>(n), 0);
        TPointRecord* slots = data.PointRecord.data() + base;
        DemFilters::ParallelRows(n, [&](int32_t first, int32_t last) {
            DemImportWgs84::TProjector projector;
            for (int32_t r = first; r < last; ++r) {
                const double lat = lat0 + 1 - r * step;
                const uint8_t* s = samples + size_t(r) * size_t(n) * 2;
                TPointRecord* out = slots + size_t(r) * size_t(n);
                uint32_t w = 0;
                for (int32_t c = 0; c < n; ++c, s += 2) {
                    const int32_t h = int16_t(uint16_t(s[0] << 8 | s[1]));
                    // A void is no height; the shift keeps a depth below the sea,
                    // what stays below 0 the unsigned grid cannot hold.
                    int64_t z = h == HgtVoid ? 0 : int64_t(h) * 100 + (options.ShiftBelowSeaLevel ? 100000 : 0);
                    if (z < 0)
                        z = 0;
                    double e = 0, no = 0;
                    if (projector.Project(lat, lon0 + c * step, e, no) &&
                        DemImportWgs84::MakePoint(e, no, z, options, out[w]))
                        ++w;
                }
                kept[size_t(r)] = w;
            }
        });
        size_t w = 0;
        for (int32_t r = 0; r < n; ++r) {
            const size_t from = size_t(r) * size_t(n);
            if (from != w && kept[size_t(r)] > 0)
                std::memmove(slots + w, slots + from, kept[size_t(r)] * sizeof(TPointRecord));
            w += kept[size_t(r)];
        }
        read = w;
        data.iImportedPoints = uint32_t(base + w);
        LongWork::ShowHintOnStatusBar(HgtThousands(read) + QLatin1Char(' ') + s_Points);
        if (options.Progress)
            options.Progress(uint32_t(read));
        data.Trim();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(HgtReadContext) + HgtThousands(read), ExceptionText(e));
        return false;
    }
}

bool CommandImport(TDemCreateKmdDem& builder)
{
    const auto bar = [&](int32_t percent) {
        if (builder.Wizard.Progress)
            builder.Wizard.Progress(1, percent);
    };
    try {
        TDem& dem = *builder.Dtm;
        TRawDataGrid& grid = RawDataGrid();
        grid.Clear();
        LongWork::ShowHintOnStatusBar(s_Importing);
        bar(14);
        grid.Bin(dem, DtmAsciiData());
        bar(29);
        if (!DemImportRawData::ModelFromBinnedPoints(builder, dem, grid, DtmAsciiData(), true, [&](int stage) {
                constexpr int32_t percent[] = {43, 57, 71};
                bar(percent[stage - 1]);
                if (stage == 3)
                    bar(86);
            }))
            return false;
        bar(100);
        LongWork::CloseProgress();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportRawDataByIdwInterpolation.CommandImport"), ExceptionText(e));
        return false;
    }
}

}
