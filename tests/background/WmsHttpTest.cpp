#include "background/WmsHttp.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "background/WmsCapabilities.h"
#include "background/WmsWmts.h"
#include "online/Http.h"
#include "online/Proxy.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// A loopback HTTP (or HTTPS) server: every request's head is kept, and the
// test's handler answers it.
class TLoopServer {
public:
    using THandler = std::function<void(QTcpSocket*, const QByteArray& head)>;
    explicit TLoopServer(const QSslConfiguration* tls = nullptr) {
        if (tls) {
            auto* ssl = new QSslServer;
            ssl->setSslConfiguration(*tls);
            Server.reset(ssl);
        } else {
            Server = std::make_unique<QTcpServer>();
        }
        // No port is given, so the system picks a free one and several servers can run side by
        // side; Port() tells which.
        Server->listen(QHostAddress::LocalHost);
        // This signal comes once a connection is in the queue, which for QSslServer is after the
        // TLS handshake; newConnection can come earlier, with nothing to fetch yet.
        QObject::connect(Server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = Server->nextPendingConnection()) {
                auto* head = new QByteArray;
                QObject::connect(s, &QObject::destroyed, [head] { delete head; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
                    head->append(s->readAll());
                    if (head->contains("\r\n\r\n") && !head->startsWith("done")) {
                        Heads.push_back(*head);
                        // A copy is taken because the buffer is overwritten with "done" next; that
                        // mark stops bytes arriving later on the same connection from calling the
                        // handler again.
                        const QByteArray h = *head;
                        *head = "done";
                        Handler(s, h);
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return Server->serverPort(); }
    // The path goes in with the last arg(): in a later call an escape in it such as %5B could be
    // taken for a place marker.
    QString Url(const char* scheme, const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(Port()).arg(path);
    }

    // extra must consist of whole header lines with their line ends, since the blank line that
    // closes the head follows directly.
    static void Answer(QTcpSocket* s, const QByteArray& status, const QByteArray& body, const QByteArray& extra = {}) {
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n" + extra + "\r\n" + body);
        // disconnectFromHost() closes the connection after the waiting bytes are written, so the
        // body is not cut short.
        s->disconnectFromHost();
    }
    // A server that asks for a login, and gives the page for any login.
    static void AskLogin(QTcpSocket* s, const QByteArray& head) {
        if (head.contains("Authorization:")) Answer(s, "200 OK", "page");
        else Answer(s, "401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"maps\"\r\n");
    }

    THandler Handler = [](QTcpSocket* s, const QByteArray&) { Answer(s, "200 OK", "ok"); };
    std::vector<QByteArray> Heads;

private:
    // Declared last and so destroyed first: its sockets are its children and go with it while
    // Heads and Handler, used by their slots, still exist.
    std::unique_ptr<QTcpServer> Server;
};

// Gives the test's Addresses for any host name, without asking DNS, and notes the names in Asked;
// with Addresses left empty it returns an empty list.
class TFakeResolver : public WmsHttp::TResolver {
public:
    QStringList Resolve(const QString& host, QString&) override {
        Asked << host;
        return Addresses;
    }
    QStringList Addresses, Asked;
};

class WmsHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        SavedResolver = WmsHttp::ResolverOverride;
        // The override points into this fixture object, so TearDown has to replace it before the
        // object goes.
        WmsHttp::ResolverOverride = &Resolver;
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
            SavedEnv.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        ResetBoxes();
    }
    void TearDown() override {
        HttpDlg = std::move(SavedClient);
        WmsHttp::ResolverOverride = SavedResolver;
        for (const auto& [name, value] : SavedEnv) {
            // A null value means that the variable did not exist; an existing empty one is not
            // null and is set again as empty.
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
        Proxy::ProxyBypassList.clear();
        if (TlsSet) QSslConfiguration::setDefaultConfiguration(SavedTls);
        ResetBoxes();
    }

    // A self-signed certificate for 127.0.0.1, trusted by this test's client.
    const QSslConfiguration& Tls() {
        // A second call must end here: going on would save the changed default as SavedTls and
        // lose the one to be restored.
        if (TlsSet) return ServerTls;
        QString dir = Temp.Path();
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so QSslKey can read it. The address stands
        // in subjectAltName because the requests name the host by IP.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir + "/key.pem", "-out",
                                  dir + "/cert.pem"});
        EXPECT_TRUE(openssl.waitForFinished(ZelkTest::WaitMs));
        QFile certFile(dir + "/cert.pem"), keyFile(dir + "/key.pem");
        EXPECT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate cert(&certFile, QSsl::Pem);
        ServerTls = QSslConfiguration::defaultConfiguration();
        ServerTls.setLocalCertificate(cert);
        ServerTls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        ServerTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        SavedTls = QSslConfiguration::defaultConfiguration();
        TlsSet = true;
        QSslConfiguration client = SavedTls;
        client.addCaCertificate(cert);
        // The default applies to connections made afterwards, so a test calls Tls() before its
        // first request.
        QSslConfiguration::setDefaultConfiguration(client);
        return ServerTls;
    }

    TFakeResolver Resolver;
    TTempFolder Temp;

private:
    std::unique_ptr<THttpClient> SavedClient;
    WmsHttp::TResolver* SavedResolver = nullptr;
    std::vector<std::pair<QByteArray, QByteArray>> SavedEnv;
    QSslConfiguration ServerTls, SavedTls;
    bool TlsSet = false;
};

TWmsServer Server(const QString& url, TServiceType type = stWMS, const QString& login = {}, const QString& pwd = {}) {
    return TWmsServer("S", url, "", "1.3.0", login, pwd, "", "", type);
}

}  // namespace

TEST_F(WmsHttpTest, StatusTableReportsWmsFailuresButNotMissingWmtsTiles) {
    struct Case {
        const char* name;
        TServiceType type;
        QByteArray status;
        bool ok;
        size_t boxes;
    };
    const Case cases[] = {
        {"WMS map", stWMS, "200 OK", true, 0},       {"WMS 404", stWMS, "404 Not Found", false, 1},
        {"WMTS 404", stWMTS, "404 Not Found", false, 0}, {"WMTS 403", stWMTS, "403 Forbidden", false, 0},
        {"WMTS 500", stWMTS, "500 Oops", false, 1},
    };
    // The type decides what is reported: a 404 shows a box for WMS and none for WMTS, where a 500
    // still shows one. The call returns false in these cases alike.
    for (const Case& c : cases) {
        ResetBoxes();
        TLoopServer loop;
        const QByteArray status = c.status;
        loop.Handler = [status](QTcpSocket* s, const QByteArray&) { TLoopServer::Answer(s, status, "body"); };
        TWmsServer s = Server(loop.Url("http", "/wms"), c.type);
        QByteArray body;
        EXPECT_EQ(WmsHttp::HttpGet(s, loop.Url("http", "/wms?key=SECRET&a=1"), body), c.ok) << c.name;
        EXPECT_EQ(body.isEmpty(), !c.ok) << c.name;
        ASSERT_EQ(ShownBoxes().size(), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_FALSE(ShownBoxes()[0].Request.Text.contains("SECRET")) << c.name;
        }
    }
    EXPECT_EQ(HttpDlg->ConnectTimeoutMs, 60000);  // the client's settings are put back
    EXPECT_FALSE(HttpDlg->AllowUserInput);
}

// Without the online part's hook no request goes out and nothing is reported.
TEST_F(WmsHttpTest, WithoutTheSharedClientsHookNothingGoesOut) {
    TSetFor<decltype(WmsHttp::Hooks)> none(WmsHttp::Hooks, {});
    TLoopServer loop;
    loop.Handler = [](QTcpSocket* s, const QByteArray&) { TLoopServer::Answer(s, "200 OK", "body"); };
    TWmsServer s = Server(loop.Url("http", "/wms"));
    QByteArray body = "old";
    EXPECT_FALSE(WmsHttp::HttpGet(s, loop.Url("http", "/wms"), body));
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(loop.Heads.empty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmsHttpTest, EncodedBracketsArriveUnchanged) {
    TLoopServer loop;
    TWmsServer s = Server(loop.Url("http", "/"));
    QByteArray body;
    ASSERT_TRUE(WmsHttp::HttpGet(s, loop.Url("http", "/wms?layers=%5Ba%5D&b=%255B"), body));
    ASSERT_EQ(loop.Heads.size(), 1u);
    const QByteArray line = loop.Heads[0].left(loop.Heads[0].indexOf("\r\n"));
    // The single escape %5B arrives as sent, the double one %255B as %5B. The space after it is
    // the one before the HTTP version, so nothing may follow the query.
    EXPECT_TRUE(line.contains("/wms?layers=%5Ba%5D&b=%5B ")) << line.constData();
}

TEST_F(WmsHttpTest, EscapeDuringATricklingReplyReturnsAtOnce) {
    TLoopServer loop;
    QTimer trickle;
    QObject target;
    // The user presses Escape once the download is under way.
    loop.Handler = [&](QTcpSocket* s, const QByteArray&) {
        // At one byte every 50 ms the promised 100,000,000 bytes would take about 58 days, so the
        // call can return early only through the Escape key or a time-out.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nx");
        QObject::connect(&trickle, &QTimer::timeout, s, [s] { s->write("x"); });
        trickle.start(50);
        // The key is posted, not sent, so it is delivered while HttpGet is processing events and
        // not inside this handler.
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    TWmsServer s = Server(loop.Url("http", "/"));
    QByteArray body;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WmsHttp::HttpGet(s, loop.Url("http", "/tile"), body));
    EXPECT_LT(clock.elapsed(), 30000);  // not the 120 s read time-out
    EXPECT_TRUE(ShownBoxes().empty());  // the user's own break-off is no error
    EXPECT_FALSE(HttpDlg->Busy());
}

TEST_F(WmsHttpTest, LoginGoesOnlyToTheServersOwnHttpsOrigin) {
    const QSslConfiguration& tls = Tls();
    TLoopServer home(&tls), elsewhere(&tls);
    home.Handler = TLoopServer::AskLogin;
    elsewhere.Handler = TLoopServer::AskLogin;
    TWmsServer withLogin = Server(home.Url("https", "/one"), stWMS, "anna", "pw");
    QByteArray body;
    ASSERT_TRUE(WmsHttp::HttpGet(withLogin, home.Url("https", "/one?x=1"), body)) << HttpDlg->ResponseText.toStdString();
    EXPECT_EQ(body, "page");
    // Two requests: the first came without a login and got 401, as AskLogin would have answered
    // 200 to it otherwise; the second carries the login.
    ASSERT_EQ(home.Heads.size(), 2u);
    EXPECT_TRUE(home.Heads[1].contains("Authorization: Basic " + QByteArray("anna:pw").toBase64()));

    // A second server on the same host and port has no login of its own.
    ResetBoxes();
    home.Heads.clear();
    // The client object is the same as before, so a login it had kept for this host and port would
    // show up here.
    TWmsServer without = Server(home.Url("https", "/two"));
    EXPECT_FALSE(WmsHttp::HttpGet(without, home.Url("https", "/two"), body));
    for (const QByteArray& head : home.Heads) EXPECT_FALSE(head.contains("Authorization:"));

    // A redirect to another port gets no login.
    home.Heads.clear();
    const QByteArray target = elsewhere.Url("https", "/x").toUtf8();
    home.Handler = [target](QTcpSocket* s, const QByteArray&) {
        TLoopServer::Answer(s, "302 Found", "", "Location: " + target + "\r\n");
    };
    // The other server answers 401 to a request without a login, so the call fails; its recorded
    // heads prove that the redirect was followed.
    EXPECT_FALSE(WmsHttp::HttpGet(withLogin, home.Url("https", "/one"), body));
    EXPECT_FALSE(elsewhere.Heads.empty());
    for (const QByteArray& head : elsewhere.Heads) EXPECT_FALSE(head.contains("Authorization:"));

    // Over plain HTTP nothing is sent, and the message says why.
    ResetBoxes();
    TLoopServer plain;
    TWmsServer http = Server(plain.Url("http", "/"), stWMS, "anna", "pw");
    EXPECT_FALSE(WmsHttp::HttpGet(http, plain.Url("http", "/"), body));
    EXPECT_TRUE(plain.Heads.empty());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains("sent over HTTPS only; its address begins with \"http:\"."))
        << ShownBoxes()[0].Request.Text.toStdString();
}

TEST_F(WmsHttpTest, BypassedHostsGoDirectAndOthersThroughTheProxy) {
    TLoopServer direct, proxy;
    proxy.Handler = [](QTcpSocket* s, const QByteArray&) { TLoopServer::Answer(s, "200 OK", "via proxy"); };
    qputenv("http_proxy", QStringLiteral("127.0.0.1:%1").arg(proxy.Port()).toUtf8());
    struct Case { const char* noProxy; const char* body; };
    for (const Case& c : {Case{"127.0.0.*", "ok"}, Case{"10.*", "via proxy"}}) {
        qputenv("no_proxy", c.noProxy);
        Resolver.Addresses = {"127.0.0.1"};
        TWmsServer s = Server(direct.Url("http", "/"));
        QByteArray body;
        ASSERT_TRUE(WmsHttp::HttpGet(s, direct.Url("http", "/wms"), body)) << c.noProxy;
        EXPECT_EQ(body, c.body) << c.noProxy;
    }
    EXPECT_EQ(Resolver.Asked, QStringList({"127.0.0.1", "127.0.0.1"}));
}

TEST_F(WmsHttpTest, CapabilitiesFetchedOnLoopbackAreReadAndOversizedAnswersRefused) {
    TLoopServer loop;
    loop.Handler = [](QTcpSocket* s, const QByteArray&) {
        TLoopServer::Answer(s, "200 OK",
                            "<?xml version='1.0'?><WMS_Capabilities version='1.3.0'><Capability><Layer>"
                            "<CRS>EPSG:2056</CRS><Layer><Name>ortho</Name></Layer></Layer></Capability>"
                            "</WMS_Capabilities>",
                            "Content-Type: text/xml\r\n");
    };
    TWmsServer s = Server(loop.Url("http", "/wms?"));
    QByteArray body;
    ASSERT_TRUE(WmsHttp::HttpGet(s, loop.Url("http", "/wms?SERVICE=WMS&REQUEST=GetCapabilities"), body,
                                 WmsCapabilities::MaxCapabilitiesBytes));
    ASSERT_TRUE(WmsCapabilities::ReadWms(body, s, 2056));
    // The outer layer has no name but still takes index 0, so ortho is at index 1.
    ASSERT_EQ(s.LayerList.size(), 2u);
    EXPECT_EQ(s.LayerList[1].name, "ortho");
    EXPECT_EQ(s.SrsList, QStringList({"EPSG:2056"}));

    // The answer is longer than the limit of 16 bytes, so it is refused with an empty body and the
    // test's single box.
    EXPECT_FALSE(WmsHttp::HttpGet(s, loop.Url("http", "/wms?"), body, 16));
    EXPECT_TRUE(body.isEmpty());
    EXPECT_EQ(ShownBoxes().size(), 1u);
}
