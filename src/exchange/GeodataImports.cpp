// GeodataImports.cpp — the vector stages of the geodata chain: shape zips,
// the two symbol passes over what they brought, GeoPackage files and zipped
// map files, each imported as a script step and converted by the table.
#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "document/ChangeVertexType.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapCoordinate.h"
#include "document/ObjectIteration.h"
#include "document/XmlScriptLog.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeoPackage.h"
#include "exchange/GeoPackageSys.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataStages.h"
#include "exchange/GeodataSwitzerland.h"
#include "exchange/ImpShape.h"
#include "exchange/ImpZelkMap.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace GeodataProcessingData::Stages {

namespace {

// The one download that OneShapeZip may take from an earlier run; it is compared as the part of
// the address after FederalServer.
const QString LandscapeModelPathGi =
    QStringLiteral("/ch.swisstopo.swisstlm3d/swisstlm3d_2023-03/swisstlm3d_2023-03_2056_5728.shp.zip");

// Sets the script flag for one import or conversion and clears it after,
// also when the step throws.
class TScriptStep {
public:
    // Steps must not be nested: the destructor sets the flag to false instead of restoring it, so
    // an inner step would clear it for the outer one.
    TScriptStep() { XmlScriptRunning = true; }
    ~TScriptStep() { XmlScriptRunning = false; }
    TScriptStep(const TScriptStep&) = delete;
    TScriptStep& operator=(const TScriptStep&) = delete;
};

bool CrtExists(const TNewMapSettings& s) { return !s.CrtFilename.isEmpty() && QFileInfo(s.CrtFilename).isFile(); }

// Callers take first as nIndex + 1 before an import, so with 120 objects in the map the conversion
// starts at object 121 and leaves older ones alone. Without a table nothing is converted and the
// script flag is not touched.
void Convert(const TNewMapSettings& s, uint32_t first)
{
    if (!CrtExists(s))
        return;
    TScriptStep step;
    ConvertLayer::Command(s.CrtFilename, first, 10000);
}

QString Decompressing(const QString& what)
{
    return MergeMessageParts(s_DecompressFile, what) + QStringLiteral("...");
}

// The files below folder whose names match pattern, sorted by path so that a
// run does not depend on the order of the file system.
QStringList FilesBelow(const QString& folder, const QString& pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A zip the chain downloaded in an earlier run, anywhere below the program's
// temporary folder; empty when none.
QString EarlierDownload(const QString& fileName)
{
    const QString root = Platform::TempFolder();
    if (root.isEmpty())
        return QString();
    QDirIterator it(root, {QStringLiteral("*.shp.zip")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Matches by file name alone, whatever folder it lies in; an empty file left by a failed
        // download does not count.
        if (QFileInfo(f).fileName() == fileName && QFileInfo(f).size() > 0)
            return f;
    }
    return QString();
}

// Gets one zip into local, by FTP for two map types and otherwise from a configured host. Success
// is judged by the file and not by what the transfer calls return: anything longer than 0 bytes
// has arrived.
bool FetchShapeZip(TRun& run, const QString& url, const QString& local)
{
    const TNewMapSettings& s = run.S;
    if (s.MapType == nmSeIsom2017 || s.MapType == nmSeIssprom2019) {
        if (s.FtpHost.trimmed().isEmpty()) {
            Report(QStringLiteral("GeodataProcessingData: the FTP host of the settings is empty\r\n") + url);
            return false;
        }
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        GeodataDownload::FtpGet(s.FtpHost, url, file, s.FtpUsername, s.FtpPassword);
        // Closed before the size is read below, so that buffered data has reached the file.
        file.close();
    } else if (!IsUrlOfConfiguredHost(url)) {
        Report(QStringLiteral("GeodataProcessingData: address not on a host of the settings\r\n") + url);
        return false;
    } else {
        GeodataDownload::DownloadToFile(url, local);
    }
    const bool arrived = QFileInfo(local).size() > 0;
    Pause();
    return arrived;
}

// Imports one shape file, restricted to the extent of the map, with pair.Fieldname as the layer
// field. The parameters travel through the object behind ImpShape::Xml(), so InitXmlScript has to
// come first and the values must be set before Command.
void ImportShapeFile(const TRun& run, const TShapeImportFieldName& pair, const QStringList& layersToDelete)
{
    const TNewMapSettings& s = run.S;
    TScriptStep step;
    ImpShape::InitXmlScript();
    ImpShape::TXmlDataImpShape& x = *ImpShape::Xml();
    x.DatabaseType = 3;
    x.LayerField1 = pair.Fieldname;
    x.ExtentMinimumEasting = s.EastingMin;
    x.ExtentMaximumEasting = s.EastingMax;
    x.ExtentMinimumNorthing = s.NorthingMin;
    x.ExtentMaximumNorthing = s.NorthingMax;
    x.LayerToDelete << layersToDelete;
    // Ends the script also when Command throws. Being declared after step, end is destroyed first,
    // so EndXmlScript still runs with XmlScriptRunning set.
    struct TEnd {
        ~TEnd() { ImpShape::EndXmlScript(); }
    } end;
    ImpShape::Command({pair.ShapeFilename});
}

QStringList LayersToDelete(const TNewMapSettings& s)
{
    QStringList layers;
    std::vector<ConvertLayer::TRow> rows;
    if (CrtExists(s) && ConvertLayer::LoadRows(s.CrtFilename, rows))
        for (const ConvertLayer::TRow& r : rows)
            if (r.Symbol.section(QLatin1Char(' '), 0, 0) == QLatin1String("-1") && !r.Layer.trimmed().isEmpty())
                layers << r.Layer.trimmed();
    return layers;
}

// Takes zip k of n through download, extraction, import, conversion and cropping. A plain return
// gives up this zip only and ShapeStage goes on with the next; TChainEnded leaves the stage. Since
// s refers to run.S, settings changed here also hold for the zips that follow.
void OneShapeZip(TRun& run, qsizetype k, qsizetype n)
{
    TNewMapSettings& s = run.S;
    const QString url = s.ShapeZipFileList[k];
    CreateTemporaryFileDirectory(run);
    const QString local = LocalNameOfUrl(s.DownloadDirectory, url);
    const QString localName = QFileInfo(local).fileName();
    SetStatus(s_DownloadData + QStringLiteral(" (Shape '") + localName + QStringLiteral("') ..."), Counted(k + 1, n));
    bool arrived = false;
    if (!local.isEmpty()) {
        const QString earlier =
            !Servers().FederalServer.trimmed().isEmpty() && url == Servers().FederalServer.trimmed() + LandscapeModelPathGi
                ? EarlierDownload(localName)
                : QString();
        if (!earlier.isEmpty()) {
            // QFile::copy does not overwrite, so an existing target has to go first.
            QFile::remove(local);
            arrived = QFile::copy(earlier, local);
        } else {
            arrived = FetchShapeZip(run, url, local);
        }
    }
    if (!arrived) {
        Report(QStringLiteral("GeodataProcessingData.Command: No data available (1)!\r\n") + url);
        // Other map types end the chain here, after clearing both folders; nmChIssprom2019 lets
        // the user pick a zip instead.
        if (s.MapType != nmChIssprom2019) {
            DeleteTemporaryFileDirectory(run);
            ClearDownloadDirectory(run);
            throw TChainEnded();
        }
        QString chosen;
        const auto& ask = Hooks().OpenZipFileDialog;
        // The order of the tests matters: the dialog opens only when there is a local name to copy
        // to and a hook to call. Cancelling it skips this zip.
        if (local.isEmpty() || !ask ||
            !ask(QStringLiteral("Load zip file"), QStringLiteral("zip files (*.zip)"), QStringLiteral("*.zip"), chosen) ||
            chosen.isEmpty()) {
            DeleteTemporaryFileDirectory(run);
            return;
        }
        QFile::remove(local);
        if (!QFile::copy(chosen, local)) {
            Report(QStringLiteral("GeodataProcessingData: cannot copy ") + chosen);
            DeleteTemporaryFileDirectory(run);
            return;
        }
        // The chosen zip is read by other rules: without the prefix the whole extracted folder is
        // searched, without the exclusive list each shape file found is a candidate, and layers
        // come from GENRE_TXT.
        s.ShapePrefix.clear();
        s.ShapeImportExclusive.clear();
        s.DatabaseFieldname = QStringLiteral("GENRE_TXT");
        run.HideUnsymbolized = false;
    }
    SetStatus(Decompressing(QStringLiteral("zip")), Counted(k + 1, n));
    if (!GeodataDownload::ExtractArchive(local, s.TemporaryFileDirectory)) {
        DeleteTemporaryFileDirectory(run);
        ClearDownloadDirectory(run);
        return;
    }
    QStringList shapes = FilesBelow(s.TemporaryFileDirectory + s.ShapePrefix, QStringLiteral("*.shp"));
    if (s.MapType == nmChIssprom2019 || s.MapType == nmChAvBasisplan) {
        // Only the German-language sets of the cadastral survey.
        const QString root = s.TemporaryFileDirectory;
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                                    [&](const QString& f) {
                                        // The root is cut off so that a "de" folder above the
                                        // temporary folder cannot match. The added slash lets a
                                        // "de" folder directly below it match even if root ends
                                        // with a slash: "de/x.shp" becomes "/de/x.shp".
                                        return !(QLatin1Char('/') + f.mid(root.size())).contains(QLatin1String("/de/"));
                                    }),
                     shapes.end());
    }
    // The list lives in the settings; without clearing, the files of the previous zip would be
    // imported again.
    s.ShapeImportFileList.clear();
    for (const QString& f : shapes) {
        if (s.ShapeImportExclusive.empty()) {
            s.AddShapeImportFileList(f, s.DatabaseFieldname);
            continue;
        }
        // A file is imported once for each entry bearing its name, so two entries with different
        // fields give two imports. Files without an entry are left out.
        for (const TShapeImportFieldName& e : s.ShapeImportExclusive)
            if (e.ShapeFilename == QFileInfo(f).fileName())
                s.AddShapeImportFileList(f, e.Fieldname);
    }
    const QStringList layersToDelete = LayersToDelete(s);
    for (size_t j = 0; j < s.ShapeImportFileList.size(); ++j) {
        const TShapeImportFieldName pair = s.ShapeImportFileList[j];
        const QString name = QFileInfo(pair.ShapeFilename).fileName();
        const QString detail = QStringLiteral("%1-%2 / %3").arg(k + 1).arg(j + 1).arg(n);
        SetStatus(s_Importing + QStringLiteral(" (Shape '") + name + QStringLiteral("' ) ..."), detail);
        // Taken anew before each import, so that Convert starts at the first object this file
        // brings in.
        const uint32_t first = run.Kmd.nIndex + 1;
        ImportShapeFile(run, pair, layersToDelete);
        SetStatus(s_Converting + QStringLiteral(" (Shape '") + name + QStringLiteral("') ..."), detail);
        Convert(s, first);
    }
    if (s.MapType == nmChIsom2017 || s.MapType == nmChIssprom2019)
        GeodataSwitzerland::ChangeClosedLineObjectsToAreaObjects(305000, 301000);
    ClearDownloadDirectory(run);
    DeleteTemporaryFileDirectory(run);
    // Cropping after each zip keeps objects outside the extent from piling up over the run.
    CropToExtent(s);
}

bool Listed(const std::vector<int32_t>& list, int32_t sym) { return std::find(list.begin(), list.end(), sym) != list.end(); }

}  // namespace

void ShapeStage(TRun& run)
{
    // The count is fixed before the loop and serves both as its limit and as the total in the
    // status texts.
    const qsizetype n = run.S.ShapeZipFileList.size();
    for (qsizetype k = 0; k < n; ++k)
        OneShapeZip(run, k, n);
}

// Looks only at objects numbered above countBefore: with 500 the search starts at 501, so objects
// the map already had keep even a listed symbol.
void DeleteTopodataSymbols(TRun& run, uint32_t countBefore)
{
    TKmd& kmd = run.Kmd;
    for (uint32_t l = countBefore + 1; l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (e && e->IsLive() && Listed(run.S.SymbolToDeleteTopodata, e->Sym))
            kmd.DeleteObject(l);
    }
}

// Selects live objects with a listed symbol and turns their normal vertices into corners. Unlike
// DeleteTopodataSymbols it goes through the map from object 1. The selection is not cleared first,
// so objects selected beforehand are changed too.
void ChangeToCornerPoints(TRun& run)
{
    if (run.S.ChangeToCornerPoint.empty())
        return;
    TKmd& kmd = run.Kmd;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        // Toggling would deselect an object that is already selected, hence the last test.
        if (e && e->IsLive() && Listed(run.S.ChangeToCornerPoint, e->Sym) && !ObjectIteration::IsObjectSelected(l))
            ObjectIteration::ToggleObjectSelection(l);
    }
    if (Hooks().ShowHint)
        Hooks().ShowHint(MergeMessageParts(s_ObjectsSelected, QString::number(ObjectIteration::GetNumOfSelectedObjects())));
    // The normal vertices of the selected lines and areas become corners; the
    // objects stay selected.
    for (uint32_t l : ObjectIteration::SelectedObjectNumbers()) {
        // LMain is a shared working object, so loading, changing and saving must stay together for
        // each number. An object is saved only if ChangeVertexTypes returns true.
        if (!kmd.GetLMainObject(l))
            continue;
        if (ChangeVertexType::ChangeVertexTypes(LMain, 0, 0, CornerFlag, false))
            kmd.SaveObject(l, true, true);
    }
}

// Imports the tables one at a time, each under its own script flag. The conversion table travels
// in the request, so no call of Convert follows. A file without geodata tables imports nothing but
// still resets HideUnsymbolized.
void GeoPackageStage(TRun& run)
{
    for (const QString& file : run.S.GpkgFileList) {
        QStringList tables;
        GeoPackageSys::GetTablesWithGeodata(file, tables);
        for (const QString& table : tables) {
            TGeoPackageImport request;
            request.GpkgFilename = file;
            request.TableName = table;
            request.Layer = QStringLiteral("objekttyp");
            request.CrtFilename = run.S.CrtFilename;
            TScriptStep step;
            GeoPackage::Command(request);
        }
        run.HideUnsymbolized = false;
    }
}

// Unlike the shape stage, a zip that cannot be fetched ends the chain for any map type.
void KmdStage(TRun& run)
{
    TNewMapSettings& s = run.S;
    const qsizetype n = s.KmdZipFileList.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QString url = s.KmdZipFileList[k];
        CreateTemporaryFileDirectory(run);
        // The zip is stored in the folder it is extracted to, so deleting that folder removes both
        // and the download directory is not needed.
        const QString local = LocalNameOfUrl(s.TemporaryFileDirectory, url);
        SetStatus(s_DownloadData + QStringLiteral(" (kmd) ..."), Counted(k + 1, n));
        bool ok = false;
        // Without a local name there is nothing to try; ok stays false and the failure branch
        // below handles it.
        if (local.isEmpty())
            ;
        else if (!IsUrlOfConfiguredHost(url))
            Report(QStringLiteral("GeodataProcessingData: address not on a host of the settings\r\n") + url);
        else
            ok = GeodataDownload::DownloadToFile(url, local);
        Pause();
        if (!ok) {
            Report(QStringLiteral("GeodataProcessingData.Command: No data available (2)!\r\n") + url);
            DeleteTemporaryFileDirectory(run);
            throw TChainEnded();
        }
        SetStatus(Decompressing(QStringLiteral("zip")), Counted(k + 1, n));
        QStringList maps;
        // If extraction fails, maps stays empty: nothing is imported, but the cleanup and cropping
        // below still run.
        if (GeodataDownload::ExtractArchive(local, s.TemporaryFileDirectory))
            maps = FilesBelow(s.TemporaryFileDirectory, QStringLiteral("*.kmd"));
        // Covers the objects of the whole zip for the deletion below, while first in the loop
        // covers one map for Convert.
        const uint32_t firstOfZip = run.Kmd.nIndex + 1;
        for (qsizetype j = 0; j < maps.size(); ++j) {
            const uint32_t first = run.Kmd.nIndex + 1;
            {
                // The inner block ends this step before Convert starts its own.
                TScriptStep step;
                ImpZelkMap::Command(maps[j], 10000);
            }
            SetStatus(s_Converting + QStringLiteral(" (kmd)..."), Counted(j + 1, maps.size()));
            Convert(s, first);
        }
        // When contours are made from the terrain model, those with symbols 101000 and 102000
        // brought by this zip would double them. The loop follows the conversions, so it tests the
        // symbols as converted.
        if (s.CreateContoursFromDtm)
            for (uint32_t l = firstOfZip; l <= run.Kmd.nIndex; ++l) {
                const TObjectIndex* e = run.Kmd.Entry(l);
                if (e && e->IsLive() && (e->Sym == 101000 || e->Sym == 102000))
                    run.Kmd.DeleteObject(l);
            }
        DeleteTemporaryFileDirectory(run);
        CropToExtent(s);
    }
}

}  // namespace GeodataProcessingData::Stages
