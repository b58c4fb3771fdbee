#include "app/DemScriptEntries.h"

#include <QDir>
#include <QDomElement>

#include "app/XmlScriptMainDlg.h"
#include "document/XmlScriptLog.h"
#include "foundation/XmlNode.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"
#include "terrain/DemResize.h"
#include "terrain/DemSmooth.h"
#include "window/WorkScript.h"

namespace {

const char* const DemScriptNames[] = {"Dem.CropTiles", "Dem.Smooth", "Dem.MatchTiles", "Dem.MergeTiles"};

bool CropTilesEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    TCropTilesSettings s;
    XmlGetChildValue(node, QStringLiteral("InputFolder"), s.InputFolder);
    XmlGetChildValue(node, QStringLiteral("OutputFolder"), s.OutputFolder);
    XmlGetChildInteger(node, QStringLiteral("TileSize"), s.TileSizeMeter);
    if (s.InputFolder.isEmpty() || s.OutputFolder.isEmpty())
        return false;
    if (!QDir().mkpath(s.OutputFolder))
        return false;
    return DemResize::CropTilesCommand(s);
}

bool SmoothEntry(const QDomElement& node, const TXmlCommandArgs&)
{
    TDemSmoothSettings s;
    if (!XmlGetChildValue(node, QStringLiteral("TemplateFile"), s.TemplateFile) ||
        !XmlGetChildValue(node, QStringLiteral("InputFolder"), s.DemInputFolder) ||
        !XmlGetChildValue(node, QStringLiteral("OutputFolder"), s.DemOutputFolder))
        return false;
    s.FilterRadius = -1;
    XmlGetChildInteger(node, QStringLiteral("FilterRadius"), s.FilterRadius);
    if (s.FilterRadius < 0)
        return false;
    return DemSmoothDlg::CommandXml(s);
}

bool MatchTilesEntry(const QDomElement&, const TXmlCommandArgs& args)
{
    return DemMatchingKmdDemTiles::Command(args.InputFolder, args.OutputFolder);
}

bool MergeTilesEntry(const QDomElement&, const TXmlCommandArgs& args)
{
    if (args.TileSize > 0 && args.TileSize < 1000) {
        XmlScriptLog::WriteLogFileError(QStringLiteral("Dem.MergeTiles: TileSize ") + QString::number(args.TileSize) +
                                        QStringLiteral(" is below 1000 m"));
        return false;
    }
    return DemMergingKmdDemTiles::Command(args.InputFolder, args.OutputFolder, args.TileSize);
}

}  // namespace

void InstallDemScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    // An entry a test has put in first keeps its place.
    entries.try_emplace(QStringLiteral("Dem.CropTiles"), CropTilesEntry);
    entries.try_emplace(QStringLiteral("Dem.Smooth"), SmoothEntry);
    entries.try_emplace(QStringLiteral("Dem.MatchTiles"), MatchTilesEntry);
    entries.try_emplace(QStringLiteral("Dem.MergeTiles"), MergeTilesEntry);
    DemSmoothDlg::DemSmoothHooks().CloseDocument = [] { Work::XmlScriptFormClose(); };
}

void UninstallDemScriptEntries()
{
    auto& entries = TXmlScriptMainDlg::FeatureEntries();
    for (const char* name : DemScriptNames)
        entries.erase(QString::fromLatin1(name));
    DemSmoothDlg::DemSmoothHooks().CloseDocument = nullptr;
}
