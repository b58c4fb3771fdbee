// Http.h — the program's one shared HTTP client, its defaults and the
// operations every online feature uses.
#pragma once
#include <functional>
#include <memory>
#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QStringList>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// The work events of a transfer: its announced size (-1 when unknown), the
// bytes received so far, and its end.
struct THttpWorkHandlers {
    std::function<void(qint64 size)> Begin;
    std::function<void(qint64 done)> Work;
    std::function<void()> End;
};

// The whole answer to a request sent with THttpClient::Send.
struct THttpAnswer {
    int Status = 0;              // 0: no answer came
    QByteArray Body;             // whatever the status
    QList<QPair<QByteArray, QByteArray>> Headers;
    bool TooLarge = false;       // the body passed the caller's limit
    QString ErrorText;
    // The first header of that name, compared without regard to case.
    QByteArray Header(const QByteArray& name) const;
};

// The shared client: its network access with the cookies of this run, and
// the defaults every request takes. Calls block in a local event loop; one
// request runs at a time.
struct THttpClient {
    THttpClient();
    ~THttpClient();
    std::unique_ptr<QNetworkAccessManager> Access;
    QByteArray Accept = "text/html, */*";
    QByteArray CharSet = "UTF-8";
    QByteArray ContentType = "application/x-www-form-urlencoded";
    QByteArray UserAgent = "ZELK 2020";
    // No response head within this time fails the request.
    int ConnectTimeoutMs = 60000;
    // No data within this time, once the request runs, fails it.
    int ReadTimeoutMs = 60000;

    // The proxy the requests go through; an empty server goes direct.
    QString ProxyServer;
    int ProxyPort = 0;
    // What the settings (environment, proxy settings) gave for one origin
    // ("scheme://host"). While ProxyServer and ProxyPort are still that
    // choice, each request takes the settings' proxy for its own origin; a
    // caller that sets a proxy of its own keeps it.
    struct TProxyChoice {
        QString For, Server;
        int Port = 0;
    } ProxyChoice;

    // The last answer: its status code (0 when none came) and its status
    // text, or the error's text when the request failed.
    int ResponseCode = 0;
    QString ResponseText;

    // Progress handlers of the caller that shows a transfer.
    THttpWorkHandlers WorkHandlers;
    // A transfer with a Cancel button lets user input through while it runs;
    // every other call excludes it.
    bool AllowUserInput = false;
    // A body of at least this many bytes (from a device that can seek) goes
    // out on a connection of the client's own, in large writes: the network
    // access would pass it between its threads in small steps. Requests
    // through a proxy always take the access.
    qint64 DirectBodyBytes = qint64(1) << 20;

    // A request with the defaults above.
    QNetworkRequest Request(const QUrl& url) const;

    // GET into sink (nothing is kept when sink is null); true when the
    // request completed with a status below 400.
    bool Get(const QUrl& url, QIODevice* sink);
    // POST of body; true as for Get, the answer's body in response.
    bool Post(const QUrl& url, const QByteArray& body, QByteArray& response);
    // A request of any method built from Request(url), with the caller's own
    // headers on it, so that nothing stays on the shared client. The answer
    // goes to sink or response (one of them, or neither); one longer than
    // maxBytes (-1: no bound) fails. true as for Get.
    bool Send(const QByteArray& method, const QNetworkRequest& request, QIODevice* body, QIODevice* sink,
              QByteArray* response, qint64 maxBytes);
    // Any method, the body (may be null) streamed from its device; the
    // answer is kept whatever its status, its body up to maxBody bytes (a
    // longer one ends the request). True when a complete answer came.
    bool Send(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body, qint64 maxBody,
              THttpAnswer& answer);
    // Ends the running request; it then fails.
    void Disconnect();
    bool Busy() const { return Running != nullptr || RunningSocket != nullptr; }

    // Applies ProxyServer and ProxyPort to the network access.
    void ApplyProxy();

private:
    bool Run(QNetworkReply* reply, QIODevice* sink, QByteArray* body);
    bool SendThroughAccess(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body, qint64 maxBody,
                           THttpAnswer& answer);
    bool GoesDirect(const QNetworkRequest& request, QIODevice* body) const;
    void ChooseProxyFor(const QUrl& url);
    QNetworkReply* Running = nullptr;
    QPointer<QAbstractSocket> RunningSocket;
    qint64 MaxBytes = -1;
};

// Empty until InitHttp has run.
extern std::unique_ptr<THttpClient> HttpDlg;
extern bool HttpInitialized;

// Sets the shared client up once, at start-up.
void InitHttp();
// Lets the model's own requests (the magnetic declination's) go through the
// shared client.
void InstallHttpHooks();

namespace Online {

// The maker's web site ("https://host", no final "/") and the reference site
// for the internet test: build settings, empty by default. With an empty
// site nothing is asked of it and a probe answers false at once.
extern QString MakerSite;
extern QString ReachabilityReferenceUrl;
// MakerSite + "/IsServerRunning.php", empty without a site.
QString ServerProbeUrl();
// The page a newer version is downloaded from, opened in the browser.
extern QString UpdateDownloadPage;

// Every name and value percent-encoded, "+" included: a server reads a
// plain "+" as a blank. Each field is "name=value"; a line without "="
// is a name with an empty value.
QByteArray EncodeFormFields(const QStringList& fields);

// Why a service could not be reached, for the line after "Error: ": the
// server's own text, else its answer code, else that the host gave none.
QString UnavailableReason(const QString& responseText, int responseCode, const QUrl& url);

// The shared client's time-outs, put back to 60,000 ms when the guard ends.
class TTimeoutGuard {
public:
    TTimeoutGuard() = default;
    ~TTimeoutGuard();
    TTimeoutGuard(const TTimeoutGuard&) = delete;
    TTimeoutGuard& operator=(const TTimeoutGuard&) = delete;
};

bool HttpGetToStream(const QString& url, QIODevice& stream);
// Creates (or empties) the file and GETs the address into it; on failure
// the file stays as written so far.
bool DownloadFile(const QString& url, const QString& fileName);
// The body as UTF-8 lines, each ended with CR LF; empty on failure.
QString DownloadTextFile(const QString& url);
// POST of the form fields; the answer as text, empty on failure.
QString HttpPost(const QString& url, const QStringList& fields);
QString HttpPostWithoutFields(const QString& url);
// FTP download, passive and binary, TLS when the server offers it; true when
// the stream holds at least one byte afterwards. The client's time-outs,
// work handlers and Disconnect apply.
bool FtpGet(const QString& host, const QString& remoteFile, QIODevice& stream, const QString& user,
            const QString& password);
bool CheckInternetConnection(THttpClient& client, const QString& url, bool report);
// The maker's server answers below 400 within timeoutMs, the wait bounded
// by ServerProbeLimitMs.
inline constexpr int ServerProbeLimitMs = 5000;
bool IsServerRunning(bool updateProxy, int timeoutMs);
bool IsInternetAvailable(bool updateProxy);
// Opens a new message to the address in the desktop's mail program.
void SendMailTo(const QString& address);

}
