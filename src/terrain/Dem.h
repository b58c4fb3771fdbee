// Dem.h — the elevation model of a document.
#pragma once
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>

#include "document/MapCoordinate.h"
#include "foundation/StringLists.h"

class TKmd;

// The grid of an elevation model, in centimetres.
struct TDemHeader {
    uint16_t Cellsize100 = 0;
    int32_t EastingMin100 = 0;
    int32_t NorthingMax100 = 0;
};

class TDem {
public:
    explicit TDem(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;   // type 1045
    QString SlopePs;               // type 1064
    QString ProfilePs;             // type 1065
    QString HillshadingPs;         // type 1066
    QString HypsometricMapPs;      // type 1067
    QString ClassifyVegetationPs;  // type 1068
    QString ImportLasPs;           // type 1071
    QString CreateContourLinesPs;  // type 1083
    QString ExtractFeaturesPs;     // type 1086
    TNumStringList VegetationClassList;   // type 30
    QString Filename;              // the loaded model's file
    bool Loaded = false;
    bool IsShowingFrame = false;   // the model's frame is drawn
    bool IsBackgroundMapEmbeddedDem = false;   // the loaded model came from a background map

    // The height grid: Columns x Rows heights in metres, row 0 at the bottom;
    // cell (0, 0) is centred on Origin, cells are CellSize map units wide.
    TPoint Origin;
    double CellSize = 0;
    int32_t Columns = 0;
    int32_t Rows = 0;
    std::vector<float> Heights;

    // Takes a grid and marks the model loaded; false (nothing taken) when the
    // sizes do not fit.
    bool SetGrid(const TPoint& origin, double cellSize, int32_t columns, int32_t rows, std::vector<float> heights);
    // Bilinear height in metres at a map point; false outside the grid.
    bool GetHeight(const TPoint& pt, double& metres) const;
    // Sampled from p towards q at a tenth of a cell (at least one map unit),
    // from one step after p: true while every height stays within thresholdCm
    // of heightCm. Segments of a map unit or less never agree, nor do samples
    // outside the grid.
    bool IsMinMaxHeightAlongSegmentWithinThreshold(const TPoint& p, const TPoint& q, int32_t heightCm,
                                                   int32_t thresholdCm) const;

    TDemHeader Header;

    // Field e of the model's string: the model is embedded in the map file.
    bool IsEmbeddedDem() const;
    // A model for course setting is loaded: an embedded one, a background
    // map's, or a course-setting model file.
    bool IsCsDemLoaded() const;
    // The loaded model belongs to the map file or to a background map.
    bool IsEmbeddedOrBackgroundMapDemLoaded() const;
    // The embedded block as it lies in doc's work file (S bytes at P), not
    // decompressed; false when P or S is missing or the block is not all there.
    bool GetStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const;
};
