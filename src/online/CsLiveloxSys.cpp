/*
 * Holds the upload settings and the sign-in values in two shared objects and stores what has to
 * outlast the session. The settings travel as a parameter string in the open document, while the
 * refresh token goes to the secret store. The two meet in RememberMe: it is loaded with the
 * settings and decides whether the token is kept, so it must be current before the token is saved.
 */
#include "online/CsLiveloxSys.h"

#include <cmath>

#include "background/WmsWmts.h"
#include "course/Cs.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace Livelox {

const QString ClientId = QStringLiteral("Zelk");
const QString RefreshTokenSecret = QStringLiteral("livelox/RefreshToken");

void AddTestingLine(const QString& line) {
    if (TestingLogHook)
        TestingLogHook(line);
}

}

namespace {

constexpr int LiveloxPsType = 1090;

// Callers may use Cs after this one null check.
TKmd* Document() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs ? CurrentKmd : nullptr; }

double DocumentMapScale(const TKmd* kmd) { return kmd && kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0; }

}

// The letters must match those in SaveToParameterString. Missing fields get defaults: the login is
// remembered, the scale is the document's, rounded (14999.6 gives 15000), and the resolution is 0,
// for which DoMapPngExport writes no picture.
void TLivelox::LoadFromParameterString(const QString& ps, double documentMapScale) {
    EventId = GetStrField(ps, u'i');
    EventName = GetStrField(ps, u'e');
    RememberMe = GetBoolField(ps, u'l', true);
    MapName = GetStrField(ps, u'm');
    MapResolution = GetIntField(ps, u'r', 0);
    MapScale = GetIntField(ps, u's', int32_t(std::lround(documentMapScale)));
    ImportEventUrl = GetStrField(ps, u'u');
}

QString TLivelox::SaveToParameterString() const {
    QString ps;
    ps += MakeStrField(u'i', EventId);
    ps += MakeStrField(u'e', EventName);
    ps += MakeBoolField(u'l', RememberMe);
    ps += MakeStrField(u'm', MapName);
    ps += MakeIntField(u'r', MapResolution);
    ps += MakeIntField(u's', MapScale);
    ps += MakeStrField(u'u', ImportEventUrl);
    return ps;
}

// Without a document an empty string is read, which resets the settings to their defaults instead
// of keeping those of the map before.
void TLivelox::LoadDataFromParameterStrings() {
    TKmd* kmd = Document();
    LoadFromParameterString(kmd ? kmd->Cs->LiveloxPs : QString(), DocumentMapScale(kmd));
}

void TLivelox::SaveDataInParameterStrings() {
    TKmd* kmd = Document();
    if (!kmd)
        return;
    kmd->Cs->LiveloxPs = SaveToParameterString();
    kmd->SavePStringType(kmd->Cs->LiveloxPs, LiveloxPsType);
}

void TLiveloxAuthorization::Init() {
    ServerPort = 0;
    Localhost.clear();
    State.clear();
    CodeVerifier.clear();
    Code.clear();
    AccessToken.clear();
    RefreshToken.clear();
}

// Unlike Init, keeps AccessToken and RefreshToken, so that requests can go on once the sign-in
// values are gone.
void TLiveloxAuthorization::DeleteSecretVars() {
    ServerPort = 0;
    Localhost.clear();
    State.clear();
    CodeVerifier.clear();
    Code.clear();
}

void TLiveloxAuthorization::SaveRefreshTokenInRegistry() {
    TSecretStore& store = TWmsWmts::Secrets();
    // With nothing to keep, the entry is removed, so that a token stored earlier does not come
    // back at the next load.
    if (!LiveloxData().RememberMe || RefreshToken.isEmpty()) {
        store.Remove(Livelox::RefreshTokenSecret);
        return;
    }
    // Reading back catches a store that reports success without keeping the text. A missing entry
    // reads as empty and cannot match, since RefreshToken is not empty here.
    if (!store.Write(Livelox::RefreshTokenSecret, RefreshToken) ||
        store.Read(Livelox::RefreshTokenSecret).value_or(QString()) != RefreshToken)
        ErrorMessage(QStringLiteral("The Livelox login could not be remembered: the secret store could not "
                                    "keep it. You will be asked to log in again next time."),
                     QString(), 0);
}

// A missing entry empties RefreshToken, replacing one already in memory.
void TLiveloxAuthorization::LoadRefreshTokenFromRegistry() {
    RefreshToken = TWmsWmts::Secrets().Read(Livelox::RefreshTokenSecret).value_or(QString());
}

TLivelox& LiveloxData() {
    // Made at the first call, so code that runs during static initialisation can use it too; the
    // same holds for LiveloxAuthorization.
    static TLivelox livelox;
    return livelox;
}

TLiveloxAuthorization& LiveloxAuthorization() {
    static TLiveloxAuthorization authorization;
    return authorization;
}
