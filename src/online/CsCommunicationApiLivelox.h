// CsCommunicationApiLivelox.h — the Livelox requests of the upload: the
// probe, the two token requests, the importable event and its files, and the
// local receiver of the sign-in's browser redirect.
#pragma once
#include <memory>
#include <vector>
#include <QHostAddress>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QObject;

class TCommunicationApiLivelox {
public:
    TCommunicationApiLivelox();
    ~TCommunicationApiLivelox();

    bool IsInternetConnectionAndLiveloxAvailable(QString& message);
    bool GetRefreshAndAccessToken();
    bool GetAccessToken();
    bool ImportEvent();
    bool UpdateEvent();
    bool GetEventInfo();
    bool PublishUpdatedEvent();
    bool GetValidationErrors(QString& Errors, QString& Warnings);
    bool ImportEventFile(const QString& Filename);
    bool DeleteEventFiles();

    // The sign-in's receiver: listening on 127.0.0.1 and ::1 at the first
    // free port from FirstPort up; the redirect address names localhost.
    static constexpr int FirstPort = 63400;
    static constexpr int LastPort = 65535;
    // Idle connections are dropped after this time.
    static inline int IdleTimeoutMs = 10000;
    bool StartServer();
    // Opens the authorization page in the browser with a fresh state and verifier.
    bool LaunchAuthorizeEndPointUri();
    void StopServer();
    bool IsListening() const;
    bool WaitForHttpListener = false;

    // The answer to one complete request on the receiver (status line,
    // headers and page); takes the code when the state matches.
    QByteArray IdHTTPServer1CommandGet(const QByteArray& method, const QString& state, const QString& code);

private:
    void Accept(QTcpServer* server);
    void Read(QTcpSocket* socket);
    std::vector<std::unique_ptr<QTcpServer>> Servers;
    // Owns the connections, so that closing a server mid-answer frees none.
    std::unique_ptr<QObject> Connections;
};

// The one holder of these operations, made at first use.
TCommunicationApiLivelox& CommunicationApiLivelox();
