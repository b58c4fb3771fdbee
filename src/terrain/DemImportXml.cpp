#include "terrain/DemImportXml.h"

#include <cerrno>
#include <optional>
#include <signal.h>


#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemLasSys.h"
#include "terrain/DemWizard.h"

namespace {

void LogDemImportXml(const QString& detail)
{
    XmlScriptLog::WriteLogFileError(QStringLiteral("Dem.DemImport: ") + detail);
}

// A source's File when it exists, then its Directory's own files pattern by
// pattern; false when the Directory is missing.
bool AddSourceFilesDix(const QDomElement& source, const QStringList& patterns, QStringList& list, QStringList& missing)
{
    QString file, folder;
    XmlGetChildValue(source, QStringLiteral("File"), file);
    if (!file.isEmpty()) {
        if (QFileInfo(file).isFile())
            list << file;
        else
            missing << file;
    }
    XmlGetChildValue(source, QStringLiteral("Directory"), folder);
    if (folder.isEmpty())
        return true;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(folder);
    if (!dir.exists()) {
        LogDemImportXml(QStringLiteral("the folder does not exist: ") + folder);
        return false;
    }
    for (const QString& pattern : patterns)
        for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
            list << dir.filePath(name);
    return true;
}

void ReadLasSettingsDix(const QDomElement& e, TLasSettings& s)
{
    XmlGetChildBoolean(e, QStringLiteral("Enabled"), s.Create);
    XmlGetChildByte(e, QStringLiteral("ReturnType"), s.ReturnType);
    const QDomElement c = e.firstChildElement(QStringLiteral("Classification"));
    if (!c.isNull()) {
        DemCreateKmdDem::TLasClassification& k = s.Classification;
        XmlGetChildBoolean(c, QStringLiteral("Unclassified"), k.Unclassified);
        XmlGetChildBoolean(c, QStringLiteral("Ground"), k.Ground);
        XmlGetChildBoolean(c, QStringLiteral("LowVegetation"), k.LowVegetation);
        XmlGetChildBoolean(c, QStringLiteral("MeanVegetation"), k.MeanVegetation);
        XmlGetChildBoolean(c, QStringLiteral("HighVegetation"), k.HighVegetation);
        XmlGetChildBoolean(c, QStringLiteral("Building"), k.Building);
        XmlGetChildBoolean(c, QStringLiteral("LowPoint"), k.LowPoint);
        XmlGetChildBoolean(c, QStringLiteral("Water"), k.Water);
        XmlGetChildBoolean(c, QStringLiteral("OverlapPoints"), k.OverlapPoints);
        XmlGetChildBoolean(c, QStringLiteral("Other"), k.Other);
    }
    XmlGetChildBoolean(e, QStringLiteral("CreateIntensityMap"), s.CreateIntensityMap);
    XmlGetChildBoolean(e, QStringLiteral("CreateClassificationMap"), s.CreateClassificationMap);
}

// One tile through the whole chain. input is the file read, outputName the
// name the outputs are named after; both beside the current map.
bool ImportTileDix(const QDomElement& node, TKmd& kmd, const QString& input, const QString& outputName, bool las)
{
    TDemImportParameter par;
    if (!par.CreateKmdDem)
        return false;
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    // The input is in the map's grid: no transformation.
    const TScaleAndCooSystem* cs = kmd.ScaleCs.get();
    b.Wizard.iDemFilesGridZone = cs && cs->IsRealWorldAndGridDefined() ? cs->GridZone : 1000;
    b.Wizard.DoCooSysTransformation = false;
    par.CreateContourLines.UseDem(b.Dtm.get());
    if (las) {
        par.CreateHypsometricMap.Dem = par.CreateHillshading.Dem = par.CreateSlopeGradient.Dem = b.Dtm.get();
        par.ClassifyVegetationHeight.Dem = b.DemDiff.get();
        DemCreateKmdDem::ClearLasClassification(b.LasDtm.Classification);
        DemCreateKmdDem::ClearLasClassification(b.LasDsm.Classification);
        b.GridTypeDtm = dgtLas;
    } else {
        b.GridTypeDtm = dgtRegularXyz;
        b.CreateAsciiDtm = true;
    }
    DemImportXml::ReadSettings(node, par, las);
    // Results of a scheduled run are files only: nothing is hung under the map.
    b.LoadVegetationBaseMapAsBackgroundMap = false;

    const QString folder = QFileInfo(kmd.FileName).absolutePath();
    b.KmdDemFileName = QDir(folder).filePath(QFileInfo(outputName).fileName());
    if (las) {
        b.SetFileNames(b.LasDtm.Create, b.LasDsm.Create, true);
    } else {
        b.SetFileNames(false, false, false);
        b.KmdDtmFilename = b.FileNameBase + QStringLiteral("_DTM.kmdDem");
    }
    b.FileNameDtmTpiSmoothed.clear();

    // The analysis proposes a terrain model of every cloud with points; the
    // script's choice stands.
    const uint16_t cellSize = b.Dsm->Header.Cellsize100;
    const bool dtmWanted = b.LasDtm.Create;
    const bool analysed = DemAnalyzeFiles::AnalyzeDemFiles(b, {input}, {});
    if (!analysed) {
        DemImportAscii::ClearAsciiData();
        if (las)
            DemLasSys::ResetLasData();
        const QString missing = input.endsWith(QLatin1String(".laz"), Qt::CaseInsensitive)
                                    ? DemLasSys::MissingLazDecompressor()
                                    : QString();
        LogDemImportXml(missing.isEmpty() ? QStringLiteral("the input is not usable: ") + ShownInputName(input)
                                          : missing + QStringLiteral(": ") + ShownInputName(input));
        return false;
    }
    b.IsGrid = b.Wizard.DataTypeItem == 0;
    if (las)
        b.LasDtm.Create = dtmWanted;
    // A cell size of the script wins; without one the analysis's proposal stays.
    if (cellSize > 0) {
        b.Dtm->Header.Cellsize100 = cellSize;
        b.Dsm->Header.Cellsize100 = cellSize;
    }
    const bool made = DemWizard::CreateAll(par);
    // The map keeps the model just loaded, unchanged, but not in memory: the
    // script's next steps (the next tile, or contours opening the tiles in
    // maps of their own) would otherwise hold it beside their own.
    if (made && kmd.Dem && kmd.Dem->Loaded)
        DemFile::MapUntouched(kmd.Dem->Filename, kmd.Dem->Heights);
    DemImportAscii::ClearAsciiData();
    if (las)
        DemLasSys::ResetLasData();
    if (!made)
        LogDemImportXml(QStringLiteral("no model made of ") + ShownInputName(input));
    return made;
}

// The first entry of an archive in a folder of this process alone, under its
// plain file name; empty (logged) when there is none or it is refused. The
// unpacking shows how far it has come, and Escape stops it with nothing left.
QString ExtractFirstEntryDix(const QString& zip, const QTemporaryDir& tmp)
{
    QString entry;
    QString caption = MergeMessageParts(s_DecompressFile, QStringLiteral("ZIP"));
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);   // the bar adds its own
    LongWork::ShowProgressOnStatusBar(caption + QStringLiteral("  ") + QDir::toNativeSeparators(zip), QString(), 1000, 1,
                                      true);
    UserAbort = false;
    const bool unpacked = tmp.isValid() && Compress::ExtractSingleFile(zip, tmp.path(), entry, LongWork::ProgressUntilEscape);
    LongWork::CloseProgress();
    if (!unpacked && UserAbort) {
        LogDemImportXml(QStringLiteral("stopped by the user while unpacking ") + QDir::toNativeSeparators(zip));
        return QString();
    }
    if (!unpacked || entry.isEmpty() || !Compress::IsSafeEntryName(entry)) {
        LogDemImportXml(QStringLiteral("no usable entry in ") + zip);
        return QString();
    }
    const QString extracted = QDir(tmp.path()).filePath(entry);
    if (!QFileInfo(extracted).isFile()) {
        LogDemImportXml(QStringLiteral("no usable entry in ") + zip);
        return QString();
    }
    return extracted;
}

// How an input is named to the user: the archive and its entry, not the
// folder it was unpacked into.
QString ShownEntryDix(const QString& name, const QString& input)
{
    if (input == name)
        return QDir::toNativeSeparators(name);
    return QDir::toNativeSeparators(name) + QStringLiteral(" (") + QFileInfo(input).fileName() + QLatin1Char(')');
}

// Entry folders carry the process's id: a run that was killed leaves its
// folder behind, and the next import removes it once that process is gone.
constexpr const char* EntryFolderPrefixDix = "zelk-dem-entry-";

QString EntryFolderTemplateDix()
{
    return QDir(QDir::tempPath())
        .filePath(QString::fromLatin1(EntryFolderPrefixDix) + QString::number(QCoreApplication::applicationPid()) +
                  QStringLiteral("-XXXXXX"));
}

void RemoveStaleEntryFoldersDix()
{
    const QDir tmp(QDir::tempPath());
    const QString prefix = QString::fromLatin1(EntryFolderPrefixDix);
    for (const QString& name : tmp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Signal 0 only asks whether the process still exists.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(tmp.filePath(name)).removeRecursively();
    }
}

bool IsZipNameDix(const QString& name)
{
    return name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

}  // namespace

namespace DemImportXml {

bool CollectFiles(const QDomElement& node, TDemImportXmlFiles& files)
{
    static const QStringList lasPatterns{QStringLiteral("*.laz"), QStringLiteral("*.las"), QStringLiteral("*.zlas"),
                                         QStringLiteral("*.zip")};
    static const QStringList xyzPatterns{QStringLiteral("*.xyz"), QStringLiteral("*.zip")};
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("LasImport") && !AddSourceFilesDix(e, lasPatterns, files.Las, files.Missing))
            return false;
        if (e.tagName() == QLatin1String("XyzImport") && !AddSourceFilesDix(e, xyzPatterns, files.Xyz, files.Missing))
            return false;
    }
    return true;
}

void ReadSettings(const QDomElement& node, TDemImportParameter& par, bool las)
{
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("CreateKmdDem")) {
            XmlGetChildBoolean(e, QStringLiteral("Enabled"), par.IsCreateDem);
            uint16_t cellSize = 0;
            if (XmlGetChildWord(e, QStringLiteral("Cellsize100"), cellSize)) {
                b.Dtm->Header.Cellsize100 = cellSize;
                b.Dsm->Header.Cellsize100 = cellSize;
            }
            if (!las)
                continue;
            XmlGetChildBoolean(e, QStringLiteral("CreateVegetationBaseMap"), b.CreateVegetationBaseMap);
            const QDomElement dtm = e.firstChildElement(QStringLiteral("LasDtm"));
            if (!dtm.isNull())
                ReadLasSettingsDix(dtm, b.LasDtm);
            const QDomElement dsm = e.firstChildElement(QStringLiteral("LasDsm"));
            if (!dsm.isNull())
                ReadLasSettingsDix(dsm, b.LasDsm);
        } else if (las && e.tagName() == QLatin1String("CreateKmdLas")) {
            XmlGetChildBoolean(e, QStringLiteral("Enabled"), b.CreateKmdLas);
        }
    }
}

bool Command(const QDomElement& node)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd) {
        LogDemImportXml(QStringLiteral("no map is open"));
        return false;
    }
    try {
        TDemImportXmlFiles files;
        if (!CollectFiles(node, files))
            return false;
        // A file the script names and that is not there makes the run a
        // failed one, not an empty one; the other inputs still run.
        for (const QString& file : files.Missing)
            LogDemImportXml(QStringLiteral("the input file does not exist: ") + file);
        if (files.Las.isEmpty() && files.Xyz.isEmpty() && files.Missing.isEmpty())
            XmlScriptLog::WriteLogFileWarning(QStringLiteral("Dem.DemImport: no input file was found; nothing was made."));
        RemoveStaleEntryFoldersDix();
        for (const QString& name : files.Las) {
            // An archive's entry lives in a folder of this process only and
            // goes with it; a plain file needs none.
            std::optional<QTemporaryDir> tmp;
            QString input = name;
            if (IsZipNameDix(name) && (input = ExtractFirstEntryDix(name, tmp.emplace(EntryFolderTemplateDix()))).isEmpty())
                return false;
            const TShownInputName shown(input, ShownEntryDix(name, input));
            if (!ImportTileDix(node, *kmd, input, input, true))
                return false;
        }
        for (const QString& name : files.Xyz) {
            std::optional<QTemporaryDir> tmp;
            QString input = name;
            if (IsZipNameDix(name) && (input = ExtractFirstEntryDix(name, tmp.emplace(EntryFolderTemplateDix()))).isEmpty())
                return false;
            const TShownInputName shown(input, ShownEntryDix(name, input));
            if (!ImportTileDix(node, *kmd, input, name, false))
                return false;
        }
        return files.Missing.isEmpty();
    } catch (const std::exception& e) {
        DemImportAscii::ClearAsciiData();
        LogDemImportXml(ExceptionText(e));
        return false;
    }
}

}  // namespace DemImportXml
