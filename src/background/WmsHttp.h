// WmsHttp.h — the map servers' requests: capabilities, maps and tiles through
// the program's shared HTTP client, with the server's login bound to its own
// HTTPS origin, the proxy's bypass rules and Escape to break off.
#pragma once
#include <functional>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Whether a request to host, which resolves to addresses, goes around the
// proxy by the bypass list (lower-case patterns, "*" at either end). Throws
// on an address the private-range check cannot read.
bool ProxyBypassed(const QString& host, const QStringList& addresses, const QStringList& bypassList);

constexpr qint64 DefaultMaxBytes = 256 * 1024 * 1024;

// GETs url for the server into body; true on a status below 400 when the
// user did not break off. Failures are reported, but a WMTS server's 403 and
// 404 (no tile there) are not.
bool HttpGet(TWmsServer& server, const QString& url, QByteArray& body, qint64 maxBytes = DefaultMaxBytes);

}
