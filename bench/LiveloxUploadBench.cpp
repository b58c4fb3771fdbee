// The map picture of a Livelox upload (40 x 30 cm at 572 dpi) sent with
// ImportEventFile to a server on 127.0.0.1 (in a thread of its own), beside
// curl -T of the same file; the resident memory's growth shows the body is
// streamed from the file, not held.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxSys.h"
#include "online/Http.h"

namespace {

// Reads each request's body to its end, counting it, then answers 200.
class TSinkServer : public QThread {
public:
    quint16 Port = 0;
    // Written on the server thread and read on the benchmark thread, hence atomic. Port can be a
    // plain field: run sets it before releasing Ready, and Server hands the object out only after
    // acquiring Ready.
    std::atomic<qint64> LastBody{0};
    QSemaphore Ready;
    void run() override {
        // Created inside run so that the listening socket belongs to this thread and exec below
        // delivers its signals. Port 0 lets the system pick a free port.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        Port = server.serverPort();
        Ready.release();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto head = std::make_shared<QByteArray>();
                // Bytes of the body still to come: -1 while the head is incomplete, -2 once the
                // answer is sent. The handler below captures all three shared pointers, so they
                // live as long as its connection to the socket.
                auto left = std::make_shared<qint64>(-1);
                auto got = std::make_shared<qint64>(0);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head, left, got] {
                    while (s->bytesAvailable() > 0) {
                        if (*left < 0) {
                            *head += s->read(4096);
                            // The blank line may arrive in a later read, so the head is collected
                            // until it is there. The same read may already hold body bytes: with a
                            // head of 200 bytes, a Content-Length of 10000 and a first read of
                            // 4096, got becomes 3896 and left 6104.
                            const qsizetype end = head->indexOf("\r\n\r\n");
                            if (end < 0)
                                continue;
                            const qsizetype at = head->toLower().indexOf("content-length:");
                            const qint64 length = at < 0 ? 0 : head->mid(at + 15, head->indexOf('\r', at) - at - 15).trimmed().toLongLong();
                            *got = head->size() - (end + 4);
                            *left = length - *got;
                            // curl asks for this before a large body and waits about a second when
                            // no interim answer comes, which would count in its time.
                            if (head->toLower().contains("expect: 100-continue"))
                                s->write("HTTP/1.1 100 Continue\r\n\r\n");
                        } else {
                            // Only the size is kept. The server shares the process whose memory is
                            // measured, so holding the body would show up as growth.
                            const qint64 n = s->read(1 << 20).size();
                            *got += n;
                            *left -= n;
                        }
                        if (*left == 0) {
                            // Stored before the answer goes out, so a client that has received its
                            // 200 finds the count of its own request here.
                            LastBody = *got;
                            s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                            s->disconnectFromHost();
                            *left = -2;
                            return;
                        }
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        exec();
    }
};

TSinkServer& Server() {
    // Runs until the process ends and is never deleted, since destroying a QThread that is still
    // running aborts the program.
    static TSinkServer* server = [] {
        auto* s = new TSinkServer;
        s->start();
        s->Ready.acquire();
        return s;
    }();
    return *server;
}

// A map-like picture: drawn areas and lines, and a band of scanned noise.
const QString& MapPng() {
    // Static, because the directory and the picture in it are removed when this object is
    // destroyed, and both benchmarks read the file.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath(QStringLiteral("map.png"));
        QImage image(9008, 6756, QImage::Format_RGB32);   // 0.4 m and 0.3 m at 572 dpi
        image.fill(Qt::white);
        QPainter p(&image);
        QRandomGenerator random(2026);
        for (int i = 0; i < 4000; ++i) {
            p.setPen(QPen(QColor::fromHsv(int(random.bounded(360)), 120, 200), 1 + random.bounded(8)));
            p.setBrush(i % 3 ? Qt::NoBrush : QBrush(QColor::fromHsv(int(random.bounded(360)), 60, 240)));
            p.drawEllipse(QPoint(int(random.bounded(9008)), int(random.bounded(6756))), 20 + int(random.bounded(300)),
                          20 + int(random.bounded(200)));
        }
        // The painter has to let go of the image before scanLine gives direct access to its
        // pixels.
        p.end();
        // A scanned band that does not compress, as scanned background maps bring.
        for (int y = 0; y < 1200; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        image.save(f, "PNG");
        return f;
    }();
    return file;
}

// The second field of statm counts resident pages, taken here as 4096 bytes each: 1000 pages give
// 4,096,000. If the file can't be opened the result is 0.
qint64 ResidentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLongLong() * 4096;
}

void BM_LiveloxImportEventFile(benchmark::State& state) {
    InitHttp();
    const QString file = MapPng();
    const qint64 size = QFileInfo(file).size();
    Livelox::ApiUrl = QStringLiteral("http://127.0.0.1:%1/").arg(Server().Port);
    LiveloxData().EventId = QStringLiteral("1");
    LiveloxAuthorization().AccessToken = QStringLiteral("bench");
    qint64 growth = 0;
    for (auto _ : state) {
        // Taken after the picture is made and the server started, so neither counts as growth.
        const qint64 before = ResidentBytes();
        if (!CommunicationApiLivelox().ImportEventFile(file) || Server().LastBody != size)
            state.SkipWithError("upload failed");
        growth = std::max(growth, ResidentBytes() - before);
    }
    state.counters["file_MB"] = double(size) / (1024 * 1024);
    state.counters["rss_growth_MB"] = double(growth) / (1024 * 1024);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LiveloxImportEventFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime();

void BM_LiveloxCurlUpload(benchmark::State& state) {
    const QString file = MapPng();
    const qint64 size = QFileInfo(file).size();
    const QString url = QStringLiteral("http://127.0.0.1:%1/files/map.png").arg(Server().Port);
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {"-s", "-o", "/dev/null", "-T", file, url});
        // A curl that can't be started also ends up here, as waitForFinished then returns false.
        if (!curl.waitForFinished(300000) || curl.exitCode() != 0 || Server().LastBody != size)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LiveloxCurlUpload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->UseRealTime();

}
