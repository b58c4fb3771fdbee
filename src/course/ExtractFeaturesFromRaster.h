// ExtractFeaturesFromRaster.h — raster images as arrays: pixels and map
// coordinates through a raster's position string, the edges of a gray image
// cleaned of loose ends, and a chain of edge pixels traced into a line or an
// area ring.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "geometry/CalcColors.h"

class TZelkObject;
class TQuadtree;

namespace ExtractFeaturesFromRaster {

// The raster-position string of an image placed on the map sheet: its
// centre (fields x, y, millimetres on the map) and pixel size (u, v).
QString RasterPositionString(const QString& fileName, double centreXMm, double centreYMm, double pixelWidthMm,
                             double pixelHeightMm);

// A raster's position string read once, for loops that convert many pixels.
struct TRasterPosition {
    double X0 = 0, Y0 = 0, U = 0.1, V = 0.1;   // centre in map units, pixel size in mm
    explicit TRasterPosition(const QString& sTemp);
    // The last string's position, parsed again only when the string changes.
    static const TRasterPosition& Of(const QString& sTemp);
    TPoint PixelCentre(int32_t rows, int32_t cols, int32_t row, int32_t col) const;
    // Raises std::invalid_argument on a pixel size of 0 or less.
    void Pixel(int32_t rows, int32_t cols, TPoint P, int32_t& row, int32_t& col) const;
};

// The map coordinate of the centre of pixel (row, col), row 0 the north edge;
// flags cleared. Images placed along the map sheet.
TPoint GetZelkCoordFromRasterPixel(const QString& sTemp, int32_t rows, int32_t cols, int32_t row, int32_t col);
// The pixel that holds P; row and col may lie outside the image.
void GetRasterPixelFromZelkCoord(const QString& sTemp, int32_t rows, int32_t cols, TPoint P, int32_t& row,
                                 int32_t& col);

// A feature extraction from a raster into the current document.
struct TExtractFeaturesParameters {
    QString RasterFile;     // removed with its world file once read
    QString TemplateFile;   // the symbols added when the map lacks them
    int32_t PixelSize100 = 0;
    int32_t MinArea = 0;
    int32_t MinLength = 0;
    int32_t Tolerance = 0;
    int32_t AreaSym = 0, LineSym = 0, HighLineSym = 0;
    std::function<void(int32_t percent)> Progress;
};
// The black pixels of RasterFile as area objects (at least MinArea) and
// narrow areas as line objects (at least MinLength; none when negative) in
// the current document, left selected. The raster and its world file are
// deleted on every path. False after an error, reported.
bool ExtractFeaturesFromBackgroundMap(const TExtractFeaturesParameters& parameters);
// The slope map's entry: the same.
bool ExtractFeatures(const TExtractFeaturesParameters& parameters);

// Pixel squares of the set pixels (isolated pixels first cleared) merged
// region by region, filtered, smoothed; narrow areas become lines with the
// higher ground on their left. False after an error.
bool ExtractAreaAndLineFeaturesFromBooleanArray(Calc::TBooleanImageArray& img, const QString& sTemp,
                                                const TExtractFeaturesParameters& parameters);
// Areas only: the image smoothed and gap-filled, one area per run of set
// pixels in a row, merged region by region, without holes, smoothed and
// filtered by MinArea. False after an error.
bool ExtractAreaFeaturesFromBooleanArray(Calc::TBooleanImageArray& img, const QString& sTemp,
                                         const TExtractFeaturesParameters& parameters);
// Clears the central n x n square of a set pixel when the ring of width m
// round it holds no set pixel; pixels nearer the border than the ring stay.
void RemoveIsolatedPixels(Calc::TBooleanImageArray& img, int32_t n, int32_t m);
// Sets a clear pixel between set pixels facing each other across it when one
// or three of its four lines (two diagonals, row, column) show such a pair.
void FillPixelGaps(Calc::TBooleanImageArray& img, int32_t n, int32_t m);
// Thins the set regions to lines one pixel wide that keep their
// connections, after the optional clean-ups; the number of pixels removed
// by the thinning.
int64_t RasterThinning(Calc::TBooleanImageArray& img, bool isRemoveIsolatedPixels, bool isFillPixelGaps);
// "hhhhhhhh_row_col" of every set cell (height at least 8 digits), sorted
// as text: lowest first.
void GetOrderedHeightsList(const std::vector<std::vector<uint32_t>>& heights, const Calc::TBooleanImageArray& img,
                           QStringList& list);
// Traces the lines of img from their end pixels into the current document
// and gives the number appended. On a raster (sTemp not empty) in scan
// order with the raster line symbol; on an elevation model (heights given,
// cellPoint a cell's map point) from the highest end down with sym.
constexpr int32_t RasterLineSymbol = 10701001;
uint32_t TraceLineVectors(const Calc::TBooleanImageArray& img, const QString& sTemp, int32_t sym,
                          const std::vector<std::vector<uint32_t>>* heights,
                          const std::function<TPoint(int32_t row, int32_t col)>& cellPoint);
// Merges the areas of symbol sym after index before, leaf by leaf of the
// tree, each leaf with what touches it within 2 mm.
void SelectAndMergeObjectsByQuadTreeRegions(const TQuadtree* node, uint32_t before, int32_t sym);
// Removes the hole rings of at most 11 points of the edit object.
void DeleteSmallHoles();
// The narrow-area conversion of the edit object (index l): an elongated area
// under 1 mm wide becomes a line along its middle; areas with holes lose
// their small holes instead.
void ConvertNarrowArea(uint32_t l);
// Reverses the edit line (index l) when the higher ground lies on its right.
void OrientLineByTerrain(uint32_t l);

}

// Operations on image arrays; they use no data of the instance.
struct TExtractFeaturesFromImageArray {
    // The bright side of every dark-bright boundary of the gray image,
    // cleaned of dead ends; edges has the gray image's size.
    void EdgeDetection(const Calc::TByteImageArray& gray, Calc::TBooleanImageArray& edges, const QString& sTemp) const;
    // Eats loose line ends back: single and double dead ends, ten passes each at most.
    void CleanEdges(Calc::TBooleanImageArray& img) const;
    // One chain of set pixels from the first start pixel (scanning from the
    // south row up) into the object: an area ring with area, else a line.
    void TraceVectors(const Calc::TBooleanImageArray& img, const QString& sTemp, bool area, TZelkObject& object) const;
};
