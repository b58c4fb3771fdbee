#include "terrain/DemContourLinesXml.h"

#include <cmath>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/CropObjects.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Optimize.h"
#include "document/ScreenWinState.h"
#include "document/XmlScriptLog.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/XmlNode.h"
#include "terrain/Dem.h"
#include "platform/PlatformFile.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemGeoReference.h"
#include "terrain/DemImport.h"
#include "terrain/DemWizard.h"

namespace {

void LogContourLinesXml(const QString& detail)
{
    XmlScriptLog::WriteLogFileError(QStringLiteral("Dem.CreateContourLines: ") + detail);
}

double SnapToTileCxml(int32_t value100, int32_t tileSize)
{
    // Whole metres truncated toward zero, then the nearest multiple.
    const int32_t metres = value100 / 100;
    return std::nearbyint(double(metres) / tileSize) * tileSize;
}

void CloseDocumentCxml()
{
    if (const auto& close = DemContourLinesXml::DemContourLinesXmlHooks().CloseDocument)
        close();
}

// A template without real-world coordinates (or with none near the model)
// is placed on the model, as showing a model in a map would; false when the
// template keeps coordinates elsewhere.
bool PlaceTemplateOnModelCxml(TKmd& kmd, const TDem& dem)
{
    if (!kmd.ScaleCs)
        return false;
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    if (DemCreateContourLines::ModelLiesOnMap(cs, dem.Header) && cs.IsRealWorldCord)
        return true;
    const TDemHeader& h = dem.Header;
    DemGeoReference::Command(cs, {h.EastingMin100, h.NorthingMax100, h.EastingMax100, h.NorthingMin100}, false);
    return DemCreateContourLines::ModelLiesOnMap(cs, h);
}

// One tile into its own map; false when the map could not be made. The map
// is written under a name of its own until it is complete, so a run that is
// stopped midway leaves no map that looks finished under the tile's name.
bool ContourTileCxml(TDemImportParameter& par, const QString& templateFile, const QString& demFile,
                     const QString& output, int32_t tileSize)
{
    const QString mapName = QDir(output).filePath(QFileInfo(demFile).completeBaseName() + QStringLiteral(".kmd"));
    const QString partName = DemContourLinesXml::PartialMapName(mapName);
    // The work name is ours: a box about writing it names the tile's map.
    const TShownFileName shown(partName, mapName);
    QFile::remove(partName);   // left by a run that was stopped
    if (!Files::OpenMapFile(templateFile) || !CurrentKmd || !CurrentKmd->Dem) {
        LogContourLinesXml(QStringLiteral("the template map does not open: ") + templateFile);
        return false;
    }
    TKmd& kmd = *CurrentKmd;
    // The template itself is never written: the document takes the partial name at once.
    if (!Files::SaveFileWithName(partName)) {
        LogContourLinesXml(QStringLiteral("can not save ") + mapName);
        CloseDocumentCxml();
        return false;
    }
    const auto fail = [&partName](const QString& why) {
        LogContourLinesXml(why);
        CloseDocumentCxml();
        QFile::remove(partName);
        return false;
    };
    TDem& dem = *kmd.Dem;
    dem.Filename = demFile;
    dem.LoadKmdDem(false, false);
    if (!dem.Loaded)
        return fail(QStringLiteral("not loaded: ") + demFile);
    if (!PlaceTemplateOnModelCxml(kmd, dem))
        return fail(QStringLiteral("the template map has real-world coordinates away from the elevation model, so "
                                   "its contour lines cannot be drawn in it: ") +
                    templateFile + QStringLiteral(" / ") + demFile);
    TDemCreateContourLinesRecord& r = par.CreateContourLines;
    r.UseDem(&dem);
    r.MinimumContourValue = uint32_t(std::max(dem.Header.HeightMin100, 0));
    r.MaximumContourValue = uint32_t(std::max(dem.Header.HeightMax100, 0));
    const bool made = DemWizard::CreateAll(par);
    for (const QString& f : DemContourLinesXml::TpiTemporaryFiles(demFile))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            LogContourLinesXml(QStringLiteral("Deleting temporary TPI files! ") + f);
    if (!made)
        return fail(QStringLiteral("no contour lines made of ") + demFile);
    if (tileSize > 0) {
        const DemContourLinesXml::TTileCrop c = DemContourLinesXml::TileCrop(dem.Header, tileSize);
        if (c.Valid) {
            const TPoint a = RealWorld2Zelk(c.XMin, c.YMin);
            const TPoint b = RealWorld2Zelk(c.XMax, c.YMax);
            // The user's part-of-map rectangle and crop choices come back after.
            const LRect savedRect = ScreenWinRect;
            const CropObjects::TCropSettings savedSettings = CropObjects::Settings;
            ScreenWinRect =
                LRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            CropObjects::Settings = CropObjects::TCropSettings();
            CropObjects::CropToPartOfMapRectangle();
            CropObjects::Settings = savedSettings;
            ScreenWinRect = savedRect;
        }
    }
    Optimize::Command(false);
    // A tile without any object leaves no map; a complete one replaces the
    // tile's map in one step.
    const bool empty = kmd.nIndex == 0;
    const bool saved = empty || Files::SaveFileWithName(mapName);
    CloseDocumentCxml();
    QFile::remove(partName);
    if (empty)
        QFile::remove(mapName);
    if (!saved)
        LogContourLinesXml(QStringLiteral("can not save ") + mapName);
    return saved;
}

}  // namespace

namespace DemContourLinesXml {

TDemContourLinesXmlHooks& DemContourLinesXmlHooks()
{
    static TDemContourLinesXmlHooks hooks;
    return hooks;
}

TTileCrop TileCrop(const TDemHeader& h, int32_t tileSize)
{
    TTileCrop c;
    if (tileSize <= 0)
        return c;
    c.XMin = SnapToTileCxml(h.EastingMin100, tileSize);
    c.XMax = SnapToTileCxml(h.EastingMax100, tileSize);
    c.YMin = SnapToTileCxml(h.NorthingMin100, tileSize);
    c.YMax = SnapToTileCxml(h.NorthingMax100, tileSize);
    c.Valid = c.XMin < c.XMax && c.YMin < c.YMax;
    return c;
}

QString PartialMapName(const QString& mapName) { return mapName + QStringLiteral(".part"); }

QStringList TpiTemporaryFiles(const QString& demFile)
{
    static const char* const suffixes[] = {
        "_filter_0.kmdDem",   "_filter_3.kmdDem",   "_Tpi_1_3.tfw",        "_Tpi_1_3.tif",       "_combine_0_3.kmdDem",
        "_filter_1.kmdDem",   "_filter_6.kmdDem",   "_Tpi_1_6.tfw",        "_Tpi_1_6.tif",       "_combine_1_6.kmdDem",
        "_filter_2.kmdDem",   "_filter_12.kmdDem",  "_Tpi_2_12.tfw",       "_Tpi_2_12.tif",      "_combine_2_12.kmdDem",
        "_combine_2_6.kmdDem", "_combine_0_1.kmdDem"};
    const QFileInfo info(demFile);
    const QString base = info.suffix().isEmpty() ? demFile : demFile.left(demFile.size() - info.suffix().size() - 1);
    QStringList names;
    for (const char* s : suffixes)
        names << base + QLatin1String(s);
    return names;
}

bool Command(const QDomElement& node)
{
    try {
        TDemImportParameter par;
        TDemCreateContourLinesRecord& r = par.CreateContourLines;
        r.Init();
        XmlGetChildBoolean(node, QStringLiteral("Enabled"), par.IsCreateContourLines);
        r.ParseXml(node);
        QString templateFile, input, output;
        int32_t tileSize = 0;
        XmlGetChildValue(node, QStringLiteral("TemplateFile"), templateFile);
        XmlGetChildValue(node, QStringLiteral("InputFolder"), input);
        XmlGetChildValue(node, QStringLiteral("OutputFolder"), output);
        XmlGetChildInteger(node, QStringLiteral("TileSizeCropping"), tileSize);
        if (!QFileInfo(templateFile).isFile()) {
            LogContourLinesXml(QStringLiteral("the template map does not exist: ") + templateFile);
            return false;
        }
        if (input.isEmpty() || !QFileInfo(input).isDir()) {
            LogContourLinesXml(QStringLiteral("the folder does not exist: ") + input);
            return false;
        }
        if (output.isEmpty() || !QDir().mkpath(output)) {
            LogContourLinesXml(QStringLiteral("the output folder can not be made: ") + output);
            return false;
        }
        // Partial maps a killed run left here go before new ones are made.
        Platform::RemoveLeftoverPartialMaps(output, 0);
        const QStringList files = Dem::TileFiles(input);
        // A tile whose name is not UTF-8 is not listed and cannot be opened:
        // the run says so and fails rather than leave it out unseen.
        const QStringList unopenable = Platform::FilesWithNamesNotUtf8(input, QByteArrayLiteral(".kmdDem"));
        for (const QString& name : unopenable)
            LogContourLinesXml(QStringLiteral("the tile cannot be opened, its file name is not UTF-8 (rename it): ") +
                               name);
        if (files.isEmpty()) {
            if (unopenable.isEmpty())
                LogContourLinesXml(QStringLiteral("no elevation model in ") + input);
            return false;
        }
        const QString templatePath = QFileInfo(templateFile).absoluteFilePath();
        for (const QString& file : files)
            if (!ContourTileCxml(par, templatePath, file, output, tileSize))
                return false;
        return unopenable.isEmpty();
    } catch (const std::exception& e) {
        LogContourLinesXml(ExceptionText(e));
        return false;
    }
}

}  // namespace DemContourLinesXml
