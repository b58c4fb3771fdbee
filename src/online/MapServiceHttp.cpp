// MapServiceHttp.cpp — the map servers' and the web elevation service's
// requests through the shared HTTP client.
#include "online/MapServiceHttp.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <QAuthenticator>
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include "background/WmsHttp.h"
#include "background/WmsWmts.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "online/Http.h"
#include "online/Proxy.h"
#include "platform/PlatformAbort.h"
#include "terrain/DemGoogleApi.h"

namespace {

bool Matches(const QString& entry, const QString& text, bool entryMayContainText) {
    if (entry.endsWith(u'*')) return text.startsWith(entry.chopped(1));
    if (entry.startsWith(u'*')) return text.endsWith(entry.mid(1));
    return text.contains(entry) || (entryMayContainText && entry.contains(text));
}

QString Origin(const QUrl& url) {
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':' +
           QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// Writes into a byte array until the limit; beyond it the write fails, which
// ends the transfer.
class TCappedSink : public QBuffer {
public:
    TCappedSink(QByteArray* data, qint64 limit) : QBuffer(data), Limit(limit) {}

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (size() + len > Limit) return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qint64 Limit;
};

// The client's proxy for url, cleared when the bypass rules say so.
void PrepareProxy(THttpClient& client, const QUrl& url) {
    Proxy::GetProxyInfoFromRegistry(client, url.scheme() + QStringLiteral("://") + url.host());
    if (client.ProxyServer.isEmpty() || Proxy::ProxyBypassList.isEmpty()) return;
    const QString host = url.host();
    QString error;
    std::unique_ptr<WmsHttp::TResolver> own;
    WmsHttp::TResolver* resolver = WmsHttp::ResolverOverride;
    if (!resolver) {
        own = WmsHttp::MakeResolver(WmsHttp::DnsServer);
        resolver = own.get();
    }
    const QStringList addresses = resolver->Resolve(host, error);
    if (addresses.isEmpty() && WmsHttp::ShowDnsPanelHook) WmsHttp::ShowDnsPanelHook();
    if (!error.isEmpty())
        ErrorMessage(s_ErrorWms + QStringLiteral(": ") + host + u'\n' + MaskUrlSecrets(url.toString()) + u'\n', error, 0);
    try {
        if (MapServiceHttp::ProxyBypassed(host, addresses, Proxy::ProxyBypassList)) {
            client.ProxyServer.clear();
            client.ProxyPort = 0;
        }
    } catch (const std::exception& e) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": ") + MaskUrlSecrets(url.toString()) + u'\n' +
                         Proxy::ProxyBypassList.join(u';') + u'\n',
                     QString::fromUtf8(e.what()), 0);
    }
}

std::optional<WmsHttp::TTransfer> GetForServer(const TWmsServer& server, const QUrl& target, QByteArray& body,
                                               qint64 maxBytes) {
    if (!HttpDlg) return std::nullopt;
    THttpClient& client = *HttpDlg;
    const bool hasLogin = !server.login.isEmpty() || !server.pwd.isEmpty();
    const QUrl home(server.url, QUrl::TolerantMode);
    struct TSaved {
        int Connect, Read, Port;
        bool Input;
        QString Proxy;
        THttpClient::TProxyChoice Choice;
    } saved{client.ConnectTimeoutMs, client.ReadTimeoutMs, client.ProxyPort, client.AllowUserInput, client.ProxyServer,
            client.ProxyChoice};
    client.ConnectTimeoutMs = 60000;
    client.ReadTimeoutMs = 120000;
    // Escape must reach the watch while the request runs.
    client.AllowUserInput = true;
    PrepareProxy(client, target);
    client.ApplyProxy();
    // No login of an earlier request may ride along: Qt keeps the
    // credentials a host accepted and offers them again unasked.
    client.Access->clearAccessCache();
    const QString homeOrigin = Origin(home);
    bool answered = false;
    const auto authConnection = QObject::connect(
        client.Access.get(), &QNetworkAccessManager::authenticationRequired,
        [&](QNetworkReply* reply, QAuthenticator* authenticator) {
            // Asked once per request, by the server's own origin only (a
            // redirect elsewhere gets nothing).
            if (answered || !hasLogin || Origin(reply->url()) != homeOrigin) return;
            answered = true;
            authenticator->setUser(server.login);
            authenticator->setPassword(server.pwd);
        });
    bool aborted = false;
    Platform::WatchEscape([&] {
        aborted = true;
        client.Disconnect();
    });
    TCappedSink sink(&body, maxBytes);
    sink.open(QIODevice::WriteOnly);
    const bool got = client.Get(target, &sink);
    Platform::StopWatchingEscape();
    QObject::disconnect(authConnection);
    client.Access->clearAccessCache();
    const int code = client.ResponseCode;
    const QString reason = client.ResponseText;
    client.ConnectTimeoutMs = saved.Connect;
    client.ReadTimeoutMs = saved.Read;
    client.AllowUserInput = saved.Input;
    client.ProxyServer = saved.Proxy;
    client.ProxyPort = saved.Port;
    client.ProxyChoice = saved.Choice;
    client.ApplyProxy();
    return WmsHttp::TTransfer{got, aborted, code, reason};
}

bool GetToken(const QString& url, QByteArray& body) {
    if (!HttpDlg) return false;
    QBuffer sink(&body);
    sink.open(QIODevice::WriteOnly);
    const bool ok = HttpDlg->Get(QUrl(url), &sink);
    HttpDlg->Disconnect();
    return ok;
}

// POST of an empty form through the shared client; empty on any failure or
// when the answer grows beyond the cap. The address is never logged.
QString PostWebDemRequest(const QString& url) {
    if (!HttpDlg) return QString();
    // Tolerant: the "|" between the path's ends goes out percent-encoded.
    const QUrl u(url, QUrl::TolerantMode);
    if (!u.isValid() || u.host().isEmpty() || u.scheme() != QLatin1String("https")) return QString();
    THttpClient& client = *HttpDlg;
    const THttpWorkHandlers saved = client.WorkHandlers;
    bool tooLong = false;
    client.WorkHandlers = THttpWorkHandlers{};
    client.WorkHandlers.Work = [&client, &tooLong](qint64 done) {
        if (done > DemGoogleApi::MaxAnswerBytes && !tooLong) {
            tooLong = true;
            client.Disconnect();
        }
    };
    QByteArray response;
    const bool ok = client.Post(u, QByteArray(), response);
    client.WorkHandlers = saved;
    // The client's error text names the address, key and all: it is dropped.
    client.ResponseText.clear();
    if (!ok || tooLong || response.size() > DemGoogleApi::MaxAnswerBytes) return QString();
    return QString::fromUtf8(response);
}

}  // namespace

namespace MapServiceHttp {

bool ProxyBypassed(const QString& host, const QStringList& addresses, const QStringList& bypassList) {
    QStringList entries;
    // An empty entry would match every address.
    for (const QString& e : bypassList)
        if (!e.trimmed().isEmpty()) entries << e.trimmed().toLower();
    if (entries.contains(QLatin1String("<local>")) || entries.contains(QLatin1String("localhost")) ||
        entries.contains(QLatin1String("intranet")))
        for (const QString& a : addresses)
            if (Proxy::IsPrivateIpAddress(a)) return true;
    for (const QString& a : addresses)
        for (const QString& e : entries)
            if (Matches(e, a, false)) return true;
    const QString h = host.toLower();
    for (const QString& e : entries)
        if (Matches(e, h, true)) return true;
    return false;
}

}  // namespace MapServiceHttp

void InstallMapServiceHttpHooks() {
    WmsHttp::Hooks.Get = GetForServer;
    WmsHttp::Hooks.Proxy = [] { return HttpDlg && HttpDlg->Access ? HttpDlg->Access->proxy() : QNetworkProxy(); };
    WmsTokenRequestHook = GetToken;
    DemGoogleApi::PostHook = PostWebDemRequest;
}
