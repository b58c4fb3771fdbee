#include "online/CsCommunicationApiLivelox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "online/CsLiveloxAuthorization.h"
#include "online/CsLiveloxRestSys.h"
#include "online/CsLiveloxSys.h"
#include "online/Homepage.h"
#include "online/Http.h"

namespace {

const QString FormName = QStringLiteral("CommunicationApiLiveloxDlg");

void Fail(const char* operation, const QString& detail) {
    FormInternalErrorMessage(FormName, QLatin1String(operation) + QStringLiteral(": "), QStringLiteral("\r\n") + detail);
}

void Log(const char* operation, const TRest& rest) {
    Livelox::AddTestingLine(QStringLiteral("*** ") + QLatin1String(operation) + QStringLiteral("\r\n") +
                            QString::fromUtf8(rest.Content));
}

// Token answers stay out of the log: only their status is written.
void LogTokenAnswer(const char* operation, const TRest& rest) {
    Livelox::AddTestingLine(QStringLiteral("*** ") + QLatin1String(operation) + QStringLiteral("\r\n(") +
                            QString::number(rest.StatusCode) + QStringLiteral(") [token answer not shown]"));
}

bool ReadObject(const QByteArray& content, QJsonObject& object) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    object = doc.object();
    return true;
}

bool ReadText(const QJsonObject& object, const char* name, QString& out) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool IsEventId(const QString& id) {
    if (id.isEmpty() || id.size() > 18)
        return false;
    for (QChar c : id)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The id as the service gives it, a number or a text of digits.
bool ReadEventId(const QJsonObject& object, QString& out) {
    const QJsonValue v = object.value(QLatin1String("id"));
    QString id;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d < 0 || d > 9.0e15 || d != double(qint64(d)))
            return false;
        id = QString::number(qint64(d));
    } else if (v.isString()) {
        id = v.toString();
    }
    if (!IsEventId(id))
        return false;
    out = id;
    return true;
}

bool ReadTokens(const QByteArray& content) {
    QJsonObject o;
    QString access, refresh;
    if (!ReadObject(content, o) || !ReadText(o, "access_token", access) || access.isEmpty() ||
        !ReadText(o, "refresh_token", refresh) || refresh.isEmpty())
        return false;
    LiveloxAuthorization().AccessToken = access;
    LiveloxAuthorization().RefreshToken = refresh;
    return true;
}

// A token request with fields: true when the tokens came back (the refresh
// token then stored); reportRefusal tells the user of a 400 or 403 answer.
// The answer is logged under routine, then wiped.
bool RequestTokens(const QStringList& fields, const char* routine, bool reportRefusal) {
    TRest rest(QStringLiteral("oauth2/token"), "POST");
    rest.FormFields = fields;
    try {
        rest.Send();
    } catch (const std::exception&) {
    }
    bool ok = false;
    if (rest.StatusCode == 200 && ReadTokens(rest.Content)) {
        LiveloxAuthorization().SaveRefreshTokenInRegistry();
        ok = true;
    } else if (reportRefusal && (rest.StatusCode == 400 || rest.StatusCode == 403)) {
        ErrorMessage(QStringLiteral("Livelox Authorization failed!"),
                     QStringLiteral("\r\nResponse.StatusCode: ") + QString::number(rest.StatusCode) +
                         QStringLiteral("\r\nResponse.Content: ") + QString::fromUtf8(rest.Content),
                     0, true);
    }
    LogTokenAnswer(routine, rest);
    rest.Content.fill('\0');
    return ok;
}

QString Unquoted(QString text) { return text.remove(u'"'); }

QDateTime IsoTime(const QString& text) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? t.toLocalTime() : QDateTime();
}

// Up to ten lines of the array's texts, "..." for the rest.
void AppendLines(const QJsonValue& list, QString& out) {
    int taken = 0;
    for (const QJsonValue& v : list.toArray()) {
        if (taken == 10) {
            out += QStringLiteral("\r\n...");
            break;
        }
        out += QStringLiteral("\r\n") + (v.isString() ? v.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)));
        ++taken;
    }
    out = out.trimmed();
}

QByteArray HttpAnswer(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QString EventPath(const QString& tail = QString()) {
    return QStringLiteral("importableEvents/") + LiveloxData().EventId + tail;
}

}

TCommunicationApiLivelox::TCommunicationApiLivelox() : Connections(std::make_unique<QObject>()) {}
TCommunicationApiLivelox::~TCommunicationApiLivelox() { StopServer(); }

TCommunicationApiLivelox& CommunicationApiLivelox() {
    static TCommunicationApiLivelox api;
    return api;
}

bool TCommunicationApiLivelox::IsInternetConnectionAndLiveloxAvailable(QString& message) {
    message.clear();
    const QString notAvailable = s_LiveloxIsNotAvailable + QStringLiteral("\r\n") + s_Error + QStringLiteral(": ");
    const QUrl url(Livelox::WebSiteUrl, QUrl::StrictMode);
    if (!HttpDlg || !url.isValid() || url.host().isEmpty()) {
        // The error line always says what went wrong, never ends empty.
        message = notAvailable + QStringLiteral("no web address of the service is set in this program.");
        return false;
    }
    Online::TTimeoutGuard guard;
    HttpDlg->ConnectTimeoutMs = 10000;
    HttpDlg->ReadTimeoutMs = 60000;
    if (HttpDlg->Get(url, nullptr)) {
        if (HttpDlg->ResponseCode != 200)
            message = notAvailable + Online::UnavailableReason(HttpDlg->ResponseText, HttpDlg->ResponseCode, url);
        return true;
    }
    message = HttpDlg->ResponseCode == 200
                  ? s_NoInternetConnection
                  : notAvailable + Online::UnavailableReason(HttpDlg->ResponseText, HttpDlg->ResponseCode, url);
    return false;
}

bool TCommunicationApiLivelox::GetRefreshAndAccessToken() {
    TLiveloxAuthorization& a = LiveloxAuthorization();
    return RequestTokens({QStringLiteral("code=") + a.Code, QStringLiteral("redirect_uri=") + a.Localhost,
                          QStringLiteral("client_id=") + Livelox::ClientId,
                          QStringLiteral("code_verifier=") + a.CodeVerifier,
                          QStringLiteral("grant_type=authorization_code")},
                         "GetRefreshAndAccessToken", true);
}

bool TCommunicationApiLivelox::GetAccessToken() {
    TLiveloxAuthorization& a = LiveloxAuthorization();
    if (a.RefreshToken.isEmpty())
        return false;
    return RequestTokens({QStringLiteral("refresh_token=") + a.RefreshToken,
                          QStringLiteral("client_id=") + Livelox::ClientId, QStringLiteral("grant_type=refresh_token")},
                         "GetAccessToken", false);
}

namespace {

bool SendEvent(const char* operation, const QString& path, const QByteArray& method, const char* urlMember) {
    TLivelox& l = LiveloxData();
    TRest rest(path, method);
    rest.Authorised = true;
    if (method != "PUT" || qstrcmp(operation, "PublishUpdateEvent") != 0) {
        rest.Body = l.JsonObject.toUtf8();
        rest.ContentType = "application/json";
    }
    bool ok = false;
    try {
        if (rest.Execute()) {
            QJsonObject o;
            QString id, url;
            if (!ReadObject(rest.Content, o) || !ReadEventId(o, id) || !ReadText(o, urlMember, url))
                throw std::runtime_error("The answer of Livelox is malformed.");
            l.EventId = id;
            l.ImportEventUrl = url;
            ok = true;
        }
    } catch (const std::exception& e) {
        Fail(operation, ExceptionText(e));
    }
    Log(operation, rest);
    return ok;
}

}

bool TCommunicationApiLivelox::ImportEvent() {
    return SendEvent("ImportEvent", QStringLiteral("importableEvents"), "POST", "liveloxImportEventUrl");
}

bool TCommunicationApiLivelox::UpdateEvent() {
    if (!IsEventId(LiveloxData().EventId))
        return false;
    return SendEvent("UpdateEvent", EventPath(), "PUT", "liveloxImportEventUrl");
}

bool TCommunicationApiLivelox::PublishUpdatedEvent() {
    if (!IsEventId(LiveloxData().EventId))
        return false;
    return SendEvent("PublishUpdateEvent", EventPath(QStringLiteral("/import")), "PUT", "liveloxShowEventUrl");
}

bool TCommunicationApiLivelox::GetEventInfo() {
    TLivelox& l = LiveloxData();
    if (!IsEventId(l.EventId))
        return false;
    TRest rest(EventPath(QStringLiteral("?includeImportedEvent=true")), "GET");
    rest.Authorised = true;
    bool ok = false;
    try {
        if (rest.Execute()) {
            QJsonObject o;
            if (!ReadObject(rest.Content, o) || !o.value(QLatin1String("importedEvent")).isObject())
                throw std::runtime_error("No imported event in the answer.");
            const QJsonObject event = o.value(QLatin1String("importedEvent")).toObject();
            QString name;
            if (ReadText(event, "name", name))
                l.EventName = Unquoted(name);
            QStringList clubs;
            for (const QJsonValue& v : event.value(QLatin1String("organisers")).toArray())
                clubs << Unquoted(v.toObject().value(QLatin1String("name")).toString());
            l.OrganisingClubs = clubs.join(QStringLiteral(", "));
            QString common;
            bool first = true;
            for (const QJsonValue& v : event.value(QLatin1String("classes")).toArray()) {
                const QString t = Unquoted(v.toObject().value(QLatin1String("publicationTime")).toString());
                if (first) {
                    common = t;
                    first = false;
                } else if (t != common) {
                    common.clear();
                    break;
                }
            }
            l.PublicationTime = common.isEmpty() ? QDateTime() : IsoTime(common);
            const QJsonObject interval = event.value(QLatin1String("timeInterval")).toObject();
            l.StartTime = IsoTime(Unquoted(interval.value(QLatin1String("start")).toString()));
            l.EndTime = IsoTime(Unquoted(interval.value(QLatin1String("end")).toString()));
            ok = true;
        }
    } catch (const std::exception& e) {
        Fail("GetEventInfo", ExceptionText(e));
    }
    Log("GetEventInfo", rest);
    return ok;
}

bool TCommunicationApiLivelox::GetValidationErrors(QString& Errors, QString& Warnings) {
    if (!IsEventId(LiveloxData().EventId))
        return false;
    TRest rest(EventPath(QStringLiteral("/validationErrors")), "GET");
    rest.Authorised = true;
    bool ok = false;
    try {
        if (rest.Execute()) {
            QJsonObject o;
            if (!ReadObject(rest.Content, o))
                throw std::runtime_error("The answer of Livelox is malformed.");
            AppendLines(o.value(QLatin1String("errors")), Errors);
            AppendLines(o.value(QLatin1String("warnings")), Warnings);
            ok = true;
        }
    } catch (const std::exception& e) {
        Fail("GetValidationErrors", ExceptionText(e));
    }
    Log("GetValidationErrors", rest);
    return ok;
}

bool TCommunicationApiLivelox::ImportEventFile(const QString& Filename) {
    if (!IsEventId(LiveloxData().EventId))
        return false;
    const QString name = QFileInfo(Filename).fileName();
    TRest rest(EventPath(QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(name))), "POST");
    rest.Authorised = true;
    rest.BodyFile = Filename;
    rest.ContentType = "application/octet-stream";
    bool ok = false;
    // A file that cannot be read is reported here, not passed on.
    try {
        ok = rest.Execute();
    } catch (const std::exception& e) {
        Fail("ImportEventFile", ExceptionText(e));
    }
    Livelox::AddTestingLine(QStringLiteral("*** ImportEventFile\r\n") + name + u'(' + QString::number(rest.StatusCode) +
                            QStringLiteral(") ") + QString::fromUtf8(rest.Content));
    return ok;
}

bool TCommunicationApiLivelox::DeleteEventFiles() {
    if (!IsEventId(LiveloxData().EventId))
        return false;
    TRest rest(EventPath(), "DELETE");
    rest.Authorised = true;
    bool ok = false;
    try {
        ok = rest.Execute();
    } catch (const std::exception& e) {
        Fail("DeleteEventFiles", ExceptionText(e));
    }
    Livelox::AddTestingLine(QStringLiteral("*** DeleteEventFiles (") + QString::number(rest.StatusCode) +
                            QStringLiteral(") ") + QString::fromUtf8(rest.Content));
    return ok;
}

// ---- The sign-in's receiver -------------------------------------------------

bool TCommunicationApiLivelox::StartServer() {
    StopServer();
    TLiveloxAuthorization& a = LiveloxAuthorization();
    for (int port = FirstPort; port <= LastPort; ++port) {
        auto v4 = std::make_unique<QTcpServer>();
        if (!v4->listen(QHostAddress::LocalHost, quint16(port)))
            continue;
        auto v6 = std::make_unique<QTcpServer>();
        if (!v6->listen(QHostAddress::LocalHostIPv6, quint16(port))) {
            // A system without IPv6 has only the one loopback address.
            if (v6->serverError() == QAbstractSocket::AddressInUseError)
                continue;
            v6.reset();
        }
        Servers.push_back(std::move(v4));
        if (v6)
            Servers.push_back(std::move(v6));
        for (auto& s : Servers) {
            QTcpServer* server = s.get();
            QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this, server] { Accept(server); });
        }
        a.ServerPort = port;
        a.Localhost = QStringLiteral("http://localhost:") + QString::number(port) + u'/';
        return true;
    }
    return false;
}

void TCommunicationApiLivelox::StopServer() {
    for (auto& s : Servers)
        s->close();
    Servers.clear();
    WaitForHttpListener = false;
}

bool TCommunicationApiLivelox::IsListening() const {
    for (const auto& s : Servers)
        if (s->isListening())
            return true;
    return false;
}

bool TCommunicationApiLivelox::LaunchAuthorizeEndPointUri() {
    if (!CsLiveloxAuthorization::SelfTest()) {
        FormInternalErrorMessage(FormName, QStringLiteral("Function Base64UrlEncodeSha256 failed"));
        return false;
    }
    TLiveloxAuthorization& a = LiveloxAuthorization();
    a.State = CsLiveloxAuthorization::RandomBase64UrlString(64);
    a.CodeVerifier = CsLiveloxAuthorization::RandomBase64UrlString(64);
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString base = Livelox::ApiUrl;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    const QString address = base + QStringLiteral("oauth2/authorize?response_type=code&scope=events.import&redirect_uri=") +
                            enc(a.Localhost) + QStringLiteral("&client_id=") + enc(Livelox::ClientId) +
                            QStringLiteral("&state=") + enc(a.State) + QStringLiteral("&code_challenge=") +
                            enc(CsLiveloxAuthorization::Base64UrlEncodeSha256(a.CodeVerifier)) +
                            QStringLiteral("&code_challenge_method=S256");
    WaitForHttpListener = true;
    OpenUrlInBrowser(address);
    return true;
}

QByteArray TCommunicationApiLivelox::IdHTTPServer1CommandGet(const QByteArray& method, const QString& state,
                                                           const QString& code) {
    if (!WaitForHttpListener)
        return HttpAnswer(200, "OK", "text/plain", QByteArray());
    TLiveloxAuthorization& a = LiveloxAuthorization();
    if (method != "GET" || a.State.isEmpty() || !CsLiveloxAuthorization::ConstantTimeEquals(state, a.State))
        return HttpAnswer(400, "Bad Request", "text/plain; charset=utf-8", "Authorization failed!");
    a.Code = code;
    for (auto& s : Servers)
        s->close();
    WaitForHttpListener = false;
    const QByteArray page = ("<h1>" + s_LiveloxAuthorization.toHtmlEscaped() + "</h1><p>" +
                             s_AuthorizationCompleted.toHtmlEscaped() + "</p>").toUtf8();
    GetRefreshAndAccessToken();
    return HttpAnswer(200, "OK", "text/html; charset=utf-8", page);
}

void TCommunicationApiLivelox::Accept(QTcpServer* server) {
    while (QTcpSocket* s = server->nextPendingConnection()) {
        s->setParent(Connections.get());
        auto* idle = new QTimer(s);
        idle->setSingleShot(true);
        QObject::connect(idle, &QTimer::timeout, s, [s] { s->abort(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
        idle->start(IdleTimeoutMs);
        if (s->bytesAvailable() > 0)
            Read(s);
    }
}

void TCommunicationApiLivelox::Read(QTcpSocket* s) {
    if (s->property("handled").toBool()) {
        s->readAll();
        return;
    }
    QByteArray received = s->property("received").toByteArray() + s->readAll();
    if (received.size() > CsLiveloxAuthorization::MaxRequestBytes) {
        s->abort();
        return;
    }
    if (auto* idle = s->findChild<QTimer*>())
        idle->start(IdleTimeoutMs);
    CsLiveloxAuthorization::TRedirectRequest request;
    const auto parsed = CsLiveloxAuthorization::ParseRedirectRequest(received, request);
    if (parsed == CsLiveloxAuthorization::TRedirectParse::Incomplete) {
        s->setProperty("received", received);
        return;
    }
    s->setProperty("handled", true);
    s->setProperty("received", QVariant());
    QPointer<QTcpSocket> guard(s);
    const QByteArray answer = parsed == CsLiveloxAuthorization::TRedirectParse::Bad
                                  ? HttpAnswer(400, "Bad Request", "text/plain", "Bad request")
                                  : IdHTTPServer1CommandGet(request.Method, request.Query.value(QStringLiteral("state")),
                                                            request.Query.value(QStringLiteral("code")));
    if (!guard || guard->state() != QAbstractSocket::ConnectedState)
        return;
    guard->write(answer);
    guard->disconnectFromHost();
}
