/*
 * Runs the HTTP functions of Online against a fake server inside the test process, or against a
 * port where nothing listens, and checks what they return, what the server received and what state
 * they leave behind. The functions work through the shared client HttpDlg, so a test sets
 * time-outs and work handlers there and reads the response code there afterwards. The server
 * answers from its table of routes and records its requests, which makes both ends of an exchange
 * visible. Failures are expected to come back as false or empty results without a message box,
 * unless the caller asks for one. The HTTPS tests also need certificates made with openssl and are
 * skipped without them.
 */
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "OnlineFixture.h"
#include "online/support/FakeServer.h"

using namespace ZelkTest;

namespace {

class HttpTest : public OnlineTest {};

// Fetches into memory and returns whatever bytes reached the buffer, even when the transfer
// failed; success is told only through ok, which may be left out when the result does not matter.
QByteArray Get(const QByteArray& url, bool* ok = nullptr) {
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    const bool r = Online::HttpGetToStream(QString::fromLatin1(url), b);
    if (ok)
        *ok = r;
    return data;
}

TEST_F(HttpTest, RequestsCarryTheClientDefaults) {
    TFakeServer server;
    server.Routes["/a"] = TFakeResponse::Ok("body");
    bool ok = false;
    EXPECT_EQ(Get(server.Url("/a"), &ok), "body");
    EXPECT_TRUE(ok);
    // ASSERT rather than EXPECT, because the next line indexes the list and would read past its
    // end if no request had come.
    ASSERT_EQ(server.Requests.size(), 1u);
    const TFakeRequest& r = server.Requests[0];
    EXPECT_EQ(r.Header("accept"), "text/html, */*");
    EXPECT_EQ(r.Header("accept-charset"), "UTF-8");
    EXPECT_EQ(r.Header("user-agent"), "ZELK 2020");
    EXPECT_EQ(HttpDlg->ResponseCode, 200);
}

TEST_F(HttpTest, RedirectChainsAreFollowedToTheFinalStatus) {
    TFakeServer server;
    // The chain mixes an absolute target with a relative one: "/three" has to be resolved against
    // the address that sent the redirect.
    server.Routes["/one"] = TFakeResponse::Redirect(301, server.Url("/two"));
    server.Routes["/two"] = TFakeResponse::Redirect(302, "/three");
    server.Routes["/three"] = TFakeResponse::Ok("arrived");
    // "/nowhere" has no route, so this redirect is followed into a 404, and that status, not the
    // 302, must be the one reported.
    server.Routes["/lost"] = TFakeResponse::Redirect(302, "/nowhere");
    bool ok = false;
    EXPECT_EQ(Get(server.Url("/one"), &ok), "arrived");
    EXPECT_TRUE(ok);
    EXPECT_EQ(HttpDlg->ResponseCode, 200);
    // Qt may send a request again on a fresh connection: the paths count.
    QList<QByteArray> paths;
    // Keeps the first appearance of each path in order, so a repeated request does not disturb the
    // comparison.
    for (const auto& r : server.Requests)
        if (!paths.contains(r.Path))
            paths << r.Path;
    EXPECT_EQ(paths, (QList<QByteArray>{"/one", "/two", "/three"}));

    // ok is still true from the fetch above, so a false here proves that this call wrote it.
    Get(server.Url("/lost"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(HttpDlg->ResponseCode, 404);
}

TEST_F(HttpTest, NotFoundFailsEveryOperationQuietly) {
    TFakeServer server;
    TTempFolder folder;
    const QString file = folder.File(QStringLiteral("x.bin"));
    bool ok = true;
    Get(server.Url("/none"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Online::DownloadTextFile(QString::fromLatin1(server.Url("/none"))).isEmpty());
    // The target file is created even though the download fails, but the body of the 404 answer
    // must not end up in it.
    EXPECT_FALSE(Online::DownloadFile(QString::fromLatin1(server.Url("/none")), file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0) << "the error page is not the file";
    EXPECT_TRUE(Online::HttpPost(QString::fromLatin1(server.Url("/none")), {"a=b"}).isEmpty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(HttpTest, DownloadFileWritesTheBody) {
    TFakeServer server;
    QByteArray big(300000, 'z');
    // With equal bytes throughout, a displaced start could go unseen; the different first byte
    // pins the beginning of the file.
    big[0] = 'a';
    server.Routes["/big"] = TFakeResponse::Ok(big);
    TTempFolder folder;
    const QString file = folder.File(QStringLiteral("big.bin"));
    ASSERT_TRUE(Online::DownloadFile(QString::fromLatin1(server.Url("/big")), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), big);
}

TEST_F(HttpTest, TextFilesComeBackWithCrLfAfterEveryLine) {
    struct TCase {
        QByteArray Body;
        QString Text;
    };
    // A bare LF becomes CRLF and a last line without an end gets one, while an existing CRLF is
    // not doubled. The accented bytes must be decoded as UTF-8, and an empty body stays empty
    // instead of turning into one blank line.
    const TCase cases[] = {
        {"one\ntwo", "one\r\ntwo\r\n"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"\xc3\xa9t\xc3\xa9", QString::fromUtf8("\xc3\xa9t\xc3\xa9\r\n")},
        {"", ""},
    };
    TFakeServer server;
    for (const TCase& c : cases) {
        server.Routes["/t"] = TFakeResponse::Ok(c.Body);
        EXPECT_EQ(Online::DownloadTextFile(QString::fromLatin1(server.Url("/t"))), c.Text) << c.Body.constData();
    }
}

TEST_F(HttpTest, FormFieldsArePercentEncodedWholly) {
    struct TCase {
        QStringList Fields;
        QByteArray Body;
    };
    // A field is split at its first '=' and both halves are encoded separately: "q=a&b=c+d" has
    // the name q and the value "a&b=c+d", whose '&', '=' and '+' become %26, %3D and %2B. A blank
    // is %20, not '+', in names as well as values. A field without '=' is sent with an empty
    // value, and no fields give an empty body.
    const TCase cases[] = {
        {{"q=a&b=c+d"}, "q=a%26b%3Dc%2Bd"},
        {{QString::fromUtf8("name=\xc3\xa9")}, "name=%C3%A9"},
        {{"p=100%", "x y=1 2"}, "p=100%25&x%20y=1%202"},
        {{"flag"}, "flag="},
        {{}, ""},
    };
    TFakeServer server;
    server.Routes["/post"] = TFakeResponse::Ok("thanks");
    for (const TCase& c : cases) {
        // The server lives through all cases, so the list is emptied for Requests[0] to belong to
        // the current one.
        server.Requests.clear();
        EXPECT_EQ(Online::HttpPost(QString::fromLatin1(server.Url("/post")), c.Fields), QStringLiteral("thanks"));
        ASSERT_EQ(server.Requests.size(), 1u);
        EXPECT_EQ(server.Requests[0].Method, "POST");
        EXPECT_EQ(server.Requests[0].Body, c.Body);
        EXPECT_EQ(server.Requests[0].Header("content-type"), "application/x-www-form-urlencoded");
    }
}

TEST_F(HttpTest, StalledAndDroppedAnswersFailWithinTheTimeOuts) {
    TFakeServer server;
    TFakeResponse head, body, drop;
    head.Mode = TFakeResponse::StallHead;
    body.Mode = TFakeResponse::StallBody;
    body.Body = "partial";
    drop.Mode = TFakeResponse::Drop;
    server.Routes["/head"] = head;
    server.Routes["/body"] = body;
    server.Routes["/drop"] = drop;
    // Both limits are set on the shared client, which the download functions use. Each of the
    // three paths leaves the transfer unfinished, so 300 ms keeps the stalled ones short.
    HttpDlg->ConnectTimeoutMs = 300;
    HttpDlg->ReadTimeoutMs = 300;
    for (const QByteArray path : {"/head", "/body", "/drop"}) {
        QElapsedTimer t;
        t.start();
        bool ok = true;
        Get(server.Url(path), &ok);
        EXPECT_FALSE(ok) << path.constData();
        // The bound is far above 300 ms to allow for a slow machine, yet far below the 60000 ms
        // that the probe tests expect on the client.
        EXPECT_LT(t.elapsed(), 10000) << path.constData();
        EXPECT_FALSE(HttpDlg->ResponseText.isEmpty()) << path.constData();
        // The client must be idle again after a failure, since the next pass uses the same one.
        EXPECT_FALSE(HttpDlg->Busy());
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(HttpTest, UnreachableHostFailsQuietly) {
    quint16 port;
    {
        // Listening on port 0 lets the system pick a free port. The end of the block closes the
        // listener, so a connection to that port is refused at once instead of running into a
        // time-out.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(port);
    EXPECT_TRUE(Online::HttpPost(url, {"a=b"}).isEmpty());
    // The last argument decides whether a failure is shown: false leaves the box list empty, and
    // the same call with true adds exactly one box.
    EXPECT_FALSE(Online::CheckInternetConnection(*HttpDlg, url, false));
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_FALSE(Online::CheckInternetConnection(*HttpDlg, url, true));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains(QStringLiteral("Http.CheckInternetConnection.Message:")));
}

TEST_F(HttpTest, WorkHandlersSeeBeginProgressAndEnd) {
    TFakeServer server;
    server.Routes["/w"] = TFakeResponse::Ok(QByteArray(50000, 'w'));
    // The start value is no possible size, so a begin handler that was not called cannot be
    // mistaken for one that announced something.
    qint64 announced = -2, last = 0;
    int ends = 0;
    // The handlers stand in the order begin, work, end. They hold references to locals of this
    // test and may run only while it does.
    HttpDlg->WorkHandlers = {[&](qint64 s) { announced = s; }, [&](qint64 d) { last = d; }, [&] { ++ends; }};
    bool ok = false;
    Get(server.Url("/w"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(announced, 50000);
    // The work handler gets the running total, not the size of the latest piece, so its last value
    // equals the whole body.
    EXPECT_EQ(last, 50000);
    EXPECT_EQ(ends, 1);
}

TEST_F(HttpTest, DisconnectFromTheWorkHandlerEndsTheTransfer) {
    TFakeServer server;
    TFakeResponse r;
    // The body is never completed, so apart from the read time-out only the handler's Disconnect
    // can end this transfer.
    r.Mode = TFakeResponse::StallBody;
    r.Body = QByteArray(200000, 's');
    server.Routes["/slow"] = r;
    bool ok = true;
    QElapsedTimer t;
    t.start();
    // Disconnect is called from inside the transfer it ends, so the client has to stand being
    // stopped from its own callback.
    HttpDlg->WorkHandlers.Work = [](qint64) { HttpDlg->Disconnect(); };
    Get(server.Url("/slow"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(HttpTest, ServerProbeAnswersFalseAtOnceWithoutASiteAndRestoresTheTimeOuts) {
    Online::MakerSite.clear();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(Online::IsServerRunning(false, 60000));
    EXPECT_FALSE(Online::IsInternetAvailable(false));
    // Half of the minute asked for above: without a site there is nothing to wait for.
    EXPECT_LT(t.elapsed(), 30000) << "it waited for the time-out";

    TFakeServer server;
    server.Routes["/IsServerRunning.php"] = TFakeResponse::Ok("1");
    // The base address carries no slash at its end; the probe adds "/IsServerRunning.php" itself.
    Online::MakerSite = QString::fromLatin1(server.Url(""));
    EXPECT_TRUE(Online::IsServerRunning(false, 5000));
    EXPECT_EQ(HttpDlg->ConnectTimeoutMs, 60000);
    EXPECT_EQ(HttpDlg->ReadTimeoutMs, 60000);

    // The probe lowers the client's time-outs while it runs. Here it fails by time-out, and the
    // former values must come back on that path as well as after a success.
    TFakeResponse stall;
    stall.Mode = TFakeResponse::StallHead;
    server.Routes["/IsServerRunning.php"] = stall;
    EXPECT_FALSE(Online::IsServerRunning(false, 300));
    EXPECT_EQ(HttpDlg->ConnectTimeoutMs, 60000);
    EXPECT_EQ(HttpDlg->ReadTimeoutMs, 60000);
    EXPECT_TRUE(ShownBoxes().empty());
}

// A network that drops packets gives no answer and no refusal: the probe
// runs on the interface thread, so its wait must stay a few seconds even
// when the caller asks for a minute.
TEST_F(HttpTest, ServerProbeBoundsItsWaitAndKeepsShorterOnes) {
    TFakeServer server;
    int connectMs = 0, readMs = 0;
    // The handler runs while the probe's request is under way, the one moment when the lowered
    // time-outs can be seen; after the call they are back at 60000.
    server.Handler = [&](const TFakeRequest&) {
        connectMs = HttpDlg->ConnectTimeoutMs;
        readMs = HttpDlg->ReadTimeoutMs;
        return TFakeResponse::Ok("1");
    };
    Online::MakerSite = QString::fromLatin1(server.Url(""));
    for (const int asked : {60000, 300}) {
        EXPECT_TRUE(Online::IsServerRunning(false, asked)) << asked;
        EXPECT_EQ(connectMs, std::min(asked, Online::ServerProbeLimitMs)) << asked;
        EXPECT_EQ(readMs, std::min(asked, Online::ServerProbeLimitMs)) << asked;
        // For 60000 the value seen is the limit itself, so this also holds the constant to at most
        // 5 seconds. For 300 the smaller wish of the caller stands.
        EXPECT_LE(connectMs, 5000);
        EXPECT_EQ(HttpDlg->ConnectTimeoutMs, 60000);
        EXPECT_EQ(HttpDlg->ReadTimeoutMs, 60000);
    }
}

TEST_F(HttpTest, CookiesAreKeptForTheRun) {
    TFakeServer server;
    TFakeResponse set = TFakeResponse::Ok("set");
    // Path=/ makes the cookie valid for "/next" too. Only the name and value travel back, not the
    // attributes.
    set.Headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
    server.Routes["/login"] = set;
    server.Routes["/next"] = TFakeResponse::Ok("next");
    Get(server.Url("/login"));
    Get(server.Url("/next"));
    ASSERT_EQ(server.Requests.size(), 2u);
    EXPECT_EQ(server.Requests[1].Header("cookie"), "session=abc");
}

class HttpsTest : public OnlineTest {
protected:
    // The base part runs first, so the fixture is complete even when the test is skipped. A skip
    // in SetUp keeps the test body from running.
    void SetUp() override {
        OnlineTest::SetUp();
        if (!TTestCertificates::Get().Ok)
            GTEST_SKIP() << "openssl could not make the test certificates";
    }
};

TEST_F(HttpsTest, TrustedCertificateIsAcceptedAndAnUntrustedOneRefused) {
    const auto& certs = TTestCertificates::Get();
    TFakeServer server(certs.ServerPem, certs.ServerKeyPem);
    server.Routes["/s"] = TFakeResponse::Ok("secure");
    bool ok = true;
    Get(server.Url("/s"), &ok);
    EXPECT_FALSE(ok) << "a certificate of an unknown authority must fail";
    // The handshake fails before any HTTP is sent, so the server must not have seen a request.
    EXPECT_TRUE(server.Requests.empty());
    {
        TTrustTestCa trust;
        // The new client is made while the trust is in force and carries nothing over from the
        // refused attempt.
        HttpDlg = std::make_unique<THttpClient>();
        EXPECT_EQ(Get(server.Url("/s"), &ok), "secure");
        EXPECT_TRUE(ok);
    }
}

TEST_F(HttpsTest, RedirectFromHttpsToHttpIsRefused) {
    const auto& certs = TTestCertificates::Get();
    // The trust is needed for the first hop to succeed; otherwise the fetch would fail over the
    // certificate and say nothing about the redirect.
    TTrustTestCa trust;
    HttpDlg = std::make_unique<THttpClient>();
    TFakeServer plain;
    plain.Routes["/plain"] = TFakeResponse::Ok("plain");
    TFakeServer server(certs.ServerPem, certs.ServerKeyPem);
    server.Routes["/down"] = TFakeResponse::Redirect(302, plain.Url("/plain"));
    bool ok = true;
    Get(server.Url("/down"), &ok);
    EXPECT_FALSE(ok);
    // The refusal has to come before the plain server is contacted, not after its answer.
    EXPECT_TRUE(plain.Requests.empty());
}

}
