#include "online/CsCommunicationAPISportIdentCenter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

#include "background/WmsWmts.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/Http.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformVersion.h"
#include "settings/Settings.h"

namespace SportIdentCenter {

QString ClientId = QStringLiteral("zelk");
const QString RefreshTokenSecret = QStringLiteral("sportident-center/RefreshToken");
const QString UsernameSecret = QStringLiteral("sportident-center/Username");
TLoginDialogHook LoginDialogHook;

QString RegistryKey() { return Settings::ProgramKey() + QStringLiteral("\\SPORTident Center"); }

bool FileMd5Base64(const QString& fileName, QByteArray& digest) {
    digest.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file) || file.error() != QFileDevice::NoError)
        return false;
    digest = md5.result().toBase64();
    return true;
}

QString UploadContentType(const QString& localFilepath) {
    static const std::pair<const char*, const char*> table[] = {
        {"png", "image/png"},         {"xml", "application/xml"},          {"svg", "image/svg+xml"},
        {"pdf", "application/pdf"},   {"zip", "application/zip"},          {"kmd", "application/octet-stream"},
        {"sidem", "application/octet-stream"}, {"sirun", "application/octet-stream"}, {"json", "application/json"},
    };
    const QString ext = QFileInfo(localFilepath).suffix().toLower();
    for (const auto& [e, type] : table)
        if (ext == QLatin1String(e))
            return QString::fromLatin1(type);
    return {};
}

}

// The client's helpers, named so that nothing leaks into the files built
// beside this one.
namespace SportIdentCenterRest {

const QString MalformedText = QStringLiteral("SPORTident Center response is malformed.");

QString StatusMessage(int status) {
    switch (status) {
    case 403: return s_YouDoNotHaveAccessToThisEvent;
    case 404:
        return QStringLiteral("The requested resource is not found. Check SPORTident Center if the requested "
                              "resource is available.");
    case 500: return QStringLiteral("The SPORTident Center has an internal error.");
    case 503:
        return QStringLiteral("The SPORTident Center is currently unable to handle the request due to a temporary "
                              "overload or scheduled maintenance, which will likely be alleviated after some delay.");
    default: return MalformedText;
    }
}

bool IsSuccess(int status) { return status == 200 || status == 201; }
bool IsRefused(int status) { return status == 400 || status == 401; }

// The answer as rows: an array gives one row per element, an object one row.
bool ReadRows(const QByteArray& body, QJsonArray& rows) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    if (doc.isObject()) {
        rows = QJsonArray{doc.object()};
        return true;
    }
    rows = doc.array();
    for (const QJsonValue& v : rows)
        if (!v.isObject())
            return false;
    return true;
}

// Members read by name, each of the type it must have; a missing or null
// text member reads as empty text.
bool ReadText(const QJsonObject& row, const char* name, QString& out) {
    const QJsonValue v = row.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool ReadInteger(const QJsonObject& row, const char* name, qint64 low, qint64 high, qint64& out) {
    const QJsonValue v = row.value(QLatin1String(name));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < double(low) || d > double(high))
        return false;
    out = qint64(d);
    return true;
}

template <class T>
bool ReadInt(const QJsonObject& row, const char* name, T& out) {
    qint64 v = 0;
    if (!ReadInteger(row, name, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        return false;
    out = T(v);
    return true;
}

bool ReadDate(const QJsonObject& row, const char* name, QDate& out) {
    QString text;
    if (!ReadText(row, name, text))
        return false;
    try {
        out = StrToDateYMD(text);
        return out.isValid();
    } catch (const EConvertError&) {
        return false;
    }
}

// A JSON string with what JSON needs escaped.
QByteArray JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One path segment of outside text, fully percent-encoded; "." and ".."
// would move the request elsewhere and are refused.
bool PathSegment(const QString& text, QString& out) {
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    out = QString::fromLatin1(QUrl::toPercentEncoding(text));
    return true;
}

bool PathSegments(const QString& path, QString& out) {
    out.clear();
    for (const QString& part : path.split(u'/')) {
        QString segment;
        if (!PathSegment(part, segment))
            return false;
        out += (out.isEmpty() ? QString() : QStringLiteral("/")) + segment;
    }
    return true;
}

TSecretStore& Secrets() { return TWmsWmts::Secrets(); }

void Forget(const QString& key) { Secrets().Remove(key); }

QString Remembered(const QString& key) { return Secrets().Read(key).value_or(QString()); }

// Wipes a password's characters before the text is released.
void Wipe(QString& text) {
    text.fill(u'\0');
    text.clear();
}

}  // namespace SportIdentCenterRest

namespace SicRest = SportIdentCenterRest;

TCsCommunicationAPISportIdentCenterClass::TCsCommunicationAPISportIdentCenterClass() {
    try {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        if (reg.OpenKeyReadOnly(SportIdentCenter::RegistryKey()))
            IsSportIdentStagingNotLive = reg.ReadBool(QStringLiteral("IsStaging")).value_or(false);
    } catch (const std::exception&) {
        SilentErrorLog(QStringLiteral("TCsCommunicationAPISportIdentCenterClass.Create: Cannot read IsStaging value"));
        IsSportIdentStagingNotLive = false;
    }
    CenterURL = IsSportIdentStagingNotLive ? SportIdentCenter::StagingUrl : SportIdentCenter::LiveUrl;
    SportIdentClientSecret = IsSportIdentStagingNotLive ? SportIdentCenter::StagingClientSecret : SportIdentCenter::LiveClientSecret;
}

bool TCsCommunicationAPISportIdentCenterClass::IsInternetConnectionAndSPORTidentCenterAvailable(QString& errorMessage) {
    errorMessage.clear();
    const QUrl base(CenterURL, QUrl::StrictMode);
    const QString notAvailable = s_SportIdentCenterIsNotAvailable + QStringLiteral("\r\n") + s_Error + QStringLiteral(": ");
    if (!HttpDlg || !base.isValid() || base.host().isEmpty()) {
        // The error line always says what went wrong, never ends empty.
        errorMessage = notAvailable + QStringLiteral("no web address of the service is set in this program.");
        return false;
    }
    Online::TTimeoutGuard guard;
    HttpDlg->ConnectTimeoutMs = 10000;
    HttpDlg->ReadTimeoutMs = 60000;
    if (HttpDlg->Get(base, nullptr))
        return true;
    errorMessage = HttpDlg->ResponseCode == 200
                       ? s_NoInternetConnection
                       : notAvailable + Online::UnavailableReason(HttpDlg->ResponseText, HttpDlg->ResponseCode, base);
    return false;
}

bool TCsCommunicationAPISportIdentCenterClass::Execute(const TRequest& request, TAnswer& answer) {
    answer = TAnswer();
    if (!HttpDlg)
        return false;
    QString base = CenterURL;
    if (!base.endsWith(u'/'))
        base += u'/';
    const QUrl url = QUrl::fromEncoded((base + request.Path).toUtf8(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    QNetworkRequest r = HttpDlg->Request(url);
    r.setRawHeader("Accept", "*/*");
    r.setRawHeader("Accept-Charset", "UTF-8");
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                request.ContentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : request.ContentType);
    // Values go as they are, never URL-encoded.
    for (const auto& [name, value] : request.Headers)
        r.setRawHeader(name, value);
    if (request.Authorised)
        r.setRawHeader("Authorization", "Bearer " + AccessToken.toUtf8());
    THttpAnswer reply;
    if (!request.BodyFile.isEmpty()) {
        QFile file(request.BodyFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        r.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
        HttpDlg->Send(request.Verb, r, &file, SportIdentCenter::MaxAnswerBytes, reply);
    } else {
        QBuffer body;
        body.setData(request.Body);
        body.open(QIODevice::ReadOnly);
        const bool hasBody = request.Verb != "GET";
        HttpDlg->Send(request.Verb, r, hasBody ? &body : nullptr, SportIdentCenter::MaxAnswerBytes, reply);
    }
    answer.Status = reply.Status;
    answer.Body = reply.Body;
    answer.UploadDateTime = reply.Header("X-File-Upload-Date-Time");
    return answer.Status > 0;
}

bool TCsCommunicationAPISportIdentCenterClass::ExecuteRequest(const TRequest& request, TAnswer& answer,
                                                              QString& errorMessage) {
    answer = TAnswer();
    if (!IsInternetConnectionAndSPORTidentCenterAvailable(errorMessage))
        return false;
    Execute(request, answer);
    if (SicRest::IsSuccess(answer.Status))
        return true;
    if (SicRest::IsRefused(answer.Status)) {
        if (!Relogin(errorMessage))
            return false;
        // Execute sets the header anew with the new access token.
        Execute(request, answer);
        if (SicRest::IsSuccess(answer.Status))
            return true;
        if (SicRest::IsRefused(answer.Status)) {
            errorMessage = s_LoginNotPossible;
            return false;
        }
    }
    errorMessage = SicRest::StatusMessage(answer.Status);
    return false;
}

bool TCsCommunicationAPISportIdentCenterClass::TokenRequest(const QStringList& fields, TAnswer& answer) {
    TRequest r;
    r.Verb = "POST";
    r.Path = QStringLiteral("oauth/token");
    r.Authorised = false;
    r.Body = Online::EncodeFormFields(fields);
    const bool answered = Execute(r, answer);
    r.Body.fill('\0');
    return answered;
}

bool TCsCommunicationAPISportIdentCenterClass::ReadTokens(const QByteArray& body) {
    QJsonArray rows;
    if (!SicRest::ReadRows(body, rows) || rows.size() != 1)
        return false;
    const QJsonObject row = rows[0].toObject();
    QString access, refresh;
    int32_t expires = 0;
    if (!SicRest::ReadText(row, "access_token", access) || access.isEmpty() || !SicRest::ReadText(row, "refresh_token", refresh) ||
        !SicRest::ReadInt(row, "expires_in", expires))
        return false;
    AccessToken = access;
    RefreshToken = refresh;
    AccessTokenExpiresIn = expires;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::Login(const QString& aUsername, const QString& Password, bool RememberMe,
                                                     QString& errorMessage) {
    errorMessage.clear();
    if (aUsername.isEmpty() || Password.isEmpty())
        return false;
    Username = aUsername;
    if (!IsInternetConnectionAndSPORTidentCenterAvailable(errorMessage))
        return false;
    QString passwordField = QStringLiteral("password=") + Password;
    TAnswer answer;
    TokenRequest({QStringLiteral("grant_type=password"), QStringLiteral("username=") + Username, passwordField,
                  QStringLiteral("client_id=") + SportIdentCenter::ClientId, QStringLiteral("client_secret=") + SportIdentClientSecret},
                 answer);
    SicRest::Wipe(passwordField);
    if (answer.Status == 200) {
        if (!ReadTokens(answer.Body)) {
            errorMessage = SicRest::MalformedText;
            return false;
        }
        if (RememberMe) {
            if (!SicRest::Secrets().Write(SportIdentCenter::RefreshTokenSecret, RefreshToken) || !SicRest::Secrets().Write(SportIdentCenter::UsernameSecret, Username))
                SilentErrorLog(QStringLiteral("CsCommunicationAPISportIdentCenterClass.Login: the sign-in cannot be remembered"));
        } else {
            SicRest::Forget(SportIdentCenter::RefreshTokenSecret);
            SicRest::Forget(SportIdentCenter::UsernameSecret);
        }
        return true;
    }
    if (answer.Status == 503) {
        errorMessage = s_SportIdentCenterIsNotAvailable;
        return false;
    }
    if (answer.Status == 400) {
        errorMessage = s_SportIdentCenterUsernameOrPasswordIsIncorrect;
        return false;
    }
    QJsonArray rows;
    QString error, description;
    if (answer.Status == 0 || !SicRest::ReadRows(answer.Body, rows) || rows.size() != 1 ||
        !SicRest::ReadText(rows[0].toObject(), "error", error) || !SicRest::ReadText(rows[0].toObject(), "error_description", description)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    errorMessage = error + QStringLiteral(" ' ") + description + QStringLiteral(" ' ");
    return false;
}

bool TCsCommunicationAPISportIdentCenterClass::Relogin(QString& errorMessage) {
    errorMessage.clear();
    isRelogin = true;
    if (RefreshToken.isEmpty())
        RefreshToken = SicRest::Remembered(SportIdentCenter::RefreshTokenSecret);
    if (Username.isEmpty())
        Username = SicRest::Remembered(SportIdentCenter::UsernameSecret);
    if (RefreshToken.isEmpty() && Username.isEmpty())
        return false;
    if (!IsInternetConnectionAndSPORTidentCenterAvailable(errorMessage))
        return false;
    TAnswer answer;
    TokenRequest({QStringLiteral("grant_type=refresh_token"), QStringLiteral("refresh_token=") + RefreshToken,
                  QStringLiteral("client_id=") + SportIdentCenter::ClientId, QStringLiteral("client_secret=") + SportIdentClientSecret},
                 answer);
    if (answer.Status == 200 && ReadTokens(answer.Body))
        return true;
    if (!SicRest::IsRefused(answer.Status)) {
        errorMessage = s_LoginNotPossible;
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString password;
        if (!SportIdentCenter::LoginDialogHook || !SportIdentCenter::LoginDialogHook(Username, password) || password.isEmpty()) {
            SicRest::Wipe(password);
            if (attempt > 0)
                errorMessage = s_NoPasswordWasProvided;
            return false;
        }
        QString message;
        const bool ok = Login(Username, password, ReloginRememberMe, message);
        SicRest::Wipe(password);
        if (ok)
            return true;
        if (attempt == 0 && !message.isEmpty())
            InfoMessage(message, QString(), 1335);
    }
    errorMessage = s_NoPasswordWasProvided;
    return false;
}

void TCsCommunicationAPISportIdentCenterClass::Logout() {
    TRequest r;
    r.Verb = "POST";
    r.Path = QStringLiteral("logout");
    r.Authorised = false;
    TAnswer answer;
    Execute(r, answer);
    RefreshToken.clear();
    AccessToken.clear();
    SicRest::Forget(SportIdentCenter::RefreshTokenSecret);
    SicRest::Forget(SportIdentCenter::UsernameSecret);
    if (!SicRest::IsRefused(answer.Status) || isRelogin)
        return;
    QString message;
    if (Relogin(message))
        Logout();
    else
        SilentErrorLog(QStringLiteral("CsCommunicationAPISportIdentCenterClass.Logout\r\n") + message);
}

bool TCsCommunicationAPISportIdentCenterClass::RequiredVersion(int32_t& minimumRequiredVersion,
                                                               int32_t& minimumRequiredBuild, QString& errorMessage) {
    errorMessage.clear();
    minimumRequiredVersion = 0;
    minimumRequiredBuild = 0;
    if (!IsInternetConnectionAndSPORTidentCenterAvailable(errorMessage))
        return false;
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/public/versions?app=zelk");
    r.Authorised = false;
    TAnswer answer;
    Execute(r, answer);
    if (answer.Status != 200)
        return false;
    auto fail = [&](int stage, const QString& detail) {
        errorMessage = QStringLiteral("Required ZELK version check failed (%1).\r\nException: ").arg(stage) + detail;
        return false;
    };
    QJsonArray rows;
    if (!SicRest::ReadRows(answer.Body, rows))
        return fail(2, QStringLiteral("Invalid JSON"));
    if (rows.isEmpty())
        return fail(2, QStringLiteral("No version in the answer"));
    // "apps" holds JSON, either as a text to parse once more or as it stands.
    const QJsonValue apps = rows[0].toObject().value(QLatin1String("apps"));
    QJsonArray appRows;
    if (apps.isString()) {
        if (!SicRest::ReadRows(apps.toString().toUtf8(), appRows))
            return fail(2, QStringLiteral("Invalid JSON"));
    } else if (apps.isArray() || apps.isObject()) {
        if (!SicRest::ReadRows(QJsonDocument(apps.isArray() ? QJsonDocument(apps.toArray()) : QJsonDocument(apps.toObject()))
                          .toJson(QJsonDocument::Compact),
                      appRows))
            return fail(2, QStringLiteral("Invalid JSON"));
    } else {
        return fail(2, QStringLiteral("No member apps"));
    }
    QString value;
    if (appRows.isEmpty() || !appRows[0].toObject().value(QLatin1String("minimumRequiredVersion")).isString())
        return fail(2, QStringLiteral("No member minimumRequiredVersion"));
    value = appRows[0].toObject().value(QLatin1String("minimumRequiredVersion")).toString();
    const QStringList parts = value.split(u'-');
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool versionOk = false, buildOk = false;
    int32_t version = 0, build = 0;
    if (parts.size() == 2 && digits.match(parts[0]).hasMatch() && digits.match(parts[1]).hasMatch()) {
        version = parts[0].toInt(&versionOk);
        build = parts[1].toInt(&buildOk);
    }
    if (!versionOk || !buildOk)
        return fail(1, QStringLiteral("'%1' is not a version and build number").arg(value));
    minimumRequiredVersion = version;
    minimumRequiredBuild = build;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::GetTimeZones(std::vector<TSITimeZoneObject>& TimeZones,
                                                            QString& errorMessage) {
    errorMessage.clear();
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/timezones");
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    QJsonArray rows;
    if (!SicRest::ReadRows(answer.Body, rows)) {
        errorMessage = QStringLiteral("Invalid JSON");
        return false;
    }
    std::vector<TSITimeZoneObject> read;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        TSITimeZoneObject zone;
        if (!SicRest::ReadInt(row, "id", zone.id) || !SicRest::ReadText(row, "olsonName", zone.olsonName) ||
            !SicRest::ReadText(row, "gmtOffset", zone.gmtOffset) || !SicRest::ReadInt(row, "timezoneOffset", zone.timezoneOffset)) {
            errorMessage = SicRest::MalformedText;
            return false;
        }
        read.push_back(zone);
    }
    TimeZones.insert(TimeZones.end(), read.begin(), read.end());
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::GetEvents(std::vector<TSICenterEventObject>& EventObjects,
                                                         bool HidePastEvents, QString& errorMessage) {
    errorMessage.clear();
    EventListMayBeIncomplete = false;
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/events?size=%1&ignorePastEvents=%2")
                 .arg(SportIdentCenter::EventPageSize)
                 .arg(HidePastEvents ? QStringLiteral("true") : QStringLiteral("false"));
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    if (answer.Body == "[]")
        return true;
    QJsonArray rows;
    if (!SicRest::ReadRows(answer.Body, rows)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    std::vector<TSICenterEventObject> read;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        TSICenterEventObject event;
        if (!SicRest::ReadInt(row, "id", event.eventID) || !SicRest::ReadText(row, "name", event.eventName) ||
            !SicRest::ReadDate(row, "startDate", event.startDate) || !SicRest::ReadDate(row, "endDate", event.endDate)) {
            errorMessage = SicRest::MalformedText;
            return false;
        }
        read.push_back(event);
    }
    EventObjects = std::move(read);
    // Only one page is read: a full page may hide more events.
    EventListMayBeIncomplete = rows.size() >= SportIdentCenter::EventPageSize;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::GetEvent(uint32_t EventId, TSICenterEventObject& SIEventObject,
                                                        QString& errorMessage) {
    errorMessage.clear();
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/events/") + QString::number(EventId);
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage)) {
        errorMessage.replace(QStringLiteral("EVENTID"), QString::number(EventId));
        return false;
    }
    QJsonArray rows;
    TSICenterEventObject event;
    if (!SicRest::ReadRows(answer.Body, rows) || rows.size() != 1 || !SicRest::ReadInt(rows[0].toObject(), "id", event.eventID) ||
        !SicRest::ReadText(rows[0].toObject(), "name", event.eventName) ||
        !SicRest::ReadDate(rows[0].toObject(), "startDate", event.startDate) ||
        !SicRest::ReadDate(rows[0].toObject(), "endDate", event.endDate) ||
        !SicRest::ReadText(rows[0].toObject(), "timezone", event.timezone)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    SIEventObject = event;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::CreateEvent(TSICenterEventObject& SIEventObject, QString& errorMessage) {
    errorMessage.clear();
    TRequest r;
    r.Verb = "POST";
    r.Path = QStringLiteral("api/rest/v1/events");
    r.ContentType = "application/json";
    // The members in the service's order: QJsonObject would sort them.
    r.Body = "{\"id\":null,\"name\":" + SicRest::JsonString(SIEventObject.eventName) + ",\"startDate\":" +
             SicRest::JsonString(DateToStrYMD(SIEventObject.startDate)) + ",\"endDate\":" +
             SicRest::JsonString(DateToStrYMD(SIEventObject.endDate)) + ",\"eventType\":\"ruzadidazazo\",\"timezone\":" +
             SicRest::JsonString(SIEventObject.timezone) + "}";
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    QJsonArray rows;
    uint32_t id = 0;
    if (!SicRest::ReadRows(answer.Body, rows) || rows.size() != 1 || !SicRest::ReadInt(rows[0].toObject(), "id", id)) {
        errorMessage = QStringLiteral("SPORTident Center response is malformed. Cannot convert event id.");
        return false;
    }
    SIEventObject.eventID = id;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::UpdateEvent(TSICenterEventObject& SIEventObject, QString& errorMessage) {
    errorMessage.clear();
    TRequest r;
    r.Verb = "PUT";
    r.Path = QStringLiteral("api/rest/v1/events/") + QString::number(SIEventObject.eventID);
    r.ContentType = "application/json";
    r.Body = "{\"id\":" + QByteArray::number(SIEventObject.eventID) + ",\"name\":" +
             SicRest::JsonString(SIEventObject.eventName) + ",\"startDate\":" + SicRest::JsonString(DateToStrYMD(SIEventObject.startDate)) +
             ",\"endDate\":" + SicRest::JsonString(DateToStrYMD(SIEventObject.endDate)) +
             ",\"timezone\":" + SicRest::JsonString(SIEventObject.timezone) + "}";
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    QJsonArray rows;
    uint32_t id = 0;
    QString name;
    if (!SicRest::ReadRows(answer.Body, rows) || rows.size() != 1 || !SicRest::ReadInt(rows[0].toObject(), "id", id) ||
        !SicRest::ReadText(rows[0].toObject(), "name", name)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    SIEventObject.eventID = id;
    SIEventObject.eventName = name;
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::UploadEventFile(const QString& EventId, const QString& localFilepath,
                                                               const QString& serverFilepath, const QString& ZELKHash,
                                                               QString& RevisionId, QString& errorMessage) {
    errorMessage.clear();
    RevisionId.clear();
    const QFileInfo info(localFilepath);
    QByteArray md5;
    if (!info.isFile() || !SportIdentCenter::FileMd5Base64(localFilepath, md5)) {
        errorMessage = QStringLiteral("Cannot access file!");
        return false;
    }
    const QDateTime modified = info.lastModified().toUTC();
    if (!modified.isValid()) {
        errorMessage = QStringLiteral("Date conversion failed!");
        return false;
    }
    QString eventSegment, serverPath;
    if (!SicRest::PathSegment(EventId, eventSegment) || !SicRest::PathSegments(serverFilepath, serverPath)) {
        errorMessage = QStringLiteral("Cannot access file!");
        return false;
    }
    TRequest r;
    r.Verb = "PUT";
    r.Path = QStringLiteral("api/rest/v1/events/") + eventSegment + QStringLiteral("/private-files/zelk/") + serverPath;
    r.BodyFile = localFilepath;
    QString type = SportIdentCenter::UploadContentType(localFilepath);
    if (type.isEmpty()) {
        SilentErrorLog(QStringLiteral("TCsCommunicationAPISportIdentCenterClass.UploadEventFile: Unknow file format: \r\n'") +
                       localFilepath + u'\'');
        type = QStringLiteral("application/octet-stream");
    }
    r.ContentType = type.toLatin1();
    r.Headers = {
        {"X-File-Modification-Date-Time", modified.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1()},
        {"X-File-MD5", md5},
        {"X-File-Version-Hash", ZELKHash.toUtf8()},
        {"X-File-Source", "ZELK-" + QByteArray::number(GetZelkBuildNumber()) + Platform::ProgramBuildDate.toLatin1()},
    };
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    QJsonArray rows;
    if (!SicRest::ReadRows(answer.Body, rows) || rows.size() != 1 || !SicRest::ReadText(rows[0].toObject(), "revisionId", RevisionId)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::GetFiles(const QString& EventId, std::vector<TSIFileObject>& FilesList,
                                                        QString& errorMessage) {
    errorMessage.clear();
    QString eventSegment;
    if (!SicRest::PathSegment(EventId, eventSegment)) {
        errorMessage = SicRest::StatusMessage(404);
        return false;
    }
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/events/") + eventSegment + QStringLiteral("/private-files/?prefix=zelk");
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage))
        return false;
    // No files on the server: a list kept from before would offer files gone.
    if (answer.Body == "[]") {
        FilesList.clear();
        return true;
    }
    QJsonArray rows;
    if (!SicRest::ReadRows(answer.Body, rows)) {
        errorMessage = SicRest::MalformedText;
        return false;
    }
    std::vector<TSIFileObject> read;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        TSIFileObject f;
        if (!SicRest::ReadText(row, "name", f.name) || !SicRest::ReadText(row, "contentType", f.contentType) ||
            !SicRest::ReadInt(row, "contentLength", f.contentLength) || !SicRest::ReadText(row, "revisionId", f.revisionID) ||
            !SicRest::ReadText(row, "source", f.source) || !SicRest::ReadText(row, "modificationDateTime", f.modificationDateTime) ||
            !SicRest::ReadText(row, "uploadDateTime", f.uploadDateTime) || !SicRest::ReadText(row, "md5", f.md5) ||
            !SicRest::ReadText(row, "versionHash", f.versionHash)) {
            errorMessage = SicRest::MalformedText;
            return false;
        }
        if (const qsizetype at = f.name.indexOf(QLatin1String("zelk/")); at >= 0)
            f.name.remove(at, 5);
        read.push_back(f);
    }
    FilesList = std::move(read);
    return true;
}

bool TCsCommunicationAPISportIdentCenterClass::GetIndexJSON(const QString& EventId, QJsonDocument& Reader,
                                                            QDateTime& DateTime, QString& errorMessage,
                                                            int& ResponseStatusCode) {
    errorMessage.clear();
    Reader = QJsonDocument();
    QString eventSegment;
    if (!SicRest::PathSegment(EventId, eventSegment)) {
        errorMessage = SicRest::StatusMessage(404);
        return false;
    }
    TRequest r;
    r.Path = QStringLiteral("api/rest/v1/events/") + eventSegment + QStringLiteral("/private-files/zelk/index.json");
    TAnswer answer;
    if (!ExecuteRequest(r, answer, errorMessage)) {
        ResponseStatusCode = answer.Status;
        return false;
    }
    QString text = QString::fromUtf8(answer.Body).trimmed();
    text.remove(u'\n');
    text.remove(u'\r');
    text.remove(QChar(0xFEFF));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QDateTime uploaded = QDateTime::fromString(QString::fromLatin1(answer.UploadDateTime), Qt::ISODateWithMs);
    if (error.error != QJsonParseError::NoError || !uploaded.isValid()) {
        errorMessage = QStringLiteral("Cannot create JSON Reader. JSON probably malformed");
        return false;
    }
    Reader = doc;
    DateTime = uploaded.toLocalTime();
    ResponseStatusCode = answer.Status;
    return true;
}

void TCsCommunicationAPISportIdentCenterClass::ClearEventObject(TSICenterEventObject& localEventObject) {
    localEventObject.eventID = 0;
    localEventObject.eventName.clear();
    localEventObject.timezone.clear();
    localEventObject.startDate = QDate::currentDate();
    localEventObject.endDate = QDate::currentDate();
}
