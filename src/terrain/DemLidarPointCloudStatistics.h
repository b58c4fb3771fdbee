// DemLidarPointCloudStatistics.h — workbooks that help choose the class
// thresholds: the cells of the map's sample objects, per class with averages,
// deviations and proposed thresholds, and the list of the points in view.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <QPoint>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;
class TKmdLas;

namespace DemLidarPointCloudStatistics {

// The manager's filters of the point list.
struct TPointListFilter {
    std::array<bool, 19> Classes{};   // the marks of the class list
    bool FilterHeight = false;        // the slider is not at its two ends
    int32_t HeightMin = 0, HeightMax = 0;   // centimetres, limits included
    int ReturnFilter = 3;   // 0 first, 1 intermediate, 2 last, 3 all returns
    int Width = 0, Height = 0;   // the work window's pixels
    std::function<QPoint(const TPoint&)> ToScreen;
};

struct TStatisticsHooks {
    // The manager's filters; without it every point of the table's checked classes passes.
    std::function<TPointListFilter()> PointListFilter;
};
TStatisticsHooks& StatisticsHooks();

// A sheet of the point list holds this many rows: the heading rows and the
// points after them (a reader opens no more rows than this).
inline constexpr int MaxRows = 1048576;

// "Create statistics...": with allSamples the workbook "<map>_Samples.xlsx"
// of every sample object (and, with sheetForEachSample, a chart and workbook
// per sample), else the chart and workbook of each selected object's cell.
void Command(bool allSamples, bool sheetForEachSample);
// The statistics workbook of every sample of kmd into fileName, not opened;
// found counts the samples. False with error when it cannot be written.
bool WriteSamples(TKmd& kmd, bool sheetForEachSample, const QString& fileName, int& found, QString& error);
// The points that pass the filters and lie in the window, as
// "<map>_PointCloud.xlsx". False after a reported failure or with nothing to write.
bool ExportPointCloudToExcelFile(TKmd& d);
// The same into fileName, not opened; the count of points written. A sheet
// that is full goes on in "Point Cloud 2", "Point Cloud 3" ….
bool WritePointList(TKmdLas& las, const TPointListFilter& filter, const QString& fileName, uint64_t& written,
                    QString& error, int rowsPerSheet = MaxRows);

// The workbook names beside the map file.
QString SamplesFileName(const QString& mapFileName);
QString PointCloudFileName(const QString& mapFileName);

}
