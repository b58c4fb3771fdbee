/*
 * Picks the proxy for an HTTP client from the environment and the user's Internet settings, tests
 * hosts and addresses against bypass rules, and answers a proxy's request for credentials. For a
 * given address the environment is read first and the manual settings after it, and both go
 * through the same routine, which writes server and port into the client and applies them. The
 * bypass list is shared state: each lookup clears and refills it, so it belongs to the latest
 * address asked about.
 */
#include "online/Proxy.h"

#include <stdexcept>
#include <QAuthenticator>
#include <QLocale>
#include <QNetworkProxy>
#include <QUrl>

#include "foundation/Messages.h"
#include "online/Http.h"
#include "platform/PlatformRegistry.h"

namespace Proxy {

QStringList ProxyBypassList;
TAskProxyCredentials ProxyAuthorizationHook;

QString InternetSettingsKey() {
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
}

// The list is taken by value, so shortening the single entry below leaves the caller's list as it
// was; the lookup goes on appending to its own copy.
void WriteProxyCandidates(THttpClient& client, QStringList candidates) {
    if (candidates.size() == 1) {
        // One entry with two different colons (a proxy given with a scheme)
        // is cut before the walk.
        QString& e = candidates.front();
        const qsizetype first = e.indexOf(QLatin1Char(':')), last = e.lastIndexOf(QLatin1Char(':'));
        if (first >= 0 && first != last)
            e = e.left(first + (e.size() - last - 1) + 1);
    }
    // A port may be typed with the locale's thousands separator: where that is a comma, "8,080"
    // becomes "8080" before it is parsed.
    const QString group = QLocale::system().groupSeparator();
    // Among several entries only those starting with "http=" count: from "http=alpha:3128" and
    // "ftp=beta:21" the client gets alpha and 3128.
    for (const QString& entry : candidates) {
        QString rest;
        if (candidates.size() == 1)
            rest = entry;
        else if (entry.startsWith(QStringLiteral("http=")))
            rest = entry.mid(5);
        else
            continue;
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        client.ProxyServer = colon < 0 ? rest : rest.left(colon);
        QString portText = colon < 0 ? QString() : rest.mid(colon + 1).trimmed();
        if (!group.isEmpty())
            portText.remove(group);
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 0 || port > 65535)
            break;
        client.ProxyPort = port;
    }
    // Reached after a break too, so whatever the walk has written by then is applied.
    client.ApplyProxy();
}

// Text without "://" passes through trimmed but unchecked. A URL must be http or https, and a
// missing port comes from its scheme: an https URL for host alpha gives "alpha:443", while a
// socks5 URL gives an empty string.
QString EnvironmentProxyCandidate(const QString& value) {
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString();
    if (!v.contains(QStringLiteral("://")))
        return v;
    const QUrl u(v);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return QString();
    // Credentials in the address are left out: they are neither kept nor shown.
    return u.host() + QLatin1Char(':') + QString::number(u.port(scheme == QStringLiteral("https") ? 443 : 80));
}

// A blank lower-case variable counts as unset and lets the upper-case one be tried; a null upper
// turns that second lookup off, as for http_proxy.
static QString Environment(const char* lower, const char* upper) {
    QString v = qEnvironmentVariable(lower);
    if (v.trimmed().isEmpty() && upper)
        v = qEnvironmentVariable(upper);
    return v.trimmed();
}

void GetProxyInfoFromRegistry(THttpClient& client, const QString& url) {
    // Holds the setting being worked on, so that the handler at the end can show which text was in
    // use when an exception came.
    QString lastRead;
    try {
        ProxyBypassList.clear();
        QStringList candidates;
        // In place of automatic discovery: the environment's proxy for the
        // address's scheme.
        const QString target = url.isEmpty() ? Online::ServerProbeUrl() : url;
        const bool https = QUrl(target).scheme().toLower() == QStringLiteral("https");
        QString env = https ? Environment("https_proxy", "HTTPS_PROXY") : Environment("http_proxy", nullptr);
        if (env.isEmpty())
            env = Environment("all_proxy", "ALL_PROXY");
        lastRead = env;
        if (const QString c = EnvironmentProxyCandidate(env); !c.isEmpty()) {
            candidates << c;
            WriteProxyCandidates(client, candidates);
        }
        const QString noProxy = Environment("no_proxy", "NO_PROXY");
        // Lower case matters here: IsBypassedHost lowers the host but compares the entries as they
        // stand.
        for (const QString& piece : noProxy.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!piece.trimmed().isEmpty())
                ProxyBypassList << piece.trimmed();

        // The proxy typed by hand.
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        if (reg.OpenKeyReadOnly(InternetSettingsKey())) {
            const auto enable = reg.ReadInteger(QStringLiteral("ProxyEnable"));
            const auto server = reg.ReadString(QStringLiteral("ProxyServer"));
            if (enable && *enable == 1 && server) {
                lastRead = *server;
                // A comma wins over the other separators, then "|", and ";" is the fallback: "a|b"
                // splits at "|", "a;b" at ";".
                const QString sep = server->contains(QLatin1Char(','))      ? QStringLiteral(",")
                                    : !server->contains(QLatin1Char('|')) ? QStringLiteral(";")
                                                                          : QStringLiteral("|");
                candidates << server->split(sep, Qt::SkipEmptyParts);
                WriteProxyCandidates(client, candidates);
                // The override list is read only when the manual proxy is enabled, and it adds to
                // the no_proxy entries instead of replacing them.
                if (const auto over = reg.ReadString(QStringLiteral("ProxyOverride"))) {
                    lastRead = *over;
                    ProxyBypassList << over->toLower().split(QLatin1Char(';'), Qt::SkipEmptyParts);
                }
            }
        }
        // Records which scheme and host, without the port, the client's present server and port
        // were chosen for; this happens even when neither source named a proxy.
        const QUrl chosenFor(target);
        client.ProxyChoice = THttpClient::TProxyChoice{
            chosenFor.scheme().toLower() + QStringLiteral("://") + chosenFor.host().toLower(), client.ProxyServer,
            client.ProxyPort};
    } catch (const std::exception& e) {
        // The text read last may carry credentials before an "@": they are left out.
        InternalErrorMessage(QStringLiteral("http.GetProxyInfoFromRegistry.ProxyServer") +
                                 lastRead.mid(lastRead.lastIndexOf(QLatin1Char('@')) + 1),
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

bool IsBypassedHost(const QString& host, const QStringList& bypass) {
    const QString h = host.toLower();
    for (QString entry : bypass) {
        entry = entry.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry == QStringLiteral("*"))
            return true;
        if (entry == QStringLiteral("<local>")) {
            if (!h.contains(QLatin1Char('.')))
                return true;
            continue;
        }
        if (entry.startsWith(QStringLiteral("*.")))
            entry.remove(0, 1);
        if (entry.startsWith(QLatin1Char('.'))) {
            if (h.endsWith(entry) || h == entry.mid(1))
                return true;
        } else if (h == entry || h.endsWith(QLatin1Char('.') + entry)) {
            return true;
        }
    }
    return false;
}

void UpdateZelkHttpProxy(const QString& url) {
    if (!HttpDlg)
        return;
    try {
        GetProxyInfoFromRegistry(*HttpDlg, url);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("http.UpdateZelkHttpProxy ") + url,
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

// Compares the dotted parts as text, so an IPv6 address, having no such first part, gives false.
// ProxyBypassed lets the exceptions through, and its caller PrepareProxy catches them.
bool IsPrivateIpAddress(const QString& address) {
    const QStringList parts = address.trimmed().split(QLatin1Char('.'));
    const QString first = parts.value(0);
    if (first == QStringLiteral("10"))
        return true;
    if (first == QStringLiteral("172") || first == QStringLiteral("192")) {
        if (parts.size() < 2)
            throw std::runtime_error("The address " + address.toStdString() + " has no second part");
        // The second part of a 192 address is compared as text, so a non-numeric one gives false;
        // only 172 goes on to the parse that can throw.
        if (first == QStringLiteral("192"))
            return parts[1] == QStringLiteral("168");
        bool ok = false;
        const int second = parts[1].toInt(&ok);
        if (!ok)
            throw std::runtime_error("'" + parts[1].toStdString() + "' is not a valid integer value");
        // For 172 the second part decides: 16 and 31 are private, 15 and 32 are not.
        return second >= 16 && second <= 31;
    }
    return false;
}

// Each early return leaves the authenticator untouched, which Qt takes as no credentials given, so
// the request fails with the proxy's refusal.
void IdHttpProxyAuthorization(const QNetworkProxy&, QAuthenticator* authenticator) {
    try {
        if (!authenticator || !ProxyAuthorizationHook)
            return;
        // Basic, Digest and NTLM all take the typed credentials; there is no
        // sign-on with the logged-on user's credentials.
        QString user, password;
        if (!ProxyAuthorizationHook(authenticator->realm(), user, password))
            return;
        // Only both fields empty counts as no answer; a user name with an empty password is still
        // passed on.
        if (user.isEmpty() && password.isEmpty())
            return;
        authenticator->setUser(user);
        authenticator->setPassword(password);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("HttpDlg.IdHttpProxyAuthorization"),
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

}
