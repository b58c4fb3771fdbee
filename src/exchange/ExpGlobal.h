// ExpGlobal.h — the export panel's rules without its widgets: the format codes
// and the formats a document offers, the option pages per format, the export
// settings a document keeps, the checks before an export, and the dispatcher
// that hands the job to the writer of the format. The panel in
// exchange/ui/ExpGlobalDlg fills a TExpPanelValues from its controls and calls
// these; scripts and tests call them with values of their own.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/ScreenWinState.h"

class TKmd;

namespace ExpGlobal {

// Format codes; 1, 9, 12 and 13 are not used.
enum : int32_t {
    efPdf = 2, efEps = 3, efSvg = 4, efTiff = 5, efBmp = 6, efGif = 7, efJpeg = 8, efDxf = 10, efKml = 11,
    efGpx = 14, efKmz = 15, efPng = 16, efCsKmz = 17,
};

struct TFormatInfo {
    int32_t Code;
    const char* Name;          // first field of ExportPar
    const QString* Entry;      // list entry
    const char* Extension;     // with the point
    const QString* Title;      // save-dialog title
    const char* Filter;
    int32_t HelpContext;
};
// The row of a format code; null for a code without one.
const TFormatInfo* FormatInfo(int32_t code);
bool IsVectorFormat(int32_t code);      // PDF, EPS, SVG
bool IsRasterFormat(int32_t code);      // TIFF, BMP, GIF, JPEG, KMZ, PNG, course KMZ
bool IsSeparableFormat(int32_t code);   // PDF, EPS, TIFF
bool IsTiledFormat(int32_t code);       // TIFF, BMP, GIF, JPEG, PNG
// "PDF" 2 … "SVG" 4; anything else TIFF.
int32_t FormatCodeFromName(const QString& name);

// The export globals the writers read.
inline int32_t ExportFormat = 0;
inline LRect ExportRectangle{};
// The part-of-map window is the print and export window the window tool drags.
inline LRect& PartOfMapRectangle = ScreenWinRect;
// The document's print rectangle, where the part of the map starts; the print
// part installs it. Without print the part of the map starts empty.
inline LRect (*PrintRectangleHook)(const TKmd& kmd) = nullptr;
inline int32_t RasterDpi = 300;
inline int32_t ExportColorDepth = 1;
inline int32_t ExportJpegQuality = 95;
inline bool ExportAntiAliasing = true;
inline bool ExportColorCorrection = true;
// Drawing mode of the running export: 0 colours, 2 one spot colour, 5 the
// selected spot colours combined; writers hand it to the renderer as its
// colour mode. The export scale is the renderer's GraphSys::OutputScale.
inline int32_t RenderMode = 0;

// What the format list depends on.
struct TDocumentState {
    int32_t ViewMode = 0;
    bool HideMap = false;
    bool ThematicMap = false;
    bool CourseSetting = false;
    bool CsKmzCommand = false;
};
TDocumentState DocumentStateOf(const TKmd& kmd, bool csKmzCommand);
// The codes of the format list in their order.
std::vector<int32_t> ExportFormats(const TDocumentState& s);
// The index to select after the list was rebuilt: the remembered code, else
// TIFF, else the first entry; -1 for an empty list.
int SelectFormatIndex(const std::vector<int32_t>& codes, int32_t remembered);

// Colour-depth entries (seven) and TIFF compression entries for a depth.
enum : int32_t { cdCmyk32 = 0, cdFull24 = 1, cd256 = 2, cdGray = 3, cdCmyk8 = 4, cdBW1 = 5, cdHalftone = 6 };
QStringList ColorDepthItems();
QStringList TiffCompressionItems(int32_t colorDepth);
// The compression index kept when the list changes.
int KeepCompressionIndex(int previous, int newCount);

// The option pages of the panel.
enum class TPage {
    JpegQuality, Resolution, GeoReference, AntiAliasing, PartOfMap, Scale, Tiles, Colors, Dxf, Gpx, Kmz, Kml,
    ColorDepth, Compression, CompressFile,
};
struct TPageLayout {
    std::vector<TPage> Pages;        // shown, in order
    bool CombineVisible = false;
    std::optional<bool> CombineChecked;   // set: the format sets the box
    bool UncheckSpot = false;
    bool TiffColorText = false;      // CmykB reads s_ColorTiff
    bool WorldFileDisabled = false;
    bool FormatListDisabled = false;
    QString WorldFileSuffix;         // " (.tfw)" …
    bool KmzCompressSuffix = false;
};
TPageLayout PagesOfFormat(int32_t code, bool hasSpotColors, bool realWorld);

// The values of the panel's controls.
struct TExpPanelValues {
    std::vector<int32_t> FormatCodes;
    int FormatIndex = -1;
    bool CsKmzCommand = false;
    QString ExpScaleText;
    QString MapScaleText;
    bool PartOfMap = false;
    // Spot colours: names in list order and which are selected.
    QStringList SpotColorNames;
    std::vector<bool> SpotColorSelected;
    bool SpotEnabled = false;
    bool Cmyk = true;
    bool Spot = false;
    bool Combine = false;
    bool AntiAlias = true;
    bool ColorCor = true;
    bool Tiles = false;
    QString ResolutionText = QStringLiteral("300");
    bool ResolutionDpiRb = true;
    bool PixelSizeRb = false;
    QString PixelSizeText = QStringLiteral("10.00");
    bool CreateWorldFile = false;
    QString JpegQualityText = QStringLiteral("95");
    int ColorDepthIndex = cdFull24;
    int CompressionIndex = 1;
    int CompressionCount = 2;
    bool CompressZip = true;
    // DXF
    bool AnsiToUnicode = false, SelSym = false, DxfAddSymbolDescription = false, DxfExportCurves = true;
    bool RealWorld = true, PaperCoor = false;
    int CrtIndex = 0;
    // GPX
    QString GpxDescription, GpxAuthor, GpxKeywords;
    bool GpxRoutes = true;
    // KML
    QString KmlName, KmlScreenOverlayName, KmlScreenOverlayIconUrl, KmlLookAtLongitude, KmlLookAtLatitude;
    int32_t KmlRange = 3000, KmlHeight = 0;
    QString KmlPlacemarkDefaultName, KmlDefaultIconForPointObjects, KmlAltitudeMode;
    // KMZ: -1 no radio button checked, else 0 no tiles, 1 Garmin, 2 tiles.
    QString KmzName;
    int KmzTiles = 0;
    QString KmzOpacityText = QStringLiteral("100");
    // The control a failed check puts the focus on.
    QString FocusControl;

    int32_t Code() const { return FormatIndex >= 0 && FormatIndex < int(FormatCodes.size()) ? FormatCodes[size_t(FormatIndex)] : 0; }
};

// The panel's running state beside the controls.
struct TExpRun {
    double GeorefResolution = 0;
    int32_t Resolution = 300;
};

// Settings between the document and the panel.
void LoadDataFromParameterStrings(TKmd& kmd, TExpPanelValues& v);
void SaveDataToParamaterStrings(TKmd& kmd, TExpPanelValues& v, TExpRun& run);

// Outside checks the export asks before it runs; while unset they pass.
struct TCheckHooks {
    std::function<bool()> CheckHiddenSymbolsBeforeOutput;
    std::function<bool()> RasterCheck;           // the raster-resolution step of vector exports
    std::function<bool()> RasterModeExists;      // a vector export needs raster parts
};
TCheckHooks& CheckHooks();

// Validates the values and sets the export globals; false with the message
// shown and FocusControl set at the first failure.
bool Check(TKmd& kmd, TExpPanelValues& v, TExpRun& run, bool DoCheckHiddenSymbol, bool IsExportButton);
bool CheckHalftoneFreq(TKmd& kmd, TExpPanelValues& v, TExpRun& run);
bool CheckHalftoneScreen(TKmd& kmd, TExpPanelValues& v, TExpRun& run);
// The map's objects with its visible background maps.
LRect EntireMapRectangle(TKmd& kmd);

// What a writer is handed; each code reads the fields its row names.
struct TWriterArgs {
    int32_t Code = 0;
    LRect Rect{};
    QString FileName;
    double Resolution = 0;
    int32_t ColorDepth = 0;
    bool AntiAliasing = false;
    bool ColorCorrection = false;
    bool Progress = true;
    int32_t JpegQuality = 0;
    bool WorldFile = false;
    bool Compress = false;
    bool Tiles = false;           // KMZ: tiles or Garmin
    int32_t Opacity = 100;        // KMZ
    int32_t Mode = 0;             // PNG
    int32_t RenderMode = 0;       // the drawing mode while the writer runs
    int32_t SelectedSpotColorIndex = -1;
    // DXF record fields.
    bool ConvertOemToUnicode = false, IsExportingOnlySelectedSymbole = false, AddSymbolDescription = false;
    int32_t CrtOption = 0;
    bool ExportAsSplines = false, IsRealWorld = false;
};
// A writer returns false when the export failed.
using TWriter = std::function<bool(const TWriterArgs&)>;
// Writers by format code; a code without one is not available yet.
std::map<int32_t, TWriter>& Writers();
// The tiled export of a rectangle (file name, resolution); unset: not available.
inline std::function<bool(const LRect& rect, const QString& fileName, double resolution)> ExportTilesHook;

// What the dispatcher needs of the interface and the program.
struct TDispatchHooks {
    // The save dialog: title, filter, mask, file name in and out.
    std::function<bool(const QString& title, const QString& filter, const QString& mask, QString& fileName)> SaveFileDialog;
    std::function<QString(const QString& extension)> GetExportFileName;
    std::function<void(const QString& fileName)> SetExportFolder;
    // Closes the panel after an export (AfterExport's panel half).
    std::function<void()> ClosePanel;
};
TDispatchHooks& DispatchHooks();

// The default export file name (map file extension), the proposal rule and
// the dialog; false when the dialog was cancelled.
bool ChooseExportFileName(TExpPanelValues& v, QString& sFile, bool& IsPromtShowing);
// The dispatcher; false when a dialog was cancelled or a writer failed.
bool DoUsualExport(TKmd& kmd, TExpPanelValues& v, TExpRun& run, QString& sFile, bool IsPromtShowing, int32_t expScriptI);
// Discards the loaded cross-reference table and closes the panel.
void AfterExport();

// The part-of-map window of a paper format (mm) at the export scale, centred
// on the view centre.
LRect PaperSizeRectangle(double widthMm, double heightMm, double outputScale, double mapScale, TPoint centre);

}
