/*
 * Brings the tiles of a WMTS layer that cover an extent onto the disk and joins them into
 * georeferenced background images. AddOrUpdateWmtsLayerAsBackgroundMap drives it: choose a matrix,
 * walk its grid, download what the cache lacks, merge blocks, then add maps or update the record.
 * Download and merge share no tile data in memory; they meet in the cache folder, whose paths come
 * from TileCacheFile. Downloads run in a local event loop on the calling thread, merges on a
 * thread pool, and world files and error messages wait until the pool is done. The active server
 * in WmsWmts supplies layer, matrix set and key.
 */
#include "background/WmtsTiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "background/WmsHttp.h"
#include "background/WmsMap.h"
#include "background/WorldFile.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"

namespace WmtsTiles {

// Highest number of replies open at the same time during the latest DownloadTiles call, which sets
// it back to 0 at its start.
int32_t LastPeakOpenReplies = 0;

namespace {

// Longest side aimed at for one merged image. MergeBlocks turns it into whole tiles, so 256 pixel
// tiles give 78 a side, 19968 pixels. A tile wider than this still gets a block of its own.
constexpr int32_t MergeBlockPixels = 20000;
// Checked against the bytes received while a reply is still loading, so an oversized body is cut
// off before it is read as a whole.
constexpr qint64 MaxTileBytes = 32 * 1024 * 1024;
// A tile larger than this is refused before decoding.
constexpr int32_t MaxTileSide = 8192;
// A walk over more tiles than this is refused: a typo in the extent.
constexpr int64_t MaxWalkTiles = 50000000;

// NaN becomes 0 and values outside the range stick to its ends, because converting such a double
// to int32_t is undefined. Halves go to the even neighbour in the default rounding mode: 2.5 gives
// 2, 3.5 gives 4.
int32_t TileRound(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(std::nearbyint(v));
}

// Rounds down for negative values too, where a plain cast would go towards zero: -0.2 gives column
// -1, left of the matrix, and not column 0. NaN and out-of-range values are handled as in
// TileRound.
int32_t FloorToInt(double v) {
    if (!(v == v)) return 0;
    v = std::floor(v);
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// "jpgpng" counts as JPEG because MergeTiles writes its merged image as .jpg, whatever kinds of
// tiles went into it. The two must stay in step, or the world file would not match its image.
QString WorldFileExtensionOfFormat(const QString& format) {
    const QString f = format.toLower();
    if (f == QLatin1String("jpg") || f == QLatin1String("jpeg") || f == QLatin1String("jpgpng"))
        return QStringLiteral(".jgw");
    return WorldFile::GetRasterWorldFileExtension(u'.' + f);
}

// A dot counts only after the last slash, so a dot in a folder name is left alone: "/a.b/12.jpg"
// gives "/a.b/12", and "/a.b/12" stays as it is.
QString WithoutExtension(const QString& file) {
    const int slash = file.lastIndexOf(u'/');
    const int dot = file.lastIndexOf(u'.');
    return dot > slash ? file.left(dot) : file;
}

// With png false the bytes are tested for a JPEG start. This catches an error page sent under an
// image content type before it gets into the cache.
bool StartsWithImageMagic(const QByteArray& b, bool png) {
    return png ? b.startsWith("\x89PNG\r\n\x1a\n") : b.startsWith("\xff\xd8\xff");
}

// Assumes 4 GiB when the system does not tell; sysconf gives -1 for a value it does not know.
uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : uint64_t(4) << 30;
}

int32_t MapEpsg() { return WmsMap::MapEpsgCode(CurrentKmd); }

// Ties the progress display to a scope, so that the many early returns and the exceptions of
// AddOrUpdateWmtsLayerAsBackgroundMap close it as well.
struct TProgress {
    TProgress() { LongWork::ShowProgressOnStatusBar(s_AddWmsLayer, s_AddWmsLayer, 0, 0, true); }
    ~TProgress() {
        LongWork::ClearHintOnStatusBar();
        LongWork::CloseProgress();
    }
};

}  // namespace

// Expects the matrices sorted from coarse to fine. Walks up from the finest and keeps the coarsest
// one whose resolution is still at most q metres a pixel; when even the finest is coarser than q,
// that one is taken. Returns -1 for an empty list.
int32_t ChooseTileMatrix(const std::vector<TTileMatrix>& T, double q, bool online) {
    const int32_t n = int32_t(T.size());
    if (n == 0) return -1;
    int32_t k = n - 1;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (T[size_t(i)].ResolutionMeter > q) break;
        k = i;
    }
    // Online maps take the next coarser matrix unless the resolution fits exactly, which means
    // fewer tiles. With 4, 2 and 1 m and q = 1.5 the loop ends at 1 m; 1.5 / 1 is above 1, so the
    // 2 m matrix is used. With q = 2 the 2 m matrix stays.
    if (online && k > 0 && T[size_t(k)].ResolutionMeter > 0 && q / T[size_t(k)].ResolutionMeter > 1) --k;
    return k;
}

// Lists the tiles touching the extent, column by column, along with the grid they lie in. c0, r0,
// nCols and nRows describe the full rectangle, including positions left out of Tiles, so the merge
// can leave those white and still place the others correctly.
TTileWalk WalkTiles(const TTileMatrix& tm, const TWmtsLayer& layer, const QString& setId, double minE, double minN,
                    double maxE, double maxN) {
    TTileWalk w;
    const double ets = tm.ResolutionMeter * tm.TileWidth, nts = tm.ResolutionMeter * tm.TileHeight;
    // The negated comparisons also catch NaN. An empty or reversed extent gives a walk without
    // tiles, not an error.
    if (!(ets > 0) || !(nts > 0) || !(maxE > minE) || !(maxN > minN)) return w;
    const double E0 = tm.TopLeftEasting, N0 = tm.TopLeftNorthing;
    // Columns count eastwards from the top left corner and rows southwards, hence maxN for the
    // first row. With E0 = 0, 256 m tiles and an extent from 300 to 800 m, c0 is 1, and the
    // columns starting at 256, 512 and 768 make nCols 3.
    w.c0 = FloorToInt((minE - E0) / ets);
    w.r0 = FloorToInt((N0 - maxN) / nts);
    const double cols = std::ceil((maxE - (E0 + w.c0 * ets)) / ets), rows = std::ceil(((N0 - w.r0 * nts) - minN) / nts);
    // Tested in double and before the loops, so a huge product cannot overflow an integer, and a
    // NaN is refused too.
    if (!(cols * rows <= double(MaxWalkTiles))) throw std::runtime_error("The extent holds too many tiles.");
    // The limits that decide, one per link of this set.
    std::vector<const TTileMatrixLimits*> limits;
    // Limits whose four numbers are all 0 count as not given; taken literally they would leave
    // just tile 0/0. Within a link the first usable entry for this matrix decides.
    for (const TTileMatrixSetLink& link : layer.TileMatrixSetLink) {
        if (link.TileMatrixSetIdentifier != setId) continue;
        for (const TTileMatrixLimits& l : link.TileMatrixLimits)
            if (l.TileMatrixIdentifier == tm.Identifier &&
                (l.MinTileRow != 0 || l.MaxTileRow != 0 || l.MinTileCol != 0 || l.MaxTileCol != 0)) {
                limits.push_back(&l);
                break;
            }
    }
    int32_t c = w.c0;
    for (double x = E0 + w.c0 * ets; x < maxE; x += ets, ++c) {
        ++w.nCols;
        int32_t r = w.r0, rowsHere = 0;
        for (double y = N0 - w.r0 * nts; y > minN; y -= nts, ++r) {
            ++rowsHere;
            // Tiles outside the matrix are not requested. Where several limits were collected, a
            // tile must lie within every one of them.
            bool skip = c < 0 || c >= tm.MatrixWidth || r < 0 || r >= tm.MatrixHeight;
            for (const TTileMatrixLimits* l : limits)
                if (c < l->MinTileCol || c > l->MaxTileCol || r < l->MinTileRow || r > l->MaxTileRow) skip = true;
            if (!skip) w.Tiles.push_back(TTile{c, r});
        }
        // The row count does not depend on the column, so each pass stores the same number.
        w.nRows = rowsHere;
    }
    return w;
}

// Fills the layer's URL template if one fits the format, and otherwise builds a GetTile request
// with its parameters in the query. The result can contain the server's key, so it has to go
// through MaskUrlSecrets before it is shown.
QString GetTileUrl(const TWmsServer& server, const TWmtsLayer& layer, const TTileMatrixSet& set,
                   const TTileMatrix& tm, int32_t c, int32_t r, const QString& format) {
    QString U;
    for (const TResourceUrl& res : layer.ResourceURLs) {
        // The loop does not stop at a match: with several templates for the format the last one
        // wins. Comparing the end lets "png" match "image/png".
        if (!res.Format.endsWith(format)) continue;
        U = res.Template;
        for (const TDimension& d : layer.Dimension) {
            const QString key = u'{' + d.Identifier + u'}';
            const int at = U.indexOf(key);
            if (at >= 0) U.replace(at, key.size(), d.Default);
        }
        for (const char* style : {"{style}", "{Style}"}) {
            const int at = U.indexOf(QLatin1String(style));
            if (at >= 0) U.replace(at, int(std::strlen(style)), layer.DefaultStyle);
        }
    }
    // Replaces the first occurrence and leaves the URL alone when the placeholder is missing. The
    // closing brace is part of the search text, so "{TileMatrix}" cannot hit the start of
    // "{TileMatrixSet}".
    auto replaceFirst = [&U](const char* key, const QString& value) {
        const int at = U.indexOf(QLatin1String(key));
        if (at >= 0) U.replace(at, int(std::strlen(key)), value);
    };
    replaceFirst("{TileMatrixSet}", set.Identifier);
    replaceFirst("{TileMatrix}", tm.Identifier);
    replaceFirst("{TileRow}", QString::number(r));
    replaceFirst("{TileCol}", QString::number(c));
    // The key is appended as it stands, with no parameter name put before it. An empty URL stays
    // empty, so that the test further down still chooses the query form.
    if (!U.isEmpty() && !server.key.isEmpty()) U += u'?' + server.key;
    const WmsMap::TRequestRules& rules = WmsMap::Rules();
    // Templates starting with one of these two prefixes are dropped in favour of the query form.
    // Empty rules must be skipped, since every string starts with an empty one.
    for (const QString& t : {rules.WmtsTemplateUrl1, rules.WmtsTemplateUrl2})
        if (!t.isEmpty() && U.startsWith(t)) U.clear();
    if (U.isEmpty()) {
        U = server.Wmts.GetTileLink;
        if (!U.endsWith(u'?')) U += u'?';
        U += QStringLiteral("SERVICE=WMTS&VERSION=1.0.0&REQUEST=GetTile&LAYER=") + layer.Identifier +
             QStringLiteral("&FORMAT=image/") + format + QStringLiteral("&Style=") + layer.DefaultStyle +
             QStringLiteral("&TileRow=") + QString::number(r) + QStringLiteral("&TileCol=") + QString::number(c) +
             QStringLiteral("&TileMatrixSet=") + set.Identifier + QStringLiteral("&TileMatrix=") + tm.Identifier;
        if (!server.key.isEmpty()) U += u'&' + server.key;
    }
    return U;
}

// The path is matrix/column/row below folder, which must end with a slash. For "jpgpng" the kind
// is unknown until the tile has arrived: an existing .png is returned, otherwise the .jpg name,
// whether or not that file exists. "jpeg" is stored as .jpg, the ending DownloadTiles gives JPEG
// data.
QString TileCacheFile(const QString& folder, const TTileMatrix& tm, int32_t c, int32_t r, const QString& format) {
    const QString base = folder + SafeFileNamePart(tm.Identifier) + u'/' + QString::number(c) + u'/' + QString::number(r);
    if (format == QLatin1String("jpgpng")) {
        const QString png = base + QStringLiteral(".png");
        return QFileInfo::exists(png) ? png : base + QStringLiteral(".jpg");
    }
    if (format == QLatin1String("jpeg")) return base + QStringLiteral(".jpg");
    return base + u'.' + format;
}

// Splits the grid into blocks of whole tiles, with smaller ones at the right and bottom edges. 100
// columns of 256 pixel tiles become blocks of 78 and 22. The order, down each column of blocks
// first, fixes the block index that MergeTiles puts into online file names.
std::vector<TMergeBlock> MergeBlocks(int32_t c0, int32_t r0, int32_t nCols, int32_t nRows, int32_t tw, int32_t th) {
    std::vector<TMergeBlock> out;
    if (tw <= 0 || th <= 0) return out;
    const int32_t bx = std::max(1, MergeBlockPixels / tw), by = std::max(1, MergeBlockPixels / th);
    for (int64_t c = c0; c < int64_t(c0) + nCols; c += bx)
        for (int64_t r = r0; r < int64_t(r0) + nRows; r += by)
            out.push_back(TMergeBlock{int32_t(c), int32_t(r), int32_t(std::min<int64_t>(bx, c0 + nCols - c)),
                                      int32_t(std::min<int64_t>(by, r0 + nRows - r))});
    return out;
}

// Fetches urls[i] for files[i] and returns the number of tiles stored. The ending of files[i] is
// only a suggestion: the type received decides between .png and .jpg. The target folders must
// already exist. The call blocks in an event loop of its own, so other events are handled while it
// waits.
int32_t DownloadTiles(const QStringList& files, const QStringList& urls, const QString& reportFolder,
                      int32_t maxOpen) {
    LastPeakOpenReplies = 0;
    const int32_t total = int32_t(std::min(files.size(), urls.size()));
    if (total == 0) return 0;
    // With 0 no request would ever start.
    maxOpen = std::max(1, maxOpen);
    // One client per open reply, as each keeps at most six connections to a host.
    std::vector<std::unique_ptr<QNetworkAccessManager>> access;
    std::vector<bool> busy(size_t(maxOpen), false);
    for (int32_t k = 0; k < maxOpen; ++k) {
        access.push_back(std::make_unique<QNetworkAccessManager>());
        if (WmsHttp::Hooks.Proxy) access.back()->setProxy(WmsHttp::Hooks.Proxy());
    }
    int32_t next = 0, open = 0, done = 0, written = 0, failed = 0;
    QString firstFailure;
    bool aborted = false;
    QEventLoop loop;
    std::vector<QPointer<QNetworkReply>> replies;
    std::function<void()> startNext;
    // Runs once for a finished reply: frees its slot, stores the tile and starts the next request.
    // Slot and open count must be given back before startNext, which relies on both to find room.
    auto finish = [&](QNetworkReply* reply, int32_t i, size_t slot) {
        --open;
        busy[slot] = false;
        ++done;
        // 0 when no HTTP answer came at all, for example after a failed connection.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (!aborted && reply->error() == QNetworkReply::NoError && status > 0 && status < 400) {
            // The exact content type decides the cache file's kind.
            const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            const bool png = type == "image/png", jpeg = type == "image/jpeg";
            if ((png || jpeg) && StartsWithImageMagic(body, png)) {
                // Written beside and renamed: a tile is whole or not there. No
                // sync to the disk a tile: the cache can lose one and fetch it again.
                const QString name = WithoutExtension(files[i]) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
                QFile f(name + QStringLiteral(".part"));
                bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(body) == body.size();
                f.close();
                // The rename stays within one folder and replaces an older file in one step. The
                // file is closed first, so that buffered bytes are written out before the tile
                // gets its final name.
                ok = ok && std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(name).constData()) == 0;
                if (ok) ++written;
                else QFile::remove(f.fileName());
            }
        } else if (!aborted && (status <= 0 || status < 400)) {
            // Counts replies that broke off or got no answer. A status of 400 or more is not
            // reported: servers answer that way for tiles they do not have, and the spot stays
            // white. Only the first failure is kept for the message, with its secrets masked.
            ++failed;
            if (firstFailure.isEmpty()) firstFailure = MaskUrlSecrets(urls[i]) + u'\n' + reply->errorString();
        }
        // Deleted later because this code runs inside a signal of the reply itself.
        reply->deleteLater();
        LongWork::ShowHintOnStatusBar(s_DownloadTiles + QStringLiteral(" (%1/%2)... ").arg(done).arg(total));
        // After an abort, done may never reach total, as the remaining tiles are not started; the
        // loop then ends with the last open reply.
        if (done == total || (aborted && open == 0)) loop.quit();
        else startNext();
    };
    // Fills up the free slots, and is called again from finish after each reply. With 100 tiles
    // and maxOpen 8, eight start at once and each one that ends makes room for the next.
    startNext = [&] {
        while (!aborted && open < maxOpen && next < total) {
            const int32_t i = next++;
            QNetworkRequest request(QUrl(urls[i], QUrl::TolerantMode));
            request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("ZELK 2020"));
            request.setRawHeader("Accept", "text/html, */*");
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            request.setTransferTimeout(60000);
            // There is always a free slot here: the number of busy ones equals open, which is
            // below maxOpen.
            const size_t slot = size_t(std::find(busy.begin(), busy.end(), false) - busy.begin());
            busy[slot] = true;
            QNetworkReply* reply = access[slot]->get(request);
            replies.push_back(reply);
            ++open;
            LastPeakOpenReplies = std::max(LastPeakOpenReplies, open);
            // Goes by the bytes that have arrived, as the announced length may be missing or
            // wrong. The aborted reply ends with an error, so nothing of it is stored.
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
                if (got > MaxTileBytes) reply->abort();
            });
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&finish, reply, i, slot] { finish(reply, i, slot); });
        }
    };
    Platform::WatchEscape([&] {
        // Set before the aborts, because aborting a reply brings finish into play. Without the
        // flag finish would start new requests and append to replies while this loop walks through
        // it.
        aborted = true;
        for (auto& r : replies)
            if (r) r->abort();
    });
    startNext();
    // Without an open reply nothing would be left to call quit, and exec would wait forever.
    if (open > 0) loop.exec();
    Platform::StopWatchingEscape();
    for (auto& r : replies)
        if (r) {
            // Disconnected before the abort, so that no late signal reaches finish and the local
            // variables it uses.
            r->disconnect();
            r->abort();
            r->deleteLater();
        }
    LongWork::ClearHintOnStatusBar();
    if (failed > 0)
        InternalErrorMessage(QStringLiteral("Wms.AddOrUpdateWmtsLayerAsBackgroundMap"),
                             reportFolder + u'\n' + firstFailure +
                                 (failed > 1 ? QStringLiteral("\n(%1 tiles failed)").arg(failed) : QString()));
    return written;
}

// Draws one block's cached tiles into a single image and writes it. Runs on a pool thread, so it
// shows no message and hands errors back in the result. Missing tiles stay white without a report;
// an unreadable one is reported but does not stop the block.
TMergedImage MergeTiles(const TMergeBlock& b, TTileMatrix tm, const QString& tileFolder, const QString& outputFolder,
                        TWmtsBackgroundMapType type, const QString& layerId, const QString& format, int32_t blockIndex) {
    TMergedImage result;
    QString& error = result.Error;
    const double ets = tm.ResolutionMeter * tm.TileWidth, nts = tm.ResolutionMeter * tm.TileHeight;
    const double X0 = tm.TopLeftEasting + b.Col * ets, Y0 = tm.TopLeftNorthing - b.Row * nts;
    QString ext = format == QLatin1String("jpgpng") ? QStringLiteral("jpg") : format;
    QString name;
    // An online map keeps its file name, so an update overwrites the image. Other maps carry the
    // matrix and the rounded top left corner in the name, which keeps different extents apart.
    if (type == bmtOnline) {
        name = SafeFileNamePart(layerId) + QStringLiteral("_wmts");
        // Online blocks beyond the first get names of their own.
        if (blockIndex > 0) name += u'_' + QString::number(blockIndex + 1);
    } else {
        QString id = tm.Identifier;
        id.replace(u':', u'_');
        name = SafeFileNamePart(id) + QStringLiteral("_%1_%2").arg(TileRound(X0)).arg(TileRound(Y0));
    }
    // An identifier with nothing usable leaves just the suffix, which starts with "_". An
    // identifier whose first character was replaced by "_" is refused in the same way.
    if (name.isEmpty() || name.startsWith(u'_')) {
        error = QStringLiteral("WMS.AddWmtsLayerAsBackgroundMap.Merge\nno usable name");
        return result;
    }
    const QString file = outputFolder + name + u'.' + ext;
    result.File = file;
    result.West = X0;
    result.North = Y0;
    try {
        double t = tm.ResolutionMeter;
        int32_t tw = tm.TileWidth, th = tm.TileHeight;
        QImage image(b.nx * tw, b.ny * th, QImage::Format_RGB32);
        if (image.isNull()) throw std::runtime_error("Not enough memory for the merged image.");
        image.fill(Qt::white);
        bool first = true;
        for (int32_t i = b.Col; i < b.Col + b.nx; ++i)
            for (int32_t j = b.Row; j < b.Row + b.ny; ++j) {
                QString tile = TileCacheFile(tileFolder, tm, i, j, format);
                if (format == QLatin1String("jpgpng")) {
                    const QString jpg = WithoutExtension(tile) + QStringLiteral(".jpg");
                    tile = QFileInfo::exists(jpg) ? jpg : WithoutExtension(tile) + QStringLiteral(".png");
                }
                if (!QFileInfo::exists(tile)) continue;
                QImageReader reader(tile, tile.endsWith(QLatin1String("png")) ? "png" : "jpeg");
                // Read from the file header, so a tile with huge dimensions is turned away before
                // memory is taken for its pixels. It then counts as unreadable.
                const QSize size = reader.size();
                QImage img;
                if (size.isValid() && size.width() <= MaxTileSide && size.height() <= MaxTileSide) img = reader.read();
                if (img.isNull()) {
                    // Reported after the merge, once per block.
                    if (error.isEmpty())
                        error = QStringLiteral("WMS.AddWmtsLayerAsBackgroundMap.MergeTiles\nFilenameTile: ") + tile;
                    continue;
                }
                // The first readable tile sets the real pixel size, since some servers send larger
                // tiles than the matrix states. With 256 stated, 512 received and 2 m a pixel, t
                // becomes 2 * 256 / 512 = 1 m and the block covers the same ground. Nothing has
                // been drawn yet, so the new image loses nothing.
                if (first) {
                    first = false;
                    if (img.width() != tw && img.width() > 0) {
                        t = t * tw / img.width();
                        tw = img.width();
                        th = img.height();
                        image = QImage(b.nx * tw, b.ny * th, QImage::Format_RGB32);
                        if (image.isNull()) throw std::runtime_error("Not enough memory for the merged image.");
                        image.fill(Qt::white);
                    }
                }
                // From here on each tile must be exactly tw by th pixels and Format_RGB32, or the
                // row copy below would read or write past the rows.
                if (img.size() != QSize(tw, th)) img = img.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                if (img.hasAlphaChannel()) {
                    // Transparent parts show the paper: a plain conversion would
                    // keep their colour (mostly black) and drop the alpha.
                    QImage flat(tw, th, QImage::Format_RGB32);
                    flat.fill(Qt::white);
                    QPainter painter(&flat);
                    painter.drawImage(0, 0, img);
                    painter.end();
                    img = flat;
                } else {
                    img = img.convertToFormat(QImage::Format_RGB32);
                }
                const int32_t x = (i - b.Col) * tw, y = (j - b.Row) * th;
                // Copied row by row because the block's rows are longer than the tile's. A
                // Format_RGB32 pixel takes 4 bytes.
                for (int32_t row = 0; row < th; ++row)
                    std::memcpy(image.scanLine(y + row) + size_t(x) * 4, img.constScanLine(row), size_t(tw) * 4);
            }
        QImageWriter writer(file, file.endsWith(QLatin1String(".png")) ? "png" : "jpeg");
        if (!file.endsWith(QLatin1String(".png"))) writer.setQuality(95);
        result.PixelSize = t;
        if (!writer.write(image)) throw std::runtime_error(writer.errorString().toStdString());
        result.Written = true;
    } catch (const std::exception& e) {
        error = QStringLiteral("WMS.AddWmtsLayerAsBackgroundMap.Merge\n") + ExceptionText(e);
    }
    return result;
}

// Merges the blocks in parallel and returns the image names in block order, whichever task ends
// first. World files are written only for images that were written.
QStringList MergeAllBlocks(const std::vector<TMergeBlock>& blocks, const TTileMatrix& tm, const QString& tileFolder,
                           const QString& outputFolder, const QString& wfExt, TWmtsBackgroundMapType type,
                           const QString& layerId, const QString& format) {
    std::vector<TMergedImage> merged(blocks.size());
    // Starts at 1 so that an empty block list does not divide by zero. A full block of 78 by 78
    // tiles with 256 pixels needs about 1.6 GB; with 16 GiB of memory, half of it allows five at a
    // time.
    uint64_t largest = 1;
    for (const TMergeBlock& b : blocks)
        largest = std::max<uint64_t>(largest, uint64_t(b.nx) * tm.TileWidth * uint64_t(b.ny) * tm.TileHeight * 4);
    // Blocks in flight at once: as many as half the memory holds.
    const int32_t byMemory = int32_t(std::max<uint64_t>(1, PhysicalMemory() / 2 / largest));
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, std::min({byMemory, QThread::idealThreadCount(), int32_t(blocks.size())})));
    // Each task writes just its own element of merged, which has its final size already, so no
    // lock is needed. k is copied, while the rest is taken by reference and stays valid because
    // waitForDone comes before the return.
    for (size_t k = 0; k < blocks.size(); ++k)
        pool.start([&, k] {
            merged[k] = MergeTiles(blocks[k], tm, tileFolder, outputFolder, type, layerId, format, int32_t(k));
        });
    pool.waitForDone();
    QStringList out;
    // World files and reports on this (the GUI) thread, after the tasks.
    for (const TMergedImage& m : merged) {
        if (m.Written) {
            const double t = m.PixelSize;
            // A world file gives the centre of the top left pixel, not its corner. For West 1000,
            // North 5000 and 2 m pixels that is 1001 and 4999. The negative height says that rows
            // run south.
            WorldFile::WriteWorldFile(m.File, wfExt, t, 0, 0, -t, m.West + t / 2, m.North - t / 2);
        }
        if (!m.Error.isEmpty()) InternalErrorMessage(m.Error.section(u'\n', 0, 0), m.Error.section(u'\n', 1));
        if (!m.File.isEmpty()) out << m.File;
    }
    return out;
}

// With add true it uses the layer and matrix set already active on the server, and needs options.
// With add false it finds them again from the record's fields and makes that server the active
// one. Returns false on refusal or error; exceptions are reported here and do not leave the
// function.
bool AddOrUpdateWmtsLayerAsBackgroundMap(TWmtsBackgroundMapType type, bool add, const QString& folder,
                                         QString& record, const TWmtsAddOptions* options) {
    TProgress progress;
    QString localPath = folder;
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd) return false;
        QString format;
        if (!add) {
            const QString K = GetStrField(record, QLatin1Char('k')), L = GetStrField(record, QLatin1Char('l')),
                          M = GetStrField(record, QLatin1Char('e'));
            if (Working) return false;
            bool known = false;
            for (const auto& s : WmsWmts.ServiceList)
                if (s->Name == K) known = true;
            if (!known || !TWmsWmts::SetActServer(K)) return false;
            TWmsServer& s = *WmsWmts.ActServer;
            // Capabilities are fetched only when none are loaded; without them neither layer nor
            // matrix set could be looked up.
            if (s.Wmts.Layers.empty()) WmsMap::GetActWmsWmtsServerCapabilities(false);
            format = GetStrFieldDef(record, QLatin1Char('j'), QStringLiteral("jpg"));
            s.Wmts.ActImageFormat = format;
            for (size_t i = 0; i < s.Wmts.Layers.size(); ++i)
                if (s.Wmts.Layers[i].Identifier == L) {
                    s.Wmts.SetActLayer(int32_t(i));
                    break;
                }
            // Reset first, so that a set the server no longer offers is noticed below and the one
            // used before is not taken by mistake.
            s.Wmts.TileMatrixSetIndex = -1;
            for (size_t i = 0; i < s.Wmts.TileMatrixSets.size(); ++i)
                if (s.Wmts.TileMatrixSets[i].Identifier == M) {
                    s.Wmts.SetActTileMatrixSet(int32_t(i));
                    break;
                }
            if (s.Wmts.TileMatrixSetIndex < 0) {
                InternalErrorMessage(QStringLiteral("Wms.AddOrUpdateWmtsLayerAsBackgroundMap: TileMatrixSet not found (2)!"));
                return false;
            }
        } else {
            if (!WmsWmts.ActServer || !options) return false;
            format = options->Format;
            WmsWmts.ActServer->Wmts.ActImageFormat = format;
        }
        TWmsServer& s = *WmsWmts.ActServer;
        const TTileMatrixSet& set = s.Wmts.ActTileMatrixSet;
        const TWmtsLayer& layer = s.Wmts.ActLayer;
        const QString wfExt = WorldFileExtensionOfFormat(format);
        // For the first background map of a drawing without a real-world offset. If the drawing
        // lies outside the set's bounding box, a georeference is set at the centre of the box,
        // rounded to whole kilometres: eastings 500000 and 700400 give 600.2, so 600000. A box
        // without width counts as unknown.
        if (add && kmd->ScaleCs && kmd->Bm && kmd->Bm->BackgroundMapList.IsEmpty() && kmd->ScaleCs->IsRealWorldCord &&
            kmd->ScaleCs->RealWorldOfsX == 0 && kmd->ScaleCs->RealWorldOfsY == 0 && kmd->View) {
            const TIntRect& box = set.BoundingBox.Rect;
            const LRect& v = kmd->View->DrawingAreaRealWorld;
            const bool touches = v.x1 <= box.x2 && box.x1 <= v.x2 && v.y1 <= box.y2 && box.y1 <= v.y2;
            if (!touches && box.x1 != box.x2) {
                GeorefRaster::Georef = GeorefRaster::TGeoreference();
                QString scratch = QStringLiteral("wmts.png");
                GeorefRaster::Command(scratch, TileRound((set.BoundingBox.EastingMin + set.BoundingBox.EastingMax) / 2000) * 1000,
                                      TileRound((set.BoundingBox.NorthingMin + set.BoundingBox.NorthingMax) / 2000) * 1000);
                kmd->View->SetActViewAsRectangle(false);
            }
        }
        const int32_t epsg = MapEpsg();
        // Tiles are not reprojected, so both codes must agree. The test for 0 is needed because an
        // unknown code on both sides would otherwise pass as equal.
        if (set.SupportedCRS != epsg || epsg == 0) {
            ErrorMessage(s_ThisWmsDoesNotSupportTheCoordinateSystem + u' ',
                         (kmd->ScaleCs ? CooSys::GetGridNameText(kmd->ScaleCs->GridZone) : QString()) +
                             QStringLiteral(" (EPSG:") + QString::number(epsg) + QStringLiteral(")."),
                         1304);
            return false;
        }
        // Comes before the paths below, which are built on this folder. The tile cache always lies
        // there, even when the caller wants the merged images in another folder.
        if (s.TemporaryFolder.isEmpty() && s.MakeTemporaryFolder().isEmpty())
            throw std::runtime_error("The server's temporary folder cannot be made.");
        if (localPath.isEmpty()) localPath = s.TemporaryFolder;
        if (!localPath.endsWith(u'/')) localPath += u'/';
        const QString layerFolder = SafeFileNamePart(layer.Identifier);
        if (layerFolder.isEmpty()) throw std::runtime_error("The layer has no usable identifier.");
        const QString layerPath = s.TemporaryFolder + layerFolder + u'/';
        const QString cachePath = layerPath + QStringLiteral("TileCache/");
        QDir().mkpath(layerPath);
        // The wanted metres a pixel: the user's choice, or what one screen pixel covers now.
        const double q = type == bmtUserDefinied && options ? options->Resolution : WmsMap::ScreenPixelMetres();
        const int32_t k = ChooseTileMatrix(set.TileMatrix, q, type == bmtOnline);
        if (k < 0) throw std::runtime_error("The tile matrix set has no tile matrix.");
        const TTileMatrix tm = set.TileMatrix[size_t(k)];
        double minE, minN, maxE, maxN;
        if (type == bmtUserDefinied && options) {
            minE = options->Extent.x1;
            minN = options->Extent.y1;
            maxE = options->Extent.x2;
            maxN = options->Extent.y2;
        } else {
            const LRect v = kmd->View ? kmd->View->DrawingAreaRealWorld : LRect{};
            minE = v.x1;
            minN = v.y1;
            maxE = v.x2;
            maxN = v.y2;
        }
        const QString matrixFolder = cachePath + SafeFileNamePart(tm.Identifier) + u'/';
        // Without this stop, tiles of different matrices would share the same column folders and
        // be mistaken for one another.
        if (SafeFileNamePart(tm.Identifier).isEmpty()) throw std::runtime_error("The tile matrix has no usable identifier.");
        QDir().mkpath(matrixFolder);
        LongWork::ShowHintOnStatusBar(s_DownloadTiles + QStringLiteral("..."));
        const TTileWalk walk = WalkTiles(tm, layer, set.Identifier, minE, minN, maxE, maxN);
        QStringList files, urls;
        // Only tiles missing from the cache are requested, so a repeated call for the same extent
        // can do without the network.
        for (const TTile& t : walk.Tiles) {
            const QString f = TileCacheFile(cachePath, tm, t.Col, t.Row, format);
            bool cached = QFileInfo::exists(f);
            if (!cached && format == QLatin1String("jpgpng"))
                cached = QFileInfo::exists(WithoutExtension(f) + QStringLiteral(".png"));
            if (cached) continue;
            // DownloadTiles opens its files without making folders, so the column folder has to be
            // there first.
            QDir().mkpath(matrixFolder + QString::number(t.Col));
            files << f;
            urls << GetTileUrl(s, layer, set, tm, t.Col, t.Row, format);
        }
        // Counts the tiles to download, not those already cached. A refusal ends the call before
        // the first request; without a hook the download starts unasked.
        if (files.size() > AskAboveTiles && AskManyTilesHook && !AskManyTilesHook(int32_t(files.size()))) return false;
        // The number stored is not needed here: after Escape or failed requests the merge goes on
        // with what the cache holds.
        DownloadTiles(files, urls, localPath);
        LongWork::ShowHintOnStatusBar(s_MergeTiles + QStringLiteral("..."));
        const std::vector<TMergeBlock> blocks = MergeBlocks(walk.c0, walk.r0, walk.nCols, walk.nRows, tm.TileWidth, tm.TileHeight);
        const QStringList images = MergeAllBlocks(blocks, tm, cachePath, localPath, wfExt, type, layer.Identifier, format);
        LongWork::ShowHintOnStatusBar(s_LoadBackgroundMap + QStringLiteral("..."));
        if (add) {
            // Each block becomes a background map of its own. An online map also gets server,
            // layer, matrix set and format in the fields k, l, e and j, which the update branch
            // above reads back; a name changed here must be changed there too.
            for (const QString& image : images) {
                QString fields;
                if (type == bmtOnline) {
                    SetStrField(fields, QLatin1Char('z'), QStringLiteral("1"));
                    SetStrField(fields, QLatin1Char('k'), s.Name);
                    SetStrField(fields, QLatin1Char('l'), layer.Identifier);
                    SetStrField(fields, QLatin1Char('e'), set.Identifier);
                    SetStrField(fields, QLatin1Char('j'), format);
                    if (fields.startsWith(u'\t')) fields.remove(0, 1);
                }
                BackgroundMapOptions::NewBackgroundMap(image, true, fields);
            }
        } else if (!images.isEmpty() && GetFirstField(record) != images.front()) {
            SetFirstField(record, images.front());
        }
        return !images.isEmpty();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Wms.AddOrUpdateWmtsLayerAsBackgroundMap"),
                             localPath + u'\n' + ExceptionText(e));
        return false;
    }
}

}
