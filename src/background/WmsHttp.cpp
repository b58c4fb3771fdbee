/*
 * Sends the map servers' GET requests and turns their outcome into true, a silent false or a false
 * with a message box. HttpGet shows the masked address, repairs its encoding, refuses a login
 * without HTTPS and then leaves the transfer to the client installed in Hooks.Get. Beside it,
 * MakeResolver chooses between a DNS server asked directly and the system's resolver; both give
 * the addresses as text and report a failure as an empty list with the reason.
 */
#include "background/WmsHttp.h"

#include <QDnsLookup>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QUrl>

#include "background/WmsWmts.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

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
        // The loop is the timer's context object, so when an answer comes earlier the pending
        // timer goes away with the loop and the lambda cannot run on dead locals.
        QTimer::singleShot(10000, &loop, [&] {
            lookup.abort();
            loop.quit();
        });
        lookup.lookup();
        // A lookup that has already finished has sent its signal, and the loop would then sit
        // until the 10 s timer ends it.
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

}  // namespace

std::unique_ptr<TResolver> MakeResolver(const QString& dnsServer) {
    // No public resolver is asked unless the user names one.
    const QHostAddress server(dnsServer.trimmed());
    // Text that is no numeric address, such as a host name, gives a null QHostAddress and falls
    // back on the system's resolver like an empty field.
    if (!dnsServer.trimmed().isEmpty() && !server.isNull()) return std::make_unique<TDnsResolver>(server);
    return std::make_unique<TSystemResolver>();
}

bool HttpGet(TWmsServer& server, const QString& url, QByteArray& body, qint64 maxBytes) {
    body.clear();
    const QString shown = MaskUrlSecrets(url);
    if (ShowUrlHook) ShowUrlHook(shown);
    if (!Hooks.Get) return false;

    QByteArray encoded = QUrl(url, QUrl::TolerantMode).toEncoded();
    // Turns a doubly encoded escape back into a single one: "%255B", for a bracket, becomes "%5B".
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

    const std::optional<TTransfer> transfer = Hooks.Get(server, target, body, maxBytes);
    if (!transfer) return false;
    const int code = transfer->Code;
    if (transfer->Got && !transfer->Aborted) return true;
    body.clear();
    // A break-off by the user is no failure to report.
    if (transfer->Aborted) return false;
    if (server.serviceType == stWMTS && (code == 403 || code == 404)) return false;
    QString detail = transfer->Reason;
    // Without a status code is 0 and detail stays the transfer's own error text; with one it reads
    // like "HTTP 500 Internal Server Error".
    if (code > 0) detail = QStringLiteral("HTTP %1 %2").arg(code).arg(transfer->Reason).trimmed();
    ErrorMessage(s_ErrorWms + QStringLiteral(": ") + shown + u'\n', detail, 0, false);
    return false;
}

}
