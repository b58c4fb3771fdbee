#include "app/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/PlatformFolders.h"

namespace SingleInstance {
namespace {

// A text larger than this is no command line; the connection is dropped.
constexpr qint64 kMaxHandOverBytes = 1 << 20;
constexpr int kTimeoutMs = 2000;
// Room for the folder a server binds its socket in first, with a margin.
constexpr size_t kBesideName = 16;

}  // namespace

// A local socket's address holds a path of at most 107 bytes, and a server
// that keeps its socket to its user binds it first in a folder beside the
// name (".XXXXXX/s" more). A socket in a deeper folder is reached through a
// handle on that folder: the same file in the same private folder, so the
// same instance answers.
class TSocketAddress {
public:
    explicit TSocketAddress(const QString& fullName) : Name(fullName) {
        const QByteArray path = QFile::encodeName(fullName);
        if (size_t(path.size()) + kBesideName < sizeof(sockaddr_un{}.sun_path))
            return;
        const qsizetype slash = path.lastIndexOf('/');
        Folder = ::open(path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (Folder >= 0)
            Name = QStringLiteral("/proc/self/fd/%1/").arg(Folder) + QFile::decodeName(path.mid(slash + 1));
    }
    ~TSocketAddress() {
        if (Folder >= 0)
            ::close(Folder);
    }
    TSocketAddress(const TSocketAddress&) = delete;
    TSocketAddress& operator=(const TSocketAddress&) = delete;
    QString Name;   // to listen on or connect to

private:
    int Folder = -1;
};

QString SocketName() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !Platform::EnsurePrivateFolder(folder))
        folder = Platform::TempFolder();
    return folder + QStringLiteral("/zelk-instance");
}

TSearch FindRunningInstance(const QString& handOverText) {
    const TSocketAddress address(SocketName());
    QLocalSocket socket;
    socket.connectToServer(address.Name);
    if (!socket.waitForConnected(kTimeoutMs))
        return TSearch::NoInstance;
    // Length first, then the text in UTF-8; an empty text only tells the
    // running instance that someone looked.
    const QByteArray text = handOverText.toUtf8();
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << quint32(text.size());
    message += text;
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(kTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return sent && !handOverText.isEmpty() ? TSearch::HandedOver : TSearch::Found;
}

TInstanceServer::TInstanceServer(std::function<void(const QString&)> onHandOver)
    : Address(std::make_unique<TSocketAddress>(SocketName())), Server(std::make_unique<QLocalServer>()),
      OnHandOver(std::move(onHandOver)) {
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString& name = Address->Name;
    if (!Server->listen(name)) {
        // A socket left by an instance that ended without closing it: nobody
        // answers there, so it may go.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return;
        QLocalServer::removeServer(name);
        if (!Server->listen(name))
            return;
    }
    QObject::connect(Server.get(), &QLocalServer::newConnection, Server.get(), [this] {
        while (QLocalSocket* socket = Server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() < 4)
                    return;
                QByteArray head = socket->peek(4);
                QDataStream in(head);
                quint32 size = 0;
                in >> size;
                if (size > kMaxHandOverBytes) {
                    socket->abort();
                    return;
                }
                if (socket->bytesAvailable() < qint64(4 + size))
                    return;
                socket->read(4);
                const QString text = QString::fromUtf8(socket->read(size));
                socket->disconnectFromServer();
                if (!text.isEmpty() && OnHandOver)
                    OnHandOver(text);
            });
        }
    });
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::IsListening() const { return Server->isListening(); }

}  // namespace SingleInstance
