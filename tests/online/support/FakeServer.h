// FakeServer.h — a scripted HTTP(S) server on 127.0.0.1 for the online
// tests. It runs in the test's thread: the client's local event loop serves
// it. Each path answers as the test scripts it; every request is recorded.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace ZelkTest {

// Filled by TFakeServer::Read once the whole request has arrived, then stored by value, so tests
// can inspect it after the connection has gone.
struct TFakeRequest {
    // Target is what the client sent, query included; Path is the part before the question mark,
    // so "/a?b=1" gives "/a".
    QByteArray Method, Target, Path;
    QList<QPair<QByteArray, QByteArray>> Headers;   // names lower case
    QByteArray Body;
    // The comparison is exact, so pass the name in lower case. With repeated headers the first
    // wins, and a missing header looks the same as an empty one.
    QByteArray Header(const QByteArray& name) const {
        for (const auto& h : Headers)
            if (h.first == name)
                return h.second;
        return {};
    }
};

struct TFakeResponse {
    // StallHead sends nothing and keeps the connection open, StallBody promises more bytes than it
    // sends, and Drop aborts the connection. The first two leave the client waiting until its own
    // timeout.
    enum TMode { Normal, StallHead, StallBody, Drop };
    int Status = 200;
    QByteArray Reason = "OK";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    TMode Mode = Normal;

    static TFakeResponse Ok(const QByteArray& body) {
        TFakeResponse r;
        r.Body = body;
        return r;
    }
    static TFakeResponse Redirect(int status, const QByteArray& location) {
        TFakeResponse r;
        r.Status = status;
        r.Reason = "Moved";
        r.Headers.append(qMakePair(QByteArray("Location"), location));
        return r;
    }
    static TFakeResponse NotFound() {
        TFakeResponse r;
        r.Status = 404;
        r.Reason = "Not Found";
        r.Body = "missing";
        return r;
    }
};

// Signals drive everything: Accept takes connections, Read gathers bytes into requests, and Answer
// replies to each. Nothing moves unless the thread's event loop runs. The connections capture
// this, so the object must stay where it was built.
class TFakeServer {
public:
    // tls: the server's certificate and key (PEM); plain HTTP without.
    explicit TFakeServer(const QByteArray& certificatePem = {}, const QByteArray& keyPem = {}) {
        if (certificatePem.isEmpty()) {
            Server = std::make_unique<QTcpServer>();
        } else {
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
            c.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
            // The server asks the client for no certificate; the client's check of the server is
            // not affected.
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(c);
            ssl->setHandshakeTimeout(5000);
            Server = std::move(ssl);
            Scheme = "https";
        }
        // This signal comes once a connection is in the pending queue, which with TLS is after the
        // handshake, so Accept finds a socket ready for use.
        QObject::connect(Server.get(), &QTcpServer::pendingConnectionAvailable, [this] { Accept(); });
        // Port 0 lets the system pick a free port, so tests can't collide on a fixed one; Port()
        // and Url() give the real number only after this call.
        Server->listen(QHostAddress::LocalHost, 0);
    }
    // Aborts while Buffers and Sockets still exist, because the socket handlers reach into them.
    // Sockets that have already deleted themselves show up as null here.
    ~TFakeServer() {
        for (auto& s : Sockets)
            if (s)
                s->abort();
    }

    quint16 Port() const { return Server->serverPort(); }
    QByteArray Url(const QByteArray& path) const {
        return Scheme + "://127.0.0.1:" + QByteArray::number(Port()) + path;
    }

    // Keyed by the path without its query; a path not listed gets a 404.
    std::map<QByteArray, TFakeResponse> Routes;
    // Answers every request when set; the routes then go unused.
    std::function<TFakeResponse(const TFakeRequest&)> Handler;
    // Holds requests in the order they were completed. Each is added before it is answered, so
    // stalled and dropped ones appear as well.
    std::vector<TFakeRequest> Requests;

private:
    void Accept() {
        // One signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* s = Server->nextPendingConnection()) {
            Sockets.append(QPointer<QTcpSocket>(s));
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Bytes may have arrived before readyRead was connected, and no new signal would
            // announce them.
            Read(s);
        }
    }

    // A request may come in pieces, and one piece may hold several requests. Bytes collect per
    // socket; an incomplete request leaves the buffer untouched and is parsed again from its start
    // when more arrives.
    void Read(QTcpSocket* s) {
        QByteArray& buf = Buffers[s];
        buf += s->readAll();
        for (;;) {
            const qsizetype end = buf.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            TFakeRequest req;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes. value() gives an empty array for a missing part, so a short request line
            // yields empty fields.
            const QList<QByteArray> lines = buf.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.Method = first.value(0);
            req.Target = first.value(1);
            req.Path = req.Target.left(req.Target.indexOf('?') < 0 ? req.Target.size() : req.Target.indexOf('?'));
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                req.Headers.append({name, value});
                if (name == "content-length")
                    length = value.toLongLong();
            }
            // The 4 is the blank line's "\r\n\r\n". With end = 100 and a length of 20, 124 bytes
            // must be there. Without a content-length header the body counts as empty.
            if (buf.size() < end + 4 + length)
                return;
            req.Body = buf.mid(end + 4, length);
            buf.remove(0, end + 4 + length);
            Requests.push_back(req);
            Answer(s, req);
        }
    }

    // A set Handler takes precedence over Routes, and 404 is the last resort.
    void Answer(QTcpSocket* s, const TFakeRequest& req) {
        TFakeResponse r;
        if (Handler)
            r = Handler(req);
        else if (auto it = Routes.find(req.Path); it != Routes.end())
            r = it->second;
        else
            r = TFakeResponse::NotFound();
        if (r.Mode == TFakeResponse::StallHead)
            return;
        if (r.Mode == TFakeResponse::Drop) {
            s->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.Status) + " " + r.Reason + "\r\n";
        for (const auto& h : r.Headers)
            out += h.first + ": " + h.second + "\r\n";
        if (r.Mode == TFakeResponse::StallBody) {
            // A 5-byte body is announced as 1005 bytes, so the client receives its start and then
            // waits for the rest.
            out += "Content-Length: " + QByteArray::number(r.Body.size() + 1000) + "\r\n\r\n" + r.Body;
            s->write(out);
            return;
        }
        // The connection stays open after the reply, so the exact length is what tells the client
        // where the body ends, and it may send its next request on the same socket.
        out += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n\r\n" + r.Body;
        s->write(out);
    }

    std::unique_ptr<QTcpServer> Server;
    QByteArray Scheme = "http";
    QHash<QTcpSocket*, QByteArray> Buffers;
    QList<QPointer<QTcpSocket>> Sockets;
};

// A certificate authority and a server certificate for 127.0.0.1 it signed,
// made with openssl req once per test program.
struct TTestCertificates {
    QByteArray CaPem, ServerPem, ServerKeyPem;
    bool Ok = false;

    // The first call generates the keys and later calls return the same object. A failure is kept
    // too: Ok then stays false for the rest of the program.
    static const TTestCertificates& Get() {
        static const TTestCertificates c = Make();
        return c;
    }

private:
    static TTestCertificates Make() {
        TTestCertificates c;
        static QTemporaryDir dir;
        const QString d = dir.path();
        // A program that can't be started, runs longer than 60 seconds, crashes or returns a
        // non-zero code counts as failed. The working directory lets the arguments use bare file
        // names.
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QFile ext(d + QStringLiteral("/ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly))
            return c;
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        ext.close();
        // The order is fixed: signing needs the authority's key and certificate and the server's
        // request, and && stops at the first failure. -nodes leaves the keys without a passphrase,
        // so they can be loaded unattended.
        c.Ok = run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                    "-days", "2", "-subj", "/CN=Zelk Test CA"}) &&
               run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                    "/CN=127.0.0.1"}) &&
               run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
        auto read = [&](const char* name) {
            QFile f(d + QLatin1Char('/') + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        c.CaPem = read("ca.pem");
        c.ServerPem = read("server.pem");
        c.ServerKeyPem = read("server.key");
        c.Ok = c.Ok && !c.CaPem.isEmpty() && !c.ServerPem.isEmpty() && !c.ServerKeyPem.isEmpty();
        return c;
    }
};

// Trusts the test authority for as long as it lives, as if it were in the
// system's store.
class TTrustTestCa {
public:
    // Adds the authority to the existing ones and changes the default for the whole process. The
    // destructor restores the saved copy, so nested instances must end in reverse order.
    TTrustTestCa() : Saved(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration c = Saved;
        c.addCaCertificates(QSslCertificate::fromData(TTestCertificates::Get().CaPem, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(c);
    }
    ~TTrustTestCa() { QSslConfiguration::setDefaultConfiguration(Saved); }

private:
    QSslConfiguration Saved;
};

}
