// Http.h — the program's one shared HTTP client and its defaults.
#pragma once
#include <memory>
#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;

// The shared client: its network access with the cookies of this run, and
// the defaults every request takes.
struct THttpClient {
    THttpClient();
    ~THttpClient();
    std::unique_ptr<QNetworkAccessManager> Access;
    QByteArray Accept = "text/html, */*";
    QByteArray CharSet = "UTF-8";
    QByteArray ContentType = "application/x-www-form-urlencoded";
    QByteArray UserAgent = "ZELK 2020";
    int ConnectTimeoutMs = 60000;
    int ReadTimeoutMs = 60000;

    // A request with the defaults above.
    QNetworkRequest Request(const QUrl& url) const;
};

// Empty until InitHttp has run.
extern std::unique_ptr<THttpClient> HttpDlg;
extern bool HttpInitialized;

// Sets the shared client up once, at start-up.
void InitHttp();
