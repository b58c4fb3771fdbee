// WMTS tiles: 1,000 missing tiles from a loopback server that delays every
// reply by 20 ms (goal: within 1.4 × 1,000 / 8 × 20 ms), and the merge of
// 40 × 40 cached 256-pixel tiles beside gdalbuildvrt plus gdal_translate of
// the same tiles into the same format.
#include <benchmark/benchmark.h>

#include <memory>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "background/WmtsTiles.h"

namespace {

// Answers every GET with the same small PNG after delayMs.
class TDelayingTileServer {
public:
    // The server lives in the thread that creates it, so it accepts and answers only while that
    // thread's event loop runs.
    explicit TDelayingTileServer(int delayMs) {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(qRgb(120, 160, 90));
        // Encoded once here, so that PNG compression adds nothing to the reply times.
        Body = [&tile] {
            QByteArray b;
            QBuffer buffer(&b);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
            return b;
        }();
        // Without a port argument the system picks a free one, which Base() then reads back for
        // the URLs.
        Server.listen(QHostAddress::LocalHost);
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this, delayMs] {
            // Takes all waiting connections, as several may have arrived by the time the signal is
            // handled; a null pointer ends the loop.
            while (QTcpSocket* s = Server.nextPendingConnection()) {
                // Collects the request of this one connection across readyRead signals, since a
                // request may arrive in pieces. The lambda holds the shared pointer and keeps it
                // alive between calls.
                auto head = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head, delayMs] {
                    head->append(s->readAll());
                    // Waits for the blank line that ends the request header. The buffer is then
                    // replaced by the mark "\x01", so bytes that arrive later on this connection
                    // do not start a second reply.
                    if (!head->contains("\r\n\r\n") || head->startsWith("\x01")) return;
                    *head = "\x01";
                    // Each connection has its own timer, so the delays of parallel requests
                    // overlap instead of adding up. A precise timer avoids the few per cent by
                    // which Qt's coarse timers may be off. With s as context the callback is
                    // dropped if the socket is gone first.
                    QTimer::singleShot(delayMs, Qt::PreciseTimer, s, [this, s] {
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                 QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
                        // Closes only after the pending bytes are written. Each tile therefore
                        // needs a new connection, as the "Connection: close" header announces.
                        s->disconnectFromHost();
                    });
                });
                // The accepted sockets belong to the server and would otherwise pile up until it
                // is destroyed.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Server.serverPort()); }
    QByteArray Body;

private:
    QTcpServer Server;
};

// Argument: the server's delay in ms; 0 shows the loopback round trips alone.
void BM_WmtsDownload1000Tiles(benchmark::State& state) {
    TDelayingTileServer server(int(state.range(0)));
    for (auto _ : state) {
        // A fresh folder in each pass makes every tile a missing one. Creating it and removing it
        // with its 1,000 files falls within the timed part.
        QTemporaryDir dir;
        QStringList files, urls;
        for (int i = 0; i < 1000; ++i) {
            files << dir.filePath(QStringLiteral("%1.png").arg(i));
            urls << server.Base() + QStringLiteral("/tile/%1.png").arg(i);
        }
        const int written = WmtsTiles::DownloadTiles(files, urls, dir.path());
        if (written != 1000) state.SkipWithError("not every tile arrived");
    }
    // For 20 ms this is 1.4 × 125 × 20 = 3,500 ms. With a delay of 0 the counter is 0 and sets no
    // goal.
    state.counters["goal_ms"] = 1.4 * 1000 / 8 * double(state.range(0));
    state.counters["peak_open"] = WmtsTiles::LastPeakOpenReplies;
}
BENCHMARK(BM_WmtsDownload1000Tiles)->Arg(20)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// 40 × 40 tiles of 256 pixels with world files (for GDAL), in the cache's layout.
struct TTileFolder {
    // Holds the cached tiles, the merge results and the GDAL files alike, and removes them all
    // when the struct is destroyed.
    QTemporaryDir Dir;
    TTileMatrix Tm;
    QString Cache, Out;
    TTileFolder() {
        Tm.Identifier = QStringLiteral("m");
        // At 1 m per pixel a tile covers 256 m and the whole matrix 10,240 m, counted east and
        // south from the top left corner.
        Tm.ResolutionMeter = 1;
        Tm.TileWidth = Tm.TileHeight = 256;
        Tm.MatrixWidth = Tm.MatrixHeight = 40;
        Tm.TopLeftEasting = 500000;
        Tm.TopLeftNorthing = 5300000;
        // The trailing slash matters, because the names below are appended to this string
        // directly.
        Cache = Dir.filePath(QStringLiteral("cache/"));
        Out = Dir.filePath(QStringLiteral("out/"));
        QDir().mkpath(Out);
        for (int c = 0; c < 40; ++c) {
            // One folder per column with one file per row: column 3, row 7 is m/3/7.png.
            QDir().mkpath(Cache + QStringLiteral("m/%1").arg(c));
            for (int r = 0; r < 40; ++r) {
                QImage tile(256, 256, QImage::Format_RGB32);
                // The factors keep each channel within a byte: 39 × 6 and 78 × 3 both give 234.
                tile.fill(qRgb(c * 6, r * 6, (c + r) * 3));
                const QString name = Cache + QStringLiteral("m/%1/%2.png").arg(c).arg(r);
                tile.save(name, "PNG");
                QFile w(Cache + QStringLiteral("m/%1/%2.pgw").arg(c).arg(r));
                if (w.open(QIODevice::WriteOnly))
                    w.write(QStringLiteral("1\n0\n0\n-1\n%1\n%2\n").arg(500000 + c * 256 + 0.5).arg(5300000 - r * 256 - 0.5).toLatin1());
            }
        }
    }
};
// The first call writes all 1,600 tiles, so the benchmarks call it ahead of their timed loops.
// Both then read the same files.
TTileFolder& Tiles() {
    static TTileFolder t;
    return t;
}

void BM_WmtsMerge40x40Tiles(benchmark::State& state) {
    TTileFolder& t = Tiles();
    const std::vector<WmtsTiles::TMergeBlock> blocks = WmtsTiles::MergeBlocks(0, 0, 40, 40, 256, 256);
    for (auto _ : state)
        benchmark::DoNotOptimize(WmtsTiles::MergeAllBlocks(blocks, t.Tm, t.Cache, t.Out, QStringLiteral(".pgw"),
                                                           WmtsTiles::bmtCurrentView, QStringLiteral("l"),
                                                           QStringLiteral("png")));
}
BENCHMARK(BM_WmtsMerge40x40Tiles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_GdalBuildVrtAndTranslate40x40Tiles(benchmark::State& state) {
    // Without this check the loop would time failed process starts and report them as a very fast
    // GDAL.
    if (QStandardPaths::findExecutable(QStringLiteral("gdalbuildvrt")).isEmpty()) {
        state.SkipWithError("GDAL is not installed");
        return;
    }
    TTileFolder& t = Tiles();
    QStringList tiles;
    for (int c = 0; c < 40; ++c)
        for (int r = 0; r < 40; ++r) tiles << t.Cache + QStringLiteral("m/%1/%2.png").arg(c).arg(r);
    // The names are handed over in a file, which keeps 1,600 paths off the command line.
    const QString list = t.Dir.filePath(QStringLiteral("tiles.txt"));
    QFile f(list);
    if (f.open(QIODevice::WriteOnly)) f.write(tiles.join(u'\n').toLocal8Bit());
    // Closing flushes the list to disk before gdalbuildvrt reads it.
    f.close();
    for (auto _ : state) {
        // The VRT only refers to the tiles; the pixels are read and the PNG is written by
        // gdal_translate. The two together are what compares with the merge.
        QProcess::execute(QStringLiteral("gdalbuildvrt"), {QStringLiteral("-q"), QStringLiteral("-input_file_list"), list,
                                                           t.Dir.filePath(QStringLiteral("all.vrt"))});
        QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("PNG"),
                                                             t.Dir.filePath(QStringLiteral("all.vrt")),
                                                             t.Dir.filePath(QStringLiteral("gdal.png"))});
    }
}
BENCHMARK(BM_GdalBuildVrtAndTranslate40x40Tiles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
