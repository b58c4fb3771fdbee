/*
 * Runs the geodata chain on the open map: Command prepares the run and RunChain takes it through
 * the numbered stages. The stages work on one TRun, which joins the settings record with the map,
 * so the results of an early stage, such as the cropping rectangle, are there for the later ones.
 * Problems are collected through Report and can be read afterwards with RunReports. A stage that
 * has to stop the chain reports first and then throws TChainEnded, which Command swallows; other
 * standard exceptions are reported by Command itself. The extent must be in whole metres before
 * the cropping rectangle is computed, and the rectangle must exist before the first crop.
 */
#include "exchange/GeodataProcessingData.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/CropObjects.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Optimize.h"
#include "document/SelectDuplicateObjects.h"
#include "document/WorkState.h"
#include "document/XmlScriptLog.h"
#include "document/Convert11.h"
#include "background/BackgroundMapOptions.h"
#include "document/AutomaticProcessing.h"
#include "exchange/ExpGlobal.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataFinland.h"
#include "exchange/GeodataJoinContours.h"
#include "exchange/GeodataSpain.h"
#include "exchange/GeodataOsm.h"
#include "exchange/GeodataStages.h"
#include "exchange/GeodataSweden.h"
#include "exchange/GeodataSwitzerland.h"
#include "exchange/GeodataUnitedKingdom.h"
#include "foundation/Compress.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformShell.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "terrain/Dem.h"
#include "terrain/DemImport.h"

namespace GeodataProcessingData {

namespace {

// Created on first use, so it does not depend on the order in which static objects are set up.
// Command empties it at the start, so it holds the messages of one run.
QStringList& Reports()
{
    static QStringList list;
    return list;
}

const QString Dots = QStringLiteral("...");

}  // namespace

// One shared instance for the program. Its functions may be unset, so the code here tests a hook
// before calling it.
TGeodataHooks& Hooks()
{
    static TGeodataHooks hooks;
    return hooks;
}

TGeodataServers& Servers()
{
    static TGeodataServers servers;
    return servers;
}

// The reference leads to the live list, which the next Command clears; a caller who wants to keep
// the messages has to copy them.
const QStringList& RunReports() { return Reports(); }

void SetStatus(const QString& function, const QString& detail)
{
    // With a hook, the empty pair is passed on too and RunChain uses it to clear the line. Without
    // one the text goes to the log, where an empty pair would be noise.
    if (Hooks().SetStatus) {
        Hooks().SetStatus(function, detail);
        return;
    }
    if (function.isEmpty() && detail.isEmpty())
        return;
    SilentErrorLog(QStringLiteral("GeodataProcessingData: ") + function + QLatin1Char(' ') + detail);
}

// The first "\r\n" divides heading from detail: "A\r\nB\r\nC" shows A as the function and "B\r\nC"
// as the detail. The list and the log keep the text whole.
void Report(const QString& text)
{
    Reports() << text;
    SilentErrorLog(text);
    if (XmlScriptLog::Active())
        XmlScriptLog::WriteLogFileWarning(text);
    // The status line says what went wrong while the chain goes on.
    if (Hooks().SetStatus)
        Hooks().SetStatus(text.section(QStringLiteral("\r\n"), 0, 0), text.section(QStringLiteral("\r\n"), 1));
}

// Resets the lists and the cell size, which is in centimetres, so 200 is 2 m. The other fields
// keep the values they had.
void TNewMapSettings::Init()
{
    FreeLists();
    DtmDsmCellSize100 = 200;
}

void TNewMapSettings::AddShapeImportFileList(const QString& shapeFilename, const QString& fieldname)
{
    ShapeImportFileList.push_back({shapeFilename, fieldname});
}

void TNewMapSettings::AddShapeImportExclusiveList(const QString& shapeFilename, const QString& fieldname)
{
    ShapeImportExclusive.push_back({shapeFilename, fieldname});
}

// Also runs at the end of every Command, so a caller has to fill the lists again before a further
// run with the same record. A new list field belongs here as well, or its entries would carry
// over.
void TNewMapSettings::FreeLists()
{
    // The loop goes over pointers, because an initializer list of the lists themselves would hold
    // copies and the members would stay full.
    for (QStringList* l : {&ImportTemplateFileList, &LasIndexList, &LasFileList, &GpkgFileList, &ShapeZipFileList,
                           &KmdZipFileList, &DtmZipFileList, &DsmZipFileList, &BackgroundMapsLocalFileList,
                           &BackgroundMapsDownloadFileList})
        l->clear();
    ShapeImportFileList.clear();
    ShapeImportExclusive.clear();
    SymbolHideList.clear();
    SymbolToDeleteTopodata.clear();
    ChangeToCornerPoint.clear();
}

// Returns the text of a plain or zipped index file. A missing file, a failed extraction, an
// unreadable file and an empty one all give an empty string; a missing file is also logged.
QString GetIndexFile(const QString& fileName)
{
    try {
        if (!QFileInfo(fileName).isFile()) {
            SilentErrorLog(QStringLiteral("GeodataProcessingData.GetIndexFile: Index file not found!\r\n") + fileName);
            return QString();
        }
        QString name = fileName;
        QString extractedFolder;
        if (fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
            extractedFolder = GeodataDownload::NewPrivateFolder(QStringLiteral("_IndexFile"));
            QString entry;
            if (extractedFolder.isEmpty() || !Compress::ExtractSingleFile(fileName, extractedFolder, entry) ||
                entry.isEmpty()) {
                GeodataDownload::RemoveFolder(extractedFolder);
                return QString();
            }
            // The entry name is appended directly, so this relies on the folder path ending in a
            // separator.
            name = extractedFolder + entry;
        }
        QFile f(name);
        QString text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
        // Closed before the folder is removed, because Windows does not delete a file that is
        // still open.
        f.close();
        if (!extractedFolder.isEmpty())
            GeodataDownload::RemoveFolder(extractedFolder);
        // A byte order mark left in place would become part of the first value in the index.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeodataProcessingData.GetIndexFile\r\n") + ExceptionText(e));
        return QString();
    }
}

// Returns the last path part of an address as a plain file name, or an empty string when there is
// none to use. An address ending in a slash has an empty last part and so gives no name.
QString SafeBaseNameOfUrl(const QString& url)
{
    // Taking the path alone leaves query and fragment out of the file name. When QUrl finds no
    // path, the raw text is split by the same rules.
    QString path = QUrl(url).path();
    if (path.isEmpty())
        path = url;
    // Slashes and backslashes alike end a path part.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Decoded before the tests below, so that an encoded separator or dot is judged as the
    // character it stands for.
    const QString name = QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    // A control character rejects the whole name; dropping it could make two different addresses
    // end in the same file.
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return QString();
    return name;
}

// True when scheme, host and port agree with one of the server settings. The path is not compared,
// and a subdomain of a configured host does not match.
bool IsUrlOfConfiguredHost(const QString& url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !u.userInfo().isEmpty())
        return false;
    for (const QString& host : {Servers().GeodataServer, Servers().FederalServer, Servers().FinnishServer,
                                Servers().LidarTileServer, Servers().SpanishServer}) {
        // An unset server is skipped; it has no host to compare with.
        if (host.trimmed().isEmpty())
            continue;
        const QUrl h(host.trimmed());
        // Default ports are filled in on both sides, so an https address with port 443 written out
        // equals one without a port.
        if (h.scheme().toLower() == scheme && h.host().compare(u.host(), Qt::CaseInsensitive) == 0 &&
            h.port(scheme == QLatin1String("https") ? 443 : 80) == u.port(scheme == QLatin1String("https") ? 443 : 80))
            return true;
    }
    return false;
}

void ComputeWholeMetreExtent(TNewMapSettings& s)
{
    s.EastingMin = int32_t(std::floor(std::min(s.UpperLeftMeter.x, s.LowerLeftMeter.x)));
    s.EastingMax = int32_t(std::ceil(std::max(s.UpperRightMeter.x, s.LowerRightMeter.x)));
    s.NorthingMin = int32_t(std::floor(std::min(s.LowerLeftMeter.y, s.LowerRightMeter.y)));
    s.NorthingMax = int32_t(std::ceil(std::max(s.UpperLeftMeter.y, s.UpperRightMeter.y)));
}

// Needs the whole-metre extent. All four corners are converted because two opposite ones would not
// bound the area when the grid is turned against the map.
void ComputeCroppingRectangle(TNewMapSettings& s)
{
    const TPoint sw = RealWorld2Zelk(s.EastingMin, s.NorthingMin);
    const TPoint nw = RealWorld2Zelk(s.EastingMin, s.NorthingMax);
    const TPoint ne = RealWorld2Zelk(s.EastingMax, s.NorthingMax);
    const TPoint se = RealWorld2Zelk(s.EastingMax, s.NorthingMin);
    s.CroppingRectangle.x1 = std::min(sw.x, nw.x);
    s.CroppingRectangle.y1 = std::min(sw.y, se.y);
    s.CroppingRectangle.x2 = std::max(ne.x, se.x);
    s.CroppingRectangle.y2 = std::max(nw.y, ne.y);
}

void CropToExtent(TNewMapSettings& s)
{
    SetStatus(s_CropMap + Dots, QString());
    // A copy, so that putting the edges in order does not change the rectangle in the record,
    // which later steps read.
    LRect r = s.CroppingRectangle;
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
    // The crop takes the part-of-map rectangle: the extent stands in for the
    // user's rectangle while the map is cut, and the user's comes back after.
    const LRect savedRectangle = ExpGlobal::PartOfMapRectangle;
    ExpGlobal::PartOfMapRectangle = r;
    // The shared crop settings are copied too, so the choices made for this crop do not become the
    // user's.
    CropObjects::TCropSettings crop = CropObjects::Settings;
    crop.ObjectSet = CropObjects::osAllObjects;
    crop.UseCroppingRectangle = true;
    crop.CutAHole = false;
    // Set up before the crop so that an exception there also brings the user's rectangle back. It
    // acts at the end of the function, after the optimizing.
    struct TRestore {
        LRect Rect;
        ~TRestore() { ExpGlobal::PartOfMapRectangle = Rect; }
    } restore{savedRectangle};
    CropObjects::Crop(crop);
    SetStatus(s_CropMap, s_Done);
    // Has to follow the crop, since the vertices it removes are the corners of the cropping
    // rectangle. The test needs the worldwide types to have consecutive numbers.
    if (s.MapType >= nmOsm && s.MapType <= nmWorldIssprom2019)
        GeodataOsm::NextBtnClick(s);
    SetStatus(s_Optimizing + Dots, QString());
    Stages::Optimize();
}

namespace Stages {

// Blocks the thread and handles no events, unlike the wait in GeodataOsm.
void Pause()
{
    if (Servers().PauseMs > 0)
        QThread::msleep(uint32_t(Servers().PauseMs));
}

// Throws instead of returning a flag, so a stage cannot go on with an empty folder name. The
// folder stays until DeleteTemporaryFileDirectory is called.
void CreateTemporaryFileDirectory(TRun& run)
{
    run.S.TemporaryFileDirectory = GeodataDownload::NewPrivateFolder(QStringLiteral("_ImportWizard"));
    if (run.S.TemporaryFileDirectory.isEmpty())
        throw std::runtime_error("no scratch folder");
}

void DeleteTemporaryFileDirectory(TRun& run)
{
    GeodataDownload::RemoveFolder(run.S.TemporaryFileDirectory);
}

// Does nothing when the user keeps the downloads. A failure is reported but not passed on, so
// leftover files do not end the chain.
void ClearDownloadDirectory(TRun& run)
{
    if (run.S.KeepDownloadedGeodata)
        return;
    try {
        GeodataDownload::EmptyFolder(run.S.DownloadDirectory);
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataProcessingData.Command.ClearDownloadDirectory\r\n") + ExceptionText(e));
    }
}

// An empty result means that the address was unusable and has already been reported; the caller
// just has to skip the download.
QString LocalNameOfUrl(const QString& folder, const QString& url)
{
    const QString name = SafeBaseNameOfUrl(url);
    if (name.isEmpty()) {
        Report(QStringLiteral("GeodataProcessingData: no usable file name in the address\r\n") + url);
        return QString();
    }
    return QDir(folder).filePath(name);
}

QString Counted(qsizetype k, qsizetype n) { return QStringLiteral("%1 / %2").arg(k).arg(n); }

void Optimize()
{
    // The previous value is put back instead of false, because the flag may have been set by a
    // script that is running this chain.
    const bool saved = XmlScriptRunning;
    XmlScriptRunning = true;
    // A name before "::" is looked up among namespaces and types, so this means the namespace
    // Optimize and not the function it stands in.
    Optimize::Command(false);
    XmlScriptRunning = saved;
}

// Clears the link between map and elevation model, while the model object itself stays with the
// map. The parameter string is emptied before it is saved, so that the stored one is empty too.
void DetachDem(TKmd& kmd)
{
    if (!kmd.Dem)
        return;
    kmd.Dem->Filename.clear();
    kmd.Dem->ParameterString.clear();
    kmd.Dem->Loaded = false;
    kmd.SavePStringType(kmd.Dem->ParameterString, 1045);
}

void SmoothNewContours(TKmd& kmd, uint32_t first)
{
    SetStatus(s_Smoothing + Dots, QString());
    TZelkObject o;
    // Objects count from 1, so a start of 0 is raised to 1.
    for (uint32_t l = std::max<uint32_t>(first, 1); l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (!e || !e->IsLive() || (e->Sym != 101000 && e->Sym != 102000 && e->Sym != 10050000))
            continue;
        if (!kmd.GetObject(l, o, false))
            continue;
        // An object is written back just when Smooth returns true; the others are left as they are
        // stored.
        if (o.Smooth(2, 181, false, -1)) {
            LMain = o;
            kmd.SaveObject(l, true, true);
        }
    }
}

// Works through the object selection: the search marks the duplicates, the loop deletes what is
// selected, and the selection is then cleared so that it does not name deleted objects.
void DeleteDuplicates()
{
    SetStatus(s_DeleteObject + Dots, QString());
    SelectDuplicateObjects::Command(false);
    if (CurrentKmd) {
        for (uint32_t l : ObjectIteration::SelectedObjectNumbers())
            CurrentKmd->DeleteObject(l);
        ObjectIteration::DeselectAllObjects();
    }
    SetStatus(s_DeleteObject, s_Done);
}

}  // namespace Stages

namespace {

using namespace Stages;

void DownloadBackgroundMaps(TRun& run)
{
    const QStringList& urls = run.S.BackgroundMapsDownloadFileList;
    // The images are stored beside the map file and not in the download folder, which may be
    // removed at the end of the chain.
    const QString folder = QFileInfo(run.Kmd.FileName).absolutePath();
    // Many tiles would hide the map: they come in hidden.
    const bool visible = urls.size() < 11;
    for (qsizetype k = 0; k < urls.size(); ++k) {
        const QString& url = urls[k];
        SetStatus(s_DownloadData + Dots, QStringLiteral("%1/%2").arg(k + 1).arg(urls.size()));
        QString target;
        if (IsUrlOfConfiguredHost(url))
            target = LocalNameOfUrl(folder, url);
        else
            Report(QStringLiteral("GeodataProcessingData: address not on a host of the settings\r\n") + url);
        // The tests run from left to right: an address that was turned down has an empty target
        // and causes no request, and a download that gave an empty file counts as failed.
        const bool ok = !target.isEmpty() && GeodataDownload::DownloadToFile(url, target) && QFileInfo(target).size() > 0;
        Pause();
        // One missing image ends the chain here, whereas LoadBackgroundMaps reports a missing file
        // and goes on with the next.
        if (!ok) {
            Report(QStringLiteral("GeodataProcessingData.Command.DownloadBackgroundMaps: No data available (3)!\r\n") + url);
            throw TChainEnded();
        }
        // Field i 2: a four-band image is shown as an ordinary one, unasked.
        BackgroundMapOptions::NewBackgroundMap(target, visible, QStringLiteral("i2"));
    }
}

void LoadBackgroundMaps(TRun& run)
{
    const QStringList& files = run.S.BackgroundMapsLocalFileList;
    for (qsizetype k = 0; k < files.size(); ++k) {
        SetStatus(s_LoadBackgroundMap + Dots, QStringLiteral("%1/%2").arg(k + 1).arg(files.size()));
        if (!QFileInfo(files[k]).isFile()) {
            Report(QStringLiteral("GeodataProcessingData.LoadBackgroundMaps: No data available (4)!") + files[k]);
            continue;
        }
        BackgroundMapOptions::NewBackgroundMap(files[k], true);
    }
}

void HideUnsymbolizedObjects(TKmd& kmd)
{
    SetIntField(kmd.DisplayPar, QLatin1Char('i'), 2);
    kmd.SavePStringType(kmd.DisplayPar, Convert11::DisplayRecType);
    if (HideStatusOnStatusBarHook)
        HideStatusOnStatusBarHook();
}

// Numbers that do not occur in the map are passed over without a message.
void HideSymbols(TKmd& kmd, const std::vector<int32_t>& numbers)
{
    if (!kmd.Symbols)
        return;
    for (int i = 0; i < kmd.Symbols->SymList.Count(); ++i) {
        TBaseSym* sm = kmd.Symbols->SymList.GetSym(i);
        if (!sm || std::find(numbers.begin(), numbers.end(), sm->SymNum) == numbers.end())
            continue;
        // Replaces the lower four bits with 2 and keeps the upper four: 0x31 becomes 0x32.
        sm->Status = uint8_t((sm->Status & 0xF0) | 2);
        Symbols::SaveSymbol(&kmd, i, true);
    }
}

// The range tests depend on the order of the map type numbers, so a type inserted between two
// bounds would take that country's step. Worldwide types match no branch; their step comes later
// in RunChain.
void RunCountryStep(TRun& run)
{
    const int32_t t = run.S.MapType;
    if (t >= nmChIsom2017 && t <= nmChAvBasisplan)
        GeodataSwitzerland::Command(run.S);
    else if (t == nmSeIsom2017 || t == nmSeIssprom2019)
        GeodataSweden::Command(run.S);
    else if (t >= nmFiIsom2017 && t <= nmFiMaastokartta)
        GeodataFinland::Command(run.S);
    else if (t == nmGbIsom2017 || t == nmGbIssprom2019)
        GeodataUnitedKingdom::Command(run.S);
    else if (t == nmEsIsom2017 || t == nmEsIssprom2019)
        GeodataSpain::Command(run.S);
}

void RunChain(TRun& run)
{
    TNewMapSettings& s = run.S;
    TKmd& kmd = run.Kmd;
    // 1, 2, 3: the download folder, the extent in whole metres and in map units.
    s.DownloadDirectory = GeodataDownload::NewPrivateFolder(QStringLiteral("_DownloadGeodata"));
    if (s.DownloadDirectory.isEmpty())
        throw TChainEnded();
    ComputeWholeMetreExtent(s);
    ComputeCroppingRectangle(s);
    // 4 is the elevation stages' own: their inputs are in the map's grid.
    // 5, 6
    RunCountryStep(run);
    // Read after the country step, so that names which that step puts into the record are
    // included. A template that fails to load is reported and the rest are still tried.
    for (const QString& t : s.ImportTemplateFileList)
        if (kmd.Symbols && !kmd.Symbols->ImportColorsAndSymbolsFromTemplateFile(t, {}))
            Report(QStringLiteral("GeodataProcessingData: template not loaded\r\n") + t);
    // 7, 8, 9
    if (!s.LasFileList.isEmpty()) {
        PointCloudStage(run);
        CropToExtent(s);
        SetStatus(s_Optimizing + Dots, QString());
        Optimize();
    }
    if (s.CreateContoursFromDtm) {
        TerrainTileStage(run);
        SetStatus(s_Optimizing + Dots, QString());
        Optimize();
    }
    // Placed before the shape import, so the join does not touch lines that arrive with the
    // shapes.
    if (s.CH_ImportSwissAlti3D)
        GeodataJoinContours::Command(kmd, s.CroppingRectangle, s.DtmDsmCellSize100);
    // 10
    const uint32_t before = kmd.nIndex;
    ShapeStage(run);
    DeleteTopodataSymbols(run, before);
    ChangeToCornerPoints(run);
    GeoPackageStage(run);
    KmdStage(run);
    // 11: the worldwide step, then the crop.
    if (s.MapType >= nmOsm && s.MapType <= nmWorldIssprom2019) {
        GeodataOsm::Import(s.UpperRightWgs, s.LowerLeftWgs, s);
        CropToExtent(s);
    }
    // 12, 13
    SetStatus(QString(), QString());
    // Worldwide maps are not listed, as GeodataOsm::Import has already removed their duplicates.
    if (s.MapType == nmChIssprom2019 || s.MapType == nmChAvBasisplan)
        DeleteDuplicates();
    // 14, 15, 16
    if (run.HideUnsymbolized)
        HideUnsymbolizedObjects(kmd);
    // Follows the stages that draw contours from the elevation model and precedes the save, so the
    // file is written without the link.
    DetachDem(kmd);
    HideSymbols(kmd, s.SymbolHideList);
    // 17
    if (Hooks().ShowEntireMap)
        Hooks().ShowEntireMap();
    // Saving before the background maps means that a download which ends the chain still leaves
    // the finished map on disk.
    Files::SaveFile(false);
    SetStatus(s_Optimizing + Dots, QString());
    Optimize();
    SetStatus(s_Optimizing, s_Done);
    // 18, 19
    DownloadBackgroundMaps(run);
    LoadBackgroundMaps(run);
    // 20, 21
    if (QFileInfo(s.DownloadDirectory).isDir()) {
        // Kept downloads are shown to the user in a folder window; otherwise the folder is removed
        // with its contents.
        if (s.KeepDownloadedGeodata) {
            if (Hooks().OpenFolder) {
                Hooks().OpenFolder(s.DownloadDirectory);
            } else {
                QString error;
                Platform::OpenWithAssociatedProgram(s.DownloadDirectory, error);
            }
        } else {
            GeodataDownload::RemoveFolder(s.DownloadDirectory);
        }
    }
    // The second save takes in the optimized objects and the background maps added since the
    // first.
    Files::SaveFile(false);
}

}  // namespace

// Clearing comes before the test for an open map, so RunReports does not show messages of an
// earlier run even when this one stops at once.
void Command(TNewMapSettings& settings)
{
    Reports().clear();
    // Whatever happens: no script flag left set, the record's lists freed.
    struct TEnd {
        TNewMapSettings& S;
        bool Automatic;
        ~TEnd()
        {
            XmlScriptRunning = false;
            AutomaticProcessing = Automatic;
            S.FreeLists();
        }
    } end{settings, AutomaticProcessing};
    if (!CurrentKmd) {
        Report(QStringLiteral("GeodataProcessingData.Command: no map is open"));
        return;
    }
    AutomaticProcessing = true;
    // Escape ends the running request (and with it the item or the chain).
    UserAbort = false;
    // If Escape is already being watched, that watch is used and left running for whoever started
    // it.
    const bool watch = !Platform::WatchingEscape();
    if (watch)
        Platform::WatchEscape([] { UserAbort = true; });
    struct TStopWatch {
        bool Watch;
        ~TStopWatch()
        {
            if (Watch)
                Platform::StopWatchingEscape();
            // A pressed Escape must not reach beyond this run, or the next operation that reads
            // the flag would stop at its start.
            UserAbort = false;
        }
    } stopWatch{watch};
    TRun run{settings, *CurrentKmd};
    try {
        RunChain(run);
    } catch (const TChainEnded&) {
        // The stage has said why.
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataProcessingData.Command\r\n") + ExceptionText(e));
    }
}

}  // namespace GeodataProcessingData
