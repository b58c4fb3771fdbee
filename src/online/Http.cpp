#include "online/Http.h"
#include <algorithm>

#include <curl/curl.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "coords/MagneticDeclination.h"
#include "foundation/Messages.h"
#include "online/Homepage.h"
#include "online/HttpDirect.h"
#include "online/Proxy.h"

std::unique_ptr<THttpClient> HttpDlg;
bool HttpInitialized = false;

// Set while an FTP download runs: Disconnect ends it too.
static bool* FtpCancelFlag = nullptr;

THttpClient::THttpClient() : Access(std::make_unique<QNetworkAccessManager>()) {
    // Cookies are kept for the rest of the run; redirects are followed, but
    // never from HTTPS to HTTP.
    Access->setCookieJar(new QNetworkCookieJar(Access.get()));
    Access->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    Access->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(Access.get(), &QNetworkAccessManager::proxyAuthenticationRequired,
                     [](const QNetworkProxy& proxy, QAuthenticator* authenticator) {
                         Proxy::IdHttpProxyAuthorization(proxy, authenticator);
                     });
}

THttpClient::~THttpClient() {
    if (Running)
        Running->abort();
}

QNetworkRequest THttpClient::Request(const QUrl& url) const {
    QNetworkRequest r(url);
    r.setRawHeader("Accept", Accept);
    r.setRawHeader("Accept-Charset", CharSet);
    r.setHeader(QNetworkRequest::ContentTypeHeader, ContentType);
    r.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    r.setTransferTimeout(ReadTimeoutMs);
    // TLS 1.2 or later, the peer's certificate checked against the system's
    // store (the default configuration's certificate authorities).
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    r.setSslConfiguration(tls);
    return r;
}

void THttpClient::ChooseProxyFor(const QUrl& url) {
    const QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    if (url.host().isEmpty() || origin == ProxyChoice.For)
        return;
    if (ProxyServer != ProxyChoice.Server || ProxyPort != ProxyChoice.Port)
        return;
    ProxyServer.clear();
    ProxyPort = 0;
    Proxy::GetProxyInfoFromRegistry(*this, origin);
    if (!ProxyServer.isEmpty() && Proxy::IsBypassedHost(url.host(), Proxy::ProxyBypassList)) {
        ProxyServer.clear();
        ProxyPort = 0;
    }
    ProxyChoice = TProxyChoice{origin, ProxyServer, ProxyPort};
    ApplyProxy();
}

void THttpClient::ApplyProxy() {
    if (ProxyServer.isEmpty())
        Access->setProxy(QNetworkProxy::NoProxy);
    else
        Access->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyServer, quint16(ProxyPort)));
}

bool THttpClient::Get(const QUrl& url, QIODevice* sink) {
    if (Busy()) {
        ResponseCode = 0;
        ResponseText = QStringLiteral("Another request is running");
        return false;
    }
    ChooseProxyFor(url);
    return Run(Access->get(Request(url)), sink, nullptr);
}

bool THttpClient::Post(const QUrl& url, const QByteArray& body, QByteArray& response) {
    response.clear();
    if (Busy()) {
        ResponseCode = 0;
        ResponseText = QStringLiteral("Another request is running");
        return false;
    }
    ChooseProxyFor(url);
    return Run(Access->post(Request(url), body), nullptr, &response);
}

bool THttpClient::Send(const QByteArray& method, const QNetworkRequest& request, QIODevice* body, QIODevice* sink,
                       QByteArray* response, qint64 maxBytes) {
    if (response)
        response->clear();
    if (Busy()) {
        ResponseCode = 0;
        ResponseText = QStringLiteral("Another request is running");
        return false;
    }
    ChooseProxyFor(request.url());
    MaxBytes = maxBytes;
    struct TReset {
        qint64& Limit;
        ~TReset() { Limit = -1; }
    } reset{MaxBytes};
    return Run(Access->sendCustomRequest(request, method, body), sink, response);
}

QByteArray THttpAnswer::Header(const QByteArray& name) const {
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// The connect time-out: no answer within ms aborts the reply and sets timedOut.
static void ArmConnectTimer(QTimer& timer, QNetworkReply* reply, bool& timedOut, int ms) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    timer.start(std::max(1, ms));
}

static bool IsRedirectStatus(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

bool THttpClient::GoesDirect(const QNetworkRequest& request, QIODevice* body) const {
    if (!body || !body->isOpen() || body->isSequential() || body->pos() != 0 || body->size() < DirectBodyBytes)
        return false;
    const QString scheme = request.url().scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || request.url().host().isEmpty())
        return false;
    if (Access->proxy().type() != QNetworkProxy::NoProxy)
        return false;
    // A length other than the body's is the access's to deal with.
    const QVariant length = request.header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() == body->size();
}

bool THttpClient::Send(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body, qint64 maxBody,
                       THttpAnswer& answer) {
    answer = THttpAnswer();
    if (Busy()) {
        answer.ErrorText = QStringLiteral("Another request is running");
        return false;
    }
    ChooseProxyFor(request.url());
    QByteArray method = verb;
    QNetworkRequest next = request;
    while (GoesDirect(next, body)) {
        HttpDirect::TSettings settings;
        settings.Jar = Access->cookieJar();
        settings.ConnectTimeoutMs = ConnectTimeoutMs;
        settings.AllowUserInput = AllowUserInput;
        settings.Running = &RunningSocket;
        const bool complete = HttpDirect::Exchange(method, next, body, maxBody, settings, answer);
        ResponseCode = answer.Status;
        ResponseText = answer.ErrorText;
        const QByteArray location = answer.Header("Location");
        if (!complete || !IsRedirectStatus(answer.Status) || location.isEmpty())
            return complete;
        // Followed as the access follows them: never from HTTPS to HTTP, the
        // same method and body on 307 and 308, a GET without a body on the
        // others.
        const QUrl target = next.url().resolved(QUrl::fromEncoded(location));
        const QString from = next.url().scheme().toLower(), to = target.scheme().toLower();
        QString refusal;
        if (next.maximumRedirectsAllowed() <= 0)
            refusal = QStringLiteral("Too many redirects");
        else if (!target.isValid() || (to != QLatin1String("http") && to != QLatin1String("https")))
            refusal = QStringLiteral("Unsupported redirect");
        else if (from == QLatin1String("https") && to == QLatin1String("http"))
            refusal = QStringLiteral("Insecure redirect");
        if (!refusal.isEmpty()) {
            answer = THttpAnswer();
            answer.ErrorText = refusal;
            ResponseCode = 0;
            ResponseText = refusal;
            return false;
        }
        next.setUrl(target);
        next.setMaximumRedirectsAllowed(next.maximumRedirectsAllowed() - 1);
        if (answer.Status != 307 && answer.Status != 308) {
            if (method != "HEAD")
                method = "GET";
            next.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
            next.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            body = nullptr;
        } else if (!body->seek(0)) {
            answer = THttpAnswer();
            answer.ErrorText = ResponseText = QStringLiteral("The request's body could not be read");
            ResponseCode = 0;
            return false;
        }
    }
    return SendThroughAccess(method, next, body, maxBody, answer);
}

bool THttpClient::SendThroughAccess(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body,
                                    qint64 maxBody, THttpAnswer& answer) {
    answer = THttpAnswer();
    QNetworkReply* reply = Access->sendCustomRequest(request, verb, body);
    Running = reply;
    QEventLoop loop;
    bool timedOut = false;
    QTimer connectTimer;
    ArmConnectTimer(connectTimer, reply, timedOut, ConnectTimeoutMs);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 0)
            connectTimer.stop();
    });
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (answer.TooLarge)
            return;
        if (answer.Body.size() + chunk.size() > maxBody) {
            answer.TooLarge = true;
            reply->abort();
            return;
        }
        answer.Body += chunk;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(AllowUserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    connectTimer.stop();
    if (reply->isOpen())
        take();
    answer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& h : reply->rawHeaderPairs())
        answer.Headers.append(h);
    // An error status is still a complete answer (Qt names it a content,
    // protocol or server error); a network or proxy failure is not.
    const QNetworkReply::NetworkError error = reply->error();
    const bool complete = !timedOut && !answer.TooLarge && answer.Status > 0 &&
                          (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied);
    if (timedOut)
        answer.ErrorText = QStringLiteral("Connection timed out");
    else if (answer.TooLarge)
        answer.ErrorText = QStringLiteral("The answer is too large");
    else if (!complete)
        answer.ErrorText = reply->errorString();
    else
        answer.ErrorText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!complete)
        answer.Status = 0;
    ResponseCode = answer.Status;
    ResponseText = answer.ErrorText;
    Running = nullptr;
    reply->deleteLater();
    return complete;
}

void THttpClient::Disconnect() {
    // Ended from the event loop: an abort inside the reply's own signal
    // handlers would not end the transfer.
    if (Running)
        QMetaObject::invokeMethod(Running, &QNetworkReply::abort, Qt::QueuedConnection);
    if (QAbstractSocket* socket = RunningSocket.data())
        QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
    if (FtpCancelFlag)
        *FtpCancelFlag = true;
}

bool THttpClient::Run(QNetworkReply* reply, QIODevice* sink, QByteArray* body) {
    Running = reply;
    // A body streamed to a sink is held back in the socket, not in memory,
    // while the sink writes.
    if (sink)
        reply->setReadBufferSize(4 * 1024 * 1024);
    ResponseCode = 0;
    ResponseText.clear();
    QEventLoop loop;
    bool headSeen = false, begun = false, timedOut = false, writeFailed = false, tooLong = false;
    qint64 received = 0;
    // The connect time-out: no response head in time. Each redirect starts it anew.
    QTimer connectTimer;
    ArmConnectTimer(connectTimer, reply, timedOut, ConnectTimeoutMs);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl&) {
        headSeen = false;
        connectTimer.start(std::max(1, ConnectTimeoutMs));
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code == 0 || headSeen)
            return;
        headSeen = true;
        connectTimer.stop();
        if (!IsRedirectStatus(code) && !begun) {
            begun = true;
            if (WorkHandlers.Begin) {
                bool known = false;
                const qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                WorkHandlers.Begin(known ? size : -1);
            }
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        // Neither a redirect's body nor an error page reaches the caller's file.
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (IsRedirectStatus(code) || code >= 400)
            return;
        if (MaxBytes >= 0 && received + chunk.size() > MaxBytes) {
            tooLong = true;
            reply->abort();
            return;
        }
        if (body)
            body->append(chunk);
        else if (sink && sink->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        // Progress from the data itself: the reply's own progress signal is
        // held back while data comes in quick succession.
        received += chunk.size();
        if (begun && WorkHandlers.Work && !chunk.isEmpty())
            WorkHandlers.Work(received);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(AllowUserInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    connectTimer.stop();
    // What is left after the last readyRead.
    const int finalCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen() && !writeFailed && !tooLong && !IsRedirectStatus(finalCode) && finalCode < 400)
        if (const QByteArray rest = reply->readAll(); !rest.isEmpty()) {
            if (MaxBytes >= 0 && received + rest.size() > MaxBytes)
                tooLong = true;
            else if (body)
                body->append(rest);
            else if (sink && sink->write(rest) != rest.size())
                writeFailed = true;
            received += rest.size();
            if (begun && WorkHandlers.Work && !writeFailed)
                WorkHandlers.Work(received);
        }
    ResponseCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (ResponseCode == 0 && reply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
        ResponseCode = 407;
    const bool ok = reply->error() == QNetworkReply::NoError && !writeFailed && !tooLong && ResponseCode > 0
                    && ResponseCode < 400;
    if (tooLong)
        ResponseText = QStringLiteral("The answer is longer than expected");
    else if (timedOut)
        ResponseText = QStringLiteral("Connection timed out");
    else if (writeFailed)
        ResponseText = QStringLiteral("The received data could not be written");
    else if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        ResponseText = reply->errorString();
    else
        ResponseText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (begun && WorkHandlers.End)
        WorkHandlers.End();
    Running = nullptr;
    reply->deleteLater();
    return ok;
}

void InitHttp() {
    if (HttpDlg)
        return;
    try {
        HttpDlg = std::make_unique<THttpClient>();
        HttpInitialized = true;
        try {
            Proxy::UpdateZelkHttpProxy(Online::ServerProbeUrl());
        } catch (const std::exception&) {
            Proxy::UpdateZelkHttpProxy(Online::ReachabilityReferenceUrl);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("http.InitHttp"), QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

void InstallHttpHooks() {
    MagneticDeclination::ServiceGetHook = [](const QUrl& url, QIODevice* sink) {
        InitHttp();
        return HttpDlg && HttpDlg->Get(url, sink);
    };
}

namespace Online {

QString ServerProbeUrl() {
    return MakerSite.isEmpty() ? QString() : MakerSite + QStringLiteral("/IsServerRunning.php");
}

QString UnavailableReason(const QString& responseText, int responseCode, const QUrl& url) {
    if (!responseText.trimmed().isEmpty())
        return responseText;
    if (responseCode > 0)
        return QStringLiteral("the server answered with code %1.").arg(responseCode);
    return QStringLiteral("no answer from %1.").arg(url.host());
}

QByteArray EncodeFormFields(const QStringList& fields) {
    QByteArray out;
    for (const QString& field : fields) {
        if (field.isEmpty())
            continue;
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? field : field.left(eq);
        const QString value = eq < 0 ? QString() : field.mid(eq + 1);
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

TTimeoutGuard::~TTimeoutGuard() {
    if (HttpDlg) {
        HttpDlg->ConnectTimeoutMs = 60000;
        HttpDlg->ReadTimeoutMs = 60000;
    }
}

static QUrl CheckedUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() ? u : QUrl();
}

bool HttpGetToStream(const QString& url, QIODevice& stream) {
    const QUrl u = CheckedUrl(url);
    if (!HttpDlg || u.isEmpty())
        return false;
    return HttpDlg->Get(u, &stream);
}

bool DownloadFile(const QString& url, const QString& fileName) {
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(("Cannot create " + fileName + ": " + file.errorString()).toStdString());
        const bool ok = HttpGetToStream(url, file);
        QThread::msleep(100);
        file.close();
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Http.DownloadFile: ZELK can not download the file!"),
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString DownloadTextFile(const QString& url) {
    const QUrl u = CheckedUrl(url);
    if (!HttpDlg || u.isEmpty())
        return QString();
    QByteArray data;
    {
        struct TSink : QIODevice {
            QByteArray& Data;
            explicit TSink(QByteArray& d) : Data(d) { open(QIODevice::WriteOnly); }
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char* p, qint64 n) override {
                Data.append(p, n);
                return n;
            }
        } sink(data);
        if (!HttpDlg->Get(u, &sink))
            return QString();
    }
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

QString HttpPost(const QString& url, const QStringList& fields) {
    const QUrl u = CheckedUrl(url);
    if (!HttpDlg || u.isEmpty())
        return QString();
    QByteArray response;
    if (!HttpDlg->Post(u, EncodeFormFields(fields), response))
        return QString();
    return QString::fromUtf8(response);
}

QString HttpPostWithoutFields(const QString& url) { return HttpPost(url, {}); }

namespace {

struct TFtpTransfer {
    QIODevice* Stream;
    THttpClient* Client;
    bool Cancelled = false;
    bool Begun = false;
};

size_t FtpWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<TFtpTransfer*>(user);
    const qint64 n = qint64(size * count);
    return t->Stream->write(data, n) == n ? size_t(n) : 0;
}

int FtpProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* t = static_cast<TFtpTransfer*>(user);
    if (t->Client) {
        if (!t->Begun && (total > 0 || done > 0)) {
            t->Begun = true;
            if (t->Client->WorkHandlers.Begin)
                t->Client->WorkHandlers.Begin(total > 0 ? qint64(total) : -1);
        }
        if (t->Begun && t->Client->WorkHandlers.Work)
            t->Client->WorkHandlers.Work(qint64(done));
        // The Cancel button of the caller's dialog is pressed in here.
        if (t->Client->AllowUserInput)
            QCoreApplication::processEvents();
    }
    return t->Cancelled ? 1 : 0;
}

}

bool FtpGet(const QString& host, const QString& remoteFile, QIODevice& stream, const QString& user,
            const QString& password) {
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady || host.trimmed().isEmpty() || remoteFile.isEmpty())
        return false;
    QString path = remoteFile;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // Every path piece is percent-encoded, so a name cannot change the
    // address; the host must be a plain host name or address.
    QStringList pieces = path.split(QLatin1Char('/'));
    for (QString& p : pieces)
        p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    // The host may carry a port; anything more (a path, credentials) is refused.
    const QUrl hostCheck(QStringLiteral("ftp://") + host.trimmed(), QUrl::StrictMode);
    if (!hostCheck.isValid() || hostCheck.host().isEmpty() || !hostCheck.path().isEmpty() ||
        !hostCheck.userInfo().isEmpty() || hostCheck.hasQuery() || hostCheck.hasFragment())
        return false;
    const QByteArray url = "ftp://" + hostCheck.authority(QUrl::FullyEncoded).toLatin1() + "/" +
                           pieces.join(QLatin1Char('/')).toLatin1();
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    THttpClient* client = HttpDlg.get();
    TFtpTransfer transfer{&stream, client};
    FtpCancelFlag = &transfer.Cancelled;
    const QByteArray userName = (user.isEmpty() ? QStringLiteral("anonymous") : user).toUtf8();
    const QByteArray pass = password.toUtf8();
    const long connectMs = client ? client->ConnectTimeoutMs : 60000;
    const long readS = std::max(1, (client ? client->ReadTimeoutMs : 60000) / 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, userName.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);     // passive
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);     // binary
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, readS);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const qint64 before = stream.pos();
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    FtpCancelFlag = nullptr;
    if (transfer.Begun && client && client->WorkHandlers.End)
        client->WorkHandlers.End();
    const bool hasBytes = stream.size() > 0 || stream.pos() > before;
    if (code != CURLE_OK && !transfer.Cancelled) {
        InternalErrorMessage(QStringLiteral("http.FtpGet"), QStringLiteral("\r\n") + remoteFile);
        return false;
    }
    return code == CURLE_OK && hasBytes;
}

bool CheckInternetConnection(THttpClient& client, const QString& url, bool report) {
    const QUrl u = CheckedUrl(url);
    if (!u.isEmpty() && client.Get(u, nullptr))
        return true;
    if (report)
        InternalErrorMessage(QStringLiteral("Http.CheckInternetConnection.Message:"),
                             QStringLiteral("\r\n") + client.ResponseText);
    return false;
}

bool IsServerRunning(bool updateProxy, int timeoutMs) {
    if (!HttpDlg || ServerProbeUrl().isEmpty())
        return false;
    TTimeoutGuard guard;
    try {
        // Callers run on the interface thread: a network that drops packets
        // must not freeze the window for a minute, so the probe's wait is
        // bounded as a reachability check's should be.
        const int probeMs = std::clamp(timeoutMs, 1, ServerProbeLimitMs);
        HttpDlg->ConnectTimeoutMs = probeMs;
        HttpDlg->ReadTimeoutMs = probeMs;
        if (updateProxy)
            Proxy::UpdateZelkHttpProxy(ServerProbeUrl());
        return CheckInternetConnection(*HttpDlg, ServerProbeUrl(), false);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsInternetAvailable(bool updateProxy) {
    if (!HttpDlg || ReachabilityReferenceUrl.isEmpty())
        return false;
    try {
        if (updateProxy)
            Proxy::UpdateZelkHttpProxy(ReachabilityReferenceUrl);
        return CheckInternetConnection(*HttpDlg, ReachabilityReferenceUrl, false);
    } catch (const std::exception&) {
        return false;
    }
}

void SendMailTo(const QString& address) {
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address.trimmed());
    OpenUrlInBrowser(mail.toString(QUrl::FullyEncoded));
}

}
