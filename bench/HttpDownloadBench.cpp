// DownloadFile of 500 MB from a server on 127.0.0.1 (in a thread of its
// own), beside curl -o of the same address; the resident memory's growth
// shows the body is streamed to the file, not held.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "online/Http.h"

namespace {

// Runs a small HTTP server in a thread of this process and downloads the same body from it with
// DownloadFile and with curl. The server starts when Url() is first called and then serves both
// benchmarks until the process ends. Because it shares the process whose resident memory is
// measured, it sends one repeated buffer and queues little at a time. Both benchmarks compare the
// file's size with BodyBytes, so a shortened body counts as a failure.
constexpr qint64 BodyBytes = 500LL * 1024 * 1024;

// Answers every request with BodyBytes of a repeated megabyte, written as
// the socket drains.
class TBodyServer : public QThread {
public:
    // Written by the server thread before it releases Ready and read by others after Server() has
    // acquired it; that order replaces a lock.
    quint16 Port = 0;
    void run() override {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which is why the number is read back
        // afterwards.
        server.listen(QHostAddress::LocalHost, 0);
        Port = server.serverPort();
        Ready.release();
        const QByteArray chunk(1024 * 1024, 'z');
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // Shared by the socket's handlers: -1 while no request has been answered, then the
                // bytes still to be queued, 0 when all are queued. It lives on the heap because
                // the handlers outlast this block.
                auto* left = new qint64(-1);
                auto feed = [s, left, &chunk] {
                    // Another chunk is added while less than 4 MB waits, so the queue stays below
                    // 5 MB. With -1 or 0 left the loop does nothing.
                    while (*left > 0 && s->bytesToWrite() < 4 * chunk.size()) {
                        const qint64 n = std::min<qint64>(*left, chunk.size());
                        s->write(chunk.constData(), n);
                        *left -= n;
                    }
                };
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, left, feed] {
                    if (!s->readAll().contains("\r\n\r\n") || *left >= 0)
                        return;
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             QByteArray::number(BodyBytes) + "\r\nConnection: close\r\n\r\n");
                    *left = BodyBytes;
                    feed();
                });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, left, feed] {
                    feed();
                    // Zero left means only that everything is queued; the socket's buffer must be
                    // empty too before the connection is closed.
                    if (*left == 0 && s->bytesToWrite() == 0)
                        s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, left] {
                    delete left;
                    s->deleteLater();
                });
            }
        });
        // The event loop keeps run() from returning, so the server and the chunk that the handlers
        // refer to stay alive.
        exec();
    }
    QSemaphore Ready;
};

TBodyServer& Server() {
    static TBodyServer* server = [] {
        auto* s = new TBodyServer;
        s->start();
        // Waits until the server listens; without it Url() could be built with port 0.
        s->Ready.acquire();
        return s;
    }();
    return *server;
}

QString Url() { return QStringLiteral("http://127.0.0.1:%1/big.bin").arg(Server().Port); }

// The process's resident memory now, in bytes.
qint64 ResidentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> v = f.readAll().split(' ');
    // The second field counts resident pages, taken as 4096 bytes each: 25,600 pages give 100 MB.
    return v.value(1).toLongLong() * 4096;
}

void BM_DownloadFile(benchmark::State& state) {
    InitHttp();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.bin"));
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = ResidentBytes();
        qint64 peak = before;
        qint64 sampled = 0;
        // Sampled every 8 MB: reading the figure costs time of its own.
        HttpDlg->WorkHandlers.Work = [&](qint64 done) {
            // At 8 MB steps the 500 MB body gives at most 62 samples.
            if (done - sampled < 8 * 1024 * 1024)
                return;
            sampled = done;
            peak = std::max(peak, ResidentBytes());
        };
        if (!Online::DownloadFile(Url(), file) || QFileInfo(file).size() != BodyBytes)
            state.SkipWithError("download failed");
        // The handler refers to locals of this iteration, so it is removed before they go out of
        // scope.
        HttpDlg->WorkHandlers = {};
        growth = std::max(growth, peak - before);
    }
    state.counters["rss_growth_MB"] = double(growth) / (1024 * 1024);
    state.SetBytesProcessed(state.iterations() * BodyBytes);
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_CurlDownload(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.bin"));
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {"-s", "-o", file, Url()});
        if (!curl.waitForFinished(300000) || curl.exitCode() != 0 || QFileInfo(file).size() != BodyBytes)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * BodyBytes);
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

}
