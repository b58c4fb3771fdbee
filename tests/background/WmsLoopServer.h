// WmsLoopServer.h — a map server on the loopback interface for the tests:
// it records every request path, counts the replies open at once, and
// answers through the test's handler, at once or after a delay. Map images
// and tiles encode their ground position in their pixels.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <QBuffer>
#include <QEventLoop>
#include <QProcess>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include "support/TestSupport.h"

namespace ZelkTest {

struct TLoopAnswer {
    QByteArray Status = "200 OK";
    QByteArray ContentType = "image/png";
    QByteArray Body;
    int DelayMs = 0;
};

class TMapLoopServer {
public:
    using THandler = std::function<TLoopAnswer(const QString& path)>;
    TMapLoopServer() {
        Server.listen(QHostAddress::LocalHost);
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = Server.nextPendingConnection()) {
                auto head = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
                    if (head->startsWith("\x01")) return;
                    head->append(s->readAll());
                    if (!head->contains("\r\n\r\n")) return;
                    const QByteArray line = head->left(head->indexOf("\r\n"));
                    *head = "\x01";
                    const QString path = QString::fromLatin1(line.split(' ').value(1));
                    Requests.push_back(path);
                    ++Open;
                    Peak = std::max(Peak, Open);
                    const TLoopAnswer a = Handler ? Handler(path) : TLoopAnswer{};
                    auto send = [this, s, a] {
                        s->write("HTTP/1.1 " + a.Status + "\r\nContent-Type: " + a.ContentType +
                                 "\r\nContent-Length: " + QByteArray::number(a.Body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + a.Body);
                        s->disconnectFromHost();
                        --Open;
                    };
                    if (a.DelayMs > 0) QTimer::singleShot(a.DelayMs, s, send);
                    else send();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Server.serverPort()); }

    THandler Handler;
    std::vector<QString> Requests;
    int Open = 0, Peak = 0;

private:
    QTcpServer Server;
};

inline QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour of ground position (e, n): tens of metres in red and green.
inline QRgb GroundColour(double e, double n) {
    return qRgb(int(std::floor(e / 10)) & 255, int(std::floor(n / 10)) & 255, 7);
}

// A GetMap answer for its query: every pixel the colour of its centre.
inline QByteArray GetMapImage(const QString& path) {
    // Keys compared without case, as servers do.
    QUrlQuery q;
    for (const auto& [k, v] : QUrlQuery(path.mid(path.indexOf(u'?') + 1)).queryItems()) q.addQueryItem(k.toUpper(), v);
    const QStringList b = q.queryItemValue(QStringLiteral("BBOX")).split(u',');
    const int w = q.queryItemValue(QStringLiteral("WIDTH")).toInt(), h = q.queryItemValue(QStringLiteral("HEIGHT")).toInt();
    if (b.size() != 4 || w <= 0 || h <= 0) return {};
    const double x1 = b[0].toDouble(), y1 = b[1].toDouble(), x2 = b[2].toDouble(), y2 = b[3].toDouble();
    QImage image(w, h, QImage::Format_RGB32);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            image.setPixel(i, j, GroundColour(x1 + (i + 0.5) * (x2 - x1) / w, y2 - (j + 0.5) * (y2 - y1) / h));
    return PngBytes(image);
}

// A tile of side pixels in the colour of its column and row.
inline QByteArray TileImage(int col, int row, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(col & 255, row & 255, 200));
    return PngBytes(image);
}

// Runs an outside program while this thread's servers keep answering; its
// exit code, -1 when it did not finish within the limit.
inline int RunWhileServing(const QString& program, const QStringList& args, QByteArray* output = nullptr,
                           const QString& workingDir = QString(), int limitMs = 60000) {
    QProcess p;
    // GDAL keeps no tile cache of its own here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GDAL_ENABLE_WMS_CACHE"), QStringLiteral("NO"));
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    p.start(program, args);
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(ZelkTest::WaitMs);
        return -1;
    }
    if (output) *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}
