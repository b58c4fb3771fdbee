// ImpassableFeatures.h — a black-and-white image of a map extent in which
// every impassable feature is black: for the window that shows it, the route
// graph (which collects the outline corners of the impassable objects while
// the image is drawn) and the legibility check (every black feature). The
// renderer draws it in its impassable-features mode through the hooks
// installed here; the image is a 1-bit TIFF with its world file.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "geometry/CalcColors.h"

class TKmd;
struct TBaseSym;
struct TLineSym;
struct TAreaSym;

namespace ImpassableFeatures {

// The folder of temporary files; the program installs its own, the system's
// otherwise.
inline std::function<QString()> TemporaryPathHook;

// True only while the legibility variant is drawn.
extern bool ImpassableLegibilityMode;
// Documents whose impassable symbols were listed by the last image, and those
// whose symbol set is neither an ruzadidazazo nor a course-setting set.
QStringList& AssignedSpecFileList();
QStringList& UnassignedSpecFileList();

// Lines narrower than this (0.01 mm) let a runner pass.
int32_t GetImpassableLineMinWidth(double mapScale, bool legibility);
bool IsImpassableSymbolIsomOrIssprom(TKmd* doc, const TBaseSym* s);
// A number the map's foot standard lets a runner pass (a tunnel, an
// underpass, a railway, a paved area) whatever its drawing looks like.
bool IsPassableByStandardNumber(TKmd* doc, const TBaseSym* s);
bool IsImpassableSymbolSkiO(TKmd* doc, const TBaseSym* s);
bool IsImpassableSymbolMtbO(TKmd* doc, const TBaseSym* s);
// The symbol goes into the document's list of impassable features.
bool IsImpassableFeatureSymbolOfMap(TKmd* doc, const TBaseSym* s);
// Rebuilds the document's list and notes its file in one of the two lists.
// A set judged by the closest standard is told once; with the hook below the
// user may open the route analyzer settings from that box.
void UpdateImpassableSymList(TKmd* doc);
// Opens the route analyzer settings once the running work is over; installed
// by the settings dialog's unit.
inline void (*OpenRouteAnalyzerSettingsLaterHook)() = nullptr;
// The symbol number is in the list the document's file got.
bool IsListedImpassableSymbol(const QString& fileName, int32_t symNum);
// The map's or the project's symbols are ski-O or MTB-O (track networks).
bool IsTrackNetworkSpecification(TKmd* doc);

// The plain records a symbol is drawn with in the image: built from a zeroed
// record every time, so that no field of an earlier symbol carries over.
// The result lives until the next rewrite on this thread.
const TLineSym* SetLineSymbol(TKmd* doc, const TLineSym& s);
const TAreaSym* SetAreaSymbol(const TAreaSym& s);

// Installs (or removes) the renderer's hooks of the impassable-features mode.
void InstallRenderingHooks();
void UninstallRenderingHooks();

// The program's temporary folder, "_impassableFeatures_" and the document's
// working-file name without extension, ending in "/".
QString GetImpassableFeaturesTemporaryImagePath(const TKmd* doc);
// Draws rc at cellSize mm a pixel into fileName (a new temporary file when
// empty) with its world file; false (with a message for foreign symbol
// sets) when there is no image.
bool PrepareImpassableFeaturesMapImage(TKmd* doc, const LRect& rc, double cellSize, QString& fileName);
bool PrepareImpassableFeaturesMapImageForLegibility(TKmd* doc, const LRect& rc, double cellSize, QString& fileName);

// The black pixels of a TIFF: value 1 of a 1-bit image, grey 0..2, colour
// with red, green and blue all 0. False when it cannot be read.
bool ReadRasterFileBlackPixels(const QString& fileName, Calc::TBooleanImageArray& image);
// A raster file and its world file read straight into an array (set = a
// black pixel) and the raster-position string of the current document;
// with lowPass the array is low-pass filtered. False after any error.
bool CreateTempArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TBooleanImageArray& image,
                                   bool lowPass);
// The same as bytes: 0 for black, 255 for the rest, after the low-pass filter.
bool CreateTempArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TByteImageArray& image);
// A raster file's gray values (a colour pixel's red) and its raster-position
// string, as the route graph's runnability image is stored. False after any error.
bool CreateTempByteArrayFromRasterFile(const QString& fileName, QString& rasterPosition, Calc::TByteImageArray& image);

}
