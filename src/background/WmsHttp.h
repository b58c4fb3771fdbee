// WmsHttp.h — the map servers' requests: capabilities, maps and tiles through
// the program's shared HTTP client, with the server's login bound to its own
// HTTPS origin, the proxy's bypass rules and Escape to break off.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QStringList>

class QUrl;
class TWmsServer;

namespace WmsHttp {

// The addresses of a host name; empty with the reason on failure.
class TResolver {
public:
    virtual ~TResolver() = default;
    virtual QStringList Resolve(const QString& host, QString& error) = 0;
};
// The DNS server dnsServer asked directly (A records, 10 s), or the system's
// resolver when it is empty.
std::unique_ptr<TResolver> MakeResolver(const QString& dnsServer);

// The address typed in the DNS field of the server list's dialog.
extern QString DnsServer;
// Tests answer host names here; null: MakeResolver(DnsServer).
extern TResolver* ResolverOverride;
// Called when a host name gave no address: the dialog shows its DNS field.
extern std::function<void()> ShowDnsPanelHook;
// Called with every request's address, secrets masked: the dialog's URL label.
extern std::function<void(const QString&)> ShowUrlHook;

// How a GET through the shared client ended.
struct TTransfer {
    bool Got = false;       // complete, with a status below 400
    bool Aborted = false;   // the user broke off with Escape
    int Code = 0;           // the answer's status, 0 when none came
    QString Reason;         // its status text, or the error's
};
// What the requests ask of the shared HTTP client; the online part installs
// it (InstallMapServiceHttpHooks). While it is not, no request goes out: a
// GET fails unreported and the tile downloads take Qt's default proxy.
struct THooks {
    // GETs target into body (at most maxBytes), the server's login offered
    // to its own origin only, through the proxy the bypass rules leave; the
    // client's settings are as before afterwards. Nothing without a client.
    std::function<std::optional<TTransfer>(const TWmsServer& server, const QUrl& target, QByteArray& body,
                                           qint64 maxBytes)>
        Get;
    // The shared client's proxy, for the tile downloads' own network access.
    std::function<QNetworkProxy()> Proxy;
};
inline THooks Hooks;

constexpr qint64 DefaultMaxBytes = 256 * 1024 * 1024;

// GETs url for the server into body; true on a status below 400 when the
// user did not break off. Failures are reported, but a WMTS server's 403 and
// 404 (no tile there) are not.
bool HttpGet(TWmsServer& server, const QString& url, QByteArray& body, qint64 maxBytes = DefaultMaxBytes);

}
