/*
 * Runs the SPORTident Center client against a local fake server and checks both the requests it
 * sends and the results and messages it returns. A test queues answers in Script under a request
 * target, and the server hands them out one per request, so the order in the queue plays out
 * refreshes, sign-ins and failures. The fixture points the service address, client secret,
 * registry file and secret store at test values and puts them back afterwards. LoginDialogHook
 * stands in for the password dialog, so tests can count the questions and choose the reply.
 * Messages are compared in English, whatever language was loaded before.
 */
#include <deque>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include "OnlineFixture.h"
#include "background/WmsWmts.h"
#include "languages/Strings.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

QList<QtMessageHandler> HandlerStack;
// Points at a string local to the capturing test and is null otherwise. It must be null again
// before that string goes out of scope, or a later message would be written to a dead object.
QString* CapturedLog = nullptr;

// Qt takes a plain function as message handler, which cannot capture a variable, so the target
// string is reached through CapturedLog.
void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (CapturedLog)
        *CapturedLog += text + u'\n';
}

TFakeResponse Status(int status, const QByteArray& body = {}) {
    TFakeResponse r;
    r.Status = status;
    r.Reason = status < 400 ? "OK" : "Refused";
    r.Body = body;
    return r;
}

// The tokens are pasted into the JSON text unescaped, so they must not contain quotes or
// backslashes.
TFakeResponse Tokens(const QByteArray& access, const QByteArray& refresh) {
    return Status(200, "{\"access_token\":\"" + access + "\",\"refresh_token\":\"" + refresh + "\",\"expires_in\":3600}");
}

// The form fields of a body, decoded.
QMap<QString, QString> FormFields(const QByteArray& body) {
    QMap<QString, QString> fields;
    // The body is split at the raw separators first and decoded afterwards, so an encoded & or =
    // stays inside its value. Percent decoding leaves a plus sign as it is and does not turn it
    // into a space.
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.insert(QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return fields;
}

// The interface texts of English, put back afterwards: the messages are
// compared as the user reads them.
class TEnglishTexts {
public:
    // The name and all texts are copied before GetStrings runs, because loading a language
    // overwrites the texts in place.
    TEnglishTexts() : Name(LanguageName) {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            Texts.push_back(*Strings::LanguageKeys[i].Text);
        Loaded = GetStrings(QStringLiteral("English"));
    }
    // Texts go back by their index in LanguageKeys. As the object is a member of the fixture, this
    // also happens when a test stops early at a failed assertion.
    ~TEnglishTexts() {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
        LanguageName = Name;
    }
    bool Loaded = false;

private:
    QString Name;
    std::vector<QString> Texts;
};

// The service played by the fake server: the base address answers the
// probe, every other path its scripted answers in turn (404 when none is left).
class SportIdentCenterTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(English.Loaded);
        // Many expected messages are these same s_ variables, so with texts that failed to load,
        // an empty message would match an empty expectation.
        ASSERT_FALSE(s_LoginNotPossible.isEmpty());
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        // SecretStore owns its object, so the original store is moved into the fixture and lives
        // there until TearDown. Meanwhile secrets go to a file in the temporary folder, not to the
        // user's own store.
        SavedStore = std::move(TWmsWmts::SecretStore);
        SecretsFile = Folder.File(QStringLiteral("secrets"));
        TWmsWmts::SecretStore = MakeFileSecretStore(SecretsFile);
        SavedLive = SportIdentCenter::LiveUrl;
        SavedSecret = SportIdentCenter::LiveClientSecret;
        SavedHook = SportIdentCenter::LoginDialogHook;
        SportIdentCenter::LiveUrl = QString::fromLatin1(Server.Url("/"));
        SportIdentCenter::LiveClientSecret = QStringLiteral("Abt195Bqf248Dpx082Cnb503");
        Server.Handler = [this](const TFakeRequest& req) {
            if (req.Path == "/")
                return Status(200, "up");
            // The key is the whole request target including the query, so a script for
            // "events?size=40&ignorePastEvents=true" does not answer the same path with other
            // parameters. An unknown target creates an empty queue here and gets a 404.
            auto& queue = Script[req.Target];
            if (queue.empty())
                return TFakeResponse::NotFound();
            // The answer is copied out before pop_front destroys the queue's own element.
            TFakeResponse r = queue.front();
            queue.pop_front();
            return r;
        };
    }
    void TearDown() override {
        // The hooks set by tests capture local variables by reference, so none may stay installed
        // once the test body has ended.
        SportIdentCenter::LoginDialogHook = SavedHook;
        SportIdentCenter::LiveUrl = SavedLive;
        SportIdentCenter::LiveClientSecret = SavedSecret;
        TWmsWmts::SecretStore = std::move(SavedStore);
        Platform::SetRegistryFile(QString());
        OnlineTest::TearDown();
    }

    // The requests to the service, the probes left out.
    std::vector<TFakeRequest> Calls() const {
        // The list is built anew and returned by value, so a test that needs a request beyond one
        // statement copies it, as in Calls().back() assigned to a TFakeRequest.
        std::vector<TFakeRequest> calls;
        for (const auto& r : Server.Requests)
            if (r.Path != "/")
                calls.push_back(r);
        return calls;
    }

    TEnglishTexts English;
    TTempFolder Folder;
    TFakeServer Server;
    std::map<QByteArray, std::deque<TFakeResponse>> Script;
    QString SecretsFile;

private:
    std::unique_ptr<TSecretStore> SavedStore;
    QString SavedLive, SavedSecret;
    SportIdentCenter::TLoginDialogHook SavedHook;
};

const QByteArray ZonesPath = "/api/rest/v1/timezones";
const QByteArray TokenPath = "/oauth/token";
const QByteArray OneZone = "[{\"id\":7,\"olsonName\":\"Etc/GMT\",\"gmtOffset\":\"+00:00\",\"timezoneOffset\":0}]";

// Each row scripts the answers of the time zone path and of the token path separately, then states
// the expected result, message and number of password questions. GetTimeZones stands for the other
// requests here.
TEST_F(SportIdentCenterTest, StatusRulesOfEveryRequest) {
    struct Case {
        const char* what;
        std::vector<TFakeResponse> zones, tokens;
        bool ok;
        QString message;
        int passwordAsks;
    };
    // The "no answer" row queues three dropped answers. If the client tried a fourth time, it
    // would get the handler's 404 and with it a different message, so the row also limits the
    // number of tries.
    TFakeResponse dropped;
    dropped.Mode = TFakeResponse::Drop;
    const QString malformed = QStringLiteral("SPORTident Center response is malformed.");
    // Both 400 and 401 lead to a token refresh. What the refresh returns decides the rest: new
    // tokens repeat the request, a 400 leads to the password question, and a 500 ends with
    // s_LoginNotPossible without a question. A cancelled question leaves the message empty.
    const std::vector<Case> cases = {
        {"200", {Status(200, OneZone)}, {}, true, {}, 0},
        {"201 is success", {Status(201, OneZone)}, {}, true, {}, 0},
        {"401, refresh, 200", {Status(401), Status(200, OneZone)}, {Tokens("new", "r2")}, true, {}, 0},
        {"400, refresh, 200", {Status(400), Status(200, OneZone)}, {Tokens("new", "r2")}, true, {}, 0},
        {"a second 401 ends it", {Status(401), Status(401)}, {Tokens("new", "r2")}, false, s_LoginNotPossible, 0},
        {"refresh refused, sign-in cancelled", {Status(401)}, {Status(400)}, false, {}, 1},
        {"refresh fails otherwise", {Status(401)}, {Status(500)}, false, s_LoginNotPossible, 0},
        {"403", {Status(403)}, {}, false, s_YouDoNotHaveAccessToThisEvent, 0},
        {"404", {Status(404)}, {}, false,
         QStringLiteral("The requested resource is not found. Check SPORTident Center if the requested resource is "
                        "available."), 0},
        {"500", {Status(500)}, {}, false, QStringLiteral("The SPORTident Center has an internal error."), 0},
        {"503", {Status(503)}, {}, false,
         QStringLiteral("The SPORTident Center is currently unable to handle the request due to a temporary overload "
                        "or scheduled maintenance, which will likely be alleviated after some delay."), 0},
        {"418", {Status(418)}, {}, false, malformed, 0},
        {"no answer", {dropped, dropped, dropped}, {}, false, malformed, 0},
        {"answer too large", {Status(200, QByteArray(SportIdentCenter::MaxAnswerBytes + 1, ' '))}, {}, false, malformed, 0},
        {"wrong member type", {Status(200, "[{\"id\":\"7\"}]")}, {}, false, malformed, 0},
        {"not JSON", {Status(200, "<html>")}, {}, false, QStringLiteral("Invalid JSON"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows may leave answers unused, and these would otherwise be served to the next row.
        Script.clear();
        Server.Requests.clear();
        Script[ZonesPath].assign(c.zones.begin(), c.zones.end());
        Script[TokenPath].assign(c.tokens.begin(), c.tokens.end());
        int asks = 0;
        // Returning false plays a user who cancels the dialog.
        SportIdentCenter::LoginDialogHook = [&](const QString& user, QString& password) {
            EXPECT_EQ(user, QStringLiteral("anna"));
            ++asks;
            password.clear();
            return false;
        };
        TCsCommunicationAPISportIdentCenterClass client;
        // The tokens are set directly, so the client counts as signed in without a Login request,
        // and the first entry in Calls() is the time zone request.
        client.AccessToken = QStringLiteral("old");
        client.RefreshToken = QStringLiteral("r1");
        client.Username = QStringLiteral("anna");
        std::vector<TSITimeZoneObject> zones;
        // A successful call must clear this text, since those rows expect an empty message.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(client.GetTimeZones(zones, message), c.ok);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(asks, c.passwordAsks);
        if (c.ok) {
            ASSERT_EQ(zones.size(), 1u);
            EXPECT_EQ(zones[0].id, 7);
            EXPECT_EQ(zones[0].olsonName, QStringLiteral("Etc/GMT"));
        }
        const auto calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].Header("authorization"), "Bearer old");
        EXPECT_EQ(calls[0].Header("accept"), "*/*");
        // After a successful refresh the sequence is fixed: the request with "old", the refresh
        // with "r1", the request again with "new". The row with a second 401 must stop at three
        // calls as well.
        if (!c.tokens.empty() && c.tokens[0].Status == 200) {
            ASSERT_GE(calls.size(), 3u);
            EXPECT_EQ(FormFields(calls[1].Body).value(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
            EXPECT_EQ(FormFields(calls[1].Body).value(QStringLiteral("refresh_token")), QStringLiteral("r1"));
            EXPECT_EQ(calls[2].Header("authorization"), "Bearer new");
            EXPECT_EQ(calls.size(), 3u);   // one repetition, never a second refresh
        }
    }
}

TEST_F(SportIdentCenterTest, UnreachableServiceFailsBeforeAnyRequest) {
    // Nothing is expected to listen on this local port, so the connection itself fails and the
    // fake server plays no part.
    SportIdentCenter::LiveUrl = QStringLiteral("http://127.0.0.1:1/");
    TCsCommunicationAPISportIdentCenterClass client;
    std::vector<TSITimeZoneObject> zones;
    QString message;
    EXPECT_FALSE(client.GetTimeZones(zones, message));
    // The system's own error text follows the colon and differs between machines, so only the
    // beginning is compared.
    EXPECT_TRUE(message.startsWith(s_SportIdentCenterIsNotAvailable + QStringLiteral("\r\n") + s_Error + ": "))
        << message.toStdString();
}

TEST_F(SportIdentCenterTest, LoginSendsTheFormWholeAndRemembersOnlyInTheSecretStore) {
    QString log;
    CapturedLog = &log;
    const QtMessageHandler saved = qInstallMessageHandler(CaptureMessage);
    // The password holds the separators of a form body, a space, a percent sign and a letter
    // outside ASCII. Sent unencoded, it would break at the &, and the field would arrive as just
    // "p".
    const QString password = QStringLiteral("p&ss+w=rd %é");
    // Both tokens contain the word SECRET, so one search is enough to find either of them in the
    // settings or the log.
    Script[TokenPath] = {Tokens("access-SECRET-1", "refresh-SECRET-2")};
    {
        TCsCommunicationAPISportIdentCenterClass client;
        QString message;
        EXPECT_TRUE(client.Login(QStringLiteral("anna+b@x"), password, true, message));
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(client.AccessToken, QStringLiteral("access-SECRET-1"));
        EXPECT_EQ(client.AccessTokenExpiresIn, 3600);
        const auto fields = FormFields(Calls().at(0).Body);
        EXPECT_EQ(fields.value(QStringLiteral("grant_type")), QStringLiteral("password"));
        EXPECT_EQ(fields.value(QStringLiteral("username")), QStringLiteral("anna+b@x"));
        EXPECT_EQ(fields.value(QStringLiteral("password")), password);
        EXPECT_EQ(fields.value(QStringLiteral("client_id")), QStringLiteral("zelk"));
        EXPECT_EQ(fields.value(QStringLiteral("client_secret")), QStringLiteral("Abt195Bqf248Dpx082Cnb503"));
    }
    // The old handler goes back first and the pointer is cleared next, while log still exists.
    qInstallMessageHandler(saved);
    CapturedLog = nullptr;
    QFile registry(Platform::RegistryFile());
    // A registry file that cannot be opened counts as empty: settings that were never written hold
    // no token either.
    const QByteArray settings = registry.open(QIODevice::ReadOnly) ? registry.readAll() : QByteArray();
    EXPECT_FALSE(settings.contains("SECRET"));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(log.contains(password));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(SecretsFile).constData(), &st), 0);
    // The mask drops the file type bits. 0600 means that the owner may read and write the file and
    // nobody else has access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A new client signs in again from what was remembered.
    Script[TokenPath] = {Tokens("access-3", "refresh-4")};
    // This client shares no memory with the first one, so the user name and the refresh token it
    // sends must come from the secret store.
    TCsCommunicationAPISportIdentCenterClass next;
    QString message;
    EXPECT_TRUE(next.Relogin(message));
    EXPECT_EQ(next.Username, QStringLiteral("anna+b@x"));
    EXPECT_EQ(FormFields(Calls().back().Body).value(QStringLiteral("refresh_token")), QStringLiteral("refresh-SECRET-2"));
    // Logout forgets it.
    next.Logout();
    // Logout has to clear both places: the token in memory, and the stored one that a later
    // Relogin would otherwise use.
    EXPECT_TRUE(next.AccessToken.isEmpty());
    EXPECT_FALSE(TWmsWmts::Secrets().Read(SportIdentCenter::RefreshTokenSecret).has_value());
}

TEST_F(SportIdentCenterTest, LoginRefusals) {
    struct Case {
        const char* what;
        QString user, password;
        std::vector<TFakeResponse> answers;
        QString message;
        // Zero requests for an empty user or password shows that the input is checked before
        // anything is sent.
        size_t requests;
    };
    // A 400 means wrong credentials and a 503 an unavailable service. For other refusals the
    // message is put together from the answer's error and error_description, each followed by " '
    // ". A 200 whose access_token is a number instead of a string counts as malformed.
    const std::vector<Case> cases = {
        {"empty password", QStringLiteral("anna"), QString(), {}, QString(), 0},
        {"empty user", QString(), QStringLiteral("pw"), {}, QString(), 0},
        {"400", QStringLiteral("anna"), QStringLiteral("pw"), {Status(400)}, s_SportIdentCenterUsernameOrPasswordIsIncorrect, 1},
        {"503", QStringLiteral("anna"), QStringLiteral("pw"), {Status(503)}, s_SportIdentCenterIsNotAvailable, 1},
        {"other", QStringLiteral("anna"), QStringLiteral("pw"),
         {Status(401, "{\"error\":\"invalid_client\",\"error_description\":\"Bad client\"}")},
         QStringLiteral("invalid_client ' Bad client ' "), 1},
        {"200 without tokens", QStringLiteral("anna"), QStringLiteral("pw"), {Status(200, "{\"access_token\":5}")},
         QStringLiteral("SPORTident Center response is malformed."), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server.Requests.clear();
        Script[TokenPath].assign(c.answers.begin(), c.answers.end());
        TCsCommunicationAPISportIdentCenterClass client;
        QString message;
        EXPECT_FALSE(client.Login(c.user, c.password, true, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Calls().size(), c.requests);
        EXPECT_TRUE(client.AccessToken.isEmpty());
    }
    // Checked after all rows: no refused sign-in may leave a refresh token behind.
    EXPECT_FALSE(TWmsWmts::Secrets().Read(SportIdentCenter::RefreshTokenSecret).has_value());
}

TEST_F(SportIdentCenterTest, ReloginAsksForThePasswordTwiceAtMost) {
    // Nothing remembered: no request, no question, no message.
    {
        int asks = 0;
        // The comma operator counts the question and then returns false, as a cancelled dialog
        // would.
        SportIdentCenter::LoginDialogHook = [&](const QString&, QString&) { return ++asks, false; };
        TCsCommunicationAPISportIdentCenterClass client;
        QString message;
        EXPECT_FALSE(client.Relogin(message));
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(asks, 0);
        EXPECT_TRUE(Server.Requests.empty());
    }
    // The remembered token refused, then two wrong passwords.
    TWmsWmts::Secrets().Write(SportIdentCenter::RefreshTokenSecret, QStringLiteral("r1"));
    TWmsWmts::Secrets().Write(SportIdentCenter::UsernameSecret, QStringLiteral("anna"));
    // The answers are used in this order: 401 for the refresh with "r1", then a 400 for each of
    // the two password attempts.
    Script[TokenPath] = {Status(401), Status(400), Status(400)};
    int asks = 0;
    SportIdentCenter::LoginDialogHook = [&](const QString& user, QString& password) {
        EXPECT_EQ(user, QStringLiteral("anna"));
        password = QStringLiteral("wrong");
        return ++asks, true;
    };
    TCsCommunicationAPISportIdentCenterClass client;
    QString message;
    EXPECT_FALSE(client.Relogin(message));
    // The two refusals are reported differently: the first in a message box before the second
    // question, the second through the returned message, without another box.
    EXPECT_EQ(message, s_NoPasswordWasProvided);
    EXPECT_EQ(asks, 2);
    ASSERT_EQ(ShownBoxes().size(), 1u);   // the first refusal is shown, then asked once more
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(s_SportIdentCenterUsernameOrPasswordIsIncorrect));
    // The second password is right.
    ResetBoxes();
    // The first 401 again belongs to the refresh, so the stored token must have survived the
    // failed attempt above. Without it, Relogin would end with no question at all, as in the first
    // block.
    Script[TokenPath] = {Status(401), Status(400), Tokens("a2", "r2")};
    asks = 0;
    TCsCommunicationAPISportIdentCenterClass again;
    EXPECT_TRUE(again.Relogin(message));
    EXPECT_EQ(again.AccessToken, QStringLiteral("a2"));
    EXPECT_EQ(asks, 2);
}

TEST_F(SportIdentCenterTest, RequiredVersion) {
    struct Case {
        const char* what;
        TFakeResponse answer;
        bool ok;
        int32_t version, build;
        // Only the start is compared, because the exception's own text follows. An empty value
        // means that the message itself must be empty.
        QString messageStart;
    };
    // The answer is JSON inside JSON: the rows are written to text first, and that text becomes
    // the string value of "apps". The client therefore has to parse twice.
    auto versions = [](const QByteArray& value) {
        // "apps" holds its rows as a JSON text.
        const QByteArray apps = QJsonDocument(QJsonArray{QJsonObject{{"minimumRequiredVersion", QString::fromLatin1(value)}}})
                                    .toJson(QJsonDocument::Compact);
        return Status(200, QJsonDocument(QJsonArray{QJsonObject{{"apps", QString::fromLatin1(apps)}}}).toJson());
    };
    // "12-345" splits at the hyphen into version 12 and build 345. The number in the message tells
    // the stages apart: (1) when the version text cannot be read, as with the blank in "12 -345",
    // and (2) when the answer itself is not JSON.
    const std::vector<Case> cases = {
        {"12-345", versions("12-345"), true, 12, 345, {}},
        {"no hyphen", versions("12345"), false, 0, 0, QStringLiteral("Required ZELK version check failed (1).\r\nException: ")},
        {"not numbers", versions("a-b"), false, 0, 0, QStringLiteral("Required ZELK version check failed (1).\r\nException: ")},
        {"blank", versions("12 -345"), false, 0, 0, QStringLiteral("Required ZELK version check failed (1).\r\nException: ")},
        {"not JSON", Status(200, "{oops"), false, 0, 0,
         QStringLiteral("Required ZELK version check failed (2).\r\nException: Invalid JSON")},
        {"refused", Status(500), false, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Server.Requests.clear();
        Script["/api/rest/v1/public/versions?app=zelk"] = {c.answer};
        TCsCommunicationAPISportIdentCenterClass client;
        // Starting at -1 shows that a failed check sets both numbers to 0 rather than leaving them
        // alone.
        int32_t version = -1, build = -1;
        QString message;
        EXPECT_EQ(client.RequiredVersion(version, build, message), c.ok);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(build, c.build);
        EXPECT_TRUE(c.messageStart.isEmpty() ? message.isEmpty() : message.startsWith(c.messageStart))
            << message.toStdString();
        // The version request works without signing in, so no authorization header may be sent.
        EXPECT_TRUE(Calls().at(0).Header("authorization").isEmpty());
    }
}

TEST_F(SportIdentCenterTest, EventsKeepTheirOrderAndTheirText) {
    TCsCommunicationAPISportIdentCenterClass client;
    client.AccessToken = QStringLiteral("t");
    TSICenterEventObject event;
    // Quotes, a backslash and a letter outside ASCII have to survive the JSON escaping and come
    // back unchanged when the body is parsed below.
    event.eventName = QStringLiteral("Say \"hi\" \\ back é");
    event.startDate = QDate(2024, 5, 1);
    event.endDate = QDate(2024, 5, 2);
    event.timezone = QStringLiteral("Europe/Oslo");
    Script["/api/rest/v1/events"] = {Status(201, "{\"id\":4711}")};
    QString message;
    ASSERT_TRUE(client.CreateEvent(event, message)) << message.toStdString();
    EXPECT_EQ(event.eventID, 4711u);
    const TFakeRequest create = Calls().back();
    EXPECT_EQ(create.Method, "POST");
    EXPECT_EQ(create.Header("content-type"), "application/json");
    const QByteArray body = create.Body;
    // The order of members is checked in the raw bytes, because QJsonObject sorts its keys and the
    // parsed object no longer shows it. A new event is sent with a null id.
    EXPECT_TRUE(body.startsWith("{\"id\":null,\"name\":"));
    EXPECT_LT(body.indexOf("\"name\""), body.indexOf("\"startDate\""));
    EXPECT_LT(body.indexOf("\"endDate\""), body.indexOf("\"eventType\":\"ruzadidazazo\""));
    EXPECT_LT(body.indexOf("\"eventType\""), body.indexOf("\"timezone\""));
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(parsed.value("name").toString(), event.eventName);
    EXPECT_EQ(parsed.value("startDate").toString(), QStringLiteral("2024-05-01"));

    Script["/api/rest/v1/events/4711"] = {Status(200, "{\"id\":4711,\"name\":\"renamed\"}")};
    ASSERT_TRUE(client.UpdateEvent(event, message));
    const TFakeRequest update = Calls().back();
    EXPECT_EQ(update.Method, "PUT");
    // An update carries the id the server assigned on creation and leaves out the event type. The
    // name in the answer then replaces the local one.
    EXPECT_TRUE(update.Body.startsWith("{\"id\":4711,\"name\":"));
    EXPECT_FALSE(update.Body.contains("eventType"));
    EXPECT_EQ(event.eventName, QStringLiteral("renamed"));

    // The id must be a JSON number. A string makes the creation fail even though the status is
    // 200.
    Script["/api/rest/v1/events"] = {Status(200, "{\"id\":\"x\"}")};
    EXPECT_FALSE(client.CreateEvent(event, message));
    EXPECT_EQ(message, QStringLiteral("SPORTident Center response is malformed. Cannot convert event id."));

    Script["/api/rest/v1/events/9"] = {Status(403)};
    TSICenterEventObject other;
    EXPECT_FALSE(client.GetEvent(9, other, message));
    // The text contains the placeholder EVENTID, which is replaced by the id of the requested
    // event. The time zone request has no event, so its 403 row expects the text with the
    // placeholder still in it.
    EXPECT_EQ(message, QString(s_YouDoNotHaveAccessToThisEvent).replace(QStringLiteral("EVENTID"), QStringLiteral("9")));
    Script["/api/rest/v1/events/9"] = {
        Status(200, "{\"id\":9,\"name\":\"N\",\"startDate\":\"2024-01-02\",\"endDate\":\"2024-01-03\",\"timezone\":\"Etc/GMT\"}")};
    ASSERT_TRUE(client.GetEvent(9, other, message));
    EXPECT_EQ(other.startDate, QDate(2024, 1, 2));
    EXPECT_EQ(other.timezone, QStringLiteral("Etc/GMT"));
}

TEST_F(SportIdentCenterTest, EventListOnePage) {
    TCsCommunicationAPISportIdentCenterClass client;
    // The list starts with one entry to show that an empty answer leaves it as it was. GetFiles
    // behaves differently and empties its list.
    std::vector<TSICenterEventObject> events(1);
    events[0].eventName = QStringLiteral("kept");
    QString message;
    Script["/api/rest/v1/events?size=40&ignorePastEvents=true"] = {Status(200, "[]")};
    ASSERT_TRUE(client.GetEvents(events, true, message));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventName, QStringLiteral("kept"));
    // 40 rows are exactly the size asked for in the query. A full page cannot tell whether more
    // events follow, hence the flag EventListMayBeIncomplete.
    QJsonArray page;
    for (int i = 0; i < 40; ++i)
        page.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("E%1").arg(i)}, {"startDate", "2024-02-01"},
                                {"endDate", "2024-02-01"}});
    // Two answers wait under one target: the full page, then a row with month 13. The second call
    // must fail on that date and keep the 40 events of the first.
    Script["/api/rest/v1/events?size=40&ignorePastEvents=false"] = {Status(200, QJsonDocument(page).toJson()),
                                                                     Status(200, "[{\"id\":1,\"name\":\"a\",\"startDate\":\"2024-13-01\",\"endDate\":\"x\"}]")};
    ASSERT_TRUE(client.GetEvents(events, false, message));
    EXPECT_EQ(events.size(), 40u);
    EXPECT_TRUE(client.EventListMayBeIncomplete);
    EXPECT_FALSE(client.GetEvents(events, false, message));
    EXPECT_EQ(message, QStringLiteral("SPORTident Center response is malformed."));
    EXPECT_EQ(events.size(), 40u);
}

TEST_F(SportIdentCenterTest, UploadSendsTheFileWithItsFingerprints) {
    // 7 and 256 have no common factor, so the low byte of i * 7 runs through all 256 values, zero
    // and line ends included. Any text conversion on the way would change the body.
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += char(i * 7);
    // The content type follows from the file ending, whatever its case: .PNG and .Xml are
    // recognised, other endings are sent as application/octet-stream.
    struct Case { const char* name; QByteArray type; };
    const Case cases[] = {{"MAP-1.PNG", "image/png"}, {"courses.Xml", "application/xml"}, {"a.sirun", "application/octet-stream"},
                          {"notes.txt", "application/octet-stream"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Folder.File(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The client adds the "zelk/" folder itself: the caller passes "sub/name", and the request
        // goes to "zelk/sub/name".
        const QByteArray target = "/api/rest/v1/events/12/private-files/zelk/sub/" + QUrl::toPercentEncoding(c.name);
        Script[target] = {Status(200, "{\"revisionId\":\"rev-1\"}")};
        TCsCommunicationAPISportIdentCenterClass client;
        QString revision, message;
        ASSERT_TRUE(client.UploadEventFile(QStringLiteral("12"), path, QStringLiteral("sub/") + QString::fromLatin1(c.name),
                                           QStringLiteral("ABC"), revision, message))
            << message.toStdString();
        EXPECT_EQ(revision, QStringLiteral("rev-1"));
        const TFakeRequest put = Calls().back();
        EXPECT_EQ(put.Method, "PUT");
        EXPECT_EQ(put.Body, bytes);
        EXPECT_EQ(put.Header("content-type"), c.type);
        EXPECT_EQ(put.Header("x-file-version-hash"), "ABC");
        EXPECT_TRUE(put.Header("x-file-source").startsWith("ZELK-"));
        // Digits and the date follow each other without a separator, so \d+ requires at least one
        // digit before the four of the year.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZELK-\\d+\\d{4}-\\d\\d-\\d\\d$"))
                        .match(QString::fromLatin1(put.Header("x-file-source"))).hasMatch());
        EXPECT_EQ(put.Header("x-file-modification-date-time"),
                  QFileInfo(path).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1());
        // The checksum is computed by a separate program, so the test does not rely on the
        // client's own hashing. The header holds the 16 raw digest bytes in base64, not the hex
        // form. The path goes in as $1, so the shell does not interpret it. The test needs openssl
        // and base64 on the machine.
        QProcess openssl;
        openssl.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("openssl dgst -md5 -binary \"$1\" | base64"),
                                             QStringLiteral("sh"), path});
        ASSERT_TRUE(openssl.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(put.Header("x-file-md5"), openssl.readAllStandardOutput().trimmed());
    }
    // A missing file sends nothing.
    Server.Requests.clear();
    TCsCommunicationAPISportIdentCenterClass client;
    QString revision, message;
    EXPECT_FALSE(client.UploadEventFile(QStringLiteral("12"), Folder.File(QStringLiteral("none.png")),
                                        QStringLiteral("none.png"), QStringLiteral("ABC"), revision, message));
    EXPECT_EQ(message, QStringLiteral("Cannot access file!"));
    // Server.Requests also contains the probes, unlike Calls(), so an empty list means that the
    // file is checked before the service is contacted at all.
    EXPECT_TRUE(Server.Requests.empty());
    // A server path cannot climb out of the program's folder.
    EXPECT_FALSE(client.UploadEventFile(QStringLiteral("12"), Folder.File(QStringLiteral("notes.txt")),
                                        QStringLiteral("../../other"), QStringLiteral("ABC"), revision, message));
    // notes.txt exists from the loop above, so the refusal is due to the server path with its
    // "..", not to a missing file.
    EXPECT_TRUE(Server.Requests.empty());
}

TEST_F(SportIdentCenterTest, FilesAndIndex) {
    TCsCommunicationAPISportIdentCenterClass client;
    std::vector<TSIFileObject> files;
    QString message;
    // The query limits the list to the program's folder, and the client removes that prefix from
    // the names: "zelk/map.png" becomes "map.png". A null source is accepted.
    Script["/api/rest/v1/events/5/private-files/?prefix=zelk"] = {
        Status(200, "[{\"name\":\"zelk/map.png\",\"contentType\":\"image/png\",\"contentLength\":12,\"revisionId\":\"r\","
                    "\"source\":null,\"modificationDateTime\":\"m\",\"uploadDateTime\":\"u\",\"md5\":\"x\",\"versionHash\":\"H\"}]"),
        Status(200, "[]")};
    ASSERT_TRUE(client.GetFiles(QStringLiteral("5"), files, message)) << message.toStdString();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, QStringLiteral("map.png"));
    EXPECT_EQ(files[0].contentLength, 12u);
    EXPECT_EQ(files[0].versionHash, QStringLiteral("H"));
    ASSERT_TRUE(client.GetFiles(QStringLiteral("5"), files, message));
    EXPECT_TRUE(files.empty()) << "no files on the server: the list is emptied";

    // The body begins with a UTF-8 byte order mark and contains Windows line ends. The index must
    // still parse.
    TFakeResponse index = Status(200, "\xEF\xBB\xBF{\"files\":\r\n [1,2]}\r\n");
    // The upload time is taken from this header, as the JSON itself does not contain it.
    index.Headers.append(qMakePair(QByteArray("X-File-Upload-Date-Time"), QByteArray("2024-03-04T05:06:07Z")));
    Script["/api/rest/v1/events/5/private-files/zelk/index.json"] = {index, Status(404)};
    QJsonDocument reader;
    QDateTime when;
    int status = 0;
    ASSERT_TRUE(client.GetIndexJSON(QStringLiteral("5"), reader, when, message, status)) << message.toStdString();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reader.object().value("files").toArray().size(), 2);
    EXPECT_EQ(when.toUTC(), QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC));
    // The status is handed out separately from the message, so a caller can tell an index that
    // does not exist (404) from other failures.
    EXPECT_FALSE(client.GetIndexJSON(QStringLiteral("5"), reader, when, message, status));
    EXPECT_EQ(status, 404);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The requested resource is not found.")));
}

}
