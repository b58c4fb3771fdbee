// Settings.h — the program-wide settings with their defaults. Everything
// reads them here; the main program loads and saves them.
#pragma once
#include <cstdint>
#include <QString>

// A rectangle in screen pixels as the settings keep it (16 bytes).
struct TScreenRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TScreenRect&) const = default;
};

struct TCfg {
    QString HistFile[50];                    // recently used files, most recent first
    int32_t ColorUnsymbolizedObjects = 0;    // CMYK bytes, cyan lowest
    QString DefaultSymbolFolder;
    TScreenRect SymBoxDlgPosition;
    TScreenRect DbBoxDlgPosition;            // not stored
    TScreenRect GPSBoxDlgPosition;
    TScreenRect ThematicMapEditDlgPosition;  // not stored
};
extern TCfg Cfg;

// Startup
extern QString File;
extern QString BackupFile;
extern bool AutoLoad;
extern int32_t WindowStyle;

// Preferences
extern QString TemporaryZelkFolder;
extern QString GhostScriptFilePath;
// The image editor the icon editor's "Open Paint" starts; empty hides the button.
extern QString IconImageEditor;
extern bool AutoBackup;
extern QString AutoBackupFolder;
extern bool AutoBackupCompressFile;
extern int32_t DefaultCoordinateSystem;
extern bool AutoJoin;
extern int32_t SmoothFreehandDrawing;
extern bool AntiAlias;
// Most threads a view is drawn with; 0 one per core.
extern int32_t RenderThreads;
extern bool RedrawBackground;
extern bool AutoScroll;
extern bool ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects;
extern bool AutoSelectSym;
extern bool ChangeToDrawingModeWhenSelectingASymbol;
extern bool SetSymbolStatusVisibleWhenChangingToProtected;
extern bool ContextMenu;
extern bool ChangeBetweenDrawingAndEditing;
extern bool ObjectStretch;
extern int32_t CursorType;
extern bool ScaleCursorSize;
extern bool FastTextRendering;
extern bool WiderSplitter;
extern bool ScreenGrid;
extern int32_t ScreenGridColor;
extern int32_t ScreenGridStyle;
extern bool FreehandToCurve;
extern bool CurveModeChangeToStraightLineMode;
extern bool CloseAreasObjectsWhenDrawing;
extern bool LetLineAndAreaObjectsClosedWhenEditing;
extern bool JoinAffectsAllLineSymbolsInSymbolGroup;
extern bool FreehandModeForTablets;
extern int32_t SelectTolerance;
extern int32_t JoinTolerance;
extern int32_t MergeLinesTolerance;
extern int32_t ToCurveTolerance;
extern int32_t SmoothDouglasPeuckerTolerance;
extern bool RemoveOvershoots;
extern bool RemoveUndershoots;
extern int32_t OvershootTolerance;
extern int32_t MarkSize;
extern int32_t MarkColor;
extern bool LivePreview;
extern bool ShowLegibilityHalo;
extern bool LegibilityHaloDefaultDist;
extern int32_t LegibilityHaloDistance;
extern bool CheckLegibilityMinimumDimensions;
extern int32_t SelectMode;
extern int32_t CurveMode;
extern bool FollowingSideLine;
extern bool MoveSegment;
extern QString MapFolder;
extern QString BackgroundMapFolder;
extern QString ExportFolder;
extern bool SelectedSymbolBlink;
extern bool LockSymbolPositions;
extern bool HiddenPrintWarning;
extern bool HiddenExportWarning;
extern bool HiddenImportWarning;
extern bool MoveMultipleObjectsWarning;
extern bool HiddenBackgroundMapsInSpotColorViewWarning;
extern bool Show3264bitCompatibilityWarningWhenOpeningAnKmdFile;
extern bool ShowDBaseCompatibilityWarningWhenOpeningAnKmdFile;
extern int32_t ViewModeLoop;
extern int32_t ViewZoomUserDefined;
extern bool UseMouseWheelToZoomInsteadOfScrolling;
extern bool ToolbarNumeric;
extern int32_t StatusbarShowCoordinate;
extern int32_t DefaultNewMapType;
extern int32_t ScreenColor;
extern int32_t ScreenGamma;
extern bool ToolbarSketchLayer;
extern bool ToolbarNumericVector;
extern bool ToolbarNumericCw;
extern bool ToolbarNumericAddRealWorldAngle;
extern bool SnappingEnabled;
extern int32_t SnappingTolerance;
extern bool CheckForServiceUpdates;
extern bool ShowNewZelkBlogPosts;
extern QString GoogleApiKey;
extern QString ViewUrl;
// "https://host" of each online map service by number; an empty one is not offered.
extern QString OnlineMapServiceHost[8];

// Dialogs\CdPrint
extern QString CdPrintPrinter;

// Dialogs\Export
extern QString DefaultExportSettings;

// Dialogs\Print
extern QString PrintPrinter;

// Docking
extern bool SymBoxFloating;
extern bool GPSBoxFloating;

// Gps
extern bool RealTime;
extern int32_t Interface;
extern int32_t Port;
extern QString PortName;   // the Linux device name; wins over the number Port
extern int32_t Speed;
extern int32_t SpeedGarmin;
extern QString LocationSensor;
extern int32_t HttpPort;
extern bool Filter;
extern int32_t FilterLength;
extern bool GpsAccCircle;
extern bool GpsSubtractAntennaHeight;
extern int32_t GpsAntennaHeight100;
extern int32_t GpsDgpsSetting;
extern int32_t GpsMin4SatSetting;
extern int32_t GpsHdopSetting;
extern int32_t GpsHdopValue;
extern bool GpsMovingMap;
extern bool GpsLog;
extern QString GpsLogFolder;
extern bool GpsPositionsShowTail;
extern bool GpsPositionsCutTailByLength;
extern int32_t GpsPositionsTailLength;

// LaserDistanceMeter
extern bool LaserDistanceMeterConnected;
extern int32_t LaserDistanceMeterDevice;
extern int32_t LaserDistanceMeterPort;
extern QString LaserDistanceMeterPortName;
extern int32_t LaserDistanceMeterBaudRate;
extern int32_t LaserDistanceMeterDirectionMode;
extern int32_t LaserDistanceMeterTraverseMode;
extern bool LaserDistanceMeterAutoDraw;
extern bool LaserDistMeterAddRealWorldAngle;
extern bool LaserDistMeterAutomaticallyUseGpsPosition;

// Color
extern QString DefaultColorSwatchFile;

// DEM
extern QString DefaultDemClassifyVegetationHeightFile;

// Import
extern QString DefaultImportPath;

// Sketch
extern bool SketchToolbarLargeColorBoxes;
extern bool ShowSketchSavedAsImageMessage;
extern int32_t SketchLayerOpacity;
extern bool SketchLayerTransparent;
extern bool DisplaySketchLayerBehindMap;

// SketchAppTransfer
extern bool ShowFileSavedWhileTransferMessage;
extern QString CloudDriveFolder;
// The sketch app's cloud service, an https:// address without a final "/";
// empty: the cloud transfer is off.
extern QString CloudTransferUrl;

// DEM
extern bool ShowOptimizedDemCreatedMessage;
// The program that unpacks LAZ files and its arguments; %IN% and %OUT% stand
// for the two files. Run without a shell.
extern QString LazDecompressorCommand;

// Wms
extern QString WmsDns;

// Settings (read only)
extern int32_t SymbolboxBorderWidth;
extern int32_t ToolbarBorderWidth;

namespace Settings {
// "Software\Zelk\ZELK 2018 Ruzadidazazo": the settings store's key of this
// program, and its "Installation" subkey.
QString ProgramKey();
QString InstallationKey();
}
