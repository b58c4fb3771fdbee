/*
 * Fetches WMS images for the map, stores them with a world file and hands them to the background
 * map list, and fetches them again when the view moves. Capabilities are read first, then
 * CheckWmsSrs picks the server's entry for the map's grid, and AddWmsLayerAsBackgroundMap relies
 * on that index. Adding and renewing share the same path: area and pixel size, reduction to the
 * server's limits, axis order, address, request, file. The server worked on is the shared
 * WmsWmts.ActServer and the map mostly CurrentKmd, so a change of either between the calls changes
 * what they act on. An online map's record carries the server and layer names by which a later
 * renewal finds them again.
 */
#include "background/WmsMap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "background/WmsCapabilities.h"
#include "background/WmsHttp.h"
#include "background/WmtsTiles.h"
#include "background/WorldFile.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace WmsMap {

namespace {

// Rounds and saturates: NaN gives 0 and values beyond int32_t give its nearest bound, because a
// plain cast of such a double is undefined. So 2.5 gives 2 and 3.5 gives 4.
int32_t WmsRound(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(std::nearbyint(v));   // an exact half to the even integer
}

// Expects the extension in lower case and with its dot. TIFF images get no world file here.
bool IsTiffExtension(const QString& ext) { return ext == QLatin1String(".tif") || ext == QLatin1String(".tiff"); }

// Gives the extension with its dot, or an empty text. Only the file name is searched, so a dot in
// a folder such as "maps.old/roads" is not taken for one.
QString ExtensionOf(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// QSaveFile writes beside the target and replaces it on commit, so a write that fails halfway
// leaves the previous file as it was.
bool WriteBytes(const QString& file, const QByteArray& bytes) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// ok tells a file that cannot be opened from one that is empty; both give no bytes.
QByteArray ReadBytes(const QString& file, bool& ok) {
    QFile f(file);
    ok = f.open(QIODevice::ReadOnly);
    return ok ? f.readAll() : QByteArray();
}

// A GetMap answer is an image when its first bytes say so; servers answer
// errors as XML or HTML with a success status.
bool LooksLikeImage(const QByteArray& b) {
    return b.startsWith("\x89PNG\r\n\x1a\n") || b.startsWith("\xff\xd8\xff") || b.startsWith("GIF87a") ||
           b.startsWith("GIF89a") || b.startsWith("II*") || b.startsWith("MM\0*") || b.startsWith("BM");
}

// Joins with commas and quotes an item that holds a space, a comma or a quote, doubling the quotes
// inside: the items a and b,c give a,"b,c".
QString DelimitedText(const QStringList& list) {
    QStringList out;
    for (const QString& s : list) {
        if (s.contains(u' ') || s.contains(u',') || s.contains(u'"')) {
            QString q = s;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << u'"' + q + u'"';
        } else {
            out << s;
        }
    }
    return out.join(u',');
}

// A style text with a space or a line break cannot go into the address as one name. The empty
// STYLES value sent instead asks a WMS server for its default style.
QString LayerStyle(const TWmsLayer& layer) {
    return layer.style.contains(u'\n') || layer.style.contains(u' ') ? QString() : layer.style;
}

// The view's area and the image size of one request of it.
bool ViewRectAndSize(const TKmd& kmd, const TIntRect& wanted, TIntRect& rect, int32_t& w, int32_t& h) {
    // An unturned map keeps the wanted area and takes the pixel size of the work area. On a turned
    // map the area becomes the view's real-world one and the size follows from the metres per
    // pixel.
    rect = wanted;
    const bool turned = kmd.ScaleCs && kmd.ScaleCs->RealWorldAngle != 0;
    if (!turned) {
        // Without the hook the default QSize is -1 by -1, so the check at the end answers false.
        const QSize work = ActiveWorkAreaHook ? ActiveWorkAreaHook() : QSize();
        w = work.width();
        h = work.height();
    } else {
        if (kmd.View) {
            const LRect& v = kmd.View->DrawingAreaRealWorld;
            rect = TIntRect{v.x1, v.y1, v.x2, v.y2};
        }
        const double p = ScreenPixelMetres();
        if (!(p > 0)) return false;
        // An area 1000 m wide at 0.5 m per pixel gives 2000 pixels.
        w = WmsRound((rect.x2 - rect.x1) / p);
        h = WmsRound((rect.y2 - rect.y1) / p);
    }
    return w > 0 && h > 0;
}

// Without a view the rectangle is all zero, which UpdateWmsBackgroundMapLayer takes as no area and
// refuses.
TIntRect ViewRect(const TKmd& kmd) {
    if (!kmd.View) return {};
    const LRect& v = kmd.View->DrawingAreaRealWorld;
    return TIntRect{v.x1, v.y1, v.x2, v.y2};
}

// The bounds count as inside, so two rectangles that share just an edge or a corner touch. Both
// need x1 <= x2 and y1 <= y2.
bool Touches(const TIntRect& a, const TIntRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The georeference dialog is offered a point inside the layer when the map
// has no place yet and the view lies elsewhere.
void ProposeLayerPlace(TKmd& kmd, const TIntRect& box) {
    if (!kmd.ScaleCs || !kmd.Bm || !kmd.Bm->BackgroundMapList.IsEmpty()) return;
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // An offset other than zero means that the map has been placed already, and it must not be
    // moved.
    if (!cs.IsRealWorldCord || cs.RealWorldOfsX != 0 || cs.RealWorldOfsY != 0) return;
    if (box.x1 == box.x2 || Touches(ViewRect(kmd), box)) return;
    // Takes the middle of the box, rounded to a whole 1000: 500000 and 502600 add up to 1002600,
    // divided by 2000 that is 501.3, so px is 501000. Adding as double keeps two large coordinates
    // from overflowing int32_t.
    const int32_t px = WmsRound((double(box.x1) + box.x2) / 2000.0) * 1000;
    const int32_t py = WmsRound((double(box.y1) + box.y2) / 2000.0) * 1000;
    // The dialog shows the layer's point, not what the last raster load left.
    GeorefRaster::Georef = GeorefRaster::TGeoreference();
    GeorefRaster::Georef.XCord = px;
    GeorefRaster::Georef.YCord = py;
    QString scratch = QStringLiteral("wms.png");
    GeorefRaster::Command(scratch, px, py);
    if (kmd.View) {
        kmd.View->Zoom = std::clamp(kmd.View->Zoom, 1.0, 10.0);
        kmd.View->SetActViewAsRectangle(false);
    }
}

// Ties the progress display to a scope, so each early return and each exception of the function
// holding it closes the display as well.
struct TProgress {
    TProgress() {
        LongWork::ShowProgressOnStatusBar(s_AddWmsLayer, s_AddWmsLayer, 0, 0, true);
    }
    ~TProgress() { LongWork::CloseProgress(); }
};

}  // namespace

// The one shared set of rules, created at first use. The reference can be written to, so a change
// is seen by each later request.
TRequestRules& Rules() {
    static TRequestRules rules;
    return rules;
}

// Builds the address from the server's GetMap base, or from its url when there is none. bbox must
// already be in the axis order the server expects, format must start with a dot, and an index
// outside LayerList leaves LAYERS empty. The server is not const because the base address can be
// cleared here.
QString BuildGetMapUrl(TWmsServer& server, int32_t layerIndex, int32_t width, int32_t height, const QString& style,
                       const QString& srsValue, const QString& format, const TIntRect& bbox) {
    const TRequestRules& rules = Rules();
    // This clearing lasts beyond the call: from now on the server's requests start from
    // server.url. GridRequestLimits looks at the same field.
    if (!rules.DirectGetMapUrl.isEmpty() && server.getMapBaseUrl == rules.DirectGetMapUrl) server.getMapBaseUrl.clear();
    QString u = server.getMapBaseUrl.isEmpty() ? server.url : server.getMapBaseUrl;
    AppendUrlSeparator(u);
    QString layer;
    if (layerIndex >= 0 && layerIndex < int32_t(server.LayerList.size())) layer = server.LayerList[size_t(layerIndex)].name;
    layer.replace(u'+', QLatin1String("%20"));
    u += QStringLiteral("SERVICE=WMS&REQUEST=GetMap");
    u += QStringLiteral("&VERSION=") + server.version;
    u += QStringLiteral("&LAYERS=") + layer;
    u += QStringLiteral("&STYLES=") + style;
    // SrsString is the name of the parameter, which differs between the versions: WMS 1.1.1 calls
    // it SRS, 1.3.0 calls it CRS.
    u += u'&' + server.SrsString + u'=' + srsValue;
    // The dot is cut off: ".png" gives "image/png".
    u += QStringLiteral("&FORMAT=image/") + format.mid(1);
    u += QStringLiteral("&BBOX=%1,%2,%3,%4").arg(bbox.x1).arg(bbox.y1).arg(bbox.x2).arg(bbox.y2);
    u += QStringLiteral("&WIDTH=%1&HEIGHT=%2").arg(width).arg(height);
    // A stored address that brings its own separators would otherwise leave empty parameters at
    // the seams.
    u.replace(QLatin1String("?&"), QLatin1String("?"));
    u.replace(QLatin1String("&&"), QLatin1String("&"));
    return u;
}

// WMS 1.3.0 wants the BBOX in the axis order of the coordinate system, while 1.1.1 keeps easting
// first. For a northing-first grid the box 3,5,4,6 is therefore sent as 5,3,6,4. The result is for
// the address alone; world files need the box as it was.
TIntRect OrderBBoxAxes(const TWmsServer& server, const TIntRect& b, bool northingFirstGrid) {
    if (server.version != QLatin1String("1.1.1") && northingFirstGrid) return TIntRect{b.y1, b.x1, b.y2, b.x2};
    return b;
}

// Shrinks the size in place and keeps its ratio. With limits of 4000 each, 6000 by 3000 has q = 2
// and becomes 4000 by 2000. A limit of 0 is not applied, so with both at 0 the size stays as it
// is.
void ReduceWidthHeightToWmsMaxWidthHeight(const TWmsServer& server, int32_t& w, int32_t& h) {
    const int32_t mx = server.MaxWidth, my = server.MaxHeight;
    if (w <= mx && h <= my) return;
    // The height is the divisor of the ratio below.
    if (h == 0) {
        InternalErrorMessage(QStringLiteral("WMS.ReduceWidthHeightToWmsMaxWidthHeight"),
                             QStringLiteral("width=%1 height=%2").arg(w).arg(h));
        return;
    }
    const double q = double(w) / h;
    if (w >= h && mx > 0) {
        const int32_t w2 = std::min(w, mx);
        h = WmsRound(w2 / q);
        w = w2;
    } else if (my > 0) {
        const int32_t h2 = std::min(h, my);
        w = WmsRound(q * h2);
        h = h2;
    }
}

// Cuts the area R into requests of at most mw by mh pixels at r metres per pixel, row by row from
// the smallest y and in each row from the smallest x. For 0,0 to 1000,500 with r = 1 and limits of
// 400, the columns are 400, 400 and 200 wide and the rows 400 and 100 high, six requests in all. A
// remainder narrower than r is left out, and an empty area or a resolution that is not positive
// gives no requests.
std::vector<TGridRequest> UserExtentRequests(const TIntRect& R, double r, int32_t mw, int32_t mh) {
    std::vector<TGridRequest> out;
    if (!(r > 0) || mw <= 0 || mh <= 0 || R.x2 <= R.x1 || R.y2 <= R.y1) return out;
    const double x1 = R.x1, y1 = R.y1, x2 = R.x2, y2 = R.y2;
    int32_t W = std::min(WmsRound((x2 - x1) / r), mw);
    int32_t H = std::min(WmsRound((y2 - y1) / r), mh);
    // The rectangle is computed back from the rounded pixel count, so that a pixel covers r metres
    // as nearly as whole coordinates allow.
    TIntRect T{R.x1, R.y1, R.x1 + WmsRound(W * r), R.y1 + WmsRound(H * r)};
    // A bound on the rows and columns guards a resolution too fine to finish.
    const int64_t limit = 1000000;
    while (y2 - T.y1 >= r && int64_t(out.size()) < limit) {
        if (T.y2 > y2) {
            T.y2 = R.y2;
            H = WmsRound((T.y2 - T.y1) / r);
        }
        while (x2 - T.x1 >= r && int64_t(out.size()) < limit) {
            // Rounding up can push the edge past the area: 11 m at r = 4 gives 3 pixels and thus
            // 12 m. The edge is drawn back to 11 m and the pixels are counted anew.
            if (T.x2 > x2) {
                T.x2 = R.x2;
                W = WmsRound((T.x2 - T.x1) / r);
            }
            if (W > 0 && H > 0) out.push_back(TGridRequest{T, W, H});
            // The next column starts exactly at the edge of the last one, so neither a gap nor an
            // overlap arises. T.x2 must still be the old edge when W is computed.
            W = std::min(WmsRound((x2 - T.x2) / r), mw);
            T.x1 = T.x2;
            T.x2 = T.x1 + WmsRound(W * r);
            if (W <= 0) break;
        }
        H = std::min(WmsRound((y2 - T.y2) / r), mh);
        // W holds the narrow last column of the row just finished and has to be set back to the
        // full width before the next row starts.
        W = std::min(WmsRound((x2 - x1) / r), mw);
        T = TIntRect{R.x1, T.y2, R.x1 + WmsRound(W * r), T.y2 + WmsRound(H * r)};
        if (H <= 0) break;
    }
    return out;
}

// A server that states no limit gets 4000 here, since UserExtentRequests gives nothing for a limit
// of 0. A server whose base address starts with the rule's address is held to 2000, or to its own
// limit if that is smaller.
void GridRequestLimits(const TWmsServer& server, int32_t& mw, int32_t& mh) {
    mw = server.MaxWidth > 0 ? server.MaxWidth : 4000;
    mh = server.MaxHeight > 0 ? server.MaxHeight : 4000;
    const QString& rule3 = Rules().DirectGetMapUrl;
    if (!rule3.isEmpty() && server.getMapBaseUrl.startsWith(rule3)) {
        mw = std::min(mw, 2000);
        mh = std::min(mh, 2000);
    }
}

// R has to be the area in easting, northing order, not the one turned for the BBOX. False also
// means that the format takes no world file, which the callers accept.
bool WriteImageWorldFile(const QString& imageFile, const TIntRect& R, int32_t w, int32_t h) {
    const QString ext = ExtensionOf(imageFile).toLower();
    if (IsTiffExtension(ext) || w <= 0 || h <= 0) return false;
    const QString wf = WorldFile::GetRasterWorldFileExtension(ext);
    if (wf.isEmpty()) return false;
    // E is negative because image rows run downwards while northing grows upwards. The world file
    // names the centre of the upper left pixel, hence the half steps: for 1000,2000 to 1500,2400
    // at 500 by 400 pixels, A is 1, E is -1 and the point is 1000.5, 2399.5.
    const double A = double(R.x2 - R.x1) / w, E = double(R.y1 - R.y2) / h;
    return WorldFile::WriteWorldFile(imageFile, wf, A, 0, 0, E, R.x1 + A / 2, R.y2 + E / 2);
}

// Fetches url into fileName. The file is not touched before a complete answer has passed the
// checks, so a refused request leaves an earlier image in place.
bool GetMapToFileStream(TWmsServer& server, const QString& fileName, const QString& url) {
    // Logs when the function is left, by whichever return. It holds a reference, so url must
    // outlive the call's body.
    struct TLog {
        const QString& Url;
        ~TLog() { WmsLogToFile(QStringLiteral("WMS.GetMapToFileStream"), Url); }
    } log{url};
    QByteArray body;
    if (!WmsHttp::HttpGet(server, url, body)) return false;
    const QString masked = MaskUrlSecrets(url);
    // A refusing server is no fault of the program: an ordinary box, its
    // parts not merged (an answer or address may hold ';').
    auto refused = [&](const QString& why) { ErrorMessage(s_ErrorWms + QStringLiteral(": ") + masked + u'\n', why, 0, false); };
    if (body.size() < 6) {
        refused(QStringLiteral("The server's answer holds no image."));
        return false;
    }
    // WMS servers send their error report as XML, often with a success status, so HttpGet alone
    // cannot notice it.
    if (body.startsWith("<?xml") || body.startsWith("<?XML")) {
        // Latin-1 gives one character for each byte, so an answer in another encoding still
        // decodes without failing.
        const QString text = QString::fromLatin1(body);
        // The box shows the beginning; the whole answer goes to the ".txt" file.
        constexpr int shownCharacters = 4000;
        refused(QStringLiteral("File name:'") + fileName + QStringLiteral("'\n") +
                (text.size() > shownCharacters ? text.left(shownCharacters) + QStringLiteral("…") : text));
        // The report lies beside the image under the same name: "maps/roads.png" leads to
        // "maps/roads.txt".
        const QString report = QFileInfo(fileName).path() + u'/' + QFileInfo(fileName).completeBaseName() +
                               QStringLiteral(".txt");
        WriteBytes(report, (QStringLiteral("*** WMS Request\n") + masked + QStringLiteral("\n\n*** Error Message\n") +
                            text + u'\n')
                               .toUtf8());
        return false;
    }
    if (!WriteBytes(fileName, body)) {
        refused(QStringLiteral("Cannot write the file '") + fileName + QStringLiteral("'."));
        return false;
    }
    return true;
}

// Appends one line with the secrets masked; an empty LogFilename turns logging off. Destructors
// call this, also while an exception is on its way, so std exceptions must end here: one leaving a
// destructor would terminate the program.
void WmsLogToFile(const QString& routine, const QString& url) {
    try {
        if (WmsWmts.LogFilename.isEmpty()) return;
        QFile f(WmsWmts.LogFilename);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) throw std::runtime_error("cannot open the log");
        // The log names the servers and areas asked for, so it is readable by its owner alone.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write((routine + QStringLiteral(": ") + MaskUrlSecrets(url) + u'\n').toLocal8Bit());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("WmsLogToFile"), ExceptionText(e));
    }
}

// A name matches as it stands or in its file name form, because stored images are named by that
// form. The first entry that matches either way wins. An empty form is not compared, or names made
// up wholly of unusable characters would match each other.
int32_t GetWmsLayerIndex(const TWmsServer& server, const QString& name) {
    const QString safe = SafeFileNamePart(name);
    for (size_t i = 0; i < server.LayerList.size(); ++i) {
        const QString& n = server.LayerList[i].name;
        if (n == name || (!safe.isEmpty() && SafeFileNamePart(n) == safe)) return int32_t(i);
    }
    return -1;
}

// Takes the first field of WmsPar if that folder exists, else the folder of the map file. The
// result ends with '/', so a file name can be appended directly; it is empty for a map without a
// file name and without a chosen folder.
QString GetOfflinePath(const TKmd& kmd) {
    QString chosen = GetFirstField(kmd.WmsPar).trimmed();
    chosen.replace(u'\\', u'/');
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) return chosen.endsWith(u'/') ? chosen : chosen + u'/';
    if (kmd.FileName.isEmpty()) return {};
    return QFileInfo(kmd.FileName).absolutePath() + u'/';
}

// Replaces just the first field, so the other WMS settings in the text survive. The same text goes
// into the map in memory and into its saved record, which have to agree.
void SetOfflineFolder(TKmd& kmd, const QString& folder) {
    QString s = kmd.WmsPar;
    SetFirstField(s, folder);
    kmd.WmsPar = s;
    kmd.SavePStringType(s, 1084);
}

// 0 stands for no known code: no map, no grid, or a grid without an EPSG number. Callers that
// compare codes must not take two zeros for a match.
int32_t MapEpsgCode(const TKmd* kmd) {
    if (!kmd || !kmd->ScaleCs || kmd->ScaleCs->GridZone == 0) return 0;
    int32_t code = 0;
    return CooSys::GetGridEpsgCode(kmd->ScaleCs->GridZone, code) ? code : 0;
}

bool MapGridIsNorthingFirst(const TKmd* kmd) {
    return kmd && kmd->ScaleCs && kmd->ScaleCs->GridZone != 0 && CooSys::IsNorthingFirstGrid(kmd->ScaleCs->GridZone);
}

// Asks the active server for its capabilities and fills its lists from the answer. Init and the
// temporary folder come first, since the answer is stored and read into the same server object.
// showErrors governs just the box for exceptions; HttpGet reports its failures either way.
bool GetActWmsWmtsServerCapabilities(bool showErrors) {
    TWmsServer* s = WmsWmts.ActServer;
    if (!s) return false;
    s->Init();
    s->MakeTemporaryFolder();
    QString u = s->url;
    // Refers to u, not to a copy, so the log shows the address with the parameters added below.
    struct TLog {
        const QString& Url;
        ~TLog() { WmsLogToFile(QStringLiteral("Wms.GetActWmsWmtsServerCapabilities"), Url); }
    } log{u};
    try {
        if (s->serviceType == stWMS) {
            s->CheckAndCleanUrl();
            // An address that already holds the whole request is used as the user entered it.
            if (!s->url.contains(QLatin1String("GetCapabilities"))) {
                AppendUrlSeparator(u);
                u += QStringLiteral("Service=WMS&Version=") + s->version + QStringLiteral("&Request=GetCapabilities");
            }
        } else if (!u.endsWith(QLatin1String(".xml")) && !u.endsWith(QLatin1String(".php"))) {
            if (!u.endsWith(u'?')) u += u'&';
            u += QStringLiteral("Service=WMTS&Version=1.0.0&Request=GetCapabilities");
            if (!s->key.isEmpty()) u += u'&' + s->key;
        }
        // A stop asked for in an earlier piece of work must not end this one.
        LongWork::ForgetAbort();
        UserAbort = false;
        QByteArray body;
        // The extra byte lets a body just over the limit arrive, so that its size shows it to be
        // too large.
        if (!WmsHttp::HttpGet(*s, u, body, WmsCapabilities::MaxCapabilitiesBytes + 1)) return false;
        // Stored before it is read, so the raw answer is there to look at even when reading it
        // throws.
        if (!s->TemporaryFolder.isEmpty()) WriteBytes(s->TemporaryFolder + QStringLiteral("request.xml"), body);
        // The WMS reader needs the map's EPSG code, the WMTS reader the grid's axis order; both
        // come from the current map, so its grid should be set before.
        if (s->serviceType == stWMS) return WmsCapabilities::ReadWms(body, *s, MapEpsgCode(CurrentKmd));
        return WmsCapabilities::ReadWmts(body, *s, MapGridIsNorthingFirst(CurrentKmd));
    } catch (const std::exception& e) {
        if (showErrors)
            ErrorMessage(s_CannotGetWmsCapabilitiesOf + u' ' + s->Name + QStringLiteral(". ") + s_PleaseCheckTheUrl,
                         ExceptionText(e), 1304);
        return false;
    }
}

// Looks for the map's grid among the systems the server offers and leaves the position in SrsIndex
// or TileMatrixSetIndex for the later requests. Supported is complete just when nothing was found,
// because the search stops at the match.
TSrsCheck CheckWmsSrs(TWmsServer& server, const TKmd* kmd) {
    TSrsCheck c;
    // Both are reset before the first return, or a match from an earlier map or server would stay
    // selected.
    server.SrsIndex = -1;
    server.Wmts.TileMatrixSetIndex = -1;
    const int32_t code = MapEpsgCode(kmd);
    if (!kmd || !kmd->ScaleCs || !kmd->ScaleCs->IsRealWorldAndGridDefined()) return c;
    c.HasGrid = true;
    const QString e = QStringLiteral("EPSG:") + QString::number(code);
    QStringList seen;
    auto add = [&](const QString& s) {
        if (!seen.contains(s)) seen << s;
    };
    if (server.serviceType == stWMS) {
        for (int i = 0; i < server.SrsList.size(); ++i) {
            add(server.SrsList[i]);
            if (server.SrsList[i].toLower() == e.toLower()) {
                server.SrsIndex = i;
                c.Found = true;
                break;
            }
        }
    } else {
        // Equal codes only: "ends with" took 2632 for 32632, and 0 for every code ending in 0.
        for (size_t i = 0; i < server.Wmts.TileMatrixSets.size(); ++i) {
            const int32_t crs = server.Wmts.TileMatrixSets[i].SupportedCRS;
            // Without the test for 0 a grid with no EPSG code would match a tile matrix set with
            // no known system.
            if (crs != 0 && crs == code) {
                server.Wmts.TileMatrixSetIndex = int32_t(i);
                c.Found = true;
                break;
            }
            add(QString::number(crs));
        }
    }
    // Sorted as text, so "EPSG:25832" comes before "EPSG:4326".
    seen.sort();
    c.Supported = DelimitedText(seen);
    // A server that lists no system cannot be said to lack this one, so the label is given then
    // too.
    if (c.Found || seen.isEmpty())
        c.Label = QStringLiteral("EPSG ") + QString::number(code) + QStringLiteral(" (") +
                  CooSys::GetGridNameText(kmd->ScaleCs->GridZone) + u')';
    return c;
}

// Three outcomes: without a grid the label stays empty and nothing is said; a grid missing from a
// filled list brings the message and an empty label; otherwise the label names the grid.
void UpdateWmsSrs(TWmsServer& server, const TKmd* kmd, QString& label) {
    label.clear();
    try {
        const TSrsCheck c = CheckWmsSrs(server, kmd);
        if (!c.HasGrid) return;
        if (!c.Found && !c.Supported.isEmpty()) {
            ErrorMessage(s_ThisWmsDoesNotSupportTheCoordinateSystem + u' ' +
                             CooSys::GetGridNameText(kmd->ScaleCs->GridZone) + QStringLiteral(" (EPSG:") +
                             QString::number(MapEpsgCode(kmd)) + QStringLiteral(").\n"),
                         s_SupportedCoordinateSystems + QStringLiteral(": ") + c.Supported, 1304);
            return;
        }
        label = c.Label;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("TWmsDlg"), QStringLiteral("UpdateWmsSrs()"), ExceptionText(e));
    }
}

// Converts 1000 pixels and divides, so that any rounding inside the conversions counts for a
// thousandth only.
double ScreenPixelMetres() { return Zelk2RealWorldDistance(Screen2ZelkDistance(1000)) / 1000.0; }

// Gives the N of 1:N for the view shown on w by h pixels, or 0 when it cannot be told. It is the
// mean of both directions, which differ slightly through whole pixels.
double GetActScreenMapScale(int32_t w, int32_t h) {
    const TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->View || w <= 0 || h <= 0) return 0;
    const double p = GetMonitorAppliedDpi() > 0 ? GetMonitorAppliedDpi() : 96;
    const LRect& v = kmd->View->DrawingAreaRealWorld;
    // Millimetres of terrain per pixel divided by millimetres of screen per pixel. At 96 dpi a
    // pixel is 25.4 / 96 = 0.2646 mm, so 1000 m on 1000 pixels is about 1:3780.
    const double sx = double(v.x2 - v.x1) / w * 1000 / (25.4 / p);
    const double sy = double(v.y2 - v.y1) / h * 1000 / (25.4 / p);
    return (sx + sy) / 2;
}

void CheckWmsLayerScaleRange(uint32_t mn, uint32_t mx, int32_t w, int32_t h) {
    const TWmsServer* s = WmsWmts.ActServer;
    // A layer without a range of its own takes that of the active server.
    if (mn == 0 && mx == 0 && s) {
        mn = s->ScaleMin;
        mx = s->ScaleMax;
    }
    if (mn == 0 && mx == 0) return;
    const double scale = GetActScreenMapScale(w, h);
    if (!ScaleRangeWarningHook) return;
    if (scale < mn || scale > mx)
        ScaleRangeWarningHook(s_ActualScreenMapScale + QStringLiteral(" 1:") + QString::number(WmsRound(scale)) + u' ' +
                              s_IsOutOfWmsLayerScaleRange);
    else
        ScaleRangeWarningHook(QString());
}

// Adds a layer in one of two ways. The view's area takes a single request, kept under a fixed name
// for an online map or under a name with its corner otherwise; a user's extent is cut into several
// requests, each becoming a map of its own. CheckWmsSrs must have set SrsIndex for the current
// grid before.
bool AddWmsLayerAsBackgroundMap(const TAddOptions& o) {
    TProgress progress;
    TKmd* kmd = CurrentKmd;
    TWmsServer* s = WmsWmts.ActServer;
    if (!kmd || !s) return false;
    QString folder = o.Folder;
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    try {
        const QString F = u'.' + o.Format;
        if (s->SrsIndex < 0 || s->SrsIndex >= s->SrsList.size()) {
            ErrorMessage(s_ThisWmsDoesNotSupportTheCoordinateSystem + u' ',
                         (kmd->ScaleCs ? CooSys::GetGridNameText(kmd->ScaleCs->GridZone) : QString()) +
                             QStringLiteral(" (EPSG:") + QString::number(MapEpsgCode(kmd)) + QStringLiteral(")."),
                         1304);
            return false;
        }
        const QString SV = s->SrsList[s->SrsIndex];
        if (o.LayerIndex < 0 || o.LayerIndex >= int32_t(s->LayerList.size())) return false;
        TWmsLayer& layer = s->LayerList[size_t(o.LayerIndex)];
        const QString style = LayerStyle(layer);
        // A layer without a box inherits the server's. layer is a reference, so the box stays with
        // the server's list.
        if (layer.boundingBox.x2 == layer.boundingBox.x1 && s->boundingBox.x2 != s->boundingBox.x1)
            layer.boundingBox = s->boundingBox;
        {
            // A box given in another system than the map's would propose a wrong place, so the
            // server's box is preferred if it has one.
            const bool otherSystem =
                layer.spatialReferenceSystem != QStringLiteral("EPSG:") + QString::number(MapEpsgCode(kmd));
            ProposeLayerPlace(*kmd, otherSystem && s->boundingBox.x2 != s->boundingBox.x1 ? s->boundingBox
                                                                                         : layer.boundingBox);
        }
        const TIntRect E = o.Kind == akUserExtent ? o.Extent : ViewRect(*kmd);
        TIntRect R;
        int32_t W = 0, H = 0;
        if (!ViewRectAndSize(*kmd, E, R, W, H)) throw std::runtime_error("The view has no size.");
        ReduceWidthHeightToWmsMaxWidthHeight(*s, W, H);
        CheckWmsLayerScaleRange(layer.ScaleMin, layer.ScaleMax, W, H);
        s->CheckAndCleanUrl();
        const bool northingFirst = MapGridIsNorthingFirst(kmd);
        const QString layerName = SafeFileNamePart(layer.name);
        if (layerName.isEmpty()) throw std::runtime_error("The layer has no usable name.");
        if (o.Kind != akUserExtent) {
            const QString tempFolder = s->TemporaryFolder.isEmpty() ? s->MakeTemporaryFolder() : s->TemporaryFolder;
            QString N = (o.Kind == akOnline ? folder : tempFolder) + layerName + F;
            // Only the address gets the turned axes; R itself stays as it is for the world file
            // below.
            const QString U = BuildGetMapUrl(*s, o.LayerIndex, W, H, style, SV, F, OrderBBoxAxes(*s, R, northingFirst));
            // A failed request has told the user why (or the user broke it off).
            if (!GetMapToFileStream(*s, N, U)) return false;
            QString extra;
            if (o.Kind == akOnline) {
                // These fields make the map renewable: RenewOnlineBackgroundMap wants m set and k
                // and l filled, and looks up the server by k and the layer by l.
                SetStrField(extra, QLatin1Char('m'), QStringLiteral("1"));
                SetStrField(extra, QLatin1Char('k'), s->Name);
                SetStrField(extra, QLatin1Char('l'), layer.name);
                if (layer.ScaleMax > 0)
                    SetStrField(extra, QLatin1Char('n'), QStringLiteral("1:%1 - 1:%2").arg(layer.ScaleMin).arg(layer.ScaleMax));
                if (extra.startsWith(u'\t')) extra.remove(0, 1);
            } else {
                const QString N2 = folder + layerName + QStringLiteral("_%1_%2").arg(R.x1).arg(R.y1) + F;
                // QFile::rename does not overwrite, so an image of the same corner has to go
                // first. Should the renaming fail, N still names the fetched file and that one is
                // used.
                if (QFileInfo::exists(N2)) QFile::remove(N2);
                if (QFile::rename(N, N2)) N = N2;
            }
            // The world file is in place before the image is handed over, so the position is known
            // by the time the map is created.
            if (!IsTiffExtension(F)) WriteImageWorldFile(N, R, W, H);
            BackgroundMapOptions::NewBackgroundMap(N, true, extra);
            return true;
        }
        int32_t mw = 0, mh = 0;
        // Has to precede BuildGetMapUrl, which can clear the base address this function tests.
        GridRequestLimits(*s, mw, mh);
        const double r = o.Resolution;
        for (const TGridRequest& q : UserExtentRequests(R, r, mw, mh)) {
            const QString U = BuildGetMapUrl(*s, o.LayerIndex, q.Width, q.Height, style, SV, F,
                                             OrderBBoxAxes(*s, q.Rect, northingFirst));
            // The corner in the name keeps the pieces of one extent apart, for example
            // "roads_500000_5400000.png".
            const QString N = folder + layerName + QStringLiteral("_%1_%2").arg(q.Rect.x1).arg(q.Rect.y1) + F;
            if (!GetMapToFileStream(*s, N, U)) return false;   // the images fetched so far stay
            if (!IsTiffExtension(F)) WriteImageWorldFile(N, q.Rect, q.Width, q.Height);
            BackgroundMapOptions::NewBackgroundMap(N, true);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Wms.AddWmsLayerAsBackgroundMap"), folder + u'\n' + ExceptionText(e));
        return false;
    }
}

// Fetches the layer named by the record's k and l fields again for rect. The record is changed
// only on success, and then just its file name. The server named there becomes the active one and
// stays so afterwards.
bool UpdateWmsBackgroundMapLayer(const TIntRect& rect, QString& record) {
    const QString K = GetStrField(record, QLatin1Char('k')), L = GetStrField(record, QLatin1Char('l'));
    LongWork::ShowHintOnStatusBar(s_UpdateWmsLayer + QStringLiteral(": ") + L + QStringLiteral("..."));
    struct THint {
        ~THint() { LongWork::ClearHintOnStatusBar(); }
    } hint;
    try {
        TKmd* kmd = CurrentKmd;
        if (Working || !kmd) return false;
        if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0) return false;
        bool found = false;
        // The name comes from a map's record and may belong to a server that is no longer in the
        // list; such a map is left alone.
        for (const auto& s : WmsWmts.ServiceList)
            if (s->Name == K) found = true;
        if (!found || !TWmsWmts::SetActServer(K)) return false;
        TWmsServer& s = *WmsWmts.ActServer;
        // The result needs no check: with the list still empty, the search for the layer gives -1
        // and ends the update.
        if (s.LayerList.empty()) GetActWmsWmtsServerCapabilities(false);
        const int32_t i = GetWmsLayerIndex(s, L);
        if (i < 0) return false;
        const QString SV = QStringLiteral("EPSG:") + QString::number(MapEpsgCode(kmd));
        // The format asked for follows the extension of the present image, so a renewed map keeps
        // its file type.
        const QString X = ExtensionOf(GetFirstField(record)).toLower();
        if (X.isEmpty()) return false;
        const QString style = LayerStyle(s.LayerList[size_t(i)]);
        TIntRect R;
        int32_t W = 0, H = 0;
        if (!ViewRectAndSize(*kmd, rect, R, W, H)) return false;
        ReduceWidthHeightToWmsMaxWidthHeight(s, W, H);
        const TIntRect B = OrderBBoxAxes(s, R, MapGridIsNorthingFirst(kmd));
        CheckWmsLayerScaleRange(s.LayerList[size_t(i)].ScaleMin, s.LayerList[size_t(i)].ScaleMax, W, H);
        s.CheckAndCleanUrl();
        if (s.TemporaryFolder.isEmpty()) s.MakeTemporaryFolder();
        const QString safe = SafeFileNamePart(s.LayerList[size_t(i)].name);
        if (s.TemporaryFolder.isEmpty() || safe.isEmpty()) return false;
        const QString& rule4 = Rules().FixedWmsCServerName;
        if (!rule4.isEmpty() && K == rule4) {
            QString layer = QString::fromLatin1(QUrl::toPercentEncoding(s.LayerList[size_t(i)].name));
            layer.replace(u'+', QLatin1String("%20"));
            // Four tiles side by side, each 128 units wide: n = 0 covers 189952 to 190080 and n =
            // 3 covers 190336 to 190464.
            for (int n = 0; n < 4; ++n) {
                const QString N = s.TemporaryFolder + safe + QString::number(n) + X;
                QString U = s.url;
                AppendUrlSeparator(U);
                U += QStringLiteral("SERVICE=WMS&REQUEST=GetMap&VERSION=") + s.version + QStringLiteral("&LAYERS=") +
                     layer + QStringLiteral("&STYLES=") + style + u'&' + s.SrsString + u'=' + SV +
                     QStringLiteral("&FORMAT=image/") + X.mid(1) +
                     QStringLiteral("&BBOX=%1,5432960,%2,5433088&WIDTH=256&HEIGHT=256&TILED=true")
                         .arg(189952 + 128 * n)
                         .arg(190080 + 128 * n);
                bool ok = false;
                // The tile must exist already; its old bytes are written back when the answer is
                // no image.
                const QByteArray kept = ReadBytes(N, ok);
                if (!ok) throw std::runtime_error("The present tile cannot be read.");
                QByteArray body;
                const bool got = WmsHttp::HttpGet(s, U, body);
                WriteBytes(N, got && LooksLikeImage(body) ? body : kept);
                WmsLogToFile(QStringLiteral("UpdateWmsBackgroundMapLayer(WMS-C)"), U);
                if (!got) return false;
                if (!IsTiffExtension(X)) {
                    const double A = double(rect.x2 - rect.x1) / 256, E = double(rect.y1 - rect.y2) / 256;
                    WorldFile::WriteWorldFile(N, WorldFile::GetRasterWorldFileExtension(X), A, 0, 0, E,
                                              189952 + 128 * n + A / 2, 5433088 + E / 2);
                }
            }
            return true;
        }
        const QString N = s.TemporaryFolder + safe + X;
        const QString U = BuildGetMapUrl(s, i, W, H, style, SV, X, B);
        bool hadOld = false;
        const QByteArray kept = ReadBytes(N, hadOld);
        QByteArray body;
        const bool got = WmsHttp::HttpGet(s, U, body);
        WmsLogToFile(QStringLiteral("UpdateWmsBackgroundMapLayer"), U);
        // An answer that is no image keeps the previous image, as a failed request does.
        if (!got || !LooksLikeImage(body)) {
            if (hadOld) WriteBytes(N, kept);
            return false;
        }
        if (!WriteBytes(N, body)) return false;
        if (!IsTiffExtension(X)) WriteImageWorldFile(N, R, W, H);
        // A record made with another folder is pointed to the image in the temporary folder, or
        // the map would go on showing the old file.
        if (GetFirstField(record) != N) SetFirstField(record, N);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Wms.UpdateWmsBackgroundMapLayer"), L + u'\n' + ExceptionText(e));
        return false;
    }
}

// Chooses the way by the record's flags: z leads to the WMTS tiles, m with both names filled to
// the WMS request. A record with neither gives false and stays unchanged.
bool RenewOnlineBackgroundMap(TKmd& kmd, QString& record) {
    if (Working) return false;
    try {
        const TIntRect rect = ViewRect(kmd);
        if (GetBoolField(record, QLatin1Char('z'), false)) {
            // Into the server's own folder, never one a map file names.
            return WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(WmtsTiles::bmtOnline, false, QString(), record, nullptr);
        }
        if (GetBoolField(record, QLatin1Char('m'), false) && !GetStrField(record, QLatin1Char('k')).isEmpty() &&
            !GetStrField(record, QLatin1Char('l')).isEmpty())
            return UpdateWmsBackgroundMapLayer(rect, record);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("BackgroundMapOptions.UpdateWmsBackgroundMapTempFile"), ExceptionText(e));
    }
    return false;
}

// Renews the online maps after the view has moved and tells whether any was replaced. A record
// takes part when s is set together with z or m.
bool RenewMovedOnlineMaps(TKmd& kmd) {
    if (Working || !kmd.View || !kmd.Bm || !kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldCord) return false;
    TNumStringList& list = kmd.Bm->BackgroundMapList;
    bool online = false;
    // This first pass spares maps without online layers the work on the view and the requests.
    for (int i = 0; i < list.Count() && !online; ++i) {
        const QString& r = list.Strings(i);
        online = GetBoolField(r, QLatin1Char('s'), false) &&
                 (GetBoolField(r, QLatin1Char('z'), false) || GetBoolField(r, QLatin1Char('m'), false));
    }
    if (!online) return false;
    kmd.View->SetActViewAsRectangle(false);
    if (!kmd.View->HasViewRectangleMoved()) return false;
    // Noted before the requests go out, so the area stays recorded even if they fail.
    kmd.View->LastWmsDrawingAreaRealWorld = kmd.View->DrawingAreaRealWorld;
    bool changed = false;
    for (int i = list.Count() - 1; i >= 0; --i) {
        // The calls in the loop's body work on the same map and could shorten the list, so the
        // index is tested anew each time.
        if (i >= list.Count()) continue;
        QString record = list.Strings(i);
        if (!GetBoolField(record, QLatin1Char('s'), false)) continue;
        if (!GetBoolField(record, QLatin1Char('z'), false) && !GetBoolField(record, QLatin1Char('m'), false)) continue;
        try {
            // The renewal works on a copy; record keeps the old state, which unloading and the way
            // back both need.
            QString renewed = record;
            if (!RenewOnlineBackgroundMap(kmd, renewed)) continue;
            // Unloaded only after the new image has arrived, so a failed request leaves the map on
            // display.
            BackgroundMapOptions::UnloadBackgroundMap(kmd, record);
            // Taken out of the new record alone, so that loading it as new does not start from the
            // old image's values.
            for (const char code : {'x', 'y', 'u', 'v', 'a', 'b'}) DeleteField(renewed, QLatin1Char(code));
            if (!BackgroundMapOptions::LoadBackgroundMap(kmd, renewed, BackgroundMapOptions::lmNew)) {
                // The old image stays in the list: it is loaded again as it was.
                BackgroundMapOptions::LoadBackgroundMap(kmd, record, BackgroundMapOptions::lmReload);
                CurrentRaster = nullptr;
                continue;
            }
            CurrentRaster = nullptr;
            // The list in memory and the saved record get the same text and must stay in step.
            list.SetStrings(i, renewed);
            kmd.SavePString(list.GetNum(i), renewed);
            changed = true;
        } catch (const std::exception& e) {
            // Caught inside the loop, so trouble with one map does not keep the others from being
            // renewed.
            InternalErrorMessage(QStringLiteral("BackgroundMapOptions.UpdateWmsWmtsBackgroundMap"), ExceptionText(e));
        }
    }
    return changed;
}

}
