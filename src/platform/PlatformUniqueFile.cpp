#include "platform/PlatformUniqueFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QUuid>

namespace Platform {

QString CreateUniqueFile(const QString& folder, const QString& extension) {
    // O_EXCL: a name another process took between the draw and the open is
    // drawn again rather than shared.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + QUuid::createUuid().toString(QUuid::Id128).toUpper() + extension;
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return QString();
}

}  // namespace Platform
