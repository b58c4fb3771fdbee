/*
 * Carries out two XML script commands, one on the point-cloud files of a folder and one on a
 * folder of map tiles. InstallLasScriptEntries puts both functions into the script runner's table
 * under their script names. A command then reads its settings from the script node, checks them,
 * logs what is wrong and returns false, or hands the work to the terrain units. The base-map
 * command borrows the point-cloud object of the current map, so a map must be open; the merge
 * command needs folders only. UninstallLasScriptEntries takes out the entries and the wait-cursor
 * hook.
 */
#include "app/LasScriptEntries.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDomElement>
#include <QFileInfo>

#include "app/XmlScriptMainDlg.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "foundation/XmlNode.h"
#include "terrain/DemLidarPointCloudMergeRasterMapTiles.h"
#include "terrain/DemLidarPointCloudRasterMap.h"
#include "terrain/KmdLas.h"
#include "window/Work.h"

namespace {

// The class elements of LasClassification, by LAS class number.
const char* const LasScriptClassNames[19] = {
    "NeverClassified", "Unclassified", "Ground",   "LowVegetation",     "MediumVegetation",
    "HighVegetation",  "Building",     "LowPoint", "HighPoint",         "Water",
    "Railroad",        "Road",         "Overlap",  "WireGuard",         "WireConductor",
    "TransmissionTower", "WireStructurConnector", "Bridge", "Other"};

// Defaults go in before the node is read, so an element the script leaves out keeps its default.
// Nothing is checked for range here; the caller does that for CellSize.
void LasScriptReadParameters(const QDomElement& node, TCreateVegetationBaseMapParameter& p, bool (&checked)[19])
{
    p.Init();
    // Set after Init so that these values win over whatever Init puts there.
    p.ShowBuildingsInYellowColor = false;
    // Switches are off unless the script turns them on.
    p.ShowAreaWithNoData = p.UseFilter = false;
    XmlGetChildInteger(node, QStringLiteral("CellSize"), p.CellSize);
    XmlGetChildInteger(node, QStringLiteral("NeighborhoodKernelUndergrowth"), p.NeighborhoodKernelUndergrowth);
    XmlGetChildInteger(node, QStringLiteral("NeighborhoodKernelVegetation"), p.NeighborhoodKernelVegetation);
    XmlGetChildBoolean(node, QStringLiteral("ShowAreaWithNoData"), p.ShowAreaWithNoData);
    XmlGetChildBoolean(node, QStringLiteral("ShowBuildingsInYellowColor"), p.ShowBuildingsInYellowColor);
    XmlGetChildBoolean(node, QStringLiteral("UseFilter"), p.UseFilter);
    // The pointers lead into p, so the loop below writes straight into the caller's parameters. A
    // further threshold needs one more pair here.
    const std::pair<const char*, double*> reals[] = {
        {"ThresholdUndergrowthSlow", &p.ThresholdUndergrowthSlow},
        {"ThresholdUndergrowthDifficult", &p.ThresholdUndergrowthDifficult},
        {"ThresholdVegetationSlow", &p.ThresholdVegetationSlow},
        {"ThresholdVegetationDifficult", &p.ThresholdVegetationDifficult},
        {"ThresholdVegetationVeryDifficult", &p.ThresholdVegetationVeryDifficult},
        {"ThresholdUndergrowthLow", &p.ThresholdUndergrowthLow},
        {"ThresholdUndergrowthHigh", &p.ThresholdUndergrowthHigh},
        {"ThresholdVegetationLow", &p.ThresholdVegetationLow},
        {"ThresholdVegetationHigh", &p.ThresholdVegetationHigh},
        {"ThresholdOverlapPointsLow", &p.ThresholdOverlapPointsLow}};
    for (const auto& [name, field] : reals)
        XmlGetChildDouble(node, QString::fromLatin1(name), *field);
    // The index is the class number: k = 2 reads the element Ground inside LasClassification into
    // checked[2].
    for (int k = 0; k < 19; ++k) {
        checked[k] = false;
        XmlGetChildOfChildBoolean(node, QStringLiteral("LasClassification"), QString::fromLatin1(LasScriptClassNames[k]),
                                  checked[k]);
    }
}

bool LasScriptCreateVegetationBaseMap(const QDomElement& node, const TXmlCommandArgs&)
{
    using namespace XmlScriptLog;
    TCreateVegetationBaseMapParameter p;
    bool checked[19];
    LasScriptReadParameters(node, p, checked);
    QString input, output;
    XmlGetChildValue(node, QStringLiteral("InputFolder"), input);
    XmlGetChildValue(node, QStringLiteral("OutputFolder"), output);
    if (!CurrentKmd || !CurrentKmd->Las) {
        WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: no map is open"));
        return false;
    }
    // Sizes 1 and 100 pass, 0 and 101 end the command before a file is loaded.
    if (p.CellSize <= 0 || p.CellSize > 100) {
        WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: CellSize must be 1 to 100 m"));
        return false;
    }
    // Only a folder that is named must exist. An empty name goes on to SaveImage as it is.
    if (!output.isEmpty() && !QFileInfo(output).isDir()) {
        WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: the output folder does not exist: ") + output);
        return false;
    }
    const QDir dir(input);
    // A QDir made from an empty path means the current directory, so an empty InputFolder gives an
    // empty list here instead of the files that happen to lie there.
    const QStringList files = input.isEmpty() ? QStringList()
                                              : dir.entryList({QStringLiteral("*.kmdLas")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: no point-cloud file in ") + input);
        return false;
    }
    bool ok = true;
    // This is the map's own object, not a copy: each round overwrites its file name, parameters
    // and class ticks.
    TKmdLas& las = *CurrentKmd->Las;
    for (const QString& f : files) {
        las.Filename = dir.filePath(f);
        las.Load(false, false);
        QCoreApplication::processEvents();
        if (!las.Loaded) {
            WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: not loaded: ") + las.Filename);
            ok = false;
            // One bad file does not end the run. If the second of three fails, the first and third
            // are still tried and the command returns false.
            continue;
        }
        las.CreateVegetationBaseMapParameter = p;
        for (int k = 0; k < 19; ++k)
            las.LasClassificationArray[k].IsChecked = checked[k];
        // SaveImage runs only when Command has succeeded, so a failed file does not save an image.
        const bool made = DemLidarPointCloudRasterMap::Command(las, DemLidarPointCloudRasterMap::DisplayNone) &&
                          DemLidarPointCloudRasterMap::SaveImage(las, output, QString(), false);
        if (made)
            WriteLogFileLine(QStringLiteral("  ") + DemLidarPointCloudRasterMap::ImageFileName(las, output, QString()));
        else
            WriteLogFileError(QStringLiteral("Dem.CreateVegetationBaseMap: no image made of ") + las.Filename);
        ok = ok && made;
        // File and image are given up before the next round, so the results of several files do
        // not pile up in memory.
        las.Close();
        las.VegetationBaseMap = QImage();
    }
    return ok;
}

bool LasScriptMergeRasterMapTiles(const QDomElement& node, const TXmlCommandArgs&)
{
    using namespace XmlScriptLog;
    // An exception in here is logged and turned into false, so it does not reach the script
    // runner.
    try {
        TMergeRasterMapTilesSettings s;
        s.TileSizeMeter = 10000;
        XmlGetChildBoolean(node, QStringLiteral("Enabled"), s.Enabled);
        XmlGetChildValue(node, QStringLiteral("InputFolder"), s.PngInputFolder);
        XmlGetChildValue(node, QStringLiteral("OutputFolder"), s.PngOutputFolder);
        XmlGetChildInteger(node, QStringLiteral("TileSizeMeter"), s.TileSizeMeter);
        // Zero is let through to the merge. 999 and negative sizes are refused, 1000 is accepted.
        if (s.TileSizeMeter != 0 && s.TileSizeMeter < 1000) {
            WriteLogFileError(QStringLiteral("Dem.MergeRasterMapTiles: TileSizeMeter must be at least 1000 (tiles are named by kilometre)"));
            return false;
        }
        const QString name = QStringLiteral("Dem.MergeRasterMapTiles");
        if (s.PngInputFolder.isEmpty() || s.PngOutputFolder.isEmpty()) {
            WriteLogFileError(name + QStringLiteral(": InputFolder and OutputFolder must name folders."));
            return false;
        }
        if (!QFileInfo(s.PngInputFolder).isDir()) {
            WriteLogFileError(name + QStringLiteral(": The input folder ") + Quoted(s.PngInputFolder) +
                              QStringLiteral(" does not exist."));
            return false;
        }
        // mkpath also succeeds when the folder is already there, so only a folder that cannot be
        // made stops the command.
        if (!QDir().mkpath(s.PngOutputFolder)) {
            WriteLogFileError(name + QStringLiteral(": The output folder ") + Quoted(s.PngOutputFolder) +
                              QStringLiteral(" cannot be made."));
            return false;
        }
        return DemLidarPointCloudMergeRasterMapTiles::Command(s);
    } catch (const std::exception& e) {
        WriteLogFileError(QStringLiteral("DemImportXml.MergeRasterMapTilesCommand: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace

void InstallLasScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    // An entry a test has put in first keeps its place.
    entries.try_emplace(QStringLiteral("Dem.CreateVegetationBaseMap"), LasScriptCreateVegetationBaseMap);
    entries.try_emplace(QStringLiteral("Dem.MergeRasterMapTiles"), LasScriptMergeRasterMapTiles);
    // Qt stacks override cursors, so each call with true needs one with false or the wait cursor
    // stays.
    DemLidarPointCloudRasterMap::RasterMapHooks().Hourglass = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void UninstallLasScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    entries.erase(QStringLiteral("Dem.CreateVegetationBaseMap"));
    entries.erase(QStringLiteral("Dem.MergeRasterMapTiles"));
    DemLidarPointCloudRasterMap::RasterMapHooks().Hourglass = nullptr;
}
