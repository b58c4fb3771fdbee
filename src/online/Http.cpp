#include "online/Http.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

#include "foundation/Messages.h"

std::unique_ptr<THttpClient> HttpDlg;
bool HttpInitialized = false;

THttpClient::THttpClient() : Access(std::make_unique<QNetworkAccessManager>()) {
    // Cookies are kept for the rest of the run; redirects are followed.
    Access->setCookieJar(new QNetworkCookieJar(Access.get()));
    Access->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

THttpClient::~THttpClient() = default;

QNetworkRequest THttpClient::Request(const QUrl& url) const {
    QNetworkRequest r(url);
    r.setRawHeader("Accept", Accept);
    r.setRawHeader("Accept-Charset", CharSet);
    r.setHeader(QNetworkRequest::ContentTypeHeader, ContentType);
    r.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    r.setTransferTimeout(ReadTimeoutMs);
    return r;
}

void InitHttp() {
    if (HttpDlg)
        return;
    try {
        HttpDlg = std::make_unique<THttpClient>();
        HttpInitialized = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("http.InitHttp"), QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}
