// The Livelox client against a fake service: the sign-in values, the
// browser's redirect to the local receiver, the status table with its one
// repeat, and the event requests' answers.
#include <deque>
#include <QFileInfo>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "OnlineFixture.h"
#include "background/WmsWmts.h"
#include "languages/Strings.h"
#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxAuthorization.h"
#include "online/CsLiveloxSys.h"
#include "online/Http.h"
#include "online/Homepage.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"

using namespace ZelkTest;
namespace Auth = CsLiveloxAuthorization;

namespace LiveloxTests {

// Builds a complete answer with the given status. The reason phrase only follows the split at 400,
// so a 201 also says "OK".
TFakeResponse Status(int status, const QByteArray& body = {}) {
    TFakeResponse r;
    r.Status = status;
    r.Reason = status < 400 ? "OK" : "Refused";
    r.Body = body;
    return r;
}

// The tokens are put into the JSON unescaped, so they must not contain quotes or backslashes.
TFakeResponse Tokens(const QByteArray& access, const QByteArray& refresh) {
    return Status(200, "{\"access_token\":\"" + access + "\",\"refresh_token\":\"" + refresh + "\"}");
}

// Splits a form body at '&' and at the first '=' before decoding, so that encoded separators
// inside a value survive: "code=a%26b" gives "a&b". A '+' is left as it is, and a repeated name
// keeps its last value.
QMap<QString, QString> FormFields(const QByteArray& body) {
    QMap<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.insert(QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return fields;
}

// A Qt message handler is a plain function and cannot capture variables, so the target of the text
// is passed through this pointer. While it is null, messages are dropped.
QString* CapturedLog = nullptr;
void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (CapturedLog)
        *CapturedLog += text + u'\n';
}

// The browser: sends bytes to the receiver and waits for its answer or the
// end of the connection; "refused" when no connection comes about.
QByteArray Browse(const QHostAddress& address, int port, const QByteArray& request) {
    // The socket works through an event loop because the receiver lives in the same thread; a
    // blocking wait would keep it from answering.
    QTcpSocket s;
    QByteArray answer;
    QEventLoop loop;
    bool refused = false;
    QObject::connect(&s, &QTcpSocket::connected, &loop, [&] { s.write(request); });
    QObject::connect(&s, &QTcpSocket::readyRead, &loop, [&] { answer += s.readAll(); });
    QObject::connect(&s, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // The peer closing the connection is reported as an error too, so only ConnectionRefusedError
    // with nothing received counts as refused. Other errors just end the wait.
    QObject::connect(&s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::ConnectionRefusedError || s.state() == QAbstractSocket::UnconnectedState)
            refused = answer.isEmpty() && e == QAbstractSocket::ConnectionRefusedError;
        loop.quit();
    });
    // Ends the wait if neither a disconnect nor an error comes. The loop is the timer's context
    // object, so a timer still pending when this function returns does nothing.
    QTimer::singleShot(ZelkTest::WaitMs, &loop, &QEventLoop::quit);
    // The connection starts after the handlers are in place, so an early signal is not missed.
    s.connectToHost(address, quint16(port));
    loop.exec();
    // Takes bytes that arrived but were not yet collected when the loop ended.
    answer += s.readAll();
    return refused ? QByteArray("refused") : answer;
}

// The target goes into the request line unchanged, so the caller has to percent-encode it first.
QByteArray Get(const QString& target) { return "GET " + target.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n\r\n"; }

// Loads the English texts for the lifetime of the object and then puts back the former ones. The
// tests compare messages with shared text variables and with English wording, which needs a known
// language.
class EnglishTexts {
public:
    // The name is saved in the initializer, before GetStrings loads another language. The texts
    // are copied through the pointers in LanguageKeys, in the order of that table.
    EnglishTexts() : Name(LanguageName) {
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            Texts.push_back(*Strings::LanguageKeys[i].Text);
        Loaded = GetStrings(QStringLiteral("English"));
    }
    ~EnglishTexts() {
        // Walks the table in the same order as the constructor, so each text returns to its own
        // variable.
        for (int i = 0; i < Strings::LanguageKeyCount; ++i)
            *Strings::LanguageKeys[i].Text = Texts[size_t(i)];
        LanguageName = Name;
    }
    // A constructor cannot report a failure by a return value, so SetUp checks this flag before it
    // goes on.
    bool Loaded = false;

private:
    QString Name;
    std::vector<QString> Texts;
};

// The service played by the fake server: "/" answers the probe, every other
// path its scripted answers in turn (404 when none is left).
class LiveloxTest : public OnlineTest {
protected:
    // Saves the global settings of the client and points them at the fake server and the temporary
    // folder. The saving has to come before the replacing, since TearDown restores from these
    // copies.
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(English.Loaded);
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        // The store is held by a unique_ptr, so it is moved out instead of copied and moved back
        // in TearDown.
        SavedStore = std::move(TWmsWmts::SecretStore);
        TWmsWmts::SecretStore = MakeFileSecretStore(Folder.File(QStringLiteral("secrets")));
        SavedApi = Livelox::ApiUrl;
        SavedSite = Livelox::WebSiteUrl;
        SavedLog = Livelox::TestingLogHook;
        SavedBrowser = OpenUrlInBrowserHook;
        SavedLivelox = LiveloxData();
        SavedAuthorization = LiveloxAuthorization();
        // The prefix "/api/" keeps service calls apart from the probe of "/", and it appears in
        // each script key.
        Livelox::ApiUrl = QString::fromLatin1(Server.Url("/api/"));
        Livelox::WebSiteUrl = QString::fromLatin1(Server.Url("/"));
        // This hook and the next refer to the fixture object, so they must be replaced again
        // before the fixture is destroyed.
        Livelox::TestingLogHook = [this](const QString& line) { Log += line + u'\n'; };
        OpenUrlInBrowserHook = [this](const QString& address) { Opened << address; };
        LiveloxData() = TLivelox();
        LiveloxAuthorization().Init();
        Server.Handler = [this](const TFakeRequest& req) {
            if (req.Path == "/")
                return Status(200, "up");
            // The key is the method, a blank and the full target including the query, for example
            // "GET /api/importableEvents/9?includeImportedEvent=true". Looking up an unknown key
            // creates an empty queue, which then answers 404.
            auto& queue = Script[req.Method + ' ' + req.Target];
            if (queue.empty())
                return TFakeResponse::NotFound();
            // Copied before the pop, because front() returns a reference to the element that
            // pop_front() destroys.
            TFakeResponse r = queue.front();
            queue.pop_front();
            return r;
        };
    }
    // The receiver is stopped first, while the state it works with is still that of the test. The
    // base part runs last.
    void TearDown() override {
        CommunicationApiLivelox().StopServer();
        LiveloxData() = SavedLivelox;
        LiveloxAuthorization() = SavedAuthorization;
        OpenUrlInBrowserHook = SavedBrowser;
        Livelox::TestingLogHook = SavedLog;
        Livelox::WebSiteUrl = SavedSite;
        Livelox::ApiUrl = SavedApi;
        TWmsWmts::SecretStore = std::move(SavedStore);
        Platform::SetRegistryFile(QString());
        OnlineTest::TearDown();
    }

    // Leaves out the availability probes, so the positions and counts in the tests refer to
    // service calls alone.
    std::vector<TFakeRequest> Calls() const {
        std::vector<TFakeRequest> calls;
        for (const auto& r : Server.Requests)
            if (r.Path != "/")
                calls.push_back(r);
        return calls;
    }
    // Adds to the end of the queue. Answers that an earlier step did not use stay in front and are
    // handed out first.
    void Answer(const QByteArray& call, std::vector<TFakeResponse> answers) {
        for (auto& a : answers)
            Script[call].push_back(a);
    }

    EnglishTexts English;
    TTempFolder Folder;
    TFakeServer Server;
    // The answers still to be given for each call; the handler set up in SetUp takes them from the
    // front.
    std::map<QByteArray, std::deque<TFakeResponse>> Script;
    // Collects the client's own log lines, which tests search for tokens that must not be there.
    QString Log;
    // Addresses that would have gone to the browser, in order; no browser is started.
    QStringList Opened;

private:
    std::unique_ptr<TSecretStore> SavedStore;
    QString SavedApi, SavedSite;
    std::function<void(const QString&)> SavedLog;
    std::function<void(const QString&)> SavedBrowser;
    TLivelox SavedLivelox;
    TLiveloxAuthorization SavedAuthorization;
};

}

using namespace LiveloxTests;

TEST(LiveloxPkce, ChallengeAndRandomTexts) {
    EXPECT_TRUE(Auth::SelfTest());
    // This pair is the published PKCE example for S256, so the challenge is checked against a
    // known value and not only against the code itself.
    EXPECT_EQ(Auth::Base64UrlEncodeSha256(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{64}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        // ASSERT is used inside the loop so that a broken generator stops at the first bad text
        // instead of reporting a thousand.
        const QString v = Auth::RandomBase64UrlString(64);
        ASSERT_TRUE(allowed.match(v).hasMatch()) << v.toStdString();
        seen.insert(v);
        const QString challenge = Auth::Base64UrlEncodeSha256(v);
        // SHA-256 gives 32 bytes, or 256 bits. At 6 bits per character that takes 43 characters,
        // and the '=' that plain Base64 would add must be left off.
        ASSERT_EQ(challenge.size(), 43);
        ASSERT_FALSE(challenge.contains(u'='));
    }
    // A set holds equal texts once, so 1000 entries mean that no value was drawn twice.
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_TRUE(Auth::ConstantTimeEquals(QStringLiteral("abc"), QStringLiteral("abc")));
    EXPECT_FALSE(Auth::ConstantTimeEquals(QStringLiteral("abc"), QStringLiteral("abd")));
    // A common beginning is not enough: texts of different length must compare as unequal.
    EXPECT_FALSE(Auth::ConstantTimeEquals(QStringLiteral("abc"), QStringLiteral("abcd")));
    EXPECT_FALSE(Auth::ConstantTimeEquals(QString(), QStringLiteral("a")));
}

TEST(LiveloxRedirectRequest, ReadsOnlyWhatABrowserSends) {
    using P = Auth::TRedirectParse;
    struct Case { const char* what; QByteArray bytes; P parse; const char* state; const char* code; };
    // Incomplete means that more bytes may still finish the head, which ends with an empty line;
    // Bad means that waiting is of no use. In the query a bare '+' is a blank, whereas %2B is a
    // real plus, as the first two cases show. The oversized request passes the limit because its
    // filler alone is MaxRequestBytes long.
    const Case cases[] = {
        {"redirect", "GET /?code=a%26b%2Bc%3Dd&state=xy HTTP/1.1\r\nHost: x\r\n\r\n", P::Complete, "xy", "a&b+c=d"},
        {"plus is a blank", "GET /?state=a+b HTTP/1.1\r\n\r\n", P::Complete, "a b", ""},
        {"first of a repeated name", "GET /?state=1&state=2 HTTP/1.1\r\n\r\n", P::Complete, "1", ""},
        {"head not ended", "GET /?state=1 HTTP/1.1\r\nHost: x\r\n", P::Incomplete, "", ""},
        {"request line not ended", "GET /?sta", P::Incomplete, "", ""},
        {"no path", "GET http://evil/ HTTP/1.1\r\n\r\n", P::Bad, "", ""},
        {"not HTTP", "GET / SMTP\r\n\r\n", P::Bad, "", ""},
        {"control byte", QByteArray("GET /\x01 HTTP/1.1\r\n\r\n"), P::Bad, "", ""},
        {"oversized", "GET /?x=" + QByteArray(Auth::MaxRequestBytes, 'a') + " HTTP/1.1\r\n\r\n", P::Bad, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, so that no state or code left from the one before can
        // satisfy the checks. After Bad or Incomplete both must be empty.
        Auth::TRedirectRequest r;
        ASSERT_EQ(Auth::ParseRedirectRequest(c.bytes, r), c.parse);
        EXPECT_EQ(r.Query.value(QStringLiteral("state")), QString::fromUtf8(c.state));
        EXPECT_EQ(r.Query.value(QStringLiteral("code")), QString::fromUtf8(c.code));
    }
}

TEST_F(LiveloxTest, RedirectReceiverTakesOnlyTheRightStateOnLoopback) {
    TCommunicationApiLivelox& api = CommunicationApiLivelox();
    ASSERT_TRUE(api.StartServer());
    // The receiver may have moved on from its first port, so the actual one is read back instead
    // of assumed.
    const int port = LiveloxAuthorization().ServerPort;
    EXPECT_GE(port, TCommunicationApiLivelox::FirstPort);
    EXPECT_EQ(LiveloxAuthorization().Localhost, QStringLiteral("http://localhost:%1/").arg(port));
    // Goes through the browser hook, so the address lands in Opened and can be taken apart here.
    ASSERT_TRUE(api.LaunchAuthorizeEndPointUri());
    ASSERT_EQ(Opened.size(), 1);
    const QUrl opened(Opened[0]);
    const QUrlQuery query(opened);
    EXPECT_EQ(opened.path(), QStringLiteral("/api/oauth2/authorize"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), LiveloxAuthorization().Localhost);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("state")), LiveloxAuthorization().State);
    // The browser gets only the hash of the verifier. The verifier itself goes out later in the
    // token request, where the service can match the two.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")),
              Auth::Base64UrlEncodeSha256(LiveloxAuthorization().CodeVerifier));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("scope")), QStringLiteral("events.import"));
    // Copied now, so the browser's answer below uses the value that was sent out, whatever the
    // sign-in does with the shared state afterwards.
    const QString state = LiveloxAuthorization().State;

    // No other address of this machine answers.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) {
            // The receiver listens on loopback alone, so the system refuses the connection before
            // any of the program's own checks matter.
            EXPECT_EQ(Browse(a, port, Get(QStringLiteral("/"))), QByteArray("refused")) << a.toString().toStdString();
        }

    // A wrong state gets 400 and the receiver keeps waiting; so does an oversized request, unanswered.
    EXPECT_TRUE(Browse(QHostAddress::LocalHost, port, Get(QStringLiteral("/?code=c&state=wrong"))).startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(Browse(QHostAddress::LocalHost, port, "GET /?" + QByteArray(9000, 'a') + " HTTP/1.1\r\n\r\n").isEmpty());
    // Neither stray request may use up the sign-in: the real redirect can still arrive.
    EXPECT_TRUE(api.WaitForHttpListener);
    EXPECT_TRUE(ShownBoxes().empty()) << "no message box for a stray request";

    // The right state: the code, with the characters a form must encode, goes on to the token request.
    Answer("POST /api/oauth2/token", {Tokens("access-1", "refresh-1")});
    // '&', '+' and '=' all have a meaning in a form, so a code that is not encoded again for the
    // token request would arrive cut or changed.
    const QString code = QStringLiteral("a&b+c=d");
    // The code is encoded for the address here, decoded by the receiver and encoded once more for
    // the form.
    const QByteArray page = Browse(QHostAddress::LocalHost, port,
                                   Get(QStringLiteral("/?code=") + QString::fromLatin1(QUrl::toPercentEncoding(code)) +
                                       QStringLiteral("&state=") + QString::fromLatin1(QUrl::toPercentEncoding(state))));
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.constData();
    EXPECT_TRUE(page.contains(s_AuthorizationCompleted.toUtf8()));
    EXPECT_FALSE(api.WaitForHttpListener);
    // The receiver closes once it has its code, which the refused request for the icon further
    // down confirms from outside.
    EXPECT_FALSE(api.IsListening());
    // The token request has already been made by the time the browser's wait is over; exactly one
    // is expected.
    ASSERT_EQ(Calls().size(), 1u);
    const auto fields = FormFields(Calls()[0].Body);
    EXPECT_EQ(fields.value(QStringLiteral("code")), code);
    // The token request has to name the same redirect address as the authorize request checked
    // above.
    EXPECT_EQ(fields.value(QStringLiteral("redirect_uri")), LiveloxAuthorization().Localhost);
    EXPECT_EQ(fields.value(QStringLiteral("code_verifier")), LiveloxAuthorization().CodeVerifier);
    EXPECT_EQ(fields.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(LiveloxAuthorization().AccessToken, QStringLiteral("access-1"));
    EXPECT_EQ(LiveloxAuthorization().RefreshToken, QStringLiteral("refresh-1"));
    EXPECT_EQ(Browse(QHostAddress::LocalHost, port, Get(QStringLiteral("/favicon.ico"))), QByteArray("refused"));
    // The log may tell that the sign-in worked, but it must not contain the tokens.
    EXPECT_FALSE(Log.contains(QStringLiteral("access-1")));
    EXPECT_FALSE(Log.contains(QStringLiteral("refresh-1")));
}

TEST_F(LiveloxTest, ReceiverDropsAnIdleConnection) {
    // The limit is static and shared by all tests, so it is kept here and put back at the end.
    const int saved = TCommunicationApiLivelox::IdleTimeoutMs;
    // Well below the wait in Browse, so it is the receiver that ends the connection.
    TCommunicationApiLivelox::IdleTimeoutMs = 100;
    ASSERT_TRUE(CommunicationApiLivelox().StartServer());
    // Half a request, then nothing: the receiver ends the connection unanswered.
    EXPECT_TRUE(Browse(QHostAddress::LocalHost, LiveloxAuthorization().ServerPort, "GET /?state=").isEmpty());
    TCommunicationApiLivelox::IdleTimeoutMs = saved;
}

TEST_F(LiveloxTest, ReceiverMovesOnFromATakenPort) {
    TCommunicationApiLivelox& api = CommunicationApiLivelox();
    ASSERT_TRUE(api.StartServer());
    // Starting and stopping once finds a port that can be used at this moment; the test then
    // occupies exactly that one.
    const int first = LiveloxAuthorization().ServerPort;
    api.StopServer();
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, quint16(first)));
    ASSERT_TRUE(api.StartServer());
    // The search goes upwards from the taken port. The address in Localhost has to follow, since
    // the browser is sent there.
    EXPECT_GT(LiveloxAuthorization().ServerPort, first);
    EXPECT_EQ(LiveloxAuthorization().Localhost, QStringLiteral("http://localhost:%1/").arg(LiveloxAuthorization().ServerPort));
}

TEST_F(LiveloxTest, RefusedTokenRefreshedAndTheSameRequestRepeatedOnce) {
    struct Case { const char* what; int repeat; bool ok; const char* message; };
    // Both cases begin with a 401 and a successful refresh, and differ only in the answer to the
    // repeated request. Only 200 counts as success there; 201 ends in the authorization failure
    // text with the suffix " (1)!".
    const Case cases[] = {
        {"200 to the repeat", 200, true, nullptr},
        {"201 to the repeat is not enough", 201, false, " (1)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests and boxes of the previous case would otherwise be counted in this one.
        Server.Requests.clear();
        ResetBoxes();
        LiveloxAuthorization().AccessToken = QStringLiteral("old");
        LiveloxAuthorization().RefreshToken = QStringLiteral("r0");
        LiveloxData().JsonObject = QStringLiteral("{\"name\": \"Spring cup\"}");
        Answer("POST /api/importableEvents",
               {Status(401), Status(c.repeat, "{\"id\":42,\"liveloxImportEventUrl\":\"https://x/import/42\"}")});
        Answer("POST /api/oauth2/token", {Tokens("new", "r1")});
        EXPECT_EQ(CommunicationApiLivelox().ImportEvent(), c.ok);
        const auto calls = Calls();
        // The three calls are the refused import, the token refresh and the repeated import. A
        // fourth would mean that the client repeats more than once.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].Header("authorization"), QByteArray("Bearer old"));
        // The refresh uses the token held before; the answer then replaces both tokens, so the
        // repeat carries "new".
        EXPECT_EQ(FormFields(calls[1].Body).value(QStringLiteral("refresh_token")), QStringLiteral("r0"));
        EXPECT_EQ(calls[2].Header("authorization"), QByteArray("Bearer new"));
        // The event data must be sent again in full, not left empty after the first attempt.
        EXPECT_EQ(calls[2].Body, calls[0].Body);
        EXPECT_EQ(calls[2].Header("content-type"), QByteArray("application/json"));
        if (c.ok) {
            // The service sends the id as a number, while the client keeps it as text.
            EXPECT_EQ(LiveloxData().EventId, QStringLiteral("42"));
            EXPECT_EQ(LiveloxData().ImportEventUrl, QStringLiteral("https://x/import/42"));
        } else {
            EXPECT_TRUE(ShownTexts().contains(s_AuthorizationFailure + QString::fromLatin1(c.message)));
        }
    }
}

TEST_F(LiveloxTest, StatusTableMessages) {
    // The id becomes part of the request path, as in "importableEvents/7/files/map.png".
    LiveloxData().EventId = QStringLiteral("7");
    const QString map = Folder.File(QStringLiteral("map.png"));
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'p'));
    // Closing writes out the buffered bytes, so the upload below reads all 1000 of them.
    f.close();
    struct Case { const char* what; int status; QString message; };
    // 413, 404 and 400 have their own messages; 500 shows the general error text for statuses
    // outside the table.
    const Case cases[] = {
        {"too big", 413, QStringLiteral("Map file size too big! Please choose a lower resolution!")},
        {"no event", 404, s_EventNotFound},
        {"bad", 400, QStringLiteral("Bad request!")},
        {"other", 500, s_Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetBoxes();
        Server.Requests.clear();
        Answer("POST /api/importableEvents/7/files/map.png", {Status(c.status, "detail")});
        EXPECT_FALSE(CommunicationApiLivelox().ImportEventFile(map));
        ASSERT_EQ(ShownBoxes().size(), 1u);
        // Only the beginning is compared, because the service's own text follows the message and
        // is checked on the next line.
        EXPECT_EQ(ShownBoxes()[0].Request.Text.left(c.message.size()), c.message);
        EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QStringLiteral("detail")));
        // These statuses are not repeated, unlike a 401: one call, one box.
        ASSERT_EQ(Calls().size(), 1u);
        // The body is the bare content of the file with no wrapping around it, so its length is
        // exactly the 1000 bytes written.
        EXPECT_EQ(Calls()[0].Body.size(), 1000);
    }
    // A file that is not there is reported, not thrown.
    ResetBoxes();
    EXPECT_FALSE(CommunicationApiLivelox().ImportEventFile(Folder.File(QStringLiteral("missing.pgw"))));
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(LiveloxTest, NothingAnswersProbeMessageFirst) {
    LiveloxData().EventId = QStringLiteral("7");
    // Nothing is expected to listen on port 1 of the local machine, so both the service and its
    // probe fail by refusal.
    Livelox::ApiUrl = QStringLiteral("http://127.0.0.1:1/");
    Livelox::WebSiteUrl = QStringLiteral("http://127.0.0.1:1/");
    QString errors, warnings;
    EXPECT_FALSE(CommunicationApiLivelox().GetValidationErrors(errors, warnings));
    // The failed call first reports that the service is not available and then shows its own
    // error. The order matters because the first box explains the second.
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.startsWith(s_LiveloxIsNotAvailable));
    EXPECT_TRUE(ShownBoxes()[1].Request.Text.startsWith(s_Error));
}

// A service that cannot be reached is named with a reason after "Error: ",
// never with an empty line.
TEST_F(LiveloxTest, NotAvailableAlwaysSaysWhy) {
    const struct { const char* what; const char* site; } cases[] = {
        {"nothing listens", "http://127.0.0.1:1/"},
        {"no address", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the address of the probe changes; the availability check has to cope with an
        // address that cannot be used as well as with one that refuses.
        Livelox::WebSiteUrl = QLatin1String(c.site);
        QString message;
        EXPECT_FALSE(CommunicationApiLivelox().IsInternetConnectionAndLiveloxAvailable(message));
        ASSERT_TRUE(message.startsWith(s_LiveloxIsNotAvailable)) << message.toStdString();
        // Takes what follows the last "Error: ", so the check is about the reason itself and not
        // the text in front of it.
        const QString reason = message.section(s_Error + QStringLiteral(": "), -1).trimmed();
        EXPECT_FALSE(reason.isEmpty()) << message.toStdString();
    }
    // With no error text, the reason is made from the status code. The next check shows that a
    // given text is preferred to the code.
    EXPECT_EQ(Online::UnavailableReason(QString(), 503, QUrl(QStringLiteral("http://x.example/"))),
              QStringLiteral("the server answered with code 503."));
    EXPECT_EQ(Online::UnavailableReason(QStringLiteral("Busy"), 503, QUrl()), QStringLiteral("Busy"));
}

TEST_F(LiveloxTest, ValidationListsCutAtTenLines) {
    LiveloxData().EventId = QStringLiteral("7");
    QByteArray twelve = "[";
    // Builds ["e1","e2",...,"e12"]; the comma is added from the second entry on, so the list has
    // no empty first element.
    for (int i = 1; i <= 12; ++i)
        twelve += (i > 1 ? "," : "") + QByteArray("\"e") + QByteArray::number(i) + '"';
    twelve += ']';
    Answer("GET /api/importableEvents/7/validationErrors",
           {Status(200, "{\"errors\":" + twelve + ",\"warnings\":[]}"), Status(200, "{\"errors\":[],\"warnings\":" + twelve + "}"),
            Status(200, "{\"errors\":{\"no\":1}}"), Status(200, "[1,2]")});
    QString errors, warnings;
    ASSERT_TRUE(CommunicationApiLivelox().GetValidationErrors(errors, warnings));
    // Twelve entries are cut to ten, and a line with "..." marks the rest, which makes eleven
    // lines.
    const QStringList lines = errors.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("e1"));
    EXPECT_EQ(lines[9], QStringLiteral("e10"));
    EXPECT_EQ(lines[10], QStringLiteral("..."));
    EXPECT_TRUE(warnings.isEmpty());
    // Emptied so that the check below sees the result of this call and not the eleven lines of the
    // one before.
    errors.clear();
    ASSERT_TRUE(CommunicationApiLivelox().GetValidationErrors(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
    // The warnings are cut by the same rule as the errors, even when there are no errors.
    EXPECT_EQ(warnings.split(QStringLiteral("\r\n")).size(), 11);
    // Members of the wrong type read as no list; an answer that is no object fails.
    warnings.clear();
    EXPECT_TRUE(CommunicationApiLivelox().GetValidationErrors(errors, warnings));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(CommunicationApiLivelox().GetValidationErrors(errors, warnings));
}

TEST_F(LiveloxTest, EventInfoNamesClubsAndTimes) {
    struct Case { const char* what; QByteArray classes; bool publication; };
    // One publication time can be shown only when all classes agree on it. With different times,
    // or with no class at all, it stays invalid.
    const Case cases[] = {
        {"equal times", "[{\"publicationTime\":\"2026-05-01T10:00:00Z\"},{\"publicationTime\":\"2026-05-01T10:00:00Z\"}]", true},
        {"different times", "[{\"publicationTime\":\"2026-05-01T10:00:00Z\"},{\"publicationTime\":\"2026-05-02T10:00:00Z\"}]", false},
        {"no classes", "[]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty state, so a publication time found earlier cannot carry
        // over into a case that expects none.
        LiveloxData() = TLivelox();
        LiveloxData().EventId = QStringLiteral("9");
        Answer("GET /api/importableEvents/9?includeImportedEvent=true",
               {Status(200, "{\"importedEvent\":{\"name\":\"The \\\"big\\\" race\",\"organisers\":[{\"name\":\"OK Nord\"},{\"name\":\"IFK\"}],"
                            "\"classes\":" + c.classes + ",\"timeInterval\":{\"start\":\"2026-05-03T09:00:00Z\",\"end\":\"2026-05-03T15:00:00Z\"}}}")});
        ASSERT_TRUE(CommunicationApiLivelox().GetEventInfo());
        // The service sends The "big" race; the quotes are dropped from the name that is kept.
        EXPECT_EQ(LiveloxData().EventName, QStringLiteral("The big race"));
        EXPECT_EQ(LiveloxData().OrganisingClubs, QStringLiteral("OK Nord, IFK"));
        EXPECT_EQ(LiveloxData().PublicationTime.isValid(), c.publication);
        if (c.publication) {
            // Compared in UTC, so the result does not depend on the time zone of the machine.
            EXPECT_EQ(LiveloxData().PublicationTime.toUTC(), QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC));
        }
        EXPECT_EQ(LiveloxData().StartTime.toUTC(), QDateTime(QDate(2026, 5, 3), QTime(9, 0), Qt::UTC));
        // The service sends UTC, but the value is kept as local time.
        EXPECT_EQ(LiveloxData().StartTime.timeSpec(), Qt::LocalTime);
    }
    // Without the imported event the call fails.
    Answer("GET /api/importableEvents/9?includeImportedEvent=true", {Status(200, "{\"importedEvent\":[]}")});
    EXPECT_FALSE(CommunicationApiLivelox().GetEventInfo());
}

// Without a keyring the first "remember me" makes the secrets' folder, keeps
// the token in a file only the user may read, and says so once.
TEST_F(LiveloxTest, WithoutAKeyringTheFirstRememberMeMakesTheFileAndTellsWhere) {
    // The folders "data" and "Wms" do not exist yet, so saving has to create them as well as the
    // file.
    const QString file = Folder.File(QStringLiteral("data/Wms/secrets"));
    // Replaces the store that SetUp put in place; TearDown brings back the original one.
    TWmsWmts::SecretStore = MakeFallbackSecretStore(file);
    LiveloxData().RememberMe = true;
    // The second save goes to a file that already exists. It must replace the token without
    // showing the message again.
    for (const char* token : {"refresh-a", "refresh-b"}) {
        LiveloxAuthorization().RefreshToken = QString::fromLatin1(token);
        LiveloxAuthorization().SaveRefreshTokenInRegistry();
    }
    ASSERT_TRUE(QFile::exists(file));
    // Neither the file nor its folder open to group or others.
    EXPECT_EQ(int(QFile::permissions(file) & 0x00FF), 0);
    // In Qt's permission flags the low byte holds the bits for the group and for others, so zero
    // means that only the owner has access.
    EXPECT_EQ(int(QFile::permissions(QFileInfo(file).absolutePath()) & 0x00FF), 0);
    // A new object has no token in memory, so what it reads can only come from the store.
    TLiveloxAuthorization fresh;
    fresh.LoadRefreshTokenFromRegistry();
    EXPECT_EQ(fresh.RefreshToken, QStringLiteral("refresh-b"));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownTexts().contains(QStringLiteral("No keyring was found")));
    EXPECT_TRUE(ShownTexts().contains(file));
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral("Internal error")));
    // Both tokens begin with "refresh-", so this one check covers the two of them.
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral("refresh-")));
}

TEST_F(LiveloxTest, RefreshTokenKeptOnlyWithRememberMeAndNeverLogged) {
    QString captured;
    CapturedLog = &captured;
    // From here on Qt's own messages are collected too, not just the lines from the client's log
    // hook.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    LiveloxData().RememberMe = true;
    LiveloxAuthorization().RefreshToken = QStringLiteral("r0");
    // The first answer serves the successful refresh, the second the refused one further down.
    Answer("POST /api/oauth2/token", {Tokens("secret-access", "secret-refresh"), Status(400, "{\"error\":\"invalid_grant\"}")});
    EXPECT_TRUE(CommunicationApiLivelox().GetAccessToken());
    EXPECT_EQ(LiveloxAuthorization().AccessToken, QStringLiteral("secret-access"));
    TLiveloxAuthorization fresh;
    fresh.LoadRefreshTokenFromRegistry();
    // The service handed out a new refresh token in place of "r0", and with RememberMe on it is
    // this one that must be stored.
    EXPECT_EQ(fresh.RefreshToken, QStringLiteral("secret-refresh"));
    EXPECT_FALSE(CommunicationApiLivelox().GetAccessToken()) << "a refused refresh";
    // A refused refresh is told by the return value alone; showing something is left to the
    // caller.
    EXPECT_TRUE(ShownBoxes().empty());
    LiveloxData().RememberMe = false;
    // Saving with RememberMe off removes the stored token instead of leaving the old one behind.
    LiveloxAuthorization().SaveRefreshTokenInRegistry();
    // The object still holds "secret-refresh" from the first load, so an empty token shows that
    // loading clears it when nothing is stored.
    fresh.LoadRefreshTokenFromRegistry();
    EXPECT_TRUE(fresh.RefreshToken.isEmpty());
    // The handler goes back before the pointer is cleared and before the local text it points to
    // goes out of scope.
    qInstallMessageHandler(previous);
    CapturedLog = nullptr;
    // The three texts are Qt's messages, the client's log and the boxes shown to the user.
    for (const QString& text : {captured, Log, ShownTexts()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret-access")));
        EXPECT_FALSE(text.contains(QStringLiteral("secret-refresh")));
    }
    // Searched only if the file exists. The token belongs in the secret store and not in the
    // registry file.
    QFile registry(Folder.File(QStringLiteral("registry.ini")));
    if (registry.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(registry.readAll().contains("secret-refresh"));
    }
}

TEST(LiveloxState, ParameterStringFieldsAndDefaults) {
    TLivelox l;
    // With nothing to read, the defaults apply: RememberMe is on, the resolution is 0, and the
    // scale comes from the second argument, rounded from 4999.6 to 5000.
    l.LoadFromParameterString(QString(), 4999.6);
    EXPECT_TRUE(l.RememberMe);
    EXPECT_EQ(l.MapScale, 5000);
    EXPECT_EQ(l.MapResolution, 0);
    l.EventId = QStringLiteral("12");
    l.EventName = QStringLiteral("Cup");
    l.RememberMe = false;
    l.MapName = QStringLiteral("Forest");
    l.MapResolution = 254;
    l.ImportEventUrl = QStringLiteral("https://x/e/12");
    const QString ps = l.SaveToParameterString();
    // Each field is a tab, a key letter and the value, in the order of the letters. RememberMe off
    // is written as "l0", and the rounded scale as "s5000".
    EXPECT_EQ(ps, QStringLiteral("\ti12\teCup\tl0\tmForest\tr254\ts5000\tuhttps://x/e/12"));
    TLivelox back;
    // The scale given here is 10000, but the "s5000" in the text must win; otherwise the text
    // saved again would differ.
    back.LoadFromParameterString(ps, 10000);
    EXPECT_EQ(back.SaveToParameterString(), ps);
}
