// CsLiveloxSys.h — the state of the Livelox upload of the current document
// and the OAuth state of the sign-in, with their storage.
#pragma once
#include <cstdint>
#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

namespace Livelox {

// The API endpoint (an https base address ending in "/") and the web site's
// home page the probe asks: settings of the build, empty by default.
extern QString ApiUrl;
extern QString WebSiteUrl;
// The OAuth client of the program; it has no secret.
extern const QString ClientId;
// Where the remembered refresh token is kept: the program's secret store.
extern const QString RefreshTokenSecret;
// Answers larger than this are refused as malformed.
constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;
constexpr int HelpContext = 1336;

// The upload dialog's diagnostic log; installed by the dialog while it is open.
inline std::function<void(const QString& line)> TestingLogHook;
void AddTestingLine(const QString& line);

}

struct TLivelox {
    QString TemporaryPath;      // ends in "/"
    LRect ExportExtent;
    QString EventId;
    QString EventName;
    QString MapName;
    int32_t MapScale = 0;
    int32_t MapResolution = 0;
    bool RememberMe = true;
    QString ImportEventUrl;
    QString JsonObject;
    bool IsUpdatingEvent = false;
    QDateTime StartTime, EndTime, PublicationTime;   // invalid: not set
    QString OrganisingClubs;
    QStringList CoursesSvgFilenames;

    // The document's type-1090 string, fields i, e, l, m, r, s, u.
    void LoadDataFromParameterStrings();
    void SaveDataInParameterStrings();
    void LoadFromParameterString(const QString& ps, double documentMapScale);
    QString SaveToParameterString() const;
};

struct TLiveloxAuthorization {
    int32_t ServerPort = 0;
    QString Localhost;
    QString State;
    QString CodeVerifier;
    QString Code;
    QString AccessToken;       // in memory only
    QString RefreshToken;

    void Init();
    void DeleteSecretVars();
    // The secret store, never the settings file; empty text when "Remember
    // me" is off.
    void SaveRefreshTokenInRegistry();
    void LoadRefreshTokenFromRegistry();
};

TLivelox& LiveloxData();
TLiveloxAuthorization& LiveloxAuthorization();
