// DemLidarPointCloudStatistics.cpp — the sample statistics and the point list.
#include "terrain/DemLidarPointCloudStatistics.h"

#include <cmath>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/KmdLas.h"
#include "terrain/XlsxWorkbook.h"

namespace DemLidarPointCloudStatistics {

// The one hooks object is a function-local static, built on the first call, so an assignment made
// through the returned reference is seen by every later call, such as the one in
// ExportPointCloudToExcelFile.
TStatisticsHooks& StatisticsHooks()
{
    static TStatisticsHooks hooks;
    return hooks;
}

namespace {

// Only the text after the last dot is cut, together with the dot: "area.v2.kmd" with
// "_Samples.xlsx" gives "area.v2_Samples.xlsx". A name without a suffix is kept whole and the
// ending is simply appended.
QString BesideMap(const QString& mapFileName, const QString& ending)
{
    const QFileInfo info(mapFileName);
    QString base = mapFileName;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base + ending;
}

// Builds an A1-style reference, so "G" and 7 give "G7".
QString Cell(const QString& column, int row) { return column + QString::number(row); }

// The position of an object's first point: it decides the sample's cell.
bool FirstPoint(TKmd& kmd, uint32_t l, TFPoint& at)
{
    // The tests run left to right and guard the two reads below: Poly[0] needs a point and the
    // conversion needs the map's scale. On false the caller's point is left untouched, and all
    // callers then skip the object.
    TZelkObject obj;
    if (!kmd.GetObject(l, obj, false) || obj.nItem == 0 || obj.Poly.empty() || !kmd.ScaleCs)
        return false;
    at = Zelk2RealWorld(*kmd.ScaleCs, obj.Poly[0]);
    return true;
}

// Expects a cell that AnalyseCell has just filled, as both callers do. The flag goes to the
// workbook export alone: WriteSamples passes false for its run over many samples, Command passes
// true for selected objects.
void ChartAndWorkbook(TLasCell& cell, bool open)
{
    cell.DrawVerticalDistribution(true);
    cell.ExportPng();
    cell.ExportExcel(open);
}

// One sample's row of "All Data". The NDVDs and the point total are numbers:
// the average, deviation and count formulas below them read them.
void SampleRow(Xlsx::TSheet& sheet, int r, uint32_t l, int32_t sym, const TFPoint& at, const TLasCell& cell)
{
    // Columns are fixed by number here and must stay in step with the headings and formulas in
    // WriteSamples: H to K hold the four NDVDs, L the point total, N to T the points per height
    // layer and U to AA their average intensities.
    const TLasStatistics& s = cell.Statistic;
    sheet.Text(r, 1, QString::number(l));
    sheet.Text(r, 2, SymToStr(sym));
    sheet.Text(r, 3, FloatToNumberStr(at.x, 2));
    sheet.Text(r, 4, FloatToNumberStr(at.y, 2));
    sheet.Text(r, 5, QString::number(cell.EastingCenter));
    sheet.Text(r, 6, QString::number(cell.NorthingCenter));
    sheet.Text(r, 7, s.ClassName);
    sheet.Fill(Cell(QStringLiteral("G"), r), Xlsx::ColorToRgb(s.ClassColor));
    const double ndvd[] = {s.NdvdUndergrowthKernel, s.NdvdVegetationKernel, s.NdvdUndergrowthCell,
                           s.NdvdVegetationCell};
    for (int i = 0; i < 4; ++i) {
        sheet.Number(r, 8 + i, FloatToPointStr(ndvd[i], 2).toDouble());
        sheet.NumberFormat(Cell(Xlsx::ColumnName(8 + i), r), QStringLiteral("0.00"));
    }
    sheet.Number(r, 12, double(cell.PointArray.size()));
    sheet.Text(r, 13, QString::number(s.nPointsUsed));
    for (int i = 0; i < 7; ++i) {
        sheet.Text(r, 14 + i, QString::number(cell.Points[size_t(i)]));
        const int32_t n = cell.Points[size_t(i)];
        // Intensity holds the sum for a layer, so it is divided by the layer's point count. An
        // empty layer gets 0 instead of a division by zero.
        const int64_t average = n == 0 ? 0 : int64_t(Calc::RoundEven(double(cell.Intensity[size_t(i)]) / n));
        sheet.Text(r, 21 + i, QString::number(average));
    }
}

}  // namespace

QString SamplesFileName(const QString& mapFileName) { return BesideMap(mapFileName, QStringLiteral("_Samples.xlsx")); }
QString PointCloudFileName(const QString& mapFileName)
{
    return BesideMap(mapFileName, QStringLiteral("_PointCloud.xlsx"));
}

// Collects the samples class by class into "All Data" and remembers each class's first and last
// row, from which "Overview" then builds its formulas. Needs kmd.Las to be set, since it is
// dereferenced unchecked; Command tests it first.
bool WriteSamples(TKmd& kmd, bool sheetForEachSample, const QString& fileName, int& found, QString& error)
{
    TKmdLas& las = *kmd.Las;
    // One cell object serves all samples, so SampleRow has to copy its figures out before the next
    // AnalyseCell.
    TLasCell cell(las);
    Xlsx::TWorkbook book;
    Xlsx::TSheet& data = book.AddSheet(QStringLiteral("All Data"));
    Xlsx::TSheet& overview = book.AddSheet(QStringLiteral("Overview"));

    data.Text(1, 1, QStringLiteral("LiDAR Samples List"));
    data.Bold(QStringLiteral("A1"));
    data.FontSize(QStringLiteral("A1"), 16);
    data.RowHeight(1, 30);
    data.RowHeight(2, 30);
    data.Bold(QStringLiteral("A2:AA2"));
    data.Centre(QStringLiteral("A2:AA2"));
    data.Wrap(QStringLiteral("A2:AA2"));
    const char* headings[] = {
        "Object Index", "Symbol Number", "Easting", "Northing", "Easting Center", "Northing Center",
        "Class Model Kernel", "NDVD Undergrowth Kernel", "NDVD Vegetation Kernel", "NDVD Undergrowth Cell",
        "NDVD Vegetation Cell", "Points Total", "Points Used", "Points Ground", "Points 0-1m", "Points 1-2m",
        "Points 2-3m", "Points 3-4m", "Points 4-5m", "Points >5m", "Intensity Ground", "Intensity 0-1m",
        "Intensity 1-2m", "Intensity 2-3m", "Intensity 3-4m", "Intensity 4-5m", "Intensity >5m"};
    for (int c = 0; c < 27; ++c)
        data.Text(2, c + 1, QString::fromLatin1(headings[c]));
    data.ColumnWidth(7, 20);
    for (int c = 8; c <= 27; ++c)
        data.ColumnWidth(c, 8);

    const int classes = int(las.ClassNumbers.size());
    std::vector<int> firstRows(size_t(classes), 0), lastRows(size_t(classes), 0);
    // The last row in use; rows 1 and 2 are the title and the headings, so the first sample lands
    // in row 3.
    int counter = 2;
    found = 0;
    for (int i = 0; i < classes; ++i) {
        const int R1 = counter + 1;
        // Object numbers start at 1. The whole index is walked once per class, which keeps the
        // rows of a class together so that one range per column covers them.
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            if (!kmd.GetObjectIndex(l, false) || MainObjectIndex.Sym != las.ClassNumbers[size_t(i)])
                continue;
            // MainObjectIndex is shared state filled by GetObjectIndex, so the symbol is copied
            // before further calls work on the map.
            const int32_t sym = MainObjectIndex.Sym;
            TFPoint at;
            if (!FirstPoint(kmd, l, at))
                continue;
            cell.AnalyseCell(at.x, at.y);
            if (sheetForEachSample)
                ChartAndWorkbook(cell, false);
            // Rows are counted only once a sample has been analysed, so skipped objects leave no
            // gap.
            ++counter;
            ++found;
            SampleRow(data, counter, l, sym, at, cell);
        }
        // A class without samples ends with R2 one less than R1. That is how it is recognised here
        // and again when the overview is built, and it takes up no rows.
        const int R2 = counter;
        firstRows[size_t(i)] = R1;
        lastRows[size_t(i)] = R2;
        if (R2 < R1)
            continue;
        // With samples in rows 3 to 5 the averages go to row 6 and the deviations to row 7. The
        // three increments of counter below bring it to 8, so row 8 stays blank and the next class
        // starts in row 9.
        const int Ra = R2 + 1, Rd = R2 + 2;
        ++counter;
        if (size_t(i) < las.ClassColors.size())
            data.Fill(Cell(QStringLiteral("A"), R1) + QStringLiteral(":") + Cell(QStringLiteral("F"), R2),
                      Xlsx::ColorToRgb(las.ClassColors[size_t(i)]));
        data.Centre(Cell(QStringLiteral("A"), R1) + QStringLiteral(":") + Cell(QStringLiteral("Y"), Rd));
        const QString averageRange = Cell(QStringLiteral("G"), Ra) + QStringLiteral(":") + Cell(QStringLiteral("L"), Rd);
        data.Bold(averageRange);
        data.Fill(averageRange, 0xFFFA8A);
        data.Text(Ra, 7, QStringLiteral("Average:"));
        for (int c = 8; c <= 11; ++c) {
            const QString col = Xlsx::ColumnName(c);
            data.Formula(Ra, c, QStringLiteral("=ROUND(AVERAGE(") + col + QString::number(R1) + QStringLiteral(":") +
                                    col + QString::number(R2) + QStringLiteral("),2)"));
        }
        data.Formula(Ra, 12, QStringLiteral("=COUNT(L") + QString::number(R1) + QStringLiteral(":L") +
                                 QString::number(R2) + QStringLiteral(")"));
        ++counter;
        data.Text(Rd, 7, QStringLiteral("Standard Deviation:"));
        // STDEV is the sample form that divides by n - 1: the values 2 and 4 give 1.41.
        for (int c = 8; c <= 11; ++c) {
            const QString col = Xlsx::ColumnName(c);
            data.Formula(Rd, c, QStringLiteral("=ROUND(STDEV(") + col + QString::number(R1) + QStringLiteral(":") +
                                    col + QString::number(R2) + QStringLiteral("),2)"));
        }
        ++counter;
    }
    // The workbook is still saved, with its headings, and the result depends on the saving alone;
    // a caller tells this case by found being 0.
    if (found == 0)
        // No sample is an ordinary case, not a fault of the program.
        ErrorMessage(QStringLiteral("DemLidarPointCloudStatistics.Command: No object found!"), QString(), 0);

    overview.Text(1, 1, QStringLiteral("Samples Overview"));
    overview.Bold(QStringLiteral("A1"));
    overview.FontSize(QStringLiteral("A1"), 16);
    overview.RowHeight(1, 24);
    overview.RowHeight(2, 48);
    const char* titles[] = {"Class", "NDVD Undergrowth Kernel AVE", "NDVD Vegetation Kernel AVE", "Points Total",
                            "Threshold", "NDVD Undergrowth Kernel STD", "NDVD Vegetation Kernel STD",
                            "NDVD Undergrowth Cell AVE", "NDVD Vegetation Cell AVE", "NDVD Undergrowth Cell STD",
                            "NDVD Vegetation Cell STD"};
    for (int c = 0; c < 11; ++c)
        overview.Text(2, c + 1, QString::fromLatin1(titles[c]));
    overview.Bold(QStringLiteral("A2:K2"));
    overview.Wrap(QStringLiteral("A2:K2"));
    overview.Centre(QStringLiteral("B2:K8"));
    // Column, "All Data" column and row (1 average, 2 deviation below the class's last row).
    struct TRef {
        int Column;
        const char* From;
        int Below;
    };
    // For a class whose last sample is in row 5, the first entry writes ='All Data'!H6 into column
    // B and the fourth ='All Data'!H7 into column F.
    const TRef refs[] = {{2, "H", 1}, {3, "I", 1}, {4, "L", 1}, {6, "H", 2}, {7, "I", 2},
                         {8, "J", 1}, {9, "K", 1}, {10, "J", 2}, {11, "K", 2}};
    // The row numbers are literal and rely on class i standing in row 3 + i. Midpoint example: B3
    // = 0.20 and B4 = 0.40 give 0.30. Third example: B4 = 0.40 and B5 = 0.70 give 0.50, one third
    // of the way up. The last entry goes two thirds of the way from C7 to C8.
    const char* thresholds[] = {"", "=ROUND((B3+B4)/2,2)", "=ROUND(B4+(B5-B4)/3,2)", "=ROUND((C3+C6)/2,2)",
                                "=ROUND(C6+(C7-C6)/3,2)", "=ROUND((C7+(C8-C7)/3*2),2)"};
    // The overview rows a threshold reads, by class.
    const std::vector<int> reads[] = {{}, {0, 1}, {1, 2}, {0, 3}, {3, 4}, {4, 5}};
    // The threshold tables have six entries, so further classes appear in "All Data" only.
    for (int i = 0; i < std::min(classes, 6); ++i) {
        const int row = 3 + i;
        overview.Text(row, 1, i < las.ClassNames.size() ? las.ClassNames[i] : QString());
        if (size_t(i) < las.ClassColors.size())
            overview.Fill(Cell(QStringLiteral("A"), row) + QStringLiteral(":") + Cell(QStringLiteral("K"), row),
                          Xlsx::ColorToRgb(las.ClassColors[size_t(i)]));
        // A class without samples has no average rows: its row stays empty.
        const bool sampled = lastRows[size_t(i)] >= firstRows[size_t(i)];
        if (sampled)
            for (const TRef& ref : refs)
                overview.Formula(row, ref.Column, QStringLiteral("='All Data'!") + QString::fromLatin1(ref.From) +
                                                      QString::number(lastRows[size_t(i)] + ref.Below));
        // The first class has no threshold. For the others every class the formula reads must
        // exist and have samples, otherwise the formula would take blank cells as 0 and show a
        // misleading number.
        bool readable = i > 0;
        for (int k : reads[i])
            readable = readable && k < classes && lastRows[size_t(k)] >= firstRows[size_t(k)];
        if (readable)
            overview.Formula(row, 5, QString::fromLatin1(thresholds[i]));
    }
    overview.ColumnWidth(1, 20);
    for (int c = 2; c <= 11; ++c)
        overview.ColumnWidth(c, 12);
    overview.Bold(QStringLiteral("E4:E8"));
    return book.Save(fileName, error);
}

void Command(bool allSamples, bool sheetForEachSample)
{
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    if (!kmd || !kmd->Las || kmd->nIndex == 0)
        return;
    TKmdLas& las = *kmd->Las;
    if (!allSamples) {
        // The symbol is not compared with the class numbers here, so any selected object with a
        // usable first point is analysed, each with its own cell, chart and workbook.
        for (uint32_t l : ObjectIteration::SelectedObjectNumbers()) {
            TFPoint at;
            if (!kmd->GetObjectIndex(l, false) || !FirstPoint(*kmd, l, at))
                continue;
            TLasCell cell(las);
            cell.AnalyseCell(at.x, at.y);
            ChartAndWorkbook(cell, true);
        }
        return;
    }
    // All samples go into one workbook beside the map, which is opened only after it was written;
    // a failed save or an exception is reported and ends the command.
    const QString fileName = SamplesFileName(kmd->FileName);
    int found = 0;
    QString error;
    try {
        if (!WriteSamples(*kmd, sheetForEachSample, fileName, found, error)) {
            InternalErrorMessage(QStringLiteral("DemLidarPointCloudStatistics.Command: Cannot write the workbook ") +
                                     fileName,
                                 error);
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemLidarPointCloudStatistics.Command: ") + ExceptionText(e));
        return;
    }
    OpenExternalFile(fileName, 1);
}

bool WritePointList(TKmdLas& las, const TPointListFilter& filter, const QString& fileName, uint64_t& written,
                    QString& error, int rowsPerSheet)
{
    // The filter's marks are written into the cloud's own class table, so the call changes las as
    // well as the file, and the marks remain after it returns.
    for (int i = 0; i < 19; ++i)
        las.LasClassificationArray[i].IsChecked = filter.Classes[size_t(i)];
    TLasCell converter(las);
    Xlsx::TStream out;
    // Constant memory: the list may hold millions of rows.
    if (!out.Open(fileName, true, error))
        return false;
    Xlsx::TStyle bold;
    bold.Bold = true;
    Xlsx::TStyle title = bold;
    title.Size = 16;
    const char* headings[] = {"ID", "Easting", "Northing", "Elevation", "Height Above Gound", "Intensity",
                              "Classification", "ReturnNumber", "NumberOfReturns"};
    int sheetNumber = 0;
    // Starting at the limit makes the first point that passes open the first sheet by the same
    // test that later opens the following ones.
    int row = rowsPerSheet;   // starts the first sheet
    const auto newSheet = [&] {
        ++sheetNumber;
        out.AddSheet(sheetNumber == 1 ? QStringLiteral("Point Cloud")
                                      : QStringLiteral("Point Cloud ") + QString::number(sheetNumber));
        out.RowHeight(1, 24);
        out.Text(1, 1, QStringLiteral("LiDAR Point List"), &title);
        for (int c = 0; c < 9; ++c)
            out.Text(2, c + 1, QString::fromLatin1(headings[c]), &bold);
        row = 3;   // row 3 stays empty
    };
    written = 0;
    for (const TLasPointRecord& p : las.Points) {
        const int32_t r = p.ReturnNumber, n = p.NumberOfReturns;
        // A value outside 0 to 3 matches none of the cases, so no point would pass.
        const bool returnPasses = filter.ReturnFilter == 3 || (filter.ReturnFilter == 0 && TKmdLas::IsFirstReturn(r)) ||
                                  (filter.ReturnFilter == 1 && TKmdLas::IsIntermediateReturn(r, n)) ||
                                  (filter.ReturnFilter == 2 && TKmdLas::IsLastReturn(r, n));
        // The range test must come before the lookup because Classes has 19 entries; points of
        // class 19 and above are left out even when every class is marked.
        if (!returnPasses || p.Classification >= 19 || !filter.Classes[p.Classification])
            continue;
        if (filter.FilterHeight && (p.HeightAboveGound < filter.HeightMin || p.HeightAboveGound > filter.HeightMax))
            continue;
        // Without a projection the window test is skipped. With a Width of 800 the columns 0 to
        // 799 pass; a Width or Height of 0 lets nothing through.
        if (filter.ToScreen) {
            const QPoint px = filter.ToScreen(TPoint{p.x, p.y});
            if (px.x() < 0 || px.x() > filter.Width - 1 || px.y() < 0 || px.y() > filter.Height - 1)
                continue;
        }
        // Tested after all filters, so a new sheet starts only when a point is there to fill it.
        // Points begin in row 4, so a sheet takes rowsPerSheet - 3 of them: a limit of 5 puts two
        // on each. The limit should therefore be above 3.
        if (row >= rowsPerSheet)
            newSheet();
        ++row;
        ++written;
        const TFPoint rw = converter.RealWorld(p);
        // The ID is the running count over all sheets, not the row, so numbering continues on
        // "Point Cloud 2".
        out.Text(row, 1, QString::number(written));
        out.Text(row, 2, FloatToNumberStr(rw.x, 2));
        out.Text(row, 3, FloatToNumberStr(rw.y, 2));
        // Heights are stored in centimetres; dividing by 100.0 rather than 100 keeps the decimals,
        // so 1234 becomes 12.34.
        out.Text(row, 4, FloatToNumberStr(p.z / 100.0, 2));
        out.Text(row, 5, FloatToNumberStr(p.HeightAboveGound / 100.0, 2));
        out.Text(row, 6, QString::number(p.Intensity));
        out.Text(row, 7, QString::number(p.Classification));
        out.Text(row, 8, QString::number(p.ReturnNumber));
        out.Text(row, 9, QString::number(p.NumberOfReturns));
    }
    // When no point passes, one sheet with the headings is still made.
    if (sheetNumber == 0)
        newSheet();
    return out.Close(error);
}

bool ExportPointCloudToExcelFile(TKmd& d)
{
    if (d.nIndex == 0 || !d.Las)
        return false;
    TPointListFilter filter;
    if (StatisticsHooks().PointListFilter) {
        filter = StatisticsHooks().PointListFilter();
    } else {
        // Only the class marks are filled in; the filter's defaults leave the height test off,
        // accept all returns and, without a projection, ignore the window.
        for (int i = 0; i < 19; ++i)
            filter.Classes[size_t(i)] = d.Las->LasClassificationArray[i].IsChecked;
    }
    const QString fileName = PointCloudFileName(d.FileName);
    uint64_t written = 0;
    QString error;
    try {
        if (!WritePointList(*d.Las, filter, fileName, written, error)) {
            InternalErrorMessage(
                QStringLiteral("DemLidarPointCloudStatistics.ExportPointCloudToExcelFile: Cannot write the workbook ") +
                    fileName,
                error);
            return false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemLidarPointCloudStatistics.ExportPointCloudToExcelFile"),
                             ExceptionText(e));
        return false;
    }
    OpenExternalFile(fileName, 1);
    return true;
}

}
