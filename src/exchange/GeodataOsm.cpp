/*
 * Fills the open map from a longitude/latitude extent using the OpenStreetMap API. Import runs
 * download, layer conversion, grid extent, contours and duplicate removal in that order; these
 * steps have their own try blocks, so a failure is reported and the next step still runs. The
 * steps share the settings record: the tile import and the conversion both read CrtFilename, and
 * ConvertAndExtent writes the metre extent that Contours reads. NextBtnClick stands apart from
 * Import and has to run after the crop, because it looks for the corners that the cropping
 * rectangle has left in the areas.
 */
#include "exchange/GeodataOsm.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeodataDownload.h"
#include "exchange/GeodataStages.h"
#include "exchange/ImportOsm.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemGoogleApi.h"
#include "terrain/DemMergeContourLines.h"

namespace GeodataOsm {

using GeodataProcessingData::Report;
using GeodataProcessingData::SetStatus;
using GeodataProcessingData::TNewMapSettings;

namespace {

const QString Dots = QStringLiteral("...");
const QString ApiSetting = QStringLiteral("Geodata\\OsmApiServer");

void HourGlass(bool on)
{
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

// The local event loop keeps repaints and timers running while it holds back user input. A time of
// zero or less returns before the hook is asked, so a test hook does not see such waits.
void Wait(int32_t ms)
{
    if (ms <= 0)
        return;
    if (WaitHook) {
        WaitHook(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The global flag and the optional hook count alike. The hook is tested before the call because
// calling an empty std::function throws.
bool Aborted()
{
    const auto& aborted = GeodataProcessingData::Hooks().Aborted;
    return UserAbort || (aborted && aborted());
}

// The setting as "scheme://host[:port]", empty when it names no http(s) host.
QString CheckedApiServer()
{
    const QString text = Settings().ApiServer.trimmed();
    const QUrl u(text, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    // Path, query, fragment and user name are refused because TileUrl appends its own path and
    // query to this text. A lone "/" is accepted.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        (!u.path().isEmpty() && u.path() != QLatin1String("/")))
        return QString();
    // Dropping the lone slash keeps TileUrl, which begins with a slash, from producing two in a
    // row.
    return u.adjusted(QUrl::RemovePath).toString();
}

// x and y are the lower left corner of the tile in degrees, longitude first; the opposite corner
// lies one TileDegrees further on both axes.
QString TileUrl(const QString& server, double x, double y)
{
    return server + QStringLiteral("/api/0.6/map?bbox=") + BboxText(x, y, x + TileDegrees, y + TileDegrees);
}

QString Progress(int32_t done, int32_t total) { return QStringLiteral("%1 / %2").arg(done).arg(total); }

// One tile into fileName: true when data came. reached tells whether any
// attempt had an answer of the server; answerText is the last attempt's.
bool DownloadTile(const QString& url, const QString& fileName, bool& reached, QString& answerText)
{
    reached = false;
    // A tile that keeps failing pauses after attempts 2 to 9, which is 8 waits of 5000 ms or 40
    // seconds, besides the time of the requests.
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        GeodataDownload::TAnswer answer;
        const bool ok = GeodataDownload::DownloadToFile(url, fileName, &answer);
        answerText = answer.StatusText;
        // An error status counts as reached too. The flag is not reset between attempts, so a
        // single answer is enough to tell a refusing server from an unreachable one.
        if (answer.Status > 0)
            reached = true;
        // An empty file is treated like a failed request and tried again, even when the download
        // itself reported success.
        if (ok && QFileInfo(fileName).size() > 0)
            return true;
        // The abort is tested before the pause, so that Escape does not have to sit out another
        // wait.
        if (attempt == MaxAttempts || Aborted())
            break;
        // A second attempt at once, the later ones after a pause.
        if (attempt > 1)
            Wait(RetryWaitMs);
    }
    return false;
}

void DownloadAndImport(const TFPoint& upperRight, const TFPoint& lowerLeft, TNewMapSettings& s)
{
    const QString server = CheckedApiServer();
    if (server.isEmpty()) {
        Report(Settings().ApiServer.trimmed().isEmpty()
                   ? QStringLiteral("GeodataOsm.Import: no OpenStreetMap API server is set (setting %1): no "
                                    "OpenStreetMap data downloaded")
                         .arg(ApiSetting)
                   : QStringLiteral("GeodataOsm.Import: the OpenStreetMap API server \"%1\" (setting %2) is no "
                                    "http(s) address of a host: no OpenStreetMap data downloaded")
                         .arg(Settings().ApiServer.trimmed(), ApiSetting));
        return;
    }
    // The two corners may come in any order; the tile loops below need the smaller value as their
    // start.
    const double minLon = std::min(lowerLeft.x, upperRight.x), maxLon = std::max(lowerLeft.x, upperRight.x);
    const double minLat = std::min(lowerLeft.y, upperRight.y), maxLat = std::max(lowerLeft.y, upperRight.y);
    // An extent without width or height gives 0 steps on that axis, so neither a request nor a
    // progress line follows.
    const int32_t columns = TileSteps(minLon, maxLon), rows = TileSteps(minLat, maxLat);
    const int32_t total = columns * rows;
    const QString folder = GeodataDownload::NewPrivateFolder(QStringLiteral("_OsmTiles"));
    if (folder.isEmpty())
        return;
    // The destructor removes the folder on every way out: the early return, an abort, or an
    // exception from the import.
    struct TRemove {
        QString Folder;
        ~TRemove() { GeodataDownload::RemoveFolder(Folder); }
    } remove{folder};
    // Numbers the files and the progress alike. It goes up after the name is built, so the first
    // file is tile000000.osm while the status shows 1.
    int32_t count = 0;
    // Tiles by whole steps from the corner: a running sum of 0.01 drifts.
    for (int32_t i = 0; i < columns && !Aborted(); ++i) {
        for (int32_t j = 0; j < rows && !Aborted(); ++j) {
            const double x = minLon + i * TileDegrees, y = minLat + j * TileDegrees;
            const QString url = TileUrl(server, x, y);
            const QString file = folder + QStringLiteral("tile%1.osm").arg(count, 6, 10, QLatin1Char('0'));
            bool reached = false;
            QString answerText;
            const bool ok = DownloadTile(url, file, reached, answerText);
            ++count;
            SetStatus(s_DownloadData + Dots, Progress(count, total));
            Wait(GeodataProcessingData::Servers().PauseMs);
            // Gives up on the whole extent when none of the attempts got an answer. An abort can
            // leave reached false as well, so it is excluded and not reported as a server problem.
            if (!ok && !reached && !Aborted()) {
                // Ten more tries of every tile would only cost minutes.
                Report(QStringLiteral("GeodataOsm.Import: the OpenStreetMap API server %1 cannot be reached (%2); "
                                      "check the setting %3. The remaining tiles are not downloaded.")
                           .arg(server, answerText, ApiSetting));
                QFile::remove(file);
                return;
            }
            // The tile is deleted straight after its import, so the folder does not grow with the
            // size of the extent.
            if (ok && QFileInfo::exists(file)) {
                ImportOsm::Command(file, s.CrtFilename, true);
                QFile::remove(file);
            } else {
                QFile::remove(file);
            }
            SetStatus(s_ImportData + Dots, Progress(count, total));
            // A waiting Escape sets the abort flag.
            QCoreApplication::processEvents();
        }
    }
}

void ConvertAndExtent(const TFPoint& upperRight, const TFPoint& lowerLeft, TNewMapSettings& s)
{
    // Without a crt file the layers stay unconverted, but the extent below is still computed.
    if (!s.CrtFilename.isEmpty() && QFileInfo(s.CrtFilename).isFile()) {
        SetStatus(s_Converting + Dots, QString());
        ConvertLayer::Command(s.CrtFilename, 1, 10000);
        SetStatus(s_Converting, s_Done);
    }
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        throw std::runtime_error("no map");
    const double minLon = std::min(lowerLeft.x, upperRight.x), maxLon = std::max(lowerLeft.x, upperRight.x);
    const double minLat = std::min(lowerLeft.y, upperRight.y), maxLat = std::max(lowerLeft.y, upperRight.y);
    // The corner function takes latitude before longitude, while the TFPoint corners hold
    // longitude in x. If one corner fails, the exception leaves before ComputeWholeMetreExtent,
    // and the whole-metre values in s stay as they were.
    TCooTransformation t;
    const auto corner = [&](double lat, double lon, TFPoint& p) {
        double z = 0;
        if (!t.CalculateCoo(lat, lon, 0, p.x, p.y, z, kmd->ScaleCs->GridZone, false))
            throw std::runtime_error("corner outside the grid");
    };
    // All four corners are converted, because a rectangle in degrees is in general no upright
    // rectangle in grid metres. ComputeWholeMetreExtent then takes the outermost values.
    corner(maxLat, minLon, s.UpperLeftMeter);
    corner(maxLat, maxLon, s.UpperRightMeter);
    corner(minLat, maxLon, s.LowerRightMeter);
    corner(minLat, minLon, s.LowerLeftMeter);
    GeodataProcessingData::ComputeWholeMetreExtent(s);
}

void Contours(TNewMapSettings& s)
{
    TKmd* kmd = CurrentKmd;
    // Goes to the status line and not through Report, so a missing key or service does not show up
    // in RunReports.
    if (GoogleApiKey.trimmed().isEmpty() || DemGoogleApi::CheckedEndpoint(ElevationApiEndpoint).isEmpty()) {
        SetStatus(s_CreateContourLinesCaption,
                  QStringLiteral("no contour lines: the web elevation service and its key are not set"));
        return;
    }
    SetStatus(s_ImportDem + Dots, QString());
    const bool demMade = DemGoogleApi::Command(s.EastingMin, s.EastingMax, s.NorthingMin, s.NorthingMax, 20);
    SetStatus(s_ImportDem, s_Done);
    if (!demMade || !kmd || !kmd->Dem)
        return;
    SetStatus(s_CreateContourLinesCaption + Dots, QString());
    TDemCreateContourLinesRecord r;
    r.Init();
    r.UseDem(kmd->Dem.get());
    // Heights here are in hundredths: level 1 steps by 5 whole units and level 2 by 25, so every
    // fifth level 1 height is also a level 2 height.
    r.EquidistanceLevel1 = 500;
    r.EquidistanceLevel2 = 2500;
    r.SymbolNumberLevel1 = 101000;
    r.SymbolNumberLevel2 = 102000;
    const TDem& dem = *kmd->Dem;
    // Rounds the lowest height down to a multiple of 500: 43210 / 500 is 86.42, which gives 86 *
    // 500 = 43000. A height of -120 would give -500; it is raised to 0 first, since the unsigned
    // field would turn it into a huge number.
    r.MinimumContourValue = uint32_t(std::max<int64_t>(int64_t(std::floor(dem.Header.HeightMin100 / 500.0)) * 500, 0));
    r.MaximumContourValue = uint32_t(std::max(dem.Header.HeightMax100, 0));
    // Has to be read before the contours are created; the merge gets the same number and would
    // otherwise not know where the new objects begin.
    r.nIndexBeforeCreatingContours = kmd->nIndex;
    if (DemCreateContourLines::CreateContourLines(r)) {
        TDemMergeContourLines m;
        m.MinimalContour = dem.Header.HeightMin100 / 100;
        m.MaximalContour = dem.Header.HeightMax100 / 100;
        m.ContourInterval100 = 500;
        m.symbolNumberArray = {101000, 102000};
        m.nIndexBeforeCreatingContours = r.nIndexBeforeCreatingContours;
        m.OptimizeThisFileAfterMerging = true;
        DemMergeContourLines::MergeContourLines(m);
    }
    SetStatus(s_CreateContourLinesCaption, s_Done);
}

// Takes the four corners of r out of o; false (o unchanged) unless all are there.
bool RemoveCorners(TZelkObject& o, const LRect& r)
{
    const TPoint corners[4] = {{r.x1, r.y1}, {r.x1, r.y2}, {r.x2, r.y2}, {r.x2, r.y1}};
    uint32_t at[4] = {};
    for (int k = 0; k < 4; ++k)
        if (!o.PointExists(corners[k], at[k]))
            return false;
    // Sorting lets the deletion run from the highest index down, so that the lower ones stay
    // valid. It also puts equal indices side by side: two corners found at the same vertex mean
    // the rectangle has no real area, and nothing is removed.
    std::sort(std::begin(at), std::end(at));
    if (std::adjacent_find(std::begin(at), std::end(at)) != std::end(at))
        return false;
    // The outer ring's closing copy of a removed first point would keep that
    // corner in the outline: it takes the new first point instead.
    uint32_t end = 0;
    // Finds the last vertex of the outer ring, which is the one before the first vertex with
    // HoleFlag, or the last of the object when there are no holes.
    while (end + 1 < o.nItem && !(o.Poly[end + 1].y & HoleFlag))
        ++end;
    // Has to be decided before the deletion, which moves the vertices that it compares.
    const bool closedAtCorner = at[0] == 0 && end > 0 && o.Poly[end] == o.Poly[0];
    for (int k = 3; k >= 0; --k)
        o.DeleteItem(at[k]);
    if (closedAtCorner) {
        // The closing vertex moves down by the number of corners removed before it. With end 7 and
        // corners at 0, 2, 4 and 6 it lands at 7 - 4 = 3 and takes the value of the new first
        // point.
        const auto removedBefore = uint32_t(std::count_if(std::begin(at), std::end(at), [end](uint32_t i) { return i < end; }));
        o.Poly[end - removedBefore] = o.Poly[0];
    }
    return true;
}

}  // namespace

TOsmApiSettings& Settings()
{
    static TOsmApiSettings settings;
    return settings;
}

int32_t TileSteps(double lo, double hi)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here.
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return 0;
    // 0.03 / 0.01 is 2.9999999999999996 in doubles: whole steps are rounded first.
    const double steps = (hi - lo) / TileDegrees;
    // A quotient a hair above 3 would be rounded up to 4 and fetch a needless row of tiles. A real
    // fraction such as 2.5 still goes up to 3.
    const double whole = std::round(steps);
    return int32_t(std::abs(steps - whole) < 1e-6 ? whole : std::ceil(steps));
}

// QString::number ignores the user's locale; a decimal comma would be mistaken for the separator.
// 8.5, 47.25, 8.51, 47.26 becomes "8.5000,47.2500,8.5100,47.2600".
QString BboxText(double minLon, double minLat, double maxLon, double maxLat)
{
    const auto n = [](double v) { return QString::number(v, 'f', 4); };
    return n(minLon) + QLatin1Char(',') + n(minLat) + QLatin1Char(',') + n(maxLon) + QLatin1Char(',') + n(maxLat);
}

void Import(const TFPoint& upperRight, const TFPoint& lowerLeft, TNewMapSettings& s)
{
    if (!CurrentKmd)
        return;
    HourGlass(true);
    if (s.OSM_ImportOsmData) {
        SetStatus(s_DownloadData + Dots, QString());
        try {
            DownloadAndImport(upperRight, lowerLeft, s);
        } catch (const std::exception& e) {
            Report(QStringLiteral("GeodataOsm.Import: Cannot download osm file!\r\n") + ExceptionText(e));
        }
    }
    SetStatus(s_ImportData, s_Done);
    // Runs even when no data was to be downloaded, since Contours depends on the extent in metres
    // computed here.
    try {
        ConvertAndExtent(upperRight, lowerLeft, s);
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataOsm.Import: Cannot convert map using crt file!\r\n") + ExceptionText(e));
    }
    if (s.OSM_CreatingContoursFromGoogleMapsApi) {
        try {
            Contours(s);
        } catch (const std::exception& e) {
            Report(QStringLiteral("GeodataOsm.Import: Cannot create contour lines!\r\n") + ExceptionText(e));
        }
    }
    // Comes after all tiles are in: an object that crosses a tile border is delivered with both
    // tiles.
    try {
        GeodataProcessingData::Stages::DeleteDuplicates();
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataOsm.Import: Cannot delete duplicated objects!\r\n") + ExceptionText(e));
    }
    HourGlass(false);
}

void NextBtnClick(TNewMapSettings& s)
{
    HourGlass(true);
    SetStatus(s_CropMap + Dots, QString());
    try {
        TKmd* kmd = CurrentKmd;
        if (kmd && kmd->nIndex > 1) {
            TZelkObject o;
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                const TObjectIndex* e = kmd->Entry(l);
                if (!e || !e->IsLive() || e->ObjType != otArea)
                    continue;
                // A plain rectangle closed by its first point has five vertices, and without its
                // four corners nothing of its outline would be left.
                if (!kmd->GetObject(l, o, false) || o.nItem <= 5)
                    continue;
                if (!RemoveCorners(o, s.CroppingRectangle))
                    continue;
                // SaveObject is given just the number, so the changed object has to be in LMain
                // before the call.
                LMain = o;
                kmd->SaveObject(l, true, true);
            }
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataOsm.NextBtnClick.Crop map!\r\n") + ExceptionText(e));
    }
    // Stands after the catch, so the cursor is also reset when the loop failed.
    HourGlass(false);
    SetStatus(s_CropMap, s_Done);
    Wait(500);
}

}  // namespace GeodataOsm
