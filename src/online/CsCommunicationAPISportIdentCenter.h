// CsCommunicationAPISportIdentCenter.h — the client of SPORTident Center:
// OAuth sign-in, the service's version check, time zones, events and the
// program's files in an event's private file area.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QString>

struct TSICenterEventObject {
    uint32_t eventID = 0;
    QString eventName;
    QDate startDate, endDate;
    QString timezone;
};

struct TSITimeZoneObject {
    int32_t id = 0;
    QString olsonName;
    QString gmtOffset;
    int32_t timezoneOffset = 0;
};

struct TSIFileObject {
    QString name;
    QString contentType;
    uint32_t contentLength = 0;
    QString revisionID, source, modificationDateTime, uploadDateTime, md5, versionHash;
};

namespace SportIdentCenter {

// The endpoints and their OAuth clients: settings of the build, empty by
// default (such a build asks nothing of the service). The client secrets
// identify the program, not a user, and count as public.
extern QString LiveUrl;
extern QString StagingUrl;
extern QString LiveClientSecret;
extern QString StagingClientSecret;
extern QString ClientId;

// The registry key of "IsStaging".
QString RegistryKey();
// Where the remembered refresh token and user name are kept: the program's
// secret store, never the settings file.
extern const QString RefreshTokenSecret;
extern const QString UsernameSecret;

// The sign-in dialog: asks for the password of username; true with a
// non-empty password when the user confirmed. Installed by the interface.
using TLoginDialogHook = std::function<bool(const QString& username, QString& password)>;
extern TLoginDialogHook LoginDialogHook;

// Answers larger than this are refused as malformed.
constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;
// Events asked for in one page.
constexpr int EventPageSize = 40;

// The MD5 digest of the file's bytes as standard Base64, as an upload sends
// it; false when the file cannot be read.
bool FileMd5Base64(const QString& fileName, QByteArray& digest);

// The content type of an upload by the file's extension, without regard to
// case; empty for an extension outside the table.
QString UploadContentType(const QString& localFilepath);

}

class TCsCommunicationAPISportIdentCenterClass {
public:
    TCsCommunicationAPISportIdentCenterClass();   // Create

    QString RefreshToken;
    QString AccessToken;   // in memory only
    int32_t AccessTokenExpiresIn = 0;
    bool isRelogin = false;
    QString Username;
    QString CenterURL;
    QString SportIdentClientSecret;
    bool IsSportIdentStagingNotLive = false;

    // The state of the upload dialog's "Remember me" box, used when a
    // refused refresh asks for the password again.
    bool ReloginRememberMe = false;
    // Set by GetEvents when a full page came back: more events may exist.
    bool EventListMayBeIncomplete = false;

    bool IsInternetConnectionAndSPORTidentCenterAvailable(QString& errorMessage);
    bool RequiredVersion(int32_t& minimumRequiredVersion, int32_t& minimumRequiredBuild, QString& errorMessage);
    bool Login(const QString& aUsername, const QString& Password, bool RememberMe, QString& errorMessage);
    bool Relogin(QString& errorMessage);
    void Logout();
    bool GetTimeZones(std::vector<TSITimeZoneObject>& TimeZones, QString& errorMessage);
    bool GetEvents(std::vector<TSICenterEventObject>& EventObjects, bool HidePastEvents, QString& errorMessage);
    bool GetEvent(uint32_t EventId, TSICenterEventObject& SIEventObject, QString& errorMessage);
    bool CreateEvent(TSICenterEventObject& SIEventObject, QString& errorMessage);
    bool UpdateEvent(TSICenterEventObject& SIEventObject, QString& errorMessage);
    bool UploadEventFile(const QString& EventId, const QString& localFilepath, const QString& serverFilepath,
                         const QString& ZELKHash, QString& RevisionId, QString& errorMessage);
    bool GetFiles(const QString& EventId, std::vector<TSIFileObject>& FilesList, QString& errorMessage);
    // Reader: the parsed index.json; DateTime: its upload time, local.
    bool GetIndexJSON(const QString& EventId, QJsonDocument& Reader, QDateTime& DateTime, QString& errorMessage,
                      int& ResponseStatusCode);
    static void ClearEventObject(TSICenterEventObject& localEventObject);

    // One prepared request; its body is made anew for a repetition.
    struct TRequest {
        QByteArray Verb = "GET";
        QString Path;                  // relative to CenterURL
        QByteArray ContentType;        // empty: the form type
        QByteArray Body;
        QString BodyFile;              // streamed when set
        QList<QPair<QByteArray, QByteArray>> Headers;
        bool Authorised = true;
    };
    struct TAnswer {
        int Status = 0;
        QByteArray Body;
        QByteArray UploadDateTime;     // the X-File-Upload-Date-Time header
    };

private:
    bool Execute(const TRequest& request, TAnswer& answer);
    bool ExecuteRequest(const TRequest& request, TAnswer& answer, QString& errorMessage);
    bool TokenRequest(const QStringList& fields, TAnswer& answer);
    bool ReadTokens(const QByteArray& body);
};
