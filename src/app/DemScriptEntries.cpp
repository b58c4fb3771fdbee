/*
 * Connects the elevation commands of the XML script runner to the terrain code.
 * InstallDemScriptEntries puts one function per command name into the runner's shared table, and
 * the runner's call hands it the XML node and common arguments. Each function reads its parameters
 * from one of the two, may refuse them with a line in the script log, and otherwise returns the
 * result of the terrain command. Installing also gives two terrain modules a way to close the
 * document; UninstallDemScriptEntries takes entries and hooks out again.
 */
#include "app/DemScriptEntries.h"

#include <cmath>
#include <utility>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>

#include "app/XmlScriptMainDlg.h"
#include "document/XmlScriptLog.h"
#include "foundation/XmlNode.h"
#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemExtractFeatures.h"
#include "terrain/DemContourLinesXml.h"
#include "terrain/DemGoogleApi.h"
#include "terrain/DemImportXml.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"
#include "terrain/DemResize.h"
#include "terrain/DemSmooth.h"
#include "window/Work.h"
#include "window/WorkScript.h"

namespace {

// Read only when uninstalling. It has to list the same names as InstallDemScriptEntries, because a
// command missing here would stay in the table after the uninstall.
const char* const DemScriptNames[] = {"Dem.CropTiles",  "Dem.Smooth",          "Dem.MatchTiles",
                                      "Dem.MergeTiles", "Dem.ExtractFeatures", "Dem.WebElevationModel",
                                      "Dem.DemImport",  "Dem.CreateContourLines"};

bool CropTilesEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    TCropTilesSettings s;
    XmlGetChildValue(node, QStringLiteral("InputFolder"), s.InputFolder);
    XmlGetChildValue(node, QStringLiteral("OutputFolder"), s.OutputFolder);
    XmlGetChildInteger(node, QStringLiteral("TileSize"), s.TileSizeMeter);
    // The runner writes no line for cropping, so each refusal writes its own.
    const auto refused = [](const QString& why) {
        XmlScriptLog::WriteLogFileError(QStringLiteral("DemImportXml.CropTilesCommand: ") + why);
        return false;
    };
    // A child that is absent and one that is empty are refused alike, before any folder is made.
    if (s.InputFolder.isEmpty() || s.OutputFolder.isEmpty())
        return refused(QStringLiteral("InputFolder and OutputFolder are needed"));
    // mkpath also makes missing parent folders and succeeds when the folder already exists, so a
    // repeated run is not refused.
    if (!QDir().mkpath(s.OutputFolder))
        return refused(QStringLiteral("the output folder cannot be made: ") + s.OutputFolder);
    return DemResize::CropTilesCommand(s);
}

bool SmoothEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    using namespace XmlScriptLog;
    const QString name = QStringLiteral("Dem.Smooth");
    TDemSmoothSettings s;
    // Each child name is paired with the address of the field it fills. The first one missing is
    // named in the log and ends the command, so a script lacking several learns of them one at a
    // time.
    for (const auto& [child, value] : {std::pair{QStringLiteral("TemplateFile"), &s.TemplateFile},
                                       std::pair{QStringLiteral("InputFolder"), &s.DemInputFolder},
                                       std::pair{QStringLiteral("OutputFolder"), &s.DemOutputFolder}})
        if (!XmlGetChildValue(node, child, *value)) {
            WriteLogFileErrorChildNotFound(name, child);
            return false;
        }
    // Minus one marks a radius that was not given, so a missing value meets the same refusal as a
    // negative one. Zero is accepted.
    s.FilterRadius = -1;
    XmlGetChildInteger(node, QStringLiteral("FilterRadius"), s.FilterRadius);
    if (s.FilterRadius < 0) {
        WriteLogFileError(name + QStringLiteral(": FilterRadius must be a whole number of cells, 0 or more."));
        return false;
    }
    // isDir is also false for a path that names a file. Both paths are tested before the smoothing
    // starts, so a wrong one is reported by name.
    if (!QFileInfo(s.DemInputFolder).isDir()) {
        WriteLogFileError(name + QStringLiteral(": The input folder ") + Quoted(s.DemInputFolder) +
                          QStringLiteral(" does not exist."));
        return false;
    }
    if (!QFileInfo(s.TemplateFile).isFile()) {
        WriteLogFileError(name + QStringLiteral(": The template map ") + Quoted(s.TemplateFile) +
                          QStringLiteral(" does not exist."));
        return false;
    }
    return DemSmoothDlg::CommandXml(s);
}

bool DemImportEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    // An Escape pressed before the run is no stop of this one.
    Work::ResetUserAbort();
    return DemImportXml::Command(node);
}

bool CreateContourLinesEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    Work::ResetUserAbort();
    return DemContourLinesXml::Command(node);
}

// The folders come from the common arguments already read by the runner; the node itself is not
// looked at.
bool MatchTilesEntry(const QDomElement&, const TXmlCommandArgs& args)
{
    return DemMatchingKmdDemTiles::Command(args.InputFolder, args.OutputFolder);
}

bool MergeTilesEntry(const QDomElement&, const TXmlCommandArgs& args)
{
    // Only 1 to 999 is refused: 500 writes the error and 1000 passes. Zero or a negative size is
    // handed on to the merge command as it is.
    if (args.TileSize > 0 && args.TileSize < 1000) {
        XmlScriptLog::WriteLogFileError(QStringLiteral("Dem.MergeTiles: TileSize ") + QString::number(args.TileSize) +
                                        QStringLiteral(" is below 1000 m"));
        return false;
    }
    return DemMergingKmdDemTiles::Command(args.InputFolder, args.OutputFolder, args.TileSize);
}

// A symbol number as written ("113.000" or "113"), stored × 1000.
void ReadFeatureSymbolDemScript(const QDomElement& node, const QString& name, int32_t& symbol)
{
    double value = 0;
    // The limit keeps the product inside 32 bits: just under 2000000 × 1000 is below 2147483647.
    // Rounding rather than cutting keeps a product such as 113000.9999 at 113001. A missing or
    // out-of-range value leaves the symbol as it was, here the stored one.
    if (XmlGetChildDouble(node, name, value) && value >= 0 && value < 2000000)
        symbol = int32_t(std::lround(value * 1000));
}

// Knolls, depressions and trees from the models named, the settings not
// given taken from the map's stored ones, and stored again after the run.
bool ExtractFeaturesEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    // Needs an open map that has an elevation model, since the stored settings are read from that
    // model.
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Dem)
        return false;
    TDemExtractFeaturesRecord r;
    // The order sets the precedence: stored settings first, then the loaded model's own file name
    // over the stored one, then whatever the script gives over both.
    DemExtractFeatures::LoadDataFromParameterStrings(r, *kmd->Dem);
    r.FileNameDtm = kmd->Dem->Filename;
    XmlGetChildValue(node, QStringLiteral("DtmFile"), r.FileNameDtm);
    XmlGetChildValue(node, QStringLiteral("DtmTpiSmoothedFile"), r.FileNameDtmTpiSmoothed);
    XmlGetChildValue(node, QStringLiteral("DiffFile"), r.FileNameDiff);
    XmlGetChildBoolean(node, QStringLiteral("ExtractLandformFeatures"), r.ExtractLandformFeatures);
    XmlGetChildBoolean(node, QStringLiteral("ExtractVegetationFeatures"), r.ExtractVegetationFeatures);
    ReadFeatureSymbolDemScript(node, QStringLiteral("SmallRisingSymbol"), r.SmallRisingSymbolNumber);
    ReadFeatureSymbolDemScript(node, QStringLiteral("SmallDepressionSymbol"), r.SmallDepressionSymbolNumber);
    ReadFeatureSymbolDemScript(node, QStringLiteral("TreeSymbol"), r.TreeSymbolNumber);
    XmlGetChildInteger(node, QStringLiteral("SmallRisingMinHeightCm"), r.SmallRisingMinHeight100);
    XmlGetChildInteger(node, QStringLiteral("SmallDepressionMinDepthCm"), r.SmallDepressionMinDepth100);
    XmlGetChildInteger(node, QStringLiteral("TreeMinHeightCm"), r.TreeMinHeight100);
    const auto refused = [](const QString& why) {
        XmlScriptLog::WriteLogFileError(QStringLiteral("Dem.ExtractFeatures: ") + why);
        return false;
    };
    // The checks look at the merged record, so a symbol or file from the stored settings satisfies
    // them even when the script leaves it out. They come before the run, and a refused run stores
    // nothing.
    if (!r.ExtractLandformFeatures && !r.ExtractVegetationFeatures)
        return refused(QStringLiteral("neither ExtractLandformFeatures nor ExtractVegetationFeatures is true"));
    // Either the terrain model or its smoothed form is enough for landforms.
    if (r.ExtractLandformFeatures && r.FileNameDtm.isEmpty() && r.FileNameDtmTpiSmoothed.isEmpty())
        return refused(QStringLiteral("no terrain model (DtmFile)"));
    if (r.ExtractVegetationFeatures && r.FileNameDiff.isEmpty())
        return refused(QStringLiteral("no vegetation-height model (DiffFile)"));
    if (r.ExtractLandformFeatures && (r.SmallRisingSymbolNumber <= 0 || r.SmallDepressionSymbolNumber <= 0))
        return refused(QStringLiteral("SmallRisingSymbol and SmallDepressionSymbol are needed"));
    if (r.ExtractVegetationFeatures && r.TreeSymbolNumber <= 0)
        return refused(QStringLiteral("TreeSymbol is needed"));
    // An Escape pressed before the run is no stop of this one.
    Work::ResetUserAbort();
    const bool ok = DemExtractFeatures::Command(r);
    // The map is looked up again because the pointer taken at the start may no longer be the
    // current one after the run. The settings are stored whether or not the run succeeded.
    if (CurrentKmd && CurrentKmd->Dem)
        DemExtractFeatures::SaveDataInParamaterStrings(r, *CurrentKmd->Dem);
    return ok;
}

// A coarse model of the extent (whole metres of the map's grid) from the web
// elevation service.
bool WebElevationModelEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    // Step stays optional with 20 as its starting value, while the four limits are required.
    int32_t eastingMin = 0, eastingMax = 0, northingMin = 0, northingMax = 0, step = 20;
    // The return values decide, not the numbers: 0 is a possible coordinate, so a limit left at
    // its initial 0 could not be told from one written as 0.
    if (!XmlGetChildInteger(node, QStringLiteral("EastingMin"), eastingMin) ||
        !XmlGetChildInteger(node, QStringLiteral("EastingMax"), eastingMax) ||
        !XmlGetChildInteger(node, QStringLiteral("NorthingMin"), northingMin) ||
        !XmlGetChildInteger(node, QStringLiteral("NorthingMax"), northingMax)) {
        XmlScriptLog::WriteLogFileError(
            QStringLiteral("Dem.WebElevationModel: EastingMin, EastingMax, NorthingMin and NorthingMax are needed"));
        return false;
    }
    XmlGetChildInteger(node, QStringLiteral("Step"), step);
    Work::ResetUserAbort();
    return DemGoogleApi::Command(eastingMin, eastingMax, northingMin, northingMax, step);
}

}  // namespace

// Can run more than once: try_emplace leaves existing names alone, and the two hooks are simply
// set again.
void InstallDemScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    // An entry a test has put in first keeps its place.
    entries.try_emplace(QStringLiteral("Dem.CropTiles"), CropTilesEntry);
    entries.try_emplace(QStringLiteral("Dem.Smooth"), SmoothEntry);
    entries.try_emplace(QStringLiteral("Dem.MatchTiles"), MatchTilesEntry);
    entries.try_emplace(QStringLiteral("Dem.MergeTiles"), MergeTilesEntry);
    entries.try_emplace(QStringLiteral("Dem.ExtractFeatures"), ExtractFeaturesEntry);
    entries.try_emplace(QStringLiteral("Dem.WebElevationModel"), WebElevationModelEntry);
    entries.try_emplace(QStringLiteral("Dem.DemImport"), DemImportEntry);
    entries.try_emplace(QStringLiteral("Dem.CreateContourLines"), CreateContourLinesEntry);
    // Unlike the entries, the hooks replace whatever was set before.
    DemContourLinesXml::DemContourLinesXmlHooks().CloseDocument = [] { Work::XmlScriptFormClose(); };
    DemSmoothDlg::DemSmoothHooks().CloseDocument = [] { Work::XmlScriptFormClose(); };
}

// Removes by name, so an entry that was put in before the install under one of these names goes as
// well.
void UninstallDemScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    for (const char* name : DemScriptNames)
        entries.erase(QString::fromLatin1(name));
    // The hooks are emptied, so neither module can reach the window's close function after this.
    DemSmoothDlg::DemSmoothHooks().CloseDocument = nullptr;
    DemContourLinesXml::DemContourLinesXmlHooks().CloseDocument = nullptr;
}
