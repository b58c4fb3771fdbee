/*
 * Loads and saves the program's settings through tables that tie registry values to the addresses
 * of variables. LoadRegistry2Config picks the first key that exists, fills the variables through
 * ReadValue, then reads the secrets file and corrects values out of range; SaveConfigRegistry
 * writes the same rows back below ProgramKey. The defaults are a copy of the variables' initial
 * values, so KeepSettingsDefaults has to run before the first load if ResetSettingsToDefaults is
 * to restore them. The recent files and WmsDns are handled beside the tables. The OpenKeyAnd
 * functions handle one value per call with a registry object of their own.
 */
#include "shell/RegistryZelk.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "shell/ToolbarCustomize.h"
#include "forms/Icons.h"
#include "exchange/GeodataOsm.h"
#include "exchange/GeodataProcessingData.h"
#include "foundation/Messages.h"
#include "terrain/DemGoogleApi.h"

namespace RegistryZelk {
namespace {

using Platform::TRegistry;
using Platform::TRegRoot;
using Platform::TRegType;

// The kind decides both the registry type and the C++ type behind Var. CurrentKeyString is a
// string taken only when the settings come from ProgramKey, so the value of an older key is not
// carried over. Secret is read like a string, but WriteValue deletes it instead of writing it.
enum class TKind { String, Bool, Integer, Rect, CurrentKeyString, Secret };

// The casts on Var are unchecked: String, CurrentKeyString and Secret need a QString, Bool a bool,
// Integer an int32_t and Rect a TScreenRect. A row whose kind does not fit its variable would
// overwrite memory beside it or misread it. The variable has to outlive every load and save.
struct TSetting {
    const char* Subkey;
    const char* Name;
    TKind Kind;
    void* Var;
};

// Startup values after the recently used files; the rest in load order.
const TSetting kStartup[] = {
    {"Startup", "WorkMode", TKind::Integer, &WorkMode},
    {"Startup", "LineMode", TKind::Integer, &LineMode},
    {"Startup", "BackupFile", TKind::String, &BackupFile},
    {"Startup", "AutoLoad", TKind::Bool, &AutoLoad},
    {"Startup", "WindowStyle", TKind::Integer, &WindowStyle},
};
// A new row in a listed subkey is loaded, saved and reset without further code. A new subkey must
// also be named in LoadRegistry2Config, or its values are written but not read back. Rows of one
// subkey may stand apart, as those of DEM do; saving then opens that key again.
const TSetting kSettings[] = {
    {"Preferences", "TemporaryZelkFolder", TKind::String, &TemporaryZelkFolder},
    {"Preferences", "GhostScriptFilePath", TKind::String, &GhostScriptFilePath},
    {"Preferences", "IconImageEditor", TKind::String, &IconImageEditor},
    {"Preferences", "AutoBackup", TKind::Bool, &AutoBackup},
    {"Preferences", "AutoBackupFolder", TKind::String, &AutoBackupFolder},
    {"Preferences", "AutoBackupCompressFile", TKind::Bool, &AutoBackupCompressFile},
    {"Preferences", "DefaultCoordinateSystem", TKind::Integer, &DefaultCoordinateSystem},
    {"Preferences", "AutoJoin", TKind::Bool, &AutoJoin},
    {"Preferences", "FollowDesktopIcons", TKind::Bool, &Icons::FollowDesktopIcons},
    {"Preferences", "SmoothFreehandDrawing", TKind::Integer, &SmoothFreehandDrawing},
    {"Preferences", "AntiAlias", TKind::Bool, &AntiAlias},
    {"Preferences", "RenderThreads", TKind::Integer, &RenderThreads},
    {"Preferences", "RedrawBackground", TKind::Bool, &RedrawBackground},
    {"Preferences", "AutoScroll", TKind::Bool, &AutoScroll},
    {"Preferences", "ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects", TKind::Bool, &ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects},
    {"Preferences", "AutoSelectSym", TKind::Bool, &AutoSelectSym},
    {"Preferences", "ChangeToDrawingModeWhenSelectingASymbol", TKind::Bool, &ChangeToDrawingModeWhenSelectingASymbol},
    {"Preferences", "SetSymbolStatusVisibleWhenChangingToProtected", TKind::Bool, &SetSymbolStatusVisibleWhenChangingToProtected},
    {"Preferences", "ContextMenu", TKind::Bool, &ContextMenu},
    {"Preferences", "ChangeBetweenDrawingAndEditing", TKind::Bool, &ChangeBetweenDrawingAndEditing},
    {"Preferences", "ObjectStretch", TKind::Bool, &ObjectStretch},
    {"Preferences", "CursorType", TKind::Integer, &CursorType},
    {"Preferences", "ScaleCursorSize", TKind::Bool, &ScaleCursorSize},
    {"Preferences", "FastTextRendering", TKind::Bool, &FastTextRendering},
    {"Preferences", "WiderSplitter", TKind::Bool, &WiderSplitter},
    {"Preferences", "ScreenGrid", TKind::Bool, &ScreenGrid},
    {"Preferences", "ScreenGridColor", TKind::Integer, &ScreenGridColor},
    {"Preferences", "ScreenGridStyle", TKind::Integer, &ScreenGridStyle},
    {"Preferences", "FreehandToCurve", TKind::Bool, &FreehandToCurve},
    {"Preferences", "CurveModeChangeToStraightLineMode", TKind::Bool, &CurveModeChangeToStraightLineMode},
    {"Preferences", "CloseAreasObjectsWhenDrawing", TKind::Bool, &CloseAreasObjectsWhenDrawing},
    {"Preferences", "LetLineAndAreaObjectsClosedWhenEditing", TKind::Bool, &LetLineAndAreaObjectsClosedWhenEditing},
    {"Preferences", "JoinAffectsAllLineSymbolsInSymbolGroup", TKind::Bool, &JoinAffectsAllLineSymbolsInSymbolGroup},
    {"Preferences", "FreehandModeForTablets", TKind::Bool, &FreehandModeForTablets},
    {"Preferences", "SelectTolerance", TKind::Integer, &SelectTolerance},
    {"Preferences", "JoinTolerance", TKind::Integer, &JoinTolerance},
    {"Preferences", "MergeLinesTolerance", TKind::Integer, &MergeLinesTolerance},
    {"Preferences", "ToCurveTolerance", TKind::Integer, &ToCurveTolerance},
    {"Preferences", "SmoothDouglasPeuckerTolerance", TKind::Integer, &SmoothDouglasPeuckerTolerance},
    {"Preferences", "RemoveOvershoots", TKind::Bool, &RemoveOvershoots},
    {"Preferences", "RemoveUndershoots", TKind::Bool, &RemoveUndershoots},
    {"Preferences", "OvershootTolerance", TKind::Integer, &OvershootTolerance},
    {"Preferences", "MarkSize", TKind::Integer, &MarkSize},
    {"Preferences", "MarkColor", TKind::Integer, &MarkColor},
    {"Preferences", "LivePreview", TKind::Bool, &LivePreview},
    {"Preferences", "ShowLegibilityHalo", TKind::Bool, &ShowLegibilityHalo},
    {"Preferences", "LegibilityHaloDefaultDist", TKind::Bool, &LegibilityHaloDefaultDist},
    {"Preferences", "LegibilityHaloDistance", TKind::Integer, &LegibilityHaloDistance},
    {"Preferences", "CheckLegibilityMinimumDimensions", TKind::Bool, &CheckLegibilityMinimumDimensions},
    {"Preferences", "SelectMode", TKind::Integer, &SelectMode},
    {"Preferences", "CurveMode", TKind::Integer, &CurveMode},
    {"Preferences", "FollowingSideLine", TKind::Bool, &FollowingSideLine},
    {"Preferences", "MoveSegment", TKind::Bool, &MoveSegment},
    {"Preferences", "MapFolder", TKind::String, &MapFolder},
    {"Preferences", "BackgroundMapFolder", TKind::String, &BackgroundMapFolder},
    {"Preferences", "ExportFolder", TKind::String, &ExportFolder},
    {"Preferences", "DefaultSymbolFolder", TKind::CurrentKeyString, &Cfg.DefaultSymbolFolder},
    {"Preferences", "SelectedSymbolBlink", TKind::Bool, &SelectedSymbolBlink},
    {"Preferences", "LockSymbolPositions", TKind::Bool, &LockSymbolPositions},
    {"Preferences", "HiddenPrintWarning", TKind::Bool, &HiddenPrintWarning},
    {"Preferences", "HiddenExportWarning", TKind::Bool, &HiddenExportWarning},
    {"Preferences", "HiddenImportWarning", TKind::Bool, &HiddenImportWarning},
    {"Preferences", "MoveMultipleObjectsWarning", TKind::Bool, &MoveMultipleObjectsWarning},
    {"Preferences", "HiddenBackgroundMapsInSpotColorViewWarning", TKind::Bool, &HiddenBackgroundMapsInSpotColorViewWarning},
    {"Preferences", "Show3264bitCompatibilityWarningWhenOpeningAnKmdFile", TKind::Bool, &Show3264bitCompatibilityWarningWhenOpeningAnKmdFile},
    {"Preferences", "ShowDBaseCompatibilityWarningWhenOpeningAnKmdFile", TKind::Bool, &ShowDBaseCompatibilityWarningWhenOpeningAnKmdFile},
    {"Preferences", "ColorUnsymbolizedObjects", TKind::Integer, &Cfg.ColorUnsymbolizedObjects},
    {"Preferences", "ViewModeLoop", TKind::Integer, &ViewModeLoop},
    {"Preferences", "ViewZoomUserDefined", TKind::Integer, &ViewZoomUserDefined},
    {"Preferences", "UseMouseWheelToZoomInsteadOfScrolling", TKind::Bool, &UseMouseWheelToZoomInsteadOfScrolling},
    {"Preferences", "ToolbarNumeric", TKind::Bool, &ToolbarNumeric},
    {"Preferences", "StatusbarShowCoordinate", TKind::Integer, &StatusbarShowCoordinate},
    {"Preferences", "DefaultNewMapType", TKind::Integer, &DefaultNewMapType},
    {"Preferences", "ScreenColor", TKind::Integer, &ScreenColor},
    {"Preferences", "ScreenGamma", TKind::Integer, &ScreenGamma},
    {"Preferences", "ToolbarSketchLayer", TKind::Bool, &ToolbarSketchLayer},
    {"Preferences", "ToolbarNumericVector", TKind::Bool, &ToolbarNumericVector},
    {"Preferences", "ToolbarNumericCw", TKind::Bool, &ToolbarNumericCw},
    {"Preferences", "ToolbarNumericAddRealWorldAngle", TKind::Bool, &ToolbarNumericAddRealWorldAngle},
    {"Preferences", "SnappingEnabled", TKind::Bool, &SnappingEnabled},
    {"Preferences", "SnappingTolerance", TKind::Integer, &SnappingTolerance},
    {"Preferences", "CheckForServiceUpdates", TKind::Bool, &CheckForServiceUpdates},
    {"Preferences", "ShowNewZelkBlogPosts", TKind::Bool, &ShowNewZelkBlogPosts},
    {"Preferences", "GoogleApiKey", TKind::Secret, &GoogleApiKey},
    {"Preferences", "ElevationApiEndpoint", TKind::String, &ElevationApiEndpoint},
    {"Preferences", "ViewUrl", TKind::String, &ViewUrl},
    {"Preferences", "OnlineMapServiceHost0", TKind::String, &OnlineMapServiceHost[0]},
    {"Preferences", "OnlineMapServiceHost1", TKind::String, &OnlineMapServiceHost[1]},
    {"Preferences", "OnlineMapServiceHost2", TKind::String, &OnlineMapServiceHost[2]},
    {"Preferences", "OnlineMapServiceHost3", TKind::String, &OnlineMapServiceHost[3]},
    {"Preferences", "OnlineMapServiceHost5", TKind::String, &OnlineMapServiceHost[5]},
    {"Preferences", "OnlineMapServiceHost7", TKind::String, &OnlineMapServiceHost[7]},
    {"Geodata", "GeodataServer", TKind::String, &GeodataProcessingData::Servers().GeodataServer},
    {"Geodata", "FederalGeodataServer", TKind::String, &GeodataProcessingData::Servers().FederalServer},
    {"Geodata", "FinnishGeodataServer", TKind::String, &GeodataProcessingData::Servers().FinnishServer},
    {"Geodata", "LidarTileServer", TKind::String, &GeodataProcessingData::Servers().LidarTileServer},
    {"Geodata", "SpanishGeodataServer", TKind::String, &GeodataProcessingData::Servers().SpanishServer},
    {"Geodata", "WebMapSite", TKind::String, &GeodataProcessingData::Servers().WebMapSite},
    {"Geodata", "OsmApiServer", TKind::String, &GeodataOsm::Settings().ApiServer},
    {"Geodata", "MaxDownloadMb", TKind::Integer, &GeodataProcessingData::Servers().MaxDownloadMb},
    {"Geodata", "MaxExtractedMb", TKind::Integer, &GeodataProcessingData::Servers().MaxExtractedMb},
    {"Geodata", "TimeoutMs", TKind::Integer, &GeodataProcessingData::Servers().TimeoutMs},
    {"Dialogs\\CdPrint", "Printer", TKind::String, &CdPrintPrinter},
    {"Dialogs\\Export", "DefaultExportSettings", TKind::String, &DefaultExportSettings},
    {"Dialogs\\Print", "Printer", TKind::String, &PrintPrinter},
    {"Docking", "SymBoxFloating", TKind::Bool, &SymBoxFloating},
    {"Docking", "SymBoxPos", TKind::Rect, &Cfg.SymBoxDlgPosition},
    {"Docking", "GPSBoxFloating", TKind::Bool, &GPSBoxFloating},
    {"Docking", "GPSBoxPos", TKind::Rect, &Cfg.GPSBoxDlgPosition},
    {"Gps", "RealTime", TKind::Bool, &RealTime},
    {"Gps", "Interface", TKind::Integer, &Interface},
    {"Gps", "Port", TKind::Integer, &Port},
    {"Gps", "PortName", TKind::String, &PortName},
    {"Gps", "Speed", TKind::Integer, &Speed},
    {"Gps", "SpeedGarmin", TKind::Integer, &SpeedGarmin},
    {"Gps", "LocationSensor", TKind::String, &LocationSensor},
    {"Gps", "HttpPort", TKind::Integer, &HttpPort},
    {"Gps", "Filter", TKind::Bool, &Filter},
    {"Gps", "FilterLength", TKind::Integer, &FilterLength},
    {"Gps", "GpsAccCircle", TKind::Bool, &GpsAccCircle},
    {"Gps", "GpsSubtractAntennaHeight", TKind::Bool, &GpsSubtractAntennaHeight},
    {"Gps", "GpsAntennaHeight100", TKind::Integer, &GpsAntennaHeight100},
    {"Gps", "GpsDgpsSetting", TKind::Integer, &GpsDgpsSetting},
    {"Gps", "GpsMin4SatSetting", TKind::Integer, &GpsMin4SatSetting},
    {"Gps", "GpsHdopSetting", TKind::Integer, &GpsHdopSetting},
    {"Gps", "GpsHdopValue", TKind::Integer, &GpsHdopValue},
    {"Gps", "GpsMovingMap", TKind::Bool, &GpsMovingMap},
    {"Gps", "GpsLog", TKind::Bool, &GpsLog},
    {"Gps", "GpsLogFolder", TKind::String, &GpsLogFolder},
    {"Gps", "GpsPositionsShowTail", TKind::Bool, &GpsPositionsShowTail},
    {"Gps", "GpsPositionsCutTailByLength", TKind::Bool, &GpsPositionsCutTailByLength},
    {"Gps", "GpsPositionsTailLength", TKind::Integer, &GpsPositionsTailLength},
    {"LaserDistanceMeter", "LaserDistanceMeterConnected", TKind::Bool, &LaserDistanceMeterConnected},
    {"LaserDistanceMeter", "LaserDistanceMeterDevice", TKind::Integer, &LaserDistanceMeterDevice},
    {"LaserDistanceMeter", "LaserDistanceMeterPort", TKind::Integer, &LaserDistanceMeterPort},
    {"LaserDistanceMeter", "PortName", TKind::String, &LaserDistanceMeterPortName},
    {"LaserDistanceMeter", "LaserDistanceMeterBaudRate", TKind::Integer, &LaserDistanceMeterBaudRate},
    {"LaserDistanceMeter", "LaserDistanceMeterDirectionMode", TKind::Integer, &LaserDistanceMeterDirectionMode},
    {"LaserDistanceMeter", "LaserDistanceMeterTraverseMode", TKind::Integer, &LaserDistanceMeterTraverseMode},
    {"LaserDistanceMeter", "LaserDistanceMeterAutoDraw", TKind::Bool, &LaserDistanceMeterAutoDraw},
    {"LaserDistanceMeter", "LaserDistMeterAddRealWorldAngle", TKind::Bool, &LaserDistMeterAddRealWorldAngle},
    {"LaserDistanceMeter", "LaserDistMeterAutomaticallyUseGpsPosition", TKind::Bool, &LaserDistMeterAutomaticallyUseGpsPosition},
    {"Color", "DefaultColorSwatchFile", TKind::String, &DefaultColorSwatchFile},
    {"DEM", "DefaultDemClassifyVegetationHeightFile", TKind::String, &DefaultDemClassifyVegetationHeightFile},
    {"Import", "DefaultImportPath", TKind::String, &DefaultImportPath},
    {"Sketch", "SketchToolbarLargeColorBoxes", TKind::Bool, &SketchToolbarLargeColorBoxes},
    {"Sketch", "ShowSketchSavedAsImageMessage", TKind::Bool, &ShowSketchSavedAsImageMessage},
    {"Sketch", "SketchLayerOpacity", TKind::Integer, &SketchLayerOpacity},
    {"Sketch", "SketchLayerTransparent", TKind::Bool, &SketchLayerTransparent},
    {"Sketch", "DisplaySketchLayerBehindMap", TKind::Bool, &DisplaySketchLayerBehindMap},
    {"SketchAppTransfer", "ShowFileSavedWhileTransferMessage", TKind::Bool, &ShowFileSavedWhileTransferMessage},
    {"SketchAppTransfer", "CloudDriveFolder", TKind::String, &CloudDriveFolder},
    {"SketchAppTransfer", "CloudTransferUrl", TKind::String, &CloudTransferUrl},
    {"DEM", "ShowOptimizedDemCreatedMessage", TKind::Bool, &ShowOptimizedDemCreatedMessage},
    {"DEM", "LazDecompressor", TKind::String, &LazDecompressorCommand},
};

// Defaults, taken once from the initial values before anything is loaded.
struct TDefaults {
    // One list for each C++ type, without names: the nth entry belongs to the nth row of that
    // type. WorkMode, LineMode and WindowStyle are Integers 0, 1 and 2, while BackupFile is
    // Strings 0 and AutoLoad is Bools 0.
    std::vector<QString> Strings;
    std::vector<bool> Bools;
    std::vector<int32_t> Integers;
    std::vector<TScreenRect> Rects;
};

// The startup rows come before the others. TakeDefaults and ResetSettingsToDefaults match values
// to rows by this order alone, so both have to walk the tables through this function.
template <typename F>
void ForEachSetting(F f) {
    for (const TSetting& s : kStartup) f(s);
    for (const TSetting& s : kSettings) f(s);
}

// Copies what the variables hold at this moment; it cannot tell an initial value from a loaded
// one.
TDefaults TakeDefaults() {
    TDefaults d;
    ForEachSetting([&](const TSetting& s) {
        switch (s.Kind) {
        // The three string kinds share one list, and ResetSettingsToDefaults has to group them in
        // the same way to keep its index in step.
        case TKind::String: case TKind::CurrentKeyString: case TKind::Secret:
            d.Strings.push_back(*static_cast<QString*>(s.Var)); break;
        case TKind::Bool: d.Bools.push_back(*static_cast<bool*>(s.Var)); break;
        case TKind::Integer: d.Integers.push_back(*static_cast<int32_t*>(s.Var)); break;
        case TKind::Rect: d.Rects.push_back(*static_cast<TScreenRect*>(s.Var)); break;
        }
    });
    return d;
}
const TDefaults& Defaults() {
    // Filled at the first call and constant afterwards, so the moment of that first call decides
    // what counts as a default.
    static const TDefaults d = TakeDefaults();
    return d;
}

// Stores Left, Top, Right and Bottom as four 32-bit numbers, lowest byte first, whatever the byte
// order of the machine. A Left of 258 gives the bytes 2, 1, 0, 0, and -1 gives four times 255.
// RectFromBytes reads the same layout.
QByteArray RectBytes(const TScreenRect& r) {
    QByteArray b(16, '\0');
    const int32_t v[4] = {r.Left, r.Top, r.Right, r.Bottom};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            b[i * 4 + k] = char((uint32_t(v[i]) >> (8 * k)) & 0xFF);
    return b;
}

// The rectangle is assigned only after all four numbers are read; data of another length than 16
// bytes leaves it unchanged and returns false.
bool RectFromBytes(const QByteArray& b, TScreenRect& r) {
    if (b.size() != 16)
        return false;
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        uint32_t u = 0;
        // The step through uint8_t matters where char is signed: a byte of 0x80 would otherwise
        // widen to 0xFFFFFF80 and set the higher bytes too.
        for (int k = 0; k < 4; ++k)
            u |= uint32_t(uint8_t(b[i * 4 + k])) << (8 * k);
        v[i] = int32_t(u);
    }
    r = {v[0], v[1], v[2], v[3]};
    return true;
}

// Reads one value of the open key into its variable. A missing value keeps
// the variable; a value of another type is noted and skipped.
void ReadValue(TRegistry& reg, const TSetting& s, const QString& name, QStringList& wrong) {
    if (!reg.ValueExists(name))
        return;
    // Stays false when the reader gives no value of the wanted type, which puts the name on the
    // list of wrong values below.
    bool ok = false;
    switch (s.Kind) {
    case TKind::String: case TKind::CurrentKeyString: case TKind::Secret:
        if (auto v = reg.ReadString(name)) { *static_cast<QString*>(s.Var) = *v; ok = true; }
        break;
    case TKind::Bool:
        if (auto v = reg.ReadBool(name)) { *static_cast<bool*>(s.Var) = *v; ok = true; }
        break;
    case TKind::Integer:
        if (auto v = reg.ReadInteger(name)) { *static_cast<int32_t*>(s.Var) = *v; ok = true; }
        break;
    case TKind::Rect:
        // Binary data of a wrong length counts as a wrong type too, since RectFromBytes then
        // returns false.
        if (auto v = reg.ReadBinaryData(name)) ok = RectFromBytes(*v, *static_cast<TScreenRect*>(s.Var));
        break;
    }
    // The full path is noted, so that the one message at the end of loading can tell values of the
    // same name in different subkeys apart, such as PortName in Gps and in LaserDistanceMeter.
    if (!ok)
        wrong << reg.CurrentPath() + QLatin1Char('\\') + name;
}

// Writes into the key that is open now; the caller has to open the right subkey first.
void WriteValue(TRegistry& reg, const TSetting& s) {
    const QString name = QLatin1String(s.Name);
    switch (s.Kind) {
    case TKind::String: case TKind::CurrentKeyString:
        reg.WriteString(name, *static_cast<QString*>(s.Var)); break;
    case TKind::Bool: reg.WriteBool(name, *static_cast<bool*>(s.Var)); break;
    case TKind::Integer: reg.WriteInteger(name, *static_cast<int32_t*>(s.Var)); break;
    case TKind::Rect: reg.WriteBinaryData(name, RectBytes(*static_cast<TScreenRect*>(s.Var))); break;
    case TKind::Secret:
        // Secrets live in their own private file, never in the settings file.
        reg.DeleteValue(name);
        break;
    }
}

// Reads every table row of one subkey of the chosen key.
void ReadSubkey(TRegistry& reg, const QString& chosen, const char* subkey, bool currentKey, QStringList& wrong,
                const QString& openPath = QString()) {
    // With openPath the rows of the subkey are read from another place, as for the older layout of
    // the GPS values. The subkey then only selects the rows.
    const QString path = openPath.isEmpty() ? chosen + QLatin1Char('\\') + QLatin1String(subkey) : openPath;
    // A subkey that cannot be opened leaves its variables as they are, and that is not reported.
    if (!reg.OpenKey(path, false))
        return;
    // The whole table is searched, so rows of this subkey are found even where other subkeys stand
    // between them.
    for (const TSetting& s : kSettings) {
        if (qstrcmp(s.Subkey, subkey) != 0)
            continue;
        // The folder belongs to the program whose key holds it, so it is skipped when the values
        // come from an older key.
        if (s.Kind == TKind::CurrentKeyString && !currentKey)
            continue;
        const QString name = QLatin1String(s.Name);
        // A missing position is written with the variable's present value, so loading can change
        // the chosen key. ReadValue then reads the same value back.
        if (s.Kind == TKind::Rect && !reg.ValueExists(name))
            reg.WriteBinaryData(name, RectBytes(*static_cast<TScreenRect*>(s.Var)));
        // An older key may hold this setting under the name Smoothing. Where it does, that value
        // is taken and the continue keeps a SmoothFreehandDrawing beside it from replacing it.
        // CheckSettingRanges later brings a value outside 0 to 2 to 1.
        if (s.Var == &SmoothFreehandDrawing && !currentKey && reg.ValueExists(QStringLiteral("Smoothing"))) {
            ReadValue(reg, s, QStringLiteral("Smoothing"), wrong);
            continue;
        }
        ReadValue(reg, s, name, wrong);
    }
    reg.CloseKey();
}

// Turns "/data///maps" into "/data/maps/". The loop is needed because one pass makes only two
// separators out of three. An empty path stays empty, as otherwise it would become the root
// folder.
QString NormaliseImportPath(QString path) {
    if (path.isEmpty())
        return path;
    // Doubled separators collapse; the folder ends with one separator.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A missing or unreadable file leaves GoogleApiKey as it was, which may be a value just read from
// Preferences.
void LoadSecrets() {
    QFile f(SecretsFile());
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Only the first equals sign divides name and value, so a value may contain further ones.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign, among them the empty piece after the last line
        // break, and lines with nothing before it.
        if (eq <= 0)
            continue;
        // Lines with other names are ignored, and SaveSecrets does not write them again. If the
        // name occurs twice, the later line counts.
        if (line.left(eq) == QLatin1String("GoogleApiKey"))
            GoogleApiKey = line.mid(eq + 1);
    }
}

// Returns false when the file could not be written or its permissions could not be set;
// SaveConfigRegistry then reports it.
bool SaveSecrets() {
    const QString path = SecretsFile();
    // Nothing to store and nothing to clear, so no file is made. If the file exists, an empty key
    // is written as well, because otherwise the old one would come back at the next load.
    if (GoogleApiKey.isEmpty() && !QFileInfo::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one in commit, so a failed write
    // leaves the earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set before the value is written, so the temporary file is already limited to its owner while
    // it is filled.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString value = GoogleApiKey;
    // LoadSecrets splits the file at line breaks, so one inside the value would cut it short at
    // the next load.
    value.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    f.write(QByteArray("GoogleApiKey=") + value.toUtf8() + '\n');
    // The permissions are set once more on the final path, and only after commit has put the file
    // there.
    return f.commit() && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Puts key path and value name in single quotes and doubles quotes inside them, so the end of the
// quoted part stays clear: the name it's appears as it''s.
void ReportReadError(const char* prefix, const QString& keyPath, const QString& name) {
    QString where = keyPath + QLatin1Char('\\') + name;
    where.replace(QLatin1Char('\''), QLatin1String("''"));
    InternalErrorMessage(QLatin1String(prefix) + QLatin1Char('\'') + where + QLatin1Char('\''));
}

}  // namespace

QString ProgramKey() { return Settings::ProgramKey(); }
QString InstallationKey() { return Settings::InstallationKey(); }
QString Zelk12Key() { return QStringLiteral("Software\\Zelk\\ZELK 12 Ruzadidazazo"); }
QString Zelk11Key() { return QStringLiteral("Software\\Zelk\\ZELK 11 Ruzadidazazo Standard"); }

// LoadRegistry2Config puts this in for an empty ViewUrl, so an emptied setting has the default
// again after the next load.
QString DefaultViewUrl() {
    return QStringLiteral("https://www.google.com/maps?q=&layer=c&cbll={latitude},{longitude}&cbp=11,{direction},0,0,0");
}

// Gives the names of one subkey with the types WriteValue stores them as. An unknown subkey gives
// an empty list. For Startup the recent files are absent, as they are not in the tables.
std::vector<std::pair<QString, TRegType>> SubkeyValueTypes(const QString& subkey) {
    std::vector<std::pair<QString, TRegType>> types;
    ForEachSetting([&](const TSetting& s) {
        if (subkey != QLatin1String(s.Subkey))
            return;
        switch (s.Kind) {
        case TKind::String: case TKind::CurrentKeyString: types.emplace_back(QLatin1String(s.Name), TRegType::String); break;
        // Booleans are listed as integers: SymBoxFloating in Docking comes out as Integer, like a
        // number would.
        case TKind::Bool: case TKind::Integer: types.emplace_back(QLatin1String(s.Name), TRegType::Integer); break;
        case TKind::Rect: types.emplace_back(QLatin1String(s.Name), TRegType::Binary); break;
        // A secret is not kept in the registry, so it has no type to list.
        case TKind::Secret: break;
        }
    });
    return types;
}

// The file lies in the same folder as the registry file, wherever the platform layer puts that.
QString SecretsFile() {
    return QFileInfo(Platform::RegistryFile()).absolutePath() + QStringLiteral("/secrets.ini");
}

// The call alone fills the static in Defaults. Run after a load, it would keep the loaded values
// as the defaults.
void KeepSettingsDefaults() { (void)Defaults(); }

// Changes the variables only; the registry and the secrets file keep their content until the next
// SaveConfigRegistry.
void ResetSettingsToDefaults() {
    const TDefaults& d = Defaults();
    // One running index for each list of TDefaults. Each row takes the next entry of its type, so
    // no case may skip a row that TakeDefaults stored.
    size_t is = 0, ib = 0, ii = 0, ir = 0;
    ForEachSetting([&](const TSetting& s) {
        switch (s.Kind) {
        case TKind::String: case TKind::CurrentKeyString: case TKind::Secret:
            *static_cast<QString*>(s.Var) = d.Strings[is++]; break;
        case TKind::Bool: *static_cast<bool*>(s.Var) = d.Bools[ib++]; break;
        case TKind::Integer: *static_cast<int32_t*>(s.Var) = d.Integers[ii++]; break;
        case TKind::Rect: *static_cast<TScreenRect*>(s.Var) = d.Rects[ir++]; break;
        }
    });
    // These variables are in neither table, so their start values have to be set by hand.
    File.clear();
    for (QString& h : Cfg.HistFile)
        h.clear();
    WmsDns = QStringLiteral("1.1.1.1");
    SymbolboxBorderWidth = 0;
    ToolbarBorderWidth = 0;
}

// Runs at the end of loading, when the values of all subkeys are in. Bounds belong to the range,
// and a value outside gets the fallback, not the nearest bound: a JoinTolerance of 100 stays,
// while 101 becomes 25.
void CheckSettingRanges() {
    // A name of more than 250 characters is dropped whole, since a shortened one would name
    // another file.
    if (File.size() > 250)
        File.clear();
    // Minimum and maximum are both permitted values, and the fallback lies within them, so a
    // second run changes nothing.
    struct TRange { int32_t* Var; int32_t Min, Max, Fallback; };
    const TRange ranges[] = {
        {&WorkMode, 6, 18, 17},
        {&SmoothFreehandDrawing, 0, 2, 1},
        {&RenderThreads, 0, 1024, 0},
        {&SelectMode, 0, 1, 0},
        {&CurveMode, 0, 1, 0},
        // The preferences offer up to 40 pixels; keep what they offer.
        {&SelectTolerance, 2, 40, 5},
        {&JoinTolerance, 0, 100, 25},
        {&MergeLinesTolerance, 0, 100, 25},
        {&ToCurveTolerance, 5, 100, 10},
        {&SmoothDouglasPeuckerTolerance, 1, 100, 5},
        {&ScreenColor, -100, 100, -40},
        {&ScreenGamma, -100, 100, -20},
    };
    for (const TRange& r : ranges)
        if (*r.Var < r.Min || *r.Var > r.Max)
            *r.Var = r.Fallback;
}

// Values that are missing in the registry keep what the variables held before, so a load on top of
// changed settings is no reset. Wrong types are collected and reported together at the end.
void LoadRegistry2Config() {
    QStringList wrong;
    try {
        Cfg.ColorUnsymbolizedObjects = 16776960;  // full red: cyan 0, magenta 255, yellow 255, black 0
        TRegistry reg;
        QString chosen;
        // The first key that exists is the only one read; the keys are not merged. If ProgramKey
        // exists but lacks a value, the value of an older key is not looked up.
        for (const QString& key : {ProgramKey(), Zelk12Key(), QStringLiteral("Software\\ZELK\\ZELK 12 Ruzadidazazo"),
                                   Zelk11Key()})
            if (reg.KeyExists(key)) {
                chosen = key;
                break;
            }
        // False for an older key and also when no key was found. It decides whether
        // CurrentKeyString rows are read and whether the name Smoothing is accepted.
        const bool current = chosen == ProgramKey();
        if (!chosen.isEmpty()) {
            if (reg.OpenKey(chosen + QStringLiteral("\\Startup"), false)) {
                // File is no table row, because the value in the registry is emptied below once it
                // has been read. A row made on the spot lets ReadValue do the work.
                const TSetting file{"Startup", "File", TKind::String, &File};
                ReadValue(reg, file, QStringLiteral("File"), wrong);
                for (int i = 0; i < 50; ++i) {
                    // The name in the row stays empty, as ReadValue takes the name from its own
                    // parameter. Names count from 1 and slots from 0: File1 goes to slot 0 and
                    // File50 to slot 49.
                    const TSetting hist{"Startup", "", TKind::String, &Cfg.HistFile[i]};
                    ReadValue(reg, hist, QStringLiteral("File%1").arg(i + 1), wrong);
                }
                for (const TSetting& s : kStartup)
                    ReadValue(reg, s, QLatin1String(s.Name), wrong);
                // The stored name is emptied once it is in the variable. It comes back only
                // through SaveConfigRegistry, so after a run that ends without saving, the next
                // load from this key finds no file to open.
                reg.WriteString(QStringLiteral("File"), QString());
                reg.CloseKey();
            }
            ReadSubkey(reg, chosen, "Preferences", current, wrong);
            // Older settings can hold the placeholder with this spelling. It is 12 characters long
            // with its braces, which is the length replaced below; the rest of the address stays
            // as the user set it.
            const qsizetype misspelt = ViewUrl.indexOf(QLatin1String("{longtitude}"));
            if (misspelt >= 0)
                ViewUrl.replace(misspelt, 12, QStringLiteral("{longitude}"));
            for (const char* sub : {"Dialogs\\CdPrint", "Dialogs\\Export", "Dialogs\\Print", "Docking"})
                ReadSubkey(reg, chosen, sub, current, wrong);
            if (reg.OpenKey(chosen + QStringLiteral("\\Wms"), false)) {
                const TSetting dns{"Wms", "WmsDns", TKind::String, &WmsDns};
                ReadValue(reg, dns, QStringLiteral("WmsDns"), wrong);
                reg.CloseKey();
                // An older layout kept the GPS values below the Wms key.
                const QString oldGps = chosen + QStringLiteral("\\Wms\\") + chosen + QStringLiteral("\\Gps");
                // Looked for only when the Wms key could be opened. The chosen path occurs twice
                // in this name, because the older layout put the whole path below Wms.
                if (reg.KeyExists(oldGps)) {
                    // Read before the normal Gps subkey, so that values found there win over
                    // these.
                    ReadSubkey(reg, chosen, "Gps", current, wrong, oldGps);
                    // Deleted only after its values are in the variables; the next
                    // SaveConfigRegistry writes them to the normal Gps subkey. The old place is
                    // then no longer found at later starts.
                    reg.DeleteKey(chosen + QStringLiteral("\\Wms\\Software"));
                }
            }
            // The order matters for Gps alone, which has to follow the older layout above. DEM is
            // named once although its rows stand in two places of the table.
            for (const char* sub : {"Gps", "LaserDistanceMeter", "Color", "DEM", "Import", "Sketch",
                                    "SketchAppTransfer", "Geodata"})
                ReadSubkey(reg, chosen, sub, current, wrong);
            // Done after the Import subkey is read, so the variable ends with a separator from
            // here on.
            if (!DefaultImportPath.isEmpty())
                DefaultImportPath = NormaliseImportPath(DefaultImportPath);
            ToolbarCustomize::LoadFromRegistry(chosen);
        }
        // Also at a first start, when no key holds a ViewUrl.
        if (ViewUrl.isEmpty())
            ViewUrl = DefaultViewUrl();
        // Comes after Preferences, so the key in the file wins over one still stored there. A key
        // found only in Preferences stays in the variable, and the next save moves it to the file.
        LoadSecrets();
        // Last, so that values from older keys and older names are checked as well.
        CheckSettingRanges();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RegistryZelk.LoadRegistry2Config"), QString::fromUtf8(e.what()));
        return;
    }
    if (!wrong.isEmpty())
        InternalErrorMessage(QStringLiteral("RegistryZelk.LoadRegistry2Config"),
                             QStringLiteral("\r\nValues of the wrong type were skipped: ") + wrong.join(QStringLiteral(", ")));
}

// Writes to ProgramKey whichever key was loaded. Settings taken from an older key thus move over
// at the first save, and the next load finds ProgramKey first.
void SaveConfigRegistry() {
    try {
        TRegistry reg;
        // True lets the key be created, as at the first save there may be none; the loading
        // functions pass false.
        if (reg.OpenKey(ProgramKey() + QStringLiteral("\\Startup"), true)) {
            reg.WriteString(QStringLiteral("File"), File);
            // All 50 names are written, empty ones too, so an entry removed from the list does not
            // survive in the registry.
            for (int i = 0; i < 50; ++i)
                reg.WriteString(QStringLiteral("File%1").arg(i + 1), Cfg.HistFile[i]);
            for (const TSetting& s : kStartup)
                WriteValue(reg, s);
            reg.CloseKey();
        }
        if (reg.OpenKey(ProgramKey() + QStringLiteral("\\Wms"), true))
            reg.WriteString(QStringLiteral("WmsDns"), WmsDns);
        reg.CloseKey();
        // Holds the subkey that is open now, or nothing when none is. Neighbouring rows of one
        // subkey share a single opening.
        QString open;
        for (const TSetting& s : kSettings) {
            const QString sub = QLatin1String(s.Subkey);
            // At a new subkey the former key is closed and the next one opened. After a failed
            // opening the name is empty, so the following row tries again.
            if (sub != open) {
                reg.CloseKey();
                open = reg.OpenKey(ProgramKey() + QLatin1Char('\\') + sub, true) ? sub : QString();
            }
            // Without an open key the row is left out; the other subkeys are still written.
            if (open.isEmpty())
                continue;
            WriteValue(reg, s);
        }
        reg.CloseKey();
        ToolbarCustomize::SaveToRegistry();
        // A failure here is reported on its own, after the other settings have been written.
        if (!SaveSecrets())
            InternalErrorMessage(QStringLiteral("RegistryZelk.SaveConfigRegistry"),
                                 QStringLiteral("\r\nCannot write ") + SecretsFile());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RegistryZelk.SaveConfigRegistry"), QString::fromUtf8(e.what()));
    }
}

// A missing key or value returns false without a message; a value of another type gives one only
// if report is set. In both cases text is unchanged, so the caller can put its default there
// first.
bool OpenKeyAndReadString(TRegRoot root, const QString& keyPath, const QString& name, QString& text, bool report) {
    TRegistry reg(root);
    if (!reg.OpenKey(keyPath, false) || !reg.ValueExists(name))
        return false;
    const auto v = reg.ReadString(name);
    if (!v) {
        if (report)
            ReportReadError("OpenKeyAndReadString: ", keyPath, name);
        return false;
    }
    text = *v;
    return true;
}

// The flag changes only when true is returned. A missing value is passed over in silence, one that
// is no boolean is reported.
bool OpenKeyAndReadBoolean(TRegRoot root, const QString& keyPath, const QString& name, bool& flag) {
    TRegistry reg(root);
    if (!reg.OpenKey(keyPath, false) || !reg.ValueExists(name))
        return false;
    const auto v = reg.ReadBool(name);
    if (!v) {
        ReportReadError("RegistryZelk.OpenKeyAndReadBoolean: ", keyPath, name);
        return false;
    }
    flag = *v;
    return true;
}

// Leaves number unchanged on false, which ReadSettingsFromRegistry relies on for its zeros.
bool OpenKeyAndReadInteger(TRegRoot root, const QString& keyPath, const QString& name, int32_t& number) {
    TRegistry reg(root);
    if (!reg.OpenKey(keyPath, false) || !reg.ValueExists(name))
        return false;
    const auto v = reg.ReadInteger(name);
    if (!v) {
        ReportReadError("RegistryZelk.OpenKeyAndReadInteger: ", keyPath, name);
        return false;
    }
    number = *v;
    return true;
}

// Takes a single byte out of binary data, not a whole number, so the result lies between 0 and
// 255.
bool OpenKeyAndReadBinary(TRegRoot root, const QString& keyPath, const QString& name, int32_t& number) {
    TRegistry reg(root);
    if (!reg.OpenKey(keyPath, false) || !reg.ValueExists(name))
        return false;
    const auto v = reg.ReadBinaryData(name);
    if (!v) {
        ReportReadError("OpenKeyAndReadBinary: ", keyPath, name);
        return false;
    }
    // The byte wanted is the ninth, at index 8. With shorter data number keeps its value, and true
    // then means only that binary data was there. The cast through uint8_t keeps a byte such as
    // 200 from turning negative.
    if (v->size() >= 9)
        number = int32_t(uint8_t(v->at(8)));
    return true;
}

// Creates the key if it is missing; false means that it could not be opened.
bool OpenKeyAndWriteString(TRegRoot root, const QString& keyPath, const QString& name, const QString& text) {
    TRegistry reg(root);
    if (!reg.OpenKey(keyPath, true))
        return false;
    reg.WriteString(name, text);
    return true;
}

}  // namespace RegistryZelk

namespace Settings {

// Reads the two border widths, which the tables do not cover. LoadRegistry2Config does not call
// it, so it has to be called separately.
void ReadSettingsFromRegistry() {
    using RegistryZelk::ProgramKey;
    const QString key = ProgramKey() + QStringLiteral("\\Settings");
    // Zeroed first, because a missing value leaves the variable alone and an earlier width would
    // otherwise remain.
    SymbolboxBorderWidth = 0;
    ToolbarBorderWidth = 0;
    RegistryZelk::OpenKeyAndReadInteger(Platform::TRegRoot::CurrentUser, key, QStringLiteral("Symbolbox.BorderWidth"),
                                        SymbolboxBorderWidth);
    RegistryZelk::OpenKeyAndReadInteger(Platform::TRegRoot::CurrentUser, key, QStringLiteral("Toolbar.BorderWidth"),
                                        ToolbarBorderWidth);
    // Widths from 0 to 10 are kept. Anything else becomes 0 instead of the nearest bound, so 11
    // gives 0 and not 10.
    for (int32_t* w : {&SymbolboxBorderWidth, &ToolbarBorderWidth})
        if (*w < 0 || *w > 10)
            *w = 0;
}

}
