// Proxy.h — the proxy the HTTP clients take from the user's settings, the
// bypass list, and the answer to a proxy's request for credentials.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

class QAuthenticator;
class QNetworkProxy;
struct THttpClient;

namespace Proxy {

// The bypass entries found by the last GetProxyInfoFromRegistry, lower case,
// one address pattern each.
extern QStringList ProxyBypassList;

// The key whose "ProxyEnable", "ProxyServer" and "ProxyOverride" hold a
// proxy typed by hand.
QString InternetSettingsKey();

// Sets the client's proxy server and port for url and fills ProxyBypassList:
// first from the environment (https_proxy or http_proxy by the address's
// scheme, else all_proxy; no_proxy for the bypass list), then from the
// manual settings. There is no automatic discovery and no configuration script.
void GetProxyInfoFromRegistry(THttpClient& client, const QString& url);
// The same for the shared client; failures are reported.
void UpdateZelkHttpProxy(const QString& url);
// Whether host goes direct by the bypass entries: "*", "<local>" (a name
// without a dot), a domain (".example.org", "*.example.org", or
// "example.org" for itself and below it).
bool IsBypassedHost(const QString& host, const QStringList& bypass);

// Writes the candidates ("host:port", or "scheme=host:port" when there are
// several) into the client; the last usable one wins. A port that is not a
// number stops the walk after the server was set.
void WriteProxyCandidates(THttpClient& client, QStringList candidates);
// The "host:port" candidate of a proxy given in the environment (a URL or
// host:port); empty when it names no HTTP proxy.
QString EnvironmentProxyCandidate(const QString& value);

// True for an IPv4 address in 10/8, 172.16/12 or 192.168/16. Raises when the
// first part is "172" or "192" and the second is missing or not a number.
bool IsPrivateIpAddress(const QString& address);

// Asks the user for the proxy's credentials: false, or both empty, leaves
// the request refused. The dialog installs itself here.
using TAskProxyCredentials = std::function<bool(const QString& realm, QString& user, QString& password)>;
extern TAskProxyCredentials ProxyAuthorizationHook;

// Answers a proxy's 407: the typed credentials go to the authenticator only.
void IdHttpProxyAuthorization(const QNetworkProxy& proxy, QAuthenticator* authenticator);

}
