#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrl>

#include "OnlineFixture.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformRegistry.h"

using namespace ZelkTest;

namespace {

// Sets (or with a null value removes) an environment variable for one test.
class TEnvironment {
public:
    ~TEnvironment() {
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    void Set(const char* name, const char* value) {
        Saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Every proxy variable cleared, so the machine's own do not count.
    void ClearProxies() {
        for (const char* n : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            Set(n, nullptr);
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> Saved;
};

class ProxyTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Env.ClearProxies();
        ClearSettings();
    }
    void TearDown() override {
        ClearSettings();
        OnlineTest::TearDown();
    }
    static void ClearSettings() {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        reg.DeleteKey(Proxy::InternetSettingsKey());
    }
    static void WriteSettings(int enable, const QString& server, const QString& over = QString()) {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(Proxy::InternetSettingsKey(), true));
        reg.WriteInteger(QStringLiteral("ProxyEnable"), enable);
        reg.WriteString(QStringLiteral("ProxyServer"), server);
        if (!over.isNull())
            reg.WriteString(QStringLiteral("ProxyOverride"), over);
    }
    TEnvironment Env;
};

TEST_F(ProxyTest, ManualServerTextsAreWalkedAsWritten) {
    struct TCase {
        const char* Server;
        const char* Host;
        int Port;
    };
    const TCase cases[] = {
        {"proxy:8080", "proxy", 8080},
        {"http=proxy:8080;https=proxy:8443", "proxy", 8080},
        {"https=secure:8443;http=plain:3128", "plain", 3128},
        {"HTTP=proxy:8080;ftp=f:21", "", 0},        // the scheme prefix is case-sensitive
        {"proxy:80a", "proxy", 0},                   // the server is set, the port is not
        {"http=a:1,http=b:2", "b", 2},               // the last usable entry wins
        {"http=a:1|http=b:2", "b", 2},
        {"proxy: 81 ", "proxy", 81},
    };
    for (const TCase& c : cases) {
        THttpClient client;
        WriteSettings(1, QString::fromLatin1(c.Server));
        Proxy::GetProxyInfoFromRegistry(client, QStringLiteral("https://example.org/"));
        EXPECT_EQ(client.ProxyServer, QString::fromLatin1(c.Host)) << c.Server;
        EXPECT_EQ(client.ProxyPort, c.Port) << c.Server;
        EXPECT_EQ(client.Access->proxy().type(), *c.Host ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy) << c.Server;
    }
    // Switched off: nothing is taken.
    THttpClient client;
    WriteSettings(0, QStringLiteral("proxy:8080"));
    Proxy::GetProxyInfoFromRegistry(client, QString());
    EXPECT_TRUE(client.ProxyServer.isEmpty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ProxyTest, BypassEntriesAreLowerCasedOnePerPattern) {
    THttpClient client;
    WriteSettings(1, QStringLiteral("proxy:8080"), QStringLiteral("<local>;*.Example.org"));
    Proxy::GetProxyInfoFromRegistry(client, QString());
    EXPECT_EQ(Proxy::ProxyBypassList, (QStringList{"<local>", "*.example.org"}));
    // Every call starts the list anew.
    ClearSettings();
    Env.Set("no_proxy", "LocalHost, .Intra.example");
    Proxy::GetProxyInfoFromRegistry(client, QString());
    EXPECT_EQ(Proxy::ProxyBypassList, (QStringList{"localhost", ".intra.example"}));
}

TEST_F(ProxyTest, EnvironmentProxyFollowsTheAddressScheme) {
    struct TCase {
        const char* Http;
        const char* Https;
        const char* All;
        const char* Url;
        const char* Host;
        int Port;
    };
    const TCase cases[] = {
        {"http://plain:3128/", "http://secure:3129", nullptr, "https://x.org/", "secure", 3129},
        {"http://plain:3128/", "http://secure:3129", nullptr, "http://x.org/", "plain", 3128},
        {nullptr, nullptr, "http://every:8000", "https://x.org/", "every", 8000},
        {nullptr, nullptr, nullptr, "https://x.org/", "", 0},
        {"plain:3128", nullptr, nullptr, "http://x.org/", "plain", 3128},
        {"http://user:secret@auth:3128", nullptr, nullptr, "http://x.org/", "auth", 3128},
        {"http://noport", nullptr, nullptr, "http://x.org/", "noport", 80},
        {"socks5://s:1080", nullptr, nullptr, "http://x.org/", "", 0},
    };
    for (const TCase& c : cases) {
        Env.Set("http_proxy", c.Http);
        Env.Set("https_proxy", c.Https);
        Env.Set("all_proxy", c.All);
        THttpClient client;
        Proxy::GetProxyInfoFromRegistry(client, QString::fromLatin1(c.Url));
        EXPECT_EQ(client.ProxyServer, QString::fromLatin1(c.Host)) << c.Url << " " << (c.Http ? c.Http : "");
        EXPECT_EQ(client.ProxyPort, c.Port) << c.Url;
    }
}

// Without the maker's site the proxy of the settings still serves every
// service, chosen for each request's own scheme and host; a proxy a caller
// set itself stays.
TEST_F(ProxyTest, EveryServiceGoesThroughTheSettingsProxy) {
    TFakeServer proxy;
    proxy.Handler = [](const TFakeRequest& r) { return TFakeResponse::Ok("via proxy " + r.Target); };
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(proxy.Port());
    Env.Set("http_proxy", address.constData());
    Env.Set("https_proxy", address.constData());
    Online::MakerSite.clear();
    HttpDlg = std::make_unique<THttpClient>();
    Proxy::UpdateZelkHttpProxy(Online::ServerProbeUrl());
    QByteArray answer;
    EXPECT_TRUE(HttpDlg->Post(QUrl(QStringLiteral("http://center.example.invalid/api/upload")), "x=1", answer));
    EXPECT_EQ(answer, "via proxy http://center.example.invalid/api/upload");
    // An encrypted service asks the proxy for a tunnel.
    THttpAnswer tunnel;
    HttpDlg->ConnectTimeoutMs = HttpDlg->ReadTimeoutMs = 500;   // the tunnel carries no TLS: it fails
    HttpDlg->Send("GET", HttpDlg->Request(QUrl(QStringLiteral("https://api.livelox.example.invalid/events"))), nullptr,
                  1024, tunnel);
    ASSERT_EQ(proxy.Requests.size(), 2u);
    EXPECT_EQ(proxy.Requests[1].Method, "CONNECT");
    EXPECT_EQ(proxy.Requests[1].Target, "api.livelox.example.invalid:443");
    // A host the bypass list names goes direct.
    Env.Set("no_proxy", ".bypassed.invalid");
    HttpDlg->ConnectTimeoutMs = HttpDlg->ReadTimeoutMs = 2000;
    HttpDlg->Get(QUrl(QStringLiteral("http://cloud.bypassed.invalid/")), nullptr);
    EXPECT_EQ(proxy.Requests.size(), 2u);
    EXPECT_TRUE(HttpDlg->ProxyServer.isEmpty());
    // A proxy set by the caller stays for any host.
    HttpDlg->ProxyServer = QStringLiteral("127.0.0.1");
    HttpDlg->ProxyPort = proxy.Port();
    HttpDlg->ApplyProxy();
    EXPECT_TRUE(HttpDlg->Get(QUrl(QStringLiteral("http://other.bypassed.invalid/x")), nullptr));
    EXPECT_EQ(proxy.Requests.size(), 3u);
}

TEST(ProxyBypass, HostsAgainstEntries) {
    struct Case { const char* host; const char* entries; bool bypassed; };
    const Case cases[] = {
        {"a.example.org", ".example.org", true},
        {"example.org", ".example.org", true},
        {"a.example.org", "*.example.org", true},
        {"a.example.org", "example.org", true},
        {"badexample.org", "example.org", false},
        {"intranet", "<local>", true},
        {"intranet.example.org", "<local>", false},
        {"anything.org", "*", true},
        {"A.Example.ORG", "example.org", true},
        {"example.com", "example.org,localhost", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(Proxy::IsBypassedHost(QString::fromLatin1(c.host), QString::fromLatin1(c.entries).split(u',')),
                  c.bypassed);
    }
}

TEST_F(ProxyTest, PrivateAddresses) {
    struct TCase {
        const char* Address;
        bool Private;
    };
    const TCase cases[] = {
        {"10.1.2.3", true},        {"172.16.0.1", true},  {"172.31.255.255", true}, {"172.32.0.1", false},
        {"172.15.0.1", false},     {"192.168.1.1", true}, {"192.169.0.1", false},   {"8.8.8.8", false},
        {"100.64.0.1", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Proxy::IsPrivateIpAddress(QString::fromLatin1(c.Address)), c.Private) << c.Address;
    EXPECT_THROW(Proxy::IsPrivateIpAddress(QStringLiteral("172")), std::exception);
    EXPECT_THROW(Proxy::IsPrivateIpAddress(QStringLiteral("172.x.0.1")), std::exception);
    EXPECT_THROW(Proxy::IsPrivateIpAddress(QStringLiteral("192")), std::exception);
}

// A proxy that wants Basic credentials, played by the test.
class ProxyAuthorizationTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Server.Handler = [](const TFakeRequest& r) {
            if (r.Header("proxy-authorization") == "Basic " + QByteArray("mapper:s3cret-pass").toBase64())
                return TFakeResponse::Ok("through " + r.Target);
            TFakeResponse refuse;
            refuse.Status = 407;
            refuse.Reason = "Proxy Authentication Required";
            refuse.Headers.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"Office proxy\"")));
            return refuse;
        };
        HttpDlg->ProxyServer = QStringLiteral("127.0.0.1");
        HttpDlg->ProxyPort = Server.Port();
        HttpDlg->ApplyProxy();
    }
    QByteArray Fetch(bool& ok) {
        QByteArray data;
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        ok = Online::HttpGetToStream(QStringLiteral("http://maps.example.invalid/tile"), b);
        return data;
    }
    TFakeServer Server;
};

TEST_F(ProxyAuthorizationTest, TypedCredentialsAnswerThe407) {
    QStringList realms;
    Proxy::ProxyAuthorizationHook = [&](const QString& realm, QString& user, QString& password) {
        realms << realm;
        user = QStringLiteral("mapper");
        password = QStringLiteral("s3cret-pass");
        return true;
    };
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    bool ok = false;
    const QByteArray body = Fetch(ok);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_EQ(body, "through http://maps.example.invalid/tile");
    EXPECT_EQ(realms, QStringList{QStringLiteral("Office proxy")});
    EXPECT_EQ(out.find("s3cret"), std::string::npos);
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(HttpDlg->ResponseText.contains(QStringLiteral("s3cret")));
}

TEST_F(ProxyAuthorizationTest, CancelOrEmptyCredentialsLeaveThe407) {
    for (const bool cancel : {true, false}) {
        HttpDlg = std::make_unique<THttpClient>();
        HttpDlg->ProxyServer = QStringLiteral("127.0.0.1");
        HttpDlg->ProxyPort = Server.Port();
        HttpDlg->ApplyProxy();
        int asked = 0;
        Proxy::ProxyAuthorizationHook = [&](const QString&, QString& user, QString& password) {
            ++asked;
            user.clear();
            password.clear();
            return !cancel;
        };
        bool ok = true;
        Fetch(ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(HttpDlg->ResponseCode, 407);
        EXPECT_EQ(asked, 1);
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

}
