// Large request bodies on the client's own connection: the same request as
// through Qt's network access, answers in every framing and encoding, the
// access's redirect rules, early answers, time-outs, Disconnect and TLS.
#include <zlib.h>
#include <zstd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include "OnlineFixture.h"
#include "online/support/FakeServer.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace HttpDirectTests {

// The start value is fixed, so a size always gives the same bytes. Unlike a constant fill, the
// pattern shows a block that is lost, doubled or out of place.
QByteArray Pattern(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    char* p = b.data();
    quint32 x = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a few steps.
        p[i] = char(x >> 24);
    }
    return b;
}

// Sends body with the shared client, on the direct path or through the access.
bool SendBody(const QByteArray& verb, const QByteArray& url, const QByteArray& body, bool direct, THttpAnswer& answer,
              qint64 maxBody = 1 << 20, int redirects = 50) {
    // A threshold of 0 lets the body go out directly; the largest qint64 is never reached and
    // keeps it on the access.
    HttpDlg->DirectBodyBytes = direct ? 0 : std::numeric_limits<qint64>::max();
    // Both paths start from the client's own request, so a difference seen by the server comes
    // from the path taken.
    QNetworkRequest r = HttpDlg->Request(QUrl::fromEncoded(url));
    r.setRawHeader("Authorization", "Bearer t");
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    r.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    r.setMaximumRedirectsAllowed(redirects);
    // Opened for reading before Send and kept on the stack, which is enough because Send returns
    // only when the exchange is over.
    QBuffer device;
    device.setData(body);
    device.open(QIODevice::ReadOnly);
    return HttpDlg->Send(verb, r, &device, maxBody, answer);
}

// A server that answers with the test's raw bytes: after the whole request,
// or at once after its head, then closes the connection or keeps it.
class TRawServer {
public:
    QByteArray Answer;
    bool AnswerAtHead = false;
    bool CloseAfter = true;
    bool Silent = false;   // reads nothing, answers nothing
    QByteArray Received;
    int Connections = 0;

    TRawServer() {
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this] {
            // One signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket* s = Server.nextPendingConnection()) {
                ++Connections;
                // A socket deletes itself once disconnected. The QPointer then turns null, which
                // the destructor checks before it aborts the rest.
                Sockets.append(QPointer<QTcpSocket>(s));
                // The connection stays open but gets no handlers, so no answer is ever written.
                if (Silent)
                    continue;
                s->setReadBufferSize(0);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free one, which Url then reads back.
        Server.listen(QHostAddress::LocalHost, 0);
    }
    ~TRawServer() {
        for (auto& s : Sockets)
            if (s)
                s->abort();
    }
    QByteArray Url(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(Server.serverPort()) + path;
    }

private:
    void Read(QTcpSocket* s) {
        // A server object answers once. What still arrives of the upload is read and dropped, and
        // later requests get nothing.
        if (Answered) {
            s->readAll();
            return;
        }
        Received += s->readAll();
        // Length stays -1 until the blank line after the head is in, then holds the size of the
        // whole request. A head of 120 bytes announcing 100000 gives 120 + 4 + 100000 = 100124;
        // without the header the body counts as empty.
        if (Length < 0) {
            const qsizetype end = Received.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = Received.left(end).toLower();
            const qsizetype at = head.indexOf("content-length: ");
            Length = end + 4 + (at < 0 ? 0 : head.mid(at + 16, head.indexOf('\r', at) - at - 16).toLongLong());
        }
        // With AnswerAtHead the answer goes out as soon as the head is complete, however little of
        // the body has come.
        if (!AnswerAtHead && Received.size() < Length)
            return;
        Answered = true;
        s->write(Answer);
        // The socket sends what is still to be written before it closes, so the answer isn't cut
        // off.
        if (CloseAfter)
            s->disconnectFromHost();
    }
    QTcpServer Server;
    QList<QPointer<QTcpSocket>> Sockets;
    bool Answered = false;
    qint64 Length = -1;
};

// windowBits also picks the wrapping: MAX_WBITS gives a zlib stream, MAX_WBITS + 16 gzip, and a
// negative value bare deflate data.
QByteArray Gzip(const QByteArray& data, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Sized by deflateBound, so that a single deflate call with Z_FINISH can write everything.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd releases the stream.
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray Zstd(const QByteArray& data) {
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), '\0');
    // The buffer has the worst-case size, so one call suffices; it is then cut to the bytes really
    // written.
    out.truncate(qsizetype(ZSTD_compress(out.data(), size_t(out.size()), data.constData(), size_t(data.size()), 3)));
    return out;
}

class HttpDirectTest : public OnlineTest {};

TEST_F(HttpDirectTest, TheSameRequestAsThroughTheAccess) {
    TFakeServer server;
    TFakeResponse login = TFakeResponse::Ok("in");
    login.Headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
    server.Routes["/login"] = login;
    server.Handler = [&](const TFakeRequest& r) {
        return r.Path == "/login" ? login : TFakeResponse::Ok("got " + QByteArray::number(r.Body.size()));
    };
    QByteArray none;
    QBuffer sink(&none);
    sink.open(QIODevice::WriteOnly);
    // The cookie comes in through the access. Finding it on the direct request below shows that
    // both paths share one cookie store.
    ASSERT_TRUE(HttpDlg->Get(QUrl::fromEncoded(server.Url("/login")), &sink));

    struct Case {
        QByteArray verb, path;
        qsizetype size;
    };
    // The second path has escapes that must reach the server as they stand: %2B turned into a plus
    // sign would mean something else. The last case has no body at all.
    const Case cases[] = {{"POST", "/api/events/7/files/map.png", 3 << 20},
                          {"PUT", "/up%20load/a%2Bb?x=1&y=%2B", 1500000},
                          {"POST", "/empty", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        const QByteArray body = Pattern(c.size);
        // Emptied for each case, so that request 0 is the access's and request 1 the direct one.
        server.Requests.clear();
        THttpAnswer access, direct;
        ASSERT_TRUE(SendBody(c.verb, server.Url(c.path), body, false, access));
        ASSERT_TRUE(SendBody(c.verb, server.Url(c.path), body, true, direct));
        ASSERT_EQ(server.Requests.size(), 2u);
        const TFakeRequest &a = server.Requests[0], &d = server.Requests[1];
        EXPECT_EQ(d.Method, a.Method);
        EXPECT_EQ(d.Target, a.Target);
        // Compared as a whole, so a header that only one path sends, or sends with another value,
        // fails the test.
        EXPECT_EQ(d.Headers, a.Headers);
        EXPECT_EQ(d.Header("cookie"), "session=abc");
        // Compared inside EXPECT_TRUE, so that a failure doesn't print megabytes of body.
        EXPECT_TRUE(d.Body == body);
        EXPECT_EQ(direct.Status, 200);
        EXPECT_EQ(direct.Body, access.Body);
        EXPECT_EQ(direct.ErrorText, access.ErrorText);
        EXPECT_EQ(HttpDlg->ResponseCode, 200);
        EXPECT_FALSE(HttpDlg->Busy());
    }
}

TEST_F(HttpDirectTest, ThroughAProxyTheAccessSendsTheBody) {
    TFakeServer proxy;
    proxy.Handler = [](const TFakeRequest& r) { return TFakeResponse::Ok(QByteArray::number(r.Body.size())); };
    HttpDlg->ProxyServer = QStringLiteral("127.0.0.1");
    HttpDlg->ProxyPort = proxy.Port();
    HttpDlg->ApplyProxy();
    THttpAnswer answer;
    // The host is from a range reserved for documentation, so an answer can come only from the
    // proxy.
    const QByteArray target = "http://192.0.2.1:81/files/map.png";
    ASSERT_TRUE(SendBody("POST", target, Pattern(2 << 20), true, answer));
    ASSERT_EQ(proxy.Requests.size(), 1u);
    // The request line holds the full URL, the form used towards a proxy, although the direct path
    // was asked for.
    EXPECT_EQ(proxy.Requests[0].Target, target);
    EXPECT_EQ(answer.Body, QByteArray::number(2 << 20));
}

TEST_F(HttpDirectTest, AnswersInEveryFramingAndEncoding) {
    const QByteArray text = QByteArray("a compressible answer, ").repeated(200);
    // Content-Length counts the packed bytes, as they travel, not the text they unpack to.
    auto with = [&](const QByteArray& encoding, const QByteArray& data) {
        return "HTTP/1.1 200 OK\r\nContent-Encoding: " + encoding + "\r\nContent-Length: " +
               QByteArray::number(data.size()) + "\r\n\r\n" + data;
    };
    struct Case {
        const char* what;
        QByteArray answer;
        bool ok;
        int status;
        QByteArray body;
    };
    // An error status such as 413 is still a complete answer, so Send gives true. False is for
    // answers that can't be read: an unknown encoding, damaged data, a bad chunk size, or 4 bytes
    // where 50 were announced. The chunked case also has an extension after the first size and a
    // trailer, and neither may end up in the body.
    const Case cases[] = {
        {"length", "HTTP/1.1 201 Created\r\nContent-Length: 5\r\n\r\nhello", true, 201, "hello"},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n6\r\n world\r\n0\r\nT: v\r\n\r\n",
         true, 200, "hello world"},
        {"up to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it", true, 200, "all of it"},
        {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, 200, "ok"},
        {"error status", "HTTP/1.1 413 Too Large\r\nContent-Length: 3\r\n\r\nbig", true, 413, "big"},
        {"gzip", with("gzip", Gzip(text, MAX_WBITS + 16)), true, 200, text},
        {"deflate", with("deflate", Gzip(text, MAX_WBITS)), true, 200, text},
        {"bare deflate", with("deflate", Gzip(text, -MAX_WBITS)), true, 200, text},
        {"zstd", with("zstd", Zstd(text)), true, 200, text},
        {"unknown encoding", with("compress", "xyz"), false, 0, {}},
        {"broken gzip", with("gzip", Gzip(text, MAX_WBITS + 16).left(40)), false, 0, {}},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false, 0, {}},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhalf", false, 0, {}},
        {"not HTTP", "SSH-2.0-x\r\n\r\n", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because a raw server answers only once.
        TRawServer server;
        server.Answer = c.answer;
        THttpAnswer answer;
        EXPECT_EQ(SendBody("POST", server.Url("/f"), Pattern(100000), true, answer), c.ok);
        EXPECT_EQ(answer.Status, c.status);
        if (c.ok)
            EXPECT_EQ(answer.Body, c.body);
        else
            EXPECT_FALSE(answer.ErrorText.isEmpty());
        EXPECT_FALSE(HttpDlg->Busy());
    }
}

TEST_F(HttpDirectTest, AnswerLongerThanTheBoundIsRefused) {
    // A compressed answer is bounded by what it unpacks to.
    const QByteArray compressed = Gzip(QByteArray(500000, 'x'), MAX_WBITS + 16);
    // Both exceed the bound of 2000 passed below. The first announces 3000 bytes; the second
    // travels in far fewer than 2000 but unpacks to 500000, so checking Content-Length alone would
    // let it through.
    const QByteArray answers[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + QByteArray(3000, 'x'),
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(compressed.size()) +
            "\r\n\r\n" + compressed};
    for (const QByteArray& a : answers) {
        TRawServer server;
        server.Answer = a;
        THttpAnswer got;
        EXPECT_FALSE(SendBody("POST", server.Url("/f"), Pattern(10000), true, got, 2000));
        EXPECT_TRUE(got.TooLarge);
        EXPECT_EQ(got.Status, 0);
    }
}

TEST_F(HttpDirectTest, AnAnswerBeforeTheWholeBodyEndsTheUpload) {
    TRawServer server;
    server.AnswerAtHead = true;
    // The connection stays open, so it must be the answer that ends the upload and not a close by
    // the server.
    server.CloseAfter = false;
    server.Answer = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 8\r\n\r\ntoo big!";
    THttpAnswer answer;
    // 16 MiB are offered, yet the call succeeds once the answer is complete; the rest of the body
    // need not be sent.
    EXPECT_TRUE(SendBody("POST", server.Url("/f"), Pattern(16 << 20), true, answer));
    EXPECT_EQ(answer.Status, 413);
    EXPECT_EQ(answer.Body, "too big!");
    // The error text is the reason phrase of the status line.
    EXPECT_EQ(answer.ErrorText, QStringLiteral("Payload Too Large"));
}

TEST_F(HttpDirectTest, RedirectsAreFollowedAsTheAccessFollowsThem) {
    TFakeServer server;
    // 307 keeps the method and the body, so the client has to send the body again from its start.
    // The whole pattern is expected in the second request.
    server.Routes["/keep"] = TFakeResponse::Redirect(307, "/kept");
    server.Routes["/kept"] = TFakeResponse::Ok("kept");
    server.Routes["/other"] = TFakeResponse::Redirect(303, server.Url("/fetched"));
    server.Routes["/fetched"] = TFakeResponse::Ok("fetched");
    server.Routes["/loop"] = TFakeResponse::Redirect(308, "/loop");
    const QByteArray body = Pattern(200000);
    THttpAnswer answer;
    ASSERT_TRUE(SendBody("PUT", server.Url("/keep"), body, true, answer));
    EXPECT_EQ(answer.Body, "kept");
    ASSERT_EQ(server.Requests.size(), 2u);
    EXPECT_EQ(server.Requests[1].Method, "PUT");
    EXPECT_TRUE(server.Requests[1].Body == body);

    server.Requests.clear();
    ASSERT_TRUE(SendBody("POST", server.Url("/other"), body, true, answer));
    EXPECT_EQ(answer.Body, "fetched");
    ASSERT_EQ(server.Requests.size(), 2u);
    // 303 turns the POST into a GET, so the body and its content type are dropped, while the
    // authorization stays on this redirect to the same server.
    EXPECT_EQ(server.Requests[1].Method, "GET");
    EXPECT_TRUE(server.Requests[1].Body.isEmpty());
    EXPECT_TRUE(server.Requests[1].Header("content-type").isEmpty());
    EXPECT_EQ(server.Requests[1].Header("authorization"), "Bearer t");

    server.Requests.clear();
    EXPECT_FALSE(SendBody("POST", server.Url("/loop"), body, true, answer, 1 << 20, 3));
    // The first request and the three redirects allowed make four; the redirect in the fourth
    // answer is refused.
    EXPECT_EQ(server.Requests.size(), 4u);
    EXPECT_EQ(answer.ErrorText, QStringLiteral("Too many redirects"));
    EXPECT_EQ(HttpDlg->ResponseCode, 0);
}

TEST_F(HttpDirectTest, StalledUploadEndsByTheTimeOutAndByDisconnect) {
    HttpDlg->ConnectTimeoutMs = 300;
    HttpDlg->ReadTimeoutMs = 300;
    {
        TRawServer silent;
        silent.Silent = true;
        const QByteArray body = Pattern(32 << 20);
        QElapsedTimer t;
        t.start();
        THttpAnswer answer;
        EXPECT_FALSE(SendBody("POST", silent.Url("/f"), body, true, answer));
        // Far above the 300 ms time-outs, so a slow machine passes but a hanging upload doesn't.
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_FALSE(answer.ErrorText.isEmpty());
        EXPECT_FALSE(HttpDlg->Busy());
    }
    {
        // Long enough that in this part the disconnect, and not a time-out, has to end the call.
        HttpDlg->ConnectTimeoutMs = 60000;
        HttpDlg->ReadTimeoutMs = 60000;
        TFakeServer server;
        TFakeResponse stall;
        stall.Mode = TFakeResponse::StallHead;
        server.Routes["/f"] = stall;
        // The user disconnects once the whole upload is in and no answer
        // comes (a fixed delay ran out first on a loaded machine).
        const QByteArray body = Pattern(2 << 20);
        QElapsedTimer t;
        t.start();
        QTimer poll;
        // Runs while Send waits for the answer. The request is recorded once its body is in; the
        // time limit lets the test end even if that never happens.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!server.Requests.empty() || t.elapsed() > ZelkTest::WaitMs) {
                // Stopped first, so that Disconnect is called only once.
                poll.stop();
                HttpDlg->Disconnect();
            }
        });
        poll.start(10);
        THttpAnswer answer;
        EXPECT_FALSE(SendBody("POST", server.Url("/f"), body, true, answer));
        EXPECT_LT(t.elapsed(), HttpDlg->ReadTimeoutMs) << "the time-out ended it, not the disconnect";
        EXPECT_EQ(server.Requests.size(), 1u);
        EXPECT_FALSE(HttpDlg->Busy());
    }
    {
        // The port is taken from a listening server that is gone before the request, so nothing
        // listens there and the connection fails.
        quint16 port;
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            port = closed.serverPort();
        }
        THttpAnswer answer;
        EXPECT_FALSE(SendBody("POST", "http://127.0.0.1:" + QByteArray::number(port) + "/f", Pattern(1000), true, answer));
        EXPECT_FALSE(answer.ErrorText.isEmpty());
    }
}

class HttpsDirectTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        if (!TTestCertificates::Get().Ok)
            GTEST_SKIP() << "openssl could not make the test certificates";
    }
};

TEST_F(HttpsDirectTest, ThePeerIsCheckedAsThroughTheAccess) {
    const auto& certs = TTestCertificates::Get();
    TFakeServer server(certs.ServerPem, certs.ServerKeyPem);
    server.Handler = [](const TFakeRequest& r) { return TFakeResponse::Ok(QByteArray::number(r.Body.size())); };
    const QByteArray body = Pattern(3 << 20);
    THttpAnswer answer;
    // The test authority isn't trusted yet, so the connection has to fail before any part of the
    // request reaches the server.
    EXPECT_FALSE(SendBody("POST", server.Url("/s"), body, true, answer)) << "an unknown authority must fail";
    EXPECT_TRUE(server.Requests.empty());
    EXPECT_EQ(answer.Status, 0);
    {
        TTrustTestCa trust;
        // A new client, made while the test authority is trusted; the old one was set up without
        // it.
        HttpDlg = std::make_unique<THttpClient>();
        ASSERT_TRUE(SendBody("POST", server.Url("/s"), body, true, answer));
        EXPECT_EQ(answer.Body, QByteArray::number(body.size()));
        ASSERT_EQ(server.Requests.size(), 1u);
        EXPECT_TRUE(server.Requests[0].Body == body);

        // Never from HTTPS down to HTTP.
        TFakeServer plain;
        plain.Routes["/plain"] = TFakeResponse::Ok("plain");
        // The handler answers any path with a body size, so it is taken out to let the route for
        // /down apply.
        server.Handler = nullptr;
        server.Routes["/down"] = TFakeResponse::Redirect(307, plain.Url("/plain"));
        EXPECT_FALSE(SendBody("POST", server.Url("/down"), body, true, answer));
        // A 307 would send the body along, so the plain server must not receive even the request.
        EXPECT_TRUE(plain.Requests.empty());
    }
}

}
