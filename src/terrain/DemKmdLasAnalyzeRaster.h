// DemKmdLasAnalyzeRaster.h — the vegetation base map of the point cloud (the
// model) against an image of the mapper's map: pixels per class in both, the
// matrix of map class against model class and the agreement, as a workbook.
#pragma once
#include <array>
#include <cstdint>
#include <QImage>
#include <QString>

class TKmdLas;

namespace DemKmdLasAnalyzeRaster {

struct TRasterAnalysis {
    int Width = 0, Height = 0;                // of the map image
    int ModelWidth = 0, ModelHeight = 0;
    std::array<int32_t, 10> MapCounts{};      // black pixels at 9
    int32_t MapColorNotFound = 0;
    std::array<int32_t, 10> ModelCounts{};    // OpenRough counted as Open
    int32_t ModelBlack = 0;
    int32_t ModelColorNotFound = 0;
    std::array<std::array<int32_t, 10>, 10> Matrix{};   // [map class][model class]
    int32_t IgnoreCell = 0;
};

// The class of a pixel's colour (red in the low byte): the first row of the
// cloud's class table with that colour, 9 when none has it.
int ClassIndex(const TKmdLas& las, uint32_t color);
// The three passes; false with error for images of different sizes.
bool Analyze(const TKmdLas& las, const QImage& map, const QImage& model, TRasterAnalysis& a, QString& error);
bool WriteWorkbook(const TKmdLas& las, const TRasterAnalysis& a, const QString& fileName, QString& error);

// The file names beside the map and the point-cloud file.
QString MapImageFileName(const QString& mapFileName);
QString ModelImageFileName(const QString& kmdLasFileName);
QString OutputFileName(const QString& mapFileName);

// "Analyze raster": reads the two images, writes and opens the workbook.
void Command();

}
