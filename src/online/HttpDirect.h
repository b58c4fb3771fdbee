// HttpDirect.h — one HTTP/1.1 exchange with a large request body on a
// connection of the client's own. Qt's network access hands an upload from
// the caller's thread to its network thread in 16 KiB steps, each a round
// trip between the two threads; here the body goes from its device to the
// socket in large writes, in the caller's thread.
#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QPointer>

class QAbstractSocket;
class QIODevice;
class QNetworkCookieJar;
class QNetworkRequest;
struct THttpAnswer;

namespace HttpDirect {

// The request's head as the network access writes it: the request line, Host
// first, the request's own headers in their order (the cookies and the body's
// length added as the access adds them), then Connection, Accept-Encoding,
// Accept-Language and User-Agent where the request has none.
QByteArray RequestHead(const QByteArray& verb, const QNetworkRequest& request, const QList<QNetworkCookie>& cookies,
                       qint64 bodySize);

// What the exchange needs of the client.
struct TSettings {
    QNetworkCookieJar* Jar = nullptr;   // cookies sent and kept; may be null
    int ConnectTimeoutMs = 60000;       // no response head within it fails
    bool AllowUserInput = false;
    QPointer<QAbstractSocket>* Running = nullptr;   // the socket while it runs, for an abort
};

// Sends verb with the device's whole body (from its start) and reads the
// answer; a redirect is not followed (the caller sees its status and
// Location). The answer as THttpClient::Send fills it: true when a complete
// answer came, whatever its status.
bool Exchange(const QByteArray& verb, const QNetworkRequest& request, QIODevice* body, qint64 maxBody,
              const TSettings& settings, THttpAnswer& answer);

}
