// GeodataElevation.cpp — the elevation stages of the geodata chain: every
// point cloud and every terrain tile becomes elevation models and their
// products through the DEM wizard's headless run, the new contours are
// smoothed, and no intermediate model stays beside the map.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataStages.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemLasSys.h"
#include "terrain/DemWizard.h"
#include "terrain/KmdLas.h"

namespace GeodataProcessingData::Stages {

namespace {

const QString DotsGe = QStringLiteral("...");

// The name with its extension replaced by tail.
QString WithTail(const QString& name, const QString& tail)
{
    // Only the last extension is replaced: "tile.copc.laz" with "_DTM.kmdDem" gives
    // "tile.copc_DTM.kmdDem". The extra 1 removes the dot. A name without an extension gets the
    // tail appended.
    const QFileInfo info(name);
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    return base + tail;
}

// Empty names are allowed, since the file names in the parameter record may be cleared when a
// model is not made. A file that cannot be removed is passed over without a message.
void DeleteExisting(const QStringList& files)
{
    for (const QString& f : files)
        if (!f.isEmpty() && QFileInfo::exists(f))
            QFile::remove(f);
}

QStringList WithTails(const QString& name, std::initializer_list<const char*> tails)
{
    QStringList list;
    for (const char* t : tails)
        list << WithTail(name, QString::fromLatin1(t));
    return list;
}

QString MapFolder(const TKmd& kmd) { return QFileInfo(kmd.FileName).absolutePath(); }

// The vegetation base map's settings of the new map, reals with two decimals.
QString VegetationBaseMapString()
{
    // The letters are the keys of the fields, and each is set once, so no call replaces the value
    // of another.
    QString s;
    SetIntField(s, QLatin1Char('a'), 2);
    SetFloatField(s, QLatin1Char('i'), 2.0, 2);
    SetFloatField(s, QLatin1Char('j'), 2.0, 2);
    SetIntField(s, QLatin1Char('n'), 1);
    SetFloatField(s, QLatin1Char('d'), 1.0, 2);
    SetFloatField(s, QLatin1Char('e'), 1.0, 2);
    SetFloatField(s, QLatin1Char('k'), 0.5, 2);
    SetFloatField(s, QLatin1Char('l'), 3.0, 2);
    SetIntField(s, QLatin1Char('o'), 7);
    SetFloatField(s, QLatin1Char('f'), -0.6, 2);
    SetFloatField(s, QLatin1Char('g'), -0.3, 2);
    SetFloatField(s, QLatin1Char('h'), -0.1, 2);
    SetFloatField(s, QLatin1Char('m'), 0.5, 2);
    SetBoolField(s, QLatin1Char('c'), true);
    SetBoolField(s, QLatin1Char('b'), false);
    return s;
}

// What both stages set alike.
void CommonParameters(TRun& run, TDemImportParameter& par, const QString& kmdDemFileName)
{
    // Contours, hypsometric map, hillshading and slope gradient share the one terrain model, while
    // the vegetation heights work on the difference model. They receive bare pointers into the
    // record that par holds, so par must live until CreateAll is done, and the models must not be
    // exchanged after this call.
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    par.IsCreateDem = true;
    par.CreateContourLines.UseDem(b.Dtm.get());
    par.CreateHypsometricMap.Dem = par.CreateHillshading.Dem = par.CreateSlopeGradient.Dem = b.Dtm.get();
    par.ClassifyVegetationHeight.Dem = b.DemDiff.get();
    b.FileNameDtmTpiSmoothed.clear();
    b.KmdDemFileName = kmdDemFileName;
    b.ImportAllPointsWithinExtent = true;
    // Limits the import to the map's own extent, so points of a cloud or tile beyond the map's
    // edge are not wanted.
    b.ImportPointExtent = LRect{run.S.EastingMin, run.S.NorthingMin, run.S.EastingMax, run.S.NorthingMax};
    // The inputs are in the map's grid.
    b.Wizard.iDemFilesGridZone = run.Kmd.ScaleCs ? run.Kmd.ScaleCs->GridZone : 0;
    b.Wizard.DoCooSysTransformation = false;
}

void CellSizes(TRun& run, TDemCreateKmdDem& b)
{
    // The clamp comes before the narrowing to 16 bits: 70000 would otherwise wrap to 4464, and 0
    // would give a cell without size. Both stages call this after the analysis, so the map's cell
    // size stands when CreateAll runs, and terrain and surface model share one grid width.
    const uint16_t cell = uint16_t(std::clamp(run.S.DtmDsmCellSize100, 1, 65535));
    b.Dtm->Header.Cellsize100 = cell;
    b.Dsm->Header.Cellsize100 = cell;
}

void ContourDefaults(TRun& run, TDemImportParameter& par)
{
    // The order matters: the stored parameters are loaded first, then the defaults of the map type
    // are laid over them, so the map type wins where both set a value.
    DemCreateContourLines::LoadDataFromParameterStrings(par.CreateContourLines);
    par.CreateContourLines.DefaultSettingNewMapWizard(run.S.MapType);
}

// Ends the whole chain, not just the current item, and does not return. The exception bypasses the
// callers' usual tidying, so the imported data and both working folders are cleared here first.
void AnalysisFailed(TRun& run, const QString& item)
{
    Report(QStringLiteral("GeodataProcessingData.Command: the elevation input cannot be used\r\n") + item);
    DemImportAscii::ClearAsciiData();
    DemLasSys::ResetLasData();
    DeleteTemporaryFileDirectory(run);
    ClearDownloadDirectory(run);
    throw TChainEnded();
}

// The test by prefix covers https as well; other entries are taken as file names as they stand.
bool IsRemote(const QString& entry)
{
    return entry.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ||
           entry.startsWith(QLatin1String("ftp"), Qt::CaseInsensitive);
}

// Takes one cloud from its list entry to finished products: fetch, unpack if zipped, set the
// parameters, analyse, create, then remove the intermediate files and smooth the new contours. k
// counts from 0, the status from 1. Exceptions are left to PointCloudStage.
void OnePointCloud(TRun& run, qsizetype k, qsizetype n)
{
    TNewMapSettings& s = run.S;
    TKmd& kmd = run.Kmd;
    const QString entry = s.LasFileList[k];
    CreateTemporaryFileDirectory(run);
    // Must be taken before the import adds objects: with nIndex at 120, smoothing starts at 121
    // and leaves the older objects alone.
    const uint32_t first = kmd.nIndex + 1;
    // A new record for each cloud, so no setting or model of the one before carries over.
    TDemImportParameter par;
    if (!par.CreateKmdDem)
        throw std::runtime_error("no parameter set");
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    QStringList deletions;
    SetStatus(s_DownloadData + QStringLiteral(" (laz) ..."), Counted(k + 1, n));
    QString local = entry;
    if (IsRemote(entry)) {
        local = LocalNameOfUrl(s.DownloadDirectory, entry);
        // The two ranges depend on the order of the map type values: a type inserted between the
        // ends of a range takes part in the download too. For other types a remote entry is not
        // fetched here, and the work goes on with its name in the download folder.
        const bool downloads = (s.MapType >= nmChIsom2017 && s.MapType <= nmChAvBasisplan) ||
                               (s.MapType >= nmFiIsom2017 && s.MapType <= nmFiMaastokartta);
        if (downloads && !local.isEmpty()) {
            if (IsUrlOfConfiguredHost(entry))
                GeodataDownload::DownloadToFile(entry, local);
            else
                Report(QStringLiteral("GeodataProcessingData: address not on a host of the settings\r\n") + entry);
            Pause();
        }
    }
    SetStatus(s_ImportData + QStringLiteral(" (laz) ..."), Counted(k + 1, n));
    bool usable = !local.isEmpty();
    if (usable && local.endsWith(QLatin1String(".zip"))) {
        QString member;
        // The unpacked member takes the archive's place and goes on the deletion list. The
        // archive, or a cloud named directly, does not go on it here, as it may be the user's own
        // file.
        usable = GeodataDownload::ExtractSingle(local, member);
        if (usable) {
            local = member;
            deletions << member;
        }
    }
    if (usable) {
        // Without a hook the terrain model is made. The surface model is only needed for the two
        // vegetation maps and is left out otherwise.
        const bool dtm = Hooks().LasCreateDtm ? Hooks().LasCreateDtm() : true;
        const bool dsm = s.CreateVegetationBaseMap || s.CreateVegetationHeightMap;
        // The base name joins the map's folder with the cloud's file name, so the results land
        // beside the map and not in the download folder.
        CommonParameters(run, par, QDir(MapFolder(kmd)).filePath(QFileInfo(local).fileName()));
        b.GridTypeDtm = dgtLas;
        b.CreateKmdLas = true;
        // Cleared first, so that exactly the classes switched on below count: ground for the
        // terrain model, ground and the three vegetation classes for the surface model.
        DemCreateKmdDem::ClearLasClassification(b.LasDtm.Classification);
        DemCreateKmdDem::ClearLasClassification(b.LasDsm.Classification);
        b.LasDtm.Create = dtm;
        b.LasDtm.Classification.Ground = true;
        b.LasDtm.ReturnType = 1;
        b.LasDtm.CreateIntensityMap = b.LasDtm.CreateClassificationMap = false;
        b.LasDsm.Create = dsm;
        b.LasDsm.Classification.Ground = b.LasDsm.Classification.LowVegetation = true;
        b.LasDsm.Classification.MeanVegetation = b.LasDsm.Classification.HighVegetation = true;
        b.LasDsm.ReturnType = 2;
        b.LasDsm.CreateIntensityMap = true;
        b.LasDsm.CreateClassificationMap = false;
        b.SetFileNames(dtm, dsm, true);
        b.CreateVegetationBaseMap = s.CreateVegetationBaseMap;
        b.LoadVegetationBaseMapAsBackgroundMap = false;
        const bool both = dtm && dsm;
        // Vegetation height is the difference of surface and terrain, so the classification needs
        // both models; if the hook turns the terrain model off, it is dropped even when the
        // settings ask for it.
        par.IsClassifyVegetationHeight = s.CreateVegetationHeightMap && both;
        if (par.IsClassifyVegetationHeight) {
            TDemClassifyVegetationHeightRecord& v = par.ClassifyVegetationHeight;
            v.Filename = b.FileNameBase + QStringLiteral("_Classify Vegetation Height.tif");
            v.IsGrayScale = false;
            v.ResetClassesToDefault(0);
            // The image is not loaded by the wizard but handed on through the list of background
            // maps.
            v.LoadAsBackgroundMap = false;
            s.BackgroundMapsLocalFileList.insert(0, v.Filename);
        }
        if (s.CreateHillShading) {
            par.IsCreateHillshading = true;
            TDemCreateHillShadingRecord& h = par.CreateHillshading;
            h.IsShadingMethode1 = true;
            h.IsResolutionCellSize = true;
            // The setting is in hundredths: 50 gives 0.5. The divisor is a real number, as
            // whole-number division would turn 50 into 0.
            h.Resolution = s.DtmDsmCellSize100 / 100.0;
            h.InterpolationMode = 4;
            h.IsDirectionAzimuth = true;
            // 315 degrees puts the light in the north-west.
            h.Azimuth = 315;
            h.Declination = 45;
            h.Exaggeration = 4;
            h.LoadAsBackgroundMap = false;
            h.Filename = b.FileNameBase + QStringLiteral("_") + s_HillShading + QStringLiteral(".tif");
            // Inserted at the front like the classification before it, while the vegetation base
            // map is appended later. A list holding A thus ends as hillshading, classification, A,
            // vegetation base map.
            s.BackgroundMapsLocalFileList.insert(0, h.Filename);
        }
        // An input the analysis refuses ends the chain here, so the lines below can rely on an
        // analysed cloud.
        if (!DemAnalyzeFiles::AnalyzeDemFiles(b, {local}, {}))
            AnalysisFailed(run, entry);
        // The analysis proposes a terrain model of every cloud; the chain's choice stands.
        b.LasDtm.Create = dtm;
        CellSizes(run, b);
        par.IsCreateContourLines = s.CreateContoursFromLidar;
        ContourDefaults(run, par);
        // A map without an attached cloud skips this. The string is set on the cloud and also
        // stored in the map, and both happen before CreateAll uses the settings.
        if (kmd.Las) {
            kmd.Las->PointCloudParameterString = VegetationBaseMapString();
            kmd.SavePStringType(kmd.Las->PointCloudParameterString, 1085);
        }
        SetStatus(s_CreateContourLinesCaption + QStringLiteral(" (laz) ..."), Counted(k + 1, n));
        DemWizard::CreateAll(par);
        if (b.CreateVegetationBaseMap && kmd.Las && !kmd.Las->Filename.isEmpty())
            s.BackgroundMapsLocalFileList << WithTail(kmd.Las->Filename, QStringLiteral("_VegetationBaseMap.png"));
        // The imported points are held outside par, so they are dropped by hand before the next
        // cloud. The map lets go of its model before the files are deleted below.
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
        DetachDem(kmd);
        try {
            // Only the cloud, the models and the rasters derived from them are listed. The
            // hillshading, classification and vegetation images stay, because the list of
            // background maps names them.
            deletions << b.kmdLasFileName << b.KmdDtmFilename << b.KmdDsmFilename << b.FileNameDiff
                      << WithTails(b.KmdDtmFilename,
                                   {"_filter_0.kmdDem", "_filter_3.kmdDem", "_Tpi_1_3.tfw", "_Tpi_1_3.tif",
                                    "_combine_0_3.kmdDem", "_filter_1.kmdDem", "_filter_6.kmdDem", "_Tpi_1_6.tfw",
                                    "_Tpi_1_6.tif", "_combine_1_6.kmdDem", "_combine_1_2.kmdDem"});
            DeleteExisting(deletions);
        } catch (const std::exception&) {
            Report(QStringLiteral("GeodataProcessingData.Command: Delete temporary files failed!"));
        }
    } else {
        DeleteExisting(deletions);
    }
    // Also reached when the cloud was not usable; no objects were added then, and first lies
    // beyond the last one.
    SmoothNewContours(kmd, first);
}

// Handles one terrain archive with its optional surface archive. Unlike a point cloud, a tile that
// cannot be fetched or throws an ordinary exception is passed over here, while input the analysis
// refuses ends the chain.
void OneTerrainTile(TRun& run, qsizetype i, qsizetype n)
{
    TNewMapSettings& s = run.S;
    TKmd& kmd = run.Kmd;
    const uint32_t first = kmd.nIndex + 1;
    CreateTemporaryFileDirectory(run);
    const QString dtmUrl = s.DtmZipFileList[i];
    // The two lists are paired by position, and the surface list may be shorter: with three
    // terrain and two surface entries, the third tile runs on terrain alone.
    const QString dsmUrl = i < s.DsmZipFileList.size() ? s.DsmZipFileList[i] : QString();
    TDemImportParameter par;
    if (!par.CreateKmdDem)
        throw std::runtime_error("no parameter set");
    TDemCreateKmdDem& b = *par.CreateKmdDem;
    const QString local = LocalNameOfUrl(s.DownloadDirectory, dtmUrl);
    try {
        SetStatus(s_DownloadData + QStringLiteral(" (DTM zip) ..."), Counted(i + 1, n));
        // Stays false for an address without a local name, a host not in the settings or a failed
        // download; the import is then skipped, but the tidying below still runs.
        bool downloaded = false;
        if (!local.isEmpty()) {
            if (IsUrlOfConfiguredHost(dtmUrl))
                downloaded = GeodataDownload::DownloadToFile(dtmUrl, local);
            else
                Report(QStringLiteral("GeodataProcessingData: address not on a host of the settings\r\n") + dtmUrl);
        }
        if (downloaded) {
            Pause();
            // Gives the unpacked files, or an empty list when extraction failed, which
            // ExtractArchive has reported by then.
            const auto unpack = [&](const QString& zip, const QString& what, const QString& sub) {
                SetStatus(MergeMessageParts(s_DecompressFile, what) + DotsGe, Counted(i + 1, n));
                // The name is joined on without a separator, so TemporaryFileDirectory must end in
                // "/". Terrain and surface get folders of their own, so equal file names do not
                // collide and each listing holds one kind only.
                const QString folder = s.TemporaryFileDirectory + sub;
                QStringList files;
                if (!GeodataDownload::ExtractArchive(zip, folder))
                    return files;
                QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext())
                    files << it.next();
                // The iterator promises no order; sorting hands the files to the analysis in the
                // same order on each run.
                files.sort();
                return files;
            };
            const QStringList dtmFiles = unpack(local, QStringLiteral("DTM zip"), QStringLiteral("DTM"));
            QStringList dsmFiles;
            if (!dsmUrl.isEmpty()) {
                SetStatus(s_DownloadData + QStringLiteral(" (DSM zip) ..."), Counted(i + 1, n));
                const QString dsmLocal = LocalNameOfUrl(s.DownloadDirectory, dsmUrl);
                // Without a usable surface archive dsmFiles stays empty, and the tile goes on with
                // contours only.
                if (!dsmLocal.isEmpty() && IsUrlOfConfiguredHost(dsmUrl)) {
                    GeodataDownload::DownloadToFile(dsmUrl, dsmLocal);
                    Pause();
                    dsmFiles = unpack(dsmLocal, QStringLiteral("DSM zip"), QStringLiteral("DSM"));
                }
            }
            SetStatus(s_ImportData + QStringLiteral(" (zip) ..."), Counted(i + 1, n));
            CommonParameters(run, par, QDir(MapFolder(kmd)).filePath(QFileInfo(local).fileName()));
            par.IsCreateContourLines = true;
            par.IsClassifyVegetationHeight = !dsmFiles.isEmpty();
            b.GridTypeDtm = dgtRegularXyz;
            b.IsGrid = true;
            b.CreateKmdLas = false;
            b.LasDtm.Create = b.LasDsm.Create = false;
            b.SetFileNames(false, false, false);
            // SetFileNames is called with everything switched off, so the three model names are
            // set by hand from the same base.
            b.KmdDtmFilename = b.FileNameBase + QStringLiteral("_DTM.kmdDem");
            b.KmdDsmFilename = b.FileNameBase + QStringLiteral("_DSM.kmdDem");
            b.FileNameDiff = b.FileNameBase + QStringLiteral("_Diff.kmdDem");
            TDemClassifyVegetationHeightRecord& v = par.ClassifyVegetationHeight;
            v.Filename = b.FileNameBase + QStringLiteral("_Classify Vegetation Height.tif");
            v.IsGrayScale = false;
            v.ResetClassesToDefault(0);
            // Here the wizard loads the image itself; in the point-cloud stage it goes through the
            // list of background maps instead.
            v.LoadAsBackgroundMap = true;
            ContourDefaults(run, par);
            if (dtmFiles.isEmpty() || !DemAnalyzeFiles::AnalyzeDemFiles(b, dtmFiles, dsmFiles))
                AnalysisFailed(run, dtmUrl);
            // Set again after the analysis, so that the chain's choice holds whatever the analysis
            // put there.
            b.IsGrid = true;
            // With no surface model there is no difference to store, so its name is cleared before
            // CreateAll.
            if (dsmFiles.isEmpty())
                b.FileNameDiff.clear();
            CellSizes(run, b);
            SetStatus(s_CreateContourLinesCaption + QStringLiteral(" (DTM) ..."), Counted(i + 1, n));
            DemWizard::CreateAll(par);
            DemImportAscii::ClearAsciiData();
            DemLasSys::ResetLasData();
            DetachDem(kmd);
        }
        // Runs after a failed download as well, when the names may be empty; the test on the
        // terrain name keeps the tails from being turned into file names of their own.
        try {
            QStringList deletions{b.KmdDsmFilename};
            // The smoothed contours leave the same intermediates as in the
            // point-cloud stage ("_combine_1_2" and the TPI rasters among them).
            if (!b.KmdDtmFilename.isEmpty())
                deletions << WithTails(b.KmdDtmFilename, {"_filter_0.kmdDem", "_filter_3.kmdDem", "_combine_0_3.kmdDem",
                                                          "_combine_0_1.kmdDem", "_filter_1.kmdDem", "_filter_6.kmdDem",
                                                          "_combine_1_6.kmdDem", "_combine_1_2.kmdDem", "_Tpi_1_3.tif",
                                                          "_Tpi_1_3.tfw", "_Tpi_1_6.tif", "_Tpi_1_6.tfw"});
            DeleteExisting(deletions);
        } catch (const std::exception&) {
            Report(QStringLiteral("GeodataProcessingData.Command: XmlCommand.Delete temporary files failed!"));
        }
        ClearDownloadDirectory(run);
        SmoothNewContours(kmd, first);
    } catch (const TChainEnded&) {
        // Passed on before the general handler can take it for an ordinary failure, so the end of
        // the chain reaches the caller.
        throw;
    } catch (const std::exception&) {
        // A tile that fails is passed over.
    }
    Pause();
    // Runs for passed-over tiles too. When the chain ends it is not reached, but AnalysisFailed
    // has then removed the folder already.
    DeleteTemporaryFileDirectory(run);
    Pause();
}

}  // namespace

void PointCloudStage(TRun& run)
{
    const qsizetype n = run.S.LasFileList.size();
    for (qsizetype k = 0; k < n; ++k) {
        try {
            OnePointCloud(run, k, n);
        } catch (const TChainEnded&) {
            // Must come ahead of the general handler, or the loop would go on with the next cloud
            // after the chain has ended.
            throw;
        } catch (const std::exception&) {
            Report(QStringLiteral("GeodataProcessingData.Command: NextBtnClick.File:'") + run.S.LasFileList[k] +
                   QLatin1Char('\''));
        }
        // Done after each cloud, failed ones included, so the disk holds the temporary data and
        // downloads of one cloud at a time.
        DeleteTemporaryFileDirectory(run);
        ClearDownloadDirectory(run);
    }
}

// Has no handler of its own: OneTerrainTile deals with what fails inside its try block, and
// TChainEnded passes through to the caller.
void TerrainTileStage(TRun& run)
{
    const qsizetype n = run.S.DtmZipFileList.size();
    for (qsizetype i = 0; i < n; ++i)
        OneTerrainTile(run, i, n);
}

}  // namespace GeodataProcessingData::Stages
