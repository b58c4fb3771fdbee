#include "background/WmsHttp.h"

#include <stdexcept>
#include <QAuthenticator>
#include <QBuffer>
#include <QDnsLookup>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include "background/WmsWmts.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "online/Http.h"
#include "online/Proxy.h"
#include "platform/PlatformAbort.h"

namespace WmsHttp {

QString DnsServer;
TResolver* ResolverOverride = nullptr;
std::function<void()> ShowDnsPanelHook;
std::function<void(const QString&)> ShowUrlHook;

namespace {

class TSystemResolver : public TResolver {
public:
    QStringList Resolve(const QString& host, QString& error) override {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.error() != QHostInfo::NoError) {
            error = info.errorString();
            return {};
        }
        QStringList out;
        for (const QHostAddress& a : info.addresses()) out << a.toString();
        return out;
    }
};

class TDnsResolver : public TResolver {
public:
    explicit TDnsResolver(QHostAddress server) : Server(std::move(server)) {}
    QStringList Resolve(const QString& host, QString& error) override {
        QDnsLookup lookup(QDnsLookup::A, host, Server);
        QEventLoop loop;
        QObject::connect(&lookup, &QDnsLookup::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, [&] {
            lookup.abort();
            loop.quit();
        });
        lookup.lookup();
        if (!lookup.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (lookup.error() != QDnsLookup::NoError) {
            error = lookup.errorString();
            return {};
        }
        QStringList out;
        for (const QDnsHostAddressRecord& r : lookup.hostAddressRecords()) out << r.value().toString();
        return out;
    }

private:
    QHostAddress Server;
};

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
    std::unique_ptr<TResolver> own;
    TResolver* resolver = ResolverOverride;
    if (!resolver) {
        own = MakeResolver(DnsServer);
        resolver = own.get();
    }
    const QStringList addresses = resolver->Resolve(host, error);
    if (addresses.isEmpty() && ShowDnsPanelHook) ShowDnsPanelHook();
    if (!error.isEmpty())
        ErrorMessage(s_ErrorWms + QStringLiteral(": ") + host + u'\n' + MaskUrlSecrets(url.toString()) + u'\n', error, 0);
    try {
        if (ProxyBypassed(host, addresses, Proxy::ProxyBypassList)) {
            client.ProxyServer.clear();
            client.ProxyPort = 0;
        }
    } catch (const std::exception& e) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": ") + MaskUrlSecrets(url.toString()) + u'\n' +
                         Proxy::ProxyBypassList.join(u';') + u'\n',
                     QString::fromUtf8(e.what()), 0);
    }
}

}  // namespace

std::unique_ptr<TResolver> MakeResolver(const QString& dnsServer) {
    // No public resolver is asked unless the user names one.
    const QHostAddress server(dnsServer.trimmed());
    if (!dnsServer.trimmed().isEmpty() && !server.isNull()) return std::make_unique<TDnsResolver>(server);
    return std::make_unique<TSystemResolver>();
}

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

bool HttpGet(TWmsServer& server, const QString& url, QByteArray& body, qint64 maxBytes) {
    body.clear();
    const QString shown = MaskUrlSecrets(url);
    if (ShowUrlHook) ShowUrlHook(shown);
    if (!HttpDlg) return false;
    THttpClient& client = *HttpDlg;

    QByteArray encoded = QUrl(url, QUrl::TolerantMode).toEncoded();
    encoded.replace("%255", "%5");
    const QUrl target = QUrl::fromEncoded(encoded, QUrl::TolerantMode);

    // The login goes only to the server's own origin, and only encrypted.
    const bool hasLogin = !server.login.isEmpty() || !server.pwd.isEmpty();
    const QUrl home(server.url, QUrl::TolerantMode);
    const bool https = home.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (hasLogin && !https) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": ") + shown + u'\n',
                     QStringLiteral("The server's login is sent over HTTPS only; its address begins with \"%1:\".")
                         .arg(home.scheme()),
                     0, false);  // no merge: it would take the ';' of the text and the address as gaps
        return false;
    }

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
    if (got && !aborted) return true;
    body.clear();
    // A break-off by the user is no failure to report.
    if (aborted) return false;
    if (server.serviceType == stWMTS && (code == 403 || code == 404)) return false;
    QString detail = reason;
    if (code > 0) detail = QStringLiteral("HTTP %1 %2").arg(code).arg(reason).trimmed();
    ErrorMessage(s_ErrorWms + QStringLiteral(": ") + shown + u'\n', detail, 0, false);
    return false;
}

}
