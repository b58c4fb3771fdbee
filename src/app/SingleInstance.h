// SingleInstance.h — finding the running instance of the program and handing
// a command line over to it through a local socket only this user can reach.
#pragma once
#include <functional>
#include <memory>
#include <QString>

class QLocalServer;

namespace SingleInstance {

class TSocketAddress;

// The socket's full name: in the private runtime folder of the user
// (XDG_RUNTIME_DIR), else in the private temporary folder.
QString SocketName();

enum class TSearch { NoInstance, Found, HandedOver };

// Looks for a running instance; with a text (the joined parameters), hands it
// over. No length limit: the whole command line goes across.
TSearch FindRunningInstance(const QString& handOverText);

// The receiving side: listens on the socket and calls the handler with each
// text handed over. One per process, kept by the main instance.
class TInstanceServer {
public:
    explicit TInstanceServer(std::function<void(const QString&)> onHandOver);
    ~TInstanceServer();
    bool IsListening() const;

private:
    // Before the server: it goes after it, which removes the socket through it.
    std::unique_ptr<TSocketAddress> Address;
    std::unique_ptr<QLocalServer> Server;
    std::function<void(const QString&)> OnHandOver;
};

}
