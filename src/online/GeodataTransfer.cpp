#include "online/GeodataTransfer.h"

#include <QBuffer>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>

#include "exchange/GeodataDownload.h"
#include "online/Http.h"

namespace {

// The request with the chain's time-outs, cap and abort; the client's own
// time-outs are put back afterwards.
bool SendGeodataRequest(const GeodataDownload::TRequest& r, QIODevice* sink, QByteArray* response, GeodataDownload::TAnswer& answer)
{
    InitHttp();
    if (!HttpDlg) {
        answer.StatusText = QStringLiteral("no HTTP client");
        return false;
    }
    THttpClient& c = *HttpDlg;
    struct TRestore {
        THttpClient& C;
        int Connect, Read;
        ~TRestore() { C.ConnectTimeoutMs = Connect; C.ReadTimeoutMs = Read; }
    } restore{c, c.ConnectTimeoutMs, c.ReadTimeoutMs};
    c.ConnectTimeoutMs = c.ReadTimeoutMs = r.TimeoutMs;
    QNetworkRequest request = c.Request(r.Url);
    // A redirect may not lead the request to another host than the settings allow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!answer.Aborted && r.Aborted && r.Aborted()) {
            answer.Aborted = true;
            c.Disconnect();
        }
    });
    poll.start(100);
    QBuffer none;
    const bool ok = c.Send(r.Method, request, r.Method == "POST" ? &none : nullptr, sink, response, r.MaxBytes);
    poll.stop();
    answer.Status = c.ResponseCode;
    answer.StatusText = c.ResponseText;
    return ok;
}

}

void InstallGeodataTransferHooks()
{
    GeodataDownload::SendHook = &SendGeodataRequest;
    GeodataDownload::FtpGetHook = &Online::FtpGet;
}
