// DemClassifyVegetationHeight.h — the vegetation-height classification: a
// grid of vegetation heights coloured by a table of height classes with
// colour gradients, or by a grey ramp, written as a GeoTIFF with a world
// file; the class table's defaults, class files and edits.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "foundation/StringX.h"

class QImage;
class TDem;

struct TDemVegetationHeightClass {
    QString Name;   // the built-in classes only; stored nowhere
    uint32_t fromHeight100 = 0;   // cm, inside the class
    uint32_t toHeight100 = 0;     // cm, outside the class
    TCmyk fromColor{};
    TCmyk toColor{};
};
using TDemVegetationHeightClassList = std::vector<TDemVegetationHeightClass>;

// Grey ramps of the grey-scale classification.
enum TDemGrayScaleClassification : int32_t { gscLinear = 0, gscQuadraticNegative = 1, gscQuadraticPositive = 2 };

struct TDemClassifyVegetationHeightRecord {
    TDem* Dem = nullptr;   // the vegetation heights; not owned
    bool IsGrayScale = false;
    int32_t GrayScaleClassificationType = gscLinear;
    TDemVegetationHeightClassList ClassList;
    bool LoadAsBackgroundMap = true;
    QString Filename;
    // Told 0..100 as the rows are classified; optional.
    std::function<void(int32_t percent)> Progress;

    // Classifies, writes the GeoTIFF and its ".tfw", saves the settings and
    // loads the raster as a background map when asked.
    bool Command();
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    // Replaces ClassList by the classes of a class file; false without a document.
    bool LoadVegetationHeightClasses(const QString& fileName);
    bool SaveVegetationClasses(const QString& fileName) const;
    // Flag 0 (the page is prepared) loads the last class file when it
    // exists; otherwise the built-in classes.
    void ResetClassesToDefault(int32_t flag);
    // The edits of the selected class; false when index names no class.
    bool SplitClass(int32_t index);
    bool RemoveClass(int32_t index);
    bool ClassFromHeightChange(int32_t index, double metres);
    bool ClassToHeightChange(int32_t index, double metres);
};

namespace DemClassifyVegetationHeight {

TDemVegetationHeightClassList DefaultClasses();
// The last class file used, program-wide; empty at start.
QString& LastClassFile();
// The default class folder and file beside the program's data.
QString DefaultClassFolder();
QString DefaultClassFile();

// 0xBBGGRR of a CMYK colour, without colour correction.
int32_t ClassRgb(const TCmyk& c);
// The colour of height h (cm) as 0xBBGGRR: the first class that covers it, white when none does.
int32_t ClassifiedRgb(const TDemVegetationHeightClassList& classes, uint32_t h);
// The grey of height h on a grid whose highest height is max (cm); white when max <= 0.
uint8_t ClassifiedGrey(int32_t type, uint32_t h, int32_t max);
// The raster of the record over dem: 8-bit greys or 32-bit RGB.
bool BuildClassifiedImage(const TDemClassifyVegetationHeightRecord& r, QImage& image, QString& fault);
// "0.10 - 2.00 m" in the locale's decimal separator.
QString ClassListLine(const TDemVegetationHeightClass& c);
// One class file line, from;to;C;M;Y;K;C;M;Y;K.
QString ClassFileLine(const TDemVegetationHeightClass& c);

}
