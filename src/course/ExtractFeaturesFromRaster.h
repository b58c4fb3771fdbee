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
#include "terrain/ExtractFeaturesParameters.h"

class TZelkObject;
class TQuadtree;
class TKmd;
class TDem;
class TRaster;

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
// Follows a run of set pixels from (row, col), heading dir, and adds each
// pixel reached to object as point gives it. Each step tries straight on,
// then one turn either way, then two; step(dir, turn, dRow, dCol) gives the
// heading after the turn and its step. The run ends where no step leads on,
// or on a pixel walked before (added once more, which closes a ring); row and
// col are left on its last pixel. The vectorising of edges and of thinned
// lines share it.
void FollowPixelRun(int32_t& row, int32_t& col, int32_t dir, Calc::TBooleanImageArray& visited,
                    const std::function<bool(int32_t row, int32_t col)>& isSet,
                    const std::function<int32_t(int32_t dir, int32_t turn, int32_t& dRow, int32_t& dCol)>& step,
                    const std::function<TPoint(int32_t row, int32_t col)>& point, TZelkObject& object);
// The pixel that holds P; row and col may lie outside the image.
void GetRasterPixelFromZelkCoord(const QString& sTemp, int32_t rows, int32_t cols, TPoint P, int32_t& row,
                                 int32_t& col);

// The unit's working images: the dialog's subset, thinned in place, and the
// channel grid; TmpByteArray is its black-and-white copy (0 where set).
inline Calc::TBooleanImageArray TmpArray;
inline Calc::TByteImageArray TmpByteArray;

// ---- Pixels of a loaded raster
struct TRasterPixel {
    uint8_t R = 0, G = 0, B = 0, Gray = 255;
    bool IsGray = false;
};
// An 8-bit raster whose table entry 1 is (1, 1, 1).
bool IsGrayRaster(const TRaster& raster);
// Row 0 the north edge; row and col must lie inside the raster. True colour
// is read as the readers keep it: blue, green, red.
TRasterPixel GetRasterPixel(const TRaster& raster, int32_t row, int32_t col);
// The pixel of the raster placed by sTemp (always on the map sheet) that
// holds P; false when it lies outside.
bool GetBackgroundPixelFromCoord(const QString& sTemp, const TRaster& raster, TPoint P, int32_t& row, int32_t& col);
struct TSubsetRanges {
    int32_t RMin = 0, RMax = 255, GMin = 0, GMax = 255, BMin = 0, BMax = 255, GrayMin = 0, GrayMax = 255;
};
// The black pixels as the raster-file readers see them: 1-bit pixels whose
// bit is 1, 4-bit pixels whose nibble is 0, gray and colour pixels in range.
// img must have the raster's size, else it stays as it is.
void CreateBooleanArrayFromRaster(const TRaster& raster, Calc::TBooleanImageArray& img, const TSubsetRanges& ranges);
// The extraction dialog's subset: as above, but a gray subset of a colour
// raster takes near-gray pixels only (channels at most 14 apart, all within
// the gray range). img is sized to the raster; progress(row) after each row.
void CreateSubsetFromRaster(const TRaster& raster, const TSubsetRanges& ranges, bool isGray,
                            Calc::TBooleanImageArray& img, const std::function<void(int32_t row)>& progress = {});

// ---- Neighbourhood, gradient and direction helpers
// Percentage of set cells in the (2r + 1)² window inside the image.
uint8_t GetBooleanPercent(const Calc::TBooleanImageArray& img, int32_t row, int32_t col, int32_t radius);
void GetPercentBooleanArray(const Calc::TBooleanImageArray& img, Calc::TByteImageArray& bytes, int32_t radius);
// arctan of the Sobel gradient's length (radians), the window clipped to the image.
double GetArrayValueGradient(const Calc::TByteImageArray& img, int32_t cellSize, int32_t row, int32_t col);
// 1, 2, 4 … 128 to 1..8; anything else 0.
int32_t DirectionBitToIndex(int32_t bits);
// Steps between two direction bits round the compass (0..4); one zero gives 1.
int32_t DirectionDistance(int32_t a, int32_t b);
// The largest direction change across the cell (0..1) of a raster of direction bits.
double GetMaxDirectionChange(const Calc::TByteImageArray& img, int32_t row, int32_t col);
void BooleanToByteArray(const Calc::TBooleanImageArray& img, Calc::TByteImageArray& bytes);
void NegateBooleanArray(const Calc::TBooleanImageArray& img, Calc::TBooleanImageArray& other);
void ThresholdByteArray(const Calc::TByteImageArray& bytes, Calc::TBooleanImageArray& img, int32_t threshold);
// Direction bits to the grays a viewer tells apart; other values stay.
void DirectionBitsToGray(Calc::TByteImageArray& img);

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
// One pixel square (0.501 pixel each way) per set pixel, of symbol sym,
// merged; areas under minAreaM2 square metres on the ground deleted (none
// when negative), the rest smoothed by smooth100 (none when negative). The
// new areas are left selected; the number that remain.
uint32_t TraceAreaVectors(const Calc::TBooleanImageArray& img, const QString& sTemp, int32_t sym, int32_t minAreaM2,
                          int32_t smooth100);
// The thinning with its files: the image after each clean-up as 1-bit PNG
// and the thinned image as 8-bit TIFF, named after base ("<base>_Thinning.tif"),
// placed by sTemp's world file or, when sTemp is empty, on dem; the thinned
// image becomes, with show, the top background map of the current document.
// False when a file or the background map failed.
bool RasterThinningWithFiles(Calc::TBooleanImageArray& img, const QString& sTemp, const TDem* dem, const QString& base,
                             bool isRemoveIsolatedPixels, bool isFillPixelGaps, bool show = true);
// The file base of the thinning files: the raster path without extension,
// or the model's; a bare name lies in the document's folder.
QString ThinningFileBase(const QString& sTemp, const TDem* dem);
// Adds file as the top visible background map of the current document,
// unloading an earlier load of it first.
bool ShowRasterAsBackgroundMap(const QString& file);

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

// ---- Features of elevation models
constexpr int32_t SummitSymbol = 10001, DepressionSymbol = 10002;
constexpr int32_t HighCrownSymbol = 417000, LowCrownSymbol = 418000, OpenCrownSymbol = 417001;
// The radii of a radius text "first;last"; an empty text gives 2 m in cells
// twice. False when an item is no whole number.
bool ParseFeatureRadii(const QString& text, int32_t cellsize100, int32_t& first, int32_t& last);
// Summits (10001) and depression bottoms (10002) at least minDiff100 cm above
// or below their rings, confirmed by sector heights, none within 3 m of
// another made in the run; the ground points of a loaded point cloud
// sharpen the candidates. The number of points appended.
uint32_t ExtractFeaturesFromDem(TKmd& kmd, const TDem& dem, int32_t minDiff100, int32_t firstRadius, int32_t lastRadius);
// Free-standing crowns on a model of heights above ground: higher than
// their ring [r1, r2], in sparse vegetation of the point cloud, with open
// ground round them in the ring [s1, s2]. The number of points appended.
uint32_t GetDemLocalMaxFeature(TKmd& kmd, const TDem& dem, int32_t minHeight100, int32_t r1, int32_t s1, int32_t r2,
                               int32_t s2);

// ---- Channels of elevation models
// The flow of several tied lowest neighbours (direction bits); 0 when the
// tie is not resolved.
uint8_t ResolveFlowTie(uint8_t code);
// Lowest neighbours not higher than the start value (the cell's own height,
// or heightMax in the second round), resolved; 0 without a single one.
uint8_t FlowDirection(const Calc::TCardinalImageArray& heights, int32_t row, int32_t col, uint32_t heightMax);
// Flat cells (flow 0) take their neighbours' flows, passes of rule set A
// and then B until nothing changes.
void ResolveFlatCells(Calc::TByteImageArray& flow);
// Raises cells of shallow pits (less than 0.7 depth deep) to the ring at 2 cells.
void FillShallowPits(Calc::TCardinalImageArray& heights, const TDem& dem, int32_t depth100);
struct TChannelResult {
    uint32_t Starts = 0;          // cells of the start list
    uint32_t ChannelCells = 0;    // cells traced into the channel grid
    uint32_t Lines = 0;           // line objects made
    QStringList Files;            // the rasters written
};
// Channels deeper than depth100 into lines of lineSym in kmd, traced from
// their highest starts down; the diagnostic rasters are written beside the
// model and, with showRasters, added as background maps. TmpArray holds the
// thinned channel grid afterwards. False after an error, reported.
bool CalculateChannels(TKmd& kmd, const TDem& dem, int32_t depth100, int32_t lineSym, bool showRasters,
                       TChannelResult& result);
// Low 8 bits of h × (NW + W + SW + E + 2 SE) in unsigned 32-bit arithmetic per
// inner cell, written as an 8-bit TIFF on the model.
bool CalculateSlopeVector(const TDem& dem, const QString& fileName, Calc::TByteImageArray& bytes);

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
