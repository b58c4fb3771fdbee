#include "terrain/DemAnalyzeFiles.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/LongWork.h"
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

// One mistyped coordinate among thousands would stretch the model's grid to
// millions of empty nodes. Points outside a fence of the bulk's own extent
// (the 1st to 99th percentile, widened by that range on each side) are left
// out, but only when they make the extent more than four times the fenced
// one; the count and the first of them are returned.
uint32_t LeaveOutDistantPoints(TDemAsciiData& data, TPointRecord& first)
{
    const uint32_t n = data.iImportedPoints;
    if (n < 100)
        return 0;
    std::vector<int32_t> v(n);
    const auto fence = [&](auto coordinate, double& lo, double& hi, double& min, double& max) {
        for (uint32_t i = 0; i < n; ++i)
            v[i] = coordinate(data.PointRecord[i]);
        const auto [a, b] = std::minmax_element(v.begin(), v.end());
        min = *a;
        max = *b;
        const size_t k = n / 100;
        std::nth_element(v.begin(), v.begin() + k, v.end());
        lo = v[k];
        std::nth_element(v.begin(), v.begin() + (n - 1 - k), v.end());
        hi = v[n - 1 - k];
        const double range = std::max(hi - lo, 100.0);
        lo -= range;
        hi += range;
    };
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    fence([](const TPointRecord& p) { return p.x; }, x0, x1, minX, maxX);
    fence([](const TPointRecord& p) { return p.y; }, y0, y1, minY, maxY);
    const double full = (std::max(maxX, x1) - std::min(minX, x0)) * (std::max(maxY, y1) - std::min(minY, y0));
    if (full <= 4 * (x1 - x0) * (y1 - y0))
        return 0;
    uint32_t kept = 0, left = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) {
            if (left++ == 0)
                first = p;
            continue;
        }
        data.PointRecord[kept++] = p;
    }
    data.iImportedPoints = kept;
    return left;
}

// A failure the routine reports whole and ends with.
struct TAnalyzeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString Fixed(double v, int decimals, QChar separator)
{
    QString s = QString::number(v, 'f', decimals);
    if (separator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), separator);
    return s;
}

QString Thousands(uint64_t n)
{
    QString digits = QString::number(n);
    const QChar sep = Platform::FormatSettings().ThousandSeparator;
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return digits;
}

QString LowerExtension(const QString& file) { return QLatin1Char('.') + QFileInfo(file).suffix().toLower(); }

bool ReadFirstLine(const QString& file, QString& line)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    line = QString::fromUtf8(f.readLine(1 << 16)).trimmed();
    return true;
}

bool IsEsriGrid(const QString& ext, const QString& firstLine)
{
    return (ext == u".asc" || ext == u".txt") && firstLine.left(5).toLower() == u"ncols";
}

bool IsXyz(const QString& ext) { return ext == u".xyz" || ext == u".txt" || ext == u".asc" || ext == u".itf"; }

bool IsLasElevationSource(const QString& ext)
{
    return ext == u".las" || ext == u".laz" || ext == u".zlas" || ext == u".rar";
}

bool IsTiffElevationSource(const QString& ext) { return ext == u".tif" || ext == u".tiff"; }

// A point cloud read into the LAS store, unpacked first when packed.
// The reader passes over a file without the LAS signature without a word;
// a file the user chose as a point cloud is said to be none.
bool AnalyzeLasFileOrSayWhyNot(const QString& file, const QString& shownName, TDemCreateKmdDem& builder)
{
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
    if (ext == u".las")
        return AnalyzeLasFileOrSayWhyNot(file, file, builder);
    QString fault;
    const QString unpacked = ext == u".laz"    ? DemLasSys::DecrompressLazFile(file, fault)
                             : ext == u".zlas" ? DemLasSys::DecompressZlasFile(file, fault)
                                               : DemLasSys::DecrompressRarFile(file, fault);
    if (unpacked.isEmpty()) {
        ReportBadInput(fault, file);
        return false;
    }
    const bool ok = AnalyzeLasFileOrSayWhyNot(unpacked, file, builder);
    DemLasSys::RemoveUnpackedFile(unpacked);
    return ok;
}

bool SameExtension(const QStringList& files, const char* context)
{
    const QString ext = LowerExtension(files.first());
    for (const QString& f : files)
        if (!f.toLower().endsWith(ext)) {
            ReportBadInput(QString::fromLatin1(context) + QStringLiteral(": \r\n") + f);
            return false;
        }
    return true;
}

}  // namespace

int32_t CellSizeForSpacing(double spacing, double mapScale)
{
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
    cell = std::max<int64_t>(cell, Calc::RoundEven(100 * floorMetres));
    return int32_t(std::min<int64_t>(cell, INT32_MAX));
}

bool AnalyzeDemFiles(TDemCreateKmdDem& builder, const QStringList& dtmFiles, const QStringList& dsmFiles)
{
    TDemWizardFields& w = builder.Wizard;
    TDemHeader& h = builder.Dtm->Header;
    DemImportAscii::ClearAsciiData();
    DemLasSys::ResetLasData();
    w.GridType = 0;
    w.MinimumEasting = w.MaximumEasting = w.MinimumNorthing = w.MaximumNorthing = QString();
    w.PointsPerSquareMeter = w.Points = w.CellSizeGrid = w.CellSizeRaw = w.Rows = w.Columns = QString();
    double spacing = 100;
    if (dtmFiles.isEmpty())
        return false;
    const DemImportAscii::TReadOptions options = DemImportAscii::ReadOptionsOf(builder);
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    try {
        if (!SameExtension(dtmFiles, "DemWizardDlg.AnalyzeBtnClick.DifferentFileExtension"))
            return false;
        TDemAsciiData& dtm = DtmAsciiData();
        int32_t cell = 0;
        const int32_t n = int32_t(dtmFiles.size());
        for (int32_t i = 0; i < n; ++i) {
            const QString& file = dtmFiles[i];
            LongWork::ShowProgressOnStatusBar(s_Analyze + QStringLiteral(": ") + file, QString(), n, 1, false);
            LongWork::Progress(i, n);
            if (!QFileInfo::exists(file)) {
                ErrorMessage(s_FileNotFound, file, 0);
                return false;
            }
            const QString ext = LowerExtension(file);
            if (ext == u".hgt") {
                if (!DemImportHgt::CommandAnalyze(file, dtm, options))
                    return false;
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
            if (!ReadFirstLine(file, first)) {
                ReportBadInput(QStringLiteral("DemWizardDlg.AnalyzeBtnClick.ReadFirstLine: File name: ") + file);
                return false;
            }
            if (IsEsriGrid(ext, first)) {
                if (w.DoCooSysTransformation) {
                    ReportBadInput(QStringLiteral("DemWizardDlg.AnalyzeBtnClick.AscTxtGrid: ZELK does not support coordinate transformation for grids!"));
                    return false;
                }
                int32_t c = 0;
                if (!DemImportEsri::CommandAnalyze(file, dtm, options, c))
                    return false;
                w.GridType = dgtEsriGrid;
                w.DataTypeItem = 0;
                w.DataTypeFixed = true;
                w.CellSizeRawEditable = false;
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
                ReportBadInput(QStringLiteral("DemWizardDlg.AnalyzeBtnClick\r\nUnknown data format"));
                return false;
            }
        }
        // Rasters on the model's grid go straight into it; a model of
        // another kind takes their pixels as points.
        if (w.GridType != dgtGeoTiffProjected)
            DemImportTiff::GridRastersToPoints(dtm);
        int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN, z0 = INT64_MAX, z1 = INT64_MIN;
        uint64_t rasterHeights = 0;
        DemImportTiff::ExtentOfGridRasters(dtm, e0, e1, n0, n1, z0, z1, rasterHeights);
        // A point cloud fills the LAS store, not the point list.
        const bool lasInput = w.GridType == dgtLas && dtm.iImportedPoints == 0;
        if (lasInput)
            builder.LasDtm.Create = LasData().iImportedPoints > 0;
        if (dtm.iImportedPoints == 0 && rasterHeights == 0 && !(lasInput && builder.LasDtm.Create))
            throw TAnalyzeFailure(("DemWizardDlg.CommandAnalyze: No data found!\r\nFile: \"" + dtmFiles.last() + "\"").toStdString());
        builder.CreateAsciiDtm = !lasInput;
        if (!lasInput && w.GridType != dgtEsriGrid && w.GridType != dgtGeoTiffProjected && w.GridType != dgtSrtm) {
            TPointRecord first;
            if (const uint32_t left = LeaveOutDistantPoints(dtm, first); left > 0)
                WarningMessage(QStringLiteral("%1 points lie far away from the other %2 and were left out of the model "
                                              "(the first at %3 / %4). A mistyped coordinate in the file is the "
                                              "likely cause.")
                                   .arg(left)
                                   .arg(dtm.iImportedPoints)
                                   .arg(first.x / 100.0, 0, 'f', 2)
                                   .arg(first.y / 100.0, 0, 'f', 2),
                               dtmFiles.join(QStringLiteral(", ")), 0);
        }
        if (lasInput) {
            TDemHeader frame = h;
            DemImportLas::FrameOfLasData(frame, spacing);
            e0 = frame.EastingMin100;
            e1 = frame.EastingMax100;
            n0 = frame.NorthingMin100;
            n1 = frame.NorthingMax100;
            z0 = frame.HeightMin100;
            z1 = frame.HeightMax100;
        }
        for (uint32_t k = 0; k < dtm.iImportedPoints; ++k) {
            const TPointRecord& p = dtm.PointRecord[k];
            e0 = std::min<int64_t>(e0, p.x);
            e1 = std::max<int64_t>(e1, p.x);
            n0 = std::min<int64_t>(n0, p.y);
            n1 = std::max<int64_t>(n1, p.y);
            z0 = std::min<int64_t>(z0, p.z);
            z1 = std::max<int64_t>(z1, p.z);
        }
        const int64_t scale = h.Scale > 0 ? h.Scale : 100;
        // A regular lattice whose step becomes the cell keeps its points as
        // the model's nodes: widened to whole metres, a lattice at half-metre
        // offsets would put every node half a cell off its point.
        bool latticeKept = false;
        if (w.GridType == dgtRegularXyz && dtm.iImportedPoints >= 3) {
            const TPointRecord* p = dtm.PointRecord.data();
            const double d1 = std::max(std::abs(double(p[1].x) - p[0].x), std::abs(double(p[1].y) - p[0].y));
            const double d2 = std::max(std::abs(double(p[2].x) - p[1].x), std::abs(double(p[2].y) - p[1].y));
            latticeKept = d1 == d2 && d1 > 0 && CellSizeForSpacing(d1 / 100, cs.MapScale) == Calc::RoundEven(d1);
        }
        if (w.GridType != dgtEsriGrid && w.GridType != dgtGeoTiffProjected) {
            const auto down = [scale](int64_t v) { return v >= 0 ? v / scale * scale : -((-v + scale - 1) / scale) * scale; };
            const auto up = [&down](int64_t v) { return -down(-v); };
            if (!latticeKept) {
                e0 = down(e0);
                n0 = down(n0);
                e1 = up(e1);
                n1 = up(n1);
            }
            z0 = down(z0);
            z1 = up(z1);
        }
        const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        if (!fits(e0) || !fits(e1) || !fits(n0) || !fits(n1) || !fits(z0) || !fits(z1))
            throw TAnalyzeFailure("DemWizardDlg.AnalyzeBtnClick: the points lie outside the range of a model");
        h.EastingMin100 = int32_t(e0);
        h.EastingMax100 = int32_t(e1);
        h.NorthingMin100 = int32_t(n0);
        h.NorthingMax100 = int32_t(n1);
        h.HeightMin100 = int32_t(z0);
        h.HeightMax100 = int32_t(z1);
        const double width = double(e1 - e0), height = double(n1 - n0);
        const uint64_t points = lasInput ? LasData().iImportedPoints : dtm.iImportedPoints + rasterHeights;
        const double count = double(points);
        const auto densitySpacing = [&]() {
            if (width == 0)
                throw TAnalyzeFailure("DemWizardDlg.AnalyzeBtnClick: iEastingRange100 = 0!");
            if (height == 0)
                throw TAnalyzeFailure("DemWizardDlg.AnalyzeBtnClick: iNorthingRange100 = 0!");
            double s = std::sqrt(width * height / count);
            int64_t edges = Calc::RoundEven(width / s) + Calc::RoundEven(height / s) + 1;
            if (double(edges) >= count)
                edges = 0;
            s = std::sqrt(width * height / (count - double(edges)));
            if (count >= 100 && s > 65000)
                throw TAnalyzeFailure(("DemWizardDlg.AnalyzeBtnClick: Cell size " + QString::number(s / 100, 'f', 2) +
                                       "m is too big").toStdString());
            return s;
        };
        if (w.GridType == dgtGeoTiffProjected) {
            // The raster's own pixel size: points left out for no data would
            // make the first three points' spacing lie.
            spacing = cell / 100.0;
        } else if (w.GridType == dgtRegularXyz) {
            if (dtm.iImportedPoints < 3) {
                // Fewer than three points give no spacing to read: the density decides.
                const double s = densitySpacing();
                cell = int32_t(Calc::RoundEven(s));
                spacing = s / 100;
            } else {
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
            spacing = std::sqrt(width / 100 * height / 100 / count);
        }
        int64_t cellSize = cell;
        if (w.GridType != dgtEsriGrid && w.GridType != dgtGeoTiffProjected)
            cellSize = CellSizeForSpacing(spacing, cs.MapScale);
        if (cellSize > 65000)
            InternalErrorMessage(QStringLiteral("DemWizardDlg.CommandAnalyze: Cell size ") +
                                 QString::number(cellSize / 100.0, 'f', 2) + QStringLiteral("m is too big"));
        if (cellSize <= 0) {
            InternalErrorMessage(QStringLiteral("DemWizardDlg.CommandAnalyze: Cell size ") +
                                 QString::number(cellSize / 100.0, 'f', 2) + QStringLiteral("m! Invalid data!"));
            return false;
        }
        h.Cellsize100 = uint16_t(std::min<int64_t>(cellSize, 65535));

        // The summary.
        const QChar decimal = Platform::FormatSettings().DecimalSeparator;
        const int decimals = w.GridType <= 1 || w.GridType == dgtGeoTiffProjected ? 2 : 0;
        w.MinimumEasting = Fixed(e0 / 100.0, decimals, decimal);
        w.MaximumEasting = Fixed(e1 / 100.0, decimals, decimal);
        w.MinimumNorthing = Fixed(n0 / 100.0, decimals, decimal);
        w.MaximumNorthing = Fixed(n1 / 100.0, decimals, decimal);
        const double area = (width / 100) * (height / 100);
        w.PointsPerSquareMeter = area > 0 ? QString::number(count / area, 'f', 2) : QStringLiteral("0.00");
        w.Points = Thousands(points);
        const QString cellText = Fixed(h.Cellsize100 / 100.0, 2, decimal);
        if (w.DataTypeItem == 1) {
            w.CellSizeGrid = QStringLiteral("0");
            w.CellSizeRaw = cellText;
        } else {
            w.CellSizeGrid = cellText;
            w.CellSizeRaw = cellText;
        }
        w.Rows = QString::number(Calc::RoundEven(height / h.Cellsize100 + 1));
        w.Columns = QString::number(Calc::RoundEven(width / h.Cellsize100 + 1));
        w.MinimalHeightValue = QString::number(h.HeightMin100 / int32_t(scale));
        w.MaximalHeightValue = QString::number(h.HeightMax100 / int32_t(scale));

        // The surface model's files.
        if (!dsmFiles.isEmpty()) {
            if (!SameExtension(dsmFiles, "DemWizardDlg.AnalyzeBtnClick.DifferentFileExtension.Dsm"))
                return false;
            TDemAsciiData& dsm = DsmAsciiData();
            for (int32_t i = 0; i < int32_t(dsmFiles.size()); ++i) {
                const QString& file = dsmFiles[i];
                LongWork::Progress(i, int32_t(dsmFiles.size()));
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
                        w.GridType = dgtGeoTiffProjected;
                        w.CellSizeRawEditable = false;
                        w.DataTypeItem = 0;
                        w.DataTypeFixed = true;
                        h.Cellsize100 = uint16_t(std::clamp(c, 1, 65535));
                    }
                    builder.GridTypeDsm = projected ? dgtGeoTiffProjected : dgtGeoTiffGeographic;
                    continue;
                }
                QString first;
                if (!ReadFirstLine(file, first)) {
                    ReportBadInput(QStringLiteral("DemWizardDlg.AnalyzeBtnClick.ReadFirstLine: File name: ") + file);
                    return false;
                }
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
                    ReportBadInput(QStringLiteral("DemWizardDlg.AnalyzeBtnClick\r\nUnknown dsm data format"));
                    return false;
                }
            }
            if (w.DoCooSysTransformation) {
                if (builder.GridTypeDsm == dgtEsriGrid || builder.GridTypeDsm == dgtRegularXyz)
                    builder.GridTypeDsm = dgtScatteredXyz;
                else if (builder.GridTypeDsm == dgtGeoTiffProjected)
                    builder.GridTypeDsm = dgtGeoTiffGeographic;
            }
            if (builder.GridTypeDsm != dgtGeoTiffProjected)
                DemImportTiff::GridRastersToPoints(dsm);
            builder.CreateAsciiDsm = dsm.iImportedPoints > 0 || !dsm.Rasters.empty();
        }
        builder.GridTypeDtm = uint8_t(w.GridType);
        LongWork::CloseProgress();
        return true;
    } catch (const TAnalyzeFailure& e) {
        // What the files hold cannot make a model: a fault of the input.
        LongWork::CloseProgress();
        ReportBadInput(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception& e) {
        LongWork::CloseProgress();
        InternalErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace DemAnalyzeFiles
